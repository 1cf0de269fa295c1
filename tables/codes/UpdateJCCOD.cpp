// The change-order line form: one line of the change order open in the
// header form, naming a budget line of the job and its budget and quantity
// change. The line is stored as soon as the form opens for it; the header
// form applies lines to budgets when the change order is saved.
#include <string>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/Constants.h"
#include "classlib/RecordFile.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/ReadScope.h"
#include "db/RelationManager.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/ChangeOrderDocument.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "kits/RuntimeReport.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "tables/codes/ChangeOrderForms.h"
#include "tables/codes/ChangeOrderLines.h"
#include "tables/codes/ReservedRecord.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

// Edits one change-order line held in the shared JCCOD buffer, taking job, change-order number and
// phase rule from the header already loaded in JCCOH. An accepted cost code is completed or
// normalized, then checked against the job's budget lines in JCCOST, which in turn refreshes the
// description, the delay rows and the subcontract button. The line is stored on opening, so its
// CODID exists before delay rows are filed under it. Saving is refused while those rows could not
// be worked out. Printing hands over copies of line and header and puts them back afterwards.
extern "C" void UpdateJCCOD();

namespace tlyjc {
namespace {

using classlib::Level::Benign;
using classlib::Level::Notify;

class DelayList : public classlib::BROWSECLASS {
 public:
  // The delay row in JCAC holds only the activity's number, so the text is fetched from JCACT, cut
  // to 40 characters, and left blank when the activity is not found. JCA is restored because
  // updateDelays walks the same buffer.
  void SetQueueRecord(Row& row) override {
    const JCACT_Record kept = JCA;
    db::CLEAR(JCACT);
    JCA.ActivityID = JCAC.ActivityID;
    db::GET(JCACT, JCA_KEYACTIVITYID);
    const std::string description = rt::ERRORCODE() ? std::string() : rt::SUB(JCA.Description.clip(), 1, 40);
    rt::clearError();
    JCA = kept;
    if (!row.cells.empty()) row.cells[0] = description;
  }
};

class LineForm : public AuxWindow {
 public:
  LineForm() : AuxWindow("UPDATEJCCOD$WINDOW", "UpdateJCCOD"), file_(Access_JCCOD, "JCCOD") {
    PrimeAtOnce = true;
    CallerPrimed = {"JCCOD:COID"};
    // Stored at once, so the print and the delay rows can name the line; a
    // new line given up goes with its delay rows.
    file_.blank = [] {
      // PrimeRecord blanks the buffer, so the caller's COID has to be carried across it.
      const auto coid = JCCOD.COID;
      Access_JCCOD.PrimeRecord();
      JCCOD.COID = coid;
      JCCOD.JobID = JCCOH.JobID;
      JCCOD.ChangeOrderID = JCCOH.ChangeOrderID;
    };
    file_.giveUp = [](std::int64_t row) {
      // The stored row is loaded again by its row number before the delete, as the buffer may hold
      // edits by now. If it cannot be read, false is returned and cancelPrime answers Notify.
      JCCOD.getRow(row);
      return rt::ERRORCODE() == 0 && Relate_JCCOD.Delete(0) == Benign;
    };
  }

