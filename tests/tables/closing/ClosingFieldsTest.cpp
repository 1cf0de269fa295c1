// What the closing run, re-opening and the browse's saved tags write, field
// by field, from the browse as the menu opens it. Each table lists the rows
// one use writes; the run is done again over the same tags (a second
// station's browse, its tags now stale) and cancelled at its window.
//
// The company: J1 and J2 open, J9 closed in period 4 on 31 May 2026; today
// is 15 June 2026, fiscal period 6. J2's order 1 (vendor 44, "PO-1") has an
// inventory line of 5 cases of BOX (12 each, 2 invoiced), one of 10 boxes of
// NOCONV (no conversion row; 20 stocking, 4 invoiced), a job line of 4 at
// 10.00 on 0300L (1 invoiced) and a closed line; J9's order 2 has a job line
// of 2 at 25.00 on 0300L.
#include <gtest/gtest.h>

#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "StationsFixture.h"
#include "support/MenuState.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/closing/JobClosing.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;
using namespace tlyjc;

// Closing J2 without ledger rows in period 5, its orders reconciled.
const wf::FieldTable kCloseReconciled = {
    {"JCHEADER", "JobID=J2", "Closed", "1", "closing: Closed := 1"},
    {"JCHEADER", "JobID=J2", "PrintBonding", "0", "closing: PrintBonding := 0"},
    {"JCHEADER", "JobID=J2", "Active", "0", "closing: Active := 0"},
    {"JCHEADER", "JobID=J2", "PeriodClosed", "5", "the period chosen in the closing-period window"},
    {"JCHEADER", "JobID=J2", "DateClosed", "2026-06-15", "JobCloseDate: today, as the window leaves it"},
    // The run empties the tags; a cancelled one leaves J2 tagged, and the
    // browse keeps its tag in the job when it closes.
    {"JCHEADER", "JobID=J2", "TagForClose", "0", "no tag left to keep", wf::kSame, "1"},
    // 5 − 2 = 3 open cases × 12
    {"PODETAIL", "DetailID=1", "StockingQty", "36", "open quantity × the conversion's factor"},
    {"PODETAIL", "DetailID=1", "Status", "2", "every open line: Status := 2"},
    // No conversion row: the open share (6 of 10) of the stored 20. The
    // stored 20 covers the whole order, and taking all of it off the item's
    // quantity on order would take off again what invoicing took.
    {"PODETAIL", "DetailID=2", "StockingQty", "12", "the open share of the stored stocking quantity"},
    {"PODETAIL", "DetailID=2", "Status", "2", "every open line: Status := 2"},
    {"PODETAIL", "DetailID=3", "Status", "2", "every open line (a job line): Status := 2"},
    {"INMASTER", "ItemID=BOX", "QtyOnOrder", "64", "100 − the line's stocking quantity 36"},
    {"INMASTER", "ItemID=NOCONV", "QtyOnOrder", "88", "100 − the line's stocking quantity 12"},
    // 100.00 − (4 − 1) × 10.00
    {"JCCOST", "JobID=J2; CostCode=0300", "CommittedCosts", "70.00", "committed − open quantity × unit price"},
    {"POMASTER", "POID=1", "Status", "2", "Status := 2"},
    {"POMASTER", "POID=1", "OpenVendorID", "0", "OpenVendorID := 0"},
    {"POMASTER", "POID=1", "OpenPONumber", "", "OpenPONumber := blank"},
    {"POMASTER", "POID=1", "Closed", "1", "Closed := 1"},
};

// Closing J1 with the ledger rows: the date closed is the "J/C"
// row's, the period the posting's; the posting lock is set and blanked.
const wf::FieldTable kCloseWithLedger = {
    {"JCHEADER", "JobID=J1", "Closed", "1", "closing: Closed := 1"},
    {"JCHEADER", "JobID=J1", "PrintBonding", "0", "closing: PrintBonding := 0"},
    {"JCHEADER", "JobID=J1", "Active", "0", "closing: Active := 0"},
    {"JCHEADER", "JobID=J1", "PeriodClosed", "6", "SELECTEDFISCALPERIOD after the posting"},
    {"JCHEADER", "JobID=J1", "DateClosed", "2026-06-15", "the last \"J/C\" row's date"},
    {"NETUSER", "UserID=ADM", "Activity", "", "set for the posting, blanked after it"},
};

