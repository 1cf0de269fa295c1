// The field report worksheet end to end through the shipped library: the
// export rows by method with series headings and totals, the group and
// range rules, the deadline, the limit lines, the PDF's first page, and the
// one-job worksheet the entry window prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "report/PrintPreview.h"
#include "reports/common/LimitText.h"
#include "reports/field/FieldWorksheet.h"
#include "rt/DateTime.h"
#include "support/Files.h"
#include "support/ReportFromMenu.h"
#include "support/ServerRestart.h"
#include "ui/HeadlessDriver.h"

extern "C" void BROWSEFIELDREPORT();

namespace {

using fieldtest::dec;
using tlyjc::field::CodeInRange;
using tlyjc::field::GroupListed;

TEST(WorksheetRules, GroupsAreWholeEntries) {
  struct Case {
    const char *groups, *code;
    bool listed;
  } cases[] = {
      {"A, B", "A", true},    {"A, B", "B", true},   {"A, B", "AB", false}, {"AB, A", "A", true},
      {"AB", "A", false},     {"A,B", "B", true},    {"A, B", "", false},   {"", "A", false},
      {"XABCY", "ABC", true},  // three characters count wherever they stand
      {"BA, C", "A", false},  {"B A", "A", true},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupListed(c.groups, c.code), c.listed) << c.groups << " / " << c.code;
}

TEST(WorksheetRules, CodeRangesAreOpenAtBlankBoundsAndReadLowToHigh) {
  EXPECT_TRUE(CodeInRange("A100", "", ""));
  EXPECT_TRUE(CodeInRange("0300", "0200", ""));
  EXPECT_FALSE(CodeInRange("0100", "0200", ""));
  EXPECT_TRUE(CodeInRange("0300", "0500", "0100")) << "reversed";
  EXPECT_TRUE(CodeInRange("0500", "0500", "0100"));
  EXPECT_FALSE(CodeInRange("0600", "0500", "0100"));
  EXPECT_TRUE(CodeInRange("0100", "", "0100"));
}

class Worksheet : public fieldtest::FieldCompany {
 protected:
  virtual void openCompany() { open(tlytest::Backend::File); }
  void SetUp() override {
    openCompany();
    if (IsSkipped()) return;
    fieldtest::add(USERFILE, [] { USR.UserID = "ADM"; });
    settings(1, false);
    series(3, 2);
    job("J1", "Hillside", "1000", "1500");
    change("J1", [] {
      JCH.TotalBudget = dec("2750");
      JCH.TotalCostToDate = dec("600.5");
      JCH.EstimatedTotalCost = dec("2900");
    });
    fieldtest::add(JCMANAGER, [] {
      JCM.JobID = "J1";
      JCM.EmployeeID = 7;
      JCM.Type = "Project Manager";
    });
    fieldtest::add(PREMP, [] {
      PRE.EmployeeID = 7;
      PRE.FullName = "Ann Lee";
    });
    fieldtest::add(APVENDOR, [] {
      APV.VendorID = 12;
      APV.VendorName = "Acme Supply";
    });
    for (auto [code, description] : {std::pair{"0100", "Site Work"}, std::pair{"0110", "Clearing"}})
      fieldtest::add(JCCODE, [&] {
        JCD.CostCode = code;
        JCD.Description = description;
      });
    worksheetLaborLine([] {
      JCC.CostToCompleteReported = dec("1234.5");
      JCC.GroupCode = "A";
    });
    line("J1", "0120", "M", "1500", "200.5", [] { JCC.GroupCode = "AB"; });
    line("J1", "0250", "S", "250", "0", [] { JCC.PercentComplete = 100; });
    job("J2", "Riverside");
    line("J2", "0110", "L", "10", "0");
    worksheetFormat();
    format_.PaginateJobs = 1;
  }
  void series(int level1, int level2) {
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.SeriesHeaderLevel1 = rt::Decimal(level1);
    SYS.SeriesHeaderLevel2 = rt::Decimal(level2);
    db::PUT(SYSTEMS);
    db::CLOSE(SYSTEMS);
  }
  static void change(const char* job, const std::function<void()>& set) { tlytest::changeJob(job, set); }
  void saveFormat() { tlytest::storeFormat(format_); }
  void print(ui::Script script = {}) { printLaunched(std::move(script), {"P68$PROGRESSWINDOW"}, PRINTFIELDREPORTS); }
  // The export's rows after its heading rows, up to the parameter block.
  std::vector<std::string> exported(ui::Script script = {}) {
    choosingExport();
    print(std::move(script));
    return exportBody(6);
  }
  std::vector<std::string> parameters() { return exportParameters(); }
};

// Method 1, a page per job, J1 alone: headings, series (level 1 keeps two
// places of four, level 2 three), the lines with their last reported
// percent, and the totals block.
TEST_F(Worksheet, MethodOneRowsWithSeriesAndTotals) {
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  format_.TypeIncome = 1;
  const auto rows = exported();
  const std::vector<std::string> expected = {
      "Job #: J1 Hillside",
      "Project Manager: Ann Lee",
      "Site Work",
      "        Clearing",
      "0110L\tLine 0110L\tAcme Supply\t12.00\t3.00\t________\tHRS\t40.00%\t________",
      "        0120 Series",
      "0120M\tLine 0120M\t\t0.00\t0.00\t________\t\t0.00%\t________",
      "0200 Series",
      "        0250 Series",
      "0250S\tLine 0250S\t\t0.00\t0.00\t________\t\t100.00%\t________",
      "Contract and Cost Totals",
      "Original Contract:\t1,000.00\t\tCurrent Budget:\t2,750.00",
      "Change Orders:\t500.00\t\tCost to Date:\t600.50",
      "Current Contract:\t1,500.00\t\tLatest Cost Estimate:\t2,900.00",
      "New Contract Estimate:\t____________\t\tNew Cost Estimate:\t____________",
      "\t\t\tNew Gross Profit:\t____________",
  };
  EXPECT_EQ(rows, expected);
  const auto lines = exportLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Field Report Worksheet");
  EXPECT_EQ(lines[3], "\t\tDate: _____/_____/_____\t\t\tBy: _____________________");
  EXPECT_EQ(lines[4], "\t\t\t\tQuantity\t\t\t% Complete");
  EXPECT_EQ(lines[5],
            "Code\tDescription\tSubcontractor / Default Vendor\tBudget\tTo-Date\tThis Report\tUnit Name\tLast "
            "Report\tNew %");
  EXPECT_EQ(parameters(), (std::vector<std::string>{"Job Costing > Field Reports", "Report Title: Crews",
                                                    "Jobs: J1 TO J1", "Active Jobs Only", "New Page for Each Job",
                                                    "Print Budget Information"}));
}

// Each method's last reported figure; another method prints headings,
// series and totals but no lines.
TEST_F(Worksheet, EachMethodsLastReport) {
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  format_.CostCodeFrom = format_.CostCodeTo = "0110";
  format_.UsePriorMonthBudgets = 0;
  series(0, 0);
  struct Case {
    int method;
    const char *heading, *line;
  } cases[] = {
      {2, "\t\t\t\tQuantity\t\t\tCompletion Cost", "0110L\tLine 0110L\tAcme Supply\t\t3.00\t________\tHRS\t1,234.50\t________"},
      {3, "\t\t\t\tQuantity\t\t\tCost-to-Complete", "0110L\tLine 0110L\tAcme Supply\t\t3.00\t________\tHRS\t0.00\t________"},
      {4, "\t\t\t\tQuantity\t\t\tExtra Cost", "0110L\tLine 0110L\tAcme Supply\t\t3.00\t________\tHRS\t0.00\t________"},
      {7, "\t\t\t\tQuantity\t\t\t", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    settings(c.method, false);
    format_.PaginateJobs = c.line ? 1 : 0;  // no line: the job's own heading band shows it
    const auto rows = exported();
    std::vector<std::string> expected = {"Job #: J1 Hillside", "Project Manager: Ann Lee"};
    if (c.line) expected.push_back(c.line);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(exportLines().at(4), c.heading);
    EXPECT_EQ(exportLines().at(5).find("\tBudget\t"), std::string::npos) << "no estimated quantities";
  }
}

// Blank bounds are open (an id beginning with a letter too); a reversed job
// range prints nothing, a reversed code range reads low to high; groups
// are whole entries; Skip leaves out what is 100 % complete.
TEST_F(Worksheet, RangesGroupsAndSkip) {
  job("A1", "Annex");
  line("A1", "0110", "L", "5", "0");
  auto jobsAndLines = [&](std::vector<std::string> rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
      if (r.rfind("Job #: ", 0) == 0 || (r.size() > 5 && r[4] >= 'A' && r[4] <= 'Z' && r[5] == '\t'))
        out.push_back(r.substr(0, r.find('\t', 0) == std::string::npos ? r.size() : r.find('\t')));
    return out;
  };
  series(0, 0);
  format_.SelectedJobs = 1;
  EXPECT_EQ(jobsAndLines(exported()),
            (std::vector<std::string>{"Job #: A1 Annex", "0110L", "Job #: J1 Hillside", "0110L", "0120M", "0250S",
                                      "Job #: J2 Riverside", "0110L"}));
  format_.JobFrom = "J1";
  format_.CostCodeFrom = "0250";
  format_.CostCodeTo = "0120";
  format_.Skip = 1;
  EXPECT_EQ(jobsAndLines(exported()), (std::vector<std::string>{"Job #: J1 Hillside", "0120M", "Job #: J2 Riverside"}));
  format_.CostCodeFrom = format_.CostCodeTo = "";
  format_.Skip = 0;
  format_.SelectedGroups = "1";
  format_.Groups = "A, B";
  EXPECT_EQ(jobsAndLines(exported()), (std::vector<std::string>{"Job #: J1 Hillside", "0110L", "Job #: J2 Riverside"}));
  format_.JobFrom = "J2";
  format_.JobTo = "J1";
  ui::Script s;
  s.answer("&Ok", "Your Limits have excluded all 5 records!");
  print(s);
  format_.SelectedJobs = 2;
  format_.JobFrom = format_.JobTo = "";
  ui::Script t;
  t.answer("&Ok", "Your Limits have excluded all 5 records!");
  print(t);
}

// Without a page per job each job follows the last after an empty row;
// the deadline is printed from today on and not before.
TEST_F(Worksheet, JobsRunOnAndTheDeadline) {
  series(0, 0);
  format_.PaginateJobs = 0;
  format_.TypeL = 0;
  format_.EffectiveDate = rt::TODAY();
  EXPECT_EQ(exported(), (std::vector<std::string>{"Job #: J1 Hillside", "Project Manager: Ann Lee",
                                                  "0120M\tLine 0120M\t\t0.00\t0.00\t________\t\t0.00%\t________",
                                                  "0250S\tLine 0250S\t\t0.00\t0.00\t________\t\t100.00%\t________", "",
                                                  "Job #: J2 Riverside", ""}));
  EXPECT_EQ(exportLines().at(1), "Field Report Worksheet (to be completed by " + tlyjc::LimitDate(rt::TODAY()) + ")");
  EXPECT_NE(std::find(parameters().begin(), parameters().end(), "Cost Types: MSEGB"), parameters().end());
  format_.EffectiveDate = rt::TODAY() - 1;
  exported();
  EXPECT_EQ(exportLines().at(1), "Field Report Worksheet");
}

// The PDF: its first page as a picture and its text in the columns' order.
TEST_F(Worksheet, PdfOfTheFirstPage) {
  format_.TypeIncome = 1;
  format_.ColorBars = 1;
  format_.BarColor = 0xE0E0FF;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Field Report.pdf";
  ui::Script s;
  s.file(file).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "field-report-worksheet");
  const std::string text = tlytest::pdfText(file);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Field Report Worksheet"), std::string::npos) << text;
  EXPECT_NE(at("Job #: J1 Hillside"), std::string::npos);
  EXPECT_NE(at("Project Manager: Ann Lee"), std::string::npos);
  const auto row = at("0110L");
  ASSERT_NE(row, std::string::npos);
  const std::string line = text.substr(row, text.find('\n', row) - row);
  EXPECT_LT(line.find("Acme Supply"), line.find("1,000.00"));
  EXPECT_LT(line.find("1,000.00"), line.find("400.00"));
  EXPECT_LT(line.find("400.00"), line.find("40.00%"));
  EXPECT_LT(line.find("40.00%"), line.find("HRS"));
  EXPECT_NE(at("Latest Cost Estimate:"), std::string::npos);
  EXPECT_NE(at("Job Costing > Field Reports"), std::string::npos);
}

// "Print Field Report Worksheets", Highlighted Job: the job's worksheet from
// a format made for the run and deleted after it.
TEST_F(Worksheet, TheEntryWindowPrintsTheHighlightedJob) {
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  std::filesystem::remove(dir_.file("export.txt"));
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?PRINT")
      .answer("&Highlighted Job", "print a standard field report for the current job")
      .allow("P68$PROGRESSWINDOW");
  s.press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEFIELDREPORT);
  EXPECT_TRUE(d.ok()) << d.report();
  const auto lines = exportLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Job #: J1 Hillside"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Job #: J2 Riverside"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Report Title: Report for Job J1"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Contract and Cost Totals"), lines.end());
  db::OPEN(JCLIMITS);
  EXPECT_EQ(db::RECORDS(JCLIMITS), 0) << "the temporary format is gone";
  db::CLOSE(JCLIMITS);
}

