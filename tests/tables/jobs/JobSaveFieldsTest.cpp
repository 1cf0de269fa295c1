// What the job form's OK writes when it saves a job, field by field, from
// the job list as the menu opens it: the name typed, and what the save
// derives into the job (its managers' lists, its main superintendent, its
// total budget, its attachment and flagged-note marks) and logs. The job is
// saved again unchanged, and its change cancelled once.
//
// J100 "Bridge" (created 2 January 2026; project manager "Pat Lead",
// superintendent "Old Super") has managers 12 (a project manager, the main
// one) and 40 (a superintendent, not the main one), an attachment, a note
// flagged "F", and budget lines of 500.00 and 250.00 whose total the job
// does not hold yet. User activity is logged.
#include <gtest/gtest.h>

#include "JobFieldsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kJob = "JobID=J100";

const wf::FieldTable kSaved = wf::joined({
    {
      {"JCHEADER", kJob, "JobName", "Bridge Two", "typed"},
      {"JCHEADER", kJob, "PMList", "*12*", "each project manager's id between stars"},
      {"JCHEADER", kJob, "SuperList", "*40*", "each other manager's id between stars"},
      {"JCHEADER", kJob, "Superintendent", "", "cleared: no main superintendent"},
      {"JCHEADER", kJob, "TotalBudget", "750.00", "the lines' current budgets"},
      {"JCHEADER", kJob, "Attachments", "1", "an attachment of the job's"},
      {"JCHEADER", kJob, "FlaggedMessages", "1", "a note of the job's flagged \"F\""},
    },
    // One log row per changed field; saved again unchanged, none.
    wf::logRow("Job J100: Changed Job Name from Bridge to Bridge Two", "ADM", "2026-06-15", "JC Job Setup",
               "the name changed (saved again unchanged, none)"),
});

class JobSaveFields : public jobtest::JobFieldsCompany {
 protected:
  void SetUp() override {
    if (!startCompany()) return;
    GLO.LOGUSERACTIVITY = 2;
    tlytest::addRow(SYSTEMS, [] {});
    addJob({"J100", "Bridge"});
    tlytest::changeJob("J100", [] {
      asTheFormKeepsIt();
      JCH.ProjectManager = "Pat Lead";
      JCH.Superintendent = "Old Super";
    });
    addJobManager("J100", 12, "Project Manager", true);
    addJobManager("J100", 40, "Superintendent");
    tlytest::addRow(IMAGES, [] {
      IMG.Type = "JCHeader";
      IMG.StringID = "J100";
      IMG.Caption = "Plans";
    });
    tlytest::addRow(NOTES, [] {
      NOTE.JobID = "J100";
      NOTE.Heading = "Crane";
      NOTE.Flags = "F";
    });
    for (const char* code : {"0100", "0200"})
      tlytest::addRow(JCCOST, [&] {
        tlytest::budgetKeys("J100", code, "L");
        JCC.CurrentBudget = tlytest::decimal(std::string(code) == "0100" ? "500.00" : "250.00");
      });
    before_ = watched_.read();
  }
  void TearDown() override {
    GLO.LOGUSERACTIVITY = 0;
    JobFieldsCompany::TearDown();
  }
  static void onJ100(const char* title, const std::function<void(ui::Script&)>& act, const char* leave) {
    changeFromTheList("J100", title, act, leave);
  }
  static void rename(ui::Script& s) { s.type("?JCH:JOBNAME", "Bridge Two"); }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<USERLOG_Record>(USERLOG_Decl),
                       wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCMANAGER_Record>(JCMANAGER_Decl),
                       wf::watch<USERDEF_Record>(USERDEF_Decl)};
  wf::Rows before_;
};

TEST_P(JobSaveFields, SavedThenSavedAgainUnchanged) {
  onJ100("Changing a Job  (J100 - Bridge)", rename, "?OK");
  wf::expectFields(kSaved, wf::Stage::First, before_, watched_.read());
  onJ100("Changing a Job  (J100 - Bridge Two)", [](ui::Script&) {}, "?OK");
  wf::expectFields(kSaved, wf::Stage::Again, before_, watched_.read());
}

TEST_P(JobSaveFields, CancelledWritesNothing) {
  onJ100("Changing a Job  (J100 - Bridge)", rename, "?CANCEL");
  wf::expectFields(kSaved, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, JobSaveFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
