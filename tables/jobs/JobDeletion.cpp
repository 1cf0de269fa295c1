/*
 * Tests whether a job may go and deletes it with the rows filed under it. The tests collect the
 * job's open invoices into OpenBillingsQueue and probe six tables for its id. DeleteJobAndRows
 * runs in one transaction: removeRows walks the dependent tables, the log row is written, and the
 * relation manager then deletes the JCHEADER row. The work passes through shared record buffers,
 * so ids are copied out before a walk starts, and a ReadScope turns a row that could not be read
 * into a failure.
 */
#include "tables/jobs/JobDeletion.h"

#include <cstdlib>
#include <functional>
#include <optional>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/Attachments.h"

namespace tlyjc::jobs {

namespace {

using Still = std::function<bool()>;

// Walks `key` from the buffer's values while `still` holds, deleting each row
// (after `before`, which may refuse). False on the first failure, with the
// operation's text in `failed`.
bool deleteWalk(db::File& file, const db::Key& key, const Still& still, const char* table, std::string& failed,
                const std::function<bool()>& before = {}) {
  // The walk starts at the key values in the file's buffer, so the caller clears the buffer and
  // fills those fields first.
  db::SET(key, key);
  for (;;) {
    db::NEXT(file);
    // The end of the file and a failed read both leave the loop as success; DeleteJobAndRows tells
    // them apart afterwards through its ReadScope.
    if (rt::ERRORCODE() || !still()) break;
    // `before` runs while the buffer still holds the row, and sets `failed` itself when it
    // refuses.
    if (before && !before()) return false;
    db::DELETE(file);
    if (rt::ERRORCODE()) {
      failed = std::string(" Deleting ") + table;
      return false;
    }
  }
  // Running off the end leaves an error set, which a later ERRORCODE check would take for its own.
  rt::clearError();
  return true;
}

// Reads a single row, the first at or after the buffer's key values. A failed read answers false
// as well, so JobActivityTable checks its ReadScope after each probe.
bool anyRow(db::File& file, const db::Key& key, const Still& still) {
  db::SET(key, key);
  db::NEXT(file);
  const bool found = rt::ERRORCODE() == 0 && still();
  rt::clearError();
  return found;
}

std::string jobIdOfBuffer() { return JCH.JobID.clip(); }

// The notes of each budget line of the job.
bool removeBudgetLineNotes(const std::string& job, std::string& failed) {
  CLEAR(JCC);
  JCC.JobID = job;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  std::vector<std::string> masks;
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || JCC.JobID.clip() != job) break;
    masks.push_back(JCC.EntryMask.clip());
  }
  rt::clearError();
  for (const auto& mask : masks) {
    // A budget line's notes are filed under the job id followed directly by the entry mask: job
    // "1001" with mask "02-100" gives "100102-100".
    const std::string entity = job + mask;
    CLEAR(NOTE);
    NOTE.FileName = "JCCost";
    NOTE.EntityID = entity;
    if (!deleteWalk(NOTES, NOTE_KEYENTITYID,
                    [&] { return rt::sameTextNoCase(NOTE.FileName.clip(), "JCCost") && NOTE.EntityID.clip() == entity; },
                    "Notes", failed))
      return false;
  }
  return true;
}

// The notes of each change order of the job.
bool removeChangeOrderNotes(const std::string& job, std::string& failed) {
  std::vector<std::int32_t> coids;
  CLEAR(JCCOH);
  JCCOH.JobID = job;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || JCCOH.JobID.clip() != job) break;
    coids.push_back(JCCOH.COID);
  }
  rt::clearError();
  for (const auto coid : coids) {
    CLEAR(NOTE);
    NOTE.FileName = "JCCOH";
    // The id is a number in text: "12" and "0012" name one change order.
    db::SET(NOTE_KEYENTITYID, NOTE_KEYENTITYID);
    for (;;) {
      db::NEXT(NOTES);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(NOTE.FileName.clip(), "JCCOH")) break;
      // Other ids are skipped rather than ending the walk, because text order can put "0012" and
      // "12" apart. For change order 12 both convert to 12 and are deleted, while "120" stays.
      if (std::atol(NOTE.EntityID.clip().c_str()) != coid) continue;
      db::DELETE(NOTES);
      if (rt::ERRORCODE()) {
        failed = " Deleting Notes";
        return false;
      }
    }
    rt::clearError();
  }
  return true;
}

