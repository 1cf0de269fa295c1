/*
 * Gathers one entry per selected job, then sorts the entries and prints them as detail lines with
 * optional class subtotals and a grand total, sending each printed figure row to the export as
 * well. The report reads its fields and cells straight from members, so printing means filling
 * those members first and then printing the band. Sums build up beside the detail lines and pass
 * through totalFigures before they are shown. begin must run before the steps, as it resets the
 * entries and sums and creates the selection.
 */
#include "reports/common/ExportColumns.h"
#include "reports/summary/ClassifiedSummary.h"

#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ForcedManager.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::summary {

void ClassifiedSummary::bind(ReportRun& run) {
  report::Report& r = run.report();
  const auto& cols = columns();
  line_.assign(cols.size(), rt::Decimal());
  classShown_.assign(cols.size(), rt::Decimal());
  grandShown_.assign(cols.size(), rt::Decimal());
  // Read in place at each print: no getter call or value per control.
  r.bindField("QJOBID", jobId_);
  r.bindField("JOBNAME", jobName_);
  r.bindField("CLASSIFICATION", classification_);
  r.bindField("CLASSTOTALSTR", classLabel_);
  cells_.clear();
  cells_.reserve(3 * cols.size());  // never grows after: the report holds their addresses
  // A cell holds the address of a whole vector and an index, so assigning new figures to line_ or
  // the shown totals reaches the report without binding again.
  for (std::size_t i = 0; i < cols.size(); ++i) {
    r.bindCall<&Cell::value>(cols[i].detail, cells_.emplace_back(Cell{&line_, i}));
    r.bindCall<&Cell::value>(cols[i].classTotal, cells_.emplace_back(Cell{&classShown_, i}));
    r.bindCall<&Cell::value>(cols[i].grandTotal, cells_.emplace_back(Cell{&grandShown_, i}));
  }
}

void ClassifiedSummary::begin(ReportRun& run, const RunLimits& limits) {
  format_ = &limits.format();
  forced_ = ApplyForcedManager();
  run.startExport(exportTitle(), exportHeadings());
  // Needs forced_, set just above.
  SetLimitLines(limitLines(run.format(), forced_));
  jobs_.clear();
  classSums_.assign(columns().size(), rt::Decimal());
  grandSums_.assign(columns().size(), rt::Decimal());
  prepare(run);
  selection_ = std::make_unique<SummaryJobs>(limits, jobOptions());
  JOBFIELD = "OpenFiles";
}

bool ClassifiedSummary::step(ReportRun& run) {
  return StepSummaryJobs(
      run, selection_,
      [&] {
        // The entry takes its own values because the JCHEADER buffer serves one job at a time,
        // while printing waits for all of them.
        JobEntry e;
        e.jobId = JCH.JobID.clip();
        e.name = JCH.JobName.clip();
        e.classification = JCH.Classification.clip();
        e.amounts = collect(run);
        jobs_.push_back(std::move(e));
      },
      [&] {
        // Runs on the full list before sorting, so figures that depend on other jobs can still be
        // settled.
        collected(jobs_);
        SortJobs(jobs_, format());
        printAll(run);
      });
}

ExportRow& ClassifiedSummary::exportFigures(ExportRow& row, const std::vector<rt::Decimal>& v) const {
  static const rt::Picture amount("@n-15.2"), percent("@n-15.1");
  const auto& cols = columns();
  for (std::size_t i = 0; i < v.size() && i < cols.size(); ++i) {
    // A percent column is cut to one decimal and its sign joined on, while other columns keep the
    // two-decimal picture.
    if (cols[i].percent) row.figure(v[i].rescaled(1), percent).join().text("%");
    else row.figure(v[i], amount);
  }
  return row;
}

void ClassifiedSummary::printClassFooter(ReportRun& run, const std::string& classification) {
  classLabel_ = classification + " Totals:";
  classShown_ = totalFigures(classSums_);
  run.bar("?CLASSFTR");
  run.report().print("?CLASSFTR");
  run.exportLine(exportFigures(run.exportRow().text(classLabel_), classShown_));
  run.exportLine("");
  // Cleared only after the footer has used the sums, so the next class starts from zero.
  classSums_.assign(columns().size(), rt::Decimal());
}

void ClassifiedSummary::printTotals(ReportRun& run) {
  grandShown_ = totalFigures(grandSums_);
  run.bar("?TOTALS");
  run.report().print("?TOTALS");
  run.exportLine(exportFigures(run.exportRow().text("Grand Totals"), grandShown_));
  run.exportLine("");
}

void ClassifiedSummary::printAll(ReportRun& run) {
  if (jobs_.empty()) return;  // nothing printed: the run says so
  report::Report& r = run.report();
  const bool grouped = format().PrintNotes != 0;
  db::TableScope tables{JCHEADER};
  for (std::size_t k = 0; k < jobs_.size(); ++k) {
    const JobEntry& e = jobs_[k];
    // A class is a run of adjacent equal classifications: for A, A, B the headers come at k = 0
    // and 2, and A's footer at k = 2 before B's header.
    if (grouped && (k == 0 || e.classification != jobs_[k - 1].classification)) {
      if (k > 0) printClassFooter(run, jobs_[k - 1].classification);
      classification_ = e.classification;
      run.bar("?CLASSHDR");
      r.print("?CLASSHDR");
      run.exportLine(run.exportRow().text(e.classification));
    }
    jobId_ = e.jobId;
    jobName_ = e.name;
    line_ = lineFigures(e);
    if (format().ColorCoding) ColourByJobStatus(r, e.jobId, {"?QJOBID", "?JOBNAME"});
    run.bar("?DETAIL1");
    r.print("?DETAIL1");
    run.exportLine(exportFigures(run.exportRow().text(e.jobId + "  " + e.name), line_));
    // line_ may not be longer than columns(), the size of both sum vectors.
    for (std::size_t i = 0; i < line_.size(); ++i) {
      classSums_[i] = classSums_[i] + line_[i];
      grandSums_[i] = grandSums_[i] + line_[i];
    }
  }
  // No later job triggers the last class's footer; the early return ensures back() exists.
  if (grouped) printClassFooter(run, jobs_.back().classification);
  printTotals(run);
}

}  // namespace tlyjc::summary
