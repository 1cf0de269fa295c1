// The job form's side windows in real Qt widgets (offscreen): each opens,
// takes input, shows its state, and leaves a screenshot.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "../JobsFixture.h"
#include "support/QtTestSupport.h"
#include "tables/jobs/JobWindows.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

// A label such as "?JCH:UNEMPSTATE" becomes a control number through feq, and the driver maps that
// to its widget; callers cast the result to the class they need.
QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

// Returns false without clicking when the control is not a button or is disabled, so the "close"
// step in show can pass the refusal on to the robot.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b || !b->isEnabled()) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}

class SideWindowsQt : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    // These four files are opened on top of what the base fixture sets up; TearDown closes them
    // before the base takes its own part down.
    for (auto* f : {&PRSTATE, &JCWAGE, &PRUNTABL, &PRCERT}) db::SHARE(*f);
    addJob({"J100", "Bridge over the river"});
    qttest::app();
  }
  void TearDown() override {
    for (auto* f : {&PRSTATE, &JCWAGE, &PRUNTABL, &PRCERT}) db::CLOSE(*f);
    JobsCompany::TearDown();
  }
  // Opens `procedure`, runs `act` on its window, then (once the window has
  // taken the input) `check`, saves the screenshot and closes it with
  // `closeButton`.
  static void show(void (*procedure)(), int request, const char* title, const char* shot, const char* closeButton,
                   std::function<void(ui::Window&)> act = {}, std::function<void(ui::Window&)> check = {}) {
    ui::QtDriver driver;
    // The steps capture by copy, but title, shot and closeButton are copied as pointers, so
    // callers must pass strings that outlive the run, such as literals.
    std::vector<std::pair<std::string, Robot::Step>> steps;
    steps.push_back({"act", [=] {
                       ui::Window* w = Robot::window(title);
                       if (!w) return false;
                       if (act) act(*w);
                       return true;
                     }});
    steps.push_back({"check", [=] {
                       ui::Window* w = Robot::window(title);
                       if (!w) return false;
                       if (check) check(*w);
                       // Pending events, such as repaints caused by the check, are handled before
                       // the picture is taken.
                       QApplication::processEvents();
                       EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath(shot)));
                       return true;
                     }});
    steps.push_back({"close", [=] {
                       ui::Window* w = Robot::window(title);
                       return w && click(*w, closeButton);
                     }});
    Robot robot(steps);
    // The request travels in a global, so it is set just before the procedure is called. The robot
    // has to exist by then too, because its steps act while the procedure has its window open.
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    procedure();
    EXPECT_TRUE(robot.done()) << robot.stuck();
  }
};

TEST_F(SideWindowsQt, TaxDefaultsTakeTheWithholdingStateWhenTabbedInto) {
  Access_PRSTATE.PrimeRecord();
  PRS.StateID = "CA";
  ASSERT_EQ(Access_PRSTATE.Insert(), 0);
  // The state is put straight into the job's record buffer. No text is typed in this test: focus
  // arrives with the tab reason, and "CA" must then be in the field and, after OK, in
  // JCH.UnempState.
  JCH.TaxState = "CA";
  show(
      &ChangeTaxDefaults, ChangeRecord, "Change Tax Defaults", "job_tax_defaults.png", "?OK",
      [](ui::Window& w) { widget(w, "?JCH:UNEMPSTATE")->setFocus(Qt::TabFocusReason); },
      [](ui::Window& w) {
        auto* unemp = qobject_cast<QLineEdit*>(widget(w, "?JCH:UNEMPSTATE"));
        ASSERT_NE(unemp, nullptr);
        EXPECT_EQ(unemp->text().toStdString(), "CA");
      });
  EXPECT_EQ(JCH.UnempState.clip(), "CA");
}

TEST_F(SideWindowsQt, ComplianceOpensTheContractorGroupForASubcontractor) {
  show(&COMPLIANCEWINDOW, ChangeRecord, "Statement of Compliance Information", "job_compliance.png", "?OK",
       [](ui::Window& w) {
         // The group is checked as disabled first, so finding it enabled in the later check shows
         // that the second radio button made the difference.
         EXPECT_FALSE(widget(w, "?CONTRACTORGROUP")->isEnabled());
         QTest::mouseClick(qobject_cast<QAbstractButton*>(widget(w, "?JCH:GENERALSUB:RADIO2")), Qt::LeftButton);
       },
       [](ui::Window& w) { EXPECT_TRUE(widget(w, "?CONTRACTORGROUP")->isEnabled()); });
  EXPECT_EQ(JCH.GeneralSub.clip(), "S");
}

TEST_F(SideWindowsQt, WageFormAndWageLookup) {
  // Set before the form opens, since the check expects the overtime target fringe control to be
  // visible for a job with this setting.
  JCH.TargetFringes = 2;
  Access_JCWAGE.PrimeRecord();
  JCW.JobID = "J100";
  show(&UpdateJCWage, InsertRecord, "Adding a Prevailing Wage Rate", "job_wage_rate.png", "?CANCEL", {},
       [](ui::Window& w) { EXPECT_TRUE(widget(w, "?LOC:TARGETFRINGERATEOT")->isVisible()); });
  // The form above was left with Cancel, so the record is primed and filled afresh, then inserted,
  // to give the lookup a row for J100 to show.
  Access_JCWAGE.PrimeRecord();
  JCW.JobID = "J100";
  JCW.CertifiedID = "CARP";
  JCW.RegularRate = 31.5;
  ASSERT_EQ(Access_JCWAGE.Insert(), 0);
  show(&BROWSEPRWAGERATE, 0, "Lookup Wage Rate Tables", "job_wage_lookup.png", "?CLOSE", {},
       [](ui::Window& w) { EXPECT_TRUE(widget(w, "?SENDTO")->isEnabled()); });
}

}  // namespace
