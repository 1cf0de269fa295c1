// Summary type A end to end: stored costs by type, costs from the ledger in
// a window, classification groups, export lines and the printed page.
#include "ReportFixture.h"

#include <cstdio>
#include <string>

#include "rt/DateTime.h"

namespace {

using namespace summarytest;

class CostByTypeTest : public SummaryReportTest {
 protected:
  void SetUp() override {
    SummaryReportTest::SetUp();
    format_.SummaryType = "A";
    tlytest::nameCostTypes();
    job("J1", "Harbor Tower", "Commercial");
    job("J2", "Mill Street", "Commercial");
    job("J3", "Bay Homes", "");
    job("J4", "Idle Lot", "Commercial", 0, 0);
    changeJob("J1", [] {
      JCH.LaborCostToDate = rt::Decimal(100);
      JCH.MaterialCostToDate = rt::Decimal(50);
      JCH.BurdenCostToDate = rt::Decimal(7);
      JCH.TotalCostToDate = rt::Decimal(999);  // printed as stored
    });
    changeJob("J2", [] {
      JCH.LaborCostToDate = rt::Decimal(10);
      JCH.TotalCostToDate = rt::Decimal(10);
    });
    changeJob("J3", [] {
      JCH.SubcontractCostToDate = rt::Decimal(1000);
      JCH.TotalCostToDate = rt::Decimal(1000);
    });
  }
  void ledger(const char* job, const char* code, const char* type, rt::Date date, const char* cd, int amount,
              int posted = 1, const char* subsidiary = "J", int billing = 0, int period = 0) {
    add(GLTRANS, [&] {
      GLT.SubsidiaryID = subsidiary;
      GLT.SubsidiaryCode = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      GLT.JobID = job;
      GLT.CostCode = code;
      GLT.CostType = type;
      GLT.TransDate = date;
      GLT.FiscalPeriod = rt::Decimal(period);
      GLT.Posted = static_cast<std::uint8_t>(posted);
      GLT.CreditDebit = cd;
      GLT.Amount = rt::Decimal(amount);
      GLT.JobBilling = static_cast<std::uint8_t>(billing);
    });
  }
};

// Grouped by classification (the blank class first, its footer " Totals:"),
// the stored amounts as they are (the job total is not recomputed), grand
// totals; the inactive job needs its switch.
TEST_F(CostByTypeTest, StoredCostsGroupedByClassification) {
  format_.PrintNotes = 1;
  format_.Skip = 0;
  const auto lines = exported("P25$PROGRESSWINDOW");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Job Cost Summary by Cost Type");
  EXPECT_EQ(lines[3], "Job\tLabor\tMaterial\tSubcontract\tEquipment\tGeneral\tBurden\tJob Totals");
  const std::vector<std::string> body(lines.begin() + 4, lines.end());
  const std::vector<std::string> want = {
      "",
      "J3  Bay Homes\t0.00\t0.00\t1,000.00\t0.00\t0.00\t0.00\t1,000.00",
      " Totals:\t0.00\t0.00\t1,000.00\t0.00\t0.00\t0.00\t1,000.00",
      "",
      "Commercial",
      "J1  Harbor Tower\t100.00\t50.00\t0.00\t0.00\t0.00\t7.00\t999.00",
      "J2  Mill Street\t10.00\t0.00\t0.00\t0.00\t0.00\t0.00\t10.00",
      "Commercial Totals:\t110.00\t50.00\t0.00\t0.00\t0.00\t7.00\t1,009.00",
      "",
      "Grand Totals\t110.00\t50.00\t1,000.00\t0.00\t0.00\t7.00\t2,009.00",
      ""};
  ASSERT_GE(body.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(body[i], want[i]) << i;
  EXPECT_EQ(find(lines, "J4"), nullptr);
  EXPECT_NE(find(lines, "Report Parameters:"), nullptr);
}

// A date window: posted job cost rows in it, debit adds and credit takes
// off; unposted, non-job and job-billing rows are ignored; a line of an
// unknown type adds to the total only. Unposted and committed costs are not
// in these figures, so no limit line says they are.
TEST_F(CostByTypeTest, DateWindowTakesPostedCostRows) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  line("J1", "01-100", "L", 0);
  line("J1", "09-900", "X", 0);
  ledger("J1", "01-100", "L", from + 1, "D", 300);
  ledger("J1", "01-100", "L", from + 2, "C", 100);
  ledger("J1", "01-100", "L", from + 3, "D", 1000, 0);
  ledger("J1", "01-100", "L", from + 3, "D", 1000, 1, "V");
  ledger("J1", "01-100", "L", from + 3, "D", 1000, 1, "J", 1);
  ledger("J1", "01-100", "L", to + 1, "D", 1000);
  ledger("J1", "01-100", "L", from - 1, "D", 1000);
  // The window's first and last days belong to it.
  ledger("J1", "01-100", "L", from, "D", 7);
  ledger("J1", "01-100", "L", to, "D", 5);
  ledger("J1", "09-900", "X", from + 4, "D", 40);
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.UDJournal1 = 1;
  format_.ECJournal = 1;
  const auto lines = exported("P25$PROGRESSWINDOW");
  const std::string* j1 = find(lines, "J1  ");
  ASSERT_NE(j1, nullptr);
  EXPECT_EQ(*j1, "J1  Harbor Tower\t212.00\t0.00\t0.00\t0.00\t0.00\t0.00\t252.00");
  const std::string* j2 = find(lines, "J2  ");
  ASSERT_NE(j2, nullptr);
  EXPECT_EQ(*j2, "J2  Mill Street\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00") << "no lines: zeros";
  EXPECT_EQ(find(lines, "Costs Include Unposted"), nullptr);
  EXPECT_EQ(find(lines, "Cost to Date includes Committed"), nullptr);
  EXPECT_NE(find(lines, "Dates: 03/01/26 TO 03/31/26"), nullptr);
}

// Under a date window each job's costs are its own, over more jobs than one
// read takes: job Wk has a labour line and a material line, a labour row of
// 100 + k and a material row of k in March and a labour row of 5,000 in
// April, so it prints labour 1kk.00 (k below 10: 10k.00), material k.00
// and the two summed as its total.
TEST_F(CostByTypeTest, DateWindowCostsOfEachJobAcrossReads) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  for (int k = 1; k <= 70; ++k) {
    char id[8];
    std::snprintf(id, sizeof id, "W%02d", k);
    job(id, id, "");
    line(id, "01-100", "L", 0);
    line(id, "02-200", "M", 0);
    ledger(id, "01-100", "L", from + 1, "D", 100 + k);
    ledger(id, "02-200", "M", from + 2, "D", k);
    ledger(id, "01-100", "L", to + 10, "D", 5000);
  }
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.SelectedJobs = 1;
  format_.JobFrom = "W01";
  format_.JobTo = "W70";
  const auto lines = exported("P25$PROGRESSWINDOW");
  for (int k = 1; k <= 70; ++k) {
    char id[8];
    std::snprintf(id, sizeof id, "W%02d", k);
    const std::string* row = find(lines, std::string(id) + "  ");
    ASSERT_NE(row, nullptr) << id << ": " << ::testing::PrintToString(lines);
    EXPECT_EQ(*row, std::string(id) + "  " + id + "\t" + std::to_string(100 + k) + ".00\t" + std::to_string(k) +
                        ".00\t0.00\t0.00\t0.00\t0.00\t" + std::to_string(100 + 2 * k) + ".00");
  }
}

