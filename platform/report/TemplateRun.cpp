/*
 * Turns a report template into an engine layout and prints it row by row, with breaks and totals.
 * templateLayout() builds the bands and controls, and compile() compiles the expressions and binds
 * them to the engine by names that both sides derive from a control's index. That works because
 * both walk the template through bandOrder(), so the template must stay unchanged from
 * construction to the end of the run. A run needs compile() first, then begin(), step() until it
 * answers false, and finish(); run() does the last three in one go. The caller's TemplateRows
 * supplies rows, saved row values and images.
 */
#include "report/TemplateRun.h"

#include <algorithm>
#include <cmath>

#include "rt/Decimal.h"
#include "rt/Strings.h"

namespace report {

namespace {

// compile() finds the engine's bands again by these labels. Group bands get an empty one here, as
// their label depends on the level and is filled in later by templateLayout().
const char* bandLabel(TBandKind k) {
  switch (k) {
    case TBandKind::PageHeader: return "?PAGEHEADER";
    case TBandKind::PageFooter: return "?PAGEFOOTER";
    case TBandKind::ReportHeader: return "?REPORTHEADER";
    case TBandKind::ReportFooter: return "?REPORTFOOTER";
    case TBandKind::Detail: return "?DETAIL";
    default: return "";
  }
}

// Levels count from 0 and labels from 1, so the header of level 0 is "?BREAK1HEADER".
std::string groupLabel(std::size_t level, bool header) {
  return "?BREAK" + std::to_string(level + 1) + (header ? "HEADER" : "FOOTER");
}

// A line of text in the font, as the engine measures it closely enough for
// placing page bands (points to thousandths of an inch, with leading).
Thou lineHeight(const Font& f, const Font& reportFont) {
  // The control's size wins, then the report's, then 8 points. For 8 points: 8 * 1000 / 72 * 1.2 =
  // 133.3, rounded up to 134.
  const double pt = f.size > 0 ? f.size : reportFont.size > 0 ? reportFont.size : 8;
  return static_cast<Thou>(std::ceil(pt * 1000.0 / 72.0 * 1.2));
}

// Translates one template control. use is the name under which the engine asks for the value, and
// it must be the one that useName() gives for the same index, or the binding made in compile()
// will not meet it.
Control engineControl(const TControl& t, const std::string& use) {
  Control c;
  c.name = t.name;
  c.at = t.at;
  c.autoWidth = t.at.w == kAutoWidth;
  // The marker for auto width is no real measure, so it becomes a flag and a width of 0.
  if (c.autoWidth) c.at.w = 0;
  c.font = t.font;
  c.align = t.align;
  c.fill = t.fill;
  c.border = t.border;
  c.lineWidth = t.lineWidth;
  c.hidden = t.hidden;
  c.picture = t.picture;
  switch (t.kind) {
    case TControlKind::Text:
      c.kind = ControlKind::String;
      c.text = t.text;
      c.pageOfPages = t.text.find("<#>") != std::string::npos || t.text.find("<##>") != std::string::npos;
      break;
    case TControlKind::Field:
    case TControlKind::Expression:
    case TControlKind::Total:
      c.kind = ControlKind::String;
      c.use = use;
      break;
    case TControlKind::TextBlock:
      c.kind = ControlKind::Text;
      c.resize = t.resize;
      // A leading '=' makes the block an expression, read through its bound name; otherwise the
      // text is fixed.
      if (!t.text.empty() && t.text[0] == '=') c.use = use;
      else c.text = t.text;
      break;
    case TControlKind::Line:
      c.kind = ControlKind::Line;
      // A line is drawn in its border colour, so one without a colour gets 0 here.
      if (c.border == kNoColour) c.border = 0;
      break;
    case TControlKind::Box: c.kind = ControlKind::Box; break;
    case TControlKind::Ellipse:
      c.kind = ControlKind::Box;
      c.ellipse = true;
      break;
    case TControlKind::Image:
      c.kind = ControlKind::Image;
      // An image given by an expression gets no path yet; printBand() works it out each time its
      // band prints.
      if (t.text.empty() || t.text[0] != '=') c.imagePath = t.text;
      break;
  }
  return c;
}

// The bands in the order the engine holds them; control indices follow it.
std::vector<const TBand*> bandOrder(const Template& t) {
  // The pointers lead into the template, and callers compare them to tell group bands apart. A
  // change of order here shifts control indexes for the layout and compile() alike, so both must
  // go on using this list.
  std::vector<const TBand*> out;
  for (TBandKind k : {TBandKind::PageHeader, TBandKind::PageFooter, TBandKind::ReportHeader, TBandKind::Detail,
                      TBandKind::ReportFooter})
    if (const TBand* b = t.band(k)) out.push_back(b);
  for (const auto& g : t.groups) {
    if (g.hasHeader) out.push_back(&g.header);
    if (g.hasFooter) out.push_back(&g.footer);
  }
  return out;
}

// A field is known by its own text, so two fields with the same text share a name and a value.
// Computed controls get a name from their index across all bands, such as "#7", which keeps equal
// expressions apart.
std::string useName(const TControl& c, int index) {
  switch (c.kind) {
    case TControlKind::Field: return c.text;
    case TControlKind::Expression:
    case TControlKind::Total:
    case TControlKind::TextBlock: return "#" + std::to_string(index);
    default: return {};
  }
}

}  // namespace

// A set height wins. Otherwise the band reaches down to the lowest visible control: text at y 100
// without a height, in 8 points, ends at 100 + 134 = 234. Lines without a positive height count by
// their y alone, and a band with no visible controls gives 0.
Thou templateBandHeight(const TBand& b, const Font& reportFont) {
  if (b.height > 0) return b.height;
  Thou h = 0;
  for (const auto& c : b.controls) {
    if (c.hidden) continue;
    Thou ch = c.at.h;
    if (ch <= 0 && c.kind != TControlKind::Line) ch = lineHeight(c.font, reportFont);
    h = std::max(h, c.at.y + std::max<Thou>(ch, 0));
  }
  return h;
}

ReportLayout templateLayout(const Template& t) {
  ReportLayout l;
  l.name = t.name;
  l.title = t.name;
  l.paperCode = t.paperCode;
  l.paperWidth = t.paperWidth;
  l.paperHeight = t.paperHeight;
  l.landscape = t.landscape;
  l.font = t.font;
  l.copies = t.copies;
  Thou pw = 0, ph = 0;
  t.pageSize(pw, ph);
  const Thou innerW = pw - t.margins[0] - t.margins[2];
  Thou headerH = 0, footerH = 0;
  // Runs on across the bands and is not reset for each, just as in compile().
  int index = 0;
  for (const TBand* tb : bandOrder(t)) {
    Band b;
    switch (tb->kind) {
      case TBandKind::PageHeader:
        b.kind = BandKind::Header;
        headerH = templateBandHeight(*tb, t.font);
        b.at = {t.margins[0], t.margins[1], innerW, headerH};
        break;
      case TBandKind::PageFooter:
        b.kind = BandKind::Footer;
        footerH = templateBandHeight(*tb, t.font);
        // The footer is measured up from the bottom margin: on a page 11000 high with a margin of
        // 500 and a footer of 300, it starts at 10200.
        b.at = {t.margins[0], ph - t.margins[3] - footerH, innerW, footerH};
        break;
      default:
        b.kind = BandKind::Detail;
        // Position and width stay 0 and the height is passed on as set, even when it is 0, unlike
        // page bands, whose place on the paper depends on a known height.
        b.at = {0, 0, 0, tb->height};
        break;
    }
    b.name = bandLabel(tb->kind);
    b.fill = tb->fill;
    b.pageBefore = tb->pageBefore;
    b.pageAfter = tb->pageAfter;
    for (const auto& c : tb->controls) b.controls.push_back(engineControl(c, useName(c, index++)));
    l.bands.push_back(std::move(b));
  }
  // Group bands are named by level.
  std::size_t bi = 0;
  // The second walk follows the same order, so bi points at the engine band made from tb.
  // Comparing addresses tells the level, which the band itself does not hold.
  for (const TBand* tb : bandOrder(t)) {
    if (tb->kind == TBandKind::GroupHeader || tb->kind == TBandKind::GroupFooter) {
      for (std::size_t g = 0; g < t.groups.size(); ++g)
        if (tb == &t.groups[g].header || tb == &t.groups[g].footer)
          l.bands[bi].name = groupLabel(g, tb->kind == TBandKind::GroupHeader);
    }
    ++bi;
  }
  // What is left between header and footer. On a page 11000 high with margins of 500, a header of
  // 400 and a footer of 300, it starts at 900 and is 11000 - 500 - 300 - 900 = 9300 high.
  l.at = {t.margins[0], t.margins[1] + headerH, innerW, ph - t.margins[3] - footerH - (t.margins[1] + headerH)};
  return l;
}

// ---- the run

namespace {

// Running state of one total. The kind decides which members add() keeps up, so it must be set
// before the first value; reset() leaves the kind alone.
struct Accumulator {
  TotalKind kind = TotalKind::Sum;
  rt::Decimal sum;
  long count = 0;
  rt::Value extreme;
  bool any = false;

