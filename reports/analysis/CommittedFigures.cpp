/*
 * Turns the figures of a budget line or a level into the percentages, unit costs, captions and
 * export cells that the committed-cost reports share. A report takes its selection and headings
 * here when it begins, then writes rows whose cells must follow the column order of those
 * headings.
 */
#include "reports/analysis/CommittedFigures.h"

#include <utility>

#include "reports/analysis/AnalysisReport.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

rt::Decimal LevelPercent(const rt::Decimal& part, const rt::Decimal& whole, int places) {
  return PercentOf(part, whole).rescaled(places);
}

rt::Decimal CostPerUnit(const rt::Decimal& cost, const rt::Decimal& units) {
  // Zero units are caught before the division; 100 over 3 units gives 33.33.
  return units.isZero() ? rt::Decimal() : (cost / units).rescaled(2);
}

SelectionOptions CommittedSelection(bool exceptionFilters, std::vector<std::string> jobFields) {
  SelectionOptions o;
  o.jobFields = std::move(jobFields);
  o.storedCostMustExceed = true;
  o.markCalculations = true;
  o.exceptionFilters = exceptionFilters;
  return o;
}

void CommittedCostTypeRow(const CostTypeTotalsRow& row, ExportRow& out) {
  // The leading tab puts the description in column 1, and four more reach Estimate in column 5.
  out.literal("\t" + row.CTQDescription.clip() + "\t\t\t\t");
  for (const CostTypeSum* m : {&row.CTQOriginalBudget, &row.CTQCurrentBudget, &row.CTQCostToDate, &row.CTQCommitted,
                               &row.CTQTotalCost, &row.CTQUncommitted, &row.CTQProjected, &row.CTQOverrun})
    out.figure(m->value(), ExportMoneyPicture());
}

const rt::Picture& PctPicture() {
  static const rt::Picture picture("@n3");
  return picture;
}

std::string Pct(const rt::Decimal& percent) { return ExportPercentFigure(percent, PctPicture()); }

std::vector<std::string> CommittedExportHeadings() {
  return {"\t\tPercent Complete\t\t\tBudget\t\t\tCosts\t\tUncommitted\tProjected\tProjected",
          "Cost Code\tDescription\tFld Rpt\tCalc\tComm\tEstimate\tCurrent\tActual\tCommitted\tTotal\tBudget\tCost\tOverrun"};
}

std::string CostCodeDisplay(const JCCOST_Record& line) {
  // With a blank group code the outer CLIP takes off the blank left at the end.
  return rt::CLIP(line.CostCode.clip() + " " + line.CostType.str() + " " + line.GroupCode.clip());
}

}  // namespace tlyjc::analysis
