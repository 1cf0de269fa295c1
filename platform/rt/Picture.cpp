/*
 * Turns picture texts such as "@n-12.2" into a Spec, lays values out by it and reads typed text
 * back. Picture::parse picks a parser by the picture's letter, and planNumber then works out once
 * what each figure of a number picture needs. Integers and decimals first try a 64-bit layout and
 * fall back on decimal digit strings, which doubles use from the start. A Spec holds positions
 * into the picture's text, so the two must travel together. The functions that take a picture as
 * text share a small per-thread store of parsed pictures.
 */
#include "rt/Picture.h"

#include "rt/Utf8.h"
#include "rt/PictureFigure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "rt/DateTime.h"
#include "rt/Strings.h"

namespace rt {

namespace {

using Kind = Picture::Kind;
using Spec = Picture::Spec;

constexpr int kMaxSize = 4096;   // widest picture accepted
constexpr int kMaxPlaces = 31;

char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------
// Parsing

bool readInt(std::string_view t, std::size_t& i, int limit, int& out) {
  if (i >= t.size() || !isDigit(t[i])) return false;
  long v = 0;
  while (i < t.size() && isDigit(t[i])) {
    v = v * 10 + (t[i] - '0');
    if (v > limit) return false;
    ++i;
  }
  out = static_cast<int>(v);
  return true;
}

// The run of digits at i as a number (its first 9 digits count) and its width.
int readDigits(std::string_view t, std::size_t& i, int& width) {
  long v = 0;
  width = 0;
  while (i < t.size() && isDigit(t[i])) {
    // Nine digits at most reach 999999999, which fits an int. The width goes on counting, so a
    // caller can still tell that the run was longer.
    if (width < 9) v = v * 10 + (t[i] - '0');
    ++width;
    ++i;
  }
  return static_cast<int>(v);
}

// Expects t[i] to be '$' or '~'. A text between tildes is recorded without them: "~USD~" at i
// gives position i + 1, length 3, and i moves past the closing tilde. An empty text, one over 64
// bytes or one left open is refused. The length also serves as the mark that this side already has
// its currency.
bool readCurrency(std::string_view t, std::size_t& i, std::uint16_t& pos, std::uint16_t& len) {
  if (len != 0) return false;  // one currency text per side
  if (t[i] == '$') {
    pos = static_cast<std::uint16_t>(i);
    len = 1;
    ++i;
    return true;
  }
  const std::size_t close = t.find('~', i + 1);
  if (close == std::string_view::npos || close == i + 1 || close - i - 1 > 64) return false;
  pos = static_cast<std::uint16_t>(i + 1);
  len = static_cast<std::uint16_t>(close - i - 1);
  i = close + 1;
  return true;
}

bool decimalMark(char c) { return c == '.' || c == '`' || c == '\'' || c == 'v' || c == 'V'; }

// Reads the parts of a number picture in their fixed order: sign and currency, fill, size,
// grouping, decimals, then trailing sign, currency and B. Each part may be absent. In "n-12.2" the
// sign is '-', the size 12, and the '.' opens two decimals because a digit follows it. A character
// no part claims makes the final loop refuse the whole picture.
bool parseNumber(std::string_view t, std::size_t i, Spec& o) {
  o.kind = Kind::Number;
  const std::size_t e = t.size();
  // Leading currency and sign, in either order.
  while (i < e) {
    const char c = t[i];
    if (c == '$' || c == '~') {
      // True for "$-" and false for "-$": what counts is whether a sign was already read when the
      // currency comes.
      o.currencyFirst = o.signLead == 0;
      if (!readCurrency(t, i, o.curLeadPos, o.curLeadLen)) return false;
    } else if (c == '-' || c == '(') {
      if (o.signLead) return false;
      o.signLead = c;
      ++i;
    } else {
      break;
    }
  }
  // A '0' here is the fill and not part of the size: "n010.2" is filled with zeros to a size of
  // 10. Naming a fill turns grouping off, and a grouping character after the size turns it on
  // again.
  if (i < e && (t[i] == '0' || t[i] == '_' || t[i] == '*')) {
    o.fill = t[i] == '_' ? ' ' : t[i];
    o.groupSep = 0;
    ++i;
  }
  int size = 0;
  if (i < e && isDigit(t[i]) && !readInt(t, i, kMaxSize, size)) return false;
  o.size = static_cast<std::int16_t>(size);
  // Grouping character: one that is not the start of the decimals.
  if (i < e) {
    const char c = t[i];
    // The same character can group, start the decimals or be a sign, so the next ones decide. '.'
    // followed by a digit is the decimal point; '-' groups only when a decimal mark and a digit
    // follow, as in "12-.2", and in "12-" it is left for the trailing sign.
    const bool decimalsNext = i + 1 < e && isDigit(t[i + 1]);
    const bool marksAfter = i + 2 < e && decimalMark(t[i + 1]) && isDigit(t[i + 2]);
    if (c == '.' && !decimalsNext) {
      o.groupSep = '.';
      ++i;
    } else if (c == '_') {
      o.groupSep = ' ';
      ++i;
    } else if (c == ',') {
      o.groupSep = ',';
      ++i;
    } else if (c == '-' && marksAfter) {
      o.groupSep = '-';
      ++i;
    }
  }
  if (i + 1 < e && decimalMark(t[i]) && isDigit(t[i + 1])) {
    // The backquote and the apostrophe show a decimal comma; '.' and 'v' show a point.
    o.decimalSep = (t[i] == '`' || t[i] == '\'') ? ',' : '.';
    ++i;
    int places = 0;
    if (!readInt(t, i, kMaxPlaces, places)) return false;
    o.places = static_cast<std::int16_t>(places);
  }
  // Trailing sign, currency and B.
  while (i < e) {
    const char c = t[i];
    if (c == '-' && !o.signLead && !o.signTrail) {
      // Where sign and currency stand to each other is settled only after the loop, since the
      // currency may still follow.
      o.signTrail = '-';
      o.currencyLast = true;
      ++i;
    } else if (c == ')' && o.signLead == '(' && !o.signTrail) {
      o.signTrail = ')';
      o.currencyLast = true;
      ++i;
    } else if (c == '$' || c == '~') {
      o.currencyLast = true;
      if (!readCurrency(t, i, o.curTrailPos, o.curTrailLen)) return false;
    } else if ((c == 'B' || c == 'b') && !o.blankZero) {
      o.blankZero = true;
      ++i;
    } else {
      return false;
    }
  }
  // A trail sign written after the trail currency.
  if (o.curTrailLen && o.signTrail) {
    // "12$-" has its sign after the currency and gives false, "12-$" gives true; planNumber builds
    // the trail in that order.
    const std::size_t signAt = t.find_last_of(o.signTrail == ')' ? ")" : "-");
    o.currencyLast = signAt < o.curTrailPos;
  }
  // An opening parenthesis brings its closing one even when the picture leaves it out.
  if (o.signLead == '(') o.signTrail = ')';
  // Decimals and groups may not share the comma. "n12,`2" therefore groups with '.', and 1234.5
  // shows as "1.234,50" after its padding.
  if (o.decimalSep == ',' && o.groupSep == ',') o.groupSep = '.';
  if (o.groupSep == o.decimalSep && o.places > 0) o.groupSep = 0;  // "9..2" cannot be read back
  return true;
}

// Reads what follows the letter of a date or time picture: zero padding, style, separator, entry
// range and B. Without a style number the style is 1. Anything left over at the end refuses the
// picture.
bool parseDateTime(std::string_view t, std::size_t i, Spec& o, Kind kind) {
  o.kind = kind;
  const std::size_t e = t.size();
  const int maxStyle = kind == Kind::Date ? 18 : 8;
  // Only a zero with another digit behind it asks for padding: "d02" is style 2 with zeros. A lone
  // "d0" is read as style 0 and refused below.
  if (i < e && t[i] == '0' && i + 1 < e && isDigit(t[i + 1])) {
    o.zeroPad = true;
    ++i;
  }
  int style = 1;
  if (i < e && isDigit(t[i]) && !readInt(t, i, 99, style)) return false;
  if (style < 1 || style > maxStyle) return false;
  o.style = static_cast<std::int8_t>(style);
  if (i < e && (t[i] == '.' || t[i] == '-' || t[i] == '_' || t[i] == '`')) {
    o.separator = t[i] == '_' ? ' ' : (t[i] == '`' ? ',' : t[i]);
    ++i;
  }
  // Entry direction and century range: accepted, not used for display.
  if (i < e && (t[i] == '<' || t[i] == '>')) {
    ++i;
    int range = 0;
    if (i < e && isDigit(t[i]) && !readInt(t, i, 99, range)) return false;
  }
  if (i < e && (t[i] == 'B' || t[i] == 'b')) {
    o.blankZero = true;
    ++i;
  }
  return i == e;
}

// "e12.3" gives size 12 and 3 places. A point must have digits behind it, while the size may be
// missing, which leaves it 0 and the text unpadded.
bool parseScientific(std::string_view t, std::size_t i, Spec& o) {
  o.kind = Kind::Scientific;
  const std::size_t e = t.size();
  int size = 0, places = 0;
  if (i < e && isDigit(t[i]) && !readInt(t, i, kMaxSize, size)) return false;
  if (i < e && t[i] == '.') {
    ++i;
    if (!readInt(t, i, 17, places)) return false;
  }
  if (i < e && (t[i] == 'B' || t[i] == 'b')) {
    o.blankZero = true;
    ++i;
  }
  o.size = static_cast<std::int16_t>(size);
  o.places = static_cast<std::int16_t>(places);
  return i == e;
}

// The body stands between the opening letter, already passed by i, and the same letter at the end.
// In "p##-##pB" the B is taken off first, then the closing 'p', leaving "##-##" as the body.
bool parsePattern(std::string_view t, std::size_t i, Spec& o, char letter) {
  std::size_t end = t.size();
  if (end > i + 1 && up(t[end - 1]) == 'B' && up(t[end - 2]) == letter) {
    o.blankZero = true;
    // The B counts as the blank-when-zero mark only behind the closing letter; a B elsewhere
    // belongs to the body.
    --end;
  }
  if (end <= i + 1 || up(t[end - 1]) != letter) return false;
  --end;
  o.kind = letter == 'P' ? Kind::Pattern : Kind::KeyIn;
  o.bodyPos = static_cast<std::uint16_t>(i);
  o.bodyLen = static_cast<std::uint16_t>(end - i);
  return o.bodyLen > 0;
}

// ---------------------------------------------------------------------------
// Numbers as digit strings, rounded half away from zero to `places`.

// Digits of a number: value = digits * 10^exp10.
struct DigitText {
  // Copied whole by fixed-size copies, so the bytes past n may hold anything and must be
  // overwritten or left unread. The longest contents are 39 digits of a 128-bit magnitude and the
  // 40 that digitsOfDouble keeps.
  char d[48];
  int n = 0;
  int exp10 = 0;
  bool neg = false;
};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of m ending just before `end`, two at a time; answers
// where they start.
char* digitsBackwards(std::uint64_t m, char* end) {
  // 1234 writes "34", then the rest writes "12" in front of it. Zero skips the loop and still
  // gives one digit, so the answer is never an empty text. The caller provides up to 20 bytes
  // before `end`.
  while (m >= 100) {
    const std::size_t i = static_cast<std::size_t>(m % 100) * 2;
    m /= 100;
    *--end = kDigitPairs[i + 1];
    *--end = kDigitPairs[i];
  }
  if (m >= 10) {
    const std::size_t i = static_cast<std::size_t>(m) * 2;
    *--end = kDigitPairs[i + 1];
    *--end = kDigitPairs[i];
  } else {
    *--end = static_cast<char>('0' + m);
  }
  return end;
}

void digitsOfDecimal(const Decimal& v, DigitText& out) {
  int128 raw = v.raw();
  out.neg = raw < 0;
  // Adding 1 before negating keeps the most negative raw value in range, since its magnitude has
  // no signed counterpart; the 1 is put back in unsigned arithmetic.
  unsigned __int128 m = out.neg ? static_cast<unsigned __int128>(-(raw + 1)) + 1 : static_cast<unsigned __int128>(raw);
  // Room past the digits for the fixed-size copy below.
  char tmp[48 + sizeof out.d];
  char* const end = tmp + 48;
  char* start;
  // Split off the low 19 digits so the loops run in 64-bit arithmetic.
  constexpr std::uint64_t kE19 = 10000000000000000000ULL;
  // Amounts almost always fit below 10^19: no 128-bit division for them.
  if (m < kE19) {
    start = digitsBackwards(static_cast<std::uint64_t>(m), end);
  } else {
    // The low part must fill all 19 places before the high part goes in front. For 10^19 + 5 it is
    // written as "5", padded with 18 zeros, and then preceded by "1". Both parts fit in 64 bits,
    // as a 128-bit signed magnitude divided by 10^19 does.
    char* low = digitsBackwards(static_cast<std::uint64_t>(m % kE19), end);
    while (low > end - 19) *--low = '0';
    start = digitsBackwards(static_cast<std::uint64_t>(m / kE19), low);
  }
  out.n = static_cast<int>(end - start);
  std::memcpy(out.d, start, sizeof out.d);  // what follows the digits is never read
  out.exp10 = -v.scale();
}

void digitsOfInt(long long v, DigitText& out) {
  out.neg = v < 0;
  // Unsigned subtraction gives the magnitude of the lowest long long as well, where a plain
  // negation would overflow.
  const unsigned long long m = out.neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char tmp[24];
  char* const start = digitsBackwards(m, tmp + sizeof tmp);
  out.n = static_cast<int>(tmp + sizeof tmp - start);
  std::memcpy(out.d, start, static_cast<std::size_t>(out.n));
  out.exp10 = 0;
}

// Shortest text that reads back as the same double, so 2.675 rounds as 2.675.
bool digitsOfDouble(double x, DigitText& out) {
  if (!std::isfinite(x)) return false;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  if (r.ec != std::errc()) return false;
  out.neg = false;
  out.n = 0;
  int exp = 0, fracDigits = 0;
  bool afterDot = false;
  // to_chars may choose plain or exponent notation, so both are read. Digits go into out.d without
  // the point, and fracDigits counts those behind it. "1.5e-07" gives the digits 15, one decimal
  // and exponent -7, hence exp10 = -8.
  for (const char* p = buf; p < r.ptr; ++p) {
    const char c = *p;
    if (c == '-') {
      out.neg = true;
    } else if (c == '.') {
      afterDot = true;
    } else if (c == 'e' || c == 'E') {
      int ev = 0;
      // from_chars does not accept a leading '+', so it is stepped over.
      std::from_chars(p + 1 + (p[1] == '+'), r.ptr, ev);
      exp = ev;
      break;
    } else if (isDigit(c)) {
      // Leading zeros are not stored, but those after the point still move it: 0.05 keeps the
      // digit 5 with fracDigits 2.
      if (out.n == 0 && c == '0') {
        if (afterDot) ++fracDigits;
        continue;
      }
      if (out.n < 40) out.d[out.n++] = c;
      if (afterDot) ++fracDigits;
    }
  }
  // Nothing but zeros was read. Keeping one digit spares the formatter an empty digit string; a
  // sign from -0.0 may remain, and formatNumberTo drops it for a zero.
  if (out.n == 0) {
    out.d[0] = '0';
    out.n = 1;
    out.exp10 = 0;
    return true;
  }
  out.exp10 = exp - fracDigits;
  return true;
}

// The size covers digits, grouping, point and signs, and the currency texts come on top. 0 means
// that the picture gave no size, so a figure takes the room it needs.
int nominalWidth(const Spec& s) { return s.size > 0 ? s.size + s.curLeadLen + s.curTrailLen : 0; }

// Resolves a number picture's plan from its parsed form, once.
void planNumber(std::string_view pic, Spec& s) {
  // Arrays in the plan are indexed by the sign: 0 for a positive or zero figure, 1 for a negative
  // one.
  Spec::NumberPlan& p = s.plan;
  p = Spec::NumberPlan();
  const std::string_view curLead = pic.substr(s.curLeadPos, s.curLeadLen);
  const std::string_view curTrail = pic.substr(s.curTrailPos, s.curTrailLen);
  // A negative figure's lead: the currency and the sign in their order; a
  // positive one's is its currency alone.
  const char leadSign = s.signLead == '(' ? '(' : '-';
  std::size_t at = 0;
  // One lead text serves both signs. For "-$" it is "-$": a negative figure uses both characters,
  // a positive one starts at 1 with length 1. For "$-" the positive one starts at 0 and stops
  // before the sign.
  if (s.signLead && !s.currencyFirst) p.lead[at++] = leadSign;
  const std::size_t currencyAt = at;
  curLead.copy(p.lead + at, curLead.size());
  at += curLead.size();
  if (s.signLead && s.currencyFirst) p.lead[at++] = leadSign;
  p.leadAt[0] = static_cast<std::uint8_t>(currencyAt);
  p.leadLen[0] = static_cast<std::uint8_t>(curLead.size());
  p.leadAt[1] = 0;
  p.leadLen[1] = static_cast<std::uint8_t>(at);
  // The trail: the sign's place shows ' ' on a positive figure.
  at = 0;
  // The sign's place is taken before or after the currency. It is kept on positive figures too, as
  // a blank, so that digits line up under one another.
  if (s.signTrail && s.currencyLast) p.trailSignAt = static_cast<std::int8_t>(at++);
  curTrail.copy(p.trail + at, curTrail.size());
  at += curTrail.size();
  if (s.signTrail && !s.currencyLast) p.trailSignAt = static_cast<std::int8_t>(at++);
  p.trailLen = static_cast<std::uint8_t>(at);
  if (s.signTrail) {
    p.trailSign[0] = ' ';
    p.trailSign[1] = s.signTrail == ')' ? ')' : '-';
    p.trail[p.trailSignAt] = ' ';
  }
  p.showsSign = s.signLead || s.signTrail;
  p.width = static_cast<std::int16_t>(nominalWidth(s));
  for (int neg = 0; neg < 2; ++neg) {
    // Fill stops short of the places signs take. With "n-010.2" a positive 12.30 is filled to 10,
    // "0000012.30", and a negative one to 9 behind its sign, "-000012.30"; both are 10 wide. A
    // trailing sign costs its place in either case.
    const int signLen = (neg && s.signLead ? 1 : 0) + (s.signTrail ? 1 : 0);
    p.fillTo[neg] = static_cast<std::int16_t>(s.size - signLen);
    p.sides[neg] = static_cast<std::int16_t>(p.leadLen[neg] + p.trailLen);
  }
  // The decimal mark counts with the decimals, and a picture without places shows neither.
  p.decimals = static_cast<std::int16_t>(s.places > 0 ? 1 + s.places : 0);
}

// A figure's digit groups, fill and padding around its digits: the same for
// a figure laid out from a digit text or in 64 bits.
struct NumberLayout {
  int groups, fillCount, pad, n;  // n: the whole text's length
};

// Inlined: every figure printed goes through it.
[[gnu::always_inline]] inline NumberLayout layoutNumber(const Spec& s, bool neg, int ilen) {
  const Spec::NumberPlan& p = s.plan;
  NumberLayout l;
  // 3 digits need no mark, 4 need one and 7 need two.
  l.groups = s.groupSep ? (ilen - 1) / 3 : 0;
  const int body = ilen + l.groups + p.decimals;
  const int fillTo = p.fillTo[neg];
  // A blank fill is left to the padding, which stands in front of the lead; '0' and '*' go between
  // the lead and the digits.
  l.fillCount = (s.fill != ' ' && fillTo > body) ? fillTo - body : 0;
  const int used = body + l.fillCount + p.sides[neg];
  // Padding stops at zero. A figure wider than its picture is not cut but comes out longer, which
  // readNumberEntry relies on to find values that do not fit.
  l.pad = p.width > used ? p.width - used : 0;
  l.n = l.pad + used;
  return l;
}

// A plan's short texts, one or two bytes mostly: no library call for them.
[[gnu::always_inline]] inline char* putForward(char* w, const char* t, int n) {
  if (n == 1) *w++ = *t;
  else if (n > 0) std::memcpy(w, t, static_cast<std::size_t>(n)), w += n;
  return w;
}

[[gnu::always_inline]] inline char* putBackward(char* w, const char* t, int n) {
  if (n == 1) *--w = *t;
  else if (n > 0) w -= n, std::memcpy(w, t, static_cast<std::size_t>(n));
  return w;
}

// The lead and the trail of a figure, written forward from w (or, with
// putBackward, backward to it): a negative figure's trail sign patched in.
[[gnu::always_inline]] inline char* putLead(char* w, const Spec::NumberPlan& p, bool neg) {
  return putForward(w, p.lead + p.leadAt[neg], p.leadLen[neg]);
}

[[gnu::always_inline]] inline char* putTrail(char* w, const Spec::NumberPlan& p, bool neg) {
  char* const start = w;
  w = putForward(w, p.trail, p.trailLen);
  // The stored trail has a blank at the sign's place, so only a negative figure needs this write.
  if (neg && p.trailSignAt >= 0) start[p.trailSignAt] = p.trailSign[1];
  return w;
}

[[gnu::always_inline]] inline char* putLeadBackward(char* w, const Spec::NumberPlan& p, bool neg) {
  return putBackward(w, p.lead + p.leadAt[neg], p.leadLen[neg]);
}

[[gnu::always_inline]] inline char* putTrailBackward(char* w, const Spec::NumberPlan& p, bool neg) {
  w = putBackward(w, p.trail, p.trailLen);
  // After the backward copy w is the start of the trail, so the same index applies as in putTrail.
  if (neg && p.trailSignAt >= 0) w[p.trailSignAt] = p.trailSign[1];
  return w;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Appends the number's text to `out`, written in place (a report formats
// every figure of every band through here). Usual figures are laid out with
// fixed-size copies into room to spare: copies sized at run time are library
// calls, several times the cost of the copying itself at these lengths.
void formatNumberTo(std::string& out, const Spec& s, const DigitText& v) {
  // Integer digits (at least one) and exactly `places` decimals, rounded
  // half up on the digit text; a value too wide to show gives nothing.
  const int places = s.places;
  // Digits 12345 with exp10 -2 give 3. For 0.05 it is -1: one integer place is still shown, shift
  // becomes 2, and with two places the digits laid out are "005".
  const int pointPos = v.n + v.exp10;  // digits before the point
  const int intLen = pointPos > 0 ? pointPos : 1;
  constexpr int kMaxDigits = 398;
  if (intLen + places > kMaxDigits) return;
  constexpr int kQuick = 64;  // digits laid out by the fixed-size copies
  // The fixed-size copies run past the figure: with total at most 64, the last fill can begin at
  // digit 64 and write 64 more. The extra room takes that overrun.
  char buf[kMaxDigits + 1 + 2 * kQuick + sizeof v.d];
  char* digits = buf + 1;  // buf[0] takes a carry out of the first digit
  const int total = intLen + places;
  const int shift = intLen - pointPos;  // leading zeros in front, >= 0
  const int zeros = std::min(shift, total);
  const int copied = std::max(0, std::min(v.n, total - zeros));
  if (total <= kQuick) {
    std::memset(digits, '0', kQuick);
    std::memcpy(digits + zeros, v.d, sizeof v.d);
    // Must follow the copy above, which brings along whatever stands behind the n digits in v.d;
    // this overwrites it with zeros.
    std::memset(digits + zeros + copied, '0', kQuick);
  } else {
    std::memset(digits, '0', static_cast<std::size_t>(zeros));
    std::memcpy(digits + zeros, v.d, static_cast<std::size_t>(copied));
    std::memset(digits + zeros + copied, '0', static_cast<std::size_t>(total - zeros - copied));
  }
  // An index into v.d. 0.005 at two places has shift 3 and total 3, so next is 0 and its 5 rounds
  // up to 0.01. 0.0005 gives -1: the first dropped place is a zero in front of the digits, so
  // nothing is rounded.
  const int next = total - shift;  // first digit dropped
  int len = total, ilen = intLen;
  if (next >= 0 && next < v.n && v.d[next] >= '5') {
    // The carry runs left over nines. 9.995 at two places holds "999"; all three turn to zero and
    // a 1 goes in front, into buf[0], giving "1000" with two integer digits, shown as 10.00.
    int p = total - 1;
    while (p >= 0 && digits[p] == '9') digits[p--] = '0';
    if (p >= 0) {
      ++digits[p];
    } else {
      *--digits = '1';
      ++len;
      ++ilen;
    }
  }
  // Leading zeros of the integer part go, one stays.
  while (ilen > 1 && *digits == '0') ++digits, --len, --ilen;
  // Judged on the rounded digits: -0.004 at two places is a zero, so it shows no minus and is
  // blank under a B picture.
  bool zero = true;
  for (int q = 0; q < len && zero; ++q) zero = digits[q] == '0';
  const Spec::NumberPlan& plan = s.plan;
  if (zero && s.blankZero) {
    out.append(static_cast<std::size_t>(plan.width), ' ');
    return;
  }
  // A picture with no place for a sign shows a negative figure's digits alone.
  const bool neg = v.neg && !zero && plan.showsSign;
  const auto [groups, fillCount, pad, n] = layoutNumber(s, neg, ilen);
  // Written past the text by at most kOver bytes when there is room.
  constexpr int kOver = 32;
  char room[192];
  // The fixed-size writes below cover kOver bytes whatever is needed, so the padding and the
  // decimals may not be longer than that, and `room` must hold the text plus the overrun.
  const bool roomy = n + kOver <= static_cast<int>(sizeof room) && pad <= kOver && places <= kOver &&
                     total <= kQuick;
  const std::size_t at = out.size();
  char* w = room;
  if (!roomy) {
    // The longer figures are written straight into the string, so here the copies must have their
    // exact lengths: there is no spare room behind the text.
    out.resize(at + static_cast<std::size_t>(n));
    w = out.data() + at;
  }
  if (roomy) std::memset(w, ' ', kOver);
  else std::memset(w, ' ', static_cast<std::size_t>(pad));
  w += pad;
  w = putLead(w, plan, neg);
  if (fillCount > 0) {
    std::memset(w, s.fill, static_cast<std::size_t>(fillCount));
    w += fillCount;
  }
  // Grouped integer digits, then the decimals.
  const int first = groups ? (ilen - 1) % 3 + 1 : ilen;
  // The first group has one to three digits; three are copied regardless, and what is too many is
  // overwritten by the next part or lies past n. Ungrouped digits all count as the first group, so
  // a longer run takes the exact copy.
  if (roomy && first <= 3) std::memcpy(w, digits, 3);
  else std::memcpy(w, digits, static_cast<std::size_t>(first));
  w += first;
  for (int k = first; k < ilen; k += 3) {
    *w++ = s.groupSep;
    std::memcpy(w, digits + k, 3);
    w += 3;
  }
  if (places > 0) {
    *w++ = s.decimalSep;
    if (roomy) std::memcpy(w, digits + ilen, kOver);
    else std::memcpy(w, digits + ilen, static_cast<std::size_t>(places));
    w += places;
  }
  w = putTrail(w, plan, neg);
  // Only n bytes are taken, which leaves the overrun of the fixed-size copies behind.
  if (roomy) out.append(room, static_cast<std::size_t>(n));
}

// Indexed by the exponent; 10^19 is the highest power of ten that 64 bits hold, which is why
// layNumber64 turns away scales and places above 19.
constexpr std::uint64_t kPow10u[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};

// Slack in front of a figure laid out in 64 bits, for fixed-size fills
// (library calls otherwise).
constexpr int kSlack = 32;
// layNumber64 refuses texts over 200 bytes and keeps kSlack bytes free in front, so this is the
// room it can touch.
static_assert(kFigureRoom >= kSlack + 200);

// The text formatNumberTo writes for the magnitude m * 10^-scale, rounded in
// 64-bit arithmetic and written back to front into `room` (kFigureRoom bytes)
// without a digit text: nearly every figure printed fits. Answers where its
// `n` bytes start, or nullptr (nothing laid out) for the others.
const char* layNumber64(const Spec& s, std::uint64_t m, int scale, bool negative, char* room,
                        int& length) {
  const int places = s.places;
  if (scale < 0 || scale > 19 || places > 19 || m >= (1ULL << 63)) return nullptr;
  // Divisions by a power of ten known only at run time take tens of cycles
  // each: a figure already at the picture's places (a report's always are)
  // and cents need none.
  std::uint64_t q;  // the figure in units of the last place shown, rounded half up
  if (scale == places) {
    q = m;
  } else if (scale > places) {
    // scale is above places here, so d is at least 10 and d / 2 is exact. 12345 at scale 3 for two
    // places: d is 10, q is 1234, the remainder 5 reaches 5, and q becomes 1235, shown as 12.35.
    const std::uint64_t d = kPow10u[scale - places];
    q = m / d;
    if (m - q * d >= d / 2) ++q;
  } else {
    const std::uint64_t f = kPow10u[places - scale];
    // The product would not fit in 64 bits; the digit strings take over.
    if (m > ~0ULL / f) return nullptr;
    q = m * f;
  }
  // q = 1235 at two places splits into 12 and 35. Dividing by the constant 100 lets the compiler
  // avoid a real division for the usual case.
  const std::uint64_t ipart = places == 2 ? q / 100 : q / kPow10u[places];
  std::uint64_t frac = q - ipart * kPow10u[places];
  // Tested on q, after rounding, so this route agrees with formatNumberTo on what is a zero.
  const bool zero = q == 0;
  const Spec::NumberPlan& plan = s.plan;
  if (zero && s.blankZero) {
    length = plan.width;
    if (length > 200) return nullptr;
    std::memset(room, ' ', static_cast<std::size_t>(length));
    return room;
  }
  // Digits of ipart: from its bit length (1233/4096 is just over log10 2).
  const int bits = 64 - __builtin_clzll(ipart | 1);
  // An estimate that the power of ten then corrects. 999 and 1000 both have 10 bits, so t is 3;
  // 999 is below 10^3 and keeps 3 digits, 1000 gets 4. Setting the low bit for a zero avoids
  // __builtin_clzll(0), which is undefined, and max gives it its one digit.
  const int t = (bits * 1233) >> 12;
  const int ilen = std::max(1, t + (ipart >= kPow10u[t] ? 1 : 0));
  const bool neg = negative && !zero && plan.showsSign;
  const auto [groups, fillCount, pad, n] = layoutNumber(s, neg, ilen);
  if (n > 200) return nullptr;
  // The length is known before the first byte is written, so the text can be built from its end
  // and still begin at a known place, with kSlack bytes free before it.
  char* w = putTrailBackward(room + kSlack + n, plan, neg);
  if (places == 2) {
    // Most figures show cents: both digits in one copy.
    w -= 2;
    std::memcpy(w, kDigitPairs + 2 * frac, 2);
    *--w = s.decimalSep;
  } else if (places > 0) {
    char* const decimalsEnd = w;
    // Covers more than the up to 19 places; what is written further left is overwritten by the
    // decimal mark and the integer part, or falls into the slack. With four places and frac 5,
    // "0005" remains.
    std::memset(decimalsEnd - 20, '0', 20);  // the decimals' leading zeros
    digitsBackwards(frac, decimalsEnd);
    // Steps back by the full number of places, since digitsBackwards stops at the first
    // significant digit.
    w = decimalsEnd - places;
    *--w = s.decimalSep;
  }
  if (groups) {
    std::uint64_t i = ipart;
    for (int g = 0; g < groups; ++g) {
      // Each pass writes three digits with their zeros and the mark in front: 1005 gives "005",
      // the mark, and then the remaining 1. The last group goes through digitsBackwards, which
      // writes no leading zeros.
      const std::uint64_t r = i % 1000;
      i /= 1000;
      const std::size_t pair = static_cast<std::size_t>(r % 100) * 2;
      *--w = kDigitPairs[pair + 1];
      *--w = kDigitPairs[pair];
      *--w = static_cast<char>('0' + r / 100);
      *--w = s.groupSep;
    }
    w = digitsBackwards(i, w);
  } else {
    w = digitsBackwards(ipart, w);
  }
  if (fillCount > 0) {
    w -= fillCount;
    std::memset(w, s.fill, static_cast<std::size_t>(fillCount));
  }
  w = putLeadBackward(w, plan, neg);
  // w still has pad + kSlack bytes before it here, so a fixed fill of kSlack stays inside the
  // room; blanks written beyond the padding are not part of the answer.
  if (pad <= kSlack) std::memset(w - kSlack, ' ', kSlack);
  else std::memset(w - pad, ' ', static_cast<std::size_t>(pad));
  w -= pad;
  length = n;
  return w;
}

// Leaves `out` untouched when it answers false, so the caller can append the figure by the
// digit-string route instead.
bool formatNumber64To(std::string& out, const Spec& s, std::uint64_t m, int scale, bool negative) {
  char room[kFigureRoom];
  int n = 0;
  const char* t = layNumber64(s, m, scale, negative, room, n);
  if (!t) return false;
  out.append(t, static_cast<std::size_t>(n));
  return true;
}

// A decimal's text through a number picture.
void formatDecimalNumberTo(std::string& out, const Spec& s, const Decimal& v) {
  const int128 raw = v.raw();
  const bool neg = raw < 0;
  // Within these bounds the magnitude can be negated and cast without loss. A larger value, or one
  // layNumber64 turns away, goes on to the digit strings below.
  if (raw > -static_cast<int128>(1ULL << 62) && raw < static_cast<int128>(1ULL << 62)) {
    const auto m = static_cast<std::uint64_t>(neg ? -raw : raw);
    if (formatNumber64To(out, s, m, v.scale(), neg)) return;
  }
  DigitText d;
  digitsOfDecimal(v, d);
  formatNumberTo(out, s, d);
}

}  // namespace

// Lays a decimal out in the caller's `room`, which needs kFigureRoom bytes. `text` points into
// that room and lasts only as long as its contents. False means that nothing usable was laid out:
// the picture is not a number's, or the figure needs the digit strings, and the caller must format
// it another way.
bool layFigure(const Picture& picture, const Decimal& v, char* room, std::string_view& text) {
  if (picture.kind() != Kind::Number) return false;
  const int128 raw = v.raw();
  if (raw <= -static_cast<int128>(1ULL << 62) || raw >= static_cast<int128>(1ULL << 62)) return false;
  const bool neg = raw < 0;
  int n = 0;
  const char* t = layNumber64(picture.spec(), static_cast<std::uint64_t>(neg ? -raw : raw), v.scale(),
                              neg, room, n);
  if (!t) return false;
  text = std::string_view(t, static_cast<std::size_t>(n));
  return true;
}

namespace {

void formatIntegerNumberTo(std::string& out, const Spec& s, long long v) {
  const bool neg = v < 0;
  const unsigned long long m = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  // The lowest long long has the magnitude 2^63, which layNumber64 refuses, so it is formatted
  // from its digits below.
  if (formatNumber64To(out, s, m, 0, neg)) return;
  DigitText d;
  digitsOfInt(v, d);
  formatNumberTo(out, s, d);
}

std::string formatNumber(const Spec& s, const DigitText& v) {
  std::string out;
  formatNumberTo(out, s, v);
  return out;
}

std::string formatScientific(const Spec& s, double x) {
  if (!std::isfinite(x)) return {};
  if (x == 0 && s.blankZero) return blanks(s.size);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(s.places), x);
  // Three exponent digits, as the runtime writes them.
  std::string t(buf);
  const auto e = t.find('e');
  if (e != std::string::npos && e + 2 < t.size()) {
    // snprintf writes at least two exponent digits here; "1.50e+03" becomes "1.50e+003". The text
    // before e + 2 keeps the 'e' and the exponent's sign.
    std::string digits = t.substr(e + 2);
    while (digits.size() < 3) digits.insert(0, "0");
    t = t.substr(0, e + 2) + digits;
  }
  // Padding goes in front, and a text longer than the size is left whole.
  if (static_cast<int>(t.size()) < s.size) t.insert(0, static_cast<std::size_t>(s.size - static_cast<int>(t.size())), ' ');
  return t;
}

// ---------------------------------------------------------------------------
// Dates and times

// Dates and times are written straight into room of the caller's (a report
// prints a date on every line): no string is built on the way.
constexpr int kDateRoom = 40;  // "Wednesday, September 30, 2026" and room to spare

// v in 0..99: two digits, or one when `width` is 1 and v < 10.
char* putSmall(char* w, int v, int width) {
  if (v < 10 && width < 2) {
    *w++ = static_cast<char>('0' + v);
    return w;
  }
  std::memcpy(w, kDigitPairs + 2 * v, 2);
  return w + 2;
}

// A year, 1801..9999: four digits.
char* putYear(char* w, int y) { return putSmall(putSmall(w, y / 100, 2), y % 100, 2); }

char* putText(char* w, const char* t) {
  while (*t) *w++ = *t++;
  return w;
}

char* putUpperAbbrev(char* w, int month) {
  // Takes a month from 1 to 12 and upper-cases the first three letters of its name: "SEP" for
  // September.
  const char* name = kMonthNames[month - 1];
  for (int i = 0; i < 3; ++i) *w++ = up(name[i]);
  return w;
}

// The date's text in `room` (kDateRoom bytes): its length, 0 for a day that
// does not exist or a style that is none.
int layDate(const Spec& s, long long value, char* room) {
  int y, m, d;
  // The range is tested on the long long, before the cast to Date could change the value.
  if (value < kFirstDate || value > kLastDate || !splitDate(static_cast<Date>(value), y, m, d)) return 0;
  const char sep = s.separator ? s.separator : '/';
  // Only the leading field can lose its zero in most styles. 5 March 2026 in style 1 is "3/05/26",
  // with padding "03/05/26". Style 17 applies the width to both month and day: "3/5/2026".
  const int lead = s.zeroPad ? 2 : 1;  // width of the leading field
  char* w = room;
  switch (s.style) {
    case 1: w = putSmall(w, m, lead); *w++ = sep; w = putSmall(w, d, 2); *w++ = sep; w = putSmall(w, y % 100, 2); break;
    case 2: w = putSmall(w, m, lead); *w++ = sep; w = putSmall(w, d, 2); *w++ = sep; w = putYear(w, y); break;
    case 3: w = putUpperAbbrev(w, m); *w++ = ' '; w = putSmall(w, d, 2); *w++ = ','; w = putYear(w, y); break;
    case 4: w = putText(w, kMonthNames[m - 1]); *w++ = ' '; w = putSmall(w, d, lead); w = putText(w, ", "); w = putYear(w, y); break;
    case 5: w = putSmall(w, d, lead); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putSmall(w, y % 100, 2); break;
    case 6: w = putSmall(w, d, lead); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putYear(w, y); break;
    case 7: w = putSmall(w, d, lead); *w++ = ' '; w = putUpperAbbrev(w, m); *w++ = ' '; w = putSmall(w, y % 100, 2); break;
    case 8: w = putSmall(w, d, lead); *w++ = ' '; w = putUpperAbbrev(w, m); *w++ = ' '; w = putYear(w, y); break;
    case 9: w = putSmall(w, y % 100, 2); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putSmall(w, d, 2); break;
    case 10: w = putYear(w, y); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putSmall(w, d, 2); break;
    case 11: w = putSmall(w, y % 100, 2); w = putSmall(w, m, 2); w = putSmall(w, d, 2); break;
    case 12: w = putYear(w, y); w = putSmall(w, m, 2); w = putSmall(w, d, 2); break;
    case 13: w = putSmall(w, m, lead); *w++ = sep; w = putSmall(w, y % 100, 2); break;
    case 14: w = putSmall(w, m, lead); *w++ = sep; w = putYear(w, y); break;
    case 15: w = putSmall(w, y % 100, 2); *w++ = sep; w = putSmall(w, m, 2); break;
    case 16: w = putYear(w, y); *w++ = sep; w = putSmall(w, m, 2); break;
    case 17: w = putSmall(w, m, lead); *w++ = sep; w = putSmall(w, d, lead); *w++ = sep; w = putYear(w, y); break;
    case 18:
      w = putText(w, kDayNames[dayOfWeek(static_cast<Date>(value))]);
      w = putText(w, ", ");
      w = putText(w, kMonthNames[m - 1]);
      *w++ = ' ';
      w = putSmall(w, d, 1);
      w = putText(w, ", ");
      w = putYear(w, y);
      break;
    default: return 0;
  }
  return static_cast<int>(w - room);
}

// The time's text in `room` (kDateRoom bytes), as layDate.
int layTime(const Spec& s, long long value, char* room) {
  int h, m, sec, hs;
  if (value < kMidnight || value > kLastTime || !splitTime(static_cast<Time>(value), h, m, sec, hs)) return 0;
  const char sep = s.separator ? s.separator : ':';
  const bool twelve = s.style == 3 || s.style == 6 || s.style == 7 || s.style == 8;
  // On a twelve-hour clock both 0 and 12 show as 12, and 13 shows as 1; AM or PM is decided by the
  // full hour h.
  const int hh = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
  const char* ampm = h < 12 ? "AM" : "PM";
  // Governs the hour in the styles with separators. Styles 2 and 5 write their digits run
  // together, so there the hour keeps two digits.
  const int hw = s.zeroPad ? 2 : 1;
  char* w = room;
  switch (s.style) {
    case 1: w = putSmall(w, hh, hw); *w++ = sep; w = putSmall(w, m, 2); break;
    case 2: w = putSmall(w, hh, 2); w = putSmall(w, m, 2); break;
    case 3: w = putSmall(w, hh, hw); *w++ = sep; w = putSmall(w, m, 2); w = putText(w, ampm); break;
    case 4: w = putSmall(w, hh, hw); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putSmall(w, sec, 2); break;
    case 5: w = putSmall(w, hh, 2); w = putSmall(w, m, 2); w = putSmall(w, sec, 2); break;
    case 6:
      w = putSmall(w, hh, hw); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putSmall(w, sec, 2);
      w = putText(w, ampm);
      break;
    case 7: w = putSmall(w, hh, hw); *w++ = sep; w = putSmall(w, m, 2); *w++ = ' '; w = putText(w, ampm); break;
    case 8:
      w = putSmall(w, hh, hw); *w++ = sep; w = putSmall(w, m, 2); *w++ = sep; w = putSmall(w, sec, 2);
      *w++ = ' ';
      w = putText(w, ampm);
      break;
    default: return 0;
  }
  return static_cast<int>(w - room);
}

// A date's or time's text appended to `out`; blank-when-zero shows nothing.
void formatDateTimeTo(std::string& out, const Spec& s, long long value) {
  if (value == 0 && s.blankZero) return;
  char room[kDateRoom];
  // A length of 0, for a value or style that cannot be shown, appends nothing.
  const int n = s.kind == Kind::Date ? layDate(s, value, room) : layTime(s, value, room);
  out.append(room, static_cast<std::size_t>(n));
}

std::string formatDateTime(const Spec& s, long long value) {
  std::string out;
  formatDateTimeTo(out, s, value);
  return out;
}

// ---------------------------------------------------------------------------
// Patterns

bool patternSlot(Kind k, char c) {
  // Slots take a character of the value, and the rest of the body is literal text. The wider set
  // of slot characters counts for KeyIn only; in a Pattern those are literals.
  if (c == '#' || c == '<') return true;
  return k == Kind::KeyIn && (c == '@' || c == '?' || c == '^' || c == '_');
}

// Puts digits into the slots and copies literals as they stand. With the body "##-##", "7" becomes
// "00-07" and "12345" becomes "23-45".
std::string formatPatternDigits(const Spec& s, std::string_view pic, std::string_view digits, bool zero) {
  const std::string_view body = pic.substr(s.bodyPos, s.bodyLen);
  if (zero && s.blankZero) return blanks(static_cast<int>(body.size()));
  std::size_t slots = 0;
  for (char c : body)
    if (patternSlot(s.kind, c)) ++slots;
  // Right-aligned into the slots: a longer number keeps its low digits.
  std::string fillDigits;
  if (digits.size() >= slots) {
    fillDigits.assign(digits.substr(digits.size() - slots));
  } else {
    fillDigits.assign(slots - digits.size(), '0');
    fillDigits.append(digits);
  }
  std::string out;
  out.reserve(body.size());
  std::size_t k = 0;
  // Stays true until the first digit other than 0. A '<' shows a zero as a blank only while it
  // holds: 105 in "<#/##" fills as 0105 and shows " 1/05".
  bool leading = true;
  for (char c : body) {
    if (!patternSlot(s.kind, c)) {
      out += c;
      continue;
    }
    const char d = fillDigits[k++];
    if (d != '0') leading = false;
    out += (c == '<' && leading && d == '0') ? ' ' : d;
  }
  return out;
}

// Fills from the left, unlike formatPatternDigits: "ABC" in "##-##" gives "AB-C" and a blank. Text
// beyond the last slot is dropped.
std::string formatKeyInText(const Spec& s, std::string_view pic, std::string_view text) {
  const std::string_view body = pic.substr(s.bodyPos, s.bodyLen);
  std::string out;
  out.reserve(body.size());
  std::size_t k = 0;
  for (char c : body) {
    if (!patternSlot(s.kind, c)) {
      out += c;
      continue;
    }
    out += k < text.size() ? text[k++] : ' ';
  }
  return out;
}

// ---------------------------------------------------------------------------
// Reading texts back

std::string_view trim(std::string_view t) {
  std::size_t a = 0, b = t.size();
  while (a < b && (t[a] == ' ' || t[a] == '\t')) ++a;
  while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t')) --b;
  return t.substr(a, b - a);
}

// A number in any of the forms the number pictures write: blanks, currency,
// grouping and a sign ('-' before or after, or parentheses) are skipped.
Decimal readNumber(std::string_view t, char decimalSep, char groupSep = ',') {
  // Digits gather in v as one whole number and scale counts those behind the point: "(1,234.50)"
  // gives 123450 with scale 2 and a minus, so -1234.50. Characters that are no digit, point or
  // sign are passed over, so a caller that must refuse stray ones checks them first, as
  // readNumberEntry does.
  bool neg = false, dot = false;
  int128 v = 0;
  int scale = 0, significant = 0;
  bool intOverflow = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (isDigit(c)) {
      // Leading zeros do not use up the digit limit, but behind the point they still count in the
      // scale: "0.05" is 5 with scale 2.
      if (significant == 0 && c == '0') {
        if (dot) ++scale;
        continue;
      }
      if (significant >= kDecimalMaxDigits) {
        // Dropping an integer digit would change the size of the number, so the result becomes 0
        // instead.
        if (!dot) intOverflow = true;
        continue;  // decimals past 31 digits are dropped
      }
      v = v * 10 + (c - '0');
      ++significant;
      if (dot) ++scale;
    } else if (decimalSep && c == decimalSep) {
      if (dot) break;  // a second point ends the number
      dot = true;
    } else if (c == '-' || c == '(') {
      // With '-' as the grouping mark, one between two digits is not a sign.
      const bool between = groupSep == '-' && c == '-' && i > 0 && i + 1 < t.size() && isDigit(t[i - 1]) && isDigit(t[i + 1]);
      if (!between) neg = true;
    }
  }
  if (intOverflow) return Decimal();
  if (scale > kDecimalMaxDigits) return Decimal();
  return Decimal::fromRaw(neg ? -v : v, scale);
}

int monthFromName(std::string_view w) {
  // At least three letters are asked for, as fewer would be ambiguous: "Ma" could be March or May.
  // Longer beginnings such as "Sept" match too.
  if (w.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    const std::string_view name = kMonthNames[m];
    if (w.size() <= name.size() && sameTextNoCase(w, name.substr(0, w.size()))) return m + 1;
  }
  return 0;
}

// Gathers up to three numbers and a month name, whatever stands between them, and then assigns
// them by the picture's field order. The answer is 0 for an empty text, a fourth number or a count
// that does not fit, and Picture::read takes that 0 as no valid date.
long long readDate(const Spec& s, std::string_view t) {
  t = trim(t);
  if (t.empty()) return 0;
  int nums[3] = {0, 0, 0};
  int widths[3] = {0, 0, 0};
  std::size_t starts[3] = {0, 0, 0};
  int count = 0, monthName = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    if (isDigit(t[i])) {
      const std::size_t a = i;
      int w;
      const int v = readDigits(t, i, w);
      if (count == 3) return 0;
      nums[count] = v;
      widths[count] = w;
      starts[count] = a;
      ++count;
    } else if ((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z')) {
      const std::size_t a = i;
      while (i < t.size() && ((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z'))) ++i;
      const int m = monthFromName(t.substr(a, i - a));
      if (m) monthName = m;  // day names and other words are passed over
    } else {
      ++i;
    }
  }
  enum Order { MDY, DMY, YMD };
  Order order = MDY;
  // The style decides which number is which when no month name tells: "3/5/2026" is 5 March under
  // style 2 and 3 May under style 6.
  if (s.style >= 5 && s.style <= 8) order = DMY;
  if ((s.style >= 9 && s.style <= 12) || s.style == 15 || s.style == 16) order = YMD;
  const bool noDay = s.style >= 13 && s.style <= 16;

  int y = 0, m = 0, d = 0, yWidth = 0;
  if (count == 1 && !monthName && widths[0] >= 4) {
    // Digits typed without separators: mmddyy, yyyymmdd and the like.
    const std::string_view full = t.substr(starts[0], static_cast<std::size_t>(widths[0]));
    const int w = widths[0];
    auto part = [&](int from, int len) {
      int v = 0;
      for (int k = from; k < from + len; ++k) v = v * 10 + (full[static_cast<std::size_t>(k)] - '0');
      return v;
    };
    // The number of digits tells how long the year is: 8, or 6 without a day, means four digits.
    // "030526" in month order splits into 03, 05 and 26; "20260305" in year order into 2026, 03
    // and 05.
    const int yl = (w == 8 || (noDay && w == 6)) ? 4 : 2;
    if (noDay) {
      if (w != 2 + yl) return 0;
      if (order == YMD) { y = part(0, yl); m = part(yl, 2); } else { m = part(0, 2); y = part(2, yl); }
      // A picture without a day stands for the first of the month.
      d = 1;
    } else {
      if (w != 4 + yl) return 0;
      if (order == YMD) { y = part(0, yl); m = part(yl, 2); d = part(yl + 2, 2); }
      else if (order == DMY) { d = part(0, 2); m = part(2, 2); y = part(4, yl); }
      else { m = part(0, 2); d = part(2, 2); y = part(4, yl); }
    }
    yWidth = yl;
  } else if (monthName) {
    // One or two numbers beside a month name: day and year.
    m = monthName;
    if (noDay) {
      if (count < 1) return 0;
      y = nums[0]; yWidth = widths[0]; d = 1;
    } else {
      if (count < 1) return 0;
      // A single number beside the month name is the day, so "Mar 5" leaves the year open for the
      // rule at the end.
      if (order == YMD && count >= 2) { y = nums[0]; yWidth = widths[0]; d = nums[1]; }
      else { d = nums[0]; if (count >= 2) { y = nums[1]; yWidth = widths[1]; } }
    }
  } else if (noDay) {
    if (count != 2) return 0;
    if (order == YMD) { y = nums[0]; yWidth = widths[0]; m = nums[1]; }
    else { m = nums[0]; y = nums[1]; yWidth = widths[1]; }
    d = 1;
  } else {
    // Month and day alone are enough, with the year filled in below; in year order all three
    // numbers are needed.
    if (count < 2) return 0;
    if (order == YMD) {
      if (count != 3) return 0;
      y = nums[0]; yWidth = widths[0]; m = nums[1]; d = nums[2];
    } else {
      if (order == DMY) { d = nums[0]; m = nums[1]; } else { m = nums[0]; d = nums[1]; }
      if (count == 3) { y = nums[2]; yWidth = widths[2]; }
    }
  }
  // A width of 0 means that no year was typed, and the current one is taken. One or two digits go
  // through expandYear for their century, while three or more are used as written.
  if (yWidth == 0) {
    y = YEAR(TODAY());
  } else if (yWidth <= 2) {
    y = expandYear(y);
  }
  return dateFromParts(y, m, d);
}

// Reads up to four numbers as hour, minute, second and hundredths, with letters A and P as the
// marks for morning and afternoon. An empty text, a text without digits or a fifth number gives 0,
// which Picture::read reports as no valid time.
long long readTime(const Spec& s, std::string_view t) {
  t = trim(t);
  if (t.empty()) return 0;
  int nums[4] = {0, 0, 0, 0};
  int widths[4] = {0, 0, 0, 0};
  int count = 0;
  bool pm = false, am = false;
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (isDigit(c)) {
      int w;
      const int v = readDigits(t, i, w);
      if (count == 4) return 0;
      nums[count] = v;
      widths[count] = w;
      ++count;
    } else {
      if (up(c) == 'P') pm = true;
      if (up(c) == 'A') am = true;
      ++i;
    }
  }
  if (count == 0) return 0;
  int h = 0, m = 0, sec = 0, hs = 0;
  // Digits run together: "930" is 9:30 and "93015" is 9:30:15. One or two digits alone are an
  // hour, and seven or more give 0.
  if (count == 1 && widths[0] >= 3) {
    // hhmm or hhmmss without separators.
    const int w = widths[0] > 9 ? 9 : widths[0];
    const int v = nums[0];
    if (w <= 4) { h = v / 100; m = v % 100; }
    else if (w <= 6) { h = v / 10000; m = v / 100 % 100; sec = v % 100; }
    else return 0;
  } else {
    h = nums[0];
    m = count > 1 ? nums[1] : 0;
    sec = count > 2 ? nums[2] : 0;
    // A single digit in the last place is tenths: ".5" means 50 hundredths.
    hs = count > 3 ? (widths[3] == 1 ? nums[3] * 10 : nums[3]) : 0;
  }
  (void)s;
  // 12 PM stays 12 and 12 AM becomes 0; hours from 13 on are taken as already on the 24-hour
  // clock.
  if (pm && h >= 1 && h <= 11) h += 12;
  if (am && h == 12) h = 0;
  return makeTime(h, m, sec, hs);
}

std::string readPatternText(const Spec& s, std::string_view pic, std::string_view t) {
  const std::string_view body = pic.substr(s.bodyPos, s.bodyLen);
  std::string out;
  // A text as long as the body is taken to include the literals, and characters are picked by
  // position: "12-34" in "##-##" gives "1234".
  if (t.size() == body.size()) {
    for (std::size_t k = 0; k < body.size(); ++k)
      if (patternSlot(s.kind, body[k])) out += t[k];
    return out;
  }
  // Typed without the literals (or partly): keep what a slot could hold.
  for (char c : t) {
    // For KeyIn, a character that also occurs in the body counts as a typed literal and is
    // dropped.
    if (isDigit(c) || (s.kind == Kind::KeyIn && c != ' ' && body.find(c) == std::string_view::npos)) out += c;
  }
  return out;
}

// Keeps the digits alone, so no point or sign reaches readNumber and the result is a whole number
// of zero or more.
Decimal digitsValue(std::string_view t) {
  std::string digits;
  for (char c : t)
    if (isDigit(c)) digits += c;
  return readNumber(digits, '.');
}

}  // namespace

// ---------------------------------------------------------------------------

bool Picture::parse(std::string_view text, Spec& o) {
  o = Spec();
  std::size_t i = 0, e = text.size();
  while (i < e && text[i] == ' ') ++i;
  while (e > i && text[e - 1] == ' ') --e;
  // Also keeps the body's length within its 16-bit field.
  if (e - i > 60000) return false;
  if (i < e && text[i] == '@') ++i;
  // A list format ends each picture with '@'.
  if (e > i + 1 && text[e - 1] == '@') --e;
  if (i >= e) return false;
  // Starts at the beginning of the text, not at i, so the positions stored in the Spec count
  // leading blanks and the '@'. They fit only the text given here, or an equal copy.
  const std::string_view t = text.substr(0, e);
  const char k = up(t[i]);
  bool ok = false;
  switch (k) {
    case 'N': ok = parseNumber(t, i + 1, o); break;
    case 'E': ok = parseScientific(t, i + 1, o); break;
    case 'D': ok = parseDateTime(t, i + 1, o, Kind::Date); break;
    case 'T': ok = parseDateTime(t, i + 1, o, Kind::Time); break;
    case 'S': {
      o.kind = Kind::Text;
      // "@s" alone leaves the size at 0, which textWidthTo takes as any length. When the size
      // cannot be read, the break leaves ok false.
      std::size_t j = i + 1;
      int size = 0;
      if (j < t.size() && !readInt(t, j, kMaxSize, size)) break;
      o.size = static_cast<std::int16_t>(size);
      ok = j == t.size();
      break;
    }
    case 'P': ok = parsePattern(t, i + 1, o, 'P'); break;
    case 'K': ok = parsePattern(t, i + 1, o, 'K'); break;
    default: break;
  }
  // A parser may fail halfway, so what it had already set is thrown away.
  if (!ok) o = Spec();
  else if (o.kind == Kind::Number) planNumber(t, o);
  return ok;
}

// Parses its own text_, the text the format methods later pass along with spec_. A picture that
// cannot be read is not reported here.
Picture::Picture(std::string_view text) : text_(text) { parse(text_, spec_); }

namespace {

std::string formatDecimalWith(const Spec& s, std::string_view pic, const Decimal& v);

// This and formatDecimalWith hand kinds to each other: dates and times come here, and the kinds
// not listed go there. No kind is passed on in both directions, which is what keeps the two from
// calling each other without end.
std::string formatIntegerWith(const Spec& s, std::string_view pic, long long v) {
  switch (s.kind) {
    case Kind::Number: {
      std::string out;
      formatIntegerNumberTo(out, s, v);
      return out;
    }
    case Kind::Date:
    case Kind::Time: return formatDateTime(s, v);
    default: return formatDecimalWith(s, pic, Decimal(v));
  }
}

void textWidthTo(std::string& out, const Spec& s, std::string_view t) {
  if (s.size <= 0) {
    out.append(t);
    return;
  }
  // @sN is N characters, never cut inside one.
  const std::size_t n = static_cast<std::size_t>(s.size);
  std::size_t chars = 0;
  // cutAtChars answers the byte length to keep and sets `chars`, so the padding is counted in
  // characters: "abc" under @s5 gets two blanks.
  out.append(t.substr(0, cutAtChars(t, n, chars)));
  out.append(n - chars, ' ');
}

std::string textWidth(const Spec& s, std::string_view t) {
  std::string out;
  textWidthTo(out, s, t);
  return out;
}

std::string formatDecimalWith(const Spec& s, std::string_view pic, const Decimal& v) {
  switch (s.kind) {
    case Kind::Number: {
      std::string out;
      formatDecimalNumberTo(out, s, v);
      return out;
    }
    case Kind::Date:
    case Kind::Time: return formatIntegerWith(s, pic, v.toInt());
    case Kind::Scientific: return formatScientific(s, v.toDouble());
    case Kind::Text: return textWidth(s, v.toString());
    case Kind::Pattern:
    case Kind::KeyIn: {
      // The sign and the decimals are dropped before the digits go into the slots: -12.99 fills
      // them with 12.
      const std::string t = Decimal::fromRaw(v.abs().raw() / pow10i(v.scale()), 0).toString();
      return formatPatternDigits(s, pic, t, v.isZero());
    }
    default: return {};
  }
}

std::string formatDoubleWith(const Spec& s, std::string_view pic, double x) {
  switch (s.kind) {
    case Kind::Number: {
      DigitText d;
      if (!digitsOfDouble(x, d)) return {};
      return formatNumber(s, d);
    }
    case Kind::Scientific: return formatScientific(s, x);
    case Kind::Date:
    case Kind::Time:
      // Casting a non-finite or out-of-range double to long long is undefined, so such values end
      // here as an empty text.
      if (!std::isfinite(x) || std::fabs(x) > 1e12) return {};
      return formatIntegerWith(s, pic, static_cast<long long>(x));
    case Kind::Text: {
      char buf[64];
      const auto r = std::to_chars(buf, buf + sizeof buf, x);
      return textWidth(s, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    }
    default:
      if (!std::isfinite(x)) return {};
      return formatDecimalWith(s, pic, Decimal::fromDouble(x, 0));
  }
}

std::string formatTextWith(const Spec& s, std::string_view pic, std::string_view t) {
  switch (s.kind) {
    case Kind::Text: return textWidth(s, t);
    case Kind::KeyIn: return formatKeyInText(s, pic, t);
    // Everything but the digits is ignored, and a text without digits counts as zero, so it is
    // blank under a B picture.
    case Kind::Pattern: {
      std::string digits;
      for (char c : t)
        if (isDigit(c)) digits += c;
      bool zero = true;
      for (char c : digits)
        if (c != '0') zero = false;
      return formatPatternDigits(s, pic, digits, zero);
    }
    case Kind::Invalid: return {};
    default: {
      Decimal d;
      // The numeric kinds read the text as a plain decimal first; one that cannot be read is
      // formatted as 0.
      if (!Decimal::parse(trim(t), d)) d = Decimal();
      return formatDecimalWith(s, pic, d);
    }
  }
}

Decimal deformatWith(const Spec& s, std::string_view pic, std::string_view t) {
  switch (s.kind) {
    case Kind::Number:
      // Grouping with '.' and no decimals: every '.' is a grouping mark.
      return readNumber(t, s.groupSep == s.decimalSep ? 0 : s.decimalSep, s.groupSep);
    case Kind::Date: return Decimal(readDate(s, t));
    case Kind::Time: return Decimal(readTime(s, t));
    case Kind::Scientific: {
      const std::string_view v = trim(t);
      double x = 0;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), x);
      // Anything from_chars cannot read, a non-finite value or a magnitude from 1e30 up reads as
      // 0.
      if (r.ec != std::errc() || !std::isfinite(x) || std::fabs(x) >= 1e30) return Decimal();
      return Decimal::fromDouble(x, 15).normalized();
    }
    case Kind::Pattern:
    case Kind::KeyIn: return digitsValue(readPatternText(s, pic, t));
    case Kind::Text: return readNumber(t, '.');
    default:
      // No picture at all reads a plain number; a picture that cannot be read gives 0.
      return trim(pic).empty() ? readNumber(t, '.') : Decimal();
  }
}

}  // namespace

std::string Picture::format(const Decimal& v) const { return formatDecimalWith(spec_, text_, v); }
std::string Picture::format(long long v) const { return formatIntegerWith(spec_, text_, v); }
std::string Picture::format(double v) const { return formatDoubleWith(spec_, text_, v); }
std::string Picture::formatText(std::string_view v) const { return formatTextWith(spec_, text_, v); }

void Picture::formatTo(std::string& out, const Decimal& v) const {
  // Number pictures append straight to `out`; the other kinds go through a string of their own.
  if (spec_.kind != Kind::Number) {
    out += formatDecimalWith(spec_, text_, v);
    return;
  }
  formatDecimalNumberTo(out, spec_, v);
}

void Picture::formatTo(std::string& out, long long v) const {
  if (spec_.kind == Kind::Date || spec_.kind == Kind::Time) {
    formatDateTimeTo(out, spec_, v);
    return;
  }
  if (spec_.kind != Kind::Number) {
    out += formatIntegerWith(spec_, text_, v);
    return;
  }
  formatIntegerNumberTo(out, spec_, v);
}

void Picture::formatTo(std::string& out, double v) const {
  DigitText d;
  if (spec_.kind != Kind::Number) out += formatDoubleWith(spec_, text_, v);
  else if (digitsOfDouble(v, d)) formatNumberTo(out, spec_, d);
}

void Picture::formatTextTo(std::string& out, std::string_view v) const {
  if (spec_.kind == Kind::Text) textWidthTo(out, spec_, v);
  else out += formatTextWith(spec_, text_, v);
}

Decimal Picture::deformat(std::string_view t) const { return deformatWith(spec_, text_, t); }

namespace {

// Typed text of a number picture: only what the picture writes around the
// digits (its currency texts, grouping, point, signs, blanks) may stand
// beside them, with one decimal point at most.
Picture::Entry readNumberEntry(const Spec& s, std::string_view pic, std::string_view t, Decimal& value) {
  // Currency texts are blanked out in a copy first, so their letters are not refused as stray
  // characters in the loop below.
  std::string rest(t);
  for (const auto& [pos, len] : {std::pair{s.curLeadPos, s.curLeadLen}, std::pair{s.curTrailPos, s.curTrailLen}}) {
    if (len == 0) continue;
    const std::string_view cur = pic.substr(pos, len);
    for (auto at = rest.find(cur); at != std::string::npos; at = rest.find(cur)) rest.replace(at, cur.size(), " ");
  }
  const char point = s.groupSep == s.decimalSep ? 0 : s.decimalSep;
  int points = 0, whole = 0;
  bool leading = true;
  for (const char c : rest) {
    if (isDigit(c)) {
      // Counts integer digits without leading zeros, so "007" is one digit.
      if (points == 0 && !(leading && c == '0')) {
        ++whole;
        leading = false;
      }
    } else if (point && c == point) {
      if (++points > 1) return Picture::Entry::NotANumber;
    } else if (!(c == ' ' || c == '\t' || c == '-' || c == '(' || c == ')' || c == '+' || c == '$' ||
                 (s.groupSep && c == s.groupSep))) {
      return Picture::Entry::NotANumber;
    }
  }
  // Must come before readNumber, which answers 0 for too many integer digits and would hide the
  // overflow.
  if (whole > kDecimalMaxDigits) return Picture::Entry::TooLarge;
  // `value` is already set when the width test below answers TooLarge. That test formats the value
  // again, and since layoutNumber does not cut, one that is too wide comes out longer than
  // nominalWidth.
  value = readNumber(t, point, s.groupSep);
  // A value the picture cannot show within its width does not fit it.
  if (s.size > 0 && static_cast<int>(formatDecimalWith(s, pic, value).size()) > nominalWidth(s))
    return Picture::Entry::TooLarge;
  return Picture::Entry::Fits;
}

Picture::Entry readPatternEntry(const Spec& s, std::string_view pic, std::string_view t) {
  const std::string_view body = pic.substr(s.bodyPos, s.bodyLen);
  std::size_t slots = 0;
  for (const char c : body)
    if (patternSlot(s.kind, c)) ++slots;
  // The same length test as in readPatternText, so a text is checked in the way it will later be
  // read.
  if (t.size() == body.size()) {
    // Typed over the literals: each slot holds one character of its kind.
    for (std::size_t k = 0; k < body.size(); ++k) {
      if (!patternSlot(s.kind, body[k])) continue;
      // A '<' slot may hold a blank, since that is how formatPatternDigits shows a leading zero
      // there.
      if (s.kind == Kind::Pattern && !isDigit(t[k]) && !(body[k] == '<' && t[k] == ' '))
        return Picture::Entry::NotANumber;
    }
    return Picture::Entry::Fits;
  }
  std::size_t typed = 0;
  for (const char c : t) {
    if (s.kind == Kind::Pattern) {
      if (isDigit(c)) ++typed;
      else if (c != ' ' && body.find(c) == std::string_view::npos) return Picture::Entry::NotANumber;
    } else if (c != ' ' && body.find(c) == std::string_view::npos) {
      ++typed;
    }
  }
  // With the body "##-##" there are four slots, and "123456" has six digits. For a Pattern that is
  // a number too large, for KeyIn a text too long.
  if (typed > slots) return s.kind == Kind::Pattern ? Picture::Entry::TooLarge : Picture::Entry::TooLong;
  return Picture::Entry::Fits;
}

}  // namespace

// Reads a typed entry and says whether it fits the picture. `value` starts at 0 and stays so for
// an empty number, date or time, which counts as fitting.
Picture::Entry Picture::read(std::string_view text, Decimal& value) const {
  value = Decimal();
  const std::string_view t = trim(text);
  switch (spec_.kind) {
    case Kind::Number:
      return t.empty() ? Entry::Fits : readNumberEntry(spec_, text_, t, value);
    case Kind::Date:
      if (t.empty()) return Entry::Fits;
      value = Decimal(readDate(spec_, t));
      // The reader answers 0 for anything that is no date, and the empty text has already been
      // handled, so a zero here means a refusal.
      return value.isZero() ? Entry::NotADate : Entry::Fits;
    case Kind::Time:
      if (t.empty()) return Entry::Fits;
      value = Decimal(readTime(spec_, t));
      return value.isZero() ? Entry::NotATime : Entry::Fits;
    case Kind::Text: {
      // The picture's room is characters: 50 of "é" fit @s50 as 50 letters do.
      if (spec_.size > 0 && charCount(clipView(text)) > static_cast<std::size_t>(spec_.size)) return Entry::TooLong;
      value = deformat(text);
      return Entry::Fits;
    }
    case Kind::Pattern:
    case Kind::KeyIn: {
      std::string_view p = text;
      while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
      const std::string_view body = text_.empty() ? std::string_view() : std::string_view(text_).substr(spec_.bodyPos, spec_.bodyLen);
      // Trailing blanks are dropped unless the text is exactly as long as the body; there a blank
      // may be a slot's content, and cutting it would shift the text out of the comparison by
      // position.
      const Entry e = readPatternEntry(spec_, text_, text.size() == body.size() ? text : p);
      if (e == Entry::Fits) value = deformat(text);
      return e;
    }
    default:
      value = deformat(text);
      return Entry::Fits;
  }
}

// Words to be put behind a field's name; an entry that fits gives an empty text.
const char* Picture::problem(Entry e) {
  switch (e) {
    case Entry::NotANumber: return "is not a number";
    case Entry::TooLarge: return "is too large";
    case Entry::NotADate: return "is not a valid date";
    case Entry::NotATime: return "is not a valid time";
    case Entry::TooLong: return "is too long";
    default: return "";
  }
}

// Pattern and KeyIn answer the slots' characters themselves, so leading zeros survive: "00-07"
// under "##-##" gives "0007", which a Decimal would shorten to 7.
std::string Picture::deformatText(std::string_view t) const {
  switch (spec_.kind) {
    case Kind::Text: return std::string(t);
    case Kind::Pattern:
    case Kind::KeyIn: return readPatternText(spec_, text_, t);
    default: return deformat(t).toString();
  }
}

namespace {
// The parsed form of a picture given as text: a report formats the same few
// pictures thousands of times a run, so the last ones parsed are kept (per
// thread, the pictures' texts up to 40 characters).
const Spec& specOf(std::string_view picture, Spec& own) {
  // The answer refers either to `own` or to a kept entry of this thread. A kept one is overwritten
  // once eight further new pictures have been parsed, so callers use it at once and do not store
  // it.
  constexpr std::size_t kKept = 8, kLongest = 40;
  struct Kept {
    char text[kLongest];
    std::uint8_t size = 0;
    bool used = false;
    Spec spec;
  };
  thread_local Kept kept[kKept];
  thread_local std::size_t next = 0;
  // Too long to keep: parsed anew each time into the caller's Spec, which must outlive the use of
  // the answer.
  if (picture.size() > kLongest) {
    Picture::parse(picture, own);
    return own;
  }
  for (const Kept& k : kept)
    // (An empty picture's data may be null, which memcmp must not be given.)
    if (k.used && k.size == picture.size() && (picture.empty() || std::memcmp(k.text, picture.data(), picture.size()) == 0))
      return k.spec;
  // Entries are replaced in turn, the oldest parsed first, however often they were used.
  Kept& k = kept[next];
  next = (next + 1) % kKept;
  k.used = true;
  k.size = static_cast<std::uint8_t>(picture.size());
  if (!picture.empty()) std::memcpy(k.text, picture.data(), picture.size());
  // A picture that fails to parse is kept as well, so it is not tried again while its entry lasts.
  k.spec = Spec{};
  Picture::parse(picture, k.spec);
  return k.spec;
}
}  // namespace

std::string FORMAT(const Decimal& v, std::string_view picture) {
  Picture::Spec own;
  // The picture's text goes along with the Spec, whose positions point into it. A kept Spec fits
  // because it was found by comparing the whole text.
  return formatDecimalWith(specOf(picture, own), picture, v);
}

std::string FORMAT(double v, std::string_view picture) {
  Picture::Spec own;
  return formatDoubleWith(specOf(picture, own), picture, v);
}

std::string FORMAT(long long v, std::string_view picture) {
  Picture::Spec own;
  return formatIntegerWith(specOf(picture, own), picture, v);
}

std::string FORMAT(std::string_view text, std::string_view picture) {
  Picture::Spec own;
  return formatTextWith(specOf(picture, own), picture, text);
}

Decimal DEFORMAT(std::string_view text, std::string_view picture) {
  Picture::Spec own;
  return deformatWith(specOf(picture, own), picture, text);
}

std::string deformatText(std::string_view text, std::string_view picture) {
  return Picture(picture).deformatText(text);
}

}  // namespace rt
