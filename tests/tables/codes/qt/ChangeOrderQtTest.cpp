// The change-order header form in real Qt widgets (offscreen): a stored
// change order with its line, the caption switched by the status and the
// change saved by OK.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../ChangeOrderFixture.h"
#include "support/QtTestSupport.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void UpdateJCCOH();

namespace {

using qttest::Robot;

QWidget* widget(ui::Window& w, const char* label) { return ui::QtDriver::controlWidget(w, w.feq(label)); }

using ChangeOrderQt = cotest::ChangeOrderCompany;

TEST_F(ChangeOrderQt, HeaderFormShowsItsLinesAndSavesAStatusChange) {
  qttest::app();
  ui::QtDriver driver;
  tlyjc::SetMessageHandler({});
  db::OPEN(USERFILE);
  db::CLEAR(USERFILE);
  USR.UserID = "ADM";
  db::ADD(USERFILE);
  const auto coid = addChangeOrder("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}, {"02000L", "450", "4"}});
  JCCOH.Description = "Added canopy steel";
  JCCOH.Memo = "Canopy over the loading dock.";
  db::PUT(JCCOH);
  tlyjc::ChangeOrderSave applied;
  applied.insert = true;
  ASSERT_TRUE(tlyjc::SaveChangeOrder(applied));
  readJob();
  Robot robot({
      {"form", [] {
         ui::Window* w = Robot::window("Changing a Change Order");
         if (!w) return false;
         auto* tv = qobject_cast<QTreeView*>(widget(*w, "?DETAILLIST"));
         if (!tv || tv->model()->rowCount() != 2) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(0, 0)).toString(), "01000S");
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("change_order_form.png")));
         auto* status = qobject_cast<QComboBox*>(widget(*w, "?JCCOH:STATUS"));
         if (!status) return false;
         // the arrow keys walk the drop list, as the user would: Approved -> Pending
         status->setFocus();
         QTest::keyClick(status, Qt::Key_Down);
         return true;
       }},
      {"caption", [] {
         ui::Window* w = Robot::window("Changing a Change Order");
         if (!w || w->control(w->feq("?JCCOH:APPROVEDAMT:PROMPT"))->text != "Anticipated") return false;
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?OK")), Qt::LeftButton);
         return true;
       }},
  });
  db::CLEAR(JCCOH);
  JCCOH.COID = coid;
  db::GET(JCCOH, JCCOH_KEYCOID);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  UpdateJCCOH();
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  db::CLOSE(USERFILE);
}

}  // namespace
