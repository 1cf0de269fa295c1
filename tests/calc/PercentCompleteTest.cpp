// Hand-worked cases of the percent methods, each written out in its comment.
#include <gtest/gtest.h>

#include <string>

#include "calc/PercentComplete.h"

using namespace calc;
using rt::Decimal;

namespace {

// A text that doesn't parse is recorded as a failure naming that text, but the test runs on with
// whatever `d` then holds. EXPECT is needed here because the ASSERT macros return without a value
// and so can't be used in a function that returns one.
Decimal dec(const char* s) {
  Decimal d;
  EXPECT_TRUE(Decimal::parse(s, d)) << s;
  return d;
}

// The defaults describe a general line under method 1 with no cost, budget, window or format, so
// an entry writes down just the inputs that matter to it. The six expected results at the end have
// no default: an entry that leaves one out compares against an indeterminate value. Amounts are
// kept as text so that they reach the decimals exactly, without passing through a double.
struct Case {
  std::string name;
  // line
  char type = 'G';
  double pc = 0;
  const char* storedCost = "0";
  const char* storedUnits = "0";
  const char* unitBudget = "0";
  const char* storedCommitted = "0";
  const char* reportedFinal = "0";
  const char* reportedAddl = "0";
  const char* reportedExtra = "0";
  // base figures
  const char* B = "0";
  const char* C = "0";
  const char* D = "0";
  const char* E = "0";
  bool window = false;
  // settings and format
  int method = 1;
  int tolerance = 10;
  bool scm = false;
  bool fieldReportsCurrent = false;
  bool format = false;
  char analysisType = 'A';
  int forceSubcontracts = 0;
  bool budgetForProjected = false;
  // material line of a labor line: -1 none; otherwise its stored units
  double materialUnits = -1;
  double materialPc = 0;
  // expected slots 1, 2, 5, 6, 7, 8
  double q;
  const char* projected;
  double frp;
  const char* overrun;
  const char* variance;
  double cp;
};

// Spreads the flat case over the structures that `computePercent` takes. The stored figures go to
// the line and B, C, D and E to the base figures, so a case with a window must set both `C` and
// `storedCost` when the two costs are to differ.
PercentResult run(const Case& c, PercentMode mode = PercentMode::Line) {
  PercentLine l;
  l.costType = c.type;
  l.percentComplete = c.pc;
  l.storedCost = dec(c.storedCost);
  l.storedUnits = dec(c.storedUnits);
  l.unitBudget = dec(c.unitBudget);
  l.committedCosts = dec(c.storedCommitted);
  l.costToCompleteReported = dec(c.reportedFinal);
  l.addlCostToCompleteReported = dec(c.reportedAddl);
  l.extraCostReported = dec(c.reportedExtra);
  BaseFigures b;
  b.revisedBudget = dec(c.B);
  b.cost = dec(c.C);
  b.quantity = dec(c.D);
  b.committed = dec(c.E);
  b.window = c.window;
  PercentSettings s;
  s.method = c.method;
  s.tolerance = Decimal(c.tolerance);
  s.subcontractCommitment = c.scm;
  PercentFormat f;
  f.present = c.format;
  // One flag drives both fields, so a case can't describe a format outside the analysis family. A
  // case that sets `format` and leaves `analysisType` alone runs as type 'A'.
  f.analysisFamily = c.format;
  f.analysisType = c.analysisType;
  f.committedCostSummary = static_cast<std::uint8_t>(c.forceSubcontracts);
  f.budgetForProjected = c.budgetForProjected;
  // Captures the case by reference, which holds because the lookup is passed straight to
  // `computePercent` while `c` is still alive. A negative `materialUnits` means no material line
  // at all; zero means a line that exists but has no units, which is how the 48% case reaches the
  // reported percent.
  MaterialLookup material = [&]() -> std::optional<MaterialLine> {
    if (c.materialUnits < 0) return std::nullopt;
    MaterialLine m;
    m.storedUnits = Decimal::fromDouble(c.materialUnits, 4);
    // With a unit budget of 100 the stored units read directly as a percent: 45 units are 45%.
    m.unitBudget = Decimal(100);
    m.currentBudget = Decimal(1000);
    m.percentComplete = c.materialPc;
    return m;
  };
  return computePercent(l, b, s, f, c.fieldReportsCurrent, material, mode);
}

// Money must match to the cent, while the percents are doubles and get a tolerance. The committed
// percent has the wider one, as 800 / 1200 x 100 has no exact binary value. The trace adds the
// case's name to a failure, since one test runs a whole table.
void check(const Case& c, const PercentResult& r) {
  SCOPED_TRACE(c.name);
  EXPECT_DOUBLE_EQ(r.percent, c.q);
  EXPECT_EQ(r.projected.value(), dec(c.projected));
  EXPECT_DOUBLE_EQ(r.fieldReportPercent, c.frp);
  EXPECT_EQ(r.overrun.value(), dec(c.overrun));
  EXPECT_EQ(r.variance.value(), dec(c.variance));
  EXPECT_NEAR(r.committedPercent, c.cp, 1e-9);
}

// Assigning a fresh case to `c` puts every input back to its default between entries. Reusing the
// old one would let, say, a commitment or a window leak into the next case.
Case mk(std::string name) {
  Case c;
  c.name = std::move(name);
  return c;
}

std::vector<Case> otherMethods() {
  std::vector<Case> v;
  Case c = mk("method 2, no reported final cost: percent 0, overrun -B, variance C");
  c.method = 2; c.B = "1000"; c.C = "400";
  c.q = 0; c.projected = "0"; c.frp = 0; c.overrun = "-1000"; c.variance = "400"; c.cp = 0;
  v.push_back(c);
  c = mk("method 2: Q = 600/1200 = 50, CP = 800/1200, variance 200 x 50%");
  c.method = 2; c.reportedFinal = "1200"; c.B = "1000"; c.C = "600"; c.E = "200"; c.storedCommitted = "200";
  // The variance can be checked two ways here: overrun 200 x 50% = 100, and cost less earned
  // budget, 600 - 1000 x 50% = 100. They agree whenever the cost equals projected x percent; the
  // cases where they part show which rule applies.
  c.q = 50; c.projected = "1200"; c.frp = 0; c.overrun = "200"; c.variance = "100"; c.cp = 800.0 / 1200.0 * 100.0;
  v.push_back(c);
  c = mk("method 3: O = 300 + 600 + 100; overrun 0 so variance = C - O x Q");
  c.method = 3; c.reportedAddl = "300"; c.B = "1000"; c.C = "600"; c.E = "100";
  // The commitment of 100 counts towards the projected cost but not towards the percent, which is
  // 600 / 1000. The committed percent stays at 60 too, with `storedCommitted` left at 0.
  c.q = 60; c.projected = "1000"; c.frp = 0; c.overrun = "0"; c.variance = "0"; c.cp = 60;
  v.push_back(c);
  c = mk("method 3 without an additional cost: projected = budget");
  c.method = 3; c.B = "1000"; c.C = "250";
  c.q = 25; c.projected = "1000"; c.frp = 0; c.overrun = "0"; c.variance = "0"; c.cp = 25;
  v.push_back(c);
  c = mk("method 4: O = 250 + 1000, Q = 40, variance 250 x 40%");
  c.method = 4; c.reportedExtra = "250"; c.B = "1000"; c.C = "500";
  c.q = 40; c.projected = "1250"; c.frp = 0; c.overrun = "250"; c.variance = "100"; c.cp = 40;
  v.push_back(c);
  c = mk("method 0: nothing runs");
  c.method = 0; c.B = "1000"; c.C = "500"; c.pc = 30;
  // The reported 30 shows up nowhere: with a budget present slot 1 stays 0, and so does the field
  // report percent. The next case has no budget, and there 37.5 does reach slot 1, as 38.
  c.q = 0; c.projected = "0"; c.frp = 0; c.overrun = "-1000"; c.variance = "500"; c.cp = 0;
  v.push_back(c);
  c = mk("method 0, no budget: slot 1 becomes the reported percent, halves up");
  c.method = 0; c.C = "80"; c.pc = 37.5;
  c.q = 38; c.projected = "0"; c.frp = 0; c.overrun = "0"; c.variance = "80"; c.cp = 38;
  v.push_back(c);
  return v;
}

// These cases leave `fieldReportsCurrent` false, so the percent is worked out from units or cost,
// and the reported percent mostly serves to raise it or to stand in when there is nothing to
// measure.
std::vector<Case> estimateForm() {
  std::vector<Case> v;
  Case c = mk("E1 by quantity: 25 of 100 units, O = 2000 / 25%");
  c.type = 'E'; c.D = "25"; c.unitBudget = "100"; c.C = "2000"; c.storedCost = "2000"; c.B = "10000";
  c.q = 25; c.projected = "8000"; c.frp = 0; c.overrun = "-2000"; c.variance = "-500"; c.cp = 25;
  v.push_back(c);
  c = mk("E1 raised to the reported 30: O = 2000 / 30% = 6666.67");
  c.type = 'E'; c.pc = 30; c.D = "25"; c.unitBudget = "100"; c.C = "2000"; c.B = "10000";
  // The variance is -3333.33 x 30% = -999.999, which becomes -1000.00 once rounded to the cent.
  c.q = 30; c.projected = "6666.67"; c.frp = 30; c.overrun = "-3333.33"; c.variance = "-1000.00"; c.cp = 30;
  v.push_back(c);
  c = mk("E1 reported 100 in a window: projected = base cost (stored cost)");
  c.type = 'E'; c.pc = 100; c.D = "25"; c.unitBudget = "100"; c.C = "1500"; c.storedCost = "2000";
  c.B = "10000"; c.window = true;
  // This case tells the two variance rules apart: the overrun gives (2000 - 10000) x 100% = -8000,
  // while the window's cost less the budget would give 1500 - 10000 = -8500.
  c.q = 100; c.projected = "2000"; c.frp = 100; c.overrun = "-8000"; c.variance = "-8000"; c.cp = 100;
  v.push_back(c);
  c = mk("E1 material without budget: Q 100 and O = base cost; slot 1 = PC");
  c.type = 'M'; c.D = "10"; c.unitBudget = "20"; c.C = "500"; c.storedCost = "500"; c.storedUnits = "10";
  c.q = 0; c.projected = "500"; c.frp = 0; c.overrun = "500"; c.variance = "500"; c.cp = 0;
  v.push_back(c);
  c = mk("E1 material without budget, negative base cost: 0 and 0");
  c.type = 'M'; c.D = "10"; c.unitBudget = "20"; c.C = "-50"; c.storedCost = "-50"; c.storedUnits = "10";
  c.q = 0; c.projected = "0"; c.frp = 0; c.overrun = "0"; c.variance = "-50"; c.cp = 0;
  v.push_back(c);
  c = mk("E2 window by cost, raised to PC 40: O = 300 / 40%");
  c.type = 'G'; c.pc = 40; c.C = "300"; c.storedCost = "1000"; c.B = "1200"; c.window = true;
  // The measured percent is 300 / 1200 = 25, so the reported 40 wins before the projection is
  // made. The variance is -450 x 40% = -180.
  c.q = 40; c.projected = "750"; c.frp = 40; c.overrun = "-450"; c.variance = "-180"; c.cp = 40;
  v.push_back(c);
  c = mk("E2 subcontract: projection from 25%, percent raised afterwards");
  c.type = 'S'; c.pc = 40; c.C = "300"; c.storedCost = "1000"; c.B = "1200"; c.window = true;
  // Same figures as the case above, but the projection is made first: 300 / 25% = 1200, exactly
  // the budget. With no overrun the variance falls back to 300 - 1200 x 40% = -180, so the order
  // of the two steps shows in the projected cost and overrun alone.
  c.q = 40; c.projected = "1200"; c.frp = 40; c.overrun = "0"; c.variance = "-180"; c.cp = 40;
  v.push_back(c);
  c = mk("E2 subcontract reported 100, cost over budget: O raised to C");
  c.type = 'S'; c.pc = 100; c.C = "1500"; c.storedCost = "1500"; c.B = "1200"; c.window = true;
  c.q = 100; c.projected = "1500"; c.frp = 100; c.overrun = "300"; c.variance = "300"; c.cp = 100;
  v.push_back(c);
  c = mk("E3 by cost: 650 of 2000 is 32.5%, rounded up to 33");
  c.C = "650"; c.storedCost = "650"; c.B = "2000";
  // A variance of 0 needs the unrounded percent: 650 - 2000 x 32.5% = 0, whereas the rounded 33
  // would give -10. Rounding must therefore touch the reported slots and not the figures worked
  // from them.
  c.q = 33; c.projected = "2000"; c.frp = 0; c.overrun = "0"; c.variance = "0"; c.cp = 33;
  v.push_back(c);
  c = mk("E3 over budget: capped at 100, O = C");
  c.C = "2500"; c.storedCost = "2500"; c.B = "2000";
  c.q = 100; c.projected = "2500"; c.frp = 0; c.overrun = "500"; c.variance = "500"; c.cp = 100;
  v.push_back(c);
  c = mk("E3 committed-costs analysis: CP from base cost 600 + 400");
  c.format = true; c.analysisType = 'D'; c.C = "600"; c.storedCost = "600"; c.storedCommitted = "400";
  c.E = "400"; c.B = "2000";
  c.q = 30; c.projected = "2000"; c.frp = 0; c.overrun = "0"; c.variance = "0"; c.cp = 50;
  v.push_back(c);
  c = mk("E3 negative cost: percent floored at 0, variance C");
  c.C = "-200"; c.storedCost = "-200"; c.B = "1000";
  c.q = 0; c.projected = "1000"; c.frp = 0; c.overrun = "0"; c.variance = "-200"; c.cp = 0;
  v.push_back(c);
  c = mk("E4 nothing to measure, general line: Q = PC, O = B");
  c.pc = 20; c.B = "500";
  c.q = 20; c.projected = "500"; c.frp = 20; c.overrun = "0"; c.variance = "-100"; c.cp = 20;
  v.push_back(c);
  c = mk("E4 equipment line with PC: Q = PC, O stays 0");
  c.type = 'E'; c.pc = 60; c.B = "500";
  c.q = 60; c.projected = "0"; c.frp = 60; c.overrun = "-500"; c.variance = "-300"; c.cp = 60;
  v.push_back(c);
  c = mk("E4 zero budget with cost: O = C, slot 1 = PC");
  c.C = "500"; c.storedCost = "500";
  c.q = 0; c.projected = "500"; c.frp = 0; c.overrun = "500"; c.variance = "500"; c.cp = 0;
  v.push_back(c);
  c = mk("101% material in a window: slot 1 = 101, variance the whole overrun");
  c.type = 'M'; c.pc = 101; c.B = "800"; c.window = true;
  // The percent is not multiplied in here: -800 x 101% would be -808. The next case, with no
  // window, has an overrun of 0 and does expect 0 - 800 x 101% = -808.
  c.q = 101; c.projected = "0"; c.frp = 101; c.overrun = "-800"; c.variance = "-800"; c.cp = 101;
  v.push_back(c);
  c = mk("101% material without a window: O = B, no budget floor");
  c.type = 'M'; c.pc = 101; c.B = "800";
  c.q = 101; c.projected = "800"; c.frp = 101; c.overrun = "0"; c.variance = "-808"; c.cp = 101;
  v.push_back(c);
  c = mk("E6 material floor: O 526.32 below 1000 - 10% raised to the budget");
  c.type = 'M'; c.pc = 95; c.C = "500"; c.storedCost = "500"; c.B = "1000";
  // The floor is 1000 - 10% = 900, and 500 / 95% = 526.32 lies below it. The overrun is then 0, so
  // the variance is 500 - 950 = -450.
  c.q = 95; c.projected = "1000"; c.frp = 95; c.overrun = "0"; c.variance = "-450"; c.cp = 95;
  v.push_back(c);
  c = mk("E7 labor 40% by hours follows material 45% by quantity (T 10)");
  c.type = 'L'; c.D = "40"; c.storedUnits = "40"; c.unitBudget = "100"; c.C = "4000"; c.storedCost = "4000";
  c.B = "10000"; c.materialUnits = 45;
  // The gap of 5 points is within the tolerance, so labor takes 45 and projects 4000 / 45% =
  // 8888.89. In the next case the gap is 20, and the labor line's own 40% gives 4000 / 40% =
  // 10000.
  c.q = 45; c.projected = "8888.89"; c.frp = 0; c.overrun = "-1111.11"; c.variance = "-500.00"; c.cp = 45;
  v.push_back(c);
  c = mk("E7 material 60% is beyond the tolerance: labor keeps 40%");
  c.type = 'L'; c.D = "40"; c.storedUnits = "40"; c.unitBudget = "100"; c.C = "4000"; c.storedCost = "4000";
  c.B = "10000"; c.materialUnits = 60;
  c.q = 40; c.projected = "10000"; c.frp = 0; c.overrun = "0"; c.variance = "0"; c.cp = 40;
  v.push_back(c);
  c = mk("E7 material without figures: its reported 48% within tolerance");
  c.type = 'L'; c.D = "40"; c.storedUnits = "40"; c.unitBudget = "100"; c.C = "4000"; c.storedCost = "4000";
  c.B = "10000"; c.materialUnits = 0; c.materialPc = 48;
  c.q = 48; c.projected = "8333.33"; c.frp = 0; c.overrun = "-1666.67"; c.variance = "-800.00"; c.cp = 48;
  v.push_back(c);
  c = mk("budget for projected cost: O = B, variance = C - B x Q");
  c.type = 'E'; c.D = "25"; c.unitBudget = "100"; c.C = "2000"; c.B = "10000";
  c.format = true; c.budgetForProjected = true;
  c.q = 25; c.projected = "10000"; c.frp = 0; c.overrun = "0"; c.variance = "-500"; c.cp = 25;
  v.push_back(c);
  c = mk("subcontract commitment mode: committed percent 100");
  c.type = 'S'; c.C = "500"; c.storedCost = "500"; c.B = "1000"; c.scm = true;
  c.q = 50; c.projected = "1000"; c.frp = 0; c.overrun = "0"; c.variance = "0"; c.cp = 100;
  v.push_back(c);
  return v;
}

// Each entry sets `fieldReportsCurrent` again, because `mk` clears it. The one that doesn't is
// deliberate: it repeats the line before it in the estimate form, to show slots 1 and 8 going from
// 100 to 0.
std::vector<Case> reportedForm() {
  std::vector<Case> v;
  Case c = mk("R1 subcontract kept at budget, raised to PC 50");
  c.fieldReportsCurrent = true; c.type = 'S'; c.pc = 50; c.C = "400"; c.storedCost = "400"; c.B = "1000";
  c.q = 50; c.projected = "1000"; c.frp = 50; c.overrun = "0"; c.variance = "-100"; c.cp = 50;
  v.push_back(c);
  c = mk("R3 for a forced subcontract: O = 400 / 50%");
  c.fieldReportsCurrent = true; c.type = 'S'; c.pc = 50; c.C = "400"; c.storedCost = "400"; c.B = "1000";
  c.format = true; c.forceSubcontracts = 1;
  // Forcing the subcontract moves the projected cost from the budget to 800, yet the variance
  // stays -100: it is now -200 x 50%, where the case before had 400 - 1000 x 50%.
  c.q = 50; c.projected = "800"; c.frp = 50; c.overrun = "-200"; c.variance = "-100"; c.cp = 50;
  v.push_back(c);
  c = mk("R2 nothing reported, no budget: estimate, but slot 1 keeps 100");
  c.fieldReportsCurrent = true; c.C = "100"; c.storedCost = "100";
  c.q = 100; c.projected = "100"; c.frp = 0; c.overrun = "100"; c.variance = "100"; c.cp = 100;
  v.push_back(c);
  c = mk("same line, estimate form: slot 1 takes PC 0");
  c.C = "100"; c.storedCost = "100";
  c.q = 0; c.projected = "100"; c.frp = 0; c.overrun = "100"; c.variance = "100"; c.cp = 0;
  v.push_back(c);
  c = mk("R3 labor without budget: 100%, O = C");
  c.fieldReportsCurrent = true; c.type = 'L'; c.pc = 30; c.C = "200"; c.storedCost = "200";
  c.q = 100; c.projected = "200"; c.frp = 30; c.overrun = "200"; c.variance = "200"; c.cp = 100;
  v.push_back(c);
  c = mk("R3 general line 60% reported: O = 300 / 60%");
  c.fieldReportsCurrent = true; c.pc = 60; c.C = "300"; c.storedCost = "300"; c.B = "1000";
  c.q = 60; c.projected = "500"; c.frp = 60; c.overrun = "-500"; c.variance = "-300"; c.cp = 60;
  v.push_back(c);
  c = mk("R3 general line without cost: 0%");
  c.fieldReportsCurrent = true; c.pc = 60; c.B = "1000";
  c.q = 0; c.projected = "0"; c.frp = 60; c.overrun = "-1000"; c.variance = "0"; c.cp = 0;
  v.push_back(c);
  c = mk("R3 material without cost keeps PC; R4 floor lifts O to the budget");
  c.fieldReportsCurrent = true; c.type = 'M'; c.pc = 60; c.B = "1000";
  c.q = 60; c.projected = "1000"; c.frp = 60; c.overrun = "0"; c.variance = "-600"; c.cp = 60;
  v.push_back(c);
  c = mk("R3 committed-costs analysis measures cost plus commitments");
  c.fieldReportsCurrent = true; c.pc = 50; c.C = "300"; c.storedCost = "300"; c.storedCommitted = "200";
  c.B = "1000"; c.format = true; c.analysisType = 'D';
  // Commitments enter the projection, (300 + 200) / 50% = 1000, but not the variance, which is 300
  // - 1000 x 50% = -200.
  c.q = 50; c.projected = "1000"; c.frp = 50; c.overrun = "0"; c.variance = "-200"; c.cp = 50;
  v.push_back(c);
  return v;
}

}  // namespace

