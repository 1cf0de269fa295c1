#pragma once
// A small company for the budget tools: job J1 with a department, a few
// dictionary codes, company defaults and helpers to add and read lines.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "support/MenuState.h"
#include "ui/Window.h"

namespace budgettest {

inline rt::Decimal money(const char* text) {
  rt::Decimal d;
  rt::Decimal::parse(text, d);
  return d;
}

class BudgetCompany : public ::testing::Test {
 protected:
  // The company's location: a new file at each SetUp, so a table of cases
  // may start afresh; a test may put it on the server instead.
  virtual std::string location() { return dir.file("c" + std::to_string(++opened_) + ".tly"); }
  void SetUp() override {
    companyFile = location();
    if (companyFile.empty()) GTEST_SKIP() << "no company location";
    rt::setFolder(rt::Folder::kCurrent, dir.path());  // settings the windows keep go here
    ASSERT_TRUE(db::Company::openOrCreate(companyFile)) << db::Company::message();
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 30)}; });
    USERID = "ADM";
    COSTCODELEN = 4;
    GLO.CONFIRMCANCEL = 0;
    for (db::File* f : files()) db::OPEN(*f);
    db::CLEAR(SYSTEMS);
    db::ADD(SYSTEMS);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    JCH.JobName = "Main Street";
    db::ADD(JCHEADER);
    classlib::RequestGlobal() = 0;
  }
  void TearDown() override {
    for (db::File* f : files()) db::CLOSE(*f);
    db::Company::close();
    rt::setClockHook(nullptr);
    rt::setFolder(rt::Folder::kCurrent, "");
    GLO.LOGUSERACTIVITY = 0;
  }
  static std::vector<db::File*> files() {
    return {&JCCODE, &JCCOST, &JCHEADER, &SYSTEMS, &USERLOG, &JCPHASE, &JCLIMITS, &LIMLIST, &JCBILLCODE,
            &JCCOH,  &JCCOD,  &APVENDOR, &JCCOHALIAS, &JCCODALIAS, &JCHEADERALIAS};
  }
  // Departmentalized statements, the department in the second of the
  // segments 4, 2 and 4.
  static void departmentalCompany() {
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.UseDepartments = 1;
    SYS.DepartmentPosition = 2;
    SYS.AccountSegment1 = 4;
    SYS.AccountSegment2 = 2;
    SYS.AccountSegment3 = 4;
    db::PUT(SYSTEMS);
  }
  // A billing phase of `job` numbered and sorted `sort`, a text line when
  // `text`, its material billed by method 4.
  static void addPhase(const char* job, int sort, int text) {
    db::CLEAR(JCP);
    JCP.JobID = job;
    JCP.PhaseNumber = std::to_string(sort);
    JCP.SortID = static_cast<std::uint16_t>(sort);
    JCP.TextFlag = static_cast<std::uint8_t>(text);
    JCP.MaterialFlag = 4;
    db::ADD(JCPHASE);
  }
  // The company's names of the six cost types, as quick entry shows them.
  static void nameCostTypes() {
    SYS.UDCOSTTYPEL = "Labor";
    SYS.UDCOSTTYPEM = "Material";
    SYS.UDCOSTTYPES = "Subcontract";
    SYS.UDCOSTTYPEE = "Equipment";
    SYS.UDCOSTTYPEG = "General";
    SYS.UDCOSTTYPE = "Burden";
  }
  static void addCode(const char* code, const char* description, int active = 1) {
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = code;
    JCD.Description = description;
    JCD.Active = static_cast<std::uint8_t>(active);
    ASSERT_EQ(Access_JCCODE.Insert(), 0) << rt::ERROR();
  }
  // A budget line of `job`; amounts as texts.
  static void addLine(const char* job, const char* code, char type, const char* group, const char* budget,
                      const char* importValue = "0", const char* changeOrders = "0") {
    db::CLEAR(JCC);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = std::string(1, type);
    JCC.GroupCode = group;
    JCC.EntryMask = std::string(code) + type + group;
    JCC.RecordID = std::string(rt::FString<10>(job).view()) + std::string(rt::FString<10>(code).view()) + type +
                   std::string(rt::FString<3>(group).view());
    JCC.Description = std::string("Line ") + code;
    JCC.ImportValue = money(importValue);
    JCC.ChangeOrders = money(changeOrders);
    JCC.OriginalBudget = money(budget);
    JCC.CurrentBudget = money(budget) + money(changeOrders);
    JCC.CostToDate = money("12.50");
    JCC.CommittedCosts = money("3.00");
    JCC.BilledToDate = money("7.00");
    JCC.PercentComplete = 40.0;
    db::ADD(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // The line with this entry mask, or false.
  static bool line(const char* job, const char* mask) {
    db::CLEAR(JCC);
    JCC.JobID = job;
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    const bool found = rt::ERRORCODE() == 0;
    rt::clearError();
    return found;
  }
  static std::vector<std::string> masks(const char* job) {
    std::vector<std::string> out;
    db::CLEAR(JCC);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (db::NEXT(JCCOST); !rt::ERRORCODE() && JCC.JobID.clip() == job; db::NEXT(JCCOST))
      out.push_back(JCC.EntryMask.clip());
    rt::clearError();
    return out;
  }
  // A trigger that refuses writes of one table from its n-th one on.
  static void refuseAfter(const char* table, const char* op, int allowed) {
    const std::string sql = "CREATE TEMP TABLE IF NOT EXISTS tly_count(n INTEGER); DELETE FROM tly_count; "
                            "INSERT INTO tly_count VALUES(0); CREATE TEMP TRIGGER refuse_" +
                            std::string(op) + " BEFORE " + op + " ON " + table +
                            " BEGIN UPDATE tly_count SET n = n + 1; SELECT RAISE(ABORT, 'disk says no') WHERE "
                            "(SELECT n FROM tly_count) > " +
                            std::to_string(allowed) + "; END";
    ASSERT_TRUE(db::Connection::current()->exec(sql));
  }
  // A trigger that refuses updates of the rows of `table` whose texts
  // equal the values given (field, value), on the company file or on the
  // server.
  static void refuseUpdatesOf(const char* table, const std::vector<std::pair<const char*, const char*>>& equal) {
    auto* c = db::Connection::current();
    std::string when;
    for (const auto& [field, value] : equal)
      when += (when.empty() ? "" : " AND ") + std::string("rtrim(OLD.") + db::quoteId(field) + ") = '" + value + "'";
    const std::string sql =
        c->server() ? "CREATE FUNCTION tly_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                      "'disk says no'; END $$; CREATE TRIGGER tly_refuse BEFORE UPDATE ON " +
                          db::quoteId(table) + " FOR EACH ROW WHEN (" + when + ") EXECUTE FUNCTION tly_refuse()"
                    : "CREATE TEMP TRIGGER tly_refuse BEFORE UPDATE ON " + db::quoteId(table) + " WHEN " + when +
                          " BEGIN SELECT RAISE(ABORT, 'disk says no'); END";
    ASSERT_TRUE(c->exec(sql)) << rt::FILEERROR();
  }
  // Another station's statement on the company file, committed at once.
  static void otherStationWrites(const std::string& file, const std::string& sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
  }
  // Another station holding the company's write lock while it lives.
  class OtherStation {
   public:
    explicit OtherStation(const std::string& file) {
      sqlite3_open(file.c_str(), &db_);
      sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~OtherStation() {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db_);
    }

   private:
    sqlite3* db_ = nullptr;
  };
  tlytest::TempDir dir;
  std::string companyFile;

 private:
  int opened_ = 0;
};

}  // namespace budgettest
