// The work-in-progress reports over the first 400 jobs of a company against plain
// SQL reading the same rows once: the listing in month-to-date mode with
// unposted timesheets, payables and receivables (jobs, budget lines, ledger
// rows, the unposted rows), and the comprehensive summary with a date
// window (jobs, lines and each line's ledger sum in the window, as report B).
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>

#include "bench/RawStatement.h"
#include "BenchCompany.h"
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "report/PrintPreview.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTJCWORKINPROGRESS();
extern "C" void PRINTJCCOMPSUMMARY();

namespace {

struct Company {
  std::string path;
  std::uint32_t listing = 0, summary = 0;
  rt::Date from = 0, to = 0, today = 0;
  std::string firstJob, lastJob;  // the jobs every benchmark reads
};

// At most this many jobs (in id order) are read: the large demo company's
// ten thousand would make ten thousand pages per run.
constexpr int kJobs = 400;

using benchreports::preview;

sqlite3_stmt* sql(const char* text) { return tlybench::rawPrepare(text); }

std::uint32_t addFormat(const char* title, const char* type, void (*fill)(const Company&), const Company& c) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Summary Report";
  JCL.ReportTitle = title;
  JCL.SummaryType = type;
  JCL.SelectedJobs = 1;
  JCL.JobFrom = c.firstJob;
  JCL.JobTo = c.lastJob;
  fill(c);
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  c.path = benchreports::openBenchCompany("tlywip-bench", c.from, c.to);
  // "Today" is the date of the latest open period, so the month-to-date
  // listing has a current period.
  sqlite3_stmt* st = sql("SELECT \"EndDate\" FROM \"GLFISCAL\" WHERE \"Closed\" = 0 AND \"EndDate\" > 0 ORDER BY \"FiscalPeriod\" DESC LIMIT 1");
  c.today = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : rt::TODAY();
  sqlite3_reset(st);
  rt::setClockHook([] { return rt::ClockReading{company().today, 1}; });
  st = sql("SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE");
  for (int n = 0; n < kJobs && sqlite3_step(st) == SQLITE_ROW; ++n) {
    const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (n == 0) c.firstJob = id;
    c.lastJob = id;
  }
  sqlite3_reset(st);
  c.listing = addFormat("Benchmark: month to date with unposted", "E", [](const Company&) {
    JCL.UsePriorMonthBudgets = JCL.Skip = JCL.PrintAmounts = 1;
    JCL.GJournal = 1;
    JCL.UDJournal1 = JCL.UDJournal2 = JCL.TypeIncome = 1;
  }, c);
  c.summary = addFormat("Benchmark: date window", "D", [](const Company& co) {
    JCL.UsePriorMonthBudgets = JCL.Skip = JCL.PrintAmounts = 1;
    JCL.SelectedDates = 1;
    JCL.DateFrom = co.from;
    JCL.DateTo = co.to;
  }, c);
  return c;
}

void run(void (*report)(), std::uint32_t id, const char* progress) {
  GLO.PRINTPREVIEW = 1;
  UNIVERSALREPORT = 0;
  USERID = "ADM";
  REPORTFILTER = std::to_string(id);
  ui::Script s;
  s.allow(progress);
  // TLY_BENCH_PDF: the report's PDF there (to compare two builds' text).
  if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(s);
  report();
}

// Jobs, their lines, their ledger rows, and every unposted row once: a
// statement for each.
std::int64_t listingSql(const Company& c) {
  const char* const ranged[] = {
      "SELECT h.\"JobID\", h.\"Billed\" FROM \"JCHEADER\" h WHERE NOT (h.\"JobID\" = '') AND h.\"JobID\" COLLATE NOCASE "
      "BETWEEN ?1 AND ?2 ORDER BY h.\"JobID\" COLLATE NOCASE",
      "SELECT c.\"CostType\", c.\"CostToDate\", c.\"CurrentBudget\" FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON "
      "c.\"JobID\" = h.\"JobID\" COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') AND h.\"JobID\" COLLATE NOCASE BETWEEN ?1 AND "
      "?2 ORDER BY h.\"JobID\" COLLATE NOCASE",
      "SELECT g.\"Amount\", g.\"FiscalPeriod\", g.\"CostType\", g.\"CreditDebit\" FROM \"JCHEADER\" h JOIN \"GLTRANS\" g "
      "ON g.\"JobID\" = h.\"JobID\" COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') AND h.\"JobID\" COLLATE NOCASE BETWEEN ?1 "
      "AND ?2 ORDER BY h.\"JobID\" COLLATE NOCASE"};
  std::int64_t n = 0;
  for (const char* unposted : {"SELECT \"RegularAmount\" FROM \"PRTIMDET\"", "SELECT \"Amount\" FROM \"APINVB\"",
                               "SELECT \"Amount\" FROM \"APDETB\"", "SELECT \"Amount\" FROM \"ARINVB\"",
                               "SELECT \"Amount\" FROM \"ARRCPTB\""})
    n += benchreports::stepRows(sql(unposted), {0});
  for (const char* text : ranged) {
    sqlite3_stmt* st = sql(text);
    sqlite3_bind_text(st, 1, c.firstJob.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, c.lastJob.c_str(), -1, SQLITE_TRANSIENT);
    const std::int64_t rows = benchreports::stepRows(st, {1});
    if (text != ranged[0]) n += rows;
  }
  return n;
}

void BM_SqlListingRowsOnce(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = listingSql(c);
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlListingRowsOnce)->Unit(benchmark::kMillisecond);

void BM_WipListingMonthToDateUnposted(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(PRINTJCWORKINPROGRESS, c.listing, "P179$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_WipListingMonthToDateUnposted)->Unit(benchmark::kMillisecond);

void BM_SqlSummaryLinesLedgerWindow(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = benchreports::jobsLinesLedgerSql(c.from, c.to, c.firstJob, c.lastJob);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlSummaryLinesLedgerWindow)->Unit(benchmark::kMillisecond);

void BM_CompSummaryDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(PRINTJCCOMPSUMMARY, c.summary, "P77$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CompSummaryDateWindow)->Unit(benchmark::kMillisecond);

}  // namespace
