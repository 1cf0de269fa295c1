#pragma once
// What the report designer kit reads before it prints a user-designed
// template: the template's folder and file name and the action (0 print,
// 1 design). Wide enough for a whole template path of the company settings.
// The kit's other values: the thread whose designer is open, printing with
// the saved printer settings, and the language of the kit's own texts.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/FString.h"

namespace kits {

extern rt::FString<250> FRB_REPORTFILENAME;
extern rt::FString<250> FRB_REPORTSEARCHPATH;
extern std::int32_t FRB_REPORTEDITACTION;
// Non-zero while a designer is open: the number of its thread. One designer
// runs in the process; take it with FRB_TakeDesktop.
extern std::atomic<std::int32_t> FRB_DESKTOPTHREAD;
// Non-zero: print with the printer settings kept by SAVEDEVMODE, no dialog.
extern std::int32_t FRB_USESAVEDDEVMODE;
extern rt::FString<20> FRB_LIBLANGUAGE;

// Takes the designer for `thread` (non-zero) when none is open, in one step;
// false when another is open.
bool FRB_TakeDesktop(std::int32_t thread);
void FRB_ReleaseDesktop();
// A number for the calling thread, never 0.
std::int32_t FRB_ThreadNumber();

// The kit's message texts: the English text, or the Russian one when
// FRB_LIBLANGUAGE asks for it. Key and section name the text.
std::string NLS(std::string_view english, std::string_view russian, std::string_view key, std::string_view section);

}  // namespace kits
