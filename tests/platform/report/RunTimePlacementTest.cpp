// Controls placed while the report runs: a line that starts above its band
// (rows of connectors joining into one vertical line) and a detail area set
// before the first page.
#include <gtest/gtest.h>

#include <variant>

#include "report/PageFile.h"
#include "report/Report.h"

namespace {

using namespace report;

ReportLayout rows() {
  ReportLayout l;
  l.name = "PLACE$REPORT";
  l.paperCode = 1;
  l.landscape = true;
  l.at = {500, 1250, 9802, 6250};
  Band b;
  b.kind = BandKind::Detail;
  b.name = "?ROW";
  b.at = {0, 0, 9802, 240};
  Control c;
  c.kind = ControlKind::Line;
  c.name = "?CONNECTOR";
  c.at = {650, -30, 0, 253};
  c.hidden = true;
  b.controls.push_back(c);
  l.bands.push_back(b);
  return l;
}

std::vector<LineOp> lines(const std::string& page) {
  PageData d;
  EXPECT_TRUE(readPage(page, d));
  std::vector<LineOp> out;
  for (const auto& op : d.ops)
    if (const auto* l = std::get_if<LineOp>(&op)) out.push_back(*l);
  return out;
}

TEST(RunTimePlacement, LinesReachAboveTheirBandAndTheAreaMovesBeforeThePage) {
  Report r(rows());
  r.setPaper(5);
  r.setReportAt({500, 1250, 13000, 6250});
  const int ctl = r.control("?CONNECTOR");
  ASSERT_GE(ctl, 0);
  r.open();
  for (int i = 0; i < 3; ++i) {
    Rect a = r.controlAt(ctl);
    a.x = 12000;  // beyond the letter page: only the legal area holds it
    r.setControlAt(ctl, a);
    r.setHidden(ctl, i == 0);
    r.print("?ROW");
  }
  r.endPage();
  r.close();
  ASSERT_EQ(r.pages().size(), 1u);
  const auto l = lines(r.pages()[0]);
  ASSERT_EQ(l.size(), 2u);
  // Rows at 1250, 1490, 1730: the second row's line starts 30 above it and
  // reaches into the third row, where the next one starts.
  EXPECT_EQ(l[0].x1, 500 + 12000);
  EXPECT_EQ(l[0].y1, 1250 + 240 - 30);
  EXPECT_EQ(l[0].y2, 1250 + 240 - 30 + 253);
  EXPECT_EQ(l[1].y1, 1250 + 480 - 30);
  EXPECT_GT(l[0].y2, l[1].y1);
  PageHeader h;
  ASSERT_TRUE(readPageHeader(r.pages()[0], h));
  EXPECT_EQ(h.width, 14000);
  r.discardPages();
}

}  // namespace
