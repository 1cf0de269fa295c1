/*
 * Turns the text of a user's template into the typed model and back. On the way in, the resource
 * parser makes a node tree, Reader walks it from report to bands to controls, and both leave their
 * faults in one TemplateLoad, which is usable if the error list is still empty at the end. On the
 * way out, toNode() builds the mirrored tree and the resource writer prints it. Both directions
 * share the tables of paper, control, total and reset names, so a change to a table changes what
 * is read and what is written. Attributes and nodes that the reader has no field for travel in
 * `extra` and `unknown`.
 */
#include "report/Template.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <unordered_map>

#include "rt/FString.h"
#include "rt/FileReplace.h"
#include "rt/OutsideFiles.h"
#include "rt/Strings.h"
#include "ui/ResourceParser.h"
#include "ui/ResourceWriter.h"

namespace report {

// Returns the first match. The reader refuses a second band of a kind, so in a parsed template it
// is the sole one. The pointer goes into `bands` and does not survive an insertion there.
const TBand* Template::band(TBandKind kind) const {
  for (const auto& b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

TBand* Template::band(TBandKind kind) {
  for (auto& b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

void Template::pageSize(Thou& width, Thou& height) const {
  width = paperWidth;
  height = paperHeight;
  // The stored size counts just when the code is 0 and both sides are positive; otherwise the size
  // comes from the code.
  if (paperCode != 0 || width <= 0 || height <= 0) paperSizeThou(paperCode, width, height);
  // Turned last, so it applies to named and custom paper alike: 8500 x 11000 in landscape gives
  // 11000 x 8500.
  if (landscape) std::swap(width, height);
}

// Shows the error recorded first, which need not have the lowest line number: parse() records the
// parser's faults before the reader's own checks add theirs.
std::string TemplateLoad::errorText(std::string_view file) const {
  if (errors.empty()) return {};
  return std::string(file) + ", line " + std::to_string(errors.front().line) + ": " + errors.front().text;
}

namespace {

struct Named {
  const char* name;
  int code;
};

// Names must be lower case, because the reader lowers the file's word and compares it exactly. A
// code without a name here is written as its number.
constexpr std::array kPapers = {Named{"letter", 1}, Named{"tabloid", 3}, Named{"ledger", 4}, Named{"legal", 5},
                                Named{"statement", 6}, Named{"executive", 7}, Named{"a3", 8}, Named{"a4", 9},
                                Named{"a5", 11}, Named{"b4", 12}, Named{"b5", 13}, Named{"folio", 14}};

struct ControlKindName {
  TControlKind kind;
  const char* name;
};
// Searched by name when reading and by kind when writing, so the order is free, but a kind without
// an entry would be written as a node with an empty kind. Note that "string" is the fixed Text and
// "text" the wrapping TextBlock.
constexpr std::array kControlKinds = {
    ControlKindName{TControlKind::Text, "string"},      ControlKindName{TControlKind::Field, "field"},
    ControlKindName{TControlKind::Expression, "expression"}, ControlKindName{TControlKind::TextBlock, "text"},
    ControlKindName{TControlKind::Line, "line"},        ControlKindName{TControlKind::Box, "box"},
    ControlKindName{TControlKind::Ellipse, "ellipse"},  ControlKindName{TControlKind::Image, "image"},
    ControlKindName{TControlKind::Total, "total"}};

// The position is the enum value: "average" at index 2 is cast to TotalKind::Average and back.
// Keep the order of this table and of kResets the same as in TotalKind and TotalReset.
constexpr std::array kTotals = {"sum", "count", "average", "minimum", "maximum"};
constexpr std::array kResets = {"group", "page", "report"};

bool isKnownControlKind(std::string_view k, TControlKind& out) {
  for (const auto& c : kControlKinds)
    if (ui::sameName(k, c.name)) {
      out = c.kind;
      return true;
    }
  return false;
}

// Loads one user file, collecting faults by line.
class Reader {
 public:
  // Keeps a reference, so the TemplateLoad must outlive the reader.
  explicit Reader(TemplateLoad& out) : out_(out) {}

  // Recording a fault does not stop the walk; the caller goes on with a default, so one load can
  // collect several faults.
  void error(int line, std::string text) { out_.errors.push_back({line, std::move(text)}); }
  void warning(int line, std::string text) { out_.warnings.push_back({line, std::move(text)}); }

  // Attributes outside `known` are kept for writing back.
  static std::vector<ui::ResourceAttr> extras(const ui::ResourceNode& n, std::initializer_list<const char*> known) {
    // An attribute that is read into a field but missing from `known` would land in `extra` as
    // well and be written twice.
    std::vector<ui::ResourceAttr> out;
    for (const auto& a : n.attrs) {
      bool k = false;
      for (const char* name : known) k = k || ui::sameName(a.name, name);
      if (!k) out.push_back(a);
    }
    return out;
  }

  // Reads value `i` of an attribute. A missing or empty value gives `def` silently; a malformed or
  // out-of-range one gives `def` and an error.
  Thou length(const ui::ResourceNode& n, std::string_view attr, std::size_t i, Thou def, bool allowNegative = false) {
    const ui::ResourceAttr* a = n.attr(attr);
    if (!a || i >= a->values.size() || a->values[i].empty()) return def;
    std::int64_t v = 0;
    if (!ui::parseResourceNumber(a->values[i], v)) {
      error(n.line, std::string(attr) + ": '" + a->values[i] + "' is not a number");
      return def;
    }
    // Checked on the 64-bit value, before the cast to Thou. With a limit of 100000, a value of
    // 100001 is refused, and -5 passes only with allowNegative.
    if (v > kMax || v < (allowNegative ? -kMax : 0)) {
      error(n.line, std::string(attr) + ": " + a->values[i] + " is out of range");
      return def;
    }
    return static_cast<Thou>(v);
  }

  Colour colour(const ui::ResourceNode& n, std::string_view attr) {
    const ui::ResourceAttr* a = n.attr(attr);
    if (!a || a->values.empty() || a->values[0].empty()) return kNoColour;
    std::int64_t v = 0;
    if (!ui::parseResourceNumber(a->values[0], v) || v < -1 || v > 0xFFFFFF) {
      error(n.line, std::string(attr) + ": '" + a->values[0] + "' is not a colour");
      return kNoColour;
    }
    return static_cast<Colour>(v);
  }

  // Overwrites just the parts that the attribute gives, so `f` must come in holding its defaults.
  void font(const ui::ResourceNode& n, Font& f) {
    const ui::ResourceAttr* a = n.attr("font");
    if (!a) return;
    if (!a->values.empty()) f.name = a->values[0];
    std::int64_t v = 0;
    if (n.numAt("font", 1, v)) {
      if (v < 1 || v > 400) error(n.line, "font: size " + std::to_string(v) + " is out of range");
      else f.size = static_cast<double>(v);
    }
    // The low four bits are kept: a style of 19 becomes 3.
    if (n.numAt("font", 2, v)) f.style = static_cast<std::uint8_t>(v & 0x0F);
    if (n.numAt("font", 3, v)) f.colour = static_cast<Colour>(v);
  }

  // Width and height may be negative here because a line can run to the left or upwards; control()
  // refuses that for the other kinds. The word "auto" is recognised just when `autoWidth` is set,
  // which control() does for everything but lines.
  void rect(const ui::ResourceNode& n, Rect& r, bool autoWidth) {
    r.x = length(n, "at", 0, 0);
    r.y = length(n, "at", 1, 0);
    const ui::ResourceAttr* a = n.attr("at");
    if (autoWidth && a && a->values.size() > 2 && ui::sameName(a->values[2], "auto")) r.w = kAutoWidth;
    else r.w = length(n, "at", 2, 0, true);
    r.h = length(n, "at", 3, 0, true);
  }

  // False means the kind is no control and the caller should keep the node as unknown. A faulty
  // control, or one beyond the limit, still answers true.
  bool control(const ui::ResourceNode& n, TControl& c) {
    if (!isKnownControlKind(n.kind, c.kind)) return false;
    // The count runs over the whole template, not per band. The 20001st control reports the error
    // and later ones are skipped silently, so a huge file does not fill the error list.
    if (++controls_ > TemplateFile::kMaxControls) {
      if (controls_ == TemplateFile::kMaxControls + 1)
        error(n.line, "more than " + std::to_string(TemplateFile::kMaxControls) + " controls");
      return true;
    }
    c.name = n.label;
    c.text = n.text;
    if (c.kind == TControlKind::Field || c.kind == TControlKind::TextBlock) {
      // `use` wins over the node's own text; both end up in c.text.
      if (n.has("use")) c.text = n.str("use");
      if (c.kind == TControlKind::Field && rt::clipView(c.text).empty()) error(n.line, "a field without a name");
    }
    if (c.kind == TControlKind::Image && n.has("file")) c.text = n.str("file");
    c.picture = n.str("picture");
    const bool lineLike = c.kind == TControlKind::Line;
    rect(n, c.at, !lineLike);
    // kAutoWidth is itself negative (-1) and has to be let through, so a literal -1 in the file
    // also means automatic width.
    if (!lineLike && c.at.w < 0 && c.at.w != kAutoWidth) error(n.line, "at: a negative width");
    if (!lineLike && c.at.h < 0) error(n.line, "at: a negative height");
    font(n, c.font);
    const std::string al = rt::LOWER(n.str("align"));
    // "left" or nothing needs no assignment, since TControl starts out as Align::Left.
    if (al == "right") c.align = Align::Right;
    else if (al == "center" || al == "centre") c.align = Align::Center;
    else if (al == "decimal") c.align = Align::Decimal;
    else if (!al.empty() && al != "left") error(n.line, "align: '" + al + "' is not left, center, right or decimal");
    c.fill = colour(n, "fill");
    c.border = colour(n, "color");
    // The default of 10 also stands in TControl::lineWidth and in controlNode(), which leaves a
    // width of 10 out; the three must agree.
    c.lineWidth = length(n, "width", 0, 10);
    c.hidden = n.flag("hidden");
    c.resize = n.flag("resize");
    if (c.kind == TControlKind::Total) {
      const std::string fn = rt::LOWER(n.str("function", "sum"));
      const std::string rs = rt::LOWER(n.str("reset", "report"));
      auto f = std::find(kTotals.begin(), kTotals.end(), fn);
      auto r = std::find(kResets.begin(), kResets.end(), rs);
      if (f == kTotals.end()) error(n.line, "function: '" + fn + "' is not sum, count, average, minimum or maximum");
      else c.total = static_cast<TotalKind>(f - kTotals.begin());
      if (r == kResets.end()) error(n.line, "reset: '" + rs + "' is not group, page or report");
      else c.reset = static_cast<TotalReset>(r - kResets.begin());
      // A count can do without an expression because it counts rows; the other totals need a value
      // to work on.
      if (c.total != TotalKind::Count && rt::clipView(c.text).empty()) error(n.line, "a total of nothing");
    }
    c.extra = extras(n, {"use", "file", "picture", "at", "font", "align", "fill", "color", "width", "hidden",
                         "resize", "function", "reset"});
    return true;
  }

  // Fills everything but the kind, which the caller sets first because it depends on where the
  // node stands.
  void band(const ui::ResourceNode& n, TBand& b) {
    b.name = n.label;
    b.height = length(n, "height", 0, 0);
    b.fill = colour(n, "fill");
    b.pageBefore = n.flag("pagebefore");
    b.pageAfter = n.flag("pageafter");
    // `report` is listed because the band's kind carries it and bandNode() writes it again from
    // there. `page` needs no field: a header or footer of the report without `report` is a page
    // band anyway.
    b.extra = extras(n, {"height", "fill", "pagebefore", "pageafter", "page", "report"});
    for (const auto& ch : n.children) {
      TControl c;
      if (control(ch, c)) {
        // A control beyond the limit was counted but not filled in, so it is dropped here; the
        // error is already recorded.
        if (controls_ <= TemplateFile::kMaxControls) b.controls.push_back(std::move(c));
      } else {
        keepUnknown(ch, b.unknown, "in a band");
      }
    }
  }

  // Warns about a kind the parser knows but that has no place here. Unknown kinds got their
  // warning in parse(), which noted their lines, so they are kept without a second one.
  void keepUnknown(const ui::ResourceNode& n, std::vector<ui::ResourceNode>& into, std::string_view where) {
    if (ui::ResourceParser::knownKind(n.kind) && !unknownKinds_.count(n.line))
      warning(n.line, "'" + n.kind + "' is not used " + std::string(where) + "; kept as it is");
    into.push_back(n);
  }

  void group(const ui::ResourceNode& n, TGroup& g) {
    g.name = n.label;
    g.on = n.str("on");
    if (rt::clipView(g.on).empty()) error(n.line, "a break without on=");
    g.extra = extras(n, {"on"});
    for (const auto& ch : n.children) {
      const std::string k = rt::LOWER(ch.kind);
      // The flag is set before the band is read, so a second header or footer falls through to the
      // error below even if the first had faults.
      if ((k == "header" && !g.hasHeader) || (k == "footer" && !g.hasFooter)) {
        TBand& b = k == "header" ? g.header : g.footer;
        (k == "header" ? g.hasHeader : g.hasFooter) = true;
        // Needed before writing too: a TBand starts as Detail, and bandNode() picks the node's
        // kind from this field.
        b.kind = k == "header" ? TBandKind::GroupHeader : TBandKind::GroupFooter;
        band(ch, b);
      } else if (k == "header" || k == "footer") {
        error(ch.line, "a second " + k + " in one break");
      } else {
        keepUnknown(ch, g.unknown, "in a break");
      }
    }
  }

  void report(const ui::ResourceNode& n) {
    Template& t = out_.tpl;
    t.reportType = n.str("type");
    t.name = n.text;
    t.filter = n.str("filter");
    t.order = n.str("order");
    // Type and name are cut to their size without a message, whereas a filter or order that is too
    // long is an error, since a cut expression could select or sort differently.
    if (t.reportType.size() > Template::kTypeSize) t.reportType.resize(Template::kTypeSize);
    if (t.name.size() > Template::kNameSize) t.name.resize(Template::kNameSize);
    if (t.filter.size() > Template::kFilterSize) error(n.line, "filter: longer than 1024 characters");
    if (t.order.size() > Template::kFilterSize) error(n.line, "order: longer than 1024 characters");
    const std::int64_t copies = n.num("copies", 1);
    if (copies < 1 || copies > 999) error(n.line, "copies: " + std::to_string(copies) + " is out of range");
    else t.copies = static_cast<int>(copies);
    // Three forms: two values are a custom width and height and set the code to 0; one number is a
    // paper code from 1 to 118; one word is looked up in kPapers, so a4 gives 9. Without the
    // attribute the template keeps its default code 1.
    if (const ui::ResourceAttr* p = n.attr("paper")) {
      std::int64_t a = 0;
      if (p->values.size() >= 2) {
        t.paperCode = 0;
        t.paperWidth = length(n, "paper", 0, 8500);
        t.paperHeight = length(n, "paper", 1, 11000);
        if (t.paperWidth < 1000 || t.paperHeight < 1000) error(n.line, "paper: smaller than one inch");
      } else if (!p->values.empty() && ui::parseResourceNumber(p->values[0], a)) {
        if (a < 1 || a > 118) error(n.line, "paper: code " + p->values[0] + " is unknown");
        else t.paperCode = static_cast<std::int16_t>(a);
      } else {
        const std::string name = rt::LOWER(n.str("paper"));
        auto it = std::find_if(kPapers.begin(), kPapers.end(), [&](const Named& k) { return name == k.name; });
        if (it == kPapers.end()) error(n.line, "paper: '" + name + "' is unknown");
        else t.paperCode = static_cast<std::int16_t>(it->code);
      }
    }
    const std::string o = rt::LOWER(n.str("orientation", "portrait"));
    if (o != "portrait" && o != "landscape") error(n.line, "orientation: '" + o + "' is not portrait or landscape");
    // A wrong orientation is reported above and then read as portrait.
    t.landscape = o == "landscape";
    for (std::size_t i = 0; i < 4; ++i) t.margins[i] = length(n, "margins", i, 500);
    font(n, t.font);
    t.extra = extras(n, {"type", "filter", "order", "copies", "paper", "orientation", "margins", "font"});

    for (const auto& ch : n.children) {
      const std::string k = rt::LOWER(ch.kind);
      // File order is nesting order: the first break becomes the outermost group.
      if (k == "break") {
        TGroup g;
        group(ch, g);
        t.groups.push_back(std::move(g));
        continue;
      }
      TBand b;
      if (k == "detail") b.kind = TBandKind::Detail;
      else if (k == "header") b.kind = ch.flag("report") ? TBandKind::ReportHeader : TBandKind::PageHeader;
      else if (k == "footer") b.kind = ch.flag("report") ? TBandKind::ReportFooter : TBandKind::PageFooter;
      else {
        keepUnknown(ch, t.unknown, "in a report");
        continue;
      }
      // The kind must be set by now. A repeated band is not read at all, so its controls are
      // neither checked nor counted.
      if (t.band(b.kind)) {
        error(ch.line, "a second " + bandWord(b.kind));
        continue;
      }
      band(ch, b);
      t.bands.push_back(std::move(b));
    }
    // Has to come after paper, orientation and margins, as the margins are held against the turned
    // page. On custom paper 8500 wide in portrait, left 4000 and right 4500 add up to 8500 and are
    // refused, because no width remains.
    Thou pw = 0, ph = 0;
    t.pageSize(pw, ph);
    if (t.margins[0] + t.margins[2] >= pw || t.margins[1] + t.margins[3] >= ph)
      error(n.line, "margins: nothing of the page is left inside them");
  }

  // The default covers the detail; group bands do not get here, since group() words its own
  // message.
  static std::string bandWord(TBandKind k) {
    switch (k) {
      case TBandKind::PageHeader: return "page header";
      case TBandKind::PageFooter: return "page footer";
      case TBandKind::ReportHeader: return "report header";
      case TBandKind::ReportFooter: return "report footer";
      default: return "detail";
    }
  }

  // To be called before report(), or keepUnknown() could warn about the same line again.
  void noteUnknownKind(int line) { unknownKinds_[line] = true; }

 private:
  static constexpr Thou kMax = TemplateFile::kMaxLength;
  TemplateLoad& out_;
  std::size_t controls_ = 0;
  // Keyed by line; the presence of a key is what counts, not its value.
  std::unordered_map<int, bool> unknownKinds_;
};

// Nesting deeper than a template has room for (report, break, band, control
// and what a newer build may put inside).
int depth(const ui::ResourceNode& n) {
  // A node without children counts 1, so report, break, header and control make 4.
  int d = 0;
  for (const auto& c : n.children) d = std::max(d, depth(c));
  return d + 1;
}

void appendAttrs(ui::ResourceNode& n, const std::vector<ui::ResourceAttr>& extra) {
  for (const auto& a : extra) n.attrs.push_back(a);
}

std::string num(std::int64_t v) { return std::to_string(v); }

// A text of the file ends on its line: a line break becomes the runtime's
// "|" (a space in a filter or an order).
std::string oneLine(std::string_view s, char breakAs = '|') {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      // The '\r' of a "\r\n" pair is skipped and its '\n' makes the break, so "a\r\nb\rc" becomes
      // "a|b|c" rather than gaining an empty line.
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;
      out += breakAs;
    } else {
      out += s[i] == '\n' ? breakAs : s[i];
    }
  }
  return out;
}

// Writes the whole font as soon as one part differs from `def`. A missing size or colour becomes
// an empty value, which keeps the parts after it in their positions.
void putFont(ui::ResourceNode& n, const Font& f, const Font& def) {
  if (f.name == def.name && f.size == def.size && f.style == def.style && f.colour == def.colour) return;
  n.set("font", {f.name, f.size > 0 ? num(static_cast<std::int64_t>(f.size)) : std::string(), num(f.style),
                 f.colour == kNoColour ? std::string() : num(f.colour)});
}

// The inverse of control(): most attributes are left out when they hold the value the reader would
// assume, which keeps the file short and reads back the same.
ui::ResourceNode controlNode(const TControl& c) {
  ui::ResourceNode n;
  for (const auto& k : kControlKinds)
    if (k.kind == c.kind) n.kind = k.name;
  n.label = c.name;
  switch (c.kind) {
    case TControlKind::Field: n.set("use", {oneLine(c.text, ' ')}); break;
    case TControlKind::Image:
      // An expression goes into the node's text and a plain file name into `file`; control()
      // brings both back into c.text.
      if (!c.text.empty() && c.text[0] == '=') {
        n.text = oneLine(c.text, ' ');
        n.hasText = true;
      } else {
        n.set("file", {c.text});
      }
      break;
    default:
      // A fixed text keeps its text even when empty; the other kinds here omit an empty one.
      if (!c.text.empty() || c.kind == TControlKind::Text) {
        // In an expression a line break is mere spacing, and a '|' put in its place would become
        // part of the expression.
        n.text = oneLine(c.text, c.kind == TControlKind::Expression || c.kind == TControlKind::Total ? ' ' : '|');
        n.hasText = true;
      }
  }
  if (!c.picture.empty()) n.set("picture", {c.picture});
  n.set("at", {num(c.at.x), num(c.at.y), c.at.w == kAutoWidth ? "auto" : num(c.at.w), num(c.at.h)});
  // Font{} is also what a TControl starts with, so a font left out here comes back as the same
  // font.
  if (c.kind != TControlKind::Line && c.kind != TControlKind::Box && c.kind != TControlKind::Ellipse &&
      c.kind != TControlKind::Image)
    putFont(n, c.font, Font{});
  if (c.align == Align::Right) n.set("align", {"right"});
  else if (c.align == Align::Center) n.set("align", {"center"});
  else if (c.align == Align::Decimal) n.set("align", {"decimal"});
  if (c.fill != kNoColour) n.set("fill", {num(c.fill)});
  if (c.border != kNoColour) n.set("color", {num(c.border)});
  if (c.lineWidth != 10) n.set("width", {num(c.lineWidth)});
  if (c.hidden) n.attrs.push_back({"hidden", {}});
  if (c.resize) n.attrs.push_back({"resize", {}});
  if (c.kind == TControlKind::Total) {
    n.set("function", {kTotals[static_cast<std::size_t>(c.total)]});
    n.set("reset", {kResets[static_cast<std::size_t>(c.reset)]});
  }
  appendAttrs(n, c.extra);
  return n;
}

// Page and group headers are both written as plain `header`; on reading, the parent (report or
// break) tells them apart, and the `report` flag marks report bands.
ui::ResourceNode bandNode(const TBand& b) {
  ui::ResourceNode n;
  switch (b.kind) {
    case TBandKind::PageHeader: n.kind = "header"; break;
    case TBandKind::ReportHeader: n.kind = "header"; n.attrs.push_back({"report", {}}); break;
    case TBandKind::GroupHeader: n.kind = "header"; break;
    case TBandKind::PageFooter: n.kind = "footer"; break;
    case TBandKind::ReportFooter: n.kind = "footer"; n.attrs.push_back({"report", {}}); break;
    case TBandKind::GroupFooter: n.kind = "footer"; break;
    case TBandKind::Detail: n.kind = "detail"; break;
  }
  n.label = b.name;
  if (b.height > 0) n.set("height", {num(b.height)});
  if (b.fill != kNoColour) n.set("fill", {num(b.fill)});
  if (b.pageBefore) n.attrs.push_back({"pagebefore", {}});
  if (b.pageAfter) n.attrs.push_back({"pageafter", {}});
  appendAttrs(n, b.extra);
  for (const auto& c : b.controls) n.children.push_back(controlNode(c));
  for (const auto& u : b.unknown) n.children.push_back(u);
  return n;
}

}  // namespace

// Splits at commas and drops the signs, so the result does not tell the sort direction: "+Name,
// -Date,," gives "Name" and "Date".
std::vector<std::string> orderParts(std::string_view order) {
  std::vector<std::string> out;
  while (!order.empty()) {
    const std::size_t comma = order.find(',');
    std::string_view part = order.substr(0, comma);
    // Without a further comma the rest is the last part, and emptying `order` ends the loop.
    order = comma == std::string_view::npos ? std::string_view() : order.substr(comma + 1);
    while (!part.empty() && (part.front() == ' ' || part.front() == '+' || part.front() == '-')) part.remove_prefix(1);
    part = rt::clipView(part);
    if (!part.empty()) out.emplace_back(part);
  }
  return out;
}

TemplateLoad TemplateFile::parse(std::string_view text) {
  TemplateLoad out;
  if (text.size() > kMaxSize) {
    out.errors.push_back({0, "the file is larger than " + std::to_string(kMaxSize / (1024 * 1024)) + " MB"});
    return out;
  }
  ui::ResourceFile f = ui::ResourceParser::parse(text, "template");
  Reader r(out);
  // The sorting rests on the parser's wording: a message that begins with "unknown kind" becomes a
  // warning, another one an error. Changing that wording would make files with new kinds unusable.
  for (const auto& e : f.errors) {
    // A kind this build does not know is a newer build's: kept, not fatal.
    if (e.message.rfind("unknown kind", 0) == 0) {
      r.warning(e.line, e.message + "; kept as it is");
      r.noteUnknownKind(e.line);
    } else {
      r.error(e.line, e.message);
    }
  }
  // Points into f.nodes, so `f` must stay unchanged until the report is read. Top-level nodes of
  // other kinds are passed over.
  const ui::ResourceNode* report = nullptr;
  for (const auto& n : f.nodes) {
    if (!ui::sameName(n.kind, "report")) continue;
    if (report) {
      r.error(n.line, "a second report in one file");
      break;
    }
    report = &n;
  }
  if (!report) {
    // Added just when nothing else was found, since an earlier fault may be the reason that the
    // report is missing.
    if (out.errors.empty()) r.error(1, "no report in the file");
    return out;
  }
  // Checked before the walk. The deepest chain the model itself uses has 4 levels, so the limit of
  // 8 leaves room for kept unknown nodes.
  if (depth(*report) > kMaxDepth) {
    r.error(report->line, "nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return out;
  }
  r.report(*report);
  // Warnings do not count. With ok false, `tpl` may still be partly filled, so callers must look
  // at ok first.
  out.ok = out.errors.empty();
  return out;
}

TemplateLoad TemplateFile::load(const std::string& path) {
  // A regular file up to the limit, as any file the user names is read: a
  // pipe is never waited on, a device never read on.
  std::string text, why;
  // The limit already applies while reading; parse() tests it again for callers that pass text
  // directly.
  if (!rt::readRegularFile(path, kMaxSize, text, &why)) {
    TemplateLoad out;
    out.errors.push_back({0, "the file cannot be read: " + why});
    return out;
  }
  return parse(text);
}

ui::ResourceNode TemplateFile::toNode(const Template& t) {
  ui::ResourceNode n;
  n.kind = "report";
  n.text = oneLine(t.name);
  n.hasText = true;
  n.set("type", {oneLine(t.reportType, ' ')});
  if (!t.filter.empty()) n.set("filter", {oneLine(t.filter, ' ')});
  if (!t.order.empty()) n.set("order", {oneLine(t.order, ' ')});
  if (t.copies != 1) n.set("copies", {num(t.copies)});
  // Two numbers are what the reader takes as custom paper, so code 0 needs no mark of its own.
  if (t.paperCode == 0) {
    n.set("paper", {num(t.paperWidth), num(t.paperHeight)});
  } else {
    // Code 9 is written as "a4"; code 10 has no name in the table and is written as "10".
    auto it = std::find_if(kPapers.begin(), kPapers.end(), [&](const Named& k) { return k.code == t.paperCode; });
    n.set("paper", {it != kPapers.end() ? std::string(it->name) : num(t.paperCode)});
  }
  n.set("orientation", {t.landscape ? "landscape" : "portrait"});
  n.set("margins", {num(t.margins[0]), num(t.margins[1]), num(t.margins[2]), num(t.margins[3])});
  n.set("font", {t.font.name, num(static_cast<std::int64_t>(t.font.size)), num(t.font.style),
                 t.font.colour == kNoColour ? std::string() : num(t.font.colour)});
  appendAttrs(n, t.extra);
  // Page and report bands first, the breaks outermost first, the detail.
  for (const auto& b : t.bands)
    if (b.kind != TBandKind::Detail) n.children.push_back(bandNode(b));
  for (const auto& g : t.groups) {
    ui::ResourceNode gn;
    gn.kind = "break";
    gn.label = g.name;
    gn.set("on", {oneLine(g.on, ' ')});
    appendAttrs(gn, g.extra);
    // The flags decide, not the contents: a header band filled without hasHeader is not written.
    if (g.hasHeader) gn.children.push_back(bandNode(g.header));
    if (g.hasFooter) gn.children.push_back(bandNode(g.footer));
    for (const auto& u : g.unknown) gn.children.push_back(u);
    n.children.push_back(std::move(gn));
  }
  // The detail follows the breaks wherever it stood in `bands`; the reader accepts the bands in
  // either order.
  if (const TBand* d = t.band(TBandKind::Detail)) n.children.push_back(bandNode(*d));
  for (const auto& u : t.unknown) n.children.push_back(u);
  return n;
}

std::string TemplateFile::write(const Template& t) {
  return ui::ResourceWriter::write(toNode(t));
}

bool TemplateFile::save(const Template& t, const std::string& path, std::string& error) {
  // The full text exists before the file is touched, and replaceFile() reports a failure through
  // `error`.
  const std::string text = write(t);
  return rt::replaceFile(path, {text}, &error);
}

}  // namespace report
