// The job search's fill and the item breakdown's build against plain SQL
// reading the same rows.
//
//   FillJobSearchQ / PlainSqlActiveOpenJobs: 10,000 jobs (the large demo
//   company's count), three in four active and open.
//   BuildBreakdown / PlainSqlBreakdown: a job of 200 budget lines over
//   50,000 assembly rows (1,000 items, each an assembly of 50 members) and
//   2,000 purchase-order lines (200 of the job's).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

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
constexpr int kOrderLines = 2000;  // over ten jobs

// Builds the company on the first call and gives back its path; a path already set means the build
// has been started before. The plain SQL benchmarks open that path on a connection of their own,
// while the other two work on the company left open here.
std::string buildCompany() {
  static std::string path;
  if (!path.empty()) return path;
  path = (tlybench::ScratchFolder("jobaux") / "c.tly").string();
  db::Company::create(path);
  db::Company::open(path);
  // The casts give the braced list a single element type, which the loop needs in order to deduce
  // it.
  for (db::File* f : {static_cast<db::File*>(&JCHEADER), static_cast<db::File*>(&JCCOST), static_cast<db::File*>(&INMASTER),
                      static_cast<db::File*>(&INASMBLY), static_cast<db::File*>(&INVENDOR), static_cast<db::File*>(&APVENDOR),
                      static_cast<db::File*>(&PODETAIL)})
    db::OPEN(*f);
  db::LOGOUT(30, JCHEADER, JCCOST, INMASTER, INASMBLY, INVENDOR, APVENDOR, PODETAIL);
  for (int j = 0; j < kJobs; ++j) {
    db::CLEAR(JCHEADER);
    JCH.JobID = "J" + std::to_string(100000 + j);
    JCH.JobName = "Job number " + std::to_string(j);
    // In each run of eight jobs two are inactive (j = 0 and 4) and one active job is closed (j =
    // 1), so 6,250 of the 10,000 are both active and open.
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
    // Items 1 to 1,000 are assemblies; 1,001 to 1,200 are the plain members they share.
    INM.ItemType = i <= kItems ? "B" : "S";
    INM.Cost = rt::Decimal(i);
    db::ADD(INMASTER);
    db::CLEAR(INVENDOR);
    // Taken from the item buffer, so INMASTER must not be cleared between its ADD and this line.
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
      // Wraps round the 200 members: assembly 1 starts at ITEM-1002, and assembly 199 goes from
      // ITEM-1200 on to ITEM-1001. Fifty steps in a ring of 200 never repeat a member within an
      // assembly, and no member is itself an assembly, so the tree under a budget line is two
      // levels deep.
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
    // The key is built from fixed-width parts: the job filled out to ten characters, the code
    // through a ten-character string, then the type in four.
    JCC.RecordID = "J100001   " + rt::FString<10>(JCC.CostCode).str() + "M   ";
    // The lines take every fifth assembly, ITEM-1 to ITEM-996, so no two lines share one.
    JCC.ItemID = "ITEM-" + std::to_string(1 + l * 5);
    JCC.CurrentUnitBudget = rt::Decimal(10);
    db::ADD(JCCOST);
  }
  // Order lines of members, J100001 .. J100010.
  for (int o = 0; o < kOrderLines; ++o) {
    db::CLEAR(PODETAIL);
    POD.POID = static_cast<std::uint32_t>(1 + o / 20);
    POD.DetailID = o + 1;
    POD.LineNo = o % 20 + 1;
    // J100001 gets the lines with o = 0, 10, 20 and so on: 200 lines over 20 items, ITEM-1001,
    // ITEM-1011 up to ITEM-1191, ten lines each.
    POD.JobID = "J" + std::to_string(100001 + o % 10);
    POD.LineType = "Job";
    POD.ItemID = "ITEM-" + std::to_string(kItems + 1 + o % (kMembers * 4));
    POD.QtyOrdered = rt::Decimal(1 + o % 7);
    POD.QtyInvoiced = rt::Decimal(o % 3);
    db::ADD(PODETAIL);
  }
  // Has to come before the path is handed out, since another connection sees only committed rows.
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
  // Prepared once and rewound after each pass, so the timing covers stepping and copying but not
  // preparing.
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
    // A true result means the build failed, so the run is marked as an error.
    if (tlyjc::BuildJobItemBreakdown("J100001")) state.SkipWithError("a read failed");
    benchmark::DoNotOptimize(tlyjc::BreakdownQueue.records());
  }
  // The queues still hold the last pass's rows here. PlainSqlBreakdown reports counters of the
  // same names, so the two results can be compared.
  state.counters["rows"] = static_cast<double>(tlyjc::BreakdownQueue.records());
  state.counters["items"] = static_cast<double>(tlyjc::MaterialQueue.records());
}
BENCHMARK(BuildBreakdown)->Unit(benchmark::kMillisecond);

