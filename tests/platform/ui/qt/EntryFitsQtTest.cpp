// The entry table played on real widgets: the robot types into each line
// edit, leaves it with Tab and clicks OK.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QInputMethodEvent>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/EntryFits.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace {

// The form once it is up and active; null before.
ui::Window* fitsWindow() {
  ui::Window* w = qttest::Robot::window("Entry Fits");
  // A window that is up but not active counts as missing, because focus changes, and with them the
  // acceptance of an entry, depend on the active window.
  return w && ui::QtDriver::widget(*w)->isActiveWindow() ? w : nullptr;
}

// The robot's last step: OK clicked.
bool clickOk() {
  ui::Window* w = fitsWindow();
  if (!w) return false;
  QWidget* ok = ui::QtDriver::controlWidget(*w, w->feq("?OK"));
  // The position is given relative to the button: 8 pixels from its left edge, at half its height.
  QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(8, ok->height() / 2));
  return true;
}

// Each row of the table gets its own form and its own robot. The text is typed and left with Tab,
// then looked at, then OK is clicked; the outcome is compared with the value and the events the
// row calls for.
TEST(EntryFits, QtDriverRefusesWhatAPictureOrFieldCannotHold) {
  qttest::app();
  entryfits::addForm();
  ui::QtDriver driver;
  for (const auto& c : entryfits::table()) {
    SCOPED_TRACE(std::string(c.label) + " " + c.typed);
    // The steps capture by value, so each lambda owns its copies of these strings.
    const std::string label = c.label, typed = c.typed;
    const bool rejected = c.rejected;
    auto window = fitsWindow;
    qttest::Robot robot({{"type", [=] {
                            ui::Window* w = window();
                            if (!w) return false;
                            auto* le = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(*w, w->feq(label)));
                            // A missing line edit is an error and not something to wait for. The
                            // step records it and counts as done, so that the OK step can still be
                            // reached.
                            EXPECT_NE(le, nullptr);
                            if (!le) return true;
                            QTest::mouseClick(le, Qt::LeftButton, {}, QPoint(4, le->height() / 2));
                            le->selectAll();
                            // Where char is signed, the UTF-8 bytes of a letter past ASCII are
                            // negative, so one such letter sends the whole text through the input
                            // method branch.
                            if (std::all_of(typed.begin(), typed.end(), [](char ch) { return ch > 0; })) {
                              QTest::keyClicks(le, QString::fromStdString(typed));
                            } else {
                              // Letters past ASCII come as an input method's text, as a keyboard
                              // layout or a compose key hands them over.
                              QInputMethodEvent commit;
                              commit.setCommitString(QString::fromStdString(typed));
                              // sendEvent delivers before it returns, so the event may live on the
                              // stack. The committed text replaces the selection, as typing would.
                              QCoreApplication::sendEvent(le, &commit);
                            }
                            QTest::keyClick(le, Qt::Key_Tab);  // leaving the field accepts it
                            return true;
                          }},
                         {"look", [=] {
                            ui::Window* w = window();
                            if (!w) return false;
                            auto* le = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(*w, w->feq(label)));
                            // Only a refused text is compared on the widget; an accepted one is
                            // checked through the value held in the record afterwards.
                            if (rejected && le) { EXPECT_EQ(le->text().toStdString(), typed) << "the refused text stays"; }
                            return true;
                          }},
                         {"OK", clickOk}});
    const entryfits::Outcome o = entryfits::runForm();
    EXPECT_TRUE(robot.done()) << "stuck at " << robot.stuck();
    EXPECT_EQ(entryfits::valueOf(o.rec, c.label), c.held);
    // A refused text is reported twice: first when Tab leaves the entry, then again after OK,
    // which is accepted as a button but does not save. A text that fits gives one Accepted for the
    // entry and one for OK, followed by the save.
    const std::vector<std::string> want =
        rejected ? std::vector<std::string>{"Rejected " + label, "Accepted ?OK", "Not saved", "Rejected " + label}
                 : std::vector<std::string>{"Accepted " + label, "Accepted ?OK", "Saved"};
    EXPECT_EQ(o.events, want);
  }
}

}  // namespace

namespace {

// A spreadsheet's cell pasted into a one-line entry brings its tab: the
// entry refuses it, and the field keeps its value.
TEST(EntryFits, QtAPastedCellWithATabIsRefused) {
  qttest::app();
  entryfits::addForm();
  ui::QtDriver driver;
  // The clipboard belongs to the application object, so this must come after app(). It is filled
  // before the form runs because the robot pastes from within the form's loop.
  QApplication::clipboard()->setText(QStringLiteral("Be\tss"));
  auto window = fitsWindow;
  std::string pasted;
  qttest::Robot robot({{"paste", [&] {
                          ui::Window* w = window();
                          if (!w) return false;
                          auto* le = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(*w, w->feq("?NAME")));
                          EXPECT_NE(le, nullptr);
                          if (!le) return true;
                          QTest::mouseClick(le, Qt::LeftButton, {}, QPoint(4, le->height() / 2));
                          le->selectAll();
                          QTest::keyClick(le, Qt::Key_V, Qt::ControlModifier);
                          // Taken before Tab, so it shows what the widget itself made of the
                          // paste, before the form judges the text.
                          pasted = le->text().toStdString();
                          QTest::keyClick(le, Qt::Key_Tab);
                          return true;
                        }},
                       {"OK", clickOk}});
  const entryfits::Outcome o = entryfits::runForm();
  EXPECT_TRUE(robot.done()) << "stuck at " << robot.stuck();
  EXPECT_EQ(pasted, "Be\tss") << "the widget hands the tab on";
  // The refused paste does not reach the record: the name is still the one it held before.
  EXPECT_EQ(o.rec.name.clip(), "Ann");
  EXPECT_EQ(o.events.front(), "Rejected ?NAME");
}

// On real widgets too, OK leaves the fields of entries the user did not type
// in as they were, whole.
TEST(EntryFits, QtAnEntryNotTypedInKeepsWhatItsPictureDoesNotShow) {
  qttest::app();
  entryfits::addForm();
  ui::QtDriver driver;
  // The only step is the click on OK. No entry is typed in, so whatever changes in the record
  // would come from the form writing back what it displays.
  qttest::Robot robot({{"OK", [] {
                          ui::Window* w = qttest::Robot::window("Short Entries");
                          if (!w || !ui::QtDriver::widget(*w)->isActiveWindow()) return false;
                          auto* desc = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(*w, w->feq("?DESC")));
                          EXPECT_NE(desc, nullptr);
                          if (desc) {
                            // The entry shows just "Riverside" while the field holds "Riverside
                            // Medical". If OK wrote the shown text back, the second word would be
                            // lost.
                            EXPECT_EQ(desc->text().toStdString(), "Riverside");
                          }
                          QWidget* ok = ui::QtDriver::controlWidget(*w, w->feq("?OK"));
                          QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(8, ok->height() / 2));
                          return true;
                        }}});
  const entryfits::ShortRecord r = entryfits::runShortForm();
  EXPECT_TRUE(robot.done()) << "stuck at " << robot.stuck();
  EXPECT_EQ(r.desc.clip(), "Riverside Medical");
  // All four decimals must survive as well, since this entry was not typed in either.
  EXPECT_EQ(r.rate.value().toString(), "12.3456");
}

}  // namespace
