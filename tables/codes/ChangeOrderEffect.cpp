/*
 * Works out what a change order adds to its job's contract, cost budgets and billing phases, and
 * saves, deletes or restores it in one transaction. A change order is read into a
 * ChangeOrderState; NetEffect turns two states into deltas, applyEffect posts them to the budget
 * lines and phases, and JobTotals carries the sums to the job. The first error is kept in a
 * Failure, later steps are passed over, and finish commits or rolls back. Records travel through
 * shared buffers, so those the forms use are copied and put back.
 */
#include "tables/codes/ChangeOrderEffect.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/BufferMerge.h"
#include "db/ConnectionLoss.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "frame/UserLog.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"
#include "db/RowUpdate.h"
#include "siblings/Attachments.h"
#include "tables/codes/JobTotals.h"

namespace tlyjc {

bool CountsTowardContract(std::string_view status) { return rt::CLIP(std::string(status)) == "Approved"; }

// An "Internal" change order moves the cost budgets but not the contract or the phases; any status
// other than these two moves nothing.
bool CountsTowardBudgets(std::string_view status) {
  const std::string s = rt::CLIP(std::string(status));
  return s == "Approved" || s == "Internal";
}

namespace {

// Called with sign -1 to take a state out and 1 to put one in. Deltas for the same budget line or
// phase add up, so several lines may share one.
void addEffect(ChangeOrderEffect& e, const ChangeOrderState& s, bool inPhase, int sign) {
  const rt::Decimal k(sign);
  if (CountsTowardContract(s.status)) {
    e.contract += k * s.approved;
    // A phase id of 0 means no phase. With kEachLineOwnPhase the approved amount is not used: each
    // line's budget goes to the phase named on that line, and lines without a phase are passed
    // over.
    if (inPhase && s.phaseId != 0) {
      if (s.phaseId != kEachLineOwnPhase) {
        e.phases[s.phaseId] += k * s.approved;
      } else {
        for (const auto& l : s.lines)
          if (l.phaseId != 0) e.phases[l.phaseId] += k * l.budget;
      }
    }
  }
  if (CountsTowardBudgets(s.status)) {
    for (const auto& l : s.lines) {
      auto& d = e.budgets[l.recordId];
      d.budget += k * l.budget;
      d.quantity += k * l.quantity;
    }
  }
}

const rt::Decimal kZero(0);

}  // namespace

// Example: approved at 1000 before and 1200 now gives a contract delta of 200. A line of 300 moved
// from one cost code to another gives -300 on the first and 300 on the second.
ChangeOrderEffect NetEffect(const ChangeOrderState& before, const ChangeOrderState& now, bool changeOrdersInPhase) {
  ChangeOrderEffect e;
  addEffect(e, before, changeOrdersInPhase, -1);
  addEffect(e, now, changeOrdersInPhase, 1);
  // Lines and phases that did not change cancel to zero and are dropped, so applyEffect neither
  // reads nor writes them. A budget line stays if either its amount or its quantity moved.
  std::erase_if(e.budgets, [](const auto& kv) { return kv.second.budget.isZero() && kv.second.quantity.isZero(); });
  std::erase_if(e.phases, [](const auto& kv) { return kv.second.isZero(); });
  return e;
}

// Builds a fixed-width key of 24 characters: job in 10, cost code in 10, the next four characters
// of the line's code last. With a cost code length of 5, job "J1" and code "03100LAB" give "J1"
// plus 8 blanks, "03100" plus 5 blanks, then "LAB" plus one.
std::string BudgetLineRecordId(std::string_view jobId, std::string_view lineCostCode, int costCodeLength) {
  auto part = [](std::string_view s, std::size_t from, std::size_t n) {
    // A start past the end of the text gives blanks instead of the exception substr would throw.
    std::string r = from < s.size() ? std::string(s.substr(from, n)) : std::string();
    r.resize(n, ' ');
    return r;
  };
  const auto n = static_cast<std::size_t>(costCodeLength);
  std::string code = part(lineCostCode, 0, n);
  code.resize(10, ' ');
  return part(jobId, 0, 10) + code + part(lineCostCode, n, 4);
}

namespace {

// The split of the cost code depends on the global COSTCODELEN, which must be set before any line
// is read here.
ChangeOrderEffectLine lineOf(const JCCOD_Record& d) {
  ChangeOrderEffectLine l;
  l.recordId = BudgetLineRecordId(d.JobID.view(), d.CostCode.view(), COSTCODELEN);
  l.budget = d.BudgetRevisionAmt.value();
  l.quantity = d.QuantityRevisionAmt.value();
  l.phaseId = d.PhaseID;
  return l;
}

// The stored lines of `coid`, read through the alias so the form's JCCOD
// buffer and walk stay as they are.
template <typename Fn>
void forEachStoredLine(std::int32_t coid, Fn fn) {
  // The walk leaves its last row in JCCOD1. StoredLines copies the buffer back itself; inside a
  // transaction KeptBuffers does it.
  const db::ManagerScope files{Access_JCCODALIAS};
  CLEAR(JCCOD1);
  JCCOD1.COID = coid;
  db::SET(JCCOD1_KEYCOID, JCCOD1_KEYCOID);
  for (;;) {
    db::NEXT(JCCODALIAS);
    // Key order keeps one change order's lines together, so the first row with another id ends the
    // walk.
    if (rt::ERRORCODE() || JCCOD1.COID != coid) break;
    fn(static_cast<const JCCOD_Record&>(JCCOD1));
  }
  rt::clearError();
}

}  // namespace

// A change order that is not on file comes back with an empty status and no lines, and callers
// test the status for that.
ChangeOrderState StoredChangeOrder(std::int32_t coid) {
  ChangeOrderState s;
  // What is stored now, not what an open walk of the caller's lists last saw.
  db::latestReads();
  {
    const db::ManagerScope files{Access_JCCOHALIAS};
    const JCCOH_Record kept = JCCOH1;
    CLEAR(JCCOH1);
    JCCOH1.COID = coid;
    db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
    if (!rt::ERRORCODE()) {
      s.status = JCCOH1.Status.clip();
      s.approved = JCCOH1.ApprovedAmt.value();
      s.phaseId = JCCOH1.PhaseID;
      // Kept so that a later delete or restore can tell whether the header was saved again in the
      // meantime.
      s.version = JCCOHALIAS.currentVersion();
    }
    JCCOH1 = kept;
    rt::clearError();
  }
  if (!s.status.empty()) forEachStoredLine(coid, [&](const JCCOD_Record& d) { s.lines.push_back(lineOf(d)); });
  return s;
}

// Mixes two sources on purpose: the header figures are the form's, still in the JCCOH buffer,
// while the lines are those already stored.
ChangeOrderState CurrentChangeOrder(std::int32_t coid) {
  ChangeOrderState s;
  s.status = JCCOH.Status.clip();
  s.approved = JCCOH.ApprovedAmt.value();
  s.phaseId = JCCOH.PhaseID;
  forEachStoredLine(coid, [&](const JCCOD_Record& d) { s.lines.push_back(lineOf(d)); });
  return s;
}

// Only "Internal" gives zero; under any other status the amount is returned as it is, approved or
// not.
rt::Decimal ContractChangeOf(std::string_view status, const rt::Decimal& approved) {
  return rt::CLIP(std::string(status)) == "Internal" ? rt::Decimal(0).rescaled(2) : approved;
}

// Example: an original contract of 100000, this change order id 5 at 1500, and two approved ones
// of the same date, id 3 at 2000 and id 7 at 500. Only id 3 counts as earlier, so the sum is
// 103500.
rt::Decimal NewContractSum(std::string_view jobId, std::int32_t coid, std::int32_t originationDate,
                           const rt::Decimal& originalContract, std::string_view status, const rt::Decimal& approved) {
  rt::Decimal earlier(0);
  const std::string job = rt::CLIP(std::string(jobId));
  const db::ManagerScope files{Access_JCCOHALIAS};
  const JCCOH_Record kept = JCCOH1;
  CLEAR(JCCOH1);
  JCCOH1.JobID = job;
  db::SET(JCCOH1_KEYJOBID, JCCOH1_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOHALIAS);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOH1.JobID.clip(), job)) break;
    // The change order itself is passed over because its amount is added at the end from the
    // arguments, which may differ from what is stored.
    if (JCCOH1.COID == coid || JCCOH1.Status.clip() != "Approved") continue;
    const std::int32_t d = JCCOH1.OriginationDate;
    // The id settles the order between change orders of the same date, so of any two just one
    // counts as the earlier.
    if (d < originationDate || (d == originationDate && JCCOH1.COID < coid)) earlier += JCCOH1.ApprovedAmt.value();
  }
  JCCOH1 = kept;
  rt::clearError();
  return originalContract + earlier + ContractChangeOf(status, approved);
}

