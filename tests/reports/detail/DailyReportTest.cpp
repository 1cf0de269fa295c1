// The daily job cost detail (format letter A and the letters no other
// listing prints): the limit lines, the entries of each budget line (posted,
// unposted timesheets and payables), and the report printed through the
// browse's dispatch (day and job breaks, totals, export, PDF).
#include <gtest/gtest.h>

#include <algorithm>

#include "DetailFixture.h"
#include "report/PageFile.h"
#include "reports/common/ReportRun.h"
#include "reports/detail/DetailLimitLines.h"
#include "rt/Picture.h"

namespace detailtest {
namespace {

class DailyTest : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    format_.DetailSummary = "A";
  }
  void printA(ui::Script script = {}) {
    script.allow("P160$PROGRESSWINDOW");
    print(std::move(script));
  }
  std::vector<std::string> exportedA() {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    printA();
    return exportLines();
  }
  // The lines after the column line, up to the parameters block.
  static std::vector<std::string> body(const std::vector<std::string>& all) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : all) {
      if (l == "Report Parameters:") break;
      if (in) out.push_back(l);
      if (l.rfind("Cost Code\tDescription", 0) == 0) in = true;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  static std::string longDay(rt::Date d) { return rt::FORMAT(static_cast<long long>(d), "@d02"); }
  static bool has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
};

// The usual ledger, day by day: the labor entry shows its regular hours
// under "Reg Hrs" and its overtime apart; material its units; every amount
// in its cost type's column; day, job and grand totals of the same figures,
// their "Reg Hrs" labour's hours alone (the material's units are no hours).
TEST_F(DailyTest, EntriesTotalsAndExport) {
  usualLedger();
  const auto all = exportedA();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0], "Zentrova Builders");
  EXPECT_EQ(all[1], "Daily Job Cost Detail");
  EXPECT_EQ(all[2], "Cost Code\tDescription\tOvt Hrs\tReg Hrs\tLabor\tMaterial\tSubcontract\tEquipment\tGeneral\tBurden\tTotal Cost");
  const std::string totals = "2.00\t8.00\t250.00\t100.00\t1,000.00\t0.00\t0.00\t0.00\t1,350.00";
  const std::vector<std::string> want = {
      "Job J100: Main Street",
      "Cost Detail for " + longDay(80000),
      "1000L\t(7) Smith, J. - Week 1\t2.00\t8.00\t250.00\t0.00\t0.00\t0.00\t0.00\t0.00\t250.00",
      "1000M\t(30) Acme Lumbe - Boards\t0.00\t3.00\t0.00\t120.00\t0.00\t0.00\t0.00\t0.00\t120.00",
      "1000M\t(30) Acme Lumbe - Returned\t0.00\t-1.00\t0.00\t-20.00\t0.00\t0.00\t0.00\t0.00\t-20.00",
      "2000S\t(30) Acme Lumbe - Rough-in\t0.00\t0.00\t0.00\t0.00\t1,000.00\t0.00\t0.00\t0.00\t1,000.00",
      "\t" + longDay(80000) + " Totals:\t" + totals,
      "",
      "\tJob J100 Totals:\t" + totals,
      "",
      "\tGrand Totals:\t" + totals,
  };
  EXPECT_EQ(body(all), want);
  const auto params = std::find(all.begin(), all.end(), "Report Parameters:");
  ASSERT_NE(params, all.end());
  EXPECT_EQ(*(params + 1), "Job Costing > Reports > Job Cost Detail Listing");
}

