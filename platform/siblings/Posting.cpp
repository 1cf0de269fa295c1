/*
 * Turns the tagged jobs into general-ledger rows, and separately makes the backup that precedes a
 * posting. POSTINGCONTROL first collects the rows of all jobs in memory through jobEntries and
 * only then lets writeRows insert them, so a failed read leaves the ledger untouched. Entries are
 * always built as for closing, and re-opening swaps their sides while writing. POSTTYPE carries
 * the request in and the result out. POSTINGCONTROL does not call PREPOSTBACKUP, so a caller that
 * wants the copy has to take it first and heed its answer.
 */
#include "siblings/Posting.h"


#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/ReadScope.h"
#include "db/ServerDump.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace {

// One ledger row to be, with `debit` giving its side when the job is closed. The cost code, type
// and group are filled only for rows that come from a budget line.
struct Entry {
  std::string account;
  bool debit = true;
  rt::Decimal amount;
  std::string costCode, costType, group;
};

// Stops at the first row that cannot be inserted and answers false. Rows inserted before it are
// not taken back here; that is up to the caller's transaction.
bool writeRows(const std::vector<Entry>& entries, const std::string& jobId, bool reopen) {
  for (const auto& e : entries) {
    // Leaving out zero amounts does not upset the balance: a job with nothing billed simply gets
    // no revenue rows, and cost lines of 50.00 and -50.00 are written while their total of 0 is
    // not.
    if (e.amount.isZero()) continue;
    // Keeps fields of the previous row from carrying over into this one.
    db::CLEAR(GLTRANS);
    GLT.AccountNumber = e.account;
    GLT.JournalID = "J/C";
    GLT.JobID = jobId;
    GLT.CostCode = e.costCode;
    GLT.CostType = e.costType;
    GLT.GroupCode = e.group;
    GLT.TransDate = rt::TODAY();
    GLT.PostingDate = rt::TODAY();
    GLT.PostingTime = rt::CLOCK();
    GLT.FiscalPeriod = rt::Decimal(SELECTEDFISCALPERIOD);
    GLT.Posted = 1;
    GLT.UserID = USERID;
    GLT.Description = std::string(reopen ? "Job Re-Opening " : "Job Closing ") + rt::CLIP(jobId);
    // A cost line is a credit on closing and so a debit on re-opening. The amount keeps its sign
    // either way; only the side changes.
    const bool debit = reopen ? !e.debit : e.debit;
    GLT.CreditDebit = debit ? "D" : "C";
    GLT.Amount = e.amount;
    if (Access_GLTRANS.Insert() != db::Level::Benign) return false;
  }
  return true;
}

// The job in JCH: its cost by budget line (credited to each line's control
// account) and its billed revenue (debited to its income account).
std::vector<Entry> jobEntries(const std::string& closedCost, const std::string& closedRevenue) {
  const std::string job = JCH.JobID.str();
  std::vector<Entry> rows;
  rt::Decimal cost;
  db::CLEAR(JCCOST);
  JCC.JobID = job;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    // End of file, a read error and the next job's first line all end the loop alike.
    // POSTINGCONTROL tells a real failure apart afterwards through its ReadScope.
    if (rt::ERRORCODE() || rt::UPPER(JCC.JobID.clip()) != rt::UPPER(rt::CLIP(job))) break;
    if (JCC.CostToDate.isZero()) continue;
    cost = cost + JCC.CostToDate.value();
    rows.push_back({JCC.ControlAccount.clip(), false, JCC.CostToDate.value(), JCC.CostCode.clip(), JCC.CostType.clip(), JCC.GroupCode.clip()});
  }
  // The totals balance the lines: costs of 100.00 and 250.00 are credited one by one and 350.00 is
  // debited to closed cost. Billing of 500.00 is debited to the income account and credited to
  // closed revenue, giving 850.00 on both sides.
  rows.push_back({closedCost, true, cost, {}, {}, {}});
  rows.push_back({JCH.IncomeControl.clip(), true, JCH.Billed.value(), {}, {}, {}});
  rows.push_back({closedRevenue, false, JCH.Billed.value(), {}, {}, {}});
  return rows;
}

}  // namespace

