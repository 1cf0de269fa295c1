// Wraps a qpdf document in calls that turn exceptions into a -1 answer plus a stored code and
// message. The order is init(), then readDocument() or insertPages(), the information and view
// settings, and last writeDocument(); without init() these are refused. Pages taken from another
// PdfTools keep that one's qpdf document alive through Doc::sources, so the source may be released
// straight after the copy. mergePdfFiles() and pdfPageCount() are short runs of the same calls.
// The macro configures qpdf's headers and so has to stand before them.
#define POINTERHOLDER_TRANSITION 4
#include "report/PdfTools.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "report/QpdfSteps.h"

namespace report {

struct PdfTools::Doc {
  std::shared_ptr<QPDF> pdf;
  // Copied pages read their streams from the source lazily: keep the
  // sources alive until this document is gone.
  std::vector<std::shared_ptr<QPDF>> sources;
};

namespace {

// Null for a number outside the enumeration, which a cast can produce; both callers test for it.
const char* infoKey(PdfTools::Info which) {
  switch (which) {
    case PdfTools::kTitle: return "/Title";
    case PdfTools::kSubject: return "/Subject";
    case PdfTools::kAuthor: return "/Author";
    case PdfTools::kKeywords: return "/Keywords";
    case PdfTools::kCreator: return "/Creator";
  }
  return nullptr;
}

}  // namespace

PdfTools::PdfTools() = default;
// Defaulted here and not in the header because unique_ptr needs the complete Doc to delete it.
PdfTools::~PdfTools() = default;

// Always answers -1, so a caller can fail in one return statement; the specific code is kept in
// lastError_.
int PdfTools::fail(int code, std::string text) {
  lastError_ = code;
  lastErrorText_ = std::move(text);
  return -1;
}

int PdfTools::init() {
  lastError_ = 0;
  lastErrorText_.clear();
  if (doc_) return fail(kRefused, "a document is already open");
  try {
    // doc_ is set only once the empty document is complete, so a failure leaves the object without
    // a document and init() can be tried again.
    auto d = std::make_unique<Doc>();
    d->pdf = newQuietPdf();
    d->pdf->emptyPDF();
    doc_ = std::move(d);
    return 0;
  } catch (const std::exception& e) {
    return fail(kRefused, e.what());
  }
}

int PdfTools::readDocument(const std::string& path, const std::string& password) {
  lastError_ = 0;
  lastErrorText_.clear();
  if (!doc_) return fail(kRefused, "no document");
  if (path.empty()) return fail(kRefused, "no file name");
  try {
    // Reads into a fresh object and swaps it in only on success; after a missing file or a wrong
    // password the previous document is still there.
    auto pdf = newQuietPdf();
    pdf->processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
    doc_->pdf = std::move(pdf);
    return 0;
  } catch (const QPDFExc& e) {
    return fail(e.getErrorCode() == qpdf_e_password ? kBadPassword : kReadFailed, e.what());
  } catch (const std::exception& e) {
    return fail(kReadFailed, e.what());
  }
}

int PdfTools::pageCount() {
  lastError_ = 0;
  if (!doc_) return fail(kRefused, "no document");
  try {
    return static_cast<int>(doc_->pdf->getAllPages().size());
  } catch (const std::exception& e) {
    return fail(kReadFailed, e.what());
  }
}

int PdfTools::insertPages(PdfTools& source, int insertBefore, int firstPage, int lastPage) {
  lastError_ = 0;
  lastErrorText_.clear();
  if (!doc_ || !source.doc_) return fail(kRefused, "no document");
  if (&source == this) return fail(kRefused, "a document cannot take its own pages");
  try {
    // A reason returned here means that the arguments were refused before any page was copied;
    // trouble inside qpdf arrives as an exception and becomes kInsertFailed.
    if (const char* why = copyPdfPages(*doc_->pdf, *source.doc_->pdf, insertBefore, firstPage, lastPage))
      return fail(kRefused, why);
    doc_->sources.push_back(source.doc_->pdf);
    // The source may itself hold pages borrowed from others, whose streams are still unread, so
    // its sources are taken over as well.
    for (auto& s : source.doc_->sources) doc_->sources.push_back(s);
    return 0;
  } catch (const std::exception& e) {
    return fail(kInsertFailed, e.what());
  }
}

int PdfTools::setDocumentInfo(Info which, std::string_view text) {
  lastError_ = 0;
  lastErrorText_.clear();
  if (!doc_) return fail(kRefused, "no document");
  const char* k = infoKey(which);
  if (!k) return fail(kRefused, "unknown information entry");
  try {
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0: the text
    // becomes empty, which removes the entry.
    setPdfInfoEntry(*doc_->pdf, k, text.substr(0, text.find_last_not_of(' ') + 1));  // trailing blanks cut
    return 0;
  } catch (const std::exception& e) {
    return fail(kRefused, e.what());
  }
}

// Leaves lastError() untouched, so an empty answer does not tell an absent entry from a failure.
std::string PdfTools::documentInfo(Info which) {
  if (!doc_ || !infoKey(which)) return {};
  try {
    QPDFObjectHandle info = doc_->pdf->getTrailer().getKey("/Info");
    if (!info.isDictionary()) return {};
    QPDFObjectHandle v = info.getKey(infoKey(which));
    return v.isString() ? v.getUTF8Value() : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

int PdfTools::setPageMode(int mode) {
  static const char* const kModes[] = {"/UseNone", "/UseOutlines", "/UseThumbs", "/FullScreen"};
  lastError_ = 0;
  if (!doc_) return fail(kRefused, "no document");
  if (mode < 0 || mode > 3) return fail(kRefused, "unknown page mode");
  try {
    doc_->pdf->getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName(kModes[mode]));
    return 0;
  } catch (const std::exception& e) {
    return fail(kRefused, e.what());
  }
}

int PdfTools::setPageLayout(int layout) {
  static const char* const kLayouts[] = {"/SinglePage", "/OneColumn", "/TwoColumnLeft", "/TwoColumnRight"};
  lastError_ = 0;
  if (!doc_) return fail(kRefused, "no document");
  if (layout < 0 || layout > 3) return fail(kRefused, "unknown page layout");
  try {
    doc_->pdf->getRoot().replaceKey("/PageLayout", QPDFObjectHandle::newName(kLayouts[layout]));
    return 0;
  } catch (const std::exception& e) {
    return fail(kRefused, e.what());
  }
}

int PdfTools::writeDocument(const std::string& path, bool keep) {
  lastError_ = 0;
  lastErrorText_.clear();
  if (!doc_) return fail(kRefused, "no document");
  if (path.empty()) return fail(kRefused, "no file name");
  namespace fs = std::filesystem;
  // The document may still read from the file it replaces: write beside it.
  std::mt19937_64 rng{std::random_device{}()};
  const fs::path target(path);
  // The same folder keeps the rename within one file system, and the random number keeps
  // simultaneous writers apart.
  const fs::path tmp = target.parent_path() / (".tly" + std::to_string(rng()) + ".pdf.part");
  int rc = 0;
  try {
    QPDFWriter w(*doc_->pdf, tmp.c_str());
    // Compress what is not compressed; streams already compressed are kept
    // as they are rather than decoded and packed again.
    w.setDecodeLevel(qpdf_dl_none);
    w.setCompressStreams(true);
    w.write();
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) rc = fail(kWriteFailed, ec.message());
  } catch (const std::exception& e) {
    rc = fail(kWriteFailed, e.what());
  }
  if (rc != 0) {
    // The clean-up has its own error code and ignores it, so the message of the real failure
    // survives.
    std::error_code ec;
    fs::remove(tmp, ec);
  }
  // Releases the document after a failed write too. Unlike releaseDocument(), this keeps the last
  // error for the caller to read.
  if (!keep) doc_.reset();
  return rc;
}

void PdfTools::releaseDocument() {
  doc_.reset();
  lastError_ = 0;
  lastErrorText_.clear();
}

int mergePdfFiles(const std::vector<std::string>& inputs, const std::string& output, std::string* error) {
  auto failed = [&](const PdfTools& t) {
    if (error) *error = t.lastErrorText();
    return -1;
  };
  if (inputs.empty()) {
    if (error) *error = "no files to merge";
    return -1;
  }
  PdfTools a, b;
  if (a.init() || a.readDocument(inputs.front())) return failed(a);
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    // init() refuses while a document is open, so `b` must be released at the end of each round.
    // The output is written only after every input has been added, so a bad input leaves an
    // existing output file as it was.
    if (b.init() || b.readDocument(inputs[i])) return failed(b);
    if (a.insertPages(b, -1, 1, -1)) return failed(a);
    b.releaseDocument();
  }
  if (a.writeDocument(output)) return failed(a);
  return 0;
}

int pdfPageCount(const std::string& path) {
  PdfTools t;
  if (t.init() || t.readDocument(path)) return -1;
  return t.pageCount();
}

}  // namespace report