// A job's hours to date are its rows' hours as stored, added as they are and
// rounded once where they print: three rows of 0.125 hours are 0.38 hours
// (not three times 0.13) in the daily detail's totals and in the detail
// listing's labour total, whose rate is 30.00 over 0.375 hours.
TEST_F(DailyTest, HoursAddAsStoredAndRoundOnce) {
  for (std::uint32_t id = 1; id <= 3; ++id) {
    Gl labor;
    labor.id = id;
    labor.lineNo = static_cast<int>(id);
    labor.amount = "10.00";
    labor.quantity = "0.125";
    labor.unit = "Hrs";
    labor.employee = 7;
    labor.prTrans = 500 + id;
    gl(labor);
  }
  Gl boards;
  boards.id = 9;
  boards.type = "M";
  boards.journal = "A/P";
  boards.amount = "40.00";
  boards.quantity = "5";
  boards.vendor = 30;
  gl(boards);
  const auto daily = body(exportedA());
  EXPECT_TRUE(has(daily, "\tJob J100 Totals:\t0.00\t0.38\t30.00\t40.00\t0.00\t0.00\t0.00\t0.00\t70.00"))
      << ::testing::PrintToString(daily);
  format_.LimitID = format_.LimitID + 1;
  format_.DetailSummary = "D";
  const auto listing = exported();
  const bool found = std::any_of(listing.begin(), listing.end(), [](const std::string& l) {
    return l.find("$/HOUR: 80.00    Labor Total: 0.38 Hours    Labor Total: 30.00") != std::string::npos;
  });
  EXPECT_TRUE(found) << ::testing::PrintToString(listing);
}

// Overtime printed separately: a 10-hour row with 2 overtime hours becomes
// a regular entry of 8 hours and an overtime entry of 2, their amounts
// adding up to the row's; a blank debit or credit mark gives the amount and
// the quantity one sign; masked quantities hide a material's units on a
// line without a unit budget, never labor hours.
TEST_F(DailyTest, OvertimePartsSignsAndMaskedQuantities) {
  Gl labor;
  labor.id = 1;
  labor.amount = "250.00";
  labor.quantity = "10";
  labor.description = "Week 1";
  labor.employee = 7;
  labor.otHours = "2";
  labor.otAmount = "70.00";
  gl(labor);
  Gl blank;
  blank.id = 2;
  blank.type = "M";
  blank.side = "";
  blank.amount = "100.00";
  blank.quantity = "3";
  blank.description = "Unmarked";
  gl(blank);
  format_.CRJournal = 1;
  format_.CostTypeSummary = 1;
  const auto got = body(exportedA());
  EXPECT_TRUE(has(got, "1000L\t(7) Smith, J. - Week 1: RH\t0.00\t8.00\t180.00\t0.00\t0.00\t0.00\t0.00\t0.00\t180.00"))
      << ::testing::PrintToString(got);
  EXPECT_TRUE(has(got, "1000L\t(7) Smith, J. - Week 1: OT\t2.00\t0.00\t70.00\t0.00\t0.00\t0.00\t0.00\t0.00\t70.00"));
  EXPECT_TRUE(has(got, "1000M\tUnmarked\t0.00\t0.00\t0.00\t-100.00\t0.00\t0.00\t0.00\t0.00\t-100.00"));
  EXPECT_TRUE(has(got, "\tGrand Totals:\t2.00\t8.00\t250.00\t-100.00\t0.00\t0.00\t0.00\t0.00\t150.00"));
  format_.CostTypeSummary = 0;
  format_.CRJournal = 0;
  const auto whole = body(exportedA());
  EXPECT_TRUE(has(whole, "1000M\tUnmarked\t0.00\t-3.00\t0.00\t-100.00\t0.00\t0.00\t0.00\t0.00\t-100.00"))
      << ::testing::PrintToString(whole);
}

