// The listing families' limits forms in real Qt widgets (offscreen), with
// screenshots: the job listing form's print order and labels switch, the
// totals form's defaults, the code listing form's enabling rules, and the
// job listing's format browse greying what acts on a format while it lists none.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "support/LayoutChecks.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// Opens the listing forms and the format browse as real Qt widgets and works them by clicks,
// checking titles, layout, enabled states and what gets stored. Each test creates the QtDriver and
// its list of steps before calling the form or browse procedure, because the steps act on windows
// that exist only during that call. User takes steps for a form that is open, while Robot steps
// first look for their window. After the call, done() shows whether the steps were all reached.
extern "C" void UpdateJobListLimits();
extern "C" void UpdateJobTotalsByClassLimits();
extern "C" void UpdateJCCodeListLimits();
extern "C" void BROWSEJOBLISTLIMITS();

namespace {

using qttest::click;
using qttest::Robot;
using qttest::User;

// Qt reports a widget as visible only when its parents are too, so an entry in a hidden group
// counts as hidden.
bool visible(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label))->isVisible(); }
// Likewise, a widget inside a disabled parent counts as disabled, whatever its own setting.
bool enabled(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label))->isEnabled(); }

// Two groups that take turns in one place, and radios in their option.
bool mayShare(const ui::Control& a, const ui::Control& b) {
  // An Option may overlap on either side of the pair; the two groups are recognised by their
  // labels.
  return a.kind == ui::Kind::Option || b.kind == ui::Kind::Option ||
         (a.label == "?JOBIDSGROUP" && b.label == "?JOBNAMESGROUP");
}

class ListingWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    addUser();
  }
};

TEST_F(ListingWindowsQt, JobListingFormSwitchesRangesAndLabels) {
  GLOBALREQUEST = InsertRecord;
  // An insert starts from the JCL buffer, so values left there by earlier work are cleared first.
  db::CLEAR(JCLIMITS);
  ui::QtDriver driver;
  // Each step ends with a click whose effect is checked at the start of the next step, once the
  // form has had a chance to react.
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Adding a Job Listing  (New)");
        // Comparing with an empty list, rather than testing its size, makes a failure name the
        // captions that do not fit.
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        layoutcheck::ExpectLaidOutByHand(w, mayShare);
        EXPECT_TRUE(visible(w, "?JCL:JOBFROM"));
        EXPECT_FALSE(enabled(w, "?SELECTFORMAT"));
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_listing_form.png")));
        click(w, "?BYJOBNAME");
      },
      [](ui::Window& w) {
        // The two groups share one place, so both halves are checked: the id range must go when
        // the name range appears.
        EXPECT_FALSE(visible(w, "?JCL:JOBFROM"));
        EXPECT_TRUE(visible(w, "?LOC:JOBNAMEFROM"));
        click(w, "?JCL:GJOURNAL");
      },
      [](ui::Window& w) {
        // Checking GJOURNAL turns the listing into labels: the label format button becomes usable
        // and TYPEL is greyed.
        EXPECT_TRUE(enabled(w, "?SELECTFORMAT"));
        EXPECT_FALSE(enabled(w, "?JCL:TYPEL"));
        EXPECT_EQ(qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq("?SELECTFORMAT")))->text(),
                  "Select (5160)");
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_listing_form_labels.png")));
        click(w, "?OK");
      },
  });
  UpdateJobListLimits();
  EXPECT_TRUE(user.done());
  // Setting by the LimitID key and taking the next record reads the first stored format, which
  // here should be the one OK just added.
  db::OPEN(JCLIMITS);
  db::SET(JCL_KEYLIMITID);
  db::NEXT(JCLIMITS);
  // The label choice has to reach the file as well: GJournal is stored as 1 and Orientation as D.
  EXPECT_EQ(JCL.Orientation.clip(), "D");
  EXPECT_EQ(JCL.GJournal, 1);
  db::CLOSE(JCLIMITS);
}

TEST_F(ListingWindowsQt, TotalsFormOpensWithBothInclusions) {
  GLOBALREQUEST = InsertRecord;
  db::CLEAR(JCLIMITS);
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Adding a Job Totals Listing  (New)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        layoutcheck::ExpectLaidOutByHand(w);
        // Reads the check mark from the widget itself, so a default that was set in JCL but not
        // shown would fail.
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq("?JCL:SKIP")))->isChecked());
        EXPECT_TRUE(
            qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq("?JCL:UNFINISHED")))->isChecked());
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_totals_form.png")));
        click(w, "?CANCEL");
      },
  });
  UpdateJobTotalsByClassLimits();
  EXPECT_TRUE(user.done());
}

