// Reports H, F, K, the budget listings R, Q, E, the cost sheets O and N,
// the trade analysis M, the user-defined U, the subcontract commitments V,
// the purchase-order review d and the cost vs. revenue J through the
// dispatcher alike: mailed from the preview, unattended into their PDF,
// nothing to print, and cancelled in the middle of a long run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ReportFixture.h"
#include "report/PdfFile.h"

namespace {

using namespace tlyjc;

struct Letter {
  const char* type;
  const char* progress;
};
const Letter kLetters[] = {{"H", "P672$PROGRESSWINDOW"}, {"F", "P629$PROGRESSWINDOW"}, {"K", "P566$PROGRESSWINDOW"},
                           {"L", "P749$PROGRESSWINDOW"}, {"P", "P711$PROGRESSWINDOW"},
                           {"R", "P317$PROGRESSWINDOW"}, {"Q", "P279$PROGRESSWINDOW"}, {"E", "P174$PROGRESSWINDOW"},
                           {"O", "P607$PROGRESSWINDOW"}, {"M", "P531$PROGRESSWINDOW"},
                           {"N", "P502$PROGRESSWINDOW"},
                           {"U", "P343$PROGRESSWINDOW"},
                           {"V", "P862$PROGRESSWINDOW"}, {"d", "P382$PROGRESSWINDOW"},
                           {"J", "P811$PROGRESSWINDOW"}};

class EstimateRunsTest : public analysistest::AnalysisReportTest, public ::testing::WithParamInterface<Letter> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = GetParam().progress;
    estimateCompany();
    format_.AnalysisType = GetParam().type;
    // The mail client: records what it was given.
    const std::string tool = dir_.file("xdg-email");
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << dir_.file("mail.txt")
                        << "'; done\n";
    ::chmod(tool.c_str(), 0755);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    UNIVERSALREPORT = 0;
    EMAILME = 0;
    AnalysisReportTest::TearDown();
  }
  std::string pdf() const { return rt::pdfFolder() + "/Job Cost Analysis Report.pdf"; }
  std::string oldPath_;
};

TEST_P(EstimateRunsTest, MailedFromThePreview) {
  preview_->act = [](report::PreviewSession& s) { s.choose(0); };
  print();
  ASSERT_TRUE(std::filesystem::exists(pdf()));
  EXPECT_NE(tlytest::slurp(dir_.file("mail.txt")).find(pdf()), std::string::npos);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

TEST_P(EstimateRunsTest, UnattendedIntoItsPdf) {
  UNIVERSALREPORT = 1;
  print();
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_TRUE(messages_.empty());
  ASSERT_TRUE(std::filesystem::exists(pdf()));
  EXPECT_GE(report::pdfPageCount(pdf()), 1);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

TEST_P(EstimateRunsTest, NothingToPrintCountsTheBudgetLines) {
  if (std::string(GetParam().type) == "M") GTEST_SKIP() << "the trade analysis always closes with its totals";
  if (std::string(GetParam().type) == "N") GTEST_SKIP() << "the payables cost sheet says the loaded texts";
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "K1";
  ui::Script s;
  s.answer(1, "Your Limits have excluded all 5 records!");
  print(s);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Nothing to Print...");
  EXPECT_EQ(preview_->runs, 0);
}

TEST_P(EstimateRunsTest, CancelledMidRunAnswersCancelled) {
  expectLongRunCancelled(10, 59);
  EXPECT_FALSE(std::filesystem::exists(pdf()));
}

INSTANTIATE_TEST_SUITE_P(Letters, EstimateRunsTest, ::testing::ValuesIn(kLetters),
                         [](const ::testing::TestParamInfo<Letter>& i) { return std::string(i.param.type); });

}  // namespace
