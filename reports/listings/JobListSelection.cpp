/*
 * Walks the jobs a format selects and calls the taker once per job, with the job left in the
 * shared JCHEADER buffer. In name order with a job range, the two ids of the range are first
 * turned into names, the walk is opened to the whole span of ids, and each job read is then tested
 * by its name. In the other cases the walk takes the run's limits as they are.
 */
#include "reports/common/ReadFailure.h"
#include "reports/listings/JobListSelection.h"

#include <string>

#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "reports/common/SummaryJobs.h"
#include "reports/listings/JobListFormat.h"
#include "rt/FString.h"

namespace tlyjc::listings {

namespace {

// The name stays empty when no row arrives for the id; a failed read goes to ReadFailed.
std::string jobName(const std::string& id) {
  std::string name;
  if (!db::eachKeyRow(JCH_KEYJOBID, {"JobName"}, {rt::Value(id)},
                      [&](const db::ColumnRow& r) { name = std::string(r.text(0)); }))
    ReadFailed("JCHeader");
  return name;
}

}  // namespace

void SelectListedJobs(const JCLIMITS_Record& f, const RunLimits& limits, const std::function<void()>& take,
                      const std::function<void(std::int64_t, std::int64_t)>& progress,
                      const std::vector<std::string>& fields) {
  const bool byName = JobListView(f).order() == 'D' && f.SelectedJobs == 1;
  std::string nameFrom, nameTo;
  JCLIMITS_Record everyJob{};
  if (byName) {
    nameFrom = jobName(f.JobFrom.clip());
    nameTo = f.JobTo.clip().empty() ? std::string(50, 'Z') : jobName(f.JobTo.clip());
    // The range is of the jobs' names: the walk takes every job id, as the
    // run's limits without a job range do.
    everyJob = limits.format();
    everyJob.SelectedJobs = 0;
    everyJob.JobFrom = "";
    everyJob.JobTo = kOpenTextEnd;
  }
  SummaryJobOptions options;
  options.customers = false;
  options.listingStatus = true;
  options.jobFields = {"JobName", "CustomerID"};
  options.jobFields.insert(options.jobFields.end(), fields.begin(), fields.end());
  SummaryJobs jobs(byName ? everyJob : limits.format(), limits.managers(), options);
  std::int64_t taken = 0;
  while (jobs.next()) {
    if (byName && (rt::compareText(JCH.JobName.clipped(), nameFrom) < 0 ||
                   rt::compareText(JCH.JobName.clipped(), nameTo) > 0))
      continue;
    take();
    // Told at every 64th job taken, but with the count of jobs read, so jobs skipped by name still
    // move the figure.
    if (progress && ++taken % 64 == 0) progress(jobs.read(), jobs.total());
  }
}

}  // namespace tlyjc::listings
