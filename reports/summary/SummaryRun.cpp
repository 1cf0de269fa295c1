#include "reports/summary/SummaryRun.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "db/File.h"
#include "reports/common/SummaryLimitLines.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::summary {
ReportRunSettings SummaryReportSettings(const char* procedure, const char* report, const char* progress,
                                        SummaryReportOptions options) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/summary/tlyjcsum";
  s.reportLabel = report;
  s.progressLabel = progress;
  s.pdfRequest = &ReportPdfRequested;
  s.viewPdf = &ReportViewPdf;
  s.exports = options.kind == SummaryKind::Exports;
  s.textExportFile = "~TLYJC.TXT";
  s.applyLandscape = options.landscape;
  s.applyColours = options.colours;
  s.bars = BarRhythm::Threes;
  s.countedRows = [] {
    db::OPEN(JCCOST);
    const std::int64_t n = db::RECORDS(JCCOST);
    db::CLOSE(JCCOST);
    return n;
  };
  return s;
}

std::vector<std::string> SummaryLinesWithout(const JCLIMITS_Record& f, std::uint32_t forcedManager,
                                             std::vector<int> dropped) {
  std::vector<RankedLine> lines = SummaryLimitLines(f, forcedManager);
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const RankedLine& l) {
                               return std::find(dropped.begin(), dropped.end(), l.rank) != dropped.end();
                             }),
              lines.end());
  return OrderedLines(std::move(lines));
}

rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole == rt::Decimal() ? rt::Decimal() : part * rt::Decimal(100) / whole;
}

std::string ExportAmount(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15.2"))); }

std::string ExportPercent(const rt::Decimal& d) {
  // Held wide: a percentage beyond the picture's width prints whole.
  return rt::CLIP(rt::LEFT(rt::FORMAT(d.rescaled(1), "@n-15.1"))) + "%";
}

}  // namespace tlyjc::summary