extern "C" void POSTINGCONTROL() {
  const int type = POSTTYPE;
  // Any other type returns with POSTTYPE unchanged and no file opened.
  if (type != 8 && type != 15) return;
  const bool reopen = type == 15;
  if (SELECTEDFISCALPERIOD == 0) SELECTEDFISCALPERIOD = CURRENTFISCALPERIOD;
  for (auto* f : {&Access_SYSTEMS, &Access_JCHEADER, &Access_JCCOST, &Access_GLTRANS}) f->Open();
  // The loop over the tagged jobs overwrites the JCHEADER buffer, so the caller's record is kept
  // here and put back before the files are closed.
  const auto savedJch = JCH;
  // Every row is read before any is written: blank closing accounts of a
  // settings row, a job or lines it could not read would post wrong entries.
  const db::ReadScope reads;
  db::CLEAR(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
  std::string closedCost = SYS.ClosingAccount1.clip(), closedRevenue = SYS.ClosingAccount2.clip();
  // A blank closing account falls back to the first filled one of accounts 3 to 7. Both may end on
  // the same account, and both stay blank when none is filled.
  for (const auto* a : {&SYS.ClosingAccount3, &SYS.ClosingAccount4, &SYS.ClosingAccount5, &SYS.ClosingAccount6, &SYS.ClosingAccount7}) {
    if (closedCost.empty()) closedCost = a->clip();
    if (closedRevenue.empty()) closedRevenue = a->clip();
  }
  std::vector<std::pair<std::string, std::vector<Entry>>> jobs;
  {
    // The lock is held for the whole loop because the queue is read by position, counting from 1,
    // and must not change meanwhile.
    auto lock = TAGQUE.lock();
    for (std::size_t i = 1; i <= TAGQUE.records(); ++i) {
      db::CLEAR(JCHEADER);
      JCH.RecordID = TAGQUE.at(i).RecordID;
      // A job that cannot be fetched is passed over here and the others are still collected; a
      // read failure noted by the ReadScope stops the posting below.
      if (Access_JCHEADER.TryFetch(JCH_KEYRECORDID) != db::Level::Benign) continue;
      jobs.emplace_back(JCH.JobID.str(), jobEntries(closedCost, closedRevenue));
    }
  }
  bool ok = true;
  if (const std::optional<db::ReadFailure> f = reads.failure()) {
    // Makes the recorded failure the current error again, since errorSummary describes the current
    // one and later file calls may have replaced it.
    rt::restoreError(f->error);
    ui::MESSAGE(rt::errorSummary() + " Reading " + f->table, "", ui::Icon::Exclamation);
    ok = false;
  }
  for (std::size_t i = 0; ok && i < jobs.size(); ++i) ok = writeRows(jobs[i].second, jobs[i].first, reopen);
  JCH = savedJch;
  for (auto* f : {&Access_SYSTEMS, &Access_JCHEADER, &Access_JCCOST, &Access_GLTRANS}) f->Close();
  POSTTYPE = ok ? 99 : 0;
}

namespace {

// A new file in `dir` named by the company and the time, unique even for two
// backups within one second; "" when none could be found.
std::filesystem::path backupTarget(const std::filesystem::path& dir, const std::string& company, const char* ext) {
  namespace fs = std::filesystem;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::error_code ec;
  // The first try has no number, the next ones end in -2, -3 and so on up to -999; after that the
  // empty path tells the caller that no name was free.
  for (int n = 1; n < 1000; ++n) {
    fs::path target = dir / (company + "-" + std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ext);
    if (!fs::exists(target, ec)) return target;
  }
  return {};
}

}  // namespace

bool PREPOSTBACKUP() {
  namespace fs = std::filesystem;
  const std::string company = db::Company::path();
  db::Connection* conn = db::Connection::current();
  // Shows the reason and answers false, so each failing step can return its result directly.
  auto fail = [](const std::string& why) {
    ui::MESSAGE("The company could not be backed up before posting: " + why + "|Nothing has been posted.", "Backup Failed",
                ui::Icon::Exclamation);
    return false;
  };
  if (company.empty() || !conn) return fail("no company is open.");
  // A file company's backups lie beside it; a server company's in the
  // program's data folder.
  const bool server = conn->server();
  const fs::path dir = (server ? fs::path(DATAPATH.clip()) : fs::path(company).parent_path()) / "Backups";
  std::error_code ec;
  // A folder that already exists is no error here.
  fs::create_directories(dir, ec);
  if (ec) return fail(dir.string() + ": " + ec.message());
  const std::string name = server ? db::serverCompanyName() : fs::path(company).stem().string();
  const fs::path target = backupTarget(dir, name, server ? ".dump" : ".tly");
  if (target.empty()) return fail("cannot open the backup file");
  std::string why;
  // `fail` runs only when the backup answered false, by which time `why` has been handed to it.
  if (!server) return db::Company::backupFile(target.string(), why) || fail(why);
  switch (db::dumpServerCompany(target.string(), why)) {
    case db::DumpResult::Made: return true;
    case db::DumpResult::Failed: return fail(why);
    // Only a missing tool leads on to the question below; a dump that was tried and failed never
    // offers to post without a backup.
    case db::DumpResult::ToolMissing: break;
  }
  return ui::MESSAGE("The company is on a database server, and its backup tool pg_dump (of the PostgreSQL client "
                     "package) is not installed, so no backup can be made before posting.|Post without a backup?",
                     "Backup Not Possible", ui::Icon::Question, ui::Button::Yes | ui::Button::No, ui::Button::No) ==
         ui::Button::Yes;
}
