// Summary type D, "Comprehensive Job Summary Report": per job its projected
// and earned profit, cost against billings, earned revenue against billings,
// cash received against paid out, and a break-down by cost type.
#include <memory>

#include "calc/BudgetLineCalc.h"
#include "calc/CalcTypes.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/APDETAIL.h"
#include "data/tables/APDETPMT.h"
#include "data/tables/APINV.h"
#include "data/tables/APINVPMT.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/PRDETAIL.h"
#include "data/tables/PRTRANS.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReportRun.h"
#include "reports/common/RunLimits.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/wip/CompSummary.h"
#include "reports/wip/WipFigures.h"
#include "reports/wip/WipReports.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::wip {
namespace {

// Prints a block of six bands for each job the run selects, after gathering that job's money from
// several tables. begin prepares the job walk, the unposted billings and the as-of date, so it has
// to run before step, which hands each job to printJob. printJob fills in_, has
// ComputeComprehensive turn it into f_, and then prints; the bound fields read those members at
// print time. The payment readers above the class first collect keys from one table, then look up
// the payments in another.
const rt::Decimal kZero;
// The position of a letter is also the index into in_.types and f_.types: in bind, index 0 backs
// ORIGINALL and index 5 backs ORIGINALB. Reordering the letters would print one type's figures
// under another's name.
const char* const kLetters = "LMSEGB";

// The record passes the run's date and period windows.
bool passes(const JCLIMITS_Record& f, rt::Date date, int period) {
  // Both ends belong to the window. With a window from the 10th to the 20th, a record of the 20th
  // goes on to the period test and one of the 21st is refused.
  if (f.SelectedDates == 1 && (date < f.DateFrom || date > f.DateTo)) return false;
  // The period limits are decimals, so the whole-number period is converted before comparing. For
  // periods 3 to 5, period 5 passes and 6 does not.
  if (f.SelectedFP == 1 && (rt::Decimal(period) < f.FPFrom.value() || rt::Decimal(period) > f.FPTo.value()))
    return false;
  // A record gets here when it satisfies each window that is switched on, so with both on it must
  // meet both, and with neither on it passes.
  return true;
}

}  // namespace

// Works back from the stored contract instead of building it up from the original one. A stored
// 120,000 with one approved order of 20,000 originated after the date gives 100,000; a deductive
// order of -5,000 would raise the result, since its amount is subtracted too.
rt::Decimal ContractAsOf(const std::string& job, const rt::Decimal& contract, rt::Date asOf) {
  if (asOf == 0) return contract;
  rt::Decimal out = contract;
  // The list holds approved orders already, which is why the status handed to the test below is a
  // constant.
  for (const ApprovedChangeOrder& c : ApprovedChangeOrdersOf(job))
    if (ContractAsOfLeavesOut("Approved", c.origination, asOf)) out = out - c.amount;
  return out;
}

// With a date window ending 31 March and a period window ending 28 February the result is 28
// February; with the period window alone it is 0.
rt::Date AsOfDate(const JCLIMITS_Record& f) {
  // The comprehensive summary's own rule: a period window only lowers a date
  // window's end; alone it sets no as-of date (its contract is then as
  // stored), for a period window restates its billings alone.
  rt::Date asOf = f.SelectedDates != 0 ? f.DateTo : 0;
  if (f.SelectedFP != 0) {
    const rt::Date end = PeriodWindowEnd(f);
    // Without a date window asOf is 0 and no real period end is below it, so it stays 0. The test
    // for a zero end keeps an unknown period end from wiping out a valid date.
    if (end != 0 && end < asOf) asOf = end;
  }
  return asOf;
}

// The cost type is the single character right after the cost code, so the answer depends on
// COSTCODELEN: with a length of 6 the seventh character is examined.
bool PayrollSettingDistributed(const std::string& setting) {
  if (rt::CLIP(setting) == "Distribute") return true;
  const std::string c = rt::SUB(setting, COSTCODELEN + 1, 1);
  // A setting shorter than that position yields an empty string, and find reports an empty string
  // as found at 0. Without the empty test every short setting would count as distributed.
  return !c.empty() && c != " " && std::string("LMSEGB").find(c) != std::string::npos;
}

