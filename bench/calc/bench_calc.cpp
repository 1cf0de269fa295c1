// Job cost calculation on a generated company: every budget line through
// JCCALC level 'D' with a date window, and the batch figures of all jobs,
// each against one plain SQL aggregate of ledger cost per budget line over
// the same window.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/RawStatement.h"
#include "calc/EntryMask.h"
#include "calc/JobCostCalc.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "db/PgDriver.h"
#include "db/Statement.h"
#include "db/TableMeta.h"
#include "rt/RowFields.h"

namespace {

constexpr int kJobs = 200, kLinesPerJob = 20, kRowsPerLine = 25;
constexpr std::uint32_t kLimit = 1;
const char kTypes[] = {'L', 'M', 'S', 'E', 'G', 'B'};

rt::Date jan1() { return 81449; }  // 1 January 2024

// A company the runs below measure: its budget lines and the format with
// their transaction-date window.
struct BenchCompany {
  std::vector<std::string> lines;
  std::uint32_t limit = 0;
  rt::Date from = 0, to = 0;
  std::string path;
};

// A company of kJobs jobs, each with kLinesPerJob budget lines and
// kRowsPerLine posted ledger rows a line over 2024, plus billing rows.
const BenchCompany& buildCompany() {
  static BenchCompany d;
  if (d.limit) return d;
  d.limit = kLimit;
  d.from = jan1() + 60;
  d.to = jan1() + 240;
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
  JCL.DateFrom = d.from;
  JCL.DateTo = d.to;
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
      d.lines.push_back(JCC.RecordID.str());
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
  return d;
}

// --- the demo company ---------------------------------------------------------
// The company file named by TLY_BENCH_COMPANY (the large demo company, made
// once with `tallyra-demo --size large FILE`), or else a demo company made
// here: the small one, or TLY_BENCH_DEMO_JOBS jobs. A format with a
// transaction-date window over the middle half of its ledger dates is added
// once (a company file given by name keeps it for the next run).

std::uint32_t findOrAddFormat(const BenchCompany& d) {
  std::uint32_t id = 0;
  {
    auto f = db::Connection::current()->prepareOnce(
        "SELECT \"LimitID\" FROM \"JCLIMITS\" WHERE \"Report\" = 'Analysis Report' AND \"AnalysisType\" = 'A' "
        "AND \"SelectedDates\" = 1 AND \"DateFrom\" = ?1 AND \"DateTo\" = ?2 ORDER BY \"LimitID\"");
    f->bindInt64(1, d.from);
    f->bindInt64(2, d.to);
    if (f->step() == db::Stmt::Row) id = static_cast<std::uint32_t>(f->int64At(0));
  }
  if (id) return id;
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Analysis Report";
  JCL.AnalysisType = "A";
  JCL.SelectedDates = 1;
  JCL.DateFrom = d.from;
  JCL.DateTo = d.to;
  db::ADD(JCLIMITS);
  id = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return id;
}

// The window over the middle half of the company's ledger dates, its format,
// and one untimed round of the view (the connection checks each table's
// layout once).
void prepareCompany(BenchCompany& d) {
  db::Connection* c = db::Connection::current();
  {
    auto st = c->prepareOnce("SELECT MIN(\"TransDate\"), MAX(\"TransDate\") FROM \"GLTRANS\" WHERE \"TransDate\" > 0");
    if (st && st->step() == db::Stmt::Row) {
      const auto lo = static_cast<rt::Date>(st->int64At(0)), hi = static_cast<rt::Date>(st->int64At(1));
      d.from = lo + (hi - lo) / 4;
      d.to = hi - (hi - lo) / 4;
    }
  }
  d.limit = findOrAddFormat(d);
  calc::CalcResults r{};
  JCL.LimitID = d.limit;
  tlyjc::JCCALCVIEW("", "", r, "V", d.limit, "");
}

// The budget lines in key order, for the runs over every line (the view's
// runs hold no list of them, as its menu entry holds none), and one untimed
// round of JCCALC over them.
void readLines(BenchCompany& d) {
  if (!d.lines.empty()) return;
  auto ls = db::Connection::current()->prepareOnce("SELECT \"RecordID\" FROM \"JCCOST\" ORDER BY " +
                                                   db::nocaseExpr("\"JobID\"") + ", " + db::nocaseExpr("\"EntryMask\""));
  while (ls && ls->step() == db::Stmt::Row) d.lines.emplace_back(ls->textAt(0));
  calc::CalcResults r{};
  JOBFIELD = "OpenFiles";
  for (const std::string& id : d.lines) tlyjc::JCCALC("0", id, r, "D", d.limit);
}

BenchCompany& demo(bool withLines = true) {
  static BenchCompany d;
  if (!d.path.empty()) {
    db::Company::open(d.path);
    if (withLines) readLines(d);
    return d;
  }
  if (const char* c = std::getenv("TLY_BENCH_COMPANY"); c && *c) {
    d.path = c;
  } else {
    data::DemoOptions o = data::demoOptions(data::DemoSize::Small);
    if (const char* j = std::getenv("TLY_BENCH_DEMO_JOBS")) o.jobs = std::atoi(j);
    d.path =
        (std::filesystem::temp_directory_path() / ("tlycalc-demo-" + std::to_string(::getpid()) + ".tly")).string();
    std::filesystem::remove(d.path);
    std::string msg;
    if (!data::generateDemoCompany(d.path, o, &msg)) fprintf(stderr, "%s\n", msg.c_str());
  }
  if (!db::Company::open(d.path)) {
    fprintf(stderr, "cannot open %s\n", d.path.c_str());
    std::exit(1);
  }
  prepareCompany(d);
  if (withLines) readLines(d);
  return d;
}

// The three measured runs: every budget line in the line key's order with
// its ledger cost and quantity inside the window and its change orders'
// budget revisions, one statement; JCCALC level 'D' for every budget line
// (as an analysis report calls it); and JCCALCVIEW over all jobs with the
// same window.
std::int64_t aggregateCost(const BenchCompany& d) {
  // Kept across calls on one connection (opening the company anew makes
  // a new one).
  static sqlite3_stmt* st = nullptr;
  static std::uint64_t conn = 0;
  if (!st || conn != db::Connection::current()->id()) {
    conn = db::Connection::current()->id();
    st = tlybench::rawPrepare(
        "SELECT c.\"RecordID\", c.\"CurrentBudget\", SUM(CASE WHEN g.\"CreditDebit\" = 'D' THEN g.\"Amount\" ELSE "
        "-g.\"Amount\" END), SUM(CASE WHEN g.\"CreditDebit\" = 'D' THEN g.\"SubsidiaryQuantity\" ELSE "
        "-g.\"SubsidiaryQuantity\" END), (SELECT SUM(o.\"BudgetRevisionAmt\") FROM \"JCCOD\" o WHERE o.\"JobID\" = "
        "c.\"JobID\" COLLATE NOCASE AND o.\"CostCode\" = c.\"EntryMask\" COLLATE NOCASE) FROM \"JCCOST\" c "
        "LEFT JOIN \"GLTRANS\" g ON g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE NOCASE AND g.\"TransDate\" BETWEEN "
        "?1 AND ?2 AND g.\"SubsidiaryID\" = 'J' AND g.\"Posted\" <> 0 "
        "GROUP BY c.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" COLLATE NOCASE");
  }
  sqlite3_reset(st);
  sqlite3_bind_int(st, 1, d.from);
  sqlite3_bind_int(st, 2, d.to);
  std::int64_t lines = 0, total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    total += sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 2) + sqlite3_column_int64(st, 4);
    ++lines;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return lines;
}

// `figures`: as a report that prints only the slots calls it (no line,
// format or job read into the thread's buffers).
void everyLine(const BenchCompany& d, FILE* dump = nullptr, bool figures = false) {
  calc::CalcResults r{};
  JOBFIELD = "OpenFiles";
  double sum = 0;
  for (const std::string& id : d.lines) {
    r = {};
    const int rc = figures ? tlyjc::JcCalcFigures("0", id, r, "D", d.limit) : tlyjc::JCCALC("0", id, r, "D", d.limit);
    sum += r[2];
    if (dump) {
      fprintf(dump, "%s %d", id.c_str(), rc);
      for (double v : r) fprintf(dump, " %.17g", v);
      if (!figures && std::getenv("TLY_BENCH_DUMP_LINE")) {
        const db::TableMeta& m = JCCOST_Decl.meta();
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t f = 0; f < m.fields().size(); ++f)
          for (int e = 0; e < m.fields()[f].dim; ++e) {
            for (unsigned char c : m.get(&JCC, static_cast<int>(f), e).toText()) h = (h ^ c) * 1099511628211ull;
            h = (h ^ 0xff) * 1099511628211ull;
          }
        fprintf(dump, " #%016llx", static_cast<unsigned long long>(h));
      }
      fputc('\n', dump);
    }
  }
  benchmark::DoNotOptimize(sum);
}

