// The job browse and the job form in real Qt widgets (offscreen): the list,
// every tab of the form, and a screenshot of each.
#include <gtest/gtest.h>

#include <algorithm>

#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "../JobsFixture.h"
#include "frame/HandOver.h"
#include "frame/BrowseListHelpers.h"
#include "support/QtTestSupport.h"
#include "support/WindowChecksQt.h"
#include "tables/jobs/BrowseJCHeader.h"
#include "tables/jobs/UpdateJCHeader.h"

// Declared by hand with C linkage, so name, linkage and empty parameter list must agree with the
// definition or the link fails.
extern "C" void BROWSEJCHEADERALIAS();
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// A missing, wrongly typed or disabled button gives false rather than a test failure; steps return
// that value to the robot.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

// A robot's step: `button` pressed in the window titled `title` once it is up.
std::pair<std::string, Robot::Step> pressIn(std::string title, const char* button) {
  // The title is copied into the step as a string, while button stays a bare pointer and must
  // outlive the robot, as a literal does.
  return {title + " " + button, [title, button] {
            ui::Window* w = Robot::window(title);
            return w && click(*w, button);
          }};
}

using JobWindowsQt = jobtest::JobsCompany;

TEST_F(JobWindowsQt, BrowseListsTheJobsAndTheFormShowsEveryTab) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  // The three jobs differ in their number arguments, yet the first step expects all three rows in
  // the browse.
  addJob({"J100", "Bridge over the river", 1, 0, 7});
  addJob({"J200", "Old school", 0, 0});
  addJob({"J300", "Harbour", 0, 1});
  db::SHARE(DROPLIST);
  Access_DROPLIST.PrimeRecord();
  // This one drop list entry is what the county combo on tab 5 is later checked against: exactly
  // one item, "Marin".
  DPL.FieldName = "JCH County";
  DPL.StringVal = "Marin";
  ASSERT_EQ(Access_DROPLIST.Insert(), 0);
  db::CLOSE(DROPLIST);
  ui::QtDriver driver;
  std::vector<std::pair<std::string, Robot::Step>> steps;
  steps.push_back({"browse", [] {
                     ui::Window* w = Robot::window("Job Setup");
                     auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
                     // Returning false while the rows are not all there keeps the picture and the
                     // header checks from running on a half-filled list.
                     if (!tv || tv->model()->rowCount() != 3) return false;
                     EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_browse.png")));
                     // "Cust. ID" runs on into "and Name" with no divider between
                     // them; "Job ID" and "Job Name" keep theirs
                     QHeaderView* h = tv->header();
                     const QImage img = h->grab().toImage();
                     // a line down the boundary: pixels unlike the heading's own
                     // background beside them (a gradient: compared row by row)
                     auto dividerAt = [&](int section) {
                       // The x of a section is its left edge, so dividerAt(9) looks at the
                       // boundary between columns 8 and 9. Columns from x - 2 to x + 1 are tried,
                       // each compared with the pixel at x + 5 in the same row. A column counts as
                       // a line when it differs at a quarter, half and three quarters of the
                       // height: for a height of 20, at y 5, 10 and 15.
                       const int x = h->sectionViewportPosition(section);
                       for (int dx = -2; dx <= 1; ++dx) {
                         bool line = true;
                         for (int y : {img.height() / 4, img.height() / 2, 3 * img.height() / 4})
                           line = line && img.pixelColor(x + dx, y) != img.pixelColor(x + 5, y);
                         if (line) return true;
                       }
                       return false;
                     };
                     // The two headings are pinned to columns 8 and 9 first; if the columns moved,
                     // the divider check below would be looking at the wrong boundary.
                     EXPECT_EQ(h->model()->headerData(8, Qt::Horizontal).toString(), "Cust. ID");
                     EXPECT_EQ(h->model()->headerData(9, Qt::Horizontal).toString(), "and Name");
                     EXPECT_FALSE(dividerAt(9)) << "a divider between Cust. ID and and Name";
                     EXPECT_TRUE(dividerAt(4)) << "the divider between Job ID and Job Name";
                     // Clicks the middle of the first row's cell in column 3 to select that job.
                     // The steps that follow look for J100 in the form's title, so J100 has to be
                     // the first row.
                     const QRect r = tv->visualRect(tv->model()->index(0, 3));
                     QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
                     return true;
                   }});
  steps.push_back({"change", [] {
                     ui::Window* w = Robot::window("Job Setup");
                     return w && click(*w, "?CHANGE");
                   }});
  for (int tab = 1; tab <= 11; ++tab) {
    // The tab number is captured by value, because the steps run after this loop has ended.
    steps.push_back({"tab " + std::to_string(tab), [tab] {
                       ui::Window* w = Robot::window("Changing a Job  (J100 - Bridge over the river)");
                       auto* sheet = w ? qobject_cast<QTabWidget*>(widget(*w, "?CURRENTTAB")) : nullptr;
                       if (!sheet) return false;
                       // Tabs are counted from 1 in step names and pictures but from 0 in the
                       // widget, so "tab 5" shows index 4.
                       sheet->setCurrentIndex(tab - 1);
                       // Lets the newly shown page be laid out and painted before its captions are
                       // measured and its picture is taken.
                       QApplication::processEvents();
                       if (tab == 5) {
                         auto* county = qobject_cast<QComboBox*>(widget(*w, "?JCH:COUNTY"));
                         EXPECT_TRUE(county && county->count() == 1 && county->itemText(0) == "Marin");
                       }
                       // Comparing with an empty list, rather than testing for emptiness, makes a
                       // failure print the captions that were cut.
                       EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{}) << "tab " << tab;
                       // Numbers below 10 get a leading zero so the pictures sort in tab order:
                       // job_form_tab09.png comes before job_form_tab10.png.
                       EXPECT_TRUE(ui::QtDriver::screenshot(
                           *w, qttest::shotPath("job_form_tab" + std::string(tab < 10 ? "0" : "") +
                                                std::to_string(tab) + ".png")));
                       return true;
                     }});
  }
  steps.push_back({"cancel", [] {
                     ui::Window* w = Robot::window("Changing a Job  (J100 - Bridge over the river)");
                     return w && click(*w, "?CANCEL");
                   }});
  steps.push_back(pressIn("Job Setup", "?CLOSE"));
  // The robot is built before the browse is started, because the steps work on windows that are
  // open during the call below.
  Robot robot(steps);
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// Job Setup in real widgets follows its window: a taller window gives its
// list the height and the buttons below keep to the bottom; the window may
// be narrower than 1024 pixels (a small screen's width, its frame
// included), the list then scrolling sideways, with nothing cut or over
// anything else.
TEST_F(JobWindowsQt, JobSetupsListFollowsTheWindow) {
  // A screen with room for the taller window; in a run of the whole
  // program an earlier test made the application on the run's screen.
  qttest::appOnScreen(dir_.file("screen.json"), 1600, 1000);
  // The application's screen is fixed once it has been made, so the requested 1600 by 1000 may not
  // be in force here; the test is then skipped instead of failing on the resize.
  if (QGuiApplication::primaryScreen()->availableGeometry().height() < 1000)
    GTEST_SKIP() << "the screen an earlier test of this run set has no room for the taller window";
  tlyjc::InstallBrowseListHelpers();
  addJob({"J100", "Bridge over the river", 1, 0, 7});
  ui::QtDriver driver;
  // Shared by the steps through reference captures: "taller" stores the sizes before the resize
  // and "narrower" measures the growth against them.
  int listH = 0, closeY = 0;
  Robot robot({{"taller", [&] {
                  ui::Window* w = Robot::window("Job Setup");
                  auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?BROWSE:1")) : nullptr;
                  if (!tv || tv->model()->rowCount() != 1) return false;
                  listH = tv->height();
                  closeY = widget(*w, "?CLOSE")->y();
                  QWidget* dlg = ui::QtDriver::widget(*w);
                  // The window grows by 290 pixels here, and the effect is measured in the next
                  // step, after the resize has had a chance to reach the layout.
                  dlg->resize(dlg->width(), dlg->height() + 290);
                  return true;
                }},
               {"narrower", [&] {
                  ui::Window* w = Robot::window("Job Setup");
                  if (!w) return false;
                  QWidget* dlg = ui::QtDriver::widget(*w);
                  // The list must take up the whole growth and the button must move down by the
                  // same amount, within 4 pixels: a change of 286 to 294 passes.
                  EXPECT_NEAR(widget(*w, "?BROWSE:1")->height() - listH, 290, 4);
                  EXPECT_NEAR(widget(*w, "?CLOSE")->y() - closeY, 290, 4);
                  // Allows 8 pixels for the frame, so the dialog's own minimum width may be at
                  // most 1016.
                  EXPECT_LE(dlg->minimumWidth() + 8, 1024);
                  // Goes to the narrowest width allowed and gives back the 290 pixels of height,
                  // so the next step looks at width alone.
                  dlg->resize(dlg->minimumWidth(), dlg->height() - 290);
                  return true;
                }},
               {"look", [&] {
                  ui::Window* w = Robot::window("Job Setup");
                  if (!w) return false;
                  // Each fault is reported as its own failure, and the loop carries on, so one run
                  // shows them all.
                  for (const auto& f : windowcheck::windowFaults(*w)) ADD_FAILURE() << f.text();
                  EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_browse_narrow.png")));
                  return click(*w, "?CLOSE");
                }}});
  tlytest::fromMenu(BROWSEJCHEADER);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// A project manager's user held to his jobs, in real widgets: Job Setup, its
// Search and "Select a Job" list his one job of three.
TEST_F(JobWindowsQt, AHeldManagersJobListsHoldHisJobsAlone) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  // The employee number sits between asterisks in these arguments. J300 carries "*7*" too, but in
  // the last argument, and the expected count of one row means that this does not bring it into
  // the list.
  addJob({"J100", "Bridge over the river", 1, 0, 0, 0, "*7*"});
  addJob({"J200", "Old school", 1, 0, 0, 0, "*8*"});
  addJob({"J300", "Harbour", 1, 0, 0, 0, "*8*", "*7*"});
  db::SHARE(PREMP);
  Access_PREMP.PrimeRecord();
  // The number 7 ties the pieces together: this employee record, the user's EmployeeID below and
  // the "*7*" on J100.
  PRE.EmployeeID = 7;
  PRE.FullName = "Pat Manager";
  PRE.ProjectManager = 1;
  PRE.Status = 1;
  ASSERT_EQ(Access_PREMP.Insert(), 0);
  db::CLOSE(PREMP);
  setUser([] {
    USR.EmployeeID = 7;
    USR.ManagerFilter = "0";
  });
  // All three are switched on before the search window opens, so that the single row expected
  // there is due to the manager and not to one of these settings.
  tlyjc::SearchJobShowActive.set(1);
  tlyjc::SearchJobShowInactive.set(1);
  tlyjc::SearchJobShowClosed.set(1);
  ui::QtDriver driver;
  // Gives -1 when the control is not a tree view, which keeps a wrong control distinct from an
  // empty list with 0 rows.
  auto rows = [](ui::Window& w, const char* list) {
    auto* tv = qobject_cast<QTreeView*>(widget(w, list));
    return tv ? tv->model()->rowCount() : -1;
  };
  std::vector<std::pair<std::string, Robot::Step>> steps;
  steps.push_back({"browse", [&] {
                     ui::Window* w = Robot::window("Job Setup");
                     // A wrong row count makes the step return false instead of failing at once,
                     // so it comes out as an unfinished robot, with stuck() printed in the
                     // message.
                     if (!w || rows(*w, "?BROWSE:1") != 1) return false;
                     return click(*w, "?SEARCH");
                   }});
  steps.push_back({"search", [&] {
                     ui::Window* w = Robot::window("Search the Job File");
                     if (!w || rows(*w, "?LIST1") != 1) return false;
                     EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_search_held_manager.png")));
                     return click(*w, "?CANCEL");
                   }});
  steps.push_back(pressIn("Job Setup", "?CLOSE"));
  {
    // The block ends this robot's life before the second one is made for the lookup window.
    Robot robot(steps);
    tlytest::fromMenu(BROWSEJCHEADER);
    EXPECT_TRUE(robot.done()) << robot.stuck();
  }
  std::vector<std::pair<std::string, Robot::Step>> lookup;
  lookup.push_back({"select a job", [&] {
                      ui::Window* w = Robot::window("Select a Job");
                      if (!w || rows(*w, "?BROWSE:1") != 1) return false;
                      EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("select_a_job_held_manager.png")));
                      return click(*w, "?CLOSE");
                    }});
  Robot robot(lookup);
  // Set after the first browse has finished, right before the call that needs it, since the
  // request is a global.
  GLOBALREQUEST = SelectRecord;
  tlytest::fromMenu(BROWSEJCHEADERALIAS);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// The target-fringe question in real widgets offers "Fix" and "Ignore and
