// Windows: a browse's first page over 100,000 rows against one plain
// SELECT ... ORDER BY ... LIMIT 50 of the same rows and columns through
// sqlite3, and the program's start to its main window.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RawStatement.h"
#include "bench/ScratchFolder.h"
#include "classlib/BROWSECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "rt/Errors.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"

extern char** environ;

namespace {

constexpr int kRows = 100000;
constexpr int kPage = 50;

const char* kRes = R"(
window BENCH$BROWSE "Cost Codes" {
  list ?BROWSE:1 {
    column "Code" use=JCD:CostCode width=50 picture=@s10
    column "Description" use=JCD:Description width=150 picture=@s40
    column "Unit Cost" use=JCD:UnitCost width=50 picture=@n-14.4 align=right
  }
  button ?CLOSE "Close"
}
)";

void company() {
  static bool ready = [] {
    const auto& dir = tlybench::ScratchFolder("ui");
    db::Company::openOrCreate((dir / "c.tly").string());
    db::SHARE(JCCODE);
    db::LOGOUT(5, JCCODE);
    for (int i = 0; i < kRows; ++i) {
      Access_JCCODE.PrimeRecord();
      char code[16];
      std::snprintf(code, sizeof code, "C%07d", i);
      JCD.CostCode = code;
      JCD.Description = std::string("Cost code number ") + code;
      JCD.UnitCost = rt::Decimal(i % 997);
      db::ADD(JCCODE);
    }
    db::COMMIT();
    ui::ResourceLibrary::instance().addText("bench/ui", kRes);
    return true;
  }();
  (void)ready;
}

// The plain way to the page: one statement, its columns read as they are.
std::size_t plainPage(sqlite3_stmt* st) {
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
  sqlite3_reset(st);
  return bytes;
}

