/*
 * Gives an open window the optional behaviour chosen in a WindowFrameSetup. Init alerts keys,
 * turns control names into numbers and fills the lists that takeKey searches later. TakeEvent
 * offers each event to the helpers in a fixed order and answers true as soon as one has consumed
 * it. Kill takes the parts down again. A process-wide map guarded by one mutex links windows to
 * their frames with help, so HelpOf can answer for a window without knowing its frame.
 */
#include "frame/WindowFrame.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "classlib/AnyFont.h"
#include "classlib/CalculatorKey.h"
#include "classlib/GCALCCLASS.h"
#include "data/Globals.h"
#include "frame/CaseRule.h"
#include "frame/EditPopupClipboardMenu.h"
#include "frame/LibraryFrame.h"
#include "frame/WindowHelpers.h"
#include "siblings/SelectBrowse.h"
#include "kits/WindowKit.h"
#include "siblings/MiscProcedures.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc {

void UseLibraryObjects(classlib::WINDOWMANAGER& wm) {
  wm.Errors = CurrentErrors;
  wm.Ini = CurrentSettings;
}

bool TakeDateKey(ui::Window& w, int entry, int calendarButton, std::int32_t& date) {
  if (!entry || w.event() != ui::Event::AlertKey || w.field() != entry) return false;
  const int key = w.keyCode();
  // F2 counts as handled even without a calendar button and leaves the date as it is; takeKey
  // relies on that and writes the date back only for other keys.
  if (key == ui::Key::F2) {
    if (calendarButton) w.post(ui::Event::Accepted, calendarButton);
    return true;
  }
  if (!kits::IsDateKey(key)) return false;
  w.update(entry);
  date = EDITDATE(key, date);
  return true;
}

namespace {
// The frames whose window has help, by window: what a report started from
// the window opens on F1 in its preview.
std::mutex helpMu;
// Use the map only while holding helpMu. It owns neither pointer, so a frame must leave it before
// being destroyed.
std::map<const ui::Window*, const WindowFrame*>& framesWithHelp() {
  static std::map<const ui::Window*, const WindowFrame*> frames;
  return frames;
}
// Searches by frame, so the window pointer is only a key and is never followed. It takes helpMu
// itself and must not be called with the lock held.
void forgetHelpOf(const WindowFrame* frame) {
  std::lock_guard lock(helpMu);
  std::erase_if(framesWithHelp(), [frame](const auto& e) { return e.second == frame; });
}
}  // namespace

std::optional<kits::tagHTMLHelp> WindowFrame::HelpOf(const ui::Window* w) {
  std::lock_guard lock(helpMu);
  const auto it = framesWithHelp().find(w);
  if (it == framesWithHelp().end()) return std::nullopt;
  // A copy taken under the lock, not a reference into the frame.
  return it->second->help_;
}

// Covers a frame destroyed without Kill; HelpOf would otherwise follow a dead pointer.
WindowFrame::~WindowFrame() { forgetHelpOf(this); }

