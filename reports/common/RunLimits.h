#pragma once
// The limits of a run, resolved once before any figure is read and taken by
// every family from here: the open ends of the format's ranges completed in
// the run's copy, and the jobs its manager limit admits. No family completes
// those ends or tests a manager in its own code.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/NoCaseKey.h"
#include "rt/DateTime.h"

namespace tlyjc {

// The open end of a job or cost-code range: ten of the highest character,
// above every id a ten-character key holds ("~TOP" and "{A}" sort after ten
// "Z" as the keys order them). Only ever in a run's copy, never stored.
inline constexpr std::string_view kOpenTextEnd =
    "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF"
    "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF";

// Completes the open ends of the run's copy of a format (never written
// back): no job range means every job (the first job to the open end), a
// customer range without an end runs to 99999999, a job or cost-code range
// without an end to the open end (kOpenTextEnd), a date window without an end to
// today + 1000 days and a period window without a last period to the last
// period (calc::CompleteWindowEnds: the calculation completes the row it
// reads so too). Empty starts are the first job, customer, day and period.
// `today` is the run's day (TODAY() unless the caller holds another).
void CompleteRunLimits(JCLIMITS_Record& format, rt::Date today);
void CompleteRunLimits(JCLIMITS_Record& format);

// Completes the open end of a job-date window in the run's copy: with a
// job-date kind (SelectedJournals 1 to 11) an empty JournalTo is the last
// day, so that a window "from" a day alone admits every job dated since (the
// start stays; an empty one is the first day). Only the families whose
// SelectedJournals names a job date take it (analysis, summary, work in
// progress, unit price: every caller of JobDateInWindow); in the detail and
// bonding families the same fields hold journal numbers and departments,
// whose open ends the family completes.
void CompleteJobDateWindow(JCLIMITS_Record& format);

// The last day of a run's period window (its format completed): the end
// date of its last period, or, where the calendar holds no period of that
// number (an open end, a number past the calendar), of the last period
// before it; 0 without a period window, or when no period lies at or before
// its end. A family that dates something by a period window (a change
// order, a cutoff) takes the window's last day from here; how it joins that
// day to a date window's end is the family's. A failed read of the calendar
// is noted for the run (ReadFailed) and answers 0.
rt::Date PeriodWindowEnd(const JCLIMITS_Record& format);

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

// What a run hands its body (ReportBody::begin): the format as found,
// completed once by the run frame (CompleteRunLimits on the run's day, and
// CompleteJobDateWindow where the family's SelectedJournals names a job
// date), the jobs its manager limit admits (the signed-on user's forced
// manager and the format's project manager and superintendent) and its
// period window's last day (PeriodWindowEnd). The manager limit and the
// period's end are read the first time a body asks for them, once a run; a
// failed read is noted for the run as theirs is.
class RunLimits {
 public:
  RunLimits() = default;
  RunLimits(const JCLIMITS_Record& found, rt::Date today, bool jobDateWindow);

  // The format with its open ends completed.
  const JCLIMITS_Record& format() const { return format_; }
  // The manager restriction of the signed-on user (ForcedManagerOfUser;
  // the buffers it reads into are left as they were), 0 for none.
  std::uint32_t forcedManager() const;
  const ManagerLimit& managers() const;
  rt::Date periodWindowEnd() const;

 private:
  JCLIMITS_Record format_{};
  mutable std::optional<std::uint32_t> forced_;
  mutable std::optional<ManagerLimit> managers_;
  mutable std::optional<rt::Date> periodEnd_;
};

}  // namespace tlyjc
