// The change-order header form in real Qt widgets (offscreen): a stored
// change order with its line, laid out inside the window and following its
// size, the caption switched by the status and the change saved by OK; the
// phase's cost-code lists showing the drop and no-drop cursors while a row
// is dragged.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <memory>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <thread>

#include "../ChangeOrderFixture.h"
#include "db/Connection.h"
#include "support/QtTestSupport.h"
#include "tables/codes/ChangeOrderEffect.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

extern "C" void UpdateJCCOH();
extern "C" void UpdateJCCOD();
extern "C" void UPDATEJCPHASECODES();

namespace {

using qttest::Robot;

// Looks the control up by its label and asks the driver for the Qt widget behind it. Callers
// narrow the result with qobject_cast, which gives null for a widget of another class as well as
// for none.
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
  // The added header is still in the JCCOH buffer here, so the PUT completes that same record with
  // a description and a memo for the form to show.
  JCCOH.Description = "Added canopy steel";
  JCCOH.Memo = "Canopy over the loading dock.";
  db::PUT(JCCOH);
  // Applies the stored Approved order before the form opens, so that the later change to Pending
  // has an effect on the budgets to take back.
  tlyjc::ChangeOrderSave applied;
  applied.insert = true;
  ASSERT_TRUE(tlyjc::SaveChangeOrder(applied));
  readJob();
  // Filled by the "resize" step and compared by "resized". They live in the test body because the
  // two steps run as separate calls and share them by reference.
  int listH = 0, okY = 0, memoY = 0, datesY = 0, listW = 0;
  // The steps are handed over before the form exists and act on it while UpdateJCCOH below is
  // running. A step returns false while what it waits for is not there yet, and true once it has
  // done its part.
  Robot robot({
      {"form", [] {
         ui::Window* w = Robot::window("Changing a Change Order  (Job J1, Change Order CO-1)");
         if (!w) return false;
         auto* tv = qobject_cast<QTreeView*>(widget(*w, "?DETAILLIST"));
         // The window can be found before its list is filled, so the step also waits for both
         // lines of the change order.
         if (!tv || tv->model()->rowCount() != 2) return false;
         EXPECT_EQ(tv->model()->data(tv->model()->index(0, 0)).toString(), "01000S");
         EXPECT_EQ(qttest::cutCaptions(*w), std::vector<std::string>{});
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("change_order_form.png")));
         // every control inside the window as laid out, none over another's row
         QWidget* dlg = ui::QtDriver::widget(*w);
         // A missing control is reported by its label and skipped, so one absence neither
         // dereferences null nor hides the result for the others.
         for (const char* label : {"?DETAILLIST", "?JCCOH:MEMO", "?JCCOH:PAYMENTDESCRIPTION", "?HELP", "?CALENDAR:4"}) {
           QWidget* c = widget(*w, label);
           if (!c) {
             ADD_FAILURE() << label;
             continue;
           }
           // A control's own position is relative to its parent, which may be a group box. Mapping
           // its corner to the dialog makes the rectangles comparable with the dialog's own.
           const QRect r(c->mapTo(dlg, QPoint(0, 0)), c->size());
           EXPECT_TRUE(dlg->rect().contains(r)) << label;
         }
         // The date's top, plus 4 pixels, has to lie above the button's bottom edge. With the date
         // at 100, a button 20 high at 98 passes (104 < 118), while one at 80, in the row above,
         // fails (104 against 100).
         EXPECT_LT(widget(*w, "?JCCOH:ORIGINATIONDATE")->mapTo(dlg, QPoint(0, 0)).y() + 4,
                   widget(*w, "?CALENDAR:1")->mapTo(dlg, QPoint(0, 0)).y() + widget(*w, "?CALENDAR:1")->height())
             << "the calendar button sits beside its date";
         return true;
       }},
      {"resize", [&] {
         ui::Window* w = Robot::window("Changing a Change Order  (Job J1, Change Order CO-1)");
         if (!w) return false;
         QWidget* dlg = ui::QtDriver::widget(*w);
         // The positions are read before the resize. Each is relative to the control's parent,
         // which does no harm because the same control is measured again and just the difference
         // counts.
         listH = widget(*w, "?DETAILLIST")->height();
         okY = widget(*w, "?OK")->y();
         memoY = widget(*w, "?JCCOH:MEMO")->y();
         datesY = widget(*w, "?DATEGROUP")->y();
         listW = widget(*w, "?DETAILLIST")->width();
         dlg->resize(dlg->size() + QSize(120, 150));
         return true;
       }},
      {"resized", [&] {
         ui::Window* w = Robot::window("Changing a Change Order  (Job J1, Change Order CO-1)");
         // An unmoved OK button means the layout has not followed the new size yet, so nothing is
         // measured until it has.
         if (!w || widget(*w, "?OK")->y() == okY) return false;
         QWidget* dlg = ui::QtDriver::widget(*w);
         // The 150 extra pixels of height go to the list, and what lies below it moves down by as
         // much, give or take 8. The list's width and the date group's position stay as they were,
         // although the window also grew by 120 in width.
         EXPECT_NEAR(widget(*w, "?DETAILLIST")->height() - listH, 150, 8);
         EXPECT_EQ(widget(*w, "?DETAILLIST")->width(), listW);
         EXPECT_NEAR(widget(*w, "?OK")->y() - okY, 150, 8);
         EXPECT_NEAR(widget(*w, "?JCCOH:MEMO")->y() - memoY, 150, 8);
         EXPECT_EQ(widget(*w, "?DATEGROUP")->y(), datesY);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("change_order_form_resized.png")));
         // the designed size is the least
         EXPECT_GT(dlg->minimumWidth(), 700);
         auto* status = qobject_cast<QComboBox*>(widget(*w, "?JCCOH:STATUS"));
         if (!status) return false;
         // the arrow keys walk the drop list, as the user would: Approved -> Pending
         status->setFocus();
         QTest::keyClick(status, Qt::Key_Down);
         return true;
       }},
      {"caption", [] {
         ui::Window* w = Robot::window("Changing a Change Order  (Job J1, Change Order CO-1)");
         // The prompt's new text shows that the form has taken in the Pending status. Pressing OK
         // before that could save the change order with its old status.
         if (!w || w->control(w->feq("?JCCOH:APPROVEDAMT:PROMPT"))->text != "Anticipated") return false;
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?OK")), Qt::LeftButton);
         return true;
       }},
  });
  // The form works on the record in the buffer. Clearing first and setting the id alone makes the
  // keyed GET fetch the stored header instead of leaving values from the setup above.
  db::CLEAR(JCCOH);
  JCCOH.COID = coid;
  db::GET(JCCOH, JCCOH_KEYCOID);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UpdateJCCOH, {&JCCOH});
  // Expectations inside a step count for nothing if the step never ran, so the robot must have
  // finished; otherwise the message tells where it stuck.
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // With the order back to Pending, its 3000 on code 01000S is no longer in the line's current
  // budget, which reads 10000.00, and the job shows 0.00 as its second figure.
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  db::CLOSE(USERFILE);
}

