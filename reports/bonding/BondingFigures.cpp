#include "reports/bonding/BondingFigures.h"

#include <algorithm>
#include <map>
#include <utility>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/RunLimits.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::bonding {

namespace {

rt::Decimal money(const rt::Decimal& d) { return d.rescaled(2); }
rt::Decimal percent(const rt::Decimal& a, const rt::Decimal& b) {
  return rt::Decimal::divide(a * rt::Decimal(100), b, 10).rescaled(4);
}

}  // namespace

DerivedFigures DeriveFigures(const JobFigures& j, bool calculateLossShare) {
  DerivedFigures d;
  d.currentYrsCost = money(j.costToDate - j.priorCost);
  d.costToComplete = money(j.estTotalCost - j.costToDate);
  d.estFinalProfit = money(j.contract - j.estTotalCost);
  if (!j.estTotalCost.isZero())
    d.grossProfit = money(rt::Decimal::divide(j.costToDate * d.estFinalProfit, j.estTotalCost, 10));
  else
    d.grossProfit = j.billedToDate;
  if (d.estFinalProfit.sign() < 0 && !calculateLossShare) d.grossProfit = d.estFinalProfit;
  d.percentComplete = j.estTotalCost.isZero() ? rt::Decimal(100).rescaled(4) : percent(j.costToDate, j.estTotalCost);
  d.costPlusProfit = money(j.costToDate + d.grossProfit);
  d.currentYrsProfit = money(d.grossProfit - j.priorProfit);
  d.priorYrsEarnings = money(j.priorCost + j.priorProfit);
  d.currentYrsEarnings = money(d.costPlusProfit - d.priorYrsEarnings);
  d.currentYrsBillings = money(j.billedToDate - j.priorBillings);
  const rt::Decimal excess = money(j.billedToDate - d.costPlusProfit);
  d.billingInExcessShort = excess.rescaled(0);
  d.billingInExcess = excess.sign() < 0 ? rt::Decimal(0).rescaled(2) : excess;
  d.costInExcess = excess.sign() > 0 ? rt::Decimal(0).rescaled(2) : -excess;
  d.contractBalance = money(j.contract - j.billedToDate);
  d.percentGrossMargin =
      d.estFinalProfit.sign() > 0 ? percent(d.estFinalProfit, j.contract) : rt::Decimal(0).rescaled(4);
  return d;
}

void CutoffFromFiscalPeriod(JCLIMITS_Record& f) {
  if (!f.SelectedFP || f.SelectedDates) return;
  if (const rt::Date end = PeriodWindowEnd(f)) f.DateTo = end;
}

