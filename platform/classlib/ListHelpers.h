#pragma once
// The list helpers of a browse window (sort by header click, column
// auto-size, Enter and arrow keys between controls, the clipboard pop-up of
// entry fields) belong to the job-costing library's frame, above this layer.
// The frame installs a maker at load; windows of the lower layers (the
// sibling lookups) ask for their helpers here and get none while no maker is
// installed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/WindowComponent.h"

namespace classlib {

class BROWSECLASS;
class WINDOWMANAGER;

struct ListHelperSetup {
  BROWSECLASS* browse = nullptr;  // its list is sorted and auto-sized
  // Where a header sort is kept between openings (section ProcedureName);
  // empty keeps none.
  std::string sortSettingsFile;
  bool keyboardNavigation = false;
  std::vector<int> navigationExcludes;  // controls that keep their own keys
  bool clipboardPopup = false;          // on the window's entry fields
};

using ListHelpersMaker = std::function<std::unique_ptr<WindowComponent>(WINDOWMANAGER&, const ListHelperSetup&)>;

// Installs (or, with an empty maker, removes) the maker; answers the old one.
ListHelpersMaker SetListHelpersMaker(ListHelpersMaker maker);
// The helpers for an opened window; null when no maker is installed. The
// window offers them each event before its own handling and kills them when
// it closes.
std::unique_ptr<WindowComponent> MakeListHelpers(WINDOWMANAGER& window, const ListHelperSetup& setup);

}  // namespace classlib