// The job's own notes and images (an image's attachment with it).
bool removeJobNotesAndImages(const std::string& job, std::string& failed) {
  CLEAR(NOTE);
  NOTE.JobID = job;
  if (!deleteWalk(NOTES, NOTE_KEYJOBID, [&] { return NOTE.JobID.clip() == job; }, "Notes", failed)) return false;
  CLEAR(IMG);
  IMG.Type = "JCHeader";
  IMG.StringID = job;
  return deleteWalk(IMAGES, IMG_KEYTYPESTRINGID,
                    [&] { return rt::sameTextNoCase(IMG.Type.clip(), "JCHeader") && IMG.StringID.clip() == job; },
                    "Images", failed, [&] {
                      // The attachment is removed while IMG still holds its record id; a refusal
                      // stops the walk before the image row is deleted.
                      if (siblings::removeAttachment(IMG.RecordID)) return true;
                      failed = " Deleting Images";
                      return false;
                    });
}

// The job's union tables, each after its lines.
bool removeUnionTables(const std::string& job, std::string& failed) {
  CLEAR(PRUT);
  PRUT.JobID = job;
  return deleteWalk(PRUNTABL, PRUT_KEYJOBCERT, [&] { return PRUT.JobID.clip() == job; }, "PRUnTabl", failed, [&] {
    // The inner walk moves only the PRUD buffer, so PRUT stays on the table row, which deleteWalk
    // deletes once its lines are gone.
    const auto table = PRUT.TableID;
    CLEAR(PRUD);
    PRUD.TableID = table;
    return deleteWalk(PRUNDET, PRUD_KEYTABLEID, [&] { return PRUD.TableID == table; }, "PRUnDet", failed);
  });
}

// Budget lines and change orders must still exist here, since their notes are found through them;
// the relations take those rows only later. The first failure stops the sequence.
bool removeRows(const std::string& job, std::string& failed) {
  if (!removeBudgetLineNotes(job, failed) || !removeChangeOrderNotes(job, failed)) return false;
  if (!removeJobNotesAndImages(job, failed) || !removeUnionTables(job, failed)) return false;
  CLEAR(APLW);
  APLW.JobID = job;
  if (!deleteWalk(APLIEN, APLW_KEYJOBID, [&] { return APLW.JobID.clip() == job; }, "APLien", failed)) return false;
  // The Field Reports window's hold on the job's entries: a job made again
  // under the id is not held.
  CLEAR(JCFH);
  JCFH.JobID = job;
  return deleteWalk(JCFIELDHOLD, JCFH_KEYJOBID, [&] { return rt::sameTextNoCase(JCFH.JobID.clip(), job); },
                    "JCFieldHold", failed);
}

}  // namespace

