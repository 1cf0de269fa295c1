// What the prevailing wage rate form writes when a rate is added, field by
// field, from the job form's list of prevailing wage rates: the certified
// class with the rates it gives, an overtime rate typed as a multiplier,
// and the fringe source. The rate is then opened and saved unchanged, and
// a new one cancelled.
//
// Job J100 "Bridge". Certified class CARP "Carpenter" pays 30.00, 45.00
// and 60.00. Typed: CARP, then an overtime rate of 0.2 (twice the regular
// rate), and the labour class "Journeyman".
#include <gtest/gtest.h>

#include "JobsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/jobs/JobWindows.h"
#include "ui/HeadlessDriver.h"

namespace wageratefields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kRate = "JobID=J100; CertifiedID=CARP";

const wf::FieldTable kAdded = {
    {"JCWAGE", kRate, wf::kRowItself, wf::kAdded, "OK on a new rate"},
    {"JCWAGE", kRate, "RecordID", wf::kAny, "numbered by the table"},
    {"JCWAGE", kRate, "JobID", "J100", "the job form's job"},
    {"JCWAGE", kRate, "CertifiedID", "CARP", "typed"},
    {"JCWAGE", kRate, "RegularRate", "30", "the class's regular rate"},
    {"JCWAGE", kRate, "OvertimeRate", "60", "0.2 typed: the regular rate × 2"},
    {"JCWAGE", kRate, "PremiumRate", "60", "the class's premium rate"},
    {"JCWAGE", kRate, "FringeType", "T", "a new rate's: the union table"},
    {"JCWAGE", kRate, "LaborClass", "Journeyman", "typed"},
};

class WageRateFields : public tlytest::OnBackend<jobtest::JobsCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (auto* f : files()) db::SHARE(*f);
    addJob({"J100", "Bridge", 1, 0, 0});
    addCarpenterCraft();
    if (HasFatalFailure()) return;
    before_ = watched_.read();
  }
  void TearDown() override {
    for (auto* f : files()) db::CLOSE(*f);
    OnBackend::TearDown();
  }
  static std::vector<db::File*> files() { return {&JCWAGE, &PRCERT, &PRUNTABL}; }
  // The form as the job form's wage list starts it, over J100's row.
  static void form(int request, const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    if (request == InsertRecord) {
      Access_JCWAGE.PrimeRecord();
      JCW.JobID = "J100";
    } else {
      db::CLEAR(JCWAGE);
      db::SET(JCWAGE);
      db::NEXT(JCWAGE);
      ASSERT_EQ(rt::ERRORCODE(), 0);
    }
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    tlytest::fromCaller(UpdateJCWage, {&JCWAGE, &JCHEADER});  // the job form holds the job and its list
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void typeTheRate(ui::Script& s) {
    s.window("Adding a Prevailing Wage Rate")
        .type("?JCW:CERTIFIEDID", "CARP")
        .type("?JCW:OVERTIMERATE", "0.2")
        .type("?JCW:LABORCLASS", "Journeyman");
  }

  wf::Watched watched_{wf::watch<JCWAGE_Record>(JCWAGE_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl),
                       wf::watch<PRUNTABL_Record>(PRUNTABL_Decl)};
  wf::Rows before_;
};

TEST_P(WageRateFields, AddedThenSavedUnchanged) {
  form(InsertRecord, [](ui::Script& s) {
    typeTheRate(s);
    s.press("?OK");
  });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  form(ChangeRecord, [](ui::Script& s) { s.window("Changing a Prevailing Wage Rate").press("?OK"); });
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(WageRateFields, ANewRateCancelledWritesNothing) {
  form(InsertRecord, [](ui::Script& s) {
    typeTheRate(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, WageRateFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace wageratefields
