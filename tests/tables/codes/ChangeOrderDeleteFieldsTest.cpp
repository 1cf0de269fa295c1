// What the job form's Delete on its Change Orders tab writes, field by
// field, for each status: the change order with its lines, their schedule
// delays, notes and attachments go, and what it had added to the job is
// taken back from the budget lines, the billing phases and the job. The job
// form is then opened again and saved, and a Delete answered No.
//
// Job J1 "Harbour offices" tracks change orders by scheduled value: original
// contract 100,000.00, current 105,000.00, budget changes 5,000.00, total
// budget 20,000.00 (an internal CO-1 added no contract, a pending one
// nothing). Approved CO-1 of 5,000.00, each line in its own phase:
// +3,000.00 and 10 units on 01000S in phase 1, +2,000.00 and 4 units on
// 02000L in phase 2, which the lines and phases hold (01000S 13,000.00 of
// which 3,000.00 and 10 units by change order; 02000L 7,000.00 and 44 units
// of which 2,000.00 and 4; phase 1 23,000.00 of which 3,000.00, phase 2
// 32,000.00 of which 2,000.00). CO-1 has a schedule delay on its first line,
// a note and an attachment with its content. Pending CO-2 stays.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace changeorderdeletefields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kLine1 = "JobID=J1; EntryMask=01000S";
const char* kLine2 = "JobID=J1; EntryMask=02000L";

// What goes with the change order, whatever its status.
const wf::FieldTable kRowsThatGo = {
    {"JCCOH", "ChangeOrderID=CO-1", wf::kRowItself, wf::kDeleted, "the highlighted change order", wf::kSame},
    {"JCCOD", "ChangeOrderID=CO-1; CostCode=01000S", wf::kRowItself, wf::kDeleted, "its line, with it", wf::kSame},
    {"JCCOD", "ChangeOrderID=CO-1; CostCode=02000L", wf::kRowItself, wf::kDeleted, "its line, with it", wf::kSame},
    {"JCACTCO", "ActivityID=7", wf::kRowItself, wf::kDeleted, "its line's schedule delay, with it", wf::kSame},
    {"NOTES", "FileName=JCCOH", wf::kRowItself, wf::kDeleted, "its note (table JCCOH, its COID)", wf::kSame},
    {"IMAGES", "Type=JCCOH", wf::kRowItself, wf::kDeleted, "its attachment (type JCCOH, its COID)", wf::kSame},
    {"IMAGEDATA", "FileName=plan.pdf", wf::kRowItself, wf::kDeleted, "the attachment's stored file", wf::kSame},
};

// What its lines had added to the budget lines ("Approved" and "Internal").
const wf::FieldTable kBudgetsBack = {
    {"JCCOST", kLine1, "CurrentBudget", "10000.00", "13,000.00 − its line's 3,000.00"},
    {"JCCOST", kLine1, "ChangeOrders", "0.00", "3,000.00 − its line's 3,000.00"},
    {"JCCOST", kLine1, "CurrentUnitBudget", "0", "10 − its line's 10"},
    {"JCCOST", kLine1, "ChangeOrderUnits", "0", "10 − its line's 10"},
    {"JCCOST", kLine2, "CurrentBudget", "5000.00", "7,000.00 − its line's 2,000.00"},
    {"JCCOST", kLine2, "ChangeOrders", "0.00", "2,000.00 − its line's 2,000.00"},
    {"JCCOST", kLine2, "CurrentUnitBudget", "40", "44 − its line's 4"},
    {"JCCOST", kLine2, "ChangeOrderUnits", "0", "4 − its line's 4"},
    {"JCHEADER", "JobID=J1", "ChangeOrderBudgetTotal", "0.00", "5,000.00 − its lines' budget changes"},
    {"JCHEADER", "JobID=J1", "TotalBudget", "15000.00", "the lines' current budgets"},
};

