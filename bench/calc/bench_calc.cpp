// Job cost calculation on a generated company: every budget line through
// JCCALC level 'D' with a date window, and the batch figures of all jobs,
// each against one plain SQL aggregate of ledger cost per budget line over
// the same window.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/EntryMask.h"
#include "calc/JobCostCalc.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"

namespace {

constexpr int kJobs = 200, kLinesPerJob = 20, kRowsPerLine = 25;
constexpr std::uint32_t kLimit = 1;
const char kTypes[] = {'L', 'M', 'S', 'E', 'G', 'B'};

rt::Date jan1() { return 81449; }  // 1 January 2024

std::vector<std::string> g_lines;

// A company of kJobs jobs, each with kLinesPerJob budget lines and
// kRowsPerLine posted ledger rows a line over 2024, plus billing rows.
void buildCompany() {
  static bool built = false;
  if (built) return;
  built = true;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tlycalc-bench-" + std::to_string(::getpid()) + ".tly")).string();
  std::filesystem::remove(path);
  db::Company::create(path);
  db::Company::open(path);
  db::OPEN(SYSTEMS);
  db::OPEN(JCHEADER);
  db::OPEN(JCCOST);
  db::OPEN(GLTRANS);
  db::OPEN(JCLIMITS);
  db::OPEN(PODETAIL);
  db::OPEN(POMASTER);
  db::LOGOUT(5, SYSTEMS, JCHEADER, JCCOST, GLTRANS, JCLIMITS, PODETAIL, POMASTER);
  db::CLEAR(SYSTEMS);
  SYS.PercentCompleteMethod = 1;
  SYS.CompletionTolerance = 10;
  db::ADD(SYSTEMS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = kLimit;
  JCL.Report = "Analysis Report";
  JCL.AnalysisType = "A";
  JCL.SelectedDates = 1;
  JCL.DateFrom = jan1() + 60;
  JCL.DateTo = jan1() + 240;
  db::ADD(JCLIMITS);
  std::uint32_t glId = 0, poId = 0;
  for (int j = 0; j < kJobs; ++j) {
    const std::string job = "J" + std::to_string(10000 + j);
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    JCH.Billed = rt::Decimal(100000 + j);
    db::ADD(JCHEADER);
    for (int l = 0; l < kLinesPerJob; ++l) {
      const std::string code = std::to_string(1000 + l / 6);
      const std::string type(1, kTypes[l % 6]);
      const std::string group = std::to_string(l);
      db::CLEAR(JCCOST);
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.GroupCode = group;
      JCC.RecordID = calc::recordId(job, code, type, group);
      JCC.EntryMask = calc::entryMask(code, type, group);
      JCC.OriginalBudget = rt::Decimal(50000 + 100 * l);
      JCC.CurrentBudget = JCC.OriginalBudget;
      JCC.CostToDate = rt::Decimal(20000 + l);
      JCC.UnitsToDate = rt::Decimal(40);
      JCC.CurrentUnitBudget = rt::Decimal(l % 3 == 0 ? 0 : 100);
      JCC.PercentComplete = (l % 4) * 20;
      db::ADD(JCCOST);
      g_lines.push_back(JCC.RecordID.str());
      for (int r = 0; r < kRowsPerLine; ++r) {
        db::CLEAR(GLTRANS);
        GLT.RecordID = ++glId;
        GLT.JournalID = r % 5 == 0 ? "P/R" : "A/P";
        GLT.TransDate = jan1() + (r * 14 + l) % 365;
        GLT.FiscalPeriod = 1 + ((r * 14 + l) % 365) / 31;
        GLT.Posted = 1;
        GLT.SubsidiaryID = "J";
        GLT.SubsidiaryCode = JCC.RecordID;
        GLT.JobID = job;
        GLT.CodeTypeGroup = JCC.EntryMask;
        GLT.CostCode = code;
        GLT.CostType = type;
        GLT.GroupCode = group;
        GLT.CreditDebit = r % 7 == 6 ? "C" : "D";
        GLT.Amount = rt::Decimal::fromRaw(12345 + 101 * r + l, 2);
        GLT.SubsidiaryQuantity = rt::Decimal(r % 4);
        db::ADD(GLTRANS);
      }
      if (l % 5 == 0) {
        db::CLEAR(POMASTER);
        POM.POID = ++poId;
        POM.IssueDate = jan1() + 90;
        db::ADD(POMASTER);
        db::CLEAR(PODETAIL);
        POD.POID = poId;
        POD.DetailID = static_cast<std::int32_t>(poId);
        POD.JobID = job;
        POD.CostCode = JCC.EntryMask;
        POD.Amount = rt::Decimal(900);
        POD.AmountInvoiced = rt::Decimal(100);
        db::ADD(PODETAIL);
      }
    }
    for (int b = 0; b < 12; ++b) {
      db::CLEAR(GLTRANS);
      GLT.RecordID = ++glId;
      GLT.JournalID = b % 2 ? "C/R" : "S/J";
      GLT.TransDate = jan1() + 30 * b;
      GLT.Posted = 1;
      GLT.SubsidiaryID = "J";
      GLT.SubsidiaryCode = job + std::string(10 - job.size(), ' ') + "0000000000";
      GLT.JobID = job;
      GLT.CostCode = "0000000000";
      GLT.CreditDebit = "C";
      GLT.Amount = rt::Decimal(5000 + b);
      db::ADD(GLTRANS);
    }
  }
  db::COMMIT();
  db::CLOSE(SYSTEMS);
  db::CLOSE(JCHEADER);
  db::CLOSE(JCCOST);
  db::CLOSE(GLTRANS);
  db::CLOSE(JCLIMITS);
  db::CLOSE(PODETAIL);
  db::CLOSE(POMASTER);
}

// Ledger cost per budget line inside the window, one statement.
void BM_SqlAggregateCostPerLine(benchmark::State& state) {
  buildCompany();
  sqlite3_stmt* st = db::Connection::current()->prepare(
      "SELECT \"SubsidiaryCode\", SUM(CASE WHEN \"CreditDebit\" = 'D' THEN \"Amount\" ELSE -\"Amount\" END), "
      "SUM(CASE WHEN \"CreditDebit\" = 'D' THEN \"SubsidiaryQuantity\" ELSE -\"SubsidiaryQuantity\" END) "
      "FROM \"GLTRANS\" WHERE \"SubsidiaryID\" = 'J' AND \"Posted\" <> 0 AND \"TransDate\" BETWEEN ?1 AND ?2 "
      "GROUP BY \"SubsidiaryCode\"");
  std::int64_t lines = 0;
  for (auto _ : state) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, jan1() + 60);
    sqlite3_bind_int(st, 2, jan1() + 240);
    lines = 0;
    std::int64_t total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      total += sqlite3_column_int64(st, 1);
      ++lines;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SqlAggregateCostPerLine)->Unit(benchmark::kMillisecond);

// JCCALC level 'D' for every budget line, as an analysis report calls it.
void BM_JcCalcEveryLineDateWindow(benchmark::State& state) {
  buildCompany();
  tlyjc::ResetThreadCalcSource();
  calc::CalcResults r{};
  for (auto _ : state) {
    JOBFIELD = "OpenFiles";
    for (const std::string& id : g_lines) {
      r = {};
      tlyjc::JCCALC("0", id, r, "D", kLimit);
      benchmark::DoNotOptimize(r[2]);
    }
  }
  state.counters["lines"] = static_cast<double>(g_lines.size());
}
BENCHMARK(BM_JcCalcEveryLineDateWindow)->Unit(benchmark::kMillisecond);

// JCCALCVIEW over all jobs with the same window.
void BM_JcCalcViewAllJobsDateWindow(benchmark::State& state) {
  buildCompany();
  tlyjc::ResetThreadCalcSource();
  calc::CalcResults r{};
  JCL.LimitID = kLimit;
  JCL.Report = "Analysis Report";
  JCL.SelectedDates = 1;
  JCL.DateFrom = jan1() + 60;
  JCL.DateTo = jan1() + 240;
  std::size_t rows = 0;
  for (auto _ : state) {
    tlyjc::JCCALCVIEW("", "", r, "V", kLimit, "");
    auto guard = JCCALCQUEUE.lock();
    rows = JCCALCQUEUE.records();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_JcCalcViewAllJobsDateWindow)->Unit(benchmark::kMillisecond);

// --- the demo company ---------------------------------------------------------
// Jobs: TLY_BENCH_DEMO_JOBS (default 200; 10000 is the large company). A
// format with a transaction-date window over the middle half of its ledger
// dates is added to it.
struct Demo {
  std::vector<std::string> lines;
  std::uint32_t limit = 0;
  rt::Date from = 0, to = 0;
  std::string path;
};

Demo& demo() {
  static Demo d;
  if (!d.path.empty()) {
    db::Company::open(d.path);
    return d;
  }
  data::DemoOptions o = data::demoOptions(data::DemoSize::Small);
  if (const char* j = std::getenv("TLY_BENCH_DEMO_JOBS")) o.jobs = std::atoi(j);
  else o.jobs = 200;
  d.path = (std::filesystem::temp_directory_path() / ("tlycalc-demo-" + std::to_string(::getpid()) + ".tly")).string();
  std::filesystem::remove(d.path);
  std::string msg;
  if (!data::generateDemoCompany(d.path, o, &msg)) fprintf(stderr, "%s\n", msg.c_str());
  db::Company::open(d.path);
  sqlite3_stmt* st = db::Connection::current()->prepare(
      "SELECT MIN(\"TransDate\"), MAX(\"TransDate\") FROM \"GLTRANS\" WHERE \"TransDate\" > 0");
  if (sqlite3_step(st) == SQLITE_ROW) {
    const int lo = sqlite3_column_int(st, 0), hi = sqlite3_column_int(st, 1);
    d.from = lo + (hi - lo) / 4;
    d.to = hi - (hi - lo) / 4;
  }
  sqlite3_reset(st);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Analysis Report";
  JCL.AnalysisType = "A";
  JCL.SelectedDates = 1;
  JCL.DateFrom = d.from;
  JCL.DateTo = d.to;
  db::ADD(JCLIMITS);
  d.limit = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  sqlite3_stmt* ls = db::Connection::current()->prepare(
      "SELECT \"RecordID\" FROM \"JCCOST\" ORDER BY \"JobID\" COLLATE NOCASE, \"EntryMask\" COLLATE NOCASE");
  while (sqlite3_step(ls) == SQLITE_ROW) d.lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(ls, 0)));
  sqlite3_reset(ls);
  return d;
}

