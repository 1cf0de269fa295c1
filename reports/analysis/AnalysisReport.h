#pragma once
// What the analysis reports' bodies share on the run frame: the selection
// walked a few jobs per slice with the progress over the budget lines, the
// company settings and vendors open, and the job title band.
#include <memory>
#include <string>

#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "reports/analysis/AnalysisRun.h"
#include "rt/Decimal.h"
#include "reports/common/ReportRun.h"

namespace tlyjc::analysis {

// A figure as an export column: written with `picture`, without blanks.
std::string ExportFigure(const rt::Decimal& value, const char* picture);
inline std::string ExportMoney(const rt::Decimal& value) { return ExportFigure(value, "@n-15.2"); }
// part / whole x 100; 0 when the whole is 0.
rt::Decimal PercentOf(const rt::Decimal& part, const rt::Decimal& whole);

class AnalysisReportBody : public ReportBody {
 public:
  ~AnalysisReportBody() override;
  bool step(ReportRun& run) override;

 protected:
  // Binds the job title's names (JOBIDSTRING, JCH:JobID, JCH:JobName) and
  // the change-order band's.
  void bindJob(ReportRun& run);
  // Starts the selection on the run's format; reads the SYSTEMS row into
  // its buffer and opens APVENDOR.
  void startSelection(ReportRun& run, SelectionOptions options = {});
  // The job in the JCHEADER buffer: the page header's job text, the job's
  // name for its totals, status colours, and `?JOBTITLE` with its line.
  void printJobTitle(ReportRun& run);

  // The line's change orders of every status (within the format's date
  // window when it has one), each `?CHANGEORDERS` with its export line.
  void printChangeOrders(ReportRun& run, const JCCOST_Record& line);

  // A subtotal band with its export line and an empty one; framed (detail
  // mode) between the rule band `rule` and a spacer.
  void printSubtotal(ReportRun& run, const char* rule, const char* band, const std::string& line, bool framed);
  // `?JOBTOTALS` with its export line and an empty one, then the page break
  // of a new page per job, or a spacer.
  void printJobTotals(ReportRun& run, const std::string& line);
  // `?GRANDTOTALS` after a spacer, or on a page of their own; nothing at all
  // for a format naming one job.
  void printGrandTotals(ReportRun& run, const std::string& line);

  // One selected job (its lines in selection_->lines()).
  virtual void printJob(ReportRun& run) = 0;
  // After the last job.
  virtual void finish(ReportRun& run) = 0;

  std::unique_ptr<AnalysisSelection> selection_;
  std::string jobIdString_;

 private:
  JCCOD_Record changeOrder_{};
  JCCOH_Record changeOrderHeader_{};
};

}  // namespace tlyjc::analysis
