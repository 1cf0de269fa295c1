// What adding a job through the job form writes, field by field, from the
// job list's Add: the job row with a new job's defaults and the next job
// id, the company's default budget line, and the settings' next id. The
// job is then opened and saved unchanged, and a new one cancelled.
//
// The company numbers jobs from J099 by 1; its default income account is
// 4000-00 and new jobs are certified. Its default budget lines hold 0100 L
// of 7.25; the dictionary's 0100 "Site work" has labour account 5010,
// burden 7.5 % and craft CARP. Typed: the name "Bridge". Today is 15 June
// 2026.
#include <gtest/gtest.h>

#include "JobFieldsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace newjobfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kJob = "JobID=J099";
const char* kLine = "JobID=J099; EntryMask=0100L";

const wf::FieldTable kAdded = {
    {"JCHEADER", kJob, wf::kRowItself, wf::kAdded, "OK on a new job"},
    {"JCHEADER", kJob, "RecordID", wf::kAny, "numbered by the table"},
    {"JCHEADER", kJob, "JobID", "J099", "the settings' next job id"},
    {"JCHEADER", kJob, "JobName", "Bridge", "typed"},
    {"JCHEADER", kJob, "PrintBonding", "1", "a new job's"},
    {"JCHEADER", kJob, "Active", "1", "a new job's"},
    {"JCHEADER", kJob, "CompletionStatus", "E", "a new job's"},
    {"JCHEADER", kJob, "PayrollNumber", "1", "a new job's"},
    {"JCHEADER", kJob, "CreationDate", "2026-06-15", "today"},
    {"JCHEADER", kJob, "CertifiedJob", "1", "the company's default"},
    {"JCHEADER", kJob, "IncomeControl", "4000-00", "the company's default income account"},
    {"JCHEADER", kJob, "UseBillingPhases", "1", "a new job's"},
    {"JCHEADER", kJob, "BillingType", "T", "a new job's"},
    {"JCHEADER", kJob, "TotalBudget", "7.25", "the job's lines' current budgets"},
    {"JCHEADER", kJob, "LaborFlag", "0", "\"No Billing\""},
    {"JCHEADER", kJob, "MaterialFlag", "0", "\"No Billing\""},
    {"JCHEADER", kJob, "SubcontractFlag", "0", "\"No Billing\""},
    {"JCHEADER", kJob, "EquipmentFlag", "0", "\"No Billing\""},
    {"JCHEADER", kJob, "GeneralFlag", "0", "\"No Billing\""},
    {"JCHEADER", kJob, "BurdenFlag", "0", "\"No Billing\""},
    // The default budget line, made when the name is first accepted.
    {"JCCOST", kLine, wf::kRowItself, wf::kAdded, "a default budget line the job lacks"},
    {"JCCOST", kLine, "PrimaryRecordID", wf::kAny, "numbered by the table"},
    {"JCCOST", kLine, "JobID", "J099", "the new job"},
    {"JCCOST", kLine, "CostCode", "0100", "the default line's code"},
    {"JCCOST", kLine, "CostType", "L", "the default line's type"},
    {"JCCOST", kLine, "EntryMask", "0100L", "the default line's"},
    {"JCCOST", kLine, "RecordID", "J099      0100      L   ", "job, code (10), type, group (3)"},
    {"JCCOST", kLine, "OriginalBudget", "7.25", "the default line's hundredths / 100"},
    {"JCCOST", kLine, "CurrentBudget", "7.25", "the original budget"},
    {"JCCOST", kLine, "Description", "Site work", "the code's description"},
    {"JCCOST", kLine, "PercentBurden", "7.50", "the code's labour burden"},
    {"JCCOST", kLine, "ControlAccount", "5010", "the code's labour account"},
    {"JCCOST", kLine, "WorkersComp", "CARP", "the code's workers' comp craft"},
    // The settings' next job id moves on.
    {"SYSTEMS", "", "NextJobID", "J100", "J099 + 1"},
    // When the adding form last showed it was still open: a second
    // station's add tells a live new row from one given up by it.
    {"JCHEADER", kJob, "AddingSeen", wf::kAny, "the adding form's last sign of life"},
    // No prompts row: the job's user-defined prompts are written when they
    // are edited, not when a form opens.
};

class NewJobFields : public jobtest::JobFieldsCompany {
 protected:
  void SetUp() override {
    if (!startCompany()) return;
    COSTCODELEN = 4;
    tlytest::addRow(SYSTEMS, [] {
      SYS.NextJobID = "J099";
      SYS.JobNumberIncrement = 1;
      SYS.DefaultCertified = 1;
      SYS.DefaultIncomeAccount = "4000-00";
    });
    tlytest::addRow(LIMLIST, [] {
      LL.LimitFile = "DefaultBud";
      LL.LimitID = 1;
      LL.LimitType = "LineItem";
      LL.StringValue = "0100L   ";
      LL.NumericValue = 725;
    });
    tlytest::addRow(JCCODE, [] {
      JCD.CostCode = "0100";
      JCD.Description = "Site work";
      JCD.Active = 1;
      JCD.LaborControl = "5010";
      JCD.LaborBurden = 7.5;
      JCD.WCompCraft = "CARP";
    });
    before_ = watched_.read();
  }
  static void form(std::uint8_t request, const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    if (request == ChangeRecord) EXPECT_TRUE(jobExists("J099"));
    GLOBALREQUEST = request;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void typeTheName(ui::Script& s) { s.window("Adding a Job  (New)").type("?JCH:JOBNAME", "Bridge"); }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<SYSTEMS_Record>(SYSTEMS_Decl),   wf::watch<USERDEF_Record>(USERDEF_Decl),
                       wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

TEST_P(NewJobFields, AddedThenSavedUnchanged) {
  form(InsertRecord, [](ui::Script& s) {
    typeTheName(s);
    s.press("?OK");
  });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  form(ChangeRecord, [](ui::Script& s) { s.window("Changing a Job  (J099 - Bridge)").press("?OK"); });
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(NewJobFields, ANewJobCancelledLeavesNothing) {
  form(InsertRecord, [](ui::Script& s) {
    typeTheName(s);
    s.press("?CANCEL").answer(1, "Are you sure you want to cancel?");
  });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, NewJobFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace newjobfields
