/*
 * Checks the record operations of a database file: open, add, fetch by key, save, delete, walk,
 * remember a position and number rows automatically. Data passes through the shared record buffers
 * TJ, TJA and TC: a test fills key fields there, calls an operation, then reads the buffer and
 * rt::ERRORCODE(). Later operations can replace both, so the checks follow directly on the call
 * they concern. Walks depend on state too: SET or RESET chooses the order and the starting place,
 * and NEXT or PREVIOUS moves on from there.
 */
#include <vector>

#include "DbFixture.h"

using namespace db;

namespace {

// Collects job ids from the present position until a step reports an error, which is how the end
// of a walk shows. The caller must SET the file first. The key only names the file to step
// through; the order is the one last SET. The TJ buffer is overwritten on the way.
std::vector<std::string> walk(const Key& k, bool forward = true) {
  std::vector<std::string> ids;
  File& f = k.file();
  for (;;) {
    forward ? NEXT(f) : PREVIOUS(f);
    if (rt::ERRORCODE()) break;
    ids.push_back(std::string(TJ.JobID.clipped()));
  }
  return ids;
}

}  // namespace

TEST_P(DbTest, MetadataFromDeclaration) {
  const TableMeta& m = TSTJOB_Meta();
  ASSERT_EQ(m.fields().size(), 8u);
  // Field names are found with or without the prefix and in either case.
  const int f = m.findField("tj:contract");
  ASSERT_GE(f, 0);
  EXPECT_EQ(m.fields()[f].kind, FieldKind::DECIMAL);
  EXPECT_EQ(m.fields()[f].precision, 15);
  EXPECT_EQ(m.fields()[f].scale, 2);
  EXPECT_EQ(m.fields()[m.findField("Monthly")].dim, 3);
  EXPECT_EQ(m.keys()[TSTJOB_KeyIndex::KEYSTARTED].comps.size(), 2u);
  EXPECT_TRUE(m.keys()[TSTJOB_KeyIndex::KEYSTARTED].comps[0].desc);
  EXPECT_EQ(TJ_KEYNAME.index, 1);
  EXPECT_EQ(TJA_KEYNAME.decl, &TSTJOBALIAS_Decl);

  CLEAR(TJ);
  EXPECT_TRUE(m.set(&TJ, "JOBID", rt::Value("J1")));
  // The text has three decimals and the field two, so 1234.567 is rounded to 1234.57, not cut to
  // 1234.56.
  EXPECT_TRUE(m.set(&TJ, "Contract", rt::Value("1234.567")));
  // Subscripts in field names count from 1, so Monthly[2] is the C++ element Monthly[1].
  EXPECT_TRUE(m.set(&TJ, "Monthly[2]", rt::Value(7)));
  EXPECT_EQ(TJ.JobID, "J1");
  EXPECT_EQ(m.get(&TJ, "contract").toText(), "1234.57");
  EXPECT_EQ(TJ.Monthly[1].value(), rt::Decimal(7));
  EXPECT_FALSE(m.set(&TJ, "Nope", rt::Value(1)));
}

TEST_P(DbTest, AddGetPutDeleteRoundTrip) {
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  CLEAR(TJ);
  TJ.JobID = "A100";
  TJ.Name = "Bridge  ";
  // Raw 123456 with two decimals is 1234.56.
  TJ.Contract = rt::Decimal::fromRaw(123456, 2);
  TJ.Ratio = 0.25;
  TJ.Monthly[2] = rt::Decimal(5);
  TJ.Notes = "line one\nline two";
  ADD(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);

  CLEAR(TJ);
  TJ.JobID = "a100";  // NOCASE key
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(TJ.Name, "Bridge");
  EXPECT_EQ(TJ.Contract.raw(), 123456);
  EXPECT_EQ(TJ.Ratio, 0.25);
  EXPECT_EQ(TJ.Monthly[2].value(), rt::Decimal(5));
  EXPECT_EQ(TJ.Notes, "line one\nline two");

  TJ.Name = "Tunnel";
  PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  CLEAR(TJ);
  TJ.JobID = "A100";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(TJ.Name, "Tunnel");

  DELETE(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  // JobID is not assigned again, so this looks for whatever id the buffer holds after the delete;
  // the record count below shows independently that the table is empty.
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotFound);
  EXPECT_EQ(RECORDS(TSTJOB), 0);
  CLOSE(TSTJOB);
}

