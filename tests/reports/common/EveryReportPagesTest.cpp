// Every report family's runs on the demo company, their pages looked over:
// no text wider than its box, none beyond the printable area, none over or
// touching another. A family joins by adding its runs to `kRuns`; a text a
// report prints so by design goes into `kAllowed` with the reason.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/CallByName.h"
#include "frame/TempDir.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/PrintPreview.h"
#include "report/Report.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtRenderers.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/ColumnDesigner.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/detail/DetailFormat.h"
#include "reports/unitprice/UnitPriceFormat.h"
#include "reports/summary/SummaryServer.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "schedule/CriticalPathEngine.h"
#include "schedule/FillCPQ.h"
#include "support/PageChecks.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTNETWORKDIAGRAM();

namespace {

// One run: the format as its limits form would save it, printed the way its
// browse prints it.
struct ReportRunCase {
  const char* name;
  enum Family { Analysis, Summary, Chart, Listing } family;
  const char* type;  // the format's type letter; a listing's procedure
  std::function<void()> fill = {};
  const char* note = nullptr;  // a part of the message the run shows first, answered OK
};

void printOrder() {
  JCL.DetailSummary = "D";
  JCL.PrintOrder = "N";
}

void equipmentUsage(const char* level, const char* orientation) {
  JCL.Report = "Equipment Usage by Job";
  JCL.DetailSummary = "C";
  JCL.BondingFormat = level;
  JCL.Orientation = orientation;
  JCL.Salesman = JCL.Foreman = JCL.Estimator = "All";
}

// A bonding format of every job (the demo marks none for the report), with
// its limit lines.
void bondingFormat(const char* layout) {
  tlyjc::bonding::DefaultBondingFormat(JCL, "ADM");
  JCL.BondingFormat = layout;
  JCL.PaginateJobs = JCL.SJournal = JCL.JCJournal = 1;
}

// A detail listing of every job, by the format letter.
void detailFormat(const char* letter) {
  tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
  JCL.DetailSummary = letter;
}

// The layout the program ships for a designed report, printed.
void shippedTemplate(const char* type) {
  const std::filesystem::path file = kits::ShippedTemplate(type);
  kits::FRB_REPORTSEARCHPATH = file.parent_path().string();
  kits::FRB_REPORTFILENAME = file.filename().string();
  kits::FRB_REPORTEDITACTION = 0;
  kits::FRB_USESAVEDDEVMODE = 0;
}

void unitPriceFormat(const char* type) {
  tlyjc::unitprice::DefaultUnitPriceFormat(JCL);
  JCL.SummaryType = type;
}

const std::vector<ReportRunCase> kRuns = {
    {"analysis A", ReportRunCase::Analysis, "A"}, {"analysis B", ReportRunCase::Analysis, "B"},
    {"analysis C", ReportRunCase::Analysis, "C"}, {"analysis G", ReportRunCase::Analysis, "G"},
    {"analysis G summary", ReportRunCase::Analysis, "G", [] { JCL.DetailSummary = "S"; }},
    {"analysis H", ReportRunCase::Analysis, "H"}, {"analysis F", ReportRunCase::Analysis, "F"},
    {"analysis K", ReportRunCase::Analysis, "K"},
    {"analysis U", ReportRunCase::Analysis, "U",
     [] {
       JCL.ColumnLayout = tlyjc::analysis::kDefaultColumnLayout;
       JCL.CostTypeSummary = 1;
     }},
    {"analysis U landscape", ReportRunCase::Analysis, "U",
     [] {
       JCL.ColumnLayout = "25Code 60Desc 20QTD  12Calc%28CBud 28Cost 28Proj 28OvC  28TOU  28CCost28TCost28GLAcc60Vend ";
       JCL.Orientation = "L";
     }},
    {"analysis R", ReportRunCase::Analysis, "R"}, {"analysis Q", ReportRunCase::Analysis, "Q"},
    {"analysis E", ReportRunCase::Analysis, "E"}, {"analysis O", ReportRunCase::Analysis, "O"},
    {"analysis M", ReportRunCase::Analysis, "M"}, {"analysis N", ReportRunCase::Analysis, "N"},
    {"analysis J", ReportRunCase::Analysis, "J"}, {"analysis I", ReportRunCase::Analysis, "I"},
    {"analysis S", ReportRunCase::Analysis, "S", [] { JCL.UDJournal2Text = "1"; }},
    {"analysis D", ReportRunCase::Analysis, "D"}, {"analysis d", ReportRunCase::Analysis, "d"},
    {"analysis V", ReportRunCase::Analysis, "V"},
    {"analysis L", ReportRunCase::Analysis, "L"},
    {"analysis L bars and burden", ReportRunCase::Analysis, "L",
     [] { JCL.ColorBars = 1; JCL.BarColor = 0xE0FFE0; JCL.GJournal = 1; JCL.AmountFrom = rt::Decimal(10); }},
    {"analysis P", ReportRunCase::Analysis, "P", [] { JCL.CostTypeSummary = 1; }},
    {"analysis P extended", ReportRunCase::Analysis, "P", [] { JCL.JCJournal = JCL.CRJournal = 1; }},
    {"summary A", ReportRunCase::Summary, "A"}, {"summary B", ReportRunCase::Summary, "B"}, {"summary C", ReportRunCase::Summary, "C"},
    {"summary D", ReportRunCase::Summary, "D"}, {"summary E", ReportRunCase::Summary, "E"}, {"summary F", ReportRunCase::Summary, "F"},
    {"summary G", ReportRunCase::Summary, "G"}, {"summary H", ReportRunCase::Summary, "H"},
    {"chart network", ReportRunCase::Chart, "N"},
    {"chart bars by early start", ReportRunCase::Chart, "E"},
    {"chart bars by late start", ReportRunCase::Chart, "L"},
    {"chart network portrait", ReportRunCase::Chart, "N", [] { JCL.Orientation = "P"; }},
    {"job listing", ReportRunCase::Listing, "PRINTJOBLISTING",
     [] { JCL.SuppressJobName = JCL.CRJournal = JCL.SJournal = JCL.ECJournal = JCL.TypeIncome = 1; }},
    {"job listing directory", ReportRunCase::Listing, "PRINTJOBLISTING",
     [] { JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 0; }},
    {"job listing landscape", ReportRunCase::Listing, "PRINTJOBLISTING", [] { JCL.ColumnLayout = "L"; }},
    {"job labels 5160", ReportRunCase::Listing, "JCAVERY5160"},
    {"job labels 5161", ReportRunCase::Listing, "JCAVERY5161"},
    {"job labels 5366", ReportRunCase::Listing, "JCAVERY5366"},
    {"job labels 5385", ReportRunCase::Listing, "JCAVERY5385"},
    {"totals by classification", ReportRunCase::Listing, "PRINTJOBTOTALSBYCLASS"},
    {"job cost and billing detail", ReportRunCase::Listing, "PRINTJCDETAILCOMBINED",
     [] { JCL.DetailSummary = "B"; JCL.TypeIncome = JCL.SelectedEquipment = JCL.UsePriorMonthBudgets = 1; }},
    {"daily job cost detail", ReportRunCase::Listing, "PRINTJCDETAILBYDAY",
     [] { JCL.DetailSummary = "A"; JCL.TypeIncome = JCL.SelectManager = JCL.SelectSupervisor = 1; }},
    {"code listing short", ReportRunCase::Listing, "PRINTJCCODELIST", [] { JCL.DetailSummary = "S"; }},
    {"equipment usage", ReportRunCase::Listing, "PRINTEQUIPMENTUSAGEBYJOB", [] { equipmentUsage("D", "P"); }},
    {"equipment usage summary landscape", ReportRunCase::Listing, "PRINTEQUIPMENTUSAGEBYJOB",
     [] { equipmentUsage("S", "L"); }},
    {"code listing comprehensive", ReportRunCase::Listing, "PRINTJCCODELIST", [] { JCL.DetailSummary = "D"; }},
    {"bonding short", ReportRunCase::Listing, "PRINTJCBONDING", [] { bondingFormat("S"); }},
    {"bonding short modified", ReportRunCase::Listing, "PRINTJCBONDING", [] { bondingFormat("C"); }},
    {"bonding long letter", ReportRunCase::Listing, "PRINTJCBONDING", [] { bondingFormat("L"); }},
    {"bonding long legal", ReportRunCase::Listing, "PRINTJCBONDING", [] { bondingFormat("1"); },
     "This report prints on Legal size paper"},
    {"detail listing D", ReportRunCase::Listing, "PRINTJCDETAILBUILD", [] { detailFormat("D"); }},
    {"detail listing L", ReportRunCase::Listing, "PRINTJCDETAILBUILD", [] { detailFormat("L"); }},
    {"detail listing S", ReportRunCase::Listing, "PRINTJCDETAILBUILD", [] { detailFormat("S"); }},
    {"detail listing E", ReportRunCase::Listing, "PRINTJCDETAILBUILD", [] { detailFormat("E"); }},
    {"detail listing e", ReportRunCase::Listing, "PRINTJCDETAILBUILD", [] { detailFormat("e"); }},
    {"labor unit price", ReportRunCase::Listing, "PRINTUNITPRICESERVER", [] { unitPriceFormat("L"); }},
    {"equipment unit price", ReportRunCase::Listing, "PRINTUNITPRICESERVER", [] { unitPriceFormat("E"); }},
    {"template job summary", ReportRunCase::Listing, "PRINTJCSUMMARYQX", [] { shippedTemplate("PrintJCSummaryQX"); }},
    {"template job cost analysis", ReportRunCase::Listing, "PRINTJCANALYSIS", [] { shippedTemplate("PrintJCAnalysis"); }},
    {"template job cost detail", ReportRunCase::Listing, "PRINTJCDETAILQX", [] { shippedTemplate("PrintJCDetailQX"); }},
    {"template cost code dictionary", ReportRunCase::Listing, "PRINTCODELISTQX", [] { shippedTemplate("PrintCodeListQX"); }},
    {"template job list", ReportRunCase::Listing, "PRINTJOBLISTQX", [] { shippedTemplate("PrintJobListQX"); }},
    {"template change orders", ReportRunCase::Listing, "PRINTCHANGEORDERSQX",
     [] { shippedTemplate("PrintChangeOrdersQX"); }, "Do You want to preview this report from screen?"},
    {"field report worksheet", ReportRunCase::Listing, "PRINTFIELDREPORTS",
     [] {
       JCL.Report = "Field Report";
       JCL.Skip = 0;
       JCL.UsePriorMonthBudgets = JCL.TypeIncome = JCL.ColorBars = 1;
       JCL.BarColor = 0xE0E0FF;
     }},
};

// A column of data cut at its edge shows the start of each value, as the
// reports always have.
const std::vector<pagecheck::Allowed> kAllowed = {
    {"analysis U", "wide in its box at", "a text is cut to the width its format gives its column"},
    {"analysis U landscape", "wide in its box at", "a text is cut to the width its format gives its column"},
    // a blank short of its column's end
    {"bonding short", "in its box at 1220+1181", "a job's name is cut to its column"},
    {"bonding short modified", "in its box at 1220+941", "a job's name is cut to its column"},
    {"bonding long letter", "in its box at 1220+1431", "a job's name is cut to its column"},
    {"bonding long letter", "in its box at 1220+1331", "a job's name is cut to its column"},
    {"bonding long legal", "in its box at 1140+901", "a job's name is cut to its column"},
    {"detail listing D", "in its box at 3120+", "a transaction's description is cut to its column"},
    {"detail listing E", "in its box at 3060+1690", "a cost code's description is cut to its column"},
    {"detail listing L", "in its box at 3120+", "a transaction's description is cut to its column"},
    {"field report worksheet", "in its box at 1271+1110", "a cost code's description is cut to its column"},
    {"template job cost analysis", "in its box at 1800+1900", "a cost code's description is cut to its column"},
    {"field report worksheet", "(box at 1271+1110)", "a cost code's description is cut to its column"},
    {"analysis H", "in its box at 1200+1080", "a cost code's description is cut to its column"},
    {"analysis E", "in its box at 1333+1420", "a cost code's description is cut to its column"},
    {"analysis M", "in its box at 1120+1280", "a cost code's description is cut to its column"},
    {"analysis M", "(box at 1120+1280)", "a cost code's description is cut to its column"},
    {"analysis N", "in its box at 600+900", "a vendor's or employee's name is cut to its column"},
    {"analysis N", "(box at 600+900)", "a vendor's or employee's name is cut to its column"},
    {"analysis F", "in its box at 1110+1000", "a cost code's description is cut to its column"},
    {"analysis H", "in its box at 500+1180", "a job's name is cut to its column"},
    {"analysis F", "in its box at 500+1050", "a job's name is cut to its column"},
    {"analysis H", "in its box at 700+1100", "a sub-series caption is cut to its column"},
    {"analysis A", "in its box at 500+1100", "a job's name is cut to its column"},
    {"analysis J", "in its box at 500+1198", "a job's name is cut to its column"},
    {"analysis I", "in its box at 500+1198", "a job's name is cut to its column"},
    {"analysis J", "in its box at 1281+1500", "a cost code's description is cut to its column"},
    {"analysis I", "in its box at 1200+1290", "a cost code's description is cut to its column"},
    {"analysis S", "in its box at 1920+1500", "a cost code's description is cut to its column"},
    {"analysis S", "in its box at 1920+2700", "a transaction's description is cut to its column"},
    {"analysis B", "in its box at 500+860", "a job's name is cut to its column"},
    {"analysis G", "in its box at 500+1060", "a job's name is cut to its column"},
    {"analysis G summary", "in its box at 500+1060", "a job's name is cut to its column"},
    {"summary C", "in its box at 1120+1320", "a job's name is cut to its column"},
    {"summary H", "in its box at 500+1780", "a job's id and name are cut to their column"},
    {"summary H", "in its box at 615+1680", "a change order's description is cut to its column"},
    {"analysis A", "in its box at 1229+885", "a cost code's description is cut to its column"},
    {"analysis B", "in its box at 1219+720", "a cost code's description is cut to its column"},
    {"analysis C", "in its box at 1333+1667", "a cost code's description and vendor are cut to their column"},
    {"analysis G", "in its box at 1281+600", "a cost code's description is cut to its column"},
    {"analysis B", "in its box at 6542+760", "a vendor's name is cut to its column"},
    {"analysis D", "in its box at 500+1198", "a job's name is cut to its column"},
    {"analysis V", "in its box at 500+1198", "a job's name is cut to its column"},
    {"analysis d", "in its box at 500+880", "a job's name is cut to its column"},
    {"analysis D", "in its box at 1125+812", "a cost code's description is cut to its column"},
    {"analysis V", "in its box at 1125+812", "a cost code's description is cut to its column"},
    {"analysis D", "in its box at 1125+979", "a cost code's description is cut to its column"},
    {"analysis V", "in its box at 1125+979", "a cost code's description is cut to its column"},
    {"analysis d", "in its box at 1125+979", "a cost code's description is cut to its column"},
    {"analysis d", "in its box at 7344+667", "a vendor's name is cut to its column"},
    {"analysis P", "in its box at 1125+1680", "a line's description and vendor are cut to their column (exported whole)"},
    {"analysis P extended", "in its box at 1125+1680",
     "a line's description and vendor are cut to their column (exported whole)"},
    {"summary F", "(box at 6750+600) touches \"%\"", "a percentage is followed by its sign"},
    {"job listing", "in its box at 6550+1450", "a billed cost code's description is cut to its column"},
    {"code listing comprehensive", "box at 1031+900", "a code's description is cut at 20 characters, as laid out"},
    // the large company's longer names
    {"analysis A", "in its box at 2156+1250", "a vendor's name is cut to its column"},
    {"analysis D", "in its box at 1969+917", "a vendor's name is cut to its column"},
    {"analysis V", "in its box at 1969+917", "a vendor's name is cut to its column"},
    {"analysis F", "in its box at 2140+1170", "a vendor's name is cut to its column"},
    {"analysis M", "in its box at 2410+920", "a vendor's name is cut to its column"},
    {"template job cost analysis", "in its box at 3750+1400", "a vendor's name is cut to its column"},
    {"summary A", "in its box at 1120+1600", "a job's name is cut to its column"},
};

// The texts of a page's grand totals: the caption "Grand Total…" and what
// prints beside and under it in its band; none on a page without one.
report::PageData grandLines(const report::PageData& page) {
  report::PageData out = page;
  out.ops.clear();
  std::vector<int> captions;
  for (const report::PageOp& op : page.ops)
    if (const auto* t = std::get_if<report::TextOp>(&op); t && page.resolvedText(*t).rfind("Grand Total", 0) == 0)
      captions.push_back(t->box.y);
  for (const report::PageOp& op : page.ops)
    if (const auto* t = std::get_if<report::TextOp>(&op))
      for (const int y : captions)
        if (t->box.y >= y - 200 && t->box.y <= y + 400) {
          out.ops.push_back(op);
          break;
        }
  return out;
}

// Checks every page while the preview is up (the run deletes them after):
// all of each page, or with `grandOnly` the grand totals' lines alone.
struct CheckingPreview : report::PreviewHost {
  std::string runName, shotPrefix = "pages_";
  bool grandOnly = false;
  std::vector<pagecheck::Fault> faults;
  int pages = 0, grandPages = 0;
  void run(report::PreviewSession& s) override {
    pages = s.pageCount();
    // The preview offers the report's export, or says it has none.
    const auto& choices = s.request().choices;
    const bool exports = std::any_of(choices.begin(), choices.end(),
                                     [](const report::PreviewChoice& c) { return c.text == "Export This Report"; });
    if (!exports && s.request().note != "This report has no export.")
      faults.push_back({runName, 0, "neither \"Export This Report\" nor a word that the report has none"});
    int shown = pages > 0 ? 1 : 0;
    for (int p = 1; p <= s.pageCount(); ++p) {
      if (!grandOnly)
        for (auto& f : pagecheck::fileFaults(s.pageFile(p), runName)) faults.push_back(std::move(f));
      report::PageData page;
      if (!report::readPage(s.pageFile(p), page)) {
        if (grandOnly) faults.push_back({runName, p, "page file unreadable"});
        continue;
      }
      // the pages with grand totals are counted whichever lines are looked over
      const report::PageData grand = grandLines(page);
      if (grand.ops.empty()) continue;
      ++grandPages;
      if (!grandOnly) continue;
      shown = p;
      for (auto& f : pagecheck::pageFaults(grand, runName)) faults.push_back(std::move(f));
    }
    if (shown > 0) {
      const std::string shot = std::string(TLY_SHOT_DIR) + "/" + shotPrefix + fileName(runName);
      report::qt::renderPage(s.pageFile(shown), 80).save(QString::fromStdString(shot + ".png"));
      if (grandOnly) report::qt::renderPage(s.pageFile(1), 80).save(QString::fromStdString(shot + "_first.png"));
    }
    if (pdfFolder()) s.choose(1);  // "Generate PDF File"
    else s.close();
  }
  // TLY_PAGES_PDF names a folder the runs' PDFs go to, to look at whole.
  static const char* pdfFolder() {
    const char* f = std::getenv("TLY_PAGES_PDF");
    return f && *f ? f : nullptr;
  }
  static std::string fileName(std::string run) {
    for (char& c : run)
      if (c == ' ') c = '_';
    return run;
  }
};

class EveryReportPages : public ::testing::Test {
 protected:
  void SetUp() override {
    report::qt::installQtRenderers(false);
    std::filesystem::create_directories(TLY_SHOT_DIR);
    preview_ = std::make_shared<CheckingPreview>();
    previous_ = report::previewHost();
    report::installPreviewHost(preview_);
    rt::setFolder(rt::Folder::kWindows, dir_.path());
    rt::setFolder(rt::Folder::kPdf, dir_.file("PDF"));
    std::string company = dir_.file("demo.tly");
    if (const char* given = std::getenv("TLY_PAGES_COMPANY"); given && *given && namedCompany()) {
      company = given;
    } else {
      std::string why;
      ASSERT_TRUE(data::generateDemoCompany(company, options(), &why)) << why;
    }
    ASSERT_TRUE(db::Company::open(company)) << db::Company::message();
    USERID = data::kDemoUser;
    PDFPATH = rt::pdfFolder();
    GLO.PRINTPREVIEW = 1;
    UNIVERSALREPORT = 0;
    EMAILME = 0;
    // the headings name this company, as signed on to it, not one an
    // earlier test left
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << "the company has no system record";
    COMPANYNAME = SYS.CompanyName;
    db::CLOSE(SYSTEMS);
    // a run kept as PDF prints as the user sees it, a text cut to its box
    report::Report::setTextsWhole(!CheckingPreview::pdfFolder());
  }
  virtual data::DemoOptions options() const { return scaledDemo(1); }
  // The small demo company with every amount times `scale`.
  static data::DemoOptions scaledDemo(std::int64_t scale) {
    data::DemoOptions o = data::demoOptions(data::DemoSize::Small);
    o.amountScale = scale;
    return o;
  }
  virtual bool namedCompany() const { return false; }

