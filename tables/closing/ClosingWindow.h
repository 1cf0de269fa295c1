#pragma once
// The window manager of this folder's windows: the job windows' own
// (tables/jobaux/AuxWindow.h), with the standard furniture.
#include <string>

#include "tables/jobaux/AuxWindow.h"

namespace tlyjc {

using ClosingWindow = AuxWindow;

// LEFT(FORMAT(n, @n20)) & " Record" / " Records".
std::string RecordCountText(long long n);

}  // namespace tlyjc
