// Job duplication: header fields per box, budget options, confirmation,
// phases with billed codes, wages with fringe tables, orders, activities with
// their prerequisites, change orders, ids, and a failure midway.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/Connection.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"
#include "support/FailingReads.h"
#include "support/OpensNothing.h"
#include "tables/closing/DuplicateJob.h"
#include "tables/jobaux/Fixture.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc;

// Runs the job copy from SRC to NEW, directly through DuplicateFromJob or through its window, and
// checks what it leaves behind. The copy is told its source by name but takes its target from the
// job held in the JCH buffer, so NEW must be fetched there first; SetUp ends that way, and tests
// that copy repeatedly fetch it again. Results are read in two ways: buffers such as JCH and JCC
// show the fields in memory, while count asks SQLite for the stored rows. In that SQL, amounts are
// scaled whole numbers.
class Duplication : public jobaux_test::CompanyTest {
 protected:
  // Gives SRC a distinct value in the header fields the tests look at, plus two budget lines whose
  // original and current amounts differ, so a field copied from the wrong place shows up. NEW is
  // left without these values.
  void SetUp() override {
    CompanyTest::SetUp();
    // The clock stands at June 15, 2026, because the tests compare creation and order dates
    // exactly.
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(6, 15, 2026), 100}; });
    GLO.LOGUSERACTIVITY = 0;
    for (auto* f : files()) f->Open();
    db::CLEAR(SYSTEMS);
    Access_SYSTEMS.Insert();
    addJob("SRC", "Source job");
    addJob("NEW", "New job");
    // addJob made both rows; SRC has to be in the JCH buffer before its fields are filled in and
    // saved by Update.
    fetch("SRC");
    JCH.OriginalContract = rt::Decimal(1000);
    JCH.CurrentContract = rt::Decimal(1200);
    JCH.City = "Tacoma";
    JCH.BankName = "First Bank";
    JCH.ArchitectName = "Lee";
    JCH.CustomerID = 44;
    JCH.TaxState = "WA";
    JCH.CompletionStatus = "C";
    JCH.UseBillingPhases = 1;
    JCH.BillingType = "P";
    JCH.CertifiedJob = 1;
    Access_JCHEADER.Update();
    line("SRC", "0100", "L", 100, 150);
    line("SRC", "0200", "M", 200, 250);
    // Must stay last: the buffer still holds SRC here, and a copy started now would find source
    // and target to be the same job and refuse.
    fetch("NEW");
  }
  // The clock hook is global, so it is taken off here; otherwise the fixed date would carry over
  // into whatever runs next in this process.
  void TearDown() override {
    for (auto* f : files()) f->Close();
    rt::setClockHook(nullptr);
    CompanyTest::TearDown();
  }
  // One list serves both SetUp and TearDown, so the files opened are the files closed. A table
  // that a test newly needs through its Access object belongs here.
  static std::vector<db::FILEMANAGER*> files() {
    return {&Access_SYSTEMS, &Access_JCHEADER, &Access_JCCOST, &Access_JCPHASE, &Access_JCBILLCODE, &Access_JCWAGE,
            &Access_PRUNTABL, &Access_PRUNDET, &Access_POMASTER, &Access_PODETAIL, &Access_JCACT, &Access_JCACTPRE,
            &Access_JCACTLNK, &Access_JCCOH, &Access_JCCOD, &Access_JCMANAGER, &Access_USERLOG, &Access_JCLIMITS};
  }
  // Loads a job into the JCH buffer by its key, replacing whatever was there, unsaved changes
  // included. Returns false if the job is not found.
  static bool fetch(const std::string& job) {
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    return Access_JCHEADER.TryFetch(JCH_KEYJOBID) == db::Level::Benign;
  }
  // Stores one budget line. Cost to date (77) and committed costs (5) are set on purpose, so that
  // a test can see they do not travel with the budget. The ASSERT at the end leaves only this
  // helper when it fails; the calling test goes on.
  static void line(const std::string& job, const std::string& code, const std::string& type, double original, double current) {
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = type;
    JCC.EntryMask = code + type;
    // The key is built from fixed-width parts: job and cost code padded to 10 characters, then the
    // type and three blanks. budget builds the same key for NEW, so the two must change together.
    JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
    JCC.OriginalBudget = rt::Decimal::fromDouble(original, 2);
    JCC.CurrentBudget = rt::Decimal::fromDouble(current, 2);
    JCC.OriginalUnitBudget = rt::Decimal(3);
    JCC.CurrentUnitBudget = rt::Decimal(4);
    JCC.CostToDate = rt::Decimal(77);
    JCC.CommittedCosts = rt::Decimal(5);
    JCC.Description = "Line " + code;
    ASSERT_EQ(Access_JCCOST.Insert(), db::Level::Benign);
  }
  // Counts stored rows with plain SQL on the current connection, so it leaves the record buffers
  // alone and cannot be misled by them. A statement SQLite rejects fails the test with its text,
  // after which the count comes back as 0.
  static std::int64_t count(const std::string& table, const std::string& where) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM " + table + " WHERE " + where;
    EXPECT_EQ(sqlite3_prepare_v2(db::Connection::current()->handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    sqlite3_step(st);
    const auto n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  // Copies SRC into the job now in JCH. The reason for a failure is handed back only if the caller
  // asks for it; confirm can be left empty where c.confirm is off.
  static bool copy(DuplicateChoices c, std::string* why = nullptr, ConfirmLine confirm = {}) {
    std::string failure;
    const bool ok = DuplicateFromJob("SRC", c, confirm, {}, failure);
    if (why) *why = failure;
    return ok;
  }
  // Looks up one line of NEW by a mask such as "0100L", split into code "0100" and type "L". The
  // line found stays in the JCC buffer, which BudgetOptionsIncludeAndOverwrite relies on to check
  // further fields.
  static rt::Decimal budget(const std::string& mask, bool original) {
    db::CLEAR(JCCOST);
    JCC.RecordID = rt::FString<10>("NEW").str() + rt::FString<10>(mask.substr(0, 4)).str() + mask.substr(4, 1) + "   ";
    // A missing line gives -1 rather than 0, since 0 is a real result: a line copied without its
    // budgets.
    if (Access_JCCOST.TryFetch(JCC_KEYRECORDID) != db::Level::Benign) return rt::Decimal(-1);
    return original ? JCC.OriginalBudget.value() : JCC.CurrentBudget.value();
  }
};

TEST_F(Duplication, HeaderFieldsPerBox) {
  // One box to tick and a check on the JCH buffer afterwards. Several checks also require a field
  // of another box to be still empty: TaxState comes with both misc and prTax, and the empty City
  // tells the second from the first.
  struct Case {
    void (*choose)(DuplicateChoices&);
    std::function<bool()> changed;
  } cases[] = {
      {[](DuplicateChoices& c) { c.contract = true; }, [] { return JCH.CurrentContract.value() == rt::Decimal(1200) && JCH.City.clip().empty(); }},
      {[](DuplicateChoices& c) { c.misc = true; }, [] { return JCH.City.clip() == "Tacoma" && JCH.TaxState.clip() == "WA" && JCH.CurrentContract.isZero(); }},
      {[](DuplicateChoices& c) { c.bank = true; }, [] { return JCH.BankName.clip() == "First Bank" && JCH.ArchitectName.clip().empty(); }},
      {[](DuplicateChoices& c) { c.architect = true; }, [] { return JCH.ArchitectName.clip() == "Lee" && JCH.BankName.clip().empty(); }},
      {[](DuplicateChoices& c) { c.customer = true; }, [] { return JCH.CustomerID == 44u; }},
      {[](DuplicateChoices& c) { c.bonding = true; }, [] { return JCH.CompletionStatus.clip() == "C"; }},
      {[](DuplicateChoices& c) { c.prTax = true; }, [] { return JCH.TaxState.clip() == "WA" && JCH.City.clip().empty(); }},
      {[](DuplicateChoices& c) { c.phases = true; }, [] { return JCH.BillingType.clip() == "P" && JCH.UseBillingPhases == 1; }},
  };
  int n = 0;
  for (const auto& k : cases) {
    ++n;
    // Reloads the stored row of NEW, wiping the fields the previous case copied into the buffer;
    // without this the checks for empty fields would fail.
    fetch("NEW");
    DuplicateChoices c;
    k.choose(c);
    ASSERT_TRUE(copy(c));
    EXPECT_TRUE(k.changed()) << "case " << n;
    // These three hold whichever box was ticked: the job keeps its own id, is dated today, and
    // takes over the certified flag.
    EXPECT_EQ(JCH.JobID.clip(), "NEW");
    EXPECT_EQ(JCH.CreationDate, rt::DATE(6, 15, 2026));
    EXPECT_EQ(JCH.CertifiedJob, 1);
  }
  // The header buffer only: the stored row is the job form's to save.
  EXPECT_EQ(count("JCHEADER", "JobID='NEW' AND City='Tacoma'"), 0);
}

TEST_F(Duplication, BudgetOptionsIncludeAndOverwrite) {
  // NEW already has 0200M at 9.00, so the copy meets one line that is new to it (0100L) and one
  // that exists.
  line("NEW", "0200", "M", 9, 9);
  // Expected original and current budgets for 0100L (o1, c1) and 0200M (o2, c2). SRC's 0100L has
  // 100 and 150: 'O' puts the original in both fields (100, 100), 'C' the current (150, 150), 'S'
  // keeps them apart (100, 150). The existing 0200M changes to 200 and 250 only with overwrite,
  // and not even then when budgets are left out.
  struct Case { bool budgets; char option; bool overwrite; double o1, c1, o2, c2; } cases[] = {
      {true, 'O', false, 100, 100, 9, 9},  {true, 'C', false, 150, 150, 9, 9}, {true, 'S', false, 100, 150, 9, 9},
      {true, 'S', true, 100, 150, 200, 250}, {false, 'S', true, 0, 0, 9, 9},
  };
  for (const auto& k : cases) {
    // Puts NEW back to its starting state between cases: 0100L is removed, and 0200M returns to
    // 9.00, stored as 900, after a case that overwrote it.
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM JCCOST WHERE JobID='NEW' AND CostCode='0100'"));
    ASSERT_TRUE(db::Connection::current()->exec("UPDATE JCCOST SET OriginalBudget=900, CurrentBudget=900 WHERE JobID='NEW'"));
    fetch("NEW");
    DuplicateChoices c;
    c.costCodes = true;
    c.budgets = k.budgets;
    c.budgetOption = k.option;
    c.overwrite = k.overwrite;
    ASSERT_TRUE(copy(c));
    EXPECT_EQ(budget("0100L", true), rt::Decimal::fromDouble(k.o1, 2)) << k.option << k.budgets << k.overwrite;
    EXPECT_EQ(budget("0100L", false), rt::Decimal::fromDouble(k.c1, 2)) << k.option << k.budgets << k.overwrite;
    // Reads the 0100L line that the budget call just above left in JCC. The next budget call
    // replaces it, so the order matters.
    EXPECT_TRUE(JCC.CostToDate.isZero());
    EXPECT_TRUE(JCC.CommittedCosts.isZero());
    EXPECT_EQ(budget("0200M", true), rt::Decimal::fromDouble(k.o2, 2)) << k.option << k.budgets << k.overwrite;
    EXPECT_EQ(budget("0200M", false), rt::Decimal::fromDouble(k.c2, 2)) << k.option << k.budgets << k.overwrite;
  }
}

// The lines copied in make the job's total budget, on its row and in the job
// form's buffer: 150.00 + 250.00 of the source's current budgets.
TEST_F(Duplication, TheJobsTotalBudgetIsItsCopiedLines) {
  DuplicateChoices c;
  c.costCodes = true;
  c.budgets = true;
  c.budgetOption = 'S';
  ASSERT_TRUE(copy(c));
  EXPECT_EQ(rt::Decimal(JCH.TotalBudget).toString(), "400.00");
  // Stored as whole hundredths: 40000 is 400.00.
  EXPECT_EQ(count("JCHEADER", "JobID='NEW' AND TotalBudget=40000"), 1);
}

TEST_F(Duplication, ConfirmEachLineAndYesToAll) {
  line("SRC", "0300", "L", 1, 1);
  std::vector<std::string> asked;
  DuplicateChoices c;
  c.costCodes = c.budgets = c.confirm = true;
  std::string why;
  ASSERT_TRUE(copy(c, &why, [&](const std::string& q) {
    asked.push_back(q);
    // The callback's return value is the button: 3 is No, 2 is Yes to All.
    return asked.size() == 1 ? 3 : 2;  // No, then Yes to All
  }));
  // SRC has three lines but only two questions come: No skips 0100L, Yes to All takes 0200M and
  // also 0300L without asking. That leaves NEW with two lines.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Cost Code: 0100L - Line 0100|Original Budget: 100.00|Current Budget: 150.00|| you wish to include this cost code?");
  EXPECT_EQ(count("JCCOST", "JobID='NEW'"), 2);
  EXPECT_EQ(count("JCCOST", "JobID='NEW' AND CostCode='0100'"), 0);
}

TEST_F(Duplication, NewIdsFromTheAutoNumberAndTheLogText) {
  GLO.LOGUSERACTIVITY = 2;
  // The last stored row is not the highest number.
  ASSERT_TRUE(db::Connection::current()->exec("UPDATE JCCOST SET PrimaryRecordID=500 WHERE CostCode='0100'"));
  DuplicateChoices c;
  c.costCodes = c.budgets = true;
  ASSERT_TRUE(copy(c));
  // SRC's two lines and the two copies: both new rows were accepted beside the row numbered 500.
  EXPECT_EQ(count("JCCOST", "1=1"), 4);
  EXPECT_EQ(count("USERLOG", "Description='Duplicated Budget from Job SRC -  Job: NEW, Cost Code: 0100L, Current Budget: 150.00'"), 1);
}

TEST_F(Duplication, PhasesBilledCodesWagesFringesActivitiesChangeOrdersAndOrders) {
  db::CLEAR(JCPHASE);
  JCP.JobID = "SRC";
  JCP.PhaseNumber = "P1";
  JCP.DrawAmount1 = rt::Decimal(10);
  JCP.DrawAmount14 = rt::Decimal(14);
  Access_JCPHASE.Insert();
  // The number is known only after the insert; the billed codes below refer to their phase by it.
  const auto phase = JCP.RecordID;
  db::CLEAR(JCPHASE);
  JCP.JobID = "SRC";
  JCP.PhaseNumber = "CO1";
  // A phase that belongs to a change order. It is not copied with the phases, hence the single
  // JCPHASE row expected for NEW.
  JCP.ChangeOrderID = "CO-1";
  Access_JCPHASE.Insert();
  // 0100L is a budget line of SRC and so arrives in NEW; 0900L has no budget line. The change
  // order's details below use the same pair.
  for (const char* code : {"0100L", "0900L"}) {
    db::CLEAR(JCBILLCODE);
    JCB.JobID = "SRC";
    JCB.PhaseNumber = "P1";
    JCB.CostCode = code;
    JCB.JCPRecordID = phase;
    Access_JCBILLCODE.Insert();
  }
  db::CLEAR(JCWAGE);
  JCW.JobID = "SRC";
  JCW.CertifiedID = "CARP";
  Access_JCWAGE.Insert();
  db::CLEAR(PRUNTABL);
  PRUT.JobID = "SRC";
  PRUT.CertifiedID = "CARP";
  Access_PRUNTABL.Insert();
  const auto table = PRUT.TableID;
  for (int f = 1; f <= 2; ++f) {
    db::CLEAR(PRUNDET);
    PRUD.TableID = table;
    PRUD.FringeID = static_cast<std::uint8_t>(f);
    Access_PRUNDET.Insert();
  }
  // Keeps the ids of SRC's activities, because prerequisites and cost code links point at
  // activities by id. The copies get ids of their own, so those pointers must be translated.
  std::uint32_t ids[3];
  for (int a = 0; a < 3; ++a) {
    db::CLEAR(JCACT);
    JCA.JobID = "SRC";
    JCA.Number = "A" + std::to_string(a);
    Access_JCACT.Insert();
    ids[a] = JCA.ActivityID;
  }
  for (auto pre : {ids[0], ids[1]}) {  // activity 2 has two prerequisites
    db::CLEAR(JCACTPRE);
    JCAP.ActivityID = ids[2];
    JCAP.PrerequisiteID = pre;
    Access_JCACTPRE.Insert();
  }
  db::CLEAR(JCACTLNK);
  JCAL.JobID = "SRC";
  JCAL.CostCode = "0100L";
  JCAL.ActivityID = ids[1];
  Access_JCACTLNK.Insert();
  db::CLEAR(JCCOH);
  JCCOH.JobID = "SRC";
  JCCOH.ChangeOrderID = "CO-1";
  JCCOH.Description = "Extra wall";
  JCCOH.PaymentDescription = "not copied";
  Access_JCCOH.Insert();
  const auto coid = JCCOH.COID;
  for (const char* code : {"0100L", "0900L"}) {
    db::CLEAR(JCCOD);
    JCCOD.COID = coid;
    JCCOD.JobID = "SRC";
    JCCOD.CostCode = code;
    JCCOD.BudgetRevisionAmt = rt::Decimal(5);
    Access_JCCOD.Insert();
  }
  db::CLEAR(POMASTER);
  POM.JobID = "SRC";
  POM.PONumber = "PO-1234";
  // Five days lie between issue and required date. The copy is issued today, June 15, and keeps
  // the distance, so it is required on June 20.
  POM.IssueDate = rt::DATE(6, 5, 2026);
  POM.RequiredDate = rt::DATE(6, 10, 2026);
  POM.Status = 2;
  POM.TaxAmount = rt::Decimal(3);
  POM.Total = rt::Decimal(100);
  Access_POMASTER.Insert();
  const auto po = POM.POID;
  for (int l = 0; l < 2; ++l) {
    db::CLEAR(PODETAIL);
    POD.POID = po;
    // Numbered 7 and 8 so that the renumbering of the copied lines to 1 and 2 can be seen.
    POD.LineNo = 7 + l;
    POD.QtyOrdered = rt::Decimal(4);
    POD.QtyInvoiced = rt::Decimal(2);
    POD.AmountInvoiced = rt::Decimal(20);
    POD.Status = 2;
    Access_PODETAIL.Insert();
  }
  DuplicateChoices c;
  c.costCodes = c.budgets = c.phases = c.wages = c.fringes = c.activities = c.changeOrders = c.orders = true;
  std::string why;
  ASSERT_TRUE(copy(c, &why)) << why;
  EXPECT_EQ(count("JCPHASE", "JobID='NEW'"), 1);
  // The first draw amount is cleared in the copy while the fourteenth is kept: 14.00, stored as
  // 1400.
  EXPECT_EQ(count("JCPHASE", "JobID='NEW' AND DrawAmount1=0 AND DrawAmount14=1400"), 1);
  EXPECT_EQ(count("JCBILLCODE", "JobID='NEW'"), 1);  // 0900L is no budget line of NEW
  EXPECT_EQ(count("JCWAGE", "JobID='NEW' AND CertifiedID='CARP'"), 1);
  EXPECT_EQ(count("PRUNTABL", "JobID='NEW' AND Description='Job NEW Craft CARP'"), 1);
  EXPECT_EQ(count("PRUNDET", "TableID=(SELECT TableID FROM PRUNTABL WHERE JobID='NEW')"), 2);
  EXPECT_EQ(count("JCACT", "JobID='NEW'"), 3);
  EXPECT_EQ(count("JCACTPRE", "ActivityID IN (SELECT ActivityID FROM JCACT WHERE JobID='NEW')"), 2);
  // Checks the other end of the same two rows: the prerequisites must be NEW's activities. Had the
  // ids been copied as they were, they would still point into SRC.
  EXPECT_EQ(count("JCACTPRE", "PrerequisiteID IN (SELECT ActivityID FROM JCACT WHERE JobID='NEW')"), 2);
  EXPECT_EQ(count("JCACTLNK", "JobID='NEW' AND ActivityID IN (SELECT ActivityID FROM JCACT WHERE JobID='NEW' AND Number='A1')"), 1);
  EXPECT_EQ(count("JCCOH", "JobID='NEW' AND Description='Extra wall' AND (PaymentDescription IS NULL OR PaymentDescription='')"), 1);
  EXPECT_EQ(count("JCCOD", "JobID='NEW'"), 1);
  // The copied order starts afresh, with status and tax at 0, but keeps its total of 100.00.
  EXPECT_EQ(count("POMASTER", "JobID='NEW' AND PONumber='PO-1234(Copy)' AND OpenPONumber='PO-1234(Copy)' AND Status=0 AND TaxAmount=0 AND Total=10000"),
            1);
  EXPECT_EQ(count("POMASTER", "JobID='NEW' AND IssueDate=" + std::to_string(rt::DATE(6, 15, 2026)) +
                                  " AND RequiredDate=" + std::to_string(rt::DATE(6, 20, 2026))),
            1);
  // Quantities are stored with four decimals, so 40000 is the 4 ordered. What had been invoiced on
  // the source line is set to zero.
  EXPECT_EQ(count("PODETAIL", "JobID='NEW' AND Status=0 AND QtyInvoiced=0 AND AmountInvoiced=0 AND QtyOrdered=40000"), 2);
  EXPECT_EQ(count("PODETAIL", "JobID='NEW' AND LineNo IN (1,2)"), 2);
}

TEST_F(Duplication, AutomaticOrderNumbersAndLongNumbersCut) {
  db::CLEAR(POMASTER);
  POM.JobID = "SRC";
  POM.PONumber = "ABCDEFGHIJKL";
  Access_POMASTER.Insert();
  DuplicateChoices c;
  c.orders = true;
  ASSERT_TRUE(copy(c));
  // "(Copy)" is appended and the result cut to 15 characters: 12 of the number and "(Co".
  EXPECT_EQ(count("POMASTER", "JobID='NEW' AND PONumber='ABCDEFGHIJKL(Co'"), 1);
  // Changed in the table, not in the SYS buffer, so the copy has to read the stored row to find
  // the setting. The number it uses is then counted up, from 5001 to 5002.
  ASSERT_TRUE(db::Connection::current()->exec("UPDATE SYSTEMS SET AutoPONumbering=1, NextPONumber=5001"));
  fetch("NEW");
  ASSERT_TRUE(copy(c));
  EXPECT_EQ(count("POMASTER", "JobID='NEW' AND PONumber='5001'"), 1);
  EXPECT_EQ(count("SYSTEMS", "NextPONumber=5002"), 1);
}

TEST_F(Duplication, FailureMidwayCopiesNothing) {
  // Refuses the second line of NEW only, after 0100L has gone in, so the empty table expected
  // below shows that the first insert was undone as well.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER refuse_0200 BEFORE INSERT ON JCCOST WHEN NEW.CostCode = '0200' AND NEW.JobID = 'NEW' BEGIN SELECT RAISE(ABORT, 'no'); END"));
  const auto before = JCH;
  DuplicateChoices c;
  c.costCodes = c.budgets = c.contract = true;
  std::string why;
  EXPECT_FALSE(copy(c, &why));
  EXPECT_EQ(why, "The duplication stopped at Cost Code 0200M; nothing was copied.");
  EXPECT_EQ(count("JCCOST", "JobID='NEW'"), 0);
  // The contract box was ticked too: the header buffer must also be back as it was, not just the
  // tables.
  EXPECT_TRUE(JCH.CurrentContract.isZero());
  EXPECT_EQ(JCH.JobID.clip(), before.JobID.clip());
}

// A walk of the copy that meets a damaged page would stop there as at the end
// of its rows: the source's second line (0200M) or its only phase left out
// and the rest committed as the whole copy. The copy writes nothing and says
// which table it could not read and why.
TEST_F(Duplication, ARowThatCannotBeReadCopiesNothingAndSaysWhy) {
  db::CLEAR(JCPHASE);
  JCP.JobID = "SRC";
  JCP.PhaseNumber = "1";
  ASSERT_EQ(Access_JCPHASE.Insert(), db::Level::Benign);
  // The copy shares its table walks with the message: table is the name the fault is set on, named
  // the one the user is told. With readFirst 1, SRC's 0100L is still read and 0200M is not.
  struct Case {
    const char* table;
    const char* named;
    std::uint64_t readFirst;  // rows read before the damage
  } cases[] = {{"JCPHASE", "JCPhase", 0}, {"JCCOST", "JCCost", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    fetch("NEW");
    {
      // The fault is set just before OK, so that the window can open and find the source job, and
      // is lifted before Cancel, so that closing works normally.
      ui::Script s;
      s.window("DUPLICATEJOB$WINDOW")
          .type("?SOURCEJOB", "SRC")
          .check("?INCLUDECOSTCODES", true)
          .check("?INCLUDEBUDGETS", true)
          .check("?INCLUDEPHASES", true)
          .check("?CONFIRM", false)
          .call([&](ui::Window&) { db::failReads(c.table, {.after = c.readFirst, .stays = true}); })
          .press("?OKBUTTON")
          .answer(1, tlytest::kDamagedPage + " (11) Reading " + c.named + ". Nothing was copied.")
          .call([](ui::Window&) { db::clearReadFaults(); })
          .press("?CANCEL");
      ui::HeadlessDriver d(s);
      tlytest::fromMenu(DUPLICATEJOB);
      // Repeated for a script that stopped before its own clearing step. It has to come before the
      // ASSERT, which would leave the test with the fault still set.
      db::clearReadFaults();
      ASSERT_TRUE(d.ok()) << d.report();
    }
    EXPECT_EQ(count("JCCOST", "JobID='NEW'"), 0);
    EXPECT_EQ(count("JCPHASE", "JobID='NEW'"), 0);
    fetch("NEW");
    EXPECT_TRUE(JCH.CurrentContract.isZero());
  }
}

// The window's choices kept from the last use cannot be read: taken for none,
// a second row of them would be added and saved over on closing. The window
// does not open, told once, and the kept row stays the only one.
TEST_F(Duplication, ChoicesThatCannotBeReadOpenNoWindowAndAddNone) {
  {
    // Even a cancelled window keeps its choices, so this first opening creates the one row that
    // the rest of the test watches.
    ui::Script s;
    s.window("DUPLICATEJOB$WINDOW").check("?INCLUDECOSTCODES", true).press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(DUPLICATEJOB);
    ASSERT_TRUE(d.ok()) << d.report();
  }
  ASSERT_EQ(count("JCLIMITS", "Report='Duplicate Existing Job'"), 1);
  EXPECT_EQ(tlytest::toldOpeningNothing("JCLIMITS", {}, [] { tlytest::fromMenu(DUPLICATEJOB); }),
            std::vector<std::string>{tlytest::toldReading("JCLimits")});
  EXPECT_EQ(count("JCLIMITS", "Report='Duplicate Existing Job'"), 1);
  // Looks at the content as well as the number of rows: the kept choice must not have been saved
  // over.
  EXPECT_EQ(count("JCLIMITS", "Report='Duplicate Existing Job' AND SelectedEquipment=1"), 1);
}

TEST_F(Duplication, SourceMissingOrTheSameJobIsRefused) {
  DuplicateChoices c;
  c.costCodes = true;
  std::string failure;
  EXPECT_FALSE(DuplicateFromJob("NOPE", c, {}, {}, failure));
  EXPECT_EQ(failure, "The job to copy from, NOPE, was not found; nothing was copied.");
  // With SRC in the buffer, source and target are the same job. The two lines stored at the end
  // are SRC's own, so neither attempt added any.
  fetch("SRC");
  EXPECT_FALSE(DuplicateFromJob("SRC", c, {}, {}, failure));
  EXPECT_EQ(count("JCCOST", "1=1"), 2);
}

TEST_F(Duplication, WindowChoicesKeptAndNoItems) {
  {
    // The order of steps follows the boxes' dependencies: budgets need cost codes, and overwriting
    // needs budgets. OK with nothing chosen only shows a message and leaves the window open, so
    // the script can go on.
    ui::Script s;
    s.window("DUPLICATEJOB$WINDOW")
        .type("?SOURCEJOB", "SRC")
        .expect("?SOURCEJOBDESC", "Source job")
        .check("?INCLUDEBUDGETS", true).refused()  // needs "Include Cost Codes"
        .press("?OKBUTTON").answer(1, "Please select one or more items to duplicate.")
        .check("?INCLUDECOSTCODES", true)
        .check("?INCLUDEBUDGETS", false)
        .check("?OVERWRITEBUDGET", true).refused()
        .check("?INCLUDEBUDGETS", true)
        .check("?CONFIRM", true)
        .press("?OKBUTTON")
        .answer(2, "Cost Code: 0100L")  // Yes to All
        .answer(1, "The selected items have been duplicated.");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(DUPLICATEJOB);
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(count("JCCOST", "JobID='NEW'"), 2);
    const auto sources = kits::EASYAUTOENTRYCLASS::Entries("DuplicateJob", "?SOURCEJOB");  // offered next time
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front(), "SRC");
  }
  {
    // A second opening shows what the first one kept, including the confirm box that was ticked
    // there and then switched off by the answer.
    ui::Script s;
    s.window("DUPLICATEJOB$WINDOW")
        .call([](ui::Window& w) {
          EXPECT_EQ(w.control("?INCLUDECOSTCODES")->selected, 1);
          EXPECT_EQ(w.control("?INCLUDEBUDGETS")->selected, 1);
          EXPECT_EQ(w.control("?CONFIRM")->selected, 0);  // "Yes to All" switched it off
          EXPECT_EQ(w.control("?OVERWRITEBUDGET")->selected, 0);
        })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(DUPLICATEJOB);
    ASSERT_TRUE(d.ok()) << d.report();
  }
}

}  // namespace
