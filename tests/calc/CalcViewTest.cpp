// The batch figures on the fixture company: the same figures as the
// single-line calculation where the two agree by design, and the job rows.
#include <gtest/gtest.h>

#include <cstdio>

#include "Fixture.h"
#include "calc/BudgetLineCalc.h"
#include "calc/CalcQueues.h"
#include "calc/CalcView.h"

using namespace calctest;
using calc::CalcViewRow;

namespace {

std::vector<CalcViewRow> view(Fixture& f, std::uint32_t limit, const char* filter = "", bool frc = false,
                              bool all = true) {
  calc::ViewRequest req;
  req.fieldReportsCurrent = frc;
  req.allArguments = all;
  req.filter = filter;
  std::vector<CalcViewRow> rows;
  EXPECT_TRUE(calc::calculateView(f.src, req, f.formatById(limit), rows));
  return rows;
}

const CalcViewRow* find(const std::vector<CalcViewRow>& rows, const char* mask) {
  for (const auto& r : rows)
    if (r.EntryMask.clip() == mask) return &r;
  return nullptr;
}

std::vector<std::string> masks(const std::vector<CalcViewRow>& rows) {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.JobID.clip() + "/" + r.EntryMask.clip());
  return v;
}

}  // namespace

TEST(CalcView, OneRowPerJobThenItsLinesInMaskOrder) {
  Fixture f;
  const auto rows = view(f, kNoWindow);
  EXPECT_EQ(masks(rows), (std::vector<std::string>{"J100/", "J100/0101B", "J100/0101L", "J100/0101M", "J100/0102S",
                                                   "J100/0103GA", "J100/0104M"}));
  EXPECT_EQ(rows[0].Billed.value(), D("5000"));
  EXPECT_EQ(rows[0].Received.value(), D("3000"));
  EXPECT_EQ(rows[0].Retained.value(), D("500"));
  EXPECT_TRUE(rows[0].RecordID.blank());
}

namespace {

// Each line's batch row carries the slots the single-line calculation gives
// the same line.
void expectRowsAgree(Fixture& f, const std::string& name, std::uint32_t limit, bool frc) {
  const auto rows = view(f, limit, "", frc);
  for (const auto& line : f.src.lines) {
    SCOPED_TRACE(name + " " + line.EntryMask.clip());
    calc::CalcResults r{};
    JCCOST_Record buf;
    JCLIMITS_Record jcl;
    calc::LineRequest req;
    req.fieldReportsCurrent = frc;
    const std::string id = line.RecordID.str();
    req.recordId = id;
    req.limitId = limit;
    ASSERT_EQ(calc::calculateBudgetLine(f.src, req, buf, jcl, r), 1);
    const CalcViewRow* v = find(rows, line.EntryMask.clip().c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->CalcPercent, r[0]);
    EXPECT_DOUBLE_EQ(v->ProjectedCost.toDouble(), r[1]);
    EXPECT_DOUBLE_EQ(v->CostToDate.toDouble(), r[2]);
    EXPECT_DOUBLE_EQ(v->QuantityToDate.toDouble(), r[3]);
    EXPECT_DOUBLE_EQ(v->FieldReportPercent, r[4]);
    EXPECT_DOUBLE_EQ(v->ProjectedOverrun.toDouble(), r[5]);
    EXPECT_DOUBLE_EQ(v->CurrentVariance.toDouble(), r[6]);
    EXPECT_NEAR(v->CommittedPercent, r[7], 1e-9);
    EXPECT_DOUBLE_EQ(v->CommittedAmount.toDouble(), r[8]);
    EXPECT_DOUBLE_EQ(v->LaborCost.toDouble(), r[10]);
    EXPECT_DOUBLE_EQ(v->BurdenCost.toDouble(), r[11]);
  }
}

}  // namespace

