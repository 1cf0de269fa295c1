// Lists: the rows of a list control as a table model (pages fetched on
// demand), cell colours, icons and bold cells, the selected row's colours,
// column-group headings, hidden columns, the clicked column, drag and drop,
// and the in-place editors that sit over a cell.
#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <cmath>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include "ui/ControlProps.h"
#include "ui/UserInput.h"
#include "ui/qt/QtDriver.h"
#include "ui/qt/QtIcons.h"
#include "ui/qt/QtWindowData.h"

namespace ui::qtd {

class ListModel : public QAbstractTableModel {
 public:
  ListModel(Control& c, WinData& d) : c_(&c), d_(d) {}
  int rowCount(const QModelIndex& p) const override {
    return p.isValid() || !c_ || !c_->source ? 0 : c_->source->rowCount();
  }
  int columnCount(const QModelIndex& p) const override {
    return p.isValid() || !c_ ? 0 : std::max(1, static_cast<int>(c_->columns.size()));
  }
  const ListColumn* column(int col) const {
    return c_ && col >= 1 && col <= static_cast<int>(c_->columns.size()) ? &c_->columns[static_cast<std::size_t>(col - 1)]
                                                                         : nullptr;
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!c_ || !c_->source || !i.isValid()) return {};
    int row = i.row() + 1, col = i.column() + 1;
    const ListColumn* lc = column(col);
    switch (role) {
      case Qt::DisplayRole: {
        // an icon column shows its picture alone unless a picture formats
        // a text to go beside it (the value only chooses the icon)
        if (lc && lc->icon && (lc->use.empty() || lc->picture.empty())) return {};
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
      case Qt::FontRole: {
        auto s = c_->source->style(row, col);
        if (!s.bold) return {};
        QFont f = QApplication::font(d_.widgets.count(c_->feq) ? d_.widgets.at(c_->feq) : nullptr);
        f.setBold(true);
        return f;
      }
      case Qt::DecorationRole: {
        auto s = c_->source->style(row, col);
        if (s.icon > 0 && s.icon <= static_cast<int>(c_->icons.size())) {
          const QIcon icon = iconFor(c_->icons[static_cast<std::size_t>(s.icon - 1)]);
          if (!icon.isNull()) return icon;
        }
        return {};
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
  // The colours of a highlighted row, when the source gives them.
  CellStyle style(const QModelIndex& i) const {
    return c_ && c_->source && i.isValid() ? c_->source->style(i.row() + 1, i.column() + 1) : CellStyle{};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (!c_ || o != Qt::Horizontal || section >= static_cast<int>(c_->columns.size())) return {};
    if (role == Qt::DisplayRole || role == QtDriver::kListSortMarkRole) {
      // a sorted column's heading ends in its mark ("Name[+]", "[-2]"): the
      // header draws the mark as its sort arrow
      QString text = qs(c_->columns[static_cast<std::size_t>(section)].header);
      QString mark;
      static const QRegularExpression kMark(QStringLiteral("^(.*)\\[([+-])(\\d*)\\]$"));
      if (const auto m = kMark.match(text); m.hasMatch()) {
        mark = m.captured(2) + m.captured(3);
        text = m.captured(1).trimmed() + (m.captured(3).isEmpty() ? QString() : " (" + m.captured(3) + ")");
      }
      return role == Qt::DisplayRole ? QVariant(text) : QVariant(mark);
    }
    if (role == Qt::BackgroundRole && propOf(*c_, Prop::SortColumn) == section + 1 &&
        propOf(*c_, Prop::SortHeaderBack) >= 0)
      return colorOf(propOf(*c_, Prop::SortHeaderBack));
    return {};
  }
  bool canFetchMore(const QModelIndex& p) const override {
    return !p.isValid() && c_ && c_->source && c_->source->canFetchMore();
  }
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
  const Control* control() const { return c_; }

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
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    if (!c_ || indexes.isEmpty() || c_->dragId.empty()) return nullptr;
    auto* m = new QMimeData;
    m->setData(kRowMime, QByteArray::fromStdString(c_->dragId) + '\0' + QByteArray::number(indexes.first().row() + 1));
    m->setData(kRowSourceMime, QByteArray::number(reinterpret_cast<qulonglong>(d_.win)) + ':' + QByteArray::number(c_->feq));
    return m;
  }
  bool canDropMimeData(const QMimeData* m, Qt::DropAction, int, int, const QModelIndex&) const override {
    std::string id, text;
    return c_ && d_.win && readPayload(m, id, text) && (d_.win->acceptsDrop(c_->feq, id) || d_.win->acceptsDrop(0, id));
  }
  bool dropMimeData(const QMimeData* m, Qt::DropAction, int, int, const QModelIndex&) override {
    if (!c_ || !d_.win) return false;
    deliverDrop(*d_.win, c_->feq, m);
    return false;  // the source keeps its row: the procedure moves it if it wants to
  }

 private:
  Control* c_;
  WinData& d_;
};

WinData::WinData() = default;
WinData::~WinData() = default;

namespace {

// WCAG's contrast of two colours: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
  auto lum = [](const QColor& c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The dark highlight the lists' own selected text colours were chosen for
// (navy): bright green, light red or aqua text reads on it.
const QColor kDarkHighlight(0, 0, 128);

QColor selectedBackground(const QColor& desktopHighlight, const QColor& selectedText) {
  return contrast(selectedText, desktopHighlight) >= 4.5 ? desktopHighlight : kDarkHighlight;
}

// A highlighted row in the colours the source gives for it. A selected text
// colour of its own without a background of its own is drawn on the
// desktop's highlight when it reads there, else on the dark highlight it
// was chosen for.
class SelectedColours : public QStyledItemDelegate {
 public:
  SelectedColours(ListModel& m, QObject* parent) : QStyledItemDelegate(parent), m_(m) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    if (!(o->state & QStyle::State_Selected)) return;
    const CellStyle s = m_.style(i);
    if (s.selBg >= 0) {
      o->palette.setColor(QPalette::Highlight, colorOf(s.selBg));
      o->backgroundBrush = QBrush(colorOf(s.selBg));
    } else if (s.selFg >= 0) {
      const QColor bg = selectedBackground(o->palette.color(QPalette::Highlight), colorOf(s.selFg));
      o->palette.setColor(QPalette::Highlight, bg);
      o->backgroundBrush = QBrush(bg);
    }
    if (s.selFg >= 0) o->palette.setColor(QPalette::HighlightedText, colorOf(s.selFg));
  }

 private:
  ListModel& m_;
};

// Column headings, with a second row above for the groups that span several
// columns.
class GroupHeader : public QHeaderView {
 public:
  GroupHeader(ListModel& m, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_(m) {}
  // The sort arrow of a section, drawn as Qt's own header draws an
  // ascending ("+") or descending sort; none for an unsorted column.
  QStyleOptionHeader::SortIndicator arrow(int logical) const {
    const QString mark = m_.headerData(logical, Qt::Horizontal, QtDriver::kListSortMarkRole).toString();
    if (mark.isEmpty()) return QStyleOptionHeader::None;
    return mark.startsWith('+') ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
  }
  bool grouped() const {
    const Control* c = m_.control();
    if (!c) return false;
    for (const auto& col : c->columns)
      if (col.group > 0) return true;
    return false;
  }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* o, int logical) const override {
    QHeaderView::initStyleOptionForIndex(o, logical);
    o->sortIndicator = arrow(logical);
  }
  QSize sizeHint() const override {
    QSize s = QHeaderView::sizeHint();
    if (grouped()) s.setHeight(s.height() * 2);
    return s;
  }
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    const Control* c = m_.control();
    if (!grouped() || !c) {
      paintHeading(p, rect, logical);
      return;
    }
    const int half = rect.height() / 2;
    paintHeading(p, QRect(rect.x(), rect.y() + half, rect.width(), rect.height() - half), logical);
    const auto& cols = c->columns;
    if (logical >= static_cast<int>(cols.size())) return;
    const int g = cols[static_cast<std::size_t>(logical)].group;
    // the group's heading is drawn once, over all its visible columns
    int first = logical, last = logical;
    while (g > 0 && first > 0 && cols[static_cast<std::size_t>(first - 1)].group == g) --first;
    while (g > 0 && last + 1 < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(last + 1)].group == g) ++last;
    const int x0 = sectionViewportPosition(first);
    const int x1 = sectionViewportPosition(last) + sectionSize(last);
    QRect top(x0, rect.y(), x1 - x0, half);
    p->save();
    p->setClipRect(QRect(rect.x(), rect.y(), rect.width(), half));
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = top;
    opt.section = logical;
    opt.textAlignment = Qt::AlignCenter;
    opt.text = g > 0 && static_cast<std::size_t>(g) <= c->groups.size() ? qs(c->groups[static_cast<std::size_t>(g - 1)])
                                                                         : QString();
    style()->drawControl(QStyle::CE_Header, &opt, p, this);
    p->restore();
  }

 private:
  QString heading(int logical) const { return m_.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(); }
  // A heading too wide for its narrow column spills over into empty
  // neighbours (day numbers over day columns) rather than being cut.
  bool spills(int logical) const {
    const QString t = heading(logical);
    if (t.isEmpty()) return false;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    if (fontMetrics().horizontalAdvance(t) + 2 * margin <= sectionSize(logical)) return false;
    const int v = visualIndex(logical);
    for (int n : {v - 1, v + 1})
      if (n >= 0 && n < count() && !heading(logicalIndex(n)).isEmpty()) return false;
    return true;
  }
  // One section's heading in `rect`, with the text of a spilling
  // neighbour's heading over the part of it that reaches this far.
  // A column whose heading runs on into the next one's: the two sections
  // are drawn as one, their headings in their own places.
  bool joinedToNext(int logical) const {
    const Control* c = m_.control();
    return c && logical >= 0 && logical < static_cast<int>(c->columns.size()) &&
           c->columns[static_cast<std::size_t>(logical)].noDivider && visualIndex(logical) + 1 < count();
  }
  void paintJoined(QPainter* p, const QRect& rect, int logical) const {
    const int v = visualIndex(logical);
    const int first = v > 0 && joinedToNext(logicalIndex(v - 1)) ? logicalIndex(v - 1) : logical;
    const int last = joinedToNext(logical) ? logicalIndex(v + 1) : logical;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logical);
    opt.rect = QRect(sectionViewportPosition(first), rect.y(),
                     sectionViewportPosition(last) + sectionSize(last) - sectionViewportPosition(first), rect.height());
    p->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    // the first heading ends at the boundary, the next starts there: one line
    const int half = fontMetrics().horizontalAdvance(QLatin1Char(' ')) / 2 + 1;  // a blank between them
    opt.rect = logical == first ? rect.adjusted(0, 0, -half, 0) : rect.adjusted(half, 0, 0, 0);
    opt.textAlignment = (logical == first ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, p, this);
  }
  void paintHeading(QPainter* p, const QRect& rect, int logical) const {
    p->save();
    const int v = visualIndex(logical);
    if (joinedToNext(logical) || (v > 0 && joinedToNext(logicalIndex(v - 1)))) {
      paintJoined(p, rect, logical);
    } else if (!spills(logical)) {
      QHeaderView::paintSection(p, rect, logical);
    } else {
      QStyleOptionHeader opt;
      initStyleOption(&opt);
      initStyleOptionForIndex(&opt, logical);
      opt.rect = rect;
      opt.text.clear();
      style()->drawControl(QStyle::CE_Header, &opt, p, this);
    }
    p->restore();
    for (int n : {v - 1, v, v + 1}) {
      if (n < 0 || n >= count()) continue;
      const int l = logicalIndex(n);
      if ((l != logical && !heading(logical).isEmpty()) || !spills(l)) continue;
      const QString t = heading(l);
      const int width = fontMetrics().horizontalAdvance(t) + 2;
      const int centre = sectionViewportPosition(l) + sectionSize(l) / 2;
      p->save();
      p->setClipRect(rect);
      p->setFont(font());
      p->setPen(palette().color(QPalette::ButtonText));
      p->drawText(QRect(centre - width / 2, rect.y(), width, rect.height()), Qt::AlignCenter, t);
      p->restore();
    }
  }
  ListModel& m_;
};

QTreeView* viewOf(WinData& d, int feq) {
  return d.widgets.count(feq) ? static_cast<QTreeView*>(d.widgets[feq]) : nullptr;
}

// Column widths as the model gives them: 0 hides a column.
void applyWidths(WinData& d, Control& c, QTreeView* tv) {
  // The last column takes the room left over, unless it holds figures: they
  // stay right under their own heading (and under the totals laid out below
  // it), as the window was designed.
  const std::size_t count = c.columns.size();
  const bool ordered = c.columnOrder.size() == count;
  int last = -1;
  for (std::size_t visual = count; visual-- > 0 && last < 0;) {
    const int logical = ordered ? c.columnOrder[visual] - 1 : static_cast<int>(visual);
    if (logical >= 0 && logical < static_cast<int>(count) && c.columns[static_cast<std::size_t>(logical)].width != 0)
      last = logical;
  }
  const std::string& lastAlign = last >= 0 ? c.columns[static_cast<std::size_t>(last)].align : std::string();
  const bool figures = lastAlign == "right" || lastAlign == "decimal";
  if (tv->header()->stretchLastSection() == figures) tv->header()->setStretchLastSection(!figures);
  auto& given = d.widths[c.feq];
  if (given.size() != c.columns.size()) given.assign(c.columns.size(), -2);
  for (std::size_t i = 0; i < c.columns.size(); ++i) {
    const int w = c.columns[i].width;
    tv->setColumnHidden(static_cast<int>(i), w == 0);
    if (w == given[i]) continue;
    given[i] = w;
    // rounded as the user's widths are rounded back, so a layout round-trips
    if (w > 0) tv->header()->resizeSection(static_cast<int>(i), static_cast<int>(std::lround(w * d.sx)));
  }
  // Icons shrink to the narrowest icon column, so a grid of narrow icon
  // columns lines up with what is drawn over it in window units.
  int iconPx = 16;
  for (const auto& col : c.columns)
    if (col.icon && col.width > 0) iconPx = std::min(iconPx, static_cast<int>(col.width * d.sx) - 2);
  iconPx = std::max(iconPx, 6);
  if (tv->iconSize() != QSize(iconPx, iconPx)) tv->setIconSize(QSize(iconPx, iconPx));
  // the order the model holds (a restored layout, or the user's own moves)
  QHeaderView* h = tv->header();
  const int n = static_cast<int>(c.columns.size());
  for (int visual = 0; visual < n && visual < h->count(); ++visual) {
    const int logical = static_cast<int>(c.columnOrder.size()) == n ? c.columnOrder[static_cast<std::size_t>(visual)] - 1 : visual;
    if (h->visualIndex(logical) != visual) h->moveSection(h->visualIndex(logical), visual);
  }
}

// The rows a list pages in, all of them: the bottom of its scroll bar is
// its last row.
void fetchAll(QTreeView* tv) {
  QAbstractItemModel* m = tv->model();
  while (m->canFetchMore({})) {
    const int before = m->rowCount();
    m->fetchMore({});
    if (m->rowCount() == before) break;
  }
  tv->scrollToBottom();
}

}  // namespace

