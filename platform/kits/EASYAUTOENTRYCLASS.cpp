/*
 * Remembers what was entered per section and control in one process-wide store and offers it back
 * in a popup. INITGLOBALS names and loads the store file; INITSECTION and then REGCONTROL tie an
 * object to a window's controls, and TakeEvent turns an accepted field into Remember and the offer
 * key into Offer. The mutex guards the map and the file name, while the on switch is atomic and
 * read without it. addLocked and save expect the mutex to be held already and must not lock it
 * again, or the thread would deadlock.
 */
#include "kits/EASYAUTOENTRYCLASS.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "kits/HostFile.h"
#include "rt/OutsideFiles.h"
#include "rt/SideFile.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"

namespace kits {

namespace {

// section and control (upper case) → entries, most recent first.
struct Store {
  std::mutex mu;
  std::string file;
  std::map<std::pair<std::string, std::string>, std::deque<std::string>> entries;
  std::atomic<bool> on{true};
};

Store& store() {
  // Built on first use, so the store is ready whatever order other static objects are initialised
  // in.
  static Store s;
  return s;
}

// INITGLOBALS loads nothing from a file whose first line differs, so changing this text makes
// existing stores start empty.
constexpr const char* kHeader = "TLY-AUTOENTRY 1";

std::string escape(std::string_view s) {
  std::string o;
  for (char c : s) {
    // Tabs separate the fields and a newline ends the record, so neither may appear raw. The
    // backslash is doubled so that unescape can tell a typed "\t" from an escaped tab.
    if (c == '\\') o += "\\\\";
    else if (c == '\t') o += "\\t";
    else if (c == '\n') o += "\\n";
    else if (c == '\r') o += "\\r";
    else o += c;
  }
  return o;
}

std::string unescape(std::string_view s) {
  std::string o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An unknown pair yields its second character, which is also how a doubled backslash becomes
    // one. A lone backslash at the very end is kept.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      o += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      o += s[i];
    }
  }
  return o;
}

