// Summary types B and C end to end, with the worked examples: billed and
// received from the job or the calculation, unposted receivables added
// once, the cost-versus-billing figures and their percentages.
#include "ReportFixture.h"

#include <sqlite3.h>

#include <string>
#include <tuple>

#include "data/tables/GLTRANS.h"
#include "db/Connection.h"
#include "frame/ReportDisplayStrings.h"
#include "reports/summary/IncomeCost.h"
#include "rt/DateTime.h"

namespace {

using namespace summarytest;
using tlyjc::summary::CostBillingLine;

class BillingReportsTest : public SummaryReportTest {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    job("J1", "Harbor Tower", "Commercial");
    changeJob("J1", [] {
      JCH.OriginalContract = rt::Decimal(900);
      JCH.CurrentContract = rt::Decimal(1000);
      JCH.Billed = rt::Decimal(500);
      JCH.Received = rt::Decimal(300);
      JCH.Retained = rt::Decimal(50);
      JCH.RetentionReconciled = rt::Decimal(80);
    });
    job("J2", "No Contract", "Commercial");
    changeJob("J2", [] { JCH.Received = rt::Decimal(40); });
  }
  void invoiceBatch(int batch, int repeating, const char* job, rt::Date date, int amount) {
    add(ARBATCH, [&] {
      ARB.BatchID = static_cast<std::uint16_t>(batch);
      ARB.Repeating = static_cast<std::uint8_t>(repeating);
    });
    add(ARINVB, [&] {
      ARIB.BatchNo = std::to_string(batch);
      ARIB.JobID = job;
      ARIB.InvoiceDate = date;
      ARIB.Amount = rt::Decimal(amount);
    });
  }
  void receiptBatch(int batch, int repeating, const char* job, rt::Date date, int amount) {
    add(ARBATCHR, [&] {
      ARBR.BatchID = static_cast<std::uint16_t>(batch);
      ARBR.Repeating = static_cast<std::uint8_t>(repeating);
    });
    add(ARRCPTB, [&] {
      ARRB.BatchID = static_cast<std::uint16_t>(batch);
      ARRB.JobID = job;
      ARRB.ReceiptDate = date;
      ARRB.Amount = rt::Decimal(amount);
    });
  }
  const rt::Date mar10 = rt::DATE(3, 10, 2026);
};

// Received 300 posted + 200 unposted = 500; Remaining stays 1,000 - 300;
// released retention above the withheld gives a negative outstanding; a job
// without a contract has Remaining 0. Batches marked repeating are left out
// with switch 2, which its limit line says.
// While previewing, the billings report's progress window says it is
// reading; the cost-versus-billing report keeps the loaded title.
TEST_F(BillingReportsTest, BillingsProgressTitleWhilePreviewing) {
  std::string title;
  preview_->act = [&title](report::PreviewSession&) { title = tlyjc::CurrentReportDisplayStrings().ProgWinTitlePrvw; };
  format_.SummaryType = "B";
  print("P51$PROGRESSWINDOW");
  EXPECT_EQ(title, "Initializing Data");
  format_.SummaryType = "C";
  print("P98$PROGRESSWINDOW");
  EXPECT_EQ(title, "Generating Report");
}

TEST_F(BillingReportsTest, BillingsVersusIncomeWorkedExample) {
  format_.SummaryType = "B";
  format_.TypeIncome = 2;
  receiptBatch(1, 0, "J1", mar10, 200);
  receiptBatch(2, 1, "J1", mar10, 1000);
  invoiceBatch(3, 0, "J1", mar10, 25);
  const auto lines = exported("P51$PROGRESSWINDOW");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Job Cost Billings vs. Income");
  EXPECT_EQ(lines[3], "Job\tOriginal Contract\tCurrent Contract\tBilled\tReceived\tRemaining\tRetention\tRet. Remaining");
  const std::string* j1 = find(lines, "J1  ");
  ASSERT_NE(j1, nullptr);
  EXPECT_EQ(*j1, "J1  Harbor Tower\t900.00\t1,000.00\t525.00\t500.00\t700.00\t50.00\t-30.00");
  const std::string* j2 = find(lines, "J2  ");
  ASSERT_NE(j2, nullptr);
  EXPECT_EQ(columns(*j2)[5], "0.00") << "no contract: nothing remaining";
  const std::string* totals = find(lines, "Grand Totals");
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(*totals, "Grand Totals\t900.00\t1,000.00\t525.00\t540.00\t700.00\t50.00\t-30.00");
  EXPECT_NE(find(lines, "Income Includes Unposted A/R Billings from non-repeating batches"), nullptr);
}