// Puts a no-break space into lines that are empty. "A", an empty line and "B" are 6 characters
// with their line ends and become 7. A line already marked does not match again, so a second run
// adds nothing.
bool MarkBlankLines(std::string& memo, std::size_t maxChars, std::string_view what, std::string& tooLong) {
  constexpr std::string_view kMark = "\xc2\xa0";  // U+00A0
  std::string marked = rt::CLIP(memo);
  for (std::size_t p = 0; (p = marked.find("\r\n", p)) != std::string::npos;) {
    p += 2;
    if (marked.compare(p, 2, "\r\n") == 0) {
      marked.insert(p, kMark);
    } else if (marked.compare(p, 3, "\xa0\r\n") == 0) {
      // The mark as an earlier version wrote it, a byte of no character.
      marked.replace(p, 1, kMark);
    }
  }
  // Counted in characters, not bytes, as the mark takes two bytes in UTF-8. When the text does not
  // fit, the memo is left untouched and only tooLong is filled.
  const std::size_t chars = rt::charCount(marked);
  if (chars > maxChars) {
    tooLong = std::string(what) + " is too long to keep its empty lines: each one holds a character on the printed " +
              "document, which makes " + std::to_string(chars) + " characters where " + std::to_string(maxChars) +
              " fit.";
    return false;
  }
  memo = std::move(marked);
  return true;
}

