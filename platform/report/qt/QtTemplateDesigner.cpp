/*
 * Shows a window for editing a report template: a field tree, a canvas drawing the page and a
 * panel of properties, over one shared TemplateDesigner model. Edits from toolbar, panel, mouse or
 * keys go to the model, and refresh then shows the model again in the widgets. The canvas
 * announces its edits through the changed signal, which leads to the same refresh. While refresh
 * fills the widgets it sets filling_, and the panel's handlers then do nothing, so showing a value
 * is not taken for an edit. Positions are in thousandths of an inch, which scale turns into
 * pixels.
 */
#include "report/qt/QtTemplateDesigner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "report/PaperTable.h"
#include "report/TemplateRun.h"

namespace report::qt {

namespace {

constexpr Thou kCaption = 160;       // the strip naming a band
constexpr Thou kMinStrip = 200;      // an empty band still has room to drop on
constexpr Thou kAutoShown = 1500;    // how wide an automatic width is drawn
constexpr const char* kFieldMime = "application/x-tly-template-field";

// Red is in the lowest byte, the reverse of the usual RGB order: 0x00A5FF gives red 255, green
// 165, blue 0. The caller chooses with `none` what an absent colour looks like.
QColor qcolour(Colour c, QColor none) {
  if (c == kNoColour) return none;
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The text stands for the control on the canvas, not for its printed value: a field shows as
// [name], an expression with a leading =, a total as Sum(name). The function names are indexed by
// the TotalKind value, so their order must follow that enum.
QString controlText(const TControl& c) {
  switch (c.kind) {
    case TControlKind::Field: return "[" + QString::fromStdString(c.text) + "]";
    case TControlKind::Expression: return "=" + QString::fromStdString(c.text);
    case TControlKind::Total: {
      static const char* fn[] = {"Sum", "Count", "Average", "Minimum", "Maximum"};
      return QString(fn[static_cast<int>(c.total)]) + "(" + QString::fromStdString(c.text) + ")";
    }
    case TControlKind::Image: return "Image " + QString::fromStdString(c.text);
    default: return QString::fromStdString(c.text);
  }
}

}  // namespace

// ---- colours

namespace {

// The inverse of qcolour for a real colour: red goes back into the lowest byte, and the alpha is
// dropped.
Colour toColour(const QColor& q) { return q.red() | (q.green() << 8) | (q.blue() << 16); }

QIcon swatch(Colour c) {
  QPixmap p(16, 16);
  p.fill(c == kNoColour ? QColor(Qt::transparent) : qcolour(c, Qt::white));
  QPainter g(&p);
  g.setPen(QColor(0x80, 0x80, 0x80));
  g.drawRect(0, 0, 15, 15);
  // The diagonal tells "no colour" from a white swatch, which would otherwise look much the same
  // on a light menu.
  if (c == kNoColour) g.drawLine(0, 15, 15, 0);
  return QIcon(p);
}

}  // namespace

// The entry for no colour must be added first, because setColour takes its text from the front of
// the menu. The menu must also be attached before the closing setColour call, which reads it
// through menu().
ColourButton::ColourButton(const QString& noneText, QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* menu = new QMenu(this);
  auto add = [&](const QString& text, Colour c) {
    QAction* a = menu->addAction(swatch(c), text);
    // setColour and action() find an entry by this data. The separators and "More Colours..." have
    // none, so their isValid test passes over them.
    a->setData(static_cast<int>(c));
    connect(a, &QAction::triggered, this, [this, c] { pick(c); });
  };
  add(noneText, kNoColour);
  menu->addSeparator();
  static const struct {
    const char* name;
    Colour c;
  } standard[] = {{"Black", 0x000000},  {"Dark Grey", 0x404040}, {"Grey", 0x808080},   {"Light Grey", 0xD3D3D3},
                  {"White", 0xFFFFFF},  {"Maroon", 0x000080},    {"Red", 0x0000FF},    {"Orange", 0x00A5FF},
                  {"Yellow", 0x00FFFF}, {"Green", 0x008000},     {"Lime", 0x00FF00},   {"Teal", 0x808000},
                  {"Navy", 0x800000},   {"Blue", 0xFF0000},      {"Purple", 0x800080}, {"Pale Blue", 0xF0E0C0}};
  for (const auto& s : standard) add(s.name, s.c);
  menu->addSeparator();
  QAction* more = menu->addAction("More Colours...");
  connect(more, &QAction::triggered, this, [this] {
    const QColor q = QColorDialog::getColor(qcolour(colour_, Qt::white), this, "Colour");
    // A cancelled colour dialog returns an invalid colour, and the button then keeps what it had
    // without emitting chosen.
    if (q.isValid()) pick(toColour(q));
  });
  setMenu(menu);
  setColour(kNoColour);
}

// Shows a colour without emitting chosen, which lets refresh fill the panel; pick is the path for
// a user's choice. A colour in the menu shows its name, so 0x00A5FF reads "Orange". Another shows
// its hex digits with red first, so 0x00A5FE reads "#FEA500".
void ColourButton::setColour(Colour c) {
  colour_ = c;
  setIcon(swatch(c));
  QString text = menu()->actions().front()->text();
  if (c != kNoColour) {
    text = QString("#%1").arg(qcolour(c, Qt::white).rgb() & 0xFFFFFF, 6, 16, QChar('0')).toUpper();
    for (QAction* a : menu()->actions())
      if (a->data().isValid() && a->data().toInt() == c) text = a->text();
  }
  setText(text);
}

// Finds the menu entry for a colour; null when the menu has no entry for it, as with one chosen
// under "More Colours...".
QAction* ColourButton::action(Colour c) const {
  for (QAction* a : menu()->actions())
    if (a->data().isValid() && a->data().toInt() == c) return a;
  return nullptr;
}

// The button is updated before the signal goes out, so a listener that asks the button sees the
// new colour.
void ColourButton::pick(Colour c) {
  setColour(c);
  emit chosen(c);
}

// ---- the page

DesignerCanvas::DesignerCanvas(TemplateDesigner& model, QWidget* parent) : QWidget(parent), m_(model) {
  // Drops bring fields from the tree, and the strong focus policy lets the canvas take the arrow
  // and Delete keys after a click or Tab.
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(p);
  relayout();
}

// Pixels for a thousandth of an inch, at 96 pixels an inch and 100 % zoom: 0.096, so 1000 units
// are 96 pixels. At 50 % they are 48.
double DesignerCanvas::scale() const { return m_.zoom() / 100.0 * 96.0 / 1000.0; }

// Adds up the bands above the wanted one, each as its caption strip plus at least kMinStrip. With
// a top margin of 500 and a first band less than 200 high, the second starts at 500 + 160 + 200 =
// 860. A band that is not in the list gives the bottom of the last one, which relayout and
// paintEvent use.
Thou DesignerCanvas::bandTop(const BandRef& want) const {
  Thou y = m_.tpl().margins[1];
  for (const BandRef& b : m_.bands()) {
    if (b == want) return y;
    y += kCaption + std::max(kMinStrip, templateBandHeight(*m_.band(b), m_.tpl().font));
  }
  return y;
}

void DesignerCanvas::relayout() {
  Thou pw = 0, ph = 0;
  m_.tpl().pageSize(pw, ph);
  // The level -99 is meant to match no band, so bandTop returns the end of them all. The page is
  // drawn longer than the paper when the bands and their caption strips need more room.
  const Thou bottom = std::max(ph, bandTop(BandRef{TBandKind::Detail, -99}) + m_.tpl().margins[3]);
  // The 40 pixels are a border of 20 on each side, the same 20 that toPage and toWidget take off
  // and add. The three must change together.
  setFixedSize(static_cast<int>(pw * scale()) + 40, static_cast<int>(bottom * scale()) + 40);
  update();
}

// The inverse of toWidget, without rounding. At 100 % zoom, widget x 116 is (116 - 20) / 0.096 =
// 1000 on the page.
QPointF DesignerCanvas::toPage(QPoint p) const { return QPointF((p.x() - 20) / scale(), (p.y() - 20) / scale()); }

QPoint DesignerCanvas::toWidget(Thou x, Thou y) const {
  return QPoint(static_cast<int>(std::lround(x * scale())) + 20, static_cast<int>(std::lround(y * scale())) + 20);
}

// Looks at the height only, so a point beside the page still finds a band. The caption strip
// belongs to its band and gives a yInBand of 0. On false, neither output has been set.
bool DesignerCanvas::bandAt(QPoint p, BandRef& band, Thou& yInBand) const {
  const QPointF at = toPage(p);
  for (const BandRef& b : m_.bands()) {
    const Thou top = bandTop(b);
    const Thou h = std::max(kMinStrip, templateBandHeight(*m_.band(b), m_.tpl().font));
    if (at.y() >= top && at.y() < top + kCaption + h) {
      band = b;
      // Offsets inside a band start below its caption, as controlRect and paintEvent place
      // controls, so the strip's height is taken off too.
      yInBand = std::max<Thou>(0, static_cast<Thou>(at.y()) - top - kCaption);
      return true;
    }
  }
  return false;
}

// The control's place in widget pixels, shared by drawing, clicking and scrolling into view. A
// reference whose band or index no longer exists gives a null rectangle instead of reading past
// the controls.
QRect DesignerCanvas::controlRect(const ControlRef& c) const {
  const TBand* b = m_.band(c.band);
  if (!b || c.index < 0 || c.index >= static_cast<int>(b->controls.size())) return {};
  const TControl& k = b->controls[c.index];
  const Thou x = m_.tpl().margins[0] + k.at.x;
  const Thou y = bandTop(c.band) + kCaption + k.at.y;
  // These sizes are for display and are not written to the model: an automatic width shows as 1500
  // and a missing height as 180. A line keeps its own height, since zero is what makes it level.
  const Thou w = k.at.w == kAutoWidth ? kAutoShown : k.at.w;
  const Thou h = k.at.h > 0 || k.kind == TControlKind::Line ? k.at.h : 180;
  return QRect(toWidget(x, y), toWidget(x + w, y + h)).normalized().adjusted(0, 0, 1, 1);
}

// Finds the control under a point, trying bands and controls in the reverse of the drawing order.
// On false, c and corner are left as they were.
bool DesignerCanvas::hit(QPoint p, ControlRef& c, bool& corner) const {
  // The topmost (last drawn) control wins.
  const auto bands = m_.bands();
  for (auto bi = bands.rbegin(); bi != bands.rend(); ++bi) {
    const TBand* b = m_.band(*bi);
    for (int i = static_cast<int>(b->controls.size()); i-- > 0;) {
      // Three extra pixels around the control make a thin line possible to click.
      const QRect r = controlRect({*bi, i}).adjusted(-3, -3, 3, 3);
      if (r.contains(p)) {
        c = {*bi, i};
        // The resize corner is the bottom right of the widened rectangle, within 8 pixels counted
        // as across plus down: 5 across and 3 down still resizes, 5 and 4 moves.
        corner = (r.bottomRight() - p).manhattanLength() <= 8;
        return true;
      }
    }
  }
  return false;
}

// Paints from back to front: paper, margins, then each band with its controls, and the selection
// last so that no control covers its handles. Band heights follow the same rule as in bandAt, so
// that a click lands on the band seen there; a change to one must be made in the other.
void DesignerCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Template& t = m_.tpl();
  Thou pw = 0, ph = 0;
  t.pageSize(pw, ph);
  const QRect page(toWidget(0, 0), toWidget(pw, std::max(ph, bandTop(BandRef{TBandKind::Detail, -99}) + t.margins[3])));
  p.fillRect(page, Qt::white);
  // Margins.
  p.setPen(QPen(QColor(0x99, 0xBB, 0xDD), 1, Qt::DashLine));
  p.drawRect(QRect(toWidget(t.margins[0], t.margins[1]), toWidget(pw - t.margins[2], page.height() / scale() - t.margins[3])));
  // Grid dots every grid step inside the bands.
  QFont captionFont = font();
  captionFont.setPointSizeF(7.5);
  for (const BandRef& b : m_.bands()) {
    const TBand& band = *m_.band(b);
    const Thou top = bandTop(b);
    const Thou h = std::max(kMinStrip, templateBandHeight(band, t.font));
    const QRect cap(toWidget(t.margins[0], top), toWidget(pw - t.margins[2], top + kCaption));
    p.fillRect(cap, QColor(0xDD, 0xE6, 0xF0));
    p.setPen(QColor(0x33, 0x44, 0x55));
    p.setFont(captionFont);
    p.drawText(cap.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(m_.bandCaption(b)) + (band.pageBefore ? "  (new page)" : ""));
    const QRect body(toWidget(t.margins[0], top + kCaption), toWidget(pw - t.margins[2], top + kCaption + h));
    if (band.fill != kNoColour) p.fillRect(body, qcolour(band.fill, Qt::white));
    // Dots appear only with snapping on and at least 6 pixels between them. A grid of 100 shows at
    // 100 % zoom, 9.6 pixels apart, but not at 50 %, where 4.8 pixels would crowd the band and
    // cost many points to draw.
    if (m_.snap() && m_.grid() * scale() >= 6) {
      p.setPen(QColor(0xCC, 0xCC, 0xCC));
      for (Thou gy = 0; gy < h; gy += m_.grid())
        for (Thou gx = 0; gx < pw - t.margins[0] - t.margins[2]; gx += m_.grid())
          p.drawPoint(toWidget(t.margins[0] + gx, top + kCaption + gy));
    }
    p.setPen(QPen(QColor(0xAA, 0xAA, 0xAA), 1, Qt::DotLine));
    p.drawLine(body.bottomLeft(), body.bottomRight());
    for (int i = 0; i < static_cast<int>(band.controls.size()); ++i) {
      const TControl& c = band.controls[i];
      const QRect r = controlRect({b, i});
      QFont f = font();
      // The control's own size comes first, then the template's, then 8 points. After zooming the
      // size is held at 4 or more: 8 points at 25 % would be 2 and is drawn at 4.
      const double pt = c.font.size > 0 ? c.font.size : t.font.size > 0 ? t.font.size : 8;
      f.setPointSizeF(std::max(4.0, pt * m_.zoom() / 100.0));
      f.setBold(c.font.style & kBold);
      f.setItalic(c.font.style & kItalic);
      p.setFont(f);
      p.setBrush(Qt::NoBrush);
      switch (c.kind) {
        case TControlKind::Line:
          // A thin line is still drawn one pixel wide: a width of 10 at 100 % zoom comes to 0.96
          // pixels and is raised to 1.
          p.setPen(QPen(qcolour(c.border, Qt::black), std::max(1.0, c.lineWidth * scale())));
          // The end points are worked out from the control and not taken from r, which is
          // normalized and so has lost the direction of a line with a negative width or height.
          p.drawLine(toWidget(t.margins[0] + c.at.x, top + kCaption + c.at.y),
                     toWidget(t.margins[0] + c.at.x + c.at.w, top + kCaption + c.at.y + c.at.h));
          break;
        case TControlKind::Box:
        case TControlKind::Ellipse:
          p.setPen(c.border == kNoColour ? QPen(Qt::NoPen) : QPen(qcolour(c.border, Qt::black)));
          p.setBrush(c.fill == kNoColour ? QBrush(Qt::NoBrush) : QBrush(qcolour(c.fill, Qt::white)));
          c.kind == TControlKind::Ellipse ? p.drawEllipse(r) : p.drawRect(r);
          break;
        default: {
          if (c.fill != kNoColour) p.fillRect(r, qcolour(c.fill, Qt::white));
          // A dashed frame marks an automatic width, whose drawn width is not the printed one.
          p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 1, c.at.w == kAutoWidth ? Qt::DashLine : Qt::SolidLine));
          p.drawRect(r);
          p.setPen(c.hidden ? QColor(0xAA, 0xAA, 0xAA) : qcolour(c.font.colour, Qt::black));
          // Decimal alignment is shown as right alignment here.
          const int align = c.align == Align::Right || c.align == Align::Decimal ? Qt::AlignRight
                            : c.align == Align::Center                          ? Qt::AlignHCenter
                                                                                : Qt::AlignLeft;
          const QRect inner = r.adjusted(2, 0, -2, 0);
          p.drawText(inner, align | Qt::AlignVCenter, p.fontMetrics().elidedText(controlText(c), Qt::ElideRight, inner.width()));
        }
      }
    }
  }
  // The selection: handles at the corners.
  p.setBrush(QColor(0x20, 0x60, 0xC0));
  p.setPen(QPen(QColor(0x20, 0x60, 0xC0), 1));
  for (const auto& s : m_.selection()) {
    // A stale reference gives a null rectangle from controlRect, so this loop needs no check of
    // its own before it draws.
    const QRect r = controlRect(s);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(-1, -1, 1, 1));
    p.setBrush(QColor(0x20, 0x60, 0xC0));
    for (QPoint c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) p.drawRect(QRect(c - QPoint(3, 3), QSize(6, 6)));
  }
}

