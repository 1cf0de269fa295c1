/*
 * Lets the user browse, pick and edit the JCCODE cost codes, and tells other code whether the
 * signed-on user may change them. The browse works out the user's rights once, then hands an
 * insert, change or delete to the form through its update procedure, and the form checks the
 * rights again for itself. The form fills a new code from the SYSTEMS row, runs its lookups by
 * number and saves through CodeFile, which bundles the change with its activity-log row. Browse
 * and form share the JCD buffer and the global request and response; the alias list reads
 * JCCODEALIAS and is for viewing.
 */
#include "tables/codes/CostCodes.h"

#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "tables/codes/FieldLookup.h"

#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/INCREMENTALLOCATORCLASS.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "db/RecordBinder.h"
#include "db/RelationManager.h"
#include "frame/BrowseListHelpers.h"
#include "frame/WindowFrame.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/SendToWindow.h"
#include "frame/UserLog.h"
#include "kits/WindowKit.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

using classlib::Level::Benign;
using classlib::Level::Notify;

// Looks the signed-on user up by key in USERFILE and turns two flags into a text. A user who is
// not on file, or a read that fails, counts as having neither right. The select right does not
// replace the general one: with CostCodeSelectRight 1 and CostCodeRight 0, a selecting user still
// gets the second denial. The bars in the texts are line breaks for MESSAGE.
std::string CostCodeDenial(bool selecting) {
  bool mayChange = false, mayChangeSelecting = false;
  {
    const db::TableScope tables{USERFILE};
    db::CLEAR(USERFILE);
    USR.UserID = USERID;
    db::GET(USERFILE, USR_KEYUSERID);
    const bool found = rt::ERRORCODE() == 0;
    mayChange = found && USR.CostCodeRight != 0;
    mayChangeSelecting = found && USR.CostCodeSelectRight != 0;
  }
  if (selecting && !mayChangeSelecting)
    return "Your user access level is insufficient|to make changes to Cost Codes while |Selecting a code.";
  if (!mayChange) return "Your user access level is insufficient|to make changes to Cost Codes.";
  return {};
}

// Works from buffer to buffer: the caller must have read the SYSTEMS row before, as PrimeFields()
// does, and the accounts reach the file with a later save of JCD.
void ControlAccountsFromSettings() {
  JCD.LaborControl = SYS.LaborControl;
  JCD.MaterialControl = SYS.MaterialControl;
  JCD.SubcontractControl = SYS.SubcontractControl;
  JCD.EquipmentControl = SYS.EquipmentControl;
  JCD.GeneralControl = SYS.GeneralControl;
  JCD.BurdenControl = SYS.BurdenControl;
}

namespace {

void deny(const std::string& text) {
  classlib::AudibleBeep();
  ui::MESSAGE(text, "Access Denied", ui::Icon::Exclamation);
}

// The values of a whole record as text, to tell whether a form changed it.
std::vector<std::string> recordValues(db::File& f) {
  // One entry per array element, in field order, so two lists taken from the same file compare
  // position by position. The values come from the record buffer, not from disk.
  std::vector<std::string> out;
  const auto& meta = f.meta();
  for (std::size_t i = 0; i < meta.fields().size(); ++i)
    for (int e = 0; e < meta.fields()[i].dim; ++e)
      out.push_back(meta.get(f.buffer(), static_cast<int>(i), e).toText());
  return out;
}

// Reads code and description from JCD at the moment of the call, so it must run while the buffer
// holds the values the log should show.
std::string codeLogText(const char* verb) {
  return std::string(verb) + " cost code (" + JCD.CostCode.clip() + ") " + JCD.Description.clip();
}

// Saves and deletes of the dictionary, each with its log row in one
// transaction: the row is written only when the change was.
class CodeFile : public classlib::FileManagerRecord {
 public:
  CodeFile() : FileManagerRecord(Access_JCCODE) {}
  std::string logText;  // empty: nothing to log
  int insert() override { return logged([this] { return FileManagerRecord::insert(); }); }
  int update() override { return logged([this] { return FileManagerRecord::update(); }); }
  // The delete goes through the relation manager and not through the base remove(), so that the
  // rules for related files apply to it.
  int remove() override { return logged([] { return Relate_JCCODE.Delete(0); }); }

