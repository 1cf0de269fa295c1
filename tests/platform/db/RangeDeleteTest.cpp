// A key range deleted in one statement per table, with the declared delete
// relations: cascades to children and grandchildren, cleared links,
// restricting children refusing the whole delete.
#include "DbFixture.h"
#include "db/RangeDelete.h"
#include "db/Relations.h"

// Declares five small tables of its own and checks deleteKeyRange on them, on both backends.
// RDPHASE is the parent: its RecordID leads to RDASSIGN and RDMARK, RDASSIGN's Code leads on to
// RDNOTE, and its JobID leads to RDGUARD. The fixture registers these relations and fills four of
// the tables before each test. A test then deletes a range of RDP_KEYJOB and compares the text of
// tables() with what should remain. RDGUARD stays empty unless a test adds a row.
#define TLY_FIELDS_RDPHASE(F) F(TEXT, JobID, 10) F(LONG, PhaseNo) F(LONG, RecordID)
#define TLY_KEYS_RDPHASE(K) K(KEYJOB, UNIQUE | NOCASE, "JobID,PhaseNo") K(KEYRECORD, UNIQUE, "RecordID")
TLY_DECLARE_TABLE(RDPHASE, RDP, TLY_FIELDS_RDPHASE, TLY_KEYS_RDPHASE)
TLY_DEFINE_TABLE(RDPHASE, RDP)
#define TLY_FIELDS_RDASSIGN(F) F(LONG, PhaseRec) F(TEXT, Code, 10)
#define TLY_KEYS_RDASSIGN(K) K(KEYPHASE, DUP, "PhaseRec,Code")
TLY_DECLARE_TABLE(RDASSIGN, RDA, TLY_FIELDS_RDASSIGN, TLY_KEYS_RDASSIGN)
TLY_DEFINE_TABLE(RDASSIGN, RDA)
#define TLY_FIELDS_RDNOTE(F) F(TEXT, Code, 10)
#define TLY_KEYS_RDNOTE(K) K(KEYCODE, DUP, "Code")
TLY_DECLARE_TABLE(RDNOTE, RDN, TLY_FIELDS_RDNOTE, TLY_KEYS_RDNOTE)
TLY_DEFINE_TABLE(RDNOTE, RDN)
#define TLY_FIELDS_RDMARK(F) F(LONG, PhaseRec) F(TEXT, Label, 10)
#define TLY_KEYS_RDMARK(K) K(KEYLABEL, UNIQUE, "Label")
TLY_DECLARE_TABLE(RDMARK, RDM, TLY_FIELDS_RDMARK, TLY_KEYS_RDMARK)
TLY_DEFINE_TABLE(RDMARK, RDM)
#define TLY_FIELDS_RDGUARD(F) F(TEXT, JobID, 10)
#define TLY_KEYS_RDGUARD(K) K(KEYJOB, DUP, "JobID")
TLY_DECLARE_TABLE(RDGUARD, RDG, TLY_FIELDS_RDGUARD, TLY_KEYS_RDGUARD)
TLY_DEFINE_TABLE(RDGUARD, RDG)

using namespace db;

namespace {

class RangeDelete : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to stop itself.
    if (IsSkipped()) return;
    // SetUp runs before each test on each backend, but a local static is initialised once per
    // process, so each relation is registered a single time.
    static const bool once = [] {
      addRelation({"RDPHASE", "RDASSIGN", {{"RecordID", "PhaseRec"}}, RI::None, RI::Cascade});
      addRelation({"RDASSIGN", "RDNOTE", {{"Code", "Code"}}, RI::None, RI::Cascade});
      addRelation({"RDPHASE", "RDMARK", {{"RecordID", "PhaseRec"}}, RI::None, RI::Clear});
      addRelation({"RDPHASE", "RDGUARD", {{"JobID", "JobID"}}, RI::None, RI::Restrict});
      return true;
    }();
    (void)once;
    for (File* f : {static_cast<File*>(&RDPHASE), static_cast<File*>(&RDASSIGN), static_cast<File*>(&RDNOTE),
                    static_cast<File*>(&RDMARK), static_cast<File*>(&RDGUARD)})
      OPEN(*f);
    // Phases J1/1, J1/2 and J2/1, each with an assignment whose code has a
    // note, and marks on J1/1 and J2/1.
    phase("J1", 1, 11, "A");
    phase("J1", 2, 12, "B");
    phase("J2", 1, 21, "C");
    mark(11, "m11");
    mark(21, "m21");
  }
  // The cascade follows equal values: rec is both the phase's RecordID and the assignment's
  // PhaseRec, and code is in both the assignment and the note. Each phase needs its own rec, as
  // KEYRECORD is unique.
  static void phase(const char* job, int no, int rec, const char* code) {
    CLEAR(RDP);
    RDP.JobID = job;
    RDP.PhaseNo = no;
    RDP.RecordID = rec;
    ADD(RDPHASE);
    CLEAR(RDA);
    RDA.PhaseRec = rec;
    RDA.Code = code;
    ADD(RDASSIGN);
    CLEAR(RDN);
    RDN.Code = code;
    ADD(RDNOTE);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  static void mark(int rec, const char* label) {
    CLEAR(RDM);
    RDM.PhaseRec = rec;
    RDM.Label = label;
    ADD(RDMARK);
  }
  // Every table's rows, in file order.
  static std::string tables() {
    // After SetUp the text is "J1/1 J1/2 J2/1 | A B C | A B C | m11=11 m21=21".
    std::string out;
    SET(RDPHASE);
    for (NEXT(RDPHASE); !rt::ERRORCODE(); NEXT(RDPHASE))
      out += RDP.JobID.clip() + "/" + std::to_string(RDP.PhaseNo) + " ";
    out += "|";
    SET(RDASSIGN);
    for (NEXT(RDASSIGN); !rt::ERRORCODE(); NEXT(RDASSIGN)) out += " " + RDA.Code.clip();
    out += " |";
    SET(RDNOTE);
    for (NEXT(RDNOTE); !rt::ERRORCODE(); NEXT(RDNOTE)) out += " " + RDN.Code.clip();
    out += " |";
    SET(RDMARK);
    for (NEXT(RDMARK); !rt::ERRORCODE(); NEXT(RDMARK)) out += " " + RDM.Label.clip() + "=" + std::to_string(RDM.PhaseRec);
    // Each loop ends on the error NEXT sets after the last row; clearing it keeps it from the
    // caller's next check.
    rt::clearError();
    return out;
  }
};

}  // namespace

