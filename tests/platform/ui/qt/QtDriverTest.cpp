#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <functional>
#include <memory>
#include <vector>

#include "support/QtTestSupport.h"
#include "support/WindowChecksQt.h"
#include "kits/WindowKit.h"
#include "rt/FString.h"
#include "rt/Paths.h"
#include "ui/Dialogs.h"
#include "ui/ProgressWindow.h"
#include "ui/WaitWindow.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::app;
using qttest::User;
using qttest::widgetOf;

const char* kRes = R"(
window TESTQT$FORM "Qt Thing" {
  prompt ?NAME:PROMPT "Name"
  entry ?NAME picture=@s20 use=Name
  list ?ROWS { column "Code" width=40; column "Description" width=100 }
  button ?OK "OK" default
  button ?CANCEL "Cancel" cancel
}
)";

TEST(QtDriver, TypingAndPressingInRealWidgetsReachTheModel) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qt", kRes));
  ui::QtDriver driver;
  rt::FString<20> name;
  ui::StringListSource rows;
  rows.rows = {{"A", "Alpha"}, {"B", "Beta"}};
  std::string shot = qttest::shotPath("qt_form.png");
  User user({
      [](ui::Window& w) {
        auto* le = widgetOf<QLineEdit>(w, "?NAME");
        ASSERT_NE(le, nullptr);
        le->setFocus();
        QTest::keyClicks(le, "typed");
      },
      [](ui::Window& w) {
        auto* tv = widgetOf<QTreeView>(w, "?ROWS");
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->model()->rowCount(), 2);
        EXPECT_EQ(tv->model()->data(tv->model()->index(1, 1)).toString(), "Beta");
        tv->setCurrentIndex(tv->model()->index(1, 0));
      },
      [&](ui::Window& w) { EXPECT_TRUE(ui::QtDriver::screenshot(w, shot)); },
      [](ui::Window& w) {
        auto* ok = widgetOf<QPushButton>(w, "?OK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
      },
  });
  ui::Window w("TESTQT$FORM");
  w.bind("Name", name);
  w.setList(w.feq("?ROWS"), &rows);
  std::vector<int> events;
  w.open();
  while (w.accept()) {
    events.push_back(w.event());
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
  }
  EXPECT_TRUE(user.done());
  EXPECT_EQ(name, "typed");
  EXPECT_EQ(w.control("?ROWS")->selected, 2);
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

const char* kDndRes = R"(
window TESTQT$DND "Qt Lists" drop="~FILE" {
  list ?LIST2 drag=FromList2 drop=FromList { column "Available" width=40 }
  list ?LIST drag=FromList drop=FromList2 { column "Assigned" width=40 }
  button ?CLOSE "Close"
}
)";

// A row dragged from one real list view and offered to the other goes
// through the views' own models, as Qt's drag and drop does.
TEST(QtDriver, RowsAndFilesAreDroppedWhereTheModelAcceptsThem) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qtdnd", kDndRes));
  ui::QtDriver driver;
  ui::StringListSource avail, assigned;
  avail.rows = {{"100"}, {"200"}};
  assigned.rows = {{"900"}};
  User user({
      [](ui::Window& w) {
        auto* from = widgetOf<QTreeView>(w, "?LIST2");
        auto* to = widgetOf<QTreeView>(w, "?LIST");
        ASSERT_TRUE(from && to);
        EXPECT_TRUE(from->dragEnabled());
        std::unique_ptr<QMimeData> row(from->model()->mimeData({from->model()->index(1, 0)}));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(to->model()->canDropMimeData(row.get(), Qt::CopyAction, -1, -1, {}));
        EXPECT_FALSE(from->model()->canDropMimeData(row.get(), Qt::CopyAction, -1, -1, {}));  // its own rows
        to->model()->dropMimeData(row.get(), Qt::CopyAction, -1, -1, {});
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b.txt")});
        EXPECT_TRUE(from->model()->canDropMimeData(&files, Qt::CopyAction, -1, -1, {}));  // the window takes files
        from->model()->dropMimeData(&files, Qt::CopyAction, -1, -1, {});
      },
      [](ui::Window& w) { w.close(); },
  });
  ui::Window w("TESTQT$DND");
  w.setList(w.feq("?LIST2"), &avail);
  w.setList(w.feq("?LIST"), &assigned);
  std::vector<std::string> drops;
  w.open();
  while (w.accept())
    if (w.event() == ui::Event::Drop)
      drops.push_back(std::to_string(w.field()) + " " + w.dragId() + " " + w.dropText());
  EXPECT_TRUE(user.done());
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0], "2 FromList2 2");
  EXPECT_EQ(drops[1], "0 ~FILE /tmp/a.pdf,/tmp/b.txt");
}

