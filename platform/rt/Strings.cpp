#include "rt/Strings.h"

#include <cmath>

namespace rt {

namespace {

std::string_view trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string padTo(std::string_view s, long len) {
  if (len <= 0) return {};
  std::string r(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(len))));
  r.resize(static_cast<std::size_t>(len), ' ');
  return r;
}

}  // namespace

std::string CLIP(std::string_view s) { return std::string(clipView(s)); }

std::string SUB(std::string_view s, long start, long len) {
  const long n = static_cast<long>(s.size());
  if (len <= 0) return {};
  if (start < 0) start = n + start + 1;
  long from = start, to = start + len - 1;
  if (from < 1) from = 1;
  if (to > n) to = n;
  if (to < from) return {};
  return std::string(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

long INSTRING(std::string_view sub, std::string_view s, long step, long start) {
  const long n = static_cast<long>(s.size());
  const long m = static_cast<long>(sub.size());
  if (m == 0 || step == 0 || m > n) return 0;
  const long last = n - m + 1;  // last position where sub still fits
  const long a = step < 0 ? -step : step;
  auto at = [&](long p) { return s.compare(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(m), sub) == 0; };
  if (step > 0) {
    if (start < 1) start = 1;
    for (long p = start; p <= last; p += step)
      if (at(p)) return (p - 1) / a + 1;
  } else {
    if (start > last) start = last;
    for (long p = start; p >= 1; p += step)
      if (at(p)) return (p - 1) / a + 1;
  }
  return 0;
}

std::string UPPER(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LOWER(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool sameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string LEFT(std::string_view s) { return LEFT(s, static_cast<long>(s.size())); }

std::string LEFT(std::string_view s, long len) { return padTo(trimLeft(s), len); }

std::string RIGHT(std::string_view s) { return RIGHT(s, static_cast<long>(s.size())); }

std::string RIGHT(std::string_view s, long len) {
  if (len <= 0) return {};
  const std::string_view c = clipView(s);
  const std::size_t L = static_cast<std::size_t>(len);
  if (c.size() >= L) return std::string(c.substr(c.size() - L));
  std::string r(L - c.size(), ' ');
  r.append(c);
  return r;
}

std::string CENTER(std::string_view s) { return CENTER(s, static_cast<long>(s.size())); }

std::string CENTER(std::string_view s, long len) {
  if (len <= 0) return {};
  const std::string_view t = clipView(trimLeft(s));
  const std::size_t L = static_cast<std::size_t>(len);
  if (t.size() >= L) return std::string(t.substr(0, L));
  const std::size_t left = (L - t.size()) / 2;
  std::string r(left, ' ');
  r.append(t);
  r.resize(L, ' ');
  return r;
}

std::string ALL(std::string_view s, long len) {
  if (len <= 0) return {};
  std::string r;
  r.reserve(static_cast<std::size_t>(len));
  if (s.empty()) return std::string(static_cast<std::size_t>(len), ' ');
  while (r.size() < static_cast<std::size_t>(len)) r.append(s);
  r.resize(static_cast<std::size_t>(len));
  return r;
}

bool NUMERIC(std::string_view s) {
  s = clipView(trimLeft(s));
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digit = false, dot = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digit;
}

int VAL(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

std::string CHR(long n) { return std::string(1, static_cast<char>(static_cast<unsigned char>(n & 0xFF))); }

Decimal INT(const Decimal& v) {
  return Decimal::fromRaw(v.raw() / pow10i(v.scale()), 0);
}

double INT(double v) { return std::trunc(v); }

Decimal ROUND(const Decimal& v, const Decimal& increment) {
  if (increment.sign() <= 0) return v;
  // Both on one scale, then an integer quotient rounded half away from zero.
  const int s = std::max(v.scale(), increment.scale());
  const int128 a = v.rescaled(s).raw();
  const int128 b = increment.rescaled(s).raw();
  if (b == 0) return v;
  int128 q = a / b;
  const int128 r = a % b;
  if ((r < 0 ? -r : r) * 2 >= b) q += a < 0 ? -1 : 1;
  return Decimal::fromRaw(q * b, s).rescaled(increment.scale());
}

Decimal ROUND(const Decimal& v, double increment) {
  if (!(increment > 0) || !std::isfinite(increment) || increment >= 1e15) return v;
  return ROUND(v, Decimal::fromDouble(increment, 15).normalized());
}

double ROUND(double v, double increment) {
  if (!(increment > 0) || !std::isfinite(v)) return v;
  if (std::fabs(v) >= 1e15 || increment >= 1e15 || increment < 1e-15) {
    const double q = v / increment;
    return (q < 0 ? -std::floor(-q + 0.5) : std::floor(q + 0.5)) * increment;
  }
  return ROUND(Decimal::fromDouble(v, 15), Decimal::fromDouble(increment, 15).normalized()).toDouble();
}

Decimal ABS(const Decimal& v) { return v.abs(); }
double ABS(double v) { return std::fabs(v); }

long INLIST(std::string_view s, std::initializer_list<std::string_view> items) {
  long i = 0;
  for (std::string_view it : items) {
    ++i;
    if (compareText(s, it) == 0) return i;
  }
  return 0;
}

}  // namespace rt