// Descriptions: an employee named in the text, an item's description, the
// payables and receivables invoice numbers, a row's vendor and customer
// both, and full names.
TEST_F(DailyTest, Descriptions) {
  add(APINV, [] {
    API.InvoiceID = 61;
    API.InvoiceNo = "A-77";
  });
  add(ARINV, [] {
    ARI.InvoiceID = 62;
    ARI.InvoiceNo = "R-9";
  });
  add(INMASTER, [] {
    INM.ItemID = "NAIL";
    INM.Description = "Box of nails";
  });
  Gl emp;
  emp.id = 1;
  emp.type = "M";
  emp.journal = "J/C";
  emp.description = "Moved by EMP(7) today";
  gl(emp);
  Gl item = emp;
  item.id = 2;
  item.journal = "INV";
  item.description = "Item: NAIL,50 each";
  gl(item);
  {
    db::OPEN(GLTRANS);
    db::CLEAR(GLTRANS);
    GLT.RecordID = 2;
    db::GET(GLTRANS, GLT_KEYRECORDID);
    GLT.ItemID = "NAIL";
    db::PUT(GLTRANS);
    db::CLOSE(GLTRANS);
  }
  Gl both = emp;
  both.id = 3;
  both.journal = "A/P";
  both.description = "Shared";
  both.vendor = 30;
  both.customer = 9;
  gl(both);
  {
    db::OPEN(GLTRANS);
    db::CLEAR(GLTRANS);
    GLT.RecordID = 3;
    db::GET(GLTRANS, GLT_KEYRECORDID);
    GLT.APInvoiceID = 61;
    GLT.ARInvoiceID = 62;
    db::PUT(GLTRANS);
    db::CLOSE(GLTRANS);
  }
  const auto got = body(exportedA());
  const auto described = [&](const std::string& d) {
    return std::any_of(got.begin(), got.end(), [&](const std::string& l) { return l.rfind("1000M\t" + d + "\t", 0) == 0; });
  };
  EXPECT_TRUE(described("Moved by EMP(7) today Smith, J.")) << ::testing::PrintToString(got);
  EXPECT_TRUE(described("(NAIL)Box of nails,50 each"));
  EXPECT_TRUE(described("ARInv#R-9 - APInv#A-77 - (30) Acme Lumbe -(9) Baker Hold - Shared"));
  format_.PrintOrder = "1";
  const auto full = body(exportedA());
  EXPECT_TRUE(std::any_of(full.begin(), full.end(), [](const std::string& l) {
    return l.rfind("1000M\tARInv#R-9 - APInv#A-77 - (30) Acme Lumber Supply(9) Baker Holdings\t", 0) == 0;
  })) << ::testing::PrintToString(full);
}

// Unposted timesheets and payables, once a run: a timesheet line of the
// budget line's code, undated lines first under their own heading, amounts
// with the line's further amount; a payables line by its vendor; a user
// without the payroll right sees no timesheet.
TEST_F(DailyTest, UnpostedTimesheetsAndPayables) {
  add(PRBATCH, [] { PRB.BatchID = 1; });
  add(PRTIMHD, [] {
    PRTH.TimesheetID = 71;
    PRTH.BatchID = "1";
    PRTH.EmployeeID = 7;
  });
  add(PRTIMDET, [] {
    PRTD.TimesheetID = 71;
    PRTD.DetailType = "Job";
    PRTD.JobID = "J100";
    PRTD.CostCode = "1000L";
    PRTD.Date = 0;
    PRTD.RegularAmount = rt::Decimal(160);
    PRTD.OvertimeAmount = rt::Decimal(30);
    PRTD.AdditionalAmount = rt::Decimal(10);
    PRTD.RegularHours = rt::Decimal(8);
    PRTD.OvertimeHours = rt::Decimal(1);
  });
  add(APBATCH, [] { APB.BatchID = 2; });
  add(APINVB, [] {
    APIB.InvoiceID = 81;
    APIB.BatchNo = "2";
    APIB.Kind = "S";
    APIB.JobID = "J100";
    APIB.CodeTypeGroup = "2000S";
    APIB.VendorID = 30;
    APIB.InvoiceDate = 80002;
    APIB.Amount = rt::Decimal(400);
  });
  Gl labor;
  labor.id = 1;
  labor.amount = "100.00";
  labor.quantity = "4";
  labor.employee = 7;
  labor.description = "Posted";
  gl(labor);
  format_.SelectManager = 1;
  format_.SelectSupervisor = 1;
  const auto got = body(exportedA());
  const std::vector<std::string> want = {
      "Job J100: Main Street",
      "Cost Detail for Undated Timesheets",
      "1000L\t(7) Smith, J. - Unposted Timesheet\t1.00\t8.00\t200.00\t0.00\t0.00\t0.00\t0.00\t0.00\t200.00",
      "\tUndated Timesheet Totals:\t1.00\t8.00\t200.00\t0.00\t0.00\t0.00\t0.00\t0.00\t200.00",
      "",
      "Cost Detail for " + longDay(80000),
      "1000L\t(7) Smith, J. - Posted\t0.00\t4.00\t100.00\t0.00\t0.00\t0.00\t0.00\t0.00\t100.00",
      "\t" + longDay(80000) + " Totals:\t0.00\t4.00\t100.00\t0.00\t0.00\t0.00\t0.00\t0.00\t100.00",
      "",
      "Cost Detail for " + longDay(80002),
      "2000S\tUnposted APInv - (30) Acme Lumber Supply\t0.00\t0.00\t0.00\t0.00\t400.00\t0.00\t0.00\t0.00\t400.00",
      "\t" + longDay(80002) + " Totals:\t0.00\t0.00\t0.00\t0.00\t400.00\t0.00\t0.00\t0.00\t400.00",
  };
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(want.size())), want);
  {
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    USR.PayrollRight = 0;
    db::PUT(USERFILE);
    db::CLOSE(USERFILE);
  }
  const auto all = exportedA();
  for (const std::string& l : body(all)) EXPECT_EQ(l.find("Smith"), std::string::npos) << l;
  EXPECT_TRUE(has(all, "Timesheet Records Excluded, Insufficient User Access"));
}

