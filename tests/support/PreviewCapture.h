#pragma once
// What the real Qt preview showed of a report: `run` prints under the Qt
// driver; once the preview opens, its pages are counted, the dialog is
// grabbed into build/screenshots/`shot` and closed. `PreviewCompanyTest`
// is a company of its own whose reports go to that preview.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTimer>

#include "data/Globals.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "rt/Paths.h"
#include "support/QtCompany.h"
#include "support/QtTestSupport.h"
#include "ui/qt/QtDriver.h"

namespace qttest {

struct PreviewShot {
  int pages = 0;  // thumbnails in the preview's page list
  QImage image;
  // Pixels, of every other row and column, darker than mid-grey: the page's ink.
  int ink() const {
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 80;
    return dark;
  }
};

inline report::qt::QtPreviewDialog* openPreview() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<report::qt::QtPreviewDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

inline PreviewShot capturePreview(const std::string& shot, const std::function<void()>& run) {
  PreviewShot got;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    report::qt::QtPreviewDialog* dlg = openPreview();
    if (!dlg) return;
    poll.stop();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    got.pages = dlg->thumbnailList() ? dlg->thumbnailList()->model()->rowCount() : 0;
    got.image = dlg->grab().toImage();
    got.image.save(QString::fromStdString(shotPath(shot)));
    dlg->reject();
  });
  poll.start(50);
  {
    ui::QtDriver driver;
    run();
  }
  poll.stop();
  return got;
}

// Reports of "Zentrova Builders" printed on the Qt renderers to the real
// preview, the Windows folder the test's own.
class PreviewCompanyTest : public QtCompanyTest {
 protected:
  void SetUp() override {
    app();
    report::qt::installQtRenderers(true);
    rt::setFolder(rt::Folder::kWindows, dir_.path());
    QtCompanyTest::SetUp();
    COMPANYNAME = "Zentrova Builders";
    GLO.PRINTPREVIEW = 1;
    UNIVERSALREPORT = 0;
  }
  void TearDown() override {
    QtCompanyTest::TearDown();
    rt::setFolder(rt::Folder::kWindows, "");
  }
  // The preview came up with one page, and ink on it.
  static void expectOnePageInked(const PreviewShot& shot) {
    EXPECT_EQ(shot.pages, 1);
    ASSERT_FALSE(shot.image.isNull());
    EXPECT_GT(shot.ink(), 200) << "the page shows ink";
  }
};

}  // namespace qttest
