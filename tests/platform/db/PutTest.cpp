// PUT writes the fields changed since the row was read or last written, so a
// column it did not change keeps what the row holds (a later write by a
// program that leaves the row version alone shows it).
#include <functional>
#include <vector>

#include "DbFixture.h"

using namespace db;

namespace {

// Another program's write of one column, the row version untouched.
void writeBehind(const std::string& assignment, const char* job) {
  ASSERT_TRUE(Connection::current()->exec("UPDATE tstjob SET " + assignment + " WHERE jobid = '" + job + "'"))
      << rt::FILEERROR();
}

void read(const char* job) {
  CLEAR(TJ);
  TJ.JobID = job;
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0) << job;
}

std::string row(const char* job) {
  read(job);
  return TJ.Name.clip() + "|" + TJ.Contract.value().toString() + "|" + TJ.Monthly[2].value().toString() + "|" +
         TJ.Notes;
}

struct ChangeCase {
  const char* what;
  std::function<void()> edit;  // changes the buffer read from row J1
  const char* expected;        // J1 afterwards; its name was "written behind" as Behind
};

}  // namespace

TEST_P(DbTest, PutWritesOnlyTheFieldsChangedSinceTheRead) {
  const std::vector<ChangeCase> cases = {
      {"a decimal", [] { TJ.Contract = rt::Decimal(7); }, "Behind|7.00|0.00|"},
      {"an array element", [] { TJ.Monthly[2] = rt::Decimal(3); }, "Behind|0.00|3.00|"},
      {"a memo", [] { TJ.Notes = "note"; }, "Behind|0.00|0.00|note"},
      {"the name itself", [] { TJ.Name = "Mine"; }, "Mine|0.00|0.00|"},
      {"nothing", [] {}, "Behind|0.00|0.00|"},
  };
  OPEN(TSTJOB);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    addJob("J1", "First");
    read("J1");
    writeBehind("name = 'Behind'", "J1");
    c.edit();
    PUT(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    EXPECT_EQ(row("J1"), c.expected);
    DELETE(TSTJOB);
  }
}

// What the next PUT compares with moves with every write of the file: a
// field set back to its value of the read is written back, and so is one
// changed after an ADD.
TEST_P(DbTest, PutComparesWithTheRowAsLastWritten) {
  OPEN(TSTJOB);
  addJob("J1", "First");
  read("J1");
  TJ.Name = "Second";
  PUT(TSTJOB);
  TJ.Name = "First";
  PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(row("J1"), "First|0.00|0.00|");

  CLEAR(TJ);
  TJ.JobID = "J2";
  TJ.Name = "Added";
  ADD(TSTJOB);
  TJ.Name = "Changed";
  TJ.Notes = "after the add";
  PUT(TSTJOB);
  EXPECT_EQ(row("J2"), "Changed|0.00|0.00|after the add");
  // A key field: the row moves in the key's order.
  TJ.JobID = "J3";
  PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(row("J3"), "Changed|0.00|0.00|after the add");
  CLEAR(TJ);
  TJ.JobID = "J2";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotFound);
}

// A buffer made current without reading the row (setCurrent) is written
// whole, though it equals what the file last read of another row.
TEST_P(DbTest, PutOfABufferNotReadFromTheRowWritesItWhole) {
  OPEN(TSTJOB);
  addJob("J1", "Same");
  addJob("J2", "Other");
  read("J2");
  const std::int64_t j2 = TSTJOB.currentRow();
  read("J1");
  TJ.JobID = "J2";  // every field now as the copy of J1 but the id
  ASSERT_TRUE(TSTJOB.setCurrent(j2));
  PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(row("J2"), "Same|0.00|0.00|");
}

// Writes of many different sets of fields, more than the file keeps
// statements for, each written right.
TEST_P(DbTest, PutsOfManyDifferentFieldSetsAreEachWritten) {
  OPEN(TSTJOB);
  addJob("J1", "Start");
  for (int i = 1; i <= 40; ++i) {
    read("J1");
    if (i & 1) TJ.Name = "N" + std::to_string(i);
    if (i & 2) TJ.Contract = rt::Decimal(i);
    if (i & 4) TJ.Monthly[i % 3] = rt::Decimal(i);
    if (i & 8) TJ.Notes = "n" + std::to_string(i);
    if (i & 16) TJ.Status = static_cast<std::uint8_t>(i);
    if (i & 32) TJ.Ratio = i / 4.0;
    const TSTJOB_Record expected = TJ;
    PUT(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << i;
    read("J1");
    EXPECT_EQ(TJ.Name, expected.Name) << i;
    EXPECT_EQ(TJ.Contract.raw(), expected.Contract.raw()) << i;
    for (int m = 0; m < 3; ++m) EXPECT_EQ(TJ.Monthly[m].raw(), expected.Monthly[m].raw()) << i;
    EXPECT_EQ(TJ.Notes, expected.Notes) << i;
    EXPECT_EQ(TJ.Status, expected.Status) << i;
    EXPECT_EQ(TJ.Ratio, expected.Ratio) << i;
  }
}
