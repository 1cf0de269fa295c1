#include "report/qt/QtRenderers.h"

#include <cstring>
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintDialog>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "report/PageFile.h"
#include "report/PdfInfoUpdate.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtPreviewDialog.h"
#include "rt/SideFile.h"

namespace report::qt {

namespace {

QPageLayout layoutFor(double widthPt, double heightPt) {
  const QPageSize size(QSizeF(std::min(widthPt, heightPt), std::max(widthPt, heightPt)), QPageSize::Point, QString(),
                       QPageSize::ExactMatch);
  return QPageLayout(size, widthPt > heightPt ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Point);
}

class QtPdfPageWriter : public PdfPageWriter {
 public:
  ~QtPdfPageWriter() override { releaseDocument(); }

  int newDocument() override {
    err_ = 0;
    if (buffer_) return fail();
    if (!ensureGuiApplication()) return fail();
    buffer_ = std::make_unique<QBuffer>();
    buffer_->open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(buffer_.get());
    writer_->setResolution(1200);
    pages_ = 0;
    return 0;
  }

  int addPage(const std::string& pageFile, double widthPt, double heightPt, bool landscape) override {
    err_ = 0;
    if (!writer_ || ended_) return fail();
    PageData page;
    if (!readPage(pageFile, page)) return fail();
    if (widthPt <= 0 || heightPt <= 0) {
      widthPt = page.header.width * 72.0 / 1000.0;
      heightPt = page.header.height * 72.0 / 1000.0;
    } else if (landscape) {
      std::swap(widthPt, heightPt);
    }
    if (widthPt <= 0 || heightPt <= 0) return fail();
    writer_->setPageLayout(layoutFor(widthPt, heightPt));
    if (pages_ == 0) {
      writer_->setTitle(QString::fromStdString(info_.title));
      writer_->setCreator(QString::fromStdString(info_.creator));
      painter_ = std::make_unique<QPainter>();
      if (!painter_->begin(writer_.get())) return fail();
    } else if (!writer_->newPage()) {
      return fail();
    }
    ++pages_;
    const double res = writer_->resolution();
    paintPage(*painter_, page, QRectF(0, 0, widthPt * res / 72.0, heightPt * res / 72.0));
    return 0;
  }

  void setTitle(const std::string& t) override { info_.title = t; }
  void setCreator(const std::string& c) override { info_.creator = c; }
  void setDocumentInfo(const PdfDocInfo& info) override { info_ = info; }

  int writeDocument(const std::string& path) override {
    err_ = 0;
    why_.clear();
    if (!writer_ || pages_ == 0 || path.empty()) return fail();
    if (!ended_) {
      painter_->end();
      ended_ = true;
    }
    // QPdfWriter sets only the title and creator; the rest of the document
    // information goes in as an update appended to its output.
    std::string update;
    const QByteArray& bytes = buffer_->data();
    if (!info_.author.empty() || !info_.subject.empty() || !info_.keywords.empty()) {
      update = pdfInfoUpdate(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), info_);
      if (update.empty()) return fail();
    }
    std::string whole(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    whole += update;
    if (const int e = rt::replaceFile(path, std::string_view(whole), 0666); e != 0) {
      why_ = std::strerror(e);
      return fail();
    }
    return 0;
  }
  std::string lastReason() const override { return why_; }

  void releaseDocument() override {
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
    buffer_.reset();
    pages_ = 0;
    ended_ = false;
  }

  int pageCount() const override { return pages_; }
  int lastError() const override { return err_; }

 private:
  int fail() {
    err_ = -1;
    return -1;
  }
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  PdfDocInfo info_;
  int pages_ = 0;
  bool ended_ = false;
  int err_ = 0;
  std::string why_;  // the system's reason of the last failed write
};

class QtPageRenderer : public PageRenderer {
 public:
  std::unique_ptr<PdfPageWriter> newPdfWriter() override { return std::make_unique<QtPdfPageWriter>(); }

  bool askPrint(PrintOptions& o, int pageCount) override {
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
