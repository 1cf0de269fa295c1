// The union wage table form in real Qt widgets (offscreen): a right click on
// its fringe list opens the pop-up menu whose "SendTo" item sends the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "../Fixture.h"
#include "classlib/WINDOWMANAGER.h"
#include "support/QtTestSupport.h"
#include "tables/jobaux/Fringes.h"
#include "ui/Dialogs.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using jobaux_test::CompanyTest;
using qttest::Robot;
using qttest::widgetOf;

// Drives the union table form through real Qt widgets, from a right click on its list to the text
// on the clipboard. The fixture stores a fringe, a union table and the detail row that links them,
// so the list has exactly one line. The Robot is given its steps before the form is started,
// because the call returns only when the form closes. Each step returns false while its window or
// data is not there yet and true once it has acted.
class FringesQt : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    REPORTFILTER = "";
    Relate_PRFRINGE.Open();
    db::CLEAR(PRFRINGE);
    PRF.FringeID = 6;
    PRF.Description = "Pension";
    PRF.Account = "5000";
    db::ADD(PRFRINGE);
    Relate_PRFRINGE.Close();
    Relate_PRUNTABL.Open();
    db::CLEAR(PRUNTABL);
    PRUT.TableID = 7;
    PRUT.Description = "Carpenters";
    db::ADD(PRUNTABL);
    Relate_PRUNDET.Open();
    db::CLEAR(PRUNDET);
    PRUD.TableID = 7;
    PRUD.FringeID = 6;
    db::ADD(PRUNDET);
    // Stops here if the detail row was not stored, since the list would stay empty and the test
    // would only show a robot stuck at its first step.
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_PRUNDET.Close();
    Relate_PRUNTABL.Close();
  }
};

TEST_F(FringesQt, ListPopupSendsTheFringes) {
  qttest::app();
  ui::QtDriver driver;
  // Emptied first, because a later step takes a filled clipboard as the sign that sending has
  // finished.
  ui::SETCLIPBOARD("");
  Robot robot({
      {"right click on the list", [] {
         ui::Window* w = Robot::window("Changing a Union Table");
         if (!w) return false;
         auto* tv = widgetOf<QTreeView>(*w, "?LIST");
         // Waits for the one fringe to be loaded, as the click needs the rectangle of an existing
         // row.
         if (!tv || tv->model()->rowCount() != 1) return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("union_table_form.png")));
         const QRect row = tv->visualRect(tv->model()->index(0, 0));
         QTest::mouseClick(tv->viewport(), Qt::RightButton, {}, row.center());
         return true;
       }},
      {"the menu", [] {
         // The menu is a popup of its own, so it is found through the application and not inside
         // the form's window.
         auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         if (!m) return false;
         const auto actions = m->actions();
         EXPECT_EQ(actions.size(), 1);
         // The size check above has already recorded the failure. Returning here avoids indexing
         // an empty list and lets the remaining steps go on.
         if (actions.isEmpty()) return true;
         EXPECT_EQ(actions[0]->text(), "SendTo");
         EXPECT_TRUE(actions[0]->isEnabled());
         // Return triggers the active action of a menu, so the item must be made active before the
         // key is sent.
         m->setActiveAction(actions[0]);
         QTest::keyClick(m, Qt::Key_Return);
         return true;
       }},
      {"send to the clipboard", [] {
         ui::Window* w = Robot::window("Send List Contents To...");
         if (!w) return false;
         widgetOf<QRadioButton>(*w, "?SENDTO:CLIPBOARD")->click();
         widgetOf<QCheckBox>(*w, "?SENDTO:HEADERS")->setChecked(false);
         QTest::mouseClick(widgetOf<QPushButton>(*w, "?OK"), Qt::LeftButton);
         return true;
       }},
      {"back on the form", [] {
         ui::Window* w = Robot::window("Changing a Union Table");
         // The form may be back before the text is, so Cancel waits for both. Pressing it earlier
         // could close the form before the list was sent.
         if (!w || ui::CLIPBOARD().empty()) return false;
         QTest::mouseClick(widgetOf<QPushButton>(*w, "?CANCEL"), Qt::LeftButton);
         return true;
       }},
  });
  Relate_PRUNTABL.Open();
  db::CLEAR(PRUNTABL);
  PRUT.TableID = 7;
  // Loads table 7 into the PRUT buffer, which is the record the form opens for change.
  db::GET(PRUNTABL, PRUT_KEYTABLEID);
  Relate_PRUNTABL.Close();
  GLOBALREQUEST = classlib::ChangeRecord;
  tlytest::fromMenu(UPDATEPRUNTABLJC);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // "Pension" is stored only in the fringe record, so finding it shows that the list looked up
  // fringe 6 from the detail row.
  EXPECT_NE(ui::CLIPBOARD().find("Pension"), std::string::npos) << ui::CLIPBOARD();
}

}  // namespace
