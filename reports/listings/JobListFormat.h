#pragma once
// A job listing format (a JCLIMITS row of the kind "Job Listing"). The row's
// fields were named for other reports; this view says what each means here:
// the print order is kept in Orientation, the page orientation in the first
// character of ColumnLayout, the label sheet in EQFrom, the sections in the
// type and journal switches.
#include <string>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::listings {

extern const char* const kJobListingReport;  // JCL:Report of the family

class JobListView {
 public:
  explicit JobListView(const JCLIMITS_Record& f) : f_(f) {}

  // 'C' by job id, 'D' by job name, 'i' by customer id, 'n' by customer name.
  char order() const;
  bool byCustomer() const { return order() == 'i' || order() == 'n'; }
  bool landscape() const { return !f_.ColumnLayout.str().empty() && f_.ColumnLayout.str()[0] == 'L'; }
  bool taggedOnly() const { return f_.JCJournal == 1; }
  bool skipInactive() const { return f_.Skip == 1; }
  bool skipClosed() const { return f_.Unfinished == 1; }
  bool pagePerJob() const { return f_.PaginateJobs == 1; }
  bool codesByCode() const { return f_.SelectedAmounts != 0; }
  bool labels() const { return f_.GJournal != 0; }
  std::string sheet() const { return f_.EQFrom.clip(); }

  bool address() const { return f_.TypeL == 1; }
  bool budget() const { return f_.SuppressJobName == 1; }
  bool jobSite() const { return f_.TypeM == 1; }
  bool customer() const { return f_.CRJournal == 1; }
  bool certification() const { return f_.TypeG == 1; }
  bool architect() const { return f_.TypeS == 1; }
  bool financing() const { return f_.TypeE == 1; }
  bool notes() const { return f_.TypeB == 1; }
  bool userDefined() const { return f_.TypeIncome == 1; }
  bool billingPhases() const { return f_.SJournal != 0; }
  bool unassignedCodes() const { return f_.PRJournal != 0; }
  bool billingInfo() const { return f_.ECJournal == 1; }
  // Any of the eleven sections (the unassigned-code warning is none): the
  // full listing; otherwise the three-column directory.
  bool anySection() const;
  // The budget alone among the job's own details.
  bool budgetDirectory() const;

 private:
  const JCLIMITS_Record& f_;
};

// A new format and Load Defaults: closed jobs skipped, codes by code, by job
// id, every personnel list "All", owned by the signed-on user; the title and
// the id are kept.
void DefaultJobListFormat(JCLIMITS_Record& f);
// What opening the form adds to a stored row: portrait, sheet 5160, "All"
// for the salesman, foreman and estimator.
void CompleteJobListFormat(JCLIMITS_Record& f);

// Prints the format in the JCLIMITS buffer (its id in REPORTFILTER): the
// listing, or the labels on the sheet it names. A sheet without labels
// says so and prints nothing.
void LaunchJobListing();

}  // namespace tlyjc::listings
