#pragma once
// A report's export as a workbook: export line n is sheet row n, its cells
// the line's tab-separated texts. The report's own formulas
// (report::exportFormula) are formulas, each with the value it comes to over
// the sheet (FormulaSheet), so they recompute in the spreadsheet and a
// reader that shows stored results shows the same figures; every other cell
// is read as OIEXCEL::ReadText reads a typed text (figures as numbers, dates
// as dates, a text beginning with "=" a text).
#include <string>

#include "report/ReportExport.h"

namespace kits {

// 0 when written, -1 when the workbook could not be (said).
int WriteWorkbookExport(const report::ExportSource& lines, const std::string& path);

// REPORTEXPORT writes ".xlsx" destinations through WriteWorkbookExport.
void InstallWorkbookExport();

}  // namespace kits
