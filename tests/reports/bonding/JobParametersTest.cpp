// The job bonding settings: the browse over every job with its show boxes
// and all-job runs, the form of one job, and the prior-year reset.
#include <thread>

#include "BondingFixture.h"
#include "db/Connection.h"
#include "reports/bonding/JobParameters.h"
#include "reports/bonding/PriorYear.h"
#include "rt/IniFile.h"
#include "support/FailingReads.h"
#include "support/ServerCompany.h"
#include "ui/Window.h"

extern "C" void BROWSEJOBPARAMETERS();

namespace bondingtest {
namespace {

class JobParameters : public BondingTest {
 protected:
  void SetUp() override {
    BondingTest::SetUp();
    INIPATH = dir_.path();
    job({"A1", "Active job"});
    job({"B2", "Inactive job", 0, 0});
    job({"C3", "Closed job", 1, 1});
  }
  std::string ini() const {
    return rt::IniFile(dir_.path() + "\\Tallyra.ini").get("Zentrova Tallyra", "BondingJobs", "");
  }
  static int rows(ui::Window& w) { return w.control("?BROWSE:1")->source->rowCount(); }
};

TEST_F(JobParameters, ShowBoxesFilterTheListAndAreKeptAsDigits) {
  ui::Script s;
  s.window("Change Settings for Bonding Report Printing")
      .call([](ui::Window& w) { EXPECT_EQ(rows(w), 3); })
      .check("?SHOWINACTIVE", false)
      .call([](ui::Window& w) { EXPECT_EQ(rows(w), 2); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJOBPARAMETERS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ini(), "101");

  rt::IniFile(dir_.path() + "\\Tallyra.ini").put("Zentrova Tallyra", "BondingJobs", "010");
  ui::Script s2;
  s2.window("Change Settings for Bonding Report Printing")
      .call([](ui::Window& w) { EXPECT_EQ(rows(w), 1); })
      .choose("?BROWSE:1", 1)
      .call([](ui::Window&) { EXPECT_EQ(JCH.JobID, "B2"); })
      .check("?SHOWINACTIVE", false)
      .call([](ui::Window& w) { EXPECT_EQ(rows(w), 0); })
      .press("?CLOSE");
  ui::HeadlessDriver d2(s2);
  tlytest::reportFromMenu(BROWSEJOBPARAMETERS);
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(ini(), "000");
}

TEST_F(JobParameters, ResetAllCountsOnlyTheJobsItChanges) {
  db::OPEN(JCHEADER);
  for (const char* id : {"A1", "B2", "C3"}) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.CompletionStatus = "E";
    if (std::string(id) == "B2") JCH.PriorYearsCost = dec("10.00");
    if (std::string(id) == "C3") JCH.CompletionStatus = "C";
    db::PUT(JCHEADER);
  }
  db::CLOSE(JCHEADER);
  ui::Script s;
  s.window("Change Settings for Bonding Report Printing")
      .press("?RESETALL")
      .answer("&Yes", "This will reset user-defined values for ALL JOBS")
      .answer(1, "Process Complete, 2 Jobs Modified.")
      .press("?RESETALL")
      .answer("&Yes", "ALL JOBS")
      .answer(1, "Process Complete, 0 Jobs Modified.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJOBPARAMETERS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(fetchJob("B2").PriorYearsCost.isZero());
  EXPECT_EQ(fetchJob("C3").CompletionStatus, "E");
}

TEST_F(JobParameters, MonthEndFiguresCoverEveryJob) {
  line("A1", "0100L", "500.00");
  line("C3", "0200M", "75.25");
  db::OPEN(JCHEADER);
  db::CLEAR(JCHEADER);
  JCH.JobID = "C3";
  db::GET(JCHEADER, JCH_KEYJOBID);
  JCH.CurrentContract = dec("9000.00");
  JCH.PrintBonding = 0;
  db::PUT(JCHEADER);
  db::CLOSE(JCHEADER);
  rt::IniFile(dir_.path() + "\\Tallyra.ini").put("Zentrova Tallyra", "BondingJobs", "100");
  ui::Script s;
  s.window("Change Settings for Bonding Report Printing")
      .press("?UPDATEBUTTON")
      .answer("&Proceed", "for all jobs")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJOBPARAMETERS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(fetchJob("C3").PriorMonthContract, dec("9000.00"));
  EXPECT_EQ(fetchLine(lineId("C3", "0200M")).PriorMonthBudget, dec("75.25"));
  EXPECT_EQ(fetchLine(lineId("A1", "0100L")).PriorMonthBudget, dec("500.00"));
}

// The form: its figures beside the stored ones; month-end budgets and the
// reset follow OK, Cancel writes nothing.
TEST_F(JobParameters, FormSavesOnOkOnly) {
  line("A1", "0100L", "500.00", "120.10");
  line("A1", "0200M", "250.00", "30.05");
  db::OPEN(JCHEADER);
  db::CLEAR(JCHEADER);
  JCH.JobID = "A1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  JCH.CurrentContract = dec("1000.00");
  JCH.PriorYearsCost = dec("44.00");
  JCH.CompletionStatus = "C";
  db::PUT(JCHEADER);
  db::CLOSE(JCHEADER);

  auto drive = [&](ui::Script& s) {
    JCH = fetchJob("A1");
    GLOBALREQUEST = ChangeRecord;
    ui::HeadlessDriver d(s);
    tlyjc::bonding::UpdateJobParameters();
    EXPECT_TRUE(d.ok()) << d.report();
  };
  ui::Script cancel;
  cancel.window("Changing Job Parameters  (Active job)")
      .expect("?LOC:COSTTODATE", "150.15")
      .expect("?LOC:TOTALBUDGET", "750.00")
      .type("?JCH:CURRENTCONTRACT", "1200")
      .expect("?LOC:CURRENTCONTRACT", "1,000.00")
      .press("?UPDATEMONTHEND")
      .answer("&Proceed", "for job A1")
      .press("?RESETVALUES")
      .answer("&Yes", "reset user-defined values")
      .press("?CANCEL");
  drive(cancel);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  JCHEADER_Record j = fetchJob("A1");
  EXPECT_EQ(j.CurrentContract, dec("1000.00"));
  EXPECT_EQ(j.PriorYearsCost, dec("44.00"));
  EXPECT_TRUE(fetchLine(lineId("A1", "0100L")).PriorMonthBudget.isZero());

  ui::Script ok;
  ok.window("Changing Job Parameters  (Active job)")
      .type("?JCH:CURRENTCONTRACT", "1200")
      .press("?UPDATEMONTHEND")
      .answer("&Proceed", "for job A1")
      .press("?RESETVALUES")
      .answer("&Yes", "reset user-defined values")
      .press("?OK");
  drive(ok);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  j = fetchJob("A1");
  EXPECT_EQ(j.CurrentContract, dec("1200.00"));
  EXPECT_EQ(j.PriorMonthContract, dec("1200.00"));
  EXPECT_TRUE(j.PriorYearsCost.isZero());
  EXPECT_EQ(j.CompletionStatus, "E");
  EXPECT_EQ(fetchLine(lineId("A1", "0100L")).PriorMonthBudget, dec("500.00"));
  EXPECT_EQ(fetchLine(lineId("A1", "0200M")).PriorMonthBudget, dec("250.00"));
}

TEST_F(JobParameters, FormRefusesInsertAndDelete) {
  for (const int request : {static_cast<int>(InsertRecord), static_cast<int>(DeleteRecord)}) {
    JCH = fetchJob("A1");
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    ui::Script s;
    s.answer(1, "cannot be");
    ui::HeadlessDriver d(s);
    tlyjc::bonding::UpdateJobParameters();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  }
}

// A job gone since the list was read: the form does not open and the
// message says why the row could not be read.
TEST_F(JobParameters, FormOfAJobNoLongerThereSaysWhy) {
  JCH = fetchJob("A1");
  JCH.JobID = "Z9";
  GLOBALREQUEST = static_cast<std::uint8_t>(ChangeRecord);
  ui::Script s;
  s.answer(1, "Record Not Found Getting JCHeader");
  ui::HeadlessDriver d(s);
  tlyjc::bonding::UpdateJobParameters();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
}

// ---- prior years ----------------------------------------------------------

struct Gl {
  const char* job;
  const char* code;  // cost code of the subsidiary code
  const char* side;
  const char* amount;
  int period = 1;
  const char* journal = "A/P";
  bool jobBilling = false;
  const char* subsidiary = "J";
  bool posted = true;
};

class PriorYears : public JobParameters, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    JobParameters::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == tlytest::Backend::Server) {
      db::Company::close();
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      ASSERT_TRUE(db::Company::create(schema_->location())) << db::Company::message();
      job({"A1", "Active job"});
      job({"B2", "Inactive job", 0, 0});
      job({"C3", "Closed job", 1, 1});
    }
    // Twelve periods of last year, two of this one.
    const int year = rt::YEAR(rt::TODAY());
    for (int p = 1; p <= 14; ++p)
      add(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        GLF.EndDate = rt::DATE(p <= 12 ? p : p - 12, 28, p <= 12 ? year - 1 : year);
      });
  }
  void TearDown() override {
    JobParameters::TearDown();
    schema_.reset();
  }
  static void gl(const Gl& g) {
    static std::uint32_t next = 1;
    add(GLTRANS, [&] {
      GLT.RecordID = next++;
      GLT.JobID = g.job;
      GLT.JournalID = g.journal;
      GLT.FiscalPeriod = g.period;
      GLT.SubsidiaryID = g.subsidiary;
      GLT.Posted = g.posted ? 1 : 0;
      GLT.SubsidiaryCode = rt::FString<10>(g.job).str() + rt::FString<10>(g.code).str() + "L";
      GLT.CreditDebit = g.side;
      GLT.Amount = dec(g.amount);
      GLT.JobBilling = g.jobBilling ? 1 : 0;
    });
  }
  static void setPrior(const char* id, const char* billings, const char* cost, const char* profit) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.PriorYearsBillings = dec(billings);
    JCH.PriorYearsCost = dec(cost);
    JCH.PriorYearsProfit = dec(profit);
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

