/*
 * Converts between calendar dates, clock times and the integers the runtime stores, and supplies
 * the current reading. Date functions turn year, month and day into a day count through
 * daysFromCivil, shifted by kEpoch, and splitDate reverses that through civilFromDays. Readings of
 * today and the time go through now(), which asks the installed hook or else the system clock. Bad
 * input yields 0, false or an empty string, not an exception, so callers test for those values.
 */
#include "rt/DateTime.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace rt {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to y-m-d; the classic
// era arithmetic, valid for any year >= 0.
constexpr long long daysFromCivil(long long y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last and
  // keeps it out of the month offsets.
  y -= m <= 2;
  const long long era = y / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  const long long era = z / 146097;
  const long long doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the era's last day, 146096, this gives
  // (146096 - 100 + 4 - 1) / 365 = 399; without the final term it would reach 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Day number 0 is 28 December 1800.
// Known at compile time: other libraries' static dates (the demo company's) are
// made from it before this library's own statics would be.
constexpr long long kEpoch = daysFromCivil(1800, 12, 28);

std::mutex gHookMutex;
ClockHook gHook;

ClockReading realClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  ClockReading r;
  r.date = dateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  // A leap second can report 60, which makeTime would turn into "no time", so it is held at 59.
  r.time = makeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ms / 10));
  return r;
}

ClockReading now() {
  ClockHook hook;
  {
    // Only the copy is made under the lock. The hook runs after release, so it may itself call
    // setClockHook without deadlock.
    std::lock_guard<std::mutex> lock(gHookMutex);
    hook = gHook;
  }
  return hook ? hook() : realClock();
}

}  // namespace

void setClockHook(ClockHook hook) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gHook = std::move(hook);
}

Date TODAY() { return now().date; }
Time CLOCK() { return now().time; }

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int k[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : k[m - 1];
}

int expandYear(int yy) {
  if (yy < 0 || yy > 99) return yy;
  int thisYear = YEAR(TODAY());
  // A hook that answers with no valid date makes YEAR return 0; the window then centres on 2000.
  if (thisYear == 0) thisYear = 2000;
  // The window runs from 80 years back to 19 ahead.
  const int low = thisYear - 80;
  // With this year 2024, low is 1944: 44 stays 1944, while 43 gives 1943, falls below low and
  // becomes 2043.
  int y = (low / 100) * 100 + yy;
  if (y < low) y += 100;
  return y;
}

Date DATE(long month, long day, long year) {
  // Far beyond the valid span, so a clamped day still ends as 0 while the sums below cannot
  // overflow on it.
  if (day > 100000000L) day = 100000000L;
  if (day < -100000000L) day = -100000000L;
  if (year >= 0 && year <= 99) year = expandYear(static_cast<int>(year));
  // Months roll into years first (month 13 = January next year), then the
  // day counts from the first of that month, so day 0 and negative days walk
  // back into earlier months.
  long long m0 = static_cast<long long>(month) - 1;
  // Division rounding down, also for negatives: month 0 gives m0 = -1, one year back, and the next
  // line turns m0 into 11, December.
  long long y = static_cast<long long>(year) + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
  m0 -= (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12)) * 12;
  // Wider than the valid years because the day count can still carry the date into range: day 400
  // of January 1800 is 4 February 1801.
  if (y < 1700 || y > 10100) return 0;
  const long long z = daysFromCivil(y, static_cast<int>(m0 + 1), 1) + (static_cast<long long>(day) - 1) - kEpoch;
  if (z < kFirstDate || z > kLastDate) return 0;
  return static_cast<Date>(z);
}

Date dateFromParts(int year, int month, int day) {
  if (year < 1801 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return 0;
  return static_cast<Date>(daysFromCivil(year, month, day) - kEpoch);
}

bool splitDate(Date d, int& year, int& month, int& day) {
  if (d < kFirstDate || d > kLastDate) {
    // DAY, MONTH and YEAR ignore the result and rely on these zeros.
    year = month = day = 0;
    return false;
  }
  civilFromDays(d + kEpoch, year, month, day);
  return true;
}

int DAY(Date d) {
  int y, m, dd;
  splitDate(d, y, m, dd);
  return dd;
}

int MONTH(Date d) {
  int y, m, dd;
  splitDate(d, y, m, dd);
  return m;
}

int YEAR(Date d) {
  int y, m, dd;
  splitDate(d, y, m, dd);
  return y;
}

int dayOfWeek(Date d) {
  if (d < kFirstDate || d > kLastDate) return -1;
  return d % 7;
}

std::string AGE(Date birth, Date base) {
  if (base == 0) base = TODAY();
  int by, bm, bd, ny, nm, nd;
  if (!splitDate(birth, by, bm, bd) || !splitDate(base, ny, nm, nd) || base < birth) return {};
  const long days = base - birth;
  if (days <= 60) return std::to_string(days) + " DAYS";
  int months = (ny - by) * 12 + (nm - bm);
  // The last month counts only once its day is reached: 31 January to 30 April is 2 months.
  if (nd < bd) --months;
  if (months < 24) return std::to_string(months) + " MOS";
  return std::to_string(months / 12) + " YRS";
}

Date dateFromRecord(std::uint32_t p) {
  return dateFromParts(static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
}

std::uint32_t dateToRecord(Date d) {
  int y, m, dd;
  if (!splitDate(d, y, m, dd)) return 0;
  return static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(m) << 8 | static_cast<std::uint32_t>(dd);
}

Time timeFromRecord(std::uint32_t p) {
  // Without this test an empty field would pass makeTime as 00:00:00.00 and become 1, midnight.
  if (p == 0) return 0;
  return makeTime(static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                  static_cast<int>(p & 0xFF));
}

std::uint32_t timeToRecord(Time t) {
  int h, m, s, hs;
  if (!splitTime(t, h, m, s, hs)) return 0;
  return static_cast<std::uint32_t>(h) << 24 | static_cast<std::uint32_t>(m) << 16 |
         static_cast<std::uint32_t>(s) << 8 | static_cast<std::uint32_t>(hs);
}

Time makeTime(int h, int m, int s, int hs) {
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || hs < 0 || hs > 99) return 0;
  // The added 1 keeps midnight distinct from "no time"; 23:59:59.99 gives 86399 * 100 + 99 + 1 =
  // 8640000.
  return ((h * 60 + m) * 60 + s) * 100 + hs + 1;
}

bool splitTime(Time t, int& h, int& m, int& s, int& hs) {
  if (t < kMidnight || t > kLastTime) {
    h = m = s = hs = 0;
    return false;
  }
  int v = t - 1;
  hs = v % 100;
  v /= 100;
  s = v % 60;
  v /= 60;
  m = v % 60;
  h = v / 60;
  return true;
}

}  // namespace rt
