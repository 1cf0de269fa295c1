// The detail formats browse and the limits form, driven headless.
#include "DetailFixture.h"

#include "kits/tagHTMLHelp.h"
#include "support/MenuState.h"
#include "support/ReportFromMenu.h"
#include "ui/Window.h"

extern "C" void BROWSEJCDETAILLIMITS();
extern "C" void UPDATEJCDETAILLIMITS();

namespace detailtest {
namespace {

class DetailWindows : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    GLOBALREPORTLIMIT = 0;
  }
  static void saved(std::uint32_t id, const char* title, const char* letter, const char* basis = "T") {
    add(JCLIMITS, [&] {
      tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
      JCL.LimitID = id;
      JCL.ReportTitle = title;
      JCL.DetailSummary = letter;
      JCL.BondingSort = basis;
    });
  }
  static JCLIMITS_Record fetch(std::uint32_t id) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    const JCLIMITS_Record r = JCL;
    db::CLOSE(JCLIMITS);
    return r;
  }
};

// Print runs the listing of the highlighted format's letter (every letter
// no other listing prints goes to the daily one).
TEST_F(DetailWindows, BrowsePrintsEachFormatThroughItsLetter) {
  usualLedger();
  saved(11, "A daily", "A");
  saved(12, "B billing", "b");
  saved(13, "C by employee", "e", "");
  saved(14, "D unknown", "x");
  add(JCLIMITS, [] {
    JCL.LimitID = 20;
    JCL.Report = "Summary Report";
    JCL.ReportTitle = "Not a detail format";
  });
  ui::Script s;
  s.window("Job Cost Detail Listing")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 4); })
      .choose("?BROWSE:1", 1)
      .press("?PRINT")
      .choose("?BROWSE:1", 2)
      .press("?PRINT")
      .choose("?BROWSE:1", 3)
      .press("?PRINT")
      .choose("?BROWSE:1", 4)
      .press("?PRINT")
      .press("?CLOSE");
  for (const char* progress : {"P193$PROGRESSWINDOW", "P90$PROGRESSWINDOW", "P160$PROGRESSWINDOW", "P220$PROGRESSWINDOW"})
    s.allow(progress);
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJCDETAILLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->titles, (std::vector<std::string>{"Daily Job Cost Detail", "Job Cost & Billing Detail",
                                                        "Job Cost Summary Listing by Employee",
                                                        "Daily Job Cost Detail"}));
  // A blank date basis became the transaction date when the window opened.
  EXPECT_EQ(fetch(13).BondingSort, "T");
}

TEST_F(DetailWindows, AnEmptyBrowseSaysThereIsNoFormatToPrint) {
  ui::Script s;
  s.window("Job Cost Detail Listing")
      .press("?PRINT")
      .answer(1, "This report cannot be printed without first creating")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJCDETAILLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->runs, 0);
}

TEST_F(DetailWindows, ANewFormatSavesTheFamilysDefaults) {
  GLOBALREQUEST = InsertRecord;
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  ui::Script s;
  s.window("Adding a Job Detail Listing  (New)")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?JCL:PROJECTEDOVERRUNPERCENT")));
        EXPECT_TRUE(w.usable(w.feq("?COSTTYPESGROUP")));
        EXPECT_FALSE(w.shown(w.feq("?JCL:JOBFROM")));
      })
      .type("?JCL:REPORTTITLE", "Framing detail")
      .tab("?TAB:2")
      .radio("?FORMATLE")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?JCL:PROJECTEDOVERRUNPERCENT")));
        EXPECT_FALSE(w.usable(w.feq("?COSTTYPESGROUP")));
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  UPDATEJCDETAILLIMITS();
  db::CLOSE(JCLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  db::OPEN(JCLIMITS);
  db::SET(JCLIMITS);
  db::NEXT(JCLIMITS);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCL.ReportTitle, "Framing detail");
  EXPECT_EQ(JCL.Report, "Job Detail Listing");
  EXPECT_EQ(JCL.DetailSummary, "e");
  EXPECT_EQ(JCL.BondingSort, "T");
  EXPECT_EQ(JCL.Orientation, "P");
  EXPECT_EQ(JCL.UserID, "ADM");
  EXPECT_EQ(JCL.BarColor, 14155735);
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());
  db::CLOSE(JCLIMITS);
}