// The plain way to the same figures: the job's lines exploded through their
// assemblies (five levels at most) in one recursive statement, each member
// with its item and preferred vendor; the leaves rolled up per item; the
// job's order lines summed per item in a second statement.
void PlainSqlBreakdown(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(buildCompany().c_str(), &db);
  sqlite3_stmt* tree = nullptr;
  // x starts with the job's lines and adds the members of each assembly, multiplying quantities on
  // the way down; the limit on lvl ends the recursion even if an assembly contains itself. UNION
  // ALL keeps a member once for each path that leads to it. priced then looks up each distinct
  // item once: 400 items here against 10,200 tree rows. Its vendor is the one with the lowest
  // Priority among those with a nonzero cost.
  sqlite3_prepare_v2(db,
                     "WITH RECURSIVE x(item, qty, lvl, mask) AS MATERIALIZED ("
                     " SELECT ItemID, CurrentUnitBudget / 10000.0, 1, EntryMask FROM JCCOST"
                     "  WHERE JobID = ?1 COLLATE NOCASE AND ItemID <> ''"
                     " UNION ALL"
                     " SELECT a.ComponentID, x.qty * a.Quantity, x.lvl + 1, x.mask FROM x"
                     "  JOIN INASMBLY a ON a.AssemblyID = x.item COLLATE NOCASE WHERE x.lvl < 5)"
                     ", priced AS MATERIALIZED (SELECT i.item, m.Description, m.ItemType, m.StockingUnit, m.Cost,"
                     "  v.VendorID, v.Cost AS VendorCost, v.VendorCatalog, p.VendorName"
                     " FROM (SELECT DISTINCT item FROM x) i LEFT JOIN INMASTER m ON m.ItemID = i.item COLLATE NOCASE"
                     " LEFT JOIN INVENDOR v ON v.rowid = (SELECT rowid FROM INVENDOR"
                     "  WHERE ItemID = i.item COLLATE NOCASE AND Cost <> 0 ORDER BY Priority LIMIT 1)"
                     " LEFT JOIN APVENDOR p ON p.VendorID = v.VendorID)"
                     " SELECT x.item, x.qty, x.lvl, x.mask, q.Description, q.ItemType, q.StockingUnit, q.Cost,"
                     "  q.VendorID, q.VendorCost, q.VendorCatalog, q.VendorName"
                     " FROM x JOIN priced q ON q.item = x.item",
                     -1, &tree, nullptr);
  sqlite3_stmt* orders = nullptr;
  // Grouped by upper(ItemID) because the map that receives these sums is keyed by upper-case ids.
  sqlite3_prepare_v2(db,
                     "SELECT upper(ItemID), SUM(QtyOrdered), SUM(QtyRcvdNotInvoiced + QtyInvoiced) FROM PODETAIL"
                     " WHERE JobID = ?1 COLLATE NOCASE AND LineType = 'Job' AND ItemID <> '' GROUP BY upper(ItemID)",
                     -1, &orders, nullptr);
  if (!tree || !orders) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  // What the job needs of one item. ordered and reconciled add up the integers as stored, without
  // the division by 10000 that the unit budget gets in the first statement.
  struct Need {
    double quantity = 0;
    std::int64_t ordered = 0, reconciled = 0;
    std::string description, vendor;
  };
  // Declared outside the loop so that the counters can report the last pass.
  std::size_t rows = 0, needs = 0;
  for (auto _ : state) {
    std::unordered_map<std::string, Need> need;
    rows = 0;
    sqlite3_bind_text(tree, 1, "J100001", -1, SQLITE_STATIC);
    while (sqlite3_step(tree) == SQLITE_ROW) {
      // Counted ahead of the filter, so assemblies are included: 200 lines and 200 x 50 members
      // make 10,200.
      ++rows;
      // ItemType is NULL when the left join found no item on file.
      const bool found = sqlite3_column_type(tree, 5) != SQLITE_NULL;
      const bool bundle = found && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(tree, 5))) == "B";
      // A member that is no assembly is needed itself; so is a line's item
      // that is on file and no assembly.
      if (!found || bundle) continue;
      std::string id(reinterpret_cast<const char*>(sqlite3_column_text(tree, 0)));
      // toupper is undefined for negative values other than EOF, hence the cast through unsigned
      // char.
      for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      Need& n = need[id];
      n.quantity += sqlite3_column_double(tree, 1);
      // The first row with a description supplies the text and the vendor name; later rows of the
      // same item only add quantity.
      if (n.description.empty()) {
        n.description = reinterpret_cast<const char*>(sqlite3_column_text(tree, 4));
        if (sqlite3_column_type(tree, 11) != SQLITE_NULL)
          n.vendor = reinterpret_cast<const char*>(sqlite3_column_text(tree, 11));
      }
    }
    sqlite3_reset(tree);
    sqlite3_bind_text(orders, 1, "J100001", -1, SQLITE_STATIC);
    while (sqlite3_step(orders) == SQLITE_ROW) {
      // Order lines for items outside the breakdown are dropped: find, unlike operator[], adds no
      // entry, so the item count stays that of the needed items.
      auto it = need.find(reinterpret_cast<const char*>(sqlite3_column_text(orders, 0)));
      if (it == need.end()) continue;
      it->second.ordered += sqlite3_column_int64(orders, 1);
      it->second.reconciled += sqlite3_column_int64(orders, 2);
    }
    sqlite3_reset(orders);
    needs = need.size();
    benchmark::DoNotOptimize(needs);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["items"] = static_cast<double>(needs);
  // The statements go first, because sqlite3_close refuses to close a connection that still has
  // one open.
  sqlite3_finalize(orders);
  sqlite3_finalize(tree);
  sqlite3_close(db);
}
BENCHMARK(PlainSqlBreakdown)->Unit(benchmark::kMillisecond);

}  // namespace