INSTANTIATE_TEST_SUITE_P(Backends, PriorYears, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Billing credit 1,000.00 less debit 200.00 is 800.00; cost debit 500.00
// less credit 50.00 plus burden of 8.00 applied in the job-cost journal is
// 458.00; profit 342.00. Receipts (C/R), unposted rows, a closing entry
// (no subsidiary), rows of later periods and of unknown jobs count nowhere;
// a job marked billing is billing whatever its code.
TEST_P(PriorYears, LedgerUpToThePeriodGivesEachJobItsFigures) {
  gl({"A1", "0000000000", "C", "1000.00"});
  gl({"A1", "0000000000", "D", "200.00", 12});
  gl({"A1", "0100", "D", "500.00"});
  gl({"A1", "0100", "C", "50.00", 3});
  gl({"A1", "0100", "D", "999.00", 13});
  gl({"A1", "0100", "D", "7.00", 2, "C/R"});
  gl({"A1", "0100", "D", "8.00", 2, "J/C"});
  gl({"A1", "0100", "D", "9.00", 2, "A/P", false, "J", false});
  gl({"A1", "0100", "C", "458.00", 12, "J/C", false, ""});
  gl({"B2", "0200", "C", "30.00", 5, "S/J", true});
  gl({"ZZ", "0100", "D", "1.00"});
  setPrior("C3", "5.00", "0", "5.00");
  ui::Script s;
  s.window("Reset Prior Year Figures")
      .type("?FINALFISCAL", "12")
      .press("?PROCEED")
      .answer(1, "Process Completed Successfully.");
  ui::HeadlessDriver d(s);
  tlyjc::bonding::ResetPriorYear();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  const JCHEADER_Record a = fetchJob("A1"), b = fetchJob("B2"), c = fetchJob("C3");
  EXPECT_EQ(a.PriorYearsBillings, dec("800.00"));
  EXPECT_EQ(a.PriorYearsCost, dec("458.00"));
  EXPECT_EQ(a.PriorYearsProfit, dec("342.00"));
  EXPECT_EQ(b.PriorYearsBillings, dec("30.00"));
  EXPECT_TRUE(b.PriorYearsCost.isZero());
  EXPECT_EQ(b.PriorYearsProfit, dec("30.00"));
  EXPECT_TRUE(c.PriorYearsBillings.isZero());
  EXPECT_TRUE(c.PriorYearsProfit.isZero());
}

// The period offered is the last one ending before this year; a blank one
// only takes the focus; Cancel changes nothing.
TEST_P(PriorYears, PeriodDefaultsAndCancel) {
  gl({"A1", "0100", "D", "500.00"});
  EXPECT_EQ(tlyjc::bonding::DefaultPriorYearPeriod(), 12);
  ui::Script s;
  s.window("Reset Prior Year Figures")
      .type("?FINALFISCAL", "")
      .press("?PROCEED")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?FINALFISCAL")); })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlyjc::bonding::ResetPriorYear();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_TRUE(fetchJob("A1").PriorYearsCost.isZero());
}

// The ledger or the jobs' list damaged under the reset: it is no ledger
// without rows (before, every job's prior years went to 0.00 and the reset
// said "Process Completed Successfully."). No job changes, the reset says
// which table could not be read and why, and its window stays for another
// try.
TEST_P(PriorYears, AReadThatFailsChangesNoJobAndSaysWhy) {
  gl({"A1", "0100", "D", "500.00"});
  setPrior("A1", "100.00", "70.00", "30.00");
  setPrior("B2", "30.00", "20.00", "10.00");
  struct Case {
    const char* table;
    const char* named;  // as the message names it
  };
  for (const Case& c : {Case{"GLTRANS", "GLTrans"}, Case{"JCHEADER", "JCHeader"}}) {
    SCOPED_TRACE(c.table);
    ui::Script s;
    s.window("Change Settings for Bonding Report Printing")
        .press("?RECALC")
        .window("Reset Prior Year Figures")
        .type("?FINALFISCAL", "12")
        .call([&](ui::Window&) { db::failReads(c.table); })
        .press("?PROCEED")
        .answer(1, "Reading")
        .call([](ui::Window&) { db::clearReadFaults(); })
        .press("?CANCEL")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(BROWSEJOBPARAMETERS);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].title, "Process Not Completed");
    EXPECT_EQ(d.messages()[0].text,
              tlytest::kDamagedPage + " (11) Reading " + c.named + "\n\nNothing was changed.");
    const JCHEADER_Record a = fetchJob("A1"), b = fetchJob("B2");
    EXPECT_EQ(a.PriorYearsBillings, dec("100.00"));
    EXPECT_EQ(a.PriorYearsCost, dec("70.00"));
    EXPECT_EQ(a.PriorYearsProfit, dec("30.00"));
    EXPECT_EQ(b.PriorYearsCost, dec("20.00"));
    EXPECT_EQ(b.PriorYearsProfit, dec("10.00"));
  }
  db::clearReadFaults();
}

