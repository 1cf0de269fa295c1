#include "ui/qt/QtDriver.h"

#include <QPointer>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <memory>

#include "ui/ControlProps.h"
#include "ui/Window.h"

namespace ui {

unsigned int qtRgbFromColorRef(long long c) {
  if (c < 0) return 0;
  unsigned r = static_cast<unsigned>(c & 0xFF), g = static_cast<unsigned>((c >> 8) & 0xFF),
           b = static_cast<unsigned>((c >> 16) & 0xFF);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QColor colorOf(long long ref) { return ref < 0 ? QColor() : QColor::fromRgba(qtRgbFromColorRef(ref)); }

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

struct WinData;

std::int64_t propOf(const Control& c, int prop) {
  auto it = c.props.find(prop);
  return it == c.props.end() ? -1 : it->second.toInt();
}

// The rows of a list control as a table model (pages fetched on demand).
class ListModel : public QAbstractTableModel {
 public:
  ListModel(Control& c, WinData& d) : c_(&c), d_(d) {}
  int rowCount(const QModelIndex& p) const override { return p.isValid() || !c_ || !c_->source ? 0 : c_->source->rowCount(); }
  int columnCount(const QModelIndex& p) const override {
    return p.isValid() || !c_ ? 0 : std::max(1, static_cast<int>(c_->columns.size()));
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!c_ || !c_->source || !i.isValid()) return {};
    int row = i.row() + 1, col = i.column() + 1;
    const ListColumn* lc = col <= static_cast<int>(c_->columns.size()) ? &c_->columns[static_cast<std::size_t>(col - 1)] : nullptr;
    switch (role) {
      case Qt::DisplayRole: {
        if (lc && lc->icon && lc->use.empty()) return {};
        return qs(c_->source->cell(row, col)).trimmed();
      }
      case Qt::ForegroundRole: {
        auto s = c_->source->style(row, col);
        return s.fg >= 0 ? QVariant(colorOf(s.fg)) : QVariant();
      }
      case Qt::BackgroundRole: {
        auto s = c_->source->style(row, col);
        if (s.bg < 0 && propOf(*c_, Prop::SortColumn) == col) s.bg = propOf(*c_, Prop::SortCellBack);
        return s.bg >= 0 ? QVariant(colorOf(s.bg)) : QVariant();
      }
      case Qt::TextAlignmentRole:
        if (lc && (lc->align == "right" || lc->align == "decimal")) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (lc && lc->align == "center") return int(Qt::AlignCenter);
        return {};
      case Qt::ToolTipRole: {
        auto s = c_->source->style(row, col);
        if (s.icon > 0 && s.icon <= static_cast<int>(c_->icons.size())) return qs(c_->icons[static_cast<std::size_t>(s.icon - 1)]);
        return {};
      }
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (!c_ || o != Qt::Horizontal || section >= static_cast<int>(c_->columns.size())) return {};
    if (role == Qt::DisplayRole) return qs(c_->columns[static_cast<std::size_t>(section)].header);
    if (role == Qt::BackgroundRole && propOf(*c_, Prop::SortColumn) == section + 1 &&
        propOf(*c_, Prop::SortHeaderBack) >= 0)
      return colorOf(propOf(*c_, Prop::SortHeaderBack));
    return {};
  }
  bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && c_ && c_->source && c_->source->canFetchMore(); }
  void fetchMore(const QModelIndex& p) override {
    if (p.isValid() || !c_ || !c_->source) return;
    int before = c_->source->rowCount();
    c_->source->fetchMore();
    int after = c_->source->rowCount();
    if (after > before) {
      beginInsertRows({}, before, after - 1);
      endInsertRows();
    }
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }
  // The window's controls go with it; the view may still ask until Qt
  // deletes it.
  void detach() {
    beginResetModel();
    c_ = nullptr;
    endResetModel();
  }

  // Rows travel between lists under the source's drag id; files from the
  // desktop under "~FILE". The window model decides who accepts what.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.isValid() && c_ && !c_->dragId.empty()) f |= Qt::ItemIsDragEnabled;
    return f | Qt::ItemIsDropEnabled;
  }
  QStringList mimeTypes() const override { return {QString(kRowMime), QStringLiteral("text/uri-list")}; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* m, Qt::DropAction, int, int, const QModelIndex&) const override;
  bool dropMimeData(const QMimeData* m, Qt::DropAction, int, int, const QModelIndex&) override;