// A press settles the selection and what a drag would do; the model's controls are not moved or
// resized until the button is released.
void DesignerCanvas::mousePressEvent(QMouseEvent* e) {
  setFocus();
  ControlRef c;
  bool corner = false;
  if (!hit(e->pos(), c, corner)) {
    BandRef b;
    Thou y = 0;
    // A click on a band's strip outside its controls chooses the band.
    if (!bandAt(e->pos(), b, y) || !m_.selectBand(b)) m_.clearSelection();
    drag_ = Drag::None;
  } else {
    const bool add = e->modifiers() & Qt::ControlModifier;
    const auto& sel = m_.selection();
    // Pressing a control that is already selected, without Ctrl, keeps the whole selection, so
    // that several controls can be dragged together. Selecting it again would leave just the one.
    if (add || std::find(sel.begin(), sel.end(), c) == sel.end()) m_.select(c, add);
    drag_ = corner ? Drag::Resize : Drag::Move;
    // The start is kept in page units rather than pixels, so the distance at release can go to the
    // model as it is.
    dragFrom_ = dragLast_ = toPage(e->pos());
  }
  update();
  emit changed();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (drag_ == Drag::None) return;
  // The position is only noted, and nothing is redrawn during the drag; the controls jump to their
  // new place on release.
  dragLast_ = toPage(e->pos());
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (drag_ == Drag::None) return;
  dragLast_ = toPage(e->pos());
  // The distance is rounded to whole units. At 100 % zoom one pixel is 1 / 0.096, about 10.4, and
  // moves a control by 10. A press and release on the same spot gives zero and makes no edit.
  const auto dx = static_cast<Thou>(std::lround(dragLast_.x() - dragFrom_.x()));
  const auto dy = static_cast<Thou>(std::lround(dragLast_.y() - dragFrom_.y()));
  // One edit per drag, so that one undo takes it back.
  if (dx != 0 || dy != 0) {
    if (drag_ == Drag::Move) m_.moveSelection(dx, dy);
    else m_.resizeSelection(dx, dy);
  }
  drag_ = Drag::None;
  relayout();
  emit changed();
}

