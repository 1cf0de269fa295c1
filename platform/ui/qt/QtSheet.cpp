// Sheets and their tabs: one page shown at a time, hidden and disabled tabs,
// captions and bold captions changed at run time, and the wizard style (the
// headers' strip left blank, for the step's title a window shows there; the
// procedure turns the pages); a sheet marked `scroll`
// shows each page in a scroll area of its own, so that a window given less
// room than a page needs scrolls that page alone, its bottom row in view.
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

#include "ui/qt/QtWindowData.h"

namespace ui::qtd {

namespace {

// A tab bar whose captions may each be bold.
class TabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  void setBold(int index, bool bold) {
    if (index < 0) return;
    if (static_cast<int>(bold_.size()) <= index) bold_.resize(static_cast<std::size_t>(index) + 1, false);
    if (bold_[static_cast<std::size_t>(index)] == bold) return;
    bold_[static_cast<std::size_t>(index)] = bold;
    // the bar measures its tabs again
    setTabText(index, tabText(index));
    update();
  }
  bool bold(int index) const {
    return index >= 0 && index < static_cast<int>(bold_.size()) && bold_[static_cast<std::size_t>(index)];
  }
  // A blank bar keeps its room but shows no header and takes no click.
  void setBlank(bool blank) {
    if (blank_ == blank) return;
    blank_ = blank;
    setAttribute(Qt::WA_TransparentForMouseEvents, blank);
    setFocusPolicy(blank ? Qt::NoFocus : Qt::TabFocus);
    update();
  }

 protected:
  QSize tabSizeHint(int index) const override {
    QSize s = QTabBar::tabSizeHint(index);
    if (bold(index)) {
      QFont b = font();
      b.setBold(true);
      s.rwidth() += QFontMetrics(b).horizontalAdvance(tabText(index)) - fontMetrics().horizontalAdvance(tabText(index));
    }
    return s;
  }
  void paintEvent(QPaintEvent*) override {
    if (blank_) return;
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
      if (!isTabVisible(i)) continue;
      QStyleOptionTab opt;
      initStyleOption(&opt, i);
      p.drawControl(QStyle::CE_TabBarTabShape, opt);
      QFont f = font();
      f.setBold(bold(i));
      p.setFont(f);
      p.drawControl(QStyle::CE_TabBarTabLabel, opt);
    }
  }

 private:
  std::vector<bool> bold_;
  bool blank_ = false;
};

// A page's scroll area tells when its view changes size.
class PageArea : public QScrollArea {
 public:
  PageArea(WinData& d, int tab) : d_(d), tab_(tab) { setFrameShape(QFrame::NoFrame); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    fitPage(d_, tab_);
  }

 private:
  WinData& d_;
  int tab_;
};

class Sheet : public QTabWidget {
 public:
  explicit Sheet(QWidget* parent) : QTabWidget(parent) { setTabBar(new TabBar(this)); }
  TabBar* bar() const { return static_cast<TabBar*>(tabBar()); }
};

}  // namespace

QWidget* makeSheet(WinData& d, Control& c, QWidget* parent) {
  const int f = c.feq;
  auto* tw = new Sheet(parent);
  QObject::connect(tw, &QTabWidget::currentChanged, tw, [&d, f](int index) {
    if (!d.win) return;
    int tab = 0, i = 0;
    for (int t : d.win->children(f))
      if (d.win->control(t)->kind == Kind::Tab && i++ == index) tab = t;
    // a page's widgets are made when it is first shown
    if (tab) buildPage(d, tab);
    if (!live(d)) return;
    if (tab) d.win->userChoseTab(tab);
    // the model may refuse the turn (a wizard's pages are turned by the
    // procedure): the sheet shows what the model holds
    if (Control* s = d.win->control(f); s && s->selected != index + 1) syncControl(d, *s);
  });
  return tw;
}

QWidget* makeTab(WinData& d, Control& c) {
  Control* sheet = d.win->control(c.parent);
  auto* page = new QWidget;
  QWidget* shown = page;
  if (sheet && sheet->def && sheet->def->flag("scroll")) {
    auto* area = new PageArea(d, c.feq);
    area->setWidget(page);
    d.pageAreas[c.feq] = area;
    shown = area;
  }
  if (sheet && d.widgets.count(sheet->feq))
    static_cast<QTabWidget*>(d.widgets[sheet->feq])->addTab(shown, qs(c.text));
  d.pages[c.feq] = page;
  // a page's own corner, in the window's units: its controls are placed
  // from there
  d.origins[c.feq] = Rect{sheet ? sheet->at.x + 2 : 0, sheet ? sheet->at.y + 14 : 0, 0, 0};
  return shown;
}

void fitPage(WinData& d, int tab) {
  auto area = d.pageAreas.find(tab);
  auto page = d.pages.find(tab);
  if (area == d.pageAreas.end() || page == d.pages.end()) return;
  QSize need(0, 0);
  for (QObject* o : page->second->children()) {
    auto* wd = qobject_cast<QWidget*>(o);
    if (!wd || wd->isHidden()) continue;
    need = need.expandedTo(QSize(wd->geometry().right() + 1, wd->geometry().bottom() + 1));
  }
  // the view less the scroll bars the page will need
  QSize view = area->second->size();
  const int bar = area->second->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const bool down = need.height() > view.height();
  if (down) view.rwidth() -= bar;
  if (need.width() > view.width()) {
    view.rheight() -= bar;
    if (!down && need.height() > view.height()) view.rwidth() -= bar;
  }
  page->second->resize(need.expandedTo(view));
}

void syncSheet(WinData& d, Control& c, QWidget* wd) {
  if (c.kind == Kind::Sheet) {
    auto* tw = static_cast<Sheet*>(wd);
    tw->bar()->setBlank(c.wizard);
    // lays the sheet out again, changed or not
    if (tw->documentMode() != c.wizard) tw->setDocumentMode(c.wizard);
    if (c.selected > 0 && c.selected <= tw->count() && tw->currentIndex() != c.selected - 1)
      tw->setCurrentIndex(c.selected - 1);
    return;
  }
  // a tab: its header in the sheet's bar; its page is shown by the sheet
  Control* sheet = d.win->control(c.parent);
  if (!sheet || !d.widgets.count(sheet->feq)) return;
  auto* tw = static_cast<Sheet*>(d.widgets[sheet->feq]);
  const int index = d.win->tabNumber(c.feq) - 1;
  if (index < 0 || index >= tw->count()) return;
  if (tw->tabText(index) != qs(c.text)) tw->setTabText(index, qs(c.text));
  if (tw->isTabVisible(index) == c.hidden) tw->setTabVisible(index, !c.hidden);
  if (tw->isTabEnabled(index) == c.disabled) tw->setTabEnabled(index, !c.disabled);
  tw->bar()->setBold(index, c.font.weight >= 600);
  if (c.fg >= 0 && tw->tabBar()->tabTextColor(index) != colorOf(c.fg)) tw->tabBar()->setTabTextColor(index, colorOf(c.fg));
  if (sheet->selected > 0 && sheet->selected <= tw->count() && tw->currentIndex() != sheet->selected - 1)
    tw->setCurrentIndex(sheet->selected - 1);
}

}  // namespace ui::qtd