// With a date window the figures come from the ledger through the
// calculation (the stored totals are not read); unposted documents count
// only inside the window.
TEST_F(BillingReportsTest, DateWindowTakesTheCalculation) {
  format_.SummaryType = "B";
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  format_.TypeIncome = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  for (const auto& [journal, amount] : {std::pair<const char*, int>{"S/J", 400}, {"C/R", 150}})
    billingRow("J1", journal, amount, mar10, 0);
  receiptBatch(1, 0, "J1", mar10, 20);
  receiptBatch(2, 0, "J1", rt::DATE(4, 2, 2026), 1000);
  const auto lines = exported("P51$PROGRESSWINDOW");
  const std::string* j1 = find(lines, "J1  ");
  ASSERT_NE(j1, nullptr);
  const auto c = columns(*j1);
  EXPECT_EQ(c[3], "400.00");
  EXPECT_EQ(c[4], "170.00");
  EXPECT_EQ(c[5], "850.00") << "remaining is of the posted receipts";
}

// Under a date window each job's billed and received figures are its own,
// over more jobs than one read of billing rows takes, in both reports: job
// Wk's sales row of 100 + k and its receipt of 7 in March count, its sales
// row of 5,000 in April does not, so it prints billed 1kk.00 (k below 10:
// 10k.00) and received 7.00. Job W07's rows name it in lower case: the job
// key ignores case.
TEST_F(BillingReportsTest, WindowedFiguresOfEachJobAcrossReads) {
  for (int k = 1; k <= 70; ++k) {
    const std::string id = numberedJob('W', k);
    job(id.c_str(), id.c_str(), "Commercial");
    for (const auto& [journal, amount, date] :
         {std::tuple<const char*, int, rt::Date>{"S/J", 100 + k, mar10}, {"S/J", 5000, rt::DATE(4, 10, 2026)},
          {"C/R", 7, mar10}})
      billingRow(k == 7 ? "w07" : id, journal, amount, date, 0);
  }
  struct Report {
    const char *type, *progress;
    std::size_t billedAt, receivedAt;
  };
  for (const Report& r : {Report{"B", "P51$PROGRESSWINDOW", 3, 4}, Report{"C", "P98$PROGRESSWINDOW", 2, 5}}) {
    format_.SummaryType = r.type;
    marchWindow("W01", "W70");
    const auto lines = exported(r.progress);
    for (int k = 1; k <= 70; ++k) {
      const std::string id = numberedJob('W', k);
      const std::string* row = find(lines, id + "  " + id + "\t");
      ASSERT_NE(row, nullptr) << r.type << " " << id << ": " << ::testing::PrintToString(lines);
      const auto c = columns(*row);
      ASSERT_GT(c.size(), r.receivedAt) << *row;
      EXPECT_EQ(c[r.billedAt], std::to_string(100 + k) + ".00") << r.type << " " << id;
      EXPECT_EQ(c[r.receivedAt], "7.00") << r.type << " " << id;
    }
  }
  // The billing rows that name an invoice come through the flag index of a
  // job's rows that name one: no other row of the job is read from the table.
  int plans = 0;
  for (sqlite3_stmt* st = sqlite3_next_stmt(db::Connection::current()->handle(), nullptr); st;
       st = sqlite3_next_stmt(db::Connection::current()->handle(), st)) {
    const std::string sql = sqlite3_sql(st);
    if (sql.find("\"ARInvoiceID\" <> 0 AND rtrim(") == std::string::npos || sql.rfind("EXPLAIN", 0) == 0) continue;
    auto plan = db::Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + sql);
    ASSERT_TRUE(plan);
    std::string details;
    while (plan->step() == db::Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
    EXPECT_NE(details.find("USING INDEX GLTRANS_ARInvoiceID_set_KEYJOBID"), std::string::npos) << sql << " -> " << details;
    ++plans;
  }
  EXPECT_GT(plans, 0) << "the billing rows' statements are kept";
}

