// Summary type C, "Job Cost vs. Billing Summary": each job's contract,
// billed, still to bill, cost to date (the calculation of every budget
// line), received, billed but not received, and its margins.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/summary/ClassifiedSummary.h"
#include "reports/summary/IncomeCost.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::summary {

rt::Decimal UnpostedInWindow(const std::vector<UnpostedAmount>& rows, const JCLIMITS_Record& f) {
  rt::Decimal sum;
  for (const UnpostedAmount& a : rows)
    if (f.SelectedDates == 0 || (a.date >= f.DateFrom && a.date <= f.DateTo)) sum = sum + a.amount;
  return sum;
}

CostBillingFigures CostBillingLine(const rt::Decimal& current, const rt::Decimal& billed, const rt::Decimal& cost,
                                   const rt::Decimal& received, bool gpOnBilled) {
  const rt::Decimal zero;
  CostBillingFigures g;
  g.toBeBilled = current == zero ? zero : current - billed;
  g.remaining = billed - received;
  g.cashMargin = received - cost;
  if (cost != zero) {
    g.marginPercent = PercentOf(g.cashMargin, cost).rescaled(2);
    const rt::Decimal base = gpOnBilled ? billed : current;
    g.gpPercent = PercentOf(base - cost, base).rescaled(2);
    if (g.gpPercent < zero) g.gpPercent = zero;
  }
  return g;
}

rt::Decimal JobCostToDate(const JCLIMITS_Record& f) {
  // Every line's figures from one pass of the calculation over the job's
  // lines (in the calculation's own columns, not whole lines), failures
  // told once the pass is over and in the lines' order.
  std::vector<std::pair<std::uint8_t, calc::CalcResults>> figures;
  JcCalcJobFigures(f.FieldReportsCurrent ? "1" : "0", JCH.JobID.clip(), f.LimitID,
                   [&](const JCCOST_Record&, std::uint8_t rc, const calc::CalcResults& r) { figures.emplace_back(rc, r); });
  rt::Decimal sum;
  for (const auto& [rc, r] : figures) {
    if (rc == 1) sum = (sum + rt::Decimal::fromDouble(calc::slot(r, 3), 2)).rescaled(2);
    else JCERROR(calc::slot(r, 1), calc::slot(r, 2));
  }
  return sum;
}

