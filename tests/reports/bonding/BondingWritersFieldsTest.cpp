// What the job bonding settings browse's all-job actions write, field by
// field, from the browse as the menu opens it: "Update Month-End Figures",
// "Reset All" and "Recalculate Prior Year". Each is run twice, and its
// question (or its window) cancelled once; so is one job's settings form.
//
// The company: A1 (active; contract 1,200.00 current, 1,000.00 last month;
// estimated total cost 900.00; prior years 40.00 cost, 60.00 billings,
// 20.00 profit; completion status "C"; line 0100L with 500.00 budgeted, 450.00
// last month), B2 (inactive, off the bonding report; contract 300.00; line
// 0200M of 75.25, its other line 0300S of 10.00) and C3 (closed; status "E",
// nothing else): the list shows only active jobs. Twelve periods of last
// year and two of this one; A1's ledger to period 12 holds a billing credit
// of 1,000.00 and debit of 200.00, a cost debit of 500.00 and credit of
// 50.00, and a cost debit of 999.00 in period 13.
#include <gtest/gtest.h>

#include "BondingFixture.h"
#include "reports/bonding/JobParameters.h"
#include "rt/IniFile.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"

extern "C" void BROWSEJOBPARAMETERS();

namespace bondingtest {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// "Update Month-End Figures": every job, hidden or
// off the report, its contract and each line's budget as of now.
const wf::FieldTable kMonthEnd = {
    {"JCHEADER", "JobID=A1", "PriorMonthContract", "1200.00", "the job's current contract"},
    {"JCHEADER", "JobID=B2", "PriorMonthContract", "300.00", "the job's current contract (hidden, off the report)"},
    {"JCCOST", "JobID=A1; EntryMask=0100L", "PriorMonthBudget", "500.00", "the line's current budget"},
    {"JCCOST", "JobID=B2; EntryMask=0200M", "PriorMonthBudget", "75.25", "the line's current budget"},
    {"JCCOST", "JobID=B2; EntryMask=0300S", "PriorMonthBudget", "10.00", "the line's current budget"},
};

// "Reset All": every job not already reset gets its four amounts
// 0 and its status "E"; C3, reset already, is skipped.
const wf::FieldTable kResetAll = {
    {"JCHEADER", "JobID=A1", "EstimatedTotalCost", "0", "reset to zero"},
    {"JCHEADER", "JobID=A1", "PriorYearsCost", "0", "reset to zero"},
    {"JCHEADER", "JobID=A1", "PriorYearsProfit", "0", "reset to zero"},
    {"JCHEADER", "JobID=A1", "PriorYearsBillings", "0", "reset to zero"},
    {"JCHEADER", "JobID=A1", "CompletionStatus", "E", "\"Evaluated\""},
    {"JCHEADER", "JobID=B2", "CompletionStatus", "E", "\"Evaluated\" (its amounts were 0)"},
};

// "Recalculate Prior Year" to period 12:
// billings 1,000.00 − 200.00, cost 500.00 − 50.00, profit the difference;
// B2, with figures of 0 and no rows, is not written; C3 likewise.
const wf::FieldTable kPriorYear = {
    {"JCHEADER", "JobID=A1", "PriorYearsBillings", "800.00", "billing credits less debits to period 12"},
    {"JCHEADER", "JobID=A1", "PriorYearsCost", "450.00", "cost debits less credits to period 12"},
    {"JCHEADER", "JobID=A1", "PriorYearsProfit", "350.00", "billings less cost"},
};

// One job's settings form, from the browse's Change on A1: the estimated
// total cost typed, the status set to "Incomplete", and "Update Month-End
// Budgets" proceeded; all written with OK. The lines' month-end budgets are
// written with the job, so Cancel leaves them too (written at once, they
// would outlive a form the user gave up).
const wf::FieldTable kForm = {
    {"JCHEADER", "JobID=A1", "EstimatedTotalCost", "950.00", "typed"},
    {"JCHEADER", "JobID=A1", "CompletionStatus", "I", "\"Incomplete\" chosen"},
    {"JCHEADER", "JobID=A1", "PriorMonthContract", "1200.00", "the job's current contract"},
    {"JCCOST", "JobID=A1; EntryMask=0100L", "PriorMonthBudget", "500.00", "the line's current budget"},
};

class BondingWritersFields : public BondingTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    BondingTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Backend::Server) {
      moveToServer();
      if (IsSkipped() || HasFatalFailure()) return;
      add(USERFILE, [] {
        USR.UserID = "ADM";
        USR.Options = "11111111111111111111";
      });
    }
    INIPATH = dir_.path();
    rt::IniFile(dir_.path() + "\\Tallyra.ini").put("Zentrova Tallyra", "BondingJobs", "100");
    add(JCHEADER, [] {
      JCH.JobID = "A1";
      JCH.JobName = "Active job";
      JCH.Active = 1;
      JCH.PrintBonding = 1;
      JCH.CurrentContract = dec("1200.00");
      JCH.PriorMonthContract = dec("1000.00");
      JCH.EstimatedTotalCost = dec("900.00");
      JCH.PriorYearsCost = dec("40.00");
      JCH.PriorYearsBillings = dec("60.00");
      JCH.PriorYearsProfit = dec("20.00");
      JCH.CompletionStatus = "C";
    });
    add(JCHEADER, [] {
      JCH.JobID = "B2";
      JCH.JobName = "Inactive job";
      JCH.CurrentContract = dec("300.00");
    });
    add(JCHEADER, [] {
      JCH.JobID = "C3";
      JCH.JobName = "Closed job";
      JCH.Active = 1;
      JCH.Closed = 1;
      JCH.CompletionStatus = "E";
    });
    line("A1", "0100L", "500.00");
    editLine("A1", "0100L", "450.00");
    line("B2", "0200M", "75.25");
    line("B2", "0300S", "10.00");
    const int year = rt::YEAR(rt::TODAY());
    for (int p = 1; p <= 14; ++p)
      add(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        GLF.EndDate = rt::DATE(p <= 12 ? p : p - 12, 28, p <= 12 ? year - 1 : year);
      });
    gl("0000000000", "C", "1000.00", 2);
    gl("0000000000", "D", "200.00", 12);
    gl("0100", "D", "500.00", 3);
    gl("0100", "C", "50.00", 3);
    gl("0100", "D", "999.00", 13);
    before_ = watched_.read();
  }
  static void editLine(const char* job, const char* mask, const char* priorMonth) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.RecordID = lineId(job, mask);
    db::GET(JCCOST, JCC_KEYRECORDID);
    JCC.PriorMonthBudget = dec(priorMonth);
    db::PUT(JCCOST);
    db::CLOSE(JCCOST);
  }
  static void gl(const char* code, const char* side, const char* amount, int period) {
    static std::uint32_t next = 1;
    add(GLTRANS, [&] {
      GLT.RecordID = next++;
      GLT.JobID = "A1";
      GLT.JournalID = "S/J";
      GLT.FiscalPeriod = static_cast<std::uint16_t>(period);
      GLT.SubsidiaryID = "J";
      GLT.Posted = 1;
      GLT.SubsidiaryCode = rt::FString<10>("A1").str() + rt::FString<10>(code).str() + "L";
      GLT.CreditDebit = side;
      GLT.Amount = dec(amount);
    });
  }
  // The browse as the menu opens it, `act` pressing its buttons, then Close.
  static void fromBrowse(const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    s.window("Change Settings for Bonding Report Printing");
    act(s);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(BROWSEJOBPARAMETERS);
    EXPECT_TRUE(d.ok()) << d.report();
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl)};
  wf::Rows before_;
};