namespace {

// Everything a transaction of this file touches, opened for its length.
db::ManagerScope openFiles() {
  return db::ManagerScope{Access_JCCOST,        Access_JCPHASE, Access_JCCODALIAS, Access_JCCOHALIAS, Access_JCCOH,
                          Access_JCHEADERALIAS, Access_JCACTCO, Access_NOTES,      Access_IMAGES,     Access_USERLOG};
}

// Buffers a transaction reads rows into, put back as they were afterwards:
// the caller's forms hold their own records in them.
class KeptBuffers {
 public:
  // Copies are taken when the object is made and put back on every way out, early returns
  // included. JCCOH is not among them: the save writes the header from that buffer.
  KeptBuffers() : jcc_(JCC), jcp_(JCP), cod1_(JCCOD1), coh1_(JCCOH1), jch1_(JCH1), jcac_(JCAC), note_(NOTE), img_(IMG) {}
  ~KeptBuffers() {
    JCC = jcc_;
    JCP = jcp_;
    JCCOD1 = cod1_;
    JCCOH1 = coh1_;
    JCH1 = jch1_;
    JCAC = jcac_;
    NOTE = note_;
    IMG = img_;
  }

 private:
  JCCOST_Record jcc_;
  JCPHASE_Record jcp_;
  JCCOD_Record cod1_;
  JCCOH_Record coh1_;
  JCHEADER_Record jch1_;
  JCACTCO_Record jcac_;
  NOTES_Record note_;
  IMAGES_Record img_;
};

// The failure of a write inside the transaction: the runtime's text and
// what was being written (" Saving JCCost").
struct Failure {
  bool failed = false;
  std::string what;
  // Reads from here on are the save's: one that failed fails it (the rows it
  // left out would be written wrong), told with the driver's reason.
  db::ReadMark reads = db::readMark();
  bool read = false;
  bool whole = false;  // `what` is the whole message, not added to the error's text
  // Only the first failure is kept, because what fails after it is often just a result of it.
  void set(std::string w) {
    if (!failed) {
      failed = true;
      what = std::move(w);
    }
  }
  void setWhole(std::string text) {
    if (!failed) {
      set(std::move(text));
      whole = true;
    }
  }
};

// Walks `file` in `key` order from the values in its buffer while `inRange`
// holds; `step` answers false to stop. The walk's end-of-file error is
// cleared unless a write failed.
template <typename InRange, typename Step>
void walk(db::File& file, const db::Key& key, InRange inRange, Step step, const Failure& fail) {
  db::SET(key, key);
  for (;;) {
    db::NEXT(file);
    if (rt::ERRORCODE() || !inRange()) break;
    if (!step()) break;
  }
  // After a failed write the error must stay, since finish builds its message from it.
  if (!fail.failed) rt::clearError();
}

// The stored lines of `coid`, through the alias.
template <typename Step>
void walkLines(std::int32_t coid, Step step, const Failure& fail) {
  CLEAR(JCCOD1);
  JCCOD1.COID = coid;
  walk(JCCODALIAS, JCCOD1_KEYCOID, [&] { return JCCOD1.COID == coid; }, step, fail);
}

// After a write: false, with the failure noted as `what`, when it failed.
bool written(const char* what, Failure& fail) {
  // Looks at the last operation's error, so it has to be called straight after the write, before
  // any other file access.
  if (!rt::ERRORCODE()) return true;
  fail.set(what);
  return false;
}

// A lost connection to the company's server, told as one.
void showConnectionLost(const char* what) {
  ShowMessage({db::connectionLostText(std::string("the change order was being ") + what, db::LostWork::Write),
               db::kConnectionLostTitle, MessageIcon::Exclamation});
}

// Every file written before finish has to be in this list. `what` is a participle such as "saved",
// fitted into the messages. A false answer means no transaction is open, so callers simply return.
bool startTransaction(bool quiet, const char* what) {
  db::LOGOUT(5, {&JCCOST, &JCPHASE, &JCCODALIAS, &JCCOHALIAS, &JCCOH, &JCHEADERALIAS, &JCACTCO, &NOTES, &IMAGES,
                 &USERLOG});
  if (!rt::ERRORCODE()) return true;
  if (quiet) return false;
  if (db::connectionLost())
    showConnectionLost(what);
  else
    ShowMessage({std::string("The change order could not be ") + what +
                     " because another station is writing to the company file.  Nothing was changed; "
                     "please try again.",
                 "Change Order Not Saved", MessageIcon::Exclamation});
  return false;
}

// Adds `delta` to the figure `field` of a row being written; a sum the field
// cannot hold is refused, naming the row.
template <typename D>
bool addTo(D& field, const rt::Decimal& delta, const std::string& row, const char* figure, Failure& fail) {
  // Read before the addition so that the message can name the sum that did not fit.
  const rt::Decimal before = field.value();
  if (field.addChecked(delta)) return true;
  fail.setWhole(TooLargeForItsField(row, figure, before + delta));
  return false;
}

// Applies the budget and phase deltas; answers the part of the budget total
// that found its budget lines.
rt::Decimal applyEffect(const ChangeOrderEffect& e, const std::string& job, Failure& fail) {
  // Example: deltas of 300 and 200 where the second budget line is not on file give 300, so the
  // job's total moves by what its lines moved. An early return leaves some rows written; finish
  // then rolls them back.
  rt::Decimal budgetTotal(0);
  for (const auto& [recordId, d] : e.budgets) {
    CLEAR(JCC);
    JCC.RecordID = recordId;
    db::GET(JCCOST, JCC_KEYRECORDID);
    if (rt::ERRORCODE()) continue;  // a budget line not on file moves nothing
    const std::string row = "Job " + job + ", cost code " + JCC.EntryMask.clip();
    // The current figure and the change-order figure take the same delta, so the difference
    // between them, the budget without change orders, does not move.
    if (!addTo(JCC.CurrentBudget, d.budget, row, "current budget", fail) ||
        !addTo(JCC.ChangeOrders, d.budget, row, "change-order total", fail) ||
        !addTo(JCC.CurrentUnitBudget, d.quantity, row, "current quantity", fail) ||
        !addTo(JCC.ChangeOrderUnits, d.quantity, row, "change-order quantity", fail))
      return budgetTotal;
    db::PUT(JCCOST);
    if (rt::ERRORCODE()) {
      fail.set(" Saving JCCost");
      return budgetTotal;
    }
    budgetTotal += d.budget;
  }
  // Phase amounts are not part of the returned total; they belong to the contract side.
  for (const auto& [phaseId, amount] : e.phases) {
    CLEAR(JCP);
    JCP.RecordID = phaseId;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    if (rt::ERRORCODE()) continue;
    const std::string row = "Job " + job + ", billing phase " + JCP.PhaseNumber.clip();
    if (!addTo(JCP.ChangeOrderAmount, amount, row, "change-order amount", fail) ||
        !addTo(JCP.ContractAmount, amount, row, "contract amount", fail))
      return budgetTotal;
    db::PUT(JCPHASE);
    if (rt::ERRORCODE()) {
      fail.set(" Saving JCPhase");
      return budgetTotal;
    }
  }
  return budgetTotal;
}

// A save computed from the change order as read when its form opened writes
// only while the header row is still that version: the claim writes the row
// at that version (and holds it on a server) or fails with 89.
void claimHeader(std::int32_t coid, std::int64_t version, Failure& fail) {
  // Writes the id over itself, so no figure changes, yet the row is tested against the version and
  // marked as written.
  db::FieldWriter claim(JCCOH_KEYCOID, {"COID"}, 1, db::RowVersions::Checked);
  const int written = claim.write({rt::Value(static_cast<std::int64_t>(coid))},
                                  {rt::Value(static_cast<std::int64_t>(coid))}, version);
  if (written == 1) return;
  if (written == 0) rt::setError(rt::kRecordChanged);  // gone since: changed all the same
  fail.set(" Saving JCCOH");
}

// The job's totals after the effect: written, or the failure noted.
void writeTotals(JobTotals& totals, Failure& fail) {
  if (fail.failed) return;
  if (!totals.write()) fail.setWhole(totals.failure());
}

// Ends the transaction: COMMIT, or on a failure ROLLBACK with the message.
bool finish(Failure& fail, bool quiet, const char* what) {
  // A read that failed can look like the end of the rows, so a walk may have stopped early without
  // noting anything. Such a failure is looked for before the commit and turned into a failed save.
  if (!fail.failed)
    if (const std::optional<db::ReadFailure> f = db::readFailureSince(fail.reads)) {
      rt::restoreError(f->error);
      fail.set(" Reading " + f->table);
      fail.read = true;
    }
  if (!fail.failed) {
    db::COMMIT();
    if (!rt::ERRORCODE()) return true;
    fail.set(" Committing");
  }
  // The error is set aside because the rollback sets its own, and the message below needs the
  // first one.
  const rt::ErrorState e = rt::saveError();
  // A failed commit may already have ended the transaction, hence the test.
  if (db::inTransaction()) db::ROLLBACK();
  rt::restoreError(e);
  if (quiet) return false;
  if (db::connectionLost())
    showConnectionLost(what);
  else
    ShowMessage({fail.whole ? fail.what : (fail.read ? rt::errorSummary() : rt::ERROR()) + fail.what,
                 "Change Order Not Saved", MessageIcon::Exclamation});
  return false;
}

// Compares field by field through the table's description, with each element of an array field
// taken on its own.
bool sameRecord(const db::TableMeta& meta, const JCCOD_Record& a, const JCCOD_Record& b) {
  for (std::size_t i = 0; i < meta.fields().size(); ++i)
    for (int e = 0; e < meta.fields()[i].dim; ++e)
      if (rt::compareValues(meta.get(&a, static_cast<int>(i), e), meta.get(&b, static_cast<int>(i), e)) != 0)
        return false;
  return true;
}

// Also the first step before a line itself is deleted or rewritten, since delays are tied to it by
// CODID.
bool deleteDelays(std::int32_t codid, Failure& fail) {
  CLEAR(JCAC);
  JCAC.CODID = codid;
  walk(
      JCACTCO, JCAC_KEYCODID, [&] { return JCAC.CODID == codid; },
      [&] {
        db::DELETE(JCACTCO);
        return written(" Deleting JCActCO", fail);
      },
      fail);
  return !fail.failed;
}

}  // namespace

