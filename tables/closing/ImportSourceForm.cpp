// The import source form, the layout item window and the error list.
#include <string>
#include <vector>

#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/TableScope.h"
#include "rt/Strings.h"
#include "siblings/ColumnName.h"
#include "siblings/MiscProcedures.h"
#include "tables/closing/ClosingWindow.h"
#include "tables/closing/ImportLayout.h"
#include "tables/closing/QueueRows.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

namespace tlyjc {

namespace {

// A reserved title, matched exactly and with case. TakeCompleted rejects it for a new source, and
// Init locks the title, print order and layout controls of an existing source that bears it.
constexpr const char* kReservedSource = "Estivo";
constexpr const char* kFileFilter = "Text Files|*.txt;*.csv|All Files|*.*";

// Supplies the layout list's text to source_. Columns count from 1, and a column outside 1 to 5
// gives empty text. The order matters to showColumns, which hides columns 4 and 5 by cutting the
// list after the third.
std::string layoutCell(const ImportLayoutRow& r, int column) {
  switch (column) {
    case 1: return std::to_string(r.FieldNo);
    case 2: return r.Column.clip();
    case 3: return r.Contents.clip();
    case 4: return std::to_string(r.Length);
    case 5: return std::to_string(r.StartPos);
    default: return {};
  }
}

std::string errorCell(const ImportErrorRow& r, int column) {
  if (column == 1) return std::to_string(r.RecordNo);
  if (column == 2) return r.Description.clip();
  return {};
}

// Edits one import source: its own fields are bound to the JCL record, while its layout rows sit
// in the shared ImportLayoutQueue until TakeCompleted saves them. After a row is added, changed,
// deleted or moved, refresh renumbers the queue and redraws the list.
class SourceForm : public ClosingWindow {
 public:
  explicit SourceForm(const ImportSourceKind& kind)
      : ClosingWindow(kind.window, kind.procedure), kind_(kind), record_(Access_JCLIMITS) {}
  // The table is opened and the record registered before the base Init runs, and the fields are
  // bound before Open. If the base Init does not answer Benign, its level goes straight back and
  // list_ and designed_ stay unset.
  int Init() override {
    files_.open(Relate_JCLIMITS);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    AddUpdateFile(&record_);
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->bind("JCL:ReportTitle", JCL.ReportTitle);
    window->bind("JCL:PrintOrder", JCL.PrintOrder);
    window->bind("JCL:Skip", JCL.Skip);
    window->bind("JCL:NameFrom", JCL.Department);
    window->bind("JCL:TypeB", JCL.TypeB);
    list_ = feq("?LAYOUTLIST");
    // Taken before showColumns can shorten the list, so that all the columns can come back when
    // the print order changes to "F".
    designed_ = window->control(list_)->columns;
    if (Request == InsertRecord) window->setTitle(std::string("Adding a ") + kind_.noun + "  (New)");
    else if (Request == ChangeRecord) window->setTitle(std::string("Changing a ") + kind_.noun + "  (" + JCL.ReportTitle.clip() + ")");
    else if (Request == ViewRecord) window->setTitle("View Record");
    // An insert loads nothing and starts from the queue as the caller left it, which is why the
    // browse's update procedure empties the queue before it opens this form.
    if (Request == ChangeRecord || Request == ViewRecord) {
      LoadImportLayout(kind_.name);
      RenumberImportLayout();
    }
    window->setList(list_, &source_);
    // the source name's right-click menu is its case rule, not the clipboard
    window->alert(ui::Key::MouseRight, feq("?JCL:REPORTTITLE"));
    Frame.helpTopic = "html/JC_Import_From_Estimating.htm";
    Frame.autoEntryControls = {"?JCL:NameFrom", "?JCL:ReportTitle"};
    Frame.keyboardNavigation = true;
    Frame.clipboardPopup = true;
    using classlib::Resize::FixBottom, classlib::Resize::FixRight, classlib::Resize::FixRightBottom;
    Frame.resize = {{"?LAYOUTLIST", classlib::Resize::LockPosition, classlib::Resize::Resize},
                    {"?GROUP:FILE", FixBottom, classlib::Resize::ResizeWidth},
                    {"?JCL:NAMEFROM", FixBottom, classlib::Resize::ResizeWidth},
                    {"?LOOKUPFILE", FixRightBottom, classlib::Resize::LockSize},
                    {"?JCL:TYPEB", FixBottom, classlib::Resize::LockSize}};
    for (const char* c : {"?INSERT", "?CHANGE", "?DELETE", "?MOVETOP", "?MOVEUP", "?MOVEDOWN", "?MOVEBOTTOM"})
      Frame.resize.push_back({c, FixRight, classlib::Resize::LockSize});
    for (const char* c : {"?OK", "?CANCEL", "?HELP"}) Frame.resize.push_back({c, FixRightBottom, classlib::Resize::LockSize});
    Open();
    // GETCASE holds the rule outside this form, so it is applied afresh at each opening.
    applyCaseRule();
    showColumns();
    if (count() > 0) window->selectRow(list_, 1);
    // Only a change request is locked here, since an insert with this title is stopped in
    // TakeCompleted. The file name is not among the locked controls, so the source can still be
    // pointed at another file.
    if (Request == ChangeRecord && JCL.ReportTitle.clip() == kReservedSource) {
      for (const char* c : {"?JCL:REPORTTITLE", "?PRINTORDER:C", "?PRINTORDER:F", "?LAYOUTLIST", "?INSERT", "?CHANGE", "?DELETE"})
        window->disable(feq(c));
    }
    // Field 0 is no single control: TakeEvent answers this key without testing which field has the
    // focus.
    window->alert(ui::Key::Insert | ui::Key::Alt, 0);
    return rv;
  }
  // Values for a new source. The import window's browse is ranged on JCL.Report, so a source
  // without its kind there would not be listed. Print order "C" means that only the first three
  // layout columns are shown.
  void PrimeFields() override {
    JCL.Report = kind_.report;
    JCL.PrintOrder = "C";
    JCL.Skip = 0;
  }
  // F2 and Alt+Insert are turned into an Accepted event on the matching button, so key and click
  // run the same branch of TakeAccepted. The handled keys return Benign without reaching the base
  // class.
  int TakeEvent() override {
    const int ev = window->event();
    if (ev == ui::Event::AlertKey && window->field() == feq("?JCL:NAMEFROM") && window->keyCode() == ui::Key::F2) {
      window->post(ui::Event::Accepted, feq("?LOOKUPFILE"));
      return classlib::Level::Benign;
    }
    if (ev == ui::Event::AlertKey && window->keyCode() == (ui::Key::Insert | ui::Key::Alt)) {
      window->post(ui::Event::Accepted, feq("?INSERT"));
      return classlib::Level::Benign;
    }
    if (ev == ui::Event::AlertKey && window->keyCode() == ui::Key::MouseRight && window->field() == feq("?JCL:REPORTTITLE")) {
      caseMenu();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeEvent();
  }
  // Each branch does the form's own work, then the base class still gets the event, whether or not
  // a branch matched.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?JCL:PRINTORDER")) {
      // The new choice must be in JCL.PrintOrder first, because showColumns reads it from there
      // rather than from the control.
      window->update(f);
      RenumberImportLayout();
      showColumns();
    } else if (f == feq("?INSERT")) {
      // A double click on a row does the same as the Change button.
      addItem();
    } else if (f == list_ && window->keyCode() == ui::Key::MouseLeft2) {
      changeItem();
    } else if (f == feq("?CHANGE")) {
      changeItem();
    } else if (f == feq("?DELETE")) {
      deleteItem();
    } else if (f == feq("?MOVETOP") || f == feq("?MOVEUP") || f == feq("?MOVEDOWN") || f == feq("?MOVEBOTTOM")) {
      window->update();
      move(f);
    } else if (f == feq("?LOOKUPFILE")) {
      window->update();
      // The dialog works on a copy that starts at the current file name, so cancelling it leaves
      // JCL.Department as it was.
      std::string path = JCL.Department.clip();
      if (ui::FILEDIALOG("Select a Filename", path, kFileFilter)) {
        JCL.Department = path;
        window->display();
      }
    }
    return ClosingWindow::TakeAccepted();
  }
  // Runs when the form is being completed. Notify keeps the user in the form with the title
  // emptied and selected. For insert and change, the queue's rows are saved before the base class
  // completes the record; a view saves nothing.
  int TakeCompleted() override {
    window->update();
    if (Request == InsertRecord && JCL.ReportTitle.clip() == kReservedSource) {
      classlib::AudibleBeep();
      ui::MESSAGE("Please select another name", "Duplicate Name", ui::Icon::Exclamation);
      JCL.ReportTitle = "";
      window->display();
      window->select(feq("?JCL:REPORTTITLE"));
      return classlib::Level::Notify;
    }
    if (Request == InsertRecord || Request == ChangeRecord) SaveImportLayout(kind_.letter);
    return ClosingWindow::TakeCompleted();
  }