TEST(PercentComplete, OtherMethods) {
  for (const auto& c : otherMethods()) check(c, run(c));
}

TEST(PercentComplete, EstimateForm) {
  for (const auto& c : estimateForm()) check(c, run(c));
}

TEST(PercentComplete, ReportedForm) {
  for (const auto& c : reportedForm()) check(c, run(c));
}

// The batch pass computes in REAL; on these figures it must agree to the cent.
TEST(PercentComplete, BatchAgreesWithLine) {
  for (auto cases : {otherMethods(), estimateForm(), reportedForm()}) {
    for (const auto& c : cases) {
      // The batch pass differs there by design: no forced subcontracts, and
      // its base cost is the window-aware cost.
      if (c.forceSubcontracts || c.analysisType == 'D') continue;
      // Compares the texts, not the amounts or the pointers, so equal costs written differently
      // would also be skipped. Window cases whose two costs are written alike still run.
      if (c.window && std::string(c.C) != c.storedCost) continue;
      check(c, run(c, PercentMode::Batch));
    }
  }
}

TEST(PercentComplete, BatchIgnoresForceSubcontracts) {
  Case c = mk("batch: forced subcontract still kept at budget");
  c.fieldReportsCurrent = true; c.type = 'S'; c.pc = 50; c.C = "400"; c.storedCost = "400"; c.B = "1000";
  c.format = true; c.forceSubcontracts = 1;
  // In line mode the same inputs project 800 with an overrun of -200; the batch pass must ignore
  // the force flag and keep 1000.
  c.q = 50; c.projected = "1000"; c.frp = 50; c.overrun = "0"; c.variance = "-100"; c.cp = 50;
  check(c, run(c, PercentMode::Batch));
}

