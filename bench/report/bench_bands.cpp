// 100,000 detail bands printed into page files, against formatting the same
// texts through the same pictures into memory.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchReport.h"
#include "report/ValueFormat.h"
#include "rt/Picture.h"

namespace {

constexpr long kRows = 100000;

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
// machine weighs on both alike; `ratio` is page files over memory (wall).
void BM_PageFilesOverMemoryRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  bench::Row row;
  report::Report r(bench::layout());
  bench::bindRow(r, row);
  const int detail = r.band("?DETAIL");
  Clock::duration memory{}, files{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    formatIntoMemory();
    const auto t1 = Clock::now();
    r.open();
    for (row.i = 0; row.i < kRows; ++row.i) r.print(detail);
    r.close();
    benchmark::DoNotOptimize(r.pages().size());
    const auto t2 = Clock::now();
    memory += t1 - t0;
    files += t2 - t1;
    state.PauseTiming();
    r.discardPages();
    state.ResumeTiming();
  }
  state.counters["ratio"] = std::chrono::duration<double>(files) / std::chrono::duration<double>(memory);
}
BENCHMARK(BM_PageFilesOverMemoryRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
