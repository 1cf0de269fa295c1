#include "report/FontMetrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "report/TrueTypeFont.h"
#include "rt/FString.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace report {

// The width table of one family and style, in font units and independent of size. It is filled in
// face() under the lock and only read afterwards. advance must hold 65536 entries, because
// advanceOf indexes it without a check.
struct FaceWidths {
  std::uint16_t maxAscii = 0;  // widest advance among the bytes below 128
  std::uint16_t ascii[128] = {};  // advances of the bytes below 128, missing glyphs filled in
  int unitsPerEm = 2048;
  int winAscent = 1854;
  int winDescent = 434;
  std::uint16_t defaultAdvance = 1024;
  std::vector<std::uint16_t> advance;  // by BMP code point; 0 = no glyph
  // Characters past the first plane, from the fallback font (its units scaled to ours).
  std::shared_ptr<const TrueTypeFont> wide;
  double wideScale = 1;
  std::uint16_t advanceOf(char32_t cp) const {
    if (cp < 65536) return advance[cp] ? advance[cp] : defaultAdvance;
    const std::uint16_t g = wide ? wide->glyph(cp) : 0;
    // Adding 0.5 before the cast rounds to the nearest unit. Glyph 0 means the font has no such
    // character, so the default advance is used.
    return g ? static_cast<std::uint16_t>(wide->advance(g) * wideScale + 0.5) : defaultAdvance;
  }
};

namespace {

// Advance widths by character, through the font's Unicode character map.
bool loadTrueType(const std::string& path, FaceWidths& f) {
  // The table is untouched when loading fails, so the caller can fill it with approximate widths
  // instead.
  const auto font = TrueTypeFont::load(path);
  if (!font) return false;
  f.unitsPerEm = font->unitsPerEm();
  f.winAscent = font->winAscent();
  f.winDescent = font->winDescent();
  // Glyph 0 is the font's missing-glyph shape; its width stands for characters that no font here
  // has.
  f.defaultAdvance = font->advance(0);
  f.advance.assign(65536, 0);
  for (std::uint32_t c = 0; c < 0xFFFF; ++c)
    if (const std::uint16_t g = font->glyph(c)) f.advance[c] = font->advance(g);
  // What the font lacks the PDF draws in the fallback font: measured in it.
  const std::string fallback = fallbackFontFile(path.find("Bold") != std::string::npos);
  if (std::shared_ptr<const TrueTypeFont> fb = fallback.empty() ? nullptr : TrueTypeFont::load(fallback)) {
    // Converts the fallback's units to ours: with 2048 units per em here and 1000 there, the
    // factor is 2.048 and an advance of 500 becomes 1024.
    f.wideScale = static_cast<double>(f.unitsPerEm) / fb->unitsPerEm();
    // Starts at the blank, so control characters the main font lacks stay 0 and measure as the
    // default advance.
    for (std::uint32_t c = 0x20; c < 0xFFFF; ++c)
      if (!f.advance[c])
        if (const std::uint16_t g = fb->glyph(c))
          f.advance[c] = static_cast<std::uint16_t>(fb->advance(g) * f.wideScale + 0.5);
    f.wide = std::move(fb);
  }
  return true;
}

// Stand-in widths when the fonts are not installed: half an em, 0.6 for mono.
void approximate(FontFamily fam, FaceWidths& f) {
  f.unitsPerEm = 1000;
  f.winAscent = 905;
  f.winDescent = 212;
  // The blank gets half of this width except in Mono, where all characters must be equally wide:
  // 556 gives 278, 456 gives 228.
  const int w = fam == FontFamily::Mono ? 600 : fam == FontFamily::SansNarrow ? 456 : 556;
  f.defaultAdvance = static_cast<std::uint16_t>(w);
  f.advance.assign(65536, static_cast<std::uint16_t>(w));
  f.advance[' '] = static_cast<std::uint16_t>(fam == FontFamily::Mono ? 600 : w / 2);
}

// The returned pointer stays valid for the life of the cache, since each table sits in its own
// allocation and a filled slot is not replaced. FontMetrics objects can therefore share it and be
// copied freely.
const FaceWidths* face(FontFamily fam, std::uint8_t style) {
  static std::mutex mu;
  static std::array<std::unique_ptr<FaceWidths>, 16> cache;
  // Four slots per family. The index stays within the sixteen only while kBold and kItalic
  // together come to at most 3 and there are no more than four families.
  const int idx = static_cast<int>(fam) * 4 + (style & (kBold | kItalic));
  std::lock_guard<std::mutex> lock(mu);
  if (!cache[idx]) {
    auto f = std::make_unique<FaceWidths>();
    const std::string file = fontFile(fam, style);
    if (file.empty() || !loadTrueType(file, *f)) approximate(fam, *f);
    // Puts the ASCII widths in a small table with gaps already filled, so the measuring loops need
    // no test for missing glyphs. maxAscii gives fit an upper bound for a whole text.
    for (int c = 0; c < 128; ++c) {
      f->ascii[c] = f->advance[c] ? f->advance[c] : f->defaultAdvance;
      f->maxAscii = std::max(f->maxAscii, f->ascii[c]);
    }
    cache[idx] = std::move(f);
  }
  return cache[idx].get();
}

}  // namespace