// Re-opening J9 with its orders reconciled, as closing reconciles them.
const wf::FieldTable kReopenReconciled = {
    {"JCHEADER", "JobID=J9", "Closed", "0", "re-opening: Closed := 0"},
    {"JCHEADER", "JobID=J9", "PrintBonding", "1", "re-opening: PrintBonding := 1"},
    {"JCHEADER", "JobID=J9", "Active", "1", "re-opening: Active := 1"},
    {"JCHEADER", "JobID=J9", "PeriodClosed", "0", "re-opening: FPClosed := 0"},
    {"JCHEADER", "JobID=J9", "DateClosed", "", "re-opening: DateClosed := empty"},
    {"JCHEADER", "JobID=J9", "TagForClose", "0", "no tag left to keep", wf::kSame, "1"},
    {"PODETAIL", "DetailID=5", "Status", "2", "every open line: Status := 2"},
    // 50.00 − 2 × 25.00
    {"JCCOST", "JobID=J9; CostCode=0300", "CommittedCosts", "0.00", "committed − open quantity × unit price"},
    {"POMASTER", "POID=2", "Status", "2", "Status := 2"},
    {"POMASTER", "POID=2", "OpenVendorID", "0", "OpenVendorID := 0"},
    {"POMASTER", "POID=2", "OpenPONumber", "", "OpenPONumber := blank"},
    {"POMASTER", "POID=2", "Closed", "1", "Closed := 1"},
};

// Closing J2 and deleting it: the job with its budget lines.
const wf::FieldTable kCloseAndDelete = {
    {"JCHEADER", "JobID=J2", wf::kRowItself, wf::kDeleted, "deleted through the job's relations", wf::kSame},
    {"JCCOST", "JobID=J2; CostCode=0300", wf::kRowItself, wf::kDeleted, "the job's budget line, with it", wf::kSame},
};

// The browse closed with J2 tagged; opened again, it takes the flag back
// into its tags and clears it.
const wf::FieldTable kTagsKept = {
    {"JCHEADER", "JobID=J2", "TagForClose", "1", "tagged when the browse closed", "0"},
};

