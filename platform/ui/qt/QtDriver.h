#pragma once
// The Qt 6 Widgets driver: real windows for the window model. Modal windows
// run nested event loops on the GUI thread; every control becomes a widget at
// its laid-out place (dialog units scaled by the window font).
//
//   QApplication app(argc, argv);
//   ui::QtDriver driver;          // installed while it lives
//   BROWSEJCHEADER();
#include <QRect>
#include <string>

#include "ui/Driver.h"

class QWidget;

namespace ui {

class QtDriver : public Driver {
 public:
  QtDriver();
  ~QtDriver() override;

  void opened(Window& w) override;
  void closed(Window& w) override;
  void changed(Window& w, int feq) override;
  void focused(Window& w, int feq) override;
  void takeTyping(Window& w) override;
  void waitEvent(Window& w) override;
  int message(const MessageRequest& m) override;
  int popup(const std::vector<PopupItem>& items) override;
  bool fileDialog(const FileRequest& f, std::string& result) override;
  void setClipboard(const std::string& text) override;
  std::string clipboard() override;
  void beep() override;
  void busy(bool on) override;
  bool interactive() const override { return true; }
  // The union of the screens' available geometries in the window's units.
  Rect desktop(const Window& w) const override;
  // What the primary screen's work area leaves for a new window's inside.
  Rect screenRoom(const Window& w) const override;

  // The top-level widget of an open window (for screenshots and tests).
  static QWidget* widget(Window& w);
  // The widget of one control (a tab's page for a tab).
  static QWidget* controlWidget(Window& w, int feq);
  // The data role of a list's heading that holds its sort mark ("+", "-",
  // "+2" …; empty when the column is not sorted): Qt::UserRole + 1. The
  // heading's text is shown without it, the mark as the header's arrow.
  static constexpr int kListSortMarkRole = 0x0101;
  // The window's frame on the desktop, title bar included: as the window
  // system reports it, and at least a usual desktop's borders and title bar
  // (no window manager, or one that has not framed the window yet).
  static QRect frameOnDesktop(Window& w);
  static QRect frameOnDesktop(const QWidget* top);
  // A top-level widget the program makes itself (a preview, a designer)
  // on the screen it opens on: no larger than the work area leaves for its
  // inside once its frame is counted, and the whole frame on the screen.
  static void fitOnScreen(QWidget* top);
  // The frame a group or option draws, in the window's coordinates; empty
  // for any other control and for a box without a caption (it draws none).
  static QRect boxFrame(Window& w, int feq);
  // Saves a picture of the window as PNG; false when it cannot.
  static bool screenshot(Window& w, const std::string& path);

 private:
  Driver* previous_ = nullptr;
};

// A Windows colour reference (blue byte first) as Qt's colour; -1 none.
unsigned int qtRgbFromColorRef(long long colorRef);

}  // namespace ui
