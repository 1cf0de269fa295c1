#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/DiskFull.h"

#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "../SampleReport.h"
#include "report/QpdfSteps.h"
#include "report/PrintPreview.h"
#include "report/ReportOutput.h"
#include "report/qt/FlatScrollBarStyle.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "ui/HeadlessDriver.h"
#include "AcceptPrintDialog.h"
#include "support/QtTestSupport.h"

namespace {

using namespace report;
namespace fs = std::filesystem;

// Runs a command line built from fixed words and our own temporary paths.
std::string run(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class QtOutputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qt::installQtRenderers(); }
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "tlyqt-XXXXXX").string();
    dir_ = ::mkdtemp(t.data());
  }
  void TearDown() override {
    for (auto& r : reports_) r->discardPages();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // The sample with `n` lines and a total: 48 lines a page.
  Report& sample(int n) {
    reports_.push_back(std::make_unique<Report>(sample::layout()));
    Report& r = *reports_.back();
    auto job = std::make_shared<int>(0);
    r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Builders"); });
    r.bind("JCH:JobID", [job] { return rt::Value("J" + std::to_string(*job)); });
    r.bind("JCH:JobName", [job] { return rt::Value("Job number " + std::to_string(*job)); });
    r.bind("AMOUNT", [job] { return rt::Value(rt::Decimal::fromRaw(*job * 100 + 25, 2)); });
    r.bind("GRANDAMOUNT", [] { return rt::Value(rt::Decimal::fromRaw(123456789, 2)); });
    for (*job = 1; *job <= n; ++*job) r.print("?DETAIL");
    r.print("?TOTALS");
    r.endPage();
    r.close();
    return r;
  }

  fs::path dir_;
  std::vector<std::unique_ptr<Report>> reports_;
};

