#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <vector>

#include "rt/FString.h"
#include "ui/ProgressWindow.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "test_ui_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

// Runs `steps` one per tick against the innermost open window.
class User {
 public:
  explicit User(std::vector<std::function<void(ui::Window&)>> steps) : steps_(std::move(steps)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      ui::Window* w = ui::Window::top();
      if (!w || !ui::QtDriver::widget(*w) || next_ >= steps_.size()) return;
      steps_[next_++](*w);
    });
    timer_.start();
  }
  bool done() const { return next_ == steps_.size(); }

 private:
  std::vector<std::function<void(ui::Window&)>> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
};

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
  std::string shot = (std::filesystem::temp_directory_path() / "tly_qt_form.png").string();
  User user({
      [](ui::Window& w) {
        auto* le = qobject_cast<QLineEdit*>(ui::QtDriver::controlWidget(w, w.feq("?NAME")));
        ASSERT_NE(le, nullptr);
        le->setFocus();
        QTest::keyClicks(le, "typed");
      },
      [](ui::Window& w) {
        auto* tv = qobject_cast<QTreeView*>(ui::QtDriver::controlWidget(w, w.feq("?ROWS")));
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->model()->rowCount(), 2);
        EXPECT_EQ(tv->model()->data(tv->model()->index(1, 1)).toString(), "Beta");
        tv->setCurrentIndex(tv->model()->index(1, 0));
      },
      [&](ui::Window& w) { EXPECT_TRUE(ui::QtDriver::screenshot(w, shot)); },
      [](ui::Window& w) {
        auto* ok = qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(w, w.feq("?OK")));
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

TEST(QtDriver, ProgressWindowRunsOnRealTimers) {
  app();
  ui::QtDriver driver;
  int n = 0;
  ui::ProgressWindow p("Counting", 50);
  EXPECT_TRUE(p.run([&](ui::ProgressWindow& pw) {
    pw.step(10);
    return ++n < 5;
  }));
  EXPECT_EQ(n, 5);
}

}  // namespace
