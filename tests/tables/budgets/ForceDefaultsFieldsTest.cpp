// What forcing a cost code's defaults onto its budget lines writes, field
// by field, from the cost-code form's "Force Defaults onto Budgeted Cost
// Codes": accounts, burden percentages, the workers' comp craft and the
// description, on every line of the code on every job, by each line's cost
// type. The run is made twice and cancelled once; the code itself is not
// saved (the form is then cancelled).
//
// Code 0100 "Framing": labour account 5010, no material account, burden
// account 5900, labour burden 12.345 %, workers' comp craft CARP. Lines
// 0100 L of J1 and 0100 M and 0100 B of J2 hold account OLD, burden 1 %
// and craft OLD; J2's 0200 L is another code's.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "data/tables/USERFILE.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/codes/CostCodes.h"
#include "ui/HeadlessDriver.h"

namespace forcedefaultsfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kL = "JobID=J1; EntryMask=0100L";
const char* kM = "JobID=J2; EntryMask=0100M";
const char* kB = "JobID=J2; EntryMask=0100B";

const wf::FieldTable kForced = {
    {"JCCOST", kL, "ControlAccount", "5010", "labour: the code's labour account"},
    {"JCCOST", kL, "PercentBurden", "12.35", "labour: the code's labour burden, to 2 places"},
    {"JCCOST", kL, "WorkersComp", "CARP", "labour: the code's craft"},
    {"JCCOST", kL, "Description", "Framing", "the code's description"},
    {"JCCOST", kM, "ControlAccount", "", "material: the code's material account, none"},
    {"JCCOST", kM, "PercentBurden", "0", "material: the code's material burden"},
    {"JCCOST", kM, "Description", "Framing", "the code's description (the craft is labour's only)"},
    {"JCCOST", kB, "ControlAccount", "5900", "burden: the code's burden account"},
    {"JCCOST", kB, "Description", "Framing", "the code's description (burden keeps its percentage)"},
};

class ForceDefaultsFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::CLEAR(JCHEADER);
    JCH.JobID = "J2";
    db::ADD(JCHEADER);
    addLine("J1", "0100", 'L', "", "1.00");
    addLine("J2", "0100", 'M', "", "1.00");
    addLine("J2", "0100", 'B', "", "1.00");
    addLine("J2", "0200", 'L', "", "1.00");
    for (const auto& [job, mask] : {std::pair{"J1", "0100L"}, {"J2", "0100M"}, {"J2", "0100B"}, {"J2", "0200L"}}) {
      ASSERT_TRUE(line(job, mask));
      JCC.ControlAccount = "OLD";
      JCC.PercentBurden = budgettest::money("1");
      JCC.WorkersComp = "OLD";
      db::PUT(JCCOST);
    }
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    USR.CostCodeRight = 1;  // may change cost codes
    db::ADD(USERFILE);
    db::CLOSE(USERFILE);
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.Active = 1;
    JCD.LaborControl = "5010";
    JCD.BurdenControl = "5900";
    JCD.LaborBurden = 12.345;
    JCD.WCompCraft = "CARP";
    ASSERT_EQ(Access_JCCODE.Insert(), 0) << rt::ERROR();
    before_ = watched_.read();
  }
  // The cost-code form on 0100, its Force button, the window answered by
  // `force`, then the form cancelled.
  static void fromTheCodeForm(const std::function<void(ui::Script&)>& force) {
    ui::Script s;
    s.window("Changing a Cost Code  (Framing)").press("?FORCEDEFAULTS").window("Force Defaults (Cost Code 0100)");
    force(s);
    s.press("?CANCEL");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCD);
    JCD.CostCode = "0100";
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    classlib::RequestGlobal() = classlib::ChangeRecord;
    tlytest::fromCaller(UPDATEJCCODE, {&JCCODE});  // the browse holds the code
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void proceed(ui::Script& s) {
    s.check("?LOC:ACCOUNTS", true)
        .check("?LOC:BURDENPERCENT", true)
        .check("?LOC:WORKERSCOMP", true)
        .check("?LOC:DESCRIPTION", true)
        .press("?PROCEED")
        .answer("&Yes", "Are you sure you wish to proceed?")
        .answer(1, "Process Complete");
  }

  wf::Watched watched_{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCCODE_Record>(JCCODE_Decl),
                       wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
  wf::Rows before_;
};

TEST_P(ForceDefaultsFields, ForcedTwiceAndCancelledOnce) {
  fromTheCodeForm([](ui::Script& s) { s.check("?LOC:ACCOUNTS", true).press("?CANCEL"); });
  wf::expectFields(kForced, wf::Stage::Cancelled, before_, watched_.read());
  fromTheCodeForm(proceed);
  wf::expectFields(kForced, wf::Stage::First, before_, watched_.read());
  fromTheCodeForm(proceed);
  wf::expectFields(kForced, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, ForceDefaultsFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace forcedefaultsfields
