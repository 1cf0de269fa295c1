#include "report/qt/QtPreviewDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractListModel>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "report/PageFile.h"
#include "report/qt/FlatScrollBarStyle.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtRenderers.h"
#include "ui/qt/QtDriver.h"

namespace report::qt {

namespace {

constexpr int kThumbDpi = 12;
// After the first page shows, the thumbnails in view follow this much later.
constexpr int kThumbDelayMs = 30;
constexpr std::size_t kCachedPages = 4;

std::mutex settingsMu;
QString& settingsPath() {
  static QString path;
  return path;
}

// The caption with a mnemonic on its first letter no other command uses.
QString withMnemonic(const QString& text, QString& used) {
  if (text.contains('&')) return text;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i].toLower();
    if (c.isLetter() && !used.contains(c)) {
      used += c;
      return text.left(i) + '&' + text.mid(i);
    }
  }
  return text;
}

}  // namespace

// The thumbnails as a list model: a row per page and nothing made for a
// page until its row is drawn; the rows not drawn show one shared blank page.
class ThumbnailModel : public QAbstractListModel {
 public:
  ThumbnailModel(int pages, QSize size, QObject* parent) : QAbstractListModel(parent), pages_(pages) {
    QPixmap blank(size);
    blank.fill(Qt::white);
    {
      QPainter p(&blank);
      p.setPen(Qt::gray);
      p.drawRect(blank.rect().adjusted(0, 0, -1, -1));
    }
    blank_ = QIcon(blank);
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : pages_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= pages_) return {};
    if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
    if (role == Qt::DecorationRole) {
      const auto it = drawn_.find(index.row());
      return it != drawn_.end() ? it->second : blank_;
    }
    return {};
  }
  bool drawn(int row) const { return drawn_.count(row) != 0; }
  void reset(int pages) {
    beginResetModel();
    pages_ = pages;
    drawn_.clear();
    endResetModel();
  }
  void setThumbnail(int row, const QIcon& icon) {
    drawn_[row] = icon;
    emit dataChanged(index(row), index(row), {Qt::DecorationRole});
  }

 private:
  int pages_;
  QIcon blank_;
  std::unordered_map<int, QIcon> drawn_;
};

void setPreviewSettingsFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(settingsMu);
  settingsPath() = QString::fromStdString(path);
}

QString QtPreviewDialog::settingsFile() {
  std::lock_guard<std::mutex> lock(settingsMu);
  return settingsPath();
}

