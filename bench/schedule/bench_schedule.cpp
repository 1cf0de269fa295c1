// The schedule computation on a 10,000-activity network (one to three
// prerequisites each, many of them implied by others) against a plain
// topological sort of the same graph; and reading that job from a company
// file with the computation against the plain SQL that reads its rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <random>
#include <string>
#include <vector>

#include "bench/RawStatement.h"
#include "bench/ScratchFolder.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "schedule/CriticalPathEngine.h"
#include "schedule/FillCPQ.h"

namespace {

using tlyjc::schedule::Network;

constexpr int kActivities = 10000;

// Activity i may wait for any of the 40 before it: short chains with many
// pairs that another path already implies.
const Network& network() {
  static Network n = [] {
    Network net;
    std::mt19937 rng(7);
    for (int i = 0; i < kActivities; ++i) {
      tlyjc::schedule::Activity a;
      a.id = static_cast<std::uint32_t>(i + 1);
      a.description = "Activity " + std::to_string(i + 1);
      a.duration = 1 + rng() % 20;
      a.sort = a.id;
      net.activities.push_back(a);
      if (i == 0) continue;
      const int pres = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < pres; ++k) {
        const int back = 1 + static_cast<int>(rng() % std::min(i, 40));
        net.prerequisites.push_back({a.id, static_cast<std::uint32_t>(i + 1 - back)});
      }
    }
    return net;
  }();
  return n;
}

void BM_Engine(benchmark::State& state) {
  const Network& net = network();
  for (auto _ : state) {
    auto run = tlyjc::schedule::ComputeCriticalPath(net);
    benchmark::DoNotOptimize(run.spanDays());
  }
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);

// Kahn's algorithm over the same pairs, ids mapped through a hash table as
// the engine must.
void BM_PlainTopologicalSort(benchmark::State& state) {
  const Network& net = network();
  for (auto _ : state) {
    std::unordered_map<std::uint32_t, std::size_t> index;
    for (std::size_t i = 0; i < net.activities.size(); ++i) index.emplace(net.activities[i].id, i);
    std::vector<std::vector<std::size_t>> out(net.activities.size());
    std::vector<int> indeg(net.activities.size(), 0);
    for (const auto& p : net.prerequisites) {
      out[index.at(p.prerequisite)].push_back(index.at(p.activity));
      ++indeg[index.at(p.activity)];
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < indeg.size(); ++i)
      if (!indeg[i]) order.push_back(i);
    for (std::size_t i = 0; i < order.size(); ++i)
      for (std::size_t w : out[order[i]])
        if (--indeg[w] == 0) order.push_back(w);
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_PlainTopologicalSort)->Unit(benchmark::kMillisecond);

void company() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::string path = (tlybench::ScratchFolder("schedule") / "c.tly").string();
  db::Company::create(path);
  db::Company::open(path);
  db::OPEN(JCACT);
  db::OPEN(JCACTPRE);
  db::LOGOUT(30, JCACT, JCACTPRE);
  for (const auto& a : network().activities) {
    db::CLEAR(JCACT);
    JCA.ActivityID = a.id;
    JCA.JobID = "BENCH";
    JCA.Description = a.description;
    JCA.CurrentDuration = a.duration;
    JCA.Sort = a.sort;
    JCA.TempSort = static_cast<std::int32_t>(a.sort);
    db::ADD(JCACT);
  }
  for (const auto& p : network().prerequisites) {
    db::CLEAR(JCACTPRE);
    JCAP.ActivityID = p.activity;
    JCAP.PrerequisiteID = p.prerequisite;
    db::ADD(JCACTPRE);
  }
  db::COMMIT();
  db::CLOSE(JCACT);
  db::CLOSE(JCACTPRE);
  std::atexit([] { db::Company::close(); });
}

void BM_FillFromCompany(benchmark::State& state) {
  company();
  for (auto _ : state) {
    auto run = tlyjc::schedule::ComputeCriticalPath(tlyjc::ReadJobNetwork("BENCH"));
    tlyjc::StoreCriticalPath(run);
    benchmark::DoNotOptimize(run.spanDays());
  }
}
BENCHMARK(BM_FillFromCompany)->Unit(benchmark::kMillisecond);

// The rows alone: the job's activities and their prerequisite rows.
void BM_PlainSqlRead(benchmark::State& state) {
  company();
  db::Connection* c = db::Connection::current();
  sqlite3_stmt* acts = tlybench::rawPrepare(
      "SELECT ActivityID, Description, CurrentDuration, TempSort, Number FROM JCACT WHERE JobID = 'BENCH'");
  sqlite3_stmt* pres = tlybench::rawPrepare(
      "SELECT p.ActivityID, p.PrerequisiteID FROM JCACTPRE p JOIN JCACT a ON a.ActivityID = p.ActivityID"
      " WHERE a.JobID = 'BENCH'");
  for (auto _ : state) {
    long n = 0;
    while (sqlite3_step(acts) == SQLITE_ROW) n += sqlite3_column_int64(acts, 0) + sqlite3_column_bytes(acts, 1);
    sqlite3_reset(acts);
    while (sqlite3_step(pres) == SQLITE_ROW) n += sqlite3_column_int64(pres, 1);
    sqlite3_reset(pres);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_PlainSqlRead)->Unit(benchmark::kMillisecond);

}  // namespace
