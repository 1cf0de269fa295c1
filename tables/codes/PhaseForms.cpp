// The billing-phase forms the job form opens from its phase lists: the
// auto-billing phase (UPDATEJCPHASE), the scheduled-value line of a draw job
// (UPDATEJCPHASEAIA) and the unit-price phase (UPDATEJCPHASEUPB).
#include <array>
#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/RecordFile.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RelationManager.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/codes/BillingPhases.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/codes/ChangeOrderLines.h"
#include "tables/codes/ReservedRecord.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Events.h"

// The caller and these forms pass values through shared state. JCP holds the phase and its job id,
// and NextPhaseNumber gives a new phase its number. PhaseInsertAgain is set to 0 as a form opens
// and, once an insert is saved, to that form's own code: 6 for auto-billing, 2 for a scheduled
// value, 7 for unit price.
extern "C" void UPDATEJCPHASE();
extern "C" void UPDATEJCPHASEAIA();
extern "C" void UPDATEJCPHASEUPB();

namespace tlyjc {
namespace {

using classlib::Level::Benign;
using classlib::Level::Notify;

// These three tables, methodByte and method_ share one index: 0 labor, 1 material, 2 subcontract,
// 3 equipment, 4 general, 5 burden. A type that is added or moved has to change in all of them
// together.
const char* const kMethodLists[kPhaseTypes] = {"?LABORMETHOD",    "?MATERIALMETHOD", "?SUBCONTRACTMETHOD",
                                               "?EQUIPMENTMETHOD", "?GENERALMETHOD",  "?BURDENMETHOD"};
const char* const kRateEntries[kPhaseTypes] = {"?JCP:LABORMARKUP",     "?JCP:MATERIALMARKUP", "?JCP:SUBCONTRACTMARKUP",
                                               "?JCP:EQUIPMENTMARKUP", "?JCP:GENERALMARKUP",  "?JCP:BURDENMARKUP"};
const char* const kMethodNames[kPhaseTypes] = {"LaborMethod",     "MaterialMethod", "SubcontractMethod",
                                               "EquipmentMethod", "GeneralMethod",  "BurdenMethod"};

// Answers a reference into the JCP buffer, so assigning to the result changes the phase itself. An
// index past 4 lands on burden, so callers keep to 0 through kPhaseTypes - 1.
std::uint8_t& methodByte(int type) {
  switch (type) {
    case 0: return JCP.LaborFlag;
    case 1: return JCP.MaterialFlag;
    case 2: return JCP.SubcontractFlag;
    case 3: return JCP.EquipmentFlag;
    case 4: return JCP.GeneralFlag;
    default: return JCP.BurdenFlag;
  }
}

// What the three phase forms share: the title, the proposed phase number, the
// methods, the GL account and the cost-code list.
class PhaseForm : public AuxWindow {
 public:
  PhaseForm(const char* label, const char* procedure, const char* adding, const char* changing)
      : AuxWindow(label, procedure), file_(Access_JCPHASE, "JCPhase"), adding_(adding), changing_(changing) {
    // The job id comes from the caller in JCP, and the blanking function below carries it across
    // PrimeRecord, so the reserved row belongs to the right job.
    CallerPrimed = {"JCP:JobID"};
    // Reserved under its job at once, so its cost codes can be attached
    // before OK; given up, it goes with them (the relation to JCBILLCODE).
    PrimeAtOnce = true;
    file_.blank = [] {
      const auto job = JCP.JobID;
      Access_JCPHASE.PrimeRecord();
      JCP.JobID = job;
    };
    // Deletes the reserved row through the relation manager, so its related records are dealt with
    // as well. A row that cannot be read has nothing left to delete and counts as given up. The
    // JCP buffer is put back in either case.
    file_.giveUp = [](std::int64_t row) {
      const JCPHASE_Record kept = JCP;
      JCPHASE.getRow(row);
      const bool ok = rt::ERRORCODE() != 0 || Relate_JCPHASE.Delete(0) == Benign;
      JCP = kept;
      return ok;
    };
  }

