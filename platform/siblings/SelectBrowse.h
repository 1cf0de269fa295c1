#pragma once
// The lookups: windows that hand one chosen row back to their caller.
//
// SelectWindow is the base every lookup derives from (the sibling libraries'
// lookups below and the job-costing library's own): it keeps the record
// buffers the lookup reads through and gives them back as they were unless
// a row was chosen, answers the response by the lookup rules (a chosen row
// completed; Close or Cancel cancelled under the select request, completed
// under any other unless the lookup says otherwise), and carries the list
// helpers of its list.
//
// SelectBrowse is the generic lookup of the sibling libraries over one table:
// each window is a resource (resources/siblings/<library>.res: a locator
// entry ?LOCATOR, the list ?BROWSE:1 with its columns, ?SELECT and ?CLOSE).
// The list opens on the row whose key the caller put in the table's buffer
// (or the nearest one after it). The chosen row stays in the buffer and
// GLOBALRESPONSE answers 1; Close answers 2 and gives the caller's buffer
// back as it was. Where the library frame has installed its list helpers,
// headers sort, columns auto-size, Enter and the arrow keys move between
// controls and the locator has the clipboard pop-up.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/ListHelpers.h"
#include "classlib/WINDOWRESIZECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "classlib/WindowComponent.h"
#include "rt/Value.h"

namespace db {
class File;
}

namespace siblings {

// Copies of record buffers, to put them back as they were.
class BufferKeeper {
 public:
  void Keep(db::File& file);
  void Restore();
  void Clear() { kept_.clear(); }

 private:
  std::vector<std::pair<db::File*, std::vector<rt::Value>>> kept_;
};

class SelectWindow : public classlib::WINDOWMANAGER {
 public:
  SelectWindow(std::string label, std::string procedure);

  // A buffer the lookup reads through: kept when the lookup starts (call
  // from Init, before reading) and given back when it ends without a choice.
  void KeepBuffer(db::File& file) { keeper_.Keep(file); }
  // The user chose a row: the buffers keep what the lookup left there, and
  // the response is completed.
  void Choose();
  bool Chosen() const { return chosen_; }
  // Close and Cancel answer cancelled only under the select request (true),
  // or under every request (false).
  bool CancelledOnlyUnderSelect = true;

  // The list helpers (header sort, auto-size, navigation, clipboard pop-up)
  // for the opened window; offered every event before the lookup's own
  // handling.
  void AttachListHelpers(const classlib::ListHelperSetup& setup);
  // After Open: the layout follows the window as the user sizes it. The
  // lists grow with it, what lies below them keeps to the bottom (to the
  // bottom right when right of the lists' middle), what lies right of them
  // keeps to the right; the window opens at its smallest size.
  void FollowWindow();

  int TakeEvent() override;
  int TakeCloseEvent() override;
  int Kill() override;

 protected:
  std::unique_ptr<classlib::WindowComponent> helpers_;
  classlib::WINDOWRESIZECLASS resizer_;

 private:
  BufferKeeper keeper_;
  bool chosen_ = false;
};

// The rule of FollowWindow for any window laid out around its lists, with
// the resizer it fills (started here). Lists side by side: the rightmost
// widens; stacked: the lowest grows taller; what lies above the lists at their
// right end keeps to the right. The designed size is the smallest, unless
// `narrower`: then the window may lose width down to where a control that
// keeps to the right would meet one that stays, the lists scrolling sideways.
void FollowWindowAroundLists(classlib::WINDOWMANAGER& wm, classlib::WINDOWRESIZECLASS& resizer,
                             bool narrower = false);

struct LookupSpec {
  const char* window;     // "BROWSEAPVENDOR$WINDOW"
  const char* table;      // "APVENDOR"
  const char* key;        // "KEYVENDORID"
  const char* procedure;  // "BrowseAPVendor"
  // Rows kept: an expression on the table's fields, evaluated per row
  // (never SQL text); empty keeps every row.
  std::string filter = {};
};

// Runs the lookup; answers the response (also left in GLOBALRESPONSE).
int SelectBrowse(const LookupSpec& spec);

// The settings file where a lookup keeps its header sort, per procedure.
inline constexpr const char* kLookupSortSettings = ".\\tlyjc.INI";

}  // namespace siblings
