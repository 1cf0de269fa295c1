// The demo company is what the program and the measurements run on: its rows
// must hang together the way the job-cost calculation reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/CompanyGlobals.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "frame/TempDir.h"
#include "db/Company.h"
#include "db/File.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/DiskFull.h"

namespace {

namespace fs = std::filesystem;
using rt::Decimal;

// One tiny company for the whole suite: generating it is the slow part.
class DemoCompany : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new tlytest::TempDir;
    path_ = dir_->file("tiny.tly");
    std::string message;
    generated_ = data::generateDemoCompany(path_, data::demoOptions(data::DemoSize::Tiny), &message);
    message_ = message;
  }
  static void TearDownTestSuite() {
    db::Company::close();
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(generated_) << message_;
    ASSERT_TRUE(db::Company::open(path_)) << db::Company::message();
  }
  void TearDown() override { db::Company::close(); }

  static tlytest::TempDir* dir_;
  static std::string path_, message_;
  static bool generated_;
};
tlytest::TempDir* DemoCompany::dir_ = nullptr;
std::string DemoCompany::path_, DemoCompany::message_;
bool DemoCompany::generated_ = false;

// Signed ledger cost of one budget line, as the calculation sums it.
Decimal ledgerCost(const std::string& recordId) {
  Decimal sum;
  CLEAR(GLTRANS);
  GLT.SubsidiaryCode = recordId;
  SET(GLT_KEYSUBSIDIARYCODE, GLT_KEYSUBSIDIARYCODE);
  for (;;) {
    NEXT(GLTRANS);
    if (rt::ERRORCODE() || GLT.SubsidiaryCode != recordId) break;
    if (GLT.Posted == 0 || GLT.SubsidiaryID != "J" || GLT.JobBilling) continue;
    sum += GLT.CreditDebit == "D" ? GLT.Amount.value() : -GLT.Amount.value();
  }
  return sum;
}

TEST_F(DemoCompany, SettingsUsersAndPeriodsAreThere) {
  OPEN(SYSTEMS);
  SET(SYSTEMS);
  NEXT(SYSTEMS);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(SYS.CostCodeLength, 6);
  EXPECT_EQ(SYS.JobIDLength, 6);
  CLOSE(SYSTEMS);

  OPEN(USERFILE);
  CLEAR(USERFILE);
  USR.UserID = "ADMIN";  // three characters are kept: the sign-on name finds "ADM"
  GET(USERFILE, USR_KEYUSERID);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(USR.JobCostAccess, 1);
  CLOSE(USERFILE);

  OPEN(GLFISCAL);
  EXPECT_EQ(RECORDS(GLFISCAL), 36);
  CLOSE(GLFISCAL);
  OPEN(CONTROL);
  EXPECT_EQ(RECORDS(CONTROL), 1);
  CLOSE(CONTROL);

  // A saved format of each main report family, found as the reports find it.
  OPEN(JCLIMITS);
  std::set<std::string> kinds;
  SET(JCL_KEYREPORT);
  for (;;) {
    NEXT(JCLIMITS);
    if (rt::ERRORCODE()) break;
    kinds.insert(JCL.Report.clip());
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"Analysis Report", "Bonding Report", "Job Detail Listing", "Summary Report"}));
  CLEAR(JCLIMITS);
  JCL.LimitID = 1;
  GET(JCLIMITS, JCL_KEYLIMITID);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCL.ReportTitle.clip(), "All Jobs - Cost vs Budget");
  EXPECT_EQ(JCL.AnalysisType.clip(), "B") << "the report its title names";
  CLOSE(JCLIMITS);
}

