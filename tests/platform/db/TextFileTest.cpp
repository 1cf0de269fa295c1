#include <gtest/gtest.h>

#include <filesystem>

#include "data/TableDecl.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "support/Files.h"

// Test work files take the text driver by name.
#define TLY_TEXTFILE_TSTLINES ,
#define TLY_TEXTFILE_TSTCOLS ,
#define TLY_FIELDS_TSTLINES(F) F(TEXT, Line, 12)
#define TLY_KEYS_TSTLINES(K)
TLY_DECLARE_TABLE(TSTLINES, TL, TLY_FIELDS_TSTLINES, TLY_KEYS_TSTLINES)
#define TLY_FIELDS_TSTCOLS(F) F(TEXT, Code, 3) F(TEXT, Rest, 5)
#define TLY_KEYS_TSTCOLS(K)
TLY_DECLARE_TABLE(TSTCOLS, TCL, TLY_FIELDS_TSTCOLS, TLY_KEYS_TSTCOLS)
TLY_DEFINE_TABLE(TSTLINES, TL)
TLY_DEFINE_TABLE(TSTCOLS, TCL)

namespace {

std::vector<std::string> readAll(db::File& f, const rt::FString<12>& line) {
  std::vector<std::string> out;
  db::SET(f);
  for (db::NEXT(f); !rt::ERRORCODE(); db::NEXT(f)) out.emplace_back(line.clipped());
  return out;
}

}  // namespace

TEST(TextFile, ReadsRecordsByItsLineEnds) {
  // "\r\n" lines (the default); a lone "\n" stays in the record, and a line
  // longer than the record goes on in the next one.
  const tlytest::TempDir tmp;
  const std::string p = tmp.write("crlf.txt", "abc\r\nde\nf\r\n123456789012345\r\n");
  db::TextFile::setPath("TSTLINES", p);
  db::OPEN(TSTLINES, db::ReadOnly);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(readAll(TSTLINES, TL.Line), (std::vector<std::string>{"abc", "de\nf", "123456789012", "345"}));
  EXPECT_EQ(db::RECORDS(TSTLINES), 4);
  db::CLOSE(TSTLINES);
  std::filesystem::remove(p);
  db::OPEN(TSTLINES);
  EXPECT_EQ(rt::ERRORCODE(), rt::kNoFile);
}

// A line exactly as long as the record is that record, not it and an empty
// one; a line one longer still goes on, and a full
// record at the end of the file without a line end is the last one.
TEST(TextFile, ALineAsLongAsTheRecordIsOneRecord) {
  const tlytest::TempDir tmp;
  const std::string p = tmp.write("exact.txt", "123456789012\r\nnext\r\n1234567890123\r\nabcdefghijkl");
  db::TextFile::setPath("TSTLINES", p);
  db::OPEN(TSTLINES, db::ReadOnly);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(readAll(TSTLINES, TL.Line),
            (std::vector<std::string>{"123456789012", "next", "123456789012", "3", "abcdefghijkl"}));
  EXPECT_EQ(db::RECORDS(TSTLINES), 5);
  db::CLOSE(TSTLINES);
}

TEST(TextFile, WritesFixedWidthRecordsAndSplitsThemBack) {
  const tlytest::TempDir tmp;
  const std::string p = tmp.write("cols.txt", "");
  db::TextFile::setPath("TSTCOLS", p);
  db::CREATE(TSTCOLS);
  db::OPEN(TSTCOLS);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  for (auto [c, r] : {std::pair{"A1", "xy"}, std::pair{"B22", "long text"}}) {
    TCL.Code = c;
    TCL.Rest = r;
    db::ADD(TSTCOLS);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  db::CLOSE(TSTCOLS);
  EXPECT_EQ(tlytest::slurp(p), "A1 xy\r\nB22long\r\n");  // lines are written without trailing blanks
  db::OPEN(TSTCOLS);
  db::SET(TSTCOLS);
  db::NEXT(TSTCOLS);
  db::NEXT(TSTCOLS);
  EXPECT_EQ(TCL.Code, "B22");
  EXPECT_EQ(TCL.Rest, "long");
  db::NEXT(TSTCOLS);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotAvailable);
  db::CLOSE(TSTCOLS);
  db::REMOVE(TSTCOLS);
  EXPECT_FALSE(std::filesystem::exists(p));
}
