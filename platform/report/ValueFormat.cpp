/*
 * Appends values to a caller's string, through a picture when it is valid and in plain form
 * otherwise. The functions returning a string wrap formatValueTo(), which picks the formatTo()
 * overload for the type held.
 */
#include "report/ValueFormat.h"

#include <charconv>
#include <cstdio>
#include <type_traits>
#include <variant>

namespace report {

std::string plainText(const rt::Value& v) {
  std::string out;
  formatValueTo(out, v, rt::Picture());
  return out;
}

std::string formatValue(const rt::Value& v, const rt::Picture& picture) {
  std::string out;
  formatValueTo(out, v, picture);
  return out;
}

std::string formatValue(const rt::Value& v, std::string_view picture) {
  if (picture.empty()) return plainText(v);
  return formatValue(v, rt::Picture(picture));
}

void formatTo(std::string& out, const rt::Decimal& v, const rt::Picture& picture) {
  if (picture.valid()) picture.formatTo(out, v);
  else out += v.toString();
}

void formatTo(std::string& out, std::int64_t v, const rt::Picture& picture) {
  if (picture.valid()) {
    picture.formatTo(out, static_cast<long long>(v));
    return;
  }
  // The longest 64-bit integer takes 20 characters. to_chars writes no terminator, so the end
  // comes from r.ptr.
  char b[24];
  const auto r = std::to_chars(b, b + sizeof b, v);
  out.append(b, r.ptr);
}

void formatTo(std::string& out, double v, const rt::Picture& picture) {
  if (picture.valid()) {
    picture.formatTo(out, v);
    return;
  }
  char b[64];
  // Fifteen significant digits hide binary noise: 0.1 prints as 0.1, not 0.10000000000000001.
  const int n = std::snprintf(b, sizeof b, "%.15g", v);
  out.append(b, static_cast<std::size_t>(n > 0 ? n : 0));
}

rt::Decimal shownFigureRounded(const rt::Decimal& v, int places) {
  const int scale = v.scale();
  if (scale == places || places < 0 || places > 18 || !rt::decimal_detail::fits64(v.raw())) return v;
  // 12.345 at two places goes from raw 12345 to 1235, which is 12.35.
  if (scale > places) return rt::Decimal::fromRaw(rt::roundToScale(v.raw(), scale, places), places);
  if (places - scale > 18) return v;
  // Adding places only scales the raw figure: 12.5 at three places goes from 125 to 12500, the
  // same value.
  return rt::Decimal::fromRaw(v.raw() * rt::pow10i(places - scale), places);
}

void formatTo(std::string& out, std::string_view v, const rt::Picture& picture) {
  if (picture.valid()) picture.formatTextTo(out, v);
  else out += v;
}

void formatValueTo(std::string& out, const rt::Value& v, const rt::Picture& picture) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) formatTo(out, std::string_view(x), picture);
        else formatTo(out, x, picture);
      },
      v.raw());
}

}  // namespace report
