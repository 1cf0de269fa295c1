// DECIMAL(15,2) arithmetic against the same sums on plain int64 cents, over
// arrays so that nothing folds away. Each iteration handles kN values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rt/Decimal.h"

namespace {

// Times each operation over arrays of pseudo-random amounts, with add, subtract and multiply run
// both on raw int64 cents and on Money holding the same numbers, so each pair differs by the cost
// of the type. Inputs are filled before the timed loop. Array results are exposed through
// DoNotOptimize and ClobberMemory, which force the compiler to store them. Accumulation, division
// and text conversion run on Money alone.
constexpr int kN = 1024;
using Money = rt::Dec<15, 2>;

// An xorshift generator started from the seed, so money(seed) matches cents(seed) element by
// element. The state must not start at zero, where it would stay; a seed of -1 would cause that.
std::vector<std::int64_t> cents(int seed) {
  std::vector<std::int64_t> v(kN);
  std::uint64_t x = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(seed + 1);
  for (auto& c : v) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder is unsigned, 0 to 19,999,999, before the shift: 12,345,678 becomes 2,345,678
    // cents, or 23,456.78.
    c = static_cast<std::int64_t>(x % 20000000) - 10000000;  // ±100,000.00
  }
  return v;
}

std::vector<Money> money(int seed) {
  std::vector<Money> v(kN);
  const auto c = cents(seed);
  for (int i = 0; i < kN; ++i) v[i].setRaw(c[i]);
  return v;
}

void finish(benchmark::State& state) {
  // Counts kN items per iteration, so a caller's loop body must handle exactly kN values.
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_Int64Add(benchmark::State& state) {
  auto a = cents(1), b = cents(2);
  std::vector<std::int64_t> c(kN);
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) c[i] = a[i] + b[i];
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_Int64Add);

void BM_Dec15_2Add(benchmark::State& state) {
  auto a = money(1), b = money(2);
  std::vector<Money> c(kN);
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) c[i] = a[i] + b[i];
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_Dec15_2Add);

void BM_Int64Sub(benchmark::State& state) {
  auto a = cents(1), b = cents(2);
  std::vector<std::int64_t> c(kN);
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) c[i] = a[i] - b[i];
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_Int64Sub);

void BM_Dec15_2Sub(benchmark::State& state) {
  auto a = money(1), b = money(2);
  std::vector<Money> c(kN);
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) c[i] = a[i] - b[i];
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_Dec15_2Sub);

// Cents times cents back to cents, rounded half away from zero: what a
// money product costs when done by hand on int64.
void BM_Int64Mul(benchmark::State& state) {
  auto a = cents(1), b = cents(2);
  // The remainder keeps its sign, leaving b within ±99.99 and products near 10^11 at most, far
  // inside int64.
  for (auto& x : b) x %= 10000;  // rates and quantities stay small
  std::vector<std::int64_t> c(kN);
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) {
      const std::int64_t p = a[i] * b[i];
      // Division truncates toward zero, so half the divisor is first added away from zero: 150
      // gives 200 / 100 = 2, -150 gives -2, and 149 gives 1.
      c[i] = (p + (p < 0 ? -50 : 50)) / 100;
    }
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_Int64Mul);

void BM_Dec15_2Mul(benchmark::State& state) {
  auto a = money(1), b = money(2);
  // Narrowed on the raw cents as in BM_Int64Mul, so both multiply identical pairs.
  for (auto& x : b) x.setRaw(x.raw() % 10000);
  std::vector<Money> c(kN);
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) c[i] = a[i] * b[i];
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_Dec15_2Mul);

// A running total, the commonest use in reports.
void BM_Dec15_2Accumulate(benchmark::State& state) {
  auto a = money(1);
  for (auto _ : state) {
    // Made anew in each iteration, so the sum stays within ±102,400,000.00 however long the
    // benchmark runs.
    Money total;
    for (int i = 0; i < kN; ++i) total += a[i];
    benchmark::DoNotOptimize(total);
  }
  finish(state);
}
BENCHMARK(BM_Dec15_2Accumulate);

void BM_DecimalDivide(benchmark::State& state) {
  auto a = money(1), b = money(2);
  std::vector<Money> c(kN);
  for (auto _ : state) {
    // Divisors keep their full range here, unlike the multipliers above.
    for (int i = 0; i < kN; ++i) c[i] = a[i] / b[i];
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(BM_DecimalDivide);

void BM_DecimalToString(benchmark::State& state) {
  auto a = money(1);
  std::size_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) n += a[i].value().toString().size();
    benchmark::DoNotOptimize(n);
  }
  finish(state);
}
BENCHMARK(BM_DecimalToString);

}  // namespace
