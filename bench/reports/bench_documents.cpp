// The change order listing over every job in the detail layout against
// plain SQL reading the same rows once: the change orders, their cost
// details, the jobs' budget lines and the jobs.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "data/Globals.h"
#include "db/File.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTCHANGEORDERLISTING();

namespace {

using benchreports::preview;

struct Company {
  std::string path;
  std::uint32_t format = 0;
};

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  rt::Date from = 0, to = 0;
  c.path = benchreports::openBenchCompany("tlydoc-bench", from, to);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Change Order Listing";
  JCL.ReportTitle = "Benchmark: every job in detail";
  JCL.DetailSummary = "D";
  JCL.PrintOrder = "C";
  JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = 1;
  JCL.PrintAmounts = JCL.PrintNotes = 1;
  db::ADD(JCLIMITS);
  c.format = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return c;
}

// The change orders in job order, each one's details, and each job's
// budget lines and header once. The job key's index leaves out the blank
// job, so the header's statement says so to be able to seek through it.
std::int64_t listingSql() {
  sqlite3_stmt* orders = tlybench::rawPrepare(
      "SELECT \"JobID\", \"COID\", \"ChangeOrderID\", \"Status\", \"ApprovedAmt\", \"RequestedAmt\" FROM \"JCCOH\" "
      "ORDER BY \"JobID\" COLLATE NOCASE, \"ChangeOrderID\"");
  sqlite3_stmt* details = tlybench::rawPrepare(
      "SELECT \"CostCode\", \"BudgetRevisionAmt\", \"QuantityRevisionAmt\" FROM \"JCCOD\" WHERE \"COID\" = ?1");
  sqlite3_stmt* lines = tlybench::rawPrepare(
      "SELECT \"EntryMask\", \"CostType\", \"Description\" FROM \"JCCOST\" WHERE \"JobID\" = ?1 COLLATE NOCASE");
  sqlite3_stmt* job = tlybench::rawPrepare(
      "SELECT \"JobName\", \"OriginalContract\", \"Active\", \"Closed\" FROM \"JCHEADER\" "
      "WHERE \"JobID\" = ?1 COLLATE NOCASE AND NOT (\"JobID\" = '')");
  std::int64_t total = 0, n = 0;
  std::string last;
  while (sqlite3_step(orders) == SQLITE_ROW) {
    const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(orders, 0));
    if (id != last) {
      last = id;
      for (sqlite3_stmt* st : {lines, job}) {
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
        sqlite3_reset(st);
      }
    }
    total += sqlite3_column_int64(orders, 4);
    sqlite3_bind_int(details, 1, sqlite3_column_int(orders, 1));
    while (sqlite3_step(details) == SQLITE_ROW) total += sqlite3_column_int64(details, 1), ++n;
    sqlite3_reset(details);
    ++n;
  }
  sqlite3_reset(orders);
  benchmark::DoNotOptimize(total);
  return n;
}

void BM_SqlChangeOrderListingRows(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = listingSql();
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlChangeOrderListingRows)->Unit(benchmark::kMillisecond);

void BM_ChangeOrderListingDetail(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) {
    GLO.PRINTPREVIEW = 1;
    USERID = "ADM";
    REPORTFILTER = std::to_string(c.format);
    ui::Script s;
    s.allow("P83$PROGRESSWINDOW");
    if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
      s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    ui::HeadlessDriver d(s);
    PRINTCHANGEORDERLISTING();
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_ChangeOrderListingDetail)->Unit(benchmark::kMillisecond);

}  // namespace
