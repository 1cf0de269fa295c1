// Summary type H, "Job Summary Blended Report": for every job its original
// budget, change orders, total, actual and balance-to-finish lines in one
// grid of contract, retainage, six cost types, total cost and gross profit.
#include "reports/summary/Blended.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/Globals.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/summary/SummaryRun.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::summary {
namespace {

std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }
rt::Decimal cents(const rt::Decimal& d) { return d.rescaled(2); }

int typeIndex(const std::string& letter) {
  if (letter.size() != 1) return -1;
  const char* at = std::strchr(kBlendedTypes, letter[0]);
  return at && letter[0] ? static_cast<int>(at - kBlendedTypes) : -1;
}

// The end date of fiscal period `period` (0 when there is none).
rt::Date periodEnd(const rt::Decimal& period) {
  db::OPEN(GLFISCAL);
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = static_cast<std::uint16_t>(period.toInt());
  db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
  const rt::Date d = rt::ERRORCODE() == 0 ? GLF.EndDate : 0;
  db::CLOSE(GLFISCAL);
  return d;
}

}  // namespace

void BlendedRow::finish() {
  gp = cents(contract - total);
  gpPercent = cents(PercentOf(gp, contract));
}

void BlendedRow::add(const BlendedRow& r) {
  contract = contract + r.contract;
  retainage = retainage + r.retainage;
  for (std::size_t i = 0; i < costs.size(); ++i) costs[i] = costs[i] + r.costs[i];
  total = total + r.total;
}

