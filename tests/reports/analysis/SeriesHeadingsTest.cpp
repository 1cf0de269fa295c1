/*
 * Checks how a cost code is turned into its series heading and that heading's description. The
 * first test calls the pure code function; the second stores one dictionary record in a temporary
 * company, sets the code length and levels in SYS, then compares two lookups that take
 * JCC.CostCode and leave their results in shared globals.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "reports/common/SeriesHeadings.h"

namespace {

using namespace tlyjc;

TEST(SeriesHeadings, CodesKeepTheLeadingCharacters) {
  struct Case {
    const char* code;
    int length, level;
    const char* heading;
  };
  // The characters kept number length - level + 1, zeros following: length 6 at level 4 keeps 3,
  // at level 7 none. A code shorter than that, such as "12", is zero-filled too.
  for (const Case c : {Case{"123456", 6, 4, "123000"}, Case{"123456", 6, 2, "123450"}, Case{"123456", 6, 1, "123456"},
                       Case{"123456", 6, 6, "100000"}, Case{"12", 6, 2, "120000"}, Case{"123456", 6, 7, "000000"},
                       Case{"1234567890AB", 12, 4, "123456789000000000"}})
    EXPECT_EQ(SeriesHeadingCode(c.code, c.length, c.level), c.heading) << c.code << " " << c.level;
}

TEST(SeriesHeadings, DescriptionsFromTheDictionaryOrTheCode) {
  tlytest::TempDir dir;
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly")));
  db::OPEN(JCCODE);
  db::CLEAR(JCCODE);
  // Only 123000 gets a record, so 123450 and 124000 must fall back to the code plus " Series".
  JCD.CostCode = "123000";
  JCD.Description = "Site work and excavation, all phases";
  db::ADD(JCCODE);
  db::CLOSE(JCCODE);
  SYS.CostCodeLength = 6;
  SYS.SeriesHeaderLevel1 = rt::Decimal(4);
  SYS.SeriesHeaderLevel2 = rt::Decimal(2);
  // Looked up each time, or once per code for a whole run (asked twice,
  // and for a second code between).
  SeriesDescriptions known;
  const std::function<void()> ways[] = {[] { GetCostCodeSeries(); }, [&] { GetCostCodeSeries(known); }};
  for (const auto& way : ways) {
    for (int twice = 0; twice < 2; ++twice) {
      JCC.CostCode = "123456";
      way();
      EXPECT_EQ(SeriesCode.clip(), "123000");
      // The stored text is cut to its first 20 characters.
      EXPECT_EQ(SeriesDescription.clip(), "Site work and excava");
      EXPECT_EQ(SubSeriesCode.clip(), "123450");
      EXPECT_EQ(SubSeriesDescription.clip(), "123450 Series");
      JCC.CostCode = "124999";
      way();
      EXPECT_EQ(SeriesDescription.clip(), "124000 Series");
      EXPECT_EQ(SubSeriesCode.clip(), "124990");
    }
  }
  db::Company::close();
}

}  // namespace
