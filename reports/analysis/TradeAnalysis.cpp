// Report type M, "Job Cost Trade Analysis": each selected budget line's
// estimate against what the job is committed to spend on it (cost to date,
// optionally with unposted costs, and the cost still anticipated), with the
// savings or overrun; lines in Trades, General Requirements and Insurance
// and Fees, section and job totals, the profit as a percent of the contract.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/KeyCursor.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/EstimateFigures.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

namespace {

// What a line is still expected to cost, by the company's completion method
// (1 percent complete, 2 final cost, 3 additional cost, 4 extra cost); 0
// once the whole job is complete. A method without a reported figure
// expects the rest of the current budget.
rt::Decimal TradeAnticipated(int method, bool jobComplete, const rt::Decimal& percent, const rt::Decimal& finalCost,
                             const rt::Decimal& additional, const rt::Decimal& extra, const rt::Decimal& current,
                             const rt::Decimal& costs) {
  if (jobComplete || method < 1 || method > 4) return rt::Decimal();
  const rt::Decimal reported[] = {percent, finalCost, additional, extra};
  if (reported[method - 1].isZero()) return current.isZero() ? rt::Decimal() : current - costs;
  switch (method) {
    case 1: return (costs * rt::Decimal(100) / percent - costs).rescaled(2);
    case 2: return finalCost - costs;
    case 3: return additional;
    default: return current + extra;
  }
}

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

enum Section { kTrades, kGeneral, kFees };

// The seven figures of a line and of each total.
struct Figures {
  std::array<Money, 7> v{};
  void add(const Figures& f) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] += f.v[i].value();
  }
  // The figures as money cells of `row`.
  ExportRow& exportTo(ExportRow& row) const {
    for (const Money& m : v) row.figure(m.value(), ExportMoneyPicture());
    return row;
  }
};
enum Figure { kOriginal, kRevisions, kEstimate, kJobCosts, kAnticipated, kCommitted, kSavings };

struct Entry {
  std::string code, description, contractor;
  Section section = kTrades;
  Figures f;
  const JCCOST_Record* line = nullptr;
};

