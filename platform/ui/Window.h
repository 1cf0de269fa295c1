#pragma once
// An open window of the window model: its controls (from the resource), its
// event queue and the loop that a procedure runs:
//
//   ui::Window w("P205$QUICKWINDOW");
//   w.bind("JCH:JobID", JCH.JobID);
//   w.open();
//   while (w.accept()) {
//     if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
//   }
//
// Field controls show their bound values (display) and write them back when
// the user changes them (update) before the Accepted event is delivered.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Control.h"
#include "ui/Events.h"
#include "ui/FieldRef.h"
#include "ui/ResourceNode.h"

namespace ui {

struct QueuedEvent {
  int event = 0;
  int feq = 0;
  int key = 0;
  std::string drop;  // drop text (file names, or the dragged row's id)
  int column = 0;
  std::string dragId;  // the drag id of the source (DRAGID)
};

class Window {
 public:
  explicit Window(std::string_view label);
  explicit Window(const ResourceNode& def);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False when the resource was not found (the window then has no controls).
  bool ok() const { return ok_; }
  const std::string& label() const { return def_.label; }
  const ResourceNode& definition() const { return def_; }

  // --- window properties
  std::string title;
  std::string icon;
  FontSpec font;
  Rect at;
  std::vector<int> alerts;  // keys alerted on the whole window
  std::string dropId;       // what the window accepts from the desktop ("~FILE")
  std::vector<int> statusWidths;
  std::vector<std::string> statusTexts;
  bool resizable = false;
  void* driverData = nullptr;

  int timer() const { return timer_; }
  void setTimer(int hundredths);
  void setTitle(std::string t);

  // --- life
  void open();
  bool isOpen() const { return open_; }
  // Posts CloseWindow; the window closes after the loop has seen it, unless
  // the procedure calls keepOpen() while handling it.
  void close() { post(Event::CloseWindow); }
  void keepOpen() { vetoClose_ = true; }
  // Closes at once (after a CloseDown, or when a driver gives up).
  void destroy();
  bool accept();

  // The event being handled.
  int event() const { return cur_.event; }
  int field() const { return cur_.feq; }
  int keyCode() const { return cur_.key; }
  const std::string& dropText() const { return cur_.drop; }
  int mouseColumn() const { return cur_.column; }
  const std::string& dragId() const { return cur_.dragId; }
  // Ends a loop iteration early, as CYCLE does: nothing to do here, the loop
  // simply goes on; kept for readability of procedures.
  void post(int event, int feq = 0, int key = 0, std::string drop = {}, bool front = false);
  bool hasEvents() const { return !queue_.empty(); }
  // Drops queued events that `pred` picks.
  void purge(const std::function<bool(const QueuedEvent&)>& pred);
  // Counts SELECT calls, so a caller can see that a handler moved the focus.
  int selects() const { return selects_; }
  std::size_t pending() const { return queue_.size(); }

  // --- controls
  int feq(std::string_view label) const;  // 0 when absent
  Control* control(int feq);
  Control* control(std::string_view label) { return control(feq(label)); }
  const Control* control(int feq) const;
  // A deque: controls created while the window is open never move the others.
  std::deque<Control>& controls() { return controls_; }
  const std::deque<Control>& controls() const { return controls_; }
  int lastFeq() const { return static_cast<int>(controls_.size()); }
  // Controls whose parent is `feq` (0 = the window), in declaration order.
  std::vector<int> children(int feq) const;
  // CREATE and DESTROY of a control while the window is open (in-place
  // editors over a list cell). A removed control's number is given again to
  // the next control created.
  int create(Kind kind, int parent = 0, std::string label = {});
  void remove(int feq);
  // Drop-list values of a control.
  void setItems(int feq, std::vector<std::string> items);

  // --- values
  template <typename T>
  void bind(std::string_view use, T& ref) { bind(use, fieldRef(ref)); }
  void bind(std::string_view use, FieldRef ref);
  void display(int feq = 0);  // bound values → screen (0 = every control)
  void update(int feq = 0);   // screen → bound values
  std::string contents(int feq) const;  // CONTENTS(): the screen text
  void setList(int feq, ListSource* source);

  // --- focus and properties (the driver is told about every change)
  int focus() const { return focus_; }
  void select(int feq);  // SELECT(): focus, and for lists the row
  void selectRow(int feq, int row);
  void setText(int feq, std::string text);
  void hide(int feq, bool hidden = true);
  void unhide(int feq) { hide(feq, false); }
  void disable(int feq, bool disabled = true);
  void enable(int feq) { disable(feq, false); }
  void setReadOnly(int feq, bool on);
  void setColor(int feq, std::int64_t fg, std::int64_t bg = -1);
  void setProgress(int feq, std::int64_t value);
  void setRect(Rect r);
  void alert(int key, int feq = 0);  // ALERT on a control, or the window
  // Drop ids (comma-separated; "~FILE" for files from the desktop) of a
  // control, or of the window with feq 0. Windows change them at run time.
  void setDropId(int feq, std::string ids);
  bool acceptsDrop(int feq, const std::string& dragId) const;
  void changed(int feq);             // a control's fields were set directly

  // --- input, as drivers report it
  void userTyped(int feq, const std::string& text);
  void userPressed(int feq);
  void userChecked(int feq, bool on);
  void userChoseRadio(int radioFeq);
  void userChoseRow(int feq, int row, bool doubleClick = false);
  void userChoseTab(int tabFeq);
  void userKey(int feq, int key);
  // Delivered to the control when it accepts the drag id, else to the window
  // when it does; false (and no event) when neither accepts it.
  bool userDrop(int feq, const std::string& dragId, const std::string& text);
  void userHeader(int feq, int column, int key);
  void userMouse(int feq, int event, int key, int column = 0);
  void userResized(Rect r);
  void userMoved(int x, int y);
  void userClose() { post(Event::CloseWindow); }

  // The innermost open window of the calling thread.
  static Window* top();

 private:
  void build();
  void buildControl(const ResourceNode& n, int parent);
  void notify(int feq);
  void displayOne(Control& c);
  void updateOne(Control& c);

  ResourceNode def_;
  bool ok_ = false;
  bool open_ = false;
  bool closing_ = false;
  bool vetoClose_ = false;
  int timer_ = 0;
  int focus_ = 0;
  int selects_ = 0;
  std::deque<Control> controls_;
  std::deque<QueuedEvent> queue_;
  QueuedEvent cur_;
  std::vector<std::pair<std::string, FieldRef>> bindings_;
};

}  // namespace ui
