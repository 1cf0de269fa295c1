// The entry the suite's programs start (PRINTJCDETAILBUILDVIEWS) prints the
// listing the sorting pass's entry (PRINTJCDETAILBUILD) prints, line for
// line and page for page, for every letter, window and user; and its job
// totals, worked by hand.
#include "DetailFixture.h"

#include <regex>

#include "data/tables/JCMANAGER.h"
#include "support/ManagedUser.h"

extern "C" void PRINTJCDETAILBUILD();
extern "C" void PRINTJCDETAILBUILDVIEWS();

namespace detailtest {
namespace {

class DetailEntriesTest : public DetailTest {
 protected:
  // The usual ledger and: a backhoe day on J100 (equipment, 300.00, after
  // the window below), a customer's payment of 1,500.00 on J100 (a "C/R"
  // line under the income code), and J200, managed by employee 4, with
  // 75.00 of boards.
  void company() {
    usualLedger();
    budget("J100", "3000", "E", "Backhoe", "Hours", 0);
    gl({.id = 6, .code = "3000", .type = "E", .journal = "E/C", .journalNo = 40, .date = 80070, .amount = "300.00",
        .quantity = "4", .description = "Backhoe day"});
    gl({.id = 7, .code = "0000000000", .type = "", .journal = "C/R", .journalNo = 50, .date = 80020, .side = "C",
        .amount = "1500.00", .description = "Payment 1", .customer = 9});
    job("J200", "Oak Lane");
    budget("J200", "1000", "M", "Oak boards", "Boards", 0);
    gl({.id = 8, .job = "J200", .type = "M", .journal = "A/P", .journalNo = 60, .date = 80010, .amount = "75.00",
        .quantity = "5", .description = "Oak boards", .vendor = 30});
    add(JCMANAGER, [] {
      JCM.JobID = "J200";
      JCM.EmployeeID = 4;
      JCM.Type = "Project Manager";
    });
  }

  // ADM's default format over every job, portrait, as format 5.
  void allJobsFormat() {
    tlyjc::detail::DefaultDetailFormat(format_, "ADM");
    format_.LimitID = 5;
    format_.ReportTitle = "All jobs";
    format_.Orientation = "P";
  }

