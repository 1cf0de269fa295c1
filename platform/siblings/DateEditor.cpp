/*
 * Changes a date according to the key pressed in a date entry: by a day, a week or a month, or to
 * the start or end of a week, month or year. The key picks the new date, and a range check at the
 * end decides whether it replaces the old one.
 */
#include "siblings/MiscProcedures.h"

#include "ui/Events.h"

namespace {
// Windows virtual-key codes of the keys a date entry alerts.
constexpr int kSemicolon = 186, kEquals = 187, kMinus = 189, kOpenBracket = 219, kCloseBracket = 221,
              kApostrophe = 222, kPadPlus = 107, kPadMinus = 109;

// The same day `months` months on, cut to the end of a shorter month.
rt::Date addMonths(rt::Date d, int months) {
  int y = 0, m = 0, day = 0;
  if (!rt::splitDate(d, y, m, day)) return 0;
  // Counts months from year 0 with January as 0, so that steps across a year end need no special
  // case. 31 January 2023 plus 1 gives 24277, that is year 2023 and month 2, and the day is cut to
  // 28.
  int total = y * 12 + (m - 1) + months;
  int ny = total / 12, nm = total % 12 + 1;
  int last = rt::daysInMonth(ny, nm);
  return rt::dateFromParts(ny, nm, day > last ? last : day);
}
}  // namespace

rt::Date EDITDATE(int keyCode, rt::Date date) {
  const rt::Date today = rt::TODAY();
  // A blank or out-of-range date is moved from today instead.
  const rt::Date from = (date >= rt::kFirstDate && date <= rt::kLastDate) ? date : today;
  rt::Date result = 0;
  switch (keyCode) {
    case kEquals: case ui::Key::Shift | kEquals: case kPadPlus:
      result = from + 1;
      break;
    case kMinus: case ui::Key::Shift | kMinus: case kPadMinus:
      result = from - 1;
      break;
    case kApostrophe: result = from + 7; break;
    case kSemicolon: result = from - 7; break;
    case kCloseBracket: result = addMonths(from, 1); break;
    case kOpenBracket: result = addMonths(from, -1); break;
    case 'T': case 'D': result = today; break;
    case 'M': result = rt::DATE(rt::MONTH(from), 1, rt::YEAR(from)); break;
    // Day 0 of the following month is the last day of this one; in December this relies on
    // rt::DATE carrying month 13 into the next year.
    case 'H': result = rt::DATE(rt::MONTH(from) + 1, 0, rt::YEAR(from)); break;
    // W goes to day 0 of the week and K to day 6: from a day numbered 3 they move 3 back and 3 on.
    case 'W': result = from - rt::dayOfWeek(from); break;
    case 'K': result = from + (6 - rt::dayOfWeek(from)); break;
    case 'Y': result = rt::DATE(1, 1, rt::YEAR(from)); break;
    // A key without a meaning here returns the date as it came, even a blank one, and not today's.
    default: return date;
  }
  return (result >= rt::kFirstDate && result <= rt::kLastDate) ? result : date;
}
