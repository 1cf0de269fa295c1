// The summary formats browse, the limits form and the percentages window,
// driven headless.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "support/FailingReads.h"
#include "reports/common/SummaryVariants.h"
#include "reports/summary/SummaryForm.h"
#include "reports/summary/SummaryFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "ui/ControlProps.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Events.h"
#include "ui/Window.h"
#include "support/LimitsForms.h"
#include "support/SavedFormats.h"

extern "C" void BROWSEJCSUMMARYLIMITS();
extern "C" void UPDATEJCSUMMARYLIMITS();
extern "C" void VANTORPERCENT();

namespace {

using summarytest::add;
using namespace tlyjc;

class SummaryWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    INIPATH = dir_.path();
    std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nCustomerSummary=Vantor\n";
    ReloadSummaryVariants();
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
    GLO.PRINTPREVIEW = 1;
    tlytest::addOwnedFormats("Summary Report", [] { JCL.SummaryType = "A"; }, {"Analysis Report", "Not a summary"});
    list(4, "JobID", "J1");
    list(4, "JCHeaderUD", "X");
    list(3, "CustomerID", "7");
  }
  void TearDown() override {
    db::Company::close();
    INIPATH = "";
    ReloadSummaryVariants();
    rt::setFolder(rt::Folder::kWindows, "");
  }
  void list(std::uint32_t id, const char* type, const char* text) { tlytest::addFormatList(id, type, text); }
  tlytest::TempDir dir_;
};

// A new format's own defaults. (Stored under the typed title, owned by the
// user and dated today: FormatFamiliesTest.)
TEST_F(SummaryWindows, NewFormatTakesTheDefaults) {
  const auto look = [](ui::Window& w) {
    EXPECT_EQ(w.control("?TYPEF")->text, "Vantor");
    EXPECT_FALSE(w.control("?EDITPERCENT")->hidden);
    EXPECT_TRUE(w.control("?JCL:TYPEB")->hidden) << "the GP % method is for type C";
    EXPECT_TRUE(w.control("?JCL:CRJOURNAL")->hidden) << "work-in-progress options are for type E";
    EXPECT_TRUE(w.control("?JCL:JOBFROM")->disabled);
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:CATEGORY"))), "All Categories");
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBDATEKIND"))), "No Job Date Limit");
  };
  tlytest::addThroughForm(UPDATEJCSUMMARYLIMITS, "Adding a Summary Report  (New)", "Monthly summary", look);
  ASSERT_TRUE(tlytest::fetchFormatTitled("Summary Report", "Monthly summary"));
  EXPECT_EQ(JCL.SummaryType.clip(), "A");
  EXPECT_EQ(JCL.UsePriorMonthBudgets, 1);
  EXPECT_EQ(JCL.Skip, 1);
  EXPECT_EQ(JCL.Orientation.clip(), "P");
  EXPECT_EQ(JCL.BarColor, 14155735);
  EXPECT_EQ(JCL.Salesman.clip(), "All");
}

// The form's furniture: the title's case rule from the Ctrl+click pop-up
// (stored under "ReportTitle"), the clipboard pop-up on an entry, and F10
// pressing OK.
TEST_F(SummaryWindows, TitleCaseRuleClipboardAndF10) {
  rt::setFolder(rt::Folder::kWindows, dir_.path());  // the case rules' file
  ui::Script s;
  s.window("Changing a Summary Report  (Zoning review)")
      .call([](ui::Window& w) {
        ui::SETCLIPBOARD(" plan");
        w.select(w.feq("?JCL:REPORTTITLE"));
        ui::Control* c = w.control("?JCL:REPORTTITLE");
        c->props[ui::Prop::SelStart] = rt::Value(std::int64_t{14});  // after "Zoning review"
        c->props[ui::Prop::SelEnd] = rt::Value(std::int64_t{0});
      })
      .key(ui::Key::MouseRight, "?JCL:REPORTTITLE")
      .popup(3)  // Paste
      .key(ui::Key::F10, "?JCL:REPORTTITLE");
  tlytest::changeThroughForm(UPDATEJCSUMMARYLIMITS, 3, s);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.ReportTitle.clip(), "Zoning review plan");

  GLOBALREQUEST = ChangeRecord;
  ui::Script r;
  r.window("Changing a Summary Report  (Zoning review plan)")
      .key(ui::Key::Ctrl | ui::Key::MouseLeft, "?JCL:REPORTTITLE")
      .popup(3)  // ALL CAPS
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCL:REPORTTITLE")->letterCase(), ui::LetterCase::Upper); })
      .press("?CANCEL");  // a case rule is no change of the format
  {
    ui::HeadlessDriver d(r);
    tlytest::fromMenu(UPDATEJCSUMMARYLIMITS);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(GETCASE("000ReportTitle"), "UPR");
}

// A stored format opened and left unchanged: Cancel has nothing to ask.
TEST_F(SummaryWindows, CancelOfAnUnchangedFormatAsksNothing) {
  ui::Script s;
  s.window("Changing a Summary Report  (Zoning review)").press("?CANCEL");
  tlytest::changeThroughForm(UPDATEJCSUMMARYLIMITS, 3, s);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
}

