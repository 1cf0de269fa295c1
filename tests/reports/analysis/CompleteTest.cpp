// Report type A end to end: quantities or vendor per line, hours and seven
// money sums at every level, the cost-type summary with the labor rate,
// change orders after their line or in a section after the base costs, the
// grand totals' two forms, the export lines and the first page.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/analysis/Complete.h"
#include "rt/Strings.h"

namespace {

using analysistest::add;
using analysistest::amount;
using analysistest::columns;
using namespace tlyjc;

ChangeOrderDetailRow row(const char* code, const char* id, const char* status, const char* description,
                         const char* lineDescription = "") {
  ChangeOrderDetailRow r{};
  r.COSTCODE = code;
  r.CHANGEORDERID = id;
  r.STATUS = status;
  r.DESCRIPTION = description;
  r.COSTCODEDESCRIPTION = lineDescription;
  return r;
}

TEST(CompleteTexts, ChangeOrderHeadingsAndRows) {
  struct Case {
    ChangeOrderDetailRow r;
    const char* afterLine;
    const char* byCostCode;
    const char* byChangeOrder;
  };
  const Case cases[] = {
      {row("01-100L", "12", "Approved", "Extra footing", "Footings"), "App. Change Order 12 (Extra footing)",
       "01-100 L - App. - 12 (Extra footing)", "01-100 L  Footings"},
      {row("01-100L", "7", "Internal", "Shop drawings", "Footings"), "Int. Change Order 7 (Shop drawings)",
       "01-100 L - Int. - 7 (Shop drawings)", "01-100 L  Footings"},
      {row("01-100L", "", "Manual", "Manual Budget Change", "Footings"), "Manual Budget Change",
       "01-100 L - Man. -  (Manual Budget Change)", "01-100 L  Footings"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(analysis::ChangeOrderRowHeading(c.r), c.afterLine);
    EXPECT_EQ(analysis::ChangeOrderSectionRow(c.r, 6, true), c.byCostCode);
    EXPECT_EQ(rt::CLIP(analysis::ChangeOrderSectionRow(c.r, 6, false)), c.byChangeOrder);
  }
  EXPECT_EQ(analysis::ChangeOrderSectionHeading(cases[0].r), "Approved Change Order 12 (Extra footing)");
  // Cut to 70 characters.
  const auto longRow = row("01-100L", "12", "Approved", std::string(60, 'x').c_str());
  EXPECT_EQ(analysis::ChangeOrderRowHeading(longRow).size(), 70u);
  EXPECT_EQ(analysis::ChangeOrderSectionHeading(longRow).size(), 70u);
}

TEST(CompleteTexts, GrandTotalsFormAndHourlyRate) {
  using analysis::GrandFigures;
  struct Case {
    const char* what;
    GrandFigures g;
    bool portrait;
    bool twoRows;
  };
  const rt::Decimal d0;
  auto fig = [&](int field, std::int64_t v) {
    GrandFigures g{d0, d0, d0, d0, d0, d0, d0, d0};
    rt::Decimal* f[] = {&g.hoursToDate, &g.original, &g.current, &g.remaining,
                        &g.variance,    &g.costToDate, &g.projected, &g.overrun};
    *f[field] = rt::Decimal(v);
    return g;
  };
  const Case cases[] = {
      {"small", fig(2, 1000), true, false},
      {"hours 100,000", fig(0, 100000), true, true},
      {"hours 99,999", fig(0, 99999), true, false},
      {"same in landscape", fig(0, 100000), false, false},
      {"original of eight nines", fig(1, 99999999), true, false},
      {"original above eight nines", fig(1, 100000000), true, true},
      {"current above seven nines", fig(2, 10000000), true, true},
      {"negative variance too wide", fig(4, -10000000), true, true},
      {"overrun of seven nines", fig(7, 9999999), true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(analysis::TwoRowGrandTotals(c.portrait, c.g), c.twoRows) << c.what;
  EXPECT_EQ(analysis::HourlyRate(rt::Decimal(1700), rt::Decimal(40)), "42.50 per Hour");
  EXPECT_EQ(analysis::HourlyRate(rt::Decimal(1234567), rt::Decimal(1)), "1,234,567.00 per Hour");
  EXPECT_EQ(analysis::HourlyRate(rt::Decimal(100), rt::Decimal()), "");
  EXPECT_EQ(analysis::HourlyRate(rt::Decimal(), rt::Decimal(5)), "");
}

class CompleteTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P237$PROGRESSWINDOW";
    seriesOfFourSystems([] { SYS.UDCOSTTYPE = "Burden"; });
    add(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
      JCH.OriginalContract = rt::Decimal(50000);
      JCH.CurrentContract = rt::Decimal(52500);
    });
    job("J2", "Mill Street", 1, 0);
    // Met in the order S, L, B within the job; L prints first.
    line("J1", "01-050", "S", 900, 1500, 1500, 7);
    // A subcontract's budget changes are measured from its contract.
    lineChangeOrders("J1", "01-050", "S", 0, 0, 1500);
    line("J1", "01-100", "L", 1700, 1000, 1200, 0, 40, 40);
    line("J1", "02-100", "B", 300, 400, 400);
    line("J1", "02-200", "M", 100, 200, 200, 7);
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Bayside Concrete";
    });
    format_.AnalysisType = "A";
    format_.CostTypeSummary = 1;
  }

  void changeOrder(std::int32_t coid, std::int32_t codid, const char* job, const char* code, const char* number,
                   const char* status, const char* description, int amount, int units, std::int32_t date = 0) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = number;
      JCCOH.Description = description;
      JCCOH.Status = status;
      JCCOH.OriginationDate = date ? date : rt::DATE(3, 10, 2026);
    });
    add(JCCOD, [&] {
      JCCOD.CODID = codid;
      JCCOD.COID = coid;
      JCCOD.JobID = job;
      JCCOD.CostCode = code;
      JCCOD.ChangeOrderID = number;
      JCCOD.BudgetRevisionAmt = rt::Decimal(amount);
      JCCOD.QuantityRevisionAmt = rt::Decimal(units);
    });
  }
  // The budget line's stored change-order sum (and current budget).
  void lineChangeOrders(const char* job, const char* code, const char* type, int amount, int current = 0,
                        int contract = 0) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = type;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      ASSERT_EQ(rt::ERRORCODE(), 0);
      if (JCC.CostCode.clip() == code && JCC.CostType.clip() == type) break;
    }
    JCC.ChangeOrders = rt::Decimal(amount);
    if (current) JCC.CurrentBudget = rt::Decimal(current);
    if (contract) JCC.OriginalContract = rt::Decimal(contract);
    db::PUT(JCCOST);
    db::CLOSE(JCCOST);
  }

  // A window of March 2026, J1 with a ledger row in it.
  void marchWindow() {
    add(GLTRANS, [] {
      GLT.JobID = "J1";
      GLT.TransDate = rt::DATE(3, 15, 2026);
    });
    format_.SelectedDates = 1;
    format_.DateFrom = rt::DATE(3, 1, 2026);
    format_.DateTo = rt::DATE(3, 31, 2026);
  }
  std::vector<std::string> run() {
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    return exported();
  }
  // The lines from the first starting with `from` up to the next job's
  // title (or the end).
  static std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& from) {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines) {
      if (!in && l.rfind(from, 0) == 0) in = true;
      if (in) out.push_back(l);
    }
    return out;
  }
};

