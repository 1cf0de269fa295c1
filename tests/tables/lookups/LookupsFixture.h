/*
 * Gives each test a company of its own in a temporary folder, with the tables open and the shared
 * globals at known values. SetUp creates and opens the company before the tables, and TearDown
 * closes them in the opposite order. The add helpers fill the global record buffers and insert
 * from them, so each call overwrites the buffer that the previous one for that table left. Helpers
 * whose rows are referred to later answer the new record's id. A derived fixture must run
 * Company::SetUp before it adds rows.
 */
#pragma once
// A small company for the lookups: jobs, budget lines, cost codes, change
// orders and vendors added by helpers, one fresh file per test.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "rt/Paths.h"

namespace lookups_test {

// The amount is given in cents and kept with two decimals: 30000 is 300.00.
inline rt::Decimal money(std::int64_t cents) { return rt::Decimal::fromRaw(cents, 2); }

class Company : public ::testing::Test {
 protected:
  // The company's location: a file, unless a test puts it on a server.
  virtual std::string location() { return dir.file("c.tly"); }
  void SetUp() override {
    rt::setFolder(rt::Folder::kCurrent, dir.path());
    const std::string where = location();
    // An overriding location() may answer an empty string, and the test is then skipped instead of
    // failed.
    if (where.empty()) GTEST_SKIP() << "no company location";
    ASSERT_TRUE(db::Company::create(where)) << db::Company::message();
    ASSERT_TRUE(db::Company::open(where)) << db::Company::message();
    // Errors reported through the error object are collected from here on, so a test can read them
    // back with recorded().
    db::ERRORCLASS::recorded(true);
    for (db::File* f : files()) db::OPEN(*f);
    classlib::RequestGlobal() = 0;
    classlib::ResponseGlobal() = 0;
    // The globals outlive a test, and some tests change them, such as a code length of 10, so they
    // are set again each time.
    COSTCODELEN = 4;
    USERID = "ADM";
    GLO.LISTBOXGREENBAR = 0xE0FFE0;
  }
  void TearDown() override {
    for (db::File* f : files()) db::CLOSE(*f);
    db::Company::close();
    // The temporary folder goes away with the fixture object after this, so the current folder
    // must no longer point at it.
    rt::setFolder(rt::Folder::kCurrent, "");
    GLO.LISTBOXGREENBAR = -1;
  }
  static std::initializer_list<db::File*> files() {
    // A table must be listed here to be opened and closed with the company. The list is static
    // because the copies handed out share its array, which lives as long as the list itself.
    static const std::initializer_list<db::File*> all{&JCHEADER, &JCCOST, &JCCODE, &JCCOH, &JCCOD, &APVENDOR, &SYSTEMS,
                                                      &USERFILE, &JCCODELINK, &JCPIECE, &PREMP};
    return all;
  }
  static void addJob(const std::string& id, const std::string& name, int active = 1, int closed = 0,
                     const std::string& address = {}, const std::string& city = {}, const std::string& state = {},
                     const std::string& zip = {}, const std::string& department = {}) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.Active = static_cast<std::uint8_t>(active);
    JCH.Closed = static_cast<std::uint8_t>(closed);
    JCH.Address = address;
    JCH.City = city;
    JCH.State = state;
    JCH.Zip = zip;
    JCH.DepartmentID = department;
    db::ADD(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
  }
  // A budget line: the entry mask is the code, the type and the group.
  static void addLine(const std::string& job, const std::string& code, const std::string& type, const std::string& description,
                      std::int64_t budgetCents = 0, std::int64_t costCents = 0, std::int32_t vendor = 0, int inactive = 0,
                      const std::string& group = {}) {
    Access_JCCOST.PrimeRecord();
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = type;
    JCC.GroupCode = group;
    // Joined without padding, so 0100, S and no group give "0100S", the form addDetail takes as
    // its mask.
    JCC.EntryMask = code + type + group;
    // Unlike the entry mask, the record id has fixed columns: job in 1-10, code in 11-20, type in
    // 21, group in 22-24. J1, 0100 and L give "J1        0100      L".
    rt::FString<24> id;
    id.slice(1, 10) = job;
    id.slice(11, 20) = code;
    id.slice(21, 21) = type;
    id.slice(22, 24) = group;
    JCC.RecordID = id;
    JCC.Description = description;
    JCC.OriginalBudget = money(budgetCents);
    JCC.CurrentBudget = money(budgetCents);
    JCC.CostToDate = money(costCents);
    JCC.VendorNo = vendor;
    JCC.Inactive = static_cast<std::uint8_t>(inactive);
    ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  }
  static void addCode(const std::string& code, const std::string& description) {
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = code;
    JCD.Description = description;
    JCD.Active = 1;
    ASSERT_EQ(Access_JCCODE.Insert(), 0) << rt::ERROR();
  }
  static void addVendor(std::int32_t id, const std::string& name) {
    db::CLEAR(APVENDOR);
    APV.VendorID = id;
    APV.VendorName = name;
    db::ADD(APVENDOR);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // A change order; answers its COID.
  static std::int32_t addChangeOrder(const std::string& job, const std::string& number, const std::string& description) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = job;
    JCCOH.ChangeOrderID = number;
    JCCOH.Description = description;
    // EXPECT is used because ASSERT can only stand in a function that returns void, and this one
    // answers an id.
    EXPECT_EQ(Access_JCCOH.Insert(), 0) << rt::ERROR();
    return JCCOH.COID;
  }
  // A detail of change order `coid` on the line with entry mask `mask`; answers its CODID.
  static std::int32_t addDetail(std::int32_t coid, const std::string& job, const std::string& mask, std::int64_t revisionCents,
                                std::int64_t costCents = 0) {
    Access_JCCOD.PrimeRecord();
    JCCOD.COID = coid;
    JCCOD.JobID = job;
    // The detail's CostCode field takes the line's whole entry mask, type and group included, not
    // the bare code.
    JCCOD.CostCode = mask;
    JCCOD.BudgetRevisionAmt = money(revisionCents);
    JCCOD.CostToDate = money(costCents);
    EXPECT_EQ(Access_JCCOD.Insert(), 0) << rt::ERROR();
    return JCCOD.CODID;
  }
  // A row of the equivalency table; answers its record id.
  static std::uint32_t addLink(const std::string& program, const std::string& code, const std::string& costCode) {
    // An empty costCode makes an unlinked row. A program and code pair may be added only once,
    // since the table's key is unique.
    db::CLEAR(JCCODELINK);
    JCDL.Type = program;
    JCDL.ExternalCode = code;
    JCDL.CostCode = costCode;
    db::ADD(JCCODELINK);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    return JCDL.RecordID;
  }
  tlytest::TempDir dir;
};

}  // namespace lookups_test