BlendedJob BlendedFigures(const JCLIMITS_Record& f, const UnpostedByJob& unposted) {
  BlendedJob j;
  j.jobId = JCH.JobID.clip();
  j.name = JCH.JobName.clip();
  const std::string job = up(j.jobId);
  const bool limit = f.SelectedDates == 1 || f.SelectedFP == 1;
  std::array<rt::Decimal, 6> original{}, current{}, cost{};
  rt::Decimal totalCost, currentContract, billed;
  const rt::Decimal originalContract = JCH.OriginalContract.value();

  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.JobID = JCH.JobID;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || up(JCC.JobID.clip()) != job) break;
    const int t = typeIndex(JCC.CostType.clip());
    if (t >= 0) {
      original[t] = original[t] + JCC.CurrentBudget.value();
      current[t] = current[t] + JCC.CurrentBudget.value();
    }
    if (limit) continue;
    rt::Decimal lineCost = JCC.CostToDate.value();
    const std::string code = up(JCC.EntryMask.clip());
    for (const UnpostedTime& u : unposted.timesheets(job))
      if (up(u.code) == code) lineCost = lineCost + u.amount;
    for (const UnpostedPayable& u : unposted.payables(job))
      if (up(u.code) == code) lineCost = lineCost + u.amount;
    if (f.ECJournal) lineCost = lineCost + JCC.CommittedCosts.value();
    if (t >= 0) cost[t] = cost[t] + lineCost;
    totalCost = totalCost + lineCost;
  }
  db::CLOSE(JCCOST);

  if (!limit) {
    currentContract = JCH.CurrentContract.value();
    billed = JCH.Billed.value();
  } else {
    auto inWindow = [&](rt::Date d, const rt::Decimal& period) {
      if (f.SelectedDates == 1 && (d < f.DateFrom || d > f.DateTo)) return false;
      if (f.SelectedFP == 1 && (period < f.FPFrom.value() || period > f.FPTo.value())) return false;
      return true;
    };
    db::OPEN(GLTRANS);
    db::CLEAR(GLTRANS);
    GLT.JobID = JCH.JobID;
    db::SET(GLT_KEYJOBID, GLT_KEYJOBID);
    for (;;) {
      db::NEXT(GLTRANS);
      if (rt::ERRORCODE() || up(GLT.JobID.clip()) != job) break;
      if (!inWindow(GLT.TransDate, GLT.FiscalPeriod.value())) continue;
      if (!GLT.Posted || GLT.SubsidiaryID.clip() != "J" || GLT.JobBilling != 0) continue;
      const rt::Decimal amount = GLT.CreditDebit.clip() == "C" ? -GLT.Amount.value() : GLT.Amount.value();
      const int t = typeIndex(GLT.CostType.clip());
      if (t >= 0) cost[t] = cost[t] + amount;
      if (!GLT.CostType.clip().empty()) totalCost = totalCost + amount;
    }
    db::CLOSE(GLTRANS);
    currentContract = originalContract;
    db::OPEN(ARINV);
    db::CLEAR(ARINV);
    ARI.JobID = JCH.JobID;
    db::SET(ARI_KEYJOBID, ARI_KEYJOBID);
    for (;;) {
      db::NEXT(ARINV);
      if (rt::ERRORCODE() || up(ARI.JobID.clip()) != job) break;
      if (inWindow(ARI.InvoiceDate, rt::Decimal(ARI.FiscalPeriod))) billed = billed + ARI.InvoiceAmount.value();
    }
    db::CLOSE(ARINV);
  }

  // Change orders: approved ones come out of the original budget (the
  // current budget holds them), pending ones go into the current budget.
  const rt::Date fpEnd = f.SelectedFP == 1 ? periodEnd(f.FPTo.value()) : 0;
  std::vector<JCCOH_Record> headers;
  db::OPEN(JCCOH);
  db::CLEAR(JCCOH);
  JCCOH.JobID = JCH.JobID;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || up(JCCOH.JobID.clip()) != job) break;
    if (f.SelectedDates == 1 && JCCOH.OriginationDate > f.DateTo) continue;
    if (f.SelectedFP == 1 && JCCOH.OriginationDate > fpEnd) continue;
    const std::string status = JCCOH.Status.clip();
    if (status != "Approved" && status != "Pending") continue;
    headers.push_back(JCCOH);
  }
  db::CLOSE(JCCOH);
  db::OPEN(JCCOD);
  const int typeAt = static_cast<int>(COSTCODELEN) + 1;
  for (const JCCOH_Record& h : headers) {
    BlendedRow co;
    co.title = rt::SUB(h.Status.clip() + ": (" + h.ChangeOrderID.clip() + ") " + h.Description.clip(), 1, 60);
    co.contract = h.ApprovedAmt.value();
    const bool approved = h.Status.clip() == "Approved";
    db::CLEAR(JCCOD);
    JCCOD.COID = h.COID;
    db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
    for (;;) {
      db::NEXT(JCCOD);
      if (rt::ERRORCODE() || JCCOD.COID != h.COID) break;
      const rt::Decimal amount = JCCOD.BudgetRevisionAmt.value();
      const int t = typeIndex(rt::SUB(JCCOD.CostCode.str(), typeAt, 1));
      if (t >= 0) {
        co.costs[t] = co.costs[t] + amount;
        if (approved) original[t] = original[t] - amount;
        else current[t] = current[t] + amount;
      }
      co.total = co.total + amount;
    }
    co.finish();
    if (limit || !approved) currentContract = currentContract + co.contract;
    j.changeOrders.push_back(co);
  }
  db::CLOSE(JCCOD);

  const rt::Decimal openRetainage = JCH.Retained.value() - JCH.RetentionReconciled.value();
  j.original.title = rt::SUB("(" + j.jobId + ") " + JCH.JobName.clip(), 1, 80);
  j.original.contract = originalContract;
  j.original.costs = original;
  j.total.contract = currentContract;
  j.total.costs = current;
  j.actual.contract = billed;
  j.actual.costs = cost;
  j.actual.total = totalCost;
  j.actual.retainage = openRetainage;
  j.actual.showRetainage = true;
  j.balance.contract = currentContract - billed;
  j.balance.retainage = openRetainage;
  j.balance.showRetainage = true;
  for (std::size_t i = 0; i < 6; ++i) {
    j.original.total = j.original.total + original[i];
    j.total.total = j.total.total + current[i];
    j.balance.costs[i] = current[i] - cost[i];
  }
  j.balance.total = j.total.total - totalCost;
  for (BlendedRow* r : {&j.original, &j.total, &j.actual, &j.balance}) r->finish();
  return j;
}

BlendedJob BlendedGrandTotals(const std::vector<BlendedJob>& jobs) {
  BlendedJob g;
  for (const BlendedJob& j : jobs) {
    g.original.add(j.original);
    g.total.add(j.total);
    g.actual.add(j.actual);
    g.balance.add(j.balance);
  }
  g.original.title = "Grand Totals for All Jobs:";
  g.actual.showRetainage = g.balance.showRetainage = true;
  for (BlendedRow* r : {&g.original, &g.total, &g.actual, &g.balance}) r->finish();
  return g;
}

