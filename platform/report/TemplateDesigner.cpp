/*
 * Edits a report template in place, with undo, a snap grid and checks on what is entered. The
 * template belongs to the caller's setup; bands and controls are named by BandRef and ControlRef,
 * which band(), control() and selected() turn into pointers when they are needed. A change to the
 * template runs in a fixed order: check the input, call edit() to keep the old template, then
 * alter it, so a refused change leaves no undo step. The selection holds indexes, so the methods
 * that remove controls or replace the template clear it. The designer host sits apart in one
 * shared slot behind a mutex.
 */
#include "report/TemplateDesigner.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "report/PaperTable.h"
#include "rt/FString.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace report {

namespace {

// Each step is a full copy of the template, so this bounds memory as well as history: the 101st
// edit drops the oldest step.
constexpr std::size_t kUndoSteps = 100;

// Guards the slot below; both the install and the read take it.
std::mutex hostMutex;
std::shared_ptr<DesignerHost>& hostSlot() {
  static std::shared_ptr<DesignerHost> h;
  return h;
}

// How wide a field of this picture prints at the report's 8 points: about
// 60 thousandths of an inch per character, within reason.
Thou pictureWidth(const std::string& picture) {
  // A number of size 12 gives 12 * 60 = 720. An invalid picture or a number without a size counts
  // as 10 characters, so 600. The clamp keeps the result between 120 and 4800.
  rt::Picture p(picture);
  int chars = 10;
  if (p.valid()) {
    // For a text picture the length is read from the third character on; atoi answers 0 when no
    // digits stand there, and the clamp below raises that to 2.
    const auto& s = p.spec();
    if (p.kind() == rt::Picture::Kind::Number) chars = s.size > 0 ? s.size : 10;
    else if (p.kind() == rt::Picture::Kind::Text) chars = std::atoi(picture.c_str() + 2);
    else if (p.kind() == rt::Picture::Kind::Date) chars = 10;
    else if (p.kind() == rt::Picture::Kind::Time) chars = 8;
  }
  return static_cast<Thou>(std::clamp(chars, 2, 80) * 60);
}

}  // namespace

void installDesignerHost(std::shared_ptr<DesignerHost> host) {
  std::lock_guard<std::mutex> l(hostMutex);
  hostSlot() = std::move(host);
}

// Hands out a shared pointer of its own, so a host that is running stays alive even when another
// is installed meanwhile.
std::shared_ptr<DesignerHost> designerHost() {
  std::lock_guard<std::mutex> l(hostMutex);
  return hostSlot();
}

// Keeps a reference to the setup, which must outlive the designer, and whose template pointer must
// be set before a method reaches for tpl().
TemplateDesigner::TemplateDesigner(DesignerSetup& setup) : setup_(setup), file_(setup.fileName) {}

std::string TemplateDesigner::caption() const {
  std::string name = file_;
  // Either kind of slash ends the folder part, so "reports/Jobs.tpl" with unsaved changes shows as
  // "Report Designer - Jobs.tpl *". Without a file name the template's own name stands in.
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return "Report Designer - " + (name.empty() ? tpl().name : name) + (modified_ ? " *" : "");
}

void TemplateDesigner::setZoom(int percent) { zoom_ = std::clamp(percent, 25, 400); }
void TemplateDesigner::setGrid(Thou thou) { grid_ = std::clamp<Thou>(thou, 10, 1000); }

// Rounds to the nearest grid line, halves away from zero: on a grid of 50, 70 becomes 50, 75
// becomes 100 and -30 becomes -50. Callers that need a position on the page must still cut
// negatives off.
Thou TemplateDesigner::snapped(Thou v) const {
  if (!snap_ || grid_ <= 0) return v;
  return static_cast<Thou>(std::lround(static_cast<double>(v) / grid_)) * grid_;
}

