#pragma once
// A small company for the job windows: a few jobs, built in code afresh for
// each test.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "frame/MessageBox.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "support/TableRows.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/Window.h"

namespace jobtest {

struct Job {
  const char* id;
  const char* name;
  int active = 1;
  int closed = 0;
  std::uint32_t customer = 0;
  std::uint32_t customer2 = 0;
  const char* pmList = "";
  const char* superList = "";
};

class JobsCompany : public ::testing::Test {
 protected:
  // The company's location: a file, unless a test puts it on a server.
  virtual std::string location() { return dir_.file("c.tly"); }
  void SetUp() override {
    const std::string where = location();
    if (where.empty()) GTEST_SKIP() << "no company location";
    ASSERT_TRUE(db::Company::openOrCreate(where)) << db::Company::message();
    INIPATH = dir_.path();
    // Settings the form keeps (case rules, list layouts) stay private to this
    // test: tests of the same program run side by side in one folder.
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    USERID = "ADM";
    GLO.LOGUSERACTIVITY = 0;
    GLO.RECORDCOUNTS = 0;
    TEST = 0;
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
    db::SHARE(JCHEADER);
    db::SHARE(USERFILE);
    Access_USERFILE.PrimeRecord();
    USR.UserID = "ADM";
    USR.FirstName = "Ada";
    USR.JobCostAccess = 1;
    USR.ManagerFilter = "2";
    USR.JobTabRights = "11111111111";
    USR.JobOverviewRight = 1;
    ASSERT_EQ(Access_USERFILE.Insert(), 0) << rt::ERROR();
  }
  void TearDown() override {
    tlyjc::SetMessageHandler({});
    db::CLOSE(USERFILE);
    db::CLOSE(JCHEADER);
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  std::uint32_t addJob(const Job& j) {
    Access_JCHEADER.PrimeRecord();
    JCH.JobID = j.id;
    JCH.JobName = j.name;
    JCH.Active = static_cast<std::uint8_t>(j.active);
    JCH.Closed = static_cast<std::uint8_t>(j.closed);
    JCH.CustomerID = j.customer;
    JCH.CustomerID2 = j.customer2;
    JCH.PMList = j.pmList;
    JCH.SuperList = j.superList;
    EXPECT_EQ(Access_JCHEADER.Insert(), 0) << rt::ERROR();
    return JCH.RecordID;
  }
  void setUser(void (*change)()) {
    CLEAR(USR);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    change();
    db::PUT(USERFILE);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  // The job in the JCH buffer as the job form keeps it when it saves (a
  // creation date, "No Billing" for each cost type), so that a save of the
  // form changes only what a test's table lists.
  static void asTheFormKeepsIt() {
    JCH.CreationDate = rt::DATE(1, 2, 2026);
    for (auto* f : {&JCH.LaborFlag, &JCH.MaterialFlag, &JCH.SubcontractFlag, &JCH.EquipmentFlag, &JCH.GeneralFlag,
                    &JCH.BurdenFlag})
      *f = "0";
  }
  // A manager row of `job`: employee `employee` of role `type`, the main one
  // of his role when `main` (MainManager or MainSuper by the role).
  static void addJobManager(const char* job, std::uint32_t employee, const char* type, bool main = false) {
    tlytest::addRow(JCMANAGER, [&] {
      JCM.JobID = job;
      JCM.EmployeeID = employee;
      JCM.Type = type;
      if (main && std::string(type) == "Superintendent") JCM.MainSuper = 1;
      else if (main) JCM.MainManager = 1;
    });
  }
  // The carpenters' craft (CARP) at 30, 45 and 60 an hour, premium hours
  // tracked.
  static void addCarpenterCraft() {
    Access_PRCERT.PrimeRecord();
    PRC.CertifiedID = "CARP";
    PRC.Description = "Carpenter";
    PRC.RegularRate = 30;
    PRC.OvertimeRate = 45;
    PRC.PremiumRate = 60;
    ASSERT_EQ(Access_PRCERT.Insert(), 0);
    TRACKPREMIUM = 1;
  }
  // The job form on `id` as the job list opens it for change, titled
  // `title`: `act`, then `leave` (a Cancel answered Yes).
  static void changeFromTheList(const char* id, const char* title, const std::function<void(ui::Script&)>& act,
                                const char* leave = "?OK") {
    ui::Script s;
    s.window(title);
    act(s);
    s.press(leave);
    if (std::string(leave) == "?CANCEL") s.answer(1, "Are you sure you want to cancel?");
    ui::HeadlessDriver d(s);
    ASSERT_TRUE(jobExists(id));
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static bool jobExists(const char* id) {
    CLEAR(JCH);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  // Rows of `table` matching an SQL condition, read past every buffer.
  static std::int64_t count(const char* table, const char* where) {
    auto* c = db::Connection::current();
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + where;
    EXPECT_EQ(sqlite3_prepare_v2(c->handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    sqlite3_step(st);
    const auto n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  tlytest::TempDir dir_;
};

}  // namespace jobtest
