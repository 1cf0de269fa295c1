// Summary type F in a KLW installation, "KLW Report": one review sheet per
// job with the estimate beside the costs to date and billings, gross profit
// and percentages, and blank "K L W" and "Projected" columns to fill in.
#include "reports/summary/Klw.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobBillingFigures.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/RunLimits.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/summary/IncomeCost.h"
#include "reports/summary/SummaryLedger.h"
#include "reports/summary/SummaryRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::summary {
namespace {

// Works out each job's budget, cost, billing, profit and percent-complete figures and prints them
// as one sheet per job. KlwFiguresOf computes a whole batch, and KlwFigures wraps it for the
// single job in the JCH buffer. PRINTKLW runs KlwBody: bind ties the printed names to JCH and
// job_, begin builds the limit lines and the job walk, and step prints. When its batch is used up,
// step calls readAhead, which copies the next jobs out of JCH and computes their figures together.
// The layout reads only JCH and job_, so step refills both before each print. begin has to come
// first, since without selection_ step finds no jobs.
std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }
rt::Decimal whole(const rt::Decimal& d) { return d.rescaled(0); }

// The budget of a cost-type letter (labor takes burden, other anything else).
rt::Decimal& budgetOf(KlwJob& j, const std::string& t) {
  if (t == "L" || t == "B") return j.laborBudget;
  if (t == "M") return j.materialBudget;
  if (t == "S") return j.subcontractBudget;
  if (t == "E") return j.equipmentBudget;
  // A blank, lower-case or unknown letter ends here, so no amount is dropped from the total. The
  // result is a reference, which lets callers add to or subtract from the budget in place.
  return j.otherBudget;
}
// Sorts letters exactly as budgetOf does. The two must change together, or a type's cost would
// stand beside another type's budget.
rt::Decimal& costOf(KlwJob& j, const std::string& t) {
  if (t == "L" || t == "B") return j.laborCost;
  if (t == "M") return j.materialCost;
  if (t == "S") return j.subcontractCost;
  if (t == "E") return j.equipmentCost;
  return j.otherCost;
}

}  // namespace