QtPreviewDialog::QtPreviewDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Print Preview"));

  // Two rows: what ends the preview (Print, the caller's choices, Close)
  // above the page controls, so that no button hides behind an overflow
  // arrow when the caller adds its three choices.
  bar_ = new QToolBar(this);
  print_ = bar_->addAction(QStringLiteral("Print"), [this] {
    if (s_ && s_->requestPrint()) accept();
  });
  print_->setIconText(QStringLiteral("&Print"));
  print_->setShortcuts({QKeySequence::Print, QKeySequence::mnemonic(print_->iconText())});
  addAction(print_);
  endChoices_ = bar_->addSeparator();
  QAction* close = bar_->addAction(QStringLiteral("Close"), [this] {
    if (s_) s_->close();
    reject();
  });
  close->setIconText(QStringLiteral("&Close"));
  close->setShortcut(QKeySequence::mnemonic(close->iconText()));
  addAction(close);
  // The report's help: F1 anywhere in the window, or the button.
  help_ = bar_->addAction(QStringLiteral("Help"), [this] {
    if (s_) s_->help();
  });
  help_->setIconText(QStringLiteral("&Help"));
  help_->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence::mnemonic(help_->iconText())});
  addAction(help_);
  makeCommandButton(print_);
  makeCommandButton(close);
  makeCommandButton(help_);
  note_ = new QLabel(bar_);
  note_->setContentsMargins(8, 0, 8, 0);
  bar_->addWidget(note_);

  nav_ = new QToolBar(this);
  nav_->addAction(QStringLiteral("First"), [this] { go(1); });
  nav_->addAction(QStringLiteral("Previous"), [this] { step(-1); });
  pageBox_ = new QSpinBox(nav_);
  pageBox_->setRange(1, 1);
  pageBox_->setKeyboardTracking(false);  // a page number is taken on Return, not at each digit
  pageBox_->setAccessibleName(QStringLiteral("Page"));
  pageBox_->installEventFilter(this);
  nav_->addWidget(pageBox_);
  ofPages_ = new QLabel(nav_);
  nav_->addWidget(ofPages_);
  connect(pageBox_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int p) { go(p); });
  nav_->addAction(QStringLiteral("Next"), [this] { step(1); });
  nav_->addAction(QStringLiteral("Last"), [this] {
    if (s_) go(s_->pageCount());
  });
  nav_->addSeparator();
  QAction* in = nav_->addAction(QStringLiteral("Zoom In"), [this] { zoomBy(1); });
  in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QAction* out = nav_->addAction(QStringLiteral("Zoom Out"), [this] { zoomBy(-1); });
  out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  addAction(in);
  addAction(out);
  zoomLabel_ = new QLabel(nav_);
  zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral(" 800% ")));
  zoomLabel_->setAlignment(Qt::AlignCenter);
  zoomLabel_->setToolTip(QStringLiteral("Zoom"));
  nav_->addWidget(zoomLabel_);
  auto fit = [this](PreviewSession::Fit f) {
    if (!s_) return;
    s_->setFit(f);
    refresh();
  };
  nav_->addAction(QStringLiteral("Page Width"), [fit] { fit(PreviewSession::Fit::Width); });
  nav_->addAction(QStringLiteral("Whole Page"), [fit] { fit(PreviewSession::Fit::Page); });
  thumbsAction_ = nav_->addAction(QStringLiteral("Thumbnails"));
  thumbsAction_->setCheckable(true);

  // One column of thumbnails, drawn as they scroll into view.
  thumbs_ = new QListView(this);
  thumbs_->setViewMode(QListView::ListMode);
  thumbs_->setFlow(QListView::TopToBottom);
  thumbs_->setWrapping(false);
  thumbs_->setUniformItemSizes(true);
  // The list lays out every row when it shows; a long report's rows beyond
  // the first two hundred are laid out in the turns of the event loop after.
  thumbs_->setLayoutMode(QListView::Batched);
  thumbs_->setBatchSize(200);
  thumbs_->setIconSize(QSize(100, 130));
  thumbs_->setMovement(QListView::Static);
  thumbs_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  thumbs_->setMaximumWidth(170);
  thumbModel_ = new ThumbnailModel(0, thumbs_->iconSize(), thumbs_);
  thumbs_->setModel(thumbModel_);
  connect(thumbs_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { drawVisibleThumbnails(); });
  connect(thumbs_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    // The page's row was not laid out yet when it became current.
    if (thumbScrollPending_ && thumbs_->visualRect(thumbs_->currentIndex()).isValid()) {
      thumbScrollPending_ = false;
      thumbs_->scrollTo(thumbs_->currentIndex());
    }
    drawVisibleThumbnails();
  });
  connect(thumbsAction_, &QAction::toggled, this, [this](bool on) {
    if (s_) s_->setThumbnails(on);
    thumbs_->setVisible(on);
    if (on) QTimer::singleShot(0, this, [this] { drawVisibleThumbnails(); });
  });
  connect(thumbs_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!syncingThumbs_ && current.isValid()) go(current.row() + 1);
          });

  page_ = new PageCanvas;
  page_->painted = [this] { pagePainted(); };
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(page_);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setFocusPolicy(Qt::StrongFocus);
  scroll_->installEventFilter(this);
  scroll_->viewport()->installEventFilter(this);

  // Pages from anywhere in the window.
  auto key = [this](QKeySequence k, std::function<void()> fn) {
    auto* sc = new QShortcut(k, this);
    sc->setContext(Qt::WindowShortcut);
    connect(sc, &QShortcut::activated, this, fn);
  };
  auto last = [this] {
    if (s_) go(s_->pageCount());
  };
  key(QKeySequence(Qt::Key_PageDown), [this] { step(1); });
  key(QKeySequence(Qt::Key_PageUp), [this] { step(-1); });
  key(QKeySequence(Qt::Key_Home), [this] { go(1); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { go(1); });
  key(QKeySequence(Qt::Key_End), last);
  key(QKeySequence(Qt::CTRL | Qt::Key_End), last);

  split_ = new QSplitter(this);
  split_->addWidget(thumbs_);
  split_->addWidget(scroll_);
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(bar_);
  lay->addWidget(nav_);
  lay->addWidget(split_);

  chromeSafety_ = new QTimer(this);
  chromeSafety_->setSingleShot(true);
  chromeSafety_->setInterval(100);
  connect(chromeSafety_, &QTimer::timeout, this, [this] { holdChrome(false); });

  // Made last, so that it goes after the bars that use it.
  auto* flat = new FlatScrollBarStyle;
  flat->setParent(this);
  for (QScrollBar* b : {scroll_->verticalScrollBar(), scroll_->horizontalScrollBar(), thumbs_->verticalScrollBar()})
    b->setStyle(flat);
}