  void reset() {
    sum = rt::Decimal();
    count = 0;
    extreme = rt::Value();
    any = false;
  }
  void add(const rt::Value& v) {
    ++count;
    if (kind == TotalKind::Sum || kind == TotalKind::Average) sum += v.toDecimal();
    if (kind == TotalKind::Minimum || kind == TotalKind::Maximum) {
      // The first value is taken without a comparison, as extreme holds nothing meaningful until
      // any is set.
      const int c = any ? rt::compareValues(v, extreme) : 0;
      if (!any || (kind == TotalKind::Minimum ? c < 0 : c > 0)) extreme = v;
      any = true;
    }
  }
  rt::Value value() const {
    switch (kind) {
      case TotalKind::Sum: return sum;
      case TotalKind::Count: return static_cast<std::int64_t>(count);
      case TotalKind::Average:
        // An average over no values answers zero, which avoids a division by zero.
        return count ? rt::Decimal::divide(sum, rt::Decimal(static_cast<std::int64_t>(count)), 6) : rt::Decimal();
      default: return extreme;
    }
  }
};

}  // namespace

// Working state of a run. Template and names are held by reference and must outlive it.
struct TemplateRun::Impl {
  const Template& t;
  const rt::Binder& names;
  struct Ctl {
    const TControl* tc = nullptr;
    const TBand* band = nullptr;
    // The control's index in the engine, the same number that templateLayout() counted.
    int engine = -1;
    std::unique_ptr<rt::Expression> expr;
    Accumulator acc;
    int level = -1;  // the break level whose change resets a group total
  };
  std::vector<Ctl> ctls;
  std::vector<std::unique_ptr<rt::Expression>> breaks;
  std::vector<rt::Value> lastKeys;
  std::vector<rt::Value> keys;
  long count = 0;
  bool begun = false;
  // Engine band numbers, where -1 stands for a band that the template lacks; printBand() passes
  // over those.
  int reportHeader = -1, reportFooter = -1, detail = -1;
  std::vector<int> groupHeader, groupFooter;

