// The budget line form "Update the JCCost File": one line of a job's
// budget, inserted in series, changed, viewed or deleted.
#include <array>
#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/RecordFile.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/RecordBinder.h"
#include "db/RelationManager.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/WindowFrame.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "tables/codes/BudgetLine.h"
#include "tables/codes/FieldLookup.h"
#include "tables/codes/JobTotals.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

// Edits one budget line in the shared JCC buffer and stores it through SaveBudgetLine. A typed
// code passes checkLookup and then its own rules; a code picked from a browse is posted back as if
// typed and takes the same path. The type choice decides which controls are open. The line's IDs
// follow from what is entered, so RebuildLineIds runs after such changes and before lookups that
// rely on them. On OK, TakeCompleted checks the key and offers to fill missing current figures,
// then the base class stores the line through LineFile, which calls back into the form's save.
extern "C" void UPDATEJCCOST();

namespace tlyjc {
namespace {

using classlib::Level::Benign;
using classlib::Level::Notify;

// Rows are used by number and by position. The number, counted from 1, picks the browse as
// kLookupProcedures[number - 1], and showDescriptions takes positions 2 to 5, counted from 0. The
// row numbered 4 opens "BROWSEPRWC" and is kLineLookups[3]. A row added in between shifts both.
const Lookup kLineLookups[] = {
    {"?JCC:COSTCODE", "?CALLLOOKUP", 1, "JCC:CostCode", "JCCODE", "KEYCOSTCODE", "JCD:CostCode"},
    {"?JCC:VENDORNO", "?CALLLOOKUP:2", 2, "JCC:VendorNo", "APVENDOR", "KEYVENDORID", "APV:VendorID"},
    {"?JCC:CONTROLACCOUNT", "?CALLLOOKUP:3", 3, "JCC:ControlAccount", "GLMASTER", "KEYACCOUNT", "GLM:Account"},
    {"?JCC:WORKERSCOMP", "?CALLLOOKUP:4", 4, "JCC:WorkersComp", "PRWC", "KEYWCID", "PRWC:WCID"},
    {"?JCC:LIABILITY", "?CALLLOOKUP:5", 5, "JCC:Liability", "PRLIAB", "KEYLBID", "PRL:LBID"},
    {"?JCC:CERTIFIEDCRAFT", "?CALLLOOKUP:6", 6, "JCC:CertifiedCraft", "PRCERT", "KEYCERTIFIEDID", "PRC:CertifiedID"},
    {"?JCC:FRINGETABLE", "?CALLLOOKUP:7", 7, "JCC:FringeTable", "PRUNTABL", "KEYTABLEID", "PRUT:TableID"},
    {"?JCC:ITEMID", "?CALLLOOKUP:8", 8, "JCC:ItemID", "INMASTER", "KEYITEMID", "INM:ItemID"},
};
const char* const kLookupProcedures[] = {"BROWSEJCCODE", "BROWSEAPVENDOR", "BROWSEGLMASTER", "BROWSEPRWC",
                                         "BROWSEPRLIAB", "BROWSEPRCERT", "BROWSEPRUNTABL", "BROWSEINMASTER"};

// The type list: "Select ..." (N), then L M S E G B under the company's captions.
constexpr const char* kTypeCodes = "NLMSEGB";

// The numeric keypad stands for the type letters in the type list.
char keypadType(int key) {
  // A result of 0 means the key stands for no type, and TakeFieldEvent then leaves the choice
  // alone.
  switch (key) {
    case ui::Key::Pad1: return 'L';
    case ui::Key::Pad2: return 'M';
    case ui::Key::Pad3: return 'S';
    case ui::Key::Pad6: return 'G';
    case ui::Key::Pad9: return 'B';
    case ui::Key::PadDecimal: return 'E';
    default: return 0;
  }
}

struct PhaseRow {
  std::string description, number;
  std::int32_t recordId = 0;
};

class LineForm;

// Saves go through the line's own save (phase link, cost to complete and
// log with the row); deletes through the relation manager.
class LineFile : public classlib::RecordFile {
 public:
  explicit LineFile(LineForm& f) : form_(f) {}
  int prime(bool) override {
    Access_JCCOST.PrimeRecord();
    return Benign;
  }
  // Giving up a new line has no reserved row to delete, because the line is not primed at once; it
  // first reaches the table through insert.
  int cancelPrime() override { return Benign; }
  bool primedAtOnce() const override { return false; }
  int insert() override;
  int update() override;
  int remove() override {
    // The job ID is copied before the delete, so WithJobTotals does not depend on what the delete
    // leaves in the JCC buffer.
    const std::string job = JCC.JobID.clip();
    return WithJobTotals(job, [] { return Relate_JCCOST.Delete(0); });
  }
  int reload() override {
    db::CLEAR(JCCOST);
    return Benign;
  }
  std::string name() const override { return "JCCost"; }