  static constexpr const char* kRowMime = "application/x-tallyra-list-row";

 private:
  Control* c_;
  WinData& d_;
};

// The dragged row as "drag id" NUL "row number".
QByteArray rowPayload(const std::string& dragId, int row) {
  return QByteArray::fromStdString(dragId) + '\0' + QByteArray::number(row);
}

bool readPayload(const QMimeData* m, std::string& dragId, std::string& text) {
  if (m->hasFormat(ListModel::kRowMime)) {
    QByteArray b = m->data(ListModel::kRowMime);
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

class Dialog;

class KeyFilter;

struct WinData {
  Window* win = nullptr;
  Dialog* dlg = nullptr;
  KeyFilter* filter = nullptr;
  std::map<int, QWidget*> widgets;
  std::map<int, QWidget*> pages;  // tab feq → its page
  std::map<int, std::unique_ptr<ListModel>> models;
  QTimer* timer = nullptr;
  QStatusBar* status = nullptr;
  bool syncing = false;
  double sx = 1.75, sy = 1.9;
  std::map<int, std::vector<int>> widths;  // list columns' widths as last given to Qt
  Rect placed;  // the window's rectangle as last given to Qt
  int statusH = 0;
};

// Pixels per dialog unit of a font: a quarter of its average character width,
// an eighth of its height.
void unitScale(const QFont& font, double& sx, double& sy) {
  QFontMetrics fm(font);
  sx = std::max(1.2, fm.averageCharWidth() / 4.0);
  sy = std::max(1.2, fm.height() / 8.0);
}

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
  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    if (d_.status) d_.status->setGeometry(0, height() - d_.statusH, width(), d_.statusH);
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
    if (d_.win && readPayload(e->mimeData(), id, text) && d_.win->userDrop(0, id, text)) e->acceptProposedAction();
  }
};

QMimeData* ListModel::mimeData(const QModelIndexList& indexes) const {
  if (!c_ || indexes.isEmpty() || c_->dragId.empty()) return nullptr;
  auto* m = new QMimeData;
  m->setData(kRowMime, rowPayload(c_->dragId, indexes.first().row() + 1));
  return m;
}

bool ListModel::canDropMimeData(const QMimeData* m, Qt::DropAction, int, int, const QModelIndex&) const {
  std::string id, text;
  return c_ && d_.win && readPayload(m, id, text) && (d_.win->acceptsDrop(c_->feq, id) || d_.win->acceptsDrop(0, id));
}

bool ListModel::dropMimeData(const QMimeData* m, Qt::DropAction, int, int, const QModelIndex&) {
  std::string id, text;
  if (!c_ || !d_.win || !readPayload(m, id, text)) return false;
  d_.win->userDrop(c_->feq, id, text);
  return false;  // the source keeps its row: the procedure moves it if it wants to
}

// The widget shows the screen text without its padding: only a real edit
// differs from it.
bool edited(const QString& text, const Control& c) { return text != qs(c.screen).trimmed(); }

WinData* dataOf(const Window& w) { return static_cast<WinData*>(w.driverData); }

int feqOfWidget(WinData& d, QObject* o) {
  for (QObject* p = o; p; p = p->parent())
    for (auto& [f, wd] : d.widgets)
      if (wd == p) return f;
  return 0;
}