  int Init() override {
    // The tables must be open before AuxWindow::Init runs, and file_ must be registered before it
    // as well.
    for (auto* fm : tables()) files_.open(*fm);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != Benign || !window) return rv;
    // Kept so that TakeCompleted can tell whether the user renumbered the phase.
    openingNumber_ = JCP.PhaseNumber.clip();
    std::string title = Request == classlib::ViewRecord     ? "View Record"
                        : Request == classlib::InsertRecord ? adding_
                        : Request == classlib::ChangeRecord ? changing_
                                                            : "";
    // A phase described as "Framing" opened for change in the auto-billing form is titled
    // "Changing a Billing Phase  (Framing)"; a new one has no description yet and gets "(New)"
    // instead.
    title += Request == classlib::InsertRecord ? "  (New)" : "  (" + JCP.Description.clip() + ")";
    window->setTitle(title);
    window->bind("JCP:PhaseNumber", JCP.PhaseNumber);
    window->bind("JCP:Description", JCP.Description);
    window->bind("JCP:ContractAmount", JCP.ContractAmount);
    window->bind("JCP:UnitName", JCP.UnitName);
    window->bind("JCP:GLAccount", JCP.GLAccount);
    window->bind("JCP:LaborMarkup", JCP.LaborMarkup);
    window->bind("JCP:MaterialMarkup", JCP.MaterialMarkup);
    window->bind("JCP:SubcontractMarkup", JCP.SubcontractMarkup);
    window->bind("JCP:EquipmentMarkup", JCP.EquipmentMarkup);
    window->bind("JCP:GeneralMarkup", JCP.GeneralMarkup);
    window->bind("JCP:BurdenMarkup", JCP.BurdenMarkup);
    for (int t = 0; t < kPhaseTypes; ++t) {
      // feq gives 0 for a control this window does not have, so a form without a method list skips
      // it. The list is bound to the text in method_, while the stored code stays in methodByte.
      if (!feq(kMethodLists[t])) continue;
      window->bind(kMethodNames[t], method_[t]);
      window->setItems(feq(kMethodLists[t]), MethodTexts(t));
    }
    BindFields();
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Frame.caseRules = {{"?JCP:DESCRIPTION", "JCP:Description"}};
    Furnish(Frame);
    Open();
    showMethods();
    if (feq("?JCP:GLACCOUNT")) window->alert(ui::Key::F2, feq("?JCP:GLACCOUNT"));
    PhaseInsertAgain.set(0);
    Opened();
    window->display();
    // Taken after Opened, so the values a form fills in while opening are already part of the
    // snapshot.
    TakeSnapshot();
    return rv;
  }

  void PrimeFields() override {
    // The number comes first, and then the derived form adds its own starting values through
    // PrimeMore.
    JCP.PhaseNumber = NextPhaseNumber.get();
    PrimeMore();
  }

