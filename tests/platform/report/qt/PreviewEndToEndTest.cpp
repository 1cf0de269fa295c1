// A sample report from its first band to every way out of the real Qt
// preview window, under the Qt driver (real progress window, real message
// boxes): the test presses the windows' own buttons and the report procedure
// below does what a report does with the answer. The same procedure also
// runs headless, under the scripted driver.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QScrollArea>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../SampleReport.h"
#include "report/PageFile.h"
#include "report/PdfFile.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/ReportOutput.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "AcceptPrintDialog.h"
#include "rt/Paths.h"
#include "report/ReportProgress.h"
#include "ui/HeadlessDriver.h"
#include "ui/ProgressWindow.h"
#include "ui/qt/QtDriver.h"
#include "support/Files.h"

namespace {

using tlytest::slurp;
using tlytest::pdfText;

using namespace report;
namespace fs = std::filesystem;

qt::QtPreviewDialog* openPreview() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<qt::QtPreviewDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The toolbar button that shows `action`, when it is on screen (not hidden
// behind a toolbar's overflow arrow).
QAbstractButton* buttonOf(qt::QtPreviewDialog& dlg, QAction* action) {
  for (QToolBar* bar : dlg.findChildren<QToolBar*>()) {
    auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
    if (b && b->isVisible() && bar->rect().contains(b->geometry())) return b;
  }
  return nullptr;
}

// Answers the next message box that opens by pressing the button captioned
// `button`; `seen` gets its title and text; `then` runs once it is pressed
// (to answer the box that follows). Looks again every 10 ms, 3000 times at
// most (a box that never comes fails the caller's checks).
void answerBox(const QString& button, std::string* seen, std::function<void()> then = {}, int tries = 3000) {
  QTimer::singleShot(10, [=] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      if (seen) *seen = box->windowTitle().toStdString() + ": " + box->text().toStdString();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == button) {
          if (then) then();
          return b->click();
        }
    }
    if (tries > 1) answerBox(button, seen, then, tries - 1);
  });
}

class PreviewEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qt::installQtRenderers(); }

  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "tlye2e-XXXXXX").string();
    dir_ = ::mkdtemp(t.data());
    // A mail client that records its argument vector, one per line.
    const fs::path tool = dir_ / "xdg-email";
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (dir_ / "mail-args.txt").string()
                        << "'; done\n";
    ::chmod(tool.c_str(), 0755);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    // The preview's texts: one reworded, the rest built in.
    std::ofstream(dir_ / "ZEZUZADE.INI") << "[DISPLAY STRINGS 2.0]\nNoDfltPrtrTitle=No printer here\n";
    rt::setFolder(rt::Folder::kWindows, dir_.string());
    setExportSource([this] { return &exportLines_; });
    setExportDestinationChooser([this](const std::string&) { return (dir_ / "export.txt").string(); });
    setDisplayStrings(readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", ""));
  }

  void TearDown() override {
    setExportSource({});
    setExportDestinationChooser({});
    setDisplayStrings({});
    rt::setFolder(rt::Folder::kWindows, "");
    ::setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // The report procedure: `rows` jobs into page files in the progress
  // window's slices, each line also into the export queue; "Nothing to
  // Print." when there are none; the preview; then whatever the user chose
  // there. `inProgress` runs once, in the first slice after a page was
  // made; `inPreview` while the preview window is open. Answers the
  // preview's answer, -1 for a cancelled run (its pages discarded), -2 when
  // nothing was printed.
  int runReport(const std::function<void(qt::QtPreviewDialog&)>& inPreview, int rows = 60,
                const std::function<void(ui::ProgressWindow&)>& inProgress = {}) {
    Report r(sample::layout());
    int job = 0;
    sample::bindJob(r, job);
    std::vector<std::string> lines;
    ui::ProgressWindow pw("Generating Report", rows);
    bool called = false;
    const RunOutcome outcome = report::runReport(r, pw, [&](ui::ProgressWindow& w) {
      if (!called && inProgress && !r.pages().empty()) {
        called = true;
        inProgress(w);
      }
      for (int i = 0; i < 20 && job < rows; ++i) {
        ++job;
        r.print("?DETAIL");
        lines.push_back("J" + std::to_string(job) + "\tJob number " + std::to_string(job));
        w.step();
      }
      pageFiles_ = r.pages().files();
      return job < rows;
    });
    if (outcome == RunOutcome::Cancelled) {
      r.discardPages();
      return -1;
    }
    exportLines_ = VectorExportSource(lines);
    r.endPage();
    r.close();
    if (nothingToPrint(r)) return -2;
    ASSGNPGOFPG(r.pages());
    pageFiles_ = r.pages().files();

    std::uint8_t email = 0, pdf = 0, exportIt = 0;
    PreviewRequest pr;
    pr.pages = &r.pages();
    pr.title = "Sample Job Listing";
    pr.iniFile = "ZEZUZADE.INI";
    pr.choices = {{"eml.ico", "Email Report (pdf)", &email},
                  {"pdf.ico", "Generate PDF File", &pdf},
                  {"export.ico", "Export This Report", &exportIt}};
    bool pressed = false;
    QTimer::singleShot(0, [&] {
      if (qt::QtPreviewDialog* dlg = openPreview()) {
        pressed = true;
        inPreview(*dlg);
      }
    });
    // A preview that a broken button leaves open would hang the test run.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
      if (qt::QtPreviewDialog* dlg = openPreview()) dlg->reject();
    });
    stuck.start(60000);
    const int answer = PRINTPREVIEW(pr);
    stuck.stop();
    EXPECT_TRUE(pressed) << "the preview window did not open";

    if (answer == 1) {
      PrintOptions o;
      o.outputFile = (dir_ / "printed.pdf").string();  // the PDF printer
      o.jobName = "Sample Job Listing";
      EXPECT_EQ(printPages(r.pages().files(), o), 0);
    }
    if (pdf) { EXPECT_EQ(writePdf(r.pages().files(), (dir_ / "Sample Job Listing.pdf").string(), {"Sample Job Listing"}), 0); }
    if (email) {
      const std::string mailPdf = (dir_ / "mailed.pdf").string();
      EXPECT_EQ(writePdf(r.pages().files(), mailPdf, {"Sample Job Listing"}), 0);
      EXPECT_EQ(RIDIVEDIzurazi(2, mailPdf, "pm@example.com", "Pat Manager", "Sample Job Listing", "The listing."), 1);
    }
    if (exportIt) { EXPECT_EQ(REPORTEXPORT(), 0); }
    r.discardPages();
    return answer;
  }

  ui::QtDriver driver_;  // installed while the fixture lives
  fs::path dir_;
  std::string oldPath_;
  VectorExportSource exportLines_{{}};
  std::vector<std::string> pageFiles_;
};

