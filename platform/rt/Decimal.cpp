#include "rt/Decimal.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {
thread_local bool tOverflow = false;

using uint128 = unsigned __int128;

// Powers of ten up to 10^38, built at compile time (no guard per lookup).
constexpr auto kPow10 = [] {
  std::array<int128, 39> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// pow10i for this file's own steps: an exported function is called, not
// inlined, from a shared library, and every operation looks up a power.
inline int128 p10(int n) {
  if (n < 0) return 1;
  return kPow10[static_cast<std::size_t>(n > 38 ? 38 : n)];
}

// Digits of v (0 for 0): a bit length allows two counts, and
// (bits * 1233) >> 12 is floor(bits * log10 2) for every length up to 128.
int digitsOfU(uint128 v) {
  if (v == 0) return 0;
  const auto hi = static_cast<std::uint64_t>(v >> 64);
  const int bits = hi ? 128 - __builtin_clzll(hi) : 64 - __builtin_clzll(static_cast<std::uint64_t>(v));
  const int t = (bits * 1233) >> 12;
  return v >= static_cast<uint128>(kPow10[static_cast<std::size_t>(t)]) ? t + 1 : t;
}

int digitsOf(int128 v) { return digitsOfU(static_cast<uint128>(v < 0 ? -v : v)); }

// Largest magnitude of `digits` digits.
int128 maxOf(int digits) { return p10(digits) - 1; }

Decimal saturated(bool negative) {
  raiseDecimalOverflow();
  return Decimal::fromRaw(negative ? -maxOf(kDecimalMaxDigits) : maxOf(kDecimalMaxDigits), 0);
}

// Keeps a result within 31 digits and 31 decimals: drops decimals first
// (rounding), then saturates.
Decimal fit(int128 v, int scale) {
  if (scale > kDecimalMaxDigits) {
    v = roundToScale(v, scale, kDecimalMaxDigits);
    scale = kDecimalMaxDigits;
  }
  // A carry (…99.95 → …100.0) can add a digit: then one more decimal goes,
  // exactly, since the carried value ends in zeros.
  for (int d = digitsOf(v); d > kDecimalMaxDigits; d = digitsOf(v)) {
    if (scale == 0) return saturated(v < 0);
    const int drop = std::min(d - kDecimalMaxDigits, scale);
    v = roundToScale(v, scale, scale - drop);
    scale -= drop;
  }
  return Decimal::fromRaw(v, scale);
}

// 256-bit unsigned arithmetic for the products and quotients that leave the
// 128-bit carrier before they are rounded back into it.
struct U256 {
  uint128 hi = 0, lo = 0;
};

U256 mul(uint128 a, uint128 b) {
  const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  const uint128 p00 = static_cast<uint128>(a0) * b0, p01 = static_cast<uint128>(a0) * b1;
  const uint128 p10 = static_cast<uint128>(a1) * b0, p11 = static_cast<uint128>(a1) * b1;
  const uint128 mid = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  U256 r;
  r.lo = (mid << 64) | static_cast<std::uint64_t>(p00);
  r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  return r;
}

bool less(const U256& a, const U256& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }

// a / d (d > 0) by shift and subtract; rare, so simple beats fast.
U256 divmod(U256 a, uint128 d, uint128& rem) {
  U256 q;
  if (a.hi == 0) {
    // One division each: a 128-bit one is a library call, and the
    // remainder follows from the quotient.
    if ((a.lo >> 64) == 0 && (d >> 64) == 0) {
      const auto x = static_cast<std::uint64_t>(a.lo), y = static_cast<std::uint64_t>(d);
      const std::uint64_t qq = x / y;
      q.lo = qq;
      rem = x - qq * y;
      return q;
    }
    q.lo = a.lo / d;
    rem = a.lo - q.lo * d;
    return q;
  }
  if (d <= UINT64_MAX) {
    // Four 64-bit limbs, each step a native 128-by-64 division.
    const std::uint64_t limbs[4] = {static_cast<std::uint64_t>(a.hi >> 64), static_cast<std::uint64_t>(a.hi),
                                    static_cast<std::uint64_t>(a.lo >> 64), static_cast<std::uint64_t>(a.lo)};
    std::uint64_t out[4];
    uint128 r = 0;
    for (int i = 0; i < 4; ++i) {
      const uint128 cur = (r << 64) | limbs[i];
      out[i] = static_cast<std::uint64_t>(cur / d);
      r = cur % d;
    }
    rem = r;
    q.hi = (static_cast<uint128>(out[0]) << 64) | out[1];
    q.lo = (static_cast<uint128>(out[2]) << 64) | out[3];
    return q;
  }
  uint128 r = 0;
  for (int i = 255; i >= 0; --i) {
    const bool top = (r >> 127) != 0;
    r = (r << 1) | ((i >= 128 ? (a.hi >> (i - 128)) : (a.lo >> i)) & 1);
    if (top || r >= d) {
      r -= d;
      if (i >= 128) q.hi |= static_cast<uint128>(1) << (i - 128);
      else q.lo |= static_cast<uint128>(1) << i;
    }
  }
  rem = r;
  return q;
}

// a mod d for two wide magnitudes (d > 0), bit by bit.
U256 mod256(const U256& a, const U256& d) {
  U256 r;
  for (int i = 255; i >= 0; --i) {
    r.hi = (r.hi << 1) | (r.lo >> 127);
    r.lo = (r.lo << 1) | ((i >= 128 ? (a.hi >> (i - 128)) : (a.lo >> i)) & 1);
    if (!less(r, d)) {
      const uint128 borrow = r.lo < d.lo ? 1 : 0;
      r.lo -= d.lo;
      r.hi -= d.hi + borrow;
    }
  }
  return r;
}

U256 pow10w(int n) {
  if (n <= 38) return U256{0, static_cast<uint128>(p10(n))};
  return mul(static_cast<uint128>(p10(38)), static_cast<uint128>(p10(n - 38)));
}

int digitsOf256(const U256& v) {
  if (v.hi == 0) return digitsOfU(v.lo);
  int n = 38;  // v >= 2^128 > 10^38
  while (n < 77 && !less(v, pow10w(n + 1))) ++n;
  return n + 1;
}

// v / 10^k rounded half up (v a magnitude). Only the last step's remainder
// decides: earlier ones are below one unit of it.
U256 dropDigits(U256 v, int k) {
  bool up = false;
  while (k > 0) {
    const int step = std::min(k, 38);
    const uint128 div = static_cast<uint128>(p10(step));
    uint128 rem;
    v = divmod(v, div, rem);
    k -= step;
    up = rem >= div - rem;
  }
  if (up && ++v.lo == 0) ++v.hi;
  return v;
}

// v / 10^s against k * 2^j: -1 below, 0 equal, 1 above. Whole numbers on
// both sides: v * 2^-j against k * 10^s, or v against k * 10^s * 2^j; for
// the midpoints compared here (k below 2^55) both stay below 2^185.
int againstBinary(uint128 v, int s, std::uint64_t k, int j) {
  U256 left{0, v}, right = mul(static_cast<uint128>(k), static_cast<uint128>(p10(s)));
  U256& up = j <= 0 ? left : right;
  const int by = j <= 0 ? -j : j;
  if (by >= 192) return j <= 0 ? 1 : -1;  // out of reach of a midpoint of the guess
  if (by >= 128) {
    up.hi = up.lo << (by - 128);
    up.lo = 0;
  } else if (by > 0) {
    up.hi = (up.hi << by) | (up.lo >> (128 - by));
    up.lo <<= by;
  }
  if (less(left, right)) return -1;
  return less(right, left) ? 1 : 0;
}

// The double nearest to v / 10^s (v > 0, s <= 38), ties to even, as strtod
// reads the decimal text, in whole-number arithmetic: the quotient of two
// doubles is within a few units in the last place, and is moved while the
// exact value lies beyond a midpoint to a neighbour.
double nearestDouble(uint128 v, int s) {
  static const double kPow[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
                                1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
                                1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};
  double d = static_cast<double>(v) / kPow[s];
  for (;;) {
    // d = m * 2^e with m of 53 bits (d is a normal double here).
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    const bool odd = (m & 1) != 0;
    const int above = againstBinary(v, s, 2 * m + 1, e - 1);
    if (above > 0 || (above == 0 && odd)) {
      d = std::nextafter(d, HUGE_VAL);
      continue;
    }
    // The midpoint below; at a power of two the next double down is half as far.
    const bool power = m == (std::uint64_t{1} << 52);
    const int below = power ? againstBinary(v, s, 4 * m - 1, e - 2) : againstBinary(v, s, 2 * m - 1, e - 1);
    if (below < 0 || (below == 0 && odd)) {
      d = std::nextafter(d, 0.0);
      continue;
    }
    return d;
  }
}

// A wide magnitude at `scale` brought to 31 digits and decimals at most:
// decimals go first, rounding half away from zero; then it saturates.
Decimal fitWide(U256 p, int scale, bool neg) {
  if (scale > kDecimalMaxDigits) {
    p = dropDigits(p, scale - kDecimalMaxDigits);
    scale = kDecimalMaxDigits;
  }
  for (int d = digitsOf256(p); d > kDecimalMaxDigits; d = digitsOf256(p)) {
    if (scale == 0) return saturated(neg);
    const int drop = std::min(scale, d - kDecimalMaxDigits);
    p = dropDigits(p, drop);
    scale -= drop;
  }
  const auto v = static_cast<int128>(p.lo);
  return Decimal::fromRaw(neg ? -v : v, scale);
}
}  // namespace

