#include "rt/PackedQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TableDecl.h"
#include "support/Resident.h"

namespace {

using rt::packed_detail::pack;
using rt::packed_detail::unpack;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// Zero runs go as their length, other bytes as they are, runs of up to 128
// each; every pattern comes back byte for byte.
TEST(PackedEntries, PackedAndBackByteForByte) {
  struct Case {
    const char* what;
    std::string row;
    std::size_t packed;  // worked by hand
  };
  const std::vector<Case> cases{
      // literal "ab" (1 + 2), three zeros (1), literal "c" (1 + 1)
      {"zeros between bytes", bytes({'a', 'b', 0, 0, 0, 'c'}), 6},
      // one literal of three bytes: a lone zero costs less in it
      {"a lone zero inside", bytes({'a', 0, 'b'}), 4},
      // literal "a" (2), then the last zero as a run (1)
      {"a lone zero at the end", bytes({'a', 0}), 3},
      // 128 + 128 + 44
      {"300 zeros", std::string(300, '\0'), 3},
      // 128 + 72 bytes, each run behind its token
      {"200 bytes without a zero", std::string(200, 'x'), 202},
      {"nothing", std::string(), 0},
      // 4 zeros, literal "q" (2), 9 zeros: the run found past whole words
      {"runs not on a word", bytes({0, 0, 0, 0, 'q', 0, 0, 0, 0, 0, 0, 0, 0, 0}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string packed;
    pack(c.row.data(), c.row.size(), packed);
    EXPECT_EQ(packed.size(), c.packed);
    std::string back(c.row.size(), '\x55');
    ASSERT_TRUE(unpack(packed, back.data(), back.size()));
    EXPECT_EQ(back, c.row);
  }
}

// Bytes that do not make exactly the row are refused, never half read.
TEST(PackedEntries, BytesThatDoNotMakeTheRowAreRefused) {
  std::string packed;
  const std::string row = bytes({'a', 'b', 0, 0, 0, 'c'});
  pack(row.data(), row.size(), packed);
  char into[8];
  ASSERT_TRUE(unpack(packed, into, 6));
  EXPECT_FALSE(unpack(packed, into, 5));                               // more than the room
  EXPECT_FALSE(unpack(packed, into, 7));                               // less than the room
  EXPECT_FALSE(unpack(packed.substr(0, packed.size() - 1), into, 6));  // a literal cut short
  EXPECT_FALSE(unpack(packed.substr(0, 3), into, 6));                  // a run missing
}

// A row as the batch calculation's: texts of 4n bytes' room holding a few
// ASCII characters, and figures mostly zero.
#define TLY_FIELDS_PACKEDTESTROW(F) \
  F(TEXT, JobID, 10)                \
  F(TEXT, RecordID, 24)             \
  F(TEXT, EntryMask, 14)            \
  F(DECIMAL, Budget, 15, 2)         \
  F(DECIMAL, Cost, 15, 2)           \
  F(REAL, Percent)                  \
  F(DECIMAL, Spare, 15, 2)
TLY_RECORD_STRUCT(PackedTestRow, TLY_FIELDS_PACKEDTESTROW)

void fill(PackedTestRow& r, std::size_t i) {
  const std::string job = "J" + std::to_string(10000 + i / 50);
  r.JobID = job;
  r.RecordID = job + "     " + std::to_string(1000 + i % 50) + "L";
  r.EntryMask = std::to_string(1000 + i % 50) + "L";
  r.Budget = rt::Decimal(static_cast<long long>(i));
  r.Cost = rt::Decimal::fromRaw(static_cast<long long>(i * 7), 2);
  r.Percent = static_cast<double>(i % 100) / 3;
}

// Many rows cost memory up to a bound, not by their number (their packed
// bytes past 16 MB set aside), and every one comes back as it went in.
TEST(PackedEntries, AQueueOfManyRowsHoldsABoundedPart) {
  constexpr std::size_t kRows = 400000;  // 400,000 rows of 232 bytes: 93 MB as rows
  static_assert(sizeof(PackedTestRow) == 232);
  rt::PackedQueue<PackedTestRow> q;
  const long before = tlytest::residentKb();
  for (std::size_t i = 0; i < kRows; ++i) {
    fill(q, i);
    q.add();
  }
  const long grown = tlytest::residentKb() - before;
  if (tlytest::kResidentShowsWhatIsHeld) {
    // 16 MB of packed rows kept, the block being filled, 1.6 MB of places.
    EXPECT_LT(grown, 24 * 1024) << "kB held for " << kRows << " rows";
  }
  ASSERT_EQ(q.records(), kRows);
  PackedTestRow want;
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, kRows / 2, kRows - 1}) {
    ASSERT_TRUE(q.get(i + 1));
    fill(want, i);
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(q.JobID.view(), want.JobID.view());
    EXPECT_EQ(q.RecordID.view(), want.RecordID.view());
    EXPECT_EQ(q.EntryMask.view(), want.EntryMask.view());
    EXPECT_EQ(q.Budget.raw(), want.Budget.raw());
    EXPECT_EQ(q.Cost.raw(), want.Cost.raw());
    EXPECT_EQ(q.Percent, want.Percent);
  }
  q.free();
  EXPECT_EQ(q.records(), 0u);
}

}  // namespace
