// The chart's pages from the layout P83$REPORT: heading, rows, connectors,
// stripes, page set-up and the queue left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "ScheduleFixture.h"
#include "report/PageFile.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/ReportLoader.h"
#include "schedule/ChartPrinter.h"
#include "schedule/CriticalPathEngine.h"
#include "schedule/FillCPQ.h"

namespace {

using namespace tlyjc;

// The low byte holds red and the high byte blue, so 0x0000FF is red here, the reverse of web
// notation. The helpers below compare these values exactly, so a line in a slightly different
// shade is not counted.
constexpr report::Colour kRed = 0x0000FF, kBlue = 0xFF0000, kStripe = 0xF0F0F0;

// Holds the pages of one print in memory, so a test can look at them after the report has dropped
// its files. Text is looked up on one page, the first by default, while lines and stripes are
// counted over the whole run.
struct Pages {
  std::vector<report::PageData> pages;
  std::vector<std::string> texts(std::size_t page = 0) const {
    std::vector<std::string> out;
    for (const auto& op : pages.at(page).ops)
      if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(t->text);
    return out;
  }
  // Compares whole strings, so "1" is not found inside "1-7". With no pages at all, at() throws
  // instead of answering false.
  bool hasText(const std::string& s) const {
    const auto t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  // Colour and width must both match, because the width alone tells a thick blue bar (30) from a
  // thin blue line (10).
  std::vector<report::LineOp> lines(report::Colour colour, report::Thou width) const {
    std::vector<report::LineOp> out;
    for (const auto& p : pages)
      for (const auto& op : p.ops)
        if (const auto* l = std::get_if<report::LineOp>(&op); l && l->colour == colour && l->width == width)
          out.push_back(*l);
    return out;
  }
  int stripes() const {
    int n = 0;
    for (const auto& p : pages)
      for (const auto& op : p.ops)
        if (const auto* b = std::get_if<report::BoxOp>(&op); b && b->fill == kStripe) ++n;
    return n;
  }
};

// Prints a small job in which Walls follows Footings, and Roof and Paint both wait for Walls. With
// 2, 3, 4 and 1 days the ends fall on days 2, 5, 9 and 6, so the chart spans 9 days and Paint
// alone has slack, of 3 days.
class ChartPrinterTest : public schedtest::ScheduleCompany {
 protected:
  void SetUp() override {
    ScheduleCompany::SetUp();
    const auto a = addActivity("J100", "A", "Footings", 2, 0, 1, 1);
    const auto b = addActivity("J100", "B", "Walls", 3, 0, 2, 2);
    const auto c = addActivity("J100", "C", "Roof", 4, 0, 3, 3);
    const auto d = addActivity("J100", "D", "Paint", 1, 0, 4, 4);
    addPrerequisite(b, a);
    addPrerequisite(c, b);
    addPrerequisite(d, b);
    // The prerequisites have to be in place by now, as the path is computed from the network read
    // here.
    StoreCriticalPath(schedule::ComputeCriticalPath(ReadJobNetwork("J100")));
    JOBFIELD = "J100";
  }
  // Builds the format in memory only; no row is added to the table. The defaults give letter paper
  // in landscape.
  static JCLIMITS_Record format(const char* type, std::uint8_t paper = 11, const char* orientation = "L") {
    JCLIMITS_Record f;
    f.Report = "Critical Path";
    f.AnalysisType = type;
    f.PaginateJobs = paper;
    f.Orientation = orientation;
    return f;
  }
  // Prints through the real layout and reads each page file back. The checks are EXPECT, since
  // ASSERT cannot be used in a function that returns a value.
  static Pages print(const JCLIMITS_Record& f) {
    report::ReportLayout layout;
    EXPECT_TRUE(report::loadReportLayout("schedule/tlyjccps::P83$REPORT", layout));
    report::Report r(layout);
    schedtest::printChart(r, f, 1);
    Pages p;
    for (const auto& file : r.pages().files()) {
      report::PageData d;
      EXPECT_TRUE(report::readPage(file, d));
      p.pages.push_back(std::move(d));
    }
    // Comes after the loop, because the files must still be there while they are read.
    r.discardPages();
    return p;
  }
  // Copies the rows under the lock, counting from 1, so that a test can compare the queue before
  // and after a print.
  static std::vector<CpqRow> queue() {
    auto lock = CPQ.lock();
    std::vector<CpqRow> rows;
    for (std::size_t i = 1; i <= CPQ.records(); ++i) rows.push_back(CPQ.at(i));
    return rows;
  }
};

TEST_F(ChartPrinterTest, NetworkDiagramOnLetterLandscape) {
  const Pages p = print(format("N"));
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].header.width, 11000);
  EXPECT_TRUE(p.hasText("Critical Path Network Diagram for Job J100 - Library Annex"));
  EXPECT_TRUE(p.hasText("Walls (1 - 2)"));
  EXPECT_TRUE(p.hasText("2026"));
  EXPECT_TRUE(p.hasText("March"));
  EXPECT_TRUE(p.hasText("1-7"));
  for (const char* day : {"1", "5", "9"}) EXPECT_TRUE(p.hasText(day)) << day;
  // A, B and C are critical: two red lines each (plus the legend's two).
  EXPECT_EQ(p.lines(kRed, 15).size(), 2u * 3 + 2);
  // Paint floats: a thick and a thin line (plus the legend's).
  EXPECT_EQ(p.lines(kBlue, 30).size(), 1u + 1);
  // Only a lower bound: the vertical connectors are also blue and 10 wide, so they count here
  // beside the slack line and the legend.
  EXPECT_EQ(p.lines(kBlue, 10).size() >= 2, true);
  EXPECT_EQ(GridStartDate.load(), rt::dateFromParts(2026, 3, 1));
  EXPECT_EQ(ScheduleSpanDays.load(), 9u);
}

