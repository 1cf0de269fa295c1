// The change order listing's limits form in real Qt widgets (offscreen),
// with screenshots (the formats browse: tests/reports/common/qt).
#include <gtest/gtest.h>

#include <QRadioButton>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// Runs the listing's limits form through the Qt driver on a saved format and checks both the live
// widgets and the row it stores. The fixture adds the formats, the test fetches one into JCL and
// sets GLOBALREQUEST, and the scripted User must exist before the form is called, since its steps
// act on the open window in order until OK is clicked.
extern "C" void UPDATECHANGEORDERLISTLIMITS();

namespace {

using qttest::click;
using qttest::User;

class ChangeOrderListWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    tlytest::addFormats({"Open change orders", "Approved this year", "Pending by phase"}, [] {
      JCL.Report = "Change Order Listing";
      JCL.UserID = "ADM";
      JCL.DetailSummary = "D";
      JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = 1;
    });
  }
};

// The form: a job list hides the range; OK stores the sort order.
TEST_F(ChangeOrderListWindowsQt, FormRulesAndSave) {
  ASSERT_TRUE(tlytest::fetchFormat(1));
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Change Order Listing  (Open change orders)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("change_order_listing_form.png")));
        click(w, "?LISTJOBS");
      },
      [](ui::Window& w) {
        EXPECT_TRUE(w.control("?JCL:JOBFROM")->hidden);
        EXPECT_FALSE(w.control("?EDITJOBLIST")->hidden);
        qttest::showPage(w, 1);
      },
      [](ui::Window& w) { click(w, "?SORTSTATUS"); },
      [](ui::Window& w) {
        auto* byId = qttest::widgetOf<QRadioButton>(w, "?SORTID");
        ASSERT_NE(byId, nullptr);
        // Choosing the status order must switch this radio off, which shows that the sort choices
        // exclude each other as real widgets.
        EXPECT_FALSE(byId->isChecked()) << "one radio of the sort order is on";
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("change_order_listing_form_list.png")));
        click(w, "?OK");
      },
  });
  UPDATECHANGEORDERLISTLIMITS();
  EXPECT_TRUE(user.done());
  // Fetching again makes the checks read the stored row, not values left in memory by the form.
  // The S comes from clicking ?SORTSTATUS and the 2 from ?LISTJOBS.
  ASSERT_TRUE(tlytest::fetchFormat(1));
  EXPECT_EQ(JCL.PrintOrder.clip(), "S");
  EXPECT_EQ(JCL.SelectedJobs, 2);
}

}  // namespace
