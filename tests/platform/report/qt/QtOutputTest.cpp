#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/DiskFull.h"
#include "support/Resident.h"

#include <QApplication>
#include <QAction>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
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
#include "report/PdfFile.h"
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

  // One page of the sample with a red 20 by 20 image saved as `logo` at
  // 6500,0 of its header (1000 by 400).
  Report& redLogoPage(const std::string& logo) {
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_TRUE(red.save(QString::fromStdString(logo)));
    reports_.push_back(std::make_unique<Report>(sample::layoutWithImage(logo)));
    Report& r = *reports_.back();
    r.print("?DETAIL");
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
  // Subsets: the name has a tag of six capitals; embedded, subset, with
  // a character map.
  std::istringstream lines(fonts);
  std::string line;
  int seen = 0;
  while (std::getline(lines, line)) {
    if (line.find("+Liberation") != 6) continue;
    ++seen;
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
  }
  EXPECT_GE(seen, 2) << fonts;
}

// A page of every kind of drawing the engine makes: texts of three families
// and styles (accented letters are composite glyphs: their parts must be in
// the embedded subset), aligned four ways, filled, coloured, underlined,
// struck out, page numbers; boxes plain, bordered, rounded, an ellipse;
// lines; an image with transparency.
std::string everyDrawingPage(const std::string& folder) {
  PageWriter w;
  PageHeader h;
  h.width = 8500;
  h.height = 11000;
  h.pageNo = 3;
  h.pageCount = 7;
  w.begin(h);
  const std::uint16_t narrow = w.font({"Arial Narrow", 8, 0});
  const std::uint16_t bold = w.font({"Arial", 12, kBold});
  const std::uint16_t serif = w.font({"Times New Roman", 10, kItalic | kUnderline});
  const std::uint16_t mono = w.font({"Courier New", 9, kStrikeOut});
  auto text = [&](Rect box, std::uint16_t font, Align a, std::string s, Colour ink = kNoColour,
                  Colour fill = kNoColour, Thou decimal = 0, bool pageOfPages = false) {
    TextOp t;
    t.box = box;
    t.font = font;
    t.align = a;
    t.colour = ink;
    t.fill = fill;
    t.decimalOffset = decimal;
    t.pageOfPages = pageOfPages;
    t.text = std::move(s);
    w.text(t);
  };
  w.box({{500, 500, 7500, 400}, kNoColour, 0xC0C0C0, 10, false, false});
  text({500, 520, 3000, 170}, narrow, Align::Left, "Zentrova Builders");
  text({500, 700, 7500, 200}, bold, Align::Center, "Élan Façade Ünit Ñandú", 0x0000FF);
  w.line({500, 950, 8000, 950, 0, 10});
  for (int i = 0; i < 30; ++i) {
    const Thou y = 1100 + 180 * i;
    text({500, y, 1000, 170}, narrow, Align::Left, "J" + std::to_string(1000 + i));
    text({1600, y, 2500, 170}, narrow, Align::Left, "Job number " + std::to_string(i) + " – façade");
    text({4200, y, 1500, 170}, narrow, Align::Right, std::to_string(i * 137) + ".25");
    text({5800, y, 1500, 170}, narrow, Align::Decimal, std::to_string(i * 7) + "." + std::to_string(i % 10), kNoColour,
         i % 3 == 0 ? 0xE0FFE0 : kNoColour, 400);
  }
  text({500, 6700, 4000, 220}, serif, Align::Left, "Underlined italic serif");
  text({500, 7000, 4000, 200}, mono, Align::Left, "Struck out mono 12,345.67", 0x008000);
  w.box({{5000, 6700, 2500, 800}, 0x000080, kNoColour, 20, true, false});
  w.box({{5200, 7700, 2000, 900}, 0x800000, 0x80C0FF, 15, false, true});
  w.box({{500, 7400, 3000, 600}, 0, 0xFFFFFF, 30, false, false});
  w.line({500, 8200, 4000, 8900, 0x0000FF, 40});
  QImage logo(40, 20, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (x < 20 || y < 10) logo.setPixelColor(x, y, x < 20 ? QColor(200, 30, 30) : QColor(30, 30, 200, 128));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  w.image({5000, 8800, 2000, 1000}, "logo.png", std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  text({500, 10500, 2000, 170}, narrow, Align::Left, "Page <#> of <##>", kNoColour, kNoColour, 0, true);
  const std::string file = folder + "/every.tpg";
  EXPECT_TRUE(w.save(file));
  return file;
}

// The PDF writer's pages look as the painter (which prints and previews
// them) draws the same page. Both PDFs rendered by poppler at 100 dpi: every
// pixel of each has one within a pixel of it in the other that differs by
// at most 96 of 255 in any colour (the two place lines and glyphs a fraction
// of a pixel apart, which moves edges by a pixel and shades them a little
// differently; a missing or misplaced glyph, box, line or image, or a wrong
// colour, differs by far more).
TEST_F(QtOutputs, PdfPagesRenderAsThePainterDrawsThem) {
  const std::string page = everyDrawingPage(dir_.string());
  // Kept beside the screenshots, for people to compare.
  const std::string written = qttest::shotPath("pdf-written.pdf"), painted = qttest::shotPath("pdf-painted.pdf");
  ASSERT_EQ(writePdf({page}, written, {}), 0);
  {
    PageData data;
    ASSERT_TRUE(readPage(page, data));
    QPdfWriter w(QString::fromStdString(painted));
    w.setResolution(1200);
    w.setPageSize(QPageSize(QPageSize::Letter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    qt::paintPage(p, data, QRectF(0, 0, 8.5 * 1200, 11 * 1200));
  }
  int st = -1;
  const std::string check = run("qpdf --check '" + written + "' 2>&1", &st);
  EXPECT_EQ(st, 0) << check;
  auto image = [&](const std::string& pdf) {
    const std::string stem = pdf.substr(0, pdf.size() - 4);
    run("pdftoppm -r 100 -singlefile '" + pdf + "' '" + stem + "'");
    return QImage(QString::fromStdString(stem + ".ppm")).convertToFormat(QImage::Format_RGB32);
  };
  const QImage a = image(written), b = image(painted);
  ASSERT_FALSE(a.isNull());
  ASSERT_EQ(a.size(), QSize(850, 1100));
  ASSERT_EQ(b.size(), a.size());
  // How far a pixel of `x` is from the nearest match around it in `y`.
  auto apart = [](const QImage& x, const QImage& y, int px, int py) {
    const QRgb p = x.pixel(px, py);
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!y.valid(px + dx, py + dy)) continue;
        const QRgb q = y.pixel(px + dx, py + dy);
        best = std::min(best, std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))}));
      }
    return best;
  };
  long inkA = 0, inkB = 0;
  int worst = 0, worstX = 0, worstY = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      inkA += 255 - qGray(a.pixel(x, y));
      inkB += 255 - qGray(b.pixel(x, y));
      const int d = std::max(apart(a, b, x, y), apart(b, a, x, y));
      if (d > worst) worst = d, worstX = x, worstY = y;
    }
  EXPECT_GT(inkB, 255L * 20000) << "the page has plenty on it";
  EXPECT_LE(worst, 96) << "at " << worstX << ", " << worstY;
  EXPECT_LT(std::abs(inkA - inkB), inkB / 100) << "as much ink on both";
}

