#pragma once
// Job search of the report-limit windows: when a job-id field is accepted
// with a text that is no job's id, the active jobs are searched by id and
// then by name and, when several match, offered in a small pick list under
// the field.
//
//   case Accepted of the job-id field (not during the OK pass):
//     if (tlyjc::SearchJobField(*window, jobField, LOC.JobID) == tlyjc::JobSearchResult::Cancelled)
//       return Level::Notify;          // the field is blank and has the focus again
//
// JOBSEARCHQ is a snapshot of the active, open jobs; it is filled again when
// the job table has changed since it was taken, so a job added or closed
// later is seen by the next search.
#include <string>
#include <string_view>

#include "rt/FString.h"
#include "ui/Window.h"

extern "C" {
// Fills JOBSEARCHQ with every active, not closed job, in job-id order.
void FILLJOBSEARCHQ();
// The pick list: shows the rows of RXQUEUE at GLO:INCREMENT; a pick leaves
// the row in the RXQUEUE buffer, no pick blanks the buffer and empties the
// queue.
void SELECTJOBBYNAME();
}

namespace tlyjc {

enum class JobSearchResult {
  NotSearched,  // blank text, or the exact id of a job: the field stands
  NoMatch,      // nothing matched: the typed text stays
  Taken,        // one match, or a pick from the list: the field holds its id
  Cancelled,    // the list was closed without a pick: the field is blank
};

struct JobSearchOutcome {
  JobSearchResult result = JobSearchResult::NotSearched;
  std::string jobId;  // the id taken (Taken), blank otherwise
};

// The search itself for `typed` (steps of every caller): the pick list, when
// needed, opens with its top left corner at (x + 1, y + 24) in the units of
// window positions, where x and y are the field's position on the screen.
JobSearchOutcome SearchJobs(std::string_view typed, int fieldX, int fieldY);

// Whether a job has exactly this id (the search is then not started).
bool JobIdExists(std::string_view id);

// SearchJobs for the job-id field `feq` of `w`, placing the list under it.
JobSearchOutcome SearchJobsForField(ui::Window& w, int feq, std::string_view typed);

// The whole step of a calling window: searches for the field's text, puts
// the id taken (or, after a list closed without a pick, blank) into the
// field and shows it; on Cancelled the field has the focus again and the
// caller stops handling the event.
template <std::size_t N>
JobSearchResult SearchJobField(ui::Window& w, int feq, rt::FString<N>& field) {
  const JobSearchOutcome r = SearchJobsForField(w, feq, field.clipped());
  if (r.result == JobSearchResult::Taken || r.result == JobSearchResult::Cancelled) {
    field = r.jobId;
    w.display(feq);
    if (r.result == JobSearchResult::Cancelled) w.select(feq);
  }
  return r.result;
}

}  // namespace tlyjc
