#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJCAnalysisLimits();

namespace {

class AnalysisForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    USERID = "ADM";
    GLO.PRINTPREVIEW = 1;
    for (const char* u : {"ADM", "BOB"}) {
      db::OPEN(USERFILE);
      db::CLEAR(USERFILE);
      USR.UserID = u;
      db::ADD(USERFILE);
      db::CLOSE(USERFILE);
    }
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = 8;
    JCL.Report = "Analysis Report";
    JCL.ReportTitle = "Bob's review";
    JCL.UserID = "BOB";
    JCL.Locked = 1;
    JCL.AnalysisType = "T";
    db::ADD(JCLIMITS);
    db::CLOSE(JCLIMITS);
    addList(8, "JobID", "J1");
  }
  void TearDown() override { db::Company::close(); }
  void addList(std::uint32_t id, const char* type, const char* text) {
    db::OPEN(LIMLIST);
    db::CLEAR(LIMLIST);
    LL.LimitFile = "JCLimits";
    LL.LimitID = id;
    LL.LimitType = type;
    LL.StringValue = text;
    db::ADD(LIMLIST);
    db::CLOSE(LIMLIST);
  }
  std::size_t lists(std::uint32_t id) {
    std::size_t n = 0;
    db::OPEN(LIMLIST);
    db::SET(LIMLIST);
    for (;;) {
      db::NEXT(LIMLIST);
      if (rt::ERRORCODE()) break;
      n += LL.LimitID == id;
    }
    db::CLOSE(LIMLIST);
    return n;
  }
  bool fetch(std::uint32_t id) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    const bool found = rt::ERRORCODE() == 0;
    db::CLOSE(JCLIMITS);
    return found;
  }
  tlytest::TempDir dir_;
};

TEST_F(AnalysisForm, NewFormatTakesTheDefaults) {
  GLOBALREQUEST = InsertRecord;
  ui::Script s;
  s.window("Adding an Analysis Report Format")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?BURDEN")->disabled) << "burden is for type K"; })
      .type("?JCL:REPORTTITLE", "Monthly review")
      .press("?OK");
  ui::HeadlessDriver d(s);
  UpdateJCAnalysisLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Analysis Report";
  JCL.ReportTitle = "Monthly review";
  db::GET(JCLIMITS, JCL_KEYREPORT);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_GT(JCL.LimitID, 0u);
  EXPECT_EQ(JCL.UserID.clip(), "ADM");
  EXPECT_EQ(JCL.AnalysisType.clip(), "B");
  EXPECT_EQ(JCL.TypeL + JCL.TypeM + JCL.TypeS + JCL.TypeE + JCL.TypeG + JCL.TypeB, 6);
  EXPECT_EQ(JCL.BarColor, 14155735);
  EXPECT_EQ(JCL.DetailSummary.clip(), "D");
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());
  db::CLOSE(JCLIMITS);
}

// Another user's lock: OK refuses to write; Save and Print prints without
// writing; the stored row keeps its title.
TEST_F(AnalysisForm, TheLockHoldsOnOkAndSaveAndPrint) {
  ASSERT_TRUE(fetch(8));
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Analysis Report Format")
      .type("?JCL:REPORTTITLE", "Taken over")
      .press("?OK")
      .answer(1, "This report is locked and can only be modified or deleted by user BOB.")
      .press("?SAVEANDPRINT")
      .call([](ui::Window&) { EXPECT_EQ(REPORTFILTER.clip(), "8"); })
      .press("?CANCEL")
      .answer(1);
  ui::HeadlessDriver d(s);
  UpdateJCAnalysisLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch(8));
  EXPECT_EQ(JCL.ReportTitle.clip(), "Bob's review");
}

// "Load Defaults" empties the lists only for the save: Cancel brings them
// back.
TEST_F(AnalysisForm, LoadDefaultsThenCancelKeepsTheLists) {
  db::OPEN(JCLIMITS);
  JCL.LimitID = 8;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.UserID = "ADM";
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  ASSERT_TRUE(fetch(8));
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Analysis Report Format")
      .press("?LOADDEFAULTS")
      .call([this](ui::Window&) { EXPECT_EQ(lists(8), 0u); })
      .press("?CANCEL")
      .answer(1);
  ui::HeadlessDriver d(s);
  UpdateJCAnalysisLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(lists(8), 1u);
  ASSERT_TRUE(fetch(8));
  EXPECT_EQ(JCL.AnalysisType.clip(), "T");
}

