#include "report/Report.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <unordered_map>

#include "report/ValueFormat.h"
#include "rt/FString.h"
#include "rt/OutsideFiles.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace report {

struct Report::Ctl {
  int band = 0;
  int index = 0;
  // Its control in the engine's layout, whose bands and controls are never
  // added to or taken away in a run: found once, not at each print.
  Control* k = nullptr;
  int getter = -1;  // into sources_
  std::optional<rt::Value> value;
  rt::Picture picture;  // the layout's, read once: pictures never change in a run
  bool numberPicture = false;
  int figureTexts = -1;  // into figureTexts_, for a number picture
  std::string useKey;
  FontDef font;
  std::optional<FontMetrics> metrics;
  Colour colour = kNoColour;
  // What its print takes from the layout (font, metrics, the figures that
  // fit its width) is to be resolved again: a font or the control's place
  // changed.
  bool fontDirty = true;
  bool numeric = false;  // the last value shown was a number
  int fontPage = -1;  // page whose writer knows fontOnPage
  std::uint16_t fontOnPage = 0;
  int fontSlot = -1;  // into fontSlots_
  Thou lineBox = 0;   // the font's line height, whole thousandths up
  // A number, date or time picture's text of at most this many bytes fits
  // the control in its font, whatever the value: each of them is one of
  // the characters the picture can show, none wider than the widest of
  // those.
  std::size_t figureFits = 0;
  // For an @sN picture (N > 0): a text value printed here shows its first N
  // characters, the blanks that pad it changing nothing on paper.
  std::size_t textChars = 0;
  // Shows its layout's own text.
  bool fixed(const Control& k) const { return !k.pageNo && getter < 0 && !value; }
  // A fixed text's cut to its control, kept while its text (setText counts
  // the changes), width, alignment and font stay.
  std::uint32_t textVersion = 0;
  struct FixedCut {
    std::uint32_t version = ~0u;
    Thou width = 0;
    Align align = Align::Left;
    FontMetrics::Widths font;
    std::size_t from = 0, size = 0;
  } fixedCut;
};

struct Report::BandState {
  std::vector<int> controls;  // indices into controls_
  std::vector<Ctl*> printed;  // the same controls, as render goes over them
  std::vector<int> growing;   // text blocks that grow the band (resize)
};

namespace {

std::string key(std::string_view name) {
  if (!name.empty() && name.front() == '?') name.remove_prefix(1);
  return rt::UPPER(name);
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// key(name) == upperKey without making the key: reports print bands by name.
bool keyIs(std::string_view name, std::string_view upperKey) {
  if (!name.empty() && name.front() == '?') name.remove_prefix(1);
  if (name.size() != upperKey.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upperAscii(name[i]) != upperKey[i]) return false;
  return true;
}

// The hash of a key, the same for every name of it in any case (taken
// without its leading '?'): its length and its first and last eight
// characters, each with the bit that tells a letter's case cleared.
std::uint32_t keyHash(std::string_view key) {
  constexpr std::uint64_t kCase = 0x2020202020202020ULL;
  std::uint64_t front = 0, back = 0;
  if (key.size() >= 8) {
    std::memcpy(&front, key.data(), 8);
    std::memcpy(&back, key.data() + key.size() - 8, 8);
  } else {
    std::memcpy(&front, key.data(), key.size());
  }
  const std::uint64_t h = ((front & ~kCase) * 0x9E3779B97F4A7C15ULL) ^ ((back & ~kCase) * 0xC2B2AE3D27D4EB4FULL) ^ key.size();
  return static_cast<std::uint32_t>(h >> 32) ^ static_cast<std::uint32_t>(h);
}

Thou scaled(Thou v, double f) { return static_cast<Thou>(static_cast<double>(v) * f); }

// The blanks a text starts with, eight at a time: a figure's picture pads
// it in front.
std::size_t leadingBlanks(std::string_view s) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if (const std::uint64_t other = w ^ kBlanks) return i + static_cast<std::size_t>(std::countr_zero(other)) / 8;
    }
  }
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

bool isBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool sameName(std::string_view a, std::string_view b) { return key(a) == key(b); }

// Hidden itself, or inside a hidden group.
bool invisible(const Band& band, const Control& c) {
  if (c.hidden) return true;
  for (int p = c.parent; p >= 0 && p < static_cast<int>(band.controls.size()); p = band.controls[p].parent)
    if (band.controls[p].hidden) return true;
  return false;
}

bool textsWhole = false;

// Drops characters of a text that do not fit `width` (from the end, or from
// the start of a right-aligned text, as clipping at the control's edge would).
std::string_view cutToWidth(const FontMetrics& m, std::string_view s, Thou width, Align align) {
  if (width <= 0 || s.empty() || textsWhole) return s;
  const std::size_t n = m.fit(s, width);
  if (n >= s.size()) return s;
  if (align != Align::Right) return s.substr(0, n);
  std::size_t start = 0;
  while (start < s.size() && m.width(s.substr(start)) > width) {
    ++start;
    while (start < s.size() && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) ++start;
  }
  return s.substr(start);
}

}  // namespace

void Report::NameIndex::clear() {
  entries_.clear();
  slots_.clear();
}

