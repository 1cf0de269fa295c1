#pragma once
// What the report designer kit reads before it prints a user-designed
// template: the template's folder and file name and the action (0 print,
// 1 design). Wide enough for a whole template path of the company settings.
#include <cstdint>

#include "rt/FString.h"

namespace kits {

extern rt::FString<250> FRB_REPORTFILENAME;
extern rt::FString<250> FRB_REPORTSEARCHPATH;
extern std::int32_t FRB_REPORTEDITACTION;

}  // namespace kits
