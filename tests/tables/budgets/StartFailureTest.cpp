// A run whose transaction cannot start because the connection to the
// company's server was cut while it waited for another station: every run
// says the connection was lost (never that another station is writing) and
// writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "reports/bonding/JobParameters.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/closing/DuplicateJob.h"
#include "tables/closing/EstimateImport.h"
#include "tables/closing/JobClosing.h"
#include "tables/jobaux/JobItems.h"
#include "ui/HeadlessDriver.h"

// Starts seven different writing runs while the server connection is cut, and checks the message,
// the title of its box and the stored data after each. Company fills a small set of tables that
// gives every run something to write, and StartCutFromTheServer places it in a server schema. The
// runs are rows in one table of cases, taken in order against the same company. For each, the cut
// is in force while the run is started and is lifted before the data is read back.
extern "C" void UpdateBondingParams();

namespace {

using namespace tlyjc;

// Holds the data and the readers; where the company lives is left to the derived class, which
// calls open.
class Company : public ::testing::Test {
 protected:
  void open(const std::string& location) {
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::create(location)) << db::Company::message();
    ASSERT_TRUE(db::Company::open(location)) << db::Company::message();
    opened_ = true;
    db::ERRORCLASS::recorded(true);
    USERID = "ADM";
    COSTCODELEN = 4;
    GLO.LOGUSERACTIVITY = 0;
    GLO.CONFIRMCANCEL = 0;
    RemoveBudgets = 0;
    for (db::File* f : files()) db::OPEN(*f);
    db::CLEAR(SYSTEMS);
    db::ADD(SYSTEMS);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    USR.JobCostAccess = 1;
    db::ADD(USERFILE);
    // Eight fiscal periods, so that the period 5 typed in the job closing case exists.
    for (int p = 1; p <= 8; ++p) {
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
      db::ADD(GLFISCAL);
    }
    db::CLEAR(JCCODE);
    JCD.CostCode = "0200";
    db::ADD(JCCODE);
    db::CLEAR(APVENDOR);
    APV.VendorID = 7;
    db::ADD(APVENDOR);
    job("J1", "Main Street");
    job("J2", "Harbor Wall");
    db::CLEAR(JCCOST);
    JCC.JobID = "J1";
    JCC.CostCode = "0100";
    JCC.CostType = "L";
    JCC.EntryMask = "0100L";
    JCC.RecordID = "J1        0100      L   ";
    JCC.CurrentBudget = rt::Decimal(150);
    db::ADD(JCCOST);
    // An estimate of one new line, and the import source that reads it.
    const std::string estimate = dir_.file("est.csv");
    // One line for code 0200, type S, which J1 does not have: an import that got through would
    // show as a second entry in lines("J1").
    std::ofstream(estimate, std::ios::binary) << "Code,Type,Qty,Budget,Unit,Desc\r\n0200,S,1,500,ls,Sub work\r\n";
    db::CLEAR(JCLIMITS);
    JCL.Report = "Budget Import";
    JCL.ReportTitle = "Bid Desk";
    JCL.PrintOrder = "C";
    // The letters C, T, Q, B, U and D stand in the order of the file's header: Code, Type, Qty,
    // Budget, Unit, Desc.
    JCL.ColumnLayout = "C00T00Q00B00U00D00";
    // For an import source this field carries the path of the file to read.
    JCL.Department = estimate;
    JCL.TypeB = 1;
    db::ADD(JCLIMITS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
  }
  void TearDown() override {
    // A skipped test never opened a company, so there is nothing to close. The current folder is
    // reset in either case, before the temporary folder goes away with the fixture.
    if (opened_) {
      for (db::File* f : files()) db::CLOSE(*f);
      db::Company::close();
    }
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  static std::vector<db::File*> files() {
    return {&SYSTEMS, &USERFILE, &GLFISCAL, &JCCODE, &APVENDOR, &JCHEADER, &JCCOST, &JCLIMITS, &POMASTER};
  }
  static void job(const std::string& id, const std::string& name) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.Active = 1;
    db::ADD(JCHEADER);
  }
  // Leaves the job in JCH, which is how several runs below learn the job they work on; the checks
  // afterwards use it to read the stored row anew.
  static bool fetch(const std::string& id) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    return rt::ERRORCODE() == 0;
  }
  // The lines of `job` as "mask budget month-end" texts.
  static std::string lines(const std::string& id) {
    std::string out;
    db::CLEAR(JCCOST);
    JCC.JobID = id;
    // Positions at the job's first line in key order; the loop then ends at another job's line or
    // at the end of the file.
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (db::NEXT(JCCOST); !rt::ERRORCODE() && JCC.JobID.clip() == id; db::NEXT(JCCOST))
      out += JCC.EntryMask.clip() + " " + JCC.CurrentBudget.value().toString() + " " +
             JCC.PriorMonthBudget.value().toString() + ";";
    // Error 0 means the loop met another job, and kRecordNotAvailable means the file ended.
    // Anything else must not pass as an empty list, since the duplication case expects exactly ""
    // for J2.
    return rt::ERRORCODE() == 0 || rt::ERRORCODE() == rt::kRecordNotAvailable ? out : "read failed";
  }
  static std::size_t orders() {
    return static_cast<std::size_t>(db::RECORDS(POMASTER));
  }
  tlytest::TempDir dir_;
  bool opened_ = false;
};

