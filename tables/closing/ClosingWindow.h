#pragma once
// The window manager of this folder's windows: what the job windows share
// (error and settings objects, calculator key, F10), the spell checker on F7
// and the brand's window icon.
#include <string>

#include "kits/JSPELL.h"
#include "tables/jobaux/AuxWindow.h"

namespace tlyjc {

class ClosingWindow : public AuxWindow {
 public:
  ClosingWindow(std::string label, std::string procedure);
  int Init() override;
  int TakeEvent() override;
  int Kill() override;

 protected:
  // Call after Open(): the spell checker needs the window's controls.
  void StartSpellCheck();

 private:
  kits::JSPELL spell_;
  bool spelling_ = false;
};

// LEFT(FORMAT(n, @n20)) & " Record" / " Records".
std::string RecordCountText(long long n);

}  // namespace tlyjc
