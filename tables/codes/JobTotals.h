#pragma once
// The job's totals that its budget lines and change orders make, kept right
// by every writer of either inside the writer's own transaction: the current
// contract and the budget-change total move by what a change order adds; the
// total budget is the sum of the job's lines' current budgets once the
// writer's lines are written.
//
//   db::LOGOUT(...);                          // the writer's transaction
//   ... the lines and change orders ...
//   JobTotals totals(job);
//   totals.add(contract, budgetChanges);      // a change order's deltas, if any
//   if (!totals.write()) return fail(totals.failure());   // roll back
//   db::COMMIT();
//   totals.bufferTakes();                     // the job form's buffer, after the commit
//
// The job form holding the job with unsaved edits takes the three fields and
// the row's new version, so its own save neither undoes them nor fails; a job
// the form is adding (not on file under its id yet) has them in the buffer
// only, for the form's save to write.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "rt/Decimal.h"

namespace tlyjc {

class JobTotals {
 public:
  explicit JobTotals(std::string_view job);

  void add(const rt::Decimal& contract, const rt::Decimal& budgetChanges);

  // Inside the caller's transaction: reads the job's row and lines as they
  // stand now and writes the row's totals. A total its field cannot hold is
  // refused (nothing written, failure() naming the job and the figure); a
  // failed write leaves the thread's error and failure() set. A job not on
  // file is no failure.
  bool write();
  const std::string& failure() const { return failure_; }

  // After the commit: the JCHEADER buffer holding the job takes the total
  // budget, the totals the writer moved and the row's version.
  void bufferTakes() const;

 private:
  std::string job_;
  rt::Decimal contract_, budgetChanges_;
  std::int64_t row_ = 0, versionBefore_ = -1;
  bool bufferOnly_ = false;
  rt::Decimal totalBudget_;
  std::string failure_;
};

// Runs `write` (a line written or deleted through its file or relation
// manager, answering Level::Benign) and the job's totals in one
// transaction, joining the caller's when one is open: both are committed, or
// everything is rolled back with the failure shown (the file manager shows
// its own). A transaction that cannot start writes nothing and says so.
// Answers `write`'s level, Level::Notify when the totals failed.
int WithJobTotals(std::string_view job, const std::function<int()>& write);

// The job's total budget: the sum of its lines' current budgets as stored.
// False (error set, `failure` saying why) when the lines cannot be read or
// the sum passes the field.
bool JobTotalBudget(std::string_view job, rt::Decimal& total, std::string* failure = nullptr);

// "Job J1: the total budget 10,000,000,000,000.00 is too large for its field."
std::string TooLargeForItsField(std::string_view owner, std::string_view figure, const rt::Decimal& value);

}  // namespace tlyjc