  void TearDown() override {
    report::Report::setTextsWhole(false);
    db::Company::close();
    report::installPreviewHost(previous_);
    rt::setFolder(rt::Folder::kWindows, "");
    rt::setFolder(rt::Folder::kPdf, "");
  }

  // A job of the demo company with a schedule, its critical path in CPQ.
  static void scheduledJob() {
    db::OPEN(JCACT);
    db::CLEAR(JCA);
    db::SET(JCACT);
    db::NEXT(JCACT);
    const std::string job = JCA.JobID.clip();
    db::CLOSE(JCACT);
    ASSERT_FALSE(job.empty()) << "the demo company schedules no job";
    tlyjc::StoreCriticalPath(tlyjc::schedule::ComputeCriticalPath(tlyjc::ReadJobNetwork(job)));
    JOBFIELD = job;
  }

  void print(const ReportRunCase& r) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.UserID = USERID;
    JCL.ReportTitle = std::string("Pages of ") + r.name;
    JCL.Orientation = "P";
    JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
    JCL.Skip = JCL.PrintAmounts = 1;
    switch (r.family) {
      case ReportRunCase::Analysis:
        JCL.Report = "Analysis Report";
        JCL.AnalysisType = r.type;
        printOrder();
        break;
      case ReportRunCase::Summary:
        JCL.Report = "Summary Report";
        JCL.SummaryType = r.type;
        JCL.UsePriorMonthBudgets = 1;
        break;
      case ReportRunCase::Chart:
        JCL.Report = "Critical Path";
        JCL.AnalysisType = r.type;
        JCL.PaginateJobs = 11;
        JCL.Orientation = "L";
        break;
      case ReportRunCase::Listing:
        break;
    }
    if (r.fill) r.fill();
    db::ADD(JCLIMITS);
    const JCLIMITS_Record format = JCL;
    db::CLOSE(JCLIMITS);
    preview_->runName = r.name;
    preview_->pages = 0;
    ui::Script s;
    for (const char* p : {"P749$PROGRESSWINDOW", "P711$PROGRESSWINDOW", "P100$PROGRESSWINDOW", "P146$PROGRESSWINDOW", "P179$PROGRESSWINDOW", "P211$PROGRESSWINDOW",
                          "P237$PROGRESSWINDOW", "P25$PROGRESSWINDOW", "P257$PROGRESSWINDOW", "P284$PROGRESSWINDOW",
                          "P305$PROGRESSWINDOW", "P463$PROGRESSWINDOW", "P51$PROGRESSWINDOW", "P64$PROGRESSWINDOW",
                          "P77$PROGRESSWINDOW", "P83$PROGRESSWINDOW", "P98$PROGRESSWINDOW", "P672$PROGRESSWINDOW",
                          "P629$PROGRESSWINDOW", "P566$PROGRESSWINDOW", "P317$PROGRESSWINDOW", "P279$PROGRESSWINDOW",
                          "P174$PROGRESSWINDOW", "P607$PROGRESSWINDOW",
                          "P531$PROGRESSWINDOW", "P144$PROGRESSWINDOW", "P701$PROGRESSWINDOW", "P720$PROGRESSWINDOW",
                          "P739$PROGRESSWINDOW", "P758$PROGRESSWINDOW", "P465$PROGRESSWINDOW", "P28$PROGRESSWINDOW",
                          "P502$PROGRESSWINDOW", "P68$PROGRESSWINDOW", "P811$PROGRESSWINDOW", "P772$PROGRESSWINDOW",
                          "P420$PROGRESSWINDOW", "P136$PROGRESSWINDOW", "P382$PROGRESSWINDOW",
                          "P862$PROGRESSWINDOW", "P640$PROGRESSWINDOW", "Please Wait",
                          "P343$PROGRESSWINDOW", "P220$PROGRESSWINDOW", "P160$PROGRESSWINDOW",
                          "P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW", "P90$PROGRESSWINDOW", "P48$PROGRESSWINDOW"})
      s.allow(p);
    if (r.note) s.answer(1, r.note);
    if (const char* pdfs = CheckingPreview::pdfFolder())
      s.file(std::string(pdfs) + "/" + preview_->shotPrefix + CheckingPreview::fileName(r.name) + ".pdf")
          .answer("&No", "Do you wish to view the PDF file");
    ui::HeadlessDriver d(s);
    JCL = format;
    REPORTFILTER = std::to_string(format.LimitID);
    switch (r.family) {
      case ReportRunCase::Analysis:
        tlyjc::FillJobListQueue(format);
        tlyjc::FillGroupQueue(format.Groups.clip());
        JCANALYSISSERVER();
        break;
      case ReportRunCase::Summary:
        tlyjc::summary::PrintSummaryFormat(format);
        break;
      case ReportRunCase::Chart:
        scheduledJob();
        PRINTNETWORKDIAGRAM();
        break;
      case ReportRunCase::Listing:
        tlyjc::CallProcedure(r.type);
        break;
    }
    EXPECT_GT(preview_->pages, 0) << r.name << " printed nothing: " << d.report();
  }

