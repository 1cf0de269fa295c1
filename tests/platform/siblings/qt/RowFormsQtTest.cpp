// The job overview, the drop-list value form and the attachment form in real
// Qt widgets (offscreen), with screenshots.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <fstream>

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "siblings/JobOverview.h"
#include "siblings/RowForms.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace {

// Gives each test a new company in its own temporary folder with the needed tables open. SetUp and
// TearDown both go through files(), so a table added there is opened and closed alike.
class RowFormsQt : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::app();
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    for (db::File* f : files()) db::OPEN(*f);
  }
  void TearDown() override {
    for (db::File* f : files()) db::CLOSE(*f);
    db::Company::close();
  }
  static std::vector<db::File*> files() { return {&JCHEADER, &JCCOST, &JCCOH, &ARCUST, &DROPLIST, &IMAGES, &IMAGEDATA}; }
  tlytest::TempDir dir_;
};

// Two cost records share job J100 and cost code 0100 but differ in type, L and M, so the
// overview's tree should show two rows.
TEST_F(RowFormsQt, JobOverviewShowsTheFiguresByCostType) {
  db::CLEAR(JCHEADER);
  JCH.JobID = "J100";
  JCH.JobName = "Pier Street Offices";
  JCH.Active = 1;
  JCH.OriginalContract = rt::Decimal(10000);
  JCH.CurrentContract = rt::Decimal(11000);
  JCH.Billed = rt::Decimal(4000);
  db::ADD(JCHEADER);
  for (const char* type : {"L", "M"}) {
    db::CLEAR(JCCOST);
    JCC.JobID = "J100";
    JCC.CostCode = "0100";
    JCC.CostType = type;
    JCC.EntryMask = std::string("0100") + type;
    // The record id pads the job and the cost code to ten characters each and then adds the type,
    // so "J100" is followed by six spaces.
    JCC.RecordID = std::string("J100      0100      ") + type;
    JCC.CurrentBudget = rt::Decimal(2500);
    JCC.CostToDate = rt::Decimal(700);
    db::ADD(JCCOST);
  }
  // Stops here if storing the records left an error, rather than letting it show up as a wrong row
  // count.
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  JOBFIELD = "J100";
  ui::QtDriver driver;
  int rows = 0;
  QString left;
  qttest::User user({[&](ui::Window& w) {
    if (auto* tv = qttest::widgetOf<QTreeView>(w, "?TYPES")) rows = tv->model()->rowCount();
    EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_overview.png")));
    qttest::widgetOf<QPushButton>(w, "?CLOSE")->click();
  }});
  OVVIEWJCHEADER();
  EXPECT_TRUE(user.done());
  EXPECT_EQ(rows, 2);
}

// Runs two forms in turn: a drop-list value inserted as it stands, then an attachment whose
// caption is retyped and saved.
TEST_F(RowFormsQt, DropListValueAndAttachmentForms) {
  REPORTFILTER = "JCH County";
  db::CLEAR(DROPLIST);
  // The value is placed in the record before the form opens, so the user only has to press OK.
  DPL.StringVal = "Napa";
  // The request selects the form's mode and has to be set before the call. InsertRecord gives the
  // title "Adding a Drop List Value", and ChangeRecord further down gives "Changing an
  // Attachment".
  GLOBALREQUEST = classlib::InsertRecord;
  ui::QtDriver driver;
  qttest::User user({[&](ui::Window& w) {
    EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Adding a Drop List Value");
    EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("droplist_value_form.png")));
    qttest::widgetOf<QPushButton>(w, "?OK")->click();
  }});
  UPDATEDROPLIST();
  EXPECT_TRUE(user.done());
  EXPECT_EQ(GLOBALRESPONSE, classlib::RequestCompleted);

  const std::string path = dir_.file("site plan.pdf");
  std::ofstream(path) << "%PDF";
  db::CLEAR(IMAGES);
  IMG.Type = "JCHeader";
  IMG.StringID = "J100";
  IMG.Caption = "Site plan";
  IMG.FilePath = path;
  IMG.ImageType = "PDF";
  db::ADD(IMAGES);
  GLOBALREQUEST = classlib::ChangeRecord;
  using qttest::Robot;
  // A step returns false while the form isn't ready for it and true once it has acted. Typing and
  // saving are separate steps because the save depends on the caption having reached the record.
  Robot change({{"caption", [] {
                   ui::Window* w = Robot::window("Changing an Attachment");
                   auto* caption = w ? qttest::widgetOf<QLineEdit>(*w, "?IMG:CAPTION") : nullptr;
                   // Keys go to the focused widget, so the step holds back until the form's window
                   // is active.
                   if (!caption || QApplication::activeWindow() != caption->window()) return false;
                   EXPECT_EQ(caption->text(), "Site plan");
                   caption->setFocus();
                   if (!caption->hasFocus()) return false;
                   // Selecting the old caption makes the typed text replace it rather than add to
                   // it.
                   caption->selectAll();
                   QTest::keyClicks(caption, "Site plan, revision 2");
                   // Tab leaves the entry, which is what hands the typed text over to IMG.Caption.
                   QTest::keyClick(caption, Qt::Key_Tab);
                   return true;
                 }},
                {"save", [] {
                   ui::Window* w = Robot::window("Changing an Attachment");
                   // Waits for the new caption in the record itself, so OK isn't clicked before
                   // the entry has been accepted.
                   if (!w || IMG.Caption.clip() != "Site plan, revision 2") return false;
                   EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("attachment_form.png")));
                   qttest::widgetOf<QPushButton>(*w, "?OK")->click();
                   return true;
                 }}});
  UPDATEIMAGES();
  EXPECT_TRUE(change.done()) << change.stuck();
  EXPECT_EQ(GLOBALRESPONSE, classlib::RequestCompleted);
  // Clearing the record and fetching it again by type and id makes the last check read what was
  // stored, not what the form left in memory.
  db::CLEAR(IMAGES);
  IMG.Type = "JCHeader";
  IMG.StringID = "J100";
  db::GET(IMAGES, IMG_KEYTYPESTRINGID);
  EXPECT_EQ(IMG.Caption.clip(), "Site plan, revision 2");
}

}  // namespace
