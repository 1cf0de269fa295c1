// The universal and equipment usage forms in real Qt widgets (offscreen):
// reports moved between the lists by their buttons and by a double click,
// the choices' rules, screenshots of both forms, and the message a PDF run
// ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "../Fixture.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "report/qt/QtRenderers.h"
#include "reports/universal/UniversalRun.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/ReportFromMenu.h"
#include "support/SavedFormats.h"
#include "support/TableRows.h"
#include "ui/Events.h"
#include "ui/OpenFile.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void UPDATEUNIVERSALREPORTLIMITS();
extern "C" void UPDATEEQUIPMENTUSAGEBYJOBLIMITS();
extern "C" void PRINTUNIVERSALREPORTSERVER();

namespace {

using qttest::app;
using qttest::click;
using qttest::Robot;
using qttest::User;

QTreeView* list(ui::Window& w, const char* label) {
  return qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq(label)));
}

// The sheet's page whose tab reads `text`.
void showTab(ui::Window& w, const char* text) {
  auto* tabs = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i).remove('&') == text) return tabs->setCurrentIndex(i);
  ADD_FAILURE() << "no tab " << text;
}

void chooseRow(ui::Window& w, const char* label, int row) {
  QTreeView* tv = list(w, label);
  ASSERT_NE(tv, nullptr) << label;
  tv->scrollTo(tv->model()->index(row - 1, 0));
  const QRect r = tv->visualRect(tv->model()->index(row - 1, 0));
  QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
}

class UniversalWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    GLO.LISTBOXGREENBAR = 0xDDFFDD;
    addUser();
  }
  // Two jobs, J100 and J200.
  static void depots() {
    for (const char* id : {"J100", "J200"})
      tlytest::addRow(JCHEADER, [&] {
        JCH.JobID = id;
        JCH.JobName = "Depot";
        JCH.Active = 1;
      });
  }
  // A universal format of ADM's: `id` titled `title`, its reports `codes`
  // sent to `output`; `more` fills the rest.
  static void addUniversalFormat(std::uint32_t id, const char* title, const char* codes, const char* output,
                                 const std::function<void()>& more) {
    tlytest::addOwnFormat(APLIMITS, APL, id, "Universal Job Report", title, [&] {
      APL.ReportCodes = codes;
      APL.LabelFormat = output;
      more();
    });
  }
};

TEST_F(UniversalWindowsQt, ReportsMoveBetweenTheLists) {
  addUniversalFormat(4, "Month end", "0801", "PDF", [] {
    APL.Orientation = "P";
    APL.NonJob = 1;
  });
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Universal Report");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_EQ(list(w, "?INCLUDEDLIST")->model()->rowCount(), 2);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("universal_report_form.png")));
        chooseRow(w, "?AVAILABLELIST", 1);  // "Summary - Billing & Income" (02)
      },
      [](ui::Window& w) { EXPECT_EQ(w.control("?AVAILABLELIST")->selected, 1); },
      [](ui::Window& w) { click(w, "?ADDREPORT"); },
      [](ui::Window& w) {
        EXPECT_EQ(list(w, "?INCLUDEDLIST")->model()->rowCount(), 3);
        EXPECT_EQ(list(w, "?INCLUDEDLIST")->model()->data(list(w, "?INCLUDEDLIST")->model()->index(2, 0)).toString(),
                  "Summary - Billing & Income");
        click(w, "?MOVEUP");
      },
      [](ui::Window& w) { showTab(w, "Jobs"); },
      [](ui::Window& w) {
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("universal_report_form_jobs.png")));
        showTab(w, "Output");
      },
      [](ui::Window& w) {
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("universal_report_form_output.png")));
        click(w, "?OK");
      },
  });
  UPDATEUNIVERSALREPORTLIMITS();
  EXPECT_TRUE(user.done());
  ASSERT_TRUE(tlytest::fetchApFormat(4));
  EXPECT_EQ(APL.ReportCodes.clip(), "080201");
}

