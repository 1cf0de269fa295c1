#pragma once
// Copies of a job's budget lines under another group code.
#include <string>
#include <vector>

namespace tlyjc::budgets {

struct DuplicateRequest {
  std::string job;
  char kind = 'A';  // A all lines, G the lines of `sourceGroup`, L the chosen ones
  std::string targetGroup, sourceGroup;
  bool zeroAmounts = false;
  std::vector<std::string> recordIds;  // JCC:RecordID of the lines offered, in order
};

struct DuplicateResult {
  bool written = false;  // the run committed
  int created = 0;
  // Entry masks of lines whose copy the group already holds (a line copied
  // into its own group, or a code the target group already has): not copied.
  std::vector<std::string> alreadyThere;
};

// The copies, all or nothing (the run's failure is shown).
DuplicateResult DuplicateBudgets(const DuplicateRequest& request);

// The result message's text.
std::string DuplicateResultText(const DuplicateResult& result);

}  // namespace tlyjc::budgets
