// The shared report run, driven headless with a small labor price report as
// its body: saved formats in a company file, the chosen format's limit lines
// in the footer, job bands with break totals and bars, the report's colours
// and the user's font, landscape, then the preview (or the printer), the PDF,
// its e-mail and the export of the queued lines. A scripted preview host
// stands for the preview window and the Qt renderer writes the PDF files;
// printing is recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/DiskFull.h"
#include "../../platform/report/SampleReport.h"
#include "classlib/ReportExportSource.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "rt/Decimal.h"
#include "rt/Paths.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "report/PdfFile.h"
#include "ui/Events.h"
#include "support/Files.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

namespace {

using namespace report;
using namespace tlyjc;
namespace fs = std::filesystem;
using sample::find;
using sample::texts;
using tlytest::pdfText;
using tlytest::slurp;

const char* const kResources = R"(
report P48$REPORT "Labor Unit Price Report" paper=letter at=500,1500,7500,8094 font="Arial Narrow",8 {
  header ?HEADER at=500,500,7500,1000 {
    box ?HEADERSHADING at=0,0,7500,450 fill=0xE0E0E0
    string ?COMPANYNAME picture=@s40 use=COMPANYNAME at=0,50,3000,170
    string ?REPORTRUNDATE picture=@d2 use=ReportRunDate at=6500,50,1000,170 align=right
    string ?REPORTTITLE "Labor Unit Price Report" at=0,220,7500,200 align=center font="Arial",12,700
    string ?JOBIDSTRING picture=@s15 use=JOBIDSTRING at=0,500,1500,170
    string "Cost Code" at=0,800,1000,170
    string "Hours" at=4000,800,1000,170 align=right
    string "Amount" at=6500,800,1000,170 align=right
    line at=0,990,7500,0 width=10
  }
  footer ?FOOTER at=500,9625,7500,1125 {
    string ?LIMIT1 picture=@s100 use=LIMIT1 at=0,0,2400,156
    string ?LIMIT2 picture=@s100 use=LIMIT2 at=0,156,2400,156
    string ?LIMIT3 picture=@s100 use=LIMIT3 at=2448,0,2400,156
    string ?PAGEPROMPT "Page:" at=3333,656,500,170
    string ?REPORTPAGENO picture=@n4 pageno at=3854,656,400,170
    string ?REPORTFOOTERMESSAGE picture=@s100 use=REPORTFOOTERMESSAGE at=4240,667,3250,170 align=right
  }
  break ?BYJOB use=JOB {
    header ?JOBTITLE at=,,,250 { string ?JOBSTRING picture=@s40 use=JOBSTRING at=0,40,4000,170 bold }
    detail ?DETAIL at=,,,167 {
      string ?COSTCODE picture=@s10 use=COSTCODE at=0,0,1000,167
      string ?HOURS picture=@n-10.2 use=HOURS at=4000,0,1000,167 align=right
      line ?MARK at=5200,0,10,150
      string ?AMOUNT picture=@n-14.2 use=AMOUNT at=6500,0,1000,167 align=right
    }
    footer ?JOBTOTALS at=,,,250 {
      line at=4000,10,3500,0 width=10
      string "Job Totals:" at=2500,40,1000,170
      string ?JOBHOURS picture=@n-10.2 use=JOBHOURS at=4000,40,1000,170 align=right
      string ?JOBAMOUNT picture=@n-14.2 use=JOBAMOUNT at=6500,40,1000,170 align=right
    }
  }
  detail ?PAGEBREAK at=,,,0 pageafter
  detail ?GRANDTOTALS at=,,,300 {
    string "Grand Totals this Report" at=0,50,2500,170 bold
    string ?GRANDAMOUNT picture=@n-14.2 use=GRANDAMOUNT at=6500,50,1000,170 align=right
  }
}
window P48$PROGRESSWINDOW "Progress..." timer=1 center modal {
  progress ?PROGRESS:THERMOMETER range=0,100 at=15,15,111,12 hidden
  string ?PROGRESS:USERSTRING "" at=0,3,141,10 center
  string ?PROGRESS:PCTTEXT "" at=0,30,141,10 center
  button ?PROGRESS:CANCEL "Cancel" at=45,42,50,15
}
)";

struct CostLine {
  std::string job, costCode;
  rt::Decimal hours, amount;
};

std::string num(const rt::Decimal& d, const char* picture = "@n-14.2") { return rt::CLIP(rt::LEFT(rt::FORMAT(d, picture))); }

