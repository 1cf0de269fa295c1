/*
 * Checks the function that names the first line, counted from 1, holding a byte that does not
 * belong in text, and answers 0 when there is none.
 */
#include "rt/TextCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCheck, BinaryBytesAreFoundByLine) {
  using namespace std::string_literals;
  // Cases holding \0 need the s suffix, as a string built from a plain literal would end at the
  // first zero byte.
  struct Case {
    std::string bytes;
    std::size_t line;
  } cases[] = {
      {"", 0},
      {"plain\r\ntabs\tand\fform feeds\n", 0},
      {"caf\xc3\xa9 in UTF-8\n\xe2\x82\xac 5\n", 0},
      {"caf\xe9 in Windows-1252\n\x80 5\n", 0},
      {"a DOS end mark\r\n\x1a", 0},
      {"one\ntwo\0three\n"s, 2},
      {"\x1a in the middle\n", 1},
      {"one\ntwo\nthree \x1b[1m\n", 3},
      {"ok\nrub\x7fout\n", 2},
      {"1252 has no \x81\n", 1},
      {"a line\nnot UTF-8 \xe9 and then \x9d\n", 2},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::firstLineNotText(c.bytes), c.line) << c.bytes;
}

}  // namespace
