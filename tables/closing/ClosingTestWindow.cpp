// "Test Jobs Before Closing": open invoices and later postings of the
// tagged jobs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/SendToWindow.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/closing/ClosingWindow.h"
#include "tables/closing/JobClosing.h"
#include "tables/closing/QueueRows.h"
#include "tables/jobaux/Closing.h"
#include "tables/jobaux/PayrollRule.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

// Fills two in-memory queues for the tagged jobs, one of open receivable invoices and one of
// posted ledger lines after a chosen fiscal period, and shows both in a window that can print them
// or send them on. The fills work through shared record buffers, so each saves JCH, fetches the
// tagged jobs into it and puts it back. The window fills both queues before it opens; a later
// change of period refills the ledger queue alone. A fill with a failed read empties its queue and
// returns nullopt, so that a partial list is not shown.
extern "C" void BROWSEGLFISCAL();

namespace tlyjc {

namespace {

// Copies the ids out under the queue's lock, which ends with this function, so the long database
// walks of the fills do not hold it. The queue is numbered from 1, hence the loop bounds.
std::vector<std::uint32_t> taggedIds() {
  std::vector<std::uint32_t> ids;
  auto lock = TAGQUE.lock();
  for (std::size_t i = 1; i <= TAGQUE.records(); ++i) ids.push_back(TAGQUE.at(i).RecordID);
  return ids;
}

// The tagged job by record id into JCH; false when it is gone.
bool fetchJob(std::uint32_t id) {
  // The fetch replaces the whole JCH buffer, even when the job is gone; callers that must keep the
  // current job save JCH first.
  db::CLEAR(JCHEADER);
  JCH.RecordID = id;
  return Access_JCHEADER.TryFetch(JCH_KEYRECORDID) == db::Level::Benign;
}

// The tables the two queues are filled from, opened for the fill.
db::ManagerScope openQueueTables() {
  return db::ManagerScope{Access_JCHEADER, Access_ARINV, Access_ARINVREC, Access_ARRCPT, Access_ARCUST, Access_GLTRANS};
}

}  // namespace

// Works in two passes per job: the first walks the job's invoices and keeps their ids, the second
// fetches each one again and sets its receipts against it. Returns the number of rows queued,
// which may be 0, or nullopt when a read failed.
std::optional<std::size_t> FillOpenInvoices() {
  const db::ManagerScope open = openQueueTables();
  const db::ReadScope reads;
  const auto savedJch = JCH;
  auto lock = OpenInvoiceQueue.lock();
  OpenInvoiceQueue.free();
  for (std::uint32_t id : taggedIds()) {
    if (!fetchJob(id)) continue;
    const std::string job = JCH.JobID.str();
    // The ids are gathered before any invoice is worked on, because the second pass clears and
    // refetches the same ARINV buffer that this walk reads through.
    std::vector<std::uint32_t> invoices;
    db::CLEAR(ARINV);
    ARI.JobID = job;
    db::SET(ARI_KEYJOBID, ARI_KEYJOBID);
    for (;;) {
      db::NEXT(ARINV);
      // The key walk runs on into the next job's invoices, so a changed job id ends it just as an
      // error or the end of the table does.
      if (rt::ERRORCODE() || ARI.JobID.str() != job) break;
      if (ARI.Type.str() == "P" || ARI.Status != 1) continue;
      invoices.push_back(ARI.InvoiceID);
    }
    for (std::uint32_t inv : invoices) {
      db::CLEAR(ARINV);
      ARI.InvoiceID = inv;
      // An invoice that has gone since the first pass is left out, and the rest are still listed.
      if (Access_ARINV.TryFetch(ARI_KEYINVOICEID) != db::Level::Benign) continue;
      rt::Decimal applied, retentionPaid;
      db::CLEAR(ARINVREC);
      ARIR.InvoiceID = inv;
      db::SET(ARIR_KEYINVOICEID, ARIR_KEYINVOICEID);
      std::vector<ARINVREC_Record> apps;
      for (;;) {
        db::NEXT(ARINVREC);
        if (rt::ERRORCODE() || ARIR.InvoiceID != inv) break;
        apps.push_back(ARIR);
      }
      for (const auto& a : apps) {
        db::CLEAR(ARRCPT);
        ARR.ReceiptNumber = a.ReceiptNumber;
        // An application counts only if its receipt can be fetched and has a Status other than 0;
        // otherwise the amount stays open on the invoice.
        if (Access_ARRCPT.TryFetch(ARR_KEYRECEIPTNUMBER) != db::Level::Benign || ARR.Status == 0) continue;
        applied = applied + a.AmountApplied.value() + a.OtherApplied.value();
        retentionPaid = retentionPaid + a.RetentionApplied.value();
      }
      // With an invoice of 1000.00, retention of 100.00 and 500.00 applied, 50.00 of it to
      // retention, the open amount is 500.00. The net part is (1000 - 100) - (500 - 50) = 450.00
      // and the open retention is (100 - 0) - 50 = 50.00 when none was cleared.
      const rt::Decimal open = ARI.InvoiceAmount.value() - applied;
      // Only an exact zero is dropped; an overpaid invoice has a negative open amount and stays in
      // the list.
      if (open.isZero()) continue;
      OpenInvoiceQueue.clearBuffer();
      OpenInvoiceQueue.IQJOBID = job;
      OpenInvoiceQueue.IQINVOICEID = static_cast<std::int32_t>(ARI.InvoiceID);
      OpenInvoiceQueue.IQINVOICENO = ARI.InvoiceNo;
      OpenInvoiceQueue.IQINVOICEDATE = ARI.InvoiceDate;
      OpenInvoiceQueue.IQCUSTOMERID = static_cast<std::int32_t>(ARI.CustomerID);
      OpenInvoiceQueue.IQAMOUNT = open;
      OpenInvoiceQueue.IQNETOPEN = (ARI.InvoiceAmount.value() - ARI.Retention.value()) - (applied - retentionPaid);
      OpenInvoiceQueue.IQRETENTIONOPEN = (ARI.Retention.value() - ARI.RetentionCleared.value()) - retentionPaid;
      db::CLEAR(ARCUST);
      ARC.CustomerID = ARI.CustomerID;
      // A customer that cannot be found leaves the name blank from clearBuffer, and the invoice is
      // queued all the same.
      if (Access_ARCUST.TryFetch(ARC_KEYCUSTOMERID) == db::Level::Benign) OpenInvoiceQueue.IQCUSTOMERNAME = ARC.CustomerName.str();
      OpenInvoiceQueue.add();
    }
  }
  // Put back before the check for failed reads, so both ways out leave the caller's job in the
  // buffer.
  JCH = savedJch;
  // Invoices missing from the list would pass for the whole of them.
  if (!reads.whole()) {
    OpenInvoiceQueue.free();
    return std::nullopt;
  }
  return OpenInvoiceQueue.records();
}

// Takes the ledger lines whose period is strictly later than afterPeriod and that are posted, and
// leaves out payroll lines the signed-on user may not see. The number of lines left out goes to
// `unlisted` when the caller passes one; it stays 0 if the fill fails.
std::optional<std::size_t> FillRecentTransactions(std::int32_t afterPeriod, std::size_t* unlisted) {
  const db::ManagerScope open = openQueueTables();
  const db::ReadScope reads;
  const auto savedJch = JCH;
  auto lock = RecentTransactionQueue.lock();
  RecentTransactionQueue.free();
  if (unlisted) *unlisted = 0;
  // Without the user's rights every payroll line would pass for one he may
  // not see.
  PayrollRule payroll;
  // The queue is already empty here and JCH not yet touched, so this early return needs no
  // cleanup.
  if (!payroll.readSignedOnUser()) return std::nullopt;
  std::size_t kept = 0;
  for (std::uint32_t id : taggedIds()) {
    if (!fetchJob(id)) continue;
    const std::string job = JCH.JobID.str();
    db::CLEAR(GLTRANS);
    GLT.JobID = job;
    db::SET(GLT_KEYJOBID, GLT_KEYJOBID);
    for (;;) {
      db::NEXT(GLTRANS);
      // Both ids are compared in upper case, so lines whose job id differs only in case still
      // belong to the job and do not end the walk.
      if (rt::ERRORCODE() || rt::UPPER(GLT.JobID.str()) != rt::UPPER(job)) break;
      const std::int64_t fp = static_cast<std::int64_t>(GLT.FiscalPeriod.value().toDouble());
      // With afterPeriod 24, a line of period 24 is skipped and a line of period 25 goes on if its
      // Posted is 1.
      if (fp <= afterPeriod || GLT.Posted != 1) continue;
      // This test comes after the period and posting tests, so the count holds only lines that
      // would otherwise have been listed.
      if (!payroll.showsRow(GLT.EmployeeID, GLT.PRTransIID, GLT.Description.view())) {
        ++kept;
        continue;
      }
      RecentTransactionQueue.clearBuffer();
      RecentTransactionQueue.TQJOBID = job;
      RecentTransactionQueue.TQREFNO = static_cast<std::int32_t>(GLT.RecordID);
      RecentTransactionQueue.TQJOURNALID = GLT.JournalID;
      RecentTransactionQueue.TQJOURNALNO = static_cast<std::int32_t>(GLT.JournalNo.value().toDouble());
      RecentTransactionQueue.TQDATE = GLT.TransDate;
      RecentTransactionQueue.TQFP = static_cast<std::int16_t>(fp);
      // Credits are shown as negative amounts: a "C" line of 250.00 becomes -250.00, and a line
      // with another code keeps its sign.
      RecentTransactionQueue.TQAMOUNT = GLT.CreditDebit.str() == "C" ? rt::Decimal() - GLT.Amount.value() : GLT.Amount.value();
      RecentTransactionQueue.add();
    }
  }
  JCH = savedJch;
  if (!reads.whole()) {
    RecentTransactionQueue.free();
    return std::nullopt;
  }
  // The lines were added in the order of the tags; the sort puts them in job order for the list.
  RecentTransactionQueue.sort(rt::QueueKey<RecentTransactionRow>{rt::asc(&RecentTransactionRow::TQJOBID)});
  if (unlisted) *unlisted = kept;
  return RecentTransactionQueue.records();
}

namespace {

// Pictures pad on the left, so leading blanks go as well as trailing ones; a text of blanks alone
// gives an empty string.
std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : rt::CLIP(s.substr(b));
}

// Gives the text of one cell, with columns counted from 1 in the order of the list; a column
// outside 1 to 7 is empty. The net and retention parts of the row have no column here.
std::string invoiceCell(const OpenInvoiceRow& r, int column) {
  switch (column) {
    case 1: return r.IQJOBID.clip();
    case 2: return trimmed(rt::FORMAT(static_cast<long long>(r.IQINVOICEID), "@n13_"));
    case 3: return r.IQINVOICENO.clip();
    case 4: return trimmed(rt::FORMAT(static_cast<long long>(r.IQINVOICEDATE), "@d1b"));
    case 5: return trimmed(rt::FORMAT(static_cast<long long>(r.IQCUSTOMERID), "@n_6"));
    case 6: return r.IQCUSTOMERNAME.clip();
    case 7: return trimmed(rt::FORMAT(r.IQAMOUNT.value(), "@n-17.2"));
    default: return {};
  }
}

// The counterpart of invoiceCell for the ledger list. The case numbers must stay in step with the
// columns of the second list.
std::string transactionCell(const RecentTransactionRow& r, int column) {
  switch (column) {
    case 1: return r.TQJOBID.clip();
    case 2: return trimmed(rt::FORMAT(static_cast<long long>(r.TQREFNO), "@n13_"));
    case 3: return r.TQJOURNALID.clip();
    case 4: return trimmed(rt::FORMAT(static_cast<long long>(r.TQJOURNALNO), "@n13_"));
    case 5: return trimmed(rt::FORMAT(static_cast<long long>(r.TQDATE), "@d1b"));
    case 6: return trimmed(rt::FORMAT(static_cast<long long>(r.TQFP), "@n6"));
    case 7: return trimmed(rt::FORMAT(r.TQAMOUNT.value(), "@n-17.2"));
    default: return {};
  }
}

// Holds the chosen period and the texts bound to the window, while the rows themselves stay in the
// two global queues and are read through the adapters. Whatever refills a queue must call counts()
// afterwards, so that the lists, totals and send buttons follow.
class TestWindow : public ClosingWindow {
 public:
  TestWindow() : ClosingWindow("CLOSEJOBTEST$WINDOW", "CloseJobTest") {}
  int Init() override {
    // Opened before the base Init, because showDescription reads this table while the window is
    // still being prepared.
    files_.open(Relate_GLFISCAL);
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    // Starts one period before the current one, so that the current period's lines are listed:
    // current period 25 gives a limit of 24. Without a current period the limit is 0.
    limit_ = CURRENTFISCALPERIOD > 0 ? CURRENTFISCALPERIOD - 1 : 0;
    JobCloseFPLimit = limit_;
    window->bind("JobCloseFPLimit", limit_);
    window->bind("FPDescription", description_);
    window->bind("LOC:RecordCountDisplay", invoiceCount_);
    window->bind("LOC:RecordCountDisplay2", transactionCount_);
    window->setList(feq("?LIST1"), &invoices_);
    window->setList(feq("?LIST2"), &transactions_);
    showDescription();
    {
      ui::BusyCursor wait;
      const db::ReadScope reads;
      // Lists with rows missing would pass for the jobs' whole findings.
      if (!FillOpenInvoices() || !FillRecentTransactions(limit_)) {
        reads.tellUnlessWhole(*Access_GLTRANS.Errors());
        Response = classlib::RequestCancelled;
        return classlib::Level::Notify;
      }
    }
    // The window is not open yet, so this sets only the two texts; the buttons are therefore set
    // separately after Open().
    counts();
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.helpTopic = "html/JC_Job_Closing.htm#test_tagged_jobs__button_";
    Frame.keyboardNavigation = true;
    Open();
    if (!GLO.RECORDCOUNTS) {
      window->hide(feq("?LOC:RECORDCOUNTDISPLAY"));
      window->hide(feq("?LOC:RECORDCOUNTDISPLAY2"));
    }
    window->alert(ui::Key::F2, feq("?JOBCLOSEFPLIMIT"));
    window->alert(ui::Key::MouseRight, feq("?PRINT"));
    sendButtons();
    return rv;
  }
  int TakeEvent() override {
    const int ev = window->event();
    if (ev == ui::Event::AlertKey && window->keyCode() == ui::Key::F2 && window->field() == feq("?JOBCLOSEFPLIMIT")) {
      window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      return classlib::Level::Benign;
    }
    if (ev == ui::Event::AlertKey && window->keyCode() == ui::Key::MouseRight && window->field() == feq("?PRINT")) {
      const int choice = ui::POPUP("&Preview the Report to Screen|Print Report Directly to Default Printer|Cancel");
      if (choice == 1) window->post(ui::Event::Accepted, feq("?PRINT"));
      if (choice == 2) {
        // Switches the preview off for this one print; the handler of the posted event sets it
        // back to 1 after printing.
        GLO.PRINTPREVIEW = 0;
        window->post(ui::Event::Accepted, feq("?PRINT"));
      }
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeEvent();
  }
  // Handles the window's own controls and then passes the event to the base class, except for the
  // close button, which ends here.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JOBCLOSEFPLIMIT")) {
      window->update(f);
      periodAccepted();
    } else if (f == feq("?CALLLOOKUP")) {
      window->update();
      db::CLEAR(GLFISCAL);
      // Loads the current limit into the buffer before the browse, and the choice comes back in
      // the same buffer; a cancelled browse leaves limit_ as it was.
      GLF.FiscalPeriod = static_cast<std::uint16_t>(limit_);
      GLOBALREQUEST = SelectRecord;
      BROWSEGLFISCAL();
      if (GLOBALRESPONSE == RequestCompleted) limit_ = GLF.FiscalPeriod;
      periodAccepted();
    } else if (f == feq("?PRINT")) {
      PRINTJOBCLOSETEST();
      if (GLO.PRINTPREVIEW == 0) GLO.PRINTPREVIEW = 1;
    } else if (f == feq("?SENDTO")) {
      SendListContents(*window, feq("?LIST1"), invoices_, *invoiceGroup_, "Open Accounts Receivable Invoices",
                       "\\Zentrova\\Open AR Billings", {});
    } else if (f == feq("?SENDTO:2")) {
      SendListContents(*window, feq("?LIST2"), transactions_, *transactionGroup_, "Recent Transactions",
                       "\\Zentrova\\Job Transactions", {});
    } else if (f == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (!Response) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  // A period that cannot be read is told and keeps the description shown;
  // it is not taken for a period to look up.
  bool showDescription(bool* unread = nullptr) {
    const db::ReadScope reads;
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(limit_);
    // A negative limit is refused before the fetch, since the cast above would turn -1 into 65535
    // and look up a period nobody entered.
    const bool found = limit_ >= 0 && Access_GLFISCAL.TryFetch(GLF_KEYFISCALPERIODDOWN) == db::Level::Benign;
    if (!reads.tellUnlessWhole(*Access_GLFISCAL.Errors())) {
      rt::clearError();
      if (unread) *unread = true;
      return false;
    }
    description_ = found ? GLF.Description.clip() : std::string();
    window->display();
    return found;
  }
  // Settles the period first and refills the ledger list afterwards. The invoice list does not
  // depend on the period and is left alone.
  void periodAccepted() {
    bool unread = false;
    bool found = showDescription(&unread);
    // The browse is offered only for a nonzero period that was read and not found. During the
    // accept-all pass, or after a failed read, the entry stands as typed.
    if (!InAcceptAll() && limit_ != 0 && !found && !unread) {
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(limit_);
      GLOBALREQUEST = SelectRecord;
      BROWSEGLFISCAL();
      if (GLOBALRESPONSE == RequestCompleted) {
        limit_ = GLF.FiscalPeriod;
        found = showDescription();
      } else {
        // A cancelled browse puts the cursor back on the period, but the refill below still runs
        // with the limit as typed.
        window->select(feq("?JOBCLOSEFPLIMIT"));
      }
    }
    JobCloseFPLimit = limit_;
    {
      ui::BusyCursor wait;
      const db::ReadScope reads;
      // A failed fill has emptied the queue, so after the message counts() shows no ledger rows.
      if (!FillRecentTransactions(limit_)) reads.tellUnlessWhole(*Access_GLTRANS.Errors());
    }
    counts();
  }
  void counts() {
    invoiceCount_ = RecordCountText(invoices_.rowCount());
    transactionCount_ = RecordCountText(transactions_.rowCount());
    // Before opening there is nothing to redraw, and Init uses this method at that stage just to
    // set the texts.
    if (window->isOpen()) {
      window->changed(feq("?LIST1"));
      window->changed(feq("?LIST2"));
      window->display();
      sendButtons();
    }
  }
  void sendButtons() {
    EnableSendTo(*window, feq("?SENDTO"), invoices_);
    EnableSendTo(*window, feq("?SENDTO:2"), transactions_);
  }

  // The last period left out of the ledger list; bound to the entry field and copied to the global
  // JobCloseFPLimit whenever a period is accepted.
  std::int32_t limit_ = 0;
  rt::FString<40> description_;
  rt::FString<20> invoiceCount_, transactionCount_;
  // These adapters refer to the global queues and turn rows into text through the cell functions,
  // so a refill needs no new setList.
  QueueRows<OpenInvoiceRow> invoices_{OpenInvoiceQueue, invoiceCell};
  QueueRows<RecentTransactionRow> transactions_{RecentTransactionQueue, transactionCell};
  std::unique_ptr<SENDTOWINDOWPARAMETERSTYPE> invoiceGroup_ = std::make_unique<SENDTOWINDOWPARAMETERSTYPE>(),
      transactionGroup_ = std::make_unique<SENDTOWINDOWPARAMETERSTYPE>();
};

}  // namespace

void CloseJobTest() {
  // The right to close jobs is asked for before the window object exists; without it nothing is
  // opened or filled.
  if (!MayCloseJobs()) return;
  TestWindow w;
  w.Run();
}

}  // namespace tlyjc