void Report::NameIndex::grow() {
  slots_.assign(std::max<std::size_t>(16, std::bit_ceil(entries_.size() * 2 + 2)), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t at = keyHash(entries_[e].first) & mask;
    while (slots_[at]) at = (at + 1) & mask;
    slots_[at] = static_cast<std::int32_t>(e + 1);
  }
}

void Report::NameIndex::add(std::string key, int index) {
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = keyHash(key) & mask; slots_[at]; at = (at + 1) & mask)
      if (entries_[static_cast<std::size_t>(slots_[at] - 1)].first == key) return;
  }
  entries_.emplace_back(std::move(key), index);
  if (entries_.size() * 2 >= slots_.size()) {
    grow();
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = keyHash(entries_.back().first) & mask;
  while (slots_[at]) at = (at + 1) & mask;
  slots_[at] = static_cast<std::int32_t>(entries_.size());
}

int Report::NameIndex::find(std::string_view name) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  std::string_view bare = name;
  if (!bare.empty() && bare.front() == '?') bare.remove_prefix(1);
  for (std::size_t at = keyHash(bare) & mask; slots_[at]; at = (at + 1) & mask) {
    const auto& e = entries_[static_cast<std::size_t>(slots_[at] - 1)];
    if (keyIs(name, e.first)) return e.second;
  }
  return -1;
}

Report::Report(ReportLayout layout) : layout_(std::move(layout)) { index(); }

void Report::setTextsWhole(bool on) { textsWhole = on; }

Report::~Report() = default;

int Report::controlCount() const { return static_cast<int>(controls_.size()); }

void Report::index() {
  controls_.clear();
  bands_.assign(layout_.bands.size(), BandState{});
  bandNames_.clear();
  controlNames_.clear();
  figureTexts_.clear();
  shownFigure_ = nullptr;
  std::unordered_map<std::string, int> figureTextsOf;  // by picture text
  for (int b = 0; b < static_cast<int>(layout_.bands.size()); ++b) {
    const Band& band = layout_.bands[b];
    bandNames_.add(key(band.name), b);
    if (band.kind == BandKind::Header && header_ < 0) header_ = b;
    if (band.kind == BandKind::Footer && footer_ < 0) footer_ = b;
    if (band.kind == BandKind::Form && form_ < 0) form_ = b;
    for (int k = 0; k < static_cast<int>(band.controls.size()); ++k) {
      Ctl c;
      c.band = b;
      c.index = k;
      const Control& ctl = band.controls[k];
      if (!ctl.picture.empty()) {
        c.picture = rt::Picture(ctl.picture);
        const rt::Picture::Kind kind = c.picture.kind();
        c.numberPicture = kind == rt::Picture::Kind::Number || kind == rt::Picture::Kind::Scientific;
        if (kind == rt::Picture::Kind::Number) {
          // "@N-18.2" and "@n-18.2" are one picture: the kind letter is read in either case.
          std::string same = ctl.picture;
          std::size_t letter = same.find_first_not_of(' ');
          if (letter != std::string::npos && same[letter] == '@') ++letter;
          if (letter < same.size() && same[letter] == 'N') same[letter] = 'n';
          const auto [it, added] = figureTextsOf.emplace(std::move(same), static_cast<int>(figureTexts_.size()));
          if (added) figureTexts_.emplace_back();
          c.figureTexts = it->second;
        }
        if (kind == rt::Picture::Kind::Text && c.picture.spec().size > 0)
          c.textChars = static_cast<std::size_t>(c.picture.spec().size);
      }
      if (!ctl.use.empty()) c.useKey = key(ctl.use);
      if (!ctl.name.empty()) controlNames_.add(key(ctl.name), static_cast<int>(controls_.size()));
      if (ctl.kind == ControlKind::Text && ctl.resize) bands_[b].growing.push_back(static_cast<int>(controls_.size()));
      bands_[b].controls.push_back(static_cast<int>(controls_.size()));
      controls_.push_back(std::move(c));
    }
  }
  for (Ctl& c : controls_) {
    c.k = &layout_.bands[c.band].controls[c.index];
    bands_[c.band].printed.push_back(&c);
  }
}

Report::Ctl* Report::ctl(int i) { return i >= 0 && i < static_cast<int>(controls_.size()) ? &controls_[i] : nullptr; }
const Report::Ctl* Report::ctl(int i) const {
  return i >= 0 && i < static_cast<int>(controls_.size()) ? &controls_[i] : nullptr;
}

#define CONTROL(c) (*(c).k)

bool Report::open() {
  flush();
  spooler_.newBook();  // each run's pages in a book of their own
  open_ = true;
  pageOpen_ = false;
  pageHasDetail_ = false;
  pageNo_ = 0;
  rowHeight_ = 0;
  lastError_ = 0;
  failureShown_ = false;
  pages_.clear();
  images_.clear();
  return true;
}

