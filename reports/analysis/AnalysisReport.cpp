#include "reports/analysis/AnalysisReport.h"

#include <utility>
#include <vector>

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
  r.bind("JCCOD:ChangeOrderID", [this] { return rt::Value(changeOrder_.ChangeOrderID.clip()); });
  r.bind("JCCOD:BudgetRevisionAmt", [this] { return rt::Value(changeOrder_.BudgetRevisionAmt.value()); });
  r.bind("JCCOH:Description", [this] { return rt::Value(changeOrderHeader_.Description.clip()); });
  r.bind("JCCOH:Status", [this] { return rt::Value(changeOrderHeader_.Status.clip()); });
}

void AnalysisReportBody::printSubtotal(ReportRun& run, const char* rule, const char* band, const std::string& line,
                                       bool framed) {
  report::Report& r = run.report();
  if (framed) {
    run.bar(rule);
    r.print(rule);
  }
  run.bar(band);
  r.print(band);
  run.exportLine(line);
  run.exportLine("");
  if (framed) {
    run.bar("?SPACE");
    r.print("?SPACE");
  }
}

void AnalysisReportBody::printJobTotals(ReportRun& run, const std::string& line) {
  report::Report& r = run.report();
  run.bar("?JOBTOTALS");
  r.print("?JOBTOTALS");
  run.exportLine(line);
  run.exportLine("");
  if (run.format().PaginateJobs == 1) {
    r.print("?PAGEBREAK");
  } else {
    run.bar("?SPACE");
    r.print("?SPACE");
  }
}

void AnalysisReportBody::printGrandTotals(ReportRun& run, const std::string& line) {
  report::Report& r = run.report();
  if (SingleJobFormat(run.format())) return;
  if (run.format().SJournal == 1) {
    if (r.pageOpen()) r.print("?PAGEBREAK");
  } else {
    run.bar("?SPACE");
    r.print("?SPACE");
  }
  r.print("?GRANDTOTALS");
  run.exportLine(line);
  run.exportLine("");
}

void AnalysisReportBody::printChangeOrders(ReportRun& run, const JCCOST_Record& line) {
  const JCLIMITS_Record& f = run.format();
  db::OPEN(JCCOD);
  db::OPEN(JCCOH);
  std::vector<std::pair<JCCOD_Record, JCCOH_Record>> rows;
  db::CLEAR(JCCOD);
  JCCOD.JobID = line.JobID;
  JCCOD.CostCode = line.EntryMask;
  db::SET(JCCOD_KEYJOBCOSTCODE, JCCOD_KEYJOBCOSTCODE);
  for (;;) {
    db::NEXT(JCCOD);
    if (rt::ERRORCODE() || rt::UPPER(JCCOD.JobID.clip()) != rt::UPPER(line.JobID.clip()) ||
        rt::UPPER(JCCOD.CostCode.clip()) != rt::UPPER(line.EntryMask.clip()))
      break;
    const JCCOD_Record detail = JCCOD;
    db::CLEAR(JCCOH);
    JCCOH.COID = detail.COID;
    db::GET(JCCOH, JCCOH_KEYCOID);
    if (rt::ERRORCODE()) db::CLEAR(JCCOH);
    if (f.SelectedDates != 0 && (JCCOH.OriginationDate < f.DateFrom || JCCOH.OriginationDate > f.DateTo)) continue;
    rows.emplace_back(detail, JCCOH);
  }
  db::CLOSE(JCCOH);
  db::CLOSE(JCCOD);
  for (const auto& [detail, header] : rows) {
    changeOrder_ = detail;
    changeOrderHeader_ = header;
    run.bar("?CHANGEORDERS");
    run.report().print("?CHANGEORDERS");
    run.exportLine("\tC/O: " + detail.ChangeOrderID.clip() + " " + header.Description.clip() + "    " +
                   header.Status.clip() + "\t\t\t\t" + ExportMoney(detail.BudgetRevisionAmt.value()));
  }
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