std::string fallbackFontFile(bool bold) {
  static const char* const kDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                      "/usr/local/share/fonts/"};
  for (const char* d : kDirs) {
    std::string p = std::string(d) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    // Opening the file is the test, so a file that exists but cannot be read is passed over as
    // well.
    if (std::ifstream(p).good()) return p;
  }
  return {};
}

// The order of the tests decides: a name with both "narrow" and "mono" is SansNarrow. "serif"
// counts only at the start of the name, so "Sans Serif", where it stands at position 5, falls
// through to Sans.
FontFamily mapFontFamily(std::string_view name) {
  const std::string n = rt::LOWER(name);
  if (n.find("narrow") != std::string::npos || n.find("condensed") != std::string::npos) return FontFamily::SansNarrow;
  if (n.find("courier") != std::string::npos || n.find("mono") != std::string::npos ||
      n.find("console") != std::string::npos || n.find("fixed") != std::string::npos)
    return FontFamily::Mono;
  if (n.find("times") != std::string::npos || n.find("serif") == 0 || n.find("ms serif") != std::string::npos ||
      n.find("roman") != std::string::npos || n.find("georgia") != std::string::npos || n.find("garamond") != std::string::npos ||
      n.find("book antiqua") != std::string::npos || n.find("liberation serif") != std::string::npos)
    return FontFamily::Serif;
  return FontFamily::Sans;
}

const char* familyName(FontFamily f) {
  switch (f) {
    case FontFamily::SansNarrow: return "Liberation Sans Narrow";
    case FontFamily::Serif: return "Liberation Serif";
    case FontFamily::Mono: return "Liberation Mono";
    case FontFamily::Sans: break;
  }
  return "Liberation Sans";
}

std::string fontFile(FontFamily f, std::uint8_t style) {
  static const char* const kDirs[] = {"/usr/share/fonts/truetype/liberation/", "/usr/share/fonts/truetype/liberation2/",
                                      "/usr/share/fonts/liberation/", "/usr/local/share/fonts/"};
  std::string base;
  switch (f) {
    case FontFamily::SansNarrow: base = "LiberationSansNarrow-"; break;
    case FontFamily::Serif: base = "LiberationSerif-"; break;
    case FontFamily::Mono: base = "LiberationMono-"; break;
    case FontFamily::Sans: base = "LiberationSans-"; break;
  }
  const bool b = style & kBold, it = style & kItalic;
  base += b && it ? "BoldItalic" : b ? "Bold" : it ? "Italic" : "Regular";
  base += ".ttf";
  // The first folder holding the file wins. When none has it, the empty result makes face() use
  // approximate widths.
  for (const char* d : kDirs) {
    std::string p = std::string(d) + base;
    if (std::ifstream(p).good()) return p;
  }
  return {};
}

FontMetrics::FontMetrics(std::string_view fontName, double sizePt, std::uint8_t style)
    : family_(mapFontFamily(fontName)) {
  face_ = face(family_, style);
  if (sizePt <= 0) sizePt = 8;
  // Points become thousandths of an inch, then are divided among the units of an em: 8 points are
  // 111.1 thousandths, and with 2048 units per em one unit is about 0.054.
  scale_ = sizePt * 1000.0 / 72.0 / face_->unitsPerEm;
  ascent_ = face_->winAscent * scale_;
  lineHeight_ = (face_->winAscent + face_->winDescent) * scale_;
}

namespace {
// Whether the four bytes at p are all ASCII.
bool ascii4(const char* p) {
  // Copying the bytes avoids a misaligned read. The mask picks the top bit of each byte, which is
  // set in every byte of a multi-byte UTF-8 character, and the result does not depend on byte
  // order.
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return (w & 0x80808080u) == 0;
}
}  // namespace