  int TakeAccepted() override {
    const int f = window->field();
    // f is tested before the comparison because feq gives 0 for a missing list, which would
    // otherwise match an event that has no field.
    for (int t = 0; t < kPhaseTypes; ++t)
      if (f && f == feq(kMethodLists[t])) {
        // OK's pass over the fields must not turn a shown "No Billing" into 0.
        if (InAcceptAll()) return Benign;
        window->update(f);
        // A text that matches no offered method leaves the stored code as it was.
        if (auto code = MethodCode(t, method_[t].view())) methodByte(t) = static_cast<std::uint8_t>(*code);
        showMethod(t);
        return Benign;
      }
    // The account is checked when the user leaves the field, not during OK's pass over the fields.
    // A refused account answers Notify and stops here; an accepted one goes on to the base
    // handling.
    if (f && f == feq("?JCP:GLACCOUNT") && !InAcceptAll()) {
      window->update(f);
      if (!checkAccount(false)) return Notify;
    } else if (f && f == feq("?CALLLOOKUP") && feq("?JCP:GLACCOUNT")) {
      window->update();
      checkAccount(true);
      return Benign;
    } else if (f && f == feq("?EDITCODES")) {
      // The entries go into JCP first, because the cost-code window reads the phase's record id,
      // number and description from there. A new phase already has a record id, since its row was
      // reserved at opening. The copy then brings back the unsaved entries, whatever the call left
      // in the buffer.
      window->update();
      const JCPHASE_Record kept = JCP;
      CallProcedure("UPDATEJCPHASECODES");
      JCP = kept;
      window->display();
      return Benign;
    } else if (f && f == feq("?HELP")) {
      Furniture().Help().ShowTopic();
      return Benign;
    }
    return AuxWindow::TakeAccepted();
  }

  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2 && feq("?JCP:GLACCOUNT") &&
        window->field() == feq("?JCP:GLACCOUNT")) {
      // F2 in the account field is turned into a press of the lookup button, so both run the same
      // code in TakeAccepted.
      window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      return Benign;
    }
    return AuxWindow::TakeEvent();
  }

  int TakeCompleted() override {
    window->update();
    // OK on a viewed phase only closes the form, and the caller is told it was cancelled, so it
    // does not take the phase as changed.
    if (Request == classlib::ViewRecord) {
      Response = classlib::RequestCancelled;
      window->close();
      return Benign;
    }
    // Runs after the window's entries are in JCP and before the save, so the fields a form derives
    // from them go into the same write.
    BeforeSave();
    const bool insert = Request == classlib::InsertRecord;
    const int rv = AuxWindow::TakeCompleted();
    if (rv == Benign && Response == classlib::RequestCompleted) {
      // The phase's cost codes follow a renumbered phase.
      if (!insert && JCP.PhaseNumber.clip() != openingNumber_) RenumberAssignedCodes(JCP.RecordID, JCP.PhaseNumber.clip());
      if (insert) {
        PhaseInsertAgain.set(InsertAgainCode());
        AfterInsert();
      }
    }
    return rv;
  }

 protected:
  // Hooks for the three forms. Init calls BindFields before the window is opened and Opened after
  // it; PrimeFields calls PrimeMore, TakeCompleted calls BeforeSave ahead of each save, and
  // AfterInsert runs only once an insert has been saved.
  virtual void BindFields() {}
  // The form's help topic, spell-check number and remembered entries.
  virtual void Furnish(WindowFrameSetup& frame) = 0;
  virtual void PrimeMore() {}
  virtual void Opened() {}
  virtual void BeforeSave() {}
  virtual void AfterInsert() {}
  virtual std::uint8_t InsertAgainCode() const = 0;

  // The method rows as stored: an unoffered code shows "No Billing" and stays.
  void showMethods() {
    for (int t = 0; t < kPhaseTypes; ++t)
      if (feq(kMethodLists[t])) {
        method_[t] = MethodText(t, methodByte(t));
        showMethod(t);
      }
  }
  void showMethod(int t) {
    const int rate = feq(kRateEntries[t]);
    if (!rate) return;
    const int code = methodByte(t);
    // A code counts as offered when its text leads back to the same code. If a list does not offer
    // code 9, its text is "No Billing", which leads to 0 and not 9, so the rate is hidden while
    // the 9 stays stored.
    const bool offered = MethodCode(t, MethodText(t, code)).value_or(-1) == code;
    window->hide(rate, !(offered && MethodHasRate(code)));
    // Method 1 shows its rate as a percentage with two decimals; the other methods show a plain
    // figure with four.
    if (ui::Control* c = window->control(rate)) c->picture = code == 1 ? "@n-10.2~%~b" : "@n-12.4b";
    window->display(rate);
    window->display(feq(kMethodLists[t]));
  }

  // A non-blank account must be in the chart; the lookup finds another.
  bool checkAccount(bool button) {
    const std::string account = JCP.GLAccount.clip();
    // From the button this goes straight to the lookup. From the field, a blank account or one
    // found in the chart passes at once, and only an unknown one opens the lookup.
    if (!button) {
      if (account.empty()) return true;
      db::CLEAR(GLMASTER);
      GLM.Account = account;
      db::GET(GLMASTER, GLM_KEYACCOUNT);
      const bool found = rt::ERRORCODE() == 0;
      rt::clearError();
      if (found) return true;
    }
    GLM.Account = account;
    bool chosen = false;
    // A viewed phase cannot take another account, so the browse is not opened for it.
    if (Request != classlib::ViewRecord) {
      GLOBALREQUEST = classlib::SelectRecord;
      chosen = CallProcedure("BROWSEGLMASTER") == classlib::RequestCompleted;
      if (chosen) JCP.GLAccount = GLM.Account;
    }
    window->display();
    // With nothing chosen for an unknown account, the cursor goes back to the field, and the false
    // answer makes TakeAccepted refuse the entry.
    if (!button && !chosen) window->select(feq("?JCP:GLACCOUNT"));
    return chosen;
  }

  static std::vector<db::FILEMANAGER*> tables() {
    return {&Access_JCPHASE, &Access_GLMASTER, &Access_JCHEADER, &Access_JCCOST, &Access_APVENDOR, &Access_JCBILLCODE};
  }

  ReservedRecord file_;
  std::array<rt::FString<25>, kPhaseTypes> method_;
  std::string adding_, changing_, openingNumber_;
};

// --- auto-billing phase ------------------------------------------------------

