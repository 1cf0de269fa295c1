// Report type U: the format's column list read, laid out and exported; the
// report run end to end through the dispatcher on the estimate company.
#include <gtest/gtest.h>

#include <algorithm>

#include "ReportFixture.h"
#include "support/PageText.h"
#include "reports/analysis/ColumnDesigner.h"
#include "reports/analysis/UserColumns.h"

namespace {

using namespace tlyjc;
using analysis::LayOutUserColumns;
using analysis::ReadColumnLayout;
using tlytest::columns;

// The column list is read 7 characters an entry to the first blank code or
// the end of its 500 characters; a width that is no number reads 0.
TEST(UserColumnList, EntriesReadToTheFirstBlankCodeOrTheFieldsEnd) {
  struct Case {
    std::string list;
    std::vector<std::pair<int, std::string>> want;
  };
  std::string full;
  for (int i = 0; i < 72; ++i) full += "28Cost ";
  const Case cases[] = {
      {"", {}},
      {"       25Code ", {}},
      {"25Code 60Desc ", {{25, "Code"}, {60, "Desc"}}},
      {"  Cost xxQTD  5 Unit 08Calc%", {{0, "Cost"}, {0, "QTD"}, {5, "Unit"}, {8, "Calc%"}}},
      {"28cost 28Cost", {{28, "cost"}, {28, "Cost"}}},
      {"2", {}},
      {"28Co", {{28, "Co"}}},
      // 71 whole entries in 497 characters, then "28C" cut by the field's end.
      {full, {}},
  };
  for (const Case& c : cases) {
    const auto got = ReadColumnLayout(c.list);
    if (c.list == full) {
      ASSERT_EQ(got.size(), 72u);
      EXPECT_EQ(got.back().code, "C");
      continue;
    }
    std::vector<std::pair<int, std::string>> have;
    for (const auto& e : got) have.emplace_back(e.width, e.code);
    EXPECT_EQ(have, c.want) << "[" << c.list << "]";
  }
}

// Positions, widths and the export heading lines of a list.
TEST(UserColumnList, LayoutPlacesEachEntryAndBuildsTheHeadingLines) {
  const auto d = LayOutUserColumns(analysis::kDefaultColumnLayout, false);
  std::vector<int> xs, widths;
  for (const auto& p : d.columns) {
    ASSERT_NE(p.column, nullptr);
    xs.push_back(p.x);
    widths.push_back(p.width);
  }
  EXPECT_EQ(xs, (std::vector<int>{0, 520, 1740, 2160, 2580, 2900, 3160, 3420, 4000, 4580, 5160, 5740, 6320, 6900}));
  EXPECT_EQ(widths, (std::vector<int>{500, 1200, 400, 400, 300, 240, 240, 560, 560, 560, 560, 560, 560, 560}));
  EXPECT_EQ(d.heading1,
            "\t\tEst.\tQuantity\tUnit\tRep.\tCalc\tOriginal\tCurrent\tRemaining\tCurrent\tActual Cost\tProjected\t"
            "Projected\t");
  EXPECT_EQ(d.heading1.size(), 98u);
  EXPECT_EQ(d.heading2,
            "Cost Code\tDescription\tQuantity\tTo-Date\tName\t% Comp.\t% Comp.\tBudget\tBudget\tBudget\tVariance\t"
            "To-Date\tCost\tOverrun\t");
  EXPECT_EQ(d.heading2.size(), 111u);

  struct Case {
    const char* list;
    bool marked;
    std::vector<std::pair<int, int>> placed;  // x, width of each entry
    std::vector<bool> known;
    const char* heading1;
    const char* heading2;
  };
  const Case cases[] = {
      {"       28Cost ", false, {}, {}, "", ""},
      {"05XXXXX28Cost ", false, {{0, 100}, {120, 560}}, {false, true}, "Actual Cost\t", "To-Date\t"},
      {"28cost 28Cost ", true, {{0, 560}, {580, 560}}, {false, true}, "Actual Cost\t", "To-Date*\t"},
      {"  QTD  abUnit 28Proj ", false, {{0, 0}, {20, 0}, {40, 560}}, {true, true, true},
       "Quantity\tUnit\tProjected\t", "To-Date\tName\tCost\t"},
      {"28Cost 10Code 28Cost ", false, {{0, 560}, {580, 200}, {800, 560}}, {true, true, true},
       "Actual Cost\t\tActual Cost\t", "To-Date\tCost Code\tTo-Date\t"},
  };
  for (const Case& c : cases) {
    const auto l = LayOutUserColumns(c.list, c.marked);
    std::vector<std::pair<int, int>> placed;
    std::vector<bool> known;
    for (const auto& p : l.columns) {
      placed.emplace_back(p.x, p.width);
      known.push_back(p.column != nullptr);
    }
    EXPECT_EQ(placed, c.placed) << c.list;
    EXPECT_EQ(known, c.known) << c.list;
    EXPECT_EQ(l.heading1, c.heading1) << c.list;
    EXPECT_EQ(l.heading2, c.heading2) << c.list;
  }
  // All twenty at the form's widths need 11,600; the last ends at 11,580.
  std::string all;
  for (const auto& c : analysis::ColumnCatalogue()) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%02d%-5s", c.width, c.code);
    all += entry;
  }
  const auto twenty = LayOutUserColumns(all, false);
  ASSERT_EQ(twenty.columns.size(), 20u);
  EXPECT_EQ(twenty.columns.back().x + twenty.columns.back().width, 11580);
  // The heading lines hold 256 characters: a list of 37 descriptions fills
  // them, the rest is cut.
  std::string many;
  for (int i = 0; i < 37; ++i) many += "28Desc ";
  const auto cut = LayOutUserColumns(many, false);
  EXPECT_EQ(cut.heading2.size(), 256u);
  EXPECT_EQ(cut.heading1, std::string(37, '\t'));
}

class UserDefinedTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P343$PROGRESSWINDOW";
    estimateCompany();
    format_.AnalysisType = "U";
    format_.NameTo = "Harbor jobs by code";
    // An unknown code between the vendor and the remaining budget.
    format_.ColumnLayout =
        "25Code 60Desc 20EstQ 20QTD  15Unit 12Calc%28CBud 28Cost 28Proj 28Over 28OvC  28TOU  28CCost28TCost"
        "60Vend 05XXXXX28RBud ";
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
  }
};

// J1's figures, hand-worked (ReportFixture.h): each line's cells in the
// list's order, a tab after each, none for the unknown code; the
// sub-series, series, cost-type and job totals in the same columns.
TEST_F(UserDefinedTest, EveryBandExportedInTheListsColumns) {
  format_.CostTypeSummary = 1;
  const auto lines = run();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Zentrova Builders");
  // Lines reach the export file without trailing blanks.
  EXPECT_EQ(lines[1], "Harbor jobs by code");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "J1  Harbor Tower\t\t\t\t\t\t\tContract:\t50,000.00\t52,500.00");
  EXPECT_EQ(lines[4],
            "\t\tEst.\tQuantity\tUnit\tCalc\tCurrent\tActual Cost\tProjected\tProjected\tOriginal vs.\tTotal\t"
            "Committed\tTotal\tVendor\tRemaining\t");
  EXPECT_EQ(lines[5],
            "Cost Code\tDescription\tQuantity\tTo-Date\tName\t% Comp.\tBudget\tTo-Date\tCost\tOverrun\tCurrent\t"
            "Over/Under\tCosts\tCosts\tInformation\tBudget\t");
  const std::vector<std::string> want = {
      "01-100 L\tLine 01-100\t40.0\t25.0\tHours\t63\t1,200.00\t900.00\t1,440.00\t240.00\t0.00\t150.00\t0.00\t900.00\t"
      "\t300.00\t",
      "\t01-100 Series Subtotal:\t40.0\t25.0\tHours\t63\t1,200.00\t900.00\t1,440.00\t240.00\t0.00\t150.00\t0.00\t"
      "900.00\t\t300.00\t",
      "",
      "01-110 M\tLine 01-110\t0.0\t0.0\t\t40\t500.00\t200.00\t500.00\t0.00\t0.00\t0.00\t0.00\t200.00\t\t300.00\t",
      "\t01-110 Series Subtotal:\t0.0\t0.0\tHours\t40\t500.00\t200.00\t500.00\t0.00\t0.00\t0.00\t0.00\t200.00\t\t"
      "300.00\t",
      "",
      "\t01-000 Series Subtotal:\t40.0\t25.0\tHours\t57\t1,700.00\t1,100.00\t1,940.00\t240.00\t0.00\t150.00\t0.00\t"
      "1,100.00\t\t600.00\t",
      "",
      // The subcontract's vendor in its column; no quantities on its line.
      "02-100 S\tLine 02-100\t\t\t\t75\t2,000.00\t1,500.00\t2,000.00\t0.00\t0.00\t0.00\t0.00\t1,500.00\t"
      "(7) Bayside Concrete\t500.00\t",
  };
  ASSERT_GE(lines.size(), 6u + want.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 6 + static_cast<long>(want.size())), want);
  // The cost types in the order L, M, S, B, the description in its own
  // column, the labour rate under the unit; the job totals.
  EXPECT_EQ(*find(lines, "\tLabor Subtotal:"),
            "\tLabor Subtotal:\t40.0\t25.0\t36.00 per Hour\t\t1,200.00\t900.00\t1,440.00\t240.00\t0.00\t150.00\t0.00\t"
            "900.00\t\t300.00\t");
  EXPECT_EQ(*find(lines, "\tBurden Subtotal:"),
            "\tBurden Subtotal:\t0.0\t0.0\t\t\t400.00\t100.00\t400.00\t0.00\t0.00\t0.00\t0.00\t100.00\t\t300.00\t");
  // Each cost type's line is followed by an empty one.
  for (const char* type : {"\tLabor Subtotal:", "\tMaterial Subtotal:", "\tSubcontract Subtotal:", "\tBurden Subtotal:"}) {
    const std::string* at = find(lines, type);
    ASSERT_NE(at, nullptr) << type;
    ASSERT_LT(at + 1, lines.data() + lines.size());
    EXPECT_EQ(*(at + 1), "") << type;
  }
  EXPECT_EQ(*find(lines, "\tHarbor Tower Job Totals:"),
            "\tHarbor Tower Job Totals:\t40.0\t25.0\tHours\t62\t4,100.00\t2,700.00\t4,340.00\t240.00\t0.00\t150.00\t"
            "0.00\t2,700.00\t\t1,400.00\t");
  // One job named: its grand totals are its own.
  EXPECT_NE(find(lines, "\tGrand Totals this Report\t40.0\t25.0\tHours\t62\t4,100.00\t2,700.00\t4,340.00\t240.00\t"
                        "0.00\t150.00\t0.00\t2,700.00\t\t1,400.00\t"),
            nullptr);
}