TEST_F(CompleteTest, LinesHoursCostTypesAndTotalsExported) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Complete Job Cost Analysis");
  EXPECT_EQ(lines[3], "\t\tQuantity\t\t\t% Complete\t\t\tBudget\t\tCurrent\tActual\tProjected\tProjected");
  EXPECT_EQ(lines[4],
            "Cost Code\tDescription\tEstimate\tTo-Date\t\tReport\tCalc\tOriginal\tCurrent\tRemaining\tVariance\t"
            "Cost to Date\tCost\tOverrun");
  // The title line carries the contract.
  const std::string* title = find(lines, "J1  Harbor Tower");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(columns(*title), (std::vector<std::string>{"J1  Harbor Tower", "", "", "", "", "", "", "Contract:",
                                                       "50,000.00", "52,500.00"}));
  // A subcontract line and any line with a vendor print the vendor; the
  // others their quantities. Fourteen columns, never a trailing tab.
  struct Want {
    const char* start;
    const char* c2;
    const char* c3;
    const char* c4;
  };
  std::vector<std::vector<std::string>> costLines;
  for (const Want& w : {Want{"01-050 S\t", "Bayside Concrete", "", ""}, Want{"01-100 L\t", "40.0", "40.0", ""},
                        Want{"02-100 B\t", "0.0", "0.0", ""}, Want{"02-200 M\t", "Bayside Concrete", "", ""}}) {
    const std::string* l = find(lines, w.start);
    ASSERT_NE(l, nullptr) << w.start;
    const auto c = columns(*l);
    ASSERT_EQ(c.size(), 14u) << *l;
    EXPECT_EQ(c[2], w.c2) << *l;
    EXPECT_EQ(c[3], w.c3) << *l;
    EXPECT_EQ(c[4], w.c4) << *l;
    // Remaining = current - cost to date.
    EXPECT_EQ(amount(c[9]), amount(c[8]) - amount(c[11])) << *l;
    costLines.push_back(c);
  }
  // Without a breakdown the current budget is the stored one.
  EXPECT_EQ(costLines[1][8], "1,200.00");
  // Hours of labor lines only, at every level; the money sums add up.
  const std::string* job = find(lines, "Harbor Tower Job Totals:");
  ASSERT_NE(job, nullptr);
  const auto j = columns(*job);
  ASSERT_EQ(j.size(), 14u);
  EXPECT_EQ(j[2], "40.0");
  EXPECT_EQ(j[3], "40.0");
  EXPECT_EQ(j[4], "Hours");
  for (std::size_t c = 7; c <= 13; ++c) {
    rt::Decimal sum;
    for (const auto& l : costLines) sum = sum + amount(l[c]);
    EXPECT_EQ(amount(j[c]), sum) << c;
  }
  // The job's percent: cost to date over projected cost, a whole percent.
  EXPECT_EQ(amount(j[6]), (amount(j[11]) * rt::Decimal(100) / amount(j[12])).rescaled(0));
  for (const char* s : {"01-000 Series Subtotal:", "02-000 Series Subtotal:"}) EXPECT_NE(find(lines, s), nullptr) << s;
  EXPECT_EQ(columns(*find(lines, "01-000 Series Subtotal:"))[2], "40.0");
  EXPECT_EQ(columns(*find(lines, "02-000 Series Subtotal:"))[2], "0.0");
  // Cost types in the order L, M, S, B; the rate only for labor.
  std::vector<std::string> order;
  for (const auto& l : lines)
    if (l.find(" Subtotal:") != std::string::npos && l[0] == '\t' && l.find("Series") == std::string::npos)
      order.push_back(columns(l)[1]);
  EXPECT_EQ(order, (std::vector<std::string>{"Labor Subtotal:", "Material Subtotal:", "Subcontract Subtotal:",
                                             "Burden Subtotal:"}));
  const auto labor = columns(*find(lines, "\tLabor Subtotal:"));
  EXPECT_EQ(labor[4], "42.50 per Hour");
  EXPECT_EQ(labor[2], "40.0");
  EXPECT_EQ(columns(*find(lines, "\tBurden Subtotal:"))[4], "");
  // The grand line equals the job's (the other job has no line).
  const std::string* grand = find(lines, "Grand Totals this Report");
  ASSERT_NE(grand, nullptr);
  const auto g = columns(*grand);
  EXPECT_EQ(std::vector<std::string>(g.begin() + 2, g.end()), std::vector<std::string>(j.begin() + 2, j.end()));
  EXPECT_EQ(find(lines, "J2  Mill Street"), nullptr) << "a job without selected lines is passed over";
  for (const auto& l : lines) EXPECT_TRUE(l.empty() || l.back() != '\t') << l;
}

