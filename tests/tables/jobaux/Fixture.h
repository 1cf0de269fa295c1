/*
 * Gives each test its own company, created and opened in SetUp and closed in TearDown, inside a
 * temporary folder owned by the fixture object. A derived class can move the company by overriding
 * location(), which SetUp calls once, before creating it. The add helpers work through the global
 * record buffers and so overwrite whatever JCH, PRE or USR held.
 */
#pragma once
// A fresh company per test in a scratch folder, with helpers that add the
// rows the job windows read.
#include <gtest/gtest.h>

#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "rt/Paths.h"
#include "ui/Window.h"

namespace jobaux_test {

class CompanyTest : public ::testing::Test {
 protected:
  // The company's location: a file, unless a test puts it on a server.
  virtual std::string location() { return dir.file("c.tly"); }
  void SetUp() override {
    rt::setFolder(rt::Folder::kCurrent, dir.path());
    const std::string where = location();
    // An empty location skips the test. The skip returns from this SetUp alone, so a derived SetUp
    // has to check IsSkipped() before it adds rows.
    if (where.empty()) GTEST_SKIP() << "no company location";
    ASSERT_TRUE(db::Company::create(where)) << db::Company::message();
    ASSERT_TRUE(db::Company::open(where)) << db::Company::message();
    db::ERRORCLASS::recorded(true);
  }
  void TearDown() override {
    // The company is closed before the folder goes, since dir is destroyed with the fixture
    // object, after TearDown.
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  static void addJob(const std::string& id, const std::string& name, int active = 1, int closed = 0) {
    Relate_JCHEADER.Open();
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.Active = static_cast<std::uint8_t>(active);
    JCH.Closed = static_cast<std::uint8_t>(closed);
    db::ADD(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
    Relate_JCHEADER.Close();
  }
  static void addEmployee(std::uint32_t id, const std::string& last, const std::string& first, int status, int pm, int super,
                          const std::string& fullName = {}) {
    Relate_PREMP.Open();
    db::CLEAR(PREMP);
    PRE.EmployeeID = id;
    PRE.LastName = last;
    PRE.FirstName = first;
    // Without a full name it is built from the parts: "Ann" and "Lee" give "Ann Lee".
    PRE.FullName = fullName.empty() ? first + " " + last : fullName;
    PRE.Status = static_cast<std::uint8_t>(status);
    PRE.ProjectManager = static_cast<std::uint8_t>(pm);
    PRE.Superintendent = static_cast<std::uint8_t>(super);
    db::ADD(PREMP);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
    Relate_PREMP.Close();
  }
  static void addUser(const std::string& id, std::uint32_t employee, const std::string& options) {
    Relate_USERFILE.Open();
    db::CLEAR(USERFILE);
    USR.UserID = id;
    USR.EmployeeID = employee;
    USR.Options = options;
    db::ADD(USERFILE);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
    Relate_USERFILE.Close();
  }
  tlytest::TempDir dir;
};

}  // namespace jobaux_test