// Lists just the bands that exist. With two breaks that have both bands, the middle reads header
// 0, header 1, detail, footer 1, footer 0, so the groups nest.
std::vector<BandRef> TemplateDesigner::bands() const {
  std::vector<BandRef> out;
  const Template& t = tpl();
  auto has = [&](TBandKind k) { return t.band(k) != nullptr; };
  if (has(TBandKind::PageHeader)) out.push_back({TBandKind::PageHeader});
  if (has(TBandKind::ReportHeader)) out.push_back({TBandKind::ReportHeader});
  for (int g = 0; g < static_cast<int>(t.groups.size()); ++g)
    if (t.groups[g].hasHeader) out.push_back({TBandKind::GroupHeader, g});
  if (has(TBandKind::Detail)) out.push_back({TBandKind::Detail});
  // The test lowers g before the body runs, so the loop goes from the last group to 0 and is
  // skipped when there are none.
  for (int g = static_cast<int>(t.groups.size()); g-- > 0;)
    if (t.groups[g].hasFooter) out.push_back({TBandKind::GroupFooter, g});
  if (has(TBandKind::ReportFooter)) out.push_back({TBandKind::ReportFooter});
  if (has(TBandKind::PageFooter)) out.push_back({TBandKind::PageFooter});
  return out;
}

// Answers null for a band that is absent, a level out of range or a group band that is switched
// off; the other methods use this as their existence test. The pointer leads into the live
// template and is good until bands or groups are added or removed, or the template is replaced.
TBand* TemplateDesigner::band(const BandRef& b) {
  Template& t = tpl();
  if (b.kind == TBandKind::GroupHeader || b.kind == TBandKind::GroupFooter) {
    if (b.level < 0 || b.level >= static_cast<int>(t.groups.size())) return nullptr;
    TGroup& g = t.groups[b.level];
    if (b.kind == TBandKind::GroupHeader) return g.hasHeader ? &g.header : nullptr;
    return g.hasFooter ? &g.footer : nullptr;
  }
  return t.band(b.kind);
}

const TBand* TemplateDesigner::band(const BandRef& b) const {
  // The cast is sound because the other overload changes nothing itself; it merely returns a
  // pointer that this one makes const again.
  return const_cast<TemplateDesigner*>(this)->band(b);
}

std::string TemplateDesigner::bandCaption(const BandRef& b) const {
  switch (b.kind) {
    case TBandKind::PageHeader: return "Page Header";
    case TBandKind::PageFooter: return "Page Footer";
    case TBandKind::ReportHeader: return "Report Header";
    case TBandKind::ReportFooter: return "Report Footer";
    case TBandKind::Detail: return "Detail";
    case TBandKind::GroupHeader:
    case TBandKind::GroupFooter: {
      // A level out of range gives an empty expression instead of reading past the groups.
      const std::string on = b.level >= 0 && b.level < static_cast<int>(tpl().groups.size())
                                 ? tpl().groups[b.level].on
                                 : std::string();
      return std::string(b.kind == TBandKind::GroupHeader ? "Group Header: " : "Group Footer: ") + on;
    }
  }
  return {};
}

// Group bands belong to a break and are not made here: such a request changes nothing and answers
// the detail band. A kind that is already present is answered without an undo step.
BandRef TemplateDesigner::addBand(TBandKind kind) {
  if (kind == TBandKind::GroupHeader || kind == TBandKind::GroupFooter) return {TBandKind::Detail};
  if (!tpl().band(kind)) {
    edit();
    TBand b;
    b.kind = kind;
    tpl().bands.push_back(std::move(b));
  }
  return {kind};
}

// The expression is compiled before edit(), so a faulty one leaves template and history alone.
// Appending makes the new break the innermost, as the level is the index in groups; its bands
// start out switched on and empty.
bool TemplateDesigner::addBreak(const std::string& on, std::string& error) {
  if (!compiles(on, error)) return false;
  edit();
  TGroup g;
  g.on = on;
  g.hasHeader = g.hasFooter = true;
  g.header.kind = TBandKind::GroupHeader;
  g.footer.kind = TBandKind::GroupFooter;
  tpl().groups.push_back(std::move(g));
  return true;
}