TEST_F(QtOutputs, PdfIsValidHasItsTextsInOrderAndEmbedsFonts) {
  Report& r = sample(60);
  ASSGNPGOFPG(r.pages());
  const std::string pdf = path("Job Cost Analysis Report.pdf");
  std::string err;
  ASSERT_EQ(writePdf(r.pages().files(), pdf,
                     {"Job Listing", "Pat Manager", "Jobs and amounts", "Zentrova Tallyra", "jobs, costs"}, &err),
            0)
      << err;
  int st = -1;
  const std::string check = run("qpdf --check '" + pdf + "' 2>&1", &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_EQ(pdfPageCount(pdf), 2);

  const std::string text = run("pdftotext -layout '" + pdf + "' - 2>&1");
  const std::vector<std::string> inOrder{"Zentrova Builders", "Sample Job Listing", "Job ID", "Amount",
                                         "J1", "Job number 1", "1.25", "J48", "48.25", "Page 1 of 2",
                                         "Zentrova Builders", "J49", "J60", "60.25",
                                         "Grand Totals this Report", "1,234,567.89", "Page 2 of 2"};
  std::size_t at = 0;
  for (const auto& s : inOrder) {
    const std::size_t p = text.find(s, at);
    ASSERT_NE(p, std::string::npos) << "missing or out of order: " << s << "\n" << text;
    at = p + s.size();
  }
  const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
  EXPECT_NE(info.find("Title:           Job Listing"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Pat Manager"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:         Jobs and amounts"), std::string::npos) << info;
  EXPECT_NE(info.find("Keywords:        jobs, costs"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Zentrova Tallyra"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;

  const std::string fonts = run("pdffonts '" + pdf + "' 2>&1");
  EXPECT_NE(fonts.find("LiberationSansNarrow"), std::string::npos) << fonts;
  // name, type, encoding, then the "emb" column of every font line.
  std::istringstream lines(fonts);
  std::string line;
  int seen = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("Liberation", 0) != 0) continue;
    ++seen;
    EXPECT_NE(line.find("Identity-H       yes"), std::string::npos) << line;
  }
  EXPECT_GE(seen, 2) << fonts;
}

TEST_F(QtOutputs, LandscapePagesComeOutLandscape) {
  reports_.push_back(std::make_unique<Report>(sample::layout()));
  Report& r = *reports_.back();
  r.makeLandscape(1.3333);
  r.print("?DETAIL");
  r.close();
  const std::string pdf = path("wide.pdf");
  ASSERT_EQ(writePdf(r.pages().files(), pdf, {}), 0);
  EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Page size:       792 x 612 pts"), std::string::npos);
}

TEST_F(QtOutputs, APdfThatCannotBeWrittenSaysWhy) {
  Report& r = sample(10);
  const std::string pdf = path("full.pdf");
  std::string error;
  {
    tlytest::DiskFull full(512);  // the disk fills before the document is written
    EXPECT_EQ(writePdf(r.pages().files(), pdf, {}, &error), -1);
  }
  EXPECT_EQ(error, "cannot write " + pdf + " (" + std::strerror(EFBIG) + ")");
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(QtOutputs, PageWriterScalesPagesToTheGivenPaper) {
  Report& r = sample(10);
  auto w = pageRenderer()->newPdfWriter();
  ASSERT_EQ(w->newDocument(), 0);
  EXPECT_EQ(w->newDocument(), -1);
  ASSERT_EQ(w->addPage(r.pages()[0], 595.276, 841.89, false), 0);  // A4
  ASSERT_EQ(w->addPage(r.pages()[0], 612, 792, true), 0);          // turned
  EXPECT_EQ(w->addPage(path("missing.tpg")), -1);
  const std::string pdf = path("scaled.pdf");
  ASSERT_EQ(w->writeDocument(pdf), 0);
  const std::string info = run("pdfinfo -f 1 -l 2 '" + pdf + "'");
  EXPECT_NE(info.find("595 x 842"), std::string::npos) << info;
  EXPECT_NE(info.find("792 x 612"), std::string::npos) << info;
}

TEST_F(QtOutputs, PrintingToAPdfPrinterPrintsEveryPage) {
  Report& r = sample(100);
  PrintOptions o;
  o.outputFile = path("printed.pdf");
  o.jobName = "PrintCostvsBudget";
  std::string err;
  ASSERT_EQ(printPages(r.pages().files(), o, &err), 0) << err;
  EXPECT_EQ(pdfPageCount(o.outputFile), 3);
  EXPECT_NE(run("pdftotext '" + o.outputFile + "' -").find("J100"), std::string::npos);
}

TEST_F(QtOutputs, PageImageShowsInk) {
  Report& r = sample(5);
  const QImage img = qt::renderPage(r.pages()[0], 50);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 425);
  EXPECT_EQ(img.height(), 550);
  int dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
  EXPECT_GT(dark, 100);
}

TEST_F(QtOutputs, PagesDrawTheImageTheyWereMadeWith) {
  const std::string logo = path("logo.png");
  QImage red(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(logo)));
  ReportLayout l = sample::layout();
  Control image;
  image.kind = ControlKind::Image;
  image.name = "?LOGO";
  image.at = {6500, 0, 1000, 400};
  image.imagePath = logo;
  l.bands[0].controls.push_back(image);
  reports_.push_back(std::make_unique<Report>(l));
  Report& r = *reports_.back();
  r.print("?DETAIL");
  r.close();
  QImage blue(20, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(QString::fromStdString(logo)));
  const QImage page = qt::renderPage(r.pages()[0], 100);
  fs::remove(logo);
  const QImage again = qt::renderPage(r.pages()[0], 100);
  // The header band is at (500, 500): the image covers 7000..8000 by
  // 500..900 thousandths, 700..800 by 50..90 pixels at 100 dpi.
  for (const QImage* img : {&page, &again}) EXPECT_EQ(img->pixelColor(750, 70), QColor(Qt::red));
  const std::string pdf = path("logo.pdf");
  ASSERT_EQ(writePdf(r.pages().files(), pdf, {}), 0);
  EXPECT_NE(run("pdfimages -list '" + pdf + "'").find(" image "), std::string::npos) << "the PDF has the image";
}

