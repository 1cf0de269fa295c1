#include "ui/qt/QtDriver.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QGroupBox>
#include <QMessageBox>
#include <QMimeData>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "rt/Paths.h"
#include "ui/ControlProps.h"
#include "ui/TextMeasure.h"
#include "ui/WindowLayout.h"
#include "ui/Window.h"
#include "ui/qt/QtIcons.h"
#include "ui/qt/QtWindowData.h"

namespace ui {

unsigned int qtRgbFromColorRef(long long c) {
  if (c < 0) return 0;
  unsigned r = static_cast<unsigned>(c & 0xFF), g = static_cast<unsigned>((c >> 8) & 0xFF),
           b = static_cast<unsigned>((c >> 16) & 0xFF);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

namespace qtd {

QColor colorOf(long long ref) { return ref < 0 ? QColor() : QColor::fromRgba(qtRgbFromColorRef(ref)); }

WinData* dataOf(const Window& w) { return static_cast<WinData*>(w.driverData); }

namespace {
// The windows with controls waiting for their sync, in the order they opened.
std::vector<WinData*> gUnsynced;

// Every window's changed controls synced, before an event loop could paint
// one or the user act on it.
void syncAllChanged() {
  const std::vector<WinData*> waiting = gUnsynced;
  for (WinData* d : waiting) syncChanged(*d);
}
}  // namespace

int feqOfWidget(WinData& d, QObject* o) {
  for (QObject* p = o; p; p = p->parent())
    for (auto& [f, wd] : d.widgets)
      if (wd == p) return f;
  return 0;
}

std::int64_t propOf(const Control& c, int prop) {
  auto it = c.props.find(prop);
  return it == c.props.end() ? -1 : it->second.toInt();
}

bool readPayload(const QMimeData* m, std::string& dragId, std::string& text) {
  if (m->hasFormat(kRowMime)) {
    QByteArray b = m->data(kRowMime);
    int nul = b.indexOf('\0');
    if (nul < 0) return false;
    dragId = b.left(nul).toStdString();
    text = b.mid(nul + 1).toStdString();
    return true;
  }
  if (m->hasUrls()) {
    dragId = "~FILE";
    text.clear();
    for (const auto& u : m->urls()) {
      if (!u.isLocalFile()) continue;
      if (!text.empty()) text += ',';
      text += u.toLocalFile().toStdString();
    }
    return !text.empty();
  }
  return false;
}

bool deliverDrop(Window& w, int feq, const QMimeData* m) {
  std::string id, text;
  if (!readPayload(m, id, text)) return false;
  if (id != "~FILE") return w.userDrop(feq, id, text);
  std::vector<std::string> files;
  for (const auto& u : m->urls())
    if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
  return w.userDropFiles(feq, files);
}

QSize roomOnScreen(const WinData& d);
void layOutScroll(WinData& d);
void scrollWhenTooLarge(WinData& d);

namespace {

// Qt key and modifiers as the runtime's key code; 0 for keys it has no code for.
int keyCode(const QKeyEvent* e) {
  int k = e->key();
  int code = 0;
  const bool pad = e->modifiers() & Qt::KeypadModifier;
  if (pad && k >= Qt::Key_0 && k <= Qt::Key_9) code = Key::Pad0 + (k - Qt::Key_0);
  else if (pad && k == Qt::Key_Period) code = Key::PadDecimal;
  else if (pad && k == Qt::Key_Plus) code = Key::PadPlus;
  else if (pad && k == Qt::Key_Minus) code = Key::PadMinus;
  else if (pad && k == Qt::Key_Asterisk) code = Key::PadMultiply;
  else if (pad && k == Qt::Key_Slash) code = Key::PadDivide;
  else if (k >= Qt::Key_F1 && k <= Qt::Key_F12) code = Key::F1 + (k - Qt::Key_F1);
  else if (k >= Qt::Key_A && k <= Qt::Key_Z) code = 'A' + (k - Qt::Key_A);
  else if (k >= Qt::Key_0 && k <= Qt::Key_9) code = '0' + (k - Qt::Key_0);
  else switch (k) {
      case Qt::Key_Return: case Qt::Key_Enter: code = Key::Enter; break;
      case Qt::Key_Escape: code = Key::Esc; break;
      case Qt::Key_Tab: code = Key::Tab; break;
      case Qt::Key_Backtab: code = Key::Tab | Key::Shift; break;
      case Qt::Key_Space: code = Key::Space; break;
      case Qt::Key_Insert: code = Key::Insert; break;
      case Qt::Key_Delete: code = Key::Delete; break;
      case Qt::Key_Up: code = Key::Up; break;
      case Qt::Key_Down: code = Key::Down; break;
      case Qt::Key_Left: code = Key::Left; break;
      case Qt::Key_Right: code = Key::Right; break;
      case Qt::Key_PageUp: code = Key::PgUp; break;
      case Qt::Key_PageDown: code = Key::PgDn; break;
      case Qt::Key_Home: code = Key::Home; break;
      case Qt::Key_End: code = Key::End; break;
      case Qt::Key_Apostrophe: code = Key::Apostrophe; break;
      case Qt::Key_QuoteLeft: code = Key::Backquote; break;
      case Qt::Key_Semicolon: code = Key::Semicolon; break;
      case Qt::Key_Equal: case Qt::Key_Plus: code = Key::Equals; break;  // + arrives with Shift
      case Qt::Key_Asterisk: code = '8'; break;                          // * arrives with Shift
      case Qt::Key_Underscore: code = Key::Minus; break;
      case Qt::Key_Comma: code = Key::Comma; break;
      case Qt::Key_BracketLeft: code = Key::OpenBracket; break;
      case Qt::Key_BracketRight: code = Key::CloseBracket; break;
      case Qt::Key_Backspace: code = Key::Backspace; break;
      case Qt::Key_Minus: code = Key::Minus; break;
      case Qt::Key_Period: code = Key::Period; break;
      case Qt::Key_Slash: code = Key::Slash; break;
      default: return 0;
    }
  auto m = e->modifiers();
  if ((m & Qt::ShiftModifier) && k != Qt::Key_Backtab) code |= Key::Shift;
  if (m & Qt::ControlModifier) code |= Key::Ctrl;
  if (m & Qt::AltModifier) code |= Key::Alt;
  return code;
}

// Pixels per dialog unit of a font: a quarter of its average letter (the
// layout measures captions in the same unit), an eighth of its height.
// Kept per font: measuring the letters costs a window as much as several
// of its widgets.
void unitScale(const QFont& font, double& sx, double& sy) {
  static std::map<QString, std::pair<double, double>> known;
  const QString key = font.key();
  auto it = known.find(key);
  if (it == known.end()) {
    const QFontMetricsF fm(font);
    const double x = std::max(1.2, fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52.0 / 4.0);
    const double y = std::max(1.2, QFontMetrics(font).height() / 8.0);
    it = known.emplace(key, std::make_pair(x, y)).first;
  }
  sx = it->second.first;
  sy = it->second.second;
}

// A window's font: drawn in the family the layout measured it in, 9 points
// unless the resource says otherwise.
QFont windowFont(const Window& w) {
  QFont font = QApplication::font();
  font.setFamily(qs(dialogFamily(w.font.name)));
  font.setPointSize(w.font.size > 0 ? w.font.size : 9);
  return font;
}

bool windowAlerted(const Window& w, const Control* c, int code) {
  return (c && c->alerted(code)) || std::find(w.alerts.begin(), w.alerts.end(), code) != w.alerts.end();
}

int mouseCode(const QMouseEvent* me) {
  int code = me->button() == Qt::RightButton ? Key::MouseRight
             : me->button() == Qt::MiddleButton ? Key::MouseCenter
             : me->type() == QEvent::MouseButtonDblClick ? Key::MouseLeft2
                                                           : Key::MouseLeft;
  auto m = me->modifiers();
  if (m & Qt::ShiftModifier) code |= Key::Shift;
  if (m & Qt::ControlModifier) code |= Key::Ctrl;
  if (m & Qt::AltModifier) code |= Key::Alt;
  return code;
}

// Kinds whose value a mouse click or a key changes: read-only ones take none.
bool changedByClicks(const Window& w, const Control& c) {
  switch (c.kind) {
    case Kind::Check: case Kind::Combo: case Kind::DropList: case Kind::Spin:
      return c.readOnly;
    case Kind::Radio: {
      const Control* opt = w.control(c.parent);
      return c.readOnly || (opt && opt->readOnly);
    }
    default:
      return false;
  }
}

}  // namespace

class Dialog : public QDialog {
 public:
  explicit Dialog(WinData& d) : d_(d) {}
  ~Dialog() override;
  WinData& d_;  // owned: it lives as long as the widgets that point at it

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (d_.win) d_.win->userClose();
  }
  void reject() override {
    if (d_.win) d_.win->userKey(d_.win->focus(), Key::Esc);
  }
  void paintEvent(QPaintEvent* e) override {
    QDialog::paintEvent(e);
    d_.painted = true;
  }
  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    if (d_.status) d_.status->setGeometry(0, height() - d_.statusH, width(), d_.statusH);
    // a scrolled window keeps its designed size in the model: the scroll
    // area shows what the window has no room for
    if (d_.scroll) {
      layOutScroll(d_);
      return;
    }
    if (d_.win && !d_.syncing && d_.win->isOpen()) {
      Rect r = d_.win->at;
      r.w = static_cast<int>(std::lround(width() / d_.sx));
      r.h = static_cast<int>(std::lround((height() - d_.statusH) / d_.sy));
      d_.placed.w = r.w;
      d_.placed.h = r.h;
      if (r.w != d_.win->at.w || r.h != d_.win->at.h) d_.win->userResized(r);
    }
  }
  // the model keeps the position so that a preserved location is the one the user left
  void moveEvent(QMoveEvent* e) override {
    QDialog::moveEvent(e);
    if (d_.win && !d_.syncing && d_.win->isOpen() && isVisible()) {
      d_.win->userMoved(static_cast<int>(x() / d_.sx), static_cast<int>(y() / d_.sy));
      d_.placed.x = d_.win->at.x;
      d_.placed.y = d_.win->at.y;
    }
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    std::string id, text;
    if (d_.win && readPayload(e->mimeData(), id, text) && d_.win->acceptsDrop(0, id)) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    std::string id, text;
    if (d_.win && deliverDrop(*d_.win, 0, e->mimeData())) e->acceptProposedAction();
  }
};

// Keys and clicks that belong to the window model before the widget sees
// them: alerted keys, button keys, Esc, Enter and function keys, alerted
// clicks; and the clicks and keys that would change a read-only control.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(WinData& d) : QObject(d.dlg), d_(d) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!d_.win || !d_.win->isOpen()) return false;
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        int code = keyCode(ke);
        if (!code) return false;
        int f = feqOfWidget(d_, o);
        Control* c = d_.win->control(f);
        if (d_.win->keyAlias(code) != code) {  // the model applies the alias
          flush(f);
          d_.win->userKey(f, code);
          return true;
        }
        bool buttonKey = false;
        for (const auto& b : d_.win->controls())
          if (b.kind == Kind::Button && b.key == code) buttonKey = true;
        const bool multiline = c && c->kind == Kind::Text && propOf(*c, Prop::TextEnterTabs) <= 0;
        // the first and last rows of a list are the model's to find: it may
        // not have paged them in yet
        const bool listEnds = c && c->kind == Kind::List && !(code & (Key::Shift | Key::Alt)) &&
                              ((code & ~Key::Ctrl) == Key::Home || (code & ~Key::Ctrl) == Key::End);
        if (windowAlerted(*d_.win, c, code) || buttonKey || listEnds || code == Key::Esc || (code == Key::Enter && !multiline) ||
            (code >= Key::F1 && code <= Key::F12)) {
          flush(f);
          d_.win->userKey(f, code);
          return true;
        }
        const int bare = code & ~(Key::Shift | Key::Ctrl | Key::Alt);
        return c && changedByClicks(*d_.win, *c) && bare != Key::Tab;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        int f = feqOfWidget(d_, o);
        Control* c = d_.win->control(f);
        const int code = mouseCode(me);
        if (code != Key::MouseLeft && code != Key::MouseLeft2 && windowAlerted(*d_.win, c, code)) {
          if (auto* le = qobject_cast<QLineEdit*>(o); le && c) {
            // the field's text, selection and focus as the click finds them
            flush(f);
            const bool sel = le->hasSelectedText();
            const int start = (sel ? le->selectionStart() : le->cursorPosition()) + 1;
            c->props[Prop::SelStart] = rt::Value(static_cast<std::int64_t>(start));
            c->props[Prop::SelEnd] =
                rt::Value(static_cast<std::int64_t>(sel ? start + le->selectedText().size() - 1 : 0));
            if (d_.win->focus() != f) d_.win->select(f);
          }
          d_.win->userKey(f, code);
          return true;
        }
        return c && changedByClicks(*d_.win, *c);
      }
      case QEvent::FocusIn: {
        // The user's click or Tab: the model's own select() has set its
        // focus already and sees nothing new.
        const int f = feqOfWidget(d_, o);
        if (f && f != d_.win->focus()) d_.win->userFocused(f);
        return false;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel: {
        Control* c = d_.win->control(feqOfWidget(d_, o));
        return c && changedByClicks(*d_.win, *c);
      }
      default:
        return false;
    }
  }

 private:
  // A field being typed in is accepted before a key acts on the window.
  void flush(int f) {
    if (QWidget* wd = d_.widgets.count(f) ? d_.widgets[f] : nullptr) flushField(d_, f, wd);
  }
  WinData& d_;
};