// A period window with no status box: a closed job stays only when it
// closed after the window's last period.
TEST_F(CostByTypeTest, PeriodWindowDropsJobsClosedWithinIt) {
  job("J5", "Closed Early", "", 0, 1);
  job("J6", "Closed Late", "", 0, 1);
  changeJob("J5", [] { JCH.PeriodClosed = 3; });
  changeJob("J6", [] { JCH.PeriodClosed = 9; });
  format_.UsePriorMonthBudgets = format_.Skip = format_.PrintAmounts = 0;
  format_.SelectedFP = 1;
  format_.FPFrom = rt::Decimal(1);
  format_.FPTo = rt::Decimal(4);
  const auto lines = exported("P25$PROGRESSWINDOW");
  EXPECT_EQ(find(lines, "J5  "), nullptr);
  EXPECT_NE(find(lines, "J6  "), nullptr);
  EXPECT_NE(find(lines, "J4  "), nullptr) << "no status box: inactive jobs print too";
}

// Nothing selected: no bands, the counted message.
TEST_F(CostByTypeTest, NothingSelectedSaysSo) {
  line("J1", "01-100", "L", 5);
  format_.SelectedJobs = 1;
  format_.JobFrom = "K1";
  format_.JobTo = "K9";
  ui::Script s;
  s.answer(1, "Your Limits have excluded the one record!");
  print("P25$PROGRESSWINDOW", s);
  EXPECT_EQ(preview_->runs, 0);
}

TEST_F(CostByTypeTest, FirstPageRendered) {
  format_.PrintNotes = 1;
  format_.ColorBars = 1;
  const std::string text = pdf("P25$PROGRESSWINDOW", "summary_cost_by_type");
  auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Job Cost Summary by Cost Type"), std::string::npos) << text;
  EXPECT_LT(at("Labor"), at("Material"));
  EXPECT_LT(at("Material"), at("Subcontract"));
  EXPECT_LT(at("Burden"), at("Job Totals"));
  EXPECT_LT(at("Harbor Tower"), at("Mill Street"));
  EXPECT_NE(at("Commercial Totals:"), std::string::npos);
  EXPECT_NE(at("2,009.00"), std::string::npos);
  EXPECT_NE(at("Report Title: All jobs"), std::string::npos);
}

}  // namespace