const std::string& Report::imageData(const std::string& path) {
  auto it = images_.find(path);
  if (it == images_.end()) {
    std::string bytes, why;
    // The name may come from a template or a field of the company: only a
    // regular file of a bounded size is read, never a folder, pipe or device.
    // The first file of a run that cannot be read is told; the run goes on
    // without it. A name never holds a NUL, so that key marks "told".
    const std::string told(1, '\0');
    if (!path.empty() && !rt::readRegularFile(path, rt::kMostImageBytes, bytes, &why) && !images_.count(told)) {
      images_.emplace(told, std::string());
      ui::MESSAGE("The image file " + path + " cannot be shown: " + why + ".|The report is printed without it.",
                  "Report Image", ui::Icon::Exclamation);
    }
    it = images_.emplace(path, std::move(bytes)).first;
  }
  return it->second;
}

void Report::close() {
  if (pageOpen_) finishPage();
  flush();
  open_ = false;
}

void Report::discardPages() {
  flush();
  pageOpen_ = false;
  pageHasDetail_ = false;
  pages_.deleteFiles();
}

int Report::band(std::string_view name) const { return bandNames_.find(name); }

int Report::control(std::string_view name) const { return controlNames_.find(name); }

int Report::bandOf(int i) const {
  const Ctl* c = ctl(i);
  return c ? c->band : -1;
}

void Report::bind(std::string_view use, rt::Getter getter) { bindSource(use, Source{std::move(getter), {}}); }

void Report::bindSource(std::string_view use, Source source) {
  const int g = static_cast<int>(sources_.size());
  sources_.push_back(std::move(source));
  for (auto& c : controls_)
    if (!CONTROL(c).use.empty() && keyIs(use, c.useKey)) c.getter = g;
}

int Report::bindAll(const rt::Binder& binder) {
  int left = 0;
  std::unordered_map<std::string, int> done;
  for (auto& c : controls_) {
    const Control& ctl = CONTROL(c);
    if (ctl.use.empty() || c.getter >= 0) continue;
    const std::string& k = c.useKey;
    auto it = done.find(k);
    if (it == done.end()) {
      rt::Getter g;
      int idx = -1;
      if (binder.bind(ctl.use, g)) {
        idx = static_cast<int>(sources_.size());
        sources_.push_back(Source{std::move(g), {}});
      } else {
        ++left;
      }
      it = done.emplace(k, idx).first;
    }
    c.getter = it->second;
  }
  return left;
}

void Report::setValue(int i, rt::Value value) {
  if (Ctl* c = ctl(i)) {
    c->getter = -1;
    c->value = std::move(value);
  }
}

void Report::setText(int i, std::string text) {
  if (Ctl* c = ctl(i)) {
    c->getter = -1;
    c->value.reset();
    ++c->textVersion;
    CONTROL(*c).text = std::move(text);
  }
}

void Report::setImage(int i, std::string path) {
  if (Ctl* c = ctl(i)) CONTROL(*c).imagePath = std::move(path);
}

std::string Report::text(int i) const {
  const Ctl* c = ctl(i);
  return c ? (*c->k).text : std::string();
}

void Report::setHidden(int i, bool h) {
  if (Ctl* c = ctl(i)) CONTROL(*c).hidden = h;
}
bool Report::hidden(int i) const {
  const Ctl* c = ctl(i);
  return c && (*c->k).hidden;
}
Rect Report::controlAt(int i) const {
  const Ctl* c = ctl(i);
  return c ? (*c->k).at : Rect{};
}
void Report::setControlAt(int i, const Rect& r) {
  if (Ctl* c = ctl(i)) CONTROL(*c).at = r, c->fontDirty = true;
}
Rect Report::bandAt(int b) const {
  return b >= 0 && b < bandCount() ? layout_.bands[b].at : Rect{};
}
void Report::setBandAt(int b, const Rect& r) {
  if (b >= 0 && b < bandCount()) layout_.bands[b].at = r;
}

Thou Report::pageWidth() const {
  Thou w = layout_.paperWidth, h = layout_.paperHeight;
  if (w <= 0 || h <= 0) paperSizeThou(layout_.paperCode, w, h);
  return layout_.landscape ? h : w;
}
Thou Report::pageHeight() const {
  Thou w = layout_.paperWidth, h = layout_.paperHeight;
  if (w <= 0 || h <= 0) paperSizeThou(layout_.paperCode, w, h);
  return layout_.landscape ? w : h;
}

void Report::setTextColour(int i, Colour col) {
  if (Ctl* c = ctl(i)) CONTROL(*c).font.colour = col, c->fontDirty = true;
}
Colour Report::textColour(int i) const {
  const Ctl* c = ctl(i);
  return c ? (*c->k).font.colour : kNoColour;
}
void Report::setFill(int i, Colour col) {
  if (Ctl* c = ctl(i)) CONTROL(*c).fill = col;
}
Colour Report::fill(int i) const {
  const Ctl* c = ctl(i);
  return c ? (*c->k).fill : kNoColour;
}
void Report::setBandFill(int b, Colour col) {
  if (b >= 0 && b < bandCount()) layout_.bands[b].fill = col;
}
Colour Report::bandFill(int b) const { return b >= 0 && b < bandCount() ? layout_.bands[b].fill : kNoColour; }

