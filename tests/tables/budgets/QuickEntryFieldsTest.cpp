// What quick budget entry writes, field by field, from the job form's
// budget tab as it opens the window: the new line with its code's defaults,
// the job's total budget and the log row. The same line is entered again
// (refused as a duplicate) and a new one cancelled.
//
// Job J1 "Main Street", no department, no lines yet. The dictionary's 0100
// "Framing": labour account 500099500011 (twelve characters), labour burden
// 10 % and 2.00 a unit, crafts CARP, GL1 and C1, material unit EA. Vendor 1
// is "Acme Supply". Entered: 0100, labour, 1,250.00 for 10, vendor 1. User
// activity is logged.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

extern "C" void QUICKBUDGETENTRY();

namespace quickentryfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kLine = "JobID=J1; EntryMask=0100L";

const wf::FieldTable kEntered = wf::joined({
    {
      {"JCCOST", kLine, wf::kRowItself, wf::kAdded, "OK on a code and type the job lacks"},
      {"JCCOST", kLine, "PrimaryRecordID", wf::kAny, "numbered by the table"},
      {"JCCOST", kLine, "JobID", "J1", "the job"},
      {"JCCOST", kLine, "CostCode", "0100", "the picked code"},
      {"JCCOST", kLine, "CostType", "L", "the chosen type"},
      {"JCCOST", kLine, "RecordID", "J1        0100      L   ", "job (10), code (10), type, a blank group"},
      {"JCCOST", kLine, "EntryMask", "0100L", "code and type"},
      {"JCCOST", kLine, "Description", "Framing", "the code's description"},
      {"JCCOST", kLine, "OriginalBudget", "1250.00", "typed"},
      {"JCCOST", kLine, "CurrentBudget", "1250.00", "typed"},
      {"JCCOST", kLine, "OriginalUnitBudget", "10", "typed"},
      {"JCCOST", kLine, "CurrentUnitBudget", "10", "typed"},
      {"JCCOST", kLine, "VendorNo", "1", "the vendor, on file"},
      {"JCCOST", kLine, "UnitName", "EA", "the code's material unit"},
      {"JCCOST", kLine, "QuantitySource", "I", "quantities from invoices"},
      // All twelve characters: an account cut to ten would post elsewhere.
      {"JCCOST", kLine, "ControlAccount", "500099500011", "the code's labour account, whole"},
      {"JCCOST", kLine, "PercentBurden", "10.00", "the code's labour burden"},
      {"JCCOST", kLine, "UnitBurden", "2.00", "the code's labour unit burden"},
      {"JCCOST", kLine, "WorkersComp", "CARP", "labour: the code's craft"},
      {"JCCOST", kLine, "Liability", "GL1", "labour: the code's liability code"},
      {"JCCOST", kLine, "CertifiedCraft", "C1", "labour: the code's certified craft"},
      {"JCHEADER", "JobID=J1", "TotalBudget", "1250.00", "the job's lines' current budgets"},
    },
    wf::logRow("Quick Budget Entry: Job J1, Cost Code 0100L, Current Budget: 1,250.00", "ADM", "2026-12-16", "JC Job Setup",
               "a line entered: job, line and current budget"),
});

class QuickEntryFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::OPEN(JCACTLNK);
    GLO.LOGUSERACTIVITY = 2;
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    nameCostTypes();
    db::PUT(SYSTEMS);
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.Active = 1;
    JCD.LaborControl = "500099500011";
    JCD.LaborBurden = 10.0;
    JCD.LaborUnitBurden = budgettest::money("2.00");
    JCD.WCompCraft = "CARP";
    JCD.LBID = "GL1";
    JCD.CertCraft = "C1";
    JCD.MaterialUnit = "EA";
    ASSERT_EQ(Access_JCCODE.Insert(), 0);
    db::CLEAR(APV);
    APV.VendorID = 1;
    APV.VendorName = "Acme Supply";
    APV.Active = 1;
    db::ADD(APVENDOR);
    before_ = watched_.read();
  }
  void TearDown() override {
    db::CLOSE(JCACTLNK);
    OnBackend::TearDown();
  }
  // The window over J1 as the job form holds it; 0100 added, its entry
  // window answered by `entry`.
  static void quickEntry(const std::function<void(ui::Script&)>& entry) {
    ui::Script s;
    s.window("Quick Budget Entry").choose("?DICTIONARY", 1).press("?ADD").window("QUICKBUDGETENTRYDETAIL$WINDOW");
    entry(s);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    JCH.JobName = "Main Street";
    tlytest::fromMenu(QUICKBUDGETENTRY);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void typeTheLine(ui::Script& s) {
    s.key(ui::Key::Pad1, "?MOD:COSTTYPE").type("?MOD:BUDGET", "1250").type("?MOD:QUANTITY", "10").type("?ENTEREDVENDOR", "1");
  }

  wf::Watched watched_{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl),
                       wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

TEST_P(QuickEntryFields, EnteredThenRefusedAsADuplicate) {
  quickEntry([](ui::Script& s) {
    typeTheLine(s);
    s.press("?OK");
  });
  wf::expectFields(kEntered, wf::Stage::First, before_, watched_.read());
  quickEntry([](ui::Script& s) {
    typeTheLine(s);
    s.press("?OK").answer(1, "A budget for cost code 0100L has already been").press("?CANCEL");
  });
  wf::expectFields(kEntered, wf::Stage::Again, before_, watched_.read());
}

TEST_P(QuickEntryFields, ANewLineCancelledWritesNothing) {
  quickEntry([](ui::Script& s) {
    typeTheLine(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kEntered, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, QuickEntryFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace quickentryfields
