// The unit price limits form and the field report browse in real Qt widgets
// (offscreen), with screenshots; their layout checked by hand (the formats
// browse: tests/reports/common/qt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/LayoutChecks.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void BROWSEFIELDREPORTLIMITS();
extern "C" void UpdateJCUnitLimits();

namespace {

using qttest::app;
using qttest::User;

void click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
  ASSERT_NE(b, nullptr) << label;
  QTest::mouseClick(b, Qt::LeftButton);
}

class UnitPriceWindowsQt : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
    GLO.LISTBOXGREENBAR = 0xE0FFE0;
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::ADD(USERFILE);
    db::CLOSE(USERFILE);
    tlytest::addFormats({"Framing crews", "Concrete, all jobs", "Equipment on site"}, [] {
      JCL.Report = "Unit Price Report";
      JCL.UserID = "ADM";
      JCL.SummaryType = "L";
    });
  }
  void TearDown() override {
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  tlytest::TempDir dir_;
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
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 1;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  db::CLOSE(JCLIMITS);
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
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 1;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  EXPECT_EQ(JCL.SelectedJobs, 1);
  EXPECT_EQ(JCL.SummaryType.clip(), "E");
  db::CLOSE(JCLIMITS);
}

}  // namespace
