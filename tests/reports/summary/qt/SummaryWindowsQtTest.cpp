// The summary limits form and the empty formats browse in real Qt widgets
// (offscreen), with screenshots (the browse's list: tests/reports/common/qt).
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeView>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "frame/BrowseListHelpers.h"
#include "reports/common/SummaryVariants.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void BROWSEJCSUMMARYLIMITS();
extern "C" void UPDATEJCSUMMARYLIMITS();

namespace {

using qttest::click;
using qttest::User;

// The summary variants are read from the company's own settings file.
class SummaryWindowsQt : public qttest::QtCompanyTest {
 protected:
  void SetUp() override {
    QtCompanyTest::SetUp();
    tlyjc::ReloadSummaryVariants();
    tlytest::addFormats({"Monthly cost by type", "Billing review", "Blended, open jobs"}, [] {
      JCL.Report = "Summary Report";
      JCL.UserID = "ADM";
      JCL.SummaryType = "A";
    });
  }
  void TearDown() override {
    QtCompanyTest::TearDown();
    tlyjc::ReloadSummaryVariants();
  }
};

// The form on its second tab: choosing "Costs vs. Billing" shows the GP %
// method; OK saves the type.
TEST_F(SummaryWindowsQt, FormShowsTheTypeOptions) {
  ASSERT_TRUE(tlytest::fetchFormat(2));
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing a Summary Report  (Billing review)");
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("summary_form.png")));
        qttest::showPage(w, 1);
      },
      [](ui::Window& w) { click(w, "?TYPEC"); },
      [](ui::Window& w) {
        EXPECT_FALSE(w.control("?JCL:TYPEB")->hidden);
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("summary_form_formatting.png")));
        click(w, "?OK");
      },
  });
  tlytest::fromMenu(UPDATEJCSUMMARYLIMITS);
  EXPECT_TRUE(user.done());
  ASSERT_TRUE(tlytest::fetchFormat(2));
  EXPECT_EQ(JCL.SummaryType.clip(), "C");
}

}  // namespace

namespace {

// With no summary format yet, Enter in the browse's locator (typed into or
// not) only locates: no form opens, and the browse stays as it was.
TEST_F(SummaryWindowsQt, EnterInTheLocatorOfAnEmptyBrowseOpensNothing) {
  db::OPEN(JCLIMITS);
  for (std::uint32_t id = 1; id <= 3; ++id) {
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    if (rt::ERRORCODE() == 0) db::DELETE(JCLIMITS);
  }
  db::CLOSE(JCLIMITS);
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  std::vector<std::string> opened;
  User user({
      [](ui::Window& w) {
        auto* tv = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?BROWSE:1")));
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->model()->rowCount(), 0);
        QWidget* locator = ui::QtDriver::controlWidget(w, w.feq("?LOC:LOCATOR"));
        QTest::keyClick(locator, Qt::Key_Return);
        QTest::keyClicks(locator, "Mo");
        QTest::keyClick(locator, Qt::Key_Return);
        QTest::keyClick(locator, Qt::Key_Enter, Qt::KeypadModifier);
      },
      [&](ui::Window& w) {
        opened.push_back(w.title);
        if (w.title != "Job Summary Reports") w.destroy();  // a form that should not have opened
      },
      [](ui::Window& w) { click(w, "?CLOSE"); },
  });
  tlytest::fromMenu(BROWSEJCSUMMARYLIMITS);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(opened, std::vector<std::string>{"Job Summary Reports"});
}

}  // namespace
