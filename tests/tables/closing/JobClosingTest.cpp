// Job closing: the browse's tags and modes, the closing run with and without
// the ledger, re-opening, deletion, order reconciliation, the posting lock,
// a failed save, findings before any write, and the closing test.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "db/Connection.h"
#include "db/ServerDump.h"
#include "rt/Process.h"
#include "support/MenuState.h"
#include "support/FailingReads.h"
#include "support/OpensNothing.h"
#include "support/TableRows.h"
#include "StationsFixture.h"
#include "support/ServerCompany.h"
#include "support/HelpPages.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"
#include "siblings/Posting.h"
#include "tables/closing/JobClosing.h"
#include "tables/jobaux/Closing.h"
#include "tables/jobaux/Fixture.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc;

class JobClosing : public jobaux_test::CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(6, 15, 2026), 100}; });
    closingtest::closingStart();
    GLO.RECORDCOUNTS = 1;
    {
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    for (auto* f : files()) f->Open();
    db::CLEAR(SYSTEMS);
    SYS.ClosingAccount1 = "6900";
    SYS.ClosingAccount2 = "4900";
    Access_SYSTEMS.Insert();
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    USR.JobCostAccess = 1;  // may close jobs
    USR.PayrollRight = USR.ExecutivePayrollRight = 1;
    Access_USERFILE.Insert();
    db::CLEAR(USERFILE);
    USR.UserID = "BOB";
    USR.FirstName = "Bob";
    USR.LastName = "Smith";
    Access_USERFILE.Insert();
    for (int p = 1; p <= 8; ++p) {
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
      GLF.Description = "Period " + std::to_string(p);
      Access_GLFISCAL.Insert();
    }
    addJob("J1", "First", 1, 0);
    addJob("J2", "Second", 0, 0);
    addJob("J3", "Third", 1, 0);
    addJob("J9", "Old closed", 0, 1);
    addLine("J1", "0100", 1000, 400);
    addLine("J1", "0200", 500, 100);
    setBilled("J1", 900);
  }
  void TearDown() override {
    for (auto* f : files()) f->Close();
    rt::setClockHook(nullptr);
    CompanyTest::TearDown();
  }
  static std::vector<db::FILEMANAGER*> files() {
    return {&Access_SYSTEMS, &Access_USERFILE, &Access_GLFISCAL, &Access_JCHEADER, &Access_JCCOST, &Access_GLTRANS,
            &Access_NETUSER, &Access_ARINV, &Access_ARINVREC, &Access_ARRCPT, &Access_ARCUST, &Access_POMASTER,
            &Access_PODETAIL, &Access_INMASTER, &Access_INCNVRT};
  }
  static void addLine(const std::string& job, const std::string& code, double budget, double cost) {
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = "L";
    JCC.EntryMask = code + "L";
    JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + "L   ";
    JCC.ControlAccount = "5000";
    JCC.CurrentBudget = rt::Decimal::fromDouble(budget, 2);
    JCC.CostToDate = rt::Decimal::fromDouble(cost, 2);
    JCC.CommittedCosts = rt::Decimal(100);
    ASSERT_EQ(Access_JCCOST.Insert(), db::Level::Benign);
  }
  static void setBilled(const std::string& job, double billed) {
    fetch(job);
    JCH.Billed = rt::Decimal::fromDouble(billed, 2);
    JCH.IncomeControl = "4000";
    Access_JCHEADER.Update();
  }
  static bool fetch(const std::string& job) {
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    return Access_JCHEADER.TryFetch(JCH_KEYJOBID) == db::Level::Benign;
  }
  static std::uint32_t idOf(const std::string& job) {
    fetch(job);
    return JCH.RecordID;
  }
  static void tagJobs(std::initializer_list<const char*> jobs) {
    auto lock = TAGQUE.lock();
    for (const char* j : jobs) {
      TAGQUE.RecordID = idOf(j);
      TAGQUE.add();
    }
  }
  // The jobs tagged for closing and the run's script up to its settings
  // window, the ledger posting switched off.
  static ui::Script& closeWithoutLedger(std::initializer_list<const char*> jobs, ui::Script& s) {
    tagJobs(jobs);
    CloseType.set("Close");
    s.window("Job Closing").check("?MAKEGLTRANSACTIONS", false).press("?PROCEEDBUTTON").window("Job Closing Settings");
    return s;
  }
  static std::size_t tags() {
    auto lock = TAGQUE.lock();
    return TAGQUE.records();
  }
  static std::int64_t count(const std::string& table, const std::string& where) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM " + table + " WHERE " + where;
    EXPECT_EQ(sqlite3_prepare_v2(db::Connection::current()->handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    sqlite3_step(st);
    const auto n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }  // J1 tagged for closing and the run's script up to Proceed, `table`'s
  // reads failing from its row `readFirst` on.
  static ui::Script& proceedOverDamage(ui::Script& s, const char* table, std::uint64_t readFirst) {
    tagJobs({"J1"});
    CloseType.set("Close");
    s.window("Job Closing")
        .call([=](ui::Window&) { db::failReads(table, {.after = readFirst, .stays = true}); })
        .press("?PROCEEDBUTTON");
    return s;
  }
  // The closing run answered by `s` over a damage that must change nothing:
  // no ledger row, no job closed but J9 (closed before), `tagged` tags kept.
  static void expectRunChangesNothing(ui::Script& s, std::size_t tagged) {
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(CloseJobs, {&JCHEADER});
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(count("GLTRANS", "1=1"), 0);
    EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);  // J9, closed before
    EXPECT_EQ(tags(), tagged);
  }

  static std::int64_t sum(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db::Connection::current()->handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    sqlite3_step(st);
    const auto n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
};

TEST_F(JobClosing, BrowseRestoresTagsTogglesAndWritesThemBack) {
  fetch("J3");
  JCH.TagForClose = 1;
  Access_JCHEADER.Update();
  fetch("J9");
  JCH.TagForClose = 1;  // closed since: loses its flag, not tagged
  Access_JCHEADER.Update();
  ui::Script s;
  s.window("Job Closing")
      .call([](ui::Window& w) {
        auto* l = w.control("?BROWSE:1");
        ASSERT_EQ(l->source->rowCount(), 3);
        EXPECT_EQ(l->source->cell(1, 2), "J1");
        EXPECT_EQ(l->source->cell(1, 7), "1,500.00");
        EXPECT_EQ(l->source->cell(1, 8), "500.00");
        EXPECT_EQ(l->source->cell(3, 1), "*");
        EXPECT_EQ(l->source->style(3, 1).icon, 2);
        EXPECT_EQ(l->source->style(1, 1).icon, 1);
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:RECORDCOUNTDISPLAY"))), "3 Records");
      })
      .choose("?BROWSE:1", 1).press("?DASTAG")        // J1 tagged, the highlight moves to J2
      .key(ui::Key::Space, "?BROWSE:1")                // J2 tagged
      .choose("?BROWSE:1", 1, 1)                       // a click in the tag column: J1 untagged
      .call([](ui::Window& w) {
        auto* l = w.control("?BROWSE:1");
        EXPECT_EQ(l->source->cell(1, 1), "");
        EXPECT_EQ(l->source->cell(2, 1), "*");
        EXPECT_EQ(l->source->cell(3, 1), "*");
        EXPECT_EQ(l->selected, 1);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(CLOSEJOBBROWSE);
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("JCHEADER", "TagForClose=1"), 2);
  EXPECT_EQ(count("JCHEADER", "TagForClose=1 AND JobID IN ('J2','J3')"), 2);
  EXPECT_EQ(tags(), 0u);
}

TEST_F(JobClosing, ModeSwitchAsksOnlyWithTagsAndBulkTags) {
  ui::Script s;
  s.window("Job Closing")
      .press("?TAGINACTIVE")
      .call([](ui::Window&) { EXPECT_EQ(tags(), 1u); })  // J2
      .radio("?CLOSETYPE:REOPEN").answer(2, "Switching to Job Re-Opening mode will lose any tags currently set.")
      .call([](ui::Window& w) {
        EXPECT_EQ(tags(), 1u);
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 3);
      })
      .radio("?CLOSETYPE:REOPEN").answer(1, "Re-Opening mode")
      .call([](ui::Window& w) {
        EXPECT_EQ(tags(), 0u);
        EXPECT_EQ(w.title, "Re-Open Jobs");
        EXPECT_FALSE(w.shown(w.feq("?TEST")));
        EXPECT_FALSE(w.shown(w.feq("?TAGINACTIVE")));
        EXPECT_EQ(w.control("?CLOSEJOBS")->text, "&Re-Open Tagged Jobs");
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1);
      })
      .press("?CLOSEJOBS").answer(1, "You have not tagged any Jobs for Re-Opeining")
      .press("?DASTAGALL")
      .call([](ui::Window&) { EXPECT_EQ(tags(), 1u); })
      .press("?DASUNTAGALL")
      .radio("?CLOSETYPE:CLOSE")  // no tags: no question
      .press("?TEST").answer(1, "No jobs have been tagged for closing.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(CLOSEJOBBROWSE);
  ASSERT_TRUE(d.ok()) << d.report();
}

TEST_F(JobClosing, WithoutLedgerCancelledPeriodChangesNothingThenCloses) {
  ui::Script s;
  closeWithoutLedger({"J2", "J3"}, s).press("?CANCEL")
      .call([](ui::Window&) { EXPECT_EQ(count("JCHEADER", "Closed=1"), 1); })
      .press("?PROCEEDBUTTON")
      .window("Job Closing Settings").type("?SELECTEDFISCALPERIOD", "5").press("?PROCEED")
      .answer(1, "2 jobs were closed: J2, J3.");
  ui::HeadlessDriver d(s);
  CloseJobs();
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch("J2"));
  EXPECT_EQ(JCH.Closed, 1);
  EXPECT_EQ(JCH.Active, 0);
  EXPECT_EQ(JCH.PrintBonding, 0);
  EXPECT_EQ(JCH.PeriodClosed, 5);
  EXPECT_EQ(JCH.DateClosed, rt::DATE(6, 15, 2026));
  EXPECT_EQ(count("GLTRANS", "1=1"), 0);
  EXPECT_EQ(tags(), 0u);
  EXPECT_EQ(ClosingRunDone.load(), 1);
  EXPECT_EQ(POSTTYPE, 0);
}

