/*
 * Answers an entry its field could not hold: the message box comes first, then the control is
 * redrawn and selected again. tellIfRejected does this for a Rejected event and leaves other
 * events to the caller.
 */
#include "ui/RejectedEntry.h"

#include <string>

#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"

namespace ui {

void tellRejected(Window& w, int feq) {
  const Control* c = w.control(feq);
  if (!c) return;
  BEEP();
  const std::string typed(rt::trimView(c->screen));
  MESSAGE("\"" + typed + "\" " + (c->rejected.empty() ? std::string("does not fit this field") : c->rejected) +
              "; the field keeps its value.",
          "Entry Rejected", Icon::Exclamation);
  w.display(feq);
  w.select(feq);
}

bool tellIfRejected(Window& w) {
  if (w.event() != Event::Rejected) return false;
  tellRejected(w, w.field());
  return true;
}

}  // namespace ui