// A page, report or detail band leaves the list, while a group band lives inside its group and is
// blanked and switched off there. The find_if needs no test for a miss, because band(b) has just
// found that kind.
bool TemplateDesigner::removeBand(const BandRef& b) {
  if (!band(b)) return false;
  edit();
  Template& t = tpl();
  if (b.kind == TBandKind::GroupHeader || b.kind == TBandKind::GroupFooter) {
    TGroup& g = t.groups[b.level];
    TBand& gone = b.kind == TBandKind::GroupHeader ? g.header : g.footer;
    (b.kind == TBandKind::GroupHeader ? g.hasHeader : g.hasFooter) = false;
    // The kind is put aside first, as assigning a fresh TBand would set it back to its default.
    const TBandKind kind = gone.kind;
    gone = TBand{};
    gone.kind = kind;
  } else {
    t.bands.erase(std::find_if(t.bands.begin(), t.bands.end(), [&](const TBand& x) { return x.kind == b.kind; }));
  }
  selection_.clear();
  return true;
}

// Breaks inside the removed one move out by a level: taking off level 0 of three turns levels 1
// and 2 into 0 and 1. BandRefs held elsewhere for those levels then mean another break.
bool TemplateDesigner::removeBreak(int level) {
  if (level < 0 || level >= static_cast<int>(tpl().groups.size())) return false;
  edit();
  tpl().groups.erase(tpl().groups.begin() + level);
  selection_.clear();
  return true;
}

// A reference that no longer fits, or the default one with index -1, gives null, so callers can
// try a reference without checking it first.
TControl* TemplateDesigner::control(const ControlRef& c) {
  TBand* b = band(c.band);
  if (!b || c.index < 0 || c.index >= static_cast<int>(b->controls.size())) return nullptr;
  return &b->controls[c.index];
}

// Must run before the template is touched, since it copies the current state. Clearing redo_ is
// needed because its states follow from a template that the new edit leaves behind. Pointers into
// the live template stay good, as it is copied and not moved.
void TemplateDesigner::edit() {
  undo_.push_back(tpl());
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
  redo_.clear();
  modified_ = true;
}

// Swaps states between the two stacks: the current template goes to redo_ and the last kept one
// takes its place. The selection is dropped because its indexes may not fit the older template.
// The template counts as modified even when the step leads back to what was saved.
bool TemplateDesigner::undo() {
  if (undo_.empty()) return false;
  redo_.push_back(tpl());
  tpl() = std::move(undo_.back());
  undo_.pop_back();
  selection_.clear();
  modified_ = true;
  return true;
}

bool TemplateDesigner::redo() {
  if (redo_.empty()) return false;
  // Pushed directly and not through edit(), which would empty redo_. The limit still holds: undo
  // and redo just pass steps from one stack to the other, so together they never exceed what
  // edit() allowed.
  undo_.push_back(tpl());
  tpl() = std::move(redo_.back());
  redo_.pop_back();
  selection_.clear();
  modified_ = true;
  return true;
}

// Adds one control as one undo step and makes it the sole selection, with its band as the current
// one. A missing band gives the default reference, for which control() answers null.
ControlRef TemplateDesigner::place(const BandRef& b, TControlKind kind, Rect at, std::string text) {
  if (!band(b)) return {};
  edit();
  TBand* tb = band(b);
  TControl c;
  c.kind = kind;
  c.text = std::move(text);
  // Snapping comes before the cut at 0, so x = -30 on a grid of 50 goes to -50 and then to 0. The
  // auto width marker bypasses the snapping, which could turn it into an ordinary number. A line
  // may keep a negative height and so rise to the right.
  c.at = {std::max<Thou>(0, snapped(at.x)), std::max<Thou>(0, snapped(at.y)), at.w == kAutoWidth ? kAutoWidth : snapped(at.w),
          kind == TControlKind::Line ? snapped(at.h) : std::max<Thou>(0, snapped(at.h))};
  if (kind == TControlKind::Line) c.border = 0;
  tb->controls.push_back(std::move(c));
  const ControlRef ref{b, static_cast<int>(tb->controls.size()) - 1};
  selection_ = {ref};
  band_ = b;
  return ref;
}

