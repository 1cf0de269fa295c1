#pragma once
// A "combined" subcontract: every subcontract line one vendor has on a job,
// as one contract text and one amount (the fixed-layout contract and the
// designed subcontract form print the same).
#include <cstdint>
#include <string>

#include "rt/Decimal.h"

namespace tlyjc {

struct CombinedSubcontract {
  // per line, in code order: "(" code and type ") " description, a line
  // break, the memo and three line breaks
  std::string text;
  rt::Decimal total;  // the lines' current budgets
};

// Reads the job's "S" lines of `vendor` through the JCCOST buffer (left on
// the last row read); JCCOST must be open.
CombinedSubcontract GatherSubcontract(const std::string& job, std::int32_t vendor);

}  // namespace tlyjc
