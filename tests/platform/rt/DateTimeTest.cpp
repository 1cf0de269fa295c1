/*
 * Checks calendar and clock functions that hold a date as a day number and a time as hundredths of
 * a second counted from 1. The fixture pins the clock to 16 December 2026, 14:05:30.07, so results
 * that depend on today stay fixed. Tables carry known dates both ways, through building a day
 * number and taking it apart again. Zero stands for no date or no time, and bad input is expected
 * to come back as zero, an empty text or false.
 */
#include "rt/DateTime.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(14, 5, 30, 7)}; });
  }
  // A null hook brings the system clock back, so a test run later does not read the pinned date.
  void TearDown() override { rt::setClockHook(nullptr); }
};

TEST_F(DateTimeTest, DayNumbersOfKnownDates) {
  const std::vector<std::tuple<int, int, int, rt::Date, int>> cases = {
      // year, month, day, day number, day of week (0 = Sunday)
      {1801, 1, 1, 4, 4},          {1801, 1, 2, 5, 5},          {1900, 2, 28, 36221, 3},
      {1900, 3, 1, 36222, 4},      {1999, 1, 5, 72326, 2},      {2000, 1, 1, 72687, 6},
      {2000, 2, 29, 72746, 2},     {2024, 3, 8, 81520, 5},      {2026, 12, 16, 82533, 3},
      {9999, 12, 31, 2994626, 5},
  };
  for (const auto& [y, m, d, n, dow] : cases) {
    EXPECT_EQ(rt::dateFromParts(y, m, d), n) << y << "-" << m << "-" << d;
    EXPECT_EQ(rt::DATE(m, d, y), n) << y << "-" << m << "-" << d;
    EXPECT_EQ(rt::YEAR(n), y);
    EXPECT_EQ(rt::MONTH(n), m);
    EXPECT_EQ(rt::DAY(n), d);
    EXPECT_EQ(rt::dayOfWeek(n), dow);
    // Day numbers keep step with the week: 1 January 1801 is day 4 and a Thursday, so the
    // remainder by 7 is the weekday itself.
    EXPECT_EQ(n % 7, dow);
  }
}

TEST_F(DateTimeTest, DateRollsMonthsAndDays) {
  // Month 0 is December of the year before and day 0 the last day of the month before, so DATE(3,
  // 0, 2024) is 29 February. Day 366 of December 2023 is 365 days after the 1st, 30 November 2024.
  const std::vector<std::tuple<long, long, long, int, int, int>> cases = {
      // DATE(month, day, year) -> year, month, day
      {13, 1, 2023, 2024, 1, 1},    {0, 15, 2024, 2023, 12, 15},  {-1, 1, 2024, 2023, 11, 1},
      {-11, 1, 2024, 2023, 1, 1},   {-12, 1, 2024, 2022, 12, 1},  {25, 1, 2024, 2026, 1, 1},
      {3, 0, 2024, 2024, 2, 29},    {3, 0, 2023, 2023, 2, 28},    {3, 0, 1900, 1900, 2, 28},
      {3, 0, 2000, 2000, 2, 29},    {1, 32, 2024, 2024, 2, 1},    {1, -1, 2024, 2023, 12, 30},
      {2, 29, 2023, 2023, 3, 1},    {12, 366, 2023, 2024, 11, 30}, {1, 1, 99, 1999, 1, 1},
      {1, 1, 45, 2045, 1, 1},       {1, 1, 46, 1946, 1, 1},
  };
  for (const auto& [m, d, y, ey, em, ed] : cases)
    EXPECT_EQ(rt::DATE(m, d, y), rt::dateFromParts(ey, em, ed)) << "DATE(" << m << "," << d << "," << y << ")";
  EXPECT_EQ(rt::DATE(12, 31, 1800), 0);        // before the first date
  EXPECT_EQ(rt::DATE(1, 1, 10000), 0);         // after the last
  EXPECT_EQ(rt::DATE(1, 2000000000, 2024), 0); // far out, no overflow
  EXPECT_EQ(rt::DATE(-2000000000, 1, 2024), 0);
}

