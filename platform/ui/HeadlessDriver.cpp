/*
 * Runs windows without a screen by playing a script of user actions and expectations against them.
 * The Script methods only append steps; the driver walks them with one shared position, pos_.
 * Opening a window, waiting for an event and showing a message, pop-up or file dialog each look at
 * the step at that position and consume it when it is theirs. A recorded failure ends the script:
 * later waits push the open windows to close, and dialogs get a default answer so that the program
 * can unwind. Afterwards report() tells what went wrong. The process's current driver is also kept
 * here.
 */
#include "ui/HeadlessDriver.h"

#include <algorithm>

#include "ui/UserInput.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Not owned: install() only stores the pointer, so an installed driver must outlive its use.
Driver* g_driver = nullptr;

// Strips spaces at both ends, so that expectations can be written without the padding of a
// formatted field.
std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}
}  // namespace

// --- Script -----------------------------------------------------------------

std::string Script::Step::describe() const {
  // Words a step for the failure messages. The fields of a step change meaning with its op: number
  // is a row, a key code, a column or an item, and flag tells check from uncheck or a chosen file
  // from a cancelled dialog.
  switch (op) {
    case Op::Window: return "window '" + label + "'";
    case Op::Type: return "type '" + text + "' into " + label;
    case Op::Press: return "press " + label;
    case Op::Check: return std::string(flag ? "check " : "uncheck ") + label;
    case Op::Radio: return "choose radio " + label;
    case Op::Choose: return "choose row " + std::to_string(number) + " of " + label;
    case Op::DoubleClick: return "double-click row " + std::to_string(number) + " of " + label;
    case Op::Tab: return "choose tab " + label;
    case Op::Key: return "key " + std::to_string(number) + (label.empty() ? "" : " on " + label);
    case Op::Drop: return "drop on " + label;
    case Op::Header: return "header " + std::to_string(number) + " of " + label;
    case Op::Mouse: return "mouse on " + label;
    case Op::Close: return "close the window";
    case Op::Expect: return "expect '" + text + "' in " + label;
    case Op::Call: return "check";
    case Op::Answer: return "answer a message" + (text.empty() ? std::string() : " containing '" + text + "'");
    case Op::Popup: return "choose pop-up item " + std::to_string(number);
    case Op::File: return flag ? "choose file '" + text + "'" : "cancel a file dialog";
    case Op::Timer: return "timer";
    case Op::EditType: return "type '" + text + "' into the editor of " + label;
    case Op::EditKey: return "key " + std::to_string(number) + " in the editor of " + label;
    case Op::EditExpect: return "expect '" + text + "' in the editor of " + label;
    case Op::Spin: return "spin " + label + " by " + std::to_string(number);
    case Op::DropDown: return "drop down " + label;
    case Op::DropFiles: return "drop files on " + (label.empty() ? std::string("the window") : label);
    case Op::Focus: return "focus " + label;
    case Op::TypeKey: return "key '" + text + "' typed into " + label;
    case Op::MoveColumns: return "move the columns of " + label;
    case Op::DragOver: return "drag a row of " + label + " over " + (text.empty() ? std::string("the window") : text);
    case Op::DragEnd: return "end the drag from " + label;
  }
  return "?";
}

