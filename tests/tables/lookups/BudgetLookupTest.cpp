// The budgeted cost-code lookup: which lines each caller's context offers,
// the change-order rows, choosing, cancelling, finding and sorting, and the
// Add and Change path to the budget-line form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/HandOver.h"
#include "tables/lookups/BudgetLookup.h"
#include "tables/lookups/Lookups.h"
#include "support/Files.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

// Reads what the list control shows, not the file: one string per row for one column. Rows count
// from 1 through rowCount(), while the returned vector counts from 0, so list row 4 is element 3
// in the checks below.
std::vector<std::string> cells(ui::Window& w, int column) {
  std::vector<std::string> out;
  const ui::Control* c = w.control("?CODELIST");
  for (int r = 1; r <= c->source->rowCount(); ++r) out.push_back(c->source->cell(r, column));
  return out;
}

// Each test puts its inputs in shared globals (JOBFIELD for the job, REPORTFILTER for the caller's
// context, JCC.EntryMask for the line to open on), lets a HeadlessDriver play a script while
// fromMenu runs the lookup, then checks what came back in TEST, GLOBALRESPONSE and the JCC buffer.
// Since these globals outlive a test, SetUp sets them afresh.
class BudgetLookupTest : public Company {
 protected:
  void SetUp() override {
    Company::SetUp();
    addJob("J100", "Maple School");
    addJob("J200", "Harbor Office");
    addVendor(7, "Acme Subs");
    for (const char* c : {"0100", "0200", "0300", "0400", "0500", "0600"}) addCode(c, std::string("Code ") + c);
    // J100 gets seven lines, so a full list has 0100B, 0100L, 0200M, 0300S, 0400E, 0500G and 0600L
    // as rows 1 to 7. The tests rely on these positions. Amounts are in hundredths: 50000 is shown
    // as 500.00.
    addLine("J100", "0100", "B", "Site burden");
    addLine("J100", "0100", "L", "Site labor", 50000, 1000);
    addLine("J100", "0200", "M", "Material", 20000);
    addLine("J100", "0300", "S", "Framing sub", 100000, 80000, 7);
    // The final 1 marks the line inactive. 0400E and 0600L are the two inactive ones, of different
    // types, so that the type filter and the inactive filter can be told apart.
    addLine("J100", "0400", "E", "Crane", 0, 0, 0, 1);
    // Vendor 99 is deliberately not on file; this row is the one that must show "not found".
    addLine("J100", "0500", "G", "General", 0, 0, 99);
    addLine("J100", "0600", "L", "Old labor", 0, 0, 0, 1);
    addLine("J200", "0100", "L", "Other job labor");
    JOBFIELD = "J100";
    REPORTFILTER = "";
    TEST = 0;
    // A code left in the JCC buffer would be taken as the line to open on, so the buffer is
    // emptied after the lines are added.
    db::CLEAR(JCCOST);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J100";
  }
  void keepChangeOrdersApart(int on) {
    setCompany([on] { SYS.SeparateChangeOrderCosts = static_cast<std::uint8_t>(on); });
  }
  // Changes the company settings row (made when there is none).
  static void setCompany(const std::function<void()>& change) {
    // SET and NEXT read the first settings row. The change has to run after that read, because
    // NEXT fills the buffer and would overwrite anything set earlier.
    db::CLEAR(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // The result is kept at once, since the later CLEAR may touch the error code and the choice
    // between PUT and ADD at the end still needs it.
    const bool found = rt::ERRORCODE() == 0;
    if (!found) db::CLEAR(SYSTEMS);
    change();
    found ? db::PUT(SYSTEMS) : db::ADD(SYSTEMS);
  }
  // The 0300S line with two change-order details; answers their CODIDs.
  std::pair<std::int32_t, std::int32_t> changeOrders() {
    // The key fields are filled and the whole record read before the amounts change, so that PUT
    // writes the other columns back as they were.
    JCC.EntryMask = "0300S";
    JCC.JobID = "J100";
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    // The amounts are chosen to add up. The original budget of 1,000.00 plus details of 300.00 and
    // 200.00 makes the current 1,500.00; of the 800.00 cost to date, 150.00 and 50.00 make the
    // 200.00 that belongs to change orders.
    JCC.CurrentBudget = money(150000);
    JCC.CHANGEORDERCOSTTODATE = money(20000);
    db::PUT(JCCOST);
    const auto co1 = addChangeOrder("J100", "001", "Extra walls");
    const auto co2 = addChangeOrder("J100", "002", "Canopy");
    const auto d1 = addDetail(co1, "J100", "0300S", 30000, 15000);
    const auto d2 = addDetail(co2, "J100", "0300S", 20000, 5000);
    // Without this the buffer would still hold 0300S and the lookup would open on that line
    // instead of its first row.
    db::CLEAR(JCCOST);
    return {d1, d2};
  }
  // Opens the lookup, runs `act` on the script and captures column `col` first.
  std::vector<std::string> listed(const std::string& context, bool showAll, bool showInactive, int col = 1,
                                  bool* showAllShown = nullptr) {
    REPORTFILTER = context;
    std::vector<std::string> got;
    ui::Script s;
    s.window("BROWSEJCCOST$WINDOW");
    // The box's visibility is read before any box is ticked, so it reflects the window as the
    // context alone set it up.
    if (showAllShown) s.call([showAllShown](ui::Window& w) { *showAllShown = w.shown(w.feq("?SHOWALLCODES")); });
    if (showAll) s.check("?SHOWALLCODES", true);
    if (showInactive) s.check("?SHOWINACTIVE", true);
    // The cells are taken while the window is still open, because the list source belongs to it.
    // The lambda's references to got and col stay valid, as the script is played out before this
    // function returns.
    s.call([&](ui::Window& w) { got = cells(w, col); }).press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report();
    return got;
  }
};

// Conditions are tried in order and the first match wins. A blank job decides before the context
// does: 1 with inactive lines, 2 without. The subcontract context comes next and ignores Show All
// (3 although all is true). For the filtered contexts Show All leads to 9, as does a context that
// is not known.
TEST(BudgetLineOrders, TheFirstOrderWhoseConditionHolds) {
  struct Case {
    bool blank;
    const char* context;
    bool all, inactive;
    int order;
  } cases[] = {
      {true, "Timesheets", false, true, 1},
      {true, "UpdateAPSubInv", false, false, 2},
      {false, "UpdateAPSubInv", true, true, 3},
      {false, "UpdateAPSubInv  ", false, false, 4},
      {false, "TimesheetsFiltered", false, true, 5},
      {false, "TimesheetsFiltered", false, false, 6},
      {false, "UpdateAPDetailFiltered", false, true, 7},
      {false, "UpdateAPDetailFiltered", false, false, 8},
      {false, "TimesheetsFiltered", true, false, 9},
      {false, "Timesheets2", false, false, 9},
      {false, "UPBilling", false, false, 9},
  };
  // The context is compared as a whole but without its trailing blanks: "UpdateAPSubInv  " still
  // gives 4, while "Timesheets2" falls through to 9.
  for (const auto& c : cases) EXPECT_EQ(BudgetLineOrder(c.blank, c.context, c.all, c.inactive), c.order) << c.context;
}

// The row a code handed to the lookup opens on: its own, else the first row
// sharing the longest beginning with it, any case; a change order's row
// (three blanks and its id) is never the nearest to a code.
TEST(BudgetLookupNearest, ACodeOpensOnItsRowOrTheNearestOne) {
  // Answers are row numbers from 1, with 0 for no row. "03-200S" shares six characters with both
  // row 2 and row 3, and the earlier one wins; "03-300S" shares just "03-" with the same two and
  // also gives 2.
  std::vector<CodeListRow> rows(5);
  const char* const codes[] = {"01-100L", "03-200E", "03-200M", "   17", "05-100S"};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].code = codes[i];
  struct Case {
    const char* code;
    int row;
  } const cases[] = {
      {"03-200M", 3},  // its own row
      {"03-200m", 3},  // any case
      {"03-200S", 2},  // not held: the first line of its cost code
      {"03-300S", 2},  // the first sharing "03-"
      {"05-100S  ", 5},  // trailing blanks are no part of it
      {"99-000S", 0},  // nothing shared: the caller opens on the first row
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestCodeRow(rows, c.code), c.row) << c.code;
  // An empty list must give 0 as well, the same answer as a code that shares nothing.
  EXPECT_EQ(NearestCodeRow({}, "03-200S"), 0);
}