// The grand totals close the report whatever the jobs the format names:
// every job, a range or list of one, a range or list of several. J1's cost
// is 2,700.00 of a 4,100.00 budget, J2's 50.00 of none. A range naming no
// job prints nothing: the run says so, counting the 5 budget lines.
TEST_F(UserDefinedTest, GrandTotalsCloseEveryChoiceOfJobs) {
  format_.ColumnLayout = "25Code 60Desc 28CBud 28Cost ";
  struct Case {
    const char* what;
    std::uint8_t selected;
    std::vector<const char*> jobs;  // a range's two ends, or the list
    const char* grand;
  };
  const Case cases[] = {
      {"every job", 0, {}, "\tGrand Totals this Report\t4,100.00\t2,750.00\t"},
      {"a range of one", 1, {"J1", "J1"}, "\tGrand Totals this Report\t4,100.00\t2,700.00\t"},
      {"a list of one", 2, {"J1"}, "\tGrand Totals this Report\t4,100.00\t2,700.00\t"},
      {"a range of several", 1, {"J1", "J2"}, "\tGrand Totals this Report\t4,100.00\t2,750.00\t"},
      {"a list of several", 2, {"J1", "J2"}, "\tGrand Totals this Report\t4,100.00\t2,750.00\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    format_.SelectedJobs = c.selected;
    if (c.selected == 1) {
      format_.JobFrom = c.jobs[0];
      format_.JobTo = c.jobs[1];
    }
    if (c.selected == 2) listJobs(c.jobs);
    const auto lines = run();
    const std::string* grand = find(lines, "\tGrand Totals this Report");
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(*grand, c.grand);
  }
  format_.SelectedJobs = 1;
  format_.JobFrom = "K1";
  format_.JobTo = "K9";
  format_.LimitID = format_.LimitID + 1;
  const auto previews = preview_->runs;
  ui::Script s;
  s.answer(1, "Your Limits have excluded all 5 records!");
  print(s);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Nothing to Print...");
  EXPECT_EQ(preview_->runs, previews) << "no preview opens";
}

// Lines left out by the format's tests, and the totals that still count
// them: the cost exception is strict (a cost of exactly 900.00 is not
// greater than 900.00), a labour line left out as finished keeps its hours,
// summary mode prints no line, and a run over every job closes with the
// grand totals of both jobs.
TEST_F(UserDefinedTest, FormatTestsAndTheTotalsThatCountThem) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<const char*> present, absent;
    // The job totals' estimated and to-date hours and current budget.
    const char* estimated;
    const char* toDate;
    const char* budget;
  };
  const Case cases[] = {
      {"cost to date greater than 900.00", [this] { format_.CTDException = rt::Decimal(900); },
       {"02-100 S\t"}, {"01-100 L\t", "01-110 M\t", "02-200 B\t"}, "0.0", "0.0", "2,000.00"},
      {"summary", [this] { format_.DetailSummary = "S"; },
       {"\t01-000 Series Subtotal:"}, {"01-100 L\t", "02-100 S\t"}, "40.0", "25.0", "4,100.00"},
      // All 40 hours placed: the labour line is finished (its cost reached
      // its projection) and left out, its hours counted.
      {"unfinished only",
       [this] {
         format_.Unfinished = 1;
         changeLine("J1", "01-100", "L", [] { JCC.UnitsToDate = rt::Decimal(40); });
       },
       {"01-110 M\t", "02-100 S\t"}, {"01-100 L\t"}, "40.0", "40.0", "2,900.00"},
  };
  const JCLIMITS_Record base = format_;
  std::uint32_t id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    format_ = base;
    format_.LimitID = ++id;
    c.set();
    const auto lines = run();
    for (const char* p : c.present) EXPECT_NE(find(lines, p), nullptr) << p;
    for (const char* a : c.absent) EXPECT_EQ(find(lines, a), nullptr) << a;
    const std::string* job = find(lines, "\tHarbor Tower Job Totals:");
    ASSERT_NE(job, nullptr);
    const auto cells = columns(*job);
    EXPECT_EQ(cells[2], c.estimated);
    EXPECT_EQ(cells[3], c.toDate);
    EXPECT_EQ(cells[6], c.budget);
  }
}