// The screens' work areas, in pixels.
QRect workArea() {
  QRect all;
  for (QScreen* s : QGuiApplication::screens()) all = all.united(s->availableGeometry());
  return all;
}

TEST(QtDriver, DesktopIsTheScreensWorkAreaInTheWindowsUnits) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qt", kRes));
  ui::QtDriver driver;
  ui::Window w("TESTQT$FORM");
  w.open();
  QWidget* dlg = ui::QtDriver::widget(w);
  ASSERT_NE(dlg, nullptr);
  const QRect area = workArea();
  ASSERT_FALSE(area.isEmpty());
  const ui::Rect desk = driver.desktop(w);
  // pixels per unit as the dialog itself was sized; the frame (at least a
  // usual desktop's) comes on top, and both edges are whole units
  const double sx = double(dlg->width()) / w.at.w;
  const int frame = ui::QtDriver::frameOnDesktop(w).width() - dlg->width();
  EXPECT_LE(desk.w * sx + frame, area.width() + 1);
  EXPECT_GT(desk.w * sx + frame, area.width() - 3 * sx);
  EXPECT_NE(desk.w, ui::Driver::current().Driver::desktop(w).w);  // not the fixed stand-in
}

TEST(QtDriver, WindowKitBringsAWindowBackOntoTheScreens) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qt", kRes));
  ui::QtDriver driver;
  struct Case {
    const char* what;
    int dx, dy, dw, dh;  // offsets from the desktop's far corner / size
  } cases[] = {
      {"off the right and the top", 40, -1, 0, 0},
      {"larger than the desktop", -1, -1, 50, 50},
  };
  for (const auto& c : cases) {
    ui::Window w("TESTQT$FORM");
    w.open();
    const ui::Rect desk = driver.desktop(w);
    ui::Rect r = w.at;
    if (c.dw || c.dh) r = {desk.x - 20, desk.y - 20, desk.w + c.dw, desk.h + c.dh};
    else r = {desk.x + desk.w + c.dx, desk.y - 30, r.w, r.h};
    w.setRect(r);
    QWidget* dlg = ui::QtDriver::widget(w);
    QCoreApplication::processEvents();
    EXPECT_FALSE(workArea().contains(dlg->frameGeometry())) << c.what;  // the driver moved it off
    EXPECT_TRUE(kits::ds_VisibleOnDesktop(w)) << c.what;
    QCoreApplication::processEvents();
    const QRect f = dlg->frameGeometry();
    EXPECT_TRUE(workArea().contains(f)) << c.what << ": " << f.x() << "," << f.y() << " " << f.width() << "x"
                                        << f.height();
    EXPECT_FALSE(kits::ds_VisibleOnDesktop(w)) << c.what;
  }
}

