// The labor and equipment unit price reports end to end through the
// family's launcher: the export rows exactly, actual figures from the
// ledger in a date or period window, the job limits, the group order,
// pages, limit lines, "Nothing to Print" and the PDF. Every figure below is
// worked by hand from the rows the test adds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "reports/common/ReportRun.h"
#include "reports/unitprice/UnitPriceReport.h"
#include "rt/Paths.h"

namespace unitpricetest {
namespace {

using Lines = std::vector<std::string>;

class UnitPriceReport : public UnitPriceTest {
 protected:
  void SetUp() override {
    UnitPriceTest::SetUp();
    framingJobs();  // 0100: 40 hours and 100 SF budgeted, 30 hours and 60 SF so far
    // 0200: material only: no hours, not printed.
    line("J100", "0200", "M", "", "10", "100", "5", "50", "Drywall", "SH");
    // 0300: hours without material: every price per unit is 0.
    line("J100", "0300", "L", "", "10", "200", "5", "50", "Cleanup");
    // Equipment and subcontract lines stay out of the labor report.
    line("J100", "0100", "E", "", "8", "400", "4", "200", "Lift");
    line("J100", "0400", "S", "", "1", "5000", "1", "2500", "Roofing sub");
    line("J200", "0100", "L", "", "20", "600", "10", "300", "Forms");
  }
};

const Lines kJ100 = {
    "J100    Main Street Offices",
    "0100\t\tFraming\tSF\tEstimated:\t40.0\t100.0\t75%\t0.400\t25.000\t10.00000\t25.00000\t35.00000",
    "\t\t\t\tActual:\t30.0\t60.0\t60%\t0.500\t30.000\t15.00000\t20.00000\t35.00000",
    "",
    "0300\t\tCleanup\tNone\tEstimated:\t10.0\t0.0\t50%\t0.000\t20.000\t0.00000\t0.00000\t0.00000",
    "\t\t\t\tActual:\t5.0\t0.0\t0%\t0.000\t10.000\t0.00000\t0.00000\t0.00000",
    "",
};
const Lines kJ200 = {
    "J200    Harbor Bridge",
    "0100\t\tForms\tNone\tEstimated:\t20.0\t0.0\t50%\t0.000\t30.000\t0.00000\t0.00000\t0.00000",
    "\t\t\t\tActual:\t10.0\t0.0\t0%\t0.000\t30.000\t0.00000\t0.00000\t0.00000",
    "",
};

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(UnitPriceReport, ExportRowsOfEveryCodeWithHours) {
  EXPECT_EQ(exported(), kJ100 + kJ200);
  const Lines all = exportLines();
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ(all[0], "Zentrova Builders");
  EXPECT_EQ(all[1], "Labor Unit Price Report");
  EXPECT_EQ(all[2], "");
  EXPECT_EQ(all[3], "\t\t\tMaterial\t\tQuantity\t\t%\tProductivity\tAverage\t\tUnit Price");
  EXPECT_EQ(all[4],
            "Cost Code\tGroup\tDescription\tUnits\t\tLabor\tMaterial\tComplete\tAnalysis\tLabor Cost\tLabor\tMaterial\t"
            "Assembly");
  EXPECT_EQ(all[5], "\t\t\t\t\t(Hour)\t(unit)\tL/M\t(Hrs/Unit)\t($/Hr)\t($/Unit)\t($/Unit)\t($/Unit)");
  EXPECT_EQ(parameters(), (Lines{"Job Costing > Reports > Unit Price Reports", "Report Title: Field crews"}));
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(PDFFILENAME.clip(), rt::pdfFolder() + "\\Labor Unit Price Report.pdf");
}

TEST_F(UnitPriceReport, EquipmentReportTakesTheEquipmentLine) {
  format_.SummaryType = "E";
  const Lines rows = exported();
  // 8 hours and 400 budgeted, 4 hours and 200 spent, over 100 SF and 60 SF.
  EXPECT_EQ(rows, (Lines{"J100    Main Street Offices",
                         "0100\t\tLift\tSF\tEstimated:\t8.0\t100.0\t50%\t0.080\t50.000\t4.00000\t25.00000\t29.00000",
                         "\t\t\t\tActual:\t4.0\t60.0\t60%\t0.067\t50.000\t3.33333\t20.00000\t23.33333",
                         ""}));
  const Lines all = exportLines();
  EXPECT_EQ(all[1], "Equipment Unit Price Report");
  EXPECT_EQ(all[4],
            "Cost Code\tGroup\tDescription\tUnits\t\tEquipment\tMaterial\tComplete\tAnalysis\tEquipment Cost\t"
            "Equipment\tMaterial\tAssembly");
  EXPECT_EQ(PDFFILENAME.clip(), rt::pdfFolder() + "\\Equipment Unit Price Report.pdf");
}

// Actual figures from the ledger rows inside the window, credits taken off;
// the window's ends are inside it.
TEST_F(UnitPriceReport, LedgerWindowSumsTheLineRowsWithCreditsOff) {
  ledger("J100", "0100", "L", rt::DATE(1, 10, 2026), 1, "400", "12");
  ledger("J100", "0100", "L", rt::DATE(2, 15, 2026), 2, "300", "10");
  ledger("J100", "0100", "L", rt::DATE(2, 20, 2026), 2, "50", "2", "C");
  ledger("J100", "0100", "L", rt::DATE(3, 31, 2026), 3, "25", "1");
  ledger("J100", "0100", "L", rt::DATE(4, 1, 2026), 4, "999", "99");
  format_.SelectedJobs = 1;
  format_.JobFrom = "J100";
  format_.JobTo = "J100";
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 10, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  // Labor: 675 and 21 hours in the window, 52.5 % of the quantity; material
  // has no ledger rows: 0.
  Lines rows = exported();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2], "\t\t\t\tActual:\t21.0\t0.0\t0%\t0.000\t32.143\t0.00000\t0.00000\t0.00000");
  EXPECT_EQ(rows[1], "0100\t\tFraming\tSF\tEstimated:\t40.0\t100.0\t53%\t0.400\t25.000\t10.00000\t25.00000\t35.00000");
  EXPECT_EQ(parameters()[2], "Jobs: J100 TO J100");
  EXPECT_EQ(parameters()[3], "Dates from: 01/10/26 TO 03/31/26");