TEST_F(UserDefinedTest, EveryJobClosesWithTheGrandTotals) {
  format_.SelectedJobs = 0;
  const auto lines = run();
  const std::string* j1 = find(lines, "\tHarbor Tower Job Totals:");
  const std::string* j2 = find(lines, "\tMill Street Job Totals:");
  const std::string* grand = find(lines, "\tGrand Totals this Report");
  ASSERT_TRUE(j1 && j2 && grand);
  const auto a = columns(*j1), b = columns(*j2), g = columns(*grand);
  ASSERT_EQ(g.size(), a.size());
  EXPECT_EQ(g[2], "40.0");
  EXPECT_EQ(g[4], "Hours");
  for (std::size_t i : {6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 15u})
    EXPECT_EQ(analysistest::amount(g[i]), analysistest::amount(a[i]) + analysistest::amount(b[i])) << i;
  // The grand percent of the grand sums: 2,750.00 of 4,390.00.
  EXPECT_EQ(g[5], "63");
  EXPECT_EQ(find(lines, "J3  Quay Road"), nullptr) << "a job without lines is passed over";
}

// The first page portrait and landscape, as pictures and as text: the
// columns in the list's order, an over-paid subcontract's "OVER PAID" with
// its vendor, the totals.
TEST_F(UserDefinedTest, FirstPagePortraitAndLandscape) {
  // 02-100's cost passes its budget: calculated 100 %, variance 500.00.
  changeLine("J1", "02-100", "S", [] { JCC.CostToDate = rt::Decimal(2500); });
  format_.ColumnLayout = "25Code 60Desc 20EstQ 20QTD  15Unit 12Rpt% 12Calc%28OBud 28CBud 28RBud 28Var  28Cost 28Proj 28Over";
  format_.ChangeOrderDetail = 1;
  for (const char* orientation : {"P", "L"}) {
    SCOPED_TRACE(orientation);
    format_.Orientation = orientation;
    format_.LimitID = format_.LimitID + 1;
    const std::string text = firstPageText(*orientation == 'P' ? "user_defined_portrait" : "user_defined_landscape");
    const auto at = [&](const char* t) { return text.find(t); };
    for (const char* t : {"Harbor jobs by code", "Cost Code", "Description", "Est.", "Calc.", "Original", "Remaining",
                          "Variance", "Cost to-Date", "Overrun", "Job #:", "Harbor Tower", "01-100 L", "1,440.00",
                          "OVER PAID", "Bayside Concrete", "Job Totals:"})
      EXPECT_NE(at(t), std::string::npos) << t << "\n" << text;
    // The headings' first row in the list's order.
    const std::size_t row = at("Rpt.");
    ASSERT_NE(row, std::string::npos);
    const std::string line = text.substr(text.rfind('\n', row) + 1, text.find('\n', row) - text.rfind('\n', row));
    std::size_t last = 0;
    for (const char* h : {"Est.", "Quantity", "Unit", "Rpt.", "Calc.", "Original", "Current", "Remaining", "Current",
                          "Actual", "Projected", "Projected"}) {
      const std::size_t p = line.find(h, last);
      ASSERT_NE(p, std::string::npos) << h << " in " << line;
      last = p + 1;
    }
  }
}

