// A run's export lines kept as typed cells make, when exported, the text the
// lines made as text hold: figure by figure, picture by picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ReportExport.h"
#include "reports/common/ExportColumns.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Picture.h"

namespace {

using tlyjc::AppendFigure;
using tlyjc::ExportLines;
using tlyjc::ExportRow;
using tlyjc::JoinColumns;
using tlyjc::OneCell;

rt::Decimal cents(long long c) { return rt::Decimal::fromRaw(c, 2); }

std::string figure(const rt::Decimal& v, const rt::Picture& p) {
  std::string s;
  AppendFigure(s, v, p);
  return s;
}

TEST(ExportRows, TypedCellsMakeTheTextTheTextPathWrote) {
  const rt::Picture money("@n-15.2"), blankZero("@n-15.2b"), brackets("@n(15.2)"), points("@n-4"), hours("@n10.2"),
      dollars("@n$-12.2"), date("@d1b");
  ExportLines lines;
  struct Case {
    const char* what;
    ExportRow row;
    std::string want;
  };
  std::vector<Case> cases;
  auto row = [&] { return ExportRow(&lines); };

  cases.push_back({"money, negative, zero", row().text("01-100").figure(cents(123456789), money).figure(cents(-5), money)
                                                .figure(cents(0), money),
                   "01-100\t1,234,567.89\t-0.05\t0.00"});
  cases.push_back({"blank when zero, brackets, no sign", row().figure(cents(0), blankZero).figure(cents(-1999), brackets)
                                                             .figure(cents(-1999), hours).figure(cents(7), dollars),
                   "\t(19.99)\t19.99\t$0.07"});
  cases.push_back({"percent in points", row().text("Total").percent(rt::Decimal(45), points).percent(rt::Decimal(-3), points),
                   "Total\t" + report::exportPercent("45") + "\t" + report::exportPercent("-3")});
  cases.push_back({"texts with tabs, line breaks and control characters",
                   row().text("Smith\tSons").text("line\r\nbreak").text(std::string("bell\x07") + "end").text(""),
                   JoinColumns(std::vector<std::string>{"Smith\tSons", "line\r\nbreak", "bell\x07" "end", ""})});
  cases.push_back({"a formula and a text beginning with =",
                   row().formula("SUM(C7:C13)").text("=not a formula"),
                   JoinColumns(std::vector<tlyjc::ExportCell>{tlyjc::ExportCell::Formula("SUM(C7:C13)"),
                                                              tlyjc::ExportCell::Text("=not a formula")})});
  cases.push_back({"a caption joined to its figure, spelt columns",
                   row().literal("\t\t\t").text("Budget: ").join().figure(cents(100000), money).text("x"),
                   "\t\t\tBudget: 1,000.00\tx"});
  cases.push_back({"a binary figure", row().figure(1234.5, money).figure(-2.5, money), "1,234.50\t-2.50"});
  const std::string longText(300, 'w');
  cases.push_back({"a long text", row().text(longText).text(std::string(15, 'q')), longText + "\t" + std::string(15, 'q')});
  const rt::Decimal wide = rt::Decimal::fromRaw(static_cast<rt::int128>(-9000000000000000000LL) * 1000, 2);
  cases.push_back({"a figure past 64 bits", row().figure(wide, money), figure(wide, money)});
  cases.push_back({"an empty row", row(), ""});
  // every kind of cell, each after a tab, in two orders: a tag read as
  // another kind, or a number read from the wrong place, moves every cell
  // after it
  const rt::Picture day("@d1"), count("@n-5"), padded("@n-10.2");
  const long long july4 = rt::DATE(7, 4, 2026);
  cases.push_back({"every kind",
                   row().text("job").figure(cents(-123456), money).percent(rt::Decimal(12), points)
                       .quantity(cents(1250), money).figure(july4, day).figure(42LL, count).padded(cents(-5), padded)
                       .literal("\tspelt\t").formula("SUM(A1:A2)").figure(0.5, hours).plain(cents(-123400)).text("end"),
                   "job\t-1,234.56\t" + report::exportPercent("12") + "\t" + report::exportQuantity("12.50") +
                       "\t7/04/26\t42\t     -0.05\t\tspelt\t" + report::exportFormula("SUM(A1:A2)") +
                       "\t0.50\t-1234.00\tend"});
  cases.push_back({"every kind, the other way round",
                   row().figure(-0.25, hours).formula("A1*2").literal("x").padded(cents(100), padded)
                       .figure(-7LL, count).figure(july4, day).quantity(cents(-300), money).percent(rt::Decimal(-4), points)
                       .plain(rt::Decimal(17)).figure(cents(1), money).text(""),
                   "0.25\t" + report::exportFormula("A1*2") + "\tx      1.00\t-7\t7/04/26\t" +
                       report::exportQuantity("-3.00") + "\t" + report::exportPercent("-4") + "\t17\t0.01\t"});
  // the kinds past the tag's own take their number in bytes of their own:
  // a long formula, and binary figures of pictures past the sixteenth
  const std::string longFormula = "SUM(" + std::string(200, 'A') + ")";
  cases.push_back({"a long formula", row().formula(longFormula).text("after"),
                   report::exportFormula(longFormula) + "\tafter"});
  // pictures past the sixteenth take their index in bytes of their own
  std::vector<rt::Picture> many;
  for (int w = 5; w < 30; ++w) many.emplace_back("@n-" + std::to_string(w) + ".2");
  ExportRow manyRow = row();
  std::string manyWant;
  for (std::size_t i = 0; i < many.size(); ++i) {
    manyRow.figure(cents(static_cast<long long>(i) * 101 - 900), many[i]);
    manyWant += (i ? "\t" : "") + figure(cents(static_cast<long long>(i) * 101 - 900), many[i]);
  }
  for (std::size_t i = 18; i < many.size(); ++i) {
    manyRow.figure(static_cast<double>(i) - 0.5, many[i]).quantity(cents(static_cast<long long>(i)), many[i]);
    manyWant += "\t" + figure(rt::Decimal::fromRaw(static_cast<long long>(i) * 100 - 50, 2), many[i]) + "\t" +
                report::exportQuantity(figure(cents(static_cast<long long>(i)), many[i]));
  }
  cases.push_back({"many pictures", manyRow, manyWant});

  lines.add("made as text\tby the report");
  for (const Case& c : cases) lines.add(c.row);
  lines.add(OneCell("after\tthem"));
  ASSERT_EQ(lines.size(), cases.size() + 2);
  EXPECT_EQ(lines.line(0), "made as text\tby the report");
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines.line(i + 1), cases[i].want) << cases[i].what;
  EXPECT_EQ(lines.line(cases.size() + 1), "after them");
  // read again: the same
  EXPECT_EQ(lines.line(1), cases[0].want);
}

TEST(ExportRows, APictureIsKeptOnceAndARowWithoutLinesKeepsNothing) {
  ExportLines lines;
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < 3; ++i) {
    const rt::Picture money("@n-15.2"), hours("@n10.2");  // made again each time
    seen.push_back(lines.pictureIndex(money));
    seen.push_back(lines.pictureIndex(hours));
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 0, 1, 0, 1}));

  const rt::Picture money("@n-15.2");
  ExportRow none;
  EXPECT_FALSE(none.kept());
  none.text("x").figure(cents(1), money);
  EXPECT_TRUE(none.bytes().empty());

  // a row keeps no more than its text would: a tag a cell where the text
  // has a tab, and a money figure in fewer bytes than its digits
  ExportRow r(&lines);
  r.text("01-100").figure(cents(123456789), money).figure(cents(-5), money);
  EXPECT_LE(r.bytes().size(), std::string("01-100\t1,234,567.89\t-0.05").size());
}

}  // namespace
