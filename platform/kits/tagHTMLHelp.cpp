#include "kits/tagHTMLHelp.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "kits/HostFile.h"
#include "rt/Process.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ResourceFolders.h"
#include "ui/Window.h"

namespace kits {

namespace {
// Guards the launcher below; SetLauncher and ShowTopic both take it before they touch the function
// object.
std::mutex launchMu;
tagHTMLHelp::Launcher& launcher() {
  static tagHTMLHelp::Launcher l;
  return l;
}

// The desktop's opener hands the page to the browser; its verdict is waited
// for a few seconds (one still running then has handed the page on), so an
// opener that finds no browser is not taken for success.
bool openInBrowser(const std::vector<std::string>& argv) {
  const int rc = rt::spawnAndWait(argv, 5000);
  return rc == 0 || rc == -2;
}
}  // namespace

void tagHTMLHelp::SetLauncher(Launcher l) {
  std::lock_guard lock(launchMu);
  launcher() = std::move(l);
}

// Leaves the topic alone, so Init and SetTopic may come in either order.
void tagHTMLHelp::Init(std::string_view helpFile, int context) {
  file_ = hostFile(rt::CLIP(helpFile));
  context_ = context;
}

void tagHTMLHelp::SetTopic(std::string_view topic) { topic_ = rt::CLIP(topic); }

// With both texts empty, a later ShowTopic looks for the index page of the program's own help.
void tagHTMLHelp::Kill() {
  topic_.clear();
  file_.clear();
}

std::vector<std::string> tagHTMLHelp::Folders() const {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  if (file_.empty()) {
    for (const std::string& r : ui::resourceFolders()) out.push_back((fs::path(r) / "help").string());
    return out;
  }
  // The error code form does not throw: a path that does not exist counts as no directory and goes
  // on to the file rules below.
  std::error_code ec;
  fs::path p(file_);
  if (fs::is_directory(p, ec)) {
    out.push_back(p.string());
    return out;
  }
  // "/docs/Tallyra.chm" gives "/docs/Tallyra" first, then "/docs". Neither is checked for
  // existence here; Resolve finds out when it tests the pages.
  out.push_back((p.parent_path() / p.stem()).string());
  out.push_back(p.parent_path().string());
  return out;
}

namespace {

bool isFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// A page named by a topic stays inside the help folder.
bool insideFolder(const std::string& t) { return !t.empty() && t.front() != '/' && t.find("..") == std::string::npos; }

// The page and anchor "topics.txt" in `folder` gives a procedure name
// (lines "Name page#anchor"; names compared without case, "#" starts a
// comment line).
std::string aliasOf(const std::filesystem::path& folder, const std::string& name) {
  std::ifstream in(folder / "topics.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, target;
    // A line with fewer than two words is skipped. The extraction is tested first, so key has at
    // least one character when front() reads it.
    if (!(words >> key >> target) || key.front() == '#') continue;
    if (rt::UPPER(key) == rt::UPPER(name)) return target;
  }
  return {};
}

}  // namespace

// The anchor is cut off before the page is looked up and handed back beside it. Each folder is
// tried for the page itself and then for its alias before the next folder is looked at, so an
// alias in an early folder wins over a page in a later one.
tagHTMLHelp::Place tagHTMLHelp::Resolve(std::string_view topic) const {
  namespace fs = std::filesystem;
  std::string t(rt::CLIP(topic));
  for (auto& c : t)
    if (c == '\\') c = '/';
  std::string anchor;
  if (auto h = t.find('#'); h != std::string::npos) {
    anchor = t.substr(h + 1);
    t.resize(h);
  }
  if (t.empty()) {
    for (const auto& d : Folders())
      for (const char* index : {"index.htm", "index.html"})
        if (isFile(fs::path(d) / index)) return {(fs::path(d) / index).string(), anchor};
    return {};
  }
  if (!insideFolder(t)) return {};
  // Must be settled before ".htm" is added, since afterwards no topic lacks an extension.
  // "html/Setup" gets the extension too but is not looked up as an alias.
  const bool procedure = fs::path(t).extension().empty() && t.find('/') == std::string::npos;
  if (fs::path(t).extension().empty()) t += ".htm";
  for (const auto& d : Folders()) {
    if (isFile(fs::path(d) / t)) return {(fs::path(d) / t).string(), anchor};
    if (!procedure) continue;
    // Takes off the four characters of the ".htm" added above; a procedure topic has always had it
    // added.
    std::string target = aliasOf(d, t.substr(0, t.size() - 4));
    std::string page = target.substr(0, target.find('#'));
    // An unknown name gives an empty page, which insideFolder refuses, so the search moves on to
    // the next folder. Alias targets obey the same folder rule as topics.
    if (!insideFolder(page) || !isFile(fs::path(d) / page)) continue;
    const auto h = target.find('#');
    // The alias's own anchor is used here, not one given with the topic.
    return {(fs::path(d) / page).string(), h == std::string::npos ? std::string() : target.substr(h + 1)};
  }
  return {};
}

bool tagHTMLHelp::ShowTopic(const ui::Window* window) {
  const Place place = Resolve(topic_);
  if (place.page.empty()) {
    const ui::Window* w = window ? window : ui::Window::top();
    const std::string title = w ? rt::CLIP(w->title) : std::string();
    ui::MESSAGE(title.empty() ? std::string("No help is available for this window.")
                              : "No help is available for the window \"" + title + "\".",
                "Help", ui::Icon::Information);
    return false;
  }
  std::string url = "file://" + place.page;
  if (!place.anchor.empty()) url += "#" + place.anchor;
  Launcher l;
  {
    // The launcher is copied under the lock and called after it is released, so a slow launcher
    // holds up nobody and one that calls SetLauncher does not deadlock.
    std::lock_guard lock(launchMu);
    l = launcher();
  }
  const bool ok = l ? l({"xdg-open", url}) : openInBrowser({"xdg-open", url});
  if (!ok) {
    // which page, and where it is, so that the user can open it himself
    const std::string part = place.anchor.empty() ? std::string() : ", at its part \"" + place.anchor + "\"";
    ui::MESSAGE("The help page " + std::filesystem::path(place.page).filename().string() +
                    " could not be opened: the desktop has no program to show web pages.||It is the file " +
                    place.page + part + ". Open it in a web browser, or open this address:|" + url,
                "Help", ui::Icon::Exclamation);
  }
  return ok;
}

// Returns true once F1 is seen, even when ShowTopic could only report a missing page: the key
// counts as handled. The window found here is passed on, so the message names the same window.
bool tagHTMLHelp::TakeEvent(ui::Window* window) {
  ui::Window* w = window ? window : ui::Window::top();
  if (!w || w->event() != ui::Event::AlertKey || w->keyCode() != ui::Key::F1) return false;
  ShowTopic(w);
  return true;
}

}  // namespace kits
