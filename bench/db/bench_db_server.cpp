// Table layer on a company on a PostgreSQL server against plain libpq doing
// the same over the same rows: NEXT in key order, GET by a unique key,
// inserts in a transaction. The server is TLY_BENCH_PG (a URI of an empty
// database or schema) or, without it, a private one the benchmark starts
// through scripts/pg-test-server.sh.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/TableDecl.h"
#include "db/Company.h"
#include "rt/Errors.h"

#define TLY_FIELDS_BENCHSRV(F) \
  F(TEXT, JobID, 10)           \
  F(TEXT, CostCode, 10)        \
  F(TEXT, CostType, 1)         \
  F(LONG, LineNo)              \
  F(DECIMAL, Budget, 15, 2)    \
  F(DECIMAL, Cost, 15, 2)      \
  F(DATE, Posted)              \
  F(TEXT, Description, 30)
#define TLY_KEYS_BENCHSRV(K)                              \
  K(KEYJOBCODE, UNIQUE | NOCASE, "JobID,CostCode,LineNo") \
  K(KEYLINE, UNIQUE, "LineNo")
TLY_DECLARE_TABLE(BENCHSRV, BS, TLY_FIELDS_BENCHSRV, TLY_KEYS_BENCHSRV)
TLY_DEFINE_TABLE(BENCHSRV, BS)

