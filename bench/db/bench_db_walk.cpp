// A walk with a write inside: the rows of one job along a key of three
// components (job, code, line), each row changed and saved with PUT before
// the next NEXT, as procedures update a job's lines. Every PUT parks the
// walk, and the NEXT after it resumes after the row: the time per row must
// not grow with the job's size (1,000 and 10,000 rows). The plain side is
// one sqlite3 statement walking the same rows in the same order with an
// UPDATE by row id and version per row, in one transaction as well.
#include <sqlite3.h>

#include <string>

#include "BenchTable.h"
#include "bench/ScratchFolder.h"

namespace {

// Jobs of the walks, with a job before and after each so that the walk's
// range sits inside the key's, not at its ends.
constexpr int kSizes[] = {1000, 10000};

std::string jobOf(int rows) { return "W" + std::to_string(rows); }

void fillWalkRow(const std::string& job, int i, int line) {
  CLEAR(BC);
  BC.JobID = job;
  // Codes in an order other than the rows': the walk's order is the key's.
  BC.CostCode = std::to_string(10000 + (i * 7919) % 9973);
  BC.CostType = "L";
  BC.LineNo = line;
  BC.Budget = rt::Decimal::fromRaw(i * 13, 2);
  BC.Description = "Walked line " + std::to_string(i);
}

struct Company {
  std::string path;
  Company() {
    path = (tlybench::ScratchFolder("db_walk") / "walk.tly").string();
    db::Company::create(path);
    db::OPEN(BENCHCOST);
    db::LOGOUT(5, BENCHCOST);
    int line = 0;
    for (int rows : kSizes) {
      for (const std::string& job : {"V" + std::to_string(rows), jobOf(rows), jobOf(rows) + "+"}) {
        const int n = job == jobOf(rows) ? rows : 500;
        for (int i = 0; i < n; ++i) {
          fillWalkRow(job, i, ++line);
          db::ADD(BENCHCOST);
        }
      }
    }
    db::COMMIT();
  }
  ~Company() { db::Company::close(); }
};

Company& company() {
  static Company c;
  return c;
}

void perRow(benchmark::State& state, int rows) {
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WalkPut_Table(benchmark::State& state) {
  company();
  const int rows = static_cast<int>(state.range(0));
  const std::string job = jobOf(rows);
  std::int64_t add = 1;
  for (auto _ : state) {
    db::LOGOUT(5, BENCHCOST);
    CLEAR(BC);
    BC.JobID = job;
    db::SET(BC_KEYJOBCODE, BC_KEYJOBCODE);
    int n = 0;
    for (;;) {
      db::NEXT(BENCHCOST);
      if (rt::ERRORCODE() || BC.JobID != job) break;
      BC.Budget = BC.Budget.value() + rt::Decimal(add);
      db::PUT(BENCHCOST);
      if (rt::ERRORCODE()) state.SkipWithError("PUT failed");
      ++n;
    }
    db::COMMIT();
    add = -add;
    if (n != rows) state.SkipWithError("row count");
  }
  perRow(state, rows);
}
BENCHMARK(BM_WalkPut_Table)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WalkPut_RawSqlite(benchmark::State& state) {
  company();
  const int rows = static_cast<int>(state.range(0));
  const std::string job = jobOf(rows);
  sqlite3* h = nullptr;
  sqlite3_open_v2(company().path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(h, 5000);
  sqlite3_stmt* walk = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(h,
                     (std::string("SELECT ") + benchdb::columnList(false) +
                      " FROM BENCHCOST WHERE JobID = ?1 COLLATE NOCASE"
                      " ORDER BY JobID COLLATE NOCASE, CostCode COLLATE NOCASE, LineNo, rowid")
                         .c_str(),
                     -1, &walk, nullptr);
  sqlite3_prepare_v2(h, "UPDATE BENCHCOST SET tly_ver = tly_ver + 1, Budget = ?1 WHERE rowid = ?2 AND tly_ver = ?3", -1,
                     &put, nullptr);
  std::int64_t add = 100;
  for (auto _ : state) {
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(walk, 1, job.data(), static_cast<int>(job.size()), SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
      sqlite3_bind_int64(put, 1, sqlite3_column_int64(walk, 6) + add);
      sqlite3_bind_int64(put, 2, sqlite3_column_int64(walk, 0));
      sqlite3_bind_int64(put, 3, sqlite3_column_int64(walk, 1));
      if (sqlite3_step(put) != SQLITE_DONE || sqlite3_changes(h) != 1) state.SkipWithError("UPDATE failed");
      sqlite3_reset(put);
      ++n;
    }
    sqlite3_reset(walk);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    add = -add;
    if (n != rows) state.SkipWithError("row count");
  }
  sqlite3_finalize(walk);
  sqlite3_finalize(put);
  sqlite3_close(h);
  perRow(state, rows);
}
BENCHMARK(BM_WalkPut_RawSqlite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
