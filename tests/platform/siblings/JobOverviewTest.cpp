// The overview of the job named in JOBFIELD: contract, billing, budget
// against cost by cost type and change orders, read without disturbing the
// caller's buffers.
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "siblings/JobOverview.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

// Stores two jobs in a fresh company and leaves the record buffers on J200 while the tests ask for
// another job. Figures of J200 in the window, or of J100 in the buffers afterwards, would show
// that the two were mixed up.
class JobOverview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    for (db::File* f : files()) db::OPEN(*f);
    db::CLEAR(ARCUST);
    ARC.CustomerID = 5;
    ARC.CustomerName = "Harbor Homes";
    db::ADD(ARCUST);
    job("J200", "Other job", 0);
    job("J100", "Pier Street Offices", 5);
    // The four lines of J100 add up to a budget of 1000 + 500 + 2000 + 5000 = 8500 and a cost of
    // 250 + 100 + 500 + 0 = 850.
    line("J100", "0100", "L", 1000, 250, 0);
    line("J100", "0200", "L", 500, 100, 0);
    line("J100", "0300", "M", 2000, 500, 300);
    line("J100", "0400", "S", 5000, 0, 5000);
    line("J200", "0100", "L", 9999, 9999, 0);  // another job's line
    // One order of each status with different amounts, so the 750 expected as requested can come
    // from the pending order alone.
    order("J100", "Approved", 0);
    order("J100", "Pending", 750);
    order("J100", "Rejected", 90);
    // The caller's buffers: another job and one of its lines.
    db::CLEAR(JCHEADER);
    JCH.JobID = "J200";
    // Reads the whole record by its key, so that JobName is filled too and can be checked after
    // the call.
    db::GET(JCHEADER, JCH_KEYJOBID);
    db::CLEAR(JCCOST);
    JCC.JobID = "J200";
    JCC.CostCode = "0100";
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  void TearDown() override {
    // The tables are closed before the company that holds them.
    for (db::File* f : files()) db::CLOSE(*f);
    db::Company::close();
  }
  static std::vector<db::File*> files() { return {&JCHEADER, &JCCOST, &JCCOH, &ARCUST}; }
  // Leaves the added job in the JCHEADER buffer, which is why SetUp clears and refills it at the
  // end. Both jobs get the same amounts and differ in id, name and customer.
  static void job(const char* id, const char* name, std::uint32_t customer) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.Active = 1;
    JCH.CustomerID = customer;
    JCH.ProjectManager = "Ana Ruiz";
    JCH.OriginalContract = rt::Decimal(10000);
    JCH.CurrentContract = rt::Decimal(11000);
    JCH.Billed = rt::Decimal(4000);
    JCH.Received = rt::Decimal(3000);
    JCH.Retained = rt::Decimal(400);
    db::ADD(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // EntryMask and RecordID are joined from the arguments, so each line gets its own: J100, 0100
  // and L give the RecordID J1000100L.
  static void line(const char* job, const char* code, const char* type, int budget, int cost, int committed) {
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = type;
    JCC.EntryMask = std::string(code) + type;
    JCC.RecordID = std::string(job) + code + type;
    JCC.OriginalBudget = rt::Decimal(budget);
    JCC.CurrentBudget = rt::Decimal(budget);
    JCC.CostToDate = rt::Decimal(cost);
    JCC.CommittedCosts = rt::Decimal(committed);
    db::ADD(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  static void order(const char* job, const char* status, int requested) {
    db::CLEAR(JCCOH);
    JCCOH.JobID = job;
    JCCOH.Status = status;
    JCCOH.RequestedAmt = rt::Decimal(requested);
    db::ADD(JCCOH);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  tlytest::TempDir dir_;
};

TEST_F(JobOverview, ContractBillingBudgetByTypeAndChangeOrdersOfTheNamedJob) {
  JOBFIELD = "J100";
  REPORTFILTER = "HideCloseAll";
  ui::Script s;
  // The derived amounts follow from the stored ones: 11000 - 10000 = 1000 approved, 11000 - 4000 =
  // 7000 left to bill, 8500 - 850 = 7650 remaining, and 850 / 8500 = 10.0 % spent.
  s.window("Job Overview - J100")
      .expect("?JOBTEXT", "J100 - Pier Street Offices")
      .expect("?STATUS", "Active")
      .expect("?CUSTOMER", "5 - Harbor Homes")
      .expect("?MANAGER", "Ana Ruiz")
      .expect("?APPROVEDCHANGES", "1,000.00")
      .expect("?LEFTTOBILL", "7,000.00")
      .expect("?CURRENTBUDGET", "8,500.00")
      .expect("?COSTTODATE", "850.00")
      .expect("?REMAININGBUDGET", "7,650.00")
      .expect("?SPENT", "4 budget lines, 10.0 % of the budget spent")
      .expect("?CHANGEORDERS", "1 approved or internal, 1 pending (750.00 requested), 1 rejected")
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?TYPES");
        // ASSERT keeps the cell checks below from running on a list of another length. Rows and
        // columns count from 1; row 1 joins both L lines, 1000 + 500 budgeted and 250 + 100 spent.
        ASSERT_EQ(l->source->rowCount(), 3);  // types without figures are left out
        EXPECT_EQ(l->source->cell(1, 1), "Labor");
        EXPECT_EQ(l->source->cell(1, 2), "1,500.00");
        EXPECT_EQ(l->source->cell(1, 3), "350.00");
        EXPECT_EQ(l->source->cell(3, 1), "Subcontract");
        EXPECT_EQ(l->source->cell(3, 4), "5,000.00");
        EXPECT_EQ(l->source->cell(3, 5), "5,000.00");
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  OVVIEWJCHEADER();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JCH.JobID.clip(), "J200");  // the caller's buffers as they were
  EXPECT_EQ(JCH.JobName.clip(), "Other job");
  EXPECT_EQ(JCC.CostCode.clip(), "0100");
}

TEST_F(JobOverview, AJobNotOnFileIsSaidSo) {
  JOBFIELD = "J999";
  ui::Script s;
  // The message is the only thing scripted, so no overview window is expected for an unknown job.
  s.answer(ui::Button::Ok, "Job J999 is not on file.");
  ui::HeadlessDriver d(s);
  OVVIEWJCHEADER();
  EXPECT_TRUE(d.ok()) << d.report();
}

}  // namespace
