#pragma once
// Percent complete, projected cost, overrun, variance and committed percent of
// one budget line, from the base figures the cost pass has settled. Pure
// arithmetic: the only outside read is the matching material line, which the
// caller supplies on demand.
#include <cstdint>
#include <functional>
#include <optional>

#include "calc/CalcTypes.h"

namespace calc {

// The budget line's stored fields that the percent methods read.
struct PercentLine {
  char costType = ' ';                // L M S E G B
  double percentComplete = 0;         // field-reported percent (PC)
  Money storedCost;                   // cost to date as stored
  Units storedUnits;                  // units to date as stored
  Units unitBudget;                   // current unit budget
  Money committedCosts;               // stored open commitments
  Money costToCompleteReported;       // method 2: reported final cost
  Money addlCostToCompleteReported;   // method 3
  Money extraCostReported;            // method 4
};

struct PercentSettings {
  int method = 1;                     // 1..4; anything else runs no method
  rt::Decimal tolerance;              // completion tolerance, a percentage
  bool subcontractCommitment = false; // S lines count as fully committed
};

// The saved format's fields that matter here; `present` is false when the
// caller named no format.
struct PercentFormat {
  bool present = false;
  bool analysisFamily = false;        // kind "Analysis Report"
  char analysisType = ' ';
  std::uint8_t committedCostSummary = 0;  // "Force Subcontracts"
  bool budgetForProjected = false;    // "Use Budget for Projected Cost"
};

// Base figures of the line after the cost pass.
struct BaseFigures {
  Money revisedBudget;   // B
  Money cost;            // C
  Money quantity;        // D
  Money committed;       // E
  bool window = false;   // a date or fiscal-period window is in force
};

// The material line of the same job, code and group, for labor lines.
struct MaterialLine {
  Money windowCost;      // its ledger sums inside the window (window only)
  Money windowUnits;
  Units unitBudget;
  Money currentBudget;
  Units storedUnits;
  Money storedCost;
  double percentComplete = 0;  // its reported percent (m)
};
using MaterialLookup = std::function<std::optional<MaterialLine>()>;

struct PercentResult {
  double percent = 0;              // slot 1, whole number
  Money projected;                 // slot 2
  double fieldReportPercent = 0;   // slot 5
  Money overrun;                   // slot 6
  Money variance;                  // slot 7
  double committedPercent = 0;     // slot 8
};

// How the batch pass differs from the single-line calculation: percents in
// REAL, base cost from the window-aware cost and committed amount, and no
// "Force Subcontracts" exception in the reported form.
enum class PercentMode { Line, Batch };

PercentResult computePercent(const PercentLine& line, const BaseFigures& base, const PercentSettings& settings,
                             const PercentFormat& format, bool fieldReportsCurrent,
                             const MaterialLookup& material, PercentMode mode = PercentMode::Line);

// The material percent P of the labor-follows-material step: `labourPc` is the
// labor line's reported percent, `q` its percent so far.
double materialPercent(const MaterialLine& m, bool window, double labourPc, double q, double tolerance);

// a / b and `to = d`, as the runtime's decimals give them (the same digits,
// rounding and overflow), in hardware steps where the values allow.
rt::Decimal percentQuotient(const rt::Decimal& a, const rt::Decimal& b);
void assignMoney(Money& to, const rt::Decimal& d);

// Whole-number percent, halves up (the value is never negative here).
double roundPercent(const Percent& q);
double roundPercent(double q);

}  // namespace calc
