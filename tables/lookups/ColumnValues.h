#pragma once
// The values of a db::readColumns row as the lookups show them.
#include <cstddef>
#include <string>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Value.h"

namespace tlyjc {

// A text column without its trailing blanks.
inline std::string ColumnText(const rt::Value& v) { return std::string(rt::clipView(v.toText())); }
// A money column (stored in cents).
inline rt::Decimal ColumnMoney(const rt::Value& v) { return rt::Decimal::fromRaw(v.toInt(), 2); }
// At most the first `n` characters, as a list column of that width holds.
inline std::string FirstChars(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace tlyjc
