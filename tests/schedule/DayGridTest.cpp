// Day cells and the time axis of the schedule window.
#include <gtest/gtest.h>

#include <string>

#include "rt/DateTime.h"
#include "schedule/DayGrid.h"

namespace {

using namespace tlyjc::schedule;

CpqRow row(std::int32_t start, std::uint32_t duration, std::int32_t poc, const char* line) {
  CpqRow r;
  r.QStart = start;
  r.QDuration = duration;
  r.QPOC = poc;
  r.QLine = line;
  return r;
}

// Icons of the first `n` columns as digits separated by commas.
std::string first(const std::array<int, kGridDays>& cells, int n) {
  // The result has no spaces and no trailing comma, so it can be set against the icon lists in the
  // cases.
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(cells[static_cast<std::size_t>(i)]);
  return s;
}

TEST(DayGrid, CellsOfARow) {
  // The third argument of DayCells is the date of project day 1. Setting today 1000 days later
  // keeps the today icon out of these columns.
  const rt::Date begin = rt::dateFromParts(2026, 3, 1);
  const rt::Date farAway = begin + 1000;
  struct Case {
    const char* name;
    CpqRow r;
    std::int32_t startDay;
    int columns;
    const char* icons;
  };
  // Column 1 shows day startDay. A row with start 5 and end 10 has its opening icon 4 on day 5 and
  // its closing icon 7 on day 10; a range from day 8 simply shows the tail of that row. When the
  // start is the day just before the range, the opening icon moves into the first column: from day
  // 6 the row begins with 4 where the full row shows 1. Start 0 with a range from day 1 is the
  // same case.
  const Case cases[] = {
      {"critical from day 0", row(0, 3, 3, "C"), 1, 5, "5,6,9,2,2"},
      {"float after the duration", row(5, 3, 10, ""), 1, 11, "2,2,2,2,4,1,1,3,3,7,2"},
      {"range starts in the float", row(5, 3, 10, ""), 8, 4, "3,3,7,2"},
      {"start just before the range", row(5, 3, 10, ""), 6, 6, "4,1,3,3,7,2"},
      {"no float ends with its own marker", row(2, 2, 4, "F"), 1, 5, "2,4,1,8,2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(first(DayCells(&c.r, c.startDay, begin, farAway), c.columns), c.icons) << c.name;
  // Today falls in column 1 here, yet without a row even that column stays blank.
  EXPECT_EQ(first(DayCells(nullptr, 1, begin, begin), 3), "2,2,2");
}

TEST(DayGrid, TodayShowsOnEmptyDaysOnly) {
  const rt::Date begin = rt::dateFromParts(2026, 3, 1);
  const rt::Date today = begin + 2;  // project day 3, column 3 from day 1
  const CpqRow early = row(5, 3, 10, "");
  const CpqRow over = row(0, 9, 9, "C");
  // Day 3 comes before this row's start on day 5, so its blank cell gives way to the today icon;
  // the row below covers day 3 and keeps its own icon.
  EXPECT_EQ(first(DayCells(&early, 1, begin, today), 4), "2,2,10,2");
  EXPECT_EQ(first(DayCells(&over, 1, begin, today), 4), "5,6,6,6");
  // Index 15 is day 16, past the row's end on day 10 and not today, so it is blank.
  EXPECT_EQ(DayCells(&early, 1, begin, today)[15], kIconBlank);
}

const AxisItem& item(const std::vector<AxisItem>& items, const std::string& label) {
  for (const auto& i : items)
    if (i.label == label) return i;
  // The function returns a reference, so a missing label needs an object that outlives the call.
  // The test is already marked as failed by then.
  static AxisItem none;
  ADD_FAILURE() << "no " << label;
  return none;
}

TEST(DayGrid, YearsShowASecondLabelOnlyAcrossNewYear) {
  // At 8 units a day this is 60 days, so an axis from 1 March ends in April of the same year.
  const int w = 480;
  auto within = LayOutAxis(rt::dateFromParts(2026, 3, 1), w);
  EXPECT_EQ(item(within, "?YEAR1").text, "2026");
  EXPECT_EQ(item(within, "?YEAR1").width, w);
  EXPECT_FALSE(item(within, "?YEAR2").visible);
  EXPECT_FALSE(item(within, "?YEARV").visible);
  auto across = LayOutAxis(rt::dateFromParts(2025, 12, 15), w);
  // 15 to 31 December are 17 days, or 136 units. The second year starts there and takes the
  // remaining 344.
  EXPECT_EQ(item(across, "?YEAR1").width, 17 * 8);
  EXPECT_TRUE(item(across, "?YEAR2").visible);
  EXPECT_EQ(item(across, "?YEAR2").text, "2026");
  EXPECT_EQ(item(across, "?YEAR2").x, kGridLeft + 17 * 8);
  EXPECT_EQ(item(across, "?YEAR2").width, w - 17 * 8);
}

TEST(DayGrid, MonthsFollowTheCalendar) {
  auto leap = LayOutAxis(rt::dateFromParts(2024, 2, 15), 480);
  EXPECT_EQ(item(leap, "?MONTH1").text, "February");
  // In a leap year 15 to 29 February are 15 days. After them and the 31 days of March, 112 units,
  // or 14 days, are left for April.
  EXPECT_EQ(item(leap, "?MONTH1").width, 15 * 8);
  EXPECT_EQ(item(leap, "?MONTH2").x, kGridLeft + 15 * 8);
  EXPECT_EQ(item(leap, "?MONTH2").text, "March");
  EXPECT_EQ(item(leap, "?MONTH3").width, 480 - 15 * 8 - 31 * 8);
  // A label narrower than 40 units shows three letters.
  auto late = LayOutAxis(rt::dateFromParts(2026, 1, 28), 480);
  EXPECT_EQ(item(late, "?MONTH1").text, "Jan");
  EXPECT_EQ(item(late, "?MONTH1").width, 4 * 8);
  // Months run on into the next year.
  auto dec = LayOutAxis(rt::dateFromParts(2025, 12, 1), 480);
  EXPECT_EQ(item(dec, "?MONTH2").text, "January");
}

TEST(DayGrid, WeeksStepSevenDays) {
  auto axis = LayOutAxis(rt::dateFromParts(2026, 1, 28), 480);
  // A label gives the first and last day of the month in its week: 28 January to 3 February is
  // "28-3".
  EXPECT_EQ(item(axis, "?WEEK1").text, "28-3");
  EXPECT_EQ(item(axis, "?WEEK2").text, "4-10");
  EXPECT_EQ(item(axis, "?WEEK2").x, kGridLeft + 56);
  EXPECT_EQ(item(axis, "?WEEKV1").x, kGridLeft + 56);
  // 480 units hold labels starting at 0, 56, ... 448; the ninth starts beyond.
  EXPECT_TRUE(item(axis, "?WEEK9").visible);
  EXPECT_EQ(item(axis, "?WEEK9").text, "");  // 32 units left: blank
  auto narrow = LayOutAxis(rt::dateFromParts(2026, 1, 28), 300);
  EXPECT_FALSE(item(narrow, "?WEEK7").visible);
  EXPECT_FALSE(item(narrow, "?WEEKV6").visible);
  EXPECT_TRUE(item(narrow, "?WEEK6").visible);
}

TEST(DayGrid, HeadersNumberTheEvenColumns) {
  // Column 1 is day 15, so the first header, over column 2, reads 16 and the thirtieth, over
  // column 60, reads 74.
  auto h = DayHeaders(15);
  EXPECT_EQ(h[0], "16");
  EXPECT_EQ(h[29], "74");
}

}  // namespace
