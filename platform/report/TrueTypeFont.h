#pragma once
// A TrueType font file read for embedding in a PDF: glyphs by character,
// advances, the metrics a font descriptor needs, and a subset holding only
// the outlines of the glyphs a document drew. Glyph numbers stay as they are
// in the subset, so a document's text can be written before its fonts are.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

class TrueTypeFont {
 public:
  // The font in `path`; null when it cannot be read or is no TrueType font
  // with outlines and a Unicode character map.
  static std::unique_ptr<TrueTypeFont> load(const std::string& path);

  // The glyph of a character; 0 (the missing glyph) when the font has none.
  std::uint16_t glyph(std::uint32_t codePoint) const {
    return codePoint < glyphOf_.size() ? glyphOf_[codePoint] : wideGlyph(codePoint);
  }
  std::uint16_t advance(std::uint16_t glyph) const;  // font units
  int glyphCount() const { return glyphs_; }
  int unitsPerEm() const { return unitsPerEm_; }
  const std::string& postScriptName() const { return psName_; }
  // Font descriptor figures, font units.
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative below the baseline
  int capHeight() const { return capHeight_; }
  // The line the Windows metrics give: above and below the baseline, both
  // positive (the OS/2 table's, else the horizontal header's).
  int winAscent() const { return winAscent_; }
  int winDescent() const { return winDescent_; }
  int xMin() const { return bbox_[0]; }
  int yMin() const { return bbox_[1]; }
  int xMax() const { return bbox_[2]; }
  int yMax() const { return bbox_[3]; }
  double italicAngle() const { return italicAngle_; }
  bool fixedPitch() const { return fixedPitch_; }
  int underlinePosition() const { return underlinePos_; }
  int underlineThickness() const { return underlineThick_; }

  // The font with only the outlines of `used` (indexed by glyph; glyph 0 and
  // the parts of composite glyphs are kept too), same glyph numbers.
  std::string subset(const std::vector<bool>& used) const;

 private:
  struct Table {
    std::uint32_t tag = 0, offset = 0, length = 0;
  };
  const Table* table(std::uint32_t tag) const;
  std::string bytes_;
  std::vector<Table> tables_;
  std::uint16_t wideGlyph(std::uint32_t codePoint) const;
  std::vector<std::uint16_t> glyphOf_;  // by code point below 0x10000
  std::vector<std::pair<std::uint32_t, std::uint16_t>> wide_;  // the others, in order
  std::vector<std::uint32_t> loca_;     // glyphs_ + 1 offsets into glyf
  std::vector<std::uint16_t> advances_;
  int glyphs_ = 0;
  int unitsPerEm_ = 2048;
  int ascent_ = 0, descent_ = 0, capHeight_ = 0, winAscent_ = 0, winDescent_ = 0;
  int bbox_[4] = {};
  double italicAngle_ = 0;
  bool fixedPitch_ = false;
  int underlinePos_ = 0, underlineThick_ = 0;
  std::string psName_;
};

}  // namespace report