 private:
  int count() const {
    auto lock = ImportLayoutQueue.lock();
    return static_cast<int>(ImportLayoutQueue.records());
  }
  // Answers the list's selected row, counted from 1, or 0 when none is selected or the number lies
  // past the end of the queue. The callers treat 0 as nothing to do.
  int selected() const {
    const int r = window->control(list_)->selected;
    return r >= 1 && r <= count() ? r : 0;
  }
  // To be called after the queue has changed and its lock has been released. A select of 0, as
  // after the last row is deleted, leaves the selection alone.
  void refresh(int select) {
    RenumberImportLayout();
    window->changed(list_);
    if (select > 0) window->selectRow(list_, select);
  }
  // Cuts a copy, never designed_ itself. With print order "F" the whole set is shown; with another
  // order five columns become three, and length and start position disappear.
  void showColumns() {
    auto cols = designed_;
    if (JCL.PrintOrder.clip() != "F" && cols.size() > 3) cols.resize(3);
    window->setColumns(list_, cols);
  }
  // The item window takes no arguments: the number, item set and request travel in shared values
  // that must be set before the call. With four rows the new one gets number 5. The window appends
  // the row itself, so the last row is selected afterwards; after a cancel that is the old last
  // row.
  void addItem() {
    if (count() >= static_cast<int>(kMaxImportItems)) {
      ui::MESSAGE("A layout holds at most " + std::to_string(kMaxImportItems) + " items.", "Too Many Items", ui::Icon::Exclamation);
      return;
    }
    ImportItemNextNumber.set(static_cast<std::uint16_t>(count() + 1));
    ImportItemSet.set(kind_.itemSet);
    ImportItemRequest.set("I");
    UPDATEIMPORTITEM();
    refresh(count());
  }
  // Fetching the row puts it in the queue's buffer, where the item window reads it on opening and
  // from where it is put back on OK. The lock covers only the fetch, since the item window takes
  // the lock itself.
  void changeItem() {
    const int r = selected();
    if (!r) return;
    ImportItemSet.set(kind_.itemSet);
    ImportItemRequest.set("C");
    {
      auto lock = ImportLayoutQueue.lock();
      ImportLayoutQueue.get(static_cast<std::size_t>(r));
    }
    UPDATEIMPORTITEM();
    refresh(r);
  }
  void deleteItem() {
    const int r = selected();
    if (!r) return;
    {
      auto lock = ImportLayoutQueue.lock();
      ImportLayoutQueue.get(static_cast<std::size_t>(r));
      ImportLayoutQueue.del();
    }
    // Selects the row that moved into the gap, or the new last row: deleting row 5 of 5 selects
    // row 4, and deleting the only row selects none.
    refresh(r > count() ? count() : r);
  }
  void move(int button) {
    const int n = selected();
    const int m = count();
    if (!n) return;
    // Stays 0 when the row is already at the end it should move towards, and the queue is then
    // left untouched.
    int to = 0;
    if (button == feq("?MOVETOP") && n > 1) to = 1;
    else if (button == feq("?MOVEUP") && n > 1) to = n - 1;
    else if (button == feq("?MOVEDOWN") && n < m) to = n + 1;
    else if (button == feq("?MOVEBOTTOM") && n < m) to = m;
    if (!to) return;
    {
      auto lock = ImportLayoutQueue.lock();
      ImportLayoutQueue.get(static_cast<std::size_t>(n));
      // The row is copied out first, because the queue's buffer has to hold it again when it is
      // added back after the deletion.
      const ImportLayoutRow moved = static_cast<const ImportLayoutRow&>(ImportLayoutQueue);
      ImportLayoutQueue.del();
      static_cast<ImportLayoutRow&>(ImportLayoutQueue) = moved;
      // The target counts positions after the deletion. Moving row 2 down gives 3: once row 2 is
      // gone, the old row 3 is row 2, and adding at 3 lands just behind it.
      ImportLayoutQueue.add(static_cast<std::size_t>(to));
    }
    refresh(to);
  }
  // The source name converts typed text by its stored case rule; the
  // right-click menu changes the rule.
  void applyCaseRule() {
    // The first three characters of the argument choose the action: "000" asks for the rule kept
    // for this field, while caseMenu passes a rule code there to change it. A rule other than
    // these three leaves the field's case setting alone.
    const std::string rule = GETCASE("000ReportTitle");
    const int f = feq("?JCL:REPORTTITLE");
    if (rule == "UPR") window->setLetterCase(f, ui::LetterCase::Upper);
    else if (rule == "CAP") window->setLetterCase(f, ui::LetterCase::Capitalize);
    else if (rule == "DEF") window->setLetterCase(f, ui::LetterCase::AsTyped);
  }
  void caseMenu() {
    const std::string rule = GETCASE("000ReportTitle");
    // The "+" marks the rule now in force.
    std::string menu = std::string(rule == "DEF" ? "+" : "") + "small text|" + (rule == "CAP" ? "+" : "") + "Capitalized Text|" +
                       (rule == "UPR" ? "+" : "") + "ALL CAPS";
    const int choice = ui::POPUP(menu);
    // Must keep the order of the menu entries, since the choice, counted from 1, is the index:
    // choice 2 gives "CAP".
    static const char* rules[] = {"DEF", "CAP", "UPR"};
    if (choice < 1 || choice > 3) return;
    GETCASE(std::string(rules[choice - 1]) + "ReportTitle");
    applyCaseRule();
  }

