#include "tables/jobs/JobBatch.h"

#include <optional>

#include "db/ErrorClass.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"

namespace tlyjc::jobs {

JobBatch::JobBatch(std::initializer_list<db::File*> files, int seconds) {
  db::LOGOUT(seconds, files);
  if (rt::ERRORCODE()) {
    ShowMessage({rt::ERROR() + " Starting a transaction", "", MessageIcon::Exclamation});
    rt::clearError();
    return;
  }
  open_ = true;
}

JobBatch::~JobBatch() {
  if (open_) db::ROLLBACK();
  rt::clearError();
}

bool JobBatch::failed(const char* operation) {
  if (!rt::ERRORCODE()) return false;
  fail(operation);
  return true;
}

bool JobBatch::fail(const std::string& operation) {
  // A driver's failure says why ("database disk image is malformed (11)").
  const std::string text = (rt::ERRORCODE() == rt::kFileDriver ? rt::errorSummary() : rt::ERROR()) + operation;
  db::takeOverReadFailures(reads_);  // told here
  rt::clearError();
  if (open_) db::ROLLBACK();
  open_ = false;
  // A file operation's failure is titled as the error object titles it.
  std::string title;
  for (const char* op : {"Reading", "Getting", "Inserting", "Saving", "Deleting"})
    if (operation.rfind(std::string(" ") + op + " ", 0) == 0) title = db::fileFailureTitle(op);
  ShowMessage({text, title, MessageIcon::Exclamation});
  return false;
}

bool JobBatch::commit() {
  if (!open_) return false;
  if (totals_ && !totals_->write()) {
    const std::string failure = totals_->failure();
    rt::clearError();
    db::ROLLBACK();
    open_ = false;
    ShowMessage({failure, "", MessageIcon::Exclamation});
    return false;
  }
  std::optional<db::ReadFailure> f = db::readFailureSince(reads_);
  // A read of the unit that failed before the batch would refuse its
  // COMMIT: that read is what is told.
  if (!f) f = db::takeOverRefusal();
  if (f) {
    // Rows the batch could not read are rows it wrote wrong or left out.
    db::ROLLBACK();
    open_ = false;
    rt::restoreError(f->error);
    ShowMessage({rt::errorSummary() + " Reading " + f->table, "Record Retrieval Error", MessageIcon::Exclamation});
    rt::clearError();
    return false;
  }
  open_ = false;
  db::COMMIT();
  if (rt::ERRORCODE()) {
    ShowMessage({rt::ERROR() + " Committing", "", MessageIcon::Exclamation});
    rt::clearError();
    return false;
  }
  if (totals_) totals_->bufferTakes();
  return true;
}

}  // namespace tlyjc::jobs
