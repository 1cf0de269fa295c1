/*
 * Checks how the settings of one analysis format turn into limit lines, queues and a started
 * report. The fixture opens a company in a temporary folder, signs on a user and keeps one format
 * record that the tests fill in. Some tests hand that record straight to the functions that build
 * lines or queues, while those that go through the menu first copy it to the global JCL and read
 * the outcome from other globals. Tables, queues and globals outlive a single function call, so
 * SetUp prepares them before a test body runs.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "support/ManagedUser.h"
#include "support/ReportFromMenu.h"
#include "frame/TempDir.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "ui/HeadlessDriver.h"

namespace {

using analysistest::add;

using namespace tlyjc;

class AnalysisServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here leaves SetUp at once and the test body is skipped, so no test works on
    // a company that did not open.
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    USERID = "ADM";
    PDFPATH = "C:\\PDF";
    GLO.PROJECTMANAGERTITLE = "Project Manager";
    GLO.SUPERINTENDENTTITLE = "Superintendent";
    add(USERFILE, [] {
      USR.UserID = "ADM";
      // Options are read by position. All twenty stand at "1" here, and the manager test changes
      // positions 12 and 13.
      USR.Options = "11111111111111111111";
    });
    blank();
    {
      // The queue is global, so rows of an earlier test would still be in it. The inner block
      // releases the lock before FillGroupQueue runs.
      auto lock = JOBLISTQ.lock();
      JOBLISTQ.free();
    }
    FillGroupQueue("");
  }
  // TearDown runs before the members are destroyed, so the company is closed while dir_ still
  // exists.
  void TearDown() override { db::Company::close(); }

  // Clears the whole record first, so a limit that a test leaves alone has its cleared value.
  // LimitID must be set before any listRow call, which copies it into the row.
  void blank() {
    JCLIMITS_Meta().clear(&format_);
    format_.LimitID = 21;
    format_.Report = "Analysis Report";
    format_.ReportTitle = "Monthly review";
  }
  // Stores one picked value under the format's LimitID. For a user-defined limit the number tells
  // which field is meant: "North" with 3 takes its label from USD.U3.
  void listRow(const char* type, const char* text, std::uint32_t number = 0) {
    add(LIMLIST, [&] {
      LL.LimitFile = "JCLimits";
      LL.LimitID = format_.LimitID;
      LL.LimitType = type;
      LL.StringValue = text;
      LL.NumericValue = number;
    });
  }
  // Builds the lines anew from format_ as it stands, so a test can change a field and call this
  // again.
  std::vector<std::string> lines() { return AnalysisLimitLines(format_, 0); }

  tlytest::TempDir dir_;
  JCLIMITS_Record format_{};
};

TEST_F(AnalysisServer, BlankFormatHasTheTwoHeadingLines) {
  EXPECT_EQ(lines(), (std::vector<std::string>{"Job Costing > Reports > Analysis Reports", "Report Title: Monthly review"}));
}

// Each limit adds its line in the fixed order; labels come from the tables.
TEST_F(AnalysisServer, LimitLinesInTheirOrder) {
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 7;
    GLF.PeriodLabel = "JUL26";
  });
  add(ARCUST, [] {
    ARC.CustomerID = 42;
    ARC.CustomerName = "Harbor Homes";
  });
  add(PREMP, [] {
    PRE.EmployeeID = 8;
    PRE.FullName = "Dana Ortiz";
  });
  add(USERDEF, [] {
    USD.File = "JCHeader";
    USD.U3 = "Region";
  });
  listRow("CostCode", "01-100");
  listRow("CostCode", "02-200");
  listRow("CustomerID", "42", 42);
  listRow("JCHeaderUD", "North", 3);
  // Only JCHeader has a USERDEF row here, so this customer value leaves just the heading "Customer
  // User Defined:" in the expected lines.
  listRow("ARCustUD", "x", 16);
  format_.SelectedFP = 1;
  // A period range that starts at 0 reads "As of Fiscal Period"; with equal ends the same line
  // reads "Fiscal Period", as the next test shows.
  format_.FPFrom = rt::Decimal(0);
  format_.FPTo = rt::Decimal(7);
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 5, 2026);
  format_.DateTo = rt::DATE(12, 31, 2026);
  format_.SelectedJobs = 1;
  format_.JobFrom = "J100";
  format_.JobTo = "J200";
  format_.CompleteInProcess = "G";
  // 2 takes the values from the listed rows, here "01-100 02-200"; the 1 in SelectedJobs prints
  // the from and to pair instead.
  format_.SelectedCostCodes = 2;
  format_.SelectedGroups = "1";
  format_.Groups = "100,200";
  FillGroupQueue("100,200");
  format_.GJournal = 5;  // a burden mask reads as exclusion
  format_.AnalysisType = "B";
  format_.PrintOrder = "G";
  format_.ChangeOrderDetail = 2;
  format_.Skip = 1;
  // One amount feeds two lines, one ahead of the project manager and one after the projected
  // overrun.
  format_.CTDException = rt::Decimal(1500);
  // "All" gives no department line.
  format_.Department = "All";
  format_.ProjectManagerID = 8;
  format_.Salesman = "Lee";
  format_.ECJournal = 1;
  format_.SelectedCustomers = 2;
  format_.BillingType = 4;
  format_.ProjectedOverrunPercent = rt::Decimal(15);
  format_.ColorCoding = 1;
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Job Costing > Reports > Analysis Reports",
                         "Report Title: Monthly review",
                         "As of Fiscal Period (7)JUL26",
                         "Dates: 01/05/26 TO 12/31/26",
                         "Jobs: J100 TO J200",
                         "Governmental Jobs Only",
                         "Cost Codes: 01-100 02-200",
                         "Exclude Groups: 100,200",
                         "Sorted by Group Code",
                         "Print Change Order Detail after Each Code",
                         "Includes Inactive Jobs",
                         "Cost to Date is greater than $1,500.00",
                         "Project Manager: Dana Ortiz",
                         "Salesman: Lee",
                         "*Cost to Date includes Committed Costs",
                         "Customer: (42) Harbor Homes",
                         "T&M Billing Jobs Only",
                         "Codes where Projected Overrun is at least 15% over budget",
                         "Codes where the Cost to Date is at least $1,500.00",
                         "Customer User Defined:",
                         "Job User Defined: Region = North",
                         "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red",
                     }));
}

// One set of settings goes through three letters, and only the tail may change. "O" drops the
// field report and change order lines, and ChangeOrderDetail 3 reads "after Base Costs" for "A"
// but "after Each Code" for "d".
TEST_F(AnalysisServer, LinesThatDependOnTheReportType) {
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 7;
    GLF.PeriodLabel = "JUL26";
  });
  format_.SelectedFP = 1;
  format_.FPFrom = format_.FPTo = rt::Decimal(7);
  format_.ECJournal = 1;
  format_.FieldReportsCurrent = 1;
  format_.ChangeOrderDetail = 3;
  format_.SelectedEquipment = 1;
  struct Case {
    const char* type;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {"d", {"Field Reports are Current", "Print Change Order Detail after Each Code", "Cost to Date includes Committed Costs"}},
      {"O", {"*Cost to Date includes Committed Costs"}},
      {"A",
       {"Field Reports are Current", "Print Change Order Detail after Base Costs", "    Sorted by Cost Code",
        "Internal Change Orders included in Base Costs", "*Cost to Date includes Committed Costs"}},
  };
  for (const Case& c : cases) {
    format_.AnalysisType = c.type;
    std::vector<std::string> want{"Job Costing > Reports > Analysis Reports", "Report Title: Monthly review",
                                  "Fiscal Period (7)JUL26"};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(lines(), want) << c.type;
  }
}

// "D" and "d" lead to different reports, so folding the case of the letter would start the wrong
// one. A letter without a report gives an empty name.
TEST_F(AnalysisServer, DispatchTableIsCaseSensitive) {
  EXPECT_EQ(AnalysisReportFor("B"), "PRINTCOSTVSBUDGET");
  EXPECT_EQ(AnalysisReportFor("D"), "PRINTCOMMITTEDCOSTS");
  EXPECT_EQ(AnalysisReportFor("d"), "PRINTPURCHASEORDERREVIEWQUANTITIES");
  EXPECT_EQ(AnalysisReportFor("b"), "");
  EXPECT_EQ(AnalysisReportFor("T"), "");
  EXPECT_EQ(AnalysisReportFor(""), "");
}

// The letter's report starts (U through its exported name: with no budget
// line it has nothing to print); a letter without a report starts nothing
// and writes the limit lines; either way the hand-over is reset.
TEST_F(AnalysisServer, ServerPreparesAndStartsTheReportOfTheLetter) {
  // Set once, ahead of the loop: the first pass starts from 21 and must leave 0, while the two
  // flags below are raised again for each pass.
  DECIMALVARIABLE = rt::Decimal(21);
  format_.FieldReportsCurrent = 1;
  struct Case {
    const char* type;
    bool starts;
  };
  for (const Case c : {Case{"U", true}, Case{"T", false}, Case{" ", false}}) {
    format_.AnalysisType = c.type;
    // The server started from the menu takes no argument, so the format reaches it through this
    // global.
    JCL = format_;
    EMAILME = 1;
    PdfRequested = 1;
    ui::Script s;
    if (c.starts) s.answer(1, "The primary file has no records!");
    // Allowed rather than expected, because the letters without a report start nothing.
    s.allow("P343$PROGRESSWINDOW");
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(JCANALYSISSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(d.messages().size(), c.starts ? 1u : 0u) << c.type;
    // The count above is checked without stopping the test, so the list is tested again before its
    // first entry is read.
    if (c.starts && !d.messages().empty()) {
      EXPECT_EQ(d.messages()[0].title, "Nothing to Print...");
    }
    EXPECT_EQ(DECIMALVARIABLE.value().toInt(), 0);
    EXPECT_EQ(EMAILME, 0);
    EXPECT_EQ(PdfRequested, 0);
    EXPECT_EQ(FIELDRPTPASSER, 1);
    EXPECT_EQ(PDFFILENAME.clip(), "C:\\PDF\\Job Cost Analysis Report.pdf");
    if (!c.starts) {
      EXPECT_EQ(LIMIT2.clip(), "Report Title: Monthly review");
    }
  }
}

// A user linked to a project manager with option 12 "0" sees only that
// manager's jobs; option 13 "1" shows the notice window.
TEST_F(AnalysisServer, ManagerRestrictionOfTheSignedOnUser) {
  tlytest::limitUserToManagerOf("ADM", 8, "J1", "Dana Ortiz");
  struct Case {
    const char* options;
    std::uint32_t forced;
    bool notice;
  };
  // Positions 12 and 13 are "00", "01" and "11". The first restricts silently, the second
  // restricts and shows the notice, and the third does neither even though position 13 is "1".
  for (const Case c : {Case{"11111111111001111111", 8, false}, Case{"11111111111010000000", 8, true},
                       Case{"11111111111111111111", 0, false}}) {
    db::OPEN(USERFILE);
    USR.UserID = "ADM";
    // Reads the stored row by its key first, so PUT changes only the two fields set below.
    db::GET(USERFILE, USR_KEYUSERID);
    USR.EmployeeID = 8;
    USR.Options = c.options;
    db::PUT(USERFILE);
    db::CLOSE(USERFILE);
    // "T" has no report, so the run ends with the limit lines. Manager 8 is also chosen in the
    // format, which shows the restriction line taking the place of the usual manager line.
    format_.AnalysisType = "T";
    format_.ProjectManagerID = 8;
    JCL = format_;
    ui::Script s;
    if (c.notice)
      s.window("Jobs Filtered by Manager")
          .expect("?MESSAGETEXT", "This report will only include jobs managed by Dana Ortiz.")
          .press("?OK");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(JCANALYSISSERVER);
    EXPECT_TRUE(d.ok()) << c.options << "\n" << d.report();
    EXPECT_EQ(ForcedManagerID, c.forced) << c.options;
    if (c.forced) EXPECT_EQ(LIMIT3.clip(), "Jobs managed by Dana Ortiz only");
    else EXPECT_EQ(LIMIT3.clip(), "Project Manager: Dana Ortiz");
  }
}

// Lines sharing their first ten mask characters share one entry; only
// ledger rows on or after the activity date count; a job list skips jobs
// not on it.
TEST_F(AnalysisServer, ActivityQueueMarksLinesWithRecentLedgerRows) {
  const rt::Date since = rt::DATE(6, 1, 2026);
  for (const char* job : {"J1", "J2", "J3"})
    add(JCHEADER, [&] { JCH.JobID = job; });
  auto line = [&](const char* job, const char* code, const char* type, const char* id) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = id;
      // "0100000001" plus "L" or "M" differs only in the eleventh character, so those two lines of
      // J1 fall into one entry; "02L" is short enough to stay whole.
      JCC.EntryMask = std::string(code) + type;
    });
  };
  line("J1", "0100000001", "L", "J1        0100000001L   ");
  line("J1", "0100000001", "M", "J1        0100000001M   ");
  line("J1", "02", "L", "J1        02        L   ");
  line("J2", "03", "L", "J2        03        L   ");
  line("J3", "04", "L", "J3        04        L   ");
  auto ledger = [&](const char* id, rt::Date d) {
    add(GLTRANS, [&] {
      GLT.SubsidiaryCode = id;
      GLT.TransDate = d;
    });
  };
  // The row dated on the day itself counts and marks the entry that M shares with L. One day
  // earlier leaves 02L at 0, and J2 is recent but not listed.
  ledger("J1        0100000001M   ", since);
  ledger("J1        02        L   ", since - 1);
  ledger("J2        03        L   ", since + 5);
  ledger("J3        04        L   ", since + 5);
  format_.ActivityDate = since;
  format_.SelectedJobs = 2;
  listRow("JobID", "J1");
  listRow("JobID", "J3");
  FillActivityCodeQueue(format_);
  auto lock = ActivityCodeQueue.lock();
  std::vector<std::string> got;
  // Queue records are numbered from 1, so the loop includes records() itself.
  for (std::size_t i = 1; i <= ActivityCodeQueue.records(); ++i) {
    const auto& r = ActivityCodeQueue.at(i);
    got.push_back(r.JobID.clip() + "/" + r.CodeKey.clip() + "/" + std::to_string(r.HasActivity));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"J1/0100000001/1", "J1/02L/0", "J3/04L/1"}));
}

// Needs no company, hence no fixture. Blanks around a group are dropped, so " 200 " is stored as
// "200".
TEST(AnalysisHandOver, GroupQueueCutsAtCommas) {
  FillGroupQueue("100, 200 ,3");
  auto lock = GROUPQ.lock();
  ASSERT_EQ(GROUPQ.records(), 3u);
  EXPECT_EQ(GROUPQ.at(1).GroupCode.clip(), "100");
  EXPECT_EQ(GROUPQ.at(2).GroupCode.clip(), "200");
  EXPECT_EQ(GROUPQ.at(3).GroupCode.clip(), "3");
}

}  // namespace