QtPreviewDialog::QtPreviewDialog(PreviewSession& session, QWidget* parent) : QtPreviewDialog(parent) {
  load(session);
}

// The commands take Tab, and Return presses the one with the focus.
void QtPreviewDialog::makeCommandButton(QAction* a) {
  QWidget* b = bar_->widgetForAction(a);
  if (!b) return;
  b->setFocusPolicy(Qt::StrongFocus);
  b->installEventFilter(this);
  // the action's shortcut is the mnemonic: the button must not grab it again
  if (auto* ab = qobject_cast<QAbstractButton*>(b)) ab->setShortcut(QKeySequence());
}

void QtPreviewDialog::addChoices() {
  for (QAction* a : choices_) {
    removeAction(a);
    bar_->removeAction(a);
    delete a;
  }
  choices_.clear();
  const auto& req = s_->request();
  QString used = "pch";
  for (std::size_t i = 0; i < req.choices.size(); ++i) {
    const QString text = QString::fromStdString(req.choices[i].text);
    auto* a = new QAction(text, bar_);
    connect(a, &QAction::triggered, this, [this, i] {
      if (!s_) return;
      s_->choose(i);
      accept();
    });
    a->setIconText(withMnemonic(text, used));
    a->setShortcut(QKeySequence::mnemonic(a->iconText()));
    bar_->insertAction(endChoices_, a);
    addAction(a);
    makeCommandButton(a);
    choices_.push_back(a);
  }
}

void QtPreviewDialog::load(PreviewSession& session) {
  s_ = &session;
  const auto& req = s_->request();
  setWindowTitle(req.title.empty() ? QStringLiteral("Print Preview")
                                   : QStringLiteral("Print Preview - ") + QString::fromStdString(req.title));
  addChoices();
  note_->setText(QString::fromStdString(req.note));
  help_->setVisible(s_->hasHelp());
  help_->setEnabled(s_->hasHelp());
  pageBox_->blockSignals(true);
  pageBox_->setRange(1, std::max(1, s_->pageCount()));
  pageBox_->blockSignals(false);
  ofPages_->setText(QStringLiteral(" of %1 ").arg(s_->pageCount()));
  cache_.clear();
  pageShown_ = false;
  thumbsReady_ = false;
  drawnThumbs_ = 0;
  thumbModel_->reset(s_->pageCount());

  restoreSettings();
  // The thumbnails get their own width, not a share of the window: a wider
  // pane would only show an empty band beside the list.
  split_->setSizes({thumbs_->maximumWidth(), width() - thumbs_->maximumWidth()});
  thumbsAction_->blockSignals(true);
  thumbsAction_->setChecked(s_->thumbnails());
  thumbsAction_->blockSignals(false);
  thumbs_->setVisible(s_->thumbnails());
  refresh();
  scroll_->verticalScrollBar()->setValue(0);
  scroll_->horizontalScrollBar()->setValue(0);
  if (!isVisible()) holdChrome(true);
  scroll_->setFocus();
}

