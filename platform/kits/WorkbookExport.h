#pragma once
// A report's export as a workbook: export line n is sheet row n, its cells
// the line's tab-separated texts. A cell beginning with "=" is a formula as
// written, with the value it comes to over the sheet (FormulaSheet), a
// number (thousands separators allowed) a number, the rest text, so a
// report's formulas recompute in the spreadsheet and a reader that shows
// stored results shows the same figures.
#include <string>

#include "report/ReportExport.h"

namespace kits {

// 0 when written, -1 when the workbook could not be (said).
int WriteWorkbookExport(const report::ExportSource& lines, const std::string& path);

// REPORTEXPORT writes ".xlsx" destinations through WriteWorkbookExport.
void InstallWorkbookExport();

}  // namespace kits