Dialog::~Dialog() {
  // The children go first, while the window data exists: deleting a widget
  // sends events through the key filter, which reads that data.
  std::vector<QPointer<QObject>> kids(children().begin(), children().end());
  for (const auto& c : kids)
    if (c && c != d_.filter) delete c.data();
  delete d_.filter;
  delete &d_;
}

QRect placeOf(const WinData& d, const Control& c) {
  if (d.strip.count(c.feq)) {
    const int top = d.dlg->height() - d.statusH - static_cast<int>((d.win->at.h - d.stripTop) * d.sy);
    int right = 0;
    for (int f : d.strip)
      if (const Control* b = d.win->control(f)) right = std::max(right, static_cast<int>((b->at.x + b->at.w) * d.sx));
    // A window narrower than its design closes the wide gaps of the row
    // first, from the left, down to the usual gap between buttons, so that
    // every button stays in view; only what is still too wide is shifted.
    const int over = std::max(0, right - d.dlg->width() + 4);
    int slack = 0, slackLeft = 0;
    std::vector<const Control*> row;
    for (int f : d.strip)
      if (const Control* b = d.win->control(f); b && b->at.y < c.at.y + c.at.h && c.at.y < b->at.y + b->at.h)
        row.push_back(b);
    std::sort(row.begin(), row.end(), [](const Control* a, const Control* b) { return a->at.x < b->at.x; });
    for (std::size_t i = 1; i < row.size(); ++i) {
      const int gap = row[i]->at.x - (row[i - 1]->at.x + row[i - 1]->at.w) - WindowLayout::kGap;
      if (gap > 0) slack += static_cast<int>(gap * d.sx);
      if (row[i] == &c) slackLeft = slack;
    }
    const int shift = std::min(over, slackLeft) + std::max(0, over - slack);
    return QRect(static_cast<int>(c.at.x * d.sx) - shift, top + static_cast<int>((c.at.y - d.stripTop) * d.sy),
                 std::max(4, static_cast<int>(c.at.w * d.sx)), std::max(2, static_cast<int>(c.at.h * d.sy)));
  }
  Rect origin{0, 0, 0, 0};
  if (const int t = d.win->tabOf(c.feq)) {
    auto it = d.origins.find(t);
    if (it != d.origins.end()) origin = it->second;
  }
  return QRect(static_cast<int>((c.at.x - origin.x) * d.sx), static_cast<int>((c.at.y - origin.y) * d.sy),
               std::max(4, static_cast<int>(c.at.w * d.sx)), std::max(2, static_cast<int>(c.at.h * d.sy)));
}

