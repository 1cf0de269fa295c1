// A server that stops answering: one that takes the connection and never
// speaks, and one that stops in the middle of a run. Each wait ends within
// its limit with the connection-lost message, and nothing of the
// transaction it cut is written.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "TestTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/ConnectionLoss.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "db/PgDriver.h"
#include "rt/Errors.h"
#include "support/ServerCompany.h"

using namespace db;

namespace {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A port on 127.0.0.1 whose connections the system takes and nobody ever
// answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A location without connect_timeout waits its default of 10 seconds, one
// with it its own; either is told as a connection that cannot be made.
TEST(ServerSilence, AServerThatTakesTheConnectionAndNeverAnswersIsToldInTime) {
  SilentListener silent;
  ASSERT_NE(silent.port(), 0);
  const std::string at = "host=127.0.0.1 port=" + std::to_string(silent.port()) + " dbname=acme user=tly";
  struct Case {
    std::string location;
    double least, most;  // seconds
  } cases[] = {
      {at, 9, 20},
      {at + " connect_timeout=3", 2, 8},
      {"postgresql://127.0.0.1:" + std::to_string(silent.port()) + "/acme?user=tly&connect_timeout=3", 2, 8},
  };
  for (const auto& c : cases) {
    rt::clearError();
    const auto start = Clock::now();
    const auto conn = openConnection(c.location);
    const double took = secondsSince(start);
    EXPECT_EQ(conn, nullptr) << c.location;
    EXPECT_TRUE(connectionLost()) << c.location << ": " << rt::ERRORCODE() << " " << rt::FILEERROR();
    EXPECT_NE(rt::FILEERROR().find("timeout"), std::string::npos) << rt::FILEERROR();
    EXPECT_GE(took, c.least) << c.location;
    EXPECT_LE(took, c.most) << c.location;
  }
}

// The thread's own server process stopped (SIGSTOP), as a server that
// hangs or a network that drops everything would leave it: the statement
// waiting for it ends after the reply limit with the connection-lost
// message, and the transaction it was part of is not written.
class ServerSilenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (schema_.location().empty()) GTEST_SKIP() << schema_.why();
    ERRORCLASS::setPrint(false);
  }
  void TearDown() override {
    resume();
    if (schema_.location().empty()) return;
    CLOSE(TSTJOB);
    Company::close();
    ERRORCLASS::setPrint(true);
  }
  // The server process of this thread's connection.
  static long backend() {
    auto st = Connection::current()->prepareOnce("SELECT pg_backend_pid()");
    return st && st->step() == Stmt::Row ? static_cast<long>(st->int64At(0)) : 0;
  }
  void stop() {
    stopped_ = backend();
    ASSERT_GT(stopped_, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(stopped_), SIGSTOP), 0);
  }
  void resume() {
    if (stopped_ > 0) ::kill(static_cast<pid_t>(stopped_), SIGCONT);
    stopped_ = 0;
  }
  static void addJob(const std::string& id) {
    CLEAR(TJ);
    TJ.JobID = id;
    ADD(TSTJOB);
  }
  static std::string jobsOnFile() {
    std::string ids;
    SET(TJ_KEYJOBID);
    for (NEXT(TSTJOB); !rt::ERRORCODE(); NEXT(TSTJOB)) ids += TJ.JobID.clip() + " ";
    return rt::ERRORCODE() == rt::kRecordNotAvailable ? ids : "read failed: " + rt::FILEERROR();
  }

  tlytest::ServerSchema schema_;
  long stopped_ = 0;
};

TEST_F(ServerSilenceTest, ARunWhoseServerStopsAnsweringEndsWithTheLossAndWritesNothing) {
  // The session's statement limit of 1 second: the server answers within
  // it, so the program waits 1 + 1 = 2 seconds.
  ASSERT_TRUE(Company::create(schema_.location() + "%20-cstatement_timeout%3D1000")) << Company::message();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  addJob("J1");
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(replyLimitMs(), 2000);

  LOGOUT(1, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  addJob("J2");
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  stop();
  const auto start = Clock::now();
  addJob("J3");
  const double took = secondsSince(start);
  EXPECT_TRUE(connectionLost()) << rt::ERRORCODE() << " " << rt::FILEERROR();
  EXPECT_NE(rt::FILEERROR().find("the server did not answer for 2 seconds"), std::string::npos) << rt::FILEERROR();
  EXPECT_GE(took, 1.5);
  EXPECT_LE(took, 10.0);
  EXPECT_EQ(connectionLostText("saving TSTJOB", LostWork::Write),
            "The connection to the company's server was lost while saving TSTJOB.  Nothing of the change was saved: "
            "the server undid all of it.||The program connects to the server again at your next step; try again "
            "once the server is back.");
  COMMIT();
  EXPECT_TRUE(connectionLost()) << "a COMMIT after the loss commits nothing: " << rt::ERRORCODE();
  ROLLBACK();
  resume();  // the server process finds its connection closed and undoes its transaction
  EXPECT_EQ(jobsOnFile(), "J1 ");

  // A read alike, outside a transaction.
  stop();
  const auto read = Clock::now();
  CLEAR(TJ);
  TJ.JobID = "J1";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_TRUE(connectionLost()) << rt::ERRORCODE() << " " << rt::FILEERROR();
  EXPECT_LE(secondsSince(read), 10.0);
  resume();
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(rt::ERRORCODE(), 0) << "the next step connects again: " << rt::FILEERROR();
}

// A session with no statement limit of its own is waited for 5 minutes.
TEST_F(ServerSilenceTest, ASessionWithoutAStatementLimitIsWaitedForFiveMinutes) {
  ASSERT_TRUE(Company::create(schema_.location())) << Company::message();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  EXPECT_EQ(replyLimitMs(), 300000);
}

}  // namespace
