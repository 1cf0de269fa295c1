// The burden window, the column designer and the limits form in real Qt
// widgets (offscreen), with screenshots (the formats browse:
// tests/reports/common/qt).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "support/MenuState.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

// C linkage carries no parameter types, so the linker would not notice if a definition came to
// take arguments; keep both declarations matching the procedures they name.
extern "C" void UPDATEBURDENLIMIT();
extern "C" void UpdateJCAnalysisLimits();

namespace {

using qttest::User;

using AnalysisWindowsQt = qttest::QtCompanyTest;

// An analysis format of ADM's, filled further by `more`.
void AddOwnFormat(std::uint32_t id, const char* title, const char* type, const std::function<void()>& more) {
  // The type is set first and `more` runs after it, so a test's own settings win over `type` where
  // the two touch the same field.
  tlytest::addOwnFormat(JCLIMITS, JCL, id, "Analysis Report", title, [&] {
    JCL.AnalysisType = type;
    more();
  });
}

// One box is ticked in a mask that already has other bits set: 5 (1 + 4) becomes 37 (1 + 4 + 32),
// so storing must add the box's bit and keep the rest. The box takes its caption from UDCOSTTYPE,
// which is why that is set before the window opens.
TEST_F(AnalysisWindowsQt, BurdenWindowStoresTheMask) {
  JCL.GJournal = 5;
  UDCOSTTYPE = "Overhead";
  ui::QtDriver driver;
  // One function per step, in order. They are handed over before the window opens, and done()
  // afterwards tells whether the script was played to its end.
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Burden Setup");
        auto* burden = qobject_cast<QCheckBox*>(ui::QtDriver::controlWidget(w, w.feq("?APPLYBURDEN")));
        ASSERT_NE(burden, nullptr);
        EXPECT_EQ(burden->text(), "Overhead");
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("analysis_burden.png")));
        QTest::mouseClick(burden, Qt::LeftButton);
      },
      [](ui::Window& w) { qttest::click<QPushButton>(w, "?OK"); },
  });
  tlytest::fromMenu(UPDATEBURDENLIMIT);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(JCL.GJournal, 37);
}

// The column designer's tab in Qt: the add button puts the highlighted
// available column in the used list and its caption in the sample heading.
TEST_F(AnalysisWindowsQt, ColumnDesignerTab) {
  COMPANYNAME = "Zentrova Builders";
  AddOwnFormat(3, "Own columns", "U", [] {
    JCL.NameTo = "Cost and budget by code";
    // Four entries of seven characters each, the trailing blank included; the added column
    // therefore becomes the fifth.
    JCL.ColumnLayout = "25Code 60Desc 28CBud 28Cost ";
  });
  GLOBALREQUEST = ChangeRecord;
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        auto* sheet = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
        // An ASSERT inside a step leaves only that step's function, not the test.
        ASSERT_NE(sheet, nullptr);
        QWidget* page = ui::QtDriver::controlWidget(w, w.feq("?TAB:4"));
        const int index = sheet->indexOf(page);
        // indexOf gives -1 for a page the sheet does not hold, which would make the tab rectangle
        // below meaningless.
        ASSERT_GE(index, 0);
        QTabBar* bar = sheet->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
      },
      [](ui::Window& w) {
        auto* available = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?AVAILABLELIST")));
        ASSERT_NE(available, nullptr);
        const QModelIndex vendor = available->model()->index(13, 0);
        // Row 13 is a fixed position in the available list; checking its text makes a reordered
        // list fail here rather than add another column.
        ASSERT_EQ(available->model()->data(vendor).toString(), "Vendor");
        // Only the highlight is set here; the next step's ?ADDCOLUMN acts on it.
        available->setCurrentIndex(vendor);
      },
      [](ui::Window& w) { qttest::click<QPushButton>(w, "?ADDCOLUMN"); },
      [](ui::Window& w) {
        auto* used = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?USEDLIST")));
        ASSERT_NE(used, nullptr);
        // The four columns of the layout plus Vendor, which lands last, at row 4.
        EXPECT_EQ(used->model()->rowCount(), 5);
        EXPECT_EQ(used->model()->data(used->model()->index(4, 0)).toString(), "Vendor");
        EXPECT_FALSE(w.control("?UDCAPTION18")->hidden);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("analysis_column_designer.png")));
        qttest::click<QPushButton>(w, "?CANCEL");
      },
  });
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(user.done());
}

