// Report type R, "List of Budgeted Cost Codes": each selected job's budget
// lines with their description and vendor, optionally after the job's
// notes; no amounts and no totals.
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

class CostCodeList : public AnalysisReportBody {
 public:
  CostCodeList() {
    bodyOptions_.separatorBeforeJob = true;
    bodyOptions_.extendedHeading = false;
    bodyOptions_.contractFigures = false;
  }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bindField("JOBSTRING", jobString_);
    r.bindField("VENDORSTRING", vendorString_);
    r.bindField("JCC:EntryMask", line_.EntryMask);
    r.bindField("JCC:Description", line_.Description);
    codeBand_ = r.band("?COSTCODE");
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("List of Budgeted Cost Codes", {"Cost Code\tDescription\tVendor / Subcontractor"});
    SelectionOptions options;
    // The title's id and name and its status colours: no contract figures.
    options.jobFields = {"JobID", "JobName", "Closed", "Active"};
    options.lineFields = {"Description", "VendorNo"};
    options.calculate = false;
    options.budgets = false;
    options.jobTotal = false;
    options.ledgerActivity = false;
    options.jobNeedsLine = false;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    startSelection(run, options);
  }

 private:
  void printJob(ReportRun& run) override {
    jobString_ = "Job " + JCH.JobID.clip() + " - " + JCH.JobName.clip();
    printJobTitle(run);
    for (const AcceptedLine& a : selection_->lines()) {
      // What the line prints: its code, description and vendor.
      line_.EntryMask = a.line->EntryMask;
      line_.Description = a.line->Description;
      line_.VendorNo = a.line->VendorNo;
      vendorString_ = vendorText(line_.VendorNo);
      run.bar("?COSTCODE");
      run.report().print(codeBand_);
      run.exportLine(
          run.exportRow().texts({line_.EntryMask.clipped(), line_.Description.clipped(), rt::clipView(vendorString_)}));
    }
  }

  void finish(ReportRun&) override {}

  // What a line prints of its vendor: its number and name, cut to 70
  // characters; empty for none or no such vendor. Made once a vendor, and
  // kept by number in one array for the numbers vendors commonly have (a
  // lookup a line, which a map's scattered nodes make a cache miss or two).
  const std::string& vendorText(std::int32_t vendor) {
    constexpr std::int32_t kDense = 1 << 16;
    if (vendor > 0 && vendor < kDense) {
      const auto at = static_cast<std::size_t>(vendor);
      if (at >= denseTexts_.size()) {
        denseTexts_.resize(at + 1);
        denseMade_.resize(at + 1);
      }
      if (!denseMade_[at]) {
        denseMade_[at] = 1;
        denseTexts_[at] = makeVendorText(vendor);
      }
      return denseTexts_[at];
    }
    const auto [it, added] = vendorTexts_.try_emplace(vendor);
    if (added) it->second = makeVendorText(vendor);
    return it->second;
  }
  std::string makeVendorText(std::int32_t vendor) {
    if (vendor == 0 || !vendorFound(vendor)) return {};
    return rt::SUB("(" + std::to_string(vendor) + ") " + vendorName(vendor), 1, 70);
  }

  std::string jobString_, vendorString_;
  int codeBand_ = -1;  // a line's band, looked up by name once a run
  std::vector<std::string> denseTexts_;
  std::vector<std::uint8_t> denseMade_;
  std::unordered_map<std::int32_t, std::string> vendorTexts_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCODESONLY() {
  using namespace tlyjc;
  ReportRunSettings s = analysis::AnalysisReportSettings("PrintCodesOnly", "P317$REPORT", "P317$PROGRESSWINDOW");
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  analysis::CostCodeList body;
  ReportRun(std::move(s)).execute(body);
}