// Where both calculations see the same budget and rules, they agree.
TEST(CalcView, AgreesWithTheSingleLineFigures) {
  struct Case {
    const char* name;
    std::uint32_t limit;
    bool frc;
    std::function<void(Fixture&)> setup;
  } cases[] = {
      {"stored figures", kNoWindow, false, nullptr},
      {"reported percents", kNoWindow, true, nullptr},
      {"date window", kFebDates, false, nullptr},
      {"fiscal period", kPeriod1, false, nullptr},
      {"fiscal periods, reported", kPeriods12, true, nullptr},
      {"unposted timesheets and payables", kNoWindow, false,
       [](Fixture& f) {
         f.formatById(kNoWindow).UDJournal1 = 1;
         f.formatById(kNoWindow).UDJournal2 = 1;
       }},
      {"methods 2", kFebDates, false, [](Fixture& f) { f.src.sys[0].PercentCompleteMethod = 2; }},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.setup) c.setup(f);
    expectRowsAgree(f, c.name, c.limit, c.frc);
  }
}

// The batch figures of two cases, worked by hand from the fixture's rows.
TEST(CalcView, HandWorkedFiguresOfReportedPeriodsAndMethodTwo) {
  struct Line {
    const char* mask;
    double percent;
    const char *projected, *cost, *units;
    double reported;
    const char *overrun, *variance;
    double committedPercent;
    const char *committed, *labour, *burden;
  };
  struct Case {
    const char* name;
    std::uint32_t limit;
    bool frc;
    int method;
    std::vector<Line> lines;
  } cases[] = {
      // Periods 1-2 hold every posted cost row: L 1500 + 2500 / 15 + 25 units,
      // M 1200 + 900 - 100 / 25 + 20 (billing and unposted rows left out),
      // S 3000 + 5000, B 250 + 350. Commitments are the stored ones (no
      // date range). Nothing reported but S and 0104M: the others estimate.
      {"fiscal periods, reported", kPeriods12, true, 1,
       {
           // B by cost in a window: 600 / 1500 = 40%, O = 600 / 40% = 1500.
           {"0101B", 40, "1500", "600", "0", 0, "0", "0", 40, "0", "0", "600"},
           // L 40 of 100 units follows M's 45 (within 10): O = 4000 / 45% =
           // 8888.89, overrun -1111.11, variance 45% of it = -500.
           {"0101L", 45, "8888.89", "4000", "40", 0, "-1111.11", "-500", 45, "0", "4000", "0"},
           // M 45 of 100 units: O = 4444.44, below the floor 6000 - 10%, so
           // O = 6000; variance 2000 - 45% of 6000 = -700.
           {"0101M", 45, "6000", "2000", "45", 0, "0", "-700", 45, "500", "0", "0"},
           // S kept at budget: 8000 / 20000 = 40% raised to its reported 50%;
           // committed (8000 + 12000) / 20000 = 100%; variance 8000 - 10000.
           {"0102S", 50, "20000", "8000", "0", 50, "0", "-2000", 100, "12000", "0", "0"},
           // Nothing to measure by: the budget, at its reported 0%.
           {"0103GA", 0, "1000", "0", "0", 0, "0", "0", 0, "0", "0", "0"},
           // Reported 101% is capped at 100: O = its cost 0, overrun -800.
           {"0104M", 100, "0", "0", "0", 101, "-800", "-800", 100, "0", "0", "0"},
       }},
      // February: L 2500 / 25 units, M 900 - 100 / 20, S 5000, B 350; open
      // orders issued in February commit L 999 and M 700 - 200. Method 2
      // projects the reported cost to complete: only S has one (25000).
      {"methods 2", kFebDates, false, 2,
       {
           // No projection: 0%, overrun -budget, variance the cost.
           {"0101B", 0, "0", "350", "0", 0, "-1500", "350", 0, "0", "0", "350"},
           {"0101L", 0, "0", "2500", "25", 0, "-10000", "2500", 0, "999", "2500", "0"},
           {"0101M", 0, "0", "800", "20", 0, "-6000", "800", 0, "500", "0", "0"},
           // 5000 / 25000 = 20%; overrun 5000, variance 20% of it = 1000.
           {"0102S", 20, "25000", "5000", "0", 0, "5000", "1000", 20, "0", "0", "0"},
           {"0103GA", 0, "0", "0", "0", 0, "-1000", "0", 0, "0", "0", "0"},
           {"0104M", 0, "0", "0", "0", 0, "-800", "0", 0, "0", "0", "0"},
       }},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.src.sys[0].PercentCompleteMethod = c.method;
    const auto rows = view(f, c.limit, "", c.frc);
    for (const Line& l : c.lines) {
      SCOPED_TRACE(std::string(c.name) + " " + l.mask);
      const CalcViewRow* r = find(rows, l.mask);
      ASSERT_NE(r, nullptr);
      EXPECT_DOUBLE_EQ(r->CalcPercent, l.percent);
      EXPECT_EQ(r->ProjectedCost.value(), D(l.projected));
      EXPECT_EQ(r->CostToDate.value(), D(l.cost));
      EXPECT_EQ(r->QuantityToDate.value(), D(l.units));
      EXPECT_DOUBLE_EQ(r->FieldReportPercent, l.reported);
      EXPECT_EQ(r->ProjectedOverrun.value(), D(l.overrun));
      EXPECT_EQ(r->CurrentVariance.value(), D(l.variance));
      EXPECT_DOUBLE_EQ(r->CommittedPercent, l.committedPercent);
      EXPECT_EQ(r->CommittedAmount.value(), D(l.committed));
      EXPECT_EQ(r->LaborCost.value(), D(l.labour));
      EXPECT_EQ(r->BurdenCost.value(), D(l.burden));
    }
  }
}

