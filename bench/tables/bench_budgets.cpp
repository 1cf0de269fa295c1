// Budget runs against plain SQL doing the same work in one transaction:
// preview and import of a 50,000-line billing-phase file, "Adjust All
// Codes" and a duplication of every line on a 20,000-line job. Adjust
// has two plain sides: one set-based UPDATE, and one prepared UPDATE per
// line as a developer writing row by row would. Changing the billing
// methods of every phase of a 50,000-phase job against one UPDATE.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/ScratchFolder.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "tables/budgets/Adjust.h"
#include "tables/budgets/BillingMethods.h"
#include "tables/budgets/Duplicate.h"
#include "tables/budgets/ForceDefaults.h"
#include "tables/budgets/PhaseImport.h"
#include "tables/budgets/PurchaseOption.h"
#include "tables/budgets/Takeoff.h"
#include "ui/HeadlessDriver.h"

namespace tlyjc::budgets {
// Declared here by hand, so the namespace and signature must stay equal to the definition's, or
// the program does not link.
bool ReplaceJobPhases(std::string_view job, const std::vector<PhaseRow>& rows);
}

namespace {

constexpr int kLines = 20000, kPhases = 50000;
std::filesystem::path g_dir;
// Kept as a global because plain() opens the same database a second time by its path.
std::string g_file;
// The phase file is held in memory, so neither side's time includes reading it from disk.
std::string g_text;

// Seeds the job BIG and the phase text once. It has to run before plain() and phasesOnce(), which
// rely on g_file and g_text being filled.
void company() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("budgets");
    g_file = (g_dir / "c.tly").string();
    db::Company::openOrCreate(g_file);
    for (db::File* f : {&JCCOST, &JCPHASE, &JCBILLCODE, &USERLOG}) db::OPEN(*f);
    db::LOGOUT(5, JCCOST);
    char code[16];
    for (int i = 1; i <= kLines; ++i) {
      db::CLEAR(JCC);
      std::snprintf(code, sizeof code, "%06d", i);
      JCC.JobID = "BIG";
      JCC.CostCode = code;
      JCC.CostType = "L";
      JCC.EntryMask = std::string(code) + "L";
      // Job padded to ten characters, code padded to ten, one for the type and three blanks where
      // a group would stand: 24 in all. The duplicate and purchase option benchmarks rebuild this
      // key character by character.
      JCC.RecordID = std::string("BIG       ") + code + "    L   ";
      JCC.ImportValue = rt::Decimal(1000 + i);
      JCC.OriginalBudget = rt::Decimal(1000 + i);
      JCC.CurrentBudget = rt::Decimal(1000 + i);
      db::ADD(JCCOST);
    }
    db::COMMIT();
    // The quoted description has a comma of its own, so a line cannot be split at commas alone.
    for (int i = 1; i <= kPhases; ++i)
      g_text += std::to_string(i) + ",\"Phase " + std::to_string(i) + ", first floor\",10,$1,250.00,each\r\n";
    return true;
  }();
  (void)ready;
}

// A second connection to the company's file, opened on first use and kept for the whole process.
// As the program holds its own connection, a statement here may meet a lock; the busy timeout
// makes it wait up to five seconds before it gives up.
sqlite3* plain() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open(g_file.c_str(), &d);
    sqlite3_busy_timeout(d, 5000);
    return d;
  }();
  return db;
}

void BM_PhasePreviewAndImport(benchmark::State& state) {
  company();
  // Decoded once outside the loop, so only reading and replacing the phases is timed.
  const auto fields = tlyjc::DecodeLayout("P00D00Q00A00U00");
  for (auto _ : state) {
    const auto file = tlyjc::budgets::ReadPhaseFile(g_text, 'C', false, fields);
    ui::Script s;
    s.answer("&Yes");  // the job's phases of the last round are replaced
    ui::HeadlessDriver d(s);
    JCH.JobID = "BIG";
    tlyjc::budgets::ReplaceJobPhases("BIG", file.rows);
  }
}
BENCHMARK(BM_PhasePreviewAndImport)->Unit(benchmark::kMillisecond);