TEST_F(JobClosing, WithLedgerPostsBalancedRowsTakesAndReleasesTheLock) {
  tagJobs({"J1"});
  CloseType.set("Close");
  ui::Script s;
  s.window("Job Closing").press("?PROCEEDBUTTON").answer(1, "1 job was closed: J1.");
  ui::HeadlessDriver d(s);
  CloseJobs();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().back().text,
            "1 job was closed: J1.\nIts cost and revenue were posted to the closing accounts in the General Ledger.");
  EXPECT_EQ(count("GLTRANS", "JournalID='J/C' AND JobID='J1'"), 5);
  EXPECT_EQ(sum("SELECT SUM(CASE CreditDebit WHEN 'D' THEN Amount ELSE -Amount END) FROM GLTRANS"), 0);
  EXPECT_EQ(count("GLTRANS", "AccountNumber='6900' AND CreditDebit='D' AND Amount=50000"), 1);
  EXPECT_EQ(count("GLTRANS", "AccountNumber='4900' AND CreditDebit='C' AND Amount=90000"), 1);
  EXPECT_EQ(count("NETUSER", "UserID='ADM' AND CompanyID='C1' AND Activity IS NULL OR Activity=''"), 1);
  ASSERT_TRUE(fetch("J1"));
  EXPECT_EQ(JCH.Closed, 1);
  EXPECT_EQ(JCH.PeriodClosed, 6);
  EXPECT_EQ(JCH.DateClosed, rt::DATE(6, 15, 2026));
  // Re-opening reverses the rows and clears the closing.
  tagJobs({"J1"});
  CloseType.set("ReOpen");
  ui::Script r;
  r.window("Job Re-Opening")
      .call([](ui::Window& w) { EXPECT_FALSE(w.shown(w.feq("?DELETEJOBS"))); })
      .press("?PROCEEDBUTTON")
      .answer(1, "1 job was re-opened: J1.");
  ui::HeadlessDriver d2(r);
  CloseJobs();
  ASSERT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(d2.messages().back().title, "Job Re-Opening");
  EXPECT_EQ(d2.messages().back().text,
            "1 job was re-opened: J1.\nIts closing entries in the General Ledger were reversed.");
  EXPECT_EQ(count("GLTRANS", "AccountNumber='6900' AND CreditDebit='C'"), 1);
  ASSERT_TRUE(fetch("J1"));
  EXPECT_EQ(JCH.Closed, 0);
  EXPECT_EQ(JCH.Active, 1);
  EXPECT_EQ(JCH.PrintBonding, 1);
  EXPECT_EQ(JCH.PeriodClosed, 0);
  EXPECT_EQ(JCH.DateClosed, 0);
}

TEST_F(JobClosing, AnotherUserPostingBlocksTheLedgerRun) {
  db::CLEAR(NETUSER);
  NET.UserID = "BOB";
  NET.CompanyID = "C1";
  NET.Activity = "posting AP Invoices";
  Access_NETUSER.Insert();
  tagJobs({"J1"});
  CloseType.set("Close");
  ui::Script s;
  s.window("Job Closing")
      .press("?PROCEEDBUTTON")
      .answer(1, "Right now Bob S. is posting AP Invoices.")
      .press("?CANCELBUTTON");
  ui::HeadlessDriver d(s);
  CloseJobs();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("GLTRANS", "1=1"), 0);
  EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);
  EXPECT_EQ(tags(), 1u);
}

