// What the job form's buttons do to a job's rows: billing phases, budget
// lines, change orders, purchase orders, wage rows and attachments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "JobsFixture.h"
#include "db/Connection.h"
#include "db/ErrorClass.h"
#include "frame/HandOver.h"
#include "siblings/AddressTools.h"
#include "siblings/Attachments.h"
#include "support/FailingReads.h"
#include "tables/jobs/BillingPhases.h"
#include "tables/jobs/BudgetActions.h"
#include "tables/jobs/JobFormFields.h"
#include "tables/jobs/JobFormLists.h"
#include "tables/jobs/JobRoutines.h"
#include "tables/jobs/JobWindows.h"

namespace {

using namespace tlyjc::jobs;

// Gives each test a job company with its tables open and catches the messages the routines raise.
// The helpers fill a table's global record buffer (JCP, JCC, JCCOH and so on) and insert it, a
// test calls one job routine, and the result is checked either by count() over the stored rows or
// by walking a key. The buffers are shared by helpers, routines and checks, so a buffer holds
// whatever was read or written last; a test that needs a row's stored state must read it again.
// Amounts are stored in hundredths, so 150.00 appears as 15000 in the count() conditions.
class JobRows : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    // Runs after the base set-up and uses the same list as TearDown, so each file opened here is
    // also closed there.
    for (auto* f : files()) db::SHARE(*f);
    // The handler keeps the text and title and answers OK at once, so a routine that raises a
    // message runs on without a user. It holds this fixture's pointer and is meaningful only while
    // the fixture lives.
    tlyjc::SetMessageHandler([this](const tlyjc::MessageRequest& m) {
      shown.push_back(m.text);
      titles.push_back(m.title);
      return tlyjc::kButtonOk;
    });
  }
  void TearDown() override {
    // The files are closed before the base class takes its part of the company down.
    for (auto* f : files()) db::CLOSE(*f);
    JobsCompany::TearDown();
  }
  // A test that needs a table outside this list, such as DROPLIST, LIMLIST, JCCODE, JCMANAGER or
  // PREMP, opens it with SHARE and closes it itself.
  static std::vector<db::File*> files() {
    return {&JCPHASE, &JCCOST, &JCCOH, &JCCOD, &JCBILLCODE, &NOTES, &USERLOG, &SYSTEMS, &INMASTER, &INVENDOR,
            &POMASTER, &PODETAIL, &APVENDOR, &JCWAGE, &PRUNTABL, &PRUNDET, &PRDETAIL, &PRTRANS, &IMAGES, &IMAGEDATA};
  }
  // Inserts a phase whose contract and original contract amounts are equal, and returns its record
  // id. The position `sort` is chosen by the caller and is shared by the phases of every job, so
  // two jobs in one test must be given different positions. JCP stays on the new row.
  std::int32_t addPhase(const char* job, const char* number, std::uint16_t sort, double amount = 0) {
    Access_JCPHASE.PrimeRecord();
    JCP.JobID = job;
    JCP.PhaseNumber = number;
    JCP.SortID = sort;
    JCP.ContractAmount = rt::Decimal::fromDouble(amount, 2);
    JCP.OriginalContractAmount = rt::Decimal::fromDouble(amount, 2);
    EXPECT_EQ(Access_JCPHASE.Insert(), 0) << rt::ERROR();
    return JCP.RecordID;
  }
  // The job's phase numbers in the job's order.
  static std::string order(const char* job) {
    std::string out;
    // Cleared first so that the key's parts after the job are at their lowest and the walk begins
    // at the job's first phase.
    CLEAR(JCP);
    JCP.JobID = job;
    db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
    for (;;) {
      db::NEXT(JCPHASE);
      // The walk ends at the end of the file or at the first row of another job. The error is
      // tested first, because the buffer is no phase to compare once NEXT has failed.
      if (rt::ERRORCODE() || JCP.JobID.clip() != job) break;
      out += (out.empty() ? "" : ",") + JCP.PhaseNumber.clip();
    }
    // Running off the end leaves an error set; it is cleared so that a later ERRORCODE check does
    // not take it for its own.
    rt::clearError();
    return out;
  }
  // Every phase by position: "job:number".
  static std::string all() {
    std::string out;
    CLEAR(JCP);
    // This key takes the phases of all jobs by position, which shows whether a move has disturbed
    // another job's phase.
    db::SET(JCP_KEYSORTID);
    for (;;) {
      db::NEXT(JCPHASE);
      if (rt::ERRORCODE()) break;
      out += (out.empty() ? "" : ",") + JCP.JobID.clip() + ":" + JCP.PhaseNumber.clip();
    }
    rt::clearError();
    return out;
  }
  // Inserts a budget line whose current budget starts equal to its original one, and returns its
  // primary id. JCC stays on the new row, and many tests rely on that: they set further fields and
  // call db::PUT straight afterwards.
  std::int32_t addLine(const char* job, const char* code, const char* type, double budget, double contract = 0) {
    Access_JCCOST.PrimeRecord();
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = type;
    // The mask is code and type run together: "0100" and "L" give "0100L", the form readLine and
    // the change-order details use.
    JCC.EntryMask = std::string(code) + type;
    // Job and code are each padded or cut to ten characters before the type is added, so "J100",
    // "0100", "L" makes a 21-character id with the code at position 11 and the type at position
    // 21.
    JCC.RecordID = rt::SUB(std::string(job) + "          ", 1, 10) + rt::SUB(std::string(code) + "          ", 1, 10) + type;
    JCC.OriginalBudget = rt::Decimal::fromDouble(budget, 2);
    JCC.CurrentBudget = rt::Decimal::fromDouble(budget, 2);
    JCC.OriginalContract = rt::Decimal::fromDouble(contract, 2);
    JCC.Description = std::string("Line ") + code + type;
    EXPECT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
    return JCC.PrimaryRecordID;
  }
  // Loads one line into JCC by job and mask. The ASSERT leaves just this helper when the line is
  // missing; the calling test is marked failed but runs on.
  static void readLine(const char* job, const char* mask) {
    CLEAR(JCC);
    JCC.JobID = job;
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    ASSERT_EQ(rt::ERRORCODE(), 0) << mask;
  }
  // Inserts a change order's header and returns its COID, which addDetail needs. The phase id is 0
  // when the order belongs to no phase.
  std::int32_t addChangeOrder(const char* job, const char* status, double amount, std::int32_t phase = 0) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = job;
    JCCOH.Status = status;
    JCCOH.ApprovedAmt = rt::Decimal::fromDouble(amount, 2);
    JCCOH.PhaseID = phase;
    EXPECT_EQ(Access_JCCOH.Insert(), 0) << rt::ERROR();
    return JCCOH.COID;
  }
  // Nothing here checks that `coid` has a header, so a test can make a detail whose header does
  // not exist.
  void addDetail(std::int32_t coid, const char* job, const char* code, double amount, double units = 0,
                 std::int32_t phase = 0) {
    Access_JCCOD.PrimeRecord();
    JCCOD.COID = coid;
    JCCOD.JobID = job;
    JCCOD.CostCode = code;
    JCCOD.BudgetRevisionAmt = rt::Decimal::fromDouble(amount, 2);
    JCCOD.QuantityRevisionAmt = rt::Decimal::fromDouble(units, 2);
    JCCOD.PhaseID = phase;
    EXPECT_EQ(Access_JCCOD.Insert(), 0) << rt::ERROR();
  }
  // Makes each later `op` on `table` fail with a known reason, so the rows a test needs must be
  // written before this call. RAISE(ABORT) undoes the failing statement but leaves an open
  // transaction open, so the routine itself has to roll back its earlier writes. The trigger's
  // name holds just the operation: a test can have one per operation at a time and removes it with
  // DROP TRIGGER fail_<op>.
  static void failOn(const char* table, const char* op) {
    ASSERT_TRUE(db::Connection::current()->exec(std::string("CREATE TRIGGER fail_") + op + " BEFORE " + op + " ON " +
                                                table + " BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
  }
  // Message texts in the order they were raised; a test that checks several cases clears them
  // between cases.
  std::vector<std::string> shown;
  std::vector<std::string> titles;
};

// --- billing methods and phase numbers ---------------------------------------

TEST(BillingMethods, TextsCodesAndMarkupEntries) {
  // The same digit means different things by cost type: "5" is the equipment rate for E, the
  // employee rate for L and no billing for M, so type and code must be looked up together.
  struct Case {
    char type;
    const char* code;
    const char* text;
  } cases[] = {{'L', "1", "Percent Markup"},       {'M', "5", "No Billing"},      {'E', "5", "Equipment Charge Rate"},
               {'L', "5", "Employee Charge Rate"}, {'L', "6", "Billing Craft"},   {'E', "6", "No Billing"},
               {'S', "4", "Price File Lookup"},    {'G', " ", "No Billing"},      {'B', "3", "Additive Unit Price"}};
  for (const auto& c : cases) {
    EXPECT_EQ(BillingMethodText(c.type, c.code), c.text) << c.type << c.code;
    const char back = BillingMethodCode(c.type, c.text);
    // The way back from text to code loses the original digit when nothing is billed: M with "5"
    // gives "No Billing", and that text gives '0', not '5'.
    EXPECT_EQ(back, std::string(c.text) == "No Billing" ? '0' : c.code[0]) << c.text;
  }
  EXPECT_TRUE(MarkupEnabled("1"));
  EXPECT_TRUE(MarkupEnabled("3"));
  EXPECT_FALSE(MarkupEnabled("4"));
  EXPECT_FALSE(MarkupEnabled("6"));
  EXPECT_FALSE(MarkupEnabled(""));
  // The entry picture follows the method: code 1 is entered with two decimals and a percent sign,
  // code 2 with four decimals and no sign.
  EXPECT_STREQ(MarkupPicture("1"), "@n11.2~%~b");
  EXPECT_STREQ(MarkupPicture("2"), "@n11.4b");
}

// The proposal is the highest numeric phase number plus one, compared as numbers: "9" and "10"
// give "11", though "9" is the greater text. Leading zeros are kept to the width in use, so "007"
// and "12" give "013". Numbers that are not numeric are passed over, and a job with none left
// starts at "1".
TEST_F(JobRows, NextPhaseNumberFollowsTheJobsNumericPhases) {
  struct Case {
    std::vector<const char*> numbers;
    const char* next;
  } cases[] = {{{"001", "002", "003", "004", "005", "006", "007", "008", "009"}, "010"},
               {{"1", "2"}, "3"},
               {{"A", "B"}, "1"},
               {{"9", "10"}, "11"},
               {{"007", "12"}, "013"},
               {{}, "1"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string job = "P" + std::to_string(++n);
    // Each job gets its own block of a hundred positions (101, 102 and so on for P1), so no two
    // jobs' phases claim the same one.
    std::uint16_t sort = static_cast<std::uint16_t>(n * 100);
    for (const char* number : c.numbers) addPhase(job.c_str(), number, ++sort);
    EXPECT_EQ(ProposePhaseNumber(job), c.next) << job;
  }
  addPhase("OTHER", "999", 9000);  // another job's numbers never count
  EXPECT_EQ(ProposePhaseNumber("P2"), "3");
}

TEST_F(JobRows, MovesKeepOtherJobsInPlaceAndRefuseWhatIsAlreadyThere) {
  // Each case starts from positions 10 to 13 holding J:1, J:2, X:9, J:3. Up and Down trade places
  // with the nearest phase of the same job: moving 3 up puts it at 11 and phase 2 at 13, while X:9
  // keeps its place between them. Top and Bottom go past the job's other phases. A move with
  // nowhere to go returns false and leaves the order alone.
  struct Case {
    const char* phase;
    PhaseMove move;
    bool moved;
    const char* mine;
    const char* everyone;
  } cases[] = {
      {"2", PhaseMove::Bottom, true, "1,3,2", "J:1,X:9,J:3,J:2"},
      {"3", PhaseMove::Top, true, "3,1,2", "J:3,J:1,J:2,X:9"},
      {"1", PhaseMove::Down, true, "2,1,3", "J:2,J:1,X:9,J:3"},
      {"3", PhaseMove::Up, true, "1,3,2", "J:1,J:3,X:9,J:2"},
      {"1", PhaseMove::Top, false, "1,2,3", "J:1,J:2,X:9,J:3"},
      {"1", PhaseMove::Up, false, "1,2,3", "J:1,J:2,X:9,J:3"},
      {"3", PhaseMove::Bottom, false, "1,2,3", "J:1,J:2,X:9,J:3"},
      {"3", PhaseMove::Down, false, "1,2,3", "J:1,J:2,X:9,J:3"},
  };
  for (const auto& c : cases) {
    // Each case must start from the same rows, as the move before it has changed the positions.
    db::EMPTY(JCPHASE);
    std::map<std::string, std::int32_t> id;
    id["1"] = addPhase("J", "1", 10);
    id["2"] = addPhase("J", "2", 11);
    addPhase("X", "9", 12);
    id["3"] = addPhase("J", "3", 13);
    EXPECT_EQ(MovePhase("J", id[c.phase], c.move), c.moved) << c.phase;
    EXPECT_EQ(order("J"), c.mine) << c.phase;
    EXPECT_EQ(all(), c.everyone) << c.phase;
    // Every position is held by one phase.
    EXPECT_EQ(count("JCPHASE", "SortID IN (SELECT SortID FROM JCPHASE GROUP BY SortID HAVING COUNT(*) > 1)"), 0);
  }
}

TEST_F(JobRows, AMoveThatCannotBeWrittenChangesNothing) {
  const auto a = addPhase("J", "1", 10);
  addPhase("J", "2", 11);
  addPhase("J", "3", 12);
  // Set after the inserts, so the phases exist and it is the move's own update that fails.
  failOn("JCPHASE", "UPDATE");
  EXPECT_FALSE(MovePhase("J", a, PhaseMove::Bottom));
  // The order is read back from the table, so it shows the stored positions and not what the
  // routine had in memory.
  EXPECT_EQ(order("J"), "1,2,3");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(" Saving JCPhase"), std::string::npos) << shown[0];
  // The driver's reason, not only "File System Error".
  EXPECT_EQ(shown[0].rfind("disk says no", 0), 0u) << shown[0];
}

TEST_F(JobRows, FreePositionsNeverPassTheTop) {
  // With no phases the first position is 1; after that it is the highest position plus one, across
  // all jobs.
  EXPECT_EQ(FreePhaseSortId(), 1);
  addPhase("J", "1", 7);
  EXPECT_EQ(FreePhaseSortId(), 8);
  // 65535 is the highest value a 16-bit position can hold, so one more would wrap to 0. With 1, 7
  // and 65535 taken, the lowest gap is used instead: 2.
  addPhase("J", "2", 65535);
  addPhase("J", "3", 1);
  EXPECT_EQ(FreePhaseSortId(), 2);
}

// --- billing-phase passes -----------------------------------------------------

TEST_F(JobRows, AutoCreateMakesOnePhasePerCodeAndAsksOnlyWhenBudgetsMoved) {
  addJob({"J100", "Bridge"});
  // The new phase takes its retainage and billing flags from the job in the JCH buffer. These
  // values are never written to the job's row here, so the buffer must hold the right job when
  // AutoCreatePhases is called.
  JCH.DefaultAIARetainage = 10;
  JCH.LaborFlag = "1";
  JCH.MaterialFlag = "2";
  addLine("J100", "0100", "L", 100);
  addLine("J100", "0100", "M", 50);
  addPhase("J200", "0100", 5);  // another job's phase of the same number
  // Starts at a value the routine would not give, so the 0 expected below proves that it was set.
  int stale = -1;
  // Two lines of code 0100 make one phase with 100 + 50 = 150.00, stored as 15000. Each line still
  // gets its own attachment row in JCBILLCODE, hence the two counted there.
  EXPECT_EQ(AutoCreatePhases("J100", stale), 1);
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(count("JCPHASE", "JobID='J100'"), 1);
  EXPECT_EQ(count("JCPHASE", "JobID='J100' AND PhaseNumber='0100' AND ContractAmount=15000 AND "
                             "OriginalContractAmount=15000 AND AIARetainage=10 AND LaborFlag=1 AND MaterialFlag=2"),
            1);
  EXPECT_EQ(count("JCBILLCODE", "JobID='J100' AND PhaseNumber='0100'"), 2);
  EXPECT_EQ(count("JCPHASE", "SortID IN (SELECT SortID FROM JCPHASE GROUP BY SortID HAVING COUNT(*) > 1)"), 0);
  // Again, nothing changed: nothing added, nothing to ask.
  EXPECT_EQ(AutoCreatePhases("J100", stale), 0);
  EXPECT_EQ(stale, 0);
  // A budget moves: the phase no longer matches.
  readLine("J100", "0100L");
  // The lines now add up to 120 + 50 = 170.00 while the phase still holds 150.00. AutoCreatePhases
  // only reports that mismatch through `stale`; the amount changes when UpdateStalePhaseAmounts is
  // called.
  JCC.CurrentBudget = 120;
  db::PUT(JCCOST);
  EXPECT_EQ(AutoCreatePhases("J100", stale), 0);
  EXPECT_EQ(stale, 1);
  EXPECT_TRUE(UpdateStalePhaseAmounts("J100"));
  EXPECT_EQ(count("JCPHASE", "JobID='J100' AND ContractAmount=17000"), 1);
}

// A new line of a code whose phase exists joins that phase; new phases take
// the gaps once the top position is held, in the lines' order; a failure on
// the last write leaves no phase and no attachment behind.
TEST_F(JobRows, AutoCreateJoinsExistingPhasesFillsGapsAndWritesAllOrNothing) {
  addJob({"J100", "Bridge"});
  // Positions 1, 3 and 65535 are taken here and 10 by the job's own phase, so there is no room
  // above the top and the first free gaps are 2 and 4.
  addPhase("X", "top", 65535);
  addPhase("X", "low", 1);
  addPhase("X", "mid", 3);
  const auto kept = addPhase("J100", "0100", 10, 40);
  addLine("J100", "0100", "S", 25);
  addLine("J100", "0200", "L", 100);
  addLine("J100", "0300", "L", 7);
  addLine("J100", "0300", "M", 3);
  int stale = -1;
  // The attachments are written after the phases, so failing there shows that phases already
  // inserted and the amount already raised are taken back as well.
  failOn("JCBILLCODE", "INSERT");
  EXPECT_EQ(AutoCreatePhases("J100", stale), -1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(" Inserting JCBillCode"), std::string::npos) << shown[0];
  EXPECT_EQ(order("J100"), "0100");
  // The existing phase still holds 40.00; the line's 25.00 was not left added to it.
  EXPECT_EQ(count("JCPHASE", "JobID='J100' AND ContractAmount=4000"), 1);
  ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER fail_INSERT"));

  // Codes 0200 and 0300 get new phases; the 0100S line joins the phase that was there and is not
  // counted. That phase goes from 40 to 40 + 25 = 65.00 in both amounts.
  EXPECT_EQ(AutoCreatePhases("J100", stale), 2);
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(count("JCPHASE", ("RecordID=" + std::to_string(kept) + " AND ContractAmount=6500 AND "
                              "OriginalContractAmount=6500").c_str()),
            1);
  EXPECT_EQ(count("JCPHASE", "JobID='J100' AND PhaseNumber='0200' AND SortID=2 AND ItemNumber=1 AND "
                             "ContractAmount=10000"),
            1);
  // The two lines of code 0300 share one phase: 7 + 3 = 10.00, stored as 1000, in the second gap.
  EXPECT_EQ(count("JCPHASE", "JobID='J100' AND PhaseNumber='0300' AND SortID=4 AND ItemNumber=2 AND "
                             "ContractAmount=1000"),
            1);
  EXPECT_EQ(count("JCBILLCODE", ("JobID='J100' AND CostCode='0100S' AND JCPRecordID=" + std::to_string(kept)).c_str()),
            1);
  EXPECT_EQ(count("JCBILLCODE", "JobID='J100' AND CostCode IN ('0300L','0300M') AND JCPRecordID=(SELECT RecordID "
                                "FROM JCPHASE WHERE JobID='J100' AND PhaseNumber='0300')"),
            2);
  // The phase that was there holds 40 + 25 against its one line's 25: it is
  // the one whose amount no longer matches its lines.
  EXPECT_EQ(AutoCreatePhases("J100", stale), 0);
  EXPECT_EQ(stale, 1);
}

// The phase passes over rows damaged under them: each writes nothing and
// says which table it could not read and why. Before, lines, attachments
// or phases it could not read were taken for none (a phase made again for
// lines already attached, phases left out of a reset).
TEST_F(JobRows, PhasePassesOverRowsThatCannotBeReadWriteNothingAndSayWhy) {
  addJob({"J100", "Bridge"});
  addLine("J100", "0100", "L", 100);
  addLine("J100", "0200", "L", 50);
  // The first phase in the job's order has a draw to reset.
  const std::int32_t drawn = addPhase("J100", "0100", 10, 40);
  addPhase("J100", "0300", 11);
  // The phase is loaded by its id before the change, so that PUT rewrites this row with its other
  // fields as stored.
  CLEAR(JCP);
  JCP.RecordID = drawn;
  db::GET(JCPHASE, JCP_KEYRECORDID);
  JCP.DrawAmount1 = 5;
  db::PUT(JCPHASE);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  struct Case {
    const char* table;
    db::ReadFault fault;
    // Each case wraps its routine so that failure reads as true, because the two routines report
    // it differently: AutoCreatePhases by -1, ResetDrawFigures by false.
    std::function<bool()> failed;
    const char* said;
  };
  // Declared before the cases because their lambdas hold a reference to it.
  int stale = 0;
  const Case cases[] = {
      {"JCCOST", {}, [&] { return AutoCreatePhases("J100", stale) == -1; },
       " (11) Reading JCCost||Nothing was changed."},
      {"JCBILLCODE", {}, [&] { return AutoCreatePhases("J100", stale) == -1; },
       " (11) Reading JCBillCode||Nothing was changed."},
      {"JCPHASE", {}, [&] { return AutoCreatePhases("J100", stale) == -1; },
       " (11) Reading JCPhase||Nothing was changed."},
      // The walk of the job's phases fails after the first, which the reset
      // took for the end of them: its batch is not committed.
      {"JCPHASE", {.after = 1}, [] { return !ResetDrawFigures("J100"); }, " (11) Reading JCPhase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    shown.clear();
    titles.clear();
    {
      // The fault lives as long as this block. It has to be gone before the counts below, which
      // read the same tables.
      tlytest::FailingReads damaged(c.table, c.fault);
      EXPECT_TRUE(c.failed());
    }
    // Exactly one message: a routine that told of the failure at two levels would fail here.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], tlytest::kDamagedPage + c.said);
    EXPECT_EQ(titles.back(), "Record Retrieval Error");
    EXPECT_EQ(count("JCPHASE", "JobID='J100'"), 2);
    EXPECT_EQ(count("JCBILLCODE", "JobID='J100'"), 0);
    // The draw set up above is still there, so the reset of the first phase was not kept when the
    // walk failed on the next one.
    EXPECT_EQ(count("JCPHASE", "DrawAmount1<>0"), 1);
  }
}

TEST_F(JobRows, ResetRenumberRetainageAndTracking) {
  std::vector<std::int32_t> ids;
  // The phases are named P5 to P1 at positions 20 to 24, against the order of their names, so
  // numbering them by name instead of by position would give 5,4,3,2,1.
  for (int i = 0; i < 5; ++i) ids.push_back(addPhase("J", ("P" + std::to_string(5 - i)).c_str(), static_cast<std::uint16_t>(20 + i), 100));
  CLEAR(JCP);
  JCP.RecordID = ids[0];
  db::GET(JCPHASE, JCP_KEYRECORDID);
  // The draw figures are numbered fields; one further along and a quantity are set too, so a reset
  // that cleared the first amount alone would be noticed.
  JCP.DrawAmount1 = 5;
  JCP.DrawAmount14 = 6;
  JCP.DrawQuantity3 = 7;
  db::PUT(JCPHASE);
  EXPECT_TRUE(ResetDrawFigures("J"));
  EXPECT_EQ(count("JCPHASE", "DrawAmount1<>0 OR DrawAmount14<>0 OR DrawQuantity3<>0"), 0);
  EXPECT_TRUE(RenumberPhases("J"));
  EXPECT_EQ(order("J"), "1,2,3,4,5");
  EXPECT_TRUE(ForceRetainage("J", 5));
  EXPECT_EQ(count("JCPHASE", "AIARetainage=5"), 5);

  // Tracking on: approved change orders land on their phases (a single
  // phase, or each detail's own); pending ones do not.
  const auto a = addChangeOrder("J", "Approved", 30, ids[1]);
  (void)a;
  // The order is tied to no phase of the job; its details carry the phases, so 20 goes to ids[2]
  // and 30 to ids[3] instead of the header's 50 to one phase.
  const auto split = addChangeOrder("J", "Approved", 50, 999999999);
  addDetail(split, "J", "0100L", 20, 0, ids[2]);
  addDetail(split, "J", "0200L", 30, 0, ids[3]);
  addChangeOrder("J", "Pending", 70, ids[4]);
  EXPECT_TRUE(TrackChangeOrdersInPhases("J", true));
  auto phase = [](std::int32_t id) {
    CLEAR(JCP);
    JCP.RecordID = id;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    return rt::Decimal(JCP.ChangeOrderAmount).toString() + "/" + rt::Decimal(JCP.OriginalContractAmount).toString();
  };
  // Tracking splits the contract amount without changing it: 100.00 less the approved 30.00 leaves
  // 70.00 as the original, and the two still add up to 100.00. A pending order leaves its phase at
  // 0.00 and 100.00.
  EXPECT_EQ(phase(ids[1]), "30.00/70.00");
  EXPECT_EQ(phase(ids[2]), "20.00/80.00");
  EXPECT_EQ(phase(ids[3]), "30.00/70.00");
  EXPECT_EQ(phase(ids[4]), "0.00/100.00");
  EXPECT_TRUE(TrackChangeOrdersInPhases("J", false));
  EXPECT_EQ(count("JCPHASE", "ChangeOrderAmount<>0"), 0);
  // The contract amount is the same after tracking was switched on and off again.
  EXPECT_EQ(count("JCPHASE", "ContractAmount<>10000"), 0);
}

// --- budget lines and change orders --------------------------------------------

TEST_F(JobRows, ChangeOrderRecalculationCountsApprovedAndInternalOnly) {
  // The budget and contract of the S line differ on purpose for the check: its budget is rebuilt
  // from the original contract, 1000 + 100 = 1100, not from 900. The L line starts from its
  // original budget, 500 + 40 = 540.
  addLine("J100", "0100", "S", 900, 1000);
  addLine("J100", "0200", "L", 500);
  addLine("J200", "0100", "S", 900, 1000);
  addDetail(addChangeOrder("J100", "Approved", 100), "J100", "0100S", 100, 2);
  addDetail(addChangeOrder("J100", "Internal", 40), "J100", "0200L", 40, 1);
  addDetail(addChangeOrder("J100", "Pending", 300), "J100", "0100S", 300);
  addDetail(addChangeOrder("J100", "Rejected", 300), "J100", "0200L", 300);
  addDetail(987654, "J100", "0200L", 1000);  // its header is gone
  rt::Decimal contract;
  // Starting from 10000, only the approved 100 reaches the contract. The internal order's 40
  // changes its line's budget but not the contract, and the detail without a header counts
  // nowhere.
  ASSERT_TRUE(RecalculateChangeOrders("J100", rt::Decimal(10000), contract));
  EXPECT_EQ(contract.toString(), "10100.00");
  readLine("J100", "0100S");
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "1100.00");
  EXPECT_EQ(rt::Decimal(JCC.ChangeOrderUnits).toString(), "2.0000");
  readLine("J100", "0200L");
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "540.00");
  readLine("J200", "0100S");
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "900.00");
}