  tlytest::TempDir dir_;
  std::shared_ptr<CheckingPreview> preview_;
  std::shared_ptr<report::PreviewHost> previous_;
};

}  // namespace

TEST_F(EveryReportPages, NothingCutBeyondThePaperOrDrawnOver) {
  for (const ReportRunCase& r : kRuns) print(r);
  std::set<std::string> seen;  // a fault of every page's heading is told once
  for (const auto& f : preview_->faults)
    if (!pagecheck::allowed(f, kAllowed) && seen.insert(f.run + f.what).second) ADD_FAILURE() << f.text();
}

// The large demo company's totals (10,000 jobs: grand totals of tens of
// billions) on the small company's jobs, every amount times kLargeScale:
// its grand totals reach the large company's, while its jobs are far larger
// than any of the large company's, so only the grand totals' lines are
// looked over.
//
// TLY_PAGES_COMPANY names a company to run on instead (a scratch copy of the
// large demo company, made with `tallyra-demo --size large`: each run adds
// its format to it), TLY_PAGES_RUNS the runs by name ("analysis D,bonding
// short"), and TLY_PAGES_EVERY set looks over every line of its pages; the
// first page of each run is saved too. TLY_PAGES_PDF naming a folder keeps
// each run's PDF there, printed as the user sees it: a text cut to its box
// (the check then finds no cut text).
class EveryReportPagesOfALargeCompany : public EveryReportPages {
 protected:
  static constexpr std::int64_t kLargeScale = 600;
  data::DemoOptions options() const override { return scaledDemo(kLargeScale); }
  bool namedCompany() const override { return true; }
  // Every report but the schedule charts, which print no amounts.
  static bool chosen(const ReportRunCase& r) {
    if (r.family == ReportRunCase::Chart) return false;
    const char* runs = std::getenv("TLY_PAGES_RUNS");
    if (!runs || !*runs) return true;
    const std::string list = std::string(",") + runs + ",";
    return list.find(std::string(",") + r.name + ",") != std::string::npos;
  }
};