TEST_P(RangeDelete, TakesTheRangeWithItsChildrenAndClearsLinks) {
  struct Case {
    std::vector<rt::Value> leading;
    std::int64_t deleted;
    const char* after;
  } cases[] = {
      {{rt::Value("j1  ")}, 2, "J2/1 | C | C | m11=0 m21=21"},  // compared as the key compares: without case
      {{rt::Value("J1"), rt::Value(2)}, 1, "J1/1 J2/1 | A C | A C | m11=11 m21=21"},
      {{rt::Value("J9")}, 0, "J1/1 J1/2 J2/1 | A B C | A B C | m11=11 m21=21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // The count is of RDPHASE rows alone: deleting J1 gives 2, though two assignments and two
    // notes go too and m11 is cleared to 0.
    EXPECT_EQ(deleteKeyRange(RDP_KEYJOB, c.leading), c.deleted) << rt::ERROR() << " " << rt::FILEERROR();
    EXPECT_EQ(rt::ERRORCODE(), 0);
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(tables(), c.after);
    const std::int64_t left = RECORDS(RDPHASE);
    // With no leading values the range is the whole key, so this empties the table for the next
    // case.
    ASSERT_EQ(deleteKeyRange(RDP_KEYJOB, {}), left);
    // Cleared marks outlive their phase, and the unique KEYLABEL would refuse a second "m11"
    // below.
    for (File* f : {static_cast<File*>(&RDNOTE), static_cast<File*>(&RDMARK)}) EMPTY(*f);
    phase("J1", 1, 11, "A");
    phase("J1", 2, 12, "B");
    phase("J2", 1, 21, "C");
    mark(11, "m11");
    mark(21, "m21");
  }
}

// A cleared link is a write of the row: a station that read it before gets
// 89 when it saves.
TEST_P(RangeDelete, AClearedRowIsChangedForItsReaders) {
  CLEAR(RDM);
  RDM.Label = "m11";
  GET(RDMARK, RDM_KEYLABEL);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  ASSERT_EQ(deleteKeyRange(RDP_KEYJOB, {rt::Value("J1")}), 2);
  // The delete changed PhaseRec, not Label, yet the save is refused: the check is on the row, not
  // on the field being saved.
  RDM.Label = "renamed";
  PUT(RDMARK);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
}

TEST_P(RangeDelete, ARestrictingChildRefusesTheWholeDelete) {
  CLEAR(RDG);
  RDG.JobID = "J2";
  ADD(RDGUARD);
  const std::string before = tables();
  std::string refusedBy;
  // -1 means refused, as distinct from 0 for a range that holds no rows.
  EXPECT_EQ(deleteKeyRange(RDP_KEYJOB, {rt::Value("J2")}, &refusedBy), -1);
  EXPECT_EQ(rt::ERRORCODE(), rt::kAccessDenied);
  EXPECT_EQ(refusedBy, "RDGUARD");
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(tables(), before);
  // Other jobs are not held by it.
  EXPECT_EQ(deleteKeyRange(RDP_KEYJOB, {rt::Value("J1")}, &refusedBy), 2);
}

// Without the relations only the range goes: children stay as they were
// (links not cleared, a restricting child refusing nothing).
TEST_P(RangeDelete, ChildrenUntouchedLeavesEveryOtherTableAlone) {
  CLEAR(RDG);
  RDG.JobID = "J1";
  ADD(RDGUARD);
  EXPECT_EQ(deleteKeyRange(RDP_KEYJOB, {rt::Value("j1")}, nullptr, Children::Untouched), 2);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  // The marks keep 11 although no phase has that RecordID now.
  EXPECT_EQ(tables(), "J2/1 | A B C | A B C | m11=11 m21=21");
  EXPECT_EQ(RECORDS(RDGUARD), 1);
}

// Inside the caller's transaction the delete is the caller's to undo.
TEST_P(RangeDelete, InTheCallersTransactionItRollsBackWithIt) {
  const std::string before = tables();
  LOGOUT(5, RDPHASE);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  ASSERT_EQ(deleteKeyRange(RDP_KEYJOB, {rt::Value("J1")}), 2);
  // The delete must not commit a transaction it did not start, or the ROLLBACK below would restore
  // nothing.
  EXPECT_TRUE(inTransaction());
  ROLLBACK();
  EXPECT_EQ(tables(), before);
}

TEST_P(RangeDelete, MoreValuesThanTheKeyHasAreRefused) {
  // KEYJOB has two fields, JobID and PhaseNo, so a third value has nothing to match. The answer is
  // -1 as for a restricting child, but the error code differs.
  EXPECT_EQ(deleteKeyRange(RDP_KEYJOB, {rt::Value("J1"), rt::Value(1), rt::Value(3)}), -1);
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileDriver);
  EXPECT_EQ(RECORDS(RDPHASE), 3);
}

TLY_BOTH_BACKENDS(RangeDelete);
