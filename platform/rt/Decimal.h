#pragma once
// Fixed-point decimal arithmetic for DECIMAL(p,s) values of up to 31 digits.
//
// `Decimal` is a value with its own scale, used for intermediate results:
// +, - and * are exact; / rounds to a stated scale. `Dec<P,S>` is a field or
// local of declared precision: assignment to it rounds half away from zero to
// S decimals (the one rounding rule, kept in roundToScale()). Mixing with REAL
// (double) computes in REAL, as the runtime does.
//
// Overflow (more than 31 integer+decimal digits, or more than P digits on
// assignment to a Dec<P,S>) saturates to the largest value of that size and
// raises the calling thread's decimal-overflow flag (decimalOverflow()).
#include <compare>
#include <cstdint>
#include <climits>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

using int128 = __int128;

constexpr int kDecimalMaxDigits = 31;

// 10^n for n in [0, 38].
int128 pow10i(int n);

namespace decimal_detail {
constexpr int128 pow10c(int n) {
  int128 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}
constexpr int128 kLimit = pow10c(kDecimalMaxDigits);  // first value too large
constexpr bool fits64(int128 v) { return v >= INT64_MIN && v <= INT64_MAX; }
// x / D rounded half away from zero, D a constant so the division is cheap.
template <std::int64_t D>
constexpr std::int64_t roundDiv(std::int64_t x) {
  const std::int64_t q = x / D, r = x % D;
  return r >= (D + 1) / 2 ? q + 1 : (r <= -(D + 1) / 2 ? q - 1 : q);
}
}  // namespace decimal_detail

// Rounds a scaled value from scale `from` to scale `to` (to < from) half away
// from zero. The single rounding rule for assignments to fixed-point values.
int128 roundToScale(int128 raw, int from, int to);

// Plain notation of a number text written with an exponent: "2.5e-07" →
// "0.00000025", "1e+30" → "1000000000000000000000000000000".
std::string plainNumber(std::string_view text);

// The calling thread's overflow flag: set by any saturating operation.
bool decimalOverflow();
void clearDecimalOverflow();
void raiseDecimalOverflow();

class Decimal {
 public:
  constexpr Decimal() = default;
  template <typename I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  constexpr Decimal(I i) : v_(static_cast<int128>(i)), s_(0) {}  // NOLINT

  static Decimal fromRaw(int128 raw, int scale) {
    Decimal d;
    d.v_ = raw;
    d.s_ = scale;
    return d;
  }
  // Nearest value at `scale` decimals (half away from zero).
  static Decimal fromDouble(double d, int scale = 15);
  // Parses "-1234.5600", "+.5", "12". Returns false (and leaves out 0) on
  // anything else or more than 31 digits.
  static bool parse(std::string_view text, Decimal& out);

  int128 raw() const { return v_; }
  int scale() const { return s_; }
  // The same value at another scale, rounded half away from zero when fewer
  // decimals are kept. More decimals than 31 digits allow are not added: the
  // result then has the largest scale that keeps the value exact.
  Decimal rescaled(int scale) const;
  // Drops trailing zero decimals.
  Decimal normalized() const;

  double toDouble() const;
  // Truncated toward zero, as INT() does (saturated to the long long range).
  long long toInt() const;
  // Plain text: "-1234.56" with exactly scale() decimals.
  std::string toString() const;

  bool isZero() const { return v_ == 0; }
  int sign() const { return v_ < 0 ? -1 : (v_ > 0 ? 1 : 0); }
  Decimal operator-() const { return fromRaw(-v_, s_); }
  Decimal abs() const { return v_ < 0 ? -*this : *this; }

