// What the budget line form writes when a line is added, field by field, as
// the budget tab's Insert starts it: the line with its code's defaults, the
// figures kept in step as they are typed, and the log row. The line is then
// opened and saved unchanged, and a new one cancelled.
//
// Job J-1. The company's labour account is 5000 and its labour burden
// 12.5 %; the dictionary's 0400 "Framing" names no account of its own, a
// burden of 7.5 % and 1.25 an hour, crafts CARP, CC1 and LB1, a labour rate
// of 40.00 and item IT-1. Typed: code 0400, labour, 10 original hours and
// an original 425.00. User activity is logged; today is 16 December 2026.
#include <gtest/gtest.h>

#include "CodesFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

extern "C" void UPDATEJCCOST();

namespace budgetlinefields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kLine = "JobID=J-1; EntryMask=0400L";

const wf::FieldTable kAdded = wf::joined({
    {
      {"JCCOST", kLine, wf::kRowItself, wf::kAdded, "OK on a new line"},
      {"JCCOST", kLine, "PrimaryRecordID", wf::kAny, "numbered by the table"},
      {"JCCOST", kLine, "JobID", "J-1", "the caller's job"},
      {"JCCOST", kLine, "RecordID", "J-1       0400      L   ", "job (10), code (10), type, group (3)"},
      {"JCCOST", kLine, "EntryMask", "0400L", "code, type and group"},
      {"JCCOST", kLine, "CostCode", "0400", "typed"},
      {"JCCOST", kLine, "CostType", "L", "chosen"},
      {"JCCOST", kLine, "Description", "Framing", "the code's description"},
      {"JCCOST", kLine, "ItemID", "IT-1", "the code's item"},
      {"JCCOST", kLine, "ControlAccount", "5000", "the code names none: the company's labour account"},
      {"JCCOST", kLine, "PercentBurden", "7.50", "the code's labour burden"},
      {"JCCOST", kLine, "UnitBurden", "1.25", "the code's labour unit burden"},
      {"JCCOST", kLine, "WorkersComp", "CARP", "the code's workers' comp craft (labour)"},
      {"JCCOST", kLine, "CertifiedCraft", "CC1", "the code's certified craft (labour)"},
      {"JCCOST", kLine, "Liability", "LB1", "the code's liability craft (labour)"},
      {"JCCOST", kLine, "UnitName", "Hours", "labour"},
      {"JCCOST", kLine, "OriginalUnitBudget", "10", "typed"},
      {"JCCOST", kLine, "CurrentUnitBudget", "10", "no current quantity: the original"},
      {"JCCOST", kLine, "OriginalBudget", "425.00", "typed"},
      {"JCCOST", kLine, "CurrentBudget", "425.00", "no current amount: the original"},
      {"JCCOST", kLine, "UnitCost", "42.5", "the current amount / the current quantity"},
      {"JCCOST", kLine, "QuantitySource", "I", "a new line's"},
      // The job's total budget follows its lines.
      {"JCHEADER", "JobID=J-1", "TotalBudget", "425.00", "the lines' current budgets"},
    },
    wf::logRow("Added Budget: Job J-1, Cost Code 0400L, Original Budget: 425.00, Current Budget: 425.00", "ADM", "2026-12-16", "JC Job Setup",
               "a line added: job, code and both budgets"),
});

class BudgetLineFields : public tlytest::OnBackend<codestest::CodesCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    COSTCODELEN = 4;
    UDCOSTTYPEL = "Labor";
    UDCOSTTYPEM = "Material";
    UDCOSTTYPES = "Subcontract";
    UDCOSTTYPE = "Burden";
    tlytest::addRow(JCHEADER, [] {
      JCH.JobID = "J-1";
      JCH.JobName = "Harbor";
    });
    tlytest::addRow(JCCODE, [] {
      JCD.CostCode = "0400";
      JCD.Description = "Framing";
      JCD.Active = 1;
      JCD.LaborBurden = 7.5;
      JCD.LaborUnitBurden = tlytest::decimal("1.25");
      JCD.WCompCraft = "CARP";
      JCD.CertCraft = "CC1";
      JCD.LBID = "LB1";
      JCD.AvgLaborRate = tlytest::decimal("40");
      JCD.ItemID = "IT-1";
    });
    before_ = watched_.read();
  }
  // The form as the budget tab's Insert (or Change on the added line)
  // starts it, with the job in JCH.
  static void form(int request, const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J-1";
    db::CLEAR(JCCOST);
    JCC.JobID = "J-1";
    if (request == classlib::ChangeRecord) {
      db::OPEN(JCCOST);
      JCC.RecordID = "J-1       0400      L   ";
      db::GET(JCCOST, JCC_KEYRECORDID);
      EXPECT_EQ(rt::ERRORCODE(), 0);
    }
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    if (request == classlib::ChangeRecord) {
      tlytest::fromCaller(UPDATEJCCOST, {&JCCOST});  // the budget list holds the line
      db::CLOSE(JCCOST);
    } else {
      tlytest::fromMenu(UPDATEJCCOST);
    }
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void typeTheLine(ui::Script& s) {
    s.window("Adding a Cost Code Budget")
        .type("?JCC:COSTCODE", "0400")
        .key(ui::Key::Pad1, "?COSTTYPE")
        .expect("?COSTTYPE", "Labor (L)")
        .type("?JCC:ORIGINALUNITBUDGET", "10")
        .type("?JCC:ORIGINALBUDGET", "425");
  }

  wf::Watched watched_{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl),
                       wf::watch<USERLOG_Record>(USERLOG_Decl), wf::watch<JCBILLCODE_Record>(JCBILLCODE_Decl),
                       wf::watch<NOTES_Record>(NOTES_Decl)};
  wf::Rows before_;
};

TEST_P(BudgetLineFields, AddedThenSavedUnchanged) {
  form(classlib::InsertRecord, [](ui::Script& s) {
    typeTheLine(s);
    s.press("?OK").press("?CANCEL");
  });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  form(classlib::ChangeRecord, [](ui::Script& s) { s.window("Changing a Cost Code Budget").press("?OK"); });
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(BudgetLineFields, ANewLineCancelledWritesNothing) {
  form(classlib::InsertRecord, [](ui::Script& s) {
    typeTheLine(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, BudgetLineFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace budgetlinefields
