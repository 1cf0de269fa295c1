// Tables and managers opened for a scope: each use it made closed once on
// every way out, nothing it did not open closed, on both backends.
#include <sqlite3.h>

#include "DbFixture.h"
#include "db/ErrorClass.h"
#include "db/FileManager.h"
#include "db/RelationManager.h"
#include "db/TableScope.h"

#include <stdexcept>

using namespace db;

namespace {

class TableScopeTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ERRORCLASS::setPrint(false);
    ERRORCLASS::recorded(true);
    relateCostsToJobs();
  }
  static int uses(File& f) { return f.isOpen() ? f.useCount() : 0; }
};

class TableScopeFileTest : public FileDbTest {
 protected:
  void SetUp() override {
    FileDbTest::SetUp();
    ERRORCLASS::setPrint(false);
    ERRORCLASS::recorded(true);
  }
  void TearDown() override {
    Company::setCreateMissing(true);
    FileDbTest::TearDown();
  }
  // TSTCOST gone from the company file, and a missing table no longer
  // made: its OPEN fails (2) as a lost file's does.
  void loseCostTable() {
    Company::close();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, "DROP TABLE TSTCOST", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    ASSERT_TRUE(Company::open(path_)) << Company::message();
    Company::setCreateMissing(false);
  }
};

// Whatever way a function leaves, its tables are closed, each as often as
// the scope opened it; a table the caller holds keeps the caller's uses.
TEST_P(TableScopeTest, EveryWayOutClosesEachUseTheScopeOpened) {
  OPEN(TSTKINDS);  // the caller's
  const auto read = [](bool early) {
    TableScope tables{TSTJOB, TSTCOST, TSTKINDS, TSTJOB};
    EXPECT_TRUE(tables.allOpen());
    EXPECT_EQ(TSTJOB.useCount(), 2);
    EXPECT_EQ(TSTKINDS.useCount(), 2);
    if (early) return 1;
    CLEAR(TJ);
    TJ.JobID = "none";
    GET(TSTJOB, TJ_KEYJOBID);
    return 2;
  };
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early ? "early return" : "to the end");
    EXPECT_EQ(read(early), early ? 1 : 2);
    EXPECT_EQ(uses(TSTJOB), 0);
    EXPECT_EQ(uses(TSTCOST), 0);
    EXPECT_EQ(uses(TSTKINDS), 1) << "the caller's use stays";
    EXPECT_EQ(rt::ERRORCODE(), 0) << "closing leaves no error";
  }
  // An exception on the way out closes them too.
  try {
    TableScope tables{TSTJOB};
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(uses(TSTJOB), 0);
  CLOSE(TSTKINDS);
}

// A scope an object holds opens when asked and closes when told or when the
// object ends; closed early, it may open again.
TEST_P(TableScopeTest, AHeldScopeOpensWhenAskedAndClosesOnce) {
  {
    TableScope tables;
    EXPECT_FALSE(tables.holds());
    EXPECT_TRUE(tables.open({TSTJOB, TSTCOST}));
    EXPECT_TRUE(tables.holds());
    tables.close();
    EXPECT_EQ(uses(TSTJOB), 0);
    EXPECT_EQ(uses(TSTCOST), 0);
    tables.close();  // nothing left to close: no error, no other table touched
    EXPECT_EQ(rt::ERRORCODE(), 0);
    EXPECT_TRUE(tables.open(TSTCOST, ReadOnly | DenyNone));
    EXPECT_EQ(TSTCOST.accessMode(), ReadOnly | DenyNone);
  }
  EXPECT_EQ(uses(TSTCOST), 0);
}

// Managers: each Open the scope made is closed once, a relation manager's
// related tables with it; a relation manager opened inside another's use
// closes only its own related tables.
TEST_P(TableScopeTest, ManagersAndTheirRelatedTablesCloseOnce) {
  ASSERT_EQ(Access_TSTKINDS.Open(), Level::Benign);  // the caller's
  {
    ManagerScope files{Relate_TSTJOB, Access_TSTKINDS};
    EXPECT_TRUE(files.allOpen());
    EXPECT_TRUE(TSTCOST.isOpen()) << "the related table";
    EXPECT_EQ(Access_TSTKINDS.UseCount(), 2);
    {
      ManagerScope inner{Relate_TSTJOB};
      EXPECT_EQ(Access_TSTCOST.UseCount(), 2);
    }
    EXPECT_TRUE(TSTCOST.isOpen()) << "the outer use's related table stays";
    EXPECT_EQ(Access_TSTCOST.UseCount(), 1);
    EXPECT_EQ(Access_TSTJOB.UseCount(), 1);
  }
  EXPECT_FALSE(TSTJOB.isOpen());
  EXPECT_FALSE(TSTCOST.isOpen());
  EXPECT_EQ(Access_TSTKINDS.UseCount(), 1);
  Access_TSTKINDS.Close();
}

// Opens that fail part way: the tables that opened are closed, the one that
// did not is never closed (closing it would fail with 37 after the others).
TEST_F(TableScopeFileTest, AnOpenThatFailsIsNotClosedAndTheOthersAre) {
  loseCostTable();
  {
    TableScope tables{TSTCOST, TSTJOB};
    EXPECT_FALSE(tables.allOpen());
    EXPECT_TRUE(TSTJOB.isOpen());
    EXPECT_FALSE(tables.open(TSTCOST));
    EXPECT_EQ(rt::ERRORCODE(), rt::kNoFile) << "the failed open's error is the caller's";
  }
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_FALSE(TSTJOB.isOpen());
  {
    ManagerScope files{Access_TSTCOST, Access_TSTJOB};
    EXPECT_FALSE(files.allOpen());
    EXPECT_EQ(Access_TSTCOST.UseCount(), 0);
    EXPECT_EQ(Access_TSTJOB.UseCount(), 1);
  }
  EXPECT_EQ(Access_TSTJOB.UseCount(), 0);
  EXPECT_FALSE(TSTJOB.isOpen());
  ASSERT_FALSE(ERRORCLASS::recorded().empty());
  EXPECT_NE(ERRORCLASS::recorded().front().text.find("could not be opened"), std::string::npos)
      << "a manager's failed open is told as its Open tells it";
}

}  // namespace

TLY_BOTH_BACKENDS(TableScopeTest);