// The keys handled here end in relayout and changed, so the panel follows. Others go to QWidget,
// which leaves them unaccepted so that they reach the dialog, as Esc must to close it.
void DesignerCanvas::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  switch (e->key()) {
    case Qt::Key_Left: m_.nudge(-1, 0, shift); break;
    case Qt::Key_Right: m_.nudge(1, 0, shift); break;
    case Qt::Key_Up: m_.nudge(0, -1, shift); break;
    case Qt::Key_Down: m_.nudge(0, 1, shift); break;
    case Qt::Key_Delete: m_.deleteSelection(); break;
    case Qt::Key_A:
      if (e->modifiers() & Qt::ControlModifier) {
        // Ctrl+A needs a selected control to know which band is meant, and takes the band of the
        // first one. With nothing selected it changes nothing.
        if (!m_.selection().empty()) m_.selectAll(m_.selection().front().band);
        break;
      }
      [[fallthrough]];
    default: QWidget::keyPressEvent(e); return;
  }
  relayout();
  emit changed();
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(kFieldMime)) e->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* e) {
  BandRef b;
  Thou y = 0;
  // A field is accepted only over a band. Above the first or below the last one the pointer shows
  // that a drop is refused.
  if (e->mimeData()->hasFormat(kFieldMime) && bandAt(e->position().toPoint(), b, y)) e->acceptProposedAction();
  else e->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent* e) {
  BandRef b;
  Thou y = 0;
  // The data is the field's index in the dictionary, written in decimal by FieldTree::mimeData. It
  // is checked against the dictionary's size before use.
  const int index = QString::fromUtf8(e->mimeData()->data(kFieldMime)).toInt();
  const auto& fields = m_.setup().dictionary;
  if (!bandAt(e->position().toPoint(), b, y) || index < 0 || index >= static_cast<int>(fields.size())) {
    e->ignore();
    return;
  }
  // Control positions count from the left margin: a drop at page x 1250 with a margin of 500 lands
  // at 750. A drop inside the margin lands at 0.
  const Thou x = std::max<Thou>(0, static_cast<Thou>(toPage(e->position().toPoint()).x()) - m_.tpl().margins[0]);
  m_.dropField(b, fields[index], x, y);
  e->acceptProposedAction();
  relayout();
  emit changed();
}