// A format another user has locked, in real widgets: "Load Defaults" is
// disabled with the editing fields; OK and Cancel stay.
TEST_F(UniversalWindowsQt, ALockedFormatOfAnotherUserDisablesLoadDefaults) {
  tlytest::addRow(USERFILE, [] { USR.UserID = "BOB"; });
  addUniversalFormat(5, "Locked month end", "0801", "Preview", [] {
    APL.UserID = "BOB";
    APL.Locked = 1;
  });
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        auto enabled = [&](const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label))->isEnabled(); };
        EXPECT_FALSE(enabled("?LOADDEFAULTS"));
        EXPECT_FALSE(enabled("?APL:REPORTTITLE"));
        EXPECT_TRUE(enabled("?OK"));
        EXPECT_TRUE(enabled("?CANCEL"));
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("universal_report_form_locked.png")));
        click(w, "?CANCEL");
      },
  });
  UPDATEUNIVERSALREPORTLIMITS();
  EXPECT_TRUE(user.done());
}

// A range of one from-job switched to "All" by its radio button and run by
// "Save and Print": every job runs, each into its own merged PDF, and the
// row says "All".
TEST_F(UniversalWindowsQt, AllJobsChosenIsWhatSaveAndPrintRunsAndStores) {
  depots();
  for (const char* id : {"J100", "J200"})
    tlytest::addRow(JCCOST, [&] {
      JCC.JobID = id;
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.RecordID = rt::FString<10>(id).str() + rt::FString<10>("01-100").str() + "L   ";
      JCC.EntryMask = "01-100L";
      JCC.Description = "Line 01-100";
      JCC.CurrentBudget = rt::Decimal(400);
    });
  report::qt::installQtRenderers(false);
  rt::setFolder(rt::Folder::kPdf, dir_.file("PDF"));
  PDFPATH = rt::pdfFolder();
  std::filesystem::create_directories(dir_.file("temp"));
  GLO.TEMPPATH = dir_.file("temp");
  ui::SetDesktopOpener("/bin/true");
  addUniversalFormat(7, "Depots", "08", "PDF", [] {
    APL.Orientation = "P";
    APL.NonJob = 1;
    APL.SelectedJobs = 1;
    APL.JobFrom = "J100";
  });
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  const char* form = "Changing a Universal Report";
  Robot robot({
      {"jobs tab", [&] {
         ui::Window* w = Robot::window(form);
         if (!w) return false;
         qttest::showPage(*w, 1);
         return true;
       }},
      {"all jobs", [&] {
         ui::Window* w = Robot::window(form);
         if (!w) return false;
         click(*w, "?ALLJOBS");
         return true;
       }},
      {"save and print", [&] {
         ui::Window* w = Robot::window(form);
         if (!w) return false;
         EXPECT_EQ(APL.SelectedJobs, 0);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("universal_report_form_all_jobs.png")));
         click(*w, "?SAVEANDPRINT");
         return true;
       }},
      {"saved files told", [] {
         QMessageBox* b = Robot::messageBox("The universal reports were saved as:");
         if (!b) return false;
         b->accept();
         return true;
       }},
      {"form closed", [&] {
         ui::Window* w = Robot::window(form);
         if (!w) return false;
         click(*w, "?CANCEL");
         return true;
       }},
  });
  UPDATEUNIVERSALREPORTLIMITS();
  ui::SetDesktopOpener("");
  rt::setFolder(rt::Folder::kPdf, "");
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // each job's analysis in its own file, the other job's nowhere in it
  for (const auto& [id, other] : {std::pair{"J100", "J200"}, std::pair{"J200", "J100"}}) {
    const std::string text = tlytest::pdfText(dir_.file("PDF") + "/Universal Report for Job " + id + ".pdf");
    EXPECT_NE(text.find("Complete Job Cost Analysis"), std::string::npos) << id;
    EXPECT_NE(text.find(std::string("Job ") + id), std::string::npos) << text;
    EXPECT_EQ(text.find(other), std::string::npos) << text;
  }
  ASSERT_TRUE(tlytest::fetchApFormat(7));
  EXPECT_EQ(APL.SelectedJobs, 0);
}