void WindowFrame::Init(classlib::WINDOWMANAGER& wm, const WindowFrameSetup& setup) {
  forgetHelpOf(this);
  if (!wm.window) return;
  wm_ = &wm;
  setup_ = setup;
  defaultButton_ = setup.defaultButton;
  ui::Window& w = *wm.window;
  // Both values 0 mean that no place was given; one non-zero value is enough to move the window,
  // keeping its size.
  if (setup.place && (STARTX || STARTY)) w.setRect({STARTX, STARTY, w.at.w, w.at.h});
  if (setup.brandIcon && GNAME.clip() == "Halvery Accounting") w.icon = "~jchalvery.ico";
  if (setup.anyFont) classlib::AnyFontClass().Init(w);
  if (setup.spellCheck) {
    kits::StandardSpellSetup(spell_, setup.spellProcedure, SpellLanguage.clip());
    spell_.Init(w);
    w.alert(ui::Key::F7);
  }
  if (setup.calculator && classlib::GCalc.CalculatorKey) w.alert(classlib::GCalc.CalculatorKey);
  if (setup.help) {
    w.alert(ui::Key::F1);
    help_.Init(HELPNAME.clip());
    help_.SetTopic(setup.helpTopic.empty() ? wm.ProcedureName : setup.helpTopic);
    // The topic is set for the tab showing before HelpOf can find this frame.
    followTab(w);
    std::lock_guard lock(helpMu);
    framesWithHelp()[&w] = this;
  }
  if (defaultButton_) w.alert(ui::Key::F10);
  // Names the window does not have give 0 and are dropped. If none is left, TakeEvent puts no
  // limit on the history key.
  for (const auto& c : setup.historyControls)
    if (const int f = w.feq(c)) history_.push_back(f);
  if (!setup.autoEntryControls.empty()) {
    autoEntry_.INITSECTION(setup.autoEntrySection.empty() ? wm.ProcedureName : setup.autoEntrySection, &w);
    for (const auto& c : setup.autoEntryControls) autoEntry_.REGCONTROL(c);
    autoEntry_.SETFILTER("");
    autoEntryOn_ = true;
  }
  if (setup.followLists) {
    siblings::FollowWindowAroundLists(wm, resizer_);
    resizing_ = true;
  } else if (!setup.resize.empty()) {
    w.resizable = true;
    resizer_.Init(wm);
    // Each missing side takes the window's present one: a minimum width of 300 and no height on a
    // 400 x 250 window gives 300 x 250.
    resizer_.MinWidth = setup.minWidth ? setup.minWidth : w.at.w;
    resizer_.MinHeight = setup.minHeight ? setup.minHeight : w.at.h;
    for (const auto& f : setup.resize) resizer_.SetStrategy(w.feq(f.control), f.position, f.size);
    resizing_ = true;
    w.setMinSize(resizer_.MinWidth, resizer_.MinHeight);
  } else if (setup.minWidth || setup.minHeight) {
    // Only the size limit applies here: resizing_ stays false, so no controls are moved.
    w.resizable = true;
    w.setMinSize(setup.minWidth, setup.minHeight);
  }
  nav_.Init(w);
  if (setup.keyboardNavigation) {
    if (defaultButton_) nav_.AddExclude(defaultButton_);
    nav_.Activate(0);
  }
  if (setup.clipboardPopup)
    for (const ui::Control& c : w.controls()) {
      // Entries, spin boxes and combo boxes without a drop-down. A control that already alerts the
      // right click is left alone.
      const int type = ControlType(c);
      if ((type == 8 || type == 16 || type == 15) && !c.alerted(ui::Key::MouseRight)) w.alert(ui::Key::MouseRight, c.feq);
    }
  for (const auto& r : setup.caseRules) {
    const int f = w.feq(r.control);
    if (!f) continue;
    ApplyCaseRule(w, f, r.field);
    w.alert(ui::Key::Ctrl | ui::Key::MouseLeft, f);
    caseRules_.push_back({f, r.field});
  }
  for (const auto& d : setup.dateEntries) {
    const int f = w.feq(d.control);
    if (!f) continue;
    kits::AlertDateKeys(w, f);
    // A missing calendar button is kept as 0, so the date keys still work on the entry.
    dates_.emplace_back(f, d.calendarButton.empty() ? 0 : w.feq(d.calendarButton));
  }
  for (const auto& l : setup.lookupEntries) {
    const int f = w.feq(l.control), b = w.feq(l.button);
    // Both controls are needed; otherwise F2 stays free for a date entry or another handler.
    if (!f || !b) continue;
    w.alert(ui::Key::F2, f);
    lookups_.emplace_back(f, b);
  }
  kits::WindowKitOpened(w);
}