// A line changed in the form, the change order then deleted at another
// station: Cancel says so and brings nothing back.
TEST_F(ChangeOrderQt, CancelAfterAnotherStationDeletedTheChangeOrderSaysSo) {
  qttest::app();
  ui::QtDriver driver;
  tlyjc::SetMessageHandler({});
  // The order is Pending and is not applied, so the current budget of 02000L is expected to be
  // 5000.00 at the end, whatever happens to the order's own line.
  const auto coid = addChangeOrder("CO-7", "Pending", "2500", {{"02000L", "1000", "0"}});
  readJob();
  const char* kForm = "Changing a Change Order  (Job J1, Change Order CO-7)";
  Robot robot({
      {"form", [kForm] {
         ui::Window* w = Robot::window(kForm);
         auto* tv = w ? qobject_cast<QTreeView*>(widget(*w, "?DETAILLIST")) : nullptr;
         if (!tv || tv->model()->rowCount() != 1) return false;
         // An item view takes its mouse events on the viewport, and visualRect is in viewport
         // coordinates. The click selects the row that the Change button then opens.
         QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(0, 0)).center());
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?CHANGE")), Qt::LeftButton);
         return true;
       }},
      {"line", [] {
         ui::Window* w = Robot::window("Changing Change Order Detail  ()");
         auto* amount = w ? qobject_cast<QLineEdit*>(widget(*w, "?JCCOD:BUDGETREVISIONAMT")) : nullptr;
         if (!amount) return false;
         amount->setFocus();
         // Selecting the old amount first makes the typed digits replace it instead of being added
         // to it.
         amount->selectAll();
         QTest::keyClicks(amount, "1500");
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?OK")), Qt::LeftButton);
         return true;
       }},
      {"deleted elsewhere", [kForm, coid] {
         ui::Window* w = Robot::window(kForm);
         // Waits until the line form has closed, so the changed amount has been accepted before
         // the change order is deleted underneath the header form.
         if (!w || Robot::window("Changing Change Order Detail  ()")) return false;
         bool deleted = false;
         // The other station is played by a second thread, which closes its own database
         // connection before it ends. The join makes sure the deletion is complete, and its result
         // readable, before Cancel is pressed.
         std::thread b([&] {
           deleted = tlyjc::DeleteChangeOrder(coid, true);
           db::Connection::closeThread();
         });
         b.join();
         EXPECT_TRUE(deleted);
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?CANCEL")), Qt::LeftButton);
         return true;
       }},
      {"told", [] {
         QMessageBox* b = Robot::messageBox("was deleted at another station while this form was open");
         if (!b) return false;
         EXPECT_TRUE(b->grab().save(QString::fromStdString(qttest::shotPath("change_order_cancel_deleted_elsewhere.png"))));
         for (QAbstractButton* x : b->buttons()) QTest::mouseClick(x, Qt::LeftButton);
         return true;
       }},
  });
  db::CLEAR(JCCOH);
  JCCOH.COID = coid;
  db::GET(JCCOH, JCCOH_KEYCOID);
  classlib::RequestGlobal() = classlib::ChangeRecord;
  tlytest::fromCaller(UpdateJCCOH, {&JCHEADER, &JCCOH});
  EXPECT_TRUE(robot.done()) << robot.stuck();
  // Cancel has a changed line to undo, 1000 to 1500, but restoring it must not write the header or
  // the line back after their deletion.
  EXPECT_EQ(count(JCCOH), 0);
  EXPECT_EQ(count(JCCOD), 0);
  EXPECT_EQ(line("02000L").current, "5000.00");
}

