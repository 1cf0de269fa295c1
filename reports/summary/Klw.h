#pragma once
// The KLW summary's figures of one job: the estimate (contract and current
// budgets as of the window's cut-off) beside the billings and costs to date
// by cost type, with gross profit and whole percentages.
#include "data/tables/JCLIMITS.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Decimal.h"

namespace tlyjc::summary {

struct KlwJob {
  rt::Decimal contract, billed;
  // Labor (with burden), material, subcontract, equipment, other.
  rt::Decimal laborBudget, materialBudget, subcontractBudget, equipmentBudget, otherBudget, hoursBudget, totalBudget;
  rt::Decimal laborCost, materialCost, subcontractCost, equipmentCost, otherCost, hours, totalCost;
  rt::Decimal grossProfitEstimate, grossProfit;
  // Whole percentages, signed: a loss prints negative.
  rt::Decimal percentProfitEstimate, percentProfit, percentComplete;
};

// The figures of the job in the JCHEADER buffer under the format (bounds
// completed); `unposted` holds the unposted receivables the format asks for.
// Under a window, `windowBilled` (when given) is what the job billed in it,
// read for several jobs at once (JobsBillingFigures); otherwise the job's
// own calculation gives it.
KlwJob KlwFigures(const JCLIMITS_Record& f, const UnpostedByJob& unposted, const rt::Decimal* windowBilled = nullptr);

}  // namespace tlyjc::summary
