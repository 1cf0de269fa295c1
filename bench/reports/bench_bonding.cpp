// The contracts-in-progress report, long letter layout, over every job with a
// date cutoff into page files, against plain SQL reading what it reads (the
// jobs and their billing, lines, order lines and change orders); and the
// prior-year reset against one SQL aggregate of the same ledger rows per job
// plus the same job updates in one transaction.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
// The reset writes every job: it runs on a copy of the company.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/Company.h"
#include "db/File.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/bonding/PriorYear.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTJCBONDING();

namespace {

using benchreports::preview;

struct Company {
  std::string path, copy;
  std::uint32_t format = 0;
  rt::Date from = 0, to = 0;
  std::uint16_t lastPeriod = 0;
};

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  c.path = benchreports::openBenchCompany("tlybnd-bench", c.from, c.to);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  tlyjc::bonding::DefaultBondingFormat(JCL, "ADM");
  JCL.ReportTitle = "Benchmark, long letter with a cutoff";
  JCL.BondingFormat = "L";
  JCL.PaginateJobs = JCL.SJournal = 1;
  JCL.SelectedDates = 1;
  JCL.DateFrom = c.from;
  JCL.DateTo = c.to;
  db::ADD(JCLIMITS);
  c.format = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  sqlite3_stmt* st = tlybench::rawPrepare("SELECT MIN(\"FiscalPeriod\"), MAX(\"FiscalPeriod\") FROM \"GLTRANS\"");
  if (sqlite3_step(st) == SQLITE_ROW)
    c.lastPeriod = static_cast<std::uint16_t>((sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1)) / 2);
  sqlite3_reset(st);
  return c;
}

// The company's copy for the runs that write.
void openCopy(Company& c) {
  if (c.copy.empty()) {
    c.copy = (tlybench::ScratchFolder("tlybnd-bench") / "written-copy.tly").string();
    // The formats added since the company opened are in its log until a
    // checkpoint: the copy must hold them, so that the report runs on the
    // copy as on the company whatever order the benchmarks run in.
    sqlite3_wal_checkpoint_v2(db::Connection::current()->handle(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    db::Company::close();
    std::filesystem::copy_file(c.path, c.copy, std::filesystem::copy_options::overwrite_existing);
    if (!db::Company::open(c.copy)) std::exit(1);
  }
}

// What the report reads, a statement each through the keys (the jobs with
// their billing, the lines with their ledger sums, the order lines, the
// change orders). Answers the lines read.
std::int64_t bondingReads(const Company& c) {
  static sqlite3_stmt* jobs = tlybench::rawPrepare(benchreports::bondingJobsText(benchreports::kFileSql));
  static sqlite3_stmt* changeOrders =
      tlybench::rawPrepare(benchreports::bondingChangeOrdersText(benchreports::kFileSql));
  sqlite3_bind_int(jobs, 1, c.from);
  sqlite3_bind_int(jobs, 2, c.to);
  benchreports::stepRows(jobs, {1, 5});
  const std::int64_t lines = benchreports::jobsLinesLedgerSql(c.from, c.to);
  benchreports::jobsOrderLinesSql();
  benchreports::stepRows(changeOrders, {2, 3});
  return lines;
}

void BM_SqlBondingReads(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = bondingReads(c);
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlBondingReads)->Unit(benchmark::kMillisecond);

void BM_BondingLongLetterCutoff(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) {
    GLO.PRINTPREVIEW = 1;
    USERID = "ADM";
    ui::Script s;
    s.allow("P83$PROGRESSWINDOW").allow("Retrieving Job Information ...");
    if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
      s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    ui::HeadlessDriver d(s);
    REPORTFILTER = std::to_string(c.format);
    PRINTJCBONDING();
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_BondingLongLetterCutoff)->Unit(benchmark::kMillisecond);

// Each job's prior-year billings and cost in one aggregate, then every job
// written in one transaction.
void BM_SqlPriorYearSumsAndUpdates(benchmark::State& state) {
  Company& c = company();
  openCopy(c);
  std::int64_t jobs = 0;
  for (auto _ : state) {
    sqlite3_stmt* sums = tlybench::rawPrepare(
        "SELECT UPPER(\"JobID\"), "
        "SUM(CASE WHEN substr(\"SubsidiaryCode\", 11, 10) = '0000000000' OR \"JobBilling\" <> 0 THEN "
        "CASE WHEN \"CreditDebit\" = 'C' THEN \"Amount\" ELSE -\"Amount\" END ELSE 0 END), "
        "SUM(CASE WHEN substr(\"SubsidiaryCode\", 11, 10) = '0000000000' OR \"JobBilling\" <> 0 THEN 0 ELSE "
        "CASE WHEN \"CreditDebit\" = 'D' THEN \"Amount\" ELSE -\"Amount\" END END) "
        "FROM \"GLTRANS\" WHERE \"JobID\" <> '' AND \"JournalID\" NOT IN ('C/R', 'J/C') AND \"FiscalPeriod\" <= ?1 "
        "GROUP BY UPPER(\"JobID\")",
        "the ledger to the period summed by job: the period key holds no job order");
    sqlite3_stmt* update = tlybench::rawPrepare(
        "UPDATE \"JCHEADER\" SET \"PriorYearsBillings\" = ?1, \"PriorYearsCost\" = ?2, \"PriorYearsProfit\" = ?3 "
        "WHERE \"JobID\" = ?4 COLLATE NOCASE AND NOT (\"JobID\" = '')");
    sqlite3_exec(db::Connection::current()->handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_int(sums, 1, c.lastPeriod);
    jobs = 0;
    while (sqlite3_step(sums) == SQLITE_ROW) {
      const std::int64_t billings = sqlite3_column_int64(sums, 1), cost = sqlite3_column_int64(sums, 2);
      sqlite3_bind_int64(update, 1, billings);
      sqlite3_bind_int64(update, 2, cost);
      sqlite3_bind_int64(update, 3, billings - cost);
      sqlite3_bind_text(update, 4, reinterpret_cast<const char*>(sqlite3_column_text(sums, 0)), -1, SQLITE_TRANSIENT);
      sqlite3_step(update);
      sqlite3_reset(update);
      ++jobs;
    }
    sqlite3_exec(db::Connection::current()->handle(), "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(sums);
    sqlite3_finalize(update);
  }
  state.counters["jobs"] = static_cast<double>(jobs);
}
BENCHMARK(BM_SqlPriorYearSumsAndUpdates)->Unit(benchmark::kMillisecond);

void BM_ResetPriorYear(benchmark::State& state) {
  Company& c = company();
  openCopy(c);
  std::size_t jobs = 0;
  for (auto _ : state) {
    const auto sums = tlyjc::bonding::SumPriorYears(c.lastPeriod);
    if (!sums) {
      state.SkipWithError("the ledger could not be read");
      break;
    }
    jobs = sums->size();
    ui::Script s;
    ui::HeadlessDriver d(s);
    if (!tlyjc::bonding::WritePriorYears(*sums)) state.SkipWithError("the reset failed");
  }
  state.counters["jobs"] = static_cast<double>(jobs);
}
BENCHMARK(BM_ResetPriorYear)->Unit(benchmark::kMillisecond);

}  // namespace
