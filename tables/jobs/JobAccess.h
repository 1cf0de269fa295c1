#pragma once
// The signed-on user's rights over jobs, read once per window.

namespace tlyjc::jobs {

// Reads the signed-on user's USERFILE row into the USR buffer. When it cannot
// be read the buffer is cleared, never left holding another user's row (no
// change right, no manager filter, no employee); with `report` the failure
// shows " Getting User Record" after the error text.
bool ReadSignedOnUser(bool report);
// USR:JobCostAccess of the buffer: the user may add, change and delete jobs.
bool MayChangeJobs();
// The refusal: a beep when beeps are on, "Access Denied" with the
// exclamation icon.
void ShowAccessDenied();

}  // namespace tlyjc::jobs
