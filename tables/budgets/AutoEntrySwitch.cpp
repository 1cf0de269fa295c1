// The suite's auto-entry switch applied to the library's own auto-entry
// object, whose store moves into the company's data folder.
#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "rt/Strings.h"

extern "C" void TOGGLEEASYAUTOENTRYJC() {
  tlyjc::LibraryAutoEntry.SETSTATUS(GLO.EASYAUTOENTRY == 0 ? 0 : 1, 0);
  tlyjc::LibraryAutoEntry.INITGLOBALS(rt::CLIP(std::string(DATAPATH.view())) + "\\EasyAutoEntry.tps");
}