namespace {

// A job's rows of the calculation, summed as the calculation hands them on:
// the report prints a line a job, so it keeps a job's figures, not its lines.
struct JobCalc {
  std::string jobId;   // as the job's first row names it
  bool ownRow = false; // the first row is the job's own (no record id)
  rt::Decimal billed, billedThroughBoundary;  // of the first row
  rt::Decimal costThroughBoundary;            // of the rows after the first
  rt::Decimal budget, costToDate, projected, labor, burden, other;
  // The budget revisions of the change orders the budget as of the cutoff
  // leaves out, of each line's cost code (as often as lines name it).
  rt::Decimal laterRevisions;
};

struct CalcRows {
  std::vector<JobCalc> jobs;  // in the calculation's order
  std::map<std::string, std::size_t> byJob;
};

// `changeOrders`, when given, are the run's change orders whose revisions
// the budget as of the format's cutoff leaves out of each job's lines.
CalcRows Calculate(const JCLIMITS_Record& format, const JobFilter& filter,
                   const ChangeOrdersByJob* changeOrders = nullptr) {
  const JCLIMITS_Record kept = JCL;
  JCL = format;
  rt::MapBinder values;
  filter.bind(values);
  // Without a date or period limit the calculation gives the stored figures.
  const bool window = format.SelectedDates || format.SelectedFP;
  const rt::Date cutoff = format.DateTo;
  CalcRows out;
  // The later revisions of the job in hand, by cost code in capitals.
  std::string revisionsOf;
  bool haveRevisions = false;
  std::map<std::string, rt::Decimal> revisions;
  auto laterRevision = [&](const std::string& job, const std::string& mask) -> const rt::Decimal* {
    if (!haveRevisions || revisionsOf != job) {
      revisions.clear();
      for (const ChangeOrderHeader& h : changeOrders->of(job)) {
        if (!BudgetAsOfLeavesOut(h.status, h.origination, cutoff)) continue;
        for (const ChangeOrderLine& l : changeOrders->linesOf(h.coid)) revisions[rt::UPPER(l.costCode)] += l.revision;
      }
      revisionsOf = job;
      haveRevisions = true;
    }
    const auto it = revisions.find(mask);
    return it == revisions.end() ? nullptr : &it->second;
  };
  JcCalcViewEach("", window ? std::optional<std::uint32_t>(format.LimitID) : std::nullopt, filter.text, &values,
                 [&](const JcCalcQueueRow& r) {
                   std::string key = rt::UPPER(r.JobID.clip());
                   auto [it, added] = out.byJob.emplace(key, out.jobs.size());
                   JobCalc* job = nullptr;
                   if (added) {
                     out.jobs.emplace_back();
                     job = &out.jobs.back();
                     job->jobId = r.JobID.clip();
                     job->ownRow = r.RecordID.clip().empty();
                     job->billed = r.Billed.value();
                     job->billedThroughBoundary = r.BilledThroughBoundary.value();
                   } else {
                     job = &out.jobs[it->second];
                     job->costThroughBoundary += r.CostThroughBoundary.value();
                   }
                   job->budget += r.Budget.value();
                   if (window && changeOrders)
                     if (const std::string mask = rt::UPPER(r.EntryMask.clip()); !mask.empty())
                       if (const rt::Decimal* later = laterRevision(key, mask)) job->laterRevisions += *later;
                   job->costToDate += r.CostToDate.value();
                   job->projected += r.ProjectedCost.value();
                   job->labor += r.LaborCost.value();
                   job->burden += r.BurdenCost.value();
                   job->other += r.CostToDate.value() - r.LaborCost.value() - r.BurdenCost.value();
                 });
  JCL = kept;
  return out;
}

// The end of the last closed fiscal period ending by `cutoff`; 0 when none.
rt::Date ClosedPeriodEndBy(rt::Date cutoff) {
  const GLFISCAL_Record kept = GLF;
  rt::Date end = 0;
  db::TableScope tables{GLFISCAL};
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = 65535;
  db::SET(GLF_KEYFISCALPERIODDOWN, GLF_KEYFISCALPERIODDOWN);
  for (;;) {
    db::NEXT(GLFISCAL);
    if (rt::ERRORCODE()) break;
    if (GLF.Closed == 1 && GLF.EndDate != 0 && GLF.EndDate <= cutoff) {
      end = GLF.EndDate;
      break;
    }
  }
  rt::clearError();
  GLF = kept;
  return end;
}

// Each job's prior-years billings (its own row's) and cost (its lines').
struct PriorYears {
  rt::Decimal billings, cost;
};
using PriorYearsByJob = std::map<std::string, PriorYears>;

PriorYearsByJob PriorYearsOf(const CalcRows& calc) {
  PriorYearsByJob out;
  for (const auto& [job, at] : calc.byJob) {
    PriorYears& p = out[job];
    p.billings = calc.jobs[at].billedThroughBoundary;
    p.cost = calc.jobs[at].costThroughBoundary;
  }
  return out;
}

// Under a date limit the calculation's prior years run to the limit's own
// end, which would leave nothing of the cutoff's year as current: the
// report's prior years end instead with the last closed fiscal period ending
// by the cutoff (none: no prior years), as a fiscal-period limit's do. They
// are the ledger's figures of a second pass whose dates end there.
PriorYearsByJob PriorYearsToClosedPeriod(const JCLIMITS_Record& format, const JobFilter& filter) {
  const rt::Date end = ClosedPeriodEndBy(format.DateTo);
  if (end == 0) return {};
  JCLIMITS_Record upTo = format;
  upTo.DateTo = end;
  // Only the ledger counts: no unposted documents.
  upTo.UDJournal1 = 0;
  upTo.UDJournal2 = 0;
  upTo.SelectedJournalIDs = 0;
  return PriorYearsOf(Calculate(upTo, filter));
}

std::string CustomerLine(std::uint32_t id) {
  if (id == 0) return {};
  const ARCUST_Record kept = ARC;
  db::CLEAR(ARCUST);
  ARC.CustomerID = id;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  std::string line;
  if (rt::ERRORCODE() == 0) line = "(" + std::to_string(id) + ") " + ARC.CustomerName.str();
  ARC = kept;
  return line.size() > 80 ? rt::SUB(line, 1, 80) : line;
}

}  // namespace

BondingFigures GatherFigures(const JCLIMITS_Record& f, const JobFilter& filter, std::uint32_t forcedManager,
                             bool userDefined) {
  return GatherFigures(f, filter, ManagerLimit(f, forcedManager), userDefined);
}

