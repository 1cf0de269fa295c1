#pragma once
// Report templates: layouts that users draw in the report designer and keep
// in their own files. A template is a `report` node of the resource format
// (platform/report/README.md, "Report templates"); this is its typed model,
// with the loader that checks a user's file and the writer that saves it.
//
// What a newer build wrote and this one does not know is kept: attributes it
// does not read stay on their element, nodes of unknown kinds stay where
// they were (and are reported as warnings), and both are written back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportLayout.h"
#include "ui/ResourceNode.h"

namespace report {

// A control width that prints the value whole, as wide as it needs; a width
// of 0 prints nothing.
constexpr Thou kAutoWidth = -1;

enum class TControlKind : std::uint8_t {
  Text,        // a fixed text
  Field,       // a bound name shown through a picture
  Expression,  // an expression over bound names, through a picture
  TextBlock,   // a text (or bound name) that wraps; `resize` grows its band
  Line,
  Box,
  Ellipse,
  Image,       // a file, or "=expression" that names the file per row
  Total,       // sum, count, average, minimum or maximum of an expression
};

enum class TotalKind : std::uint8_t { Sum, Count, Average, Minimum, Maximum };
enum class TotalReset : std::uint8_t { Group, Page, Report };

struct TControl {
  TControlKind kind = TControlKind::Text;
  std::string name;     // optional label ("?JOBID")
  std::string text;     // fixed text; bound name (Field); expression (Expression, Total); image file or "=expr"
  std::string picture;  // "@n14.2"; empty shows the value as is
  Rect at;              // at.w may be kAutoWidth
  Font font;
  Align align = Align::Left;
  Colour fill = kNoColour;
  Colour border = kNoColour;  // boxes, ellipses, lines
  Thou lineWidth = 10;
  bool hidden = false;
  bool resize = false;  // TextBlock
  TotalKind total = TotalKind::Sum;
  TotalReset reset = TotalReset::Report;
  std::vector<ui::ResourceAttr> extra;  // attributes this build does not read
};

enum class TBandKind : std::uint8_t { PageHeader, PageFooter, ReportHeader, ReportFooter, Detail, GroupHeader, GroupFooter };

struct TBand {
  TBandKind kind = TBandKind::Detail;
  std::string name;
  Thou height = 0;  // 0: as tall as its controls
  Colour fill = kNoColour;
  bool pageBefore = false;
  bool pageAfter = false;
  std::vector<TControl> controls;
  std::vector<ui::ResourceAttr> extra;
  std::vector<ui::ResourceNode> unknown;  // child nodes of kinds this build does not know
};

// A break level: when `on` (an expression) changes from one row to the
// next, the footer prints with the previous row, then the header with the
// new one. Groups are kept outermost first.
struct TGroup {
  std::string name;
  std::string on;
  bool hasHeader = false, hasFooter = false;
  TBand header, footer;
  std::vector<ui::ResourceAttr> extra;
  std::vector<ui::ResourceNode> unknown;
};

struct Template {
  static constexpr std::size_t kTypeSize = 32;
  static constexpr std::size_t kNameSize = 64;
  static constexpr std::size_t kFilterSize = 1024;  // filter and order each

  std::string reportType;  // compared on 32 characters
  std::string name;
  std::string filter;      // "=..." is an expression that gives the filter
  std::string order;
  int copies = 1;
  std::int16_t paperCode = 1;  // 0: paperWidth x paperHeight
  Thou paperWidth = 0, paperHeight = 0;
  bool landscape = false;
  Thou margins[4] = {500, 500, 500, 500};  // left, top, right, bottom
  Font font{"Arial", 8, 0, kNoColour};
  std::vector<TBand> bands;    // page and report headers/footers and the detail, in file order
  std::vector<TGroup> groups;  // outermost first
  std::vector<ui::ResourceAttr> extra;
  std::vector<ui::ResourceNode> unknown;

  // The band of a kind (not group bands), or null.
  const TBand* band(TBandKind kind) const;
  TBand* band(TBandKind kind);
  // The page size in thousandths of an inch, landscape turned.
  void pageSize(Thou& width, Thou& height) const;
};

struct TemplateMessage {
  int line = 0;
  std::string text;
  std::string toString() const { return "line " + std::to_string(line) + ": " + text; }
};

struct TemplateLoad {
  bool ok = false;
  Template tpl;
  std::vector<TemplateMessage> errors;    // any error: the file is not used
  std::vector<TemplateMessage> warnings;  // unknown kinds, kept as they are
  // The first error as the user sees it ("Jobs.tpl, line 12: …").
  std::string errorText(std::string_view file) const;
};

// The sort expressions of a template's order, comma separated, each
// without its leading blanks and '+' or '-' (empty parts left out).
std::vector<std::string> orderParts(std::string_view order);

class TemplateFile {
 public:
  // Limits of a user's file: its size, the controls it holds, and how deep
  // its nodes nest (the resource format's own limit is larger).
  static constexpr std::size_t kMaxSize = 4u * 1024 * 1024;
  static constexpr std::size_t kMaxControls = 20000;
  static constexpr int kMaxDepth = 8;
  static constexpr Thou kMaxLength = 100000;  // 100 inches

  static TemplateLoad parse(std::string_view text);
  static TemplateLoad load(const std::string& path);
  static std::string write(const Template& t);
  // Writes through a side file renamed over `path`; false with `error`.
  static bool save(const Template& t, const std::string& path, std::string& error);
  static ui::ResourceNode toNode(const Template& t);
};

}  // namespace report
