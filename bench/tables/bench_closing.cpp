// The estimate import: preview and import of a 10,000-line file against plain
// inserts of the same lines; the job closing browse's first page with its
// budget and cost sums on the large demo company against one query reading
// those jobs and sums.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "classlib/Shared.h"
#include "bench/ScratchFolder.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "tables/closing/EstimateImport.h"
#include "tables/closing/JobClosing.h"
#include "ui/HeadlessDriver.h"

namespace {

constexpr int kLines = 10000;
std::filesystem::path g_dir;
// The path of the generated estimate, handed to the import through the JCLIMITS record.
std::string g_file;

// Creates the company and the estimate file once. The company is not opened again on later calls,
// so the two import benchmarks must run ahead of the closing pair, which opens another one in the
// same process.
void importCompany() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("closing");
    db::Company::openOrCreate((g_dir / "import.tly").string());
    COSTCODELEN = 6;
    g_file = (g_dir / "estimate.csv").string();
    std::ofstream out(g_file);
    out << "Code,Type,Group,Qty,Budget,Description\r\n";
    char line[160];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(line, sizeof line, "%06d,%c,%03d,%d,\"%d,%03d.50\",Estimated line %d\r\n", i / 6, "LMSEGB"[i % 6], i % 7, 1 + i % 9,
                    1 + i % 40, i % 1000, i);
      out << line;
    }
    return true;
  }();
  (void)ready;
}

void BM_PreviewAndImport10000Lines(benchmark::State& state) {
  importCompany();
  for (db::File* f : {&JCLIMITS, &JCCOST}) db::OPEN(*f);
  // ReadSourceFile is given only the catalog, so the settings of the import reach it through this
  // shared record.
  db::CLEAR(JCLIMITS);
  JCL.PrintOrder = "C";
  JCL.TypeB = 1;
  JCL.Skip = 2;
  // The letters follow the columns of the file: code, type, group, quantity, budget, description.
  // A change to the generated columns must be made here too.
  JCL.ColumnLayout = "C00T00G00Q00B00D00";
  // Department carries the path of the source file here.
  JCL.Department = g_file;
  for (auto _ : state) {
    // Created anew on each round, so nothing it may have gathered in one round speeds up the next.
    tlyjc::CompanyCatalog catalog;
    const auto read = tlyjc::ReadSourceFile(catalog);
    const auto merged = tlyjc::MergeEstimateLines(read.result.preview);
    std::string failure;
    tlyjc::WriteEstimate("BENCH", "", merged, 'A', {}, failure);
    // The table is emptied with the clock stopped, so each round imports into an empty table and
    // the cleanup is not counted.
    state.PauseTiming();
    db::Connection::current()->exec("DELETE FROM JCCOST");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreviewAndImport10000Lines)->Unit(benchmark::kMillisecond);

void BM_PlainInserts10000Lines(benchmark::State& state) {
  importCompany();
  sqlite3* db = db::Connection::current()->handle();
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Each line needs its own number (the unique PrimaryRecordID): one MAX for the run.
    sqlite3_stmt* st = nullptr;
    // Stays 1 if the query fails; on an empty table COALESCE turns the null maximum into 0, which
    // also gives 1.
    std::int64_t first = 1;
    if (sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(PrimaryRecordID), 0) + 1 FROM JCCOST", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      first = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // ?6 and ?7 each stand twice, so one bound value fills both the original and the current
    // column.
    sqlite3_prepare_v2(db, "INSERT INTO JCCOST (RecordID, EntryMask, JobID, CostCode, CostType, GroupCode, OriginalBudget, CurrentBudget, "
                           "OriginalUnitBudget, CurrentUnitBudget, Description, PrimaryRecordID) "
                           "VALUES (?1, ?2, 'BENCH', ?3, ?4, ?5, ?6, ?6, ?7, ?7, ?8, ?9)",
                       -1, &st, nullptr);
    // The second character of type stays zero, so changing the first is enough to keep it a valid
    // string.
    char id[40], mask[20], code[8], type[2] = {0, 0}, group[4], desc[40];
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(code, sizeof code, "%06d", i / 6);
      type[0] = "LMSEGB"[i % 6];
      std::snprintf(group, sizeof group, "%03d", i % 7);
      std::snprintf(id, sizeof id, "BENCH     %-10s%s%s", code, type, group);
      std::snprintf(mask, sizeof mask, "%s%s%s", code, type, group);
      std::snprintf(desc, sizeof desc, "Estimated line %d", i);
      sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, mask, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, code, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, type, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, group, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 6, (1 + i % 40) * 100000 + (i % 1000) * 100 + 50);
      sqlite3_bind_int64(st, 7, (1 + i % 9) * 100);
      sqlite3_bind_text(st, 8, desc, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 9, first + i);
      const int rc = sqlite3_step(st);
      sqlite3_reset(st);
      if (rc != SQLITE_DONE) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Cleared outside the timing, as on the program's side, so both start each round from an empty
    // table.
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM JCCOST", nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainInserts10000Lines)->Unit(benchmark::kMillisecond);

void demoCompany() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("closing");
    // TLY_BENCH_COMPANY names a company file (the large demo company, made
    // with `tallyra-demo --size large FILE`); without it one is generated.
    const char* given = std::getenv("TLY_BENCH_COMPANY");
    // A variable that is set but empty counts as not set. A named file is opened as it is; only
    // without one is a company generated in the scratch folder.
    const std::string path = given && *given ? std::string(given) : (g_dir / "large.tly").string();
    if (!given || !*given) data::generateDemoCompany(path, data::demoOptions(data::DemoSize::Large));
    db::Company::open(path);
    return true;
  }();
  (void)ready;
}

void BM_ClosingBrowseFirstPageWithSums(benchmark::State& state) {
  demoCompany();
  GLO.RECORDCOUNTS = 0;
  for (auto _ : state) {
    ui::Script s;
    // The window is closed as soon as it is up, so a round covers opening it, filling the first
    // page and closing it.
    s.window("Job Closing").press("?CLOSE");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = 0;
    CLOSEJOBBROWSE();
  }
}
BENCHMARK(BM_ClosingBrowseFirstPageWithSums)->Unit(benchmark::kMillisecond);

void BM_PlainSqlFirstPageJobsAndSums(benchmark::State& state) {
  demoCompany();
  sqlite3* db = db::Connection::current()->handle();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // The two sums are computed per job, and LIMIT 50 keeps them to the first fifty open jobs in
    // order of their id. A job without cost lines gives a null sum, which sqlite3_column_int64
    // reads as 0.
    sqlite3_prepare_v2(db, "SELECT h.JobID, h.JobName, h.CurrentContract, h.Billed, h.Received, "
                           "(SELECT SUM(c.CurrentBudget) FROM JCCOST c WHERE c.JobID = h.JobID COLLATE NOCASE), "
                           "(SELECT SUM(c.CostToDate) FROM JCCOST c WHERE c.JobID = h.JobID COLLATE NOCASE) "
                           "FROM JCHEADER h WHERE h.Closed = 0 ORDER BY h.JobID COLLATE NOCASE LIMIT 50",
                       -1, &st, nullptr);
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 5) + sqlite3_column_int64(st, 6);
    sqlite3_finalize(st);
    // Marks the total as used, so that reading the columns is not optimized away.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainSqlFirstPageJobsAndSums)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
