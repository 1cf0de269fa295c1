// Report type G end to end: budgets set against costs with the original
// versus current and total over/under columns, "OVER PAID" for a complete
// subcontract over its budget, group-code percentages, the summary by cost
// type, the export lines, and the first page as a picture.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/analysis/Comparison.h"

namespace {

using analysistest::add;
using analysistest::amount;
using analysistest::columns;
using namespace tlyjc;

class ComparisonTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P463$PROGRESSWINDOW";
    add(SYSTEMS, [] {
      SYS.CostCodeLength = 6;
      SYS.PercentCompleteMethod = rt::Decimal(3);  // cost over budget
      SYS.UDCOSTTYPEL = "Labor";
      SYS.UDCOSTTYPES = "Subcontract";
      SYS.UDCOSTTYPEM = "Material";
    });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    line("J1", "01-100", "L", 900, 1000, 1200);
    line("J1", "02-200", "M", 250, 500, 400, 7);
    line("J1", "03-300", "S", 2100, 2000, 2000);
    line("J2", "01-100", "L", 300, 300, 300);
    format_.AnalysisType = "G";
    format_.CostTypeSummary = 1;
  }

  // Changes a stored budget line.
  template <typename Change>
  void change(const char* job, const char* code, Change c) {
    db::OPEN(JCCOST);
    db::SET(JCCOST);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE()) break;
      if (JCC.JobID.clip() == job && JCC.CostCode.clip() == code) {
        c();
        db::PUT(JCCOST);
        break;
      }
    }
    db::CLOSE(JCCOST);
  }

  std::vector<std::string> run() {
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    return exported();
  }
};

// Each line's budget against its cost: remaining, original versus current
// and total over/under worked out from its current budget; the summary by
// cost type in the order L, M, S; the cost-type lines add up to the job's
// totals and the jobs' totals to the grand line, for each of the nine sums.
TEST_F(ComparisonTest, LinesCostTypesAndTotalsAddUp) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Comparison Job Cost Analysis");
  EXPECT_EQ(lines[3], "\t\t% Complete\t\t\tBudget\t\tCurrent\tActual\tProjected\tProjected\tOrig Vs\tTotal");
  EXPECT_EQ(lines[4], "Cost Code\tDescription\tFld Rpt\tCalc\tOriginal\tCurrent\tRemaining\tVariance\t"
                      "Cost To-Date\tCost\tOverrun\tCurrent\tOver/Under");
  const auto first = columns(*find(lines, "01-100 L\t"));
  ASSERT_EQ(first.size(), 13u);
  EXPECT_EQ(first[3], "75");
  EXPECT_EQ(first[4], "1,000.00");
  EXPECT_EQ(first[5], "1,200.00");
  EXPECT_EQ(first[6], "300.00") << "remaining: current 1,200 less cost 900";
  EXPECT_EQ(first[11], "200.00") << "original versus current";
  EXPECT_EQ(amount(first[12]), amount(first[7]) + amount(first[11])) << "total over/under";
  const std::string* labor = find(lines, "\tLabor Subtotal:");
  const std::string* material = find(lines, "\tMaterial Subtotal:");
  const std::string* subcontract = find(lines, "\tSubcontract Subtotal:");
  ASSERT_TRUE(labor && material && subcontract);
  EXPECT_LT(labor, material);
  EXPECT_LT(material, subcontract);
  const auto job1 = columns(*find(lines, "Harbor Tower Job Totals:"));
  const auto job2 = columns(*find(lines, "Mill Street Job Totals:"));
  const auto grand = columns(*find(lines, "Grand Totals for this Report"));
  ASSERT_EQ(job1.size(), 13u);
  EXPECT_EQ(job1[3], "90") << "the job's cost 3,250 over its projected 3,600";
  for (std::size_t c = 4; c <= 12; ++c) {
    EXPECT_EQ(amount(columns(*labor)[c]) + amount(columns(*material)[c]) + amount(columns(*subcontract)[c]),
              amount(job1[c]))
        << c;
    EXPECT_EQ(amount(job1[c]) + amount(job2[c]), amount(grand[c])) << c;
  }
  for (const auto& l : lines) EXPECT_TRUE(l.empty() || l.back() != '\t') << l;
}

TEST(ComparisonRules, OverPaidAndGroupPercent) {
  struct Paid {
    const char* type;
    double variance, percent;
    bool over;
  };
  for (const Paid& p : {Paid{"S", 0.01, 100, true}, Paid{"S", 0.01, 99, false}, Paid{"S", 0, 100, false},
                        Paid{"M", 5, 100, false}})
    EXPECT_EQ(analysis::OverPaid(p.type, rt::Decimal::fromDouble(p.variance), rt::Decimal::fromDouble(p.percent)),
              p.over)
        << p.type << " " << p.variance << " " << p.percent;
  struct Group {
    int cost, budget, percent;
  };
  for (const Group& g : {Group{150, 100, 100}, Group{20, 0, 100}, Group{0, 0, 0}, Group{50, 200, 25}})
    EXPECT_EQ(analysis::GroupCodePercent(rt::Decimal(g.cost), rt::Decimal(g.budget)), rt::Decimal(g.percent))
        << g.cost << "/" << g.budget;
}

// In group-code order the detail level closes each group with its total
// (none before the first); the summary level prints neither lines nor group
// totals, and its job and grand lines are the detail level's.
TEST_F(ComparisonTest, GroupTotalsAtTheDetailLevelOnly) {
  change("J1", "01-100", [] { JCC.GroupCode = "A"; });
  change("J1", "02-200", [] { JCC.GroupCode = "A"; });
  change("J1", "03-300", [] { JCC.GroupCode = "B"; });
  format_.PrintOrder = "G";
  const auto detail = run();
  const std::string* a = find(detail, "\tGroup A Total:");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(columns(*a)[3], "72") << "the group's cost 1,150 over its current budget 1,600";
  EXPECT_NE(find(detail, "\tGroup B Total:"), nullptr);
  format_.LimitID = 6;
  format_.DetailSummary = "S";
  const auto summary = run();
  EXPECT_EQ(find(summary, "\tGroup A Total:"), nullptr);
  EXPECT_EQ(find(summary, "01-100 L"), nullptr);
  for (const char* t : {"Harbor Tower Job Totals:", "Grand Totals for this Report", "\tLabor Subtotal:"})
    EXPECT_EQ(*find(summary, t), *find(detail, t)) << t;
}

// The first page as a picture and as text: columns in order.
TEST_F(ComparisonTest, FirstPageRendered) {
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Comparison Job Cost Analysis"), std::string::npos) << text;
  EXPECT_LT(at("Original"), at("Remaining"));
  EXPECT_LT(at("Remaining"), at("Variance"));
  EXPECT_LT(at("Harbor Tower"), at("Mill Street"));
  EXPECT_NE(at("Subcontract Subtotal:"), std::string::npos);
  EXPECT_NE(at("Grand Totals for this Report"), std::string::npos);
  picture(pdf, "comparison");
}

}  // namespace
