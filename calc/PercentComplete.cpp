/*
 * Turns the settled cost figures of one budget line into its percents and projected amounts.
 * computePercent picks decimal or REAL arithmetic and runs a single-use Engine over it. The chosen
 * method fills three shared working figures, the percent Q, the projected cost O and the committed
 * percent CP, and finish then derives overrun and variance from them in a fixed order. In method 1
 * the reported form hands over to the estimate form when a line has no reported percent to use.
 * The division and money helpers try 64-bit hardware steps first and fall back to Decimal's own
 * operations when a value does not fit.
 */
#include "calc/PercentComplete.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace calc {

using rt::Decimal;

namespace {

// The raw value of one whole percent, so raw percents can be compared and rounded as plain
// integers.
constexpr rt::int128 kPercentOne = rt::decimal_detail::pow10c(Percent::scale);

using uint128 = unsigned __int128;

constexpr uint128 pow10c(int n) {
  uint128 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}
// Powers 10^0 to 10^38, the last one that fits 128 bits; pow10u does not check its index, so
// callers keep it in that range.
constexpr auto kPow10 = [] {
  std::array<uint128, 39> t{};
  for (int i = 0; i < 39; ++i) t[static_cast<std::size_t>(i)] = pow10c(i);
  return t;
}();
inline uint128 pow10u(int n) { return kPow10[static_cast<std::size_t>(n)]; }

// n / d for a divisor of 64 bits: two hardware divisions (a 128-bit
// division is otherwise a library call).
inline bool divideBy64(uint128 n, std::uint64_t d, uint128& q, std::uint64_t& rem) {
#if defined(__x86_64__)
  const auto hi = static_cast<std::uint64_t>(n >> 64), lo = static_cast<std::uint64_t>(n);
  // The high half is divided first, so the remainder passed to divq is below d. Otherwise the
  // quotient could exceed 64 bits and the processor would raise a divide error. For the same
  // reason d must not be zero.
  const std::uint64_t qh = hi / d;
  std::uint64_t r = hi % d, ql;
  asm("divq %[d]" : "=a"(ql), "=d"(r) : "a"(lo), "d"(r), [d] "rm"(d) : "cc");
  q = (static_cast<uint128>(qh) << 64) | ql;
  rem = r;
  return true;
#else
  (void)n, (void)d, (void)q, (void)rem;
  return false;
#endif
}

// a / b as Decimal's division at `scale` gives it (the quotient with one more
// digit, truncated, then rounded half away from zero) for a divisor of 64
// bits and a quotient that keeps its decimals; false: ask the division.
bool quickQuotient(const Decimal& a, const Decimal& b, int scale, Decimal& out) {
  const rt::int128 ar = a.raw(), br = b.raw();
  if (br == 0 || !rt::decimal_detail::fits64(br) || scale < 0 || scale > rt::kDecimalMaxDigits) return false;
  // Scales the dividend so that the integer quotient carries one digit more than asked. For 2 / 3
  // at scale 15, e is 16, the quotient is 6666666666666666, and its last digit 6 rounds the rest
  // up to 0.666666666666667.
  const int e = b.scale() - a.scale() + scale + 1;
  if (e < 0 || e > 38) return false;
  // The work is done on magnitudes and the sign put back at the end, which makes the rounding go
  // away from zero on both sides.
  const uint128 x = static_cast<uint128>(ar < 0 ? -ar : ar);
  const auto y = static_cast<std::uint64_t>(br < 0 ? -br : br);
  uint128 n;
  if (__builtin_mul_overflow(x, pow10u(e), &n)) return false;
  uint128 q;
  std::uint64_t rem;
  if (!divideBy64(n, y, q, rem)) return false;
  uint128 tenth;
  std::uint64_t last;
  divideBy64(q, 10, tenth, last);
  if (last >= 5) ++tenth;
  // More digits than a decimal keeps: the division takes fewer decimals.
  if (tenth >= kPow10[rt::kDecimalMaxDigits]) return false;
  const auto v = static_cast<rt::int128>(tenth);
  out = Decimal::fromRaw((ar < 0) != (br < 0) ? -v : v, scale);
  return true;
}

Decimal quotient(const Decimal& a, const Decimal& b) { return percentQuotient(a, b); }

}  // namespace