TEST_F(ChartPrinterTest, BarChartFromItsOwnStartDate) {
  const auto before = queue();
  JCLIMITS_Record f = format("E");
  f.SelectedDates = 1;
  // Starting on 3 March shifts the chart by 2 days. Footings ends on day 2, which is the chart's
  // day 0, so three rows remain.
  f.DateFrom = rt::dateFromParts(2026, 3, 3);  // day 2: Footings has ended
  const Pages p = print(f);
  EXPECT_TRUE(p.hasText("Critical Path Bar Chart for Job J100 - Library Annex"));
  EXPECT_FALSE(p.hasText("Footings"));
  EXPECT_TRUE(p.hasText("Walls"));
  EXPECT_TRUE(p.hasText("3"));  // the scale counts project days: 2 + 1
  EXPECT_EQ(p.stripes(), 2);    // the second of three rows, both stripes
  const auto after = queue();
  ASSERT_EQ(after.size(), before.size());
  // The shift must be worked out on copies: the queue keeps its project days for the next chart.
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].QStart, before[i].QStart);
    EXPECT_EQ(after[i].QPOC, before[i].QPOC);
  }
}

TEST_F(ChartPrinterTest, LegalPortraitAndAJobThatIsGone) {
  // No such job is in the fixture, so the title ends after the dash without a name.
  JOBFIELD = "J999";
  const Pages p = print(format("L", 14, "P"));
  ASSERT_FALSE(p.pages.empty());
  EXPECT_EQ(p.pages[0].header.paperCode, 5);
  EXPECT_EQ(p.pages[0].header.width, 8500);
  EXPECT_EQ(p.pages[0].header.height, 14000);
  EXPECT_TRUE(p.hasText("Critical Path Bar Chart for Job J999 -"));
}

TEST_F(ChartPrinterTest, AtMostNineConnectorsARow) {
  {
    auto lock = CPQ.lock();
    // Empties the queue of the fixture's rows, and the closing brace gives the lock back before
    // the print starts.
    CPQ.free();
    auto add = [](std::uint32_t id, std::int32_t start, std::uint32_t dur, std::uint32_t n1, std::uint32_t n2) {
      CpqRow r;
      r.QActivityID = id;
      r.QDescription = "Act " + std::to_string(id);
      r.QDisplay = r.QDescription;
      r.QStart = start;
      r.QDuration = dur;
      r.QPOC = start + static_cast<std::int32_t>(dur);
      r.QLine = "F";
      r.QNode1 = n1;
      r.QNode2 = n2;
      r.QSort = id;
      // Only the row part of the queue's buffer is assigned; add() then appends that buffer as a
      // new entry.
      static_cast<CpqRow&>(CPQ) = r;
      CPQ.add();
    };
    // Durations of 1 to 10 days from day 0 give ten different ends, so no two connectors fall
    // together and ten are open at once.
    for (std::uint32_t i = 1; i <= 10; ++i) add(i, 0, i, 0, i);           // ten ends
    // Its nodes 90 and 91 belong to no other row, so no connector starts or ends here.
    add(11, 20, 1, 90, 91);                                                 // passed by all ten
    for (std::uint32_t i = 1; i <= 10; ++i) add(20 + i, 10, 1, i, 99);      // where each leads
  }
  const Pages p = print(format("N"));
  // Connector lines run from 30 above a row: count those on row 11.
  int onRow11 = 0;
  std::vector<report::Thou> tops;
  // Equal x values pick out the vertical lines, leaving out the horizontal ones of the same colour
  // and width. Connectors drawn beside one row share their top.
  for (const auto& l : p.lines(kBlue, 10))
    if (l.x1 == l.x2) tops.push_back(l.y1);
  std::sort(tops.begin(), tops.end());
  for (std::size_t i = 0; i < tops.size(); ++i)
    if (std::count(tops.begin(), tops.end(), tops[i]) == 9) onRow11 = 9;
  EXPECT_EQ(onRow11, 9);
  // Finding nine on one row is not enough; no other row may have more either.
  for (const auto t : tops) EXPECT_LE(std::count(tops.begin(), tops.end(), t), 9);
}

}  // namespace
