// Report type L, "Job Status Report": for each selected job its contract,
// change orders by status, billings, receipts and open retainage; its cost
// codes against their estimate with series, sub-series and group subtotals;
// totals by cost type, the cost of doing business, a contract and profit
// panel, the billing phases and the hours worked; then its notes. The
// installation picks the panel's variant (reports/common/SummaryVariants.h).
// Nothing is exported.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/ARINV.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/JCPHASE.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "db/KeyCursor.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/JobStatusFigures.h"
#include "reports/analysis/LevelSums.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SummaryVariants.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// The pair of figures kept at each subtotal level. LevelSums holds one for the sub-series, series,
// group, job and grand levels, and est here is the budget after the date window's change orders
// come off.
struct Sums {
  Money est, cost;
  void add(const Sums& s) {
    est = est.value() + s.est.value();
    cost = cost.value() + s.cost.value();
  }
};

// One of a job's cost types: its estimate as stored (before the date
// window's change orders come off) and its cost to date.
struct TypeTotal {
  // The stored estimate can differ from the one in Sums: a line stored at 1,000 with 200 of change
  // orders outside the window adds 1,000 here and 800 there, so the type estimates need not add up
  // to the job's estimate.
  rt::Decimal est, cost;
};

// Report body that works through members: each print step first sets the figures, then prints a
// band whose bound callbacks read them. A figure set after its band is printed comes too late, and
// one left unset shows the value of an earlier band.
class JobStatus : public AnalysisReportBody {
 public:
  explicit JobStatus(bool contractVariant) : contractVariant_(contractVariant) {
    bodyOptions_.notesHeading = false;
  }

  // Ties report variables to members. VARIANCE and COSTSPENT serve the cost code lines, subtotals,
  // type totals, job panel and grand totals alike, so the code that prints such a band must work
  // both out again just before it.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLevelCaptions(run);
    r.bind("JCH:CustomerID", [] { return rt::Value(static_cast<std::int64_t>(JCH.CustomerID)); });
    r.bind("JCH:BeginConstDate", [] { return rt::Value(static_cast<std::int64_t>(JCH.BeginConstDate)); });
    r.bind("JCH:EstimatedCompletionDate",
           [] { return rt::Value(static_cast<std::int64_t>(JCH.EstimatedCompletionDate)); });
    r.bind("ARC:CustomerName", [this] { return rt::Value(customerName_); });
    r.bind("LOC:PROJECTMANAGER", [this] { return rt::Value(projectManager_); });
    r.bind("LOC:SUPERINTENDENT", [this] { return rt::Value(superintendent_); });
    // The index is captured by value because the loop variable is gone by the time a callback
    // runs.
    for (int i = 0; i < 3; ++i)
      r.bind("ADDRESS" + std::to_string(i + 1), [this, i] { return rt::Value(address_[i]); });
    r.bind("COSTRING", [this] { return rt::Value(heading_.approvedCaption); });
    r.bind("COPSTRING", [this] { return rt::Value(heading_.pendingCaption); });
    r.bind("CORSTRING", [this] { return rt::Value(heading_.rejectedCaption); });
    r.bind("COISTRING", [this] { return rt::Value(heading_.internalCaption); });
    r.bind("CHANGEORDERTOTAL", [this] { return rt::Value(heading_.approved); });
    r.bind("PCHANGEORDERTOTAL", [this] { return rt::Value(heading_.pending); });
    r.bind("RCHANGEORDERTOTAL", [this] { return rt::Value(heading_.rejected); });
    r.bind("ICHANGEORDERTOTAL", [this] { return rt::Value(heading_.internal); });
    r.bind("UNBILLEDBACKLOG", [this] { return rt::Value(heading_.unbilled); });
    r.bind("OPENRETAINAGE", [this] { return rt::Value(heading_.openRetainage); });
    r.bind("MOD:UNPAIDBALANCE", [this] { return rt::Value(heading_.unpaid); });

