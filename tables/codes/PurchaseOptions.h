#pragma once
// Purchase options: change orders kept once for the company under the
// reserved job id "Options" (no job may take that id), maintained through
// BROWSEPURCHASEOPTIONS, UPDATEPURCHASEOPTION and UPDATEPURCHASEOPTIONDETAIL.
// A pick leaves the option's COID in DECIMALVARIABLE and the option in the
// JCCOHALIAS buffer for IMPORTPURCHASEOPTION.
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Decimal.h"

namespace tlyjc {

inline constexpr const char* kOptionsJobId = "Options";
// Whether a job id is the one options are kept under (in any letter case,
// as job ids are compared).
bool IsReservedJobId(std::string_view jobId);

// The option's total cost: its lines' item costs (quantities play no part).
rt::Decimal OptionTotalCost(std::int32_t coid);
// "Labor" for L ... "Burden" for B; blank for any other letter.
std::string CostTypeName(std::string_view letter);

}  // namespace tlyjc