// place() has already stored the undo step, so picture and alignment are set without another
// edit() and one undo takes the whole field away. When the band is missing the reference finds no
// control and nothing is set.
ControlRef TemplateDesigner::dropField(const BandRef& b, const DictionaryField& f, Thou x, Thou y) {
  const ControlRef ref = place(b, TControlKind::Field, {x, y, pictureWidth(f.picture), 200}, f.name);
  if (TControl* c = control(ref)) {
    c->picture = f.picture;
    if (rt::Picture(f.picture).kind() == rt::Picture::Kind::Number) c->align = Align::Right;
  }
  return ref;
}

// Drops the selected controls as well, so that the band alone is current.
bool TemplateDesigner::selectBand(const BandRef& b) {
  if (!band(b)) return false;
  selection_.clear();
  band_ = b;
  return true;
}

// The order of selection matters: the first control gives the current band here and is the one
// that alignSelection() lines the others up with. With add, choosing a selected control takes it
// out again; without add, the old selection is gone before the search.
void TemplateDesigner::select(const ControlRef& c, bool add) {
  if (!control(c)) return;
  if (!add) selection_.clear();
  if (selection_.empty()) band_ = c.band;
  auto it = std::find(selection_.begin(), selection_.end(), c);
  if (it != selection_.end()) {
    if (add) selection_.erase(it);  // a second click with the modifier takes it out
    return;
  }
  selection_.push_back(c);
}

void TemplateDesigner::selectAll(const BandRef& b) {
  selection_.clear();
  if (const TBand* tb = band(b))
    for (int i = 0; i < static_cast<int>(tb->controls.size()); ++i) selection_.push_back({b, i});
}

// Keeps the order of the selection and leaves out references that no longer find a control. The
// pointers are for immediate use, not for keeping.
std::vector<TControl*> TemplateDesigner::selected() {
  std::vector<TControl*> out;
  for (const auto& s : selection_)
    if (TControl* c = control(s)) out.push_back(c);
  return out;
}

// Makes one undo step for the whole selection. The new position is snapped, not the distance: x =
// 120 moved by 50 on a grid of 50 gives 170 and lands on 150.
void TemplateDesigner::moveSelection(Thou dx, Thou dy) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) {
    c->at.x = std::max<Thou>(0, snap_ ? snapped(c->at.x + dx) : c->at.x + dx);
    c->at.y = std::max<Thou>(0, snap_ ? snapped(c->at.y + dy) : c->at.y + dy);
  }
}

void TemplateDesigner::resizeSelection(Thou dw, Thou dh) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) {
    // Auto width controls keep the marker and change in height alone. A line's height is neither
    // snapped nor cut at 0, so its slope can turn from falling to rising.
    if (c->at.w != kAutoWidth) c->at.w = std::max<Thou>(0, snap_ ? snapped(c->at.w + dw) : c->at.w + dw);
    c->at.h = c->kind == TControlKind::Line ? c->at.h + dh : std::max<Thou>(0, snap_ ? snapped(c->at.h + dh) : c->at.h + dh);
  }
}

// dx and dy count steps, not thousandths: with the default grid of 50, nudge(1, 0) moves the
// selection by 50, and with snap off by 10.
void TemplateDesigner::nudge(int dx, int dy, bool resize) {
  const Thou step = snap_ ? grid_ : 10;
  if (resize) resizeSelection(dx * step, dy * step);
  else moveSelection(dx * step, dy * step);
}

