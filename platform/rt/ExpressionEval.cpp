// Evaluation of a parsed expression tree.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "rt/DateTime.h"
#include "rt/ExpressionNode.h"
#include "rt/FString.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace rt::expr {

namespace {

// Evaluates a parsed expression by walking its nodes: eval dispatches on the operator, call runs
// the functions, evalChain the flat operator runs, while arith and compareVal settle operands of
// mixed kinds. Results go into the caller's Val, whose text is only a view into bound storage, the
// tree or this per-thread pool of strings. The pool works as a stack: top counts the strings in
// use and falls back when a ScratchMark ends, so their memory is used again. An evaluation
// therefore needs a mark around it, and toValue must copy a text result before that mark goes.
struct Scratch {
  std::deque<std::string> texts;  // a deque keeps every text in place
  std::size_t top = 0;
};
thread_local Scratch tScratch;

// Takes the next string of the pool and adds one only when all are in use. It comes back empty but
// may still own memory from an earlier use.
std::string& scratch() {
  Scratch& s = tScratch;
  if (s.top == s.texts.size()) s.texts.emplace_back();
  std::string& t = s.texts[s.top++];
  t.clear();
  return t;
}

// A function's text result, kept in scratch space for the evaluation.
std::string_view keep(std::string&& s) {
  std::string& buf = scratch();
  // Swapping takes over the characters already built instead of copying them.
  buf.swap(s);
  return buf;
}

void setBool(Val& v, bool b) {
  v.k = Val::kInt;
  v.i = b ? 1 : 0;
}

void setInt(Val& v, std::int64_t i) {
  v.k = Val::kInt;
  v.i = i;
}

void setDec(Val& v, const Decimal& d) {
  v.k = Val::kDec;
  v.d = d;
}

void setReal(Val& v, double r) {
  v.k = Val::kReal;
  // Infinities and NaN become 0 here, so an overflowing double operation yields 0 rather than a
  // value that breaks comparisons.
  v.r = std::isfinite(r) ? r : 0.0;
}

void setText(Val& v, std::string_view s) {
  v.k = Val::kText;
  v.s = s;
}

Decimal decOf(const Val& v) {
  switch (v.k) {
    case Val::kInt: return Decimal(v.i);
    case Val::kDec: return v.d;
    case Val::kReal: return Decimal::fromDouble(v.r, 15).normalized();
    default: return textToDecimal(v.s);
  }
}

double realOf(const Val& v) {
  switch (v.k) {
    case Val::kInt: return static_cast<double>(v.i);
    case Val::kDec: return v.d.toDouble();
    case Val::kReal: return v.r;
    default: return textToDecimal(v.s).toDouble();
  }
}

std::int64_t intOf(const Val& v) {
  switch (v.k) {
    case Val::kInt: return v.i;
    case Val::kDec: return v.d.toInt();
    case Val::kReal: return Value(v.r).toInt();
    default: return textToDecimal(v.s).toInt();
  }
}

// Turns a text operand of arithmetic into its number.
void numeric(Val& v) {
  if (v.k == Val::kText) setDec(v, textToDecimal(v.s));
}

// A text is passed through as the view it is; a number is written into a scratch string, so the
// answer is good only until the enclosing ScratchMark ends.
std::string_view textOf(const Val& v) {
  if (v.k == Val::kText) return v.s;
  std::string& buf = scratch();
  switch (v.k) {
    case Val::kInt: buf = std::to_string(v.i); break;
    case Val::kDec: buf = v.d.normalized().toString(); break;
    default: buf = Value(v.r).toText(); break;
  }
  return buf;
}

int sgn(int c) { return (c > 0) - (c < 0); }

// Two integers compare directly, and a real on either side makes both doubles. Decimals of one
// scale need only their raw values: 1.50 and 1.25 at scale 2 compare as 150 and 125. What remains,
// such as an integer with a decimal, goes through Decimal::compare.
int compareNum(const Val& a, const Val& b) {
  if (a.k == Val::kInt && b.k == Val::kInt) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
  if (a.k == Val::kReal || b.k == Val::kReal) {
    const double x = realOf(a), y = realOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.k == Val::kDec && b.k == Val::kDec && a.d.scale() == b.d.scale()) {
    return a.d.raw() < b.d.raw() ? -1 : (a.d.raw() > b.d.raw() ? 1 : 0);
  }
  return Decimal::compare(decOf(a), decOf(b));
}

// Two texts compare as texts, so '10' sorts before '9'. A text against a number compares as a
// number if it parses as one, so '10' is greater than 9; otherwise the number is turned into text
// and both compare as texts.
int compareVal(const Val& a, const Val& b) {
  const bool at = a.k == Val::kText, bt = b.k == Val::kText;
  if (at && bt) return sgn(compareText(a.s, b.s));
  if (at || bt) {
    const Val& t = at ? a : b;
    Decimal d;
    if (Decimal::parse(t.s, d)) {
      Val tv;
      setDec(tv, d);
      return at ? compareNum(tv, b) : compareNum(a, tv);
    }
    return at ? sgn(compareText(a.s, textOf(b))) : sgn(compareText(textOf(a), b.s));
  }
  return compareNum(a, b);
}

// Raises by repeated squaring: for n = 5 (binary 101) r takes base, then base to the 4th. A
// negative n inverts the finished power, so 2 to the -2 is 1 / 4 = 0.25. The caller keeps n within
// -64 to 64 and never passes a zero base with a negative n, which would divide by zero.
Decimal decPow(Decimal base, std::int64_t n) {
  Decimal r(1);
  const bool inv = n < 0;
  if (inv) n = -n;
  while (n > 0) {
    if (n & 1) r = r * base;
    n >>= 1;
    // Skipping the squaring after the last bit avoids a needless product that could be far larger
    // than the result.
    if (n > 0) base = base * base;
  }
  return inv ? Decimal::divide(Decimal(1), r, 15).normalized() : r;
}

// Leaves the result in `a`; both operands may be changed, since texts are first turned into
// decimals in place. One real operand makes the whole operation real; two integers stay integers
// while the result fits; the rest is decimal.
void arith(Op op, Val& a, Val& b) {
  numeric(a);
  numeric(b);
  if (a.k == Val::kReal || b.k == Val::kReal) {
    const double x = realOf(a), y = realOf(b);
    switch (op) {
      case Op::kAdd: setReal(a, x + y); return;
      case Op::kSub: setReal(a, x - y); return;
      case Op::kMul: setReal(a, x * y); return;
      case Op::kDiv: setReal(a, y == 0 ? 0.0 : x / y); return;
      case Op::kMod: setReal(a, y == 0 ? 0.0 : std::fmod(x, y)); return;
      default: setReal(a, std::pow(x, y)); return;
    }
  }
  // On overflow the switch is left without a result and the decimal code below computes it.
  // Division and powers take that way too, so 7 / 2 gives 3.5, not 3.
  if (a.k == Val::kInt && b.k == Val::kInt) {
    std::int64_t r;
    switch (op) {
      case Op::kAdd:
        if (!__builtin_add_overflow(a.i, b.i, &r)) return setInt(a, r);
        break;
      case Op::kSub:
        if (!__builtin_sub_overflow(a.i, b.i, &r)) return setInt(a, r);
        break;
      case Op::kMul:
        if (!__builtin_mul_overflow(a.i, b.i, &r)) return setInt(a, r);
        break;
      case Op::kMod:
        if (b.i == 0) return setInt(a, 0);
        // INT64_MIN % -1 overflows in C++ and can trap, though the remainder by -1 is always 0.
        if (b.i == -1) return setInt(a, 0);
        return setInt(a, a.i % b.i);
      default: break;
    }
  }
  const Decimal x = decOf(a), y = decOf(b);
  switch (op) {
    case Op::kAdd: setDec(a, x + y); return;
    case Op::kSub: setDec(a, x - y); return;
    case Op::kMul: setDec(a, x * y); return;
    case Op::kDiv: setDec(a, y.isZero() ? Decimal() : (x / y).normalized()); return;
    case Op::kMod: setDec(a, x % y); return;
    default: {
      const Decimal whole = y.rescaled(0);
      // Whole exponents from -64 to 64 are multiplied out in decimal; others, like 0.5, use
      // std::pow. Zero to a negative power goes there as well: its infinity becomes 0 in setReal,
      // where decPow would divide by zero.
      if (whole == y && y.toInt() >= -64 && y.toInt() <= 64 && !(x.isZero() && y.sign() < 0)) {
        setDec(a, decPow(x, y.toInt()));
      } else {
        setReal(a, std::pow(x.toDouble(), y.toDouble()));
      }
      return;
    }
  }
}

void negate(Val& v) {
  numeric(v);
  switch (v.k) {
    case Val::kInt:
      // INT64_MIN has no positive counterpart in 64 bits, so its negation is held as a decimal.
      if (v.i == INT64_MIN) setDec(v, -Decimal(v.i));
      else v.i = -v.i;
      return;
    case Val::kDec: v.d = -v.d; return;
    default: v.r = -v.r; return;
  }
}

// Texts are not copied: the view points into the variable itself, which must stay unchanged while
// the result is in use. Decimals are stored as raw integers, so raw 1250 at scale 2 reads as
// 12.50.
void readRef(const BoundRef& r, Val& out) {
  switch (r.kind) {
    case BoundRef::kText: setText(out, storedText(r.ptr, static_cast<std::size_t>(r.size))); return;
    case BoundRef::kStdString: setText(out, *static_cast<const std::string*>(r.ptr)); return;
    case BoundRef::kU8: setInt(out, *static_cast<const std::uint8_t*>(r.ptr)); return;
    case BoundRef::kI16: setInt(out, *static_cast<const std::int16_t*>(r.ptr)); return;
    case BoundRef::kU16: setInt(out, *static_cast<const std::uint16_t*>(r.ptr)); return;
    case BoundRef::kI32: setInt(out, *static_cast<const std::int32_t*>(r.ptr)); return;
    case BoundRef::kU32: setInt(out, *static_cast<const std::uint32_t*>(r.ptr)); return;
    case BoundRef::kI64: setInt(out, *static_cast<const std::int64_t*>(r.ptr)); return;
    case BoundRef::kReal: setReal(out, *static_cast<const double*>(r.ptr)); return;
    case BoundRef::kDec64: setDec(out, Decimal::fromRaw(*static_cast<const std::int64_t*>(r.ptr), r.scale)); return;
    case BoundRef::kDec128: {
      int128 v;
      // Copying the bytes avoids relying on the storage being aligned for a 128-bit integer.
      std::memcpy(&v, r.ptr, sizeof v);
      setDec(out, Decimal::fromRaw(v, r.scale));
      return;
    }
    default: setInt(out, 0); return;
  }
}

// The case numbers follow the order of alternatives in Value's variant and must change with it.
// Text is copied to scratch space because the Value a getter returns is a temporary, gone once
// eval's statement ends.
void fromValue(const Value& v, Val& out) {
  switch (v.raw().index()) {
    case 0: setInt(out, std::get<std::int64_t>(v.raw())); return;
    case 1: setReal(out, std::get<double>(v.raw())); return;
    case 2: setDec(out, std::get<Decimal>(v.raw())); return;
    default: {
      std::string& buf = scratch();
      buf = std::get<std::string>(v.raw());
      setText(out, buf);
      return;
    }
  }
}

// Only ASCII letters change; bytes of multi-byte characters pass untouched, so the text keeps its
// length in bytes.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths and positions from numbers, kept within what a text can hold.
std::int64_t clampLen(std::int64_t n) { return std::clamp<std::int64_t>(n, -(1 << 24), 1 << 24); }
// Texts a function builds (LEFT, RIGHT, CENTER, ALL) stay within 64K, the
// runtime's largest string, so no filter can ask for gigabytes.
constexpr std::int64_t kMaxText = 65535;
std::int64_t clampWidth(std::int64_t n) { return std::clamp<std::int64_t>(n, 0, kMaxText); }
// Appends at most `most` characters of `t` (never part of one); answers how
// many it appended.
std::size_t appendChars(std::string& to, std::string_view t, std::size_t most) {
  const std::size_t bytes = bytesOfChars(t, most);
  to.append(t.substr(0, bytes));
  // The count is in characters, so a two-byte letter counts as 1. Only a wholly taken ASCII text
  // may skip the counting.
  return bytes == t.size() && isAscii(t) ? bytes : charCount(t.substr(0, bytes));
}




// Arguments are evaluated as they are needed, and a view of an earlier one stays good meanwhile,
// because scratch strings are not given back before the mark ends. The kids are indexed without a
// check: the tree must already hold the arguments its function requires.
void call(const Node& n, Val& out) {
  const auto& k = n.kids;
  Val a, b, c;
  switch (n.fn) {
    case Fn::kUpper:
    case Fn::kLower: {
      eval(*k[0], a);
      const std::string_view s = textOf(a);
      // The source may be the bound field itself, so the converted text needs a buffer of its own.
      std::string& buf = scratch();
      buf.resize(s.size());
      if (n.fn == Fn::kUpper) std::transform(s.begin(), s.end(), buf.begin(), upper);
      else std::transform(s.begin(), s.end(), buf.begin(), lower);
      return setText(out, buf);
    }
    case Fn::kClip:
      eval(*k[0], a);
      return setText(out, clipView(textOf(a)));
    case Fn::kSub: {
      eval(*k[0], a);
      const std::string_view s = textOf(a);
      eval(*k[1], b);
      long len = LEN(s);
      if (k.size() > 2) {
        eval(*k[2], c);
        // Clamping comes before the cast, so a huge number cannot wrap where long has 32 bits.
        len = static_cast<long>(clampLen(intOf(c)));
      }
      return setText(out, keep(SUB(s, static_cast<long>(clampLen(intOf(b))), len)));
    }
    case Fn::kLeft:
    case Fn::kRight:
    case Fn::kCenter:
    case Fn::kAll: {
      eval(*k[0], a);
      const std::string_view s = textOf(a);
      // Without a width, ALL fills 255 places and the others keep the text's own length, up to
      // kMaxText.
      long len = n.fn == Fn::kAll ? 255 : static_cast<long>(clampWidth(LEN(s)));
      if (k.size() > 1) {
        eval(*k[1], b);
        len = static_cast<long>(clampWidth(intOf(b)));
      }
      switch (n.fn) {
        case Fn::kLeft: return setText(out, keep(LEFT(s, len)));
        case Fn::kRight: return setText(out, keep(RIGHT(s, len)));
        case Fn::kCenter: return setText(out, keep(CENTER(s, len)));
        default: return setText(out, keep(ALL(s, len)));
      }
    }
    case Fn::kInstring: {
      eval(*k[0], a);
      const std::string_view sub = textOf(a);
      eval(*k[1], b);
      const std::string_view s = textOf(b);
      std::int64_t step = 1, start = 1;
      if (k.size() > 2) { eval(*k[2], c); step = clampLen(intOf(c)); }
      if (k.size() > 3) { eval(*k[3], c); start = clampLen(intOf(c)); }
      return setInt(out, INSTRING(sub, s, static_cast<long>(step), static_cast<long>(start)));
    }
    case Fn::kInlist: {
      eval(*k[0], a);
      for (std::size_t i = 1; i < k.size(); ++i) {
        eval(*k[i], b);
        // The answer is the 1-based place of the first match: 'B' in the list 'A', 'B' gives 2.
        // Later items are not evaluated.
        if (compareVal(a, b) == 0) return setInt(out, static_cast<std::int64_t>(i));
      }
      return setInt(out, 0);
    }
    case Fn::kInrange: {
      eval(*k[0], a);
      eval(*k[1], b);
      eval(*k[2], c);
      // Both ends belong to the range.
      return setBool(out, compareVal(a, b) >= 0 && compareVal(a, c) <= 0);
    }
    case Fn::kInt:
      eval(*k[0], a);
      numeric(a);
      // Integer division cuts toward zero: -3.75 is raw -375 at scale 2, and -375 / 100 gives -3.
      if (a.k == Val::kDec) return setDec(out, Decimal::fromRaw(a.d.raw() / pow10i(a.d.scale()), 0));
      if (a.k == Val::kReal) return setReal(out, std::trunc(a.r));
      return setInt(out, a.i);
    case Fn::kAbs:
      eval(*k[0], a);
      numeric(a);
      if (a.k == Val::kDec) return setDec(out, a.d.abs());
      if (a.k == Val::kReal) return setReal(out, std::fabs(a.r));
      if (a.i == INT64_MIN) return setDec(out, Decimal(a.i).abs());
      return setInt(out, a.i < 0 ? -a.i : a.i);
    case Fn::kRound:
      eval(*k[0], a);
      eval(*k[1], b);
      numeric(a);
      numeric(b);
      if (a.k == Val::kReal || b.k == Val::kReal) return setReal(out, ROUND(realOf(a), realOf(b)));
      return setDec(out, ROUND(decOf(a), decOf(b)));
    case Fn::kVal: {
      eval(*k[0], a);
      const std::string_view s = textOf(a);
      // The cast keeps bytes above 127 positive, where a signed char would give a negative code.
      return setInt(out, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
    }
    case Fn::kNumeric: {
      eval(*k[0], a);
      if (a.k != Val::kText) return setBool(out, true);
      return setBool(out, NUMERIC(a.s));
    }
    case Fn::kLen:
      eval(*k[0], a);
      return setInt(out, LEN(textOf(a)));
    case Fn::kChr: {
      eval(*k[0], a);
      std::string& buf = scratch();
      // Only the low eight bits count, so 321 gives the same byte as 65.
      buf.assign(1, static_cast<char>(intOf(a) & 0xFF));
      return setText(out, buf);
    }
    case Fn::kToday:
      return setInt(out, TODAY());
    case Fn::kClock:
      return setInt(out, CLOCK());
    case Fn::kDate:
      eval(*k[0], a);
      eval(*k[1], b);
      eval(*k[2], c);
      return setInt(out, DATE(static_cast<long>(clampLen(intOf(a))), static_cast<long>(clampLen(intOf(b))),
                              static_cast<long>(clampLen(intOf(c)))));
    case Fn::kDay:
    case Fn::kMonth:
    case Fn::kYear: {
      eval(*k[0], a);
      const auto d = static_cast<Date>(std::clamp<std::int64_t>(intOf(a), INT32_MIN, INT32_MAX));
      return setInt(out, n.fn == Fn::kDay ? DAY(d) : (n.fn == Fn::kMonth ? MONTH(d) : YEAR(d)));
    }
  }
}

}  // namespace

ScratchMark::ScratchMark() : top_(tScratch.top) {}
// Gives back every string taken since the mark without freeing it. Marks must end in reverse order
// of their making, and views into those strings must not be used afterwards.
ScratchMark::~ScratchMark() { tScratch.top = top_; }

// A text is true when anything is left after clipping, so the text '0' is true although the number
// 0 is false.
bool truthy(const Val& v) {
  switch (v.k) {
    case Val::kInt: return v.i != 0;
    case Val::kDec: return !v.d.isZero();
    case Val::kReal: return v.r != 0;
    default: return !clipView(v.s).empty();
  }
}

Value toValue(const Val& v) {
  switch (v.k) {
    case Val::kInt: return Value(v.i);
    case Val::kDec: return Value(v.d);
    case Val::kReal: return Value(v.r);
    default: return Value(std::string(v.s));
  }
}

// Moves descendants into a list on the heap and destroys them one at a time. A node is stripped of
// its kids before it dies, so its own destructor returns at the first check and the call depth
// stays constant.
Node::~Node() {
  if (kids.empty()) return;
  std::vector<std::unique_ptr<Node>> rest = std::move(kids);
  while (!rest.empty()) {
    std::unique_ptr<Node> n = std::move(rest.back());
    rest.pop_back();
    for (auto& k : n->kids) rest.push_back(std::move(k));
    // The moved-from pointers are null but still counted; left in place, they would make the
    // node's destructor run its loop and dereference null.
    n->kids.clear();
  }
}

namespace {

// Folds the kids left to right into `out`. A run of '&' appends to one buffer, so a long
// concatenation does not copy the text built so far at each step.
void evalChain(const Node& n, Val& out) {
  eval(*n.kids[0], out);
  std::string* text = nullptr;  // the text a run of '&' builds, in scratch space
  std::size_t chars = 0;        // its characters
  for (std::size_t i = 1; i < n.kids.size(); ++i) {
    const Op op = n.chain[i - 1];
    Val b;
    if (op == Op::kCat) {
      if (!text) {
        const std::string_view x = textOf(out);
        text = &scratch();
        text->clear();
        chars = appendChars(*text, x, kMaxText);
      }
      eval(*n.kids[i], b);
      // `chars` never passes kMaxText, so the unsigned subtraction cannot wrap; once the text is
      // full, later kids add nothing.
      chars += appendChars(*text, textOf(b), kMaxText - chars);
      // The view is set anew after each append, since growing the string may move its characters
      // and leave the old view dangling.
      setText(out, *text);
      continue;
    }
    // Arithmetic replaces `out` with a number, so a later '&' must start a new buffer from that
    // result.
    text = nullptr;
    eval(*n.kids[i], b);
    arith(op, out, b);
  }
}

}  // namespace

// The first operand is evaluated straight into `out`, which then serves as the left side and
// receives the result; a separate Val is made only where both sides are needed at once.
void eval(const Node& n, Val& out) {
  switch (n.op) {
    case Op::kChain: evalChain(n, out); return;
    case Op::kConst: out = n.value; return;
    case Op::kRef: readRef(n.ref, out); return;
    case Op::kGet: fromValue(n.get(), out); return;
    case Op::kNeg: eval(*n.kids[0], out); negate(out); return;
    case Op::kNot: eval(*n.kids[0], out); setBool(out, !truthy(out)); return;
    // Stops at the first false kid, leaving later ones unevaluated, and answers 1 or 0 rather than
    // the kid's own value. OR does the same at the first true one.
    case Op::kAnd:
      for (const auto& k : n.kids) {
        eval(*k, out);
        if (!truthy(out)) return setBool(out, false);
      }
      return setBool(out, true);
    case Op::kOr:
      for (const auto& k : n.kids) {
        eval(*k, out);
        if (truthy(out)) return setBool(out, true);
      }
      return setBool(out, false);
    case Op::kXor: {
      eval(*n.kids[0], out);
      // The first side is reduced to a bool before the second overwrites `out`.
      const bool x = truthy(out);
      eval(*n.kids[1], out);
      return setBool(out, x != truthy(out));
    }
    case Op::kEq: case Op::kNe: case Op::kLt: case Op::kLe: case Op::kGt: case Op::kGe: {
      // Filters compare a field with a literal: read the literal in place.
      int c;
      const Node& rhs = *n.kids[1];
      eval(*n.kids[0], out);
      if (rhs.op == Op::kConst) {
        c = compareVal(out, rhs.value);
      } else {
        Val b;
        eval(rhs, b);
        c = compareVal(out, b);
      }
      bool r;
      switch (n.op) {
        case Op::kEq: r = c == 0; break;
        case Op::kNe: r = c != 0; break;
        case Op::kLt: r = c < 0; break;
        case Op::kLe: r = c <= 0; break;
        case Op::kGt: r = c > 0; break;
        default: r = c >= 0; break;
      }
      return setBool(out, r);
    }
    case Op::kCat: {
      Val b;
      eval(*n.kids[0], out);
      const std::string_view x = textOf(out);
      eval(*n.kids[1], b);
      const std::string_view y = textOf(b);
      std::string& buf = scratch();
      buf.clear();
      buf.reserve(x.size() + y.size());
      // The limit covers both texts together: a left side of 65000 characters leaves room for 535
      // of the right.
      const std::size_t chars = appendChars(buf, x, kMaxText);
      appendChars(buf, y, kMaxText - chars);
      return setText(out, buf);
    }
    case Op::kCall: call(n, out); return;
    default: {
      Val b;
      eval(*n.kids[0], out);
      eval(*n.kids[1], b);
      arith(n.op, out, b);
      return;
    }
  }
}

}  // namespace rt::expr