// "After Each Code": the line's estimate loses the change order's units,
// the change-order row shows them; hour sums keep the stored budget, the
// cost-type summary the reduced one. The current budget is the calculated
// one (original plus approved change orders).
TEST_F(CompleteTest, ChangeOrdersAfterEachCode) {
  changeOrder(1, 11, "J1", "01-100L", "12", "Approved", "Extra footing", 200, 10);
  changeOrder(2, 12, "J1", "01-100L", "13", "Pending", "Not yet", 50, 5);
  lineChangeOrders("J1", "01-100", "L", 200);
  format_.ChangeOrderDetail = 1;
  const auto lines = run();
  const std::string* l = find(lines, "01-100 L\t");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(columns(*l)[2], "30.0");
  EXPECT_EQ(columns(*l)[8], "1,200.00");
  const std::string* co = find(lines, "\tApp. Change Order 12 (Extra footing)");
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(l + 1, co) << "the row follows its line";
  const auto c = columns(*co);
  ASSERT_EQ(c.size(), 12u) << *co;
  EXPECT_EQ(c[2], "10.0");
  EXPECT_EQ(c[8], "200.00");
  EXPECT_EQ(c[9], "0.00") << "no separate costing: nothing remains";
  EXPECT_EQ(c[11], "0.00");
  EXPECT_EQ(find(lines, "\tPen."), nullptr) << "pending change orders are never listed";
  EXPECT_EQ(columns(*find(lines, "Harbor Tower Job Totals:"))[2], "40.0");
  EXPECT_EQ(columns(*find(lines, "01-000 Series Subtotal:"))[2], "40.0");
  EXPECT_EQ(columns(*find(lines, "\tLabor Subtotal:"))[2], "30.0");
  // At the summary level no change order is listed.
  format_.LimitID = 6;
  format_.DetailSummary = "S";
  EXPECT_EQ(find(run(), "\tApp. Change Order"), nullptr);
}

