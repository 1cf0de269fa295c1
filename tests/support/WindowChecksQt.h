#pragma once
// Checks on a window as Qt shows it, on every page of its sheets: no
// caption, prompt or button text wider than its control (the widget's own
// font metrics), no check box or radio without a caption, no two shown
// controls over each other unless one holds the other (a group, an option,
// a sheet), no frame line of a group or option through a control, no
// control outside its window or page, and the window, its
// title bar included, inside the screen's available area. A control that may break a rule by design is listed with
// the reason (`Allowed`).
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/QtTestSupport.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace windowcheck {

// `window`: the window's label or title; `control`: the control's label
// ("*" any); `what`: a part of the fault's text ("" any).
struct Allowed {
  const char* window;
  const char* control;
  const char* what;
  const char* why;
};

struct Fault {
  std::string window;   // label
  std::string title;
  std::string control;  // label, empty for the window itself
  std::string what;
  std::string text() const {
    return window + " \"" + title + "\"" + (control.empty() ? "" : " " + control) + ": " + what;
  }
};

inline bool allowed(const Fault& f, const std::vector<Allowed>& list) {
  for (const Allowed& a : list)
    if ((f.window == a.window || f.title == a.window) && (std::string(a.control) == "*" || f.control == a.control) &&
        f.what.find(a.what) != std::string::npos)
      return true;
  return false;
}

// `outer` holds `inner` in the model: a group, option, panel, sheet or tab
// around it, or the list an editor sits on.
inline bool holds(const ui::Window& w, const ui::Control& outer, const ui::Control& inner) {
  for (const ui::Control* c = w.control(inner.parent); c; c = w.control(c->parent))
    if (c->feq == outer.feq) return true;
  return false;
}

// Kinds that draw a frame, a background or nothing: other controls lie over
// them by design.
inline bool backdrop(ui::Kind k) {
  return k == ui::Kind::Box || k == ui::Kind::Line || k == ui::Kind::Region || k == ui::Kind::Tab ||
         k == ui::Kind::Panel;
}

// The part of a widget the window shows, in the window's coordinates: cut
// by every widget around it (a scroll area's view, a tab's page).
inline QRect onWindow(QWidget* top, QWidget* wd) {
  QRect r(wd->mapTo(top, QPoint(0, 0)), wd->size());
  for (QWidget* p = wd->parentWidget(); p && p != top; p = p->parentWidget())
    r = r.intersected(QRect(p->mapTo(top, QPoint(0, 0)), p->size()));
  return r.intersected(top->rect());
}

// The faults of what the window shows now (its current pages).
inline std::vector<Fault> shownFaults(ui::Window& w) {
  std::vector<Fault> out;
  QWidget* top = ui::QtDriver::widget(w);
  if (!top) return out;
  const std::string label = w.definition().label;
  auto fault = [&](const std::string& control, const std::string& what) {
    out.push_back({label, w.title, control, what});
  };
  // cut texts
  for (const std::string& cut : qttest::cutCaptions(w)) {
    const auto blank = cut.find(' ');
    fault(cut.substr(0, blank), "text cut: " + cut.substr(blank + 1));
  }
  // the window on the screen, its frame and title bar included (a usual
  // desktop's where the platform draws none)
  if (QScreen* s = top->screen()) {
    const QRect avail = s->availableGeometry();
    const QRect frame = ui::QtDriver::frameOnDesktop(w);
    if (frame.width() > avail.width() || frame.height() > avail.height())
      fault("", "window " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                    " larger than the screen's " + std::to_string(avail.width()) + "x" +
                    std::to_string(avail.height()));
    else if (!avail.contains(frame))
      fault("", "frame at " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
                    (frame.top() < avail.top() ? ": title bar above the screen" : ": partly off the screen"));
    if (top->minimumWidth() > avail.width() || top->minimumHeight() > avail.height())
      fault("", "minimum size " + std::to_string(top->minimumWidth()) + "x" + std::to_string(top->minimumHeight()) +
                    " larger than the screen");
  }
  struct Shown {
    const ui::Control* c;
    QWidget* wd;
    QRect at;
  };
  std::vector<Shown> shown;
  for (const auto& c : w.controls()) {
    if (c.removed || c.kind == ui::Kind::Tab) continue;
    QWidget* wd = ui::QtDriver::controlWidget(w, c.feq);
    if (!wd || !wd->isVisibleTo(top)) continue;
    const ui::Control* parent = w.control(c.parent);
    const bool editor = parent && parent->kind == ui::Kind::List;
    if (editor) continue;
    // inside its window or page (the part of it the user can scroll to)
    if (QWidget* p = wd->parentWidget()) {
      const QRect room = p->rect();
      if (!room.contains(wd->geometry()))
        fault(c.label, "outside its " + std::string(p == top ? "window" : "page") + " (" +
                           std::to_string(wd->x()) + "," + std::to_string(wd->y()) + " " +
                           std::to_string(wd->width()) + "x" + std::to_string(wd->height()) + " in " +
                           std::to_string(room.width()) + "x" + std::to_string(room.height()) + ")");
    }
    // a check box or radio says what it chooses
    if ((c.kind == ui::Kind::Check || c.kind == ui::Kind::Radio) && c.text.empty() && c.icon.empty())
      fault(c.label.empty() ? "(feq " + std::to_string(c.feq) + ")" : c.label, "no caption");
    if (!backdrop(c.kind)) shown.push_back({&c, wd, onWindow(top, wd)});
  }
  // no frame line of a group or option running through a control (the
  // part of the line the window shows)
  for (const Shown& box : shown) {
    const QRect f = ui::QtDriver::boxFrame(w, box.c->feq);
    if (f.isNull()) continue;
    const QRect lines[] = {{f.left(), f.top(), f.width(), 1}, {f.left(), f.bottom(), f.width(), 1},
                           {f.left(), f.top(), 1, f.height()}, {f.right(), f.top(), 1, f.height()}};
    for (const Shown& c : shown) {
      if (c.c == box.c || holds(w, *c.c, *box.c)) continue;
      const QRect inner = c.at.adjusted(1, 1, -1, -1);  // a line along an edge only touches
      bool across = false;
      for (const QRect& line : lines) {
        const QRect seg = line.intersected(box.at).intersected(inner);
        across = across || std::max(seg.width(), seg.height()) >= 2;
      }
      if (across)
        fault(c.c->label.empty() ? "(feq " + std::to_string(c.c->feq) + ")" : c.c->label,
              "across the frame of " +
                  (box.c->label.empty() ? "(feq " + std::to_string(box.c->feq) + ")" : box.c->label));
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const Shown &a = shown[i], &b = shown[j];
      if (holds(w, *a.c, *b.c) || holds(w, *b.c, *a.c)) continue;
      const QRect both = a.at.intersected(b.at);
      if (both.width() < 2 || both.height() < 2) continue;  // edges touching
      fault(a.c->label.empty() ? "(feq " + std::to_string(a.c->feq) + ")" : a.c->label,
            "over " + (b.c->label.empty() ? "(feq " + std::to_string(b.c->feq) + ")" : b.c->label) + " (" +
                std::to_string(both.width()) + "x" + std::to_string(both.height()) + " px)");
    }
  return out;
}

// The faults on every page of every sheet (each fault once), the current
// pages put back afterwards.
inline std::vector<Fault> windowFaults(ui::Window& w) {
  std::vector<Fault> all;
  std::set<std::string> seen;
  auto add = [&](std::vector<Fault> fs, const std::string& where) {
    for (Fault& f : fs) {
      if (!seen.insert(f.control + "|" + f.what).second) continue;
      if (!where.empty()) f.what += " [" + where + "]";
      all.push_back(std::move(f));
    }
  };
  QApplication::processEvents();
  add(shownFaults(w), "");
  for (const auto& c : w.controls()) {
    if (c.kind != ui::Kind::Sheet || c.removed) continue;
    auto* sheet = qobject_cast<QTabWidget*>(ui::QtDriver::controlWidget(w, c.feq));
    if (!sheet || !sheet->isVisibleTo(ui::QtDriver::widget(w))) continue;
    const int was = sheet->currentIndex();
    for (int i = 0; i < sheet->count(); ++i) {
      if (i == was || !sheet->isTabEnabled(i)) continue;
      sheet->setCurrentIndex(i);
      QApplication::processEvents();
      add(shownFaults(w), "tab \"" + sheet->tabText(i).remove('&').toStdString() + "\"");
    }
    sheet->setCurrentIndex(was);
    QApplication::processEvents();
  }
  return all;
}

}  // namespace windowcheck