// The width is the room right of startX, capped at 600: 1000 - 100 leaves 900, so 600; 500 - 100
// gives 400. Where that room is zero or negative, as in 80 - 100, the layout's 450 stays. The
// height is maxHeight when positive, else the layout's 250.
TEST(BudgetLookupSize, OpenMaxKeepsTheLayoutWhereTheMainWindowGivesNothing) {
  struct Case {
    int mainWidth, startX, maxHeight;
    WindowSize want;
  } cases[] = {
      {1000, 100, 700, {600, 700}},  // at most 600 wide
      {500, 100, 700, {400, 700}},
      {100, 100, 700, {450, 700}},  // no room right of STARTX: the layout's width
      {80, 100, 0, {450, 250}},
      {0, 0, -5, {450, 250}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OpenMaxSize({450, 250}, c.mainWidth, c.startX, c.maxHeight), c.want) << c.mainWidth << " " << c.startX;
}

// UpdateAPDetail leaves out burden and labor lines, so ticking the inactive box adds 0400E but not
// 0600L. Show All lifts both filters at once. Timesheets takes labor lines, UpdateAPSubInv
// subcontract lines. A context outside these lists the whole job, inactive lines included, with
// neither box ticked.
TEST_F(BudgetLookupTest, EachContextAndCheckBoxListsItsLines) {
  using V = std::vector<std::string>;
  struct Case {
    const char* context;
    bool all, inactive;
    V want;
    bool showAllBox;
  } cases[] = {
      {"UpdateAPDetail", false, false, {"0200M", "0300S", "0500G"}, true},
      {"UpdateAPDetail", true, false, {"0100B", "0100L", "0200M", "0300S", "0400E", "0500G", "0600L"}, true},
      {"UpdateAPDetail", false, true, {"0200M", "0300S", "0400E", "0500G"}, true},
      {"Timesheets", false, false, {"0100L"}, true},
      {"Timesheets", false, true, {"0100L", "0600L"}, true},
      {"UpdateAPSubInv", false, false, {"0300S"}, false},
      {"Timesheets and more", false, false, {"0100B", "0100L", "0200M", "0300S", "0400E", "0500G", "0600L"}, true},
      {"UPBilling", false, false, {"0100B", "0100L", "0200M", "0300S", "0400E", "0500G", "0600L"}, false},
  };
  for (const auto& c : cases) {
    // The box is looked at in the cases that leave it unticked. In the others nullptr is passed
    // and this variable keeps its false, which is why the check below is guarded.
    bool box = false;
    EXPECT_EQ(listed(c.context, c.all, c.inactive, 1, c.all ? nullptr : &box), c.want) << c.context << c.all << c.inactive;
    if (!c.all) {
      EXPECT_EQ(box, c.showAllBox) << c.context;
    }
  }
}

// With no job the inactive filter applies even to UPBilling, unlike the same context with a job.
// The last 0100L is the line of J200, listed after those of J100.
TEST_F(BudgetLookupTest, ABlankJobListsEveryJobsLinesInactiveOnlyWhenAsked) {
  JOBFIELD = "";
  EXPECT_EQ(listed("UPBilling", false, false),
            (std::vector<std::string>{"0100B", "0100L", "0200M", "0300S", "0500G", "0100L"}));
  // Six active lines plus the inactive 0400E and 0600L make eight.
  EXPECT_EQ(listed("UPBilling", false, true).size(), 8u);
}

TEST_F(BudgetLookupTest, InactiveLinesAreGreenAndEvenRowsShaded) {
  REPORTFILTER = "UPBilling";
  ui::Script s;
  s.window("BROWSEJCCOST$WINDOW")
      .call([](ui::Window& w) {
        const ui::ListSource* l = w.control("?CODELIST")->source;
        // Styles are asked for by row and column, both from 1. An inactive line has one green for
        // normal text and a brighter one for the highlighted row.
        EXPECT_EQ(l->style(5, 1).fg, 0x008000);  // 0400E
        EXPECT_EQ(l->style(5, 1).selFg, 0x00FF00);
        // -1 means no colour of its own. Row 4 is active and so keeps the list's text colour; row
        // 1 is odd and so has no shading, while row 2 has it out to the last column.
        EXPECT_EQ(l->style(4, 1).fg, -1);
        EXPECT_EQ(l->style(1, 2).bg, -1);
        EXPECT_EQ(l->style(2, 5).bg, GLO.LISTBOXGREENBAR);
      })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCOST);
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(BudgetLookupTest, VendorColumnShowsNumberAndNameOrNotFound) {
  EXPECT_EQ(VendorText(0), "");
  EXPECT_EQ(VendorText(7), "(7) Acme Subs");
  EXPECT_EQ(VendorText(99), "not found");
  // Column 5 holds the vendor. Elements 3, 5 and 0 are the rows 0300S (vendor 7), 0500G (vendor
  // 99) and 0100B (no vendor), since 0400E stands between the first two.
  const auto vendors = listed("UPBilling", false, false, 5);
  EXPECT_EQ(vendors[3], "(7) Acme Subs");
  EXPECT_EQ(vendors[5], "not found");
  EXPECT_EQ(vendors[0], "");
}

TEST_F(BudgetLookupTest, ChangeOrderRowsFollowTheirLineWhenKeptApart) {
  changeOrders();
  keepChangeOrdersApart(1);
  // This context narrows the list to the one subcontract line, so the rows left are that line and
  // its own change orders.
  REPORTFILTER = "UpdateAPSubInv";
  std::vector<std::string> codes, budgets, costs, vendors;
  // Both openings use the same capture. Each vector is replaced, not appended to, so the later
  // checks see the second opening alone.
  auto capture = [&](ui::Window& w) {
    codes = cells(w, 1);
    budgets = cells(w, 3);
    costs = cells(w, 4);
    vendors = cells(w, 5);
  };
  {
    ui::Script s;
    s.window("BROWSEJCCOST$WINDOW").call(capture).press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"0300S", "   001", "   002"}));
  EXPECT_EQ(budgets, (std::vector<std::string>{"1,000.00", "300.00", "200.00"}));  // original budget
  // The line shows 800.00 less the 200.00 of change-order cost. The three rows still add up to the
  // line's totals: 1,000 + 300 + 200 is 1,500.00 and 600 + 150 + 50 is 800.00.
  EXPECT_EQ(costs, (std::vector<std::string>{"600.00", "150.00", "50.00"}));       // less change-order cost
  EXPECT_EQ(vendors, (std::vector<std::string>{"(7) Acme Subs", "", ""}));
  // With the setting off the change-order rows go, and the line itself must carry the full current
  // budget and cost, or those amounts would vanish from the list.
  keepChangeOrdersApart(0);
  {
    ui::Script s;
    s.window("BROWSEJCCOST$WINDOW").call(capture).press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(codes, std::vector<std::string>{"0300S"});
  EXPECT_EQ(budgets, std::vector<std::string>{"1,500.00"});
  EXPECT_EQ(costs, std::vector<std::string>{"800.00"});
}