// Fiscal periods are the calendar months from January 2024, each ending on
// its month's last day; every ledger row lies in the month of its period and
// every job begins on the first of a month.
TEST_F(DemoCompany, PeriodsAreCalendarMonthsAndDatesFallInThem) {
  struct Period {
    int fp, year, month, lastDay;
    const char* label;
  };
  const Period periods[] = {{1, 2024, 1, 31, "01-24"},  {2, 2024, 2, 29, "02-24"},  {12, 2024, 12, 31, "12-24"},
                            {14, 2025, 2, 28, "02-25"}, {35, 2026, 11, 30, "11-26"}, {36, 2026, 12, 31, "12-26"}};
  OPEN(GLFISCAL);
  for (const auto& p : periods) {
    CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(p.fp);
    GET(GLFISCAL, GLF_KEYFISCALPERIODUP);
    ASSERT_EQ(rt::ERRORCODE(), 0) << p.fp;
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(rt::splitDate(GLF.EndDate, y, m, d)) << p.fp;
    EXPECT_EQ(y * 10000 + m * 100 + d, p.year * 10000 + p.month * 100 + p.lastDay) << p.fp;
    EXPECT_EQ(GLF.PeriodLabel.clip(), p.label);
  }
  CLOSE(GLFISCAL);

  OPEN(GLTRANS);
  SET(GLTRANS);
  int rows = 0, firsts = 0;
  for (;;) {
    NEXT(GLTRANS);
    if (rt::ERRORCODE()) break;
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(rt::splitDate(GLT.TransDate, y, m, d)) << GLT.RecordID;
    const int fp = static_cast<int>(GLT.FiscalPeriod.value().toInt());
    EXPECT_EQ((y - 2024) * 12 + m, fp) << "ledger row " << GLT.RecordID << " dated " << y << "-" << m << "-" << d;
    firsts += d == 1;
    ++rows;
  }
  CLOSE(GLTRANS);
  EXPECT_GT(rows, 0);
  EXPECT_GT(firsts, 0) << "rows are dated from the first of their month on";

  OPEN(JCHEADER);
  SET(JCH_KEYJOBID);
  for (;;) {
    NEXT(JCHEADER);
    if (rt::ERRORCODE()) break;
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(rt::splitDate(JCH.BeginConstDate, y, m, d)) << JCH.JobID.clip();
    EXPECT_EQ(d, 1) << JCH.JobID.clip();
  }
  CLOSE(JCHEADER);
}

TEST_F(DemoCompany, JobsCoverEveryStatusAndBillingType) {
  std::set<std::string> kinds, billing;
  OPEN(JCHEADER);
  SET(JCH_KEYJOBID);
  for (;;) {
    NEXT(JCHEADER);
    if (rt::ERRORCODE()) break;
    kinds.insert(JCH.Closed ? "closed" : JCH.Active ? "active" : "inactive");
    billing.insert(JCH.BillingType.clip());
  }
  CLOSE(JCHEADER);
  EXPECT_EQ(kinds, (std::set<std::string>{"active", "inactive", "closed"}));
  EXPECT_EQ(billing, (std::set<std::string>{"A", "B", "T", "U"}));
}

TEST_F(DemoCompany, BudgetLinesMatchTheirJobAndTheLedger) {
  OPEN(JCCOST);
  OPEN(JCHEADER);
  OPEN(GLTRANS);
  std::map<std::string, Decimal> jobCost;
  int lines = 0;
  SET(JCC_KEYJOBCODETYPE);
  for (;;) {
    NEXT(JCCOST);
    if (rt::ERRORCODE()) break;
    ++lines;
    const std::string job = JCC.JobID.clip();
    const std::string rid = JCC.RecordID.str();
    EXPECT_EQ(rid.substr(0, 10), JCC.JobID.str());
    EXPECT_EQ(JCC.EntryMask.clip(), JCC.CostCode.clip() + JCC.CostType.clip() + JCC.GroupCode.clip());
    EXPECT_EQ(JCC.CostCode.clip().size(), 6u);
    EXPECT_EQ(JCC.CurrentBudget.value(), JCC.OriginalBudget.value() + JCC.ChangeOrders.value()) << rid;
    EXPECT_EQ(ledgerCost(rid), JCC.CostToDate.value()) << rid;
    jobCost[job] += JCC.CostToDate.value();

    CLEAR(JCHEADER);
    JCH.JobID = job;
    GET(JCHEADER, JCH_KEYJOBID);
    EXPECT_EQ(rt::ERRORCODE(), 0) << "no job for line " << rid;
  }
  EXPECT_GT(lines, 8 * 5);
  for (const auto& [job, cost] : jobCost) {
    CLEAR(JCHEADER);
    JCH.JobID = job;
    GET(JCHEADER, JCH_KEYJOBID);
    EXPECT_EQ(JCH.TotalCostToDate.value(), cost) << job;
  }
  CLOSE(GLTRANS);
  CLOSE(JCHEADER);
  CLOSE(JCCOST);
}

