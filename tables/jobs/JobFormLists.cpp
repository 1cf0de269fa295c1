/*
 * Adds up the figures for a job's budget, change order and phase lists, picks the colours of their
 * lines, and moves the main manager or superintendent mark to one row. The three Read functions
 * walk the job's rows by key into local sums and hand them over only if the walk succeeded, so
 * after a failure the caller's earlier figures stand. ApplyMainManagerMarkers is the one that
 * writes: it takes its orders from two shared variables, updates JCMANAGER rows and puts the name
 * into the JCH buffer.
 */
#include "tables/jobs/JobFormLists.h"

#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "frame/HandOver.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::jobs {

bool ReadBudgetFigures(const std::string& job, BudgetFigures& out) {
  BudgetFigures f;
  const bool ok = db::eachKeyRow(JCC_KEYJOBCODETYPE, {"OriginalBudget", "CurrentBudget", "CostToDate"},
                                 {rt::Value(job)}, [&](const db::ColumnRow& r) {
                                   // The number is the column's place in the list given to
                                   // eachKeyRow, so the two must be changed together.
                                   f.original += r.decimal(0);
                                   f.current += r.decimal(1);
                                   f.costToDate += r.decimal(2);
                                   ++f.lines;
                                 });
  rt::clearError();
  if (ok) out = f;
  return ok;
}

bool ReadChangeOrderFigures(const std::string& job, ChangeOrderFigures& out) {
  ChangeOrderFigures f;
  const bool ok = db::eachKeyRow(JCCOH_KEYJOBID, {"Status", "ApprovedAmt", "BudgetAmt"}, {rt::Value(job)},
                                 [&](const db::ColumnRow& r) {
                                   const std::string_view status = r.text(0);
                                   const rt::Decimal contract = r.decimal(1), budget = r.decimal(2);
                                   // Counted before the status is looked at, so an order with a
                                   // status not handled below is in the count but in no sum.
                                   ++f.count;
                                   if (status == "Internal") {
                                     // An internal order changes the budget and not the contract,
                                     // so its approved amount is left out.
                                     f.internalBudget += budget;
                                   } else if (status == "Approved") {
                                     f.approvedContract += contract;
                                     f.approvedBudget += budget;
                                   } else if (status == "Pending") {
                                     f.pendingContract += contract;
                                     f.pendingBudget += budget;
                                   } else if (status == "Rejected") {
                                     f.rejectedContract += contract;
                                     f.rejectedBudget += budget;
                                   }
                                 });
  rt::clearError();
  // With an approved order of 500 contract and 400 budget and an internal one of 100 budget, the
  // contract total is 500 and the budget total 500. Pending and rejected orders are part of both
  // totals.
  f.totalContract = f.approvedContract + f.pendingContract + f.rejectedContract;
  f.totalBudget = f.internalBudget + f.approvedBudget + f.pendingBudget + f.rejectedBudget;
  if (ok) out = f;
  return ok;
}

bool ReadPhaseFigures(const std::string& job, bool drawList, bool changeOrdersInPhase, rt::Decimal& total,
                      std::int64_t& count) {
  rt::Decimal sum;
  std::int64_t n = 0;
  const bool ok = db::eachKeyRow(JCP_KEYJOBID, {"COID", "ContractAmount"}, {rt::Value(job)},
                                 [&](const db::ColumnRow& r) {
                                   // Lines that belong to a change order are left out of both sum
                                   // and count, but only when both flags are set; otherwise they
                                   // are included.
                                   if (drawList && changeOrdersInPhase && r.integer(0) != 0) return;
                                   sum += r.decimal(1);
                                   ++n;
                                 });
  rt::clearError();
  if (ok) {
    total = sum;
    count = n;
  }
  return ok;
}

