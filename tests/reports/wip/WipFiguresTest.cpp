// The work-in-progress figures worked by hand to the cent: margins, percent
// complete, earned revenue, the period split and first period of the year,
// and the comprehensive job summary.
#include <gtest/gtest.h>

#include "reports/wip/WipFigures.h"
#include "rt/DateTime.h"

namespace {

using namespace tlyjc::wip;

rt::Decimal dec(const char* text) {
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(text, d)) << text;
  return d;
}

// Listing margins: (1 - part / whole) x 100 to two places, half away from
// zero; a zero divisor gives 0, never 100.
TEST(WipFigures, MarginPercentByHand) {
  struct Case {
    const char* part;
    const char* whole;
    const char* want;
  };
  for (const Case& c : {Case{"750", "1000", "25.00"}, Case{"1000", "0", "0.00"}, Case{"0", "0", "0.00"},
                        Case{"1200", "1000", "-20.00"},      // cost above billed: a loss
                        Case{"2", "3", "33.33"}, Case{"1", "3", "66.67"},
                        Case{"1", "800", "99.88"},           // 99.875 rounds up
                        Case{"801", "800", "-0.13"},         // -0.125 rounds away from zero
                        Case{"0", "500", "100.00"},          // nothing spent of a real contract
                        Case{"500", "-1000", "150.00"},      // credits on billed
                        Case{"3000000", "1", "-299999900.00"}}) {  // far beyond five whole digits
    EXPECT_EQ(Pct2(MarginPercent(dec(c.part), dec(c.whole))).value(), dec(c.want)) << c.part << "/" << c.whole;
  }
}

// By manager: percent complete, earned from the stored percent, WIP.
TEST(WipFigures, PercentCompleteEarnedAndWipByHand) {
  struct Case {
    const char* cost;
    const char* budget;
    const char* contract;
    const char* billed;
    const char* percent;
    const char* earned;
    const char* wip;
  };
  for (const Case& c : {
           Case{"1", "3", "1000", "500", "33.33", "333.30", "-166.70"},   // not 333.33: the stored percent
           Case{"500", "400", "800", "0", "125.00", "1000.00", "1000.00"},  // cost above budget: no cap
           Case{"250", "0", "5000", "1200", "0.00", "0.00", "-1200.00"},   // zero budget
           Case{"-50", "200", "1000", "0", "-25.00", "-250.00", "-250.00"},  // credits: negative stays
           Case{"411.49", "1234.57", "1234.57", "100", "33.33", "411.48", "311.48"},
           Case{"2000000", "1000", "10", "0", "200000.00", "20000.00", "20000.00"},  // beyond DECIMAL(7,2)
       }) {
    const Pct2 percent = PercentComplete(dec(c.cost), dec(c.budget));
    EXPECT_EQ(percent.value(), dec(c.percent)) << c.cost << "/" << c.budget;
    const Money earned = EarnedRevenue(percent.value(), dec(c.contract));
    EXPECT_EQ(earned.value(), dec(c.earned)) << c.cost;
    EXPECT_EQ(Money(earned.value() - dec(c.billed)).value(), dec(c.wip)) << c.cost;
  }
}

// A fiscal-period window 3 to 5 with the year from period 1.
TEST(WipFigures, PeriodSplitWindowThreeToFive) {
  const rt::Decimal a(100), z;
  struct Case {
    int p;
    rt::Decimal window, prior, year, month;
  };
  for (const Case& c : {Case{0, z, a, z, z}, Case{1, z, z, a, z}, Case{2, z, z, a, z}, Case{3, a, z, a, z},
                        Case{5, a, z, a, a}}) {
    const PeriodSplit s = SplitByPeriod(a, c.p, 3, 1, 5);
    EXPECT_EQ(s.window, c.window) << c.p;
    EXPECT_EQ(s.prior, c.prior) << c.p;
    EXPECT_EQ(s.year, c.year) << c.p;
    EXPECT_EQ(s.month, c.month) << c.p;
  }
}

// Periods 1-12 of 2025 and a closing 13; 14-19 January to June 2026, a
// fiscal year-end closing 20 in June, 21-26 July to December.
std::vector<FiscalPeriodRow> periods() {
  std::vector<FiscalPeriodRow> rows;
  for (int m = 1; m <= 12; ++m) rows.push_back({m, rt::DATE(m, 28, 2025), false});
  rows.push_back({13, rt::DATE(12, 31, 2025), true});
  for (int m = 1; m <= 6; ++m) rows.push_back({13 + m, rt::DATE(m, 28, 2026), false});
  rows.push_back({20, rt::DATE(6, 30, 2026), true});
  for (int m = 7; m <= 12; ++m) rows.push_back({14 + m, rt::DATE(m, 28, 2026), false});
  return rows;
}

