// Job contract totals by classification: the fiscal years of a year end,
// the group titles, the export rows of a small company, jobs without a
// begin date, a format without a year end, and the first page.
#include <gtest/gtest.h>

#include "Fixture.h"

#include "reports/listings/TotalsByClass.h"
#include "rt/DateTime.h"
#include "rt/Paths.h"
#include "support/Files.h"

namespace listingtest {
namespace {

using Lines = std::vector<std::string>;
using tlyjc::listings::FiscalYearsEnding;

// Each year end is moved to the last day of its own month separately, so leap years come out right
// in both directions. Given 2/10/2024 the ends are 2/29/2024, 2/28/2023 and 2/28/2022; given
// 2/1/2025 the prior end is 2/29/2024, not the 28th.
TEST(FiscalYears, EndOnTheLastDayOfTheMonth) {
  struct Case {
    rt::Date given, current, prior, beforePrior;
  };
  const Case cases[] = {
      {rt::DATE(2, 10, 2024), rt::DATE(2, 29, 2024), rt::DATE(2, 28, 2023), rt::DATE(2, 28, 2022)},
      {rt::DATE(2, 1, 2025), rt::DATE(2, 28, 2025), rt::DATE(2, 29, 2024), rt::DATE(2, 28, 2023)},
      {rt::DATE(3, 31, 2024), rt::DATE(3, 31, 2024), rt::DATE(3, 31, 2023), rt::DATE(3, 31, 2022)},
  };
  for (const Case& c : cases) {
    const auto y = FiscalYearsEnding(c.given);
    EXPECT_EQ(y.current, c.current);
    EXPECT_EQ(y.prior, c.prior);
    EXPECT_EQ(y.beforePrior, c.beforePrior);
  }
  // The ends here are 2/28/2025, 2/29/2024 and 2/28/2023. A year starts the day after the previous
  // end and includes its own end, so beforePrior itself already falls outside and gives 0.
  const auto feb = FiscalYearsEnding(rt::DATE(2, 14, 2025));
  EXPECT_EQ(feb.yearOf(rt::DATE(2, 29, 2024)), 2) << "the prior year's last day";
  EXPECT_EQ(feb.yearOf(rt::DATE(3, 1, 2024)), 1) << "the current year's first day";
  EXPECT_EQ(feb.yearOf(rt::DATE(2, 28, 2025)), 1) << "the current year's last day";
  EXPECT_EQ(feb.yearOf(rt::DATE(3, 1, 2025)), 0) << "the day after";
  EXPECT_EQ(feb.yearOf(rt::DATE(2, 28, 2023)), 0) << "before the prior year";
}

TEST(FiscalYears, GroupTitles) {
  const std::pair<const char*, const char*> titles[] = {
      {"C", "Commercial Jobs"},   {"R", "Residential Jobs"}, {"I", "Institutional Jobs"}, {"N", "Industrial Jobs"},
      {"G", "Governmental Jobs"}, {"M", "MSHA Jobs"},        {"", "Jobs Without a Category"}};
  for (const auto& [category, title] : titles) EXPECT_EQ(tlyjc::listings::CategoryTitle(category), title);
}

// Fixture for the printed report. Tests adjust format_ in memory and add jobs; nothing reaches the
// report until saveFormat stores the format, which rows() does itself.
class TotalsByClass : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // Starts from an empty format, so no setting left by the base set-up can affect the totals.
    format_ = {};
    format_.LimitID = 9;
    format_.Report = "Job Totals By Class";
    format_.ReportTitle = "Volume";
    format_.UserID = "ADM";
    format_.Skip = 1;
    format_.Unfinished = 1;
    // A mid-month date: the years compared become 4/1/2023 to 3/31/2024 and 4/1/2022 to 3/31/2023.
    format_.DateTo = rt::DATE(3, 15, 2024);
  }
  // The contract is passed as text for dec() to convert, so its cents never go through a
  // floating-point literal. A job is active and not closed unless the caller says otherwise.
  void job(const char* id, const char* category, const char* classification, rt::Date begun, const char* contract,
           std::uint8_t active = 1, std::uint8_t closed = 0) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.Category = category;
      JCH.Classification = classification;
      JCH.BeginConstDate = begun;
      JCH.CurrentContract = dec(contract);
      JCH.Active = active;
      JCH.Closed = closed;
    });
  }
  // Prints the stored format, picks choice 2 in the preview, which produces the export, and
  // returns the exported lines. The preview action and REPORTFILTER must be set before the report
  // starts.
  Lines rows() {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    saveFormat();
    // Removes an earlier export, so the lines returned come from this run. A file that does not
    // exist is no error here.
    std::filesystem::remove(dir_.file("export.txt"));
    ui::Script s;
    s.allow("P465$PROGRESSWINDOW");
    ui::HeadlessDriver d(s);
    REPORTFILTER = std::to_string(format_.LimitID);
    tlytest::reportFromMenu([] { tlyjc::listings::PrintJobTotalsByClass(); });
    EXPECT_TRUE(d.ok()) << d.report();
    return exportLines();
  }
};