// The report body: jobs of the format's range, a few per slice.
struct LaborPrices : ReportBody {
  const std::vector<CostLine>* costs = nullptr;
  std::vector<std::string> jobs;  // of the range, in order
  std::size_t nextJob = 0;
  const CostLine* line = nullptr;
  std::string jobString, jobIdString, job;
  rt::Decimal jobHours, jobAmount, grandAmount;
  int steps = 0;
  std::function<void(const std::string&)> beforeJob;  // a test's fault at a job
  std::string failAt;  // the body cannot go on at this job
  bool pagePerJob = false;  // a page break after every job's totals
  bool typed = false;  // the lines kept as typed cells, made text only on export
  std::size_t totalsRowRoom = 0;  // the room of the row the job's totals were built in

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("JOBIDSTRING", [this] { return rt::Value(jobIdString); });
    r.bind("JOBSTRING", [this] { return rt::Value(jobString); });
    r.bind("JOB", [this] { return rt::Value(job); });
    r.bind("COSTCODE", [this] { return rt::Value(line->costCode); });
    r.bind("HOURS", [this] { return rt::Value(line->hours); });
    r.bind("AMOUNT", [this] { return rt::Value(line->amount); });
    r.bind("JOBHOURS", [this] { return rt::Value(jobHours); });
    r.bind("JOBAMOUNT", [this] { return rt::Value(jobAmount); });
    r.bind("GRANDAMOUNT", [this] { return rt::Value(grandAmount); });
  }
  void begin(ReportRun& run, const RunLimits&) override {
    const auto& f = run.format();
    SetLimitLines({"Job Costing > Reports > Unit Price Reports", "Report Title: " + f.ReportTitle.clip(),
                   "Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip()});
    run.startExport("Labor Unit Price Report", {"Job\tCost Code\tHours\tAmount"});
    jobs.clear();
    for (const auto& c : *costs)
      if (c.job >= f.JobFrom.clip() && c.job <= f.JobTo.clip() && (jobs.empty() || jobs.back() != c.job))
        jobs.push_back(c.job);
    nextJob = 0;
    grandAmount = {};
  }
  bool step(ReportRun& run) override {
    ++steps;
    report::Report& r = run.report();
    for (int n = 0; n < run.jobsPerSlice() && nextJob < jobs.size(); ++n, ++nextJob) {
      job = jobs[nextJob];
      if (beforeJob) beforeJob(job);
      if (job == failAt) {
        run.fail(MessageRequest{"The job " + job + " could not be read.", "Read Error", MessageIcon::Exclamation});
        return false;
      }
      jobIdString = "Job " + job;
      jobString = job + " - Labor";
      jobHours = jobAmount = {};
      r.print("?JOBTITLE");
      run.exportLine(jobString);
      for (const auto& c : *costs) {
        if (c.job != job) continue;
        line = &c;
        run.bar("?DETAIL");
        r.print("?DETAIL");
        jobHours += c.hours;
        jobAmount += c.amount;
        grandAmount += c.amount;
        if (typed) {
          // pictures made for the line: the run keeps its own copy of each
          const rt::Picture hoursPicture("@n-10.2"), amountPicture("@n-14.2");
          run.exportLine(run.exportRow().text(c.job).text(c.costCode).figure(c.hours, hoursPicture).figure(c.amount,
                                                                                                          amountPicture));
        } else {
          run.exportLine(c.job + "\t" + c.costCode + "\t" + num(c.hours, "@n-10.2") + "\t" + num(c.amount));
        }
      }
      run.bar("?JOBTOTALS");
      r.print("?JOBTOTALS");
      if (typed) {
        static const rt::Picture hoursPicture("@n-10.2"), amountPicture("@n-14.2");
        ExportRow& totals = run.exportRow();
        totalsRowRoom = totals.room();
        run.exportLine(totals.text("").text("Job Totals:").figure(jobHours, hoursPicture).figure(jobAmount, amountPicture));
      } else {
        run.exportLine("\tJob Totals:\t" + num(jobHours, "@n-10.2") + "\t" + num(jobAmount));
      }
      if (pagePerJob) {
        r.print("?PAGEBREAK");
        run.restartBars();
      }
      run.progress(static_cast<std::int64_t>(nextJob + 1), static_cast<std::int64_t>(jobs.size()));
    }
    if (nextJob < jobs.size()) return true;
    if (!jobs.empty()) {
      r.print("?PAGEBREAK");
      r.print("?GRANDTOTALS");
      run.exportLine("Grand Totals this Report\t\t\t" + num(grandAmount));
    }
    return false;
  }
};

struct RecordingRenderer : PageRenderer {
  std::unique_ptr<PageRenderer> qt = qt::makeQtPageRenderer();
  std::vector<std::vector<std::string>> printed;
  std::vector<PrintOptions> options;
  bool failPdf = false;
  std::string failPrint;                 // the printer's error, when it fails
  std::optional<PrintOptions> dialog;    // what the print dialog answers
  std::unique_ptr<PdfPageWriter> newPdfWriter() override { return failPdf ? nullptr : qt->newPdfWriter(); }
  int print(const std::vector<std::string>& files, const PrintOptions& o, std::string& error) override {
    if (!failPrint.empty()) {
      error = failPrint;
      return -1;
    }
    printed.push_back(files);
    options.push_back(o);
    return 0;
  }
  bool askPrint(PrintOptions& o, int) override {
    if (dialog) o = *dialog;
    return true;
  }
  bool hasPrinter() override { return true; }
};

struct ScriptedPreview : PreviewHost {
  std::function<void(PreviewSession&)> act;
  std::vector<std::string> shown;
  int runs = 0;
  void run(PreviewSession& s) override {
    ++runs;
    shown.clear();
    for (int p = 1; p <= s.pageCount(); ++p) shown.push_back(s.pageFile(p));
    if (act) act(s);
    if (!s.finished()) s.close();
  }
};

std::vector<BoxOp> boxes(const std::string& file, Colour fill) {
  std::vector<BoxOp> out;
  PageData p;
  if (!readPage(file, p)) return out;
  for (const auto& op : p.ops)
    if (const auto* b = std::get_if<BoxOp>(&op); b && b->fill == fill) out.push_back(*b);
  return out;
}

struct Format {
  std::uint32_t id;
  std::string title;
  char orientation;
  std::string jobFrom, jobTo;
  bool colorBars = false;
  std::int32_t barColor = 0;
};

class ReportRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/laborprice", kResources)); }

  void SetUp() override {
    dir_ = tlytest::TempDir().path();
    fs::create_directories(dir_);
    qt::installQtRenderers(false);
    auto rec = std::make_unique<RecordingRenderer>();
    renderer_ = rec.get();
    installPageRenderer(std::move(rec));
    previousHost_ = previewHost();
    preview_ = std::make_shared<ScriptedPreview>();
    installPreviewHost(preview_);
    for (const char* tool : {"xdg-email", "xdg-open"}) {
      const fs::path p = dir_ / tool;
      std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                       << (dir_ / (std::string(tool) + ".txt")).string() << "'; done\n";
      ::chmod(p.c_str(), 0755);
    }
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    rt::setFolder(rt::Folder::kWindows, dir_.string());
    rt::setFolder(rt::Folder::kPdf, (dir_ / "PDF").string());  // not made yet
    classlib::InstallReportExportSource();
    setExportDestinationChooser([this](const std::string&) { return (dir_ / "export.txt").string(); });

    ASSERT_TRUE(db::Company::openOrCreate((dir_ / "c.tly").string())) << db::Company::message();
    addFormats({{3, "Labor by cost code", 'P', "J1", "J1"},
                {7, "Labor prices, middle jobs", 'P', "J2", "J4", true, 0xDDFFDD},
                {9, "Nothing in range", 'P', "K1", "K9"},
                {12, "Landscape", 'L', "J4", "J4"}});
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    USR.ReportFontName = "Arial Narrow";
    USR.ReportFontSize = 8;
    USR.EmailText = "The labor unit prices.";
    db::ADD(USERFILE);
    db::CLOSE(USERFILE);
    USERID = "ADM";

    const char* jobs[] = {"J1", "J2", "J3", "J4", "J5"};
    const int lines[] = {2, 3, 60, 2, 1};
    for (int j = 0; j < 5; ++j)
      for (int k = 1; k <= lines[j]; ++k) {
        char code[16];
        std::snprintf(code, sizeof code, "03-%03d", k);
        costs_.push_back({jobs[j], code, rt::Decimal::fromRaw(k * 100 + 50, 2), rt::Decimal::fromRaw(k * 1025, 2)});
      }
    body_.costs = &costs_;

    GLO.PRINTPREVIEW = 1;
    GLO.PREVIEWZOOM = 0;
    EMAILME = EXPORTME = 0;
    PdfRequested = ViewPdfWhenDone = 0;
    UNIVERSALREPORT = 0;
    COMPANYNAME = "Zentrova Builders";
    REPORTFOOTERMESSAGE = "Printed for the site office";
    REPORTTITLECOLOR = 0x800000;
    REPORTSHADINGCOLOR = -1;
    REPORTFOOTERCOLOR = 0x008000;
    MM = {"pm@example.com", "Pat Manager", "Labor prices"};
    PDFFILENAME = rt::pdfFolder() + "\\Labor Unit Price Report.pdf";
    {
      auto lock = RXQUEUE.lock();
      RXQUEUE.free();
    }
    SetLimitLines({});
    setPrinterCopies(1);
  }

  void TearDown() override {
    db::Company::close();
    installPreviewHost(previousHost_);
    installPageRenderer(nullptr);
    setExportDestinationChooser({});
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
    ::setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  void addFormats(const std::vector<Format>& formats) {
    db::OPEN(JCLIMITS);
    for (const Format& f : formats) {
      db::CLEAR(JCLIMITS);
      JCL.LimitID = f.id;
      JCL.Report = "Labor Unit Price";
      JCL.ReportTitle = f.title;
      JCL.Orientation = std::string(1, f.orientation);
      JCL.JobFrom = f.jobFrom;
      JCL.JobTo = f.jobTo;
      JCL.ColorBars = f.colorBars;
      JCL.BarColor = f.barColor;
      db::ADD(JCLIMITS);
    }
    db::CLOSE(JCLIMITS);
  }

  ReportRunSettings settings() {
    ReportRunSettings s;
    s.procedureName = "PrintLaborPrices";
    s.resourceFile = "test/laborprice";
    s.reportLabel = "P48$REPORT";
    s.progressLabel = "P48$PROGRESSWINDOW";
    s.countedRows = [this] { return static_cast<std::int64_t>(costs_.size()); };
    return s;
  }

  // Runs the report on format `id`; the page files it made are kept for
  // the checks (they are gone once the run returns).
  int run(std::uint32_t id, ui::Script script, ReportRunSettings s = {}) {
    if (s.procedureName.empty()) s = settings();
    REPORTFILTER = std::to_string(id);
    ui::HeadlessDriver driver(script);
    ReportRun run(s);
    const int answer = run.execute(body_);
    EXPECT_TRUE(driver.ok()) << driver.report();
    messages_ = driver.messages();
    result_ = run.result();
    return answer;
  }

  ui::Script script() {
    ui::Script s;
    s.allow("P48$PROGRESSWINDOW");
    return s;
  }

  fs::path pdfFile() const { return fs::path(rt::pdfFolder()) / "Labor Unit Price Report.pdf"; }

  fs::path dir_;
  std::string oldPath_;
  RecordingRenderer* renderer_ = nullptr;
  std::shared_ptr<PreviewHost> previousHost_;
  std::shared_ptr<ScriptedPreview> preview_;
  std::vector<CostLine> costs_;
  LaborPrices body_;
  std::vector<ui::LoggedMessage> messages_;
  ReportRunResult result_;
};

// The whole way: limits, three jobs with break totals and bars, a page
// break before the grand totals, the preview's "Generate PDF File" and the
// PDF in the (new) PDF folder.
TEST_F(ReportRunTest, PreviewThenPdfInThePdfFolder) {
  std::vector<std::vector<sample::Text>> seen;
  std::vector<std::vector<BoxOp>> bars;
  std::size_t shadingBoxes = 0;
  preview_->act = [&](PreviewSession& s) {
    for (int p = 1; p <= s.pageCount(); ++p) {
      seen.push_back(texts(s.pageFile(p)));
      bars.push_back(boxes(s.pageFile(p), 0xDDFFDD));
      shadingBoxes += boxes(s.pageFile(p), 0xE0E0E0).size();
    }
    EXPECT_EQ(s.request().zoom, 100);
    ASSERT_EQ(s.request().choices.size(), 3u);
    EXPECT_EQ(s.request().choices[2].icon, "Export.ico");
    s.choose(1);  // "Generate PDF File"
  };
  ui::Script sc = script();
  sc.file(pdfFile().string()).answer("&No", "Do you wish to view the PDF file when it is created?");
  EXPECT_EQ(run(7, sc), RequestCompleted);
  EXPECT_TRUE(result_.found && result_.completed);
  EXPECT_GE(body_.steps, 1);

  // J2 (3 lines), J3 (60 lines: 40 on page 1), J4 (2 lines); then the page
  // break, and the grand totals alone on page 3.
  ASSERT_EQ(seen.size(), 3u);
  const auto& p1 = seen[0];
  ASSERT_NE(find(p1, "J2 - Labor"), nullptr);
  EXPECT_EQ(find(p1, "J2 - Labor")->y, 1500 + 40);
  EXPECT_EQ(find(p1, "03-001")->y, 1750);
  // J2's total: 10.25 + 20.50 + 30.75.
  ASSERT_NE(find(p1, "61.50"), nullptr);
  EXPECT_EQ(find(p1, "61.50")->y, 1750 + 3 * 167 + 40);
  EXPECT_EQ(find(p1, "03-041"), nullptr);
  ASSERT_NE(find(seen[1], "03-041"), nullptr);
  EXPECT_EQ(find(seen[1], "Job J3")->y, 500 + 500) << "the page header names the job being printed";
  for (const auto& page : seen) {
    const sample::Text* limit = find(page, "Jobs: J2 TO J4");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->x, 500 + 2448);
    EXPECT_NE(find(page, "Report Title: Labor prices, middle jobs"), nullptr);
  }
  EXPECT_NE(find(seen[2], "   3"), nullptr) << "page number through @n4";
  ASSERT_NE(find(seen[2], "Grand Totals this Report"), nullptr);
  EXPECT_EQ(find(seen[2], "Grand Totals this Report")->y, 1500 + 50);
  // J2 3 lines 10.25+20.50+30.75 = 61.50; J3 60 lines 10.25 x (1+...+60) =
  // 18,757.50; J4 30.75.
  EXPECT_NE(find(seen[2], "18,849.75"), nullptr);
  // Readability bars in runs of three across band kinds: J2's three lines,
  // not its totals, then J3's lines 3 to 5.
  ASSERT_GE(bars[0].size(), 6u);
  const Thou want[] = {1750, 1917, 2084, 2751 + 2 * 167, 2751 + 3 * 167, 2751 + 4 * 167};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(bars[0][i].box.y, want[i]) << i;
  EXPECT_EQ(shadingBoxes, 0u) << "no shading colour hides the header shading";

  ASSERT_TRUE(fs::exists(pdfFile())) << pdfFile();
  EXPECT_EQ(pdfPageCount(pdfFile().string()), 3);
  const std::string text = pdfText(pdfFile());
  EXPECT_NE(text.find("Grand Totals this Report"), std::string::npos) << text;
  EXPECT_TRUE(renderer_->printed.empty());
  EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "xdg-email.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "xdg-open.txt"));
  for (const auto& f : preview_->shown) EXPECT_FALSE(isPageFile(f)) << "page files go with the run: " << f;
}