  int Init() override {
    for (auto* fm : managers()) files_.open(*fm);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != Benign || !window) return rv;
    window->setTitle(Request == classlib::InsertRecord   ? "Adding Change Order Detail  (New)"
                     : Request == classlib::ChangeRecord ? "Changing Change Order Detail  (" +
                                                               JCCOH.Description.clip() + ")"
                                                         : "View Record");
    window->bind("JCCOD:CostCode", JCCOD.CostCode);
    window->bind("JCCOD:QuantityRevisionAmt", JCCOD.QuantityRevisionAmt);
    window->bind("JCCOD:UnitName", JCCOD.UnitName);
    window->bind("JCCOD:BudgetRevisionAmt", JCCOD.BudgetRevisionAmt);
    window->bind("JCCOD:SubChangeOrderNumber", JCCOD.SubChangeOrderNumber);
    window->bind("JCCOD:VarianceReason", JCCOD.VarianceReason);
    window->bind("UnitCost", unitCost_);
    window->bind("CodeDescription", codeDescription_);
    window->bind("PhaseChoice", phaseChoice_);
    window->bind("ActivityDescription", activityDescription_);
    delays_.Init(*this, "?ACTIVITYLIST", JCACTCO);
    delays_.AddSortOrder(JCAC_KEYCODID);
    // Evaluated when the list asks for it, so it follows the CODID of the line now in the buffer.
    delays_.AddRange("JCAC:CODID", [] { return rt::Value(static_cast<std::int64_t>(JCCOD.CODID)); });
    delays_.ChangeControl = feq("?CHANGE");
    delays_.ViewOnly = Request == classlib::ViewRecord;
    eip_.Init(delays_);
    eip_.SetEditable(1, false);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.spellProcedure = 5;
    Frame.helpTopic = "html/JC_Change_Order.htm#jc_insert_or_change_a_change_order_detail";
    Frame.autoEntrySection = "UpdateJCCOD";
    Frame.autoEntryControls = {"?JCCOD:CostCode", "?JCCOD:SubChangeOrderNumber", "?JCCOD:UnitName",
                               "?JCCOD:VarianceReason"};
    Frame.historyControls = {"?JCCOD:COSTCODE",        "?JCCOD:QUANTITYREVISIONAMT",  "?JCCOD:UNITNAME",
                             "?JCCOD:BUDGETREVISIONAMT", "?JCCOD:SUBCHANGEORDERNUMBER", "?JCCOD:VARIANCEREASON"};
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Open();
    window->alert(ui::Key::F2, feq("?JCCOD:COSTCODE"));
    if (NewJobFlag.get() == 1) window->disable(feq("?PRINTCO"));
    // Only an existing line has a code to look up and figures to derive from. The unit cost lives
    // in the form alone, so it is worked out from the stored amount and quantity.
    if (Request == classlib::ChangeRecord) {
      showBudgetLine();
      unitCost_ = OpeningUnitCost(JCCOD.BudgetRevisionAmt.value(), JCCOD.QuantityRevisionAmt.value());
    }
    setSubcontractButton();
    // Has to precede the display and the snapshot, as it may choose a phase caption.
    fillPhases();
    window->display();
    TakeSnapshot();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCCOD:COSTCODE")) {
      window->update(f);
      // The budget-line lookup can be opened from here, and it is given the job through this
      // global.
      JOBFIELD = JCCOH.JobID.clip();
      const std::string only = onlyLineOfCode(JCCOD.CostCode.clip());
      // A unique match supplies the full code with its type letter; otherwise the typed text is
      // only normalized and validateCode decides.
      JCCOD.CostCode = only.empty() ? NormalizeLineCode(JCCOD.CostCode.view(), COSTCODELEN) : only;
      window->display(f);
      // When all controls are accepted together the code is still normalized, but the check that
      // could open a lookup is skipped.
      if (!InAcceptAll() && !validateCode()) return Notify;
    } else if (f == feq("?CALLLOOKUP")) {
      window->update();
      // Accepting the code field again sends a picked code through the same checks as a typed one.
      if (lookup()) window->post(ui::Event::Accepted, feq("?JCCOD:COSTCODE"));
      return Benign;
    } else if (!InAcceptAll() && (f == feq("?JCCOD:QUANTITYREVISIONAMT") || f == feq("?UNITCOST") ||
                                  f == feq("?JCCOD:BUDGETREVISIONAMT"))) {
      window->update(f);
      // The three figures depend on one another. The field just entered decides which rule adjusts
      // the others, and all three are written back because any of them may have changed.
      LineFigures fig{JCCOD.QuantityRevisionAmt.value(), unitCost_.value(), JCCOD.BudgetRevisionAmt.value()};
      if (f == feq("?JCCOD:QUANTITYREVISIONAMT"))
        QuantityAccepted(fig);
      else if (f == feq("?UNITCOST"))
        UnitCostAccepted(fig);
      else
        AmountAccepted(fig);
      JCCOD.QuantityRevisionAmt = fig.quantity;
      unitCost_ = fig.unitCost;
      JCCOD.BudgetRevisionAmt = fig.amount;
      window->display();
    } else if (f == feq("?EDITSUB")) {
      // Moves what is on screen into the buffer first, so the called window works with the current
      // entries.
      window->update();
      CallProcedure("EDITSUBCHANGE");
      window->display();
      return Benign;
    } else if (f == feq("?PRINTCO")) {
      window->update();
      printSubcontract();
      window->display();
      return Benign;
    } else if (f == feq("?HELP")) {
      Furniture().Help().ShowTopic();
      return Benign;
    }
    return AuxWindow::TakeAccepted();
  }

