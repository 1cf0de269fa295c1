#pragma once
// The limit-description lines of the summary family, built from the format
// row as stored. Each line has a rank; a report adds its own lines with a
// rank between two of these and takes the lines in rank order.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"

namespace tlyjc {

namespace limitrank {
constexpr int Heading = 10, ReportTitle = 20, Jobs = 30, Category = 40, Dates = 50, FiscalPeriods = 60,
              JobDate = 70, Department = 80, Personnel = 90, Salesman = 100, Foreman = 101, Estimator = 102,
              Timesheets = 110, Payables = 120, Committed = 130, Customers = 140, BillingType = 150,
              UserDefined = 160, Colours = 170;
}

struct RankedLine {
  int rank;
  std::string text;
};

struct SummaryLimitStyle {
  // The first line: the family's menu path.
  std::string heading = "Job Costing > Reports > Summary Reports";
  // The words before the first date of a date window.
  std::string datesWording = "Dates: ";
  // "FPs: (" (comprehensive summary) instead of "Fiscal Periods from (".
  bool shortPeriodWording = false;
  // "Date: As Of " & the end when the window has no start (by manager).
  bool dateAsOf = false;
  // The MSHA category line (the Ostrel listing has none).
  bool mshaLine = true;
  // "Cost to Date includes Committed Costs".
  bool committedLine = true;
  // The unposted timesheet and payables lines (a report whose figures
  // take no unposted document prints neither).
  bool unpostedLines = true;
  // "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red".
  bool colourLine = true;
};

std::vector<RankedLine> SummaryLimitLines(const JCLIMITS_Record& stored, std::uint32_t forcedManager,
                                          const SummaryLimitStyle& style = {});

// "Income Includes Unposted A/R Billings" (and the non-repeating form) by
// JCL:TypeIncome; empty for 0.
std::string UnpostedIncomeLine(std::uint8_t typeIncome);

// The lines in rank order (stable), each cut to 100 characters.
std::vector<std::string> OrderedLines(std::vector<RankedLine> lines);

}  // namespace tlyjc