int CollectOpenBillings() {
  auto lock = OpenBillingsQueue.lock();
  OpenBillingsQueue.free();
  const std::string job = jobIdOfBuffer();
  const db::ReadScope reads;
  {
    const db::ManagerScope files{Access_ARINV};
    CLEAR(ARI);
    ARI.JobID = job;
    db::SET(ARI_KEYJOBID, ARI_KEYJOBID);
    for (;;) {
      db::NEXT(ARINV);
      if (rt::ERRORCODE() || ARI.JobID.clip() != job) break;
      if (ARI.Type.clip() == "P") continue;
      // Retention counts as settled when released and cleared together equal it: 500 held, 300
      // released and 200 cleared leaves nothing open.
      const rt::Decimal released = rt::Decimal(ARI.RetentionReleased) + rt::Decimal(ARI.RetentionCleared);
      // The test is for inequality, so an overpaid invoice is listed too: 1,000 invoiced and 1,200
      // received gives an open amount of -200.
      const bool openAmount = rt::Decimal(ARI.AmountReceived) != rt::Decimal(ARI.InvoiceAmount);
      const bool openRetention = rt::Decimal(ARI.Retention) != released;
      if (!openAmount && !openRetention) continue;
      OpenBillingsQueue.clearBuffer();
      OpenBillingsQueue.QInvNo = ARI.InvoiceNo;
      OpenBillingsQueue.QInvDate = ARI.InvoiceDate;
      OpenBillingsQueue.QOpenAmt = rt::Decimal(ARI.InvoiceAmount) - rt::Decimal(ARI.AmountReceived);
      OpenBillingsQueue.QOpenRet = rt::Decimal(ARI.Retention) - released;
      OpenBillingsQueue.add();
    }
    rt::clearError();
  }
  // Invoices missing from the list would let a job with open billings go.
  if (!reads.tellUnlessWhole(*Access_ARINV.Errors())) {
    OpenBillingsQueue.free();
    return -1;
  }
  return static_cast<int>(OpenBillingsQueue.records());
}

std::optional<std::string> JobActivityTable(const std::string& jobId) {
  struct Probe {
    const char* name;
    std::function<bool()> probe;
  };
  const std::string job = rt::CLIP(jobId);
  const Probe probes[] = {
      {"GLTRANS", [&] { const db::ManagerScope files{Access_GLTRANS}; CLEAR(GLT); GLT.JobID = job;
                        return anyRow(GLTRANS, GLT_KEYJOBID, [&] { return GLT.JobID.clip() == job; }); }},
      {"ARINV", [&] { const db::ManagerScope files{Access_ARINV}; CLEAR(ARI); ARI.JobID = job;
                      return anyRow(ARINV, ARI_KEYJOBID, [&] { return ARI.JobID.clip() == job; }); }},
      {"ARRCPT", [&] { const db::ManagerScope files{Access_ARRCPT}; CLEAR(ARR); ARR.JobID = job;
                       return anyRow(ARRCPT, ARR_KEYJOBID, [&] { return ARR.JobID.clip() == job; }); }},
      {"APINV", [&] { const db::ManagerScope files{Access_APINV}; CLEAR(API); API.JobID = job;
                      return anyRow(APINV, API_KEYJOBID, [&] { return API.JobID.clip() == job; }); }},
      {"APDETAIL", [&] { const db::ManagerScope files{Access_APDETAIL}; CLEAR(APD); APD.JobID = job;
                         return anyRow(APDETAIL, APD_KEYJOBID, [&] { return APD.JobID.clip() == job; }); }},
      {"PRDETAIL", [&] { const db::ManagerScope files{Access_PRDETAIL}; CLEAR(PRDET); PRDET.JobID = job;
                         return anyRow(PRDETAIL, PRDET_KEYJOBID, [&] { return PRDET.JobID.clip() == job; }); }},
  };
  const db::ReadScope reads;
  // The order of the probes decides the answer: the first table with a row is named, and the later
  // ones are not read, so a read failure there cannot matter.
  for (const auto& p : probes) {
    const bool found = p.probe();
    // A table that could not be read is no table without the job's rows.
    if (!reads.tellUnlessWhole(*Access_GLTRANS.Errors())) return std::nullopt;
    if (found) return p.name;
  }
  return std::string();
}

