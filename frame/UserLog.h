#pragma once
// The user-activity log: one USERLOG row per logged action, written only
// when the company logs activity (GLO:LOGUSERACTIVITY = 2). A caller that
// changes data writes its row inside the same transaction as the change and
// only when the change succeeded, so the log never claims what did not happen.
#include <string_view>

namespace tlyjc {

bool UserActivityLogged();

// Adds a row: the signed-on user, today, now, `area` (cut to 40) and
// `description` (cut to 100). False when logging is off or the row could
// not be written (the file manager reported it).
bool LogUserActivity(std::string_view area, std::string_view description);

}  // namespace tlyjc