// The worksheet on a company whose server stops while the report runs (a
// server of the test's own): the run says the connection was lost, never
// "Nothing to Print...", and shows nothing; once the server is back the
// same format prints whole.
class WorksheetOnAStoppingServer : public tlytest::WithPrivateServer<Worksheet> {
 protected:
  void openCompany() override {
    if (server().uri().empty()) GTEST_SKIP() << server().why();
    open(tlytest::Backend::Server, server().uri());
  }
};

TEST_F(WorksheetOnAStoppingServer, AStopDuringTheRunIsToldAsALostConnectionAndNothingIsShown) {
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  saveFormat();
  ui::Script script;
  script.window("P68$PROGRESSWINDOW").call([](ui::Window&) { ASSERT_TRUE(server().down()); });
  script.answer(1, "The connection to the company's server was lost while the report was reading the company's "
                   "records.  What was read is incomplete, so nothing was made from it.\nThe server cannot be "
                   "reached yet (");
  {
    ui::HeadlessDriver d(script);
    REPORTFILTER = std::to_string(format_.LimitID);
    tlytest::reportFromMenu(PRINTFIELDREPORTS);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].title, "Connection Lost");
  }
  EXPECT_EQ(preview_->runs, 0) << "nothing was shown";
  ASSERT_TRUE(server().up());
  const auto rows = exported();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Job #: J1 Hillside");
  EXPECT_EQ(preview_->runs, 1);
}

}  // namespace
