// The preview window as a desktop user works it, in real widgets
// (offscreen): commands from the keyboard, pages from any key or the wheel,
// zoom steps from the zoom shown, one lazy column of thumbnails, and the
// window's size, zoom and thumbnails kept for the next report.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QLabel>
#include <QElapsedTimer>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <filesystem>
#include <string>

#include "frame/TempDir.h"
#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "report/PrintPreview.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace {

using namespace report;

// `n` letter pages, each with its number in large type.
class Pages {
 public:
  explicit Pages(int n) {
    for (int p = 1; p <= n; ++p) {
      PageWriter w;
      w.begin({8500, 11000, 1, false, p, n});
      const auto font = w.font({"Arial", 48});
      w.text({500, 500, 7500, 1200}, font, 0, 0xFFFFFF, Align::Left, 0, false, "Page " + std::to_string(p));
      w.box({{500, 2000, 7500, 8500}, 0, 0xEEEEEE, 20, false});
      const std::string file = dir_.file("p" + std::to_string(p) + ".tlp");
      EXPECT_TRUE(w.save(file));
      queue.add(file);
    }
  }
  PageFileQueue queue;

 private:
  tlytest::TempDir dir_;
};

// A dialog on a session, shown and active, with the chosen extra commands.
struct Preview {
  explicit Preview(Pages& pages, int zoomFlags = 0) {
    qttest::app();
    req.pages = &pages.queue;
    req.zoomFlags = zoomFlags;
    req.title = "Keys";
    req.choices = {{"eml.ico", "Email Report (pdf)", &email},
                   {"pdf.ico", "Generate PDF File", &pdf},
                   {"export.ico", "Export This Report", &exported}};
    session = std::make_unique<PreviewSession>(req);
    dlg = std::make_unique<qt::QtPreviewDialog>(*session);
    dlg->show();
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QApplication::processEvents();
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  void key(int k, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(focus(), static_cast<Qt::Key>(k), m);
    QApplication::processEvents();
  }
  QAction* navAction(const QString& text) {
    for (QToolBar* bar : dlg->findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (a->text() == text) return a;
    return nullptr;
  }
  void wheel(int dy, Qt::KeyboardModifiers m = {}) {
    QWidget* vp = dlg->pageScroll()->viewport();
    const QPointF at = vp->rect().center();
    QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &e);
    QApplication::processEvents();
  }
  std::uint8_t email = 0, pdf = 0, exported = 0;
  PreviewRequest req;
  std::unique_ptr<PreviewSession> session;
  std::unique_ptr<qt::QtPreviewDialog> dlg;
};

}  // namespace

TEST(PreviewKeys, CommandsFromTheKeyboard) {
  installPageRenderer(nullptr);  // no printer question: Print answers at once
  Pages pages(3);
  {
    Preview p(pages);
    EXPECT_EQ(p.focus(), p.dlg->pageScroll()) << "the keys start on the page, not in the page number";
    // Tab reaches the commands.
    bool reached = false;
    for (int i = 0; i < 30 && !reached; ++i) {
      p.key(Qt::Key_Tab);
      auto* b = qobject_cast<QAbstractButton*>(p.focus());
      reached = b && b->text() == "&Print";
    }
    EXPECT_TRUE(reached) << "Tab never reached Print";
    p.key(Qt::Key_Return);
    EXPECT_TRUE(p.session->finished());
    EXPECT_EQ(p.session->answer(), 1) << "Return pressed Print";
  }
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    int answer, chosen;
  } cases[] = {
      {Qt::Key_P, Qt::ControlModifier, 1, -1},
      {Qt::Key_E, Qt::AltModifier, 0, 0},
      {Qt::Key_G, Qt::AltModifier, 0, 1},
      {Qt::Key_X, Qt::AltModifier, 0, 2},
      {Qt::Key_C, Qt::AltModifier, 0, -1},
      {Qt::Key_Escape, {}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
    Preview p(pages);
    p.key(c.key, c.mods);
    EXPECT_TRUE(p.session->finished());
    EXPECT_EQ(p.session->answer(), c.answer);
    EXPECT_EQ(p.session->chosen(), c.chosen);
  }
}


