#pragma once
// Value types shared by the job-cost calculation: money and quantities as the
// result slots keep them, and the percent widths the calculation works in.
#include <array>

#include "rt/Decimal.h"

namespace calc {

using Money = rt::Dec<15, 2>;      // currency and quantities of the slots
using Units = rt::Dec<15, 4>;      // stored quantities of a budget line
using Percent = rt::Dec<31, 14>;   // calculated percent complete
using UnitCost = rt::Dec<31, 15>;  // cost per unit
using BaseCost = rt::Dec<11, 2>;   // estimate form's base cost and budget floor

// The caller's array of fifteen REAL results, numbered 1..15 in the
// procedures' terms; slot(n) is element n-1.
using CalcResults = std::array<double, 15>;
inline double& slot(CalcResults& r, int n) { return r[static_cast<std::size_t>(n - 1)]; }
inline double slot(const CalcResults& r, int n) { return r[static_cast<std::size_t>(n - 1)]; }

// Table numbers that a failed calculation leaves in slot 1.
enum CalcTable : int { kTableJCHeader = 1, kTableJCCost = 2, kTableJCLimits = 3 };

}  // namespace calc