// The first selected control stays put and the others move to it, with their sizes unchanged.
// Fewer than two controls leave no undo step.
void TemplateDesigner::alignSelection(AlignEdge edge) {
  std::vector<TControl*> cs = selected();
  if (cs.size() < 2) return;
  edit();
  cs = selected();
  const Rect first = cs[0]->at;
  for (std::size_t i = 1; i < cs.size(); ++i) {
    Rect& r = cs[i]->at;
    switch (edge) {
      case AlignEdge::Left: r.x = first.x; break;
      case AlignEdge::Top: r.y = first.y; break;
      case AlignEdge::Right:
        // A right edge needs two real widths, so a pair with a negative one is passed over. With
        // the first control at x 1000 and 500 wide, one of width 300 goes to 1000 + 500 - 300 =
        // 1200.
        if (first.w >= 0 && r.w >= 0) r.x = std::max<Thou>(0, first.x + first.w - r.w);
        break;
      case AlignEdge::Bottom: r.y = std::max<Thou>(0, first.y + first.h - r.h); break;
    }
  }
}

void TemplateDesigner::deleteSelection() {
  if (selection_.empty()) return;
  edit();
  // Highest index first, so the others keep theirs.
  std::vector<ControlRef> s = selection_;
  // With 2 and 5 selected in a band, erasing 5 first leaves 2 valid. Sorting by index alone is
  // enough for several bands, since an erase shifts indexes in its own band only.
  std::sort(s.begin(), s.end(), [](const ControlRef& a, const ControlRef& b) { return a.index > b.index; });
  for (const auto& r : s)
    if (TBand* b = band(r.band); b && r.index < static_cast<int>(b->controls.size()))
      b->controls.erase(b->controls.begin() + r.index);
  selection_.clear();
}

// Blank text is refused before the compiler sees it. When the setup brings no names, other text
// passes unchecked. On success error is left as it was.
bool TemplateDesigner::compiles(std::string_view text, std::string& error) const {
  if (rt::clipView(text).empty()) {
    error = "The expression is empty.";
    return false;
  }
  if (!setup_.names) return true;
  std::string why;
  if (rt::Expression::compile(text, *setup_.names, why)) return true;
  error = why;
  return false;
}

// All selected controls are checked before the first is changed, so one refusal leaves the whole
// selection as it was. Plain text, boxes and lines take the text unchecked.
bool TemplateDesigner::setText(const std::string& text, std::string& error) {
  std::vector<TControl*> cs = selected();
  if (cs.empty()) return false;
  for (TControl* c : cs) {
    const bool expr = c->kind == TControlKind::Field || c->kind == TControlKind::Expression ||
                      c->kind == TControlKind::Total;
    // In images and text blocks a leading '=' marks an expression: "=Name" is compiled as "Name"
    // but stored with the sign, while other text is a file name or fixed text. A count total may
    // stay blank, as it then counts rows.
    const bool eqExpr = (c->kind == TControlKind::Image || c->kind == TControlKind::TextBlock) && !text.empty() &&
                        text[0] == '=';
    if (expr && !(c->kind == TControlKind::Total && c->total == TotalKind::Count && rt::clipView(text).empty()) &&
        !compiles(text, error))
      return false;
    if (eqExpr && !compiles(std::string_view(text).substr(1), error)) return false;
  }
  edit();
  for (TControl* c : selected()) c->text = text;
  return true;
}

bool TemplateDesigner::setPicture(const std::string& picture, std::string& error) {
  // An empty picture is allowed and clears the one in place. The check comes before the look at
  // the selection, so a bad picture is reported even with nothing selected.
  if (!picture.empty() && !rt::Picture(picture).valid()) {
    error = "\"" + picture + "\" is not a picture.";
    return false;
  }
  if (selection_.empty()) return false;
  edit();
  for (TControl* c : selected()) c->picture = picture;
  return true;
}

void TemplateDesigner::setFont(const Font& f) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->font = f;
}

void TemplateDesigner::setFontName(const std::string& name) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->font.name = rt::CLIP(name);
}

void TemplateDesigner::setFontSize(double points) {
  if (selection_.empty()) return;
  edit();
  // 9.6 becomes 10 and 200 becomes 144; anything that rounds to 0 falls back to the report's size.
  for (TControl* c : selected()) c->font.size = std::round(std::clamp(points, 0.0, 144.0));  // files keep whole points
}