namespace {

// Hidden or disabled through the controls around it, up to its tab page
// (the sheet hides and disables its pages itself).
void reachOf(const Window& w, const Control& c, bool& visible, bool& enabled) {
  visible = !c.hidden;
  enabled = !c.disabled;
  for (const Control* p = c.parent ? w.control(c.parent) : nullptr; p && p->kind != Kind::Tab;
       p = p->parent ? w.control(p->parent) : nullptr) {
    if (p->kind == Kind::List) continue;  // an editor over a cell
    visible = visible && !p->hidden;
    enabled = enabled && !p->disabled;
  }
}

void applyFont(WinData& d, const Control& c, QWidget* wd) {
  if (c.kind == Kind::Tab) return;  // a tab's font is its caption's (the sheet draws it)
  if (c.font.name.empty() && c.font.size <= 0 && c.font.weight <= 0 && !wd->testAttribute(Qt::WA_SetFont)) return;
  QFont f = d.dlg->font();
  if (!c.font.name.empty()) f.setFamily(qs(dialogFamily(c.font.name)));
  if (c.font.size > 0) f.setPointSize(c.font.size);
  if (c.font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(c.font.weight / 1, 100, 900)));
  if (wd->font() != f) wd->setFont(f);
}

void applyColours(const Control& c, QWidget* wd) {
  const std::int64_t fg = c.fg >= 0 ? c.fg : c.font.color;
  if (fg < 0 && c.bg < 0 && !wd->testAttribute(Qt::WA_SetPalette)) return;
  QPalette p = QApplication::palette(wd);
  if (fg >= 0) {
    p.setColor(QPalette::WindowText, colorOf(fg));
    p.setColor(QPalette::Text, colorOf(fg));
    p.setColor(QPalette::ButtonText, colorOf(fg));
  }
  if (c.bg >= 0) {
    p.setColor(QPalette::Base, colorOf(c.bg));
    p.setColor(QPalette::Window, colorOf(c.bg));
    p.setColor(QPalette::Button, colorOf(c.bg));
  }
  wd->setPalette(p);
  wd->setAutoFillBackground(c.bg >= 0);
}

}  // namespace