void BM_Demo_SqlAggregateCostPerLine(benchmark::State& state) {
  Demo& d = demo();
  sqlite3_stmt* st = db::Connection::current()->prepare(
      "SELECT \"SubsidiaryCode\", SUM(CASE WHEN \"CreditDebit\" = 'D' THEN \"Amount\" ELSE -\"Amount\" END), "
      "SUM(CASE WHEN \"CreditDebit\" = 'D' THEN \"SubsidiaryQuantity\" ELSE -\"SubsidiaryQuantity\" END) "
      "FROM \"GLTRANS\" WHERE \"SubsidiaryID\" = 'J' AND \"Posted\" <> 0 AND \"TransDate\" BETWEEN ?1 AND ?2 "
      "GROUP BY \"SubsidiaryCode\"");
  std::int64_t lines = 0;
  for (auto _ : state) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, d.from);
    sqlite3_bind_int(st, 2, d.to);
    lines = 0;
    std::int64_t total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      total += sqlite3_column_int64(st, 1);
      ++lines;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Demo_SqlAggregateCostPerLine)->Unit(benchmark::kMillisecond);

void BM_Demo_JcCalcEveryLineDateWindow(benchmark::State& state) {
  Demo& d = demo();
  tlyjc::ResetThreadCalcSource();
  calc::CalcResults r{};
  for (auto _ : state) {
    JOBFIELD = "OpenFiles";
    for (const std::string& id : d.lines) {
      r = {};
      tlyjc::JCCALC("0", id, r, "D", d.limit);
      benchmark::DoNotOptimize(r[2]);
    }
  }
  state.counters["lines"] = static_cast<double>(d.lines.size());
}
BENCHMARK(BM_Demo_JcCalcEveryLineDateWindow)->Unit(benchmark::kMillisecond);

void BM_Demo_JcCalcViewAllJobsDateWindow(benchmark::State& state) {
  Demo& d = demo();
  tlyjc::ResetThreadCalcSource();
  calc::CalcResults r{};
  std::size_t rows = 0;
  for (auto _ : state) {
    JCL = JCLIMITS_Record();
    JCL.LimitID = d.limit;
    JCL.Report = "Analysis Report";
    JCL.AnalysisType = "A";
    JCL.SelectedDates = 1;
    JCL.DateFrom = d.from;
    JCL.DateTo = d.to;
    tlyjc::JCCALCVIEW("", "", r, "V", d.limit, "");
    auto guard = JCCALCQUEUE.lock();
    rows = JCCALCQUEUE.records();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Demo_JcCalcViewAllJobsDateWindow)->Unit(benchmark::kMillisecond);

}  // namespace