// Hebrew and characters past the first plane, which the Liberation fonts
// lack, are drawn in DejaVu Sans, embedded as a subset like the others: the
// text reads back, and a page of it renders with no empty boxes.
TEST_F(QtOutputs, CharactersTheReportFontsLackAreDrawnInTheFallbackFont) {
  reports_.push_back(std::make_unique<Report>(sample::layout()));
  Report& r = *reports_.back();
  const std::string hebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";       // shalom
  const std::string wide = "\xf0\x9d\x94\xb8\xf0\x9d\x94\xb9";          // double-struck A and B
  r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Builders"); });
  r.bind("JCH:JobID", [] { return rt::Value("J1"); });
  r.bind("JCH:JobName", [&] { return rt::Value("Site " + hebrew + " " + wide + " end"); });
  r.bind("AMOUNT", [] { return rt::Value(rt::Decimal::fromRaw(125, 2)); });
  r.bind("GRANDAMOUNT", [] { return rt::Value(rt::Decimal::fromRaw(125, 2)); });
  r.print("?DETAIL");
  r.print("?TOTALS");
  r.endPage();
  r.close();
  const std::string pdf = path("Fallback.pdf");
  ASSERT_EQ(writePdf(r.pages().files(), pdf, {}), 0);
  const std::string fonts = run("pdffonts '" + pdf + "' 2>&1");
  EXPECT_NE(fonts.find("+DejaVuSans "), std::string::npos) << fonts;
  std::istringstream lines(fonts);
  for (std::string line; std::getline(lines, line);)
    if (line.find("+DejaVuSans") == 6) {
      EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
    }
  const std::string text = run("pdftotext '" + pdf + "' - 2>&1");
  EXPECT_NE(text.find("Site "), std::string::npos) << text;
  // Every character reads back (the reader puts a right-to-left run in its own order).
  for (const char* c : {"\xf0\x9d\x94\xb8", "\xf0\x9d\x94\xb9", "\xd7\xa9", "\xd7\x9c", "\xd7\x95", "\xd7\x9d", "end"})
    EXPECT_NE(text.find(c), std::string::npos) << c << "\n" << text;
  std::filesystem::create_directories(TLY_SHOT_DIR);
  run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + std::string(TLY_SHOT_DIR) + "/pdf_fallback_font'");
  EXPECT_TRUE(std::filesystem::exists(std::string(TLY_SHOT_DIR) + "/pdf_fallback_font.png"));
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

