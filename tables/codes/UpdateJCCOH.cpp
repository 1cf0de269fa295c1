// The change-order header form "Update the JCCOHead File": one change order
// of the job open in the job form, with its lines, notes and attachments.
// OK applies what the change order now does to the job, taking back what it
// did when the form opened, in one transaction (ChangeOrderEffect.h).
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/CALENDARCLASS.h"
#include "classlib/Constants.h"
#include "classlib/RecordFile.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "kits/tagHTMLHelp.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "tables/codes/ChangeOrderAttachments.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/codes/ChangeOrderForms.h"
#include "tables/codes/JobTotals.h"
#include "tables/codes/ReservedRecord.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Events.h"

// Edits one change order in the shared JCCOH buffer, while its lines are stored at once by a
// separate line form run from the list. Init takes a picture of the change order as stored
// (before_, keptLines_, opening_) ahead of anything the user can do. Save hands that picture with
// the edited buffer to SaveChangeOrder, and TakeCloseEvent uses the kept lines to undo line edits
// when a change is cancelled. JCH, the job's record, supplies the phase setting and contract
// amounts, so it has to be loaded before the form runs.
extern "C" void UpdateJCCOH();

namespace tlyjc {
namespace {

using classlib::Level::Benign;
using classlib::Level::Notify;

class DetailList : public classlib::BROWSECLASS {};

class HeaderForm : public AuxWindow {
 public:
  HeaderForm() : AuxWindow("UPDATEJCCOH$WINDOW", "UpdateJCCOH"), file_(Access_JCCOH, "JCCOH") {
    PrimeAtOnce = true;
    CallerPrimed = {"JCCOH:JobID"};
    // Reserved with no status: nothing of it is applied until OK, so a
    // cancel takes nothing back, and goes with all filed under it.
    file_.blank = [] {
      // The job ID is carried over PrimeRecord so that the blank row still belongs to the caller's
      // job, whatever the priming does to the field.
      const auto job = JCCOH.JobID;
      Access_JCCOH.PrimeRecord();
      JCCOH.JobID = job;
    };
    file_.defaults = [this] {
      // The reserved row's COID is remembered here because giving up needs to know which row to
      // delete, even if the JCCOH buffer holds something else by then.
      reservedCoid_ = JCCOH.COID;
      JCCOH.OriginationDate = rt::TODAY();
      JCCOH.Status = "Approved";
      JCCOH.UserID = USERID;
    };
    file_.giveUp = [this](std::int64_t) { return DeleteChangeOrder(reservedCoid_, true); };
    file_.save = [this](bool insert) { return Save(insert); };
    file_.erase = [this] { return DeleteChangeOrder(JCCOH.COID, false, before_.version) ? Benign : Notify; };
  }

