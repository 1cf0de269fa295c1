// These tests check the report layer's services (loading the layout, the
// progress window, bands and totals, preview, PDF, e-mail, export) through
// a sample report procedure written here, not through a procedure the
// library ships: the PDF name, e-mail, export and readability-bar choices
// below are the sample's own until the report procedures' shared run frame
// takes them over.
//
// A report procedure written the way the unit price reports run: saved
// formats read in slices of 25 under the progress window, the chosen
// format's limits printed in the page footer, job bands with break totals,
// readability bars, the report's colours and the user's font, landscape,
// then the preview (or the printer), the PDF named after the report in the
// PDF folder, its e-mail and the export of the queued lines. Headless: the
// scripted driver answers the windows, a scripted preview host stands for
// the preview window, and the Qt renderer writes the PDF files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../SampleReport.h"
#include "report/DisplayStrings.h"
#include "report/PageFile.h"
#include "report/PdfTools.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/ReportProgress.h"
#include "report/qt/QtRenderers.h"
#include "rt/Decimal.h"
#include "rt/Paths.h"
#include "rt/Picture.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceLibrary.h"
#include "ui/ResourceParser.h"
#include "support/Files.h"

namespace {

using tlytest::slurp;
using tlytest::pdfText;

using namespace report;
namespace fs = std::filesystem;
using sample::find;
using sample::texts;

const char* const kLayout = R"(
report P48$REPORT "Labor Unit Price Report" paper=letter at=500,1500,7500,8094 font="Arial Narrow",8 {
  header ?HEADER at=500,500,7500,1000 {
    box ?HEADERSHADING at=0,0,7500,450 fill=0xE0E0E0
    string ?COMPANYNAME picture=@s40 use=COMPANYNAME at=0,50,3000,170
    string ?REPORTRUNDATE picture=@s10 use=RUNDATE at=6500,50,1000,170 align=right
    string ?REPORTTITLE "Labor Unit Price Report" at=0,220,7500,200 align=center font="Arial",12,700
    string ?JOBIDSTRING picture=@s15 use=JOBIDSTRING at=0,500,1500,170
    group ?HEADERGROUP {
      string "Cost Code" at=0,800,1000,170
      string "Hours" at=4000,800,1000,170 align=right
      string "Amount" at=6500,800,1000,170 align=right
    }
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
  break ?BYJOB use=JCC:JobID {
    header ?JOBTITLE at=,,,250 { string ?JOBSTRING picture=@s40 use=JOBSTRING at=0,40,4000,170 bold }
    detail ?DETAIL at=,,,167 {
      string ?JCC:COSTCODE picture=@s10 use=JCC:CostCode at=0,0,1000,167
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
)";

// The report's own progress window: the thermometer hidden until the run
// starts, a spinner, a timer.
const char* const kProgressWindow = R"(
window P48$PROGRESSWINDOW "Progress..." timer=1 center modal {
  progress ?PROGRESS:THERMOMETER range=0,100 at=15,15,111,12 hidden
  string ?SPINNER:CTL "" at=0,3,10,10 font="Arial",8
  string ?PROGRESS:USERSTRING "" at=0,3,141,10 center
  string ?PROGRESS:PCTTEXT "" at=0,30,141,10 center
  button ?PROGRESS:CANCEL "Cancel" at=45,42,50,15
}
)";

ui::Script frameScript() {
  ui::Script s;
  s.allow("P48$PROGRESSWINDOW");
  return s;
}

// One saved format (a JCLIMITS row): its id, title, orientation, job range
// and readability bars.
struct Format {
  long id;
  std::string title;
  char orientation = 'P';
  std::string jobFrom, jobTo;
  bool colorBars = false;
  Colour barColor = 0;
};

struct CostLine {
  std::string job, costCode;
  rt::Decimal hours, amount;
};

// The data library's globals and the library's report flags, as the run
// frame reads and writes them.
struct Globals {
  std::uint8_t PRINTPREVIEW = 1;
  int PREVIEWZOOM = 0;
  std::uint8_t EMAILME = 0, EXPORTME = 0;
  std::uint8_t PDFME = 0, VIEWPDF = 0;
  std::string PDFPATH, PDFFILENAME;
  std::string REPORTFILTER;
  std::vector<std::string> RXQUEUE;
  std::string LIMIT[14];
  std::string COMPANYNAME = "Zentrova Builders";
  std::string REPORTFOOTERMESSAGE = "Printed for the site office";
  Colour REPORTTITLECOLOR = 0x800000, REPORTSHADINGCOLOR = -1, REPORTFOOTERCOLOR = 0x008000;
  std::string userFontName = "Arial Narrow        ";
  int userFontSize = 8;
  std::string MM_TOADDRESS = "pm@example.com", MM_TONAME = "Pat Manager", MM_SUBJECT = "Labor prices";
  std::string userMailText = "The labor unit prices.";
  int GLOBALRESPONSE = 0;
};

// The export queue as REPORTEXPORT reads it.
struct QueueSource : ExportSource {
  const std::vector<std::string>* lines;
  explicit QueueSource(const std::vector<std::string>* l) : lines(l) {}
  std::size_t lineCount() const override { return lines->size(); }
  std::string line(std::size_t i) const override { return (*lines)[i]; }
};

// The Qt renderer for PDF files; printing is recorded instead.
struct RecordingRenderer : PageRenderer {
  std::unique_ptr<PageRenderer> qt = qt::makeQtPageRenderer();
  std::vector<std::vector<std::string>> printed;
  std::vector<PrintOptions> options;
  std::unique_ptr<PdfPageWriter> newPdfWriter() override { return qt->newPdfWriter(); }
  int print(const std::vector<std::string>& files, const PrintOptions& o, std::string&) override {
    printed.push_back(files);
    options.push_back(o);
    return 0;
  }
  bool hasPrinter() override { return true; }
};

struct ScriptedPreview : PreviewHost {
  std::function<void(PreviewSession&)> act;
  std::vector<std::string> shown;  // the page files of the last preview
  int runs = 0;
  void run(PreviewSession& s) override {
    ++runs;
    shown.clear();
    for (int p = 1; p <= s.pageCount(); ++p) shown.push_back(s.pageFile(p));
    if (act) act(s);
    if (!s.finished()) s.close();
  }
};

int pdfPages(const fs::path& pdf) { return pdfPageCount(pdf.string()); }

std::vector<BoxOp> boxes(const std::string& file, Colour fill) {
  std::vector<BoxOp> out;
  PageData p;
  if (!readPage(file, p)) return out;
  for (const auto& op : p.ops)
    if (const auto* b = std::get_if<BoxOp>(&op); b && b->fill == fill) out.push_back(*b);
  return out;
}

const sample::Text* textAt(const std::vector<sample::Text>& ts, const std::string& s) { return find(ts, s); }

// A value as its control prints it, without the picture's padding (as the
// export lines carry it).
std::string num(const rt::Decimal& d, const char* picture = "@n-14.2") {
  const std::string s = rt::FORMAT(d, picture);
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

class ReportRunFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/unitprice", kProgressWindow)); }

  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "tlyframe-XXXXXX").string();
    dir_ = ::mkdtemp(t.data());
    qt::installQtRenderers(false);
    auto rec = std::make_unique<RecordingRenderer>();
    renderer_ = rec.get();
    installPageRenderer(std::move(rec));
    previousHost_ = previewHost();
    preview_ = std::make_shared<ScriptedPreview>();
    installPreviewHost(preview_);
    // Stand-ins for the desktop's mail client and viewer, recording their
    // argument vectors.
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
    g_.PDFPATH = rt::pdfFolder();
    setExportSource([this] { return &source_; });
    setExportDestinationChooser([this](const std::string&) { return (dir_ / "export.txt").string(); });

    formats_ = {{3, "Labor by cost code", 'P', "J1", "J1"},
                {7, "Labor prices, middle jobs", 'P', "J2", "J4", true, 0xDDFFDD},
                {9, "Nothing in range", 'P', "K1", "K9"},
                {12, "Landscape", 'L', "J4", "J4"}};
    const char* jobs[] = {"J1", "J2", "J3", "J4", "J5"};
    const int lines[] = {2, 3, 60, 2, 1};
    for (int j = 0; j < 5; ++j)
      for (int k = 1; k <= lines[j]; ++k) {
        char code[16];
        std::snprintf(code, sizeof code, "03-%03d", k);
        costs_.push_back({jobs[j], code, rt::Decimal::fromRaw(k * 100 + 50, 2), rt::Decimal::fromRaw(k * 1025, 2)});
      }
  }

  void TearDown() override {
    installPreviewHost(previousHost_);
    installPageRenderer(nullptr);
    setExportSource({});
    setExportDestinationChooser({});
    setDisplayStrings({});
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
    ::setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // ---- the report procedure
  void PRINTJCLABORPRICEREPORT() {
    Globals& g = g_;
    // Start of the run.
    setDisplayStrings(readDisplayStrings("ZEZUZADE.INI", "Do you wish to PREVIEW this Report?", "Preview", ""));
    setPrinterCopies(1);
    int zoomFlags = 0;
    if (g.PREVIEWZOOM == 1) zoomFlags = 16;
    else if (g.PREVIEWZOOM == 2) g.PREVIEWZOOM = 100, zoomFlags = 8;
    else if (g.PREVIEWZOOM != 0) zoomFlags = 8;
    const bool previewWanted = g.PRINTPREVIEW != 0;
    g.GLOBALRESPONSE = 0;

    const ui::ResourceFile file = ui::ResourceParser::parse(kLayout, "test/unitprice");
    ReportLayout layout;
    ASSERT_TRUE(file.ok() && loadReportLayout(*file.find("P48$REPORT"), layout));
    Report r(layout);
    const CostLine* line = nullptr;
    std::string jobString, jobIdString;
    rt::Decimal jobHours, jobAmount, grandAmount;
    r.bind("COMPANYNAME", [&] { return rt::Value(g.COMPANYNAME); });
    r.bind("RUNDATE", [] { return rt::Value("12/16/26"); });
    r.bind("JOBIDSTRING", [&] { return rt::Value(jobIdString); });
    r.bind("JOBSTRING", [&] { return rt::Value(jobString); });
    r.bind("JCC:CostCode", [&] { return rt::Value(line->costCode); });
    r.bind("HOURS", [&] { return rt::Value(line->hours); });
    r.bind("AMOUNT", [&] { return rt::Value(line->amount); });
    r.bind("JOBHOURS", [&] { return rt::Value(jobHours); });
    r.bind("JOBAMOUNT", [&] { return rt::Value(jobAmount); });
    r.bind("GRANDAMOUNT", [&] { return rt::Value(grandAmount); });
    r.bind("REPORTFOOTERMESSAGE", [&] { return rt::Value(g.REPORTFOOTERMESSAGE); });
    for (int i = 1; i <= 12; ++i) r.bind("LIMIT" + std::to_string(i), [&g, i] { return rt::Value(g.LIMIT[i - 1]); });

    ui::ProgressWindow pw("", static_cast<std::int64_t>(formats_.size()), "P48$PROGRESSWINDOW");
    EXPECT_TRUE(pw.window().ok());
    RunControl run;
    run.preview = previewWanted;
    bool reportOpened = false, namerSet = false;
    int savedCopies = 1;
    std::size_t row = 0;
    int barCounter = 0;

    // The report for one format, inside one slice.
    auto produce = [&](const Format& f) {
      r.applyUserFont(g.userFontName, g.userFontSize);
      r.setTextColour(r.control("?COMPANYNAME"), g.REPORTTITLECOLOR);
      r.setTextColour(r.control("?REPORTTITLE"), g.REPORTTITLECOLOR);
      if (g.REPORTSHADINGCOLOR == -1) r.hide(r.control("?HEADERSHADING"));
      else r.setFill(r.control("?HEADERSHADING"), g.REPORTSHADINGCOLOR);
      for (const char* c : {"?REPORTRUNDATE", "?PAGEPROMPT", "?REPORTPAGENO", "?REPORTFOOTERMESSAGE", "?LIMIT1",
                            "?LIMIT2", "?LIMIT3"})
        r.setTextColour(r.control(c), g.REPORTFOOTERCOLOR);
      g.PDFFILENAME = g.PDFPATH + "\\Labor Unit Price Report.pdf";
      g.EMAILME = 0;
      g.PDFME = 0;
      g.EXPORTME = 0;
      g.RXQUEUE = {g.COMPANYNAME, "Labor Unit Price Report", "", "Job\tCost Code\tHours\tAmount"};
      // The limit lines: the first fourteen, twelve printed.
      std::vector<std::string> limits{"Job Costing > Reports > Unit Price Reports", "Report Title: " + f.title,
                                      "Jobs: " + f.jobFrom + " TO " + f.jobTo};
      for (int i = 0; i < 14; ++i) g.LIMIT[i] = i < static_cast<int>(limits.size()) ? limits[i] : "";
      if (f.orientation == 'L') r.makeLandscape(1.3333);
      barCounter = 0;
      auto bar = [&](const char* band) {
        if (!f.colorBars || f.barColor <= 0) return;
        barCounter = barCounter % 6 + 1;
        r.setBandFill(r.band(band), barCounter <= 3 ? f.barColor : kNoColour);
      };
      std::string lastJob;
      auto endJob = [&] {
        bar("?JOBTOTALS");
        r.print("?JOBTOTALS");
        g.RXQUEUE.push_back("\tJob Totals:\t" + num(jobHours, "@n-10.2") + "\t" + num(jobAmount));
      };
      for (const CostLine& c : costs_) {
        if (c.job < f.jobFrom || c.job > f.jobTo) continue;
        line = &c;
        if (c.job != lastJob) {
          if (!lastJob.empty()) endJob();
          lastJob = c.job;
          jobIdString = "Job " + c.job;
          jobString = c.job + " - Labor";
          jobHours = jobAmount = rt::Decimal();
          r.print("?JOBTITLE");
          g.RXQUEUE.push_back(jobString);
        }
        bar("?DETAIL");
        r.print("?DETAIL");
        jobHours += c.hours;
        jobAmount += c.amount;
        grandAmount += c.amount;
        g.RXQUEUE.push_back(c.job + "\t" + c.costCode + "\t" + num(c.hours, "@n-10.2") + "\t" + num(c.amount));
      }
      if (lastJob.empty()) return;
      endJob();
      r.print("?PAGEBREAK");
      r.print("?GRANDTOTALS");
      g.RXQUEUE.push_back("Grand Totals this Report\t\t\t" + num(grandAmount));
    };

    const RunOutcome outcome = runReport(r, pw, run, [&](ui::ProgressWindow& w) {
      progressTitle_ = w.window().title;
      thermometerShown_ = !w.window().control("?PROGRESS:THERMOMETER")->hidden;
      if (row >= formats_.size()) return false;
      if (!reportOpened) {
        // The first row opens the report.
        setPrinterCopies(1);
        r.open();
        reportOpened = true;
        if (printerCopies() != r.copies()) r.setCopies(printerCopies());
        savedCopies = r.copies();
        if (r.collate()) r.setCopies(1);
      }
      for (int i = 0; i < run.rowsPerSlice && row < formats_.size(); ++i) {
        if (g.PDFME && !namerSet) {
          r.setPageNamer([this](int page) { return (dir_ / ("page" + std::to_string(page) + ".tlp")).string(); });
          namerSet = true;
        }
        const Format& f = formats_[row++];
        w.step();
        if (std::to_string(f.id) == g.REPORTFILTER) produce(f);
      }
      return row < formats_.size();
    });

    // End of the run.
    std::vector<std::string> pdfPages;  // NEWPREVIEWQUEUE
    auto copyPreviewQueue = [&] { pdfPages = r.pages().files(); };
    auto printThem = [&] {
      const int kept = printerCopies();
      setPrinterCopies(r.copies());
      HANDLECOPIES(r.pages(), r.copies());
      PrintOptions o;
      o.jobName = r.title();
      printPages(r.pages().files(), o);
      setPrinterCopies(kept);
    };
    if (previewWanted) {
      if ((outcome == RunOutcome::Completed && !run.escaped) || outcome == RunOutcome::PartialPreview) {
        r.endPage();
        copyPreviewQueue();
        if (!r.pages().empty()) {
          r.setCopies(savedCopies);
          PreviewRequest pr;
          pr.pages = &r.pages();
          pr.zoom = g.PREVIEWZOOM > 1 ? g.PREVIEWZOOM : 100;
          pr.title = r.title();
          pr.options = 76;
          pr.zoomFlags = zoomFlags;
          pr.iniFile = "ZEZUZADE.INI";
          pr.textFile = "~TLYJC.TXT";
          pr.choices = {{"eml.ico", "Email Report (pdf)", &g.EMAILME},
                        {"pdf.ico", "Generate PDF File", &g.PDFME},
                        {"export.ico", "Export This Report", &g.EXPORTME}};
          g.GLOBALRESPONSE = PRINTPREVIEW(pr);
          if (g.GLOBALRESPONSE == 1) printThem();
        } else {
          showNothingToPrintCounted(static_cast<std::int64_t>(costs_.size()));
        }
      } else if (!reportOpened) {
        showNothingToPrintCounted(static_cast<std::int64_t>(costs_.size()));
      }
    } else if (!run.escaped) {
      if (reportOpened) {
        r.endPage();
        copyPreviewQueue();
        if (!r.pages().empty()) printThem();
        else showNothingToPrint(false);
      } else {
        showNothingToPrint(false);
      }
    }
    // PDF decision, PDF, e-mail.
    g.VIEWPDF = 0;
    if (g.EMAILME) {
      g.PDFME = 1;
    } else if (g.PDFME) {
      if (ui::FILEDIALOG("PDF File Name and Location", g.PDFFILENAME, "PDF Files|*.pdf|All Files|*.*", true)) {
        if (ui::MESSAGE("Do you wish to view the PDF file when it is created?", "View PDF?", ui::Icon::Exclamation,
                        "&Yes|&No") == 1)
          g.VIEWPDF = 1;
      } else {
        g.PDFME = 0;
      }
    }
    bool pdfWritten = false;
    if (!pdfPages.empty() && g.PDFME) {
      pdfWritten = writePdf(pdfPages, g.PDFFILENAME, {}) == 0;
      if (pdfWritten && g.VIEWPDF) openWithViewer(g.PDFFILENAME);
    }
    if (pdfWritten && g.EMAILME)
      RIDIVEDIzurazi(2, g.PDFFILENAME, g.MM_TOADDRESS, g.MM_TONAME, g.MM_SUBJECT, g.userMailText);
    r.close();
    // Close down: export, response; the page files go with the run.
    if (g.EXPORTME) {
      g.RXQUEUE.push_back("");
      g.RXQUEUE.push_back("Report Parameters:");
      for (int i = 0; i < 12; ++i)
        if (!g.LIMIT[i].empty()) g.RXQUEUE.push_back(g.LIMIT[i]);
      REPORTEXPORT();
    }
    g.GLOBALRESPONSE = 1;
    pages_ = r.pages().files();
    pdfPages_ = pdfPages;
    r.discardPages();
  }

  fs::path pdfFile() const { return fs::path(rt::pdfFolder()) / "Labor Unit Price Report.pdf"; }

  Globals g_;
  QueueSource source_{&g_.RXQUEUE};
  std::vector<Format> formats_;
  std::vector<CostLine> costs_;
  fs::path dir_;
  std::string oldPath_;
  RecordingRenderer* renderer_ = nullptr;
  std::shared_ptr<PreviewHost> previousHost_;
  std::shared_ptr<ScriptedPreview> preview_;
  std::vector<std::string> pages_, pdfPages_;
  std::string progressTitle_;
  bool thermometerShown_ = false;
};

// The whole way: limits, three jobs with break totals and bars, a page
// break before the grand totals, the preview's "Generate PDF File" and the
// PDF named after the report in the (new) PDF folder.
TEST_F(ReportRunFrame, PreviewThenPdfInThePdfFolder) {
  g_.REPORTFILTER = "7";
  std::vector<std::vector<sample::Text>> seen;
  std::vector<std::vector<BoxOp>> bars;
  std::vector<PageHeader> headers;
  std::size_t shadingBoxes = 0;
  preview_->act = [&](PreviewSession& s) {
    for (int p = 1; p <= s.pageCount(); ++p) {
      seen.push_back(texts(s.pageFile(p)));
      bars.push_back(boxes(s.pageFile(p), 0xDDFFDD));
      shadingBoxes += boxes(s.pageFile(p), 0xE0E0E0).size();
      PageData d;
      readPage(s.pageFile(p), d);
      headers.push_back(d.header);
    }
    EXPECT_EQ(s.request().zoom, 100);
    s.choose(1);  // "Generate PDF File"
  };
  ui::Script script = frameScript();
  script.timer(1).file(pdfFile().string()).answer("&No", "Do you wish to view the PDF file when it is created?");
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  EXPECT_EQ(g_.GLOBALRESPONSE, 1);
  EXPECT_EQ(progressTitle_, "Generating Report");
  EXPECT_TRUE(thermometerShown_);

  // J2 (3 lines), J3 (60 lines: 40 on page 1), J4 (2 lines); then the
  // page break, and the grand totals alone on page 3.
  ASSERT_EQ(seen.size(), 3u);
  const auto& p1 = seen[0];
  EXPECT_EQ(headers[0].width, 8500);
  EXPECT_EQ(headers[0].height, 11000);
  const sample::Text* title = textAt(p1, "J2 - Labor");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, 500);
  EXPECT_EQ(title->y, 1500 + 40);
  const sample::Text* first = textAt(p1, "03-001");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->y, 1750);
  ASSERT_NE(textAt(p1, "Job Totals:"), nullptr);
  EXPECT_EQ(textAt(p1, "Job Totals:")->y, 1750 + 3 * 167 + 40);
  // J2's total: 10.25 + 20.50 + 30.75.
  ASSERT_NE(textAt(p1, "61.50"), nullptr);
  EXPECT_EQ(textAt(p1, "61.50")->y, 1750 + 3 * 167 + 40);
  // J3 starts below J2's totals; its 41st line opens page 2.
  EXPECT_EQ(textAt(p1, "J3 - Labor")->y, 1750 + 3 * 167 + 250 + 40);
  EXPECT_EQ(textAt(p1, "03-041"), nullptr);
  ASSERT_NE(textAt(seen[1], "03-041"), nullptr);
  EXPECT_EQ(textAt(seen[1], "03-041")->y, 1500);
  EXPECT_EQ(textAt(seen[1], "Job J3")->y, 500 + 500) << "the page header names the job being printed";
  // The footer: limit lines in their columns, the page number.
  for (const auto& page : seen) {
    const sample::Text* limit = textAt(page, "Jobs: J2 TO J4");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->x, 500 + 2448);
    EXPECT_EQ(limit->y, 9625);
    EXPECT_NE(textAt(page, "Report Title: Labor prices, middle jobs"), nullptr);
    EXPECT_EQ(textAt(page, "Page:")->y, 9625 + 656);
  }
  EXPECT_NE(textAt(seen[2], "   3"), nullptr) << "page number through @n4";
  // Grand totals after the page break, at the top of the last page.
  const sample::Text* grand = textAt(seen[2], "Grand Totals this Report");
  ASSERT_NE(grand, nullptr);
  EXPECT_EQ(grand->y, 1500 + 50);
  rt::Decimal total;
  for (const auto& c : costs_)
    if (c.job >= "J2" && c.job <= "J4") total += c.amount;
  EXPECT_NE(textAt(seen[2], num(total)), nullptr) << num(total);
  EXPECT_EQ(textAt(seen[1], "Grand Totals this Report"), nullptr);
  // Readability bars in runs of three across band kinds: J2's three lines,
  // not its totals, then J3's lines 3 to 5.
  ASSERT_GE(bars[0].size(), 6u);
  const Thou want[] = {1750, 1917, 2084, 2751 + 2 * 167, 2751 + 3 * 167, 2751 + 4 * 167};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(bars[0][i].box.y, want[i]) << i;
    EXPECT_EQ(bars[0][i].box.x, 500);
    EXPECT_EQ(bars[0][i].box.w, 7500);
    EXPECT_EQ(bars[0][i].box.h, 167);
  }
  // The header shading is hidden: there is no shading colour.
  EXPECT_EQ(shadingBoxes, 0u);

  // The PDF: named after the report in the PDF folder, which was made.
  ASSERT_TRUE(fs::exists(pdfFile())) << pdfFile();
  EXPECT_EQ(pdfPages(pdfFile()), 3);
  const std::string text = pdfText(pdfFile());
  EXPECT_NE(text.find("Labor Unit Price Report"), std::string::npos) << text;
  EXPECT_NE(text.find("Grand Totals this Report"), std::string::npos);
  // Nothing printed, nothing exported or mailed, page files gone.
  EXPECT_TRUE(renderer_->printed.empty());
  EXPECT_FALSE(fs::exists(dir_ / "export.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "xdg-email.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "xdg-open.txt"));
  for (const auto& f : pdfPages_) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(ReportRunFrame, ColoursUserFontAndShadingFollowTheSettings) {
  g_.REPORTFILTER = "3";
  g_.REPORTSHADINGCOLOR = 0xC0FFC0;
  g_.userFontName = "Times New Roman     ";
  g_.userFontSize = 10;
  PageData first;
  preview_->act = [&](PreviewSession& s) { readPage(s.pageFile(1), first); };
  ui::Script script = frameScript();
  script.timer(1);
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  // The shading box filled with the shading colour.
  bool shaded = false;
  for (const auto& op : first.ops)
    if (const auto* b = std::get_if<BoxOp>(&op); b && b->fill == 0xC0FFC0) shaded = shaded || (b->box.y == 500 && b->box.h == 450);
  EXPECT_TRUE(shaded);
  // Title and footer colours, the user's font name and size for 8-point texts.
  int checked = 0;
  for (const auto& op : first.ops) {
    const auto* t = std::get_if<TextOp>(&op);
    if (!t) continue;
    const FontDef& f = first.fonts[t->font];
    const std::string s = first.resolvedText(*t);
    if (s == "Zentrova Builders") {
      EXPECT_EQ(t->colour, 0x800000);
      ++checked;
    }
    if (s == "Page:") {
      EXPECT_EQ(t->colour, 0x008000);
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
  EXPECT_EQ(checked, 4);
}

TEST_F(ReportRunFrame, LandscapeFormatStretchesTheLayout) {
  g_.REPORTFILTER = "12";
  std::vector<sample::Text> t;
  PageHeader h;
  preview_->act = [&](PreviewSession& s) {
    t = texts(s.pageFile(1));
    PageData d;
    readPage(s.pageFile(1), d);
    h = d.header;
  };
  ui::Script script = frameScript();
  script.timer(1);
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  EXPECT_EQ(h.width, 11000);
  EXPECT_EQ(h.height, 8500);
  EXPECT_TRUE(h.landscape);
  // Positions times 1.3333 (whole units dropped), the footer 2500 higher.
  ASSERT_NE(textAt(t, "Amount"), nullptr);
  EXPECT_EQ(textAt(t, "Amount")->x, 500 + 8666);
  EXPECT_EQ(textAt(t, "Page:")->x, 500 + 4443);
  EXPECT_EQ(textAt(t, "Page:")->y, 9625 - 2500 + 656);
  EXPECT_EQ(textAt(t, "J4 - Labor")->y, 1500 + 40);
}

// E-mail from the preview: no file dialog, the PDF goes to the default
// name in the PDF folder and the mail client gets that file.
TEST_F(ReportRunFrame, EmailWritesTheDefaultPdfAndMailsIt) {
  g_.REPORTFILTER = "3";
  preview_->act = [](PreviewSession& s) { s.choose(0); };
  ui::Script script = frameScript();
  script.timer(1);
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  ASSERT_TRUE(fs::exists(pdfFile()));
  EXPECT_EQ(pdfPages(pdfFile()), 2);
  EXPECT_EQ(slurp(dir_ / "xdg-email.txt"), "--utf8\n--attach\n" + pdfFile().string() +
                                               "\n--subject\nLabor prices\n--body\nThe labor unit prices.\n"
                                               "Pat Manager <pm@example.com>\n");
}

// Export from the preview: the heading lines, every printed line, then the
// parameter block with the non-blank limit lines.
TEST_F(ReportRunFrame, ExportWritesTheQueuedLinesAndTheParameters) {
  g_.REPORTFILTER = "3";
  preview_->act = [](PreviewSession& s) { s.choose(2); };
  ui::Script script = frameScript();
  script.timer(1);
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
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

// Printing directly: the pages go to the printer once each, in order, with
// no preview; nothing selected says "Nothing to Print." as loaded.
TEST_F(ReportRunFrame, DirectPrintingAndNothingToPrint) {
  g_.PRINTPREVIEW = 0;
  g_.REPORTFILTER = "3";
  {
    ui::Script script = frameScript();
    script.timer(1);
    ui::HeadlessDriver driver(script);
    PRINTJCLABORPRICEREPORT();
    EXPECT_TRUE(driver.ok()) << driver.report();
  }
  EXPECT_EQ(preview_->runs, 0);
  ASSERT_EQ(renderer_->printed.size(), 1u);
  EXPECT_EQ(renderer_->printed[0], pages_);
  EXPECT_EQ(pages_.size(), 2u);
  EXPECT_EQ(renderer_->options[0].jobName, "Labor Unit Price Report");
  EXPECT_EQ(printerCopies(), 1);

  g_.REPORTFILTER = "9";  // its job range holds no job
  {
    ui::Script script = frameScript();
    script.timer(1).answer("&Ok", "Nothing to Print.");
    ui::HeadlessDriver driver(script);
    PRINTJCLABORPRICEREPORT();
    EXPECT_TRUE(driver.ok()) << driver.report();
    EXPECT_EQ(driver.messages().back().title, "NOTE...");
  }
  EXPECT_EQ(renderer_->printed.size(), 1u);
  EXPECT_EQ(g_.GLOBALRESPONSE, 1);
}

TEST_F(ReportRunFrame, PreviewOfNothingCountsTheExcludedRecords) {
  g_.REPORTFILTER = "9";
  ui::Script script = frameScript();
  script.timer(1).answer("&Ok", "Your Limits have excluded all 68 records!");
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  EXPECT_EQ(driver.messages().back().title, "Nothing to Print...");
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_FALSE(fs::exists(pdfFile()));
}

// No saved format at all: the report is never opened; the message follows
// the branch.
TEST_F(ReportRunFrame, EmptyFormatTableNeverOpensTheReport) {
  formats_.clear();
  g_.REPORTFILTER = "7";
  struct Case {
    std::uint8_t preview;
    const char* title;
    const char* text;
  };
  for (const Case c : {Case{1, "Nothing to Print...", "Your Limits have excluded all 68 records!"},
                       Case{0, "NOTE...", "Nothing to Print."}}) {
    g_.PRINTPREVIEW = c.preview;
    ui::Script script = frameScript();
    script.timer(1).answer("&Ok", c.text);
    ui::HeadlessDriver driver(script);
    PRINTJCLABORPRICEREPORT();
    EXPECT_TRUE(driver.ok()) << driver.report();
    ASSERT_FALSE(driver.messages().empty());
    EXPECT_EQ(driver.messages().back().title, c.title);
    EXPECT_TRUE(pages_.empty());
  }
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(renderer_->printed.empty());
}

// Cancel after the format's pages were made: "&Yes", then "&Yes" to the
// partial preview shows them; the user prints from the preview.
TEST_F(ReportRunFrame, CancelledRunPreviewsThePagesMadeSoFar) {
  for (long id = 100; id < 140; ++id) formats_.push_back({id, "filler"});  // two slices of rows
  g_.REPORTFILTER = "7";
  preview_->act = [](PreviewSession& s) { s.print(); };
  ui::Script script = frameScript();
  script.timer(1)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&Yes", "Preview Report generated so far?");
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  EXPECT_EQ(preview_->runs, 1);
  EXPECT_EQ(preview_->shown.size(), 3u);
  ASSERT_EQ(renderer_->printed.size(), 1u);
  EXPECT_EQ(renderer_->printed[0].size(), 3u);
}

// Esc while printing directly: the question, then nothing is printed.
TEST_F(ReportRunFrame, EscWhilePrintingDirectlyPrintsNothing) {
  for (long id = 100; id < 140; ++id) formats_.push_back({id, "filler"});
  g_.PRINTPREVIEW = 0;
  g_.REPORTFILTER = "7";
  ui::Script script = frameScript();
  script.timer(1).key(ui::Key::Esc).answer("&Yes", "Are you sure you want to CANCEL this Report?");
  ui::HeadlessDriver driver(script);
  PRINTJCLABORPRICEREPORT();
  EXPECT_TRUE(driver.ok()) << driver.report();
  EXPECT_TRUE(renderer_->printed.empty());
  EXPECT_EQ(g_.GLOBALRESPONSE, 1);
  // The report's own progress window, titled for printing, its thermometer shown.
  EXPECT_EQ(progressTitle_, "Printing Report");
  EXPECT_TRUE(thermometerShown_);
}

}  // namespace