TEST_F(ReportRunTest, ColoursUserFontAndShadingFollowTheSettings) {
  REPORTSHADINGCOLOR = 0xC0FFC0;
  db::OPEN(USERFILE);
  USR.UserID = "ADM";
  db::GET(USERFILE, USR_KEYUSERID);
  USR.ReportFontName = "Times New Roman";
  USR.ReportFontSize = 10;
  db::PUT(USERFILE);
  db::CLOSE(USERFILE);
  PageData first;
  preview_->act = [&](PreviewSession& s) { readPage(s.pageFile(1), first); };
  run(3, script());
  bool shaded = false;
  for (const auto& op : first.ops)
    if (const auto* b = std::get_if<BoxOp>(&op); b && b->fill == 0xC0FFC0) shaded = shaded || b->box.y == 500;
  EXPECT_TRUE(shaded);
  int checked = 0;
  for (const auto& op : first.ops) {
    const auto* t = std::get_if<TextOp>(&op);
    if (!t) continue;
    const FontDef& f = first.fonts[t->font];
    const std::string s = first.resolvedText(*t);
    if (s == "Zentrova Builders" || s == "Page:" || s == "Jobs: J1 TO J1") {
      EXPECT_EQ(t->colour, s == "Zentrova Builders" ? 0x800000 : 0x008000) << s;
      ++checked;
    }
    if (s == "03-001") {
      EXPECT_EQ(f.name, "Times New Roman");
      EXPECT_EQ(f.size, 10);
      ++checked;
    }
    if (s == "Labor Unit Price Report") {
      EXPECT_EQ(f.size, 12) << "sizes other than 8 stay";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 5);
}

TEST_F(ReportRunTest, LandscapeFormatStretchesTheLayoutUnlessTheReportHasNoLandscape) {
  struct Case {
    bool landscape;
    Thou width, amountX;
  };
  for (const Case c : {Case{true, 11000, 500 + 8666}, Case{false, 8500, 500 + 6500}}) {
    std::vector<sample::Text> t;
    PageHeader h;
    preview_->act = [&](PreviewSession& s) {
      t = texts(s.pageFile(1));
      PageData d;
      readPage(s.pageFile(1), d);
      h = d.header;
    };
    ReportRunSettings s = settings();
    s.applyLandscape = c.landscape;
    run(12, script(), s);
    EXPECT_EQ(h.width, c.width);
    ASSERT_NE(find(t, "Amount"), nullptr);
    EXPECT_EQ(find(t, "Amount")->x, c.amountX);
  }
}

// A family's own stretch in landscape, and limit lines blank again after the
// run when the family asks (by default they stay).
TEST_F(ReportRunTest, LandscapeFactorAndLimitLinesClearedAtTheEnd) {
  for (const bool clear : {false, true}) {
    std::vector<sample::Text> t;
    preview_->act = [&](PreviewSession& s) { t = texts(s.pageFile(1)); };
    ReportRunSettings s = settings();
    s.landscapeFactor = 1.2;
    s.clearLimitLinesAtEnd = clear;
    s.recordsProcessed = true;
    run(12, script(), s);
    ASSERT_NE(find(t, "Amount"), nullptr);
    EXPECT_EQ(find(t, "Amount")->x, 500 + 7800);
    EXPECT_EQ(LIMIT1.clip().empty(), clear);
  }
}

// E-mail from the preview: no file dialog, the PDF goes to the default name
// and the mail client gets that file with the user's text.
TEST_F(ReportRunTest, EmailWritesTheDefaultPdfAndMailsIt) {
  preview_->act = [](PreviewSession& s) { s.choose(0); };
  run(3, script());
  ASSERT_TRUE(fs::exists(pdfFile()));
  EXPECT_EQ(pdfPageCount(pdfFile().string()), 2);
  EXPECT_TRUE(result_.mailed);
  EXPECT_EQ(ViewPdfWhenDone, 0);
  EXPECT_EQ(slurp(dir_ / "xdg-email.txt"), "--utf8\n--attach\n" + pdfFile().string() +
                                               "\n--subject\nLabor prices\n--body\nThe labor unit prices.\n"
                                               "Pat Manager <pm@example.com>\n");
}

// A PDF that cannot be made is said, and nothing is mailed.
TEST_F(ReportRunTest, FailedPdfIsReportedAndNotMailed) {
  renderer_->failPdf = true;
  preview_->act = [](PreviewSession& s) { s.choose(0); };
  ui::Script sc = script();
  sc.answer(1, "could not be written");
  run(3, sc);
  EXPECT_TRUE(result_.pdfAsked);
  EXPECT_FALSE(result_.pdfWritten);
  EXPECT_FALSE(fs::exists(dir_ / "xdg-email.txt"));
}

// A PDF the disk cannot hold is told with its reason; the file of an earlier
// run under its name is kept and not opened as if it were this one.
TEST_F(ReportRunTest, APdfTheDiskCannotHoldIsToldWithItsReasonAndNotOpened) {
  fs::create_directories(pdfFile().parent_path());
  std::ofstream(pdfFile()) << "the old report";
  std::optional<tlytest::DiskFull> full;
  preview_->act = [&](PreviewSession& s) {
    s.choose(1);  // "Generate PDF File"
    full.emplace(4096);
  };
  ui::Script sc = script();
  sc.file(pdfFile().string())
      .answer("&Yes", "Do you wish to view the PDF file when it is created?")
      .answer(1, "The PDF file " + pdfFile().string() + " could not be written: File too large.");
  run(3, sc);
  full.reset();
  EXPECT_TRUE(result_.pdfAsked);
  EXPECT_FALSE(result_.pdfWritten);
  EXPECT_EQ(slurp(pdfFile()), "the old report");
  EXPECT_FALSE(fs::exists(dir_ / "xdg-open.txt")) << "no viewer on the old file";
}

// A PDF the user asked to view, on a desktop where no program opens PDF
// files (the opener ends with xdg-open's "no method" status): the file is
// kept and the user is told why it did not open and where it lies.
TEST_F(ReportRunTest, APdfNoProgramOpensIsToldWithWhereItLies) {
  std::ofstream(dir_ / "xdg-open") << "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n";
  preview_->act = [&](PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  ui::Script sc = script();
  sc.file(pdfFile().string())
      .answer("&Yes", "Do you wish to view the PDF file when it is created?")
      .answer(1, "No program associated with this file\r\n" + pdfFile().string());
  EXPECT_EQ(run(3, sc), RequestCompleted);
  EXPECT_TRUE(result_.pdfWritten);
  EXPECT_TRUE(fs::exists(pdfFile()));
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().title, "File Not Opened");
}

TEST_F(ReportRunTest, ExportWritesTheQueuedLinesAndTheParameters) {
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  run(3, script());
  EXPECT_EQ(slurp(dir_ / "export.txt"),
            "Zentrova Builders\nLabor Unit Price Report\n\nJob\tCost Code\tHours\tAmount\n"
            "J1 - Labor\n"
            "J1\t03-001\t1.50\t10.25\n"
            "J1\t03-002\t2.50\t20.50\n"
            "\tJob Totals:\t4.00\t30.75\n"
            "Grand Totals this Report\t\t\t30.75\n"
            "\nReport Parameters:\nJob Costing > Reports > Unit Price Reports\nReport Title: Labor by cost code\n"
            "Jobs: J1 TO J1\n");
  EXPECT_FALSE(fs::exists(pdfFile()));
}

// "Export This Report" offers its file in the folder "Generate PDF File"
// offers the PDF in (the company's PDF folder), not the home folder.
TEST_F(ReportRunTest, TheExportIsOfferedWhereThePdfIsOffered) {
  const std::string keptPath = PDFPATH.clip();
  PDFPATH = (dir_ / "Reports").string();
  std::string suggested;
  setExportDestinationChooser([&](const std::string& s) {
    suggested = s;
    return (dir_ / "export.txt").string();
  });
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  ReportRunSettings s = settings();
  s.pdfFileName = "\\Labor Unit Price Report.pdf";
  run(3, script(), s);
  EXPECT_TRUE(result_.exported);
  std::string pdf = PDFFILENAME.clip();  // where the PDF's dialog opens
  for (char& c : pdf)
    if (c == '\\') c = '/';
  EXPECT_EQ(pdf, (dir_ / "Reports" / "Labor Unit Price Report.pdf").string());
  EXPECT_EQ(suggested, (dir_ / "Reports" / "Labor Unit Price Report.txt").string());
  PDFPATH = keptPath;
}

// "Export This Report" as the user meets it: the preview closes, the save
// dialog asks where, and once written the user is told where the file went.
TEST_F(ReportRunTest, AnExportChosenInTheDialogSaysWhereItWent) {
  setExportDestinationChooser({});
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  const std::string chosen = (dir_ / "labor prices.txt").string();
  ui::Script sc = script();
  sc.file(chosen).answer(1, "The report was exported to " + chosen + ".");
  run(3, sc);
  EXPECT_TRUE(result_.exported);
  EXPECT_NE(slurp(chosen).find("J1\t03-001\t1.50\t10.25\n"), std::string::npos);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().title, "Export This Report");
}

