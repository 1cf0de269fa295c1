#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "rt/Errors.h"

// A fresh company file per test, removed afterwards.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tlydb_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "company.tly").string();
    ASSERT_TRUE(db::Company::create(path_)) << db::Company::message();
  }
  void TearDown() override {
    db::Company::close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Adds a job row through the file object.
  static void addJob(const std::string& id, const std::string& name, int started = 0) {
    CLEAR(TJ);
    TJ.JobID = id;
    TJ.Name = name;
    TJ.Started = started;
    db::ADD(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
  }
  std::filesystem::path dir_;
  std::string path_;
  static inline int counter_ = 0;
};
