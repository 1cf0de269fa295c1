// A printed page as text lines, as the whole-page tests of every family
// read it: a text stands at the column of its alignment edge, the texts of a
// row share a line, and a moved or added text changes the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/PageFile.h"
#include "support/PageText.h"

namespace {

using report::Align;

report::TextOp text(report::Thou x, report::Thou y, report::Thou w, Align align, const std::string& s,
                    report::Thou decimalOffset = 0) {
  report::TextOp t;
  t.box = {x, y, w, 170};
  t.align = align;
  t.decimalOffset = decimalOffset;
  t.text = s;
  return t;
}

std::vector<std::string> linesOf(const std::vector<report::TextOp>& texts) {
  report::PageData page;
  page.fonts.push_back({});
  for (const auto& t : texts) page.ops.emplace_back(t);
  return tlytest::pageLines(page);
}

// Columns of 60 thousandths: a left text at 120 starts at column 2, a right
// one ending at 1,200 ends at column 20, a centred one of 600 about 900
// centres at column 15, a decimal point 300 before a box's right edge at
// 1,500 stands at column 20.
TEST(PageText, EachTextStandsAtItsAlignmentEdge) {
  struct Case {
    report::TextOp op;
    const char* line;
  } cases[] = {
      {text(120, 0, 600, Align::Left, "Job"), "  Job"},
      {text(600, 0, 600, Align::Right, "1,250.00"), "            1,250.00"},
      {text(600, 0, 600, Align::Center, "Total"), "             Total"},
      {text(900, 0, 600, Align::Decimal, "12.5", 300), "                  12.5"},
      {text(600, 0, 600, Align::Decimal, "100", 0), "                 100"},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf({c.op}), std::vector<std::string>{c.line}) << c.op.text;
}

// Texts whose tops lie within 40 thousandths share a row, left to right
// whatever order they were drawn in; a blank text adds nothing; a text that
// would overwrite the one before it follows it after one blank.
TEST(PageText, RowsTopToBottomTextsLeftToRight) {
  EXPECT_EQ(linesOf({text(600, 200, 600, Align::Right, "9.00"), text(0, 230, 300, Align::Left, "Grand"),
                     text(0, 0, 600, Align::Left, "Title"), text(0, 500, 600, Align::Left, "   ")}),
            (std::vector<std::string>{"Title", "Grand           9.00"}));
  EXPECT_EQ(linesOf({text(0, 0, 600, Align::Left, "Harbor Tower Subtotal:"), text(600, 0, 300, Align::Left, "x")}),
            std::vector<std::string>{"Harbor Tower Subtotal: x"});
}

// The difference names the expected line and the printed one in place.
TEST(PageText, ADifferenceShowsWhatMovedAndWhatAppeared) {
  const std::vector<std::string> want = {"Title", "  1.00", "Total"};
  EXPECT_TRUE(tlytest::samePage(want, want));
  const auto moved = tlytest::samePage(want, {"Title", " 1.00", "Total", "Extra"});
  EXPECT_FALSE(moved);
  EXPECT_NE(std::string(moved.message()).find("  |Title\n- |  1.00\n+ | 1.00\n  |Total\n+ |Extra\n"),
            std::string::npos)
      << moved.message();
}

}  // namespace