// An export the disk cannot hold is told with its reason, the file that was
// there stays whole, and the run does not count it as exported.
TEST_F(ReportRunTest, ExportOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  const std::string old = std::string(20000, 'o') + "\n";
  std::ofstream(dir_ / "export.txt") << old;
  std::optional<tlytest::DiskFull> full;
  preview_->act = [&](PreviewSession& s) {
    s.choose(2);
    full.emplace(100);  // the pages are made; the export comes when the preview closes
  };
  ui::Script sc = script();
  sc.answer(1, "The report could not be exported to " + (dir_ / "export.txt").string() +
                   ": File too large.");
  run(3, sc);
  full.reset();
  EXPECT_FALSE(result_.exported);
  EXPECT_EQ(slurp(dir_ / "export.txt"), old);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Export This Report");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.path().filename() == "export.txt" || e.path().filename().string().find("export") == std::string::npos)
        << "no side file left behind: " << e.path();
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  run(3, script());
  EXPECT_TRUE(result_.exported);
  EXPECT_NE(slurp(dir_ / "export.txt"), old);
}

// A long export keeps every line whole and in its order, past the blocks
// the run keeps them in and with a line longer than a block among them.
TEST_F(ReportRunTest, LongExportKeepsEveryLineInItsOrder) {
  costs_.clear();
  for (int i = 0; i < 3000; ++i)
    costs_.push_back({"J1", std::to_string(i) + std::string(i % 700, 'c'), rt::Decimal(1), rt::Decimal(2)});
  costs_.push_back({"J1", std::string(3000000, 'x') + "end", rt::Decimal(1), rt::Decimal(2)});
  costs_.push_back({"J1", "", rt::Decimal(1), rt::Decimal(2)});
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  run(3, script());
  std::string want = "Zentrova Builders\nLabor Unit Price Report\n\nJob\tCost Code\tHours\tAmount\nJ1 - Labor\n";
  for (const CostLine& c : costs_) want += "J1\t" + c.costCode + "\t1.00\t2.00\n";
  want += "\tJob Totals:\t3,002.00\t6,004.00\nGrand Totals this Report\t\t\t6,004.00\n"
          "\nReport Parameters:\nJob Costing > Reports > Unit Price Reports\nReport Title: Labor by cost code\n"
          "Jobs: J1 TO J1\n";
  const std::string got = slurp(dir_ / "export.txt");
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "first difference at byte "
                           << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
}

