#pragma once
// What the committed-cost family of analysis reports (committed costs, the
// purchase-order review with quantities, the commitments analysis) shares:
// the export's column headings, the code display of a line, percentages of
// a level held wide and written whole, and where the change-order amount
// stands in their export rows.
#include <string>
#include <vector>

#include "data/tables/JCCOST.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/CostTypeTotals.h"
#include "rt/Decimal.h"
#include "rt/Picture.h"

namespace tlyjc::analysis {

// A level's two percentages: its cost to date, and its cost to date with
// the committed costs, over its projected cost.
struct LevelPercents {
  rt::Decimal calc, comm;
};

// part / whole x 100 rounded to `places` (0 when the whole is 0). Never
// cut to a column's width: a percentage past 999 prints whole.
rt::Decimal LevelPercent(const rt::Decimal& part, const rt::Decimal& whole, int places);

// A percentage as an export column: picture "n3", without blanks.
std::string Pct(const rt::Decimal& percent);
// Its picture, for a typed row's percent cell (counted in points).
const rt::Picture& PctPicture();

// The two heading rows of the committed-cost and commitments exports.
std::vector<std::string> CommittedExportHeadings();

// Code, type and group of a line as the reports print them ("01-100 L A").
std::string CostCodeDisplay(const JCCOST_Record& line);

// The selection of these reports: a stored cost to date must exceed the
// format's limit, the calculations are marked in GLOBALREPORTLIMIT, each
// job's lines come calculated in one pass with `jobFields` read narrow;
// `exceptionFilters` as the report applies them.
SelectionOptions CommittedSelection(bool exceptionFilters, std::vector<std::string> jobFields);

// A cost type's export row of the committed-cost and commitments reports,
// kept typed in `out`.
void CommittedCostTypeRow(const CostTypeTotalsRow& row, ExportRow& out);

// cost / units rounded to cents; 0 without units.
rt::Decimal CostPerUnit(const rt::Decimal& cost, const rt::Decimal& units);

// The change-order rows of these exports have seven columns, the amount in
// the seventh (column 6 counted from 0).
inline constexpr int kChangeOrderAmountColumn = 6;

}  // namespace tlyjc::analysis
