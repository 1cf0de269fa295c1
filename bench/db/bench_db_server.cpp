// Table layer on a company on a PostgreSQL server against plain libpq doing
// the same over the same rows: NEXT in key order, GET by a unique key,
// inserts in a transaction. The server is TLY_BENCH_PG (a URI of an empty
// database or schema) or, without it, a private one the benchmark starts
// through scripts/pg-test-server.sh.
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchTable.h"
#include "bench/ScratchFolder.h"
#include "db/PgDriver.h"

namespace {

using benchdb::Row;

// Times walks, lookups and inserts on PostgreSQL through the table layer and through libpq. Each
// benchmark starts with check(): its first call finds or starts a server, creates the company,
// loads the table and picks the keys, and later calls only report whether that worked. Without a
// usable server the benchmarks are skipped with an error. The plain side uses connections of its
// own, while the table side also reports round trips per iteration. The insert pair deletes its
// added rows and vacuums, so the walks find kRows rows again.
constexpr int kRows = 200000;

// Results arrive in text format, so numbers are parsed from strings: a budget of 13.00 comes as
// "1300". The text is copied into r, which therefore stays valid after PQclear(res).
void loadRaw(PGresult* res, int row, Row& r) {
  auto text = [&](int c, char* p, std::size_t n) {
    benchdb::copyText(PQgetvalue(res, row, c), static_cast<std::size_t>(PQgetlength(res, row, c)), p, n);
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

// location stays empty if the script fails, and Company takes that as no server. state is set only
// for a server started here, so the destructor leaves one named by TLY_BENCH_PG running.
struct Server {
  std::string state, uri, location;
  Server() {
    if (const char* u = std::getenv("TLY_BENCH_PG")) {
      location = u;
      return;
    }
    state = (tlybench::ScratchFolder("db_server") / "pg").string();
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
  // Declared first, so it is built before the company is created and destroyed last: ~Company()
  // closes the company while the server still runs.
  Server server;
  benchdb::Lookups keys;
  bool ready = false;
  Company() {
    if (server.location.empty() || !db::Company::create(server.location)) return;
    db::OPEN(BENCHCOST);
    benchdb::addRows(kRows);
    PGconn* pg = PQconnectdb(server.location.c_str());
    // VACUUM can't run inside a transaction block, so it is sent as a command of its own. ANALYZE
    // refreshes the planner's statistics after the bulk load.
    PQclear(PQexec(pg, "VACUUM ANALYZE benchcost"));
    PQfinish(pg);
    keys.pick(kRows);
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

// The table layer's round trips an iteration, from the driver's counter (an
// insert's iteration with the untimed removal of the rows before it).
struct Trips {
  benchmark::State& state;
  // Taken when the object is built, after check() has loaded the table, so the load isn't counted.
  // The destructor divides the difference: 60 trips over 3 iterations give 20.
  std::uint64_t first = db::serverTrips().roundTrips;
  ~Trips() {
    if (state.iterations() > 0)
      state.counters["trips"] = static_cast<double>(db::serverTrips().roundTrips - first) /
                                static_cast<double>(state.iterations());
  }
};

void BM_ServerNext_Table(benchmark::State& state) {
  if (!check(state)) return;
  Trips trips{state};
  benchdb::tableNext(state, kRows);
}
BENCHMARK(BM_ServerNext_Table)->Unit(benchmark::kMillisecond);

// Every row in key order through one query, as a plain client reads a large
// result: row by row in libpq's single-row mode, or in batches from a
// cursor; neither holds the whole result.
const std::string& nextSql() {
  // lower() gives the case-blind order of KEYJOBCODE, and rowid settles ties.
  static const std::string sql = std::string("SELECT ") + benchdb::columnList(true) +
                                 " FROM benchcost ORDER BY lower(jobid), lower(costcode), lineno, rowid";
  return sql;
}

void BM_ServerNext_RawLibpqSingleRow(benchmark::State& state) {
  if (!check(state)) return;
  PGconn* pg = rawOpen();
  PQclear(PQprepare(pg, "next", nextSql().c_str(), 0, nullptr));
  Row r;
  for (auto _ : state) {
    long n = 0;
    // Single-row mode must be chosen right after sending, before the first PQgetResult().
    if (!PQsendQueryPrepared(pg, "next", 0, nullptr, nullptr, nullptr, 0) || !PQsetSingleRowMode(pg)) {
      state.SkipWithError(PQerrorMessage(pg));
      break;
    }
    // Reads until null, which libpq requires before the connection takes another query. The rows
    // are followed by one closing result without rows, which the status test keeps out of n.
    while (PGresult* res = PQgetResult(pg)) {
      if (PQresultStatus(res) == PGRES_SINGLE_TUPLE) {
        loadRaw(res, 0, r);
        ++n;
      }
      PQclear(res);
    }
    benchmark::DoNotOptimize(r);
    if (n != kRows) state.SkipWithError("row count");
  }
  PQfinish(pg);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ServerNext_RawLibpqSingleRow)->Unit(benchmark::kMillisecond);

// Batches of 8,192 rows, as the table layer's walk fetches them.
void BM_ServerNext_RawLibpqCursor(benchmark::State& state) {
  if (!check(state)) return;
  PGconn* pg = rawOpen();
  const std::string declare = "DECLARE walk NO SCROLL CURSOR FOR " + nextSql();
  Row r;
  for (auto _ : state) {
    long n = 0;
    // A cursor declared without HOLD lives only inside its transaction. COMMIT drops it, which
    // frees the name walk for the next iteration.
    PQclear(PQexec(pg, "BEGIN"));
    PQclear(PQexec(pg, declare.c_str()));
    for (;;) {
      PGresult* res = PQexec(pg, "FETCH 8192 FROM walk");
      const int rows = PQntuples(res);
      for (int i = 0; i < rows; ++i) loadRaw(res, i, r);
      PQclear(res);
      n += rows;
      // 200,000 rows take 24 fetches of 8,192 and one of 3,392; the next one comes back empty and
      // ends the loop.
      if (rows == 0) break;
    }
    PQclear(PQexec(pg, "COMMIT"));
    benchmark::DoNotOptimize(r);
    if (n != kRows) state.SkipWithError("row count");
  }
  PQfinish(pg);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ServerNext_RawLibpqCursor)->Unit(benchmark::kMillisecond);

void BM_ServerGet_Table(benchmark::State& state) {
  if (!check(state)) return;
  Trips trips{state};
  benchdb::tableGet(state, company().keys);
}
BENCHMARK(BM_ServerGet_Table);

void BM_ServerGet_RawLibpq(benchmark::State& state) {
  if (!check(state)) return;
  const benchdb::Lookups& c = company().keys;
  PGconn* pg = rawOpen();
  PQclear(PQprepare(pg, "get",
                    (std::string("SELECT ") + benchdb::columnList(true) +
                     " FROM benchcost WHERE lower(jobid) = lower($1) AND lower(costcode) = lower($2) AND lineno = $3 "
                     "LIMIT 1")
                        .c_str(),
                    0, nullptr));
  Row r;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string line = std::to_string(c.lines[i]);
    // vals only points into line and the key strings, so they must outlive the call. The null
    // lengths and formats mean null-terminated text, and the server infers the types from the
    // query.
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

// Inserts of 20,000 rows in one transaction after the table's own.
constexpr int kInsert = 20000;

// Dead rows of the removed inserts are cleared away before another
// benchmark walks the table.
void vacuum() {
  PGconn* pg = rawOpen();
  PQclear(PQexec(pg, "VACUUM ANALYZE benchcost"));
  PQfinish(pg);
}

void BM_ServerInsert_Table(benchmark::State& state) {
  if (!check(state)) return;
  {
    // The inner block ends the trip count before vacuum() runs.
    Trips trips{state};
    benchdb::tableInsert(state, kRows, kInsert);
  }
  vacuum();
}
BENCHMARK(BM_ServerInsert_Table)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ServerInsert_RawLibpq(benchmark::State& state) {
  if (!check(state)) return;
  PGconn* pg = rawOpen();
  // RETURNING makes each insert send back its new rowid, which is cleared unread.
  PQclear(PQprepare(pg, "ins",
                    "INSERT INTO benchcost (tly_ver, jobid, costcode, costtype, lineno, budget, cost, posted, "
                    "description) VALUES (0, $1, $2, $3, $4, $5, $6, $7, $8) RETURNING rowid",
                    0, nullptr));
  const std::string removeAdded = "DELETE FROM benchcost WHERE lineno > " + std::to_string(kRows);
  for (auto _ : state) {
    state.PauseTiming();
    PQclear(PQexec(pg, removeAdded.c_str()));
    state.ResumeTiming();
    PQclear(PQexec(pg, "BEGIN"));
    for (int i = kRows; i < kRows + kInsert; ++i) {
      benchdb::fill(i);
      const std::string job(BC.JobID.clipped()), code(BC.CostCode.clipped()), type(BC.CostType.clipped()),
          desc(BC.Description.clipped()), line = std::to_string(BC.LineNo),
          budget = std::to_string(static_cast<long long>(BC.Budget.raw())),
          cost = std::to_string(static_cast<long long>(BC.Cost.raw())), posted = std::to_string(BC.Posted);
      const char* vals[8] = {job.c_str(), code.c_str(), type.c_str(), line.c_str(),
                             budget.c_str(), cost.c_str(), posted.c_str(), desc.c_str()};
      // Waits for the server's reply, so 20,000 rows cost 20,000 round trips, plus BEGIN and
      // COMMIT.
      PQclear(PQexecPrepared(pg, "ins", 8, vals, nullptr, nullptr, 0));
    }
    PQclear(PQexec(pg, "COMMIT"));
  }
  // Deleted before vacuum(), which can only clear away rows whose removal is already committed.
  PQclear(PQexec(pg, removeAdded.c_str()));
  PQfinish(pg);
  vacuum();
  state.SetItemsProcessed(state.iterations() * kInsert);
}
BENCHMARK(BM_ServerInsert_RawLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