// The Output tab shows one choice: a click on "Universal PDF" takes the
// mark from "Report Previews" at once, and OK stores that choice.
TEST_F(UniversalWindowsQt, OutputTabShowsOneChoice) {
  addUniversalFormat(4, "Month end", "08", "Preview", [] { APL.Orientation = "P"; });
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  auto radio = [](ui::Window& w, const char* text) -> QRadioButton* {
    for (auto* r : ui::QtDriver::widget(w)->findChildren<QRadioButton*>())
      if (r->text() == text) return r;
    return nullptr;
  };
  User user({
      [](ui::Window& w) { showTab(w, "Output"); },
      [&](ui::Window& w) {
        QRadioButton *previews = radio(w, "Report Previews"), *pdf = radio(w, "Universal PDF (no previews)");
        ASSERT_TRUE(previews && pdf);
        EXPECT_TRUE(previews->isChecked());
        QTest::mouseClick(pdf, Qt::LeftButton);
      },
      [&](ui::Window& w) {
        EXPECT_TRUE(radio(w, "Universal PDF (no previews)")->isChecked());
        EXPECT_FALSE(radio(w, "Report Previews")->isChecked());
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("universal_report_form_output_pdf.png")));
        click(w, "?OK");
      },
  });
  UPDATEUNIVERSALREPORTLIMITS();
  EXPECT_TRUE(user.done());
  ASSERT_TRUE(tlytest::fetchApFormat(4));
  EXPECT_EQ(APL.LabelFormat.clip(), "PDF");
}

// The jobs the payables aging stand-in was called for (its launcher is not
// built here); on the first call the user looks at the runner's window and
// presses its Cancel button. With tickWhileRunning the runner's timer has
// also ticked while the report ran, so the press waits behind that tick.
std::vector<std::string> agingCalls;
std::string runnerShown;
bool tickWhileRunning = false;

void AgingStandIn() {
  agingCalls.push_back(APL.JobFrom.clip());
  ui::Window* w = ui::Window::top();
  if (agingCalls.size() > 1 || !w) return;
  runnerShown = w->title;
  EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
  auto* job = qobject_cast<QLabel*>(ui::QtDriver::controlWidget(*w, w->feq("?LOC:JOBTEXT")));
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->text(), "Job J100");
  EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("universal_runner.png")));
  if (tickWhileRunning) w->post(ui::Event::Timer);
  click(*w, "?CANCEL");
}

// The runner's window on screen: it shows the job and the report being run,
// and its Cancel button stops the run before the next job, also when a tick
// of its timer came while the report ran (a slow report, a busy machine).
TEST_F(UniversalWindowsQt, RunnerShowsItsProgressAndCancels) {
  depots();
  addUniversalFormat(5, "Month end", "30", "Preview", [] { APL.NonJob = 1; });
  for (bool tick : {false, true}) {
    SCOPED_TRACE(tick ? "a tick waiting before the press" : "the press alone");
    tickWhileRunning = tick;
    agingCalls.clear();
    runnerShown.clear();
    tlyjc::RegisterProcedure("PRINTAPAGINGSERVER", AgingStandIn);
    ui::QtDriver driver;
    qttest::Robot robot({{"the run says it was cancelled", [] {
                            QMessageBox* box = qttest::Robot::messageBox("was cancelled");
                            if (!box) return false;
                            box->accept();
                            return true;
                          }}});
    tlyjc::UniversalReportLimitID = 5;
    PRINTUNIVERSALREPORTSERVER();
    tlyjc::RegisterProcedure("PRINTAPAGINGSERVER", nullptr);
    EXPECT_TRUE(robot.done()) << robot.stuck();
    EXPECT_EQ(runnerShown, "Universal Job Report");
    EXPECT_EQ(agingCalls, std::vector<std::string>{"J100"});
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  }
  tickWhileRunning = false;
}

