#pragma once
// The arithmetic of the unit price reports, apart from any table: a budget
// line's percent complete, the entry of one job, cost code and group that
// its labor (or equipment) line and its material line fill, and the values
// printed for an entry. Every value is held to the places of its field, and
// a quotient whose divisor is 0 is 0.
#include <string>

#include "reports/common/ReportTotal.h"
#include "rt/Decimal.h"
#include "rt/FString.h"

namespace tlyjc::unitprice {

// Percent complete of a line, 4 decimals, at most 100: q the actual
// quantity, Q the budgeted quantity, c the actual cost, B the budget, s the
// stored percent.
rt::Decimal LinePercentComplete(const rt::Decimal& q, const rt::Decimal& Q, const rt::Decimal& c,
                                const rt::Decimal& B, double s);

// One entry of the code list. The "Labor" fields hold the equipment line's
// figures in the equipment report.
struct UnitPriceEntry {
  rt::FString<10> JobID;
  rt::FString<10> CostCode;
  rt::FString<3> GroupCode;
  rt::FString<30> Description;
  rt::FString<8> UnitName;
  // Quantities and hours as the lines and ledger store them (four decimals),
  // rounded once where they print. The sums of the code's lines and what
  // is worked from them are the report's: held whole whatever they come to.
  ReportTotal<4> EstLaborQuantity, ActLaborQuantity, EstMaterialQuantity, ActMaterialQuantity;
  ReportTotal<5> EstLaborCost, ActLaborCost, EstMaterialCost, ActMaterialCost;
  rt::Dec<7, 4> LaborStoredPercent, LaborPercentComplete, MaterialStoredPercent, MaterialPercentComplete;
  ReportTotal<2> EstimatedCostToDate, ActualCostToDate, OverUnder;
};

// A taken line's figures (actual quantity as stored, actual cost).
struct LineFigures {
  rt::Decimal budgetQuantity, actualQuantity, budget, actualCost;
  double storedPercent = 0;
  rt::Decimal percent;
};

// Adds the line to its entry: `primary` fills the labor (equipment) fields,
// otherwise the material fields and the unit name.
void AddToEntry(UnitPriceEntry& e, const LineFigures& line, bool primary, const std::string& unitName);

// The values printed for an entry.
struct UnitPriceValues {
  rt::Dec<9, 4> EstPercentComplete;
  rt::Dec<15, 5> EstProductAnalysis;
  rt::Dec<11, 4> EstAvgLaborCost;
  rt::Dec<15, 5> EstLaborUnitPrice, EstMaterialUnitPrice, EstAssemblyUnitPrice;
  rt::Dec<7, 4> ActPercentComplete;
  rt::Dec<15, 5> ActProductAnalysis;
  rt::Dec<11, 4> ActAvgLaborCost;
  rt::Dec<15, 5> ActLaborUnitPrice, ActMaterialUnitPrice, ActAssemblyUnitPrice;
};

// The values of an entry (percentages at most 100); sets the entry's
// cost-to-date figures and its "None" unit name.
UnitPriceValues ValuesOf(UnitPriceEntry& e);

// A quotient held to `scale` places; 0 when the divisor is 0.
rt::Decimal Quotient(const rt::Decimal& a, const rt::Decimal& b, int scale);

}  // namespace tlyjc::unitprice
