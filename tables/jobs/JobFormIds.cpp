// The job form's id: how a new job is numbered, its row written and an id
// taken by another job refused.
#include "tables/jobs/JobForm.h"

#include "db/ReadScope.h"

namespace tlyjc::jobs {

namespace {

// The settings row read in a transaction of its own (unless the caller has
// one open); `change` runs only when the row was read and puts it itself.
void onSettingsRow(const std::function<void()>& change) {
  db::LOGOUT(5, SYSTEMS);
  const bool own = rt::ERRORCODE() == 0;
  rt::clearError();
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  if (rt::ERRORCODE() == 0) change();
  rt::clearError();
  if (own) db::COMMIT();
}

}  // namespace

bool JobForm::readSettings() {
  for (auto* fm : tables()) fm->Open();
  const db::ReadScope reads;
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  rt::clearError();
  // Blank settings would pass for the company's: the job would be edited
  // without its department layout or job numbering.
  if (!reads.tellUnlessWhole(*Access_SYSTEMS.Errors())) return false;
  departmentLayout_ = DepartmentLayoutFromSettings();
  DepartmentSplice.set(departmentLayout_);
  DepartmentSegment.set("");
  ChangeOrderListChanged.set(0);
  DrawEntryKind.set(0);
  CompliancePendingFocus.set(0);
  return true;
}

void JobForm::takeNextJobId() {
  // The next id advances in a transaction on the settings row; cancel gives
  // it back only while it still stands where this job left it.
  onSettingsRow([this] {
    if (SYS.JobNumberIncrement == 0 || SYS.NextJobID.clip().empty()) return;
    takenId_ = SYS.NextJobID.clip();
    JCH.JobID = takenId_;
    SYS.NextJobID = NextJobIdAfter(takenId_, JOBIDLEN, SYS.JobNumberIncrement);
    leftId_ = SYS.NextJobID.clip();
    db::PUT(SYSTEMS);
    if (rt::ERRORCODE()) {
      ShowMessage({rt::ERROR() + " Saving Systems", "", MessageIcon::Exclamation});
      takenId_.clear();
    }
  });
  if (!takenId_.empty()) writeNewRow(false);
}

void JobForm::giveBackJobId() {
  if (takenId_.empty()) return;
  onSettingsRow([this] {
    if (SYS.NextJobID.clip() != leftId_) return;
    SYS.NextJobID = takenId_;
    db::PUT(SYSTEMS);
  });
  takenId_.clear();
}

// The new row is written whenever its id is accepted; a duplicate id is
// reported and the id stays open for another.
void JobForm::writeNewRow(bool report) {
  if (Request != classlib::InsertRecord) return;
  // A plain write: the row stays the one reserved for this form.
  db::PUT(JCHEADER);
  if (rt::ERRORCODE()) {
    if (report) ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
    rt::clearError();
    window ? window->enable(feq("?JCH:JOBID")) : void();
  }
}

// Leaving the General tab of a new job: the id must be whole; the row is
// written then, and a failed write (an id taken meanwhile) is reported
// with the id left open.
void JobForm::leaveGeneralTab() {
  window->update();
  const std::string id = JCH.JobID.clip();
  if (!id.empty() && static_cast<int>(id.size()) == JOBIDLEN) {
    db::PUT(JCHEADER);
    if (rt::ERRORCODE()) {
      ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
      rt::clearError();
      window->enable(feq("?JCH:JOBID"));
    } else {
      window->disable(feq("?JCH:JOBID"));
    }
    return;
  }
  classlib::AudibleBeep();
  if (!id.empty()) {
    ShowMessage({"The Job ID number must be " + std::to_string(JOBIDLEN) + " digits in length.",
                 "Invalid Job ID Number", MessageIcon::Exclamation});
    JCH.JobID = "";
  } else {
    ShowMessage({"The Job ID Number must be assigned before other|job informtion is entered.",
                 "No Job ID Number Assigned", MessageIcon::Exclamation});
  }
  GoToStep(*window, 1);
  window->select(feq("?JCH:JOBID"));
}

// Taken by another job, or the id purchase options are kept under; none
// when the jobs could not be read (told): a failed read is no free id.
std::optional<bool> JobForm::idTaken() {
  const std::string id = JCH.JobID.clip();
  if (id.empty()) return false;
  if (IsReservedJobId(id)) return true;
  const db::ReadScope reads;
  CLEAR(JCH1);
  JCH1.JobID = id;
  db::SET(JCH1_KEYJOBID, JCH1_KEYJOBID);
  bool taken = false;
  for (;;) {
    db::NEXT(JCHEADERALIAS);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCH1.JobID.clip(), id)) break;
    if (JCH1.RecordID != JCH.RecordID) taken = true;
  }
  rt::clearError();
  if (!reads.tellUnlessWhole(*Access_JCHEADERALIAS.Errors())) return std::nullopt;
  return taken;
}

void JobForm::refuseTakenId() {
  classlib::AudibleBeep();
  if (IsReservedJobId(JCH.JobID.clip()))
    ShowMessage({"Job ID " + JCH.JobID.clip() + " is reserved for purchase options.  Please enter another number.",
                 "Reserved Job Number", MessageIcon::Information});
  else
    ShowMessage({"Job " + JCH.JobID.clip() + " already exists.  Please enter another number.",
                 "Duplicate Job Number Entered", MessageIcon::Information});
  JCH.JobID = "";
  window->display();
  window->select(feq("?JCH:JOBID"));
}

void JobForm::checkJobId() {
  window->update();
  if (JCH.JobID.clip().empty()) {
    ShowMessage({"Please enter a Job ID number.", "Missing Job ID Number", MessageIcon::Exclamation});
    window->select(feq("?JCH:JOBID"));
  } else if (static_cast<int>(JCH.JobID.clip().size()) != JOBIDLEN) {
    ShowMessage({"The Job ID number must be " + std::to_string(JOBIDLEN) + " digits in length.",
                 "Invalid Job ID Number", MessageIcon::Exclamation});
    JCH.JobID = "";
    window->display();
    window->select(feq("?JCH:JOBID"));
  }
  if (Request != classlib::InsertRecord) return;
  const std::optional<bool> taken = idTaken();
  if (!taken) window->select(feq("?JCH:JOBID"));
  else if (*taken) refuseTakenId();
}

}  // namespace tlyjc::jobs
