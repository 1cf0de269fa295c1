// A server that stops answering: one that takes the connection and never
// speaks, and one that stops in the middle of a run. Each wait ends within
// its limit with the connection-lost message, and nothing of the
// transaction it cut is written.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/ConnectionLoss.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "db/PgDriver.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "rt/UserAction.h"
#include "support/ServerCompany.h"
#include "support/ServerRestart.h"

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
    rt::newUserAction();  // each a step of its own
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
  rt::newUserAction();  // the user's next step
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
  rt::newUserAction();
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

// A thread of the program's own with its own connection (as the
// calculation's read-ahead keeps one): what it is handed runs there, one
// after another.
class Worker {
 public:
  Worker() : thread_([this] { loop(); }) {}
  ~Worker() {
    run([] { Connection::closeThread(); });
    {
      std::lock_guard lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void run(const std::function<void()>& task) {
    std::unique_lock lock(m_);
    task_ = task;
    done_ = false;
    cv_.notify_all();
    cv_.wait(lock, [this] { return done_; });
  }

 private:
  void loop() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return quit_ || task_; });
      if (!task_) return;
      task_();
      task_ = nullptr;
      done_ = true;
      cv_.notify_all();
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::function<void()> task_;
  bool done_ = false, quit_ = false;
  std::thread thread_;
};

// Stands between the program and the server's socket folder `to` with a
// folder of its own, passing everything on until silent(): from then on it
// takes what either side sends (and new connections) and passes nothing on,
// as a network gone quiet behind a station that still acknowledges it.
class SilentLine {
 public:
  explicit SilentLine(const std::string& to) : to_(to) {
    listen_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = address(dir_.path());
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listen_, 16) != 0 || ::pipe(wake_) != 0)
      return;
    thread_ = std::thread([this] { loop(); });
  }
  ~SilentLine() {
    stop_ = true;
    if (thread_.joinable()) {
      (void)!::write(wake_[1], "x", 1);
      thread_.join();
    }
    for (auto [a, b] : pairs_) {
      ::close(a);
      if (b >= 0) ::close(b);
    }
    for (int fd : {listen_, wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
  }
  bool ready() const { return thread_.joinable(); }
  const std::string& folder() const { return dir_.path(); }
  void silent() { silent_ = true; }
  // New connections are passed on again (those it kept silent stay cut).
  void speak() {
    std::lock_guard lock(m_);
    for (auto& [a, b] : pairs_) {
      if (b >= 0) ::close(b);
      b = -1;
    }
    silent_ = false;
  }

 private:
  static sockaddr_un address(const std::string& folder) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s/.s.PGSQL.5432", folder.c_str());
    return a;
  }
  void loop() {
    char buf[65536];
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      {
        std::lock_guard lock(m_);
        for (auto [a, b] : pairs_) {
          fds.push_back({a, POLLIN, 0});
          if (b >= 0) fds.push_back({b, POLLIN, 0});
        }
      }
      if (::poll(fds.data(), fds.size(), 200) <= 0) continue;
      std::lock_guard lock(m_);
      if (fds[0].revents & POLLIN) {
        const int c = ::accept(listen_, nullptr, nullptr);
        int up = -1;
        if (c >= 0 && !silent_) {
          up = ::socket(AF_UNIX, SOCK_STREAM, 0);
          const sockaddr_un a = address(to_);
          if (::connect(up, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(up);
            up = -1;
          }
        }
        if (c >= 0) pairs_.push_back({c, up});
      }
      for (std::size_t k = 2; k < fds.size(); ++k) {
        if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
        if (n == 0) drop(fds[k].fd);
        if (n <= 0 || silent_) continue;
        for (auto [a, b] : pairs_) {
          const int peer = fds[k].fd == a ? b : fds[k].fd == b ? a : -2;
          if (peer >= 0) (void)!::write(peer, buf, static_cast<std::size_t>(n));
        }
      }
    }
  }
  // A side that closed: its other side is closed too.
  void drop(int fd) {
    for (auto& [a, b] : pairs_)
      if (a == fd || b == fd) {
        ::close(a);
        if (b >= 0) ::close(b);
        a = b = -1;
      }
    std::erase_if(pairs_, [](const auto& p) { return p.first < 0; });
  }
  std::string to_;
  tlytest::TempDir dir_;
  int listen_ = -1, wake_[2] = {-1, -1};
  std::mutex m_;
  std::vector<std::pair<int, int>> pairs_;
  std::atomic<bool> silent_{false}, stop_{false};
  std::thread thread_;
};