// Two jobs on one day: the first job's day closes before its job totals,
// the second starts with its own heading; a job of another category, a
// closed job and a job outside the groups are left out; nothing at all
// still prints the three totals lines.
TEST_F(DailyTest, JobBreaksSelectionAndEmptyReport) {
  job("J200", "Oak Avenue");
  job("J300", "Closed job", [] { JCH.Closed = 1; });
  budget("J200", "1000", "L", "Framing labor", "Hours", 0);
  budget("J300", "1000", "L", "Framing labor", "Hours", 0);
  for (const char* j : {"J100", "J200", "J300"}) {
    Gl g;
    g.id = j[1] == '1' ? 1 : j[1] == '2' ? 2 : 3;
    g.job = j;
    g.amount = "10.00";
    g.description = "Crew";
    gl(g);
  }
  const auto got = body(exportedA());
  const std::string d = longDay(80000), line = "0.00\t0.00\t10.00\t0.00\t0.00\t0.00\t0.00\t0.00\t10.00";
  const std::vector<std::string> want = {
      "Job J100: Main Street", "Cost Detail for " + d, "1000L\tCrew\t" + line, "\t" + d + " Totals:\t" + line, "",
      "\tJob J100 Totals:\t" + line, "", "Job J200: Oak Avenue", "Cost Detail for " + d, "1000L\tCrew\t" + line,
      "\t" + d + " Totals:\t" + line, "", "\tJob J200 Totals:\t" + line, "",
      "\tGrand Totals:\t0.00\t0.00\t20.00\t0.00\t0.00\t0.00\t0.00\t0.00\t20.00"};
  EXPECT_EQ(got, want);
  format_.SelectedGroups = "1";
  format_.Groups = "A*";
  const std::string zeros = "0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00";
  EXPECT_EQ(body(exportedA()), (std::vector<std::string>{"\t\t" + zeros, "", "\tJob  Totals:\t" + zeros, "",
                                                        "\tGrand Totals:\t" + zeros}));
}

