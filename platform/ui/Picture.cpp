#include "ui/Picture.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "ui/FieldRef.h"

namespace ui {

namespace {

std::mutex g_mu;
Formatter g_formatter;
FieldResolver g_resolver;

std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Civil date of a runtime day number (day 1 = 28 December 1800).
void civil(long day, int& y, int& m, int& d) {
  // day 61730 is 1 January 1970, 719,468 days after 0000-03-01
  long z = day + 657738;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long yy = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

long dayNumber(int y, int m, int d) {
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 657738;
}

std::string builtinFormat(const rt::Value& v, std::string_view pic) {
  std::string p = lower(pic);
  if (p.empty() || p[0] != '@') return v.toText();
  char kind = p.size() > 1 ? p[1] : 's';
  bool blank = p.back() == 'b';
  if (kind == 's') return v.toText();
  if (kind == 'd') {
    long day = static_cast<long>(v.toInt());
    if (day <= 0) return {};
    int y, m, d;
    civil(day, y, m, d);
    char buf[32];
    int style = std::atoi(p.c_str() + 2);
    bool lead = p.size() > 2 && p[2] == '0';
    switch (style) {
      case 1: std::snprintf(buf, sizeof buf, lead ? "%02d/%02d/%02d" : "%d/%d/%02d", m, d, y % 100); break;
      case 5: case 6: std::snprintf(buf, sizeof buf, lead ? "%02d/%02d/%02d" : "%d/%d/%02d", d, m, y % 100); break;
      case 10: case 11: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", y % 100, m, d); break;
      default: std::snprintf(buf, sizeof buf, lead ? "%02d/%02d/%04d" : "%d/%d/%04d", m, d, y); break;
    }
    return buf;
  }
  if (kind == 't') {
    long t = static_cast<long>(v.toInt());
    if (t <= 0) return {};
    t -= 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", static_cast<int>(t / 360000), static_cast<int>(t / 6000 % 60));
    return buf;
  }
  if (kind == 'n' || kind == 'p' || std::isdigit(static_cast<unsigned char>(kind))) {
    // @n[-][_][width][.decimals][b]; grouping with commas unless '_' follows n
    std::size_t i = 2;
    bool grouping = true;
    while (i < p.size() && (p[i] == '-' || p[i] == '_' || p[i] == '$' || p[i] == '(')) {
      if (p[i] == '_') grouping = false;
      ++i;
    }
    int decimals = 0;
    if (auto dot = p.find('.', i); dot != std::string::npos) decimals = std::atoi(p.c_str() + dot + 1);
    rt::Decimal d = v.toDecimal();
    if (blank && d.isZero()) return {};
    std::string s = rt::Decimal::divide(d, rt::Decimal(1), decimals).toString();
    // make exactly `decimals` places
    auto dot = s.find('.');
    if (decimals > 0) {
      if (dot == std::string::npos) { s += '.'; dot = s.size() - 1; }
      while (static_cast<int>(s.size() - dot - 1) < decimals) s += '0';
      if (static_cast<int>(s.size() - dot - 1) > decimals) s.resize(dot + 1 + decimals);
    } else if (dot != std::string::npos) {
      s.resize(dot);
    }
    if (grouping) {
      bool neg = !s.empty() && s[0] == '-';
      std::string digits = s.substr(neg ? 1 : 0);
      auto end = digits.find('.');
      if (end == std::string::npos) end = digits.size();
      for (long k = static_cast<long>(end) - 3; k > 0; k -= 3) digits.insert(static_cast<std::size_t>(k), ",");
      s = (neg ? "-" : "") + digits;
    }
    return s;
  }
  return v.toText();
}

rt::Value builtinDeformat(std::string_view text, std::string_view pic) {
  std::string p = lower(pic);
  if (p.size() < 2 || p[0] != '@' || p[1] == 's') return rt::Value(std::string(text));
  if (p[1] == 'd') {
    int a = 0, b = 0, c = 0;
    std::string t(text);
    if (t.find_first_not_of(' ') == std::string::npos) return rt::Value(0);
    if (std::sscanf(t.c_str(), "%d/%d/%d", &a, &b, &c) != 3) return rt::Value(0);
    int style = std::atoi(p.c_str() + 2);
    int y = c, m = a, d = b;
    if (style == 5 || style == 6) { d = a; m = b; }
    if (style == 10 || style == 11) { y = a; m = b; d = c; }
    if (y < 100) y += y < 50 ? 2000 : 1900;
    if (m < 1 || m > 12 || d < 1 || d > 31) return rt::Value(0);
    return rt::Value(static_cast<std::int64_t>(dayNumber(y, m, d)));
  }
  if (p[1] == 't') {
    int h = 0, m = 0;
    std::string t(text);
    if (std::sscanf(t.c_str(), "%d:%d", &h, &m) < 1) return rt::Value(0);
    return rt::Value(static_cast<std::int64_t>((h * 3600 + m * 60) * 100 + 1));
  }
  std::string clean;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') clean += c;
  rt::Decimal d;
  if (clean.empty() || !rt::Decimal::parse(clean, d)) return rt::Value(rt::Decimal(0));
  return rt::Value(d);
}

}  // namespace

void setFormatter(Formatter f) {
  std::lock_guard l(g_mu);
  g_formatter = std::move(f);
}

std::string formatValue(const rt::Value& v, std::string_view picture) {
  {
    std::lock_guard l(g_mu);
    if (g_formatter.format) return g_formatter.format(v, picture);
  }
  return builtinFormat(v, picture);
}

rt::Value deformatText(std::string_view text, std::string_view picture) {
  {
    std::lock_guard l(g_mu);
    if (g_formatter.deformat) return g_formatter.deformat(text, picture);
  }
  return builtinDeformat(text, picture);
}

bool numericPicture(std::string_view picture) {
  std::string p = lower(picture);
  return p.size() > 1 && p[0] == '@' && p[1] != 's';
}

void setFieldResolver(FieldResolver r) {
  std::lock_guard l(g_mu);
  g_resolver = std::move(r);
}

bool resolveField(std::string_view name, FieldRef& out) {
  FieldResolver r;
  {
    std::lock_guard l(g_mu);
    r = g_resolver;
  }
  return r && r(name, out);
}

}  // namespace ui
