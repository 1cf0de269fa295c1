// The universal formats' browse and form, driven as a user would: reports
// moved between the lists in the order wanted, the job choices, Load
// Defaults, Save and Print; and the browse's Print handing the format over.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "db/Connection.h"
#include "support/DiskFull.h"
#include "frame/CallByName.h"
#include "reports/universal/UniversalRun.h"
#include "rt/DateTime.h"
#include "support/MenuState.h"
#include "support/ReportFromMenu.h"
#include "support/SavedFormats.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEUNIVERSALREPORTLIMITS();
extern "C" void UPDATEUNIVERSALREPORTLIMITS();
extern "C" void UPDATEEQUIPMENTUSAGEBYJOBLIMITS();
extern "C" void BROWSEEQUIPMENTUSAGEBYJOBLIMITS();

namespace {

using namespace tlyjc;
using namespace universaltest;

std::vector<std::string> Cells(ui::Window& w, const char* list) {
  std::vector<std::string> out;
  const auto* src = w.control(list)->source;
  for (int r = 1; r <= src->rowCount(); ++r) out.push_back(src->cell(r, 1));
  return out;
}

class UniversalWindowsTest : public UniversalFixture {
 protected:
  void SetUp() override {
    UniversalFixture::SetUp();
    add(USERFILE, [] { USR.UserID = "ADM"; });
    job("J100", "North depot");
    job("J200", "South depot");
  }
  // What the runner shows while it runs a format's reports.
  static void running(ui::Script& s) {
    s.allow("Universal Job Report").allow("Progress...").allow("Generating Report").allow("P51$PROGRESSWINDOW");
  }
  APLIMITS_Record stored(std::uint32_t id) {
    tlytest::fetchApFormat(id);
    return APL;
  }
  // ADM's universal format `id`, titled `title`, for the test to fill.
  static APLIMITS_Record format(std::uint32_t id, const char* title) {
    APLIMITS_Record f{};
    f.LimitID = id;
    f.Report = "Universal Job Report";
    f.ReportTitle = title;
    f.UserID = "ADM";
    return f;
  }
  // Format `f` stored, and the form run on it as the browse's Change opens
  // it, `s` driving it.
  void change(const APLIMITS_Record& f, ui::Script& s) {
    universal(f);
    APL = f;
    GLOBALREQUEST = ChangeRecord;
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UPDATEUNIVERSALREPORTLIMITS, {});
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

// A new format starts with every report available; 26, 01 and 30 moved in
// that order are stored in that order and come back so; the list's own
// rows are shaded in turn.
TEST_F(UniversalWindowsTest, ReportsChosenInOrderAreStoredAndShownAgain) {
  GLO.LISTBOXGREENBAR = 0xDDFFDD;
  ui::Script s;
  s.window("Universal Job Reports")
      .press("?INSERT")
      .window("Adding a Universal Report")
      .call([](ui::Window& w) {
        EXPECT_TRUE(Cells(w, "?INCLUDEDLIST").empty());
        EXPECT_EQ(Cells(w, "?AVAILABLELIST").size(), 33u);
        EXPECT_EQ(w.control("?AVAILABLELIST")->source->style(1, 1).bg, 0xDDFFDD);
        EXPECT_EQ(w.control("?AVAILABLELIST")->source->style(2, 1).bg, -1);
      })
      .type("?APL:REPORTTITLE", "Month end")
      .choose("?AVAILABLELIST", 26)
      .press("?ADDREPORT")
      .doubleClick("?AVAILABLELIST", 1)
      .choose("?AVAILABLELIST", 28)
      .drop("?INCLUDEDLIST", "AddToList", "28")
      .call([](ui::Window& w) {
        EXPECT_EQ(Cells(w, "?INCLUDEDLIST"), (std::vector<std::string>{"Detail - Detail Listing",
                                                                         "Summary - Costs by Type", "A/P History"}));
        EXPECT_EQ(w.control("?INCLUDEDLIST")->selected, 3);
      })
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEUNIVERSALREPORTLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  db::OPEN(APLIMITS);
  db::SET(APLIMITS);
  db::NEXT(APLIMITS);
  const std::uint32_t id = APL.LimitID;
  db::CLOSE(APLIMITS);
  const APLIMITS_Record f = stored(id);
  EXPECT_EQ(f.ReportCodes.clip(), "260130");
  EXPECT_EQ(f.Report.clip(), "Universal Job Report");
  EXPECT_EQ(f.LabelFormat.clip(), "Preview");
  EXPECT_EQ(f.ModifyDate, rt::TODAY());
  EXPECT_EQ(f.UserID.clip(), "ADM");

  // Changed: the order comes back; one moved down, one sent back.
  APL = f;
  GLOBALREQUEST = ChangeRecord;
  ui::Script c;
  c.window("Changing a Universal Report")
      .call([](ui::Window& w) {
        EXPECT_EQ(Cells(w, "?INCLUDEDLIST"), (std::vector<std::string>{"Detail - Detail Listing",
                                                                         "Summary - Costs by Type", "A/P History"}));
        EXPECT_EQ(w.control("?INCLUDEDLIST")->selected, 1);
      })
      .press("?MOVEDOWN")
      .choose("?INCLUDEDLIST", 3)
      .doubleClick("?INCLUDEDLIST", 3)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?AVAILABLELIST")->selected, 28); })
      .press("?OK");
  ui::HeadlessDriver d2(c);
  tlytest::fromCaller(UPDATEUNIVERSALREPORTLIMITS, {});
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(stored(id).ReportCodes.clip(), "0126");
}

// A format another user has locked opens from the browse's Change with its
// editing fields and "Load Defaults" disabled (before, the button stayed
// enabled, offering what the lock refuses); its owner may use both.
TEST_F(UniversalWindowsTest, ALockOfAnotherUserDisablesLoadDefaultsWithTheEditingFields) {
  add(USERFILE, [] { USR.UserID = "BOB"; });
  struct Case {
    const char* owner;
    bool disabled;
  };
  for (const Case& c : {Case{"BOB", true}, Case{"ADM", false}}) {
    SCOPED_TRACE(c.owner);
    APLIMITS_Record f = format(7, "Yard jobs");
    f.UserID = c.owner;
    f.Locked = 1;
    universal(f);
    ui::Script s;
    s.window("Universal Job Reports")
        .press("?CHANGE")
        .window("Changing a Universal Report")
        .call([&](ui::Window& w) {
          EXPECT_EQ(w.control("?LOADDEFAULTS")->disabled, c.disabled);
          EXPECT_EQ(w.control("?EDITGROUP")->disabled, c.disabled);
          EXPECT_FALSE(w.control("?OK")->disabled);
        })
        .press("?CANCEL")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEUNIVERSALREPORTLIMITS);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(stored(7).UserID.clip(), c.owner);
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM APLIMITS"));
  }
}

// The job choice decides what can be typed; a stored "All" with a from-job
// opens as that one job; Load Defaults keeps the to-job and the reports and
// removes the lists; Save and Print runs what is shown.
TEST_F(UniversalWindowsTest, JobChoicesLoadDefaultsAndSaveAndPrint) {
  APLIMITS_Record f = format(7, "Yard jobs");
  f.JobFrom = "J100";
  f.ReportCodes = "08";
  f.SelectedDates = 1;
  f.Orientation = "L";
  f.LabelFormat = "PDF";
  limitRow("APLimits", 7, "JobID", "J200");
  limitRow("APLimits", 7, "JCHeaderUD", "North", 2);
  ui::Script s;
  s.window("Changing a Universal Report")
      .call([](ui::Window& w) {
        EXPECT_EQ(APL.SelectedJobs, 1);
        EXPECT_EQ(APL.JobTo.clip(), "J100");
        EXPECT_FALSE(w.control("?LOC:JOBFROMNAME")->hidden);
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBFROMNAME"))), "North depot");
        EXPECT_TRUE(w.control("?EDITJOBLIST")->disabled);
      })
      .tab("?TAB:2")
      .radio("?LISTJOBS")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?APL:JOBFROM")->disabled);
        EXPECT_TRUE(w.control("?LOC:JOBFROMNAME")->hidden);
        EXPECT_FALSE(w.control("?EDITJOBLIST")->disabled);
        EXPECT_FALSE(w.control("?LOOKUPJOBFROM")->disabled);
      })
      .press("?LOADDEFAULTS")
      .call([](ui::Window&) {
        EXPECT_EQ(APL.JobFrom.clip(), "");
        EXPECT_EQ(APL.JobTo.clip(), "J100");
        EXPECT_EQ(APL.SelectedDates, 0);
        EXPECT_EQ(APL.Orientation.clip(), "P");
        EXPECT_EQ(APL.LabelFormat.clip(), "Preview");
        EXPECT_EQ(APL.ReportTitle.clip(), "Yard jobs");
      })
      .tab("?TAB:1")
      .choose("?AVAILABLELIST", 1)
      .press("?ADDREPORT")
      .press("?SAVEANDPRINT")
      .answer(1, "The primary file has no records!")  // the summary: no budget line
      .press("?CANCEL");
  running(s);
  change(f, s);
  // The runner ran the format as saved: the analysis previewed, then the
  // summary, which has nothing to print.
  EXPECT_EQ(UniversalReportLimitID, 7u);
  EXPECT_EQ(preview_->titles, std::vector<std::string>{"Complete Job Cost Analysis"});
  EXPECT_TRUE(listRows().empty());
  const APLIMITS_Record after = stored(7);
  EXPECT_EQ(after.SelectedJobs, 2);
  EXPECT_EQ(after.ReportCodes.clip(), "0801");
}

