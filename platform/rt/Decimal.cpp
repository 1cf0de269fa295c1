#include "rt/Decimal.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {
thread_local bool tOverflow = false;

int digitsOf(int128 v) {
  if (v < 0) v = -v;
  int n = 0;
  while (v != 0) { v /= 10; ++n; }
  return n;
}

// Largest magnitude of `digits` digits.
int128 maxOf(int digits) { return pow10i(digits) - 1; }

// Keeps a result within 31 digits: drops decimals first (rounding), then
// saturates.
Decimal fit(int128 v, int scale) {
  if (scale > kDecimalMaxDigits) {
    v = roundToScale(v, scale, kDecimalMaxDigits);
    scale = kDecimalMaxDigits;
  }
  int d = digitsOf(v);
  while (d > kDecimalMaxDigits && scale > 0) {
    const int drop = std::min(d - kDecimalMaxDigits, scale);
    v = roundToScale(v, scale, scale - drop);
    scale -= drop;
    d = digitsOf(v);
  }
  if (d > kDecimalMaxDigits) {
    raiseDecimalOverflow();
    v = v < 0 ? -maxOf(kDecimalMaxDigits) : maxOf(kDecimalMaxDigits);
  }
  return Decimal::fromRaw(v, scale);
}

// Multiplies without overflowing int128 where the exact product would not fit
// 38 digits: falls back to trimming decimals of the wider operand.
bool mulOverflows(int128 a, int128 b) {
  if (a == 0 || b == 0) return false;
  const int128 lim = pow10i(38);
  const int128 aa = a < 0 ? -a : a, bb = b < 0 ? -b : b;
  return aa > lim / bb;
}
}  // namespace

bool decimalOverflow() { return tOverflow; }
void clearDecimalOverflow() { tOverflow = false; }
void raiseDecimalOverflow() { tOverflow = true; }

int128 pow10i(int n) {
  static const int128* table = [] {
    static int128 t[39];
    t[0] = 1;
    for (int i = 1; i < 39; ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  if (n < 0) return 1;
  if (n > 38) n = 38;
  return table[n];
}

int128 roundToScale(int128 raw, int from, int to) {
  if (to >= from) return raw * pow10i(to - from);
  if (from - to > 38) return 0;  // |raw| < 10^39 / 2: rounds to zero
  const int128 div = pow10i(from - to);
  int128 q = raw / div;
  const int128 r = raw % div;
  const int128 ar = r < 0 ? -r : r;
  if (ar >= div - ar) q += raw < 0 ? -1 : 1;
  return q;
}

Decimal Decimal::fromDouble(double x, int scale) {
  if (!std::isfinite(x)) {
    raiseDecimalOverflow();
    return Decimal();
  }
  if (scale < 0) scale = 0;
  if (scale > kDecimalMaxDigits) scale = kDecimalMaxDigits;
  // Go through the shortest round-trip text so 0.1 stays 0.1 and halves in
  // the decimal text round away from zero.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  double back = std::strtod(buf, nullptr);
  for (int prec = 15; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, x);
    back = std::strtod(buf, nullptr);
    if (back == x) break;
  }
  // Expand exponent notation into plain digits.
  std::string text(buf);
  const auto e = text.find_first_of("eE");
  if (e != std::string::npos) {
    if (std::fabs(x) >= 1e31) {
      raiseDecimalOverflow();
      return fromRaw(x < 0 ? -maxOf(kDecimalMaxDigits) : maxOf(kDecimalMaxDigits), 0);
    }
    std::snprintf(buf, sizeof buf, "%.*f", 38, x);
    text = buf;
  }
  Decimal d;
  if (!parse(text, d)) {
    // More than 31 digits of decimals: parse what fits.
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
      const int intDigits = static_cast<int>(dot) - (text[0] == '-' ? 1 : 0);
      const int keep = std::max(0, kDecimalMaxDigits - std::max(intDigits, 1));
      text = text.substr(0, std::min(text.size(), dot + 1 + keep));
      if (!parse(text, d)) return Decimal();
    }
  }
  return d.rescaled(scale);
}