    bindLineCode(run);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bind("VARIANCE", [this] { return rt::Value(variance_); });
    r.bind("COSTSPENT", [this] { return rt::Value(spent_); });
    struct Level {
      const char *est, *cost;
      const Sums* sums;
    };
    // One row for each level of sums_, giving the two report variables that show its estimate and
    // cost. A new level needs its row here as well as its sums.
    for (const Level& l : {Level{"GROUPCURRENT2", "GROUPCOSTTODATE2", &sums_.series2},
                           Level{"GROUPCURRENT", "GROUPCOSTTODATE", &sums_.series1},
                           Level{"CGCURRENT", "CGCOSTTODATE", &sums_.group},
                           Level{"TOTALCURRENT", "TOTALCOSTTODATE", &sums_.job},
                           Level{"GRANDCURRENT", "GRANDCOSTTODATE", &sums_.grand}}) {
      r.bindField(l.est, l.sums->est);
      r.bindField(l.cost, l.sums->cost);
    }
    r.bind("TTQ:TYPE", [this] { return rt::Value(typeCaption_); });
    r.bind("TTQ:ESTCOSTS", [this] { return rt::Value(type_.est); });
    r.bind("TTQ:ACTUALCOSTS", [this] { return rt::Value(type_.cost); });
    r.bind("BURDENDESCRIPTION", [this] { return rt::Value(burdenCaption_); });
    r.bind("PRELIMINARYTOTAL", [this] { return rt::Value(burden_); });
    r.bind("LOC:DIFFERENCE", [this] { return rt::Value(difference_); });
    const std::pair<const char*, rt::Decimal ProfitFigures::*> profit[] = {
        {"GROSSPROFITEST", &ProfitFigures::grossEst},
        {"GROSSPROFITACT", &ProfitFigures::grossAct},
        {"PROFITMARGIN", &ProfitFigures::marginAct},
        {"PERCENTPROFITEST", &ProfitFigures::percentEst},
        {"PERCENTPROFITACT", &ProfitFigures::percentAct},
        {"PERCENTPROFITCONTRACTEST", &ProfitFigures::marginEst},
        {"PERCENTPROFITCONTRACTACT", &ProfitFigures::marginAct}};
    // The member pointer is copied through an init capture, since a structured binding cannot be
    // captured directly before C++20. Each callback then picks its own figure out of profit_.
    for (const auto& [name, field] : profit)
      r.bind(name, [this, field = field] { return rt::Value(profit_.*field); });
    r.bindField("JCP:PhaseNumber", phase_.number);
    r.bindField("JCP:Description", phase_.description);
    r.bind("JCP:ContractAmount", [this] { return rt::Value(phase_.scheduled); });
    r.bind("JCP:PriorBilled", [this] { return rt::Value(phase_.billed); });
    // Balance and percentage are worked out when asked for, so printPhases only has to set phase_
    // and phases_. With 10,000 scheduled and 4,000 billed the balance is 6,000.
    r.bind("PHASEBALANCE", [this] { return rt::Value(phase_.scheduled - phase_.billed); });
    r.bind("PHASEPERCENT", [this] { return rt::Value(PercentOf(phase_.billed, phase_.scheduled)); });
    r.bind("TOTALSCHEDULED", [this] { return rt::Value(phases_.scheduled); });
    r.bind("TOTALPHASEBILLED", [this] { return rt::Value(phases_.billed); });
    r.bind("TOTALPHASEBALANCE", [this] { return rt::Value(phases_.scheduled - phases_.billed); });
    r.bind("TOTALPHASEPERCENT", [this] { return rt::Value(PercentOf(phases_.billed, phases_.scheduled)); });
    r.bind("GRANDCONTRACTORIG", [this] { return rt::Value(grand_.original); });
    r.bind("GRANDCONTRACTCURRENT", [this] { return rt::Value(grand_.current); });
    r.bind("GRANDBILLED", [this] { return rt::Value(grand_.billed); });
    // The actual side of the contract is the whole current contract in the contract variant and
    // the billings otherwise. printJobTotals and finish make the same choice for the profit
    // figures, so the three must change together.
    r.bind("GRANDCONTRACTACTUAL", [this] { return rt::Value(contractVariant_ ? grand_.current : grand_.billed); });
  }

  // Prepares a run: the selection options, cleared grand figures, stripe colours and the four
  // cursors that are then reused for job after job.
  void begin(ReportRun& run, const RunLimits& limits) override {
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    // The heading binds both dates straight from the JCH buffer, so they have to be among the job
    // fields that are read.
    for (const char* field : {"BeginConstDate", "EstimatedCompletionDate"}) options.jobFields.emplace_back(field);
    options.jobTotal = false;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    options.departmentOnLines = true;
    // It reads none of the calculation's queues: each job's lines come with
    // their figures from one pass of the calculation.
    options.calculateJobInOnePass = true;
    startSelection(run, options, sums_);
    grand_ = {};
    choice_ = {};
    jobsPrinted_ = 0;
    const JCLIMITS_Record& f = run.limits().format();
    // The panel's stripes take the readability bars' colour.
    if (f.ColorBars && f.BarColor > 0) {
      // Both variants' stripes are coloured, whichever panel will print. A name the layout lacks
      // gives a negative control number and is passed over.
      report::Report& r = run.report();
      for (int i = 1; i <= 8; ++i)
        for (const std::string& name : stripeNames(i))
          if (const int c = r.control(name); c >= 0) r.setFill(c, f.BarColor);
    }
    // The order of the column names in these four cursors is a contract: the row callbacks fetch
    // by position, so moving or inserting a name means changing the indexes in printHeading or
    // printPhases.
    changeOrders_ = std::make_unique<db::KeyCursor>(
        JCCOH_KEYJOBID,
        std::vector<std::string>{"Status", "OriginationDate", "RequestedAmt", "ApprovedAmt", "BudgetAmt"});
    invoices_ = std::make_unique<db::KeyCursor>(
        ARI_KEYJOBID, std::vector<std::string>{"Retention", "RetentionReleased", "RetentionCleared"});
    managers_ = std::make_unique<db::KeyCursor>(JCM_KEYJOBID, std::vector<std::string>{"Type", "EmployeeID"});
    phaseRows_ = std::make_unique<db::KeyCursor>(
        JCP_KEYJOBID, std::vector<std::string>{"PhaseNumber", "Description", "ContractAmount", "PriorBilled"});
  }

 private:
  // Gives the stripe's name in each panel: index 0 for the standard one, index 1 for the contract
  // variant. For 3 these are ?GREENBOX3 and ?GREENBOX3:2.
  static std::vector<std::string> stripeNames(int i) {
    // The stripes are numbered boxes (?GREENBOX1 ...): the name is built, not written whole.
    const std::string n = std::string("?") + "GREENBOX" + std::to_string(i);
    return {n, n + ":2"};
  }

  // The order matters. The heading adjusts the contract figures in the JCH buffer and clears the
  // burden base, the lines fill the sums and type totals, and the totals step uses all of these.
  void printJob(ReportRun& run) override {
    printHeading(run);
    printLines(run);
    printJobTotals(run);
    endOfJob(run);
  }

  // ---- the job heading
  void printHeading(ReportRun& run) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    const std::string job = JCH.JobID.clip();
    // The approved change orders and receivables outside the window come
    // off the buffer's contract, billed, retained and received.
    const JobContract contract =
        WorkOutJobContract(f, selection_->approvedChangeOrders(), selection_->receivablesOutside());
    std::vector<StatusChangeOrder> others;
    // Columns are status, origination date, then requested, approved and budget amounts. The rows
    // are collected first because the heading is worked out from the whole list at once.
    if (!changeOrders_->rowsOf(rt::Value(job), [&](const db::ColumnRow& row) {
          others.push_back({std::string(row.text(0)), static_cast<rt::Date>(row.integer(1)), row.decimal(2),
                            row.decimal(3), row.decimal(4)});
        }))
      ReadFailed("JCCOH");
    // This replaces the whole heading, so open retainage can only be summed after it.
    heading_ = WorkOutStatusHeading(f, contract, others);
    reportChangeOrders_ += contract.changeOrders;
    heading_.openRetainage = rt::Decimal();
    if (!invoices_->rowsOf(rt::Value(job), [&](const db::ColumnRow& row) {
          // Each invoice adds what was retained less what was released and cleared: 500 - 200 -
          // 100 leaves 200 open. A job with no invoices keeps the zero set above.
          heading_.openRetainage = heading_.openRetainage + row.decimal(0) - row.decimal(1) - row.decimal(2);
        }))
      ReadFailed("ARInv");
    // Added after WorkOutJobContract has adjusted the buffer, so the grand figures agree with
    // those printed for each job. Moving these lines above that call would bring the amounts
    // outside the window back in.
    grand_.billed += JCH.Billed.value();
    grand_.current += JCH.CurrentContract.value();
    grand_.original += JCH.OriginalContract.value();
    customerName_ = customerNameOf(JCH.CustomerID);
    address_ = JobAddressLines(JCH);
    projectManager_.clear();
    superintendent_.clear();
    std::vector<std::pair<std::string, std::uint32_t>> people;
    if (!managers_->rowsOf(rt::Value(job), [&](const db::ColumnRow& row) {
          people.emplace_back(std::string(row.text(0)), static_cast<std::uint32_t>(row.integer(1)));
        }))
      ReadFailed("JCManager");
    // For each role the first row that yields a name wins; a row whose employee has a blank name
    // leaves the place open for a later one. Other roles are ignored.
    for (const auto& [role, employee] : people) {
      std::string* into = rt::CLIP(role) == "Project Manager"  ? &projectManager_
                          : rt::CLIP(role) == "Superintendent" ? &superintendent_
                                                               : nullptr;
      if (into && into->empty()) *into = employeeNameOf(employee);
    }
    jobIdString_ = "Job " + job;
    if (f.ColorCoding) {
      const std::int32_t c = JobStatusColour(JCH.Closed == 1, JCH.Active != 0);
      for (const char* name : {"?JCH:JOBID", "?JCH:JOBNAME:3", "?JCH:JOBID:2", "?JCH:JOBNAME:2"})
        if (const int ctl = r.control(name); ctl >= 0) r.setTextColour(ctl, c);
    }
    r.print(contractVariant_ ? "?JOBTITLENOCO" : "?JOBTITLE");
    LastJobDescription = rt::SUB(JCH.JobName.str(), 1, 30);
    // The base builds up line by line in printLines, so it must be zero before each job or the
    // next job's burden would include this one's cost.
    burdenBase_ = rt::Decimal();
  }

  // Looks a customer up once and keeps the answer, with the placeholder text stored in place of a
  // blank name. Returning a reference is sound because an unordered_map does not move its elements
  // when it grows.
  const std::string& customerNameOf(std::uint32_t id) {
    auto it = customers_.find(id);
    if (it == customers_.end()) {
      std::string name = CustomerNameOf(id);
      if (name.empty()) name = "No customer assigned.";
      it = customers_.emplace(id, std::move(name)).first;
    }
    return it->second;
  }
  // Same scheme as for customers, but a blank name is kept blank, because printHeading tests for
  // it when it fills the two roles.
  const std::string& employeeNameOf(std::uint32_t id) {
    auto it = employees_.find(id);
    if (it == employees_.end()) it = employees_.emplace(id, EmployeeNameOf(id)).first;
    return it->second;
  }

  // ---- the budget lines and their subtotals
  void printLines(ReportRun& run) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    const bool detail = f.DetailSummary.clip() == "D";
    const bool byGroup = f.PrintOrder.clip() == "G";
    sums_.startJob();
    types_.clear();
    auto close = [&](BreakLevel level, const std::string&, const Sums& s) {
      // Group subtotals print in the detail form only, each level's figures
      // start again either way.
      if (level == BreakLevel::Group && (!detail || !byGroup)) return;
      // Cost less estimate, so a positive variance means over budget: 1,250 against 1,000 gives
      // 250. The same sign is used for lines, types, job and grand totals.
      variance_ = s.cost.value() - s.est.value();
      spent_ = PercentOf(s.cost.value(), s.est.value());
      const char* band = SubtotalBand(level);
      run.bar(band);
      r.print(band);
      if (detail) {
        run.bar("?SPACE");
        r.print("?SPACE");
      }
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) {
      const rt::Decimal cost = figures_.ActualCostToDate.value();
      // The cost type's estimate is the budget as stored.
      TypeTotal& t = types_[line_.CostType.clip()];
      t.est += a.storedCurrentBudget.value();
      t.cost += cost;
      // Quantities are summed for labour lines alone, while the amounts below take in every
      // accepted line. These figures run across all jobs, are cleared in begin and decide the
      // grand band in finish.
      if (line_.CostType.clipped() == "L") choice_.laborToDate += figures_.QuantityToDate.value();
      choice_.projected += figures_.ProjectedCost.value();
      choice_.original += line_.OriginalBudget.value();
      // The opposite sign to variance_: what is left of the budget, so 1,000 budgeted with 1,250
      // spent gives -250.
      choice_.remaining += line_.CurrentBudget.value() - cost;
      choice_.overrun += figures_.ProjectedOverrun.value();
      choice_.variance += figures_.CurrentVariance.value();
      sums_.add({line_.CurrentBudget.value(), cost});
      // Collects the job's cost as the base for the cost of doing business; printJobTotals applies
      // the rate once the lines are done.
      if (f.GJournal != 0) burdenBase_ += cost;
      if (detail) {
        // Code, cost type and group code are joined with blanks and cut to 15 characters, so a
        // long cost code can push the group code out.
        costCodeDisplay_ =
            rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
        variance_ = cost - line_.CurrentBudget.value();
        spent_ = PercentOf(cost, line_.CurrentBudget.value());
        run.bar("?UNITS");
        r.print("?UNITS");
        if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_);
      }
    });
  }

  // ---- the job's totals, panel, phases and hours
  void printJobTotals(ReportRun& run) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    Sums& job = sums_.job;
    if (!types_.empty()) {
      variance_ = job.cost.value() - job.est.value();
      spent_ = PercentOf(job.cost.value(), job.est.value());
      run.bar("?JOBTOTALSPAGED");
      r.print("?JOBTOTALSPAGED");
      run.bar("?SPACE");
      r.print("?SPACE");
    }
    // By type letter: B, E, G, L, M, S.
    for (const auto& [letter, t] : types_) {
      typeCaption_ = CostTypeCaption(letter);
      // The callbacks read type_ and not the map, so each entry is copied there before its band
      // prints.
      type_ = t;
      variance_ = t.cost - t.est;
      spent_ = PercentOf(t.cost, t.est);
      run.bar("?TYPETOTAL");
      r.print("?TYPETOTAL");
    }
    if (f.GJournal != 0) {
      run.bar("?SPACE");
      r.print("?SPACE");
      burden_ = BurdenOf(burdenBase_, f.AmountFrom.value());
      // Burden goes into both the job and the grand cost, so the grand totals match the panels.
      // The job total band above has already printed without it: with a cost of 10,000 and a
      // burden of 500 that band shows 10,000 and the panel 10,500.
      job.cost = job.cost.value() + burden_;
      sums_.grand.cost = sums_.grand.cost.value() + burden_;
      burdenCaption_ = BurdenCaption(f.AmountFrom.value());
      run.bar("?BURDENLINE");
      r.print("?BURDENLINE");
    }
    // Worked out again because the type loop has overwritten both figures and the job's cost may
    // now include burden.
    variance_ = job.cost.value() - job.est.value();
    spent_ = PercentOf(job.cost.value(), job.est.value());
    const rt::Decimal contract = JCH.CurrentContract.value();
    // The second argument is the actual side of the profit figures. With a contract of 100,000 and
    // 60,000 billed, the contract variant passes 100,000 and the standard panel 60,000.
    profit_ = WorkOutProfit(contract, contractVariant_ ? contract : JCH.Billed.value(), job.est.value(),
                            job.cost.value(), rt::Decimal());
    difference_ = contract - job.cost.value();
    for (int i = 1; i <= 8; ++i) {
      // The bar is stepped for each of the eight stripes, even one whose control is absent, so
      // that the alternation stays in step. Visibility has to be set before the panel is printed
      // below.
      const bool shown = run.barStep();
      const int c = r.control(stripeNames(i)[contractVariant_ ? 1 : 0]);
      if (c >= 0) r.setHidden(c, !shown);
    }
    r.print(contractVariant_ ? "?JOBTOTALSDUNSTOW" : "?JOBTOTALSNOPAGE");
    printPhases(run);
    // Whatever its name suggests, this setting decides here whether the hours worked are printed.
    if (f.UsePriorMonthBudgets) printHoursWorked(run, JCH.JobID.clip(), true);
  }

  // Reads all of the job's phases before printing, so a job with none gets neither heading nor
  // totals.
  void printPhases(ReportRun& run) {
    report::Report& r = run.report();
    std::vector<Phase> phases;
    if (!phaseRows_->rowsOf(rt::Value(JCH.JobID.clip()), [&](const db::ColumnRow& row) {
          phases.push_back({std::string(row.text(0)), std::string(row.text(1)), row.decimal(2), row.decimal(3)});
        }))
      ReadFailed("JCPhase");
    if (phases.empty()) return;
    r.print("?BILLINGHEAD");
    // The totals belong to one job and must start from zero here, as the member outlives it.
    phases_ = {};
    for (const Phase& p : phases) {
      phase_ = p;
      run.bar("?BILLINGLINE");
      r.print("?BILLINGLINE");
      phases_.scheduled += p.scheduled;
      phases_.billed += p.billed;
    }
    run.bar("?BILLINGTOTALS");
    r.print("?BILLINGTOTALS");
    run.bar("?SPACE");
    r.print("?SPACE");
  }

  void endOfJob(ReportRun& run) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    if (f.PrintNotes == 1) printNotes(run);
    // True when one job is selected by equal limits, compared without regard to case, such as
    // "a100" to "A100". A page break after the job is then left out and the four spacer bands
    // print instead.
    const bool oneJobRange = f.SelectedJobs == 1 && rt::UPPER(f.JobFrom.clip()) == rt::UPPER(f.JobTo.clip());
    if (f.PaginateJobs == 1 && !oneJobRange) {
      r.print("?PAGEBREAK");
    } else {
      for (int i = 0; i < 4; ++i) r.print("?SPACE");
    }
    // Counted once the job is fully printed; finish prints no grand totals while this is zero.
    ++jobsPrinted_;
  }

  // Prints the grand totals by refilling the members that the job bands used, heading_ and profit_
  // included. The last job's values are lost, so this has to follow all job printing.
  void finish(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    // A run that took no job prints nothing (the frame says so).
    if (jobsPrinted_ == 0 || SingleJobFormat(f)) return;
    const Sums& g = sums_.grand;
    const rt::Decimal actual = contractVariant_ ? grand_.current : grand_.billed;
    profit_ = WorkOutProfit(grand_.current, actual, g.est.value(), g.cost.value(), rt::Decimal());
    // Both amounts come from the summed contracts: with 100,000 original, 120,000 current and
    // 90,000 billed, the backlog is 30,000 and the change orders are 20,000.
    heading_.unbilled = grand_.current - grand_.billed;
    heading_.approved = grand_.current - grand_.original;
    variance_ = g.cost.value() - g.est.value();
    spent_ = PercentOf(g.cost.value(), g.est.value());
    heading_.approvedCaption = "Total Change Orders (" + std::to_string(reportChangeOrders_) + "):";
    if (f.SJournal == 1 && r.pageOpen()) r.print("?PAGEBREAK");
    // Estimate and cost complete the figures gathered line by line and must be set before fitsFlat
    // is asked. The cost already includes each job's burden.
    choice_.estimate = g.est.value();
    choice_.costToDate = g.cost.value();
    r.print(choice_.fitsFlat() ? "?GRANDTOTALSFLAT" : "?GRANDTOTALS");
    r.print("?GRANDCONTRACT");
  }

  struct Phase {
    rt::FString<10> number;
    rt::FString<30> description;
    rt::Decimal scheduled, billed;
    // Needed for the phase_ member, which exists before any row is read; the other constructor
    // lets printPhases build an entry straight from a row.
    Phase() = default;
    Phase(const std::string& n, const std::string& d, rt::Decimal s, rt::Decimal b)
        : number(n), description(d), scheduled(s), billed(b) {}
  };
  struct PhaseTotals {
    rt::Decimal scheduled, billed;
  };
  // Contract amounts summed once per job in printHeading. They are kept apart from sums_, which
  // grows with every cost line.
  struct GrandContract {
    rt::Decimal original, current, billed;
  };

  // Fixed for the life of the body. It selects the job title band, the panel, its stripes and what
  // counts as the actual side of the contract.
  bool contractVariant_;
  LevelSums<Sums> sums_;
  // An ordered map, because the type totals print in the order of its keys.
  std::map<std::string, TypeTotal> types_;
  std::string typeCaption_;
  TypeTotal type_;
  StatusHeading heading_;
  int reportChangeOrders_ = 0;
  std::string customerName_, projectManager_, superintendent_;
  std::array<std::string, 3> address_;
  // Names already looked up, by id. They are kept from job to job, so a customer or employee who
  // recurs is not read again.
  std::unordered_map<std::uint32_t, std::string> customers_, employees_;
  rt::Decimal variance_, spent_;
  rt::Decimal burdenBase_, burden_, difference_;
  std::string burdenCaption_;
  ProfitFigures profit_;
  Phase phase_;
  PhaseTotals phases_;
  GrandContract grand_;
  GrandBandChoice choice_;
  int jobsPrinted_ = 0;
  // Created in begin and empty until then, so the heading and phase steps depend on begin having
  // run.
  std::unique_ptr<db::KeyCursor> changeOrders_, invoices_, managers_, phaseRows_;
};

}  // namespace
}  // namespace tlyjc::analysis

// Entry point with C linkage, so its name stays unmangled for callers. The settings are moved into
// the run, while body is passed by reference and lives until execute returns.
extern "C" void PRINTJOBSTATUS() {
  using namespace tlyjc;
  ReportRunSettings s = analysis::AnalysisReportSettings("PrintJobStatus", "P749$REPORT", "P749$PROGRESSWINDOW");
  s.exports = false;
  s.landscapeBeforeFont = true;
  s.barsRestartOnNewPage = false;
  s.shadingBoxes = {"?HEADERSHADING:3", "?HEADERSHADING:2", "?HEADERSHADING"};
  analysis::JobStatus body(InstalledSummaryVariants().jobStatusContract);
  ReportRun(std::move(s)).execute(body);
}
