#pragma once
// A value as a report control shows it: through its picture when it has one.
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Picture.h"
#include "rt/Value.h"

namespace report {

// Plain text of a value (numbers without separators, decimals as held).
std::string plainText(const rt::Value& v);
// The value formatted by `picture` ("@s40", "@n-14.2", "@d1", "@t3" …) as
// rt::FORMAT does; an empty or unreadable picture gives plainText().
std::string formatValue(const rt::Value& v, std::string_view picture);
std::string formatValue(const rt::Value& v, const rt::Picture& picture);

// The same texts appended to `out`, for the engine's reused buffer; each
// gives what formatValue gives for an rt::Value holding the same thing.
void formatValueTo(std::string& out, const rt::Value& v, const rt::Picture& picture);
void formatTo(std::string& out, const rt::Decimal& v, const rt::Picture& picture);
void formatTo(std::string& out, std::int64_t v, const rt::Picture& picture);
void formatTo(std::string& out, double v, const rt::Picture& picture);
void formatTo(std::string& out, std::string_view v, const rt::Picture& picture);

// The figure a number picture with `places` decimals shows for `v`: `v`
// rounded half away from zero to those places (as is when that cannot be
// done in 64 bits). Figures that show the same print the same text, so a
// text can be kept by it: a percentage of a total shows as its line's.
rt::Decimal shownFigureRounded(const rt::Decimal& v, int places);
inline rt::Decimal shownFigure(const rt::Decimal& v, int places) {
  // Most figures are held at their picture's places.
  return v.scale() == places ? v : shownFigureRounded(v, places);
}

}  // namespace report
