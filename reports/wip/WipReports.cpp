#include "reports/wip/WipReports.h"

#include "data/tables/JCCOST.h"
#include "db/File.h"

namespace tlyjc::wip {

ReportRunSettings WipReportSettings(const char* procedure, const char* report, const char* progress) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/wip/tlyjcwip";
  s.reportLabel = report;
  s.progressLabel = progress;
  s.pdfRequest = &ReportPdfRequested;
  s.viewPdf = &ReportViewPdf;
  s.textExportFile = "~TLYJC.TXT";
  s.countedRows = CountRowsOf(JCCOST_Decl);
  return s;
}

}  // namespace tlyjc::wip
