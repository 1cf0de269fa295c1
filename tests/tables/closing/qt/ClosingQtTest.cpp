// The job closing browse in real Qt widgets (offscreen): rows with their
// sums, a tag set by the button, the mode switched.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "db/Connection.h"
#include "support/QtTestSupport.h"
#include "support/ServerCompany.h"
#include "tables/closing/JobClosing.h"
#include "tables/jobaux/Fixture.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

// A tagged job shows the "on" check box (the tag column shows its picture alone).
bool tagIcon(QTreeView* tv, int row) {
  // Column 0's tool tip names the icon, so the text is searched and no pixels are compared; rows
  // count from 0 in the order shown.
  return tv->model()->data(tv->model()->index(row, 0), Qt::ToolTipRole).toString().contains("checkon");
}

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// False when the label has no button or the button is disabled. The robot steps hand that result
// on, so a step counts as done once the click has really been made.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

// The signed-on user may close jobs.
class ClosingQt : public jobaux_test::CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    // A skip in the base set-up does not end this function by itself, so the tables are left alone
    // here.
    if (IsSkipped()) return;
    USERID = "ADM";
    Relate_USERFILE.Open();
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    USR.JobCostAccess = 1;
    db::ADD(USERFILE);
    // Checked before the table is closed, so the code read is the one ADD left; a failure here
    // keeps the test body from running.
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
    Relate_USERFILE.Close();
  }
};

TEST_F(ClosingQt, TagAndSwitchMode) {
  qttest::app();
  ui::QtDriver driver;
  // The last argument decides the mode that lists a job: 1001 and 1002 (0) make the two rows for
  // closing, 0900 (1) the single row for re-opening.
  addJob("1001", "Harbor Wall", 1, 0);
  addJob("1002", "Bridge Deck", 0, 0);
  addJob("0900", "Old Pier", 0, 1);
  Relate_JCCOST.Open();
  db::CLEAR(JCCOST);
  JCC.JobID = "1001";
  // The key is made of fixed widths: job padded to 10, code padded to 10, the type, then three
  // blanks for the group, 24 characters in all.
  JCC.RecordID = "1001      0100      L   ";
  JCC.EntryMask = "0100L";
  JCC.CurrentBudget = rt::Decimal(2500);
  JCC.CostToDate = rt::Decimal(1200);
  Access_JCCOST.Insert();
  Relate_JCCOST.Close();
  {
    // The tag queue outlives a window, so tags from an earlier test are dropped first. The inner
    // block releases the lock before the browse needs the queue.
    auto lock = TAGQUE.lock();
    TAGQUE.free();
  }
  // Filled by one step and compared by a later one; declared ahead of the robot because its steps
  // hold references to them.
  QRect listBefore, exitBefore;
  Robot robot({
      {"list", [] {
         ui::Window* w = Robot::window("Job Closing");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->rowCount() != 2) return false;
         // Row 0 is job 1001, so its one budget line of 2500 is the whole sum shown in column 6.
         EXPECT_EQ(tv->model()->data(tv->model()->index(0, 6)).toString(), "2,500.00");
         // the mode's prompt and choices show their whole text
         auto* prompt = qobject_cast<QLabel*>(widget(*w, "?CLOSETYPE:PROMPT"));
         EXPECT_TRUE(prompt != nullptr);
         // A label cuts off text wider than its contents, so the text's width in the label's own
         // font has to fit inside.
         if (prompt) { EXPECT_GE(prompt->contentsRect().width(), prompt->fontMetrics().horizontalAdvance(prompt->text())); }
         for (const char* radio : {"?CLOSETYPE:CLOSE", "?CLOSETYPE:REOPEN"}) {
           QWidget* r = widget(*w, radio);
           EXPECT_GE(r->width(), r->sizeHint().width()) << radio;
         }
         // No row is clicked first: the tag is expected on row 0, the row selected when the window
         // opens.
         return click(*w, "?DASTAG");
       }},
      {"tagged", [] {
         ui::Window* w = Robot::window("Job Closing");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || !tagIcon(tv, 0)) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing.png")));
         auto* r = qobject_cast<QRadioButton*>(widget(*w, "?CLOSETYPE:REOPEN"));
         if (!r) return false;
         // With a tag set, this click brings up the question that the next step answers before the
         // mode changes.
         QTest::mouseClick(r, Qt::LeftButton);
         return true;
       }},
      {"question", [] {
         QMessageBox* b = Robot::messageBox("Switching to Job Re-Opening mode will lose any tags currently set.");
         if (!b) return false;
         // The caption is searched for "Yes" and not compared whole, since Qt may put a mnemonic
         // mark in it.
         for (QAbstractButton* x : b->buttons())
           if (x->text().contains("Yes")) x->click();
         return true;
       }},
      {"re-open mode", [&] {
         ui::Window* w = Robot::window("Re-Open Jobs");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         // The title and the single row, 0900, together show that the switch has gone through.
         if (!tv || tv->model()->rowCount() != 1) return false;
         EXPECT_TRUE(widget(*w, "?TEST")->isHidden());
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing_reopen.png")));
         listBefore = widget(*w, "?BROWSE:1")->geometry();
         exitBefore = widget(*w, "?CLOSE")->geometry();
         QWidget* dlg = ui::QtDriver::widget(*w);
         dlg->resize(dlg->width() + 160, dlg->height() + 90);
         return true;
       }},
      {"resized", [&] {
         ui::Window* w = Robot::window("Re-Open Jobs");
         // The greater height is the sign that the new layout has been applied; until then the
         // step is not done and nothing else is compared.
         if (!w || widget(*w, "?BROWSE:1")->geometry().height() <= listBefore.height()) return false;
         EXPECT_GT(widget(*w, "?BROWSE:1")->geometry().width(), listBefore.width());
         // The button has to follow the lower right corner, so both its coordinates must grow with
         // the window.
         EXPECT_GT(widget(*w, "?CLOSE")->geometry().y(), exitBefore.y());
         EXPECT_GT(widget(*w, "?CLOSE")->geometry().x(), exitBefore.x());
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing_resized.png")));
         return click(*w, "?CLOSE");
       }},
  });
  // The robot is set up before this call because its steps work the window while the call runs; it
  // returns after the last step closes the window.
  tlytest::fromMenu(CLOSEJOBBROWSE);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// The same browse on a company on the tests' database server.
