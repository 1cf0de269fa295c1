// A failed file operation is told one way wherever it is told: the table as
// stored, spelled as messages spell it, the operation that failed and the
// database's own reason, in a titled box.
#include <gtest/gtest.h>

#include <string>

#include "RecordedErrorsCompany.h"
#include "TempDir.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/ErrorClass.h"
#include "db/FileDecl.h"
#include "db/FileManager.h"
#include "db/ReadFailure.h"
#include "support/FailingReads.h"

namespace filefailurewords {

class FileFailureWords : public tlytest::RecordedErrorsCompany {};

// The failed read noted by the table layer (what a report's warning names)
// and the one a window's file manager tells name the table alike; an alias
// is named by the table it reads.
TEST_F(FileFailureWords, AFailedReadNamesItsTableOneWayInAReportAndInAWindow) {
  struct Case {
    const char* declared;
    const char* named;
  };
  const Case cases[] = {{"APVENDOR", "APVendor"}, {"ARINVB", "ARInvB"},     {"ARRCPTB", "ARRcptB"},
                        {"GLMASTER", "GLMaster"}, {"PRDETAIL", "PRDetail"}, {"PREMP", "PREmp"},
                        {"JCHEADERALIAS", "JCHeader"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    const db::FileDecl* decl = db::findFileByName(c.declared);
    ASSERT_NE(decl, nullptr);
    db::FILEMANAGER& manager = decl->access();
    ASSERT_EQ(manager.Open(), db::Level::Benign) << rt::ERROR();
    EXPECT_EQ(manager.GetName(), c.named);
    tlytest::FailingReads damaged(decl->table, {.stays = true});
    const db::ReadMark mark = db::readMark();
    db::SET(decl->file());
    db::NEXT(decl->file());
    const std::optional<db::ReadFailure> noted = db::readFailureSince(mark);
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->table, c.named);
    db::SET(decl->file());
    EXPECT_EQ(manager.Next(), db::Level::Fatal);
    const std::vector<db::ErrorMessage> told = db::ERRORCLASS::recorded(true);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, "Record Retrieval Error");
    EXPECT_EQ(told[0].text, tlytest::toldReading(c.named));
    manager.Close();
  }
}

// A write the database refuses says what it refused: its reason, with the
// column, before the operation and the table, titled by the operation.
TEST_F(FileFailureWords, ARefusedWriteCarriesTheDatabasesReason) {
  ASSERT_EQ(Access_JCCOST.Open(), db::Level::Benign);
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER newer BEFORE INSERT ON JCCOST BEGIN SELECT RAISE(ABORT, 'NOT NULL constraint failed: "
      "JCCOST.Retainage'); END"));
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "100001";
  JCC.CostCode = "0100";
  JCC.CostType = "L";
  EXPECT_NE(Access_JCCOST.Insert(), db::Level::Benign);
  const std::vector<db::ErrorMessage> told = db::ERRORCLASS::recorded(true);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].title, "Record Insert Error");
  EXPECT_EQ(told[0].text.rfind("NOT NULL constraint failed: JCCOST.Retainage (", 0), 0u) << told[0].text;
  EXPECT_TRUE(told[0].text.ends_with(") Inserting JCCost")) << told[0].text;
  Access_JCCOST.Close();
}

}  // namespace filefailurewords