 private:
  LineForm& form_;
};

class LineForm : public classlib::WINDOWMANAGER {
 public:
  LineForm() : WINDOWMANAGER("UPDATEJCCOST$WINDOW", "UpdateJCCost"), file_(*this) {
    // After one new line is stored the form goes on to the next, so state kept per line has to be
    // reset in PrimeFields or TakeSeriesPrimed.
    InsertSeries = true;
    CallerPrimed = {"JCC:JobID"};
    HistoryKey = ui::Key::Ctrl | ui::Key::Backquote;
    UseLibraryObjects(*this);
  }

  int Init() override {
    // tables_ opens the files ahead of the base Init and closes them in Kill, after the window
    // manager has finished with them.
    for (db::File* f : files()) tables_.open(*f);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = WINDOWMANAGER::Init();
    if (rv != Benign) return rv;
    // Taken before the steps below can alter the record, since SaveBudgetLine receives these
    // values as the line's earlier state. For a new line saved_ stays at its default.
    if (Request == classlib::ChangeRecord) saved_ = CurrentLineValues();
    bindLocals();
    window->setTitle(Request == classlib::InsertRecord   ? "Adding a Cost Code Budget"
                     : Request == classlib::ChangeRecord ? "Changing a Cost Code Budget"
                                                         : "View Record");
    // Accounts and burdens of a settings row that could not be read would
    // pass for blank ones: the form does not open (told).
    defaults_ = LoadCodeDefaults(JCC.CostCode.view());
    if (!defaults_.settingsRead) return Notify;
    Open();
    fillPhases();
    fillTypes();
    openingCurrentBudget_ = JCC.CurrentBudget.value();
    if (Request == classlib::ChangeRecord && hasPostings()) {
      for (const char* c : {"?JCC:COSTCODE:PROMPT", "?JCC:COSTCODE", "?CALLLOOKUP", "?COSTTYPE:PROMPT", "?COSTTYPE",
                            "?JCC:GROUPCODE:PROMPT", "?JCC:GROUPCODE"})
        window->disable(feq(c));
    }
    controlsForType(JCC.CostType.view().empty() ? 'N' : JCC.CostType.view()[0], true);
    showVendor();
    showDescriptions();
    lineSaved_ = false;
    WindowFrameSetup fs;
    fs.spellProcedure = 10;
    fs.place = true;
    fs.helpTopic = "html/JC_Cost_Code_Budget.htm";
    fs.defaultButton = OkControl;
    fs.keyboardNavigation = true;
    fs.clipboardPopup = true;
    fs.minWidth = window->at.w;
    fs.minHeight = window->at.h;
    fs.autoEntryControls = {"?JCC:BillingCode", "?JCC:CertifiedCraft", "?JCC:ControlAccount", "?JCC:CostCode",
                            "?JCC:Description", "?JCC:GroupCode",      "?JCC:ItemID",         "?JCC:LaborClass",
                            "?JCC:Liability",   "?JCC:UnitName",       "?JCC:WorkersComp"};
    fs.caseRules = {{"?JCC:DESCRIPTION", "JCC:Description"}};
    frame_.Init(*this, fs);
    window->alert(ui::Key::F2);
    // The keypad keys are alerted for the type list alone, so they still type digits in the amount
    // fields.
    for (int k : {ui::Key::Pad1, ui::Key::Pad2, ui::Key::Pad3, ui::Key::Pad6, ui::Key::Pad9, ui::Key::PadDecimal})
      window->alert(k, feq("?COSTTYPE"));
    window->display();
    // The snapshot comes last, so the values filled in above belong to the starting state and do
    // not count as edits.
    TakeSnapshot();
    return rv;
  }