  // Held by reference, so the kind must outlive the form.
  const ImportSourceKind& kind_;
  classlib::FileManagerRecord record_;
  QueueRows<ImportLayoutRow> source_{ImportLayoutQueue, layoutCell};
  std::vector<ui::ListColumn> designed_;
  int list_ = 0;
};

// Edits one layout row in its own members and writes to the queue only on OK, so that cancelling
// leaves the layout unchanged.
class ItemWindow : public ClosingWindow {
 public:
  ItemWindow() : ClosingWindow("UPDATEIMPORTITEM$WINDOW", "UpdateImportItem") {}
  int Init() override {
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    // Any request other than "I" is a change, and the row to edit must then already be in the
    // queue's buffer.
    adding_ = ImportItemRequest.get().clip() == "I";
    {
      auto lock = ImportLayoutQueue.lock();
      if (adding_) {
        fieldNo_ = ImportItemNextNumber.get();
        contents_ = "Not Used";
        length_ = 0;
      } else {
        fieldNo_ = ImportLayoutQueue.FieldNo;
        contents_ = ImportLayoutQueue.Contents;
        length_ = ImportLayoutQueue.Length;
      }
    }
    if (adding_) window->setTitle("Adding an Import Item");
    window->bind("Contents", contents_);
    window->bind("Length", length_);
    // Set 1 offers the phase names and every other value the budget names; the budget import uses
    // 0.
    window->setItems(feq("?CONTENTS"), ImportItemSet.get() == 1 ? PhaseContentsNames() : BudgetContentsNames());
    Open();
    if (JCL.PrintOrder.clip() != "F") {
      window->hide(feq("?LENGTH"));
      window->hide(feq("?LENGTH:PROMPT"));
    }
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == feq("?OK")) {
      window->update();
      // Tested while still a signed 32-bit number. After the narrowing to 16 bits below, a
      // negative length would have become a large positive one.
      if (length_ < 0 || length_ > kMaxImportItemLength) {
        ui::MESSAGE("The field length must be from 0 to " + std::to_string(kMaxImportItemLength) + ".", "Field Length",
                    ui::Icon::Exclamation);
        window->select(feq("?LENGTH"));
        return classlib::Level::Notify;
      }
      {
        auto lock = ImportLayoutQueue.lock();
        ImportLayoutQueue.FieldNo = fieldNo_;
        ImportLayoutQueue.Column = GETCOLUMNNAME(fieldNo_);
        ImportLayoutQueue.Contents = contents_;
        ImportLayoutQueue.Length = static_cast<std::uint16_t>(length_);
        // A new row goes to the end. A changed one overwrites the row fetched last, so no other
        // row may be fetched while this window is open.
        if (adding_) ImportLayoutQueue.add();
        else ImportLayoutQueue.put();
      }
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    if (window->field() == feq("?CANCEL")) {
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  // OK and Cancel have set Response by now; closing the window in another way counts as a cancel.
  int TakeCloseEvent() override {
    if (!Response) Response = classlib::RequestCancelled;
    return classlib::Level::Benign;
  }

 private:
  bool adding_ = true;
  std::uint16_t fieldNo_ = 0;
  rt::FString<20> contents_;
  std::int32_t length_ = 0;
};

// Shows the errors of a preview and lets the user go on or give up. The answer is
// ImportErrorsAccepted, which is written only on Cancel.
class ErrorList : public ClosingWindow {
 public:
  ErrorList() : ClosingWindow("BROWSEERRQUE$WINDOW", "BrowseErrQue") {}
  int Init() override {
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    F10Control = feq("?PROCEED");
    window->setList(feq("?ERRORLIST"), &source_);
    Open();
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PROCEED")) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    if (f == feq("?CANCEL")) {
      ImportErrorsAccepted = 0;
      Response = classlib::RequestCancelled;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  // The close box proceeds.
  int TakeCloseEvent() override {
    if (!Response) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  QueueRows<ImportErrorRow> source_{ImportErrorQueue, errorCell};
};

}  // namespace

// The caller fills ImportErrorQueue and sets ImportErrorsAccepted to 1 first; a 0 afterwards means
// the user cancelled.
void BrowseErrQue() {
  ErrorList w;
  w.Run();
}

void RunImportSourceForm(const ImportSourceKind& kind) {
  SourceForm w(kind);
  w.Run();
}

}  // namespace tlyjc

extern "C" void UPDATEBUDGETIMPORT() {
  // Static because the form keeps a reference to it. The two functions at the end turn layout
  // letters into names on loading and names into letters on saving.
  static const tlyjc::ImportSourceKind budget{"UPDATEBUDGETIMPORT$WINDOW", "UpdateBudgetImport", "Budget Import",
                                             "Budget Import Source",        0,
                                             tlyjc::ContentsName,           tlyjc::ContentsLetter};
  tlyjc::RunImportSourceForm(budget);
}

extern "C" void UPDATEIMPORTITEM() {
  tlyjc::ItemWindow w;
  w.Run();
}