// Streams are packed beside the writer: a document longer than the pages it
// keeps waiting, with an image among its pages, is whole and in order when
// written, again after more pages, and after a fresh start on one writer.
TEST_F(QtOutputs, LongDocumentsComeOutWholeAndInOrder) {
  Report& plain = sample(48 * 150);  // 150 full pages and one with the total
  Report& logoed = redLogoPage(path("logo.png"));

  auto w = pageRenderer()->newPdfWriter();
  ASSERT_EQ(w->newDocument(), 0);
  for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(w->addPage(plain.pages()[i]), 0);
  ASSERT_EQ(w->addPage(logoed.pages()[0]), 0);  // page 101
  for (std::size_t i = 100; i < plain.pages().size(); ++i) ASSERT_EQ(w->addPage(plain.pages()[i]), 0);
  const std::string pdf = path("long.pdf");
  ASSERT_EQ(w->writeDocument(pdf), 0);
  int st = -1;
  std::string check = run("qpdf --check '" + pdf + "' 2>&1", &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_EQ(pdfPageCount(pdf), 152);
  // Page 100 ends with job 4,800, page 102 starts with 4,801: 48 lines a page.
  EXPECT_NE(run("pdftotext -f 100 -l 100 '" + pdf + "' -").find("J4800"), std::string::npos);
  EXPECT_NE(run("pdfimages -f 101 -l 101 -list '" + pdf + "'").find(" image "), std::string::npos);
  EXPECT_NE(run("pdftotext -f 102 -l 102 '" + pdf + "' -").find("J4801"), std::string::npos);
  EXPECT_NE(run("pdftotext -f 152 -l 152 '" + pdf + "' -").find("1,234,567.89"), std::string::npos);

  // The document stays open: two pages more, written again.
  ASSERT_EQ(w->addPage(plain.pages()[0]), 0);
  ASSERT_EQ(w->addPage(logoed.pages()[0]), 0);
  ASSERT_EQ(w->writeDocument(pdf), 0);
  check = run("qpdf --check '" + pdf + "' 2>&1", &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_EQ(pdfPageCount(pdf), 154);
  EXPECT_NE(run("pdftotext -f 153 -l 153 '" + pdf + "' -").find("J1"), std::string::npos);

  // Released and started again, the writer makes a document of its own.
  w->releaseDocument();
  ASSERT_EQ(w->newDocument(), 0);
  ASSERT_EQ(w->addPage(logoed.pages()[0]), 0);
  const std::string one = path("one.pdf");
  ASSERT_EQ(w->writeDocument(one), 0);
  check = run("qpdf --check '" + one + "' 2>&1", &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_EQ(pdfPageCount(one), 1);
  EXPECT_NE(run("pdfimages -list '" + one + "'").find(" image "), std::string::npos);
}

// A long document's body leaves memory as its pages are added: memory grows
// by a small part of the file written, and the file reads back whole, again
// after a fresh start on the same writer.
TEST_F(QtOutputs, ALongDocumentsBodyIsNotHeldInMemory) {
  Report& plain = sample(48 * 50);  // 50 full pages and one with the total
  auto w = pageRenderer()->newPdfWriter();
  ASSERT_EQ(w->newDocument(), 0);
  for (int i = 0; i < 51; ++i) ASSERT_EQ(w->addPage(plain.pages()[i]), 0);  // fonts and buffers warm
  const long before = tlytest::residentKb();
  constexpr int kPages = 12000;
  for (int i = 51; i < kPages; ++i) ASSERT_EQ(w->addPage(plain.pages()[i % 50]), 0);
  ASSERT_EQ(w->addPage(plain.pages()[50]), 0);
  const long grown = tlytest::residentKb() - before;
  const std::string pdf = path("long.pdf");
  ASSERT_EQ(w->writeDocument(pdf), 0);
  const auto bytes = static_cast<long>(fs::file_size(pdf));
  ASSERT_GT(bytes, 16L << 20);
  if (tlytest::kResidentShowsWhatIsHeld) {
    EXPECT_LT(grown * 1024, bytes / 4) << grown << " kB grown for a file of " << bytes / 1024 << " kB";
  }
  int st = -1;
  const std::string check = run("qpdf --check '" + pdf + "' 2>&1", &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_EQ(pdfPageCount(pdf), kPages + 1);
  // Page 50 ends with job 2,400; the last page carries the total.
  EXPECT_NE(run("pdftotext -f 11950 -l 11950 '" + pdf + "' -").find("J2400"), std::string::npos);
  EXPECT_NE(run("pdftotext -f 12001 -l 12001 '" + pdf + "' -").find("1,234,567.89"), std::string::npos);

  w->releaseDocument();
  ASSERT_EQ(w->newDocument(), 0);
  ASSERT_EQ(w->addPage(plain.pages()[0]), 0);
  const std::string one = path("one.pdf");
  ASSERT_EQ(w->writeDocument(one), 0);
  EXPECT_EQ(run("qpdf --check '" + one + "' > /dev/null 2>&1; echo $?"), "0\n");
  EXPECT_EQ(pdfPageCount(one), 1);
  EXPECT_LT(fs::file_size(one), fs::file_size(pdf) / 1000);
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
  Report& r = redLogoPage(logo);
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
