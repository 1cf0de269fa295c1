/*
 * Works out what the schedule's day grid shows, each function from its arguments alone. DayCells
 * turns one activity's offsets into 60 icon numbers, shifted by the project day of the first
 * column. LayOutAxis lays years, months and weeks over the same columns at 8 units a day and clips
 * them at the right edge of the area.
 */
#include "schedule/DayGrid.h"

#include <algorithm>
#include "rt/Strings.h"

namespace tlyjc::schedule {

const std::array<const char*, 10> kGridIconFiles = {
    "~cpsbblue.ico", "~cpsblank.ico", "~cpsblue.ico", "~cpsltbb.ico", "~cpsltr.ico",
    "~cpsred.ico",   "~cpsrtb.ico",   "~cpsrtbb.ico", "~cpsrtr.ico",  "~cpstoday.ico"};

const char* MonthName(int month) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

std::array<int, kGridDays> DayCells(const CpqRow* row, std::int32_t startDay, rt::Date begin, rt::Date today) {
  std::array<int, kGridDays> cells;
  cells.fill(kIconBlank);
  if (!row) return cells;
  // Turns project days into columns: with startDay 11, d is 10 and a QStart of 13 falls in column
  // 3.
  const std::int64_t d = static_cast<std::int64_t>(startDay) - 1;
  const std::int64_t a = row->QStart - d;
  const std::int64_t end = row->QPOC - d;
  const std::int64_t todayColumn = static_cast<std::int64_t>(today) - begin - d + 1;
  const bool critical = row->QLine == "C";
  auto empty = [&](std::int64_t i) { return i == todayColumn ? kIconToday : kIconBlank; };
  for (std::int64_t i = 1; i <= kGridDays; ++i) {
    int icon;
    // Offset 0 has no column of its own and is drawn in column 1. The start is tested before the
    // end, so it wins where both share a column. With startDay 1, QStart 3, QDuration 4 and QPOC
    // 9, column 3 is the start, 4 to 6 are work, 7 and 8 float, 9 the end.
    if (i == 1 && a == 0) icon = critical ? kIconStartCritical : kIconStart;
    else if (i < a) icon = empty(i);
    else if (i == a) icon = critical ? kIconStartCritical : kIconStart;
    else if (i < a + static_cast<std::int64_t>(row->QDuration)) icon = critical ? kIconCritical : kIconActivity;
    else if (i < end) icon = kIconFloat;
    else if (i == end) icon = critical ? kIconEndCritical : (row->QLine == "F" ? kIconEndNoFloat : kIconEndFloat);
    else icon = empty(i);
    cells[static_cast<std::size_t>(i - 1)] = icon;
  }
  return cells;
}

std::array<std::string, kGridDays / 2> DayHeaders(std::int32_t startDay) {
  std::array<std::string, kGridDays / 2> h;
  for (int k = 0; k < kGridDays / 2; ++k) h[static_cast<std::size_t>(k)] = std::to_string(startDay + 1 + 2 * k);
  return h;
}

namespace {
// The label of the k-th control of a numbered run (WEEK and 3 give ?WEEK3).
std::string numbered(const char* stem, int k) { return std::string("?") + stem + std::to_string(k); }
}  // namespace

ScheduleWindowSize ScheduleWindowRect(ScheduleWindowSize layout, int mainWidth, int maxHeight) {
  return {std::max(layout.width, mainWidth - 75), std::max(layout.height, maxHeight)};
}

std::vector<AxisItem> LayOutAxis(rt::Date g, int w) {
  // Hidden items are added too, so the list always holds 25 entries in the same order.
  std::vector<AxisItem> items;
  const int right = kGridLeft + w;
  // Years.
  const int year = rt::YEAR(g);
  AxisItem y1{"?YEAR1", std::to_string(year), kGridLeft, w, true};
  AxisItem yv{"?YEARV", "", 0, 0, false};
  AxisItem y2{"?YEAR2", std::to_string(year + 1), 0, 0, false};
  if (rt::YEAR(g + kGridDays) != year) {
    // From 12 December 20 days remain, so the first year is 160 units wide, if the area allows,
    // and the divider stands at 293.
    const int first = (rt::dateFromParts(year, 12, 31) - g + 1) * kDayWidth;
    y1.width = std::min(first, w);
    yv = {"?YEARV", "", kGridLeft + y1.width, 0, true};
    y2 = {"?YEAR2", std::to_string(year + 1), kGridLeft + y1.width, std::max(0, w - y1.width), true};
  }
  items.push_back(y1);
  items.push_back(yv);
  items.push_back(y2);
  // Months.
  int x = kGridLeft;
  int month = rt::MONTH(g), mYear = year;
  // Sixty days touch at most three months, as 31 January to 31 March does in a common year.
  for (int k = 1; k <= 3; ++k) {
    int days = rt::daysInMonth(mYear, month);
    if (k == 1) days = days - rt::DAY(g) + 1;
    int width = std::max(0, std::min(days * kDayWidth, right - x));
    std::string name = MonthName(month);
    if (width < 40) name = rt::SUB(name, 1, 3);
    if (k > 1) {
      AxisItem div{numbered("MONTHV", k - 1), "", x, 0, k == 2 || x < right};
      items.push_back(div);
    }
    items.push_back({numbered("MONTH", k), name, x, width, width > 0});
    x += width;
    // The year moves on with the month so that February gets its right length.
    if (++month > 12) {
      month = 1;
      ++mYear;
    }
  }
  // Weeks.
  bool beyond = false;
  // Nine weeks take 504 units, more than the 480 of 60 days. In an area 480 wide the ninth has 32
  // left, so it shows without text.
  for (int k = 1; k <= 9; ++k) {
    const int wx = kGridLeft + kWeekWidth * (k - 1);
    if (wx >= right) beyond = true;
    if (k > 1) items.push_back({numbered("WEEKV", k - 1), "", wx, 0, !beyond});
    const rt::Date first = g + kWeekWidth / kDayWidth * (k - 1);
    std::string text = std::to_string(rt::DAY(first)) + "-" + std::to_string(rt::DAY(first + 6));
    if (right - wx < 40) text.clear();
    items.push_back({numbered("WEEK", k), text, wx, kWeekWidth, !beyond});
  }
  return items;
}

}  // namespace tlyjc::schedule