  int Init() override {
    for (auto* fm : managers()) files_.open(*fm);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != Benign || !window) return rv;
    window->setTitle(Request == classlib::InsertRecord ? "Adding a Change Order"
                     : Request == classlib::ChangeRecord
                         ? "Changing a Change Order  (Job " + JCCOH.JobID.clip() + ", Change Order " +
                               JCCOH.ChangeOrderID.clip() + ")"
                         : "View Record");
    // The base Init has to run first, because a new change order gets its reserved row there. From
    // here on coid_ identifies the change order, whatever the buffer holds.
    coid_ = JCCOH.COID;
    readSettings();
    // What the change order had applied when the form opened (a new one's
    // reserved row applies nothing) with the header's version, so OK saves
    // only over the change order as read; and its lines as stored, so Cancel
    // can put back what the line form stored since (and nothing else).
    const db::ReadMark reads = db::readMark();
    if (Request != classlib::ViewRecord) before_ = StoredChangeOrder(coid_);
    keptLines_ = StoredLines(coid_);
    keptDelays_ = StoredDelays(keptLines_);
    if (const std::optional<db::ReadFailure> f = db::readFailureSince(reads)) {
      // Saved against a part of its lines, or cancelled back to them, the
      // change order would lose the rest: the form does not open.
      rt::restoreError(f->error);
      Access_JCCOH.Errors()->ThrowFile("Reading", f->table);
      return Notify;
    }
    FillSnapshotQueue(coid_, before_);
    // Both opening values are taken before refreshTotals below, which writes JCCOH.BudgetAmt, and
    // before the user can edit. Taken later, the log texts and the draw-line questions would start
    // from values already altered.
    opening_ = CurrentHeaderValues();
    openingContract_ = JCH.CurrentContract.value();
    bindFields();
    setUpDetailList();
    attachments_.Init(*this, coid_);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.spellProcedure = 142;
    Frame.helpTopic = "html/JC_Change_Order.htm";
    Frame.tabHelp = {{"?TAB:GENERAL", "html/JC_Change_Order.htm#general_information"},
                     {"?TAB:NOTES", "html/JC_Change_Order.htm#notes_tab"},
                     {"?TAB:ATTACHMENTS", "html/JC_Change_Order.htm#attachments_tab"}};
    Frame.autoEntrySection = "UpdateJCCOH";
    Frame.autoEntryControls = {"?JCCOH:ChangeOrderID", "?JCCOH:Description", "?JCCOH:PaymentDescription"};
    Frame.caseRules = {{"?JCCOH:DESCRIPTION", "JCCOH:Description"}};
    Frame.historyControls = {"?JCCOH:CHANGEORDERID",      "?JCCOH:DESCRIPTION",        "?JCCOH:STATUS",
                             "?JCCOH:USERID",             "?JCCOH:REQUESTEDAMT",       "?JCCOH:APPROVEDAMT",
                             "?JCCOH:QUANTITY",           "?JCCOH:ORIGINATIONDATE",    "?JCCOH:AEDATE",
                             "?JCCOH:RESPONSENEEDEDDATE", "?JCCOH:RESPONSERECVDDATE",  "?JCCOH:MEMO",
                             "?JCCOH:APPROVEDTIME",       "?JCCOH:PAYMENTDESCRIPTION"};
    namespace R = classlib::Resize;
    Frame.resize = {{"?SHEET", R::LockPosition, R::Resize},
                    {"?DATEGROUP", R::LockPosition, R::LockSize},
                    {"?DETAILGROUP", R::LockPosition, R::ResizeHeight},
                    {"?DETAILLIST", R::LockPosition, R::ResizeHeight},
                    {"?NOTELIST", R::LockPosition, R::Resize},
                    {"?IMAGELIST", R::LockPosition, R::ResizeHeight}};
    for (const char* bottom : {"?MEMOGROUP", "?JCCOH:MEMO", "?JCCOH:APPROVEDTIME:PROMPT", "?JCCOH:APPROVEDTIME",
                               "?JCCOH:PAYMENTDESCRIPTION:PROMPT", "?JCCOH:PAYMENTDESCRIPTION", "?INSERT", "?CHANGE",
                               "?DELETE", "?INSERT:2", "?CHANGE:2", "?DELETE:2", "?TAG", "?TAGALL", "?UNTAGALL",
                               "?PRINTNOTES", "?ADDIMAGE", "?CHANGE:3", "?DELETE:3", "?OPENIMAGE", "?PRINTCO", "?OK",
                               "?CANCEL", "?HELP"})
      Frame.resize.push_back({bottom, R::FixBottom, R::LockSize});
    Frame.resize.push_back({"?SENDTO", R::FixRightBottom, R::LockSize});
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Open();
    window->setDropId(0, "");  // files are taken only while the attachments are shown
    fillUsers();
    fillPhases();
    for (int i = 1; i <= 4; ++i) AlertDateEntry(feq(dateEntry(i)));
    window->alert(ui::Key::Alt | 'I');
    if (NewJobFlag.get() == 1) window->disable(feq("?PRINTCO"));
    setApprovedCaption();
    // The totals come before TakeSnapshot because refreshTotals changes JCCOH.BudgetAmt. In the
    // other order an untouched form could look edited.
    refreshTotals();
    window->display();
    TakeSnapshot();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCCOH:STATUS")) {
      window->update(f);
      setApprovedCaption();
    } else if (f == feq("?JCCOH:APPROVEDAMT") && !InAcceptAll()) {
      window->update(f);
      refreshTotals();
    } else if (f == feq("?JCCOH:CHANGEORDERID") && !InAcceptAll()) {
      window->update(f);
      // The check is skipped in the accept-all pass, so OK does not repeat a question already
      // answered. Answering No returns Notify, which stops the accept here before the attachments
      // and the base class see it.
      if (!checkDuplicate()) return Notify;
    } else if (f == feq("?PRINTCO")) {
      print();
      return Benign;
    } else if (f == feq("?HELP")) {
      Furniture().Help().ShowTopic();
      return Benign;
    } else {
      for (int i = 1; i <= 4; ++i)
        if (f == feq(calendarButton(i))) {
          calendar(i);
          return Benign;
        }
    }
    if (attachments_.TakeAccepted(f)) return Benign;
    return AuxWindow::TakeAccepted();
  }

