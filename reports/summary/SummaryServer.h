#pragma once
// The summary dispatcher: PRINTJOBSUMMARYSERVER starts the summary or
// work-in-progress report that the format in the JCLIMITS buffer names by
// its summary letter (REPORTFILTER already holds its id).
#include <string>
#include <string_view>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::summary {

// The report procedure of a summary letter under this installation (case
// counts: "a" starts nothing); empty for a letter that starts nothing.
std::string SummaryReportFor(std::string_view letter);

// The shared values every summary run starts from: the default PDF name
// (PDFPATH clipped & "\Job Summary Report.pdf"), no e-mail, no PDF asked.
void ResetSummaryRequests();

// Prints a saved format as the browse and the form do: a format saved with
// id 0 gets a real id, REPORTFILTER names it, the JCLIMITS buffer holds it
// read back, the dispatcher runs, and GLO:PRINTPREVIEW is 1 again after.
void PrintSummaryFormat(JCLIMITS_Record format);

}  // namespace tlyjc::summary

extern "C" void PRINTJOBSUMMARYSERVER();