TEST_F(QtOutputs, PreviewWindowNavigatesAndAnswers) {
  Report& r = sample(100);
  std::uint8_t pdfFlag = 0;
  PreviewRequest req;
  req.pages = &r.pages();
  req.title = "Sample Job Listing";
  req.choices = {{"pdf.ico", "Generate PDF File", &pdfFlag}};
  {
    PreviewSession s(req);
    qt::QtPreviewDialog dlg(s);
    ASSERT_TRUE(dlg.pageView()->hasPage());
    EXPECT_EQ(dlg.thumbnailList()->model()->rowCount(), 3);
    dlg.thumbnailList()->setCurrentIndex(dlg.thumbnailList()->model()->index(2, 0));
    EXPECT_EQ(s.currentPage(), 3);
    // Without a printer installed Print asks first.
    ui::Script script;
    if (!pageRenderer()->hasPrinter()) script.answer("&Yes", "No DEFAULT Printer");
    ui::HeadlessDriver driver(script);
    bool dialog = false;
    acceptPrintDialog(&dialog);
    dlg.printAction()->trigger();
    EXPECT_TRUE(dialog) << "Print asks how to print";
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.answer(), 1);
    EXPECT_TRUE(driver.ok()) << driver.report();
  }
  {
    PreviewSession s(req);
    qt::QtPreviewDialog dlg(s);
    ASSERT_EQ(dlg.choiceActions().size(), 1u);
    dlg.choiceActions()[0]->trigger();
    EXPECT_EQ(s.answer(), 0);
    EXPECT_EQ(pdfFlag, 1);
  }
}

