// db::FieldWriter: a few fields of a row found by a unique key, written
// without reading the row.
#include "DbFixture.h"
#include "db/RowUpdate.h"

#include "db/ColumnReader.h"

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

namespace {

std::int64_t versionOf(const char* job) {
  auto st = Connection::current()->prepareOnce("SELECT tly_ver FROM " + quoteId("TSTJOB") + " WHERE JobID = ?1");
  st->bindText(1, job);
  return st->step() == Stmt::Row ? st->int64At(0) : -1;
}

struct JobFigures {
  std::string name, contract;
  int status = 0, started = 0;
  std::int64_t version = 0;
  bool operator==(const JobFigures&) const = default;
};

JobFigures figuresOf(const char* job) {
  readJob(job);
  return {TJ.Name.clip(), TJ.Contract.value().toString(), TJ.Status, TJ.Started, versionOf(job)};
}

std::ostream& operator<<(std::ostream& os, const JobFigures& f) {
  return os << f.name << "/" << f.contract << "/" << f.status << "/" << f.started << " v" << f.version;
}

// Codes K1 … K10 on rows 1 … 10.
void addKinds(int rows) {
  for (int i = 1; i <= rows; ++i) {
    CLEAR(TK);
    TK.Code = "K" + std::to_string(i);
    ADD(TSTKINDS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
}

std::string codeOf(int id) {
  CLEAR(TK);
  TK.Id = id;
  GET(TSTKINDS, TK_KEYID);
  return rt::ERRORCODE() ? "none" : TK.Code.clip();
}

}  // namespace

// Seven rows four at a time (the last three as two and one), one of them
// written twice: every row ends as the same writes one by one leave it.
TEST_P(DbTest, FieldWriterBatchWritesWhatRowByRowWrites) {
  OPEN(TSTJOB);
  const char* ids[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
  for (int i = 0; i < 14; ++i) addJob(ids[i], "Old", 10 + i % 7);
  const std::string longName(40, 'n');
  const auto values = [&](int i) {
    return std::vector<rt::Value>{rt::Value(i == 2 ? longName : "Name " + std::to_string(i)),
                                  rt::Value(rt::Decimal::fromRaw(10005 + i, 3)), rt::Value(std::int64_t{i})};
  };
  // Found without case as the key finds them; the fifth row again at the
  // end, while it is still queued.
  const auto keyOf = [](char group, int i) { return std::string(1, group) + std::to_string(i == 8 ? 5 : i); };
  FieldWriter rows(TJ_KEYJOBID, {"Name", "Contract", "Status"});
  FieldWriter batch(TJ_KEYJOBID, {"Name", "Contract", "Status"}, 4);
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  for (int i = 1; i <= 8; ++i) ASSERT_EQ(rows.write({rt::Value(keyOf('a', i))}, values(i)), 1) << i;
  for (int i = 1; i <= 8; ++i) ASSERT_EQ(batch.write({rt::Value(keyOf('b', i))}, values(i)), 1) << i;
  // A row still queued: a read of the table finds it written.
  EXPECT_EQ(figuresOf("B5").name, "Name 8");
  EXPECT_TRUE(batch.flush());
  COMMIT();
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  for (int i = 1; i <= 7; ++i) {
    const std::string a = "A" + std::to_string(i), b = "B" + std::to_string(i);
    EXPECT_EQ(figuresOf(b.c_str()), figuresOf(a.c_str())) << b;
  }
  EXPECT_EQ(figuresOf("B1").name, "Name 1");
  EXPECT_EQ(figuresOf("B2").name, std::string(30, 'n'));
  EXPECT_EQ(figuresOf("B3").contract, "10.01");
  EXPECT_EQ(figuresOf("B3").started, 12);  // not named: untouched
}

// Queued rows move versions as the writes one by one do: a buffer read
// before them cannot be saved over them.
TEST_P(DbTest, FieldWriterBatchMovesVersions) {
  OPEN(TSTJOB);
  addJob("J1", "First");
  addJob("J2", "Second");
  const std::int64_t before = versionOf("J2");
  readJob("J2");
  FieldWriter w(TJ_KEYJOBID, {"Status"}, 100);
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(w.write({rt::Value(std::string("J1"))}, {rt::Value(std::int64_t{4})}), 1);
  ASSERT_EQ(w.write({rt::Value(std::string("J2"))}, {rt::Value(std::int64_t{4})}), 1);
  ASSERT_TRUE(w.flush());
  COMMIT();
  EXPECT_EQ(versionOf("J2"), before + 1);
  TJ.Name = "Mine";
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
}

// A row that fails in a batch: the rows before it are written, it and those
// after it are not, the failure names it and stays until the rollback.
TEST_P(DbTest, FieldWriterBatchStopsAtTheFailingRow) {
  OPEN(TSTKINDS);
  addKinds(10);
  struct Case {
    const char* what;
    rt::Value id6, code6;
    int error;
  };
  const std::vector<Case> cases = {
      {"another row's unique code", rt::Value(std::int64_t{6}), rt::Value(std::string("K10")), rt::kDuplicateKey},
      {"no such row", rt::Value(std::int64_t{99}), rt::Value(std::string("N6")), rt::kRecordNotFound},
  };
  for (const auto& c : cases) {
    FieldWriter w(TK_KEYID, {"Code", "Amount"}, 4);
    LOGOUT(5, TSTKINDS);
    int failedAt = 0;
    for (int i = 1; i <= 9 && !failedAt; ++i) {
      const rt::Value id = i == 6 ? c.id6 : rt::Value(std::int64_t{i});
      const rt::Value code = i == 6 ? c.code6 : rt::Value("N" + std::to_string(i));
      if (w.write({id}, {code, rt::Value(i)}) < 0) failedAt = i;
    }
    EXPECT_EQ(failedAt, 8) << c.what;  // the write that completed rows 5 to 8
    EXPECT_EQ(rt::ERRORCODE(), c.error) << c.what;
    EXPECT_EQ(w.failedRow(), 5u) << c.what;
    EXPECT_EQ(codeOf(5), "N5") << c.what;
    EXPECT_EQ(codeOf(6), "K6") << c.what;
    EXPECT_EQ(w.write({rt::Value(std::int64_t{9})}, {rt::Value(std::string("N9")), rt::Value(9)}), -1) << c.what;
    EXPECT_EQ(rt::ERRORCODE(), c.error) << c.what;
    EXPECT_FALSE(w.flush()) << c.what;
    EXPECT_EQ(codeOf(9), "K9") << c.what;
    ROLLBACK();
    EXPECT_EQ(codeOf(5), "K5") << c.what;
    // A new transaction starts afresh.
    LOGOUT(5, TSTKINDS);
    EXPECT_EQ(w.write({rt::Value(std::int64_t{9})}, {rt::Value(std::string("N9")), rt::Value(9)}), 1) << c.what;
    EXPECT_TRUE(w.flush()) << c.what;
    ROLLBACK();
  }
}

// Queued rows failing on the way to a read leave the read alone, but the
// transaction cannot be committed; a rollback forgets queued rows.
TEST_P(DbTest, FieldWriterQueuedRowsAndTheTransaction) {
  OPEN(TSTKINDS);
  addKinds(3);
  {
    FieldWriter w(TK_KEYID, {"Code"}, 100);
    LOGOUT(5, TSTKINDS);
    ASSERT_EQ(w.write({rt::Value(std::int64_t{1})}, {rt::Value(std::string("N1"))}), 1);
    ASSERT_EQ(w.write({rt::Value(std::int64_t{2})}, {rt::Value(std::string("K3"))}), 1);
    EXPECT_EQ(codeOf(1), "N1");
    EXPECT_EQ(rt::ERRORCODE(), 0);
    COMMIT();
    EXPECT_EQ(rt::ERRORCODE(), rt::kDuplicateKey);
    ROLLBACK();
    EXPECT_EQ(codeOf(1), "K1");
  }
  {
    FieldWriter w(TK_KEYID, {"Code"}, 100);
    LOGOUT(5, TSTKINDS);
    ASSERT_EQ(w.write({rt::Value(std::int64_t{1})}, {rt::Value(std::string("N1"))}), 1);
    ROLLBACK();
    ASSERT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(codeOf(1), "K1");
  }
  {
    // Written at the end of the writer's life, committed with the rest.
    LOGOUT(5, TSTKINDS);
    {
      FieldWriter w(TK_KEYID, {"Code"}, 100);
      ASSERT_EQ(w.write({rt::Value(std::int64_t{2})}, {rt::Value(std::string("N2"))}), 1);
    }
    COMMIT();
    ASSERT_EQ(rt::ERRORCODE(), 0);
    EXPECT_EQ(codeOf(2), "N2");
  }
}

// Rows read with their versions, then one of them changed by another
// station: a checked write (batched in a transaction, or one at a time) does
// not write over it and answers 89 naming it; rows not changed elsewhere are
// written, and a row gone since is 35.
TEST_P(DbTest, FieldWriterCheckedRefusesARowChangedSinceItWasRead) {
  OPEN(TSTJOB);
  for (const char* id : {"J1", "J2", "J3", "J4"}) addJob(id, "read");
  for (const std::size_t batch : {std::size_t{100}, std::size_t{1}}) {
    SCOPED_TRACE(batch);
    std::vector<std::pair<std::string, std::int64_t>> read;
    ASSERT_TRUE(eachKeyRow(TJ_KEYJOBID, {"JobID", kRowVersion}, {},
                           [&](const ColumnRow& r) { read.emplace_back(std::string(r.text(0)), r.integer(1)); }));
    ASSERT_EQ(read.size(), 4u);
    renameElsewhere("J3", "station two");
    const JobFigures j3 = figuresOf("J3");
    FieldWriter w(TJ_KEYJOBID, {"Name"}, batch, RowVersions::Checked);
    LOGOUT(5, TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    bool ok = true;
    for (const auto& [id, version] : read)
      ok = ok && w.write({rt::Value(id)}, {rt::Value(std::string("station one"))}, version) == 1;
    ok = ok && w.flush();
    EXPECT_FALSE(ok);
    EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
    EXPECT_EQ(w.failedRow(), 2u) << "J3";
    ROLLBACK();
    EXPECT_EQ(figuresOf("J3"), j3) << "not overwritten";
    EXPECT_EQ(figuresOf("J1").name, "read") << "rolled back with the rest";
  }
  // Read again, the write goes through and moves each version by one.
  std::vector<std::pair<std::string, std::int64_t>> read;
  ASSERT_TRUE(eachKeyRow(TJ_KEYJOBID, {"JobID", kRowVersion}, {},
                         [&](const ColumnRow& r) { read.emplace_back(std::string(r.text(0)), r.integer(1)); }));
  FieldWriter w(TJ_KEYJOBID, {"Name"}, 100, RowVersions::Checked);
  LOGOUT(5, TSTJOB);
  for (const auto& [id, version] : read) EXPECT_EQ(w.write({rt::Value(id)}, {rt::Value(std::string("again"))}, version), 1);
  EXPECT_TRUE(w.flush());
  COMMIT();
  EXPECT_EQ(rt::ERRORCODE(), 0);
  for (const auto& [id, version] : read) {
    EXPECT_EQ(figuresOf(id.c_str()).name, "again") << id;
    EXPECT_EQ(versionOf(id.c_str()), version + 1) << id;
  }
  // A row gone since it was read is 35, not 89.
  FieldWriter one(TJ_KEYJOBID, {"Name"}, 1, RowVersions::Checked);
  EXPECT_EQ(one.write({rt::Value(std::string("J9"))}, {rt::Value(std::string("x"))}, 0), 0);
  EXPECT_EQ(one.write({rt::Value(std::string("J1"))}, {rt::Value(std::string("x"))}, read[0].second), -1);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
}

// A computed value its field cannot hold is refused on both backends, never
// stored past the field's 15 digits or clamped: 18,000,000,000,000.00 in a
// DECIMAL(15,2). Alone, or queued in a batch inside a transaction (whose
// COMMIT then refuses too), nothing is written.
TEST_P(DbTest, FieldWriterRefusesADecimalItsFieldCannotHold) {
  OPEN(TSTJOB);
  addJob("J1", "First");
  addJob("J2", "Second");
  const rt::Value tooLarge(rt::Decimal::fromRaw(1800000000000000LL, 2));
  FieldWriter alone(TJ_KEYJOBID, {"Contract"});
  EXPECT_EQ(alone.write({rt::Value(std::string("J1"))}, {tooLarge}), -1);
  EXPECT_EQ(rt::ERRORCODE(), rt::kInvalidData);
  EXPECT_EQ(rt::ERROR(), "Contract cannot hold 18000000000000.00");
  // The largest value it holds goes in.
  EXPECT_EQ(alone.write({rt::Value(std::string("J2"))}, {rt::Value(rt::Decimal::fromRaw(999999999999999LL, 2))}), 1);
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  {
    FieldWriter batch(TJ_KEYJOBID, {"Contract"}, 100);
    EXPECT_EQ(batch.write({rt::Value(std::string("J2"))}, {rt::Value(rt::Decimal(5))}), 1);
    EXPECT_EQ(batch.write({rt::Value(std::string("J1"))}, {tooLarge}), -1);
    EXPECT_EQ(batch.failedRow(), 1u);
    EXPECT_FALSE(batch.flush());
  }
  ROLLBACK();
  readJob("J1");
  EXPECT_EQ(TJ.Contract.value().toString(), "0.00");
  readJob("J2");
  EXPECT_EQ(TJ.Contract.value().toString(), "9999999999999.99");
}

// While a walk is open, a company file's reads on the connection see the
// walk's snapshot: a row another station committed since reads as it was.
// db::latestReads parks the walk, the next read sees the commit, and the
// walk goes on where it stood. A server reads the commit either way.
TEST_P(DbTest, LatestReadsSeeWhatAnotherStationCommittedWhileAWalkIsOpen) {
  OPEN(TSTJOB);
  OPEN(TSTJOBALIAS);
  addJob("J1", "First");
  addJob("J2", "Second");
  addJob("J3", "Third");
  CLEAR(TJ);
  SET(TJ_KEYJOBID, TJ_KEYJOBID);
  NEXT(TSTJOB);
  ASSERT_EQ(TJ.JobID.clip(), "J1");
  renameElsewhere("J3", "Renamed");
  auto nameOf = [](const char* id) {
    CLEAR(TJA);
    TJA.JobID = id;
    GET(TSTJOBALIAS, TJA_KEYJOBID);
    return TJA.Name.clip();
  };
  if (!server()) {
    EXPECT_EQ(nameOf("J3"), "Third") << "the open walk's snapshot";
  }
  latestReads();
  EXPECT_EQ(nameOf("J3"), "Renamed");
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID.clip(), "J2");
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.Name.clip(), "Renamed");
}