TEST_F(JobRows, ApprovedChangesGiveTheCurrentContract) {
  addChangeOrder("J100", "Approved", 1000);
  // A negative approved amount lowers the contract: 10000 + 1000 - 250 = 10750. The internal order
  // and the other job's order are left out.
  addChangeOrder("J100", "Approved", -250);
  addChangeOrder("J100", "Internal", 500);
  addChangeOrder("J200", "Approved", 7);
  EXPECT_EQ((rt::Decimal(10000) + ApprovedChangeOrderTotal("J100")).toString(), "10750.00");
}

TEST_F(JobRows, ActivationCountsOnlyLinesThatChange) {
  addLine("J100", "0100", "L", 1);
  addLine("J100", "0200", "L", 1);
  addLine("J200", "0100", "L", 1);
  // New lines are active already, so switching them on changes none and the count is 0, not 2.
  EXPECT_EQ(SetAllBudgetLinesActive("J100", true), 0);
  EXPECT_EQ(ActivationMessage(0), "Changes were made to no budget records.");
  EXPECT_EQ(SetAllBudgetLinesActive("J100", false), 2);
  EXPECT_EQ(ActivationMessage(2), "Changes were made to 2 budget records.");
  EXPECT_EQ(ActivationMessage(1), "Changes were made to one budget record.");
  EXPECT_EQ(count("JCCOST", "Inactive=1"), 2);
  EXPECT_EQ(count("JCCOST", "JobID='J200' AND Inactive=0"), 1);
}