// Caller holds the lock. Written through a side file, so a crash never
// leaves half a store.
void save(Store& s) {
  if (s.file.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (auto dir = fs::path(s.file).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
  std::ostringstream out;
  out << kHeader << '\n';
  for (const auto& [key, list] : s.entries)
    for (auto it = list.rbegin(); it != list.rend(); ++it)  // oldest first, so reading back keeps the order
      out << escape(key.first) << '\t' << escape(key.second) << '\t' << escape(*it) << '\n';
  // Mode 0600 limits the file of typed entries to its owner.
  rt::replaceFile(s.file, out.str(), 0600);
}

void addLocked(Store& s, const std::string& section, const std::string& control, const std::string& entry) {
  auto& list = s.entries[{rt::UPPER(section), rt::UPPER(control)}];
  // Adding a known entry moves it to the front instead of doubling it: B, A plus A gives A, B. The
  // match is exact, so "Abc" and "ABC" are separate entries. A 26th entry pushes out the oldest.
  auto it = std::find(list.begin(), list.end(), entry);
  if (it != list.end()) list.erase(it);
  list.push_front(entry);
  while (list.size() > EASYAUTOENTRYCLASS::MaxEntries) list.pop_back();
}

}  // namespace

void EASYAUTOENTRYCLASS::INITGLOBALS(std::string_view file, std::string_view) {
  auto& s = store();
  std::lock_guard lock(s.mu);
  s.file = hostFile(rt::CLIP(file));
  // Cleared before the early returns, so entries of a previously named file do not move into the
  // new one.
  s.entries.clear();
  if (s.file.empty()) return;
  // A regular file up to the limit: a pipe under the store's name is never
  // waited on at load.
  std::string text;
  if (!rt::readRegularFile(s.file, rt::kMostTextFileBytes, text)) return;  // none yet: start empty
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return;  // none yet, or not ours: start empty
  while (std::getline(in, line)) {
    auto t1 = line.find('\t');
    // A missing first tab is passed on as npos, so the one test below skips lines with no tab and
    // lines with a single tab.
    auto t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    // Loading through addLocked applies the same duplicate and length rules as typing does.
    addLocked(s, unescape(line.substr(0, t1)), unescape(line.substr(t1 + 1, t2 - t1 - 1)),
              unescape(line.substr(t2 + 1)));
  }
}

void EASYAUTOENTRYCLASS::SETSTATUS(int on, int) { store().on = on != 0; }
bool EASYAUTOENTRYCLASS::Enabled() { return store().on; }

std::string EASYAUTOENTRYCLASS::StoreFile() {
  std::lock_guard lock(store().mu);
  return store().file;
}

void EASYAUTOENTRYCLASS::CLOSEWINDOW() {
  std::lock_guard lock(store().mu);
  Store& s = store();
  // Nothing remembered and no store yet: leave no empty file behind.
  std::error_code ec;
  // forget can leave a key with an empty list, and that still counts as something to save.
  if (s.entries.empty() && !std::filesystem::exists(s.file, ec)) return;
  save(s);
}

void EASYAUTOENTRYCLASS::INITSECTION(std::string_view section, ui::Window* window) {
  section_ = rt::CLIP(section);
  window_ = window;
  // Registrations belong to one section, so the controls must be registered again after this call.
  controls_.clear();
}

void EASYAUTOENTRYCLASS::REGCONTROL(std::string_view label) {
  std::string l = rt::UPPER(label);
  // Labels are kept in the form registered compares with: "jcd:CostCode" becomes "?JCD:COSTCODE".
  if (!l.empty() && l.front() != '?') l.insert(l.begin(), '?');
  if (std::find(controls_.begin(), controls_.end(), l) == controls_.end()) controls_.push_back(l);
  if (ui::Window* w = win()) w->alert(OfferKey, w->feq(l));
}

void EASYAUTOENTRYCLASS::REGCONTROL(int feq) {
  if (ui::Window* w = win())
    if (const ui::Control* c = w->control(feq)) REGCONTROL(c->label);
}

void EASYAUTOENTRYCLASS::SETFILTER(std::string_view filter) { filter_ = rt::CLIP(filter); }

// Resolved at each call, so an object without a window of its own follows whichever window is on
// top.
ui::Window* EASYAUTOENTRYCLASS::win() const { return window_ ? window_ : ui::Window::top(); }

bool EASYAUTOENTRYCLASS::registered(int feq) const {
  ui::Window* w = win();
  const ui::Control* c = w ? w->control(feq) : nullptr;
  return c && std::find(controls_.begin(), controls_.end(), rt::UPPER(c->label)) != controls_.end();
}

void EASYAUTOENTRYCLASS::Remember(std::string_view section, std::string_view control, std::string_view entry) {
  std::string e = rt::CLIP(entry);
  if (e.empty() || !Enabled()) return;
  auto& s = store();
  std::lock_guard lock(s.mu);
  addLocked(s, std::string(section), std::string(control), e);
  save(s);
}

void EASYAUTOENTRYCLASS::forget(std::string_view section, std::string_view control, std::string_view entry) {
  auto& s = store();
  std::lock_guard lock(s.mu);
  auto it = s.entries.find({rt::UPPER(rt::CLIP(section)), rt::UPPER(control)});
  if (it == s.entries.end()) return;
  auto& list = it->second;
  auto e = std::find(list.begin(), list.end(), std::string(entry));
  if (e == list.end()) return;
  list.erase(e);
  save(s);
}

std::vector<std::string> EASYAUTOENTRYCLASS::Entries(std::string_view section, std::string_view control,
                                                     std::string_view prefix) {
  auto& s = store();
  std::lock_guard lock(s.mu);
  std::vector<std::string> out;
  auto it = s.entries.find({rt::UPPER(rt::CLIP(section)), rt::UPPER(control)});
  if (it == s.entries.end()) return out;
  const std::string p = rt::UPPER(rt::CLIP(prefix));
  // An empty prefix compares zero characters and so matches each entry.
  for (const auto& e : it->second)
    if (rt::UPPER(e).compare(0, p.size(), p) == 0) out.push_back(e);
  return out;
}

bool EASYAUTOENTRYCLASS::Offer(int feq) {
  ui::Window* w = win();
  const ui::Control* c = w ? w->control(feq) : nullptr;
  if (!c || !Enabled() || c->readOnly || c->disabled) return false;
  std::vector<std::string> offered;
  const std::string f = rt::UPPER(filter_);
  const std::string typed = rt::CLIP(w->contents(feq));
  for (auto& e : Entries(section_, c->label, typed)) {
    if (e == typed) continue;
    // the menu's own marks cannot be escaped: such entries are not offered
    if (e.find('|') != std::string::npos || e.front() == '~' || e.front() == '-' || e.front() == '+') continue;
    if (!f.empty() && rt::UPPER(e).find(f) == std::string::npos) continue;
    offered.push_back(e);
  }
  if (offered.empty()) return false;
  std::string menu;
  for (const auto& e : offered) menu += (menu.empty() ? "" : "|") + e;
  int n = ui::POPUP(menu);
  // The menu is numbered from 1 and built from the same list, so choice 2 is offered[1]. An entry
  // left out of the menu must also stay out of the list, or the numbers would shift.
  if (n < 1 || n > static_cast<int>(offered.size())) return false;
  // forget and Entries lock for themselves; Offer holds no lock, so other threads can use the
  // store while the popup waits.
  forget(section_, c->label, typed);
  w->userTyped(feq, offered[static_cast<std::size_t>(n - 1)]);
  return true;
}

bool EASYAUTOENTRYCLASS::TakeEvent() {
  ui::Window* w = win();
  if (!w || !registered(w->field())) return false;
  if (w->event() == ui::Event::Accepted) {
    if (const ui::Control* c = w->control(w->field())) Remember(section_, c->label, w->contents(c->feq));
    return false;  // the window still handles its own accept
  }
  if (w->event() == ui::Event::AlertKey && w->keyCode() == OfferKey) {
    Offer(w->field());
    // The key counts as handled even when there was nothing to offer.
    return true;
  }
  return false;
}

}  // namespace kits
