#include <thread>

#include "DbFixture.h"
#include "db/BufferMerge.h"

using namespace db;

namespace {

class BufferMergeTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    OPEN(TSTJOB);
    OPEN(TSTJOBALIAS);
    addJob("J1", "first");
    addJob("J2", "second");
    readJob(TSTJOB, TJ, "J1");
  }
  template <typename R>
  static void readJob(File& f, R& buf, const char* id) {
    CLEAR(buf);
    buf.JobID = id;
    GET(f, Key{&f.decl(), 0});
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  // Adds `delta` to the row's contract through the alias; answers the version
  // the row had before.
  static std::int64_t raiseContract(const char* id, const char* delta) {
    readJob(TSTJOBALIAS, TJA, id);
    const std::int64_t before = TSTJOBALIAS.currentVersion();
    rt::Decimal d;
    rt::Decimal::parse(delta, d);
    TJA.Contract = TJA.Contract.value() + d;
    PUT(TSTJOBALIAS);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    return before;
  }
  static std::string storedName(const char* id) {
    readJob(TSTJOBALIAS, TJA, id);
    return TJA.Name.clip();
  }
};

// The form's unsaved name survives, the written contract arrives, and the
// form's own save afterwards goes through with both.
TEST_P(BufferMergeTest, BufferTakesTheWrittenFieldsAndSavesWithoutConflict) {
  TJ.Name = "edited, unsaved";
  const auto before = raiseContract("J1", "250.50");
  EXPECT_EQ(takeRowFields(TSTJOB, TSTJOBALIAS.currentRow(), before, {"Contract"}), Taken::FieldsAndVersion);
  EXPECT_EQ(TJ.Name.clip(), "edited, unsaved");
  EXPECT_EQ(TJ.Contract.value().toString(), "250.50");
  PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  readJob(TSTJOBALIAS, TJA, "J1");
  EXPECT_EQ(TJA.Name.clip(), "edited, unsaved");
  EXPECT_EQ(TJA.Contract.value().toString(), "250.50");
}

// Another station changed the row before this thread's write: the buffer
// shows the written field, but its save is still refused, as it must be.
TEST_P(BufferMergeTest, AnotherStationsEarlierChangeStillConflicts) {
  std::thread station2([] {
    OPEN(TSTJOB);
    readJob(TSTJOB, TJ, "J1");
    TJ.Name = "station two";
    PUT(TSTJOB);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    CLOSE(TSTJOB);
  });
  station2.join();
  const auto before = raiseContract("J1", "10");
  EXPECT_EQ(takeRowFields(TSTJOB, TSTJOBALIAS.currentRow(), before, {"Contract"}), Taken::FieldsOnly);
  EXPECT_EQ(TJ.Contract.value().toString(), "10.00");
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
  EXPECT_EQ(storedName("J1"), "station two");
}

TEST_P(BufferMergeTest, RefusesAnotherRowAnUnknownFieldAndAGoneRow) {
  const auto before = raiseContract("J2", "5");
  const auto j2 = TSTJOBALIAS.currentRow();
  EXPECT_EQ(takeRowFields(TSTJOB, j2, before, {"Contract"}), Taken::Nothing);  // the buffer holds J1
  EXPECT_EQ(TJ.Contract.value().toString(), "0.00");
  EXPECT_EQ(takeRowFields(TSTJOB, TSTJOB.currentRow(), 0, {"NoSuchField"}), Taken::Nothing);
  EXPECT_NE(rt::ERRORCODE(), 0);
  // A buffer without a current record takes the fields of the row it is told.
  CLEAR(TJ);
  CLOSE(TSTJOB);
  OPEN(TSTJOB);
  EXPECT_EQ(takeRowFields(TSTJOB, j2, before, {"Contract", "Name"}), Taken::FieldsOnly);
  EXPECT_EQ(TJ.Name.clip(), "second");
  DELETE(TSTJOBALIAS);
  EXPECT_EQ(takeRowFields(TSTJOB, j2, before, {"Contract"}), Taken::Nothing);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotFound);
}

}  // namespace

TLY_BOTH_BACKENDS(BufferMergeTest);