 private:
  template <typename Op>
  int logged(Op op) {
    const bool log = !logText.empty() && UserActivityLogged();
    bool own = false;
    if (log) {
      db::LOGOUT(5, JCCODE, USERLOG);
      own = rt::ERRORCODE() == 0;  // without one the rows go unbundled
    }
    const int rv = op();
    if (rv == Benign && log) LogUserActivity(kCostCodeLogArea, logText);
    if (own) {
      // COMMIT and ROLLBACK set the error code too, so the error state from before them is put
      // back for the caller to read.
      const rt::ErrorState e = rt::saveError();
      if (rv == Benign) db::COMMIT(); else db::ROLLBACK();
      rt::restoreError(e);
    }
    return rv;
  }
};

// --- the form

const Lookup kLookups[] = {
    {"?JCD:WCOMPCRAFT", "?CALLLOOKUP", 1, "JCD:WCompCraft", "PRWC", "KEYWCID", "PRWC:WCID"},
    {"?JCD:CERTCRAFT", "?CALLLOOKUP:2", 2, "JCD:CertCraft", "PRCERT", "KEYCERTIFIEDID", "PRC:CertifiedID"},
    {"?JCD:LBID", "?CALLLOOKUP:3", 3, "JCD:LBID", "PRLIAB", "KEYLBID", "PRL:LBID"},
    {"?JCD:LABORCONTROL", "?CALLLOOKUP:LABORCONTROL", 4, "JCD:LaborControl", "GLMASTER", "KEYACCOUNT", "GLM:Account"},
    {"?JCD:MATERIALCONTROL", "?CALLLOOKUP:MATERIALCONTROL", 5, "JCD:MaterialControl", "GLMASTER", "KEYACCOUNT",
     "GLM:Account"},
    {"?JCD:SUBCONTRACTCONTROL", "?CALLLOOKUP:SUBCONTRACTCONTROL", 6, "JCD:SubcontractControl", "GLMASTER",
     "KEYACCOUNT", "GLM:Account"},
    {"?JCD:EQUIPMENTCONTROL", "?CALLLOOKUP:EQUIPMENTCONTROL", 7, "JCD:EquipmentControl", "GLMASTER", "KEYACCOUNT",
     "GLM:Account"},
    {"?JCD:GENERALCONTROL", "?CALLLOOKUP:GENERALCONTROL", 8, "JCD:GeneralControl", "GLMASTER", "KEYACCOUNT",
     "GLM:Account"},
    {"?JCD:BURDENCONTROL", "?CALLLOOKUP:BURDENCONTROL", 9, "JCD:BurdenControl", "GLMASTER", "KEYACCOUNT",
     "GLM:Account"},
    {"?JCD:ITEMID", "?CALLLOOKUP:4", 10, "JCD:ItemID", "INMASTER", "KEYITEMID", "INM:ItemID"},
};

const char* const kDefaultGroups[] = {"?CRAFTGROUP", "?GLACCOUNTSGROUP", "?BURDENGROUP", "?USAGERATESGROUP",
                                      "?ITEMGROUP", "?FORCEDEFAULTS"};

class CodeForm : public classlib::WINDOWMANAGER {
 public:
  CodeForm() : WINDOWMANAGER("UPDATEJCCODE$WINDOW", "UpdateJCCode") {
    ConfirmDelete = false;  // the browse asked
    UseLibraryObjects(*this);
  }

