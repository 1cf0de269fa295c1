#include "rt/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each line comes back whole and in its place, whatever its length: empty
// lines, lines that end a block exactly (its lines' ends counted; the small
// first block and the 2 MB ones) or do not fit in what is left of it, and
// lines longer than a block.
TEST(TextLines, EveryLineComesBackWholeInItsPlace) {
  const std::size_t block = std::size_t(2) << 20, first = std::size_t(64) << 10;
  const struct {
    const char* name;
    std::vector<std::size_t> lengths;
  } cases[] = {
      {"none", {}},
      {"short and empty", {0, 5, 0, 120, 1}},
      {"a block filled exactly, then more", {block - 10, 10, 0, 7}},
      {"one too long for the rest of a block", {block - 10, 11, 3}},
      {"longer than a block, first and later", {block + 1, 4, 3 * block, 0, block}},
      {"many reports' lines", std::vector<std::size_t>(40000, 130)},
      {"empty lines past a block's room for their ends", std::vector<std::size_t>(block / 4 + 3, 0)},
      {"a block filled exactly with its lines' ends", {block - 12, 4, 0}},
      {"a line one byte too long for what a block has left", {block - 12, 5, 0}},
      {"the small first block filled exactly, then the next", {first - 12, 4, 0, 9}},
      {"a first line longer than the small first block", {first + 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::TextLines lines;
    std::vector<std::string> want;
    for (std::size_t n : c.lengths) {
      std::string s(n, static_cast<char>('a' + want.size() % 26));
      if (n) s.back() = '#';
      lines.add(s);
      want.push_back(std::move(s));
    }
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(lines[i], want[i]) << "line " << i;
  }
}

// After clear() the lines start again from nothing.
TEST(TextLines, ClearStartsAgain) {
  rt::TextLines lines;
  lines.add("old");
  lines.add(std::string(3 << 20, 'o'));
  lines.clear();
  EXPECT_EQ(lines.size(), 0u);
  lines.add("");
  lines.add("new");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "new");
}

}  // namespace
