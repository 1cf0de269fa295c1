// Two stations on one company, a file and the tests' server alike: what one
// saves while the other's form is open is not applied a second time, and a
// computed figure its field cannot hold is refused with nothing written.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ChangeOrderFixture.h"
#include "db/ErrorClass.h"
#include "support/ServerCompany.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJCCOH();
extern "C" void UPDATEJCCOST();

namespace {

class Stations : public tlytest::OnBackend<cotest::ChangeOrderCompany> {
 protected:
  using Company = tlytest::OnBackend<cotest::ChangeOrderCompany>;
  void SetUp() override {
    Company::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tlyjc::SetMessageHandler({});  // the window layer shows the boxes: the script answers them
    addSignedOnUser();
  }
  void TearDown() override {
    db::CLOSE(USERFILE);
    Company::TearDown();
  }
  // Station B, on its own thread and connection: change order `coid` read,
  // approved and saved as its header form's OK saves it.
  static bool approvedElsewhere(std::int32_t coid) {
    bool saved = false;
    std::thread b([&] {
      for (db::File* f : files()) db::OPEN(*f);
      db::CLEAR(JCCOH);
      JCCOH.COID = coid;
      db::GET(JCCOH, JCCOH_KEYCOID);
      if (rt::ERRORCODE() == 0) {
        tlyjc::ChangeOrderSave save;
        save.before = tlyjc::StoredChangeOrder(coid);
        JCCOH.Status = "Approved";
        saved = tlyjc::SaveChangeOrder(save);
      }
      for (db::File* f : files()) db::CLOSE(*f);
      db::Connection::closeThread();
    });
    b.join();
    return saved;
  }
  // Station B deletes change order `coid` as the job form's Delete does.
  static bool deletedElsewhere(std::int32_t coid) {
    bool deleted = false;
    std::thread b([&] {
      for (db::File* f : files()) db::OPEN(*f);
      db::CLEAR(JCCOH);
      JCCOH.COID = coid;
      db::GET(JCCOH, JCCOH_KEYCOID);
      deleted = rt::ERRORCODE() == 0 && tlyjc::DeleteChangeOrder(coid, true, JCCOH.currentVersion());
      for (db::File* f : files()) db::CLOSE(*f);
      db::Connection::closeThread();
    });
    b.join();
    return deleted;
  }
  // Station B: the change order's only line given `amount` by its line form.
  static void lineAmountElsewhere(std::int32_t coid, const char* amount) {
    std::thread b([&] {
      db::OPEN(JCCOD);
      db::CLEAR(JCCOD);
      JCCOD.COID = coid;
      db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
      db::NEXT(JCCOD);
      JCCOD.BudgetRevisionAmt = cotest::dec(amount);
      if (rt::ERRORCODE() == 0) db::PUT(JCCOD);
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      db::CLOSE(JCCOD);
      db::Connection::closeThread();
    });
    b.join();
  }
  // The header form on change order `coid`, opened from the job form's list.
  // The messages it showed.
  static std::vector<ui::LoggedMessage> changeForm(std::int32_t coid, ui::Script& s) {
    ui::HeadlessDriver d(s);
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    db::GET(JCCOH, JCCOH_KEYCOID);
    classlib::RequestGlobal() = classlib::ChangeRecord;
    tlytest::fromCaller(UpdateJCCOH, {&JCHEADER, &JCCOH});
    EXPECT_TRUE(d.ok()) << d.report();
    return d.messages();
  }
  // Station B: the budget line's current budget changed and saved.
  static void lineChangedElsewhere(const char* recordId, const char* budget) {
    std::thread b([&] {
      db::OPEN(JCCOST);
      db::CLEAR(JCCOST);
      JCC.RecordID = recordId;
      db::GET(JCCOST, JCC_KEYRECORDID);
      JCC.CurrentBudget = cotest::dec(budget);
      if (rt::ERRORCODE() == 0) db::PUT(JCCOST);
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      db::CLOSE(JCCOST);
      db::Connection::closeThread();
    });
    b.join();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, Stations, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Both stations open the pending change order (2,500.00 approved, +1,000.00
// on 02000L); B approves and saves; A, whose form still shows it pending,
// approves and presses OK. A is told, nothing of A's is written, and the
// change order counts once: contract 100,000.00 + 2,500.00 = 102,500.00,
// 02000L 5,000.00 + 1,000.00 = 6,000.00, budget-change total 1,000.00.
TEST_P(Stations, AChangeOrderApprovedAtTwoStationsIsAppliedOnce) {
  const std::int32_t coid = addChangeOrder("CO-7", "Pending", "2500", {{"02000L", "1000", "0"}});
  readJob();
  ui::Script s;
  s.window("Changing a Change Order  (Job J1, Change Order CO-7)")
      .expect("?JCCOH:STATUS", "Pending")
      .call([coid](ui::Window&) { EXPECT_TRUE(approvedElsewhere(coid)); })
      .choose("?JCCOH:STATUS", 2)
      .expect("?JCCOH:STATUS", "Approved")
      .press("?OK")
      .answer(1, "Record Changed By Another Station Saving JCCOH")
      .press("?CANCEL");
  const auto shown = changeForm(coid, s);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Change Order Not Saved");
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled);
  EXPECT_EQ(storedJob(), "102500.00/1000.00");
  EXPECT_EQ(line("02000L").current, "6000.00");
  EXPECT_EQ(line("02000L").changeOrders, "1000.00");
  // 10,000.00 + 5,000.00 + 1,000.00
  EXPECT_EQ(storedTotalBudget(), "16000.00");
}

// A change order of 1,000.00 on a job whose contract and line stand at
// 9,999,999,999,000.00 would pass both 15.2 fields: it is refused naming the
// job and the line, and the contract, the line and the header stay.
TEST_P(Stations, AChangeOrderWhoseSumsPassTheirFieldsIsRefused) {
  struct Case {
    const char* name;
    const char* contract;
    const char* budget;
    const char* message;
  } cases[] = {
      {"the line", "100000", "9999999999000.00",
       "Job J1, cost code 02000L: the current budget 10,000,000,000,000.00 is too large for its field."},
      {"the contract", "9999999999000.00", "5000",
       "Job J1: the current contract 10,000,000,000,000.00 is too large for its field."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.CurrentContract = cotest::dec(c.contract);
    db::PUT(JCHEADER);
    db::CLEAR(JCCOST);
    JCC.RecordID = "J1        02000     L   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    JCC.CurrentBudget = cotest::dec(c.budget);
    db::PUT(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    const std::int32_t coid = addChangeOrder("CO-9", "Pending", "1000", {{"02000L", "1000", "0"}});
    readJob();
    ui::Script s;
    s.window("Changing a Change Order  (Job J1, Change Order CO-9)")
        .choose("?JCCOH:STATUS", 2)
        .press("?OK")
        .answer(1, c.message)
        .press("?CANCEL");
    const auto shown = changeForm(coid, s);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Change Order Not Saved");
    EXPECT_EQ(storedJob(), cotest::money(cotest::dec(c.contract)) + "/0.00");
    EXPECT_EQ(line("02000L").current, cotest::money(cotest::dec(c.budget)));
    EXPECT_EQ(line("02000L").changeOrders, "0.00");
    EXPECT_EQ(tlyjc::StoredChangeOrder(coid).status, "Pending");
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    db::GET(JCCOH, JCCOH_KEYCOID);
    db::DELETE(JCCOH);
  }
}

// A's budget line form is open on 02000L (5,000.00) when B saves it at
// 5,500.00; A's OK with 7,000.00 is refused as changed by another station:
// B's figure stands, and nothing of A's save (its log rows) is written.
TEST_P(Stations, ABudgetLineSavedAtAnotherStationIsNotSavedOver) {
  const char* kLine = "J1        02000     L   ";
  db::CLEAR(JCCOST);
  JCC.RecordID = kLine;
  db::GET(JCCOST, JCC_KEYRECORDID);
  JCC.ControlAccount = "5000";
  db::PUT(JCCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  ui::Script s;
  s.window("Changing a Cost Code Budget")
      .call([kLine](ui::Window&) { lineChangedElsewhere(kLine, "5500"); })
      .type("?JCC:CURRENTBUDGET", "7000")
      .press("?OK")
      .answer("&Yes", "does not exist in the cost code")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  db::ERRORCLASS::recorded(true);
  db::CLEAR(JCCOST);
  JCC.RecordID = kLine;
  db::GET(JCCOST, JCC_KEYRECORDID);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UPDATEJCCOST, {&JCCOST, &JCHEADER});
  EXPECT_TRUE(d.ok()) << d.report();
  const auto told = db::ERRORCLASS::recorded(true);  // the file manager's own message
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].text.find("Record Changed By Another Station Saving JCCost"), std::string::npos) << told[0].text;
  EXPECT_EQ(line("02000L").current, "5500.00");
  EXPECT_EQ(count(USERLOG), 0) << "the log rows went with the refused save";
}

// A's form is open on pending CO-7 (+1,000.00 on 02000L) when B deletes the
// change order: A's OK is refused and A's Cancel writes nothing back, so no
// line is left without its change order. With a line A had changed in the
// form, Cancel says the change order went at another station.
TEST_P(Stations, ACancelledFormDoesNotBringBackAChangeOrderDeletedElsewhere) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "a line changed in the form" : "nothing changed in the form");
    const std::int32_t coid = addChangeOrder("CO-7", "Pending", "2500", {{"02000L", "1000", "0"}});
    readJob();
    ui::Script s;
    s.window("Changing a Change Order  (Job J1, Change Order CO-7)");
    if (edited)
      s.choose("?DETAILLIST", 1)
          .press("?CHANGE")
          .window("Changing Change Order Detail  ()")
          .type("?JCCOD:BUDGETREVISIONAMT", "1500")
          .press("?OK");
    s.call([coid](ui::Window&) { EXPECT_TRUE(deletedElsewhere(coid)); })
        .press("?OK")
        .answer(1, "Record Changed By Another Station Saving JCCOH")
        .press("?CANCEL");
    if (edited) s.answer(1, "Change Order CO-7 was deleted at another station while this form was open: its lines "
                            "were left as they are.");
    changeForm(coid, s);
    EXPECT_EQ(count(JCCOH), 0);
    EXPECT_EQ(count(JCCOD), 0);
    EXPECT_EQ(storedJob(), "100000.00/0.00");
    EXPECT_EQ(line("02000L").current, "5000.00");
  }
}