class TradeAnalysis : public AnalysisReportBody {
 public:
  TradeAnalysis() {
    bodyOptions_.hoursWorked = false;
    bodyOptions_.barOnJobSpacer = false;
  }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bindField("LastJobDescription", LastJobDescription);
    r.bindField("JOBCOMPLETEPROMPT", completePrompt_);
    r.bindField("CQCOSTCODE", entry_.code);
    r.bindField("CQDESCRIPTION", entry_.description);
    r.bindField("CQCONTRACTOR", entry_.contractor);
    r.bindField("PROFITMARGIN", profitMargin_);
    const char* const line[] = {"CQORIGINALBUDGET", "CQREVISIONS",      "CQTOTALESTIMATE", "CQJOBCOSTS",
                                "CQANTICIPATED",    "CQCOMMITTEDTOTAL", "CQSAVINGSOVERRUN"};
    const char* const totals[] = {"ORIGINAL", "REVISIONS", "CURRENT", "COSTTODATE", "ANTICIPATED", "PROJECTED",
                                  "OVERRUN"};
    for (std::size_t i = 0; i < 7; ++i) {
      r.bindField(line[i], entry_.f.v[i]);
      r.bindField(std::string("TOTALTRADE") + totals[i], trade_.v[i]);
      r.bindField(std::string("TOTALGEN") + totals[i], general_.v[i]);
      r.bindField(std::string("TOTAL") + totals[i], job_.v[i]);
    }
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = run.limits().format();
    run.startExport("Job Cost Trade Analysis", {});
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    options.calculate = false;
    options.jobTotal = false;
    options.ledgerActivity = false;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    // The window chooses jobs (or dates the extended heading): the lines
    // print their budgets as stored, as their cost is.
    options.budgetAsOfWindowEnd = false;
    startSelection(run, options);
    method_ = SYS.PercentCompleteMethod.value().toInt();
    if (f.UDJournal1 || f.UDJournal2) unposted_ = std::make_unique<UnpostedByJob>(f.UDJournal1, f.UDJournal2, 0, 0);
    reported_ = std::make_unique<db::KeyCursor>(
        JCC_KEYJOBID, std::vector<std::string>{"RecordID", "PercentComplete", "CostToCompleteReported",
                                               "AddlCostToCompleteReported", "ExtraCostReported"});
    jobs_ = 0;
  }

 private:
  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    const std::string job = JCH.JobID.clip();
    std::vector<Entry> entries;
    bool complete = true;
    if (!readEntries(run, job, entries, complete)) return;
    if (entries.empty()) return;
    if (jobs_++ > 0) closeJob(run, true);
    // The job's totals show its stored contract figures, as its lines show
    // their stored budgets and costs: the heading's window does not reach
    // them.
    lastJob_ = JCH;
    completePrompt_ = complete ? "Job has been marked as complete" : "";
    printJobTitle(run, [this](ExportRow& row) { row.literal("\t\t" + completePrompt_); });
    printSectionHeader(run, kTrades);
    section_ = kTrades;
    trade_ = general_ = job_ = {};
    for (const Entry& e : entries) {
      if (e.section == kGeneral && section_ == kTrades) {
        printSectionTotals(run);
        section_ = kGeneral;
        run.report().print("?SPACE");
        printSectionHeader(run, kGeneral);
      } else if (e.section == kFees && section_ != kFees) {
        printSectionTotals(run);
        section_ = kFees;
        run.report().print("?SPACE");
        printSectionHeader(run, kFees);
      }
      entry_ = e;
      run.report().print("?UNITS");
      run.exportLine(e.f.exportTo(run.exportRow().texts({e.code, e.description, e.contractor})));
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, *e.line, 4, static_cast<std::size_t>(COSTCODELEN), false);
      // Insurance and fees have no totals of their own: they reach the job's.
      if (e.section == kTrades) trade_.add(e.f);
      else if (e.section == kGeneral) general_.add(e.f);
      job_.add(e.f);
    }
  }

  // The job's selected lines as entries in section and code order, and
  // whether every line of the job (selected or not) is fully complete.
  bool readEntries(ReportRun& run, const std::string& job, std::vector<Entry>& entries, bool& complete) {
    const JCLIMITS_Record& f = run.limits().format();
    struct Reported {
      rt::Decimal percent, finalCost, additional, extra;
    };
    std::unordered_map<std::string, Reported> reported;
    if (!reported_->rowsOf(rt::Value(job), [&](const db::ColumnRow& r) {
          const rt::Decimal percent = rt::Decimal::fromDouble(r.real(1)).rescaled(4);
          if (percent < rt::Decimal(100)) complete = false;
          reported[std::string(r.text(0))] = {percent, r.decimal(2), r.decimal(3), r.decimal(4)};
        })) {
      ReadFailed("JCCost");
      return false;
    }
    std::unordered_map<std::string, rt::Decimal> unposted;
    if (unposted_) {
      for (const UnpostedTime& t : unposted_->timesheets(job)) unposted[rt::UPPER(t.code)] += t.amount;
      for (const UnpostedPayable& p : unposted_->payables(job)) unposted[rt::UPPER(p.code)] += p.amount;
    }
    const std::string feesFrom = rt::UPPER(f.AccountFrom.str()), feesTo = rt::UPPER(f.AccountTo.str());
    for (const AcceptedLine& a : selection_->lines()) {
      const JCCOST_Record& c = *a.line;
      Entry e;
      e.line = a.line;
      // Code and type (and as much of the group as ten characters hold): a
      // ten-character code keeps its type letter.
      e.code = rt::CLIP(rt::SUB(c.EntryMask.str(), 1, std::max<long>(10, COSTCODELEN + 1)));
      e.description = rt::CLIP(rt::SUB(c.Description.str(), 1, 50));
      if (c.CostType.clipped() == "S" && c.VendorNo != 0) e.contractor = rt::CLIP(rt::SUB(vendorName(c.VendorNo), 1, 30));
      const auto u = unposted.find(rt::UPPER(c.EntryMask.clip()));
      const rt::Decimal costs = c.CostToDate.value() + (u == unposted.end() ? rt::Decimal() : u->second);
      const Reported& rep = reported[c.RecordID.clip()];
      const rt::Decimal anticipated = TradeAnticipated(method_, complete, rep.percent, rep.finalCost, rep.additional,
                                                       rep.extra, c.CurrentBudget.value(), costs);
      if (f.Unfinished == 1 && !(costs < anticipated)) continue;
      e.f.v[kOriginal] = c.OriginalBudget.value();
      e.f.v[kRevisions] = c.ChangeOrders.value();
      e.f.v[kEstimate] = c.CurrentBudget.value();
      e.f.v[kJobCosts] = costs;
      e.f.v[kAnticipated] = anticipated;
      e.f.v[kCommitted] = costs + anticipated;
      e.f.v[kSavings] = c.CurrentBudget.value() - (costs + anticipated);
      // The fee codes' range holds 12 characters, compared padded.
      const std::string code = rt::UPPER(rt::FString<12>(c.CostCode.clip()).str());
      if (f.SelectedAccounts == 1 && code >= feesFrom && code <= feesTo) e.section = kFees;
      else if (c.CostType.clipped() == "G") e.section = kGeneral;
      entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.section != b.section ? a.section < b.section : rt::UPPER(a.code) < rt::UPPER(b.code);
    });
    return true;
  }

  void printSectionHeader(ReportRun& run, Section s) {
    static const char* const bands[] = {"?TRADEHEADER", "?GENHEADER", "?FEEHEADER"};
    run.report().print(bands[s]);
    if (s == kFees) {
      run.exportLine("\tInsurance and Fees");
      return;
    }
    run.exportHeadingLine(JoinColumns({"", s == kTrades ? "Trades" : "General Requirements", "", "", "Estimate", "", "",
                                       "Committed Cost", "", "Savings (+)"}));
    run.exportHeadingLine("Cost Code\tDescription\tContractor\tOriginal\tRevisions\tTotal\tJob Cost\tAnticipated\tTotal\tOverrun (-)");
  }

  // The open section's totals (Insurance and Fees has none).
  void printSectionTotals(ReportRun& run) {
    if (section_ == kFees) return;
    const bool trades = section_ == kTrades;
    run.report().print(trades ? "?TRADETOTALS" : "?GENERALTOTALS");
    const char* caption = trades ? "Trade Totals:" : "General Requirements Totals:";
    run.exportLine((trades ? trade_ : general_).exportTo(run.exportRow().texts({{}, {}, caption})));
  }

  // The last printed job's totals: its open section's (when asked), the
  // job's with its profit, the extended totals and the separator; the job
  // as stored in the JCHEADER buffer for the while.
  void closeJob(ReportRun& run, bool sectionTotals) {
    const JCHEADER_Record next = JCH;
    takeStoredJob(lastJob_);
    const rt::Decimal contract = JCH.CurrentContract.value();
    // Held whole: a margin wider than its column still prints.
    profitMargin_ = contract.isZero() ? rt::Decimal()
                                      : (rt::Decimal(100) * job_.v[kSavings].value() / contract).rescaled(2);
    if (sectionTotals) printSectionTotals(run);
    run.report().print("?JOBTOTALS");
    run.exportLine(job_.exportTo(run.exportRow().texts({LastJobDescription.clip() + " Job Totals:", {}, {}})));
    static const rt::Picture percent("@n-10.2~%~");
    run.exportLine(run.exportRow()
                       .literal("\t\tProfit as a Percent of Final Contract: ")
                       .figure(profitMargin_.value(), percent));
    run.exportLine("");
    run.exportLine("");
    const PanelSums sums{job_.v[kEstimate].value(), job_.v[kJobCosts].value(), job_.v[kCommitted].value()};
    // The extended totals' actual margin prints in the same field.
    if (run.limits().format().CRJournal == 1)
      profitMargin_ = WorkOutProfit(contract, JCH.Billed.value(), sums.budget, sums.cost, sums.projected).marginAct;
    endJob(run, sums);
    JCH = next;
  }

  void finish(ReportRun& run) override {
    // Even a report of no line closes with its (empty) totals.
    if (jobs_ == 0) {
      lastJob_ = {};
      section_ = kTrades;
      trade_ = general_ = job_ = {};
    }
    closeJob(run, run.limits().format().DetailSummary.clip() == "D");
    GrandChangeOrder = rt::Decimal();
    ChangeOrderGrandCount = 0;
  }

  std::unique_ptr<UnpostedByJob> unposted_;
  // What every line of each job reports of its completion, read beside the
  // job walk in its order: a statement a batch of jobs, not one a job.
  std::unique_ptr<db::KeyCursor> reported_;
  int method_ = 0, jobs_ = 0;
  Section section_ = kTrades;
  Entry entry_;
  Figures trade_, general_, job_;
  rt::Dec<15, 2> profitMargin_;
  std::string completePrompt_;
  JCHEADER_Record lastJob_{};
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTTRADEANALYSIS() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintTradeAnalysis", "P531$REPORT", "P531$PROGRESSWINDOW");
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  s.bars = BarRhythm::None;
  s.shadingBoxes.push_back("?HEADERSHADING:2");
  s.shadingBoxes.push_back("?HEADERSHADING:3");
  s.shadingBoxes.push_back("?HEADERSHADING:4");
  analysis::TradeAnalysis body;
  ReportRun(std::move(s)).execute(body);
}
