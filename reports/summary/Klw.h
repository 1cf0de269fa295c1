#pragma once
// The KLW summary's figures of one job: the estimate (contract and current
// budgets as of the window's cut-off) beside the billings and costs to date
// by cost type, with gross profit and whole percentages.
#include <vector>

#include "data/tables/JCHEADER.h"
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

// A job whose figures are asked with others: its header, and under a
// window what it billed in it.
struct KlwHead {
  const JCHEADER_Record* job = nullptr;
  rt::Decimal billed;
};

// The figures of several jobs, in the order of `heads`: their lines in one
// read, under a window the lines' ledger rows in another, and with a
// cut-off the jobs' change orders in a third and the later orders' lines in
// a fourth, so a run of many jobs pays a few round trips a batch, not a few
// a job. A failed read is noted for the run (ReadFailed).
std::vector<KlwJob> KlwFiguresOf(const JCLIMITS_Record& f, const UnpostedByJob& unposted,
                                 const std::vector<KlwHead>& heads);

}  // namespace tlyjc::summary