TEST_F(UniversalWindowsQt, EquipmentFormHidesWhatTheChoiceLeavesOut) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 6;
  JCL.Report = "Equipment Usage by Job";
  JCL.ReportTitle = "Yard equipment";
  JCL.UserID = "ADM";
  JCL.DetailSummary = "E";
  JCL.BondingFormat = "D";
  JCL.Orientation = "L";
  JCL.SelectedJobs = 1;
  JCL.JobFrom = "J100";
  JCL.JobTo = "J200";
  JCL.BarColor = 14155735;
  db::ADD(JCLIMITS);
  db::CLOSE(JCLIMITS);
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing an Equipment Usage Report  (Yard equipment)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_FALSE(w.control("?JCL:JOBFROM")->hidden);
        EXPECT_TRUE(w.control("?EDITJOBLIST")->hidden);
        EXPECT_TRUE(w.control("?JCL:EQFROM")->hidden);
        EXPECT_TRUE(w.control("?EDITEQUIPMENTLIST")->hidden);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("equipment_usage_form.png")));
        showTab(w, "Report Options");
      },
      [](ui::Window& w) {
        // the row's grouping, level and orientation shown chosen on the widgets
        std::vector<std::string> marked;
        for (QRadioButton* r : ui::QtDriver::widget(w)->findChildren<QRadioButton*>())
          if (r->isVisible() && r->isChecked()) marked.push_back(r->text().remove('&').toStdString());
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, (std::vector<std::string>{"Detail", "Group by Equipment", "Landscape"}));
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("equipment_usage_form_options.png")));
        showTab(w, "Equipment");
      },
      [](ui::Window& w) { click(w, "?LISTEQUIPMENT"); },
      [](ui::Window& w) {
        EXPECT_TRUE(w.control("?JCL:EQFROM")->hidden);
        EXPECT_FALSE(w.control("?EDITEQUIPMENTLIST")->hidden);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("equipment_usage_form_codes.png")));
        click(w, "?OK");
      },
  });
  UPDATEEQUIPMENTUSAGEBYJOBLIMITS();
  EXPECT_TRUE(user.done());
  ASSERT_TRUE(tlytest::fetchFormat(6));
  EXPECT_EQ(JCL.SelectedEquipment, 2);
}

}  // namespace

// A PDF run on real widgets ends with the message that names the file it
// saved where the user's PDFs go, the file that opens.
class UniversalPdfQt : public universaltest::UniversalFixture {
 protected:
  void SetUp() override {
    app();
    UniversalFixture::SetUp();
  }
};

TEST_F(UniversalPdfQt, TheRunNamesTheSavedFile) {
  job("J100", "North depot");
  line("J100", "01-100", "L", 1200, 1500);
  APLIMITS_Record f{};
  f.LimitID = 8;
  f.Report = "Universal Job Report";
  f.ReportTitle = "Depots";
  f.ReportCodes = "08";
  f.LabelFormat = "PDF";
  f.Orientation = "P";
  f.NonJob = 1;
  f.SelectedJobs = 1;
  f.JobFrom = "J100";
  f.JobTo = "J100";
  universal(f);
  ui::QtDriver driver;
  std::string said;
  qttest::Robot robot({{"the saved file named", [&] {
                          QMessageBox* b = qttest::Robot::messageBox("was saved as");
                          if (!b) return false;
                          said = b->text().toStdString();
                          b->accept();
                          return true;
                        }}});
  tlyjc::UniversalReportLimitID = 8;
  tlytest::reportFromMenu(PRINTUNIVERSALREPORTSERVER);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  const std::string file = dir_.file("PDF") + "/Universal Report for Job J100.pdf";
  EXPECT_EQ(said, "The universal report was saved as " + file + ".");
  EXPECT_EQ(opened(), std::vector<std::string>{file});
}