TEST_F(BudgetLookupTest, SelectHandsBackTheLineAndTheDetailAndCancelGivesTheBufferBack) {
  const auto [d1, d2] = changeOrders();
  keepChangeOrdersApart(1);
  REPORTFILTER = "UPBilling";
  // Rows here are 0300S at 4 and its change orders at 5 and 6. Choosing a change-order row hands
  // back the line it belongs to in JCC and the detail's CODID in TEST; choosing the line itself
  // hands back 0 in TEST.
  struct Case {
    std::function<void(ui::Script&)> act;
    int response;
    const char* mask;
    std::uint32_t test;
  } cases[] = {
      {[](ui::Script& s) { s.choose("?CODELIST", 4).press("?SELECT"); }, RequestCompleted, "0300S", 0},
      {[](ui::Script& s) { s.doubleClick("?CODELIST", 6); }, RequestCompleted, "0300S", static_cast<std::uint32_t>(d2)},
      {[](ui::Script& s) { s.choose("?CODELIST", 5).key(ui::Key::Enter, "?CODELIST"); }, RequestCompleted, "0300S",
       static_cast<std::uint32_t>(d1)},
      {[](ui::Script& s) { s.choose("?CODELIST", 3).press("?CANCEL"); }, RequestCancelled, "0200M", 0},
  };
  for (const auto& c : cases) {
    db::CLEAR(JCCOST);
    // The caller's code makes the list open on row 3, which the first scripted step checks.
    JCC.EntryMask = "0200M";
    // This text is in the buffer but not in the file. The lookup reads lines through the same
    // buffer, so Cancel has to restore the caller's copy; reading the record again would lose the
    // text.
    JCC.Description = "the caller's unsaved text";
    // A value that no case expects, so a lookup that left TEST alone would fail. Even Cancel must
    // set it to 0.
    TEST = 55;
    GLOBALREQUEST = SelectRecord;
    ui::Script s;
    s.window("BROWSEJCCOST$WINDOW").call([](ui::Window& w) { EXPECT_EQ(w.control("?CODELIST")->selected, 3); });
    c.act(s);
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(GLOBALRESPONSE, c.response);
    EXPECT_EQ(JCC.EntryMask.clip(), c.mask);
    EXPECT_EQ(TEST, c.test);
    EXPECT_EQ(JCC.Description.clip(), c.response == RequestCancelled ? "the caller's unsaved text" : "Framing sub");
  }
}