class AutoBillingPhase : public PhaseForm {
 public:
  AutoBillingPhase()
      : PhaseForm("P88$QUICKWINDOW", "UpdateJCPhase", "Adding a Billing Phase", "Changing a Billing Phase") {}

 protected:
  void PrimeMore() override {
    // A new auto-billing phase starts with method 1 for every type, where a scheduled-value line
    // starts with 0.
    for (int t = 0; t < kPhaseTypes; ++t) methodByte(t) = 1;
  }
  void Opened() override {
    // The number can be set only while the phase is being added.
    if (Request == classlib::ChangeRecord) window->disable(feq("?JCP:PHASENUMBER"));
  }
  void Furnish(WindowFrameSetup& frame) override {
    frame.spellProcedure = 52;
    frame.helpTopic = "html/JC_Job_Setup.htm#insert_or_change_a_billing_phase__non_aia_billing_form_";
    frame.autoEntryControls = {"?JCP:Description", "?JCP:GLAccount", "?JCP:PhaseNumber", "?JCP:UnitName"};
  }
  std::uint8_t InsertAgainCode() const override { return 6; }
};

// --- scheduled-value line of a draw job --------------------------------------

class ScheduledValueLine : public PhaseForm {
 public:
  ScheduledValueLine()
      : PhaseForm("P238$QUICKWINDOW", "UpdateJCPhaseAIA", "Adding a Scheduled Value", "Changing a Scheduled Value") {}

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCP:TEXTFLAG")) {
      window->update(f);
      showTextLine();
      window->display();
      return Benign;
    }
    // When the job keeps change orders in its phases, the contract amount is derived: an original
    // 10,000.00 with change orders of 2,500.00 gives 12,500.00. The event then goes on to the base
    // handling.
    if (f == feq("?JCP:ORIGINALCONTRACTAMOUNT") && JCH.ChangeOrdersInPhase) {
      window->update(f);
      JCP.ContractAmount = JCP.OriginalContractAmount.value() + JCP.ChangeOrderAmount.value();
      window->display(feq("?JCP:CONTRACTAMOUNT"));
    }
    return PhaseForm::TakeAccepted();
  }

 protected:
  void BindFields() override {
    window->bind("JCP:TextFlag", JCP.TextFlag);
    window->bind("JCP:Text", JCP.Text);
    window->bind("JCP:OriginalContractAmount", JCP.OriginalContractAmount);
    window->bind("JCP:ChangeOrderAmount", JCP.ChangeOrderAmount);
    window->bind("JCP:EstimatedQuantity", JCP.EstimatedQuantity);
    window->bind("JCP:AIARetainage", JCP.AIARetainage);
  }
  void PrimeMore() override {
    // Taken from the job in the JCH buffer, so that buffer must hold the phase's job when a line
    // is added.
    JCP.AIARetainage = JCH.DefaultAIARetainage;
    JCP.DrawAmount9 = 0;
    JCP.DrawAmount10 = 0;
    JCP.DrawAmount11 = 0;
    for (int t = 0; t < kPhaseTypes; ++t) methodByte(t) = 0;
  }
  void Opened() override {
    showTextLine();
    // Here the contract amount is the sum of the two amounts being revealed, so it and the
    // change-order amount are read-only. The return skips the change-order entry handling below.
    if (JCH.ChangeOrdersInPhase) {
      for (const char* c : {"?JCP:ORIGINALCONTRACTAMOUNT:PROMPT", "?JCP:ORIGINALCONTRACTAMOUNT",
                            "?JCP:CHANGEORDERAMOUNT:PROMPT", "?JCP:CHANGEORDERAMOUNT"})
        window->unhide(feq(c));
      window->setReadOnly(feq("?JCP:CHANGEORDERAMOUNT"), true);
      window->setReadOnly(feq("?JCP:CONTRACTAMOUNT"), true);
      return;
    }
    // The request for a change-order line is used up at once, so a form opened later does not take
    // it by mistake. changeOrderLine_ remembers it for this form until the save.
    if (DrawEntryKind.get() == 1) {
      JCP.ChangeOrderID = "STChange";
      window->setText(feq("?JCP:CONTRACTAMOUNT:PROMPT"), "Change Order Amount");
      for (const char* c : {"?JCP:GLACCOUNT:PROMPT", "?JCP:GLACCOUNT", "?CALLLOOKUP", "?EDITCODES"}) window->hide(feq(c));
      DrawEntryKind.set(0);
      changeOrderLine_ = 1;
    }
    // A line with a change order's id in COID hides its description, amount, quantity, retainage
    // and account entries, so they cannot be edited here.
    if (JCP.COID != 0) {
      for (const char* c : {"?JCP:TEXTFLAG", "?JCP:DESCRIPTION:PROMPT", "?JCP:DESCRIPTION", "?JCP:CONTRACTAMOUNT:PROMPT",
                            "?JCP:CONTRACTAMOUNT", "?JCP:ESTIMATEDQUANTITY:PROMPT", "?JCP:ESTIMATEDQUANTITY",
                            "?JCP:UNITNAME:PROMPT", "?JCP:UNITNAME", "?JCP:AIARETAINAGE:PROMPT", "?JCP:AIARETAINAGE",
                            "?JCP:GLACCOUNT:PROMPT", "?JCP:GLACCOUNT", "?CALLLOOKUP", "?EDITCODES"})
        window->hide(feq(c));
    }
  }
  void BeforeSave() override {
    // A phase number that yields no item number leaves the stored ItemNumber unchanged.
    if (auto n = PhaseItemNumber(JCP.PhaseNumber.view())) JCP.ItemNumber = static_cast<std::int16_t>(*n);
    JCP.ChangeOrderID = changeOrderLine_ ? "STChange" : "";
    // This form binds no unit price, so it is worked out from the contract amount and the quantity
    // at each save.
    JCP.UnitPrice = PhaseUnitPrice(JCP.ContractAmount.value(), JCP.EstimatedQuantity.value());
  }
  // Sets the kind again after a saved insert: 1 if this was a change-order line, so that the next
  // line added opens as one too, otherwise 0.
  void AfterInsert() override { DrawEntryKind.set(changeOrderLine_); }
  void Furnish(WindowFrameSetup& frame) override {
    frame.spellProcedure = 82;
    frame.helpTopic = "html/JC_Job_Setup.htm#jc_insert_or_change_a_billing_phase__aia_billing_form_";
    frame.autoEntryControls = {"?JCP:Description", "?JCP:GLAccount", "?JCP:PhaseNumber", "?JCP:UnitName"};
  }
  std::uint8_t InsertAgainCode() const override { return 2; }

 private:
  // A text line shows only its text, with the general and method groups hidden; clearing the flag
  // reverses all three. It runs at opening and whenever the flag changes.
  void showTextLine() {
    const bool text = JCP.TextFlag != 0;
    window->hide(feq("?JCP:TEXT"), !text);
    window->hide(feq("?GENERALGROUP"), text);
    window->hide(feq("?METHODGROUP"), text);
  }
  std::uint8_t changeOrderLine_ = 0;
};