TEST(QtDriver, ProgressWindowRunsOnRealTimers) {
  app();
  ui::QtDriver driver;
  int n = 0;
  ui::ProgressWindow p("Counting", 50);
  p.setText("Reading jobs");
  EXPECT_TRUE(p.run([&](ui::ProgressWindow& pw) {
    pw.step(10);
    if (n == 2) {
      // the window is as wide as its contents: Cancel sits in its middle
      ui::Window* w = ui::Window::top();
      QWidget* dlg = w ? ui::QtDriver::widget(*w) : nullptr;
      QWidget* cancel = w ? ui::QtDriver::controlWidget(*w, w->feq("?PROGRESS:CANCEL")) : nullptr;
      EXPECT_TRUE(dlg && cancel);
      if (dlg && cancel) {
        const int middle = cancel->mapTo(dlg, cancel->rect().center()).x();
        EXPECT_NEAR(middle, dlg->width() / 2, dlg->width() / 10);
        EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("progress_window.png")));
      }
    }
    return ++n < 5;
  }));
  EXPECT_EQ(n, 5);
}

// Paints of the top-level window titled `title`. While `held` they are kept
// from it, as by a window system that has not shown the window yet, until
// the window's timer first fires: the window is shown then.
class PaintsOf : public QObject {
 public:
  explicit PaintsOf(QString title) : title_(std::move(title)) { qApp->installEventFilter(this); }
  ~PaintsOf() override { qApp->removeEventFilter(this); }
  int drawn = 0;
  bool held = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Timer && held && qobject_cast<QTimer*>(o)) {
      auto* w = qobject_cast<QWidget*>(o->parent());
      if (w && w->isWindow() && w->windowTitle() == title_) {
        held = false;
        w->update();
      }
      return false;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() != QEvent::Paint || !w || !w->isWindow() || w->windowTitle() != title_) return false;
    if (held) return true;
    ++drawn;
    return false;
  }

 private:
  QString title_;
};

// A progress window's work holds the thread while a slice runs: no slice
// starts before the window has been drawn, however late the window system
// shows it.
TEST(QtDriver, AProgressWindowIsDrawnBeforeItsFirstSlice) {
  app();
  ui::QtDriver driver;
  PaintsOf paints("Drawn First");
  paints.held = true;
  std::vector<int> drawnAtSlice;
  ui::ProgressWindow p("Drawn First", 3);
  EXPECT_TRUE(p.run([&](ui::ProgressWindow& pw) {
    drawnAtSlice.push_back(paints.drawn);
    pw.step();
    return drawnAtSlice.size() < 3;
  }));
  ASSERT_FALSE(drawnAtSlice.empty());
  EXPECT_GT(drawnAtSlice.front(), 0) << "the first slice ran before the window was drawn";
}

// A window that closes over a progress window leaves it drawn again before
// the work that closed it goes on (a pass in another window inside a
// report's first slice, the rest of that slice after it).
TEST(QtDriver, AWindowClosedOverAProgressWindowLeavesItDrawnAgain) {
  app();
  ui::QtDriver driver;
  PaintsOf outer("Outer Work");
  int drawnAfterInner = -1, slices = 0;
  ui::ProgressWindow p("Outer Work", 2);
  EXPECT_TRUE(p.run([&](ui::ProgressWindow& pw) {
    if (slices++ == 0) {
      ui::ProgressWindow inner("Inner Pass", 2);
      int n = 0, before = 0;
      EXPECT_TRUE(inner.run([&](ui::ProgressWindow& ipw) {
        ipw.step();
        before = outer.drawn;  // the inner window closes after its last slice
        return ++n < 2;
      }));
      drawnAfterInner = outer.drawn - before;
    }
    pw.step();
    return slices < 2;
  }));
  EXPECT_GT(drawnAfterInner, 0) << "the outer window waited for the event loop to be drawn again";
}

