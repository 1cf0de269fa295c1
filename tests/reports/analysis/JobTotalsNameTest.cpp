// Under "Print Extended Headers" the job's title band gives way to the
// extended heading; the job's totals still carry the job's name, in every
// letter that prints them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.h"
#include "reports/analysis/ColumnDesigner.h"

namespace {

// Runs one report for each of eleven report letters, all limited to the same job, and scans the
// lines each run returns for that job's totals; the format record is shared, so each pass
// overwrites the settings of the one before.
class JobTotalsNameTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    estimateCompany();
  }
};

TEST_F(JobTotalsNameTest, TheJobTotalsCarryTheJobsNameUnderTheExtendedHeading) {
  struct Case {
    const char* letter;
    const char* progress;
  };
  const Case cases[] = {
      {"V", "P862$PROGRESSWINDOW"}, {"J", "P811$PROGRESSWINDOW"}, {"I", "P772$PROGRESSWINDOW"},
      {"D", "P136$PROGRESSWINDOW"}, {"d", "P382$PROGRESSWINDOW"}, {"H", "P672$PROGRESSWINDOW"},
      {"Q", "P279$PROGRESSWINDOW"}, {"E", "P174$PROGRESSWINDOW"}, {"M", "P531$PROGRESSWINDOW"},
      {"P", "P711$PROGRESSWINDOW"}, {"U", "P343$PROGRESSWINDOW"},
  };
  std::uint32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    // Incremented before use, so the first letter runs as 21 and no two share an id.
    format_.LimitID = ++id;
    format_.AnalysisType = c.letter;
    // The std::string makes == compare text; two plain char pointers would compare addresses.
    format_.ColumnLayout = std::string(c.letter) == "U" ? tlyjc::analysis::kDefaultColumnLayout : "";
    format_.JCJournal = 1;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
    progress_ = c.progress;
    const std::vector<std::string> lines = estimateRun();
    // A report without a totals line leaves both false, so unnamed alone would pass it; named
    // alone would miss a second, nameless line.
    bool named = false, unnamed = false;
    for (const std::string& l : lines) {
      const auto at = l.find("Job Totals:");
      if (at == std::string::npos) continue;
      // Only text ahead of the label counts: "Harbor Tower Job Totals:" passes, a name after it
      // does not.
      const std::string before = l.substr(0, at);
      if (before.find("Harbor Tower") != std::string::npos) named = true;
      else unnamed = true;
    }
    EXPECT_TRUE(named) << "no job totals with the job's name";
    EXPECT_FALSE(unnamed);
  }
}

}  // namespace