namespace {

// A list view that tells the model where a row of its window is dragged and
// when the drag ends.
class ListView : public QTreeView {
 public:
  ListView(WinData& d, int feq, QWidget* parent) : QTreeView(parent), d_(d), feq_(feq) {}

  // A list chooses rows: bringing a row into view moves it up or down, never
  // sideways (a click on a cell that is partly out of view would scroll the
  // columns across under the mouse). The scroll bar moves them.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    const int across = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
  }

 protected:
  void startDrag(Qt::DropActions actions) override {
    QTreeView::startDrag(actions);
    if (live(d_)) d_.win->userDragEnded(feq_);
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    reportDrag(e->mimeData());
    QTreeView::dragMoveEvent(e);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    reportDrag(e->mimeData());
    QTreeView::dragEnterEvent(e);
  }

 private:
  // Only a row of this window's lists: another window has its own drags.
  void reportDrag(const QMimeData* m) {
    if (!live(d_) || !m || !m->hasFormat(kRowSourceMime)) return;
    const QList<QByteArray> parts = m->data(kRowSourceMime).split(':');
    if (parts.size() != 2 || parts[0].toULongLong() != reinterpret_cast<qulonglong>(d_.win)) return;
    d_.win->userDragOver(parts[1].toInt(), feq_);
  }
  WinData& d_;
  int feq_;
};

}  // namespace