  int TakeEvent() override {
    // The lists on this form would take a close for a completed browse; the
    // form is saved only by OK.
    if (window->event() == ui::Event::CloseWindow && Response == 0) Response = classlib::RequestCancelled;
    if (window->event() == ui::Event::AlertKey) {
      for (int i = 1; i <= 4; ++i) {
        rt::Date d = dateField(i);
        if (TakeDateKey(feq(dateEntry(i)), feq(calendarButton(i)), d)) {
          setDateField(i, d);
          return Benign;
        }
      }
      if (window->keyCode() == (ui::Key::Alt | 'I')) {
        window->post(ui::Event::Accepted, feq("?INSERT"));
        return Benign;
      }
    }
    if (attachments_.TakeEvent()) return Benign;
    return AuxWindow::TakeEvent();
  }

  // Stored lines are put back for a cancelled change alone. A new change order needs no such step,
  // as giving it up deletes the reserved row with what is filed under it, and a view cannot run
  // the line form.
  int TakeCloseEvent() override {
    const int rv = AuxWindow::TakeCloseEvent();
    // If the base class refuses the close, the form stays open and nothing may be put back yet. A
    // completed request keeps its lines too, since Save has already applied them.
    if (rv != Benign || Response == classlib::RequestCompleted) return rv;
    // The line form stores its lines at once: a cancelled change puts them
    // back as they were, so the budgets stay in step with the stored lines.
    if (Request == classlib::ChangeRecord && !linesLeft_.lines.empty())
      RestoreChangeOrderLines(coid_, before_.version, keptLines_, keptDelays_, linesLeft_);
    return rv;
  }

  int Kill() override {
    const int rv = AuxWindow::Kill();
    attachments_.Kill();
    return rv;
  }

  // OK: everything the change order now does, in one transaction.
  int Save(bool insert) {
    // When the job keeps change orders by phase, the phase is read back from the list here,
    // because the list is bound to a caption and not to JCCOH.PhaseID.
    if (JCH.ChangeOrdersInPhase == 1) JCCOH.PhaseID = chosenPhaseId();
    const rt::Decimal sum = NewContractSum(JCCOH.JobID.view(), JCCOH.COID, JCCOH.OriginationDate,
                                           JCH.OriginalContract.value(), JCCOH.Status.view(),
                                           JCCOH.ApprovedAmt.value());
    // The sum is tested against the field's range before it is assigned, so a total that is too
    // large stops OK with a message and does not reach the record.
    if (!decltype(JCCOH.NewContractSum)::holds(sum)) {
      ShowMessage({TooLargeForItsField("Job " + JCCOH.JobID.clip() + ", change order " + JCCOH.ChangeOrderID.clip(),
                                       "new contract sum", sum),
                   "", MessageIcon::Exclamation});
      return Notify;
    }
    JCCOH.NewContractSum = sum;
    // MarkBlankLines works on a copy, with a limit of 2000. The record's memo is replaced after it
    // succeeds, so a refused text stays as the user typed it.
    std::string memo(JCCOH.Memo.view()), tooLong;
    if (!MarkBlankLines(memo, 2000, "The text \"Contract is changed as follows\"", tooLong)) {
      ShowMessage({tooLong, "Text Too Long", MessageIcon::Exclamation});
      window->select(feq("?JCCOH:MEMO"));
      return Notify;
    }
    JCCOH.Memo = memo;
    ChangeOrderSave save;
    save.before = before_;
    save.insert = insert;
    save.changeOrdersInPhase = JCH.ChangeOrdersInPhase == 1;
    // Asked before the transaction starts, so no lock waits on the user.
    if (JCH.ChangeOrdersInPhase == 0) {
      // No value in the optional means the user did not go through with the questions, and OK
      // stops with nothing stored. An empty vector is different: the save goes on.
      std::optional<std::vector<DrawLineUpdate>> drawLines = AskDrawLineUpdates(opening_);
      if (!drawLines) return Notify;
      save.drawLines = std::move(*drawLines);
    }
    if (GLO.LOGUSERACTIVITY == 2) save.logTexts = ChangeOrderLogTexts(insert, opening_, CurrentHeaderValues());
    if (!SaveChangeOrder(save)) return Notify;
    ChangeOrderListChanged.set(1);
    return Benign;
  }

