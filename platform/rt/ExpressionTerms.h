#pragma once
// What a compiled filter says about single texts, for a reader that passes
// over rows which cannot pass before trying the filter on them.
#include <string>
#include <vector>

#include "rt/Expression.h"

namespace rt {

// A comparison of a bound text (a field or local held as text) with a text
// constant that every value the expression passes meets: a term of its
// top-level AND. Texts compare as compareText does (blank-padded bytes).
struct TextTerm {
  enum Cmp : unsigned char { kEq, kLt, kLe, kGt, kGe };
  std::string name;  // as bound, e.g. "JCC:JobID"
  Cmp cmp = kEq;
  std::string text;
};

// The terms of an expression made by Expression::compile (none of anything else).
std::vector<TextTerm> textTerms(const Expression& e);

}  // namespace rt