TEST_F(PreviewEndToEnd, PrintButtonPrintsEveryPageToThePdfPrinter) {
  const bool printer = pageRenderer()->hasPrinter();
  std::string asked;
  bool dialog = false;
  QImage shot;
  const int answer = runReport([&](qt::QtPreviewDialog& dlg) {
    EXPECT_EQ(dlg.thumbnailList()->model()->rowCount(), 2);
    // Scroll bars come from queued events: let them run, as a user first sees it.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    shot = dlg.grab().toImage();
    // The page view starts where the thumbnail list ends: no empty band.
    const auto* view = dlg.findChild<QScrollArea*>();
    ASSERT_NE(view, nullptr);
    EXPECT_LE(view->x(), dlg.thumbnailList()->geometry().right() + 10);
    if (const char* keep = std::getenv("TLY_PREVIEW_SCREENSHOT")) shot.save(QString::fromLocal8Bit(keep));
    QAbstractButton* print = buttonOf(dlg, dlg.printAction());
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "&Print");
    // Without a printer installed Print asks first; the title is reworded
    // in ZEZUZADE.INI. Then the print dialog asks how to print.
    if (!printer) answerBox("&Yes", &asked, [&] { acceptPrintDialog(&dialog); });
    else acceptPrintDialog(&dialog);
    print->click();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(dialog) << "Print shows the print dialog";
  if (!printer) { EXPECT_EQ(asked.rfind("No printer here: Warning:  No DEFAULT Printer Driver Found!", 0), 0u) << asked; }
  // The window showed a page: dark ink on white paper inside the view.
  ASSERT_FALSE(shot.isNull());
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) dark += qGray(shot.pixel(x, y)) < 80;
  EXPECT_GT(dark, 200);

  const fs::path printed = dir_ / "printed.pdf";
  ASSERT_TRUE(fs::exists(printed));
  EXPECT_EQ(pdfPageCount(printed.string()), 2);
  const std::string text = pdfText(printed);
  EXPECT_NE(text.find("J60"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
  // Nothing else happened.
  EXPECT_FALSE(fs::exists(dir_ / "Sample Job Listing.pdf"));
  EXPECT_FALSE(fs::exists(dir_ / "mail-args.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
}

TEST_F(PreviewEndToEnd, PrintWithoutAPrinterCanBeTakenBack) {
  if (pageRenderer()->hasPrinter()) GTEST_SKIP() << "a printer is installed here";
  std::string asked;
  const int answer = runReport([&](qt::QtPreviewDialog& dlg) {
    answerBox("&No", &asked);
    buttonOf(dlg, dlg.printAction())->click();
    EXPECT_TRUE(dlg.isVisible()) << "the preview stays open after No";
    dlg.reject();  // then the window is closed
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(asked.rfind("No printer here: ", 0), 0u) << asked;
  EXPECT_FALSE(fs::exists(dir_ / "printed.pdf"));
}

TEST_F(PreviewEndToEnd, CancelledRunOpensNoPreviewAndKeepsNoPage) {
  bool previewed = false;
  std::string question, partial;
  const int answer = runReport([&](qt::QtPreviewDialog&) { previewed = true; }, 2000, [&](ui::ProgressWindow& w) {
    auto* cancel = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w.window(), w.window().feq("?PROGRESS:CANCEL")));
    ASSERT_NE(cancel, nullptr);
    // Pages were made: after "&Yes" the run offers them for the preview.
    answerBox("&Yes", &question, [&] { answerBox("&No", &partial); });
    cancel->click();
  });
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(previewed);
  EXPECT_EQ(question, "Question: Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(partial, "Question: Report Cancellation Requested!\n\nPreview Report generated so far?");
  EXPECT_FALSE(pageFiles_.empty()) << "pages had been made before the cancel";
  for (const auto& f : pageFiles_) EXPECT_FALSE(isPageFile(f)) << f;
  EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
}

TEST_F(PreviewEndToEnd, RunWithNothingSelectedSaysNothingToPrint) {
  bool previewed = false;
  std::string told;
  answerBox("&Ok", &told);  // the display strings' ButtonOk
  const int answer = runReport([&](qt::QtPreviewDialog&) { previewed = true; }, 0);
  EXPECT_EQ(answer, -2);
  EXPECT_FALSE(previewed);
  EXPECT_EQ(told, "NOTE...: Nothing to Print.");
}

TEST_F(PreviewEndToEnd, EachExtraButtonLeadsToItsOutput) {
  struct Case {
    std::size_t button;
    std::string caption;
  };
  for (const Case& c : {Case{0, "Email Report (pdf)"}, Case{1, "Generate PDF File"}, Case{2, "Export This Report"}}) {
    SCOPED_TRACE(c.caption);
    const int answer = runReport([&](qt::QtPreviewDialog& dlg) {
      ASSERT_EQ(dlg.choiceActions().size(), 3u);
      QAbstractButton* b = buttonOf(dlg, dlg.choiceActions()[c.button]);
      ASSERT_NE(b, nullptr);
      // the caller's caption to the character, with a key letter marked
      EXPECT_EQ(QString(b->text()).remove('&'), QString::fromStdString(c.caption));
      EXPECT_TRUE(b->text().contains('&'));
      b->click();
    });
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(fs::exists(dir_ / "printed.pdf"));
  }
  // E-mail: the PDF was written and handed over as one argument vector.
  const fs::path mailed = dir_ / "mailed.pdf";
  EXPECT_EQ(slurp(dir_ / "mail-args.txt"), "--utf8\n--attach\n" + mailed.string() +
                                               "\n--subject\nSample Job Listing\n--body\nThe listing.\n"
                                               "Pat Manager <pm@example.com>\n");
  EXPECT_EQ(pdfPageCount(mailed.string()), 2);
  // PDF file.
  const fs::path pdf = dir_ / "Sample Job Listing.pdf";
  EXPECT_EQ(pdfPageCount(pdf.string()), 2);
  EXPECT_NE(pdfText(pdf).find("Job number 48"), std::string::npos);
  // Export: every queued line, exactly.
  std::string expected;
  for (int job = 1; job <= 60; ++job) expected += "J" + std::to_string(job) + "\tJob number " + std::to_string(job) + "\n";
  EXPECT_EQ(slurp(dir_ / "export.txt"), expected);
  // The page files went with the report.
  for (const auto& f : pageFiles_) EXPECT_FALSE(isPageFile(f)) << f;
}

// The same report with no window at all: the scripted driver runs the
// progress window's timer and answers the export's save dialog.
TEST_F(PreviewEndToEnd, HeadlessRunGoesToPageFilesPdfAndExport) {
  setExportDestinationChooser({});
  const std::string exportFile = (dir_ / "headless.txt").string();
  ui::Script script;
  // three slices of 20 lines; the export's file chosen, and where it went told
  script.timer(3).file(exportFile).answer(1, "The report was exported to " + exportFile + ".");
  ui::HeadlessDriver headless(script);
  Report r(sample::layout());
  int job = 0;
  sample::bindJob(r, job);
  std::vector<std::string> lines;
  ui::ProgressWindow pw("Generating Report", 60);
  ASSERT_EQ(report::runReport(r, pw,
                              [&](ui::ProgressWindow& w) {
                                for (int i = 0; i < 20 && job < 60; ++i) {
                                  ++job;
                                  r.print("?DETAIL");
                                  lines.push_back("J" + std::to_string(job) + "\t" + std::to_string(job) + ".25");
                                  w.step();
                                }
                                return job < 60;
                              }),
            RunOutcome::Completed);
  r.endPage();
  r.close();
  ASSERT_FALSE(nothingToPrint(r));
  ASSGNPGOFPG(r.pages());
  ASSERT_EQ(r.pages().size(), 2u);
  for (const auto& f : r.pages().files()) EXPECT_TRUE(isPageFile(f)) << f;
  const std::string pdf = (dir_ / "headless.pdf").string();
  ASSERT_EQ(writePdf(r.pages().files(), pdf, {"Sample Job Listing", "Pat Manager", "", "Zentrova Tallyra", "jobs"}), 0);
  EXPECT_EQ(pdfPageCount(pdf), 2);
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Page 1 of 2"), std::string::npos) << text;
  EXPECT_NE(text.find("60.25"), std::string::npos) << text;
  exportLines_ = VectorExportSource(lines);
  EXPECT_EQ(REPORTEXPORT(), 0);
  std::string expected;
  for (int n = 1; n <= 60; ++n) expected += "J" + std::to_string(n) + "\t" + std::to_string(n) + ".25\n";
  EXPECT_EQ(slurp(exportFile), expected);
  EXPECT_TRUE(headless.ok()) << headless.report();
  r.discardPages();
}

}  // namespace