// Expects the header to be saved in JCCOH and, in save.before, the state whose effect is already
// in the job's figures. Steps run in order: claim the header, post the effect, renumber lines,
// update draw lines, write totals, write the header, log. Any failure undoes them all.
bool SaveChangeOrder(const ChangeOrderSave& save) {
  const std::int32_t coid = JCCOH.COID;
  const std::string job = JCCOH.JobID.clip();
  const db::ManagerScope files = openFiles();
  KeptBuffers kept;
  // Noted before anything else is read or written, so that the header can be brought back to its
  // row later; 0 means it has no row yet.
  const std::int64_t headerRow = JCCOH.currentRow();
  Failure fail;
  if (!startTransaction(false, "saved")) return false;
  // A negative version means there is none to check, and the claim is left out.
  if (save.before.version >= 0) claimHeader(coid, save.before.version, fail);
  // The lines as stored now, read inside the transaction.
  const ChangeOrderEffect effect =
      fail.failed ? ChangeOrderEffect{} : NetEffect(save.before, CurrentChangeOrder(coid), save.changeOrdersInPhase);
  JobTotals totals(job);
  // applyEffect runs while the arguments are being worked out, so the budget lines and phases are
  // posted before the totals receive their sums.
  if (!fail.failed) totals.add(effect.contract, applyEffect(effect, job, fail));
  // Each line carries the header's number, so a renumbered header keeps its lines.
  if (!fail.failed)
    walkLines(
        coid,
        [&] {
          if (JCCOD1.ChangeOrderID == JCCOH.ChangeOrderID) return true;
          JCCOD1.ChangeOrderID = JCCOH.ChangeOrderID;
          db::PUT(JCCODALIAS);
          return written(" Saving JCCOD", fail);
        },
        fail);
  for (const auto& d : save.drawLines) {
    if (fail.failed || (!d.updateAmount && !d.updateDescription)) continue;
    CLEAR(JCP);
    JCP.RecordID = d.phaseRecordId;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    if (rt::ERRORCODE()) {
      // A phase that is not on file is passed over; clearing the error keeps it from being taken
      // for a failed write.
      rt::clearError();
      continue;
    }
    // Sets the amount outright. As this comes after applyEffect, it replaces any delta just posted
    // to the same phase.
    if (d.updateAmount) JCP.ContractAmount = JCCOH.ApprovedAmt.value();
    if (d.updateDescription) JCP.Description = rt::SUB(JCCOH.Description.view(), 1, 30);
    db::PUT(JCPHASE);
    if (rt::ERRORCODE()) fail.set(" Saving JCPhase");
  }
  writeTotals(totals, fail);
  if (!fail.failed) {
    // The header is updated at its old row if it has one and added otherwise.
    if (headerRow != 0 && JCCOH.setCurrent(headerRow))
      db::PUT(JCCOH);
    else
      db::ADD(JCCOH);
    if (rt::ERRORCODE()) fail.set(" Saving JCCOH");
  }
  for (const auto& text : save.logTexts) {
    if (fail.failed) break;
    // A false answer counts as a failure only while activity is being logged, so a station without
    // logging can still save.
    if (!LogUserActivity("JC Job Setup", text) && UserActivityLogged()) fail.set(" Inserting UserLog");
  }
  if (!finish(fail, false, "saved")) {
    // The rolled-back row is the header's again, at the version it had.
    if (headerRow != 0) JCCOH.setCurrent(headerRow);
    return false;
  }
  // Done only after the commit, so figures that were rolled back are not taken over.
  totals.bufferTakes();
  // The lock covers both the search and the add, so the same id and number cannot be entered twice
  // in between. Entries are numbered from 1.
  auto lock = JobChangeOrderIDQueue.lock();
  bool present = false;
  for (std::size_t i = 1; i <= JobChangeOrderIDQueue.records(); ++i) {
    JobChangeOrderIDQueue.get(i);
    if (JobChangeOrderIDQueue.COID == coid && JobChangeOrderIDQueue.ChangeOrderID == JCCOH.ChangeOrderID) present = true;
  }
  if (!present) {
    JobChangeOrderIDQueue.COID = coid;
    JobChangeOrderIDQueue.ChangeOrderID = JCCOH.ChangeOrderID;
    JobChangeOrderIDQueue.add();
  }
  return true;
}