class KeyFilter : public QObject {
 public:
  explicit KeyFilter(WinData& d) : QObject(d.dlg), d_(d) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!d_.win || !d_.win->isOpen()) return false;
    if (e->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(e);
      int code = keyCode(ke);
      if (!code) return false;
      int f = feqOfWidget(d_, o);
      Control* c = d_.win->control(f);
      bool alerted = (c && c->alerted(code)) ||
                     std::find(d_.win->alerts.begin(), d_.win->alerts.end(), code) != d_.win->alerts.end();
      bool buttonKey = false;
      for (const auto& b : d_.win->controls())
        if (b.kind == Kind::Button && b.key == code) buttonKey = true;
      bool multiline = c && c->kind == Kind::Text;
      if (alerted || buttonKey || code == Key::Esc || (code == Key::Enter && !multiline) ||
          (code >= Key::F1 && code <= Key::F12)) {
        flush(o);
        d_.win->userKey(f, code);
        return true;
      }
      return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::RightButton) {
        int f = feqOfWidget(d_, o);
        Control* c = d_.win->control(f);
        bool alerted = (c && c->alerted(Key::MouseRight)) ||
                       std::find(d_.win->alerts.begin(), d_.win->alerts.end(), Key::MouseRight) != d_.win->alerts.end();
        if (alerted) {
          if (auto* le = qobject_cast<QLineEdit*>(o); le && c) {
            // the field's text, selection and focus as the click finds them
            flush(o);
            const bool sel = le->hasSelectedText();
            const int start = (sel ? le->selectionStart() : le->cursorPosition()) + 1;
            c->props[Prop::SelStart] = rt::Value(static_cast<std::int64_t>(start));
            c->props[Prop::SelEnd] =
                rt::Value(static_cast<std::int64_t>(sel ? start + le->selectedText().size() - 1 : 0));
            if (d_.win->focus() != f) d_.win->select(f);
          }
          d_.win->userKey(f, Key::MouseRight);
          return true;
        }
      }
    }
    return false;
  }

 private:
  // An entry being typed in is accepted before a key acts on the window.
  void flush(QObject* o) {
    if (auto* le = qobject_cast<QLineEdit*>(o)) {
      int f = feqOfWidget(d_, o);
      Control* c = d_.win->control(f);
      if (c && edited(le->text(), *c) && !c->readOnly) d_.win->userTyped(f, le->text().toStdString());
    }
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

QString caption(const Control& c) {
  if (!c.text.empty()) return qs(c.text);
  if (!c.icon.empty()) {
    std::string i = c.icon;
    if (i.find("ookup") != std::string::npos) return "...";
    if (i.find("alendar") != std::string::npos) return "Cal";
    auto dot = i.find('.');
    return qs(i.substr(0, dot == std::string::npos ? i.size() : dot)).remove('~');
  }
  return {};
}

void sync(WinData& d, Control& c);
void placeEditor(WinData& d, Control& c);

// Widgets report input only while their window is open and not being synced;
// a closed window's widgets live on until Qt deletes them.
bool live(const WinData& d) { return !d.syncing && d.win && d.win->isOpen(); }

QWidget* makeWidget(WinData& d, Control& c, QWidget* parent) {
  int f = c.feq;
  QWidget* wd = nullptr;
  switch (c.kind) {
    case Kind::Entry:
    case Kind::Spin: {
      auto* le = new QLineEdit(parent);
      QObject::connect(le, &QLineEdit::editingFinished, le, [&d, f, le] {
        if (!live(d)) return;
        Control* cc = d.win->control(f);
        if (cc && !cc->removed && !cc->readOnly && edited(le->text(), *cc))
          d.win->userTyped(f, le->text().toStdString());
      });
      wd = le;
      break;
    }
    case Kind::Text: {
      auto* te = new QPlainTextEdit(parent);
      wd = te;
      break;
    }
    case Kind::String:
    case Kind::Prompt: {
      auto* l = new QLabel(parent);
      if (c.def && c.def->flag("center")) l->setAlignment(Qt::AlignCenter);
      if (c.def && c.def->flag("right")) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      wd = l;
      break;
    }
    case Kind::Button: {
      auto* b = new QPushButton(caption(c), parent);
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, b, [&d, f] {
        if (live(d)) d.win->userPressed(f);
      });
      wd = b;
      break;
    }
    case Kind::Check: {
      auto* cb = new QCheckBox(qs(c.text), parent);
      QObject::connect(cb, &QCheckBox::clicked, cb, [&d, f](bool on) {
        if (live(d)) d.win->userChecked(f, on);
      });
      wd = cb;
      break;
    }
    case Kind::Option:
    case Kind::Group: {
      auto* g = new QGroupBox(qs(c.text), parent);
      wd = g;
      break;
    }
    case Kind::Radio: {
      auto* r = new QRadioButton(qs(c.text), parent);
      r->setAutoExclusive(false);
      QObject::connect(r, &QRadioButton::clicked, r, [&d, f] {
        if (live(d)) d.win->userChoseRadio(f);
      });
      wd = r;
      break;
    }
    case Kind::Combo:
    case Kind::DropList: {
      auto* cb = new QComboBox(parent);
      cb->setEditable(c.kind == Kind::Combo);
      QObject::connect(cb, &QComboBox::activated, cb, [&d, f](int i) {
        if (live(d)) d.win->userChoseRow(f, i + 1);
      });
      if (cb->lineEdit())
        QObject::connect(cb->lineEdit(), &QLineEdit::editingFinished, cb, [&d, f, cb] {
          Control* cc = live(d) ? d.win->control(f) : nullptr;
          if (cc && edited(cb->currentText(), *cc))
            d.win->userTyped(f, cb->currentText().toStdString());
        });
      wd = cb;
      break;
    }
    case Kind::List: {
      auto* tv = new QTreeView(parent);
      tv->setRootIsDecorated(false);
      tv->setUniformRowHeights(true);
      tv->setAlternatingRowColors(false);
      tv->setSelectionBehavior(QAbstractItemView::SelectRows);
      tv->setSelectionMode(QAbstractItemView::SingleSelection);
      tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
      auto model = std::make_unique<ListModel>(c, d);
      tv->setDragEnabled(!c.dragId.empty());
      tv->setAcceptDrops(true);
      tv->setDropIndicatorShown(false);
      tv->setDragDropMode(QAbstractItemView::DragDrop);
      tv->setDefaultDropAction(Qt::CopyAction);
      tv->setModel(model.get());
      tv->header()->setSectionsClickable(true);
      tv->header()->setStretchLastSection(true);
      for (std::size_t i = 0; i < c.columns.size(); ++i) {
        if (c.columns[i].width > 0) tv->header()->resizeSection(static_cast<int>(i), static_cast<int>(c.columns[i].width * d.sx));
        d.widths[f].push_back(c.columns[i].width);
      }
      // A double click on a divider is the window's when it alerted the
      // double click (it sizes the column itself), else the view's own.
      QObject::disconnect(tv->header(), SIGNAL(sectionHandleDoubleClicked(int)), tv, SLOT(resizeColumnToContents(int)));
      QObject::connect(tv->header(), &QHeaderView::sectionHandleDoubleClicked, tv, [&d, f, tv](int section) {
        Control* cc = live(d) ? d.win->control(f) : nullptr;
        if (!cc || !cc->alerted(Key::MouseLeft2)) {
          tv->resizeColumnToContents(section);
          return;
        }
        cc->props[Prop::MouseDownZone] = rt::Value(std::int64_t{1});
        cc->props[Prop::MouseDownColumn] = rt::Value(static_cast<std::int64_t>(section + 1));
        d.win->userMouse(f, Event::AlertKey, Key::MouseLeft2, section + 1);
      });
      QObject::connect(tv->selectionModel(), &QItemSelectionModel::currentRowChanged, tv,
                       [&d, f](const QModelIndex& cur, const QModelIndex&) {
                         if (live(d) && cur.isValid()) d.win->userChoseRow(f, cur.row() + 1);
                       });
      QObject::connect(tv, &QTreeView::doubleClicked, tv, [&d, f](const QModelIndex& i) {
        if (!live(d) || !i.isValid()) return;
        if (Control* cc = d.win->control(f)) cc->props[Prop::MouseDownZone] = rt::Value(std::int64_t{0});
        d.win->userChoseRow(f, i.row() + 1, true);
      });
      QObject::connect(tv->header(), &QHeaderView::sectionClicked, tv, [&d, f](int section) {
        auto m = QApplication::keyboardModifiers();
        int key = Key::MouseLeft | ((m & Qt::ShiftModifier) ? Key::Shift : 0) | ((m & Qt::ControlModifier) ? Key::Ctrl : 0);
        if (live(d)) d.win->userHeader(f, section + 1, key);
      });
      d.models[f] = std::move(model);
      wd = tv;
      break;
    }
    case Kind::Sheet: {
      auto* tw = new QTabWidget(parent);
      QObject::connect(tw, &QTabWidget::currentChanged, tw, [&d, f](int index) {
        if (!live(d)) return;
        int i = 0;
        for (int t : d.win->children(f))
          if (d.win->control(t)->kind == Kind::Tab && i++ == index) d.win->userChoseTab(t);
      });
      wd = tw;
      break;
    }
    case Kind::Progress: {
      auto* p = new QProgressBar(parent);
      p->setTextVisible(false);
      wd = p;
      break;
    }
    case Kind::Image: {
      auto* l = new QLabel(parent);
      l->setFrameShape(QFrame::StyledPanel);
      wd = l;
      break;
    }
    case Kind::Line: {
      auto* fr = new QFrame(parent);
      fr->setFrameShape(c.at.w >= c.at.h ? QFrame::HLine : QFrame::VLine);
      wd = fr;
      break;
    }
    case Kind::Panel:
    case Kind::Box: {
      auto* fr = new QFrame(parent);
      fr->setFrameShape(QFrame::StyledPanel);
      wd = fr;
      break;
    }
    default:
      wd = new QWidget(parent);
      break;
  }
  if (!c.tip.empty()) wd->setToolTip(qs(c.tip));
  return wd;
}

