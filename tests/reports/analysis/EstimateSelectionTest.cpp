// Where the estimate reports' selection differs from the other analysis
// reports', on a company file and on the database server: a stored cost to
// date equal to the exception is left out (report B keeps it), and a line
// that reached its projection under "Unfinished Only" still brings its
// labour hours to reports H and F (not to K).
#include <gtest/gtest.h>

#include <memory>

#include "ReportFixture.h"
#include "support/ServerCompany.h"

namespace {

using analysistest::columns;
using namespace tlyjc;

class EstimateSelectionTest : public analysistest::AnalysisReportTest,
                              public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == tlytest::Backend::Server) moveToServer();
    if (HasFatalFailure() || IsSkipped()) return;
    estimateSystems();
    job("J8", "Exception Yard", 1, 0);
    budgetLine("J8", "09-100", "M", "", 500, 200);
    budgetLine("J8", "09-200", "M", "", 500, 201);
    // 10 of 10 hours: done, its cost is its projection.
    budgetLine("J8", "09-300", "L", "", 300, 400, 10, 10);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, EstimateSelectionTest,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(EstimateSelectionTest, CostExceptionAndUnfinishedHours) {
  struct Case {
    const char* type;
    const char* progress;
    bool equalKept;
    // The job's hours column and the hours it shows under "Unfinished Only".
    int hoursColumn;
    const char* unfinishedHours;
  };
  const Case cases[] = {{"B", "P64$PROGRESSWINDOW", true, -1, ""},
                        {"H", "P672$PROGRESSWINDOW", false, 4, "10.00"},
                        {"F", "P629$PROGRESSWINDOW", false, 2, "10.00"},
                        {"K", "P566$PROGRESSWINDOW", false, 2, "0.0"}};
  std::uint32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    progress_ = c.progress;
    format_ = {};
    format_.Report = "Analysis Report";
    format_.DetailSummary = "D";
    format_.TypeL = format_.TypeM = 1;
    format_.AnalysisType = c.type;
    format_.LimitID = ++id;
    format_.CTDException = rt::Decimal(200);
    auto r = estimateRun();
    EXPECT_EQ(find(r, "09-100 M") != nullptr, c.equalKept);
    EXPECT_NE(find(r, "09-200 M"), nullptr);
    if (c.hoursColumn < 0) continue;
    format_.LimitID = ++id;
    format_.CTDException = rt::Decimal();
    format_.Unfinished = 1;
    r = estimateRun();
    EXPECT_EQ(find(r, "09-300 L"), nullptr);
    const std::string* job = nullptr;
    for (const auto& l : r)
      if (l.find("Job Totals:") != std::string::npos) job = &l;
    ASSERT_NE(job, nullptr);
    // Report F's job line follows its six type rows.
    if (*c.type == 'F') job += 6;
    EXPECT_EQ(columns(*job)[static_cast<std::size_t>(c.hoursColumn)], c.unfinishedHours) << *job;
  }
}

}  // namespace
