/*
 * Works out positions and lengths in characters although the views hold bytes: SUB and INSTRING
 * index ASCII text directly, and other text goes through the helpers of Utf8.h. LEFT, RIGHT and
 * CENTER without a length pass LEN(s) to their sized forms, so the result keeps its character
 * count. INT and ROUND on Decimal use its raw integer and scale, and ROUND on doubles goes through
 * Decimal for ordinary magnitudes.
 */
#include "rt/Strings.h"

#include <cmath>
#include <vector>

#include "rt/Utf8.h"

namespace rt {

namespace {

std::string_view trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// s cut or blank-padded to `len` characters.
std::string padTo(std::string_view s, long len) {
  if (len <= 0) return {};
  std::size_t chars = 0;
  const std::size_t k = cutAtChars(s, static_cast<std::size_t>(len), chars);
  std::string r(s.substr(0, k));
  // Pads by characters, not bytes, so the result may be longer than len bytes.
  r.append(static_cast<std::size_t>(len) - chars, ' ');
  return r;
}

}  // namespace

std::string CLIP(std::string_view s) { return std::string(clipView(s)); }

std::string SUB(std::string_view s, long start, long len) {
  if (len <= 0) return {};
  const bool ascii = isAscii(s);
  const long n = static_cast<long>(ascii ? s.size() : charCount(s));
  // With 5 characters, start -2 becomes 4, and a len of 2 then takes characters 4 and 5.
  if (start < 0) start = n + start + 1;
  long from = start, to = start + len - 1;
  // The end was worked out from the uncut start, so places before the text use up length: start 0
  // with len 3 gives characters 1 and 2.
  if (from < 1) from = 1;
  if (to > n) to = n;
  if (to < from) return {};
  if (ascii) return std::string(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
  return SLICE(s, from, to);
}

long INSTRING(std::string_view sub, std::string_view s, long step, long start) {
  if (sub.empty() || step == 0 || sub.size() > s.size()) return 0;
  // Positions are characters: where each begins, for a text that is not ASCII.
  std::vector<std::size_t> begins;
  if (!isAscii(s)) {
    for (std::size_t i = 0; i < s.size(); i += charBytesAt(s, i)) begins.push_back(i);
  }
  // An empty `begins` stands for ASCII text, where position p is byte p - 1. Other text has at
  // least one entry, as s is not empty here.
  const long n = static_cast<long>(begins.empty() ? s.size() : begins.size());
  auto byteAt = [&](long p) { return begins.empty() ? static_cast<std::size_t>(p - 1) : begins[static_cast<std::size_t>(p - 1)]; };
  auto at = [&](long p) {
    const std::size_t b = byteAt(p);
    return b + sub.size() <= s.size() && s.compare(b, sub.size(), sub) == 0;
  };
  // With step 2 from position 1, a match at position 5 is the third place looked at: (5 - 1) / 2 +
  // 1 = 3.
  const long a = step < 0 ? -step : step;
  if (step > 0) {
    if (start < 1) start = 1;
    for (long p = start; p <= n; p += step)
      if (at(p)) return (p - 1) / a + 1;
  } else {
    // A backward search from beyond the end begins at the last character; a forward one finds
    // nothing there.
    if (start > n) start = n;
    for (long p = start; p >= 1; p += step)
      if (at(p)) return (p - 1) / a + 1;
  }
  return 0;
}

std::string UPPER(std::string_view s) {
  std::string r(s);
  // Bytes of multibyte UTF-8 characters lie above the ASCII letters and pass unchanged.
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

std::string LEFT(std::string_view s) { return LEFT(s, LEN(s)); }

std::string LEFT(std::string_view s, long len) { return padTo(trimLeft(s), len); }

std::string RIGHT(std::string_view s) { return RIGHT(s, LEN(s)); }

std::string RIGHT(std::string_view s, long len) {
  if (len <= 0) return {};
  const std::string_view c = clipView(s);
  const std::size_t L = static_cast<std::size_t>(len);
  const std::size_t chars = charCount(c);
  // Too long a text loses its front: "12345" in 3 gives "345".
  if (chars >= L) return std::string(c.substr(c.size() - bytesOfLastChars(c, L)));
  std::string r(L - chars, ' ');
  r.append(c);
  return r;
}

std::string CENTER(std::string_view s) { return CENTER(s, LEN(s)); }

std::string CENTER(std::string_view s, long len) {
  if (len <= 0) return {};
  const std::string_view t = clipView(trimLeft(s));
  const std::size_t L = static_cast<std::size_t>(len);
  const std::size_t chars = charCount(t);
  if (chars >= L) return std::string(t.substr(0, bytesOfChars(t, L)));
  // "abc" in 8 leaves 5 blanks, 2 on the left and 3 on the right.
  const std::size_t left = (L - chars) / 2;
  std::string r(left, ' ');
  r.append(t);
  r.append(L - chars - left, ' ');
  return r;
}

std::string ALL(std::string_view s, long len) {
  if (len <= 0) return {};
  if (s.empty()) return std::string(static_cast<std::size_t>(len), ' ');
  const std::size_t chars = charCount(s), L = static_cast<std::size_t>(len);
  std::string r;
  r.reserve(L * s.size() / chars + 4);
  std::size_t have = 0;
  for (; have + chars <= L; have += chars) r.append(s);
  // The rest is a cut copy: "abc" to 7 characters is two whole copies and "a".
  r.append(s.substr(0, bytesOfChars(s, L - have)));
  return r;
}

long LEN(std::string_view s) { return static_cast<long>(charCount(s)); }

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
  // Without this a lone sign or point would pass; ".5" and "5." do count as numbers.
  return digit;
}

// The unsigned cast keeps bytes above 127 from coming out negative.
int VAL(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }

std::string CHR(long n) { return std::string(1, static_cast<char>(static_cast<unsigned char>(n & 0xFF))); }

Decimal INT(const Decimal& v) {
  // Integer division drops the fraction toward zero: -2.75 is raw -275 at scale 2, and -275 / 100
  // is -2.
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
  // For 2.675 by 0.01 the common scale is 3: a is 2675, b is 10, q is 267 and r is 5. Twice r
  // reaches b, so q becomes 268 and the result is 2.68.
  int128 q = a / b;
  const int128 r = a % b;
  // The direction comes from a because q may be 0 and carry no sign: a = -7 with b = 10 must go to
  // -1.
  if ((r < 0 ? -r : r) * 2 >= b) q += a < 0 ? -1 : 1;
  // q * b is a whole multiple of the increment, so going back to the increment's scale loses no
  // digits.
  return Decimal::fromRaw(q * b, s).rescaled(increment.scale());
}

Decimal ROUND(const Decimal& v, double increment) {
  // Written as a negated test so that NaN is caught as well.
  if (!(increment > 0) || !std::isfinite(increment) || increment >= 1e15) return v;
  return ROUND(v, Decimal::fromDouble(increment, 15).normalized());
}

double ROUND(double v, double increment) {
  if (!(increment > 0) || !std::isfinite(v)) return v;
  if (std::fabs(v) >= 1e15 || increment >= 1e15 || increment < 1e-15) {
    const double q = v / increment;
    // Negative quotients are mirrored, since floor(q + 0.5) alone would take -2.5 to -2 instead of
    // -3.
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
    // The first of several equal items wins.
    if (compareText(s, it) == 0) return i;
  }
  return 0;
}

}  // namespace rt