namespace {

class IncomeCost : public ClassifiedSummary {
 protected:
  std::string exportTitle() const override { return "Job Cost vs. Billing Summary"; }
  // The walk reads the fields a line takes (and its tests').
  SummaryJobOptions jobOptions() const override {
    SummaryJobOptions o = ClassifiedSummary::jobOptions();
    o.jobFields = {"JobID", "JobName", "Classification", "CurrentContract", "Billed", "Received"};
    return o;
  }
  std::vector<std::string> exportHeadings() const override {
    return {"Job\tCurrent Contract\tAmount Billed\tTo be Billed\tCost to Date\tReceived\tRemaining\t% Margin\tCash "
            "Margin\tGP %"};
  }
  const std::vector<SummaryColumn>& columns() const override {
    static const std::vector<SummaryColumn> c = {
        {"CURRENTCONTRACT", "CLASSCURRENT", "TOTALCURRENT"},
        {"AMOUNTBILLED", "CLASSBILLED", "TOTALBILLIED"},
        {"TOBEBILLED", "CLASSTOBEBILLED", "TOTALTOBEBILLED"},
        {"COSTTODATE", "CLASSCOSTTODATE", "TOTALCOSTTODATE"},
        {"RECEIVED", "CLASSRECEIVED", "TOTALRECEIVED"},
        {"BILLEDNOTRECEIVED", "CLASSREMAINING", "TOTALREMAINING"},
        {"MARGINPERCENT", "CLASSMARGINPERCENT", "TOTALMARGINPERCENT", true},
        {"CASHMARGIN", "CLASSCASHMARGIN", "TOTALCASHMARGIN"},
        {"GPPERCENT", "CLASSGPPERCENT", "TOTALGPPERCENT", true}};
    return c;
  }
  // The report's own order: the GP % method after the jobs, the customers
  // after the category, the unposted income before the unposted costs.
  std::vector<std::string> limitLines(const JCLIMITS_Record& f, std::uint32_t forced) const override {
    namespace r = limitrank;
    std::vector<RankedLine> lines = SummaryLimitLines(f, forced);
    for (RankedLine& l : lines) {
      if (l.rank == r::Customers) l.rank = r::Category + 5;
      if (l.rank == r::Committed) l.text = "Cost to Date includes Open Purchase Orders";
    }
    lines.push_back({r::Jobs + 5, f.TypeB == 1 ? "GP % = (Amount Billed - Cost to Date) / Amount Billed"
                                               : "GP % = (Current Contract - Cost to Date) / Current Contract"});
    lines.push_back({r::Estimator + 5, UnpostedIncomeLine(f.TypeIncome)});
    return OrderedLines(std::move(lines));
  }
  void prepare(ReportRun& run) override {
    const std::uint8_t income = run.format().TypeIncome;
    unposted_ = std::make_unique<UnpostedByJob>(0, 0, income, income);
  }
  // The stored billed and received figures; under a window those of the
  // window come for all the jobs at once (collected).
  std::vector<rt::Decimal> collect(ReportRun&) override {
    return amounts(JCH.JobID.clip(), JCH.CurrentContract.value(), JobCostToDate(format()), JCH.Billed.value(),
                   JCH.Received.value());
  }
  void collected(std::vector<JobEntry>& jobs) override {
    const JCLIMITS_Record& f = format();
    if ((f.SelectedDates == 0 && f.SelectedFP == 0) || jobs.empty()) return;
    std::vector<std::string> ids;
    ids.reserve(jobs.size());
    for (const JobEntry& e : jobs) ids.push_back(e.jobId);
    const std::vector<std::array<rt::Decimal, 4>> h = JobsBillingFigures(f, ids);
    for (std::size_t k = 0; k < h.size() && k < jobs.size(); ++k) {
      std::vector<rt::Decimal>& a = jobs[k].amounts;
      a = amounts(jobs[k].jobId, a[0], a[2], h[k][0], h[k][1]);
    }
  }
  std::vector<rt::Decimal> lineFigures(const JobEntry& e) const override {
    const auto& a = e.amounts;
    const CostBillingFigures g = CostBillingLine(a[0], a[1], a[2], a[3], format().TypeB == 1);
    return {a[0], a[1], g.toBeBilled, a[2], a[3], g.remaining, g.marginPercent, g.cashMargin, g.gpPercent};
  }
  // A class's or the report's percentages come from its sums.
  std::vector<rt::Decimal> totalFigures(const std::vector<rt::Decimal>& s) const override {
    std::vector<rt::Decimal> out = s;
    const rt::Decimal zero;
    out[6] = out[8] = zero;
    if (s[3] != zero) {
      out[6] = PercentOf(s[7], s[3]).rescaled(2);
      const rt::Decimal base = format().TypeB == 1 ? s[1] : s[0];
      out[8] = PercentOf(base - s[3], base).rescaled(2);
      if (out[8] < zero) out[8] = zero;
    }
    return out;
  }

 private:
  // A job's amounts from its contract, cost, and posted billed and received.
  std::vector<rt::Decimal> amounts(const std::string& job, const rt::Decimal& contract, const rt::Decimal& cost,
                                   rt::Decimal billed, rt::Decimal received) const {
    const JCLIMITS_Record& f = format();
    if (f.TypeIncome != 0) {
      billed = billed + UnpostedInWindow(unposted_->billings(job), f);
      received = received + UnpostedInWindow(unposted_->receipts(job), f);
    }
    return {contract, billed, cost, received};
  }

  std::unique_ptr<UnpostedByJob> unposted_;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTJOBINCOMECOST() {
  using namespace tlyjc::summary;
  IncomeCost body;
  tlyjc::ReportRun(SummaryReportSettings("PrintJobIncomeCost", "P98$REPORT", "P98$PROGRESSWINDOW",
                                         {SummaryKind::Exports, true, true}))
      .execute(body);
}
