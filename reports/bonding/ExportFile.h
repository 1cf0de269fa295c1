#pragma once
// The bonding report's export file: rows of plain values (no formulas),
// tab-separated, written through the data library's EXPORT file ("\Export.txt"
// in the data folder) and copied to the name the format gives.
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/bonding/BondingFigures.h"
#include "reports/bonding/BondingTotals.h"

namespace tlyjc::bonding {

class ExportRows {
 public:
  // The title rows and the layout's heading rows.
  void start(char layout, rt::Date effective);
  void sortHeading(const std::string& heading);
  void job(const JobFigures& job, const DerivedFigures& derived);
  void sectionTotals(const std::string& label, const BondingTotals& sums);
  void grandTotals(const BondingTotals& sums, const rt::Decimal& under, const rt::Decimal& over);
  // The rows as the file holds them: each row's cells clipped, joined by a
  // tab, cut at 256 characters.
  std::vector<std::string> lines() const;

 private:
  using Row = std::vector<std::string>;
  Row row() const { return Row(static_cast<std::size_t>(cells_), ""); }
  void underline(Row& r) const;
  void sums(Row& r, const BondingTotals& t) const;
  char layout_ = 'S';
  int cells_ = 23;
  std::vector<Row> rows_;
};

// Writes the rows to "\Export.txt" and copies that to the format's export
// file name. False when a step failed: told once ("Export to File", naming
// the file and why), the file there kept, and the run goes on.
bool writeExportFile(const JCLIMITS_Record& format, const ExportRows& rows);

// After the preview: the export file opens in the desktop's program for it
// (the caller asks only when this run wrote it).
void OpenExportFile(const JCLIMITS_Record& format);

}  // namespace tlyjc::bonding
