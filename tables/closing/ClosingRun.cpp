// "Job Closing" / "Job Re-Opening": the run over the tagged jobs. The ledger
// rows and every job update commit together or not at all; the posting lock
// is claimed before and released after, whatever happened.
#include <optional>
#include <string>
#include <vector>

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/Posting.h"
#include "tables/closing/ClosingWindow.h"
#include "tables/closing/JobClosing.h"
#include "tables/jobaux/Closing.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc {

namespace {

// Ignores case and trailing blanks, because fixed-length fields may be padded: "Ea  " equals "EA".
bool same(std::string_view a, std::string_view b) { return rt::UPPER(rt::CLIP(a)) == rt::UPPER(rt::CLIP(b)); }

// Takes `open` off the item's quantity on order.
bool reconcileInventoryLine(const rt::Decimal& open) {
  // Expects the order line in POD. It works out the open quantity in stocking units, stores that
  // in the line and then subtracts it from the item. False means that a write failed, and the
  // caller must undo the run.
  db::CLEAR(INMASTER);
  INM.ItemID = POD.ItemID;
  const bool item = Access_INMASTER.TryFetch(INM_KEYITEMID) == db::Level::Benign;
  if (item && !same(POD.Unit.view(), INM.StockingUnit.view())) {
    db::CLEAR(INCNVRT);
    INC.ItemID = POD.ItemID;
    INC.Unit = POD.Unit;
    if (Access_INCNVRT.TryFetch(INC_KEYITEMUNIT) == db::Level::Benign) {
      // Five open cases with a factor of 12 give 60 stocking units.
      POD.StockingQty = rt::Decimal::fromDouble(open.toDouble() * INC.Factor, 4);
    } else if (!POD.QtyOrdered.isZero()) {
      // No conversion: the stored stocking quantity covers the whole order;
      // only the open share of it is still on order.
      POD.StockingQty = rt::Decimal::fromDouble(POD.StockingQty.value().toDouble() * open.toDouble() / POD.QtyOrdered.value().toDouble(), 4);
    } else {
      // With nothing ordered there is no share to work out, and the division above would be by
      // zero.
      POD.StockingQty = rt::Decimal();
    }
  } else {
    // Reached when the units agree or when the item is not on file. In the second case the line is
    // still updated, but there is no item quantity to reduce.
    POD.StockingQty = open;
  }
  if (Access_PODETAIL.Update() != db::Level::Benign) return false;
  if (item) {
    // An item with 200 on order and a line with 60 stocking units open is left with 140.
    INM.QtyOnOrder = INM.QtyOnOrder.value() - POD.StockingQty.value();
    if (Access_INMASTER.Update() != db::Level::Benign) return false;
  }
  return true;
}

bool reconcileJobLine(const rt::Decimal& open) {
  const auto line = POD;
  db::CLEAR(JCCOST);
  JCC.JobID = POD.JobID;
  JCC.EntryMask = POD.CostCode;
  // The key goes on to a type after job and code, and the type is left cleared. SET and NEXT
  // therefore land on the first matching line, whatever its type.
  db::SET(JCC_KEYJOBCODETYPE, JCC_KEYJOBCODETYPE);
  db::NEXT(JCCOST);
  // NEXT can run on to another job or code when there is no match, so both are compared before the
  // row is used.
  const bool found = rt::ERRORCODE() == 0 && same(JCC.JobID.view(), POD.JobID.view()) && same(JCC.EntryMask.view(), POD.CostCode.view());
  rt::clearError();
  // No matching budget line means no commitment to take back, which counts as success.
  if (!found) return true;
  // Removes the open part of the order at its unit price. With 1000.00 committed, 4 units open and
  // a price of 25.50, the result is 898.00.
  JCC.CommittedCosts = rt::Decimal::fromDouble(JCC.CommittedCosts.value().toDouble() - open.toDouble() * line.UnitPrice, 2);
  return Access_JCCOST.Update() == db::Level::Benign;
}

}  // namespace

