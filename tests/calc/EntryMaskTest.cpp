/*
 * Checks how a budget line's code, type and group are joined into two text keys and taken apart
 * again. The mask joins the parts with their trailing blanks cut, so its length varies. The record
 * id puts the job in front and pads each part, 10 + 10 + 1 + 3 characters. Going from mask to id
 * needs the company's code length, because the mask marks no boundary between its parts.
 */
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
  // Blanks after the last part are ignored, so a mask from a fixed-width field matches the short
  // form.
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

// Cutting 01-02EABC at length 5 gives code 01-02, type E and group ABC; another length would take
// a different character as the type.
TEST(EntryMask, RecordIdFromAMaskUsesTheCompanysCodeLength) {
  struct Case {
    const char* mask;
    int len;
    const char* id;
  } cases[] = {
      {"0101000000LA12", 10, "J1        0101000000LA12"},
      {"0101L", 4, "J1        0101      L   "},
      {"01-02EABC", 5, "J1        01-02     EABC"},
      {"01-02E", 5, "J1        01-02     E   "},
  };
  for (const auto& c : cases) {
    const auto id = calc::recordIdFromMask("J1", c.mask, c.len);
    EXPECT_EQ(id.str(), c.id) << c.mask;
    // the line the id names has the mask back
    const auto p = calc::splitRecordId(id.view());
    EXPECT_TRUE(calc::sameEntryMask(c.mask, entryMask(p.costCode, p.costType, p.groupCode))) << c.mask;
  }
}

// The material line's id: the 21st character made "M", counted in
// characters whatever the job id holds.
TEST(EntryMask, TheMaterialLineIdChangesTheTypeCharacter) {
  // With the two-byte letter in the second job id, the type is the 21st character but the 22nd
  // byte. An id of 20 characters ends before the type and gives no value.
  struct Case {
    std::string labor;
    std::string material;  // empty: none
  } cases[] = {
      {"J1        01000     L   ", "J1        01000     M   "},
      {"J\xc3\xa9        01000     L   ", "J\xc3\xa9        01000     M   "},
      {"\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8        01000     LABC", "\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8        01000     MABC"},
      {"J1        01000     ", ""},
      {"J\xc3\xa9        01000     ", ""},
  };
  for (const auto& c : cases) {
    const auto m = calc::materialRecordId(c.labor);
    EXPECT_EQ(m.value_or(""), c.material) << c.labor;
  }
}

// Trailing blanks of the job are cut too: J1 and 0101L give J10101L.
TEST(EntryMask, NoteOwnerIdKeepsTheWholeMask) {
  EXPECT_EQ(calc::noteOwnerId("JOB-000001", entryMask("0101000000", "M", "ABC")), "JOB-0000010101000000MABC");
  EXPECT_EQ(calc::noteOwnerId("J1   ", entryMask("0101", "L", "")), "J10101L");
}
