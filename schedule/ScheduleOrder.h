#pragma once
// The schedule's stored order and durations: current durations refreshed
// from the change-order delays, the working order a schedule window
// renumbers, moves and copies back. Each touches only the given job's rows,
// so windows open on different jobs never disturb each other.
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/tables/JCACT.h"

namespace tlyjc {

// The job's activity rows by working position.
std::vector<JCACT_Record> JobActivitiesByWorkingOrder(std::string_view job);

// Current duration := original + adjustment (signed) + change-order delays,
// written for every activity of the job. Rows or delays that cannot all be
// read write nothing and answer false (told); so do the three below.
bool RefreshCurrentDurations(std::string_view job);

// Working positions 1..n in saved-position order.
bool RenumberWorkingOrder(std::string_view job);

// Saved position := working position where they differ.
bool CopyBackWorkingOrder(std::string_view job);

enum class ActivityMove { Up, Down, ToTop, ToBottom };
// Moves the activity within its job's working order; false when nothing
// changed (the first moved up, the last moved down, an unknown id, rows
// that cannot all be read).
bool MoveActivity(std::string_view job, std::uint32_t activityId, ActivityMove how);

// The signed count the adjustment field holds.
inline std::int32_t SignedAdjustment(std::uint32_t stored) { return static_cast<std::int32_t>(stored); }

}  // namespace tlyjc