TEST_F(JobRows, DeletingALineTakesItsNotesAndLogRowOrNothing) {
  // With this setting the delete also writes a row to the user log, which is what makes the log
  // checks below meaningful.
  GLO.LOGUSERACTIVITY = 2;
  addLine("J100", "0100", "L", 1);
  Access_NOTES.PrimeRecord();
  NOTE.FileName = "JCCost";
  // A line's notes are found by job and mask run together, "J100" and "0100L". The second note
  // belongs to 0200L and must outlive the delete.
  NOTE.EntityID = "J1000100L";
  ASSERT_EQ(Access_NOTES.Insert(), 0);
  Access_NOTES.PrimeRecord();
  NOTE.FileName = "JCCost";
  NOTE.EntityID = "J1000200L";
  ASSERT_EQ(Access_NOTES.Insert(), 0);
  failOn("JCCOST", "DELETE");
  // DeleteBudgetLine takes no argument and works on the line in JCC, so the line has to be loaded
  // first, and again after the failed attempt.
  readLine("J100", "0100L");
  EXPECT_FALSE(DeleteBudgetLine());
  // The line, its notes and the log row stand or fall together: with the line's delete refused,
  // both notes are still there and nothing was logged.
  EXPECT_EQ(count("NOTES", "1=1"), 2);
  EXPECT_EQ(count("USERLOG", "1=1"), 0);
  ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER fail_DELETE"));
  readLine("J100", "0100L");
  EXPECT_TRUE(DeleteBudgetLine());
  EXPECT_EQ(count("JCCOST", "1=1"), 0);
  EXPECT_EQ(count("NOTES", "1=1"), 1);
  EXPECT_EQ(count("USERLOG", "Description='Deleted Budget Line Item: Job J100, Cost Code 0100L'"), 1);
}

