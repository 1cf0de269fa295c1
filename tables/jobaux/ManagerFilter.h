#pragma once
// The manager filter of the reports: a user tied to an employee who is a
// project manager or superintendent, and whose option character 12 is "0",
// sees only that manager's jobs. A report applies it once, before it reads
// any job:
//
//   const std::uint32_t forced = tlyjc::ForcedManager();   // 0: no filter
//   ... include only jobs of `forced` when it is not 0 ...
//
// The notice "Jobs Filtered by Manager" is shown while the user's option
// character 13 is "1"; ticking its box switches it off for the future.
#include <cstdint>

extern "C" {
// The notice; names the manager of the PREMP record in its buffer
// (ForcedManager leaves it there). Ticking its box writes the signed-on
// user's row as it stands when the notice closes, read afresh.
void DISPLAYFORCEMANAGERMESSAGE();
}

namespace tlyjc {

// The employee number whose jobs the signed-on user (USERID) is limited to,
// 0 for none; shows the notice when the user has not switched it off. Leaves
// the user's record in the USERFILE buffer and, with a manager, the
// employee's in the PREMP buffer.
std::uint32_t ForcedManager();

}  // namespace tlyjc