// Lines kept as typed cells export as the same text, to the byte, through
// the run's blocks; a run the user does not export formats none of their
// figures.
TEST_F(ReportRunTest, TypedLinesExportAsTheirTextAndOnlyWhenExported) {
  costs_.clear();
  for (int i = 0; i < 2500; ++i)
    costs_.push_back({"J1", "03-" + std::to_string(i) + std::string(i % 300, 'c'),
                      rt::Decimal::fromRaw(i % 7 == 0 ? 0 : (i % 2 ? -1 : 1) * (i * 37 + 5), 2),
                      rt::Decimal::fromRaw(static_cast<std::int64_t>(i) * 123457, 2)});
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  run(3, script());
  const std::string asText = slurp(dir_ / "export.txt");
  fs::remove(dir_ / "export.txt");
  body_.typed = true;
  const std::uint64_t before = ExportLines::figuresFormatted();
  run(3, script());
  EXPECT_EQ(ExportLines::figuresFormatted() - before, 2u * 2500 + 2);
  const std::string typed = slurp(dir_ / "export.txt");
  EXPECT_EQ(typed.size(), asText.size());
  EXPECT_TRUE(typed == asText) << "first difference at byte "
                               << std::mismatch(typed.begin(), typed.end(), asText.begin(), asText.end()).first -
                                      typed.begin();
  EXPECT_NE(typed.find("J1\t03-1c\t-0.42\t1,234.57\n"), std::string::npos);
  // every line built in the run's one row: the totals' row has the room of
  // the longest line before it
  EXPECT_GE(body_.totalsRowRoom, std::string("03-2399").size() + 299);

  fs::remove(dir_ / "export.txt");
  preview_->act = [](PreviewSession&) {};
  const std::uint64_t unexported = ExportLines::figuresFormatted();
  run(3, script());
  EXPECT_TRUE(result_.completed);
  EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
  EXPECT_EQ(ExportLines::figuresFormatted(), unexported);
}

// A report that does not export offers no export choice and queues nothing.
TEST_F(ReportRunTest, ReportWithoutExportOffersNoExport) {
  std::size_t choices = 0;
  preview_->act = [&](PreviewSession& s) { choices = s.request().choices.size(); };
  ReportRunSettings s = settings();
  s.exports = false;
  run(3, script(), s);
  EXPECT_EQ(choices, 2u);
  auto lock = RXQUEUE.lock();
  EXPECT_EQ(RXQUEUE.records(), 0u);
}

// Printing directly: the pages go to the printer once, in order, and the
// printer's copy count is put back; a format that selects nothing prints
// the counted message.
TEST_F(ReportRunTest, DirectPrintingAndNothingToPrint) {
  GLO.PRINTPREVIEW = 0;
  setPrinterCopies(3);
  run(3, script());
  EXPECT_EQ(preview_->runs, 0);
  ASSERT_EQ(renderer_->printed.size(), 1u);
  EXPECT_EQ(renderer_->printed[0].size(), 2u);
  EXPECT_EQ(renderer_->options[0].jobName, "Labor Unit Price Report");
  EXPECT_EQ(printerCopies(), 1);

  ui::Script sc = script();
  sc.answer("&Ok", "Your Limits have excluded all 68 records!");
  run(9, sc);
  EXPECT_EQ(renderer_->printed.size(), 1u);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().title, "Nothing to Print...");

  ReportRunSettings plain = settings();
  plain.emptyWhenPrinting = EmptyWhenPrinting::Plain;
  ui::Script sp = script();
  sp.answer("&Ok", "Nothing to Print.");
  run(9, sp, plain);
  EXPECT_EQ(messages_.back().title, "NOTE...");
}

// A total a run adds may pass what its column can show: it prints as '#'
// (never cut to another figure) and the run says so once, before printing,
// naming the figure. J9's one line of 10^25 is its job's and the run's
// total as well: 10,000,000,000,000,000,000,000,000.00, 37 characters, in
// the 1,000-thousandths grand total column of 8 point type.
TEST_F(ReportRunTest, AFigureItsColumnCannotShowIsToldOnce) {
  addFormats({{21, "One huge job", 'P', "J9", "J9"}});
  rt::Decimal huge;
  ASSERT_TRUE(rt::Decimal::parse("10000000000000000000000000.00", huge));
  costs_.push_back({"J9", "01-001", rt::Decimal(1), huge});
  GLO.PRINTPREVIEW = 0;
  ui::Script sc = script();
  sc.answer(1, "A figure is too large for its column and prints as ###: 10,000,000,000,000,000,000,000,000.00");
  EXPECT_EQ(run(21, sc), RequestCompleted);
  std::size_t told = 0;
  for (const auto& m : messages_) told += m.text.find("too large for its column") != std::string::npos;
  EXPECT_EQ(told, 1u);
  ASSERT_EQ(renderer_->printed.size(), 1u) << "the report prints all the same";
}

