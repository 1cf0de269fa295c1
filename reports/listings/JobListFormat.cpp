/*
 * Turns a stored JCLIMITS row into settings for a job listing and starts the printing.
 * DefaultJobListFormat rebuilds a row, CompleteJobListFormat fills just the fields still blank,
 * and LaunchJobListing reads the shared JCL buffer, so that must hold the format before the call.
 */
#include "reports/listings/JobListFormat.h"

#include "data/Globals.h"
#include "frame/CallByName.h"
#include "frame/MessageBox.h"

namespace tlyjc::listings {

const char* const kJobListingReport = "Job Listing";

char JobListView::order() const {
  const std::string o = f_.Orientation.str();
  if (o.empty()) return 'C';
  const char c = o[0];
  // The match is case-sensitive: "i" stays 'i', while "I" or an unknown letter gives 'C'.
  return c == 'D' || c == 'i' || c == 'n' ? c : 'C';
}

bool JobListView::anySection() const {
  return address() || budget() || jobSite() || customer() || certification() || architect() || financing() ||
         notes() || userDefined() || billingPhases() || billingInfo();
}

bool JobListView::budgetDirectory() const {
  // Customer and billing sections are not tested here, so a budget printed with them still counts
  // as the directory.
  return budget() && !address() && !jobSite() && !architect() && !financing() && !certification() && !notes() &&
         !userDefined();
}

void DefaultJobListFormat(JCLIMITS_Record& f) {
  const auto title = f.ReportTitle;
  const auto id = f.LimitID;
  // The clear empties the whole row, so the title and id are copied out first and put back after.
  JCLIMITS_Meta().clear(&f);
  f.ReportTitle = title;
  f.LimitID = id;
  f.Report = kJobListingReport;
  f.Unfinished = 1;
  f.ProjectManager = "All";
  f.Superintendent = "All";
  f.SelectedAmounts = 1;
  f.Orientation = "C";
  f.UserID = USERID.clip();
}

void CompleteJobListFormat(JCLIMITS_Record& f) {
  if (f.ColumnLayout.clip().empty()) f.ColumnLayout = "P";
  if (f.EQFrom.clip().empty()) f.EQFrom = "5160";
  for (auto* name : {&f.Salesman, &f.Foreman, &f.Estimator})
    if (name->clip().empty()) *name = "All";
}

void LaunchJobListing() {
  if (JCL.GJournal == 0) {
    CallProcedure("PRINTJOBLISTING");
    return;
  }
  const std::string sheet = JCL.EQFrom.clip();
  for (const char* code : {"5160", "5161", "5366", "5385"})
    if (sheet == code) {
      PDFFILENAME = PDFPATH.clip() + "\\Job Labels.pdf";
      EMAILME = 0;
      // Sheet "5161" calls JCAVERY5161.
      CallProcedure(std::string("JCAVERY") + code);
      return;
    }
  // Printing nothing without a word would look like a fault.
  ShowMessage({"There are no job labels for the sheet \"" + sheet +
                   "\".||Choose one of the sheets 5160, 5161, 5366 and 5385 with Select Format.",
               "Job Labels", MessageIcon::Exclamation});
}

}  // namespace tlyjc::listings