// "2.5e-07" → "0.00000025", "1e+20" → "100000000000000000000".
std::string plainNumber(std::string_view text) {
  const std::string s(text);
  const auto e = s.find_first_of("eE");
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  const int exp = std::atoi(s.c_str() + e + 1);
  bool neg = false;
  if (!mant.empty() && mant[0] == '-') { neg = true; mant.erase(0, 1); }
  int intDigits = static_cast<int>(mant.size());
  const auto dot = mant.find('.');
  if (dot != std::string::npos) {
    intDigits = static_cast<int>(dot);
    mant.erase(dot, 1);
  }
  intDigits += exp;
  std::string out;
  if (intDigits <= 0) {
    out = "0." + std::string(static_cast<std::size_t>(-intDigits), '0') + mant;
  } else if (intDigits >= static_cast<int>(mant.size())) {
    out = mant + std::string(static_cast<std::size_t>(intDigits) - mant.size(), '0');
  } else {
    out = mant.substr(0, static_cast<std::size_t>(intDigits)) + "." + mant.substr(static_cast<std::size_t>(intDigits));
  }
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return neg ? "-" + out : out;
}

int128 pow10i(int n) { return p10(n); }

bool decimalOverflow() { return tOverflow; }
void clearDecimalOverflow() { tOverflow = false; }
void raiseDecimalOverflow() { tOverflow = true; }

