#pragma once
// One job's block in the full job listing: the sections the format switches
// on, in their fixed order, each printed from the job's row in the JCHEADER
// buffer and the tables it names, with the rows each adds to the export.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "db/TableScope.h"
#include "reports/common/ReportRun.h"
#include "reports/common/ReportTotal.h"
#include "rt/Decimal.h"
#include "rt/FString.h"

namespace tlyjc::listings {

// A budget line as the listing prints it.
struct BudgetLine {
  rt::FString<14> EntryMask;
  rt::FString<30> Description;
  rt::Dec<15, 2> OriginalBudget, CurrentBudget, CostToDate, UnitBudget, UnitsToDate;
  rt::FString<10> UnitName;
  rt::FString<40> Subcontractor;
};

// A column of address lines without gaps: blank candidates dropped, the
// rest moved up, `size` lines in all.
std::vector<std::string> CompactLines(const std::vector<std::string>& candidates, std::size_t size);
// CLIP(city) & ", " & CLIP(state) & two blanks & CLIP(zip); empty when all
// three are blank.
std::string CityLine(std::string_view city, std::string_view state, std::string_view zip);
// A rule row of the export: underscores, the title, underscores.
std::string RuleRow(int left, std::string_view title, int right);

class JobBlock {
 public:
  explicit JobBlock(const JCLIMITS_Record& format);
  ~JobBlock();

  void bind(ReportRun& run);
  // Reads what every block needs once (the personnel titles, the job
  // captions).
  void begin();
  // The sections of the job in the JCHEADER buffer; `lines` are its budget
  // lines in the order they print.
  void print(ReportRun& run, const std::vector<const BudgetLine*>& lines);

 private:
  void texts();
  void address(ReportRun& run);
  void budget(ReportRun& run, const std::vector<const BudgetLine*>& lines);
  void jobSite(ReportRun& run);
  void customers(ReportRun& run);
  void certification(ReportRun& run);
  void architect(ReportRun& run);
  void financing(ReportRun& run);
  void notes(ReportRun& run);
  void userDefined(ReportRun& run);
  void billingPhases(ReportRun& run);
  void phaseCodes(ReportRun& run);
  void unassignedCodes(ReportRun& run);
  void billingInfo(ReportRun& run);

  const JCLIMITS_Record& f_;
  std::string pmTitle_, superTitle_;
  db::TableScope tables_;  // what a job's block reads, from begin() to the end

  // What the bands show.
  rt::FString<70> jobLine_[4];
  rt::FString<20> squareFootage1_;
  rt::FString<15> squareFootage2_, squareFootage3_;
  rt::FString<50> customerName_, customer2Name_, c2Address_, c2Address2_;
  rt::FString<70> custCityStateZip_, cust2CityStateZip_;
  rt::FString<14> c2Phone_, c2Fax_;
  rt::FString<60> c2Email_, ownerCityStateZip_;
  rt::FString<20> pqTitle_;
  rt::FString<50> pqName_;
  rt::FString<1> checks_[5];
  const BudgetLine* line_ = nullptr;
  BudgetLine shown_;
  ReportTotal<2> totalOriginal_, totalCurrent_, totalCostToDate_;  // the job's lines' sums
  rt::FString<50> archLine_[5], bankLine_[5];
  rt::FString<20> loanAmount_, interestRate_;
  rt::FString<21> captions_[15];
  ReportTotal<2> totalScheduled_, changeOrders_;  // sums of the job's rows
  rt::FString<50> costCodeString_;
};

}  // namespace tlyjc::listings
