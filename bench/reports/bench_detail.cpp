// The detail listings: the sorting pass of letter D over every job with
// every source on (income, receipts, unposted timesheets and invoices, open
// purchase orders), without and with a transaction date window, against one
// plain SQL statement reading the same ledger rows with the employee, vendor
// and customer names, sorted by job, code, date and record id; and the
// detail listing of 500 jobs (its pass and its pages) into page files,
// against the plain SQL reading those jobs' rows; and the whole run over
// every job, from the menu's entry and from the suite's.
//
// The variants: the job cost and billing detail and the daily detail
// (unposted timesheets and payables included) over the first 1,000 jobs into
// page files, against plain SQL reading the same ledger rows with the rows
// they join (budget line and job), and for the daily detail the timesheet
// and payables rows once.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include "data/Globals.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailPass.h"
#include "reports/detail/DetailQueues.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTJCDETAIL();
extern "C" void PRINTJCDETAILBUILD();
extern "C" void PRINTJCDETAILBUILDVIEWS();
extern "C" void PRINTJCDETAILCOMBINED();
extern "C" void PRINTJCDETAILBYDAY();

namespace {

struct Company {
  std::string path;
  rt::Date from = 0, to = 0;
  std::uint32_t all = 0, window = 0, listing = 0;
  std::string lastOf500, lastOf1000;
  std::uint32_t combined = 0, daily = 0;
};

std::uint32_t addFormat(const Company& c, bool window, const std::string& jobTo) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  tlyjc::detail::DefaultDetailFormat(JCL, "ADM");
  JCL.ReportTitle = "Benchmark detail";
  JCL.Orientation = "P";
  JCL.SuppressJobName = 1;
  JCL.SelectManager = 1;
  JCL.SelectSupervisor = 1;
  JCL.ActivityStatus = "1";
  JCL.Unfinished = 1;
  JCL.PrintNotes = 1;
  if (window) {
    JCL.SelectedDates = 1;
    JCL.DateFrom = c.from;
    JCL.DateTo = c.to;
  }
  if (!jobTo.empty()) {
    JCL.SelectedJobs = 1;
    JCL.JobTo = jobTo;
  }
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  c.path = benchreports::openBenchCompany("tlydet-bench", c.from, c.to);
  USERID = "ADM";
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE LIMIT 1 OFFSET 499");
  if (sqlite3_step(st) == SQLITE_ROW) c.lastOf500 = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_reset(st);
  c.all = addFormat(c, false, "");
  c.window = addFormat(c, true, "");
  c.listing = addFormat(c, false, c.lastOf500);
  // TLY_BENCH_DETAIL_LETTER: the 500 jobs' listing in that format letter;
  // TLY_BENCH_DETAIL_OPTIONS: "n" full names, "o" overtime apart (to
  // compare two builds' listings of every letter and line option).
  const char* letter = std::getenv("TLY_BENCH_DETAIL_LETTER");
  const char* options = std::getenv("TLY_BENCH_DETAIL_OPTIONS");
  if ((letter && *letter) || (options && *options)) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = c.listing;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    if (letter && *letter) JCL.DetailSummary = letter;
    const std::string o = options ? options : "";
    if (o.find('n') != std::string::npos) JCL.PrintOrder = "1";
    if (o.find('o') != std::string::npos) JCL.CRJournal = 1;
    db::PUT(JCLIMITS);
    db::CLOSE(JCLIMITS);
  }
  st = tlybench::rawPrepare(
      "SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE LIMIT 1 OFFSET 999");
  if (sqlite3_step(st) == SQLITE_ROW) c.lastOf1000 = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_reset(st);
  c.combined = addFormat(c, false, c.lastOf1000);
  c.daily = addFormat(c, false, c.lastOf1000);
  db::OPEN(JCLIMITS);
  for (const auto& [id, letter] : {std::pair{c.combined, "B"}, std::pair{c.daily, "A"}}) {
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    JCL.DetailSummary = letter;
    db::PUT(JCLIMITS);
  }
  db::CLOSE(JCLIMITS);
  return c;
}

// The pass as PRINTJCDETAILBUILD runs it: each job's entries set aside once
// gathered.
std::int64_t pass(std::uint32_t id) {
  tlyjc::detail::DetailQueues& q = tlyjc::detail::TheDetailQueues();
  tlyjc::detail::DetailPass p(q);
  p.setAside = true;
  p.start(id, rt::TODAY());
  while (p.nextJob())
    while (p.nextCode()) {
    }
  p.finish();
  return static_cast<std::int64_t>(q.lineCount());
}

