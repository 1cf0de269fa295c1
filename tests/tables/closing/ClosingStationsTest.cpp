// Two stations closing or re-opening the same jobs, on a company file and on
// the tests' server alike: a job the other station closed (re-opened) while
// this one's run window was open is named and left as it is, its entries
// posted once; the other tagged jobs go ahead.
#include <gtest/gtest.h>

#include "StationsFixture.h"

#include <memory>
#include <thread>
#include <vector>

#include "db/Connection.h"
#include "rt/DateTime.h"
#include "siblings/Posting.h"
#include "support/MenuState.h"
#include "support/TableRows.h"
#include "tables/closing/JobClosing.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc;

class ClosingStations : public closingtest::StationsTest {
 protected:
  void SetUp() override {
    StationsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    closingtest::closingStart();
    SetTaggedJobs({});
    tlytest::addRow(SYSTEMS, [] {
      SYS.ClosingAccount1 = "6900";
      SYS.ClosingAccount2 = "4900";
    });
    tlytest::addRow(USERFILE, [] {
      USR.UserID = "ADM";
      USR.JobCostAccess = 1;  // may close jobs
      USR.PayrollRight = USR.ExecutivePayrollRight = 1;
    });
    for (int p = 1; p <= 8; ++p)
      tlytest::addRow(GLFISCAL, [p] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        GLF.Description = "Period " + std::to_string(p);
      });
    addJob("J1", "First");
    addJob("J3", "Third");
    addLine("J1", "0100", "400.00");
    addLine("J1", "0200", "100.00");
    addLine("J3", "0300", "250.00");
    tlytest::changeJob("J1", [] {
      JCH.Billed = tlytest::decimal("900.00");
      JCH.IncomeControl = "4000";
    });
    j1_ = idOf("J1");
    j3_ = idOf("J3");
  }
  void TearDown() override {
    SetTaggedJobs({});
    StationsTest::TearDown();
  }
  static void addLine(const char* job, const char* code, const char* cost) {
    tlytest::addRow(JCCOST, [&] {
      tlytest::budgetKeys(job, code, "L");
      JCC.ControlAccount = "5000";
      JCC.CostToDate = tlytest::decimal(cost);
    });
  }
  static std::uint32_t idOf(const char* job) {
    std::uint32_t id = 0;
    tlytest::forEachRow(JCHEADER, [&] {
      if (JCH.JobID.clip() == job) id = JCH.RecordID;
    });
    return id;
  }
  // The closing entries as stored: how many, and the sum of their amounts.
  struct Entries {
    int rows = 0;
    rt::Decimal amounts;
  };
  static Entries entries(const char* job = nullptr) {
    Entries e;
    tlytest::forEachRow(GLTRANS, [&] {
      if (GLT.JournalID.clip() != "J/C" || (job && GLT.JobID.clip() != job)) return;
      ++e.rows;
      e.amounts += GLT.Amount.value();
    });
    return e;
  }
  static std::uint8_t closed(const char* job) {
    std::uint8_t c = 9;
    tlytest::forEachRow(JCHEADER, [&] {
      if (JCH.JobID.clip() == job) c = JCH.Closed;
    });
    return c;
  }
  // Station B, on its own thread and connection, with tags of its own (the
  // tags and the mode are one per program, as each station has its own):
  // `ids` closed or re-opened with the ledger through its run window.
  static void runElsewhere(const char* mode, const std::vector<std::uint32_t>& ids, const char* told) {
    const std::vector<std::uint32_t> own = TaggedJobs();
    const auto ownMode = CloseType.get();
    std::thread b([&] {
      {
        ui::Script s;
        s.window(std::string(mode) == "ReOpen" ? "Job Re-Opening" : "Job Closing").press("?PROCEEDBUTTON").answer(1, told);
        ui::HeadlessDriver d(s);
        SetTaggedJobs(ids);
        CloseType.set(mode);
        CloseJobs();
        EXPECT_TRUE(d.ok()) << d.report();
      }
      db::Connection::closeThread();
    });
    b.join();
    SetTaggedJobs(own);
    CloseType.set(ownMode);
    POSTTYPE = 0;
  }

  std::uint32_t j1_ = 0, j3_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, ClosingStations, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// J1's closing entries, worked by hand: its lines' cost credited to their
// account 5000 (400.00 and 100.00), the cost debited to Closed Cost 6900
// (500.00), its billings debited to income 4000 (900.00) and credited to
// Closed Revenue 4900 (900.00): 5 rows, amounts 2,800.00. J3's: 250.00
// credited to 5000 and debited to 6900 (it billed nothing): 2 rows, 500.00.
constexpr int kJ1Rows = 5, kJ3Rows = 2;
const char* const kJ1Amounts = "2800.00";
const char* const kJ3Amounts = "500.00";

