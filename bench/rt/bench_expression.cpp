// A report filter of five comparisons on bound record fields, evaluated once
// per row as a view would.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rt/Expression.h"
#include "rt/MapBinder.h"

namespace {

struct Row {
  rt::FString<10> jobId = "J100";
  rt::FString<10> costCode = "01-100";
  rt::FString<1> costType = "L";
  rt::Dec<15, 2> costToDate;
  std::uint8_t closed = 0;
};

constexpr const char* kFilter =
    "JCC:JobID>='J050' AND JCC:JobID<='J500' AND JCC:CostType NOT='M' AND "
    "JCC:CostToDate>100 AND ~JCH:Closed";

// The filter compiled over `b` and tested once per row, the row's cost
// changing from row to row.
void filterRows(benchmark::State& state, Row& row, const rt::Binder& b) {
  std::string err;
  auto e = rt::Expression::compile(kFilter, b, err);
  std::int64_t n = 0, hits = 0;
  for (auto _ : state) {
    row.costToDate = rt::Decimal::fromRaw(n % 40000, 2);
    hits += e->test();
    ++n;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

void BM_FilterBoundFields(benchmark::State& state) {
  Row row;
  rt::MapBinder b;
  b.add("JCC:JobID", row.jobId)
      .add("JCC:CostCode", row.costCode)
      .add("JCC:CostType", row.costType)
      .add("JCC:CostToDate", row.costToDate)
      .add("JCH:Closed", row.closed);
  filterRows(state, row, b);
}
BENCHMARK(BM_FilterBoundFields);

// The same filter with every name bound through a getter (computed values).
void BM_FilterGetters(benchmark::State& state) {
  Row row;
  rt::MapBinder b;
  b.add("JCC:JobID", rt::Getter([&] { return rt::Value(row.jobId.str()); }))
      .add("JCC:CostType", rt::Getter([&] { return rt::Value(row.costType.str()); }))
      .add("JCC:CostToDate", rt::Getter([&] { return rt::Value(row.costToDate.value()); }))
      .add("JCH:Closed", rt::Getter([&] { return rt::Value(int{row.closed}); }));
  filterRows(state, row, b);
}
BENCHMARK(BM_FilterGetters);

void BM_Compile(benchmark::State& state) {
  Row row;
  rt::MapBinder b;
  b.add("JCC:JobID", row.jobId).add("JCC:CostType", row.costType).add("JCC:CostToDate", row.costToDate).add("JCH:Closed", row.closed);
  std::string err;
  for (auto _ : state) benchmark::DoNotOptimize(rt::Expression::compile(kFilter, b, err));
}
BENCHMARK(BM_Compile);

}  // namespace
