// The job form's batch passes on one large job against the plain SQL that
// reads and writes the same rows: the change-order recalculation of every
// budget line and Auto Create of billing phases; the wage rate lookup's
// first page against the raw page query; the job browse's first page (all
// jobs, and a manager's own jobs) against its raw page query; and the job
// form opened on the large job against the plain SQL reading the job and
// summing its lists.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "bench/ScratchFolder.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "tables/jobs/BillingPhases.h"
#include "tables/jobs/BudgetActions.h"
#include "tables/jobs/JobWindows.h"
#include "tables/jobs/BrowseJCHeader.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "rt/IniFile.h"
#include "ui/HeadlessDriver.h"

namespace {

// The large job gets 500 x 4 = 2,000 budget lines and 500 x 4 = 2,000 change-order details; the
// wage lookup gets 200 x 25 = 5,000 rates.
constexpr int kCodes = 500, kTypes = 4, kChangeOrders = 500, kDetails = 4, kWageJobs = 200, kWagesPerJob = 25;
const char* const kJob = "BIG";
std::filesystem::path g_dir;

// Fills the scratch company on the first call only and leaves it open as the current connection,
// which handle() then relies on. Benchmarks call it before their timed loops.
void company() {
  static bool ready = [] {
    g_dir = tlybench::ScratchFolder("jobs");
    db::Company::openOrCreate((g_dir / "c.tly").string());
    // The list type is spelled out so that each table's address converts to a plain db::File
    // pointer.
    for (db::File* f : std::initializer_list<db::File*>{&JCHEADER, &JCCOST, &JCCOH, &JCCOD, &JCPHASE, &JCBILLCODE, &JCWAGE, &PRUNTABL})
      db::OPEN(*f);
    // JCPHASE and JCBILLCODE are opened but not filled: the phase benchmarks create those rows
    // themselves.
    db::LOGOUT(5, JCCOST, JCCOH, JCCOD, JCWAGE, JCHEADER, PRUNTABL);
    char code[16];
    for (int c = 1; c <= kCodes; ++c)
      for (int t = 0; t < kTypes; ++t) {
        std::snprintf(code, sizeof code, "%04d", c);
        Access_JCCOST.PrimeRecord();
        JCC.JobID = kJob;
        JCC.CostCode = code;
        JCC.CostType = std::string(1, "LMSE"[t]);
        // The code followed by the type letter, such as 0001L. The phase benchmarks use this value
        // to tell whether a line already belongs to a phase.
        JCC.EntryMask = std::string(code) + "LMSE"[t];
        // The job and the code each take ten characters, padded with blanks, and the type letter
        // follows.
        JCC.RecordID = std::string("BIG       ") + code + "      " + "LMSE"[t];
        JCC.OriginalBudget = 1000;
        JCC.CurrentBudget = 1000;
        JCC.OriginalContract = 1200;
        JCC.Description = std::string("Line ") + code;
        db::ADD(JCCOST);
      }
    for (int o = 1; o <= kChangeOrders; ++o) {
      Access_JCCOH.PrimeRecord();
      JCCOH.JobID = kJob;
      // The orders split into 167 Approved, 167 Internal and 166 Pending. The plain recalculation
      // adds the first two to the budget lines but only Approved to the contract sum.
      JCCOH.Status = o % 3 == 0 ? "Pending" : o % 3 == 1 ? "Approved" : "Internal";
      JCCOH.ApprovedAmt = 100;
      db::ADD(JCCOH);
      for (int d = 0; d < kDetails; ++d) {
        Access_JCCOD.PrimeRecord();
        // Read from the header buffer, which must still hold the order just added; this is the
        // link the detail sums join on.
        JCCOD.COID = JCCOH.COID;
        JCCOD.JobID = kJob;
        // Order 1 revises 0008L, 0009M, 0010S and 0011E. As 7 and 500 share no factor, the 500
        // orders reach each code once per type, so each budget line ends up with exactly one
        // detail.
        std::snprintf(code, sizeof code, "%04d%c", (o * 7 + d) % kCodes + 1, "LMSE"[d]);
        JCCOD.CostCode = code;
        JCCOD.BudgetRevisionAmt = 25;
        JCCOD.QuantityRevisionAmt = 1;
        db::ADD(JCCOD);
      }
    }
    for (int j = 1; j <= kWageJobs; ++j) {
      Access_JCHEADER.PrimeRecord();
      std::snprintf(code, sizeof code, "W%04d", j);
      JCH.JobID = code;
      JCH.JobName = std::string("Job ") + code;
      db::ADD(JCHEADER);
      Access_PRUNTABL.PrimeRecord();
      PRUT.Description = std::string("Table of ") + code;
      db::ADD(PRUNTABL);
      for (int w = 1; w <= kWagesPerJob; ++w) {
        Access_JCWAGE.PrimeRecord();
        JCW.JobID = code;
        JCW.CertifiedID = "C" + std::to_string(w);
        // The table just added is still in its buffer, so all 25 rates of a job point to that
        // job's own table.
        JCW.TableID = PRUT.TableID;
        JCW.RegularRate = 20 + w;
        db::ADD(JCWAGE);
      }
    }
    db::COMMIT();
    return true;
  }();
  (void)ready;
}

// The connection the program code itself uses, so the raw SQL runs with the same settings and sees
// the same rows. company() must have run first.
sqlite3* handle() { return db::Connection::current()->handle(); }

void BM_RecalculateChangeOrders(benchmark::State& state) {
  company();
  for (auto _ : state) {
    rt::Decimal contract;
    benchmark::DoNotOptimize(tlyjc::jobs::RecalculateChangeOrders(kJob, rt::Decimal(100000), contract));
  }
}
BENCHMARK(BM_RecalculateChangeOrders)->Unit(benchmark::kMillisecond);

// The same rows: the lines, their details with their headers' statuses, one
// update per line, and the approved headers' sum.
void BM_PlainSqlRecalculateChangeOrders(benchmark::State& state) {
  company();
  sqlite3* db = handle();
  for (auto _ : state) {
    // One transaction around the whole pass; without it each UPDATE would commit on its own and
    // the commits would dominate the time.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *lines = nullptr, *sums = nullptr, *upd = nullptr, *total = nullptr;
    // Code, type and group joined give the value that a detail keeps in its CostCode, for example
    // 0008L.
    sqlite3_prepare_v2(db, "SELECT rowid, CostCode || CostType || GroupCode, CostType, OriginalBudget, OriginalContract "
                           "FROM JCCOST WHERE JobID = ?1 ORDER BY JobID, EntryMask", -1, &lines, nullptr);
    // COALESCE turns the NULL sum of a line without counted details into 0, so such a line goes
    // back to its original amount.
    sqlite3_prepare_v2(db, "SELECT COALESCE(SUM(d.BudgetRevisionAmt),0), COALESCE(SUM(d.QuantityRevisionAmt),0) "
                           "FROM JCCOD d JOIN JCCOH h ON h.COID = d.COID WHERE d.JobID = ?1 AND d.CostCode = ?2 "
                           "AND h.Status IN ('Approved','Internal')", -1, &sums, nullptr);
    sqlite3_prepare_v2(db, "UPDATE JCCOST SET ChangeOrders = ?1, ChangeOrderUnits = ?2, CurrentBudget = ?3 "
                           "WHERE rowid = ?4", -1, &upd, nullptr);
    sqlite3_bind_text(lines, 1, kJob, -1, SQLITE_STATIC);
    // The update inside this loop changes none of the columns that the scan selects or sorts by,
    // so the scan does not meet its own changes.
    while (sqlite3_step(lines) == SQLITE_ROW) {
      sqlite3_bind_text(sums, 1, kJob, -1, SQLITE_STATIC);
      // The text belongs to the current row of lines, so SQLite is told to take a copy. kJob lives
      // as long as the program and needs none.
      sqlite3_bind_text(sums, 2, reinterpret_cast<const char*>(sqlite3_column_text(lines, 1)), -1, SQLITE_TRANSIENT);
      // An aggregate without GROUP BY returns exactly one row, even when no detail matches.
      sqlite3_step(sums);
      const auto amount = sqlite3_column_int64(sums, 0), units = sqlite3_column_int64(sums, 1);
      sqlite3_reset(sums);
      // Type S starts from the original contract, the other types from the original budget. With
      // one counted detail of 25, an S line comes to 1200 + 25 = 1225 and the others to 1000 + 25
      // = 1025. Starting from the originals makes repeated passes write the same figures.
      const bool sub = sqlite3_column_text(lines, 2)[0] == 'S';
      sqlite3_bind_int64(upd, 1, amount);
      sqlite3_bind_int64(upd, 2, units * 100);
      sqlite3_bind_int64(upd, 3, sqlite3_column_int64(lines, sub ? 4 : 3) + amount);
      sqlite3_bind_int64(upd, 4, sqlite3_column_int64(lines, 0));
      sqlite3_step(upd);
      sqlite3_reset(upd);
    }
    // Internal orders are left out here, unlike in the line sums: 167 approved orders of 100 make
    // 16,700.
    sqlite3_prepare_v2(db, "SELECT SUM(ApprovedAmt) FROM JCCOH WHERE JobID = ?1 AND Status = 'Approved'", -1, &total,
                       nullptr);
    sqlite3_bind_text(total, 1, kJob, -1, SQLITE_STATIC);
    sqlite3_step(total);
    benchmark::DoNotOptimize(sqlite3_column_int64(total, 0));
    // total was stepped once and never reset, so it still counts as running; finalizing all four
    // before COMMIT leaves no statement open when the transaction ends.
    for (auto* st : {lines, sums, upd, total}) sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_PlainSqlRecalculateChangeOrders)->Unit(benchmark::kMillisecond);

// Empties both tables for all jobs. Without this, a second pass would find each line attached
// already and skip the work being measured.
void clearPhases() {
  sqlite3_exec(handle(), "DELETE FROM JCPHASE; DELETE FROM JCBILLCODE;", nullptr, nullptr, nullptr);
}

void BM_AutoCreatePhases(benchmark::State& state) {
  company();
  // company() adds no job row for the large job, so its id is put into the job buffer by hand.
  CLEAR(JCH);
  JCH.JobID = kJob;
  for (auto _ : state) {
    // Deleting the rows of the previous pass is kept out of the measured time.
    state.PauseTiming();
    clearPhases();
    state.ResumeTiming();
    int stale = 0;
    benchmark::DoNotOptimize(tlyjc::jobs::AutoCreatePhases(kJob, stale));
  }
}
BENCHMARK(BM_AutoCreatePhases)->Unit(benchmark::kMillisecond);

// The same rows: the lines, a membership and a phase look-up per line, a
// phase inserted per code or updated, a membership inserted per line.
void BM_PlainSqlAutoCreatePhases(benchmark::State& state) {
  company();
  sqlite3* db = handle();
  for (auto _ : state) {
    state.PauseTiming();
    clearPhases();
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *lines, *member, *phase, *addPhase, *updPhase, *addMember, *maxSort;
    // In mask order the four lines of a code come together: 0001E inserts phase 0001 with its
    // description and unit, then 0001L, 0001M and 0001S only add their budgets to it. A pass
    // leaves 500 phases and 2,000 memberships.
    sqlite3_prepare_v2(db, "SELECT EntryMask, CostCode, CurrentBudget, Description, UnitName FROM JCCOST "
                           "WHERE JobID = ?1 ORDER BY JobID, EntryMask", -1, &lines, nullptr);
    // The tables have just been emptied and no mask occurs twice, so this look-up always misses
    // here; it stays because its cost is part of the comparison.
    sqlite3_prepare_v2(db, "SELECT 1 FROM JCBILLCODE WHERE JobID = ?1 AND CostCode = ?2", -1, &member, nullptr);
    sqlite3_prepare_v2(db, "SELECT RecordID FROM JCPHASE WHERE JobID = ?1 AND PhaseNumber = ?2", -1, &phase, nullptr);
    // The next number is taken over the phases of all jobs; COALESCE makes it 1 while the table is
    // empty.
    sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(SortID),0) + 1 FROM JCPHASE", -1, &maxSort, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO JCPHASE (JobID, PhaseNumber, OriginalContractAmount, ContractAmount, "
                           "Description, UnitName, SortID) VALUES (?1, ?2, ?3, ?3, ?4, ?5, ?6)", -1, &addPhase, nullptr);
    sqlite3_prepare_v2(db, "UPDATE JCPHASE SET ContractAmount = ContractAmount + ?1, OriginalContractAmount = "
                           "OriginalContractAmount + ?1 WHERE RecordID = ?2", -1, &updPhase, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO JCBILLCODE (JobID, PhaseNumber, CostCode, JCPRecordID) VALUES (?1, ?2, ?3, ?4)",
                       -1, &addMember, nullptr);
    sqlite3_bind_text(lines, 1, kJob, -1, SQLITE_STATIC);
    while (sqlite3_step(lines) == SQLITE_ROW) {
      // Both pointers stay valid until lines is stepped again, so they can still be used for the
      // membership at the end of the loop body.
      const char* mask = reinterpret_cast<const char*>(sqlite3_column_text(lines, 0));
      const char* code = reinterpret_cast<const char*>(sqlite3_column_text(lines, 1));
      sqlite3_bind_text(member, 1, kJob, -1, SQLITE_STATIC);
      sqlite3_bind_text(member, 2, mask, -1, SQLITE_TRANSIENT);
      const bool attached = sqlite3_step(member) == SQLITE_ROW;
      // Reset before the test, so the statement is ready for the next line on the skipping path
      // too.
      sqlite3_reset(member);
      if (attached) continue;
      sqlite3_bind_text(phase, 1, kJob, -1, SQLITE_STATIC);
      sqlite3_bind_text(phase, 2, code, -1, SQLITE_TRANSIENT);
      std::int64_t id;
      if (sqlite3_step(phase) == SQLITE_ROW) {
        id = sqlite3_column_int64(phase, 0);
        sqlite3_bind_int64(updPhase, 1, sqlite3_column_int64(lines, 2));
        sqlite3_bind_int64(updPhase, 2, id);
        sqlite3_step(updPhase);
        sqlite3_reset(updPhase);
      } else {
        sqlite3_step(maxSort);
        const auto sort = sqlite3_column_int64(maxSort, 0);
        sqlite3_reset(maxSort);
        sqlite3_bind_text(addPhase, 1, kJob, -1, SQLITE_STATIC);
        sqlite3_bind_text(addPhase, 2, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(addPhase, 3, sqlite3_column_int64(lines, 2));
        sqlite3_bind_text(addPhase, 4, reinterpret_cast<const char*>(sqlite3_column_text(lines, 3)), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(addPhase, 5, reinterpret_cast<const char*>(sqlite3_column_text(lines, 4)), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(addPhase, 6, sort);
        sqlite3_step(addPhase);
        sqlite3_reset(addPhase);
        // Has to be read before the membership is inserted, since that insert would replace the
        // last rowid. It serves as the RecordID that the other branch gets from the look-up.
        id = sqlite3_last_insert_rowid(db);
      }
      sqlite3_reset(phase);
      sqlite3_bind_text(addMember, 1, kJob, -1, SQLITE_STATIC);
      sqlite3_bind_text(addMember, 2, code, -1, SQLITE_TRANSIENT);
      // The membership stores the mask in its CostCode column and the bare code as PhaseNumber,
      // which is why the look-up above compares CostCode with the mask.
      sqlite3_bind_text(addMember, 3, mask, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(addMember, 4, id);
      sqlite3_step(addMember);
      sqlite3_reset(addMember);
    }
    for (auto* st : {lines, member, phase, addPhase, updPhase, addMember, maxSort}) sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_PlainSqlAutoCreatePhases)->Unit(benchmark::kMillisecond);

void BM_WageLookupFirstPage(benchmark::State& state) {
  company();
  for (auto _ : state) {
    ui::Script s;
    // Closing is the only scripted step, so nothing scrolls and the list shows no more than its
    // first page.
    s.window("Lookup Wage Rate Tables").press("?CLOSE");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = 0;
    BROWSEPRWAGERATE();
  }
}
BENCHMARK(BM_WageLookupFirstPage)->Unit(benchmark::kMillisecond);

// The page the list shows first: rate rows in key order with their job's
// name and their table's description, through the keys (which ignore case;
// the job key leaves out the blank job).
void BM_PlainSqlWagePage(benchmark::State& state) {
  company();
  sqlite3* db = handle();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Left joins keep a rate whose job or table is not on file; LIMIT stops the read after 40 rows
    // instead of going through all 5,000.
    sqlite3_prepare_v2(db, "SELECT w.JobID, h.JobName, w.CertifiedID, w.RegularRate, w.OvertimeRate, w.TableID, "
                           "t.Description FROM JCWAGE w LEFT JOIN JCHEADER h ON h.JobID = w.JobID COLLATE NOCASE AND "
                           "NOT (h.JobID = '') LEFT JOIN PRUNTABL t ON t.TableID = w.TableID ORDER BY w.JobID COLLATE "
                           "NOCASE, w.CertifiedID COLLATE NOCASE LIMIT 40", -1, &st, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < 7; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainSqlWagePage)->Unit(benchmark::kMillisecond);

// --- the job browse and the job form ----------------------------------------

constexpr int kBrowseJobs = 5000, kCustomers = 100;
// The job lists and the page query spell this number out as *7*, so a change here has to be made
// in those strings as well.
constexpr std::uint32_t kManager = 7;

// Jobs for the browse (every tenth managed by employee 7, as manager or as
// superintendent), their customers, two users (one sees every job, one only
// his own), and the large job's own row with notes and managers.
void browseCompany() {
  // Adds to what company() built, so that call comes first: it opens JCHEADER and has committed
  // its own rows before the second LOGOUT starts.
  static bool ready = [] {
    company();
    for (db::File* f : std::initializer_list<db::File*>{&ARCUST, &USERFILE, &PREMP, &SYSTEMS, &NOTES, &JCMANAGER})
      db::OPEN(*f);
    db::LOGOUT(5, JCHEADER, ARCUST, USERFILE, PREMP, SYSTEMS, NOTES, JCMANAGER);
    char id[16];
    for (int c = 1; c <= kCustomers; ++c) {
      Access_ARCUST.PrimeRecord();
      // Numbered by hand so that the jobs below can refer to customers 1 to 100.
      ARC.CustomerID = static_cast<std::uint32_t>(c);
      ARC.CustomerName = "Customer " + std::to_string(c);
      db::ADD(ARCUST);
    }
    for (int j = 1; j <= kBrowseJobs; ++j) {
      Access_JCHEADER.PrimeRecord();
      std::snprintf(id, sizeof id, "B%05d", j);
      JCH.JobID = id;
      JCH.JobName = std::string("Browse job ") + id;
      JCH.Address = "1 Main Street";
      JCH.City = "Springfield";
      JCH.Active = j % 7 != 0;
      JCH.Closed = j % 13 == 0;
      // Spreads the jobs evenly: j = 99 gets customer 100, j = 100 gets customer 1, and each
      // customer has 50 of them.
      JCH.CustomerID = static_cast<std::uint32_t>(j % kCustomers + 1);
      JCH.CurrentContract = 100000;
      // 250 jobs name employee 7 as manager and another 250 as superintendent. Asterisks on both
      // sides of a number keep a search for *7* from matching 17 or 70.
      if (j % 20 == 0) JCH.PMList = "*7*";
      if (j % 20 == 10) JCH.SuperList = "*3*7*";
      db::ADD(JCHEADER);
    }
    Access_JCHEADER.PrimeRecord();
    // This row is what the job form later fetches by key; company() gave the job its budget lines
    // and change orders but no row of its own.
    JCH.JobID = kJob;
    JCH.JobName = "The large job";
    JCH.Active = 1;
    JCH.CreationDate = 80000;
    JCH.OriginalContract = 2000000;
    JCH.CurrentContract = 2050000;
    db::ADD(JCHEADER);
    for (int n = 1; n <= 200; ++n) {
      Access_NOTES.PrimeRecord();
      NOTE.JobID = kJob;
      NOTE.Heading = "Note " + std::to_string(n);
      db::ADD(NOTES);
    }
    for (std::uint32_t e : {kManager, 8u}) {
      Access_PREMP.PrimeRecord();
      PRE.EmployeeID = e;
      PRE.FullName = "Employee " + std::to_string(e);
      PRE.Status = 1;
      PRE.ProjectManager = 1;
      PRE.Superintendent = 1;
      db::ADD(PREMP);
      Access_JCMANAGER.PrimeRecord();
      JCM.JobID = kJob;
      JCM.EmployeeID = e;
      JCM.Type = "Project Manager";
      db::ADD(JCMANAGER);
    }
    // Both users are tied to employee 7, so the filter value is all that makes their browses
    // differ.
    for (auto [user, filter] : {std::pair{"ALL", "2"}, {"MGR", "0"}}) {
      Access_USERFILE.PrimeRecord();
      USR.UserID = user;
      USR.FirstName = user;
      USR.JobCostAccess = 1;
      USR.EmployeeID = kManager;
      USR.ManagerFilter = filter;
      db::ADD(USERFILE);
    }
    Access_SYSTEMS.PrimeRecord();
    db::ADD(SYSTEMS);
    db::COMMIT();
    // INIPATH and the ini file written next have to name the same folder, here the scratch folder.
    INIPATH = g_dir.string();
    rt::IniFile(g_dir.string() + "/Tallyra.ini").put("Zentrova Tallyra", "Jobs", "111");
    return true;
  }();
  (void)ready;
}

// The browse opened and closed at once: its first page in order 2 (all
// jobs) for "ALL", order 10 (the manager's own) for "MGR".
void BM_JobBrowseFirstPage(benchmark::State& state) {
  browseCompany();
  // The argument only picks the user: 2 means ALL, any other value MGR. USERID is a shared global
  // that keeps its value afterwards, so a benchmark that depends on the user sets it itself.
  USERID = state.range(0) == 2 ? "ALL" : "MGR";
  for (auto _ : state) {
    ui::Script s;
    s.window("Job Setup").press("?CLOSE");
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = 0;
    BROWSEJCHEADER();
  }
}
BENCHMARK(BM_JobBrowseFirstPage)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// The page the browse shows first: jobs in id order with their customer's
// name; for order 10 only those naming employee 7 as manager.
void BM_PlainSqlJobPage(benchmark::State& state) {
  browseCompany();
  sqlite3* db = handle();
  // Through the job key, which leaves out the blank job and ignores case.
  const std::string where = state.range(0) == 2
                                ? " WHERE NOT (h.JobID = '')"
                                : " WHERE NOT (h.JobID = '') AND (instr(h.PMList, '*7*') > 0 OR instr(h.SuperList, '*7*') > 0)";
  // The text is put together once, outside the loop; preparing it is part of each timed pass. For
  // the manager every tenth job matches, so the 50 rows run from B00010 to B00500, while the page
  // of all jobs ends at B00050.
  const std::string sql =
      "SELECT h.JobID, h.JobName, h.Address, h.City, h.State, h.CustomerID, c.CustomerName, h.ProjectManager, "
      "h.CertifiedJob, h.TaxExempt, h.CurrentContract, h.ContractNo, h.DefaultPONumber, h.Attachments, "
      "h.FlaggedMessages, h.Active, h.Closed FROM JCHEADER h LEFT JOIN ARCUST c ON c.CustomerID = h.CustomerID" +
      where + " ORDER BY h.JobID COLLATE NOCASE LIMIT 50";
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::size_t bytes = 0;
    // The bound of 17 in the inner loop has to match the number of columns in the select list.
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < 17; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainSqlJobPage)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// The job form opened for viewing on the large job (2,000 budget lines, 500
// change orders, 200 notes) and closed.
void BM_OpenJobForm(benchmark::State& state) {
  browseCompany();
  USERID = "ALL";
  for (auto _ : state) {
    // The form works on the job in the shared buffer, so it is fetched afresh by key for each
    // pass; this read is part of the measured time.
    CLEAR(JCH);
    JCH.JobID = kJob;
    db::GET(JCHEADER, JCH_KEYJOBID);
    ui::Script s;
    s.window("Viewing a Job").press("?CANCEL");
    ui::HeadlessDriver d(s);
    // Must be set before the call, as it selects viewing. The browse benchmarks put it back to 0
    // for themselves.
    classlib::RequestGlobal() = classlib::ViewRecord;
    UPDATEJCHEADER();
  }
}
BENCHMARK(BM_OpenJobForm)->Unit(benchmark::kMillisecond);

// The job's row and the sums and counts of its lists: budget totals, the
// change orders by status, phases, wage rates, notes and managers.
void BM_PlainSqlJobAndLists(benchmark::State& state) {
  browseCompany();
  sqlite3* db = handle();
  // Each query takes the job id as its only parameter, which lets one loop bind and run them all;
  // a new query must keep to that.
  const char* const queries[] = {
      "SELECT * FROM JCHEADER WHERE JobID = ?1",
      "SELECT COUNT(*), SUM(OriginalBudget), SUM(CurrentBudget), SUM(CostToDate) FROM JCCOST WHERE JobID = ?1",
      "SELECT Status, COUNT(*), SUM(ApprovedAmt), SUM(BudgetAmt) FROM JCCOH WHERE JobID = ?1 GROUP BY Status",
      "SELECT COUNT(*), SUM(ContractAmount) FROM JCPHASE WHERE JobID = ?1",
      "SELECT COUNT(*) FROM JCWAGE WHERE JobID = ?1",
      "SELECT COUNT(*) FROM NOTES WHERE JobID = ?1",
      "SELECT COUNT(*) FROM JCMANAGER WHERE JobID = ?1"};
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const char* q : queries) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, q, -1, &st, nullptr);
      sqlite3_bind_text(st, 1, kJob, -1, SQLITE_STATIC);
      // The sum only makes SQLite deliver each column. It has no meaning as a figure: text counts
      // as the number it begins with, or 0, and NULL counts as 0.
      while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) sum += sqlite3_column_int64(st, c);
      sqlite3_finalize(st);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainSqlJobAndLists)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN so that the company is closed after the last
// benchmark, before main returns and static objects are destroyed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  db::Company::close();
  return 0;
}
