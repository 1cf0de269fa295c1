#pragma once
// The values of a db::readColumns row as the lookups show them, and the
// lookups' reads taken as a whole.
#include <cstddef>
#include <optional>
#include <string>

#include "db/ColumnReader.h"
#include "db/ErrorClass.h"
#include "db/ReadScope.h"
#include "frame/LibraryFrame.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "rt/Value.h"

namespace tlyjc {

// The reads a lookup makes to build its rows, answered as a whole
// (db::ReadScope): a read that failed is told ("database disk image is
// malformed (11) Reading JCCost") once the rows are built, through the library's error object, and
// those rows are not shown as if they were all there.
//
//   LookupReads reads;
//   const auto lines = db::readColumns(...);
//   for (const auto& r : RowsOrNone(lines)) ...
//   if (!reads.allReadOrTold()) return false;
class LookupReads {
 public:
  bool allReadOrTold() const { return reads_.tellUnlessWhole(CurrentErrors ? *CurrentErrors : db::defaultErrors()); }

 private:
  db::ReadScope reads_;
};

// A read's rows, none when it failed (which LookupReads then tells). The
// read must be held by the caller: its rows live in it.
inline const db::ColumnRows& RowsOrNone(const std::optional<db::ColumnRows>& read) {
  static const db::ColumnRows none;
  return read ? *read : none;
}
const db::ColumnRows& RowsOrNone(const std::optional<db::ColumnRows>&& read) = delete;

// A text column without its trailing blanks.
inline std::string ColumnText(const rt::Value& v) { return std::string(rt::clipView(v.toText())); }
// A money column (stored in cents).
inline rt::Decimal ColumnMoney(const rt::Value& v) { return rt::Decimal::fromRaw(v.toInt(), 2); }
// At most the first `n` characters, as a list column of that width holds.
inline std::string FirstChars(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace tlyjc
