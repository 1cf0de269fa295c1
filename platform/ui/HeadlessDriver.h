#pragma once
// The driver for tests: no screen, a script says what the user does.
//
//   ui::Script s;
//   s.window("Job Setup").press("?INSERT")
//    .window("Update the JCHeader File").type("?JCH:JOBID", "J100").press("?OK")
//    .answer("&Yes", "Are you sure")
//    .close();
//   ui::HeadlessDriver d(s);     // installed while it lives
//   BROWSEJCHEADER();
//   EXPECT_TRUE(d.ok()) << d.report();
//
// Every window that opens must be announced by window(title or label) unless
// it is allowed (allow(); the progress window is allowed by default); every
// message box, pop-up and file dialog must be answered by the next step. A
// window that waits while the next step is not for it, an unexpected window,
// message or menu, and a step whose control is missing, hidden or disabled
// fail the script: the failure names the window or message (title and text),
// every open window is then closed and dialogs are answered with their last
// button, so the procedure unwinds.
#include <functional>
#include <string>
#include <vector>

#include "ui/Driver.h"

namespace ui {

class Window;

class Script {
 public:
  enum class Op { Window, Type, Press, Check, Radio, Choose, DoubleClick, Tab, Key, Drop, Header, Mouse, Close,
                  Expect, Call, Answer, Popup, File, Timer, EditType, EditKey, EditExpect, Spin, DropDown,
                  DropFiles, Focus, TypeKey, MoveColumns, DragOver, DragEnd };
  struct Step {
    Op op;
    std::string label;  // control, or window title/label for Op::Window
    std::string text;   // typed text, expected text, drop text, message text to look for, file path
    int number = 0;     // row, key, button, menu item, column, event
    int key = 0;
    bool flag = false;  // check on/off; file dialog chosen (true) or cancelled
    std::vector<std::string> files;  // DropFiles
    std::vector<int> order;          // MoveColumns
    bool refused = false;            // the screen would not let the user do it
    std::function<void(Window&)> fn;
    std::string describe() const;
  };

  Script& window(std::string titleOrLabel);
  Script& allow(std::string titleOrLabel);
  Script& type(std::string label, std::string text);
  Script& press(std::string label);
  Script& check(std::string label, bool on);
  Script& radio(std::string radioLabel);
  Script& choose(std::string list, int row, int column = 0);  // a list row (in a column) or drop-list entry
  Script& doubleClick(std::string list, int row);  // row, then Accepted with MouseLeft2
  Script& tab(std::string tabLabel);
  Script& key(int keycode, std::string label = {});  // on a control, or the focused one
  Script& drop(std::string label, std::string dragId, std::string text);
  // Files dragged from the desktop ("~FILE"), each name whole.
  Script& dropFiles(std::string label, std::vector<std::string> files);
  // A spin box's arrows turned `steps` times (negative: down).
  Script& spin(std::string label, int steps);
  // A combo's or drop list's list opened.
  Script& dropDown(std::string label);
  // Typing key by key: each character a step of its own, as the Qt driver
  // reports keystrokes. An immediate entry (ui::setImmediate) follows each
  // one (letter case applied, NewSelection); any other entry is accepted
  // with the whole text after the last key, as when the user leaves it.
  // Keys are added to what the entry shows.
  Script& typeKeys(std::string label, std::string text);
  // The user dragged a list's columns into this order (declared column
  // numbers, left to right); anything but a full reordering fails.
  Script& moveColumns(std::string list, std::vector<int> order);
  // A row of list `source` dragged over `target` (empty: the window), and
  // the drag's end (Dragging and Drag to the source).
  Script& dragOver(std::string source, std::string target);
  Script& dragEnd(std::string source);
  // The focus moved to a control (a click or Tab onto it).
  Script& focus(std::string label);
  Script& header(std::string list, int column, int keycode = 1);
  Script& mouse(std::string label, int event, int keycode, int column = 0);
  Script& close();
  // The in-place editor open over a cell of `list`: type into it (an entry's
  // text, a drop-list value, "1"/"0" for a check box), press a key in it,
  // or check what it shows.
  Script& editType(std::string list, std::string text);
  Script& editKey(std::string list, int keycode);
  Script& editExpect(std::string list, std::string text);
  // The step before is one the screen would refuse (a control hidden,
  // disabled, on another tab or read-only): the script checks that it is
  // refused and goes on.
  Script& refused();
  Script& expect(std::string label, std::string screenText);
  Script& call(std::function<void(Window&)> fn);
  Script& timer(int count = 1);  // timer events for the waiting window
  // Message boxes: the button by number, or by caption ("&Yes"); `contains`
  // must be part of the text (title included) when given.
  Script& answer(int button, std::string contains = {});
  Script& answer(std::string caption, std::string contains = {});
  Script& popup(int choice);
  Script& file(std::string path);  // the chosen file(s)
  Script& cancelFile();

  std::vector<Step> steps;
  std::vector<std::string> allowed{"PROGRESS$WINDOW"};
  std::vector<std::string> dragIds_;
};

struct LoggedMessage {
  std::string title;
  std::string text;
  std::string icon;
  int button = 0;
};

class HeadlessDriver : public Driver {
 public:
  explicit HeadlessDriver(Script script = {});
  ~HeadlessDriver() override;

  void setScript(Script s) { script_ = std::move(s); pos_ = 0; }
  bool ok() const { return failures_.empty() && pos_ == script_.steps.size(); }
  std::string report() const;
  const std::vector<std::string>& failures() const { return failures_; }
  const std::vector<LoggedMessage>& messages() const { return messages_; }
  const std::vector<std::string>& windowsOpened() const { return opened_; }
  // The file dialogs asked, in order.
  const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
  int beeps() const { return beeps_; }

  void opened(Window& w) override;
  void closed(Window& w) override;
  void waitEvent(Window& w) override;
  int message(const MessageRequest& m) override;
  int popup(const std::vector<PopupItem>& items) override;
  bool fileDialog(const FileRequest& f, std::string& result) override;
  void beep() override { ++beeps_; }
  // A fixed desktop; tests may set another.
  Rect desktop(const Window& w) const override { return desk_.w > 0 ? desk_ : Driver::desktop(w); }
  void setDesktop(Rect r) { desk_ = r; }
  // No screen unless a test gives one.
  Rect screenRoom(const Window&) const override { return room_; }
  void setScreenRoom(Rect r) { room_ = r; }

 private:
  void fail(std::string why);
  bool matches(const Window& w, const std::string& name) const;
  bool apply(Window& w, const Script::Step& s);
  bool refusedAsExpected(Window& w);

  Script script_;
  std::size_t pos_ = 0;
  std::vector<std::string> failures_;
  std::vector<LoggedMessage> messages_;
  std::vector<FileRequest> fileRequests_;
  std::vector<std::string> opened_;
  int beeps_ = 0;
  Rect desk_;
  Rect room_;
  long timers_ = 0;
  int closeTries_ = 0;
  Driver* previous_ = nullptr;
};

}  // namespace ui