// ---- the field tree

namespace {

// The dictionary tree as a drag source. It carries a field's index rather than its name, so the
// canvas and the tree must be looking at the same dictionary.
class FieldTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    // Group and file rows have no index in their user data. Returning null for them keeps Qt from
    // starting a drag.
    if (items.isEmpty() || !items[0]->data(0, Qt::UserRole).isValid()) return nullptr;
    auto* m = new QMimeData;
    m->setData(kFieldMime, QByteArray::number(items[0]->data(0, Qt::UserRole).toInt()));
    return m;
  }
  QStringList mimeTypes() const override { return {kFieldMime}; }
};

}  // namespace

// ---- the window

QtTemplateDesigner::QtTemplateDesigner(TemplateDesigner& model, QWidget* parent) : QDialog(parent), m_(model) {
  resize(1180, 760);
  auto* bar = new QToolBar(this);
  // Makes a toolbar button with an optional shortcut. The handlers that change the model end in
  // refresh, since the model does not tell the window of a change itself.
  auto act = [&](const char* text, QKeySequence key, auto fn) {
    QAction* a = bar->addAction(QString::fromUtf8(text), this, fn);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  act("Open...", QKeySequence::Open, [this] {
    std::string file = m_.fileName();
    std::string error;
    // askFile gets the current name and may replace it; the flag is false for opening and true for
    // saving. If it is absent or answers false, the rest of the condition is skipped and no error
    // is shown.
    if (m_.setup().askFile && m_.setup().askFile(file, false) && !m_.load(file, error)) say(error);
    refresh();
  });
  save_ = act("Save", QKeySequence::Save, [this] {
    std::string error;
    // A save can fail with no error text, and then the status line is left as it was.
    if (!m_.save(error) && !error.empty()) say(error);
    refresh();
  });
  act("Save As...", QKeySequence(), [this] {
    std::string file = m_.fileName();
    std::string error;
    if (m_.setup().askFile && m_.setup().askFile(file, true) && !m_.saveAs(file, error)) say(error);
    refresh();
  });
  bar->addSeparator();
  undo_ = act("Undo", QKeySequence::Undo, [this] {
    m_.undo();
    refresh();
  });
  redo_ = act("Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
    m_.redo();
    refresh();
  });
  act("Delete", QKeySequence(), [this] {
    m_.deleteSelection();
    refresh();
  });
  act("Align Left", QKeySequence(), [this] {
    m_.alignSelection(AlignEdge::Left);
    refresh();
  });
  act("Align Top", QKeySequence(), [this] {
    m_.alignSelection(AlignEdge::Top);
    refresh();
  });
  bar->addSeparator();
  act("Align Right", QKeySequence(), [this] {
    m_.alignSelection(AlignEdge::Right);
    refresh();
  });
  act("Align Bottom", QKeySequence(), [this] {
    m_.alignSelection(AlignEdge::Bottom);
    refresh();
  });
  bar->addSeparator();
  place_ = new QComboBox(bar);
  place_->addItems({"Add...", "Text", "Expression", "Text Block", "Line", "Box", "Ellipse", "Image"});
  // The separator takes an index of its own, 8. The controls are therefore entries 1 to 7, and the
  // bands start at 9.
  place_->insertSeparator(place_->count());
  place_->addItems({"Page Header", "Page Footer", "Report Header", "Report Footer", "Detail", "Break Level..."});
  bar->addWidget(place_);
  connect(place_, &QComboBox::activated, this, [this](int i) {
    // Both tables follow the order of the entries in place_: entry 1 is kinds[0] and entry 9 is
    // bands[0]. A new entry must go into the list and its table at the same position.
    static const TControlKind kinds[] = {TControlKind::Text, TControlKind::Expression, TControlKind::TextBlock,
                                         TControlKind::Line, TControlKind::Box, TControlKind::Ellipse,
                                         TControlKind::Image};
    static const TBandKind bands[] = {TBandKind::PageHeader, TBandKind::PageFooter, TBandKind::ReportHeader,
                                      TBandKind::ReportFooter, TBandKind::Detail};
    const QString what = place_->itemText(i);
    // The box goes back to "Add..." so that it works as a menu. The text is read before this, and
    // setCurrentIndex does not emit activated, so the handler is not entered again.
    place_->setCurrentIndex(0);
    if (i >= 1 && i <= 7) {
      // A control goes on the chosen band (the detail when none is chosen).
      const BandRef b = m_.hasCurrentBand() ? m_.currentBand() : m_.addBand(TBandKind::Detail);
      const TControlKind k = kinds[i - 1];
      m_.place(b, k, {0, 0, k == TControlKind::Line ? 2000 : 1500, k == TControlKind::Line ? 0 : 200},
               k == TControlKind::Text ? "Text" : k == TControlKind::Expression ? "1" : "");
    } else if (what == "Break Level...") {
      bool ok = false;
      const QString on = QInputDialog::getText(this, "Break Level", "Break when this expression changes:",
                                               QLineEdit::Normal, QString(), &ok);
      std::string error;
      if (ok && !m_.addBreak(on.toStdString(), error)) say(error);
      else if (ok) m_.selectBand({TBandKind::GroupHeader, static_cast<int>(m_.tpl().groups.size()) - 1});
    } else {
      // Entries 9 to 13 are matched by their text. addBand returns the band to choose, so the
      // panel shows it at once.
      for (int k = 0; k < 5; ++k)
        if (what == place_->itemText(9 + k)) m_.selectBand(m_.addBand(bands[k]));
    }
    refresh();
  });
  removeBand_ = act("Remove Band", QKeySequence(), [this] {
    if (m_.hasCurrentBand()) m_.removeBand(m_.currentBand());
    refresh();
  });
  removeBreak_ = act("Remove Break", QKeySequence(), [this] {
    const BandRef b = m_.currentBand();
    // A break can be removed from either its header or its footer, as both carry the level that
    // names it.
    if (m_.hasCurrentBand() && (b.kind == TBandKind::GroupHeader || b.kind == TBandKind::GroupFooter))
      m_.removeBreak(b.level);
    refresh();
  });
  bar->addSeparator();
  act("Zoom In", QKeySequence::ZoomIn, [this] {
    m_.setZoom(m_.zoom() + 25);
    refresh();
  });
  act("Zoom Out", QKeySequence::ZoomOut, [this] {
    m_.setZoom(m_.zoom() - 25);
    refresh();
  });
  QAction* snap = act("Snap", QKeySequence(), [this](bool on) {
    m_.setSnap(on);
    refresh();
  });
  snap->setCheckable(true);
  // setChecked emits toggled but not triggered, so the handler above does not run. Its refresh
  // would use the canvas and panel, which are not made yet.
  snap->setChecked(m_.snap());
  bar->addSeparator();
  preview_ = act("Preview", QKeySequence::Print, [this] { m_.preview(); });
  act("Close", QKeySequence(), [this] { reject(); });

  tree_ = new FieldTree(this);
  tree_->setHeaderLabels({"Field", "Picture"});
  tree_->setDragEnabled(true);
  tree_->setDragDropMode(QAbstractItemView::DragOnly);
  buildTree();

  canvas_ = new DesignerCanvas(m_, this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(canvas_);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Mouse, key and drop edits on the canvas reach the panel and the toolbar through this one
  // connection.
  connect(canvas_, &DesignerCanvas::changed, this, &QtTemplateDesigner::refresh);

  QWidget* props = buildPanel();

  auto* split = new QSplitter(this);
  split->addWidget(tree_);
  split->addWidget(scroll_);
  auto* propsScroll = new QScrollArea(this);
  propsScroll->setWidget(props);
  propsScroll->setWidgetResizable(true);
  propsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel is shown whole across, scrolled only up and down.
  propsScroll->setMinimumWidth(props->minimumSizeHint().width() + propsScroll->verticalScrollBar()->sizeHint().width() + 4);
  split->addWidget(propsScroll);
  // Only the canvas in the middle takes extra width. The properties cannot be dragged shut.
  split->setStretchFactor(1, 1);
  split->setCollapsible(2, false);
  split->setSizes({210, 600, 370});
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(4, 4, 4, 4);
  lay->addWidget(bar);
  lay->addWidget(split);
  // On a small screen the window takes the screen (its frame included); the
  // page shrinks first, the field list and the properties stay whole.
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    const int frame = 40;
    resize(std::min(width(), room.width() - 8), std::min(height(), room.height() - frame));
  }
  // The first fill. It touches the panel's widgets, the toolbar actions and the canvas, so it must
  // come after they are all made.
  refresh();
}