  // Same scale and no overflow is the common case and stays inline.
  friend Decimal operator+(const Decimal& a, const Decimal& b) {
    int128 r;
    if (a.s_ == b.s_ && !__builtin_add_overflow(a.v_, b.v_, &r) && r < decimal_detail::kLimit && r > -decimal_detail::kLimit) {
      return fromRaw(r, a.s_);
    }
    return add(a, b, false);
  }
  friend Decimal operator-(const Decimal& a, const Decimal& b) {
    int128 r;
    if (a.s_ == b.s_ && !__builtin_sub_overflow(a.v_, b.v_, &r) && r < decimal_detail::kLimit && r > -decimal_detail::kLimit) {
      return fromRaw(r, a.s_);
    }
    return add(a, b, true);
  }
  friend Decimal operator*(const Decimal& a, const Decimal& b) {
    using decimal_detail::fits64;
    if (fits64(a.v_) && fits64(b.v_) && a.s_ + b.s_ <= kDecimalMaxDigits) {
      const int128 r = static_cast<int128>(static_cast<std::int64_t>(a.v_)) * static_cast<std::int64_t>(b.v_);
      if (r < decimal_detail::kLimit && r > -decimal_detail::kLimit) return fromRaw(r, a.s_ + b.s_);
    }
    return multiply(a, b);
  }
  // Division to max(15, scales of both) decimals; division by zero gives 0,
  // as the runtime's does.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  friend Decimal operator%(const Decimal& a, const Decimal& b);
  static Decimal divide(const Decimal& a, const Decimal& b, int scale);

  Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
  Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
  Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
  Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

  friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return compare(a, b) <=> 0; }
  static int compare(const Decimal& a, const Decimal& b) {
    if (a.s_ == b.s_) return a.v_ < b.v_ ? -1 : (a.v_ > b.v_ ? 1 : 0);
    return compareScaled(a, b);
  }

 private:
  static Decimal add(const Decimal& a, const Decimal& b, bool subtract);
  static Decimal multiply(const Decimal& a, const Decimal& b);
  static int compareScaled(const Decimal& a, const Decimal& b);

  int128 v_ = 0;
  int s_ = 0;
};

// Visible to ordinary lookup too, so that Dec<P,S> and integers meet here.
Decimal operator+(const Decimal& a, const Decimal& b);
Decimal operator-(const Decimal& a, const Decimal& b);
Decimal operator*(const Decimal& a, const Decimal& b);
Decimal operator/(const Decimal& a, const Decimal& b);
Decimal operator%(const Decimal& a, const Decimal& b);

// Mixed with REAL the runtime computes in REAL. Templates, so that an integer
// operand never drags a decimal expression into floating point.
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator+(const Decimal& a, F b) { return a.toDouble() + b; }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator+(F a, const Decimal& b) { return a + b.toDouble(); }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator-(const Decimal& a, F b) { return a.toDouble() - b; }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator-(F a, const Decimal& b) { return a - b.toDouble(); }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator*(const Decimal& a, F b) { return a.toDouble() * b; }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator*(F a, const Decimal& b) { return a * b.toDouble(); }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator/(const Decimal& a, F b) { return b == 0 ? 0.0 : a.toDouble() / b; }
template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
double operator/(F a, const Decimal& b) { return b.isZero() ? 0.0 : a / b.toDouble(); }

// Assigns `d` to a P-digit value of scale S: rounds, then saturates on overflow.
int128 decimalToField(const Decimal& d, int precision, int scale);
int128 doubleToField(double d, int precision, int scale);

// True when `d`, rounded to `scale` decimals, has at most `precision` digits:
// a DECIMAL(precision, scale) field holds it. Imports and entries ask this
// before they store a value, so that none is ever saturated.
bool fitsField(const Decimal& d, int precision, int scale);

// total + amount into a DECIMAL(precision, scale) value, when the sum fits;
// false (total untouched) when it does not. Every sum that accumulates into
// a stored amount goes through here: overflow is an error, never a clamp.
bool checkedAdd(Decimal& total, const Decimal& amount, int precision, int scale);

// DECIMAL(P,S) field or local.
template <int P, int S>
class Dec {
  static_assert(P >= 1 && P <= kDecimalMaxDigits && S >= 0 && S <= P, "DECIMAL(p,s) out of range");
  using Raw = std::conditional_t<(P <= 18), std::int64_t, int128>;

 public:
  static constexpr int precision = P;
  static constexpr int scale = S;

  constexpr Dec() = default;
  Dec(const Decimal& d) { *this = d; }  // NOLINT
  template <typename I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  Dec(I i) { *this = Decimal(i); }  // NOLINT
  explicit Dec(double d) { *this = d; }

