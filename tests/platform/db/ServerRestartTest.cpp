// The company's server stops and starts again under the running program
// (a server of the test's own: the tests' shared one is never stopped).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/ConnectionLoss.h"
#include "db/StoredOrderRead.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "rt/Errors.h"
#include "support/ServerCompany.h"
#include "support/ServerRestart.h"

using namespace db;

namespace {

class ServerRestartTest : public tlytest::WithPrivateServer<::testing::Test> {
 protected:
  void SetUp() override {
    if (server().uri().empty()) GTEST_SKIP() << server().why();
    schema_ = std::make_unique<tlytest::ServerSchema>(server().uri());
    if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
    ASSERT_TRUE(Company::create(schema_->location())) << Company::message();
    ERRORCLASS::setPrint(false);
    ERRORCLASS::recorded(true);
    OPEN(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  }
  void TearDown() override {
    WithPrivateServer::TearDown();
    if (server().uri().empty()) return;
    CLOSE(TSTJOB);
    Company::close();
    schema_.reset();
    ERRORCLASS::setPrint(true);
  }
  static void restart() {
    ASSERT_TRUE(server().down());
    ASSERT_TRUE(server().up());
  }
  static void addJob(const std::string& id) {
    CLEAR(TJ);
    TJ.JobID = id;
    ADD(TSTJOB);
  }
  // The jobs on file, read through an alias on the thread's connection.
  static std::string jobsOnFile() {
    OPEN(TSTJOBALIAS);
    std::string ids;
    SET(TJA_KEYJOBID);
    for (NEXT(TSTJOBALIAS); !rt::ERRORCODE(); NEXT(TSTJOBALIAS)) ids += TJA.JobID.clip() + " ";
    const int end = rt::ERRORCODE();
    CLOSE(TSTJOBALIAS);
    return end == rt::kRecordNotAvailable ? ids : "read failed: " + rt::FILEERROR();
  }
  static std::string lastTitle() {
    auto r = ERRORCLASS::recorded();
    return r.empty() ? std::string() : r.back().title;
  }
  static std::string lastText() {
    auto r = ERRORCLASS::recorded();
    return r.empty() ? std::string() : r.back().text;
  }

  std::unique_ptr<tlytest::ServerSchema> schema_;
};

const std::string kAgain =
    "||The program connects to the server again at your next step; try again once the server is back.";

}  // namespace

// A walk over more rows than the server sends at once goes on past the
// restart: the first step after it finds the connection gone, takes a new
// one, keeps the table open and resumes just after the last row it gave.
TEST_F(ServerRestartTest, AWalkGoesOnWhereItWasAfterTheServerRestarts) {
  for (int i = 1; i <= 20; ++i) addJob("J" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  SET(TJ_KEYJOBID);
  NEXT(TSTJOB);
  NEXT(TSTJOB);
  ASSERT_EQ(TJ.JobID.clip(), "J02");
  restart();
  // The rows of the walk's first batch are in hand; the step that needs
  // the next batch meets the closed connection once.
  std::string seen;
  int lostSteps = 0;
  for (int guard = 0; guard < 40; ++guard) {
    NEXT(TSTJOB);
    if (rt::ERRORCODE() == rt::kRecordNotAvailable) break;
    if (rt::ERRORCODE()) {
      EXPECT_TRUE(connectionLost()) << rt::ERRORCODE() << " " << rt::FILEERROR();
      ++lostSteps;
      continue;
    }
    seen += TJ.JobID.clip() + " ";
  }
  EXPECT_EQ(seen, "J03 J04 J05 J06 J07 J08 J09 J10 J11 J12 J13 J14 J15 J16 J17 J18 J19 J20 ");
  EXPECT_EQ(lostSteps, 1);
  // The table is still open on the new connection.
  CLEAR(TJ);
  TJ.JobID = "J07";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_EQ(RECORDS(TSTJOB), 20);
}

// The server restarted while the station was idle: the next save looks
// at its connection first and goes through without a word.
TEST_F(ServerRestartTest, ASaveAfterARestartWhileIdleGoesThrough) {
  addJob("J1");
  restart();
  LOGOUT(1, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
  addJob("J2");
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  COMMIT();
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(jobsOnFile(), "J1 J2 ");
}

// The server stops inside a transaction: it undid the transaction, so
// nothing the caller does before ending it reaches the company (not even on
// a new connection); after its ROLLBACK the next transaction works.
TEST_F(ServerRestartTest, ALossInsideATransactionUndoesItAndNothingAfterIsWrittenAlone) {
  LOGOUT(1, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  addJob("J1");
  ASSERT_EQ(rt::ERRORCODE(), 0);
  ASSERT_TRUE(server().down());
  addJob("J2");
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileDriver);
  EXPECT_TRUE(connectionLost()) << rt::FILEERRORCODE() << " " << rt::FILEERROR();
  EXPECT_EQ(rt::ERROR(), "Connection To The Server Lost");
  ASSERT_TRUE(server().up());
  addJob("J3");  // the caller goes on regardless: refused, not written alone
  EXPECT_TRUE(connectionLost()) << rt::ERRORCODE() << " " << rt::FILEERROR();
  EXPECT_TRUE(inTransaction()) << "still the caller's to end";
  ROLLBACK();
  EXPECT_TRUE(connectionLost()) << "the loss stays the error: " << rt::ERRORCODE();
  EXPECT_FALSE(inTransaction());
  EXPECT_EQ(jobsOnFile(), "");
  LOGOUT(1, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  addJob("J4");
  COMMIT();
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(jobsOnFile(), "J4 ");
}

// A COMMIT after the loss commits nothing and says why; the ROLLBACK a
// caller makes after a failed COMMIT is no error of its own.
TEST_F(ServerRestartTest, ACommitAfterTheLossFailsAndTheRollbackAfterItIsQuiet) {
  LOGOUT(1, TSTJOB);
  addJob("J1");
  ASSERT_EQ(rt::ERRORCODE(), 0);
  restart();
  COMMIT();
  EXPECT_TRUE(connectionLost()) << rt::ERRORCODE() << " " << rt::FILEERROR();
  ROLLBACK();
  EXPECT_TRUE(connectionLost()) << "not 91: " << rt::ERRORCODE();
  EXPECT_EQ(jobsOnFile(), "");
}

// While the server is down every step says the connection is lost, the ones
// after the first that it cannot be made again; the first step after the
// server is back works.
TEST_F(ServerRestartTest, WhileTheServerIsDownEachStepSaysSoAndTheFirstAfterWorks) {
  addJob("J1");
  ASSERT_TRUE(server().down());
  for (int step = 0; step < 2; ++step) {
    CLEAR(TJ);
    TJ.JobID = "J1";
    GET(TSTJOB, TJ_KEYJOBID);
    EXPECT_TRUE(connectionLost()) << step << ": " << rt::ERRORCODE() << " " << rt::FILEERROR();
  }
  EXPECT_NE(connectionLostText("reading TSTJOB", LostWork::Read).find("|The server cannot be reached yet ("),
            std::string::npos)
      << connectionLostText("reading TSTJOB", LostWork::Read);
  // A table opened meanwhile opens (a window's tables are not told one by
  // one); its first read says why it cannot be done.
  OPEN(TSTJOBALIAS);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  SET(TJA_KEYJOBID);
  EXPECT_TRUE(connectionLost()) << rt::ERRORCODE();
  ASSERT_TRUE(server().up());
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(TJ.JobID.clip(), "J1");
  SET(TJA_KEYJOBID);
  NEXT(TSTJOBALIAS);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(TJA.JobID.clip(), "J1");
  CLOSE(TSTJOBALIAS);
}

// A file manager's failed save says the connection was lost, in a titled
// box, and what became of the save: undone whole inside a transaction,
// perhaps not saved outside one, not saved while the server cannot be
// reached.
TEST_F(ServerRestartTest, AFailedSaveIsToldAsALostConnectionWithWhatBecameOfIt) {
  Access_TSTJOB.SetName("TstJob");
  CLEAR(TJ);
  TJ.JobID = "J1";
  ASSERT_EQ(Access_TSTJOB.Insert(), Level::Benign);

  LOGOUT(1, TSTJOB);
  ASSERT_TRUE(server().down());
  TJ.Name = "In a transaction";
  EXPECT_NE(Access_TSTJOB.Update(), Level::Benign);
  EXPECT_EQ(lastTitle(), "Connection Lost");
  EXPECT_EQ(lastText(),
            "The connection to the company's server was lost while saving TstJob.  Nothing of the change was saved: "
            "the server undid all of it." + kAgain);
  ROLLBACK();

  // Down still: the new connection cannot be made.
  TJ.Name = "While down";
  EXPECT_NE(Access_TSTJOB.Update(), Level::Benign);
  EXPECT_EQ(lastTitle(), "Connection Lost");
  EXPECT_EQ(lastText().rfind("The connection to the company's server was lost while saving TstJob.  Nothing was "
                             "saved.|The server cannot be reached yet (",
                             0),
            0u)
      << lastText();

  ASSERT_TRUE(server().up());
  CLEAR(TJ);
  TJ.JobID = "J1";
  ASSERT_EQ(Access_TSTJOB.Fetch(TJ_KEYJOBID), Level::Benign);
  restart();  // outside a transaction this time, and the table already open
  TJ.Name = "Alone";
  EXPECT_NE(Access_TSTJOB.Update(), Level::Benign);
  EXPECT_EQ(lastText(),
            "The connection to the company's server was lost while saving TstJob.  It may not have been saved: look "
            "at it again once the server is back." + kAgain);
  // The next save goes through on a new connection, over the row as read.
  TJ.Name = "Saved";
  EXPECT_EQ(Access_TSTJOB.Update(), Level::Benign) << lastText();
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(TJ.Name.clip(), "Saved");
}

// A read inside another's visit that meets the restart and then takes the
// new connection leaves the outer read's kept statement its own (it was
// whole in hand): both end cleanly.
TEST_F(ServerRestartTest, AReadInsideAVisitThatTakesTheNewConnectionLeavesTheOuterReadWhole) {
  addJob("J1");
  addJob("J2");
  std::vector<std::string> outer, inner;
  bool innerAfterLoss = false;
  const bool read = eachStoredRow(TSTJOB_Decl, {"JobID"}, [&](const ColumnRow& r) {
    outer.emplace_back(r.text(0));
    if (outer.size() > 1) return;
    restart();
    const auto collect = [&](const ColumnRow& row) { inner.emplace_back(row.text(0)); };
    EXPECT_FALSE(eachStoredRow(TSTJOB_Decl, {"JobID"}, collect, StoredRowIds::Skip)) << "the loss, met";
    EXPECT_TRUE(connectionLost());
    innerAfterLoss = eachStoredRow(TSTJOB_Decl, {"JobID"}, collect, StoredRowIds::Skip);
  });
  EXPECT_TRUE(read) << rt::FILEERROR();
  EXPECT_TRUE(innerAfterLoss) << rt::FILEERROR();
  std::sort(outer.begin(), outer.end());
  std::sort(inner.begin(), inner.end());
  EXPECT_EQ(outer, (std::vector<std::string>{"J1", "J2"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"J1", "J2"}));
  // The kept statement serves the next read on the new connection.
  std::vector<std::string> again;
  EXPECT_TRUE(eachStoredRow(TSTJOB_Decl, {"JobID"}, [&](const ColumnRow& r) { again.emplace_back(r.text(0)); }));
  EXPECT_EQ(again.size(), 2u);
}

// The server stops while a transaction's start waits for another station's
// hold on the company: the start says the connection was lost, not that the
// other station is writing (error 48). The server goes at once, once the
// start waits: a stop that ended the other station's connection first would
// hand the hold to the start before its own connection ended.
TEST_F(ServerRestartTest, AStartCutWhileWaitingForAnotherStationSaysTheConnectionWasLost) {
  auto other = openConnection(schema_->location());
  ASSERT_TRUE(other && other->exec("BEGIN; SELECT pg_advisory_xact_lock(7405, hashtext(current_schema()))"));
  std::thread stop([location = schema_->location()] {
    {
      // Until the start waits for the hold (at most five seconds).
      auto watcher = openConnection(location);
      for (int i = 0; watcher && i < 500; ++i) {
        auto st = watcher->prepareOnce(std::string("SELECT 1 ") + tlytest::kWaitsForTheCompanysHold);
        if (st && st->step() == Stmt::Row) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    server().crash();
  });
  LOGOUT(5, TSTJOB);
  stop.join();
  EXPECT_TRUE(connectionLost()) << rt::ERRORCODE() << " " << rt::FILEERROR();
  EXPECT_FALSE(inTransaction());
  ASSERT_TRUE(server().up());
  other.reset();
  LOGOUT(5, TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  addJob("J1");
  COMMIT();
  EXPECT_EQ(jobsOnFile(), "J1 ");
}
