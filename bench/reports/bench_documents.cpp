// The change order listing over every job in the detail layout against
// plain SQL reading the same rows once, in one statement: the change orders
// with their jobs, their cost details and the budget lines those name.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "data/Globals.h"
#include "db/File.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTCHANGEORDERLISTING();

namespace {

using benchreports::preview;

struct Company {
  std::string path;
  std::uint32_t format = 0;
};

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  rt::Date from = 0, to = 0;
  c.path = benchreports::openBenchCompany("tlydoc-bench", from, to);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Change Order Listing";
  JCL.ReportTitle = "Benchmark: every job in detail";
  JCL.DetailSummary = "D";
  JCL.PrintOrder = "C";
  JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = 1;
  JCL.PrintAmounts = JCL.PrintNotes = 1;
  db::ADD(JCLIMITS);
  c.format = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return c;
}

// The change orders in job order with their job's header, each one's cost
// details and the budget line each detail names, in one statement: the
// orders through the job key, the header through its key (which leaves out
// the blank job, so the statement says so), the details through the order's
// key and the line through the job-and-mask key. The columns are those the
// listing prints and tests.
std::int64_t listingSql() {
  static sqlite3_stmt* st = nullptr;
  if (!st)
    st = tlybench::rawPrepare(
        "SELECT o.\"JobID\", o.\"COID\", o.\"ChangeOrderID\", o.\"OriginationDate\", o.\"Description\", "
        "o.\"Status\", o.\"ApprovedAmt\", o.\"RequestedAmt\", o.\"UserID\", h.\"JobName\", h.\"OriginalContract\", "
        "h.\"Active\", h.\"Closed\", d.\"CostCode\", d.\"UnitName\", d.\"BudgetRevisionAmt\", "
        "d.\"QuantityRevisionAmt\", c.\"CostType\", c.\"Description\" "
        "FROM \"JCCOH\" o JOIN \"JCHEADER\" h ON h.\"JobID\" = o.\"JobID\" COLLATE NOCASE AND NOT (h.\"JobID\" = '') "
        "LEFT JOIN \"JCCOD\" d ON d.\"COID\" = o.\"COID\" "
        "LEFT JOIN \"JCCOST\" c ON c.\"JobID\" = d.\"JobID\" COLLATE NOCASE "
        "AND c.\"EntryMask\" = d.\"CostCode\" COLLATE NOCASE "
        "ORDER BY o.\"JobID\" COLLATE NOCASE, o.\"ChangeOrderID\" COLLATE NOCASE");
  return benchreports::stepRows(st, {6, 7, 15});
}

void BM_SqlChangeOrderListingRows(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = listingSql();
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlChangeOrderListingRows)->Unit(benchmark::kMillisecond);

void BM_ChangeOrderListingDetail(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) {
    GLO.PRINTPREVIEW = 1;
    USERID = "ADM";
    REPORTFILTER = std::to_string(c.format);
    ui::Script s;
    s.allow("P83$PROGRESSWINDOW");
    if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
      s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    ui::HeadlessDriver d(s);
    PRINTCHANGEORDERLISTING();
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_ChangeOrderListingDetail)->Unit(benchmark::kMillisecond);

}  // namespace