TEST_F(TotalsByClass, ExportRowsByCategoryAndClassification) {
  // A1 and A2 sit on the first and last day of the current year, so both count: 1000.50 + 2000 =
  // 3000.50.
  job("A1", "C", "Office", rt::DATE(4, 1, 2023), "1000.50");
  job("A2", "C", "Office", rt::DATE(3, 31, 2024), "2000");
  // The last day of the prior year, one day before A1, so its 500 goes in the second pair of
  // columns.
  job("A3", "C", "Retail", rt::DATE(3, 31, 2023), "500");
  // Inactive but still counted with Skip at 1. Together with A3 it makes the prior grand total 500
  // + 300 = 800.
  job("A4", "R", "Office", rt::DATE(6, 1, 2022), "300", 0);
  // One day past the year end: it adds nothing to the figures, yet its category and classification
  // still get a block of zeros.
  job("A5", "", "", rt::DATE(4, 1, 2024), "999");
  // No begin date: this is the one job reported as excluded at the end, although it is also
  // closed.
  job("A6", "C", "Office", 0, "50", 1, 1);
  // Its date is in the current year, but it is closed and Unfinished is 0, so the 70 is missing
  // from the Office total.
  job("A7", "C", "Office", rt::DATE(5, 1, 2023), "70", 1, 1);
  format_.Unfinished = 0;
  COMPANYNAME = "Zentrova Builders";
  const Lines r = rows();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0], "Zentrova Builders");
  {
    // The lock is held just for this block, while the queue is read. Queue rows count from 1.
    auto lock = RXQUEUE.lock();
    ASSERT_GE(RXQUEUE.records(), 1u);
    // The name has 17 characters, and 23 blanks fill it to 40. The queue keeps that padding,
    // whereas the exported line above has none.
    EXPECT_EQ(std::string(std::string_view(RXQUEUE.at(1).Line)), std::string("Zentrova Builders") + std::string(23, ' '))
        << "the company name as stored";
  }
  const Lines body(r.begin() + 1, r.end());
  // The whole body is compared at once, so order, blank lines and tabs count too. The blank
  // category sorts first, then C and R.
  EXPECT_EQ(body, (Lines{"Job Contract Totals by Classification",
                         "",
                         "Jobs Without a Category\t\tFiscal Year Ending 3/2024\t\tFiscal Year Ending 3/2023",
                         "\t\tNumber of Jobs\tDollar Volume\tNumber of Jobs\tDollar Volume",
                         "\tNo Classification Assigned\t0\t0.00\t0\t0.00",
                         "\tTotal Jobs Without a Category\t0\t0.00\t0\t0.00",
                         "",
                         "Commercial Jobs\t\tFiscal Year Ending 3/2024\t\tFiscal Year Ending 3/2023",
                         "\t\tNumber of Jobs\tDollar Volume\tNumber of Jobs\tDollar Volume",
                         "\tOffice\t2\t3000.50\t0\t0.00",
                         "\tRetail\t0\t0.00\t1\t500.00",
                         "\tTotal Commercial Jobs\t2\t3000.50\t1\t500.00",
                         "",
                         "Residential Jobs\t\tFiscal Year Ending 3/2024\t\tFiscal Year Ending 3/2023",
                         "\t\tNumber of Jobs\tDollar Volume\tNumber of Jobs\tDollar Volume",
                         "\tOffice\t0\t0.00\t1\t300.00",
                         "\tTotal Residential Jobs\t0\t0.00\t1\t300.00",
                         "",
                         "\tGrand Total\t2\t3000.50\t2\t800.00",
                         "",
                         "Report Parameters:",
                         "One job was found with no Construction Begin date, and was excluded."}));
}

TEST_F(TotalsByClass, NoJobsAndNoYearEnd) {
  // With no year end and no jobs, the heading lines have no fiscal years to show. The single block
  // has an empty title, which leaves "Total " with its trailing blank, and no excluded-jobs line
  // follows the parameters.
  format_.DateTo = 0;
  const Lines r = rows();
  const Lines body(r.begin() + 3, r.end());
  EXPECT_EQ(body, (Lines{"\tTotal \t0\t0.00\t0\t0.00", "", "\tGrand Total\t0\t0.00\t0\t0.00", "",
                         "Report Parameters:"}))
      << "no job without a begin date: an empty block";
}

TEST_F(TotalsByClass, FirstPageAsPdf) {
  // The begin dates are the first days of the current and the prior year, so each job fills a
  // different pair of columns.
  job("A1", "C", "Office", rt::DATE(4, 1, 2023), "1234567.89");
  job("A2", "R", "Houses", rt::DATE(4, 1, 2022), "98765.43");
  saveFormat();
  // Choice 1 makes the PDF, where rows() uses choice 2 for the export.
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Job Contract Totals.pdf";
  ui::Script s;
  s.allow("P465$PROGRESSWINDOW").file(file).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(s);
  REPORTFILTER = std::to_string(format_.LimitID);
  tlytest::reportFromMenu([] { tlyjc::listings::PrintJobTotalsByClass(); });
  EXPECT_TRUE(d.ok()) << d.report();
  // Stops here if no file was written, because the picture and text checks below read it.
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "job-totals-by-class");
  const std::string text = tlytest::pdfText(file);
  // The printed page groups thousands with commas; the export rows do not.
  EXPECT_NE(text.find("1,234,567.89"), std::string::npos);
  EXPECT_NE(text.find("Fiscal Year Ending 3/2024"), std::string::npos);
  EXPECT_NE(text.find("Inactive Jobs Included"), std::string::npos);
}

}  // namespace
}  // namespace listingtest
