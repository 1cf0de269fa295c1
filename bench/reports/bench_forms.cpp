// The owner change-order form printing one handed change order with its
// sample template (its filter names the change order, so the view reads it
// by its key) against plain SQL reading that change order's rows with the
// same joins: the header, its job, the job's customer and its detail lines.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/Globals.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTOWNERCHANGEORDERQX();

namespace {

using benchreports::preview;

struct Company {
  std::string path;
  std::int32_t coid = 0;  // the change order with the most detail lines
};

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  rt::Date from = 0, to = 0;
  c.path = benchreports::openBenchCompany("tlyforms-bench", from, to);
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"COID\" FROM \"JCCOD\" GROUP BY \"COID\" ORDER BY COUNT(*) DESC, \"COID\" LIMIT 1",
      "the change order of the most lines, chosen once before the runs");
  if (sqlite3_step(st) == SQLITE_ROW) c.coid = sqlite3_column_int(st, 0);
  sqlite3_reset(st);
  return c;
}

// The change order's header with its job and the job's customer, then its
// detail lines: the rows the form's view yields. (The job's key is a partial
// index over non-blank ids; the join names that condition to use it.)
std::int64_t changeOrderSql(std::int32_t coid) {
  sqlite3_stmt* head = tlybench::rawPrepare(
      "SELECT h.*, j.*, c.* FROM \"JCCOH\" h LEFT JOIN \"JCHEADER\" j ON j.\"JobID\" = h.\"JobID\" COLLATE NOCASE "
      "AND NOT (j.\"JobID\" = '') "
      "LEFT JOIN \"ARCUST\" c ON c.\"CustomerID\" = j.\"CustomerID\" WHERE h.\"COID\" = ?1");
  sqlite3_stmt* lines = tlybench::rawPrepare("SELECT * FROM \"JCCOD\" WHERE \"COID\" = ?1");
  std::int64_t n = 0, total = 0;
  sqlite3_bind_int(head, 1, coid);
  while (sqlite3_step(head) == SQLITE_ROW) {
    ++n;
    sqlite3_bind_int(lines, 1, coid);
    while (sqlite3_step(lines) == SQLITE_ROW) ++n, total += sqlite3_column_int64(lines, 0);
    sqlite3_reset(lines);
  }
  sqlite3_reset(head);
  benchmark::DoNotOptimize(total);
  return n;
}

void BM_SqlOwnerChangeOrderRows(benchmark::State& state) {
  const Company& c = company();
  std::int64_t n = 0;
  for (auto _ : state) n = changeOrderSql(c.coid);
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlOwnerChangeOrderRows)->Unit(benchmark::kMillisecond);

void BM_OwnerChangeOrderForm(benchmark::State& state) {
  const Company& c = company();
  const std::string shipped = kits::ShippedTemplate("PrintOwnerChangeOrderQX");
  const auto cut = shipped.find_last_of('/');
  // With TLY_BENCH_PDF the preview's "Generate PDF File" writes there.
  ui::Script pdf;
  if (const char* f = std::getenv("TLY_BENCH_PDF"); f && *f)
    pdf.window("PDF Options").type("?FILE", f).check("?OPEN", false).press("?OK");
  for (auto _ : state) {
    USERID = "ADM";
    DECIMALVARIABLE = c.coid;
    kits::FRB_REPORTSEARCHPATH = shipped.substr(0, cut);
    kits::FRB_REPORTFILENAME = shipped.substr(cut + 1);
    kits::FRB_REPORTEDITACTION = 0;
    ui::HeadlessDriver d(pdf);
    PRINTOWNERCHANGEORDERQX();
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_OwnerChangeOrderForm)->Unit(benchmark::kMillisecond);

}  // namespace