TEST_F(JobRows, PostedLinesStayAndStrayRowsOfOtherJobsToo) {
  addLine("J100", "0100", "L", 1);
  // Units alone count as a posting; the line has no cost posted here.
  JCC.UnitsToDate = 1;
  db::PUT(JCCOST);
  EXPECT_TRUE(BudgetLineHasPostings());
  // Stray rows: a blank record id here, a blank mask of another job (its
  // own form's business), an ownerless row.
  addLine("J100", "0200", "L", 1);
  JCC.RecordID = "";
  db::PUT(JCCOST);
  addLine("J200", "0200", "L", 1);
  JCC.EntryMask = "";
  db::PUT(JCCOST);
  addLine("", "X", "", 1);
  JCC.EntryMask = "";
  db::PUT(JCCOST);
  // For J100 this removes its own line with the blank record id and the row without a job. The row
  // of J200 stays although its mask is blank.
  EXPECT_TRUE(RemoveStrayBudgetRows("J100"));
  EXPECT_EQ(count("JCCOST", "JobID='J100'"), 1);
  EXPECT_EQ(count("JCCOST", "JobID='J200'"), 1);
  EXPECT_EQ(count("JCCOST", "JobID=''"), 0);
}

TEST(DepartmentHandOver, KeptOnceSetAndNeverCon) {
  tlyjc::DepartmentSegment.set(rt::FString<5>(""));
  // "CON" is ignored and leaves the segment empty. The first real department is kept, so the later
  // "08" does not replace "07".
  HandOverDepartment("CON");
  EXPECT_EQ(tlyjc::DepartmentSegment.get().clip(), "");
  HandOverDepartment("07");
  HandOverDepartment("08");
  EXPECT_EQ(tlyjc::DepartmentSegment.get().clip(), "07");
  // The segment is global and outlives the test, so it is put back to empty for the next one.
  tlyjc::DepartmentSegment.set(rt::FString<5>(""));
}

// --- purchase orders from budget lines --------------------------------------

class BudgetOrders : public JobRows {
 protected:
  void SetUp() override {
    JobRows::SetUp();
    // The settings row makes orders take their numbers from 500 upwards; the tests read it back to
    // see how far the counter went.
    Access_SYSTEMS.PrimeRecord();
    SYS.AutoPONumbering = 1;
    SYS.NextPONumber = 500;
    ASSERT_EQ(Access_SYSTEMS.Insert(), 0);
    for (int v : {1, 2, 3}) {
      Access_APVENDOR.PrimeRecord();
      APV.VendorID = static_cast<std::uint32_t>(v);
      APV.VendorName = "Vendor " + std::to_string(v);
      ASSERT_EQ(Access_APVENDOR.Insert(), 0);
    }
  }
  // Each tuple is a vendor, its rank for the item (1 comes first) and the number of units in one
  // purchase unit.
  void item(const char* id, std::vector<std::tuple<int, int, double>> vendors) {
    Access_INMASTER.PrimeRecord();
    INM.ItemID = id;
    INM.Description = std::string("Item ") + id;
    ASSERT_EQ(Access_INMASTER.Insert(), 0);
    for (const auto& [vendor, rank, units] : vendors) {
      Access_INVENDOR.PrimeRecord();
      INV.ItemID = id;
      INV.VendorID = vendor;
      INV.Priority = static_cast<std::uint8_t>(rank);
      INV.UnitsPerPurchaseUnit = units;
      INV.Cost = 2;
      INV.PurchaseUnit = "BOX";
      ASSERT_EQ(Access_INVENDOR.Insert(), 0);
    }
  }
  void line(const char* code, const char* itemId, int vendor, double units) {
    addLine("J100", code, "M", 1);
    // addLine has left JCC on the new row, so these fields are added to it and written back.
    JCC.ItemID = itemId;
    JCC.VendorNo = vendor;
    JCC.CurrentUnitBudget = rt::Decimal::fromDouble(units, 4);
    db::PUT(JCCOST);
  }
};