  // The order matters: rights, tables, the update file and the delete text, the base Init, then
  // the window. Rights are checked for insert, change and delete alone, so viewing a code needs
  // none.
  int Init() override {
    const int asked = classlib::RequestGlobal();
    if (asked == classlib::InsertRecord || asked == classlib::ChangeRecord || asked == classlib::DeleteRecord) {
      const std::string denial = CostCodeDenial(false);
      if (!denial.empty()) {
        // This exit comes before the base Init, so the globals are cleared by hand; a request left
        // standing could be taken up by the next window.
        classlib::RequestGlobal() = 0;
        classlib::ResponseGlobal() = 0;
        deny(denial);
        Response = classlib::RequestCancelled;
        return Notify;
      }
    }
    for (db::File* f : files()) tables_.open(*f);
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    // The delete text is built before the base Init, while JCD still holds the code; the texts for
    // insert and change wait for TakeCompleted(), when the typed values are known.
    if (asked == classlib::DeleteRecord) file_.logText = codeLogText("Deleted");
    int rv = WINDOWMANAGER::Init();
    if (rv != Benign) return rv;
    if (settingsUnread_) {
      Response = classlib::RequestCancelled;
      return Notify;
    }
    // Taken after the base Init, so that it holds the record as the user first sees it;
    // TakeCompleted() compares against it to tell whether a change needs a log row.
    atOpen_ = recordValues(JCCODE);
    std::string title;
    switch (Request) {
      case classlib::ViewRecord: title = "Viewing a Cost Code"; break;
      case classlib::InsertRecord: title = "Adding a Cost Code  (New)"; break;
      case classlib::ChangeRecord: title = "Changing a Cost Code  (" + JCD.Description.clip() + ")"; break;
      default: break;
    }
    if (!title.empty()) window->setTitle(title);
    Open();
    for (const auto& l : kLookups) window->alert(ui::Key::F2, feq(l.field));
    WindowFrameSetup fs;
    fs.spellProcedure = 153;
    fs.place = true;
    fs.helpTopic = "html/JC_Cost_Codes.htm#jc_insert_or_change_a_cost_code_screen";
    fs.defaultButton = OkControl;
    fs.keyboardNavigation = true;
    fs.clipboardPopup = true;
    fs.minWidth = window->at.w;
    fs.minHeight = window->at.h;
    fs.autoEntryControls = {"?JCD:CostCode",          "?JCD:WCompCraft",         "?JCD:CertCraft",
                            "?JCD:LBID",              "?JCD:LaborControl",       "?JCD:MaterialControl",
                            "?JCD:SubcontractControl", "?JCD:EquipmentControl",  "?JCD:GeneralControl",
                            "?JCD:BurdenControl",     "?JCD:MaterialUnit",       "?JCD:ItemID"};
    frame_.Init(*this, fs);
    showHeading();
    return rv;
  }

  // Gives a new code its starting values. Active matters to the browse, whose default list is
  // filtered on JCD:Active=1: without it a new code would not show there until inactive codes are
  // included.
  void PrimeFields() override {
    JCD.Active = 1;
    const db::ReadScope reads;
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // A new code without the defaults it could not read would pass for one
    // with the company's: the form does not open (told).
    settingsUnread_ = !reads.tellUnlessWhole(*Access_SYSTEMS.Errors());
    if (rt::ERRORCODE()) return;
    ControlAccountsFromSettings();
    JCD.LaborBurden = SYS.LaborBurden.value().toDouble();
    JCD.MaterialBurden = SYS.MaterialBurden.value().toDouble();
    JCD.SubcontractBurden = SYS.SubcontractBurden.value().toDouble();
    JCD.EquipmentBurden = SYS.EquipmentBurden.value().toDouble();
    JCD.GeneralBurden = SYS.GeneralBurden.value().toDouble();
    JCD.LaborUnitBurden = SYS.LaborUnitBurden.value();
    JCD.MaterialUnitBurden = SYS.MaterialUnitBurden.value();
    JCD.SubcontractUnitBurden = SYS.SubcontractUnitBurden.value();
    JCD.EquipmentUnitBurden = SYS.EquipmentUnitBurden.value();
    JCD.GeneralUnitBurden = SYS.GeneralUnitBurden.value();
  }