// Makes the property widgets, lays them out and connects them to the model. They are filled later
// by refresh, so the order of entries in the lists here must agree with the index arithmetic
// there.
QWidget* QtTemplateDesigner::buildPanel() {
  auto* props = new QWidget(this);
  auto* form = new QFormLayout(props);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  text_ = new QLineEdit(props);
  image_ = new QPushButton("Image File...", props);
  picture_ = new QLineEdit(props);
  total_ = new QComboBox(props);
  // "(none)" is entry 0, so a TotalKind is its entry less one: "Sum" is entry 1 and kind 0. The
  // reset list has no such entry and uses the TotalReset value as it is.
  total_->addItems({"(none)", "Sum", "Count", "Average", "Minimum", "Maximum"});
  reset_ = new QComboBox(props);
  reset_->addItems({"Group", "Page", "Report"});
  hidden_ = new QCheckBox("Hidden", props);
  fontName_ = new QComboBox(props);
  fontName_->setEditable(true);
  fontName_->addItem("(report font)");
  fontName_->addItems({"Arial", "Arial Narrow", "Courier New", "Times New Roman", "Verdana"});
  fontSize_ = new QSpinBox(props);
  fontSize_->setRange(0, 144);
  // The special text stands in for the lowest value, so 0 reads "(report)" and means that the
  // control has no size of its own. The band height shows its 0 as "Automatic" in the same way.
  fontSize_->setSpecialValueText("(report)");
  fontSize_->setSuffix(" pt");
  auto styleButton = [&](const char* text, bool bold, bool italic, bool underline) {
    auto* b = new QToolButton(props);
    b->setText(text);
    b->setCheckable(true);
    QFont f = b->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    b->setFont(f);
    return b;
  };
  bold_ = styleButton("B", true, false, false);
  italic_ = styleButton("I", false, true, false);
  underline_ = styleButton("U", false, false, true);
  textColour_ = new ColourButton("Automatic", props);
  fill_ = new ColourButton("None", props);
  border_ = new ColourButton("None", props);
  lineWidth_ = new QSpinBox(props);
  lineWidth_->setRange(0, 1000);
  lineWidth_->setSingleStep(5);
  lineWidth_->setSuffix(" /1000 in");
  align_ = new QComboBox(props);
  // The position in this list is cast straight to Align, so the entries must stay in the order of
  // that enum.
  align_->addItems({"Left", "Center", "Right", "Decimal"});

  bandName_ = new QLabel(props);
  bandHeight_ = new QSpinBox(props);
  bandHeight_->setRange(0, 20000);
  bandHeight_->setSingleStep(50);
  bandHeight_->setSpecialValueText("Automatic");
  pageBefore_ = new QCheckBox("New page before", props);
  pageAfter_ = new QCheckBox("New page after", props);
  bandFill_ = new ColourButton("None", props);
  breakOn_ = new QLineEdit(props);

  name_ = new QLineEdit(props);
  filter_ = new QLineEdit(props);
  order_ = new QLineEdit(props);
  copies_ = new QSpinBox(props);
  copies_->setRange(1, 999);
  paper_ = new QComboBox(props);
  int papers = 0;
  const PaperRow* rows = paperTable(papers);
  // The paper's code goes along as item data, and the entry is found by it, not by position.
  // refresh uses the code 0 for a size of the user's own.
  for (int i = 0; i < papers; ++i) paper_->addItem(QString::fromUtf8(rows[i].name), rows[i].code);
  landscape_ = new QCheckBox("Landscape", props);
  status_ = new QLabel(props);
  status_->setWordWrap(true);
  status_->setStyleSheet("color: #A01010");

  // Puts several small widgets in one form row; the stretch at the end keeps them together at the
  // left.
  auto row = [&](std::initializer_list<QWidget*> ws) {
    auto* w = new QWidget(props);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : ws) h->addWidget(x);
    h->addStretch();
    return w;
  };
  form->addRow(new QLabel("<b>Selection</b>"));
  form->addRow("Text / name:", text_);
  form->addRow("", image_);
  form->addRow("Picture:", picture_);
  form->addRow("Font:", fontName_);
  form->addRow("Size:", row({fontSize_, bold_, italic_, underline_}));
  form->addRow("Colour:", textColour_);
  form->addRow("Fill:", fill_);
  form->addRow("Border:", row({border_, lineWidth_}));
  form->addRow("Alignment:", align_);
  form->addRow("Total:", total_);
  form->addRow("Reset:", reset_);
  form->addRow("", hidden_);
  form->addRow(new QLabel("<b>Band</b>"));
  form->addRow(bandName_);
  form->addRow("Height:", bandHeight_);
  form->addRow("", pageBefore_);
  form->addRow("", pageAfter_);
  form->addRow("Shading:", bandFill_);
  form->addRow("Break on:", breakOn_);
  form->addRow(new QLabel("<b>Report</b>"));
  form->addRow("Name:", name_);
  form->addRow("Filter:", filter_);
  form->addRow("Order:", order_);
  form->addRow("Copies:", copies_);
  form->addRow("Paper:", paper_);
  form->addRow("", landscape_);
  form->addRow(status_);

  // Every choice goes to the model, then the panel shows the model again.
  auto sel = [this](const std::function<void()>& fn) {
    // refresh sets check boxes and buttons whose toggled signals arrive here. Without the filling_
    // test, showing a control would write its values back as edits and call refresh again from
    // inside itself.
    if (filling_ || m_.selection().empty()) return;
    fn();
    refresh();
  };
  auto band = [this](const std::function<void(const BandRef&)>& fn) {
    // The same guard for the band's properties; it needs a chosen band instead of a selected
    // control.
    if (filling_ || !m_.hasCurrentBand()) return;
    fn(m_.currentBand());
    refresh();
  };
  connect(text_, &QLineEdit::editingFinished, this, &QtTemplateDesigner::applyText);
  connect(picture_, &QLineEdit::editingFinished, this, &QtTemplateDesigner::applyPicture);
  connect(image_, &QPushButton::clicked, this, [this] {
    std::string error;
    if (!m_.chooseImage(error) && !error.empty()) say(error);
    else say({});
    refresh();
  });
  connect(total_, &QComboBox::activated, this, &QtTemplateDesigner::applyTotal);
  connect(reset_, &QComboBox::activated, this, &QtTemplateDesigner::applyTotal);
  // The outer lambda copies sel, a local of buildPanel that is gone when the signal comes. The
  // inner one may refer to `on` because sel calls it before returning.
  connect(hidden_, &QCheckBox::toggled, this, [=, this](bool on) { sel([&] { m_.setHidden(on); }); });
  connect(fontName_, &QComboBox::activated, this, [=, this](int i) {
    // Entry 0, "(report font)", is stored as an empty name, which refresh turns back into that
    // entry.
    sel([&] { m_.setFontName(i == 0 ? std::string() : fontName_->itemText(i).toStdString()); });
  });
  // Leaving an entry unchanged is no edit (and no undo step).
  auto first = [this]() -> const TControl* {
    return m_.selection().empty() ? nullptr : m_.control(m_.selection().front());
  };
  connect(fontName_->lineEdit(), &QLineEdit::editingFinished, this, [=, this] {
    const QString t = fontName_->currentText().trimmed();
    // Covers a name typed by hand as well as the first entry's text, which again means an empty
    // name. Blanks around it are dropped, and an emptied box also gives the report font.
    const std::string name = t == fontName_->itemText(0) ? std::string() : t.toStdString();
    if (first() && first()->font.name != name) sel([&] { m_.setFontName(name); });
  });
  connect(fontSize_, &QSpinBox::editingFinished, this, [=, this] {
    if (first() && first()->font.size != fontSize_->value()) sel([&] { m_.setFontSize(fontSize_->value()); });
  });
  connect(bold_, &QToolButton::toggled, this, [=, this](bool on) { sel([&] { m_.setFontStyle(kBold, on); }); });
  connect(italic_, &QToolButton::toggled, this, [=, this](bool on) { sel([&] { m_.setFontStyle(kItalic, on); }); });
  connect(underline_, &QToolButton::toggled, this, [=, this](bool on) { sel([&] { m_.setFontStyle(kUnderline, on); }); });
  connect(textColour_, &ColourButton::chosen, this, [=, this](Colour c) { sel([&] { m_.setTextColour(c); }); });
  connect(fill_, &ColourButton::chosen, this, [=, this](Colour c) { sel([&] { m_.setFill(c); }); });
  connect(border_, &ColourButton::chosen, this, [=, this](Colour c) { sel([&] { m_.setBorder(c); }); });
  connect(lineWidth_, &QSpinBox::editingFinished, this, [=, this] {
    if (first() && first()->lineWidth != lineWidth_->value()) sel([&] { m_.setLineWidth(lineWidth_->value()); });
  });
  connect(align_, &QComboBox::activated, this, [=, this](int i) { sel([&] { m_.setAlign(static_cast<Align>(i)); }); });
  connect(bandHeight_, &QSpinBox::editingFinished, this, [=, this] {
    band([&](const BandRef& b) {
      // editingFinished also comes when the box merely loses the focus, so an unchanged height is
      // left alone.
      if (m_.band(b)->height != bandHeight_->value()) m_.setBandHeight(b, bandHeight_->value());
    });
  });
  connect(pageBefore_, &QCheckBox::toggled, this,
          [=, this](bool on) { band([&](const BandRef& b) { m_.setPageBefore(b, on); }); });
  connect(pageAfter_, &QCheckBox::toggled, this,
          [=, this](bool on) { band([&](const BandRef& b) { m_.setPageAfter(b, on); }); });
  connect(bandFill_, &ColourButton::chosen, this,
          [=, this](Colour c) { band([&](const BandRef& b) { m_.setBandFill(b, c); }); });
  connect(breakOn_, &QLineEdit::editingFinished, this, &QtTemplateDesigner::applyBreak);
  for (QLineEdit* e : {name_, filter_, order_}) connect(e, &QLineEdit::editingFinished, this, &QtTemplateDesigner::applyReport);
  connect(copies_, &QSpinBox::editingFinished, this, &QtTemplateDesigner::applyReport);
  connect(paper_, &QComboBox::activated, this, &QtTemplateDesigner::applyPaper);
  connect(landscape_, &QCheckBox::toggled, this, &QtTemplateDesigner::applyPaper);
  return props;
}

