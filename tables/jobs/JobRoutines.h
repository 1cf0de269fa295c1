#pragma once
// Routines of the job form that its opening and its buttons share.
#include <string>
#include <vector>

#include "frame/HandOver.h"

namespace ui {
class Window;
}

namespace tlyjc::jobs {

// Adds the company's default budget lines ("DefaultBud") the job in the JCH
// buffer does not have yet, in one transaction; answers how many were added
// and reports a line that could not be written. The list, the job's lines
// and the codes' dictionary rows are all read before the first write: a read
// that failed writes nothing and is told once.
int CreateDefaultBudget(const DepartmentLayout& layout);
// A certified job without manual payroll numbering gets its first pay-period
// date when it has none (not while the job is being added).
void FillFirstPayPeriod(bool inserting);
// The job overview for users allowed to see it; the job is written first
// when `writeJob` (the form is not view-only), and a failed write stops it.
void OpenJobOverview(bool writeJob);
// Teaches the drop lists the job's values they do not hold yet, up to the
// first that fails.
void LearnDropListValues();
// The values of drop list `list` in the list's order (key DPL:KEYFIELDVALUE);
// none when they could not all be read, which it tells.
std::vector<std::string> DropListValues(const char* list);
// The job form's drop-list combos and the lists they offer.
struct JobDropList {
  const char* control;
  const char* list;
};
const std::vector<JobDropList>& JobDropLists();
// Fills each drop-list combo of the job form from its list.
void FillJobDropLists(ui::Window& w);
// Adds `value` to drop list `list` unless it holds it; false when the list
// could not be read or the row written (the failure is shown).
bool LearnDropListValue(const char* list, const std::string& value);
// A value typed into drop-list combo `control` that list `list` does not
// hold yet goes to the list's maintenance (UPDATEDROPLIST, asked to insert
// it); once added the combo offers the list again and shows the value as
// saved. Nothing is asked for a blank or known value. True when one was added.
bool AddTypedDropListValue(ui::Window& w, int control, const char* list);
// Wizard or plain appearance of the form; `step` goes back to 1.
void SetWizardMode(ui::Window& w, bool on, int& step);
// Shows tab `step` of the sheet.
void GoToStep(ui::Window& w, int step);

}  // namespace tlyjc::jobs