// The host builds the preview window once and keeps it, hidden, between
// previews. Each preview loads its own title, choices, pages and
// thumbnails and opens on its first page; the toolbars follow the page's
// first paint. A preview asked for while the kept window shows another
// gets a window of its own.
TEST_F(QtOutputs, PreviewHostKeepsOneWindowAndLoadsEachPreviewAfresh) {
  Report& three = sample(100);
  Report& one = sample(5);
  std::uint8_t mailFlag = 0, pdfFlag = 0, exportFlag = 0;
  qt::QtPreviewHost host;
  struct Seen {
    qt::QtPreviewDialog* dlg = nullptr;
    QString title;
    QStringList choices;
    int rows = 0, lastPage = 0, page = 0;
    bool thumbnails = false, toolbarsPainted = false;
  };
  // Shows `r` through the host; `act` runs once the first page is on the
  // screen (and what follows it painted) and must end the preview.
  auto preview = [&](Report& r, const std::string& title, std::vector<PreviewChoice> choices,
                     const std::function<void(qt::QtPreviewDialog&)>& act, Seen& seen) {
    PreviewRequest req;
    req.pages = &r.pages();
    req.title = title;
    req.choices = std::move(choices);
    PreviewSession s(req);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      qt::QtPreviewDialog* d = host.window();
      if (!d || !d->isVisible() || !d->firstPageShown()) return;
      poll.stop();
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      seen.dlg = d;
      seen.title = d->windowTitle();
      for (QAction* a : d->choiceActions()) seen.choices << a->text();
      seen.rows = d->thumbnailList()->model()->rowCount();
      seen.lastPage = d->pageBox()->maximum();
      seen.page = s.currentPage();
      seen.thumbnails = d->thumbnailList()->isVisible();
      seen.toolbarsPainted = true;
      for (QToolBar* bar : d->findChildren<QToolBar*>()) seen.toolbarsPainted &= bar->updatesEnabled();
      act(*d);
    });
    poll.start(0);
    host.run(s);
    EXPECT_TRUE(s.finished());
    return s.answer();
  };

  Seen first, second;
  const int answer1 = preview(
      three, "Sample Job Listing",
      {{"eml.ico", "Email Report (pdf)", &mailFlag},
       {"pdf.ico", "Generate PDF File", &pdfFlag},
       {"export.ico", "Export This Report", &exportFlag}},
      [&](qt::QtPreviewDialog& d) {
        d.pageBox()->setValue(3);
        d.thumbnailList()->setVisible(false);
        // Another preview while this one shows: a window of its own.
        PreviewRequest inner;
        inner.pages = &one.pages();
        PreviewSession s(inner);
        QTimer::singleShot(0, [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<qt::QtPreviewDialog*>(w); other && other != &d && other->isVisible()) {
              EXPECT_TRUE(other->pageView()->hasPage());
              other->reject();
            }
        });
        host.run(s);
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(d.isVisible()) << "the kept window still shows its own preview";
        d.choiceActions()[1]->trigger();
      },
      first);
  EXPECT_EQ(answer1, 0);
  EXPECT_EQ(pdfFlag, 1);
  ASSERT_NE(first.dlg, nullptr);
  EXPECT_EQ(first.title, "Print Preview - Sample Job Listing");
  EXPECT_EQ(first.choices, (QStringList{"Email Report (pdf)", "Generate PDF File", "Export This Report"}));
  EXPECT_EQ(first.rows, 3);
  EXPECT_EQ(first.lastPage, 3);
  EXPECT_TRUE(first.toolbarsPainted);
  // Between previews the window is hidden and holds no page.
  EXPECT_FALSE(host.window()->isVisible());
  EXPECT_FALSE(host.window()->pageView()->hasPage());

  const int answer2 = preview(
      one, "Cost Report", {{"export.ico", "Export This Report", &exportFlag}},
      [&](qt::QtPreviewDialog& d) {
        EXPECT_TRUE(d.grab().save(QString::fromStdString(qttest::shotPath("preview_kept_window.png"))));
        d.reject();
      },
      second);
  EXPECT_EQ(answer2, 0);
  EXPECT_EQ(exportFlag, 0);
  EXPECT_EQ(second.dlg, first.dlg) << "the same window, loaded afresh";
  EXPECT_EQ(second.title, "Print Preview - Cost Report");
  EXPECT_EQ(second.choices, QStringList{"Export This Report"});
  int choiceButtons = 0;
  for (QToolBar* bar : second.dlg->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->text().endsWith("(pdf)") || a->text().endsWith("PDF File") || a->text().startsWith("Export"))
        ++choiceButtons;
  EXPECT_EQ(choiceButtons, 1) << "the last preview's choices are gone";
  EXPECT_EQ(second.rows, 1);
  EXPECT_EQ(second.lastPage, 1);
  EXPECT_EQ(second.page, 1);
  EXPECT_TRUE(second.thumbnails) << "thumbnails as the session has them";
  EXPECT_TRUE(second.toolbarsPainted);
}

// A preview opened soon after another keeps its toolbars and scroll bars
// back until its own page has been painted: the last preview's hold must not
// let this one's go early.
TEST_F(QtOutputs, PreviewInQuickSuccessionPaintsItsPageFirst) {
  Report& r = sample(100);
  qt::QtPreviewHost host;
  struct ChromeWatch : QObject {
    qt::QtPreviewHost* host;
    int early = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && host->window() && !host->window()->firstPageShown()) ++early;
      return false;
    }
  } watch;
  watch.host = &host;
  for (int round = 0; round < 2; ++round) {
    PreviewRequest req;
    req.pages = &r.pages();
    PreviewSession s(req);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      qt::QtPreviewDialog* d = host.window();
      if (!d || !d->isVisible() || !d->firstPageShown()) return;
      poll.stop();
      if (round == 0)
        for (QWidget* w : d->findChildren<QWidget*>())
          if (qobject_cast<QToolBar*>(w) || w->inherits("QScrollBar")) w->installEventFilter(&watch);
      d->reject();
    });
    poll.start(0);
    host.run(s);
    // The next preview comes after the last one's safety delay has run out
    // but before its timer had a turn of the event loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }
  EXPECT_EQ(watch.early, 0) << "toolbars or scroll bars painted before the page";
}