TEST_F(BudgetOrders, VendorsAreMatchedRankedAndZeroUnitsLeftOut) {
  item("LONG-ITEM-ID-OF-25-CHARS!", {{1, 2, 10}, {2, 1, 10}, {3, 1, 4}});
  item("NOVENDOR", {});
  item("ZERO", {{1, 1, 0}});
  // A vendor named on the line wins over the ranks: vendor 1 is taken though it ranks second, and
  // 20 units at 10 to a box are 2 boxes.
  line("0100", "LONG-ITEM-ID-OF-25-CHARS!", 1, 20);  // its own vendor
  // Without a vendor of its own the line goes to every vendor of the best rank. Vendors 2 and 3
  // tie, so this line makes two order lines, the one for vendor 3 being 20 / 4 = 5 boxes.
  line("0200", "LONG-ITEM-ID-OF-25-CHARS!", 0, 20);  // two vendors of rank 1
  line("0300", "NOVENDOR", 0, 5);
  line("0400", "MISSING", 0, 5);
  line("0500", "ZERO", 0, 5);
  std::vector<std::string> skipped;
  auto lines = GatherBudgetOrderLines("J100", skipped);
  ASSERT_EQ(lines.size(), 3u);
  // A line is reported as skipped when its vendor has 0 units to the purchase unit, which gives
  // nothing to divide by. Items without a vendor or without a master row are left out but not
  // reported.
  EXPECT_EQ(skipped, std::vector<std::string>{"0500M"});
  EXPECT_EQ(lines[0].vendor, 1);
  EXPECT_EQ(lines[0].quantity.toString(), "2.00000");
  EXPECT_EQ(lines[1].vendor, 2);
  EXPECT_EQ(lines[2].vendor, 3);
  EXPECT_EQ(lines[2].quantity.toString(), "5.00000");
  // One order per vendor, so three order lines for three vendors become three orders, numbered 500
  // to 502.
  EXPECT_EQ(WriteBudgetOrders("J100", lines), 3);
  EXPECT_EQ(count("POMASTER", "1=1"), 3);
  EXPECT_EQ(count("PODETAIL", "ItemID='LONG-ITEM-ID-OF-25-CHARS!'"), 3);
  EXPECT_EQ(count("POMASTER", "PONumber IN ('500','501','502')"), 3);
  // Read again because the link to the order line is written to the stored budget line.
  readLine("J100", "0100M");
  EXPECT_NE(JCC.PurchaseOrderDetailID, 0);
  // A second run makes new orders and the lines point at the newer ones.
  const auto first = JCC.PurchaseOrderDetailID;
  lines = GatherBudgetOrderLines("J100", skipped);
  EXPECT_EQ(WriteBudgetOrders("J100", lines), 3);
  readLine("J100", "0100M");
  EXPECT_GT(JCC.PurchaseOrderDetailID, first);
}

TEST_F(BudgetOrders, OneVendorOneOrderWithNumberedLinesAndNumberingOff) {
  // The settings table holds one row here, so setting to the start and taking the next row loads
  // it, ready for the change and PUT.
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.AutoPONumbering = 0;
  db::PUT(SYSTEMS);
  item("A", {{1, 1, 1}});
  line("0100", "A", 1, 1);
  line("0200", "A", 1, 2);
  line("0300", "A", 1, 3);
  std::vector<std::string> skipped;
  auto lines = GatherBudgetOrderLines("J100", skipped);
  // Three lines for one vendor share one order, and its detail lines are numbered 1 to 3. With
  // numbering off the order's number stays blank.
  EXPECT_EQ(WriteBudgetOrders("J100", lines), 1);
  EXPECT_EQ(count("POMASTER", "PONumber=''"), 1);
  EXPECT_EQ(count("PODETAIL", "LineNo IN (1,2,3)"), 3);
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  // The counter is read back from the table and has not moved, as no number was handed out.
  EXPECT_EQ(SYS.NextPONumber, 500u);
}

TEST_F(BudgetOrders, ABudgetLineThatCannotBeWrittenLeavesNoOrder) {
  item("A", {{1, 1, 1}});
  line("0100", "A", 1, 1);
  // Must come after line(), which itself updates JCCOST. It stops the write of the order's link
  // into the budget line.
  failOn("JCCOST", "UPDATE");
  std::vector<std::string> skipped;
  auto lines = GatherBudgetOrderLines("J100", skipped);
  EXPECT_EQ(WriteBudgetOrders("J100", lines), -1);
  EXPECT_EQ(count("POMASTER", "1=1"), 0);
  EXPECT_EQ(count("PODETAIL", "1=1"), 0);
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  // The order number is taken back along with the order and its details, so the failed run leaves
  // no gap in the numbering.
  EXPECT_EQ(SYS.NextPONumber, 500u);
}

// --- customers, dates, wages, attachments -----------------------------------

TEST(CustomerTexts, OwnerNameAndImportantNoteWrapping) {
  // The part after the semicolon is moved to the front and the blanks around it are dropped; a
  // name without a semicolon is left as it is.
  EXPECT_EQ(OwnerNameFromCustomer("Smith;  John"), "John Smith");
  EXPECT_EQ(OwnerNameFromCustomer("Acme Builders"), "Acme Builders");
  // 49 letters, a space and "b" make 51 characters, so the text breaks at the space in position 50
  // and "|" takes its place. Text that is short enough comes back unchanged.
  const std::string text(49, 'a');
  EXPECT_EQ(WrapNoteForNotice(text + " b c"), text + "|b c");
  EXPECT_EQ(WrapNoteForNotice("short text"), "short text");
}

TEST_F(JobRows, DepartmentGoesIntoEveryBudgetAccountOfTheJob) {
  tlyjc::DepartmentLayout l;
  // The layout cuts the account into 2, 2 and 4 characters: "10", "20", "5000". Mode 2 replaces
  // the middle part, so department "07" turns 10205000 into 10075000. The same account in J200
  // must not change.
  l.mode = 2;
  l.a = 2;
  l.b = 2;
  l.r = 4;
  addLine("J100", "0100", "L", 1);
  JCC.ControlAccount = "10205000";
  db::PUT(JCCOST);
  addLine("J200", "0100", "L", 1);
  JCC.ControlAccount = "10205000";
  db::PUT(JCCOST);
  EXPECT_TRUE(SpliceDepartmentIntoBudgetLines("J100", "07", l));
  EXPECT_EQ(count("JCCOST", "JobID='J100' AND ControlAccount='10075000'"), 1);
  EXPECT_EQ(count("JCCOST", "JobID='J200' AND ControlAccount='10205000'"), 1);
}

// A drop list learns a value it does not hold yet: a list that cannot all be
// read (a damaged page after its first value) is no proof that the value is
// new, so nothing is added and the failure is told (before, "Sonoma" was
// added a second time); nor does such a list offer some of its values.
TEST_F(JobRows, ADropListThatCannotBeReadLearnsAndOffersNothing) {
  db::SHARE(DROPLIST);
  for (const char* v : {"Marin", "Sonoma"}) {
    Access_DROPLIST.PrimeRecord();
    DPL.FieldName = "JCH County";
    DPL.StringVal = v;
    ASSERT_EQ(Access_DROPLIST.Insert(), 0) << rt::ERROR();
  }
  // Called before the damaged reads and again after them, so the second call returns the messages
  // of those two calls alone.
  db::ERRORCLASS::recorded(true);
  {
    tlytest::FailingReads damaged("DROPLIST", {.after = 1, .stays = true});
    EXPECT_FALSE(LearnDropListValue("JCH County", "Sonoma"));
    // The first value could be read, yet nothing is offered; a list holding "Marin" alone would
    // look complete.
    EXPECT_EQ(DropListValues("JCH County"), std::vector<std::string>{});
  }
  const auto told = db::ERRORCLASS::recorded(true);
  // One message for the attempt to learn and one for the attempt to list.
  ASSERT_EQ(told.size(), 2u);
  for (const auto& m : told) EXPECT_EQ(m.text, tlytest::toldReading("DropList"));
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County' AND StringVal='Sonoma'"), 1);
  EXPECT_EQ(DropListValues("JCH County"), (std::vector<std::string>{"Marin", "Sonoma"}));
  db::CLOSE(DROPLIST);
}