// The waiting message on real widgets: a click on Cancel tells the worker
// to stop, and the window stays until the worker has ended.
TEST(QtDriver, WaitWindowCancelReachesTheWorker) {
  app();
  ui::QtDriver driver;
  std::atomic<bool> stop{false}, over{false};
  std::thread worker([&] {
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    over = true;
  });
  bool clicked = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ui::Window* w = ui::Window::top();
    if (clicked || !w || w->title != "Please Wait") return;
    QWidget* cancel = ui::QtDriver::controlWidget(*w, w->feq("?WAIT:CANCEL"));
    if (!cancel || !cancel->isVisible()) return;
    EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("wait_window.png")));
    QTest::mouseClick(cancel, Qt::LeftButton);
    clicked = true;
  });
  timer.start();
  ui::WaitWindow wait("Please wait while the report data is gathered ...");
  EXPECT_FALSE(wait.run([&] { return over.load(); }, [&] { stop = true; }));
  worker.join();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(over.load());
}

}  // namespace

// A file named the program's way ("PDF\x.pdf") is offered where it lies on
// this system, its folders written with "/".
TEST(QtDriver, FileDialogShowsTheHostPath) {
  app();
  ui::QtDriver driver;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tly_filedialog_test";
  std::filesystem::create_directories(dir / "PDF");
  rt::setFolder(rt::Folder::kCurrent, dir.string());
  QString folder, name;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<QFileDialog*>(t); f && f->isVisible()) {
        folder = f->directory().absolutePath();
        if (auto* edit = f->findChild<QLineEdit*>()) name = edit->text();
        f->reject();
      }
  });
  timer.start();
  std::string path = "PDF\\Job Cost Analysis Report.pdf";
  EXPECT_FALSE(ui::FILEDIALOG("PDF File Name and Location", path, "PDF Files|*.pdf", true));
  rt::setFolder(rt::Folder::kCurrent, "");
  EXPECT_EQ(folder.toStdString(), (dir / "PDF").string());
  EXPECT_EQ(name.toStdString(), "Job Cost Analysis Report.pdf");
  EXPECT_FALSE(name.contains('\\'));
  std::filesystem::remove_all(dir);
}

// The types a file dialog offers read as words: one that lists files by
// name (the templates of a report, blanks written "?") shows its caption
// alone; wildcard types show their caption and pattern.
TEST(QtDriver, FileDialogTypesReadAsWords) {
  app();
  ui::QtDriver driver;
  struct Case {
    const char* filter;
    QStringList shown;
  } cases[] = {
      {"Templates of this report|Job?Cost?Detail.tpl;Detail?Two.tpl|All report templates|*.tpl|All files|*.*",
       {"Templates of this report", "All report templates", "All files"}},
      {"Text|*.txt|All Files|*.*", {"Text (*.txt)", "All Files (*.*)"}},
  };
  for (const Case& c : cases) {
    QStringList seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<QFileDialog*>(t); f && f->isVisible()) {
          if (auto* types = f->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < types->count(); ++i) seen << types->itemText(i);
          f->reject();
        }
    });
    timer.start();
    std::string path = "Job Cost Detail.tpl";
    EXPECT_FALSE(ui::FILEDIALOG("Open a Template", path, c.filter));
    EXPECT_EQ(seen, c.shown) << c.filter;
  }
}