void Report::setFontName(int i, std::string name) {
  if (Ctl* c = ctl(i)) CONTROL(*c).font.name = std::move(name), c->fontDirty = true;
}
void Report::setFontSize(int i, double size) {
  if (Ctl* c = ctl(i)) CONTROL(*c).font.size = size, c->fontDirty = true;
}
void Report::setFontStyle(int i, std::uint8_t style) {
  if (Ctl* c = ctl(i)) CONTROL(*c).font.style = style, c->fontDirty = true;
}

Font Report::font(int i) const {
  const Ctl* c = ctl(i);
  if (!c) return {};
  const Control& k = (*c->k);
  const Band& b = layout_.bands[c->band];
  Font f = k.font;
  if (isBlank(f.name)) f.name = !isBlank(b.font.name) ? b.font.name : layout_.font.name;
  if (f.size <= 0) f.size = b.font.size > 0 ? b.font.size : layout_.font.size > 0 ? layout_.font.size : 8;
  if (f.colour == kNoColour) f.colour = b.font.colour != kNoColour ? b.font.colour : layout_.font.colour;
  return f;
}

void Report::resolveFont(Ctl& c) {
  const Font f = font(static_cast<int>(&c - controls_.data()));
  FontDef d{f.name, f.size, f.style};
  if (!c.metrics || !(d == c.font)) {
    c.metrics.emplace(d.name, d.size, d.style);
    c.font = std::move(d);
    c.fontPage = -1;
    const auto it = std::find(fontSlots_.begin(), fontSlots_.end(), c.font);
    c.fontSlot = static_cast<int>(it - fontSlots_.begin());
    if (it == fontSlots_.end()) {
      fontSlots_.push_back(c.font);
      slotPage_.push_back(-1);
      slotOnPage_.push_back(0);
    }
  }
  c.colour = f.colour;
  c.lineBox = static_cast<Thou>(std::ceil(c.metrics->lineHeight()));
  c.figureFits = figuresFitting(c);
  c.fontDirty = false;
}

// How many characters of a number, date or time picture's text always fit
// the control: each is one of the figure's digits, signs, marks, fill and
// padding or of the picture's currency texts, or of a date's or time's
// digits, separators and AM/PM (none are counted for dates with month or
// day names, for texts that are not plain ASCII, or for a control as wide
// as its value). A text's width is the sum of its characters' advances, so
// n of them are never wider than n of the widest.
std::size_t Report::figuresFitting(const Ctl& c) {
  const Control& k = CONTROL(c);
  if (!c.picture.valid() || k.autoWidth || k.at.w <= 0) return 0;
  const FontMetrics& m = *c.metrics;
  const rt::Picture::Spec& p = c.picture.spec();
  std::string shown;
  if (c.numberPicture) {
    shown = "0123456789.,-()+e ";
    shown += p.decimalSep;
    if (p.groupSep) shown += p.groupSep;
    shown += p.fill;
    const std::string_view pic = c.picture.text();
    shown += pic.substr(std::min<std::size_t>(p.curLeadPos, pic.size()), p.curLeadLen);
    shown += pic.substr(std::min<std::size_t>(p.curTrailPos, pic.size()), p.curTrailLen);
  } else if (p.kind == rt::Picture::Kind::Date) {
    if (p.style == 3 || p.style == 4 || p.style == 7 || p.style == 8 || p.style == 18) return 0;
    shown = "0123456789/";
    if (p.separator) shown += p.separator;
  } else if (p.kind == rt::Picture::Kind::Time) {
    shown = "0123456789: AMP";
    if (p.separator) shown += p.separator;
  } else {
    return 0;
  }
  char widest = '0';
  for (const char ch : shown) {
    if (static_cast<unsigned char>(ch) >= 0x80 || static_cast<unsigned char>(ch) < 0x20) return 0;
    if (m.width(std::string_view(&ch, 1)) > m.width(std::string_view(&widest, 1))) widest = ch;
  }
  std::size_t n = 0;
  std::string row;
  while (n < 64 && m.width(row.append(1, widest)) <= k.at.w) ++n;
  return n;
}

void Report::applyUserFont(std::string_view name, double size, std::string_view layoutFont) {
  name = rt::clipView(name);  // the user's record holds it blank-padded
  const bool keepName = isBlank(name) || sameName(name, layoutFont);
  const bool keepSize = size == 0 || size == 8;
  if (keepName && keepSize) return;
  for (int i = 0; i < controlCount(); ++i) {
    const double current = font(i).size;
    Control& k = CONTROL(controls_[i]);
    if (!keepName) k.font.name = std::string(name);
    if (!keepSize && current == 8) k.font.size = size;
    controls_[i].fontDirty = true;
  }
}

void Report::makeLandscape(double factor) {
  const Thou keptTop = layout_.at.y;
  layout_.landscape = true;
  layout_.at.w += 2500;
  layout_.at.h -= 2500;
  Thou keptHeaderLeft = 0;
  if (header_ >= 0) {
    keptHeaderLeft = layout_.bands[header_].at.x;
    layout_.bands[header_].at.x = 0;
  }
  if (footer_ >= 0) layout_.bands[footer_].at.y -= 2500;
  for (auto& c : controls_) {
    Control& k = CONTROL(c);
    k.at.x = scaled(k.at.x, factor);
    if (k.at.w > 10) k.at.w = scaled(k.at.w, factor);
    c.fontDirty = true;
  }
  if (header_ >= 0) layout_.bands[header_].at.x = keptHeaderLeft;
  layout_.at.y = keptTop;
  layout_.at.x = keptHeaderLeft;
}