void QtPreviewDialog::release() {
  holdChrome(false);
  s_ = nullptr;
  cache_.clear();
  page_->drop();
  thumbModel_->reset(0);
}

void QtPreviewDialog::holdChrome(bool hold) {
  if (hold == chromeHeld_) return;
  chromeHeld_ = hold;
  for (QWidget* w : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(nav_), static_cast<QWidget*>(thumbs_),
                     static_cast<QWidget*>(scroll_->verticalScrollBar()),
                     static_cast<QWidget*>(scroll_->horizontalScrollBar())})
    w->setUpdatesEnabled(!hold);
  // Should the page never paint (no room for it), the rest shows anyway.
  if (hold)
    chromeSafety_->start();
  else
    chromeSafety_->stop();
}

QtPreviewDialog::~QtPreviewDialog() = default;

void QtPreviewDialog::restoreSettings() {
  QRect avail(0, 0, 1366, 768);
  if (QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen()) avail = sc->availableGeometry();
  QSize size(std::min(1000, avail.width() * 9 / 10), std::min(800, avail.height() * 9 / 10));
  const QString file = settingsFile();
  if (!file.isEmpty()) {
    QSettings set(file, QSettings::IniFormat);
    set.beginGroup(QStringLiteral("Preview"));
    size = set.value(QStringLiteral("size"), size).toSize();
    // A caller that asks for a zoom or a fit gets it; otherwise the last one.
    if (!(s_->request().zoomFlags & (8 | 16)) && set.contains(QStringLiteral("zoom"))) {
      const QString fit = set.value(QStringLiteral("fit")).toString();
      s_->setZoom(set.value(QStringLiteral("zoom"), 100).toInt());
      if (fit == QLatin1String("width")) s_->setFit(PreviewSession::Fit::Width);
      if (fit == QLatin1String("page")) s_->setFit(PreviewSession::Fit::Page);
    }
    s_->setThumbnails(set.value(QStringLiteral("thumbnails"), s_->thumbnails()).toBool());
  }
  size = size.boundedTo(avail.size()).expandedTo(QSize(400, 300));
  resize(size);
  move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
  // A size kept from a larger screen, or the title bar: the whole window,
  // frame included, stays on this one.
  ui::QtDriver::fitOnScreen(this);
}

void QtPreviewDialog::saveSettings() const {
  const QString file = settingsFile();
  if (file.isEmpty()) return;
  QSettings set(file, QSettings::IniFormat);
  set.beginGroup(QStringLiteral("Preview"));
  set.setValue(QStringLiteral("size"), size());
  set.setValue(QStringLiteral("zoom"), s_->zoom());
  set.setValue(QStringLiteral("fit"), s_->fit() == PreviewSession::Fit::Width  ? QStringLiteral("width")
                                      : s_->fit() == PreviewSession::Fit::Page ? QStringLiteral("page")
                                                                              : QStringLiteral("none"));
  set.setValue(QStringLiteral("thumbnails"), s_->thumbnails());
}

void QtPreviewDialog::done(int r) {
  if (s_) {
    saveSettings();
    if (!s_->finished()) s_->close();  // Esc, or the window closed
  }
  QDialog::done(r);
}

double QtPreviewDialog::pageDpi() const {
  const double screenDpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
  PageHeader h;
  if (s_->fit() != PreviewSession::Fit::None && readPageHeader(s_->pageFile(s_->currentPage()), h) && h.width > 0 && h.height > 0) {
    const QSize view = scroll_->viewport()->size();
    const double byWidth = (view.width() - 20) * 1000.0 / h.width;
    const double byHeight = (view.height() - 20) * 1000.0 / h.height;
    const double dpi = std::max(10.0, s_->fit() == PreviewSession::Fit::Width ? byWidth : std::min(byWidth, byHeight));
    s_->setFitZoom(static_cast<int>(std::lround(dpi * 100.0 / screenDpi)));
    return dpi;
  }
  return screenDpi * s_->zoom() / 100.0;
}