std::size_t viewAllJobs(const BenchCompany& d, FILE* dump = nullptr) {
  calc::CalcResults r{};
  JCL = JCLIMITS_Record();
  JCL.LimitID = d.limit;
  JCL.Report = "Analysis Report";
  JCL.AnalysisType = "A";
  JCL.SelectedDates = 1;
  JCL.DateFrom = d.from;
  JCL.DateTo = d.to;
  tlyjc::JCCALCVIEW("", "", r, "V", d.limit, "");
  auto guard = JCCALCQUEUE.lock();
  if (dump) {
    for (std::size_t i = 1; i <= JCCALCQUEUE.records(); ++i) {
      const JcCalcQueueRow& row = JCCALCQUEUE.at(i);
      for (const rt::RowField& f : rowFields(&row)) {
        const rt::Value v = rt::readBound(f.ref(&row, 0));
        if (v.isReal()) fprintf(dump, "%.17g|", v.toReal());
        else fprintf(dump, "%s|", v.toText().c_str());
      }
      fputc('\n', dump);
    }
  }
  return JCCALCQUEUE.records();
}

void BM_SqlAggregateCostPerLine(benchmark::State& state) {
  const BenchCompany& d = buildCompany();
  std::int64_t lines = 0;
  for (auto _ : state) lines = aggregateCost(d);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SqlAggregateCostPerLine)->Unit(benchmark::kMillisecond);

