#pragma once
// The declarative shape of a report: paper, detail area, page header, page
// footer, form and detail bands with their controls. Every length is in
// thousandths of an inch; colours are Windows values (blue-green-red, 0x00BBGGRR)
// with -1 meaning none. The resource loader fills these structures; the engine
// (Report) copies them so that run-time changes never touch the layout.
#include <cstdint>
#include <string>
#include <vector>

namespace report {

using Thou = std::int32_t;
using Colour = std::int32_t;
constexpr Colour kNoColour = -1;

struct Rect {
  Thou x = 0, y = 0, w = 0, h = 0;
};

enum class Align : std::uint8_t { Left, Center, Right, Decimal };

enum FontStyle : std::uint8_t {
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
  kStrikeOut = 8,
};

// An empty name or a size of 0 inherits from the band, then the report.
struct Font {
  std::string name;
  double size = 0;          // points
  std::uint8_t style = 0;   // FontStyle bits
  Colour colour = kNoColour;  // text colour; none = black
};

enum class ControlKind : std::uint8_t {
  String,     // a value shown through a picture (or a fixed text when use is empty)
  Text,       // a text block: wraps inside its width; with `resize` it grows its band
  Box,        // rectangle with optional border and fill
  Line,       // from (x, y) to (x + w, y + h)
  Image,      // a picture file scaled to the control
  Group,      // draws nothing; hiding it hides the controls inside it
};

struct Control {
  ControlKind kind = ControlKind::String;
  std::string name;      // "?COMPANYNAME" (may be empty for anonymous texts)
  std::string use;       // bound variable, "JCH:JobID"; empty for fixed texts
  std::string text;      // fixed text, or the value when nothing is bound
  std::string picture;   // "@s40", "@n-14.2", "@d1"; empty shows the text as is
  Rect at;
  Font font;
  Align align = Align::Left;
  Thou decimalOffset = 0;     // Align::Decimal: distance of the point from the right edge
  Colour fill = kNoColour;    // background of a string or a box
  Colour border = kNoColour;  // box border / line colour (none on a line = black)
  Thou lineWidth = 10;        // boxes and lines
  bool rounded = false;       // box corners
  bool ellipse = false;       // a box drawn as the ellipse inside it
  // A width of 0 prints nothing; an automatic width prints the value whole
  // (a layout that leaves the width out gets one).
  bool autoWidth = false;
  bool hidden = false;
  bool resize = false;        // text block grows its band to fit
  bool pageNo = false;        // shows the current page number through the picture
  bool pageOfPages = false;   // text is a template: "<#>" page, "<##>" page count
  std::string imagePath;      // Image controls
  int parent = -1;            // the enclosing group's index in the band's controls
};

enum class BandKind : std::uint8_t { Detail, Header, Footer, Form };

struct Band {
  BandKind kind = BandKind::Detail;
  std::string name;     // "?COSTS", "?HEADER"
  Rect at;              // header/footer/form: on the page; detail: x offset, width, height
                        // (a height of 0: as tall as its controls)
  Font font;
  Colour fill = kNoColour;  // shading behind the whole band
  bool pageBefore = false;  // starts on a new page
  bool pageAfter = false;   // ends its page after printing
  // Draws only the controls that lie wholly inside its height (a label
  // cell: nothing reaches the next label).
  bool clip = false;
  std::vector<Control> controls;
};

struct ReportLayout {
  std::string name;        // "P64$REPORT"
  std::string title;       // the job text the spooler shows
  std::int16_t paperCode = 1;  // Windows paper code; 0 = paperWidth x paperHeight
  Thou paperWidth = 0;     // portrait size; 0 takes the paper code's size
  Thou paperHeight = 0;
  bool landscape = false;
  Rect at;                 // detail area on the page (portrait coordinates of the layout)
  Font font{"Arial Narrow", 8, 0, kNoColour};
  int copies = 1;
  bool collate = false;
  std::vector<Band> bands;  // every band; the engine finds header, footer and form by kind
};

// The portrait size of a paper code in thousandths of an inch (Letter for an
// unknown code).
void paperSizeThou(int paperCode, Thou& width, Thou& height);
// The same in points, from the paper table; false for a code the table lacks.
bool paperSizePoints(int paperCode, double& width, double& height);

}  // namespace report
