/*
 * Keeps the model of one window: controls are built from a resource tree, tied to program fields
 * and changed by the program or by user input, while the driver is told what to redraw. The user…
 * methods update the model and queue events; accept() hands these out one at a time and writes an
 * accepted entry to its field first. A control's number is its place in controls_ plus one, so a
 * removed control is only marked and its slot reused. The driver hears of changes only between
 * open() and destroy().
 */
#include "ui/Window.h"

#include "rt/Utf8.h"

#include "rt/Picture.h"

#include <algorithm>
#include <cctype>

#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "rt/UserAction.h"
#include "ui/ControlProps.h"
#include "ui/Driver.h"
#include "ui/Icons.h"
#include "ui/Picture.h"
#include "ui/ResourceLibrary.h"
#include "ui/UserInput.h"
#include "ui/WindowLayout.h"

namespace ui {

namespace {
// Open windows of the current thread, the latest last. A window has to be closed on the thread
// that opened it, since only that thread's stack holds it.
thread_local std::vector<Window*> t_stack;

std::string joinIds(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (id.empty()) continue;
    if (!out.empty()) out += ',';
    out += id;
  }
  return out;
}

void readRect(const ResourceNode& n, Rect& r, bool& placed) {
  std::int64_t v = 0;
  placed = false;
  // Each number may be missing. Only x or y makes the control count as placed: at=,,,200 sets the
  // height and leaves placed false.
  if (n.numAt("at", 0, v)) { r.x = static_cast<int>(v); placed = true; }
  if (n.numAt("at", 1, v)) { r.y = static_cast<int>(v); placed = true; }
  if (n.numAt("at", 2, v)) r.w = static_cast<int>(v);
  if (n.numAt("at", 3, v)) r.h = static_cast<int>(v);
}

void readFont(const ResourceNode& n, FontSpec& f) {
  // Without the attribute the caller's font stays as it is. With it, all four parts are set: a
  // missing size or weight becomes 0 and a missing color -1.
  if (!n.has("font")) return;
  f.name = n.str("font");
  f.size = static_cast<int>(n.num("font", 0, 1));
  f.weight = static_cast<int>(n.num("font", 0, 2));
  f.color = n.num("font", -1, 3);
}

// The control lists its own items, one column of text.
void listItems(Control& c) {
  c.ownSource = std::make_unique<StringListSource>();
  for (const auto& it : c.items) c.ownSource->rows.push_back({it});
  // source points at the heap object that ownSource holds, so it stays valid when the Control
  // itself is moved into controls_.
  c.source = c.ownSource.get();
  if (c.columns.empty()) {
    ListColumn whole;
    whole.width = whole.designedWidth = -1;  // as wide as the control
    c.columns.push_back(whole);
  }
}

void readAlerts(const ResourceNode& n, std::vector<int>& out) {
  for (const auto& k : n.list("alert")) {
    // A name that is no known key gives 0 and is left out of the alerts.
    int code = keyFromName(k.c_str());
    if (code) out.push_back(code);
  }
}
}  // namespace

namespace {
// The definition of a window its resources lack: empty, with its label.
std::shared_ptr<const ResourceNode> undefinedWindow(std::string_view label) {
  auto d = std::make_shared<ResourceNode>();
  d->kind = "window";
  d->label = std::string(label);
  return d;
}
}  // namespace

// Looks the label up once and hands the result on, so that a label without a resource still gives
// a window object, with ok_ false.
Window::Window(std::string_view label) : Window(ResourceLibrary::instance().findShared(label), label) {}

// def_ is made from *defHeld_, so defHeld_ has to be declared before it in the class: members are
// initialized in declaration order, whatever the order here.
Window::Window(const std::shared_ptr<const ResourceNode>& found, std::string_view label)
    : defHeld_(found ? found : undefinedWindow(label)), def_(*defHeld_), ok_(found != nullptr) {
  build();
}

// The node is copied, so the caller's own may go away while the window lives.
Window::Window(const ResourceNode& def)
    : defHeld_(std::make_shared<const ResourceNode>(def)), def_(*defHeld_), ok_(true) {
  build();
}

Window::~Window() {
  // A window that goes out of scope while open still has to leave the driver and the thread's
  // stack, or both would keep a pointer to a dead object.
  if (open_) destroy();
}

void Window::build() {
  title = def_.text;
  icon = def_.str("icon");
  readFont(def_, font);
  bool placed = false;
  readRect(def_, at, placed);
  timer_ = static_cast<int>(def_.num("timer"));
  dropId = joinIds(def_.list("drop"));
  resizable = def_.flag("resize");
  minWidth = static_cast<int>(def_.num("min", 0, 0));
  minHeight = static_cast<int>(def_.num("min", 0, 1));
  columnsOfScreen = sameName(def_.str("columns"), "screen");
  readAlerts(def_, alerts);
  for (const auto& w : def_.list("status")) statusWidths.push_back(std::atoi(w.c_str()));
  // One text for each status width, so the two vectors can be indexed together.
  statusTexts.resize(statusWidths.size());
  // Controls are numbered depth first, a parent before its children. A sheet whose first child is
  // a tab therefore has that tab at its own number plus one, which is what the loop below looks
  // at.
  for (const auto& c : def_.children) buildControl(c, 0);
  // a sheet opens on its first tab
  for (auto& c : controls_)
    if (c.kind == Kind::Sheet && c.selected == 0 && tabNumber(c.feq + 1) == 1) c.selected = 1;
  WindowLayout::apply(*this);
}