namespace {

class BlendedBody : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("JQPrintTitle", [this] { return rt::Value(row_.title); });
    r.bind("CQPrintTitle", [this] { return rt::Value(row_.title); });
    r.bind("R:Contract", [this] { return rt::Value(row_.contract); });
    r.bind("R:Retainage", [this] { return rt::Value(row_.retainage); });
    static const char* const names[] = {"R:Material", "R:Labor", "R:Subcontract", "R:Equipment", "R:General",
                                        "R:Burden"};
    for (std::size_t i = 0; i < 6; ++i) r.bind(names[i], [this, i] { return rt::Value(row_.costs[i]); });
    r.bind("R:Total", [this] { return rt::Value(row_.total); });
    r.bind("R:GP", [this] { return rt::Value(row_.gp); });
    r.bind("R:GPP", [this] { return rt::Value(row_.gpPercent); });
    r.bind("UDCOSTTYPEL", [] { return rt::Value(UDCOSTTYPEL.clip()); });
    r.bind("UDCOSTTYPEM", [] { return rt::Value(UDCOSTTYPEM.clip()); });
    r.bind("UDCOSTTYPES", [] { return rt::Value(UDCOSTTYPES.clip()); });
    r.bind("UDCOSTTYPEE", [] { return rt::Value(UDCOSTTYPEE.clip()); });
    r.bind("UDCOSTTYPEG", [] { return rt::Value(UDCOSTTYPEG.clip()); });
    r.bind("UDCOSTTYPE", [] { return rt::Value(UDCOSTTYPE.clip()); });
  }
  void begin(ReportRun& run) override {
    JCLIMITS_Record& f = run.format();
    forced_ = ApplyForcedManager();
    SetLimitLines(OrderedLines(SummaryLimitLines(f, forced_)));
    CompleteSummaryBounds(f);
    const bool limit = f.SelectedDates == 1 || f.SelectedFP == 1;
    unposted_ = std::make_unique<UnpostedByJob>(limit ? 0 : f.UDJournal1, limit ? 0 : f.UDJournal2, 0, 0);
    jobs_.clear();
    selection_ = std::make_unique<SummaryJobs>(f, forced_);
  }
  bool step(ReportRun& run) override {
    for (int n = 0; n < run.jobsPerSlice(); ++n) {
      if (!selection_->next()) {
        selection_.reset();
        printAll(run);
        return false;
      }
      jobs_.push_back(BlendedFigures(run.format(), *unposted_));
      const std::int64_t all = selection_->total();
      run.progress(selection_->read() > all ? 0 : selection_->read(), all);
    }
    return true;
  }

 private:
  void band(ReportRun& run, const char* name, const BlendedRow& row) {
    row_ = row;
    run.bar(name);
    run.report().print(name);
  }
  void printAll(ReportRun& run) {
    if (jobs_.empty()) return;
    const JCLIMITS_Record& f = run.format();
    std::stable_sort(jobs_.begin(), jobs_.end(), [&](const BlendedJob& a, const BlendedJob& b) {
      return f.APJournal == 1 ? a.name < b.name : a.jobId < b.jobId;
    });
    report::Report& r = run.report();
    const int title = r.control("?JQPRINTTITLE");
    db::OPEN(JCHEADER);
    for (const BlendedJob& j : jobs_) {
      if (f.ColorCoding && title >= 0) {
        db::CLEAR(JCHEADER);
        JCH.JobID = j.jobId;
        db::GET(JCHEADER, JCH_KEYJOBID);
        r.setTextColour(title, JobStatusColour(JCH.Closed == 1, JCH.Active != 0));
      }
      band(run, "?ORIGINALBUDGET", j.original);
      for (const BlendedRow& co : j.changeOrders) band(run, "?CHANGEORDER", co);
      band(run, "?JOBTOTALS", j.total);
      band(run, "?ACTUAL", j.actual);
      band(run, "?BALANCE", j.balance);
      band(run, "?SPACE", {});
    }
    db::CLOSE(JCHEADER);
    if (jobs_.size() < 2) return;
    const BlendedJob g = BlendedGrandTotals(jobs_);
    if (title >= 0) r.setTextColour(title, -1);
    band(run, "?SPACE", {});
    band(run, "?SPACE", {});
    band(run, "?ORIGINALBUDGET", g.original);
    band(run, "?JOBTOTALS", g.total);
    band(run, "?ACTUAL", g.actual);
    band(run, "?BALANCE", g.balance);
  }

  std::uint32_t forced_ = 0;
  std::unique_ptr<UnpostedByJob> unposted_;
  std::unique_ptr<SummaryJobs> selection_;
  std::vector<BlendedJob> jobs_;
  BlendedRow row_;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTJCBLENDED() {
  using namespace tlyjc::summary;
  BlendedBody body;
  tlyjc::ReportRun(SummaryReportSettings("PrintJCBlended", "P284$REPORT", "P284$PROGRESSWINDOW",
                                         {SummaryKind::NoExport, false, true}))
      .execute(body);
}
