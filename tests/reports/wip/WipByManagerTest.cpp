// Work in progress by project manager end to end: percent complete, earned
// revenue and WIP per job, manager and department groups with their
// captions and totals, the ledger and unposted rules, the export lines.
#include "Fixture.h"

#include <cstdlib>
#include <string>

#include "reports/wip/WipByManager.h"

extern "C" void PRINTJCWORKINPROGRESS2();

namespace {

using namespace wiptest;
using namespace tlyjc::wip;
namespace fs = std::filesystem;

class WipByManagerTest : public WipFixture {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    format_.SummaryType = "G";
    employee(10, "Ann", "Baker");
    employee(11, "Carl", "Adams");
    add(GLDEP, [] {
      GLD.DepartmentID = "D1";
      GLD.Description = "Downtown";
    });
    managedJob("J1", "Harbor Tower", "1000", "500", "D1", 10);
    line("J1", "01-100", "L", "1", "3");
    managedJob("J2", "Mill Street", "800", "0", "D1", 11);
    line("J2", "01-100", "L", "500", "400");
    managedJob("J3", "Quay Wall", "5000", "1200", "D1", 0);
    line("J3", "01-100", "L", "250", "0");
    managedJob("J4", "Outpost", "1000", "0", "ZZ", 12);  // employee 12 is gone
    line("J4", "01-100", "L", "100", "200");
    managedJob("J5", "Depot", "0", "0", "", 10);
  }
  void employee(std::uint32_t id, const char* first, const char* last) {
    add(PREMP, [&] {
      PRE.EmployeeID = id;
      PRE.FirstName = first;
      PRE.LastName = last;
      PRE.FullName = std::string(first) + " " + last;
      PRE.ProjectManager = 1;
    });
  }
  void managedJob(const char* id, const char* name, const char* contract, const char* billed, const char* dept,
                  std::uint32_t manager) {
    job(id, name, contract, billed);
    db::OPEN(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.DepartmentID = dept;
    JCH.CreationDate = rt::DATE(1, 5, 2026);
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
    if (manager == 0) return;
    add(JCMANAGER, [&] {
      JCM.JobID = id;
      JCM.EmployeeID = 99;
      JCM.Type = "Superintendent";
    });
    add(JCMANAGER, [&] {
      JCM.JobID = id;
      JCM.EmployeeID = manager;
      JCM.Type = "Project Manager";
    });
  }
  void departments(bool on) {
    add(SYSTEMS, [&] { SYS.DepartmentPosition = on ? 1 : 0; });
  }
  std::vector<std::string> run() { return exported(PRINTJCWORKINPROGRESS2, "P257$PROGRESSWINDOW"); }
};

// Departments in use: department, manager and grand groups in order, the
// unassigned manager after the named ones, captions by the department rule.
TEST_F(WipByManagerTest, DepartmentAndManagerGroupsExported) {
  departments(true);
  const auto lines = run();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[1], "Work in Progress Report by Project Manager");
  EXPECT_EQ(lines[3], "\t\t\tC\tD\tE\tF\tG\tH\tI");
  EXPECT_EQ(lines[4], "Project Manager\tJob ID\tJob Name\tCost to Date\tBudget\t% Complete\tContract Amount\tAmount "
                      "Earned\tInvoiced to Date\tWork In Progress");
  EXPECT_EQ(lines[5], "\t\t\t\t\t(C / D)\t\t(E x F)\t\t(G - H)");
  const std::vector<std::string> want = {
      "No Department",
      "Ann Baker (No Department)",
      "\tJ5\tDepot\t0.00\t0.00\t0.0%\t0.00\t0.00\t0.00\t0.00",
      "\tTotals for Ann Baker (No Department)\t\t0.00\t0.00\t0.0%\t0.00\t0.00\t0.00\t0.00",
      "",
      "\tTotals for No Department\t\t0.00\t0.00\t0.0%\t0.00\t0.00\t0.00\t0.00",
      "",
      "Department D1 (Downtown)",
      "Carl Adams (Downtown)",
      "\tJ2\tMill Street\t500.00\t400.00\t125.0%\t800.00\t1,000.00\t0.00\t1,000.00",
      "\tTotals for Carl Adams (Downtown)\t\t500.00\t400.00\t125.0%\t800.00\t1,000.00\t0.00\t1,000.00",
      "",
      "Ann Baker (Downtown)",
      "\tJ1\tHarbor Tower\t1.00\t3.00\t33.3%\t1,000.00\t333.30\t500.00\t-166.70",
      "\tTotals for Ann Baker (Downtown)\t\t1.00\t3.00\t33.3%\t1,000.00\t333.30\t500.00\t-166.70",
      "",
      "Unassigned Project Manager (Downtown)",
      "\tJ3\tQuay Wall\t250.00\t0.00\t0.0%\t5,000.00\t0.00\t1,200.00\t-1,200.00",
      "\tTotals for Unassigned Project Manager (Downtown)\t\t250.00\t0.00\t0.0%\t5,000.00\t0.00\t1,200.00\t-1,200.00",
      "",
      "\tTotals for Department D1 (Downtown)\t\t751.00\t403.00\t186.4%\t6,800.00\t1,333.30\t1,700.00\t-366.70",
      "",
      "Department ZZ (Not Defined)",
      "Unassigned Project Manager (Department ZZ)",
      "\tJ4\tOutpost\t100.00\t200.00\t50.0%\t1,000.00\t500.00\t0.00\t500.00",
      "\tTotals for Unassigned Project Manager (Department ZZ)\t\t100.00\t200.00\t50.0%\t1,000.00\t500.00\t0.00\t500.00",
      "",
      "\tTotals for Department ZZ (Not Defined)\t\t100.00\t200.00\t50.0%\t1,000.00\t500.00\t0.00\t500.00",
      "",
      "\tGrand Totals\t\t851.00\t603.00\t141.1%\t7,800.00\t1,833.30\t1,700.00\t133.30",
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_LT(6 + i, lines.size());
    EXPECT_EQ(lines[6 + i], want[i]) << i;
  }
}

