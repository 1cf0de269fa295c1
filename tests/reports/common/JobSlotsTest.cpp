// Job ids numbered as the job key matches them: without case, trailing
// blanks cut, ids past the folded width included, and every slot kept as
// the table grows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reports/common/JobSlots.h"

namespace {

TEST(JobSlots, IdsAlikeAsTheKeyComparesThemShareASlot) {
  tlyjc::JobSlots jobSlots;
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"J1", 0},
      {"j1", 0},
      {"J1   ", 0},
      {"J2", 1},
      {"J1", 0},  // after another id: not only the last one is kept
      {"", 2},
      {"J1-a", 3},
      {"j1-A", 3},
      {"ABCDEFGHIJKLMNO", 4},     // fifteen characters: the widest folded
      {"abcdefghijklmnop", 5},    // sixteen: kept whole, apart from fifteen
      {"ABCDEFGHIJKLMNOP ", 5},
      {"ABCDEFGHIJKLMNO", 4},
      {std::string("J1\0", 3), 6},  // a byte 0 is not the end of the id
      // Only the letters a to z have a capital: the bytes beside them and
      // beyond ASCII are themselves.
      {"J@`", 7},
      {"J@@", 8},
      {"J[{", 9},
      {"J[[", 10},
      {"Jaz", 11},
      {"JAZ", 11},
      {"J\xE1", 12},
      {"J\xC1", 13},
  };
  for (const auto& [id, slot] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(jobSlots.slot(id), slot);
  }
  EXPECT_EQ(jobSlots.size(), 14);
  for (const auto& [id, slot] : cases) EXPECT_EQ(jobSlots.find(id), slot) << id;
  EXPECT_EQ(jobSlots.find("J3"), -1);
  EXPECT_EQ(jobSlots.find("abcdefghijklmnopq"), -1);
}

// Every length up to past the folded width: the id's last byte counts, its
// case does not, and nothing past its end is read into it.
TEST(JobSlots, EveryLengthFoldsItsOwnBytes) {
  tlyjc::JobSlots jobSlots;
  const std::string letters = "abcdefghijklmnopq";
  std::int32_t next = 0;
  for (std::size_t n = 1; n <= 17; ++n) {
    SCOPED_TRACE(n);
    std::string id = letters.substr(0, n), other = id;
    other.back() = '0';
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    // The id inside a longer text, so that a read past its end finds bytes.
    const std::string within = id + "zz";
    ASSERT_EQ(jobSlots.slot(std::string_view(within).substr(0, n)), next);
    EXPECT_EQ(jobSlots.slot(upper), next);
    EXPECT_EQ(jobSlots.slot(other), next + 1);
    EXPECT_EQ(jobSlots.find(std::string_view(upper + "Q").substr(0, n)), next);
    next += 2;
  }
}

// Ids one after the other that differ in a single byte, anywhere in them,
// at every length up to past the width kept of the last id: each its own
// slot, and the first one's again when it comes back.
TEST(JobSlots, NextIdDifferingInOneByteIsAnotherJob) {
  tlyjc::JobSlots jobSlots;
  const std::string letters = "abcdefghijklmnopqr";
  for (std::size_t n = 1; n <= 18; ++n)
    for (std::size_t at = 0; at < n; ++at) {
      SCOPED_TRACE(std::to_string(n) + " bytes, byte " + std::to_string(at));
      const std::string id = letters.substr(0, n);
      std::string other = id;
      other[at] = '#';
      const std::int32_t first = jobSlots.slot(id);
      const std::int32_t second = jobSlots.slot(other);
      EXPECT_NE(second, first);
      EXPECT_EQ(jobSlots.slot(other), second);
      EXPECT_EQ(jobSlots.slot(id), first);
      EXPECT_EQ(jobSlots.slot(id + "  "), first);  // the same job with its blanks
    }
}

TEST(JobSlots, EverySlotKeptAsTheTableGrows) {
  for (const std::size_t room : {std::size_t{0}, std::size_t{3}, std::size_t{5000}}) {
    SCOPED_TRACE(room);
    tlyjc::JobSlots jobSlots;
    jobSlots.reserve(room);
    for (int pass = 0; pass < 2; ++pass)  // interleaved, as lines lie
      for (int i = 0; i < 5000; ++i) ASSERT_EQ(jobSlots.slot("Job" + std::to_string(i)), i);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(jobSlots.find("JOB" + std::to_string(i)), i);
    EXPECT_EQ(jobSlots.find("Job5000"), -1);
  }
}

}  // namespace
