// The detail limits form in real Qt widgets (offscreen), with screenshots
// (the formats browse: tests/reports/common/qt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "reports/detail/DetailFormat.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void UPDATEJCDETAILLIMITS();

namespace {

using qttest::app;
using qttest::User;

void click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
  ASSERT_NE(b, nullptr) << label;
  QTest::mouseClick(b, Qt::LeftButton);
}

class DetailWindowsQt : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
    tlytest::addFormats({"Framing detail", "Labor by employee", "Open jobs summary"},
                        [] { tlyjc::detail::DefaultDetailFormat(JCL, "ADM"); });
  }
  void TearDown() override {
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  tlytest::TempDir dir_;
};

// The form on each tab; "Summary by Employee" takes the cost types away and
// OK saves it.
TEST_F(DetailWindowsQt, FormOnItsThreeTabs) {
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 2;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  db::CLOSE(JCLIMITS);
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Job Detail Listing  (Labor by employee)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("detail_form.png")));
        auto* tabs = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
      },
      [](ui::Window& w) { click(w, "?FORMATLE"); },
      [](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?JCL:TYPEL")));
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("detail_form_formatting.png")));
        auto* tabs = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
        tabs->setCurrentIndex(2);
      },
      [](ui::Window& w) {
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("detail_form_limits.png")));
        click(w, "?OK");
      },
  });
  UPDATEJCDETAILLIMITS();
  EXPECT_TRUE(user.done());
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 2;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  EXPECT_EQ(JCL.DetailSummary.clip(), "e");
  db::CLOSE(JCLIMITS);
}

}  // namespace