// Without departments: manager groups only, named managers by last name,
// the unassigned last.
TEST_F(WipByManagerTest, ManagersWithoutDepartments) {
  departments(false);
  const auto lines = run();
  std::vector<std::string> headings;
  for (const auto& l : lines)
    if (!l.empty() && l[0] != '\t' && l.find('\t') == std::string::npos) headings.push_back(l);
  const std::vector<std::string> want = {"Zentrova Builders", "Work in Progress Report by Project Manager",
                                         "Carl Adams", "Ann Baker", "Unassigned Project Manager",
                                         "Report Parameters:", "Job Costing > Reports > Summary Reports",
                                         "Report Title: Open jobs"};
  EXPECT_EQ(headings, want);
  EXPECT_EQ(find(lines, "\tTotals for Department"), nullptr);
  EXPECT_NE(find(lines, "\tTotals for Unassigned Project Manager\t\t350.00\t200.00\t175.0%\t6,000.00\t500.00"), nullptr)
      << "J3 and J4: the missing employee counts as unassigned";
}

// A date window: billed from the ledger's sales rows (a job billing among
// them), cost from the posted job-cost rows of every journal (burden applied
// in J/C too), unposted documents dated in the window; a job created after
// the window is left out; the "As Of" limit line.
TEST_F(WipByManagerTest, DateWindowLedgerAndUnposted) {
  departments(false);
  format_.SelectedDates = 1;
  format_.DateTo = rt::DATE(3, 31, 2026);
  format_.UDJournal1 = 1;
  format_.TypeIncome = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = "J1";
  format_.JobTo = "J2";
  ledger("J1", "A/P", "01-100", "L", 3, "40");
  ledger("J1", "A/P", "01-100", "L", 3, "5", "C");
  ledger("J1", "J/C", "01-100", "L", 3, "10");                   // burden applied in J/C: cost
  ledger("J1", "A/P", "01-100", "L", 3, "77", "D", 0, "0", 0);   // not posted
  ledger("J1", "A/P", "01-100", "L", 3, "88", "D", rt::DATE(4, 2, 2026));  // after the window
  ledger("J1", "S/J", "0000000000", "", 3, "900", "C");
  ledger("J1", "S/J", "0000000000", "", 3, "100", "D");
  ledger("J1", "C/R", "0000000000", "", 3, "999", "C");          // receipts are not invoiced
  jobBilling("J1", 3, "300", rt::DATE(3, 20, 2026));                // a job billing
  add(PRBATCH, [] { PRB.BatchID = 1; });
  add(PRTIMHD, [] {
    PRTH.TimesheetID = 1;
    PRTH.BatchID = "1";
  });
  for (const rt::Date d : {rt::DATE(3, 2, 2026), rt::DATE(4, 2, 2026)})
    add(PRTIMDET, [&] {
      PRTD.TimesheetID = 1;
      PRTD.DetailType = "Job";
      PRTD.JobID = "J1";
      PRTD.Date = d;
      PRTD.RegularAmount = dec("10");
      PRTD.OvertimeAmount = dec("2.50");
      PRTD.PremiumAmount = dec("0.25");
    });
  add(ARBATCH, [] { ARB.BatchID = 4; });
  add(ARINVB, [] {
    ARIB.BatchNo = "4";
    ARIB.JobID = "J1";
    ARIB.InvoiceDate = rt::DATE(3, 9, 2026);
    ARIB.Amount = dec("50");
  });
  db::OPEN(JCHEADER);
  JCH.JobID = "J2";
  db::GET(JCHEADER, JCH_KEYJOBID);
  JCH.CreationDate = rt::DATE(4, 1, 2026);  // created after the window
  db::PUT(JCHEADER);
  db::CLOSE(JCHEADER);
  const auto lines = run();
  // cost 40 - 5 + 10 + timesheet 12.75 = 57.75 of 3: 1,925.00 %, earning
  // 1,925.00 % of 1,000.00 = 19,250.00; billed 900 - 100 + 300 + 50 = 1,150.00;
  // 19,250.00 - 1,150.00 in progress.
  EXPECT_NE(find(lines, "\tJ1\tHarbor Tower\t57.75\t3.00\t1,925.0%\t1,000.00\t19,250.00\t1,150.00\t18,100.00"),
            nullptr)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(find(lines, "\tJ2\t"), nullptr);
  EXPECT_NE(find(lines, "Date: As Of 03/31/26"), nullptr);
  EXPECT_NE(find(lines, "Income Includes Unposted A/R Billings"), nullptr);
}