// Help and F1 follow the tab: each tab opens its own part of the page, the
// Formatting tab its "Formatting tab" part, the third its "Additional
// Limits tab" part.
TEST_F(DetailWindows, HelpFollowsTheTab) {
  std::vector<std::string> anchors;  // of the pages help opened
  kits::tagHTMLHelp::SetLauncher([&](const std::vector<std::string>& argv) {
    const std::string& url = argv.back();
    anchors.push_back(url.find('#') == std::string::npos ? std::string() : url.substr(url.find('#')));
    return true;
  });
  GLOBALREQUEST = InsertRecord;
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  ui::Script s;
  s.window("Adding a Job Detail Listing  (New)")
      .press("?HELP")
      .tab("?TAB:2")
      .press("?HELP")
      .tab("?TAB:3")
      .key(ui::Key::F1)
      .tab("?TAB:1")
      .key(ui::Key::F1)
      .press("?CANCEL");  // nothing typed: no question
  ui::HeadlessDriver d(s);
  UPDATEJCDETAILLIMITS();
  db::CLOSE(JCLIMITS);
  kits::tagHTMLHelp::SetLauncher({});
  EXPECT_TRUE(d.ok()) << d.report();
  const std::string first = "#jc_insert_or_change_transaction_detail_listing_", second = "#formatting_tab",
                    third = "#jc_tdl_general_ledger__tab_";
  EXPECT_EQ(anchors, (std::vector<std::string>{first, second, third, first}));
}

TEST_F(DetailWindows, SaveAndPrintPrintsTheSavedFormat) {
  usualLedger();
  saved(15, "Print me", "D");
  const JCLIMITS_Record f = fetch(15);
  JCL = f;
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Job Detail Listing  (Print me)")
      .press("?SAVEANDPRINT")
      .press("?CANCEL")  // all is saved: nothing to ask
      .allow("P193$PROGRESSWINDOW")
      .allow("P44$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(UPDATEJCDETAILLIMITS, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->titles, std::vector<std::string>{"Job Cost Detail Listing"});
  EXPECT_EQ(GLO.PRINTPREVIEW, 1);
}

// Load Defaults removes the format's lists and keeps its title; Cancel puts
// the lists back and leaves the row as it was.
TEST_F(DetailWindows, LoadDefaultsThenCancelKeepsTheFormat) {
  saved(16, "With lists", "S");
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 16;
    LL.LimitType = "JobID";
    LL.StringValue = "J100";
  });
  JCL = fetch(16);
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Job Detail Listing  (With lists)")
      .press("?LOADDEFAULTS")
      .answer("&Yes", "replace the displayed")
      .call([](ui::Window&) {
        EXPECT_EQ(JCL.ReportTitle, "With lists");
        EXPECT_EQ(JCL.DetailSummary, "D");
        EXPECT_TRUE(tlyjc::detail::FormatList(16, "JobID").empty());
      })
      .press("?CANCEL")
      .answer(1, "Are you sure you want to cancel?");
  ui::HeadlessDriver d(s);
  UPDATEJCDETAILLIMITS();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(fetch(16).DetailSummary, "S");
  EXPECT_EQ(tlyjc::detail::FormatList(16, "JobID").size(), 1u);
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

