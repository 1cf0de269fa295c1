// The job search's fill and the item breakdown's build against plain SQL
// reading the same rows.
//
//   FillJobSearchQ / PlainSqlActiveOpenJobs: 10,000 jobs (the large demo
//   company's count), three in four active and open.
//   BuildBreakdown / PlainSqlBreakdownRows: a job of 200 budget lines over
//   50,000 assembly rows (1,000 items, each an assembly of 50 members).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "bench/ScratchFolder.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "tables/jobaux/JobItems.h"
#include "tables/jobaux/JobSearch.h"

namespace {

constexpr int kJobs = 10000;
constexpr int kItems = 1000;
constexpr int kMembers = 50;
constexpr int kLines = 200;

std::string buildCompany() {
  static std::string path;
  if (!path.empty()) return path;
  path = (tlybench::ScratchFolder("jobaux") / "c.tly").string();
  db::Company::create(path);
  db::Company::open(path);
  for (db::File* f : {static_cast<db::File*>(&JCHEADER), static_cast<db::File*>(&JCCOST), static_cast<db::File*>(&INMASTER),
                      static_cast<db::File*>(&INASMBLY), static_cast<db::File*>(&INVENDOR), static_cast<db::File*>(&APVENDOR)})
    db::OPEN(*f);
  db::LOGOUT(30, JCHEADER, JCCOST, INMASTER, INASMBLY, INVENDOR, APVENDOR);
  for (int j = 0; j < kJobs; ++j) {
    db::CLEAR(JCHEADER);
    JCH.JobID = "J" + std::to_string(100000 + j);
    JCH.JobName = "Job number " + std::to_string(j);
    JCH.Active = j % 4 != 0;
    JCH.Closed = j % 8 == 1;
    db::ADD(JCHEADER);
  }
  db::CLEAR(APVENDOR);
  APV.VendorID = 1;
  APV.VendorName = "Cobalt Supply";
  db::ADD(APVENDOR);
  // Items 1..kItems are assemblies of members kItems+1.., each member priced by a vendor.
  for (int i = 1; i <= kItems + kMembers * 4; ++i) {
    db::CLEAR(INMASTER);
    INM.ItemID = "ITEM-" + std::to_string(i);
    INM.Description = "Item " + std::to_string(i);
    INM.ItemType = i <= kItems ? "B" : "S";
    INM.Cost = rt::Decimal(i);
    db::ADD(INMASTER);
    db::CLEAR(INVENDOR);
    INV.ItemID = INM.ItemID;
    INV.VendorID = 1;
    INV.Priority = 1;
    INV.Cost = rt::Decimal(i);
    db::ADD(INVENDOR);
  }
  for (int a = 1; a <= kItems; ++a)
    for (int m = 0; m < kMembers; ++m) {
      db::CLEAR(INASMBLY);
      INA.AssemblyID = "ITEM-" + std::to_string(a);
      INA.ComponentID = "ITEM-" + std::to_string(kItems + 1 + (a + m) % (kMembers * 4));
      INA.Quantity = 1 + m % 3;
      db::ADD(INASMBLY);
    }
  for (int l = 0; l < kLines; ++l) {
    db::CLEAR(JCCOST);
    JCC.JobID = "J100001";
    JCC.CostCode = std::to_string(1000 + l);
    JCC.CostType = "M";
    JCC.EntryMask = JCC.CostCode.clip() + "M";
    JCC.RecordID = "J100001   " + rt::FString<10>(JCC.CostCode).str() + "M   ";
    JCC.ItemID = "ITEM-" + std::to_string(1 + l * 5);
    JCC.CurrentUnitBudget = rt::Decimal(10);
    db::ADD(JCCOST);
  }
  db::COMMIT();
  return path;
}

void FillJobSearchQ(benchmark::State& state) {
  buildCompany();
  for (auto _ : state) {
    FILLJOBSEARCHQ();
    benchmark::DoNotOptimize(JOBSEARCHQ.records());
  }
}
BENCHMARK(FillJobSearchQ)->Unit(benchmark::kMillisecond);

void PlainSqlActiveOpenJobs(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(buildCompany().c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT JobID, JobName FROM JCHEADER WHERE Active = 1 AND Closed = 0 ORDER BY JobID COLLATE NOCASE", -1,
                     &st, nullptr);
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows.size());
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(PlainSqlActiveOpenJobs)->Unit(benchmark::kMillisecond);

void BuildBreakdown(benchmark::State& state) {
  buildCompany();
  for (auto _ : state) {
    tlyjc::BuildJobItemBreakdown("J100001");
    benchmark::DoNotOptimize(tlyjc::BreakdownQueue.records());
  }
}
BENCHMARK(BuildBreakdown)->Unit(benchmark::kMillisecond);

// The same rows read plainly: every assembly row with its member's item and
// preferred vendor, the job's lines, and their purchase-order lines.
void PlainSqlBreakdownRows(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(buildCompany().c_str(), &db);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT a.AssemblyID, a.ComponentID, a.Quantity, m.Description, m.ItemType, m.Cost, "
                     "(SELECT v.Cost FROM INVENDOR v WHERE v.ItemID = a.ComponentID COLLATE NOCASE ORDER BY v.Priority LIMIT 1) "
                     "FROM INASMBLY a LEFT JOIN INMASTER m ON m.ItemID = a.ComponentID COLLATE NOCASE",
                     -1, &rows, nullptr);
  sqlite3_stmt* lines = nullptr;
  sqlite3_prepare_v2(db, "SELECT EntryMask, ItemID, CurrentUnitBudget FROM JCCOST WHERE JobID = 'J100001' ORDER BY EntryMask", -1,
                     &lines, nullptr);
  for (auto _ : state) {
    std::size_t n = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) n += static_cast<std::size_t>(sqlite3_column_bytes(rows, 1));
    sqlite3_reset(rows);
    while (sqlite3_step(lines) == SQLITE_ROW) ++n;
    sqlite3_reset(lines);
    benchmark::DoNotOptimize(n);
  }
  sqlite3_finalize(lines);
  sqlite3_finalize(rows);
  sqlite3_close(db);
}
BENCHMARK(PlainSqlBreakdownRows)->Unit(benchmark::kMillisecond);

}  // namespace