// Closes the purchase orders of the job now in JCH. Open quantities leave stock and job
// commitments first, then the lines and the order are marked. It starts no transaction of its own:
// changeJobs() calls it inside the run's, and a false answer makes the run roll back.
bool ReconcileJobOrders() {
  const std::string job = JCH.JobID.str();
  // The order ids are gathered before any order is changed, because the updates below use the same
  // record buffer and would disturb the walk.
  std::vector<std::uint32_t> orders;
  db::CLEAR(POMASTER);
  POM.JobID = job;
  db::SET(POM_KEYJOBID, POM_KEYJOBID);
  for (;;) {
    db::NEXT(POMASTER);
    // The walk is in job order, so the first row of another job ends it.
    if (rt::ERRORCODE() || !same(POM.JobID.view(), job)) break;
    orders.push_back(POM.POID);
  }
  for (std::uint32_t po : orders) {
    std::vector<std::int32_t> lines;
    db::CLEAR(PODETAIL);
    POD.POID = po;
    db::SET(POD_KEYPOID, POD_KEYPOID);
    for (;;) {
      db::NEXT(PODETAIL);
      if (rt::ERRORCODE() || POD.POID != po) break;
      // Lines already at status 2 are left out, so their quantities are not subtracted a second
      // time.
      if (POD.Status != 2) lines.push_back(POD.DetailID);
    }
    for (std::int32_t id : lines) {
      db::CLEAR(PODETAIL);
      POD.DetailID = id;
      if (Access_PODETAIL.TryFetch(POD_KEYDETAILID) != db::Level::Benign) continue;
      // What was ordered but not yet invoiced: 10 ordered and 6 invoiced leave 4 open.
      const rt::Decimal open = POD.QtyOrdered.value() - POD.QtyInvoiced.value();
      const std::string type = POD.LineType.clip();
      // Lines of other types change no stock or budget figure and go straight on to the status
      // change.
      if (type == "Inventory" && !reconcileInventoryLine(open)) return false;
      if (type == "Job" && !reconcileJobLine(open)) return false;
      // The line is read afresh, since the inventory step may have saved it with a new stocking
      // quantity. If it cannot be found now, after figures were changed for it, the whole run has
      // to be undone.
      db::CLEAR(PODETAIL);
      POD.DetailID = id;
      if (Access_PODETAIL.TryFetch(POD_KEYDETAILID) != db::Level::Benign) return false;
      POD.Status = 2;
      if (Access_PODETAIL.Update() != db::Level::Benign) return false;
    }
    db::CLEAR(POMASTER);
    POM.POID = po;
    if (Access_POMASTER.TryFetch(POM_KEYPOID) != db::Level::Benign) continue;
    // The order is marked after its lines have been dealt with. An order without open lines is
    // closed as well.
    POM.Status = 2;
    POM.OpenVendorID = 0;
    POM.OpenPONumber = "";
    POM.Closed = 1;
    if (Access_POMASTER.Update() != db::Level::Benign) return false;
  }
  return true;
}