class DetailFormRanges : public DetailWindows {
 protected:
  void SetUp() override {
    DetailWindows::SetUp();
    // Beside employee 7 and vendor 30 of every detail test: the rows the
    // ledger's, payables' and payroll's own lookups list.
    employee(12, "Mary", "Jones");
    vendor(31, "Best Concrete");
    for (const char* account : {"1000", "5000"}) add(GLMASTER, [&] { GLM.Account = account; });
    add(JCLIMITS, [] {
      tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
      JCL.LimitID = 9;
      JCL.ReportTitle = "Ranges";
      JCL.SelectedEmployees = JCL.SelectedVendors = JCL.SelectedAccounts = 1;
      JCL.SelectedAmounts = 1;
    });
  }
  void change(ui::Script& s) {
    fetch(9);
    GLOBALREQUEST = ChangeRecord;
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UPDATEJCDETAILLIMITS, {});
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

// The row a lookup highlights as it opens.
int highlighted(ui::Window& w) { return w.control("?BROWSE:1")->selected; }

// Employee, vendor and account entries: a value on file is kept, another
// opens the lookup on it (the nearest row after it highlighted), a button
// opens it on the entry; a vendor or account From fills an empty To, an
// employee From does not; the job-date calendar fills its entry (and an
// empty To). OK stores it all.
TEST_F(DetailFormRanges, LookupsAndCalendarsOfTheRanges) {
  ui::Script s;
  s.window("Changing a Job Detail Listing  (Ranges)")
      .call([](ui::Window& w) {
        for (const char* c : {"?LOOKUPEMPLOYEEFROM", "?LOOKUPVENDORTO", "?CALENDARJOBDATEFROM"})
          EXPECT_TRUE(w.usable(w.feq(c))) << c;
      })
      .type("?JCL:EMPLOYEEFROM", "9")
      .window("Select an Employee")
      .call([](ui::Window& w) { EXPECT_EQ(highlighted(w), 2); })  // 12, after 9
      .choose("?BROWSE:1", 1)                                     // 7
      .press("?SELECT")
      .type("?JCL:VENDORFROM", "30")  // on file: no lookup
      .press("?LOOKUPVENDORTO")
      .window("Select a Vendor")
      .call([](ui::Window& w) { EXPECT_EQ(highlighted(w), 1); })  // 30, the To the From filled
      .choose("?BROWSE:1", 2)                                     // 31
      .press("?SELECT")
      .tab("?TAB:3")
      .type("?JCL:ACCOUNTFROM", "4100")
      .window("Select an Account")
      .call([](ui::Window& w) { EXPECT_EQ(highlighted(w), 2); })  // 5000, after 4100
      .press("?SELECT")
      .tab("?TAB:1")
      .press("?CALENDARJOBDATEFROM")
      .window("Select a Date")
      .choose("?CALENDAR:DAYS", 14)
      .press("?OK")
      .press("?OK");
  change(s);
  const JCLIMITS_Record f = fetch(9);
  EXPECT_EQ(f.EmployeeFrom, 7u);
  EXPECT_EQ(f.EmployeeTo, 0u);
  EXPECT_EQ(f.VendorFrom, 30u);
  EXPECT_EQ(f.VendorTo, 31u);
  EXPECT_EQ(f.AccountFrom.clip(), "5000");
  EXPECT_EQ(f.AccountTo.clip(), "5000");
  EXPECT_NE(f.AmountFrom.value().toInt(), 0);
  EXPECT_EQ(f.AmountTo.value(), f.AmountFrom.value());
}

// A lookup cancelled on a value not on file keeps the focus in the entry.
TEST_F(DetailFormRanges, ACancelledLookupKeepsTheEntry) {
  ui::Script s;
  s.window("Changing a Job Detail Listing  (Ranges)")
      .type("?JCL:EMPLOYEETO", "55")
      .window("Select an Employee")
      .press("?CLOSE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?JCL:EMPLOYEETO")); })
      .press("?CANCEL")
      .answer("&Yes", "Are you sure you want to cancel?");
  change(s);
  EXPECT_EQ(fetch(9).EmployeeTo, 0u);
}

}  // namespace
}  // namespace detailtest
