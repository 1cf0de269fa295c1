// Summary reports C (cost versus billing, with a transaction date window)
// and H (blended, with unposted timesheets and payables) over every job of
// a company (H also over job ranges of just under and just over half the
// jobs, and with a date window), into page files, each against plain SQL
// that reads the same rows: for C the jobs, their lines and each line's
// ledger rows in the window; for H the jobs, their lines and the unposted
// batches' rows once. With a date window too: A (cost by type), the KLW
// summary and the Vantor report, against the jobs, their lines and each
// line's ledger rows in the window (KLW also each job's change orders and
// their lines, Vantor each job's invoice rows).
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
#include "frame/CallByName.h"
#include "reports/summary/SummaryServer.h"
#include "ui/HeadlessDriver.h"

namespace {

struct Company {
  std::string path;
  std::uint32_t costBilling = 0, blended = 0, blendedWindow = 0, costByType = 0, customer = 0;
  rt::Date from = 0, to = 0;
};

using benchreports::preview;

std::uint32_t addFormat(const char* type, bool window, const Company& c, const std::string& jobTo = "") {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Summary Report";
  JCL.ReportTitle = std::string("Benchmark ") + type;
  JCL.SummaryType = type;
  JCL.Orientation = "P";
  if (window) {
    JCL.SelectedDates = 1;
    JCL.DateFrom = c.from;
    JCL.DateTo = c.to;
  } else {
    JCL.UDJournal1 = JCL.UDJournal2 = 1;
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
  c.path = benchreports::openBenchCompany("tlysum-bench", c.from, c.to);
  c.costBilling = addFormat("C", true, c);
  c.blended = addFormat("H", false, c);
  c.blendedWindow = addFormat("H", true, c);
  c.costByType = addFormat("A", true, c);
  c.customer = addFormat("F", true, c);
  return c;
}

std::int64_t column(sqlite3_stmt* st) {
  std::int64_t n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) n += sqlite3_column_int64(st, 0);
  sqlite3_reset(st);
  return n;
}

// Report C's rows: jobs, lines, each line's ledger rows in the window and
// each job's billing rows in it.
std::int64_t plainSqlCostBilling(const Company& c) {
  static sqlite3_stmt* billing = tlybench::rawPrepare(
      "SELECT h.\"JobID\", (SELECT SUM(g.\"Amount\") FROM \"GLTRANS\" g WHERE g.\"JobID\" = h.\"JobID\" COLLATE "
      "NOCASE AND g.\"TransDate\" BETWEEN ?1 AND ?2) FROM \"JCHEADER\" h WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" "
      "COLLATE NOCASE");
  const std::int64_t n = benchreports::jobsLinesLedgerSql(c.from, c.to);
  sqlite3_bind_int(billing, 1, c.from);
  sqlite3_bind_int(billing, 2, c.to);
  benchreports::stepRows(billing, {1});
  return n;
}

// Report H's rows without a window: jobs, lines, change orders, and the
// unposted timesheet and payables rows read once.
std::int64_t plainSqlBlended() {
  std::int64_t n = 0;
  for (const char* sql : {"SELECT COUNT(*) FROM \"JCHEADER\"", "SELECT SUM(\"CurrentBudget\" + \"CostToDate\") FROM \"JCCOST\"",
                          "SELECT SUM(\"ApprovedAmt\") FROM \"JCCOH\"", "SELECT SUM(\"BudgetRevisionAmt\") FROM \"JCCOD\"",
                          "SELECT SUM(\"RegularAmount\" + \"OvertimeAmount\" + \"PremiumAmount\") FROM \"PRTIMDET\"",
                          "SELECT SUM(\"Amount\") FROM \"APINVB\"", "SELECT SUM(\"Amount\") FROM \"APDETB\""})
    n += column(tlybench::rawPrepare(sql));
  benchmark::DoNotOptimize(n);
  return n;
}

// The rows the date-window reports A, F (KLW) and F (Vantor) read: jobs,
// their lines, each line's posted ledger rows in the window; with
// `changeOrders` each job's change orders and their lines, with `invoices`
// each job's invoice rows (subsidiary code the job id and ten zeros) in the
// window: one statement over the lines, one over the jobs.
std::int64_t plainSqlLinesInWindow(const Company& c, bool changeOrders, bool invoices) {
  static sqlite3_stmt* lines = tlybench::rawPrepare(
      "SELECT c.\"RecordID\", c.\"CostType\", c.\"CurrentBudget\", (SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' "
      "THEN g.\"Amount\" ELSE -g.\"Amount\" END) FROM \"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE "
      "NOCASE AND g.\"TransDate\" BETWEEN ?1 AND ?2 AND g.\"Posted\" <> 0) FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON "
      "c.\"JobID\" = h.\"JobID\" COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" COLLATE NOCASE");
  static sqlite3_stmt* jobs[2][2] = {};
  sqlite3_stmt*& perJob = jobs[changeOrders][invoices];
  if (!perJob && (changeOrders || invoices))
    perJob = tlybench::rawPrepare(
        std::string("SELECT h.\"JobID\"") +
        (invoices ? ", (SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' THEN g.\"Amount\" ELSE -g.\"Amount\" END) FROM "
                    "\"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = h.\"JobID\" || SUBSTR('          ', 1, "
                    "MAX(0, 10 - LENGTH(h.\"JobID\"))) || '0000000000' COLLATE NOCASE AND g.\"TransDate\" BETWEEN ?1 AND ?2 AND g.\"Posted\" <> 0)"
                  : ", 0") +
        (changeOrders ? ", (SELECT SUM(o.\"ApprovedAmt\") + IFNULL(SUM(d.\"BudgetRevisionAmt\"), 0) FROM \"JCCOH\" o "
                        "LEFT JOIN \"JCCOD\" d ON d.\"COID\" = o.\"COID\" WHERE o.\"JobID\" = h.\"JobID\" COLLATE NOCASE)"
                      : ", 0") +
        " FROM \"JCHEADER\" h WHERE NOT (h.\"JobID\" = '') ORDER BY h.\"JobID\" COLLATE NOCASE");
  for (sqlite3_stmt* st : {lines, perJob}) {
    if (!st) continue;
    if (sqlite3_bind_parameter_count(st) >= 2) {
      sqlite3_bind_int(st, 1, c.from);
      sqlite3_bind_int(st, 2, c.to);
    }
  }
  const std::int64_t n = benchreports::stepRows(lines, {2, 3});
  if (perJob) benchreports::stepRows(perJob, {1, 2});
  return n;
}

void run(std::uint32_t id, const char* progress, const char* procedure = nullptr) {
  const char* const windows[] = {progress};
  benchreports::runSavedFormat(id, windows, [&] {
    if (procedure) {
      tlyjc::summary::ResetSummaryRequests();
      tlyjc::CallProcedure(procedure);
    } else {
      tlyjc::summary::PrintSummaryFormat(JCL);
    }
  });
}

void BM_SqlCostBillingRows(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = plainSqlCostBilling(c);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlCostBillingRows)->Unit(benchmark::kMillisecond);

void BM_CostVsBillingDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.costBilling, "P98$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CostVsBillingDateWindow)->Unit(benchmark::kMillisecond);

void BM_SqlBlendedRows(benchmark::State& state) {
  company();
  for (auto _ : state) plainSqlBlended();
}
BENCHMARK(BM_SqlBlendedRows)->Unit(benchmark::kMillisecond);

void BM_BlendedUnpostedCosts(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.blended, "P284$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_BlendedUnpostedCosts)->Unit(benchmark::kMillisecond);

// Report H over a job range holding the first `percent` of the jobs: under
// half the lines are read in job order beside the job walk, from half on
// every line is summed in stored order.
void BM_BlendedJobRange(benchmark::State& state) {
  const Company& c = company();
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE LIMIT 1 OFFSET "
      "(SELECT COUNT(*) FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '')) * ?1 / 100 - 1");
  sqlite3_bind_int64(st, 1, state.range(0));
  std::string last;
  if (sqlite3_step(st) == SQLITE_ROW) last = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_reset(st);
  const std::uint32_t id = addFormat("H", false, c, last);
  for (auto _ : state) run(id, "P284$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_BlendedJobRange)->Arg(45)->Arg(55)->Unit(benchmark::kMillisecond);

void BM_BlendedDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.blendedWindow, "P284$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_BlendedDateWindow)->Unit(benchmark::kMillisecond);

// Argument: 0 plain (A), 1 with change orders (KLW), 2 with invoices (Vantor).
void BM_SqlLinesInWindow(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = plainSqlLinesInWindow(c, state.range(0) == 1, state.range(0) == 2);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlLinesInWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CostByTypeDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.costByType, "P25$PROGRESSWINDOW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_CostByTypeDateWindow)->Unit(benchmark::kMillisecond);

void BM_KlwDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.customer, "P305$PROGRESSWINDOW", "PRINTKLW");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_KlwDateWindow)->Unit(benchmark::kMillisecond);

void BM_VantorDateWindow(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) run(c.customer, "P146$PROGRESSWINDOW", "PRINTVANTORCUSTOM");
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_VantorDateWindow)->Unit(benchmark::kMillisecond);

}  // namespace