TEST_P(BondingWritersFields, UpdateMonthEndFigures) {
  const auto update = [](const char* answer) {
    return [=](ui::Script& s) { s.press("?UPDATEBUTTON").answer(answer, "for all jobs"); };
  };
  fromBrowse(update("&Cancel"));
  wf::expectFields(kMonthEnd, wf::Stage::Cancelled, before_, watched_.read());
  fromBrowse(update("&Proceed"));
  wf::expectFields(kMonthEnd, wf::Stage::First, before_, watched_.read());
  fromBrowse(update("&Proceed"));
  wf::expectFields(kMonthEnd, wf::Stage::Again, before_, watched_.read());
}

TEST_P(BondingWritersFields, ResetAll) {
  const auto reset = [](const char* answer, const char* told) {
    return [=](ui::Script& s) {
      s.press("?RESETALL").answer(answer, "This will reset user-defined values for ALL JOBS");
      if (*told) s.answer(1, told);
    };
  };
  fromBrowse(reset("No", ""));
  wf::expectFields(kResetAll, wf::Stage::Cancelled, before_, watched_.read());
  fromBrowse(reset("&Yes", "Process Complete, 2 Jobs Modified."));
  wf::expectFields(kResetAll, wf::Stage::First, before_, watched_.read());
  fromBrowse(reset("&Yes", "Process Complete, 0 Jobs Modified."));
  wf::expectFields(kResetAll, wf::Stage::Again, before_, watched_.read());
}

TEST_P(BondingWritersFields, RecalculatePriorYear) {
  const auto recalc = [](ui::Script& s) {
    s.press("?RECALC")
        .window("Reset Prior Year Figures")
        .type("?FINALFISCAL", "12")
        .press("?PROCEED")
        .answer(1, "Process Completed Successfully.");
  };
  fromBrowse([](ui::Script& s) { s.press("?RECALC").window("Reset Prior Year Figures").press("?CANCEL"); });
  wf::expectFields(kPriorYear, wf::Stage::Cancelled, before_, watched_.read());
  fromBrowse(recalc);
  wf::expectFields(kPriorYear, wf::Stage::First, before_, watched_.read());
  fromBrowse(recalc);
  wf::expectFields(kPriorYear, wf::Stage::Again, before_, watched_.read());
}

TEST_P(BondingWritersFields, OneJobsSettingsForm) {
  const auto form = [](const char* leave) {
    return [=](ui::Script& s) {
      s.choose("?BROWSE:1", 1)
          .press("?CHANGE:2")
          .window("Changing Job Parameters  (Active job)")
          .type("?JCH:ESTIMATEDTOTALCOST", "950")
          .radio("?STATUS:I")
          .press("?UPDATEMONTHEND")
          .answer("&Proceed", "for job A1")
          .press(leave);
    };
  };
  fromBrowse(form("?CANCEL"));
  wf::expectFields(kForm, wf::Stage::Cancelled, before_, watched_.read());
  fromBrowse(form("?OK"));
  wf::expectFields(kForm, wf::Stage::First, before_, watched_.read());
  fromBrowse(form("?OK"));
  wf::expectFields(kForm, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, BondingWritersFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace bondingtest