  // Declaring the two-argument Run() hides the base class's Run() in C++, so this one forwards to
  // it; UPDATEJCCODE() calls it on the form.
  int Run() override { return WINDOWMANAGER::Run(); }

  // Opens the lookup window for a number from kLookups, so the cases and that table must be kept
  // in step; 4 to 9 are the six control accounts and share one browse. For a viewed record nothing
  // opens, and the callers take the cancelled answer as nothing chosen.
  int Run(int number, int request) override {
    if (Request == classlib::ViewRecord) return classlib::RequestCancelled;
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    switch (number) {
      case 1: return CallProcedure("BROWSEPRWC");
      case 2: return CallProcedure("BROWSEPRCERT");
      case 3: return CallProcedure("BROWSEPRLIAB");
      case 4: case 5: case 6: case 7: case 8: case 9: return CallProcedure("BROWSEGLMASTER");
      case 10: return CallProcedure("BROWSEINMASTER");
      default: return classlib::RequestCancelled;
    }
  }

  // F2 on a lookup field posts Accepted to the button beside it, so key and button both end in
  // openLookup().
  int TakeFieldEvent() override {
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2)
      for (const auto& l : kLookups)
        if (window->field() == feq(l.field)) window->post(ui::Event::Accepted, feq(l.button));
    return WINDOWMANAGER::TakeFieldEvent();
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  // Handles the form's own controls first, then the lookups. A failed check returns Notify before
  // the base class sees the event, while a lookup button opens its browse whatever the field
  // holds.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCD:COSTCODE")) {
      JCD.CostCode = EDITCOSTCODE(JCD.CostCode.view());
      window->display(f);
    } else if (f == feq("?JCD:HEADING")) {
      showHeading();
    } else if (f == feq("?FORCEDEFAULTS")) {
      window->update();
      CallProcedure("ForceDefaults");
      window->display();
      return Benign;
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
      return Benign;
    } else if (f == OkControl && !InAcceptAll()) {
      window->update();
    }
    for (const auto& l : kLookups) {
      // While the whole form is being accepted the check is skipped, so a save does not open
      // lookup windows.
      if (f == feq(l.field) && !InAcceptAll()) {
        if (!checkLookup(l)) return Notify;
      } else if (f == feq(l.button)) {
        openLookup(l);
        return Benign;
      }
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  // The update must come first, so that the log text and the comparison see the last typed values.
  // A change that altered nothing leaves the text empty, and CodeFile then logs nothing.
  // Correcting just the description of code 100 gives "Changed cost code (100)" followed by the
  // new description.
  int TakeCompleted() override {
    window->update();
    if (Request == classlib::InsertRecord)
      file_.logText = codeLogText("Added");
    else if (Request == classlib::ChangeRecord)
      file_.logText = recordValues(JCCODE) != atOpen_ ? codeLogText("Changed") : std::string();
    return WINDOWMANAGER::TakeCompleted();
  }

  int Kill() override {
    frame_.Kill();
    int rv = WINDOWMANAGER::Kill();
    tables_.close();
    return rv;
  }

 private:
  static std::vector<db::File*> files() {
    return {&GLMASTER, &INMASTER, &JCCODE, &PRCERT, &PRLIAB, &SYSTEMS, &USERLOG, &PRWC};
  }

  void showHeading() {
    for (const char* g : kDefaultGroups) window->hide(feq(g), JCD.Heading != 0);
    window->display();
  }

  // A value that is not on file opens its lookup; false keeps the focus.
  bool checkLookup(const Lookup& l) {
    // An empty value passes, and so does one found on file. Otherwise the lookup opens: a pick is
    // copied into the field, while a cancel puts the focus back on the field and answers false.
    rt::Value v;
    db::fieldValue(l.use, v);
    if (rt::CLIP(v.toText()).empty() || FetchLookedUp(l)) return true;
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
    FetchLookedUp(l);  // positions the lookup on the value
    if (Run(l.number, classlib::SelectRecord) == classlib::RequestCompleted) CopyLookedUpBack(l);
    window->display();
  }

  CodeFile file_;
  WindowFrame frame_;
  std::vector<std::string> atOpen_;
  db::TableScope tables_;
  bool settingsUnread_ = false;  // the settings row a new code takes its defaults from
};

// --- the browse

constexpr std::int64_t kInactiveText = 0x008000, kInactiveSelectedText = 0x00FF00;

// SetSort() answers with the number of the sort order to use. The numbers follow the
// AddSortOrder() calls in CodeBrowse::Init(): 1 for active codes, 2 for all of them. showInactive
// points at the browse window's own flag, so ticking the box takes effect at the next sort reset.
class CodeList : public classlib::BROWSECLASS {
 public:
  std::uint8_t* showInactive = nullptr;
  int SetSort() override { return showInactive && *showInactive ? 2 : 1; }
  void SetQueueRecord(Row& row) override {
    for (auto& st : row.styles) {
      st.bold = JCD.Heading == 1;
      if (JCD.Active == 0) {
        st.fg = kInactiveText;
        st.selFg = kInactiveSelectedText;
      }
    }
  }
};

class CodeBrowse : public classlib::WINDOWMANAGER {
 public:
  CodeBrowse() : WINDOWMANAGER("BROWSEJCCODE$WINDOW", "BrowseJCCode") { UseLibraryObjects(*this); }

  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != Benign) return rv;
    CancelControl = feq("?CLOSE");
    selecting_ = Request == classlib::SelectRecord;
    // Worked out once per opening: update() shows this text instead of opening the form, and a
    // right granted meanwhile reaches the buttons at the next opening.
    denial_ = CostCodeDenial(selecting_);
    for (db::File* f : {&JCCODE, &JCCOST, &USERFILE, &USERLOG}) tables_.open(*f);
    window->bind("CodeLocator", locator_);
    window->bind("LOC:RecordCountDisplay", count_);
    window->bind("ShowInactive", showInactive_);
    brw_.showInactive = &showInactive_;
    brw_.Init(*this, "?BROWSE:1", JCCODE);
    brw_.ReadsFields({"JCD:Heading", "JCD:Active"});
    brw_.PageSize = 1 << 30;  // the whole filtered list at once
    // The filter belongs to the sort order added just before it, so the second order, which has
    // none, lists inactive codes too. Each order gets its own locator object on the same entry
    // field.
    brw_.AddSortOrder(JCD_KEYCOSTCODE);
    brw_.SetFilter("(JCD:Active=1)");
    activeLocator_.Init("?CODELOCATOR", "JCD:CostCode", true);
    brw_.AddLocator(activeLocator_);
    brw_.AddSortOrder(JCD_KEYCOSTCODE);
    allLocator_.Init("?CODELOCATOR", "JCD:CostCode", true);
    brw_.AddLocator(allLocator_);
    brw_.SelectControl = feq("?SELECT");
    if (classlib::RecordCounts()) {
      brw_.RecordCountControl = feq("?LOC:RECORDCOUNTDISPLAY");
      window->hide(brw_.RecordCountControl, false);
    }
    if (Request == classlib::ViewRecord) brw_.ViewOnly = true;
    if (OPENMAX == 1) {
      ui::Rect r = window->at;
      r.h = MAXHEIGHT;
      window->setRect(r);
    }
    Open();
    window->alert(ui::Key::Insert);
    window->alert(ui::Key::Alt | 'I');
    window->alert(ui::Key::F2);
    WindowFrameSetup fs;
    fs.spellProcedure = 217;
    fs.place = true;
    fs.helpTopic = "html/JC_Cost_Codes.htm";
    fs.defaultButton = feq("?CLOSE");
    fs.autoEntryControls = {"?CodeLocator"};
    fs.followLists = true;
    frame_.Init(*this, fs);
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    helpers_.Init(*this, setup);
    lastOrder_ = brw_.CurrentOrder();
    EnableSendTo(*window, feq("?SENDTO"), brw_);
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent() || helpers_.TakeEvent()) return Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeWindowEvent() override {
    if (window->event() == ui::Event::AlertKey) {
      switch (window->keyCode()) {
        case ui::Key::Insert: case ui::Key::Alt | 'I': window->post(ui::Event::Accepted, feq("?INSERT:3")); break;
        case ui::Key::F2: window->post(ui::Event::Accepted, feq("?SEARCH")); break;
        default: break;
      }
    }
    return WINDOWMANAGER::TakeWindowEvent();
  }

  int TakeFieldEvent() override {
    if (window->event() == ui::Event::AlertKey)
      if (window->keyCode() == ui::Key::Insert || window->keyCode() == (ui::Key::Alt | 'I'))
        window->post(ui::Event::Accepted, feq("?INSERT:3"));
    if (window->event() == ui::Event::Selected && window->field() == feq("?CODELOCATOR"))
      window->select(feq("?BROWSE:1"));
    return WINDOWMANAGER::TakeFieldEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?INSERT:3")) {
      update(classlib::InsertRecord);
    } else if (f == feq("?CHANGE:3")) {
      update(classlib::ChangeRecord);
    } else if (f == feq("?DELETE:3")) {
      update(classlib::DeleteRecord);
    } else if (f == feq("?SHOWINACTIVE")) {
      refill();
    } else if (f == feq("?SEARCH")) {
      search();
    } else if (f == feq("?BUTTON7") || f == feq("?EDITTABLE")) {
      window->update();
      CallProcedure(f == feq("?BUTTON7") ? "BROWSEJCCODELISTLIMITS" : "EDITEQUIVALENCYTABLE");
      brw_.ResetSort(true);
    } else if (f == feq("?TRAINING")) {
      PLAYTRAINING("JCCodEnt");
      window->select(feq("?CLOSE"));
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
    } else if (f == feq("?SENDTO")) {
      SendListContents(*window, feq("?BROWSE:1"), brw_, sendTo_.get(), window->title, "\\Zentrova\\Cost Code List",
                       "");
    } else if (f == CancelControl) {
      Response = selecting_ ? classlib::RequestCancelled : classlib::RequestCompleted;
    }
    EnableSendTo(*window, feq("?SENDTO"), brw_);
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeCloseEvent() override {
    if (!Response) Response = selecting_ ? classlib::RequestCancelled : classlib::RequestCompleted;
    return Benign;
  }

  int Kill() override {
    frame_.Kill();
    helpers_.Kill();
    int rv = WINDOWMANAGER::Kill();
    tables_.close();
    return rv;
  }

 private:
  // Ticking the box moves the list from order 1 to order 2; a sort by column header belongs to the
  // old order and is cleared before the list is reset.
  void refill() {
    window->update();
    if (brw_.SetSort() != lastOrder_) helpers_.SortHeader().ClearSort();
    brw_.ResetSort(true);
    lastOrder_ = brw_.CurrentOrder();
  }

  // A denied user gets the message and nothing opens. The delete question has No as its default
  // and goes on for answer 1 (Yes) alone; the form has its own confirmation switched off, so this
  // is where the user is asked.
  void update(int request) {
    if (!denial_.empty()) {
      deny(denial_);
      return;
    }
    if (request == classlib::DeleteRecord) {
      if (brw_.Selected() < 1) return;
      if (ui::MESSAGE("Are you sure you want to delete the highlighted record?", "Confirm Delete", ui::Icon::Question,
                      "&Yes|&No", 2) != 1)
        return;
    }
    brw_.UpdateProcedure = UPDATEJCCODE;
    brw_.Ask(request);
    brw_.UpdateProcedure = nullptr;
  }

  // The search window talks through two shared values: the mode goes in and the found code comes
  // back, of which the first 10 characters are the key. A code that is not on file leaves the list
  // where it was.
  void search() {
    SearchJobMode.set(rt::FString<6>("Code"));
    // Emptied first, so that a search closed without a pick cannot hand back an earlier result.
    SearchJobResult.set(rt::FString<15>());
    CallProcedure("SearchJob");
    const rt::FString<15> result = SearchJobResult.get();
    if (result.clip().empty()) return;
    db::CLEAR(JCCODE);
    JCD.CostCode = rt::SUB(result.view(), 1, 10);
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    if (rt::ERRORCODE()) return;
    brw_.ResetFromBuffer();
  }

  CodeList brw_;
  classlib::INCREMENTALLOCATORCLASS activeLocator_, allLocator_;
  BrowseListHelpers helpers_;
  WindowFrame frame_;
  SendToGroup sendTo_;
  rt::FString<20> locator_, count_;
  std::uint8_t showInactive_ = 0;
  std::string denial_;
  bool selecting_ = false;
  db::TableScope tables_;
  int lastOrder_ = 0;
};