void PageCanvas::setPage(std::shared_ptr<const PageData> page, double dpi) {
  page_ = std::move(page);
  dpi_ = dpi;
  QSize size(1, 1);
  if (page_ && page_->header.width > 0 && page_->header.height > 0)
    size = QSize(static_cast<int>(page_->header.width * dpi / 1000.0 + 0.5),
                 static_cast<int>(page_->header.height * dpi / 1000.0 + 0.5));
  resize(size);
  update();
}

void PageCanvas::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), Qt::white);
  painted_ = static_cast<qint64>(e->rect().width()) * e->rect().height();
  if (page_) {
    p.setClipRect(e->rect());
    paintPage(p, *page_, QRectF(0, 0, width(), height()));
  }
  if (painted) painted();
}

std::shared_ptr<const PageData> QtPreviewDialog::pageData(int page) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it)
    if (it->page == page) {
      Cached hit = *it;
      cache_.erase(it);
      cache_.push_front(hit);
      return hit.data;
    }
  auto data = std::make_shared<PageData>();
  if (!readPage(s_->pageFile(page), *data)) data.reset();
  cache_.push_front({page, data});
  if (cache_.size() > kCachedPages) cache_.pop_back();
  return data;
}

QString QtPreviewDialog::zoomText() const { return QStringLiteral("%1%").arg(s_ ? s_->shownZoom() : 100); }

void QtPreviewDialog::refresh() {
  if (!s_ || s_->pageCount() == 0) return;
  page_->setPage(pageData(s_->currentPage()), pageDpi());
  zoomLabel_->setText(zoomText());
  pageBox_->blockSignals(true);
  pageBox_->setValue(s_->currentPage());
  pageBox_->blockSignals(false);
  if (thumbModel_) {
    syncingThumbs_ = true;
    const QModelIndex row = thumbModel_->index(s_->currentPage() - 1);
    thumbs_->setCurrentIndex(row);
    thumbScrollPending_ = !thumbs_->visualRect(row).isValid();
    syncingThumbs_ = false;
  }
}

void QtPreviewDialog::go(int page, Edge at) {
  if (!s_ || !s_->gotoPage(page)) return;
  refresh();
  // A new page opens at its top (at its bottom when the user scrolled up
  // into it), never where the last one was left.
  QScrollBar* v = scroll_->verticalScrollBar();
  v->setValue(at == Edge::Top ? v->minimum() : v->maximum());
  scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->minimum());
}

void QtPreviewDialog::step(int pages) {
  if (s_) go(s_->currentPage() + pages);
}

void QtPreviewDialog::zoomBy(int direction) {
  if (!s_) return;
  direction > 0 ? s_->zoomIn() : s_->zoomOut();
  refresh();
}

void QtPreviewDialog::pagePainted() {
  if (!s_) return;
  pageShown_ = true;
  // Not in this paint: the rest of the window would be drawn in it, then
  // again for being let go.
  if (chromeHeld_) QTimer::singleShot(0, this, [this] { holdChrome(false); });
  if (thumbsReady_) return;
  thumbsReady_ = true;
  QTimer::singleShot(kThumbDelayMs, this, [this] { drawVisibleThumbnails(); });
}

void QtPreviewDialog::drawVisibleThumbnails() {
  const int rows = thumbModel_ ? thumbModel_->rowCount() : 0;
  if (!s_ || !thumbsReady_ || !thumbs_->isVisible() || rows == 0) return;
  const QRect view = thumbs_->viewport()->rect();
  int first = thumbs_->indexAt(view.topLeft() + QPoint(4, 4)).row();
  int last = thumbs_->indexAt(QPoint(4, view.bottom() - 4)).row();
  if (first < 0) first = 0;
  if (last < 0) {
    // Past the rows laid out so far (or past the end): as many as fit.
    const int rowHeight = std::max(1, thumbs_->visualRect(thumbModel_->index(first)).height());
    last = std::min(rows - 1, first + view.height() / rowHeight);
  }
  last = std::min(last + 1, rows - 1);
  for (int row = first; row <= last; ++row) {
    if (thumbModel_->drawn(row)) continue;
    const QImage img = renderPage(s_->pageFile(row + 1), kThumbDpi);
    thumbModel_->setThumbnail(row, QIcon(QPixmap::fromImage(img)));
    ++drawnThumbs_;
  }
}

