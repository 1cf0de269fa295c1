// The lookups in real Qt widgets (offscreen): the budget-line lookup with
// its change-order rows, the job search with the columns it sets while open,
// and the equivalency table, whose layout follows the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "../LookupsFixture.h"
#include "db/ErrorClass.h"
#include "db/ReadFailure.h"
#include "frame/BrowseListHelpers.h"
#include "frame/HandOver.h"
#include "support/QtTestSupport.h"
#include "tables/lookups/Lookups.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"
#include "support/FailingReads.h"

namespace lookups_test {
namespace {

using qttest::Robot;

// Runs the lookups in real Qt widgets, with a Robot doing what the user would do while
// tlytest::fromMenu has the window open. Each robot step looks its window up by title and returns
// false as long as the window, or the state it needs, is not there; returning true moves on to the
// next step. The helpers lead from a control's label to its Qt widget. Qt's model counts rows and
// columns from 0, while the window's own selected and style() count from 1, so the same row
// appears under two numbers. After the call, robot.done() tells whether all steps were reached.
QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }
// The cast gives null when the control is no tree view, and the steps test for that before using
// it.
QTreeView* tree(ui::Window& w, const char* label) { return qobject_cast<QTreeView*>(widget(w, label)); }
// Sends a real mouse click, and gives false when the label is not a button, so a step can return
// this result directly.
bool click(ui::Window& w, const char* label) {
  auto* b = qobject_cast<QAbstractButton*>(widget(w, label));
  if (!b) return false;
  QTest::mouseClick(b, Qt::LeftButton);
  return true;
}
// Asks the Qt model for the displayed text, so it checks what the user sees and not what the list
// source holds.
std::string cell(QTreeView* t, int row, int column) {
  return t->model()->data(t->model()->index(row, column)).toString().toStdString();
}

class LookupsQt : public Company {};

TEST_F(LookupsQt, BudgetLookupWithChangeOrderRowsChoosesADetail) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  addJob("J100", "Maple School");
  addVendor(7, "Acme Subs");
  addLine("J100", "0100", "L", "Site labor", 50000, 1000);
  addLine("J100", "0300", "S", "Framing sub", 100000, 80000, 7);
  addLine("J100", "0400", "E", "Crane", 0, 0, 0, 1);
  const auto co = addChangeOrder("J100", "001", "Extra walls");
  const auto co2 = addChangeOrder("J100", "002", "Canopy");
  addDetail(co, "J100", "0300S", 30000, 15000);
  const auto d2 = addDetail(co2, "J100", "0300S", 20000, 5000);
  db::CLEAR(SYSTEMS);
  // With change-order costs kept apart, the lookup lists the details as rows of their own under
  // their budget line.
  SYS.SeparateChangeOrderCosts = 1;
  db::ADD(SYSTEMS);
  JOBFIELD = "J100";
  REPORTFILTER = "UPBilling";
  db::CLEAR(JCCOST);
  // The lookup opens on the line named here: 0300S is the second row, which the first step checks
  // as selected 2.
  JCC.EntryMask = "0300S";
  Robot robot({
      {"list", [] {
         ui::Window* w = Robot::window("Budgeted Cost Code Lookup for Job (J100) Maple School");
         QTreeView* t = w ? tree(*w, "?CODELIST") : nullptr;
         // Three budget lines and two details make five rows: 0100, 0300, its details 001 and 002,
         // then 0400.
         if (!t || t->model()->rowCount() != 5) return false;
         EXPECT_EQ(cell(t, 2, 0), "001");  // the list trims the leading spaces it shows
         EXPECT_EQ(cell(t, 1, 4), "(7) Acme Subs");
         // the sorted column's mark is drawn as the header's arrow
         EXPECT_EQ(t->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Cost Code");
         EXPECT_EQ(t->model()->headerData(0, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString().toStdString(), "+");
         EXPECT_EQ(w->control("?CODELIST")->selected, 2);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("budget_cost_code_lookup.png")));
         // Model row 3 is the fourth row, the detail of change order 002.
         t->setCurrentIndex(t->model()->index(3, 0));
         return true;
       }},
      {"select", [] {
         ui::Window* w = Robot::window("Budgeted Cost Code Lookup for Job (J100) Maple School");
         // The selection made in Qt has to reach the window's control first. Model row 3 is 4
         // here; clicking Select earlier could take the old row.
         if (!w || w->control("?CODELIST")->selected != 4) return false;
         return click(*w, "?SELECT");
       }},
  });
  // Asks for a choice and not for plain browsing; set right before the call that reads it.
  GLOBALREQUEST = SelectRecord;
  tlytest::fromMenu(BROWSEJCCOST);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(JCC.EntryMask.clip(), "0300S");
  // Both details belong to 0300S, so the cost code alone cannot tell them apart. TEST carries the
  // id of the chosen detail, here the second one.
  EXPECT_EQ(TEST, static_cast<std::uint32_t>(d2));
}

