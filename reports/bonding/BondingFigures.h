#pragma once
// The contracts-in-progress figures: one row per selected job from one batch
// calculation, and the values derived from a row before it prints.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/bonding/BondingSelection.h"
#include "reports/common/RunLimits.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc::bonding {

struct JobFigures {
  std::string sortId;  // section heading
  std::string status;  // "C" completed, "I" in progress; blank: left out
  std::string jobId, jobName, customer1, customer2;
  rt::Decimal costToDate, priorCost, estTotalCost, priorProfit, contract, billedToDate, priorBillings, budgeted, labor,
      laborOverhead, otherCost, contractLessBudget, billed;
  rt::Date completionDate = 0;
};

// Derived from a job's row, each rounded to its field: money to the cent,
// the whole-unit excess to units (signed), the percents to four places.
// Percents beyond the field's seven digits are held as they are.
struct DerivedFigures {
  rt::Decimal currentYrsCost, costToComplete, estFinalProfit, grossProfit, costPlusProfit, currentYrsProfit,
      priorYrsEarnings, currentYrsEarnings, currentYrsBillings, billingInExcess, costInExcess, contractBalance;
  rt::Decimal billingInExcessShort;
  rt::Decimal percentComplete, percentGrossMargin;
};

// `calculateLossShare` is the format's "Calculate Gross Profit to Date"
// (JCL:GJournal 1): a loss job's gross profit to date is then its
// cost-proportional share of the loss, else the whole loss.
DerivedFigures DeriveFigures(const JobFigures& job, bool calculateLossShare);

struct BondingFigures {
  std::vector<JobFigures> jobs;    // by job id
  std::set<std::string> sections;  // headings met, in ascending order
};

// The cutoff a fiscal-period limit gives a format without a date limit: the
// end of its last period, or of the last period before it when the ledger
// has no such period (an open "To"). Leaves the format alone otherwise.
void CutoffFromFiscalPeriod(JCLIMITS_Record& format);

// The figures of the jobs `filter` selects under `format` (prepared by the
// run, its cutoff set), for a forced manager (0: none); `userDefined` tells
// whether the format has user-defined job criteria.
BondingFigures GatherFigures(const JCLIMITS_Record& format, const JobFilter& filter, std::uint32_t forcedManager,
                             bool userDefined);
// The same under a run's manager limit.
BondingFigures GatherFigures(const JCLIMITS_Record& format, const JobFilter& filter, const ManagerLimit& managers,
                             bool userDefined);

}  // namespace tlyjc::bonding
