#pragma once
// Making a PDF from report page files: each page file is an "image" that is
// placed on a page of the size asked for. The drawing itself is the report
// layer's page renderer; this object keeps the calls and their checks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/PdfDocumentBase.h"
#include "frame/PdfMarkup.h"

namespace tlyjc {

class PdfDocumentWriter : public PdfDocumentBase {
 public:
  PdfDocumentWriter();
  ~PdfDocumentWriter() override;

  // Refused while a document is open.
  virtual std::int32_t NewDocument(std::string_view name = {}, std::int32_t option = 0);
  void ReleaseDocument() override;
  // Writes to `name` (or FILENAME with useOwnName); does not open the file.
  std::int32_t WriteDocument(std::string_view name, bool useOwnName, std::int32_t flags, std::int32_t showCommand);
  std::int32_t SetAnnotsInfo(std::int32_t opacity, std::int32_t colour, std::int32_t flags, std::int32_t borderWidth,
                             std::int32_t borderType, std::int32_t dashCount, std::int32_t dashArray);
  // Streams compressed with object streams (text 1) or stored plain (text 0),
  // applied when the document is written; ASCII armour answers not supported.
  // Links are never detected, and fonts are always embedded as subsets: a
  // call asking otherwise answers not supported (-1, kPdfNotSupported).
  std::int32_t ApplyCompression(std::int32_t compress, std::int32_t text, std::int32_t ascii, std::int32_t colour,
                                std::int32_t jpegQuality, std::int32_t indexed, std::int32_t mono);
  std::int32_t EnableLinkAnalyzer(std::int32_t on);
  std::int32_t SetEmbeddingOptions(std::int32_t allow, std::int32_t force, std::int32_t c);
  std::int32_t ClearNoEmbedList();
  std::int32_t EmbedFont(std::string_view fontName, std::int32_t embedType);
  // Takes a page file as the images to place (one per page file).
  std::int32_t AddImages(std::string_view file);
  std::int32_t ImageId(std::int32_t index) const;
  // The size of an image's page as printed, in points; -1 for no such image.
  std::int32_t ImageSizePoints(std::int32_t index, double& width, double& height) const;
  // units: 31772 millimetres, 31773 thousandths of an inch, 31774 points.
  std::int32_t AddPage(std::int32_t orientation, std::int32_t units, double width, double height, double lrMargin,
                       double tbMargin);
  std::int32_t PlaceImage(std::int32_t index, double x, double y, double w, double h);
  std::int32_t EndPage();
  std::int32_t PageCount() const;
  // Document information the renderer writes itself.
  std::int32_t SetDocumentTitle(std::string_view title);
  std::int32_t SetDocumentCreator(std::string_view creator);

  std::uint8_t PAGEINIT = 0;
  std::uint8_t PAGEORIENTATION = 0;
  double PAGEWIDTH = 0, PAGEHEIGHT = 0, PAGELRMARGIN = 0, PAGETBMARGIN = 0;
  std::int64_t LASTPAGEID = 0;
  PdfAnnotationInfo ANNOTSINFO;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace tlyjc