TEST_F(LookupsQt, JobSearchShowsTheColumnsItSetsWhileOpen) {
  qttest::app();
  ui::QtDriver driver;
  addJob("100", "Maplewood School", 1, 0, "12 Main St", "Dover", "DE", "19901");
  addJob("200", "Harbor Office", 1, 0, "1 Pier Rd", "Lewes", "DE", "19958");
  // The search window takes its mode and flags from these shared values, so they are all set
  // before it opens.
  tlyjc::SearchJobMode.set("Job");
  tlyjc::SearchJobResult.set("");
  tlyjc::SearchJobShowActive.set(1);
  tlyjc::SearchJobShowInactive.set(1);
  tlyjc::SearchJobShowClosed.set(1);
  Robot robot({
      {"columns", [] {
         ui::Window* w = Robot::window("Search the Job File");
         QTreeView* t = w ? tree(*w, "?LIST1") : nullptr;
         // Waits until the window has set up its three columns and both jobs are listed.
         if (!t || t->model()->columnCount() != 3 || t->model()->rowCount() != 2) return false;
         EXPECT_EQ(t->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Address");
         EXPECT_EQ(cell(t, 0, 2), "12 Main St, Dover, DE 19901");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("search_job.png")));
         t->setCurrentIndex(t->model()->index(1, 0));
         return true;
       }},
      {"ok", [] {
         ui::Window* w = Robot::window("Search the Job File");
         // Row 1 of the model is row 2 of the control; OK waits until the control knows of the
         // change.
         if (!w || w->control("?LIST1")->selected != 2) return false;
         return click(*w, "?OK");
       }},
  });
  tlytest::fromMenu(SearchJob);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(tlyjc::SearchJobResult.get().clip(), "200");
}

TEST_F(LookupsQt, EquivalencyTableListsCodesAndTheirLinks) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  addCode("0100", "Site work");
  addCode("0200", "Concrete");
  // The one link belongs to code 0200, and 0100 has none. The right list can therefore show a row
  // only after the second code has been selected.
  db::CLEAR(JCCODELINK);
  JCDL.Type = "Claimex";
  JCDL.ExternalCode = "CON";
  JCDL.CostCode = "0200";
  JCDL.Percentage = 75;
  db::ADD(JCCODELINK);
  // Declared outside the robot, because one step stores the positions and a later one compares
  // with them.
  QRect codesAt, linksAt, closeAt, attachAt;
  Robot robot({
      {"codes", [] {
         ui::Window* w = Robot::window("External Program Equivalency Table");
         QTreeView* codes = w ? tree(*w, "?CODES") : nullptr;
         if (!codes || codes->model()->rowCount() != 2) return false;
         codes->setCurrentIndex(codes->model()->index(1, 0));
         return true;
       }},
      {"links", [&] {
         ui::Window* w = Robot::window("External Program Equivalency Table");
         QTreeView* links = w ? tree(*w, "?LINKS") : nullptr;
         // One link means the right list has followed the selection of 0200.
         if (!links || links->model()->rowCount() != 1) return false;
         EXPECT_EQ(cell(links, 0, 0), "CON");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("equivalency_table.png")));
         // made bigger, the right list takes the width, both lists the height,
         // Close stays at the top right and the buttons under the lists at the bottom
         QWidget* dlg = ui::QtDriver::widget(*w);
         // Positions are taken before the resize; afterwards the old values could no longer be
         // read from the widgets.
         codesAt = tree(*w, "?CODES")->geometry();
         linksAt = links->geometry();
         closeAt = widget(*w, "?CLOSE")->geometry();
         attachAt = widget(*w, "?ATTACH")->geometry();
         // The unequal amounts, 160 wide and 120 high, keep a mix-up of width and height from
         // going unnoticed.
         dlg->resize(dlg->size() + QSize(160, 120));
         return true;
       }},
      {"resized", [&] {
         ui::Window* w = Robot::window("External Program Equivalency Table");
         QTreeView* links = w ? tree(*w, "?LINKS") : nullptr;
         // Waits for the layout: while the right list still has its old width, the new size has
         // not been applied to it.
         if (!links || links->width() == linksAt.width()) return false;
         EXPECT_EQ(tree(*w, "?CODES")->width(), codesAt.width());
         // A few pixels of difference are accepted, since the positions need not follow the window
         // to the exact pixel.
         EXPECT_NEAR(tree(*w, "?CODES")->height() - codesAt.height(), 120, 6);
         EXPECT_NEAR(links->width() - linksAt.width(), 160, 6);
         EXPECT_NEAR(widget(*w, "?CLOSE")->x() - closeAt.x(), 160, 6);
         EXPECT_EQ(widget(*w, "?CLOSE")->y(), closeAt.y());
         EXPECT_NEAR(widget(*w, "?ATTACH")->y() - attachAt.y(), 120, 6);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("equivalency_table_resized.png")));
         return click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(EDITEQUIVALENCYTABLE);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

