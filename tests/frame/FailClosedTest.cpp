// A read that fails and that the procedure reading it does not take over ends
// the procedure's work, whatever kind of statement read and however the code
// took the answer: nothing it writes after is written, the user is told once
// (standard warning 35 naming the table) and the procedure answers cancelled.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RecordedErrorsCompany.h"
#include "TempDir.h"
#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCPHASE.h"
#include "db/ColumnReader.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "db/FileManager.h"
#include "frame/CallByName.h"
#include "frame/MessageBox.h"
#include "ui/HeadlessDriver.h"

extern "C" int TLYJC_RUN(const char* name);

namespace failclosed {

using namespace tlyjc;

// The procedure under the boundary: reads as the case reads, takes what it
// read for an answer without looking, then writes a line.
std::function<void()> gReads;

void addCostLine(const char* job, const char* code) {
  static int made = 0;
  db::CLEAR(JCCOST);
  JCC.JobID = job;
  JCC.CostCode = code;
  JCC.CostType = "L";
  JCC.RecordID = std::string(job) + code + "L" + std::to_string(++made);
  db::ADD(JCCOST);
}

void ReadsThenWrites() {
  db::OPEN(JCHEADER);
  db::OPEN(JCCOST);
  gReads();
  addCostLine("100001", "0200");
  db::CLOSE(JCCOST);
  db::CLOSE(JCHEADER);
  GLOBALRESPONSE = RequestCompleted;
}

void ReadsThenWritesInATransaction() {
  db::OPEN(JCHEADER);
  db::OPEN(JCCOST);
  db::LOGOUT(5, {&JCCOST});
  addCostLine("100001", "0300");  // before the read: undone with the rest
  gReads();
  addCostLine("100001", "0200");
  db::COMMIT();
  db::CLOSE(JCCOST);
  db::CLOSE(JCHEADER);
  GLOBALRESPONSE = RequestCompleted;
}

std::int64_t costLines() {
  db::OPEN(JCCOST);
  const std::int64_t n = db::RECORDS(JCCOST);
  db::CLOSE(JCCOST);
  return n;
}

class FailClosedTest : public tlytest::RecordedErrorsCompany {
 protected:
  void SetUp() override {
    RecordedErrorsCompany::SetUp();
    if (HasFatalFailure()) return;
    db::OPEN(JCHEADER);
    for (const char* j : {"100001", "100002", "100003"}) {
      db::CLEAR(JCHEADER);
      JCH.JobID = j;
      db::ADD(JCHEADER);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    }
    db::CLOSE(JCHEADER);
    db::OPEN(JCCOST);
    addCostLine("100001", "0100");
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    db::CLOSE(JCCOST);
    RegisterProcedure("ReadsThenWrites", &ReadsThenWrites);
    RegisterProcedure("ReadsThenWritesInATransaction", &ReadsThenWritesInATransaction);
  }
  void TearDown() override {
    RegisterProcedure("ReadsThenWrites", nullptr);
    RegisterProcedure("ReadsThenWritesInATransaction", nullptr);
    RecordedErrorsCompany::TearDown();
  }
};

struct StatementCase {
  const char* what;
  const char* failing;  // the table whose reads fail (none: the read itself cannot be made)
  const char* told;     // the table the warning names
  std::function<void()> reads;
};

const StatementCase kStatementCases[] = {
    {"GET", "JCHEADER", "JCHeader",
     [] {
       db::CLEAR(JCHEADER);
       JCH.JobID = "100002";
       db::GET(JCHEADER, JCH_KEYJOBID);
     }},
    {"NEXT", "JCHEADER", "JCHeader",
     [] {
       db::CLEAR(JCHEADER);
       db::SET(JCH_KEYJOBID);
       for (db::NEXT(JCHEADER); !rt::ERRORCODE(); db::NEXT(JCHEADER)) {
       }
     }},
    {"PREVIOUS", "JCHEADER", "JCHeader",
     [] {
       db::CLEAR(JCHEADER);
       db::SET(JCH_KEYJOBID);
       db::PREVIOUS(JCHEADER);
     }},
    {"SET(file) walk", "JCHEADER", "JCHeader",
     [] {
       db::SET(JCHEADER);
       db::NEXT(JCHEADER);
     }},
    {"a narrow read", "JCHEADER", "JCHeader",
     [] { (void)db::readColumns(JCH_KEYJOBID, {"JobID"}, {}); }},
    {"a table not open", nullptr, "JCPhase",
     [] {
       db::CLEAR(JCPHASE);
       db::GET(JCPHASE, JCP_KEYJOBID);
     }},
};

TEST_F(FailClosedTest, AReadThatFailsUntakenEndsTheProcedureWritingNothingAndTellingOnce) {
  for (const char* procedure : {"ReadsThenWrites", "ReadsThenWritesInATransaction"})
    for (const StatementCase& c : kStatementCases) {
      SCOPED_TRACE(std::string(procedure) + ": " + c.what);
      const std::int64_t before = costLines();
      ui::Script s;
      s.answer(1, std::string("record from the ") + c.told + " file.");
      ui::HeadlessDriver d(s);
      gReads = c.reads;
      if (c.failing) db::failReads(c.failing, {.stays = true});
      GLOBALRESPONSE = RequestCompleted;
      EXPECT_EQ(TLYJC_RUN(procedure), 1);
      db::clearReadFaults();
      EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
      EXPECT_FALSE(db::inTransaction());
      EXPECT_EQ(costLines(), before);
      EXPECT_TRUE(d.ok()) << d.report();
      ASSERT_EQ(d.messages().size(), 1u);
      EXPECT_EQ(d.messages()[0].title, "Record Retrieval Error");
      EXPECT_EQ(db::ERRORCLASS::recorded(true).size(), 0u);  // the refused write told nothing of its own
    }
}

// A save through a file manager that the failed read refuses tells that read
// at once, as the save's own message would have been shown, and not again:
// a second save is refused without a word, nothing is written, and the
// procedure still answers cancelled with the one message.
std::size_t gTold = 0;
std::size_t gToldBySecondSave = 0;
void SavesTwiceThroughTheFileManager() {
  db::OPEN(JCHEADER);
  Access_JCCOST.Open();
  db::CLEAR(JCHEADER);
  JCH.JobID = "100002";
  db::GET(JCHEADER, JCH_KEYJOBID);
  for (const char* code : {"0400", "0500"}) {
    if (std::string(code) == "0500") gToldBySecondSave = gTold;
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "100001";
    JCC.CostCode = code;
    JCC.CostType = "L";
    JCC.RecordID = std::string("100001") + code + "L";
    EXPECT_NE(Access_JCCOST.Insert(), db::Level::Benign);
  }
  Access_JCCOST.Close();
  db::CLOSE(JCHEADER);
  GLOBALRESPONSE = RequestCompleted;
}

TEST_F(FailClosedTest, ASaveTheFailedReadRefusesTellsTheReadOnceThere) {
  RegisterProcedure("SavesTwiceThroughTheFileManager", &SavesTwiceThroughTheFileManager);
  const std::int64_t before = costLines();
  ui::HeadlessDriver d;
  gTold = gToldBySecondSave = 0;
  SetMessageHandler([](const MessageRequest& m) {
    ++gTold;
    EXPECT_EQ(m.title, "Record Retrieval Error");
    EXPECT_NE(m.text.find("record from the JCHeader file."), std::string::npos) << m.text;
    return kButtonOk;
  });
  db::failReads("JCHEADER", {.stays = true});
  EXPECT_EQ(TLYJC_RUN("SavesTwiceThroughTheFileManager"), 1);
  db::clearReadFaults();
  SetMessageHandler(nullptr);
  RegisterProcedure("SavesTwiceThroughTheFileManager", nullptr);
  EXPECT_EQ(gToldBySecondSave, 1u) << "told when the first save was refused";
  EXPECT_EQ(gTold, 1u);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_EQ(costLines(), before);
  EXPECT_EQ(db::ERRORCLASS::recorded(true).size(), 0u);  // no "... Inserting JCCost"
  EXPECT_TRUE(d.ok()) << d.report();
}

// A read that fails is the caller's once it says so (here by asking), and the
// procedure's writes go on; one that does not fail changes nothing.
TEST_F(FailClosedTest, AFailureTheProcedureTakesOverLeavesItsWritesAlone) {
  gReads = [] {
    const db::ReadMark mark = db::readMark();
    db::CLEAR(JCHEADER);
    JCH.JobID = "100002";
    db::GET(JCHEADER, JCH_KEYJOBID);
    EXPECT_TRUE(db::readFailureSince(mark));
  };
  const std::int64_t before = costLines();
  ui::HeadlessDriver d;
  db::failReads("JCHEADER", {.stays = true});
  EXPECT_EQ(TLYJC_RUN("ReadsThenWrites"), 0);
  db::clearReadFaults();
  EXPECT_EQ(costLines(), before + 1);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(d.messages().empty());
  // "Record not found" is no failure.
  gReads = [] {
    db::CLEAR(JCHEADER);
    JCH.JobID = "999999";
    db::GET(JCHEADER, JCH_KEYJOBID);
  };
  EXPECT_EQ(TLYJC_RUN("ReadsThenWrites"), 0);
  EXPECT_EQ(costLines(), before + 2);
  EXPECT_TRUE(d.messages().empty());
}

}  // namespace failclosed
