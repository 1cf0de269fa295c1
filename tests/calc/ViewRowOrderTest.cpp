// The batch pass's rows in the queue's order while its jobs end in the
// walk's order (ids without case).
#include "calc/ViewRowOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = calc::ViewRowOrder::Row;

// A job's rows in the queue's order: its own (no mask), then `lines`
// lines, each named by its id as written and its mask.
std::vector<Row> rowsOf(const char* id, int lines, const char* linesId = nullptr) {
  std::vector<Row> rows(1);
  rows[0].JobID = id;
  for (int i = 0; i < lines; ++i) {
    Row& r = rows.emplace_back();
    r.JobID = linesId ? linesId : id;
    r.EntryMask = std::to_string(1000 + i) + "L";
    r.Budget = rt::Decimal(100 + i);
  }
  return rows;
}

struct Handed {
  std::vector<std::string> rows;  // "job/mask"
  void operator()(const Row& r) { rows.push_back(r.JobID.clip() + "/" + r.EntryMask.clip()); }
};

std::vector<std::string> names(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

TEST(ViewRowOrder, JobsInOneCaseGoOnAsEachEnds) {
  Handed got;
  calc::ViewRowOrder order([&](const Row& r) { got(r); });
  order.start({"J100", "J200", "J300"});
  order.jobDone("J100", rowsOf("J100", 2));
  EXPECT_EQ(got.rows, names({"J100/", "J100/1000L", "J100/1001L"}));
  order.jobDone("J200", rowsOf("J200", 1));
  EXPECT_EQ(got.rows.size(), 5u);
  EXPECT_EQ(order.waiting(), 0u);
  order.jobDone("J300", rowsOf("J300", 0));
  order.finish();
  EXPECT_EQ(got.rows.back(), "J300/");
}

// The walk gives a1, B2, c3; the queue's order is B2, a1, c3 (a capital
// first). a1 waits for B2, then for c3, which could give a row "C3..."
// sorting before it: it goes on only once c3 has ended.
TEST(ViewRowOrder, AJobWaitsForTheJobsThatCouldSortBeforeIt) {
  Handed got;
  calc::ViewRowOrder order([&](const Row& r) { got(r); });
  order.start({"a1", "B2", "c3"});
  order.jobDone("a1", rowsOf("a1", 1));
  EXPECT_TRUE(got.rows.empty());
  EXPECT_EQ(order.waiting(), 2u);
  order.jobDone("B2", rowsOf("B2", 1));
  EXPECT_EQ(got.rows, names({"B2/", "B2/1000L"}));
  order.jobDone("c3", rowsOf("c3", 0));
  EXPECT_EQ(got.rows, names({"B2/", "B2/1000L", "a1/", "a1/1000L", "c3/"}));
  EXPECT_EQ(order.waiting(), 0u);
}

// A job's lines that write its id in capitals sort apart from its own row:
// job ab's lines "AB" come before B's rows, its own row after them.
TEST(ViewRowOrder, LinesWritingTheirJobInAnotherCaseTakeTheirOwnPlace) {
  Handed got;
  calc::ViewRowOrder order([&](const Row& r) { got(r); });
  order.start({"ab", "B"});
  std::vector<Row> ab = rowsOf("AB", 1);  // the lines, sorting first
  ab[0].JobID = "AB";
  ab.erase(ab.begin());
  std::vector<Row> own = rowsOf("ab", 0);
  ab.insert(ab.end(), own.begin(), own.end());
  order.jobDone("ab", ab);
  EXPECT_EQ(got.rows, names({"AB/1000L"}));  // nothing to come sorts before "AB"
  order.jobDone("B", rowsOf("B", 0));
  order.finish();
  EXPECT_EQ(got.rows, names({"AB/1000L", "B/", "ab/"}));
}

// Beyond the bound the waiting rows go to the scratch file and come back
// whole, in their place.
TEST(ViewRowOrder, RowsWaitingBeyondTheBoundComeBackFromTheScratchFile) {
  std::vector<Row> got;
  calc::ViewRowOrder order([&](const Row& r) { got.push_back(r); }, 4 * sizeof(Row));
  order.start({"a1", "a2", "a3", "B"});
  order.jobDone("a1", rowsOf("a1", 2));  // 3 rows, in memory
  order.jobDone("a2", rowsOf("a2", 3));  // 4 more: past the bound
  order.jobDone("a3", rowsOf("a3", 1));
  EXPECT_EQ(order.waiting(), 9u);
  EXPECT_EQ(order.setAside(), 6u);
  order.jobDone("B", rowsOf("B", 1));
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[0].JobID.clip(), "B");
  EXPECT_EQ(got[2].JobID.clip(), "a1");
  EXPECT_EQ(got[5].JobID.clip(), "a2");
  EXPECT_EQ(got[8].EntryMask.clip(), "1002L");
  EXPECT_EQ(got[8].Budget.value(), rt::Decimal(102));
  EXPECT_EQ(got[10].JobID.clip(), "a3");
  EXPECT_EQ(order.setAside(), 0u);
}

// A job the list did not name (the tables changed between two reads): no
// job to come is known, so everything waits for the end, in order.
TEST(ViewRowOrder, AJobTheListDidNotNameHoldsEveryRowToTheEnd) {
  Handed got;
  calc::ViewRowOrder order([&](const Row& r) { got(r); });
  order.start({"J1", "J3"});
  order.jobDone("J1", rowsOf("J1", 0));
  order.jobDone("J2", rowsOf("J2", 0));
  order.jobDone("J3", rowsOf("J3", 0));
  EXPECT_EQ(got.rows, names({"J1/"}));
  order.finish();
  EXPECT_EQ(got.rows, names({"J1/", "J2/", "J3/"}));
}

}  // namespace
