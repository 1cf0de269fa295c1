// Union wage tables and their fringe benefit lines.
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/FileManagerRecord.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/SendToWindow.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/Fringes.h"
#include "ui/Dialogs.h"

extern "C" void BROWSEPRFRINGE();
extern "C" void BROWSEPRDED();
extern "C" void BROWSEAPVENDOR();
extern "C" void BROWSEAPBATCH();

namespace tlyjc {

// Fringe numbers held by the other lines of the table being edited. fillInUse loads it just before
// the line form opens, and that form's TakeCompleted checks it for duplicates. Each thread has its
// own list, so forms on different threads do not mix their tables.
thread_local std::vector<std::int32_t> FringeInUseQueue;

namespace {

// Positions of the hand-over text, 1-based.
std::string filterPart(long from, long to) { return rt::SLICE(REPORTFILTER.view(), from, to); }
// REPORTFILTER doubles as a hand-over from the caller. Characters 1 to 11 hold the marker tested
// here, and PrimeFields takes the job from 12 to 21 and the certified id from 22 on. The positions
// are fixed, so the caller has to pad each part to its full width.
bool jobFringeMode() { return filterPart(1, 11) == "Job Fringes"; }

// --- union wage table form ---------------------------------------------------

class FringeList : public classlib::BROWSECLASS {
 public:
  void SetQueueRecord(Row& row) override {
    // The fringe's description and account, read for each line.
    db::CLEAR(PRFRINGE);
    PRF.FringeID = PRUD.FringeID;
    // When the fringe is not found the buffer is cleared again, so the line shows blank cells and
    // not leftovers. Cell 0 is not touched.
    if (Access_PRFRINGE.TryFetch(PRF_KEYFRINGEID) != db::Level::Benign) db::CLEAR(PRFRINGE);
    if (row.cells.size() >= 3) {
      row.cells[1] = PRF.Description.clip();
      row.cells[2] = PRF.Account.clip();
    }
  }
};

// Edits a PRUNTABL row together with its PRUNDET lines. Lines can be stored under a new table
// before the table itself is saved, so they must follow a change of its id (moveLinesTo) and go
// away when the insert is abandoned (removeLines). In job mode the same form shows only the fringe
// side of the table.
class UnionTableForm : public AuxWindow {
 public:
  UnionTableForm() : AuxWindow("P1025$QUICKWINDOW", "UpdatePRUnTablJC"), record_(Access_PRUNTABL) {}
  int Init() override {
    jobMode_ = jobFringeMode();
    files_.open({Relate_PRUNTABL, Relate_PRUNDET, Relate_PRFRINGE});
    PrimeAtOnce = true;  // the table's number is reserved while lines are added
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    AddUpdateFile(&record_);
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    const char* titles[] = {"Adding a Union Table", "Changing a Union Table", "Adding Fringe Benefits", "Changing Fringe Benefits"};
    // The index is 2 for job mode plus 1 for a change: changing a table in job mode gives 2 + 1 =
    // 3, "Changing Fringe Benefits".
    if (Request == ViewRecord) window->setTitle("View Record");
    else window->setTitle(titles[(jobMode_ ? 2 : 0) + (Request == ChangeRecord ? 1 : 0)]);
    window->bind("PRUT:TableID", PRUT.TableID);
    window->bind("PRUT:Description", PRUT.Description);
    window->bind("PRUT:RegularRate", PRUT.RegularRate);
    window->bind("PRUT:OvertimeRate", PRUT.OvertimeRate);
    // This is the id the stored lines carry. It is kept apart from PRUT.TableID, which the user
    // can edit, so that a change can be noticed and put back.
    tableId_ = PRUT.TableID;
    brw_.Init(*this, "?LIST", PRUNDET);
    brw_.AddSortOrder(PRUD_KEYTABLEID);
    // The id is read each time the range is evaluated, so the list follows PRUT.TableID after an
    // edit once the sort is reset.
    brw_.AddRange("PRUD:TableID", [] { return rt::Value(static_cast<std::int64_t>(PRUT.TableID)); });
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = feq("?DELETE");
    brw_.ViewOnly = Request == ViewRecord;
    brw_.UpdateProcedure = [this] { runLineForm(); };
    brw_.OnRefresh = [this] { enableSendTo(); };
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    // Job mode has no use for the rates here, and the description is locked because PrimeFields
    // builds it from the job and craft.
    if (jobMode_) {
      window->hide(feq("?GROUP:RATES"));
      window->disable(feq("?PRUT:DESCRIPTION"));
    }
    // The id of a saved table is locked on a change; moveLinesTo is meant for tables that have not
    // been saved yet.
    if (Request == ChangeRecord) window->disable(feq("?PRUT:TABLEID"));
    enableSendTo();
    sendToItem_.Add(*window, feq("?LIST"), feq("?SENDTO"));
    return rv;
  }
  // In job mode a new table is named from the hand-over text. Job "J100" padded to ten characters,
  // followed by craft "CARP", gives the description "Job J100 Craft CARP".
  void PrimeFields() override {
    if (!jobMode_) return;
    PRUT.JobID = filterPart(12, 21);
    PRUT.CertifiedID = filterPart(22, 29);
    PRUT.Description = "Job " + PRUT.JobID.clip() + " Craft " + std::string(rt::clipView(filterPart(22, 31)));
  }
  int TakeAccepted() override {
    const int f = window->field();
    // The lines are moved as soon as the id is accepted, and the list is then reloaded, because
    // its range depends on the id whether the move succeeded or the old id was put back.
    if (f == feq("?PRUT:TABLEID") && !InAcceptAll()) {
      window->update(f);
      moveLinesTo(PRUT.TableID);
      brw_.ResetSort(true);
      return classlib::Level::Benign;
    }
    if (f == feq("?SENDTO")) {
      sendTo();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCompleted() override {
    window->update();
    // A view closes as completed without reaching the base class, so the description check below
    // does not hold it up.
    if (Request == ViewRecord) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    if (rt::clipView(PRUT.Description.view()).empty()) {
      window->select(feq("?PRUT:DESCRIPTION"));
      return classlib::Level::Notify;
    }
    return AuxWindow::TakeCompleted();
  }
  int TakeCloseEvent() override {
    // The base class goes first because the close may be refused there. Removing the lines before
    // a Benign answer would empty a form that is still in use.
    const int rv = AuxWindow::TakeCloseEvent();
    // A table never saved takes the lines added under it along.
    if (rv == classlib::Level::Benign && Request == InsertRecord && Response != classlib::RequestCompleted) removeLines();
    return rv;
  }
  int TakeEvent() override {
    // The fringe list would take a close for a completed browse; this is a
    // form, saved only by OK.
    if (window->event() == ui::Event::CloseWindow && Response == 0) Response = classlib::RequestCancelled;
    if (sendToItem_.TakeEvent(*window)) return classlib::Level::Benign;
    const int rv = AuxWindow::TakeEvent();
    // The Send To button depends on the list, so its state is refreshed after events that may have
    // changed the list or its selection.
    if (window->event() == ui::Event::Accepted || window->event() == ui::Event::NewSelection) enableSendTo();
    return rv;
  }

 private:
  // Lines added under a new table follow an id edited before the first save,
  // all or none: a line left under the old id would belong to no table. When
  // they cannot all be read or moved the id goes back to the old one.
  void moveLinesTo(std::uint16_t id) {
    if (id == tableId_) return;
    const bool moved = budgets::RunAllOrNothing({&PRUNDET}, [&]() -> std::string {
      // The record ids are collected before anything is changed. TableID is part of the key being
      // read, so saving a new value inside the reading loop would move rows within the order it is
      // walking.
      std::vector<std::int32_t> ids;
      db::CLEAR(PRUNDET);
      PRUD.TableID = tableId_;
      db::SET(PRUD_KEYTABLEID, PRUD_KEYTABLEID);
      for (;;) {
        db::NEXT(PRUNDET);
        // The key is read from the first row at or after the old id, so a row of another table
        // marks the end of this one's lines.
        if (rt::ERRORCODE() || PRUD.TableID != tableId_) break;
        ids.push_back(PRUD.RecordID);
      }
      rt::clearError();
      for (std::int32_t rid : ids) {
        db::CLEAR(PRUNDET);
        PRUD.RecordID = rid;
        db::GET(PRUNDET, PRUD_KEYRECORDID);
        if (rt::ERRORCODE()) {  // gone meanwhile; a read that failed stops the run
          rt::clearError();
          continue;
        }
        PRUD.TableID = id;
        db::PUT(PRUNDET);
        if (rt::ERRORCODE()) return budgets::RowFailure("Saving PRUnDet", "fringe " + std::to_string(PRUD.FringeID));
      }
      // An empty text reports success to RunAllOrNothing; a failure text from RowFailure makes the
      // whole move fail.
      return {};
    }, kLines);
    // tableId_ changes only after all the lines have moved, so it keeps naming the id that the
    // stored lines really have.
    if (moved) {
      tableId_ = id;
      return;
    }
    PRUT.TableID = tableId_;
    window->display(feq("?PRUT:TABLEID"));
  }
  // A table never saved takes its lines along, all or none.
  void removeLines() {
    budgets::RunAllOrNothing({&PRUNDET}, [&]() -> std::string {
      for (;;) {
        // Each pass looks up the first remaining line afresh, because the previous one has just
        // been deleted. The loop ends when the next row belongs to another table or no row is
        // left.
        db::CLEAR(PRUNDET);
        PRUD.TableID = tableId_;
        db::SET(PRUD_KEYTABLEID, PRUD_KEYTABLEID);
        db::NEXT(PRUNDET);
        if (rt::ERRORCODE() || PRUD.TableID != tableId_) break;
        db::DELETE(PRUNDET);
        if (rt::ERRORCODE()) return budgets::RowFailure("Deleting PRUnDet", "fringe " + std::to_string(PRUD.FringeID));
      }
      rt::clearError();
      return {};
    }, kLines);
  }
  static constexpr const char* kLines = "The table's fringe lines";
  // False when the table's lines could not all be read (told): a fringe
  // missing from the list would pass for one not yet used.
  // The lines are read past the file's current row, which stays on the line
  // a change saves over.
  bool fillInUse(std::int32_t except) {
    const db::ReadScope reads;
    FringeInUseQueue.clear();
    const bool read = db::eachKeyRow(PRUD_KEYTABLEID, {"RecordID", "FringeID"},
                                     {rt::Value(static_cast<std::int64_t>(PRUT.TableID))}, [&](const db::ColumnRow& r) {
                                       // The line being changed is left out by its record id;
                                       // otherwise its own fringe would be refused as a duplicate.
                                       // An insert passes -1 so that no line is left out.
                                       if (r.integer(0) != except)
                                         FringeInUseQueue.push_back(static_cast<std::int32_t>(r.integer(1)));
                                     });
    // Both the scan and the read scope must report success. After a failure the partly filled list
    // is emptied and the caller does not open the line form.
    if (reads.tellUnlessWhole(*Access_PRUNDET.Errors()) && read) return true;
    FringeInUseQueue.clear();
    return false;
  }
  void runLineForm() {
    const int request = GLOBALREQUEST;
    // Inserts and changes need the list of used fringes first. Other requests, such as a delete,
    // go straight to the line form.
    if (request == InsertRecord && !fillInUse(-1)) return;
    if (request == ChangeRecord && !fillInUse(PRUD.RecordID)) return;
    const std::uint16_t table = PRUT.TableID;
    // PRUT is a global buffer that may hold edits not saved yet. It is copied before the line form
    // runs and restored afterwards, so nothing done meanwhile can overwrite them.
    const auto saved = PRUT;
    UpdatePRUnDetJC(table);
    PRUT = saved;
  }
  void enableSendTo() { EnableSendTo(*window, feq("?SENDTO"), brw_); }
  void sendTo() {
    // With union 12 "Carpenters" and table 3 "Level A" the header reads "Fringes for Union (12)
    // Carpenters, Table (3) Level A". PRUH is not read in this form, so the union shown is the one
    // already in that buffer.
    const std::string header = "Fringes for Union (" + std::to_string(PRUH.UnionID) + ") " + PRUH.UnionName.clip() +
                               ", Table (" + std::to_string(PRUT.TableID) + ") " + PRUT.Description.clip();
    SENDTOWINDOWPARAMETERSTYPE group;
    SendListContents(*window, feq("?LIST"), brw_, group, header, "\\Zentrova\\Fringe Benefit Table",
                     "+PRUD:TABLEID", false, false);
  }
  classlib::FileManagerRecord record_;
  FringeList brw_;
  SendToMenuItems sendToItem_;
  std::uint16_t tableId_ = 0;
  bool jobMode_ = false;
};

// --- fringe benefit line form -------------------------------------------------

class FringeLineForm : public AuxWindow {
 public:
  explicit FringeLineForm(std::uint16_t table)
      : AuxWindow("P1007$QUICKWINDOW", "UpdatePRUnDetJC"), record_(Access_PRUNDET), table_(table) {}
  int Init() override {
    files_.open({Relate_APBATCH, Relate_APVENDOR, Relate_PRDED, Relate_PRFRINGE, Relate_PRUNDET});
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    AddUpdateFile(&record_);
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    window->setTitle(Request == InsertRecord ? "Adding a Fringe Benefit" : Request == ChangeRecord ? "Changing a Fringe Benefit" : "View Record");
    // The window edits 32-bit copies because the record keeps both numbers in one byte. A typed
    // 300 can then be seen and refused, where the byte would have turned it into 44. takeNumber is
    // what copies an accepted value back to the record.
    fringeId_ = PRUD.FringeID;
    dedNumber_ = PRUD.DedNumber;
    window->bind("LOC:FringeID", fringeId_);
    window->bind("LOC:DedNumber", dedNumber_);
    window->bind("PRUD:Type", PRUD.Type);
    window->bind("PRUD:PaidBy", PRUD.PaidBy);
    window->bind("PRUD:PaidToEmployee", PRUD.PaidToEmployee);
    window->bind("PRUD:Taxable", PRUD.Taxable);
    window->bind("PRUD:WorkersComp", PRUD.WorkersComp);
    window->bind("PRUD:WeeklyHourLimit", PRUD.WeeklyHourLimit);
    window->bind("PRUD:WeeklyDollarLimit", PRUD.WeeklyDollarLimit);
    window->bind("PRUD:VendorID", PRUD.VendorID);
    window->bind("PRUD:APBatchID", PRUD.APBatchID);
    window->bind("PRUD:Rate", PRUD.Rate);
    window->bind("PRUD:OvertimeRate", PRUD.OvertimeRate);
    window->bind("PRUD:PremiumRate", PRUD.PremiumRate);
    window->bind("PRF:Description", fringeName_);
    if (Request == ChangeRecord) showFringeName();
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    // False means the form is only being set up: the pictures and disabled fields are matched to
    // the stored type, and no rate is reset.
    typeChanged(false);
    return rv;
  }
  void PrimeFields() override {
    PRUD.TableID = table_;
    // New lines start as type "H", for which typeChanged disables the overtime and premium rates.
    PRUD.Type = "H";
  }
  int TakeEvent() override {
    // F2 on the fringe, vendor or batch field becomes a press of its lookup button. On other
    // fields button stays 0 and the base class gets the key.
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2) {
      const int f = window->field();
      const int button = f == feq("?LOC:FRINGEID") ? feq("?LOOKUPFRINGE")
                         : f == feq("?PRUD:VENDORID") ? feq("?LOOKUPVENDOR")
                         : f == feq("?PRUD:APBATCHID") ? feq("?LOOKUPBATCH") : 0;
      if (button) {
        window->post(ui::Event::Accepted, button);
        return classlib::Level::Benign;
      }
    }
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?PRUD:TYPE")) {
      window->update(f);
      typeChanged(true);
      return classlib::Level::Benign;
    }
    // The accept-all pass opens no lookups and shows no messages from the branches below.
    // TakeCompleted therefore repeats the range checks before saving.
    if (InAcceptAll()) return AuxWindow::TakeAccepted();
    if (f == feq("?LOC:FRINGEID")) {
      window->update(f);
      if (fringeId_ != 0 && !fringeOnFile(fringeId_)) {
        if (!lookup(1)) {
          window->select(f);
          return classlib::Level::Notify;
        }
      }
      // The range check comes after the lookup because the browse can return a number that is on
      // file but too large for the line, such as 300.
      if (!takeNumber(fringeId_, PRUD.FringeID, "Fringe", f)) return classlib::Level::Notify;
      showFringeName();
      // Defaults are copied only on an insert, so choosing another fringe on an existing line
      // keeps the settings entered there.
      if (Request == InsertRecord && PRUD.FringeID != 0) takeDefaults();
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?LOOKUPFRINGE")) {
      window->update();
      lookup(1);
      takeNumber(fringeId_, PRUD.FringeID, "Fringe", feq("?LOC:FRINGEID"));
      showFringeName();
      if (Request == InsertRecord && PRUD.FringeID != 0) takeDefaults();
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?LOC:DEDNUMBER") || f == feq("?PRUD:VENDORID") || f == feq("?PRUD:APBATCHID")) {
      window->update(f);
      const int which = f == feq("?LOC:DEDNUMBER") ? 2 : f == feq("?PRUD:VENDORID") ? 3 : 4;
      // The range is tested before the file is read, because onFile and lookup cut the number to
      // 16 bits: 65537 would be looked up as deduction 1. takeNumber is called here for its
      // message and to return to the field.
      if (which == 2 && (dedNumber_ < 0 || dedNumber_ > 255)) {
        takeNumber(dedNumber_, PRUD.DedNumber, "Deduction", f);
        return classlib::Level::Notify;
      }
      if (!onFile(which) && !lookup(which)) {
        window->select(f);
        return classlib::Level::Notify;
      }
      // Only the deduction has a working copy to bring back. Vendor and batch are bound directly
      // to the record.
      if (which == 2 && !takeNumber(dedNumber_, PRUD.DedNumber, "Deduction", f)) return classlib::Level::Notify;
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?LOOKUPDED") || f == feq("?LOOKUPVENDOR") || f == feq("?LOOKUPBATCH")) {
      window->update();
      const int which = f == feq("?LOOKUPDED") ? 2 : f == feq("?LOOKUPVENDOR") ? 3 : 4;
      lookup(which);
      if (which == 2) takeNumber(dedNumber_, PRUD.DedNumber, "Deduction", feq("?LOC:DEDNUMBER"));
      window->display();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCompleted() override {
    window->update();
    // Both numbers are checked and copied again, since an edit may reach OK without its own accept
    // branch having run.
    if (!takeNumber(fringeId_, PRUD.FringeID, "Fringe", feq("?LOC:FRINGEID")) ||
        !takeNumber(dedNumber_, PRUD.DedNumber, "Deduction", feq("?LOC:DEDNUMBER")))
      return classlib::Level::Notify;
    auto refuse = [&](const std::string& text, const char* title, const char* icon, const char* field) {
      ui::MESSAGE(text, title, icon);
      window->select(feq(field));
      return classlib::Level::Notify;
    };
    if (PRUD.PaidBy == "Employee" && PRUD.DedNumber == 0)
      return refuse("Please supply the deduction number to be used for this employee-paid fringe benefit.",
                    "Missing Deduction Number", ui::Icon::Exclamation, "?LOC:DEDNUMBER");
    // An employer-paid fringe needs a deduction only when it is taxable and not paid to the
    // employee. Taxable 1, PaidToEmployee 0 and deduction 0 is refused; the same line with
    // PaidToEmployee 1 passes this test.
    if (PRUD.PaidBy == "Employer" && PRUD.Taxable == 1 && PRUD.PaidToEmployee == 0 && PRUD.DedNumber == 0)
      return refuse("Please supply the deduction number to be used for this taxable fringe benefit.",
                    "Missing Deduction Number", ui::Icon::Exclamation, "?LOC:DEDNUMBER");
    for (std::int32_t used : FringeInUseQueue)
      if (used == PRUD.FringeID) {
        // The message is built before the number is cleared, or it would name fringe 0. The
        // record, the working copy and the name are then cleared together so that they stay in
        // agreement.
        const std::string text = "Fringe number " + std::to_string(PRUD.FringeID) +
                                 " already exists in this table.  Please choose another fringe number.";
        PRUD.FringeID = 0;
        fringeId_ = 0;
        fringeName_ = "";
        window->display();
        return refuse(text, "Duplicate Fringe", ui::Icon::Exclamation, "?LOC:FRINGEID");
      }
    if (PRUD.VendorID != 0 && PRUD.APBatchID == 0)
      return refuse("Please supply a batch number.", "Missing Batch Number", ui::Icon::Information, "?PRUD:APBATCHID");
    return AuxWindow::TakeCompleted();
  }

 private:
  // The line keeps a fringe and a deduction in one byte: a larger number is
  // refused, never cut.
  bool takeNumber(std::int64_t value, std::uint8_t& field, const char* what, int control) {
    // 0 passes and stands for no number. On a refusal the record field keeps its earlier value:
    // 256 shows the message and returns false before the assignment.
    if (value < 0 || value > 255) {
      ui::MESSAGE(std::string(what) + " number " + std::to_string(value) +
                      " cannot be used in a union table: the numbers allowed here run from 1 to 255.",
                  std::string("Invalid ") + what + " Number", ui::Icon::Exclamation);
      window->select(control);
      return false;
    }
    field = static_cast<std::uint8_t>(value);
    return true;
  }
  // A successful check leaves the fringe row in the PRF buffer, and showFringeName takes the
  // description from there.
  static bool fringeOnFile(std::int64_t id) {
    db::CLEAR(PRFRINGE);
    PRF.FringeID = static_cast<std::int32_t>(id);
    return Access_PRFRINGE.TryFetch(PRF_KEYFRINGEID) == db::Level::Benign;
  }
  // Takes the same numbers as lookup: 2 deduction, 3 vendor, 4 batch. A value of 0 means the field
  // is empty and counts as valid, so leaving it blank does not force a browse open.
  bool onFile(int which) {
    switch (which) {
      case 2:
        if (dedNumber_ == 0) return true;
        db::CLEAR(PRDED);
        PRD.DedNumber = static_cast<std::uint16_t>(dedNumber_);
        return Access_PRDED.TryFetch(PRD_KEYDEDNUMBER) == db::Level::Benign;
      case 3:
        if (PRUD.VendorID == 0) return true;
        db::CLEAR(APVENDOR);
        APV.VendorID = static_cast<std::uint32_t>(PRUD.VendorID);
        return Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Benign;
      case 4:
        if (PRUD.APBatchID == 0) return true;
        db::CLEAR(APBATCH);
        APB.BatchID = PRUD.APBatchID;
        return Access_APBATCH.TryFetch(APB_KEYBATCHID) == db::Level::Benign;
    }
    return true;
  }
  // Lookups 1 fringe, 2 deduction, 3 vendor, 4 batch, preset on the value.
  bool lookup(int which) {
    // The request and the preset key must both be in place before the browse starts, as they are
    // handed over in global variables.
    GLOBALREQUEST = SelectRecord;
    switch (which) {
      case 1: db::CLEAR(PRFRINGE); PRF.FringeID = static_cast<std::int32_t>(fringeId_); BROWSEPRFRINGE(); break;
      case 2: db::CLEAR(PRDED); PRD.DedNumber = static_cast<std::uint16_t>(dedNumber_); BROWSEPRDED(); break;
      case 3: db::CLEAR(APVENDOR); APV.VendorID = static_cast<std::uint32_t>(PRUD.VendorID); BROWSEAPVENDOR(); break;
      case 4: db::CLEAR(APBATCH); APB.BatchID = PRUD.APBatchID; BROWSEAPBATCH(); break;
    }
    // A cancelled browse changes no field of the line. After a choice, fringe and deduction go
    // only to their working copies, so the caller still has to pass them through takeNumber;
    // vendor and batch go straight to the record.
    if (GLOBALRESPONSE != RequestCompleted) return false;
    switch (which) {
      case 1: fringeId_ = PRF.FringeID; break;
      case 2: dedNumber_ = PRD.DedNumber; break;
      case 3: PRUD.VendorID = static_cast<std::int32_t>(APV.VendorID); break;
      case 4: PRUD.APBatchID = APB.BatchID; break;
    }
    return true;
  }
  void showFringeName() { fringeName_ = PRUD.FringeID != 0 && fringeOnFile(PRUD.FringeID) ? PRF.Description.clip() : std::string(); }
  void takeDefaults() {
    db::CLEAR(PRFRINGE);
    PRF.FringeID = PRUD.FringeID;
    if (Access_PRFRINGE.TryFetch(PRF_KEYFRINGEID) != db::Level::Benign) {
      ui::MESSAGE(rt::ERROR() + " Reading PRFringe");
      return;
    }
    PRUD.PaidBy = PRF.PaidBy;
    // The deduction is taken over only for an employee-paid fringe, in the record and the working
    // copy alike, since TakeCompleted copies the working copy over the record. For other fringes
    // the line's deduction is left alone.
    if (PRUD.PaidBy == "Employee") {
      PRUD.DedNumber = PRF.DedNumber;
      dedNumber_ = PRF.DedNumber;
    }
    PRUD.PaidToEmployee = PRF.PaidToEmployee;
    PRUD.Taxable = PRF.Taxable;
    PRUD.WorkersComp = PRF.WorkersComp;
    PRUD.WeeklyHourLimit = PRF.WeeklyHourLimit;
    PRUD.WeeklyDollarLimit = PRF.WeeklyDollarLimit;
  }
  void typeChanged(bool byUser) {
    const bool percent = PRUD.Type == "P";
    // Type "P" shows the three rates as percentages and the other types show them as dollar
    // amounts. Only the display changes; the stored rates are not converted.
    const char* picture = percent ? (byUser ? "@n-10.3~%~b" : "@n10.3~%~b") : "@n$-10.3b";
    for (const char* f : {"?PRUD:RATE", "?PRUD:OVERTIMERATE", "?PRUD:PREMIUMRATE"})
      if (ui::Control* c = window->control(f)) {
        c->picture = picture;
        window->changed(c->feq);
      }
    const bool off = PRUD.Type == "F" || PRUD.Type == "H";
    // Types "F" and "H" use a single rate. The other two are zeroed only when the user accepts the
    // type, so merely opening a stored line does not alter it.
    if (off && byUser) {
      PRUD.OvertimeRate = 0;
      PRUD.PremiumRate = 0;
    }
    for (const char* f : {"?PRUD:OVERTIMERATE", "?PRUD:OVERTIMERATE:PROMPT", "?PRUD:PREMIUMRATE", "?PRUD:PREMIUMRATE:PROMPT"})
      window->disable(feq(f), off);
    window->display();
  }
  classlib::FileManagerRecord record_;
  std::uint16_t table_;
  std::int32_t fringeId_ = 0, dedNumber_ = 0;
  rt::FString<20> fringeName_;
};

}  // namespace

// The table id is passed in because PrimeFields has to put it on a new line, which has no table of
// its own yet.
void UpdatePRUnDetJC(std::uint16_t table) {
  FringeLineForm w(table);
  w.Run();
}

}  // namespace tlyjc

extern "C" void UPDATEPRUNTABLJC() {
  tlyjc::UnionTableForm w;
  w.Run();
}

// This entry point has no parameter, so it takes the table from the PRUD buffer. The caller must
// have a line of the wanted table, or at least its id, in that buffer. FringeInUseQueue is not
// filled on this path.
extern "C" void UpdatePRUnDetJC() { tlyjc::UpdatePRUnDetJC(PRUD.TableID); }