// A range of one from-job switched to "All": Save and Print runs every job
// and stores "All", as OK stores it and the browse's Print then runs it.
TEST_F(UniversalWindowsTest, AllJobsIsWhatRunsAndIsSavedByEitherButton) {
  line("J100", "01-100", "L", 100, 400);
  line("J200", "01-100", "L", 200, 500);
  // the job each analysis the runner previews is of
  std::vector<std::string> jobsRun;
  preview_->act = [&](report::PreviewSession& p) {
    const std::string texts = shownIn(p).texts;
    for (const char* name : {"North depot", "South depot"})
      if (texts.find(name) != std::string::npos) jobsRun.push_back(name);
  };
  for (const char* button : {"?SAVEANDPRINT", "?OK"}) {
    SCOPED_TRACE(button);
    db::OPEN(APLIMITS);
    db::CLEAR(APLIMITS);
    APL.LimitID = 8;
    db::GET(APLIMITS, APL_KEYLIMITID);
    if (rt::ERRORCODE() == 0) db::DELETE(APLIMITS);
    rt::clearError();
    db::CLOSE(APLIMITS);
    APLIMITS_Record f = format(8, "Depots");
    f.SelectedJobs = 1;
    f.JobFrom = "J100";
    f.ReportCodes = "08";
    f.NonJob = 1;
    f.LabelFormat = "Preview";
    universal(f);
    APL = f;
    GLOBALREQUEST = ChangeRecord;
    jobsRun.clear();
    ui::Script s;
    s.window("Changing a Universal Report").tab("?TAB:2").radio("?ALLJOBS").press(button);
    // the runner runs on its own until a step reaches the form, open still
    if (std::string(button) == "?SAVEANDPRINT") s.tab("?TAB:1").press("?CANCEL");
    running(s);
    {
      ui::HeadlessDriver d(s);
      tlytest::fromCaller(
          [] {
            UPDATEUNIVERSALREPORTLIMITS();
            tlytest::closeCalcTables();
          },
          {});
      EXPECT_TRUE(d.ok()) << d.report();
    }
    if (std::string(button) == "?OK") {
      ui::Script print;
      print.window("Universal Job Reports").press("?PRINT").press("?CLOSE");
      running(print);
      ui::HeadlessDriver d(print);
      tlytest::reportFromMenu(BROWSEUNIVERSALREPORTLIMITS);
      EXPECT_TRUE(d.ok()) << d.report();
    }
    EXPECT_EQ(jobsRun, (std::vector<std::string>{"North depot", "South depot"}));
    EXPECT_EQ(stored(8).SelectedJobs, 0);
  }
}