TEST(WipFigures, CurrentAndFirstPeriodOfTheYear) {
  const auto rows = periods();
  struct Case {
    rt::Date today;
    bool window;
    int windowTo;
    int current;
    int firstCalendar;
    int firstFiscal;
  };
  for (const Case& c : {
           Case{rt::DATE(3, 15, 2026), false, 0, 16, 14, 14},
           Case{rt::DATE(8, 3, 2026), false, 0, 22, 14, 21},   // the fiscal year began in July
           Case{rt::DATE(7, 9, 2026), false, 0, 21, 14, 21},   // the closing period just before
           Case{rt::DATE(12, 1, 2025), false, 0, 12, 1, 0},    // the closing row of December is passed over
           Case{rt::DATE(5, 5, 2030), false, 0, 0, 0, 0},      // no period this month
           Case{rt::DATE(5, 5, 2030), true, 5, 5, 1, 0},       // a period window gives its last period
       }) {
    const int current = CurrentPeriod(rows, c.window, c.windowTo, c.today);
    EXPECT_EQ(current, c.current) << c.today;
    EXPECT_EQ(FirstPeriodOfYear(rows, current, false), c.firstCalendar) << c.today;
    EXPECT_EQ(FirstPeriodOfYear(rows, current, true), c.firstFiscal) << c.today;
  }
  // A ledger row of the closing period 20 falls into the prior figures of a
  // fiscal year that starts at 21.
  const PeriodSplit s = SplitByPeriod(rt::Decimal(40), 20, 1, 21, 21);
  EXPECT_EQ(s.prior, rt::Decimal(40));
  EXPECT_EQ(s.year, rt::Decimal());
}

// One job: labor, material and a line of another type (total row only).
ComprehensiveInput job(std::uint8_t method) {
  ComprehensiveInput in;
  in.estimateMethod = method;
  in.contract = dec("10000");
  in.billed = dec("4000");
  in.received = dec("3500");
  in.addLine('L', dec("3000"), dec("3000"), dec("1500"), dec("3200"), dec("200"), dec("100"));
  in.addLine('M', dec("2000"), dec("2500"), dec("2000"), dec("2500"), dec("0"), dec("0"));
  in.addLine('X', dec("0"), dec("500"), dec("100"), dec("500"), dec("0"), dec("0"));
  return in;
}

TEST(WipFigures, ComprehensiveCalculatedEstimate) {
  const ComprehensiveFigures f = ComputeComprehensive(job(0));
  EXPECT_EQ(f.total.original.value(), dec("5000"));
  EXPECT_EQ(f.total.current.value(), dec("6000"));
  EXPECT_EQ(f.total.projected.value(), dec("6200"));
  EXPECT_EQ(f.percentComplete.value(), dec("58.0645"));
  EXPECT_EQ(f.projectedProfit.value(), dec("3800.00"));
  EXPECT_EQ(f.profitToDate.value(), dec("2206.45"));  // 3,800 x the stored 58.0645 %
  EXPECT_EQ(f.profitRate.value(), dec("38.0000"));
  EXPECT_EQ(f.capitalContribution.value(), dec("400.00"));
  EXPECT_EQ(f.requiredCapital.value(), dec("0"));
  EXPECT_EQ(f.earnedToDate.value(), dec("5806.45"));
  EXPECT_EQ(f.excessBillings.value(), dec("0"));
  EXPECT_EQ(f.underBillings.value(), dec("1806.45"));
  EXPECT_EQ(f.paidOut.value(), dec("0"));
  EXPECT_EQ(f.positiveCashFlow.value(), dec("3500.00"));  // without paid out: the received amount
  EXPECT_EQ(f.negativeCashFlow.value(), dec("0"));
  const TypePercents& l = f.types[L];
  EXPECT_EQ(l.complete.value(), dec("46.8750"));
  EXPECT_EQ(l.budget.value(), dec("50.0000"));
  EXPECT_EQ(l.overrun.value(), dec("6.6667"));
  EXPECT_EQ(l.variance.value(), dec("7.1111"));  // 10000 x 100 / (3000 x 46.8750)
  EXPECT_EQ(f.types[M].budget.value(), dec("41.6667"));
  EXPECT_EQ(f.types[E].complete.value(), dec("0"));  // no lines: zero divisors give 0
  EXPECT_EQ(f.totalPercents.complete.value(), dec("58.0645"));
  EXPECT_EQ(f.totalPercents.budget.value(), dec("100.0000"));
  EXPECT_EQ(f.totalPercents.overrun.value(), dec("3.3333"));
  EXPECT_EQ(f.totalPercents.variance.value(), dec("2.8704"));
}