 private:
  static std::vector<db::FILEMANAGER*> managers() {
    return {&Access_IMAGES, &Access_JCCOD,    &Access_JCCOHALIAS, &Access_SYSTEMS, &Access_USERFILE,
            &Access_USERLOG, &Access_JCCOST,  &Access_JCHEADER,   &Access_JCPHASE, &Access_APVENDOR,
            &Access_NOTES,  &Access_JCCOH};
  }
  // The four date helpers share the index i, which must be 1 to 4 because the label tables are
  // read at i - 1. For i = 2 they give ?JCCOH:AEDATE, ?CALENDAR:2 and the field AEDate.
  static const char* dateEntry(int i) {
    static const char* const labels[] = {"?JCCOH:ORIGINATIONDATE", "?JCCOH:AEDATE", "?JCCOH:RESPONSENEEDEDDATE",
                                         "?JCCOH:RESPONSERECVDDATE"};
    return labels[i - 1];
  }
  static const char* calendarButton(int i) {
    static const char* const labels[] = {"?CALENDAR:1", "?CALENDAR:2", "?CALENDAR:3", "?CALENDAR:4"};
    return labels[i - 1];
  }
  rt::Date dateField(int i) const {
    switch (i) {
      case 1: return JCCOH.OriginationDate;
      case 2: return JCCOH.AEDate;
      case 3: return JCCOH.ResponseNeededDate;
      default: return JCCOH.ResponseRecvdDate;
    }
  }
  void setDateField(int i, rt::Date d) {
    switch (i) {
      case 1: JCCOH.OriginationDate = d; break;
      case 2: JCCOH.AEDate = d; break;
      case 3: JCCOH.ResponseNeededDate = d; break;
      default: JCCOH.ResponseRecvdDate = d; break;
    }
    window->display(feq(dateEntry(i)));
  }
  void calendar(int i) {
    // Typed entries are copied to the record first; otherwise the display at the end would draw
    // the old values over them.
    window->update();
    rt::Date d = dateField(i);
    classlib::CALENDARCLASS cal;
    if (cal.Ask(d, "Select a Date")) setDateField(i, d);
    window->display();
  }

  void readSettings() {
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // With no row to read, the buffer is blanked so that settings left from an earlier read are
    // not used, and the error is cleared before later code tests it.
    if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
    rt::clearError();
  }

  void bindFields() {
    window->bind("JCCOH:ChangeOrderID", JCCOH.ChangeOrderID);
    window->bind("JCCOH:Description", JCCOH.Description);
    window->bind("JCCOH:Status", JCCOH.Status);
    window->bind("JCCOH:UserID", JCCOH.UserID);
    window->bind("JCCOH:RequestedAmt", JCCOH.RequestedAmt);
    window->bind("JCCOH:ApprovedAmt", JCCOH.ApprovedAmt);
    window->bind("JCCOH:Quantity", JCCOH.Quantity);
    window->bind("JCCOH:OriginationDate", JCCOH.OriginationDate);
    window->bind("JCCOH:AEDate", JCCOH.AEDate);
    window->bind("JCCOH:ResponseNeededDate", JCCOH.ResponseNeededDate);
    window->bind("JCCOH:ResponseRecvdDate", JCCOH.ResponseRecvdDate);
    window->bind("JCCOH:Memo", JCCOH.Memo);
    window->bind("JCCOH:ApprovedTime", JCCOH.ApprovedTime);
    window->bind("JCCOH:PaymentDescription", JCCOH.PaymentDescription);
    window->bind("TotalCost", totalCost_);
    window->bind("EstimatedProfit", estimatedProfit_);
    window->bind("PhaseChoice", phaseChoice_);
  }