// Job ranges follow one rule, the detail form's: a stored range with its
// "To" left blank shows the one job, and a "From" typed fills a blank "To".
TEST_F(UniversalWindowsTest, AFromJobFillsABlankToJob) {
  APLIMITS_Record f = format(8, "One job");
  f.SelectedJobs = 1;
  f.JobFrom = "J200";
  f.ReportCodes = "08";
  ui::Script s;
  s.window("Changing a Universal Report")
      .tab("?TAB:2")
      .call([](ui::Window&) { EXPECT_EQ(APL.JobTo.clip(), "J200"); })
      .type("?APL:JOBTO", "")
      .type("?APL:JOBFROM", "J100")
      .call([](ui::Window&) { EXPECT_EQ(APL.JobTo.clip(), "J100"); })
      .press("?OK");
  change(f, s);
  const APLIMITS_Record after = stored(8);
  EXPECT_EQ(after.JobFrom.clip(), "J100");
  EXPECT_EQ(after.JobTo.clip(), "J100");
}

// Print hands the highlighted format to the runner by its id.
TEST_F(UniversalWindowsTest, PrintRunsTheHighlightedFormat) {
  for (std::uint32_t id : {3u, 9u}) {
    APLIMITS_Record f{};
    f.LimitID = id;
    f.Report = "Universal Job Report";
    f.ReportTitle = id == 3 ? "Alpha" : "Beta";
    f.ReportCodes = id == 3 ? "01" : "0802";
    universal(f);
  }
  ui::Script s;
  s.window("Universal Job Reports").choose("?BROWSE:1", 2).press("?PRINT").press("?CLOSE");
  running(s);
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEUNIVERSALREPORTLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(UniversalReportLimitID, 9u);
  EXPECT_EQ(preview_->titles,
            (std::vector<std::string>{"Complete Job Cost Analysis", "Job Cost Billings vs. Income"}));
}