BondingFigures GatherFigures(const JCLIMITS_Record& f, const JobFilter& filter, const ManagerLimit& managers,
                             bool userDefined) {
  BondingFigures out;
  const bool window = f.SelectedDates || f.SelectedFP;
  std::unique_ptr<ChangeOrdersByJob> changeOrders;
  if (window) changeOrders = std::make_unique<ChangeOrdersByJob>(true, ChangeOrdersByJob::LineOrder::Any);
  const CalcRows calc = Calculate(f, filter, changeOrders.get());
  PriorYearsByJob prior;
  if (window && f.TypeL != 1)
    prior = f.SelectedFP == 1 ? PriorYearsOf(calc) : PriorYearsToClosedPeriod(f, filter);
  const rt::Date cutoff = f.DateTo;

  // Candidates: each job's own row, less those of another manager.
  std::vector<std::string> candidates;
  {
    for (const JobCalc& r : calc.jobs) {
      if (!r.ownRow) continue;
      const std::string& job = r.jobId;
      if (!managers.admits(job)) continue;
      if (candidates.empty() || !rt::sameTextNoCase(candidates.back(), job)) candidates.push_back(job);
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const std::string& a, const std::string& b) { return rt::compareText(a, b) < 0; });
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  const JCHEADER_Record keptJob = JCH;
  db::TableScope tables{JCHEADER, ARCUST};
  // At most a figure a candidate: one block, not the doublings' (twice the
  // jobs' while the last one moves them).
  out.jobs.reserve(candidates.size());
  for (const std::string& id : candidates) {
    JobFigures q;
    q.jobId = id;
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) continue;
    if (userDefined && !tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f.LimitID)) {
      out.jobs.push_back(q);  // no heading, no status: never printed
      continue;
    }
    q.sortId = SectionHeading(f, JCH);
    out.sections.insert(q.sortId);
    if (!f.SuppressJobName) q.jobName = JCH.JobName.clip();
    const JobCalc& own = calc.jobs[calc.byJob.at(rt::UPPER(id))];
    if (f.UsePriorMonthBudgets) q.contract = JCH.PriorMonthContract.value();
    if (window) {
      if (f.TypeL == 1) {
        q.priorBillings = JCH.PriorYearsBillings.value();
        q.priorCost = JCH.PriorYearsCost.value();
        q.priorProfit = JCH.PriorYearsProfit.value();
      } else {
        if (const auto p = prior.find(rt::UPPER(id)); p != prior.end()) {
          q.priorBillings = p->second.billings;
          q.priorCost = p->second.cost;
        }
        q.priorProfit = q.priorBillings - q.priorCost;
      }
      if (!f.UsePriorMonthBudgets) {
        q.contract = JCH.CurrentContract.value();
        if (f.TypeB == 0)
          for (const ChangeOrderHeader& h : changeOrders->of(id))
            if (ContractAsOfLeavesOut(h.status, h.origination, cutoff)) q.contract -= h.approved;
      }
    } else {
      q.priorBillings = JCH.PriorYearsBillings.value();
      q.priorCost = JCH.PriorYearsCost.value();
      q.priorProfit = JCH.PriorYearsProfit.value();
      q.contract = JCH.CurrentContract.value();
    }
    // Billed to date is the calculation's in both cases: with no window its
    // job row holds the stored figure, with unposted billings when asked.
    q.billedToDate = own.billed;
    const bool storedEstimate = f.UDJournal1Text.clip() != "1" && !JCH.EstimatedTotalCost.isZero();
    if (storedEstimate) q.estTotalCost = JCH.EstimatedTotalCost.value();
    q.billed = JCH.Billed.value();
    const std::string stored = JCH.CompletionStatus.clip();
    if (stored == "C" || stored == "I") q.status = stored;
    q.completionDate = JCH.CompletionDate;
    q.budgeted += own.budget;
    if (window) q.budgeted -= own.laterRevisions;
    q.costToDate += own.costToDate;
    if (JCH.EstimatedTotalCost.isZero()) q.estTotalCost += own.projected;
    q.labor += own.labor;
    q.laborOverhead += own.burden;
    q.otherCost += own.other;
    if (f.UDJournal1Text.clip() == "1") q.estTotalCost = q.budgeted;
    q.contractLessBudget = q.contract - q.budgeted;
    if (q.status == "C") {
      if (f.CommittedCostSummary == 1 && q.estTotalCost != q.costToDate) q.estTotalCost = q.costToDate;
    } else if (q.status.empty()) {
      q.status = (q.costToDate >= q.estTotalCost && !q.costToDate.isZero()) ? "C" : "I";
      const std::string limit = f.CompleteInProcess.clip();
      if ((limit == "C" && q.status == "I") || (limit == "I" && q.status == "C")) continue;
    }
    if (f.APJournal == 2 && q.billedToDate > q.contract) q.contract = q.billedToDate;
    if (f.CRJournal == 2 && q.costToDate > q.estTotalCost) q.estTotalCost = q.costToDate;
    if (f.PrintNotes) {
      q.customer1 = CustomerLine(JCH.CustomerID);
      q.customer2 = CustomerLine(JCH.CustomerID2);
    }
    for (rt::Decimal* m :
         {&q.costToDate, &q.priorCost, &q.estTotalCost, &q.priorProfit, &q.contract, &q.billedToDate, &q.priorBillings,
          &q.budgeted, &q.labor, &q.laborOverhead, &q.otherCost, &q.contractLessBudget, &q.billed})
      *m = money(*m);
    out.jobs.push_back(std::move(q));
  }
  JCH = keptJob;
  return out;
}

}  // namespace tlyjc::bonding