// "Approved": the contract too, in the job and in each line's own phase.
const wf::FieldTable kApprovedDeleted = wf::joined({
    kRowsThatGo,
    kBudgetsBack,
    {
    // Each line's own phase loses that line's budget change; the original
    // scheduled value stays.
    {"JCPHASE", "PhaseNumber=1", "ContractAmount", "20000.00", "23,000.00 − the phase-1 line's 3,000.00"},
    {"JCPHASE", "PhaseNumber=1", "ChangeOrderAmount", "0.00", "3,000.00 − the phase-1 line's 3,000.00"},
    {"JCPHASE", "PhaseNumber=2", "ContractAmount", "30000.00", "32,000.00 − the phase-2 line's 2,000.00"},
    {"JCPHASE", "PhaseNumber=2", "ChangeOrderAmount", "0.00", "2,000.00 − the phase-2 line's 2,000.00"},
    {"JCHEADER", "JobID=J1", "CurrentContract", "100000.00", "105,000.00 − its approved 5,000.00"},
    },
    // The delete logs nothing; the job form's OK logs the contract it saves.
    wf::logRow("Job J1: Changed Current Contract from 105,000.00 to 100,000.00", "ADM", "2026-12-16", "JC Job Setup",
               "the job form's save: the contract changed since it opened"),
});

// "Internal": the budgets only, never the contract or the phases. The job
// form's OK finds the job changed since it opened (its budget totals) in no
// field it names, and logs the job as changed.
const wf::FieldTable kInternalDeleted = wf::joined({
    kRowsThatGo,
    kBudgetsBack,
    wf::logRow("Changed job (J1) Harbour offices", "ADM", "2026-12-16", "JC Job Setup",
               "the job form's save: the job changed since it opened, in no field it names"),
});

// "Pending": nothing of it is in the job; its rows go all the same.
const wf::FieldTable& kPendingDeleted = kRowsThatGo;