// A usual desktop's frame around a window: borders and the title bar.
constexpr int kBorder = 4, kTitleBar = 32;

// The window's frame on the desktop: as the window system reports it, and
// at least a usual desktop's borders and title bar around the inside (the
// window manager may not have framed the window yet, or there is none).
QRect frameOnDesktop(const QWidget* dlg) {
  const QRect inside = dlg->geometry(), frame = dlg->frameGeometry();
  return QRect(QPoint(std::min(frame.left(), inside.left() - kBorder), std::min(frame.top(), inside.top() - kTitleBar)),
               QPoint(std::max(frame.right(), inside.right() + kBorder), std::max(frame.bottom(), inside.bottom() + kBorder)));
}

// What the screen's work area leaves for the inside of a window: its frame
// and title bar take the rest.
QSize roomOnScreen(const WinData& d) {
  QScreen* s = d.dlg->screen() ? d.dlg->screen() : QGuiApplication::primaryScreen();
  if (!s) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QRect avail = s->availableGeometry();
  const QRect frame = frameOnDesktop(d.dlg);
  // a unit to spare, so that the window still fits when placed in whole units
  const int fw = frame.width() - d.dlg->width() + static_cast<int>(std::ceil(d.sx)),
            fh = frame.height() - d.dlg->height() + static_cast<int>(std::ceil(d.sy));
  return QSize(std::max(100, avail.width() - fw), std::max(100, avail.height() - fh));
}

// All of the window on its screen, the title bar included, so that the
// user can always reach it and move the window.
void keepOnScreen(QWidget* top) {
  QScreen* s = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect avail = s->availableGeometry(), frame = frameOnDesktop(top);
  if (avail.isEmpty() || avail.contains(frame)) return;
  const int left = std::max(avail.left(), std::min(frame.left(), avail.right() + 1 - frame.width()));
  const int y = std::max(avail.top(), std::min(frame.top(), avail.bottom() + 1 - frame.height()));
  top->move(left + (top->x() - frame.x()), y + (top->y() - frame.y()));
}

void keepOnScreen(WinData& d) { keepOnScreen(d.dlg); }

void layOutScroll(WinData& d) {
  if (!d.scroll) return;
  const int strip = d.strip.empty() ? 0 : static_cast<int>((d.win->at.h - d.stripTop) * d.sy);
  d.scroll->setGeometry(0, 0, d.dlg->width(), std::max(0, d.dlg->height() - d.statusH - strip));
  for (int f : d.strip)
    if (const Control* c = d.win->control(f); c && d.widgets.count(f)) d.widgets[f]->setGeometry(placeOf(d, *c));
}

// A window larger than the screen's work area: its controls go into a
// scroll area, the buttons of its bottom row (OK, Cancel, Help…) below it
// where the user always reaches them. Decided before the widgets are made,
// so that each is made where it stays.
void scrollWhenTooLarge(WinData& d) {
  Window& w = *d.win;
  const QSize room = roomOnScreen(d);
  if (w.at.w * d.sx <= room.width() && w.at.h * d.sy + d.statusH <= room.height()) return;
  // A window that may be made as small as the room opens that size, its
  // controls following as when the user sizes it.
  if (w.resizable && w.minWidth > 0 && w.minHeight > 0 && w.minWidth * d.sx <= room.width() &&
      w.minHeight * d.sy + d.statusH <= room.height()) {
    Rect r = w.at;
    r.w = std::min(r.w, static_cast<int>(room.width() / d.sx));
    r.h = std::min(r.h, static_cast<int>((room.height() - d.statusH) / d.sy));
    w.userResized(r);
    return;
  }
  // the bottom row: the controls outside tabs and groups from the lowest
  // button's row down, when nothing else reaches into it
  int row = -1;
  for (const auto& c : w.controls())
    if (!c.removed && !c.hidden && c.parent == 0 && c.kind == Kind::Button) row = std::max(row, c.at.y);
  std::set<int> strip;
  int top = w.at.h;
  if (row >= 0) {
    for (const auto& c : w.controls()) {
      if (c.removed || c.parent != 0 || c.at.y < row - 4 || c.kind == Kind::Sheet || c.kind == Kind::List) continue;
      strip.insert(c.feq);
      top = std::min(top, c.at.y);
    }
    // something else reaching into the row: it scrolls with the rest
    for (const auto& c : w.controls())
      if (!c.removed && c.parent == 0 && c.kind != Kind::Tab && !strip.count(c.feq) && c.at.y + c.at.h > top + 1)
        strip.clear();
    if (!strip.empty() && (w.at.h - top) * 3 > w.at.h) strip.clear();
  }
  d.strip = strip;
  d.stripTop = strip.empty() ? w.at.h : top;
  d.scroll = new QScrollArea(d.dlg);
  d.scroll->setFrameShape(QFrame::NoFrame);
  d.body = new QWidget;
  d.body->resize(static_cast<int>(w.at.w * d.sx), static_cast<int>(d.stripTop * d.sy));
  d.scroll->setWidget(d.body);
  d.scroll->show();
}

void syncControl(WinData& d, Control& c) {
  QWidget* wd = d.widgets.count(c.feq) ? d.widgets[c.feq] : nullptr;
  if (!wd) return;
  const bool was = d.syncing;
  d.syncing = true;
  if (c.kind != Kind::Tab) {
    bool visible = true, enabled = true;
    reachOf(*d.win, c, visible, enabled);
    wd->setVisible(visible);
    wd->setEnabled(enabled);
    // moved or sized by the procedure since Qt last had it
    const Control* parent = d.win->control(c.parent);
    const bool editor = parent && parent->kind == Kind::List;
    auto placed = d.placedAt.find(c.feq);
    if (!editor && placed != d.placedAt.end() &&
        (placed->second.x != c.at.x || placed->second.y != c.at.y || placed->second.w != c.at.w ||
         placed->second.h != c.at.h)) {
      placed->second = c.at;
      wd->setGeometry(placeOf(d, c));
    }
    applyColours(c, wd);
    applyFont(d, c, wd);
    // a scrolled page reaches what moved, grew or showed
    if (!d.pageAreas.empty())
      if (const int t = d.win->tabOf(c.feq); t && d.pageAreas.count(t)) fitPage(d, t);
  }
  switch (c.kind) {
    case Kind::Entry: case Kind::Spin: case Kind::Text: case Kind::Combo: case Kind::DropList:
    case Kind::String: case Kind::Prompt:
      syncField(d, c, wd);
      break;
    case Kind::Button: case Kind::Check: case Kind::Option: case Kind::Radio: case Kind::Group:
      syncButton(d, c, wd);
      break;
    case Kind::List:
      syncList(d, c, wd);
      break;
    case Kind::Sheet: case Kind::Tab:
      syncSheet(d, c, wd);
      break;
    default:
      syncPicture(d, c, wd);
      break;
  }
  d.syncing = was;
}