std::string RecordCountText(std::int64_t n) {
  // FORMAT pads the number to 20 places, LEFT moves the blanks behind it and CLIP drops them: 1
  // gives "1 Record", while 0 and 25 give "0 Records" and "25 Records".
  return rt::CLIP(rt::LEFT(rt::FORMAT(static_cast<long long>(n), "@n20"))) + (n == 1 ? " Record" : " Records");
}

ui::CellStyle BudgetLineStyle(const rt::Decimal& costToDate, const rt::Decimal& currentBudget, bool inactive) {
  ui::CellStyle s;
  // Being over budget is tested first, so an inactive line that is over still shows as over. Cost
  // equal to the budget does not count as over.
  if (costToDate > currentBudget) {
    s.fg = 255;
    s.selFg = 13421823;
  } else if (inactive) {
    s.fg = 32768;
    s.selFg = 65280;
  }
  return s;
}

// An approved order, or one with an unknown status, keeps the default colours.
ui::CellStyle ChangeOrderStyle(std::string_view status) {
  ui::CellStyle s;
  const std::string st = rt::CLIP(status);
  if (st == "Internal") {
    s.fg = 16711680;
    s.selFg = 16776960;
  } else if (st == "Pending") {
    s.fg = 32768;
    s.selFg = 65280;
  } else if (st == "Rejected") {
    s.fg = 255;
    s.selFg = 13816575;
  }
  return s;
}

// Answers true whenever a mark was waiting, even if some rows could not be changed; those are
// reported through `failed`, which may be null and holds the last such row.
bool ApplyMainManagerMarkers(std::int32_t* failed) {
  const std::uint32_t manager = NewMainManagerID.get(), super = NewMainSuperID.get();
  if (manager == 0 && super == 0) return false;
  // Both are reset before the work starts, so a mark is acted on once.
  NewMainManagerID.set(0);
  NewMainSuperID.set(0);
  const bool pm = manager != 0;
  const std::int32_t marked = static_cast<std::int32_t>(pm ? manager : super);
  const std::string job = JCH.JobID.clip();
  // The updates below load other rows into JCM, so the caller's row is kept and put back after
  // them.
  const JCMANAGER_Record keptRow = JCM;
  std::vector<std::int32_t> others;
  std::uint32_t employee = 0;
  // Rows that could not be read may keep their marks: said as a mark not cleared.
  if (!db::eachKeyRow(JCM_KEYJOBID, {"RecordID", "EmployeeID", pm ? "MainManager" : "MainSuper"}, {rt::Value(job)},
                      [&](const db::ColumnRow& r) {
                        const auto id = static_cast<std::int32_t>(r.integer(0));
                        if (id == marked)
                          employee = static_cast<std::uint32_t>(r.integer(1));
                        else if (r.integer(2))
                          others.push_back(id);
                      }) &&
      failed)
    *failed = marked;
  rt::clearError();
  for (std::int32_t id : others) {
    CLEAR(JCM);
    JCM.RecordID = id;
    db::GET(JCMANAGER, JCM_KEYRECORDID);
    if (rt::ERRORCODE() == 0) {
      (pm ? JCM.MainManager : JCM.MainSuper) = 0;
      db::PUT(JCMANAGER);
    }
    // Catches a failed read as well as a failed write, since the PUT is skipped when the GET
    // fails.
    if (rt::ERRORCODE() && failed) *failed = id;
    rt::clearError();
  }
  JCM = keptRow;
  // Still 0 when the marked row was not met in the walk or names no employee; the job's name then
  // stays as it is.
  if (employee) {
    std::string name;
    // A name that could not be read leaves the job's as it was.
    const bool read = db::eachKeyRow(PRE_KEYEMPLOYEEID, {"FullName"}, {rt::Value(static_cast<std::int64_t>(employee))},
                                     [&](const db::ColumnRow& r) { name = r.text(0); });
    rt::clearError();
    if (read) (pm ? JCH.ProjectManager : JCH.Superintendent) = rt::SUB(name, 1, 30);
  }
  return true;
}

}  // namespace tlyjc::jobs