// A figure shown through a control's number picture: its text as kept from
// the last time it showed through that picture, else laid out, measured and
// kept.
std::string_view Report::keptFigureText(Ctl& c, const rt::Decimal& figure) {
  const Control& k = CONTROL(c);
  // The same figure shown through the same picture is the same text.
  const rt::Decimal v = shownFigure(figure, c.picture.spec().places);
  FigureTexts& t = figureTexts_[c.figureTexts];
  const std::uint64_t key = FigureTexts::key(v);
  const int set = FigureTexts::set(key);
  const int first = set * FigureTexts::kWays;
  for (int i = first; i < first + FigureTexts::kWays; ++i) {
    if (t.keys[i] != key || !t.used[i]) continue;
    FigureTexts::Kept& kept = t.kept[i];
    if (kept.value.raw() == v.raw() && kept.value.scale() == v.scale()) {
      t.older[set] = static_cast<std::uint8_t>(i == first ? 1 : 0);
      shownFigure_ = &kept;
      return kept.text();
    }
  }
  const int way = first + t.older[set];
  t.older[set] = static_cast<std::uint8_t>(way == first ? 1 : 0);
  FigureTexts::Kept& slot = t.kept[way];
  slot.value = v;
  std::string_view text;
  slot.inRoom = rt::layFigure(c.picture, v, slot.room, text);
  if (slot.inRoom) {
    slot.at = static_cast<std::uint32_t>(text.data() - slot.room);
  } else {
    slot.longText.clear();
    formatTo(slot.longText, v, c.picture);
    text = slot.longText;
  }
  slot.size = static_cast<std::uint32_t>(text.size());
  const std::string_view clipped = rt::clipView(text);
  slot.end = static_cast<std::uint32_t>(clipped.size());
  slot.lead = static_cast<std::uint32_t>(leadingBlanks(clipped));
  // A new figure is shown by this control first: measured in its font
  // and alignment now (unless it is too short not to fit), its fit needs
  // no further call.
  const bool leadCut = k.align != Align::Left;
  const std::uint32_t from = leadCut ? slot.lead : 0;
  if (c.metrics && slot.end - from > c.figureFits) {
    slot.width = c.metrics->width(text.substr(from, slot.end - from));
    slot.widthFont = c.metrics->widths();
    slot.widthLeadCut = leadCut;
  } else {
    slot.width = -1;
  }
  t.keys[way] = key;
  t.used[way] = true;
  shownFigure_ = &slot;
  return text;
}

std::string_view Report::valueText(Ctl& c, bool padded) {
  const Control& k = CONTROL(c);
  // The picture decides whether a control shows a number, whatever the
  // value's type: an amount given as text is never cut either.
  c.numeric = c.picture.valid() && c.numberPicture;
  shownFigure_ = nullptr;
  padding_ = false;
  if (c.fixed(k)) return k.text;
  text_.clear();
  if (!k.pageNo && c.getter >= 0 && sources_[c.getter].field.format) {
    const FieldSource& f = sources_[c.getter].field;
    c.numeric = c.picture.valid() ? c.numberPicture : f.number;
    if (f.decimal && c.figureTexts >= 0) return keptFigureText(c, f.decimal(f.at));
    if (f.text && (!c.picture.valid() || (padded && c.textChars))) return shownText(c, f.text(f.at));
    f.format(text_, f.at, c.picture);
    return text_;
  }
  if (k.pageNo || c.getter < 0) {
    const rt::Value v = k.pageNo ? rt::Value(pageNo_) : *c.value;
    c.numeric = c.picture.valid() ? c.numberPicture : v.isNumber();
    formatValueTo(text_, v, c.picture);
    return text_;
  }
  // A getter's value is kept until the next one, so that its text is shown
  // where it lies: made in held_'s place, not moved there.
  std::destroy_at(&held_);
  try {
    ::new (static_cast<void*>(&held_)) rt::Value(sources_[c.getter].getter());
  } catch (...) {
    ::new (static_cast<void*>(&held_)) rt::Value();
    throw;
  }
  const auto& raw = held_.raw();
  if (const auto* d = std::get_if<rt::Decimal>(&raw); d && c.figureTexts >= 0) return keptFigureText(c, *d);
  if (const auto* t = std::get_if<std::string>(&raw); t && (!c.picture.valid() || (padded && c.textChars)))
    return shownText(c, *t);
  c.numeric = c.picture.valid() ? c.numberPicture : held_.isNumber();
  formatValueTo(text_, held_, c.picture);
  return text_;
}

// A text shown as it is (no picture), or its first N characters through an
// @sN picture, the blanks padding them to N left out and told in padding_.
std::string_view Report::shownText(const Ctl& c, std::string_view t) {
  if (!c.textChars) return t;
  std::size_t chars = 0;
  const std::size_t n = rt::cutAtChars(t, c.textChars, chars);
  padding_ = chars < c.textChars;
  return t.substr(0, n);
}