// Returns one entry per head, in the same order, and callers pair them by index. The job pointers
// in the heads must stay valid for the whole call. A head's billed amount is used only under a
// date or period window; otherwise the job's stored figure is taken.
std::vector<KlwJob> KlwFiguresOf(const JCLIMITS_Record& f, const UnpostedByJob& unposted,
                                 const std::vector<KlwHead>& heads) {
  std::vector<KlwJob> out(heads.size());
  if (heads.empty()) return out;
  const bool window = f.SelectedDates != 0 || f.SelectedFP != 0;
  std::vector<rt::Value> jobs;
  jobs.reserve(heads.size());
  for (std::size_t k = 0; k < heads.size(); ++k) {
    const JCHEADER_Record& h = *heads[k].job;
    KlwJob& j = out[k];
    jobs.emplace_back(h.JobID.clip());
    j.contract = h.CurrentContract.value();
    // Without a window the stored totals are the answer. With one, the cost and hour members are
    // left at zero here and filled from the ledger rows below.
    if (!window) {
      j.billed = h.Billed.value();
      // Burden joins labor, as it does in budgetOf: labor 900 and burden 100 show as 1000.
      j.laborCost = h.LaborCostToDate.value() + h.BurdenCostToDate.value();
      j.materialCost = h.MaterialCostToDate.value();
      j.subcontractCost = h.SubcontractCostToDate.value();
      j.equipmentCost = h.EquipmentCostToDate.value();
      j.otherCost = h.GeneralCostToDate.value();
      j.hours = h.LaborHoursToDate.value();
      j.totalCost = h.TotalCostToDate.value();
    } else {
      j.billed = heads[k].billed;
    }
  }
  std::vector<rt::Value> lines;      // record ids, for the ledger
  std::vector<std::size_t> lineJob;  // the place in `heads` of each
  // The callback's first argument is the job's place in jobs, which is also its place in heads and
  // out. Column numbers follow the field list, so r.decimal(2) is CurrentBudget and r.decimal(3)
  // is CurrentUnitBudget.
  if (!EachLineOfJobs(jobs, {"RecordID", "CostType", "CurrentBudget", "CurrentUnitBudget"},
                      [&](std::size_t at, const db::ColumnRow& r) {
                        KlwJob& j = out[at];
                        const std::string t(r.text(1));
                        budgetOf(j, t) = budgetOf(j, t) + r.decimal(2);
                        if (t == "L" || t == "B") j.hoursBudget = j.hoursBudget + r.decimal(3);
                        // lines and lineJob grow together, so a ledger row found for line n
                        // belongs to job lineJob[n]. Without a window both stay empty, which
                        // leaves the ledger read no codes to look up and the stored costs
                        // unchanged.
                        if (window) {
                          lines.emplace_back(std::string(r.text(0)));
                          lineJob.push_back(at);
                        }
                      }))
    ReadFailed("JCCost");
  // Names the column positions of ledgerFields. A field added or moved there needs the same change
  // here.
  enum { Period, Date, Side, Amount, LedgerType, Quantity };
  const std::vector<std::string> ledgerFields = {"FiscalPeriod", "TransDate", "CreditDebit",
                                                 "Amount",       "CostType",  "SubsidiaryQuantity"};
  if (!EachLedgerRowOfCodes(f, f.SelectedDates != 0, lines, ledgerFields, [&](std::size_t line, const db::ColumnRow& r) {
        // Both window tests include their end values, and a row has to pass each one that is
        // selected.
        if (f.SelectedFP && (r.decimal(Period) < f.FPFrom.value() || r.decimal(Period) > f.FPTo.value())) return;
        const rt::Date date = static_cast<rt::Date>(r.integer(Date));
        if (f.SelectedDates && (date < f.DateFrom || date > f.DateTo)) return;
        KlwJob& j = out[lineJob[line]];
        const bool debit = r.text(Side) == "D";
        // A debit adds and any other side subtracts: a debit of 500 and a credit of 120 leave a
        // cost of 380.
        const rt::Decimal amount = debit ? r.decimal(Amount) : -r.decimal(Amount);
        // The cost goes by the ledger row's own type, not by the type of the budget line it was
        // found under, so the two can land in different rows of the sheet.
        const std::string gt(r.text(LedgerType));
        costOf(j, gt) = costOf(j, gt) + amount;
        if (gt == "L" || gt == "B") j.hours = j.hours + (debit ? r.decimal(Quantity) : -r.decimal(Quantity));
        j.totalCost = j.totalCost + amount;
      }))
    ReadFailed("GLTrans");
  // Summed before the change orders are taken out, so the later deductions have to lower this
  // total as well as the single budgets.
  for (KlwJob& j : out)
    j.totalBudget = j.equipmentBudget + j.laborBudget + j.materialBudget + j.otherBudget + j.subcontractBudget;

  // The estimate as of the window: the change orders originated after the
  // cut-off come out of what the job stores of them, the approved ones'
  // amounts out of the contract and every revision the budgets hold out of
  // the budgets (the one rule every family's budget as of a date follows).
  rt::Date cutOff = 0;
  // With both windows selected the earlier end wins: a DateTo of 1000 and a period end of 990 give
  // 990. A period end of 0 is ignored, and a cut-off still at 0 skips the change orders
  // altogether.
  if (f.SelectedDates) cutOff = f.DateTo;
  if (f.SelectedFP) {
    const rt::Date end = PeriodWindowEnd(f);
    if (end != 0 && (cutOff == 0 || end < cutOff)) cutOff = end;
  }
  if (cutOff != 0) {
    std::vector<rt::Value> later;      // the orders' ids
    std::vector<std::size_t> laterJob;  // the place in `heads` of each
    if (!db::eachKeyRowOfMany(JCCOH_KEYJOBID, {"Status", "OriginationDate", "COID", "ApprovedAmt"}, {}, jobs, {},
                              [&](std::size_t at, const db::ColumnRow& r) {
                                const std::string_view status = r.text(0);
                                const auto made = static_cast<rt::Date>(r.integer(1));
                                if (ContractAsOfLeavesOut(status, made, cutOff))
                                  out[at].contract = out[at].contract - r.decimal(3);
                                // Tested apart from the contract rule, so an order may come out of
                                // the contract, the budgets, both or neither. Only the ids kept
                                // here have their detail rows read.
                                if (BudgetAsOfLeavesOut(status, made, cutOff)) {
                                  later.emplace_back(r.integer(2));
                                  laterJob.push_back(at);
                                }
                              }))
      ReadFailed("JCCOH");
    // The type letter directly follows the cost code in the CostCode field. With a COSTCODELEN of
    // 8 it is character 9, counting from 1.
    const int typeAt = static_cast<int>(COSTCODELEN) + 1;
    if (!db::eachKeyRowOfMany(JCCOD_KEYCOID, {"CostCode", "BudgetRevisionAmt", "QuantityRevisionAmt"}, {}, later, {},
                              [&](std::size_t order, const db::ColumnRow& r) {
                                KlwJob& j = out[laterJob[order]];
                                const std::string t = rt::SUB(std::string(r.text(0)), typeAt, 1);
                                budgetOf(j, t) = budgetOf(j, t) - r.decimal(1);
                                if (t == "L" || t == "B") j.hoursBudget = j.hoursBudget - r.decimal(2);
                                // A material revision of 50 lowers both materialBudget and
                                // totalBudget by 50, and a negative revision raises both.
                                j.totalBudget = j.totalBudget - r.decimal(1);
                              }))
      ReadFailed("JCCOD");
  }
  for (std::size_t k = 0; k < heads.size(); ++k) {
    KlwJob& j = out[k];
    if (f.TypeIncome == 1 || f.TypeIncome == 2)
      for (const UnpostedAmount& a : unposted.billings(up(heads[k].job->JobID.clip()))) j.billed = j.billed + a.amount;
    // Has to follow the change orders and the unposted billings, because every figure below
    // derives from them. A contract of 1000 with a budget of 800 gives an estimated profit of 200,
    // or 20 percent; 500 billed against a cost of 400 gives 100, also 20 percent.
    j.grossProfitEstimate = j.contract - j.totalBudget;
    j.grossProfit = j.billed - j.totalCost;
    j.percentProfitEstimate = whole(PercentOf(j.grossProfitEstimate, j.contract));
    j.percentProfit = whole(PercentOf(j.grossProfit, j.billed));
    j.percentComplete = whole(PercentOf(j.totalCost, j.totalBudget));
    // A cost of 960 on a budget of 800 comes to 120 percent and shows as 100. The profit
    // percentages have no such cap and may be negative.
    if (j.percentComplete > rt::Decimal(100)) j.percentComplete = rt::Decimal(100);
  }
  return out;
}

