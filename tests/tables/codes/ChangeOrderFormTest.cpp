// The change-order header form and its line form driven headless: a new
// change order applied on OK, the job form's buffer in step, Cancel after
// line edits, a cancelled insert, the delete request and the header's own
// checks.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "frame/CallByName.h"
#include "support/FailingReads.h"
#include "support/HelpPages.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJCCOH();

namespace {

using cotest::dec;
using cotest::money;

class ChangeOrderForm : public cotest::ChangeOrderCompany {
 protected:
  void SetUp() override {
    ChangeOrderCompany::SetUp();
    tlyjc::SetMessageHandler({});  // the window layer shows the boxes: the script answers them
    addSignedOnUser();
  }
  void TearDown() override {
    db::CLOSE(USERFILE);
    ChangeOrderCompany::TearDown();
  }
  static void startInsert() {
    db::CLEAR(JCCOH);
    JCCOH.JobID = "J1";
    classlib::RequestGlobal() = classlib::InsertRecord;
  }
  static void start(int request, std::int32_t coid) {
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    db::GET(JCCOH, JCCOH_KEYCOID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    classlib::RequestGlobal() = request;
  }
  // A stored change order as the header form's OK leaves it.
  std::int32_t applied(const char* number, const char* status, const char* approved, std::vector<Line> lines) {
    const auto coid = addChangeOrder(number, status, approved, std::move(lines));
    tlyjc::ChangeOrderSave s;
    s.insert = true;
    EXPECT_TRUE(tlyjc::SaveChangeOrder(s));
    readJob();
    return coid;
  }
};

TEST_F(ChangeOrderForm, NewChangeOrderWithALineIsAppliedOnOk) {
  ui::Script s;
  s.window("Adding a Change Order")
      .expect("?JCCOH:STATUS", "Approved")
      .expect("?JCCOH:APPROVEDAMT:PROMPT", "Approved")
      .expect("?JCCOH:USERID", "ADM")
      .expect("?JCCOH:ORIGINATIONDATE", "12/16/26")
      .type("?JCCOH:CHANGEORDERID", "CO-1")
      .type("?JCCOH:APPROVEDAMT", "5000")
      .press("?INSERT")
      .window("Adding Change Order Detail  (New)")
      .type("?JCCOD:COSTCODE", "01000")
      .expect("?JCCOD:COSTCODE", "01000S")
      .expect("?CODEDESCRIPTION", "Steel erection")
      .expect("?JCCOD:UNITNAME", "EA")
      .type("?JCCOD:QUANTITYREVISIONAMT", "10")
      .type("?UNITCOST", "300")
      .expect("?JCCOD:BUDGETREVISIONAMT", "3,000.00")
      .press("?OK")
      .expect("?TOTALCOST", "3,000.00")
      .expect("?ESTIMATEDPROFIT", "2,000.00")
      .press("?OK");
  ui::HeadlessDriver d(s);
  JCH.JobName = "edited, not saved";
  startInsert();
  tlytest::fromCaller(UpdateJCCOH, {&JCHEADER});  // the job form holds its job
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(storedJob(), "105000.00/3000.00");
  EXPECT_EQ(bufferJob(), "105000.00/3000.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  EXPECT_EQ(line("01000S").changeOrderUnits, "10.0000");
  ASSERT_EQ(logRows().size(), 1u);
  EXPECT_EQ(logRows()[0], "Inserted Approved Change Order: Job J1, CO: CO-1, Description: , Approved Amount: 5,000.00");
  // The job form then saves its own edits without a conflict.
  db::PUT(JCHEADER);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_EQ(storedJob(), "105000.00/3000.00");
}

TEST_F(ChangeOrderForm, CancelledInsertLeavesNothingUnderItsNumber) {
  ui::Script s;
  s.window("Adding a Change Order")
      .press("?INSERT")
      .window("Adding Change Order Detail  (New)")
      .type("?JCCOD:COSTCODE", "02000L")
      .type("?JCCOD:BUDGETREVISIONAMT", "50")
      .press("?OK")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UpdateJCCOH);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled);
  EXPECT_EQ(count(JCCOH) + count(JCCOD), 0);
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(line("02000L").current, "5000.00");
}

// The line form stores at once; Cancel on the header puts the line back,
// so the budget keeps what the change order applied.
TEST_F(ChangeOrderForm, CancelAfterLineEditsPutsTheLinesBack) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  ui::Script s;
  s.window("Changing a Change Order  (Job J1, Change Order CO-1)")
      .choose("?DETAILLIST", 1)
      .press("?CHANGE")
      .window("Changing Change Order Detail  ()")
      .type("?JCCOD:BUDGETREVISIONAMT", "2500")
      .press("?OK")
      .expect("?TOTALCOST", "2,500.00")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  start(classlib::ChangeRecord, coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  const auto lines = tlyjc::StoredLines(coid);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(money(lines[0].BudgetRevisionAmt.value()), "3000.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  // Changed again and saved: the budget line ends 500.00 lower.
  ui::Script s2;
  s2.window("UPDATEJCCOH$WINDOW")
      .choose("?DETAILLIST", 1)
      .press("?CHANGE")
      .window("Changing Change Order Detail  ()")
      .type("?JCCOD:BUDGETREVISIONAMT", "2500")
      .press("?OK")
      .press("?OK");
  ui::HeadlessDriver d2(s2);
  start(classlib::ChangeRecord, coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(line("01000S").current, "12500.00");
  EXPECT_EQ(storedJob(), "105000.00/2500.00");
  EXPECT_EQ(bufferJob(), "105000.00/2500.00");
}

// A change order whose lines cannot all be read as its form opens (a
// damaged page): the form does not open and says why. Open, it would save
// the change order against part of its lines, or put them back on Cancel to
// the part it read, deleting the rest.
TEST_F(ChangeOrderForm, AChangeOrderWhoseLinesCannotBeReadDoesNotOpen) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}, {"02000L", "200", "4"}});
  db::ERRORCLASS::setPrint(false);
  db::ERRORCLASS::recorded(true);
  ui::HeadlessDriver d;
  start(classlib::ChangeRecord, coid);
  {
    tlytest::FailingReads damaged("JCCOD", {.after = 1});
    tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  }
  db::ERRORCLASS::setPrint(true);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(d.windowsOpened().empty());
  const auto told = db::ERRORCLASS::recorded();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, tlytest::toldReading("JCCOD"));
  EXPECT_EQ(tlyjc::StoredLines(coid).size(), 2u);
  EXPECT_EQ(storedJob(), "105000.00/3200.00");
  EXPECT_EQ(line("02000L").current, "5200.00");
}

