#pragma once
// A job's budget taken from the takeoff program: its items read through the
// takeoff link, summed per entry mask and written as budget lines.
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace kits {
class TakeoffLink;
}

namespace tlyjc::budgets {

// The item's cost type: the first letter, upper case; "O" (other) is G;
// anything but L, M, S, E, G (a blank too) is M.
char TakeoffCostType(std::string_view text);
// The item's code: upper case, leading blanks gone, cut or zero-filled in
// front to `codeLength`, then the type; blank for a blank code.
std::string TakeoffCostCode(std::string_view text, char type, int codeLength);

struct TakeoffItem {
  std::string name;      // indented 4, 8 or 12 for levels 2 to 4
  std::string costCode;  // entry mask, blank without a code
  std::string description;
  char costType = 'M';
  rt::Decimal quantity, costEach, budgetTotal, markup, priceEach, priceTotal;
  std::string where;  // the file and line it came from
};

struct TakeoffJob {
  std::string name, location, id;
};
// The program's jobs, by name.
std::vector<TakeoffJob> TakeoffJobs(kits::TakeoffLink& link);
// The item tree of a job (levels 1 to 4; "Section" items and everything
// under them left out).
std::vector<TakeoffItem> TakeoffItems(kits::TakeoffLink& link, const std::string& jobId);

// Writes the items into the job of the JCHEADER buffer: existing lines as
// `replace` says (A add, C current, O original, B both), new ones with the
// dictionary's (or the company's) defaults; the job's contract from the
// price total. Questions first (nothing to import, the issues with Finish or
// Cancel), then all or nothing. True when written.
bool ImportTakeoff(const std::vector<TakeoffItem>& items, char replace);

}  // namespace tlyjc::budgets