int128 roundToScale(int128 raw, int from, int to) {
  if (to >= from) return raw * p10(to - from);
  if (from - to > 38) return 0;  // |raw| < 10^39 / 2: rounds to zero
  const int128 div = p10(from - to);
  if (decimal_detail::fits64(raw) && from - to <= 18) {
    // In 64 bits: a 128-bit division is a library call.
    const auto x = static_cast<std::int64_t>(raw), d = static_cast<std::int64_t>(div);
    std::int64_t q = x / d;
    const std::int64_t r = x - q * d, ar = r < 0 ? -r : r;
    if (ar >= d - ar) q += x < 0 ? -1 : 1;
    return q;
  }
  int128 q = raw / div;
  const int128 r = raw - q * div;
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
  // Whole numbers (percents, counts) need no text.
  if (x == std::trunc(x) && std::fabs(x) < 1e15) return Decimal(static_cast<std::int64_t>(x)).rescaled(scale);
  // Money: a value that is exactly the nearest double of a number of cents
  // (or of 10^-k, k up to 4) has that number for its shortest text, since
  // below 1e9 no other such number lies within half a unit of the last
  // place. At a finer scale the text's value is widened as rescaled() widens
  // it, which ends at the same scale whatever decimals it starts from.
  if (std::fabs(x) < 1e9) {
    static constexpr double kTen[] = {1, 10, 100, 1000, 10000};
    const int k = std::min(scale, 4);
    const double units = std::nearbyint(x * kTen[k]);
    if (units / kTen[k] == x) return fromRaw(static_cast<std::int64_t>(units), k).rescaled(scale);
  }
  // Go through the shortest round-trip text so 0.1 stays 0.1 and halves in
  // the decimal text round away from zero. The shortest text is the one the
  // first of 15, 16 and 17 significant digits that reads back the same
  // would give.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, x);
  *res.ptr = '\0';
  if (std::fabs(x) >= 1e31) {
    raiseDecimalOverflow();
    return fromRaw(x < 0 ? -maxOf(kDecimalMaxDigits) : maxOf(kDecimalMaxDigits), 0);
  }
  std::string text = plainNumber(buf);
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
  const int grow = std::min(scale - s_, std::max(0, kDecimalMaxDigits - digitsOf(v_)));
  return fromRaw(v_ * p10(grow), s_ + grow);
}

Decimal Decimal::normalized() const {
  int128 v = v_;
  int s = s_;
  while (s > 0 && v % 10 == 0) { v /= 10; --s; }
  return fromRaw(v, s);
}

