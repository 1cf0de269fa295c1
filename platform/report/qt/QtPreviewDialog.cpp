#include "report/qt/QtPreviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "report/PageFile.h"
#include "report/qt/QtPagePainter.h"

namespace report::qt {

QtPreviewDialog::QtPreviewDialog(PreviewSession& session, QWidget* parent) : QDialog(parent), s_(session) {
  const auto& req = s_.request();
  setWindowTitle(req.title.empty() ? QStringLiteral("Print Preview")
                                   : QStringLiteral("Print Preview - ") + QString::fromStdString(req.title));
  resize(1000, 800);

  // Two rows: what ends the preview (Print, the caller's choices, Close)
  // above the page controls, so that no button hides behind an overflow
  // arrow when the caller adds its three choices.
  auto* bar = new QToolBar(this);
  print_ = bar->addAction(QStringLiteral("&Print"), [this] {
    if (s_.requestPrint()) accept();
  });
  for (std::size_t i = 0; i < req.choices.size(); ++i) {
    QAction* a = bar->addAction(QString::fromStdString(req.choices[i].text), [this, i] {
      s_.choose(i);
      accept();
    });
    choices_.push_back(a);
  }
  bar->addSeparator();
  bar->addAction(QStringLiteral("Close"), [this] {
    s_.close();
    reject();
  });

  auto* nav = new QToolBar(this);
  nav->addAction(QStringLiteral("First"), [this] { go(1); });
  nav->addAction(QStringLiteral("Previous"), [this] { go(s_.currentPage() - 1); });
  pageBox_ = new QSpinBox(nav);
  pageBox_->setRange(1, std::max(1, s_.pageCount()));
  nav->addWidget(pageBox_);
  ofPages_ = new QLabel(QStringLiteral(" of %1 ").arg(s_.pageCount()), nav);
  nav->addWidget(ofPages_);
  connect(pageBox_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int p) { go(p); });
  nav->addAction(QStringLiteral("Next"), [this] { go(s_.currentPage() + 1); });
  nav->addAction(QStringLiteral("Last"), [this] { go(s_.pageCount()); });
  nav->addSeparator();
  nav->addAction(QStringLiteral("Zoom In"), [this] {
    s_.zoomIn();
    refresh();
  });
  nav->addAction(QStringLiteral("Zoom Out"), [this] {
    s_.zoomOut();
    refresh();
  });
  nav->addAction(QStringLiteral("Page Width"), [this] {
    s_.setFit(PreviewSession::Fit::Width);
    refresh();
  });
  nav->addAction(QStringLiteral("Whole Page"), [this] {
    s_.setFit(PreviewSession::Fit::Page);
    refresh();
  });
  QAction* thumbs = nav->addAction(QStringLiteral("Thumbnails"));
  thumbs->setCheckable(true);
  thumbs->setChecked(s_.thumbnails());

  thumbs_ = new QListWidget(this);
  thumbs_->setViewMode(QListView::IconMode);
  thumbs_->setFlow(QListView::TopToBottom);
  thumbs_->setIconSize(QSize(100, 130));
  thumbs_->setMovement(QListView::Static);
  thumbs_->setMaximumWidth(150);
  connect(thumbs_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) go(row + 1);
  });
  connect(thumbs, &QAction::toggled, this, [this](bool on) {
    s_.setThumbnails(on);
    thumbs_->setVisible(on);
  });
  thumbs_->setVisible(s_.thumbnails());

  page_ = new QLabel;
  page_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(page_);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* split = new QSplitter(this);
  split->addWidget(thumbs_);
  split->addWidget(scroll_);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  // The thumbnails get their own width, not a share of the window: a wider
  // pane would only show an empty band beside the list.
  split->setSizes({thumbs_->maximumWidth(), width() - thumbs_->maximumWidth()});
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(bar);
  lay->addWidget(nav);
  lay->addWidget(split);

  fillThumbnails();
  refresh();
}

double QtPreviewDialog::pageDpi() const {
  const double screenDpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
  PageHeader h;
  if (s_.fit() != PreviewSession::Fit::None && readPageHeader(s_.pageFile(s_.currentPage()), h) && h.width > 0 && h.height > 0) {
    const QSize view = scroll_->viewport()->size();
    const double byWidth = (view.width() - 20) * 1000.0 / h.width;
    const double byHeight = (view.height() - 20) * 1000.0 / h.height;
    return std::max(10.0, s_.fit() == PreviewSession::Fit::Width ? byWidth : std::min(byWidth, byHeight));
  }
  return screenDpi * s_.zoom() / 100.0;
}

void QtPreviewDialog::refresh() {
  if (s_.pageCount() == 0) return;
  const QImage img = renderPage(s_.pageFile(s_.currentPage()), pageDpi());
  page_->setPixmap(QPixmap::fromImage(img));
  page_->resize(img.size());
  pageBox_->blockSignals(true);
  pageBox_->setValue(s_.currentPage());
  pageBox_->blockSignals(false);
  thumbs_->blockSignals(true);
  thumbs_->setCurrentRow(s_.currentPage() - 1);
  thumbs_->blockSignals(false);
}

void QtPreviewDialog::go(int page) {
  if (s_.gotoPage(page)) refresh();
}

void QtPreviewDialog::fillThumbnails() {
  for (int p = 1; p <= s_.pageCount(); ++p) {
    const QImage img = renderPage(s_.pageFile(p), 12);
    thumbs_->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(img)), QString::number(p)));
  }
}

void QtPreviewDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (s_.fit() != PreviewSession::Fit::None) refresh();
}

void QtPreviewHost::run(PreviewSession& session) {
  if (!ensureGuiApplication() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QtPreviewDialog dlg(session, QApplication::activeWindow());
  dlg.exec();
  if (!session.finished()) session.close();
}

}  // namespace report::qt
