#pragma once
// tagHTMLHelp: the help of a window. The pages are looked for in the folder
// the help file (HELPNAME) names ("Tallyra.chm" is the folder "Tallyra"
// beside it, or the file's own folder) or, with no help file, in the help
// shipped with the program ("help" in each of ui::resourceFolders()). A
// topic is a page in it ("html/JC_Job_Setup.htm#anchor") or a procedure
// name ("BrowsePRWageRate" → "BrowsePRWageRate.htm", else the page and
// anchor the folder's "topics.txt" gives the name). F1 or ShowTopic opens
// the page with the desktop's browser; when no page exists the user is told
// which window has no help, by its title, and when the desktop cannot show
// the page, which page it is, where it lies and its address.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
}

namespace kits {

class tagHTMLHelp {
 public:
  // Starts a program from an argument vector (no shell); true when started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  // Replaces the launcher for the process (tests); empty restores xdg-open.
  static void SetLauncher(Launcher l);

  void Init(std::string_view helpFile, int context = 0);
  void SetTopic(std::string_view topic);
  const std::string& Topic() const { return topic_; }
  // Opens the current topic; true when a page was handed to the browser.
  // A missing page is told under the title of `window` (the top window
  // when none is given).
  bool ShowTopic(const ui::Window* window = nullptr);
  // F1 on the window being handled opens the topic.
  bool TakeEvent(ui::Window* window = nullptr);
  void Kill();

  // Where a topic leads: the page's path ("" when none exists) and the
  // anchor ("" for the page's top). A blank topic is the index page.
  struct Place {
    std::string page;
    std::string anchor;
  };
  Place Resolve(std::string_view topic) const;
  // The page of a topic ("" when none exists), without its anchor.
  std::string PageFor(std::string_view topic) const { return Resolve(topic).page; }
  // The folders looked in, in order.
  std::vector<std::string> Folders() const;

 private:
  std::string file_;
  std::string topic_;
  int context_ = 0;
};

}  // namespace kits
