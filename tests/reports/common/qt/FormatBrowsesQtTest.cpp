// Each family's saved-format browse in real Qt widgets (offscreen): its
// window title, its three formats listed by title, nothing cut (and a window
// placed by hand placed whole), with a screenshot; another user's lock
// refuses Delete with the family's icon.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/BrowseListHelpers.h"
#include "frame/TempDir.h"
#include "reports/bonding/BondingFormat.h"
#include "reports/common/SummaryVariants.h"
#include "reports/detail/DetailFormat.h"
#include "rt/Paths.h"
#include "support/FormatBrowses.h"
#include "support/LayoutChecks.h"
#include "support/MenuState.h"
#include "support/QtTestSupport.h"
#include "support/SavedFormats.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::app;
using qttest::Robot;
using qttest::User;

// One row of the table both tests run over. A test holds only an index into Families(), so
// whatever differs between the browses has to be a field here.
struct Family {
  const char* name;
  void (*browse)();
  const char* title;                 // the browse window's
  // It fills only the JCL buffer and adds no record. Callers set the id and title afterwards, and
  // the lock test also replaces the user it leaves there.
  std::function<void()> format;      // a format of ADM's of the family, before its id and title
  std::vector<const char*> titles;   // of formats 1, 2 and 3
  // Expected in row 0. For analysis, "Harbor Tower only" is format 3 but sorts before "Monthly
  // cost review" and "Open subcontracts".
  const char* first;                 // the list is in title order
  const char* shot;
  bool byHand = false;               // its window places every control itself
  QMessageBox::Icon lockIcon = QMessageBox::Warning;  // of the notice that a format is locked
};

void Own(const char* report) {
  JCL.Report = report;
  JCL.UserID = "ADM";
}

const std::vector<Family>& Families() {
  // A local static is built on the first call, so the table is ready even when the suite's
  // instantiation asks for its size, and references to its rows stay valid for the whole run.
  static const std::vector<Family> all = {
      {"analysis", BROWSEJCANALYSISLIMITS, "Job Analysis Reports",
       [] {
         Own("Analysis Report");
         JCL.ProjectManager = "All";
         JCL.Superintendent = "All";
       },
       {"Monthly cost review", "Open subcontracts", "Harbor Tower only"}, "Harbor Tower only", "analysis_browse.png"},
      {"summary", BROWSEJCSUMMARYLIMITS, "Job Summary Reports",
       [] {
         Own("Summary Report");
         JCL.SummaryType = "A";
       },
       {"Monthly cost by type", "Billing review", "Blended, open jobs"}, "Billing review", "summary_browse.png"},
      {"detail", BROWSEJCDETAILLIMITS, "Job Cost Detail Listing", [] { tlyjc::detail::DefaultDetailFormat(JCL, "ADM"); },
       {"Framing detail", "Labor by employee", "Open jobs summary"}, "Framing detail", "detail_browse.png"},
      {"bonding", BROWSEJCBONDINGLIMITS, "Financial Status / Bonding Report",
       [] { tlyjc::bonding::DefaultBondingFormat(JCL, "ADM"); },
       {"Year end", "Quarterly bonding", "Surety review"}, "Quarterly bonding", "bonding_browse.png"},
      {"unit price", BROWSEJCUNITLIMITS, "Unit Price Report",
       [] {
         Own("Unit Price Report");
         JCL.SummaryType = "L";
       },
       {"Framing crews", "Concrete, all jobs", "Equipment on site"}, "Concrete, all jobs", "unit_price_browse.png", true},
      {"change order listing", BROWSECHANGEORDERLISTLIMITS, "Change Order Listing",
       [] {
         Own("Change Order Listing");
         JCL.DetailSummary = "D";
         JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = 1;
       },
       {"Open change orders", "Approved this year", "Pending by phase"}, "Approved this year",
       "change_order_listing_browse.png", false, QMessageBox::Information},
  };
  return all;
}

class FormatBrowsesQt : public ::testing::TestWithParam<std::size_t> {
 protected:
  // Builds a fresh company in a temporary folder with one user, ADM, and the family's three
  // formats. The globals changed here outlive the fixture, so TearDown has to put them back.
  void SetUp() override {
    app();
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    INIPATH = dir_.path();
    // Runs after INIPATH has changed, here and in TearDown, so that variants loaded under the
    // previous path do not carry over.
    tlyjc::ReloadSummaryVariants();
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
    // Saved before the override so that TearDown can restore the colour for later tests.
    greenBar_ = GLO.LISTBOXGREENBAR;
    GLO.LISTBOXGREENBAR = 0xE0FFE0;  // the list striped
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::ADD(USERFILE);
    db::CLOSE(USERFILE);
    const Family& f = Families()[GetParam()];
    tlytest::addFormats(f.titles, f.format);
  }
  // The company is closed first, while dir_ still exists: as a member, it is destroyed only after
  // TearDown has returned.
  void TearDown() override {
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
    INIPATH = "";
    tlyjc::ReloadSummaryVariants();
    GLO.LISTBOXGREENBAR = greenBar_;
  }
  tlytest::TempDir dir_;
  decltype(GLO.LISTBOXGREENBAR) greenBar_{};
};