namespace {

QWidget* makeWidget(WinData& d, Control& c, QWidget* parent) {
  QWidget* wd = nullptr;
  switch (c.kind) {
    case Kind::Entry: case Kind::Spin: case Kind::Text: case Kind::Combo: case Kind::DropList:
    case Kind::String: case Kind::Prompt:
      wd = makeField(d, c, parent);
      break;
    case Kind::Button: case Kind::Check: case Kind::Option: case Kind::Radio: case Kind::Group:
      wd = makeButton(d, c, parent);
      break;
    case Kind::List:
      wd = makeList(d, c, parent);
      break;
    case Kind::Sheet:
      wd = makeSheet(d, c, parent);
      break;
    default:
      wd = makePicture(d, c, parent);
      break;
  }
  if (!c.tip.empty()) wd->setToolTip(qs(c.tip));
  return wd;
}

// A control and, for a container, every control inside it: hiding or
// disabling a group reaches what it holds.
void syncTree(WinData& d, int feq) {
  Control* c = d.win->control(feq);
  if (!c || c->removed) return;
  syncControl(d, *c);
  switch (c->kind) {
    case Kind::Group: case Kind::Option: case Kind::Panel: case Kind::Sheet: case Kind::Tab: case Kind::Region:
    case Kind::Box:
      for (int ch : d.win->children(feq)) syncTree(d, ch);
      break;
    default:
      break;
  }
}

// Moves and sizes the dialog when the model's rectangle changed since Qt last
// had it (ds_VisibleOnDesktop, a restored position).
void placeWindow(WinData& d) {
  const Rect& at = d.win->at;
  const bool sized = at.w != d.placed.w || at.h != d.placed.h;
  const bool moved = at.x != d.placed.x || at.y != d.placed.y;
  if (!sized && !moved) return;
  d.placed = at;
  d.syncing = true;
  if (sized) {
    QSize size(static_cast<int>(at.w * d.sx), static_cast<int>(at.h * d.sy) + d.statusH);
    if (d.body) {
      d.body->resize(size.width(), static_cast<int>((d.strip.empty() ? at.h : d.stripTop) * d.sy));
      // room for the scroll bar beside what is too tall, so that nothing
      // needs scrolling sideways when the screen is wide enough
      const QSize room = roomOnScreen(d);
      const int bar = d.scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      if (size.height() > room.height()) size.rwidth() += bar;
      if (size.width() > room.width()) size.rheight() += bar;
      size = size.boundedTo(room);
    }
    d.dlg->resize(size);
    if (d.status) d.status->setGeometry(0, d.dlg->height() - d.statusH, d.dlg->width(), d.statusH);
    layOutScroll(d);
  }
  if (moved) d.dlg->move(static_cast<int>(at.x * d.sx), static_cast<int>(at.y * d.sy));
  d.syncing = false;
}

// The key filter sees the widget's input and that of the widgets it is made of
// (a combo box's line edit, a view's viewport).
void filterKeys(QWidget* wd, KeyFilter* filter) {
  wd->installEventFilter(filter);
  for (QObject* ch : wd->children())
    if (ch->isWidgetType()) ch->installEventFilter(filter);
}

// The Qt parent of a control: the window, the page of its tab, or the
// viewport of the list an editor sits over.
QWidget* qtParentOf(WinData& d, const Control& c) {
  Control* parent = d.win->control(c.parent);
  if (parent && parent->kind == Kind::List && d.widgets.count(parent->feq))
    return listViewport(d.widgets[parent->feq]);
  if (const int t = d.win->tabOf(c.feq); t && d.pages.count(t)) return d.pages[t];
  return d.body && !d.strip.count(c.feq) ? d.body : static_cast<QWidget*>(d.dlg);
}

bool pageReady(const WinData& d, int feq);

// A control made while the window is open: its widget, or its end.
void createOrRemove(WinData& d, Control& c, KeyFilter* filter) {
  auto it = d.widgets.find(c.feq);
  if (c.removed) {
    if (it == d.widgets.end()) return;
    QWidget* wd = it->second;
    d.widgets.erase(it);
    d.placedAt.erase(c.feq);
    QObject::disconnect(wd, nullptr, nullptr, nullptr);
    wd->hide();
    wd->deleteLater();
    return;
  }
  if (it != d.widgets.end()) return;
  if (!pageReady(d, c.feq)) return;  // made with its page
  Control* parent = d.win->control(c.parent);
  QWidget* wd = makeWidget(d, c, qtParentOf(d, c));
  d.widgets[c.feq] = wd;
  if (parent && parent->kind == Kind::List) {
    followCell(d, c, wd);
  } else {
    wd->setGeometry(placeOf(d, c));
    d.placedAt[c.feq] = c.at;
  }
  filterKeys(wd, filter);
  wd->show();
}

void syncWindow(WinData& d) {
  Window& w = *d.win;
  d.dlg->setWindowTitle(qs(w.title));
  if (w.cursor().empty())
    d.dlg->unsetCursor();
  else
    d.dlg->setCursor(cursorOf(w.cursor()));
  // never more than the screen holds: a window too large scrolls instead
  d.dlg->setMinimumSize(QSize(static_cast<int>(w.minWidth * d.sx), static_cast<int>(w.minHeight * d.sy) + d.statusH)
                            .boundedTo(roomOnScreen(d)));
  placeWindow(d);
  if (d.timer) {
    if (w.timer() > 0) {
      d.timer->setInterval(w.timer() * 10);
      if (!d.timer->isActive()) d.timer->start();
    } else {
      d.timer->stop();
    }
  }
  if (d.status)
    for (std::size_t i = 0; i < w.statusTexts.size(); ++i) d.status->showMessage(qs(w.statusTexts[i]));
}


bool currentTab(const Window& w, const Control& tab) {
  const Control* sheet = w.control(tab.parent);
  const int n = sheet && sheet->selected > 0 ? sheet->selected : 1;
  return w.tabNumber(tab.feq) == n;
}

// Every tab around the control has its page made.
bool pageReady(const WinData& d, int feq) {
  for (int t = d.win->tabOf(feq); t; t = d.win->tabOf(t))
    if (!d.widgets.count(t) || d.pendingPages.count(t)) return false;
  return true;
}

// Makes the widgets of the controls whose innermost tab is `home` (0: outside
// any tab), and those of the current pages of the sheets among them.
void makeControls(WinData& d, int home, std::vector<int>& made) {
  Window& w = *d.win;
  for (auto& c : w.controls()) {
    if (c.removed || d.widgets.count(c.feq) || w.tabOf(c.feq) != home) continue;
    if (c.kind == Kind::Tab) {
      d.widgets[c.feq] = makeTab(d, c);
      made.push_back(c.feq);
      if (currentTab(w, c))
        makeControls(d, c.feq, made);
      else
        d.pendingPages.insert(c.feq);
      continue;
    }
    Control* parent = w.control(c.parent);
    QWidget* wd = makeWidget(d, c, qtParentOf(d, c));
    d.widgets[c.feq] = wd;
    made.push_back(c.feq);
    if (parent && parent->kind == Kind::List) {
      followCell(d, c, wd);
    } else {
      wd->setGeometry(placeOf(d, c));
      d.placedAt[c.feq] = c.at;
    }
  }
}

// What newly made widgets need together: prompts level with their fields,
// groups behind what they frame, the key filter; `sync` when the window is
// open already (a page shown for the first time).
void finishControls(WinData& d, const std::vector<int>& made, bool sync) {
  Window& w = *d.win;
  // a prompt sits level with its field (the layout's offset is for text drawn
  // from the top, a label here centres its text)
  for (int f : made) {
    const Control& c = *w.control(f);
    if (c.kind != Kind::Prompt || c.label.size() <= 7 || c.label.compare(c.label.size() - 7, 7, ":PROMPT") != 0) continue;
    const int ff = w.feq(std::string_view(c.label).substr(0, c.label.size() - 7));
    const Control* fc = w.control(ff);
    if (!fc || std::abs(fc->at.y - c.at.y) > 3 || !d.widgets.count(ff)) continue;
    QWidget* label = d.widgets[f];
    QWidget* field = d.widgets[ff];
    if (label->parentWidget() != field->parentWidget()) continue;
    QRect g = label->geometry();
    const QRect fg = field->geometry();
    if (g.height() > fg.height() + label->fontMetrics().height() / 2) {
      // a prompt of several lines starts level with its field
      auto* l = qobject_cast<QLabel*>(label);
      if (l) l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      g.moveTop(fg.top() + std::max(0, (fg.height() - label->fontMetrics().height()) / 2));
    } else {
      g.moveCenter(QPoint(g.center().x(), fg.center().y()));
    }
    label->setGeometry(g);
  }
  // groups are drawn behind the controls they frame
  for (int f : made) {
    const Kind k = w.control(f)->kind;
    if (k == Kind::Group || k == Kind::Option || k == Kind::Panel || k == Kind::Box) d.widgets[f]->lower();
  }
  for (int f : made) filterKeys(d.widgets[f], d.filter);
  if (!d.pageAreas.empty()) {
    std::set<int> pages;
    for (int f : made) pages.insert(w.tabOf(f));
    for (int t : pages) fitPage(d, t);
  }
  if (!sync) return;
  for (int f : made) syncControl(d, *w.control(f));
}

}  // namespace