// Takes the effect back, then deletes the lines with their delays, the notes, the attachments and
// last the header, all in one transaction. A negative shownVersion leaves out the check against
// what the user saw; `quiet` holds back every message.
bool DeleteChangeOrder(std::int32_t coid, bool quiet, std::int64_t shownVersion) {
  const db::ManagerScope files = openFiles();
  KeptBuffers kept;
  if (!startTransaction(quiet, "deleted")) return false;
  Failure fail;
  // What is taken back is what is stored now, read inside the transaction.
  const ChangeOrderState stored = StoredChangeOrder(coid);
  // When a read has failed, the version may be wrong, so the comparison is left out and finish
  // reports the read instead.
  if (shownVersion >= 0 && !stored.status.empty() && stored.version != shownVersion && !db::readFailureSince(fail.reads)) {
    // The user confirmed deleting the change order as shown, not as another
    // station has saved it since (approved, its lines changed).
    db::ROLLBACK();
    rt::clearError();
    if (!quiet)
      ShowMessage({"Change Order " + JCCOH.ChangeOrderID.clip() +
                       " was changed at another station after it was shown here (it is now " + stored.status +
                       "), so it was not deleted.  Look at it again before deleting it.",
                   "Change Order Not Deleted", MessageIcon::Exclamation});
    return false;
  }
  // Reads the whole header, of which the stored state has only a part. An id of 0 marks one that
  // was not found, and the steps below test for it.
  const JCCOH_Record header = [&] {
    const JCCOH_Record k = JCCOH1;
    CLEAR(JCCOH1);
    JCCOH1.COID = coid;
    db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
    JCCOH_Record r = JCCOH1;
    if (rt::ERRORCODE()) r.COID = 0;
    JCCOH1 = k;
    return r;
  }();
  rt::clearError();
  bool inPhase = false;
  const std::string job = header.JobID.clip();
  if (header.COID != 0) {
    // Uses the JCH buffer when it already holds this job; otherwise the setting is read through
    // the alias, which leaves JCH as it is.
    if (rt::sameTextNoCase(JCH.JobID.clip(), job)) {
      inPhase = JCH.ChangeOrdersInPhase == 1;
    } else {
      CLEAR(JCH1);
      JCH1.JobID = job;
      db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
      inPhase = !rt::ERRORCODE() && JCH1.ChangeOrdersInPhase == 1;
      rt::clearError();
    }
  }
  // Against an empty state only the negative side is left: a change order approved at 1200 gives a
  // contract delta of -1200.
  const ChangeOrderEffect effect = NetEffect(stored, ChangeOrderState{}, inPhase);
  JobTotals totals(job);
  totals.add(effect.contract, applyEffect(effect, job, fail));
  if (!fail.failed)
    walkLines(
        coid,
        [&] {
          // Delays go first because they are found by the line's CODID.
          if (!deleteDelays(JCCOD1.CODID, fail)) return false;
          db::DELETE(JCCODALIAS);
          return written(" Deleting JCCOD", fail);
        },
        fail);
  if (!fail.failed) {
    CLEAR(NOTE);
    // Only the file name is set, so the walk passes all JCCOH notes. Ids are sorted as text, where
    // different spellings of one number do not stand together, so a start at one id would miss
    // some.
    NOTE.FileName = "JCCOH";
    walk(
        NOTES, NOTE_KEYENTITYID, [] { return rt::sameTextNoCase(NOTE.FileName.clip(), "JCCOH"); },
        [&] {
          // The id is a number in text: "12" and "0012" name one change order.
          if (std::atol(NOTE.EntityID.clip().c_str()) != coid) return true;
          db::DELETE(NOTES);
          return written(" Deleting Notes", fail);
        },
        fail);
  }
  if (!fail.failed) {
    CLEAR(IMG);
    IMG.Type = "JCCOH";
    IMG.NumericID = coid;
    walk(
        IMAGES, IMG_KEYTYPENUMERICID,
        [&] { return rt::sameTextNoCase(IMG.Type.clip(), "JCCOH") && IMG.NumericID == coid; },
        [&] {
          // The attachment's content is removed by the row's id, so this has to come before the
          // row is deleted.
          if (!siblings::removeAttachment(IMG.RecordID)) {
            fail.set(" Deleting Images");
            return false;
          }
          db::DELETE(IMAGES);
          return written(" Deleting Images", fail);
        },
        fail);
  }
  if (!fail.failed && header.COID != 0) {
    CLEAR(JCCOH1);
    JCCOH1.COID = coid;
    db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
    if (!rt::ERRORCODE()) db::DELETE(JCCOHALIAS);
    // Catches both cases: if the read above failed, the delete did not run and its error is still
    // set.
    if (rt::ERRORCODE()) fail.set(" Deleting JCCOH");
  }
  // Without a header the job is not known, so no totals are written; rows found under the id are
  // deleted all the same.
  if (header.COID != 0) writeTotals(totals, fail);
  if (!finish(fail, quiet, "deleted")) return false;
  totals.bufferTakes();
  return true;
}

