/*
 * Computes how wide a caption is in dialog units from tables of glyph advances, so no window
 * system is asked. The text is decoded one code point at a time, each advance is looked up in the
 * face chosen for the caption's font, and the sum is scaled by the average letter of the window's
 * base font. Fixed pixel sizes are divided by that same average letter, so both kinds of result
 * can be added and compared.
 */
#include "ui/TextMeasure.h"

#include <cmath>
#include <cstdint>

#include "rt/FString.h"
#include "rt/Strings.h"
#include "ui/Control.h"

namespace ui {

namespace {

struct FaceWidths {
  const char* family;
  bool bold;
  int unitsPerEm;
  int letters;  // the advances of a-z and A-Z summed
  std::uint16_t latin[224];
  // Runs parallel to kExtraCodePoints: extra[k] is the advance of the code point at index k there.
  std::uint16_t extra[10];
};

#include "ui/DialogFontWidths.inc"

bool narrowName(std::string_view name) {
  const std::string n = rt::LOWER(name);
  return n.find("narrow") != std::string::npos || n.find("condensed") != std::string::npos;
}

const FaceWidths& faceOf(const FontSpec& f, bool bold) {
  // Picks 0 regular, 1 bold, 2 narrow or 3 narrow bold, so kFaces has to keep its faces in this
  // order.
  const int i = (narrowName(f.name) ? 2 : 0) + (bold ? 1 : 0);
  return kFaces[i];
}

// One UTF-8 sequence; a stray byte stands for itself (Latin-1).
char32_t next(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if ((c & 0xE0) == 0xC0 && cont(1)) {
    // The bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9.
    const char32_t cp = (c & 0x1Fu) << 6 | at(1);
    i += 2;
    return cp;
  }
  if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    const char32_t cp = (c & 0x0Fu) << 12 | at(1) << 6 | at(2);
    i += 3;
    return cp;
  }
  if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    // The whole sequence is consumed but not decoded, so it measures as one glyph and not as four
    // stray bytes.
    i += 4;
    return 0xFFFD;
  }
  ++i;
  return c;
}

int advance(const FaceWidths& f, char32_t cp) {
  int a = 0;
  if (cp >= 0x20 && cp < 0x100) a = f.latin[cp - 0x20];
  for (std::size_t k = 0; k < std::size(kExtraCodePoints); ++k)
    if (kExtraCodePoints[k] == cp) a = f.extra[k];
  // A zero advance means the glyph is missing; adding 26, half of 52, rounds the average to the
  // nearest unit.
  return a ? a : (f.letters + 26) / 52;  // a glyph the table lacks: an average letter
}

}  // namespace

std::string dialogFamily(std::string_view name) {
  const std::string n = rt::LOWER(rt::clipView(name));
  if (narrowName(n)) return "Liberation Sans Narrow";
  static const char* const kSans[] = {"",      "segoe ui", "ms sans serif", "microsoft sans serif", "ms shell dlg",
                                      "ms shell dlg 2", "tahoma", "arial", "helvetica", "sans serif", "sans-serif",
                                      "verdana"};
  // The whole name has to match, so a longer name that merely starts with "arial" is returned
  // unchanged.
  for (const char* s : kSans)
    if (n == s) return "Liberation Sans";
  return std::string(name);
}

int captionUnits(std::string_view text, const FontSpec& font, const FontSpec& base) {
  const int baseSize = base.size > 0 ? base.size : 9;
  const int size = font.size > 0 ? font.size : baseSize;
  const int weight = font.weight > 0 ? font.weight : base.weight;
  // Name, size and weight fall back to the base separately, so a font that gives only a size keeps
  // the base's face.
  const FontSpec& face = font.name.empty() ? base : font;
  const FaceWidths& f = faceOf(face, weight >= 600);
  const FaceWidths& unit = faceOf(base, base.weight >= 600);
  long sum = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      ++i;  // the mnemonic's marker; "&&" draws one
      if (i < text.size() && text[i] == '&') {
        sum += advance(f, '&');
        ++i;
      }
      continue;
    }
    sum += advance(f, next(text, i));
  }
  // units = 4 * text width / average letter, both in pixels of their sizes
  const double units = 4.0 * 52.0 * static_cast<double>(sum) * size * unit.unitsPerEm /
                       (static_cast<double>(unit.letters) * baseSize * f.unitsPerEm);
  // The small subtraction keeps floating-point noise from pushing an exact 20 up to 21.
  return static_cast<int>(std::ceil(units - 1e-9));
}

int pixelUnits(int px, const FontSpec& base) {
  const FaceWidths& unit = faceOf(base, base.weight >= 600);
  // 9 points at 96 dots an inch are 12 dots.
  const double dotsPerEm = (base.size > 0 ? base.size : 9) * 96.0 / 72.0;
  const double dotsPerUnit = static_cast<double>(unit.letters) / 52.0 / unit.unitsPerEm * dotsPerEm / 4.0;
  return static_cast<int>(std::ceil(px / dotsPerUnit - 1e-9));
}

}  // namespace ui