TEST_P(DbTest, ErrorCodesOfTheRuntime) {
  CLEAR(TJ);
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileNotOpen);
  OPEN(TSTJOB);
  addJob("X1", "One");
  addJob("X2", "Two");
  CLEAR(TJ);
  // Differs from X1 only in case, which the NOCASE key treats as equal.
  TJ.JobID = "x1";
  ADD(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kDuplicateKey);
  EXPECT_EQ(rt::ERROR(), "Creates Duplicate Key");
  // PUT that would duplicate a unique key is refused too.
  TJ.JobID = "X2";
  // The fetch makes X2 the current row, so the PUT below tries to rename that row to an id already
  // taken.
  GET(TSTJOB, TJ_KEYJOBID);
  TJ.JobID = "X1";
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kDuplicateKey);
  // Two rows exist, so the first two NEXTs succeed and the third runs off the end.
  SET(TJ_KEYJOBID);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotAvailable);
  CLOSE(TSTJOB);
  CLOSE(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileNotOpen);
  // Read-only access refuses writes.
  OPEN(TSTJOB, ReadOnly | DenyNone);
  // X3 is an unused id, so the refusal can only come from the access mode and not from a
  // duplicate.
  CLEAR(TJ);
  TJ.JobID = "X3";
  ADD(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kAccessDenied);
  CLOSE(TSTJOB);
}

TEST_P(DbTest, WalksInKeyOrderBothWaysAndFromAStart) {
  OPEN(TSTJOB);
  addJob("B", "beta", 10);
  addJob("D", "Delta", 30);
  addJob("A", "alpha", 20);
  addJob("C", "Gamma", 20);
  addJob("E", "epsilon", 5);

  SET(TJ_KEYJOBID);
  EXPECT_EQ(walk(TJ_KEYJOBID), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  SET(TJ_KEYJOBID);
  EXPECT_EQ(walk(TJ_KEYJOBID, false), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
  // NOCASE name order
  SET(TJ_KEYNAME);
  // Comparing bytes would put the capitals first and give D, C, A, B, E.
  EXPECT_EQ(walk(TJ_KEYNAME), (std::vector<std::string>{"A", "B", "D", "E", "C"}));
  // descending date, then job id
  SET(TJ_KEYSTARTED);
  // A and C share the date 20, so the id decides between them, ascending although the date
  // descends.
  EXPECT_EQ(walk(TJ_KEYSTARTED), (std::vector<std::string>{"D", "A", "C", "B", "E"}));
  SET(TJ_KEYSTARTED);
  EXPECT_EQ(walk(TJ_KEYSTARTED, false), (std::vector<std::string>{"E", "B", "C", "A", "D"}));
  // start position from the buffer
  CLEAR(TJ);
  TJ.JobID = "c";
  // Passing the key twice starts the walk at the buffer's values. The start is inclusive and
  // ignores case, so "c" begins with row C.
  SET(TJ_KEYJOBID, TJ_KEYJOBID);
  EXPECT_EQ(walk(TJ_KEYJOBID), (std::vector<std::string>{"C", "D", "E"}));
  CLEAR(TJ);
  // No row has this id; going backwards, the walk begins at the nearest one below it, B.
  TJ.JobID = "BB";
  SET(TJ_KEYJOBID, TJ_KEYJOBID);
  EXPECT_EQ(walk(TJ_KEYJOBID, false), (std::vector<std::string>{"B", "A"}));
  CLEAR(TJ);
  // The start lies among the rows dated 20, at id B. A (20) comes before it and is passed over, C
  // (20) is first, then the lower dates 10 and 5 follow.
  TJ.Started = 20;
  TJ.JobID = "B";
  SET(TJ_KEYSTARTED, TJ_KEYSTARTED);
  EXPECT_EQ(walk(TJ_KEYSTARTED), (std::vector<std::string>{"C", "B", "E"}));
  // file order
  SET(TSTJOB);
  // Rows come in the order they were added, although a key is passed to walk().
  EXPECT_EQ(walk(TJ_KEYJOBID), (std::vector<std::string>{"B", "D", "A", "C", "E"}));
  // turning round in the middle
  SET(TJ_KEYJOBID);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "C");
  // Turning round steps off the current row, so C is not returned a second time.
  PREVIOUS(TSTJOB);
  EXPECT_EQ(TJ.JobID, "B");
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "C");
}

