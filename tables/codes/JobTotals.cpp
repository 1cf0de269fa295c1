/*
 * Keeps a job's stored contract, budget-change and budget totals in step with its lines and change
 * orders. add() collects amounts, write() applies them to the job row through an alias without
 * starting a transaction itself, and bufferTakes() brings the JCH buffer of an open job form up to
 * date, so it must follow a successful write(). WithJobTotals() runs write() and bufferTakes() in
 * that order around a line write.
 */
#include "tables/codes/JobTotals.h"

#include <vector>

#include "data/tables/AllTables.h"
#include "db/BufferMerge.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/ErrorClass.h"
#include "db/FileManager.h"
#include "db/TableScope.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc {

namespace {

using Money = decltype(JCH.TotalBudget);

}  // namespace

// The wide picture leaves room for a value that its own field could not hold, and the trim takes
// off the padding.
std::string TooLargeForItsField(std::string_view owner, std::string_view figure, const rt::Decimal& value) {
  return std::string(owner) + ": the " + std::string(figure) + " " +
         std::string(rt::trimView(rt::FORMAT(value, "n-40.2"))) + " is too large for its field.";
}

bool JobTotalBudget(std::string_view job, rt::Decimal& total, std::string* failure) {
  const std::string id = rt::CLIP(std::string(job));
  rt::Decimal sum(0);
  bool fits = true;
  // After the first overflow the remaining rows are read but no longer added. The caller's total
  // is assigned at the very end, so a failed call leaves it as it was.
  if (!db::eachKeyRow(JCC_KEYJOBID, {"CurrentBudget"}, {rt::Value(id)}, [&](const db::ColumnRow& r) {
        if (fits && !rt::checkedAdd(sum, r.decimal(0), Money::precision, Money::scale)) fits = false;
      })) {
    if (failure) *failure = rt::ERROR() + " Getting JCCost";
    return false;
  }
  if (!fits) {
    // The sum as far as it went is no figure to show.
    const std::string why = "Job " + id + ": the total budget of its lines is too large for its field.";
    rt::setErrorText(rt::kInvalidData, why);
    if (failure) *failure = why;
    return false;
  }
  total = sum;
  return true;
}

JobTotals::JobTotals(std::string_view job) : job_(rt::CLIP(std::string(job))) {}

void JobTotals::add(const rt::Decimal& contract, const rt::Decimal& budgetChanges) {
  contract_ += contract;
  budgetChanges_ += budgetChanges;
}