TEST_F(AnalysisForm, DeletingAFormatTakesItsListsAndFavourites) {
  db::OPEN(JCLIMITS);
  JCL.LimitID = 8;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.Locked = 0;
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  db::OPEN(MEMLIMIT);
  db::CLEAR(MEMLIMIT);
  ML.LimitID = 8;
  ML.LimitFile = "JCLimits";
  ML.UserID = "ADM";
  db::ADD(MEMLIMIT);
  db::CLOSE(MEMLIMIT);
  ASSERT_TRUE(fetch(8));
  GLOBALREQUEST = DeleteRecord;
  ui::Script s;
  s.answer(1, "Press OK to confirm deletion of this record.");
  ui::HeadlessDriver d(s);
  UpdateJCAnalysisLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(fetch(8));
  EXPECT_EQ(lists(8), 0u);
  db::OPEN(MEMLIMIT);
  EXPECT_EQ(db::RECORDS(MEMLIMIT), 0);
  db::CLOSE(MEMLIMIT);
}

}  // namespace

// The column designer on the form: its tab only for type U, add and remove
// by button and double click, the messages with nothing highlighted, moves
// keeping the row highlighted, the sample heading, and the layout packed
// on OK.
TEST_F(AnalysisForm, ColumnDesignerPacksTheUsedColumnsOnOk) {
  db::OPEN(JCLIMITS);
  JCL.LimitID = 8;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.UserID = "ADM";
  JCL.AnalysisType = "U";
  JCL.ColumnLayout = "25Code 60Desc 20EstQ ";
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  ASSERT_TRUE(fetch(8));
  GLOBALREQUEST = ChangeRecord;
  auto caption = [](ui::Window& w, const char* label) { return w.control(label); };
  ui::Script s;
  s.window("Changing an Analysis Report Format")
      .call([&](ui::Window& w) {
        EXPECT_FALSE(w.control("?TAB:4")->hidden);
        EXPECT_EQ(w.control("?USEDLIST")->source->rowCount(), 3);
        EXPECT_EQ(w.control("?AVAILABLELIST")->source->cell(1, 1), "Quantity To-Date");
        EXPECT_FALSE(caption(w, "?UDCAPTION3")->hidden);
        EXPECT_EQ(caption(w, "?UDCAPTION3")->at.x, 105);
        EXPECT_TRUE(caption(w, "?UDCAPTION4")->hidden);
      })
      .tab("?TAB:4")
      .press("?ADDCOLUMN")
      .answer(1, "Please select a column to add.")
      .press("?REMOVECOLUMN")
      .answer(1, "Please select a column to remove.")
      .doubleClick("?USEDLIST", 2)  // Description goes back
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.control("?USEDLIST")->source->rowCount(), 2);
        EXPECT_EQ(w.control("?AVAILABLELIST")->source->cell(1, 1), "Description");
        EXPECT_TRUE(caption(w, "?UDCAPTION2")->hidden);
        EXPECT_EQ(caption(w, "?UDCAPTION3")->at.x, 45);
      })
      .choose("?AVAILABLELIST", 3)  // Unit Name
      .press("?ADDCOLUMN")
      .choose("?USEDLIST", 3)
      .press("?MOVETOP")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?USEDLIST")->selected, 1);
        EXPECT_EQ(w.control("?USEDLIST")->source->cell(1, 1), "Unit Name");
      })
      .press("?MOVEUP")
      .choose("?USEDLIST", 2)
      .press("?MOVEDOWN")
      .press("?OK");
  ui::HeadlessDriver d(s);
  UpdateJCAnalysisLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch(8));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "15Unit 20EstQ 25Code");
}

// The tab is hidden for other types, yet the layout survives the save.
TEST_F(AnalysisForm, ColumnLayoutSurvivesAnotherType) {
  db::OPEN(JCLIMITS);
  JCL.LimitID = 8;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.UserID = "ADM";
  JCL.AnalysisType = "B";
  JCL.ColumnLayout = "28Proj 25Code ";
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  ASSERT_TRUE(fetch(8));
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Analysis Report Format")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?TAB:4")->hidden); })
      .press("?OK");
  ui::HeadlessDriver d(s);
  UpdateJCAnalysisLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch(8));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "28Proj 25Code");
}
