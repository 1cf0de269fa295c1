// What duplicating a job's budgets into another group writes, field by
// field, from the job form's Duplicate ("Current Job"): each copy keeps its
// source's fields but its group, keys and figures of cost, and the job's
// total budget follows. The same run is made twice and cancelled once.
//
// Job J1 (total budget 610.00): 0100 L budgeted 100.00 with 10.00 of change
// orders; 0200 M and 0300 S of group A, 200.00 and 300.00; each line 12.50
// to date, 3.00 committed, 7.00 billed, 40 % complete. The run: lines of
// group A into group B, amounts kept.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

extern "C" void DUPLICATECODES();

namespace duplicatecodesfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// The copy of one group-A line `code` (`type`) of `budget`.
wf::FieldTable copyOf(const char* code, const char* type, const char* budget) {
  const std::string row = std::string("JobID=J1; EntryMask=") + code + type + "B";
  const std::string id = std::string("J1        ") + code + "      " + type + "B  ";
  return {
      {"JCCOST", row, wf::kRowItself, wf::kAdded, "a group-A line, into group B"},
      {"JCCOST", row, "PrimaryRecordID", wf::kAny, "numbered by the table"},
      {"JCCOST", row, "GroupCode", "B", "the target group"},
      {"JCCOST", row, "EntryMask", std::string(code) + type + "B", "code, type and the target group"},
      {"JCCOST", row, "RecordID", id, "job (10), code (10), type, the target group (3)"},
      {"JCCOST", row, "JobID", "J1", "the source's"},
      {"JCCOST", row, "CostCode", code, "the source's"},
      {"JCCOST", row, "CostType", type, "the source's"},
      {"JCCOST", row, "Description", std::string("Line ") + code, "the source's"},
      {"JCCOST", row, "OriginalBudget", budget, "Keep Amount: the source's"},
      {"JCCOST", row, "CurrentBudget", budget, "Keep Amount: the source's"},
      {"JCCOST", row, "CostToDate", "0", "zero"},
      {"JCCOST", row, "CommittedCosts", "0", "zero"},
      {"JCCOST", row, "BilledToDate", "0", "zero"},
      {"JCCOST", row, "PercentComplete", "0", "zero"},
  };
}

wf::FieldTable duplicated() {
  wf::FieldTable t = copyOf("0200", "M", "200.00");
  const wf::FieldTable s = copyOf("0300", "S", "300.00");
  t.insert(t.end(), s.begin(), s.end());
  t.push_back({"JCHEADER", "JobID=J1", "TotalBudget", "1110.00", "610.00 + the copies' 500.00"});
  return t;
}

class DuplicateCodesFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addLine("J1", "0100", 'L', "", "100.00", "0", "10.00");
    addLine("J1", "0200", 'M', "A", "200.00");
    addLine("J1", "0300", 'S', "A", "300.00");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.TotalBudget = budgettest::money("610.00");
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    before_ = watched_.read();
  }
  // The window over job J1, group A into B, the amounts question answered
  // `amounts`, the run told `told`.
  static void run(const char* amounts, const char* told) {
    ui::Script s;
    s.window("Duplicate Cost Code Budgets")
        .type("?TARGETGROUP", "B")
        .radio("?KINDG")
        .type("?SOURCEGROUP", "A")
        .press("?PROCEED")
        .answer(amounts, "which will be B on the");
    if (*told) s.answer(1, told);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    JOBFIELD = "J1";
    tlytest::fromMenu(DUPLICATECODES);
    EXPECT_TRUE(d.ok()) << d.report();
  }

  wf::Watched watched_{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
  wf::Rows before_;
};

TEST_P(DuplicateCodesFields, GroupIntoGroupTwiceAndCancelledOnce) {
  run("&Cancel", "");
  wf::expectFields(duplicated(), wf::Stage::Cancelled, before_, watched_.read());
  run("&Keep Amount", "2 new\nbudget codes have been created.");
  wf::expectFields(duplicated(), wf::Stage::First, before_, watched_.read());
  run("&Keep Amount", "the group already has them");
  wf::expectFields(duplicated(), wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, DuplicateCodesFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace duplicatecodesfields
