// Certified payroll submissions and compliance exceptions of a job.
#include "classlib/CALENDARCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "tables/jobaux/AuxWindow.h"
#include "frame/JobCaption.h"

namespace tlyjc {

namespace {

// Edits one JCCERTH row straight in its global buffer and keeps the JCH job buffer in step with
// the submission's job, on opening and after each accepted control.
class SubmissionForm : public AuxWindow {
 public:
  SubmissionForm() : AuxWindow("P1300$QUICKWINDOW", "UpdateJCCertH"), record_(Access_JCCERTH) {}
  int Init() override {
    files_.open({Relate_JCCERTH, Relate_JCHEADER});
    CallerPrimed = {"JCCH:JobID"};
    AddUpdateFile(&record_);
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->setTitle(WithJob(Request == InsertRecord   ? "Adding a Submission"
                             : Request == ChangeRecord ? "Changing a Submission"
                                                       : "View Record",
                             JCCH.JobID.view()));
    window->bind("JCCH:PeriodEndDate", JCCH.PeriodEndDate);
    window->bind("JCCH:PayrollNo", JCCH.PayrollNo);
    window->bind("JCCH:SubmissionNo", JCCH.SubmissionNo);
    Open();
    // A view gets neither the calendar button nor the date keys, and TakeAccepted tests for
    // ViewRecord again before it opens the calendar.
    if (Request == ViewRecord) window->disable(feq("?CALENDAR"));
    else AlertDateEntry(feq("?JCCH:PERIODENDDATE"));
    readJob();
    return rv;
  }
  int TakeEvent() override {
    if (TakeDateKey(feq("?JCCH:PERIODENDDATE"), feq("?CALENDAR"), JCCH.PeriodEndDate)) return classlib::Level::Benign;
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    if (window->field() == feq("?CALENDAR") && Request != ViewRecord) {
      window->update();
      // The calendar works on a copy, so a cancelled pick leaves the record's date as it was.
      rt::Date d = JCCH.PeriodEndDate;
      if (classlib::CALENDARCLASS().Ask(d, "Select a Date")) JCCH.PeriodEndDate = d;
      window->display();
    }
    const int rv = AuxWindow::TakeAccepted();
    // The base class handles the control first, then the job is read again. The accept-all pass
    // skips this, which saves a read for each control it visits.
    if (!InAcceptAll()) readJob();
    return rv;
  }
  int TakeCloseEvent() override {
    // On insert and change a cancel always asks first.
    if (Request == InsertRecord || Request == ChangeRecord) ConfirmCancel = true;
    return AuxWindow::TakeCloseEvent();
  }

 private:
  // The submission's job is left in the job buffer.
  void readJob() {
    JCH.JobID = JCCH.JobID;
    // Only a fatal read is reported. A job that is simply not on file passes without a message, so
    // code using the JCH buffer cannot take a found row for granted.
    if (Access_JCHEADER.TryFetch(JCH_KEYJOBID) == db::Level::Fatal)
      Access_JCHEADER.Errors()->ThrowFile("Getting", Access_JCHEADER.GetName());
  }
  classlib::FileManagerRecord record_;
};

// Edits one JCEXCEPT row. Unlike the submission form, it takes its cancel question from the
// GLO.CONFIRMCANCEL setting.
class ExceptionForm : public AuxWindow {
 public:
  ExceptionForm() : AuxWindow("P1258$QUICKWINDOW", "UpdateJCExcept"), record_(Access_JCEXCEPT) {}
  int Init() override {
    files_.open(Relate_JCEXCEPT);
    AddUpdateFile(&record_);
    // Insert in series, each exception carrying the job the caller primed.
    InsertSeries = true;
    CallerPrimed = {"JCE:JobID"};
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    FirstField = feq("?JCE:EXCEPTION");
    window->setTitle(Request == InsertRecord ? "Adding an Exception" : Request == ChangeRecord ? "Changing an Exception" : "View Record");
    window->bind("JCE:Exception", JCE.Exception);
    window->bind("JCE:Explanation", JCE.Explanation);
    // Only the position comes from STARTX and STARTY; the window keeps its own width and height.
    // This is done before Open so that it appears in the right place.
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    return rv;
  }

 private:
  classlib::FileManagerRecord record_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void UPDATEJCCERTH() {
  tlyjc::SubmissionForm w;
  w.Run();
}

extern "C" void UPDATEJCEXCEPT() {
  tlyjc::ExceptionForm w;
  w.Run();
}
