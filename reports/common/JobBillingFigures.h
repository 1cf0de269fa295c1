#pragma once
// What a job billed and received in a format's window, as every family
// counts it: the job calculation at level "H" (the stored figures without a
// window).
#include <array>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "rt/Decimal.h"

namespace tlyjc {

// Billed, received, retained and released of the job in the JCHEADER buffer
// in the format's window, to the cent; zeros after a failed calculation,
// which is reported.
std::array<rt::Decimal, 4> JobBillingFigures(const JCLIMITS_Record& f);

// JobBillingFigures of several jobs (by id) from one read of their billing
// rows a few dozen jobs at a time, `[k]` of `jobIds[k]`; none when the format has no window, zeros
// after a failed calculation, which is reported once (a failed read is left
// to the report run's read watch, which stops the run).
std::vector<std::array<rt::Decimal, 4>> JobsBillingFigures(const JCLIMITS_Record& f,
                                                           const std::vector<std::string>& jobIds);

}  // namespace tlyjc
