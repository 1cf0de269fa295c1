// Report type N end to end: each line's cost rebuilt from its invoices
// (labour from the ledger), one line per invoice or employee-day, line,
// subcontract, code and job totals, cost per square foot, profits, hours.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "support/Workbook.h"

namespace {

using analysistest::add;
using namespace tlyjc;

class PayablesCostSheetTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P502$PROGRESSWINDOW";
    estimateCompany();
    grantPayroll(true, true);  // the employee lines print
    budgetLine("J1", "02-100", "M", "", 1000, 0);
    add(PREMP, [] {
      PRE.EmployeeID = 5;
      PRE.FullName = "Dana Reyes";
    });
    change("J1", [] { JCH.SquareFootage1 = rt::Decimal(3000); });
    // Labour: employee 5 on one day (300.00 and 100.00 less a 50.00
    // credit), employee 6 on another; unposted time of 60.00.
    const char* rid = "J1        01-100    L   ";
    struct Row {
      std::uint32_t employee;
      rt::Date day;
      const char* debit;
      int amount;
    };
    std::int32_t id = 0;
    for (const Row r : {Row{5, rt::DATE(3, 2, 2026), "D", 300}, Row{5, rt::DATE(3, 2, 2026), "D", 100},
                        Row{5, rt::DATE(3, 2, 2026), "C", 50}, Row{6, rt::DATE(3, 3, 2026), "D", 200}})
      add(GLTRANS, [&] {
        GLT.RecordID = ++id;
        GLT.SubsidiaryID = "J";
        GLT.SubsidiaryCode = rid;
        GLT.JobID = "J1";
        GLT.CodeTypeGroup = "01-100L";
        GLT.TransDate = r.day;
        GLT.CreditDebit = r.debit;
        GLT.Amount = rt::Decimal(r.amount);
        GLT.EmployeeID = r.employee;
      });
    unpostedTime("J1", "01-100L", 60);
    // Material: a trade invoice with two lines on the code (one invoice
    // line), and an unposted one; subcontract: two invoices of one number.
    invoice(11, "T", "T-11", "", 0, 0, 0);
    detail(11, "01-110M", 120, 100);
    detail(11, "01-110M", 80, 0);
    add(APBATCH, [] { APB.BatchID = 2; });
    add(APINVB, [] {
      APIB.InvoiceID = 21;
      APIB.BatchNo = "2";
      APIB.VendorID = 8;
      APIB.Kind = "T";
    });
    add(APDETB, [] {
      APDB.InvoiceID = 21;
      APDB.DetailType = "Job";
      APDB.JobID = "J1";
      APDB.CodeTypeGroup = "01-110M";
      APDB.Amount = rt::Decimal(30);
    });
    invoice(12, "S", "S-12", "02-100S", 1600, 100, 1000);
    invoice(13, "S", "S-12", "02-100S", 700, 0, 0);
    format_.AnalysisType = "N";
    format_.UDJournal1 = format_.UDJournal2 = 1;
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
  }
  void change(const char* job, const std::function<void()>& set) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    set();
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
  }
  void invoice(std::int32_t id, const char* kind, const char* number, const char* code, int amount, int deducted,
               int paid) {
    add(APINV, [&] {
      API.InvoiceID = id;
      API.VendorID = 7;
      API.Kind = kind;
      API.InvoiceNo = number;
      API.InvoiceDate = rt::DATE(3, 5, 2026);
      API.JobID = code[0] ? "J1" : "";
      API.CodeTypeGroup = code;
      API.Amount = rt::Decimal(amount);
      API.AmountDeducted = rt::Decimal(deducted);
      API.AmountPaid = rt::Decimal(paid);
    });
  }
  void detail(std::int32_t invoiceId, const char* code, int amount, int paid, const char* job = "J1") {
    add(APDETAIL, [&] {
      APD.DetailID = ++details_;
      APD.InvoiceID = invoiceId;
      APD.DetailType = "Job";
      APD.JobID = job;
      APD.CodeTypeGroup = code;
      APD.Amount = rt::Decimal(amount);
      APD.AmountPaid = rt::Decimal(paid);
    });
  }
  std::int32_t details_ = 0;
};