// The posting lock walks the users' rows for another user posting: a row it
// cannot read may be one (Bob's, posting AP Invoices), and the name of the
// one posting is read for the message. The lock is not taken, nothing is
// posted, and the run says which table it could not read and why.
TEST_F(JobClosing, UsersThatCannotBeReadTakeNoLockAndPostNothing) {
  db::CLEAR(NETUSER);
  NET.UserID = "BOB";
  NET.CompanyID = "C1";
  NET.Activity = "posting AP Invoices";
  Access_NETUSER.Insert();
  struct Case {
    const char* table;
    const char* named;
    std::uint64_t readFirst;  // rows read before the damage (the user's own row first)
  } cases[] = {{"NETUSER", "NetUser", 0}, {"USERFILE", "UserFile", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    ui::Script s;
    proceedOverDamage(s, c.table, c.readFirst)
        .answer(1, tlytest::kDamagedPage + " (11) Reading " + c.named + "\n\nNothing was changed.")
        .call([](ui::Window&) { db::clearReadFaults(); })
        .press("?CANCELBUTTON");
    expectRunChangesNothing(s, 1);
    EXPECT_EQ(count("NETUSER", "Activity<>'' AND UserID<>'BOB'"), 0);
    auto lock = TAGQUE.lock();
    TAGQUE.free();
  }
}

// The closing window offers the ledger posting when the settings name
// closing accounts: settings that cannot be read (a damaged page) are no
// settings without them, so the window does not open, told once (before,
// it opened with the posting switched off and disabled).
TEST_F(JobClosing, SettingsThatCannotBeReadOpenNoClosing) {
  tagJobs({"J1"});
  CloseType.set("Close");
  EXPECT_EQ(tlytest::toldOpeningNothing("SYSTEMS", {}, [] { tlytest::fromCaller(CloseJobs, {&JCHEADER}); }),
            std::vector<std::string>{tlytest::toldReading("Systems")});
  EXPECT_EQ(tags(), 1u);
}

// The ledger posting reads the closing accounts and each job's lines before
// it writes: a settings row or a line it cannot read would post entries to
// blank accounts or short of the job's cost (J1's 400.00 + 100.00), so it
// posts nothing and says which table it could not read and why, and the run
// changes no job.
TEST_F(JobClosing, APostingOverRowsThatCannotBeReadPostsNothingAndSaysWhy) {
  struct Case {
    const char* table;
    const char* named;
    std::uint64_t readFirst;  // rows read before the damage
  } cases[] = {{"SYSTEMS", "Systems", 0}, {"JCCOST", "JCCost", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    ui::Script s;
    proceedOverDamage(s, c.table, c.readFirst)
        .answer(1, tlytest::kDamagedPage + " (11) Reading " + c.named)
        .answer(1, "The ledger posting did not complete");  // and the window closes
    expectRunChangesNothing(s, 1);
    auto lock = TAGQUE.lock();
    TAGQUE.free();
  }
}

// The user's row says whether a backup comes before the posting: a row that
// cannot be read (a damaged page) may ask for one, so nothing is posted and
// the run says why (before, re-opening went ahead without the backup).
TEST_F(JobClosing, AUserRowThatCannotBeReadPostsNothingWithoutTheBackup) {
  tlytest::editRow(USERFILE, USR_KEYUSERID, [] { USR.UserID = "ADM"; }, [] { USR.BackupBeforePosting = 1; });
  tagJobs({"J9"});
  CloseType.set("ReOpen");
  ui::Script s;
  s.window("Job Re-Opening")
      .call([](ui::Window&) { db::failReads("USERFILE", {.stays = true}); })
      .press("?PROCEEDBUTTON")
      .answer(1, tlytest::kDamagedPage + " (11) Reading UserFile\n\nNothing was changed.")
      .call([](ui::Window&) { db::clearReadFaults(); })
      .press("?CANCELBUTTON");
  expectRunChangesNothing(s, 1);
  EXPECT_EQ(count("JCHEADER", "Closed=1 AND JobID='J9'"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Backups")));
}

// A tagged job that cannot be read when the run changes it (a damaged page)
// is not passed over while the others close (before, J3 closed and J2 was
// left out unsaid): the run changes no job, says which table it could not
// read, and keeps the tags.
TEST_F(JobClosing, AJobThatCannotBeReadWhenClosingChangesNone) {
  ui::Script s;
  closeWithoutLedger({"J2", "J3"}, s)
      .type("?SELECTEDFISCALPERIOD", "5")
      .call([](ui::Window&) { db::failReads("JCHEADER"); })  // the run's first read of a tagged job
      .press("?PROCEED")
      .answer(1, tlytest::kDamagedPage + " (11) Reading JCHeader\n\nNothing was changed.")
      .answer(1, "No job has changed; the tags are kept.");
  expectRunChangesNothing(s, 2);
  EXPECT_EQ(ClosingRunDone.load(), 0);
}

TEST_F(JobClosing, AFailedSaveOnTheSecondJobLeavesAllAsItWas) {
  tagJobs({"J1", "J2", "J3"});
  CloseType.set("Close");
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER refuse_j2 BEFORE UPDATE ON JCHEADER WHEN NEW.JobID = 'J2' BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
  ui::Script s;
  s.window("Job Closing").press("?PROCEEDBUTTON").answer(1, "No job has changed; the tags are kept.");
  ui::HeadlessDriver d(s);
  CloseJobs();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);
  EXPECT_EQ(count("GLTRANS", "1=1"), 0);
  EXPECT_EQ(tags(), 3u);
  EXPECT_EQ(ClosingRunDone.load(), 0);
  EXPECT_EQ(count("NETUSER", "UserID='ADM' AND (Activity IS NULL OR Activity='')"), 1);
}

TEST_F(JobClosing, DeleteAfterClosing) {
  tagJobs({"J2"});
  CloseType.set("Close");
  ui::Script s;
  s.window("Job Closing").check("?MAKEGLTRANSACTIONS", false).check("?DELETEJOBS", true).press("?PROCEEDBUTTON")
      .window("Job Closing Settings").press("?PROCEED")
      .answer(1, "1 job was closed and deleted: J2.");
  ui::HeadlessDriver d(s);
  CloseJobs();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(fetch("J2"));
  EXPECT_TRUE(fetch("J3"));
}

TEST_F(JobClosing, FindingsComeBeforeAnyWrite) {
  db::CLEAR(ARINV);
  ARI.InvoiceID = 11;
  ARI.JobID = "J1";
  ARI.Status = 1;
  ARI.InvoiceAmount = rt::Decimal(300);
  Access_ARINV.Insert();
  tagJobs({"J1"});
  CloseType.set("Close");
  ui::Script s;
  s.window("Job Closing")
      .press("?PROCEEDBUTTON")
      .answer(1, "found 1 open receivables invoice and 0 ledger transactions posted after fiscal period 5")
      .window("Test Jobs Before Closing").press("?CLOSE")
      .answer(3, "Do you wish to close the jobs anyway?")
      .press("?CANCELBUTTON");
  ui::HeadlessDriver d(s);
  CloseJobs();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);
  EXPECT_EQ(count("NETUSER", "1=1"), 0);
  EXPECT_EQ(tags(), 1u);
}

// Reconciling the orders of J3: one order with lines of each kind.
TEST_F(JobClosing, ReconcileOrders) {
  addLine("J3", "0300", 0, 0);
  db::CLEAR(POMASTER);
  POM.POID = 1;
  POM.JobID = "J3";
  POM.OpenVendorID = 44;
  POM.OpenPONumber = "PO-1";
  Access_POMASTER.Insert();
  struct Item { const char* id; const char* unit; double onOrder; };
  for (const Item& i : {Item{"BOX", "EA", 100}, Item{"NOCONV", "EA", 100}, Item{"SAME", "EA", 100}}) {
    db::CLEAR(INMASTER);
    INM.ItemID = i.id;
    INM.StockingUnit = i.unit;
    INM.QtyOnOrder = rt::Decimal::fromDouble(i.onOrder, 4);
    Access_INMASTER.Insert();
  }
  db::CLEAR(INCNVRT);
  INC.ItemID = "BOX";
  INC.Unit = "CS";
  INC.Factor = 12;
  Access_INCNVRT.Insert();
  struct Line { int id; const char* type; const char* item; const char* unit; double ordered, invoiced, stocking; int status; };
  const Line lines[] = {
      {1, "Inventory", "BOX", "CS", 5, 2, 60, 0},      // 3 open cases = 36 each
      {2, "Inventory", "NOCONV", "BX", 10, 4, 20, 0},  // no conversion: 20 × 6/10 = 12
      {3, "Inventory", "SAME", "EA", 8, 3, 8, 0},      // 5
      {4, "Inventory", "GONE", "EA", 8, 3, 8, 0},      // no item
      {5, "Job", "", "", 4, 1, 0, 0},                  // 3 × 10.00 off commitments
      {6, "Inventory", "SAME", "EA", 50, 0, 50, 2},    // closed: untouched
  };
  for (const Line& l : lines) {
    db::CLEAR(PODETAIL);
    POD.DetailID = l.id;
    POD.POID = 1;
    POD.LineNo = l.id;
    POD.LineType = l.type;
    POD.ItemID = l.item;
    POD.Unit = l.unit;
    POD.QtyOrdered = rt::Decimal::fromDouble(l.ordered, 4);
    POD.QtyInvoiced = rt::Decimal::fromDouble(l.invoiced, 4);
    POD.StockingQty = rt::Decimal::fromDouble(l.stocking, 4);
    POD.Status = static_cast<std::uint8_t>(l.status);
    POD.UnitPrice = 10;
    POD.JobID = "J3";
    POD.CostCode = "0300L";
    Access_PODETAIL.Insert();
  }
  ASSERT_TRUE(fetch("J3"));
  ASSERT_TRUE(ReconcileJobOrders());
  auto onOrder = [](const char* item) {
    db::CLEAR(INMASTER);
    INM.ItemID = item;
    EXPECT_EQ(Access_INMASTER.Fetch(INM_KEYITEMID), db::Level::Benign);
    return INM.QtyOnOrder.value();
  };
  EXPECT_EQ(onOrder("BOX"), rt::Decimal(64));
  EXPECT_EQ(onOrder("NOCONV"), rt::Decimal(88));
  EXPECT_EQ(onOrder("SAME"), rt::Decimal(95));
  EXPECT_EQ(count("PODETAIL", "Status=2"), 6);
  EXPECT_EQ(count("POMASTER", "Status=2 AND Closed=1 AND OpenVendorID=0 AND (OpenPONumber IS NULL OR OpenPONumber='')"), 1);
  EXPECT_EQ(sum("SELECT CommittedCosts FROM JCCOST WHERE JobID='J3'"), 7000);
  EXPECT_EQ(sum("SELECT StockingQty FROM PODETAIL WHERE DetailID=2"), 120000);
}

TEST_F(JobClosing, TheClosingTestListsOpenInvoicesAndLaterPostings) {
  db::CLEAR(ARCUST);
  ARC.CustomerID = 44;
  ARC.CustomerName = "Harbor Authority";
  Access_ARCUST.Insert();
  struct Inv { std::uint32_t id; const char* type; int status; double amount, retention; };
  for (const Inv& i : {Inv{1, "", 1, 1000, 100}, Inv{2, "", 1, 500, 0}, Inv{3, "P", 1, 70, 0}, Inv{4, "", 0, 80, 0}}) {
    db::CLEAR(ARINV);
    ARI.InvoiceID = i.id;
    ARI.JobID = "J1";
    ARI.Type = i.type;
    ARI.Status = static_cast<std::uint8_t>(i.status);
    ARI.InvoiceAmount = rt::Decimal::fromDouble(i.amount, 2);
    ARI.Retention = rt::Decimal::fromDouble(i.retention, 2);
    ARI.CustomerID = 44;
    Access_ARINV.Insert();
  }
  // Invoice 1: 600 applied by a posted receipt, 200 by an unposted one, 50
  // of its retention paid. Invoice 2: fully paid.
  struct App { std::uint32_t invoice, receipt; double amount, retention; };
  for (const App& a : {App{1, 1, 600, 50}, App{1, 2, 200, 0}, App{2, 1, 500, 0}}) {
    db::CLEAR(ARINVREC);
    ARIR.InvoiceID = a.invoice;
    ARIR.ReceiptNumber = a.receipt;
    ARIR.AmountApplied = rt::Decimal::fromDouble(a.amount, 2);
    ARIR.RetentionApplied = rt::Decimal::fromDouble(a.retention, 2);
    Access_ARINVREC.Insert();
  }
  db::CLEAR(ARRCPT);
  ARR.ReceiptNumber = 1;
  ARR.Status = 1;
  Access_ARRCPT.Insert();
  db::CLEAR(ARRCPT);
  ARR.ReceiptNumber = 2;
  ARR.Status = 0;
  Access_ARRCPT.Insert();
  struct Gl { int fp; const char* cd; double amount; int posted; };
  for (const Gl& g : {Gl{5, "D", 10, 1}, Gl{6, "C", 25, 1}, Gl{7, "D", 5, 0}, Gl{8, "D", 7, 1}}) {
    db::CLEAR(GLTRANS);
    GLT.JobID = "J1";
    GLT.FiscalPeriod = rt::Decimal(g.fp);
    GLT.CreditDebit = g.cd;
    GLT.Amount = rt::Decimal::fromDouble(g.amount, 2);
    GLT.Posted = static_cast<std::uint8_t>(g.posted);
    Access_GLTRANS.Insert();
  }
  tagJobs({"J1"});
  const auto before = count("GLTRANS", "1=1") + count("ARINV", "1=1") + count("JCHEADER", "1=1");
  ui::Script s;
  s.window("Test Jobs Before Closing")
      .call([](ui::Window& w) {
        auto* inv = w.control("?LIST1");
        ASSERT_EQ(inv->source->rowCount(), 1);
        EXPECT_EQ(inv->source->cell(1, 6), "Harbor Authority");
        EXPECT_EQ(inv->source->cell(1, 7), "400.00");
        {
          auto lock = OpenInvoiceQueue.lock();
          EXPECT_EQ(OpenInvoiceQueue.at(1).IQNETOPEN.value(), rt::Decimal(350));
          EXPECT_EQ(OpenInvoiceQueue.at(1).IQRETENTIONOPEN.value(), rt::Decimal(50));
        }
        auto* gl = w.control("?LIST2");
        ASSERT_EQ(gl->source->rowCount(), 2);  // periods 6 and 8 after 5
        EXPECT_NE(gl->source->cell(1, 7).find("-25.00"), std::string::npos);
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?FPDESCRIPTION"))), "Period 5");
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:RECORDCOUNTDISPLAY"))), "1 Record");
      })
      .type("?JOBCLOSEFPLIMIT", "7")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LIST2")->source->rowCount(), 1);
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:RECORDCOUNTDISPLAY2"))), "1 Record");
        EXPECT_EQ(JobCloseFPLimit.load(), 7);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  CloseJobTest();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("GLTRANS", "1=1") + count("ARINV", "1=1") + count("JCHEADER", "1=1"), before);
}

// A period typed in the closing test is looked up in the fiscal periods: one
// that cannot be read would be taken for none, its description blanked and
// the period list opened. The description stays as it was and the failure
// is told once.
TEST_F(JobClosing, APeriodThatCannotBeReadKeepsItsDescriptionAndIsTold) {
  tagJobs({"J1"});
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Test Jobs Before Closing")
      .call([](ui::Window& w) {
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?FPDESCRIPTION"))), "Period 5");
        db::failReads("GLFISCAL", {.stays = true});
      })
      .type("?JOBCLOSEFPLIMIT", "7")
      .call([](ui::Window& w) {
        db::clearReadFaults();
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?FPDESCRIPTION"))), "Period 5");
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  CloseJobTest();
  db::clearReadFaults();
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("GLFiscal")});
}

// The later postings of a tagged job as each user may see them: the
// payroll lines follow the payroll rule (no payroll right: none; no
// executive right: none of an executive's), an equipment use log's line and
// a line without an employee always list. The run's findings still count
// what the list leaves out.
class ClosingPayrollRights : public JobClosing {
 protected:
  void SetUp() override {
    JobClosing::SetUp();
    Access_PREMP.Open();
    for (const auto& [id, executive] : {std::pair{7u, 0}, std::pair{8u, 1}}) {
      db::CLEAR(PREMP);
      PRE.EmployeeID = id;
      PRE.Executive = static_cast<std::uint8_t>(executive);
      ASSERT_EQ(Access_PREMP.Insert(), db::Level::Benign);
    }
    Access_PREMP.Close();
    // Every row posted in period 7, after the test's limit of 5.
    struct Gl {
      std::uint32_t ref, employee, prTrans;
      const char* description;
      double amount;
    };
    for (const Gl& g : {Gl{1, 0, 0, "Permit fee", 10}, Gl{2, 7, 501, "Week 1", 250}, Gl{3, 8, 502, "Week 1", 400},
                        Gl{4, 7, 0, "Use Log backhoe", 30}, Gl{5, 7, 0, "Time adjustment", 20}}) {
      db::CLEAR(GLTRANS);
      GLT.RecordID = g.ref;
      GLT.JobID = "J1";
      GLT.FiscalPeriod = rt::Decimal(7);
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal::fromDouble(g.amount, 2);
      GLT.Posted = 1;
      GLT.EmployeeID = g.employee;
      GLT.PRTransIID = g.prTrans;
      GLT.Description = g.description;
      ASSERT_EQ(Access_GLTRANS.Insert(), db::Level::Benign);
    }
    tagJobs({"J1"});
  }
  static void grant(bool payroll, bool executive) {
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    ASSERT_EQ(Access_USERFILE.TryFetch(USR_KEYUSERID), db::Level::Benign);
    USR.PayrollRight = payroll ? 1 : 0;
    USR.ExecutivePayrollRight = executive ? 1 : 0;
    ASSERT_EQ(Access_USERFILE.Update(), db::Level::Benign);
    EXECPR = executive ? 1 : 0;
  }
};

TEST_F(ClosingPayrollRights, TheTestListsWhatTheUserMaySeeAndTheRunCountsAll) {
  struct Case {
    bool payroll, executive;
    std::vector<std::string> refs;  // the rows listed
    const char* findings;
  } cases[] = {
      {true, true, {"1", "2", "3", "4", "5"}, "5 ledger transactions posted after fiscal period 5 for the tagged jobs."},
      {true, false, {"1", "2", "4", "5"},
       "5 ledger transactions posted after fiscal period 5 for the tagged jobs (1 of them payroll transaction your "
       "user access does not list)."},
      {false, true, {"1", "4"},
       "5 ledger transactions posted after fiscal period 5 for the tagged jobs (3 of them payroll transactions your "
       "user access does not list)."},
      {false, false, {"1", "4"},
       "5 ledger transactions posted after fiscal period 5 for the tagged jobs (3 of them payroll transactions your "
       "user access does not list)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.payroll ? "payroll" : "no payroll") + (c.executive ? ", executive" : ", no executive"));
    grant(c.payroll, c.executive);
    std::vector<std::string> listed;
    ui::Script s;
    s.window("Test Jobs Before Closing")
        .call([&](ui::Window& w) {
          const auto* gl = w.control("?LIST2")->source;
          for (int r = 1; r <= gl->rowCount(); ++r) listed.push_back(gl->cell(r, 2));
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(CloseJobTest, {&JCHEADER});
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(listed, c.refs);

    // The run's findings, before anything is written; the user stops.
    ui::Script run;
    run.window("Job Closing").press("?PROCEEDBUTTON").answer("&Stop", c.findings).press("?CANCELBUTTON");
    ui::HeadlessDriver d2(run);
    tlytest::fromCaller(CloseJobs, {&JCHEADER});
    ASSERT_TRUE(d2.ok()) << d2.report();
    EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);
  }
}

// Rows of the closing test that cannot be read (a damaged page): the user's
// rights, the later postings or the open invoices. The test's window tells
// the failure and does not open, so no list passes for the jobs' whole
// findings (before, rights that could not be read listed no payroll row
// without a word); the run says what it could not read and closes nothing.
TEST_F(ClosingPayrollRights, FindingsThatCannotBeReadAreToldAndCloseNothing) {
  struct Case {
    const char* table;
    const char* named;
    std::uint64_t readFirst;  // rows read before the damage
  } cases[] = {{"USERFILE", "UserFile", 1}, {"GLTRANS", "GLTrans", 2}, {"ARINV", "ARInv", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    {
      tlytest::FailingReads damaged(c.table, {.after = c.readFirst, .stays = true});
      db::ERRORCLASS::recorded(true);
      ui::HeadlessDriver d;
      tlytest::fromCaller(CloseJobTest, {&JCHEADER});
      EXPECT_TRUE(d.ok()) << d.report();
      EXPECT_TRUE(d.windowsOpened().empty());
      EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading(c.named)});
    }
    {
      ui::Script run;
      run.window("Job Closing")
          .press("?PROCEEDBUTTON")
          .answer(1, tlytest::kDamagedPage + " (11) Reading " + c.named + "\n\nNothing was changed.")
          .press("?CANCELBUTTON");
      tlytest::FailingReads damaged(c.table, {.after = c.readFirst, .stays = true});
      ui::HeadlessDriver d(run);
      tlytest::fromCaller(CloseJobs, {&JCHEADER});
      EXPECT_TRUE(d.ok()) << d.report();
    }
    EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);  // J9, closed before
  }
}

// A user without the job-cost right is refused before anything is read or
// written, whichever way the closing is reached: the saved tags stay and no
// job changes.
TEST_F(JobClosing, AUserWithoutTheJobCostRightIsRefused) {
  fetch("J3");
  JCH.TagForClose = 1;
  ASSERT_EQ(Access_JCHEADER.Update(), db::Level::Benign);
  db::CLEAR(USERFILE);
  USR.UserID = "ADM";
  ASSERT_EQ(Access_USERFILE.TryFetch(USR_KEYUSERID), db::Level::Benign);
  USR.JobCostAccess = 0;
  ASSERT_EQ(Access_USERFILE.Update(), db::Level::Benign);
  tagJobs({"J1"});
  CloseType.set("Close");
  const struct {
    const char* name;
    void (*procedure)();
  } ways[] = {{"the browse", CLOSEJOBBROWSE}, {"the run", CloseJobs}, {"the test", CloseJobTest}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ui::Script s;
    s.answer(1, "Your user access level is insufficient to make changes to Jobs.");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(way.procedure);
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(d.messages().at(0).title, "Access Denied");
    EXPECT_EQ(count("JCHEADER", "TagForClose=1"), 1);
    EXPECT_EQ(count("JCHEADER", "Closed=1"), 1);
    EXPECT_EQ(count("GLTRANS", "1=1"), 0);
    EXPECT_EQ(tags(), 1u);
  }
}

TEST_F(JobClosing, PeriodLimitStopsAtZero) {
  CURRENTFISCALPERIOD = 0;
  ui::Script s;
  s.window("Test Jobs Before Closing").call([](ui::Window&) { EXPECT_EQ(JobCloseFPLimit.load(), 0); }).press("?CLOSE");
  ui::HeadlessDriver d(s);
  CloseJobTest();
  ASSERT_TRUE(d.ok()) << d.report();
}

TEST_F(JobClosing, BackupIsARealCopy) {
  EXPECT_TRUE(PREPOSTBACKUP());
  std::error_code ec;
  int copies = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir.file("Backups")), ec)) {
    ++copies;
    sqlite3* b = nullptr;
    ASSERT_EQ(sqlite3_open_v2(e.path().c_str(), &b, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(b, "SELECT COUNT(*) FROM JCHEADER", -1, &st, nullptr), SQLITE_OK);
    sqlite3_step(st);
    EXPECT_EQ(sqlite3_column_int(st, 0), 4);
    sqlite3_finalize(st);
    sqlite3_close(b);
  }
  EXPECT_EQ(copies, 1);
}