// Keeps at least 15 decimals, or as many as the finer operand has. A zero divisor is declined by
// the quick path too, so its outcome is whatever Decimal's division gives.
Decimal percentQuotient(const Decimal& a, const Decimal& b) {
  Decimal q;
  if (quickQuotient(a, b, std::max({15, a.scale(), b.scale()}), q)) return q;
  return a / b;
}

void assignMoney(Money& to, const Decimal& d) {
  constexpr int S = Money::scale;
  const int drop = d.scale() - S;
  const rt::int128 r = d.raw();
  // At most 19 digits can be dropped because 10^19 is the largest power of ten that fits the
  // 64-bit divisor. A value with no digits to drop takes the plain assignment below.
  if (drop > 0 && drop <= 19 && r > -(rt::int128{1} << 126) && r < (rt::int128{1} << 126)) {
    const auto div = static_cast<std::uint64_t>(pow10u(drop));
    uint128 q;
    std::uint64_t rest;
    if (divideBy64(static_cast<uint128>(r < 0 ? -r : r), div, q, rest)) {
      // Tests for half or more without doubling rest, which could overflow 64 bits. With two
      // decimals kept, 12.345 gives q = 1234 and rest 5 of 10, so it becomes 12.35.
      if (rest >= div - rest) ++q;
      constexpr uint128 lim = pow10c(Money::precision);
      // A result too wide for Money is left to the plain assignment, so overflow is handled in one
      // place.
      if (q < lim) {
        const auto v = static_cast<rt::int128>(q);
        to.setRaw(r < 0 ? -v : v);
        return;
      }
    }
  }
  to = d;
}

namespace {

// Percent arithmetic in the two widths: DECIMAL(31,14) for one line, REAL for
// the batch pass. Each helper is one operation as the steps write it.
struct DecOps {
  using P = Percent;
  static P zero() { return P(); }
  static P of(int v) { return P(v); }
  static P fromReal(double d) { P q; q = d; return q; }
  static double real(const P& q) { return toReal(q); }
  static bool isZero(const P& q) { return q.isZero(); }
  // Against a whole percent at the percent's own scale (no cross-scale step).
  static int cmp(const P& q, int v) {
    // The whole percent is raised to the raw scale, so the test is exact; the checks against 100
    // and 101 rely on that.
    const rt::int128 w = static_cast<rt::int128>(v) * kPercentOne;
    return q.raw() < w ? -1 : (q.raw() > w ? 1 : 0);
  }
  // 100 × num / den
  static P hundredTimes(const Decimal& num, const Decimal& den) { P q; q = quotient(Decimal(100) * num, den); return q; }
  // num / den × 100
  static P timesHundred(const Decimal& num, const Decimal& den) { P q; q = quotient(num, den) * Decimal(100); return q; }
  // 100 × c / q
  static Decimal project(const Decimal& c, const P& q) { return quotient(Decimal(100) * c, q.value()); }
  // a × q / 100
  static Decimal share(const Decimal& a, const P& q) { return quotient(a * q.value(), Decimal(100)); }
  static double rounded(const P& q) { return roundPercent(q); }
};

// A zero divisor gives zero here, whereas the decimal helpers pass it on to the division. Callers
// therefore test for zero before they project, in both widths.
struct RealOps {
  using P = double;
  static P zero() { return 0.0; }
  static P of(int v) { return v; }
  static P fromReal(double d) { return d; }
  static double real(P q) { return q; }
  static bool isZero(P q) { return q == 0; }
  static int cmp(P q, int v) { return q < v ? -1 : (q > v ? 1 : 0); }
  static P hundredTimes(const Decimal& num, const Decimal& den) {
    return den.isZero() ? 0.0 : 100.0 * toReal(num) / toReal(den);
  }
  static P timesHundred(const Decimal& num, const Decimal& den) {
    return den.isZero() ? 0.0 : toReal(num) / toReal(den) * 100.0;
  }
  static Decimal project(const Decimal& c, P q) {
    return q == 0 ? Decimal() : Decimal::fromDouble(100.0 * toReal(c) / q, 15);
  }
  static Decimal share(const Decimal& a, P q) { return Decimal::fromDouble(toReal(a) * q / 100.0, 15); }
  static double rounded(P q) { return roundPercent(q); }
};

Money maxOf(const Money& a, const Money& b) { return a < b ? b : a; }

// Keeps references to its arguments, so it must not outlive the call that made it. Its working
// figures are not reset between runs, so each object serves one calculation.
template <class Ops>
class Engine {
  using P = typename Ops::P;