namespace {

// Stored as this user's activity while the lock is held. Another station shows it in its waiting
// message after the words "Right now ... is".
constexpr const char* kPosting = "posting Job Close Transactions";

// The last "J/C" row of the job in JCH, by its ledger rows' key.
rt::Date lastClosingDate() {
  // Takes the row with the highest RecordID, not the latest date: of rows 40 and 55 the date of 55
  // wins, in whatever order the key returns them. The result is 0 when the job has no such row.
  rt::Date date = 0;
  std::uint32_t last = 0;
  const std::string job = JCH.JobID.str();
  db::CLEAR(GLTRANS);
  GLT.JobID = job;
  db::SET(GLT_KEYJOBID, GLT_KEYJOBID);
  for (;;) {
    db::NEXT(GLTRANS);
    if (rt::ERRORCODE() || !same(GLT.JobID.view(), job)) break;
    if (GLT.JournalID.clip() == "J/C" && GLT.RecordID >= last) {
      last = GLT.RecordID;
      date = GLT.TransDate;
    }
  }
  rt::clearError();
  return date;
}

// The dialog that asks for the options and then does the work. proceed() makes the checks that
// need no transaction, run() opens it, and keepJobsAsRead(), the ledger posting and updateJobs()
// follow inside it in that order.
class RunWindow : public ClosingWindow {
 public:
  RunWindow() : ClosingWindow("CLOSEJOBS$WINDOW", "CloseJobs") {}
  int Init() override {
    for (auto* r : relations()) files_.open(*r);
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CANCELBUTTON");
    // Read once at opening, so the window keeps one mode for its whole life.
    reopen_ = CloseType.get().clip() == "ReOpen";
    // The three options are bound by name to the members, so window->update() in TakeAccepted()
    // brings the user's choices into them before proceed() reads them.
    window->bind("MakeGLTransactions", ledger_);
    window->bind("DeleteJobs", deleteJobs_);
    window->bind("ReconcilePOs", reconcile_);
    // Settings it could not read would pass for a company without closing
    // accounts (no ledger posting offered): the window does not open.
    const db::ReadScope reads;
    db::CLEAR(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // An empty settings table is allowed and gives blank accounts. A real read failure was noted
    // by the scope and is caught by the next test.
    if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
    if (!reads.tellUnlessWhole(*Access_SYSTEMS.Errors())) {
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    // One filled account out of the seven is enough to offer the ledger posting.
    bool tailored = false;
    for (const auto* a : {&SYS.ClosingAccount1, &SYS.ClosingAccount2, &SYS.ClosingAccount3, &SYS.ClosingAccount4, &SYS.ClosingAccount5,
                          &SYS.ClosingAccount6, &SYS.ClosingAccount7})
      if (!a->clip().empty()) tailored = true;
    // Comes before Open(), so the window first appears with the wording for its mode.
    texts(tailored);
    Open();
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PROCEEDBUTTON")) {
      // Without this the option fields would still hold their earlier values.
      window->update();
      proceed();
      return classlib::Level::Benign;
    }
    if (f == CancelControl) {
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (!Response) Response = classlib::RequestCancelled;
    return classlib::Level::Benign;
  }

 private:
  static std::vector<db::RELATIONMANAGER*> relations() {
    return {&Relate_SYSTEMS, &Relate_JCHEADER, &Relate_NETUSER, &Relate_USERFILE, &Relate_POMASTER, &Relate_PODETAIL,
            &Relate_INMASTER, &Relate_INCNVRT, &Relate_JCCOST, &Relate_GLTRANS};
  }
  // The window's own wording stays when closing with tailored accounts; the other cases replace
  // it. A bar in a text starts a new line.
  void texts(bool tailored) {
    const char* reopenPrompt1 =
        "     This process will re-open all the jobs you have tagged.  |Usually this means that Tallyra will post General Ledger "
        "|transactions to retrieve associated cost and revenue amounts |from tailored 'Closed Cost' and 'Closed Revenue' accounts "
        "respectively.";
    const char* noAccounts =
        "     It has been detected that your company does not have any |tailored 'Closed Cost' or 'Closed Revenue' accounts; "
        "|therefore, you do not have the option of making the |transactions mentioned above.";
    if (reopen_) {
      window->setTitle("Job Re-Opening");
      window->setText(feq("?PROMPT1"), reopenPrompt1);
      window->setText(feq("?PROMPT3"), tailored ? "     Optionally, you can re-open the job without making any |General Ledger "
                                                  "Transactions.  If this is your desire, remove |the check from the checkbox "
                                                  "below and proceed with the job re-opening."
                                                : noAccounts);
      window->setText(feq("?PROMPT2"), "     The job will also be marked as Open.");
      window->setText(feq("?MAKEGLTRANSACTIONS"), "Make Job Re-Opening Transactions to the General Ledger");
      window->setText(feq("?PROCEEDBUTTON"), "Proceed with Job Re-Opening");
      // Deleting belongs to closing. changeJobs() also ignores the option when jobs are re-opened.
      window->hide(feq("?DELETEJOBS"));
    } else if (!tailored) {
      window->setText(feq("?PROMPT1"),
                      "     This process will close all the jobs you have tagged.  |Usually this means that Tallyra will post General "
                      "Ledger |transactions to move associated cost and revenue amounts |into tailored 'Closed Cost' and 'Closed "
                      "Revenue' accounts respectively.");
      window->setText(feq("?PROMPT3"), noAccounts);
      window->setText(feq("?PROMPT2"), "     The job will also be marked as Closed and can |then be deleted from the system.");
    }
    if (!tailored) {
      // Cleared before display() so that the box shows as empty. proceed() then takes the path
      // without ledger posting.
      ledger_ = 0;
      window->display();
      window->disable(feq("?MAKEGLTRANSACTIONS"));
    }
  }
  // Open invoices or later postings of the tagged jobs, told before anything
  // is written. False when the user stops.
  bool findingsAccepted() {
    // What another station posted since this window's walks began counts.
    db::latestReads();
    const db::ReadScope reads;
    // An empty optional means that the rows could not be read, which is not the same as zero
    // findings. In that case the second search is not started.
    const std::optional<std::size_t> open = FillOpenInvoices();
    // Transactions after the period before the current one count as later. In period 7 the limit
    // is 6, and with no current period it stays 0 instead of going negative.
    const std::int32_t limit = CURRENTFISCALPERIOD > 0 ? CURRENTFISCALPERIOD - 1 : 0;
    JobCloseFPLimit = limit;
    // Later payroll postings the user may not see still argue against
    // closing: they are counted, not listed.
    std::size_t unlisted = 0;
    const std::optional<std::size_t> listed = open ? FillRecentTransactions(limit, &unlisted) : std::nullopt;
    if (!listed) {
      // Findings with rows missing would let jobs close unwarned.
      const std::optional<db::ReadFailure> f = reads.failure();
      // A failure the scope recorded is told as it is; otherwise a general message about the
      // closing test's rows is shown.
      if (f)
        budgets::TellNothingChanged(*f);
      else
        budgets::TellNothingChanged(budgets::ReadingFailure("the closing test's rows"), reads.mark());
      return false;
    }
    const std::size_t invoices = *open;
    // Three listed and two unlisted transactions are reported as five, and the message says that
    // two of them are not shown.
    const std::size_t later = *listed + unlisted;
    if (invoices == 0 && later == 0) return true;
    const std::string notListed =
        unlisted == 0 ? std::string()
                      : " (" + std::to_string(unlisted) + " of them payroll transaction" + (unlisted == 1 ? "" : "s") +
                            " your user access does not list)";
    // Viewing the test brings the same question back with the counts already taken. The preset
    // button is the third, Stop, so a careless Enter closes nothing.
    for (;;) {
      const int choice = ui::MESSAGE(
          "The closing test found " + std::to_string(invoices) + " open receivables invoice" + (invoices == 1 ? "" : "s") + " and " +
              std::to_string(later) + " ledger transaction" + (later == 1 ? "" : "s") + " posted after fiscal period " +
              std::to_string(limit) + " for the tagged jobs" + notListed + ".||Do you wish to close the jobs anyway?",
          "Closing Test Findings", ui::Icon::Question, "&View Test|&Continue|&Stop", 3);
      if (choice == 1) {
        CloseJobTest();
        continue;
      }
      return choice == 2;
    }
  }
  // The posting lock: no other user of the company posting, and this user's
  // row (made when missing) marked, in one write.
  bool claimLock() {
    // Holding NETUSER from the search to the write keeps two stations from both finding nobody
    // posting and then both marking themselves.
    db::LOGOUT(5, NETUSER);
    if (rt::ERRORCODE()) {
      ui::MESSAGE("The posting lock could not be taken; nothing has been posted.", "Please Wait ...", ui::Icon::Information);
      return false;
    }
    // A user row that cannot be read may be another user posting: the lock
    // is not taken over it.
    const db::ReadScope reads;
    // Used after each reading step. It ends the transaction, puts the recorded error back for the
    // message, and makes claimLock() answer false.
    const auto unread = [&] {
      const std::optional<db::ReadFailure> f = reads.failure();
      if (!f) return false;
      db::ROLLBACK();
      rt::restoreError(f->error);
      budgets::TellNothingChanged(*f);
      return true;
    };
    db::CLEAR(NETUSER);
    db::SET(NETUSER);
    for (;;) {
      db::NEXT(NETUSER);
      if (rt::ERRORCODE()) break;
      // The user's own rows, rows of other companies and rows without an activity do not stand in
      // the way.
      if (same(NET.UserID.view(), USERID.view()) || !same(NET.CompanyID.view(), COMPANYID.view()) || NET.Activity.clip().empty())
        continue;
      const std::string user = NET.UserID.str(), activity = NET.Activity.clip();
      // The name and activity are copied first, then the transaction ends before the message is
      // shown. Other stations do not have to wait until the user answers it.
      db::ROLLBACK();
      db::CLEAR(USERFILE);
      USR.UserID = user;
      if (Access_USERFILE.TryFetch(USR_KEYUSERID) != db::Level::Benign) db::CLEAR(USERFILE);
      if (unread()) return false;
      ui::MESSAGE("Right now " + USR.FirstName.clip() + " " + rt::LEFT(USR.LastName.clip(), 1) + ". is " + activity + ".|" +
                      "You may post when they are finished.",
                  "Please Wait ...", ui::Icon::Information);
      return false;
    }
    // The walk ends on an error code, normally the end of the file. It can be cleared here because
    // a true read failure stays in the scope and is found by the next unread().
    rt::clearError();
    db::CLEAR(NETUSER);
    NET.UserID = USERID;
    NET.CompanyID = COMPANYID;
    const bool exists = Access_NETUSER.TryFetch(NET_KEYUSERCOMPANY) == db::Level::Benign;
    if (unread()) return false;
    if (!exists) {
      // A failed fetch may leave other values in the buffer, so the new row starts from a cleared
      // one with both key fields set.
      db::CLEAR(NETUSER);
      NET.UserID = USERID;
      NET.CompanyID = COMPANYID;
    }
    NET.Activity = kPosting;
    if ((exists ? Access_NETUSER.Update() : Access_NETUSER.Insert()) != db::Level::Benign) {
      db::ROLLBACK();
      return false;
    }
    db::COMMIT();
    // The lock counts as taken when the commit succeeded. It is now visible to other stations
    // before run() starts its own transaction.
    return rt::ERRORCODE() == 0;
  }
  // Blanks the activity but keeps the row, so the next claim finds it and updates it. A missing
  // row means there is nothing to release.
  void releaseLock() {
    db::CLEAR(NETUSER);
    NET.UserID = USERID;
    NET.CompanyID = COMPANYID;
    if (Access_NETUSER.TryFetch(NET_KEYUSERCOMPANY) != db::Level::Benign) return;
    NET.Activity = "";
    Access_NETUSER.Update();
  }
  // Goes through the conditions in turn and returns at the first that fails, leaving the window
  // open for another try. Jobs and ledger are not written before run().
  void proceed() {
    const std::size_t before = [] {
      auto lock = TAGQUE.lock();
      return TAGQUE.records();
    }();
    if (before == 0) return;
    // The closing test applies to closing; re-opening goes straight on.
    if (!reopen_ && !findingsAccepted()) return;
    {
      // A user row that cannot be read may ask for the backup: nothing is
      // posted without it.
      const db::ReadScope reads;
      db::CLEAR(USERFILE);
      USR.UserID = USERID;
      const bool found = Access_USERFILE.TryFetch(USR_KEYUSERID) == db::Level::Benign;
      if (const std::optional<db::ReadFailure> f = reads.failure()) {
        rt::restoreError(f->error);
        budgets::TellNothingChanged(*f);
        return;
      }
      // When the user's settings ask for a backup, the run goes on just if that backup reports
      // success.
      if (found && USR.BackupBeforePosting && !PREPOSTBACKUP()) return;
    }
    if (!ledger_) {
      // Without a ledger posting the period and date come from the user, with the current period
      // and today as the starting values. Both are written to the closed jobs later.
      SELECTEDFISCALPERIOD = CURRENTFISCALPERIOD;
      JobCloseDate.set(rt::TODAY());
      // Reset before the call so that an old answer cannot pass for consent; anything but 1 stops
      // here.
      ClosingProceed = 0;
      GETCLOSINGPERIOD();
      if (ClosingProceed != 1) return;
      run(false);
      return;
    }
    if (!claimLock()) return;
    run(true);
    // Reached however run() ended, since it reports its failures itself and returns normally.
    // Otherwise this user's mark would keep others from posting.
    releaseLock();
  }
  void run(bool ledger) {
    // Takes the files the run writes into one transaction, so that ledger rows, orders, stock and
    // jobs are saved or undone together. If this fails nothing has been changed and the window
    // stays open.
    db::LOGOUT(5, JCHEADER, JCCOST, GLTRANS, POMASTER, PODETAIL, INMASTER);
    if (rt::ERRORCODE()) {
      budgets::TellStartFailure(reopen_ ? "the re-opening was starting" : "the closing was starting",
                                "Another station is writing to the company's data, so the jobs could not be " +
                                    std::string(reopen_ ? "re-opened" : "closed") +
                                    ".  No job has changed; please try again.",
                                reopen_ ? "Job Re-Opening" : "Job Closing");
      return;
    }
    // A copy from before keepJobsAsRead() shortens the list, so that giveUp() can bring back the
    // full set of tags.
    const std::vector<std::uint32_t> tagged = tags();
    // Everything undone, the tags as they were, and the window closed.
    const auto giveUp = [&](const std::string& text) {
      // The rollback comes before the message, so the files are not held while the user reads it.
      db::ROLLBACK();
      setTags(tagged);
      POSTTYPE = 0;
      ui::MESSAGE(text, reopen_ ? "Job Re-Opening" : "Job Closing", ui::Icon::Exclamation);
      Response = classlib::RequestCancelled;
      window->close();
    };
    if (!keepJobsAsRead(tagged)) return giveUp("No job has changed; the tags are kept.");
    if (ledger) {
      // The value tells POSTINGCONTROL() which posting to make, and the same variable brings back
      // its answer. 99 is taken as done; another value undoes the run.
      POSTTYPE = reopen_ ? 15 : 8;
      POSTINGCONTROL();
      if (POSTTYPE != 99)
        return giveUp("The ledger posting did not complete (it answered " + std::to_string(POSTTYPE) +
                      ").  No job has changed and the tags are kept.");
    } else {
      POSTTYPE = 99;
    }
    // Comes after the posting because the closing date is looked up in the "J/C" ledger rows.
    if (!updateJobs(ledger)) return giveUp("No job has changed; the tags are kept.");
    db::COMMIT();
    if (rt::ERRORCODE()) return giveUp("The changes could not be saved.  No job has changed; the tags are kept.");
    POSTTYPE = 0;
    {
      // The tags are dropped after the commit has succeeded, since until then giveUp() may still
      // have to restore them.
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    ClosingRunDone = 1;
    ui::MESSAGE(doneText(ledger), reopen_ ? "Job Re-Opening" : "Job Closing", ui::Icon::Information);
    Response = classlib::RequestCompleted;
    window->close();
  }
  static std::vector<std::uint32_t> tags() { return TaggedJobs(); }
  static void setTags(const std::vector<std::uint32_t>& ids) { SetTaggedJobs(ids); }
  // Inside the run's transaction: each tagged job read again, and only those
  // still open (closed, when re-opening) as the browse listed them stay
  // tagged for the posting and the job updates. A job another station closed
  // (or re-opened, or deleted) since it was tagged is left as it is and
  // named: posting it again would post its entries twice. False, told, when
  // a job could not be read.
  bool keepJobsAsRead(const std::vector<std::uint32_t>& tagged) {
    // Both results are reset first, as doneText() reports them for this run alone.
    changedSince_.clear();
    gone_ = 0;
    std::vector<std::uint32_t> kept;
    const db::ReadScope reads;
    for (std::uint32_t id : tagged) {
      db::CLEAR(JCHEADER);
      JCH.RecordID = id;
      if (Access_JCHEADER.TryFetch(JCH_KEYRECORDID) != db::Level::Benign) {
        // A fetch can fail because the job is gone or because it could not be read. It is counted
        // as gone just when no read failure has been recorded.
        if (!reads.failure()) ++gone_;
        continue;
      }
      if (reopen_ ? JCH.Closed != 1 : JCH.Closed != 0) {
        changedSince_.push_back(JCH.JobID.clip());
        continue;
      }
      kept.push_back(id);
    }
    if (const std::optional<db::ReadFailure> f = reads.failure()) {
      rt::restoreError(f->error);
      budgets::TellNothingChanged(*f);
      return false;
    }
    // The kept list may be empty. The run then still goes through, and doneText() says that no job
    // was closed or re-opened.
    setTags(kept);
    return true;
  }
  // The first ten of `jobs`, then how many more.
  static std::string named(const std::vector<std::string>& jobs) {
    std::string text;
    // Twelve jobs give the first ten, separated by commas, followed by "and 2 more".
    for (std::size_t i = 0; i < jobs.size() && i < 10; ++i) text += (i == 0 ? "" : ", ") + jobs[i];
    if (jobs.size() > 10) text += " and " + std::to_string(jobs.size() - 10) + " more";
    return text;
  }
  // What the run did, naming the jobs, and the tagged jobs it left as they
  // were because they had changed since they were tagged.
  std::string doneText(bool ledger) const {
    // Builds the message from what was recorded during the run, not from the tags, which are
    // already emptied by then. Two closed jobs begin it as "2 jobs were closed: " with their
    // names.
    const std::size_t n = changed_.size();
    std::string text = n == 0 ? std::string("No job was ") : std::to_string(n) + (n == 1 ? " job was " : " jobs were ");
    text += reopen_ ? "re-opened" : deleteJobs_ ? "closed and deleted" : "closed";
    if (n != 0) text += ": " + named(changed_);
    text += ".";
    if (ledger && n != 0)
      text += std::string(n == 1 ? "|Its" : "|Their") +
              (reopen_ ? " closing entries in the General Ledger were reversed."
                       : " cost and revenue were posted to the closing accounts in the General Ledger.");
    if (const std::size_t m = changedSince_.size(); m != 0)
      text += "|" + named(changedSince_) + " had been " + (reopen_ ? "re-opened" : "closed") +
              " since " + (m == 1 ? "it was tagged and was left as it was" : "they were tagged and were left as they were") +
              (ledger ? ": nothing was posted for " + std::string(m == 1 ? "it." : "them.") : ".");
    if (gone_ != 0)
      text += "|" + std::to_string(gone_) + (gone_ == 1 ? " tagged job no longer exists." : " tagged jobs no longer exist.");
    return text;
  }
  bool updateJobs(bool ledger) {
    changed_.clear();
    // A job, order or line it could not read is not left as it was while the
    // others change (the ledger rows posted for it): the run writes nothing.
    const db::ReadScope reads;
    // The scope is asked after the loop because changeJobs() passes over a job it cannot fetch. If
    // the cause was a read failure, that is caught here and the run is undone.
    if (!changeJobs(ledger)) return false;
    if (const std::optional<db::ReadFailure> f = reads.failure()) {
      rt::restoreError(f->error);
      budgets::TellNothingChanged(*f);
      return false;
    }
    return true;
  }
  bool changeJobs(bool ledger) {
    for (std::uint32_t id : tags()) {
      db::CLEAR(JCHEADER);
      JCH.RecordID = id;
      // A job that is missing here is skipped, while one missing after its orders were changed
      // returns false below, because those changes must not stay without the job's own update.
      if (Access_JCHEADER.TryFetch(JCH_KEYRECORDID) != db::Level::Benign) continue;
      if (reconcile_ && !ReconcileJobOrders()) return false;
      // The job is loaded again after the order work, so that the update below starts from its
      // stored record.
      db::CLEAR(JCHEADER);
      JCH.RecordID = id;
      if (Access_JCHEADER.TryFetch(JCH_KEYRECORDID) != db::Level::Benign) return false;
      // Copied before the delete or update, as the name is still needed for the report afterwards.
      const std::string job = JCH.JobID.clip();
      if (deleteJobs_ && !reopen_) {
        // The deletion goes through the relation manager instead of the job file alone. No closing
        // fields are set for a deleted job.
        if (Relate_JCHEADER.Delete(0) != db::Level::Benign) return false;
        changed_.push_back(job);
        continue;
      }
      if (reopen_) {
        // Undoes the marks that closing sets in the other branch, including its period and date.
        JCH.Closed = 0;
        JCH.PrintBonding = 1;
        JCH.Active = 1;
        JCH.PeriodClosed = 0;
        JCH.DateClosed = 0;
      } else {
        JCH.Closed = 1;
        JCH.PrintBonding = 0;
        JCH.Active = 0;
        JCH.PeriodClosed = static_cast<std::uint16_t>(SELECTEDFISCALPERIOD);
        if (!ledger) {
          JCH.DateClosed = JobCloseDate.get();
        } else if (const rt::Date d = lastClosingDate(); d != 0) {
          JCH.DateClosed = d;
        }
        if (JCH.DateClosed == 0) JCH.DateClosed = rt::TODAY();
      }
      if (Access_JCHEADER.Update() != db::Level::Benign) return false;
      // Recorded after the update has succeeded, so the final message names no job that was passed
      // over.
      changed_.push_back(job);
    }
    return true;
  }

  std::vector<std::string> changed_;       // the jobs the run closed, deleted or re-opened
  std::vector<std::string> changedSince_;  // tagged jobs closed (re-opened) since they were tagged
  std::size_t gone_ = 0;                   // tagged jobs deleted since
  // Ledger posting is on unless the user or texts() clears it. Deleting jobs and reconciling
  // purchase orders have to be chosen.
  std::uint8_t ledger_ = 1, deleteJobs_ = 0, reconcile_ = 0;
  bool reopen_ = false;
};

}  // namespace

// Returns a copy in queue order, so callers can work through the ids without holding the lock.
std::vector<std::uint32_t> TaggedJobs() {
  std::vector<std::uint32_t> ids;
  auto lock = TAGQUE.lock();
  for (std::size_t i = 1; i <= TAGQUE.records(); ++i) ids.push_back(TAGQUE.at(i).RecordID);
  return ids;
}

// Replaces the whole queue under one lock, so no other thread sees it half filled. Unlike tag() it
// does not look for duplicates, so an id given twice would be stored twice.
void SetTaggedJobs(const std::vector<std::uint32_t>& ids) {
  auto lock = TAGQUE.lock();
  TAGQUE.free();
  for (std::uint32_t id : ids) {
    TAGQUE.RecordID = id;
    TAGQUE.add();
  }
}

// Checks the right again, since the run window writes on its own account. It returns nothing: the
// browse learns of a finished run from ClosingRunDone and the emptied tags.
void CloseJobs() {
  if (!MayCloseJobs()) return;
  RunWindow w;
  w.Run();
}

}  // namespace tlyjc
