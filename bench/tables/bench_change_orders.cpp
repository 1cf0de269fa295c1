// Saving a change order of 1,000 lines, approved and taken back in turn
// (budget lines, header and the job's totals in one transaction), against
// plain SQL making the same row updates in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/Shared.h"
#include "bench/ScratchFolder.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "tables/codes/ChangeOrderEffect.h"

namespace {

constexpr int kLines = 1000;
std::filesystem::path g_dir;
std::int32_t g_coid = 0;
// Collected while the lines are seeded, so the plain side can address each budget line by its key
// without a query.
std::vector<std::string> g_recordIds;

// Seeds one job, one pending change order and 1,000 budget lines with one detail each, once per
// process and outside the timed loops.
void company() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("change_orders");
    db::Company::openOrCreate((g_dir / "c.tly").string());
    for (db::File* f : std::initializer_list<db::File*>{&JCHEADER, &JCHEADERALIAS, &JCCOST, &JCPHASE, &JCCOH, &JCCOHALIAS, &JCCOD, &JCCODALIAS,
                        &JCACTCO, &NOTES, &IMAGES, &USERLOG})
      db::OPEN(*f);
    // Matches the six-digit codes written below.
    COSTCODELEN = 6;
    db::LOGOUT(5, JCHEADER, JCCOST, JCCOH, JCCOD);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    JCH.JobName = "Bench job";
    db::ADD(JCHEADER);
    db::CLEAR(JCCOH);
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = "CO-1";
    JCCOH.Status = "Pending";
    // Raw 1000000 with two decimals is 10,000.00, exactly the sum of the 1,000 details at 10.00
    // each.
    JCCOH.ApprovedAmt = rt::Decimal::fromRaw(1000000, 2);
    db::ADD(JCCOH);
    // Read after the ADD, since the details below refer to the header by this number.
    g_coid = JCCOH.COID;
    char code[16];
    for (int i = 1; i <= kLines; ++i) {
      std::snprintf(code, sizeof code, "%06d", i);
      db::CLEAR(JCCOST);
      JCC.JobID = "J1";
      JCC.CostCode = code;
      JCC.CostType = "L";
      JCC.EntryMask = std::string(code) + "L";
      // Job and code padded to ten characters each, the type, and three blanks for the group. The
      // plain UPDATE looks for this whole string.
      g_recordIds.push_back(std::string("J1        ") + code + "    L   ");
      JCC.RecordID = g_recordIds.back();
      JCC.CurrentBudget = rt::Decimal::fromRaw(100000, 2);
      db::ADD(JCCOST);
      db::CLEAR(JCCOD);
      JCCOD.COID = g_coid;
      JCCOD.JobID = "J1";
      JCCOD.ChangeOrderID = "CO-1";
      JCCOD.CostCode = std::string(code) + "L";
      JCCOD.BudgetRevisionAmt = rt::Decimal::fromRaw(1000, 2);
      db::ADD(JCCOD);
    }
    db::COMMIT();
    return true;
  }();
  (void)ready;
}

void BM_SaveChangeOrderApproveAndTakeBack(benchmark::State& state) {
  company();
  // Starts with an approval because the order is seeded as pending; each round then does the
  // opposite of the last, so every save has a status change to carry through.
  bool approve = true;
  for (auto _ : state) {
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    tlyjc::ChangeOrderSave save;
    // Takes the stored state before the record is loaded and changed below, so the save has both
    // the old and the new version to work from.
    save.before = tlyjc::StoredChangeOrder(g_coid);
    db::CLEAR(JCCOH);
    JCCOH.COID = g_coid;
    // Loads the full header again, so that Status is the only field that differs from what is on
    // file.
    db::GET(JCCOH, JCCOH_KEYCOID);
    JCCOH.Status = approve ? "Approved" : "Pending";
    approve = !approve;
    if (!tlyjc::SaveChangeOrder(save)) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveChangeOrderApproveAndTakeBack)->Unit(benchmark::kMillisecond);

// The same row writes in plain SQL: every budget line by its record id, the
// header and the job row, in one transaction; the lines read once as the
// save reads them.
void BM_PlainSqlSameWrites(benchmark::State& state) {
  company();
  // The program's own connection, so both sides work with the same settings and page cache.
  sqlite3* db = db::Connection::current()->handle();
  bool approve = true;
  for (auto _ : state) {
    // Approving adds the amounts and taking back subtracts them, so two rounds in a row leave the
    // totals where they were.
    const int sign = approve ? 1 : -1;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CostCode, BudgetRevisionAmt FROM JCCOD WHERE COID = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, g_coid);
    // Adds up the stored details: 1,000 rows of 1000 give 1000000, which is 10,000.00. This
    // becomes the change in the job's budget total.
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "UPDATE JCCOST SET CurrentBudget = CurrentBudget + ?, ChangeOrders = ChangeOrders + ? "
                           "WHERE RecordID = ? COLLATE NOCASE", -1, &st, nullptr);
    // One step per line by its key, not one UPDATE over the set, to match a save that writes row
    // by row. The amount is the 10.00 that each detail was seeded with, as raw 1000.
    for (const auto& id : g_recordIds) {
      sqlite3_bind_int(st, 1, sign * 1000);
      sqlite3_bind_int(st, 2, sign * 1000);
      // The ids live in a global that does not change after seeding, so SQLite can use the text in
      // place without copying it.
      sqlite3_bind_text(st, 3, id.c_str(), static_cast<int>(id.size()), SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    // st is used for four statements in turn; each has to be finalized before the pointer is given
    // to the next, or the old one would leak.
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "UPDATE JCCOH SET Status = ? WHERE COID = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, approve ? "Approved" : "Pending", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, g_coid);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "UPDATE JCHEADER SET CurrentContract = CurrentContract + ?, ChangeOrderBudgetTotal = "
                           "ChangeOrderBudgetTotal + ? WHERE JobID = 'J1' COLLATE NOCASE", -1, &st, nullptr);
    // The contract moves by the approved amount from the header, the budget total by the sum of
    // the details. The two are equal in this data but come from different sources.
    sqlite3_bind_int64(st, 1, sign * 1000000);
    sqlite3_bind_int64(st, 2, sign * sum);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    approve = !approve;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainSqlSameWrites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
