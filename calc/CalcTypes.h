#pragma once
// Value types shared by the job-cost calculation: money and quantities as the
// result slots keep them, and the percent widths the calculation works in.
#include <array>
#include <cstdint>

#include "rt/Decimal.h"

namespace calc {

using Money = rt::Dec<15, 2>;      // currency and quantities of the slots
using Units = rt::Dec<15, 4>;      // stored quantities of a budget line
using Percent = rt::Dec<31, 14>;   // calculated percent complete
using UnitCost = rt::Dec<31, 15>;  // cost per unit
using BaseCost = rt::Dec<11, 2>;   // estimate form's base cost and budget floor

// A fixed-point value as a REAL: the nearest double, as the runtime's
// conversion gives it, without going through text when the digits fit.
inline double toReal(const rt::Decimal& d) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr rt::int128 kExact = rt::int128{1} << 53;
  if (d.scale() < 0 || d.scale() > 22) return d.toDouble();
  const rt::int128 r = d.raw();
  if (r < kExact && r > -kExact) return static_cast<double>(static_cast<long long>(r)) / kPow10[d.scale()];
  // Wider values held exactly by a double (a whole percent at fourteen
  // decimals) divide as correctly.
  if (r > -(rt::int128{1} << 62) && r < (rt::int128{1} << 62)) {
    const double x = static_cast<double>(static_cast<long long>(r));
    if (static_cast<long long>(x) == static_cast<long long>(r)) return x / kPow10[d.scale()];
  }
  return d.toDouble();
}
template <int P, int S>
double toReal(const rt::Dec<P, S>& d) { return toReal(d.value()); }

// The caller's array of fifteen REAL results, numbered 1..15 in the
// procedures' terms; slot(n) is element n-1.
using CalcResults = std::array<double, 15>;
inline double& slot(CalcResults& r, int n) { return r[static_cast<std::size_t>(n - 1)]; }
inline double slot(const CalcResults& r, int n) { return r[static_cast<std::size_t>(n - 1)]; }

// The unposted-documents switches of a format (costs from unposted
// timesheets and payables invoices, income from unposted receivables): 0
// none, 1 every batch, 2 ("Include only from non-repeating batches") only the
// batches not marked repeating, a document whose batch cannot be read
// counting as repeating. Every report family and the calculation read a
// switch through this; `repeating` is asked only under 2.
template <typename Repeating>
bool unpostedBatchCounts(std::uint8_t sw, Repeating&& repeating) {
  if (sw == 0) return false;
  return sw != 2 || !repeating();
}
inline bool unpostedBatchCounts(std::uint8_t sw, bool repeating) {
  return unpostedBatchCounts(sw, [repeating] { return repeating; });
}

// Table numbers that a failed calculation leaves in slot 1: the line, job
// and format tables, then (a read of another table that failed) each table
// the calculation reads, numbered by calcTableNumber (CalcEntry.h).
enum CalcTable : int { kTableJCHeader = 1, kTableJCCost = 2, kTableJCLimits = 3 };

}  // namespace calc
