#include "rt/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Resident.h"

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

namespace {

// Past what memory keeps, blocks go to the scratch file: a run's lines grow
// the memory held by a bound, not by their bytes, and every line still comes
// back whole, in its place, and stays valid while others are read.
std::string textLinesLineAt(std::size_t i, bool long_) {
  // Report lines and some empty ones; past the memory check, now and then
  // one longer than a block.
  const std::size_t n = long_ && i % 500 == 499 ? (std::size_t(5) << 20) / 2 : i % 7 == 0 ? 0 : 90 + i % 61;
  std::string s(n, static_cast<char>('a' + i % 26));
  if (n) s.back() = '#';
  return s;
}

TEST(TextLines, LinesPastWhatMemoryKeepsComeBackFromTheScratchFile) {
  rt::TextLines lines;
  const long before = tlytest::residentKb();
  std::size_t bytes = 0, count = 0;
  while (bytes < (std::size_t(64) << 20)) {
    const std::string s = textLinesLineAt(count++, false);
    lines.add(s);
    bytes += s.size();
  }
  const long grown = tlytest::residentKb() - before;
  // 16 MB kept, the block being filled and the allocator's slack.
  if (tlytest::kResidentShowsWhatIsHeld) {
    EXPECT_LT(grown, 32 * 1024) << "kB held for 64 MB of lines";
  }
  const std::size_t shortOnes = count;
  for (int k = 0; k < 1500; ++k) lines.add(textLinesLineAt(count++, true));
  const std::string_view first = lines[0], last = lines[count - 1];
  ASSERT_EQ(lines.size(), count);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(lines[i], textLinesLineAt(i, i >= shortOnes)) << "line " << i;
  EXPECT_EQ(first, textLinesLineAt(0, false));
  EXPECT_EQ(last, textLinesLineAt(count - 1, true));
  lines.clear();
  lines.add("again");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "again");
}

}  // namespace