// The ledger rows of the job-cost subsidiary with the names a line prints,
// in the listing's order.
std::int64_t plainLedger(bool window, const std::string& lastJob = {}) {
  const Company& c = company();
  std::string sql =
      "SELECT g.\"RecordID\", g.\"JobID\", g.\"CostCode\", g.\"CostType\", g.\"GroupCode\", g.\"TransDate\", "
      "g.\"Amount\", g.\"CreditDebit\", g.\"SubsidiaryQuantity\", g.\"Description\", g.\"JournalID\", "
      "g.\"JournalNo\", g.\"LineNo\", e.\"LastName\", e.\"FirstName\", v.\"VendorName\", a.\"CustomerName\" "
      "FROM \"GLTRANS\" g LEFT JOIN \"PREMP\" e ON e.\"EmployeeID\" = g.\"EmployeeID\" "
      "LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = g.\"VendorID\" "
      "LEFT JOIN \"ARCUST\" a ON a.\"CustomerID\" = g.\"CustomerID\" WHERE g.\"SubsidiaryID\" = 'J' COLLATE NOCASE";
  if (window) sql += " AND g.\"TransDate\" BETWEEN ?1 AND ?2";
  if (!lastJob.empty()) sql += " AND g.\"JobID\" <= ?3 COLLATE NOCASE";
  sql += " ORDER BY g.\"JobID\" COLLATE NOCASE, g.\"CostCode\" COLLATE NOCASE, g.\"TransDate\", g.\"RecordID\"";
  // The date and record id under each code are no key's order; the listing
  // sorts them too.
  sqlite3_stmt* st = tlybench::rawPrepare(sql, "each code's rows by date and record id: no key holds that order");
  if (window) {
    sqlite3_bind_int(st, 1, c.from);
    sqlite3_bind_int(st, 2, c.to);
  }
  if (!lastJob.empty()) sqlite3_bind_text(st, 3, lastJob.c_str(), -1, SQLITE_TRANSIENT);
  std::int64_t n = 0, sum = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++n;
    sum += sqlite3_column_int64(st, 6);
    benchmark::DoNotOptimize(sqlite3_column_text(st, 9));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 13));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 15));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 16));
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(sum);
  return n;
}

