/*
 * Reads, copies, numbers and cleans up stored report formats together with the list rows tied to
 * them by table tag and format id. FormatListRows is the common reader: duplicating, restoring and
 * deleting collect the rows through it before changing any. The functions that take a FormatTable
 * serve whichever format table it describes, while ReadStoredFormat and GiveFormatAnId work on
 * JCLIMITS alone. Copying and numbering open a transaction and commit it only if the steps before
 * succeeded.
 */
#include "reports/common/SavedFormat.h"

#include "data/Globals.h"
#include "data/tables/MEMLIMIT.h"
#include "data/tables/USERFILE.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tlyjc {

bool ReadStoredFormat(std::uint32_t id, JCLIMITS_Record& format) {
  db::TableScope formats{JCLIMITS};
  db::CLEAR(JCLIMITS);
  JCL.LimitID = id;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  if (rt::ERRORCODE() != 0) return false;
  // The caller's record is written only after a successful read, so an id that is not found leaves
  // it as it was.
  format = JCL;
  return true;
}

std::vector<LIMLIST_Record> FormatListRows(std::uint32_t id, std::string_view type, const FormatTable& table) {
  std::vector<LIMLIST_Record> out;
  const LIMLIST_Record kept = LL;
  db::TableScope tables{LIMLIST};
  db::CLEAR(LIMLIST);
  LL.LimitFile = table.tag;
  LL.LimitID = id;
  LL.LimitType = std::string(type);
  // The walk relies on the key keeping a format's rows together and stops at the first row that
  // does not match. An empty type starts it at the format's first row and lets each type through.
  db::SET(LL_KEYLIMIT, LL_KEYLIMIT);
  for (;;) {
    db::NEXT(LIMLIST);
    if (rt::ERRORCODE() || !table.tags(LL.LimitFile.str()) || LL.LimitID != id ||
        (!type.empty() && rt::UPPER(LL.LimitType.clip()) != rt::UPPER(type)))
      break;
    out.push_back(LL);
  }
  LL = kept;
  return out;
}

namespace {

std::string LockOwner(bool locked, const std::string& userId) {
  if (!locked) return {};
  // Only the first three characters name the user to look up, but the whole text is the answer:
  // "ABC-2" looks up ABC and returns "ABC-2".
  const std::string owner = rt::CLIP(rt::SUB(userId, 1, 3));
  if (owner.empty() || rt::UPPER(owner) == rt::UPPER(USERID.clip())) return {};
  // A lock whose owner is gone from the users does not hold.
  const USERFILE_Record kept = USR;
  db::TableScope tables{USERFILE};
  db::CLEAR(USERFILE);
  USR.UserID = owner;
  db::GET(USERFILE, USR_KEYUSERID);
  const bool exists = rt::ERRORCODE() == 0;
  USR = kept;
  return exists ? rt::CLIP(userId) : std::string();
}

}  // namespace

std::string FormatLockOwner(const JCLIMITS_Record& f) { return LockOwner(f.Locked == 1, f.UserID.str()); }

std::string FormatLockOwner(const FormatTable& table) {
  return LockOwner(table.get("Locked").toInt() == 1, table.get("UserID").toText());
}

bool DuplicateFormat(std::uint32_t sourceId, std::uint32_t& newId, bool withLists, const FormatTable& table) {
  db::File& file = table.file();
  db::TableScope tables{file, LIMLIST};
  db::CLEAR(file);
  table.set("LimitID", std::int64_t{sourceId});
  db::GET(file, table.byId);
  bool ok = rt::ERRORCODE() == 0;
  if (ok) {
    const std::vector<LIMLIST_Record> rows =
        withLists ? FormatListRows(sourceId, {}, table) : std::vector<LIMLIST_Record>{};
    // The copy and its lists are one change: all of it or nothing.
    db::LOGOUT(5, file, LIMLIST);
    const bool inTransaction = rt::ERRORCODE() == 0;
    // The buffer still holds the source row, so the copy differs only in the fields set here. The
    // prefix takes 8 of the 40 characters, so a title longer than 32 loses its end.
    table.set("ReportTitle", rt::SUB("Copy of " + rt::CLIP(table.get("ReportTitle").toText()), 1, 40));
    table.set("UserID", USERID.clip());
    table.set("ModifyDate", std::int64_t{rt::TODAY()});
    table.set("Locked", 0);
    table.set("LimitID", 0);  // numbered by the insert
    db::ADD(file);
    ok = rt::ERRORCODE() == 0;
    newId = table.limitId();
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
      LL = rows[i];
      LL.RecordID = 0;
      LL.LimitID = newId;
      db::ADD(LIMLIST);
      ok = rt::ERRORCODE() == 0;
    }
    // Taken before COMMIT or ROLLBACK, which could replace the error that stopped the copy.
    const std::string why = rt::errorSummary();
    if (inTransaction) {
      if (ok) db::COMMIT();
      else db::ROLLBACK();
    }
    if (!ok) ui::MESSAGE("The report could not be duplicated: " + why, "Duplicate", ui::Icon::Exclamation);
  }
  return ok;
}

