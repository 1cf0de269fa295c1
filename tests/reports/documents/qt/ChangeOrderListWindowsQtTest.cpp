// The change order listing's limits form in real Qt widgets (offscreen),
// with screenshots (the formats browse: tests/reports/common/qt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void UPDATECHANGEORDERLISTLIMITS();

namespace {

using qttest::app;
using qttest::User;

void click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
  ASSERT_NE(b, nullptr) << label;
  QTest::mouseClick(b, Qt::LeftButton);
}

class ChangeOrderListWindowsQt : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
    tlytest::addFormats({"Open change orders", "Approved this year", "Pending by phase"}, [] {
      JCL.Report = "Change Order Listing";
      JCL.UserID = "ADM";
      JCL.DetailSummary = "D";
      JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = 1;
    });
  }
  void TearDown() override {
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  tlytest::TempDir dir_;
};

// The form: a job list hides the range; OK stores the sort order.
TEST_F(ChangeOrderListWindowsQt, FormRulesAndSave) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 1;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  db::CLOSE(JCLIMITS);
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
        auto* tabs = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
      },
      [](ui::Window& w) { click(w, "?SORTSTATUS"); },
      [](ui::Window& w) {
        auto* byId = qobject_cast<QRadioButton*>(ui::QtDriver::controlWidget(w, w.feq("?SORTID")));
        ASSERT_NE(byId, nullptr);
        EXPECT_FALSE(byId->isChecked()) << "one radio of the sort order is on";
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("change_order_listing_form_list.png")));
        click(w, "?OK");
      },
  });
  UPDATECHANGEORDERLISTLIMITS();
  EXPECT_TRUE(user.done());
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 1;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  EXPECT_EQ(JCL.PrintOrder.clip(), "S");
  EXPECT_EQ(JCL.SelectedJobs, 2);
  db::CLOSE(JCLIMITS);
}

}  // namespace
