#pragma once
// GCALCCLASS: the pop-up calculator. Digits, the four operations, equals and
// clear; OK hands the shown value back.
#include "rt/Decimal.h"

namespace classlib {

class GCALCCLASS {
 public:
  // Opens on `value`; true with the result in `value`, false when cancelled.
  bool Ask(rt::Decimal& value, int decimals = 2);
};

}  // namespace classlib
