// The company's default budget lines ("DefaultBud" rows of LIMLIST), which
// the job form copies into every new job: the list and its form.
#include <string>
#include <vector>

#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetLists.h"
#include "tables/budgets/DefaultBudget.h"
#include "tables/jobaux/AuxWindow.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

// Declared ahead because DefaultBrowse::run calls the form's entry point, which is defined after
// both window classes at the end.
extern "C" void UPDATEDEFAULTBUDGET();

namespace tlyjc::budgets {

// Cuts by 1-based position, so the parts come out right only for a key whose code is exactly
// codeLength characters long. With codeLength 4, "0100LA  " gives code "0100", type "L" and group
// "A  "; a numericValue of 12550 becomes 125.50.
DefaultLine SplitDefaultLine(std::string_view stringValue, std::uint32_t numericValue, int codeLength) {
  const std::string s(stringValue);
  DefaultLine l;
  l.costCode = rt::SUB(s, 1, codeLength);
  l.costType = rt::SUB(s, codeLength + 1, 1);
  l.groupCode = rt::SUB(s, codeLength + 2, 3);
  l.amount = rt::Decimal::fromRaw(numericValue, 2);
  return l;
}

// The code is clipped, not padded, so the type letter follows its last nonblank character, while
// the group keeps its trailing blanks: code "0100", type L and group "A" give "0100LA  ".
std::string DefaultLineKey(std::string_view costCode, char costType, std::string_view groupCode) {
  return rt::CLIP(std::string(costCode)) + std::string(1, costType) +
         std::string(rt::FString<3>(groupCode).view());
}

bool DefaultAmountFits(const rt::Decimal& amount, std::uint32_t& hundredths) {
  const rt::Decimal cents = rt::Decimal::fromRaw(rt::roundToScale(amount.raw(), amount.scale(), 2), 2);
  // 4294967295 is the largest unsigned 32-bit number; a larger value would wrap round in the cast
  // below and be stored as a small amount.
  if (cents.sign() < 0 || cents.raw() > 4294967295) return false;
  hundredths = static_cast<std::uint32_t>(cents.raw());
  return true;
}

namespace {

// A configured length of zero falls back to 10, the width of the form's code_ field.
int codeLength() { return COSTCODELEN ? COSTCODELEN : 10; }

// Tests the row now in the LL buffer. The load loop needs it because NEXT runs on in key order
// into the rows of other lists.
bool isDefaultRow() { return LL.LimitFile.clip() == "DefaultBud"; }

// Reads the text from the JCD buffer that ReadDictionaryCode fills. The answer is empty both for a
// code that is not found and for one with a blank description, so a caller that must tell them
// apart has to ask ReadDictionaryCode itself.
std::string descriptionOf(const std::string& code) {
  return ReadDictionaryCode(code) ? rt::CLIP(rt::SUB(std::string(JCD.Description.view()), 1, 50)) : std::string();
}

// The texts are for display only; recordId is what the window uses to read the row again and to
// find it after a reload.
struct Row {
  std::string key, description, amount;
  std::int32_t recordId = 0;
};

class RowsSource : public StripedRows {
 public:
  std::vector<Row> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  // Rows and columns count from 1; a position outside the list answers an empty text instead of
  // reading past the vector.
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const Row& r = rows[static_cast<std::size_t>(row - 1)];
    return column == 1 ? r.key : column == 2 ? r.description : column == 3 ? r.amount : std::string();
  }
};

// The list window. It keeps formatted copies of the rows, so before a change or delete it reads
// the record again, hands it to the form in the LL buffer and afterwards rebuilds the whole list.
class DefaultBrowse : public AuxWindow {
 public:
  DefaultBrowse() : AuxWindow("BROWSEDEFAULTBUDGET$WINDOW", "BrowseDefaultBudget") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_LIMLIST, Relate_JCCODE});
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    Frame.helpTopic = "html/JC_Job_Setup.htm#DefaultBudget";
    Open();
    window->alert(ui::Key::Alt | 'I');
    window->setList(feq("?LIST"), &rows_);
    load(0);
    return rv;
  }
  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey && window->keyCode() == (ui::Key::Alt | 'I')) {
      run(classlib::InsertRecord);
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?INSERT")) run(classlib::InsertRecord);
    else if (f == feq("?CHANGE") || f == feq("?LIST")) run(classlib::ChangeRecord);
    else if (f == feq("?DELETE")) run(classlib::DeleteRecord);
    else if (f == feq("?CLOSE")) {
      Response = classlib::RequestCompleted;
      window->close();
    } else {
      return AuxWindow::TakeAccepted();
    }
    return classlib::Level::Benign;
  }
  int TakeCloseEvent() override {
    // A window closed without the Close button still has Response 0, which is turned into a
    // completed request here.
    if (Response == 0) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  // Insert needs no selected row and starts from a cleared buffer; change and delete do nothing
  // unless a row is selected.
  void run(int request) {
    const int row = window->control(feq("?LIST"))->selected;
    if (request != classlib::InsertRecord) {
      if (row < 1 || row > rows_.rowCount()) return;
      db::CLEAR(LL);
      LL.RecordID = rows_.rows[static_cast<std::size_t>(row - 1)].recordId;
      db::GET(LIMLIST, LL_KEYRECORDID);
      // The row may have been deleted since the list was filled. No form opens then; the list is
      // reloaded instead.
      if (rt::ERRORCODE()) {
        rt::clearError();
        load(0);
        return;
      }
    } else {
      db::CLEAR(LL);
    }
    // Set before the call, as the form is told through this global what to do and finds its record
    // in LL.
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    UPDATEDEFAULTBUDGET();
    // The record id is taken from LL before load clears that buffer. After a delete or an
    // unfinished form, 0 is passed, which leaves the highlight on the first row.
    load(classlib::ResponseGlobal() == classlib::RequestCompleted && request != classlib::DeleteRecord
             ? static_cast<std::int32_t>(LL.RecordID)
             : 0);
  }
  // Lines or their codes' descriptions that could not be read are not
  // listed as fewer lines or blank ones: the list stays empty, told once.
  void load(std::int32_t highlight) {
    rows_.rows.clear();
    // Opened before the first read, so that it covers the dictionary reads for the descriptions as
    // well as the rows themselves.
    const db::ReadScope reads;
    db::CLEAR(LL);
    LL.LimitFile = "DefaultBud";
    // With the rest of the buffer cleared, the key position lies before the list's first row, and
    // NEXT then walks the list in key order.
    db::SET(LL_KEYSTRING, LL_KEYSTRING);
    for (;;) {
      db::NEXT(LIMLIST);
      // The end of the file and a failed read both end the loop here; the read scope tells them
      // apart after it.
      if (rt::ERRORCODE() || !isDefaultRow()) break;
      Row r;
      // 14 characters hold the longest key: a code of 10, the type letter and a group of 3.
      r.key = rt::CLIP(rt::SUB(std::string(LL.StringValue.view()), 1, 14));
      r.recordId = LL.RecordID;
      r.amount = rt::FORMAT(rt::Decimal::fromRaw(LL.NumericValue, 2), "@n-21.2b");
      r.description = descriptionOf(rt::SUB(std::string(LL.StringValue.view()), 1, codeLength()));
      rows_.rows.push_back(r);
    }
    // Clears the error with which the loop normally ends, so later code does not take it for its
    // own.
    rt::clearError();
    if (!reads.tellUnlessWhole(*Access_LIMLIST.Errors())) rows_.rows.clear();
    window->changed(feq("?LIST"));
    // List rows count from 1. The first row is the default, 0 means an empty list with nothing to
    // select, and a row with the wanted record id replaces the default.
    int at = rows_.rows.empty() ? 0 : 1;
    for (std::size_t i = 0; i < rows_.rows.size(); ++i)
      if (rows_.rows[i].recordId == highlight) at = static_cast<int>(i + 1);
    if (at) window->selectRow(feq("?LIST"), at);
  }
  RowsSource rows_;
};