// A date window without a breakdown: an approved change order dated after
// the window lowers the current budget and the estimate; one dated before
// it does not.
TEST_F(CompleteTest, DateWindowBacksOutLaterChangeOrders) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  changeOrder(1, 11, "J1", "01-100L", "12", "Approved", "Later", 150, 6, to + 3);
  changeOrder(2, 12, "J1", "01-100L", "11", "Approved", "Earlier", 50, 4, from - 3);
  lineChangeOrders("J1", "01-100", "L", 200);
  marchWindow();
  const auto lines = run();
  const std::string* l = find(lines, "01-100 L\t");
  ASSERT_NE(l, nullptr);
  const auto c = columns(*l);
  EXPECT_EQ(c[2], "34.0");
  EXPECT_EQ(c[8], "1,050.00");
}

// Under a date window the job's title carries one contract, on the page and
// in the export: the current contract less the approved change order made
// after the window (52,500.00 - 1,500.00).
TEST_F(CompleteTest, DateWindowTitleExportsTheContractThePagePrints) {
  const rt::Date to = rt::DATE(3, 31, 2026);
  add(JCCOH, [&] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = "12";
    JCCOH.Status = "Approved";
    JCCOH.OriginationDate = to + 3;
    JCCOH.ApprovedAmt = rt::Decimal(1500);
  });
  marchWindow();
  const auto lines = run();
  const std::string* title = find(lines, "J1  Harbor Tower");
  ASSERT_NE(title, nullptr);
  const auto c = columns(*title);
  ASSERT_EQ(c.size(), 10u) << *title;
  EXPECT_EQ(c[8], "50,000.00");
  EXPECT_EQ(c[9], "51,000.00");
  format_.LimitID = format_.LimitID + 1;
  const std::string page = pdfPages();
  EXPECT_NE(page.find("51,000.00"), std::string::npos) << page;
  EXPECT_EQ(page.find("52,500.00"), std::string::npos);
}