void BM_JcCalcEveryLineDateWindow(benchmark::State& state) {
  const BenchCompany& d = buildCompany();
  tlyjc::ResetThreadCalcSource();
  for (auto _ : state) everyLine(d);
  state.counters["lines"] = static_cast<double>(d.lines.size());
}
BENCHMARK(BM_JcCalcEveryLineDateWindow)->Unit(benchmark::kMillisecond);

void BM_JcCalcViewAllJobsDateWindow(benchmark::State& state) {
  const BenchCompany& d = buildCompany();
  tlyjc::ResetThreadCalcSource();
  std::size_t rows = 0;
  for (auto _ : state) rows = viewAllJobs(d);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_JcCalcViewAllJobsDateWindow)->Unit(benchmark::kMillisecond);

void BM_Demo_SqlAggregateCostPerLine(benchmark::State& state) {
  BenchCompany& d = demo();
  std::int64_t lines = 0;
  for (auto _ : state) lines = aggregateCost(d);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Demo_SqlAggregateCostPerLine)->Unit(benchmark::kMillisecond);

void BM_Demo_JcCalcEveryLineDateWindow(benchmark::State& state) {
  BenchCompany& d = demo();
  tlyjc::ResetThreadCalcSource();
  for (auto _ : state) everyLine(d);
  state.counters["lines"] = static_cast<double>(d.lines.size());
}
BENCHMARK(BM_Demo_JcCalcEveryLineDateWindow)->Unit(benchmark::kMillisecond);

void BM_Demo_JcCalcViewAllJobsDateWindow(benchmark::State& state) {
  BenchCompany& d = demo(false);
  tlyjc::ResetThreadCalcSource();
  std::size_t rows = 0;
  for (auto _ : state) rows = viewAllJobs(d);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Demo_JcCalcViewAllJobsDateWindow)->Unit(benchmark::kMillisecond);

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Of every thread (the calculation reads ahead on a thread of its own).
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// TLY_BENCH_CALC_DUMP names a file that receives every line's slots and the
// queue, from an untimed run first (to compare the figures of two builds);
// with TLY_BENCH_DUMP_LINE set, each JCCALC line also gives a hash of the
// whole line left in the caller's buffer.
void dumpOnce(const BenchCompany& d) {
  static bool dumped = false;
  if (const char* p = std::getenv("TLY_BENCH_CALC_DUMP"); p && !dumped) {
    dumped = true;
    if (FILE* dump = fopen(p, "w")) {
      everyLine(d, dump);
      everyLine(d, dump, true);
      viewAllJobs(d, dump);
      fclose(dump);
    }
  }
}

