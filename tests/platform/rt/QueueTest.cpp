/*
 * Checks an in-memory table of rows that is worked through one buffer: the caller sets fields on
 * the queue itself, add and put store them in an entry, and get brings an entry back. Positions
 * count from 1, and put and del without a key act on the entry the pointer names, so the order of
 * calls matters. The position, sort and key tests run on both the plain and the packed queue,
 * which must answer alike. The remaining tests read a row's fields by name and share a queue or a
 * single value between threads under a lock.
 */
#include "rt/Queue.h"

#include <gtest/gtest.h>

#include "rt/PackedQueue.h"

#include <thread>

#include "data/TableDecl.h"
#include "rt/Errors.h"
#include "rt/Expression.h"
#include "rt/RowFields.h"

// One list feeds both macros below, so the struct and its lookup by name cannot drift apart.
#define TLY_FIELDS_TESTJOBROW(F) \
  F(TEXT, JobID, 10)             \
  F(TEXT, Name, 20)              \
  F(DECIMAL, Amount, 15, 2)      \
  F(LONG, Seq)                   \
  F(DECIMAL_A, Monthly, 11, 2, 3)
TLY_RECORD_STRUCT(TestJobRow, TLY_FIELDS_TESTJOBROW)
TLY_ROW_FIELDS(TestJobRow, TLY_FIELDS_TESTJOBROW)

using rt::asc;
using rt::desc;
using Key = rt::QueueKey<TestJobRow>;
using Q = rt::Queue<TestJobRow>;

namespace {

// Monthly is not set here and keeps what the buffer held. The buffer stays filled after the add,
// and later steps build on that.
template <class Qu>
void put(Qu& q, const char* job, const char* amount, int seq) {
  q.JobID = job;
  q.Name = std::string("Job ") + job;
  rt::Decimal d;
  rt::Decimal::parse(amount, d);
  q.Amount = d;
  q.Seq = seq;
  q.add();
}

// Spells the entries in position order, job id without its padding and then Seq, so job A with Seq
// 2 reads "A2 ". Reading through at() leaves the pointer where it was, which the pointer checks
// after it rely on.
template <class Qu>
std::string order(Qu& q) {
  std::string s;
  for (std::size_t i = 1; i <= q.records(); ++i) s += q.at(i).JobID.clip() + std::to_string(q.at(i).Seq) + " ";
  return s;
}

// The queue's contract, whether its entries are rows or rows packed.
template <class Qu>
class Queues : public ::testing::Test {};
using QueueKinds = ::testing::Types<rt::Queue<TestJobRow>, rt::PackedQueue<TestJobRow>>;
TYPED_TEST_SUITE(Queues, QueueKinds);

}  // namespace

TYPED_TEST(Queues, AddGetPutDeleteByPosition) {
  TypeParam q;
  put(q, "B", "1", 1);
  put(q, "A", "2", 2);
  put(q, "C", "3", 3);
  EXPECT_EQ(q.records(), 3u);
  EXPECT_EQ(q.pointer(), 3u);

  EXPECT_TRUE(q.get(2));
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(q.JobID, "A");
  EXPECT_EQ(q.pointer(), 2u);

  q.Seq = 20;
  EXPECT_TRUE(q.put());
  EXPECT_EQ(q.at(2).Seq, 20);

  // Out of range: error 30, buffer untouched.
  for (std::size_t pos : {std::size_t{0}, std::size_t{4}}) {
    EXPECT_FALSE(q.get(pos));
    EXPECT_EQ(rt::ERRORCODE(), rt::kEntryNotFound);
    EXPECT_EQ(q.JobID, "A");
  }

  // Delete the current entry; the pointer then names the one that followed.
  ASSERT_TRUE(q.get(2));
  EXPECT_TRUE(q.del());
  EXPECT_EQ(order(q), "B1 C3 ");
  EXPECT_TRUE(q.get(q.pointer()));
  EXPECT_EQ(q.JobID, "C");

  q.JobID = "Z";
  // Inserts ahead of the entry now at 1. Seq is still 3 from the get of C, hence "Z3".
  q.add(1);
  EXPECT_EQ(order(q).substr(0, 3), "Z3 ");
  EXPECT_EQ(q.pointer(), 1u);

  q.free();
  EXPECT_EQ(q.records(), 0u);
  EXPECT_EQ(q.pointer(), 0u);
  // With the pointer at 0 there is no current entry to write or delete.
  EXPECT_FALSE(q.put());
  EXPECT_FALSE(q.del());
  EXPECT_EQ(q.JobID, "Z");  // FREE keeps the buffer
  q.clearBuffer();
  EXPECT_TRUE(q.JobID.blank());
}

TYPED_TEST(Queues, SortIsStableAscendingAndDescending) {
  TypeParam q;
  put(q, "B", "5", 1);
  put(q, "A", "5", 2);
  put(q, "B", "7", 3);
  put(q, "A", "1", 4);
  put(q, "B", "5", 5);

  q.sort({asc(&TestJobRow::JobID)});
  EXPECT_EQ(order(q), "A2 A4 B1 B3 B5 ");
  // Equal keys keep the order the previous sort left, so each expectation depends on the one
  // before: A2, B1 and B5 all hold 5 and stay in that order between B3 with 7 and A4 with 1.
  q.sort({desc(&TestJobRow::Amount)});
  EXPECT_EQ(order(q), "B3 A2 B1 B5 A4 ");
  q.sort({asc(&TestJobRow::JobID), desc(&TestJobRow::Amount)});
  EXPECT_EQ(order(q), "A2 A4 B3 B1 B5 ");
  // A negative answer puts a first, so b.Seq - a.Seq sorts the larger Seq to the front.
  q.sort({[](const TestJobRow& a, const TestJobRow& b) { return b.Seq - a.Seq; }});
  EXPECT_EQ(order(q), "B5 A4 B3 A2 B1 ");
}

