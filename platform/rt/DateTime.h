#pragma once
// Dates and times as the runtime keeps them.
//
// A date is a day number: the count of days since 28 December 1800, so that
// 1 January 1801 is day 4 (the first valid date), 1 January 2000 is 72687 and
// 31 December 9999 is 2994626 (the last). 0 means "no date". The day of the
// week is date % 7 with 0 = Sunday.
//
// A time is hundredths of a second after midnight plus one: 1 is midnight,
// 8640000 is 23:59:59.99, and 0 means "no time".
#include <cstdint>
#include <functional>
#include <string>

namespace rt {

using Date = std::int32_t;
using Time = std::int32_t;

constexpr Date kFirstDate = 4;        // 1 January 1801
constexpr Date kLastDate = 2994626;   // 31 December 9999
constexpr Time kMidnight = 1;
constexpr Time kLastTime = 8640000;   // 23:59:59.99

// --- the clock -------------------------------------------------------------

// Today's date and the time of day, from the local clock.
Date TODAY();
Time CLOCK();

// The one way to pin the clock (tests, replays): a hook that answers "now".
// Install an empty function to go back to the real clock. TODAY(), CLOCK(),
// AGE() without a base date and the century window of two-digit years all
// read the hook.
struct ClockReading {
  Date date;
  Time time;
};
using ClockHook = std::function<ClockReading()>;
void setClockHook(ClockHook hook);

// --- dates -----------------------------------------------------------------

bool isLeapYear(int year);
int daysInMonth(int year, int month);  // 0 for a month outside 1..12

// DATE(month, day, year) with the runtime's overflow rules: month 13 is
// January of the next year, month 0 December of the year before; day 0 is the
// last day of the month before, day 32 of January is 1 February; negative
// values count back the same way. A year of 0..99 is taken in the century
// window (the 80 years before this year to the 19 after). Dates outside
// 1 January 1801 .. 31 December 9999 give 0.
Date DATE(long month, long day, long year);
// Strict form for parsers: 0 unless the three parts name a real date.
Date dateFromParts(int year, int month, int day);

// Parts of a date; 0 for a date outside the valid range (including 0).
int DAY(Date d);
int MONTH(Date d);
int YEAR(Date d);
// 0 = Sunday ... 6 = Saturday (date % 7); -1 for a date outside the range.
int dayOfWeek(Date d);
// Month names (January first) and day names (Sunday first), as pictures and
// the calendar show them.
extern const char* const kMonthNames[12];
extern const char* const kDayNames[7];
// Splits a valid date; false (and zeros) otherwise.
bool splitDate(Date d, int& year, int& month, int& day);

// Two-digit year to a full year by the century window around today.
int expandYear(int twoDigitYear);

// Age at `base` (today when 0): "n DAYS" up to 60 days, "n MOS" below two
// years, "n YRS" from then on; empty when a date is missing or base is before
// birth.
std::string AGE(Date birth, Date base = 0);

// Record forms of the file drivers: a date as year << 16 | month << 8 | day,
// a time as hours << 24 | minutes << 16 | seconds << 8 | hundredths. 0 and
// anything invalid convert to 0 ("none") both ways.
Date dateFromRecord(std::uint32_t packed);
std::uint32_t dateToRecord(Date d);
Time timeFromRecord(std::uint32_t packed);
std::uint32_t timeToRecord(Time t);

// --- times -----------------------------------------------------------------

// Clock value of a time of day; 0 when a part is out of range.
Time makeTime(int hours, int minutes, int seconds = 0, int hundredths = 0);
// Parts of a clock value; false for 0 and values outside 1..8640000.
bool splitTime(Time t, int& hours, int& minutes, int& seconds, int& hundredths);

}  // namespace rt
