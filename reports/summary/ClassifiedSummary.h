#pragma once
// The shape of the summary reports that print one line per job with a
// classification header and footer when grouping and grand totals at the
// end (cost by type, billings versus income, cost versus billing): the job
// pass in slices, the sort, the bands with their bars and colours, and the
// export lines. A report says what it collects for a job and how its
// printed figures come from the collected amounts and the sums.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/common/ReportRun.h"
#include "reports/common/SummaryJobs.h"
#include "reports/summary/SummaryRun.h"
#include "rt/Decimal.h"

namespace tlyjc::summary {

struct JobEntry {
  std::string jobId, name, classification;
  std::vector<rt::Decimal> amounts;  // what the report collected
};

// One printed column: its control's use names in the detail, class footer
// and totals bands, and whether it is a percentage.
struct SummaryColumn {
  const char* detail;
  const char* classTotal;
  const char* grandTotal;
  bool percent = false;
};

class ClassifiedSummary : public ReportBody {
 public:
  void bind(ReportRun& run) override;
  void begin(ReportRun& run, const RunLimits& limits) override;
  bool step(ReportRun& run) override;

 protected:
  // ---- what a report gives
  virtual std::string exportTitle() const = 0;
  virtual std::vector<std::string> exportHeadings() const = 0;
  virtual const std::vector<SummaryColumn>& columns() const = 0;
  // Its limit lines, in its own order.
  virtual std::vector<std::string> limitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager) const = 0;
  // Its own tests of the common selection (none by default). These reports
  // print no customer: the walk reads one only for a user-defined test.
  virtual SummaryJobOptions jobOptions() const {
    SummaryJobOptions o;
    o.customers = false;
    return o;
  }
  // Reads what it needs once the bounds are completed (before the pass).
  virtual void prepare(ReportRun&) {}
  // The amounts of the job in the JCHEADER buffer.
  virtual std::vector<rt::Decimal> collect(ReportRun& run) = 0;
  // What a report reads of all the collected jobs at once, into their
  // amounts, before the sort (nothing by default).
  virtual void collected(std::vector<JobEntry>&) {}
  // The printed figures of a line from its amounts, and of a class or the
  // report from the summed line figures (by default the sums themselves;
  // percentages are recomputed from the sums there).
  virtual std::vector<rt::Decimal> lineFigures(const JobEntry& e) const { return e.amounts; }
  virtual std::vector<rt::Decimal> totalFigures(const std::vector<rt::Decimal>& sums) const { return sums; }

  const JCLIMITS_Record& format() const { return *format_; }

 private:
  void printAll(ReportRun& run);
  void printClassFooter(ReportRun& run, const std::string& classification);
  void printTotals(ReportRun& run);
  // The figures, each a cell of `row`: amounts "n-15.2", percentages to a
  // tenth ("n-15.1" and "%": held wide, a percentage past its picture's
  // width written whole).
  ExportRow& exportFigures(ExportRow& row, const std::vector<rt::Decimal>& v) const;

  const JCLIMITS_Record* format_ = nullptr;
  std::uint32_t forced_ = 0;
  std::unique_ptr<SummaryJobs> selection_;
  std::vector<JobEntry> jobs_;
  std::vector<rt::Decimal> line_, classSums_, grandSums_, classShown_, grandShown_;
  std::string jobId_, jobName_, classification_, classLabel_;
  // A column's figure in one of the shown lists, which are assigned anew.
  struct Cell {
    const std::vector<rt::Decimal>* in;
    std::size_t at;
    const rt::Decimal& value() const { return (*in)[at]; }
  };
  std::vector<Cell> cells_;
};

}  // namespace tlyjc::summary