// Computes the job now in JCH. Under a window, a null windowBilled makes it look up the billed
// amount itself; without a window the argument is ignored.
KlwJob KlwFigures(const JCLIMITS_Record& f, const UnpostedByJob& unposted, const rt::Decimal* windowBilled) {
  const bool window = f.SelectedDates != 0 || f.SelectedFP != 0;
  // The head points at this copy, so the figures do not depend on JCH keeping its contents during
  // the reads.
  const JCHEADER_Record job = JCH;
  KlwHead head{&job, {}};
  if (window) head.billed = windowBilled ? *windowBilled : JobBillingFigures(f)[0];
  return KlwFiguresOf(f, unposted, {head})[0];
}

namespace {

class KlwBody : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    // Read in place at each print (the job buffer and job_ stay put).
    r.bindField("JCH:JobID", JCH.JobID);
    r.bindField("JCH:JobName", JCH.JobName);
    r.bindField("JCH:ProjectManager", JCH.ProjectManager);
    r.bindField("JCH:EstimatedCompletionDate", JCH.EstimatedCompletionDate);
    // Pairs each layout name with a member of KlwJob. The loop below binds that member inside
    // job_, so assigning a new value to job_ updates all these fields at once.
    const std::pair<const char*, rt::Decimal KlwJob::*> fields[] = {
        {"LOC:CURRENTCONTRACT", &KlwJob::contract},
        {"LOC:BILLED", &KlwJob::billed},
        {"LOC:LABORBUDGET", &KlwJob::laborBudget},
        {"LOC:MATERIALBUDGET", &KlwJob::materialBudget},
        {"LOC:SUBCONTRACTBUDGET", &KlwJob::subcontractBudget},
        {"LOC:EQUIPMENTBUDGET", &KlwJob::equipmentBudget},
        {"LOC:OTHERBUDGET", &KlwJob::otherBudget},
        {"LOC:HOURSBUDGET", &KlwJob::hoursBudget},
        {"LOC:TOTALBUDGET", &KlwJob::totalBudget},
        {"LOC:LABORCOSTTODATE", &KlwJob::laborCost},
        {"LOC:MATERIALCOSTTODATE", &KlwJob::materialCost},
        {"LOC:SUBCONTRACTCOSTTODATE", &KlwJob::subcontractCost},
        {"LOC:EQUIPMENTCOSTTODATE", &KlwJob::equipmentCost},
        {"LOC:OTHERCOSTTODATE", &KlwJob::otherCost},
        {"LOC:TOTALMANHOURS", &KlwJob::hours},
        {"LOC:TOTALCOSTTODATE", &KlwJob::totalCost},
        {"LOC:GROSSPROFITESTIMATE", &KlwJob::grossProfitEstimate},
        {"LOC:GROSSPROFIT", &KlwJob::grossProfit},
        {"LOC:PERCENTPROFITESTIMATE", &KlwJob::percentProfitEstimate},
        {"LOC:PERCENTPROFIT", &KlwJob::percentProfit},
        {"LOC:PERCENTCOMPLETE", &KlwJob::percentComplete}};
    for (const auto& [name, member] : fields) r.bindField(name, job_.*member);
  }
  // Order matters here: forced_ must be set before the limit lines that mention it, and unposted_
  // before the first batch. Any further job field that bind or KlwFiguresOf comes to use must also
  // be added to walk.jobFields.
  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    forced_ = ApplyForcedManager();
    // Only limits these figures apply: unposted receivables yes, unposted
    // or committed costs no.
    SummaryLimitStyle style;
    style.shortPeriodWording = true;
    style.committedLine = false;
    style.colourLine = false;
    std::vector<RankedLine> lines;
    for (RankedLine& l : SummaryLimitLines(run.format(), forced_, style))
      if (l.rank != limitrank::Timesheets && l.rank != limitrank::Payables) lines.push_back(std::move(l));
    // The rank only sets the line's place: five past Payables puts it after where the dropped
    // payables line would stand.
    lines.push_back({limitrank::Payables + 5, UnpostedIncomeLine(f.TypeIncome)});
    SetLimitLines(OrderedLines(std::move(lines)));
    // The last argument is 0 because the figures ask this object only for billings, never for
    // receipts.
    unposted_ = std::make_unique<UnpostedByJob>(0, 0, f.TypeIncome, 0);
    JOBFIELD = "OpenFiles";
    // The sheet prints no customer: the walk reads one only for a
    // user-defined test.
    SummaryJobOptions walk;
    walk.customers = false;
    // The walk reads what a line prints and its figures take (and the
    // tests' fields).
    walk.jobFields = {"JobID",          "JobName",           "ProjectManager",        "EstimatedCompletionDate",
                      "CurrentContract", "Billed",           "LaborCostToDate",       "BurdenCostToDate",
                      "MaterialCostToDate", "SubcontractCostToDate", "EquipmentCostToDate", "GeneralCostToDate",
                      "TotalCostToDate", "LaborHoursToDate"};
    selection_ = std::make_unique<SummaryJobs>(limits, walk);
  }
  bool step(ReportRun& run) override {
    // The jobs are read a few dozen at a time, their figures in a few reads
    // for the batch, and each prints as it comes.
    if (next_ == ahead_.size()) readAhead(run.limits().format());
    for (int n = 0; n < run.jobsPerSlice() && next_ < ahead_.size(); ++n) {
      const Ahead& a = ahead_[next_];
      // The walk has already moved JCH on to the last job it read, so the job being printed is put
      // back first.
      JCH = a.job;
      job_ = figures_[next_++];
      run.report().print("?DETAIL");
      run.progress(a.read > a.total ? 0 : a.read, a.total);
    }
    // A walk that ends exactly on a full batch is not known to be over yet. One more step then
    // reads nothing, prints nothing and returns false.
    return next_ < ahead_.size() || selection_;
  }

 private:
  struct Ahead {
    JCHEADER_Record job;
    std::int64_t read = 0, total = 0;  // the selection's progress at the job
  };

  // Replaces the batch with up to kJobsAhead jobs. It may be called only when all of the old batch
  // is printed, since it clears whatever is left.
  void readAhead(const JCLIMITS_Record& f) {
    ahead_.clear();
    figures_.clear();
    next_ = 0;
    while (selection_ && ahead_.size() < kJobsAhead) {
      if (!selection_->next()) {
        // A null selection_ marks the end of the walk, both for this loop and for the result of
        // step.
        selection_.reset();
        break;
      }
      ahead_.push_back({JCH, selection_->read(), selection_->total()});
    }
    if (ahead_.empty()) return;
    // Built only once ahead_ is complete, because the heads point into it and a growing vector
    // would move its elements.
    std::vector<KlwHead> heads;
    heads.reserve(ahead_.size());
    for (const Ahead& a : ahead_) heads.push_back({&a.job, {}});
    if (f.SelectedDates != 0 || f.SelectedFP != 0) {
      std::vector<std::string> ids;
      ids.reserve(ahead_.size());
      for (const Ahead& a : ahead_) ids.push_back(a.job.JobID.clip());
      const std::vector<std::array<rt::Decimal, 4>> billing = JobsBillingFigures(f, ids);
      // The first of the four billing figures is the billed amount, and ids went in batch order,
      // so index k is the same job on both sides.
      for (std::size_t k = 0; k < billing.size() && k < heads.size(); ++k) heads[k].billed = billing[k][0];
    }
    figures_ = KlwFiguresOf(f, *unposted_, heads);
  }

  std::vector<Ahead> ahead_;     // read ahead; those from next_ not printed yet
  std::vector<KlwJob> figures_;  // of ahead_, in its order
  // Indexes ahead_ and figures_ alike, so the two must stay the same length.
  std::size_t next_ = 0;
  std::uint32_t forced_ = 0;
  std::unique_ptr<UnpostedByJob> unposted_;
  std::unique_ptr<SummaryJobs> selection_;
  KlwJob job_;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTKLW() {
  using namespace tlyjc::summary;
  KlwBody body;
  tlyjc::ReportRunSettings s =
      SummaryReportSettings("PrintKLW", "P305$REPORT", "P305$PROGRESSWINDOW", {SummaryKind::NoExport, false, true});
  s.bars = tlyjc::BarRhythm::None;
  tlyjc::ReportRun(s).execute(body);
}
