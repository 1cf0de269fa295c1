#pragma once
// Companies on the private database server that the test run starts
// (scripts/pg-test-server.sh, through ctest). Each test gets its own schema
// of the tests' database, dropped afterwards. A server that was started but
// cannot be reached fails the test: its server cases never pass untested.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "data/Globals.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "rt/UserAction.h"

namespace tlytest {

enum class Backend { File, Server };

inline std::string backendName(Backend b) { return b == Backend::File ? "File" : "Server"; }

// Each test is a step of the user's own, as each starts from a menu entry: a
// connection one test gave up on never ends the next test's at once (the
// driver's limit holds for a user's action, db/PgDriver.h).
class EachTestAUserAction : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { rt::newUserAction(); }
};
inline const bool kEachTestAUserAction = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestAUserAction);
  return true;
}();

// The server's URI, or "" with `why` set when there is none.
inline std::string serverUri(std::string& why) {
  // The build's server (TLY_PG_STATE names another).
  const char* state = std::getenv("TLY_PG_STATE");
#ifdef TLY_PG_STATE
  if (!state) state = TLY_PG_STATE;
#endif
  if (!state) {
    why = "no database server: run the tests through ctest, which starts one";
    return {};
  }
  std::ifstream in(std::string(state) + "/uri");
  std::string uri;
  if (!std::getline(in, uri) || uri.empty()) {
    why = "the tests' database server is not running (see the PgServerStart test's output)";
    return {};
  }
  return uri;
}

// A fresh, empty schema on the tests' server: its location, or "" with `why`.
class ServerSchema {
 public:
  ServerSchema() {
    std::string why;
    const std::string uri = serverUri(why);
    make(uri, why);
  }
  // A schema on the server at `uri`, a test's own (tests/support/ServerRestart.h).
  explicit ServerSchema(const std::string& uri) { make(uri, "no database server of the test's own"); }
  ~ServerSchema() {
    if (location_.empty()) return;
    if (auto c = db::openConnection(uri_)) c->exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
  }
  ServerSchema(const ServerSchema&) = delete;
  ServerSchema& operator=(const ServerSchema&) = delete;
  const std::string& location() const { return location_; }
  const std::string& why() const { return why_; }

 private:
  void make(const std::string& uri, const std::string& why) {
    uri_ = uri;
    if (uri_.empty()) {
      why_ = why;
      return;
    }
    static std::atomic<int> counter{0};
    name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    auto c = db::openConnection(uri_);
    if (!c || !c->exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_)) {
      why_ = "the tests' database server refused a schema: " + rt::FILEERROR();
      uri_.clear();
      // A server that runs and cannot be reached fails the test, never skips
      // it; fatally, so a fixture that goes on after a skip stops here.
      FAIL() << why_;
    }
    location_ = uri_ + "&options=-csearch_path%3D" + name_;
  }

  std::string uri_, name_, location_, why_;
};

// Where a test's own company lies on `backend`: the file `file`, or a fresh
// schema on the tests' server kept in `schema` ("" when the server is not
// to be had; `schema->why()` says why).
inline std::string companyLocation(Backend backend, const std::string& file, std::unique_ptr<ServerSchema>& schema) {
  if (backend == Backend::File) return file;
  schema = std::make_unique<ServerSchema>();
  return schema->location();
}

// A new empty company of the test's own, ADM signed on, as a file or on the
// tests' database server by the test's parameter.
class OwnCompanyTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    const std::string location = companyLocation(GetParam(), dir_.file("c.tly"), schema_);
    if (location.empty()) GTEST_SKIP() << schema_->why();
    ASSERT_TRUE(db::Company::create(location)) << db::Company::message();
    USERID = "ADM";
  }
  void TearDown() override {
    db::Company::close();
    schema_.reset();
  }
  TempDir dir_;
  std::unique_ptr<ServerSchema> schema_;
};

// The company fixture `Company` (one whose virtual location() names where
// its company is made) on the backend of the test's parameter: its own
// file, or a schema of its own on the tests' server, dropped after the test.
template <class Company>
class OnBackend : public Company, public ::testing::WithParamInterface<Backend> {
 protected:
  std::string location() override {
    if (this->GetParam() == Backend::File) return Company::location();
    schema_ = std::make_unique<ServerSchema>();
    if (schema_->location().empty()) std::cerr << schema_->why() << "\n";
    return schema_->location();
  }
  void TearDown() override {
    Company::TearDown();
    schema_.reset();
  }

 private:
  std::unique_ptr<ServerSchema> schema_;
};

// The locks of the server that wait for the company's hold (its transaction,
// keyed by the schema a connection to `location` works in): those of this
// company only, never another test's that shares the server.
inline const char* kWaitsForTheCompanysHold =
    "FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND classid = 7405 AND objsubid = 2 AND "
    "objid::bigint = (hashtext(current_schema())::bigint & 4294967295) AND "
    "database = (SELECT oid FROM pg_database WHERE datname = current_database())";

// Another station holds the transaction of the company at `location`, and
// the connection of whichever station waits to start one behind it is cut
// as the server would cut it on a restart: a start cut so fails with a lost
// connection, never with another station writing. The hold ends with this.
//
//   tlytest::CutWhileAStartWaits cut(schema.location());
//   ASSERT_TRUE(cut.held());
//   ... the procedure, whose LOGOUT meets the cut
class CutWhileAStartWaits {
 public:
  explicit CutWhileAStartWaits(const std::string& location) : holder_(db::openConnection(location)) {
    if (!holder_ || !holder_->exec("BEGIN; SELECT pg_advisory_xact_lock(7405, hashtext(current_schema()))")) return;
    held_ = true;
    cutter_ = std::thread([location] {
      // Until a start waits for the hold (at most five seconds).
      auto watcher = db::openConnection(location);
      for (int i = 0; watcher && i < 500; ++i) {
        auto st = watcher->prepareOnce(std::string("SELECT pg_terminate_backend(pid) ") + kWaitsForTheCompanysHold);
        if (st && st->step() == db::Stmt::Row) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~CutWhileAStartWaits() {
    if (cutter_.joinable()) cutter_.join();
  }
  CutWhileAStartWaits(const CutWhileAStartWaits&) = delete;
  CutWhileAStartWaits& operator=(const CutWhileAStartWaits&) = delete;
  bool held() const { return held_; }

 private:
  std::unique_ptr<db::Connection> holder_;
  bool held_ = false;
  std::thread cutter_;
};

}  // namespace tlytest