TEST_F(BudgetLookupTest, TypingLocatesByCodeOrByDescriptionInAnyCase) {
  REPORTFILTER = "UPBilling";
  // One entry per look, in script order: "03" finds 0300S at row 4, "09" leaves it there, "fram"
  // finds Framing sub at row 2 once sorted by description, and an emptied field goes back to row
  // 1.
  std::vector<int> at;
  auto row = [&at](ui::Window& w) { at.push_back(w.control("?CODELIST")->selected); };
  ui::Script s;
  s.window("BROWSEJCCOST$WINDOW")
      .type("?LOOKUPFIELD", "03")
      .call(row)
      .type("?LOOKUPFIELD", "09")  // no match: the highlight stays
      .call(row)
      .header("?CODELIST", 2)
      .type("?LOOKUPFIELD", "fram")
      .call(row)
      .type("?LOOKUPFIELD", "")
      .call(row)
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCOST);
  EXPECT_TRUE(d.ok()) << d.report();
  // sorted by description: Crane, Framing sub, General, Material, Old labor, Site burden, Site labor
  EXPECT_EQ(at, (std::vector<int>{4, 4, 2, 1}));
}

TEST_F(BudgetLookupTest, HeaderClicksSortAndKeepTheHighlightAndChangeOrderRowsBelowTheirLine) {
  changeOrders();
  keepChangeOrdersApart(1);
  REPORTFILTER = "UPBilling";
  std::vector<std::vector<std::string>> orders;
  std::vector<std::string> headers, highlighted;
  // Takes codes, header and highlighted code in a single look. The highlight is noted by its code,
  // not its row number, because the row number changes with each sort.
  auto look = [&](ui::Window& w) {
    orders.push_back(cells(w, 1));
    headers.push_back(w.control("?CODELIST")->columns[0].header);
    const int r = w.control("?CODELIST")->selected;
    highlighted.push_back(w.control("?CODELIST")->source->cell(r, 1));
  };
  ui::Script s;
  s.window("BROWSEJCCOST$WINDOW").choose("?CODELIST", 5).call(look);
  // The list opens ascending by code, so the first click on that same column turns it to
  // descending, and the three clicks give descending, ascending, descending.
  for (int i = 0; i < 3; ++i) s.header("?CODELIST", 1).call(look);
  s.press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCOST);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(headers, (std::vector<std::string>{"Cost Code[+]", "Cost Code[-]", "Cost Code[+]", "Cost Code[-]"}));
  // Only the lines are reversed. The change orders stay under 0300S and keep their own order, 001
  // before 002; sorting all rows alike would tear them from their line.
  const std::vector<std::string> descending{"0600L", "0500G", "0400E", "0300S", "   001", "   002", "0200M", "0100L", "0100B"};
  EXPECT_EQ(orders[1], descending);
  EXPECT_EQ(orders[2], orders[0]);
  EXPECT_EQ(orders[3], descending);
  for (const auto& h : highlighted) EXPECT_EQ(h, "   001");
}