  // Periods 2 to 3: 275 and 9 hours.
  format_.SelectedDates = 0;
  format_.SelectedFP = 1;
  format_.FPFrom = rt::Decimal(2);
  format_.FPTo = rt::Decimal(3);
  rows = exported();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2], "\t\t\t\tActual:\t9.0\t0.0\t0%\t0.000\t30.556\t0.00000\t0.00000\t0.00000");
}

TEST_F(UnitPriceReport, GroupOrderFirstWhenAskedInTheLaborReportOnly) {
  line("J100", "0050", "L", "B", "4", "100", "2", "40", "Layout");
  line("J100", "0500", "L", "A", "4", "100", "2", "40", "Punch list");
  auto codes = [&] {
    Lines out;
    for (const auto& r : exported())
      if (r.find("Estimated:") != std::string::npos) out.push_back(columns(r)[0] + "/" + columns(r)[1]);
    return out;
  };
  EXPECT_EQ(codes(), (Lines{"0050/B", "0100/", "0300/", "0500/A", "0100/"}));
  format_.SelectedGroups = "1";
  EXPECT_EQ(codes(), (Lines{"0100/", "0300/", "0500/A", "0050/B", "0100/"}));
  EXPECT_EQ(parameters().back(), "Report Sorted by Group Code");
}