// What a procedure sets up between its window's opening and its loop reaches
// the widgets together at the loop's first turn, and at once whenever a widget
// is asked for before: the first paint and every read show the model's state,
// and UPDATE before the loop keeps the values set (nothing was typed).
TEST(QtDriver, ChangesBeforeTheLoopReachTheFirstPaintAndEveryRead) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qt", kRes));
  ui::QtDriver driver;
  rt::FString<20> name;
  bool checked = false;
  User user({
      [&](ui::Window& w) {
        auto* le = widgetOf<QLineEdit>(w, "?NAME");
        auto* ok = widgetOf<QPushButton>(w, "?OK");
        auto* cancel = widgetOf<QPushButton>(w, "?CANCEL");
        ASSERT_TRUE(le && ok && cancel);
        EXPECT_TRUE(ui::QtDriver::widget(w)->isVisible());
        EXPECT_EQ(le->text(), "set");
        // the window's own focus, whether or not the window is active yet
        EXPECT_EQ(ui::QtDriver::widget(w)->focusWidget(), le);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(cancel->isVisible());
        checked = true;
        w.close();
      },
  });
  {
    ui::Window w("TESTQT$FORM");
    w.bind("Name", name);
    w.open();
    name = "set";
    w.display();
    w.disable(w.feq("?OK"));
    w.hide(w.feq("?CANCEL"));
    ASSERT_TRUE(w.update());
    EXPECT_EQ(name, "set");  // the line edit's old text is not taken as typed
    w.select(w.feq("?NAME"));
    while (w.accept()) {
    }
  }
  EXPECT_TRUE(user.done());
  EXPECT_TRUE(checked);
  {
    // read back before the loop: the widget shows the value already
    ui::Window w("TESTQT$FORM");
    w.bind("Name", name);
    w.open();
    name = "again";
    w.display();
    auto* le = widgetOf<QLineEdit>(w, "?NAME");
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->text(), "again");
    w.hide(w.feq("?OK"));  // shown now: synced as it changes
    EXPECT_FALSE(widgetOf<QPushButton>(w, "?OK")->isVisible());
    name = "third";
    w.display();
    EXPECT_EQ(le->text(), "third");
    w.close();
  }
}

const char* kTypingRes = R"(
window TESTQT$TYPING "Qt Typing" {
  entry ?NAME picture=@s20 use=Name
  text ?NOTES use=Notes
  button ?OK "OK"
}
)";

// UPDATE takes what every control shows: text still being typed, the focus
// still in its box (a timer or a toolbar button that takes no focus asks).
TEST(QtDriver, UpdateTakesTextStillBeingTyped) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qttyping", kTypingRes));
  ui::QtDriver driver;
  rt::FString<20> name;
  rt::FString<200> notes;
  std::string seenNotes, seenName;
  ui::Window* open = nullptr;
  User user({
      [](ui::Window& w) {
        auto* te = widgetOf<QPlainTextEdit>(w, "?NOTES");
        ASSERT_NE(te, nullptr);
        te->setFocus();
        QTest::keyClicks(te, "north wall");
      },
      [](ui::Window& w) {
        auto* le = widgetOf<QLineEdit>(w, "?NAME");
        ASSERT_NE(le, nullptr);
        le->setText("typed");  // shown, never left
      },
      [&](ui::Window& w) {
        open = &w;
        w.update();
        seenNotes = notes.clip();
        seenName = name.clip();
        w.close();
      },
  });
  ui::Window w("TESTQT$TYPING");
  w.bind("Name", name);
  w.bind("Notes", notes);
  w.open();
  while (w.accept()) {
  }
  EXPECT_TRUE(user.done());
  EXPECT_EQ(open, &w);
  EXPECT_EQ(seenNotes, "north wall");
  EXPECT_EQ(seenName, "typed");
}

const char* kIconColumnRes = R"(
window TESTQT$ICONCOLUMN "Qt Icon Column" {
  list ?ROWS icons="~checkon.ico" { column "Cert" use=Cert width=16 icon; column "Name" use=Name width=60 }
  button ?OK "OK"
}
)";

// An icon column shows its picture alone: the value that chose the icon
// is not printed beside it.
TEST(QtDriver, AnIconColumnShowsItsPictureAlone) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qticoncolumn", kIconColumnRes));
  ui::QtDriver driver;
  ui::StringListSource rows;
  rows.rows = {{"1", "Alpha"}};
  ui::Window w("TESTQT$ICONCOLUMN");
  w.setList(w.feq("?ROWS"), &rows);
  w.open();
  QApplication::processEvents();
  auto* tv = widgetOf<QTreeView>(w, "?ROWS");
  ASSERT_NE(tv, nullptr);
  EXPECT_TRUE(tv->model()->data(tv->model()->index(0, 0)).toString().isEmpty());
  EXPECT_EQ(tv->model()->data(tv->model()->index(0, 1)).toString(), "Alpha");
  w.destroy();
}

