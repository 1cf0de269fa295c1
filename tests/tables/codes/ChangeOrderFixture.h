#pragma once
// A small company for the change-order forms: job J1 (original and current
// contract 100,000.00, cost-code length 5) with a subcontract budget line
// 01000S (10,000.00, vendor 125) and a labor line 02000L (5,000.00, 40
// units), billing phases 1 and 2, and the job's row read into the JCHEADER
// buffer as the job form holds it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "frame/HandOver.h"
#include "frame/MessageBox.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "ui/HeadlessDriver.h"

namespace cotest {

inline rt::Decimal dec(const char* text) {
  rt::Decimal d;
  rt::Decimal::parse(text, d);
  return d;
}
inline std::string money(const rt::Decimal& d) { return d.rescaled(2).toString(); }

class ChangeOrderCompany : public ::testing::Test {
 protected:
  // A schedule delay of activity `activity` on change order `coid`'s first
  // line.
  static void delayFirstLine(std::int32_t coid, std::uint32_t activity) {
    db::CLEAR(JCCOD);
    JCCOD.COID = coid;
    db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
    db::NEXT(JCCOD);
    db::CLEAR(JCACTCO);
    JCAC.CODID = JCCOD.CODID;
    JCAC.ActivityID = activity;
    db::ADD(JCACTCO);
  }
  // A billing phase form, `procedure`, on job J1 as its phase list starts
  // it: a new phase numbered `number` (InsertRecord) or the stored phase of
  // that number (ChangeRecord), `act` answering its window and `before`
  // run once the driver is set.
  static void phaseFormOfJ1(void (*procedure)(), int request, const char* number,
                            const std::function<void(ui::Script&)>& act, const std::function<void()>& before = {}) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    if (before) before();
    db::CLEAR(JCPHASE);
    JCP.JobID = "J1";
    if (request == classlib::ChangeRecord) {
      db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
      for (db::NEXT(JCPHASE); !rt::ERRORCODE() && JCP.PhaseNumber.clip() != number; db::NEXT(JCPHASE)) {
      }
      ASSERT_EQ(rt::ERRORCODE(), 0);
    } else {
      tlyjc::NextPhaseNumber.set(number);
    }
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    tlytest::fromCaller(procedure, {&JCPHASE});  // the phase list holds its row
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The company's location: a file, unless a test puts it on a server.
  virtual std::string location() { return dir_.file("c.tly"); }
  void SetUp() override {
    const std::string where = location();
    if (where.empty()) GTEST_SKIP() << "no company location";
    ASSERT_TRUE(db::Company::openOrCreate(where)) << db::Company::message();
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 30)}; });
    USERID = "ADM";
    COSTCODELEN = 5;
    GLO.LOGUSERACTIVITY = 2;
    GLO.CONFIRMCANCEL = 0;
    oldHandler_ = tlyjc::SetMessageHandler([this](const tlyjc::MessageRequest& r) {
      messages_.push_back(r.title + ": " + r.text);
      return answer_ ? answer_ : r.defaultButton;
    });
    for (db::File* f : files()) db::OPEN(*f);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    JCH.JobName = "Harbour offices";
    JCH.OriginalContract = dec("100000");
    JCH.CurrentContract = dec("100000");
    JCH.BillingType = "B";
    db::ADD(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    addLine("01000", 'S', "Steel erection", "10000", "0", 125);
    addLine("02000", 'L', "Framing labour", "5000", "40", 0);
    phase1_ = addPhase("1", "Foundations", "20000");
    phase2_ = addPhase("2", "Structure", "30000");
    {
      auto lock = tlyjc::JobChangeOrderIDQueue.lock();
      tlyjc::JobChangeOrderIDQueue.free();
    }
    readJob();
    classlib::RequestGlobal() = 0;
  }
  void TearDown() override {
    for (db::File* f : files()) db::CLOSE(*f);
    db::Company::close();
    rt::setClockHook(nullptr);
    tlyjc::SetMessageHandler(oldHandler_);
    GLO.LOGUSERACTIVITY = 0;
    COSTCODELEN = 0;
  }
  static std::vector<db::File*> files() {
    return {&JCHEADER, &JCCOST, &JCPHASE, &JCCOH, &JCCOD, &JCACTCO, &NOTES, &IMAGES, &USERLOG, &JCBILLCODE};
  }
  // The job form's view of the job: the row read into the JCH buffer.
  static void readJob() {
    db::CLEAR(JCHEADER);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  static void addLine(const char* code, char type, const char* description, const char* budget, const char* units,
                      int vendor) {
    db::CLEAR(JCCOST);
    JCC.JobID = "J1";
    JCC.CostCode = code;
    JCC.CostType = std::string(1, type);
    JCC.EntryMask = std::string(code) + type;
    JCC.RecordID = std::string("J1        ") + code + "     " + type + "   ";
    JCC.Description = description;
    JCC.CurrentBudget = dec(budget);
    JCC.CurrentUnitBudget = dec(units);
    JCC.UnitName = "EA";
    JCC.VendorNo = vendor;
    db::ADD(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  static std::int32_t addPhase(const char* number, const char* description, const char* contract) {
    db::CLEAR(JCPHASE);
    JCP.JobID = "J1";
    JCP.PhaseNumber = number;
    JCP.Description = description;
    JCP.ContractAmount = dec(contract);
    JCP.OriginalContractAmount = dec(contract);
    JCP.SortID = static_cast<std::uint16_t>(std::atoi(number));
    db::ADD(JCPHASE);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    return JCP.RecordID;
  }
  // A stored change order with its lines ({entry mask, budget, quantity, phase}).
  struct Line {
    const char* mask;
    const char* budget;
    const char* quantity;
    std::int32_t phase = 0;
  };
  static std::int32_t addChangeOrder(const char* number, const char* status, const char* approved,
                                     std::vector<Line> lines, std::int32_t phaseId = 0, int date = 0) {
    db::CLEAR(JCCOH);
    JCCOH.JobID = "J1";
    JCCOH.ChangeOrderID = number;
    JCCOH.Status = status;
    JCCOH.ApprovedAmt = dec(approved);
    JCCOH.PhaseID = phaseId;
    JCCOH.OriginationDate = date ? date : rt::dateFromParts(2026, 12, 1);
    db::ADD(JCCOH);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    const std::int32_t coid = JCCOH.COID;
    rt::Decimal total(0);
    for (const auto& l : lines) total += dec(l.budget);
    JCCOH.BudgetAmt = total;
    db::PUT(JCCOH);
    for (const auto& l : lines) {
      db::CLEAR(JCCOD);
      JCCOD.COID = coid;
      JCCOD.JobID = "J1";
      JCCOD.ChangeOrderID = number;
      JCCOD.CostCode = l.mask;
      JCCOD.BudgetRevisionAmt = dec(l.budget);
      JCCOD.QuantityRevisionAmt = dec(l.quantity);
      JCCOD.PhaseID = l.phase;
      db::ADD(JCCOD);
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    }
    return coid;
  }
  struct LineFigures {
    std::string current, changeOrders, units, changeOrderUnits;
  };
  static LineFigures line(const char* mask) {
    db::CLEAR(JCCOST);
    JCC.JobID = "J1";
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBCODETYPE);
    EXPECT_EQ(rt::ERRORCODE(), 0) << mask;
    return {money(JCC.CurrentBudget.value()), money(JCC.ChangeOrders.value()), JCC.CurrentUnitBudget.value().toString(),
            JCC.ChangeOrderUnits.value().toString()};
  }
  // Contract amount / change-order amount of a phase.
  static std::string phase(std::int32_t id) {
    db::CLEAR(JCPHASE);
    JCP.RecordID = id;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    return money(JCP.ContractAmount.value()) + "/" + money(JCP.ChangeOrderAmount.value());
  }
  // Current contract / budget-change total of the job's row.
  static std::string storedJob() {
    JCHEADERALIAS_Record keep = JCH1;
    db::OPEN(JCHEADERALIAS);
    db::CLEAR(JCHEADERALIAS);
    JCH1.JobID = "J1";
    db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    const std::string s = money(JCH1.CurrentContract.value()) + "/" + money(JCH1.ChangeOrderBudgetTotal.value());
    db::CLOSE(JCHEADERALIAS);
    JCH1 = keep;
    return s;
  }
  // Total budget of the job's row.
  static std::string storedTotalBudget() {
    JCHEADERALIAS_Record keep = JCH1;
    db::OPEN(JCHEADERALIAS);
    db::CLEAR(JCHEADERALIAS);
    JCH1.JobID = "J1";
    db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    const std::string s = money(JCH1.TotalBudget.value());
    db::CLOSE(JCHEADERALIAS);
    JCH1 = keep;
    return s;
  }
  static std::string bufferJob() {
    return money(JCH.CurrentContract.value()) + "/" + money(JCH.ChangeOrderBudgetTotal.value());
  }
  // The signed-on user's row, which the header form's user list shows
  // (USERFILE stays open until the test closes it).
  static void addSignedOnUser() {
    db::CLEAR(USERFILE);
    db::OPEN(USERFILE);
    USR.UserID = "ADM";
    db::ADD(USERFILE);
  }
  static int count(db::File& f) { return static_cast<int>(db::RECORDS(f)); }
  static std::vector<std::string> logRows() {
    std::vector<std::string> out;
    db::SET(USERLOG);
    for (db::NEXT(USERLOG); !rt::ERRORCODE(); db::NEXT(USERLOG)) out.push_back(ULG.Description.clip());
    return out;
  }
  // Makes every write of the budget line `mask` fail.
  static void failWritesOf(const char* mask) {
    ASSERT_TRUE(db::Connection::current()->exec(
        std::string("CREATE TRIGGER co_fail BEFORE UPDATE ON JCCOST WHEN OLD.EntryMask = '") + mask +
        "' BEGIN SELECT RAISE(ABORT, 'budget line locked for the test'); END"));
  }
  static void dropFailure() { ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER co_fail")); }

  tlytest::TempDir dir_;
  tlyjc::MessageHandler oldHandler_;
  std::vector<std::string> messages_;
  int answer_ = 0;
  std::int32_t phase1_ = 0, phase2_ = 0;
};

}  // namespace cotest
