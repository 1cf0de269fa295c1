#pragma once
// The print preview window: page view with zoom, page navigation and
// thumbnails, Print, the caller's extra choices, Close. It drives a
// report::PreviewSession, which holds the answer.
#include <QDialog>
#include <QPointer>
#include <vector>

#include "report/PrintPreview.h"

class QLabel;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QAction;

namespace report::qt {

class QtPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit QtPreviewDialog(PreviewSession& session, QWidget* parent = nullptr);

  // Redraws the current page at the session's zoom.
  void refresh();
  QAction* printAction() const { return print_; }
  const std::vector<QAction*>& choiceActions() const { return choices_; }
  const QLabel* pageView() const { return page_; }
  QListWidget* thumbnailList() const { return thumbs_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void go(int page);
  void fillThumbnails();
  double pageDpi() const;

  PreviewSession& s_;
  QLabel* page_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QListWidget* thumbs_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* ofPages_ = nullptr;
  QAction* print_ = nullptr;
  std::vector<QAction*> choices_;
};

class QtPreviewHost : public PreviewHost {
 public:
  void run(PreviewSession& session) override;
};

}  // namespace report::qt