const char* kWideListRes = R"(
window TESTQT$WIDELIST "Qt Wide List" at=,,200,120 {
  list ?ROWS at=4,4,150,80 { column "Code" use=Code width=50; column "Description" use=Description width=170 }
  button ?OK "OK" at=4,90,40,14
}
)";

// A click on a cell partly out of view chooses its row; the columns stay
// where the user scrolled them.
TEST(QtDriver, AClickInAWideListDoesNotScrollItSideways) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qtwidelist", kWideListRes));
  ui::QtDriver driver;
  ui::StringListSource rows;
  for (int i = 1; i <= 30; ++i) rows.rows.push_back({"C" + std::to_string(i), "A long description " + std::to_string(i)});
  ui::Window w("TESTQT$WIDELIST");
  w.setList(w.feq("?ROWS"), &rows);
  w.open();
  QApplication::processEvents();
  auto* tv = widgetOf<QTreeView>(w, "?ROWS");
  ASSERT_NE(tv, nullptr);
  ASSERT_GT(tv->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the list";
  ASSERT_EQ(tv->horizontalScrollBar()->value(), 0);
  const QRect cell = tv->visualRect(tv->model()->index(2, 1));
  QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(tv->viewport()->width() - 4, cell.center().y()));
  QApplication::processEvents();
  EXPECT_EQ(tv->currentIndex().row(), 2);
  EXPECT_EQ(tv->horizontalScrollBar()->value(), 0);
  // Down to a row out of view: the list follows it down, not across.
  for (int i = 0; i < 20; ++i) QTest::keyClick(tv, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(tv->currentIndex().row(), 22);
  EXPECT_GT(tv->verticalScrollBar()->value(), 0);
  EXPECT_EQ(tv->horizontalScrollBar()->value(), 0);
  w.destroy();
}


// A group's frame runs through the middle of its caption, above the first
// row its dialog units place under the caption; an option without a caption
// draws none, so radios on its edge are crossed by no line.
const char* const kBoxes = R"(
window TESTQT$BOXES "Boxes" at=0,0,220,120 {
  group ?CUTOFF "Cutoff" at=8,8,200,60 {
    check ?DATES "Select Dates" at=14,16,100,10
  }
  option ?CHOICE at=8,80,200,14 {
    radio ?ALL "All" at=8,82,40,10
    radio ?SOME "Some" at=60,82,40,10
  }
}
)";

TEST(QtDriver, AGroupsFrameRunsThroughItsCaptionAndACaptionlessOptionDrawsNone) {
  app();
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/qt/boxes", kBoxes));
  ui::QtDriver driver;
  ui::Window w("TESTQT$BOXES");
  w.open();
  QApplication::processEvents();
  QWidget* dlg = ui::QtDriver::widget(w);
  ASSERT_NE(dlg, nullptr);
  const QRect frame = ui::QtDriver::boxFrame(w, w.feq("?CUTOFF"));
  QWidget* group = ui::QtDriver::controlWidget(w, w.feq("?CUTOFF"));
  QWidget* dates = ui::QtDriver::controlWidget(w, w.feq("?DATES"));
  ASSERT_FALSE(frame.isNull());
  const QRect caption(group->mapTo(dlg, QPoint(0, 0)), QSize(group->width(), group->fontMetrics().height()));
  EXPECT_GT(frame.top(), caption.top());
  EXPECT_LT(frame.top(), caption.bottom());
  EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(QRect(dates->mapTo(dlg, QPoint(0, 0)), dates->size())));
  EXPECT_TRUE(ui::QtDriver::boxFrame(w, w.feq("?CHOICE")).isNull());
  for (const auto& f : windowcheck::windowFaults(w)) ADD_FAILURE() << f.text();
  EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath("boxes.png")));
}