// Documents merged by employee-day and by invoice, each S invoice apart,
// the vendor once per line; a code nets its lines before "Overpaid";
// the job's cost per square foot, contract and profits.
TEST_F(PayablesCostSheetTest, DocumentsTotalsAndJobFigures) {
  const auto lines = estimateRun();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Job Cost Sheet");
  EXPECT_EQ(lines[3], "\t\t\t\tOriginal\tOriginal\tApproved\tRevised\tActual Cost\tProjected Costs\tPaid\tBalance");
  const std::vector<std::string> want = {
      "Job ID:\tJ1\t\t\tCustomer:\t\t\t\tProject Manager:\t",
      "Job Name:\tHarbor Tower\t\t\tGross SF:\t3000\t\t\tSite Manager:\t",
      "[01-100] Line 01-100",
      "\t(5) Dana Reyes\t\t3/02/26 L\t\t\t\t\t350.00\t\t350.00\t",
      "\t(6)\t\t3/03/26 L\t\t\t\t\t200.00\t\t200.00\t",
      "\t01-100L Totals:\t\t\t1,200.00\t0.00\t0.00\t1,200.00\t610.00\t590.00\t550.00\t60.00\t",
      "\t01-100 Totals:\t\t\t1,200.00\t0.00\t0.00\t1,200.00\t610.00\t590.00\t550.00\t60.00\t",
      "[01-110] Line 01-110",
      "\t(7) Bayside Concrete\tT-11\t3/05/26 M\t\t\t\t\t200.00\t\t100.00\t",
      "\t(8)\t\t M\t\t\t\t\t30.00\t\t0.00\t",
  };
  EXPECT_EQ(from(lines, "Job ID:", want.size()), want);
  const std::vector<std::string> subcontracts = {
      "[02-100] Line 02-100",
      "\t02-100M Totals:\t\t\t1,000.00\t0.00\t0.00\t1,000.00\t0.00\t1,000.00\t0.00\t0.00\t",
      "\t(7) Bayside Concrete\tS-12\t3/05/26 S\t\t\t\t\t1,500.00\t\t1,000.00\t",
      "\t\tS-12\t3/05/26 S\t\t\t\t\t700.00\t\t0.00\t",
      "\t02-100S Totals:\t\t\t2,000.00\t0.00\t0.00\t2,000.00\t2,200.00\t0.00\t1,000.00\t1,200.00\t",
      "\t02-100 Subcontract Totals:\t\t\t2,000.00\t0.00\t0.00\t2,000.00\t2,200.00\t0.00\t1,000.00\t1,200.00\t",
      "\t02-100 Totals:\t\t\t3,000.00\t0.00\t0.00\t3,000.00\t2,200.00\t800.00\t1,000.00\t1,200.00\t",
  };
  EXPECT_EQ(from(lines, "[02-100]", subcontracts.size()), subcontracts);
  const std::vector<std::string> job = {
      "Job J1 Totals\t\t\tTotal Costs:\t5,100.00\t0.00\t0.00\t5,100.00\t3,040.00\t2,260.00\t1,650.00\t1,390.00\t",
      "",
      "\t\t\tCost/GSF:\t1.70\t\t\t1.70\t1.01\t0.75",
      "\t\t\tCost/RSF:\t0.00\t\t\t0.00\t0.00\t0.00",
      "",
      "\t\t\tContract:\t\t50,000.00\t2,500.00\t52,500.00\t30,000.00\t0.00",
      "\t\t\tReceipts:\t\t\t\t\t\t25,000.00",
      "\t\t\t\t\t\t\t\t\t\tProjectedProfit",
      "\t\t\tProfit:\t\t50,000.00\t2,500.00\t47,400.00\t26,960.00\t\t47,200.00\t",
      "\t\t\tProfit %:\t\t100.00\t100.00\t90.29\t89.87\t\t89.90\t",
      "",
      "",
  };
  EXPECT_EQ(from(lines, "Job J1 Totals", job.size()), job);
}