bool Report::drawNumberTooWide(Ctl& c, const Rect& box, std::string_view s, bool leadCut) {
  if (box.w <= 0) return false;
  double width;
  if (FigureTexts::Kept* kept = shownFigure_) {
    // A kept figure's text is measured once per font and alignment.
    const FontMetrics::Widths font = c.metrics->widths();
    if (kept->width < 0 || kept->widthLeadCut != leadCut || !(kept->widthFont == font)) {
      kept->width = c.metrics->width(s);
      kept->widthFont = font;
      kept->widthLeadCut = leadCut;
    }
    width = kept->width;
  } else {
    width = c.metrics->width(s);
  }
  if (width <= box.w) return false;
  const Control& k = CONTROL(c);
  // A number is never shown cut, which would print another figure: a
  // condensed size of its font, down to kNumberFloor of it, else a row of
  // '#' as wide as the control.
  FontDef small = c.font;
  const double floor = c.font.size * kNumberFloor;
  for (small.size = c.font.size - 0.5; small.size >= floor - 1e-9; small.size -= 0.5) {
    if (FontMetrics(small.name, small.size, small.style).width(s) <= box.w) {
      writer_.text(box, writer_.font(small), c.colour, k.fill, k.align, k.decimalOffset, false, s);
      return true;
    }
  }
  if (unprinted_.size() < kUnprintedKept) {
    std::string_view shown = s;
    while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
    while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
    unprinted_.push_back({std::string(shown), k.use});
  }
  const std::string hashes(static_cast<std::size_t>(box.w / std::max(1.0, c.metrics->width("#"))) + 1, '#');
  writer_.text(box, fontId(c), c.colour, k.fill, k.align, k.decimalOffset, false,
               std::string_view(hashes).substr(0, c.metrics->fit(hashes, box.w)));
  return true;
}

std::uint16_t Report::fontId(Ctl& c) {
  if (c.fontPage != pageSerial_) {
    const auto slot = static_cast<std::size_t>(c.fontSlot);
    if (slotPage_[slot] != pageSerial_) {
      slotOnPage_[slot] = writer_.font(c.font);
      slotPage_[slot] = pageSerial_;
    }
    c.fontOnPage = slotOnPage_[slot];
    c.fontPage = pageSerial_;
  }
  return c.fontOnPage;
}

Thou Report::bandHeight(int b) {
  const Band& band = layout_.bands[b];
  Thou h = band.at.h;
  if (h <= 0) {
    // No height of its own: as tall as the controls it shows.
    h = 0;
    for (int i : bands_[b].controls) {
      Ctl& c = controls_[i];
      const Control& k = CONTROL(c);
      if (invisible(band, k) || k.kind == ControlKind::Group) continue;
      Thou ch = k.at.h;
      if (k.kind == ControlKind::Line) ch = std::max<Thou>(k.at.h, 0) + k.lineWidth / 2;
      else if (ch <= 0 && (k.kind == ControlKind::String || k.kind == ControlKind::Text)) {
        if (c.fontDirty) resolveFont(c);
        ch = static_cast<Thou>(std::ceil(c.metrics->lineHeight()));
      }
      h = std::max(h, k.at.y + ch);
    }
  }
  for (int i : bands_[b].growing) {
    Ctl& c = controls_[i];
    const Control& k = CONTROL(c);
    if (invisible(band, k)) continue;
    if (c.fontDirty) resolveFont(c);
    wrapText(*c.metrics, valueText(c), k.at.w, scratchLines_);
    const Thou need = k.at.y + static_cast<Thou>(std::ceil(c.metrics->lineHeight() * static_cast<double>(scratchLines_.size())));
    h = std::max(h, need);
  }
  return h;
}

namespace {
// Only designed layouts frame their texts; the frame goes over the text's
// shading so neither hides the other.
void frameText(PageWriter& w, const Control& k, const Rect& box) {
  if (k.border != kNoColour) w.box(BoxOp{box, k.border, kNoColour, k.lineWidth, false});
}
}  // namespace