 public:
  Engine(const PercentLine& line, const BaseFigures& base, const PercentSettings& s, const PercentFormat& f,
         const MaterialLookup& material, PercentMode mode)
      : l_(line), s_(s), f_(f), material_(material), mode_(mode),
        B(base.revisedBudget), C(base.cost), D(base.quantity), E(base.committed), window(base.window) {
    pc = l_.percentComplete;
    T = s_.tolerance;
    // Commitments count in the estimate only for an analysis format of type D; the reported form
    // tests the type alone.
    committedAnalysis = f_.present && f_.analysisFamily && f_.analysisType == 'D';
  }

  PercentResult run(bool fieldReportsCurrent) {
    Q = Ops::zero();
    // A method outside 1 to 4 leaves Q, O and CP at zero and still goes through finish, where the
    // overrun becomes minus the budget unless the format projects at budget.
    switch (s_.method) {
      case 1:
        if (fieldReportsCurrent) reportedForm(); else estimateForm();
        break;
      case 2:
      case 3:
      case 4:
        otherMethod(s_.method);
        break;
      default:
        break;
    }
    return finish();
  }

 private:
  // --- comparisons that the steps make against the stored line -----------
  bool storedFigures() const {
    Money su;
    su = l_.storedUnits.value();  // the quantity is kept with 2 decimals
    return C == l_.storedCost && D == su;
  }
  void cap() { if (Ops::cmp(Q, 100) > 0) Q = Ops::of(100); }
  bool qBelowPc() const { return Ops::real(Q) < pc; }
  void setO(const Decimal& d) { assignMoney(O, d); }

  // --- methods 2 to 4 -----------------------------------------------------
  void otherMethod(int m) {
    // These methods ignore the field-reported percent. The nonzero marker also keeps finish from
    // putting that percent in place of Q on a line without a budget.
    frp = 0;
    marker = m;
    if (m == 2) {
      setO(l_.costToCompleteReported.value());
    } else if (m == 3) {
      // With 200 still to spend, cost 500 and commitments 100, O is 800, Q is 62.5 and CP is 75.
      // Without a reported amount the budget is the projection.
      if (!l_.addlCostToCompleteReported.isZero())
        setO(l_.addlCostToCompleteReported + C + E.value());
      else
        O = B;
    } else {
      setO(l_.extraCostReported + B);
    }
    if (O.isZero()) {
      Q = Ops::zero();
      CP = 0;
      return;
    }
    Q = Ops::timesHundred(C.value(), O.value());
    CP = toReal(C + E) / toReal(O) * 100.0;
  }

