// The labor unit price report over every job of a company into page files,
// with a transaction date window and without, each against plain SQL that
// reads the same rows: the labor and material budget lines in record-id
// order, and with the window each line's ledger rows inside it.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTUNITPRICESERVER();

namespace {

using benchreports::preview;

struct Company {
  std::string path;
  std::uint32_t window = 0, whole = 0;
  rt::Date from = 0, to = 0;
};

std::uint32_t addFormat(bool window, const Company& c) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Unit Price Report";
  JCL.ReportTitle = window ? "Benchmark, date window" : "Benchmark";
  JCL.SummaryType = "L";
  JCL.UserID = "ADM";
  for (auto* name : {&JCL.ProjectManager, &JCL.Superintendent, &JCL.Salesman, &JCL.Foreman, &JCL.Estimator})
    *name = "All";
  if (window) {
    JCL.SelectedDates = 1;
    JCL.DateFrom = c.from;
    JCL.DateTo = c.to;
  }
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  c.path = benchreports::openBenchCompany("tlyupr-bench", c.from, c.to);
  c.window = addFormat(true, c);
  c.whole = addFormat(false, c);
  return c;
}

// The labor and material lines in record-id order; with a window, each
// line's ledger rows in it summed (credits off).
std::int64_t plainSql(const Company& c, bool window) {
  sqlite3_stmt* lines = tlybench::rawPrepare(
      "SELECT \"RecordID\", \"CurrentUnitBudget\", \"CurrentBudget\", \"UnitsToDate\", \"CostToDate\", "
      "\"PercentComplete\" FROM \"JCCOST\" WHERE \"CostType\" IN ('L', 'M') ORDER BY \"RecordID\"");
  sqlite3_stmt* ledger = tlybench::rawPrepare(
      "SELECT SUM(CASE WHEN \"CreditDebit\" = 'C' THEN -\"Amount\" ELSE \"Amount\" END), "
      "SUM(CASE WHEN \"CreditDebit\" = 'C' THEN -\"SubsidiaryQuantity\" ELSE \"SubsidiaryQuantity\" END) "
      "FROM \"GLTRANS\" WHERE \"SubsidiaryCode\" = ?1 COLLATE NOCASE AND \"TransDate\" BETWEEN ?2 AND ?3");
  std::int64_t total = 0, n = 0;
  while (sqlite3_step(lines) == SQLITE_ROW) {
    total += sqlite3_column_int64(lines, 2) + sqlite3_column_int64(lines, 4);
    if (window) {
      sqlite3_bind_text(ledger, 1, reinterpret_cast<const char*>(sqlite3_column_text(lines, 0)), -1,
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(ledger, 2, c.from);
      sqlite3_bind_int(ledger, 3, c.to);
      if (sqlite3_step(ledger) == SQLITE_ROW) total += sqlite3_column_int64(ledger, 0) + sqlite3_column_int64(ledger, 1);
      sqlite3_reset(ledger);
    }
    ++n;
  }
  sqlite3_reset(lines);
  benchmark::DoNotOptimize(total);
  return n;
}

void run(std::uint32_t id) {
  GLO.PRINTPREVIEW = 1;
  USERID = "ADM";
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = id;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  db::CLOSE(JCLIMITS);
  ui::Script s;
  s.allow("P48$PROGRESSWINDOW");
  if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(s);
  REPORTFILTER = std::to_string(id);
  PRINTUNITPRICESERVER();
}

void BM_SqlLaborLinesInWindow(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = plainSql(c, true);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLaborLinesInWindow)->Unit(benchmark::kMillisecond);

void BM_LaborUnitPriceDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.window);
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_LaborUnitPriceDateWindow)->Unit(benchmark::kMillisecond);

void BM_SqlLaborLines(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = plainSql(c, false);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLaborLines)->Unit(benchmark::kMillisecond);

void BM_LaborUnitPrice(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.whole);
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_LaborUnitPrice)->Unit(benchmark::kMillisecond);

}  // namespace