  void setUpDetailList() {
    details_.Init(*this, "?DETAILLIST", JCCOD);
    details_.AddSortOrder(JCCOD_KEYCOID);
    // The range follows coid_ and not JCCOH.COID, so the list stays on this change order even
    // while the buffer is in use by another procedure.
    details_.AddRange("JCCOD:COID", [this] { return rt::Value(static_cast<std::int64_t>(coid_)); });
    details_.AddJoin(JCCOST, JCC_KEYJOBCODETYPE, {"JCCOD:JobID", "JCCOD:CostCode"});
    details_.AddJoin(APVENDOR, APV_KEYVENDORID, {"JCC:VendorNo"});
    details_.InsertControl = feq("?INSERT");
    details_.ChangeControl = feq("?CHANGE");
    details_.DeleteControl = feq("?DELETE");
    details_.ViewOnly = Request == classlib::ViewRecord;
    details_.UpdateProcedure = [this] { runLineForm(); };
    details_.OnRefresh = [this] { refreshTotals(); };
  }

  void runLineForm() {
    if (Request == classlib::ViewRecord) {
      GLOBALREQUEST = 0;
      GLOBALRESPONSE = classlib::RequestCancelled;
      return;
    }
    window->update();
    // The line form finds the header's status, COID, number, job and phase here.
    if (JCH.ChangeOrdersInPhase == 1) JCCOH.PhaseID = chosenPhaseId();
    if (GLOBALREQUEST == classlib::InsertRecord) {
      db::CLEAR(JCCOD);
      JCCOD.COID = coid_;
    }
    // The line form shares the header's buffer. This copy holds the edits not yet saved, and
    // putting it back at the end keeps them whatever the line form did to JCCOH. It is taken after
    // PhaseID is set, so the chosen phase survives too.
    const JCCOH_Record header = JCCOH;
    // What the line form changes is what Cancel may take back.
    const std::vector<JCCOD_Record> before = StoredLines(coid_);
    const std::vector<JCACTCO_Record> beforeDelays = StoredDelays(before);
    CallProcedure("UpdateJCCOD");
    const std::vector<JCCOD_Record> after = StoredLines(coid_);
    // The lines before and after the call are handed over on each run and gathered in linesLeft_,
    // so several visits to the line form add up to what a cancel has to undo.
    NoteLinesLeft(linesLeft_, before, beforeDelays, after, StoredDelays(after));
    static_cast<JCCOH_Record&>(JCCOH) = header;
  }

  // Total cost is the listed lines' budget changes; it is also the header's
  // budget amount. The lines are read from the table, not the list's page.
  void refreshTotals() {
    rt::Decimal total(0);
    for (const auto& l : StoredLines(coid_)) total += l.BudgetRevisionAmt.value();
    totalCost_ = total;
    JCCOH.BudgetAmt = total;
    // Lines of 1,000.00 and -250.00 give a total of 750.00; with 900.00 approved, the profit is
    // 150.00. During accept-all the profit is left as it was, while the total is still renewed.
    if (!InAcceptAll()) estimatedProfit_ = JCCOH.ApprovedAmt.value() - total;
    window->display(feq("?TOTALCOST"));
    window->display(feq("?ESTIMATEDPROFIT"));
  }

  void setApprovedCaption() {
    window->setText(feq("?JCCOH:APPROVEDAMT:PROMPT"),
                    JCCOH.Status.clip() == "Pending" ? "Anticipated" : "Approved");
  }

