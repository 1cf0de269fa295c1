#pragma once
// The "Please Wait..." window of the PDF output: a message, a progress bar,
// a status text and Cancel. On an interactive screen it is the window
// P4$STATUSWINDOW; unattended runs show nothing and cannot be cancelled.
// Tests install their own factory.
#include <functional>
#include <memory>
#include <string>

namespace tlyjc {

class PdfStatusDisplay {
 public:
  virtual ~PdfStatusDisplay() = default;
  // Opens the window (hidden when `visible` is false; it still drives the run).
  virtual void open(bool visible) = 0;
  virtual void setMessage(const std::string& text) = 0;  // ?STATUSMESSAGE
  virtual void setProgress(int percent, const std::string& text) = 0;  // ?PROGRESS1, ?LOC:PCTDONE
  // Lets the window handle what is pending; true when Cancel was pressed
  // since the last call.
  virtual bool cancelPressed() = 0;
  virtual void close() = 0;
};

using PdfStatusFactory = std::function<std::unique_ptr<PdfStatusDisplay>()>;

// Installs the factory (empty: the default above); answers the old one.
PdfStatusFactory SetPdfStatusFactory(PdfStatusFactory factory);
std::unique_ptr<PdfStatusDisplay> NewPdfStatusDisplay();

}  // namespace tlyjc