TEST(PreviewKeys, PageNumberBoxTakesReturnAndEscWithoutClosing) {
  Pages pages(12);
  Preview p(pages);
  QSpinBox* box = p.dlg->pageBox();
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "1");
  EXPECT_EQ(p.session->currentPage(), 1) << "nothing happens while typing";
  p.key(Qt::Key_Escape);
  EXPECT_TRUE(p.dlg->isVisible()) << "Esc in the page number does not close the preview";
  EXPECT_FALSE(p.session->finished());
  EXPECT_EQ(box->value(), 1);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "11");
  p.key(Qt::Key_Return);
  EXPECT_EQ(p.session->currentPage(), 11);
  EXPECT_FALSE(p.session->finished());
  EXPECT_EQ(p.focus(), p.dlg->pageScroll());
  // PageDown from the page number box goes one page on.
  box->setFocus();
  p.key(Qt::Key_PageDown);
  EXPECT_EQ(p.session->currentPage(), 12);
  p.key(Qt::Key_PageUp);
  EXPECT_EQ(p.session->currentPage(), 11);
}

TEST(PreviewKeys, PagesFromAnyKeyAndTheWheel) {
  Pages pages(5);
  Preview p(pages);
  p.session->setZoom(200);
  p.dlg->refresh();
  QApplication::processEvents();
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    int page;
  } keys[] = {{Qt::Key_PageDown, {}, 2}, {Qt::Key_PageDown, {}, 3}, {Qt::Key_PageUp, {}, 2},
              {Qt::Key_End, {}, 5},      {Qt::Key_Home, {}, 1},     {Qt::Key_End, Qt::ControlModifier, 5},
              {Qt::Key_Home, Qt::ControlModifier, 1}};
  for (const auto& k : keys) {
    p.key(k.key, k.mods);
    EXPECT_EQ(p.session->currentPage(), k.page) << QKeySequence(k.key | k.mods).toString().toStdString();
  }
  // At 200 % the page scrolls; at its bottom the wheel and Down turn to the
  // next page, which opens at its top.
  QScrollBar* v = p.dlg->pageScroll()->verticalScrollBar();
  ASSERT_GT(v->maximum(), 0);
  v->setValue(v->maximum() / 2);
  p.wheel(-120);
  EXPECT_EQ(p.session->currentPage(), 1) << "mid-page the wheel scrolls";
  v->setValue(v->maximum());
  p.wheel(-120);
  EXPECT_EQ(p.session->currentPage(), 2);
  EXPECT_EQ(v->value(), v->minimum()) << "the next page opens at its top";
  p.wheel(120);
  EXPECT_EQ(p.session->currentPage(), 1);
  EXPECT_EQ(v->value(), v->maximum()) << "scrolling up enters the page above at its bottom";
  v->setValue(v->maximum());
  p.dlg->pageScroll()->setFocus();
  p.key(Qt::Key_Down);
  EXPECT_EQ(p.session->currentPage(), 2);
  EXPECT_TRUE(QDir().mkpath(QString::fromStdString(qttest::shotPath(""))));
  EXPECT_TRUE(p.dlg->grab().save(QString::fromStdString(qttest::shotPath("preview_200.png"))));
}