  bool checkDuplicate() {
    const std::string number = JCCOH.ChangeOrderID.clip();
    if (number.empty()) return true;
    bool taken = false;
    {
      auto lock = JobChangeOrderIDQueue.lock();
      // The queue counts from 1. An entry with this form's own COID is passed over, or a change
      // order would be its own duplicate. The lock ends with the block, so it is not held while
      // the user reads the question.
      for (std::size_t i = 1; i <= JobChangeOrderIDQueue.records(); ++i) {
        JobChangeOrderIDQueue.get(i);
        if (JobChangeOrderIDQueue.COID != coid_ && JobChangeOrderIDQueue.ChangeOrderID.clip() == number) taken = true;
      }
    }
    if (!taken) return true;
    const int answer = ShowMessage({"Change Order ID " + number + " has already been entered for " +
                                        "this job.  Are you sure you want to create another change order with the "
                                        "same number?",
                                    "Confirm Duplicate Change Order ID", MessageIcon::Exclamation,
                                    kButtonYes + kButtonNo, kButtonYes});
    if (answer == kButtonYes) return true;
    // No empties the field, so the refused number does not stay there for OK, which skips this
    // check.
    JCCOH.ChangeOrderID = "";
    window->display(feq("?JCCOH:CHANGEORDERID"));
    window->select(feq("?JCCOH:CHANGEORDERID"));
    return false;
  }

  void fillUsers() {
    std::vector<std::string> users;
    const USERFILE_Record kept = USR;
    db::SET(USERFILE);
    // The loop ends on the read error at the end of the table. That error is cleared and the USR
    // record put back, so the scan does not disturb later code.
    for (db::NEXT(USERFILE); !rt::ERRORCODE(); db::NEXT(USERFILE)) users.push_back(USR.UserID.clip());
    rt::clearError();
    USR = kept;
    window->setItems(feq("?JCCOH:USERID"), users);
    window->display(feq("?JCCOH:USERID"));
  }

  void fillPhases() {
    phases_ = PhaseChoices(JCH.JobID.clip());
    if (JCH.ChangeOrdersInPhase != 1) return;
    window->unhide(feq("?PHASECHOICE:PROMPT"));
    window->unhide(feq("?PHASECHOICE"));
    std::vector<std::string> captions;
    for (const auto& p : phases_) captions.push_back(p.caption);
    window->setItems(feq("?PHASECHOICE"), captions);
    // The first caption stands until a stored phase matches, so PhaseChoices has to give at least
    // one row. A change order whose phase is not in the list shows that first caption.
    phaseChoice_ = phases_.front().caption;
    if (Request == classlib::ChangeRecord)
      for (const auto& p : phases_)
        if (p.id == JCCOH.PhaseID) {
          phaseChoice_ = p.caption;
          break;
        }
    window->display(feq("?PHASECHOICE"));
  }

  std::int32_t chosenPhaseId() {
    window->update(feq("?PHASECHOICE"));
    // The ID is found by comparing captions. With no match the result is 0, and if two captions
    // are alike the first row wins.
    for (const auto& p : phases_)
      if (p.caption == phaseChoice_.clip()) return p.id;
    return 0;
  }

  void print() {
    window->update();
    if (JCH.ChangeOrdersInPhase == 1) JCCOH.PhaseID = chosenPhaseId();
    // Printing gets the state and contract from when the form opened, next to the unsaved edits in
    // JCCOH. The lines are counted from the table, since the line form has stored them already.
    PrintOwnerChangeOrder(before_, openingContract_, StoredLines(coid_).size() > 0);
    window->display();
  }

  ReservedRecord file_;
  DetailList details_;
  ChangeOrderAttachments attachments_;
  ChangeOrderState before_;
  std::vector<JCCOD_Record> keptLines_;
  std::vector<JCACTCO_Record> keptDelays_;
  // Grows with the runs of the line form, while keptLines_ and keptDelays_ stay as read at
  // opening.
  LinesLeft linesLeft_;
  HeaderValues opening_;
  rt::Decimal openingContract_;
  std::vector<PhaseChoiceRow> phases_;
  rt::FString<50> phaseChoice_;
  rt::Dec<15, 2> totalCost_, estimatedProfit_;
  std::int32_t coid_ = 0, reservedCoid_ = 0;
};

}  // namespace
}  // namespace tlyjc

extern "C" void UpdateJCCOH() {
  tlyjc::HeaderForm w;
  w.Run();
}
