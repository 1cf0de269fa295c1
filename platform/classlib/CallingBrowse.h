#pragma once
// A form that saves its record and stays open (a format's "Save and Print")
// shows the saved row in the browse that opened it at once, not only when the
// form closes.
namespace classlib {

// The browse whose Insert or Change opened the running form reloads and
// highlights the row in the form's buffer; the form's buffer and current
// record stay as they were. Nothing when no browse opened the form.
void ShowSavedRowInCallingBrowse();

}  // namespace classlib
