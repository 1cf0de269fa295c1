#pragma once
// PDF documents written straight from page files: each page's drawing becomes
// a content stream of its own as the page is added (texts as runs of glyph
// numbers of the Liberation fonts, and of DejaVu Sans for the characters they
// lack, such as Hebrew; boxes, lines, images), and the fonts are
// embedded once per document, as subsets of the glyphs the pages drew, when
// the document is written. Texts carry their characters (a ToUnicode map),
// so they can be selected and extracted in the order they were printed.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/FontMetrics.h"
#include "report/PageFile.h"
#include "report/PageRenderer.h"

namespace report {

class TrueTypeFont;

// An image decoded for embedding: 8-bit RGB rows, and its 8-bit opacity when
// any pixel is not opaque (empty otherwise).
struct DecodedImage {
  int width = 0, height = 0;
  std::string rgb;
  std::string alpha;
};
// Decodes an image's bytes (or, for older page files, its path); false when
// it cannot. The writer has no decoder of its own: the graphics layer gives
// one, and without one images are left out.
using ImageDecoder = std::function<bool(const ImageOp& image, DecodedImage& out)>;

class PdfContentWriter : public PdfPageWriter {
 public:
  explicit PdfContentWriter(ImageDecoder decoder = {});
  ~PdfContentWriter() override;

  int newDocument() override;
  int addPage(const std::string& pageFile, double widthPt = 0, double heightPt = 0, bool landscape = false) override;
  int addPage(const PageData& page, double widthPt = 0, double heightPt = 0, bool landscape = false) override;
  void setTitle(const std::string& title) override { info_.title = title; }
  void setCreator(const std::string& creator) override { info_.creator = creator; }
  void setDocumentInfo(const PdfDocInfo& info) override { info_ = info; }
  int writeDocument(const std::string& path) override;
  void releaseDocument() override;
  int pageCount() const override { return static_cast<int>(pageObjects_.size()); }
  int lastError() const override { return err_; }
  std::string lastReason() const override { return why_; }

 private:
  struct DocFont;
  struct PageState;
  class Packer;
  int fail() {
    err_ = -1;
    return -1;
  }
  int newObject() { return objects_++; }
  // A stream object: `raw` deflated on the packer's thread, then written
  // after the objects asked before it; `raw` is taken over.
  void putStream(int number, std::string dict, std::string& raw, bool fontLength = false);
  int fontFor(const FontDef& f);
  // The document font drawing what the report's fonts lack; -1 when none is installed.
  int fallbackFor(std::uint8_t style);
  int addDocFont(std::shared_ptr<const TrueTypeFont> face, FontFamily family, std::uint8_t style, bool fallback);
  int imageFor(const ImageOp& image);
  void writeText(PageState& s, const PageData& page, const TextOp& t);
  std::string documentTail(std::size_t base, std::vector<std::size_t>& offsets) const;

  ImageDecoder decoder_;
  bool open_ = false;
  // Deflates the streams beside the writer and holds the file: the header
  // and every object written so far, with their offsets.
  std::unique_ptr<Packer> packer_;
  int objects_ = 0;  // object numbers handed out, 0 included
  std::vector<int> pageObjects_;
  std::vector<std::unique_ptr<DocFont>> fonts_;
  std::vector<int> images_;  // object numbers, /Im0 …
  std::unordered_map<std::string, int> imageByKey_;  // index into images_, -1 when it could not be decoded
  std::string content_;  // the page being drawn; handed to the packer
  PdfDocInfo info_;
  int err_ = 0;
  std::string why_;
};

}  // namespace report