bool QtPreviewDialog::eventFilter(QObject* watched, QEvent* e) {
  if (!s_) return false;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == pageBox_) {
      if (enter) {
        // Return takes the typed page and gives the page the keys back.
        pageBox_->interpretText();
        go(pageBox_->value());
        scroll_->setFocus();
        return true;
      }
      if (k->key() == Qt::Key_Escape) {
        // Esc drops the typed number; it does not close the preview.
        pageBox_->blockSignals(true);
        pageBox_->setValue(s_->currentPage());
        pageBox_->blockSignals(false);
        scroll_->setFocus();
        return true;
      }
      return false;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && enter && k->modifiers() == Qt::NoModifier) {
      b->click();
      return true;
    }
    if (watched == scroll_ && k->modifiers() == Qt::NoModifier) {
      QScrollBar* v = scroll_->verticalScrollBar();
      QScrollBar* h = scroll_->horizontalScrollBar();
      switch (k->key()) {
        case Qt::Key_Down:
          if (v->value() >= v->maximum()) return go(s_->currentPage() + 1), true;
          break;
        case Qt::Key_Up:
          if (v->value() <= v->minimum()) return go(s_->currentPage() - 1, Edge::Bottom), true;
          break;
        case Qt::Key_Right:
          if (h->value() >= h->maximum()) return step(1), true;
          break;
        case Qt::Key_Left:
          if (h->value() <= h->minimum()) return step(-1), true;
          break;
        default:
          break;
      }
    }
    return false;
  }
  if (e->type() == QEvent::Wheel && watched == scroll_->viewport()) {
    auto* w = static_cast<QWheelEvent*>(e);
    const int dy = w->angleDelta().y();
    if (dy == 0) return false;
    if (w->modifiers() & Qt::ControlModifier) {
      zoomBy(dy > 0 ? 1 : -1);
      return true;
    }
    // The wheel turns the page over once the page's edge is reached.
    QScrollBar* v = scroll_->verticalScrollBar();
    if (dy < 0 && v->value() >= v->maximum() && s_->currentPage() < s_->pageCount()) {
      go(s_->currentPage() + 1);
      return true;
    }
    if (dy > 0 && v->value() <= v->minimum() && s_->currentPage() > 1) {
      go(s_->currentPage() - 1, Edge::Bottom);
      return true;
    }
  }
  return false;
}

void QtPreviewDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (s_ && s_->fit() != PreviewSession::Fit::None) refresh();
  QTimer::singleShot(0, this, [this] { drawVisibleThumbnails(); });
}

void QtPreviewDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  scroll_->setFocus();
  // once framed, the frame the window system gives it counts as well
  QTimer::singleShot(0, this, [this] {
    ui::QtDriver::fitOnScreen(this);
    drawVisibleThumbnails();
  });
}

QtPreviewHost::~QtPreviewHost() {
  // Later, from the event loop: a host let go at the program's exit must
  // not delete a window while the toolkit is being taken down.
  if (kept_) kept_->deleteLater();
}

void QtPreviewHost::prepare() {
  if (kept_ || !ensureGuiApplication() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  kept_ = new QtPreviewDialog;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [w = kept_] { delete w.data(); });
  kept_->ensurePolished();
  kept_->winId();
}

void QtPreviewHost::run(PreviewSession& session) {
  if (!ensureGuiApplication() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QWidget* caller = QApplication::activeWindow();
  if (kept_ && kept_->isVisible()) {
    QtPreviewDialog dlg(session, caller);
    dlg.exec();
  } else {
    prepare();
    kept_->load(session);
    // On top of the window that asked for it, as a child dialog would be.
    kept_->winId();
    if (QWindow* h = kept_->windowHandle())
      h->setTransientParent(caller && caller != kept_ ? caller->window()->windowHandle() : nullptr);
    kept_->exec();
    if (kept_) kept_->release();
  }
  if (!session.finished()) session.close();
}

}  // namespace report::qt