// Each common job limit, alone, keeps the jobs it names.
TEST_F(UnitPriceReport, JobLimitsKeepTheirJobs) {
  add(PREMP, [] {
    PRE.EmployeeID = 31;
    PRE.FullName = "Dana Ortiz";
    PRE.ProjectManager = 1;
    PRE.Status = 1;
  });
  add(JCMANAGER, [] {
    JCM.JobID = "J200";
    JCM.EmployeeID = 31;
  });
  db::OPEN(JCHEADER);
  db::CLEAR(JCHEADER);
  JCH.JobID = "J200";
  db::GET(JCHEADER, JCH_KEYJOBID);
  JCH.Salesman = "Lee";
  JCH.Category = "C";
  JCH.BillingType = "U";
  JCH.CreationDate = rt::DATE(5, 1, 2026);
  db::PUT(JCHEADER);
  db::CLOSE(JCHEADER);
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 7;
    LL.LimitType = "JobID";
    LL.StringValue = "J200";
  });
  auto jobsPrinted = [&] {
    Lines out;
    for (const auto& r : exported())
      if (r.rfind("J", 0) == 0) out.push_back(r.substr(0, 4));
    return out;
  };
  struct Case {
    const char* what;
    void (*set)(JCLIMITS_Record&);
    Lines jobs;
  };
  const Case cases[] = {
      {"all", [](JCLIMITS_Record&) {}, {"J100", "J200"}},
      {"range", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "J150", f.JobTo = "J300"; }, {"J200"}},
      {"list", [](JCLIMITS_Record& f) { f.SelectedJobs = 2; }, {"J200"}},
      {"project manager", [](JCLIMITS_Record& f) { f.ProjectManagerID = 31; }, {"J200"}},
      {"salesman", [](JCLIMITS_Record& f) { f.Salesman = "Lee"; }, {"J200"}},
      {"category", [](JCLIMITS_Record& f) { f.CompleteInProcess = "C"; }, {"J200"}},
      {"billing type", [](JCLIMITS_Record& f) { f.BillingType = 3; }, {"J200"}},
      {"billing type of none", [](JCLIMITS_Record& f) { f.BillingType = 1; }, {}},
      {"job date, blank as day 0",
       [](JCLIMITS_Record& f) {
         f.SelectedJournals = 1;
         f.JournalFrom = rt::Decimal(0);
         f.JournalTo = rt::Decimal(rt::DATE(12, 31, 2025));
       },
       {"J100"}},
      {"cost code range", [](JCLIMITS_Record& f) { f.SelectedCostCodes = 1, f.CostCodeFrom = "0200", f.CostCodeTo = "0300"; },
       {"J100"}},
  };
  const JCLIMITS_Record base = format_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    format_ = base;
    c.set(format_);
    if (c.jobs.empty()) {
      ui::Script s;
      s.answer("&Ok", "Your Limits have excluded all 7 records!");
      preview_->act = {};
      print(s);
      continue;
    }
    EXPECT_EQ(jobsPrinted(), c.jobs);
  }
}

TEST_F(UnitPriceReport, LimitLinesInTheFamilysOrder) {
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 3;
    GLF.PeriodLabel = "MAR26";
  });
  add(GLFISCAL, [] {
    GLF.FiscalPeriod = 5;
    GLF.PeriodLabel = "MAY26";
  });
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 7;
    LL.LimitType = "CostCode";
    LL.StringValue = "0100";
  });
  add(LIMLIST, [] {
    LL.LimitFile = "JCLimits";
    LL.LimitID = 7;
    LL.LimitType = "CostCode";
    LL.StringValue = "0300";
  });
  JCLIMITS_Record f = format_;
  f.SelectedCostCodes = 2;
  f.SelectedFP = 1;
  f.FPFrom = rt::Decimal(3);
  f.FPTo = rt::Decimal(5);
  f.SelectedGroups = "1";
  f.SelectedDates = 1;
  f.DateFrom = rt::DATE(1, 1, 2026);
  f.DateTo = rt::DATE(6, 30, 2026);
  f.Foreman = "Kim";
  f.SelectedJournals = 2;
  f.JournalFrom = rt::Decimal(rt::DATE(2, 1, 2026));
  f.JournalTo = rt::Decimal(rt::DATE(2, 28, 2026));
  f.CompleteInProcess = "M";
  f.BillingType = 4;
  saveFormat();
  EXPECT_EQ(tlyjc::unitprice::UnitPriceLimitLines(f, 0, true),
            (Lines{"Job Costing > Reports > Unit Price Reports", "Report Title: Field crews", "Cost Codes: 0100 0300",
                   "Fiscal Periods from (3)MAR26 to (5)MAY26", "Report Sorted by Group Code",
                   "Dates from: 01/01/26 TO 06/30/26", "Foreman: Kim",
                   "Jobs with Construction Start Dates from 02/01/26 to 02/28/26",
                   "Mine Safety and Health Administration (MSHA) Jobs Only", "T&M Billing Jobs Only"}));
  // The equipment report has no group line; the other period forms.
  f.FPFrom = rt::Decimal(0);
  EXPECT_EQ(tlyjc::unitprice::UnitPriceLimitLines(f, 0, false)[3], "As of Fiscal Period (5)MAY26");
  f.FPFrom = rt::Decimal(5);
  EXPECT_EQ(tlyjc::unitprice::UnitPriceLimitLines(f, 0, false)[3], "Fiscal Period (5)MAY26");
  f.FPFrom = f.FPTo = rt::Decimal(4);  // no such period: a blank label
  EXPECT_EQ(tlyjc::unitprice::UnitPriceLimitLines(f, 0, false)[3], "Fiscal Period (4)");
}