// The equipment usage form's fiscal periods show their names as the spin
// turns them, as every limits form's do.
TEST_F(UniversalWindowsTest, EquipmentPeriodNamesFollowTheSpin) {
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 3;
    GLF.Description = "March 2026";
  });
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 4;
    GLF.Description = "April 2026";
  });
  add(JCLIMITS, [] {
    JCL.LimitID = 6;
    JCL.Report = "Equipment Usage by Job";
    JCL.ReportTitle = "Yard equipment";
    JCL.UserID = "ADM";
    JCL.SelectedFP = 1;
    JCL.FPFrom = 3;
    JCL.FPTo = 3;
  });
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 6;
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Equipment Usage Report  (Yard equipment)")
      .tab("?TAB:5")
      .expect("?LOC:FPFROMDESCRIPTION", "March 2026")
      .spin("?JCL:FPFROM", 1)
      .expect("?LOC:FPFROMDESCRIPTION", "April 2026")
      .expect("?LOC:FPTODESCRIPTION", "March 2026")
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATEEQUIPMENTUSAGEBYJOBLIMITS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(tlytest::fetchFormat(6));
  EXPECT_EQ(JCL.FPFrom.value().toInt(), 4);
}

// The universal form's fiscal-period spins run from the ledger's first
// period to its last, as every limits form's do: periods 3 to 5 on file, a
// stored 4 turned up three steps stops at 5 and down five steps at 3.
TEST_F(UniversalWindowsTest, PeriodSpinsStayWithinTheLedgersPeriods) {
  for (const int period : {3, 4, 5}) add(GLFISCAL, [&] { GLF.FiscalPeriod = static_cast<std::uint16_t>(period); });
  APLIMITS_Record f = format(9, "Quarter");
  f.ReportCodes = "08";
  f.SelectedFP = 1;
  f.FPFrom = 4;
  f.FPTo = 4;
  ui::Script s;
  s.window("Changing a Universal Report")
      .call([](ui::Window& w) {
        for (const char* spin : {"?APL:FPFROM", "?APL:FPTO"}) {
          EXPECT_TRUE(w.control(spin)->hasRange) << spin;
          EXPECT_EQ(w.control(spin)->rangeLow, 3) << spin;
          EXPECT_EQ(w.control(spin)->rangeHigh, 5) << spin;
        }
      })
      .tab("?TAB:4")
      .spin("?APL:FPTO", 3)
      .spin("?APL:FPFROM", -5)
      .press("?OK");
  change(f, s);
  const APLIMITS_Record saved = stored(9);
  EXPECT_EQ(saved.FPFrom.value().toInt(), 3);
  EXPECT_EQ(saved.FPTo.value().toInt(), 5);
}

