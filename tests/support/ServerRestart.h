#pragma once
// A database server of the test's own (scripts/pg-test-server.sh in a
// folder of its own), which the test stops and starts again under the
// running program: what a station meets when the office's server restarts.
// The tests' shared server is never stopped, so other tests run on.
//
//   class OnAStoppingServer : public tlytest::WithPrivateServer<CompanyTest> { ... };
//   tlytest::ServerSchema schema(server().uri());
//   server().down();   // the company's server is gone
//   server().up();     // and back, at the same location
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "frame/TempDir.h"

namespace tlytest {

class PrivateServer {
 public:
  // Starts the server; uri() is empty, with why() set, when it cannot run
  // here (no PostgreSQL server installed). One installed that does not
  // start fails the test.
  PrivateServer() {
    if (!run("start")) {
      why_ = "a server of the test's own could not be started";
      [this] { FAIL() << why_; }();  // fatal, as a constructor can record it
      return;
    }
    std::ifstream in(state_ + "/uri");
    if (!std::getline(in, uri_) || uri_.empty()) why_ = "the PostgreSQL server is not installed";
  }
  ~PrivateServer() { run("stop"); }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  const std::string& uri() const { return uri_; }
  const std::string& why() const { return why_; }
  // Stops the server (its connections end, as at a restart); true when done.
  bool down() { return run("down"); }
  // Stops it at once, as a crash would: a connection's locks go with the
  // server, never to a connection that waits behind them.
  bool crash() { return run("down", " immediate"); }
  // Starts it again on the same folder and socket.
  bool up() { return run("up"); }

 private:
  bool run(const char* command, const char* mode = "") const {
    const std::string cmd = "bash '" + std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh' " + command + " '" +
                            state_ + "'" + mode + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }

  TempDir folder_;
  std::string state_ = folder_.path();
  std::string uri_, why_;
};

// A fixture `Base` whose suite has a server of its own: started before the
// suite's first test, stopped after its last; each test ends with it up
// again (one that stopped early leaves it down) before `Base` tears down.
template <typename Base>
class WithPrivateServer : public Base {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<PrivateServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void TearDown() override {
    if (server_ && !server_->uri().empty()) server_->up();
    Base::TearDown();
  }
  // Its uri() is empty, with why(), where no server can run.
  static PrivateServer& server() { return *server_; }

 private:
  inline static std::unique_ptr<PrivateServer> server_;
};

}  // namespace tlytest
