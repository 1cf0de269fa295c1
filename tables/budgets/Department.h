#pragma once
// The department segment of the ledger accounts that budget tools put into
// budget lines: the one rule for replacing it with a job's department.
#include <string>
#include <string_view>

#include "frame/HandOver.h"

namespace tlyjc::budgets {

// How the department is fitted into its segment: Padded cuts or pads it to
// the segment's width; Clipped inserts it whole (trailing blanks removed),
// moving the tail.
enum class Fitting { Padded, Clipped };

// The kept head, department width and kept tail of the company's accounts
// (the SYSTEMS buffer); not in use when the statements are not
// departmentalized or the segment is neither 2 nor 3.
inline DepartmentLayout DepartmentSegmentLengths() { return DepartmentLayoutFromSettings(); }

// `account` (12 characters) with its department segment replaced by
// `department`; unchanged when the layout is not in use, the department is
// blank or "None", or the account is blank.
std::string ApplyDepartmentSegment(std::string_view account, std::string_view department,
                                   const DepartmentLayout& layout, Fitting fitting);

// Sets the department in effect for a budget-entry window of the job: "None",
// or the job's department when it is neither blank nor "CON" and the user
// answers Yes to the question.
void ChooseDepartmentInEffect(std::string_view jobDepartment);

}  // namespace tlyjc::budgets