void Report::render(int b, Thou ox, Thou oy, Thou height, Thou width, Thou from, Thou to, Thou* nextFrom) {
  const Band& band = layout_.bands[b];
  const bool sliced = from > 0 || to != kWhole;
  if (band.fill != kNoColour)
    writer_.box(BoxOp{Rect{ox, oy, width, std::min(height, to) - from}, kNoColour, band.fill, 0, false});
  for (Ctl* const pc : bands_[b].printed) {
    Ctl& c = *pc;
    const Control& k = *c.k;
    if (invisible(band, k)) continue;
    if (sliced && k.kind != ControlKind::Text && (k.at.y < from || k.at.y >= to)) continue;
    // A width of 0 prints nothing; only a line may be that thin.
    if (k.at.w == 0 && !k.autoWidth && k.kind != ControlKind::Line && k.kind != ControlKind::Group) continue;
    const Rect at{ox + k.at.x, oy + k.at.y - from, k.at.w, k.at.h};
    if (band.clip) {
      Thou h = k.at.h;
      if (h <= 0 && k.kind == ControlKind::String) {
        if (c.fontDirty) resolveFont(c);
        h = c.lineBox;
      }
      if (k.at.y + h > height) continue;
    }
    switch (k.kind) {
      case ControlKind::Box:
        writer_.box(BoxOp{at, k.border, k.fill, k.lineWidth, k.rounded, k.ellipse});
        break;
      case ControlKind::Line:
        writer_.line(LineOp{at.x, at.y, at.x + at.w, at.y + at.h, k.border == kNoColour ? 0 : k.border, k.lineWidth});
        break;
      case ControlKind::Image:
        writer_.image(at, k.imagePath, imageData(k.imagePath));
        break;
      case ControlKind::Group:
        break;
      case ControlKind::String: {
        if (c.fontDirty) resolveFont(c);
        std::string_view s = valueText(c, true);
        if (s.empty() && !padding_ && k.fill == kNoColour && k.border == kNoColour) break;
        Rect box = at;
        if (box.h <= 0) box.h = c.lineBox;
        const FigureTexts::Kept* const kept = shownFigure_;
        bool cut = k.pageOfPages;
        // Padding blanks of a picture change nothing on paper but the
        // alignment of right-aligned texts; drop them (a kept figure knows
        // where they end, a fixed text where its cut lies).
        if (kept) {
          const std::uint32_t from = k.align != Align::Left ? kept->lead : 0;
          s = std::string_view(kept->data() + from, kept->end - from);
        } else if (!cut && !c.numeric && c.fixed(k) && !(k.autoWidth && k.at.w <= 0)) {
          Ctl::FixedCut& m = c.fixedCut;
          const FontMetrics::Widths font = c.metrics->widths();
          if (m.version != c.textVersion || m.width != box.w || m.align != k.align || !(m.font == font)) {
            std::string_view t = rt::clipView(s);
            if (k.align != Align::Left) t.remove_prefix(leadingBlanks(t));
            t = cutToWidth(*c.metrics, t, box.w, k.align);
            m = {c.textVersion, box.w, k.align, font, static_cast<std::size_t>(t.data() - s.data()), t.size()};
          }
          s = s.substr(m.from, m.size);
          cut = true;
        } else {
          s = rt::clipView(s);
          if (k.align != Align::Left) s.remove_prefix(leadingBlanks(s));
        }
        if (k.autoWidth && k.at.w <= 0) box.w = static_cast<Thou>(std::ceil(c.metrics->width(s))) + 1;
        if (!k.pageOfPages && c.numeric) {
          // Measured once: a number that fits is never cut. One no longer
          // than the control's figureFits fits unmeasured; a kept figure
          // measured in this font and alignment is known to fit.
          const bool leadCut = k.align != Align::Left;
          const bool fits = (s.size() <= c.figureFits && !c.fixed(k)) ||
                            (kept && kept->width >= 0 && kept->width <= box.w && kept->widthLeadCut == leadCut &&
                             kept->widthFont == c.metrics->widths());
          if (!fits && drawNumberTooWide(c, box, s, leadCut)) {
            frameText(writer_, k, box);
            break;
          }
        } else if (!cut && (s.size() > c.figureFits || c.fixed(k))) {
          s = cutToWidth(*c.metrics, s, box.w, k.align);
        }
        writer_.text(box, c.fontPage == pageSerial_ ? c.fontOnPage : fontId(c), c.colour, k.fill, k.align,
                     k.decimalOffset, k.pageOfPages, s);
        frameText(writer_, k, box);
        break;
      }
      case ControlKind::Text: {
        if (c.fontDirty) resolveFont(c);
        wrapText(*c.metrics, valueText(c), k.at.w, scratchLines_);
        const double lh = c.metrics->lineHeight();
        std::size_t n = scratchLines_.size();
        if (!k.resize && k.at.h > 0) n = std::min(n, std::max<std::size_t>(1, static_cast<std::size_t>(k.at.h / lh)));
        if (k.fill != kNoColour || k.border != kNoColour) {
          const Thou h = k.resize ? std::max(k.at.h, static_cast<Thou>(std::ceil(lh * static_cast<double>(n)))) : k.at.h;
          const Thou top = std::max(k.at.y, from), bottom = std::min(k.at.y + h, to);
          if (bottom > top) writer_.box(BoxOp{Rect{at.x, oy + top - from, at.w, bottom - top}, k.border, k.fill, k.lineWidth, false});
        }
        const std::uint16_t f = fontId(c);
        const Thou lineH = static_cast<Thou>(std::ceil(lh));
        for (std::size_t l = 0; l < n; ++l) {
          const Thou ly = k.at.y + static_cast<Thou>(std::lround(lh * static_cast<double>(l)));
          if (sliced) {
            if (ly < from) continue;
            if (ly + lineH > to) {
              if (nextFrom) *nextFrom = std::min(*nextFrom, ly);
              break;
            }
          }
          if (scratchLines_[l].empty()) continue;
          const Rect line{at.x, ly - from + oy, at.w, lineH};
          writer_.text(line, f, c.colour, kNoColour, k.align, k.decimalOffset, false, scratchLines_[l]);
        }
        break;
      }
    }
  }
}