void QtTemplateDesigner::applyBreak() {
  if (filling_ || !m_.hasCurrentBand()) return;
  const BandRef b = m_.currentBand();
  // Only group bands have a break expression, and only their level is an index into the template's
  // groups.
  if (b.kind != TBandKind::GroupHeader && b.kind != TBandKind::GroupFooter) return;
  std::string error;
  // An unchanged expression skips setBreakOn and clears the status line. A refused one leaves its
  // error there, while refresh puts the model's text back in the box.
  if (breakOn_->text().toStdString() != m_.tpl().groups[b.level].on &&
      !m_.setBreakOn(b.level, breakOn_->text().toStdString(), error))
    say(error);
  else say({});
  refresh();
}

void QtTemplateDesigner::applyPaper() {
  // Setting the landscape box in refresh emits toggled and leads here, so the guard is needed
  // although nothing has to be selected.
  if (filling_) return;
  const Template& t = m_.tpl();
  const int code = paper_->currentData().toInt();
  std::string error;
  if (!m_.setPaper(code, landscape_->isChecked(), error, t.paperWidth, t.paperHeight)) say(error);
  else say({});
  refresh();
}

void QtTemplateDesigner::buildTree() {
  tree_->clear();
  QTreeWidgetItem* group = nullptr;
  QTreeWidgetItem* file = nullptr;
  std::string groupName, fileName;
  const auto& fields = m_.setup().dictionary;
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    const DictionaryField& f = fields[i];
    // A new row starts when the name differs from the field before, with no search of earlier
    // rows. The dictionary must therefore keep a group's fields together: groups A, A, B, A would
    // give three group rows.
    if (!group || f.group != groupName) {
      group = new QTreeWidgetItem(tree_, {QString::fromStdString(f.group)});
      groupName = f.group;
      // Forgetting the file makes the next field start a new file row, even when the file before
      // it, under another group, has the same name.
      file = nullptr;
    }
    if (!file || f.file != fileName) {
      file = new QTreeWidgetItem(group, {QString::fromStdString(f.file)});
      fileName = f.file;
    }
    auto* item = new QTreeWidgetItem(file, {QString::fromStdString(f.caption), QString::fromStdString(f.picture)});
    // The index is what a drag carries and dropEvent looks up. It also marks the row as a field,
    // since group and file rows have none.
    item->setData(0, Qt::UserRole, i);
    item->setToolTip(0, QString::fromStdString(f.name));
  }
  tree_->expandAll();
  tree_->resizeColumnToContents(0);
}