// Makes one control from a node and then, through recursion, its children. `parent` is the number
// of the enclosing control, or 0 directly on the window.
void Window::buildControl(const ResourceNode& n, int parent) {
  Kind k = kindFromName(n.kind);
  // These kinds get no control and no number. Columns and items are read by the control that
  // contains them, further down.
  if (n.kind == "column" || n.kind == "item" || n.kind == "menu" || n.kind == "menubar" || n.kind == "toolbar" ||
      n.kind == "separator")
    return;
  Control c;
  c.feq = static_cast<int>(controls_.size()) + 1;
  c.kind = k;
  c.label = n.label;
  // A new label makes the index that feq() uses out of date.
  byLabelReady_ = false;
  c.parent = parent;
  // This points into the definition tree, which has to live as long as the control does.
  c.def = &n;
  c.text = n.text;
  c.picture = n.str("picture");
  c.use = n.str("use");
  c.tip = n.str("tip");
  c.icon = n.str("icon");
  c.hidden = n.flag("hidden");
  c.disabled = n.flag("disabled");
  c.readOnly = n.flag("readonly");
  c.upper = n.flag("upper");
  c.capitalize = n.flag("cap");
  c.password = n.flag("password");
  c.wizard = n.flag("wizard");
  // An image without a file attribute takes its text as the file name; for other kinds the image
  // stays empty.
  c.image = n.has("file") ? n.str("file") : (k == Kind::Image ? n.text : std::string());
  c.cursor = n.str("cursor");
  c.hasRange = n.has("range");
  // A step of zero or less becomes 1, so that a turn of a spin control moves its value.
  c.step = std::max<std::int64_t>(1, n.num("step", 1));
  c.isDefault = n.flag("default");
  c.isCancel = n.flag("cancel");
  c.fg = n.color("color");
  c.bg = n.color("fill");
  readFont(n, c.font);
  readRect(n, c.at, c.placed);
  c.rangeLow = n.num("range", 0, 0);
  c.rangeHigh = n.num("range", 100, 1);
  readAlerts(n, c.alerts);
  if (n.has("key")) c.key = keyFromName(n.str("key").c_str());
  c.icons = n.list("icons");
  if (n.has("values")) {
    // The on value comes first: values=Y,N gives "Y" when checked and "N" when not. A missing one
    // falls back to "1" or "0".
    c.valueOn = n.str("values", "1", 0);
    c.valueOff = n.str("values", "0", 1);
  }
  c.value = n.has("value") ? n.str("value") : n.text;
  c.dragId = n.str("drag");
  c.dropId = joinIds(n.list("drop"));
  if (n.has("from")) c.items = splitBar(n.str("from"));
  auto addColumn = [&](const ResourceNode& col, int group) {
    ListColumn lc;
    lc.header = col.text;
    lc.use = col.str("use");
    lc.picture = col.str("picture");
    lc.width = static_cast<int>(col.num("width", 0));
    lc.align = col.str("align", "left");
    lc.icon = col.flag("icon");
    lc.colors = col.flag("colors");
    lc.resizable = col.flag("resizable");
    lc.noDivider = col.flag("nodivider");
    lc.group = group;
    // width changes when the user or a saved layout resizes the column; designedWidth keeps the
    // first value for designedListFormat() and for columns a saved layout leaves out.
    lc.designedWidth = lc.width;
    c.columns.push_back(lc);
  };
  int groups = 0;
  for (const auto& ch : n.children) {
    if (ch.kind == "column") addColumn(ch, 0);
    if (ch.kind == "item") c.items.push_back(ch.text);
    if ((k == Kind::List || k == Kind::DropList || k == Kind::Combo) && ch.kind == "group") {
      // Groups count from 1, since group 0 marks a column outside any group.
      ++groups;
      c.groups.push_back(ch.text);
      for (const auto& col : ch.children)
        if (col.kind == "column") addColumn(col, groups);
    }
  }
  // This has to come after the children are read: listItems() needs all the items, and adds its
  // own full-width column only when none was declared.
  if ((k == Kind::Combo || k == Kind::DropList || k == Kind::List) && !c.items.empty()) listItems(c);
  // The control is stored before its children are built, so that they get the numbers after it.
  controls_.push_back(std::move(c));
  // `c` has been moved from, and the recursion makes controls_ grow, so only the number is kept
  // and no reference.
  int me = controls_.back().feq;
  // The children of list kinds were read above as columns, items and groups; they must not become
  // controls as well.
  if (k != Kind::List && k != Kind::DropList && k != Kind::Combo)
    for (const auto& ch : n.children) buildControl(ch, me);
}

void Window::setTimer(int hundredths) {
  timer_ = hundredths;
  notify(0);
}

void Window::setTitle(std::string t) {
  title = std::move(t);
  notify(0);
}

// Ties fields to controls, shows their values, picks the first focus and only then tells the
// driver, which so finds a finished model. Calling it on an open window does nothing.
void Window::open() {
  if (open_) return;
  open_ = true;
  closing_ = false;
  t_stack.push_back(this);
  for (auto& c : controls_)
    if (!c.field && !c.use.empty()) resolveField(c.use, c.field);
  // Needs the fields resolved just above; a control without a field keeps the screen text it has.
  display();
  // The first entry in number order that is neither hidden nor disabled gets the focus, unless
  // select() chose a control before the window was opened.
  for (auto& c : controls_)
    if (!focus_ && !c.hidden && !c.disabled && c.isField() && c.kind != Kind::String) focus_ = c.feq;
  // Goes to the front, so that the program sees OpenWindow before events posted while the window
  // was still closed.
  queue_.push_front({Event::OpenWindow});
  Driver::current().opened(*this);
}

void Window::destroy() {
  if (!open_) return;
  // Cleared before the driver is called, so that a change made during closed() no longer reaches
  // the driver through notify().
  open_ = false;
  Driver::current().closed(*this);
  // The window is searched for and not just popped, because windows need not close in the reverse
  // order of opening.
  auto it = std::find(t_stack.begin(), t_stack.end(), this);
  if (it != t_stack.end()) t_stack.erase(it);
  queue_.clear();
}

// Gives the program its next event in cur_ and returns false once the window is closed. It is
// meant to be called in a loop, and it also finishes the event returned by the call before.
bool Window::accept() {
  if (!open_) return false;
  // Closing takes two calls: the first returns CloseWindow so that the program can react, and the
  // next closes the window unless vetoClose_ was set in between.
  if (cur_.event == Event::CloseWindow || cur_.event == Event::CloseDown) {
    if (!vetoClose_) {
      destroy();
      cur_ = {};
      return false;
    }
  }
  // A veto counts for one close request only; the next one closes the window again.
  vetoClose_ = false;
  int guard = 0;
  // Nothing to do and no timer to wait for: the program waits for the user,
  // and what it did for the last action is over.
  if (queue_.empty() && timer_ <= 0) rt::newUserAction();
  while (queue_.empty()) {
    Driver::current().waitEvent(*this);
    // The window may be closed while the driver waits, and then the queue stays empty for good.
    if (!open_) return false;
    // Three waits that bring nothing are accepted; after the fourth, guard is 4 and CloseWindow is
    // queued, so the loop ends.
    if (queue_.empty() && ++guard > 3) {
      // a driver that cannot produce input closes the window
      queue_.push_back({Event::CloseWindow});
    }
  }
  cur_ = std::move(queue_.front());
  queue_.pop_front();
  if (cur_.event == Event::Accepted) {
    // an accepted field writes its value back before the procedure sees it;
    // one whose text cannot be held is Rejected instead
    if (Control* c = control(cur_.feq); c && c->isField() && c->kind != Kind::List && !updateOne(*c))
      cur_.event = Event::Rejected;
  }
  return true;
}

