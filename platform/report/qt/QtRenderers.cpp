/*
 * Sends finished page files to a printer or a PDF file through QPrinter, and makes the renderer
 * and preview host that the report code installs. A print job can start with askPrint, which
 * writes the user's choices into the PrintOptions; print reads such options, narrows the page list
 * by them and paints one page file after another with one QPainter on one QPrinter. The separate
 * PDF writer is handed decodeImage, so Qt decodes its pictures. installQtRenderers sees to the
 * application object before it installs either part.
 */
#include "report/qt/QtRenderers.h"

#include <cstring>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintDialog>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "report/PageFile.h"
#include "report/PdfContentWriter.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtPreviewDialog.h"

namespace report::qt {

namespace {

// The page size is given with its shorter side first and the orientation carries the rest: 792 x
// 612 points becomes a 612 x 792 size in Landscape. A square page counts as Portrait.
QPageLayout layoutFor(double widthPt, double heightPt) {
  const QPageSize size(QSizeF(std::min(widthPt, heightPt), std::max(widthPt, heightPt)), QPageSize::Point, QString(),
                       QPageSize::ExactMatch);
  return QPageLayout(size, widthPt > heightPt ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Point);
}

// Images for the PDF writer: decoded by Qt, as the painter decodes them.
bool decodeImage(const ImageOp& im, DecodedImage& out) {
  // fromRawData does not copy the bytes, so im.data must stay unchanged until the decoding in this
  // statement is over.
  QImage img = im.data.empty()
                   ? QImage(QString::fromStdString(im.path))
                   : QImage::fromData(QByteArray::fromRawData(im.data.data(), static_cast<qsizetype>(im.data.size())));
  if (img.isNull()) return false;
  const bool alpha = img.hasAlphaChannel();
  img = img.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  out.width = img.width();
  out.height = img.height();
  const auto w = static_cast<std::size_t>(out.width);
  out.rgb.resize(w * 3 * static_cast<std::size_t>(out.height));
  out.alpha.clear();
  if (alpha) out.alpha.resize(w * static_cast<std::size_t>(out.height));
  // Rows are copied one at a time because QImage pads its scan lines to four bytes while the
  // output is packed: five RGB pixels take 15 bytes in out.rgb but 16 in the image.
  for (int y = 0; y < out.height; ++y) {
    const uchar* row = img.constScanLine(y);
    char* rgb = out.rgb.data() + w * 3 * static_cast<std::size_t>(y);
    if (!alpha) {
      std::memcpy(rgb, row, w * 3);
      continue;
    }
    char* a = out.alpha.data() + w * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < w; ++x) {
      rgb[3 * x] = static_cast<char>(row[4 * x]);
      rgb[3 * x + 1] = static_cast<char>(row[4 * x + 1]);
      rgb[3 * x + 2] = static_cast<char>(row[4 * x + 2]);
      a[x] = static_cast<char>(row[4 * x + 3]);
    }
  }
  return true;
}

class QtPageRenderer : public PageRenderer {
 public:
  std::unique_ptr<PdfPageWriter> newPdfWriter() override { return std::make_unique<PdfContentWriter>(decodeImage); }

  bool askPrint(PrintOptions& o, int pageCount) override {
    // Without a QApplication no widget dialog can be shown. The answer is then yes, with the
    // caller's options left as they are.
    if (!ensureGuiApplication() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    QPrinter printer(QPrinter::HighResolution);
    if (!o.printer.empty()) printer.setPrinterName(QString::fromStdString(o.printer));
    printer.setCopyCount(std::max(1, o.copies));
    printer.setCollateCopies(o.collate);
    printer.setFromTo(0, 0);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setWindowTitle(QStringLiteral("Print"));
    dlg.setMinMax(1, std::max(1, pageCount));
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                   QAbstractPrintDialog::PrintToFile);
    if (dlg.exec() != QDialog::Accepted) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      o.outputFile = printer.outputFileName().toStdString();
    else
      o.printer = printer.printerName().toStdString();
    o.copies = std::max(1, printer.copyCount());
    o.collate = printer.collateCopies();
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
      o.fromPage = printer.fromPage();
      o.toPage = printer.toPage();
    }
    return true;
  }

  int print(const std::vector<std::string>& allPages, const PrintOptions& o, std::string& error) override {
    const std::vector<std::string> pageFiles = pagesInRange(allPages, o);
    if (pageFiles.empty()) {
      error = "no pages";
      return -1;
    }
    if (!ensureGuiApplication()) {
      error = "no GUI application";
      return -1;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!o.outputFile.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(o.outputFile));
    } else {
      if (!o.printer.empty()) printer.setPrinterName(QString::fromStdString(o.printer));
      if (!printer.isValid()) {
        error = "no printer is installed";
        return -1;
      }
    }
    printer.setDocName(QString::fromStdString(o.jobName.empty() ? std::string("Report") : o.jobName));
    // Puts the origin at the corner of the sheet instead of the printable area, to match the whole
    // paper rectangle passed to paintPage.
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, o.copies));
    printer.setCollateCopies(o.collate);
    QPainter painter;
    for (std::size_t i = 0; i < pageFiles.size(); ++i) {
      PageData page;
      if (!readPage(pageFiles[i], page)) {
        error = "page file cannot be read: " + pageFiles[i];
        if (painter.isActive()) painter.end();
        return -1;
      }
      // The layout must be set before begin or newPage starts the page it is for, so pages of
      // different sizes can share a job. The factor is 72 points an inch over 1000: a width of
      // 8500 gives 612 points.
      printer.setPageLayout(layoutFor(page.header.width * 0.072, page.header.height * 0.072));
      if (i == 0) {
        if (!painter.begin(&printer)) {
          error = "the printer cannot be started";
          return -1;
        }
      } else {
        printer.newPage();
      }
      paintPage(painter, page, printer.paperRect(QPrinter::DevicePixel));
    }
    painter.end();
    return 0;
  }

  bool hasPrinter() override {
    ensureGuiApplication();
    return !QPrinterInfo::availablePrinters().isEmpty();
  }
};

}  // namespace

std::unique_ptr<PageRenderer> makeQtPageRenderer() { return std::make_unique<QtPageRenderer>(); }

std::shared_ptr<PreviewHost> makeQtPreviewHost() { return std::make_shared<QtPreviewHost>(); }

void preparePreviewWhenIdle() {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  // After the program's window has painted and settled; no one opens a
  // report sooner.
  QTimer::singleShot(300, app, [] {
    if (auto host = std::dynamic_pointer_cast<QtPreviewHost>(previewHost())) host->prepare();
  });
}

void installQtRenderers(bool withPreview) {
  ensureGuiApplication();
  installPageRenderer(makeQtPageRenderer());
  if (withPreview) installPreviewHost(makeQtPreviewHost());
}

}  // namespace report::qt