TEST_F(BudgetLookupTest, PresetLineIsHighlightedAndSearchMovesToTheFoundLine) {
  REPORTFILTER = "UPBilling";
  // Presets the line the way a caller does. 0500G is row 6 of the full list; the search for
  // "crane" then moves to row 5, matching the description "Crane" in spite of the capital.
  JCC.EntryMask = "0500G";
  int first = 0, found = 0;
  ui::Script s;
  s.window("BROWSEJCCOST$WINDOW")
      .call([&](ui::Window& w) { first = w.control("?CODELIST")->selected; })
      .press("?SEARCH")
      .window("Search the Budget File")
      .type("?SEARCHTEXT", "crane")
      .press("?OK")
      .call([&](ui::Window& w) { found = w.control("?CODELIST")->selected; })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCOST);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(first, 6);
  EXPECT_EQ(found, 5);
}

// The right to add or change lines is the signed-on user's, read by the
// user id, whatever user row the thread's buffer was left on.
TEST_F(BudgetLookupTest, AccessIsCheckedOnTheSignedOnUser) {
  auto addUser = [](const char* id, int level, const char* options, const char* first, const char* last) {
    db::CLEAR(USERFILE);
    USR.UserID = id;
    USR.JobCostAccess = static_cast<std::uint8_t>(level);
    USR.Options = options;
    USR.FirstName = first;
    USR.LastName = last;
    db::ADD(USERFILE);
  };
  // BOB has full rights. If the check used whichever user is in the buffer, the two cases that
  // must be refused would be let through.
  addUser("BOB", 2, "11111", "Bob", "Boss");
  struct Case {
    int level;
    const char* options;
    bool allowed;
  } cases[] = {{0, "11111", false}, {1, "10111", false}, {1, "11111", true}, {2, "10111", true}};
  for (const auto& c : cases) {
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    // The row of the last case has to go before the next is added under the same user id.
    if (rt::ERRORCODE() == 0) db::DELETE(USERFILE);
    addUser("ADM", c.level, c.options, "Ann", "Admin");
    // another user's row left in the buffer, as a lock message leaves it
    USR.UserID = "BOB";
    db::GET(USERFILE, USR_KEYUSERID);
    REPORTFILTER = "UPBilling";
    ui::Script s;
    s.window("BROWSEJCCOST$WINDOW").press("?INSERT");
    // An allowed user gets to the form, which is cancelled so that nothing is added. A refused one
    // gets a message with the name of ADM, not of BOB, which shows whose row was read.
    if (c.allowed)
      s.window("Adding a Cost Code Budget").press("?CANCEL");
    else
      s.answer(ui::Button::Ok, "User Ann Admin is not allowed to add");
    s.press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report() << c.level << c.options;
    if (!c.allowed) {
      EXPECT_EQ(d.messages().at(0).title, "Insufficient Access Level");
    }
  }
}

