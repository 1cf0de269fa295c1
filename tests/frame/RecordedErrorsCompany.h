#pragma once
// A new company file of the test's own whose file errors the error object
// records instead of printing: the start of the tests of how a failure is
// told.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "db/ReadFailure.h"

namespace tlytest {

class RecordedErrorsCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    db::ERRORCLASS::setPrint(false);
    db::ERRORCLASS::recorded(true);
    ASSERT_TRUE(db::Company::create(dir_.file("co.tps")));
    ASSERT_TRUE(db::Company::open(dir_.file("co.tps")));
  }
  void TearDown() override {
    db::clearReadFaults();
    db::Company::close();
  }
  TempDir dir_;
};

}  // namespace tlytest
