// The unit price limits form and the field report browse in real Qt widgets
// (offscreen), with screenshots; their layout checked by hand (the formats
// browse: tests/reports/common/qt).
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "support/LayoutChecks.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void BROWSEFIELDREPORTLIMITS();
extern "C" void UpdateJCUnitLimits();

namespace {

using qttest::click;
using qttest::User;

class UnitPriceWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    GLO.LISTBOXGREENBAR = 0xE0FFE0;
    addUser();
    tlytest::addFormats({"Framing crews", "Concrete, all jobs", "Equipment on site"}, [] {
      JCL.Report = "Unit Price Report";
      JCL.UserID = "ADM";
      JCL.SummaryType = "L";
    });
  }
};

TEST_F(UnitPriceWindowsQt, FieldReportBrowseIsTheWiderMember) {
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Field Report Worksheet Printing");
        EXPECT_EQ(w.at.w, 274);
        layoutcheck::ExpectLaidOutByHand(w);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("field_report_browse.png")));
        click(w, "?CLOSE");
      },
  });
  BROWSEFIELDREPORTLIMITS();
  EXPECT_TRUE(user.done());
}

// The form of a stored format: the list radio enables "Edit Job List";
// choosing "Range" enables the range entries; OK saves the choice.
TEST_F(UnitPriceWindowsQt, FormSwitchesItsBlocks) {
  ASSERT_TRUE(tlytest::fetchFormat(1));
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Unit Price Report  (Framing crews)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        layoutcheck::ExpectLaidOutByHand(w, [](const ui::Control& a, const ui::Control& b) {
          // A radio stands inside its option's box.
          return a.kind == ui::Kind::Option || b.kind == ui::Kind::Option;
        });
        EXPECT_FALSE(ui::QtDriver::controlWidget(w, w.feq("?JCL:JOBFROM"))->isEnabled());
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("unit_price_form.png")));
        click(w, "?RANGEJOBS");
      },
      [](ui::Window& w) {
        EXPECT_TRUE(ui::QtDriver::controlWidget(w, w.feq("?JCL:JOBFROM"))->isEnabled());
        click(w, "?EQUIPMENTREPORT");
      },
      [](ui::Window& w) { click(w, "?OK"); },
  });
  UpdateJCUnitLimits();
  EXPECT_TRUE(user.done());
  ASSERT_TRUE(tlytest::fetchFormat(1));
  EXPECT_EQ(JCL.SelectedJobs, 1);
  EXPECT_EQ(JCL.SummaryType.clip(), "E");
}

}  // namespace