// Where a control sits inside its Qt parent (tab pages have their own origin).
QRect placeOf(WinData& d, const Control& c, const Rect& origin) {
  return QRect(static_cast<int>((c.at.x - origin.x) * d.sx), static_cast<int>((c.at.y - origin.y) * d.sy),
               std::max(4, static_cast<int>(c.at.w * d.sx)), std::max(2, static_cast<int>(c.at.h * d.sy)));
}

void sync(WinData& d, Control& c) {
  QWidget* wd = d.widgets.count(c.feq) ? d.widgets[c.feq] : nullptr;
  if (!wd) return;
  d.syncing = true;
  wd->setVisible(!c.hidden);
  wd->setEnabled(!c.disabled);
  if (c.fg >= 0 || c.bg >= 0) {
    QPalette p = wd->palette();
    if (c.fg >= 0) p.setColor(QPalette::WindowText, colorOf(c.fg)), p.setColor(QPalette::Text, colorOf(c.fg));
    if (c.bg >= 0) p.setColor(QPalette::Base, colorOf(c.bg)), p.setColor(QPalette::Window, colorOf(c.bg));
    wd->setPalette(p);
    wd->setAutoFillBackground(c.bg >= 0);
  }
  switch (c.kind) {
    case Kind::Entry:
    case Kind::Spin: {
      auto* le = static_cast<QLineEdit*>(wd);
      QString t = qs(c.screen).trimmed();
      if (le->text() != t) le->setText(t);
      le->setReadOnly(c.readOnly);
      break;
    }
    case Kind::Text: {
      auto* te = static_cast<QPlainTextEdit*>(wd);
      if (te->toPlainText().toStdString() != c.screen) te->setPlainText(qs(c.screen));
      te->setReadOnly(c.readOnly);
      break;
    }
    case Kind::String:
      static_cast<QLabel*>(wd)->setText(qs(c.screen.empty() ? c.text : c.screen).trimmed());
      break;
    case Kind::Prompt:
      static_cast<QLabel*>(wd)->setText(qs(c.text).replace('|', '\n'));
      break;
    case Kind::Button:
      static_cast<QPushButton*>(wd)->setText(caption(c));
      break;
    case Kind::Check:
      static_cast<QCheckBox*>(wd)->setText(qs(c.text));
      static_cast<QCheckBox*>(wd)->setChecked(c.selected != 0);
      break;
    case Kind::Option: {
      int i = 0;
      for (int r : d.win->children(c.feq)) {
        Control* rc = d.win->control(r);
        if (rc->kind != Kind::Radio) continue;
        ++i;
        if (d.widgets.count(r)) static_cast<QRadioButton*>(d.widgets[r])->setChecked(i == c.selected);
      }
      static_cast<QGroupBox*>(wd)->setTitle(qs(c.text));
      break;
    }
    case Kind::Group:
      static_cast<QGroupBox*>(wd)->setTitle(qs(c.text));
      break;
    case Kind::Combo:
    case Kind::DropList: {
      auto* cb = static_cast<QComboBox*>(wd);
      cb->clear();
      if (c.source)
        for (int r = 1; r <= c.source->rowCount(); ++r) cb->addItem(qs(c.source->cell(r, 1)).trimmed());
      int idx = cb->findText(qs(c.screen).trimmed());
      if (idx >= 0) cb->setCurrentIndex(idx);
      else if (cb->isEditable()) cb->setEditText(qs(c.screen).trimmed());
      else if (c.selected > 0) cb->setCurrentIndex(c.selected - 1);
      break;
    }
    case Kind::List: {
      auto* tv = static_cast<QTreeView*>(wd);
      d.models[c.feq]->reset();
      auto& given = d.widths[c.feq];
      given.resize(c.columns.size(), 0);
      for (std::size_t i = 0; i < c.columns.size(); ++i)
        if (c.columns[i].width != given[i]) {
          given[i] = c.columns[i].width;
          if (given[i] > 0) tv->header()->resizeSection(static_cast<int>(i), static_cast<int>(given[i] * d.sx));
        }
      if (c.selected > 0) tv->setCurrentIndex(d.models[c.feq]->index(c.selected - 1, 0));
      for (int ch : d.win->children(c.feq)) placeEditor(d, *d.win->control(ch));
      break;
    }
    case Kind::Sheet: {
      auto* tw = static_cast<QTabWidget*>(wd);
      if (c.selected > 0 && c.selected <= tw->count()) tw->setCurrentIndex(c.selected - 1);
      break;
    }
    case Kind::Tab:
      break;
    case Kind::Progress: {
      auto* p = static_cast<QProgressBar*>(wd);
      p->setRange(static_cast<int>(c.rangeLow), static_cast<int>(c.rangeHigh));
      p->setValue(static_cast<int>(c.progress));
      break;
    }
    default:
      break;
  }
  d.syncing = false;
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
    d.dlg->resize(static_cast<int>(at.w * d.sx), static_cast<int>(at.h * d.sy) + d.statusH);
    if (d.status) d.status->setGeometry(0, d.dlg->height() - d.statusH, d.dlg->width(), d.statusH);
  }
  if (moved) d.dlg->move(static_cast<int>(at.x * d.sx), static_cast<int>(at.y * d.sy));
  d.syncing = false;
}

