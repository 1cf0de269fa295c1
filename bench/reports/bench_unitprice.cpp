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

// The texts the report prints of each line, beside the figures it works from.
#define TLY_PRINTED_LINE_TEXTS "\"JobID\", \"CostCode\", \"CostType\", \"GroupCode\", \"UnitName\", \"Description\""
#define TLY_PRINTED_LINE_TEXTS_OF_C \
  "c.\"JobID\", c.\"CostCode\", c.\"CostType\", c.\"GroupCode\", c.\"UnitName\", c.\"Description\""

// The labor and material lines in record-id order with the columns the
// report reads; with a window, each line's ledger rows in it summed
// (credits off): one statement.
std::int64_t plainSql(const Company& c, bool window) {
  static sqlite3_stmt* lines = tlybench::rawPrepare(
      "SELECT \"RecordID\", \"CurrentUnitBudget\", \"CurrentBudget\", \"UnitsToDate\", \"CostToDate\", "
      "\"PercentComplete\", " TLY_PRINTED_LINE_TEXTS " FROM \"JCCOST\" WHERE \"CostType\" IN ('L', 'M') ORDER BY \"RecordID\" COLLATE NOCASE");
  static sqlite3_stmt* windowed = tlybench::rawPrepare(
      "SELECT c.\"RecordID\", c.\"CurrentUnitBudget\", c.\"CurrentBudget\", c.\"UnitsToDate\", c.\"CostToDate\", "
      "c.\"PercentComplete\", " TLY_PRINTED_LINE_TEXTS_OF_C ", SUM(CASE WHEN g.\"CreditDebit\" = 'C' THEN -g.\"Amount\" ELSE g.\"Amount\" END), "
      "SUM(CASE WHEN g.\"CreditDebit\" = 'C' THEN -g.\"SubsidiaryQuantity\" ELSE g.\"SubsidiaryQuantity\" END) "
      "FROM \"JCCOST\" c LEFT JOIN \"GLTRANS\" g ON g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE NOCASE AND "
      "g.\"TransDate\" BETWEEN ?1 AND ?2 WHERE c.\"CostType\" IN ('L', 'M') GROUP BY c.\"RecordID\" COLLATE NOCASE "
      "ORDER BY c.\"RecordID\" COLLATE NOCASE");
  if (!window) return benchreports::stepRows(lines, {2, 4});
  sqlite3_bind_int(windowed, 1, c.from);
  sqlite3_bind_int(windowed, 2, c.to);
  return benchreports::stepRows(windowed, {2, 4, 12, 13});
}

void run(std::uint32_t id) {
  const char* const windows[] = {"P48$PROGRESSWINDOW"};
  benchreports::runSavedFormat(id, windows, [] { PRINTUNITPRICESERVER(); });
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