// Changes the given bit alone: taking bit 1 from style 5 leaves 4, and the other styles of each
// control survive.
void TemplateDesigner::setFontStyle(std::uint8_t styleBit, bool on) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected())
    c->font.style = static_cast<std::uint8_t>(on ? c->font.style | styleBit : c->font.style & ~styleBit);
}

void TemplateDesigner::setTextColour(Colour col) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->font.colour = col;
}

void TemplateDesigner::setFill(Colour col) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->fill = col;
}

void TemplateDesigner::setBorder(Colour col) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->border = col;
}

void TemplateDesigner::setAlign(Align a) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->align = a;
}

void TemplateDesigner::setLineWidth(Thou w) {
  if (selection_.empty()) return;
  edit();
  // The ceiling of 1000 is one inch.
  for (TControl* c : selected()) c->lineWidth = std::clamp<Thou>(w, 0, 1000);
}

bool TemplateDesigner::chooseImage(std::string& error) {
  std::vector<TControl*> cs = selected();
  if (cs.empty() || std::any_of(cs.begin(), cs.end(), [](const TControl* c) { return c->kind != TControlKind::Image; })) {
    error = "Select an image first.";
    return false;
  }
  // The dialog starts from the first image's file, but from nothing when that text is an
  // expression. setText() then stores the choice in all selected images as one undo step.
  // Cancelling or choosing a blank name returns false with error untouched.
  std::string file = cs.front()->text.empty() || cs.front()->text[0] == '=' ? std::string() : cs.front()->text;
  if (!setup_.askImage || !setup_.askImage(file) || rt::clipView(file).empty()) return false;
  return setText(rt::CLIP(file), error);
}

void TemplateDesigner::setHidden(bool on) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected()) c->hidden = on;
}

// Switching off gives an auto width control a width of 1000, one inch, since it has no earlier
// width to go back to. Controls that already have a width keep it.
void TemplateDesigner::setAutoWidth(bool on) {
  if (selection_.empty()) return;
  edit();
  for (TControl* c : selected())
    c->at.w = on ? kAutoWidth : (c->at.w == kAutoWidth ? 1000 : c->at.w);
}

// Turns controls of whatever kind into totals over their present text, so that text must compile
// first. A count is let through unchecked because it can do without an expression.
bool TemplateDesigner::setTotal(TotalKind kind, TotalReset reset, std::string& error) {
  std::vector<TControl*> cs = selected();
  if (cs.empty()) {
    error = "Select a control first.";
    return false;
  }
  for (TControl* c : cs)
    if (kind != TotalKind::Count && !compiles(c->text, error)) return false;
  edit();
  for (TControl* c : selected()) {
    c->kind = TControlKind::Total;
    c->total = kind;
    c->reset = reset;
  }
  return true;
}

// A height of 0 means that none is set; for page headers and footers the run then works it out
// from the controls.
void TemplateDesigner::setBandHeight(const BandRef& b, Thou h) {
  if (!band(b)) return;
  edit();
  band(b)->height = std::clamp<Thou>(h, 0, TemplateFile::kMaxLength);
}

void TemplateDesigner::setPageBefore(const BandRef& b, bool on) {
  if (!band(b)) return;
  edit();
  band(b)->pageBefore = on;
}

void TemplateDesigner::setPageAfter(const BandRef& b, bool on) {
  if (!band(b)) return;
  edit();
  band(b)->pageAfter = on;
}

void TemplateDesigner::setBandFill(const BandRef& b, Colour c) {
  if (!band(b)) return;
  edit();
  band(b)->fill = c;
}

// Changes the expression of an existing break in place, so its bands and their controls stay.
bool TemplateDesigner::setBreakOn(int level, const std::string& on, std::string& error) {
  if (level < 0 || level >= static_cast<int>(tpl().groups.size())) return false;
  if (!compiles(on, error)) return false;
  edit();
  tpl().groups[level].on = on;
  return true;
}

void TemplateDesigner::setReportName(const std::string& name) {
  edit();
  // Names beyond the template's limit are cut off without a message.
  tpl().name = name.substr(0, Template::kNameSize);
}

