#pragma once
// The spreadsheet lines of the contracts-in-progress report: the printed
// figures with formulas (per job, sums per section, sums of the sections
// for the grand totals), so that the export recomputes itself when opened
// and comes to the report's own figures: amounts to the cent, the gross
// profit to date to the cent as the report works it.
// A line's row in the sheet is its place among the export's lines.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "report/ReportExport.h"
#include "reports/common/ExportColumns.h"
#include "reports/bonding/BondingFigures.h"
#include "reports/bonding/BondingTotals.h"
#include "rt/DateTime.h"
#include "rt/Picture.h"

namespace tlyjc::bonding {

class BondingSheet {
 public:
  // `layout`: 'S', 'C', or a long one ('L', '1'); `lossShare`: the format's
  // "Calculate Gross Profit to Date".
  BondingSheet(char layout, bool lossShare);

  // Rows 4 to 6 (the run writes the company, the title and an empty row).
  std::vector<std::string> headings(rt::Date effective) const;
  // What each column holds, for the workbook: the job and its name texts,
  // the amounts money, the percents percents (the sheet's own formulas
  // count them in points, as printed, and show them with a percent sign).
  std::vector<report::ColumnKind> columns() const;
  // Each answers the lines it adds, counting their rows.
  std::string sortHeading(const std::string& heading);
  // A job's line kept typed in `row` (its figures formatted only when the
  // run exports).
  void job(ExportRow& row, const JobFigures& job, const DerivedFigures& derived);
  std::string customer(const std::string& text);
  std::vector<std::string> sectionTotals(const std::string& label, const BondingTotals& sums);
  std::vector<std::string> grandTotals(const BondingTotals& sums);
  std::vector<std::string> underOver();
  std::vector<std::string> legend();
  // The sections of a pass: a new pass sums only its own.
  void newPass() { sections_.clear(); }
  int nextRow() const { return next_; }

 private:
  std::string add(std::string line);
  // A totals line: the label in B, `sum(column)` in the summed columns, the
  // percents worked from the line's own cells (the short modified layout's
  // percent complete is `sums`' own: its row holds no estimate).
  std::string totalsLine(const std::string& label, const BondingTotals& sums,
                         const std::function<std::string(int)>& sum);
  std::string template_(const char* open, const char* close) const;
  bool isShort() const { return layout_ == 'S'; }
  bool isCustom() const { return layout_ == 'C'; }

  char layout_;
  bool lossShare_;
  int next_ = 7;
  int start_ = 0;
  std::vector<std::pair<int, int>> sections_;
};

// The picture a money value is held with in the sheet: to the cent (the
// sheet's sums then add what the report's totals add; a whole-unit figure
// in units), separators; written without blanks.
const rt::Picture& SheetMoneyPicture(const rt::Decimal& d);

}  // namespace tlyjc::bonding
