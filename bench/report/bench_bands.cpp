// 100,000 detail bands printed into page files, against formatting the same
// texts through the same pictures into memory.
#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "report/ValueFormat.h"
#include "rt/Picture.h"

namespace {

constexpr long kRows = 100000;

void BM_FormatTextsIntoMemory(benchmark::State& state) {
  const rt::Picture s10("@s10"), s30("@s30"), n142("@n-14.2"), d1("@d1");
  bench::Row row;
  for (auto _ : state) {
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

}  // namespace
