// The bonding windows in real Qt widgets (offscreen), with screenshots: the
// limits form on its three tabs, the job settings browse
// and form, and the prior-year reset.
#include <gtest/gtest.h>

#include <QColor>
#include <QScrollArea>
#include <QTreeView>
#include <tuple>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/bonding/JobParameters.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "support/TableRows.h"
#include "support/WindowChecksQt.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// Each test seeds a company, queues one callback per expected window step in a User, then calls a
// window procedure that returns once its windows have closed. The callbacks run in list order, and
// each ends with the click or page change that leads to the next, so a step added or removed
// shifts what all later ones see. The procedures share the global record buffers and GLOBALREQUEST
// with the tests, so these are set before the call and read back after it.
extern "C" void UPDATEJCBONDINGLIMITS();
extern "C" void BROWSEJOBPARAMETERS();

namespace {

using qttest::click;
using qttest::User;

class BondingWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    tlytest::addFormats({"Year end", "Quarterly bonding", "Surety review"},
                        [] { tlyjc::bonding::DefaultBondingFormat(JCL, "ADM"); });
    // The three jobs give the browse one row of each kind: 100 is open and active, 200 inactive,
    // 300 closed. Job 300 keeps Active at 1, so its red row can come only from Closed.
    for (const auto& [jobId, name, active, closed] :
         {std::tuple{"100", "Riverside Medical", 1, 0}, std::tuple{"200", "Harbor Warehouse", 0, 0},
          std::tuple{"300", "Old School Renovation", 1, 1}})
      tlytest::addRow(JCHEADER, [&] {
        JCH.JobID = jobId;
        JCH.JobName = name;
        JCH.Active = static_cast<std::uint8_t>(active);
        JCH.Closed = static_cast<std::uint8_t>(closed);
        JCH.CurrentContract = rt::Decimal(125000);
        JCH.CompletionStatus = "E";
      });
  }
};

// The form fits a small screen: every page whole, nothing over anything else.
TEST_F(BondingWindowsQt, FormOnItsThreeTabs) {
  ASSERT_TRUE(tlytest::fetchFormat(1));
  // The request must be set before the call: the form reads it to open on the fetched record,
  // which the "Changing" title in the first step confirms.
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Bonding Report  (Year end)");
        // This one click is checked twice: the next step expects the job range field to be
        // showing, and the end of the test expects SelectedJobs to be saved as 1.
        click(w, "?JOBS:RANGE");
      },
      [](ui::Window& w) {
        EXPECT_TRUE(w.shown(w.feq("?JCL:JOBFROM")));
        // whole on an 800x600 screen, its frame and title bar aside: nothing scrolls
        QWidget* dlg = ui::QtDriver::widget(w);
        EXPECT_EQ(dlg->findChild<QScrollArea*>(), nullptr);
        // With the allowance for the frame, the dialog may be at most 792 wide and, below, 564
        // high.
        EXPECT_LE(dlg->width(), 800 - 8);
        EXPECT_LE(dlg->height(), 600 - 36);
        for (const auto& f : windowcheck::windowFaults(w)) ADD_FAILURE() << f.text();
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("bonding_form.png")));
        qttest::showPage(w, 1);
      },
      [](ui::Window& w) {
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("bonding_form_mismatch.png")));
        qttest::showPage(w, 2);
      },
      [](ui::Window& w) {
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("bonding_form_special.png")));
        click(w, "?OK");
      },
  });
  UPDATEJCBONDINGLIMITS();
  EXPECT_TRUE(user.done());
  // Fetching the format again replaces the buffer the form worked on, so the check below proves
  // that OK wrote the choice to the table.
  ASSERT_TRUE(tlytest::fetchFormat(1));
  EXPECT_EQ(JCL.SelectedJobs, 1);
}

TEST_F(BondingWindowsQt, JobSettingsBrowseFormAndReset) {
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Change Settings for Bonding Report Printing");
        auto* tv = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?BROWSE:1")));
        // A failed ASSERT leaves only this callback, so ?CHANGE:2 would not be clicked and the
        // later steps would not get their windows.
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->model()->rowCount(), 3);
        // Inactive jobs green, closed ones red.
        auto colour = [&](int row) { return tv->model()->data(tv->model()->index(row, 0), Qt::ForegroundRole); };
        // Rows count from 0 in job number order, so row 1 is job 200 and row 2 is job 300.
        EXPECT_EQ(colour(1).value<QColor>(), QColor(0, 128, 0));
        EXPECT_EQ(colour(2).value<QColor>(), QColor(255, 0, 0));
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("bonding_job_settings.png")));
        // No row is picked first, so the change form opens on job 100, the Riverside Medical of
        // the next title.
        click(w, "?CHANGE:2");
      },
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing Job Parameters  (Riverside Medical)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("bonding_job_parameters.png")));
        click(w, "?CANCEL");
      },
      [](ui::Window& w) { click(w, "?RECALC"); },
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Reset Prior Year Figures");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("bonding_reset_prior_year.png")));
        click(w, "?CANCEL");
      },
      [](ui::Window& w) { click(w, "?CLOSE"); },
  });
  BROWSEJOBPARAMETERS();
  // This fails if the browse closed before every queued step had its turn.
  EXPECT_TRUE(user.done());
}

}  // namespace