namespace {

// Payments of the job's subcontract invoices in the run's windows.
rt::Decimal SubcontractPayments(const JCLIMITS_Record& f, const std::string& job) {
  // The invoice numbers are gathered first, so the walk along the job key is over before the
  // payments are read.
  std::vector<std::int32_t> invoices;
  {
    db::TableScope invoiceTable{APINV};
    // Clearing the record before setting the job makes the key's other parts start at their
    // lowest, so the walk begins at the job's first invoice.
    db::CLEAR(APINV);
    API.JobID = job;
    db::SET(API_KEYJOBID, API_KEYJOBID);
    for (;;) {
      db::NEXT(APINV);
      // The key keeps a job's invoices together, so the first row of another job ends the walk, as
      // do a failed read and the end of the table. Job ids are compared without regard to case.
      if (ReadFailed("APInv") || rt::ERRORCODE() || rt::UPPER(API.JobID.clip()) != rt::UPPER(job)) break;
      if (API.Kind.clip() == "S") invoices.push_back(API.InvoiceID);
    }
  }
  rt::Decimal sum;
  db::TableScope payments{APINVPMT};
  for (const std::int32_t id : invoices) {
    db::CLEAR(APINVPMT);
    APIP.InvoiceID = id;
    db::SET(APIP_KEYINVOICEID, APIP_KEYINVOICEID);
    for (;;) {
      db::NEXT(APINVPMT);
      if (ReadFailed("APInvPmt") || rt::ERRORCODE() || APIP.InvoiceID != id) break;
      // A payment counts with both of its amounts: 900 in Amount and 100 in Amount2 add 1,000. The
      // windows test the payment's own date and period, not the invoice's.
      if (passes(f, APIP.PaymentDate, APIP.FiscalPeriod)) sum = sum + APIP.Amount.value() + APIP.Amount2.value();
    }
  }
  return sum;
}

// Payments of the job's distribution lines, by the invoice payment they
// belong to (its date and period in the run's windows).
rt::Decimal DistributionPayments(const JCLIMITS_Record& f, const std::string& job) {
  // Unlike the invoice walk above, this one takes the job's distribution lines without looking at
  // a kind.
  std::vector<std::int32_t> details;
  {
    db::TableScope distribution{APDETAIL};
    db::CLEAR(APDETAIL);
    APD.JobID = job;
    db::SET(APD_KEYJOBID, APD_KEYJOBID);
    for (;;) {
      db::NEXT(APDETAIL);
      if (ReadFailed("APDetail") || rt::ERRORCODE() || rt::UPPER(APD.JobID.clip()) != rt::UPPER(job)) break;
      details.push_back(APD.DetailID);
    }
  }
  rt::Decimal sum;
  db::TableScope payments{APINVPMT, APDETPMT};
  for (const std::int32_t id : details) {
    // The rows are copied out of the buffer so that the walk along the detail key finishes before
    // the lookups of their invoice payments start.
    std::vector<APDETPMT_Record> paid;
    db::CLEAR(APDETPMT);
    APDP.DetailID = id;
    db::SET(APDP_KEYDETAILID, APDP_KEYDETAILID);
    for (;;) {
      db::NEXT(APDETPMT);
      if (ReadFailed("APDetPmt") || rt::ERRORCODE() || APDP.DetailID != id) break;
      // Rows of another Kind are left out here and never reach the sum.
      if (APDP.Kind == 1) paid.push_back(APDP);
    }
    for (const APDETPMT_Record& p : paid) {
      db::CLEAR(APINVPMT);
      APIP.RecordID = p.InvoicePaymentID;
      db::GET(APINVPMT, APIP_KEYRECORDID);
      // The date and period come from the invoice payment, while the amount added is the share of
      // this distribution line. A row whose invoice payment cannot be found or read adds nothing.
      if (!GetFailed("APInvPmt") && rt::ERRORCODE() == 0 && passes(f, APIP.PaymentDate, APIP.FiscalPeriod)) sum = sum + p.Amount.value();
    }
  }
  return sum;
}

// Which of the five payroll cost settings distribute their burden.
std::array<bool, 5> DistributedSettings() {
  // All five start as false, so when the settings row is absent or cannot be read, PayrollPaid
  // counts gross pay without burden.
  std::array<bool, 5> distributed{};
  db::TableScope systems{SYSTEMS};
  // Set without a key, the table is read from its start, and the settings are taken from the first
  // row alone.
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  if (!ReadFailed("Systems") && rt::ERRORCODE() == 0)
    for (std::size_t i = 0; i < 5; ++i) distributed[i] = PayrollSettingDistributed(SYS.PayrollCostDistribution[i].str());
  return distributed;
}

// Payroll lines of the job paid in the run's windows, with the burden of
// each distributed setting.
rt::Decimal PayrollPaid(const JCLIMITS_Record& f, const std::string& job) {
  // The settings hold for all the job's lines, so they are read once before the walk.
  const std::array<bool, 5> distributed = DistributedSettings();
  std::vector<PRDETAIL_Record> lines;
  {
    db::TableScope payroll{PRDETAIL};
    db::CLEAR(PRDETAIL);
    PRDET.JobID = job;
    db::SET(PRDET_KEYJOBID, PRDET_KEYJOBID);
    for (;;) {
      db::NEXT(PRDETAIL);
      if (ReadFailed("PRDetail") || rt::ERRORCODE() || rt::UPPER(PRDET.JobID.clip()) != rt::UPPER(job)) break;
      // Whole records are kept because the pay and the employer amounts are needed after the
      // buffer has moved on.
      if (PRDET.DetailType.clip() == "Job") lines.push_back(PRDET);
    }
  }
  rt::Decimal sum;
  db::TableScope checks{PRTRANS};
  for (const PRDETAIL_Record& l : lines) {
    db::CLEAR(PRTRANS);
    PRTR.TransID = l.TransID;
    db::GET(PRTRANS, PRTR_KEYTRANSID);
    // A failed read ends the summing with what was added so far, whereas a missing check merely
    // skips its line in the next test.
    if (GetFailed("PRTrans")) break;
    // A line counts when its check exists, has a nonzero Flag and was paid inside the windows; the
    // line's own date plays no part.
    if (rt::ERRORCODE() || PRTR.Flag == 0 || !passes(f, PRTR.PaymentDate, PRTR.FiscalPeriod)) continue;
    // Each setting adds its own employer amounts on top of the pay. With pay of 1,000, Employer396
    // of 62 and Employer404 of 14.50, and the first setting alone distributed, the line adds
    // 1,076.50.
    rt::Decimal add = l.Pay.value();
    if (distributed[0]) add = add + l.Employer396.value() + l.Employer404.value();
    if (distributed[1]) add = add + l.Employer430.value() + l.Employer446.value();
    if (distributed[2]) add = add + l.Employer454.value();
    if (distributed[3]) add = add + l.Employer470.value();
    if (distributed[4]) add = add + l.Employer486.value();
    sum = sum + add;
  }
  return sum;
}

}  // namespace