// With a page per job no page follows the last job of the labor report;
// the equipment report breaks after the last one too.
TEST_F(UnitPriceReport, PagePerJob) {
  format_.PaginateJobs = 1;
  print();
  EXPECT_EQ(preview_->pages, 2);
  line("J200", "0100", "E", "", "2", "100", "1", "50", "Pump");
  line("J100", "0900", "E", "", "2", "100", "1", "50", "Pump");
  format_.SummaryType = "E";
  print();
  EXPECT_EQ(preview_->pages, 2);  // the break after the last job starts no page of its own
}

// Lines without a type or of type S, G or B, and equipment lines in the
// labor report, lend the report nothing: not the description of a code
// whose labor line comes after them in record-id order, nor a job of their
// own (a page per job stays two pages).
TEST_F(UnitPriceReport, LinesOfOtherTypesLendNothing) {
  for (const char* type : {"", "B", "E", "G"})
    line("J100", "0300", type, "", "3", "30", "1", "10", "Not cleanup");
  job("J300", "Depot");
  for (const char* type : {"", "B", "G", "S"}) line("J300", "0100", type, "", "5", "50", "2", "20", "Depot work");
  EXPECT_EQ(exported(), kJ100 + kJ200);
  format_.PaginateJobs = 1;
  print();
  EXPECT_EQ(preview_->pages, 2);
}

TEST_F(UnitPriceReport, NothingToPrintCountsTheBudgetLines) {
  // Seven budget lines; an id that names no format.
  format_.LimitID = 7;
  saveFormat();
  ui::Script s;
  s.answer("&Ok", "Your Limits have excluded all 7 records!");
  s.allow("P48$PROGRESSWINDOW");
  {
    ui::HeadlessDriver d(s);
    JCL = format_;
    REPORTFILTER = "99";
    tlytest::reportFromMenu(PRINTUNITPRICESERVER);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_FALSE(d.messages().empty());
    EXPECT_EQ(d.messages().back().title, "Nothing to Print...");
  }
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  // Printing directly: the loaded texts.
  GLO.PRINTPREVIEW = 0;
  ui::Script p;
  p.answer("&Ok", "Nothing to Print.");
  p.allow("P48$PROGRESSWINDOW");
  ui::HeadlessDriver d(p);
  REPORTFILTER = "99";
  tlytest::reportFromMenu(PRINTUNITPRICESERVER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().back().title, "NOTE...");
  EXPECT_TRUE(printer_->printed.empty());
}

// Printed directly, then previewed again: the printer got the page once.
TEST_F(UnitPriceReport, DirectPrintThenPreview) {
  GLO.PRINTPREVIEW = 0;
  print();
  ASSERT_EQ(printer_->printed.size(), 1u);
  EXPECT_EQ(printer_->printed[0].size(), 1u);
  EXPECT_EQ(preview_->runs, 0);
  GLO.PRINTPREVIEW = 1;
  print();
  EXPECT_EQ(preview_->runs, 1);
  EXPECT_EQ(printer_->printed.size(), 1u);
}

// The PDF of the standard layout: columns in order, figures as printed;
// its first page is kept as a picture.
TEST_F(UnitPriceReport, PdfOfTheFirstPage) {
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Labor Unit Price Report.pdf";
  ui::Script s;
  s.file(file).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "labor-unit-price");
  const std::string text = tlytest::pdfText(file);
  EXPECT_NE(text.find("Labor Unit Price Report"), std::string::npos);
  EXPECT_NE(text.find("Main Street Offices"), std::string::npos);
  const auto at = [&](const char* s) { return text.find(s); };
  // The estimated line of 0100 reads across in the columns' order.
  const auto est = at("Estimated:");
  ASSERT_NE(est, std::string::npos);
  const std::string row = text.substr(est, text.find('\n', est) - est);
  EXPECT_NE(row.find("40.0"), std::string::npos);
  EXPECT_LT(row.find("40.0"), row.find("100.0"));
  EXPECT_LT(row.find("100.0"), row.find("75"));
  EXPECT_LT(row.find("10.00000"), row.find("25.00000"));
  EXPECT_LT(row.find("25.00000"), row.find("35.00000"));
  EXPECT_NE(text.find("Job Costing > Reports > Unit Price Reports"), std::string::npos);
}