class StartCutFromTheServer : public Company {
 protected:
  void SetUp() override {
    // Without a server to test on, the location is empty and the test is skipped with the reason.
    if (schema_.location().empty()) GTEST_SKIP() << schema_.why();
    open(schema_.location());
  }
  tlytest::ServerSchema schema_;
};

// One run to try. The script is built first, start is called under the cut, and unchanged is
// called after it.
struct Case {
  const char* run;
  const char* doing;      // in the message
  const char* title;      // of the box
  // The steps up to the message, `lost` (answered), and after it.
  std::function<void(ui::Script&, const std::string& lost)> script;
  std::function<void()> start;              // as its menu, window or caller starts it
  std::function<void()> unchanged;          // checks once the server is back
};

TEST_F(StartCutFromTheServer, EveryRunSaysTheConnectionWasLostAndWritesNothing) {
  const std::string kThen = "  Nothing was saved.\n\nThe program connects to the server again at your next step; try "
                            "again once the server is back.";
  const std::vector<Case> cases = {
      {"a budget run", "the run was starting", "Connection Lost",
       [](ui::Script& s, const std::string& lost) { s.answer(1, lost); },
       [] {
         // The body must not be entered at all when the transaction has not started, and the
         // caller learns of it through false.
         EXPECT_FALSE(budgets::RunAllOrNothing({&JCCOST}, [] {
           ADD_FAILURE() << "the body ran";
           return std::string();
         }));
       },
       [] { EXPECT_EQ(lines("J1"), "0100L 150.00 0.00;"); }},
      {"job duplication", "the copy was starting", "Duplication Not Completed",
       [](ui::Script& s, const std::string& lost) {
         s.window("DUPLICATEJOB$WINDOW")
             .type("?SOURCEJOB", "J1")
             .check("?INCLUDECOSTCODES", true)
             .press("?OKBUTTON")
             .answer(1, lost)
             .press("?CANCEL");
       },
       [] {
         fetch("J2");
         tlytest::fromMenu(DUPLICATEJOB);
       },
       [] { EXPECT_EQ(lines("J2"), ""); }},
      {"the estimate import", "the import was starting", "Import Not Completed",
       [](ui::Script& s, const std::string& lost) {
         s.window("IMPORTFROMESTIMATING$WINDOW").press("?PREVIEW").press("?IMPORT").answer(1, lost).press("?CLOSE");
       },
       [] {
         fetch("J1");
         tlytest::fromMenu(IMPORTFROMESTIMATING);
       },
       [] { EXPECT_EQ(lines("J1"), "0100L 150.00 0.00;"); }},
      {"job closing", "the closing was starting", "Connection Lost",
       [](ui::Script& s, const std::string& lost) {
         s.window("Job Closing")
             .press("?PROCEEDBUTTON")
             .window("Job Closing Settings")
             .type("?SELECTEDFISCALPERIOD", "5")
             .press("?PROCEED")
             .answer(1, lost)
             .press("?CANCELBUTTON");
       },
       [] {
         CloseType.set("Close");
         auto lock = TAGQUE.lock();
         // The queue is emptied and J2 tagged under the lock, which is released before CloseJobs
         // starts so that the run does not find it held here.
         TAGQUE.free();
         fetch("J2");
         TAGQUE.RecordID = JCH.RecordID;
         TAGQUE.add();
         lock.unlock();
         CloseJobs();
       },
       [] {
         ASSERT_TRUE(fetch("J2"));
         EXPECT_EQ(JCH.Closed, 0);
       }},
      {"month-end budgets", "the month-end budgets were being started", "Connection Lost",
       [](ui::Script& s, const std::string& lost) {
         // This run is the reason lines also prints PriorMonthBudget: the 0.00 at the end of the
         // expected text must still be there.
         s.window("Update Bonding Report Parameters")
             .press("?UPDATEMONTHEND")
             .answer("&Proceed")
             .answer(1, lost)
             .press("?OK");
       },
       [] {
         fetch("J1");
         UpdateBondingParams();
       },
       [] { EXPECT_EQ(lines("J1"), "0100L 150.00 0.00;"); }},
      {"the bonding job form", "the job's save was starting", "Connection Lost",
       [](ui::Script& s, const std::string& lost) {
         s.window("Changing Job Parameters  (Main Street)")
             .type("?JCH:CURRENTCONTRACT", "1200")
             .press("?OK")
             .answer(1, lost)
             .press("?CANCEL");
       },
       [] {
         fetch("J1");
         // Opens the form to change the fetched job. Its contract starts at zero because job()
         // clears the record, so the typed 1200 would show if it were saved.
         GLOBALREQUEST = classlib::ChangeRecord;
         bonding::UpdateJobParameters();
       },
       [] {
         ASSERT_TRUE(fetch("J1"));
         EXPECT_TRUE(JCH.CurrentContract.isZero());
       }},
      {"purchase orders", "the purchase orders were being started", "Connection Lost",
       [](ui::Script& s, const std::string& lost) { s.answer(1, lost); },
       [] {
         std::vector<OrderRequest> lines(1);
         lines[0].jobId = "J1";
         lines[0].vendorId = 7;
         lines[0].itemId = "A";
         // The order names its budget line by the entry mask, here the one line J1 has; the vendor
         // is the 7 added by open.
         lines[0].costCode = "0100L";
         lines[0].quantity = rt::Decimal(2);
         EXPECT_FALSE(WritePurchaseOrders(lines).started);
       },
       [] { EXPECT_EQ(orders(), 0u); }},
  };
  // No case resets the data, so each relies on the earlier ones having written nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    ui::Script s;
    // For job duplication this gives "... was lost while the copy was starting.  Nothing was
    // saved." and so on; the scripts expect this text in the message box.
    c.script(s, std::string("The connection to the company's server was lost while ") + c.doing + "." + kThen);
    {
      // The block bounds the cut: it ends with the block, after the driver is gone, and unchanged
      // can then read from the server again.
      tlytest::CutWhileAStartWaits cut(schema_.location());
      // Unless the start is really being held up, the run would not be waiting when the connection
      // is cut and the case would prove nothing.
      ASSERT_TRUE(cut.held());
      ui::HeadlessDriver d(s);
      c.start();
      EXPECT_TRUE(d.ok()) << d.report();
      // Stops here when no message came, as back() on an empty list is undefined.
      ASSERT_FALSE(d.messages().empty());
      EXPECT_EQ(d.messages().back().title, c.title);
    }
    c.unchanged();
  }
}

}  // namespace
