// The item breakdown and the job search pick list in real Qt widgets
// (offscreen), with screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../ItemFixture.h"
#include "support/QtTestSupport.h"
#include "tables/jobaux/JobItems.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void BROWSEJOBITEMS();

namespace {

using namespace jobaux_test;
using qttest::app;
using qttest::User;

QTreeView* tree(ui::Window& w, const char* label) { return qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq(label))); }
QString cell(QTreeView* tv, int row, int column) { return tv->model()->data(tv->model()->index(row, column)).toString(); }

class JobItemsQt : public ItemTest {};

TEST_F(JobItemsQt, BreakdownShowsTreeAndItemsAndSortsByHeader) {
  app();
  addVendor(1, "Cobalt Supply");
  addItem("KIT", "Anchor kit", "B");
  addItem("BOLT", "Anchor bolt", "S", 1.25);
  addItem("WASHER", "Flat washer", "S", 0.05);
  addItemVendor("BOLT", 1, 1, 1.10, "BOX", "CB-1");
  addMember("KIT", "BOLT", 4);
  addMember("KIT", "WASHER", 8);
  openJob("J100", "Harbor Bridge");
  addLine("J100", "03-100", "KIT", 25, 0, "Anchoring");
  addLine("J100", "03-200", "", 10, 1200, "Labor only");
  addPoLine("J100", "BOLT", 60, 20, 10);
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        EXPECT_EQ(ui::QtDriver::widget(w)->windowTitle(), "Item Breakdown for Job (J100) Harbor Bridge");
        QTreeView* items = tree(w, "?BILLOFMATERIALSLIST");
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->model()->rowCount(), 2);
        EXPECT_EQ(cell(items, 0, 1), "BOLT");
        // the line without an item sorts first; expand the kit line under it
        w.userChoseRow(w.feq("?LIST1"), 2);
        w.userKey(w.feq("?LIST1"), ui::Key::Space);
      },
      [](ui::Window& w) {
        QTreeView* t = tree(w, "?LIST1");
        EXPECT_EQ(t->model()->rowCount(), 4);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_item_breakdown.png")));
        QTreeView* items = tree(w, "?BILLOFMATERIALSLIST");
        QHeaderView* h = items->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 10, h->height() / 2));
      },
      [](ui::Window& w) {
        QTreeView* items = tree(w, "?BILLOFMATERIALSLIST");
        EXPECT_EQ(items->model()->headerData(2, Qt::Horizontal).toString(), "Description");
        EXPECT_EQ(items->model()->headerData(2, Qt::Horizontal, ui::QtDriver::kListSortMarkRole).toString(), "+");
        EXPECT_EQ(cell(items, 0, 1), "BOLT");
        EXPECT_EQ(cell(items, 1, 1), "WASHER");
        qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?CLOSE")))->click();
      },
  });
  JCH.JobID = "J100";
  JCH.JobName = "Harbor Bridge";
  tlytest::fromMenu(BROWSEJOBITEMS);
  EXPECT_TRUE(user.done());
}

TEST_F(JobItemsQt, SearchPickListUnderTheField) {
  app();
  for (auto [id, name] : {std::pair{"1001", "Harbor Bridge"}, {"1002", "Harbor Tunnel"}, {"2010", "City Pier"}}) addJob(id, name);
  ui::QtDriver driver;
  User user({
      [](ui::Window& w) {
        QTreeView* l = tree(w, "?LIST");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->model()->rowCount(), 2);
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("job_search_pick_list.png")));
        w.userKey(w.feq("?LIST"), ui::Key::Enter);
      },
  });
  JOBIDLEN = 4;
  const auto r = tlyjc::SearchJobs("10", 200, 100);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(r.jobId, "1001");
}

}  // namespace