TEST_F(BudgetLookupTest, TheDepartmentQuestionAndItsAnswer) {
  db::CLEAR(USERFILE);
  USR.UserID = "ADM";
  // Level 2 lets Change through, so the access check cannot stop the script before the question.
  USR.JobCostAccess = 2;
  db::ADD(USERFILE);
  // Asked only where the company keeps departments in its accounts and the
  // job has one of its own.
  struct Case {
    // The question needs both the setting and a usable department. A blank one or "CON" is not
    // asked about even with the setting on, and "20" is not asked about with it off. Only Yes puts
    // the department in the segment; every other way ends in "None".
    int usesDepartments;
    const char* department;
    const char* answer;  // nullptr: not asked
    const char* segment;
  } cases[] = {{1, "", nullptr, "None"},   {1, "CON", nullptr, "None"}, {1, "20", "&Yes", "20"},
               {1, "20", "&No", "None"}, {0, "20", nullptr, "None"}};
  for (const auto& c : cases) {
    setCompany([&] { SYS.UseDepartments = static_cast<std::uint8_t>(c.usesDepartments); });
    JCH.DepartmentID = c.department;
    // Starts each case from a value that is never expected, so a segment that was not written
    // shows up as a failure.
    DepartmentSegment.set("stale");
    REPORTFILTER = "UPBilling";
    ui::Script s;
    s.window("BROWSEJCCOST$WINDOW").choose("?CODELIST", 3).press("?CHANGE");
    // The answer comes before the form's window in the script because the question is put before
    // the form opens.
    if (c.answer) s.answer(c.answer, "automatically set the department digit(s)?");
    s.window("Changing a Cost Code Budget").press("?CANCEL").press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJCCOST);
    EXPECT_TRUE(d.ok()) << d.report() << c.department << " departments " << c.usesDepartments;
    EXPECT_EQ(DepartmentSegment.get().clip(), c.segment) << c.department << " departments " << c.usesDepartments;
  }
}

