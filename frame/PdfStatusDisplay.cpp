/*
 * Chooses the status display for a PDF run: an installed factory is asked first, then the real
 * window is used on an interactive screen, and otherwise a silent object that never reports
 * Cancel. One mutex guards the factory.
 */
#include "frame/PdfStatusDisplay.h"

#include <mutex>

namespace tlyjc {
namespace {

class SilentStatus : public PdfStatusDisplay {
 public:
  void open(bool) override {}
  void setMessage(const std::string&) override {}
  void setProgress(int, const std::string&) override {}
  bool cancelPressed() override { return false; }
  void close() override {}
};

std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}

PdfStatusFactory& factory() {
  static PdfStatusFactory f;
  return f;
}

}  // namespace

std::unique_ptr<PdfStatusDisplay> NewPdfStatusWindow();
bool WindowDriverIsInteractive();

PdfStatusFactory SetPdfStatusFactory(PdfStatusFactory f) {
  std::lock_guard lock(factoryMutex());
  PdfStatusFactory old = std::move(factory());
  factory() = std::move(f);
  return old;
}

std::unique_ptr<PdfStatusDisplay> NewPdfStatusDisplay() {
  PdfStatusFactory f;
  {
    // Only the copy is made under the lock; the factory runs after its release, so one that calls
    // SetPdfStatusFactory cannot deadlock.
    std::lock_guard lock(factoryMutex());
    f = factory();
  }
  if (f) {
    if (auto d = f()) return d;
  }
  // On screen the window shows; unattended runs (no screen) stay silent.
  if (WindowDriverIsInteractive()) return NewPdfStatusWindow();
  return std::make_unique<SilentStatus>();
}

}  // namespace tlyjc
