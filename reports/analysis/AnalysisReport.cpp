#include "reports/analysis/AnalysisReport.h"

#include "data/tables/APVENDOR.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisServer.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

std::string ExportFigure(const rt::Decimal& value, const char* picture) {
  return rt::CLIP(rt::LEFT(rt::FORMAT(value, picture)));
}

rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole == rt::Decimal() ? rt::Decimal() : part * rt::Decimal(100) / whole;
}

AnalysisReportBody::~AnalysisReportBody() {
  if (selection_) db::CLOSE(APVENDOR);
}

void AnalysisReportBody::bindJob(ReportRun& run) {
  report::Report& r = run.report();
  r.bind("JOBIDSTRING", [this] { return rt::Value(jobIdString_); });
  r.bind("JCH:JobID", [] { return rt::Value(JCH.JobID.clip()); });
  r.bind("JCH:JobName", [] { return rt::Value(JCH.JobName.clip()); });
}

void AnalysisReportBody::startSelection(ReportRun& run, SelectionOptions options) {
  selection_ = std::make_unique<AnalysisSelection>(run.format(), options);
  db::OPEN(APVENDOR);
  db::OPEN(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
  db::CLOSE(SYSTEMS);
}

bool AnalysisReportBody::step(ReportRun& run) {
  for (int n = 0; n < run.jobsPerSlice(); ++n) {
    if (!selection_->nextJob()) {
      finish(run);
      return false;
    }
    printJob(run);
    run.progress(selection_->linesSeen(), selection_->linesInAll());
  }
  return true;
}

void AnalysisReportBody::printJobTitle(ReportRun& run) {
  report::Report& r = run.report();
  jobIdString_ = "Job " + JCH.JobID.clip();
  LastJobDescription = rt::SUB(JCH.JobName.str(), 1, 30);
  if (run.format().ColorCoding) {
    const std::int32_t c = JobStatusColour(JCH.Closed == 1, JCH.Active != 0);
    for (const char* name : {"?JCH:JOBID", "?JCH:JOBNAME"})
      if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
  }
  run.bar("?JOBTITLE");
  r.print("?JOBTITLE");
  run.exportLine(JCH.JobID.clip() + "  " + JCH.JobName.clip());
}

}  // namespace tlyjc::analysis