// The labor line 0101L sorts before its material line 0101M and follows it
// (within the 10-point tolerance) by the material line's ledger units only:
// the material line's unposted payables and field-report quantity are its
// own, never the labor line's.
TEST(CalcView, EachLineKeepsItsOwnUnpostedFiguresAndQuantity) {
  // February payables of the material line: a single-code invoice of 300 /
  // 30 units and a distribution line of 150 / 12.5 units. The subcontract's
  // invoices are dated in February too: the batch leaves out invoices dated
  // outside a date range, the single line does not look at their dates.
  auto materialPayables = [](Fixture& f) {
    for (auto& i : f.src.apib) i.InvoiceDate = day(2024, 2, 7);
    APINVB_Record i;
    i.InvoiceID = 811;
    i.BatchNo = "5";
    i.Kind = "S";
    i.JobID = "J100";
    i.CodeTypeGroup = "0101M";
    i.InvoiceDate = day(2024, 2, 12);
    i.Amount = D("300");
    i.Quantity = D("30");
    f.src.apib.push_back(i);
    APINVB_Record t = i;
    t.InvoiceID = 812;
    t.Kind = "T";
    t.CodeTypeGroup = "";
    t.InvoiceDate = day(2024, 2, 14);
    t.Amount = D("150");
    t.Quantity = D("0");
    f.src.apib.push_back(t);
    APDETB_Record l;
    l.InvoiceID = 812;
    l.DetailType = "Job";
    l.JobID = "J100";
    l.CodeTypeGroup = "0101M";
    l.Amount = D("150");
    l.Quantity = D("12.5");
    f.src.apdb.push_back(l);
    // Under fiscal periods the batch counts no unposted costs; the format
    // there leaves them out, as a bonding format would.
    f.formatById(kFebDates).UDJournal2 = 1;
  };
  auto materialFromFieldReports = [](Fixture& f) {
    for (auto& l : f.src.lines)
      if (l.EntryMask.clip() == "0101M") l.QuantitySource = "F";
  };
  struct Case {
    const char* name;
    std::uint32_t limit;
    bool payables, fieldReports;
    const char *laborPercent, *materialCost, *materialUnits;
  } cases[] = {
      // February: labor 25 units, material ledger 20 -> labor follows to 20;
      // the material line adds its 450 / 42.5 unposted.
      {"date window, material payables", kFebDates, true, false, "20", "1250", "62.5"},
      // ... and its quantity is its stored 45 units plus the unposted 42.5.
      {"date window, payables and field reports", kFebDates, true, true, "20", "1250", "87.5"},
      // Period 1: labor 15 units, material ledger 25 -> labor follows to 25;
      // no unposted figures under fiscal periods; material quantity stored 45.
      {"fiscal period, field reports", kPeriod1, true, true, "25", "1200", "45"},
      {"fiscal period, ledger quantity", kPeriod1, false, false, "25", "1200", "25"},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.payables) materialPayables(f);
    if (c.fieldReports) materialFromFieldReports(f);
    expectRowsAgree(f, c.name, c.limit, false);
    const auto rows = view(f, c.limit);
    SCOPED_TRACE(c.name);
    const CalcViewRow* labor = find(rows, "0101L");
    const CalcViewRow* material = find(rows, "0101M");
    ASSERT_TRUE(labor && material);
    EXPECT_DOUBLE_EQ(labor->CalcPercent, std::stod(c.laborPercent));
    EXPECT_EQ(material->CostToDate.value(), D(c.materialCost));
    EXPECT_EQ(material->QuantityToDate.value(), D(c.materialUnits));
  }
}

