#pragma once
// One transaction around a batch of writes of the job form: begun at once,
// committed by commit(), rolled back by fail() (which shows the runtime's
// error with the operation and table) and by the destructor when neither ran.
// A batch that cannot begin shows why and does nothing; one during which a
// read failed (whatever the reader made of it) is not committed either: it
// shows what could not be read and why, and rolls back.
#include <initializer_list>
#include <memory>
#include <string>

#include "db/File.h"
#include "db/ReadFailure.h"
#include "tables/codes/JobTotals.h"

namespace tlyjc::jobs {

class JobBatch {
 public:
  explicit JobBatch(std::initializer_list<db::File*> files, int seconds = 5);
  ~JobBatch();
  JobBatch(const JobBatch&) = delete;
  JobBatch& operator=(const JobBatch&) = delete;

  bool ok() const { return open_; }
  // True when the last statement failed: shows the error followed by
  // `operation` (" Saving JCPhase") and rolls everything back.
  bool failed(const char* operation);
  // Shows the error and rolls back.
  bool fail(const std::string& operation);
  // The job whose budget lines the batch writes: its totals (JobTotals) are
  // written by commit() before the COMMIT, and the job form's buffer takes
  // them after it.
  void keepsTotalsOf(const std::string& job) { totals_ = std::make_unique<JobTotals>(job); }
  bool commit();

 private:
  bool open_ = false;
  db::ReadMark reads_ = db::readMark();
  std::unique_ptr<JobTotals> totals_;
};

}  // namespace tlyjc::jobs