TEST_F(ListingWindowsQt, CodeListingFormEnablesRanges) {
  GLOBALREQUEST = InsertRecord;
  db::CLEAR(JCLIMITS);
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Adding a Code Listing  (New)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        layoutcheck::ExpectLaidOutByHand(w, mayShare);
        EXPECT_TRUE(enabled(w, "?JCL:SELECTEDCOSTCODES"));
        // The switch can be used from the start, but its From field waits until the switch is
        // clicked at the end of this step.
        EXPECT_FALSE(enabled(w, "?JCL:COSTCODEFROM"));
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("code_listing_form.png")));
        click(w, "?JCL:SELECTEDCOSTCODES");
      },
      [](ui::Window& w) {
        EXPECT_TRUE(enabled(w, "?JCL:COSTCODEFROM"));
        click(w, "?JCL:TYPEE");
      },
      [](ui::Window& w) {
        // Unchecking TYPEE greys the switch and the field together, although the switch was turned
        // on in the first step.
        EXPECT_FALSE(enabled(w, "?JCL:SELECTEDCOSTCODES"));
        EXPECT_FALSE(enabled(w, "?JCL:COSTCODEFROM"));
        click(w, "?OK");
      },
  });
  UpdateJCCodeListLimits();
  EXPECT_TRUE(user.done());
  db::OPEN(JCLIMITS);
  db::SET(JCL_KEYLIMITID);
  db::NEXT(JCLIMITS);
  // The unchecked type must be stored as 0, while DetailSummary, which no step touched, keeps its
  // default S.
  EXPECT_EQ(JCL.TypeE, 0);
  EXPECT_EQ(JCL.DetailSummary.clip(), "S");
  db::CLOSE(JCLIMITS);
}

}  // namespace

// The job listing's format browse on real widgets: while it lists no format
// Change and Delete are greyed, Add and Print are not; the format added
// through the form is highlighted and both can be pressed.
TEST_F(ListingWindowsQt, JobListingBrowseGreysChangeAndDeleteWhileEmpty) {
  // This global outlives a single test, so it is reset before the browse opens.
  GLOBALREPORTLIMIT = 0;
  ui::QtDriver driver;
  // Gives the states in the order Add, Change, Delete, Print, so one comparison covers the whole
  // row of buttons.
  auto rowButtons = [](ui::Window& w) {
    return std::vector<bool>{enabled(w, "?INSERT"), enabled(w, "?CHANGE"), enabled(w, "?DELETE"),
                             enabled(w, "?PRINT")};
  };
  // A step returns false while its window is not ready and true once it has acted. The checks
  // stand after that test, so they do not run against a window that is not there yet.
  Robot robot({
      {"the empty browse", [&] {
         ui::Window* w = Robot::window("Job Listing");
         if (!w) return false;
         EXPECT_EQ(rowButtons(*w), (std::vector<bool>{true, false, false, true}));
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_listing_browse_empty.png")));
         click(*w, "?INSERT");
         return true;
       }},
      {"the form", [&] {
         ui::Window* w = ui::Window::top();
         // The browse may still be on top just after Add is clicked, so its title is ruled out.
         // The widget is tested for null before its visibility is asked.
         if (!w || w->title == "Job Listing" || !ui::QtDriver::widget(*w) || !ui::QtDriver::widget(*w)->isVisible())
           return false;
         click(*w, "?OK");
         return true;
       }},
      {"the browse with the format", [&] {
         ui::Window* w = Robot::window("Job Listing");
         // The browse was there before the form opened, so finding it is not enough. Waiting for a
         // row keeps this step from checking the empty list again.
         if (!w || w->control("?BROWSE:1")->source->rowCount() == 0) return false;
         EXPECT_EQ(rowButtons(*w), (std::vector<bool>{true, true, true, true}));
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_listing_browse_one.png")));
         // Closing the browse lets the BROWSEJOBLISTLIMITS call below return.
         click(*w, "?CLOSE");
         return true;
       }},
  });
  BROWSEJOBLISTLIMITS();
  // On failure, stuck() adds to the message where the robot stopped.
  EXPECT_TRUE(robot.done()) << robot.stuck();
}