bool Decimal::parse(std::string_view t, Decimal& out) {
  out = Decimal();
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  std::size_t end = t.size();
  while (end > i && t[end - 1] == ' ') --end;
  bool neg = false;
  if (i < end && (t[i] == '-' || t[i] == '+')) { neg = t[i] == '-'; ++i; }
  int128 v = 0;
  int scale = 0, digits = 0;
  bool dot = false, any = false;
  for (; i < end; ++i) {
    const char c = t[i];
    if (c == '.') {
      if (dot) return false;
      dot = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    any = true;
    if (digits > 0 || c != '0') ++digits;
    if (digits > kDecimalMaxDigits) return false;
    v = v * 10 + (c - '0');
    if (dot) ++scale;
  }
  if (!any) return false;
  out = fromRaw(neg ? -v : v, scale);
  return true;
}

Decimal Decimal::rescaled(int scale) const {
  if (scale < 0) scale = 0;
  if (scale == s_) return *this;
  if (scale < s_) return fromRaw(roundToScale(v_, s_, scale), scale);
  const int grow = scale - s_;
  if (digitsOf(v_) + grow > 38) return fit(v_, s_);
  return fit(v_ * pow10i(grow), scale);
}

Decimal Decimal::normalized() const {
  int128 v = v_;
  int s = s_;
  while (s > 0 && v % 10 == 0) { v /= 10; --s; }
  return fromRaw(v, s);
}

double Decimal::toDouble() const {
  // Through text: exact to the nearest double for every 31-digit value.
  return std::strtod(toString().c_str(), nullptr);
}

long long Decimal::toInt() const {
  const int128 q = v_ / pow10i(s_);
  return static_cast<long long>(q);
}

std::string Decimal::toString() const {
  int128 v = v_ < 0 ? -v_ : v_;
  const int scale = s_ < 0 ? 0 : s_;
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  if (static_cast<int>(digits.size()) <= scale) digits.append(static_cast<std::size_t>(scale + 1) - digits.size(), '0');
  std::string out;
  out.reserve(digits.size() + 2);
  if (v_ < 0) out.push_back('-');
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
    out.push_back(digits[static_cast<std::size_t>(i)]);
    if (i == scale && scale > 0) out.push_back('.');
  }
  return out;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  const int s = std::max(a.s_, b.s_);
  return fit(a.rescaled(s).v_ + b.rescaled(s).v_, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  const int s = std::max(a.s_, b.s_);
  return fit(a.rescaled(s).v_ - b.rescaled(s).v_, s);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  Decimal x = a, y = b;
  // Trim decimals until the exact product fits the 128-bit carrier.
  while (mulOverflows(x.v_, y.v_) && (x.s_ > 0 || y.s_ > 0)) {
    if (x.s_ >= y.s_) x = x.rescaled(x.s_ - 1); else y = y.rescaled(y.s_ - 1);
  }
  if (mulOverflows(x.v_, y.v_)) {
    raiseDecimalOverflow();
    const bool neg = (x.v_ < 0) != (y.v_ < 0);
    return Decimal::fromRaw(neg ? -maxOf(kDecimalMaxDigits) : maxOf(kDecimalMaxDigits), 0);
  }
  return fit(x.v_ * y.v_, x.s_ + y.s_);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
  if (b.v_ == 0) return fromRaw(0, scale);
  if (scale < 0) scale = 0;
  // a/b at `scale`: (a.v * 10^(scale + b.s - a.s + 1)) / b.v, then round the
  // extra digit half away from zero.
  int shift = scale + b.s_ - a.s_ + 1;
  int128 num = a.v_;
  int128 den = b.v_;
  if (shift < 0) {
    den *= pow10i(-shift);
    shift = 0;
  }
  while (shift > 0 && digitsOf(num) + shift > 38) {
    // Keep within the carrier: give up a digit of requested scale.
    --shift;
    --scale;
    if (scale < 0) { raiseDecimalOverflow(); return fromRaw(0, 0); }
  }
  num *= pow10i(shift);
  int128 q = num / den;
  q = roundToScale(q, 1, 0);
  return fit(q, scale);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  return Decimal::divide(a, b, std::max({15, a.s_, b.s_}));
}

Decimal operator%(const Decimal& a, const Decimal& b) {
  if (b.v_ == 0) return Decimal();
  const int s = std::max(a.s_, b.s_);
  return fit(a.rescaled(s).v_ % b.rescaled(s).v_, s);
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
  if (a.s_ == b.s_) return a.v_ < b.v_ ? -1 : (a.v_ > b.v_ ? 1 : 0);
  // Whole parts first, then the decimals at a common scale: no product can
  // leave the 128-bit carrier.
  const int128 ia = a.v_ / pow10i(a.s_), ib = b.v_ / pow10i(b.s_);
  if (ia != ib) return ia < ib ? -1 : 1;
  const int s = std::max(a.s_, b.s_);
  const int128 fa = (a.v_ % pow10i(a.s_)) * pow10i(s - a.s_);
  const int128 fb = (b.v_ % pow10i(b.s_)) * pow10i(s - b.s_);
  return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

int128 decimalToField(const Decimal& d, int precision, int scale) {
  int128 v = d.scale() > scale ? roundToScale(d.raw(), d.scale(), scale)
                               : d.raw() * pow10i(scale - d.scale());
  const int128 lim = maxOf(precision);
  if (v > lim || v < -lim) {
    raiseDecimalOverflow();
    v = v < 0 ? -lim : lim;
  }
  return v;
}

int128 doubleToField(double x, int precision, int scale) {
  return decimalToField(Decimal::fromDouble(x, scale), precision, scale);
}

}  // namespace rt
