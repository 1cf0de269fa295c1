/*
 * Replaces the department part of a ledger account and asks the user which department a budget
 * window should use. An account is cut by position into head, department and tail, of widths a, b
 * and r, and rebuilt to 12 characters. The user's choice is left in the shared DepartmentSegment,
 * where "None" is a value for which ApplyDepartmentSegment returns the account as given.
 */
#include "tables/budgets/Department.h"

#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc::budgets {

namespace {
std::string fit(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}
std::string leftTrimmed(std::string_view s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}
}  // namespace

std::string ApplyDepartmentSegment(std::string_view account, std::string_view department,
                                   const DepartmentLayout& layout, Fitting fitting) {
  const std::string dept = rt::CLIP(std::string(department));
  const std::string stored = fit(std::string(account), 12);
  if (!layout.inUse() || leftTrimmed(dept).empty() || dept == "None" || rt::CLIP(stored).empty())
    return std::string(account);
  // With widths 4, 2 and 3, "400010200" and department "5" give "40005 200" when Padded and
  // "40005200" otherwise.
  std::string out = fit(leftTrimmed(stored), layout.a);
  out += fitting == Fitting::Padded ? fit(leftTrimmed(dept), layout.b) : dept;
  if (layout.r > 0) out += fit(rt::SUB(stored, layout.a + layout.b + 1, layout.r), layout.r);
  return fit(out, 12);
}

void ChooseDepartmentInEffect(std::string_view jobDepartment) {
  // Set first, so that both the early return and a No leave "None" in effect.
  DepartmentSegment.set(rt::FString<5>("None"));
  const std::string d = rt::CLIP(std::string(jobDepartment));
  if (d.empty() || d == "CON") return;
  const int answer = ui::MESSAGE(
      "When you select to insert or change a cost code budget, the department segment of the control account can be "
      "automatically set to the department number assigned to this job.|Would you like to have the system "
      "automatically set the department digit(s)?",
      "Automatically Assign Department Segment?", ui::Icon::Question, "&Yes|&No");
  if (answer == 1) DepartmentSegment.set(rt::FString<5>(jobDepartment));
}

}  // namespace tlyjc::budgets
