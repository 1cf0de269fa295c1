#pragma once
// The help shipped with the program, as F1 finds it: whether a topic, or the
// address F1 handed to the browser, leads to a page holding its anchor.
#include <string>
#include <string_view>
#include <vector>

#include "kits/tagHTMLHelp.h"
#include "support/Files.h"

namespace tlytest {

// True when the page declares the anchor (id="a" or name="a").
inline bool pageHasAnchor(const std::string& page, std::string_view anchor) {
  const std::string text = slurp(page);
  const std::string a(anchor);
  return text.find("id=\"" + a + "\"") != std::string::npos || text.find("name=\"" + a + "\"") != std::string::npos;
}

// "" when `url` ("file:///…/page.htm#anchor") names a page that exists and
// holds the anchor; else what is wrong.
inline std::string helpUrlFault(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  if (url.substr(0, scheme.size()) != scheme) return std::string(url) + ": not a file address";
  std::string page(url.substr(scheme.size()));
  std::string anchor;
  if (auto h = page.find('#'); h != std::string::npos) {
    anchor = page.substr(h + 1);
    page.resize(h);
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(page, ec)) return std::string(url) + ": no such page";
  if (!anchor.empty() && !pageHasAnchor(page, anchor)) return std::string(url) + ": the page has no such anchor";
  return {};
}

// "" when the shipped help has the topic's page and anchor; else what is
// wrong.
inline std::string helpTopicFault(std::string_view topic) {
  kits::tagHTMLHelp help;
  help.Init("");
  const kits::tagHTMLHelp::Place p = help.Resolve(topic);
  if (p.page.empty()) return std::string(topic) + ": no page";
  if (!p.anchor.empty() && !pageHasAnchor(p.page, p.anchor))
    return std::string(topic) + ": " + p.page + " has no anchor \"" + p.anchor + "\"";
  return {};
}

// While alive, the pages F1 and the Help buttons hand the browser are noted
// instead of opened; `topics()` names each as the page under the help
// folder and its anchor ("html/JC_Job_Setup.htm#jc_js_general_tab").
class HelpOpened {
 public:
  HelpOpened() {
    kits::tagHTMLHelp::SetLauncher([this](const std::vector<std::string>& argv) {
      urls.push_back(argv.at(1));
      return true;
    });
  }
  ~HelpOpened() { kits::tagHTMLHelp::SetLauncher({}); }
  HelpOpened(const HelpOpened&) = delete;
  HelpOpened& operator=(const HelpOpened&) = delete;

  std::vector<std::string> topics() const {
    kits::tagHTMLHelp help;
    help.Init("");
    const std::string index = help.Resolve("").page;
    const std::string folder = "file://" + index.substr(0, index.rfind('/') + 1);
    std::vector<std::string> out;
    for (const auto& u : urls) out.push_back(u.rfind(folder, 0) == 0 ? u.substr(folder.size()) : u);
    return out;
  }
  std::vector<std::string> urls;
};

}  // namespace tlytest
