/*
 * Turns a parsed `report` node into a finished ReportLayout. The node overload reads paper,
 * margins and font, gathers the bands in a temporary list, and then fills in the positions the
 * resource left out, since those depend on the page size and on the header and footer heights. The
 * label overload looks the node up in the resource library and keeps each finished layout in a
 * process-wide map behind a mutex, handing out copies. The small attribute readers are shared by
 * report, bands and controls, so all three follow the same rules for `at` and fonts.
 */
#include "report/ReportLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "rt/Strings.h"
#include "ui/ResourceLibrary.h"
#include "ui/ResourceNode.h"

namespace report {

namespace {

// x, y, w, h of an `at`; `given` tells which were written.
Rect readAt(const ui::ResourceNode& n, bool given[4]) {
  // A blank place counts as not written: `at=,,,1000` gives h = 1000 with only given[3] true, and
  // x, y and w stay 0.
  Rect r;
  Thou* v[4] = {&r.x, &r.y, &r.w, &r.h};
  for (std::size_t i = 0; i < 4; ++i) {
    std::int64_t x = 0;
    given[i] = n.numAt("at", i, x);
    *v[i] = given[i] ? static_cast<Thou>(x) : 0;
  }
  return r;
}

Rect readAt(const ui::ResourceNode& n) {
  bool g[4];
  return readAt(n, g);
}

// The `font` list comes first and the single attributes refine it. The flags only add style bits,
// so nothing here takes away the bold that a weight of 700 or more has set, and a `color`
// attribute wins over the colour in the fourth place of `font`.
void readFont(const ui::ResourceNode& n, Font& f) {
  if (n.has("font")) {
    f.name = n.str("font");
    std::int64_t v = 0;
    if (n.numAt("font", 1, v)) f.size = static_cast<double>(v);
    if (n.numAt("font", 2, v) && v >= 700) f.style |= kBold;
    if (n.numAt("font", 3, v)) f.colour = static_cast<Colour>(v);
  }
  if (n.flag("bold")) f.style |= kBold;
  if (n.flag("italic")) f.style |= kItalic;
  if (n.flag("underline")) f.style |= kUnderline;
  if (n.flag("strikeout")) f.style |= kStrikeOut;
  if (n.has("color")) f.colour = static_cast<Colour>(n.color("color"));
}

Align readAlign(const ui::ResourceNode& n) {
  const std::string a = rt::LOWER(n.str("align"));
  if (a == "right") return Align::Right;
  if (a == "center" || a == "centre") return Align::Center;
  if (a == "decimal") return Align::Decimal;
  return Align::Left;
}

// Returns false for a kind that is no drawable control, before any field of `c` is changed;
// readControls relies on this when it reuses the same object for a group.
bool readControl(const ui::ResourceNode& n, Control& c) {
  const std::string k = rt::LOWER(n.kind);
  if (k == "string" || k == "prompt") c.kind = ControlKind::String;
  else if (k == "text") c.kind = ControlKind::Text;
  else if (k == "box" || k == "panel" || k == "region") c.kind = ControlKind::Box;
  else if (k == "line") c.kind = ControlKind::Line;
  else if (k == "image") c.kind = ControlKind::Image;
  else if (k == "ellipse") {
    c.kind = ControlKind::Box;
    c.ellipse = true;
  }
  else return false;
  c.name = n.label;
  c.use = n.str("use");
  c.text = n.text;
  c.picture = n.str("picture");
  bool given[4];
  c.at = readAt(n, given);
  const ui::ResourceAttr* at = n.attr("at");
  // A written 0 differs from a missing width: `at=0,0,0,167` keeps autoWidth false and prints
  // nothing, while `at=0,0` or the word "auto" in the third place makes the width automatic.
  c.autoWidth = !given[2] || (at && at->values.size() > 2 && ui::sameName(at->values[2], "auto"));
  c.align = readAlign(n);
  c.decimalOffset = static_cast<Thou>(n.num("offset", 0));
  c.hidden = n.flag("hidden");
  c.resize = n.flag("resize");
  c.pageNo = n.flag("pageno");
  c.pageOfPages = n.flag("pageofpages");
  c.rounded = n.flag("round") || n.flag("rounded");
  c.fill = static_cast<Colour>(n.color("fill"));
  // On boxes and lines `color` means the border, so readFont, which would take it as the text
  // colour, runs only for the other kinds. A line without a colour becomes black (0), while a box
  // keeps kNoColour and so has no border.
  if (c.kind == ControlKind::Box || c.kind == ControlKind::Line) {
    c.border = static_cast<Colour>(n.color("color"));
    if (c.kind == ControlKind::Line && c.border == kNoColour) c.border = 0;
    c.lineWidth = static_cast<Thou>(n.num("width", 10));
  } else {
    readFont(n, c.font);
  }
  if (c.kind == ControlKind::Image) {
    c.imagePath = n.has("file") ? n.str("file") : n.has("src") ? n.str("src") : n.text;
  }
  return true;
}

// Controls of a band. A group is a control of its own (so that it can be
// hidden as one) followed by its members, which keep their positions.
void readControls(const ui::ResourceNode& n, Band& b, int parent) {
  for (const auto& ch : n.children) {
    Control c;
    c.parent = parent;
    if (readControl(ch, c)) {
      b.controls.push_back(std::move(c));
    } else if (ui::sameName(ch.kind, "group")) {
      c.kind = ControlKind::Group;
      c.name = ch.label;
      c.at = readAt(ch);
      c.hidden = ch.flag("hidden");
      b.controls.push_back(std::move(c));
      // The group is pushed before its members, so its index is the current size less one, and a
      // parent's index is always lower than its children's. An index stays valid when push_back
      // moves the vector's storage; a pointer would not.
      readControls(ch, b, static_cast<int>(b.controls.size()) - 1);
    }
  }
}

// Keeps a written 0 for x or y, which is a valid place, apart from a missing one until the page
// size is known.
struct Placed {
  Band band;
  bool xy = false;  // x and y written
};

void readBands(const ui::ResourceNode& n, std::vector<Placed>& out) {
  for (const auto& ch : n.children) {
    const std::string k = rt::LOWER(ch.kind);
    if (k == "break") {
      // Breaks, nested ones too, are flattened in document order; the break itself leaves no band
      // behind.
      readBands(ch, out);
      continue;
    }
    Placed p;
    if (k == "header") p.band.kind = BandKind::Header;
    else if (k == "footer") p.band.kind = BandKind::Footer;
    else if (k == "form") p.band.kind = BandKind::Form;
    else if (k == "detail" || k == "band") p.band.kind = BandKind::Detail;
    else continue;
    // Headers and footers inside a break are printed by the procedure.
    if (ui::sameName(n.kind, "break") && p.band.kind != BandKind::Form) p.band.kind = BandKind::Detail;
    p.band.name = ch.label;
    bool g[4];
    p.band.at = readAt(ch, g);
    p.xy = g[0] && g[1];
    readFont(ch, p.band.font);
    p.band.fill = static_cast<Colour>(ch.color("fill"));
    p.band.pageBefore = ch.flag("pagebefore");
    p.band.pageAfter = ch.flag("pageafter");
    p.band.clip = ch.flag("clip");
    readControls(ch, p.band, -1);
    out.push_back(std::move(p));
  }
}

void readPaper(const ui::ResourceNode& n, ReportLayout& l) {
  if (!n.has("paper")) return;
  std::int64_t w = 0, h = 0;
  // The pair is tested first because a pair would also pass the single-number test below. Two
  // numbers are a custom size (code 0), one number is a paper code, and anything else is looked up
  // as a name.
  if (n.numAt("paper", 0, w) && n.numAt("paper", 1, h)) {
    l.paperCode = 0;
    l.paperWidth = static_cast<Thou>(w);
    l.paperHeight = static_cast<Thou>(h);
    return;
  }
  if (n.numAt("paper", 0, w)) {
    l.paperCode = static_cast<std::int16_t>(w);
    return;
  }
  static const struct {
    const char* name;
    int code;
  } kNames[] = {{"letter", 1}, {"tabloid", 3}, {"ledger", 4}, {"legal", 5}, {"statement", 6},
                {"executive", 7}, {"a3", 8}, {"a4", 9}, {"a5", 11}, {"b4", 12}, {"b5", 13}, {"folio", 14}};
  const std::string p = rt::LOWER(n.str("paper"));
  // An unknown name matches nothing and leaves the default code 1, Letter.
  for (const auto& k : kNames)
    if (p == k.name) l.paperCode = static_cast<std::int16_t>(k.code);
}

}  // namespace

bool loadReportLayout(const ui::ResourceNode& n, ReportLayout& l, std::string* error) {
  if (!ui::sameName(n.kind, "report")) {
    if (error) *error = n.label + " is a " + n.kind + ", not a report";
    return false;
  }
  // Clears whatever a reused layout held. The kind check stands before it, so a rejected node
  // leaves the caller's layout as it was.
  l = ReportLayout{};
  l.name = n.label;
  l.title = n.text;
  readPaper(n, l);
  l.landscape = ui::sameName(n.str("orientation"), "landscape") || n.flag("landscape");
  readFont(n, l.font);
  l.copies = static_cast<int>(std::max<std::int64_t>(1, n.num("copies", 1)));
  l.collate = n.flag("collate");

  Thou pw = l.paperWidth, ph = l.paperHeight;
  if (pw <= 0 || ph <= 0) paperSizeThou(l.paperCode, pw, ph);
  // The swap comes before the margins are applied, so everything below is measured on the turned
  // page: landscape Letter is 11000 x 8500, and default margins leave innerW = 10000.
  if (l.landscape) std::swap(pw, ph);
  // Left, top, right, bottom; each one not written keeps half an inch.
  Thou m[4] = {500, 500, 500, 500};
  for (std::size_t i = 0; i < 4; ++i) {
    std::int64_t v = 0;
    if (n.numAt("margins", i, v)) m[i] = static_cast<Thou>(v);
  }
  const Thou innerW = pw - m[0] - m[2];

  std::vector<Placed> bands;
  readBands(n, bands);
  // Without a footer the detail area runs down to the bottom margin, hence the starting value of
  // footerY.
  Thou headerH = 0, footerH = 0, footerY = ph - m[3];
  for (auto& p : bands) {
    Band& b = p.band;
    if (b.kind == BandKind::Detail) continue;
    // Both coordinates must be written to count; with only one, both are taken from the margins.
    if (!p.xy) {
      b.at.x = m[0];
      if (b.kind == BandKind::Header) b.at.y = m[1];
      else if (b.kind == BandKind::Footer) b.at.y = ph - m[3] - b.at.h;
      else b.at.y = m[1];
    }
    if (b.at.w <= 0) b.at.w = innerW;
    if (b.kind == BandKind::Form && b.at.h <= 0) b.at.h = ph - m[1] - m[3];
    // Only the first header that gives a non-zero height shapes the detail area, and the same goes
    // for footers. The height is measured from the top margin, so a header placed lower on the
    // page pushes the details down further.
    if (b.kind == BandKind::Header && headerH == 0) headerH = b.at.y + b.at.h - m[1];
    if (b.kind == BandKind::Footer && footerH == 0) {
      footerH = b.at.h;
      footerY = b.at.y;
    }
  }
  bool g[4];
  const Rect at = readAt(n, g);
  // The report's own `at` counts only when all four values are written. Otherwise, on landscape
  // Letter with default margins, a 1000 header and a 300 footer, the area starts at y = 1500, the
  // footer at 7700, and the height is 6200.
  if (g[0] && g[1] && g[2] && g[3]) {
    l.at = at;
  } else {
    l.at.x = m[0];
    l.at.y = m[1] + std::max<Thou>(headerH, 0);
    l.at.w = innerW;
    l.at.h = footerY - l.at.y;
  }
  for (auto& p : bands) l.bands.push_back(std::move(p.band));
  return true;
}

bool loadReportLayout(std::string_view label, ReportLayout& out, std::string* error) {
  const std::shared_ptr<const ui::ResourceNode> n = ui::ResourceLibrary::instance().findShared(label);
  if (!n) {
    if (error) *error = "no report " + std::string(label) + " in the resources";
    return false;
  }
  // A report is laid out from its resource once while that resource stands
  // (a replaced file is laid out again); each run takes a copy to work on.
  struct Laid {
    // Holding the node keeps its address from being reused, so comparing pointers is enough to
    // tell a replaced resource from the one laid out.
    std::shared_ptr<const ui::ResourceNode> node;
    ReportLayout layout;
  };
  static std::mutex mu;
  static std::map<std::string, Laid, std::less<>> laid;
  {
    std::lock_guard lock(mu);
    if (const auto it = laid.find(label); it != laid.end() && it->second.node == n) {
      out = it->second.layout;
      return true;
    }
  }
  // Built outside the lock, so two threads may lay out the same label at once; the later one
  // simply replaces the entry. A failed load is not stored.
  if (!loadReportLayout(*n, out, error)) return false;
  std::lock_guard lock(mu);
  laid[std::string(label)] = Laid{n, out};
  return true;
}

}  // namespace report