TEST_F(LookupsQt, CodeLinkBrowseTagsByAClickInTheTagColumn) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  addCode("0100", "Site work");
  addCode("0200", "Concrete");
  // One link of each kind: ACC belongs to the code being browsed, BRK to no code, CON to another
  // code.
  for (const auto& [code, costCode] : std::vector<std::pair<const char*, const char*>>{
           {"ACC", "0100"}, {"BRK", ""}, {"CON", "0200"}}) {
    db::CLEAR(JCCODELINK);
    JCDL.Type = "Claimex";
    JCDL.ExternalCode = code;
    JCDL.CostCode = costCode;
    JCDL.Percentage = 80;
    db::ADD(JCCODELINK);
  }
  // Tells the browse which cost code it is for; the window title shows it.
  tlyjc::ModCostCode.set("0100");
  Robot robot({
      {"list", [] {
         ui::Window* w = Robot::window("Cost Code 0100 Associations");
         QTreeView* t = w ? tree(*w, "?BROWSE:1") : nullptr;
         // ACC and BRK are listed. CON is held back, as it is assigned to 0200, until Show
         // Assigned is pressed.
         if (!t || t->model()->rowCount() != 2) return false;
         EXPECT_EQ(cell(t, 1, 1), "BRK");
         // a click in the tag column of the second row tags it
         QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(1, 0)).center());
         return true;
       }},
      {"show assigned", [] {
         ui::Window* w = Robot::window("Cost Code 0100 Associations");
         // Icon 2 in the second row's tag column shows that the click has been taken in, so the
         // list is not refilled before the tag is set.
         if (!w || w->control("?BROWSE:1")->source->style(2, 1).icon != 2) return false;
         return click(*w, "?SHOWASSIGNED");
       }},
      {"shot", [] {
         ui::Window* w = Robot::window("Cost Code 0100 Associations");
         QTreeView* t = w ? tree(*w, "?BROWSE:1") : nullptr;
         // The third row is CON, now listed along with the description of the code it is linked
         // to.
         if (!t || t->model()->rowCount() != 3) return false;
         EXPECT_EQ(cell(t, 2, 3), "Concrete");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("code_link_browse.png")));
         return click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(BROWSEJCDLINK);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // No filter values, so all three links come back in key order: ACC, BRK, CON. Index 1 is BRK.
  const auto r = db::readColumns(JCDL_KEYTYPEEXTERNAL, {"ExternalCode", "CostCode"}, {}).value();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(std::string(rt::clipView(r[1][1].toText())), "0100") << "BRK tagged, so linked on closing";
}

// In real widgets too, the link form's cost-code drop over codes that
// cannot all be read (a damaged page) lists none and is told once (with the
// codes read whole it lists both).
TEST_F(LookupsQt, ACostCodeDropOverCodesThatCannotBeReadListsNone) {
  qttest::app();
  tlyjc::InstallBrowseListHelpers();
  ui::QtDriver driver;
  addCode("0100", "Site work");
  addCode("0200", "Concrete");
  tlyjc::ModCostCode.set("0100");
  tlyjc::ExternalProgram.set("Claimex");
  // Turned on before the browse opens, so that what the user is told can be looked up at the end.
  db::ERRORCLASS::recorded(true);
  Robot robot({
      {"insert over a damaged page",
       [] {
         ui::Window* w = Robot::window("Cost Code 0100 Associations");
         if (!w || !widget(*w, "?INSERT")) return false;
         // Set just before the click, so the browse itself has opened on readable data. Two codes
         // are stored and the fault comes after the first read: a list that kept what it had read
         // would show one entry instead of none.
         db::failReads("JCCODE", {.after = 1, .stays = true});
         return click(*w, "?INSERT");
       }},
      {"an empty drop",
       [] {
         ui::Window* w = Robot::window("Adding an External Code");
         auto* drop = w ? qobject_cast<QComboBox*>(widget(*w, "?JCDL:COSTCODE")) : nullptr;
         if (!drop) return false;
         // The form is open and has tried to fill its drop by now; later reads go through again.
         db::clearReadFaults();
         EXPECT_EQ(drop->count(), 0);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("code_link_form_unreadable.png")));
         return click(*w, "?CANCEL");
       }},
      {"close",
       [] {
         ui::Window* w = Robot::window("Cost Code 0100 Associations");
         return w && click(*w, "?CLOSE");
       }},
  });
  tlytest::fromMenu(BROWSEJCDLINK);
  // Repeated for the case that the robot stopped before its second step, since the fault would
  // otherwise stay in force for later tests.
  db::clearReadFaults();
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // Exactly one message, about the cost code table: a second one, or none, fails.
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCode")});
}

}  // namespace
}  // namespace lookups_test