  // --- estimate form of method 1 ------------------------------------------
  void estimateForm() {
    frp = pc;
    // The batch pass measures from the settled, window-aware cost, the single line from its stored
    // cost. Both add commitments for a committed analysis.
    if (mode_ == PercentMode::Batch) {
      X = committedAnalysis ? (C + E) : C.value();
    } else {
      X = committedAnalysis ? (l_.storedCost + l_.committedCosts) : l_.storedCost.value();
    }
    const char t = l_.costType;
    if (!D.isZero() && !l_.unitBudget.isZero() && t != 'S') {
      // E1: by quantity
      Q = Ops::hundredTimes(D.value(), l_.unitBudget.value());
      if (pc != 0 && qBelowPc()) Q = Ops::fromReal(pc);
      cap();
      if (!Ops::isZero(Q)) setO(Ops::project(C.value(), Q));
      // Material without a budget counts as complete at its cost. A negative cost gives zero
      // percent and zero projected instead.
      if (B.isZero() && t == 'M') {
        Q = Ops::of(100);
        if (window) {
          O = C;
          if (C < Decimal(0)) { Q = Ops::zero(); O = 0; }
        } else {
          O = X.value();
          if (X < Decimal(0)) { Q = Ops::zero(); O = 0; }
        }
      }
      // A line reported complete is projected at its cost basis, whatever the quantities gave;
      // this must follow the steps above because it overrides their O.
      if (pc == 100) O = X.value();
      CP = Ops::real(Q);
    } else if (window && !C.isZero() && !B.isZero()) {
      // E2: by cost within a window
      Q = Ops::hundredTimes(C.value(), B.value());
      if (pc != 0 && qBelowPc() && t != 'S') Q = Ops::fromReal(pc);
      cap();
      if (!Ops::isZero(Q)) setO(Ops::project(C.value(), Q));
      // For subcontracts the reported percent is applied only after O is set, so it does not
      // shrink the projection. With budget 1000, cost 250 and 40 reported, a subcontract keeps O
      // at 1000 and shows 40, while other types project 625.
      if (pc != 0 && qBelowPc() && t == 'S') { Q = Ops::fromReal(pc); cap(); }
      if (pc == 100) O = (t == 'S') ? maxOf(B, C) : C;
      CP = Ops::real(Q);
    } else if (!window && !X.isZero() && !B.isZero()) {
      // E3: by cost without a window
      Q = Ops::hundredTimes(C.value(), B.value());
      // CP measures cost with commitments against the budget while Q measures cost alone. The
      // steps below lower or raise both together, so that O can be taken from whichever one
      // applies.
      CP = committedAnalysis ? 100.0 * toReal(X) / toReal(B) : Ops::real(Q);
      if (pc != 0 && qBelowPc() && t != 'S') { Q = Ops::fromReal(pc); CP = pc; }
      if (Ops::cmp(Q, 100) > 0) { Q = Ops::of(100); CP = 100; }
      if (committedAnalysis) {
        if (CP != 0) O = 100.0 * toReal(X) / CP;
      } else if (!Ops::isZero(Q)) {
        setO(Ops::project(C.value(), Q));
      }
      if (pc != 0 && qBelowPc() && t == 'S') { Q = Ops::fromReal(pc); cap(); }
      // Complete means projected at cost, except that a subcontract never drops below its budget.
      if (pc == 100) O = (t == 'S') ? maxOf(B, C) : C;
    } else {
      // E4: nothing to measure by
      if (committedAnalysis)
        setO(C + l_.committedCosts);
      else
        O = C;
      Q = Ops::of(100);
      // With nothing spent or committed, 100 percent would be wrong, so the reported percent takes
      // over, and most cost types fall back to the budget. A labor line with budget 1000, no cost
      // and nothing reported ends at 0 percent and 1000 projected.
      if (O.isZero() || (t == 'M' && B.isZero() && C < Decimal(0))) {
        if (t == 'E' && pc != 0) {
          Q = Ops::fromReal(pc);
        } else if (t == 'M' && pc == 101 && window) {
          // 101 is deliberately left uncapped here: finish looks for it and then takes the whole
          // overrun as variance.
          Q = Ops::fromReal(pc);
        } else if (t == 'S' || t == 'L') {
          O = B;
          Q = Ops::fromReal(pc);
        } else {
          Q = Ops::fromReal(pc);
          if (pc != 100) O = B;
        }
      }
    }
    // E5
    if (CP > 100) CP = 100;
    // E6: material budget floor
    if (t == 'M' && storedFigures() && !B.isZero() && pc != 101) materialFloor();
    // E7: labor follows its material line
    if (t == 'L' && (storedFigures() || window)) labourFollowsMaterial();
  }

  // Lifts a projection that falls short of the budget by more than the tolerance back to the
  // budget. With B = 1000 and T = 5 the floor is 950, so 940 becomes 1000 and 960 stays. Q and CP
  // are not recomputed.
  void materialFloor() {
    BaseCost floor;
    floor = B - B * T / Decimal(100);
    if (floor > O) O = B;
  }

  // Takes the material line's percent when it is below 100 and within the tolerance of the labor
  // percent. With Q = 48, material at 50, tolerance 5 and cost 480, Q becomes 50 and O 960. The
  // lookup is called at most once per calculation, and an empty function or result leaves the
  // figures alone.
  void labourFollowsMaterial() {
    if (!material_) return;
    const std::optional<MaterialLine> m = material_();
    if (!m) return;
    const double tol = toReal(T);
    const double P_ = materialPercent(*m, window, pc, Ops::real(Q), tol);
    if (std::fabs(Ops::real(Q) - P_) <= tol && P_ < 100) {
      Q = Ops::fromReal(P_);
      if (!Ops::isZero(Q)) {
        if (!C.isZero()) setO(Ops::project(C.value(), Q)); else O = B;
      }
      if (!O.isZero())
        CP = toReal(C + committedOfLine()) * 100.0 / toReal(O);
      else
        CP = 100;
      if (CP > 100) CP = 100;
    }
  }