// An in-place editor sits over its cell of the list's view.
void placeEditor(WinData& d, Control& c) {
  Control* list = d.win->control(c.parent);
  QWidget* wd = d.widgets.count(c.feq) ? d.widgets[c.feq] : nullptr;
  if (!list || list->kind != Kind::List || !wd || !d.widgets.count(list->feq)) return;
  auto* tv = static_cast<QTreeView*>(d.widgets[list->feq]);
  QRect r = tv->visualRect(d.models[list->feq]->index(c.cellRow - 1, c.cellColumn - 1));
  if (r.isValid()) wd->setGeometry(r);
}

// The key filter sees the widget's input and that of the widgets it is made of
// (a combo box's line edit, a view's viewport).
void filterKeys(QWidget* wd, KeyFilter* filter) {
  wd->installEventFilter(filter);
  for (QObject* ch : wd->children())
    if (ch->isWidgetType()) ch->installEventFilter(filter);
}

// A control made while the window is open: its widget, or its end.
void createOrRemove(WinData& d, Control& c, KeyFilter* filter) {
  auto it = d.widgets.find(c.feq);
  if (c.removed) {
    if (it == d.widgets.end()) return;
    QWidget* wd = it->second;
    d.widgets.erase(it);
    QObject::disconnect(wd, nullptr, nullptr, nullptr);
    wd->hide();
    wd->deleteLater();
    return;
  }
  if (it != d.widgets.end()) return;
  Control* parent = d.win->control(c.parent);
  QWidget* pw = d.dlg;
  if (parent && d.widgets.count(parent->feq)) {
    pw = d.widgets[parent->feq];
    if (parent->kind == Kind::List) pw = static_cast<QTreeView*>(pw)->viewport();
  }
  QWidget* wd = makeWidget(d, c, pw);
  d.widgets[c.feq] = wd;
  if (parent && parent->kind == Kind::List) {
    placeEditor(d, c);
    // the editor follows its cell when the list scrolls
    auto* tv = static_cast<QTreeView*>(d.widgets[parent->feq]);
    int f = c.feq;
    QObject::connect(tv->verticalScrollBar(), &QScrollBar::valueChanged, wd, [&d, f] {
      if (Control* e = d.win ? d.win->control(f) : nullptr; e && !e->removed) placeEditor(d, *e);
    });
  } else
    wd->setGeometry(placeOf(d, c, Rect{}));
  filterKeys(wd, filter);
  wd->show();
}

