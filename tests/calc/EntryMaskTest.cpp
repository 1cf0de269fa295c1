#include <gtest/gtest.h>

#include "calc/EntryMask.h"

using calc::entryMask;
using calc::recordId;

TEST(EntryMask, CodeTypeGroupClipped) {
  struct Case {
    const char *code, *type, *group, *mask;
  } cases[] = {
      {"0101000000", "L", "", "0101000000L"},
      {"0101000000", "M", "A  ", "0101000000MA"},
      // Companies with shorter cost codes: the mask shortens with the code.
      {"0101      ", "L", "   ", "0101L"},
      {"0101", "S", "G1", "0101SG1"},
      {"01-02", "E", "ABC", "01-02EABC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryMask(c.code, c.type, c.group).clip(), c.mask) << c.code << c.type << c.group;
  }
}

TEST(EntryMask, ComparesBlankPadded) {
  const auto m = entryMask("0101", "L", "");
  EXPECT_TRUE(calc::sameEntryMask("0101L", m));
  EXPECT_TRUE(calc::sameEntryMask("0101L         ", m));
  // The padded form other procedures write is a different line when codes are short.
  EXPECT_FALSE(calc::sameEntryMask("0101      L   ", m));
  EXPECT_FALSE(calc::sameEntryMask("0101M", m));
}

TEST(EntryMask, RecordIdPadsEachPart) {
  const auto id = recordId("J1", "0101", "L", "G");
  EXPECT_EQ(id.str(), "J1        0101      LG  ");
  const auto p = calc::splitRecordId(id.view());
  EXPECT_EQ(p.jobId, "J1        ");
  EXPECT_EQ(p.costCode, "0101      ");
  EXPECT_EQ(p.costType, "L");
  EXPECT_EQ(p.groupCode, "G  ");
}