// A job's write that fails (a cost its field cannot hold) rolls the whole
// run back, named and said.
TEST_P(PriorYears, AFailedWriteLeavesEveryJobAsItWas) {
  gl({"A1", "0100", "D", "500.00"});
  gl({"B2", "0100", "D", "60.00"});
  auto read = tlyjc::bonding::SumPriorYears(12);
  ASSERT_TRUE(read);
  auto& sums = *read;
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums["B2"].cost, dec("60.00"));
  sums["B2"].cost = dec("99999999999999.00");  // past DECIMAL(15,2)
  ui::Script s;
  s.answer(1, "Saving JCHeader (B2)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::bonding::WritePriorYears(sums));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(fetchJob("A1").PriorYearsCost.isZero());
  EXPECT_TRUE(fetchJob("B2").PriorYearsCost.isZero());
}

// Station B saves B2's prior-year cost (123.45, as its bonding settings
// form saves it) while A's reset writes the jobs. On the server B's save
// goes ahead: A leaves B2 as B saved it, names it and writes A1 (cost
// 500.00, billings 0.00, profit -500.00). On a company file B's save waits
// for A's transaction and is refused (32, locked): A writes both jobs
// (B2: cost 60.00, profit -60.00).
TEST_P(PriorYears, AJobSavedAtAnotherStationDuringTheResetKeepsItsFigures) {
  gl({"A1", "0100", "D", "500.00"});
  gl({"B2", "0100", "D", "60.00"});
  auto sums = tlyjc::bonding::SumPriorYears(12);
  ASSERT_TRUE(sums);
  const bool server = GetParam() == tlytest::Backend::Server;
  int savedElsewhere = -1;
  ui::Script s;
  if (server)
    s.answer(1, "B2 was changed at another station while the figures were reset and was left as that station left "
                "it.\nReset the figures again to recalculate it.");
  ui::HeadlessDriver d(s);
  const bool ok = tlyjc::bonding::WritePriorYears(*sums, [&](std::int64_t done, std::int64_t) {
    if (done != 1 || savedElsewhere != -1) return;
    std::thread b([&] {
      db::OPEN(JCHEADER);
      db::CLEAR(JCHEADER);
      JCH.JobID = "B2";
      db::GET(JCHEADER, JCH_KEYJOBID);
      JCH.PriorYearsCost = dec("123.45");
      JCH.PriorYearsProfit = dec("-123.45");
      if (rt::ERRORCODE() == 0) db::PUT(JCHEADER);
      savedElsewhere = rt::ERRORCODE();
      db::CLOSE(JCHEADER);
      db::Connection::closeThread();
    });
    b.join();
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(savedElsewhere, server ? 0 : 32);
  const JCHEADER_Record a = fetchJob("A1"), b = fetchJob("B2");
  EXPECT_EQ(a.PriorYearsCost, dec("500.00"));
  EXPECT_EQ(a.PriorYearsProfit, dec("-500.00"));
  EXPECT_EQ(b.PriorYearsCost, dec(server ? "123.45" : "60.00"));
  EXPECT_EQ(b.PriorYearsProfit, dec(server ? "-123.45" : "-60.00"));
}

}  // namespace
}  // namespace bondingtest
