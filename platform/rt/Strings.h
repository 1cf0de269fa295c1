#pragma once
// The runtime's string and number functions, under their own names.
//
// Texts are taken as string_view, so an FString<N> passes its whole padded
// value (as the runtime passes a STRING variable); wrap it in CLIP() where the
// blanks must not count. Positions are 1-based. No function reads outside its
// argument: out-of-range positions and lengths give shorter or empty results.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "rt/Decimal.h"
#include "rt/FString.h"

namespace rt {

// Text without trailing blanks.
std::string CLIP(std::string_view s);
// `len` characters from position `start`; a negative start counts from the
// end (-1 is the last character). Characters outside the text are left out.
std::string SUB(std::string_view s, long start, long len);
// Where `sub` occurs in `s`, looking at positions start, start+step, ...
// (step < 0 walks backwards from start). Returns the step number, which for
// step 1 is the position itself: (position - 1) / |step| + 1; 0 when absent,
// when `sub` is empty or when step is 0.
long INSTRING(std::string_view sub, std::string_view s, long step = 1, long start = 1);

std::string UPPER(std::string_view s);
std::string LOWER(std::string_view s);
// Same length and letters, ASCII case ignored (names of sections, keys,
// files and fields); blanks count.
bool sameTextNoCase(std::string_view a, std::string_view b);
// Leading blanks moved to the end; with a length, cut or padded to it.
std::string LEFT(std::string_view s);
std::string LEFT(std::string_view s, long len);
// Trailing blanks moved to the front; with a length, the last `len`
// characters of that (blank-padded in front when shorter).
std::string RIGHT(std::string_view s);
std::string RIGHT(std::string_view s, long len);
// The text without its outer blanks, centred in its own length or in `len`;
// an odd blank goes to the right.
std::string CENTER(std::string_view s);
std::string CENTER(std::string_view s, long len);
// `s` repeated to `len` characters (blanks when `s` is empty).
std::string ALL(std::string_view s, long len = 255);

// Characters of the value, trailing blanks included (LEN(CLIP(x)) for the
// text). Positions and lengths of these functions count characters, never
// bytes, so no text is cut inside one.
long LEN(std::string_view s);
// Bytes the value occupies.
inline long SIZE(std::string_view s) { return static_cast<long>(s.size()); }
template <std::size_t N>
long SIZE(const FString<N>&) { return static_cast<long>(N); }
template <int P, int S>
long SIZE(const Dec<P, S>&) { return (P + 2) / 2; }
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
long SIZE(T) { return static_cast<long>(sizeof(T)); }

// True when the text (outer blanks ignored) is a plain number: an optional
// sign, digits with at most one decimal point, at least one digit.
bool NUMERIC(std::string_view s);
// Character code of the first character (0 for an empty text).
int VAL(std::string_view s);
// One-character text of code n (taken modulo 256).
std::string CHR(long n);

// Integer part, toward zero.
Decimal INT(const Decimal& v);
double INT(double v);
inline long long INT(long long v) { return v; }
inline long long INT(int v) { return v; }

// Nearest multiple of `increment`, halves away from zero. An increment of 0
// (or less) leaves the value as it is. Exact on Decimal; the REAL form
// rounds on the decimal text of its arguments, so ROUND(2.675, .01) is 2.68.
Decimal ROUND(const Decimal& v, const Decimal& increment);
// A Decimal by a written increment (ROUND(amount, .01)): the increment is
// taken by its decimal text, the result stays exact.
Decimal ROUND(const Decimal& v, double increment);
double ROUND(double v, double increment);

Decimal ABS(const Decimal& v);
double ABS(double v);
inline long long ABS(long long v) { return v < 0 ? -v : v; }
inline long long ABS(int v) { return v < 0 ? -static_cast<long long>(v) : v; }

// Position (1-based) of the first item equal to `s`, comparing blank-padded
// as the runtime does; 0 when none is.
long INLIST(std::string_view s, std::initializer_list<std::string_view> items);
template <typename... T>
long INLIST(std::string_view s, const T&... items) {
  return INLIST(s, {std::string_view(items)...});
}

}  // namespace rt
