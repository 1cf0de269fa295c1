#pragma once
// What the job cost and billing detail gathers before it prints a job: each
// ledger row of its selection as a line, spread over the six cost-type
// columns and billings, with the totals of its cost code (and group), change
// order, base contract or change orders, and job; then the budgets of the
// codes and the order everything prints in. The report files a job's rows,
// takes the job's entries and files the next, so it holds about one job.
//
// A code's entry is its job, cost code, group and change order: rows of two
// groups of one code print under two headings, each totalled on its own.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/common/ChangeOrdersByJob.h"
#include "reports/detail/DetailLine.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::detail {

// Labor, material, subcontract, equipment, general, burden.
using TypeAmounts = std::array<rt::Decimal, 6>;
// The column of a cost type letter; -1 for any other.
int CostTypeColumn(std::string_view type);

struct CombinedSums {
  TypeAmounts type{};
  rt::Decimal billings, costs, hours;
  TypeAmounts budget{};
};

struct CombinedLine {
  std::uint32_t recordId = 0;
  std::string journal;   // "S/J 1042-007"
  std::string job, costCode, group, changeOrder;
  std::uint32_t codId = 0;
  rt::Date date = 0;
  std::string document, description;
  rt::Decimal amount;
  TypeAmounts type{};
  rt::Decimal billings, hours;
  rt::Date checkDate = 0;
  std::uint32_t employee = 0;
  bool burden = false;
  bool payroll = false;
  std::string dateDisplay;  // mm/dd/yy, "Unpaid" for an undated payroll row
};

struct CombinedCode {
  std::string job, costCode, group, changeOrder, heading;
  CombinedSums sums;
};
struct CombinedJob {
  std::string job, name;  // name: "Job " id " " job name; blank for a listed job without rows
  rt::Decimal currentContract;
  CombinedSums sums;
};
struct CombinedKind {
  std::string job;
  bool changeOrders = false;  // "CO"; else "Base"
  CombinedSums sums;
};
struct CombinedChangeOrder {
  std::string job, changeOrder;
  CombinedSums sums;
};

// One row of the selection: the ledger row with its budget line and job.
struct CombinedRow {
  LedgerLine line;
  std::string budgetCode;         // JCC:CostCode as stored (10 wide), blank without a budget line
  std::string budgetDescription;  // JCC:Description
  std::string jobName;
  rt::Decimal currentContract;
};

// One job's entries in printing order: its base before its change orders,
// codes and lines by change order, code and group (lines then by record id).
struct CombinedJobEntries {
  CombinedJob job;
  std::vector<CombinedKind> kinds;
  std::vector<CombinedCode> codes;
  std::vector<CombinedChangeOrder> changeOrders;
  std::vector<CombinedLine> lines;
};

struct CombinedOptions {
  bool omitVoided = false;        // the format's omit-voided setting
  bool paidDateMerge = false;     // labor summarized by paid date
  bool budgets = false;           // print budget info
  bool codesWithoutRows = false;  // print codes with no transactions
  PayrollRule payroll;            // what the signed-on user may see of payroll rows
};

class CombinedGathering {
 public:
  explicit CombinedGathering(CombinedOptions options) : o_(options) {}

  // A job of the format's job list: it prints its totals even without rows.
  void listJob(const std::string& job);
  // Adds to a batch the reads of what `rows` name that the gathering and
  // its names hold no row of yet, so that add() finds them held.
  void readAhead(const std::vector<CombinedRow>& rows, db::KeyReads& reads);
  // A payroll transaction's employee and paid date, read with the row that
  // names it (0 and 0: no such transaction).
  void holdPayroll(std::uint32_t id, std::uint32_t employee, rt::Date paid) { payroll_.try_emplace(id, employee, paid); }
  // Files one row of the selection (or passes it over: voided, an
  // employee the user may not see).
  void add(const CombinedRow& row);
  // The budget pass: each job's budget lines and change-order lines.
  struct BudgetLine {
    std::string costCode, costType, group, entryMask, description;
    rt::Decimal originalBudget;
  };
  void budgets(const std::string& job, const std::vector<BudgetLine>& lines, const ChangeOrdersByJob& changeOrders);
  // Hands over every job filed, each with its entries in printing order,
  // the jobs in the order of their ids compared without case; the
  // gathering holds no entries after (what it read once per id it keeps).
  std::vector<CombinedJobEntries> takeJobs();
  // Forgets what the last job's rows named (payroll transactions, invoices)
  // as the run moves to the next job: a run holds a job's.
  void nextJob() {
    payroll_.clear();
    names.nextJob();
  }

  std::vector<CombinedLine> lines;
  std::vector<CombinedCode> codes;
  std::vector<CombinedJob> jobs;
  std::vector<CombinedKind> kinds;
  std::vector<CombinedChangeOrder> changeOrders;
  NameCache names;

  static std::string key(std::string_view s);

 private:
  CombinedCode& code(const std::string& job, const std::string& costCode, const std::string& group,
                     const std::string& changeOrder, bool create, bool* made = nullptr);
  CombinedJob& job(const std::string& job);
  CombinedKind& kind(const std::string& job, bool changeOrders);
  CombinedChangeOrder& changeOrder(const std::string& job, const std::string& changeOrder, bool create);
  std::string describe(const CombinedRow& row, CombinedLine& d);

  CombinedOptions o_;
  // The payroll transaction's employee and paid date, read once per id of
  // the job in hand.
  std::unordered_map<std::uint32_t, std::pair<std::uint32_t, rt::Date>> payroll_;
  // Keyed by KeyOf's texts: job, code, group and change order, without case.
  std::unordered_map<std::string, std::size_t, NoCaseHash, NoCaseEqual> codeAt_, jobAt_, kindAt_, changeOrderAt_;
  std::unordered_map<std::string, std::size_t> mergeAt_;
};

}  // namespace tlyjc::detail