// Runs for alert keys only. Lookups are searched before dates, so an entry in both lists answers
// F2 with its lookup button.
bool WindowFrame::takeKey(ui::Window& w) {
  const int key = w.keyCode(), f = w.field();
  if (key == ui::Key::F10 && defaultButton_) {
    w.post(ui::Event::Accepted, defaultButton_);
    return true;
  }
  if (key == ui::Key::F1 && setup_.help) {
    help_.ShowTopic(&w);
    return true;
  }
  if (key == (ui::Key::Ctrl | ui::Key::MouseLeft))
    for (const auto& r : caseRules_)
      if (r.feq == f) {
        CaseRulePopup(w, f, r.field);
        return true;
      }
  if (key == ui::Key::MouseRight && setup_.clipboardPopup) return EditPopupClipboardMenu(w, "") >= 0;
  if (key == ui::Key::F2)
    for (const auto& [entry, button] : lookups_)
      if (entry == f) {
        w.post(ui::Event::Accepted, button);
        return true;
      }
  for (const auto& [entry, calendar] : dates_) {
    if (entry != f) continue;
    ui::Control* c = w.control(entry);
    // With no bound field there is no date to edit, and the key is passed on.
    if (!c || !c->field) break;
    std::int32_t date = static_cast<std::int32_t>(c->field.get().toInt());
    if (!TakeDateKey(w, entry, calendar, date)) break;
    if (key != ui::Key::F2) {
      c->field.set(rt::Value(static_cast<std::int64_t>(date)));
      w.display(entry);
    }
    return true;
  }
  return false;
}

// The order decides who gets a key that several helpers could use: navigation, spelling and
// remembered entries come before takeKey.
bool WindowFrame::TakeEvent() {
  if (!wm_ || !wm_->window) return false;
  ui::Window& w = *wm_->window;
  if (setup_.keyboardNavigation && nav_.TakeEvent()) return true;
  if (setup_.spellCheck && spell_.TakeEvent()) return true;
  if (autoEntryOn_ && autoEntry_.TakeEvent()) return true;
  if (setup_.calculator && classlib::TakeCalculatorKey(w)) return true;
  if (w.event() == kits::WindowKitEvent) {
    // the desktop check may make the window smaller: the controls follow
    const ui::Rect was = w.at;
    kits::WindowKitTakeEvent(w);
    if (resizing_ && (w.at.w != was.w || w.at.h != was.h)) resizer_.Resize();
    return true;
  }
  if (w.event() == ui::Event::CloseDown && kits::WE_DeferCloseDown()) {
    w.keepOpen();
    return true;
  }
  // Does not consume the event, so others still see the tab change.
  if (w.event() == ui::Event::NewSelection && w.field() && w.control(w.field()) &&
      w.control(w.field())->kind == ui::Kind::Sheet)
    followTab(w);
  if (w.event() == ui::Event::AlertKey && takeKey(w)) return true;
  // the window manager recalls history; a control not registered for it has none
  if (!history_.empty() && w.event() == ui::Event::AlertKey && wm_->HistoryKey && w.keyCode() == wm_->HistoryKey) {
    // Answering true here swallows the key. In a registered control the answer is false and the
    // window manager goes on to recall the value.
    const int f = w.field() ? w.field() : w.focus();
    if (std::find(history_.begin(), history_.end(), f) == history_.end()) return true;
  }
  return false;
}

void WindowFrame::followTab(ui::Window& w) {
  if (!setup_.help || setup_.tabHelp.empty()) return;
  std::string topic = setup_.helpTopic.empty() ? wm_->ProcedureName : setup_.helpTopic;
  for (const ui::Control& sheet : w.controls()) {
    if (sheet.kind != ui::Kind::Sheet) continue;
    int n = 0;
    for (int t : w.children(sheet.feq)) {
      // Only tabs are counted, since the kind is tested before n goes up. With selected 2 the
      // first tab gives 1 and is skipped, the second passes; selected 0 is treated as 1.
      if (w.control(t)->kind != ui::Kind::Tab || ++n != std::max(1, sheet.selected)) continue;
      for (const auto& [tab, part] : setup_.tabHelp)
        if (t == w.feq(tab)) topic = part;
    }
  }
  help_.SetTopic(topic);
}

void WindowFrame::Kill() {
  forgetHelpOf(this);
  if (!wm_) return;
  if (setup_.spellCheck) spell_.Kill();
  if (resizing_) wm_->RemoveItem(&resizer_);
  nav_.Kill();
  caseRules_.clear();
  dates_.clear();
  lookups_.clear();
  history_.clear();
  autoEntryOn_ = resizing_ = false;
  // Cleared last because the steps above need it; from here on TakeEvent answers false.
  wm_ = nullptr;
}

}  // namespace tlyjc