// New equipment usage formats are numbered as every family's are: two
// formats added after a stored one, and "Save and Print" pressed twice on
// a third, each keep a number of their own, and each print is the third's.
// The new format's Report Options show its grouping and level chosen.
TEST_F(UniversalWindowsTest, NewEquipmentFormatsGetNumbersOfTheirOwn) {
  // J100's loader, 450.00 for 10 hours: what each print of the new format
  // shows.
  line("J100", "01-100", "E", 0, 0);
  add(EQHEADER, [] { EQH.EquipmentID = "EQ1", EQH.Description = "Loader"; });
  charge("J100", "01-100E", "EQ1", "", 10, 45000, "D", 2);
  std::vector<std::string> printed;
  preview_->act = [&](report::PreviewSession& p) { printed.push_back(shownIn(p).texts); };
  add(JCLIMITS, [] {
    JCL.LimitID = 1;
    JCL.Report = "Equipment Usage by Job";
    JCL.ReportTitle = "Saved long ago";
    JCL.UserID = "ADM";
  });
  auto addFormat = [](ui::Script& s, const char* title) {
    s.press("?INSERT")
        .window("Adding an Equipment Usage Report  (New)")
        .tab("?TAB:6")
        .call([](ui::Window& w) {
          EXPECT_EQ(w.control("?JCL:DETAILSUMMARY")->screen, "E");
          EXPECT_EQ(w.control("?JCL:BONDINGFORMAT")->screen, "S");
        })
        .type("?JCL:REPORTTITLE", title);
  };
  ui::Script s;
  s.window("Equipment Usage by Job");
  addFormat(s, "First");
  s.press("?OK");
  addFormat(s, "Second");
  s.press("?OK");
  addFormat(s, "Third");
  s.press("?SAVEANDPRINT").press("?SAVEANDPRINT").press("?OK").press("?CLOSE");
  s.allow("P640$PROGRESSWINDOW").allow("Please Wait");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEEQUIPMENTUSAGEBYJOBLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  for (const auto& m : d.messages()) ADD_FAILURE() << m.title << ": " << m.text;
  std::vector<std::string> stored;
  db::OPEN(JCLIMITS);
  db::SET(JCL_KEYLIMITID);
  for (;;) {
    db::NEXT(JCLIMITS);
    if (rt::ERRORCODE()) break;
    stored.push_back(std::to_string(JCL.LimitID) + " " + JCL.ReportTitle.clip() + " " + JCL.DetailSummary.clip() +
                     JCL.BondingFormat.clip());
  }
  db::CLOSE(JCLIMITS);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0], "1 Saved long ago ");
  EXPECT_EQ(stored[1], "2 First ES");
  EXPECT_EQ(stored[2], "3 Second ES");
  EXPECT_EQ(stored[3], "4 Third ES");
  // Each Save and Print printed the format as saved, the third.
  ASSERT_EQ(printed.size(), 2u);
  for (const std::string& p : printed)
    EXPECT_NE(p.find("Report Title: Third\n"), std::string::npos) << p;
  EXPECT_NE(printed[1].find("Job J100 - North depot\nEquipment EQ1 - Loader\n450.00\nTotal for Job J100:\n450.00\n"),
            std::string::npos)
      << printed[1];
}

// A format stored with a grouping or level the form's options do not hold
// shows them as the report prints them: by equipment, totals only.
TEST_F(UniversalWindowsTest, EquipmentReportOptionsShowTheStoredChoice) {
  add(JCLIMITS, [] {
    JCL.LimitID = 6;
    JCL.Report = "Equipment Usage by Job";
    JCL.ReportTitle = "Yard equipment";
    JCL.UserID = "ADM";
    JCL.DetailSummary = "D";
    JCL.Orientation = "P";
  });
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 6;
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Equipment Usage Report  (Yard equipment)")
      .tab("?TAB:6")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?JCL:DETAILSUMMARY")->selected, 2) << "Group by Equipment";
        EXPECT_EQ(w.control("?JCL:BONDINGFORMAT")->selected, 1) << "Summary";
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATEEQUIPMENTUSAGEBYJOBLIMITS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(tlytest::fetchFormat(6));
  EXPECT_EQ(JCL.DetailSummary.clip() + JCL.BondingFormat.clip(), "ES") << "saved as shown";
}

// A save the company file refuses (the disk is full) says so in the user's
// words and what to do, and the form stays open: once there is room again
// OK saves the format.
TEST_F(UniversalWindowsTest, ARefusedSaveSaysWhatToDo) {
  const std::string wal = dir_.file("c.tly") + "-wal";
  std::optional<tlytest::DiskFull> full;
  GLOBALREQUEST = InsertRecord;
  db::CLEAR(JCLIMITS);
  ui::Script s;
  s.window("Adding an Equipment Usage Report  (New)")
      .type("?JCL:REPORTTITLE", "Yard equipment")
      .call([&](ui::Window&) { full.emplace(std::filesystem::file_size(wal)); })
      .press("?OK")
      .answer(1, "Press OK to try again, or Cancel to close without saving it.")
      .call([&](ui::Window& w) {
        full.reset();
        EXPECT_EQ(w.title, "Adding an Equipment Usage Report  (New)");
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATEEQUIPMENTUSAGEBYJOBLIMITS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_FALSE(d.messages().empty());
  EXPECT_EQ(d.messages()[0].title, "Report Not Saved");
  EXPECT_EQ(d.messages()[0].text.rfind("This report was not saved (", 0), 0u) << d.messages()[0].text;
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  db::OPEN(JCLIMITS);
  db::SET(JCL_KEYLIMITID);
  db::NEXT(JCLIMITS);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCL.ReportTitle.clip(), "Yard equipment");
  db::CLOSE(JCLIMITS);
}

}  // namespace