// Returns copies, and leaves JCCOD1 as the caller had it.
std::vector<JCCOD_Record> StoredLines(std::int32_t coid) {
  std::vector<JCCOD_Record> lines;
  const JCCOD_Record kept = JCCOD1;
  forEachStoredLine(coid, [&](const JCCOD_Record& d) { lines.push_back(d); });
  JCCOD1 = kept;
  return lines;
}

// Delays come back grouped in the order of the lines given, and in key order within each line.
std::vector<JCACTCO_Record> StoredDelays(const std::vector<JCCOD_Record>& lines) {
  std::vector<JCACTCO_Record> delays;
  const db::ManagerScope files{Access_JCACTCO};
  const JCACTCO_Record kept = JCAC;
  for (const auto& l : lines) {
    CLEAR(JCAC);
    JCAC.CODID = l.CODID;
    db::SET(JCAC_KEYCODID, JCAC_KEYCODID);
    for (;;) {
      db::NEXT(JCACTCO);
      if (rt::ERRORCODE() || JCAC.CODID != l.CODID) break;
      delays.push_back(JCAC);
    }
  }
  rt::clearError();
  JCAC = kept;
  return delays;
}

namespace {

template <typename Record>
bool sameRows(const db::TableMeta& meta, const std::vector<Record>& a, const std::vector<Record>& b) {
  // Rows are compared by position, so both lists must have been read in the same order.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t f = 0; f < meta.fields().size(); ++f)
      for (int e = 0; e < meta.fields()[f].dim; ++e)
        if (rt::compareValues(meta.get(&a[i], static_cast<int>(f), e), meta.get(&b[i], static_cast<int>(f), e)) != 0)
          return false;
  return true;
}

std::vector<JCACTCO_Record> delaysOf(std::int32_t codid, const std::vector<JCACTCO_Record>& delays) {
  std::vector<JCACTCO_Record> out;
  for (const auto& d : delays)
    if (d.CODID == codid) out.push_back(d);
  return out;
}

// The pointer leads into the caller's list and holds only while that list is unchanged; null means
// the line is not in it.
const JCCOD_Record* lineIn(std::int32_t codid, const std::vector<JCCOD_Record>& lines) {
  for (const auto& l : lines)
    if (l.CODID == codid) return &l;
  return nullptr;
}

}  // namespace