TYPED_TEST(Queues, AddInOrderAndGetByKey) {
  TypeParam q;
  const Key byJob{asc(&TestJobRow::JobID)};
  put(q, "A", "0", 0);
  for (auto [job, seq] : std::initializer_list<std::pair<const char*, int>>{{"C", 1}, {"A", 2}, {"B", 3}, {"A", 4}}) {
    q.JobID = job;
    q.Seq = seq;
    q.add(byJob);
  }
  EXPECT_EQ(order(q), "A0 A2 A4 B3 C1 ");  // after its equals
  // The pointer names the entry just added: A4 went in behind A0 and A2.
  EXPECT_EQ(q.pointer(), 3u);

  q.clearBuffer();
  q.JobID = "B";
  EXPECT_TRUE(q.get(byJob));
  EXPECT_EQ(q.Seq, 3);
  EXPECT_EQ(q.pointer(), 4u);

  q.JobID = "A";
  EXPECT_TRUE(q.getSorted(byJob));
  EXPECT_EQ(q.Seq, 0);  // the first of the equals

  q.JobID = "AB";
  EXPECT_FALSE(q.get(byJob));
  EXPECT_EQ(rt::ERRORCODE(), 30);
  EXPECT_FALSE(q.getSorted(byJob));
  EXPECT_EQ(rt::ERRORCODE(), 30);

  // PUT with a key moves the entry to its new place.
  q.JobID = "A";
  // Finds the first of the three equal entries, A0, which is why BB0 is the one that moves.
  ASSERT_TRUE(q.get(byJob));
  q.JobID = "BB";
  EXPECT_TRUE(q.put(byJob));
  EXPECT_EQ(order(q), "A2 A4 B3 BB0 C1 ");
  EXPECT_EQ(q.pointer(), 4u);

  // Case-insensitive keys.
  q.JobID = "bb";
  EXPECT_FALSE(q.get(byJob));
  EXPECT_TRUE(q.get(Key{rt::ascNoCase(&TestJobRow::JobID)}));
  EXPECT_EQ(q.Seq, 0);

  EXPECT_EQ(q.removeIf([](const TestJobRow& r) { return r.JobID == "A"; }), 2u);
  EXPECT_EQ(order(q), "B3 BB0 C1 ");
}

TEST(Queue, RowsReadByFieldNameAndBoundInExpressions) {
  Q q;
  put(q, "J1", "12.50", 9);
  // The C++ index counts from 0 and the index in a field name from 1, so this element is read
  // below as Monthly[2].
  q.Monthly[1] = rt::Decimal(4);
  rt::Value v;
  ASSERT_TRUE(rt::readField(q.buffer(), "jobid", v));
  EXPECT_EQ(v.toText(), "J1        ");
  ASSERT_TRUE(rt::readField(q.buffer(), "AMOUNT", v));
  EXPECT_EQ(v.toText(), "12.5");
  ASSERT_TRUE(rt::readField(q.buffer(), "Monthly[2]", v));
  EXPECT_EQ(v.toText(), "4");
  EXPECT_FALSE(rt::readField(q.buffer(), "Monthly[4]", v));
  EXPECT_FALSE(rt::readField(q.buffer(), "Nope", v));

  rt::RowBinder b("JTQ", q.buffer());
  std::string err;
  auto e = rt::Expression::compile("JTQ:JobID='J1' AND jtq:Amount>12 AND JTQ:Monthly[2]=4 AND JTQ:Seq=9", b, err);
  ASSERT_TRUE(e) << err;
  EXPECT_TRUE(e->test());
  // The compiled expression reads the buffer at each test, so a changed field counts without
  // compiling again.
  q.Seq = 8;
  EXPECT_FALSE(e->test());
  EXPECT_FALSE(rt::Expression::compile("XYZ:JobID='J1'", b, err));
}

TEST(Queue, SharedQueueSerialisesWholeSequences) {
  static rt::SharedQueue<TestJobRow> shared;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        // The guard covers both the field and the add. All threads fill the same buffer, so
        // without it one could overwrite Seq before another had stored it.
        auto guard = shared.lock();
        shared.Seq = t * 1000 + i;
        shared.add();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(shared.records(), 2000u);
  long long sum = 0;
  for (std::size_t i = 1; i <= shared.records(); ++i) sum += shared.at(i).Seq;
  // Each thread adds 0 to 499, which is 124750, plus 500 times its own thousand: 499000 + 3000000
  // = 3499000. A lost or doubled row would nearly always change the sum.
  EXPECT_EQ(sum, 4LL * (499 * 500 / 2) + 500LL * (0 + 1000 + 2000 + 3000));
}

#include "rt/Shared.h"

TEST(Shared, ReadModifyWriteUnderOneLock) {
  static rt::Shared<long> counter;
  static rt::Shared<rt::FString<8>> text(rt::FString<8>("start"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      // The increment reads and writes under a single lock. A get followed by a set would let
      // another thread's increment fall between them and be lost.
      for (int i = 0; i < 1000; ++i) counter.with([](long& v) { ++v; });
      text.set("done");
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter.get(), 4000);
  EXPECT_EQ(text.get(), "done");
}