QWidget* listViewport(QWidget* list) { return static_cast<QTreeView*>(list)->viewport(); }

void detachModels(WinData& d) {
  for (auto& [f, m] : d.models) m->detach();
}

QWidget* makeList(WinData& d, Control& c, QWidget* parent) {
  const int f = c.feq;
  auto* tv = new ListView(d, f, parent);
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
  tv->setHeader(new GroupHeader(*model, tv));
  tv->setModel(model.get());
  tv->setItemDelegate(new SelectedColours(*model, tv));
  tv->header()->setSectionsClickable(true);
  tv->header()->setStretchLastSection(true);
  // a column keeps the width it is given, however narrow
  tv->header()->setMinimumSectionSize(4);
  // the user drags columns into another order; the model keeps it
  tv->header()->setSectionsMovable(true);
  tv->header()->setFirstSectionMovable(true);
  QObject::connect(tv->header(), &QHeaderView::sectionMoved, tv, [&d, f, tv] {
    if (!live(d)) return;
    std::vector<int> order;
    for (int v = 0; v < tv->header()->count(); ++v) order.push_back(tv->header()->logicalIndex(v) + 1);
    userMovedColumns(*d.win, f, order);
  });
  QScrollBar* bar = tv->verticalScrollBar();
  QObject::connect(bar, &QScrollBar::sliderReleased, tv, [tv, bar] {
    if (bar->value() == bar->maximum()) fetchAll(tv);
  });
  QObject::connect(bar, &QScrollBar::actionTriggered, tv, [tv](int action) {
    if (action == QAbstractSlider::SliderToMaximum) QTimer::singleShot(0, tv, [tv] { fetchAll(tv); });
  });
  // A list whose columns have no headings (a pick list) shows its rows only.
  bool headings = false;
  for (const auto& col : c.columns) headings = headings || !col.header.empty();
  if (!c.columns.empty() && !headings) {
    tv->setHeaderHidden(true);
    tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  applyWidths(d, c, tv);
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
  // the user's widths reach the model (a layout saved as text keeps them)
  QObject::connect(tv->header(), &QHeaderView::sectionResized, tv, [&d, f](int section, int, int size) {
    Control* cc = live(d) ? d.win->control(f) : nullptr;
    if (!cc || section >= cc->columnCount() || size <= 0) return;
    const int units = static_cast<int>(size / d.sx + 0.5);
    cc->columns[static_cast<std::size_t>(section)].width = units;
    d.widths[f].resize(cc->columns.size(), -2);
    d.widths[f][static_cast<std::size_t>(section)] = units;
  });
  QObject::connect(tv->selectionModel(), &QItemSelectionModel::currentChanged, tv,
                   [&d, f](const QModelIndex& cur, const QModelIndex& prev) {
                     if (!live(d) || !cur.isValid()) return;
                     if (prev.isValid() && prev.row() == cur.row()) return;
                     d.win->userChoseRow(f, cur.row() + 1, false, cur.column() + 1);
                   });
  QObject::connect(tv, &QTreeView::doubleClicked, tv, [&d, f](const QModelIndex& i) {
    if (!live(d) || !i.isValid()) return;
    if (Control* cc = d.win->control(f)) cc->props[Prop::MouseDownZone] = rt::Value(std::int64_t{0});
    d.win->userChoseRow(f, i.row() + 1, true, i.column() + 1);
  });
  // A single click reaches a list that alerts the left button (a pick list).
  QObject::connect(tv, &QTreeView::clicked, tv, [&d, f](const QModelIndex& i) {
    if (!live(d) || !i.isValid()) return;
    if (Control* cc = d.win->control(f); cc && cc->alerted(Key::MouseLeft)) d.win->userKey(f, Key::MouseLeft);
  });
  QObject::connect(tv, &QTreeView::pressed, tv, [&d, f](const QModelIndex& i) {
    if (Control* cc = live(d) && i.isValid() ? d.win->control(f) : nullptr)
      cc->props[Prop::MouseDownColumn] = rt::Value(static_cast<std::int64_t>(i.column() + 1));
  });
  QObject::connect(tv->header(), &QHeaderView::sectionClicked, tv, [&d, f](int section) {
    auto m = QApplication::keyboardModifiers();
    int key = Key::MouseLeft | ((m & Qt::ShiftModifier) ? Key::Shift : 0) | ((m & Qt::ControlModifier) ? Key::Ctrl : 0);
    if (live(d)) d.win->userHeader(f, section + 1, key);
  });
  d.models[f] = std::move(model);
  return tv;
}

void syncList(WinData& d, Control& c, QWidget* wd) {
  auto* tv = static_cast<QTreeView*>(wd);
  d.models[c.feq]->reset();
  applyWidths(d, c, tv);
  tv->header()->updateGeometry();
  if (c.selected > 0) tv->setCurrentIndex(d.models[c.feq]->index(c.selected - 1, 0));
  for (int ch : d.win->children(c.feq)) placeEditor(d, *d.win->control(ch));
}

// An in-place editor sits over its cell of the list's view.
void placeEditor(WinData& d, Control& c) {
  Control* list = d.win->control(c.parent);
  QWidget* wd = d.widgets.count(c.feq) ? d.widgets[c.feq] : nullptr;
  if (!list || list->kind != Kind::List || !wd || !d.widgets.count(list->feq)) return;
  QTreeView* tv = viewOf(d, list->feq);
  QRect r = tv->visualRect(d.models[list->feq]->index(c.cellRow - 1, c.cellColumn - 1));
  if (r.isValid()) wd->setGeometry(r);
}

void followCell(WinData& d, Control& c, QWidget* wd) {
  placeEditor(d, c);
  // the editor follows its cell when the list scrolls
  QTreeView* tv = viewOf(d, c.parent);
  const int f = c.feq;
  QObject::connect(tv->verticalScrollBar(), &QScrollBar::valueChanged, wd, [&d, f] {
    if (Control* e = d.win ? d.win->control(f) : nullptr; e && !e->removed) placeEditor(d, *e);
  });
}

}  // namespace ui::qtd
