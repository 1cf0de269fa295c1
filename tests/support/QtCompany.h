#pragma once
// A Qt window test on a company of its own: the one QApplication up, an
// empty company in a temporary folder that is the current folder and holds
// the settings files (INIPATH), ADM signed on, no format asked for; all
// closed and forgotten again after the test. The calculation keeps what it
// read of the last company on this thread: it is dropped for the new one. The families' window fixtures
// derive from it and add their formats and rows.
#include <gtest/gtest.h>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/USERFILE.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/Paths.h"
#include "support/QtTestSupport.h"
#include "support/TableRows.h"

namespace qttest {

class QtCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    tlyjc::ResetThreadCalcSource();
    INIPATH = dir_.path();
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
  }
  void TearDown() override {
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
    INIPATH = "";
  }
  // ADM's row in the user file, with no rights beyond the plain ones.
  static void addUser() {
    tlytest::addRow(USERFILE, [] { USR.UserID = "ADM"; });
  }
  tlytest::TempDir dir_;
};

}  // namespace qttest