// The section after the base costs, sorted by change order: manual rows
// first without a heading, each change order headed and totalled, the
// totals of all; each job totals its own rows.
TEST_F(CompleteTest, SectionSortedByChangeOrder) {
  job("J3", "Quay Road", 1, 0);
  line("J3", "05-100", "M", 10, 100, 130);
  changeOrder(1, 11, "J1", "01-100L", "12", "Approved", "Extra footing", 150, 0);
  changeOrder(2, 12, "J1", "02-200M", "12", "Approved", "Extra footing", 30, 0);
  changeOrder(3, 13, "J1", "01-100L", "9", "Internal", "Shop drawings", 20, 0);
  changeOrder(4, 14, "J3", "05-100M", "4", "Approved", "Gate", 30, 0);
  lineChangeOrders("J1", "01-100", "L", 170);
  lineChangeOrders("J1", "02-200", "M", 30, 230);
  format_.ChangeOrderDetail = 2;
  const auto lines = run();
  const auto j1 = after(lines, "Harbor Tower Base Totals:");
  ASSERT_FALSE(j1.empty());
  // The manual row of 01-100 L (1,200 - 1,000 - 170 = 30) comes first.
  std::vector<std::string> seen;
  for (const auto& l : j1) {
    if (l.rfind("Harbor Tower Job Totals:", 0) == 0) break;
    if (!l.empty()) seen.push_back(columns(l)[0] + "|" + columns(l)[1]);
  }
  const std::vector<std::string> want = {
      "Harbor Tower Base Totals:|",
      "|01-100 L  Line 01-100",
      "|Change Order Total:",
      "|Approved Change Order 12 (Extra footing)",
      "|01-100 L  Line 01-100",
      "|02-200 M  Line 02-200",
      "|Change Order Total:",
      "|Internal Change Order 9 (Shop drawings)",
      "|01-100 L  Line 01-100",
      "|Change Order Total:",
      "Totals for All Change Orders:|",
  };
  EXPECT_EQ(seen, want);
  // Totals are the listed rows' current budgets (30, 180, 20; all 230).
  std::vector<std::string> totals;
  for (const auto& l : j1) {
    if (l.rfind("Harbor Tower Job Totals:", 0) == 0) break;
    if (l.find("Change Order Total:") != std::string::npos || l.rfind("Totals for All", 0) == 0)
      totals.push_back(columns(l)[8]);
  }
  EXPECT_EQ(totals, (std::vector<std::string>{"30.00", "180.00", "20.00", "230.00"}));
  // Without separate costing the rows change no job sum.
  EXPECT_EQ(columns(*find(lines, "Harbor Tower Base Totals:"))[8],
            columns(*find(lines, "Harbor Tower Job Totals:"))[8]);
  // The next job starts its own change-order sums.
  const std::string* q = find(lines, "Totals for All Change Orders:\t\t\t\t\t\t\t\t30.00");
  EXPECT_NE(q, nullptr) << "Quay Road totals its own change order";
}