void Window::post(int event, int feq, int key, std::string drop, bool front) {
  QueuedEvent e{event, feq, key, std::move(drop), 0};
  if (front)
    queue_.push_front(std::move(e));
  else
    queue_.push_back(std::move(e));
}

// Drops the queued events the predicate picks; the event being handled, in cur_, is not touched.
void Window::purge(const std::function<bool(const QueuedEvent&)>& pred) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), pred), queue_.end());
}

namespace {
// Key of the label index: only a-z are raised, so labels that differ just in the case of those
// letters are the same.
std::string foldedLabel(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
}  // namespace

// Returns the number of the control with this label, or 0 when there is none or the label is
// empty.
int Window::feq(std::string_view lbl) const {
  // A window with hundreds of controls is asked for them by label
  // thousands of times as it opens: the labels are looked up in an index.
  if (!byLabelReady_) {
    // Rebuilt on the first question after build, create() or remove() has cleared byLabelReady_.
    // With duplicate labels try_emplace keeps the first, so the lowest number wins.
    byLabel_.clear();
    for (const auto& c : controls_)
      if (!c.removed && !c.label.empty()) byLabel_.try_emplace(foldedLabel(c.label), c.feq);
    byLabelReady_ = true;
  }
  if (lbl.empty()) return 0;
  const auto it = byLabel_.find(foldedLabel(lbl));
  return it == byLabel_.end() ? 0 : it->second;
}

Control* Window::control(int f) {
  // Numbers start at 1; 0, which stands for the window itself, and numbers out of range give null.
  // A removed control is still returned, so callers have to test its flag where that matters.
  return f >= 1 && f <= static_cast<int>(controls_.size()) ? &controls_[static_cast<std::size_t>(f - 1)] : nullptr;
}

const Control* Window::control(int f) const {
  return f >= 1 && f <= static_cast<int>(controls_.size()) ? &controls_[static_cast<std::size_t>(f - 1)] : nullptr;
}

std::vector<int> Window::children(int f) const {
  std::vector<int> out;
  // Direct children only, in number order. Tab and radio positions are counted in this order.
  for (const auto& c : controls_)
    if (c.parent == f && !c.removed) out.push_back(c.feq);
  return out;
}

// Adds a control while the program runs and returns its number. It takes the first removed slot,
// if there is one, before controls_ grows.
int Window::create(Kind kind, int parent, std::string label) {
  Control* c = nullptr;
  for (auto& x : controls_)
    if (x.removed) {
      c = &x;
      break;
    }
  if (!c) {
    controls_.emplace_back();
    c = &controls_.back();
    c->feq = static_cast<int>(controls_.size());
  }
  // The reset wipes the number too, so it is kept aside and put back. A number held from before
  // remove() may now name this new control.
  int f = c->feq;
  *c = Control{};
  c->feq = f;
  c->kind = kind;
  c->parent = parent;
  c->label = std::move(label);
  c->created = true;
  byLabelReady_ = false;
  if (kind == Kind::Check) c->screen = c->valueOff;
  notify(f);
  return f;
}

void Window::remove(int f) {
  Control* c = control(f);
  // Only controls made by create() can be removed; those from the resource stay.
  if (!c || !c->created || c->removed) return;
  c->removed = true;
  byLabelReady_ = false;
  // Some searches, such as the first focus in open() and the hot keys in userKey(), test hidden
  // but not removed.
  c->hidden = true;
  c->field = {};
  c->source = nullptr;
  c->ownSource.reset();
  c->alerts.clear();
  if (focus_ == f) focus_ = c->parent;
  // The slot may be reused, and an event still queued for the old control would then reach the new
  // one.
  purge([f](const QueuedEvent& e) { return e.feq == f; });
  notify(f);
}

void Window::setItems(int f, std::vector<std::string> items) {
  Control* c = control(f);
  if (!c) return;
  c->items = std::move(items);
  // This builds a new own source from the items and replaces whatever source the list had,
  // including one given through setList().
  listItems(*c);
  notify(f);
}

// Position of a tab among the tabs of its sheet, from 1; siblings of other kinds are not counted.
// This is the number a sheet holds in `selected`. 0 means not a tab, or a removed one.
int Window::tabNumber(int tabFeq) const {
  const Control* t = control(tabFeq);
  if (!t || t->kind != Kind::Tab) return 0;
  int i = 0;
  for (int ch : children(t->parent))
    if (control(ch)->kind == Kind::Tab) {
      ++i;
      if (ch == tabFeq) return i;
    }
  return 0;
}

int Window::tabOf(int f) const {
  const Control* c = control(f);
  // Starts at the parent, so for a tab it finds the next tab further out, never the tab itself.
  // select() relies on this to climb through nested sheets.
  for (int p = c ? c->parent : 0; p; p = control(p)->parent)
    if (control(p)->kind == Kind::Tab) return p;
  return 0;
}

bool Window::shown(int f) const {
  const Control* c = control(f);
  if (!c || c->removed) return false;
  // Climbs through all ancestors: one hidden parent, or one tab that is not its sheet's selected
  // one, is enough to hide the control.
  for (; c; c = c->parent ? control(c->parent) : nullptr) {
    if (c->hidden) return false;
    if (c->kind == Kind::Tab) {
      const Control* sheet = control(c->parent);
      if (sheet && sheet->kind == Kind::Sheet && sheet->selected != tabNumber(c->feq)) return false;
    }
  }
  return true;
}

bool Window::usable(int f) const {
  if (!shown(f)) return false;
  // A disabled ancestor makes everything inside it unusable, although the controls inside keep
  // their own flag.
  for (const Control* c = control(f); c; c = c->parent ? control(c->parent) : nullptr)
    if (c->disabled) return false;
  return true;
}

// Gives the field to every control that names it in its use attribute. open() looks up only
// controls still without a field, so one bound here earlier is kept.
void Window::bind(std::string_view use, FieldRef ref) {
  for (auto& c : controls_)
    if (!c.use.empty() && sameName(c.use, use)) c.field = ref;
  bindings_.emplace_back(std::string(use), std::move(ref));
}

// Copies the field's value into what the control shows. Nothing is written to the field here; that
// is the part of updateOne().
void Window::displayOne(Control& c) {
  if (!c.field) return;
  rt::Value v = c.field.get();
  switch (c.kind) {
    case Kind::Check:
      // Besides the exact on value, any other non-zero number in a numeric field counts as
      // checked: with values 1 and 0, a field holding 5 shows a check mark.
      c.selected = v.toText() == c.valueOn || (c.field.numeric && v.toText() != c.valueOff && v.truthy()) ? 1 : 0;
      c.screen = c.selected ? c.valueOn : c.valueOff;
      break;
    case Kind::Option: {
      // Stays 0 when no radio has the field's value, so none is shown as chosen.
      c.selected = 0;
      std::string t = v.toText();
      int i = 0;
      for (int ch : children(c.feq)) {
        Control* r = control(ch);
        if (r->kind != Kind::Radio) continue;
        ++i;
        std::string rv = r->value;
        // A numeric field is also compared by its whole number, so the way its text shows decimals
        // need not match the radio's value.
        if (rv == t || (c.field.numeric && rv == std::to_string(v.toInt()))) c.selected = i;
      }
      c.screen = t;
      break;
    }
    case Kind::List:
      // A list shows the rows of its source, not its field.
      break;
    default:
      c.screen = c.picture.empty() ? v.toText() : formatValue(v, c.picture);
      break;
  }
  notify(c.feq);
}

void Window::display(int f) {
  if (f) {
    if (Control* c = control(f)) displayOne(*c);
    return;
  }
  for (auto& c : controls_) displayOne(c);
}

void Window::displaySharing(const Control& c) {
  // Matched by field name; the control itself is left out, since the caller has already refreshed
  // it.
  for (auto& other : controls_)
    if (&other != &c && other.field && !other.use.empty() && sameName(other.use, c.use)) displayOne(other);
}

// Writes what the control shows to its field. False means the value was refused: the field keeps
// its old value and c.rejected says why. Controls without a field, and read-only ones, count as
// done.
bool Window::updateOne(Control& c) {
  if (!c.field || c.readOnly) return true;
  switch (c.kind) {
    case Kind::Check:
      c.field.set(rt::Value(c.selected ? c.valueOn : c.valueOff));
      break;
    case Kind::Option: {
      // Counts radios just as displayOne() does, so `selected` means the same in both directions.
      // With nothing chosen the field is left alone.
      int i = 0;
      for (int ch : children(c.feq)) {
        Control* r = control(ch);
        if (r->kind != Kind::Radio) continue;
        if (++i == c.selected) c.field.set(rt::Value(r->value));
      }
      break;
    }
    case Kind::List:
    case Kind::Prompt:
    case Kind::String:  // shows its field, takes nothing from the user
    case Kind::Button:
      break;
    default: {
      // An entry still showing its field's own value was not typed in: the
      // field keeps all it holds, also what its picture does not show (a
      // 50-character description in a 30-character entry, four decimals
      // shown with two).
      const rt::Value now = c.field.get();
      if (c.screen == (c.picture.empty() ? now.toText() : formatValue(now, c.picture))) {
        c.rejected.clear();
        return true;
      }
      // The letter case is applied before the checks, so that the text tested is the text stored.
      std::string s = withLetterCase(c.letterCase(), c.screen);
      // A value its picture or its field cannot hold is refused whole, as
      // the runtime's entries do: never cut, clamped or blanked.
      rt::Decimal read;
      const rt::Picture picture(c.picture);
      // Without a picture there is nothing to violate, so only the field's own limits count below.
      const rt::Picture::Entry fits = c.picture.empty() ? rt::Picture::Entry::Fits : picture.read(s, read);
      // Only a numeric picture turns the text into a number; under any other picture the text is
      // stored as typed.
      const rt::Value v = !c.picture.empty() && numericPicture(c.picture) ? deformatText(s, c.picture) : rt::Value(s);
      // A negative number in a picture without a sign would show, and be
      // taken as, its absolute value: refused like any value that does not fit.
      const rt::Picture::Spec& spec = picture.spec();
      const bool negative = fits == rt::Picture::Entry::Fits && spec.kind == rt::Picture::Kind::Number &&
                            !spec.signLead && !spec.signTrail && read.sign() < 0;
      // A drop list's entries are the procedure's, not typed: they go in as
      // they always did.
      const bool typed = c.kind != Kind::DropList;
      // A one-line entry holds one line: a tab or line break (a cell pasted
      // from a spreadsheet keeps its tab) would split the text wherever it
      // is written out. A text box (a memo) keeps its line breaks.
      if (typed && c.kind != Kind::Text && rt::hasControlChar(s)) {
        c.rejected = "holds a tab or line break, which a one-line field cannot";
        return false;
      }
      if (typed && (negative || fits != rt::Picture::Entry::Fits || !c.field.canHold(v))) {
        // The most specific reason comes first: the sign, then the picture, and only then the size
        // of the field, worded for a number or for a text.
        c.rejected = negative                         ? "cannot be negative"
                     : fits != rt::Picture::Entry::Fits ? rt::Picture::problem(fits)
                                                      : rt::Picture::problem(c.field.numeric ? rt::Picture::Entry::TooLarge
                                                                                             : rt::Picture::Entry::TooLong);
        return false;
      }
      c.rejected.clear();
      // The field is set before the displays below, because they read the value back from it.
      c.field.set(v);
      displayOne(c);  // show it as the picture formats it
      // Other controls of the same field show what was typed, so that none
      // of them, still showing the old value, writes it back afterwards.
      displaySharing(c);
      break;
    }
  }
  return true;
}

bool Window::update(int f) {
  // updateOne() looks only at the model's screen text, so the driver is asked for typing in
  // progress before any field is written.
  if (open_) Driver::current().takeTyping(*this);
  // Holds the first control refused. The loop goes on after a refusal, so the other entries are
  // still written to their fields.
  int refused = 0;
  if (f) {
    if (Control* c = control(f); c && !updateOne(*c)) refused = f;
  } else {
    for (auto& c : controls_)
      if (!updateOne(c) && !refused) refused = c.feq;
  }
  // Put in front, so that the program handles the refusal before events that were already waiting.
  if (refused) post(Event::Rejected, refused, 0, {}, true);
  return refused == 0;
}

std::string Window::contents(int f) const {
  const Control* c = control(f);
  return c ? c->screen : std::string();
}

// The pointer is only stored, not owned: the source has to live until the list gets another one,
// or null, or is no longer used.
void Window::setList(int f, ListSource* source) {
  if (Control* c = control(f)) {
    c->source = source;
    notify(f);
  }
}

void Window::notify(int f) {
  // f is a control's number, or 0 for the window as a whole. Before open() and after destroy() the
  // model changes silently.
  if (open_) Driver::current().changed(*this, f);
}

void Window::changed(int f) { notify(f); }

// Moves the focus for the program. No Selected event is queued, in contrast to userFocused().
void Window::select(int f) {
  Control* c = control(f);
  if (!c) return;
  focus_ = f;
  ++selects_;
  // a control on another tab brings its tab forward, as far out as it goes
  for (int t = tabOf(f); t; t = tabOf(t)) {
    Control* sheet = control(control(t)->parent);
    const int n = tabNumber(t);
    if (sheet && sheet->selected != n) {
      sheet->selected = n;
      notify(sheet->feq);
    }
  }
  if (open_) Driver::current().focused(*this, f);
}

// Sets the row for the program, without the NewSelection event that userChoseRow() queues.
void Window::selectRow(int f, int row) {
  Control* c = control(f);
  if (!c) return;
  c->selected = row;
  notify(f);
}

void Window::setText(int f, std::string text) {
  if (Control* c = control(f)) {
    // An entry's text is its content, and the bound field does not change until update() or an
    // Accepted event writes it. A check box is a field too, but its text is its caption.
    if (c->isField() && c->kind != Kind::Check) {
      c->screen = std::move(text);
    } else {
      c->text = std::move(text);
      // A new caption may need another width than the one it was laid out with.
      WindowLayout::fitCaption(*this, f);
    }
    notify(f);
  }
}

void Window::hide(int f, bool h) {
  if (Control* c = control(f)) {
    c->hidden = h;
    notify(f);
  }
}

void Window::disable(int f, bool d) {
  if (Control* c = control(f)) {
    c->disabled = d;
    notify(f);
  }
}

void Window::setReadOnly(int f, bool on) {
  if (Control* c = control(f)) {
    c->readOnly = on;
    notify(f);
  }
}

void Window::setColor(int f, std::int64_t fg, std::int64_t bg) {
  if (Control* c = control(f)) {
    c->fg = fg;
    c->bg = bg;
    notify(f);
  }
}

void Window::setProgress(int f, std::int64_t value) {
  if (Control* c = control(f)) {
    c->progress = value;
    notify(f);
  }
}

void Window::setRect(Rect r) {
  at = r;
  notify(0);
}

void Window::setAt(int f, Rect r) {
  if (f == 0) {
    setRect(r);
    return;
  }
  if (Control* c = control(f)) {
    c->at = r;
    notify(f);
  }
}

void Window::setFont(int f, FontSpec spec) {
  if (f == 0) {
    font = std::move(spec);
    notify(0);
  } else if (Control* c = control(f)) {
    c->font = std::move(spec);
    notify(f);
  }
}

void Window::setWizard(int f, bool on) {
  if (Control* c = control(f); c && c->kind == Kind::Sheet) {
    c->wizard = on;
    notify(f);
  }
}

// Brings tab n, counted from 1, to the front. A number beyond the last tab and the tab already
// shown are ignored, and no event is queued.
void Window::selectTab(int f, int n) {
  Control* c = control(f);
  if (!c || c->kind != Kind::Sheet || n < 1) return;
  int tabs = 0;
  for (int ch : children(f)) tabs += control(ch)->kind == Kind::Tab;
  if (n > tabs || c->selected == n) return;
  c->selected = n;
  notify(f);
}

void Window::setImage(int f, std::string file) {
  if (Control* c = control(f)) {
    c->image = std::move(file);
    notify(f);
  }
}

bool Window::imageSize(int f, int& width, int& height) const {
  const Control* c = control(f);
  if (!c) return false;
  const std::string file = imageFile(c->image);
  // The ui:: is needed: inside the class the plain name means this method, not the free function.
  return !file.empty() && ui::imageSize(file, width, height);
}

void Window::setLetterCase(int f, LetterCase lc) {
  if (Control* c = control(f)) {
    // Both flags are set together, so they exclude each other; any other rule clears both.
    c->upper = lc == LetterCase::Upper;
    c->capitalize = lc == LetterCase::Capitalize;
    notify(f);
  }
}

void Window::setPassword(int f, bool on) {
  if (Control* c = control(f)) {
    c->password = on;
    notify(f);
  }
}

void Window::setMinSize(int width, int height) {
  minWidth = std::max(0, width);
  minHeight = std::max(0, height);
  notify(0);
}

void Window::setKeyAlias(int key, int actsAs) {
  // The old entry goes first, so that a key has one alias at most. Passing 0 for actsAs only
  // removes it.
  aliases_.erase(std::remove_if(aliases_.begin(), aliases_.end(), [key](const auto& a) { return a.first == key; }),
                 aliases_.end());
  if (actsAs) aliases_.emplace_back(key, actsAs);
}

int Window::keyAlias(int key) const {
  // One step only: with A acting as B and B as C, pressing A gives B, not C.
  for (const auto& [from, to] : aliases_)
    if (from == key) return to;
  return key;
}

void Window::setColumns(int f, std::vector<ListColumn> columns, std::vector<std::string> groups) {
  Control* c = control(f);
  if (!c) return;
  // A column that brings no designed width takes its present one, which designedListFormat() will
  // then report.
  for (auto& col : columns)
    if (col.designedWidth == 0) col.designedWidth = col.width;
  c->columns = std::move(columns);
  c->groups = std::move(groups);
  // The old order holds numbers of the old columns and means nothing for the new ones.
  c->columnOrder.clear();
  notify(f);
}

// The layout text: "TLF1" then, for each column in the order shown, its
// number as declared and its width: "TLF1;2:40;1:52;3:0".
namespace {
constexpr std::string_view kFormatTag = "TLF1";
constexpr std::size_t kFormatMax = 800;

// Writes the layout text, either as now shown or, with `designed`, in declared order with the
// designed widths.
std::string formatOf(const Control& c, bool designed) {
  std::string out(kFormatTag);
  const int n = c.columnCount();
  std::vector<int> order = designed ? std::vector<int>() : c.columnOrder;
  // An empty order stands for the declared one, and an order of another length does not fit the
  // columns; both become 1..n.
  if (static_cast<int>(order.size()) != n) {
    order.clear();
    for (int i = 1; i <= n; ++i) order.push_back(i);
  }
  for (int col : order) {
    const ListColumn& lc = c.columns[static_cast<std::size_t>(col - 1)];
    const std::string item = ";" + std::to_string(col) + ":" + std::to_string(designed ? lc.designedWidth : lc.width);
    // Stops at a whole column, so that the text stays within the length setListFormat() accepts.
    // The columns left out get their designed width there.
    if (out.size() + item.size() > kFormatMax) break;
    out += item;
  }
  return out;
}
}  // namespace

std::string Window::listFormat(int f) const {
  const Control* c = control(f);
  return c ? formatOf(*c, false) : std::string();
}

std::string Window::designedListFormat(int f) const {
  const Control* c = control(f);
  return c ? formatOf(*c, true) : std::string();
}

// Reads a layout text back into the list. Everything is parsed into locals first, so a false
// result leaves the list as it was.
bool Window::setListFormat(int f, std::string_view text) {
  Control* c = control(f);
  if (!c || text.size() > kFormatMax || text.substr(0, kFormatTag.size()) != kFormatTag) return false;
  const int n = c->columnCount();
  // -1 marks a column not yet named. It tells duplicates apart while reading and shows afterwards
  // which columns are missing.
  std::vector<int> order, widths(static_cast<std::size_t>(n), -1);
  std::string_view rest = text.substr(kFormatTag.size());
  while (!rest.empty()) {
    if (rest[0] != ';') return false;
    rest.remove_prefix(1);
    // find() gives npos at the last item, and min() turns that into the rest's length. For
    // "TLF1;2:40;1:52" the items are "2:40" and "1:52".
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t colon = item.find(':');
    std::int64_t col = 0, width = 0;
    if (colon == std::string_view::npos || !parseResourceNumber(item.substr(0, colon), col) ||
        !parseResourceNumber(item.substr(colon + 1), width) || col < 1 || col > n || width < 0 || width > 32767 ||
        widths[static_cast<std::size_t>(col - 1)] >= 0)
      return false;
    widths[static_cast<std::size_t>(col - 1)] = static_cast<int>(width);
    // With three columns, "TLF1;2:40;1:52" gives the order 2,1 and the widths 52,40,-1; the loop
    // below then appends column 3.
    order.push_back(static_cast<int>(col));
  }
  // columns the text leaves out (a longer list than when it was saved) keep
  // their designed width, after the others
  for (int i = 1; i <= n; ++i)
    if (widths[static_cast<std::size_t>(i - 1)] < 0) {
      widths[static_cast<std::size_t>(i - 1)] = c->columns[static_cast<std::size_t>(i - 1)].designedWidth;
      order.push_back(i);
    }
  for (int i = 0; i < n; ++i) c->columns[static_cast<std::size_t>(i)].width = widths[static_cast<std::size_t>(i)];
  bool natural = true;
  for (int i = 0; i < n; ++i) natural = natural && order[static_cast<std::size_t>(i)] == i + 1;
  // The declared order is stored as empty, the same form userMovedColumns() uses, so that the two
  // can be compared.
  c->columnOrder = natural ? std::vector<int>() : order;
  notify(f);
  return true;
}

void Window::alert(int key, int f) {
  if (f == 0) {
    alerts.push_back(key);
  } else if (Control* c = control(f)) {
    c->alerts.push_back(key);
  }
}

// --- input ------------------------------------------------------------------

// What the screen refuses the model refuses too: input into a control the
// user cannot reach, or a change of a read-only one.
bool Window::takesInput(int f) const {
  const Control* c = control(f);
  if (!c || !usable(f)) return false;
  if (c->readOnly) return false;
  // A radio is part of its option group, so a read-only group protects its radios as well.
  if (c->kind == Kind::Radio) {
    const Control* opt = control(c->parent);
    if (opt && opt->readOnly) return false;
  }
  return true;
}

// Takes over a finished entry. The field is not written here but when accept() takes the Accepted
// event from the queue.
void Window::userTyped(int f, const std::string& text) {
  Control* c = control(f);
  if (!c || !takesInput(f)) return;
  c->screen = text;
  if (c->kind == Kind::Combo || c->kind == Kind::DropList) {
    for (std::size_t i = 0; i < c->items.size(); ++i)
      if (c->items[i] == text) c->selected = static_cast<int>(i) + 1;
  }
  focus_ = f;
  post(Event::Accepted, f);
}

void Window::userPressed(int f) {
  Control* c = control(f);
  // Tests usable() and not takesInput(), since a press changes no value that read-only would
  // protect.
  if (!c || !usable(f)) return;
  focus_ = f;
  post(Event::Accepted, f);
}

void Window::userChecked(int f, bool on) {
  Control* c = control(f);
  if (!c || !takesInput(f)) return;
  c->selected = on ? 1 : 0;
  c->screen = on ? c->valueOn : c->valueOff;
  focus_ = f;
  post(Event::Accepted, f);
}

void Window::userChoseRadio(int radioFeq) {
  Control* r = control(radioFeq);
  if (!r || !takesInput(radioFeq)) return;
  Control* opt = control(r->parent);
  if (!opt || opt->kind != Kind::Option) return;
  int i = 0;
  for (int ch : children(opt->feq)) {
    if (control(ch)->kind != Kind::Radio) continue;
    ++i;
    if (ch == radioFeq) opt->selected = i;
  }
  opt->screen = r->value;
  focus_ = radioFeq;
  // The focus is on the radio, but the event goes to the option, because it is the option that
  // accept() writes to its field.
  post(Event::Accepted, opt->feq);
}

void Window::userChoseRow(int f, int row, bool doubleClick, int column) {
  Control* c = control(f);
  if (!c || !usable(f)) return;
  // Choosing a row in a read-only list is still allowed; in a combo or drop list it would change
  // the value.
  if (c->kind != Kind::List && c->readOnly) return;
  if (column > 0) c->props[Prop::MouseDownColumn] = rt::Value(static_cast<std::int64_t>(column));
  if (c->selected != row) {
    c->selected = row;
    if (c->kind == Kind::Combo || c->kind == Kind::DropList) {
      if (c->source) c->screen = c->source->cell(row, 1);
      // For a combo or drop list the choice is the new value, so it is Accepted at once. A list
      // only moves its bar and reports NewSelection.
      post(Event::Accepted, f);
      return;
    }
    // Built by hand because post() has no parameter for the column.
    QueuedEvent e{Event::NewSelection, f, 0, {}, column};
    queue_.push_back(std::move(e));
  }
  focus_ = f;
  // Queued after a NewSelection for the same row, so the program has followed the bar before it
  // handles the double click.
  if (doubleClick) {
    QueuedEvent e{Event::Accepted, f, Key::MouseLeft2, {}, column};
    queue_.push_back(std::move(e));
  }
}

// Moves a spin control by steps * step, up or down. A picture whose second character is d makes
// the value a date, counted in days.
void Window::userSpun(int f, int steps) {
  Control* c = control(f);
  if (!c || c->kind != Kind::Spin || !takesInput(f) || steps == 0) return;
  const bool date = c->picture.size() > 1 && (c->picture[1] == 'd' || c->picture[1] == 'D');
  rt::Value v = c->picture.empty() ? rt::Value(c->screen) : deformatText(c->screen, c->picture);
  if (date) {
    std::int64_t d = v.toInt();
    if (d <= 0) d = rt::TODAY();  // an empty date starts from today
    d += c->step * steps;
    // std::clamp requires the low end not to be above the high one.
    if (c->hasRange) d = std::clamp(d, c->rangeLow, c->rangeHigh);
    // A date never goes below 1, since the code above takes zero and less for an empty date.
    v = rt::Value(std::max<std::int64_t>(1, d));
  } else {
    // Decimal arithmetic keeps a fraction: 2.5 turned one step of 1 up is 3.5.
    rt::Decimal x = v.toDecimal() + rt::Decimal(c->step * steps);
    if (c->hasRange) {
      if (x < rt::Decimal(c->rangeLow)) x = rt::Decimal(c->rangeLow);
      if (x > rt::Decimal(c->rangeHigh)) x = rt::Decimal(c->rangeHigh);
    }
    v = rt::Value(x);
  }
  c->screen = c->picture.empty() ? v.toText() : formatValue(v, c->picture);
  focus_ = f;
  updateOne(*c);  // the field follows the turn, as a spin box's does
  post(Event::NewSelection, f);
}

void Window::userDroppedDown(int f) {
  Control* c = control(f);
  if (!c || (c->kind != Kind::Combo && c->kind != Kind::DropList) || !usable(f) || c->readOnly) return;
  post(Event::DroppedDown, f);
}

void Window::userChoseTab(int tabFeq) {
  Control* t = control(tabFeq);
  // usable() would not do here: a tab that is not selected counts as not shown, so the user could
  // never switch to it. Its own flags are tested, and usable() is asked for the sheet.
  if (!t || t->hidden || t->disabled) return;
  Control* sheet = control(t->parent);
  // In a wizard the program alone changes the page, through selectTab() or select().
  if (!sheet || !usable(sheet->feq) || sheet->wizard) return;
  int i = 0;
  for (int ch : children(sheet->feq)) {
    if (control(ch)->kind != Kind::Tab) continue;
    ++i;
    if (ch == tabFeq) {
      // A click on the tab already in front queues nothing.
      if (sheet->selected == i) return;
      sheet->selected = i;
    }
  }
  notify(sheet->feq);
  // Both events are queued after `selected` has changed, so the program finds the new tab in the
  // model for each of them.
  post(Event::TabChanging, sheet->feq);
  post(Event::NewSelection, sheet->feq);
}

void Window::userFocused(int f) {
  // A focus the model already has is ignored, so a driver that reports back what select() just did
  // causes no Selected event.
  if (!control(f) || f == focus_ || !usable(f)) return;
  focus_ = f;
  post(Event::Selected, f);
}

// The first rule that takes the key ends the search: alerts, then the buttons' own keys, Tab, Esc,
// Enter and last the keys that move in a list.
void Window::userKey(int f, int key) {
  // Translated first, so that alerts and hot keys below see the key it acts as.
  key = keyAlias(key);
  Control* c = control(f);
  if ((c && c->alerted(key)) || std::find(alerts.begin(), alerts.end(), key) != alerts.end()) {
    // An alerted key goes to the program alone; its usual effect, even for Esc or Enter, does not
    // happen.
    post(Event::AlertKey, f, key);
    return;
  }
  for (auto& b : controls_)
    if (b.kind == Kind::Button && b.key == key && !b.disabled && !b.hidden) {
      post(Event::Accepted, b.feq, key);
      return;
    }
  if (key == Key::Tab || key == (Key::Tab | Key::Shift)) {
    // the focus goes to the next (previous) control the user can reach
    const int n = lastFeq();
    for (int i = 1; i <= n; ++i) {
      // Wraps around at both ends. With n = 5, Tab from 5 gives (5-1+1+5) % 5 + 1 = 1, and
      // Shift+Tab from 1 gives (1-1-1+10) % 5 + 1 = 5.
      const int g = key == Key::Tab ? (f - 1 + i + n) % n + 1 : (f - 1 - i + 2 * n) % n + 1;
      const Control* x = control(g);
      if (x && !x->removed && (x->isField() || x->kind == Kind::Button) && x->kind != Kind::String && usable(g)) {
        focus_ = g;
        post(Event::Selected, g);
        if (open_) Driver::current().focused(*this, g);
        break;
      }
    }
    return;
  }
  if (key == Key::Esc) {
    // Esc presses the cancel button if there is an enabled one; without it the key asks the window
    // to close, which the program can still veto.
    for (auto& b : controls_)
      if (b.kind == Kind::Button && b.isCancel && !b.disabled) {
        post(Event::Accepted, b.feq, key);
        return;
      }
    post(Event::CloseWindow, 0, key);
    return;
  }
  if (key == Key::Enter) {
    if (c && c->kind == Kind::Button) {
      post(Event::Accepted, f, key);
      return;
    }
    // In a list Enter accepts the current row and does not reach the default button.
    if (c && c->kind == Kind::List) {
      post(Event::Accepted, f, key);
      return;
    }
    for (auto& b : controls_)
      if (b.kind == Kind::Button && b.isDefault && !b.disabled && !b.hidden) {
        post(Event::Accepted, b.feq, key);
        return;
      }
  }
  if (c && c->kind == Kind::List) {
    int rows = c->source ? c->source->rowCount() : 0;
    int row = c->selected;
    if (key == Key::Down) {
      // At the last row the bar stays and the program is told instead, so that it can bring in
      // more rows. Up does the same at the first row.
      if (row >= rows) { post(Event::ScrollDown, f, key); return; }
      ++row;
    } else if (key == Key::Up) {
      if (row <= 1) { post(Event::ScrollUp, f, key); return; }
      --row;
    } else if (key == Key::PgDn) {
      post(Event::PageDown, f, key);
      return;
    } else if (key == Key::PgUp) {
      post(Event::PageUp, f, key);
      return;
    } else if (key == (Key::Ctrl | Key::Home) || key == Key::Home) {
      post(Event::ScrollTop, f, key);
      // With no rows, or the bar already on the first one, ScrollTop alone is enough.
      if (rows == 0 || row == 1) return;
      c->selected = 1;
      notify(f);
      post(Event::NewSelection, f, key);
      return;
    } else if (key == (Key::Ctrl | Key::End) || key == Key::End) {
      // the last row is one key away however the list pages its rows in
      post(Event::ScrollBottom, f, key);
      // Loads the remaining rows so that the bar can go to the real end.
      while (c->source && c->source->canFetchMore()) {
        c->source->fetchMore();
        // A fetch that adds no row ends the loop, even if the source still says there is more.
        if (c->source->rowCount() == rows) break;
        rows = c->source->rowCount();
      }
      if (rows == 0 || row == rows) return;
      row = rows;
      c->selected = row;
      notify(f);
      post(Event::NewSelection, f, key);
      return;
    } else {
      return;
    }
    c->selected = row;
    // Reached by Up and Down only; the other list keys have returned above.
    post(Event::NewSelection, f, key);
  }
}

bool Window::userDrop(int f, const std::string& dragId, const std::string& text) {
  // A control that does not take the drag lets it fall through to the window, and the event then
  // carries 0 as its control.
  if (f && !acceptsDrop(f, dragId)) f = 0;
  if (!f && !acceptsDrop(0, dragId)) return false;
  QueuedEvent e{Event::Drop, f, 0, text, 0, dragId};
  queue_.push_back(std::move(e));
  return true;
}

bool Window::userDropFiles(int f, const std::vector<std::string>& files) {
  std::string text;
  for (const auto& name : files) text += (text.empty() ? "" : ",") + name;
  if (!userDrop(f, "~FILE", text)) return false;
  // Relies on userDrop() having just put its event at the back of the queue. The names are also
  // kept apart here, since a file name may itself contain a comma.
  queue_.back().files = files;
  return true;
}

void Window::setDropId(int f, std::string ids) {
  if (f == 0) {
    dropId = std::move(ids);
  } else if (Control* c = control(f)) {
    c->dropId = std::move(ids);
  } else {
    return;
  }
  notify(f);
}

// Tells whether a control, or the window for 0, lists this drag id. The ids are separated by
// commas, and blanks around them do not matter.
bool Window::acceptsDrop(int f, const std::string& dragId) const {
  const std::string* ids = &dropId;
  if (f) {
    const Control* c = control(f);
    if (!c || c->hidden || c->disabled) return false;
    ids = &c->dropId;
  }
  if (dragId.empty()) return false;
  const std::string_view list = *ids;
  for (std::size_t start = 0;;) {
    const std::size_t end = list.find(',', start);
    // At the last id `end` is npos, and substr() then takes everything that is left.
    const std::string_view id = list.substr(start, end == std::string_view::npos ? end : end - start);
    if (sameName(rt::trimView(id), dragId)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

void Window::userHeader(int f, int column, int key) {
  QueuedEvent e{Event::HeaderPressed, f, key, {}, column};
  queue_.push_back(std::move(e));
}

void Window::userDragOver(int source, int target) {
  const Control* s = control(source);
  if (!s || s->dragId.empty()) return;
  // a drag id list names several; the one the target takes is reported
  std::string reported;
  std::size_t from = 0;
  // Ids are tried in the order the source lists them and the first match wins: a source with "A,
  // B" over a target that takes only "B" reports "B".
  while (from <= s->dragId.size() && reported.empty()) {
    const std::size_t comma = std::min(s->dragId.find(',', from), s->dragId.size());
    std::string id(rt::trimView(std::string_view(s->dragId).substr(from, comma - from)));
    if (!id.empty() && acceptsDrop(target, id)) reported = std::move(id);
    from = comma + 1;
  }
  QueuedEvent e{Event::Dragging, source};
  // Empty when the target takes none of the ids; the event is queued all the same.
  e.dragId = std::move(reported);
  queue_.push_back(std::move(e));
}

void Window::userDragEnded(int source) {
  if (!control(source)) return;
  queue_.push_back(QueuedEvent{Event::Drag, source});
}

void Window::setCursor(std::string name) {
  // Setting the same name again does not bother the driver.
  if (name == cursor_) return;
  cursor_ = std::move(name);
  notify(0);
}

void Window::userMouse(int f, int event, int key, int column) {
  QueuedEvent e{event, f, key, {}, column};
  queue_.push_back(std::move(e));
}

void Window::userResized(Rect r) {
  // The minimum size also holds for what the driver reports; a minimum of 0 sets no limit.
  r.w = std::max(r.w, minWidth);
  r.h = std::max(r.h, minHeight);
  at = r;
  post(Event::Sized);
}

void Window::userMoved(int x, int y) {
  // A report of the position already known queues no event.
  if (x == at.x && y == at.y) return;
  at.x = x;
  at.y = y;
  post(Event::Moved);
}

// The window opened last on this thread and still open, or null when there is none.
Window* Window::top() { return t_stack.empty() ? nullptr : t_stack.back(); }

}  // namespace ui