TEST_F(EveryReportPagesOfALargeCompany, GrandTotalsPrintWholeAndApart) {
  // the code list, the cost sheets, the trade analysis, the comprehensive
  // summary and the KLW sheet close each job and print no grand totals
  const std::set<std::string> jobTotalsOnly = {"analysis R", "analysis O", "analysis M",
                                               "analysis N", "summary D",  "summary F"};
  preview_->grandOnly = !std::getenv("TLY_PAGES_EVERY");
  preview_->shotPrefix = "pages_large_";
  std::vector<std::string> without;
  for (const ReportRunCase& r : kRuns) {
    if (!chosen(r)) continue;
    preview_->grandPages = 0;
    print(r);
    const bool closesReport = r.family == ReportRunCase::Analysis || r.family == ReportRunCase::Summary;
    if (closesReport && preview_->grandPages == 0 && !jobTotalsOnly.count(r.name))
      without.push_back(r.name);
  }
  EXPECT_TRUE(without.empty()) << "no grand totals found: " << ::testing::PrintToString(without);
  std::set<std::string> seen;
  for (const auto& f : preview_->faults)
    if (!pagecheck::allowed(f, kAllowed) && seen.insert(f.run + f.what).second) ADD_FAILURE() << f.text();
}

// The small company's jobs as large as the large company's largest (a
// contract of up to about 18 million, every amount times kJobScale): every
// line of every page looked over.
class EveryReportPagesOfLargeJobs : public EveryReportPages {
 protected:
  static constexpr std::int64_t kJobScale = 3;
  data::DemoOptions options() const override { return scaledDemo(kJobScale); }
};

TEST_F(EveryReportPagesOfLargeJobs, EveryLinePrintsWholeAndApart) {
  preview_->shotPrefix = "pages_jobs_";
  for (const ReportRunCase& r : kRuns) print(r);
  std::set<std::string> seen;
  for (const auto& f : preview_->faults)
    if (!pagecheck::allowed(f, kAllowed) && seen.insert(f.run + f.what).second) ADD_FAILURE() << f.text();
}