TEST(PreviewKeys, ZoomStepsFromTheZoomShown) {
  Pages pages(2);
  Preview p(pages);
  p.dlg->resize(900, 700);
  QApplication::processEvents();
  p.navAction("Whole Page")->trigger();
  const int whole = p.session->shownZoom();
  EXPECT_LT(whole, 100);
  QLabel* zoom = nullptr;
  for (QLabel* l : p.dlg->findChildren<QLabel*>())
    if (l->text() == p.dlg->zoomText()) zoom = l;
  ASSERT_NE(zoom, nullptr) << "the zoom is shown";
  EXPECT_EQ(zoom->text(), QString("%1%").arg(whole));
  EXPECT_TRUE(p.dlg->grab().save(QString::fromStdString(qttest::shotPath("preview_whole_page.png"))));
  p.navAction("Zoom Out")->trigger();
  EXPECT_LT(p.session->zoom(), whole) << "Zoom Out after Whole Page makes the page smaller";
  EXPECT_EQ(zoom->text(), QString("%1%").arg(p.session->zoom()));
  const int before = p.session->zoom();
  p.wheel(120, Qt::ControlModifier);
  EXPECT_GT(p.session->zoom(), before) << "Ctrl+wheel zooms";
  const int wheeled = p.session->zoom();
  p.key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_LT(p.session->zoom(), wheeled) << "Ctrl+- zooms out";
  const int out = p.session->zoom();
  p.key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_GT(p.session->zoom(), out) << "Ctrl++ zooms in";
}

// At 800 % a page is some 7,000 by 9,000 pixels: only the part in view is
// drawn, and it is the page as the renderer draws it.
TEST(PreviewKeys, DeepZoomDrawsOnlyThePartInView) {
  Pages pages(2);
  Preview p(pages, 8);
  p.dlg->resize(800, 600);
  p.session->setZoom(800);
  p.dlg->refresh();
  QApplication::processEvents();
  const qt::PageCanvas* canvas = p.dlg->pageView();
  const double dpi = canvas->dpi();
  EXPECT_NEAR(canvas->width(), 8.5 * dpi, 1.0);
  EXPECT_NEAR(canvas->height(), 11 * dpi, 1.0);
  QScrollBar* v = p.dlg->pageScroll()->verticalScrollBar();
  QScrollBar* h = p.dlg->pageScroll()->horizontalScrollBar();
  // the first line of type's left end, where the page number is written
  h->setValue(static_cast<int>(0.45 * dpi));
  v->setValue(static_cast<int>(0.45 * dpi));
  QWidget* vp = p.dlg->pageScroll()->viewport();
  const QImage shown = vp->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qint64 painted = canvas->lastPaintedPixels();
  EXPECT_GT(painted, 0);
  EXPECT_LE(painted, static_cast<qint64>(vp->width()) * vp->height()) << "only the viewport's part is drawn";
  // the page number's large type is there
  const QPoint at = canvas->mapFrom(vp, QPoint(0, 0));
  int ink = 0;
  for (int y = 0; y < shown.height(); y += 4)
    for (int x = 0; x < shown.width(); x += 4)
      if (qGray(shown.pixel(x, y)) < 128) ++ink;
  EXPECT_GT(ink, 50) << "the page number's type is in view at " << at.x() << "," << at.y();
  p.key(Qt::Key_PageDown);
  EXPECT_EQ(p.session->currentPage(), 2);
  EXPECT_NEAR(canvas->width(), 8.5 * dpi, 1.0) << "the next page at the same zoom";
}

