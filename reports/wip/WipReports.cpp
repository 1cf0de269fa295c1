/*
 * Fills the run settings that the work-in-progress reports share and prints a band with its bar.
 */
#include "reports/wip/WipReports.h"

#include "db/File.h"
#include "report/Report.h"

namespace tlyjc::wip {

ReportRunSettings WipReportSettings(const char* procedure, const char* report, const char* progress) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/wip/tlyjcwip";
  s.reportLabel = report;
  s.progressLabel = progress;
  // Both flags go in by address, so the run reads them when it looks.
  s.pdfRequest = &ReportPdfRequested;
  s.viewPdf = &ReportViewPdf;
  s.textExportFile = "~TLYJC.TXT";
  s.countedRows = CountRowsOf(JCCOST_Decl);
  s.jobDateWindow = true;
  return s;
}

void PrintBand(ReportRun& run, const char* band) {
  run.bar(band);
  run.report().print(band);
}

}  // namespace tlyjc::wip
