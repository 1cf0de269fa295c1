// Table layer against plain sqlite3 prepared-statement loops over the same
// rows: NEXT in key order, GET by a unique key, inserts in a transaction.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchTable.h"

namespace {

using benchdb::Row;

// Walks, looks up and inserts BENCHCOST rows once through the table layer and once through sqlite3
// directly, timing each. The first benchmark to call company() builds a temporary file of kRows
// rows and picks the lookup keys; later ones share it until the process exits. The plain side
// opens a second connection to that file while the company's own stays open. The insert pair
// deletes what it added and checkpoints at the end, so the walks still count exactly kRows rows.
constexpr int kRows = 1000000;

// Columns are read by their position in columnList(), so the two must change together. rowid and
// tly_ver have no place in Row and are fetched only to be dropped. Text is copied out because
// sqlite3's pointers last only until the next step or reset.
void loadRaw(sqlite3_stmt* st, Row& r) {
  auto text = [&](int c, char* p, std::size_t n) {
    benchdb::copyText(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                      static_cast<std::size_t>(sqlite3_column_bytes(st, c)), p, n);
  };
  (void)sqlite3_column_int64(st, 0);
  (void)sqlite3_column_int64(st, 1);
  text(2, r.job.data(), 10);
  text(3, r.code.data(), 10);
  text(4, r.type.data(), 1);
  r.line = static_cast<std::int32_t>(sqlite3_column_int64(st, 5));
  // Budget and Cost are held as whole hundredths: fill(100) gives a raw budget of 1300, which is
  // 13.00.
  r.budget = sqlite3_column_int64(st, 6);
  r.cost = sqlite3_column_int64(st, 7);
  r.posted = static_cast<std::int32_t>(sqlite3_column_int64(st, 8));
  text(9, r.desc.data(), 30);
}

struct Company {
  std::string path;
  benchdb::Lookups keys;
  Company() {
    // The process id keeps two runs at once apart; a leftover file of the same name is removed
    // before create().
    path = (std::filesystem::temp_directory_path() / ("tly_bench_" + std::to_string(::getpid()) + ".tly")).string();
    std::filesystem::remove(path);
    db::Company::create(path);
    db::OPEN(BENCHCOST);
    benchdb::addRows(kRows);
    // Start every benchmark from a checkpointed file.
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    keys.pick(kRows);
  }
  ~Company() {
    // The company lets go of the file before it and its WAL companions are deleted.
    db::Company::close();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
  }
};

// Built on the first call and kept, since the library may run a benchmark function several times
// to settle its iteration count. Benchmarks call it before their timing loop, which keeps the load
// out of the figures.
Company& company() {
  static Company c;
  return c;
}

sqlite3* rawOpen() {
  sqlite3* h = nullptr;
  sqlite3_open_v2(company().path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
  return h;
}

void BM_Next_Table(benchmark::State& state) {
  company();
  benchdb::tableNext(state, kRows);
}
BENCHMARK(BM_Next_Table)->Unit(benchmark::kMillisecond);

void BM_Next_RawSqlite(benchmark::State& state) {
  company();
  sqlite3* h = rawOpen();
  sqlite3_stmt* st = nullptr;
  // The order repeats KEYJOBCODE's fields, case ignored in the two text ones, with rowid last to
  // settle ties.
  sqlite3_prepare_v2(h,
                     (std::string("SELECT ") + benchdb::columnList(false) +
                      " FROM BENCHCOST ORDER BY JobID COLLATE NOCASE, CostCode COLLATE NOCASE, LineNo, rowid")
                         .c_str(),
                     -1, &st, nullptr);
  Row r;
  for (auto _ : state) {
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      loadRaw(st, r);
      ++n;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(r);
    if (n != kRows) state.SkipWithError("row count");
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Next_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_Get_Table(benchmark::State& state) { benchdb::tableGet(state, company().keys); }
BENCHMARK(BM_Get_Table);

void BM_Get_RawSqlite(benchmark::State& state) {
  const benchdb::Lookups& c = company().keys;
  sqlite3* h = rawOpen();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     (std::string("SELECT ") + benchdb::columnList(false) +
                      " FROM BENCHCOST WHERE JobID COLLATE NOCASE = ?1 AND CostCode COLLATE NOCASE = ?2 AND LineNo = ?3 "
                      "LIMIT 1")
                         .c_str(),
                     -1, &st, nullptr);
  Row r;
  std::size_t i = 0;
  for (auto _ : state) {
    // SQLITE_STATIC makes sqlite3 use the strings in place. That holds because the keys live in
    // the static Company and don't change after pick().
    sqlite3_bind_text(st, 1, c.jobs[i].data(), static_cast<int>(c.jobs[i].size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, c.codes[i].data(), static_cast<int>(c.codes[i].size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, c.lines[i]);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("not found");
    loadRaw(st, r);
    // Binding to a statement that was stepped but not reset fails, so the reset must come before
    // the next iteration's binds.
    sqlite3_reset(st);
    if (++i == c.jobs.size()) i = 0;
  }
  benchmark::DoNotOptimize(r);
  sqlite3_finalize(st);
  sqlite3_close(h);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Get_RawSqlite);

// Inserts of 100,000 rows in one transaction after the table's own.
constexpr int kInsert = 100000;

// The WAL folded back into the file, as every benchmark starts from it.
void checkpoint(sqlite3* h) { sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr); }

void BM_Insert_Table(benchmark::State& state) {
  company();
  benchdb::tableInsert(state, kRows, kInsert);
  sqlite3* h = rawOpen();
  checkpoint(h);
  sqlite3_close(h);
}
BENCHMARK(BM_Insert_Table)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Insert_RawSqlite(benchmark::State& state) {
  company();
  sqlite3* h = rawOpen();
  // The company's connection is still open on the same file, so a lock it holds is waited for up
  // to five seconds instead of failing at once.
  sqlite3_busy_timeout(h, 5000);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO BENCHCOST (tly_ver, JobID, CostCode, CostType, LineNo, Budget, Cost, Posted, "
                     "Description) VALUES (0, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                     -1, &st, nullptr);
  const std::string removeAdded = "DELETE FROM BENCHCOST WHERE LineNo > " + std::to_string(kRows);
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(h, removeAdded.c_str(), nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // LineNo is i + 1, so these rows get 1,000,001 to 1,100,000: clear of the table's own and
    // exactly what removeAdded deletes.
    for (int i = kRows; i < kRows + kInsert; ++i) {
      benchdb::fill(i);
      // Bound without a copy, so these four and BC must stay unchanged until sqlite3_step() has
      // run.
      const auto job = BC.JobID.clipped(), code = BC.CostCode.clipped(), type = BC.CostType.clipped(),
                 desc = BC.Description.clipped();
      sqlite3_bind_text(st, 1, job.data(), static_cast<int>(job.size()), SQLITE_STATIC);
      sqlite3_bind_text(st, 2, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
      sqlite3_bind_text(st, 3, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
      sqlite3_bind_int64(st, 4, BC.LineNo);
      sqlite3_bind_int64(st, 5, static_cast<sqlite3_int64>(BC.Budget.raw()));
      sqlite3_bind_int64(st, 6, static_cast<sqlite3_int64>(BC.Cost.raw()));
      sqlite3_bind_int64(st, 7, BC.Posted);
      sqlite3_bind_text(st, 8, desc.data(), static_cast<int>(desc.size()), SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_exec(h, removeAdded.c_str(), nullptr, nullptr, nullptr);
  checkpoint(h);
  sqlite3_finalize(st);
  sqlite3_close(h);
  state.SetItemsProcessed(state.iterations() * kInsert);
}
BENCHMARK(BM_Insert_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