TEST(CostBillingLine, FiguresAndPercentages) {
  struct Case {
    int current, billed, cost, received;
    bool onBilled;
    const char *toBill, *remaining, *cash, *margin, *gp;
  };
  for (const Case& c : {
           Case{1000, 500, 400, 300, false, "500.00", "200.00", "-100.00", "-25.00", "60.00"},
           Case{1000, 500, 400, 300, true, "500.00", "200.00", "-100.00", "-25.00", "20.00"},
           Case{0, 500, 400, 300, false, "0.00", "200.00", "-100.00", "-25.00", "0.00"},      // no base
           Case{1000, 0, 400, 0, true, "1000.00", "0.00", "-400.00", "-100.00", "0.00"},    // nothing billed
           Case{100, 100, 400, 100, false, "0.00", "0.00", "-300.00", "-75.00", "0.00"},    // GP never below 0
           Case{1000, 500, 0, 300, false, "500.00", "200.00", "300.00", "0.00", "0.00"},     // no cost
           Case{100000, 0, 1, 100000, false, "100000.00", "-100000.00", "99999.00", "9999900.00", "100.00"},
       }) {
    const auto g = CostBillingLine(rt::Decimal(c.current), rt::Decimal(c.billed), rt::Decimal(c.cost),
                                   rt::Decimal(c.received), c.onBilled);
    EXPECT_EQ(g.toBeBilled.rescaled(2).toString(), c.toBill);
    EXPECT_EQ(g.remaining.rescaled(2).toString(), c.remaining);
    EXPECT_EQ(g.cashMargin.rescaled(2).toString(), c.cash);
    EXPECT_EQ(g.marginPercent.rescaled(2).toString(), c.margin) << "held wide, never saturated";
    EXPECT_EQ(g.gpPercent.rescaled(2).toString(), c.gp);
  }
}

// The worked example through the report: the cost to date is the
// calculation of the job's lines; the grand totals show the line's GP %.
TEST_F(BillingReportsTest, CostVersusBillingWorkedExample) {
  format_.SummaryType = "C";
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  line("J1", "01-100", "L", 250);
  line("J1", "02-200", "M", 150);
  for (const int typeB : {0, 1}) {
    format_.TypeB = static_cast<std::uint8_t>(typeB);
    const auto lines = exported("P98$PROGRESSWINDOW");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], "Job\tCurrent Contract\tAmount Billed\tTo be Billed\tCost to Date\tReceived\tRemaining\t% "
                        "Margin\tCash Margin\tGP %");
    const char* gp = typeB == 0 ? "60.0%" : "20.0%";
    const std::string* j1 = find(lines, "J1  ");
    ASSERT_NE(j1, nullptr);
    EXPECT_EQ(*j1, std::string("J1  Harbor Tower\t1,000.00\t500.00\t500.00\t400.00\t300.00\t200.00\t-25.0%\t-100.00\t") + gp);
    const std::string* totals = find(lines, "Grand Totals");
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(columns(*totals)[9], gp);
    EXPECT_NE(find(lines, typeB == 0 ? "GP % = (Current Contract - Cost to Date) / Current Contract"
                                     : "GP % = (Amount Billed - Cost to Date) / Amount Billed"),
              nullptr);
  }
}

// Each class's percentages come from its own sums: a class without cost
// prints 0 after a class that had some.
TEST_F(BillingReportsTest, ClassPercentagesStartAgain) {
  format_.SummaryType = "C";
  format_.PrintNotes = 1;
  job("J3", "Yard", "Residential");
  changeJob("J3", [] {
    JCH.CurrentContract = rt::Decimal(10);
    JCH.Billed = rt::Decimal(10);
  });
  line("J1", "01-100", "L", 400);
  const auto lines = exported("P98$PROGRESSWINDOW");
  const std::string* commercial = find(lines, "Commercial Totals:");
  const std::string* residential = find(lines, "Residential Totals:");
  ASSERT_NE(commercial, nullptr);
  ASSERT_NE(residential, nullptr);
  EXPECT_EQ(columns(*commercial)[7], "-15.0%") << *commercial;
  EXPECT_EQ(columns(*residential)[7], "0.0%");
  EXPECT_EQ(columns(*residential)[9], "0.0%");
}

TEST_F(BillingReportsTest, FirstPagesRendered) {
  line("J1", "01-100", "L", 400);
  format_.SummaryType = "B";
  std::string text = pdf("P51$PROGRESSWINDOW", "summary_billing_income");
  auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Job Cost Billings vs. Income"), std::string::npos) << text;
  EXPECT_LT(at("Original"), at("Current"));
  EXPECT_LT(at("Received"), at("Ret. Remaining"));
  EXPECT_NE(at("700.00"), std::string::npos);
  format_.SummaryType = "C";
  text = pdf("P98$PROGRESSWINDOW", "summary_cost_vs_billing");
  ASSERT_NE(at("Job Cost vs. Billing Summary"), std::string::npos) << text;
  EXPECT_LT(at("To be"), at("Cost to"));
  EXPECT_LT(at("Cash"), at("GP %"));
  EXPECT_NE(at("-25.0"), std::string::npos);
  EXPECT_NE(at("60.0"), std::string::npos);
}

}  // namespace