// No format: the counted message, whatever the mode; a missing id alike.
TEST_F(ReportRunTest, FormatNotFoundSaysNothingToPrint) {
  for (const std::uint8_t preview : {1, 0}) {
    GLO.PRINTPREVIEW = preview;
    ui::Script sc = script();
    sc.answer("&Ok", "Your Limits have excluded all 68 records!");
    run(99, sc);
    EXPECT_FALSE(result_.found);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().title, "Nothing to Print...");
  }
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(renderer_->printed.empty());
}

// Among hundreds of formats the run reads its own by its key and no other:
// with every JCLIMITS read after the first two failing (the count, then the
// format), the last format (id 399, after 3, 7, 9, 12 and 100 to 398) still
// previews its three pages, and a missing id still says there is nothing to
// print; a walk of the formats would fail on its second row. The format's
// own read failing (after the count) stops the run with the one warning.
TEST_F(ReportRunTest, AmongManyFormatsTheRunReadsItsOwnOnly) {
  std::vector<Format> filler;
  for (std::uint32_t id = 100; id < 399; ++id) filler.push_back({id, "filler", 'P', "K", "K"});
  filler.push_back({399, "Labor prices, middle jobs", 'P', "J2", "J4"});
  addFormats(filler);
  struct Case {
    std::uint32_t id;
    std::uint64_t readsThatSucceed;
    const char* told;  // the message's title; none: previewed
  };
  const Case cases[] = {
      {399, 2, nullptr},
      {99, 2, "Nothing to Print..."},
      {399, 1, "Record Retrieval Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    preview_->runs = 0;
    preview_->shown.clear();
    preview_->act = [](PreviewSession& s) { s.close(); };
    ui::Script sc = script();
    if (c.told) sc.answer(c.readsThatSucceed < 2 ? "&OK" : "&Ok", "");
    db::failReads("JCLIMITS", {.after = c.readsThatSucceed, .stays = true});
    run(c.id, sc);
    db::clearReadFaults();
    EXPECT_EQ(result_.found, c.id == 399 && c.readsThatSucceed == 2);
    EXPECT_EQ(result_.failed, c.readsThatSucceed < 2);
    if (!c.told) {
      EXPECT_TRUE(messages_.empty());
      EXPECT_EQ(preview_->runs, 1);
      EXPECT_EQ(preview_->shown.size(), 3u);
      continue;
    }
    EXPECT_EQ(preview_->runs, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, c.told);
  }
}

// Unattended: no preview, no dialog, no message; the PDF is written to the
// name given; a format without pages makes no PDF and says nothing.
TEST_F(ReportRunTest, UniversalRunWritesThePdfWithoutAsking) {
  UNIVERSALREPORT = 1;
  EXPECT_EQ(run(7, script()), RequestCompleted);
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(renderer_->printed.empty());
  ASSERT_TRUE(fs::exists(pdfFile()));
  EXPECT_EQ(pdfPageCount(pdfFile().string()), 3);
  EXPECT_EQ(PdfRequested, 1);
  EXPECT_TRUE(LastReportPdf.written);
  EXPECT_EQ(fs::path(LastReportPdf.file), pdfFile());
  // The file of the run before stays on disk, but the next run wrote none.
  run(9, script());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(fs::exists(pdfFile()));
  EXPECT_FALSE(LastReportPdf.written);
  EXPECT_TRUE(LastReportPdf.file.empty());
  fs::remove(pdfFile());
  run(99, script());
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(fs::exists(pdfFile()));
  EXPECT_FALSE(LastReportPdf.written);
  UNIVERSALREPORT = 0;
}

// A report that names its own PDF (the requests cleared when the format is
// met) still makes it unattended, under that name; the formats read as
// stored find the same row; a report that leaves the process's folder alone
// does not move it back when its body moved it.
TEST_F(ReportRunTest, UnattendedRunOfAReportWithItsOwnPdfName) {
  UNIVERSALREPORT = 1;
  PdfRequested = 0;
  PDFPATH = rt::pdfFolder();
  PDFFILENAME = "/nowhere/else.pdf";
  const fs::path start = fs::current_path();
  const fs::path moved = dir_ / "moved";
  fs::create_directories(moved);
  body_.beforeJob = [&](const std::string&) { fs::current_path(moved); };
  for (const bool restore : {true, false}) {
    ReportRunSettings s = settings();
    s.pdfFileName = "\\Labor Unit Price Report.pdf";
    s.formatOrder = FormatOrder::Stored;
    s.restoreStartFolder = restore;
    EXPECT_EQ(run(7, script(), s), RequestCompleted);
    EXPECT_TRUE(result_.found);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_EQ(PdfRequested, 1);
    EXPECT_EQ(PDFFILENAME.clip(), rt::pdfFolder() + "\\Labor Unit Price Report.pdf");
    ASSERT_TRUE(fs::exists(pdfFile()));
    EXPECT_EQ(pdfPageCount(pdfFile().string()), 3);
    EXPECT_EQ(fs::equivalent(fs::current_path(), restore ? start : moved), true) << restore;
    fs::remove(pdfFile());
    fs::current_path(start);
  }
  UNIVERSALREPORT = 0;
}

TEST_F(ReportRunTest, CancelledPdfDialogMakesNoPdf) {
  preview_->act = [](PreviewSession& s) { s.choose(1); };
  ui::Script sc = script();
  sc.cancelFile();
  run(3, sc);
  EXPECT_EQ(PdfRequested, 0);
  EXPECT_FALSE(fs::exists(pdfFile()));
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// Cancel after the format's pages were made: "&Yes", then "&Yes" to the
// partial preview shows them; the user prints from the preview.
TEST_F(ReportRunTest, CancelledRunPreviewsThePagesMadeSoFar) {
  std::vector<Format> filler;
  for (std::uint32_t id = 100; id < 140; ++id) filler.push_back({id, "filler", 'P', "K", "K"});
  addFormats(filler);
  // A run whose thermometer follows the formats read walks them on after
  // the pages are made: Cancel lands there.
  ReportRunSettings walking = settings();
  walking.bodyProgress = false;
  preview_->act = [](PreviewSession& s) { s.print(); };
  ui::Script sc = script();
  sc.timer(2)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&Yes", "Preview Report generated so far?");
  run(7, sc, walking);
  EXPECT_EQ(preview_->runs, 1);
  EXPECT_EQ(preview_->shown.size(), 3u);
  ASSERT_EQ(renderer_->printed.size(), 1u);
  EXPECT_EQ(renderer_->printed[0].size(), 3u);
}

// Print in the preview prints what its dialog chose: the pages of the range,
// as many times as the copies; a printer that fails says so.
TEST_F(ReportRunTest, PrintFromThePreviewFollowsThePrintDialog) {
  std::vector<Format> filler;
  for (std::uint32_t id = 100; id < 140; ++id) filler.push_back({id, "filler", 'P', "K", "K"});
  addFormats(filler);
  // A run whose thermometer follows the formats read walks them on after
  // the pages are made: Cancel lands there.
  ReportRunSettings walking = settings();
  walking.bodyProgress = false;
  preview_->act = [](PreviewSession& s) { EXPECT_TRUE(s.requestPrint()); };
  PrintOptions chosen;
  chosen.printer = "Office";
  chosen.copies = 2;
  chosen.fromPage = 2;
  chosen.toPage = 3;
  renderer_->dialog = chosen;
  ui::Script sc = script();
  sc.timer(2)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&Yes", "Preview Report generated so far?");
  run(7, sc, walking);
  ASSERT_EQ(preview_->shown.size(), 3u);
  ASSERT_EQ(renderer_->printed.size(), 1u);
  const auto& s = preview_->shown;
  EXPECT_EQ(renderer_->printed[0], (std::vector<std::string>{s[1], s[2], s[1], s[2]}));
  EXPECT_EQ(renderer_->options[0].printer, "Office");

  renderer_->printed.clear();
  renderer_->failPrint = "no printer is installed";
  ui::Script again = script();
  again.timer(2)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&Yes", "Preview Report generated so far?")
      .answer(1, "The report could not be printed: no printer is installed.");
  run(7, again, walking);
  EXPECT_TRUE(renderer_->printed.empty());
}

// The body runs in slices: Cancel is heard between jobs of a long report,
// and after "&Yes" the body goes on one job per slice until "&No".
TEST_F(ReportRunTest, CancelIsHeardBetweenJobsOfALongReport) {
  costs_.clear();
  for (int j = 1; j <= 40; ++j) costs_.push_back({"J" + std::to_string(100 + j), "03-001", rt::Decimal(1), rt::Decimal(2)});
  addFormats({{50, "Many jobs", 'P', "J101", "J140"}});
  ui::Script sc = script();
  sc.timer(6)  // the format, then five slices of five jobs: two pages made
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&Ignore", "Preview Report generated so far?")
      .timer(1)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&No", "Preview Report generated so far?")
      .answer(1, "The report was cancelled.");
  run(50, sc);
  EXPECT_TRUE(result_.found);
  EXPECT_FALSE(result_.completed);
  EXPECT_TRUE(result_.cancelled);
  EXPECT_EQ(body_.nextJob, 26u) << "five jobs a slice, then one after the first Cancel";
  EXPECT_EQ(preview_->runs, 0);
}

// Cancelled before a page was made: the run says it was cancelled and
// blames no limits, previewing or printing.
TEST_F(ReportRunTest, CancelledRunSaysSoAndBlamesNoLimits) {
  for (const std::uint8_t preview : {1, 0}) {
    SCOPED_TRACE(preview ? "previewing" : "printing directly");
    GLO.PRINTPREVIEW = preview;
    ui::Script sc = script();
    sc.press("?PROGRESS:CANCEL")
        .answer("&Yes", "Are you sure you want to CANCEL this Report?")
        .answer(1, "The report was cancelled.");
    run(7, sc);
    EXPECT_TRUE(result_.cancelled);
    ASSERT_EQ(messages_.size(), 2u) << "the question and the notice, no \"Nothing to Print\"";
    EXPECT_EQ(messages_.back().text, "The report was cancelled.");
  }
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(renderer_->printed.empty());
}

// A page per job: the bars start again on each job's page, or, for a
// report that keeps them running, go on from the job before. J2 has three
// lines and its totals (bar counts 1 to 4); J3's lines follow.
TEST_F(ReportRunTest, BarsStartAgainOnANewPageUnlessTheReportKeepsThemRunning) {
  body_.pagePerJob = true;
  for (const bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restarting" : "running on");
    std::vector<std::vector<BoxOp>> bars;
    preview_->act = [&](PreviewSession& s) {
      for (int p = 1; p <= s.pageCount(); ++p) bars.push_back(boxes(s.pageFile(p), 0xDDFFDD));
      s.close();
    };
    ReportRunSettings s = settings();
    s.barsRestartOnNewPage = restart;
    run(7, script(), s);
    ASSERT_GE(bars.size(), 2u);
    ASSERT_EQ(bars[0].size(), 3u) << "J2's three lines";
    ASSERT_GE(bars[1].size(), 3u);
    // J3's first line at 1750 after its title; counts 5 and 6 are plain.
    const Thou first = restart ? 1750 : 1750 + 2 * 167;
    EXPECT_EQ(bars[1][0].box.y, first);
  }
}

// The thermometer shows the body's progress (five of forty jobs after the
// first slice), or, for a report that measures the saved formats read,
// the formats: all five read once the last one is the report's.
TEST_F(ReportRunTest, ProgressFollowsTheBodyOrTheFormatsRead) {
  costs_.clear();
  for (int j = 1; j <= 40; ++j) costs_.push_back({"J" + std::to_string(100 + j), "03-001", rt::Decimal(1), rt::Decimal(2)});
  addFormats({{50, "Many jobs", 'P', "J101", "J140"}});
  for (const bool body : {true, false}) {
    SCOPED_TRACE(body ? "body" : "formats");
    ui::Script sc = script();
    sc.timer(2).expect("?PROGRESS:PCTTEXT", body ? " 12% Completed" : "100% Completed");
    ReportRunSettings s = settings();
    s.bodyProgress = body;
    preview_->act = [](PreviewSession& p) { p.close(); };
    run(50, sc, s);
  }
}

// The disk fills in the middle of a report: the run stops and says so, and
// what was made is neither previewed, printed, made a PDF of nor mailed.
TEST_F(ReportRunTest, PageThatCannotBeWrittenStopsTheRunAndSendsNothing) {
  std::optional<tlytest::DiskFull> full;
  body_.beforeJob = [&](const std::string& job) {
    if (job == "J3") full.emplace(64);
  };
  preview_->act = [](PreviewSession& s) { s.print(); };
  EMAILME = 1;  // asked on the limits: a mail would follow a good run
  ui::Script sc = script();
  sc.answer("&OK", "could not be written");
  const int answer = run(7, sc);
  full.reset();
  EXPECT_EQ(answer, RequestCancelled);
  EXPECT_TRUE(result_.failed);
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(renderer_->printed.empty());
  EXPECT_FALSE(result_.pdfWritten);
  EXPECT_FALSE(fs::exists(pdfFile()));
  EXPECT_FALSE(fs::exists(dir_ / "xdg-email.txt"));
  ASSERT_EQ(messages_.size(), 1u) << "one message, no \"Nothing to Print\" after it";
  EXPECT_EQ(messages_[0].title, "Report Not Written");
  EMAILME = 0;
}

// The body fails at J4, after two jobs were printed: the run stops there, tells the body's message once its
// window has closed, and drops what was made: nothing previewed, printed,
// made a PDF of, mailed or exported, and the caller hears cancelled.
TEST_F(ReportRunTest, ABodyThatFailsStopsTheRunAndSendsNothing) {
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "previewing" : "printing directly");
    GLO.PRINTPREVIEW = preview ? 1 : 0;
    body_.failAt = "J4";
    body_.steps = 0;
    preview_->act = [](PreviewSession& s) { s.print(); };
    EMAILME = 1;
    EXPORTME = 1;  // left set by an earlier report
    ui::Script sc = script();
    sc.answer("&OK", "The job J4 could not be read.");
    const int answer = run(7, sc);
    EXPECT_EQ(answer, RequestCancelled);
    EXPECT_TRUE(result_.found);
    EXPECT_TRUE(result_.failed);
    EXPECT_FALSE(result_.completed);
    EXPECT_EQ(body_.steps, 1) << "no slice after the failing one";
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_TRUE(renderer_->printed.empty());
    EXPECT_FALSE(result_.pdfWritten);
    EXPECT_FALSE(result_.exported);
    EXPECT_FALSE(fs::exists(pdfFile()));
    EXPECT_FALSE(fs::exists(dir_ / "xdg-email.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
    ASSERT_EQ(messages_.size(), 1u) << "the body's message only, no \"Nothing to Print\"";
    EXPECT_EQ(messages_[0].title, "Read Error");
  }
  EMAILME = EXPORTME = 0;
}

// What the frame makes of reads that fail, however the code that read took
// the answer: one the body passed over in a slice, the saved formats' walk,
// and one a sorting pass met before the frame started (handed over to it)
// each stop the run with warning 35 naming the table and the reason;
// nothing is shown, printed, exported or blamed on the limits. A failure on
// the thread before the run that no pass handed over is not the run's.
TEST_F(ReportRunTest, AReadThatFailsStopsTheRunHoweverItWasTaken) {
  // A walk of the users that ends on any error, as loops of the bodies do.
  const auto walkUsers = [] {
    db::OPEN(USERFILE);
    db::SET(USERFILE);
    for (;;) {
      db::NEXT(USERFILE);
      if (rt::ERRORCODE()) break;
    }
    db::CLOSE(USERFILE);
  };
  struct Case {
    const char* what;
    const char* table;             // whose reads fail
    bool byBody;                   // the body's walk at job J3, else before the run
    bool pass;                     // before the run, under a pass's watch
    const char* named;             // as the warning names it; none: the run prints
  };
  const Case cases[] = {
      {"a walk of the body that took the failure for its end", "USERFILE", true, false, "UserFile"},
      {"the saved formats' walk", "JCLIMITS", false, false, "JCLimits"},
      {"a sorting pass before the frame", "USERFILE", false, true, "UserFile"},
      {"a window's read before the run", "USERFILE", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body_.steps = 0;
    preview_->runs = 0;
    preview_->act = [](PreviewSession& s) { s.choose(2); };
    fs::remove(dir_ / "export.txt");
    std::optional<ReadWatchForReport> pass;
    if (c.pass) pass.emplace();
    if (c.byBody) {
      body_.beforeJob = [&](const std::string& job) {
        if (job != "J3") return;
        db::failReads(c.table);
        walkUsers();
      };
    } else if (std::string(c.table) == "JCLIMITS") {
      db::failReads(c.table, {.stays = true});
    } else {
      db::failReads(c.table);
      walkUsers();
    }
    ui::Script sc = script();
    if (c.named) sc.answer("&OK", std::string("from the ") + c.named + " file");
    const int answer = run(7, sc);
    db::clearReadFaults();
    body_.beforeJob = nullptr;
    pass.reset();
    if (!c.named) {
      EXPECT_EQ(answer, RequestCompleted);
      EXPECT_EQ(preview_->runs, 1);
      EXPECT_TRUE(messages_.empty());
      continue;
    }
    EXPECT_EQ(answer, RequestCancelled);
    EXPECT_TRUE(result_.failed);
    EXPECT_EQ(body_.steps, c.byBody ? 1 : 0);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_TRUE(renderer_->printed.empty());
    EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
    ASSERT_EQ(messages_.size(), 1u) << "the failure only, no \"Nothing to Print\"";
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
    EXPECT_EQ(messages_[0].text, std::string("Error: (database disk image is malformed (11)) attempting to access a "
                                             "record from the ") +
                                     c.named + " file.  Returning to previous window.");
  }
}

// A body that writes after a read of its run failed (the walk took the
// failure for its end) writes nothing: the failed read ends the run's work,
// told once by the run (not also by the refused save through the file
// manager); a read that did not fail leaves the same writes alone.
TEST_F(ReportRunTest, AWriteAfterAFailedReadOfTheRunIsNotWritten) {
  const auto stored = [](const char* user) {
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = user;
    db::GET(USERFILE, USR_KEYUSERID);
    const bool there = rt::ERRORCODE() == 0;
    db::CLOSE(USERFILE);
    return there;
  };
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged);
    const char* user = damaged ? "ZZ1" : "ZZ2";
    const char* saved = damaged ? "ZY1" : "ZY2";  // through the file manager
    body_.beforeJob = [&](const std::string& job) {
      if (job != "J3") return;
      if (damaged) db::failReads("USERFILE");
      db::OPEN(USERFILE);
      db::SET(USERFILE);
      db::NEXT(USERFILE);
      db::CLEAR(USERFILE);
      USR.UserID = user;
      db::ADD(USERFILE);
      Access_USERFILE.Open();
      Access_USERFILE.PrimeRecord();
      USR.UserID = saved;
      Access_USERFILE.Insert();
      Access_USERFILE.Close();
      db::CLOSE(USERFILE);
    };
    preview_->runs = 0;
    preview_->act = [](PreviewSession& s) { s.choose(2); };
    ui::Script sc = script();
    if (damaged) sc.answer("&OK", "from the UserFile file");
    const int answer = run(7, sc);
    db::clearReadFaults();
    body_.beforeJob = nullptr;
    EXPECT_EQ(answer, damaged ? RequestCancelled : RequestCompleted);
    EXPECT_EQ(messages_.size(), damaged ? 1u : 0u);
    EXPECT_EQ(stored(user), !damaged);
    EXPECT_EQ(stored(saved), !damaged);
  }
}

// Esc while printing directly: the question, then nothing is printed, and
// the run answers cancelled.
TEST_F(ReportRunTest, EscWhilePrintingDirectlyPrintsNothing) {
  std::vector<Format> filler;
  for (std::uint32_t id = 100; id < 140; ++id) filler.push_back({id, "filler", 'P', "K", "K"});
  addFormats(filler);
  // A run whose thermometer follows the formats read walks them on after
  // the pages are made: Cancel lands there.
  ReportRunSettings walking = settings();
  walking.bodyProgress = false;
  GLO.PRINTPREVIEW = 0;
  ui::Script sc = script();
  sc.timer(2)
      .key(ui::Key::Esc)
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer(1, "The report was cancelled.");
  run(7, sc, walking);
  EXPECT_TRUE(renderer_->printed.empty());
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
}

TEST(ReportRunParts, LimitLinesKeepTheFirstFourteenAndStatusColours) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 16; ++i) lines.push_back("line " + std::to_string(i));
  SetLimitLines(lines);
  EXPECT_EQ(LIMIT1.clip(), "line 1");
  EXPECT_EQ(LIMIT14.clip(), "line 14");
  SetLimitLines({"only"});
  EXPECT_EQ(LIMIT2.clip(), "");
  EXPECT_EQ(JobStatusColour(true, true), 255) << "a closed job that is active too counts as closed";
  EXPECT_EQ(JobStatusColour(false, true), -1);
  EXPECT_EQ(JobStatusColour(false, false), 32768);
}

}  // namespace
