#pragma once
// The optional markup of a finished PDF: bookmarks, watermarks and
// annotations, listed in advance by a caller or placed by marker texts on the
// pages. Nothing in the library fills these lists today; the generator and the
// document tools apply whatever they hold.
#include <cstdint>
#include <string>
#include <vector>

namespace tlyjc {

struct PdfBookmarkInfo {
  std::int32_t MASK = 0, FITTYPE = 0;
  float LEFT = 0, RIGHT = 0, TOP = 0, BOTTOM = 0, ZOOM = 0;
};

struct PdfBookmarkDest {
  std::int32_t DESTTYPE = 0, MASK = 0;
  std::int32_t PAGENUMBER = 0;  // 1-based
  double LEFT = 0, TOP = 0, RIGHT = 0, BOTTOM = 0, ZOOM = 0;
  std::string URL;
  std::int32_t LENGTHOFURL = 0;
};

struct PdfBookmark {
  std::string TITLE;
  std::int32_t TREELEVEL = 1;  // its absolute value is the level in the tree
  std::int32_t BOPEN = 0, STYLE = 0;
  std::int32_t COLOR = 0;  // Windows colour value 0x00BBGGRR
  PdfBookmarkDest DEST;
};

struct PdfBookmarkList {
  PdfBookmarkInfo BOOKMARKINFO;
  std::vector<PdfBookmark> BOOKMARKSQ;
};

struct PdfWatermark {
  std::string DESCRIPTION;
  std::uint8_t WMKTYPE = 0;     // 0 text, 1 image
  std::int32_t PLACETYPE = 0;   // 5 = on one page
  std::uint8_t ORDERTYPE = 0;   // 0 over the page, otherwise under it
  std::int32_t OPACITY = 255;   // 0 to 255
  std::int32_t ALIGN = 0;
  double HOFFSET = 0, VOFFSET = 0;
  std::int32_t PAGENO = 0;      // -1 = the last page
  std::string FONTNAME;         // a name, or a number choosing a standard font
  std::int32_t FONTSIZE = 0, TEXTMODE = 0;
  double LINEWIDTH = 0;
  std::int32_t COLOR = 0;
  std::int32_t IMAGEPAGE = 0, IMAGEWIDTH = 0, IMAGEHEIGHT = 0, KEEPASPECT = 0, ANGLE = 0;
  std::string NAMETEXT;         // the text, or the image file
};

struct PdfWatermarkList {
  std::vector<PdfWatermark> WMQ;
  std::vector<PdfWatermark> OUTPUTQ;  // placed by markers
};

// Default appearance of annotations (opacity 0 to 1, border width in points).
struct PdfAnnotationInfo {
  double M_OPACITY = 1;
  std::int32_t M_COLOR = 0, M_FLAGS = 0;
  double M_WIDTH = 0;
  std::int32_t M_TYPE = 0, M_DASHCOUNT = 0, M_DASHARRAY = 0;
};

struct PdfRect {
  double PLEFT = 0, PTOP = 0, PRIGHT = 0, PBOTTOM = 0;
};

// Appearance of one annotation (opacity 0 to 255).
struct PdfAnnotationStyle {
  std::int32_t PIOPACITY = 255, PICOLOR = 0, PIFLAGS = 0, PBWIDTH = 0, PBTYPE = 0, PBDASHCOUNT = 0, PBDASHARRAY = 0;
};

enum PdfAnnotationKind : std::int32_t {
  kAnnot3D = 1,
  kAnnotGoto = 2,
  kAnnotLaunch = 3,
  kAnnotLine = 4,
  kAnnotLink = 5,
  kAnnotText = 6,
};

struct PdfAnnotation {
  std::string ANNOID;
  std::int32_t ANNOTYPE = 0;
  std::string PSZTITLE, PSZANNOT;
  std::int32_t PAGENO = 0;  // 0 = placed only by markers, -1 = the last page
  PdfRect RECT_GRP;
  PdfAnnotationStyle INFO_GRP;
  // text
  std::int32_t TYPE = 0;
  // go-to
  std::int32_t PAGE = 0, MODE = 0;
  double V1 = 0, V2 = 0, V3 = 0, V4 = 0;
  // launch
  std::string LPSZFILENAME, LPSZPARAMS;
  std::int32_t OPER = 0;
  // line
  double PSTARTX = 0, PSTARTY = 0, PENDX = 0, PENDY = 0;
  std::int32_t SENDSTYLE = 0, EENDSTYLE = 0, CINTERIOR = -1;
  // link
  std::string LPSZURL;
  // 3D
  std::int32_t DWANNOTOPTION = 0;
  std::string V3DFILENAME, V3DEXTNAME;
  double V3DC2W[12] = {};
  double V3DCO = 0, V3DFOV = 0;
  std::int32_t V3DBACKCOLOR = 0;
  std::string ALTIMAGE;
};

struct PdfAnnotationPlacement {
  std::int32_t PINDEX = 0;  // 1-based row of ANNOTQ
  std::int32_t PAGENO = 0;
  double PLEFT = 0, PTOP = 0;
};

class PdfAnnotationList {
 public:
  virtual ~PdfAnnotationList() = default;
  virtual int Add3DAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                              const std::string& title, const std::string& text, std::int32_t option,
                              const std::string& file, const std::string& extName, const double (&c2w)[12], double co,
                              double fov, std::int32_t backColour, const std::string& altImage);
  virtual int AddGotoAction(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                            const std::string& title, const std::string& text, std::int32_t targetPage,
                            std::int32_t mode, double v1, double v2, double v3, double v4);
  virtual int AddLaunchAction(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                              const std::string& title, const std::string& text, const std::string& file,
                              const std::string& params, std::int32_t oper);
  virtual int AddLineAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                const std::string& title, const std::string& text, double startX, double startY,
                                std::int32_t startStyle, double endX, double endY, std::int32_t endStyle,
                                std::int32_t interior);
  virtual int AddLinkAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                const std::string& title, const std::string& text, const std::string& url);
  virtual int AddTextAnnotation(std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                                const std::string& title, const std::string& text, std::int32_t icon);

  std::vector<PdfAnnotation> ANNOTQ;
  std::vector<PdfAnnotationPlacement> OUTPUTQ;
  PdfAnnotationInfo PINFO;

 private:
  PdfAnnotation& start(std::int32_t kind, std::int32_t page, const PdfRect& rect, const PdfAnnotationStyle& style,
                       const std::string& title, const std::string& text);
};

}  // namespace tlyjc
