#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/TableMeta.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "support/ServerCompany.h"

using tlytest::Backend;

// A fresh company per test, removed afterwards: a company file, or a company
// on the tests' database server.
class DbBase : public ::testing::Test {
 protected:
  void start(Backend b) {
    backend_ = b;
    if (b == Backend::Server) {
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      path_ = schema_->location();
    }
    ASSERT_TRUE(db::Company::create(path_)) << db::Company::message();
  }
  void TearDown() override {
    db::Company::close();
    schema_.reset();
  }
  bool server() const { return backend_ == Backend::Server; }
  // Adds a job row through the file object.
  static void addJob(const std::string& id, const std::string& name, int started = 0) {
    CLEAR(TJ);
    TJ.JobID = id;
    TJ.Name = name;
    TJ.Started = started;
    db::ADD(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
  }
  // A second station (a thread of its own, with its own connection and
  // buffers) renames a job and saves it.
  static void renameElsewhere(const std::string& id, const std::string& name) {
    std::thread station2([&] {
      db::OPEN(TSTJOB);
      CLEAR(TJ);
      TJ.JobID = id;
      db::GET(TSTJOB, TJ_KEYJOBID);
      TJ.Name = name;
      db::PUT(TSTJOB);
      EXPECT_EQ(rt::ERRORCODE(), 0);
      db::CLOSE(TSTJOB);
    });
    station2.join();
  }
  Backend backend_ = Backend::File;
  std::unique_ptr<tlytest::ServerSchema> schema_;
  tlytest::TempDir tmp_;
  std::filesystem::path dir_ = tmp_.path();
  std::string path_ = (dir_ / "company.tly").string();
};

// What each element of `rec` binds, field by field.
inline std::vector<db::Value> bound(const db::TableMeta& meta, const void* rec) {
  db::ValueList out;
  int p = 1;
  for (const auto& f : meta.fields())
    for (int e = 0; e < f.dim; ++e) f.ops->bind(out, p++, f.at(rec, e));
  return out.vals;
}

// Runs on both: the company file and the server company.
class DbTest : public DbBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { start(GetParam()); }
};

// What only the company file has (its file on disk).
class FileDbTest : public DbBase {
 protected:
  void SetUp() override { start(Backend::File); }
};

#define TLY_BOTH_BACKENDS(Fixture)                                                                   \
  INSTANTIATE_TEST_SUITE_P(Backends, Fixture, ::testing::Values(Backend::File, Backend::Server), \
                           [](const auto& info) { return tlytest::backendName(info.param); })