// The id decides the wording: job 1001 gives "Deleted job (1001) " and then the name, a job with
// only a name gives "Deleted Job " and the name.
std::string DeletedJobLogText() {
  std::string text;
  if (!JCH.JobID.clip().empty())
    text = "Deleted job (" + JCH.JobID.clip() + ") " + std::string(JCH.JobName.view());
  else if (!JCH.JobName.clip().empty())
    text = "Deleted Job " + std::string(JCH.JobName.view());
  else
    text = "Deleted a job with no Job ID number or name";
  text = rt::SUB(text, 1, 100);  // never cut inside a character
  return text;
}

bool LogJobDeleted() {
  // Any setting but 2 writes nothing and still answers true, so DeleteJobAndRows does not take an
  // unlogged deletion for a failure.
  if (GLO.LOGUSERACTIVITY != 2) return true;
  const db::ManagerScope files{Access_USERLOG};
  Access_USERLOG.PrimeRecord();
  ULG.UserID = USERID;
  ULG.Date = rt::TODAY();
  ULG.Time = rt::CLOCK();
  ULG.Area = "JC Job Setup";
  ULG.Description = DeletedJobLogText();
  return Access_USERLOG.TryInsert() == db::Level::Benign;
}

bool DeleteJobAndRows(bool quiet, bool log) {
  const std::string job = jobIdOfBuffer();
  db::ManagerScope files{Access_JCCOST,   Access_JCCOH,   Access_NOTES,  Access_IMAGES,
                         Access_PRUNTABL, Access_PRUNDET, Access_APLIEN, Relate_JCHEADER};
  db::TableScope holds{JCFIELDHOLD};
  db::LOGOUT(5, NOTES, IMAGES, PRUNTABL, PRUNDET, APLIEN, JCFIELDHOLD, USERLOG, JCHEADER);
  if (rt::ERRORCODE()) {
    if (!quiet)
      ShowMessage({rt::ERROR() + " Deleting JCHeader", "", MessageIcon::Exclamation});
    return false;
  }
  // The copy is put back before the job's row is read again, and once more after a failure, so the
  // caller finds the buffer as it was.
  const JCHEADER_Record kept = JCH;
  std::string failed;
  // A walk that could not read all its rows would leave some of them behind.
  const db::ReadScope reads;
  // A blank id skips the walks: their tests compare with the job id, so a blank one would match
  // and delete rows that belong to no job.
  bool ok = job.empty() || removeRows(job, failed);
  // `unread` is set only when no delete failed, which keeps the two kinds of failure apart for the
  // report below.
  bool unread = ok && !reads.whole();
  ok = ok && !unread;
  // The log text comes from the JCH buffer, so it is written before the job's row goes; inside the
  // transaction, a rollback takes it back too.
  if (ok && log && !LogJobDeleted()) {
    failed = " Inserting UserLog";
    ok = false;
  }
  if (ok) {
    JCH = kept;
    // The row is found by record id, so a job whose id is still blank can be deleted as well.
    db::GET(JCHEADER, JCH_KEYRECORDID);
    ok = rt::ERRORCODE() == 0 && Relate_JCHEADER.Delete(0) == db::Level::Benign;
    // The relation manager has shown its own failure.
    if (!ok) failed.clear();
    // Its walks of the job's rows too.
    unread = ok && !reads.whole();
    ok = ok && !unread;
  }
  if (!ok) {
    // The error is saved around the rollback, which may replace it; the message, or a quiet
    // caller, then gets the cause of the failure.
    const rt::ErrorState e = rt::saveError();
    db::ROLLBACK();
    rt::restoreError(e);
    JCH = kept;
    if (unread) {
      if (!quiet) reads.tellUnlessWhole(*Access_JCCOST.Errors());
      else rt::restoreError(reads.failure()->error);
    } else if (!quiet && !failed.empty()) {
      ShowMessage({rt::ERROR() + failed, "", MessageIcon::Exclamation});
    }
  } else {
    db::COMMIT();
  }
  // The tables are closed only after the transaction has ended, by commit or rollback.
  files.close();
  return ok;
}

}  // namespace tlyjc::jobs
