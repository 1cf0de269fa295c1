#pragma once
// Pieces of the limit-description lines every report family writes: dates,
// period numbers and labels, customer and employee names, user-defined field
// captions. A row that is not found gives an empty text; the buffers the
// lookups use are left as they were.
#include <cstdint>
#include <string>

#include "rt/Decimal.h"

namespace tlyjc {

// A limit line is at most 100 characters.
std::string LimitCut100(std::string s);
// mm/dd/yy with leading zeros; empty for no date.
std::string LimitDate(std::int32_t day);
// A whole number as plain digits.
std::string LimitNumber(const rt::Decimal& d);
// The 5-character label of a fiscal period, clipped.
std::string FiscalPeriodLabel(const rt::Decimal& period);
std::string CustomerNameOf(std::uint32_t id);
// The employee's full name, clipped.
std::string EmployeeNameOf(std::uint32_t id);
// The line of a job category letter ("Commercial Jobs Only" for C …, the
// MSHA line for M); empty for any other letter.
std::string CategoryLimitText(const std::string& letter);
// "Jobs with Job Entry Dates from 01/02/26 to 01/31/26" for job-date kind
// 1 to 11 of the limits forms; empty for any other kind.
std::string JobDateLimitLine(int kind, std::int32_t from, std::int32_t to);
// Caption n (1-15) of the USERDEF row of `file` ("JCHeader", "ARCust"), clipped.
std::string UserDefinedLabel(const char* file, std::uint32_t n);

}  // namespace tlyjc
