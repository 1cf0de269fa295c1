#pragma once
// The list helpers of a browse window, wired the way every window of the
// library uses them: header clicks sort the browse (the order saved per
// procedure and list when a settings file is named), a double click on a
// column divider sizes the column to its texts, Enter and the arrow keys move
// between controls when the window's navigation is on (Enter on the browse's
// list and the arrows in its locator stay the browse's), and a right click on
// the focused entry field offers Copy, Cut and Paste. The window offers each
// event to TakeEvent before its own handling and calls Kill when it closes.
//
// The library installs a maker for these at load (InstallBrowseListHelpers),
// so windows of the lower layers (the sibling lookups) get them through
// classlib::MakeListHelpers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/WINDOWMANAGER.h"
#include "classlib/WindowComponent.h"
#include "frame/KeyboardNavigator.h"
#include "frame/ListColumnAutoSize.h"
#include "frame/ListSortHeader.h"
#include "frame/TableSortView.h"

namespace tlyjc {

class BrowseListHelpers : public classlib::WindowComponent {
 public:
  // After the window opened.
  void Init(classlib::WINDOWMANAGER& wm, const classlib::ListHelperSetup& setup);
  bool TakeEvent() override;
  void Kill() override;

  ListSortHeader& SortHeader() { return sort_; }
  // A window's own sort for a column's field ("-", "PRE:FullName"); an
  // empty answer leaves the column its standard sort.
  std::function<std::string(std::string_view sign, std::string_view field)> FieldExpression;
  ListColumnAutoSize& AutoSize() { return autoSize_; }
  KeyboardNavigator& Navigator() { return nav_; }

 private:
  class BrowseSort : public ListSortHeader {
   public:
    void ApplyOrder(const std::string& expression) override;
    std::string FieldSortExpression(std::string_view sign, std::string_view field, std::string_view picture) override;
    classlib::BROWSECLASS* browse = nullptr;
    BrowseListHelpers* owner = nullptr;
  };
  bool LocatorKey() const;
  classlib::WINDOWMANAGER* wm_ = nullptr;
  classlib::BROWSECLASS* browse_ = nullptr;
  BrowseSort sort_;
  std::unique_ptr<TableSortView> view_;
  std::vector<ListSortKeyComponent> key_;
  ListColumnAutoSize autoSize_;
  KeyboardNavigator nav_;
  bool navigation_ = false, clipboard_ = false, inited_ = false;
};

// Makes classlib::MakeListHelpers answer BrowseListHelpers (and, with false,
// none again).
void InstallBrowseListHelpers(bool on = true);

}  // namespace tlyjc
