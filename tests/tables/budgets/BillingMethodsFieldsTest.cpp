// What "Apply Master Billing Methods to All Phases" writes, field by field,
// from the job form's billing tab as it opens the window: every phase of
// the job but its text lines takes the job's six methods and rates. The
// methods are applied twice and the question declined once.
//
// Job J1 bills labour by craft (6) at 9 and material by no method; its
// phases 1 and 3 bill material by price file (4), phase 2 is a text line.
// J2 has a phase of its own. Chosen: material at 12.5 % markup (1),
// subcontract by unit price (2).
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

extern "C" void CHANGEALLBILLINGMETHODS();

namespace billingmethodsfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

wf::FieldTable methodsOf(const std::string& row) {
  return {
      {"JCPHASE", row, "LaborFlag", "6", "the job's labour method"},
      {"JCPHASE", row, "MaterialFlag", "1", "the job's material method, chosen"},
      {"JCPHASE", row, "SubcontractFlag", "2", "the job's subcontract method, chosen"},
      {"JCPHASE", row, "EquipmentFlag", "0", "the job's blank method: 0"},
      {"JCPHASE", row, "GeneralFlag", "0", "the job's blank method: 0"},
      {"JCPHASE", row, "BurdenFlag", "0", "the job's blank method: 0"},
      {"JCPHASE", row, "LaborMarkup", "9", "the job's labour rate"},
      {"JCPHASE", row, "MaterialMarkup", "12.5", "the job's material rate, typed"},
      {"JCPHASE", row, "SubcontractMarkup", "0", "the job's subcontract rate"},
  };
}

wf::FieldTable applied() {
  wf::FieldTable t = methodsOf("JobID=J1; PhaseNumber=1");
  const wf::FieldTable three = methodsOf("JobID=J1; PhaseNumber=3");
  t.insert(t.end(), three.begin(), three.end());
  return t;
}

class BillingMethodsFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [job, sort, text] : {std::tuple{"J1", 1, 0}, {"J1", 2, 1}, {"J1", 3, 0}, {"J2", 1, 0}}) {
      addPhase(job, sort, text);
      ASSERT_EQ(rt::ERRORCODE(), 0);
    }
    before_ = watched_.read();
  }
  // The window over J1 as the job form holds it, Apply answered `answer`.
  static void apply(const char* answer) {
    ui::Script s;
    s.window("Change Billing Methods by Code Type for All Phases")
        .choose("?MATERIALMETHOD", 2)
        .type("?JCH:MATERIALMARKUP", "12.5")
        .choose("?SUBCONTRACTMETHOD", 3)
        .press("?APPLY")
        .answer(answer, "Confirm Apply to All")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    JCH.LaborFlag = "6";
    JCH.MaterialFlag = "5";
    JCH.LaborMarkup = budgettest::money("9");
    tlytest::fromMenu(CHANGEALLBILLINGMETHODS);
    EXPECT_TRUE(d.ok()) << d.report();
  }

  wf::Watched watched_{wf::watch<JCPHASE_Record>(JCPHASE_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
  wf::Rows before_;
};

TEST_P(BillingMethodsFields, AppliedTwiceAndDeclinedOnce) {
  apply("&No");
  wf::expectFields(applied(), wf::Stage::Cancelled, before_, watched_.read());
  apply("&Yes");
  wf::expectFields(applied(), wf::Stage::First, before_, watched_.read());
  apply("&Yes");
  wf::expectFields(applied(), wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, BillingMethodsFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace billingmethodsfields