// Budget lines that cannot all be read keep their accounts, every one: a
// department spliced into some of them would pass for all.
TEST_F(JobRows, ADepartmentOverLinesThatCannotBeReadChangesNone) {
  tlyjc::DepartmentLayout l;
  l.mode = 2;
  l.a = 2;
  l.b = 2;
  l.r = 4;
  for (const char* code : {"0100", "0200"}) {
    addLine("J100", code, "L", 1);
    JCC.ControlAccount = "10205000";
    db::PUT(JCCOST);
  }
  db::ERRORCLASS::recorded(true);
  {
    // The first line is read before the fault strikes, so a routine that wrote as it read would
    // already have changed it.
    tlytest::FailingReads damaged("JCCOST", {.after = 1, .stays = true});
    EXPECT_FALSE(SpliceDepartmentIntoBudgetLines("J100", "07", l));
  }
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCost")});
  EXPECT_EQ(count("JCCOST", "JobID='J100' AND ControlAccount='10205000'"), 2);
}

// The company's default budget lines go into a new job once each, with
// their code's defaults and the department in the ledger account by the
// company's department mode.
TEST_F(JobRows, DefaultBudgetTakesTheCodesDefaultsAndTheDepartmentByMode) {
  db::SHARE(LIMLIST);
  db::SHARE(JCCODE);
  // The list entries are code and type in one text, and this length says where the code ends:
  // "0100L" is code 0100, type L.
  COSTCODELEN = 4;
  // The amount is held in cents, so 123456 stands for 1,234.56.
  auto defaultLine = [](const char* text, std::uint32_t cents) {
    Access_LIMLIST.PrimeRecord();
    LL.LimitFile = "DefaultBud";
    LL.StringValue = text;
    LL.NumericValue = cents;
    ASSERT_EQ(Access_LIMLIST.Insert(), 0) << rt::ERROR();
  };
  defaultLine("0100L   ", 123456);
  defaultLine("0200S   ", 50000);
  defaultLine("0300M   ", 100);  // no such code: made all the same, without defaults
  Access_JCCODE.PrimeRecord();
  JCD.CostCode = "0100";
  JCD.Description = "Site labor";
  JCD.LaborControl = "10-20-500";
  JCD.LaborBurden = 7.125;  // stored rounded half away from zero
  ASSERT_EQ(Access_JCCODE.Insert(), 0);
  Access_JCCODE.PrimeRecord();
  JCD.CostCode = "0200";
  JCD.SubcontractControl = "10-20-600";
  ASSERT_EQ(Access_JCCODE.Insert(), 0);
  struct Case {
    const char* job;
    int mode;
    const char* labor;
    const char* subcontract;
  };
  // Segments of 3 ("10-"), 2 and 4 characters; department 77.
  const Case cases[] = {{"J500", 0, "10-20-500", "10-20-600"},
                        {"J502", 2, "10-77-500", "10-77-600"},
                        {"J503", 3, "10-2077", "10-2077"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    // CreateDefaultBudget is not given the job: it takes it, with its department, from the JCH
    // buffer.
    CLEAR(JCH);
    JCH.JobID = c.job;
    JCH.DepartmentID = "77";
    tlyjc::DepartmentLayout l;
    if (c.mode) {
      // The settings are filled in the buffer only; DepartmentLayoutFromSettings builds the layout
      // from there, so they must be set before it is called.
      CLEAR(SYS);
      SYS.UseDepartments = 1;
      SYS.DepartmentPosition = static_cast<std::uint8_t>(c.mode);
      SYS.AccountSegment1 = 3;
      SYS.AccountSegment2 = 2;
      SYS.AccountSegment3 = 4;
      l = tlyjc::DepartmentLayoutFromSettings();
    }
    EXPECT_EQ(CreateDefaultBudget(l), 3);
    const std::string job = std::string("JobID='") + c.job + "'";
    EXPECT_EQ(count("JCCOST", (job + " AND CostType='L' AND Description='Site labor' AND ControlAccount='" + c.labor +
                               "' AND PercentBurden=713 AND OriginalBudget=123456 AND CurrentBudget=123456")
                                  .c_str()),
              1);
    // For a subcontract line the list's amount becomes the original contract. The labor line above
    // has it as original and current budget instead.
    EXPECT_EQ(count("JCCOST", (job + " AND CostType='S' AND OriginalContract=50000 AND ControlAccount='" +
                               c.subcontract + "'")
                                  .c_str()),
              1);
    EXPECT_EQ(count("JCCOST", (job + " AND CostType='M' AND OriginalContract=0 AND Description=''").c_str()), 1);
    // A second run adds only what the job lacks.
    EXPECT_EQ(CreateDefaultBudget(l), 0);
    EXPECT_EQ(count("JCCOST", job.c_str()), 3);
  }
  db::CLOSE(JCCODE);
  db::CLOSE(LIMLIST);
}

// A default budget whose list, job lines or dictionary cannot be read is not
// made from what was read: no line for the new job, one message naming the
// table, whichever read failed (the list's first row, a row in the middle of
// the list, the job's line, a code's dictionary row).
TEST_F(JobRows, DefaultBudgetOverAFailedReadWritesNothingAndTellsOnce) {
  db::SHARE(LIMLIST);
  db::SHARE(JCCODE);
  COSTCODELEN = 4;
  for (const char* text : {"0100L   ", "0200M   ", "0300S   ", "0400E   "}) {
    Access_LIMLIST.PrimeRecord();
    LL.LimitFile = "DefaultBud";
    LL.StringValue = text;
    LL.NumericValue = 10000;
    ASSERT_EQ(Access_LIMLIST.Insert(), 0) << rt::ERROR();
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = rt::SUB(text, 1, 4);
    JCD.Description = "Code " + JCD.CostCode.clip();
    ASSERT_EQ(Access_JCCODE.Insert(), 0) << rt::ERROR();
  }
  struct Case {
    // The faults strike at the start of a table or after two good rows, so lines already gathered
    // when the read fails are covered too.
    const char* table;
    db::ReadFault fault;
    std::string told;
  } cases[] = {
      {"LIMLIST", {.after = 0, .stays = true}, tlytest::toldReading("LimList")},
      {"LIMLIST", {.after = 2, .stays = true}, tlytest::toldReading("LimList")},
      {"JCCOST", {.after = 0, .stays = false}, tlytest::toldReading("JCCost")},
      {"JCCODE", {.after = 0, .stays = true}, tlytest::toldReading("JCCode")},
      {"JCCODE", {.after = 2, .stays = false}, tlytest::toldReading("JCCode")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " after " + std::to_string(c.fault.after));
    // A fresh job for each case, J91 to J95, so lines left by one case could not be mistaken for
    // another's.
    const std::string job = "J9" + std::to_string(++n);
    CLEAR(JCH);
    JCH.JobID = job;
    db::ERRORCLASS::recorded(true);
    shown.clear();
    {
      tlytest::FailingReads damaged(c.table, c.fault);
      // The result is 0 here too, the same as for a job that lacks nothing, so the caller cannot
      // tell a failure by the number; the message tells it.
      EXPECT_EQ(CreateDefaultBudget(tlyjc::DepartmentLayout{}), 0);
    }
    EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{c.told});
    // The failure goes through the error class alone. A second message through the message handler
    // would tell the user twice.
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(count("JCCOST", ("JobID='" + job + "'").c_str()), 0);
  }
  // Read whole, the same list gives the job its four lines with their descriptions.
  CLEAR(JCH);
  JCH.JobID = "J99";
  // The same list and dictionary without a fault, which shows that the zeros above come from the
  // failed reads and not from the set-up.
  EXPECT_EQ(CreateDefaultBudget(tlyjc::DepartmentLayout{}), 4);
  EXPECT_EQ(count("JCCOST", "JobID='J99' AND Description LIKE 'Code 0%' AND OriginalBudget=10000"), 4);  // 10000 cents, 100.00
  db::CLOSE(JCCODE);
  db::CLOSE(LIMLIST);
}