bool GiveFormatAnId(JCLIMITS_Record& f) {
  if (f.LimitID != 0) return true;
  db::TableScope tables{JCLIMITS, LIMLIST};
  db::LOGOUT(5, JCLIMITS, LIMLIST);
  const bool inTransaction = rt::ERRORCODE() == 0;
  // The row with id 0 gets a real number; its list rows follow it.
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 0;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  bool ok = rt::ERRORCODE() == 0;
  if (ok) {
    db::DELETE(JCLIMITS);
    ok = rt::ERRORCODE() == 0;
  }
  if (ok) {
    // The caller's record is what gets stored, not the row just deleted, so changes made in it are
    // kept.
    JCL = f;
    JCL.LimitID = 0;
    db::ADD(JCLIMITS);
    ok = rt::ERRORCODE() == 0;
    f.LimitID = JCL.LimitID;
  }
  // Changing LimitID moves a row within the key being walked, so each pass seeks the first row
  // still under id 0. Two list rows take three passes, the last finding none.
  for (;;) {
    if (!ok) break;
    db::CLEAR(LIMLIST);
    LL.LimitFile = JobCostFormats().tag;
    LL.LimitID = 0;
    db::SET(LL_KEYLIMIT, LL_KEYLIMIT);
    db::NEXT(LIMLIST);
    if (rt::ERRORCODE() || !JobCostFormats().tags(LL.LimitFile.str()) || LL.LimitID != 0) break;
    LL.LimitID = f.LimitID;
    db::PUT(LIMLIST);
    ok = rt::ERRORCODE() == 0;
  }
  if (inTransaction) {
    if (ok) db::COMMIT();
    else db::ROLLBACK();
  }
  return ok;
}

// Puts the format's list rows back as they were.
void RestoreListRows(std::uint32_t id, const std::vector<LIMLIST_Record>& rows, const FormatTable& table) {
  db::TableScope tables{LIMLIST};
  // The rows are collected in full before the first delete, so deleting cannot disturb the walk.
  // Each is fetched again by RecordID to make it the current record for DELETE.
  for (const auto& r : FormatListRows(id, {}, table)) {
    LL = r;
    db::GET(LIMLIST, LL_KEYRECORDID);
    if (rt::ERRORCODE() == 0) db::DELETE(LIMLIST);
  }
  for (const auto& r : rows) {
    LL = r;
    db::ADD(LIMLIST);
  }
}

void DeleteFormatListsAndFavourites(std::uint32_t id, const FormatTable& table) {
  RestoreListRows(id, {}, table);
  db::TableScope tables{MEMLIMIT};
  std::vector<std::int32_t> gone;
  db::SET(MEMLIMIT);
  for (;;) {
    db::NEXT(MEMLIMIT);
    if (rt::ERRORCODE()) break;
    // Formats in different tables can share a number, so the tag must match as well as the id.
    // RecordIDs are gathered first and deleted afterwards, which keeps the sequential read
    // undisturbed.
    if (ML.LimitID == id && table.tags(ML.LimitFile.str())) gone.push_back(ML.RecordID);
  }
  for (const std::int32_t r : gone) {
    db::CLEAR(MEMLIMIT);
    ML.RecordID = r;
    db::GET(MEMLIMIT, ML_KEYRECORDID);
    if (rt::ERRORCODE() == 0) db::DELETE(MEMLIMIT);
  }
}

}  // namespace tlyjc
