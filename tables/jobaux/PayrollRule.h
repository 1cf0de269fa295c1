#pragma once
// The payroll rule: what the signed-on user may see of one employee's pay,
// in every report and window that lists ledger lines. A line is a payroll
// line when it names an employee and carries a payroll mark (its payroll
// transaction, or 99 for a line without one that is not an equipment use
// log's). A user without the payroll right sees no payroll line; a user
// with it but without the executive-payroll right sees none of an employee
// marked executive (an employee not on file is not one). A total that adds
// the lines listed adds only those the rule shows; the job's own figures
// (its cost to date, labor cost, earned revenue) are not payroll detail and
// stay whole for every user.
//
//   PayrollRule rule([](std::string_view table) { ReadFailed(table); });
//   if (!rule.readSignedOnUser()) ...             // the read failed: said
//   if (!rule.showsRow(employee, prTransId, description)) continue;
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace tlyjc {

struct PayrollRights {
  bool payroll = false;
  bool executive = false;
  bool all() const { return payroll && executive; }
};

// The mark of a line with no payroll transaction that still is payroll.
constexpr std::uint32_t kPayrollMark = 99;

class PayrollRule {
 public:
  // `readFailed` hears of a read that failed, with the thread's error still
  // set, and the table's name ("UserFile", "PREmp"). No right until read.
  explicit PayrollRule(std::function<void(std::string_view)> readFailed = {}) : readFailed_(std::move(readFailed)) {}
  explicit PayrollRule(PayrollRights rights) : rights_(rights) {}

  // The signed-on user's rights (USERFILE by USERID; the executive right
  // only while EXECPR, set at sign-on, grants it too): none for a user
  // without a row. False when the read failed: no payroll line is shown.
  bool readSignedOnUser();
  const PayrollRights& rights() const { return rights_; }

  // A ledger line's payroll mark: its payroll transaction, else 0 for an
  // equipment use log's line (its description begins "Use Log"), else 99.
  static std::uint32_t Mark(std::uint32_t prTransId, std::string_view description);

  // Whether a line of `employee`'s pay with payroll mark `mark` shows; a
  // line naming no employee, or without a mark, always does.
  bool shows(std::uint32_t employee, std::uint32_t mark = kPayrollMark);
  // The same for a ledger row as stored.
  bool showsRow(std::uint32_t employee, std::uint32_t prTransId, std::string_view description) {
    return shows(employee, Mark(prTransId, description));
  }
  // The employee is on file and marked executive (read once a rule); a
  // failed read counts as executive.
  bool executive(std::uint32_t employee);
  // A code footer or summary of lines of which some were payroll lines
  // (`payrollSeen`), some of them of employees not executive
  // (`nonExecutiveSeen`), shows when none were, or when the user has the
  // payroll right and either the executive right or a line it may see.
  bool footerShows(bool payrollSeen, bool nonExecutiveSeen) const {
    return !payrollSeen || (rights_.payroll && (rights_.executive || nonExecutiveSeen));
  }

 private:
  PayrollRights rights_;
  std::function<void(std::string_view)> readFailed_;
  std::unordered_map<std::uint32_t, bool> executive_;
};

}  // namespace tlyjc