// An empty text clears the status line. refresh does not touch it, so an error stays readable
// after the panel has been filled again.
void QtTemplateDesigner::say(const std::string& error) { status_->setText(QString::fromStdString(error)); }

void QtTemplateDesigner::applyText() {
  if (filling_ || m_.selection().empty()) return;
  std::string error;
  // On a refusal the error is shown, and refresh then puts the model's text back in place of what
  // was typed. applyPicture works the same way.
  if (!m_.setText(text_->text().toStdString(), error)) say(error);
  else say({});
  refresh();
}

void QtTemplateDesigner::applyPicture() {
  if (filling_ || m_.selection().empty()) return;
  std::string error;
  if (!m_.setPicture(picture_->text().toStdString(), error)) say(error);
  else say({});
  refresh();
}

void QtTemplateDesigner::applyTotal() {
  // Entry 0 is "(none)", for which there is no TotalKind to set. The test also keeps the
  // subtraction below from giving -1.
  if (filling_ || m_.selection().empty() || total_->currentIndex() < 1) return;
  std::string error;
  if (!m_.setTotal(static_cast<TotalKind>(total_->currentIndex() - 1), static_cast<TotalReset>(reset_->currentIndex()),
                   error))
    say(error);
  else say({});
  refresh();
}

void QtTemplateDesigner::applyReport() {
  if (filling_) return;
  std::string error;
  const Template& t = m_.tpl();
  if (name_->text().toStdString() != t.name) m_.setReportName(name_->text().toStdString());
  // Each step goes on to the next when its value is unchanged or accepted. The first refusal ends
  // the chain with its error, so a bad filter leaves order and copies unapplied, and refresh shows
  // the model's values for them again.
  if (filter_->text().toStdString() != t.filter && !m_.setFilter(filter_->text().toStdString(), error)) say(error);
  else if (order_->text().toStdString() != t.order && !m_.setOrder(order_->text().toStdString(), error)) say(error);
  else if (copies_->value() != t.copies && !m_.setCopies(copies_->value(), error)) say(error);
  else say({});
  refresh();
}