// In a date window each job's invoiced figure is what it billed in the
// window, over more jobs than one statement reads: job Wk's sales row of
// 100 + k in March counts, its sales row of 5,000 in April and its receipt
// of 7 in March do not, so it prints cost and budget 0.00, 0.0 %, contract
// and earned 0.00, invoiced 1kk.00 (k below 10: 10k.00) and work in
// progress 0.00 - 1kk.00. Job W07's rows name it in lower case: the job key
// ignores case.
TEST_F(WipByManagerTest, WindowedInvoicedOfEachJobAcrossBatches) {
  departments(false);
  marchWindow("W01", "W70");
  for (int k = 1; k <= 70; ++k) {
    const std::string id = numberedJob('W', k);
    job(id.c_str(), id.c_str(), "0");
    const std::string named = k == 7 ? "w07" : id;
    ledger(named.c_str(), "S/J", "0000000000", "", 3, std::to_string(100 + k).c_str(), "C", rt::DATE(3, 10, 2026));
    ledger(id.c_str(), "S/J", "0000000000", "", 4, "5000", "C", rt::DATE(4, 10, 2026));
    ledger(id.c_str(), "C/R", "0000000000", "", 3, "7", "C", rt::DATE(3, 12, 2026));
  }
  const auto lines = run();
  for (int k = 1; k <= 70; ++k) {
    const std::string id = numberedJob('W', k);
    const std::string billed = std::to_string(100 + k) + ".00";
    EXPECT_NE(find(lines, std::string("\t") + id + "\t" + id + "\t0.00\t0.00\t0.0%\t0.00\t0.00\t" + billed + "\t-" +
                              billed),
              nullptr)
        << id << ": " << ::testing::PrintToString(lines);
  }
}

// A failed read of the jobs' billing rows stops the report: no page, the
// failure told once.
TEST_F(WipByManagerTest, AFailedBillingReadStopsTheReport) {
  departments(false);
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  expectFailedReadStops("ARINV", [&](ui::Script s) { print(PRINTJCWORKINPROGRESS2, "P257$PROGRESSWINDOW", s); });
}

// A period window leaves every unposted document out.
TEST_F(WipByManagerTest, PeriodWindowLeavesUnpostedOut) {
  departments(false);
  format_.SelectedFP = 1;
  format_.FPFrom = rt::Decimal(1);
  format_.FPTo = rt::Decimal(12);
  format_.TypeIncome = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = "J1";
  format_.JobTo = "J1";
  ledger("J1", "A/P", "01-100", "L", 3, "2");
  add(ARBATCH, [] { ARB.BatchID = 4; });
  add(ARINVB, [] {
    ARIB.BatchNo = "4";
    ARIB.JobID = "J1";
    ARIB.Amount = dec("50");
  });
  const auto lines = run();
  EXPECT_NE(find(lines, "\tJ1\tHarbor Tower\t2.00\t3.00\t66.7%\t1,000.00\t666.70\t0.00\t666.70"), nullptr);
}

TEST_F(WipByManagerTest, FirstPageRendered) {
  departments(true);
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/WIP by Project Manager Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(PRINTJCWORKINPROGRESS2, "P257$PROGRESSWINDOW", s);
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Work in Progress Report by Project Manager"), std::string::npos) << text;
  EXPECT_LT(at("Cost to Date"), at("Budget"));
  EXPECT_LT(at("Budget"), at("% Complete"));
  EXPECT_LT(at("Amount Earned"), at("Invoiced to Date"));
  EXPECT_NE(at("(E x F)"), std::string::npos);
  EXPECT_LT(at("No Department"), at("Department D1 (Downtown)"));
  EXPECT_NE(at("333.30"), std::string::npos);
  EXPECT_NE(at("1,833.30"), std::string::npos);
  EXPECT_NE(at("141.1%"), std::string::npos);
  fs::create_directories(TLY_SHOT_DIR);
  const std::string cmd = "pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" + std::string(TLY_SHOT_DIR) +
                          "/wip_by_manager'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
