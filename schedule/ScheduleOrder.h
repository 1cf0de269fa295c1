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
// written for every activity of the job.
void RefreshCurrentDurations(std::string_view job);

// Working positions 1..n in saved-position order.
void RenumberWorkingOrder(std::string_view job);

// Saved position := working position where they differ.
void CopyBackWorkingOrder(std::string_view job);

enum class ActivityMove { Up, Down, ToTop, ToBottom };
// Moves the activity within its job's working order; false when nothing
// changed (the first moved up, the last moved down, an unknown id).
bool MoveActivity(std::string_view job, std::uint32_t activityId, ActivityMove how);

// The signed count the adjustment field holds.
inline std::int32_t SignedAdjustment(std::uint32_t stored) { return static_cast<std::int32_t>(stored); }

}  // namespace tlyjc
