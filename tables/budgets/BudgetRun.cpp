/*
 * Runs a caller's writes as one transaction and words the messages shown when it fails.
 * RunAllOrNothing opens the transaction, calls the body and commits only if the body answers empty
 * and no failed read is found; otherwise it rolls back and tells the user. Several of the text
 * builders word the current error, so they have to be called before it is cleared or replaced.
 */
#include "tables/budgets/BudgetRun.h"

#include <cstdint>
#include <optional>
#include <string>

#include "db/ConnectionLoss.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc::budgets {

bool RunAllOrNothing(std::initializer_list<db::File*> files, const RunBody& body, std::string_view rows) {
  ui::BusyCursor busy;
  rt::clearError();
  db::LOGOUT(5, files);
  if (rt::ERRORCODE()) {
    TellStartFailure("the run was starting",
                     std::string(rows) + " are in use at another station (" + rt::ERROR() +
                         ").|Nothing was changed; please try again in a moment.",
                     "Process Not Started");
    return false;
  }
  // A count taken before the body and compared after the rollback, so a connection lost during the
  // run is noticed even if it has come back since.
  const std::uint64_t losses = db::connectionLosses();
  // A read of the run's that failed and the body passed over is the run's
  // failure all the same: rows it did not see are rows it got wrong.
  const db::ReadMark reads = db::readMark();
  std::string failure = body();
  if (failure.empty()) failure = ReadingFailureSince(reads);
  // A failed read of the unit before the run would refuse its COMMIT: that
  // read is what is told, not the COMMIT.
  if (failure.empty())
    if (const std::optional<db::ReadFailure> f = db::takeOverRefusal()) failure = ReadingFailure(*f);
  if (failure.empty()) {
    db::COMMIT();
    if (rt::ERRORCODE()) failure = RowFailure("Committing", "the run");
  }
  if (!failure.empty()) {
    // The rollback may set an error of its own; the one that stopped the run is put back for
    // whoever looks after it.
    const rt::ErrorState e = rt::saveError();
    db::ROLLBACK();
    rt::restoreError(e);
    // Whatever the body made of it, a lost connection undid the run whole.
    if (db::connectionLosses() != losses) {
      db::takeOverReadFailures(reads);
      ui::MESSAGE(db::connectionLostText("the run was writing", db::LostWork::Write), db::kConnectionLostTitle,
                  ui::Icon::Exclamation);
    } else {
      TellNothingChanged(failure, reads);
    }
    return false;
  }
  return true;
}

std::string ReadingFailure(std::string_view table, std::string_view row) {
  std::string text = rt::errorSummary() + " Reading ";
  text += table;
  if (!row.empty()) {
    text += " (";
    text += row;
    text += ')';
  }
  return text;
}

std::string ReadingFailure(const db::ReadFailure& failure, std::string_view row) {
  // The other overload words the current error, so the recorded one is put in its place for that
  // call and the pending one restored afterwards.
  const rt::ErrorState pending = rt::saveError();
  rt::restoreError(failure.error);
  std::string text = ReadingFailure(failure.table, row);
  rt::restoreError(pending);
  return text;
}

std::string ReadingFailureSince(std::uint64_t mark) {
  const std::optional<db::ReadFailure> f = db::readFailureSince(mark);
  return f ? ReadingFailure(*f) : std::string();
}

std::string StartFailure(std::string_view doing, std::string busy) {
  return db::connectionLost() ? db::connectionLostText(doing, db::LostWork::Start) : busy;
}

void TellStartFailure(std::string_view doing, std::string busy, std::string_view title) {
  const bool lost = db::connectionLost();
  // Worded before the error is cleared; the busy text is used unless the connection is lost.
  const std::string text = StartFailure(doing, std::move(busy));
  rt::clearError();
  ui::MESSAGE(text, lost ? std::string(db::kConnectionLostTitle) : std::string(title), ui::Icon::Exclamation);
}

void TellNothingChanged(std::string_view failure, std::uint64_t since) {
  db::takeOverReadFailures(since);
  ui::MESSAGE(std::string(failure) + "||Nothing was changed.", "Process Not Completed", ui::Icon::Exclamation);
}

void TellNothingChanged(const db::ReadFailure& failure) {
  db::takeOverReadFailuresOf(failure.table);
  // The failed reads of this table were taken over just above, so a fresh mark is passed and the
  // call reaches back to no earlier ones.
  TellNothingChanged(ReadingFailure(failure), db::readMark());
}

// Must be called while the failed operation's error is still set. An operation "Saving JCPhase" on
// row "phase 2" ends the text with "Saving JCPhase (phase 2)".
std::string RowFailure(std::string_view operation, std::string_view row) {
  std::string text = rt::ERROR();
  text += ' ';
  text += operation;
  if (!row.empty()) {
    text += " (";
    text += row;
    text += ')';
  }
  return text;
}

}  // namespace tlyjc::budgets