  struct Printed {
    std::vector<std::string> exported;
    std::string pdf;
  };
  // What `entry` prints of format_, started as the browse starts it: the
  // export's lines, and the PDF's text with the time of printing masked
  // (its first page pictured as `shot` when given).
  Printed printed(void (*entry)(), const char* shot = nullptr) {
    Printed p;
    choosingExport();
    printLaunched({}, {"P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW", "P90$PROGRESSWINDOW"}, entry);
    p.exported = exportLines();
    const std::string file = rt::pdfFolder() + "/Job Cost Detail Listing.pdf";
    std::filesystem::remove(file);
    const std::string text = printedPdf(file, shot, [&](ui::Script s) {
      printLaunched(std::move(s), {"P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW", "P90$PROGRESSWINDOW"}, entry);
    });
    p.pdf = std::regex_replace(text, std::regex(R"(\d{1,2}:\d{2}(:\d{2})?( ?[AaPp][Mm])?)"), "hh:mm");
    return p;
  }
  static std::size_t pages(const std::string& pdf) { return std::count(pdf.begin(), pdf.end(), '\f'); }
};

TEST_F(DetailEntriesTest, TheSuitesEntryPrintsTheSortingPassesListing) {
  company();
  const struct {
    const char* what;
    void (*set)(JCLIMITS_Record&);
    void (*user)();
  } cases[] = {
      {"the default format", [](JCLIMITS_Record&) {}, [] {}},
      {"receipts included", [](JCLIMITS_Record& f) { f.SuppressJobName = 1; }, [] {}},
      {"a date window",
       [](JCLIMITS_Record& f) {
         f.SelectedDates = 1;
         f.DateFrom = 79000;
         f.DateTo = 80050;
       },
       [] {}},
      {"a fiscal-period window",
       [](JCLIMITS_Record& f) {
         f.SelectedFP = 1;
         f.FPFrom = 1;
         f.FPTo = 1;
       },
       [] {}},
      {"labor summarized", [](JCLIMITS_Record& f) { f.DetailSummary = "L"; }, [] {}},
      {"a line per code", [](JCLIMITS_Record& f) { f.DetailSummary = "S"; }, [] {}},
      {"by employee", [](JCLIMITS_Record& f) { f.DetailSummary = "E"; }, [] {}},
      {"overtime apart", [](JCLIMITS_Record& f) { f.CRJournal = 1; }, [] {}},
      {"a user without the payroll right", [](JCLIMITS_Record&) {}, [] { grantPayroll(false, false); }},
      {"a format limited to a project manager", [](JCLIMITS_Record& f) { f.ProjectManagerID = 4; }, [] {}},
      {"a user limited to a manager's jobs", [](JCLIMITS_Record&) {},
       [] { tlytest::limitUserToManagerOf("ADM", 5, "J100", "Pat Lead"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    allJobsFormat();
    c.set(format_);
    c.user();
    const Printed bySort = printed(PRINTJCDETAILBUILD);
    const Printed byEntry =
        printed(PRINTJCDETAILBUILDVIEWS, c.set == cases[0].set ? "detail_suites_entry_default" : nullptr);
    ASSERT_GT(bySort.exported.size(), 5u);
    EXPECT_EQ(byEntry.exported, bySort.exported);
    EXPECT_EQ(pages(byEntry.pdf), pages(bySort.pdf));
    EXPECT_EQ(byEntry.pdf, bySort.pdf);
    grantPayroll(true, true);
  }
}

// J100's totals as the suite's entry prints them, default format (income
// and every cost type on, the billing block):
//   cost: labor 250.00 + boards 120.00 - their return 20.00 + subcontract
//   1,000.00 + backhoe 300.00 = 1,650.00; the 4,000.00 bill and the
//   1,500.00 payment are no cost, and the payment is no listed line;
//   quantity: 10 hours + 3 boards - 1 returned + 4 backhoe hours = 16.00,
//   1,650.00 / 16 = 103.125, 103.13 a unit; one equipment item (the
//   backhoe day);
//   the report's data: contract 20,000.00, billed to date 5,000.00, budget
//   15,000.00 as the job holds them, cost 1,650.00, gross profit 5,000.00 -
//   1,650.00 = 3,350.00, 3,350 / 5,000 = 67.00 %.
// Under the window 79000-80050 the backhoe day (80070) is outside:
//   cost 1,650.00 - 300.00 = 1,350.00, quantity 16 - 4 = 12.00, 1,350.00 /
//   12 = 112.50 a unit, no equipment item; billed in the
//   window 4,000.00 (the bill of 80000); budget 15,000.00 (no change order
//   after the window's end); gross profit 4,000.00 - 1,350.00 = 2,650.00,
//   2,650 / 4,000 = 66.25 %.
// All current job data, whatever the window: contract 20,000.00, billed
//   5,000.00, budget 15,000.00, cost to date 3,000.00 as the job holds them,
//   gross profit 5,000.00 - 3,000.00 = 2,000.00, 2,000 / 5,000 = 40.00 %.
TEST_F(DetailEntriesTest, JobTotalsWorkedByHand) {
  company();
  const struct {
    const char* what;
    bool window;
    const char* quantity;
    const char* jobCost;
    const char* starts;  // the footer: its equipment label and count, or none
    const char* report;
  } cases[] = {
      {"no window", false, "$/UNIT: 103.13    Quantity Total: 16.00 ", "Job Cost Total: 1,650.00",
       "Equipment Items:\t         1\t",
       "Totals based on data included in report\t\t\t\t20,000.00\t5,000.00\t15,000.00\t1,650.00\t3,350.00\t67.00%"},
      {"a date window", true, "$/UNIT: 112.50    Quantity Total: 12.00 ",
       "Job Cost Total: 1,350.00", "\t",
       "Totals based on data included in report\t\t\t\t20,000.00\t4,000.00\t15,000.00\t1,350.00\t2,650.00\t66.25%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    allJobsFormat();
    if (c.window) {
      format_.SelectedDates = 1;
      format_.DateFrom = 79000;
      format_.DateTo = 80050;
    }
    choosingExport();
    printLaunched({}, {"P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW", "P90$PROGRESSWINDOW"}, PRINTJCDETAILBUILDVIEWS);
    const std::vector<std::string> lines = exportLines();
    const std::string* report = find(lines, "Totals based on data included in report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(*report, c.report);
    const std::string* current = find(lines, "Totals based on all current job data");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(*current,
              "Totals based on all current job data\t\t\t\t20,000.00\t5,000.00\t15,000.00\t3,000.00\t2,000.00\t40.00%");
    std::vector<std::string> jobFooters;
    for (const auto& l : lines)
      if (l.find("Job Cost Total:") != std::string::npos) jobFooters.push_back(l);
    ASSERT_EQ(jobFooters.size(), 2u);  // J100, J200
    EXPECT_NE(jobFooters[0].find(c.quantity), std::string::npos) << jobFooters[0];
    EXPECT_NE(jobFooters[0].find(c.jobCost), std::string::npos) << jobFooters[0];
    EXPECT_EQ(jobFooters[0].rfind(c.starts, 0), 0u) << jobFooters[0];
    EXPECT_NE(jobFooters[1].find("Job Cost Total: 75.00"), std::string::npos) << jobFooters[1];
    EXPECT_EQ(find(lines, "5000\t7\t"), nullptr) << "the customer's payment is no line of the listing";
  }
}

}  // namespace
}  // namespace detailtest
