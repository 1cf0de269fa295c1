#pragma once
// What a job's budget line has committed on purchase orders, as the two
// readers of the orders find it: the calculation under a window of
// transaction dates around today (its lines' open amounts less what is
// invoiced), and the commitments report (its job's orders' lines carrying
// the line's entry mask). And today as the field tables write a date.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "reports/analysis/PurchaseOrderLines.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"

namespace tlytest {

// Today as a field table writes a date (YYYY-MM-DD).
inline std::string todayText() {
  int y = 0, m = 0, d = 0;
  rt::splitDate(rt::TODAY(), y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

// A saved format whose window is the month around today.
inline std::uint32_t addWindowAroundToday() {
  db::OPEN(JCLIMITS);
  Access_JCLIMITS.PrimeRecord();
  JCL.Report = "Commitments";
  JCL.ReportTitle = "Orders this month";
  JCL.SelectedDates = 1;
  JCL.DateFrom = rt::TODAY() - 15;
  JCL.DateTo = rt::TODAY() + 15;
  EXPECT_EQ(Access_JCLIMITS.Insert(), 0) << rt::errorSummary();
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

// Slot 9 of the calculation of the line `job` + `mask` under format `limitId`.
inline std::string calcCommitted(const std::string& job, const std::string& code, const std::string& type,
                                 std::uint32_t limitId) {
  tlyjc::ResetThreadCalcSource();
  JOBFIELD = "";
  calc::CalcResults r{};
  const std::string key = rt::FString<10>(job).str() + rt::FString<10>(code).str() + rt::FString<4>(type).str();
  EXPECT_EQ(tlyjc::JCCALC("0", key, r, "D", limitId), 1) << key;
  tlyjc::ResetThreadCalcSource();
  return rt::Decimal::fromDouble(calc::slot(r, 9), 2).toString();
}

// The commitments report's committed contract and what of it is invoiced,
// "contract/invoiced", of the line with entry mask `mask`.
inline std::string reportCommitted(const std::string& job, const std::string& mask) {
  std::vector<tlyjc::analysis::PurchaseOrderLine> lines;
  EXPECT_TRUE(tlyjc::analysis::ReadJobOrderLines(job, lines));
  rt::Decimal contract, invoiced;
  for (const auto& l : lines)
    if (l.costCode == mask) {
      contract = contract + l.amount;
      invoiced = invoiced + l.invoiced;
    }
  return contract.rescaled(2).toString() + "/" + invoiced.rescaled(2).toString();
}

}  // namespace tlytest