// Sorted by cost code: one heading, rows of one line by detail id with the
// manual row first; internal change orders kept in base costs follow their
// line and leave the section; a job whose rows are all internal then has no
// section at all.
TEST_F(CompleteTest, SectionSortedByCostCodeAndInternalKeptInBase) {
  changeOrder(1, 21, "J1", "01-100L", "12", "Approved", "Extra footing", 150, 0);
  changeOrder(2, 13, "J1", "01-100L", "9", "Internal", "Shop drawings", 20, 0);
  lineChangeOrders("J1", "01-100", "L", 170);
  format_.ChangeOrderDetail = 3;
  auto lines = run();
  std::vector<std::string> rows;
  for (const auto& l : after(lines, "\tChange Orders"))
    if (l.rfind("\t01-100 L - ", 0) == 0) rows.push_back(columns(l)[1]);
  EXPECT_EQ(rows, (std::vector<std::string>{"01-100 L - Man. -  (Manual Budget Change)",
                                            "01-100 L - Int. - 9 (Shop drawings)",
                                            "01-100 L - App. - 12 (Extra footing)"}));
  EXPECT_EQ(find(lines, "\tChange Order Total:"), nullptr) << "no subtotal per change order";

  format_.LimitID = 6;
  format_.SelectedEquipment = 1;
  lines = run();
  const std::string* line = find(lines, "01-100 L\t");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(*(line + 1), "\tInt. Change Order 9 (Shop drawings)\t0.0\t0.0\t\t\t\t\t20.00\t0.00\t\t0.00");
  rows.clear();
  for (const auto& l : after(lines, "\tChange Orders"))
    if (l.rfind("\t01-100 L - ", 0) == 0) rows.push_back(columns(l)[1]);
  EXPECT_EQ(rows, (std::vector<std::string>{"01-100 L - Man. -  (Manual Budget Change)",
                                            "01-100 L - App. - 12 (Extra footing)"}));

  // Only internal rows (and no manual change): no base totals, no section.
  format_.LimitID = 7;
  db::OPEN(JCCOD);
  db::CLEAR(JCCOD);
  JCCOD.CODID = 21;
  db::GET(JCCOD, JCCOD_KEYCODID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  db::DELETE(JCCOD);
  db::CLOSE(JCCOD);
  lineChangeOrders("J1", "01-100", "L", 200);
  db::OPEN(JCCOD);
  db::CLEAR(JCCOD);
  JCCOD.CODID = 13;
  db::GET(JCCOD, JCCOD_KEYCODID);
  JCCOD.BudgetRevisionAmt = rt::Decimal(200);
  db::PUT(JCCOD);
  db::CLOSE(JCCOD);
  lines = run();
  EXPECT_EQ(find(lines, "Harbor Tower Base Totals:"), nullptr);
  EXPECT_EQ(find(lines, "\tChange Orders"), nullptr);
  EXPECT_NE(find(lines, "\tInt. Change Order 9 (Shop drawings)"), nullptr);
}

// Separate change-order costing: the rows carry their own cost, what
// remains of them, and add to the series, job and grand sums.
TEST_F(CompleteTest, SeparateCostingAddsListedRows) {
  db::OPEN(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.SeparateChangeOrderCosts = 1;
  db::PUT(SYSTEMS);
  db::CLOSE(SYSTEMS);
  changeOrder(1, 11, "J1", "01-100L", "12", "Approved", "Extra footing", 200, 10);
  db::OPEN(JCCOD);
  db::CLEAR(JCCOD);
  JCCOD.CODID = 11;
  db::GET(JCCOD, JCCOD_KEYCODID);
  JCCOD.CostToDate = rt::Decimal(80);
  db::PUT(JCCOD);
  db::CLOSE(JCCOD);
  lineChangeOrders("J1", "01-100", "L", 200);
  format_.ChangeOrderDetail = 1;
  const auto lines = run();
  const auto co = columns(*find(lines, "\tApp. Change Order 12 (Extra footing)"));
  EXPECT_EQ(co[8], "200.00");
  EXPECT_EQ(co[9], "120.00");
  EXPECT_EQ(co[11], "80.00");
  const auto line = columns(*find(lines, "01-100 L\t"));
  const auto series = columns(*find(lines, "01-000 Series Subtotal:"));
  // The series adds the row's current budget and cost; its percent stays
  // what the lines made it.
  EXPECT_EQ(amount(series[8]), amount(columns(*find(lines, "01-050 S\t"))[8]) + amount(line[8]) + amount("200.00"));
  EXPECT_EQ(amount(series[11]),
            amount(columns(*find(lines, "01-050 S\t"))[11]) + amount(line[11]) + amount("80.00"));
}

// A format naming one job prints no grand totals; all jobs print them.
TEST_F(CompleteTest, GrandTotalsUnlessOneJobIsNamed) {
  struct Case {
    int selected;
    const char* from;
    const char* to;
    bool grand;
  };
  std::uint32_t id = 5;
  for (const Case& c : {Case{1, "J1", "J1", false}, Case{1, "J1", "J2", true}, Case{0, "", "", true}}) {
    format_.LimitID = ++id;
    format_.SelectedJobs = static_cast<std::uint8_t>(c.selected);
    format_.JobFrom = c.from;
    format_.JobTo = c.to;
    EXPECT_EQ(find(run(), "Grand Totals this Report") != nullptr, c.grand) << c.from << c.to;
  }
}

// The first page as a picture and as text: columns in order, the contract
// on the title, the cost-type summary and the grand line.
TEST_F(CompleteTest, FirstPageRendered) {
  changeOrder(1, 11, "J1", "01-100L", "12", "Approved", "Extra footing", 200, 10);
  lineChangeOrders("J1", "01-100", "L", 200);
  format_.ChangeOrderDetail = 2;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Complete Job Cost Analysis"), std::string::npos) << text;
  for (const char* t : {"Estimate", "Report", "Original", "Remaining", "Variance", "Cost to-Date", "Overrun",
                        "Contract:", "52,500.00", "Bayside Concrete", "Labor Subtotal:", "42.50 per Hour",
                        "Base Totals:", "Approved Change Order 12 (Extra footing)", "Totals for All Change Orders:",
                        "Job Totals:", "Grand Totals this Report"})
    EXPECT_NE(at(t), std::string::npos) << t;
  EXPECT_LT(at("Estimate"), at("Original"));
  EXPECT_LT(at("Original"), at("Overrun"));
  EXPECT_LT(at("Base Totals:"), at("Totals for All Change Orders:"));
  EXPECT_LT(at("Totals for All Change Orders:"), at("Job Totals:"));
  picture(pdf, "complete");
}

}  // namespace
