// Bonding report parameters of the job in the job form's record buffer.
#include "classlib/CALENDARCLASS.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/BondingParams.h"
#include "ui/Dialogs.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc {

namespace {

struct DateField {
  const char *entry;
  const char *button;
  // The type comes from BeginConstDate, so a date field of another type does not fit into kDates.
  decltype(JCHEADER_Record::BeginConstDate) JCHEADER_Record::*field;
};

constexpr DateField kDates[] = {
    {"?JCH:BEGINCONSTDATE", "?CALENDAR1", &JCHEADER_Record::BeginConstDate},
    {"?JCH:ESTIMATEDCOMPLETIONDATE", "?CALENDAR2", &JCHEADER_Record::EstimatedCompletionDate},
    {"?JCH:SUBSTANTIALCOMPLETIONDATE", "?CALENDAR3", &JCHEADER_Record::SubstantialCompletionDate},
    {"?JCH:COMPLETIONDATE", "?CALENDAR4", &JCHEADER_Record::CompletionDate},
};

}  // namespace

BondingParams::BondingParams(std::string label, std::string procedure)
    : AuxWindow(std::move(label), std::move(procedure)) {}

// Loads the totals before it opens the window, so a failed read returns with the window unopened.
// JCH must already hold the job: its ID picks the cost lines and its fields are edited in place.
int BondingParams::Init() {
  int rv = AuxWindow::Init();
  if (rv != classlib::Level::Benign) return rv;
  files_.open(Relate_JCCOST);
  // Copies, bound below as the LOC: fields. They keep the opening figures while the user edits
  // JCH: an estimate of 500.00 reset to zero still shows 500.00 in LOC:EstimatedTotalCost.
  openContract_ = JCH.CurrentContract;
  openBilled_ = JCH.Billed;
  openEstimate_ = JCH.EstimatedTotalCost;
  costToDate_ = 0;
  totalBudget_ = 0;
  // Must exist before the loop starts: NEXT sets an error code both at the end of the file and on
  // a failed read, and tellUnlessWhole() below tells the two apart.
  const db::ReadScope reads;
  db::CLEAR(JCCOST);
  JCC.JobID = JCH.JobID;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    // The key keeps a job's lines together, so the first line of another job ends the sum. Lines
    // of 100.00 and 250.50 give a costToDate_ of 350.50.
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clipped(), JCH.JobID.clipped())) break;
    costToDate_ = costToDate_.value() + JCC.CostToDate.value();
    totalBudget_ = totalBudget_.value() + JCC.CurrentBudget.value();
  }
  // Totals of lines it could not all read are no job's figures.
  if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) {
    Response = classlib::RequestCancelled;
    return classlib::Level::Notify;
  }
  window->bind("JCH:CurrentContract", JCH.CurrentContract);
  window->bind("JCH:Billed", JCH.Billed);
  window->bind("JCH:EstimatedTotalCost", JCH.EstimatedTotalCost);
  window->bind("JCH:PriorYearsCost", JCH.PriorYearsCost);
  window->bind("JCH:PriorYearsProfit", JCH.PriorYearsProfit);
  window->bind("JCH:PriorYearsBillings", JCH.PriorYearsBillings);
  window->bind("JCH:BeginConstDate", JCH.BeginConstDate);
  window->bind("JCH:EstimatedCompletionDate", JCH.EstimatedCompletionDate);
  window->bind("JCH:SubstantialCompletionDate", JCH.SubstantialCompletionDate);
  window->bind("JCH:CompletionDate", JCH.CompletionDate);
  window->bind("JCH:CompletionStatus", JCH.CompletionStatus);
  window->bind("JCH:Active", JCH.Active);
  window->bind("JCH:PrintBonding", JCH.PrintBonding);
  window->bind("LOC:CurrentContract", openContract_);
  window->bind("LOC:Billed", openBilled_);
  window->bind("LOC:CostToDate", costToDate_);
  window->bind("LOC:EstimatedTotalCost", openEstimate_);
  window->bind("LOC:TotalBudget", totalBudget_);
  window->setRect({STARTX, STARTY, window->at.w, window->at.h});
  if (!Caption.empty()) window->setTitle(Caption);
  Open();
  for (const auto &d : kDates) AlertDateEntry(feq(d.entry));
  return rv;
}

int BondingParams::TakeEvent() {
  // Each date entry is offered the event until one takes it; an event none of them wants goes on
  // to the frame and the window manager.
  for (const auto &d : kDates)
    if (TakeDateKey(feq(d.entry), feq(d.button), JCH.*(d.field))) return classlib::Level::Benign;
  return AuxWindow::TakeEvent();
}