// The preview's scroll bars are painted flat: a light handle in an outline
// on a darker groove, where the style places the slider, moving with it.
TEST_F(QtOutputs, PreviewScrollBarsShowTheirHandleWhereTheSliderIs) {
  Report& r = sample(400);
  PreviewRequest req;
  req.pages = &r.pages();
  req.zoom = 150;
  req.zoomFlags = 8;
  PreviewSession s(req);
  qt::QtPreviewDialog dlg(s);
  dlg.resize(700, 500);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QScrollBar* bars[] = {dlg.pageScroll()->verticalScrollBar(), dlg.pageScroll()->horizontalScrollBar(),
                        dlg.thumbnailList()->verticalScrollBar()};
  for (QScrollBar* bar : bars) {
    SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), bar->minimum());
    ASSERT_NE(dynamic_cast<qt::FlatScrollBarStyle*>(bar->style()), nullptr);
    const bool vertical = bar->orientation() == Qt::Vertical;
    // Just inside each arrow button, along the bar's middle.
    const int length = vertical ? bar->height() : bar->width();
    const int across = (vertical ? bar->width() : bar->height()) / 2;
    const int button = vertical ? bar->width() : bar->height();
    auto at = [&](int along) { return vertical ? QPoint(across, along) : QPoint(along, across); };
    const QPoint nearStart = at(button + 4), nearEnd = at(length - button - 4);
    bar->setValue(bar->minimum());
    const QImage first = bar->grab().toImage();
    bar->setValue(bar->maximum());
    const QImage last = bar->grab().toImage();
    // The handle is the lighter of the two.
    EXPECT_GT(qGray(first.pixel(nearStart)), qGray(first.pixel(nearEnd)));
    EXPECT_GT(qGray(last.pixel(nearEnd)), qGray(last.pixel(nearStart)));
    EXPECT_EQ(first.pixel(nearStart), last.pixel(nearEnd)) << "one face colour";
  }
  EXPECT_TRUE(dlg.grab().save(QString::fromStdString(qttest::shotPath("preview_flat_scroll_bars.png"))));
  dlg.reject();
}

// The host program has the preview window built once its event loop has had
// a moment to itself; the first preview then opens on that window.
TEST_F(QtOutputs, PreviewWindowBuiltWhileIdleServesTheFirstPreview) {
  auto host = std::make_shared<qt::QtPreviewHost>();
  installPreviewHost(host);
  qt::preparePreviewWhenIdle();
  EXPECT_EQ(host->window(), nullptr) << "not while the program starts";
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->window() != nullptr; }, 5000));
  qt::QtPreviewDialog* built = host->window();
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(built->isVisible());
  EXPECT_NE(built->windowHandle(), nullptr) << "its native window made too";

  Report& r = sample(100);
  PreviewRequest req;
  req.pages = &r.pages();
  req.title = "Sample Job Listing";
  PreviewSession s(req);
  qt::QtPreviewDialog* shown = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    qt::QtPreviewDialog* d = host->window();
    if (!d || !d->isVisible() || !d->firstPageShown()) return;
    poll.stop();
    shown = d;
    EXPECT_EQ(d->windowTitle(), "Print Preview - Sample Job Listing");
    EXPECT_EQ(d->pageBox()->maximum(), 3);
    d->reject();
  });
  poll.start(0);
  previewHost()->run(s);
  EXPECT_EQ(shown, built);
  installPreviewHost(qt::makeQtPreviewHost());
}

}  // namespace
