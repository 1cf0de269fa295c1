/*
 * Picks a report procedure from the summary letter in the JCLIMITS buffer and calls it by name,
 * after resetting the shared PDF and e-mail values.
 */
#include "reports/summary/SummaryServer.h"

#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "frame/CallByName.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SummaryVariants.h"
#include "rt/Strings.h"

namespace tlyjc::summary {

std::string SummaryReportFor(std::string_view letter) {
  if (letter.size() != 1) return {};
  switch (letter[0]) {
    case 'A': return "PRINTJCCOSTBYTYPE";
    case 'B': return "PRINTJCBILLINGINCOME";
    case 'C': return "PRINTJOBINCOMECOST";
    case 'D': return "PRINTJCCOMPSUMMARY";
    case 'E': return WipListingProcedure();
    case 'F': return CustomerSummaryProcedure();
    case 'G': return "PRINTJCWORKINPROGRESS2";
    case 'H': return "PRINTJCBLENDED";
    default: return {};
  }
}

void ResetSummaryRequests() {
  PDFFILENAME = PDFPATH.clip() + "\\Job Summary Report.pdf";
  EMAILME = 0;
  ReportPdfRequested = 0;
}

}  // namespace tlyjc::summary

extern "C" void PRINTJOBSUMMARYSERVER() {
  using namespace tlyjc::summary;
  // Resetting comes first so that a PDF or e-mail request left from an earlier run does not reach
  // this report.
  ResetSummaryRequests();
  // Clipping leaves a blank field empty, and an empty letter starts nothing.
  const std::string report = SummaryReportFor(rt::CLIP(JCL.SummaryType.str()));
  if (!report.empty()) tlyjc::CallProcedure(report);
}
