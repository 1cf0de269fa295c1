#pragma once
// CALENDARCLASS: the "Select a Date" window. One row per day of the shown
// month; the month and year buttons move it; Today jumps to today.
#include <string>

#include "rt/DateTime.h"

namespace classlib {

class CALENDARCLASS {
 public:
  // Shows the calendar on `date` (today when 0); true with the chosen day in
  // `date`, false when cancelled (`date` kept).
  bool Ask(rt::Date& date, std::string title = "Select a Date");
  bool Ask(std::string title, rt::Date& date) { return Ask(date, std::move(title)); }
};

}  // namespace classlib
