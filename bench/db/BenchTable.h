#pragma once
// What the table-layer benchmarks share on both backends: the table, its
// rows, the keys the GET pair looks up, and the table layer's side of each
// pair (NEXT in key order, GET by the unique key, ADD in one transaction).
// Each program adds the plain sqlite3 or libpq side over the same rows. No
// benchmark changes the rows another reads: they run in any order
// (--benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/TableDecl.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "rt/Errors.h"

#define TLY_FIELDS_BENCHCOST(F) \
  F(TEXT, JobID, 10)            \
  F(TEXT, CostCode, 10)         \
  F(TEXT, CostType, 1)          \
  F(LONG, LineNo)               \
  F(DECIMAL, Budget, 15, 2)     \
  F(DECIMAL, Cost, 15, 2)       \
  F(DATE, Posted)               \
  F(TEXT, Description, 30)
#define TLY_KEYS_BENCHCOST(K)                              \
  K(KEYJOBCODE, UNIQUE | NOCASE, "JobID,CostCode,LineNo")  \
  K(KEYLINE, UNIQUE, "LineNo")
TLY_DECLARE_TABLE(BENCHCOST, BC, TLY_FIELDS_BENCHCOST, TLY_KEYS_BENCHCOST)
TLY_DEFINE_TABLE(BENCHCOST, BC)

namespace benchdb {

// The columns the plain side reads, in the table's order.
inline const char* columnList(bool server) {
  return server ? "rowid, tly_ver, jobid, costcode, costtype, lineno, budget, cost, posted, description"
                : "rowid, tly_ver, JobID, CostCode, CostType, LineNo, Budget, Cost, Posted, Description";
}

// The record the plain side reads a row into.
struct Row {
  rt::FString<10> job, code;
  rt::FString<1> type;
  std::int32_t line;
  std::int64_t budget, cost;
  std::int32_t posted;
  rt::FString<30> desc;
};

// A text column into a blank-padded record field.
inline void copyText(const char* t, std::size_t k, char* p, std::size_t n) {
  if (k > n) k = n;
  std::memcpy(p, t, k);
  std::memset(p + k, ' ', n - k);
}

// Row i of the table in the record buffer.
inline void fill(int i) {
  CLEAR(BC);
  BC.JobID = "J" + std::to_string(100000 + i / 50);
  BC.CostCode = std::to_string(1000 + (i * 7919) % 50);
  BC.CostType = "L";
  BC.LineNo = i + 1;
  BC.Budget = rt::Decimal::fromRaw(i * 13, 2);
  BC.Cost = rt::Decimal::fromRaw(i * 7, 2);
  BC.Posted = 80000 + i % 365;
  BC.Description = "Budget line " + std::to_string(i);
}

// Writes `rows` rows through ADD in one transaction.
inline void addRows(int rows) {
  db::LOGOUT(5, BENCHCOST);
  for (int i = 0; i < rows; ++i) {
    fill(i);
    db::ADD(BENCHCOST);
  }
  db::COMMIT();
}

// The keys of 10,000 random rows, for the GET pair.
struct Lookups {
  std::vector<std::string> jobs, codes;
  std::vector<int> lines;
  void pick(int rows) {
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) {
      fill(static_cast<int>(rng() % static_cast<unsigned>(rows)));
      jobs.emplace_back(BC.JobID.clipped());
      codes.emplace_back(BC.CostCode.clipped());
      lines.push_back(BC.LineNo);
    }
  }
};

// The table layer's side of each pair.
inline void tableNext(benchmark::State& state, int rows) {
  for (auto _ : state) {
    long n = 0;
    db::SET(BC_KEYJOBCODE);
    for (db::NEXT(BENCHCOST); !rt::ERRORCODE(); db::NEXT(BENCHCOST)) ++n;
    if (n != rows) state.SkipWithError("row count");
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

inline void tableGet(benchmark::State& state, const Lookups& keys) {
  std::size_t i = 0;
  for (auto _ : state) {
    BC.JobID = keys.jobs[i];
    BC.CostCode = keys.codes[i];
    BC.LineNo = keys.lines[i];
    db::GET(BENCHCOST, BC_KEYJOBCODE);
    if (rt::ERRORCODE()) state.SkipWithError("not found");
    if (++i == keys.jobs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Removes the rows after the first `kept` (those an insert benchmark added)
// through the company's own connection.
inline void removeRowsAfter(int kept) {
  auto st = db::Connection::current()->prepareOnce("DELETE FROM benchcost WHERE lineno > ?1");
  st->bindInt64(1, kept);
  st->step();
}

// Inserts of rows `first` + 1 .. `first` + `rows` in one transaction after
// the table's own rows, which stay as the other benchmarks read them: the
// added rows go again before each iteration and at the end, untimed.
inline void tableInsert(benchmark::State& state, int first, int rows) {
  for (auto _ : state) {
    state.PauseTiming();
    removeRowsAfter(first);
    state.ResumeTiming();
    db::LOGOUT(5, BENCHCOST);
    for (int i = first; i < first + rows; ++i) {
      fill(i);
      db::ADD(BENCHCOST);
    }
    db::COMMIT();
  }
  removeRowsAfter(first);
  state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace benchdb
