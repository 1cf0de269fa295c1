// Indexes beyond the tables' keys, for searches of a few flagged rows.
#include "db/FlagIndex.h"

namespace {
// The job closing browse finds the jobs the last closing left flagged.
[[maybe_unused]] const bool kJobsFlaggedForClosing = db::declareFlagIndex("JCHEADER", "TagForClose");
}  // namespace