  void PrimeFields() override {
    JCC.QuantitySource = "I";
    // The vendor details are kept apart from the record, so priming it does not empty them.
    // Without this a new line in a series would show the vendor of the line before.
    vendorName_ = vendorAddress_ = vendorCity_ = vendorPhone_ = "";
  }

  void TakeSeriesPrimed() override {
    typeChoice_ = typeCaptions_[0];
    showDescriptions();
  }

  using WINDOWMANAGER::Run;
  int Run(int number, int request) override {
    // A view, or a number outside 1 to 8, gets the answer of a cancelled browse, so the callers
    // copy nothing back. A ninth lookup needs this limit raised as well as a row in both tables.
    if (Request == classlib::ViewRecord || number < 1 || number > 8) return classlib::RequestCancelled;
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    return CallProcedure(kLookupProcedures[number - 1]);
  }

  int TakeFieldEvent() override {
    const int f = window->field();
    if (window->event() == ui::Event::AlertKey) {
      // F2 presses the lookup button of the current field, so key and button share openLookup.
      if (window->keyCode() == ui::Key::F2)
        for (const auto& l : kLineLookups)
          if (f == feq(l.field)) window->post(ui::Event::Accepted, feq(l.button));
      if (f == feq("?COSTTYPE"))
        if (char t = keypadType(window->keyCode())) chooseType(t);
    }
    if (window->event() == ui::Event::Selected && f == feq("?COSTTYPE") && JCC.CostCode.clip().empty())
      window->select(feq("?JCC:COSTCODE"));
    return WINDOWMANAGER::TakeFieldEvent();
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    // During the accept-all pass on OK the lookups and figure rules are skipped: they could open
    // browses again and work out anew figures the user has already settled. TakeCompleted then
    // checks the line's key on its own.
    const bool pass = InAcceptAll();
    for (const auto& l : kLineLookups) {
      if (f == feq(l.field) && !pass) {
        if (!checkLookup(l)) return Notify;
        if (l.number == 1 && !codeAccepted()) return Notify;
        if (l.number == 2) vendorAccepted();
        showDescriptions();
      } else if (f == feq(l.button)) {
        openLookup(l);
        return Benign;
      }
    }
    if (f == feq("?COSTTYPE") && !pass) {
      // The row counts from 1 and kTypeCodes from 0, so row 3 gives kTypeCodes[2], which is 'M'.
      // Row 0, with nothing selected, changes nothing.
      const int row = window->control(f)->selected;
      if (row >= 1 && row <= 7) chooseType(kTypeCodes[row - 1]);
    } else if (f == feq("?JCC:GROUPCODE") || f == feq("?COSTTYPE")) {
      RebuildLineIds();
    } else if (f == feq("?BILLINGPHASE")) {
      const int row = window->control(f)->selected;
      if (row >= 1 && row <= static_cast<int>(phases_.size())) {
        const auto& p = phases_[static_cast<std::size_t>(row - 1)];
        chosenPhase_ = {p.description, p.number, p.recordId};
      }
    } else if (!pass) {
      figureAccepted(f);
    }
    if (f == feq("?NOTES")) {
      window->update();
      // The screen is copied to the record and the IDs are rebuilt first, so LineNoteOwner works
      // from the line as it stands now, even before it is stored.
      RebuildLineIds();
      JOBFIELD = "JCCost";
      REPORTFILTER = ::siblings::NoteOwnerFilter(LineNoteOwner(), "Notes for Cost Code " + JCC.EntryMask.clip() +
                                                                      " on Job " + JCC.JobID.str());
      BROWSENOTE();
    } else if (f == feq("?EMPLOYEESPECIFIC")) {
      window->update();
      RebuildLineIds();
      CallProcedure("BROWSEJCPIECE");
      window->display();
    } else if (f == feq("?EDITCONTRACT")) {
      window->update();
      CallProcedure("EDITSUBCONTRACTINFO");
      window->display();
    } else if (f == feq("?RECALCULATE")) {
      recalculate();
    } else if (f == feq("?RECALCPRICEFILE")) {
      window->update();
      if (!CanRecalcFromPriceFile()) {
        ui::MESSAGE("This process recalculates the Current Budget |amount by searching for vendor pricing from|the "
                    "item price file. It is dependant on having|a valid Item ID and a Current Unit Budget |greater "
                    "than zero.",
                    "Unable to Recalculate", ui::Icon::Information);
      } else if (ui::MESSAGE("This process will recalculate the Current Budget |amount by searching for vendor "
                             "pricing from the |item price file. Do you wish to proceed?",
                             "Confirm Recalculate Budget", ui::Icon::Question, "&Yes|&No") == 1) {
        ui::BusyCursor busy;
        RecalcFromPriceFile();
      }
      window->display();
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeCompleted() override {
    window->update();
    if (Request == classlib::InsertRecord || Request == classlib::ChangeRecord) {
      // A view skips these checks. Otherwise the result decides how far OK gets: a refused key
      // returns Notify with the focus on the entry concerned, before the base class can store the
      // line. A code outside the dictionary may pass, if the user answers Yes.
      const KeyCheck c = CheckBudgetLineKey(COSTCODELEN);
      switch (c) {
        case KeyCheck::Ok: break;
        case KeyCheck::NoAccount: return refuse("?JCC:CONTROLACCOUNT");
        case KeyCheck::NoCode: return refuse("?JCC:COSTCODE");
        case KeyCheck::NoType: return refuse("?COSTTYPE");
        case KeyCheck::ZeroCode:
          ui::MESSAGE(KeyCheckMessage(c, COSTCODELEN), "Invalid Cost Code", ui::Icon::Exclamation);
          JCC.CostCode = "";
          window->display();
          return refuse("?JCC:COSTCODE");
        case KeyCheck::WrongLength:
          ui::MESSAGE(KeyCheckMessage(c, COSTCODELEN), "Invalid Cost Code", ui::Icon::Exclamation);
          return refuse("?JCC:COSTCODE");
        case KeyCheck::NotInDictionary:
          if (ui::MESSAGE(KeyCheckMessage(c, COSTCODELEN), "Cost Code Not Found", ui::Icon::Question, "&Yes|&No") != 1)
            return refuse("?JCC:COSTCODE");
          break;
      }
      // A result of 0 asks nothing, 1 asks about the budget, and another value asks about the
      // contract. One question is put per OK, and a Yes sets the current figure before the base
      // class stores the line.
      if (const int q = CurrentFigureQuestion()) {
        const bool yes =
            q == 1 ? ui::MESSAGE("The system has noticed that there is an original budget figure, |but the current "
                                 "budget is zero. Do you want to set the current|budget equal to the original budget?",
                                 "Set Current Budget Amount?", ui::Icon::Question, "&Yes|&No") == 1
                   : ui::MESSAGE("The system has noticed that there is an original contract figure, |but the current "
                                 "contract is zero. Do you want to set the current|contract equal to the original "
                                 "contract?",
                                 "Set Current Contract Amount?", ui::Icon::Question, "&Yes|&No") == 1;
        if (yes) SetCurrentFromOriginal();
      }
      lineSaved_ = true;
    }
    return WINDOWMANAGER::TakeCompleted();
  }

  int TakeCloseEvent() override {
    const int rv = WINDOWMANAGER::TakeCloseEvent();
    // a new line given up takes its notes along
    if (rv == Benign && Request == classlib::InsertRecord && !JCC.CostCode.clip().empty()) RemoveLineNotes();
    return rv;
  }

  int Kill() override {
    frame_.Kill();
    int rv = WINDOWMANAGER::Kill();
    tables_.close();
    return rv;
  }

  int save(bool insert) {
    return SaveBudgetLine(insert, chosenPhase_, openingCurrentBudget_, saved_, JCH.JobID.view());
  }

 private:
  static std::vector<db::File*> files() {
    return {&APVENDOR, &GLMASTER, &INMASTERALIAS, &JCCODE, &PRCERT, &PRLIAB, &PRUNTABL, &SYSTEMS, &USERLOG,
            &JCCOST,   &PRWC,     &INVENDOR,      &JCPHASE, &INMASTER, &JCBILLCODE, &JCCOH, &INASMBLY, &JCCOD,
            &GLTRANS,  &NOTES};
  }

  void bindLocals() {
    window->bind("CostTypeChoice", typeChoice_);
    window->bind("BillingPhaseChoice", phaseChoice_);
    window->bind("VendorName", vendorName_);
    window->bind("VendorAddress", vendorAddress_);
    window->bind("VendorCity", vendorCity_);
    window->bind("VendorPhone", vendorPhone_);
    window->bind("LOC:AccountDescription", accountDescription_);
    window->bind("LOC:WCDescription", wcDescription_);
    window->bind("LOC:LiabDescription", liabDescription_);
    window->bind("LOC:CertDescription", certDescription_);
  }

  int refuse(const char* control) {
    window->select(feq(control));
    return Notify;
  }

  bool hasPostings() {
    db::CLEAR(GLTRANS);
    GLT.SubsidiaryCode = JCC.RecordID;
    db::SET(GLT_KEYSUBSIDIARYCODE, GLT_KEYSUBSIDIARYCODE);
    db::NEXT(GLTRANS);
    // The SET places the read at the first posting with this code or a higher one, so the row
    // found must still be compared. For RecordID 40 with postings under 39 and 57, NEXT gives 57
    // and the answer is false.
    return rt::ERRORCODE() == 0 && GLT.SubsidiaryCode == JCC.RecordID;
  }

  void fillTypes() {
    typeCaptions_ = {"Select ..."};
    const std::array<const rt::FString<12>*, 6> names = {&UDCOSTTYPEL, &UDCOSTTYPEM, &UDCOSTTYPES,
                                                         &UDCOSTTYPEE, &UDCOSTTYPEG, &UDCOSTTYPE};
    // The names start at L while kTypeCodes starts at N, hence the i + 1: for i = 2 the caption is
    // the text of UDCOSTTYPES followed by " (S)".
    for (int i = 0; i < 6; ++i)
      typeCaptions_.push_back(names[static_cast<std::size_t>(i)]->clip() + " (" + kTypeCodes[i + 1] + ")");
    window->setItems(feq("?COSTTYPE"), typeCaptions_);
    // Index 0 is "Select ...", used for a new line and for a line with no type. CostTypeIndex
    // counts the types without that entry, so 1 is added.
    const int index = Request == classlib::ChangeRecord && !JCC.CostType.view().empty()
                          ? CostTypeIndex(JCC.CostType.view()[0]) + 1
                          : 0;
    typeChoice_ = typeCaptions_[static_cast<std::size_t>(index < 0 ? 0 : index)];
  }

  void fillPhases() {
    phases_ = {{"None", "0", 0}};
    db::CLEAR(JCPHASE);
    JCP.JobID = JCC.JobID;
    db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
    // The key keeps a job's phases together, so the loop can stop at the first row of another job.
    // Both job IDs are put in capitals, so a difference in case does not end it early.
    for (db::NEXT(JCPHASE); !rt::ERRORCODE() && rt::UPPER(JCP.JobID.clip()) == rt::UPPER(JCC.JobID.clip());
         db::NEXT(JCPHASE))
      phases_.push_back({JCP.Description.clip(), JCP.PhaseNumber.clip(), JCP.RecordID});
    std::stable_sort(phases_.begin(), phases_.end(), [](const PhaseRow& a, const PhaseRow& b) { return a.number < b.number; });
    std::vector<std::string> items;
    for (const auto& p : phases_) items.push_back(p.description);
    window->setItems(feq("?BILLINGPHASE"), items);
    // LinkedPhase is asked after the IDs are rebuilt. If its record ID is in the list, that entry
    // is shown; if not, the first one is.
    RebuildLineIds();
    chosenPhase_ = LinkedPhase();
    phaseChoice_ = phases_.front().description;
    for (const auto& p : phases_)
      if (p.recordId == chosenPhase_.recordId) phaseChoice_ = p.description;
  }

  void chooseType(char t) {
    // The letter t must be one of kTypeCodes, as its position is used directly as the index. 'S'
    // is at 3, and typeCaptions_[3] is the caption ending in "(S)".
    const int index = static_cast<int>(std::string(kTypeCodes).find(t));
    typeChoice_ = typeCaptions_[static_cast<std::size_t>(index)];
    ApplyCostType(t, defaults_);
    controlsForType(t, false);
    showDescriptions();
  }

  // The type's controls: on opening from the line's type, on a choice from
  // the chosen entry.
  void controlsForType(char t, bool opening) {
    const bool sub = t == 'S';
    window->hide(feq("?BUDGETGROUP"), sub);
    window->hide(feq("?SUBBUDGETGROUP"), !sub);
    window->hide(feq("?EDITCONTRACT"), !sub);
    const bool piece = t == 'L' || t == 'S';
    for (const char* c : {"?JCC:PIECEWORKRATE", "?PIECEPER", "?PIECEUNIT"}) window->disable(feq(c), !piece);
    if (opening) window->disable(feq("?EMPLOYEESPECIFIC"), t != 'L');
    // The two cases differ for G and N: a G line opens with the quantity source disabled, while
    // choosing G enables it. S and M have it enabled, and L, E and B disabled, in both cases.
    const bool source = opening ? (t == 'S' || t == 'M') : !(t == 'L' || t == 'E' || t == 'B');
    window->disable(feq("?JCC:QUANTITYSOURCE"), !source);
    for (const char* c : {"?JCC:PERCENTBURDEN", "?JCC:UNITBURDEN"}) window->disable(feq(c), t == 'B');
  }

  bool checkLookup(const Lookup& l) {
    rt::Value v;
    db::fieldValue(l.use, v);
    // A number counts as blank at 0, a text when nothing is left after clipping. Blank entries
    // pass here, so a field can be emptied without a browse opening; a missing key is left to
    // TakeCompleted.
    const bool blank = v.isNumber() ? v.toInt() == 0 : rt::CLIP(v.toText()).empty();
    if (blank || FetchLookedUp(l)) return true;
    // An unknown code opens the browse. A choice there replaces it; a cancel leads back to the
    // field, and false makes TakeAccepted stop.
    if (Run(l.number, classlib::SelectRecord) == classlib::RequestCompleted) {
      CopyLookedUpBack(l);
      window->display();
      return true;
    }
    window->select(feq(l.field));
    return false;
  }

  void openLookup(const Lookup& l) {
    window->update();
    FetchLookedUp(l);
    if (Run(l.number, classlib::SelectRecord) == classlib::RequestCompleted) {
      CopyLookedUpBack(l);
      window->display();
      // Posting Accepted sends the chosen code through the same rules as a typed one, such as the
      // heading and inactive checks in codeAccepted.
      window->post(ui::Event::Accepted, feq(l.field));
      return;
    }
    window->display();
  }

  // The cost-code rules after the lookup check; false keeps the focus there.
  bool codeAccepted() {
    db::CLEAR(JCCODE);
    JCD.CostCode = JCC.CostCode;
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    // A blank code never counts as found, even if the read matches a row. A code not in the
    // dictionary passes this point, and TakeCompleted asks about it.
    const bool found = rt::ERRORCODE() == 0 && !JCC.CostCode.clip().empty();
    if (found && JCD.Heading == 1) {
      ui::MESSAGE("Heading type codes cannot be selected for budget entry.|Please select a different code.",
                  "Cannot Select Heading", ui::Icon::Information);
      JCC.CostCode = "";
      window->display();
      window->select(feq("?JCC:COSTCODE"));
      return false;
    }
    if (found && JCD.Active == 0 &&
        ui::MESSAGE("This cost code has been marked Inactive.|Are you sure you want to select an|Inactive cost code?",
                    "Confirm Selecting Inactive Code", ui::Icon::Question, "&Yes|&No") != 1) {
      JCC.CostCode = "";
      window->display();
      window->select(feq("?JCC:COSTCODE"));
      return false;
    }
    // Loaded anew because chooseType applies defaults_ to the line, and they must belong to the
    // code just accepted.
    defaults_ = LoadCodeDefaults(JCC.CostCode.view());
    if (defaults_.inDictionary) {
      db::CLEAR(JCCODE);
      JCD.CostCode = JCC.CostCode;
      db::GET(JCCODE, JCD_KEYCOSTCODE);
      JCC.Description = JCD.Description;
      JCC.ItemID = JCD.ItemID;
    }
    RebuildLineIds();
    window->display();
    return true;
  }

  void vendorAccepted() {
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(JCC.VendorNo);
    db::GET(APVENDOR, APV_KEYVENDORID);
    // The vendor's rate replaces the line's retention when a vendor is named and found; otherwise
    // the percentage stays.
    if (JCC.VendorNo && rt::ERRORCODE() == 0) JCC.RetentionPercent = APV.RetentionRate.value();
    showVendor();
  }

  void showVendor() {
    // Emptied first, so a line without a vendor, or with one that cannot be read, does not show
    // the previous vendor's details.
    vendorName_ = vendorAddress_ = vendorCity_ = vendorPhone_ = "";
    if (!JCC.VendorNo) return;
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(JCC.VendorNo);
    db::GET(APVENDOR, APV_KEYVENDORID);
    if (rt::ERRORCODE()) return;
    vendorName_ = APV.VendorName.clip();
    vendorAddress_ = APV.Address.clip();
    vendorCity_ = APV.City.clip() + ", " + APV.State.str() + " " + APV.Zip.str();
    if (!APV.Phone.clip().empty()) vendorPhone_ = "Phone: " + APV.Phone.clip();
  }

  void showDescriptions() {
    auto describe = [](const Lookup& l, const char* field, std::size_t width) {
      rt::Value v, out;
      db::fieldValue(l.use, v);
      if (rt::CLIP(v.toText()).empty() || !FetchLookedUp(l) || !db::fieldValue(field, out)) return std::string();
      std::string t = rt::CLIP(out.toText());
      // The text is cut to the width of the field that shows it, 50 for the account and 30 for the
      // others. A blank code, or one not found, has already given an empty description.
      return t.substr(0, std::min(t.size(), width));
    };
    accountDescription_ = describe(kLineLookups[2], "GLM:Description", 50);
    wcDescription_ = describe(kLineLookups[3], "PRWC:Description", 30);
    liabDescription_ = describe(kLineLookups[4], "PRL:Description", 30);
    certDescription_ = describe(kLineLookups[5], "PRC:Description", 30);
    window->display();
  }

  void figureAccepted(int f) {
    // The controls ending in ":2" stand for the same figure as their twins, except
    // ?JCC:ORIGINALBUDGET:2, which is an OriginalEstimate and not an OriginalAmount. A control not
    // listed changes nothing, which is why TakeAccepted can pass on buttons and other fields as
    // well.
    struct Map {
      const char* control;
      Figure figure;
    } const map[] = {
        {"?JCC:CURRENTUNITBUDGET", Figure::CurrentQuantity}, {"?JCC:CURRENTUNITBUDGET:2", Figure::CurrentQuantity},
        {"?JCC:CURRENTBUDGET", Figure::CurrentAmount},       {"?JCC:CURRENTBUDGET:2", Figure::CurrentAmount},
        {"?JCC:UNITCOST", Figure::UnitCost},                 {"?JCC:UNITCOST:2", Figure::UnitCost},
        {"?JCC:ORIGINALUNITBUDGET", Figure::OriginalQuantity},
        {"?JCC:ORIGINALUNITBUDGET:2", Figure::OriginalQuantity},
        {"?JCC:ORIGINALBUDGET", Figure::OriginalAmount},     {"?JCC:ORIGINALBUDGET:2", Figure::OriginalEstimate},
    };
    for (const auto& m : map)
      if (f == feq(m.control)) {
        FigureAccepted(m.figure);
        window->display();
      }
  }

  void recalculate() {
    window->update();
    if (ui::MESSAGE("This process will recalculate the Change Order total |by adding up all the existing Change "
                    "Orders for this |Subcontract.  It will also replace the value in the |'Original Contract' "
                    "field.||Do you wish to proceed?",
                    "Proceed with Recalculation?", ui::Icon::Question, "&Yes|No", 2) != 1)
      return;
    if (!RecalcSubcontractChangeOrders()) return;
    window->display();
    classlib::AudibleBeep();
    ui::MESSAGE("Recalculation Complete", "");
  }

  LineFile file_;
  WindowFrame frame_;
  CodeDefaults defaults_;
  LineValues saved_;
  rt::Decimal openingCurrentBudget_;
  ChosenPhase chosenPhase_;
  std::vector<PhaseRow> phases_;
  // Kept in the order of kTypeCodes, with "Select ..." at 0; chooseType indexes it by a letter's
  // position there.
  std::vector<std::string> typeCaptions_;
  std::string typeChoice_, phaseChoice_;
  rt::FString<35> vendorName_, vendorAddress_, vendorCity_, vendorPhone_;
  rt::FString<50> accountDescription_;
  rt::FString<30> wcDescription_, liabDescription_, certDescription_;
  bool lineSaved_ = false;
  db::TableScope tables_;
};

// Defined here because LineForm has to be complete before its save can be called.
int LineFile::insert() { return form_.save(true); }
int LineFile::update() { return form_.save(false); }

}  // namespace
}  // namespace tlyjc

extern "C" void UPDATEJCCOST() {
  tlyjc::LineForm w;
  w.Run();
}