TEST_F(DateTimeTest, StrictPartsAndRange) {
  EXPECT_EQ(rt::dateFromParts(1900, 2, 29), 0);
  EXPECT_EQ(rt::dateFromParts(2023, 4, 31), 0);
  EXPECT_EQ(rt::dateFromParts(1800, 12, 31), 0);
  // Day numbers run from 4 to kLastDate, so 3 is already out. The weekday answers -1 there because
  // 0 means Sunday.
  for (rt::Date bad : {0, 3, -5, rt::kLastDate + 1}) {
    EXPECT_EQ(rt::YEAR(bad), 0) << bad;
    EXPECT_EQ(rt::MONTH(bad), 0) << bad;
    EXPECT_EQ(rt::DAY(bad), 0) << bad;
    EXPECT_EQ(rt::dayOfWeek(bad), -1) << bad;
  }
  EXPECT_TRUE(rt::isLeapYear(2000));
  EXPECT_FALSE(rt::isLeapYear(1900));
  EXPECT_TRUE(rt::isLeapYear(2024));
  EXPECT_EQ(rt::daysInMonth(2024, 2), 29);
  EXPECT_EQ(rt::daysInMonth(2024, 13), 0);
}

TEST_F(DateTimeTest, ClockHookPinsTodayAndClock) {
  EXPECT_EQ(rt::TODAY(), 82533);
  // 14:05:30 is 50730 seconds, or 5073000 hundredths; 7 more and the 1 for midnight make 5073008.
  EXPECT_EQ(rt::CLOCK(), ((14 * 60 + 5) * 60 + 30) * 100 + 7 + 1);
  rt::setClockHook(nullptr);
  const rt::Date real = rt::TODAY();
  EXPECT_GT(real, rt::dateFromParts(2020, 1, 1));
  const rt::Time t = rt::CLOCK();
  EXPECT_GE(t, rt::kMidnight);
  EXPECT_LE(t, rt::kLastTime);
}

TEST_F(DateTimeTest, TimesAndRecordForms) {
  EXPECT_EQ(rt::makeTime(0, 0), 1);
  EXPECT_EQ(rt::makeTime(23, 59, 59, 99), rt::kLastTime);
  EXPECT_EQ(rt::makeTime(24, 0), 0);
  EXPECT_EQ(rt::makeTime(12, 60), 0);
  int h, m, s, hs;
  ASSERT_TRUE(rt::splitTime(rt::makeTime(17, 30, 5, 25), h, m, s, hs));
  EXPECT_EQ(std::make_tuple(h, m, s, hs), std::make_tuple(17, 30, 5, 25));
  EXPECT_FALSE(rt::splitTime(0, h, m, s, hs));
  EXPECT_FALSE(rt::splitTime(rt::kLastTime + 1, h, m, s, hs));

  const rt::Date d = rt::dateFromParts(2024, 3, 8);
  // Year, month and day sit in the high 16 bits and the two low bytes, so packed dates sort by
  // calendar order.
  EXPECT_EQ(rt::dateToRecord(d), (2024u << 16) | (3u << 8) | 8u);
  EXPECT_EQ(rt::dateFromRecord(rt::dateToRecord(d)), d);
  EXPECT_EQ(rt::dateFromRecord(0), 0);
  EXPECT_EQ(rt::dateFromRecord((2023u << 16) | (2u << 8) | 29u), 0);
  EXPECT_EQ(rt::dateToRecord(0), 0u);
  const rt::Time t = rt::makeTime(8, 15, 0, 50);
  EXPECT_EQ(rt::timeToRecord(t), (8u << 24) | (15u << 16) | 50u);
  EXPECT_EQ(rt::timeFromRecord(rt::timeToRecord(t)), t);
  EXPECT_EQ(rt::timeFromRecord(0), 0);
  EXPECT_EQ(rt::timeToRecord(0), 0u);
}

TEST_F(DateTimeTest, Age) {
  const rt::Date today = rt::TODAY();
  // The unit grows with the distance: 60 days is still told in days, 91 days in months. Only
  // completed units count, so a birth date of 17 December 1990 gives 35 years on 16 December 2026.
  EXPECT_EQ(rt::AGE(today - 10), "10 DAYS");
  EXPECT_EQ(rt::AGE(today - 60), "60 DAYS");
  EXPECT_EQ(rt::AGE(rt::dateFromParts(2026, 9, 16)), "3 MOS");
  EXPECT_EQ(rt::AGE(rt::dateFromParts(2025, 1, 17)), "22 MOS");
  EXPECT_EQ(rt::AGE(rt::dateFromParts(1990, 12, 17)), "35 YRS");
  EXPECT_EQ(rt::AGE(rt::dateFromParts(1990, 12, 16)), "36 YRS");
  EXPECT_EQ(rt::AGE(0), "");
  EXPECT_EQ(rt::AGE(today + 1), "");
  EXPECT_EQ(rt::AGE(rt::dateFromParts(2000, 1, 1), rt::dateFromParts(2010, 6, 1)), "10 YRS");
}

}  // namespace
