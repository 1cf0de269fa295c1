#pragma once
// The limits of a run, resolved once before any figure is read and taken by
// every family from here: the open ends of the format's ranges completed in
// the run's copy, and the jobs its manager limit admits. No family completes
// those ends or tests a manager in its own code.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/NoCaseKey.h"
#include "rt/DateTime.h"

namespace tlyjc {

// Completes the open ends of the run's copy of a format (never written
// back): a customer range without an end runs to 99999999, a job or
// cost-code range without an end to ten "Z", a date window without an end to
// today + 1000 days and a period window without a last period to the last
// period (calc::CompleteWindowEnds: the calculation completes the row it
// reads so too). Empty starts are the first job, customer, day and period.
// `today` is the run's day (TODAY() unless the caller holds another).
void CompleteRunLimits(JCLIMITS_Record& format, rt::Date today);
void CompleteRunLimits(JCLIMITS_Record& format);

// The jobs a run's manager limit admits: the signed-on user's forced manager
// and the format's project manager and superintendent, each when not 0; a
// job is admitted when each of them is among its managers (a JCMANAGER row
// for the job and the employee, whatever its role). Every manager's jobs are
// read whole when the limit is made; a read that fails is noted for the run
// (ReadFailed: the run stops with the read-failure warning) and the limit
// then admits no job.
class ManagerLimit {
 public:
  ManagerLimit() = default;
  ManagerLimit(const JCLIMITS_Record& format, std::uint32_t forcedManager);
  explicit ManagerLimit(std::initializer_list<std::uint32_t> employees);

  // Some manager limits the run.
  bool limits() const { return limits_; }
  // The job (any case) passes the limit; every job without one.
  bool admits(std::string_view job) const;
  // A manager's jobs could not be read.
  bool failed() const { return failed_; }
  // The admitted jobs, clipped, in id order (empty without a limit).
  std::vector<std::string> jobs() const;

 private:
  void read(const std::vector<std::uint32_t>& employees);

  bool limits_ = false, failed_ = false;
  std::unordered_set<std::string, NoCaseHash, NoCaseEqual> jobs_;
};

}  // namespace tlyjc
