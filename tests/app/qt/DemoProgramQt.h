#pragma once
// The program on the demo company in real widgets (offscreen): the company
// opened in a scratch folder and signed on, the library loaded and started
// through the program's own loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Library.h"
#include "app/Session.h"
#include "frame/TempDir.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

class DemoProgramQt : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::app();
    ::setenv("TALLYRA_HOME", home_.path().c_str(), 1);
    std::string why;
    ASSERT_TRUE(session_.start({}, why)) << why;
    ASSERT_TRUE(lib_.load(TLYJC_LIBRARY)) << lib_.error();
    session_.libraryStarted(lib_);
  }
  void TearDown() override { session_.end(); }

  tlytest::TempDir home_;
  tallyra::Session session_;
  tallyra::Library lib_;
  ui::QtDriver driver_;
};
