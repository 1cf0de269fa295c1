// The cost-code browse filling its whole list of active codes with the
// record count, against the plain SQL reading the same codes; and the
// budget from the price file over 50,000 assembly rows, against the plain
// SQL reading the same assembly, vendor and item rows.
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
#include "tables/codes/BudgetLine.h"
#include "tables/codes/CostCodes.h"
#include "ui/HeadlessDriver.h"

namespace {

// 10,000 assemblies of 5 parts give the 50,000 assembly rows; TOP adds 200 more of its own.
constexpr int kCodes = 20000, kAssemblies = 10000, kMembers = 5;
std::filesystem::path g_dir;

// Fills the scratch company once: the static is initialised on the first call and later calls
// return at once. Each benchmark calls it ahead of its timed loop, so the fill is not measured and
// the benchmarks can run in any order or alone.
void company() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("codes");
    db::Company::openOrCreate((g_dir / "c.tly").string());
    for (db::File* f : {&JCCODE, &INMASTER, &INVENDOR, &INASMBLY, &JCCOST}) db::OPEN(*f);
    // JCCOST is opened but left out here because no row is added to it; the recalculation
    // benchmark sets up its record buffer instead.
    db::LOGOUT(5, JCCODE, INMASTER, INVENDOR, INASMBLY);
    char id[32];
    for (int i = 1; i <= kCodes; ++i) {
      Access_JCCODE.PrimeRecord();
      std::snprintf(id, sizeof id, "%06d", i);
      JCD.CostCode = id;
      JCD.Description = std::string("Code ") + id;
      // Every fifth code is inactive, which leaves 16,000 of the 20,000 for the active list.
      JCD.Active = i % 5 ? 1 : 0;
      JCD.Heading = i % 100 == 0;
      db::ADD(JCCODE);
    }
    // TOP is made of the assemblies, each of five priced parts
    db::CLEAR(INMASTER);
    INM.ItemID = "TOP";
    INM.ItemType = "B";
    db::ADD(INMASTER);
    for (int a = 1; a <= kAssemblies; ++a) {
      std::snprintf(id, sizeof id, "ASM-%05d", a);
      db::CLEAR(INMASTER);
      INM.ItemID = id;
      INM.ItemType = "B";
      db::ADD(INMASTER);
      if (a <= 200) {  // the explosion's own share stays small; the file is read whole
        Access_INASMBLY.PrimeRecord();
        INA.AssemblyID = "TOP";
        INA.ComponentID = id;
        INA.Quantity = 1;
        db::ADD(INASMBLY);
      }
      for (int m = 1; m <= kMembers; ++m) {
        char part[32];
        // A second buffer is needed because id must still hold the assembly's key for all five
        // members. Part keys such as PART-00012-3 are unique, so there are 50,000 parts.
        std::snprintf(part, sizeof part, "PART-%05d-%d", a, m);
        Access_INASMBLY.PrimeRecord();
        INA.AssemblyID = id;
        INA.ComponentID = part;
        // One TOP takes 200 assemblies of 5 parts, 2 of each, so 2,000 pieces in all.
        INA.Quantity = 2;
        db::ADD(INASMBLY);
        // The assembly's type "B" must not carry over to the part.
        db::CLEAR(INMASTER);
        INM.ItemID = part;
        INM.Cost = 1;
        db::ADD(INMASTER);
        db::CLEAR(INVENDOR);
        INV.ItemID = part;
        INV.VendorID = 7;
        INV.Priority = 1;
        INV.Cost = 2;
        db::ADD(INVENDOR);
      }
    }
    db::COMMIT();
    return true;
  }();
  (void)ready;
}

void BM_BrowseJCCodeWholeListWithCount(benchmark::State& state) {
  company();
  GLO.RECORDCOUNTS = 1;
  for (auto _ : state) {
    // The script presses the close button, so a pass covers opening, filling and closing the
    // window. The driver has to stay in scope while the browse runs.
    ui::Script s;
    s.window("Cost Codes").press("?CLOSE");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = 0;
    BROWSEJCCODE();
  }
}
BENCHMARK(BM_BrowseJCCodeWholeListWithCount)->Unit(benchmark::kMillisecond);

void BM_PlainSqlActiveCodes(benchmark::State& state) {
  company();
  sqlite3* db = db::Connection::current()->handle();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CostCode, Description, Heading, Active, RecordID FROM JCCODE WHERE Active = 1 "
                           "ORDER BY CostCode COLLATE NOCASE", -1, &st, nullptr);
    std::size_t bytes = 0;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 0) + sqlite3_column_bytes(st, 1));
      ++rows;
    }
    sqlite3_finalize(st);
    // Matches the browse's record count. rows reaches 32,000: 16,000 fetched and the same number
    // again from COUNT.
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM JCCODE WHERE Active = 1", -1, &st, nullptr);
    sqlite3_step(st);
    rows += sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes + rows);
  }
}
BENCHMARK(BM_PlainSqlActiveCodes)->Unit(benchmark::kMillisecond);

void BM_RecalcFromPriceFile(benchmark::State& state) {
  company();
  for (auto _ : state) {
    // Each pass starts from a cleared line with the same item and unit budget, so no result of the
    // pass before feeds the next.
    db::CLEAR(JCCOST);
    JCC.ItemID = "TOP";
    JCC.CurrentUnitBudget = 10;
    tlyjc::RecalcFromPriceFile();
    benchmark::DoNotOptimize(JCC.CurrentBudget.value().toDouble());
  }
}
BENCHMARK(BM_RecalcFromPriceFile)->Unit(benchmark::kMillisecond);

void BM_PlainSqlAssemblyVendorItemRows(benchmark::State& state) {
  company();
  sqlite3* db = db::Connection::current()->handle();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Left joins keep the 200 rows of TOP, whose components are assemblies without a vendor row;
    // their NULL vendor cost reads as 0.0.
    sqlite3_prepare_v2(db, "SELECT a.AssemblyID, a.ComponentID, a.Quantity, a.Unit, m.Description, m.ItemType, "
                           "m.Cost, v.VendorID, v.Priority, v.Cost FROM INASMBLY a LEFT JOIN INMASTER m ON "
                           "m.ItemID = a.ComponentID COLLATE NOCASE LEFT JOIN INVENDOR v ON v.ItemID = "
                           "a.ComponentID COLLATE NOCASE", -1, &st, nullptr);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 2) + sqlite3_column_double(st, 9);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainSqlAssemblyVendorItemRows)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main(), so no other source linked with this one may define its own.
BENCHMARK_MAIN();