// The reply limit holds for the user's action, however many connections it
// waits on in turn and however often it connects again: a server of the
// test's own made silent three ways, and an action that reads on the
// program's connection, on a second thread's and on its own again is told
// within the stated limit. The next action has its whole limit again.
enum class Quiet { Backends, Postmaster, Line };
class ServerSilenceActionTest : public tlytest::WithPrivateServer<::testing::TestWithParam<Quiet>> {
 protected:
  void SetUp() override {
    if (server().uri().empty()) GTEST_SKIP() << server().why();
    schema_ = std::make_unique<tlytest::ServerSchema>(server().uri());
    if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
    ERRORCLASS::setPrint(false);
  }
  void TearDown() override {
    for (long pid : stopped_) ::kill(static_cast<pid_t>(pid), SIGCONT);
    stopped_.clear();
    if (!schema_) return;
    CLOSE(TSTJOB);
    worker_.reset();
    Company::close();
    line_.reset();
    schema_.reset();
    ERRORCLASS::setPrint(true);
    WithPrivateServer::TearDown();
  }
  static long backend() {
    auto st = Connection::current()->prepareOnce("SELECT pg_backend_pid()");
    return st && st->step() == Stmt::Row ? static_cast<long>(st->int64At(0)) : 0;
  }
  static long parentOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    long parent = 0;
    const auto close = line.rfind(')');
    if (close != std::string::npos) std::sscanf(line.c_str() + close + 1, " %*c %ld", &parent);
    return parent;
  }
  void stop(long pid) {
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    stopped_.push_back(pid);
  }
  // The step's read of job J1 ended with the connection lost.
  static std::string readJob() {
    CLEAR(TJ);
    TJ.JobID = "J1";
    GET(TSTJOB, TJ_KEYJOBID);
    return connectionLost() ? "lost" : rt::ERRORCODE() ? "error " + rt::FILEERROR() : "read";
  }

  std::unique_ptr<tlytest::ServerSchema> schema_;
  std::unique_ptr<SilentLine> line_;
  std::unique_ptr<Worker> worker_;
  std::vector<long> stopped_;
};

TEST_P(ServerSilenceActionTest, AnActionOnASilentServerIsToldWithinTheStatedLimit) {
  // statement_timeout=1s: the limit stated is 1 + 1 = 2 seconds.
  std::string location = schema_->location() + "%20-cstatement_timeout%3D1000";
  if (GetParam() == Quiet::Line) {
    const auto host = location.find("host=") + 5;
    const auto end = location.find('&', host);
    line_ = std::make_unique<SilentLine>(location.substr(host, end - host));
    ASSERT_TRUE(line_->ready());
    location = location.substr(0, host) + line_->folder() + location.substr(end);
  }
  ASSERT_TRUE(Company::create(location)) << Company::message();
  OPEN(TSTJOB);
  CLEAR(TJ);
  TJ.JobID = "J1";
  ADD(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  ASSERT_EQ(replyLimitMs(), 2000);
  worker_ = std::make_unique<Worker>();
  long other = 0;
  worker_->run([&] { other = backend(); });
  const long own = backend();

  rt::newUserAction();
  switch (GetParam()) {
    case Quiet::Postmaster:
      stop(parentOf(own));
      [[fallthrough]];
    case Quiet::Backends:
      stop(own);
      stop(other);
      break;
    case Quiet::Line:
      line_->silent();
      break;
  }
  const auto start = Clock::now();
  EXPECT_EQ(readJob(), "lost");
  EXPECT_NE(rt::FILEERROR().find("the server did not answer for 2 seconds"), std::string::npos) << rt::FILEERROR();
  const double first = secondsSince(start);
  bool otherLost = false;
  worker_->run([&] {
    auto st = Connection::current() ? Connection::current()->prepareOnce("SELECT 1") : nullptr;
    otherLost = (!st || st->step() != Stmt::Row) && connectionLost();
  });
  EXPECT_TRUE(otherLost) << "the second thread's read fails too";
  EXPECT_EQ(readJob(), "lost") << "connecting again in the same action";
  EXPECT_NE(rt::FILEERROR().find("the server did not answer for 2 seconds"), std::string::npos) << rt::FILEERROR();
  const double took = secondsSince(start);
  EXPECT_GE(first, 1.5);
  EXPECT_LE(took, 3.0) << "the action waited " << took << " s against a stated 2 s";

  // The user's next action, once the server answers again, has its whole
  // limit and reads.
  for (long pid : stopped_) ::kill(static_cast<pid_t>(pid), SIGCONT);
  stopped_.clear();
  if (line_) line_->speak();
  rt::newUserAction();
  EXPECT_EQ(readJob(), "read") << "the next action connects again: " << rt::FILEERROR();
}

INSTANTIATE_TEST_SUITE_P(Quiet, ServerSilenceActionTest,
                         ::testing::Values(Quiet::Backends, Quiet::Postmaster, Quiet::Line),
                         [](const auto& info) {
                           return std::string(info.param == Quiet::Backends     ? "BackendsStopped"
                                              : info.param == Quiet::Postmaster ? "PostmasterStoppedToo"
                                                                                : "LineSilentBehindAProxy");
                         });

}  // namespace
