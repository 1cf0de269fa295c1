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
#include <unordered_map>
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
  std::vector<std::string> files;  // the dropped files, one name each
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
  int minWidth = 0, minHeight = 0;  // the smallest size the user can give it (units)
  // `columns=screen`: the layout stands long pages in as many columns as
  // the screen the window opens on holds, not those of a 1024x768 one.
  bool columnsOfScreen = false;
  void* driverData = nullptr;

  int timer() const { return timer_; }
  void setTimer(int hundredths);
  void setTitle(std::string t);
  // The mouse cursor over the window while a procedure sets one: "" the
  // normal one, a cursor file ("~drop.cur", "~nodrop.cur") or "wait".
  const std::string& cursor() const { return cursor_; }
  void setCursor(std::string name);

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
  // The files of a Drop from the desktop, each whole (names may hold commas).
  const std::vector<std::string>& dropFiles() const { return cur_.files; }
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
  // On screen: the control and every control around it are not hidden, and
  // each tab around it is its sheet's current one.
  bool shown(int feq) const;
  // Shown, and neither it nor a control around it is disabled: the user can
  // reach it.
  bool usable(int feq) const;
  // The innermost tab around a control, 0 none.
  int tabOf(int feq) const;
  // The 1-based number among the sheet's tabs, 0 when `tabFeq` is none.
  int tabNumber(int tabFeq) const;

  // --- values
  template <typename T>
  void bind(std::string_view use, T& ref) { bind(use, fieldRef(ref)); }
  void bind(std::string_view use, FieldRef ref);
  void display(int feq = 0);  // bound values → screen (0 = every control)
  // screen → bound values. A text its picture or field cannot hold is not
  // taken: the field keeps its value, the control says why (rejected), a
  // Rejected event for it goes to the front of the queue, and the answer
  // is false.
  bool update(int feq = 0);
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
  // Moves and sizes a control while the window is open (0: the window).
  void setAt(int feq, Rect r);
  // A control's font (name, size, weight, colour); 700 is bold. A tab's
  // font is its caption's.
  void setFont(int feq, FontSpec f);
  // A sheet in wizard style shows no tab headers: the user cannot turn its
  // pages, the procedure does (selectTab).
  void setWizard(int sheetFeq, bool on);
  // Makes the `n`th tab (1-based) of a sheet the current one, as the user
  // choosing it would, without the events.
  void selectTab(int sheetFeq, int n);
  // An image control's picture (a file, "~name.png" of the icon table);
  // imageSize gives its natural size in pixels (false: no picture).
  void setImage(int feq, std::string file);
  bool imageSize(int feq, int& width, int& height) const;
  // ALL CAPS, Capitalized words or as typed; switchable while open.
  void setLetterCase(int feq, LetterCase c);
  void setPassword(int feq, bool on);
  // The smallest size the user may give the window, in its units.
  void setMinSize(int width, int height);
  // A key that acts as another for the rest of the window's life
  // (setKeyAlias(Key::Enter, Key::Tab)); 0 as `actsAs` removes it.
  void setKeyAlias(int key, int actsAs);
  int keyAlias(int key) const;
  // A list's columns (and group headings) set while the window is open.
  void setColumns(int feq, std::vector<ListColumn> columns, std::vector<std::string> groups = {});
  // A list's column layout as text (widths and order; our own form, at most
  // 800 characters), the layout as designed in the resource, and restoring
  // one: false (nothing changed) when the text is not a layout of this list.
  std::string listFormat(int feq) const;
  std::string designedListFormat(int feq) const;
  bool setListFormat(int feq, std::string_view text);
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
  // `column`: the list column clicked (mouseColumn()), 0 when not known.
  void userChoseRow(int feq, int row, bool doubleClick = false, int column = 0);
  // A spin box turned by `steps` (negative: down): NewSelection.
  void userSpun(int feq, int steps);
  // A combo's or drop list's list opened: DroppedDown.
  void userDroppedDown(int feq);
  void userChoseTab(int tabFeq);
  void userKey(int feq, int key);
  // The user moved the focus to a control (a click, Tab): Selected.
  void userFocused(int feq);
  // Delivered to the control when it accepts the drag id, else to the window
  // when it does; false (and no event) when neither accepts it.
  bool userDrop(int feq, const std::string& dragId, const std::string& text);
  // Files from the desktop: dropText() has them joined by commas,
  // dropFiles() one by one.
  bool userDropFiles(int feq, const std::vector<std::string>& files);
  // A row of `source` dragged over `target` (0: the window): Dragging to the
  // source, whose dragId() is its own drag id when the target accepts it
  // and "" when it does not. The drag's end, dropped or given up: Drag to
  // the source.
  void userDragOver(int source, int target);
  void userDragEnded(int source);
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
  bool takesInput(int feq) const;
  bool updateOne(Control& c);
  void displaySharing(const Control& c);

  Window(const std::shared_ptr<const ResourceNode>& found, std::string_view label);

  // The definition: the resource library's node, shared with it (a
  // window's is never changed), or one of the window's own.
  std::shared_ptr<const ResourceNode> defHeld_;
  const ResourceNode& def_;
  bool ok_ = false;
  bool open_ = false;
  bool closing_ = false;
  bool vetoClose_ = false;
  int timer_ = 0;
  std::string cursor_;
  int focus_ = 0;
  int selects_ = 0;
  std::deque<Control> controls_;
  // The first live control of each label (ASCII letters folded to upper
  // case), made when a label is first looked up after the controls changed.
  mutable std::unordered_map<std::string, int> byLabel_;
  mutable bool byLabelReady_ = false;
  std::deque<QueuedEvent> queue_;
  QueuedEvent cur_;
  std::vector<std::pair<std::string, FieldRef>> bindings_;
  std::vector<std::pair<int, int>> aliases_;
};

}  // namespace ui
