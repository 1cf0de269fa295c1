// The standard furniture in real Qt widgets (offscreen): keys reach the frame
// from the widgets, a resized dialog moves and stretches its controls, and
// the window keeps its minimum size.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "data/Globals.h"
#include "frame/FramedWindow.h"
#include "support/QtTestSupport.h"
#include "ui/ResourceLibrary.h"
#include "ui/qt/QtDriver.h"

namespace {

using frametest::FrameState;
using frametest::FramedWindow;
using qttest::app;
using qttest::User;

TEST(WindowFrameQt, KeysResizeAndMinimumSizeInRealWidgets) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/frame", frametest::kFrameWindow));
  FrameState st;
  st.when = rt::DATE(3, 14, 2026);
  QSize minimum, before, after;
  QRect notesBefore, notesAfter;
  ui::QtDriver driver;
  User user({
      [&](ui::Window& w) {
        QWidget* dlg = ui::QtDriver::widget(w);
        minimum = dlg->minimumSize();
        before = dlg->size();
        QWidget* when = ui::QtDriver::controlWidget(w, w.feq("?WHEN"));
        ASSERT_NE(when, nullptr);
        when->setFocus();
        QTest::keyClick(when, Qt::Key_F2);           // the calendar button
        QTest::keyClick(when, Qt::Key_BracketRight);  // a month on
        notesBefore = ui::QtDriver::controlWidget(w, w.feq("?NOTES"))->geometry();
        dlg->resize(before.width() + 120, before.height() + 60);
      },
      [&](ui::Window& w) {
        QWidget* dlg = ui::QtDriver::widget(w);
        after = dlg->size();
        notesAfter = ui::QtDriver::controlWidget(w, w.feq("?NOTES"))->geometry();
        EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("window_frame_resized.png")));
        dlg->resize(10, 10);  // below the minimum: Qt keeps the minimum
      },
      [&](ui::Window& w) {
        QWidget* dlg = ui::QtDriver::widget(w);
        EXPECT_GE(dlg->width(), minimum.width());
        EXPECT_GE(dlg->height(), minimum.height());
        QWidget* amount = ui::QtDriver::controlWidget(w, w.feq("?AMOUNT"));
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_F10);  // presses OK
      },
  });
  FramedWindow w(st);
  EXPECT_EQ(w.Run(), classlib::RequestCompleted);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(st.calendarPressed, 1);
  EXPECT_EQ(st.when, rt::DATE(4, 14, 2026));
  EXPECT_GT(minimum.width(), 0);
  EXPECT_GT(after.width(), before.width());
  EXPECT_GT(notesAfter.width(), notesBefore.width());
  EXPECT_GT(notesAfter.height(), notesBefore.height());
}

}  // namespace
