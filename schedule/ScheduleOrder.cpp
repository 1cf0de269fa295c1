/*
 * Reads one job's activity rows into memory, works out new durations or positions there, and
 * writes back the rows concerned. Sort holds the saved position and TempSort the working one:
 * renumbering carries the order of Sort into TempSort, moves change TempSort alone, and copying
 * back brings TempSort into Sort. Nothing is written until the read scope confirms that the rows
 * were read whole. The walks and saves share the JCA buffer, so what a caller had in it is lost.
 */
#include "schedule/ScheduleOrder.h"

#include <algorithm>
#include <string>

#include "data/tables/JCACTCO.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc {

namespace {

bool sameJob(std::string_view a, std::string_view b) {
  return rt::sameTextNoCase(rt::clipView(a), rt::clipView(b));
}

// Writes one activity row back by id; a failure is shown with `what`.
bool saveActivity(const JCACT_Record& row, const char* what) {
  // PUT rewrites the record GET has just fetched, so the row is looked up by id first and the
  // buffer filled with the new values after. A failed GET skips the PUT, and its error reaches the
  // message below.
  JCA.ActivityID = row.ActivityID;
  GET(JCACT, JCA_KEYACTIVITYID);
  if (rt::ERRORCODE() == 0) {
    JCA = row;
    PUT(JCACT);
  }
  if (rt::ERRORCODE() != 0) {
    ui::MESSAGE(rt::CLIP(rt::ERROR()) + what);
    return false;
  }
  return true;
}

// The job's rows, walked by `key` from the buffer's values.
template <typename Seek>
std::vector<JCACT_Record> walkJob(std::string_view job, const db::Key& key, Seek seek) {
  std::vector<JCACT_Record> rows;
  const db::ManagerScope files{Access_JCACT};
  CLEAR(JCA);
  JCA.JobID = std::string(job);
  seek();
  // SET positions at the first key not below the buffer's values, so the fields the seek sets
  // decide where the job's walk starts; the first row of another job ends it.
  SET(key, key);
  for (;;) {
    NEXT(JCACT);
    if (rt::ERRORCODE() || !sameJob(JCA.JobID.view(), job)) break;
    rows.push_back(JCA);
  }
  return rows;
}

}  // namespace

std::vector<JCACT_Record> JobActivitiesByWorkingOrder(std::string_view job) {
  // A cleared position of 0 would start the walk past rows with negative ones.
  return walkJob(job, JCA_KEYJOBSORT, [] { JCA.TempSort = INT32_MIN; });
}

bool RefreshCurrentDurations(std::string_view job) {
  // Every duration is worked out before any is written: delays that cannot
  // all be read would store a duration short of them.
  const db::ReadScope reads;
  auto rows = walkJob(job, JCA_KEYJOBID, [] {});
  const db::ManagerScope files{Access_JCACT, Access_JCACTCO};
  for (JCACT_Record& row : rows) {
    // Original 10, a stored adjustment of 4294967294, which is -2, and delays of 3 give 11 days;
    // original 5 with -8 and no delays gives -3, stored as 0.
    std::int64_t days = static_cast<std::int64_t>(row.OriginalDuration) + SignedAdjustment(row.DurationAdjustment);
    CLEAR(JCAC);
    JCAC.ActivityID = row.ActivityID;
    SET(JCAC_KEYACTIVITYID, JCAC_KEYACTIVITYID);
    for (;;) {
      NEXT(JCACTCO);
      if (rt::ERRORCODE() || JCAC.ActivityID != row.ActivityID) break;
      days += JCAC.Delay;
    }
    row.CurrentDuration = static_cast<std::uint32_t>(std::clamp<std::int64_t>(days, 0, UINT32_MAX));
  }
  const bool whole = reads.tellUnlessWhole(*Access_JCACT.Errors());
  if (whole)
    for (const JCACT_Record& row : rows) saveActivity(row, " Saving JCAct");
  return whole;
}

