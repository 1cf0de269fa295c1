// 100,000 detail bands printed into page files, against formatting the same
// texts through the same pictures into memory.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

#include "BenchReport.h"
#include "report/ValueFormat.h"
#include "rt/Picture.h"

namespace {

constexpr long kRows = 100000;

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall, the calling thread's CPU and the process's CPU (with the page writer
// thread), read together.
struct Times {
  double wall, thread, process;
  static Times now() {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            cpuSeconds(CLOCK_THREAD_CPUTIME_ID), cpuSeconds(CLOCK_PROCESS_CPUTIME_ID)};
  }
  Times operator-(const Times& o) const { return {wall - o.wall, thread - o.thread, process - o.process}; }
  Times& operator+=(const Times& o) {
    wall += o.wall, thread += o.thread, process += o.process;
    return *this;
  }
};

void formatIntoMemory() {
  static const rt::Picture s10("@s10"), s30("@s30"), n142("@n-14.2"), d1("@d1");
  bench::Row row;
  std::vector<std::string> out;
  out.reserve(kRows * 6);
  for (row.i = 0; row.i < kRows; ++row.i) {
    out.push_back(report::formatValue(row.id(), s10));
    out.push_back(report::formatValue(row.name(), s30));
    out.push_back(report::formatValue(row.budget(), n142));
    out.push_back(report::formatValue(row.cost(), n142));
    out.push_back(report::formatValue(row.var(), n142));
    out.push_back(report::formatValue(row.date(), d1));
  }
  benchmark::DoNotOptimize(out.data());
}

void BM_FormatTextsIntoMemory(benchmark::State& state) {
  for (auto _ : state) formatIntoMemory();
  state.counters["bands"] = kRows;
}
BENCHMARK(BM_FormatTextsIntoMemory)->Unit(benchmark::kMillisecond);

void BM_PrintBandsIntoPageFiles(benchmark::State& state) {
  bench::Row row;
  report::Report r(bench::layout());
  bench::bindRow(r, row);
  const int detail = r.band("?DETAIL");
  std::size_t pages = 0;
  for (auto _ : state) {
    r.open();
    for (row.i = 0; row.i < kRows; ++row.i) r.print(detail);
    r.close();
    pages = r.pages().size();
    state.PauseTiming();
    r.discardPages();
    state.ResumeTiming();
  }
  state.counters["bands"] = kRows;
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PrintBandsIntoPageFiles)->Unit(benchmark::kMillisecond);

// Both sides alternately in each iteration, so that the load of a shared
// machine weighs on both alike; page files over memory: `ratio` in wall
// time, `cpu_ratio` in the calling thread's CPU time, `process_ratio` in the
// process's (the page writer thread too).
void BM_PageFilesOverMemoryRatio(benchmark::State& state) {
  bench::Row row;
  report::Report r(bench::layout());
  bench::bindRow(r, row);
  const int detail = r.band("?DETAIL");
  Times memory{}, files{};
  for (auto _ : state) {
    const Times t0 = Times::now();
    formatIntoMemory();
    const Times t1 = Times::now();
    r.open();
    for (row.i = 0; row.i < kRows; ++row.i) r.print(detail);
    r.close();
    benchmark::DoNotOptimize(r.pages().size());
    const Times t2 = Times::now();
    memory += t1 - t0;
    files += t2 - t1;
    state.PauseTiming();
    r.discardPages();
    state.ResumeTiming();
  }
  state.counters["ratio"] = files.wall / memory.wall;
  state.counters["cpu_ratio"] = files.thread / memory.thread;
  state.counters["process_ratio"] = files.process / memory.process;
}
BENCHMARK(BM_PageFilesOverMemoryRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same bands from values a report keeps in its own members, bound
// through getters (each value an rt::Value made by a std::function, as most
// reports still bind) or in place (bindField), alternately in each iteration;
// `cpu_ratio` is getters over in place in the calling thread's CPU time.
struct RowFields {
  std::string id, name;
  rt::Decimal budget, cost, var;
  std::int64_t date = 0;
  void set(const bench::Row& row) {
    id = row.id().toText();
    name = row.name().toText();
    budget = row.budget().toDecimal();
    cost = row.cost().toDecimal();
    var = row.var().toDecimal();
    date = row.date().toInt();
  }
};

void BM_GettersOverFieldsInPlaceRatio(benchmark::State& state) {
  std::vector<RowFields> rows(static_cast<std::size_t>(kRows));
  bench::Row row;
  for (row.i = 0; row.i < kRows; ++row.i) rows[static_cast<std::size_t>(row.i)].set(row);
  const RowFields* at = rows.data();
  report::Report viaGetters(bench::layout()), inPlace(bench::layout());
  viaGetters.bind("ID", [&] { return rt::Value(at->id); });
  viaGetters.bind("NAME", [&] { return rt::Value(at->name); });
  viaGetters.bind("BUDGET", [&] { return rt::Value(at->budget); });
  viaGetters.bind("COST", [&] { return rt::Value(at->cost); });
  viaGetters.bind("VAR", [&] { return rt::Value(at->var); });
  viaGetters.bind("DATE", [&] { return rt::Value(at->date); });
  RowFields current;
  inPlace.bindField("ID", current.id);
  inPlace.bindField("NAME", current.name);
  inPlace.bindField("BUDGET", current.budget);
  inPlace.bindField("COST", current.cost);
  inPlace.bindField("VAR", current.var);
  inPlace.bindField("DATE", current.date);
  const int detail = viaGetters.band("?DETAIL");
  Times getters{}, fields{};
  for (auto _ : state) {
    const Times t0 = Times::now();
    viaGetters.open();
    for (const RowFields& r : rows) {
      at = &r;
      viaGetters.print(detail);
    }
    viaGetters.close();
    benchmark::DoNotOptimize(viaGetters.pages().size());
    const Times t1 = Times::now();
    inPlace.open();
    for (const RowFields& r : rows) {
      current = r;  // a report fills its members, the getters read them
      inPlace.print(detail);
    }
    inPlace.close();
    benchmark::DoNotOptimize(inPlace.pages().size());
    const Times t2 = Times::now();
    getters += t1 - t0;
    fields += t2 - t1;
    state.PauseTiming();
    viaGetters.discardPages();
    inPlace.discardPages();
    state.ResumeTiming();
  }
  state.counters["cpu_ratio"] = getters.thread / fields.thread;
  state.counters["getters_ms"] = getters.thread * 1e3 / static_cast<double>(state.iterations());
  state.counters["fields_ms"] = fields.thread * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GettersOverFieldsInPlaceRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
