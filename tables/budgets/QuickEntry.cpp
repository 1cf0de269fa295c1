// Quick budget entry: pick a code of the dictionary (double click, drag onto
// the budget list, Right arrow or the arrow button) and save one budget line
// with its defaults; delete lines without posted cost.
#include "tables/budgets/QuickEntry.h"

#include <algorithm>
#include <cctype>

#include "classlib/BROWSECLASS.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/UserLog.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/Department.h"
#include "tables/codes/JobTotals.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

// Declared ahead because the list window calls it, while its definition has to follow the detail
// window's class at the end.
extern "C" void QUICKBUDGETENTRYDETAIL();

namespace tlyjc::budgets {

// Carries data both ways between the two windows. The list sends its height, the code and a
// description; the detail window sends back the cost type, budget, quantity and vendor. A blank
// cost type on return means no line was saved.
rt::Shared<QuickEntryHandOver> QuickEntry;

namespace {
// The position of a letter is the type number used by QuickEntryDefaults, 0 for L to 5 for B. The
// detail window's list has the same order after a blank first row, so its row is the position plus
// 2.
constexpr char kTypes[] = "LMSEGB";

// Positions at the start of the file and reads the first row. If there is none the buffer is
// cleared, so that users of SYS find blanks and zeros and not leftovers.
bool readSettings() {
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  const bool ok = rt::ERRORCODE() == 0;
  if (!ok) db::CLEAR(SYSTEMS);
  rt::clearError();
  return ok;
}
}  // namespace

// Takes the defaults from the dictionary row, or from the settings when the code is not in the
// dictionary. The type must be 0 to 5, a position in kTypes, since it indexes the arrays
// unchecked. The SYS, JCD buffers are overwritten.
QuickLineDefaults QuickEntryDefaults(const std::string& costCode, int type) {
  QuickLineDefaults d;
  readSettings();
  if (ReadDictionaryCode(costCode)) {
    const std::string accounts[] = {std::string(JCD.LaborControl.view()), std::string(JCD.MaterialControl.view()),
                                    std::string(JCD.SubcontractControl.view()),
                                    std::string(JCD.EquipmentControl.view()), std::string(JCD.GeneralControl.view()),
                                    std::string(JCD.BurdenControl.view())};
    const double burdens[] = {JCD.LaborBurden, JCD.MaterialBurden, JCD.SubcontractBurden, JCD.EquipmentBurden,
                              JCD.GeneralBurden};
    const rt::Decimal units[] = {JCD.LaborUnitBurden, JCD.MaterialUnitBurden, JCD.SubcontractUnitBurden,
                                 JCD.EquipmentUnitBurden, JCD.GeneralUnitBurden};
    d.account = accounts[type];
    // Type 5, B, has a control account but no burden rates: the account arrays hold six entries,
    // the burden and unit arrays five. Without this test it would read past their end.
    if (type < 5) {
      d.burdenPercent = rt::Dec<5, 2>(burdens[type]);
      d.unitBurden = units[type];
    }
    d.workersComp = JCD.WCompCraft.clip();
    d.certifiedCraft = JCD.CertCraft.clip();
    d.liability = JCD.LBID.clip();
    // The dictionary's material unit serves as the unit name for every type, not just M.
    d.unitName = JCD.MaterialUnit.clip();
    d.description = JCD.Description.clip();
  } else {
    // Only the account and the burdens can come from the settings. Description, unit, workers
    // comp, craft and liability keep their initial values.
    const std::string accounts[] = {std::string(SYS.LaborControl.view()), std::string(SYS.MaterialControl.view()),
                                    std::string(SYS.SubcontractControl.view()),
                                    std::string(SYS.EquipmentControl.view()), std::string(SYS.GeneralControl.view()),
                                    std::string(SYS.BurdenControl.view())};
    const rt::Decimal burdens[] = {SYS.LaborBurden, SYS.MaterialBurden, SYS.SubcontractBurden, SYS.EquipmentBurden,
                                   SYS.GeneralBurden};
    const rt::Decimal units[] = {SYS.LaborUnitBurden, SYS.MaterialUnitBurden, SYS.SubcontractUnitBurden,
                                 SYS.EquipmentUnitBurden, SYS.GeneralUnitBurden};
    d.account = accounts[type];
    if (type < 5) {
      d.burdenPercent = burdens[type];
      d.unitBurden = units[type];
    }
  }
  // Applied to the account from either source, after the choice, so that dictionary and settings
  // accounts are treated alike.
  d.account = ApplyDepartmentSegment(d.account, DepartmentSegment.get().view(), DepartmentSegmentLengths(),
                                     Fitting::Clipped);
  return d;
}

std::string QuickEntryLogText(std::string_view job, std::string_view mask, const rt::Decimal& currentBudget) {
  std::string amount = rt::FORMAT(currentBudget, "n-19.2");
  // The picture pads the figure on the left to its full width; the blanks are cut so that the text
  // ends as in "Current Budget: 150.00".
  amount.erase(0, amount.find_first_not_of(' '));
  return "Quick Budget Entry: Job " + rt::CLIP(std::string(job)) + ", Cost Code " + rt::CLIP(std::string(mask)) +
         ", Current Budget: " + amount;
}

namespace {

// The dictionary list: inactive codes in green.
class DictionaryBrowse : public classlib::BROWSECLASS {
 public:
  void SetQueueRecord(Row& row) override {
    // Works on the JCD buffer, which must hold the record of the row being filled. Rows of active
    // codes keep their normal colours.
    if (JCD.Active) return;
    for (auto& s : row.styles) {
      s.fg = 0x008000;
      s.selFg = 0x00FF00;
    }
  }
};

// Shows the dictionary beside the job's budget lines. Adding hands the picked code to the detail
// window, which does the saving; deleting is done here. Afterwards the budget list is read again.
class QuickList : public AuxWindow {
 public:
  QuickList() : AuxWindow("QUICKBUDGETENTRY$WINDOW", "QuickBudgetEntry") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_JCCODE, Relate_JCCOST, Relate_SYSTEMS});
    job_ = JCH.JobID;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    window->bind("ShowInactive", showInactive_);
    codes_.Init(*this, "?DICTIONARY", JCCODE);
    codes_.AddSortOrder(JCD_KEYCOSTCODE);
    // The filter refers to ShowInactive by name, so the variable is bound to the browse as well as
    // to the window's check box. With 0 only active codes pass; with 1 all do.
    codes_.SetFilter("JCD:Active=1 OR ShowInactive=1");
    codes_.BindLocal("ShowInactive", showInactive_);
    codes_.ChangeControl = feq("?ADD");
    codes_.InsertControl = codes_.DeleteControl = codes_.SelectControl = 0;
    lines_.Init(*this, "?BUDGET", JCCOST);
    lines_.AddSortOrder(JCC_KEYJOBCODETYPE);
    lines_.AddRange("JCC:JobID", rt::Value(std::string(job_.view())));
    // The budget list gets no edit controls of its own, so that deleting goes through remove()
    // with its check for posted cost.
    lines_.InsertControl = lines_.ChangeControl = lines_.DeleteControl = lines_.SelectControl = 0;
    lines_.ViewOnly = true;
    Open();
    window->setTitle("Quick Budget Entry for Job " + JCH.JobID.clip() + "  " + JCH.JobName.clip());
    // The two keys must be alerted on their lists to arrive as the AlertKey events TakeEvent looks
    // for.
    window->alert(ui::Key::Right, feq("?DICTIONARY"));
    window->alert(ui::Key::Delete, feq("?BUDGET"));
    return rv;
  }
  int TakeEvent() override {
    const int ev = window->event(), f = window->field();
    // The button, the Right key and a drop on the budget list all lead to the same add(). They are
    // handled before the base class sees the event, so it does not act on them as well.
    if ((ev == ui::Event::Accepted && f == feq("?ADD")) ||
        (ev == ui::Event::AlertKey && f == feq("?DICTIONARY") && window->keyCode() == ui::Key::Right) ||
        (ev == ui::Event::Drop && f == feq("?BUDGET"))) {
      add();
      return classlib::Level::Benign;
    }
    if ((ev == ui::Event::Accepted && f == feq("?DELETE")) ||
        (ev == ui::Event::AlertKey && f == feq("?BUDGET") && window->keyCode() == ui::Key::Delete)) {
      remove();
      return classlib::Level::Benign;
    }
    if (ev == ui::Event::Accepted && f == feq("?SHOWINACTIVE")) {
      // The check box value must be in the variable before the list is rebuilt, or the filter
      // would run with the old setting.
      window->update(f);
      codes_.ResetSort(true);
      return classlib::Level::Benign;
    }
    if (ev == ui::Event::Accepted && f == feq("?CLOSE")) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }
  int TakeCloseEvent() override {
    // Closing the window by other means than the button counts as completed too, since lines
    // already added are saved.
    if (Response == 0) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  void add() {
    const int row = codes_.Selected();
    if (row < 1) return;
    // Loads the picked row, as the steps below work from the JCD fields.
    codes_.SelectRow(row);
    // The department question waits for the first line: a window opened
    // only to look at the budget asks nothing.
    if (!departmentChosen_) {
      ChooseDepartmentInEffect(JCH.DepartmentID.view());
      // Set whatever the answer was, so the question comes once per opening of the window.
      departmentChosen_ = true;
      // The row is selected again because the question may have used the same buffers; the code
      // handed over must be the one picked.
      codes_.SelectRow(row);
    }
    if (!JCD.Active &&
        ui::MESSAGE("This cost code has been marked Inactive.|Are you sure you wish to create a budget|line item?",
                    "Confirm Using Inactive Cost Code", ui::Icon::Question, "&Yes|&No") != 1)
      return;
    QuickEntryHandOver h;
    h.callerHeight = static_cast<std::uint16_t>(window->at.h);
    h.costCode = JCD.CostCode;
    h.description = JCD.CostCode.clip() + "  " + JCD.Description.clip();
    QuickEntry.set(h);
    // The request is set just before the call, and the response read after it tells whether a line
    // was saved.
    classlib::RequestGlobal() = classlib::InsertRecord;
    QUICKBUDGETENTRYDETAIL();
    const QuickEntryHandOver after = QuickEntry.get();
    // The reload has to come before the search below, or the new line would not be among the rows
    // searched.
    if (classlib::ResponseGlobal() == classlib::RequestCompleted) lines_.ResetSort(true);
    // Only a saved line brings back a cost type. Code 01100 with L is then looked for as 01100L in
    // the first column, and that row is highlighted.
    if (!after.costType.clip().empty()) {
      const std::string mask = after.costCode.clip() + rt::SUB(after.costType.clip(), 1, 1);
      for (int i = 1; i <= lines_.rowCount(); ++i)
        if (rt::CLIP(lines_.cell(i, 1)) == mask) {
          window->selectRow(feq("?BUDGET"), i);
          break;
        }
    }
    // Focus returns to the dictionary so the next code can be picked straight away.
    window->select(feq("?DICTIONARY"));
  }
  void remove() {
    const int row = lines_.Selected();
    if (row < 1) return;
    if (ui::MESSAGE("Are you sure you want to delete the highlighted record?", "Confirm Delete", ui::Icon::Question,
                    "&Yes|&No") != 1)
      return;
    // Loads the line into JCC, which both the posted cost test and the delete below rely on.
    lines_.SelectRow(row);
    // Any cost to date other than zero blocks the delete, a negative one included.
    if (!rt::Decimal(JCC.CostToDate).isZero()) {
      ui::MESSAGE("Cost code " + JCC.EntryMask.clip() + " already has posted costs and|cannot be deleted at this time.",
                  "Unable to Delete", ui::Icon::Information);
      return;
    }
    // Through the relations, so the line's links to activities go with it.
    if (WithJobTotals(job_.view(), [] { return Relate_JCCOST.Delete(0); }) != db::Level::Benign &&
        rt::ERRORCODE())
      ui::MESSAGE(rt::ERROR() + " Deleting JCCost");
    // Runs after a failed delete as well, so the list shows what is really on file.
    lines_.ResetSort(true);
    window->select(feq("?BUDGET"));
  }

  DictionaryBrowse codes_;
  classlib::BROWSECLASS lines_;
  bool departmentChosen_ = false;
  std::uint8_t showInactive_ = 0;
  rt::FString<10> job_;
};