// Copies the model's whole state into the window: title, panel, toolbar and canvas. Handlers call
// it after an edit, accepted or not, so that the widgets end up showing what the model holds.
void QtTemplateDesigner::refresh() {
  // Must stay set until the last widget is filled and be cleared on every way out. If it stayed
  // set, the panel would ignore the user's edits.
  filling_ = true;
  setWindowTitle(QString::fromStdString(m_.caption()));
  const auto& sel = m_.selection();
  // With several controls selected, the panel shows the values of the first.
  TControl* c = sel.empty() ? nullptr : m_.control(sel.front());
  for (QWidget* w : std::initializer_list<QWidget*>{text_, picture_, total_, reset_, hidden_, fontName_, fontSize_, bold_,
                                                    italic_, underline_, textColour_, fill_, border_, lineWidth_, align_})
    w->setEnabled(c != nullptr);
  image_->setEnabled(c && c->kind == TControlKind::Image);
  text_->setText(c ? QString::fromStdString(c->text) : QString());
  picture_->setText(c ? QString::fromStdString(c->picture) : QString());
  // The reverse of applyTotal: kind 0, "Sum", is entry 1, and a control that is not a total shows
  // "(none)".
  total_->setCurrentIndex(c && c->kind == TControlKind::Total ? static_cast<int>(c->total) + 1 : 0);
  reset_->setCurrentIndex(c && c->kind == TControlKind::Total ? static_cast<int>(c->reset) : 0);
  hidden_->setChecked(c && c->hidden);
  const Font f = c ? c->font : Font{};
  fontName_->setCurrentText(f.name.empty() ? fontName_->itemText(0) : QString::fromStdString(f.name));
  fontSize_->setValue(static_cast<int>(f.size));
  bold_->setChecked(f.style & kBold);
  italic_->setChecked(f.style & kItalic);
  underline_->setChecked(f.style & kUnderline);
  textColour_->setColour(f.colour);
  fill_->setColour(c ? c->fill : kNoColour);
  border_->setColour(c ? c->border : kNoColour);
  lineWidth_->setValue(c ? c->lineWidth : 0);
  align_->setCurrentIndex(c ? static_cast<int>(c->align) : 0);

  const TBand* b = m_.hasCurrentBand() ? m_.band(m_.currentBand()) : nullptr;
  // The test of b comes first because currentBand means something only when a band is chosen. The
  // result also guards the index into groups further down.
  const bool group = b && (m_.currentBand().kind == TBandKind::GroupHeader || m_.currentBand().kind == TBandKind::GroupFooter);
  for (QWidget* w : std::initializer_list<QWidget*>{bandHeight_, pageBefore_, pageAfter_, bandFill_}) w->setEnabled(b != nullptr);
  breakOn_->setEnabled(group);
  bandName_->setText(b ? QString::fromStdString(m_.bandCaption(m_.currentBand())) : QString("(no band chosen)"));
  bandHeight_->setValue(b ? b->height : 0);
  pageBefore_->setChecked(b && b->pageBefore);
  pageAfter_->setChecked(b && b->pageAfter);
  bandFill_->setColour(b ? b->fill : kNoColour);
  breakOn_->setText(group ? QString::fromStdString(m_.tpl().groups[m_.currentBand().level].on) : QString());

  const Template& t = m_.tpl();
  name_->setText(QString::fromStdString(t.name));
  filter_->setText(QString::fromStdString(t.filter));
  order_->setText(QString::fromStdString(t.order));
  copies_->setValue(t.copies);
  // A size of the user's own is shown as its own entry.
  const int own = paper_->findData(0);
  if (t.paperCode == 0 && own < 0)
    paper_->addItem(QString("Own size %1 x %2 in").arg(t.paperWidth / 1000.0).arg(t.paperHeight / 1000.0), 0);
  else if (t.paperCode != 0 && own >= 0)
    paper_->removeItem(own);
  // Looked up after the own-size entry has been added or removed, as that can move positions. A
  // code that is not in the list gives -1 and leaves the box with no entry chosen.
  paper_->setCurrentIndex(paper_->findData(static_cast<int>(t.paperCode)));
  landscape_->setChecked(t.landscape);
  undo_->setEnabled(m_.canUndo());
  redo_->setEnabled(m_.canRedo());
  removeBand_->setEnabled(b != nullptr);
  removeBreak_->setEnabled(group);
  // The canvas must have its new size before the scrolling below, which works from positions on
  // it.
  canvas_->relayout();
  if (c) {
    // The chosen control stays in view.
    const QRect r = canvas_->controlRect(sel.front());
    // The margins are half the control's size plus 20 pixels, measured from its centre, so the
    // whole control comes into view and not just its middle.
    scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 20, r.height() / 2 + 20);
  }
  filling_ = false;
}

void QtTemplateDesigner::done(int r) { QDialog::done(r); }

bool QtDesignerHost::run(DesignerSetup& setup) {
  // The dialog keeps a reference to the model, so the model is declared first and outlives it.
  TemplateDesigner model(setup);
  QtTemplateDesigner dialog(model);
  dialog.exec();
  // The answer is whether the template was saved during the session, however the window was
  // closed.
  return model.savedOnce();
}

// Makes this window the one that opens when the report code asks for a template designer.
void installQtDesigner() { installDesignerHost(std::make_shared<QtDesignerHost>()); }

}  // namespace report::qt