void BM_DetailPass(benchmark::State& state) {
  const Company& c = company();
  std::int64_t lines = 0;
  for (auto _ : state) lines = pass(state.range(0) ? c.window : c.all);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DetailPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DetailPassPlainSql(benchmark::State& state) {
  std::int64_t rows = 0;
  for (auto _ : state) rows = plainLedger(state.range(0) != 0);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DetailPassPlainSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The listing of 500 jobs as its menu entry runs it: the sorting pass
// `build` filling the queues, then the listing into page files.
void listing500(benchmark::State& state, void (*build)()) {
  const Company& c = company();
  REPORTFILTER = std::to_string(c.listing);
  GLO.PRINTPREVIEW = 1;
  ui::Script script;
  script.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW").allow("P90$PROGRESSWINDOW");
  // TLY_BENCH_PDF: the listing's PDF there (to compare two builds' text).
  if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
    script.file(pdf).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(script);
  for (auto _ : state) build();
  state.counters["pages"] = benchreports::preview()->pages;
}

void BM_DetailListing(benchmark::State& state) { listing500(state, PRINTJCDETAILBUILD); }
BENCHMARK(BM_DetailListing)->Unit(benchmark::kMillisecond);

// The same through the views (PRINTJCDETAILBUILDVIEWS).
void BM_DetailViewListing(benchmark::State& state) { listing500(state, PRINTJCDETAILBUILDVIEWS); }
BENCHMARK(BM_DetailViewListing)->Unit(benchmark::kMillisecond);

// The whole run a user starts on every job: the sorting pass under its
// window, then the detail listing into page files (its peak memory is the
// figure to watch: the pass sets each job's entries aside).
void everyJob(benchmark::State& state, void (*build)()) {
  const Company& c = company();
  REPORTFILTER = std::to_string(c.all);
  GLO.PRINTPREVIEW = 1;
  ui::Script script;
  script.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW");
  ui::HeadlessDriver d(script);
  for (auto _ : state) build();
  state.counters["pages"] = benchreports::preview()->pages;
}

void BM_DetailBuildEveryJob(benchmark::State& state) { everyJob(state, PRINTJCDETAILBUILD); }
BENCHMARK(BM_DetailBuildEveryJob)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same run as the suite's programs start it (PRINTJCDETAILBUILDVIEWS).
void BM_DetailViewBuildEveryJob(benchmark::State& state) { everyJob(state, PRINTJCDETAILBUILDVIEWS); }
BENCHMARK(BM_DetailViewBuildEveryJob)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DetailListingPlainSql(benchmark::State& state) {
  const Company& c = company();
  std::int64_t rows = 0;
  for (auto _ : state) rows = plainLedger(false, c.lastOf500);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DetailListingPlainSql)->Unit(benchmark::kMillisecond);

// Runs a detail report on format `id` through to its (closing) preview.
void runReport(std::uint32_t id, void (*report)(), const char* window) {
  REPORTFILTER = std::to_string(id);
  GLO.PRINTPREVIEW = 1;
  ui::Script script;
  script.allow(window);
  if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
    script.file(pdf).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(script);
  report();
  if (!d.ok()) std::fprintf(stderr, "%s\n", d.report().c_str());
}

void BM_CombinedDetail(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) runReport(c.combined, PRINTJCDETAILCOMBINED, "P220$PROGRESSWINDOW");
  state.counters["pages"] = benchreports::preview()->pages;
}
BENCHMARK(BM_CombinedDetail)->Unit(benchmark::kMillisecond);

// The ledger rows of the jobs with their budget line and job joined, in job
// order.
std::int64_t plainCombined(const std::string& lastJob) {
  const std::string sql =
      "SELECT g.\"RecordID\", g.\"JobID\", g.\"CostCode\", g.\"CostType\", g.\"GroupCode\", g.\"TransDate\", "
      "g.\"Amount\", g.\"CreditDebit\", g.\"SubsidiaryQuantity\", g.\"Description\", g.\"JournalID\", "
      "g.\"JournalNo\", g.\"LineNo\", g.\"EmployeeID\", g.\"VendorID\", g.\"CustomerID\", g.\"ChangeOrderID\", "
      "c.\"CostCode\", c.\"Description\", h.\"JobName\", h.\"CurrentContract\", h.\"Closed\", h.\"Active\" "
      "FROM \"GLTRANS\" g LEFT JOIN \"JCCOST\" c ON c.\"RecordID\" = g.\"SubsidiaryCode\" COLLATE NOCASE "
      "LEFT JOIN \"JCHEADER\" h ON h.\"JobID\" = g.\"JobID\" COLLATE NOCASE AND NOT (h.\"JobID\" = '') "
      "WHERE g.\"SubsidiaryID\" = 'J' COLLATE NOCASE AND g.\"JobID\" <= ?1 COLLATE NOCASE ORDER BY g.\"JobID\" COLLATE NOCASE";
  sqlite3_stmt* st = tlybench::rawPrepare(sql.c_str());
  sqlite3_bind_text(st, 1, lastJob.c_str(), -1, SQLITE_TRANSIENT);
  std::int64_t n = 0, sum = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++n;
    sum += sqlite3_column_int64(st, 6);
    benchmark::DoNotOptimize(sqlite3_column_text(st, 9));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 18));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 19));
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(sum);
  return n;
}

void BM_CombinedDetailPlainSql(benchmark::State& state) {
  const Company& c = company();
  std::int64_t rows = 0;
  for (auto _ : state) rows = plainCombined(c.lastOf1000);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CombinedDetailPlainSql)->Unit(benchmark::kMillisecond);

void BM_DailyDetail(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) runReport(c.daily, PRINTJCDETAILBYDAY, "P160$PROGRESSWINDOW");
  state.counters["pages"] = benchreports::preview()->pages;
}
BENCHMARK(BM_DailyDetail)->Unit(benchmark::kMillisecond);

// The same ledger rows of the jobs, then every unposted timesheet line and
// payables invoice and line once.
void BM_DailyDetailPlainSql(benchmark::State& state) {
  const Company& c = company();
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = plainCombined(c.lastOf1000);
    for (const char* sql :
         {"SELECT d.\"JobID\", d.\"CostCode\", d.\"Date\", d.\"RegularAmount\", d.\"OvertimeAmount\", "
          "d.\"PremiumAmount\", d.\"AdditionalAmount\", d.\"RegularHours\", d.\"OvertimeHours\", h.\"EmployeeID\" "
          "FROM \"PRTIMDET\" d JOIN \"PRTIMHD\" h ON h.\"TimesheetID\" = d.\"TimesheetID\"",
          "SELECT \"JobID\", \"CodeTypeGroup\", \"InvoiceDate\", \"Amount\", \"Quantity\", \"VendorID\" FROM \"APINVB\"",
          "SELECT \"InvoiceID\", \"JobID\", \"CodeTypeGroup\", \"Amount\", \"Quantity\" FROM \"APDETB\""}) {
      sqlite3_stmt* st = tlybench::rawPrepare(sql);
      while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      }
      sqlite3_reset(st);
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DailyDetailPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
