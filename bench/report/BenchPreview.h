#pragma once
// Opens the print preview as a report does (through the preview host, the
// window's own event loop) and closes it once its first page is painted or,
// with `whole`, once the toolbars, thumbnails and scroll bars that follow
// the page are painted too; then TLY_PREVIEW_SHOT, when set, names a PNG the
// whole window is saved to, to look at.
#include <QApplication>
#include <QListView>
#include <QObject>
#include <QTimer>
#include <cstdlib>

#include "report/PrintPreview.h"
#include "report/qt/QtPreviewDialog.h"

namespace bench {

inline void previewUntilFirstPage(report::qt::QtPreviewHost& host, const report::PreviewRequest& req,
                                  bool whole = false) {
  report::PreviewSession s(req);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&host, whole] {
    auto* w = host.window();
    if (!w || !w->isVisible() || !w->firstPageShown()) return;
    if (whole) {
      if (!w->thumbnailList()->updatesEnabled()) return;
      QApplication::processEvents();  // their paint
      if (const char* shot = std::getenv("TLY_PREVIEW_SHOT")) {
        // The picture also waits for the thumbnails in view.
        if (w->thumbnailList()->isVisible() && w->thumbnailsDrawn() == 0) return;
        QApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(shot));
      }
    }
    w->reject();
  });
  poll.start(0);
  host.run(s);
}

}  // namespace bench
