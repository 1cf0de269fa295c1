// The detail limits form in real Qt widgets (offscreen), with screenshots
// (the formats browse: tests/reports/common/qt).
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "reports/detail/DetailFormat.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// Drives the detail limits form in real Qt widgets: the fixture saves three formats, the test
// fetches the second, asks for a change and lets a queue of User steps work the window while
// UPDATEJCDETAILLIMITS runs. Each step leaves the form on the tab the next one examines, and the
// stored row is read back at the end.
extern "C" void UPDATEJCDETAILLIMITS();

namespace {

using qttest::click;
using qttest::User;

class DetailWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    // The order counts: fetchFormat(2) has to find "Labor by employee", the name the window title
    // is checked for.
    tlytest::addFormats({"Framing detail", "Labor by employee", "Open jobs summary"},
                        [] { tlyjc::detail::DefaultDetailFormat(JCL, "ADM"); });
  }
};

// The form on each tab; "Summary by Employee" takes the cost types away and
// OK saves it.
TEST_F(DetailWindowsQt, FormOnItsThreeTabs) {
  ASSERT_TRUE(tlytest::fetchFormat(2));
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Job Detail Listing  (Labor by employee)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("detail_form.png")));
        qttest::showPage(w, 1);
      },
      [](ui::Window& w) { click(w, "?FORMATLE"); },
      [](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?JCL:TYPEL")));
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("detail_form_formatting.png")));
        qttest::showPage(w, 2);
      },
      [](ui::Window& w) {
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("detail_form_limits.png")));
        click(w, "?OK");
      },
  });
  UPDATEJCDETAILLIMITS();
  // If the form returned before the queue was used up, the remaining steps' expectations would not
  // have run.
  EXPECT_TRUE(user.done());
  // Fetched again so that the check reads the saved row, not what the form left in the JCL buffer.
  ASSERT_TRUE(tlytest::fetchFormat(2));
  EXPECT_EQ(JCL.DetailSummary.clip(), "e");
}

}  // namespace