// The same run on a company on the tests' database server: the backup before
// posting is the server's own dump of the company's schema.
class JobClosingServer : public JobClosing {
 protected:
  std::string location() override {
    schema_ = std::make_unique<tlytest::ServerSchema>();
    return schema_->location();
  }
  void SetUp() override {
    JobClosing::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(db::Company::server());
    DATAPATH = dir.path();
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    ASSERT_EQ(Access_USERFILE.TryFetch(USR_KEYUSERID), db::Level::Benign);
    USR.BackupBeforePosting = 1;
    ASSERT_EQ(Access_USERFILE.Update(), db::Level::Benign);
    tagJobs({"J1"});
    CloseType.set("Close");
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    JobClosing::TearDown();
    schema_.reset();
  }
  // PATH holds only `dir` (with the programs put there).
  void onlyOnPath(const std::string& folder) { ::setenv("PATH", folder.c_str(), 1); }
  static std::vector<std::string> backups(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
  }
  static int ledgerRows() {
    Access_GLTRANS.Open();
    int n = 0;
    db::SET(GLTRANS);
    for (db::NEXT(GLTRANS); !rt::ERRORCODE(); db::NEXT(GLTRANS)) ++n;
    Access_GLTRANS.Close();
    return n;
  }
  static int closed(const char* job) {
    Access_JCHEADER.Open();
    const bool found = fetch(job);
    Access_JCHEADER.Close();
    return found ? JCH.Closed : -1;
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
  std::string savedPath_;
};

TEST_F(JobClosingServer, BackupBeforePostingIsADumpOfTheCompanyAsItWasBefore) {
  ui::Script s;
  s.window("Job Closing").press("?PROCEEDBUTTON").answer(1, "1 job was closed: J1.");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(CloseJobs, {&JCHEADER});
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ledgerRows(), 5);
  EXPECT_EQ(closed("J1"), 1);
  const std::vector<std::string> made = backups(dir.file("Backups"));
  ASSERT_EQ(made.size(), 1u);
  const std::string company = db::serverCompanyName();
  EXPECT_EQ(made[0].rfind(company + "-2", 0), 0u) << made[0] << " is named by " << company;
  EXPECT_EQ(made[0].substr(made[0].size() - 5), ".dump");
  // pg_restore reads it back: the jobs as they were, none closed, no ledger row yet
  std::string errors;
  ASSERT_EQ(rt::runToEnd({"pg_restore", "--data-only", "--file=" + dir.file("restored.sql"),
                          dir.file("Backups/" + made[0])},
                         errors),
            0)
      << errors;
  std::ifstream in(dir.file("restored.sql"));
  const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(sql.find("Old closed"), std::string::npos);
  EXPECT_EQ(sql.find("Job Closing J1"), std::string::npos) << "the dump was made before the posting";
}