// Each of the three readers applies the run's windows itself, so the sum needs no further
// filtering. Callers should expect three walks over the tables per job; printJob calls this when
// the format asks for it.
rt::Decimal PaidOut(const JCLIMITS_Record& f, const std::string& job) {
  return SubcontractPayments(f, job) + DistributionPayments(f, job) + PayrollPaid(f, job);
}

namespace {

// The bindings hold references to the members, so the body has to outlive the report, and the
// members are assigned in place for each job, never replaced by other objects.
class CompSummary : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("JCH:JobID", [this] { return rt::Value(job_.JobID.clip()); });
    r.bind("JCH:JobName", [this] { return rt::Value(job_.JobName.clip()); });
    // The field carries the table's name but prints the contract as restated by ContractAsOf,
    // which can be lower or higher than the stored one.
    r.bind("JCH:CurrentContract", [this] { return rt::Value(contract_.value()); });
    // The lambda captures the address of the figure, not its value, so one binding serves all
    // jobs. Passing a temporary here would leave a dangling reference.
    auto money = [&r](const std::string& name, const Money& m) { r.bind(name, [&m] { return rt::Value(m.value()); }); };
    auto pct = [&r](const std::string& name, const Pct4& p) { r.bind(name, [&p] { return rt::Value(p.value()); }); };
    money("GRANDBILLEDTODATE", billed_);
    money("GRANDRECEIVEDTODATE", received_);
    money("GRANDORIGINAL", f_.total.original);
    money("GRANDCURRENT", f_.total.current);
    money("GRANDCOSTTODATE", f_.total.costToDate);
    money("GRANDPROJECTED", f_.total.projected);
    money("GRANDVARIANCE", f_.total.variance);
    money("GRANDOVERRUN", f_.total.overrun);
    pct("GRANDCALC", f_.percentComplete);
    money("CONTRACTMINUSCOST", f_.projectedProfit);
    money("PROFITTODATE", f_.profitToDate);
    pct("PROFITRATE", f_.profitRate);
    money("CAPITALCONTRABUTION", f_.capitalContribution);
    money("REQUIREDCAPITAL", f_.requiredCapital);
    money("EARNEDTODATE", f_.earnedToDate);
    money("EXCESSBILLINGS", f_.excessBillings);
    money("UNDERBILLINGS", f_.underBillings);
    money("PAIDOUT", f_.paidOut);
    money("POSITIVECASHFLOW", f_.positiveCashFlow);
    money("NEGATIVECASHFLOW", f_.negativeCashFlow);
    // The amounts by type come from the input, where addLine accumulates them, and the percentages
    // from the computed figures.
    for (std::size_t i = 0; i < kTypes; ++i) {
      const std::string t(1, kLetters[i]);
      money("ORIGINAL" + t, in_.types[i].original);
      money("CURRENT" + t, in_.types[i].current);
      money("COSTTODATE" + t, in_.types[i].costToDate);
      money("PROJECTED" + t, in_.types[i].projected);
      money("CURRENTVARIANCE" + t, in_.types[i].variance);
      money("PROJECTEDOVERRUN" + t, in_.types[i].overrun);
      pct("PERCENTCOMPLETE" + t, f_.types[i].complete);
      pct("PERCENTBUDGET" + t, f_.types[i].budget);
      pct("PERCENTVAR" + t, f_.types[i].variance);
      pct("PERCENTOVR" + t, f_.types[i].overrun);
    }
    pct("PERCENTCOMPLETETOTAL", f_.totalPercents.complete);
    pct("PERCENTBUDGETTOTAL", f_.totalPercents.budget);
    pct("PERCENTVARTOTAL", f_.totalPercents.variance);
    pct("PERCENTOVRTOTAL", f_.totalPercents.overrun);
    r.bind("UDCOSTTYPEL", [] { return rt::Value(UDCOSTTYPEL.clip()); });
    r.bind("UDCOSTTYPEM", [] { return rt::Value(UDCOSTTYPEM.clip()); });
    r.bind("UDCOSTTYPES", [] { return rt::Value(UDCOSTTYPES.clip()); });
    r.bind("UDCOSTTYPEE", [] { return rt::Value(UDCOSTTYPEE.clip()); });
    r.bind("UDCOSTTYPEG", [] { return rt::Value(UDCOSTTYPEG.clip()); });
    r.bind("UDCOSTTYPE", [] { return rt::Value(UDCOSTTYPE.clip()); });
  }

  // Two formats are in play: the printed limit lines and asterisks follow the run's stored format,
  // while the job walk, the unposted billings and the as-of date follow the one in the limits.
  void begin(ReportRun& run, const RunLimits& limits) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = limits.format();
    const JCLIMITS_Record& stored = run.format();
    // This comes first because its result goes into the limit lines.
    const std::uint32_t forced = ApplyForcedManager();
    SummaryLimitStyle style;
    style.shortPeriodWording = true;
    style.colourLine = false;
    std::vector<RankedLine> lines = SummaryLimitLines(stored, forced, style);
    if (const std::string income = UnpostedIncomeLine(stored.TypeIncome); !income.empty())
      lines.push_back({limitrank::Payables + 1, income});
    if (stored.TypeE == 1)
      lines.push_back({limitrank::BillingType + 1, "* Using \"Latest Cost Estimate\" supplied by User (if available)"});
    if (stored.TypeE == 2) lines.push_back({limitrank::BillingType + 1, "* Using Total Budget as \"Latest Cost Estimate\""});
    SetLimitLines(OrderedLines(std::move(lines)));
    // The asterisks on the page refer to the footnote lines added above, so they appear for the
    // same two settings.
    if (stored.TypeE == 1 || stored.TypeE == 2)
      for (const char* name : {"?ASTERISK1", "?ASTERISK2", "?ASTERISKL", "?ASTERISKM", "?ASTERISKS", "?ASTERISKE",
                               "?ASTERISKG", "?ASTERISKB"})
        if (const int c = r.control(name); c >= 0) r.unhide(c);
    if (stored.TypeE == 1)
      if (const int c = r.control("?HIDEGROUP"); c >= 0) r.hide(c);
    run.setProgressText("Generating Comprehensive Summary Report");
    JOBFIELD = "OpenFiles";
    jobs_ = std::make_unique<SummaryJobs>(limits);
    // The zeros leave out the other unposted kinds; billings are the one kind printJob asks for.
    unposted_ = std::make_unique<UnpostedByJob>(0, 0, f.TypeIncome, 0);
    asOf_ = AsOfDate(f);
    lines_.open(JCCOST);
  }

  // Handles one slice of jobs per call. With 25 jobs and slices of 10, two calls return true and
  // the third prints five jobs and returns false; with exactly 20 jobs the third call prints
  // nothing.
  bool step(ReportRun& run) override {
    for (int n = 0; n < run.jobsPerSlice(); ++n) {
      if (!jobs_->next()) return false;
      // The header is copied because the reads made for this job may move the shared buffer before
      // the bands print.
      job_ = JCH;
      printJob(run);
      run.progress(jobs_->read(), jobs_->total());
    }
    return true;
  }

 private:

  void printJob(ReportRun& run) {
    const JCLIMITS_Record& f = run.limits().format();
    const std::string job = job_.JobID.clip();
    // addLine accumulates, so without this reset the previous job's amounts by type would run into
    // this one.
    in_ = {};
    in_.estimateMethod = f.TypeE;
    in_.userEstimate = job_.EstimatedTotalCost.value();
    billed_ = job_.Billed.value();
    received_ = job_.Received.value();
    // The stored totals cover the job's whole life, so under either window they are replaced by
    // calculated ones.
    if (f.SelectedDates != 0 || f.SelectedFP != 0) {
      calc::CalcResults r{};
      // A result of 1 means slots 1 and 2 hold billed and received; with another result the same
      // two slots hold what JCERROR is told.
      if (tlyjc::JcCalcFigures("", job, r, std::string_view("H"), f.LimitID) == 1) {
        billed_ = rt::Decimal::fromDouble(calc::slot(r, 1), 2);
        received_ = rt::Decimal::fromDouble(calc::slot(r, 2), 2);
      } else {
        tlyjc::JCERROR(calc::slot(r, 1), calc::slot(r, 2));
        // The job still prints, with zeros rather than stored totals that would ignore the window.
        billed_ = kZero;
        received_ = kZero;
      }
    }
    contract_ = ContractAsOf(job, job_.CurrentContract.value(), asOf_);
    std::vector<std::pair<double, double>> failures;
    // Every line's figures in one pass over the calculation's own read of
    // the job's lines.
    const std::string fieldReports = std::to_string(f.FieldReportsCurrent);
    tlyjc::JcCalcJobFigures(fieldReports, job, f.LimitID,
                            [&](const JCCOST_Record& l, std::uint8_t rc, const calc::CalcResults& r) {
                              // These start at zero for each line, so a line whose calculation
                              // failed still adds its budgets but no cost, projection, overrun or
                              // variance.
                              rt::Decimal projected, cost, overrun, variance;
                              if (rc == 1) {
                                projected = rt::Decimal::fromDouble(calc::slot(r, 2), 2);
                                cost = rt::Decimal::fromDouble(calc::slot(r, 3), 2);
                                overrun = rt::Decimal::fromDouble(calc::slot(r, 6), 2);
                                variance = rt::Decimal::fromDouble(calc::slot(r, 7), 2);
                              } else {
                                failures.push_back({calc::slot(r, 1), calc::slot(r, 2)});
                              }
                              // A type that is not exactly one character, such as a blank one, is
                              // passed on as a space instead of a letter.
                              const std::string_view type = rt::clipView(l.CostType.view());
                              in_.addLine(type.size() == 1 ? type[0] : ' ', l.OriginalBudget.value(),
                                          l.CurrentBudget.value(), cost, projected, overrun, variance);
                            });
    // Told after the pass: the message must not run inside it.
    for (const auto& [table, error] : failures) tlyjc::JCERROR(table, error);
    // Unposted billings join the billed to date by the calculation's rule
    // for unposted documents: inside a date window by their own dates, none
    // under a period window.
    if (f.TypeIncome) {
      const calc::Window window = calc::Window::of(f);
      for (const UnpostedAmount& a : unposted_->billings(job))
        if (window.unpostedIn(a.date)) billed_ = billed_.value() + a.amount;
    }
    // Copied this late because billed_ is final only after the unposted billings: 10,000 with an
    // unposted 500 inside the window enters the computation as 10,500.
    in_.contract = contract_.value();
    in_.billed = billed_.value();
    in_.received = received_.value();
    // When the format does not ask for paid out, the costly reads are skipped and the amount stays
    // as the reset left it.
    in_.paidOutOn = f.PRJournal == 1;
    if (in_.paidOutOn) in_.paidOut = PaidOut(f, job);
    f_ = ComputeComprehensive(in_);
    for (const char* b : {"?JOBTITLE", "?PROFITABILITY", "?CASHPOSITION", "?EARNEDBILLED", "?TRUECASHPOSITION",
                          "?JOBBREAKDOWN"})
      PrintBand(run, b);
  }

  std::unique_ptr<SummaryJobs> jobs_;
  std::unique_ptr<UnpostedByJob> unposted_;
  // A member rather than a local, so that the cost lines stay open from begin through all the
  // slices.
  db::TableScope lines_;
  rt::Date asOf_ = 0;
  JCHEADER_Record job_{};
  Money contract_, billed_, received_;
  ComprehensiveInput in_;
  ComprehensiveFigures f_;
};

}  // namespace
}  // namespace tlyjc::wip

extern "C" void PRINTJCCOMPSUMMARY() {
  using namespace tlyjc;
  // Declared before the run, so that it is still alive while the report's bindings point into it.
  wip::CompSummary body;
  ReportRunSettings s = wip::WipReportSettings("PrintJCCompSummary", "P77$REPORT", "P77$PROGRESSWINDOW");
  s.exports = false;
  s.applyLandscape = false;
  s.bars = BarRhythm::None;
  ReportRun(s).execute(body);
}
