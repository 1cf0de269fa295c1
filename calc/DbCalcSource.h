#pragma once
// The calculation's reader over the current company's tables. It opens the
// calculation tables through their file managers (so they exist and count as
// used) and reads rows with its own prepared statements on the thread's
// connection: every value is bound, and the caller's record buffers and
// walks are left alone.
#include <memory>

#include "calc/CalcSource.h"

namespace calc {

std::unique_ptr<CalcSource> makeDbCalcSource();

}  // namespace calc