// Close".
TEST_F(JobWindowsQt, TheTargetFringeQuestionOffersFixOrIgnoreAndClose) {
  qttest::app();
  addJob({"J100", "Bridge over the river", 1, 0, 7});
  // Makes J100 the current job, so that the fields set next and the PUT apply to its record.
  ASSERT_TRUE(jobExists("J100"));
  JCH.TargetFringes = 1;
  JCH.CreationDate = rt::TODAY();
  db::PUT(JCHEADER);
  db::SHARE(JCWAGE);
  Access_JCWAGE.PrimeRecord();
  // A wage row for the same job, with no rates filled in, goes with the target fringe setting
  // above to bring up the question on OK.
  JCW.JobID = "J100";
  JCW.CertifiedID = "LAB";
  ASSERT_EQ(Access_JCWAGE.Insert(), 0);
  db::CLOSE(JCWAGE);
  db::SHARE(SYSTEMS);
  Access_SYSTEMS.PrimeRecord();
  ASSERT_EQ(Access_SYSTEMS.Insert(), 0);
  db::CLOSE(SYSTEMS);
  // J100 is fetched again after the other files were written, because the form is called directly
  // for a change and works on the current job record.
  ASSERT_TRUE(jobExists("J100"));
  ui::QtDriver driver;
  std::vector<std::pair<std::string, Robot::Step>> steps;
  steps.push_back({"ok", [] {
                     ui::Window* w = Robot::window("Changing a Job  (J100 - Bridge over the river)");
                     return w && click(*w, "?OK");
                   }});
  steps.push_back({"question", [] {
                     QMessageBox* b = Robot::messageBox("Do you wish to fix the issue");
                     if (!b) return false;
                     std::vector<std::string> texts;
                     for (QAbstractButton* button : b->buttons()) texts.push_back(button->text().toStdString());
                     // The order of buttons in a message box depends on the platform style, so the
                     // captions are sorted before they are compared. The "&" marks the shortcut
                     // letter and is part of the text.
                     std::sort(texts.begin(), texts.end());
                     EXPECT_EQ(texts, (std::vector<std::string>{"&Fix", "&Ignore and Close"}));
                     EXPECT_EQ(b->windowTitle().toStdString(), "Fix Incorrect Setup?");
                     EXPECT_TRUE(b->grab().save(QString::fromStdString(qttest::shotPath("fix_incorrect_setup.png"))));
                     // The button is found by its caption, not its position, for the same reason.
                     // Pressing it ends the question and lets the form close.
                     for (QAbstractButton* button : b->buttons())
                       if (button->text() == "&Ignore and Close") button->click();
                     return true;
                   }});
  Robot robot(steps);
  GLOBALREQUEST = ChangeRecord;
  tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // Choosing to ignore the question still counts as a finished change: the caller gets
  // RequestCompleted, not a cancelled request.
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

}  // namespace
