#pragma once
// What the bonding report makes of its format before the figures: the job
// filter for the calculation, each job's section heading, and the limit
// lines.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "rt/MapBinder.h"
#include "rt/Value.h"

namespace tlyjc::bonding {

// The job filter over JCH: fields. Values never become expression text: the
// filter names them (LOC:V1, LOC:V2 ...) and carries them beside it, so a
// job id holding a quote or the word OR selects only itself.
struct JobFilter {
  std::string text;
  std::vector<rt::Value> values;  // LOC:V1 is values[0]
  // The name standing for `v` in the text.
  std::string name(rt::Value v);
  void bind(rt::MapBinder& binder) const;
};

// Built from the format as the run prepared it (range ends filled) and its
// job list. Without any limit the text is empty.
JobFilter BuildJobFilter(const JCLIMITS_Record& format);

// The section heading of the job in `job` for the format's sort: a role's
// holder, the job's state (an unknown state code as it stands), or "Job".
std::string SectionHeading(const JCLIMITS_Record& format, const JCHEADER_Record& job);

// The limit lines of the format as saved, before the run fills its range
// ends; JOBLISTQ refilled from its job list. `userDefined` tells whether
// the format has user-defined job criteria, with or without "Print Report
// Limits", which alone gives no lines.
std::vector<std::string> BondingLimitLines(const JCLIMITS_Record& format, std::uint32_t forcedManager,
                                           bool& userDefined);

// The limit lines into RPTLIMITQ (150 characters each) and the first twelve
// into LIMIT1..LIMIT12 (the others blank).
void PublishLimitLines(const std::vector<std::string>& lines);

}  // namespace tlyjc::bonding
