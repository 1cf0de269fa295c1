#include "kits/tagHTMLHelp.h"

#include <filesystem>
#include <mutex>

#include "kits/HostFile.h"
#include "rt/Process.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace kits {

namespace {
std::mutex launchMu;
tagHTMLHelp::Launcher& launcher() {
  static tagHTMLHelp::Launcher l;
  return l;
}

// The page opens in the background; only a program that cannot start fails.
bool spawnDetached(const std::vector<std::string>& argv) { return rt::spawnAndWait(argv, 0) != -1; }
}  // namespace

void tagHTMLHelp::SetLauncher(Launcher l) {
  std::lock_guard lock(launchMu);
  launcher() = std::move(l);
}

void tagHTMLHelp::Init(std::string_view helpFile, int context) {
  file_ = hostFile(rt::CLIP(helpFile));
  context_ = context;
}

void tagHTMLHelp::SetTopic(std::string_view topic) { topic_ = rt::CLIP(topic); }

void tagHTMLHelp::Kill() {
  topic_.clear();
  file_.clear();
}

std::vector<std::string> tagHTMLHelp::folders() const {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  if (file_.empty()) return out;
  std::error_code ec;
  fs::path p(file_);
  if (fs::is_directory(p, ec)) {
    out.push_back(p.string());
    return out;
  }
  out.push_back((p.parent_path() / p.stem()).string());
  out.push_back(p.parent_path().string());
  return out;
}

std::string tagHTMLHelp::PageFor(std::string_view topic) const {
  namespace fs = std::filesystem;
  std::string t(topic);
  if (auto h = t.find('#'); h != std::string::npos) t.resize(h);
  for (auto& c : t)
    if (c == '\\') c = '/';
  if (t.empty()) {
    for (const auto& d : folders())
      for (const char* index : {"index.htm", "index.html"}) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(d) / index, ec)) return (fs::path(d) / index).string();
      }
    return {};
  }
  // a topic stays inside the help folder
  if (t.front() == '/' || t.find("..") != std::string::npos) return {};
  if (fs::path(t).extension().empty()) t += ".htm";
  for (const auto& d : folders()) {
    std::error_code ec;
    fs::path page = fs::path(d) / t;
    if (fs::is_regular_file(page, ec)) return page.string();
  }
  return {};
}

bool tagHTMLHelp::ShowTopic() {
  std::string page = PageFor(topic_);
  if (page.empty()) {
    const std::string what = topic_.empty() ? file_ : topic_;
    ui::MESSAGE("No help is available for the topic \"" + what + "\".", "Help", ui::Icon::Information);
    return false;
  }
  std::string url = "file://" + page;
  if (auto h = topic_.find('#'); h != std::string::npos) url += topic_.substr(h);
  Launcher l;
  {
    std::lock_guard lock(launchMu);
    l = launcher();
  }
  bool ok = l ? l({"xdg-open", url}) : spawnDetached({"xdg-open", url});
  if (!ok) ui::MESSAGE("The help page " + page + " could not be opened.", "Help", ui::Icon::Exclamation);
  return ok;
}

bool tagHTMLHelp::TakeEvent(ui::Window* window) {
  ui::Window* w = window ? window : ui::Window::top();
  if (!w || w->event() != ui::Event::AlertKey || w->keyCode() != ui::Key::F1) return false;
  ShowTopic();
  return true;
}

}  // namespace kits