// The cost-to-date heading marked for the unposted costs it counts prints
// whole as the page's first column, portrait and landscape.
TEST_F(UserDefinedTest, TheMarkedCostHeadingPrintsWholeAsTheFirstColumn) {
  format_.ColumnLayout = "28Cost 25Code 60Desc 28CBud ";
  format_.UDJournal1 = 1;
  for (const char* orientation : {"P", "L"}) {
    SCOPED_TRACE(orientation);
    format_.Orientation = orientation;
    format_.LimitID = format_.LimitID + 1;
    const std::string text =
        printedPdf(rt::pdfFolder() + "/Job Cost Analysis Report.pdf",
                   *orientation == 'P' ? "user_defined_cost_first" : "user_defined_cost_first_landscape",
                   [this](ui::Script s) { print(s); });
    EXPECT_NE(text.find("Cost to-Date*"), std::string::npos) << text;
  }
}

// Columns past the page's edge are left off it, and the page's limit lines
// name them: the page holds 7,500, and of the longer list Current Variance
// (6,960 to 7,520) and Vendor Information (7,540 to 8,140) end past it (in
// landscape every column grows as the page does); the shorter list fits.
TEST_F(UserDefinedTest, ColumnsLeftOffThePageAreNamedOnIt) {
  const std::string fits = "25Code 60Desc 28CBud 28Cost 28Proj 28Over 28OvC  28TOU  28CCost28TCost28RBud ";
  for (const std::string& layout : {fits + "28Var  30Vend ", fits}) {
    SCOPED_TRACE(layout);
    format_.ColumnLayout = layout;
    format_.LimitID = format_.LimitID + 1;
    const bool tooWide = layout != fits;
    const std::string text = firstPageText(tooWide ? "user_defined_columns_left_off" : "user_defined_columns_fit");
    EXPECT_EQ(text.find("Too wide for the page, left off: Current Variance") != std::string::npos, tooWide) << text;
    EXPECT_EQ(text.find("Vendor Information") != std::string::npos, tooWide) << text;
  }
}

// Under a date window a change-order detail dated (by its header) outside
// it comes off the line's current budget and is not listed; one inside is
// listed after its line; a detail whose header is gone is neither.
TEST_F(UserDefinedTest, ChangeOrdersOfTheDateWindow) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.ChangeOrderDetail = 1;
  estimateLedger("J1", from + 3);
  estimateChangeOrder(1, "J1", "01-110M", "1", "Approved", 100, 0, to + 5);
  estimateChangeOrder(2, "J1", "01-110M", "2", "Pending", 50, 0, from + 2);
  analysistest::add(JCCOD, [] {
    JCCOD.CODID = 99;
    JCCOD.COID = 77;  // no such header
    JCCOD.JobID = "J1";
    JCCOD.CostCode = "01-110M";
    JCCOD.ChangeOrderID = "9";
    JCCOD.BudgetRevisionAmt = rt::Decimal(30);
  });
  const auto lines = run();
  const std::string* line = find(lines, "01-110 M\t");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(columns(*line)[6], "400.00");
  ASSERT_LT(line + 1, lines.data() + lines.size());
  EXPECT_EQ(*(line + 1), "\tC/O: 2 Change 2    Pending\t\t\t\t\t\t50.00");
  EXPECT_EQ(find(lines, "\tC/O: 1 "), nullptr);
  EXPECT_EQ(find(lines, "\tC/O: 9"), nullptr);
}

