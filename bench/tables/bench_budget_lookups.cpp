// The budgeted cost-code lookup opened on a job of 2,000 lines with two
// change-order details each, against one SQL query reading those lines with
// their vendor names and details; and the search window in Job mode over
// 10,000 jobs, against the plain query of the same columns.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "classlib/Shared.h"
#include "bench/ScratchFolder.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "frame/HandOver.h"
#include "tables/lookups/Lookups.h"
#include "ui/HeadlessDriver.h"

namespace {

// Line numbers below are padded to six digits and job numbers to five, so these counts can grow
// without changing the width of the keys.
constexpr int kLines = 2000, kJobs = 10000, kVendors = 50;
std::filesystem::path g_dir;

// Builds the company once per process: the static's initializer runs on the first call and later
// calls return at once. Each benchmark calls it before its loop, so seeding is not timed and any
// of them can be run alone through a filter.
void company() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("budget_lookups");
    db::Company::openOrCreate((g_dir / "c.tly").string());
    for (db::File* f : std::initializer_list<db::File*>{&JCHEADER, &JCCOST, &JCCOD, &JCCOH, &APVENDOR, &SYSTEMS}) db::OPEN(*f);
    db::LOGOUT(5, JCHEADER, JCCOST, JCCOD, JCCOH, APVENDOR, SYSTEMS);
    db::CLEAR(SYSTEMS);
    SYS.SeparateChangeOrderCosts = 1;
    db::ADD(SYSTEMS);
    char id[32];
    for (int v = 1; v <= kVendors; ++v) {
      db::CLEAR(APVENDOR);
      APV.VendorID = static_cast<std::uint32_t>(v);
      APV.VendorName = "Vendor " + std::to_string(v);
      db::ADD(APVENDOR);
    }
    for (int j = 1; j <= kJobs; ++j) {
      db::CLEAR(JCHEADER);
      std::snprintf(id, sizeof id, "J%05d", j);
      JCH.JobID = id;
      JCH.JobName = std::string("Job ") + id;
      JCH.Address = std::to_string(j) + " Main St";
      JCH.City = "Dover";
      JCH.State = "DE";
      JCH.Zip = "19901";
      // Every fourth job is inactive: J00004, J00008 and so on, 2,500 of the 10,000.
      JCH.Active = j % 4 ? 1 : 0;
      db::ADD(JCHEADER);
    }
    // The identifiers are read back from the record after each ADD, because the details seeded
    // below are tied to their change order by this number and not by "001" or "002".
    std::int32_t coids[2];
    for (int c = 0; c < 2; ++c) {
      Access_JCCOH.PrimeRecord();
      JCCOH.JobID = "J00001";
      JCCOH.ChangeOrderID = c ? "002" : "001";
      JCCOH.Description = "Change order";
      db::ADD(JCCOH);
      coids[c] = JCCOH.COID;
    }
    for (int l = 1; l <= kLines; ++l) {
      std::snprintf(id, sizeof id, "%06d", l);
      Access_JCCOST.PrimeRecord();
      JCC.JobID = "J00001";
      JCC.CostCode = id;
      JCC.CostType = "S";
      // The mask is code plus type, such as "000001S". The details store the same string in their
      // CostCode, and that equality is what joins a detail to its line.
      JCC.EntryMask = std::string(id) + "S";
      // Fixed-width key: job padded to ten characters, code padded to ten, then the type. A
      // different padding would give a different key.
      JCC.RecordID = std::string("J00001    ") + id + "    S";
      JCC.Description = std::string("Line ") + id;
      JCC.OriginalBudget = 1000;
      JCC.VendorNo = l % kVendors + 1;
      db::ADD(JCCOST);
      for (int c = 0; c < 2; ++c) {
        Access_JCCOD.PrimeRecord();
        JCCOD.COID = coids[c];
        JCCOD.JobID = "J00001";
        JCCOD.CostCode = std::string(id) + "S";
        JCCOD.BudgetRevisionAmt = 10;
        db::ADD(JCCOD);
      }
    }
    db::COMMIT();
    return true;
  }();
  (void)ready;
}

void BM_BudgetLookupWithChangeOrders(benchmark::State& state) {
  company();
  for (auto _ : state) {
    // Set on each round, so that a round does not depend on what the window left in these globals.
    JOBFIELD = "J00001";
    REPORTFILTER = "UPBilling";
    db::CLEAR(JCHEADER);
    ui::Script s;
    // The script cancels the window as soon as it is up, so a round measures opening, filling and
    // closing it, with no choice made.
    s.window("BROWSEJCCOST$WINDOW").press("?CANCEL");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = SelectRecord;
    BROWSEJCCOST();
  }
}
BENCHMARK(BM_BudgetLookupWithChangeOrders)->Unit(benchmark::kMillisecond);

void BM_PlainSqlLinesVendorsDetails(benchmark::State& state) {
  company();
  sqlite3* db = db::Connection::current()->handle();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // One row per line and detail, so 2,000 lines with two details each give 4,000 rows. The left
    // joins would keep a line that has no vendor or detail. Preparing inside the loop counts the
    // parsing as part of the query's cost.
    sqlite3_prepare_v2(db, "SELECT c.EntryMask, c.Description, c.OriginalBudget, c.CostToDate, v.VendorName, "
                           "d.CODID, d.BudgetRevisionAmt, d.CostToDate, h.ChangeOrderID, h.Description FROM JCCOST c "
                           "LEFT JOIN APVENDOR v ON v.VendorID = c.VendorNo LEFT JOIN JCCOD d ON d.JobID = c.JobID "
                           "COLLATE NOCASE AND d.CostCode = c.EntryMask COLLATE NOCASE LEFT JOIN JCCOH h ON h.COID = "
                           "d.COID WHERE c.JobID = 'J00001' ORDER BY c.EntryMask COLLATE NOCASE, d.rowid",
                       -1, &st, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 0) + sqlite3_column_bytes(st, 4));
    sqlite3_finalize(st);
    // Keeps the compiler from dropping the byte count as an unused result.
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainSqlLinesVendorsDetails)->Unit(benchmark::kMillisecond);

void BM_SearchJobJobMode(benchmark::State& state) {
  company();
  for (auto _ : state) {
    // All three status switches are on, which matches the plain query below having no WHERE
    // clause.
    tlyjc::SearchJobMode.set("Job");
    tlyjc::SearchJobShowActive.set(1);
    tlyjc::SearchJobShowInactive.set(1);
    tlyjc::SearchJobShowClosed.set(1);
    ui::Script s;
    s.window("Search the Job File").press("?CANCEL");
    ui::HeadlessDriver d(s);
    SearchJob();
  }
}
BENCHMARK(BM_SearchJobJobMode)->Unit(benchmark::kMillisecond);

void BM_PlainSqlJobColumns(benchmark::State& state) {
  company();
  sqlite3* db = db::Connection::current()->handle();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT JobID, JobName, Address, Address2, City, State, Zip, Active, Closed FROM JCHEADER "
                           "ORDER BY JobID COLLATE NOCASE", -1, &st, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 0) + sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2));
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainSqlJobColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