// A row dragged from the available codes: over the assigned list the drop
// cursor, over its own list the no-drop cursor; dropped, the code moves and
// the normal cursor is back.
TEST_F(ChangeOrderQt, PhaseCodesShowTheCursorOfWhereARowIsDragged) {
  qttest::app();
  ui::QtDriver driver;
  const auto view = [](ui::Window& w, const char* label) { return qobject_cast<QTreeView*>(widget(w, label)); };
  // Imitates a drag by sending the events directly, with the first row of the source list as its
  // data. The unique_ptr owns that data; the events merely borrow it, which is enough because
  // sendEvent returns after they have been handled.
  const auto dragTo = [](QTreeView* from, QTreeView* to, QEvent::Type type) {
    std::unique_ptr<QMimeData> m(from->model()->mimeData({from->model()->index(0, 0)}));
    const QPoint at = to->viewport()->rect().center();
    // Row -1, column -1 and an invalid parent are Qt's way of saying that the drop fell on no
    // particular item.
    if (type == QEvent::Drop) {
      // as the view hands a drop to its model
      to->model()->dropMimeData(m.get(), Qt::CopyAction, -1, -1, {});
    } else {
      // Qt sends an enter event before the moves of a drag, so the view gets one first here too.
      QDragEnterEvent enter(at, Qt::CopyAction, m.get(), Qt::LeftButton, {});
      QCoreApplication::sendEvent(to->viewport(), &enter);
      QDragMoveEvent move(at, Qt::CopyAction, m.get(), Qt::LeftButton, {});
      QCoreApplication::sendEvent(to->viewport(), &move);
    }
  };
  std::string availableFirst;
  Robot robot({
      {"over the assigned list", [&] {
         ui::Window* w = Robot::window("Cost Code Selection");
         QTreeView* from = w ? view(*w, "?LIST2") : nullptr;
         if (!from || from->model()->rowCount() == 0) return false;
         // Remembered before the drop, because the code then leaves this list and the last step
         // needs its text to recognise it in the other one.
         availableFirst = from->model()->data(from->model()->index(0, 0)).toString().toStdString();
         dragTo(from, view(*w, "?LIST"), QEvent::DragMove);
         return true;
       }},
      {"drop cursor", [&] {
         ui::Window* w = Robot::window("Cost Code Selection");
         // Waits for the cursor name held by the window, then checks that the driver turned it
         // into the matching Qt shape. The next step does the same for the no-drop cursor.
         if (!w || w->cursor() != "~drop.cur") return false;
         EXPECT_EQ(ui::QtDriver::widget(*w)->cursor().shape(), Qt::DragCopyCursor);
         dragTo(view(*w, "?LIST2"), view(*w, "?LIST2"), QEvent::DragMove);
         return true;
       }},
      {"no-drop cursor", [&] {
         ui::Window* w = Robot::window("Cost Code Selection");
         if (!w || w->cursor() != "~nodrop.cur") return false;
         EXPECT_EQ(ui::QtDriver::widget(*w)->cursor().shape(), Qt::ForbiddenCursor);
         dragTo(view(*w, "?LIST2"), view(*w, "?LIST"), QEvent::Drop);
         return true;
       }},
      {"dropped", [&] {
         ui::Window* w = Robot::window("Cost Code Selection");
         // The drop is complete when the window's cursor name is empty again and the assigned list
         // holds exactly one row.
         if (!w || !w->cursor().empty() || view(*w, "?LIST")->model()->rowCount() != 1) return false;
         EXPECT_EQ(ui::QtDriver::widget(*w)->cursor().shape(), Qt::ArrowCursor);
         EXPECT_EQ(view(*w, "?LIST")->model()->data(view(*w, "?LIST")->model()->index(0, 0)).toString().toStdString(),
                   availableFirst);
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?CLOSE")), Qt::LeftButton);
         return true;
       }},
  });
  readJob();
  // The phase is loaded into its buffer first, since the window shows the code lists of the phase
  // found there.
  db::CLEAR(JCPHASE);
  JCP.RecordID = phase1_;
  db::GET(JCPHASE, JCP_KEYRECORDID);
  tlytest::fromMenu(UPDATEJCPHASECODES);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

// The change-order line form, laid out from its resource: the cost code's
// "..." lookup sits right beside the code, and the buttons close the window
// at its bottom, under every field.
TEST_F(ChangeOrderQt, LineFormKeepsTheLookupBesideItsCodeAndTheButtonsAtTheBottom) {
  qttest::app();
  ui::QtDriver driver;
  tlyjc::SetMessageHandler({});
  const auto coid = addChangeOrder("CO-1", "Pending", "0", {});
  Robot robot({
      {"form", [] {
         ui::Window* w = Robot::window("Adding Change Order Detail  (New)");
         if (!w) return false;
         QWidget* dlg = ui::QtDriver::widget(*w);
         // Gives a control's rectangle in dialog coordinates. A missing control gives an empty
         // QRect, with left 0 and right -1.
         auto rectOf = [&](const char* label) {
           QWidget* c = widget(*w, label);
           return c ? QRect(c->mapTo(dlg, QPoint(0, 0)), c->size()) : QRect();
         };
         const QRect code = rectOf("?JCCOD:COSTCODE"), lookup = rectOf("?CALLLOOKUP");
         EXPECT_GE(lookup.left(), code.right());
         // With the code's right edge at 199, the lookup may start anywhere from 199 to 207. The
         // centres may differ by 3 pixels in height, which allows for a button slightly taller or
         // shorter than the entry.
         EXPECT_LE(lookup.left() - code.right(), 8) << "the lookup stands off its code";
         EXPECT_NEAR(lookup.center().y(), code.center().y(), 3);
         const QRect ok = rectOf("?OK");
         for (const auto& c : w->controls()) {
           QWidget* wd = ui::QtDriver::controlWidget(*w, c.feq);
           // Buttons are left out, OK among them, and so are hidden controls. Controls with a
           // parent are skipped because the parent itself is measured.
           if (!wd || !wd->isVisible() || c.kind == ui::Kind::Button || c.parent != 0) continue;
           EXPECT_LE(QRect(wd->mapTo(dlg, QPoint(0, 0)), wd->size()).bottom(), ok.top()) << c.label;
         }
         // OK has to end within the last 80 pixels: in a window 500 high, its bottom edge must be
         // at 420 or lower.
         EXPECT_GE(ok.bottom(), dlg->height() - 80) << "OK stands mid-window";
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("change_order_line_form.png")));
         QTest::mouseClick(qobject_cast<QPushButton*>(widget(*w, "?CANCEL")), Qt::LeftButton);
         return true;
       }},
  });
  db::CLEAR(JCCOH);
  JCCOH.COID = coid;
  db::GET(JCCOH, JCCOH_KEYCOID);
  db::CLEAR(JCCOD);
  // The new line has to carry its change order's id before the form opens, as the insert starts
  // from this buffer.
  JCCOD.COID = coid;
  classlib::RequestGlobal() = classlib::InsertRecord;
  tlytest::fromMenu(UpdateJCCOD);
  EXPECT_TRUE(robot.done()) << robot.stuck();
}

}  // namespace