// The summary type shows and hides its own options; the ranges come back in
// order; dates or periods switch committed costs off; MTD folds.
TEST_F(SummaryWindows, TypeRulesAndFinishingSteps) {
  ui::Script s;
  s.window("Changing a Summary Report  (Zoning review)")
      .tab("?TAB:2")
      .radio("?TYPEE")
      .call([](ui::Window& w) {
        for (const char* c : {"?JCL:CRJOURNAL", "?JCL:SJOURNAL", "?LOC:INCLUDEMTD", "?LOC:FISCALYTD"})
          EXPECT_FALSE(w.control(c)->hidden) << c;
        EXPECT_TRUE(w.control("?LOC:FISCALYTD")->disabled);
      })
      .check("?LOC:INCLUDEMTD", true)
      .check("?LOC:FISCALYTD", true)
      .radio("?TYPEC")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.control("?JCL:TYPEB")->hidden);
        EXPECT_TRUE(w.control("?JCL:CRJOURNAL")->hidden);
        EXPECT_TRUE(w.control("?JCL:PRJOURNAL")->disabled);
      })
      .tab("?TAB:1")
      .radio("?RANGEJOBS")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?JCL:JOBFROM")->disabled); })
      .tab("?TAB:2")
      .check("?JCL:ECJOURNAL", true)
      .check("?JCL:SELECTEDDATES", true)
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?JCL:ECJOURNAL")->disabled); })
      .press("?OK");
  tlytest::changeThroughForm(UPDATEJCSUMMARYLIMITS, 3, s);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.SummaryType.clip(), "C");
  EXPECT_EQ(JCL.GJournal, 2) << "the work-in-progress options keep their values when hidden";
  EXPECT_EQ(JCL.ECJournal, 0);
  EXPECT_EQ(JCL.SelectedJobs, 1);
}

TEST(SummaryFinish, RangesComeBackInOrderAndMtdFolds) {
  struct Case {
    const char* from;
    const char* to;
    rt::Date dateFrom, dateTo;
    bool mtd, fiscal;
    int gjournal;
  };
  const rt::Date mar1 = rt::DATE(3, 1, 2026), mar31 = rt::DATE(3, 31, 2026);
  for (const Case& c : {Case{"A200", "A100", mar31, mar1, false, true, 0}, Case{"A100", "A200", mar1, mar31, true, false, 1},
                        Case{"A100", "A100", mar1, mar1, true, true, 2}}) {
    JCLIMITS_Record f{};
    f.JobFrom = c.from;
    f.JobTo = c.to;
    f.DateFrom = c.dateFrom;
    f.DateTo = c.dateTo;
    f.ECJournal = 1;
    f.SelectedFP = 1;
    summary::FinishSummaryFormat(f, c.mtd, c.fiscal);
    EXPECT_LE(f.JobFrom.clip(), f.JobTo.clip());
    EXPECT_LE(f.DateFrom, f.DateTo);
    EXPECT_EQ(f.DateFrom, mar1);
    EXPECT_EQ(f.GJournal, c.gjournal);
    EXPECT_EQ(f.ECJournal, 0);
    EXPECT_EQ(f.Report.clip(), "Summary Report");
  }
}

// "From 01/01/26, To blank" is a window open at its end, never one that
// ends on 01/01/26; a blank last job is the last job, not the first.
TEST(SummaryFinish, AnEmptyEndStaysOpen) {
  JCLIMITS_Record f{};
  f.SelectedJobs = 1;
  f.JobFrom = "A100";
  f.SelectedDates = 1;
  f.DateFrom = rt::DATE(1, 1, 2026);
  summary::FinishSummaryFormat(f, false, false);
  EXPECT_EQ(f.DateFrom, rt::DATE(1, 1, 2026));
  EXPECT_EQ(f.DateTo, 0);
  EXPECT_EQ(f.JobFrom.clip(), "A100");
  EXPECT_EQ(f.JobTo.clip(), "");
}

// Load Defaults asks; No changes nothing; Yes keeps the title and removes
// the lists (Cancel puts them back).
TEST_F(SummaryWindows, LoadDefaults) {
  tlytest::editFormat(4, [] {
    JCL.UserID = "ADM";
    JCL.SummaryType = "H";
  });
  ui::Script s;
  s.window("Changing a Summary Report  (Alpha jobs)")
      .press("?LOADDEFAULTS")
      .answer("&No", "Are you sure you want to replace the displayed")
      .call([this](ui::Window&) {
        EXPECT_EQ(JCL.SummaryType.clip(), "H");
        EXPECT_EQ(tlytest::formatLists(4).size(), 2u);
      })
      .press("?LOADDEFAULTS")
      .answer("&Yes")
      .call([this](ui::Window&) {
        EXPECT_EQ(JCL.SummaryType.clip(), "A");
        EXPECT_EQ(JCL.ReportTitle.clip(), "Alpha jobs");
        EXPECT_TRUE(tlytest::formatLists(4).empty());
      })
      .press("?OK");
  tlytest::changeThroughForm(UPDATEJCSUMMARYLIMITS, 4, s);
  EXPECT_TRUE(tlytest::formatLists(4).empty());
  ASSERT_TRUE(tlytest::fetchFormat(4));
  EXPECT_EQ(JCL.SummaryType.clip(), "A");
  EXPECT_EQ(JCL.Orientation.clip(), "P") << "a blank orientation reads and saves as portrait";
}

