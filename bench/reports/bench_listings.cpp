// The job listing with its budget section over every job into page files,
// the job labels and the totals by classification, each against plain SQL
// that reads the same rows: the jobs with their budget lines and
// subcontractors' names, the jobs' label fields, and one GROUP BY over the
// jobs by category and classification.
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

extern "C" void PRINTJOBLISTING();
extern "C" void JCAVERY5160();
extern "C" void PRINTJOBTOTALSBYCLASS();

namespace {

using benchreports::preview;

struct Company {
  std::string path;
  std::uint32_t listing = 0, totals = 0;
  rt::Date from = 0, to = 0;
};

std::uint32_t addFormat(const char* kind) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = kind;
  JCL.ReportTitle = "Benchmark";
  JCL.UserID = "ADM";
  for (auto* name : {&JCL.ProjectManager, &JCL.Superintendent, &JCL.Salesman, &JCL.Foreman, &JCL.Estimator})
    *name = "All";
  if (std::string(kind) == "Job Listing") {
    JCL.Orientation = "C";
    JCL.SuppressJobName = 1;
    JCL.SelectedAmounts = 1;
  } else {
    JCL.Skip = JCL.Unfinished = 1;
    JCL.DateTo = rt::TODAY();
  }
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  c.path = benchreports::openBenchCompany("tlylist-bench", c.from, c.to);
  c.listing = addFormat("Job Listing");
  c.totals = addFormat("Job Totals By Class");
  return c;
}

void run(std::uint32_t id, void (*procedure)(), const char* progress) {
  const char* const windows[] = {progress};
  benchreports::runSavedFormat(id, windows, procedure);
}

// Every job with its customer, budget lines and their vendors' names.
std::int64_t plainListing() {
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT j.\"JobID\", j.\"JobName\", a.\"CustomerName\", c.\"EntryMask\", c.\"Description\", "
      "c.\"OriginalBudget\", c.\"CurrentBudget\", c.\"CostToDate\", c.\"CurrentUnitBudget\", c.\"UnitsToDate\", "
      "c.\"UnitName\", v.\"VendorName\" FROM \"JCHEADER\" j "
      "LEFT JOIN \"ARCUST\" a ON a.\"CustomerID\" = j.\"CustomerID\" "
      "LEFT JOIN \"JCCOST\" c ON c.\"JobID\" = j.\"JobID\" COLLATE NOCASE "
      "LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = c.\"VendorNo\" "
      "WHERE NOT (j.\"JobID\" = '') ORDER BY j.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  std::int64_t n = 0, total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    total += sqlite3_column_int64(st, 6) + sqlite3_column_bytes(st, 4) + sqlite3_column_bytes(st, 11);
    ++n;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return n;
}

// Every job's fields a label prints, through the job key.
std::int64_t plainLabels() {
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"JobID\", \"JobName\", \"Address\", \"Address2\", \"City\", \"State\", \"Zip\", \"Province\", "
      "\"Country\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE");
  std::int64_t n = 0, total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < 9; ++i) total += sqlite3_column_bytes(st, i);
    ++n;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return n;
}

// Jobs begun in the two fiscal years, counted and summed by category and
// classification.
std::int64_t plainTotals(rt::Date priorEnd, rt::Date currentEnd, rt::Date beforeEnd) {
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"Category\", \"Classification\", "
      "SUM(\"BeginConstDate\" > ?2 AND \"BeginConstDate\" <= ?3), "
      "SUM(CASE WHEN \"BeginConstDate\" > ?2 AND \"BeginConstDate\" <= ?3 THEN \"CurrentContract\" END), "
      "SUM(\"BeginConstDate\" > ?1 AND \"BeginConstDate\" <= ?2), "
      "SUM(CASE WHEN \"BeginConstDate\" > ?1 AND \"BeginConstDate\" <= ?2 THEN \"CurrentContract\" END) "
      "FROM \"JCHEADER\" WHERE \"BeginConstDate\" <> 0 GROUP BY \"Category\", \"Classification\" "
      "ORDER BY \"Category\", \"Classification\"",
      "totals by category and classification: no key holds them");
  sqlite3_bind_int(st, 1, beforeEnd);
  sqlite3_bind_int(st, 2, priorEnd);
  sqlite3_bind_int(st, 3, currentEnd);
  std::int64_t n = 0, total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    total += sqlite3_column_int64(st, 2) + sqlite3_column_int64(st, 3);
    ++n;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return n;
}

void BM_SqlJobsBudgetLines(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = plainListing();
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlJobsBudgetLines)->Unit(benchmark::kMillisecond);

void BM_JobListingBudget(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.listing, PRINTJOBLISTING, "P144$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_JobListingBudget)->Unit(benchmark::kMillisecond);

void BM_SqlJobLabelFields(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = plainLabels();
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlJobLabelFields)->Unit(benchmark::kMillisecond);

// Labels of the listing's format (every job), three across.
void BM_JobLabels(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.listing, JCAVERY5160, "P701$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_JobLabels)->Unit(benchmark::kMillisecond);

void BM_SqlTotalsByClass(benchmark::State& state) {
  company();
  const rt::Date today = rt::TODAY();
  const int y = rt::YEAR(today), m = rt::MONTH(today);
  const rt::Date e = rt::DATE(m, rt::daysInMonth(y, m), y), p = rt::DATE(m, rt::daysInMonth(y - 1, m), y - 1),
                 q = rt::DATE(m, rt::daysInMonth(y - 2, m), y - 2);
  std::int64_t n = 0;
  for (auto _ : state) n = plainTotals(p, e, q);
  state.counters["groups"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlTotalsByClass)->Unit(benchmark::kMillisecond);

void BM_TotalsByClass(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.totals, PRINTJOBTOTALSBYCLASS, "P465$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_TotalsByClass)->Unit(benchmark::kMillisecond);

}  // namespace