void buildPage(WinData& d, int tab) {
  if (d.building || !d.pendingPages.erase(tab)) return;
  std::vector<int> made;
  d.building = true;
  makeControls(d, tab, made);
  d.building = false;
  const bool was = d.syncing;
  d.syncing = true;
  finishControls(d, made, true);
  d.syncing = was;
}

void syncChanged(WinData& d) {
  if (!d.opening) return;
  d.opening = false;
  gUnsynced.erase(std::remove(gUnsynced.begin(), gUnsynced.end(), &d), gUnsynced.end());
  const std::vector<int> changed = std::move(d.unsynced);
  d.unsynced.clear();
  d.unsyncedSet.clear();
  if (!d.win) return;
  for (int f : changed)
    if (Control* c = d.win->control(f); c && !c->removed) syncTree(d, f);
}

void buildPagesOf(WinData& d, int feq) {
  std::vector<int> tabs;
  for (int t = d.win->tabOf(feq); t; t = d.win->tabOf(t)) tabs.push_back(t);
  for (auto it = tabs.rbegin(); it != tabs.rend(); ++it) buildPage(d, *it);
}

}  // namespace qtd

using namespace qtd;

namespace {

// How long a window's timer waits for its first drawing.
constexpr auto kFirstPaintWait = std::chrono::seconds(1);

// The windows left open are drawn again at once where the closed one
// covered them: the work that closed it (a pass of a report's first slice)
// may go on a good while before the event loop turns. The window system
// has uncovered them first.
void redrawOpenWindows() {
  QGuiApplication::sync();
  bool drawn = false;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* o = dynamic_cast<Dialog*>(t); o && o->isVisible() && o->d_.win) {
      o->repaint();
      drawn = true;
    }
  if (drawn) QGuiApplication::sync();
}

}  // namespace

QtDriver::QtDriver() {
  previous_ = &Driver::current();
  Driver::install(this);
}

QtDriver::~QtDriver() {
  if (&Driver::current() == this) Driver::install(previous_);
}