class ClosingQtServer : public ClosingQt {
 protected:
  std::string location() override {
    schema_ = std::make_unique<tlytest::ServerSchema>();
    return schema_->location();
  }
  void TearDown() override {
    // The base class still works on the company here, so the schema is given up after it has
    // finished.
    ClosingQt::TearDown();
    schema_.reset();
  }
  static void flag(const char* job) {
    Relate_JCHEADER.Open();
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    // The whole record is read by its key first, so that the update changes the flag and keeps the
    // job's other fields.
    ASSERT_EQ(Access_JCHEADER.TryFetch(JCH_KEYJOBID), db::Level::Benign);
    JCH.TagForClose = 1;
    ASSERT_EQ(Access_JCHEADER.Update(), db::Level::Benign);
    Relate_JCHEADER.Close();
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

// Jobs the last closing left flagged are tagged again (a job closed since
// only loses its flag); a tag set in the window is written back as the flag
// when it closes, read back by another station's connection.
TEST_F(ClosingQtServer, FlaggedJobsComeBackAsTagsAndTagsGoBackAsFlags) {
  // The read-back at the end uses a second connection to the server, which means nothing for a
  // company kept in a file.
  ASSERT_TRUE(db::Company::server());
  qttest::app();
  ui::QtDriver driver;
  addJob("1001", "Harbor Wall", 1, 0);
  addJob("1002", "Bridge Deck", 0, 0);
  addJob("0900", "Old Pier", 0, 1);
  // One flagged job is open and one closed: 1002 must come back tagged, while 0900 is not listed
  // and must lose its flag.
  flag("1002");
  flag("0900");
  {
    auto lock = TAGQUE.lock();
    TAGQUE.free();
  }
  Robot robot({
      {"tags restored", [] {
         ui::Window* w = Robot::window("Job Closing");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || tv->model()->rowCount() != 2) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(0, 1)).toString(), "1001");
         EXPECT_FALSE(tagIcon(tv, 0));
         EXPECT_TRUE(tagIcon(tv, 1));
         // Row 0 is selected by a real click so the tag button acts on 1001. visualRect gives
         // viewport coordinates, hence the viewport as target.
         QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(0, 2)).center());
         return click(*w, "?DASTAG");
       }},
      {"tagged", [] {
         ui::Window* w = Robot::window("Job Closing");
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
         if (!tv || !tagIcon(tv, 0)) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_closing_server.png")));
         return click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(CLOSEJOBBROWSE);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // Opened after the window has closed, so the flags are read from the database and not from the
  // program's own record buffers.
  auto other = db::openConnection(schema_->location());
  ASSERT_TRUE(other);
  auto st = other->prepareOnce("SELECT jobid FROM jcheader WHERE tagforclose <> 0 ORDER BY jobid");
  ASSERT_TRUE(st);
  std::string flagged;
  while (st->step() == db::Stmt::Row) flagged += std::string(st->textAt(0)) + " ";
  // 1001 was tagged in the window, 1002 kept its restored tag and 0900 lost its flag. Each job
  // adds a trailing blank, and ORDER BY fixes the sequence.
  EXPECT_EQ(flagged, "1001 1002 ");
}

}  // namespace
