#pragma once
// The comprehensive job summary's reads apart from its printing: the
// contract as of the window's end, the as-of date, and the amount paid out
// for a job (subcontract invoice payments, distribution-line payments and
// payroll with its distributed burden).
#include <string>

#include "data/tables/JCLIMITS.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace tlyjc::wip {

// The end of the date window, or the end of the period window's last period
// when that is earlier; 0 when neither sets one.
rt::Date AsOfDate(const JCLIMITS_Record& runFormat);
// The contract less the approved change orders originated after `asOf`
// (the contract as stored when there is no as-of date).
rt::Decimal ContractAsOf(const std::string& job, const rt::Decimal& contract, rt::Date asOf);
// A payroll cost-distribution setting that distributes its burden to jobs:
// "Distribute", or a cost code followed by a cost type.
bool PayrollSettingDistributed(const std::string& setting);
rt::Decimal PaidOut(const JCLIMITS_Record& runFormat, const std::string& job);

}  // namespace tlyjc::wip