class ClosingFields : public closingtest::StationsTest {
 protected:
  void SetUp() override {
    StationsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    closingtest::closingStart();
    {
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    tlytest::addRow(SYSTEMS, [] {
      SYS.ClosingAccount1 = "6900";
      SYS.ClosingAccount2 = "4900";
    });
    tlytest::addRow(USERFILE, [] {
      USR.UserID = "ADM";
      USR.JobCostAccess = 1;
    });
    tlytest::addRow(NETUSER, [] {
      NET.UserID = "ADM";
      NET.CompanyID = "C1";
    });
    for (int p = 1; p <= 8; ++p)
      tlytest::addRow(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        GLF.Description = "Period " + std::to_string(p);
      });
    addJob("J1", "First", 1, 0);
    addJob("J2", "Second", 1, 0);
    addJob("J9", "Old closed", 0, 1);
    tlytest::changeJob("J1", [] {
      JCH.Billed = tlytest::decimal("900.00");
      JCH.IncomeControl = "4000";
      JCH.PrintBonding = 1;
    });
    tlytest::changeJob("J2", [] { JCH.PrintBonding = 1; });
    tlytest::changeJob("J9", [] {
      JCH.PeriodClosed = 4;
      JCH.DateClosed = rt::DATE(5, 31, 2026);
    });
    line("J1", "0100", "1000.00", "400.00", "0.00");
    line("J2", "0300", "0.00", "0.00", "100.00");
    line("J9", "0300", "0.00", "0.00", "50.00");
    for (const char* item : {"BOX", "NOCONV"})
      tlytest::addRow(INMASTER, [&] {
        INM.ItemID = item;
        INM.StockingUnit = "EA";
        INM.QtyOnOrder = tlytest::decimal("100");
      });
    tlytest::addRow(INCNVRT, [] {
      INC.ItemID = "BOX";
      INC.Unit = "CS";
      INC.Factor = 12;
    });
    order(1, "J2");
    order(2, "J9");
    orderLine(1, 1, "Inventory", "BOX", "CS", "5", "2", "60", 0, 10);
    orderLine(2, 1, "Inventory", "NOCONV", "BX", "10", "4", "20", 0, 10);
    orderLine(3, 1, "Job", "", "", "4", "1", "0", 0, 10);
    orderLine(4, 1, "Inventory", "BOX", "EA", "50", "0", "50", 2, 10);
    orderLine(5, 2, "Job", "", "", "2", "0", "0", 0, 25);
    before_ = watched_.read();
  }
  void TearDown() override {
    {
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    StationsTest::TearDown();
  }
  static void line(const char* job, const char* code, const char* budget, const char* cost, const char* committed) {
    tlytest::addRow(JCCOST, [&] {
      tlytest::budgetKeys(job, code, "L");
      JCC.ControlAccount = "5000";
      JCC.CurrentBudget = tlytest::decimal(budget);
      JCC.CostToDate = tlytest::decimal(cost);
      JCC.CommittedCosts = tlytest::decimal(committed);
    });
  }
  static void order(std::uint32_t id, const char* job) {
    tlytest::addRow(POMASTER, [&] {
      POM.POID = id;
      POM.JobID = job;
      POM.Status = 1;
      POM.OpenVendorID = 44;
      POM.OpenPONumber = "PO-" + std::to_string(id);
    });
  }
  static void orderLine(int id, std::uint32_t po, const char* type, const char* item, const char* unit, const char* ordered,
                        const char* invoiced, const char* stocking, int status, double price) {
    tlytest::addRow(PODETAIL, [&] {
      POD.DetailID = id;
      POD.POID = po;
      POD.JobID = po == 1 ? "J2" : "J9";
      POD.LineNo = id;
      POD.LineType = type;
      POD.ItemID = item;
      POD.Unit = unit;
      POD.QtyOrdered = tlytest::decimal(ordered);
      POD.QtyInvoiced = tlytest::decimal(invoiced);
      POD.StockingQty = tlytest::decimal(stocking);
      POD.Status = static_cast<std::uint8_t>(status);
      POD.UnitPrice = price;
      POD.CostCode = "0300L";
    });
  }
  static std::size_t tags() {
    auto lock = TAGQUE.lock();
    return TAGQUE.records();
  }
  // The browse as the menu opens it, in `mode`, the job on list row `row`
  // tagged (0: the tag it took back from the job), and `run` answering the
  // run's window; the browse then exits.
  void fromBrowse(bool reopen, int row, const std::function<void(ui::Script&)>& run) {
    ui::Script s;
    s.window("Job Closing");
    if (reopen) s.radio("?CLOSETYPE:REOPEN");
    if (row) s.choose("?BROWSE:1", row).press("?DASTAG");
    s.press("?CLOSEJOBS");
    run(s);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(CLOSEJOBBROWSE);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The same run over the tags the browse had (another station's browse,
  // its tags now stale), as the browse hands them over.
  void againOverStaleTags(const char* job, bool reopen, const std::function<void(ui::Script&)>& run) {
    std::uint32_t id = 0;
    tlytest::editRow(JCHEADER, JCH_KEYJOBID, [&] { JCH.JobID = job; }, [&] { id = JCH.RecordID; });
    SetTaggedJobs({id});
    CloseType.set(reopen ? "ReOpen" : "Close");
    ui::Script s;
    run(s);
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(CloseJobs, {&JCHEADER});
    EXPECT_TRUE(d.ok()) << d.report();
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<POMASTER_Record>(POMASTER_Decl),   wf::watch<PODETAIL_Record>(PODETAIL_Decl),
                       wf::watch<INMASTER_Record>(INMASTER_Decl), wf::watch<NETUSER_Record>(NETUSER_Decl)};
  wf::Rows before_;
};

void withoutLedgerReconciled(ui::Script& s, const char* title, const char* told) {
  s.window(title)
      .check("?MAKEGLTRANSACTIONS", false)
      .check("?RECONCILEPOS", true)
      .press("?PROCEEDBUTTON")
      .window("Job Closing Settings")
      .type("?SELECTEDFISCALPERIOD", "5")
      .press("?PROCEED")
      .answer(1, told);
}

TEST_P(ClosingFields, ClosingWithoutLedgerRowsReconcilingOrders) {
  fromBrowse(false, 2, [](ui::Script& s) { withoutLedgerReconciled(s, "Job Closing", "1 job was closed: J2."); });
  wf::expectFields(kCloseReconciled, wf::Stage::First, before_, watched_.read());
  againOverStaleTags("J2", false, [](ui::Script& s) { withoutLedgerReconciled(s, "Job Closing", "No job was closed."); });
  wf::expectFields(kCloseReconciled, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ClosingFields, ClosingCancelledAtTheRunOrAtThePeriodWritesNothing) {
  fromBrowse(false, 2, [](ui::Script& s) { s.window("Job Closing").check("?RECONCILEPOS", true).press("?CANCELBUTTON"); });
  wf::expectFields(kCloseReconciled, wf::Stage::Cancelled, before_, watched_.read());
  fromBrowse(false, 0, [](ui::Script& s) {
    s.window("Job Closing")
        .check("?MAKEGLTRANSACTIONS", false)
        .check("?RECONCILEPOS", true)
        .press("?PROCEEDBUTTON")
        .window("Job Closing Settings")
        .press("?CANCEL")
        .press("?CANCELBUTTON");
  });
  wf::expectFields(kCloseReconciled, wf::Stage::Cancelled, before_, watched_.read());
}

TEST_P(ClosingFields, ClosingWithLedgerRows) {
  const auto run = [](const char* told) {
    return [=](ui::Script& s) { s.window("Job Closing").press("?PROCEEDBUTTON").answer(1, told); };
  };
  fromBrowse(false, 1, run("1 job was closed: J1."));
  wf::expectFields(kCloseWithLedger, wf::Stage::First, before_, watched_.read());
  againOverStaleTags("J1", false, [](ui::Script& s) {
    s.window("Job Closing")
        .press("?PROCEEDBUTTON")
        .answer(2, "posted after fiscal period 5")  // the first run's "J/C" rows: go on
        .answer(1, "No job was closed.");
  });
  wf::expectFields(kCloseWithLedger, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ClosingFields, ReopeningReconcilingOrders) {
  fromBrowse(true, 1, [](ui::Script& s) { withoutLedgerReconciled(s, "Job Re-Opening", "1 job was re-opened: J9."); });
  wf::expectFields(kReopenReconciled, wf::Stage::First, before_, watched_.read());
  againOverStaleTags("J9", true, [](ui::Script& s) { withoutLedgerReconciled(s, "Job Re-Opening", "No job was re-opened."); });
  wf::expectFields(kReopenReconciled, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ClosingFields, ReopeningCancelledWritesNothing) {
  fromBrowse(true, 1, [](ui::Script& s) { s.window("Job Re-Opening").check("?RECONCILEPOS", true).press("?CANCELBUTTON"); });
  wf::expectFields(kReopenReconciled, wf::Stage::Cancelled, before_, watched_.read());
}

TEST_P(ClosingFields, ClosingAndDeleting) {
  const auto run = [](const char* told) {
    return [=](ui::Script& s) {
      s.window("Job Closing")
          .check("?MAKEGLTRANSACTIONS", false)
          .check("?DELETEJOBS", true)
          .press("?PROCEEDBUTTON")
          .window("Job Closing Settings")
          .press("?PROCEED")
          .answer(1, told);
    };
  };
  fromBrowse(false, 2, run("1 job was closed and deleted: J2."));
  wf::expectFields(kCloseAndDelete, wf::Stage::First, before_, watched_.read());
}

TEST_P(ClosingFields, TheBrowseKeepsItsTagsInTheJobsAndTakesThemBack) {
  ui::Script s;
  s.window("Job Closing").choose("?BROWSE:1", 2).press("?DASTAG").press("?CLOSE");
  {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(CLOSEJOBBROWSE);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  wf::expectFields(kTagsKept, wf::Stage::First, before_, watched_.read());
  ui::Script again;
  again.window("Job Closing").call([](ui::Window&) { EXPECT_EQ(tags(), 1u); }).press("?DASUNTAGALL").press("?CLOSE");
  {
    ui::HeadlessDriver d(again);
    tlytest::fromMenu(CLOSEJOBBROWSE);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  wf::expectFields(kTagsKept, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, ClosingFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