TEST_F(JobClosingServer, AFailedDumpStopsThePostingWithTheToolsMessage) {
  // a pg_dump that fails as one refused by the server does
  const std::string bin = dir.file("bin");
  std::filesystem::create_directories(bin);
  {
    std::ofstream tool(bin + "/pg_dump");
    tool << "#!/bin/sh\necho 'pg_dump: error: connection to server failed: FATAL:  role \"adm\" does not exist' >&2\nexit 1\n";
  }
  std::filesystem::permissions(bin + "/pg_dump", std::filesystem::perms::owner_all);
  onlyOnPath(bin);
  ui::Script s;
  s.window("Job Closing")
      .press("?PROCEEDBUTTON")
      .answer(1, "The company could not be backed up before posting: pg_dump: error: connection to server failed: "
                 "FATAL:  role \"adm\" does not exist\nNothing has been posted.")
      .press("?CANCELBUTTON");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(CloseJobs, {&JCHEADER});
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ledgerRows(), 0);
  EXPECT_EQ(closed("J1"), 0);
  EXPECT_TRUE(backups(dir.file("Backups")).empty());
}

TEST_F(JobClosingServer, WithoutPgDumpTheUserChoosesWhetherToPost) {
  const std::string bin = dir.file("empty");
  std::filesystem::create_directories(bin);
  onlyOnPath(bin);
  ui::Script s;
  s.window("Job Closing")
      .press("?PROCEEDBUTTON")
      .answer("&No", "pg_dump (of the PostgreSQL client package) is not installed")
      .call([](ui::Window&) { EXPECT_EQ(ledgerRows(), 0); })
      .press("?PROCEEDBUTTON")
      .answer("&Yes", "Post without a backup?")
      .answer(1, "1 job was closed: J1.");
  ui::HeadlessDriver d(s);
  tlytest::fromCaller(CloseJobs, {&JCHEADER});
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ledgerRows(), 5);
  EXPECT_EQ(closed("J1"), 1);
}

}  // namespace

