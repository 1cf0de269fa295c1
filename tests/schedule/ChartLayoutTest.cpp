// Page set-up, time scale, heading rows, day scale and drawing positions of
// the critical path chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/ChartLayout.h"

namespace {

using namespace tlyjc::schedule;

CpqRow row(std::uint32_t id, std::int32_t start, std::uint32_t dur, std::int32_t poc, const char* line,
           std::uint32_t n1 = 0, std::uint32_t n2 = 0, std::uint32_t sort = 0) {
  CpqRow r;
  r.QActivityID = id;
  r.QStart = start;
  r.QDuration = dur;
  r.QPOC = poc;
  r.QLine = line;
  r.QNode1 = n1;
  r.QNode2 = n2;
  r.QSort = sort ? sort : id;
  return r;
}

TimeScale scale(std::uint32_t span, rt::Date start, int w, std::int32_t shift = 0) {
  TimeScale t;
  t.span = span;
  t.dayWidth = static_cast<double>(w) / span;
  t.start = start;
  t.shift = shift;
  return t;
}

TEST(ChartLayout, FourPageLayouts) {
  struct Case {
    std::uint8_t paper;
    char orientation;
    int code, width, height, chart, band, footer, lines, dateShift, pageShift;
  };
  const Case cases[] = {
      {11, 'L', 0, 9802, 6250, 9800 - 650, 0, 7750, 6000, 0, 0},
      {11, 'P', 0, 7500, 8750, 7300 - 650, 7500, 10250, 8500, -2500, -1250},
      {14, 'L', 5, 13000, 6250, 12800 - 650, 13000, 7750, 6000, 3000, 1500},
      {14, 'P', 5, 7500, 11750, 7300 - 650, 7500, 13250, 11500, -2500, -1250},
  };
  for (const auto& c : cases) {
    const PageSetup p = ChoosePageSetup(c.paper, c.orientation, LabelColumn('N'));
    const std::string name = std::to_string(c.paper) + c.orientation;
    EXPECT_EQ(p.paperCode, c.code) << name;
    EXPECT_EQ(p.detailWidth, c.width) << name;
    EXPECT_EQ(p.detailHeight, c.height) << name;
    EXPECT_EQ(p.chartWidth, c.chart) << name;
    EXPECT_EQ(p.bandWidth, c.band) << name;
    EXPECT_EQ(p.footerTop, c.footer) << name;
    EXPECT_EQ(p.formLineHeight, c.lines) << name;
    EXPECT_EQ(p.runDateShift, c.dateShift) << name;
    EXPECT_EQ(p.pageNumberShift, c.pageShift) << name;
  }
  EXPECT_EQ(LabelColumn('E'), 2000);
  EXPECT_EQ(LabelColumn('L'), 2000);
}

TEST(ChartLayout, TimeScaleFromTheQueue) {
  const rt::Date begin = rt::dateFromParts(2026, 3, 1);
  const std::vector<CpqRow> rows{row(1, 0, 5, 5, "C"), row(2, 5, 4, 12, "")};
  auto t = ComputeTimeScale(rows, 9150, false, 0, begin);
  EXPECT_EQ(t.span, 12u);
  EXPECT_DOUBLE_EQ(t.dayWidth, 9150.0 / 12);
  EXPECT_EQ(t.start, begin);
  EXPECT_EQ(t.shift, 0);
  t = ComputeTimeScale(rows, 9150, true, begin + 4, begin);
  EXPECT_EQ(t.start, begin + 4);
  EXPECT_EQ(t.shift, 4);
  // A chosen start without a date keeps the construction start; an empty
  // queue gives a span of 0 and a finite day width.
  t = ComputeTimeScale({}, 9150, true, 0, begin);
  EXPECT_EQ(t.start, begin);
  EXPECT_EQ(t.shift, 0);
  EXPECT_EQ(t.span, 0u);
  EXPECT_DOUBLE_EQ(t.dayWidth, 9150.0);
  EXPECT_FALSE(LayOutHeading(t, 9150, 650).years.empty());
}

TEST(ChartLayout, WeeksUpTo217Days) {
  const rt::Date d0 = rt::dateFromParts(2026, 3, 28);
  auto h = LayOutHeading(scale(217, d0, 9150), 9150, 650);
  EXPECT_TRUE(h.weekRow);
  EXPECT_EQ(h.weeks[0].text, "28-3");
  EXPECT_EQ(h.weeks[1].text, "4-10");
  h = LayOutHeading(scale(218, d0, 9150), 9150, 650);
  EXPECT_FALSE(h.weekRow);
  for (const auto& w : h.weeks) EXPECT_EQ(w.width, 0);
  h = LayOutHeading(scale(5, d0, 9150), 9150, 650);
  EXPECT_EQ(h.weeks[0].width, 9150);
  EXPECT_EQ(h.weeks[0].text, "28-3");
  EXPECT_EQ(h.weeks[1].width, 0);
}

TEST(ChartLayout, YearBoxes) {
  // Inside one year: one box across the chart.
  auto h = LayOutHeading(scale(60, rt::dateFromParts(2026, 3, 1), 9150), 9150, 650);
  EXPECT_EQ(h.years[0].width, 9150);
  EXPECT_TRUE(h.years[1].hidden);
  // 15 November to the following March: 47 days in the first year.
  const int w = 9150;
  auto t = scale(130, rt::dateFromParts(2025, 11, 15), w);
  h = LayOutHeading(t, w, 650);
  EXPECT_EQ(h.years[0].width, static_cast<int>(47 * t.dayWidth));
  EXPECT_EQ(h.years[1].x, static_cast<int>(47 * t.dayWidth + 650));
  EXPECT_EQ(h.years[1].width, w - h.years[0].width);
  EXPECT_EQ(h.years[1].text, "2026");
  // A whole leap year between the first and the last box.
  t = scale(500, rt::dateFromParts(2023, 12, 1), w);
  h = LayOutHeading(t, w, 650);
  EXPECT_EQ(h.years[1].text, "2024");
  EXPECT_EQ(h.years[1].width, static_cast<int>(366 * t.dayWidth));
  EXPECT_EQ(h.years[2].width, w - h.years[0].width - h.years[1].width);
  EXPECT_EQ(h.years[3].width, 0);
}

TEST(ChartLayout, MonthBoxes) {
  const int w = 9150;
  auto t = scale(100, rt::dateFromParts(2024, 2, 1), w);
  auto h = LayOutHeading(t, w, 650);
  EXPECT_EQ(h.months[0].text, "February");
  EXPECT_EQ(h.months[0].width, static_cast<int>(29 * t.dayWidth));
  EXPECT_EQ(h.months[3].text, "May");
  // The last month takes the rest of the chart.
  EXPECT_EQ(h.months[3].x + h.months[3].width, 650 + w);
  EXPECT_EQ(h.months[4].width, 0);
  // Narrow boxes show three letters; names run on past December.
  t = scale(800, rt::dateFromParts(2025, 12, 1), w);
  h = LayOutHeading(t, w, 650);
  EXPECT_EQ(h.months[0].text, "Dec");
  EXPECT_EQ(h.months[1].text, "Jan");
  EXPECT_EQ(h.months[13].text, "Jan");
  EXPECT_EQ(h.months[25].text, "Jan");
  // The 800th day is 8 February 2028: that month's box of 8 days has no
  // room for "Feb".
  EXPECT_EQ(h.months[26].text, "");
  EXPECT_GT(h.months[26].width, 0);
  // 2 April to 1 August 2025, 122 days at 75 a day: April's 29 days, May,
  // June and July fill 9,075; August's one day gets the last 75, too narrow
  // for "Aug", and stays blank.
  t = scale(122, rt::dateFromParts(2025, 4, 2), w);
  h = LayOutHeading(t, w, 650);
  EXPECT_EQ(h.months[3].text, "July");
  EXPECT_EQ(h.months[3].width, 2325);
  EXPECT_EQ(h.months[4].x, 650 + 9075);
  EXPECT_EQ(h.months[4].width, 75);
  EXPECT_EQ(h.months[4].text, "");
}

TEST(ChartLayout, DayScaleSteps) {
  const rt::Date d0 = rt::dateFromParts(2026, 3, 1);
  // Every second day from 771, 183 apart; "100" would start at 9,738 and,
  // three digits of 51, end at 9,891, past the chart's edge at 9,800: the
  // last number shown is 98, at 9,555.
  auto cells = LayOutDayScale(scale(100, d0, 9150), 9150, 650);
  ASSERT_EQ(cells.size(), 49u);
  EXPECT_EQ(cells.front().text, "2");
  EXPECT_EQ(cells.back().text, "98");
  EXPECT_EQ(cells.back().x, 9555);
  EXPECT_EQ(cells[0].x, static_cast<int>(9150.0 / 100 + 650 + 30));
  EXPECT_EQ(cells[1].x - cells[0].x, static_cast<int>(9150.0 / 100 * 2));
  // Every third day from 859, 269 apart: "102" at 9,736 would end at 9,889,
  // so 99 at 9,467 is the last.
  cells = LayOutDayScale(scale(102, d0, 9150), 9150, 650);
  ASSERT_EQ(cells.size(), 33u);
  EXPECT_EQ(cells.front().text, "3");
  EXPECT_EQ(cells.back().text, "99");
  EXPECT_EQ(cells.back().x, 9467);
  // With a shift the numbers stay project days; past the end nothing shows.
  cells = LayOutDayScale(scale(110, d0, 9150, 10), 9150, 650);
  EXPECT_EQ(cells.front().text, "12");
  EXPECT_TRUE(LayOutDayScale(scale(50, d0, 9150, 50), 9150, 650).empty());
  EXPECT_TRUE(LayOutDayScale(scale(50, d0, 9150, 60), 9150, 650).empty());
}

TEST(ChartLayout, ActivityLines) {
  const double dw = 100;
  const int l = 650;
  auto critical = LinesOf(row(1, 2, 3, 5, "C"), dw, l);
  EXPECT_TRUE(critical.red.shown);
  EXPECT_EQ(critical.red.x, 2 * 100 + 650 + 5);
  EXPECT_EQ(critical.red.length, 300 - 10);
  EXPECT_FALSE(critical.thick.shown);
  EXPECT_FALSE(critical.thin.shown);
  auto slack = LinesOf(row(2, 2, 3, 9, ""), dw, l);
  EXPECT_EQ(slack.thick.x, 200 + 650 + 10);
  EXPECT_EQ(slack.thick.length, 300 - 20);
  EXPECT_EQ(slack.thin.x, 500 + 650);
  EXPECT_EQ(slack.thin.length, 400);
  EXPECT_FALSE(LinesOf(row(3, 2, 3, 5, "F"), dw, l).thin.shown);
  // Begun before the chart: lines start at L, shortened by the days before.
  auto early = LinesOf(row(4, -2, 5, 6, ""), dw, l);
  EXPECT_EQ(early.thick.x, l);
  EXPECT_EQ(early.thick.length, 500 - 20 - 200);
  EXPECT_EQ(early.thin.x, l);
  EXPECT_EQ(early.thin.length, 600);
  EXPECT_FALSE(LinesOf(row(5, -5, 4, 6, ""), dw, l).thick.shown);
}

TEST(ChartLayout, ConnectorsJoinSharedEvents) {
  // A and B end at node 1, where C starts (listed last).
  const std::vector<CpqRow> rows{row(1, 0, 5, 5, "C", 0, 1, 1), row(2, 0, 2, 5, "", 0, 1, 2),
                                 row(3, 5, 1, 6, "C", 1, 2, 3)};
  ConnectorTrack track;
  const double dw = 100;
  EXPECT_TRUE(track.Row(rows[0], rows, dw, 650).empty());
  ASSERT_EQ(track.open().size(), 1u);
  EXPECT_EQ(track.open()[0], (Connector{500 + 650, 3}));
  EXPECT_EQ(track.Row(rows[1], rows, dw, 650), std::vector<std::uint32_t>{1150});
  EXPECT_EQ(track.open().size(), 1u);  // B opens the same connector: not twice
  EXPECT_EQ(track.Row(rows[2], rows, dw, 650), std::vector<std::uint32_t>{1150});
  EXPECT_TRUE(track.open().empty());  // it ends at C
}

TEST(ChartLayout, AtMostNineConnectorsPerRow) {
  std::vector<CpqRow> rows;
  for (std::uint32_t i = 1; i <= 10; ++i) rows.push_back(row(i, 0, 1, 1, "", 0, i, i));
  for (std::uint32_t i = 1; i <= 10; ++i) rows.push_back(row(100 + i, 1, 1, 2, "", i, 50, 100 + i));
  rows.push_back(row(200, 1, 1, 2, "", 60, 61, 200));
  ConnectorTrack track;
  for (std::uint32_t i = 0; i < 10; ++i) track.Row(rows[i], rows, 10, 650);
  EXPECT_EQ(track.open().size(), 10u);
  EXPECT_EQ(track.Row(rows[20], rows, 10, 650).size(), 9u);  // a row passed by ten
  EXPECT_EQ(track.open().size(), 10u);
}

}  // namespace

