// A long report's export lines kept for the run: report B over the large
// demo company keeps about 1.2 million lines of some 80 characters, each
// run into fresh memory. The plain side copies the same texts into memory
// already touched, so the ratio shows what keeping them costs beyond the
// copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "rt/TextLines.h"

namespace {

// Lines like report B's: a cost line, a subtotal and the empty line after it.
std::vector<std::string> sampleLines() {
  return {"01-200 L\tTemporary Facilities\t28,943.03\t74,056.97\t33,267.85\t103,000.00\t103,000.00\t-59\t87\t87\t1\t\t5000",
          "01-200 Series Subtotal:\t\t28,943.03\t74,056.97\t33,267.85\t103,000.00\t103,000.00\t-59\t\t87\t1\t",
          ""};
}

void BM_TextLinesKeepRun(benchmark::State& state) {
  const std::vector<std::string> sample = sampleLines();
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    rt::TextLines lines;
    for (std::size_t i = 0; i < n; ++i) lines.add(sample[i % sample.size()]);
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_TextLinesKeepRun)->Arg(1200000)->Unit(benchmark::kMillisecond);

void BM_PlainCopyIntoTouchedMemory(benchmark::State& state) {
  const std::vector<std::string> sample = sampleLines();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string room(64 << 20, ' ');
  for (auto _ : state) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& s = sample[i % sample.size()];
      if (at + s.size() > room.size()) at = 0;
      std::memcpy(room.data() + at, s.data(), s.size());
      at += s.size();
    }
    benchmark::DoNotOptimize(room.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_PlainCopyIntoTouchedMemory)->Arg(1200000)->Unit(benchmark::kMillisecond);

}  // namespace