TEST(PercentComplete, RoundsHalvesUp) {
  EXPECT_EQ(roundPercent(Percent(dec("32.5"))), 33);
  // Decimals are exact, so a value just under the half goes down. A double that close to a half is
  // taken as the half itself, which is why 12.499999999999998 is expected to give 13.
  EXPECT_EQ(roundPercent(Percent(dec("32.49999999999999"))), 32);
  EXPECT_EQ(roundPercent(Percent(dec("0.5"))), 1);
  EXPECT_EQ(roundPercent(12.499999999999998), 13);  // REAL noise around a half
  EXPECT_EQ(roundPercent(12.4), 12);
}

// The percent methods' own division and money rounding against the
// runtime's: edges by hand (halves either side, the quotient's last kept
// digit, divisors of 64 bits, products of 128, too many digits), then every
// pairing of a spread of values and scales.
TEST(PercentComplete, QuotientsAndMoneyAsTheRuntimes) {
  // The overflow flag outlives the operation that set it, so it is cleared before each division
  // and read before the next. Scale is compared as well as raw digits, since the same raw value at
  // another scale is another number.
  auto same = [](const Decimal& a, const Decimal& b) {
    rt::clearDecimalOverflow();
    const Decimal want = a / b;
    const bool overflowed = rt::decimalOverflow();
    rt::clearDecimalOverflow();
    const Decimal got = percentQuotient(a, b);
    EXPECT_EQ(rt::decimalOverflow(), overflowed) << a.toString() << " / " << b.toString();
    EXPECT_EQ(got.raw(), want.raw()) << a.toString() << " / " << b.toString();
    EXPECT_EQ(got.scale(), want.scale()) << a.toString() << " / " << b.toString();
  };
  // Checks `assignMoney` against Money's own assignment, including whether each reports an
  // overflow. Both sides are the same Money type, so comparing the raw values is enough.
  auto money = [](const Decimal& d) {
    rt::clearDecimalOverflow();
    Money want;
    want = d;
    const bool overflowed = rt::decimalOverflow();
    rt::clearDecimalOverflow();
    Money got;
    assignMoney(got, d);
    EXPECT_EQ(rt::decimalOverflow(), overflowed) << d.toString();
    EXPECT_EQ(got.raw(), want.raw()) << d.toString();
  };
  const char* edges[][2] = {
      {"1", "3"},       {"-2", "3"},         {"0.000000000000005", "1"},  {"0.0000000000000149999", "1"},
      {"100", "7"},     {"-100", "-7"},      {"9999999999999.99", "0.01"}, {"1", "0.000000000000001"},
      {"123.45", "0"},  {"0", "-5"},         {"9223372036854775807", "1"}, {"1", "9223372036854775807"},
      {"9999999999999999999999999999.99", "0.3"},  {"45036.0000000000000000", "100"},
      {"-4503599627370496.5", "100"},     {"99999999999999.995", "1"}};
  for (const auto& e : edges) {
    same(dec(e[0]), dec(e[1]));
    money(dec(e[0]));
  }
  const char* values[] = {"0",       "1",           "5",           "0.5",          "12.345",          "99.995",
                          "100",     "333.33",      "1000000",     "0.00000001",   "98765432109.87", "123456789012345.6789",
                          "1e0",     "7",           "2.5",         "0.0000000000000005"};
  for (const char* x : values)
    for (const char* y : values) {
      Decimal a, b;
      // Unlike `dec`, this skips a text the parser refuses without failing the test.
      if (!Decimal::parse(x, a) || !Decimal::parse(y, b)) continue;
      for (int sa : {0, 2, 4, 14, 16})
        for (int sb : {0, 2, 4, 14}) {
          const Decimal ra = a.rescaled(sa), rb = b.rescaled(sb);
          // A cost times 100 is the numerator of a percent, and `ra * rb` makes much wider ones.
          // Negating both numerator and divisor covers the sign pairs, and the zero in `values`
          // brings in zero divisors.
          for (const Decimal& n : {ra, -ra, ra * Decimal(100), ra * rb})
            for (const Decimal& d : {rb, -rb}) {
              same(n, d);
              money(n);
            }
        }
    }
}