bool RenumberWorkingOrder(std::string_view job) {
  const db::ReadScope reads;
  auto rows = walkJob(job, JCA_KEYJOBID, [] {});
  // Positions over some of the rows would give the others' positions twice.
  if (!reads.tellUnlessWhole(*Access_JCACT.Errors())) return false;
  // Rows that share a saved position keep the order they were read in: positions 3, 3, 7 become 1,
  // 2, 3.
  std::stable_sort(rows.begin(), rows.end(), [](const JCACT_Record& a, const JCACT_Record& b) { return a.Sort < b.Sort; });
  const db::ManagerScope files{Access_JCACT};
  LOGOUT(5, JCACT);
  const bool txn = rt::ERRORCODE() == 0;
  std::int32_t pos = 0;
  for (JCACT_Record& row : rows) {
    if (row.TempSort == ++pos) continue;
    row.TempSort = pos;
    saveActivity(row, " Saving JCAct");
  }
  if (txn) db::COMMIT();
  return true;
}

bool CopyBackWorkingOrder(std::string_view job) {
  const db::ReadScope reads;
  auto rows = JobActivitiesByWorkingOrder(job);
  if (!reads.tellUnlessWhole(*Access_JCACT.Errors())) return false;
  const db::ManagerScope files{Access_JCACT};
  LOGOUT(5, JCACT);
  const bool txn = rt::ERRORCODE() == 0;
  for (JCACT_Record& row : rows) {
    // Sort is unsigned, so a negative working position has no saved form and is left out.
    if (row.TempSort < 0 || row.Sort == static_cast<std::uint32_t>(row.TempSort)) continue;
    row.Sort = static_cast<std::uint32_t>(row.TempSort);
    saveActivity(row, " Saving JCAct");
  }
  if (txn) db::COMMIT();
  return true;
}

bool MoveActivity(std::string_view job, std::uint32_t activityId, ActivityMove how) {
  const db::ReadScope reads;
  auto rows = JobActivitiesByWorkingOrder(job);
  // The neighbour among the rows read may not be the activity's neighbour.
  if (!reads.tellUnlessWhole(*Access_JCACT.Errors())) return false;
  auto sel = std::find_if(rows.begin(), rows.end(), [&](const JCACT_Record& r) { return r.ActivityID == activityId; });
  if (sel == rows.end()) return false;
  const std::int32_t f = sel->TempSort;
  std::int32_t h = f;
  bool found = false;
  for (const JCACT_Record& r : rows) {
    if (r.ActivityID == activityId) continue;
    const std::int32_t p = r.TempSort;
    switch (how) {
      case ActivityMove::Up:
        if (p < f && (!found || p > h)) h = p, found = true;
        break;
      case ActivityMove::Down:
        if (p > f && (!found || p < h)) h = p, found = true;
        break;
      case ActivityMove::ToTop:
        if (!found || p < h) h = p, found = true;
        break;
      case ActivityMove::ToBottom:
        if (!found || p > h) h = p, found = true;
        break;
    }
  }
  if (how == ActivityMove::ToTop) found = found && h < f;
  if (how == ActivityMove::ToBottom) found = found && h > f;
  if (!found || h == f) return false;
  const db::ManagerScope files{Access_JCACT};
  LOGOUT(1, JCACT);
  const bool txn = rt::ERRORCODE() == 0;
  // Moving 4 to the top of 1, 2, 3, 4 gives f = 4 and h = 1: the rows at 1, 2 and 3 become 2, 3
  // and 4, and the moved one takes 1. Moving 5 up past 2 puts the neighbour at 3, so the order
  // holds across a gap.
  for (JCACT_Record r : rows) {
    if (r.ActivityID == activityId) continue;
    const std::int32_t p = r.TempSort;
    const char* what = " Saving JCAct 2";
    if (how == ActivityMove::Up && p == h) r.TempSort = h + 1;
    else if (how == ActivityMove::Down && p == h) r.TempSort = h - 1;
    else if (how == ActivityMove::ToTop && p >= h && p <= f - 1) r.TempSort = p + 1, what = " Saving JCAct";
    else if (how == ActivityMove::ToBottom && p >= f + 1 && p <= h) r.TempSort = p - 1;
    else continue;
    saveActivity(r, what);
  }
  JCACT_Record moved = *sel;
  moved.TempSort = h;
  saveActivity(moved, how == ActivityMove::ToTop ? " Saving JCAct" : " Saving JCAct 3");
  if (txn) db::COMMIT();
  return true;
}

}  // namespace tlyjc
