// Report columns: one amount through "@n-15.2" and one date through "@d1",
// against snprintf writing the same number (which knows no grouping, no
// half-away rounding and no dates). Values vary so no result is cached.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "rt/DateTime.h"
#include "rt/Picture.h"

namespace {

// Builds 1024 amounts or dates before timing starts, then converts one per iteration, so the
// reported time is that of a single conversion. The same amounts feed the picture formatter as
// decimals and as doubles, snprintf as doubles, and the parser as finished text. The generator is
// a fixed recurrence with a fixed start, which gives every benchmark the same sequence.
std::vector<rt::Decimal> amounts() {
  std::vector<rt::Decimal> v;
  long long x = 123456789;
  for (int i = 0; i < 1024; ++i) {
    // x stays below 2,000,000,000, so the product is under about 2.3 * 10^18 and can't overflow a
    // long long.
    x = (x * 1103515245 + 12345) % 2000000000;
    v.push_back(rt::Decimal::fromRaw(x - 1000000000, 2));  // -10,000,000.00 .. 10,000,000.00
  }
  return v;
}

void BM_FormatDecimal_n15_2(benchmark::State& state) {
  const auto v = amounts();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index because 1024 is a power of two: 1023 is followed by 0. A different
    // array size needs a different mask.
    benchmark::DoNotOptimize(rt::FORMAT(v[i++ & 1023], "@n-15.2"));
  }
}
BENCHMARK(BM_FormatDecimal_n15_2);

void BM_FormatParsedPicture_n15_2(benchmark::State& state) {
  const auto v = amounts();
  // Built once outside the loop, so the gap to BM_FormatDecimal_n15_2 is the cost of passing the
  // picture as text on each call.
  const rt::Picture p("@n-15.2");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.format(v[i++ & 1023]));
  }
}
BENCHMARK(BM_FormatParsedPicture_n15_2);

void BM_FormatDouble_n15_2(benchmark::State& state) {
  std::vector<double> d;
  for (const auto& x : amounts()) d.push_back(x.toDouble());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::FORMAT(d[i++ & 1023], "@n-15.2"));
  }
}
BENCHMARK(BM_FormatDouble_n15_2);

void BM_Snprintf_15_2(benchmark::State& state) {
  std::vector<double> d;
  for (const auto& x : amounts()) d.push_back(x.toDouble());
  std::size_t i = 0;
  char buf[64];
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%15.2f", d[i++ & 1023]);
    // n can serve as the length because the padded text is 15 characters and fits buf; snprintf
    // returns the untruncated length.
    benchmark::DoNotOptimize(std::string(buf, static_cast<std::size_t>(n)));
  }
}
BENCHMARK(BM_Snprintf_15_2);

void BM_FormatDate_d1(benchmark::State& state) {
  std::vector<rt::Date> d;
  // Steps of 17 days from January 1990 reach August 2037, varying day, month and year.
  for (int i = 0; i < 1024; ++i) d.push_back(rt::dateFromParts(1990, 1, 1) + i * 17);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::FORMAT(d[i++ & 1023], "@d1"));
  }
}
BENCHMARK(BM_FormatDate_d1);

void BM_SnprintfDate(benchmark::State& state) {
  std::vector<rt::Date> d;
  for (int i = 0; i < 1024; ++i) d.push_back(rt::dateFromParts(1990, 1, 1) + i * 17);
  std::size_t i = 0;
  char buf[32];
  for (auto _ : state) {
    int y, m, dd;
    rt::splitDate(d[i++ & 1023], y, m, dd);
    // The year needs its leading zero once past 1999: 7 March 2005 gives 3/07/05.
    const int n = std::snprintf(buf, sizeof buf, "%d/%02d/%02d", m, dd, y % 100);
    benchmark::DoNotOptimize(std::string(buf, static_cast<std::size_t>(n)));
  }
}
BENCHMARK(BM_SnprintfDate);

void BM_Deformat_n15_2(benchmark::State& state) {
  std::vector<std::string> t;
  // The texts are made beforehand, so the loop times parsing alone.
  for (const auto& x : amounts()) t.push_back(rt::FORMAT(x, "@n-15.2"));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::DEFORMAT(t[i++ & 1023], "@n-15.2"));
  }
}
BENCHMARK(BM_Deformat_n15_2);

}  // namespace
