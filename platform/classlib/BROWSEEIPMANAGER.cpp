/*
 * Edits, inserts and deletes rows inside a browse's list, one cell at a time. Run checks the
 * request and, for an insert or change, opens an editor on the first column that takes one; from
 * then on TakeEvent drives the edit, moving between columns or ending the row. endRow decides
 * between saving, cancelling and staying, and may go on to a neighbouring row. The record buffer
 * links the steps: editors change its fields, save stores it, and the list row is drawn again from
 * it.
 */
#include "classlib/BROWSEEIPMANAGER.h"

#include <algorithm>

#include "classlib/BROWSECLASS.h"
#include "classlib/Constants.h"
#include "classlib/EDITENTRYCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/FileManager.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"

namespace classlib {

BROWSEEIPMANAGER::BROWSEEIPMANAGER() = default;

BROWSEEIPMANAGER::~BROWSEEIPMANAGER() {
  // Another manager may have taken the browse over, so the link is cleared only while it still
  // points here.
  if (brw_ && brw_->Eip == this) brw_->Eip = nullptr;
}

void BROWSEEIPMANAGER::Init(BROWSECLASS& brw, RecordFile* file) {
  brw_ = &brw;
  brw.Eip = this;
  file_ = file;
  // The table comes from the browse's current key, so AddSortOrder must run first; otherwise file_
  // stays null and Run answers RequestCancelled.
  if (!file_) {
    if (const db::Key* k = brw.CurrentKey()) {
      ownFile_ = std::make_unique<FileManagerRecord>(k->decl->access());
      file_ = ownFile_.get();
    }
  }
}

void BROWSEEIPMANAGER::Kill() {
  // Closes the open editor without saving. The count test keeps operator[] from adding a null
  // entry when column_ is 0.
  if (editing_ && editors_.count(column_)) editors_[column_]->Kill();
  editing_ = false;
  if (brw_ && brw_->Eip == this) brw_->Eip = nullptr;
  brw_ = nullptr;
}

void BROWSEEIPMANAGER::SetEditable(int column, bool on) { editable_[column] = on; }

void BROWSEEIPMANAGER::AddEditor(int column, EDITCLASS& editor) {
  // The caller keeps ownership, so the editor must outlive its use here.
  editors_[column] = &editor;
  ui::Window* w = brw_ ? brw_->ListWindow() : nullptr;
  if (!w) return;
  ui::FieldRef f;
  brw_->ColumnField(column, f);
  const ui::Control* list = w->control(brw_->ListControl());
  std::string picture = list && column >= 1 && column <= list->columnCount()
                            ? list->columns[static_cast<std::size_t>(column - 1)].picture
                            : std::string();
  editor.Init(*w, brw_->ListControl(), column, f, picture);
}

EDITCLASS* BROWSEEIPMANAGER::Editor(int column) {
  ensureEditors();
  auto it = editors_.find(column);
  return it == editors_.end() ? nullptr : it->second;
}

void BROWSEEIPMANAGER::ensureEditors() {
  ui::Window* w = brw_ ? brw_->ListWindow() : nullptr;
  if (!w) return;
  const ui::Control* list = w->control(brw_->ListControl());
  if (!list) return;
  for (int c = 1; c <= list->columnCount(); ++c) {
    if (editors_.count(c)) continue;
    auto e = editable_.find(c);
    // A column never passed to SetEditable counts as editable; an explicit false keeps it out.
    if (e != editable_.end() && !e->second) continue;
    ui::FieldRef f;
    if (!brw_->ColumnField(c, f)) continue;  // nothing to write into
    auto ed = std::make_unique<EDITENTRYCLASS>();
    ed->Init(*w, brw_->ListControl(), c, f, list->columns[static_cast<std::size_t>(c - 1)].picture);
    ed->EnterTab = EnterTab;
    // editors_ holds plain pointers; ownEditors_ keeps the object alive, and its address stays the
    // same when that vector grows.
    editors_[c] = ed.get();
    ownEditors_.push_back(std::move(ed));
  }
}

bool BROWSEEIPMANAGER::editable(int column) const {
  auto e = editable_.find(column);
  if (e != editable_.end() && !e->second) return false;
  return editors_.count(column) > 0;
}

// Called once the cell's value is in its field; an override answering anything but Benign keeps
// the cursor in that cell.
int BROWSEEIPMANAGER::TakeAccepted(int) { return Level::Benign; }
int BROWSEEIPMANAGER::ValidateRow() { return Level::Benign; }

// For an insert or change, RequestCompleted means that editing began, not that the row was saved.
// A delete is finished on return.
int BROWSEEIPMANAGER::Run(int request) {
  if (!brw_ || !file_ || !brw_->ListWindow() || editing_) return RequestCancelled;
  ensureEditors();
  int columns = columnCount();
  bool any = false;
  for (int c = 1; c <= columns; ++c) any = any || editable(c);
  int sel = brw_->Selected();
  switch (request) {
    case ChangeRecord:
      if (sel < 1 || !any) {
        AudibleBeep();
        return RequestCancelled;
      }
      brw_->SelectRow(sel);
      row_ = sel;
      break;
    case InsertRecord:
      if (!any || file_->prime(false) != Level::Benign) return RequestCancelled;
      // The range values put the new row inside the range the list shows; PrimeFields runs after
      // them, so what it sets stands.
      brw_->PrimeRangeFields();
      PrimeFields();
      editing_ = true;  // from here the buffer holds the new row
      row_ = brw_->InsertBlankRow(sel);
      break;
    case DeleteRecord:
      if (sel < 1) {
        AudibleBeep();
        return RequestCancelled;
      }
      brw_->SelectRow(sel);
      if (DeleteAction & EIPAction::Never) return RequestCancelled;
      if (!(DeleteAction & EIPAction::Always) && StandardWarning(32) != ui::Button::Ok) return RequestCancelled;
      if (file_->remove() != Level::Benign) return RequestCancelled;
      brw_->ResetSort(true);
      return RequestCompleted;
    default:
      return RequestCancelled;
  }
  request_ = request;
  editing_ = true;
  // 0 means no editor is open, so takeValue and endRow leave the previous row's editor alone if no
  // column accepts entry.
  column_ = 0;
  startColumn(1, +1);
  return RequestCompleted;
}

int BROWSEEIPMANAGER::columnCount() const { return brw_->ListWindow()->control(brw_->ListControl())->columnCount(); }

// Opens the first willing column from `column` on. With four columns and only 1 and 4 editable,
// (2, +1) opens 4, while (5, +1) skips the loop and ends the row.
bool BROWSEEIPMANAGER::startColumn(int column, int direction) {
  int columns = columnCount();
  for (int c = column; c >= 1 && c <= columns; c += direction) {
    if (!editable(c) || !TakeColumnEntry(c)) continue;
    openEditor(c);
    return true;
  }
  // past the end of the row, as Tab there
  return endRow(TabAction, direction, direction);
}

void BROWSEEIPMANAGER::openEditor(int column) {
  EDITCLASS* ed = editors_[column];
  column_ = column;
  ed->Row = row_;
  ed->CreateControl();
  ed->SetAlerts();
  if (ed->Feq) brw_->ListWindow()->select(ed->Feq);
}

bool BROWSEEIPMANAGER::takeValue() {
  EDITCLASS* ed = column_ ? editors_[column_] : nullptr;
  // Tab closes the editor before the row ends, so its value has already been taken here.
  if (!ed || !ed->Feq) return true;
  ui::Window& w = *brw_->ListWindow();
  if (!w.update(ed->Feq)) {
    // told here, where the editing goes on, not by the browse's loop
    w.purge([&](const ui::QueuedEvent& e) { return e.event == ui::Event::Rejected && e.feq == ed->Feq; });
    TellRejected(w, ed->Feq);
    return false;
  }
  int rv = TakeAccepted(column_);
  brw_->RefreshRow(row_);
  if (ed->Feq) w.display(ed->Feq);
  if (rv != Level::Benign) {
    w.select(ed->Feq);
    return false;
  }
  return true;
}

bool BROWSEEIPMANAGER::save() {
  if (ValidateRow() != Level::Benign) return false;
  // Runs before the write is known to succeed, so it can run again for the same row after a failed
  // save.
  BeforeSave();
  int rv = request_ == InsertRecord ? file_->insert() : file_->update();
  if (rv != Level::Benign) {
    if (request_ == ChangeRecord && rt::ERRORCODE() == rt::kRecordChanged) {
      // another station saved the row: show theirs, the edit goes on
      StandardWarning(38);
      file_->reload();
      brw_->RefreshRow(row_);
    }
    return false;
  }
  AfterSave();
  return true;
}

bool BROWSEEIPMANAGER::endRow(int action, int move, int direction) {
  ui::Window& w = *brw_->ListWindow();
  EDITCLASS* ed = column_ ? editors_[column_] : nullptr;
  auto keepEditing = [&] {
    if (!ed) return;
    // Tabbing past the last column has already closed the editor, so it is created again for the
    // edit to go on.
    if (!ed->Feq) openEditor(column_);
    else w.display(ed->Feq);
    w.select(ed->Feq);
  };
  if (!takeValue()) return false;
  bool keep = true;
  // Never is tested before Prompted and wins when both are set; with neither, the row is saved
  // without asking.
  if (action & EIPAction::Never) {
    keep = false;
  } else if (action & EIPAction::Prompted) {
    int b = StandardWarning(33);
    if (b == ui::Button::No) keep = false;
    else if (b != ui::Button::Yes) {
      keepEditing();
      return false;
    }
  }
  if (!keep) {
    cancelRow();
    return true;
  }
  if (!save()) {
    keepEditing();
    return false;
  }
  if (ed) ed->Kill();
  editing_ = false;
  brw_->ResetFromBuffer();
  if ((action & EIPAction::Remain) && move) {
    // The reload may have moved the row, so its number is read again. From row 50 of 50 loaded, +1
    // gives 51, and pages are fetched until that row exists or none are left.
    int next = brw_->Selected() + move;
    while (move > 0 && next > brw_->rowCount() && brw_->canFetchMore()) brw_->fetchMore();
    if (next >= 1 && next <= brw_->rowCount()) {
      brw_->SelectRow(next);
      row_ = next;
      // After an insert the next row is a stored one, so save must update it.
      request_ = ChangeRecord;
      editing_ = true;
      if (action & EIPAction::RetainColumn) return startColumn(column_, +1);
      // Moving backward enters at the last column and searches leftward.
      return startColumn(direction > 0 ? 1 : columnCount(), direction > 0 ? +1 : -1);
    }
  }
  w.select(brw_->ListControl());
  return true;
}

void BROWSEEIPMANAGER::cancelRow() {
  EDITCLASS* ed = column_ ? editors_[column_] : nullptr;
  if (ed) ed->Kill();
  editing_ = false;
  if (request_ == InsertRecord) {
    brw_->RemoveRow(row_);
    // Removing row 5 of 5 leaves four, so row 4 is highlighted; an emptied list gives 0.
    brw_->SelectRow(std::min(row_, brw_->rowCount()));
  } else {
    // This must precede RefreshRow, which draws from the buffer and would otherwise show the
    // abandoned values.
    brw_->SelectRow(row_);  // reads the stored record back
    brw_->RefreshRow(row_);
  }
  brw_->ListWindow()->select(brw_->ListControl());
}

bool BROWSEEIPMANAGER::TakeEvent() {
  if (!editing_ || !brw_) return false;
  ui::Window& w = *brw_->ListWindow();
  int f = w.field();
  int ev = w.event();
  EDITCLASS* ed = column_ ? editors_[column_] : nullptr;
  if (ed && ed->Feq && f == ed->Feq) {
    int action = ed->TakeEvent(ev);
    switch (action) {
      case EditAction::Forward:
      case EditAction::Backward: {
        int dir = action == EditAction::Forward ? +1 : -1;
        if (!takeValue()) return true;
        ed->Kill();
        startColumn(column_ + dir, dir);
        return true;
      }
      case EditAction::Complete: endRow(EnterAction, +1, +1); return true;
      case EditAction::Cancel: cancelRow(); return true;
      case EditAction::NextRecord: endRow(ArrowAction, +1, +1); return true;
      case EditAction::PreviousRecord: endRow(ArrowAction, -1, -1); return true;
      default: return true;
    }
  }
  if (!f) {
    // When the row cannot end, the window stays open; otherwise false lets the closing go on.
    if (ev == ui::Event::CloseWindow && !endRow(FocusLossAction, 0, 0)) {
      w.keepOpen();
      return true;
    }
    return false;
  }
  if (f == brw_->ListControl()) {
    if (ev == ui::Event::NewSelection) {
      // another row chosen: this one ends first
      ui::Control* c = w.control(f);
      int target = c->selected;
      // The highlight returns to the edited row while endRow runs, and moves to the target only if
      // that succeeds.
      c->selected = row_;
      if (endRow(FocusLossAction, 0, 0))
        brw_->SelectRow(target);
      else
        w.changed(f);
      return true;
    }
    return ev == ui::Event::Accepted;  // a double click on the row being edited
  }
  // Another control's event is held back when the row cannot end, and passes on once it has.
  if (ev == ui::Event::Accepted || ev == ui::Event::NewSelection) return !endRow(FocusLossAction, 0, 0);
  return false;
}

}  // namespace classlib