// F1 and the Help buttons name each window's own topic; the browse keeps
// what was typed in its locator, and its list follows a resized window.
TEST_F(JobClosing, HelpTopicsRememberedLocatorAndResize) {
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  int listHeight = 0, exitTop = 0;
  ui::Script s;
  s.window("Job Closing")
      .type("?JOBLOCATOR", "J3")
      .press("?HELP")
      .call([&](ui::Window& w) {
        listHeight = w.control("?BROWSE:1")->at.h;
        exitTop = w.control("?CLOSE")->at.y;
        w.userResized({w.at.x, w.at.y, w.at.w + 40, w.at.h + 30});
      })
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->at.h, listHeight + 30);
        EXPECT_EQ(w.control("?CLOSE")->at.y, exitTop + 30);
      })
      .choose("?BROWSE:1", 1).press("?DASTAG")
      .press("?TEST")
      .window("Test Jobs Before Closing")
      .key(ui::Key::F1, "?JOBCLOSEFPLIMIT")
      .press("?HELP")
      .press("?CLOSE")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(CLOSEJOBBROWSE);
  HELPNAME = oldHelp;
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Job_Closing.htm",
                                                     "html/JC_Job_Closing.htm#test_tagged_jobs__button_",
                                                     "html/JC_Job_Closing.htm#test_tagged_jobs__button_"}));
  const auto kept = kits::EASYAUTOENTRYCLASS::Entries("CloseJobBrowse", "?JOBLOCATOR");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front(), "J3");
}