TEST_P(DbTest, WalkKeepsItsPlaceAcrossGetsAndWrites) {
  OPEN(TSTJOB);
  for (const char* id : {"A", "B", "C", "D", "E", "F"}) addJob(id, id);
  SET(TJ_KEYJOBID);
  std::vector<std::string> seen;
  for (;;) {
    NEXT(TSTJOB);
    if (rt::ERRORCODE()) break;
    const std::string id(TJ.JobID.clipped());
    seen.push_back(id);
    if (id == "B") {
      // a keyed fetch of another row in between
      TJ.JobID = "E";
      // This replaces the buffer with row E, yet the next NEXT must still give C.
      GET(TSTJOB, TJ_KEYJOBID);
      ASSERT_EQ(rt::ERRORCODE(), 0);
    } else if (id == "C") {
      DELETE(TSTJOB);  // delete the current row while walking
      ASSERT_EQ(rt::ERRORCODE(), 0);
    } else if (id == "D") {
      TJ.Name = "changed";
      PUT(TSTJOB);
      ASSERT_EQ(rt::ERRORCODE(), 0);
      addJob("DD", "added behind");  // a row ahead of the walk
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "DD", "E", "F"}));
  // Six rows, less the deleted C, plus DD.
  EXPECT_EQ(RECORDS(TSTJOB), 6);
}

TEST_P(DbTest, PositionAndReset) {
  OPEN(TSTJOB);
  // With equal names, a position in name order must hold more than the name to tell these rows
  // apart.
  for (const char* id : {"A", "B", "C", "D"}) addJob(id, "same");
  SET(TJ_KEYNAME);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "B");
  const std::string pos = POSITION(TSTJOB);
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "C");
  // After RESET the next step returns the remembered row itself, in either direction, rather than
  // its neighbour.
  RESET(TJ_KEYNAME, pos);
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "B");
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "C");
  RESET(TJ_KEYNAME, pos);
  PREVIOUS(TSTJOB);
  EXPECT_EQ(TJ.JobID, "B");
  PREVIOUS(TSTJOB);
  EXPECT_EQ(TJ.JobID, "A");
  SET(TSTJOB);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  const std::string filePos = POSITION(TSTJOB);
  RESET(TSTJOB, filePos);
  PREVIOUS(TSTJOB);
  EXPECT_EQ(TJ.JobID, "C");
  CLEAR(TJ);
  // The position was taken in name order, but it still fetches its row after the file has been
  // switched to file order.
  REGET(TSTJOB, pos);
  EXPECT_EQ(TJ.JobID, "B");
}

// A position whose last key text ends in digits must not run into the row id.
TEST_P(DbTest, RegetWhenTheKeyTextEndsInDigits) {
  OPEN(TSTJOB);
  // The order of adding differs from the key order A1, A10, A100, so the first row added is the
  // last one walked.
  for (const char* id : {"A100", "A1", "A10"}) addJob(id, "same");
  SET(TJ_KEYJOBID);
  NEXT(TSTJOB);
  ASSERT_EQ(TJ.JobID, "A1");
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  ASSERT_EQ(TJ.JobID, "A100");
  const std::string pos = POSITION(TSTJOB);
  CLEAR(TJ);
  REGET(TSTJOB, pos);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(TJ.JobID, "A100");
}

TEST_P(DbTest, AutoNumberWithinTheKeyPrefix) {
  OPEN(TSTCOST);
  for (const char* job : {"J1", "J1", "J2", "J1"}) {
    CLEAR(TC);
    TC.JobID = job;
    ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  // The last row added is the third for J1; J2's row in between has not used up a number. ADD
  // leaves the number it gave in the buffer.
  EXPECT_EQ(TC.LineNo, 3);
  CLEAR(TC);
  TC.JobID = "J2";
  ADD(TSTCOST);
  EXPECT_EQ(TC.LineNo, 2);
  // OPT key leaves rows with a blank cost code out.
  TC.CostCode = "100";
  // Saves the J2 row just added, making it the only one of five rows with a cost code.
  PUT(TSTCOST);
  SET(TC_KEYCODE);
  int n = 0;
  for (NEXT(TSTCOST); !rt::ERRORCODE(); NEXT(TSTCOST)) ++n;
  EXPECT_EQ(n, 1);
}

TEST_P(DbTest, AliasHasItsOwnBufferAndWalk) {
  OPEN(TSTJOB);
  OPEN(TSTJOBALIAS);
  // The rows are added through TSTJOB alone, and the alias walk must find them too.
  for (const char* id : {"A", "B", "C"}) addJob(id, id);
  SET(TJ_KEYJOBID);
  SET(TJA_KEYJOBID);
  NEXT(TSTJOB);
  NEXT(TSTJOBALIAS);
  NEXT(TSTJOBALIAS);
  // The alias has already moved two rows on, yet this is only the second step of TSTJOB's own
  // walk, so it gives B and not C.
  NEXT(TSTJOB);
  EXPECT_EQ(TJ.JobID, "B");
  EXPECT_EQ(TJA.JobID, "B");
  NEXT(TSTJOBALIAS);
  EXPECT_EQ(TJA.JobID, "C");
  EXPECT_EQ(TJ.JobID, "B");
}