TEST(WipFigures, ComprehensiveUserAndBudgetEstimates) {
  ComprehensiveInput user = job(1);
  user.userEstimate = dec("8000");
  const ComprehensiveFigures u = ComputeComprehensive(user);
  EXPECT_EQ(u.total.projected.value(), dec("8000"));
  EXPECT_EQ(u.percentComplete.value(), dec("45.0000"));
  EXPECT_EQ(u.total.overrun.value(), dec("2000.00"));
  EXPECT_EQ(u.total.variance.value(), dec("900.00"));
  EXPECT_EQ(u.profitToDate.value(), dec("900.00"));
  EXPECT_EQ(u.profitRate.value(), dec("20.0000"));
  EXPECT_EQ(u.underBillings.value(), dec("500.00"));
  // A user estimate of 0 keeps the lines' projections.
  const ComprehensiveFigures none = ComputeComprehensive(job(1));
  EXPECT_EQ(none.total.projected.value(), dec("6200"));
  EXPECT_EQ(none.profitToDate.value(), dec("2206.45"));
  // Total budget: every projection is the current budget, no variance.
  const ComprehensiveFigures b = ComputeComprehensive(job(2));
  EXPECT_EQ(b.total.projected.value(), dec("6000"));
  EXPECT_EQ(b.percentComplete.value(), dec("60.0000"));
  EXPECT_EQ(b.profitToDate.value(), dec("2400.00"));
  EXPECT_EQ(b.underBillings.value(), dec("2000.00"));
  EXPECT_EQ(b.types[L].complete.value(), dec("50.0000"));
  EXPECT_EQ(b.types[L].variance.value(), dec("0"));
  EXPECT_EQ(b.types[L].overrun.value(), dec("0"));
}

TEST(WipFigures, ComprehensiveLossZeroContractAndOutOfRange) {
  ComprehensiveInput loss = job(0);
  loss.contract = dec("5000");
  const ComprehensiveFigures f = ComputeComprehensive(loss);
  EXPECT_EQ(f.projectedProfit.value(), dec("-1200.00"));
  EXPECT_EQ(f.profitToDate.value(), dec("-696.77"));
  EXPECT_EQ(f.profitRate.value(), dec("0"));  // a loss rates 0
  EXPECT_EQ(f.earnedToDate.value(), dec("2903.23"));
  EXPECT_EQ(f.excessBillings.value(), dec("1096.77"));
  EXPECT_EQ(f.underBillings.value(), dec("0"));
  ComprehensiveInput zero = job(0);
  zero.contract = rt::Decimal();
  EXPECT_EQ(ComputeComprehensive(zero).profitRate.value(), dec("0"));
  // Cost ten times its projection: the percentages print whole.
  ComprehensiveInput over;
  over.addLine('L', dec("100"), dec("100"), dec("4000"), dec("400"), dec("0"), dec("0"));
  over.addLine('B', dec("4"), dec("4"), dec("5000"), dec("4"), dec("0"), dec("0"));
  const ComprehensiveFigures o = ComputeComprehensive(over);
  EXPECT_EQ(o.types[L].complete.value(), dec("1000.0000"));
  EXPECT_EQ(o.types[B].complete.value(), dec("125000.00"));  // burden keeps two places
  // A job without lines: everything 0.
  const ComprehensiveFigures empty = ComputeComprehensive(ComprehensiveInput{});
  EXPECT_EQ(empty.percentComplete.value(), dec("0"));
  EXPECT_EQ(empty.totalPercents.variance.value(), dec("0"));
}

TEST(WipFigures, CashFlows) {
  struct Case {
    const char* received;
    const char* paid;
    const char* positive;
    const char* negative;
  };
  for (const Case& c : {Case{"3500", "3500", "0", "0"}, Case{"3500", "4000", "0", "500.00"},
                        Case{"3500", "3000", "500.00", "0"}, Case{"-10", "0", "0", "10.00"}}) {
    Money pos, neg;
    CashFlows(dec(c.received), dec(c.paid), pos, neg);
    EXPECT_EQ(pos.value(), dec(c.positive)) << c.received << " " << c.paid;
    EXPECT_EQ(neg.value(), dec(c.negative)) << c.received << " " << c.paid;
  }
}

}  // namespace