// A's run window is open over J1 and J3 when B closes J1. A's Proceed
// (continuing past the findings, which are B's entries) closes J3 only and
// names J1: J1's entries stand once, as B posted them.
TEST_P(ClosingStations, AJobClosedAtAnotherStationIsNotPostedAgain) {
  SetTaggedJobs({j1_, j3_});
  CloseType.set("Close");
  ui::Script s;
  s.window("Job Closing")
      .call([this](ui::Window&) { runElsewhere("Close", {j1_}, "1 job was closed: J1."); })
      .press("?PROCEEDBUTTON")
      .answer("&Continue", "5 ledger transactions posted after fiscal period 5")
      .answer(1, "1 job was closed: J3.");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(CloseJobs, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().back().text,
            "1 job was closed: J3.\nIts cost and revenue were posted to the closing accounts in the General Ledger.\n"
            "J1 had been closed since it was tagged and was left as it was: nothing was posted for it.");
  EXPECT_EQ(entries("J1").rows, kJ1Rows);
  EXPECT_EQ(entries("J1").amounts.rescaled(2).toString(), kJ1Amounts);
  EXPECT_EQ(entries("J3").rows, kJ3Rows);
  EXPECT_EQ(entries("J3").amounts.rescaled(2).toString(), kJ3Amounts);
  EXPECT_EQ(closed("J1"), 1);
  EXPECT_EQ(closed("J3"), 1);
  EXPECT_TRUE(TaggedJobs().empty());
}

// Both closed by one run, then A's re-opening window is open over both when
// B re-opens J1: A re-opens J3 only. The ledger holds the closing of both
// (7 rows) and one reversal of each (5 + 2): 14 rows, amounts twice
// 2,800.00 + 500.00 = 6,600.00.
TEST_P(ClosingStations, AJobReOpenedAtAnotherStationIsNotReversedAgain) {
  runElsewhere("Close", {j1_, j3_}, "2 jobs were closed: J1, J3.");
  SetTaggedJobs({j1_, j3_});
  CloseType.set("ReOpen");
  ui::Script s;
  s.window("Job Re-Opening")
      .call([this](ui::Window&) { runElsewhere("ReOpen", {j1_}, "1 job was re-opened: J1."); })
      .press("?PROCEEDBUTTON")
      .answer(1, "1 job was re-opened: J3.");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(CloseJobs, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().back().text,
            "1 job was re-opened: J3.\nIts closing entries in the General Ledger were reversed.\n"
            "J1 had been re-opened since it was tagged and was left as it was: nothing was posted for it.");
  EXPECT_EQ(entries().rows, 2 * (kJ1Rows + kJ3Rows));
  EXPECT_EQ(entries().amounts.rescaled(2).toString(), "6600.00");
  EXPECT_EQ(closed("J1"), 0);
  EXPECT_EQ(closed("J3"), 0);
}

// A second run over a job closed already (a tag left from before its
// closing) posts nothing, changes nothing and says so; a tagged job deleted
// meanwhile is counted.
TEST_P(ClosingStations, ASecondRunOverJobsClosedAlreadyPostsNothing) {
  runElsewhere("Close", {j1_}, "1 job was closed: J1.");
  const auto before = [] {
    JCHEADER_Record r{};
    tlytest::forEachRow(JCHEADER, [&] {
      if (JCH.JobID.clip() == "J1") r = static_cast<const JCHEADER_Record&>(JCH);
    });
    return r;
  }();
  SetTaggedJobs({j1_, 9999});
  CloseType.set("Close");
  ui::Script s;
  s.window("Job Closing")
      .press("?PROCEEDBUTTON")
      .answer("&Continue", "5 ledger transactions posted after fiscal period 5")
      .answer(1, "No job was closed.");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(CloseJobs, {});
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().back().text,
            "No job was closed.\nJ1 had been closed since it was tagged and was left as it was: nothing was posted for it.\n"
            "1 tagged job no longer exists.");
  EXPECT_EQ(entries().rows, kJ1Rows);
  EXPECT_EQ(entries().amounts.rescaled(2).toString(), kJ1Amounts);
  tlytest::forEachRow(JCHEADER, [&] {
    if (JCH.JobID.clip() != "J1") return;
    EXPECT_EQ(JCH.DateClosed, before.DateClosed);
    EXPECT_EQ(JCH.PeriodClosed, before.PeriodClosed);
  });
}

}  // namespace
