// db::FieldWriter: a few fields of a row found by a unique key, written
// without reading the row.
#include "DbFixture.h"
#include "db/RowUpdate.h"

using namespace db;

namespace {

void readJob(const char* id) {
  CLEAR(TJ);
  TJ.JobID = id;
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0) << id;
}

}  // namespace

TEST_P(DbTest, FieldWriterSetsTheNamedFieldsAsTheBufferWould) {
  OPEN(TSTJOB);
  addJob("J1", "First", 5);
  addJob("J2", "Second", 6);
  FieldWriter w(TJ_KEYJOBID, {"Name", "Contract", "Status"});
  // Found without case, as the key finds it; the text cut to its 30
  // characters and the amount rounded to its 2 places as the buffer does.
  const std::string longName(40, 'n');
  EXPECT_EQ(w.write({rt::Value(std::string("j1"))},
                    {rt::Value(longName), rt::Value(rt::Decimal::fromRaw(12345, 3)), rt::Value(std::int64_t{3})}),
            1);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  TSTJOB_Record expected{};
  CLEAR(TJ);
  TJ.Name = longName;
  TJ.Contract = rt::Decimal::fromRaw(12345, 3);
  expected = TJ;
  readJob("J1");
  EXPECT_EQ(TJ.Name, expected.Name);
  EXPECT_EQ(TJ.Contract.value().toString(), expected.Contract.value().toString());
  EXPECT_EQ(TJ.Status, 3);
  EXPECT_EQ(TJ.Started, 5);  // not named: untouched
  readJob("J2");
  EXPECT_EQ(TJ.Name.clip(), "Second");
  // No such row: nothing written, no error.
  EXPECT_EQ(w.write({rt::Value(std::string("J9"))}, {rt::Value(std::string("x")), rt::Value(0), rt::Value(0)}), 0);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(RECORDS(TSTJOB), 2);
}

// The write moves the row's version: a buffer read before it cannot be
// saved over it.
TEST_P(DbTest, FieldWriterWriteRefusesAnEarlierReadersPut) {
  OPEN(TSTJOB);
  addJob("J1", "First");
  readJob("J1");
  FieldWriter w(TJ_KEYJOBID, {"Name"});
  ASSERT_EQ(w.write({rt::Value(std::string("J1"))}, {rt::Value(std::string("Written"))}), 1);
  TJ.Status = 9;
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
  readJob("J1");
  EXPECT_EQ(TJ.Name.clip(), "Written");
  EXPECT_EQ(TJ.Status, 0);
}

TEST_P(DbTest, FieldWriterRefusals) {
  OPEN(TSTJOB);
  addJob("J1", "First");
  addJob("J2", "Second");
  const std::vector<rt::Value> j1{rt::Value(std::string("J1"))};
  struct Case {
    const char* what;
    Key key;
    std::vector<std::string> fields;
    std::vector<rt::Value> values;
    int error;
  };
  const std::vector<Case> cases = {
      {"another row's unique key", TJ_KEYJOBID, {"JobID"}, {rt::Value(std::string("j2"))}, rt::kDuplicateKey},
      {"a memo", TJ_KEYJOBID, {"Notes"}, {rt::Value(std::string("n"))}, rt::kFileDriver},
      {"an array", TJ_KEYJOBID, {"Monthly"}, {rt::Value(1)}, rt::kFileDriver},
      {"an unknown field", TJ_KEYJOBID, {"Nothing"}, {rt::Value(1)}, rt::kFileDriver},
      {"a key allowing duplicates", TJ_KEYNAME, {"Status"}, {rt::Value(1)}, rt::kFileDriver},
      {"too few values", TJ_KEYJOBID, {"Name", "Status"}, {rt::Value(1)}, rt::kFileDriver},
  };
  for (const auto& c : cases) {
    FieldWriter w(c.key, c.fields);
    const std::vector<rt::Value> key =
        c.key.index == TJ_KEYNAME.index ? std::vector<rt::Value>{rt::Value(std::string("First")), j1[0]} : j1;
    EXPECT_EQ(w.write(key, c.values), -1) << c.what;
    EXPECT_EQ(rt::ERRORCODE(), c.error) << c.what;
  }
  readJob("J1");
  EXPECT_EQ(TJ.Name.clip(), "First");
  FieldWriter w(TJ_KEYJOBID, {"Name"});
  CLOSE(TSTJOB);
  EXPECT_EQ(w.write(j1, {rt::Value(std::string("x"))}), -1);
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileNotOpen);
  OPEN(TSTJOB, ReadOnly | DenyNone);
  EXPECT_EQ(w.write(j1, {rt::Value(std::string("x"))}), -1);
  EXPECT_EQ(rt::ERRORCODE(), rt::kAccessDenied);
}
