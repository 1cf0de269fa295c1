// Reports H, F and K add up the labour lines' hours to date as the
// calculation gives them: lines of 10.26 and 20.26 hours make 30.52 at the
// job and the report, not the 30.6 of the lines held at one decimal.
#include <gtest/gtest.h>

#include <string>

#include "ReportFixture.h"

namespace {

rt::Decimal dec(const char* text) {
  rt::Decimal d;
  rt::Decimal::parse(text, d);
  return d;
}

struct Letter {
  const char* type;
  const char* progress;
};

class EstimateHoursTest : public analysistest::AnalysisReportTest, public ::testing::WithParamInterface<Letter> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = GetParam().progress;
    estimateCompany();
    format_.AnalysisType = GetParam().type;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
    changeLine("J1", "01-100", "L", [] { JCC.UnitsToDate = dec("10.26"); });
    budgetLine("J1", "01-200", "L", "", 800, 600, 30, 0);
    changeLine("J1", "01-200", "L", [] { JCC.UnitsToDate = dec("20.26"); });
  }
};

TEST_P(EstimateHoursTest, TotalsAddTheLinesHoursAsCalculated) {
  const std::string text = pdfPages();
  // The job's totals (and the report's where printed), to each report's
  // picture: 30.52 (H) or 30.5 (F, K); never the 30.6 of the lines' 10.3
  // and 20.3.
  int totals = 0;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
    const std::string line = text.substr(start, end - start);
    if (line.find("Job Totals") != std::string::npos && line.find(" 30.5") != std::string::npos) ++totals;
  }
  EXPECT_EQ(totals, 1) << text;
  EXPECT_EQ(text.find(" 30.6"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Letters, EstimateHoursTest,
                         ::testing::Values(Letter{"H", "P672$PROGRESSWINDOW"}, Letter{"F", "P629$PROGRESSWINDOW"},
                                           Letter{"K", "P566$PROGRESSWINDOW"}),
                         [](const ::testing::TestParamInfo<Letter>& i) { return std::string(i.param.type); });

}  // namespace