Script& Script::window(std::string t) { steps.push_back({Op::Window, std::move(t)}); return *this; }
// Allowed windows are not steps: they may open at any point and any number of times without moving
// the script on.
Script& Script::allow(std::string t) { allowed.push_back(std::move(t)); return *this; }
Script& Script::type(std::string l, std::string t) { steps.push_back({Op::Type, std::move(l), std::move(t)}); return *this; }
Script& Script::focus(std::string l) { steps.push_back({Op::Focus, std::move(l)}); return *this; }
// One step per char of t, so that the window can react between keys. For "abc" the step of "a" has
// key set and that of "c" has flag set; a single char has both, and an empty text adds no step.
Script& Script::typeKeys(std::string l, std::string t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    Step s{Op::TypeKey, l, t.substr(i, 1)};
    s.flag = i + 1 == t.size();  // the last key
    s.key = i == 0;              // the first: added to the shown text without its padding
    steps.push_back(std::move(s));
  }
  return *this;
}
Script& Script::moveColumns(std::string l, std::vector<int> order) {
  Step s{Op::MoveColumns, std::move(l)};
  s.order = std::move(order);
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::dragOver(std::string source, std::string target) {
  steps.push_back({Op::DragOver, std::move(source), std::move(target)});
  return *this;
}
Script& Script::dragEnd(std::string source) { steps.push_back({Op::DragEnd, std::move(source)}); return *this; }
Script& Script::press(std::string l) { steps.push_back({Op::Press, std::move(l)}); return *this; }
Script& Script::check(std::string l, bool on) {
  Step s{Op::Check, std::move(l)};
  s.flag = on;
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::radio(std::string l) { steps.push_back({Op::Radio, std::move(l)}); return *this; }
Script& Script::choose(std::string l, int row, int column) {
  // The row travels in number and the column in key; apply() passes both to userChoseRow.
  steps.push_back({Op::Choose, std::move(l), {}, row, column});
  return *this;
}
Script& Script::dropFiles(std::string l, std::vector<std::string> files) {
  Step s{Op::DropFiles, std::move(l)};
  s.files = std::move(files);
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::spin(std::string l, int n) { steps.push_back({Op::Spin, std::move(l), {}, n}); return *this; }
Script& Script::dropDown(std::string l) { steps.push_back({Op::DropDown, std::move(l)}); return *this; }
Script& Script::doubleClick(std::string l, int row) { steps.push_back({Op::DoubleClick, std::move(l), {}, row}); return *this; }
Script& Script::tab(std::string l) { steps.push_back({Op::Tab, std::move(l)}); return *this; }
Script& Script::key(int k, std::string l) { steps.push_back({Op::Key, std::move(l), {}, k}); return *this; }
Script& Script::drop(std::string l, std::string id, std::string t) {
  steps.push_back({Op::Drop, std::move(l), std::move(t)});
  // The drag id goes into a list of its own and number holds its index there, since label and text
  // are already taken by the target and the dropped text.
  dragIds_.push_back(std::move(id));
  steps.back().number = static_cast<int>(dragIds_.size()) - 1;
  return *this;
}
Script& Script::header(std::string l, int col, int k) {
  Step s{Op::Header, std::move(l), {}, col, k};
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::mouse(std::string l, int ev, int k, int col) {
  Step s{Op::Mouse, std::move(l), {}, ev, k};
  // number and key hold the event and the key code, so the column travels as text and apply()
  // turns it back into a number.
  s.text = std::to_string(col);
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::editType(std::string l, std::string t) {
  steps.push_back({Op::EditType, std::move(l), std::move(t)});
  return *this;
}
Script& Script::editKey(std::string l, int k) { steps.push_back({Op::EditKey, std::move(l), {}, k}); return *this; }
Script& Script::editExpect(std::string l, std::string t) {
  steps.push_back({Op::EditExpect, std::move(l), std::move(t)});
  return *this;
}
// Marks the step added last, so it must directly follow that step in the chain. The step then
// succeeds only if the screen would have kept the user from doing it.
Script& Script::refused() {
  if (!steps.empty()) steps.back().refused = true;
  return *this;
}
Script& Script::close() { steps.push_back({Op::Close}); return *this; }
Script& Script::expect(std::string l, std::string t) { steps.push_back({Op::Expect, std::move(l), std::move(t)}); return *this; }
Script& Script::call(std::function<void(Window&)> fn) {
  Step s{Op::Call};
  s.fn = std::move(fn);
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::timer(int count) {
  for (int i = 0; i < count; ++i) steps.push_back({Op::Timer});
  return *this;
}
// b is the 1-based button; a non-empty contains must occur in the title or text of the message.
Script& Script::answer(int b, std::string contains) { steps.push_back({Op::Answer, {}, std::move(contains), b}); return *this; }
// The button is named by its caption here. The non-empty label is what makes message() search the
// captions instead of using number.
Script& Script::answer(std::string caption, std::string contains) {
  steps.push_back({Op::Answer, std::move(caption), std::move(contains), 0});
  return *this;
}
Script& Script::popup(int choice) { steps.push_back({Op::Popup, {}, {}, choice}); return *this; }
Script& Script::file(std::string path) {
  Step s{Op::File, {}, std::move(path)};
  // With flag set fileDialog() answers true, as for a chosen file.
  s.flag = true;
  steps.push_back(std::move(s));
  return *this;
}
Script& Script::cancelFile() { steps.push_back({Op::File}); return *this; }

// --- HeadlessDriver ---------------------------------------------------------

HeadlessDriver::HeadlessDriver(Script script) : script_(std::move(script)) {
  // The old driver must be read before install() overwrites it; the destructor puts it back.
  previous_ = g_driver;
  Driver::install(this);
}

HeadlessDriver::~HeadlessDriver() {
  // Restores only while this driver is still the current one. If another was installed since, that
  // one stays.
  if (g_driver == this) Driver::install(previous_);
}

std::string HeadlessDriver::report() const {
  std::string r;
  for (const auto& f : failures_) r += f + "\n";
  // Left-over steps are reported only when nothing failed, since a failure stops the script early
  // anyway. An empty report means that all steps ran and none failed.
  if (failures_.empty() && pos_ < script_.steps.size())
    r += "script not finished: next step is " + script_.steps[pos_].describe() + "\n";
  return r;
}

void HeadlessDriver::fail(std::string why) {
  failures_.push_back(std::move(why));
}

// A script may name a window by its title or by its label.
bool HeadlessDriver::matches(const Window& w, const std::string& name) const {
  return sameName(w.title, name) || sameName(w.label(), name);
}

void HeadlessDriver::opened(Window& w) {
  opened_.push_back(w.title);
  // closeTries_ counts for the window now waiting, so a window that opens while others unwind
  // starts with a fresh count.
  closeTries_ = 0;
  if (!failures_.empty()) return;
  // A window step is consumed only by the window it names. Another window may still pass as an
  // allowed one, and the step then stays for a later window.
  if (pos_ < script_.steps.size() && script_.steps[pos_].op == Script::Op::Window) {
    if (matches(w, script_.steps[pos_].label)) {
      ++pos_;
      return;
    }
  }
  for (const auto& a : script_.allowed)
    if (matches(w, a)) return;
  fail("unexpected window '" + w.title + "' (" + w.label() + ")" +
       (pos_ < script_.steps.size() ? "; the script expected: " + script_.steps[pos_].describe() : ""));
}

void HeadlessDriver::closed(Window&) { closeTries_ = 0; }

// Each wait plays one step, or posts a timer tick while the script has nothing for this window.
// The event loop relies on finding an event queued on return, or the window closing, so each path
// that plays no step posts one or destroys the window.
void HeadlessDriver::waitEvent(Window& w) {
  if (!failures_.empty()) {
    // unwind: ask the window to close, then close it outright
    if (++closeTries_ > 3)
      w.destroy();
    else
      w.post(closeTries_ == 1 ? Event::CloseWindow : Event::CloseDown);
    return;
  }
  if (pos_ >= script_.steps.size()) {
    // A window with a timer may finish by itself, so it gets ticks first. The count ends the wait
    // after 999,999 of them, so a window that never closes becomes a failure instead of an endless
    // loop.
    if (w.timer() > 0 && ++timers_ < 1000000) {
      w.post(Event::Timer);
      return;
    }
    fail("the script ended while window '" + w.title + "' waits for input");
    w.post(Event::CloseWindow);
    return;
  }
  const Script::Step& s = script_.steps[pos_];
  switch (s.op) {
    // These steps are consumed in opened(), message(), popup() and fileDialog(), not by a waiting
    // window. A timer may still lead the window's own code to open what the script expects, so it
    // is ticked until the limit.
    case Script::Op::Window:
    case Script::Op::Answer:
    case Script::Op::Popup:
    case Script::Op::File:
      if (w.timer() > 0 && ++timers_ < 1000000) {
        w.post(Event::Timer);
        return;
      }
      fail("window '" + w.title + "' waits for input, but the script expects: " + s.describe());
      w.post(Event::CloseWindow);
      return;
    default:
      break;
  }
  // A window the script lets run on its own (a report's progress window)
  // keeps ticking while the next step is for a control it does not have.
  if (!s.label.empty() && w.timer() > 0 && !w.control(w.feq(s.label)) && ++timers_ < 1000000) {
    // Only allowed windows are kept running like this. For others the step goes on to apply(),
    // which reports the missing control.
    for (const auto& a : script_.allowed)
      if (matches(w, a)) {
        w.post(Event::Timer);
        return;
      }
  }
  // Moved on before the step is played, because code run by the step may open a message box, and
  // that looks for its answer at pos_.
  ++pos_;
  timers_ = 0;
  // false means that a failure has been recorded. The event lets the window's loop turn, and the
  // next wait starts the unwinding.
  if (!apply(w, s)) w.post(Event::CloseWindow);
}

// Checks first that a user could do this on the screen, then hands the action to the window as
// user input. Returns false only after fail(). A step marked refused must be stopped by one of the
// checks for hidden, disabled, out of reach or read-only.
bool HeadlessDriver::apply(Window& w, const Script::Step& s) {
  using Op = Script::Op;
  // 0 stands for no control, or the window itself, when the step has no label.
  int feq = 0;
  Control* c = nullptr;
  if (!s.label.empty()) {
    feq = w.feq(s.label);
    c = w.control(feq);
    if (!c) {
      fail("window '" + w.title + "' has no control " + s.label + " (step: " + s.describe() + ")");
      return false;
    }
    // Expect may read a control that is hidden or disabled. Key and Mouse skip this test too and
    // are held to shown() below.
    if (s.op != Op::Expect && s.op != Op::Key && s.op != Op::Mouse && (c->hidden || c->disabled)) {
      if (s.refused) return refusedAsExpected(w);
      fail("control " + s.label + " of window '" + w.title + "' is " + (c->hidden ? "hidden" : "disabled") +
           " (step: " + s.describe() + ")");
      return false;
    }
    // input goes only where the screen lets the user go: the current tab,
    // through shown and enabled groups, options and sheets
    const bool reachOnly = s.op == Op::Key || s.op == Op::Mouse;
    // a tab is chosen by its header, which shows while its sheet does
    const int reach = s.op == Op::Tab && c->kind == Kind::Tab ? c->parent : feq;
    if (s.op != Op::Expect && s.op != Op::Call && !(reachOnly ? w.shown(reach) : w.usable(reach))) {
      if (s.refused) return refusedAsExpected(w);
      // Finds the enclosing control to blame: the nearest parent that is hidden or disabled, or a
      // tab that is not the one shown. If the walk gets past the window's top level, the message
      // says "hidden place".
      const Control* p = w.control(c->parent);
      while (p && !p->hidden && !p->disabled && !(p->kind == Kind::Tab && !w.shown(p->feq))) p = w.control(p->parent);
      fail("control " + s.label + " of window '" + w.title + "' sits in a " +
           (p ? std::string(p->hidden || p->kind == Kind::Tab ? "hidden " : "disabled ") + kindName(p->kind) + " " + p->label
              : std::string("hidden place")) +
           " (step: " + s.describe() + ")");
      return false;
    }
    // Steps that alter what a control holds. Choosing a row in a list only selects it, so a
    // read-only list still allows that, while a drop-list does not.
    const bool changes = s.op == Op::Type || s.op == Op::TypeKey || s.op == Op::Check || s.op == Op::Radio || s.op == Op::Spin ||
                         s.op == Op::DropDown ||
                         (s.op == Op::Choose && c->kind != Kind::List);
    // A radio button is also read-only when the option around it is.
    const Control* opt = s.op == Op::Radio ? w.control(c->parent) : nullptr;
    if (changes && (c->readOnly || (opt && opt->readOnly))) {
      if (s.refused) return refusedAsExpected(w);
      fail("control " + s.label + " of window '" + w.title + "' is read-only (step: " + s.describe() + ")");
      return false;
    }
  }
  // Getting here means that no check stopped the step, so an expected refusal did not happen.
  if (s.refused) {
    fail("window '" + w.title + "' let the user " + s.describe() + ", which the screen refuses");
    return false;
  }
  int editor = 0;
  if (s.op == Op::EditType || s.op == Op::EditKey || s.op == Op::EditExpect) {
    // An editor is a visible child of the list that was created while the window was open. If
    // there are several, the last one is taken.
    for (int ch : w.children(feq))
      if (w.control(ch)->created && !w.control(ch)->hidden) editor = ch;
    if (!editor) {
      fail("list " + s.label + " of window '" + w.title + "' has no editor open (step: " + s.describe() + ")");
      return false;
    }
    // From here c is the editor while feq is still the list, so the edit steps below pass editor
    // to the window.
    c = w.control(editor);
  }
  switch (s.op) {
    case Op::EditType:
      if (c->readOnly) {
        fail("the editor of " + s.label + " is read-only (step: " + s.describe() + ")");
        return false;
      }
      // In a check box editor the text stands for a state: the box's own "on" value or "1" checks
      // it, and other text unchecks it.
      if (c->kind == Kind::Check)
        w.userChecked(editor, s.text == c->valueOn || s.text == "1");
      else
        w.userTyped(editor, s.text);
      break;
    case Op::EditKey: w.userKey(editor, s.number); break;
    case Op::EditExpect:
      if (clipped(c->screen) != clipped(s.text)) {
        fail("window '" + w.title + "': the editor of " + s.label + " shows '" + clipped(c->screen) +
             "', the script expected '" + clipped(s.text) + "'");
        return false;
      }
      // A comparison gives the window nothing to do, so an empty event is queued to let its loop
      // go on to the next step.
      w.post(Event::None);
      break;
    case Op::Type: w.userTyped(feq, s.text); break;
    case Op::Press: w.userPressed(feq); break;
    case Op::Check: w.userChecked(feq, s.flag); break;
    case Op::Radio: w.userChoseRadio(feq); break;
    case Op::Choose:
    case Op::DoubleClick: {
      // The source may hold only part of its rows. For row 50 with 20 loaded, more are fetched
      // until 50 are there or the source has no more; a list without a source counts as having no
      // rows.
      if (c->source)
        while (c->source->rowCount() < s.number && c->source->canFetchMore()) c->source->fetchMore();
      int rows = c->source ? c->source->rowCount() : 0;
      if (s.number < 1 || s.number > rows) {
        fail("list " + s.label + " of window '" + w.title + "' has " + std::to_string(rows) + " rows; the script chose " +
             std::to_string(s.number));
        return false;
      }
      w.userChoseRow(feq, s.number, s.op == Op::DoubleClick, s.key);
      break;
    }
    case Op::Tab: w.userChoseTab(feq); break;
    // Without a label the key goes to the control that has the focus.
    case Op::Key: w.userKey(feq ? feq : w.focus(), s.number); break;
    case Op::Focus: w.userFocused(feq); break;
    case Op::TypeKey: {
      // The first key drops the padding of the shown text, so "s" after "Smith   " gives "Smiths".
      // Later keys keep trailing spaces, which may have been typed. On a blank field
      // find_last_not_of gives npos, and npos + 1 wraps to 0, an empty start.
      const std::string shown = s.key ? c->screen.substr(0, c->screen.find_last_not_of(' ') + 1) : c->screen;
      const std::string text = shown + s.text;
      // An entry in immediate mode hears of each key. Otherwise the text only grows on the screen,
      // and the last key delivers it whole through userTyped.
      if (immediate(w, feq)) {
        userEditing(w, feq, text);
      } else {
        c->screen = text;
        if (s.flag)
          w.userTyped(feq, text);
        else
          w.post(Event::None);
      }
      break;
    }
    case Op::MoveColumns:
      if (!userMovedColumns(w, feq, s.order)) {
        fail("list " + s.label + " of window '" + w.title + "' refused the column order (step: " + s.describe() + ")");
        return false;
      }
      w.post(Event::None);
      break;
    case Op::DragOver: {
      // Target 0 is the window itself. A named target is looked up here because the checks above
      // covered only the list being dragged from.
      const int target = s.text.empty() ? 0 : w.feq(s.text);
      if (!s.text.empty() && !w.control(target)) {
        fail("window '" + w.title + "' has no control " + s.text + " (step: " + s.describe() + ")");
        return false;
      }
      if (c->dragId.empty()) {
        fail(s.label + " of window '" + w.title + "' has no drag id: its rows cannot be dragged");
        return false;
      }
      w.userDragOver(feq, target);
      break;
    }
    case Op::DragEnd: w.userDragEnded(feq); break;
    case Op::Drop:
      // number is the index into dragIds_ that Script::drop stored.
      if (!w.userDrop(feq, script_.dragIds_[static_cast<std::size_t>(s.number)], s.text)) {
        fail("window '" + w.title + "' does not accept a drop of '" + script_.dragIds_[static_cast<std::size_t>(s.number)] +
             "' on " + (s.label.empty() ? std::string("the window") : s.label));
        return false;
      }
      break;
    case Op::DropFiles:
      if (!w.userDropFiles(feq, s.files)) {
        fail("window '" + w.title + "' does not accept files dropped on " +
             (s.label.empty() ? std::string("the window") : s.label));
        return false;
      }
      break;
    case Op::Spin:
      if (c->kind != Kind::Spin) {
        fail(s.label + " of window '" + w.title + "' is not a spin box");
        return false;
      }
      w.userSpun(feq, s.number);
      break;
    case Op::DropDown: w.userDroppedDown(feq); break;
    case Op::Header: w.userHeader(feq, s.number, s.key); break;
    case Op::Mouse: w.userMouse(feq, s.number, s.key, std::atoi(s.text.c_str())); break;
    case Op::Close: w.userClose(); break;
    case Op::Timer: w.post(Event::Timer); break;
    case Op::Expect: {
      // Field controls are compared by their contents; check boxes and controls that are no
      // fields, such as buttons, by their caption.
      std::string shown = c->isField() && c->kind != Kind::Check ? c->screen : c->text;
      if (clipped(shown) != clipped(s.text)) {
        fail("window '" + w.title + "': " + s.label + " shows '" + clipped(shown) + "', the script expected '" +
             clipped(s.text) + "'");
        return false;
      }
      w.post(Event::None);
      break;
    }
    case Op::Call:
      // The function gets the live window and can test or change it directly.
      s.fn(w);
      w.post(Event::None);
      break;
    default:
      break;
  }
  return true;
}

// The refusal is the wanted result, so the step counts as done. Nothing reached the window, hence
// the empty event.
bool HeadlessDriver::refusedAsExpected(Window& w) {
  w.post(Event::None);
  return true;
}

int HeadlessDriver::message(const MessageRequest& m) {
  LoggedMessage log{m.title, m.text, m.icon, 0};
  // After a failure the last button is the answer, without touching the script, so that the
  // program gets past the box while unwinding.
  if (!failures_.empty()) {
    log.button = static_cast<int>(m.buttons.size());
    messages_.push_back(log);
    return log.button;
  }
  if (pos_ < script_.steps.size() && script_.steps[pos_].op == Script::Op::Answer) {
    const auto& s = script_.steps[pos_++];
    // Title and text are searched as one string, so the wanted part may be in either. On a
    // mismatch the step is already consumed and the last button is answered.
    if (!s.text.empty() && (m.title + "\n" + m.text).find(s.text) == std::string::npos) {
      fail("message '" + m.title + "': " + m.text + " — the script expected one containing '" + s.text + "'");
      log.button = static_cast<int>(m.buttons.size());
    } else if (!s.label.empty()) {
      // Captions must match exactly, with their & marks: "&Yes", not "Yes".
      for (std::size_t i = 0; i < m.buttons.size(); ++i)
        if (m.buttons[i] == s.label) log.button = static_cast<int>(i) + 1;
      if (!log.button) fail("message '" + m.title + "': " + m.text + " has no button '" + s.label + "'");
    } else if (s.number < 1 || s.number > static_cast<int>(m.buttons.size())) {
      fail("message '" + m.title + "': " + m.text + " has no button " + std::to_string(s.number));
    } else {
      log.button = s.number;
    }
    messages_.push_back(log);
    return log.button;
  }
  fail("unexpected message '" + m.title + "': " + m.text +
       (pos_ < script_.steps.size() ? "; the script expected: " + script_.steps[pos_].describe() : ""));
  log.button = static_cast<int>(m.buttons.size());
  messages_.push_back(log);
  return log.button;
}

int HeadlessDriver::popup(const std::vector<PopupItem>& items) {
  // The menu is put together again only to name it in failure messages.
  std::string all;
  for (const auto& i : items) all += (all.empty() ? "" : "|") + (i.separator ? std::string("-") : i.text);
  if (failures_.empty() && pos_ < script_.steps.size() && script_.steps[pos_].op == Script::Op::Popup) {
    int n = script_.steps[pos_++].number;
    int k = 0;
    for (const auto& i : items) {
      if (i.separator) continue;
      // Separators do not count, as in POPUP's answer. In "Open|-|~Close" the choice 2 is Close,
      // which is disabled, so the step fails and 0 is answered.
      if (++k == n && !i.enabled) {
        fail("pop-up item " + std::to_string(n) + " of '" + all + "' is disabled");
        return 0;
      }
    }
    return n;
  }
  if (failures_.empty()) fail("unexpected pop-up menu '" + all + "'");
  return 0;
}

bool HeadlessDriver::fileDialog(const FileRequest& f, std::string& result) {
  // Logged before the script is looked at, so unexpected dialogs are on record too.
  fileRequests_.push_back(f);
  if (failures_.empty() && pos_ < script_.steps.size() && script_.steps[pos_].op == Script::Op::File) {
    const auto& s = script_.steps[pos_++];
    // Filled for a cancelled dialog as well; the caller must go by the returned flag.
    result = s.text;
    return s.flag;
  }
  if (failures_.empty()) fail("unexpected file dialog '" + f.title + "'");
  return false;
}

// --- the process's driver ---------------------------------------------------

Driver& Driver::current() {
  if (!g_driver) g_driver = new HeadlessDriver();  // installs itself; lives to the end
  return *g_driver;
}

// Null is allowed: the next current() then makes a new headless driver. That happens when a
// HeadlessDriver with no predecessor is destroyed.
void Driver::install(Driver* d) { g_driver = d; }

}  // namespace ui
