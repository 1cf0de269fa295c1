#pragma once
// tagHTMLHelp: the help of a window. The help file (HELPNAME) names a folder
// of pages: "Tallyra.chm" is the folder "Tallyra" beside it (or the file's
// own folder); a topic is a page in it ("html/JC_Job_Setup.htm#anchor") or a
// procedure name ("BrowsePRWageRate" → "BrowsePRWageRate.htm"). F1 or
// ShowTopic opens the page with the desktop's browser; when no page exists
// the user is told which topic has no help.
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
  bool ShowTopic();
  // F1 on the window being handled opens the topic.
  bool TakeEvent(ui::Window* window = nullptr);
  void Kill();

  // The page of a topic ("" when none exists), without its anchor.
  std::string PageFor(std::string_view topic) const;

 private:
  std::vector<std::string> folders() const;
  std::string file_;
  std::string topic_;
  int context_ = 0;
};

}  // namespace kits
