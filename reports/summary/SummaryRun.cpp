/*
 * Holds the steps that summary reports share around their own figures: settings for the run frame,
 * the job loop, status colours, limit lines and percentages. The job loop works in slices, so its
 * caller gets control back between batches, and the selection pointer carries the position from
 * one slice to the next. When the jobs run out that pointer is emptied.
 */
#include "reports/summary/SummaryRun.h"

#include <algorithm>

#include "calc/PercentComplete.h"
#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/SummaryLimitLines.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::summary {

bool StepSummaryJobs(ReportRun& run, std::unique_ptr<SummaryJobs>& selection, const std::function<void()>& job,
                     const std::function<void()>& last) {
  for (int n = 0; n < run.jobsPerSlice(); ++n) {
    if (!selection->next()) {
      // The selection is gone before `last` runs, so `last` must not use it, and no further slice
      // may follow without a new one.
      selection.reset();
      if (last) last();
      return false;
    }
    job();
    const std::int64_t all = selection->total();
    // A count past the total shows as 0: 41 read of 40 reports 0 of 40.
    run.progress(selection->read() > all ? 0 : selection->read(), all);
  }
  return true;
}

void ColourByJobStatus(report::Report& r, const std::string& jobId, std::initializer_list<const char*> controls) {
  db::TableScope tables{JCHEADER};
  db::CLEAR(JCHEADER);
  JCH.JobID = jobId;
  db::GET(JCHEADER, JCH_KEYJOBID);
  const std::int32_t c = JobStatusColour(JCH.Closed == 1, JCH.Active != 0);
  // A name for which the layout gives a negative control number is passed over.
  for (const char* name : controls)
    if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
}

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
  s.countedRows = CountRowsOf(JCCOST_Decl);
  s.jobDateWindow = true;
  return s;
}

std::vector<std::string> SummaryLinesWithout(const JCLIMITS_Record& f, std::uint32_t forcedManager,
                                             std::vector<int> dropped) {
  std::vector<RankedLine> lines = SummaryLimitLines(f, forcedManager);
  // Lines are dropped while they still carry their rank; OrderedLines returns bare texts.
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const RankedLine& l) {
                               return std::find(dropped.begin(), dropped.end(), l.rank) != dropped.end();
                             }),
              lines.end());
  return OrderedLines(std::move(lines));
}

// The part is multiplied before the division: 50 of 200 becomes 5000 / 200, which is 25.
rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  // Decimal's own quotient, in hardware steps where the values allow.
  return whole == rt::Decimal() ? rt::Decimal() : calc::percentQuotient(part * rt::Decimal(100), whole);
}

}  // namespace tlyjc::summary