// Asks for type, budget, quantity and vendor of one code and saves the line in ok(). Other ways
// out blank the cost type in the hand-over, by which the list knows that nothing was saved.
class QuickDetail : public AuxWindow {
 public:
  QuickDetail() : AuxWindow("QUICKBUDGETENTRYDETAIL$WINDOW", "QuickBudgetEntryDetail") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_APVENDOR, Relate_JCCODE, Relate_SYSTEMS, Relate_USERLOG});
    h_ = QuickEntry.get();
    window->bind("MOD:SelectedDescription", h_.description);
    window->bind("MOD:Budget", budget_);
    window->bind("MOD:Quantity", quantity_);
    window->bind("MOD:Vendor", vendor_);
    window->bind("EnteredVendor", enteredVendor_);
    window->bind("LOC:VendorName", vendorName_);
    readSettings();
    window->at.x = STARTX + 125;
    // Centres the window on the caller's height: a caller of 300 and an own height of 200 give 150
    // - 100 = 50.
    window->at.y = h_.callerHeight / 2 - window->at.h / 2;
    Frame.autoEntryControls = {"?ENTEREDVENDOR"};
    Frame.lookupEntries = {{"?ENTEREDVENDOR", "?LOOKUPVENDOR"}};
    Frame.keyboardNavigation = true;
    Open();
    // The blank first item makes "no type chosen" a row of its own. The rest must stay in the
    // order of kTypes, because ok() turns the row number into the letter.
    std::vector<std::string> items = {"", SYS.UDCOSTTYPEL.clip(), SYS.UDCOSTTYPEM.clip(), SYS.UDCOSTTYPES.clip(),
                                      SYS.UDCOSTTYPEE.clip(), SYS.UDCOSTTYPEG.clip(), SYS.UDCOSTTYPE.clip()};
    window->setItems(feq("?MOD:COSTTYPE"), items);
    for (int k : {ui::Key::Pad1, ui::Key::Pad2, ui::Key::Pad3, ui::Key::PadDecimal, ui::Key::Pad6, ui::Key::Pad9})
      window->alert(k, feq("?MOD:COSTTYPE"));
    return rv;
  }
  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey && window->field() == feq("?MOD:COSTTYPE")) {
      const int k = window->keyCode();
      const int keys[] = {ui::Key::Pad1, ui::Key::Pad2, ui::Key::Pad3, ui::Key::PadDecimal, ui::Key::Pad6, ui::Key::Pad9};
      // The keys stand in the order of the types, and 2 is added to skip the blank row and count
      // from 1. Pad3 is at index 2, so it picks row 4, type S.
      for (int i = 0; i < 6; ++i)
        if (k == keys[i]) {
          chooseType(i + 2);
          return classlib::Level::Benign;
        }
    }
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?ENTEREDVENDOR")) {
      window->update(f);
      vendorTyped();
      return classlib::Level::Benign;
    }
    if (f == feq("?MOD:VENDOR")) {
      window->update(f);
      // Notify reports that the vendor was refused; vendorAccepted() has by then put the focus
      // back on the field.
      if (!vendorAccepted()) return classlib::Level::Notify;
      return classlib::Level::Benign;
    }
    if (f == feq("?LOOKUPVENDOR")) {
      lookupVendor();
      return classlib::Level::Benign;
    }
    if (f == feq("?OK")) {
      ok();
      return classlib::Level::Benign;
    }
    if (f == feq("?CANCEL")) {
      h_.costType = "";
      QuickEntry.set(h_);
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // After a successful ok() the response is already completed, and the hand-over with the saved
    // type must be left as it is.
    if (Response != classlib::RequestCompleted) {
      h_.costType = "";
      QuickEntry.set(h_);
      Response = classlib::RequestCancelled;
    }
    return classlib::Level::Benign;
  }

 private:
  void chooseType(int row) {
    const auto* c = window->control(feq("?MOD:COSTTYPE"));
    // Guards the index used below, in case the control is missing or its list is shorter than
    // expected.
    if (!c || row > static_cast<int>(c->items.size())) return;
    window->selectRow(feq("?MOD:COSTTYPE"), row);
    window->setText(feq("?MOD:COSTTYPE"), c->items[static_cast<std::size_t>(row - 1)]);
  }
  // Leaves the vendor's row in APV for the caller to take the name from. Number 0 means no vendor
  // and is reported as not found whatever the read gave.
  bool vendorOnFile(std::int32_t id) {
    db::CLEAR(APV);
    APV.VendorID = static_cast<std::uint32_t>(id);
    db::GET(APVENDOR, APV_KEYVENDORID);
    const bool found = id != 0 && rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  bool vendorAccepted() {
    const bool found = vendorOnFile(vendor_);
    vendorName_ = found ? APV.VendorName.clip() : std::string();
    window->display();
    // Zero is accepted as no vendor. An unknown number opens the lookup, and giving that up
    // refuses the entry. While all fields are being accepted together no lookup is opened; ok()
    // then stores 0 for an unknown vendor.
    if (!found && vendor_ != 0 && !InAcceptAll()) {
      if (!lookupVendor()) {
        window->select(feq("?MOD:VENDOR"));
        return false;
      }
    }
    return true;
  }
  bool lookupVendor() {
    db::CLEAR(APV);
    // The browse is called with the present vendor in the buffer and the request set to select.
    APV.VendorID = static_cast<std::uint32_t>(vendor_);
    classlib::RequestGlobal() = classlib::SelectRecord;
    const bool chosen = CallProcedure("BROWSEAPVENDOR") == classlib::RequestCompleted;
    // Only a completed choice replaces the vendor; after a cancel the earlier number stays, and
    // the fields below are refreshed from it.
    if (chosen) vendor_ = static_cast<std::int32_t>(APV.VendorID);
    enteredVendor_ = vendor_ ? std::to_string(vendor_) : std::string();
    // Read again by number, so the name shown belongs to vendor_ even when the browse was left on
    // another row.
    const bool found = vendorOnFile(vendor_);
    vendorName_ = found ? APV.VendorName.clip() : std::string();
    window->display();
    return chosen;
  }
  void vendorTyped() {
    const std::string text = enteredVendor_.clip();
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
      // At most nine digits are used, so the number fits 32 bits: 123456789012 becomes 123456789.
      vendor_ = static_cast<std::int32_t>(std::stol(rt::SUB(text, 1, 9)));
      vendorAccepted();
      return;
    }
    // Vendors whose names begin with the text, in name order; only active
    // ones count.
    std::vector<std::int32_t> active;
    db::CLEAR(APV);
    APV.VendorName = text;
    // Starts at the first name not below the typed text. As the key is in name order, the matches
    // lie together and the loop can stop at the first name that does not begin with it.
    db::SET(APV_KEYVENDORNAME, APV_KEYVENDORNAME);
    const std::string prefix = rt::UPPER(text);
    for (;;) {
      db::NEXT(APVENDOR);
      if (rt::ERRORCODE()) break;
      if (rt::UPPER(APV.VendorName.clip()).rfind(prefix, 0) != 0) break;
      if (APV.Active) active.push_back(static_cast<std::int32_t>(APV.VendorID));
    }
    rt::clearError();
    // The first active match becomes the vendor. If it is the only one it is accepted at once;
    // with several the lookup opens with it as the present vendor, and with none it opens with 0.
    vendor_ = active.empty() ? 0 : active.front();
    if (active.size() == 1) {
      vendorAccepted();
      return;
    }
    vendorOnFile(vendor_);
    lookupVendor();
  }
  void ok() {
    window->update();
    const auto* c = window->control(feq("?MOD:COSTTYPE"));
    const int row = c ? c->selected : 0;
    // Row 1 is the blank item and 0 means no selection; both send the user back to the type list.
    // Rows 2 to 7 are the six types, so row 3 gives kTypes[1], M.
    if (row < 2 || row > 7) {
      window->select(feq("?MOD:COSTTYPE"));
      return;
    }
    const char type = kTypes[row - 2];
    const std::string code = h_.costCode.clip();
    const std::string mask = code + type;
    // A settings, dictionary or vendor row that could not be read is no
    // blank default, and a check for the line that could not be made finds
    // no line: nothing is added and the failure is told.
    const db::ReadScope reads;
    const QuickLineDefaults d = QuickEntryDefaults(code, row - 2);
    db::CLEAR(JCC);
    JCC.JobID = JCH.JobID;
    JCC.CostCode = h_.costCode;
    JCC.CostType = std::string(1, type);
    // Same layout as the record ids built when a purchase option is inserted: padded job, padded
    // code, type and three blanks. A line saved here is therefore found there.
    JCC.RecordID = std::string(JCC.JobID.view()) + std::string(JCC.CostCode.view()) + type + "   ";
    JCC.EntryMask = mask;
    JCC.Description = d.description;
    // A new line has no changes yet, so original and current figures start out equal.
    JCC.OriginalBudget = budget_;
    JCC.CurrentBudget = budget_;
    JCC.OriginalUnitBudget = quantity_;
    JCC.CurrentUnitBudget = quantity_;
    // A number that is not on file is stored as 0 and not as typed.
    JCC.VendorNo = vendor_ != 0 && vendorOnFile(vendor_) ? vendor_ : 0;
    JCC.UnitName = d.unitName;
    JCC.QuantitySource = "I";
    JCC.ControlAccount = d.account;
    JCC.PercentBurden = d.burdenPercent;
    JCC.UnitBurden = d.unitBurden;
    // Workers comp, liability and craft are filled on labor lines only; for other types they stay
    // blank as cleared.
    if (type == 'L') {
      JCC.WorkersComp = d.workersComp;
      JCC.Liability = d.liability;
      JCC.CertifiedCraft = d.certifiedCraft;
    }
    // Stops before the transaction begins if one of the reads for the defaults or the vendor
    // failed.
    if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) return;
    // The line, its log row and the job's totals together, or none: a failed
    // insert keeps the window open. The check for the line is made inside
    // the transaction, so it sees a line another station has just added.
    bool duplicate = false;
    const int rv = WithJobTotals(JCH.JobID.view(), [&] {
      // The check below reads into JCC itself, so the finished line is kept aside and put back
      // before the insert. Without the copy the insert would store what the check left in the
      // buffer.
      const JCCOST_Record line = JCC;
      db::CLEAR(JCC);
      JCC.JobID = line.JobID;
      JCC.EntryMask = mask;
      db::GET(JCCOST, JCC_KEYJOBCODETYPE);
      duplicate = rt::ERRORCODE() == 0;
      JCC = line;
      // Leaving with Notify ends the work without an insert. The flag tells this case from real
      // failures, which return the same level.
      if (duplicate) return static_cast<int>(db::Level::Notify);
      // Not finding the line is the wanted result, but it leaves an error code that has to be
      // cleared before the insert.
      rt::clearError();
      // A check that failed to read also looks like "no line", so the scope is asked again before
      // anything is added.
      if (!reads.whole()) return static_cast<int>(db::Level::Notify);
      if (Access_JCCOST.Insert() != db::Level::Benign) return static_cast<int>(db::Level::Notify);
      if (UserActivityLogged() &&
          !LogUserActivity("JC Job Setup", QuickEntryLogText(JCH.JobID.view(), mask, JCC.CurrentBudget)))
        return static_cast<int>(db::Level::Notify);
      return static_cast<int>(db::Level::Benign);
    });
    if (duplicate) {
      ui::MESSAGE("A budget for cost code " + mask + " has already been|entered. Please select a different cost type.",
                  "Duplicate Budget Warning", ui::Icon::Information);
      // The window stays open with the amounts as entered, so that another type can be chosen. The
      // blank type keeps the list from looking for a line.
      h_.costType = "";
      QuickEntry.set(h_);
      window->select(feq("?MOD:COSTTYPE"));
      return;
    }
    if (rv != db::Level::Benign) {
      reads.tellUnlessWhole(*Access_JCCOST.Errors());
      return;
    }
    // Set only once the line is saved; the list window uses code and type to find and highlight
    // it.
    h_.costType = std::string(1, type);
    h_.budget = budget_;
    h_.quantity = quantity_;
    h_.vendor = vendor_;
    QuickEntry.set(h_);
    Response = classlib::RequestCompleted;
    window->close();
  }

  // This window's own copy of the hand-over, taken in Init(). Changes reach the list window only
  // through QuickEntry.set().
  QuickEntryHandOver h_;
  rt::Dec<15, 2> budget_, quantity_;
  std::int32_t vendor_ = 0;
  rt::FString<20> enteredVendor_;
  rt::FString<50> vendorName_;
};

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void QUICKBUDGETENTRY() {
  tlyjc::budgets::QuickList w;
  w.Run();
}

extern "C" void QUICKBUDGETENTRYDETAIL() {
  tlyjc::budgets::QuickDetail w;
  w.Run();
}
