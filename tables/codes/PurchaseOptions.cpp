// Purchase options: ready-made change orders kept under the reserved job id
// "Options", reached only through the aliases JCCOHALIAS and JCCODALIAS. The
// browse lists and picks them, the option form edits one with its lines, the
// line form one costed item.
#include <string>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/Constants.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/RecordFile.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RangeDelete.h"
#include "db/ReadScope.h"
#include "db/RelationManager.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/SendToWindow.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/codes/PurchaseOptions.h"
#include "tables/codes/ReservedRecord.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

// Lists, edits, totals and deletes purchase options through three windows that call one another.
// The browse opens the option form for a row, and the option form opens the line form for one of
// its lines. They pass data through shared globals: the JCCOH1 and JCCOD1 record buffers,
// GLOBALREQUEST for the action and DECIMALVARIABLE for a picked number. Because those buffers are
// shared, code that moves them for its own reading usually saves and restores them. Each form
// loads its record in AuxWindow::Init, then binds its fields, opens, fills derived values and
// takes its snapshot last.
extern "C" void BROWSEPURCHASEOPTIONS();
extern "C" void UPDATEPURCHASEOPTION();
extern "C" void UPDATEPURCHASEOPTIONDETAIL();

namespace tlyjc {

// Walks the COID key from the option's first line and adds up BudgetRevisionAmt, so lines of
// 100.00 and 250.50 give 350.50 and an option without lines gives 0. A read failure ends the walk
// just as the last line does, so a caller that must know the sum is whole has to hold a
// db::ReadScope around the call, as OptionForm::total does.
rt::Decimal OptionTotalCost(std::int32_t coid) {
  rt::Decimal total(0);
  const db::ManagerScope files{Access_JCCODALIAS};
  // The walk reuses the one JCCOD1 buffer, which may hold a line the caller is working on, so it
  // is put back before returning.
  const JCCOD_Record kept = JCCOD1;
  db::CLEAR(JCCODALIAS);
  JCCOD1.COID = coid;
  // The buffer was cleared before COID was set, so the other key parts are at their lowest and
  // reading starts at the option's first line.
  db::SET(JCCOD1_KEYCOID, JCCOD1_KEYCOID);
  for (;;) {
    db::NEXT(JCCODALIAS);
    // The key runs on into the next option's lines, so the COID test is what keeps them out of the
    // sum.
    if (rt::ERRORCODE() || JCCOD1.COID != coid) break;
    total += JCCOD1.BudgetRevisionAmt.value();
  }
  // Running off the end of the file leaves an error code, which the caller would otherwise take
  // for a failure of its own.
  rt::clearError();
  JCCOD1 = kept;
  return total;
}

// Trailing blanks are dropped before the comparison, so a padded fixed-width field such as
// "OPTIONS   " matches too.
bool IsReservedJobId(std::string_view jobId) { return rt::sameTextNoCase(rt::clipView(jobId), kOptionsJobId); }

// Finds the name by its own first letter, so the initials in the table must stay distinct. The
// line form turns a name back into its letter by taking the first character. "S" gives
// "Subcontract"; "s", "LM" and an empty text give blank, since the match is case-sensitive and
// needs exactly one character.
std::string CostTypeName(std::string_view letter) {
  static const char* const names[] = {"Labor", "Material", "Subcontract", "Equipment", "General", "Burden"};
  const std::string l = rt::CLIP(std::string(letter));
  for (const char* n : names)
    if (l.size() == 1 && n[0] == l[0]) return n;
  return "";
}

namespace {

using classlib::Level::Benign;
using classlib::Level::Notify;

// An option and its lines, in one transaction (a deleted option, or a new one
// given up).
bool removeOption(std::int32_t coid) {
  // Both files are named in the transaction, so a failure on the header also brings back the
  // lines. If the transaction cannot start, nothing has been touched yet.
  db::LOGOUT(5, JCCOHALIAS, JCCODALIAS);
  if (rt::ERRORCODE()) return false;
  // The lines in one statement; their own children stay, as they did when
  // each line was deleted through the file. A read-only file refuses, as its
  // DELETE would.
  bool ok = (JCCODALIAS.accessMode() & 0x0f) != db::ReadOnly;
  if (!ok)
    rt::setError(rt::kAccessDenied);
  else
    ok = db::deleteKeyRange(JCCOD1_KEYCOID, {rt::Value(static_cast<std::int64_t>(coid))}, nullptr,
                            db::Children::Untouched) >= 0;
  // The header goes only after its lines are gone. An option with no lines still gets here,
  // because a count of 0 from the range delete is success.
  if (ok) {
    // The header is fetched afresh by number into JCCOH1, so the caller's copy is set aside and
    // returned whether or not the delete works.
    const JCCOH_Record kept = JCCOH1;
    db::CLEAR(JCCOHALIAS);
    JCCOH1.COID = coid;
    db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
    if (!rt::ERRORCODE()) db::DELETE(JCCOHALIAS);
    // A header that is already gone counts as deleted, so the removal of its lines is still
    // committed.
    ok = rt::ERRORCODE() == 0 || rt::ERRORCODE() == rt::kRecordNotFound;
    JCCOH1 = kept;
  }
  if (!ok) {
    // The failure's code is held across the rollback, so that the message reports the cause and
    // not the outcome of ROLLBACK.
    const auto e = rt::saveError();
    db::ROLLBACK();
    rt::restoreError(e);
    Access_JCCOHALIAS.Errors()->ThrowFile("Deleting", "JCCOHAlias");
    return false;
  }
  db::COMMIT();
  // A commit that fails makes the whole removal count as failed, although every delete before it
  // went through.
  return rt::ERRORCODE() == 0;
}

// --- the browse ----------------------------------------------------------------

class OptionsBrowse : public AuxWindow {
 public:
  OptionsBrowse() : AuxWindow("BROWSEPURCHASEOPTIONS$WINDOW", "BrowsePurchaseOptions") {}
  int Init() override {
    files_.open({Access_JCCOHALIAS, Access_JCCODALIAS});
    int rv = AuxWindow::Init();
    if (rv != Benign || !window) return rv;
    // The same window serves as pick list and maintenance list. This flag decides whether Select
    // is shown, what a double-click does and which answer closing gives.
    selecting_ = Request == classlib::SelectRecord;
    brw_.Init(*this, "?BROWSE:1", JCCOHALIAS);
    brw_.AddSortOrder(JCCOH1_KEYJOBCHANGEORDER);
    // The fixed range keeps the change orders of real jobs, which share this file, out of the
    // list.
    brw_.AddRange("JCCOH1:JobID", rt::Value(std::string(kOptionsJobId)));
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = feq("?DELETE");
    brw_.ViewOnly = Request == classlib::ViewRecord;
    brw_.UpdateProcedure = [] { UPDATEPURCHASEOPTION(); };
    brw_.OnRefresh = [this] { EnableSendTo(*window, feq("?SENDTO"), brw_); };
    F10Control = feq("?CLOSE");
    CancelControl = feq("?CLOSE");
    // The configured height applies only when OPENMAX is 1 and MAXHEIGHT is positive. With OPENMAX
    // 1 and MAXHEIGHT 600 the height is 600; with MAXHEIGHT 0 the window keeps its own.
    window->setRect({STARTX, STARTY, window->at.w, OPENMAX == 1 && MAXHEIGHT > 0 ? MAXHEIGHT : window->at.h});
    Frame.spellProcedure = 218;
    Frame.helpTopic = "html/PO_Purchase_Options.htm";
    Open();
    window->hide(feq("?SELECT"), !selecting_);
    window->alert(ui::Key::Alt | 'I');
    sendToItem_.Add(*window, feq("?BROWSE:1"), feq("?SENDTO"));
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    // A double-click picks only in selection mode. In the maintenance list it falls through to the
    // base class.
    if (f == feq("?SELECT") || (selecting_ && f == feq("?BROWSE:1") && window->keyCode() == ui::Key::MouseLeft2)) {
      // With no row selected the buffer holds no option to hand over, so the window stays open and
      // no answer is set.
      if (brw_.Selected() == 0) return Benign;
      DECIMALVARIABLE = JCCOH1.COID;
      Response = classlib::RequestCompleted;
      window->close();
      return Benign;
    }
    if (f == feq("?CLOSE")) {
      // Closing a pick answers cancelled; the maintenance list completed.
      Response = selecting_ ? classlib::RequestCancelled : classlib::RequestCompleted;
      window->close();
      return Benign;
    }
    if (f == feq("?SENDTO")) {
      SENDTOWINDOWPARAMETERSTYPE group;
      SendListContents(*window, feq("?BROWSE:1"), brw_, group, "Purchase Options", "\\Zentrova\\Purchase Options",
                       "JCCOH1:ChangeOrderID");
      return Benign;
    }
    if (f == feq("?HELP")) {
      Furniture().Help().ShowTopic();
      return Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeEvent() override {
    if (sendToItem_.TakeEvent(*window)) return Benign;
    if (window->event() == ui::Event::AlertKey && window->keyCode() == (ui::Key::Alt | 'I')) {
      // Posting to the button sends the shortcut down the same path as a click, so Insert has one
      // implementation.
      window->post(ui::Event::Accepted, feq("?INSERT"));
      return Benign;
    }
    // This covers closing by other means than the buttons. Response is still 0 then, and an answer
    // already given is left alone.
    if (window->event() == ui::Event::CloseWindow && Response == 0)
      Response = selecting_ ? classlib::RequestCancelled : classlib::RequestCompleted;
    return AuxWindow::TakeEvent();
  }
  int Kill() override {
    // A pick hands over the option's number; the buffer holds the option.
    if (selecting_ && Response == classlib::RequestCompleted) DECIMALVARIABLE = JCCOH1.COID;
    const int rv = AuxWindow::Kill();
    return rv;
  }

 private:
  classlib::BROWSECLASS brw_;
  SendToMenuItems sendToItem_;
  bool selecting_ = false;
};

// --- the option form -----------------------------------------------------------

class OptionLines : public classlib::BROWSECLASS {
 public:
  // Builds the two cells from the current JCCOD1 row: code and type run together, as "02100" and
  // "S" make "02100S", then the code's description. A code without a row in JCCODE gets a blank
  // description, and its error is cleared so that it does not leak into the browse.
  void SetQueueRecord(Row& row) override {
    if (row.cells.size() < 2) return;
    row.cells[0] = JCCOD1.CostCode.clip() + JCCOD1.CostType.clip();
    const JCCODE_Record kept = JCD;
    db::CLEAR(JCCODE);
    JCD.CostCode = rt::SUB(JCCOD1.CostCode.view(), 1, 10);
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    row.cells[1] = rt::ERRORCODE() ? std::string() : JCD.Description.clip();
    rt::clearError();
    JCD = kept;
  }
};

// The option is stored when the form opens, so its lines have a COID to be filed under. BudgetAmt
// is not typed in but recomputed from the lines on opening, on each list refresh and before
// saving.
class OptionForm : public AuxWindow {
 public:
  OptionForm() : AuxWindow("UPDATEPURCHASEOPTION$WINDOW", "UpdatePurchaseOption"), file_(Access_JCCOHALIAS, "JCCOHAlias") {
    PrimeAtOnce = true;  // lines can be added before OK
    file_.blank = [] {
      Access_JCCOHALIAS.PrimeRecord();
      JCCOH1.JobID = kOptionsJobId;
    };
    // The row argument is ignored in favour of the COID noted at priming, so the right option is
    // removed even if JCCOH1 has since changed.
    file_.giveUp = [this](std::int64_t) { return removeOption(reservedCoid_); };
    // ReservedRecord::prime runs this hook after numbering the row, so COID is already the
    // assigned one here.
    file_.defaults = [this] { reservedCoid_ = JCCOH1.COID; };
    // Replaces the relation manager's delete, so deleting an option and giving up a new one take
    // the same route through removeOption.
    file_.erase = [] { return removeOption(JCCOH1.COID) ? Benign : Notify; };
  }
  int Init() override {
    for (auto* fm : {&Access_JCCOHALIAS, &Access_JCCODALIAS, &Access_JCCOD, &Access_JCCODE}) files_.open(*fm);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != Benign || !window) return rv;
    window->setTitle(Request == classlib::InsertRecord   ? "Adding a Purchase Option"
                     : Request == classlib::ChangeRecord ? "Changing a Purchase Option"
                                                         : "View Record");
    window->bind("JCCOH1:ChangeOrderID", JCCOH1.ChangeOrderID);
    window->bind("JCCOH1:Description", JCCOH1.Description);
    window->bind("JCCOH1:RequestedAmt", JCCOH1.RequestedAmt);
    window->bind("JCCOH1:RequestedTime", JCCOH1.RequestedTime);
    window->bind("JCCOH1:BudgetAmt", JCCOH1.BudgetAmt);
    // Must stay after AuxWindow::Init: a new option has no number until it has been primed. The
    // list range, new lines and the total all use this copy.
    coid_ = JCCOH1.COID;
    lines_.Init(*this, "?LIST", JCCODALIAS);
    lines_.AddSortOrder(JCCOD1_KEYCOID);
    // A function and not a fixed value, so the range follows coid_ whenever it is evaluated.
    lines_.AddRange("JCCOD1:COID", [this] { return rt::Value(static_cast<std::int64_t>(coid_)); });
    lines_.SetSortExpression("+JCCOD1:CostCode");
    lines_.InsertControl = feq("?INSERT");
    lines_.ChangeControl = feq("?CHANGE");
    lines_.DeleteControl = feq("?DELETE");
    lines_.ViewOnly = Request == classlib::ViewRecord;
    lines_.UpdateProcedure = [this] {
      // A new line must carry its option's number before the line form opens, since that form
      // declares COID as primed by its caller.
      if (GLOBALREQUEST == classlib::InsertRecord) {
        db::CLEAR(JCCODALIAS);
        JCCOD1.COID = coid_;
      }
      // The header being edited may hold unsaved entries, so it is set aside while the line form
      // runs.
      const JCCOH_Record kept = JCCOH1;
      UPDATEPURCHASEOPTIONDETAIL();
      JCCOH1 = kept;
    };
    // Adding, changing or deleting a line refreshes the list, which brings the shown cost up to
    // date.
    lines_.OnRefresh = [this] { (void)total(); };
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.spellProcedure = 244;
    Frame.helpTopic = "html/PO_Purchase_Options.htm#AddOrChange";
    Frame.autoEntrySection = "UpdatePurchaseOption";
    Frame.autoEntryControls = {"?JCCOH1:ChangeOrderID", "?JCCOH1:Description"};
    // the change-order header's rule
    Frame.caseRules = {{"?JCCOH1:DESCRIPTION", "JCCOH:Description"}};
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Open();
    // An option whose lines cannot all be read is not opened for editing. The sum also has to come
    // before TakeSnapshot, so the snapshot holds the recomputed cost.
    if (!total()) {
      Response = classlib::RequestCancelled;
      return Notify;
    }
    window->display();
    TakeSnapshot();
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?HELP")) {
      Furniture().Help().ShowTopic();
      return Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeEvent() override {
    if (window->event() == ui::Event::CloseWindow && Response == 0) Response = classlib::RequestCancelled;
    return AuxWindow::TakeEvent();
  }
  int TakeCompleted() override {
    window->update();
    if (Request == classlib::ViewRecord) {
      Response = classlib::RequestCancelled;
      window->close();
      return Benign;
    }
    // The record already exists from priming, so an option without an identifier has to be stopped
    // here.
    if (JCCOH1.ChangeOrderID.clip().empty()) {
      window->select(feq("?JCCOH1:CHANGEORDERID"));
      return Notify;
    }
    // Recomputed once more so that the stored BudgetAmt agrees with the lines at the moment of
    // saving. If they cannot all be read, the form stays open.
    if (!total()) return Notify;
    return AuxWindow::TakeCompleted();
  }

 private:
  // False, the cost shown kept and the failure told, when the lines could
  // not all be read: a sum over some of them is no option's cost.
  bool total() {
    ui::BusyCursor busy;
    // Must be created before the sum: OptionTotalCost clears the error code, so only this scope
    // still knows of a failed read.
    const db::ReadScope reads;
    const rt::Decimal cost = OptionTotalCost(coid_);
    if (!reads.tellUnlessWhole(*Access_JCCODALIAS.Errors())) return false;
    JCCOH1.BudgetAmt = cost;
    window->display(feq("?JCCOH1:BUDGETAMT"));
    return true;
  }
  ReservedRecord file_;
  OptionLines lines_;
  // coid_ is the option on the form in every mode, while reservedCoid_ is set only when a new
  // record is primed and names what giving up removes.
  std::int32_t coid_ = 0, reservedCoid_ = 0;
};

// --- the option line form ------------------------------------------------------

class OptionLineForm : public AuxWindow {
 public:
  OptionLineForm() : AuxWindow("UPDATEPURCHASEOPTIONDETAIL$WINDOW", "UpdatePurchaseOptionDetail"), file_(Access_JCCODALIAS) {
    // The option form sets COID just before it calls this form.
    CallerPrimed = {"JCCOD1:COID"};
  }
  int Init() override {
    for (auto* fm : {&Access_JCCODALIAS, &Access_APVENDOR, &Access_JCCODE}) files_.open(*fm);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != Benign || !window) return rv;
    window->setTitle(Request == classlib::InsertRecord   ? "Adding Detail"
                     : Request == classlib::ChangeRecord ? "Changing Detail"
                                                         : "View Record");
    window->bind("JCCOD1:CostCode", JCCOD1.CostCode);
    window->bind("JCCOD1:BudgetRevisionAmt", JCCOD1.BudgetRevisionAmt);
    window->bind("JCCOD1:QuantityRevisionAmt", JCCOD1.QuantityRevisionAmt);
    window->bind("JCCOD1:UnitName", JCCOD1.UnitName);
    window->bind("JCCOD1:VendorID", JCCOD1.VendorID);
    window->bind("CostTypeChoice", type_);
    window->bind("CodeDescription", description_);
    window->bind("VendorName", vendorName_);
    Frame.spellProcedure = 16;
    Frame.helpTopic = "UpdateOptionDetail";
    Frame.autoEntrySection = "UpdatePurchaseOptionDetail";
    Frame.autoEntryControls = {"?JCCOD1:CostCode", "?JCCOD1:UnitName"};
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Open();
    // The record stores one letter but the control works with the full name, so it is translated
    // here and back again in TakeCompleted.
    type_ = CostTypeName(JCCOD1.CostType.view());
    showVendorControls(JCCOD1.CostType.clip() == "S");
    readDescription();
    readVendor();
    window->alert(ui::Key::F2, feq("?JCCOD1:COSTCODE"));
    window->alert(ui::Key::F2, feq("?JCCOD1:VENDORID"));
    window->display();
    TakeSnapshot();
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    // While all controls are being accepted together, an unknown code must not open a lookup, so
    // the entry then goes to the base class.
    if (f == feq("?JCCOD1:COSTCODE") && !InAcceptAll()) return TakeCode(false);
    if (f == feq("?CALLLOOKUP")) return TakeCode(true);
    if (f == feq("?COSTTYPE")) {
      window->update(f);
      const bool sub = type_.clip() == "Subcontract";
      // The vendor controls disappear for other types, so the vendor is cleared with them;
      // otherwise a number the user cannot see would be saved.
      if (!sub) {
        JCCOD1.VendorID = 0;
        vendorName_ = "";
      }
      showVendorControls(sub);
      window->display();
      return Benign;
    }
    if (f == feq("?JCCOD1:VENDORID") && !InAcceptAll()) return TakeVendor(false);
    if (f == feq("?CALLLOOKUP:2")) return TakeVendor(true);
    if (f == feq("?HELP")) {
      Furniture().Help().ShowTopic();
      return Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2) {
      if (window->field() == feq("?JCCOD1:COSTCODE")) window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      if (window->field() == feq("?JCCOD1:VENDORID")) window->post(ui::Event::Accepted, feq("?CALLLOOKUP:2"));
      return Benign;
    }
    return AuxWindow::TakeEvent();
  }
  int TakeCompleted() override {
    window->update();
    if (Request == classlib::ViewRecord) {
      Response = classlib::RequestCancelled;
      window->close();
      return Benign;
    }
    // A line needs its cost type: without one it could never reach a budget.
    if (type_.clip().empty()) {
      ui::MESSAGE("Please choose the cost type of this item.", "Cost Type Required", ui::Icon::Exclamation);
      window->select(feq("?COSTTYPE"));
      return Notify;
    }
    // The initial is the stored letter: "Subcontract" becomes "S". This is the inverse of
    // CostTypeName.
    JCCOD1.CostType = rt::SUB(type_.clip(), 1, 1);
    return AuxWindow::TakeCompleted();
  }

 private:
  void showVendorControls(bool on) {
    for (const char* c : {"?JCCOD1:VENDORID:PROMPT", "?JCCOD1:VENDORID", "?CALLLOOKUP:2", "?VENDORNAME"})
      window->hide(feq(c), !on);
  }
  // An id entry and its lookup button: a typed id on no row opens the
  // lookup, and cancelling it keeps the focus on the entry; the button always
  // opens it. `read` shows the id's name beside it.
  template <typename Typed, typename Exists, typename Lookup, typename Read>
  int TakeIdEntry(int entry, bool button, Typed typed, Exists exists, Lookup lookup, Read read) {
    // The button first stores the whole window, and its lookup result is ignored: after a cancel
    // the old id stays and its name is simply read again.
    if (button) {
      window->update();
      lookup();
    } else {
      window->update(entry);
      // The order of the tests matters. An empty entry passes without a search, a known id skips
      // the lookup, and only an unknown id opens it.
      if (typed() && !exists() && !lookup()) {
        window->select(entry);
        return Notify;
      }
    }
    read();
    window->display();
    return Benign;
  }
  int TakeCode(bool button) {
    return TakeIdEntry(
        feq("?JCCOD1:COSTCODE"), button, [this] { return !JCCOD1.CostCode.clip().empty(); },
        [this] { return codeExists(); }, [this] { return lookupCode(); }, [this] { readDescription(); });
  }
  int TakeVendor(bool button) {
    return TakeIdEntry(
        feq("?JCCOD1:VENDORID"), button, [] { return JCCOD1.VendorID != 0; }, [this] { return vendorExists(); },
        [this] { return lookupVendor(); }, [this] { readVendor(); });
  }
  // On success JCD is deliberately left on the found row, because readDescription takes the text
  // from it. On a miss the earlier content returns.
  bool codeExists() {
    const JCCODE_Record kept = JCD;
    db::CLEAR(JCCODE);
    JCD.CostCode = rt::SUB(JCCOD1.CostCode.view(), 1, 10);
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    if (!found) JCD = kept;
    return found;
  }
  bool lookupCode() {
    if (Request == classlib::ViewRecord) return false;
    JCD.CostCode = rt::SUB(JCCOD1.CostCode.view(), 1, 10);
    // The browse reads its mode from this global and leaves the chosen row in JCD, which is copied
    // only when it answers completed.
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure("BROWSEJCCODE") != classlib::RequestCompleted) return false;
    JCCOD1.CostCode = JCD.CostCode;
    return true;
  }
  void readDescription() { description_ = codeExists() ? JCD.Description.clip() : std::string(); }
  // Leaves the vendor's row in APV for readVendor. The buffer is not restored on a miss, so read
  // it only after a true result.
  bool vendorExists() {
    db::CLEAR(APVENDOR);
    APV.VendorID = JCCOD1.VendorID;
    db::GET(APVENDOR, APV_KEYVENDORID);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  bool lookupVendor() {
    if (Request == classlib::ViewRecord) return false;
    APV.VendorID = JCCOD1.VendorID;
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure("BROWSEAPVENDOR") != classlib::RequestCompleted) return false;
    JCCOD1.VendorID = APV.VendorID;
    return true;
  }
  // Vendor number 0 means none, so no read is made and the name is blank.
  void readVendor() { vendorName_ = JCCOD1.VendorID != 0 && vendorExists() ? APV.VendorName.clip() : std::string(); }

  classlib::FileManagerRecord file_;
  // Twelve characters hold the longest type name, "Subcontract", which has eleven.
  rt::FString<12> type_;
  rt::FString<100> description_;
  rt::FString<40> vendorName_;
};

}  // namespace
}  // namespace tlyjc

// The window object lives only as long as Run, so whatever the caller needs must leave through the
// globals.
extern "C" void BROWSEPURCHASEOPTIONS() {
  tlyjc::OptionsBrowse w;
  w.Run();
}

extern "C" void UPDATEPURCHASEOPTION() {
  tlyjc::OptionForm w;
  w.Run();
}

extern "C" void UPDATEPURCHASEOPTIONDETAIL() {
  tlyjc::OptionLineForm w;
  w.Run();
}