namespace {

TEST(ChartPlan, ShiftLeavesOutFinishedRowsAndKeepsTheQueue) {
  const std::vector<CpqRow> rows{row(1, 0, 4, 4, "C", 0, 1, 1), row(2, 4, 6, 10, "C", 1, 2, 2),
                                 row(3, 4, 2, 10, "", 1, 2, 3)};
  TimeScale t = scale(10, rt::dateFromParts(2026, 3, 5), 9150, 4);
  const auto before = rows;
  auto plan = PlanChart(rows, 'E', t, 2000);
  ASSERT_EQ(plan.size(), 2u);  // the first ends on day 4, the chart's day 0
  EXPECT_EQ(plan[0].row.QActivityID, 2u);
  EXPECT_EQ(plan[0].row.QStart, 0);
  EXPECT_EQ(plan[0].lines.red.x, 2000);  // in progress: from the left edge
  EXPECT_FALSE(plan[0].stripe);
  EXPECT_TRUE(plan[1].stripe);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].QStart, before[i].QStart);
    EXPECT_EQ(rows[i].QPOC, before[i].QPOC);
  }
}

TEST(ChartPlan, LateStartBarsEndAtTheEndEvent) {
  const std::vector<CpqRow> rows{row(1, 0, 5, 5, "C", 0, 1, 1), row(2, 0, 2, 5, "", 0, 1, 2)};
  TimeScale t = scale(5, rt::dateFromParts(2026, 3, 1), 5000);
  auto late = PlanChart(rows, 'L', t, 2000);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[1].lines.thick.x, 3 * 1000 + 2000 + 10);
  EXPECT_EQ(late[1].lines.thick.length, 2 * 1000 - 20);
  EXPECT_FALSE(late[1].lines.thin.shown);
  auto early = PlanChart(rows, 'E', t, 2000);
  EXPECT_EQ(early[1].lines.thick.x, 2000);
  EXPECT_TRUE(early[1].lines.thin.shown);
}

TEST(ChartPlan, NetworkPlacesLabelsAndConnectors) {
  const std::vector<CpqRow> rows{row(1, 0, 5, 5, "C", 0, 1, 1), row(2, 0, 2, 5, "", 0, 1, 2),
                                 row(3, 5, 1, 6, "C", 1, 2, 3)};
  TimeScale t = scale(6, rt::dateFromParts(2026, 3, 1), 6000);
  auto plan = PlanChart(rows, 'N', t, 650);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].descriptionX, 650 + 200);
  EXPECT_EQ(plan[2].descriptionX, 5 * 1000 + 650 + 200);
  EXPECT_TRUE(plan[0].connectors.empty());
  EXPECT_EQ(plan[2].connectors, std::vector<std::uint32_t>{5650});
}

}  // namespace