// A draw line made from the change order follows its approved amount when
// the user says so. The job's phases that cannot all be read (a damaged page
// after the first) could hide that draw line, which would keep the old
// amount: OK then saves nothing, tells the failure and the form stays open.
TEST_F(ChangeOrderForm, ADrawLineFollowsTheAmountOrPhasesThatCannotBeReadSaveNothing) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  addPhase("1", "Base", "100000");
  const auto draw = addPhase("2", "", "5000");
  JCP.COID = coid;
  db::PUT(JCPHASE);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "read");
    db::ERRORCLASS::setPrint(false);
    db::ERRORCLASS::recorded(true);
    ui::Script s;
    s.window("Changing a Change Order  (Job J1, Change Order CO-1)").type("?JCCOH:APPROVEDAMT", "6000");
    if (damaged)
      s.call([](ui::Window&) { db::failReads("JCPHASE", {.after = 1}); })
          .press("?OK")
          .call([](ui::Window&) { db::clearReadFaults(); })
          .press("?CANCEL");
    else
      s.press("?OK").answer("&Yes", "the Change Order Amount in the Draw to $6,000.00?");
    ui::HeadlessDriver d(s);
    start(classlib::ChangeRecord, coid);
    tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
    db::clearReadFaults();
    db::ERRORCLASS::setPrint(true);
    EXPECT_TRUE(d.ok()) << d.report();
    const auto told = db::ERRORCLASS::recorded(true);
    ASSERT_EQ(told.size(), damaged ? 1u : 0u);
    if (damaged) {
      EXPECT_EQ(told[0].text, tlytest::toldReading("JCPhase"));
    }
    // Saved: the draw line and the contract take the 1,000.00 more.
    EXPECT_EQ(phase(draw), damaged ? "5000.00/0.00" : "6000.00/0.00");
    EXPECT_EQ(storedJob(), damaged ? "105000.00/3000.00" : "106000.00/3000.00");
  }
}

TEST_F(ChangeOrderForm, OkWithoutChangesKeepsTotalsAndWritesNoLogRow) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW").press("?OK");
  ui::HeadlessDriver d(s);
  start(classlib::ChangeRecord, coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(storedJob(), "105000.00/3000.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  EXPECT_TRUE(logRows().empty());
}

// F1 and the Help button open the part of the change order's page about
// the tab showing, each tab its own, and back on the first tab its part.
TEST_F(ChangeOrderForm, F1AndHelpOpenThePartOfTheTabShowing) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  const std::string page = "html/JC_Change_Order.htm#";
  const char* const parts[][2] = {{"?TAB:NOTES", "notes_tab"},
                                  {"?TAB:ATTACHMENTS", "attachments_tab"},
                                  {"?TAB:GENERAL", "general_information"}};
  tlytest::HelpOpened help;
  std::vector<std::string> want;
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW");
  for (const auto& [tab, part] : parts) {
    s.tab(tab).key(ui::Key::F1).press("?HELP");
    want.insert(want.end(), 2, page + part);
    EXPECT_EQ(tlytest::helpTopicFault(page + part), "");
  }
  s.press("?CANCEL");
  ui::HeadlessDriver d(s);
  start(classlib::ChangeRecord, coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), want);
}

