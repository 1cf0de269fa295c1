// What inserting a purchase option into a job writes, field by field, from
// the purchase options browse as it starts the window: without a change
// order the budgets rise as originally budgeted; with one, an approved
// change order carries the items. Each way is run twice (an option
// inserted twice raises the budgets twice) and cancelled once.
//
// Option OPT-7 "Deck" asks 2,000.00 and 3 days for 0100 L (1,000.00, 10
// EA, vendor 42) and 0200 M (500.00, EA, vendor 42). Job J1 (total budget
// 200.00) has 0100 L of 200.00; the dictionary knows 0100 "Framing" only.
// Today is 16 December 2026.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

extern "C" void IMPORTPURCHASEOPTION();

namespace purchaseoptionfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kL = "JobID=J1; EntryMask=0100L";
const char* kM = "JobID=J1; EntryMask=0200M";

// The new line both ways make for 0200 M, not in the dictionary: no
// description, no defaults; `original` and `changeOrders` by the way.
wf::FieldTable newMaterialLine(const char* original, const char* again) {
  return {
      {"JCCOST", kM, wf::kRowItself, wf::kAdded, "an item the job has no line for", wf::kSame},
      {"JCCOST", kM, "PrimaryRecordID", wf::kAny, "numbered by the table"},
      {"JCCOST", kM, "RecordID", "J1        0200      M   ", "job (10), code (10), type, a blank group"},
      {"JCCOST", kM, "JobID", "J1", "the job"},
      {"JCCOST", kM, "CostCode", "0200", "the item's code"},
      {"JCCOST", kM, "CostType", "M", "the item's type"},
      {"JCCOST", kM, "EntryMask", "0200M", "code and type"},
      {"JCCOST", kM, "OriginalBudget", original, "by the way", again},
      {"JCCOST", kM, "CurrentBudget", "500.00", "the item's amount", "1000.00"},
      {"JCCOST", kM, "UnitName", "EA", "the item's unit"},
      {"JCCOST", kM, "VendorNo", "42", "the item's vendor"},
  };
}

// "No Change Order": original and current budgets and units rise.
const wf::FieldTable kWayN = wf::joined({
    {
        {"JCCOST", kL, "OriginalBudget", "1200.00", "200.00 + the item's 1,000.00", "2200.00"},
        {"JCCOST", kL, "CurrentBudget", "1200.00", "200.00 + the item's 1,000.00", "2200.00"},
        {"JCCOST", kL, "OriginalUnitBudget", "10", "the item's quantity", "20"},
        {"JCCOST", kL, "CurrentUnitBudget", "10", "the item's quantity", "20"},
        {"JCHEADER", "JobID=J1", "TotalBudget", "1700.00", "the lines' current budgets", "3200.00"},
    },
    newMaterialLine("500.00", "1000.00"),
});

// "Insert a Change Order": an approved change order of the option's
// number carries the items; the lines' change orders and current budgets
// rise, and the job's contract and budget-change total with them, as an
// approved change order moves them.
const char* kHead = "JobID=J1; ChangeOrderID=OPT-7";
wf::FieldTable detailOf(const char* mask, const char* amount, const char* quantity) {
  const std::string row = std::string("JobID=J1; CostCode=") + mask;
  return {
      {"JCCOD", row, "CODID", wf::kAny, "numbered by the table"},
      {"JCCOD", row, "COID", wf::kAny, "the new header's"},
      {"JCCOD", row, "ChangeOrderID", "OPT-7", "the new header's number"},
      {"JCCOD", row, "JobID", "J1", "the new header's job"},
      {"JCCOD", row, "CostCode", mask, "the item's code and type"},
      {"JCCOD", row, "BudgetRevisionAmt", amount, "the item's"},
      {"JCCOD", row, "QuantityRevisionAmt", quantity, "the item's"},
      {"JCCOD", row, "UnitName", "EA", "the item's"},
      {"JCCOD", row, "VendorID", "42", "the item's"},
  };
}
const wf::FieldTable kWayC = wf::joined({
    {
        {"JCCOH", "JobID=J1; COID=2", wf::kRowItself, wf::kAdded, "a change order for the option"},
        {"JCCOH", "JobID=J1; COID=3", wf::kRowItself, wf::kKept, "inserted again: another", wf::kAdded},
        {"JCCOH", kHead, "COID", wf::kAny, "numbered by the table"},
        {"JCCOH", kHead, "JobID", "J1", "the job"},
        {"JCCOH", kHead, "ChangeOrderID", "OPT-7", "the option's number"},
        {"JCCOH", kHead, "Status", "Approved", "approved"},
        {"JCCOH", kHead, "Description", "Deck", "the option's"},
        {"JCCOH", kHead, "OriginationDate", "2026-12-16", "today"},
        {"JCCOH", kHead, "RequestedAmt", "2000.00", "the option's"},
        {"JCCOH", kHead, "RequestedTime", "3", "the option's"},
        {"JCCOH", kHead, "ApprovedAmt", "2000.00", "the option's requested amount"},
        {"JCCOH", kHead, "ApprovedTime", "3", "the option's requested time"},
        {"JCCOH", kHead, "BudgetAmt", "1500.00", "the items' total"},
        {"JCCOD", "JobID=J1; CODID=3", wf::kRowItself, wf::kAdded, "the first item's detail"},
        {"JCCOD", "JobID=J1; CODID=4", wf::kRowItself, wf::kAdded, "the second item's detail"},
        {"JCCOD", "JobID=J1; CODID=5", wf::kRowItself, wf::kKept, "inserted again", wf::kAdded},
        {"JCCOD", "JobID=J1; CODID=6", wf::kRowItself, wf::kKept, "inserted again", wf::kAdded},
        {"JCCOST", kL, "ChangeOrders", "1000.00", "the item's amount", "2000.00"},
        {"JCCOST", kL, "CurrentBudget", "1200.00", "200.00 + the item's 1,000.00", "2200.00"},
        {"JCCOST", kL, "ChangeOrderUnits", "10", "the item's quantity", "20"},
        {"JCCOST", kL, "CurrentUnitBudget", "10", "the item's quantity", "20"},
        {"JCCOST", kM, "ChangeOrders", "500.00", "the item's amount", "1000.00"},
        {"JCHEADER", "JobID=J1", "CurrentContract", "2000.00", "the approved amount", "4000.00"},
        {"JCHEADER", "JobID=J1", "ChangeOrderBudgetTotal", "1500.00", "the approved details' amounts", "3000.00"},
        {"JCHEADER", "JobID=J1", "TotalBudget", "1700.00", "the lines' current budgets", "3200.00"},
    },
    detailOf("0100L", "1000.00", "10"),
    detailOf("0200M", "500.00", "0"),
    newMaterialLine("0", "0"),
});

class PurchaseOptionFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addCode("0100", "Framing");
    addLine("J1", "0100", 'L', "", "200.00");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.TotalBudget = budgettest::money("200.00");
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    db::CLEAR(JCCOH);
    JCCOH.JobID = "Options";
    JCCOH.ChangeOrderID = "OPT-7";
    JCCOH.Description = "Deck";
    JCCOH.RequestedAmt = budgettest::money("2000.00");
    JCCOH.RequestedTime = 3;
    db::ADD(JCCOH);
    coid_ = JCCOH.COID;
    item("0100", 'L', "1000.00", "10");
    item("0200", 'M', "500.00", "0");
    before_ = watched_.read();
  }
  void item(const char* code, char type, const char* amount, const char* quantity) {
    db::CLEAR(JCCOD);
    JCCOD.COID = coid_;
    JCCOD.JobID = "Options";
    JCCOD.CostCode = code;
    JCCOD.CostType = std::string(1, type);
    JCCOD.BudgetRevisionAmt = budgettest::money(amount);
    JCCOD.QuantityRevisionAmt = budgettest::money(quantity);
    JCCOD.UnitName = "EA";
    JCCOD.VendorID = 42;
    db::ADD(JCCOD);
  }
  // The window over J1 as the job form holds it, the way chosen, left by
  // `leave`.
  void insert(const char* way, const char* leave) {
    ui::Script s;
    s.window("Confirm Insert of Purchase Option (Deck)").radio(way).press(leave);
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    DECIMALVARIABLE = coid_;
    tlytest::fromMenu(IMPORTPURCHASEOPTION);
    EXPECT_TRUE(d.ok()) << d.report();
  }

  std::int32_t coid_ = 0;
  wf::Watched watched_{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl),
                       wf::watch<JCCOH_Record>(JCCOH_Decl), wf::watch<JCCOD_Record>(JCCOD_Decl)};
  wf::Rows before_;
};

TEST_P(PurchaseOptionFields, WithoutAChangeOrder) {
  insert("?WAYN", "?CANCEL");
  wf::expectFields(kWayN, wf::Stage::Cancelled, before_, watched_.read());
  insert("?WAYN", "?PROCEED");
  wf::expectFields(kWayN, wf::Stage::First, before_, watched_.read());
  insert("?WAYN", "?PROCEED");
  wf::expectFields(kWayN, wf::Stage::Again, before_, watched_.read());
}

TEST_P(PurchaseOptionFields, WithAChangeOrder) {
  insert("?WAYC", "?CANCEL");
  wf::expectFields(kWayC, wf::Stage::Cancelled, before_, watched_.read());
  insert("?WAYC", "?PROCEED");
  wf::expectFields(kWayC, wf::Stage::First, before_, watched_.read());
  insert("?WAYC", "?PROCEED");
  wf::expectFields(kWayC, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseOptionFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace purchaseoptionfields
