// Reports H, F and K add up the labour lines' hours to date as the
// calculation gives them: lines of 10.26 and 20.26 hours make 30.52 at the
// job and the report, not the 30.6 of the lines held at one decimal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A letter's run on the estimate company's job J1.
template <class Param>
class OneLetterTest : public analysistest::AnalysisReportTest, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = this->GetParam().progress;
    estimateCompany();
    format_.AnalysisType = this->GetParam().type;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
  }
};

class EstimateHoursTest : public OneLetterTest<Letter> {
 protected:
  void SetUp() override {
    OneLetterTest::SetUp();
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

struct HoursLetter {
  const char* type;
  const char* progress;
  // What the job's totals print (the totals line, or for F the line that
  // closes them) of estimated and to-date hours, each at its own picture.
  const char* totals;
};

// Every letter that prints hours totals them from the lines' hours as
// stored (four decimals) and rounds once where it prints: three labour
// lines of 0.0450 budgeted and 0.0450 worked hours are 0.135 hours, which
// the job's totals print as 0.1 at one decimal (0.14 at two), never the
// 0.2 (0.15) of three lines held at 0.05.
class HoursRoundedOnceTest : public OneLetterTest<HoursLetter> {
 protected:
  void SetUp() override {
    OneLetterTest::SetUp();
    format_.ColumnLayout = "25Code 60Desc 20EstQ 20QTD  12Calc%28CBud 28Cost";
    budgetLine("J1", "01-200", "L", "", 800, 600);
    budgetLine("J1", "01-300", "L", "", 800, 600);
    for (const char* code : {"01-100", "01-200", "01-300"})
      changeLine("J1", code, "L", [] {
        JCC.CurrentUnitBudget = dec("0.045");
        JCC.UnitsToDate = dec("0.045");
      });
  }
};

TEST_P(HoursRoundedOnceTest, TotalsAddTheLinesHoursAsStoredAndRoundOnce) {
  const std::vector<std::string> lines = run();
  const auto job = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("Harbor Tower Job Totals:") != std::string::npos; });
  ASSERT_NE(job, lines.end());
  const std::string totals = GetParam().totals;
  const auto shown = std::find_if(job, lines.end(), [&](const std::string& l) {
    return l.find(totals) != std::string::npos || l.empty();
  });
  ASSERT_NE(shown, lines.end());
  EXPECT_NE(shown->find(totals), std::string::npos) << *job;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, HoursRoundedOnceTest,
    ::testing::Values(HoursLetter{"A", "P237$PROGRESSWINDOW", "\t0.1\t0.1\tHours"},
                      HoursLetter{"C", "P100$PROGRESSWINDOW", "\t0.1\t0.1\tHours"},
                      HoursLetter{"F", "P629$PROGRESSWINDOW", "\t0.14\t0.14\tHours"},
                      HoursLetter{"H", "P672$PROGRESSWINDOW", "\t0.14\tHours\t5,700.00\t\t0.1\t"},
                      HoursLetter{"K", "P566$PROGRESSWINDOW", "Totals:\t\t0.1\t0.1\t0.0\t"},
                      HoursLetter{"U", "P343$PROGRESSWINDOW", "Totals:\t0.1\t0.1\t78\t"}),
    [](const ::testing::TestParamInfo<HoursLetter>& i) { return std::string(i.param.type); });

}  // namespace