TEST_P(FormatBrowsesQt, ListsTheFormats) {
  const Family& f = Families()[GetParam()];
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  // The steps are handed over before the browse opens, because fromMenu is given only the browse
  // procedure. The step's last action clicks Close to end the browse.
  User user({
      [&f](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), f.title);
        auto* tv = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?BROWSE:1")));
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->model()->rowCount(), 3);
        EXPECT_EQ(tv->model()->data(tv->model()->index(0, 0)).toString(), f.first);
        EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
        if (f.byHand) layoutcheck::ExpectLaidOutByHand(w);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(f.shot)));
        auto* close = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq("?CLOSE")));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
      },
  });
  tlytest::fromMenu(f.browse);
  // The expectations sit inside the step, so a step that never ran would fail nothing by itself.
  // This check catches that.
  EXPECT_TRUE(user.done());
}

// BOB's locked format, first by title, is refused on Delete with the
// family's icon and stays.
TEST_P(FormatBrowsesQt, TheLockRefusesDeleteWithTheFamilysIcon) {
  const Family& f = Families()[GetParam()];
  db::OPEN(USERFILE);
  db::CLEAR(USERFILE);
  // Only the record belongs to BOB. USERID stays "ADM" from SetUp, so the browse meets a lock held
  // by someone else.
  USR.UserID = "BOB";
  db::ADD(USERFILE);
  db::CLOSE(USERFILE);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  // Must come before the assignments below: it leaves ADM as the owner, and JCL.UserID is then
  // overwritten with BOB.
  f.format();
  JCL.LimitID = 4;
  // Sorts ahead of every family's first title, even "Approved this year" ('l' before 'p'), so the
  // locked format is in row 0.
  JCL.ReportTitle = "Alpha jobs";
  JCL.UserID = "BOB";
  JCL.Locked = 1;
  db::ADD(JCLIMITS);
  db::CLOSE(JCLIMITS);
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  // Gives null unless the top window is visible and bears the family's title, so a step does not
  // act on another window.
  const auto browse = [&f]() -> ui::Window* {
    ui::Window* w = ui::Window::top();
    QWidget* d = w ? ui::QtDriver::widget(*w) : nullptr;
    return d && d->isVisible() && d->windowTitle() == f.title ? w : nullptr;
  };
  // The result tells only that the button was found, not what the click led to.
  const auto press = [](ui::Window& w, const char* label) {
    auto* b = qobject_cast<QAbstractButton*>(ui::QtDriver::controlWidget(w, w.feq(label)));
    if (b) QTest::mouseClick(b, Qt::LeftButton);
    return b != nullptr;
  };
  Robot robot({
      {"Delete on the locked format",
       [&] {
         ui::Window* w = browse();
         if (!w) return false;
         auto* tv = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(*w, w->feq("?BROWSE:1")));
         // Four rows are SetUp's three formats plus BOB's. With any other count the step reports
         // false before it clicks.
         if (!tv || tv->model()->rowCount() != 4) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(0, 0)).toString(), "Alpha jobs");
         // A tree view takes item clicks on its viewport, and visualRect is in viewport
         // coordinates. The click makes row 0 current before Delete is pressed.
         QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(0, 0)).center());
         return press(*w, "?DELETE");
       }},
      {"the notice",
       [&] {
         QMessageBox* b = Robot::messageBox("This report is locked and can only be modified or deleted by user BOB.");
         if (!b || b->buttons().isEmpty()) return false;
         EXPECT_EQ(b->windowTitle(), "Report Cannot Be Deleted");
         EXPECT_EQ(b->icon(), f.lockIcon);
         b->buttons().front()->click();
         return true;
       }},
      {"Close",
       [&] {
         ui::Window* w = browse();
         return w && !Robot::messageBox("") && press(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(f.browse);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // Looks the format up by id once the browse has ended, so the proof does not rest on what the
  // list showed.
  EXPECT_TRUE(tlytest::fetchFormat(4));
}

// GoogleTest allows only letters, digits and underscores in these names, so "unit price" becomes
// "unit_price". Family names must stay distinct after the change.
std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string n = Families()[info.param].name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
}

// Range leaves out its end: six families give indices 0 to 5. A row added to the table is tested
// without a change here.
INSTANTIATE_TEST_SUITE_P(EveryFamily, FormatBrowsesQt, ::testing::Range<std::size_t>(0, Families().size()), CaseName);

}  // namespace