// The page in the key's order (the key ignores case).
void BM_RawFirstPage(benchmark::State& state) {
  company();
  sqlite3_stmt* st =
      tlybench::rawPrepare("SELECT CostCode, Description, UnitCost FROM JCCODE ORDER BY CostCode COLLATE NOCASE LIMIT 50");
  if (!st) {
    state.SkipWithError("the statement does not prepare");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(plainPage(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMicrosecond);

// A browse window opened on the same table shows its first page.
void BM_BrowseFirstPage(benchmark::State& state) {
  company();
  ui::HeadlessDriver d;
  for (auto _ : state) {
    classlib::WINDOWMANAGER wm("BENCH$BROWSE");
    classlib::BROWSECLASS brw;
    wm.Init();
    brw.Init(wm, "?BROWSE:1", JCCODE);
    brw.AddSortOrder(JCD_KEYCOSTCODE);
    brw.PageSize = kPage;
    brw.ResetSort(true);
    benchmark::DoNotOptimize(brw.rowCount());
    wm.Kill();
  }
}
BENCHMARK(BM_BrowseFirstPage)->Unit(benchmark::kMicrosecond);

// --- a browse over two tables: jobs with their customer's name

constexpr int kJobs = 20000;
constexpr int kCustomers = 1000;

const char* kJoinRes = R"(
window BENCH$JOBS "Jobs" {
  list ?BROWSE:1 {
    column "Job" use=JCH:JobID width=50 picture=@s10
    column "Customer" use=ARC:CustomerName width=150 picture=@s40
  }
  button ?CLOSE "Close"
}
)";

void jobsAndCustomers() {
  static bool ready = [] {
    company();
    db::SHARE(JCHEADER);
    db::SHARE(ARCUST);
    db::LOGOUT(5, JCHEADER, ARCUST);
    for (int i = 1; i <= kCustomers; ++i) {
      db::CLEAR(ARC);
      ARC.CustomerID = static_cast<std::uint32_t>(i);
      ARC.CustomerName = "Customer " + std::to_string(i);
      db::ADD(ARCUST);
    }
    for (int i = 0; i < kJobs; ++i) {
      db::CLEAR(JCH);
      char id[16];
      std::snprintf(id, sizeof id, "J%07d", i);
      JCH.JobID = id;
      JCH.CustomerID = static_cast<std::uint32_t>(i % kCustomers + 1);
      db::ADD(JCHEADER);
    }
    db::COMMIT();
    ui::ResourceLibrary::instance().addText("bench/uijoin", kJoinRes);
    return true;
  }();
  (void)ready;
}

// The joined page: jobs in key order (blank ids are not in the key) with
// their customer's name.
void BM_RawJoinedFirstPage(benchmark::State& state) {
  jobsAndCustomers();
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT h.JobID, c.CustomerName FROM JCHEADER h LEFT JOIN ARCUST c ON c.CustomerID = h.CustomerID "
      "WHERE NOT (h.JobID = '') ORDER BY h.JobID COLLATE NOCASE LIMIT 50");
  if (!st) {
    state.SkipWithError("the statement does not prepare");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(plainPage(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_RawJoinedFirstPage)->Unit(benchmark::kMicrosecond);

// The browse over the same join shows its first page.
void BM_BrowseJoinedFirstPage(benchmark::State& state) {
  jobsAndCustomers();
  ui::HeadlessDriver d;
  for (auto _ : state) {
    classlib::WINDOWMANAGER wm("BENCH$JOBS");
    classlib::BROWSECLASS brw;
    wm.Init();
    brw.Init(wm, "?BROWSE:1", JCHEADER);
    brw.AddSortOrder(JCH_KEYJOBID);
    brw.AddJoin(ARCUST, ARC_KEYCUSTOMERID, {"JCH:CustomerID"});
    brw.PageSize = kPage;
    brw.ResetSort(true);
    benchmark::DoNotOptimize(brw.rowCount());
    wm.Kill();
  }
}
BENCHMARK(BM_BrowseJoinedFirstPage)->Unit(benchmark::kMicrosecond);

// The first page in the order of the joined customer's name: the plain
// query, and the browse sorting on the joined field.
void BM_RawJoinedSortedFirstPage(benchmark::State& state) {
  jobsAndCustomers();
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT h.JobID, c.CustomerName FROM JCHEADER h LEFT JOIN ARCUST c ON c.CustomerID = h.CustomerID "
      "ORDER BY upper(COALESCE(c.CustomerName, '')), h.JobID LIMIT 50",
      "the page in the joined customer's name order: no key of the jobs holds it");
  if (!st) {
    state.SkipWithError("the statement does not prepare");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(plainPage(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_RawJoinedSortedFirstPage)->Unit(benchmark::kMicrosecond);

void BM_BrowseJoinedSortedFirstPage(benchmark::State& state) {
  jobsAndCustomers();
  ui::HeadlessDriver d;
  for (auto _ : state) {
    classlib::WINDOWMANAGER wm("BENCH$JOBS");
    classlib::BROWSECLASS brw;
    wm.Init();
    brw.Init(wm, "?BROWSE:1", JCHEADER);
    brw.AddSortOrder(JCH_KEYJOBID);
    brw.AddJoin(ARCUST, ARC_KEYCUSTOMERID, {"JCH:CustomerID"});
    brw.SetSortExpression("+UPPER(ARC:CustomerName)");
    brw.PageSize = kPage;
    brw.ResetSort(true);
    benchmark::DoNotOptimize(brw.rowCount());
    wm.Kill();
  }
}
BENCHMARK(BM_BrowseJoinedSortedFirstPage)->Unit(benchmark::kMicrosecond);


// One run of a program with the given arguments and environment: its wall
// time and its own CPU time (user and system), in seconds; ok when it ended
// with status 0.
struct Run {
  bool ok = false;
  double wall = 0, cpu = 0;
};
Run runProgram(std::vector<std::string> args, std::vector<std::string> envs) {
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  }
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

#ifdef TALLYRA_PROGRAM
// The program started as a user starts it, with a home folder of its own
// (the first start makes the demo company there).
std::vector<std::string> programEnvironment() {
  static const std::filesystem::path home = [] {
    auto h = tlybench::ScratchFolder("ui") / "home";
    std::filesystem::create_directories(h);
    return h;
  }();
  return {"QT_QPA_PLATFORM=offscreen", "TALLYRA_HOME=" + home.string()};
}
#endif

// The whole program: start, open the demo company, load the library and show
// the main window, then end. The first start makes the demo company in the
// fresh home folder; it runs before the timing.
void BM_ProgramToMainWindow(benchmark::State& state) {
#ifdef TALLYRA_PROGRAM
  if (!runProgram({TALLYRA_PROGRAM, "--exit"}, programEnvironment()).ok) state.SkipWithError("the program failed");
  for (auto _ : state)
    if (!runProgram({TALLYRA_PROGRAM, "--exit"}, programEnvironment()).ok) state.SkipWithError("the program failed");
#else
  state.SkipWithError("the program is not built");
#endif
}
BENCHMARK(BM_ProgramToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The program's start to its main window against the plainest Qt program
// showing a main window, both ending on their first paint; the three are
// started in turn in each iteration, so the machine's load weighs on all
// alike. `ratio` is the medians' ratio in wall time, `cpu_ratio` in the
// processes' CPU time; `*_text` are against the plain window showing a line
// of text (its fonts loaded, as in any window that shows words).
void BM_ProgramOverBareQtRatio(benchmark::State& state) {
#if defined(TALLYRA_PROGRAM) && defined(BARE_PROGRAM)
  const auto env = programEnvironment();
  if (!runProgram({TALLYRA_PROGRAM, "--exit"}, env).ok || !runProgram({BARE_PROGRAM}, env).ok) {
    state.SkipWithError("a program failed");
    return;
  }
  std::vector<double> wall[3], cpu[3];
  for (auto _ : state) {
    const Run runs[3] = {runProgram({TALLYRA_PROGRAM, "--exit"}, env), runProgram({BARE_PROGRAM}, env),
                         runProgram({BARE_PROGRAM, "--text"}, env)};
    for (int i = 0; i < 3; ++i) {
      if (!runs[i].ok) state.SkipWithError("a program failed");
      wall[i].push_back(runs[i].wall);
      cpu[i].push_back(runs[i].cpu);
    }
  }
  state.counters["program_ms"] = median(wall[0]) * 1e3;
  state.counters["bare_ms"] = median(wall[1]) * 1e3;
  state.counters["ratio"] = median(wall[0]) / median(wall[1]);
  state.counters["cpu_ratio"] = median(cpu[0]) / median(cpu[1]);
  state.counters["ratio_text"] = median(wall[0]) / median(wall[2]);
  state.counters["cpu_ratio_text"] = median(cpu[0]) / median(cpu[2]);
#else
  state.SkipWithError("the program is not built");
#endif
}
BENCHMARK(BM_ProgramOverBareQtRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
