#include "report/ValueFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>

#include "rt/Decimal.h"

namespace report {

namespace {

std::string clipRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

double toReal(const rt::Value& v) {
  return std::visit(
      [](const auto& x) -> double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) return std::atof(x.c_str());
        else if constexpr (std::is_same_v<T, rt::Decimal>) return x.toDouble();
        else return static_cast<double>(x);
      },
      v.raw());
}

rt::Decimal toDecimal(const rt::Value& v, int scale) {
  return std::visit(
      [scale](const auto& x) -> rt::Decimal {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          rt::Decimal d;
          std::string t = x;
          while (!t.empty() && t.front() == ' ') t.erase(0, 1);
          if (!rt::Decimal::parse(clipRight(t), d)) d = rt::Decimal::fromDouble(std::atof(t.c_str()), scale);
          return d.rescaled(scale);
        } else if constexpr (std::is_same_v<T, rt::Decimal>) {
          return x.rescaled(scale);
        } else if constexpr (std::is_same_v<T, double>) {
          return rt::Decimal::fromDouble(x, scale);
        } else {
          return rt::Decimal(x).rescaled(scale);
        }
      },
      v.raw());
}

// @n[$][-][0]width[sep][.decimals][B]: grouped digits, padded to the width.
std::string formatNumber(const rt::Value& v, std::string_view pic) {
  std::size_t i = 0;
  bool currency = false, minus = false, zeroFill = false, blankZero = false;
  char sep = ',';
  if (i < pic.size() && pic[i] == '$') currency = true, ++i;
  if (i < pic.size() && pic[i] == '-') minus = true, ++i;
  if (i < pic.size() && pic[i] == '0') zeroFill = true, ++i;
  int width = 0, decimals = 0;
  while (i < pic.size() && std::isdigit(static_cast<unsigned char>(pic[i]))) width = width * 10 + (pic[i++] - '0');
  if (i < pic.size() && pic[i] == '_') sep = 0, ++i;
  if (i < pic.size() && pic[i] == '.') {
    ++i;
    while (i < pic.size() && std::isdigit(static_cast<unsigned char>(pic[i]))) decimals = decimals * 10 + (pic[i++] - '0');
  }
  if (i < pic.size() && (pic[i] == 'b' || pic[i] == 'B')) blankZero = true;
  (void)minus;
  const rt::Decimal d = toDecimal(v, decimals);
  if (blankZero && d.isZero()) return std::string(static_cast<std::size_t>(width), ' ');
  std::string digits = d.abs().toString();  // "1234.56"
  std::string intPart = digits.substr(0, digits.find('.'));
  std::string frac = digits.find('.') == std::string::npos ? std::string() : digits.substr(digits.find('.'));
  std::string grouped;
  for (std::size_t k = 0; k < intPart.size(); ++k) {
    if (sep && k > 0 && (intPart.size() - k) % 3 == 0) grouped.push_back(sep);
    grouped.push_back(intPart[k]);
  }
  std::string out = (d.sign() < 0 ? "-" : "") + std::string(currency ? "$" : "") + grouped + frac;
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<std::size_t>(width) - out.size(), zeroFill ? '0' : ' ');
  return out;
}

// Day numbers count from 28 December 1800 = 1.
void civil(long day, int& y, int& m, int& dd) {
  // days since 1970-01-01 of day 1 (1800-12-28) is -61,730.
  long z = day - 1 - 61730 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  dd = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::string formatDate(const rt::Value& v, std::string_view pic) {
  const long day = static_cast<long>(toReal(v));
  int n = 0;
  std::size_t i = 0;
  while (i < pic.size() && std::isdigit(static_cast<unsigned char>(pic[i]))) n = n * 10 + (pic[i++] - '0');
  const bool blank = pic.find_first_of("bB") != std::string_view::npos;
  if (day <= 0) return blank ? std::string() : std::string();
  int y, m, d;
  civil(day, y, m, d);
  char b[32];
  switch (n) {
    case 1: std::snprintf(b, sizeof b, "%2d/%02d/%02d", m, d, y % 100); break;
    case 2: std::snprintf(b, sizeof b, "%2d/%02d/%04d", m, d, y); break;
    default: std::snprintf(b, sizeof b, "%02d/%02d/%04d", m, d, y); break;
  }
  return b;
}

std::string formatTime(const rt::Value& v, std::string_view pic) {
  const long t = static_cast<long>(toReal(v));
  if (t <= 0) return {};
  const long secs = (t - 1) / 100;
  const int h = static_cast<int>(secs / 3600 % 24), mi = static_cast<int>(secs / 60 % 60);
  int n = 0;
  for (char c : pic)
    if (std::isdigit(static_cast<unsigned char>(c))) n = n * 10 + (c - '0');
  char b[32];
  if (n == 3 || n == 4) {
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    std::snprintf(b, sizeof b, "%2d:%02d%s", h12, mi, h < 12 ? "AM" : "PM");
  } else {
    std::snprintf(b, sizeof b, "%2d:%02d", h, mi);
  }
  return b;
}

}  // namespace

std::string plainText(const rt::Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) return x;
        else if constexpr (std::is_same_v<T, rt::Decimal>) return x.toString();
        else if constexpr (std::is_same_v<T, double>) {
          char b[64];
          std::snprintf(b, sizeof b, "%.15g", x);
          return b;
        } else return std::to_string(x);
      },
      v.raw());
}

std::string formatValue(const rt::Value& v, std::string_view picture) {
  if (picture.empty()) return plainText(v);
  std::string_view p = picture;
  if (p.front() == '@') p.remove_prefix(1);
  if (p.empty()) return plainText(v);
  const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(p.front())));
  p.remove_prefix(1);
  switch (k) {
    case 's': {
      int n = 0;
      for (char c : p)
        if (std::isdigit(static_cast<unsigned char>(c))) n = n * 10 + (c - '0');
      std::string s = plainText(v);
      if (n > 0 && static_cast<int>(s.size()) > n) s.resize(static_cast<std::size_t>(n));
      return clipRight(s);
    }
    case 'n': return formatNumber(v, p);
    case 'd': return formatDate(v, p);
    case 't': return formatTime(v, p);
    default: return plainText(v);
  }
}

}  // namespace report