class ChangeOrderDeleteFields : public tlytest::OnBackend<cotest::ChangeOrderCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tlyjc::SetMessageHandler({});  // the window layer shows the boxes: the script answers them
    db::OPEN(SYSTEMS);
    db::OPEN(IMAGEDATA);
    db::CLEAR(SYSTEMS);
    db::ADD(SYSTEMS);
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    USR.JobCostAccess = 1;
    USR.JobTabRights = "11111111111";
    db::ADD(USERFILE);
    readJob();
    JCH.ChangeOrdersInPhase = 1;
    JCH.TotalBudget = cotest::dec("15000");
    JCH.CreationDate = rt::dateFromParts(2026, 1, 2);
    for (auto* f : {&JCH.LaborFlag, &JCH.MaterialFlag, &JCH.SubcontractFlag, &JCH.EquipmentFlag, &JCH.GeneralFlag,
                    &JCH.BurdenFlag})
      *f = "0";  // "No Billing", as the job form keeps it
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // CO-1 stored with `status` and what that status has put into the job.
  void stored(const char* status) {
    const bool budgets = std::string(status) != "Pending", contract = std::string(status) == "Approved";
    const std::int32_t coid = addChangeOrder(
        "CO-1", status, "5000", {{"01000S", "3000", "10", phase1_}, {"02000L", "2000", "4", phase2_}},
        tlyjc::kEachLineOwnPhase);
    addChangeOrder("CO-2", "Pending", "10", {{"02000L", "1", "0"}});
    if (budgets) {
      applied("01000S", "13000", "3000", "10", "10");
      applied("02000L", "7000", "2000", "44", "4");
    }
    if (contract)
      for (auto [id, amount, change] : {std::tuple{phase1_, "23000", "3000"}, std::tuple{phase2_, "32000", "2000"}}) {
        db::CLEAR(JCPHASE);
        JCP.RecordID = id;
        db::GET(JCPHASE, JCP_KEYRECORDID);
        JCP.ContractAmount = cotest::dec(amount);
        JCP.ChangeOrderAmount = cotest::dec(change);
        db::PUT(JCPHASE);
      }
    readJob();
    if (contract) JCH.CurrentContract = cotest::dec("105000");
    if (budgets) {
      JCH.ChangeOrderBudgetTotal = cotest::dec("5000");
      JCH.TotalBudget = cotest::dec("20000");
    }
    db::PUT(JCHEADER);
    delayFirstLine(coid, 7);
    db::CLEAR(NOTES);
    NOTE.FileName = "JCCOH";
    NOTE.EntityID = std::to_string(coid);
    NOTE.Heading = "Crane hire";
    db::ADD(NOTES);
    db::CLEAR(IMAGES);
    IMG.Type = "JCCOH";
    IMG.NumericID = coid;
    IMG.Caption = "Plan";
    db::ADD(IMAGES);
    db::CLEAR(IMAGEDATA);
    IMD.ImageRecordID = IMG.RecordID;
    IMD.FileName = "plan.pdf";
    IMD.Content = "%PDF";
    db::ADD(IMAGEDATA);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    readJob();
    before_ = watched_.read();
  }
  void TearDown() override {
    db::CLOSE(USERFILE);
    db::CLOSE(IMAGEDATA);
    db::CLOSE(SYSTEMS);
    OnBackend::TearDown();
  }
  // A budget line as the change order's save left it.
  static void applied(const char* mask, const char* current, const char* changes, const char* units,
                      const char* changeUnits) {
    db::CLEAR(JCCOST);
    JCC.JobID = "J1";
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    JCC.CurrentBudget = cotest::dec(current);
    JCC.ChangeOrders = cotest::dec(changes);
    JCC.CurrentUnitBudget = cotest::dec(units);
    JCC.ChangeOrderUnits = cotest::dec(changeUnits);
    db::PUT(JCCOST);
  }
  // The job form on J1 as the job list opens it for change: `act`, then OK.
  static void onJ1(const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    s.window("Changing a Job  (J1 - Harbour offices)");
    act(s);
    s.press("?OK");
    ui::HeadlessDriver d(s);
    readJob();
    classlib::RequestGlobal() = classlib::ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void deleteFirst(ui::Script& s, const char* answer) {
    s.tab("?TAB:3").choose("?LIST", 1).press("?DELETE").answer(answer, "Are you sure you want to delete the highlighted record?");
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<JCCOH_Record>(JCCOH_Decl),       wf::watch<JCCOD_Record>(JCCOD_Decl),
                       wf::watch<JCPHASE_Record>(JCPHASE_Decl),   wf::watch<JCACTCO_Record>(JCACTCO_Decl),
                       wf::watch<NOTES_Record>(NOTES_Decl),       wf::watch<IMAGES_Record>(IMAGES_Decl),
                       wf::watch<IMAGEDATA_Record>(IMAGEDATA_Decl), wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

// Each status's delete; opened again and saved, the job takes nothing back
// a second time.
TEST_P(ChangeOrderDeleteFields, ApprovedDeletedThenTheJobSavedAgain) {
  stored("Approved");
  onJ1([](ui::Script& s) { deleteFirst(s, "&Yes"); });
  wf::expectFields(kApprovedDeleted, wf::Stage::First, before_, watched_.read());
  onJ1([](ui::Script&) {});
  wf::expectFields(kApprovedDeleted, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ChangeOrderDeleteFields, InternalDeletedThenTheJobSavedAgain) {
  stored("Internal");
  onJ1([](ui::Script& s) { deleteFirst(s, "&Yes"); });
  wf::expectFields(kInternalDeleted, wf::Stage::First, before_, watched_.read());
  onJ1([](ui::Script&) {});
  wf::expectFields(kInternalDeleted, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ChangeOrderDeleteFields, PendingDeletedThenTheJobSavedAgain) {
  stored("Pending");
  onJ1([](ui::Script& s) { deleteFirst(s, "&Yes"); });
  wf::expectFields(kPendingDeleted, wf::Stage::First, before_, watched_.read());
  onJ1([](ui::Script&) {});
  wf::expectFields(kPendingDeleted, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ChangeOrderDeleteFields, DeleteAnsweredNoWritesNothing) {
  stored("Approved");
  onJ1([](ui::Script& s) { deleteFirst(s, "&No"); });
  wf::expectFields(kApprovedDeleted, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangeOrderDeleteFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace changeorderdeletefields
