#pragma once
// Terms of a ledger filter (GLTRANS with its job joined) on a format's
// limits, each value carried beside the filter under its name.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/CustomFilter.h"

namespace tlyjc {

// The job-date field of a format's job-date choice 1 to 11 (creation,
// construction begun ... closed); none for any other choice.
const char* JobDateField(int kind);

// The job's billing type of a format's choice 1 to 4 ("B", "A", "U", "T");
// none for any other choice.
const char* BillingTypeCode(int kind);

class LimitTerms {
 public:
  // `spaceBeforeClose`: alternatives end " )" rather than ")".
  explicit LimitTerms(bool spaceBeforeClose) : spaceBeforeClose_(spaceBeforeClose) {}

  CustomFilter f;
  std::string text(const std::string& s) { return f.name(rt::Value(s), true); }
  std::string number(std::int64_t n) { return f.name(rt::Value(n), false); }
  void add(const std::string& clause) { f.text += clause; }
  // " and field=from", or " and field>=from and field<=to".
  void range(const std::string& field, const std::string& from, const std::string& to, bool equal);
  // " and ( a or b ...)"; one alternative stands alone unless
  // `parenthesiseOne`; none selects nothing (" and 1=0").
  void anyOf(const std::vector<std::string>& items, bool parenthesiseOne = true);
  // The job's billing type, and the ledger's cost code upper-cased within
  // the format's range or among `codes` (its list).
  void billingType(const JCLIMITS_Record& format);
  void costCodes(const JCLIMITS_Record& format, const std::vector<std::string>& codes);

 private:
  bool spaceBeforeClose_;
};

}  // namespace tlyjc
