/*
 * Fills ANNOTQ, the list of annotations to be put on a PDF, without drawing anything. Each Add
 * method has start() append a row with the fields common to every kind, then sets the fields of
 * its own kind through the returned reference. The arguments are stored unchecked and the result
 * is always 0, so bad pages or files can only show up when the list is used.
 */
#include "frame/PdfMarkup.h"

namespace tlyjc {

// The reference points into the ANNOTQ vector, and the next append may move its rows, so fill in
// the row before adding another. Fields of other kinds keep their defaults, and ANNOID stays
// empty. Rows are numbered from 1 in PdfAnnotationPlacement: the third one added is ANNOTQ[2] with
// PINDEX 3, so removing or reordering rows breaks such references.
PdfAnnotation& PdfAnnotationList::start(std::int32_t kind, std::int32_t page, const PdfRect& rect,
                                        const PdfAnnotationStyle& style, const std::string& title,
                                        const std::string& text) {
  PdfAnnotation& a = ANNOTQ.emplace_back();
  a.ANNOTYPE = kind;
  a.PAGENO = page;
  a.RECT_GRP = rect;
  a.INFO_GRP = style;
  a.PSZTITLE = title;
  a.PSZANNOT = text;
  return a;
}

int PdfAnnotationList::Add3DAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                       const std::string& title, const std::string& text, std::int32_t option,
                                       const std::string& file, const std::string& extName,
                                       const double (&c2w)[12], double co, double fov, std::int32_t backColour,
                                       const std::string& altImage) {
  PdfAnnotation& a = start(kAnnot3D, page, rect, style, title, text);
  a.DWANNOTOPTION = option;
  a.V3DFILENAME = file;
  a.V3DEXTNAME = extName;
  // c2w is a reference to an array of exactly 12 doubles, so the compiler rejects any other length
  // and the loop cannot overrun.
  for (int i = 0; i < 12; ++i) a.V3DC2W[i] = c2w[i];
  a.V3DCO = co;
  a.V3DFOV = fov;
  a.V3DBACKCOLOR = backColour;
  a.ALTIMAGE = altImage;
  return 0;
}

int PdfAnnotationList::AddGotoAction(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                     const std::string& title, const std::string& text, std::int32_t targetPage,
                                     std::int32_t mode, double v1, double v2, double v3, double v4) {
  PdfAnnotation& a = start(kAnnotGoto, page, rect, style, title, text);
  // PAGE is where the jump leads, PAGENO where the annotation sits: page 2 with targetPage 9 gives
  // PAGENO 2 and PAGE 9.
  a.PAGE = targetPage;
  a.MODE = mode;
  a.V1 = v1;
  a.V2 = v2;
  a.V3 = v3;
  a.V4 = v4;
  return 0;
}

int PdfAnnotationList::AddLaunchAction(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                       const std::string& title, const std::string& text, const std::string& file,
                                       const std::string& params, std::int32_t oper) {
  PdfAnnotation& a = start(kAnnotLaunch, page, rect, style, title, text);
  a.LPSZFILENAME = file;
  a.LPSZPARAMS = params;
  a.OPER = oper;
  return 0;
}

int PdfAnnotationList::AddLineAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                         const std::string& title, const std::string& text, double startX,
                                         double startY, std::int32_t startStyle, double endX, double endY,
                                         std::int32_t endStyle, std::int32_t interior) {
  PdfAnnotation& a = start(kAnnotLine, page, rect, style, title, text);
  a.PSTARTX = startX;
  a.PSTARTY = startY;
  a.SENDSTYLE = startStyle;
  a.PENDX = endX;
  a.PENDY = endY;
  a.EENDSTYLE = endStyle;
  // Replaces the default of -1, which rows of the other kinds keep.
  a.CINTERIOR = interior;
  return 0;
}

int PdfAnnotationList::AddLinkAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                         const std::string& title, const std::string& text, const std::string& url) {
  PdfAnnotation& a = start(kAnnotLink, page, rect, style, title, text);
  a.LPSZURL = url;
  return 0;
}

int PdfAnnotationList::AddTextAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                         const std::string& title, const std::string& text, std::int32_t icon) {
  PdfAnnotation& a = start(kAnnotText, page, rect, style, title, text);
  // TYPE holds the icon; the kind of annotation is in ANNOTYPE, here kAnnotText (6).
  a.TYPE = icon;
  return 0;
}

}  // namespace tlyjc