// The job's profit percents reach a workbook as percents, in the places
// the text file prints them: 50,000.00 / 50,000.00 = 1 (100.00%),
// 47,400.00 / 52,500.00 = 0.902857 → 90.29% held 0.9029, 26,960.00 /
// 30,000.00 = 0.898667 → 89.87%.
TEST_F(PayablesCostSheetTest, ProfitPercentsAreWorkbookPercents) {
  const std::string book = dir_.file("sheet.xlsx");
  exportToWorkbook(book, [&] { print(); });
  auto cells = tlytest::workbookCells(book);
  std::string row;
  for (const auto& [key, value] : cells)
    if (key[0] == 'D' && value == "'Profit %:'") row = key.substr(1, key.find('.') - 1);
  ASSERT_FALSE(row.empty()) << "no Profit % row";
  EXPECT_EQ(cells["F" + row + ".value"], "1");
  EXPECT_EQ(cells["F" + row + ".format"], "0.00%");
  EXPECT_EQ(cells["H" + row + ".value"], "0.9029");
  EXPECT_EQ(cells["I" + row + ".value"], "0.8987");
  if (tlytest::sofficeProgram().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook was not opened in it";
  const auto shown = tlytest::sofficeCsv({book}, dir_.file("lo"));
  ASSERT_EQ(shown.count(book), 1u);
  EXPECT_EQ(tlytest::csvCell(shown.at(book), "F" + row), "100.00%");
  EXPECT_EQ(tlytest::csvCell(shown.at(book), "H" + row), "90.29%");
}

// The gross square feet are exported as the number they are, without
// the grouping and places of money: 3,000.00 reads 3000 (above), 2,512.50
// reads 2512.5.
TEST_F(PayablesCostSheetTest, GrossSquareFeetArePlainNumbers) {
  change("J1", [] { JCH.SquareFootage1 = rt::Decimal::fromRaw(251250, 2); });
  const auto lines = estimateRun();
  EXPECT_NE(find(lines, "Job Name:\tHarbor Tower\t\t\tGross SF:\t2512.5\t\t\tSite Manager:\t"), nullptr);
}

// The window chooses jobs only: a line prints its budgets as stored. 01-100
// L's stored 1,200.00 holds CO-9's 200.00, approved 6/01/26 after the
// window's end: still 1,200.00 original, no approved change stored, 1,200.00
// revised; the job's 5,100.00 the same (1,200 + 500 + 2,000 + 400 + 1,000).
TEST_F(PayablesCostSheetTest, WindowLeavesTheBudgetAsStored) {
  estimateChangeOrder(9, "J1", "01-100L", "CO-9", "Approved", 200, 0, rt::DATE(6, 1, 2026));
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  const auto lines = estimateRun();
  EXPECT_NE(find(lines, "\t01-100L Totals:\t\t\t1,200.00\t0.00\t0.00\t1,200.00\t"), nullptr);
  EXPECT_NE(find(lines, "Job J1 Totals\t\t\tTotal Costs:\t5,100.00\t0.00\t0.00\t5,100.00\t"), nullptr);
}

// Unfinished keeps a line whose cost is below its revised contract (01-100
// L, 610.00 of 1,200.00, more than half spent) and leaves out one past it
// (02-100 S); its code still prints its heading and totals.
TEST_F(PayablesCostSheetTest, UnfinishedLinesOnly) {
  format_.Unfinished = 1;
  const auto lines = estimateRun();
  EXPECT_NE(find(lines, "\t01-100L Totals:"), nullptr);
  EXPECT_EQ(find(lines, "\t02-100S Totals:"), nullptr);
  EXPECT_NE(find(lines, "\t02-100 Totals:\t\t\t1,000.00\t0.00\t0.00\t1,000.00\t0.00\t1,000.00\t0.00\t0.00\t"),
            nullptr);
}

// A line takes the payables rows coded to it whatever the case of the
// code (invoice 14 on "01-110m"), and none of another job's on its code.
TEST_F(PayablesCostSheetTest, RowsMatchTheLineByJobAndCodeInAnyCase) {
  invoice(14, "T", "T-14", "", 0, 0, 0);
  detail(14, "01-110m", 40, 40);
  detail(11, "01-110M", 999, 0, "J2");
  const auto lines = estimateRun();
  const std::vector<std::string> want = {
      "[01-110] Line 01-110",
      "\t(7) Bayside Concrete\tT-11\t3/05/26 M\t\t\t\t\t200.00\t\t100.00\t",
      "\t\tT-14\t3/05/26 M\t\t\t\t\t40.00\t\t40.00\t",
      "\t(8)\t\t M\t\t\t\t\t30.00\t\t0.00\t",
  };
  EXPECT_EQ(from(lines, "[01-110]", want.size()), want);
}

// Hours: 40 hours for 1,000.00 average 25.00; with 150.00 of burden 28.75.
TEST_F(PayablesCostSheetTest, HoursWorked) {
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (db::NEXT(JCCOST); rt::ERRORCODE() == 0 && JCC.JobID.clip() == "J1"; db::NEXT(JCCOST)) {
    const std::string type = JCC.CostType.clip();
    if (type == "L") {
      JCC.UnitsToDate = rt::Decimal(40);
      JCC.CostToDate = rt::Decimal(1000);
    } else if (type == "B") {
      JCC.CostToDate = rt::Decimal(150);
    } else {
      continue;
    }
    db::PUT(JCCOST);
  }
  db::CLOSE(JCCOST);
  format_.UsePriorMonthBudgets = 1;
  const auto lines = estimateRun();
  const std::vector<std::string> want = {"Summary of Hours Worked\t\tRegular\tOvertime\tTotal",
                                         "\tHours Worked\t0.00\t0.00\t40.00", "\tAverage Rate\t0.00\t0.00\t25.00",
                                         "\tAverage Rate (Burdened)\t0.00\t0.00\t28.75", ""};
  EXPECT_EQ(from(lines, "Summary of Hours Worked", want.size()), want);
}

// Nothing selected: the loaded texts as they stand; the first page.
TEST_F(PayablesCostSheetTest, NothingToPrintAndFirstPage) {
  {
    format_.JobFrom = format_.JobTo = "K1";
    ui::Script s;
    s.answer(1, "Nothing to Preview.");
    print(s);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "NOTE...");
  }
  format_.LimitID = 6;
  format_.JobFrom = format_.JobTo = "J1";
  format_.TypeL = 1;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  for (const char* want : {"Job Cost Sheet", "Vendor / Employee", "(5) Dana Reyes", "Overpaid", "Projected Profit",
                           "Job J1 Totals"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("Report Title:"), std::string::npos) << "no limit lines in the footer";
  picture(pdf, "job_cost_sheet_ap");
}

// Each job of a run reads its contracts, labour, payables and managers in
// one batch: on a company file and on a server every job shows its own
// customer, managers, invoices and labour days, and a job with none shows
// none of the job before it. P1: customer 1, manager Ann Pike, trade
// invoice T-31 of 100.00 and 10.00 of labour; P2: customer 2, site manager
// Bo Sands, no invoice nor labour; P3: customer 1 again, manager Cy Hale,
// subcontract S-33 of 300.00 and 30.00 of labour. Each job's three lines
// budget 500.00: P1 costs 110.00 (projected 400 + 490 + 500), P3 330.00
// (500 + 470 + 200), 300.00 of it unpaid.
class PayablesSheetJobs : public analysistest::AnalysisOnBackend {
 protected:
  void SetUp() override {
    AnalysisOnBackend::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    progress_ = "P502$PROGRESSWINDOW";
    estimateSystems();
    grantPayroll(true, true);
    for (const auto& [id, name] : std::vector<std::pair<std::uint32_t, const char*>>{
             {5, "Dana Reyes"}, {11, "Ann Pike"}, {12, "Bo Sands"}, {13, "Cy Hale"}})
      add(PREMP, [&] {
        PRE.EmployeeID = id;
        PRE.FullName = name;
      });
    for (const auto& [id, name] : std::vector<std::pair<std::uint32_t, const char*>>{{1, "Customer One"}, {2, "Customer Two"}})
      add(ARCUST, [&] {
        ARC.CustomerID = id;
        ARC.CustomerName = name;
      });
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Bayside";
    });
    struct Job {
      const char* id;
      std::uint32_t customer, manager;
      const char* role;
      int labour;
    };
    for (const Job& j : {Job{"P1", 1, 11, "Project Manager", 10}, Job{"P2", 2, 12, "Superintendent", 0},
                         Job{"P3", 1, 13, "Project Manager", 30}}) {
      add(JCHEADER, [&] {
        JCH.JobID = j.id;
        JCH.JobName = std::string("Job ") + j.id;
        JCH.Active = 1;
        JCH.CustomerID = j.customer;
      });
      add(JCMANAGER, [&] {
        JCM.JobID = j.id;
        JCM.EmployeeID = j.manager;
        JCM.Type = j.role;
      });
      budgetLine(j.id, "01-100", "M", "", 500, 0);
      budgetLine(j.id, "01-200", "L", "", 500, 0);
      budgetLine(j.id, "02-100", "S", "", 500, 0);
      if (j.labour)
        add(GLTRANS, [&] {
          GLT.RecordID = ++ledger_;
          tlytest::ledgerKeys(j.id, "01-200", "L");
          GLT.SubsidiaryID = "J";
          GLT.TransDate = rt::DATE(3, 2, 2026);
          GLT.CreditDebit = "D";
          GLT.Amount = rt::Decimal(j.labour);
          GLT.EmployeeID = 5;
        });
    }
    add(APINV, [] {
      API.InvoiceID = 31;
      API.VendorID = 7;
      API.Kind = "T";
      API.InvoiceNo = "T-31";
      API.InvoiceDate = rt::DATE(3, 5, 2026);
    });
    add(APDETAIL, [] {
      APD.DetailID = 1;
      APD.InvoiceID = 31;
      APD.DetailType = "Job";
      APD.JobID = "P1";
      APD.CodeTypeGroup = "01-100M";
      APD.Amount = rt::Decimal(100);
      APD.AmountPaid = rt::Decimal(100);
    });
    add(APINV, [] {
      API.InvoiceID = 33;
      API.VendorID = 7;
      API.Kind = "S";
      API.InvoiceNo = "S-33";
      API.InvoiceDate = rt::DATE(3, 6, 2026);
      API.JobID = "P3";
      API.CodeTypeGroup = "02-100S";
      API.Amount = rt::Decimal(300);
    });
    format_.AnalysisType = "N";
    format_.UDJournal2 = 1;
  }
  // The job's lines, from its first heading line to its totals.
  static std::vector<std::string> jobLines(const std::vector<std::string>& all, const std::string& job) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : all) {
      if (l.rfind("Job ID:\t" + job + "\t", 0) == 0) in = true;
      if (!in) continue;
      out.push_back(l);
      if (l.rfind("Job " + job + " Totals", 0) == 0) break;
    }
    return out;
  }
  std::int32_t ledger_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, PayablesSheetJobs, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(PayablesSheetJobs, EveryJobShowsItsOwnDocumentsAndNames) {
  const auto lines = estimateRun();
  struct Case {
    const char* job;
    std::vector<std::string> want;  // the job's lines that name a person or a document, and its totals
  };
  const std::vector<Case> cases = {
      {"P1",
       {"Job ID:\tP1\t\t\tCustomer:\tCustomer One\t\t\tProject Manager:\tAnn Pike",
        "Job Name:\tJob P1\t\t\tGross SF:\t0\t\t\tSite Manager:\t",
        "\t(7) Bayside\tT-31\t3/05/26 M\t\t\t\t\t100.00\t\t100.00\t",
        "\t(5) Dana Reyes\t\t3/02/26 L\t\t\t\t\t10.00\t\t10.00\t",
        "Job P1 Totals\t\t\tTotal Costs:\t1,500.00\t0.00\t0.00\t1,500.00\t110.00\t1,390.00\t110.00\t0.00\t"}},
      {"P2",
       {"Job ID:\tP2\t\t\tCustomer:\tCustomer Two\t\t\tProject Manager:\t",
        "Job Name:\tJob P2\t\t\tGross SF:\t0\t\t\tSite Manager:\tBo Sands",
        "Job P2 Totals\t\t\tTotal Costs:\t1,500.00\t0.00\t0.00\t1,500.00\t0.00\t1,500.00\t0.00\t0.00\t"}},
      {"P3",
       {"Job ID:\tP3\t\t\tCustomer:\tCustomer One\t\t\tProject Manager:\tCy Hale",
        "Job Name:\tJob P3\t\t\tGross SF:\t0\t\t\tSite Manager:\t",
        "\t(5) Dana Reyes\t\t3/02/26 L\t\t\t\t\t30.00\t\t30.00\t",
        "\t(7) Bayside\tS-33\t3/06/26 S\t\t\t\t\t300.00\t\t0.00\t",
        "Job P3 Totals\t\t\tTotal Costs:\t1,500.00\t0.00\t0.00\t1,500.00\t330.00\t1,170.00\t30.00\t300.00\t"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> named;
    for (const std::string& l : jobLines(lines, c.job))
      if (l.rfind("Job ", 0) == 0 || l.find('(') != std::string::npos) named.push_back(l);
    EXPECT_EQ(named, c.want) << c.job;
  }
}

}  // namespace
