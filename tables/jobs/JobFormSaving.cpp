// The job form: the checks before saving, the prompts, the log rows, the opening values.
#include "tables/jobs/JobForm.h"
#include "db/ReadScope.h"
#include "db/RowUpdate.h"
#include "tables/codes/JobTotals.h"
#include "rt/Strings.h"

namespace tlyjc::jobs {

// A changed job closed without OK whose contract the change-order forms
// changed: only that figure goes onto the stored row, never the edits the
// user dropped, and only onto the row as the form holds it (read, or taken
// after its own writers' commits): a job another station saved meanwhile is
// not written over.
void JobForm::writeChangedContract() {
  // There is nothing to do for a new job, for one that prepareRecord has marked as saved, or when
  // the contract still equals the figure kept at opening.
  if (Request != classlib::ChangeRecord || savedMark_ || rt::Decimal(JCH.CurrentContract) == keptContract_) return;
  db::FieldWriter w(JCH_KEYRECORDID, {"CurrentContract"}, 1, db::RowVersions::Checked);
  const int written = w.write({rt::Value(static_cast<std::int64_t>(JCH.RecordID))},
                              {rt::Value(rt::Decimal(JCH.CurrentContract))}, JCHEADER.currentVersion());
  // When no row was written, the error is set by hand so that the message below has a text to
  // show.
  if (written == 0) rt::setError(rt::kRecordNotFound);
  if (written != 1) ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
  rt::clearError();
}

// Outside the entry wizard only the focus moves. In the wizard the step is changed first so that
// the control's tab is showing; steps count from 1 and titles from 0, so step 4 takes
// kTabTitles[3].
void JobForm::backTo(int step, const char* control) {
  if (entryWizard_) {
    step_ = step;
    GoToStep(*window, step_);
    tabTitle_ = kTabTitles[step_ - 1];
  }
  window->select(feq(control));
}

// Runs the checks in order and stops at the first that fails or that the user wants to go back to;
// true means that the save may go on. Nothing is written here, so a refused save leaves the stored
// job as it was.
bool JobForm::okChecks() {
  if (JCH.JobID.clip().empty()) {
    ShowMessage({"Job ID is Required", "Required Field", MessageIcon::Information});
    backTo(1, "?JCH:JOBID");
    return false;
  }
  if (JCH.JobName.clip().empty()) {
    ShowMessage({"Job Name is Required", "Required Field", MessageIcon::Information});
    backTo(1, "?JCH:JOBNAME");
    return false;
  }
  // A kept customer of 0 means the job had none at opening, so giving it a first customer needs no
  // confirmation; clearing or replacing an existing one does.
  if (keptCustomer_ != 0 && keptCustomer_ != JCH.CustomerID) {
    if (ShowMessage({"The customer number has been changed. Are you sure you |want to save this change?",
                     "Confirm Customer Number Change", MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo}) !=
        kButtonYes) {
      backTo(1, "?JCH:CUSTOMERID");
      return false;
    }
  }
  if (JCH.CreationDate == 0) {
    ShowMessage({"Job Creation Date is Required.", "Required Field", MessageIcon::Information});
    backTo(4, "?JCH:CREATIONDATE");
    return false;
  }
  // This is a reminder, not a rule: Yes goes back to the department entry, while No carries on
  // with the department blank.
  if (SYS.UseDepartments == 1 && JCH.DepartmentID.clip().empty()) {
    if (ShowMessage({"Your financial statement is a departmentalized statement, but this job |has not been "
                     "assigned to a specific department. Would you like to assign|a department at this time?",
                     "Department Not Assigned", MessageIcon::Question, kButtonYes | kButtonNo, kButtonYes}) ==
        kButtonYes) {
      window->select(feq("?JCH:DEPARTMENTID"));
      return false;
    }
  }
  if (JCH.TargetFringes != 0 && !targetFringesOk()) return false;
  if (Request == classlib::InsertRecord) {
    // The answer has three states: no value means it could not be found out whether the ID is
    // taken, and the save is refused just as it is for a taken one.
    const std::optional<bool> taken = idTaken();
    if (!taken) {
      window->select(feq("?JCH:JOBID"));
      return false;
    }
    if (*taken) {
      refuseTakenId();
      return false;
    }
  }
  // Only a new job is held to the set length, so existing jobs with shorter or longer IDs can
  // still be changed and saved. Trailing blanks do not count.
  if (Request == classlib::InsertRecord && static_cast<int>(JCH.JobID.clip().size()) != JOBIDLEN) {
    classlib::AudibleBeep();
    ShowMessage({"The Job ID number must be " + std::to_string(JOBIDLEN) + " digits in length.",
                 "Invalid Job ID Number", MessageIcon::Exclamation});
    window->select(feq("?JCH:JOBID"));
    return false;
  }
  if (!contractMatchesPhases()) return false;
  // ManagerRule decides what a job without managers meets: 1 asks and lets the user save anyway, 2
  // refuses, and any other value lets the job through without a word.
  if (managerCount() == 0) {
    if (SYS.ManagerRule == 1 &&
        ShowMessage({"No manager has been assigned to this job.|Do you wish to save the job anyway?",
                     "Save with No Job Manager?", MessageIcon::Question, kButtonYes | kButtonNo, kButtonYes}) !=
            kButtonYes)
      return false;
    if (SYS.ManagerRule == 2) {
      ShowMessage({"No manager has been assigned to this job.|The job cannot be saved until a manager|has been "
                   "assigned.",
                   "Unable to Save Job with No Manager", MessageIcon::Information});
      return false;
    }
  }
  return true;
}

// True lets the save go on: no craft codes at all, every code with a rate, or the user choosing to
// ignore the gap. With three codes of which two have a rate, the question speaks of some codes;
// with none of the three, of none.
bool JobForm::targetFringesOk() {
  int rows = 0, withRate = 0;
  const std::string job = JCH.JobID.clip();
  CLEAR(JCW);
  JCW.JobID = job;
  // SET places the read at the job's first row in key order, and NEXT then walks on. Rows of one
  // job lie together, so the first row of another job ends the loop, as does the end of the file.
  db::SET(JCW_KEYJOBID, JCW_KEYJOBID);
  for (;;) {
    db::NEXT(JCWAGE);
    if (rt::ERRORCODE() || JCW.JobID.clip() != job) break;
    ++rows;
    if (rt::Decimal(JCW.TargetFringeRate) != rt::Decimal(0)) ++withRate;
  }
  rt::clearError();
  if (rows == 0 || withRate == rows) return true;
  // The certification tab is brought up before the question, so that Fix leaves the user in front
  // of the list in question.
  GoToStep(*window, 5);
  const std::string clause = withRate == 0 ? "none of the craft codes in the list|box have a target fringe rate specified."
                                           : "some of the craft codes in the list|box have no target fringe rate specified.";
  // 1 is "&Fix": the form stays open on the tab.
  return ask("On the Certification tab, you have indicated that wages charged|to certified craft codes on this job "
             "should be subject to a Target|Fringe Benefit Rate; however, " +
                 clause + " This can cause timesheet|posting issues. Do you wish to fix the issue or ignore it for now?",
             "Fix Incorrect Setup?", "&Fix|&Ignore and Close") != 1;
}

// Asks only when both amounts are set, they differ and the job bills by phases: types A and U do,
// type B only with UseBillingPhases at 1. A No, the default answer, stops the save.
bool JobForm::contractMatchesPhases() {
  const rt::Decimal contract = JCH.CurrentContract;
  const rt::Decimal phases = phaseTotal();
  const std::string type = JCH.BillingType.clip();
  const bool phased = type == "A" || type == "U" || (type == "B" && JCH.UseBillingPhases == 1);
  if (contract == rt::Decimal(0) || phases == rt::Decimal(0) || contract == phases || !phased) return true;
  // A mismatch already there at opening is not asked about again: a contract of 100,000 against
  // phases of 90,000 passes while both stay so, but changing either one brings the question.
  if (contract == keptContract_ && phases == keptPhases_) return true;
  Reset(true);
  return ShowMessage({"The current contract amount is $" + std::string(rt::trimView(rt::FORMAT(contract, "n-15.2"))) +
                          ", the total of all |billing phase contract amounts is $" +
                          std::string(rt::trimView(rt::FORMAT(phases, "n-15.2"))) + ".  Save job anyway?",
                      "Contract Amount Mismatch", MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo}) ==
         kButtonYes;
}

rt::Decimal JobForm::phaseTotal() {
  rt::Decimal total;
  std::int64_t n = 0;
  // The first false asks for the full phase list, not the draw list, so phases that belong to
  // change orders are part of the sum.
  ReadPhaseFigures(jobId(), false, false, total, n);
  return total;
}

// Counts by walking the job's rows through the shared JCM buffer, so JCM no longer holds the
// highlighted manager afterwards; fetch the row again before using it.
int JobForm::managerCount() {
  int n = 0;
  const std::string job = JCH.JobID.clip();
  CLEAR(JCM);
  JCM.JobID = job;
  db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
  for (;;) {
    db::NEXT(JCMANAGER);
    if (rt::ERRORCODE() || JCM.JobID.clip() != job) break;
    ++n;
  }
  rt::clearError();
  return n;
}

// The prompts of the user-defined fields are the company's (the USERDEF
// row "JCHeader"), shown in every mode; Edit Prompts changes them for
// every job.
// Prompts that cannot be read are told and shown blank, and never written
// over the company's.
void JobForm::readPrompts() {
  const db::ReadScope reads;
  CLEAR(USD);
  USD.File = "JCHeader";
  // With no stored row the buffer is cleared again and only its key is set, which shows fifteen
  // blank prompts. The copy taken at the end is what writePrompts compares against.
  if (Access_USERDEF.TryFetch(USD_KEYFILE) != db::Level::Benign) {
    CLEAR(USD);
    USD.File = "JCHeader";
  }
  promptsUnread_ = !reads.tellUnlessWhole(*Access_USERDEF.Errors());
  rt::clearError();
  promptsAtOpening_ = USD;
}

// Edited prompts are written with the job (the row made when there is none).
void JobForm::writePrompts() {
  const auto texts = [](const USERDEF_Record& r) {
    return std::vector<std::string>{r.U1.clip(),  r.U2.clip(),  r.U3.clip(),  r.U4.clip(),  r.U5.clip(),
                                    r.U6.clip(),  r.U7.clip(),  r.U8.clip(),  r.U9.clip(),  r.U10.clip(),
                                    r.U11.clip(), r.U12.clip(), r.U13.clip(), r.U14.clip(), r.U15.clip()};
  };
  // Only the fifteen texts are compared, without trailing blanks, so a save that changed no prompt
  // leaves the shared row alone.
  if (promptsUnread_ || texts(USD) == texts(promptsAtOpening_)) return;
  // The fetch below overwrites USD and serves only to learn whether the row exists. The edits are
  // therefore set aside first and put back even when the read fails, so the form keeps showing
  // them.
  const USERDEF_Record edited = USD;
  const db::ReadScope reads;
  CLEAR(USD);
  USD.File = "JCHeader";
  const bool stored = Access_USERDEF.TryFetch(USD_KEYFILE) == db::Level::Benign;
  const bool read = reads.tellUnlessWhole(*Access_USERDEF.Errors());
  rt::clearError();
  USD = edited;
  if (!read) return;
  USD.File = "JCHeader";
  if ((stored ? Access_USERDEF.TryUpdate() : Access_USERDEF.TryInsert()) != db::Level::Benign) {
    ShowMessage({rt::ERROR() + (stored ? " Saving UserDef" : " Adding UserDef"), "", MessageIcon::None});
    return;
  }
  // The stored texts become the new base, so a second save from the same form does not write them
  // again.
  promptsAtOpening_ = USD;
}

// Brings what hangs on the job up to date just before it is saved: the prompts, the manager lists,
// and the two JCH marks for attachments and flagged notes, which are worked out afresh from the
// stored rows. It ends by setting savedMark_, which keeps writeChangedContract from writing the
// contract a second time.
void JobForm::prepareRecord() {
  writePrompts();
  BuildManagerLists();
  const std::string job = JCH.JobID.clip();
  CLEAR(IMG);
  IMG.Type = "JCHeader";
  IMG.StringID = job;
  db::SET(IMG_KEYTYPESTRINGID, IMG_KEYTYPESTRINGID);
  // The read returns the first image at or after the key, which may belong to another job or type,
  // so both fields are compared before the job counts as having attachments.
  db::NEXT(IMAGES);
  JCH.Attachments = rt::ERRORCODE() == 0 && rt::sameTextNoCase(IMG.Type.clip(), "JCHeader") && IMG.StringID.clip() == job;
  rt::clearError();
  // The mark starts at 0 and one note with an F among its flags sets it, so it also goes off once
  // the last flagged note is gone.
  JCH.FlaggedMessages = 0;
  CLEAR(NOTE);
  NOTE.JobID = job;
  db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
  for (;;) {
    db::NEXT(NOTES);
    if (rt::ERRORCODE() || NOTE.JobID.clip() != job) break;
    if (NOTE.Flags.clip().find('F') != std::string::npos) JCH.FlaggedMessages = 1;
  }
  rt::clearError();
  savedMark_ = 1;
}

// Inside the save's transaction, so the sum is of the lines as stored now:
// a read that fails keeps the total the form has.
void JobForm::takeTotalBudget() {
  rt::Decimal total;
  if (JobTotalBudget(jobId(), total)) JCH.TotalBudget = total;
  rt::clearError();
}

// The text is cut to 100 characters. A log row that cannot be added is reported and its error
// cleared, so the caller carries on and later error tests do not see it.
void JobForm::log(const std::string& text) {
  Access_USERLOG.PrimeRecord();
  ULG.UserID = USERID;
  ULG.Date = rt::TODAY();
  ULG.Time = rt::CLOCK();
  ULG.Area = "JC Job Setup";
  ULG.Description = rt::SUB(text, 1, 100);
  if (Access_USERLOG.TryInsert() != db::Level::Benign) {
    ShowMessage({rt::ERROR() + " Inserting UserLog", "", MessageIcon::Exclamation});
    rt::clearError();
  }
}

// Rows are written only when LOGUSERACTIVITY is 2. A new job gets one row; a changed job gets one
// for each listed field that differs from kept_, the copy taken at opening, so this must run while
// kept_ still holds the old values.
void JobForm::writeLogRows() {
  if (GLO.LOGUSERACTIVITY != 2) return;
  const std::string id = JCH.JobID.clip();
  if (Request == classlib::InsertRecord) {
    log("Added job (" + id + ") " + std::string(JCH.JobName.view()));
    return;
  }
  if (Request != classlib::ChangeRecord || !Changed()) return;
  const std::string job = "Job " + id;
  auto money = [](const rt::Decimal& d) { return std::string(rt::trimView(rt::FORMAT(d, "n-20.2"))); };
  auto date = [](rt::Date d) { return rt::FORMAT(static_cast<long long>(d), "d1"); };
  const std::size_t before = logged_;
  auto text = [&](const std::string& label, const std::string& o, const std::string& n) {
    // Old and new are compared as the formatted texts that would be logged, so a difference that
    // does not show in the text makes no row.
    if (o != n) {
      log(job + ": Changed " + label + " from " + o + " to " + n);
      ++logged_;
    }
  };
  const auto& k = kept_;
  text("Job Name", k.JobName.clip(), JCH.JobName.clip());
  text("Original Contract", money(k.OriginalContract), money(JCH.OriginalContract));
  text("Current Contract", money(k.CurrentContract), money(JCH.CurrentContract));
  text("Amount Billed", money(k.Billed), money(JCH.Billed));
  text("Amount Received", money(k.Received), money(JCH.Received));
  text("Amount Retained", money(k.Retained), money(JCH.Retained));
  if (k.Active != JCH.Active) {
    // The text follows from the old value: a job that was active and has changed can only be
    // inactive now. The certified mark below works the same way.
    log(job + (k.Active ? ": Marked Job Inactive" : ": Marked Job Active"));
    ++logged_;
  }
  text("Customer ID", std::to_string(k.CustomerID), std::to_string(JCH.CustomerID));
  text("Income Account", k.IncomeControl.clip(), JCH.IncomeControl.clip());
  text("Address", k.Address.clip(), JCH.Address.clip());
  text("Address 2", k.Address2.clip(), JCH.Address2.clip());
  text("City", k.City.clip(), JCH.City.clip());
  text("State", k.State.clip(), JCH.State.clip());
  text("Zip code", k.Zip.clip(), JCH.Zip.clip());
  text("Construction Start Date", date(k.BeginConstDate), date(JCH.BeginConstDate));
  text("Estimated Completion Date", date(k.EstimatedCompletionDate), date(JCH.EstimatedCompletionDate));
  text("Substantial Completion Date", date(k.SubstantialCompletionDate), date(JCH.SubstantialCompletionDate));
  text("Completion Date", date(k.CompletionDate), date(JCH.CompletionDate));
  if (k.CertifiedJob != JCH.CertifiedJob) {
    log(job + ": Set \"Certified Job\" to " + (k.CertifiedJob ? "FALSE" : "TRUE"));
    ++logged_;
  }
  text("Department", k.DepartmentID.clip(), JCH.DepartmentID.clip());
  text("Classification", k.Classification.clip(), JCH.Classification.clip());
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  text("Billing Type", quoted(BillingTypeName(k.BillingType.clip())), quoted(BillingTypeName(JCH.BillingType.clip())));
  text("Category", quoted(CategoryName(k.Category.clip())), quoted(CategoryName(JCH.Category.clip())));
  // logged_ runs on across calls, so it is compared with its value on entry: if it was 3 and is
  // still 3, the change lay in a field not listed above and one general row records it.
  if (logged_ == before) log("Changed job (" + id + ") " + std::string(JCH.JobName.view()));
}

// Expects JCH to hold the job as read and no edits yet: the copies taken first are what the
// checks, the log and writeChangedContract later compare with. The rest fills the figures and
// names that the form shows but the job row does not hold.
void JobForm::openingValues() {
  kept_ = JCH;
  keptCustomer_ = JCH.CustomerID;
  keptContract_ = JCH.CurrentContract;
  keptPhases_ = phaseTotal();
  caption_ = JCH.JobID.clip() + " - " + JCH.JobName.clip();
  if (Request == classlib::ChangeRecord && JCH.CreationDate == 0) fillCreationDate();
  FillFirstPayPeriod(Request == classlib::InsertRecord);
  LearnDropListValues();
  {
    auto lock = JobChangeOrderIDQueue.lock();
    JobChangeOrderIDQueue.free();
    const std::string job = JCH.JobID.clip();
    // The loop reads through the shared JCCOH buffer, so its contents are set aside and put back.
    // The queue is emptied first so that no change orders of an earlier job stay in it.
    const JCCOH_Record keptCo = JCCOH;
    CLEAR(JCCOH);
    JCCOH.JobID = job;
    db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOH);
      if (rt::ERRORCODE() || JCCOH.JobID.clip() != job) break;
      JobChangeOrderIDQueue.COID = JCCOH.COID;
      JobChangeOrderIDQueue.ChangeOrderID = JCCOH.ChangeOrderID;
      JobChangeOrderIDQueue.add();
    }
    rt::clearError();
    JCCOH = keptCo;
  }
  currentBudget_ = JCH.TotalBudget;
  // With a contract of 120,000, an original contract of 100,000 and a budget of 90,000, the profit
  // is 30,000 and the approved changes are 20,000.
  anticipatedProfit_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.TotalBudget);
  approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
  retentionRemaining_ = rt::Decimal(JCH.Retained) - rt::Decimal(JCH.RetentionReconciled);
  totalContractAmount_ = keptPhases_;
  // A missing entry reads as 0, and so does text that is not a number, which leaves the wizard
  // off.
  entryWizard_ = static_cast<std::uint8_t>(std::atoi(
      rt::IniFile(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini").get("Zentrova Tallyra", "JobEntryWizard", "0").c_str()));
  if (JCH.CustomerID) {
    CLEAR(ARC);
    ARC.CustomerID = JCH.CustomerID;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    // The name is taken only when the customer was found; otherwise the form's field keeps what it
    // had.
    if (rt::ERRORCODE() == 0) customerName_ = ARC.CustomerName;
    rt::clearError();
  }
  if (JCH.CustomerID2) {
    CLEAR(ARC);
    ARC.CustomerID = JCH.CustomerID2;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE() == 0) customer2Name_ = ARC.CustomerName;
    rt::clearError();
  }
  if (departmentLayout_.inUse() && !JCH.DepartmentID.clip().empty()) {
    CLEAR(GLD);
    GLD.DepartmentID = JCH.DepartmentID;
    db::GET(GLDEP, GLD_KEYDEPARTMENTID);
    if (rt::ERRORCODE() == 0) departmentName_ = GLD.Description;
    rt::clearError();
  }
}

// Takes the first date there is: the contract date, then the construction start, then the date of
// the job's first ledger transaction in key order, and today when none of them is set.
void JobForm::fillCreationDate() {
  if (JCH.ContractDate)
    JCH.CreationDate = JCH.ContractDate;
  else if (JCH.BeginConstDate)
    JCH.CreationDate = JCH.BeginConstDate;
  else {
    CLEAR(GLT);
    GLT.JobID = JCH.JobID;
    db::SET(GLT_KEYJOBID, GLT_KEYJOBID);
    db::NEXT(GLTRANS);
    // The row read may belong to the next job when this one has no transactions, so its job ID is
    // compared before its date is used.
    JCH.CreationDate = rt::ERRORCODE() == 0 && GLT.JobID.clip() == JCH.JobID.clip() && GLT.TransDate ? GLT.TransDate : rt::TODAY();
    rt::clearError();
  }
}

}  // namespace tlyjc::jobs
