#pragma once
// A job's pending field report entries live on its shared budget lines, so
// they belong to one station at a time: the Field Reports window that took
// the job holds them (a JCFIELDHOLD row naming the window) until it leaves
// the job or closes; another station's window opening the job meanwhile
// shows it to read. A hold whose window is gone (this program's window
// closed, its program no longer running on this computer, or no word from
// it for kHoldStaleSeconds) is taken over.
#include <cstdint>
#include <string>
#include <string_view>

namespace tlyjc::field {

constexpr std::int32_t kHoldStaleSeconds = 12 * 3600;

class EntryHold {
 public:
  EntryHold();
  ~EntryHold();  // lets go of the job held
  EntryHold(const EntryHold&) = delete;
  EntryHold& operator=(const EntryHold&) = delete;

  enum class Take { Held, Elsewhere, Failed };
  // Takes `job`'s entries for this window, letting go of the job held
  // before. Held: this window holds them now. Elsewhere: another station's
  // window holds them (`heldBy()` names its computer, blank when it took
  // them in the same moment). Failed: the hold could
  // not be read or written (the thread's error set); nothing is held.
  Take take(std::string_view job);
  void release();
  // The window's name in the hold rows ("host:pid:n").
  const std::string& name() const { return name_; }
  const std::string& heldBy() const { return heldBy_; }

 private:
  std::string name_, job_, heldBy_;
};

// Inside a pass's transaction: `holder` still holds `job`'s entries, and
// the hold is marked as worked on now. Empty when it does; else the words
// for the user (a hold another station took, or one that could not be read).
std::string StillHeld(std::string_view job, std::string_view holder);

}  // namespace tlyjc::field