// Opening makes nothing per page: no thumbnail is drawn before the first
// page is on the screen, then only those in view, one column of them.
TEST(PreviewKeys, ThumbnailsAreOneColumnDrawnAsTheyComeIntoView) {
  Pages pages(300);
  Preview p(pages);
  QListView* list = p.dlg->thumbnailList();
  ASSERT_EQ(list->model()->rowCount(), 300);
  EXPECT_TRUE(p.dlg->pageView()->hasPage());
  // Drawn once the first page shows, a moment later.
  auto settle = [&](int atLeast) {
    QElapsedTimer t;
    t.start();
    while (p.dlg->thumbnailsDrawn() < atLeast && t.elapsed() < 3000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  settle(1);
  const int firstDrawn = p.dlg->thumbnailsDrawn();
  EXPECT_GT(firstDrawn, 0);
  EXPECT_LT(firstDrawn, 30) << "only what is in view is drawn";
  const QAbstractItemModel* m = list->model();
  EXPECT_EQ(list->visualRect(m->index(0, 0)).x(), list->visualRect(m->index(1, 0)).x()) << "one column";
  EXPECT_GT(list->visualRect(m->index(1, 0)).y(), list->visualRect(m->index(0, 0)).y());
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "nothing sideways";
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  settle(firstDrawn + 1);
  EXPECT_GT(p.dlg->thumbnailsDrawn(), firstDrawn);
  EXPECT_LT(p.dlg->thumbnailsDrawn(), 2 * firstDrawn + 10);
  // A click on a thumbnail shows its page; paging moves the current row.
  list->setCurrentIndex(m->index(299, 0));
  EXPECT_EQ(p.session->currentPage(), 300);
  p.key(Qt::Key_Home);
  EXPECT_EQ(list->currentIndex().row(), 0);
}

TEST(PreviewKeys, SizeZoomAndThumbnailsAreKeptForTheUser) {
  tlytest::TempDir dir;
  qt::setPreviewSettingsFile(dir.file("preview.ini"));
  Pages pages(2);
  {
    Preview p(pages);
    const QRect avail = p.dlg->screen()->availableGeometry();
    EXPECT_LE(p.dlg->width(), avail.width());
    EXPECT_LE(p.dlg->height(), avail.height()) << "the window fits the screen";
    p.dlg->resize(640, 480);
    p.session->setZoom(150);
    p.navAction("Thumbnails")->setChecked(false);
    p.key(Qt::Key_Escape);
  }
  {
    Preview p(pages);
    EXPECT_EQ(p.dlg->size(), QSize(640, 480));
    EXPECT_EQ(p.session->zoom(), 150);
    EXPECT_FALSE(p.session->thumbnails());
    EXPECT_FALSE(p.dlg->thumbnailList()->isVisible());
    p.key(Qt::Key_Escape);
  }
  {
    Preview p(pages, 16);  // the caller asks for the page width: it gets it
    EXPECT_EQ(p.session->fit(), PreviewSession::Fit::Width);
    p.key(Qt::Key_Escape);
  }
  qt::setPreviewSettingsFile("");
}

// A preview opens with its whole frame, title bar included, on the screen it
// opens on: at its first size, at the size a 1280x800 screen's preview is
// kept at (1000x720, as tall as a 1280x720 screen) and at a size kept from a
// screen larger than this one. The test entries run it on each small screen.
TEST(PreviewKeys, APreviewFitsTheScreenItOpensOn) {
  tlytest::TempDir dir;
  const std::string ini = dir.file("preview.ini");
  qt::setPreviewSettingsFile(ini);
  qttest::app();
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  Pages pages(1);
  for (const QSize kept : {QSize(), QSize(1000, 720), avail.size() + QSize(200, 100)}) {
    if (kept.isValid()) {
      QSettings set(QString::fromStdString(ini), QSettings::IniFormat);
      set.setValue(QStringLiteral("Preview/size"), kept);
    }
    Preview p(pages);
    const QRect frame = ui::QtDriver::frameOnDesktop(p.dlg.get());
    EXPECT_TRUE(avail.contains(frame)) << "kept " << kept.width() << "x" << kept.height() << ": the frame from "
                                       << frame.top() << " to " << frame.bottom() << " on a screen to "
                                       << avail.bottom();
    EXPECT_GE(p.dlg->width(), 400);
    p.key(Qt::Key_Escape);
  }
  qt::setPreviewSettingsFile("");
}

// A report of more pages than the thumbnail list lays out at once: End at
// once still brings the last page's thumbnail into view.
TEST(PreviewKeys, ALongReportsLastThumbnailComesIntoView) {
  Pages pages(300);
  Preview p(pages);
  p.key(Qt::Key_End);
  EXPECT_EQ(p.session->currentPage(), 300);
  QListView* list = p.dlg->thumbnailList();
  const QModelIndex last = list->model()->index(299, 0);
  auto lastInView = [&] { return list->viewport()->rect().intersects(list->visualRect(last)); };
  EXPECT_TRUE(QTest::qWaitFor(lastInView, 3000));
  EXPECT_EQ(list->currentIndex().row(), 299);
  EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}