  int TakeEvent() override {
    if (window->event() == ui::Event::CloseWindow && Response == 0) Response = classlib::RequestCancelled;
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2 &&
        window->field() == feq("?JCCOD:COSTCODE")) {
      window->post(ui::Event::Accepted, feq("?CALLLOOKUP"));
      return Benign;
    }
    // Entering the amount field rechecks the type letter, so the button agrees with the code as it
    // stands then.
    if (window->event() == ui::Event::Selected && window->field() == feq("?JCCOD:BUDGETREVISIONAMT"))
      setSubcontractButton();
    return AuxWindow::TakeEvent();
  }

  int TakeCompleted() override {
    window->update();
    if (Request == classlib::ViewRecord) {
      Response = classlib::RequestCancelled;
      window->close();
      return Benign;
    }
    const std::string code = JCCOD.CostCode.clip();
    if (code.empty()) {
      window->select(feq("?JCCOD:COSTCODE"));
      return Notify;
    }
    // Ten zeros pass as text but are refused as a code. The entry is emptied, so the blank check
    // above holds until a new one is given.
    if (code == "0000000000") {
      ui::MESSAGE("Cost code 0000000000 is invalid, please modify.", "Invalid Code Number", ui::Icon::Exclamation);
      JCCOD.CostCode = "";
      window->display(feq("?JCCOD:COSTCODE"));
      window->select(feq("?JCCOD:COSTCODE"));
      return Notify;
    }
    // The earlier read failure may have passed, so it is tried once more before the save is
    // refused.
    if (delaysUnread_) {
      // Saved now, the line would keep no delay for the activities it could not read.
      updateDelays();
      if (delaysUnread_) return Notify;
    }
    // Works on a copy, so a text that is too long is reported and the stored Specs stays as it
    // was.
    std::string specs(JCCOD.Specs.view()), tooLong;
    if (!MarkBlankLines(specs, 1000,
                        "The description for the subcontract change order", tooLong)) {
      ui::MESSAGE(tooLong, "Text Too Long", ui::Icon::Exclamation);
      return Notify;
    }
    JCCOD.Specs = specs;
    // Without the chooser on screen there is no choice to read, so the line keeps the PhaseID it
    // has.
    if (phasesShown_) JCCOD.PhaseID = chosenPhaseId();
    return AuxWindow::TakeCompleted();
  }

 private:
  static std::vector<db::FILEMANAGER*> managers() {
    return {&Access_JCCOD,  &Access_JCACT,    &Access_SYSTEMS,  &Access_JCCOST, &Access_JCCOH,
            &Access_JCHEADER, &Access_JCACTCO, &Access_JCPHASE, &Access_JCACTLNK, &Access_APVENDOR};
  }

  std::string recordId() const { return BudgetLineRecordId(JCCOD.JobID.view(), JCCOD.CostCode.view(), COSTCODELEN); }

  // Leaves the found budget line in JCC for the caller. After a miss the buffer no longer holds
  // what it did before, so use JCC only when the result is true.
  bool findBudgetLine() {
    db::CLEAR(JCCOST);
    JCC.RecordID = recordId();
    db::GET(JCCOST, JCC_KEYRECORDID);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }

  // A cost code typed without its type letter names the job's only budget
  // line of that code, when it has exactly one (its entry mask); blank when
  // it has none or several, or the code is not one typed so.
  static std::string onlyLineOfCode(const std::string& typed) {
    // Only a text of exactly the code length can lack its letter. A longer one already has it, and
    // a length setting of 0 turns the completion off.
    if (COSTCODELEN <= 0 || rt::LEN(typed) != COSTCODELEN) return {};
    std::vector<std::string> masks;
    if (!db::eachKeyRow(JCC_KEYJOBID, {"EntryMask"}, {rt::Value(JCCOH.JobID.clip())}, [&](const db::ColumnRow& r) {
          const std::string mask = rt::CLIP(std::string(r.text(0)));
          // With a length of 5, typed "02100" matches the mask "02100L". If "02100M" exists as
          // well there are two matches and the result is blank; a mask of just "02100" has no
          // letter and is skipped.
          if (rt::LEN(mask) > COSTCODELEN && rt::sameTextNoCase(rt::SUB(mask, 1, COSTCODELEN), typed))
            masks.push_back(mask);
        }))
      return {};
    return masks.size() == 1 ? masks[0] : std::string();
  }

  // Opens the budget-line lookup; true when a line was chosen.
  bool lookup() {
    if (Request == classlib::ViewRecord) return false;
    JOBFIELD = JCCOH.JobID.clip();
    // The entry so far is passed in JCC, and the chosen line comes back in the same field.
    JCC.EntryMask = JCCOD.CostCode.clip();
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure("BROWSEJCCOST") != classlib::RequestCompleted) return false;
    JCCOD.CostCode = JCC.EntryMask;
    window->display(feq("?JCCOD:COSTCODE"));
    return true;
  }

  // A blank code passes here, since only TakeCompleted insists on one, and a known code skips the
  // lookup. An unknown code opens it, and cancelling empties the field and keeps the focus there.
  bool validateCode() {
    if (!JCCOD.CostCode.clip().empty() && !findBudgetLine() && !lookup()) {
      JCCOD.CostCode = "";
      window->display(feq("?JCCOD:COSTCODE"));
      window->select(feq("?JCCOD:COSTCODE"));
      return false;
    }
    showBudgetLine();
    setSubcontractButton();
    window->display();
    return true;
  }

  void showBudgetLine() {
    const bool found = !JCCOD.CostCode.clip().empty() && findBudgetLine();
    codeDescription_ = found ? JCC.Description.clip() : std::string();
    // The budget line's unit is only a default, so one already entered is not overwritten.
    if (found && JCCOD.UnitName.clip().empty()) JCCOD.UnitName = JCC.UnitName;
    // Called even when no budget line was found, so the delay group is hidden again after a change
    // to an unlinked code.
    updateDelays();
  }

  // The letter sits directly after the code: with a length of 5, index 5 of "02100S" is 'S'. A
  // shorter code gives a blank, which disables the subcontract button.
  char typeLetter() const {
    const std::string code(JCCOD.CostCode.view());
    return code.size() > COSTCODELEN ? code[COSTCODELEN] : ' ';
  }
  void setSubcontractButton() { window->disable(feq("?EDITSUB"), typeLetter() != 'S'); }

  // Delay rows for every schedule activity linked to the line's budget line.
  // All is read before any row is written: over activities, links or delays
  // it could not read, a row would be left out or taken for missing and
  // inserted again, so none is written and the failure is told.
  void updateDelays() {
    const std::string job = JCCOD.JobID.clip(), mask = JCCOD.CostCode.clip();
    // Covers all the loops below. They clear the error code as they go, so this scope is what
    // remembers a failed read.
    const db::ReadScope reads;
    std::vector<std::uint32_t> activities, missing;
    bool linked = false;
    db::CLEAR(JCACT);
    JCA.JobID = job;
    // The job's activities are gathered first and the links are read in a second pass, so the two
    // walks do not depend on each other's position.
    db::SET(JCA_KEYJOBID, JCA_KEYJOBID);
    for (;;) {
      db::NEXT(JCACT);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCA.JobID.clip(), job)) break;
      activities.push_back(JCA.ActivityID);
    }
    rt::clearError();
    for (const auto activity : activities) {
      db::CLEAR(JCACTLNK);
      JCAL.ActivityID = activity;
      db::SET(JCAL_KEYACTIVITYID, JCAL_KEYACTIVITYID);
      for (;;) {
        db::NEXT(JCACTLNK);
        if (rt::ERRORCODE() || JCAL.ActivityID != activity) break;
        // A blank code would match links that have no code, so it is ruled out first.
        if (mask.empty() || JCAL.CostCode.clip() != mask) continue;
        linked = true;
        // linked is set even when the delay row already exists, because it decides whether the
        // group is shown, while missing decides what is inserted.
        if (!delayStored(activity)) missing.push_back(activity);
      }
      // Each walk ends on an error or a foreign row, so the code is reset before the next
      // activity.
      rt::clearError();
    }
    delaysUnread_ = !reads.tellUnlessWhole(*Access_JCACTCO.Errors());
    // Leaves the group and the list as they were. TakeCompleted sees the flag and tries again.
    if (delaysUnread_) {
      rt::clearError();
      return;
    }
    for (const auto activity : missing) addDelay(activity);
    window->hide(feq("?ACTIVITYGROUP"), !linked);
    // The list is loaded again because rows may just have been added to it.
    if (linked) delays_.ResetSort(true);
  }

  // Looks for the exact pair of line and activity, which is what stops a second row from being
  // added each time the form opens. JCAC is restored because the delay list uses that buffer.
  bool delayStored(std::uint32_t activity) {
    const JCACTCO_Record kept = JCAC;
    db::CLEAR(JCACTCO);
    JCAC.CODID = JCCOD.CODID;
    JCAC.ActivityID = activity;
    db::GET(JCACTCO, JCAC_KEYCOACT);
    const bool stored = rt::ERRORCODE() == 0;
    rt::clearError();
    JCAC = kept;
    return stored;
  }

  void addDelay(std::uint32_t activity) {
    const JCACTCO_Record kept = JCAC;
    // Primes first and fills in afterwards, as priming would wipe the link fields. A failed insert
    // is reported, and the remaining activities are still tried.
    Access_JCACTCO.PrimeRecord();
    JCAC.CODID = JCCOD.CODID;
    JCAC.ActivityID = activity;
    JCAC.Delay = 0;
    if (Access_JCACTCO.TryInsert() != Benign)
      ShowMessage({rt::ERROR() + " Inserting JCActCO", "", MessageIcon::Exclamation});
    rt::clearError();
    JCAC = kept;
  }

  void fillPhases() {
    // The chooser appears only when the job uses phases on change orders and the header leaves the
    // phase to each line.
    phasesShown_ = JCH.ChangeOrdersInPhase == 1 && JCCOH.PhaseID == kEachLineOwnPhase;
    if (!phasesShown_) return;
    phases_ = PhaseChoices(JCCOH.JobID.clip(), false);
    window->unhide(feq("?PHASECHOICE:PROMPT"));
    window->unhide(feq("?PHASECHOICE"));
    std::vector<std::string> captions;
    for (const auto& p : phases_) captions.push_back(p.caption);
    window->setItems(feq("?PHASECHOICE"), captions);
    // Starts on the first choice, so PhaseChoices must return at least one row. An existing line
    // then moves to its saved phase, or stays on the first if that phase is no longer listed.
    phaseChoice_ = phases_.front().caption;
    if (Request == classlib::ChangeRecord)
      for (const auto& p : phases_)
        if (p.id == JCCOD.PhaseID) phaseChoice_ = p.caption;
  }

  // The control holds only the caption, so the id is found by comparing text. Captions should
  // differ, as the first match wins; no match gives 0.
  std::int32_t chosenPhaseId() {
    for (const auto& p : phases_)
      if (p.caption == phaseChoice_.clip()) return p.id;
    return 0;
  }

  // The subcontract change order of this line: the document gets the line
  // and header as edited and the subcontract's current amount including the
  // line's pending change; no row is written. The form goes on with the
  // line and header as edited, whatever rows the document read.
  void printSubcontract() {
    ChangeOrderDocument doc;
    doc.fromForm = true;
    doc.header = JCCOH;
    doc.line = JCCOD;
    const JCCOST_Record before = JCC;
    const std::string job = JCCOD.JobID.clip();
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.EntryMask = JCCOD.CostCode.clip();
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    // Taken now because the walk below moves JCC. When no budget line is found, the buffer's
    // earlier content is what gets restored at the end.
    const JCCOST_Record budgetLine = found ? JCCOST_Record(JCC) : before;
    rt::Decimal current = found ? JCC.CurrentBudget.value() : rt::Decimal(0);
    // Vendor number 0 means none is assigned, so there is nothing to combine.
    if (found && JCC.VendorNo != 0) {
      const auto vendor = JCC.VendorNo;
      const JCCOST_Record line = JCC;
      rt::Decimal total(0);
      std::string list;
      int count = 0;
      db::CLEAR(JCCOST);
      JCC.JobID = job;
      db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
      for (;;) {
        db::NEXT(JCCOST);
        if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), job)) break;
        if (JCC.VendorNo != vendor) continue;
        // The selected line is counted too, so a count of 2 means one further subcontract with the
        // same vendor.
        ++count;
        total += JCC.CurrentBudget.value();
        // The bar starts a new line in the message box.
        list += "|(" + JCC.EntryMask.clip() + ") " + std::string(JCC.Description.view());
        list = rt::SUB(list, 1, 1000);  // never cut inside a character
      }
      rt::clearError();
      JCC = line;
      if (count >= 2) {
        db::CLEAR(APVENDOR);
        APV.VendorID = vendor;
        db::GET(APVENDOR, APV_KEYVENDORID);
        rt::clearError();
        const int answer = ui::MESSAGE(
            "Vendor (" + std::to_string(vendor) + ") " + APV.VendorName.clip() + " has been assigned to |" +
                "multiple subcontract budgets on Job " + job + ". They are |" + "listed below:|" + rt::CLIP(list) +
                "||" + "Do you want to combine the contract totals for all|" +
                "these subcontracts on this Change Order Form or|" +
                "print amounts for just the selected subcontract?",
            "Print Combined Subcontract Totals?", ui::Icon::Question, "Combined|Selected|Cancel");
        // Cancel, or a box closed without an answer, leaves before anything is handed over.
        if (answer == 3 || answer == 0) return;
        // With budgets of 5000 and 3000 for the vendor, Combined prints from 8000 and Selected
        // stays at the chosen line's own amount.
        if (answer == 1) current = total;
      }
    }
    // Takes off what is already applied, which the current budget would otherwise count twice. For
    // a line amount of 1200 with 1000 applied, net is 200, so a budget of 5000 prints as 5200.
    const rt::Decimal net = JCCOD.BudgetRevisionAmt.value() - AppliedAmount(recordId());
    CurrentBudget.set(current + net);
    DECIMALVARIABLE = JCCOD.CODID;
    if (SYS.SubChangeOrderFormat.clip() == "Quiverly") {
      const kits::TemplatePathParts parts = kits::SplitTemplatePath(SYS.SubChangeOrderFormFile.view());
      doc.templateFolder = parts.folder;
      doc.templateFile = parts.file;
      // Set before the call, as the print procedure takes the document from here. It is emptied
      // afterwards so that a later print does not pick up this line.
      ChangeOrderPrintHandOver.set(doc);
      CallProcedure("PRINTSUBCHANGEORDERQX");
    } else {
      JOBFIELD = "Subcontrac";
      ChangeOrderPrintHandOver.set(doc);
      CallProcedure("PRINTCHANGEORDER");
    }
    ChangeOrderPrintHandOver.set({});
    // The print may have read other rows into these shared buffers, so the copies bring back the
    // unsaved entries.
    JCCOD = doc.line;
    JCCOH = doc.header;
    JCC = budgetLine;
  }

  ReservedRecord file_;
  DelayList delays_;
  classlib::BROWSEEIPMANAGER eip_;
  std::vector<PhaseChoiceRow> phases_;
  rt::Dec<15, 4> unitCost_;
  rt::FString<50> codeDescription_, phaseChoice_;
  rt::FString<40> activityDescription_;
  // Set by fillPhases and read by TakeCompleted, so the save knows whether the chooser's value
  // counts.
  bool phasesShown_ = false;
  bool delaysUnread_ = false;  // the delay rows could not all be read, so none was written
};

}  // namespace
}  // namespace tlyjc

extern "C" void UpdateJCCOD() {
  tlyjc::LineForm w;
  w.Run();
}