// A blank filter is accepted and takes filtering off. A leading '=' is skipped for the check but
// stored with the rest; reading filter[0] is fine there, as text that is not blank has a first
// character.
bool TemplateDesigner::setFilter(const std::string& filter, std::string& error) {
  if (filter.size() > Template::kFilterSize) {
    error = "The filter is longer than 1024 characters.";
    return false;
  }
  if (!rt::clipView(filter).empty()) {
    const std::string_view text = filter[0] == '=' ? std::string_view(filter).substr(1) : std::string_view(filter);
    if (!compiles(text, error)) return false;
  }
  edit();
  tpl().filter = filter;
  return true;
}

bool TemplateDesigner::setOrder(const std::string& order, std::string& error) {
  if (order.size() > Template::kFilterSize) {
    error = "The order is longer than 1024 characters.";
    return false;
  }
  // Each part is compiled by itself, and the first faulty one refuses the whole order.
  for (const std::string& part : orderParts(order))
    if (!compiles(part, error)) return false;
  edit();
  tpl().order = order;
  return true;
}

bool TemplateDesigner::setCopies(int copies, std::string& error) {
  if (copies < 1 || copies > 999) {
    error = "Copies must be 1 to 999.";
    return false;
  }
  edit();
  tpl().copies = copies;
  return true;
}

// Code 0 stands for an own size and needs width and height; for a code from the table both are
// ignored and the stored own size stays.
bool TemplateDesigner::setPaper(int code, bool landscape, std::string& error, Thou width, Thou height) {
  if (code != 0 && !findPaper(code)) {
    error = "Paper " + std::to_string(code) + " is not known.";
    return false;
  }
  if (code == 0 && (width < 1000 || height < 1000 || width > TemplateFile::kMaxLength || height > TemplateFile::kMaxLength)) {
    error = "A paper of your own size must be 1 to 100 inches each way.";
    return false;
  }
  // The change is tried on a copy, because pageSize() must see the new paper and orientation
  // before the margins can be judged. On a page 8500 wide, side margins of 4500 and 4000 add up to
  // 8500 and are refused. edit() still finds the old template to keep.
  Template t = tpl();
  t.paperCode = static_cast<std::int16_t>(code);
  t.landscape = landscape;
  if (code == 0) t.paperWidth = width, t.paperHeight = height;
  Thou pw = 0, ph = 0;
  t.pageSize(pw, ph);
  if (t.margins[0] + t.margins[2] >= pw || t.margins[1] + t.margins[3] >= ph) {
    error = "The margins leave nothing of that paper to print on.";
    return false;
  }
  edit();
  tpl() = std::move(t);
  return true;
}

// File name and flags change after the save has succeeded, so a failure leaves the document
// modified under its old name. The undo steps survive a save.
bool TemplateDesigner::saveAs(const std::string& file, std::string& error) {
  if (!setup_.save) {
    error = "Templates cannot be saved here.";
    return false;
  }
  error = setup_.save(file);
  if (!error.empty()) return false;
  file_ = file;
  modified_ = false;
  saved_ = true;
  return true;
}

// Returning false with error untouched means that no name was given, either because the dialog was
// cancelled or because the setup has none.
bool TemplateDesigner::save(std::string& error) {
  std::string file = file_;
  if (file.empty()) {
    if (!setup_.askFile || !setup_.askFile(file, true)) return false;
  }
  return saveAs(file, error);
}

bool TemplateDesigner::load(const std::string& file, std::string& error) {
  if (!setup_.load) return false;
  // A loader that fails may have filled part of the template already, so the old one is put back.
  // After a success the history is emptied, as its steps belong to the former template.
  const Template before = tpl();
  if (!setup_.load(file, error)) {
    tpl() = before;
    return false;
  }
  file_ = file;
  undo_.clear();
  redo_.clear();
  selection_.clear();
  modified_ = false;
  return true;
}

void TemplateDesigner::preview() {
  if (setup_.preview) setup_.preview();
}

}  // namespace report