void QtDriver::opened(Window& w) {
  auto* d = new WinData;
  d->win = &w;
  w.driverData = d;
  d->dlg = new Dialog(*d);
  d->dlg->setAttribute(Qt::WA_DeleteOnClose, false);
  const QFont font = windowFont(w);
  d->dlg->setFont(font);
  unitScale(font, d->sx, d->sy);
  d->dlg->setAcceptDrops(true);  // the window model refuses what it does not accept
  if (!w.icon.empty()) {
    const QIcon icon = iconFor(w.icon);
    if (!icon.isNull()) d->dlg->setWindowIcon(icon);
  }

  auto* filter = new KeyFilter(*d);
  d->filter = filter;
  d->dlg->installEventFilter(filter);
  // the controls outside tabs and on the current pages; the other pages
  // wait until they are first shown
  if (!w.statusWidths.empty()) d->statusH = 22;
  scrollWhenTooLarge(*d);
  std::vector<int> made;
  d->building = true;
  makeControls(*d, 0, made);
  d->building = false;
  finishControls(*d, made, false);
  // the scroll area above the bottom row, the status bar above both
  if (d->scroll) d->scroll->raise();
  if (!w.statusWidths.empty()) d->status = new QStatusBar(d->dlg);
  // a window without a position of its own is placed by the window system
  d->placed = Rect{0, 0, -1, -1};
  placeWindow(*d);
  d->timer = new QTimer(d->dlg);
  QObject::connect(d->timer, &QTimer::timeout, d->dlg, [d] {
    if (!d->win || !d->win->isOpen() || d->win->pending() != 0) return;
    // The work a timer event starts holds this thread until its slice ends:
    // the window is drawn on the screen first (it waits for the window
    // system to show it, though never long for one that does not).
    if (!d->painted && d->dlg->isVisible() && std::chrono::steady_clock::now() - d->shownAt < kFirstPaintWait) return;
    d->win->post(Event::Timer);
  });
  for (auto& c : w.controls()) syncControl(*d, c);
  syncWindow(*d);
  d->dlg->setModal(true);
  d->shownAt = std::chrono::steady_clock::now();
  d->dlg->show();
  keepOnScreen(*d);
  if (w.focus() && d->widgets.count(w.focus())) d->widgets[w.focus()]->setFocus();
  d->opening = true;
  gUnsynced.push_back(d);
  QPointer<QDialog> dlg = d->dlg;
  QTimer::singleShot(0, d->dlg, [dlg, d] {
    if (dlg) syncChanged(*d);
  });
  if (d->scroll) {
    // a scrolled window opens at its top left, whatever the focus made visible
    QPointer<QScrollArea> scroll = d->scroll;
    QTimer::singleShot(0, d->scroll, [scroll] {
      if (!scroll) return;
      scroll->verticalScrollBar()->setValue(0);
      scroll->horizontalScrollBar()->setValue(0);
    });
  }
}

void QtDriver::closed(Window& w) {
  WinData* d = dataOf(w);
  if (!d) return;
  gUnsynced.erase(std::remove(gUnsynced.begin(), gUnsynced.end(), d), gUnsynced.end());
  d->unsynced.clear();
  d->unsyncedSet.clear();
  d->win = nullptr;
  detachModels(*d);
  d->timer->stop();
  d->dlg->hide();
  d->dlg->deleteLater();
  w.driverData = nullptr;
  redrawOpenWindows();
}


void QtDriver::changed(Window& w, int feq) {
  WinData* d = dataOf(w);
  if (!d) return;
  if (feq == 0) {
    syncWindow(*d);
    return;
  }
  if (Control* c = w.control(feq)) {
    if (c->created) createOrRemove(*d, *c, d->filter);
    if (c->created && !c->removed && !d->widgets.count(feq)) return;  // its page is not made yet
    if (!c->created && d->opening) {
      // what the procedure sets up before its loop: synced once, together
      if (d->unsyncedSet.insert(feq).second) d->unsynced.push_back(feq);
      return;
    }
    if (!c->removed) syncTree(*d, feq);
    if (c->created && !c->removed) placeEditor(*d, *c);
  }
}

void QtDriver::focused(Window& w, int feq) {
  WinData* d = dataOf(w);
  if (d) syncChanged(*d);  // the control as the model has it takes the focus
  if (d) buildPagesOf(*d, feq);
  if (d && d->widgets.count(feq)) d->widgets[feq]->setFocus();
}

void QtDriver::takeTyping(Window& w) {
  WinData* d = dataOf(w);
  if (!d) return;
  syncChanged(*d);  // a widget not yet showing the model's value holds nothing typed
  for (auto& [feq, wd] : d->widgets) {
    const Control* c = w.control(feq);
    if (c && (c->kind == Kind::Entry || c->kind == Kind::Text || c->kind == Kind::Spin || c->kind == Kind::Combo))
      flushField(*d, feq, wd);
  }
}

