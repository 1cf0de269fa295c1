/*
 * Holds what the in-place cell editors have in common. Init stores what to edit, a derived
 * CreateControl makes a control and passes it to Place, and TakeEvent turns the keys alerted by
 * SetAlerts into actions. Feq links these steps: while it is 0, SetAlerts and Kill do nothing, so
 * the alerts must be set after the control is made.
 */
#include "classlib/EDITCLASS.h"

#include "ui/Events.h"
#include "ui/Window.h"

namespace classlib {

EDITCLASS::~EDITCLASS() = default;

void EDITCLASS::Init(ui::Window& window, int list, int column, ui::FieldRef field, std::string picture) {
  window_ = &window;
  list_ = list;
  Column = column;
  Field = std::move(field);
  Picture = std::move(picture);
}

// Row, Picture and ReadOnly are copied to the control here, so they must be set beforehand. The
// display call comes last, once the field and picture are in place.
void EDITCLASS::Place(int feq) {
  Feq = feq;
  ui::Control* c = window_->control(feq);
  c->cellRow = Row;
  c->cellColumn = Column;
  c->picture = Picture;
  c->field = Field;
  c->readOnly = ReadOnly;
  window_->display(feq);
}

void EDITCLASS::SetAlerts() {
  if (!Feq) return;
  for (int k : {ui::Key::Tab, ui::Key::Tab | ui::Key::Shift, ui::Key::Enter, ui::Key::Esc, ui::Key::Up, ui::Key::Down})
    window_->alert(k, Feq);
}

int EDITCLASS::TakeEvent(int event) {
  if (event != ui::Event::AlertKey) return EditAction::None;
  switch (window_->keyCode()) {
    case ui::Key::Tab: return EditAction::Forward;
    case ui::Key::Tab | ui::Key::Shift: return EditAction::Backward;
    case ui::Key::Enter: return EnterTab ? EditAction::Forward : EditAction::Complete;
    case ui::Key::Esc: return EditAction::Cancel;
    case ui::Key::Down: return EditAction::NextRecord;
    case ui::Key::Up: return EditAction::PreviousRecord;
    default: return EditAction::None;
  }
}

void EDITCLASS::Kill() {
  if (Feq && window_) window_->remove(Feq);
  Feq = 0;
}

}  // namespace classlib