  Impl(const Template& tpl, const rt::Binder& b) : t(tpl), names(b) {}

  // Names a band for error messages. Groups are matched by address first, since the kind alone
  // would not tell which break is meant.
  static std::string where(const TBand& b, const Template& t) {
    for (std::size_t g = 0; g < t.groups.size(); ++g) {
      if (&b == &t.groups[g].header) return "Break " + std::to_string(g + 1) + " header";
      if (&b == &t.groups[g].footer) return "Break " + std::to_string(g + 1) + " footer";
    }
    switch (b.kind) {
      case TBandKind::PageHeader: return "Page header";
      case TBandKind::PageFooter: return "Page footer";
      case TBandKind::ReportHeader: return "Report header";
      case TBandKind::ReportFooter: return "Report footer";
      default: return "Detail";
    }
  }

  // Tells which break a group total belongs to: in a break's own header or footer that break, in
  // other bands the innermost one.
  int levelOf(const TBand& b) const {
    for (std::size_t g = 0; g < t.groups.size(); ++g)
      if (&b == &t.groups[g].header || &b == &t.groups[g].footer) return static_cast<int>(g);
    return static_cast<int>(t.groups.size()) - 1;  // the innermost break, -1 when none
  }
};

// The layout is taken from the template here, while the expressions wait for compile().
TemplateRun::TemplateRun(const Template& t, const rt::Binder& names)
    : impl_(std::make_unique<Impl>(t, names)), report_(std::make_unique<Report>(templateLayout(t))) {}

TemplateRun::~TemplateRun() = default;

// Works in three passes: compile the controls, compile the breaks, then bind values and look up
// bands. The first fault stops it with a message that names the place, before anything is bound.
bool TemplateRun::compile(std::string& error) {
  Impl& m = *impl_;
  Report& r = *report_;
  m.ctls.clear();
  int index = 0;
  for (const TBand* tb : bandOrder(m.t)) {
    for (const auto& tc : tb->controls) {
      Impl::Ctl c;
      c.tc = &tc;
      c.band = tb;
      c.engine = index++;
      std::string text;
      switch (tc.kind) {
        case TControlKind::Field: text = tc.text; break;
        case TControlKind::Expression:
        case TControlKind::Total: text = tc.text; break;
        case TControlKind::TextBlock:
        case TControlKind::Image:
          // The sign is dropped before compiling. Without it the text stays empty, so no
          // expression is made and the control counts as fixed.
          if (!tc.text.empty() && tc.text[0] == '=') text = tc.text.substr(1);
          break;
        default: break;
      }
      // A count without an expression gets the constant 1, so each row adds one value to it.
      if (tc.kind == TControlKind::Total && tc.total == TotalKind::Count && rt::clipView(text).empty()) text = "1";
      if (!text.empty()) {
        std::string why;
        c.expr = rt::Expression::compile(text, m.names, why);
        if (!c.expr) {
          error = Impl::where(*tb, m.t) + ", " + (tc.kind == TControlKind::Field ? "field " : "expression ") + text +
                  ": " + why;
          return false;
        }
      }
      if (tc.kind == TControlKind::Total) {
        c.acc.kind = tc.total;
        // Totals that do not reset by group keep -1, which is below every break level, so a break
        // never resets them.
        c.level = tc.reset == TotalReset::Group ? m.levelOf(*tb) : -1;
      }
      m.ctls.push_back(std::move(c));
    }
  }
  m.breaks.clear();
  for (std::size_t g = 0; g < m.t.groups.size(); ++g) {
    std::string why;
    auto e = rt::Expression::compile(m.t.groups[g].on, m.names, why);
    if (!e) {
      error = "Break " + std::to_string(g + 1) + ", " + m.t.groups[g].on + ": " + why;
      return false;
    }
    m.breaks.push_back(std::move(e));
  }
  // The engine shows what the compiled expressions and totals answer.
  for (auto& c : m.ctls) {
    const std::string use = useName(*c.tc, c.engine);
    if (use.empty()) continue;
    if (c.tc->kind == TControlKind::Total) {
      // The engine keeps this pointer into m.ctls, so binding waits until the vector is complete;
      // growing it afterwards would move the accumulators. The value is read when the engine asks,
      // not now.
      const Accumulator* acc = &c.acc;
      r.bind(use, [acc] { return acc->value(); });
    } else if (c.expr) {
      const rt::Expression* e = c.expr.get();
      r.bind(use, [e] { return e->evaluate(); });
    }
  }
  m.reportHeader = r.band(bandLabel(TBandKind::ReportHeader));
  m.reportFooter = r.band(bandLabel(TBandKind::ReportFooter));
  m.detail = r.band(bandLabel(TBandKind::Detail));
  m.groupHeader.assign(m.t.groups.size(), -1);
  m.groupFooter.assign(m.t.groups.size(), -1);
  for (std::size_t g = 0; g < m.t.groups.size(); ++g) {
    if (m.t.groups[g].hasHeader) m.groupHeader[g] = r.band(groupLabel(g, true));
    if (m.t.groups[g].hasFooter) m.groupFooter[g] = r.band(groupLabel(g, false));
  }
  compiled_ = true;
  return true;
}

// Prints one band by engine number and prepares it first: images must be in place before the band
// is laid down. A callback for images takes precedence over an image's own expression.
void TemplateRun::printBand(TemplateRows& rows, int b) {
  Impl& m = *impl_;
  Report& r = *report_;
  if (b < 0) return;
  for (auto& c : m.ctls) {
    if (c.tc->kind != TControlKind::Image || r.bandOf(c.engine) != b) continue;
    if (rows.setImage) rows.setImage(r, c.engine, *c.tc);
    else if (c.expr) r.setImage(c.engine, rt::CLIP(c.expr->evaluate().toText()));
  }
  // A page ends before the band that does not fit, so that page totals
  // in its footer hold only the rows printed on it.
  if (r.wouldBreak(b)) {
    if (r.pageOpen()) r.endPage();
    for (auto& c : m.ctls)
      if (c.tc->kind == TControlKind::Total && c.tc->reset == TotalReset::Page) c.acc.reset();
  }
  r.print(b);
}

// Without a successful compile() the run does not begin, and then step() answers false and
// finish() answers 0. The engine is opened before the row source.
void TemplateRun::begin(TemplateRows& rows) {
  Impl& m = *impl_;
  m.count = 0;
  m.keys.assign(m.breaks.size(), rt::Value());
  m.begun = compiled_;
  if (!compiled_) return;
  report_->open();
  if (rows.open) rows.open();
}

// Handles at most maxRows rows, so a caller can do other work between calls. True means that the
// batch was used up and more rows may follow; false means that the rows have ended or the run was
// not begun.
bool TemplateRun::step(TemplateRows& rows, int maxRows) {
  Impl& m = *impl_;
  if (!m.begun) return false;
  const std::size_t levels = m.breaks.size();
  for (int i = 0; i < maxRows; ++i) {
    if (!rows.next || !rows.next()) return false;
    ++m.count;
    if (rows.save) rows.save();
    for (std::size_t g = 0; g < levels; ++g) m.keys[g] = m.breaks[g]->evaluate();
    // The first row has no previous keys to compare with, so it opens the report and all groups,
    // outermost first.
    if (m.count == 1) {
      printBand(rows, m.reportHeader);
      for (std::size_t g = 0; g < levels; ++g) printBand(rows, m.groupHeader[g]);
    } else {
      // k becomes the outermost break whose key changed, and stays at levels when none did. A
      // change there closes the breaks inside it too: with three levels and a change at 1, footers
      // 2 and 1 print, then headers 1 and 2. Text and number count as different even if they
      // compare equal.
      std::size_t k = levels;
      for (std::size_t g = 0; g < levels && k == levels; ++g)
        if (m.keys[g].isText() != m.lastKeys[g].isText() || rt::compareValues(m.keys[g], m.lastKeys[g]) != 0) k = g;
      if (k < levels) {
        // The footers close their groups with the previous row's values.
        if (rows.restorePrevious) rows.restorePrevious();
        for (std::size_t g = levels; g-- > k;) printBand(rows, m.groupFooter[g]);
        // The new row must be back before the headers print, as they show the group that is
        // opening.
        if (rows.restore) rows.restore();
        // Done after the footers have shown the totals and before the new row is added. Totals of
        // breaks outside k run on.
        for (auto& c : m.ctls)
          if (c.tc->kind == TControlKind::Total && c.level >= static_cast<int>(k)) c.acc.reset();
        for (std::size_t g = k; g < levels; ++g) printBand(rows, m.groupHeader[g]);
      }
    }
    // Kept for the comparison with the next row, and so set only after this row's own comparison.
    m.lastKeys = m.keys;
    // Added before the detail prints, so a total placed on the detail band already includes the
    // row it stands on.
    for (auto& c : m.ctls)
      if (c.tc->kind == TControlKind::Total) c.acc.add(c.expr ? c.expr->evaluate() : rt::Value(1));
    printBand(rows, m.detail);
  }
  return true;
}

// Closes the run once; a second call answers 0. A run that is not complete skips the closing
// footers but still ends its page and closes rows and engine. With no rows read, no band prints
// and no page is ended.
long TemplateRun::finish(TemplateRows& rows, bool complete) {
  Impl& m = *impl_;
  Report& r = *report_;
  if (!m.begun) return 0;
  m.begun = false;
  if (complete && m.count > 0) {
    // next() has gone past the last row by now, so the values are restored before the footers that
    // close the groups from the inside out.
    if (rows.restore) rows.restore();
    for (std::size_t g = m.breaks.size(); g-- > 0;) printBand(rows, m.groupFooter[g]);
    printBand(rows, m.reportFooter);
  }
  if (m.count > 0) r.endPage();
  if (rows.close) rows.close();
  r.close();
  return m.count;
}

long TemplateRun::rowsRead() const { return impl_->count; }

long TemplateRun::run(TemplateRows& rows) {
  begin(rows);
  // The batch size does not affect the result: when exactly 1000 rows exist, the first call
  // answers true and the second finds no row and ends the loop.
  while (step(rows, 1000)) {
  }
  return finish(rows);
}

}  // namespace report
