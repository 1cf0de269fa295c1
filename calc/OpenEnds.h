#pragma once
// The open ends of a format's windows, as every reader of a format takes
// them: the calculation completes the row it reads by its id, and a report's
// run (reports/common/RunLimits.h) its own copy, by this one rule, so that a
// window without an end means the same to both.
#include "data/tables/JCLIMITS.h"
#include "rt/DateTime.h"

namespace calc {

// A date window without an end runs to today + 1000 days; a period window
// without a last period to the last period the field holds (99999). The
// starts stay as they are: an empty start is the first day (the first
// period). Only the given copy changes, never the stored row. `today` is the
// run's day (TODAY() unless the caller holds another).
void CompleteWindowEnds(JCLIMITS_Record& format, rt::Date today);
void CompleteWindowEnds(JCLIMITS_Record& format);

// The end of an open date window run on `today`: 1000 days after it.
constexpr rt::Date OpenDateEnd(rt::Date today) { return today + 1000; }

}  // namespace calc