// --- the selection list over the alias

class CodeAliasList : public classlib::WINDOWMANAGER {
 public:
  CodeAliasList() : WINDOWMANAGER("BROWSEJCCODEALIAS$WINDOW", "BrowseJCCodeAlias") { UseLibraryObjects(*this); }
  int Init() override {
    int rv = WINDOWMANAGER::Init();
    if (rv != Benign) return rv;
    CancelControl = feq("?CLOSE");
    tables_.open(JCCODEALIAS);
    // The alias has a record buffer of its own, JCD2, so a caller that holds a code in JCD keeps
    // it while this list is scrolled.
    brw_.Init(*this, "?BROWSE:1", JCCODEALIAS);
    brw_.AddSortOrder(JCD2_KEYCOSTCODE);
    locator_.Init(nullptr, "JCD2:CostCode", true);
    brw_.AddLocator(locator_);
    brw_.SelectControl = feq("?SELECT:2");
    brw_.ViewOnly = true;
    brw_.StartAtBuffer();
    Open();
    WindowFrameSetup fs;
    fs.spellProcedure = 181;
    fs.place = true;
    fs.resize = {{"?BROWSE:1", classlib::Resize::LockPosition, classlib::Resize::Resize},
                 {"?SELECT:2", classlib::Resize::FixRightBottom, classlib::Resize::LockSize},
                 {"?CLOSE", classlib::Resize::FixRightBottom, classlib::Resize::LockSize}};
    frame_.Init(*this, fs);
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    helpers_.Init(*this, setup);
    return rv;
  }
  int TakeEvent() override {
    if (frame_.TakeEvent() || helpers_.TakeEvent()) return Benign;
    return WINDOWMANAGER::TakeEvent();
  }
  int TakeCloseEvent() override {
    if (!Response)
      Response = Request == classlib::SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
    return Benign;
  }
  int Kill() override {
    frame_.Kill();
    helpers_.Kill();
    int rv = WINDOWMANAGER::Kill();
    tables_.close();
    return rv;
  }

 private:
  classlib::BROWSECLASS brw_;
  classlib::INCREMENTALLOCATORCLASS locator_;
  BrowseListHelpers helpers_;
  WindowFrame frame_;
  db::TableScope tables_;
};

}  // namespace
}  // namespace tlyjc

extern "C" void BROWSEJCCODE() {
  tlyjc::CodeBrowse w;
  w.Run();
}

extern "C" void UPDATEJCCODE() {
  tlyjc::CodeForm w;
  w.Run();
}

extern "C" void BROWSEJCCODEALIAS() {
  tlyjc::CodeAliasList w;
  w.Run();
}
