/*
 * Exercises the report output path end to end: text export, page-making runs with and without a
 * progress window, preview, print choices, reworded texts, mail and viewer. User dialogs are
 * played by a `ui::Script` that is filled first and then handed to a `ui::HeadlessDriver`;
 * `driver.ok()` afterwards tells whether the script and the run agreed. The export source,
 * chooser, display strings, preview host, page renderer, Windows folder and PATH belong to the
 * whole process, so a test that changes one puts it back before its locals go. Rows are printed in
 * slices, and 48 detail rows of the sample layout fill a page.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "SampleReport.h"
#include "report/DisplayStrings.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/ProgressWindow.h"
#include "rt/Paths.h"
#include "support/DiskFull.h"
#include "support/Files.h"

namespace {

using tlytest::slurp;

using namespace report;
namespace fs = std::filesystem;

// Owns a fresh directory for one test and removes it with its contents at scope end. Anything
// process-wide that points into it has to be reset before then.
struct TempDir {
  fs::path dir;
  TempDir() {
    // `mkdtemp` replaces the X's in place, so it needs a writable string of our own, not a
    // literal.
    std::string t = (fs::temp_directory_path() / "tlyrt-XXXXXX").string();
    dir = ::mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(dir); }
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

TEST(ReportExportTest, LinesAreWrittenExactly) {
  TempDir tmp;
  // Blanks at the end of a line are dropped, while padding before a tab stays: "J1      " keeps
  // its six blanks and "1,234.56   " loses its three. The line of 2000 blanks comes out empty but
  // still gets its line break.
  VectorExportSource lines({"Zentrova Builders", "Job Cost Analysis Report", "",
                            "Job ID\tJob Name\tAmount", "J1      \tSchool gym\t1,234.56   ", std::string(2000, ' ')});
  const std::string file = tmp / "export.txt";
  ASSERT_EQ(writeExportFile(lines, file), 0);
  EXPECT_EQ(slurp(file),
            "Zentrova Builders\nJob Cost Analysis Report\n\nJob ID\tJob Name\tAmount\nJ1      \tSchool gym\t1,234.56\n\n");
  std::string err;
  // The same source is written a second time, now to a folder that does not exist: the result is
  // -1 and the reason is put into `err`.
  EXPECT_EQ(writeExportFile(lines, "/nonexistent-dir/x.txt", &err), -1);
  EXPECT_FALSE(err.empty());
}

// A line stays one line: a line break that reached it is a blank, and the
// marks of a report's own formula, of a percent in points and of a
// quantity are left out of the text file.
TEST(ReportExportTest, ExportLinesStayOneLineAndLeaveOutFormulaMarks) {
  TempDir tmp;
  // `joined` and `hours` are put together through `appendExportText`, the way a column made of
  // several pieces is, to show that the mark of a single piece survives the joining.
  std::string joined;
  appendExportText(joined, exportPercent("12"));
  std::string hours;
  appendExportText(hours, exportQuantity("16,220.00"));
  // `exportText` turns a tab inside a value into a blank, since a tab separates columns, and
  // "\r\n" gives one blank, not two. In the second line the raw "\n" becomes a blank too, but its
  // tab stays: at that level it is a column separator.
  VectorExportSource lines({"C2\t" + exportText("Two\tlines\r\nhere") + "\t5,000\t" + exportFormula("=SUM(C7:C9)") +
                                "\t" + exportPercent("45") + "\t" + joined + "\t" + hours,
                            "A\nB\tC"});
  const std::string file = tmp / "export.txt";
  ASSERT_EQ(writeExportFile(lines, file), 0);
  EXPECT_EQ(slurp(file), "C2\tTwo lines here\t5,000\t=SUM(C7:C9)\t45\t12\t16,220.00\nA B\tC\n");
  std::string_view points, figure;
  // The marks are missing only from the written file. The strings still carry them, and the figure
  // is handed back without its mark: "12", "16,220.00".
  ASSERT_TRUE(exportedPercent(joined, points)) << "a joined column keeps its percent mark";
  EXPECT_EQ(points, "12");
  ASSERT_TRUE(exportedQuantity(hours, figure)) << "a joined column keeps its quantity mark";
  EXPECT_EQ(figure, "16,220.00");
}

// The suggested name is the report's, never a path elsewhere.
TEST(ReportExportTest, SuggestedNameIsTheReportsMadeSafe) {
  // Leading dots go and path characters turn into hyphens: "../../etc/passwd" loses its first two
  // dots, then its slashes become "-", giving "-..-etc-passwd". Outer blanks are trimmed and
  // double blanks become one. A name with nothing left falls back to "Report Export", and a long
  // one is cut to 120 characters before ".txt" is added.
  const struct {
    std::string report, file;
  } cases[] = {
      {"Job Listing", "Job Listing.txt"},
      {"Financial Status / Bonding Report", "Financial Status - Bonding Report.txt"},
      {"../../etc/passwd", "-..-etc-passwd.txt"},
      {"  Revenue:  Q1?  ", "Revenue- Q1-.txt"},
      {"", "Report Export.txt"},
      {"...", "Report Export.txt"},
      {std::string(300, 'x'), std::string(120, 'x') + ".txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(exportFileName(c.report), c.file) << c.report;
}

// `REPORTEXPORT` returns 0 when the file was written, 1 when the user chose no destination and -1
// when there is no source to export.
TEST(ReportExportTest, ReportExportAsksWhereAndHonoursCancel) {
  TempDir tmp;
  VectorExportSource lines({"a\tb", "c"});
  // The source lambda hands out a pointer to the local `lines`, so it must be taken out again
  // before this test returns.
  setExportSource([&] { return &lines; });
  std::string asked;
  std::string answer = tmp / "chosen.txt";
  // Captures `answer` by reference: changing the variable later changes what the chooser replies,
  // without installing it again.
  setExportDestinationChooser([&](const std::string& suggested) {
    asked = suggested;
    return answer;
  });
  EXPECT_EQ(REPORTEXPORT(), 0);
  EXPECT_EQ(slurp(answer), "a\tb\nc\n");
  EXPECT_EQ(std::filesystem::path(asked).filename(), "Report Export.txt") << "a report without a name";
  EXPECT_EQ(REPORTEXPORT("Cost vs Budget Job Cost Analysis"), 0);
  EXPECT_EQ(std::filesystem::path(asked).filename(), "Cost vs Budget Job Cost Analysis.txt");
  // An empty destination counts as a cancel.
  answer.clear();
  EXPECT_EQ(REPORTEXPORT(), 1);
  // Without a chooser the save dialog asks, and the user is told where the
  // file went.
  setExportDestinationChooser({});
  ui::Script script;
  // The first step answers the save dialog with a path, the second closes the message, whose text
  // must name that same path.
  script.file(tmp / "dialog.txt").answer(1, "The report was exported to " + (tmp / "dialog.txt") + ".");
  {
    ui::HeadlessDriver driver(script);
    EXPECT_EQ(REPORTEXPORT(), 0);
    EXPECT_TRUE(driver.ok()) << driver.report();
  }
  EXPECT_EQ(slurp(tmp / "dialog.txt"), "a\tb\nc\n");
  setExportSource({});
  EXPECT_EQ(REPORTEXPORT(), -1);
  setExportDestinationChooser({});
}

// Ten slices of 100 rows reach row 1000, where the cancel is raised from inside the slice. The
// slice still returns true, so it is the cancel and not the end of the data that stops the run,
// and no eleventh slice is started.
TEST(ReportProgressTest, CancelledHalfwayStopsAndLeavesThePagesToTheCaller) {
  Report r(sample::layout());
  int job = 0;
  r.bind("JCH:JobID", [&] { return rt::Value("J" + std::to_string(job)); });
  HeadlessProgress progress;
  const int total = 2000;
  auto outcome = runReport(
      r, progress, "Generating Report",
      [&] {
        for (int i = 0; i < 100 && job < total; ++i) {
          ++job;
          r.print("?DETAIL");
        }
        if (job == total / 2) progress.cancel();
        return job < total;
      },
      [&] { return job * 100 / total; });
  // The percent is brought up to date after the slice that cancelled: 1000 * 100 / 2000 gives 50,
  // shown three places wide as " 50%". A cancel leaves no message, unlike a failed run.
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(job, total / 2);
  // Printing directly prints what was made before a Cancel: the run keeps it.
  const std::vector<std::string> made = r.pages().files();
  ASSERT_FALSE(made.empty());
  for (const auto& f : made) EXPECT_TRUE(isPageFile(f)) << f;
  EXPECT_TRUE(progress.lastMessage().empty());
  EXPECT_EQ(progress.text(), " 50% Completed");
  r.discardPages();
  for (const auto& f : made) EXPECT_FALSE(isPageFile(f)) << f;
}

// A page that cannot be written (the disk filled up halfway) stops the run
// and says so; the report keeps no page, so nothing partial is previewed,
// printed or saved. Both run forms: unattended and under the window.
TEST(ReportProgressTest, APageThatCannotBeWrittenStopsTheRunAndKeepsNoPage) {
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "progress window" : "unattended");
    Report r(sample::layout());
    int job = 0;
    r.bind("JCH:JobID", [&] { return rt::Value("J" + std::to_string(job)); });
    std::optional<tlytest::DiskFull> full;
    std::vector<std::string> before;
    // One slice of 25 rows, shared by both run forms. After eight slices 200 rows are printed: 192
    // fill four pages and eight wait on the fifth, so it is a later page that meets the full disk.
    auto rows = [&] {
      for (int i = 0; i < 25; ++i) {
        ++job;
        r.print("?DETAIL");
      }
      if (job == 200) {  // four pages made: then the disk is full
        // Remember the four good pages before the disk fills: the run is expected to delete these
        // files too, and afterwards the report no longer lists them.
        before = r.pages().files();
        full.emplace(64);
      }
      return job < 2000;
    };
    RunOutcome outcome;
    ui::Script script;
    // Twenty ticks would allow 500 rows, more than enough to get past row 200. The run has to end
    // by itself with the message box, well before its 2000 rows.
    script.timer(20).answer("&OK", "could not be written");
    // Created only for the windowed turn, but declared out here so that it outlives the progress
    // window and can still be asked for its result below.
    std::optional<ui::HeadlessDriver> driver;
    HeadlessProgress progress;
    if (windowed) {
      driver.emplace(script);
      ui::ProgressWindow pw("Progress...", 2000);
      outcome = runReport(r, pw, [&](ui::ProgressWindow&) { return rows(); });
    } else {
      outcome = runReport(r, progress, "Generating Report", rows);
    }
    // The caller's usual closing of the last page, done while the disk is still full. It must not
    // bring a page back after the run has failed.
    r.endPage();
    // Lift the full disk before checking, so that the checks do not run under it.
    full.reset();
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_TRUE(r.pages().empty());
    EXPECT_NE(r.lastError(), 0);
    ASSERT_EQ(before.size(), 4u);
    for (const auto& f : before) EXPECT_FALSE(isPageFile(f)) << f;
    EXPECT_TRUE(reportWriteFailed(r)) << "the caller's check after its last page";
    if (windowed) {
      EXPECT_TRUE(driver->ok()) << driver->report();
    } else {
      EXPECT_EQ(progress.lastTitle(), "Report Not Written");
      EXPECT_NE(progress.lastMessage().find("could not be written"), std::string::npos);
    }
  }
}

// The slice prints first and counts afterwards, so 60 rows are printed: 48 on the first page and
// 12 on a second, which is counted once the report is closed.
TEST(ReportProgressTest, CompletedRunKeepsItsPages) {
  Report r(sample::layout());
  HeadlessProgress progress;
  int n = 0;
  EXPECT_EQ(runReport(r, progress, "t", [&] { r.print("?DETAIL"); return ++n < 60; }), RunOutcome::Completed);
  r.close();
  EXPECT_EQ(r.pages().size(), 2u);
  EXPECT_TRUE(progress.lastMessage().empty());
  r.discardPages();
}

// The Cancel dialogue of a report run in the progress window: its questions,
// the partial preview, "&Ignore" going on one row per slice, Esc.
TEST(ReportProgressTest, CancelInTheProgressWindow) {
  // The questions and buttons below are the built-in ones, so texts set by another test must not
  // linger.
  setDisplayStrings({});
  const std::string sure = "Are you sure you want to CANCEL this Report?";
  const std::string partialQ = "Preview Report generated so far?";
  // One cancel dialogue: `cancel` adds the key presses and answers to the script, the remaining
  // fields say how the run must end. `preview` decides both the window title and whether the
  // partial preview can be offered.
  struct Case {
    const char* name;
    bool preview;
    int firstPageAfter;  // slices before the cancel is pressed
    std::function<void(ui::Script&)> cancel;
    RunOutcome outcome;
    bool escaped;
    const char* title;
  };
  const Case cases[] = {
      {"previewing: No, then Yes and Ignore, then Yes and Yes keeps the pages for the preview", true, 3,
       [&](ui::Script& s) {
         // Traced: three slices of 25 rows, "&No" and a fourth slice of 25, then "&Yes" with
         // "&Ignore" and two slices of a single row, and at last "&Yes" twice to stop and keep the
         // pages.
         s.press("?PROGRESS:CANCEL").answer("&No", sure).timer(1);
         s.press("?PROGRESS:CANCEL").answer("&Yes", sure).answer("&Ignore", partialQ).timer(2);
         s.press("?PROGRESS:CANCEL").answer("&Yes", sure).answer("&Yes", partialQ);
       },
       RunOutcome::PartialPreview, false, "Generating Report"},
      {"previewing: Yes, then No to the partial preview", true, 3,
       [&](ui::Script& s) { s.press("?PROGRESS:CANCEL").answer("&Yes", sure).answer("&No", partialQ); },
       RunOutcome::Cancelled, false, "Generating Report"},
      {"previewing before the first page: no second question", true, 1,
       [&](ui::Script& s) { s.press("?PROGRESS:CANCEL").answer("&Yes", sure); }, RunOutcome::Cancelled, false,
       "Generating Report"},
      {"printing directly: no second question", false, 3,
       [&](ui::Script& s) { s.press("?PROGRESS:CANCEL").answer("&Yes", sure); }, RunOutcome::Cancelled, false,
       "Printing Report"},
      {"Esc asks the same and is remembered", false, 3,
       [&](ui::Script& s) { s.key(ui::Key::Esc).answer("&Yes", sure); }, RunOutcome::Cancelled, true,
       "Printing Report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Script script;
    // Three slices make 75 rows and so one finished page; a single slice makes 25 and none, which
    // is why that case expects no question about a partial preview.
    script.timer(c.firstPageAfter);
    c.cancel(script);
    ui::HeadlessDriver driver(script);
    Report r(sample::layout());
    // The total is far beyond what the script lets through, and the slice always returns true, so
    // only the cancel can end the run.
    ui::ProgressWindow pw("Progress...", 100000);
    RunControl control;
    control.preview = c.preview;
    std::vector<int> perSlice;
    const RunOutcome outcome = runReport(r, pw, control, [&](ui::ProgressWindow& w) {
      // 48 rows fill a page: the first page is made in the second slice.
      perSlice.push_back(control.rowsPerSlice);
      for (int i = 0; i < control.rowsPerSlice; ++i) r.print("?DETAIL");
      w.step(control.rowsPerSlice);
      return true;
    });
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(control.escaped, c.escaped);
    EXPECT_EQ(pw.window().title, c.title);
    EXPECT_TRUE(driver.ok()) << driver.report();
    if (c.outcome == RunOutcome::PartialPreview) {
      // After "&Yes" and "&Ignore" the run went on one row per slice.
      ASSERT_GE(perSlice.size(), 5u);
      EXPECT_EQ(perSlice[3], 25);
      EXPECT_EQ(perSlice[4], 1);
      EXPECT_EQ(perSlice.back(), 1);
    }
    // Even a cancelled run does not delete finished pages; that is left to the caller, here
    // `discardPages()`.
    if (c.firstPageAfter > 1) { EXPECT_FALSE(r.pages().empty()) << "the pages stay for the caller"; }
    r.discardPages();
  }
}

// The percent in three places before the display strings' text, or a
// text of the procedure's own (the detail listings count records).
TEST(ReportProgressTest, PercentTextOfAReportRun) {
  // The first text expected below uses the built-in wording, so start from the defaults.
  setDisplayStrings({});
  ui::Script script;
  script.timer(3);
  ui::HeadlessDriver driver(script);
  Report r(sample::layout());
  ui::ProgressWindow pw("", 57);
  std::vector<std::string> shown;
  std::vector<std::int64_t> bar;
  int slice = 0;
  // Called after `step`, so it sees the text and the bar as already updated for the current slice.
  auto pct = [&](ui::ProgressWindow& w) {
    shown.push_back(w.window().control("?PROGRESS:PCTTEXT")->screen);
    bar.push_back(w.window().control("?PROGRESS:THERMOMETER")->progress);
  };
  EXPECT_EQ(runReport(r, pw,
                      [&](ui::ProgressWindow& w) {
                        ++slice;
                        // From the second slice on, the label comes from this function. The bar is
                        // not affected and keeps the whole percent: 4, 8 and 12 of 57 give 7, 14
                        // and 21.
                        if (slice == 2)
                          w.setPercentLabel([](const ui::ProgressWindow& p) {
                            return std::to_string(p.done()) + " of " + std::to_string(p.total()) + " records processed";
                          });
                        w.step(4);
                        pct(w);
                        // Returning false is what completes a run. The window's total need not be
                        // reached: this one ends at 12 of 57.
                        return slice < 3;
                      }),
            RunOutcome::Completed);
  EXPECT_EQ(shown, (std::vector<std::string>{"  7% Completed", "8 of 57 records processed", "12 of 57 records processed"}));
  EXPECT_EQ(bar, (std::vector<std::int64_t>{7, 14, 21}));
  EXPECT_TRUE(driver.ok()) << driver.report();
}

// No records, one and two have wordings of their own; from there on the number is put in, without
// a thousands separator (5000, not 5,000).
TEST(NothingToPrintTest, TheCountedTextAndWhereItIsStored) {
  struct Case {
    std::int64_t records;
    const char* text;
  };
  for (const Case c : {Case{0, "The primary file has no records!"}, Case{1, "Your Limits have excluded the one record!"},
                       Case{2, "Your Limits have excluded both records!"},
                       Case{37, "Your Limits have excluded all 37 records!"},
                       Case{5000, "Your Limits have excluded all 5000 records!"}})
    EXPECT_EQ(nothingToPrintText(c.records), c.text);

  setDisplayStrings({});
  ui::Script script;
  // The middle answer is for the printing text, which the counted call leaves alone. The third box
  // is the preview's and so repeats the counted text for two records.
  script.answer("&Ok", "Your Limits have excluded both records!")
      .answer("&Ok", "Nothing to Print.")
      .answer("&Ok", "Your Limits have excluded both records!");
  ui::HeadlessDriver driver(script);
  showNothingToPrintCounted(2);
  // The counted texts replace the preview's texts until they are read again.
  EXPECT_EQ(displayStrings().NothingToPrvwTitle, "Nothing to Print...");
  EXPECT_EQ(displayStrings().NothingToPrvwText, "Your Limits have excluded both records!");
  showNothingToPrint(false, ui::Icon::Exclamation);
  showNothingToPrint(true);
  ASSERT_EQ(driver.messages().size(), 3u);
  EXPECT_EQ(driver.messages()[0].title, "Nothing to Print...");
  EXPECT_EQ(driver.messages()[0].icon, ui::Icon::Information);
  EXPECT_EQ(driver.messages()[1].title, "NOTE...");
  EXPECT_EQ(driver.messages()[1].icon, ui::Icon::Exclamation);
  EXPECT_EQ(driver.messages()[2].title, "Nothing to Print...");
  EXPECT_TRUE(driver.ok()) << driver.report();
  // The counted text is still stored in the shared display strings and would show up in later
  // tests.
  setDisplayStrings({});
}

// Stands in for the preview window: `PRINTPREVIEW` calls `run`, which plays the test's `script` on
// the session. `runs` tells whether a preview was opened at all.
struct ScriptedHost : PreviewHost {
  std::function<void(PreviewSession&)> script;
  int runs = 0;
  void run(PreviewSession& s) override {
    ++runs;
    script(s);
  }
};

TEST(PrintPreviewTest, AnswerAndChoiceFlags) {
  PageFileQueue q;
  q.add("p1");
  q.add("p2");
  q.add("p3");
  // The choices hold pointers to these flags, so they must outlive the request. `choose(n)` counts
  // from 0 in the order of `req.choices`: 1 sets `pdf`, 2 sets `exp`.
  std::uint8_t email = 0, pdf = 0, exp = 0;
  PreviewRequest req;
  req.pages = &q;
  req.zoom = 2;
  req.choices = {{"eml.ico", "Email Report (pdf)", &email},
                 {"pdf.ico", "Generate PDF File", &pdf},
                 {"export.ico", "Export This Report", &exp}};
  auto host = std::make_shared<ScriptedHost>();
  installPreviewHost(host);

  host->script = [](PreviewSession& s) {
    EXPECT_EQ(s.zoom(), 100) << "a zoom below 10 opens at 100";
    EXPECT_EQ(s.currentPage(), 1);
    s.lastPage();
    EXPECT_EQ(s.pageFile(s.currentPage()), "p3");
    EXPECT_FALSE(s.nextPage());
    s.zoomIn();
    EXPECT_EQ(s.zoom(), 125);
    // After a fit the steps go on from the zoom the fit shows, both ways.
    const struct {
      // The fitted zoom need not be one of the steps. From 59, out goes to the next lower step 50
      // and in to the next higher 75; 5 goes up to 10, and 800 is the top and stays there. A
      // manual step also ends the fit.
      int shown;
      bool in;
      int then;
    } steps[] = {{59, false, 50}, {59, true, 75}, {5, true, 10}, {800, true, 800}, {100, false, 75}};
    for (const auto& c : steps) {
      s.setFit(PreviewSession::Fit::Page);
      s.setFitZoom(c.shown);
      EXPECT_EQ(s.shownZoom(), c.shown);
      c.in ? s.zoomIn() : s.zoomOut();
      EXPECT_EQ(s.zoom(), c.then) << c.shown;
      EXPECT_EQ(s.fit(), PreviewSession::Fit::None);
      EXPECT_EQ(s.shownZoom(), c.then);
    }
    s.print();
  };
  // The answer is 1 only for a print; making a choice or closing the window gives 0, and the
  // choice is read from its flag.
  EXPECT_EQ(PRINTPREVIEW(req), 1);
  EXPECT_EQ(email + pdf + exp, 0);

  host->script = [](PreviewSession& s) { s.choose(1); };
  EXPECT_EQ(PRINTPREVIEW(req), 0);
  EXPECT_EQ(pdf, 1);
  EXPECT_EQ(email + exp, 0);

  host->script = [](PreviewSession& s) { s.choose(2); };
  EXPECT_EQ(PRINTPREVIEW(req), 0);
  EXPECT_EQ(exp, 1);

  host->script = [](PreviewSession& s) { s.close(); };
  EXPECT_EQ(PRINTPREVIEW(req), 0);

  PageFileQueue none;
  req.pages = &none;
  const int before = host->runs;
  EXPECT_EQ(PRINTPREVIEW(req), 0);
  EXPECT_EQ(host->runs, before) << "no window without pages";
  installPreviewHost(nullptr);
}

// A renderer that says whether a printer is installed and plays the print
// dialog: it answers `dialog` (false: cancelled) with `chosen` filled in.
struct PrinterCheckRenderer : PageRenderer {
  bool printer = false;
  bool dialog = true;
  PrintOptions chosen;
  int asked = 0, askedPages = 0;
  std::unique_ptr<PdfPageWriter> newPdfWriter() override { return nullptr; }
  // Fails if called: these tests check what was chosen for printing and send no pages out.
  int print(const std::vector<std::string>&, const PrintOptions&, std::string&) override { return -1; }
  bool hasPrinter() override { return printer; }
  bool askPrint(PrintOptions& o, int pageCount) override {
    ++asked;
    askedPages = pageCount;
    if (dialog) {
      // Assigning `chosen` replaces all options, so the job name the preview passed in is carried
      // over first; otherwise the title from the request would be lost.
      chosen.jobName = o.jobName;
      o = chosen;
    }
    return dialog;
  }
};

// Print asks the renderer's print dialog; its printer, copies and pages go
// to the caller; cancelling it leaves the preview open.
TEST(PreviewPrintTest, ThePrintDialogChoosesPrinterCopiesAndPages) {
  PageFileQueue q;
  for (const char* f : {"p1", "p2", "p3"}) q.add(f);
  PrintOptions got;
  PreviewRequest req;
  req.pages = &q;
  req.title = "Job Listing";
  req.copies = 1;
  req.print = &got;
  auto renderer = std::make_unique<PrinterCheckRenderer>();
  // Ownership moves to the installed renderer slot on the next line. This pointer is for steering
  // the renderer and is good only until `installPageRenderer(nullptr)`.
  PrinterCheckRenderer* r = renderer.get();
  installPageRenderer(std::move(renderer));
  r->printer = true;
  r->chosen.printer = "Office";
  r->chosen.copies = 2;
  r->chosen.fromPage = 2;
  r->chosen.toPage = 3;
  {
    // The session is driven directly, with no preview host. The dialog's two copies win over the
    // request's one, and the job name comes from `req.title`.
    PreviewSession s(req);
    EXPECT_TRUE(s.requestPrint());
    EXPECT_EQ(s.answer(), 1);
    EXPECT_EQ(r->askedPages, 3);
    EXPECT_EQ(got.printer, "Office");
    EXPECT_EQ(got.copies, 2);
    EXPECT_EQ(got.fromPage, 2);
    EXPECT_EQ(got.toPage, 3);
    EXPECT_EQ(got.jobName, "Job Listing");
  }
  r->dialog = false;
  {
    // A new session, because the first one has already been answered.
    PreviewSession s(req);
    EXPECT_FALSE(s.requestPrint());
    EXPECT_FALSE(s.finished()) << "the preview stays open";
  }
  installPageRenderer(nullptr);
}

// A bound of 0 is open: 3-0 runs to the last page, 0-1 starts at the first. An end past the last
// page is cut back, so 3-9 gives "c" and "d"; a reversed range or one wholly past the end gives no
// pages.
TEST(PreviewPrintTest, PagesInRange) {
  const std::vector<std::string> pages{"a", "b", "c", "d"};
  const struct {
    int from, to;
    std::vector<std::string> want;
  } cases[] = {
      {0, 0, {"a", "b", "c", "d"}}, {2, 3, {"b", "c"}}, {3, 0, {"c", "d"}}, {0, 1, {"a"}},
      {3, 9, {"c", "d"}},           {4, 2, {}},         {7, 8, {}},
  };
  for (const auto& c : cases) {
    PrintOptions o;
    o.fromPage = c.from;
    o.toPage = c.to;
    EXPECT_EQ(pagesInRange(pages, o), c.want) << c.from << "-" << c.to;
  }
}

// "ZEZUZADE.INI" in the Windows folder, rewording a few texts; the rest keep
// their defaults.
struct Reworded {
  TempDir dir;
  Reworded() {
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the folder is switched to it.
    std::ofstream(dir / "ZEZUZADE.INI") << "[DISPLAY STRINGS 2.0]\r\n"
                                           "ProgWinPctText=% fertig\r\n"
                                           "CancelAreYouSureText=Bericht wirklich abbrechen?\r\n"
                                           "NoDfltPrtrTitle=KEIN DRUCKER\r\n"
                                           "ButtonYesNo=&Ja|&Nein\r\n";
    rt::setFolder(rt::Folder::kWindows, dir.dir.string());
  }
  // The folder is reset in the body, before the member `dir` is destroyed, so the Windows folder
  // never names a directory that is already removed.
  ~Reworded() {
    rt::setFolder(rt::Folder::kWindows, "");
    setDisplayStrings({});
  }
};

TEST(DisplayStringsTest, ProgressTextsComeFromTheIniFile) {
  Reworded ini;
  setDisplayStrings(readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", ""));
  Report r(sample::layout());
  {
    HeadlessProgress progress;
    int n = 0;
    // The last function gives the percent: two slices run, and after the second `n * 50` is 100,
    // which fills the three places without a leading blank.
    runReport(r, progress, "Generating Report", [&] { return ++n < 2; }, [&] { return n * 50; });
    EXPECT_EQ(progress.text(), "100% fertig");
  }
  ui::Script script;
  // The scripted button must be the reworded "&Ja". No rows are printed in this run, so there are
  // no pages to ask a second question about.
  script.timer(1).press("?PROGRESS:CANCEL").answer("&Ja", "Bericht wirklich abbrechen?");
  ui::HeadlessDriver driver(script);
  ui::ProgressWindow pw("Generating Report", 10);
  std::string shown;
  const RunOutcome outcome = runReport(r, pw, [&](ui::ProgressWindow& w) {
    w.step(3);
    // Depending on the kind of control, the shown text is held in `screen` or in `text`.
    if (const ui::Control* pct = w.window().control(w.window().feq("?PROGRESS:PCTTEXT")))
      shown = pct->isField() ? pct->screen : pct->text;
    return true;
  });
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(shown, " 30% fertig");
  EXPECT_TRUE(driver.ok()) << driver.report();
}

TEST(DisplayStringsTest, PreviewAsksBeforePrintingWithoutAPrinter) {
  PageFileQueue q;
  q.add("p1");
  PreviewRequest req;
  req.pages = &q;
  // This test never sets the display strings itself; the reworded texts have to be read through
  // the file named here.
  req.iniFile = "ZEZUZADE.INI";
  auto renderer = std::make_unique<PrinterCheckRenderer>();
  PrinterCheckRenderer* check = renderer.get();
  installPageRenderer(std::move(renderer));
  struct Case {
    bool reworded, printer;
    const char* answer;  // nullptr: no question is asked
    bool printed;
  };
  // Without a printer the user is asked: the no button keeps the session open, the yes button
  // prints all the same. With a printer there is no question, so the script stays empty.
  for (const Case c : {Case{true, false, "&Nein", false}, Case{true, false, "&Ja", true},
                       Case{false, false, "&No", false}, Case{false, true, nullptr, true}}) {
    // Lives for one turn of the loop, so its destructor brings the built-in texts back before the
    // next case.
    std::optional<Reworded> ini;
    if (c.reworded) ini.emplace();
    check->printer = c.printer;
    ui::Script script;
    if (c.answer)
      script.answer(c.answer, c.reworded ? "KEIN DRUCKER" : "WARNING!");
    ui::HeadlessDriver driver(script);
    PreviewSession s(req);
    EXPECT_EQ(s.requestPrint(), c.printed) << c.answer;
    EXPECT_EQ(s.finished(), c.printed);
    if (c.printed) { EXPECT_EQ(s.answer(), 1); }
    EXPECT_TRUE(driver.ok()) << driver.report();
  }
  installPageRenderer(nullptr);
}

TEST(DisplayStringsTest, WithoutTheFileTheBuiltInTextsAreUsed) {
  TempDir empty;
  rt::setFolder(rt::Folder::kWindows, empty.dir.string());
  const DisplayStrings s = readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", "");
  // Reset before the checks, since the texts have already been read into `s`.
  rt::setFolder(rt::Folder::kWindows, "");
  EXPECT_EQ(s.ProgWinPctText, "% Completed");
  EXPECT_EQ(s.CancelAreYouSureText, "Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(s.NothingToPrntText, "Nothing to Print.");
  EXPECT_EQ(s.ButtonYesNo, "&Yes|&No");
  // This title is not a built-in text but the third argument of the call above.
  EXPECT_EQ(s.AskPrvwDialogTitle, "Preview");
}

// A stand-in mail client on PATH that records its arguments.
TEST(MailTest, HandsThePdfToTheMailClientWithoutAShell) {
  TempDir tmp;
  const std::string log = tmp / "args.txt";
  const std::string tool = tmp / "xdg-email";
  {
    std::ofstream s(tool);
    // Writes one argument per line, so the log shows exactly where each begins and ends. It
    // appends, which is why the log is removed before the second mail.
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n";
  }
  ::chmod(tool.c_str(), 0755);
  // A copy, because the text `getenv` points to may not survive the `setenv` that follows.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.dir.c_str(), 1);
  MailRequest m{"/tmp/Job Cost; rm -rf x.pdf", "pm@example.com", "Pat Manager", "Costs $(date)", "See `attached`"};
  std::string msg;
  // Keep the result and check it after PATH is restored: a failing ASSERT leaves the test at once
  // and would otherwise leave PATH changed.
  const bool ok = sendPdfMail(m, &msg);
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok) << msg;
  EXPECT_EQ(slurp(log),
            "--utf8\n--attach\n/tmp/Job Cost; rm -rf x.pdf\n--subject\nCosts $(date)\n--body\nSee `attached`\n"
            "Pat Manager <pm@example.com>\n");
  // A recipient that looks like an option stays a recipient.
  std::filesystem::remove(log);
  ::setenv("PATH", tmp.dir.c_str(), 1);
  // Empty file, subject and body leave out their options altogether. The address gets a "mailto:"
  // prefix so that its leading dashes are not read as an option, and the name "-x" is not passed
  // on.
  const bool ok2 = sendPdfMail({"", "--attach=/etc/passwd", "-x", "", ""}, &msg);
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok2) << msg;
  EXPECT_EQ(slurp(log), "--utf8\nmailto:--attach=/etc/passwd\n");
}

TEST(MailTest, NoMailClientGivesAClearMessage) {
  TempDir tmp;
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.dir.c_str(), 1);
  std::string msg;
  const bool ok = sendPdfMail({"/tmp/report.pdf", "a@b.c", "", "s", "b"}, &msg);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(ok);
  EXPECT_NE(msg.find("No e-mail program"), std::string::npos);
  // The message must name the PDF as well.
  EXPECT_NE(msg.find("/tmp/report.pdf"), std::string::npos);
}

TEST(MailTest, KitEntryShowsTheMessageInABox) {
  TempDir tmp;
  ui::Script script;
  script.answer(ui::Button::Ok, "No e-mail program");
  ui::HeadlessDriver driver(script);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.dir.c_str(), 1);
  // Having no mail program shows up here as a message box and a result of 0, not as an error text
  // for the caller.
  const int rc = RIDIVEDIzurazi(2, "/tmp/report.pdf", "a@b.c", "A", "s", "t");
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(driver.ok()) << driver.report();
}

TEST(ViewerTest, MissingFileIsNotOpened) {
  std::string err;
  EXPECT_FALSE(openWithViewer("/nonexistent/report.pdf", &err));
  EXPECT_FALSE(err.empty());
}

// Relies on no renderer being installed, which is why the tests above that install one end with
// `installPageRenderer(nullptr)`. Both calls then return -1, and `writePdf` gives a reason.
TEST(OutputsTest, WithoutARendererPdfAndPrintingFailCleanly) {
  std::string err;
  EXPECT_EQ(writePdf({"p"}, "/tmp/x.pdf", {}, &err), -1);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(printPages({"p"}, {}, &err), -1);
}

}  // namespace
