// Summary type B, "Job Cost Billings vs. Income": each job's contract,
// billed, received, remaining, retention and retention outstanding, from
// the job's stored totals or, under a date or period window, from the job
// calculation; unposted receivables added when the format asks.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/summary/ClassifiedSummary.h"
#include "reports/summary/IncomeCost.h"
#include "rt/Strings.h"

namespace tlyjc::summary {

namespace {

class BillingIncome : public ClassifiedSummary {
 protected:
  std::string exportTitle() const override { return "Job Cost Billings vs. Income"; }
  // The walk reads the fields a line takes (and its tests').
  SummaryJobOptions jobOptions() const override {
    SummaryJobOptions o = ClassifiedSummary::jobOptions();
    o.jobFields = {"JobID",           "JobName", "Classification", "OriginalContract", "CurrentContract",
                   "Billed",          "Received", "Retained",      "RetentionReconciled"};
    return o;
  }
  std::vector<std::string> exportHeadings() const override {
    return {"Job\tOriginal Contract\tCurrent Contract\tBilled\tReceived\tRemaining\tRetention\tRet. Remaining"};
  }
  const std::vector<SummaryColumn>& columns() const override {
    static const std::vector<SummaryColumn> c = {
        {"ORIGINALCONTRACT", "CLASSORIGINAL", "TOTALORIGINAL"},
        {"CURRENTCONTRACT", "CLASSCURRENT", "TOTALCURRENT"},
        {"AMOUNTBILLED", "CLASSBILLED", "TOTALBILLIED"},
        {"RECEIVED", "CLASSRECEIVED", "TOTALRECEIVED"},
        {"REMAINING", "CLASSREMAINING", "TOTALREMAINING"},
        {"RETENTION", "CLASSRETENTION", "TOTALRETENTION"},
        {"RETENTIONREMAINING", "CLASSRETENTIONREMAINING", "TOTALRETENTIONREMAINING"}};
    return c;
  }
  // The unposted income line in place of the cost lines, which this
  // report's figures never apply.
  std::vector<std::string> limitLines(const JCLIMITS_Record& f, std::uint32_t forced) const override {
    std::vector<RankedLine> lines;
    for (RankedLine& l : SummaryLimitLines(f, forced))
      if (l.rank != limitrank::Timesheets && l.rank != limitrank::Payables && l.rank != limitrank::Committed)
        lines.push_back(std::move(l));
    lines.push_back({limitrank::Timesheets, UnpostedIncomeLine(f.TypeIncome)});
    return OrderedLines(std::move(lines));
  }
  void prepare(ReportRun& run) override {
    const std::uint8_t income = run.format().TypeIncome;
    unposted_ = std::make_unique<UnpostedByJob>(0, 0, income, income);
  }
  // The stored figures; under a window those of the window come for all
  // the jobs at once (collected).
  std::vector<rt::Decimal> collect(ReportRun&) override {
    return amounts(JCH.JobID.clip(), JCH.OriginalContract.value(), JCH.CurrentContract.value(),
                   {JCH.Billed.value(), JCH.Received.value(), JCH.Retained.value(), JCH.RetentionReconciled.value()});
  }
  void collected(std::vector<JobEntry>& jobs) override {
    const JCLIMITS_Record& f = format();
    if ((f.SelectedDates == 0 && f.SelectedFP == 0) || jobs.empty()) return;
    std::vector<std::string> ids;
    ids.reserve(jobs.size());
    for (const JobEntry& e : jobs) ids.push_back(e.jobId);
    const std::vector<std::array<rt::Decimal, 4>> h = JobsBillingFigures(f, ids);
    for (std::size_t k = 0; k < h.size() && k < jobs.size(); ++k)
      jobs[k].amounts = amounts(jobs[k].jobId, jobs[k].amounts[0], jobs[k].amounts[1], h[k]);
  }

 private:
  // A job's amounts from its contracts and its billed, received, retained
  // and released (or reconciled) figures.
  std::vector<rt::Decimal> amounts(const std::string& job, const rt::Decimal& original, const rt::Decimal& current,
                                   const std::array<rt::Decimal, 4>& h) const {
    const JCLIMITS_Record& f = format();
    rt::Decimal billed = h[0], received = h[1];
    const rt::Decimal retention = h[2], remainingRetention = h[2] - h[3];
    // Remaining is of the posted receipts only.
    const rt::Decimal remaining = current == rt::Decimal() ? rt::Decimal() : current - received;
    if (f.TypeIncome != 0) {
      billed = billed + UnpostedInWindow(unposted_->billings(job), f);
      received = received + UnpostedInWindow(unposted_->receipts(job), f);
    }
    return {original, current, billed, received, remaining, retention, remainingRetention};
  }

  std::unique_ptr<UnpostedByJob> unposted_;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTJCBILLINGINCOME() {
  using namespace tlyjc::summary;
  BillingIncome body;
  tlyjc::ReportRunSettings settings =
      SummaryReportSettings("PrintJCBillingIncome", "P51$REPORT", "P51$PROGRESSWINDOW", {SummaryKind::Exports, true, true});
  // the formats and batches are read while the progress window shows
  settings.previewProgressTitle = "Initializing Data";
  tlyjc::ReportRun(settings).execute(body);
}
