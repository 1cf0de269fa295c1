/*
 * Makes an entry control and has Place bind it to the cell; before Init it does nothing.
 */
#include "classlib/EDITENTRYCLASS.h"

#include "ui/Window.h"

namespace classlib {

void EDITENTRYCLASS::CreateControl() {
  if (!window_) return;
  Place(window_->create(ui::Kind::Entry, list_));
}

}  // namespace classlib
