#pragma once
// What the Qt tests share: the one QApplication, the simulated users that act
// on real widgets from timer ticks while a procedure runs its loops, and the
// folder screenshots go to.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace qttest {

inline QApplication* app() {
  static int argc = 1;
  static char name[] = "test_ui_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

// The offscreen screen the run's application is made on, `width` x
// `height` pixels at 96 dpi, described in `config` (a file of the test's
// own); only before the application is made (a run of one test, as ctest
// runs them). Answers whether the screen is that size.
inline bool appOnScreen(const std::string& config, int width, int height) {
  if (!qApp) {
    QFile f(QString::fromStdString(config));
    if (f.open(QIODevice::WriteOnly))
      f.write(QString(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                  .arg(width)
                  .arg(height)
                  .toUtf8());
    f.close();
    if (const char* p = std::getenv("QT_QPA_PLATFORM"); p && std::string(p).rfind("offscreen", 0) == 0)
      setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  app();
  return QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->size() == QSize(width, height);
}

// The widget Qt shows a control in, as a `W`; null when it is none.
template <typename W>
W* widgetOf(ui::Window& w, const char* label) {
  return qobject_cast<W*>(ui::QtDriver::controlWidget(w, w.feq(label)));
}

// A user's click on the button `label` (a `B`): a check box or radio is
// clicked on its box, as a user clicks it, not amid its caption's row.
template <typename B = QAbstractButton>
void click(ui::Window& w, const char* label) {
  auto* b = widgetOf<B>(w, label);
  ASSERT_NE(b, nullptr) << label;
  const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
  QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(6, b->height() / 2) : QPoint());
}

// The window's sheet (?CURRENTTAB) turned to its page `index` (from 0).
inline void showPage(ui::Window& w, int index) {
  auto* tabs = widgetOf<QTabWidget>(w, "?CURRENTTAB");
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(index);
}

// Screenshots are kept in the build folder for people to look at.
inline std::string shotPath(const std::string& name) {
  std::filesystem::path dir = TLY_SHOT_DIR;
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A screenshot of the window with a pop-up (a menu) drawn over it at `at`
// (window coordinates: where the user clicked): the window's own grab leaves
// pop-ups out, and offscreen the mouse pointer the menu opens at stays put.
inline bool screenshotWithPopup(ui::Window& w, QWidget* popup, QPoint at, const std::string& path) {
  QWidget* wd = ui::QtDriver::widget(w);
  if (!wd || !popup) return false;
  QCoreApplication::processEvents();
  const QPixmap shot = wd->grab(), over = popup->grab();
  QPixmap whole(std::max(shot.width(), at.x() + over.width()), std::max(shot.height(), at.y() + over.height()));
  whole.fill(Qt::white);
  QPainter p(&whole);
  p.drawPixmap(0, 0, shot);
  p.drawPixmap(at, over);
  p.end();
  return whole.save(QString::fromStdString(path), "PNG");
}

// The captions the window's shown prompts, fixed texts, check boxes, radios,
// buttons and group frames cut, as "?LABEL \"caption\"": the text as Qt draws it must
// fit its widget.
inline std::vector<std::string> cutCaptions(ui::Window& w) {
  std::vector<std::string> cut;
  QWidget* top = ui::QtDriver::widget(w);
  auto plain = [](QString t) { return t.replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), '&'); };
  for (const auto& c : w.controls()) {
    QWidget* wd = ui::QtDriver::controlWidget(w, c.feq);
    if (!top || !wd || !wd->isVisibleTo(top)) continue;
    const QFontMetrics fm = wd->fontMetrics();
    bool whole = true;
    QString text;
    // prompts, and strings of a fixed text (a string showing a field is
    // cut by its picture's width)
    if (auto* l = qobject_cast<QLabel*>(wd);
        l && (c.kind == ui::Kind::Prompt || (c.kind == ui::Kind::String && c.use.empty() && !c.text.empty()))) {
      text = l->text();
      if (l->wordWrap()) whole = l->heightForWidth(l->contentsRect().width()) <= l->contentsRect().height();
      else
        for (const QString& line : text.split('\n')) whole = whole && fm.horizontalAdvance(line) <= l->contentsRect().width();
    } else if (auto* b = qobject_cast<QCheckBox*>(wd)) {
      text = b->text();
      whole = b->sizeHint().width() <= b->width();
    } else if (auto* r = qobject_cast<QRadioButton*>(wd)) {
      text = r->text();
      whole = r->sizeHint().width() <= r->width();
    } else if (auto* p = qobject_cast<QPushButton*>(wd); p && !p->text().isEmpty()) {
      text = p->text();
      const int icon = p->icon().isNull() ? 0 : p->iconSize().width() + 4;
      whole = fm.horizontalAdvance(plain(text)) + icon + 8 <= p->width();
    } else if (auto* g = qobject_cast<QGroupBox*>(wd); g && !g->title().isEmpty()) {
      text = g->title();
      whole = fm.horizontalAdvance(plain(text)) + 16 <= g->width();
    }
    if (!whole) cut.push_back(c.label + " \"" + plain(text).toStdString() + "\"");
  }
  return cut;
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

// A user who waits for what he expects: each step answers false until it
// could act (its window or message box is not up yet) and is tried again at
// the next tick. A step that never gets its chance is reported, and the
// robot then cancels message boxes and closes windows so that the procedure
// returns instead of hanging the test.
class Robot {
 public:
  using Step = std::function<bool()>;
  explicit Robot(std::vector<std::pair<std::string, Step>> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }
  bool done() const { return next_ == steps_.size() && stuck_.empty(); }
  // The step that never could act, or empty.
  const std::string& stuck() const { return stuck_; }

  // The innermost window when it is open in Qt under `title`.
  static ui::Window* window(const std::string& title) {
    ui::Window* w = ui::Window::top();
    return w && w->title == title && ui::QtDriver::widget(*w) && ui::QtDriver::widget(*w)->isVisible() ? w : nullptr;
  }
  // The message box on screen whose text holds `text`.
  static QMessageBox* messageBox(const std::string& text) {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible() && b->text().contains(QString::fromStdString(text)))
        return b;
    return nullptr;
  }

 private:
  void tick() {
    if (!stuck_.empty()) {
      giveUp();
      return;
    }
    if (next_ >= steps_.size()) return;
    if (steps_[next_].second()) {
      ++next_;
      tries_ = 0;
    } else if (++tries_ > kPatience) {
      stuck_ = steps_[next_].first;
    }
  }
  void giveUp() {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible()) {
        b->reject();
        return;
      }
    if (ui::Window* w = ui::Window::top()) w->destroy();
  }

  static constexpr int kPatience = 1500;  // ticks
  std::vector<std::pair<std::string, Step>> steps_;
  std::size_t next_ = 0;
  int tries_ = 0;
  std::string stuck_;
  QTimer timer_;
};

}  // namespace qttest
