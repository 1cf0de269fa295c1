#pragma once
// The entries of the daily detail: for one budget line, its posted ledger
// rows that pass the format's row limits, then (when the format asks) its
// unposted timesheet lines and unposted payables lines. Quantities, hours,
// the amount in its cost-type column and the description are decided here.
//
// A quantity and an amount take one sign rule: as stored on a debit, negated
// otherwise. With overtime printed separately a labor row becomes one entry
// per part that has hours or an amount (regular, overtime, premium), each
// with its own hours; the parts add up to the row.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/detail/DetailLine.h"
#include "reports/detail/DetailQueues.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::detail {

// The budget line collected (JCCOST).
struct DailyBudgetLine {
  std::string job, costCode, costType, group, entryMask;
  rt::Decimal currentUnitBudget;
};

class DailyEntries {
 public:
  // `f` as the run completed it; what the user may see of payroll (kept by
  // the caller for the entries' life); the format's employee and vendor
  // lists.
  DailyEntries(const JCLIMITS_Record& f, PayrollRule& payroll, std::vector<std::uint32_t> employees,
               std::vector<std::uint32_t> vendors);

  // Each source adds its entries to `out`, in the order given.
  void posted(const DailyBudgetLine& b, const std::vector<LedgerLine>& rows, std::vector<SortLine>& out);
  void timesheets(const DailyBudgetLine& b, const std::vector<UnpostedTime>& lines, std::vector<SortLine>& out);
  void invoices(const DailyBudgetLine& b, const std::vector<UnpostedPayable>& lines, std::vector<SortLine>& out);

  // The row passes the format's row limits (journals, dates, accounts,
  // periods, journal ids, income, employee and vendor).
  bool rowPasses(const LedgerLine& l);

  LineBuilder builder;

 private:
  bool quantityShown(const DailyBudgetLine& b, char type) const;
  void setColumn(SortLine& s, char type, const rt::Decimal& amount) const;
  char typeOfCode(std::string_view code) const;

  JCLIMITS_Record f_;
  PayrollRule& payroll_;
  std::unordered_set<std::uint32_t> employees_, vendors_;
};

}  // namespace tlyjc::detail
