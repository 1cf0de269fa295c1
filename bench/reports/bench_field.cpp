// Field reports, each against plain SQL doing the same work:
//  - the global completion percentage and the save pass over one job of
//    10,000 budget lines, against one UPDATE of those lines in one
//    transaction (a company of its own, made in a scratch folder: the demo
//    company's jobs have at most a few hundred lines);
//  - the worksheet over every job into page files, against plain SQL
//    reading the same jobs, lines and vendor names (TLY_BENCH_COMPANY, the
//    large demo company, or else a small one).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchCompany.h"
#include "bench/ScratchFolder.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/Globals.h"
#include "data/tables/JCLIMITS.h"
#include "db/Company.h"
#include "db/File.h"
#include "reports/field/FieldPosting.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTFIELDREPORTS();

namespace {

using benchreports::preview;

// One statement on the current company file, stepped to its end.
std::int64_t execute(const std::string& sql, const std::string& text = {}) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db::Connection::current()->handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return -1;
  if (!text.empty()) sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  std::int64_t rows = 0, sum = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    sum += sqlite3_column_int64(st, 0) + sqlite3_column_bytes(st, 1);
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(sum);
  return rows;
}

// --- posting: one job of 10,000 lines ------------------------------------

struct PostingCompany {
  std::string path, job;
};

const PostingCompany& postingCompany() {
  static PostingCompany c = [] {
    PostingCompany p;
    p.path = (tlybench::ScratchFolder("tlyfld-bench") / "posting.tly").string();
    if (!db::Company::create(p.path)) std::exit(1);
    // One job of 10,000 lines, each with a budget and a cost to date.
    p.job = "J10000";
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = p.job;
    JCH.JobName = "Ten thousand lines";
    JCH.Active = 1;
    db::ADD(JCHEADER);
    db::CLOSE(JCHEADER);
    db::OPEN(JCCOST);
    db::LOGOUT(5, {&JCCOST});
    for (int i = 0; i < 10000; ++i) {
      char code[11];
      std::snprintf(code, sizeof code, "%05d", i);
      const char type = "LMSEGB"[i % 6];
      db::CLEAR(JCCOST);
      JCC.JobID = p.job;
      JCC.CostCode = code;
      JCC.CostType = std::string(1, type);
      JCC.RecordID = rt::FString<10>(p.job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.CurrentBudget = rt::Decimal::fromRaw(100000 + i * 37, 2);
      JCC.CostToDate = rt::Decimal::fromRaw(i % 7 == 0 ? 0 : 40000 + i * 11, 2);
      db::ADD(JCCOST);
    }
    db::COMMIT();
    db::CLOSE(JCCOST);
    return p;
  }();
  if (db::Company::path() != c.path && !db::Company::open(c.path)) std::exit(1);
  return c;
}

void BM_SqlUpdateJobLines(benchmark::State& state) {
  const PostingCompany& c = postingCompany();
  std::int64_t n = 0;
  for (auto _ : state) {
    execute("BEGIN IMMEDIATE");
    execute("UPDATE \"JCCOST\" SET \"FieldReportValue\" = \"CostToDate\" * 2, \"FieldReportValueChanged\" = 1, "
            "tly_ver = tly_ver + 1 WHERE \"JobID\" = ?1 COLLATE NOCASE",
            c.job);
    n = sqlite3_changes(db::Connection::current()->handle());
    execute("COMMIT");
  }
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlUpdateJobLines)->Unit(benchmark::kMillisecond);

void BM_GlobalPercentPass(benchmark::State& state) {
  const PostingCompany& c = postingCompany();
  ui::HeadlessDriver d;
  for (auto _ : state)
    if (!tlyjc::field::GlobalPercentPass(c.job, 2, 50, 50)) state.SkipWithError("the pass failed");
}
BENCHMARK(BM_GlobalPercentPass)->Unit(benchmark::kMillisecond);

void BM_SavePass(benchmark::State& state) {
  const PostingCompany& c = postingCompany();
  ui::HeadlessDriver d;
  for (auto _ : state) {
    state.PauseTiming();
    tlyjc::field::GlobalPercentPass(c.job, 2, 50, 50);
    state.ResumeTiming();
    if (!tlyjc::field::SavePass(c.job, tlyjc::field::CompanySettings{2, false}, 50))
      state.SkipWithError("the pass failed");
  }
}
BENCHMARK(BM_SavePass)->Unit(benchmark::kMillisecond);

// --- the worksheet over every job ----------------------------------------

// The worksheet's format on the benchmark company, that company open again
// when a posting run opened its own.
std::uint32_t worksheetFormat() {
  static std::string path;
  static std::uint32_t id = [] {
    rt::Date from = 0, to = 0;
    path = benchreports::openBenchCompany("tlyfld-bench", from, to);
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.Report = "Field Report";
    JCL.ReportTitle = "Benchmark";
    JCL.UserID = "ADM";
    JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
    JCL.UsePriorMonthBudgets = 1;
    JCL.TypeIncome = 1;
    for (auto* name : {&JCL.ProjectManager, &JCL.Superintendent, &JCL.Salesman, &JCL.Foreman, &JCL.Estimator})
      *name = "All";
    db::ADD(JCLIMITS);
    const std::uint32_t added = JCL.LimitID;
    db::CLOSE(JCLIMITS);
    return added;
  }();
  if (db::Company::path() != path && !db::Company::open(path)) std::exit(1);
  return id;
}

void BM_SqlWorksheetRows(benchmark::State& state) {
  worksheetFormat();
  std::int64_t n = 0;
  for (auto _ : state) {
    n = execute("SELECT \"JobID\", \"JobName\", \"OriginalContract\", \"CurrentContract\", \"TotalBudget\", "
                "\"TotalCostToDate\", \"EstimatedTotalCost\" FROM \"JCHEADER\" ORDER BY \"JobID\" COLLATE NOCASE");
    n += execute("SELECT c.\"CurrentBudget\", c.\"Description\", c.\"JobID\", c.\"EntryMask\", c.\"CostToDate\", "
                 "c.\"UnitsToDate\", c.\"PercentComplete\", c.\"UnitName\", v.\"VendorName\" FROM \"JCCOST\" c "
                 "LEFT JOIN \"APVENDOR\" v ON v.\"VendorID\" = c.\"VendorNo\" AND c.\"VendorNo\" <> 0 "
                 "ORDER BY c.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  }
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlWorksheetRows)->Unit(benchmark::kMillisecond);

void BM_Worksheet(benchmark::State& state) {
  const std::uint32_t id = worksheetFormat();
  GLO.PRINTPREVIEW = 1;
  USERID = "ADM";
  for (auto _ : state) {
    ui::Script s;
    s.allow("P68$PROGRESSWINDOW");
    if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
      s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    ui::HeadlessDriver d(s);
    REPORTFILTER = std::to_string(id);
    PRINTFIELDREPORTS();
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_Worksheet)->Unit(benchmark::kMillisecond);

}  // namespace
