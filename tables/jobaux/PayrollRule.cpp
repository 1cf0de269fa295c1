/*
 * Decides which payroll lines the signed-on user may see, from two rights on the user's row and an
 * executive mark on the employee's. Unless the rule was built with given rights, readSignedOnUser
 * must run before shows, since both rights are false until then. A failed read never widens what
 * is shown.
 */
#include "tables/jobaux/PayrollRule.h"

#include "data/Globals.h"
#include "data/tables/PREMP.h"
#include "data/tables/USERFILE.h"
#include "db/ColumnReader.h"
#include "rt/Strings.h"

namespace tlyjc {

bool PayrollRule::readSignedOnUser() {
  rights_ = {};
  bool hit = false;
  const bool read = db::eachKeyRow(USR_KEYUSERID, {"PayrollRight", "ExecutivePayrollRight"}, {rt::Value(USERID.clip())},
                                   [&](const db::ColumnRow& row) {
                                     if (hit) return;
                                     hit = true;
                                     rights_.payroll = row.integer(0) != 0;
                                     // The sign-on's copy withholds it too.
                                     rights_.executive = row.integer(1) != 0 && EXECPR != 0;
                                   });
  // Rows seen before the failure may have set rights, so they are taken back.
  if (!read) {
    rights_ = {};
    if (readFailed_) readFailed_("UserFile");
  }
  return read;
}

std::uint32_t PayrollRule::Mark(std::uint32_t prTransId, std::string_view description) {
  if (prTransId) return prTransId;
  return rt::clipView(description).substr(0, 7) == "Use Log" ? 0 : kPayrollMark;
}

bool PayrollRule::executive(std::uint32_t employee) {
  if (const auto it = executive_.find(employee); it != executive_.end()) return it->second;
  bool marked = false;
  if (!db::eachKeyRow(PRE_KEYEMPLOYEEID, {"Executive"}, {rt::Value(static_cast<std::int64_t>(employee))},
                      [&](const db::ColumnRow& r) { marked = r.integer(0) != 0; })) {
    marked = true;
    if (readFailed_) readFailed_("PREmp");
  }
  // The answer after a failed read is kept too, so readFailed_ hears of one employee's failure
  // once.
  return executive_.emplace(employee, marked).first->second;
}

bool PayrollRule::shows(std::uint32_t employee, std::uint32_t mark) {
  if (employee == 0 || mark == 0) return true;
  if (!rights_.payroll) return false;
  // The employee is looked up only for a user with the payroll right alone.
  return rights_.executive || !executive(employee);
}

}  // namespace tlyjc
