/*
 * Gives a selected date or period window an upper end where that is zero; ends already set are
 * kept.
 */
#include "calc/OpenEnds.h"

#include "rt/DateTime.h"
#include "rt/Decimal.h"

namespace calc {

void CompleteWindowEnds(JCLIMITS_Record& f) { CompleteWindowEnds(f, rt::TODAY()); }

void CompleteWindowEnds(JCLIMITS_Record& f, rt::Date today) {
  if (f.SelectedDates != 0 && f.DateTo == 0) f.DateTo = OpenDateEnd(today);
  if (f.SelectedFP != 0 && f.FPTo.value() == rt::Decimal()) f.FPTo = rt::Decimal(99999);
}

}  // namespace calc