double FontMetrics::width(std::string_view text) const {
  long units = 0;
  std::size_t i = 0;
  // Figures and most texts are ASCII: four characters a step.
  const std::uint16_t* const ascii = face_->ascii;
  // The bytes must be read as unsigned, or those above 127 could become negative indexes.
  const auto* const u = reinterpret_cast<const unsigned char*>(text.data());
  for (; i + 4 <= text.size() && ascii4(text.data() + i); i += 4)
    units += ascii[u[i]] + ascii[u[i + 1]] + ascii[u[i + 2]] + ascii[u[i + 3]];
  // Takes the last one to three characters, or everything from the first group of four that holds
  // a non-ASCII byte.
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      units += face_->ascii[b];
      ++i;
      continue;
    }
    // decodeChar moves i past the character; the loop depends on that to advance.
    units += face_->advanceOf(rt::decodeChar(text, i));
  }
  return static_cast<double>(units) * scale_;
}

std::size_t FontMetrics::fit(std::string_view text, double maxWidth) const {
  // The limit is turned into font units once, so the loops compare sums without scaling. The small
  // addition keeps a text that fits exactly from being refused through rounding.
  const double limit = maxWidth / scale_ + 1e-6;
  // Most texts are plain ASCII well inside their control.
  if (static_cast<double>(text.size()) * face_->maxAscii <= limit) {
    std::size_t i = 0;
    while (i + 4 <= text.size() && ascii4(text.data() + i)) i += 4;
    bool ascii = true;
    for (; i < text.size(); ++i) ascii &= static_cast<unsigned char>(text[i]) < 0x80;
    // Even if each character had the greatest ASCII width the text would fit, so no sum is needed.
    // A non-ASCII character may be wider than that bound, so such a text is measured below.
    if (ascii) return text.size();
  }
  long units = 0;
  std::size_t i = 0;
  // Four ASCII characters a step while they all fit; the step that
  // overflows is gone over again one character at a time.
  const std::uint16_t* const ascii = face_->ascii;
  const auto* const u = reinterpret_cast<const unsigned char*>(text.data());
  for (; i + 4 <= text.size() && ascii4(text.data() + i); i += 4) {
    const long four = ascii[u[i]] + ascii[u[i + 1]] + ascii[u[i + 2]] + ascii[u[i + 3]];
    // Stops before adding, so units and i still agree for the loop below. With widths of 600 and a
    // limit of 1440, "Total" breaks here at 2400; the single steps reach 1800 at the third
    // character and the result is 2.
    if (static_cast<double>(units + four) > limit) break;
    units += four;
  }
  while (i < text.size()) {
    // Remembers where the character starts, so an overflow returns a length that does not split
    // it.
    const std::size_t at = i;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      units += face_->ascii[b];
      ++i;
      if (static_cast<double>(units) > limit) return at;
      continue;
    }
    units += face_->advanceOf(rt::decodeChar(text, i));
    if (static_cast<double>(units) > limit) return at;
  }
  return text.size();
}

void wrapText(const FontMetrics& m, std::string_view text, double width, std::vector<std::string>& lines) {
  lines.clear();
  std::size_t p = 0;
  // The test includes the end, so an empty text still gives one empty line.
  while (p <= text.size()) {
    std::size_t nl = text.find('\n', p);
    std::string_view para = text.substr(p, nl == std::string_view::npos ? std::string_view::npos : nl - p);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    // Trailing blanks never make a line of their own.
    para = rt::clipView(para);
    if (para.empty()) {
      lines.emplace_back();
    } else {
      while (!para.empty()) {
        // A width of zero or less turns wrapping off; only line breaks in the text then split it.
        std::size_t n = width > 0 ? m.fit(para, width) : para.size();
        if (n >= para.size()) {
          lines.emplace_back(para);
          break;
        }
        // Break at the last blank that fits; a word longer than the line is cut.
        std::size_t brk = para.rfind(' ', n);
        // The search includes position n itself, so a word ending exactly at the limit stays
        // whole: in "ab cd ef" with n = 5 the line is "ab cd". A blank at position 0 is no break,
        // as it would give an empty line. At least one byte is taken when nothing fits, or the
        // loop would not end.
        std::size_t take = brk != std::string_view::npos && brk > 0 ? brk : (n ? n : 1);
        if (take < para.size() && (static_cast<unsigned char>(para[take]) & 0xC0) == 0x80) {
          while (take > 1 && (static_cast<unsigned char>(para[take]) & 0xC0) == 0x80) --take;
        }
        std::string_view line = para.substr(0, take);
        // Clips blanks before the break, while the loop below drops those after it, so a run of
        // blanks at a break shows on neither line.
        lines.emplace_back(rt::clipView(line));
        para.remove_prefix(take);
        while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
      }
    }
    if (nl == std::string_view::npos) break;
    p = nl + 1;
  }
  // A text that ended with a line break does not add an empty last line.
  if (lines.size() > 1 && lines.back().empty() && !text.empty() && text.back() == '\n') lines.pop_back();
}

}  // namespace report