int BondingParams::TakeAccepted() {
  const int f = window->field();
  for (const auto &d : kDates)
    if (f == feq(d.button)) {
      // Stores what is typed but not yet in the record; without it the display() below would put
      // the old values over the user's entries.
      window->update();
      // The calendar works on a copy, so a cancelled one leaves the record's date as it was.
      rt::Date v = JCH.*(d.field);
      if (classlib::CALENDARCLASS().Ask(v, "Select a Date")) JCH.*(d.field) = v;
      window->display();
      return classlib::Level::Benign;
    }
  if (f == feq("?UPDATEMONTHEND")) {
    window->update();
    updateMonthEnd();
    window->display();
    return classlib::Level::Benign;
  }
  if (f == feq("?RESETVALUES")) {
    window->update();
    // Answer 1 is the first button, Yes; another answer changes nothing. The new values go into
    // the record buffer only, no file is written here.
    if (ui::MESSAGE("This will reset user-defined values for this job back to "
                    "zero.  These include the Estimated Total Cost "
                    "and all Prior Year values.  In addition, the Completion "
                    "Status of the job will be set to "
                    "'Evaluated'.||Are you sure you want to proceed?",
                    "Confirm Reset User-Defined Values", ui::Icon::Question, "&Yes|No", 2) == 1) {
      JCH.EstimatedTotalCost = 0;
      JCH.PriorYearsBillings = 0;
      JCH.PriorYearsProfit = 0;
      JCH.PriorYearsCost = 0;
      JCH.CompletionStatus = "E";
    }
    window->display();
    return classlib::Level::Benign;
  }
  return AuxWindow::TakeAccepted();
}

bool BondingParams::confirmMonthEnd() const {
  return ui::MESSAGE(
             "If you select to proceed, the system will replace the "
             "Month-End Budget and Contract figures with "
             "Current Budget and Contract figures for job " +
                 JCH.JobID.clip() +
                 ".  This procedure can be useful when printing "
                 "bonding reports for prior periods.",
             "Updating Budget and Contract Figures", ui::Icon::Question, "&Proceed|&Cancel") == 1;
}

std::vector<std::string> BondingParams::budgetLineIds() {
  std::vector<std::string> ids;
  db::CLEAR(JCCOST);
  JCC.JobID = JCH.JobID;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clipped(), JCH.JobID.clipped())) break;
    ids.push_back(JCC.RecordID.str());
  }
  return ids;
}

// Month-end budgets equal the current ones on every line of the job, all
// or none: a failed line rolls the others back. The month-end contract is the
// job form's to save with the rest of the job: a cancelled form leaves it.
void BondingParams::updateMonthEnd() {
  if (!confirmMonthEnd()) return;
  // Collected before the transaction starts, so the part under LOGOUT only fetches and writes by
  // record ID.
  const std::vector<std::string> ids = budgetLineIds();
  db::ManagerScope files;
  db::LOGOUT(5, JCCOST);
  if (rt::ERRORCODE()) {
    budgets::TellStartFailure("the month-end budgets were being started",
                              "The budget lines of this job are being written by another "
                              "station, so nothing was changed.|"
                              "Please try again.",
                              "Month-End Budgets Not Updated");
    return;
  }
  for (const auto &id : ids) {
    db::CLEAR(JCCOST);
    JCC.RecordID = id;
    db::GET(JCCOST, JCC_KEYRECORDID);
    if (!rt::ERRORCODE()) {
      JCC.PriorMonthBudget = JCC.CurrentBudget;
      db::PUT(JCCOST);
    }
    // Catches a failed GET as well as a failed PUT, since a failed GET skips the PUT and leaves
    // its code set. With ten lines, a failure on the fourth undoes the first three.
    if (rt::ERRORCODE()) {
      failed(files, " Writing JCCost");
      return;
    }
  }
  db::COMMIT();
  // Set only after the commit, so a failed run leaves the form's contract figure as it was, like
  // the budgets.
  JCH.PriorMonthContract = JCH.CurrentContract;
}

void BondingParams::failed(db::ManagerScope &files, const char *what) {
  // Read before ROLLBACK() and close(), which can replace the last error. The message comes after
  // both, so no transaction stays open while it waits for the user.
  const std::string text = rt::ERROR() + what;
  db::ROLLBACK();
  files.close();
  ui::MESSAGE(text + "||No month-end figure of this job was changed.");
}

}  // namespace tlyjc

extern "C" void UpdateBondingParams() {
  tlyjc::BondingParams w("P753$QUICKWINDOW", "UpdateBondingParams");
  w.Run();
}