// Runs the sides of a ratio each alone, one after another, the order turned
// at each call (the first side first, then the second, ...), so that no side
// always follows the same other: its caches are warm or cold alike. Adds each
// side's clock and process CPU seconds (the calculation reads on threads of
// its own, which the calling thread's CPU time leaves out).
template <int kSides, class Run>
void alternate(int& turn, double (&wall)[kSides], double (&cpu)[kSides], const Run& run) {
  for (int i = 0; i < kSides; ++i) {
    const int k = (turn + i) % kSides;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = processSeconds();
    run(k);
    wall[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu[k] += processSeconds() - c0;
  }
  turn = (turn + 1) % kSides;
}

// The ratios in one run: the aggregate, JCCALC over every line and
// JCCALCVIEW, each alone and in turn; the ratios on the clock and in the
// process's CPU time.
void BM_Demo_Ratios(benchmark::State& state) {
  BenchCompany& d = demo();
  tlyjc::ResetThreadCalcSource();
  dumpOnce(d);
  enum { kSql, kCalc, kView, kSides };
  double wall[kSides] = {}, cpu[kSides] = {};
  int turn = 0;
  for (auto _ : state)
    alternate<kSides>(turn, wall, cpu, [&](int k) {
      if (k == kSql) aggregateCost(d);
      else if (k == kCalc) everyLine(d);
      else viewAllJobs(d);
    });
  const double n = static_cast<double>(state.iterations());
  static const char* const kNames[kSides] = {"sql", "jccalc", "view"};
  for (int k = 0; k < kSides; ++k) {
    state.counters[std::string(kNames[k]) + "_ms"] = 1000 * wall[k] / n;
    state.counters[std::string(kNames[k]) + "_cpu_ms"] = 1000 * cpu[k] / n;
    if (k == kSql) continue;
    state.counters[std::string(kNames[k]) + "_x"] = wall[kSql] > 0 ? wall[k] / wall[kSql] : 0;
    state.counters[std::string(kNames[k]) + "_cpu_x"] = cpu[kSql] > 0 ? cpu[k] / cpu[kSql] : 0;
  }
  state.counters["lines"] = static_cast<double>(d.lines.size());
}
BENCHMARK(BM_Demo_Ratios)->Unit(benchmark::kMillisecond);

// --- the demo company on a database server -------------------------------------
// TLY_BENCH_PG names a postgresql:// location: a company already there, or an
// empty database the demo company is made in (the small one, or
// TLY_BENCH_DEMO_JOBS jobs). The same three runs timed on the clock (the
// ratios) and in this thread's CPU time: the server's work is done in its own
// processes, which the CPU time leaves out. TLY_BENCH_CALC_DUMP as above.
BenchCompany* serverDemo(const char* location = std::getenv("TLY_BENCH_PG")) {
  static BenchCompany d;
  static bool tried = false;
  if (tried) {
    if (d.path.empty()) return nullptr;
    db::Company::open(d.path);
    return &d;
  }
  tried = true;
  if (!location || !*location) return nullptr;
  if (!db::Company::open(location)) {
    data::DemoOptions o = data::demoOptions(data::DemoSize::Small);
    if (const char* j = std::getenv("TLY_BENCH_DEMO_JOBS")) o.jobs = std::atoi(j);
    std::string msg;
    if (!data::generateDemoCompany(location, o, &msg) || !db::Company::open(location)) {
      fprintf(stderr, "%s\n", msg.c_str());
      return nullptr;
    }
  }
  d.path = location;
  prepareCompany(d);
  readLines(d);
  return &d;
}

// CPU seconds the server's processes have used (the postmaster's children,
// with those that ended, as the kernel counts them): a server on this
// machine only; negative when it cannot be read.
double serverCpuSeconds() {
  static long postmaster = -1;
  if (postmaster < 0) {
    postmaster = 0;
    auto st = db::Connection::current()->prepareOnce("SELECT pg_backend_pid()");
    if (st && st->step() == db::Stmt::Row) {
      const std::string statPath = "/proc/" + std::to_string(st->int64At(0)) + "/stat";
      if (FILE* f = fopen(statPath.c_str(), "r")) {
        char comm[256];
        char state = 0;
        long pid = 0, ppid = 0;
        if (fscanf(f, "%ld (%255[^)]) %c %ld", &pid, comm, &state, &ppid) == 4) postmaster = ppid;
        fclose(f);
      }
    }
  }
  if (postmaster <= 0) return -1;
  // utime, stime (fields 14, 15) and, for the postmaster, cutime, cstime.
  auto ticks = [](long pid, bool children, long* parent) -> double {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return 0;
    char buf[1024];
    const std::size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char* p = strrchr(buf, ')');
    if (!p) return 0;
    char state = 0;
    long ppid = 0;
    unsigned long skip = 0, ut = 0, st = 0;
    long cut = 0, cst = 0;
    if (sscanf(p + 2, "%c %ld %lu %lu %lu %lu %lu %lu %lu %lu %lu %lu %lu %ld %ld", &state, &ppid, &skip, &skip, &skip,
               &skip, &skip, &skip, &skip, &skip, &skip, &ut, &st, &cut, &cst) != 15)
      return 0;
    if (parent) *parent = ppid;
    return static_cast<double>(ut + st) + (children ? static_cast<double>(cut + cst) : 0);
  };
  double total = ticks(postmaster, true, nullptr);
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    long parent = 0;
    const double t = ticks(std::stol(name), false, &parent);
    if (parent == postmaster) total += t;
  }
  return total / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The aggregate of aggregateCost through the statement interface (one
// statement, its rows read: what the interface adds is nothing next to it).
std::int64_t serverAggregate(const BenchCompany& d) {
  auto st = db::Connection::current()->prepareOnce(
      "SELECT \"SubsidiaryCode\", SUM(CASE WHEN \"CreditDebit\" = 'D' THEN \"Amount\" ELSE -\"Amount\" END), "
      "SUM(CASE WHEN \"CreditDebit\" = 'D' THEN \"SubsidiaryQuantity\" ELSE -\"SubsidiaryQuantity\" END) "
      "FROM \"GLTRANS\" WHERE \"SubsidiaryID\" = 'J' AND \"Posted\" <> 0 AND \"TransDate\" BETWEEN ?1 AND ?2 "
      "GROUP BY \"SubsidiaryCode\"");
  st->bindInt64(1, d.from);
  st->bindInt64(2, d.to);
  std::int64_t lines = 0;
  while (st->step() == db::Stmt::Row) ++lines;
  return lines;
}

void BM_Server_Ratios(benchmark::State& state) {
  BenchCompany* d = serverDemo();
  if (!d) {
    state.SkipWithError("TLY_BENCH_PG names no server company or empty database");
    return;
  }
  tlyjc::ResetThreadCalcSource();
  dumpOnce(*d);
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  // The aggregate, JCCALC into the thread's buffers, the same lines' figures
  // alone (tlyjc::JcCalcFigures, as the reports over every line call it),
  // JCCALCVIEW.
  enum { kSql, kCalc, kFigures, kView, kRuns };
  double wall[kRuns] = {}, cpu[kRuns] = {}, all[kRuns] = {}, server[kRuns] = {};
  int turn = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const int k = (turn + i) % kRuns;  // each alone, in turn (see alternate)
      const double s0 = serverCpuSeconds();
      const auto t0 = Clock::now();
      const double c0 = threadSeconds(), p0 = processSeconds();
      if (k == kSql) serverAggregate(*d);
      else if (k == kCalc) everyLine(*d);
      else if (k == kFigures) everyLine(*d, nullptr, true);
      else viewAllJobs(*d);
      wall[k] += since(t0, Clock::now());
      cpu[k] += threadSeconds() - c0;
      all[k] += processSeconds() - p0;
      server[k] += serverCpuSeconds() - s0;
    }
    turn = (turn + 1) % kRuns;
  }
  const double n = static_cast<double>(state.iterations());
  const double sql = wall[kSql];
  static const char* const kNames[kRuns] = {"sql", "jccalc", "figures", "view"};
  for (int k = 0; k < kRuns; ++k) {
    state.counters[std::string(kNames[k]) + "_ms"] = 1000 * wall[k] / n;
    if (k != kSql) state.counters[std::string(kNames[k]) + "_x"] = sql > 0 ? wall[k] / sql : 0;
    // This program's own share: the calling thread's, then every thread's (the
    // server's work is in its processes).
    state.counters[std::string(kNames[k]) + "_cpu_ms"] = 1000 * cpu[k] / n;
    state.counters[std::string(kNames[k]) + "_all_cpu_ms"] = 1000 * all[k] / n;
    if (serverCpuSeconds() >= 0) state.counters[std::string(kNames[k]) + "_server_cpu_ms"] = 1000 * server[k] / n;
  }
  state.counters["lines"] = static_cast<double>(d->lines.size());
}
BENCHMARK(BM_Server_Ratios)->Unit(benchmark::kMillisecond);

