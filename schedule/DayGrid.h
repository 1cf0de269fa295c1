#pragma once
// The schedule window's day grid: the icon of each of the 60 day cells of an
// activity's row, and the year, month and week labels above the columns.
// Positions are the window's dialog units.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rt/DateTime.h"
#include "schedule/CriticalPathQueue.h"

namespace tlyjc::schedule {

constexpr int kGridDays = 60;
constexpr int kGridLeft = 133;  // x of the first day column
constexpr int kDayWidth = 8;
constexpr int kWeekWidth = 56;

// Icon numbers of the list, in the order of its icon list.
enum GridIcon : int {
  kIconActivity = 1,       // a day of an activity off the critical chain
  kIconBlank = 2,
  kIconFloat = 3,
  kIconStart = 4,          // start marker off the chain
  kIconStartCritical = 5,
  kIconCritical = 6,       // a day of an activity on the chain
  kIconEndFloat = 7,       // end marker of an activity with float
  kIconEndNoFloat = 8,
  kIconEndCritical = 9,
  kIconToday = 10,
};

// The ten icon files, by number (1-based: kGridIconFiles[0] is icon 1).
extern const std::array<const char*, 10> kGridIconFiles;

// Icons of day columns 1..60 for `row` (null: an activity without a row,
// all blank). `startDay` is the project day of column 1 (1 = construction
// start), `begin` the construction start date and `today` today's date.
std::array<int, kGridDays> DayCells(const CpqRow* row, std::int32_t startDay, rt::Date begin, rt::Date today);

// One axis label or divider: its text, where it is and whether it shows.
struct AxisItem {
  std::string label;  // control label, "?YEAR1"
  std::string text;
  int x = 0;
  int width = 0;
  bool visible = true;
};

// The axis over the day columns for a range starting on `gridStart`, with a
// day area `areaWidth` wide (the window's width less 134).
std::vector<AxisItem> LayOutAxis(rt::Date gridStart, int areaWidth);

// Column headers of the even day columns 2, 4, ... 60 for `startDay`.
std::array<std::string, kGridDays / 2> DayHeaders(std::int32_t startDay);

// The scheduling window's size: MAINWIDTH less 75 wide and MAXHEIGHT high,
// never smaller than its layout (a main window that gives less, or none).
struct ScheduleWindowSize {
  int width = 0, height = 0;
  bool operator==(const ScheduleWindowSize&) const = default;
};
ScheduleWindowSize ScheduleWindowRect(ScheduleWindowSize layout, int mainWidth, int maxHeight);

// English month names, January = 1.
const char* MonthName(int month);

}  // namespace tlyjc::schedule