// --- unit-price phase --------------------------------------------------------

class UnitPricePhase : public PhaseForm {
 public:
  UnitPricePhase()
      : PhaseForm("P580$QUICKWINDOW", "UpdateJCPhaseUPB", "Adding a Billing Phase", "Changing a Billing Phase") {}

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCP:COSTCODELIST")) {
      window->update(f);
      JCP.CostCodeList = AppendSubcontractType(JCP.CostCodeList.view(), COSTCODELEN);
      window->display(f);
      // OK's pass over the fields stops here, so saving neither opens the lookup nor refills the
      // phase.
      if (InAcceptAll()) return Benign;
      bool chosen = false;
      // A code that is on file is accepted as typed and leaves the description, price and quantity
      // alone. An unknown one opens the lookup, and leaving that without a choice puts the cursor
      // back and refuses the entry. A blank code is allowed.
      if (!JCP.CostCodeList.clip().empty() && !findLine()) {
        chosen = lookup();
        if (!chosen) {
          window->select(f);
          return Notify;
        }
      }
      // Filled from the budget line only after a lookup of this accept.
      if (chosen) fill();
      window->display();
      return Benign;
    }
    if (f == feq("?CALLLOOKUP")) {
      window->update();
      const bool chosen = lookup();
      if (chosen) fill();
      window->display();
      return Benign;
    }
    // The contract amount follows either factor as soon as it is changed, and is displayed again
    // because the user did not type it.
    if (!InAcceptAll() && (f == feq("?JCP:ESTIMATEDQUANTITY") || f == feq("?JCP:UNITPRICE"))) {
      window->update(f);
      total();
      window->display(feq("?JCP:CONTRACTAMOUNT"));
      return Benign;
    }
    return PhaseForm::TakeAccepted();
  }

 protected:
  void BindFields() override {
    window->bind("JCP:CostCodeList", JCP.CostCodeList);
    window->bind("JCP:EstimatedQuantity", JCP.EstimatedQuantity);
    window->bind("JCP:UnitPrice", JCP.UnitPrice);
    window->bind("SubInfo", subInfo_);
  }
  void Opened() override {
    // readLine must succeed first, because showVendor takes the vendor number from the JCC buffer
    // it fills.
    if (Request == classlib::ChangeRecord && readLine()) showVendor();
    total();
  }
  void Furnish(WindowFrameSetup& frame) override {
    frame.spellProcedure = 169;
    frame.helpTopic = "html/JC_Job_Setup.htm#insert_or_change_a_billing_phase__unit_price_billing_form";
    frame.autoEntryControls = {"?JCP:CostCodeList", "?JCP:Description", "?JCP:PhaseNumber", "?JCP:UnitName"};
  }
  std::uint8_t InsertAgainCode() const override { return 7; }

 private:
  // The budget line's code is the first 14 characters of the cost-code entry without trailing
  // blanks. Each search of the budget lines in this form uses it.
  std::string mask() const { return rt::CLIP(std::string(rt::SUB(JCP.CostCodeList.view(), 1, 14))); }
  // Tests by record id whether the budget line exists, where readLine finds it by job and code.
  // Both clear the error of a failed read and replace what JCC held.
  bool findLine() {
    db::CLEAR(JCCOST);
    JCC.RecordID = BudgetLineRecordId(JCP.JobID.view(), mask(), COSTCODELEN);
    db::GET(JCCOST, JCC_KEYRECORDID);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  bool lookup() {
    if (Request == classlib::ViewRecord) return false;
    // The job, the filter and the current code reach the browse through shared variables, so they
    // are set before the call. The chosen line comes back in JCC, and its code replaces the entry.
    JOBFIELD = JCP.JobID.clip();
    REPORTFILTER = "UPBilling";
    JCC.EntryMask = mask();
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure("BROWSEJCCOST") != classlib::RequestCompleted) return false;
    JCP.CostCodeList = JCC.EntryMask;
    return true;
  }
  bool readLine() {
    db::CLEAR(JCCOST);
    JCC.JobID = JCP.JobID;
    JCC.EntryMask = mask();
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  void showVendor() {
    subInfo_ = "None";
    // Vendor number 0 means the line has no vendor, and "None" stays. A vendor that is not on file
    // still shows its number: 1204 gives "1204 - " with no name.
    if (JCC.VendorNo == 0) return;
    db::CLEAR(APVENDOR);
    APV.VendorID = JCC.VendorNo;
    db::GET(APVENDOR, APV_KEYVENDORID);
    const std::string name = rt::ERRORCODE() ? std::string() : std::string(APV.VendorName.view());
    rt::clearError();
    std::string s = std::to_string(JCC.VendorNo) + " - " + name;
    s = rt::SUB(s, 1, 50);  // never cut inside a character
    subInfo_ = s;
  }
  // Reads the chosen line by job and code before copying from it; if that fails, the phase keeps
  // its entries. The description is cut to 30 characters and the unit name to 5.
  void fill() {
    if (!readLine()) return;
    JCP.Description = rt::SUB(JCC.Description.view(), 1, 30);
    JCP.UnitName = rt::SUB(JCC.UnitName.view(), 1, 5);
    JCP.UnitPrice = JCC.BillingUnitPrice.value();
    JCP.EstimatedQuantity = JCC.CurrentUnitBudget.value().rescaled(2);
    showVendor();
    // Comes after the price and the quantity are both set, since the contract amount is their
    // product.
    total();
  }
  // Price times quantity, brought to two decimals: 12.50 times 40.00 gives 500.00. An empty price
  // or quantity of zero makes the amount zero.
  void total() { JCP.ContractAmount = (JCP.UnitPrice.value() * JCP.EstimatedQuantity.value()).rescaled(2); }
  rt::FString<50> subInfo_;
};

}  // namespace
}  // namespace tlyjc

extern "C" void UPDATEJCPHASE() {
  tlyjc::AutoBillingPhase w;
  w.Run();
}

extern "C" void UPDATEJCPHASEAIA() {
  tlyjc::ScheduledValueLine w;
  w.Run();
}

extern "C" void UPDATEJCPHASEUPB() {
  tlyjc::UnitPricePhase w;
  w.Run();
}