// Each line row carries the line's own stored values, field by field.
TEST(CalcView, LineRowsCarryTheStoredValues) {
  Fixture f;
  for (auto& l : f.src.lines)
    if (l.EntryMask.clip() == "0101M") {
      l.InstalledUnits = D("12");
      l.CostToCompleteReported = D("6100");
      l.AddlCostToCompleteReported = D("150");
      l.ExtraCostReported = D("75");
    }
  const auto rows = view(f, kNoWindow);
  const CalcViewRow* m = find(rows, "0101M");
  const CalcViewRow* s = find(rows, "0102S");
  ASSERT_TRUE(m && s);
  EXPECT_EQ(m->JobID.clip(), "J100");
  EXPECT_EQ(m->RecordID.str(), rid("0101", "M"));
  EXPECT_EQ(m->CostCode.clip(), "0101");
  EXPECT_EQ(m->CostType.clip(), "M");
  EXPECT_EQ(m->Budget.value(), D("6000"));
  EXPECT_EQ(m->StoredCostToDate.value(), D("2000"));
  EXPECT_EQ(m->StoredUnitsToDate.value(), D("45"));
  EXPECT_EQ(m->UnitBudget.value(), D("100"));
  EXPECT_EQ(m->CostToCompleteReported.value(), D("6100"));
  EXPECT_EQ(m->AddlCostToCompleteReported.value(), D("150"));
  EXPECT_EQ(m->ExtraCostReported.value(), D("75"));
  EXPECT_EQ(m->InstalledUnits.value(), D("12"));
  EXPECT_EQ(m->CommittedAmount.value(), D("500"));
  EXPECT_EQ(s->ReportedPercent, 50);
  EXPECT_EQ(s->CostToCompleteReported.value(), D("25000"));
  EXPECT_EQ(s->CommittedAmount.value(), D("12000"));
  EXPECT_EQ(s->CostType.clip(), "S");
}

TEST(CalcView, JobRowsInAWindow) {
  struct Case {
    const char* name;
    std::uint32_t limit;
    const char *billed, *received, *retained, *billedThrough, *receivedThrough;
  } cases[] = {
      // The date range's boundary is its own end: through = window totals.
      // Every receipt counts by its own date: 2500 of January's invoice 701
      // received in February among them.
      {"February", kFebDates, "2000", "3800", "200", "2000", "3800"},
      // Periods 1-2, last closed period 1: only January's billing is
      // through it; the receipts are all posted in period 2.
      {"periods 1-2", kPeriods12, "5000", "3800", "500", "3000", "0"},
  };
  for (const auto& c : cases) {
    Fixture f;
    for (int p = 1; p <= 3; ++p) {
      GLFISCAL_Record g;
      g.FiscalPeriod = static_cast<std::uint16_t>(p);
      g.Closed = p == 1 ? 1 : 0;
      f.src.glf.push_back(g);
    }
    const auto rows = view(f, c.limit);
    ASSERT_FALSE(rows.empty());
    const CalcViewRow& j = rows[0];
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(j.EntryMask.blank());
    EXPECT_EQ(j.Billed.value(), D(c.billed));
    EXPECT_EQ(j.Received.value(), D(c.received));
    EXPECT_EQ(j.Retained.value(), D(c.retained));
    EXPECT_EQ(j.BilledThroughBoundary.value(), D(c.billedThrough));
    EXPECT_EQ(j.ReceivedThroughBoundary.value(), D(c.receivedThrough));
  }
}