TEST_F(ChangeOrderForm, StatusCaptionAndUnapproving) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW")
      .choose("?JCCOH:STATUS", 3)
      .expect("?JCCOH:APPROVEDAMT:PROMPT", "Anticipated")
      .choose("?JCCOH:STATUS", 4)
      .expect("?JCCOH:APPROVEDAMT:PROMPT", "Approved")
      .choose("?JCCOH:STATUS", 3)
      .press("?OK");
  ui::HeadlessDriver d(s);
  start(classlib::ChangeRecord, coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  EXPECT_EQ(logRows(), (std::vector<std::string>{"Job J1, Change Order CO-1; Changed Status from Approved to Pending"}));
}

TEST_F(ChangeOrderForm, AnotherChangeOrdersNumberAsksFirst) {
  const auto other = addChangeOrder("CO-7", "Pending", "0", {});
  {
    auto lock = tlyjc::JobChangeOrderIDQueue.lock();
    tlyjc::JobChangeOrderIDQueue.COID = other;
    tlyjc::JobChangeOrderIDQueue.ChangeOrderID = "CO-7";
    tlyjc::JobChangeOrderIDQueue.add();
  }
  ui::Script s;
  s.window("Adding a Change Order")
      .type("?JCCOH:CHANGEORDERID", "CO-7")
      .answer("&No", "Change Order ID CO-7 has already been entered for this job.  Are you sure")
      .expect("?JCCOH:CHANGEORDERID", "")
      .type("?JCCOH:CHANGEORDERID", "CO-7")
      .answer("&Yes", "Confirm")
      .press("?OK");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UpdateJCCOH);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count(JCCOH), 2);
}

TEST_F(ChangeOrderForm, DeleteRequestTakesBackTheEffectAndTheRows) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  ui::Script s;
  s.answer(ui::Button::Ok, "Press OK to confirm deletion");
  ui::HeadlessDriver d(s);
  start(classlib::DeleteRecord, coid);
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count(JCCOH) + count(JCCOD), 0);
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(bufferJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
}

}  // namespace

// The memo as typed reaches the row whole, its empty lines marked with a
// non-breaking space (U+00A0, two bytes); one whose marks would take it
// past its 2,000 characters is refused before anything is saved.
TEST_F(ChangeOrderForm, TheMemoIsStoredWholeOrRefusedBeforeSaving) {
  const auto coid = applied("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  auto times = [](const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string e = "\xc3\xa9", smile = "\xf0\x9f\x98\x80", nb = "\xc2\xa0";
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;  // empty: refused, the row keeps what it had
  } cases[] = {
      {"2,000 two-byte characters", times("\xc3\xa9", 2000), times("\xc3\xa9", 2000)},
      {"2,000 four-byte characters", times("\xf0\x9f\x98\x80", 2000), times("\xf0\x9f\x98\x80", 2000)},
      {"one byte, then 1,000 of two", "a" + times("\xc3\xa9", 1000), "a" + times("\xc3\xa9", 1000)},
      {"an empty line", e + "\r\n\r\nB", e + "\r\n" + nb + "\r\nB"},
      {"three empty lines", "A\r\n\r\n\r\n\r\nB", "A\r\n" + nb + "\r\n" + nb + "\r\n" + nb + "\r\nB"},
      // 1,994 + 4 + 2 = 2,000 typed; the mark makes 2,001.
      {"marks past the end", times("x", 1994) + "\r\n\r\nB" + e, ""},
      // 1,993 + 4 + 2 = 1,999 typed; with the mark 2,000 fit.
      {"marks up to the end", times("x", 1993) + "\r\n\r\nB" + e, times("x", 1993) + "\r\n" + nb + "\r\nB" + e},
  };
  std::string kept;
  for (const auto& c : cases) {
    ui::Script s;
    s.window("UPDATEJCCOH$WINDOW").type("?JCCOH:MEMO", c.typed).press("?OK");
    if (c.stored.empty())
      s.answer(ui::Button::Ok, "Text Too Long").press("?CANCEL");
    ui::HeadlessDriver d(s);
    start(classlib::ChangeRecord, coid);
    tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
    EXPECT_TRUE(d.ok()) << c.name << ": " << d.report();
    start(classlib::ChangeRecord, coid);
    EXPECT_EQ(JCCOH.Memo.clip(), c.stored.empty() ? kept : c.stored) << c.name;
    kept = JCCOH.Memo.clip();
  }
  EXPECT_EQ(storedJob(), "105000.00/3000.00");
}
