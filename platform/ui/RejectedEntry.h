#pragma once
// The standard answer to an entry its picture or field cannot hold (a
// Rejected event): a beep, a message naming the text and why it does not
// fit, the field's kept value shown again and the focus back on the
// control. The class library's windows answer so; a procedure that runs
// its own loop asks tellIfRejected first.
namespace ui {

class Window;

void tellRejected(Window& w, int feq);

// True, once the user has been told, when the event just accepted is a
// Rejected entry: the loop goes on to the next event.
bool tellIfRejected(Window& w);

}  // namespace ui
