/*
 * Gives the class library its view of the program's globals and a single route for standard
 * warnings. When data/Globals.h can be included, the accessors read the real globals; otherwise
 * they fall back to per-thread request and response bytes and fixed switch values. A warning goes
 * first to the installed hook, and to the built-in messages when there is no hook or it declines.
 */
#include "classlib/Shared.h"

#include <mutex>
#include <string>

#include "ui/Dialogs.h"

#if __has_include("data/Globals.h")
#include "data/Globals.h"
#define TLY_HAVE_GLOBALS 1
#endif

namespace classlib {

#ifdef TLY_HAVE_GLOBALS
// Returned by reference, so callers can set the request as well as read it.
std::uint8_t& RequestGlobal() { return GLOBALREQUEST; }
std::uint8_t& ResponseGlobal() { return GLOBALRESPONSE; }
bool AudibleBeeps() { return GLO.AUDIBLEBEEPS != 0; }
bool PreserveWindowLocations() { return PRESERVEWINDOWLOCATIONS != 0; }
bool RecordCounts() { return GLO.RECORDCOUNTS != 0; }
std::int64_t GreenBar() { return GLO.LISTBOXGREENBAR; }
#else
namespace {
// Thread-local, so one thread's request doesn't overwrite another's.
thread_local std::uint8_t t_request = 0;
thread_local std::uint8_t t_response = 0;
}  // namespace
std::uint8_t& RequestGlobal() { return t_request; }
std::uint8_t& ResponseGlobal() { return t_response; }
bool AudibleBeeps() { return false; }
bool PreserveWindowLocations() { return false; }
bool RecordCounts() { return false; }
std::int64_t GreenBar() { return -1; }
#endif

void AudibleBeep() {
  if (AudibleBeeps()) ui::BEEP();
}

namespace {
std::mutex g_mu;
WarningHook g_hook;

// The second text is ignored here, and the first is used only for numbers without a message of
// their own.
int builtinWarning(int number, std::string_view t1, std::string_view) {
  using namespace ui;
  switch (number) {
    case 23:
      return MESSAGE("Are you sure you want to cancel?", "Update Cancelled", Icon::Question, Button::Yes | Button::No,
                     Button::No);
    case 32:
      return MESSAGE("You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
                     "Confirm Delete", Icon::Question, Button::Ok | Button::Cancel, Button::Cancel);
    case 33:
      return MESSAGE("Do you want to save the changes to this record?", "Update Cancelled", Icon::Question,
                     Button::Yes | Button::No | Button::Cancel, Button::No);
    case 37:
      return MESSAGE("This record has been added to the file. Do you want to add another record?", "Record Added",
                     Icon::Question, Button::Yes | Button::No, Button::Yes);
    case 38:
      return MESSAGE("This record was changed by another station. Those changes will now be displayed. Use the Ditto "
                     "Button or Ctrl+' to recall your changes.",
                     "Record Was Not Updated", Icon::Exclamation, Button::Ok, Button::Ok);
    case 19:
    case 20:
    case 21: {
      // The noun form is picked separately because "delete" becomes "deletions", not "deletes".
      const char* what = number == 19 ? "insert" : number == 20 ? "change" : "delete";
      const char* plural = number == 19 ? "inserts" : number == 20 ? "changes" : "deletions";
      return MESSAGE(std::string("This procedure was called to ") + what + " a record, however " + plural +
                         " are not allowed for this procedure.  Press OK to return to the calling procedure",
                     "Invalid Request", Icon::Exclamation, Button::Ok, Button::Ok);
    }
    default:
      // Number 7 with text "JOB" shows "Warning 7: JOB"; with an empty text the colon goes too.
      return MESSAGE(std::string("Warning ") + std::to_string(number) + (t1.empty() ? "" : ": " + std::string(t1)),
                     "", Icon::Exclamation);
  }
}
}  // namespace

void SetWarningHook(WarningHook hook) {
  std::lock_guard l(g_mu);
  g_hook = std::move(hook);
}

int StandardWarning(int number, std::string_view t1, std::string_view t2) {
  WarningHook h;
  {
    std::lock_guard l(g_mu);
    // The hook is copied under the lock and called after its release. It may wait on the user, and
    // holding the lock would block warnings on other threads and deadlock a hook that calls
    // SetWarningHook.
    h = g_hook;
  }
  if (h) {
    const int answer = h(number, t1, t2);
    // An answer of 0 or more is final; a negative one falls through to the built-in message.
    if (answer >= 0) return answer;
  }
  return builtinWarning(number, t1, t2);
}

}  // namespace classlib
