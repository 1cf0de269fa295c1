// The saved-format browse of job listings and labels: Print runs the
// listing or the labels here rather than a procedure named by the browse.
#include "reports/common/FormatBrowse.h"
#include "reports/listings/JobListFormat.h"

namespace tlyjc::listings {

namespace {

const FormatBrowseSettings kJobListBrowse{"reports/listings/tlyjcrpt::P243$QUICKWINDOW",
                                          "BrowseJobListLimits",
                                          "Job Listing",
                                          "UpdateJobListLimits",
                                          "J/C Job Listing",
                                          "html/JC_Job_Listing.htm",
                                          nullptr,
                                          LaunchJobListing,
                                          true,
                                          "Inserting MemLimit"};

}  // namespace

}  // namespace tlyjc::listings

extern "C" void BROWSEJOBLISTLIMITS() {
  tlyjc::FormatBrowse w(tlyjc::listings::kJobListBrowse);
  w.Run();
}