double Decimal::toDouble() const {
  // Both operands exact in a double: the quotient is correctly rounded.
  constexpr int128 kExact = static_cast<int128>(1) << 53;
  if (v_ < kExact && v_ > -kExact && s_ >= 0 && s_ <= 22) {
    static constexpr double kPow[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return static_cast<double>(static_cast<std::int64_t>(v_)) / kPow[s_];
  }
  if (v_ == 0) return 0.0;
  if (s_ < 0 || s_ > 38) return std::strtod(toString().c_str(), nullptr);
  const double d = nearestDouble(static_cast<uint128>(v_ < 0 ? -v_ : v_), s_);
  return v_ < 0 ? -d : d;
}

long long Decimal::toInt() const {
  const int128 q = v_ / p10(s_);
  if (q > LLONG_MAX) return LLONG_MAX;
  if (q < LLONG_MIN) return LLONG_MIN;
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

Decimal Decimal::add(const Decimal& a, const Decimal& b, bool subtract) {
  // Align on the finer scale unless that leaves 37 digits; then round the
  // finer operand to what fits. Both aligned magnitudes stay below 10^37, so
  // the sum cannot leave the carrier.
  int s = std::max(a.s_, b.s_);
  const int need = std::max(digitsOf(a.v_) - a.s_, digitsOf(b.v_) - b.s_);
  if (need + s > 37) s = std::max(0, 37 - need);
  const int128 x = a.s_ <= s ? a.v_ * p10(s - a.s_) : roundToScale(a.v_, a.s_, s);
  const int128 y = b.s_ <= s ? b.v_ * p10(s - b.s_) : roundToScale(b.v_, b.s_, s);
  return fit(subtract ? x - y : x + y, s);
}



Decimal Decimal::multiply(const Decimal& a, const Decimal& b) {
  // The exact product in 256 bits, rounded once to 31 digits and decimals.
  const bool neg = (a.v_ < 0) != (b.v_ < 0);
  const uint128 x = static_cast<uint128>(a.v_ < 0 ? -a.v_ : a.v_);
  const uint128 y = static_cast<uint128>(b.v_ < 0 ? -b.v_ : b.v_);
  return fitWide(mul(x, y), a.s_ + b.s_, neg);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
  scale = std::clamp(scale, 0, kDecimalMaxDigits);
  if (b.v_ == 0) return fromRaw(0, scale);
  const bool neg = (a.v_ < 0) != (b.v_ < 0);
  const uint128 x = static_cast<uint128>(a.v_ < 0 ? -a.v_ : a.v_);
  const uint128 y = static_cast<uint128>(b.v_ < 0 ? -b.v_ : b.v_);
  // The common case (money over money at 15 decimals) stays in 128 bits: the
  // same quotient and rounding as the loop's, without 256-bit steps.
  if (const int e = b.s_ - a.s_ + scale + 1; e >= 0 && e <= 38 && digitsOfU(x) + e <= 38) {
    uint128 q = x * static_cast<uint128>(p10(e)) / y;
    if (digitsOfU(q) <= kDecimalMaxDigits + 1) {
      const uint128 rem = q % 10;
      q = q / 10 + (rem >= 5 ? 1 : 0);
      if (digitsOfU(q) <= kDecimalMaxDigits) {
        const auto v = static_cast<int128>(q);
        return fromRaw(neg ? -v : v, scale);
      }
    }
  }
  for (;;) {
    // |a/b| at `scale` with one more digit, truncated: x * 10^e / y.
    const int e = b.s_ - a.s_ + scale + 1;
    U256 q;
    if (e >= 0) {
      const int xd = digitsOfU(x);
      if (xd + e > 76) {
        // So many digits cannot be kept: fewer decimals, or too large.
        const int less = xd + e - 76;
        if (scale - less < 0) return saturated(neg);
        scale -= less;
        continue;
      }
      U256 n = mul(x, static_cast<uint128>(p10(std::min(e, 38))));
      if (e > 38) {
        // The product stays below 10^76, so the high part cannot wrap.
        const uint128 m = static_cast<uint128>(p10(e - 38));
        const U256 lo = mul(n.lo, m);
        n.hi = lo.hi + n.hi * m;
        n.lo = lo.lo;
      }
      uint128 rem;
      q = divmod(n, y, rem);
    } else {
      if (digitsOfU(y) - e > 38) return fromRaw(0, scale);  // |a/b| below half a unit
      q = U256{0, x / (y * static_cast<uint128>(p10(-e)))};
    }
    // Round the extra digit away, then keep 31 digits.
    const int digits = digitsOf256(q) - 1;
    if (digits > kDecimalMaxDigits) {
      const int less = digits - kDecimalMaxDigits;
      if (scale - less < 0) return saturated(neg);
      scale -= less;
      continue;
    }
    q = dropDigits(q, 1);
    if (q.hi != 0 || digitsOfU(q.lo) > kDecimalMaxDigits) {
      // 99.99…95 rounded up to 100.00…0: one decimal fewer.
      if (scale == 0) return saturated(neg);
      --scale;
      continue;
    }
    const auto v = static_cast<int128>(q.lo);
    return fromRaw(neg ? -v : v, scale);
  }
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  return Decimal::divide(a, b, std::max({15, a.s_, b.s_}));
}

Decimal operator%(const Decimal& a, const Decimal& b) {
  if (b.raw() == 0) return Decimal();
  // The remainder of the truncated quotient, with the sign of a.
  const int s = std::max(a.scale(), b.scale());
  const int need = std::max(digitsOf(a.raw()) - a.scale(), digitsOf(b.raw()) - b.scale());
  if (need + s > 37) {
    // Too wide for the carrier once aligned: exact in 256 bits.
    const auto mag = [](const Decimal& d) { return static_cast<uint128>(d.raw() < 0 ? -d.raw() : d.raw()); };
    const U256 x = mul(mag(a), static_cast<uint128>(p10(s - a.scale())));
    const U256 y = mul(mag(b), static_cast<uint128>(p10(s - b.scale())));
    return fitWide(mod256(x, y), s, a.raw() < 0);
  }
  const int128 x = a.raw() * p10(s - a.scale()), y = b.raw() * p10(s - b.scale());
  return fit(x % y, s);
}

int Decimal::compareScaled(const Decimal& a, const Decimal& b) {
  // Values of 64 bits whose scales differ by 18 at most meet at the finer
  // scale without leaving the 128-bit carrier (below 2^63 * 10^18).
  using decimal_detail::fits64;
  if (fits64(a.v_) && fits64(b.v_) && a.s_ >= 0 && b.s_ >= 0 && a.s_ - b.s_ <= 18 && b.s_ - a.s_ <= 18) {
    const int s = std::max(a.s_, b.s_);
    const int128 x = a.v_ * static_cast<std::int64_t>(kPow10[static_cast<std::size_t>(s - a.s_)]);
    const int128 y = b.v_ * static_cast<std::int64_t>(kPow10[static_cast<std::size_t>(s - b.s_)]);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Whole parts first, then the decimals at a common scale: no product can
  // leave the 128-bit carrier.
  const int128 ia = a.v_ / p10(a.s_), ib = b.v_ / p10(b.s_);
  if (ia != ib) return ia < ib ? -1 : 1;
  const int s = std::max(a.s_, b.s_);
  const int128 fa = (a.v_ % p10(a.s_)) * p10(s - a.s_);
  const int128 fb = (b.v_ % p10(b.s_)) * p10(s - b.s_);
  return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

int128 decimalToField(const Decimal& d, int precision, int scale) {
  const int128 lim = maxOf(precision);
  if (d.scale() < scale && digitsOf(d.raw()) + scale - d.scale() > precision) {
    raiseDecimalOverflow();
    return d.raw() < 0 ? -lim : lim;
  }
  int128 v = d.scale() > scale ? roundToScale(d.raw(), d.scale(), scale)
                               : d.raw() * p10(scale - d.scale());
  if (v > lim || v < -lim) {
    raiseDecimalOverflow();
    v = v < 0 ? -lim : lim;
  }
  return v;
}

bool fitsField(const Decimal& d, int precision, int scale) {
  // Whole digits decide: a value with too many is refused before any
  // scaling could leave the carrier.
  const int whole = digitsOf(d.raw()) - d.scale();
  if (whole > precision - scale + 1) return false;
  const int128 v = d.scale() > scale ? roundToScale(d.raw(), d.scale(), scale) : d.raw() * p10(scale - d.scale());
  return v <= maxOf(precision) && v >= -maxOf(precision);
}

bool checkedAdd(Decimal& total, const Decimal& amount, int precision, int scale) {
  // Both sides are first held to the field, so their sum cannot saturate.
  if (!fitsField(total, precision, scale) || !fitsField(amount, precision, scale)) return false;
  const Decimal sum = total + amount;
  if (!fitsField(sum, precision, scale)) return false;
  total = sum;
  return true;
}

int128 doubleToField(double x, int precision, int scale) {
  return decimalToField(Decimal::fromDouble(x, scale), precision, scale);
}

}  // namespace rt