void syncWindow(WinData& d) {
  Window& w = *d.win;
  d.dlg->setWindowTitle(qs(w.title));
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
  QFont font = d->dlg->font();
  if (!w.font.name.empty()) font.setFamily(qs(w.font.name));
  if (w.font.size > 0) font.setPointSize(w.font.size);
  d->dlg->setFont(font);
  unitScale(font, d->sx, d->sy);
  d->dlg->setAcceptDrops(true);  // the window model refuses what it does not accept

  // controls: their Qt parent is the window, or the page of their tab
  std::map<int, Rect> origin;  // per tab page, in units
  for (auto& c : w.controls()) {
    QWidget* parent = d->dlg;
    Rect org{0, 0, 0, 0};
    for (int p = c.parent; p; p = w.control(p)->parent)
      if (w.control(p)->kind == Kind::Tab) {
        parent = d->pages[p];
        org = origin[p];
        break;
      }
    if (c.kind == Kind::Tab) {
      Control* sheet = w.control(c.parent);
      auto* page = new QWidget;
      if (sheet && d->widgets.count(sheet->feq))
        static_cast<QTabWidget*>(d->widgets[sheet->feq])->addTab(page, qs(c.text));
      d->pages[c.feq] = page;
      d->widgets[c.feq] = page;
      origin[c.feq] = Rect{sheet ? sheet->at.x + 2 : 0, sheet ? sheet->at.y + 14 : 0, 0, 0};
      continue;
    }
    QWidget* wd = makeWidget(*d, c, parent);
    wd->setGeometry(placeOf(*d, c, org));
    d->widgets[c.feq] = wd;
  }
  // a prompt sits level with its field (the layout's offset is for text drawn
  // from the top, a label here centres its text)
  for (auto& c : w.controls()) {
    if (c.kind != Kind::Prompt || c.label.size() <= 7 || c.label.compare(c.label.size() - 7, 7, ":PROMPT") != 0) continue;
    const int f = w.feq(std::string_view(c.label).substr(0, c.label.size() - 7));
    const Control* fc = w.control(f);
    if (!fc || std::abs(fc->at.y - c.at.y) > 3 || !d->widgets.count(f) || !d->widgets.count(c.feq)) continue;
    QWidget* label = d->widgets[c.feq];
    QWidget* field = d->widgets[f];
    if (label->parentWidget() != field->parentWidget()) continue;
    QRect g = label->geometry();
    g.moveCenter(QPoint(g.center().x(), field->geometry().center().y()));
    label->setGeometry(g);
  }
  // groups are drawn behind the controls they frame
  for (auto& c : w.controls())
    if ((c.kind == Kind::Group || c.kind == Kind::Option || c.kind == Kind::Panel || c.kind == Kind::Box) &&
        d->widgets.count(c.feq))
      d->widgets[c.feq]->lower();
  auto* filter = new KeyFilter(*d);
  d->filter = filter;
  for (auto& [f, wd] : d->widgets) filterKeys(wd, filter);
  d->dlg->installEventFilter(filter);
  if (!w.statusWidths.empty()) {
    d->status = new QStatusBar(d->dlg);
    d->statusH = 22;
  }
  // a window without a position of its own is placed by the window system
  d->placed = Rect{0, 0, -1, -1};
  placeWindow(*d);
  d->timer = new QTimer(d->dlg);
  QObject::connect(d->timer, &QTimer::timeout, d->dlg, [d] {
    if (d->win && d->win->isOpen() && d->win->pending() == 0) d->win->post(Event::Timer);
  });
  for (auto& c : w.controls()) sync(*d, c);
  syncWindow(*d);
  d->dlg->setModal(true);
  d->dlg->show();
  if (w.focus() && d->widgets.count(w.focus())) d->widgets[w.focus()]->setFocus();
}

