// What a new change order writes, field by field, from the job form's
// Change Orders tab: its header and detail line, the budget line it
// changes, the job's contract and budget-change total, and the log row. It
// is then opened and saved unchanged, and a new one is cancelled.
//
// Job J1 "Harbour offices", contract 100,000.00; budget line 01000 S "Steel
// erection" (10,000.00, vendor 125, unit EA) and 02000 L (5,000.00). Typed: an approved change
// order CO-1 of 5,000.00 with one line on 01000: 10 at 300.00. Today is
// 16 December 2026; user activity is logged.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"

extern "C" void UpdateJCCOH();

namespace changeorderfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kHead = "JobID=J1; ChangeOrderID=CO-1";
const char* kLine = "JobID=J1; CostCode=01000S";

const wf::FieldTable kApproved = wf::joined({
    {
      {"JCCOH", kHead, wf::kRowItself, wf::kAdded, "OK on a new change order"},
      {"JCCOH", kHead, "COID", wf::kAny, "numbered by the table"},
      {"JCCOH", kHead, "JobID", "J1", "the job form's job"},
      {"JCCOH", kHead, "ChangeOrderID", "CO-1", "typed"},
      {"JCCOH", kHead, "Status", "Approved", "a new change order's status"},
      {"JCCOH", kHead, "ApprovedAmt", "5000.00", "typed"},
      {"JCCOH", kHead, "UserID", "ADM", "the signed-on user"},
      {"JCCOH", kHead, "OriginationDate", "2026-12-16", "today"},
      {"JCCOH", kHead, "BudgetAmt", "3000.00", "its lines' budget changes"},
      {"JCCOH", kHead, "NewContractSum", "105000.00", "original contract + earlier approved + its own"},
      {"JCCOD", kLine, wf::kRowItself, wf::kAdded, "the detail form's OK"},
      {"JCCOD", kLine, "CODID", wf::kAny, "numbered by the table"},
      {"JCCOD", kLine, "COID", wf::kAny, "the header's"},
      {"JCCOD", kLine, "JobID", "J1", "the header's job"},
      {"JCCOD", kLine, "ChangeOrderID", "CO-1", "the header's number"},
      {"JCCOD", kLine, "CostCode", "01000S", "the budget line's entry mask"},
      {"JCCOD", kLine, "UnitName", "EA", "left blank: the budget line's unit"},
      {"JCCOD", kLine, "QuantityRevisionAmt", "10", "typed"},
      {"JCCOD", kLine, "BudgetRevisionAmt", "3000.00", "quantity × unit cost"},
      {"JCCOST", "JobID=J1; EntryMask=01000S", "CurrentBudget", "13000.00", "10,000.00 + the line's 3,000.00"},
      {"JCCOST", "JobID=J1; EntryMask=01000S", "ChangeOrders", "3000.00", "the line's budget change"},
      {"JCCOST", "JobID=J1; EntryMask=01000S", "CurrentUnitBudget", "10", "the line's quantity change"},
      {"JCCOST", "JobID=J1; EntryMask=01000S", "ChangeOrderUnits", "10", "the line's quantity change"},
      {"JCHEADER", "JobID=J1", "CurrentContract", "105000.00", "100,000.00 + the approved 5,000.00"},
      {"JCHEADER", "JobID=J1", "ChangeOrderBudgetTotal", "3000.00", "the approved lines' budget changes"},
      {"JCHEADER", "JobID=J1", "TotalBudget", "18000.00", "the lines' current budgets"},
    },
    wf::logRow("Inserted Approved Change Order: Job J1, CO: CO-1, Description: , Approved Amount: 5,000.00", "ADM", "2026-12-16", "JC Job Setup",
               "a change order inserted: its status, number and approved amount"),
});

class ChangeOrderFields : public tlytest::OnBackend<cotest::ChangeOrderCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tlyjc::SetMessageHandler({});  // the window layer shows the boxes: the script answers them
    addSignedOnUser();
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.TotalBudget = cotest::dec("15000");  // its lines' budgets, as the job holds them
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    before_ = watched_.read();
  }
  void TearDown() override {
    db::CLOSE(USERFILE);
    OnBackend::TearDown();
  }
  static void addNew(ui::Script& s) {
    s.window("Adding a Change Order")
        .type("?JCCOH:CHANGEORDERID", "CO-1")
        .type("?JCCOH:APPROVEDAMT", "5000")
        .press("?INSERT")
        .window("Adding Change Order Detail  (New)")
        .type("?JCCOD:COSTCODE", "01000")
        .type("?JCCOD:QUANTITYREVISIONAMT", "10")
        .type("?UNITCOST", "300")
        .press("?OK");
  }
  // The header form as the job form's Insert starts it, over the job the
  // job form holds.
  static void insert(const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    readJob();
    db::CLEAR(JCCOH);
    JCCOH.JobID = "J1";
    classlib::RequestGlobal() = classlib::InsertRecord;
    tlytest::fromCaller(UpdateJCCOH, {&JCHEADER});
    EXPECT_TRUE(d.ok()) << d.report();
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<JCCOH_Record>(JCCOH_Decl),       wf::watch<JCCOD_Record>(JCCOD_Decl),
                       wf::watch<JCPHASE_Record>(JCPHASE_Decl),   wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

TEST_P(ChangeOrderFields, ApprovedThenSavedUnchanged) {
  insert([](ui::Script& s) {
    addNew(s);
    s.press("?OK");
  });
  wf::expectFields(kApproved, wf::Stage::First, before_, watched_.read());
  ui::Script s;
  s.window("UPDATEJCCOH$WINDOW").press("?OK");
  ui::HeadlessDriver d(s);
  readJob();
  db::CLEAR(JCCOH);
  JCCOH.JobID = "J1";
  JCCOH.ChangeOrderID = "CO-1";
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  db::NEXT(JCCOH);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  EXPECT_TRUE(d.ok()) << d.report();
  wf::expectFields(kApproved, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ChangeOrderFields, ANewOneCancelledWritesNothing) {
  insert([](ui::Script& s) {
    addNew(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kApproved, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangeOrderFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace changeorderfields