// In group-code order each code group closes with its totals in the same
// columns, its caption under "Desc"; the lines of a group print together.
TEST_F(UserDefinedTest, GroupOrderTotalsEachCodeGroup) {
  job("J4", "Depot", 1, 0);
  budgetLine("J4", "05-200", "M", "A", 200, 100);
  budgetLine("J4", "05-100", "M", "B", 100, 50);
  format_.JobFrom = format_.JobTo = "J4";
  format_.PrintOrder = "G";
  format_.ColumnLayout = "25Code 60Desc 28CBud 28Cost ";
  const auto lines = run();
  const std::string* a = find(lines, "\tGroup A Total:");
  const std::string* b = find(lines, "\tGroup B Total:");
  ASSERT_TRUE(a && b);
  // The job's first line closes the blank group before it, with nothing
  // in it.
  const std::string* blank = find(lines, "\tGroup  Total:");
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(*blank, "\tGroup  Total:\t0.00\t0.00\t");
  EXPECT_EQ(*(blank + 1), "");
  EXPECT_LT(blank, find(lines, "05-200 M A\t"));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("\tGroup ", 0) == 0; }),
            3);
  EXPECT_EQ(*a, "\tGroup A Total:\t200.00\t100.00\t");
  EXPECT_EQ(*b, "\tGroup B Total:\t100.00\t50.00\t");
  EXPECT_LT(find(lines, "05-200 M A\t"), a);
  EXPECT_LT(a, find(lines, "05-100 M B\t"));
  EXPECT_LT(find(lines, "05-100 M B\t"), b);
}

// The totals' own captions (the series' and job's names, "Subtotal:", "Job
// Totals:", "Group ... Total:", "Grand Totals this Report") print clear of
// the figures of their row whatever the list puts at the left, portrait and
// landscape: with "Cost" first they move right of it, without "Code" and
// "Desc" right of the figures; in the default list they stay where "Code"
// and "Desc" stand ("Subtotal:" at 1,240 of the band, the page's 500 in).
TEST_F(UserDefinedTest, TotalsCaptionsStandClearOfTheirRowsFigures) {
  struct Page {
    int page;
    report::Rect box;
    std::string text;
  };
  const auto isFigure = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789,.-") == std::string::npos &&
           t.find_first_of("0123456789") != std::string::npos;
  };
  const auto isCaption = [](const std::string& t) {
    const auto ends = [&](const std::string& e) { return t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0; };
    return ends(" Series") || ends("Subtotal:") || ends("Job Totals:") || ends(" Total:") || t == "Harbor Tower" ||
           t == "Grand Totals this Report";
  };
  struct Case {
    const char* list;
    const char* order;
    const char* orientation;
  };
  for (const Case& c : {Case{"28Cost 25Code 60Desc 28CBud ", "C", "P"}, Case{"28Cost 25Code 60Desc 28CBud ", "C", "L"},
                        Case{"28Cost 28CBud 28Proj 28Over ", "C", "P"}, Case{"28Cost 28CBud 25Code 60Desc ", "G", "P"},
                        Case{"25Code 60Desc 28CBud 28Cost ", "C", "P"}}) {
    SCOPED_TRACE(std::string(c.list) + " " + c.order + " " + c.orientation);
    format_.ColumnLayout = c.list;
    format_.PrintOrder = c.order;
    format_.Orientation = c.orientation;
    format_.LimitID = format_.LimitID + 1;
    std::vector<Page> texts;
    preview_->act = [&](report::PreviewSession& s) {
      tlytest::forEachText(s, [&](int p, const report::PageData& d, const report::TextOp& t) {
        texts.push_back({p, t.box, d.resolvedText(t)});
      });
    };
    print();
    int captions = 0;
    report::Thou subtotalAt = -1;
    for (const Page& cap : texts) {
      if (!isCaption(cap.text)) continue;
      ++captions;
      if (cap.text == "Subtotal:") subtotalAt = cap.box.x;
      for (const Page& fig : texts)
        if (fig.page == cap.page && isFigure(fig.text) && std::abs(fig.box.y - cap.box.y) < tlytest::kSameRow)
          EXPECT_FALSE(cap.box.x < fig.box.x + fig.box.w && fig.box.x < cap.box.x + cap.box.w)
              << "\"" << cap.text << "\" at " << cap.box.x << " + " << cap.box.w << " over " << fig.text << " at "
              << fig.box.x << " + " << fig.box.w;
    }
    EXPECT_GE(captions, 6);
    if (std::string(c.list).rfind("25Code 60Desc", 0) == 0) { EXPECT_EQ(subtotalAt, 500 + 1240); }
  }
}

}  // namespace
