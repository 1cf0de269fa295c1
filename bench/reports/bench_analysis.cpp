// Report B (Cost vs Budget) over every job of a company with a transaction
// date window, into page files, against plain SQL that reads the same jobs
// and budget lines and sums each line's ledger rows in the window; and the
// preview window's first page on report B's pages against drawing one page
// file.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>

#include "BenchCompany.h"
#include "bench/report/BenchPreview.h"
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "report/PageFile.h"
#include "report/PageRenderer.h"
#include "report/PrintPreview.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/AnalysisTemplate.h"
#include "reports/analysis/ColumnDesigner.h"
#include "kits/ReportDesignerKit.h"
#include "reports/common/ReportRun.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTCOSTVSBUDGET();
extern "C" void PRINTESTVSACTJCANAL();
extern "C" void PRINTJOBPOSITIONREPORT();
extern "C" void PRINTREVISEDEST();

namespace {
// A format of report `letter` over every job and line with the window.
std::uint32_t addWindowFormat(const char* letter, rt::Date from, rt::Date to) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Analysis Report";
  JCL.ReportTitle = "Benchmark: every job";
  JCL.AnalysisType = letter;
  JCL.DetailSummary = "D";
  JCL.PrintOrder = "N";
  JCL.Orientation = "P";
  JCL.Skip = JCL.PrintAmounts = 1;
  JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
  JCL.SelectedDates = 1;
  JCL.DateFrom = from;
  JCL.DateTo = to;
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}
}  // namespace

namespace {

struct Company {
  std::string path;
  std::uint32_t limit = 0;
  rt::Date from = 0, to = 0;
};

using benchreports::preview;

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  c.path = benchreports::openBenchCompany("tlyanal-bench", c.from, c.to);
  // A type B format over every job (active, inactive and closed) and line.
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Analysis Report";
  JCL.ReportTitle = "Benchmark: every job";
  JCL.AnalysisType = "B";
  JCL.DetailSummary = "D";
  JCL.PrintOrder = "N";
  JCL.Orientation = "P";
  JCL.Skip = JCL.PrintAmounts = 1;
  JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
  JCL.SelectedDates = 1;
  JCL.DateFrom = c.from;
  JCL.DateTo = c.to;
  db::ADD(JCLIMITS);
  c.limit = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return c;
}

// `pdf`: the preview's "Generate PDF File" makes the report's PDF there.
void runReportB(const Company& c, const std::string& pdf = {}) {
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  USERID = "ADM";
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = c.limit;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  db::CLOSE(JCLIMITS);
  REPORTFILTER = std::to_string(c.limit);
  tlyjc::FillJobListQueue(JCL);
  tlyjc::FillGroupQueue("");
  ui::Script s;
  s.allow("P64$PROGRESSWINDOW");
  const char* env = std::getenv("TLY_BENCH_PDF");
  preview()->pdf = pdf;
  if (!pdf.empty() || (env && *env)) s.file(pdf.empty() ? env : pdf).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(s);
  JCANALYSISSERVER();
  preview()->pdf.clear();
}

void BM_SqlJobsLinesLedgerWindow(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = benchreports::jobsLinesLedgerSql(c.from, c.to);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlJobsLinesLedgerWindow)->Unit(benchmark::kMillisecond);

void BM_CostVsBudgetAllJobsDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) runReportB(c);
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CostVsBudgetAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report B into page files, then the same run making its PDF from the
// preview, alternately so that the machine's load weighs on both alike.
// `pdfOverPages` is the PDF's own time (the second run less the first) over
// the first run's; `pdfOverPagesCpu` the same in the process's CPU time.
void BM_CostVsBudgetPdfOverPageFilesRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Company& c = company();
  const std::string pdf = (std::filesystem::temp_directory_path() / "tlyanal-bench-b.pdf").string();
  Clock::duration pages{}, whole{};
  // The process's CPU (every thread: the page writer, the PDF's packer)
  // beside the clock.
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  double pagesCpu = 0, wholeCpu = 0;
  static const bool warm = (runReportB(c, pdf), true);  // the company's pages cached, the fonts read
  (void)warm;
  for (auto _ : state) {
    const double c0 = cpu();
    const auto t0 = Clock::now();
    runReportB(c);
    const double c1 = cpu();
    const auto t1 = Clock::now();
    runReportB(c, pdf);
    const double c2 = cpu();
    const auto t2 = Clock::now();
    pages += t1 - t0;
    whole += t2 - t1;
    pagesCpu += c1 - c0;
    wholeCpu += c2 - c1;
    if (!std::filesystem::exists(pdf)) state.SkipWithError("no PDF was written");
  }
  using S = std::chrono::duration<double>;
  state.counters["pages"] = preview()->pages;
  state.counters["pageFilesSeconds"] = S(pages).count() / static_cast<double>(state.iterations());
  state.counters["pdfSeconds"] = S(whole - pages).count() / static_cast<double>(state.iterations());
  state.counters["pdfOverPages"] = S(whole - pages) / S(pages);
  state.counters["pdfOverPagesCpu"] = (wholeCpu - pagesCpu) / pagesCpu;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
  std::filesystem::remove(pdf);
}
BENCHMARK(BM_CostVsBudgetPdfOverPageFilesRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

// One saved analysis format through the dispatcher, as its browse's Print
// starts it.
void runFormat(std::uint32_t limit, const char* progress) {
  const char* const windows[] = {progress};
  benchreports::runSavedFormat(limit, windows, [] {
    tlyjc::FillJobListQueue(JCL);
    tlyjc::FillGroupQueue("");
    JCANALYSISSERVER();
  });
}

void BM_CommittedCostsAllJobsDateWindow(benchmark::State& state) {
  const Company& c = company();
  static const std::uint32_t limit = addWindowFormat("D", c.from, c.to);
  for (auto _ : state) runFormat(limit, "P136$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CommittedCostsAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// The plain SQL of report B's comparison, and every job's purchase-order
// lines (found by their order's job) in job and order line order.
void BM_SqlJobsLinesLedgerWindowAndOrderLines(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0, orderLines = 0;
  for (auto _ : state) {
    n = benchreports::jobsLinesLedgerSql(c.from, c.to);
    orderLines = benchreports::jobsOrderLinesSql();
  }
  state.counters["lines"] = static_cast<double>(n);
  state.counters["orderLines"] = static_cast<double>(orderLines);
}
BENCHMARK(BM_SqlJobsLinesLedgerWindowAndOrderLines)->Unit(benchmark::kMillisecond);

void BM_CommitmentsAllJobsDateWindow(benchmark::State& state) {
  const Company& c = company();
  static const std::uint32_t limit = addWindowFormat("V", c.from, c.to);
  for (auto _ : state) runFormat(limit, "P862$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CommitmentsAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report S with "Include Detail" over every job with the window, against
// plain SQL reading the same jobs, phases, billing codes, lines, change
// orders and the ledger rows with the rows they name (one ledger read).
void BM_CostByBillingPhaseDetailAllJobsDateWindow(benchmark::State& state) {
  const Company& c = company();
  static const std::uint32_t limit = [&] {
    const std::uint32_t id = addWindowFormat("S", c.from, c.to);
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    JCL.UDJournal2Text = "1";
    db::PUT(JCLIMITS);
    db::CLOSE(JCLIMITS);
    return id;
  }();
  for (auto _ : state) runFormat(limit, "P420$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CostByBillingPhaseDetailAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Every budget line's columns an analysis report reads, in the line key's
// order.
const std::string kLinesInKeyOrder = std::string("SELECT ") + benchreports::kLineColumns +
                                     " FROM \"JCCOST\" ORDER BY \"JobID\" COLLATE NOCASE, \"EntryMask\" COLLATE NOCASE";

// Steps every row of `sql` (bound to the window when it names ?1 and ?2).
std::int64_t stepAll(const char* sql, rt::Date from = 0, rt::Date to = 0) {
  sqlite3_stmt* st = tlybench::rawPrepare(sql);
  if (from) {
    sqlite3_bind_int(st, 1, from);
    sqlite3_bind_int(st, 2, to);
  }
  std::int64_t n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++n;
  sqlite3_reset(st);
  return n;
}

void BM_SqlPhasesLinesChangeOrdersAndJoinedLedger(benchmark::State& state) {
  const Company& c = company();
  std::int64_t ledger = 0;
  for (auto _ : state) {
    stepAll("SELECT \"JobID\", \"JobName\", \"BillingType\", \"Active\", \"Closed\" FROM \"JCHEADER\" "
            "WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE");
    stepAll("SELECT * FROM \"JCPHASE\" ORDER BY \"JobID\" COLLATE NOCASE, \"SortID\"");
    stepAll("SELECT \"JobID\", \"CostCode\", \"JCPRecordID\" FROM \"JCBILLCODE\" ORDER BY \"JobID\" COLLATE NOCASE, "
            "\"CostCode\" COLLATE NOCASE");
    stepAll(kLinesInKeyOrder.c_str());
    stepAll("SELECT * FROM \"JCCOD\" ORDER BY \"JobID\" COLLATE NOCASE, \"CostCode\" COLLATE NOCASE");
    stepAll("SELECT * FROM \"JCCOH\" ORDER BY \"JobID\" COLLATE NOCASE");
    ledger = stepAll(
        "SELECT g.*, e.\"LastName\", e.\"FirstName\", a.\"CustomerName\", v.\"VendorName\", i.\"InvoiceNo\", "
        "r.\"InvoiceNo\", p.\"PaymentDate\" FROM \"JCHEADER\" j CROSS JOIN \"GLTRANS\" g ON g.\"JobID\" = j.\"JobID\" "
        "COLLATE NOCASE AND g.\"TransDate\" BETWEEN ?1 AND ?2 "
        "LEFT JOIN \"PREMP\" e ON e.\"EmployeeID\" = g.\"EmployeeID\" "
        "LEFT JOIN \"ARCUST\" a ON a.\"CustomerID\" = g.\"CustomerID\" "
        "LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = g.\"VendorID\" "
        "LEFT JOIN \"APINV\" i ON i.\"InvoiceID\" = g.\"APInvoiceID\" "
        "LEFT JOIN \"ARINV\" r ON r.\"InvoiceID\" = g.\"ARInvoiceID\" "
        "LEFT JOIN \"PRTRANS\" p ON p.\"TransID\" = g.\"PRTransIID\" "
        "WHERE NOT (j.\"JobID\" = '') AND g.\"JournalID\" <> 'C/R' ORDER BY j.\"JobID\" COLLATE NOCASE",
        c.from, c.to);
  }
  state.counters["ledger"] = static_cast<double>(ledger);
}
BENCHMARK(BM_SqlPhasesLinesChangeOrdersAndJoinedLedger)->Unit(benchmark::kMillisecond);

// Report I over every job with the window, against plain SQL reading the
// same lines with their payables invoices, invoice lines and payments.
void BM_PaidVsUnpaidAllJobsDateWindow(benchmark::State& state) {
  const Company& c = company();
  static const std::uint32_t limit = addWindowFormat("I", c.from, c.to);
  for (auto _ : state) runFormat(limit, "P772$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_PaidVsUnpaidAllJobsDateWindow)->Unit(benchmark::kMillisecond);

void BM_SqlLinesPayablesAndPayments(benchmark::State& state) {
  const Company& c = company();
  std::int64_t lines = 0;
  for (auto _ : state) {
    lines = stepAll(kLinesInKeyOrder.c_str());
    stepAll("SELECT i.\"JobID\", i.\"CodeTypeGroup\", i.\"Kind\", i.\"Amount\", i.\"AmountDeducted\", p.\"Amount\" "
            "FROM \"APINV\" i LEFT JOIN \"APINVPMT\" p ON p.\"InvoiceID\" = i.\"InvoiceID\" AND p.\"Cleared\" <> 0 "
            "AND p.\"PaymentDate\" BETWEEN ?1 AND ?2 WHERE i.\"InvoiceDate\" BETWEEN ?1 AND ?2 "
            "ORDER BY i.\"JobID\" COLLATE NOCASE, i.\"CodeTypeGroup\" COLLATE NOCASE",
            c.from, c.to);
    stepAll("SELECT d.\"JobID\", d.\"CodeTypeGroup\", d.\"Amount\", lp.\"Amount\" FROM \"APDETAIL\" d "
            "LEFT JOIN \"APDETPMT\" lp ON lp.\"DetailID\" = d.\"DetailID\" "
            "LEFT JOIN \"APINVPMT\" p ON p.\"RecordID\" = lp.\"InvoicePaymentID\" "
            "AND p.\"PaymentDate\" BETWEEN ?1 AND ?2 ORDER BY d.\"JobID\" COLLATE NOCASE, d.\"CodeTypeGroup\" COLLATE NOCASE",
            c.from, c.to);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SqlLinesPayablesAndPayments)->Unit(benchmark::kMillisecond);

// Report B's page files, kept from one run (the run deletes its own).
report::PageFileQueue& reportBPages() {
  static report::PageFileQueue kept;
  if (!kept.empty()) return kept;
  struct Keeping : report::PreviewHost {
    report::PageFileQueue* out;
    void run(report::PreviewSession& s) override {
      const std::string dir = report::pageFolder();
      for (int p = 1; p <= s.pageCount(); ++p) {
        const std::string copy = dir + "/bench_analysis_" + std::to_string(p) + ".tlp";
        std::string bytes;
        if (report::readPageBytes(s.pageFile(p), bytes)) std::ofstream(copy, std::ios::binary) << bytes;
        out->add(copy);
      }
      s.close();
    }
  };
  auto host = std::make_shared<Keeping>();
  host->out = &kept;
  const Company& c = company();
  report::installPreviewHost(host);
  runReportB(c);
  report::installPreviewHost(preview());
  return kept;
}

QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_analysis";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return a;
}

// The preview opened on report B's pages through the preview host until its
// first page is drawn (the window kept from the program's first preview),
// against drawing one page file at the preview's resolution.
void BM_PreviewFirstPageReportB(benchmark::State& state) {
  app();
  report::PageFileQueue& pages = reportBPages();
  report::PreviewRequest req;
  req.pages = &pages;
  report::qt::QtPreviewHost host;
  bench::previewUntilFirstPage(host, req);  // the program's first preview builds the window
  for (auto _ : state) bench::previewUntilFirstPage(host, req);
  state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_PreviewFirstPageReportB)->Unit(benchmark::kMillisecond);

// The same until the whole window is painted: toolbars, thumbnails and the
// scroll bars of a page taller than the view.
void BM_PreviewWholeWindowReportB(benchmark::State& state) {
  app();
  report::PageFileQueue& pages = reportBPages();
  report::PreviewRequest req;
  req.pages = &pages;
  report::qt::QtPreviewHost host;
  bench::previewUntilFirstPage(host, req);
  for (auto _ : state) bench::previewUntilFirstPage(host, req, true);
}
BENCHMARK(BM_PreviewWholeWindowReportB)->Unit(benchmark::kMillisecond);

void BM_RenderOnePageFile(benchmark::State& state) {
  app();
  report::PageFileQueue& pages = reportBPages();
  const double dpi = QApplication::primaryScreen() ? QApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
  for (auto _ : state) benchmark::DoNotOptimize(report::qt::renderPage(pages[0], dpi));
}
BENCHMARK(BM_RenderOnePageFile)->Unit(benchmark::kMillisecond);

// Reports H, F and K over the same jobs, lines and window as report B: a
// format of the letter (otherwise report B's) saved once, run through the
// dispatcher into page files.
std::uint32_t estimateFormat(const Company& c, const char* letter) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = c.limit;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.LimitID = 0;
  JCL.AnalysisType = letter;
  JCL.ReportTitle = std::string("Benchmark: every job, type ") + letter;
  if (std::string(letter) == "U") JCL.ColumnLayout = tlyjc::analysis::kDefaultColumnLayout;
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}


void estimateBench(benchmark::State& state, const char* letter, const char* progress) {
  const Company& c = company();
  static std::map<std::string, std::uint32_t> formats;
  std::uint32_t& id = formats[letter];
  if (!id) id = estimateFormat(c, letter);
  for (auto _ : state) runFormat(id, progress);
  state.counters["pages"] = preview()->pages;
}

void BM_EstimateVsActualAllJobsDateWindow(benchmark::State& state) {
  estimateBench(state, "H", "P672$PROGRESSWINDOW");
}
BENCHMARK(BM_EstimateVsActualAllJobsDateWindow)->Unit(benchmark::kMillisecond);

void BM_JobPositionAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "F", "P629$PROGRESSWINDOW"); }
BENCHMARK(BM_JobPositionAllJobsDateWindow)->Unit(benchmark::kMillisecond);

void BM_RevisedEstimateAllJobsDateWindow(benchmark::State& state) {
  estimateBench(state, "K", "P566$PROGRESSWINDOW");
}
BENCHMARK(BM_RevisedEstimateAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report A (the complete analysis) over the same jobs, lines and window.
void BM_CompleteAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "A", "P237$PROGRESSWINDOW"); }
BENCHMARK(BM_CompleteAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Reports C (job manager) and G (comparison) over the same jobs, lines and window.
void BM_JobManagerAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "C", "P100$PROGRESSWINDOW"); }
BENCHMARK(BM_JobManagerAllJobsDateWindow)->Unit(benchmark::kMillisecond);
void BM_ComparisonAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "G", "P463$PROGRESSWINDOW"); }
BENCHMARK(BM_ComparisonAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report U with the default columns over the same jobs, lines and window.
void BM_UserDefinedAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "U", "P343$PROGRESSWINDOW"); }
BENCHMARK(BM_UserDefinedAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report Q over the same jobs, lines and window (each line calculated).
void BM_BudgetListingAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "Q", "P279$PROGRESSWINDOW"); }
BENCHMARK(BM_BudgetListingAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Reports M and N over every job with both unposted switches (no window:
// they read every cost of a line). The plain side reads the same jobs and
// lines, each line's ledger rows and its posted payables (distribution
// lines and invoices coded on the invoice), and each job's unposted
// timesheet lines and payables once.
std::int64_t linesLedgerPayablesSql() {
  static sqlite3_stmt* lines = tlybench::rawPrepare(
      "SELECT c.\"RecordID\", c.\"CurrentBudget\", (SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' THEN g.\"Amount\" "
      "ELSE -g.\"Amount\" END) FROM \"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE NOCASE), "
      "(SELECT SUM(d.\"Amount\") FROM \"APDETAIL\" d WHERE d.\"JobID\" = c.\"JobID\" COLLATE NOCASE AND "
      "d.\"CodeTypeGroup\" = c.\"EntryMask\" COLLATE NOCASE), (SELECT SUM(d.\"AmountPaid\") FROM \"APDETAIL\" d WHERE "
      "d.\"JobID\" = c.\"JobID\" COLLATE NOCASE AND d.\"CodeTypeGroup\" = c.\"EntryMask\" COLLATE NOCASE), "
      "(SELECT SUM(i.\"Amount\" - i.\"AmountDeducted\") FROM \"APINV\" i WHERE i.\"JobID\" = c.\"JobID\" COLLATE NOCASE "
      "AND i.\"CodeTypeGroup\" = c.\"EntryMask\" COLLATE NOCASE) FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON c.\"JobID\" = "
      "h.\"JobID\" COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" COLLATE NOCASE, c.\"GroupCode\" "
      "COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  static sqlite3_stmt* jobs = tlybench::rawPrepare(
      "SELECT h.\"JobID\", (SELECT SUM(t.\"RegularAmount\") FROM \"PRTIMDET\" t WHERE t.\"JobID\" = h.\"JobID\" "
      "COLLATE NOCASE), (SELECT SUM(b.\"Amount\") FROM \"APDETB\" b WHERE b.\"JobID\" = h.\"JobID\" COLLATE NOCASE) "
      "FROM \"JCHEADER\" h WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" COLLATE NOCASE");
  benchreports::stepRows(jobs, {1, 2});
  return benchreports::stepRows(lines, {1, 2, 3, 4, 5});
}

void BM_SqlLinesLedgerPayables(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = linesLedgerPayablesSql();
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLinesLedgerPayables)->Unit(benchmark::kMillisecond);

// A format of `letter` over every job and line with both unposted switches.
void unpostedBench(benchmark::State& state, const char* letter, const char* progress) {
  const Company& c = company();
  static std::map<std::string, std::uint32_t> formats;
  std::uint32_t& id = formats[letter];
  if (!id) {
    id = estimateFormat(c, letter);
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    JCL.SelectedDates = 0;
    JCL.UDJournal1 = JCL.UDJournal2 = 1;
    db::PUT(JCLIMITS);
    db::CLOSE(JCLIMITS);
  }
  for (auto _ : state) runFormat(id, progress);
  state.counters["pages"] = preview()->pages;
}

void BM_TradeAnalysisAllJobsUnposted(benchmark::State& state) { unpostedBench(state, "M", "P531$PROGRESSWINDOW"); }
BENCHMARK(BM_TradeAnalysisAllJobsUnposted)->Unit(benchmark::kMillisecond);

// Report L over every job with the window, against the plain reads of
// BM_SqlJobsLinesLedgerWindow (the same jobs and lines, each line's ledger
// rows in the window summed).
void BM_JobStatusAllJobsDateWindow(benchmark::State& state) { estimateBench(state, "L", "P749$PROGRESSWINDOW"); }
BENCHMARK(BM_JobStatusAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report P, no limit and a tenth of the jobs by range, against one
// statement reading the same lines joined to their job and vendor, each
// line's ledger rows summed.
std::int64_t linesJobVendorLedgerSql(const std::string& firstJob, const std::string& lastJob) {
  const bool range = !firstJob.empty();
  static sqlite3_stmt* all = nullptr;
  static sqlite3_stmt* some = nullptr;
  sqlite3_stmt*& st = range ? some : all;
  if (!st)
    st = tlybench::rawPrepare(
        std::string("SELECT c.\"RecordID\", c.\"CurrentBudget\", c.\"OriginalBudget\", h.\"JobName\", "
                    "v.\"VendorName\", (SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' THEN g.\"Amount\" ELSE "
                    "-g.\"Amount\" END) FROM \"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE "
                    "NOCASE) FROM \"JCCOST\" c LEFT JOIN \"JCHEADER\" h ON h.\"JobID\" = c.\"JobID\" COLLATE NOCASE AND "
                    "NOT (h.\"JobID\" = '') "
                    "LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = c.\"VendorNo\" ") +
        (range ? "WHERE c.\"JobID\" BETWEEN ?1 AND ?2 COLLATE NOCASE " : "") +
        "ORDER BY c.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  if (range) {
    sqlite3_bind_text(st, 1, firstJob.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, lastJob.c_str(), -1, SQLITE_TRANSIENT);
  }
  std::int64_t total = 0, n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    total += sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 5);
    ++n;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return n;
}

// The first and the last job of the first tenth, in key order.
std::pair<std::string, std::string> tenthOfTheJobs() {
  std::vector<std::string> jobs;
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE");
  while (sqlite3_step(st) == SQLITE_ROW) jobs.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  if (jobs.empty()) return {};
  return {jobs.front(), jobs[std::max<std::size_t>(1, jobs.size() / 10) - 1]};
}

std::uint32_t customFormat(const Company& c, bool tenth, const char* letter = "P") {
  const std::uint32_t id = estimateFormat(c, letter);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = id;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.SelectedDates = 0;
  if (tenth) {
    const auto [from, to] = tenthOfTheJobs();
    JCL.SelectedJobs = 1;
    JCL.JobFrom = from;
    JCL.JobTo = to;
  }
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  return id;
}

void BM_SqlLinesJobVendorLedger(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = linesJobVendorLedgerSql({}, {});
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLinesJobVendorLedger)->Unit(benchmark::kMillisecond);

void BM_CustomJobCostAllLines(benchmark::State& state) {
  static const std::uint32_t id = customFormat(company(), false);
  for (auto _ : state) runFormat(id, "P711$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CustomJobCostAllLines)->Unit(benchmark::kMillisecond);

void BM_SqlLinesJobVendorLedgerTenth(benchmark::State& state) {
  company();
  const auto [from, to] = tenthOfTheJobs();
  std::int64_t n = 0;
  for (auto _ : state) n = linesJobVendorLedgerSql(from, to);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLinesJobVendorLedgerTenth)->Unit(benchmark::kMillisecond);

void BM_CustomJobCostTenthOfJobs(benchmark::State& state) {
  static const std::uint32_t id = customFormat(company(), true);
  for (auto _ : state) runFormat(id, "P711$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CustomJobCostTenthOfJobs)->Unit(benchmark::kMillisecond);

void BM_PayablesCostSheetAllJobsUnposted(benchmark::State& state) {
  unpostedBench(state, "N", "P502$PROGRESSWINDOW");
}
BENCHMARK(BM_PayablesCostSheetAllJobsUnposted)->Unit(benchmark::kMillisecond);

// Reports d (purchase order review) and J (cost against revenue) over the
// same jobs, lines and window as report B: d's committed costs come from
// the order lines (its plain side is report V's,
// BM_SqlJobsLinesLedgerWindowAndOrderLines), J's revenue is stored on the
// line (BM_SqlJobsLinesLedgerWindow).
void BM_PurchaseOrderReviewAllJobsDateWindow(benchmark::State& state) {
  estimateBench(state, "d", "P382$PROGRESSWINDOW");
}
BENCHMARK(BM_PurchaseOrderReviewAllJobsDateWindow)->Unit(benchmark::kMillisecond);

void BM_CostVsRevenueAllJobsDateWindow(benchmark::State& state) {
  estimateBench(state, "J", "P811$PROGRESSWINDOW");
}
BENCHMARK(BM_CostVsRevenueAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// Report E (budget revision worksheet) over the same jobs, lines and window:
// each line's cost in the window and in the company's current fiscal
// period. The plain side reads the same jobs and lines and sums both from
// one read of each line's ledger rows.
void BM_BudgetRevisionAllJobsDateWindow(benchmark::State& state) {
  estimateBench(state, "E", "P174$PROGRESSWINDOW");
}
BENCHMARK(BM_BudgetRevisionAllJobsDateWindow)->Unit(benchmark::kMillisecond);

void BM_SqlJobsLinesLedgerWindowAndPeriod(benchmark::State& state) {
  const Company& c = company();
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT c.\"RecordID\", c.\"CurrentBudget\", (SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' THEN g.\"Amount\" "
      "ELSE -g.\"Amount\" END) FROM \"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE NOCASE AND "
      "g.\"SubsidiaryID\" = 'J' AND g.\"TransDate\" BETWEEN ?1 AND ?2), (SELECT SUM(g.\"Amount\") FROM \"GLTRANS\" g "
      "WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE NOCASE AND g.\"SubsidiaryID\" = 'J' AND +g.\"FiscalPeriod\" = "
      "(SELECT \"CurrentFP\" FROM \"SYSTEMS\" LIMIT 1)) FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON c.\"JobID\" = h.\"JobID\" "
      "COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  std::int64_t n = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, c.from);
    sqlite3_bind_int(st, 2, c.to);
    n = benchreports::stepRows(st, {1, 2, 3});
  }
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlJobsLinesLedgerWindowAndPeriod)->Unit(benchmark::kMillisecond);

// Report R (the budgeted cost codes) over every job, against the same jobs
// and each job's lines with their vendor's name.
void BM_CostCodeListAllJobs(benchmark::State& state) { estimateBench(state, "R", "P317$PROGRESSWINDOW"); }
BENCHMARK(BM_CostCodeListAllJobs)->Unit(benchmark::kMillisecond);

void BM_SqlJobsLinesVendors(benchmark::State& state) {
  company();
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT h.\"JobID\", h.\"JobName\", c.\"EntryMask\", c.\"Description\", c.\"VendorNo\", v.\"VendorName\" "
      "FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON c.\"JobID\" = h.\"JobID\" COLLATE NOCASE LEFT JOIN \"APVENDOR\" v ON "
      "v.\"VendorID\" = c.\"VendorNo\" WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" COLLATE NOCASE, "
      "c.\"EntryMask\" COLLATE NOCASE");
  std::int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
      ++n;
    }
    sqlite3_reset(st);
  }
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlJobsLinesVendors)->Unit(benchmark::kMillisecond);

// Report O (the job cost sheet: every ledger row of each code printed) over
// the first tenth of the jobs by range, every date, against plain SQL
// reading the same jobs and lines and every job-cost ledger row of those
// jobs with the names and numbers that describe it joined, in job and code
// order.
void BM_JobCostSheetTenthOfJobs(benchmark::State& state) {
  static const std::uint32_t id = customFormat(company(), true, "O");
  for (auto _ : state) runFormat(id, "P607$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_JobCostSheetTenthOfJobs)->Unit(benchmark::kMillisecond);

void BM_SqlLinesAndLedgerRowsTenth(benchmark::State& state) {
  company();
  const auto [from, to] = tenthOfTheJobs();
  sqlite3_stmt* jobs = tlybench::rawPrepare(
      "SELECT \"JobID\", \"JobName\", \"CurrentContract\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') AND \"JobID\" "
      ">= ?1 COLLATE NOCASE AND \"JobID\" <= ?2 COLLATE NOCASE ORDER BY \"JobID\" COLLATE NOCASE");
  sqlite3_stmt* lines = tlybench::rawPrepare(
      "SELECT \"CostCode\", \"CostType\", \"Description\", \"CurrentBudget\", \"CostToDate\" FROM \"JCCOST\" "
      "WHERE \"JobID\" >= ?1 COLLATE NOCASE AND \"JobID\" <= ?2 COLLATE NOCASE ORDER BY \"JobID\" COLLATE NOCASE, "
      "\"EntryMask\" COLLATE NOCASE");
  sqlite3_stmt* ledger = tlybench::rawPrepare(
      "SELECT g.\"TransDate\", g.\"CostCode\", g.\"CostType\", g.\"GroupCode\", g.\"SubsidiaryQuantity\", "
      "g.\"CreditDebit\", g.\"Amount\", g.\"Description\", e.\"LastName\", e.\"FirstName\", v.\"VendorName\", "
      "a.\"CustomerName\", i.\"InvoiceNo\", r.\"InvoiceNo\", m.\"Description\" FROM \"GLTRANS\" g "
      "LEFT JOIN \"PREMP\" e ON e.\"EmployeeID\" = g.\"EmployeeID\" "
      "LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = g.\"VendorID\" "
      "LEFT JOIN \"ARCUST\" a ON a.\"CustomerID\" = g.\"CustomerID\" "
      "LEFT JOIN \"APINV\" i ON i.\"InvoiceID\" = g.\"APInvoiceID\" "
      "LEFT JOIN \"ARINV\" r ON r.\"InvoiceID\" = g.\"ARInvoiceID\" "
      "LEFT JOIN \"INMASTER\" m ON m.\"ItemID\" = g.\"ItemID\" COLLATE NOCASE "
      "WHERE g.\"SubsidiaryID\" = 'J' COLLATE NOCASE AND g.\"JobID\" >= ?1 COLLATE NOCASE AND g.\"JobID\" <= ?2 "
      "COLLATE NOCASE "
      "ORDER BY g.\"SubsidiaryID\" COLLATE NOCASE, g.\"JobID\" COLLATE NOCASE, g.\"CostCode\" COLLATE NOCASE");
  std::int64_t n = 0;
  for (auto _ : state) {
    double total = 0;
    n = 0;
    for (sqlite3_stmt* st : {jobs, lines, ledger}) {
      sqlite3_bind_text(st, 1, from.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, to.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW) {
        total += sqlite3_column_double(st, st == ledger ? 6 : 2);
        benchmark::DoNotOptimize(sqlite3_column_text(st, st == ledger ? 14 : 1));
        if (st == ledger) ++n;
      }
      sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["ledger"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLinesAndLedgerRowsTenth)->Unit(benchmark::kMillisecond);

// The designer-laid analysis with a template of one break (the job) over the
// budget lines of the first 500 jobs, into page files, against plain SQL
// reading the same lines with their job, customer and vendor in the same
// order.
std::string& jobsCut() {
  static std::string last;
  if (!last.empty()) return last;
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE LIMIT 1 OFFSET 499");
  if (st && sqlite3_step(st) == SQLITE_ROW) last = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  if (st) sqlite3_reset(st);
  if (last.empty()) last = "~";
  return last;
}

void BM_SqlLinesJobsCustomersVendors500Jobs(benchmark::State& state) {
  company();
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT c.\"JobID\", c.\"CostCode\", c.\"CostType\", c.\"Description\", c.\"CurrentBudget\", "
      "c.\"CostToDate\", h.\"JobName\", a.\"CustomerName\", v.\"VendorName\" FROM \"JCCOST\" c "
      "LEFT JOIN \"JCHEADER\" h ON h.\"JobID\" = c.\"JobID\" COLLATE NOCASE AND NOT (h.\"JobID\" = '') "
      "LEFT JOIN \"ARCUST\" a ON "
      "a.\"CustomerID\" = h.\"CustomerID\" LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = c.\"VendorNo\" "
      "WHERE c.\"JobID\" <= ?1 COLLATE NOCASE ORDER BY c.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  std::int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    double sum = 0;
    sqlite3_bind_text(st, 1, jobsCut().c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_double(st, 4) + sqlite3_column_double(st, 5);
      benchmark::DoNotOptimize(sqlite3_column_text(st, 8));
      ++n;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLinesJobsCustomersVendors500Jobs)->Unit(benchmark::kMillisecond);

void BM_AnalysisTemplate500Jobs(benchmark::State& state) {
  company();
  const std::filesystem::path folder = tlybench::ScratchFolder("tlyanal-bench");
  std::ofstream(folder / "Bench.tpl")
      << "report \"Bench\" type=PrintJCAnalysis order=\"JCC:JobID, JCC:CostCode\" filter=\"JCC:JobID <= '"
      << jobsCut() << "'\" {\n"
      << "  break on=JCC:JobID {\n"
      << "    header { field use=JCC:JobID picture=@s10 at=0,0,1000,180; field use=JCH:JobName picture=@s40 "
         "at=1100,0,3000,180; field use=ARC:CustomerName picture=@s30 at=4200,0,3000,180 }\n"
      << "    footer { total \"JCC:CurrentBudget\" function=sum reset=group picture=@n-15.2 at=4700,0,1300,180 }\n"
      << "  }\n"
      << "  detail { field use=JCC:CostCode picture=@s10 at=100,0,800,167; field use=JCC:Description picture=@s30 "
         "at=950,0,2000,167; field use=APV:VendorName picture=@s30 at=3000,0,1600,167; field use=JCC:CurrentBudget "
         "picture=@n-15.2 at=4700,0,1300,167 align=right; field use=JCC:CostToDate picture=@n-15.2 "
         "at=6100,0,1300,167 align=right }\n"
      << "}\n";
  USERID = "ADM";
  // With TLY_BENCH_PDF the preview's "Generate PDF File" writes there.
  ui::Script pdf;
  if (const char* f = std::getenv("TLY_BENCH_PDF"); f && *f)
    pdf.window("PDF Options").type("?FILE", f).check("?OPEN", false).press("?OK");
  for (auto _ : state) {
    kits::FRB_REPORTSEARCHPATH = folder.string();
    kits::FRB_REPORTFILENAME = "Bench.tpl";
    kits::FRB_REPORTEDITACTION = 0;
    ui::HeadlessDriver d(pdf);
    PRINTJCANALYSIS();
    if (!d.ok()) std::fprintf(stderr, "%s\n", d.report().c_str());
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_AnalysisTemplate500Jobs)->Unit(benchmark::kMillisecond);

}  // namespace