  Dec& operator=(const Decimal& d) {
    // Fast paths: the same scale, and the product of two values of this
    // scale or of this scale and a whole-cent rate (one or two more decimals).
    constexpr int128 lim = decimal_detail::pow10c(P);
    const int128 r = d.raw();
    std::int64_t q;
    if (d.scale() == S) {
      if (r < lim && r > -lim) {
        v_ = static_cast<Raw>(r);
        return *this;
      }
    } else if (decimal_detail::fits64(r) && (d.scale() == S + 2 || d.scale() == S + 1)) {
      const auto x = static_cast<std::int64_t>(r);
      q = d.scale() == S + 2 ? decimal_detail::roundDiv<100>(x) : decimal_detail::roundDiv<10>(x);
      if (q < lim && q > -lim) {
        v_ = static_cast<Raw>(q);
        return *this;
      }
    }
    v_ = static_cast<Raw>(decimalToField(d, P, S));
    return *this;
  }
  template <typename I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  Dec& operator=(I i) { return *this = Decimal(i); }
  Dec& operator=(double d) { v_ = static_cast<Raw>(doubleToField(d, P, S)); return *this; }
  template <int P2, int S2>
  Dec& operator=(const Dec<P2, S2>& o) { return *this = o.value(); }

  Decimal value() const { return Decimal::fromRaw(static_cast<int128>(v_), S); }
  operator Decimal() const { return value(); }  // NOLINT
  double toDouble() const { return value().toDouble(); }
  int128 raw() const { return v_; }
  void setRaw(int128 r) { v_ = static_cast<Raw>(r); }
  // The stored integer (int64 up to 18 digits, else int128), for binders.
  const void* rawData() const { return &v_; }
  static constexpr bool wide = P > 18;
  bool isZero() const { return v_ == 0; }

  Dec& operator+=(const Decimal& o) { return *this = value() + o; }
  Dec& operator-=(const Decimal& o) { return *this = value() - o; }
  Dec& operator*=(const Decimal& o) { return *this = value() * o; }
  Dec& operator/=(const Decimal& o) { return *this = value() / o; }

  // Whether a value of this size holds `d` (rounded to S decimals).
  static bool holds(const Decimal& d) { return fitsField(d, P, S); }
  // Adds `o` when the sum fits; false, the value unchanged, when it does not.
  bool addChecked(const Decimal& o) {
    Decimal sum = value();
    if (!checkedAdd(sum, o, P, S)) return false;
    *this = sum;
    return true;
  }

 private:
  Raw v_ = 0;
};

// Two values of one declared size up to 17 digits cannot leave 64 bits.
template <int P, int S, std::enable_if_t<(P <= 17), int> = 0>
Decimal operator+(const Dec<P, S>& a, const Dec<P, S>& b) {
  return Decimal::fromRaw(static_cast<std::int64_t>(a.raw()) + static_cast<std::int64_t>(b.raw()), S);
}
template <int P, int S, std::enable_if_t<(P <= 17), int> = 0>
Decimal operator-(const Dec<P, S>& a, const Dec<P, S>& b) {
  return Decimal::fromRaw(static_cast<std::int64_t>(a.raw()) - static_cast<std::int64_t>(b.raw()), S);
}
template <int P, int S, int P2, int S2>
Decimal operator+(const Dec<P, S>& a, const Dec<P2, S2>& b) { return a.value() + b.value(); }
template <int P, int S, int P2, int S2>
Decimal operator-(const Dec<P, S>& a, const Dec<P2, S2>& b) { return a.value() - b.value(); }
template <int P, int S, int P2, int S2>
Decimal operator*(const Dec<P, S>& a, const Dec<P2, S2>& b) { return a.value() * b.value(); }
template <int P, int S, int P2, int S2>
Decimal operator/(const Dec<P, S>& a, const Dec<P2, S2>& b) { return a.value() / b.value(); }
template <int P, int S, int P2, int S2>
bool operator==(const Dec<P, S>& a, const Dec<P2, S2>& b) { return a.value() == b.value(); }
template <int P, int S, int P2, int S2>
std::strong_ordering operator<=>(const Dec<P, S>& a, const Dec<P2, S2>& b) { return a.value() <=> b.value(); }
template <int P, int S>
bool operator==(const Dec<P, S>& a, const Decimal& b) { return a.value() == b; }
template <int P, int S>
std::strong_ordering operator<=>(const Dec<P, S>& a, const Decimal& b) { return a.value() <=> b; }

}  // namespace rt
