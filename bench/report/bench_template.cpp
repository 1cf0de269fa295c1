// A report template listing 10,000 rows with one break level into page
// files, against the same layout printed by a hand-written procedure through
// the report engine (bands printed by name, the total kept by hand).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "report/Report.h"
#include "report/Template.h"
#include "report/TemplateRun.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/MapBinder.h"

namespace {

// At twenty rows a job this makes 500 groups, J1000 to J1499, so each run prints 500 headers and
// 500 footers.
constexpr long kRows = 10000;

const char* kTemplate = R"TPL(report "Budget lines" type=BenchQX {
  header height=600 { string "Budget lines by job" at=0,0,4000,250; string "Page <#>" at=6000,0,1500,200 align=right }
  break on=JOB:ID {
    header { field use=JOB:ID picture=@s10 at=0,0,1000,180; field use=JOB:Name picture=@s30 at=1100,0,3000,180 }
    footer { string "Job total" at=1100,0,1500,180; total "LINE:Budget" function=sum reset=group picture=@n-14.2 at=5500,0,1500,180 align=right }
  }
  detail {
    field use=LINE:Code picture=@s10 at=200,0,1000,167
    field use=LINE:Description picture=@s30 at=1300,0,3000,167
    field use=LINE:Budget picture=@n-14.2 at=5500,0,1500,167 align=right
  }
  footer height=250 { string "Benchmark" at=0,0,2000,200 }
}
)TPL";

struct Vars {
  rt::FString<10> id;
  rt::FString<30> name;
  rt::FString<10> code;
  rt::FString<30> description;
  rt::Dec<15, 2> budget;
  // Fills every field from i alone, so both runs print the same data. Row 45 gives id J1002, code
  // 105-100 and raw budget 55555515, which at two decimals is 555555.15. Names repeat after 97
  // jobs, so only the id can mark a break. The largest product, about 12.3 billion, needs a 64-bit
  // long.
  void load(long i) {
    id = "J" + std::to_string(1000 + i / 20);
    name = "Riverside school addition " + std::to_string(i / 20 % 97);
    code = std::to_string(100 + i % 20) + "-100";
    description = "Line " + std::to_string(i % 20);
    budget = rt::Decimal::fromRaw(i * 1234567 % 100000000, 2);
  }
};

// The names are bound to the fields of v, so a run changes what prints by assigning to v. Parsing
// happens here, outside the timed loops, while compile and templateLayout are timed with their
// runs.
struct Bench {
  Vars v;
  rt::MapBinder names;
  report::Template tpl;
  Bench() {
    names.add("JOB:ID", v.id).add("JOB:Name", v.name).add("LINE:Code", v.code).add("LINE:Description", v.description);
    names.add("LINE:Budget", v.budget);
    tpl = report::TemplateFile::parse(kTemplate).tpl;
  }

  // Answers the page count, or 0 when the template does not compile.
  std::size_t runTemplate() {
    report::TemplateRun run(tpl, names);
    std::string error;
    if (!run.compile(error)) return 0;
    long i = 0;
    report::TemplateRows rows;
    // At the end v is left alone and still holds row 9999.
    rows.next = [&] {
      if (i >= kRows) return false;
      v.load(i++);
      return true;
    };
    // The snapshots a procedure keeps: the bound variables, current and previous.
    Vars current, previous;
    // The order matters: current must move to previous before v overwrites it, or both would hold
    // the new row.
    rows.save = [&] {
      previous = current;
      current = v;
    };
    rows.restore = [&] { v = current; };
    rows.restorePrevious = [&] { v = previous; };
    run.run(rows);
    const std::size_t pages = run.report().pages().size();
    run.report().discardPages();
    return pages;
  }

  // The bound lambdas read v and total when called, not when bound, so swapping v around a print
  // changes what the band shows.
  std::size_t runByHand() {
    report::Report r(report::templateLayout(tpl));
    rt::Decimal total;
    r.bind("JOB:ID", [this] { return rt::Value(v.id.clip()); });
    r.bind("JOB:Name", [this] { return rt::Value(v.name.clip()); });
    r.bind("LINE:Code", [this] { return rt::Value(v.code.clip()); });
    r.bind("LINE:Description", [this] { return rt::Value(v.description.clip()); });
    r.bind("LINE:Budget", [this] { return rt::Value(v.budget.value()); });
    // One running total serves each control whose use starts with '#', which is enough because the
    // template has a single total.
    for (const auto& band : r.layout().bands)  // the footer's total
      for (const auto& c : band.controls)
        if (!c.use.empty() && c.use[0] == '#') r.bind(c.use, [&] { return rt::Value(total); });
    const int header = r.band("?BREAK1HEADER"), footer = r.band("?BREAK1FOOTER"), detail = r.band("?DETAIL");
    Vars previous;
    r.open();
    for (long i = 0; i < kRows; ++i) {
      previous = v;
      v.load(i);
      // The first row opens a group without a comparison, since v then holds whatever preceded the
      // loop.
      if (i == 0 || previous.id.clip() != v.id.clip()) {
        if (i > 0) {
          // At row 20 v already holds J1001, so J1000's last row is put back while its footer
          // prints. The total is cleared only afterwards, before row 20 is added.
          const Vars now = v;
          v = previous;
          r.print(footer);
          v = now;
          total = rt::Decimal();
        }
        r.print(header);
      }
      total += v.budget.value();
      r.print(detail);
    }
    // No later row triggers the last group's footer, and v still holds that group, so no swap is
    // needed.
    r.print(footer);
    r.endPage();
    r.close();
    // Counted before discardPages drops the pages.
    const std::size_t pages = r.pages().size();
    r.discardPages();
    return pages;
  }
};

void BM_TemplateRun(benchmark::State& state) {
  Bench b;
  std::size_t pages = 0;
  for (auto _ : state) pages = b.runTemplate();
  state.counters["rows"] = kRows;
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_TemplateRun)->Unit(benchmark::kMillisecond);

void BM_HandWrittenRun(benchmark::State& state) {
  Bench b;
  std::size_t pages = 0;
  for (auto _ : state) pages = b.runByHand();
  state.counters["rows"] = kRows;
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_HandWrittenRun)->Unit(benchmark::kMillisecond);

// Both alternately in each iteration; `ratio` is template over hand-written (wall).
void BM_TemplateOverHandWrittenRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Bench b;
  Clock::duration tpl{}, hand{};
  // One pair per iteration spreads machine load over both sides; t1 ends the first timing and
  // starts the second.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(b.runTemplate());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(b.runByHand());
    const auto t2 = Clock::now();
    tpl += t1 - t0;
    hand += t2 - t1;
  }
  // A ratio of summed times, not a mean of ratios: 30 ms against 20 ms gives 1.5.
  state.counters["ratio"] = std::chrono::duration<double>(tpl).count() / std::chrono::duration<double>(hand).count();
}
BENCHMARK(BM_TemplateOverHandWrittenRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
