// A text field of n characters keeps n characters of any width, stored
// and read back alike on both backends, and the key finds it.
#include <string>

#include "DbFixture.h"
#include "db/ColumnReader.h"

namespace {

TEST_P(DbTest, ATextFieldHoldsItsCharactersOnBothBackends) {
  const std::string accents = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";  // 10 x é
  const std::string wide = "\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8"
                           "\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8\xf0\x9d\x94\xb8";  // 10 x 4 bytes
  db::OPEN(TSTCOST);
  CLEAR(TC);
  TC.JobID = accents;
  TC.CostCode = wide;
  TC.CostType = "\xd7\xa9";  // one Hebrew letter in a one-character field
  db::ADD(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  CLEAR(TC);
  std::string code, type;
  ASSERT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"CostCode", "CostType"}, {rt::Value(accents)}, [&](const db::ColumnRow& r) {
    code = std::string(r.text(0));
    type = std::string(r.text(1));
  }));
  EXPECT_EQ(code, wide);
  EXPECT_EQ(type, "\xd7\xa9");
  // The whole row read into the buffer: every character, none cut.
  db::SET(TC_KEYJOBCODE);
  db::NEXT(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_EQ(TC.JobID.clip(), accents);
  EXPECT_EQ(TC.CostCode.clip(), wide);
  EXPECT_EQ(TC.CostType.clip(), "\xd7\xa9");
  db::CLOSE(TSTCOST);
}

}  // namespace
