// What the job's compliance exception form and certified payroll submission
// form write, field by field, as their callers start them: a new row each,
// saved again unchanged, and a new one cancelled.
//
// Job J100. Typed: the exception "Carpenter", explained "Apprentice"; the
// submission of payroll 12, submission 2, for the pay period ending
// 12 June 2026.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

// Checks the stored result of the exception and submission forms against tables of expected
// fields. SetUp takes a snapshot of the watched files, a test runs a form through exception() or
// submission(), and expectFields compares the snapshot with a fresh read. The same table serves
// for a new row, for that row saved again unchanged, and for a cancelled one; the Stage argument
// tells them apart. Every test runs once on each backend.
extern "C" void UPDATEJCCERTH();
extern "C" void UPDATEJCEXCEPT();

namespace auxformsfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// Names the row that the table entries below refer to, as column=value pairs. It has to agree with
// what is primed and typed, here job J100 and "Carpenter".
const char* kException = "JobID=J100; Exception=Carpenter";
const char* kSubmission = "JobID=J100; PayrollNo=12";

// One OK of the insert series; Cancel then ends the series.
const wf::FieldTable kExceptionAdded = {
    {"JCEXCEPT", kException, wf::kRowItself, wf::kAdded, "OK in the insert series"},
    {"JCEXCEPT", kException, "RecordID", wf::kAny, "numbered by the table"},
    {"JCEXCEPT", kException, "JobID", "J100", "primed by the caller's list"},
    {"JCEXCEPT", kException, "Exception", "Carpenter", "typed"},
    {"JCEXCEPT", kException, "Explanation", "Apprentice", "typed"},
};

// The values are written as they read back from storage, not as typed: the date is entered as
// 06/12/26 and expected as 2026-06-12. RecordID is accepted with any value because the table
// assigns it.
const wf::FieldTable kSubmissionAdded = {
    {"JCCERTH", kSubmission, wf::kRowItself, wf::kAdded, "OK on a new submission"},
    {"JCCERTH", kSubmission, "RecordID", wf::kAny, "numbered by the table"},
    {"JCCERTH", kSubmission, "JobID", "J100", "primed by the caller"},
    {"JCCERTH", kSubmission, "PayrollNo", "12", "typed"},
    {"JCCERTH", kSubmission, "SubmissionNo", "2", "typed"},
    {"JCCERTH", kSubmission, "PeriodEndDate", "2026-06-12", "typed"},
};

class AuxFormsFields : public tlytest::OnBackend<jobaux_test::CompanyTest> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it must be
    // tested here. Going on would add a job without a working company.
    if (IsSkipped() || HasFatalFailure()) return;
    addJob("J100", "Harbor Bridge");
    // Taken after the job is added, so J100 itself does not count as something the form wrote.
    before_ = watched_.read();
  }
  // `procedure` under `s` with `request`, the row primed by `prime` as its
  // caller primes it (a change: the stored row of J100 in the buffer).
  template <typename File>
  static void run(void (*procedure)(), int request, File& file, const std::function<void()>& prime, ui::Script& s) {
    ui::HeadlessDriver d(s);
    db::OPEN(file);
    db::CLEAR(file);
    prime();
    // For a change the primed buffer is replaced by the first row of the file. That is the right
    // row because each test adds just one; a second row would need a lookup by key.
    if (request == ChangeRecord) {
      db::SET(file);
      db::NEXT(file);
      EXPECT_EQ(rt::ERRORCODE(), 0);
    }
    // Set after the file work and directly before the call, since the form takes its mode from
    // this global.
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    tlytest::fromCaller(procedure, {&file});
    db::CLOSE(file);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void exception(int request, ui::Script& s) {
    run(UPDATEJCEXCEPT, request, JCEXCEPT, [] { JCE.JobID = "J100"; }, s);
  }
  static void submission(int request, ui::Script& s) {
    run(UPDATEJCCERTH, request, JCCERTH, [] { JCCH.JobID = "J100"; }, s);
  }
  static void typeTheException(ui::Script& s) {
    s.window("Adding an Exception").type("?JCE:EXCEPTION", "Carpenter").type("?JCE:EXPLANATION", "Apprentice");
  }
  static void typeTheSubmission(ui::Script& s) {
    s.window("P1300$QUICKWINDOW")
        .type("?JCCH:PERIODENDDATE", "06/12/26")
        .type("?JCCH:PAYROLLNO", "12")
        .type("?JCCH:SUBMISSIONNO", "2");
  }

  // The job header is watched as well, although neither field table has an entry for it.
  wf::Watched watched_{wf::watch<JCEXCEPT_Record>(JCEXCEPT_Decl), wf::watch<JCCERTH_Record>(JCCERTH_Decl),
                       wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
  wf::Rows before_;
};

TEST_P(AuxFormsFields, AnExceptionAddedThenSavedUnchanged) {
  ui::Script s;
  typeTheException(s);
  // The exception form stays open after OK for another entry, so Cancel is needed to end it. In
  // the change run below, OK alone closes the window.
  s.press("?OK").press("?CANCEL");
  exception(InsertRecord, s);
  wf::expectFields(kExceptionAdded, wf::Stage::First, before_, watched_.read());
  ui::Script again;
  again.window("Changing an Exception").press("?OK");
  exception(ChangeRecord, again);
  // Still compared with the snapshot from SetUp, not with the state after the first save. The row
  // therefore counts as added in both stages and must show the same fields.
  wf::expectFields(kExceptionAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(AuxFormsFields, ANewExceptionCancelledWritesNothing) {
  ui::Script s;
  typeTheException(s);
  s.press("?CANCEL");
  exception(InsertRecord, s);
  wf::expectFields(kExceptionAdded, wf::Stage::Cancelled, before_, watched_.read());
}

TEST_P(AuxFormsFields, ASubmissionAddedThenSavedUnchanged) {
  ui::Script s;
  typeTheSubmission(s);
  // Unlike the exception form, this one closes after a single OK, so no Cancel follows.
  s.press("?OK");
  submission(InsertRecord, s);
  wf::expectFields(kSubmissionAdded, wf::Stage::First, before_, watched_.read());
  ui::Script again;
  again.window("P1300$QUICKWINDOW").press("?OK");
  submission(ChangeRecord, again);
  wf::expectFields(kSubmissionAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(AuxFormsFields, ANewSubmissionCancelledWritesNothing) {
  ui::Script s;
  typeTheSubmission(s);
  // Cancelling a filled-in submission brings up a message that must be answered before the form
  // closes; the exception form closes without one.
  s.press("?CANCEL").answer(1, "");
  submission(InsertRecord, s);
  wf::expectFields(kSubmissionAdded, wf::Stage::Cancelled, before_, watched_.read());
}

// The four tests each run on the file and the server backend, eight runs in all, with the
// backend's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, AuxFormsFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace auxformsfields