void NoteLinesLeft(LinesLeft& left, const std::vector<JCCOD_Record>& before,
                   const std::vector<JCACTCO_Record>& beforeDelays, const std::vector<JCCOD_Record>& after,
                   const std::vector<JCACTCO_Record>& afterDelays) {
  // A line in both lists is gone through twice, with the same result each time.
  std::vector<std::int32_t> ids;
  for (const auto& l : before) ids.push_back(l.CODID);
  for (const auto& l : after) ids.push_back(l.CODID);
  for (const std::int32_t id : ids) {
    const JCCOD_Record* was = lineIn(id, before);
    const JCCOD_Record* now = lineIn(id, after);
    const bool same = was && now && sameRecord(JCCOD_Meta(), *was, *now) &&
                      sameRows(JCACTCO_Meta(), delaysOf(id, beforeDelays), delaysOf(id, afterDelays));
    if (same) continue;
    left.lines[id] = now ? std::optional<JCCOD_Record>(*now) : std::nullopt;
    left.delays[id] = delaysOf(id, afterDelays);
  }
}

// Puts the lines back to the given copies, but only where the stored line is still as the form
// left it. A line missing from the copies is deleted, one still stored is overwritten, and one
// that has gone is added again. With nothing noted in `left` no transaction is started.
bool RestoreChangeOrderLines(std::int32_t coid, std::int64_t headerVersion, const std::vector<JCCOD_Record>& lines,
                             const std::vector<JCACTCO_Record>& delays, const LinesLeft& left) {
  if (left.lines.empty()) return true;
  const std::string number = JCCOH.ChangeOrderID.clip();
  const db::ManagerScope files = openFiles();
  KeptBuffers kept;
  if (!startTransaction(false, "restored")) return false;
  Failure fail;
  // A save or delete at another station since the form read the change order
  // applied or took back the lines as they stood then: they stay so.
  const ChangeOrderState header = StoredChangeOrder(coid);
  const bool headerMoved = header.status.empty() || header.version != headerVersion;
  std::vector<std::string> changedElsewhere;
  for (const auto& [codid, asLeft] : left.lines) {
    if (headerMoved || fail.failed) break;
    CLEAR(JCCOD1);
    JCCOD1.CODID = codid;
    db::GET(JCCODALIAS, JCCOD1_KEYCODID);
    // The read's error is used as an answer, not a failure, so it is cleared once noted.
    const bool present = rt::ERRORCODE() == 0;
    rt::clearError();
    const JCCOD_Record now = JCCOD1;
    std::vector<JCACTCO_Record> nowDelays;
    if (present) nowDelays = StoredDelays({now});
    const auto leftDelays = left.delays.find(codid);
    // Both must agree on whether the line exists, and if it does, on its fields; its delays are
    // compared as well, so a delay edited elsewhere also keeps the line from being restored.
    const bool asItWasLeft =
        present == asLeft.has_value() && (!present || sameRecord(JCCOD_Meta(), *asLeft, now)) &&
        sameRows(JCACTCO_Meta(), nowDelays,
                 leftDelays == left.delays.end() ? std::vector<JCACTCO_Record>{} : leftDelays->second);
    const JCCOD_Record* was = lineIn(codid, lines);
    if (!asItWasLeft) {
      changedElsewhere.push_back(rt::CLIP(std::string((present ? now : asLeft ? *asLeft : *was).CostCode.view())));
      continue;
    }
    // Delays are not matched one by one: the stored ones are all removed and the copies added
    // below.
    if (!deleteDelays(codid, fail)) break;
    if (present) {
      CLEAR(JCCOD1);
      JCCOD1.CODID = codid;
      // Read again so that the delete or update below acts on this line's row.
      db::GET(JCCODALIAS, JCCOD1_KEYCODID);
      if (!written(" Reading JCCOD", fail)) break;
    }
    if (!was) {
      // Added by the form.
      db::DELETE(JCCODALIAS);
      if (!written(" Deleting JCCOD", fail)) break;
      continue;
    }
    // The copy brings its original CODID along, which is what the delays added below refer to.
    JCCOD1 = *was;
    if (present)
      db::PUT(JCCODALIAS);
    else
      db::ADD(JCCODALIAS);
    if (!written(present ? " Saving JCCOD" : " Inserting JCCOD", fail)) break;
    for (const auto& d : delaysOf(codid, delays)) {
      JCAC = d;
      db::ADD(JCACTCO);
      if (!written(" Inserting JCActCO", fail)) break;
    }
  }
  if (!finish(fail, false, "restored")) return false;
  // Messages wait until the transaction has ended, so no other station is held up while one is on
  // screen. Lines left alone are told to the user but still answer true.
  if (headerMoved)
    ShowMessage({"Change Order " + number + " was " + (header.status.empty() ? "deleted" : "saved") +
                     " at another station while this form was open: its lines were left as they are.",
                 "Change Order Lines Not Restored", MessageIcon::Exclamation});
  else if (!changedElsewhere.empty()) {
    std::string codes;
    for (const auto& c : changedElsewhere) codes += (codes.empty() ? "" : ", ") + c;
    ShowMessage({"These lines of Change Order " + number +
                     " were changed at another station while this form was open and were left as they are: " + codes +
                     ".",
                 "Change Order Lines Not Restored", MessageIcon::Exclamation});
  }
  return true;
}

}  // namespace tlyjc
