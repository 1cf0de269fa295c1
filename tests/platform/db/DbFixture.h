#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"

// A fresh company file per test, removed afterwards.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::create(path_)) << db::Company::message();
  }
  void TearDown() override { db::Company::close(); }
  // Adds a job row through the file object.
  static void addJob(const std::string& id, const std::string& name, int started = 0) {
    CLEAR(TJ);
    TJ.JobID = id;
    TJ.Name = name;
    TJ.Started = started;
    db::ADD(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
  }
  tlytest::TempDir tmp_;
  std::filesystem::path dir_ = tmp_.path();
  std::string path_ = (dir_ / "company.tly").string();
};