// Returns the first column of the first row, or 0 when the statement cannot be prepared or gives
// no row. Finalizing a null statement does nothing, so the failing path needs no check of its own.
std::int64_t maxOf(const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::int64_t v = 0;
  if (sqlite3_prepare_v2(plain(), sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return v;
}

void BM_PhasePlainSql(benchmark::State& state) {
  company();
  for (auto _ : state) {
    sqlite3* db = plain();
    // The write lock is taken at the start, not at the first write. The rows of the last round go
    // first, within the timed work, as the program's side also replaces its phases. The job PLAIN
    // keeps them apart from the phases of BIG.
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM JCPHASE WHERE JobID='PLAIN'", nullptr, nullptr, nullptr);
    // Each row needs its own number (the unique RecordID): one MAX for the run.
    const std::int64_t first = maxOf("SELECT COALESCE(MAX(RecordID), 0) FROM JCPHASE") + 1;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO JCPHASE(JobID,PhaseNumber,ItemNumber,SortID,Description,EstimatedQuantity,"
                       "ContractAmount,UnitName,UnitPrice,RecordID) VALUES('PLAIN',?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    std::string_view text = g_text;
    int k = 0;
    while (!text.empty()) {
      const std::size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      // Without a further newline the rest becomes empty and the loop ends after this line; substr
      // above has then already taken the whole remainder.
      text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++k;
      const std::size_t c1 = line.find(',');
      // The description starts two characters past the first comma, after the opening quote. For
      // phase 7 the comma is at 1, the text starts at 3 and the closing quote is at 23, so 23 - 1
      // - 2 = 20 characters are bound.
      const std::size_t q2 = line.find('"', c1 + 2);
      // The views point into g_text and have no terminating zero, so the length is passed
      // explicitly.
      sqlite3_bind_text(ins, 1, line.data(), static_cast<int>(c1), SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 2, k);
      sqlite3_bind_int(ins, 3, k);
      sqlite3_bind_text(ins, 4, line.data() + c1 + 2, static_cast<int>(q2 - c1 - 2), SQLITE_TRANSIENT);
      // Quantity, amount, unit and price are the same on every line of the file, so this side
      // binds constants and does not parse them. Only the number and the description are cut from
      // the text.
      sqlite3_bind_int64(ins, 5, 1000);
      sqlite3_bind_int64(ins, 6, 125000);
      sqlite3_bind_text(ins, 7, "each", 4, SQLITE_STATIC);
      sqlite3_bind_int64(ins, 8, 1250000);
      // k starts at 1, so the first row gets exactly the number after the old maximum: with a
      // maximum of 50,000 the rows run from 50,001 to 100,000.
      sqlite3_bind_int64(ins, 9, first + k - 1);
      const int rc = sqlite3_step(ins);
      // Reset before the result is looked at, so the statement is ready for the next row. On an
      // error the break leaves only the row loop; the statement is still finalized and COMMIT is
      // still issued.
      sqlite3_reset(ins);
      if (rc != SQLITE_DONE) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_PhasePlainSql)->Unit(benchmark::kMillisecond);

// Gives BIG its 50,000 phases for the two billing method benchmarks, so that they also work when
// the import benchmark was filtered out. It does not call company() itself: the caller must have
// done so, or g_text would be empty.
void phasesOnce() {
  static bool ready = [] {
    const auto fields = tlyjc::DecodeLayout("P00D00Q00A00U00");
    const auto file = tlyjc::budgets::ReadPhaseFile(g_text, 'C', false, fields);
    ui::Script s;
    s.answer("&Yes");
    ui::HeadlessDriver d(s);
    JCH.JobID = "BIG";
    tlyjc::budgets::ReplaceJobPhases("BIG", file.rows);
    return true;
  }();
  (void)ready;
}

void BM_ApplyBillingMethods(benchmark::State& state) {
  company();
  phasesOnce();
  int k = 0;
  for (auto _ : state) {
    JCH.JobID = "BIG";
    // Cycles through '1', '2', '3' and back to '1', so consecutive rounds store different flags. k
    // is raised here, and the markup below already uses the new value.
    const char d = static_cast<char>('1' + (k++ % 3));
    JCH.LaborFlag = std::string(1, d);
    JCH.MaterialFlag = std::string(1, d);
    // The first round gives raw 1251 with two decimals, which is 12.51, and each round adds 0.01.
    JCH.LaborMarkup = rt::Decimal::fromRaw(1250 + k, 2);
    tlyjc::budgets::ApplyBillingMethodsToPhases();
  }
}
BENCHMARK(BM_ApplyBillingMethods)->Unit(benchmark::kMillisecond);

void BM_ApplyBillingMethodsPlainSql(benchmark::State& state) {
  company();
  phasesOnce();
  int k = 0;
  for (auto _ : state) {
    const std::string d = std::to_string(1 + (k++ % 3));
    // The same markup as in the program's benchmark, in the column's stored form with four
    // decimals: the first round gives 125000 + 100 = 125100, or 12.51. The line above must come
    // first, as it raises k.
    const std::string m = std::to_string(125000 + k * 100);
    // The four categories that the program's side leaves unset on the job are written as zero
    // here, so all twelve columns are updated. Rows with a nonzero TextFlag are left alone.
    sqlite3_exec(plain(),
                 ("BEGIN IMMEDIATE; UPDATE JCPHASE SET LaborFlag=" + d + ", MaterialFlag=" + d +
                  ", SubcontractFlag=0, EquipmentFlag=0, GeneralFlag=0, BurdenFlag=0, LaborMarkup=" + m +
                  ", MaterialMarkup=0, SubcontractMarkup=0, EquipmentMarkup=0, GeneralMarkup=0, BurdenMarkup=0"
                  " WHERE JobID='BIG' AND TextFlag=0; COMMIT")
                     .c_str(),
                 nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_ApplyBillingMethodsPlainSql)->Unit(benchmark::kMillisecond);

void BM_AdjustAllCodes(benchmark::State& state) {
  company();
  // Raw 7550 with two decimals is 75.50 percent, the figure the plain statements use as 7550.
  for (auto _ : state) tlyjc::budgets::AdjustAllCodes("BIG", rt::Decimal::fromRaw(7550, 2));
}
BENCHMARK(BM_AdjustAllCodes)->Unit(benchmark::kMillisecond);

void BM_AdjustPlainSql(benchmark::State& state) {
  company();
  for (auto _ : state)
    sqlite3_exec(plain(),
                 "BEGIN IMMEDIATE; UPDATE JCCOST SET OriginalContract=(ImportValue*7550+5000)/10000,"
                 "OriginalBudget=(ImportValue*7550+5000)/10000,CurrentBudget=(ImportValue*7550+5000)/10000,"
                 "ModifyPercent=7550 WHERE JobID='BIG' AND ImportValue<>0; COMMIT",
                 nullptr, nullptr, nullptr);
}
BENCHMARK(BM_AdjustPlainSql)->Unit(benchmark::kMillisecond);

// The same as a developer writing row by row would: the job's lines read,
// then one prepared UPDATE per line by its id, in one transaction.
void BM_AdjustPlainSqlPerLine(benchmark::State& state) {
  company();
  sqlite3* db = plain();
  // Both statements are prepared once before the loop and reused, so their parsing is not part of
  // the time.
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* upd = nullptr;
  sqlite3_prepare_v2(db, "SELECT PrimaryRecordID, ImportValue FROM JCCOST WHERE JobID = ?1 AND ImportValue <> 0", -1, &read,
                     nullptr);
  sqlite3_prepare_v2(db,
                     "UPDATE JCCOST SET OriginalContract = ?1, OriginalBudget = ?1, CurrentBudget = ?1, ModifyPercent = ?2 "
                     "WHERE PrimaryRecordID = ?3",
                     -1, &upd, nullptr);
  // Lives outside the loop so that its memory is reused: clear() keeps the capacity.
  std::vector<std::pair<std::int64_t, std::int64_t>> lines;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    lines.clear();
    sqlite3_bind_text(read, 1, "BIG", 3, SQLITE_STATIC);
    while (sqlite3_step(read) == SQLITE_ROW) lines.emplace_back(sqlite3_column_int64(read, 0), sqlite3_column_int64(read, 1));
    // The lines are collected first and the read is closed here, so no cursor is open on JCCOST
    // while its rows are updated.
    sqlite3_reset(read);
    for (const auto& [id, value] : lines) {
      // The same rounding as in the set-based UPDATE, so both plain sides store equal amounts.
      sqlite3_bind_int64(upd, 1, (value * 7550 + 5000) / 10000);
      sqlite3_bind_int64(upd, 2, 7550);
      sqlite3_bind_int64(upd, 3, id);
      const int rc = sqlite3_step(upd);
      sqlite3_reset(upd);
      if (rc != SQLITE_DONE) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(read);
  sqlite3_finalize(upd);
}
BENCHMARK(BM_AdjustPlainSqlPerLine)->Unit(benchmark::kMillisecond);

// Copies are told from the originals by their group alone: the seeded lines of BIG have none, the
// copies carry 'B'. Both duplicate benchmarks call this before each round, with the clock stopped,
// and once more at the end, so that later benchmarks find 20,000 lines in BIG again.
void dropCopies() { sqlite3_exec(plain(), "DELETE FROM JCCOST WHERE JobID='BIG' AND GroupCode='B'", nullptr, nullptr, nullptr); }

// Only reports: the benchmark goes on after a failure, so a time is worth reading only when
// nothing was printed. The message comes from the plain() connection, so pass results of that
// connection only.
void check(int rc) {
  if (rc != SQLITE_OK) std::fprintf(stderr, "plain SQL failed: %s\n", sqlite3_errmsg(plain()));
}

void BM_DuplicateAll(benchmark::State& state) {
  company();
  tlyjc::budgets::DuplicateRequest r;
  r.job = "BIG";
  r.kind = 'A';
  r.targetGroup = "B";
  char code[16];
  for (int i = 1; i <= kLines; ++i) {
    std::snprintf(code, sizeof code, "%06d", i);
    // Must equal the RecordID built in company(), blanks included, as these strings name the lines
    // to copy.
    r.recordIds.push_back(std::string("BIG       ") + code + "    L   ");
  }
  for (auto _ : state) {
    state.PauseTiming();
    dropCopies();
    state.ResumeTiming();
    ui::Script s;
    ui::HeadlessDriver d(s);
    tlyjc::budgets::DuplicateBudgets(r);
  }
  dropCopies();
}
BENCHMARK(BM_DuplicateAll)->Unit(benchmark::kMillisecond);

void BM_DuplicatePlainSql(benchmark::State& state) {
  company();
  for (auto _ : state) {
    state.PauseTiming();
    dropCopies();
    state.ResumeTiming();
    // Every column but the id, the group and the identifiers built from it,
    // copied by the database itself: the least work such a copy can be.
    check(sqlite3_exec(plain(),
                 "BEGIN IMMEDIATE; CREATE TEMP TABLE IF NOT EXISTS dup AS SELECT * FROM JCCOST WHERE 0;"
                 "DELETE FROM dup; INSERT INTO dup SELECT * FROM JCCOST WHERE JobID='BIG' AND GroupCode='';"
                 "UPDATE dup SET PrimaryRecordID=PrimaryRecordID+1000000, GroupCode='B', EntryMask=EntryMask||'B',"
                 "RecordID=substr(RecordID,1,21)||'B  ', CostToDate=0, BilledToDate=0, CommittedCosts=0;"
                 "INSERT INTO JCCOST SELECT * FROM dup; COMMIT",
                 nullptr, nullptr, nullptr));
  }
  dropCopies();
}
BENCHMARK(BM_DuplicatePlainSql)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One cost code on 20,000 lines of 5,000 jobs (types L, M, S and E), for
// "Force Default Accounts".
constexpr int kForceJobs = 5000;
// One line is seeded per letter and job, so 5,000 jobs give the 20,000 lines.
const char* const kForceTypes = "LMSE";

// Calls company() itself, so callers need not. Its lines go into the same JCCOST table under jobs
// F00001 to F05000, apart from those of BIG.
void forceOnce() {
  static bool ready = [] {
    company();
    for (db::File* f : std::initializer_list<db::File*>{&JCCODE, &JCHEADER, &JCHEADERALIAS, &SYSTEMS}) db::OPEN(*f);
    db::LOGOUT(5, JCCOST);
    db::CLEAR(SYSTEMS);
    db::ADD(SYSTEMS);
    db::CLEAR(JCD);
    JCD.CostCode = "FORC";
    db::ADD(JCCODE);
    char job[16];
    for (int j = 1; j <= kForceJobs; ++j) {
      std::snprintf(job, sizeof job, "F%05d", j);
      // Walks the letters up to the terminating zero, so a letter added to kForceTypes adds a line
      // to each job.
      for (const char* t = kForceTypes; *t; ++t) {
        db::CLEAR(JCC);
        JCC.JobID = job;
        JCC.CostCode = "FORC";
        JCC.CostType = std::string(1, *t);
        JCC.EntryMask = std::string("FORC") + *t;
        JCC.RecordID = std::string(rt::FString<10>(job).view()) + "FORC      " + *t + "   ";
        db::ADD(JCCOST);
      }
    }
    db::COMMIT();
    return true;
  }();
  (void)ready;
}

// The code's defaults of round k, so that every round changes every line.
void forceDefaults(int k) {
  db::CLEAR(JCD);
  JCD.CostCode = "FORC";
  // Loads the stored row so that the assignments below change a complete record. Nothing is
  // written back to JCCODE here: the new values are only in the record buffer when
  // ForceDefaultsRun is called.
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  // The last digit of the round: rounds 1 and 11 both give "1", but two rounds in a row always
  // differ.
  const std::string n = std::to_string(k % 10);
  JCD.Description = "Forced " + n;
  JCD.LaborControl = "5000" + n;
  JCD.MaterialControl = "5100" + n;
  JCD.SubcontractControl = "5200" + n;
  JCD.EquipmentControl = "5300" + n;
  JCD.LaborBurden = 10 + k % 10;
  JCD.MaterialBurden = 5;
  JCD.LaborUnitBurden = rt::Decimal::fromRaw(150 + k % 10, 2);
  JCD.WCompCraft = "WC" + n;
  JCD.LBID = "GL" + n;
  JCD.CertCraft = "CC" + n;
}

void BM_ForceDefaults(benchmark::State& state) {
  forceOnce();
  tlyjc::budgets::ForceOptions o;
  // Every option is on, so that the run covers the columns the plain UPDATE sets.
  o.accounts = o.burdenPercent = o.unitBurden = o.workersComp = o.liability = o.certifiedCraft = true;
  o.description = true;
  int k = 0;
  for (auto _ : state) {
    forceDefaults(++k);
    tlyjc::budgets::ForceDefaultsRun(o);
  }
}
BENCHMARK(BM_ForceDefaults)->Unit(benchmark::kMillisecond);

void BM_ForceDefaultsPlainSql(benchmark::State& state) {
  forceOnce();
  int k = 0;
  for (auto _ : state) {
    // k is raised here, before the numbers further down in the statement are built from it.
    const std::string n = std::to_string(++k % 10);
    // Each CASE picks the value by the line's type, and its ELSE keeps what is stored. In round 3
    // a labor line gets account '50003', percent burden (10 + 3) * 100 = 1300 for 13.00 and unit
    // burden 153 for 1.53. Material gets 500 for 5.00 percent; types S and E get zero burden. The
    // last three columns change on labor lines only.
    const std::string sql =
        "BEGIN IMMEDIATE; UPDATE JCCOST SET Description='Forced " + n +
        "', ControlAccount=CASE CostType WHEN 'L' THEN '5000" + n + "' WHEN 'M' THEN '5100" + n +
        "' WHEN 'S' THEN '5200" + n + "' WHEN 'E' THEN '5300" + n +
        "' ELSE ControlAccount END, PercentBurden=CASE CostType WHEN 'L' THEN " + std::to_string((10 + k % 10) * 100) +
        " WHEN 'M' THEN 500 WHEN 'S' THEN 0 WHEN 'E' THEN 0 ELSE PercentBurden END,"
        " UnitBurden=CASE CostType WHEN 'L' THEN " + std::to_string(150 + k % 10) +
        " WHEN 'M' THEN 0 WHEN 'S' THEN 0 WHEN 'E' THEN 0 ELSE UnitBurden END,"
        " WorkersComp=CASE CostType WHEN 'L' THEN 'WC" + n + "' ELSE WorkersComp END,"
        " Liability=CASE CostType WHEN 'L' THEN 'GL" + n + "' ELSE Liability END,"
        " CertifiedCraft=CASE CostType WHEN 'L' THEN 'CC" + n + "' ELSE CertifiedCraft END"
        " WHERE CostCode='FORC' COLLATE NOCASE; COMMIT";
    check(sqlite3_exec(plain(), sql.c_str(), nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_ForceDefaultsPlainSql)->Unit(benchmark::kMillisecond);

// A purchase option of 20,000 items, one for each line of the big job.
std::int32_t optionOnce() {
  // The option is added once and its number kept, so both purchase option benchmarks work from the
  // same items.
  static const std::int32_t coid = [] {
    company();
    for (db::File* f : std::initializer_list<db::File*>{&JCCOH, &JCCOD, &JCCODE, &JCCODALIAS, &JCCOHALIAS}) db::OPEN(*f);
    db::LOGOUT(5, JCCOD);
    db::CLEAR(JCCOH);
    JCCOH.JobID = "Options";
    JCCOH.ChangeOrderID = "OPT-BIG";
    db::ADD(JCCOH);
    const std::int32_t id = JCCOH.COID;
    char code[16];
    for (int i = 1; i <= kLines; ++i) {
      std::snprintf(code, sizeof code, "%06d", i);
      db::CLEAR(JCCOD);
      JCCOD.COID = id;
      JCCOD.JobID = "Options";
      // The codes are those of the lines of BIG, so each item finds exactly one line to add to.
      JCCOD.CostCode = code;
      JCCOD.CostType = "L";
      // Amounts run from 0 to 99; items 100, 200 and so on have a zero amount but still a quantity
      // of 1.
      JCCOD.BudgetRevisionAmt = rt::Decimal(i % 100);
      JCCOD.QuantityRevisionAmt = rt::Decimal(1);
      db::ADD(JCCOD);
    }
    db::COMMIT();
    return id;
  }();
  return coid;
}

void BM_InsertPurchaseOption(benchmark::State& state) {
  // Called before the loop, so building the option is not timed.
  const std::int32_t coid = optionOnce();
  for (auto _ : state) tlyjc::budgets::InsertPurchaseOption(coid, 'N', "BIG");
}
BENCHMARK(BM_InsertPurchaseOption)->Unit(benchmark::kMillisecond);

void BM_InsertPurchaseOptionPlainSql(benchmark::State& state) {
  const std::string coid = std::to_string(optionOnce());
  // The inner query rebuilds the 24-character RecordID from each item: 'BIG' and the code padded
  // to ten each, the type and three blanks. The budgets grow with every round, but the number of
  // rows touched stays the same.
  for (auto _ : state)
    check(sqlite3_exec(plain(),
                       ("BEGIN IMMEDIATE; UPDATE JCCOST SET OriginalBudget=JCCOST.OriginalBudget+i.BudgetRevisionAmt,"
                        "CurrentBudget=JCCOST.CurrentBudget+i.BudgetRevisionAmt,"
                        "OriginalUnitBudget=JCCOST.OriginalUnitBudget+i.QuantityRevisionAmt,"
                        "CurrentUnitBudget=JCCOST.CurrentUnitBudget+i.QuantityRevisionAmt"
                        " FROM (SELECT printf('%-10s%-10s%-1s   ','BIG',substr(CostCode,1,10),CostType) AS rid,"
                        " BudgetRevisionAmt, QuantityRevisionAmt FROM JCCOD WHERE COID=" +
                        coid + ") AS i WHERE JCCOST.RecordID=i.rid COLLATE NOCASE; COMMIT")
                           .c_str(),
                       nullptr, nullptr, nullptr));
}
BENCHMARK(BM_InsertPurchaseOptionPlainSql)->Unit(benchmark::kMillisecond);

// A takeoff of one item per line of the big job, the code's dictionary row
// on file, and the job's row for its contract.
std::vector<tlyjc::budgets::TakeoffItem> takeoffOnce() {
  // Built once; callers get their own copy of the list, made before their loops start.
  static const std::vector<tlyjc::budgets::TakeoffItem> items = [] {
    company();
    for (db::File* f : std::initializer_list<db::File*>{&JCCODE, &JCHEADER, &SYSTEMS}) db::OPEN(*f);
    db::LOGOUT(5, JCCODE);
    // The job needs a row of its own in JCHEADER, because the plain side writes the contract total
    // there.
    db::CLEAR(JCH);
    JCH.JobID = "BIG";
    db::ADD(JCHEADER);
    std::vector<tlyjc::budgets::TakeoffItem> out;
    char code[16];
    for (int i = 1; i <= kLines; ++i) {
      std::snprintf(code, sizeof code, "%06d", i);
      db::CLEAR(JCD);
      JCD.CostCode = code;
      db::ADD(JCCODE);
      tlyjc::budgets::TakeoffItem t;
      t.name = std::string("Item ") + code;
      // Code and type together, such as "000001L", the same string as the line's EntryMask; the
      // plain side finds the line by it.
      t.costCode = std::string(code) + "L";
      t.costType = 'L';
      t.quantity = rt::Decimal(2);
      // Budgets run from 100 to 149 and the price is always 20 higher: item 60 has 110 and 130.
      t.budgetTotal = rt::Decimal(100 + i % 50);
      t.priceTotal = rt::Decimal(120 + i % 50);
      out.push_back(t);
    }
    db::COMMIT();
    return out;
  }();
  return items;
}

void BM_ImportTakeoff(benchmark::State& state) {
  const auto items = takeoffOnce();
  // COSTCODELEN is a global of the program, so the old value is put back after the loop; otherwise
  // the benchmarks that follow would run with 6, the width of the codes used here.
  const int keptLength = COSTCODELEN;
  COSTCODELEN = 6;
  for (auto _ : state) {
    ui::Script s;
    s.answer(1, "Budget has been imported.");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "BIG";
    tlyjc::budgets::ImportTakeoff(items, 'C');
  }
  COSTCODELEN = keptLength;
}
BENCHMARK(BM_ImportTakeoff)->Unit(benchmark::kMillisecond);

// The takeoff's lines summed per entry mask, then one prepared UPDATE per
// line by the job's key and the contract on the job's row.
void BM_ImportTakeoffPlainSql(benchmark::State& state) {
  const auto items = takeoffOnce();
  sqlite3* db = plain();
  sqlite3_stmt* upd = nullptr;
  sqlite3_prepare_v2(db, "UPDATE JCCOST SET CurrentBudget = ?1, CurrentUnitBudget = ?2 WHERE JobID = 'BIG' COLLATE NOCASE AND EntryMask = ?3 COLLATE NOCASE",
                     -1, &upd, nullptr);
  for (auto _ : state) {
    // Filled anew on each round, within the timed work. Each item has its own code here, so the
    // map ends with 20,000 entries of one item each, and the updates run in order of the mask.
    std::map<std::string, std::pair<rt::Decimal, rt::Decimal>> lines;
    rt::Decimal price;
    for (const auto& t : items) {
      auto& l = lines[t.costCode];
      l.first += t.budgetTotal;
      l.second += t.quantity;
      price += t.priceTotal;
    }
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& [mask, l] : lines) {
      // Brings the sums to the scale of their columns before the raw number is taken: a budget of
      // 101 is bound as 10100 and a quantity of 2 as 20000.
      sqlite3_bind_int64(upd, 1, static_cast<std::int64_t>(l.first.rescaled(2).raw()));
      sqlite3_bind_int64(upd, 2, static_cast<std::int64_t>(l.second.rescaled(4).raw()));
      // SQLite may keep the pointer, as the key stays in the map until the step below is done.
      sqlite3_bind_text(upd, 3, mask.data(), static_cast<int>(mask.size()), SQLITE_STATIC);
      const int rc = sqlite3_step(upd);
      sqlite3_reset(upd);
      if (rc != SQLITE_DONE) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
    // Belongs to the same transaction, which it also closes. The prices add up to 20,000 * 120
    // plus 400 * 1,225, so 2,890,000, written as 289000000.
    check(sqlite3_exec(db, ("UPDATE JCHEADER SET CurrentContract=" + std::to_string(static_cast<std::int64_t>(price.rescaled(2).raw())) +
                            " WHERE JobID='BIG'; COMMIT")
                               .c_str(),
                       nullptr, nullptr, nullptr));
  }
  sqlite3_finalize(upd);
}
BENCHMARK(BM_ImportTakeoffPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace
