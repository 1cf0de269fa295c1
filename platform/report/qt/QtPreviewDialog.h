#pragma once
// The print preview window: page view with zoom, page navigation and
// thumbnails, Print, the caller's extra choices, Close and, when the report
// has help, Help (also F1). It drives a
// report::PreviewSession, which holds the answer.
//
// Keyboard: every command has a mnemonic (Alt+letter) and takes Tab and
// Return; Ctrl+P prints, F1 opens the report's help, Esc closes (in the page
// box it only drops the typed number); PageUp/PageDown, Home/End (Ctrl too) and the arrows and wheel at
// a page's edge move through the pages from anywhere; Ctrl+wheel, Ctrl++ and
// Ctrl+- zoom from the zoom shown. Thumbnails are one column, drawn as they
// scroll into view once the first page shows; nothing is made per page when
// the window opens, so a report of thousands of pages opens as fast as one
// of five. The page is drawn from its operations, only the part in
// view, so a page at 800 % costs no more memory than at 100 %. Size, zoom
// and the thumbnail choice are kept per user.
//
// The preview host builds the window once and keeps it, hidden, between
// previews: each preview loads its session into it. The first page is
// painted before the toolbars and the thumbnail list, which follow at once.
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "report/PageFile.h"
#include "report/PrintPreview.h"

class QLabel;
class QListView;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTimer;
class QToolBar;
class QAction;

namespace report::qt {

class ThumbnailModel;

// The page in the preview: as big as the page at the zoom, but only the part
// the scroll area shows is ever drawn.
class PageCanvas : public QWidget {
 public:
  explicit PageCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
  void setPage(std::shared_ptr<const PageData> page, double dpi);
  // Called after every paint of the canvas (with or without a page).
  std::function<void()> painted;
  bool hasPage() const { return page_ != nullptr; }
  // Lets the page go, keeping the canvas's size.
  void drop() { page_.reset(); }
  double dpi() const { return dpi_; }
  // Pixels drawn by the last paint (the exposed part only).
  qint64 lastPaintedPixels() const { return painted_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::shared_ptr<const PageData> page_;
  double dpi_ = 96;
  qint64 painted_ = 0;
};

class QtPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // The window without a session (load() gives it one).
  explicit QtPreviewDialog(QWidget* parent = nullptr);
  QtPreviewDialog(PreviewSession& session, QWidget* parent = nullptr);
  ~QtPreviewDialog() override;

  // Shows `session` from its first page: title, choices, page count,
  // thumbnails and the user's size, zoom and thumbnail choice. The window
  // must not be showing another session.
  void load(PreviewSession& session);
  // Forgets the session and the pages read (the window stays, hidden).
  void release();
  // The page has been painted since the session was loaded.
  bool firstPageShown() const { return pageShown_; }

  // Redraws the current page at the session's zoom.
  void refresh();
  QAction* printAction() const { return print_; }
  QAction* helpAction() const { return help_; }
  const std::vector<QAction*>& choiceActions() const { return choices_; }
  const PageCanvas* pageView() const { return page_; }
  // One row a page (the model's rows; the current row is the page shown).
  QListView* thumbnailList() const { return thumbs_; }
  QSpinBox* pageBox() const { return pageBox_; }
  QScrollArea* pageScroll() const { return scroll_; }
  // The zoom as the window shows it ("59%").
  QString zoomText() const;
  // Thumbnails drawn so far (they are drawn as they come into view).
  int thumbnailsDrawn() const { return drawnThumbs_; }
  // Where the window keeps its size, zoom and thumbnail choice.
  static QString settingsFile();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int r) override;

 private:
  enum class Edge { Top, Bottom };
  void go(int page, Edge at = Edge::Top);
  void step(int pages);
  void zoomBy(int direction);
  void drawVisibleThumbnails();
  void pagePainted();
  double pageDpi() const;
  std::shared_ptr<const PageData> pageData(int page);
  void restoreSettings();
  void saveSettings() const;
  void addChoices();
  void makeCommandButton(QAction* a);
  // The toolbars, thumbnails and scroll bars wait for the page's first paint.
  void holdChrome(bool hold);

  PreviewSession* s_ = nullptr;
  QToolBar* bar_ = nullptr;
  QToolBar* nav_ = nullptr;
  QAction* endChoices_ = nullptr;  // the separator after the choices
  QLabel* note_ = nullptr;         // the request's note, after the commands
  QSplitter* split_ = nullptr;
  bool pageShown_ = false;
  bool chromeHeld_ = false;
  // Lets the chrome go should the page never paint; one timer, so that an
  // earlier preview's cannot let a later one's go before its page.
  QTimer* chromeSafety_ = nullptr;
  PageCanvas* page_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QListView* thumbs_ = nullptr;
  ThumbnailModel* thumbModel_ = nullptr;
  // Thumbnails wait for the first page to be on the screen.
  bool thumbsReady_ = false;
  bool syncingThumbs_ = false;
  bool thumbScrollPending_ = false;
  QSpinBox* pageBox_ = nullptr;
  QLabel* ofPages_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QAction* print_ = nullptr;
  QAction* help_ = nullptr;
  QAction* thumbsAction_ = nullptr;
  std::vector<QAction*> choices_;
  int drawnThumbs_ = 0;
  struct Cached {
    int page;
    std::shared_ptr<const PageData> data;
  };
  std::deque<Cached> cache_;  // the last few pages read, newest first
};

// Shows each preview in one window built on the first and kept, hidden,
// until the host goes or the program quits. A preview opened while the kept
// window shows another gets a window of its own.
class QtPreviewHost : public PreviewHost {
 public:
  ~QtPreviewHost() override;
  void run(PreviewSession& session) override;
  // Builds the kept window ahead of the first preview, hidden, with its
  // native window; nothing when it exists.
  void prepare();
  // The kept window (null before the first preview or prepare()).
  QtPreviewDialog* window() const { return kept_; }

 private:
  QPointer<QtPreviewDialog> kept_;
};

}  // namespace report::qt
