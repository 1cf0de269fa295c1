#pragma once
// Dates and times as the runtime keeps them: a date is a day number where day
// 1 is 28 December 1800 and 0 means no date; a time is hundredths of a second
// after midnight plus one, 0 meaning no time.
#include <cstdint>

namespace rt {

using Date = std::int32_t;
using Time = std::int32_t;

}  // namespace rt
