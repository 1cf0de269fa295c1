#pragma once
// The manager restriction of the signed-on user: a user linked to an
// employee who is a project manager or superintendent, and whose option 12
// is "0", sees only that manager's jobs.
#include <cstdint>

namespace tlyjc {

// The employee id of the restriction (0 = none). When there is one the
// employee's row is left in the PREMP buffer and the user's in USERFILE's;
// `announce` tells whether option 13 asks for the message window.
std::uint32_t ForcedManagerOfUser(bool* announce = nullptr);

// The restriction, with the message window when the user asks for it
// (unless a run of several reports holds the notice).
std::uint32_t ApplyForcedManager();

// A run of several reports tells the user once, before its first: while
// `held`, ApplyForcedManager shows no message window.
void HoldForcedManagerNotice(bool held);

// The restriction of the run in progress (0 = none), set as a run starts.
extern std::uint32_t ForcedManagerID;

}  // namespace tlyjc
