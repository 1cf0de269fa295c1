#pragma once
// A database server of the test's own (scripts/pg-test-server.sh in a
// folder of its own), which the test stops and starts again under the
// running program: what a station meets when the office's server restarts.
// The tests' shared server is never stopped, so other tests run on.
//
//   static tlytest::PrivateServer* server = ...;   // one per test suite
//   tlytest::ServerSchema schema(server->uri());
//   server->down();   // the company's server is gone
//   server->up();     // and back, at the same location
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "frame/TempDir.h"

namespace tlytest {

class PrivateServer {
 public:
  // Starts the server; uri() is empty, with why() set, when it cannot run
  // here (no PostgreSQL server installed).
  PrivateServer() {
    if (!run("start")) {
      why_ = "a server of the test's own could not be started";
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
  // Starts it again on the same folder and socket.
  bool up() { return run("up"); }

 private:
  bool run(const char* command) const {
    const std::string cmd = "bash '" + std::string(TLY_SOURCE_DIR) + "/scripts/pg-test-server.sh' " + command + " '" +
                            state_ + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }

  TempDir folder_;
  std::string state_ = folder_.path();
  std::string uri_, why_;
};

}  // namespace tlytest