void QtDriver::closed(Window& w) {
  WinData* d = dataOf(w);
  if (!d) return;
  d->win = nullptr;
  for (auto& [f, m] : d->models) m->detach();
  d->timer->stop();
  d->dlg->hide();
  d->dlg->deleteLater();
  w.driverData = nullptr;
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
    if (!c->removed) sync(*d, *c);
    if (c->created && !c->removed) placeEditor(*d, *c);
  }
}

void QtDriver::focused(Window& w, int feq) {
  WinData* d = dataOf(w);
  if (d && d->widgets.count(feq)) d->widgets[feq]->setFocus();
}

void QtDriver::waitEvent(Window& w) {
  while (w.isOpen() && !w.hasEvents()) {
    if (!dataOf(w)) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

int QtDriver::message(const MessageRequest& m) {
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
  QMenu menu;
  std::map<QAction*, int> numbers;
  int n = 0;
  for (const auto& it : items) {
    if (it.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(qs(it.text));
    a->setEnabled(it.enabled);
    a->setCheckable(it.checked);
    a->setChecked(it.checked);
    numbers[a] = ++n;
  }
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen && numbers.count(chosen) ? numbers[chosen] : 0;
}

bool QtDriver::fileDialog(const FileRequest& f, std::string& result) {
  QStringList parts = qs(f.filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  QString filter = filters.join(";;");
  if (f.save) {
    QString s = QFileDialog::getSaveFileName(nullptr, qs(f.title), qs(f.path), filter);
    if (s.isEmpty()) return false;
    result = s.toStdString();
    return true;
  }
  if (f.multi) {
    QStringList s = QFileDialog::getOpenFileNames(nullptr, qs(f.title), qs(f.path), filter);
    if (s.isEmpty()) return false;
    QFileInfo first(s.front());
    result = first.absolutePath().toStdString();
    for (const auto& x : s) result += "|" + QFileInfo(x).fileName().toStdString();
    return true;
  }
  QString s = QFileDialog::getOpenFileName(nullptr, qs(f.title), qs(f.path), filter);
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
  int frameW = 0, frameH = 0;
  if (const WinData* d = dataOf(w)) {
    sx = d->sx;
    sy = d->sy;
    // the model places the frame's corner but sizes the inside: the frame's
    // borders and title must fit on the desktop as well
    frameW = d->dlg->frameGeometry().width() - d->dlg->width();
    frameH = d->dlg->frameGeometry().height() - d->dlg->height();
  } else {
    QFont font = QApplication::font();
    if (!w.font.name.empty()) font.setFamily(qs(w.font.name));
    if (w.font.size > 0) font.setPointSize(w.font.size);
    unitScale(font, sx, sy);
  }
  // whole units inside the pixels, so a window put on the edge stays on it
  const int x = static_cast<int>(std::ceil(all.x() / sx)), y = static_cast<int>(std::ceil(all.y() / sy));
  const int right = static_cast<int>(std::floor((all.x() + all.width() - frameW) / sx));
  const int bottom = static_cast<int>(std::floor((all.y() + all.height() - frameH - (dataOf(w) ? dataOf(w)->statusH : 0)) / sy));
  return Rect{x, y, right - x, bottom - y};
}

QWidget* QtDriver::widget(Window& w) {
  WinData* d = dataOf(w);
  return d ? d->dlg : nullptr;
}

QWidget* QtDriver::controlWidget(Window& w, int feq) {
  WinData* d = dataOf(w);
  return d && d->widgets.count(feq) ? d->widgets[feq] : nullptr;
}

bool QtDriver::screenshot(Window& w, const std::string& path) {
  QWidget* wd = widget(w);
  if (!wd) return false;
  QCoreApplication::processEvents();
  return wd->grab().save(qs(path), "PNG");
}

}  // namespace ui