TEST_F(BudgetLookupTest, ChangeThroughTheFormRebuildsTheListOnTheSavedLine) {
  db::CLEAR(USERFILE);
  USR.UserID = "ADM";
  USR.JobCostAccess = 2;
  db::ADD(USERFILE);
  db::OPEN(GLMASTER);
  db::CLEAR(GLMASTER);
  GLM.Account = "5000";
  db::ADD(GLMASTER);
  db::CLOSE(GLMASTER);
  db::CLEAR(JCCOST);
  JCC.JobID = "J100";
  JCC.EntryMask = "0200M";
  db::GET(JCCOST, JCC_KEYJOBCODETYPE);
  JCC.ControlAccount = "5000";
  db::PUT(JCCOST);
  REPORTFILTER = "UPBilling";
  std::string description;
  int highlighted = 0;
  ui::Script s;
  s.window("BROWSEJCCOST$WINDOW")
      .choose("?CODELIST", 3)
      .press("?CHANGE")
      .window("Changing a Cost Code Budget")
      .type("?JCC:DESCRIPTION", "Material, revised")
      .press("?OK")
      .call([&](ui::Window& w) {
        // The browse must be the front window again before its list is read. ASSERT leaves this
        // lambda alone, not the test, so the checks after the run still happen.
        ASSERT_EQ(w.label(), "BROWSEJCCOST$WINDOW") << w.title;
        highlighted = w.control("?CODELIST")->selected;
        // Element 2 is row 3. The text comes from the list, so it proves the list was rebuilt
        // after the save and not just that the file changed.
        description = cells(w, 2)[2];
      })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCCOST);
  EXPECT_TRUE(d.ok()) << d.report();
  // Any message at all is a failure here, even one the driver got past, with its text put in the
  // test output.
  for (const auto& m : d.messages()) ADD_FAILURE() << m.title << ": " << m.text;
  EXPECT_EQ(highlighted, 3);
  EXPECT_EQ(description, "Material, revised");
  EXPECT_EQ(JOBFIELD.clip(), "J100");
}

// Send To hands the shown list over under its header, with the default file
// under the application-data folder; the rows reach the file as shown.
TEST_F(BudgetLookupTest, SendToWritesTheShownRowsToTheDefaultFile) {
  keepChangeOrdersApart(1);
  changeOrders();
  // Points the default file into the test's own folder. The subfolder is created beforehand so
  // that the list can be written there.
  APPDATAFOLDER = dir.path();
  std::filesystem::create_directories(dir.file("Zentrova"));
  ui::Script s;
  s.window("Budgeted Cost Code Lookup for Job (J100) Maple School")
      .press("?SENDTO:2")
      .window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Budgeted Cost Codes")
      .expect("?SENDTO:FILENAME", dir.path() + "\\Zentrova\\Cost Code List")
      .press("?OK")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = SelectRecord;
  tlytest::fromMenu(BROWSEJCCOST);
  // Reset before the checks, since the global would otherwise carry this folder into later tests.
  APPDATAFOLDER = "";
  EXPECT_TRUE(d.ok()) << d.report();
  // Columns are parted by tabs. Zero amounts come out empty, and the change-order codes lose the
  // three leading blanks they have in the list.
  EXPECT_EQ(tlytest::slurp(dir.file("Zentrova/Cost Code List")),
            "Cost Code\tDescription\tCurrent Budget\tCost To Date\tVendor / Subcontractor\n"
            "0100B\tSite burden\t\t\t\n"
            "0100L\tSite labor\t500.00\t10.00\t\n"
            "0200M\tMaterial\t200.00\t\t\n"
            "0300S\tFraming sub\t1,000.00\t600.00\t(7) Acme Subs\n"
            "001\tExtra walls\t300.00\t150.00\t\n"
            "002\tCanopy\t200.00\t50.00\t\n"
            "0400E\tCrane\t\t\t\n"
            "0500G\tGeneral\t\t\tnot found\n"
            "0600L\tOld labor\t\t\t\n");
}

}  // namespace
}  // namespace lookups_test
