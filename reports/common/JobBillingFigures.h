#pragma once
// What a job billed and received in a format's window, as every family
// counts it: the job calculation at level "H" (the stored figures without a
// window).
#include <array>

#include "data/tables/JCLIMITS.h"
#include "rt/Decimal.h"

namespace tlyjc {

// Billed, received, retained and released of the job in the JCHEADER buffer
// in the format's window, to the cent; zeros after a failed calculation,
// which is reported.
std::array<rt::Decimal, 4> JobBillingFigures(const JCLIMITS_Record& f);

}  // namespace tlyjc