TEST_F(DemoCompany, BillingsAndChangeOrdersBelongToTheirJob) {
  OPEN(JCHEADER);
  OPEN(ARINV);
  OPEN(JCCOH);
  OPEN(JCCOD);
  OPEN(JCCOST);
  SET(JCH_KEYJOBID);
  for (;;) {
    NEXT(JCHEADER);
    if (rt::ERRORCODE()) break;
    Decimal billed;
    CLEAR(ARINV);
    ARI.JobID = JCH.JobID;
    SET(ARI_KEYJOBID, ARI_KEYJOBID);
    for (;;) {
      NEXT(ARINV);
      if (rt::ERRORCODE() || ARI.JobID != JCH.JobID) break;
      billed += ARI.InvoiceAmount.value();
    }
    EXPECT_EQ(JCH.Billed.value(), billed) << JCH.JobID.clip();
  }
  SET(JCCOD);
  int details = 0;
  for (;;) {
    NEXT(JCCOD);
    if (rt::ERRORCODE()) break;
    ++details;
    CLEAR(JCCOH);
    JCCOH.COID = JCCOD.COID;
    GET(JCCOH, JCCOH_KEYCOID);
    ASSERT_EQ(rt::ERRORCODE(), 0) << "detail " << JCCOD.CODID << " without header";
    EXPECT_EQ(JCCOH.JobID, JCCOD.JobID);
    // The detail names its line by entry mask.
    CLEAR(JCCOST);
    JCC.JobID = JCCOD.JobID;
    JCC.EntryMask = JCCOD.CostCode;
    GET(JCCOST, JCC_KEYJOBCODETYPE);
    EXPECT_EQ(rt::ERRORCODE(), 0) << JCCOD.CostCode.clip();
  }
  EXPECT_GT(details, 0);
  CLOSE(JCCOST);
  CLOSE(JCCOD);
  CLOSE(JCCOH);
  CLOSE(ARINV);
  CLOSE(JCHEADER);
}

// A job's ledger holds what it billed and what it received, as the job
// stores them: its job-cost rows without a cost code, the sales journal's
// credits its billings and the cash receipts' its receipts, which are its
// receipts' amounts too.
TEST_F(DemoCompany, TheJobsLedgerHoldsItsBillingsAndReceipts) {
  std::map<std::string, Decimal> billed, received, receipts;
  OPEN(GLTRANS);
  SET(GLTRANS);
  for (;;) {
    NEXT(GLTRANS);
    if (rt::ERRORCODE()) break;
    if (GLT.SubsidiaryID.clip() != "J" || GLT.CostCode.clip() != "0000000000") continue;
    const Decimal credit = GLT.CreditDebit.clip() == "C" ? GLT.Amount.value() : -GLT.Amount.value();
    if (GLT.JournalID.clip() == "S/J") billed[GLT.JobID.clip()] += credit;
    if (GLT.JournalID.clip() == "C/R") received[GLT.JobID.clip()] += credit;
  }
  CLOSE(GLTRANS);
  OPEN(ARRCPT);
  SET(ARRCPT);
  for (;;) {
    NEXT(ARRCPT);
    if (rt::ERRORCODE()) break;
    receipts[ARR.JobID.clip()] += ARR.Amount.value();
  }
  CLOSE(ARRCPT);
  OPEN(JCHEADER);
  SET(JCH_KEYJOBID);
  int receiving = 0;
  for (;;) {
    NEXT(JCHEADER);
    if (rt::ERRORCODE()) break;
    const std::string job = JCH.JobID.clip();
    EXPECT_EQ(billed[job], JCH.Billed.value()) << job;
    EXPECT_EQ(received[job], JCH.Received.value()) << job;
    EXPECT_EQ(receipts[job], JCH.Received.value()) << job;
    if (!JCH.Received.value().isZero()) ++receiving;
  }
  CLOSE(JCHEADER);
  EXPECT_GT(receiving, 0);
}

// The lines' billing revenue is what the job billed, shared by current
// budget: together they are the job's billings to the cent, and a job that
// billed something earns it on its lines.
TEST_F(DemoCompany, LinesEarnTheirJobsBillings) {
  OPEN(JCHEADER);
  OPEN(JCCOST);
  SET(JCH_KEYJOBID);
  int billedJobs = 0;
  for (;;) {
    NEXT(JCHEADER);
    if (rt::ERRORCODE()) break;
    Decimal revenue, budgets;
    CLEAR(JCCOST);
    JCC.JobID = JCH.JobID;
    SET(JCC_KEYJOBID, JCC_KEYJOBID);
    std::vector<std::pair<Decimal, Decimal>> lines;
    for (;;) {
      NEXT(JCCOST);
      if (rt::ERRORCODE() || JCC.JobID != JCH.JobID) break;
      revenue += JCC.BillingRevenue.value();
      budgets += JCC.CurrentBudget.value();
      lines.emplace_back(JCC.CurrentBudget.value(), JCC.BillingRevenue.value());
    }
    EXPECT_EQ(revenue, JCH.Billed.value()) << JCH.JobID.clip();
    if (JCH.Billed.value().isZero()) continue;
    ++billedJobs;
    // each line's share within a cent of billed x budget / all budgets
    for (const auto& [budget, earned] : lines) {
      const double share = JCH.Billed.value().toDouble() * budget.toDouble() / budgets.toDouble();
      EXPECT_LT(std::abs(earned.toDouble() - share), 0.02 * static_cast<double>(lines.size())) << JCH.JobID.clip();
    }
  }
  EXPECT_GT(billedJobs, 0);
  CLOSE(JCCOST);
  CLOSE(JCHEADER);
}