  // The line's stored commitments (JCC:CommittedCosts).
  Decimal committedOfLine() const { return l_.committedCosts.value(); }

  // --- reported-percent form of method 1 ----------------------------------
  void reportedForm() {
    marker = 1;
    frp = pc;
    const char t = l_.costType;
    const bool batch = mode_ == PercentMode::Batch;
    // The format's setting can take a subcontract out of the budget rule below; the batch pass and
    // a call without a format treat it as off.
    const std::uint8_t force = batch ? 0 : (f_.present ? f_.committedCostSummary : 0);
    if (t == 'S' && !B.isZero() && (storedFigures() || window) && pc < 100 && (batch || force == 0)) {
      // R1: subcontract kept at budget
      O = maxOf(B, C);
      if (!O.isZero()) Q = Ops::hundredTimes(C.value(), O.value());
      if (pc != 0 && qBelowPc()) Q = Ops::fromReal(pc);
      cap();
      if (!O.isZero()) CP = toReal(C + committedOfLine()) * 100.0 / toReal(O);
      if (CP > 100) CP = 100;
    } else if (pc == 0 && !(t == 'S' && force == 1)) {
      // R2: nothing reported, estimate instead (the marker stays 1)
      estimateForm();
      // The estimate applies its own material floor in E6, so R4 is not run after it.
      return;
    } else {
      // R3
      const bool committed = f_.present && f_.analysisType == 'D';
      const Money keepC = C;
      // C holds cost plus commitments only while this branch projects. It is restored at the end
      // because storedFigures and finish need the plain cost.
      if (committed) C = C + committedOfLine();
      // Unbudgeted material and labor count as complete; a line without cost stays at zero unless
      // it is material. For a cost of 600 with 40 reported, O becomes 1500.
      if (!C.isZero() || t == 'M') Q = (B.isZero() && (t == 'M' || t == 'L')) ? Ops::of(100) : Ops::fromReal(pc);
      if (C.isZero() && t != 'M') Q = Ops::zero();
      cap();
      if (Ops::cmp(Q, 100) == 0) {
        O = C;
      } else if (!Ops::isZero(Q)) {
        setO(Ops::project(C.value(), Q));
      } else {
        O = 0;
        CP = 0;
      }
      if (!O.isZero()) CP = 100.0 * toReal(C) / toReal(O);
      if (CP > 100) CP = 100;
      if (committed) C = keepC;
    }
    // R4: material budget floor
    if (t == 'M' && (storedFigures() || window) && pc != 101) materialFloor();
  }

  // --- final figures ------------------------------------------------------
  PercentResult finish() {
    // Must come before the overrun, which then is zero and sends the variance through F5.
    if (f_.present && f_.budgetForProjected) O = B;               // F2
    const Money overrun = O - B;                                   // F3
    if (Ops::cmp(Q, 0) < 0) Q = Ops::zero();                       // F4
    if (CP < 0) CP = 0;
    Money variance;
    if (Ops::isZero(Q)) {
      variance = C;
    } else if (pc != 0 || marker != 0) {
      // The variance is the earned part of the overrun: 200 over at 25 percent gives 50. At 101
      // within a window the full overrun counts.
      if (window && Ops::cmp(Q, 101) == 0) variance = overrun;
      else assignMoney(variance, Ops::share(overrun.value(), Q));
    } else {
      assignMoney(variance, Ops::share(overrun.value(), Q));
    }
    // Without an overrun the variance compares cost with the earned part of the projection: cost
    // 450 against 40 percent of 1000 gives 50.
    if (overrun.isZero()) assignMoney(variance, C - Ops::share(O.value(), Q));  // F5
    // Comes after the variance on purpose: only the percent shown changes, not the amounts worked
    // out with the earlier Q.
    if (B.isZero() && marker == 0) Q = Ops::fromReal(pc);          // F6
    PercentResult r;
    r.percent = Ops::rounded(Q);                                   // F7
    r.committedPercent = CP;                                       // F8
    // Without stored commitments the committed percent repeats the rounded percent. The
    // subcontract setting is applied last and overrides both.
    if (committedOfLine().isZero()) r.committedPercent = r.percent;
    if (s_.subcontractCommitment && l_.costType == 'S') r.committedPercent = 100;
    r.projected = O;
    r.fieldReportPercent = frp;
    r.overrun = overrun;
    r.variance = variance;
    return r;
  }

