#pragma once
// What a window system must do for the window model. The program installs the
// Qt driver; tests install the headless one. Every call comes on the thread
// that runs the window.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class Window;

struct MessageRequest {
  std::string text;   // "|" already turned into line breaks
  std::string title;
  std::string icon;   // Exclamation, Question, Information, Hand, Tick, Cross or a file
  std::vector<std::string> buttons;  // captions, with & marks
  int defaultButton = 1;             // 1-based
};

struct PopupItem {
  std::string text;  // without the markers below
  bool enabled = true;
  bool separator = false;
  bool checked = false;
  std::string icon;
};

struct FileRequest {
  std::string title;
  std::string path;    // starting file or folder
  std::string filter;  // "Text files|*.txt|All files|*.*"
  bool save = false;
  bool multi = false;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // The process's driver; a headless one with an empty script until one is
  // installed.
  static Driver& current();
  static void install(Driver* d);

  virtual void opened(Window& w) = 0;
  virtual void closed(Window& w) = 0;
  // Properties of a control (0: of the window itself) changed.
  virtual void changed(Window& w, int feq) {}
  virtual void focused(Window& w, int feq) {}
  // What the controls show and the screen has not handed to the model yet
  // (text still being typed) reaches it now: update() takes it.
  virtual void takeTyping(Window& w) {}
  // Returns when `w` has at least one event queued (or is to close).
  virtual void waitEvent(Window& w) = 0;

  // The 1-based button chosen; 0 when the box was closed without one.
  virtual int message(const MessageRequest& m) = 0;
  // The 1-based number among the items that are not separators; 0 none.
  virtual int popup(const std::vector<PopupItem>& items) = 0;
  // True with the chosen file(s) in `result` ("dir|a|b" for several).
  virtual bool fileDialog(const FileRequest& f, std::string& result) = 0;

  virtual void setClipboard(const std::string& text) { clip_ = text; }
  virtual std::string clipboard() { return clip_; }
  virtual void beep() {}
  virtual void busy(bool on) {}
  virtual bool interactive() const { return false; }

  // The visible desktop (the union of the screens' work areas) in the dialog
  // units of `w`, whose font sets the unit. Without a screen: a 1920x1080
  // desktop measured in an 8x16 font.
  virtual Rect desktop(const Window& w) const {
    (void)w;
    return {0, 0, 1920 * 4 / 8, 1080 * 8 / 16};
  }
  // The room a window about to open has for its inside on the screen it
  // opens on (the work area less its frame, title bar and a scroll bar),
  // in the dialog units of `w`. Empty without a screen.
  virtual Rect screenRoom(const Window& w) const {
    (void)w;
    return {};
  }

 private:
  std::string clip_;
};

}  // namespace ui
