/*
 * Builds, by value, the settings a family's report starts its run with, so a caller can change its
 * own copy without touching another report's.
 */
#include "reports/common/FamilyRunSettings.h"

#include <utility>

#include "data/tables/JCCOST.h"
#include "db/File.h"

namespace tlyjc {

ReportRunSettings FamilyRunSettings(std::string procedure, std::string resourceFile, std::string reportLabel,
                                    std::string progressLabel, const std::string& pdfTitle) {
  ReportRunSettings s;
  s.procedureName = std::move(procedure);
  s.resourceFile = std::move(resourceFile);
  s.reportLabel = std::move(reportLabel);
  s.progressLabel = std::move(progressLabel);
  // These are the addresses of the globals, so the run reads the flags as they stand then, not
  // now.
  s.pdfRequest = &PDFME;
  s.viewPdf = &VIEWPDF;
  s.textExportFile = "~TLYJC.TXT";
  s.previewOptions = 76;
  s.applyLandscape = false;
  s.countedRows = CountRowsOf(JCCOST_Decl);
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  s.emptyIcon = "Information";
  s.honourUniversal = false;
  s.cancelAnswersCompleted = true;
  s.cancelMessage = false;
  s.pdfFileName = "\\" + pdfTitle + ".pdf";
  return s;
}

}  // namespace tlyjc
