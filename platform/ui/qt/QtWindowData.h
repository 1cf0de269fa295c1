#pragma once
// What the Qt driver keeps for one open window, and the pieces each control
// kind's file provides. A kind's file holds its widget (make…), how the
// widget follows the model (sync…) and how the user's acts go back to the
// model (the widget's signals, connected in make…). QtDriver.cpp keeps what
// every kind shares: visibility and enabling through the enclosing controls,
// colours, fonts, geometry, keys and the window itself.
#include <QColor>
#include <Qt>
#include <QRect>
#include <QString>
#include <chrono>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "ui/Window.h"

class QDialog;
class QGroupBox;
class QObject;
class QScrollArea;
class QStatusBar;
class QTimer;
class QWidget;
class QMimeData;

namespace ui::qtd {

class Dialog;
class KeyFilter;
class ListModel;

struct WinData {
  Window* win = nullptr;
  Dialog* dlg = nullptr;
  KeyFilter* filter = nullptr;
  std::map<int, QWidget*> widgets;
  std::map<int, QWidget*> pages;  // tab feq → its page
  // The pages of a sheet marked `scroll`, each in a scroll area of its own
  // (tab feq → the area; the page is the area's widget).
  std::map<int, QScrollArea*> pageAreas;
  std::map<int, std::unique_ptr<ListModel>> models;
  std::map<int, Rect> origins;    // tab feq → its page's corner, in units
  std::map<int, Rect> placedAt;   // control → the rectangle last given to Qt
  QTimer* timer = nullptr;
  QStatusBar* status = nullptr;
  bool syncing = false;
  double sx = 1.75, sy = 1.9;
  std::map<int, std::vector<int>> widths;  // list columns' widths as last given to Qt
  Rect placed;  // the window's rectangle as last given to Qt
  int statusH = 0;
  // Tabs whose page has no widgets yet: a page's controls are made when it
  // is first shown, so a window of many tabs opens at the cost of one.
  std::set<int> pendingPages;
  bool building = false;
  // The controls the procedure changed since the window opened, in the order
  // first changed: synced once, at the event loop's next turn (or as soon as
  // a widget is asked for), instead of as each changes.
  std::vector<int> unsynced;
  std::set<int> unsyncedSet;
  bool opening = false;  // from the opening to the event loop's next turn
  // The window has drawn itself since it was shown; its timer starts no
  // work before (see QtDriver::opened).
  bool painted = false;
  std::chrono::steady_clock::time_point shownAt;
  // A window larger than the screen's work area shows its controls in a
  // scroll area (`body` holds them as designed); the buttons of its bottom
  // row (`strip`, from `stripTop` units down) stay below it, always in view.
  QScrollArea* scroll = nullptr;
  QWidget* body = nullptr;
  std::set<int> strip;
  int stripTop = 0;
  WinData();
  ~WinData();
};

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
QColor colorOf(long long ref);
// Widgets report input only while their window is open and not being synced;
// a closed window's widgets live on until Qt deletes them.
inline bool live(const WinData& d) { return !d.syncing && d.win && d.win->isOpen(); }
// The widget shows the screen text without its padding: only a real edit
// differs from it.
inline bool edited(const QString& text, const Control& c) { return text != qs(c.screen).trimmed(); }
WinData* dataOf(const Window& w);
int feqOfWidget(WinData& d, QObject* o);
std::int64_t propOf(const Control& c, int prop);
// Where a control sits inside its Qt parent (tab pages have their own origin;
// the bottom row of a scrolled window keeps to the window's bottom edge).
QRect placeOf(const WinData& d, const Control& c);
void syncControl(WinData& d, Control& c);
// Syncs the controls changed since the window opened and not synced yet.
void syncChanged(WinData& d);
// Makes the widgets of a tab's page (and of the current pages inside it)
// when they have not been made yet.
void buildPage(WinData& d, int tabFeq);
// The page of a control's tab, and of every tab around it, built.
void buildPagesOf(WinData& d, int feq);

// Drag payloads: a list row under its drag id ("drag id" NUL "row"), or
// files from the desktop.
inline constexpr const char* kRowMime = "application/x-tallyra-list-row";
// The list a row comes from ("window address:feq"), so the window it was
// dragged in hears where it is dragged.
inline constexpr const char* kRowSourceMime = "application/x-tallyra-list-source";
bool readPayload(const QMimeData* m, std::string& dragId, std::string& text);
// Hands a drop to the model (files one by one); false when nobody takes it.
bool deliverDrop(Window& w, int feq, const QMimeData* m);

// --- the kinds' files ----------------------------------------------------
// QtFields.cpp: entries, spin boxes, multi-line text, combos and drop lists,
// strings and prompts.
QWidget* makeField(WinData& d, Control& c, QWidget* parent);
void syncField(WinData& d, Control& c, QWidget* wd);
// What the user typed reaches the model before a key or a click acts on the
// window.
void flushField(WinData& d, int feq, QWidget* wd);
// QtButtons.cpp: buttons, check boxes, option groups and radios, groups.
QWidget* makeButton(WinData& d, Control& c, QWidget* parent);
void syncButton(WinData& d, Control& c, QWidget* wd);
// The frame a group or option draws, in its own coordinates (none without a
// caption), and its caption's place on the frame's top line.
QRect frameLine(const QGroupBox& box);
QRect captionRect(const QGroupBox& box);
// QtList.cpp: lists and their models; in-place editors over their cells.
QWidget* makeList(WinData& d, Control& c, QWidget* parent);
void syncList(WinData& d, Control& c, QWidget* wd);
void placeEditor(WinData& d, Control& c);
// An editor made while the window is open sits over its cell and follows it.
void followCell(WinData& d, Control& c, QWidget* wd);
QWidget* listViewport(QWidget* list);
void detachModels(WinData& d);
// QtSheet.cpp: sheets and their tabs.
QWidget* makeSheet(WinData& d, Control& c, QWidget* parent);
QWidget* makeTab(WinData& d, Control& c);
// A scrolled page as large as what it shows (and at least its view), so
// that its scroll bars reach every control; nothing for any other page.
void fitPage(WinData& d, int tabFeq);
void syncSheet(WinData& d, Control& c, QWidget* wd);
// The Qt cursor for a cursor name of the model ("hand", "wait", "~drop.cur").
Qt::CursorShape cursorOf(const std::string& name);
// QtPictures.cpp: images, regions, boxes, lines, panels, progress bars.
QWidget* makePicture(WinData& d, Control& c, QWidget* parent);
void syncPicture(WinData& d, Control& c, QWidget* wd);

}  // namespace ui::qtd
