/*
 * Checks which globals each thread has for itself and which are shared, and how a shared queue
 * sorts its rows and gives out fields by name. The helper threads are joined before the main
 * thread looks at the results, so the checks never run alongside the writes. Shared values and
 * queues outlast a test, which is why the tests reset them at the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "data/Globals.h"
#include "rt/RowFields.h"
#include "rt/Value.h"

namespace {

TEST(Globals, RequestAndResponseBelongToTheirThread) {
  GLOBALREQUEST = ChangeRecord;
  GLOBALRESPONSE = RequestCompleted;
  // Starting from 99 makes a 0 afterwards proof that the thread read its own fresh values.
  std::uint8_t seenRequest = 99, seenResponse = 99;
  std::thread([&] {
    seenRequest = GLOBALREQUEST;
    seenResponse = GLOBALRESPONSE;
    GLOBALREQUEST = InsertRecord;
  }).join();
  EXPECT_EQ(seenRequest, 0);
  EXPECT_EQ(seenResponse, 0);
  EXPECT_EQ(GLOBALREQUEST, ChangeRecord);
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
}

TEST(Globals, HandOverValuesAndQueuesAreSharedByAllThreads) {
  std::thread([] {
    REPORTFILTER = "42";
    DECIMALVARIABLE = 17;
    GLO.AUDIBLEBEEPS = 1;
    // Held to the end of the thread's function, so filling the buffer and adding the row happen
    // under one lock.
    auto guard = TAGQUE.lock();
    TAGQUE.RecordID = 7;
    TAGQUE.add(data::tagOrder());
  }).join();
  EXPECT_EQ(REPORTFILTER.clip(), "42");
  EXPECT_EQ(DECIMALVARIABLE.value(), rt::Decimal(17));
  EXPECT_EQ(GLO.AUDIBLEBEEPS, 1);
  {
    auto guard = TAGQUE.lock();
    ASSERT_EQ(TAGQUE.records(), 1u);
    TAGQUE.RecordID = 7;
    // Looks up the RecordID in the buffer, using the same order the row was added with.
    EXPECT_TRUE(TAGQUE.getSorted(data::tagOrder()));
    TAGQUE.free();
  }
  REPORTFILTER = "";
  DECIMALVARIABLE = 0;
  GLO.AUDIBLEBEEPS = 0;
}

TEST(Globals, CalcQueuePutsEachJobsOwnRowFirst) {
  auto guard = JCCALCQUEUE.lock();
  JCCALCQUEUE.free();
  const char* rows[][2] = {{"J2", "01-100L"}, {"J1", "02-300M"}, {"J1", ""}, {"J2", ""}, {"J1", "01-100L"}};
  for (auto& r : rows) {
    // Keeps values of the previous row out of the next one.
    JCCALCQUEUE.clearBuffer();
    JCCALCQUEUE.JobID = r[0];
    JCCALCQUEUE.EntryMask = r[1];
    JCCALCQUEUE.add(data::jcCalcQueueOrder());
  }
  const char* want[][2] = {{"J1", ""}, {"J1", "01-100L"}, {"J1", "02-300M"}, {"J2", ""}, {"J2", "01-100L"}};
  for (std::size_t i = 0; i < 5; ++i) {
    // Queue positions count from 1, hence i + 1. A blank mask sorts ahead of 01-100L within its
    // job.
    EXPECT_EQ(JCCALCQUEUE.at(i + 1).JobID.clip(), want[i][0]);
    EXPECT_EQ(JCCALCQUEUE.at(i + 1).EntryMask.clip(), want[i][1]);
  }
  // Exports and filters read the row's fields by name.
  JCCALCQUEUE.get(2);
  rt::Value v;
  // The name is given in capitals although the member is EntryMask, and the text comes back padded
  // with blanks, not clipped.
  ASSERT_TRUE(rt::readField(JCCALCQUEUE.buffer(), "ENTRYMASK", v));
  EXPECT_EQ(v.toText(), "01-100L       ");
  JCCALCQUEUE.free();
}

}  // namespace
