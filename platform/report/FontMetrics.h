#pragma once
// Text widths for laying out report texts without a window system. Layout
// fonts map to the metric-compatible Liberation fonts (Liberation Sans Narrow
// for "Arial Narrow", Sans, Serif and Mono for the others); widths come from
// the fonts' own advance widths, so the engine wraps and cuts texts exactly
// where the renderers will draw them.
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportLayout.h"

namespace report {

struct FaceWidths;

enum class FontFamily : std::uint8_t { Sans, SansNarrow, Serif, Mono };

// The free family standing in for a layout font name (case-insensitive).
FontFamily mapFontFamily(std::string_view name);
// "Liberation Sans Narrow" …
const char* familyName(FontFamily f);
// The font file of a family and style, empty when it is not installed.
std::string fontFile(FontFamily f, std::uint8_t style);

// The font drawing the characters the Liberation fonts lack (Hebrew, most
// past the first plane): DejaVu Sans, upright or bold; empty when it is not
// installed.
std::string fallbackFontFile(bool bold);

// Widths of one family, style and size; cheap to copy.
class FontMetrics {
 public:
  FontMetrics(std::string_view fontName, double sizePt, std::uint8_t style);

  // Width of a UTF-8 text in thousandths of an inch.
  double width(std::string_view text) const;
  // Number of bytes of `text` that fit in `maxWidth` (whole characters).
  std::size_t fit(std::string_view text, double maxWidth) const;
  // Line height (ascent + descent + gap) in thousandths of an inch.
  double lineHeight() const { return lineHeight_; }
  double ascent() const { return ascent_; }
  FontFamily family() const { return family_; }
  // What a text's width depends on: equal in two metrics, every text
  // measures the same in both.
  struct Widths {
    const FaceWidths* face = nullptr;
    double scale = 0;
    bool operator==(const Widths&) const = default;
  };
  Widths widths() const { return {face_, scale_}; }

 private:
  const FaceWidths* face_;
  FontFamily family_;
  double scale_;  // font units → thousandths
  double lineHeight_;
  double ascent_;
};

// Splits `text` into lines that fit `width` (breaking at blanks, or inside a
// word longer than the line); "\n" and "\r\n" break too.
void wrapText(const FontMetrics& m, std::string_view text, double width, std::vector<std::string>& lines);

}  // namespace report