namespace {

constexpr int kRows = 200000;
const char* kCols = "rowid, tly_ver, jobid, costcode, costtype, lineno, budget, cost, posted, description";

struct Row {
  rt::FString<10> job, code;
  rt::FString<1> type;
  std::int32_t line;
  std::int64_t budget, cost;
  std::int32_t posted;
  rt::FString<30> desc;
};

void loadRaw(PGresult* res, int row, Row& r) {
  auto text = [&](int c, char* p, std::size_t n) {
    const char* t = PQgetvalue(res, row, c);
    std::size_t k = static_cast<std::size_t>(PQgetlength(res, row, c));
    if (k > n) k = n;
    std::memcpy(p, t, k);
    std::memset(p + k, ' ', n - k);
  };
  auto num = [&](int c) { return std::strtoll(PQgetvalue(res, row, c), nullptr, 10); };
  (void)num(0);
  (void)num(1);
  text(2, r.job.data(), 10);
  text(3, r.code.data(), 10);
  text(4, r.type.data(), 1);
  r.line = static_cast<std::int32_t>(num(5));
  r.budget = num(6);
  r.cost = num(7);
  r.posted = static_cast<std::int32_t>(num(8));
  text(9, r.desc.data(), 30);
}

void fill(int i) {
  CLEAR(BS);
  BS.JobID = "J" + std::to_string(100000 + i / 50);
  BS.CostCode = std::to_string(1000 + (i * 7919) % 50);
  BS.CostType = "L";
  BS.LineNo = i + 1;
  BS.Budget = rt::Decimal::fromRaw(i * 13, 2);
  BS.Cost = rt::Decimal::fromRaw(i * 7, 2);
  BS.Posted = 80000 + i % 365;
  BS.Description = "Budget line " + std::to_string(i);
}

struct Server {
  std::string state, uri, location, schema;
  Server() {
    if (const char* u = std::getenv("TLY_BENCH_PG")) {
      location = u;
      return;
    }
    state = (std::filesystem::temp_directory_path() / ("tly_bench_pg_" + std::to_string(::getpid()))).string();
    const std::string script = std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh";
    if (std::system(("bash " + script + " start " + state + " >/dev/null").c_str()) != 0) return;
    std::ifstream in(state + "/uri");
    std::getline(in, uri);
    location = uri;
  }
  ~Server() {
    if (!state.empty())
      std::system(("bash " + std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh stop " + state + " >/dev/null").c_str());
  }
};

struct Company {
  Server server;
  std::vector<std::string> jobs, codes;
  std::vector<int> lines;
  bool ready = false;
  Company() {
    if (server.location.empty() || !db::Company::create(server.location)) return;
    db::OPEN(BENCHSRV);
    db::LOGOUT(5, BENCHSRV);
    for (int i = 0; i < kRows; ++i) {
      fill(i);
      db::ADD(BENCHSRV);
    }
    db::COMMIT();
    PGconn* pg = PQconnectdb(server.location.c_str());
    PQclear(PQexec(pg, "VACUUM ANALYZE benchsrv"));
    PQfinish(pg);
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) {
      const int k = static_cast<int>(rng() % kRows);
      fill(k);
      jobs.emplace_back(BS.JobID.clipped());
      codes.emplace_back(BS.CostCode.clipped());
      lines.push_back(BS.LineNo);
    }
    ready = true;
  }
  ~Company() { db::Company::close(); }
};

Company& company() {
  static Company c;
  return c;
}

bool check(benchmark::State& state) {
  if (company().ready) return true;
  state.SkipWithError("no database server (install postgresql, or set TLY_BENCH_PG)");
  return false;
}

PGconn* rawOpen() { return PQconnectdb(company().server.location.c_str()); }

void BM_ServerNext_Table(benchmark::State& state) {
  if (!check(state)) return;
  for (auto _ : state) {
    long n = 0;
    db::SET(BS_KEYJOBCODE);
    for (db::NEXT(BENCHSRV); !rt::ERRORCODE(); db::NEXT(BENCHSRV)) ++n;
    if (n != kRows) state.SkipWithError("row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ServerNext_Table)->Unit(benchmark::kMillisecond);

// One query reading every row in key order.
void BM_ServerNext_RawLibpq(benchmark::State& state) {
  if (!check(state)) return;
  PGconn* pg = rawOpen();
  const std::string sql =
      std::string("SELECT ") + kCols + " FROM benchsrv ORDER BY lower(jobid), lower(costcode), lineno, rowid";
  PQclear(PQprepare(pg, "next", sql.c_str(), 0, nullptr));
  Row r;
  for (auto _ : state) {
    PGresult* res = PQexecPrepared(pg, "next", 0, nullptr, nullptr, nullptr, 0);
    const int n = PQntuples(res);
    for (int i = 0; i < n; ++i) loadRaw(res, i, r);
    PQclear(res);
    benchmark::DoNotOptimize(r);
    if (n != kRows) state.SkipWithError("row count");
  }
  PQfinish(pg);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ServerNext_RawLibpq)->Unit(benchmark::kMillisecond);

void BM_ServerGet_Table(benchmark::State& state) {
  if (!check(state)) return;
  Company& c = company();
  std::size_t i = 0;
  for (auto _ : state) {
    BS.JobID = c.jobs[i];
    BS.CostCode = c.codes[i];
    BS.LineNo = c.lines[i];
    db::GET(BENCHSRV, BS_KEYJOBCODE);
    if (rt::ERRORCODE()) state.SkipWithError("not found");
    if (++i == c.jobs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerGet_Table);

void BM_ServerGet_RawLibpq(benchmark::State& state) {
  if (!check(state)) return;
  Company& c = company();
  PGconn* pg = rawOpen();
  PQclear(PQprepare(pg, "get",
                    (std::string("SELECT ") + kCols +
                     " FROM benchsrv WHERE lower(jobid) = lower($1) AND lower(costcode) = lower($2) AND lineno = $3 "
                     "LIMIT 1")
                        .c_str(),
                    0, nullptr));
  Row r;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string line = std::to_string(c.lines[i]);
    const char* vals[3] = {c.jobs[i].c_str(), c.codes[i].c_str(), line.c_str()};
    PGresult* res = PQexecPrepared(pg, "get", 3, vals, nullptr, nullptr, 0);
    if (PQntuples(res) != 1) state.SkipWithError("not found");
    else loadRaw(res, 0, r);
    PQclear(res);
    if (++i == c.jobs.size()) i = 0;
  }
  benchmark::DoNotOptimize(r);
  PQfinish(pg);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerGet_RawLibpq);

// Inserts of 20,000 rows in one transaction into an emptied table.
constexpr int kInsert = 20000;

void BM_ServerInsert_Table(benchmark::State& state) {
  if (!check(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    db::EMPTY(BENCHSRV);
    state.ResumeTiming();
    db::LOGOUT(5, BENCHSRV);
    for (int i = 0; i < kInsert; ++i) {
      fill(i);
      db::ADD(BENCHSRV);
    }
    db::COMMIT();
  }
  state.SetItemsProcessed(state.iterations() * kInsert);
}

void BM_ServerInsert_RawLibpq(benchmark::State& state) {
  if (!check(state)) return;
  PGconn* pg = rawOpen();
  PQclear(PQprepare(pg, "ins",
                    "INSERT INTO benchsrv (tly_ver, jobid, costcode, costtype, lineno, budget, cost, posted, "
                    "description) VALUES (0, $1, $2, $3, $4, $5, $6, $7, $8) RETURNING rowid",
                    0, nullptr));
  for (auto _ : state) {
    state.PauseTiming();
    PQclear(PQexec(pg, "DELETE FROM benchsrv"));
    state.ResumeTiming();
    PQclear(PQexec(pg, "BEGIN"));
    for (int i = 0; i < kInsert; ++i) {
      fill(i);
      const std::string job(BS.JobID.clipped()), code(BS.CostCode.clipped()), type(BS.CostType.clipped()),
          desc(BS.Description.clipped()), line = std::to_string(BS.LineNo),
          budget = std::to_string(static_cast<long long>(BS.Budget.raw())),
          cost = std::to_string(static_cast<long long>(BS.Cost.raw())), posted = std::to_string(BS.Posted);
      const char* vals[8] = {job.c_str(), code.c_str(), type.c_str(), line.c_str(),
                             budget.c_str(), cost.c_str(), posted.c_str(), desc.c_str()};
      PQclear(PQexecPrepared(pg, "ins", 8, vals, nullptr, nullptr, 0));
    }
    PQclear(PQexec(pg, "COMMIT"));
  }
  PQfinish(pg);
  state.SetItemsProcessed(state.iterations() * kInsert);
}

// The insert pair runs last: it empties the table the others read.
BENCHMARK(BM_ServerInsert_Table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerInsert_RawLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
