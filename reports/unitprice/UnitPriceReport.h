#pragma once
// The labor and the equipment unit price reports: one body, the equipment
// report's differences as settings. For each selected job and cost code the
// estimate (the current budget) is set against the actual figures: hours
// and material quantity, percent complete, productivity, the average cost
// of an hour and the prices per unit.
#include <string>
#include <vector>

#include "reports/common/ReportRun.h"

namespace tlyjc::unitprice {

struct UnitPriceKind {
  const char* procedure;   // "PrintJCLaborPriceReport"
  const char* reportLabel; // "P48$REPORT"
  const char* progressLabel;
  const char* title;       // "Labor Unit Price Report"
  const char* primaryType; // the cost type whose hours are reported: "L" or "E"
  // The three export heading rows.
  std::vector<std::string> headings;
  // "Sort Report by Group Code" is read (its limit line too).
  bool groupSort = true;
  // With a page per job, a page break follows the last job too.
  bool breakAfterLastJob = false;
  // The cost-to-date layout of the labor report (the installation's choice).
  bool costToDate = false;
};

UnitPriceKind LaborKind();
UnitPriceKind EquipmentKind();

// The report's run settings (the family's PDF flags, export, the preview's
// text file and option, the "Nothing to Print" count of JCCOST).
ReportRunSettings UnitPriceRunSettings(const UnitPriceKind& kind);

// The report of the format whose id REPORTFILTER holds; answers
// GLOBALRESPONSE (completed).
int PrintUnitPriceReport(const UnitPriceKind& kind);

// The format's limit lines: the unit price family's texts and order.
std::vector<std::string> UnitPriceLimitLines(const JCLIMITS_Record& stored, std::uint32_t forcedManager,
                                             bool groupSortLine);

}  // namespace tlyjc::unitprice
