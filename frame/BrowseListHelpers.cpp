/*
 * Attaches list sorting, column sizing, keyboard navigation and the clipboard menu to one window
 * and offers each event to them in a fixed order. Init must find an open window, or the helpers
 * stay off and TakeEvent answers false. Sorting and sizing are set up only when the browse has
 * both a file and a current key. Column expressions and finished orders pass through BrowseSort,
 * which links the sort header to the window's own expressions and to the browse.
 */
#include "frame/BrowseListHelpers.h"

#include "classlib/LOCATORCLASS.h"
#include "frame/EditPopupClipboardMenu.h"
#include "frame/WindowHelpers.h"
#include "ui/Events.h"

namespace tlyjc {

void BrowseListHelpers::BrowseSort::ApplyOrder(const std::string& expression) {
  // The browse stays null when Init found no file or current key, so there is no list to reorder.
  if (!browse) return;
  browse->SetSortExpression(expression);
  // A sort restored before the first load is read with it; later ones keep
  // the highlighted record.
  if (browse->Loaded()) browse->ResetFromBuffer();
}

std::string BrowseListHelpers::BrowseSort::FieldSortExpression(std::string_view sign, std::string_view field,
                                                              std::string_view picture) {
  if (owner && owner->FieldExpression)
    if (std::string own = owner->FieldExpression(sign, field); !own.empty()) return own;
  return ListSortHeader::FieldSortExpression(sign, field, picture);
}

void BrowseListHelpers::Init(classlib::WINDOWMANAGER& wm, const classlib::ListHelperSetup& setup) {
  if (!wm.window) return;
  wm_ = &wm;
  ui::Window& w = *wm.window;
  navigation_ = setup.keyboardNavigation;
  clipboard_ = setup.clipboardPopup;
  browse_ = setup.browse;
  nav_.Init(w);
  if (classlib::BROWSECLASS* brw = setup.browse; brw && brw->File() && brw->CurrentKey()) {
    sort_.browse = brw;
    sort_.owner = this;
    const db::File& file = *brw->File();
    view_ = std::make_unique<TableSortView>(file);
    // The browse's key completes every order, so rows with equal values
    // keep one order.
    const std::string prefix = file.decl().prefix ? file.decl().prefix : "";
    // A descending key field Name in a file with prefix PRE becomes the pair "PRE:Name", true. The
    // sort header is given pointers to this list and to the view, so both are members and are
    // filled before its Init.
    for (const auto& comp : brw->CurrentKey()->meta().comps)
      key_.push_back({prefix + ":" + file.meta().fields()[static_cast<std::size_t>(comp.field)].name, comp.desc});
    sort_.Init(w, brw->ListControl(), 0, &key_, view_.get(), 0, wm.ProcedureName, setup.sortSettingsFile);
    autoSize_.AddListBox(w, brw->ListControl(), brw);
  }
  if (navigation_) {
    // Enter on a browse's list chooses or changes its row: not the next control
    if (setup.browse && setup.browse->ListControl()) nav_.AddExclude(setup.browse->ListControl());
    for (int f : setup.navigationExcludes)
      if (f) nav_.AddExclude(f);
    // Activated after the exclusions are in place.
    nav_.Activate(0);
  }
  if (clipboard_)
    for (const ui::Control& c : w.controls()) {
      const int type = ControlType(c);
      // These are the control types EditPopupClipboardMenu accepts; a control that already alerts
      // the right button is not alerted a second time.
      if ((type == 8 || type == 16 || type == 15) && !c.alerted(ui::Key::MouseRight)) w.alert(ui::Key::MouseRight, c.feq);
    }
  inited_ = true;
}

bool BrowseListHelpers::TakeEvent() {
  if (!inited_ || !wm_ || !wm_->window) return false;
  // The first helper to answer true ends the event, so this order settles which one gets it. A
  // locator arrow skips only the navigator and can still reach the window.
  if (sort_.INITED && sort_.TakeEvent()) return true;
  if (navigation_ && !LocatorKey() && nav_.TakeEvent()) return true;
  if (autoSize_.TakeEvent()) return true;
  ui::Window& w = *wm_->window;
  // The menu answers -1 when it was not shown or was closed without a choice, which leaves the
  // click to the window; 0 or more counts as handled.
  if (clipboard_ && w.event() == ui::Event::AlertKey && w.keyCode() == ui::Key::MouseRight)
    return EditPopupClipboardMenu(w, "") >= 0;
  return false;
}

// The arrows in the browse's locator are the browse's: they move its list.
bool BrowseListHelpers::LocatorKey() const {
  // Uses wm_ unchecked, so TakeEvent must have tested it first.
  const ui::Window& w = *wm_->window;
  const classlib::LOCATORCLASS* l = browse_ ? browse_->Locator() : nullptr;
  const int key = w.keyCode();
  return l && w.event() == ui::Event::AlertKey && w.field() == l->EntryControl() &&
         (key == ui::Key::Down || key == ui::Key::Up);
}

void BrowseListHelpers::Kill() {
  if (!inited_) return;
  // Cleared first, so a second Kill does nothing and later events are refused.
  inited_ = false;
  sort_.Kill();
  autoSize_.Kill();
  nav_.Kill();
}

void InstallBrowseListHelpers(bool on) {
  if (!on) {
    classlib::SetListHelpersMaker({});
    return;
  }
  classlib::SetListHelpersMaker([](classlib::WINDOWMANAGER& wm, const classlib::ListHelperSetup& setup)
                                    -> std::unique_ptr<classlib::WindowComponent> {
    auto h = std::make_unique<BrowseListHelpers>();
    h->Init(wm, setup);
    return h;
  });
}

}  // namespace tlyjc
