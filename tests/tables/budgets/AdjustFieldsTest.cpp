// What adjusting a job's imported budgets writes, field by field, from the
// job form's budget tab as it starts the two windows: "Adjust All Codes"
// and the in-place "Modify Percent". Each is done twice over and
// cancelled once.
//
// Job J1 "Main Street" (total budget 1,270.00): 0100 L imported at
// 1,000.00, budgeted 900.00 with 50.00 of change orders; 0200 M imported at
// 1.01, budgeted 20.00; 0300 S budgeted 300.00, not imported. Job J2's
// 0100 L is imported at 10.00.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/budgets/Adjust.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

extern "C" void ADJUSTBUDGETS();
extern "C" void ADJUSTBUDGETGLOBAL();

namespace adjustfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kL = "JobID=J1; EntryMask=0100L";
const char* kM = "JobID=J1; EntryMask=0200M";

// "Adjust All Codes" at 50 %: the imported lines' original contract,
// original and current budgets all the scaled import value (change orders
// not added); the line not imported is passed over.
const wf::FieldTable kAll = {
    {"JCCOST", kL, "OriginalContract", "500.00", "1,000.00 × 50 %"},
    {"JCCOST", kL, "OriginalBudget", "500.00", "1,000.00 × 50 %"},
    {"JCCOST", kL, "CurrentBudget", "500.00", "1,000.00 × 50 %, change orders not added"},
    {"JCCOST", kL, "ModifyPercent", "50", "the percentage"},
    {"JCCOST", kM, "OriginalContract", "0.51", "1.01 × 50 %, half a cent away from zero"},
    {"JCCOST", kM, "OriginalBudget", "0.51", "1.01 × 50 %"},
    {"JCCOST", kM, "CurrentBudget", "0.51", "1.01 × 50 %"},
    {"JCCOST", kM, "ModifyPercent", "50", "the percentage"},
    {"JCHEADER", "JobID=J1", "TotalBudget", "800.51", "the lines' current budgets"},
};

// 75 % typed on 0100L, Enter: the original budget the scaled import value,
// the current budget it plus the change orders; the next row's edit given
// up with Esc.
const wf::FieldTable kInPlace = {
    {"JCCOST", kL, "OriginalBudget", "750.00", "1,000.00 × 75 %"},
    {"JCCOST", kL, "CurrentBudget", "800.00", "750.00 + 50.00 of change orders"},
    {"JCCOST", kL, "ModifyPercent", "75", "typed"},
    {"JCHEADER", "JobID=J1", "TotalBudget", "1120.00", "the lines' current budgets"},
};

class AdjustFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addLine("J1", "0100", 'L', "", "900.00", "1000.00", "50.00");
    addLine("J1", "0200", 'M', "", "20.00", "1.01");
    addLine("J1", "0300", 'S', "", "300.00", "0");
    db::CLEAR(JCHEADER);
    JCH.JobID = "J2";
    db::ADD(JCHEADER);
    addLine("J2", "0100", 'L', "", "5.00", "10.00");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.TotalBudget = budgettest::money("1270.00");
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    tlyjc::budgets::AdjustmentPercent.set(rt::Decimal());
    before_ = watched_.read();
  }
  // `procedure` under `s`, over job J1 as the job form holds it.
  static void run(void (*procedure)(), ui::Script& s) {
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    JCH.JobName = "Main Street";
    tlytest::fromMenu(procedure);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void all(const char* button) {
    ui::Script s;
    s.window("ADJUSTBUDGETGLOBAL$WINDOW").type("?MOD:ADJUSTMENTPERCENT", "50");
    s.press(button);
    if (std::string(button) == "?PROCEED") s.answer(1, "Process Complete");
    run(ADJUSTBUDGETGLOBAL, s);
  }
  static void inPlace(bool saved) {
    ui::Script s;
    s.window("Adjust Imported Cost Code Budgets").choose("?LIST", 1).press("?CHANGE").editType("?LIST", "75");
    if (saved) s.editKey("?LIST", ui::Key::Enter);
    s.editKey("?LIST", ui::Key::Esc).press("?CLOSE");
    run(ADJUSTBUDGETS, s);
  }

  wf::Watched watched_{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
  wf::Rows before_;
};

TEST_P(AdjustFields, AllCodes) {
  all("?CANCEL");
  wf::expectFields(kAll, wf::Stage::Cancelled, before_, watched_.read());
  all("?PROCEED");
  wf::expectFields(kAll, wf::Stage::First, before_, watched_.read());
  all("?PROCEED");
  wf::expectFields(kAll, wf::Stage::Again, before_, watched_.read());
}

TEST_P(AdjustFields, OneLineInPlace) {
  inPlace(false);
  wf::expectFields(kInPlace, wf::Stage::Cancelled, before_, watched_.read());
  inPlace(true);
  wf::expectFields(kInPlace, wf::Stage::First, before_, watched_.read());
  inPlace(true);
  wf::expectFields(kInPlace, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, AdjustFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace adjustfields