TEST(CalcView, CostThroughTheLastClosedPeriod) {
  Fixture f;
  for (int p = 1; p <= 3; ++p) {
    GLFISCAL_Record g;
    g.FiscalPeriod = static_cast<std::uint16_t>(p);
    g.Closed = p <= 2 ? 1 : 0;
    f.src.glf.push_back(g);
  }
  f.formatById(kPeriods12).FPTo = 3;
  const auto rows = view(f, kPeriods12);
  const CalcViewRow* l = find(rows, "0101L");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->CostToDate.value(), D("4000"));
  EXPECT_EQ(l->CostThroughBoundary.value(), D("4000"));
  f.src.glf[1].Closed = 0;  // now period 1 is the last closed one
  const auto after = view(f, kPeriods12);  // kept: find() points into it
  const CalcViewRow* l1 = find(after, "0101L");
  ASSERT_NE(l1, nullptr);
  EXPECT_EQ(l1->CostThroughBoundary.value(), D("1500"));
}

// With a date range the boundary is the range's own end, closed periods
// or not: the through-boundary cost is the window's whole cost.
TEST(CalcView, CostThroughTheEndOfADateRange) {
  Fixture f;
  for (int p = 1; p <= 3; ++p) {
    GLFISCAL_Record g;
    g.FiscalPeriod = static_cast<std::uint16_t>(p);
    g.EndDate = day(2024, p + 1, 1) - 1;
    g.Closed = p <= 2 ? 1 : 0;
    f.src.glf.push_back(g);
  }
  f.formatById(kFebDates).DateFrom = day(2024, 1, 1);
  f.formatById(kFebDates).DateTo = day(2024, 2, 28);
  const auto rows = view(f, kFebDates);
  const CalcViewRow* l = find(rows, "0101L");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->CostToDate.value(), D("4000"));
  EXPECT_EQ(l->CostThroughBoundary.value(), D("4000"));
}

TEST(CalcView, CallerFilterAndLinesItLeftOut) {
  Fixture f;
  // Stored figures: only the labor line passes.
  auto rows = view(f, kNoWindow, "JCC:CostType='L'");
  EXPECT_EQ(masks(rows), (std::vector<std::string>{"J100/", "J100/0101L"}));
  // In a window the ledger brings back the lines the filter left out, with
  // their window figures only.
  rows = view(f, kFebDates, "JCC:CostType='L'");
  const CalcViewRow* m = find(rows, "0101M");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CostToDate.value(), D("800"));
  EXPECT_EQ(m->Budget.value(), D("0"));
  EXPECT_EQ(m->RecordID.str(), rid("0101", "M"));
}

TEST(CalcView, QuotesInValuesCannotChangeTheFilters) {
  Fixture f;
  // A second job whose id carries a quote, with one labor line and a
  // February ledger row.
  JCHEADER_Record j;
  j.JobID = "O'BRIEN";
  j.Billed = D("10");
  f.src.jobs.push_back(j);
  JCCOST_Record l;
  l.JobID = "O'BRIEN";
  l.CostCode = "0101";
  l.CostType = "L";
  l.RecordID = calc::recordId("O'BRIEN", "0101", "L", "");
  l.EntryMask = calc::entryMask("0101", "L", "");
  l.CurrentBudget = D("100");
  f.src.lines.push_back(l);
  GLTRANS_Record g;
  g.JournalID = "P/R";
  g.TransDate = day(2024, 2, 3);
  g.Posted = 1;
  g.SubsidiaryID = "J";
  g.SubsidiaryCode = l.RecordID;
  g.JobID = "O'BRIEN";
  g.CostCode = "0101";
  g.CostType = "L";
  g.CreditDebit = "D";
  g.Amount = D("40");
  f.src.gl.push_back(g);
  const auto rows = view(f, kFebDates);
  const CalcViewRow* r = nullptr;
  for (const auto& x : rows)
    if (x.JobID.clip() == "O'BRIEN" && !x.EntryMask.blank()) r = &x;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->CostToDate.value(), D("40"));
  EXPECT_EQ(r->LaborCost.value(), D("40"));
  // The caller's filter is an expression; a value with a quote is data.
  EXPECT_EQ(masks(view(f, kNoWindow, "JCH:JobID='O''BRIEN'")),
            (std::vector<std::string>{"O'BRIEN/", "O'BRIEN/0101L"}));
}

