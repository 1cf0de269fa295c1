#pragma once
// The lookups of this folder carry the library's standard window furniture
// (frame/WindowFrame.h); they open at STARTX/STARTY unless told otherwise.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/TableScope.h"
#include "frame/WindowFrame.h"

namespace tlyjc {

struct LookupFrameSetup : WindowFrameSetup {
  LookupFrameSetup() { place = true; }
};
using LookupFrame = WindowFrame;

// A browse window of this folder: "?CLOSE" is its cancel control and F10
// presses it; closing answers completed, or cancelled when it was opened to
// select; it carries the furniture above and the list helpers of its lists.
class LookupBrowseWindow : public classlib::WINDOWMANAGER {
 public:
  LookupBrowseWindow(const char* window, const char* procedure);
  int Init() override;
  int TakeEvent() override;
  int TakeCloseEvent() override;
  int Kill() override;

 protected:
  // After Open(): the furniture under `helpTopic`, the list helpers of each
  // browse, and the layout following the window around its lists.
  void Furnish(const std::string& helpTopic, std::initializer_list<classlib::BROWSECLASS*> browses);
  LookupFrame& Frame() { return frame_; }
  // The tables the window opens, closed by Kill() once the window is gone.
  db::ManagerScope files_;

 private:
  LookupFrame frame_;
  classlib::WINDOWRESIZECLASS resizer_;
  std::vector<std::unique_ptr<classlib::WindowComponent>> helpers_;
};

// A window started without the record its caller hands it says so, answers
// cancelled and writes nothing: "This window " + `what` + " of the form that
// opens it." Answers `missing`.
bool RefuseWithoutCaller(bool missing, std::string_view title, std::string_view what);

}  // namespace tlyjc