// The figures under the budget and change-order lists, the count text and
// the rows' colours.
TEST_F(JobRows, ListFiguresStatusSumsCountTextAndColours) {
  addLine("J100", "0100", "L", 100);
  addLine("J100", "0200", "M", 400);
  // JCC is still on the 0200M line, so the cost of 50 goes to that one.
  JCC.CostToDate = rt::Decimal(50);
  db::PUT(JCCOST);
  addLine("J200", "0100", "L", 999);  // another job's
  BudgetFigures b;
  ASSERT_TRUE(ReadBudgetFigures("J100", b));
  EXPECT_EQ(b.lines, 2);
  EXPECT_EQ(b.current, rt::Decimal(500));
  EXPECT_EQ(b.costToDate, rt::Decimal(50));
  struct Order {
    const char* status;
    int contract, budget;
  };
  // Every amount is different, so a sum credited to the wrong status cannot come out right by
  // chance.
  for (const Order& o : {Order{"Internal", 40, 50}, Order{"Approved", 1000, 800}, Order{"Pending", 200, 100},
                         Order{"Rejected", 300, 250}, Order{"Void", 70, 60}}) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = "J100";
    JCCOH.Status = o.status;
    JCCOH.ApprovedAmt = rt::Decimal(o.contract);
    JCCOH.BudgetAmt = rt::Decimal(o.budget);
    ASSERT_EQ(Access_JCCOH.Insert(), 0);
  }
  ChangeOrderFigures c;
  ASSERT_TRUE(ReadChangeOrderFigures("J100", c));
  // The count takes in all five orders, the void one too, while the void order's 70 and 60 are
  // missing from the totals below.
  EXPECT_EQ(c.count, 5);
  EXPECT_EQ(c.internalBudget, rt::Decimal(50));  // an internal order has no contract sum
  EXPECT_EQ(c.approvedContract, rt::Decimal(1000));
  EXPECT_EQ(c.pendingBudget, rt::Decimal(100));
  EXPECT_EQ(c.rejectedContract, rt::Decimal(300));
  // The grand totals foot with the status sums above them: 1000 + 200 + 300,
  // and 50 + 800 + 100 + 250 (the internal order's 40 changes no contract).
  EXPECT_EQ(c.totalContract, rt::Decimal(1500));
  EXPECT_EQ(c.totalBudget, rt::Decimal(1200));
  ChangeOrderFigures none;
  // A job without change orders is a successful read with a count of 0, not a failure.
  ASSERT_TRUE(ReadChangeOrderFigures("J999", none));
  EXPECT_EQ(none.count, 0);

  for (auto [n, text] : {std::pair{0, "0 Records"}, {1, "1 Record"}, {2, "2 Records"}, {1250, "1,250 Records"}})
    EXPECT_EQ(RecordCountText(n), text);

  struct Colour {
    int cost, budget;
    bool inactive;
    std::int64_t fg, selFg;
  };
  // Cost above budget decides first: 150 against 100 gets the overrun colours although the line is
  // inactive. An inactive line within budget has its own colours, and cost equal to budget is no
  // overrun.
  for (const Colour& k : {Colour{150, 100, true, 255, 13421823}, Colour{50, 100, true, 32768, 65280},
                          Colour{100, 100, false, -1, -1}}) {
    const ui::CellStyle st = BudgetLineStyle(rt::Decimal(k.cost), rt::Decimal(k.budget), k.inactive);
    EXPECT_EQ(st.fg, k.fg) << k.cost;
    EXPECT_EQ(st.selFg, k.selFg) << k.cost;
  }
  // Approved and void orders get no colours of their own, so the two look alike in the list.
  for (auto [status, fg, selFg] : {std::tuple{"Internal", 16711680, 16776960}, {"Pending", 32768, 65280},
                                   {"Rejected", 255, 13816575}, {"Approved", -1, -1}, {"Void", -1, -1}}) {
    EXPECT_EQ(ChangeOrderStyle(status).fg, fg) << status;
    EXPECT_EQ(ChangeOrderStyle(status).selFg, selFg) << status;
  }
}

// The manager form's main marker: the job's other main manager loses the
// mark, the job takes the new one's name, and the marker is used once.
TEST_F(JobRows, AMainManagerMarkerClearsTheOtherMarkAndNamesTheJobsManager) {
  db::SHARE(JCMANAGER);
  db::SHARE(PREMP);
  for (auto [id, name] : {std::pair{1u, "Ana Ruiz"}, {2u, "Ben Okafor"}}) {
    Access_PREMP.PrimeRecord();
    PRE.EmployeeID = id;
    PRE.FullName = name;
    ASSERT_EQ(Access_PREMP.Insert(), 0);
  }
  auto manager = [](const char* job, std::uint32_t employee, const char* type, int main) {
    Access_JCMANAGER.PrimeRecord();
    JCM.JobID = job;
    JCM.EmployeeID = employee;
    JCM.Type = type;
    (std::string(type) == "Project Manager" ? JCM.MainManager : JCM.MainSuper) = static_cast<std::uint8_t>(main);
    EXPECT_EQ(Access_JCMANAGER.Insert(), 0);
    return JCM.RecordID;
  };
  manager("J100", 1, "Project Manager", 1);
  // Both project managers are marked at this point, as when the second has just been saved as main
  // and the first has not yet lost the mark.
  const auto second = manager("J100", 2, "Project Manager", 1);
  manager("J100", 1, "Superintendent", 1);  // the other role keeps its mark
  manager("J200", 1, "Project Manager", 1);  // another job's too
  CLEAR(JCH);
  JCH.JobID = "J100";
  JCH.ProjectManager = "Ana Ruiz";
  // The marker holds the record id of the manager row that is to stay main, not the employee's
  // number.
  tlyjc::NewMainManagerID.set(static_cast<std::uint32_t>(second));
  std::int32_t failed = 0;
  EXPECT_TRUE(ApplyMainManagerMarkers(&failed));
  EXPECT_EQ(failed, 0);
  // The name comes from the employee record behind the marked row and is put into the JCH buffer.
  EXPECT_EQ(JCH.ProjectManager.clip(), "Ben Okafor");
  EXPECT_EQ(count("JCMANAGER", "JobID='J100' AND MainManager=1"), 1);
  EXPECT_EQ(count("JCMANAGER", "JobID='J100' AND EmployeeID=2 AND MainManager=1"), 1);
  EXPECT_EQ(count("JCMANAGER", "MainSuper=1"), 1);
  EXPECT_EQ(count("JCMANAGER", "JobID='J200' AND MainManager=1"), 1);
  // The marker is set back to 0 once applied, which is why the second call finds nothing to do and
  // returns false.
  EXPECT_EQ(tlyjc::NewMainManagerID.get(), 0u);
  EXPECT_FALSE(ApplyMainManagerMarkers());  // used once
  db::CLOSE(PREMP);
  db::CLOSE(JCMANAGER);
}

TEST_F(JobRows, LastDateWorkedSkipsVoidedTransactions) {
  auto detail = [](const char* job, rt::Date d, std::int32_t trans) {
    Access_PRDETAIL.PrimeRecord();
    PRDET.JobID = job;
    PRDET.Date = d;
    PRDET.TransID = trans;
    ASSERT_EQ(Access_PRDETAIL.Insert(), 0);
  };
  auto trans = [](bool voided) {
    Access_PRTRANS.PrimeRecord();
    PRTR.Voided = voided;
    EXPECT_EQ(Access_PRTRANS.Insert(), 0);
    return PRTR.TransID;
  };
  // Starts as true so that the false expected below must have come from the routine.
  bool any = true;
  EXPECT_EQ(LatestDateWorked("J100", any), 0);
  EXPECT_FALSE(any);
  const auto v = trans(true), ok = trans(false);
  detail("J100", 80000, v);
  // The date is 0 both for a job never worked on and for one with voided work alone; `any` tells
  // the two apart.
  EXPECT_EQ(LatestDateWorked("J100", any), 0);  // only voided work
  EXPECT_TRUE(any);
  detail("J100", 79000, ok);
  detail("J100", 81000, v);
  detail("J200", 90000, ok);
  // 81000 is later but voided and 90000 belongs to J200, so 79000 is the latest date that counts.
  EXPECT_EQ(LatestDateWorked("J100", any), 79000);
}

TEST_F(JobRows, AWageRowGoesWithItsFringeTable) {
  auto wage = [](const char* craft) {
    Access_JCWAGE.PrimeRecord();
    JCW.JobID = "J100";
    JCW.CertifiedID = craft;
    EXPECT_EQ(Access_JCWAGE.Insert(), 0);
    return JCW.RecordID;
  };
  const auto withTable = wage("CARP"), without = wage("ELEC");
  Access_PRUNTABL.PrimeRecord();
  PRUT.JobID = "J100";
  // The fringe table belongs to the wage row by job and craft; its detail rows hang on it by the
  // table's id. ELEC has no table, and its row can be deleted without one.
  PRUT.CertifiedID = "CARP";
  ASSERT_EQ(Access_PRUNTABL.Insert(), 0);
  for (int i = 1; i <= 2; ++i) {
    Access_PRUNDET.PrimeRecord();
    PRUD.TableID = PRUT.TableID;
    PRUD.FringeID = static_cast<std::uint8_t>(i);
    ASSERT_EQ(Access_PRUNDET.Insert(), 0);
  }
  EXPECT_TRUE(DeleteWageRow(without));
  EXPECT_EQ(count("JCWAGE", "1=1"), 1);
  EXPECT_EQ(count("PRUNTABL", "1=1"), 1);
  // The table's delete is refused; the two detail rows and the wage row must then still be there,
  // as the whole delete is one unit.
  failOn("PRUNTABL", "DELETE");
  EXPECT_FALSE(DeleteWageRow(withTable));
  EXPECT_EQ(count("PRUNDET", "1=1"), 2);
  EXPECT_EQ(count("JCWAGE", "1=1"), 1);
  ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER fail_DELETE"));
  EXPECT_TRUE(DeleteWageRow(withTable));
  // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
  EXPECT_EQ(count("JCWAGE", "1=1") + count("PRUNTABL", "1=1") + count("PRUNDET", "1=1"), 0);
}

