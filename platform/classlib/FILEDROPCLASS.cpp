/*
 * Fills a drop list from a table and, when an entry is accepted, reads its record and copies its
 * value to the target. ResetQueue builds three parallel lists: shown texts, row positions and
 * values. TakeEvent uses one index into them, so they must be filled and cleared together. Init
 * has to run first; the list is filled when the window opens and again on each reset.
 */
#include "classlib/FILEDROPCLASS.h"

#include "classlib/DataFields.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/ErrorClass.h"
#include "db/ReadScope.h"
#include "rt/Errors.h"
#include "ui/Picture.h"

namespace classlib {

void FILEDROPCLASS::Init(WINDOWMANAGER& wm, const char* controlLabel, db::File& file, const db::Key& key,
                         std::string displayField, std::string valueField, std::string targetField) {
  InstallFieldResolver();
  wm_ = &wm;
  file_ = &file;
  key_ = &key;
  display_ = std::move(displayField);
  // The fallback reads display_ because displayField has already been moved from.
  value_ = valueField.empty() ? display_ : std::move(valueField);
  target_ = std::move(targetField);
  wm.AddItem(this);
  if (wm.window) {
    control_ = wm.window->feq(controlLabel);
    wm.window->setList(control_, &source_);
  }
  if (!file.isOpen()) db::SHARE(file);
}

void FILEDROPCLASS::AddRange(std::string field, std::function<rt::Value()> value) {
  ranges_.emplace_back(std::move(field), std::move(value));
}

void FILEDROPCLASS::ResetQueue() {
  source_.rows.clear();
  rows_.clear();
  values_.clear();
  ui::FieldRef disp, val;
  if (!FindDataField(display_, disp) || !FindDataField(value_, val)) return;
  std::vector<std::pair<ui::FieldRef, rt::Value>> ranges;
  for (const auto& [f, v] : ranges_) {
    ui::FieldRef r;
    // Range values are taken once per fill, before reading starts, so each row meets the same
    // values even if a value function reads a buffer that NEXT overwrites.
    if (FindDataField(f, r)) ranges.emplace_back(r, v());
  }
  const db::ReadScope reads;
  db::SET(*key_);
  for (;;) {
    db::NEXT(*file_);
    // The end of the table and a failed read both stop the loop; reads.whole() tells them apart
    // afterwards.
    if (rt::ERRORCODE()) break;
    bool keep = true;
    for (auto& [r, v] : ranges)
      if (rt::compareText(r.get().toText(), v.toText()) != 0) keep = false;
    if (keep && ValidateRecord) keep = ValidateRecord();
    if (!keep) continue;
    source_.rows.push_back({disp.get().toText()});
    rows_.push_back(file_->currentRow());
    values_.push_back(val.get());
  }
  const bool whole = reads.whole();
  if (!whole) {
    // Some of the rows would pass for all of them. Told once while the
    // fills keep failing (the window fills the list as it opens and again
    // on each reset).
    if (!failed_) reads.tellUnlessWhole(db::defaultErrors());
    source_.rows.clear();
    rows_.clear();
    values_.clear();
  }
  failed_ = !whole;
  if (wm_ && wm_->window) {
    ui::Control* c = wm_->window->control(control_);
    // Row numbers may have changed with the refill, so the selection is found again from the
    // control's text, and becomes 0 when no row shows it.
    if (c) c->selected = rowOf(c->screen);
    wm_->window->changed(control_);
  }
}

int FILEDROPCLASS::rowOf(const std::string& text) const {
  int found = 0;
  for (std::size_t i = 0; i < source_.rows.size(); ++i)
    if (rt::compareText(source_.rows[i][0], text) == 0) found = static_cast<int>(i) + 1;
  return found;
}

bool FILEDROPCLASS::takeTyped(const std::string&) { return false; }

bool FILEDROPCOMBOCLASS::takeTyped(const std::string& text) {
  // a combo keeps what was typed; its own field already has it
  (void)text;
  return true;
}

// Every path returns false, even when an accepted choice has been handled.
bool FILEDROPCLASS::TakeEvent() {
  ui::Window& w = *wm_->window;
  if (w.event() == ui::Event::OpenWindow) {
    ResetQueue();
    return false;
  }
  if (w.field() != control_ || w.event() != ui::Event::Accepted) return false;
  ui::Control* c = w.control(control_);
  int sel = rowOf(c->screen);
  // Text that matches no row leaves the record buffer and the target as they are.
  if (!sel) {
    takeTyped(c->screen);
    return false;
  }
  c->selected = sel;
  // The fill ran the buffer through the table, so the chosen record is read again by the position
  // noted then. Row numbers count from 1 and the lists from 0.
  file_->getRow(rows_[static_cast<std::size_t>(sel - 1)]);
  ui::FieldRef target;
  // A target that resolves gets the value. Otherwise the control's own field gets it, but only if
  // the value field is not the displayed one.
  if (!target_.empty() && FindDataField(target_, target))
    target.set(values_[static_cast<std::size_t>(sel - 1)]);
  else if (c->field && value_ != display_)
    c->field.set(values_[static_cast<std::size_t>(sel - 1)]);
  return false;
}

}  // namespace classlib