void QtDriver::waitEvent(Window& w) {
  syncAllChanged();
  while (w.isOpen() && !w.hasEvents()) {
    if (!dataOf(w)) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

int QtDriver::message(const MessageRequest& m) {
  syncAllChanged();  // the windows behind the box as the model has them
  QMessageBox box;
  box.setWindowTitle(qs(m.title.empty() ? std::string(" ") : m.title));
  box.setText(qs(m.text));
  if (m.icon == "Exclamation") box.setIcon(QMessageBox::Warning);
  else if (m.icon == "Question") box.setIcon(QMessageBox::Question);
  else if (m.icon == "Information" || m.icon == "Tick") box.setIcon(QMessageBox::Information);
  else if (m.icon == "Hand" || m.icon == "Cross") box.setIcon(QMessageBox::Critical);
  std::vector<QAbstractButton*> buttons;
  for (std::size_t i = 0; i < m.buttons.size(); ++i) {
    auto* b = box.addButton(qs(m.buttons[i]), QMessageBox::ActionRole);
    buttons.push_back(b);
    if (static_cast<int>(i) + 1 == m.defaultButton) box.setDefaultButton(static_cast<QPushButton*>(b));
  }
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return static_cast<int>(i) + 1;
  return 0;
}

int QtDriver::popup(const std::vector<PopupItem>& items) {
  syncAllChanged();  // the windows behind the box as the model has them
  QMenu menu;
  std::map<QAction*, int> numbers;
  int n = 0;
  for (const auto& it : items) {
    if (it.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(qs(it.text));
    if (!it.icon.empty()) a->setIcon(iconFor(it.icon));
    a->setEnabled(it.enabled);
    a->setCheckable(it.checked);
    a->setChecked(it.checked);
    numbers[a] = ++n;
  }
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen && numbers.count(chosen) ? numbers[chosen] : 0;
}

bool QtDriver::fileDialog(const FileRequest& f, std::string& result) {
  syncAllChanged();  // the windows behind the box as the model has them
  QStringList parts = qs(f.filter).split('|');
  QStringList filters;
  // A type that lists files by name ("Job?Cost?Detail.tpl", "?" for each
  // blank) shows its caption alone: the patterns are no words for the user.
  QFileDialog::Options options;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    if (!parts[i + 1].contains('*')) options |= QFileDialog::HideNameFilterDetails;
  }
  QString filter = filters.join(";;");
  // the user sees the file where it lies, written the host's way
  const QString start = f.path.empty() ? QString() : qs(rt::hostPath(f.path));
  if (f.save) {
    QString s = QFileDialog::getSaveFileName(nullptr, qs(f.title), start, filter, nullptr, options);
    if (s.isEmpty()) return false;
    result = s.toStdString();
    return true;
  }
  if (f.multi) {
    QStringList s = QFileDialog::getOpenFileNames(nullptr, qs(f.title), start, filter, nullptr, options);
    if (s.isEmpty()) return false;
    QFileInfo first(s.front());
    result = first.absolutePath().toStdString();
    for (const auto& x : s) result += "|" + QFileInfo(x).fileName().toStdString();
    return true;
  }
  QString s = QFileDialog::getOpenFileName(nullptr, qs(f.title), start, filter, nullptr, options);
  if (s.isEmpty()) return false;
  result = s.toStdString();
  return true;
}

void QtDriver::setClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(qs(text)); }
std::string QtDriver::clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
void QtDriver::beep() { QApplication::beep(); }
void QtDriver::busy(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

Rect QtDriver::desktop(const Window& w) const {
  QRect all;
  for (QScreen* s : QGuiApplication::screens()) all = all.united(s->availableGeometry());
  if (all.isEmpty()) return Driver::desktop(w);
  double sx = 0, sy = 0;
  int frameW = 0, frameH = 0, beforeX = 0, beforeY = 0;
  if (const WinData* d = dataOf(w)) {
    sx = d->sx;
    sy = d->sy;
    // the model places the frame's corner as the window system reports it
    // but sizes the inside: the whole frame, title bar included, must fit on
    // the desktop as well
    const QRect frame = qtd::frameOnDesktop(d->dlg);
    frameW = frame.width() - d->dlg->width();
    frameH = frame.height() - d->dlg->height();
    beforeX = d->dlg->x() - frame.x();
    beforeY = d->dlg->y() - frame.y();
  } else {
    unitScale(windowFont(w), sx, sy);
  }
  // whole units inside the pixels, so a window put on the edge stays on it
  const int x = static_cast<int>(std::ceil((all.x() + beforeX) / sx)),
            y = static_cast<int>(std::ceil((all.y() + beforeY) / sy));
  const int right = static_cast<int>(std::floor((all.x() + all.width() - frameW + beforeX) / sx));
  const int bottom = static_cast<int>(
      std::floor((all.y() + all.height() - frameH + beforeY - (dataOf(w) ? dataOf(w)->statusH : 0)) / sy));
  return Rect{x, y, right - x, bottom - y};
}

// A new window opens on the primary screen (it has no parent); a scroll bar
// is kept aside, so that a window that scrolls up and down still needs no
// sideways scrolling.
Rect QtDriver::screenRoom(const Window& w) const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s || s->availableGeometry().isEmpty()) return {};
  double sx = 0, sy = 0;
  unitScale(windowFont(w), sx, sy);
  const QRect avail = s->availableGeometry();
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int statusH = w.statusWidths.empty() ? 0 : 22;
  const double width = avail.width() - 2 * kBorder - bar - std::ceil(sx);
  const double height = avail.height() - kTitleBar - kBorder - bar - statusH - std::ceil(sy);
  return Rect{0, 0, static_cast<int>(std::floor(width / sx)), static_cast<int>(std::floor(height / sy))};
}

QWidget* QtDriver::widget(Window& w) {
  WinData* d = dataOf(w);
  if (d) syncChanged(*d);
  return d ? d->dlg : nullptr;
}

QWidget* QtDriver::controlWidget(Window& w, int feq) {
  WinData* d = dataOf(w);
  if (d) syncChanged(*d);
  if (d) buildPagesOf(*d, feq);
  return d && d->widgets.count(feq) ? d->widgets[feq] : nullptr;
}

QRect QtDriver::frameOnDesktop(Window& w) {
  WinData* d = dataOf(w);
  return d ? qtd::frameOnDesktop(d->dlg) : QRect();
}

QRect QtDriver::frameOnDesktop(const QWidget* top) { return qtd::frameOnDesktop(top); }

void QtDriver::fitOnScreen(QWidget* top) {
  QScreen* s = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
  if (!s || s->availableGeometry().isEmpty()) return;
  const QRect avail = s->availableGeometry(), frame = qtd::frameOnDesktop(top);
  const QSize room(avail.width() - (frame.width() - top->width()), avail.height() - (frame.height() - top->height()));
  if (top->width() > room.width() || top->height() > room.height()) top->resize(top->size().boundedTo(room));
  qtd::keepOnScreen(top);
}

QRect QtDriver::boxFrame(Window& w, int feq) {
  auto* box = qobject_cast<QGroupBox*>(controlWidget(w, feq));
  WinData* d = dataOf(w);
  if (!box || !d) return {};
  const QRect line = qtd::frameLine(*box);
  return line.isNull() ? QRect() : line.translated(box->mapTo(d->dlg, QPoint(0, 0)));
}

bool QtDriver::screenshot(Window& w, const std::string& path) {
  QWidget* wd = widget(w);
  if (!wd) return false;
  QCoreApplication::processEvents();
  return wd->grab().save(qs(path), "PNG");
}

}  // namespace ui