// The equipment report's first page: its own headings, the percent printed
// even when 0, the footer's first column from LIMIT1 down.
TEST_F(UnitPriceReport, EquipmentPdfOfTheFirstPage) {
  format_.SummaryType = "E";
  format_.SelectedJobs = 1;
  format_.JobFrom = "J100";
  format_.JobTo = "J200";
  line("J200", "0500", "E", "", "6", "300", "0", "0", "Excavator");
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Equipment Unit Price Report.pdf";
  ui::Script s;
  s.file(file).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "equipment-unit-price");
  const std::string text = tlytest::pdfText(file);
  EXPECT_NE(text.find("Equipment Unit Price Report"), std::string::npos);
  EXPECT_NE(text.find("Equipment Cost"), std::string::npos);
  EXPECT_NE(text.find("E/M"), std::string::npos);
  EXPECT_NE(text.find("Excavator"), std::string::npos);
  // LIMIT1 (the menu path) above LIMIT2 (the title) in the first column.
  EXPECT_LT(text.find("Job Costing > Reports > Unit Price Reports"), text.find("Report Title: Field crews"));
}

// The cost-to-date layout: earned against spent per code, job and grand
// totals to the cent.
TEST_F(UnitPriceReport, CostToDateLayoutTotalsJobsAndReport) {
  std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nLaborUnitPrice=CostToDate\n";
  tlyjc::ReloadSummaryVariants();
  // 0100: 60 SF earned at 10.00 = 600.00 against 900.00 spent: 300.00.
  // 0300 and J200 0100: no material, nothing earned.
  EXPECT_EQ(exported(),
            (Lines{"J100    Main Street Offices",
                   "0100\t\tFraming\tSF\tEstimated:\t40.0\t100.0\t75%\t0.400\t25.000\t10.00000\t600.00",
                   "\t\t\t\tActual:\t30.0\t60.0\t60%\t0.500\t30.000\t15.00000\t900.00\t300.00",
                   "",
                   "0300\t\tCleanup\tNone\tEstimated:\t10.0\t0.0\t50%\t0.000\t20.000\t0.00000\t0.00",
                   "\t\t\t\tActual:\t5.0\t0.0\t0%\t0.000\t10.000\t0.00000\t50.00\t50.00",
                   "",
                   "\t\t\t\t\t\t\tTotals for Job: J100\t\t\t600.00",
                   "\t\t\t\t\t\t\tMain Street Offices\t\t\t950.00\t350.00",
                   "",
                   "J200    Harbor Bridge",
                   "0100\t\tForms\tNone\tEstimated:\t20.0\t0.0\t50%\t0.000\t30.000\t0.00000\t0.00",
                   "\t\t\t\tActual:\t10.0\t0.0\t0%\t0.000\t30.000\t0.00000\t300.00\t300.00",
                   "",
                   "\t\t\t\t\t\t\tTotals for Job: J200\t\t\t0.00",
                   "\t\t\t\t\t\t\tHarbor Bridge\t\t\t300.00\t300.00",
                   "",
                   "\t\t\t\t\t\t\tGrand Totals for All Jobs\t\t\t600.00",
                   "\t\t\t\t\t\t\t\t\t\t1,250.00\t650.00", ""}));
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Labor Unit Price Report.pdf";
  ui::Script s;
  s.file(file).answer("&No", "Do you wish to view the PDF file");
  print(s);
  picture(file, "labor-unit-price-cost-to-date");
  const std::string text = tlytest::pdfText(file);
  EXPECT_NE(text.find("Ahead or Behind"), std::string::npos);
  EXPECT_NE(text.find("1,250.00"), std::string::npos);
}

}  // namespace
}  // namespace unitpricetest