// --- the same company on a file and on a server, side by side --------------------
// JCCALC over every line and JCCALCVIEW over all jobs on the demo company
// (the small one, or TLY_BENCH_DEMO_JOBS jobs) as a company file and as a
// company on a server (TLY_BENCH_PG, an empty database, or else a private
// server started through scripts/pg-test-server.sh), each side with its
// company open as a station has it. A station has one company open, so the
// file side runs in a child process, forked before anything is opened, that
// times each run it is asked for; the runs take turns. Beside the times, the
// server's round trips and the connections opened, a run, from the driver's
// own counter. Run it alone (--benchmark_filter=Server_AgainstFile).
struct PrivateServer {
  std::string state, location;
  PrivateServer() {
    if (const char* u = std::getenv("TLY_BENCH_PG"); u && *u) {
      location = u;
      return;
    }
    state = (std::filesystem::temp_directory_path() / ("tlycalc-pg-" + std::to_string(::getpid()))).string();
    const std::string script = std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh";
    if (std::system(("bash " + script + " start " + state + " >/dev/null").c_str()) != 0) return;
    std::ifstream in(state + "/uri");
    std::getline(in, location);
  }
  ~PrivateServer() {
    if (!state.empty())
      std::system(("bash " + std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh stop " + state + " >/dev/null").c_str());
  }
};

// The child holding the company file: it makes the company and runs each
// side once untimed, then says it is ready (a double); one byte asks for a
// run ('c' JCCALC, 'v' JCCALCVIEW, 'q' to end), a double answers its seconds
// on the clock.
struct FileSide {
  pid_t pid = -1;
  int ask = -1, answer = -1;
  FileSide() {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      BenchCompany& d = demo();
      tlyjc::ResetThreadCalcSource();
      everyLine(d);
      viewAllJobs(d);
      const double ready = 0;
      if (write(up[1], &ready, sizeof ready) != sizeof ready) _exit(1);
      char c = 0;
      while (read(down[0], &c, 1) == 1 && c != 'q') {
        const auto t0 = std::chrono::steady_clock::now();
        if (c == 'c') everyLine(d);
        else viewAllJobs(d);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (write(up[1], &s, sizeof s) != sizeof s) break;
      }
      db::Company::close();
      std::filesystem::remove(d.path);
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    ask = down[1];
    answer = up[0];
  }
  ~FileSide() {
    if (pid <= 0) return;
    (void)!write(ask, "q", 1);
    waitpid(pid, nullptr, 0);
  }
  // Waits for the child's company and first runs; false when it is gone.
  bool ready() const {
    double s = -1;
    return read(answer, &s, sizeof s) == sizeof s;
  }
  // The run's seconds, negative when the child is gone.
  double run(char what) const {
    double s = -1;
    if (write(ask, &what, 1) != 1 || read(answer, &s, sizeof s) != sizeof s) return -1;
    return s;
  }
};

void BM_Server_AgainstFile(benchmark::State& state) {
  static FileSide file;  // first: forked before this process opens anything
  static PrivateServer server;
  BenchCompany* d = server.location.empty() ? nullptr : serverDemo(server.location.c_str());
  static const bool fileReady = file.pid > 0 && file.ready();
  if (!fileReady || !d) {
    state.SkipWithError(!fileReady ? "the file side could not be started" : "no database server");
    return;
  }
  tlyjc::ResetThreadCalcSource();
  everyLine(*d);  // the station's first runs: its reading threads connect
  viewAllJobs(*d);
  enum { kFileCalc, kServerCalc, kFileView, kServerView, kRuns };
  double wall[kRuns] = {}, cpu[kRuns] = {}, serverCpu[kRuns] = {};
  std::uint64_t trips[kRuns] = {}, connects[kRuns] = {};
  int turn = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const int k = (turn + i) % kRuns;  // each alone, in turn (see alternate)
      if (k == kFileCalc || k == kFileView) {
        const double s = file.run(k == kFileCalc ? 'c' : 'v');
        if (s < 0) {
          state.SkipWithError("the file side ended");
          return;
        }
        wall[k] += s;
        continue;
      }
      const double s0 = serverCpuSeconds();
      const db::ServerTrips t0 = db::serverTrips();
      const double p0 = processSeconds();
      const auto c0 = std::chrono::steady_clock::now();
      if (k == kServerCalc) everyLine(*d);
      else viewAllJobs(*d);
      wall[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
      cpu[k] += processSeconds() - p0;
      const db::ServerTrips t1 = db::serverTrips();
      serverCpu[k] += serverCpuSeconds() - s0;
      trips[k] += t1.roundTrips - t0.roundTrips;
      connects[k] += t1.connections - t0.connections;
    }
    turn = (turn + 1) % kRuns;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_jccalc_ms"] = 1000 * wall[kFileCalc] / n;
  state.counters["server_jccalc_ms"] = 1000 * wall[kServerCalc] / n;
  state.counters["jccalc_x"] = wall[kFileCalc] > 0 ? wall[kServerCalc] / wall[kFileCalc] : 0;
  // Where the server side's time goes: this program's CPU (every thread)
  // and the server's processes'.
  state.counters["server_jccalc_cpu_ms"] = 1000 * cpu[kServerCalc] / n;
  state.counters["server_jccalc_server_cpu_ms"] = 1000 * serverCpu[kServerCalc] / n;
  state.counters["server_view_cpu_ms"] = 1000 * cpu[kServerView] / n;
  state.counters["server_view_server_cpu_ms"] = 1000 * serverCpu[kServerView] / n;
  state.counters["jccalc_trips"] = static_cast<double>(trips[kServerCalc]) / n;
  state.counters["jccalc_connects"] = static_cast<double>(connects[kServerCalc]) / n;
  state.counters["file_view_ms"] = 1000 * wall[kFileView] / n;
  state.counters["server_view_ms"] = 1000 * wall[kServerView] / n;
  state.counters["view_x"] = wall[kFileView] > 0 ? wall[kServerView] / wall[kFileView] : 0;
  state.counters["view_trips"] = static_cast<double>(trips[kServerView]) / n;
  state.counters["view_connects"] = static_cast<double>(connects[kServerView]) / n;
  state.counters["lines"] = static_cast<double>(d->lines.size());
}
BENCHMARK(BM_Server_AgainstFile)->Unit(benchmark::kMillisecond);

// Every budget line whole, in the key's order, in batches as the
// calculation's read-ahead takes them (8,192 lines from a job on; the next
// batch from the last job's id), through the table layer's statement into
// records, against plain libpq running the same statement and reading its
// text into a record by hand. Each side in one iteration: its wall time, the
// wait for the first row of each batch (the server's work and the transfer),
// this thread's CPU and the server's.
struct WholeLineRead {
  std::string sql;
  std::vector<const db::FieldMeta*> cols;  // one a column
  std::vector<int> elems;
};

const WholeLineRead& wholeLineRead() {
  static WholeLineRead r = [] {
    WholeLineRead w;
    const db::TableMeta& m = JCCOST_Decl.meta();
    std::string list;
    for (const db::FieldMeta& f : m.fields())
      for (int e = 0; e < f.dim; ++e) {
        list += (list.empty() ? "" : ", ") + db::quoteId(f.column(e));
        w.cols.push_back(&f);
        w.elems.push_back(e);
      }
    w.sql = "SELECT " + list + " FROM " + db::quoteId(JCCOST_Decl.table) + " WHERE " + db::nocaseExpr("\"JobID\"") +
            " >= lower(?1) ORDER BY " + db::nocaseExpr("\"JobID\"") + ", " + db::nocaseExpr("\"EntryMask\"") +
            ", rowid LIMIT ?2";
    return w;
  }();
  return r;
}

constexpr std::int64_t kWholeLineBatch = 8192;

// The job of a batch's last line (its lines are read again with the next
// batch), or empty after the last batch.
struct BatchEnd {
  std::string next;
  std::int64_t lines = 0;
};

std::int64_t layerWholeLines(double& wait) {
  const WholeLineRead& w = wholeLineRead();
  db::Stmt* st = db::Connection::current()->prepare(w.sql);
  std::string from;
  std::int64_t total = 0;
  JCCOST_Record rec;
  for (;;) {
    st->bindText(1, from);
    st->bindInt64(2, kWholeLineBatch);
    const auto t0 = std::chrono::steady_clock::now();
    int rc = st->step();
    wait += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::int64_t n = 0, lastStart = 0;
    std::string last;
    for (; rc == db::Stmt::Row; rc = st->step()) {
      for (std::size_t c = 0; c < w.cols.size(); ++c)
        w.cols[c]->ops->load(*st, static_cast<int>(c), w.cols[c]->at(&rec, w.elems[c]));
      if (rt::clipView(rec.JobID.view()) != last) {
        last.assign(rt::clipView(rec.JobID.view()));
        lastStart = n;
      }
      ++n;
    }
    st->reset();
    if (n < kWholeLineBatch) return total + n;
    total += lastStart;
    from = last;
  }
}

std::int64_t plainWholeLines(PGconn* pg, double& wait) {
  const WholeLineRead& w = wholeLineRead();
  int params = 0;
  const std::string text = db::serverParams(w.sql, &params);
  PQclear(PQprepare(pg, "whole", text.c_str(), 0, nullptr));
  std::string from;
  std::int64_t total = 0;
  JCCOST_Record rec;
  const std::string limit = std::to_string(kWholeLineBatch);
  for (;;) {
    const char* vals[2] = {from.c_str(), limit.c_str()};
    const auto t0 = std::chrono::steady_clock::now();
    PGresult* res = PQexecPrepared(pg, "whole", 2, vals, nullptr, nullptr, 0);
    wait += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int n = PQntuples(res);
    int lastStart = 0;
    std::string last;
    for (int r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < w.cols.size(); ++c) {
        const db::FieldMeta& f = *w.cols[c];
        const char* v = PQgetvalue(res, r, static_cast<int>(c));
        void* at = f.at(&rec, w.elems[c]);
        switch (f.ops->affinity) {
          case 'T': f.ops->set(at, rt::Value(std::string(v, static_cast<std::size_t>(PQgetlength(res, r, static_cast<int>(c)))))); break;
          case 'R': *static_cast<double*>(at) = std::strtod(v, nullptr); break;
          default: {
            const std::int64_t i = std::strtoll(v, nullptr, 10);
            if (f.kind == db::FieldKind::DECIMAL || f.kind == db::FieldKind::DECIMAL_A)
              std::memcpy(at, &i, 8);
            else
              f.ops->set(at, rt::Value(i));
          }
        }
      }
      if (rt::clipView(rec.JobID.view()) != last) {
        last.assign(rt::clipView(rec.JobID.view()));
        lastStart = r;
      }
    }
    PQclear(res);
    if (n < kWholeLineBatch) {
      PQclear(PQexec(pg, "DEALLOCATE whole"));
      return total + n;
    }
    total += lastStart;
    from = last;
  }
}

void BM_Server_WholeLines(benchmark::State& state) {
  BenchCompany* d = serverDemo();
  if (!d) {
    state.SkipWithError("TLY_BENCH_PG names no server company or empty database");
    return;
  }
  PGconn* pg = PQconnectdb(d->path.c_str());
  if (PQstatus(pg) != CONNECTION_OK) {
    state.SkipWithError(PQerrorMessage(pg));
    PQfinish(pg);
    return;
  }
  enum { kLayer, kPlain, kSides };
  double wall[kSides] = {}, wait[kSides] = {}, cpu[kSides] = {}, server[kSides] = {};
  std::int64_t lines[kSides] = {};
  int turn = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSides; ++i) {
      const int k = (turn + i) % kSides;  // each alone, in turn (see alternate)
      const double s0 = serverCpuSeconds(), c0 = threadSeconds();
      const auto t0 = std::chrono::steady_clock::now();
      lines[k] = k == kLayer ? layerWholeLines(wait[k]) : plainWholeLines(pg, wait[k]);
      wall[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      cpu[k] += threadSeconds() - c0;
      server[k] += serverCpuSeconds() - s0;
    }
    turn = (turn + 1) % kSides;
  }
  PQfinish(pg);
  const double n = static_cast<double>(state.iterations());
  static const char* const kNames[kSides] = {"layer", "plain"};
  for (int k = 0; k < kSides; ++k) {
    state.counters[std::string(kNames[k]) + "_ms"] = 1000 * wall[k] / n;
    state.counters[std::string(kNames[k]) + "_wait_ms"] = 1000 * wait[k] / n;
    state.counters[std::string(kNames[k]) + "_cpu_ms"] = 1000 * cpu[k] / n;
    state.counters[std::string(kNames[k]) + "_server_cpu_ms"] = 1000 * server[k] / n;
  }
  state.counters["lines"] = static_cast<double>(lines[kLayer]);
  state.counters["lines_plain"] = static_cast<double>(lines[kPlain]);
  state.counters["x_cpu"] = cpu[kPlain] > 0 ? cpu[kLayer] / cpu[kPlain] : 0;
}
BENCHMARK(BM_Server_WholeLines)->Unit(benchmark::kMillisecond);

}  // namespace