// The limits form in Qt: each tab shown in turn (a trade-analysis format
// shows its setup tab), the report type chosen on a real radio button.
TEST_F(AnalysisWindowsQt, LimitsFormTabs) {
  AddOwnFormat(4, "Trade review", "M", [] {
    JCL.SelectedJobs = 1;
    JCL.JobFrom = "J100";
    JCL.JobTo = "J199";
    JCL.SelectedDates = 1;
    JCL.SelectedAccounts = 1;
    JCL.TypeL = JCL.TypeM = JCL.TypeS = 1;
  });
  GLOBALREQUEST = ChangeRecord;
  // Held by reference in the steps below, so it has to stay in scope until the form has closed.
  auto showTab = [](ui::Window& w, const char* tab) {
    auto* sheet = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, w.feq("?CURRENTTAB")));
    ASSERT_NE(sheet, nullptr);
    const int index = sheet->indexOf(ui::QtDriver::controlWidget(w, w.feq(tab)));
    ASSERT_GE(index, 0) << tab;
    QTabBar* bar = sheet->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  };
  struct Shot {
    const char* tab;
    const char* file;
  };
  // ?TAB:TRADE can be visited because the format starts as type M; choosing K later hides it.
  const Shot shots[] = {{"?TAB:1", "analysis_limits_jobs.png"},
                        {"?TAB:2", "analysis_limits_formatting.png"},
                        {"?TAB:3", "analysis_limits_special.png"},
                        {"?TAB:TRADE", "analysis_limits_trade.png"}};
  std::vector<std::function<void(ui::Window&)>> steps;
  steps.push_back([](ui::Window& w) {
    EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Changing an Analysis Report  (Trade review)");
  });
  for (const Shot& shot : shots) {
    // `shot` is copied into each step because the steps run after this loop is over. Clicking the
    // tab and looking at it are separate steps.
    steps.push_back([&showTab, shot](ui::Window& w) { showTab(w, shot.tab); });
    steps.push_back([shot](ui::Window& w) {
      // Compared with an empty list rather than tested for emptiness, so a failure prints the
      // captions that were cut.
      EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
      EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(shot.file))) << shot.file;
    });
  }
  // The loop ended on ?TAB:TRADE; return to ?TAB:2 before working its controls.
  steps.push_back([&showTab](ui::Window& w) { showTab(w, "?TAB:2"); });
  steps.push_back([](ui::Window& w) {
    auto* burden = qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?BURDEN")));
    ASSERT_NE(burden, nullptr);
    // The burden button is disabled for type M and becomes enabled once K is chosen, which the
    // next step checks.
    EXPECT_FALSE(burden->isEnabled());
    auto* revised = qobject_cast<QRadioButton*>(ui::QtDriver::controlWidget(w, w.feq("?TYPE:K")));
    ASSERT_NE(revised, nullptr);
    EXPECT_EQ(revised->text(), "Revised Estimates");
    QTest::mouseClick(revised, Qt::LeftButton);
  });
  steps.push_back([](ui::Window& w) {
    auto* burden = qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?BURDEN")));
    EXPECT_TRUE(burden->isEnabled());
    EXPECT_TRUE(w.control("?TAB:TRADE")->hidden);
    qttest::click<QPushButton>(w, "?OK");
  });
  ui::QtDriver driver;
  User user(steps);
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(user.done());
  // Format 4 is fetched again so that the type compared is the stored one, not what the form left
  // in JCL.
  ASSERT_TRUE(tlytest::fetchFormat(4));
  EXPECT_EQ(JCL.AnalysisType.clip(), "K");
}

}  // namespace