  const PercentLine& l_;
  const PercentSettings& s_;
  const PercentFormat& f_;
  const MaterialLookup& material_;
  PercentMode mode_;

  Money B, C, D, E;
  bool window;
  double pc = 0;
  Decimal T;
  bool committedAnalysis = false;

  P Q{};
  Money O;
  double CP = 0;
  double frp = 0;
  // Zero for a plain estimate, 1 once the reported form was entered, even if it went on to
  // estimate, and otherwise the method number.
  int marker = 0;
  BaseCost X;
};

}  // namespace

double roundPercent(const Percent& q) {
  const rt::int128 r = q.raw();
  if (rt::decimal_detail::fits64(r)) {
    // rescaled(0) in 64 bits: halves away from zero.
    constexpr auto d = static_cast<std::int64_t>(kPercentOne);
    const auto x = static_cast<std::int64_t>(r);
    std::int64_t w = x / d;
    const std::int64_t rest = x - w * d, ar = rest < 0 ? -rest : rest;
    // The division truncates toward zero, so the step goes in the direction of the sign: 12.5
    // gives 13 and -12.5 gives -13.
    if (ar >= d - ar) w += x < 0 ? -1 : 1;
    return static_cast<double>(w);
  }
  return static_cast<double>(q.value().rescaled(0).toInt());
}

double roundPercent(double q) {
  // Through ten decimals first, so that a REAL quotient that only misses a
  // half by binary noise (12.499999999999998) rounds as the decimal does.
  return static_cast<double>(Decimal::fromDouble(q, 10).rescaled(0).toInt());
}

// Measures by units where both units and unit budget exist, else by cost. With nothing to measure
// by, a window gives 0 and the stored figures give the material's reported percent, both without
// the adjustments at the end.
double materialPercent(const MaterialLine& m, bool window, double labourPc, double q, double tolerance) {
  const double mpc = m.percentComplete;
  Percent p;
  if (window) {
    if (!m.windowUnits.isZero() && !m.unitBudget.isZero())
      p = Decimal(100) * m.windowUnits.value() / m.unitBudget.value();
    else if (!m.windowCost.isZero() && !m.currentBudget.isZero())
      p = Decimal(100) * m.windowCost.value() / m.currentBudget.value();
    else
      return 0;
  } else {
    if (!m.storedUnits.isZero() && !m.unitBudget.isZero())
      p = Decimal(100) * m.storedUnits.value() / m.unitBudget.value();
    else if (m.storedCost.isZero() || m.currentBudget.isZero())
      return mpc;
    else
      p = Decimal(100) * m.storedCost.value() / m.currentBudget.value();
  }
  double P_ = toReal(p);
  if (P_ < labourPc) P_ = labourPc;
  // The material's own reported percent wins only if it is higher and close to the labor percent.
  // With 40 measured, 50 reported and tolerance 5, q = 48 gives 50 but q = 30 leaves 40.
  if (mpc != 0 && mpc > P_ && tolerance >= std::fabs(q - mpc) && mpc < 100) P_ = mpc;
  if (P_ > 100) P_ = 100;
  return P_;
}

// fieldReportsCurrent matters only to method 1, where it chooses between the reported and the
// estimate form.
PercentResult computePercent(const PercentLine& line, const BaseFigures& base, const PercentSettings& settings,
                             const PercentFormat& format, bool fieldReportsCurrent, const MaterialLookup& material,
                             PercentMode mode) {
  if (mode == PercentMode::Batch) {
    Engine<RealOps> e(line, base, settings, format, material, mode);
    return e.run(fieldReportsCurrent);
  }
  Engine<DecOps> e(line, base, settings, format, material, mode);
  return e.run(fieldReportsCurrent);
}

}  // namespace calc
