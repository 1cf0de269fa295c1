#pragma once
// Prior-year cost and billings of every job, from the ledger's job rows up
// to a fiscal period, and their writing into the jobs.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "rt/Decimal.h"

namespace tlyjc::bonding {

struct PriorYearSums {
  std::string jobId;  // as the ledger holds it
  rt::Decimal billings, cost;
};

// The ledger rows of a job the calculation counts (calc::CalcSource::
// jobLedgerRow), receipts ("C/R") aside, in periods up to `lastPeriod`,
// summed by job id (upper case): a row whose cost code is all zeros, or one
// marked as a job billing, is billing (credits add), every other row cost
// (debits add). Nothing (the thread's error set) when the ledger could not
// be read: sums of the rows read before would be taken for the jobs'.
[[nodiscard]] std::optional<std::map<std::string, PriorYearSums>> SumPriorYears(std::uint16_t lastPeriod);

// Every job takes its sums (billings, cost, billings less cost); a job
// without any has its figures set to 0 (written only when they were not).
// One transaction, the jobs read inside it: false (said, naming the job)
// when a write failed, the jobs could not be read or the transaction could
// not start, every job then as it was. A job another station saved or
// deleted after the run read it is left as it is and named once the others
// are written.
bool WritePriorYears(const std::map<std::string, PriorYearSums>& sums,
                     const std::function<void(std::int64_t done, std::int64_t total)>& progress = {});

// The last period of the year before today's: the highest period ending in
// an earlier calendar year; 0 when none does.
std::uint16_t DefaultPriorYearPeriod();

}  // namespace tlyjc::bonding
