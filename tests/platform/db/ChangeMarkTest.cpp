#include "db/ChangeMark.h"

#include <thread>

#include "DbFixture.h"

namespace {

TEST_P(DbTest, ChangeMarkMovesOnEveryWriteFromAnyConnection) {
  db::OPEN(TSTJOB);
  const db::ChangeMark start = db::changeMark(TSTJOB);
  ASSERT_GE(start.count, 0);
  EXPECT_EQ(db::changeMark(TSTJOBALIAS), start);  // an alias shares its table's mark
  EXPECT_EQ(db::changeMark(TSTCOST), db::changeMark(TSTCOST));
  addJob("J1", "First");
  const db::ChangeMark added = db::changeMark(TSTJOB);
  EXPECT_NE(added, start);
  // reading changes nothing
  db::SET(TSTJOB);
  db::NEXT(TSTJOB);
  EXPECT_EQ(db::changeMark(TSTJOB), added);
  // another thread (its own connection) changes the row
  std::thread([] {
    db::OPEN(TSTJOB);
    db::CLEAR(TSTJOB);
    TJ.JobID = "J1";
    db::GET(TSTJOB, TJ_KEYJOBID);
    TJ.Name = "Renamed";
    db::PUT(TSTJOB);
    db::CLOSE(TSTJOB);
    db::Connection::closeThread();
  }).join();
  const db::ChangeMark changed = db::changeMark(TSTJOB);
  EXPECT_NE(changed, added);
  db::CLEAR(TSTJOB);
  TJ.JobID = "J1";
  db::GET(TSTJOB, TJ_KEYJOBID);
  db::DELETE(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_NE(db::changeMark(TSTJOB), changed);
  db::CLOSE(TSTJOB);
}

TEST_P(DbTest, ChangeMarkIsUnknownWithoutACompany) {
  db::Company::close();
  const db::ChangeMark m = db::changeMark(TSTJOB);
  EXPECT_EQ(m.count, -1);
  EXPECT_NE(m, m);  // an unknown mark never equals, so a snapshot is refilled
  EXPECT_EQ(rt::ERRORCODE(), 0);
}

}  // namespace