// The order must match the items in fillTypes: list row n stands for the letter at index n - 1.
// Row 1, "Select ...", is the blank, and row 3 is M.
const char kTypeLetters[] = " LMSEGB";

// The form for one line. It splits the stored key and number into separate entry fields, and
// TakeCompleted joins them again in the LL buffer just before the base class completes the
// request.
class DefaultForm : public AuxWindow {
 public:
  DefaultForm() : AuxWindow("UPDATEDEFAULTBUDGET$WINDOW", "UpdateDefaultBudget") {}
  int Init() override {
    files_.open({Relate_LIMLIST, Relate_JCCODE, Relate_SYSTEMS});
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // The entry controls work on these members and not on LL, so typed text reaches the record
    // only through TakeCompleted.
    window->bind("LOC:CostCode", code_);
    window->bind("LOC:Description", description_);
    window->bind("LOC:GroupCode", group_);
    window->bind("LOC:Amount", amount_);
    if (Request == classlib::ChangeRecord || Request == classlib::ViewRecord) {
      const DefaultLine l = SplitDefaultLine(LL.StringValue.view(), LL.NumericValue, codeLength());
      code_ = l.costCode;
      group_ = l.groupCode;
      amount_ = l.amount;
      // A key too short to hold a type gives a blank, which the form treats as no type chosen.
      type_ = l.costType.empty() ? ' ' : l.costType[0];
      description_ = descriptionOf(code_.clip());
    }
    switch (Request) {
      case classlib::InsertRecord: window->setTitle("Record Will Be Added"); break;
      case classlib::ChangeRecord: window->setTitle("Record Will Be Changed"); break;
      case classlib::ViewRecord: window->setTitle("View Record"); break;
      default: break;
    }
    Frame.autoEntryControls = {"?COSTCODE", "?GROUPCODE"};
    Frame.lookupEntries = {{"?COSTCODE", "?LOOKUP"}};
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    Open();
    // Runs after Open, because it fills a control of the window, and after type_ has been read
    // from the record, because it selects that type's row.
    fillTypes();
    if (Request == classlib::ViewRecord) {
      for (const char* c : {"?COSTCODE", "?GROUPCODE", "?AMOUNT"}) window->setReadOnly(feq(c), true);
      window->disable(feq("?LOOKUP"));
      window->disable(feq("?COSTTYPE"));
    }
    return rv;
  }
  // Without this list name a new row would not pass isDefaultRow and would not show in the list.
  void PrimeFields() override {
    LL.LimitFile = "DefaultBud";
    LL.LimitID = 1;
    LL.LimitType = "LineItem";
  }
  int TakeAccepted() override {
    const int f = window->field();
    // Skipped while all fields are being accepted together; TakeCompleted checks the code again in
    // any case.
    if (f == feq("?COSTCODE") && !InAcceptAll()) {
      window->update(f);
      // An empty description alone does not prove the code unknown, so the dictionary is asked
      // once more. A blank code passes here and is refused on completion.
      if (!code_.clip().empty() && descriptionOf(code_.clip()).empty() && !ReadDictionaryCode(code_.clip())) {
        // When the user leaves the lookup without choosing, the focus returns to the code field.
        if (!lookup()) {
          window->select(f);
          return classlib::Level::Notify;
        }
      }
      description_ = descriptionOf(code_.clip());
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?LOOKUP")) {
      // Brings the typed code into code_ first, since lookup passes it on to the code list.
      window->update();
      lookup();
      description_ = descriptionOf(code_.clip());
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?COSTTYPE")) {
      const int row = window->control(f)->selected;
      type_ = row >= 1 && row <= 7 ? kTypeLetters[row - 1] : ' ';
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  // Checks the type, the code, the dictionary and the amount in that order. The first that fails
  // returns Notify before the key and number in LL are touched; a view request goes straight to
  // the base class.
  int TakeCompleted() override {
    window->update();
    if (Request == classlib::InsertRecord || Request == classlib::ChangeRecord) {
      if (type_ == ' ') {
        ui::MESSAGE("Please select a Cost Type.", "No Cost Type Selected", ui::Icon::Information);
        return classlib::Level::Notify;
      }
      if (code_.clip().empty()) {
        ui::MESSAGE("Please select a Cost Code.", "No Cost Code Selected", ui::Icon::Information);
        return classlib::Level::Notify;
      }
      const db::ReadScope reads;
      if (!ReadDictionaryCode(code_.clip())) {
        // A code that could not be read is not one the dictionary lacks.
        if (!reads.tellUnlessWhole(*Access_JCCODE.Errors())) return classlib::Level::Notify;
        ui::MESSAGE("Cost Code '" + code_.clip() + "' does not exist|in the cost code dictionary.",
                    "Invalid Cost Code", ui::Icon::Information);
        return classlib::Level::Notify;
      }
      std::uint32_t hundredths = 0;
      if (!DefaultAmountFits(amount_, hundredths)) {
        ui::MESSAGE("The budget amount must be from 0.00 to 42,949,672.95.", "Invalid Budget Amount",
                    ui::Icon::Information);
        window->select(feq("?AMOUNT"));
        return classlib::Level::Notify;
      }
      // For example code "0100", type L, group "A" and 125.50 are stored as "0100LA  " and 12550.
      LL.StringValue = DefaultLineKey(code_.view(), type_, group_.view());
      LL.NumericValue = hundredths;
    }
    return AuxWindow::TakeCompleted();
  }

 private:
  // The JCD buffer carries the code both ways: the current one in, the chosen one back. False
  // leaves code_ as it was.
  bool lookup() {
    JCD.CostCode = code_;
    classlib::RequestGlobal() = classlib::SelectRecord;
    if (CallProcedure("BROWSEJCCODE") != classlib::RequestCompleted) return false;
    code_ = JCD.CostCode;
    return true;
  }
  void fillTypes() {
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    // Without a settings record the buffer is cleared, so the labels show just the letters, such
    // as " (L)", and no stale names.
    if (rt::ERRORCODE()) db::CLEAR(SYSTEMS);
    rt::clearError();
    std::vector<std::string> items = {"Select ...",
                                      SYS.UDCOSTTYPEL.clip() + " (L)",
                                      SYS.UDCOSTTYPEM.clip() + " (M)",
                                      SYS.UDCOSTTYPES.clip() + " (S)",
                                      SYS.UDCOSTTYPEE.clip() + " (E)",
                                      SYS.UDCOSTTYPEG.clip() + " (G)",
                                      SYS.UDCOSTTYPE.clip() + " (B)"};
    window->setItems(feq("?COSTTYPE"), items);
    // Row 1 stays for a blank or unknown letter. The loop starts at index 1 to pass over the
    // blank; S at index 3 selects row 4.
    int row = 1;
    for (int i = 1; i < 7; ++i)
      if (kTypeLetters[i] == type_) row = i + 1;
    window->selectRow(feq("?COSTTYPE"), row);
    window->setText(feq("?COSTTYPE"), items[static_cast<std::size_t>(row - 1)]);
  }

  classlib::FileManagerRecord file_{Access_LIMLIST};
  rt::FString<10> code_;
  rt::FString<50> description_;
  rt::FString<3> group_;
  rt::Dec<15, 2> amount_;
  char type_ = ' ';
};

}  // namespace

}  // namespace tlyjc::budgets

extern "C" void BROWSEDEFAULTBUDGET() {
  tlyjc::budgets::DefaultBrowse w;
  w.Run();
}

extern "C" void UPDATEDEFAULTBUDGET() {
  tlyjc::budgets::DefaultForm w;
  w.Run();
}