// A change order's stored contract sum is the original contract, the
// approved change orders up to it and its own approved amount.
TEST_F(DemoCompany, ChangeOrdersStoreTheContractIncludingThem) {
  OPEN(JCHEADER);
  OPEN(JCCOH);
  std::map<std::string, Decimal> approvedSoFar;
  SET(JCCOH_KEYCOID);
  int orders = 0;
  for (;;) {
    NEXT(JCCOH);
    if (rt::ERRORCODE()) break;
    ++orders;
    const JCCOH_Record co = JCCOH;
    CLEAR(JCHEADER);
    JCH.JobID = co.JobID;
    GET(JCHEADER, JCH_KEYJOBID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    Decimal& before = approvedSoFar[co.JobID.clip()];
    // Its own amount counts unless it is internal, which moves budgets only.
    const Decimal own = co.Status.clip() == "Internal" ? Decimal(0) : co.ApprovedAmt.value();
    EXPECT_EQ(co.NewContractSum.value(), JCH.OriginalContract.value() + before + own)
        << co.JobID.clip() << " " << co.ChangeOrderID.clip() << " " << co.Status.clip();
    if (co.Status.clip() == "Approved") before += co.ApprovedAmt.value();
  }
  EXPECT_GT(orders, 0);
  CLOSE(JCCOH);
  CLOSE(JCHEADER);
}

TEST_F(DemoCompany, SameOptionsGiveTheSameCompany) {
  OPEN(GLTRANS);
  const auto rows = RECORDS(GLTRANS);
  CLOSE(GLTRANS);
  db::Company::close();
  const std::string again = dir_->file("tiny2.tly");
  std::string message;
  ASSERT_TRUE(data::generateDemoCompany(again, data::demoOptions(data::DemoSize::Tiny), &message)) << message;
  ASSERT_TRUE(db::Company::open(again));
  OPEN(GLTRANS);
  EXPECT_EQ(RECORDS(GLTRANS), rows);
  CLOSE(GLTRANS);
}

TEST_F(DemoCompany, AnExistingFileIsLeftAlone) {
  db::Company::close();
  const auto before = fs::file_size(path_);
  std::string message;
  EXPECT_FALSE(data::generateDemoCompany(path_, data::demoOptions(data::DemoSize::Tiny), &message));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(fs::file_size(path_), before);
}

// A demo company whose making fails halfway (the disk fills up) leaves no
// file behind to be taken for a whole company; the next start makes it anew.
TEST_F(DemoCompany, AFailedMakingLeavesNoCompany) {
  db::Company::close();
  tlytest::TempDir dir;
  const std::string path = dir.file("demo.tly");
  std::string message;
  {
    tlytest::DiskFull full(fs::file_size(path_) / 2);  // room for half of it
    EXPECT_FALSE(data::ensureDemoCompany(path, &message));
  }
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(fs::is_empty(dir.path())) << "no company and no side file";
  ASSERT_TRUE(data::ensureDemoCompany(path, &message)) << message;
  std::string problem;
  EXPECT_TRUE(db::Company::verify(path, problem)) << problem;
  EXPECT_FALSE(fs::exists(path + "-wal"));
}

TEST_F(DemoCompany, SignOnCopiesTheSettingsIntoTheSharedValues) {
  COSTCODELEN = 10;
  JOBIDLEN = 10;
  GLO.PROJECTMANAGERTITLE = "";
  EXPECT_TRUE(data::loadCompanyGlobals("ADMIN", "DEMO"));
  EXPECT_EQ(USERID.clip(), "ADM");
  EXPECT_EQ(COMPANYID.clip(), "DEMO");
  EXPECT_EQ(COSTCODELEN, 6);
  EXPECT_EQ(JOBIDLEN, 6);
  EXPECT_EQ(COMPANYNAME.clip(), "Carrow Ridge Builders, Inc.");
  EXPECT_EQ(GLO.PROJECTMANAGERTITLE.clip(), "Project Manager");
  EXPECT_EQ(UDCOSTTYPES.clip(), "Subcontract");
  EXPECT_EQ(CURRENTFISCALPERIOD, 35);
  EXPECT_EQ(EXECPR, 1);
  EXPECT_EQ(PDFPATH.clip(), rt::pdfFolder()) << "report PDFs go to the PDF folder";

  EXPECT_FALSE(data::loadCompanyGlobals("ZZZ"));
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordNotFound);
}

}  // namespace