// The report takes one job at a time, in the order of the texts compared
// without case: "AB" before "A_1" ('B' before '_'), though the job key,
// which folds letters to lower case, finds "A_1" first. Each job's entries
// print whole under it, the grand total over both.
TEST_F(DailyTest, JobsPrintInTheOrderOfTheirIdsWithoutCase) {
  job("A_1", "Underscore");
  job("AB", "Letters");
  for (const char* j : {"A_1", "AB"}) {
    budget(j, "1000", "L", "Framing labor", "Hours", 0);
    for (int day = 0; day < 2; ++day) {
      Gl g;
      g.id = static_cast<std::uint32_t>((j[1] == '_' ? 10 : 20) + day);
      g.job = j;
      g.date = 80000 + day;
      g.amount = j[1] == '_' ? "4.00" : "6.00";
      g.description = "Crew";
      gl(g);
    }
  }
  const auto got = body(exportedA());
  const auto at = [&](const std::string& l) { return std::find(got.begin(), got.end(), l) - got.begin(); };
  const std::size_t ab = static_cast<std::size_t>(at("Job AB: Letters"));
  const std::size_t underscore = static_cast<std::size_t>(at("Job A_1: Underscore"));
  ASSERT_LT(ab, got.size());
  ASSERT_LT(underscore, got.size());
  EXPECT_LT(ab, underscore);
  const std::string four = "0.00\t0.00\t4.00\t0.00\t0.00\t0.00\t0.00\t0.00\t4.00";
  const std::string six = "0.00\t0.00\t6.00\t0.00\t0.00\t0.00\t0.00\t0.00\t6.00";
  // AB: two days of 6.00, then A_1: two days of 4.00.
  EXPECT_EQ(got[ab + 2], "1000L\tCrew\t" + six);
  EXPECT_EQ(got[underscore + 2], "1000L\tCrew\t" + four);
  EXPECT_TRUE(has(got, "\tJob AB Totals:\t0.00\t0.00\t12.00\t0.00\t0.00\t0.00\t0.00\t0.00\t12.00"));
  EXPECT_TRUE(has(got, "\tJob A_1 Totals:\t0.00\t0.00\t8.00\t0.00\t0.00\t0.00\t0.00\t0.00\t8.00"));
  EXPECT_EQ(got.back(), "\tGrand Totals:\t0.00\t0.00\t20.00\t0.00\t0.00\t0.00\t0.00\t0.00\t20.00");
}