// A filter that does not compile is reported once and ignored, as a view
// whose filter cannot be set: every job and line is calculated.
TEST(CalcView, BadFilterIsReportedAndIgnored) {
  Fixture f;
  const auto all = view(f, kFebDates);
  calc::ViewRequest req;
  req.filter = "JCC:CostType='L' AND (";
  int reported = 0;
  req.badFilter = [&] {
    ++reported;
    EXPECT_EQ(rt::ERRORCODE(), rt::kBadExpression);
  };
  std::vector<CalcViewRow> rows(3);
  EXPECT_FALSE(calc::calculateView(f.src, req, f.formatById(kFebDates), rows));
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(masks(rows), masks(all));
  ASSERT_EQ(rows.size(), all.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].CostToDate.value(), all[i].CostToDate.value());
}

TEST(CalcView, UnpostedBillingsAndOmittedArguments) {
  Fixture f;
  ARINVB_Record b;
  b.InvoiceID = 1;
  b.JobID = "J100";
  b.InvoiceDate = day(2024, 2, 3);
  b.Amount = D("700");
  b.Retention = D("70");
  f.src.arib.push_back(b);
  f.formatById(kNoWindow).SelectedJournalIDs = 1;
  f.formatById(kFebDates).SelectedJournalIDs = 1;
  auto rows = view(f, kNoWindow);
  EXPECT_EQ(rows[0].Billed.value(), D("5700"));
  EXPECT_EQ(rows[0].Retained.value(), D("570"));
  rows = view(f, kFebDates);
  EXPECT_EQ(rows[0].Billed.value(), D("2700"));
  // An omitted argument: stored figures only, whatever the format says.
  rows = view(f, kFebDates, "", false, false);
  EXPECT_EQ(rows[0].Billed.value(), D("5000"));
  EXPECT_EQ(find(rows, "0101L")->CostToDate.value(), D("4000"));
}

TEST(CalcView, PaymentDatesAloneAreNoWindow) {
  Fixture f;
  const auto rows = view(f, kPaidMarch);
  EXPECT_EQ(rows[0].Billed.value(), D("5000"));
  EXPECT_EQ(find(rows, "0102S")->CostToDate.value(), D("8000"));
}

TEST(CalcView, EmptyFilterResultLeavesNoRows) {
  Fixture f;
  EXPECT_TRUE(view(f, kFebDates, "JCH:JobID='NONE'").empty());
}

