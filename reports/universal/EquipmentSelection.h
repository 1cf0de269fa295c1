#pragma once
// What an equipment usage format selects, worked out once per run before a
// charge is read: the parameter lines, the jobs and equipment passing the
// user-defined tests, the jobs of the manager limits and the filter over
// the equipment charges (GLTRANS rows of the journal "E/C" with their job).
// Values travel beside the filter, never inside its text.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "reports/common/RunLimits.h"
#include "reports/common/CustomFilter.h"

namespace tlyjc::universal {

struct EquipmentSelection {
  std::vector<std::string> lines;  // every parameter line, in order
  std::uint32_t forcedManager = 0;
  // The user-defined pass lists (upper case), each only when the format has
  // tests of its kind.
  bool testsJobs = false, testsEquipment = false;
  std::set<std::string> jobsPassing, equipmentPassing;
  // The jobs of the manager limits (also in JOBLISTQ); managersApply says
  // whether they limit the run.
  bool managersApply = false;
  std::vector<std::string> managedJobs;
  // The filter over the view of GLTRANS joined with its JCHEADER.
  CustomFilter filter;
  // False when a manager limit leaves no job: nothing may be gathered.
  bool mayGather() const { return !managersApply || !managedJobs.empty(); }
};

// The parameter lines of `f` with `forcedManager` as the signed-on user's
// manager restriction (0 none).
std::vector<std::string> EquipmentParameterLines(const JCLIMITS_Record& f, std::uint32_t forcedManager);

// The filter of `f`; `managedJobs` replaces the format's jobs when managers
// apply.
CustomFilter EquipmentChargeFilter(const JCLIMITS_Record& f, bool managersApply,
                                   const std::vector<std::string>& managedJobs);

// The whole selection: the manager restriction (with its message when the
// user asks for it), lines, pass lists, JOBLISTQ and filter.
// `limits` are the run's (`f` as set, for the lines); without them, the
// limits a run of `f` would have today.
EquipmentSelection SelectEquipmentUsage(const JCLIMITS_Record& f, const RunLimits& limits);
EquipmentSelection SelectEquipmentUsage(const JCLIMITS_Record& f);

}  // namespace tlyjc::universal