// Contract and budget changes are added to the stored values, while the total budget replaces its
// old value: a stored contract of 1000.00 with 250.00 collected becomes 1250.00. A second write()
// would add the collected amounts again.
bool JobTotals::write() {
  failure_.clear();
  if (!JobTotalBudget(job_, totalBudget_, &failure_)) return false;
  const db::ManagerScope files{Access_JCHEADERALIAS};
  // The alias buffer is shared, so the guard below puts its contents back on each way out.
  const JCHEADER_Record kept = JCH1;
  struct Restore {
    const JCHEADER_Record& kept;
    ~Restore() { JCH1 = kept; }
  } restore{kept};
  // The open form's row is fetched by its row number, because the id in the form may have been
  // retyped: a row stored as A1 while JCH says A2 shows the mismatch and sets bufferOnly_.
  const bool formHoldsJob = rt::sameTextNoCase(JCH.JobID.clip(), job_) && JCHEADER.currentRow() != 0;
  if (formHoldsJob) {
    JCHEADERALIAS.getRow(JCHEADER.currentRow());
    // The job form has not stored this id yet: its save writes the totals.
    bufferOnly_ = rt::ERRORCODE() != 0 || !rt::sameTextNoCase(JCH1.JobID.clip(), job_);
    rt::clearError();
  } else {
    CLEAR(JCH1);
    JCH1.JobID = job_;
    db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
    if (rt::ERRORCODE()) {
      rt::clearError();
      return true;  // no job row: nothing to keep
    }
  }
  const JCHEADER_Record& was = bufferOnly_ ? static_cast<const JCHEADER_Record&>(JCH) : JCH1;
  rt::Decimal contract = was.CurrentContract.value(), changes = was.ChangeOrderBudgetTotal.value();
  const std::string owner = "Job " + job_;
  if (!rt::checkedAdd(contract, contract_, Money::precision, Money::scale))
    failure_ = TooLargeForItsField(owner, "current contract", was.CurrentContract.value() + contract_);
  else if (!rt::checkedAdd(changes, budgetChanges_, Money::precision, Money::scale))
    failure_ = TooLargeForItsField(owner, "budget-change total", was.ChangeOrderBudgetTotal.value() + budgetChanges_);
  if (!failure_.empty()) {
    rt::setErrorText(rt::kInvalidData, failure_);
    return false;
  }
  if (bufferOnly_) return true;
  // Kept before the PUT, and also when nothing changed, because bufferTakes() needs the row and
  // its earlier version.
  row_ = JCHEADERALIAS.currentRow();
  versionBefore_ = JCHEADERALIAS.currentVersion();
  if (contract == JCH1.CurrentContract.value() && changes == JCH1.ChangeOrderBudgetTotal.value() &&
      totalBudget_ == JCH1.TotalBudget.value())
    return true;
  JCH1.CurrentContract = contract;
  JCH1.ChangeOrderBudgetTotal = changes;
  JCH1.TotalBudget = totalBudget_;
  db::PUT(JCHEADERALIAS);
  if (rt::ERRORCODE()) {
    failure_ = rt::ERROR() + " Saving JCHeader";
    return false;
  }
  return true;
}

void JobTotals::bufferTakes() const {
  if (!rt::sameTextNoCase(JCH.JobID.clip(), job_)) return;
  const rt::ErrorState e = rt::saveError();
  if (row_ != 0) {
    // Only what the writer moved: a contract typed in the job form and not
    // saved yet stays when a budget line is saved.
    std::vector<std::string> fields{"TotalBudget"};
    if (!contract_.isZero()) fields.push_back("CurrentContract");
    if (!budgetChanges_.isZero()) fields.push_back("ChangeOrderBudgetTotal");
    db::takeRowFields(JCHEADER, row_, versionBefore_, fields);
  } else if (bufferOnly_) {
    JCH.CurrentContract = JCH.CurrentContract.value() + contract_;
    JCH.ChangeOrderBudgetTotal = JCH.ChangeOrderBudgetTotal.value() + budgetChanges_;
    JCH.TotalBudget = totalBudget_;
  }
  rt::restoreError(e);
}

int WithJobTotals(std::string_view job, const std::function<int()>& write) {
  const bool own = !db::inTransaction();
  if (own) {
    db::LOGOUT(5, {});
    if (rt::ERRORCODE()) {
      ShowMessage({rt::ERROR() + " Starting a transaction", "", MessageIcon::Exclamation});
      rt::clearError();
      return db::Level::Notify;
    }
  }
  // The line is written first, because totals.write() sums the job's lines as they then stand.
  int rv = write();
  JobTotals totals(job);
  std::string failure;
  if (rv == db::Level::Benign && !totals.write()) {
    failure = totals.failure();
    rv = db::Level::Notify;
  }
  if (own) {
    const rt::ErrorState e = rt::saveError();
    if (rv == db::Level::Benign) {
      db::COMMIT();
      if (rt::ERRORCODE()) {
        failure = rt::ERROR() + " Committing";
        rv = db::Level::Notify;
      }
    }
    // Under an outer transaction the rollback is left to its owner, who sees the Notify. The
    // second test covers a failed commit that has already ended the transaction.
    if (rv != db::Level::Benign && db::inTransaction()) db::ROLLBACK();
    if (failure.empty()) rt::restoreError(e);
  }
  if (!failure.empty()) ShowMessage({failure, "", MessageIcon::Exclamation});
  if (rv == db::Level::Benign) totals.bufferTakes();
  return rv;
}

}  // namespace tlyjc