// Limit lines of the two variants: all off gives two; the daily detail's
// own wording; fourteen lines show twelve; a long line is cut at 100; a
// second run shows only its own.
TEST_F(DailyTest, LimitLinesOfBothVariants) {
  using tlyjc::detail::CombinedLimitLines;
  using tlyjc::detail::DailyLimitLines;
  JCLIMITS_Record f{};
  f.ReportTitle = "Plain";
  f.TypeL = f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 1;
  f.UsePriorMonthBudgets = 1;
  EXPECT_EQ(CombinedLimitLines(f, {}), (std::vector<std::string>{"Job Costing > Reports > Job Cost Detail Listing",
                                                                  "Report Title: Plain"}));
  f.TypeIncome = 0;
  f.SelectedCostCodes = 2;
  f.CostCodeFrom = "1000";
  f.CostCodeTo = "1999";
  f.CompleteInProcess = "C";
  f.SelectedAmounts = 11;
  f.CRJournal = 1;
  f.SelectManager = 1;
  const std::vector<std::string> daily = DailyLimitLines(f, {false, 0});
  EXPECT_EQ(daily, (std::vector<std::string>{"Job Costing > Reports > Job Cost Detail Listing", "Report Title: Plain",
                                             "Cost Codes: 1000 TO 1999", "Commercial Jobs Only",
                                             "Cost Types: LMSEGB", "Transaction Amounts Excluded",
                                             "Timesheet Records Excluded, Insufficient User Access"}));
  const std::vector<std::string> combined = CombinedLimitLines(f, {false, 0});
  EXPECT_EQ(combined[2], "Commercial Jobs Only");
  EXPECT_EQ(combined[3], "Cost Codes:");
  EXPECT_TRUE(has(combined, "Includes Unposted Timesheets"));
  EXPECT_TRUE(has(combined, "Overtime and Premium Time Printed Separately"));
  EXPECT_TRUE(has(combined, "Payroll Transactions Excluded, Insufficient User Access"));
  EXPECT_TRUE(std::any_of(combined.begin(), combined.end(),
                          [](const std::string& l) { return l.rfind("Jobs with Closing Dates from", 0) == 0; }));
  f.ReportTitle = std::string(40, 'T');
  f.Groups = std::string(30, 'G');
  f.SelectedGroups = "1";
  for (const std::string& l : CombinedLimitLines(f, {})) EXPECT_LE(l.size(), 100u);

  // Through the report: fourteen lines print twelve; the next run only its own.
  format_.SelectedJournals = 1;
  format_.JournalFrom = rt::Decimal(1);
  format_.JournalTo = rt::Decimal(9999999);
  format_.Department = "D1";
  format_.SelectedJobs = 1;
  format_.JobFrom = "A";
  format_.JobTo = "Z";
  format_.CompleteInProcess = "C";
  format_.SelectedCostCodes = 1;
  format_.SelectedFP = 1;
  format_.FPTo = rt::Decimal(99999);
  format_.SelectedDates = 1;
  format_.DateTo = 99999;
  format_.SelectedAccounts = 1;
  format_.AccountTo = "9999";
  format_.SelectedGroups = "1";
  format_.Groups = "A*";
  format_.Salesman = "Sam";
  format_.Foreman = "Fred";
  format_.PrintAmounts = 0;
  auto all = exportedA();
  auto params = std::find(all.begin(), all.end(), "Report Parameters:");
  ASSERT_NE(params, all.end());
  EXPECT_EQ(all.end() - params - 1, 9) << "the daily detail's parameters block holds LIMIT1 to LIMIT9";
  format_ = {};
  tlyjc::detail::DefaultDetailFormat(format_, "ADM");
  format_.LimitID = 5;
  format_.ReportTitle = "Second";
  format_.DetailSummary = "A";
  all = exportedA();
  params = std::find(all.begin(), all.end(), "Report Parameters:");
  EXPECT_EQ(std::vector<std::string>(params + 1, all.end()),
            (std::vector<std::string>{"Job Costing > Reports > Job Cost Detail Listing", "Report Title: Second",
                                      "Print Billing and Profit Information", "Codes with No Transactions Excluded"}));
}

// The first page as a PDF, pictured; a letter other than A keeps the
// collection order under a blank title.
TEST_F(DailyTest, PdfAndOtherLetters) {
  usualLedger();
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Daily Job Cost Detail Report.pdf";
  ui::Script s;
  s.file(file).answer("&No", "Do you wish to view the PDF file");
  printA(s);
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "daily-detail");
  const std::string text = tlytest::pdfText(file);
  for (const char* want : {"Daily Job Cost Detail", "Job J100: Main Street", "Grand Totals:", "1,350.00", "Reg Hrs"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
  format_.DetailSummary = "X";
  const auto all = exportedA();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[1], "");
}

// Readability bars run three shaded bands, three plain, across the day
// heading, entries, totals and spaces: the usual ledger's nine banded
// bands shade the first three and the seventh to ninth.
TEST_F(DailyTest, BarsInThreesAcrossTheBands) {
  usualLedger();
  format_.ColorBars = 1;
  format_.BarColor = 0xCCEEDD;
  std::vector<int> shaded;
  preview_->act = [&](report::PreviewSession& s) {
    report::PageData p;
    ASSERT_TRUE(report::readPage(s.pageFile(1), p));
    for (const auto& op : p.ops)
      if (const auto* b = std::get_if<report::BoxOp>(&op); b && b->fill == 0xCCEEDD) shaded.push_back(b->box.y);
  };
  printA();
  ASSERT_EQ(shaded.size(), 6u);
  std::sort(shaded.begin(), shaded.end());
  // Three adjacent bands, a gap of three, three adjacent again.
  EXPECT_LT(shaded[2] - shaded[0], shaded[3] - shaded[2]);
}

}  // namespace
}  // namespace detailtest