void Report::startPage() {
  ++pageNo_;
  ++pageSerial_;
  PageHeader h;
  h.width = pageWidth();
  h.height = pageHeight();
  h.paperCode = layout_.paperCode;
  h.landscape = layout_.landscape;
  h.pageNo = pageNo_;
  writer_.begin(h);
  pageOpen_ = true;
  pageHasDetail_ = false;
  cursorY_ = layout_.at.y;
  cursorX_ = layout_.at.x;
  rowHeight_ = 0;
  if (form_ >= 0) {
    const Band& f = layout_.bands[form_];
    render(form_, f.at.x, f.at.y, bandHeight(form_), f.at.w);
  }
  if (header_ >= 0) {
    const Band& hd = layout_.bands[header_];
    render(header_, hd.at.x, hd.at.y, bandHeight(header_), hd.at.w);
  }
}

void Report::finishPage() {
  if (!pageOpen_) return;
  if (footer_ >= 0) {
    const Band& f = layout_.bands[footer_];
    render(footer_, f.at.x, f.at.y, bandHeight(footer_), f.at.w);
  }
  if (writeError()) {
    // A run that lost a page writes no more: what it made is dropped anyway.
    pageOpen_ = false;
    pageHasDetail_ = false;
    rowHeight_ = 0;
    return;
  }
  errno = 0;
  std::string name;
  if (namer_) {
    name = namer_(pageNo_);
    if (!name.empty() && !writer_.save(name)) name.clear();
  } else {
    name = spooler_.submit(writer_.finishedBuffer(), pageNo_);
    pending_ = !name.empty();
  }
  if (name.empty()) lastError_ = errno ? errno : EIO;
  else pages_.add(std::move(name));
  pageOpen_ = false;
  pageHasDetail_ = false;
  rowHeight_ = 0;
}

int Report::writeError() const {
  if (!lastError_ && pending_) lastError_ = spooler_.pendingError();
  return lastError_;
}

void Report::flush() const {
  if (pending_) {
    pending_ = false;
    int e = 0;
    const std::vector<std::string> failed = spooler_.drain(e);
    if (!failed.empty() && !lastError_) lastError_ = e ? e : EIO;
  }
  if (lastError_ && !pages_.empty()) pages_.deleteFiles();
}

void Report::endPage() {
  if (pageOpen_) finishPage();
}

bool Report::wouldBreak(int b) {
  if (b < 0 || b >= bandCount()) return false;
  if (!pageOpen_) return true;
  const Band& band = layout_.bands[b];
  if (band.pageBefore && pageHasDetail_) return true;
  const Thou y = rowHeight_ > 0 ? cursorY_ + rowHeight_ : cursorY_;
  return pageHasDetail_ && y + bandHeight(b) > layout_.at.y + layout_.at.h;
}

bool Report::print(std::string_view bandName) { return print(band(bandName)); }

bool Report::print(int b) {
  if (b < 0 || b >= bandCount() || layout_.bands[b].kind != BandKind::Detail) return false;
  if (!open_) open();
  const Band& band = layout_.bands[b];
  const Thou areaRight = layout_.at.x + layout_.at.w;
  const Thou areaBottom = layout_.at.y + layout_.at.h;
  const Thou h = bandHeight(b);
  // A band narrower than half the detail area is a label cell: cells fill a
  // row left to right before the next row starts.
  const bool cell = band.at.w > 0 && band.at.w * 2 <= layout_.at.w;

  // A page break right after a page ended would only make an empty page.
  if (band.pageAfter && !pageOpen_ && h == 0) return true;
  if (band.pageBefore && pageOpen_ && pageHasDetail_) finishPage();
  if (!pageOpen_) startPage();

  // A row of cells ends before a full-width band, or when the cell does not
  // fit beside the others.
  if (rowHeight_ > 0 && (!cell || cursorX_ + band.at.w > areaRight)) {
    cursorY_ += rowHeight_;
    cursorX_ = layout_.at.x;
    rowHeight_ = 0;
  }
  if (pageHasDetail_ && cursorY_ + h > areaBottom) {
    finishPage();
    startPage();
  }
  if (cell) {
    render(b, cursorX_ + band.at.x, cursorY_, h, band.at.w);
    cursorX_ += band.at.w;
    rowHeight_ = std::max(rowHeight_, h);
  } else {
    const Thou x = layout_.at.x + band.at.x, w = band.at.w > 0 ? band.at.w : layout_.at.w;
    if (cursorY_ + h <= areaBottom) {
      render(b, x, cursorY_, h, w);
      cursorY_ += h;
    } else {
      // Taller than a page (a long text block): the band goes on over as
      // many pages as it needs, each slice under the page's header.
      for (Thou from = 0;;) {
        const Thou to = from + (areaBottom - cursorY_);
        Thou next = to;
        render(b, x, cursorY_, h, w, from, to, &next);
        if (to >= h) {
          cursorY_ += h - from;
          break;
        }
        from = next > from ? next : to;
        pageHasDetail_ = true;
        finishPage();
        startPage();
      }
    }
  }
  pageHasDetail_ = true;
  if (band.pageAfter) finishPage();
  return true;
}

#undef CONTROL

}  // namespace report
