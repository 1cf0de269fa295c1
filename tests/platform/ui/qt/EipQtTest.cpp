// Edit in place and a locator of a browse in real Qt widgets (offscreen).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "../../classlib/SampleBrowseForm.h"
#include "support/QtTestSupport.h"
#include "classlib/BROWSECLASS.h"
#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/STEPLOCATORCLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "ui/ResourceLibrary.h"

namespace {

using qttest::app;
using qttest::User;
using qttest::widgetOf;

const char* kEipRes = R"(
window TESTQT$EIP "Qt Codes" {
  list ?BROWSE:1 {
    column "Code" use=JCD:CostCode width=50 picture=@s10
    column "Description" use=JCD:Description width=150 picture=@s40
  }
  button ?CHANGE "&Change"
  button ?CLOSE "Close"
}
)";

// The visible line edit over a cell of the list, if any.
QLineEdit* cellEditor(QTreeView* tv) {
  // Cell editors are children of the viewport. Hidden ones are passed over, so null means that no
  // cell is being edited.
  for (auto* le : tv->viewport()->findChildren<QLineEdit*>())
    if (le->isVisible()) return le;
  return nullptr;
}

// Edit in place in real widgets: the editor is a line edit over the cell,
// Enter saves the row, Esc puts it back, a letter on the list steps to a row.
using EipQt = sample::CodesCompanyTest;

// Each action of the user relies on the state the one before it left: B200 is edited and saved
// with Enter, A100 is edited and abandoned with Esc, a letter moves to C300, and Close ends the
// run.
TEST_F(EipQt, EditInPlaceOverTheListCell) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qteip", kEipRes));
  ui::QtDriver driver;
  auto view = [](ui::Window& w) { return widgetOf<QTreeView>(w, "?BROWSE:1"); };
  User user({
      [&](ui::Window& w) {
        view(w)->setCurrentIndex(view(w)->model()->index(1, 0));
        QTest::mouseClick(widgetOf<QPushButton>(w, "?CHANGE"), Qt::LeftButton);
      },
      [&](ui::Window& w) {
        QTreeView* tv = view(w);
        QLineEdit* le = cellEditor(tv);
        // A failed ASSERT inside a lambda leaves only that lambda; the later actions and the
        // checks after the run still take place.
        ASSERT_NE(le, nullptr);
        // Model cell (1, 1) is the description of B200. The editor opens there because the code
        // column is set as not editable.
        EXPECT_EQ(le->geometry(), tv->visualRect(tv->model()->index(1, 1)));
        EXPECT_EQ(le->text(), "Framing");
        le->setFocus();
        le->selectAll();
        QTest::keyClicks(le, "Rough framing");
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("eip_cell_editor.png")));
        QTest::keyClick(le, Qt::Key_Return);
      },
      [&](ui::Window& w) {
        QTreeView* tv = view(w);
        EXPECT_EQ(cellEditor(tv), nullptr);
        EXPECT_EQ(tv->model()->data(tv->model()->index(1, 1)).toString(), "Rough framing");
        tv->setFocus();
        tv->setCurrentIndex(tv->model()->index(0, 0));
        // Enter on the list opens the editor just as the Change button did; the next action
        // expects to find it over the first row.
        QTest::keyClick(tv, Qt::Key_Return);
      },
      [&](ui::Window& w) {
        QLineEdit* le = cellEditor(view(w));
        ASSERT_NE(le, nullptr);
        le->setFocus();
        QTest::keyClicks(le, " mix");
        QTest::keyClick(le, Qt::Key_Escape);
      },
      [&](ui::Window& w) {
        QTreeView* tv = view(w);
        EXPECT_EQ(cellEditor(tv), nullptr);
        EXPECT_EQ(tv->model()->data(tv->model()->index(0, 1)).toString(), "Concrete");
        tv->setFocus();
        // The step locator takes the letter and moves to the first code beginning with C, which is
        // C300. That is row 3 in the control's count from 1.
        QTest::keyClick(tv, Qt::Key_C);
      },
      [&](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->selected, 3);
        QTest::mouseClick(widgetOf<QPushButton>(w, "?CLOSE"), Qt::LeftButton);
      },
  });
  class Codes : public classlib::WINDOWMANAGER {
   public:
    Codes() : WINDOWMANAGER("TESTQT$EIP") {}
    int Init() override {
      // The base Init comes first, then the browse is given its table, order and locator. The edit
      // manager is attached to the browse once that is set up, and the window opens last, when all
      // the parts are connected.
      int rv = WINDOWMANAGER::Init();
      CancelControl = feq("?CLOSE");
      brw.Init(*this, "?BROWSE:1", JCCODE);
      brw.AddSortOrder(JCD_KEYCOSTCODE);
      brw.AddLocator(step);
      eip.Init(brw);
      // Columns count from 1 here, so this locks the code and leaves the description, which is
      // model column 1, open to editing.
      eip.SetEditable(1, false);
      Open();
      return rv;
    }
    classlib::BROWSECLASS brw;
    classlib::STEPLOCATORCLASS step;
    classlib::BROWSEEIPMANAGER eip;
  } codes;
  codes.Run();
  EXPECT_TRUE(user.done());
  // Clearing the buffer and reading both rows again by key makes sure the values come from the
  // table and not from what the browse left in memory.
  db::CLEAR(JCCODE);
  JCD.CostCode = "B200";
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  EXPECT_EQ(JCD.Description, "Rough framing");
  JCD.CostCode = "A100";
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  EXPECT_EQ(JCD.Description, "Concrete");
}

}  // namespace