TEST(Attachments, TypeFromTheExtension) {
  // The type comes from what follows the last dot of the file name, in either case. A dot in a
  // folder's name is no extension: "C:\a.b\README" is Other, while the folder v1.2 does not stop
  // plan.PDF from being a PDF.
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {{"C:\\docs\\plan.pdf", "PDF"},     {"C:\\v1.2\\plan.PDF", "PDF"},  {"scan.tiff", "Bitmap"},
               {"a.bmp", "Bitmap"},               {"a.jpeg", "Bitmap"},           {"a.gif", "Bitmap"},
               {"memo.docx", "DOC"},              {"deck.pptx", "PPT"},           {"notes.txt", "TXT"},
               {"sheet.xlsx", "XL"},              {"page.html", "WebPage"},       {"README", "Other"},
               {"C:\\a.b\\README", "Other"},      {"archive.zip", "Other"}};
  for (const auto& c : cases) EXPECT_EQ(AttachmentType(c.path), c.type) << c.path;
}

TEST_F(JobRows, AttachmentsByNameCaptionedByTheSettingAndStoredWhole) {
  // The comma and the blanks are part of the name; the caption must hold it whole, not cut at the
  // comma.
  const std::string a = dir_.file("plan, rev 2.pdf");
  const std::string b = dir_.file("photo.jpg");
  // The temporary stream is closed at the end of the statement, so the content is on disk before
  // the file is attached.
  std::ofstream(a) << "pdf";
  std::ofstream(b) << "jpg";
  EXPECT_EQ(AddJobAttachments("J100", {a, b}), 2);
  EXPECT_EQ(count("IMAGES", "Type='JCHeader' AND StringID='J100' AND Caption='plan, rev 2.pdf' AND ImageType='PDF'"), 1);
  EXPECT_EQ(count("IMAGES", "Caption='photo.jpg' AND ImageType='Bitmap'"), 1);
  // Another caption setting names the job instead.
  std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nAttachmentCaption=J\n";
  EXPECT_EQ(AttachmentCaption(a, "J100"), "Job J100");
  // A file that cannot be read leaves no row.
  EXPECT_EQ(AddJobAttachments("J100", {dir_.file("missing.pdf")}), 0);
  EXPECT_EQ(count("IMAGES", "1=1"), 2);
  // Nor does a folder, never stored as an empty attachment: it is told why.
  shown.clear();
  EXPECT_EQ(AddJobAttachments("J100", {dir_.path()}), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"The file " + dir_.path() + " cannot be attached: it is a folder."});
  EXPECT_EQ(count("IMAGES", "1=1"), 2);
  CLEAR(IMG);
  IMG.Type = "JCHeader";
  IMG.StringID = "J100";
  // Positions on the first attachment of this job by type and id, to get a record id for the
  // delete.
  db::SET(IMG_KEYTYPESTRINGID, IMG_KEYTYPESTRINGID);
  db::NEXT(IMAGES);
  const auto id = IMG.RecordID;
  EXPECT_TRUE(DeleteAttachment(id));
  // Row and stored content are looked at separately, because deleting the row alone would leave
  // the content behind.
  EXPECT_FALSE(siblings::hasAttachmentContent(id));
  EXPECT_EQ(count("IMAGES", "1=1"), 1);
}

TEST_F(JobRows, ProgramsAndLaunchersAreNeverOpened) {
  const std::string script = dir_.file("notes.txt");
  // The name says text, but the first characters "#!" make it a script, so the content is looked
  // at as well as the extension.
  std::ofstream(script) << "#!/bin/sh\necho hi\n";
  const std::string text = dir_.file("plain.txt");
  std::ofstream(text) << "hello";
  EXPECT_TRUE(RunnableFile(script));
  EXPECT_FALSE(RunnableFile(text));
  // A pipe is looked into without waiting on it.
  const std::string pipe = dir_.file("pipe.txt");
  // Opening a pipe for reading normally waits for a writer, and there is none here; a check that
  // waited would hang this test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(RunnableFile(pipe));
  // These names are judged by extension alone, upper or lower case; no such files are made.
  for (const char* name : {"x.desktop", "x.sh", "x.EXE", "x.AppImage", "x.jar"}) EXPECT_TRUE(RunnableFile(name)) << name;
}

TEST(JobFormHelp, TopicPerTab) {
  EXPECT_EQ(JobFormHelpTopic(1), "html/JC_Job_Setup.htm#jc_js_general_tab");
  EXPECT_EQ(JobFormHelpTopic(8), "html/JC_Job_Setup.htm#jc_js_billings_phases_tab");
  EXPECT_EQ(JobFormHelpTopic(10), "html/JC_Job_Setup.htm#jc_js_user_defined_tab");
  EXPECT_EQ(JobFormHelpTopic(11), "html/JC_Job_Setup.htm#attachments_tab");
  // A tab number without a topic gives an empty text.
  EXPECT_EQ(JobFormHelpTopic(12), "");
}

TEST(TaxDefaults, LocalityFilterQuotesTheState) {
  EXPECT_EQ(LocalityFilter("CA"), "PRLO:StateID = 'CA'");
  // An empty state is filled to two blanks.
  EXPECT_EQ(LocalityFilter(""), "PRLO:StateID = '  '");
  // A quote inside the state is doubled, so it stays part of the text instead of ending it.
  EXPECT_EQ(LocalityFilter("O'"), "PRLO:StateID = 'O'''");
}

TEST(WageRates, TenthsOfAMultiplier) {
  // A small entry is taken as tenths of a multiplier of the base rate: 0.15 means 1.5, and 1.5 x
  // 20.00 = 30.00. 1.5 and 25.0 are taken as rates and come back unchanged, as do 0.01 and 0.
  struct Case {
    double entered, result;
  } cases[] = {{0.15, 30.0}, {0.2, 40.0}, {1.5, 1.5}, {0.01, 0.01}, {0.0, 0.0}, {25.0, 25.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(WageMultiplierRate(20.0, c.entered), c.result) << c.entered;
}

TEST(AddressTools, PhoneAndZipFormats) {
  // Phones are formatted at exactly ten or seven digits, with other punctuation replaced. Zips are
  // formatted at nine digits, or as letter-digit pairs like "k1a0b1", which is also put in
  // capitals. Anything else, such as a phone with an extension, comes back as typed.
  struct Case {
    const char* in;
    const char* phone;
    const char* zip;
  } cases[] = {{"5551234567", "(555) 123-4567", "5551234567"},
               {"555.123.4567", "(555) 123-4567", "555.123.4567"},
               {"1234567", "123-4567", "1234567"},
               {"123456789", "123456789", "12345-6789"},
               {"12345", "12345", "12345"},
               {"k1a0b1", "k1a0b1", "K1A 0B1"},
               {"555-1234 x12", "555-1234 x12", "555-1234 x12"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EDITPHONENUM(c.in), c.phone) << c.in;
    EXPECT_EQ(EDITZIPCODE(c.in), c.zip) << c.in;
  }
}

TEST(AddressTools, EnvelopeLinesAndMapAddress) {
  CLEAR(JCH);
  JCH.JobName = "Bridge";
  JCH.Address = "1 Main St";
  JCH.City = "Springfield";
  JCH.State = "IL";
  JCH.Zip = "62701";
  JCH.BankName = "First Bank";
  // The block is chosen by a name padded to ten characters, and the lines are read from the JCH
  // buffer. Empty fields make no line, so the bank with a name alone gives one line.
  EXPECT_EQ(siblings::EnvelopeLines("JCHeader  "),
            (std::vector<std::string>{"Bridge", "1 Main St", "Springfield, IL  62701"}));
  EXPECT_EQ(siblings::EnvelopeLines("JCBank    "), (std::vector<std::string>{"First Bank"}));
  EXPECT_EQ(siblings::MapQuery("Job"), "1 Main St, Springfield, IL  62701");
  EXPECT_EQ(siblings::MapQuery("Bank"), "");  // no lender address: no map
  // Blanks in the address are written as %20, so that the address stays one value in the query.
  EXPECT_EQ(siblings::MapUrl("1 Main St"), "https://www.openstreetmap.org/search?query=1%20Main%20St");
}

}  // namespace