// A job of thousands of lines: every row, past the first few thousand too,
// in mask order with its own stored and window figures.
TEST(CalcView, ThousandsOfLinesKeepTheirOrderAndFigures) {
  Fixture f;
  constexpr int kLines = 9000;
  auto code = [](int i) {
    char s[8];
    std::snprintf(s, sizeof s, "A%04d", i);
    return std::string(s);
  };
  for (int i = 0; i < kLines; ++i) {
    f.line(code(i).c_str(), "M").CostToDate = rt::Decimal(i);
    // Every thousandth line has 7 of cost on 10 February.
    if (i % 1000 == 999) f.ledger(code(i).c_str(), "M", day(2024, 2, 10), "7", "D", 2);
  }
  const auto rows = view(f, kFebDates);
  ASSERT_EQ(rows.size(), 1u + 6u + kLines);  // the job, the fixture's six lines, the new ones
  for (int i = 0; i < kLines; ++i) {
    const CalcViewRow& r = rows[7 + static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    ASSERT_EQ(r.EntryMask.clip(), code(i) + "M");
    EXPECT_EQ(r.StoredCostToDate.value(), rt::Decimal(i));
    EXPECT_EQ(r.CostToDate.value(), i % 1000 == 999 ? D("7") : D("0"));
  }
}

// A job's projected cost from its stored figures alone is the batch's
// without a format, line for line summed, under every method (the labor
// line following its material line included).
TEST(CalcView, StoredProjectedCostIsTheBatchsWithoutAFormat) {
  for (int method = 1; method <= 4; ++method) {
    SCOPED_TRACE(method);
    Fixture f;
    f.src.sys[0].PercentCompleteMethod = method;
    rt::Decimal batch;
    for (const auto& r : view(f, kNoWindow, "", false, false))
      if (r.JobID.clip() == "J100" && !r.RecordID.blank()) batch = batch + r.ProjectedCost.value();
    std::vector<JCCOST_Record> lines;
    for (const auto& l : f.src.lines)
      if (l.JobID.clip() == "J100") lines.push_back(l);
    EXPECT_EQ(calc::storedProjectedCost(f.src.sys[0], lines), batch);
    EXPECT_FALSE(batch.isZero());
  }
}

namespace {

// A job with one line of its own, beside the fixture's J100.
void addJob(Fixture& f, const char* id, bool withLine) {
  JCHEADER_Record j;
  j.JobID = id;
  f.src.jobs.push_back(j);
  if (!withLine) return;
  JCCOST_Record& l = f.line("0201", "M");
  l.JobID = id;
  l.RecordID = calc::recordId(id, "0201", "M", "");
  l.CurrentBudget = D("700");
}

}  // namespace

// The pass holds a job's rows, not every job's: each job's rows are handed
// on before the next job's ledger is read (the progress names each job as
// its ledger is read).
TEST(CalcView, AJobsRowsGoOnBeforeTheNextJobsLedgerIsRead) {
  Fixture f;
  addJob(f, "J200", true);
  addJob(f, "J300", false);
  calc::ViewRequest req;
  std::size_t handed = 0;
  std::vector<std::string> seen;
  req.progress = [&](double, const std::string& text) { seen.push_back(text + " " + std::to_string(handed)); };
  calc::ViewRun run(f.src, req, f.formatById(kFebDates), [&](const CalcViewRow&) { ++handed; });
  while (run.step()) {
  }
  // J100: its row and six lines; J200: its row and one line; J300: its row.
  EXPECT_EQ(seen, (std::vector<std::string>{"Job: J100 0", "Job: J200 7", "Job: J300 9"}));
  EXPECT_EQ(handed, 10u);
}

// A ledger row of J200 naming J100's line 0104M makes a row of J200 that
// takes that line's stored values, as a line of J200's own would: with its
// units from field reports its quantity in a window is the line's units to
// date (33), not the ledger's (5). A filter that leaves J100 out leaves
// the line's values out too.
TEST(CalcView, ALedgerRowNamingAnotherJobsLineTakesThatLinesStoredValues) {
  Fixture f;
  addJob(f, "J200", false);
  for (auto& l : f.src.lines)
    if (l.EntryMask.clip() == "0104M") {
      l.QuantitySource = "F";
      l.UnitsToDate = D("33");
    }
  f.ledger("0104", "M", day(2024, 2, 12), "50", "D", 2, "5");
  f.src.gl.back().JobID = "J200";
  for (const char* filter : {"", "JCH:JobID <> 'J100'"}) {
    SCOPED_TRACE(filter);
    const auto rows = view(f, kFebDates, filter);
    const CalcViewRow* added = nullptr;
    for (const auto& r : rows)
      if (r.JobID.clip() == "J200" && r.EntryMask.clip() == "0104M") added = &r;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->RecordID.str(), rid("0104", "M"));
    EXPECT_EQ(added->CostToDate.value(), D("50"));
    EXPECT_EQ(added->QuantityToDate.value(), *filter ? D("5") : D("33"));
  }
}