// A's form is open on pending CO-7 (+1,000.00 on 02000L); B changes the line
// to 7,000.00 and approves. A's Cancel leaves B's line: the stored line and
// the budget it was applied to agree, 5,000.00 + 7,000.00 = 12,000.00.
TEST_P(Stations, ACancelledFormLeavesALineAnotherStationChanged) {
  const std::int32_t coid = addChangeOrder("CO-7", "Pending", "2500", {{"02000L", "1000", "0"}});
  readJob();
  ui::Script s;
  s.window("Changing a Change Order  (Job J1, Change Order CO-7)")
      .call([coid](ui::Window&) {
        lineAmountElsewhere(coid, "7000");
        EXPECT_TRUE(approvedElsewhere(coid));
      })
      .press("?CANCEL");
  changeForm(coid, s);
  const auto lines = tlyjc::StoredLines(coid);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(cotest::money(lines[0].BudgetRevisionAmt.value()), "7000.00");
  EXPECT_EQ(line("02000L").current, "12000.00");
  EXPECT_EQ(line("02000L").changeOrders, "7000.00");
  EXPECT_EQ(storedJob(), "102500.00/7000.00");
}

// A is shown pending CO-7 and confirms its delete after B approved it: the
// delete is refused and says so; B's approval stands (contract 102,500.00,
// 02000L 6,000.00).
TEST_P(Stations, ADeleteOfAChangeOrderApprovedElsewhereIsRefusedAndTold) {
  const std::int32_t coid = addChangeOrder("CO-7", "Pending", "2500", {{"02000L", "1000", "0"}});
  const std::int64_t shown = tlyjc::StoredChangeOrder(coid).version;
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(approvedElsewhere(coid));
  db::CLEAR(JCCOH);
  JCCOH.COID = coid;
  db::GET(JCCOH, JCCOH_KEYCOID);
  ui::Script s;
  s.answer(1, "Change Order CO-7 was changed at another station after it was shown here (it is now Approved), so it "
              "was not deleted.");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::DeleteChangeOrder(coid, false, shown));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count(JCCOH), 1);
  EXPECT_EQ(storedJob(), "102500.00/1000.00");
  EXPECT_EQ(line("02000L").current, "6000.00");
}

}  // namespace
