// Notes of one owner: the list shows only that owner's notes, a new note is
// filed under the owner with today's date and the user, and the print says
// when there is nothing to print.
#include <gtest/gtest.h>

#include <string>

#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/FileDecl.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "siblings/MiscProcedures.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

class Notes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 0)}; });
    USERID = "ADM";
    db::OPEN(NOTES);
    // two budget lines whose ids share their first 20 characters
    add("JCCost", "J-10000001100-200   L", "First line");
    add("JCCost", "J-10000001100-200   LA1", "Grouped line");
    add("JCCOH", "J-10000001100-200   L", "Other table");
  }
  void TearDown() override {
    db::CLOSE(NOTES);
    db::Company::close();
    rt::setClockHook(nullptr);
  }
  static void add(const char* table, const char* id, const char* heading) {
    db::CLEAR(NOTES);
    NOTE.FileName = table;
    NOTE.EntityID = id;
    NOTE.Heading = heading;
    db::ADD(NOTES);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  static void nameOwner(const char* table, const char* id, const char* caption) {
    JOBFIELD = table;
    REPORTFILTER = siblings::NoteOwnerFilter(id, caption);
  }
  tlytest::TempDir dir_;
};

TEST(NoteOwner, IdIsKeptWholeAndTheCaptionFollowsIt) {
  const std::string f = siblings::NoteOwnerFilter("J-10000001100-200   LA1", "Notes for Cost Code 100-200   LA1");
  std::string id, caption;
  siblings::SplitNoteOwner(f, id, caption);
  EXPECT_EQ(id, "J-10000001100-200   LA1");
  EXPECT_EQ(caption, "Notes for Cost Code 100-200   LA1");
  siblings::SplitNoteOwner("123", id, caption);  // a bare id
  EXPECT_EQ(id, "123");
  EXPECT_EQ(caption, "");
}

TEST_F(Notes, ListShowsOnlyTheOwnersNotesAndFilesANewOneUnderIt) {
  nameOwner("JCCost", "J-10000001100-200   LA1", "Notes for Cost Code 100-200   LA1 on Job J-10000001");
  ui::Script s;
  s.window("Notes for Cost Code 100-200   LA1 on Job J-10000001")
      .call([](ui::Window& w) {
        ASSERT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1);
        EXPECT_EQ(w.control("?BROWSE:1")->source->cell(1, 3), "Grouped line");
      })
      .press("?INSERT")
      .window("Adding a Note")
      .expect("?NOTE:DATE", "12/16/2026")
      .type("?NOTE:HEADING", "Delivery")
      .type("?NOTE:NOTE", "Trusses arrive Monday.")
      .check("?FLAGGED", true)
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 2); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BROWSENOTE();
  EXPECT_TRUE(d.ok()) << d.report();

  db::CLEAR(NOTES);
  NOTE.FileName = "JCCost";
  NOTE.EntityID = "J-10000001100-200   LA1";
  db::SET(NOTE_KEYENTITYID, NOTE_KEYENTITYID);
  int found = 0;
  for (db::NEXT(NOTES); !rt::ERRORCODE() && NOTE.EntityID == "J-10000001100-200   LA1"; db::NEXT(NOTES)) {
    if (NOTE.Heading != "Delivery") continue;
    ++found;
    EXPECT_EQ(NOTE.FileName, "JCCost");
    EXPECT_EQ(NOTE.UserID, "ADM");
    EXPECT_EQ(NOTE.Date, rt::dateFromParts(2026, 12, 16));
    EXPECT_EQ(NOTE.Flags.clip(), "F");
  }
  EXPECT_EQ(found, 1);
}

TEST_F(Notes, JobNotesAreTheJobsOwnAndPrintSaysWhenThereAreNone) {
  db::CLEAR(NOTES);
  NOTE.JobID = "J-2";
  NOTE.Heading = "Job note";
  db::ADD(NOTES);
  nameOwner("Job", "J-2", "");
  ui::Script s;
  s.window("Notes")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BROWSENOTE();
  EXPECT_TRUE(d.ok()) << d.report();

  nameOwner("JCCost", "NOSUCHLINE", "");
  ui::Script p;
  p.answer(ui::Button::Ok);
  ui::HeadlessDriver dp(p);
  LIMITPRINTNOTES();
  EXPECT_TRUE(dp.ok()) << dp.report();
  ASSERT_EQ(dp.messages().size(), 1u);
}

}  // namespace