// Another known user's locked format: every editing control is disabled and
// OK writes nothing.
TEST_F(SummaryWindows, LockedFormatIsLookAndPrintOnly) {
  ui::Script s;
  s.window("Changing a Summary Report  (Alpha jobs)")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?JCL:REPORTTITLE")));
        EXPECT_TRUE(w.usable(w.feq("?OK")));
        EXPECT_TRUE(w.usable(w.feq("?SAVEANDPRINT")));
      })
      .press("?OK");
  tlytest::changeThroughForm(UPDATEJCSUMMARYLIMITS, 4, s);
  ASSERT_TRUE(tlytest::fetchFormat(4));
  EXPECT_EQ(JCL.ModifyDate, 0);
}

// Twelve values stored as three digits each; a value outside 0-999 is
// refused with a message; closing without OK keeps the old text.
TEST_F(SummaryWindows, VantorPercentages) {
  JCL.NameTo = "";
  ui::Script s;
  s.window("Set Percentages")
      .expect("?OP1", "0%")
      .type("?OP1", "5")
      .type("?OP2", "50")
      .type("?OP3", "1000")
      .press("?OK")
      .answer(1, "Each percentage must be a whole number from 0 to 999.")
      .type("?OP3", "100")
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(VANTORPERCENT);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JCL.NameTo.clip(), "005050100000000000000000000000000000");
  ui::Script s2;
  s2.window("Set Percentages").type("?OP1", "7").close();
  ui::HeadlessDriver d2(s2);
  tlytest::fromMenu(VANTORPERCENT);
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(JCL.NameTo.clip(), "005050100000000000000000000000000000");
}

// The job pickers: an existing id stands; a prefix two jobs share opens the
// pick list and takes the pick, a blank "To" following "From"; a name part
// in any case finds its one job without the list; the personnel lists start
// with "All" and grow by the inactive managers when asked.
TEST_F(SummaryWindows, PickersFindJobsAndListPeople) {
  for (const auto& [id, name] : {std::pair<const char*, const char*>{"J100", "Harbor Tower"},
                                 {"J101", "Harbor Annex"}, {"K200", "Mill Street"}})
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = 1;
    });
  for (const auto& [id, name, status] : {std::tuple<std::uint32_t, const char*, int>{1, "Ann Active", 1},
                                         {2, "Ivan Inactive", 2}})
    add(PREMP, [&] {
      PRE.EmployeeID = id;
      PRE.FullName = name;
      PRE.Status = static_cast<std::uint8_t>(status);
      PRE.ProjectManager = 1;
    });
  ui::Script s;
  s.window("Changing a Summary Report  (Zoning review)")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LOC:PROJECTMANAGER")->items, (std::vector<std::string>{"All", "Ann Active"}));
      })
      .check("?LOC:INACTIVEMANAGERS", true)
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LOC:PROJECTMANAGER")->items,
                  (std::vector<std::string>{"All", "Ann Active", "Ivan Inactive"}));
      })
      .radio("?RANGEJOBS")
      .type("?JCL:JOBFROM", "J10")
      .window("SELECTJOBBYNAME$WINDOW")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST")->source->rowCount(), 2); })
      .choose("?LIST", 2)
      .key(ui::Key::Enter, "?LIST")
      .call([](ui::Window&) {
        EXPECT_EQ(JCL.JobFrom.clip(), "J101");
        EXPECT_EQ(JCL.JobTo.clip(), "J101") << "a blank To follows From";
      })
      .type("?JCL:JOBTO", "mill")
      .call([](ui::Window&) { EXPECT_EQ(JCL.JobTo.clip(), "K200"); })
      .press("?OK");
  tlytest::changeThroughForm(UPDATEJCSUMMARYLIMITS, 3, s);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.JobFrom.clip(), "J101");
  EXPECT_EQ(JCL.JobTo.clip(), "K200");
}

}  // namespace

namespace {

// Change reads the format again before the form shows it: a read that fails
// opens no form (which would show another row and save it over this one's)
// and writes nothing, told once.
TEST_F(SummaryWindows, AFormatThatCannotBeReadOpensNoForm) {
  ASSERT_TRUE(tlytest::fetchFormat(3));
  const std::string title = JCL.ReportTitle.clip();
  JCL.ReportTitle = "Typed over";
  GLOBALREQUEST = ChangeRecord;
  db::ERRORCLASS::recorded(true);
  {
    ui::Script s;
    ui::HeadlessDriver d(s);
    tlytest::FailingReads damaged("JCLIMITS", {.stays = true});
    tlytest::fromMenu(UPDATEJCSUMMARYLIMITS);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::kDamagedPage + " (11) Getting JCLimits"});
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.ReportTitle.clip(), title);
}

}  // namespace
