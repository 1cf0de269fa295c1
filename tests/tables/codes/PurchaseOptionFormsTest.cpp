// Purchase options driven headless: the pick hands the COID over, Close
// answers cancelled, the option's total adds item costs, a blank option id
// or a line without a type is refused, a cancelled new option leaves
// nothing.
#include <gtest/gtest.h>

#include "support/FailingReads.h"
#include "db/ErrorClass.h"
#include "ChangeOrderFixture.h"
#include "tables/codes/PurchaseOptions.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEPURCHASEOPTIONS();
extern "C" void UPDATEPURCHASEOPTION();

using namespace tlyjc;
using cotest::dec;
using cotest::money;

namespace {

class OptionForms : public cotest::ChangeOrderCompany {
 protected:
  void SetUp() override {
    ChangeOrderCompany::SetUp();
    SetMessageHandler({});
    db::OPEN(JCCODE);
    db::CLEAR(JCCODE);
    JCD.CostCode = "01000";
    JCD.Description = "Structural steel";
    db::ADD(JCCODE);
    // A job change order, which must never show among the options.
    addChangeOrder("CO-1", "Approved", "10", {});
    option_ = addOption("DECK", "Rear deck", {{"01000", 'M', "100", "3"}, {"01000", 'L', "250.50", "1"},
                                               {"09999", 'S', "50", "0"}});
  }
  void TearDown() override {
    db::CLOSE(JCCODE);
    ChangeOrderCompany::TearDown();
  }
  struct OptionLine {
    const char* code;
    char type;
    const char* cost;
    const char* quantity;
  };
  static std::int32_t addOption(const char* id, const char* description, std::vector<OptionLine> lines) {
    db::CLEAR(JCCOH);
    JCCOH.JobID = kOptionsJobId;
    JCCOH.ChangeOrderID = id;
    JCCOH.Description = description;
    db::ADD(JCCOH);
    const std::int32_t coid = JCCOH.COID;
    for (const auto& l : lines) {
      db::CLEAR(JCCOD);
      JCCOD.COID = coid;
      JCCOD.CostCode = l.code;
      JCCOD.CostType = std::string(1, l.type);
      JCCOD.BudgetRevisionAmt = dec(l.cost);
      JCCOD.QuantityRevisionAmt = dec(l.quantity);
      db::ADD(JCCOD);
    }
    return coid;
  }
  std::int32_t option_ = 0;
};

TEST_F(OptionForms, TotalCostAddsItemCostsOnly) {
  EXPECT_EQ(money(OptionTotalCost(option_)), "400.50");
  EXPECT_EQ(money(OptionTotalCost(option_ + 100)), "0.00");
  EXPECT_EQ(CostTypeName("S"), "Subcontract");
  EXPECT_EQ(CostTypeName("X"), "");
}

// Deleting an option takes its header and lines and nothing else: another
// option's lines, a job change order's lines and the lines' own linked rows
// stay.
TEST_F(OptionForms, DeleteRequestRemovesTheOptionAndItsLinesOnly) {
  const std::int32_t other = addOption("PATIO", "Patio", {{"01000", 'M', "40", "1"}, {"01000", 'L', "60", "2"}});
  addChangeOrder("CO-2", "Approved", "10", {{"01000L", "10", "1"}});
  db::OPEN(JCACTCO);
  db::CLEAR(JCCOD);
  JCCOD.COID = option_;
  db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
  db::NEXT(JCCOD);
  ASSERT_EQ(JCCOD.COID, option_);
  db::CLEAR(JCACTCO);
  JCAC.CODID = JCCOD.CODID;
  JCAC.ActivityID = 7;
  db::ADD(JCACTCO);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  const int lines = count(JCCOD), headers = count(JCCOH);

  ui::Script s;
  s.answer(ui::Button::Ok, "Press OK to confirm deletion");
  ui::HeadlessDriver d(s);
  db::OPEN(JCCOHALIAS);
  db::CLEAR(JCCOHALIAS);
  JCCOH1.COID = option_;
  db::GET(JCCOHALIAS, JCCOH1_KEYCOID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  classlib::RequestGlobal() = classlib::DeleteRecord;
  tlytest::fromMenu(UPDATEPURCHASEOPTION);
  EXPECT_TRUE(d.ok()) << d.report();

  EXPECT_EQ(count(JCCOH), headers - 1);
  EXPECT_EQ(count(JCCOD), lines - 3);
  EXPECT_EQ(money(OptionTotalCost(option_)), "0.00");
  EXPECT_EQ(money(OptionTotalCost(other)), "100.00");
  EXPECT_EQ(count(JCACTCO), 1);
  db::CLOSE(JCACTCO);
  db::CLOSE(JCCOHALIAS);
}

TEST_F(OptionForms, PickHandsOverTheCoidAndCloseCancels) {
  ui::Script s;
  s.window("Purchase Options")
      .call([](ui::Window& w) { EXPECT_EQ(w.control(w.feq("?BROWSE:1"))->source->rowCount(), 1); })
      .choose("?BROWSE:1", 1)
      .press("?SELECT");
  ui::HeadlessDriver d(s);
  DECIMALVARIABLE = 0;
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEPURCHASEOPTIONS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  EXPECT_EQ(DECIMALVARIABLE.value().toString(), std::to_string(option_) + ".00");
  EXPECT_EQ(JCCOH1.ChangeOrderID.clip(), "DECK");

  ui::Script s2;
  s2.window("Purchase Options").press("?CLOSE");
  ui::HeadlessDriver d2(s2);
  DECIMALVARIABLE = 77;
  classlib::RequestGlobal() = classlib::SelectRecord;
  tlytest::fromMenu(BROWSEPURCHASEOPTIONS);
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCancelled);
  EXPECT_EQ(DECIMALVARIABLE.value().toString(), "77.00");
}

// The list's pop-up item sends the options as the Send To button does, its
// file under the application data folder's "\Zentrova\Purchase Options".
TEST_F(OptionForms, ListPopupSendsTheOptions) {
  APPDATAFOLDER = "C:\\Users\\ann\\AppData";
  ui::Script s;
  s.window("Purchase Options")
      .key(ui::Key::MouseRight, "?BROWSE:1")
      .popup(1)
      .window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Purchase Options")
      .expect("?SENDTO:FILENAME", "C:\\Users\\ann\\AppData\\Zentrova\\Purchase Options")
      .radio("?SENDTO:CLIPBOARD")
      .check("?SENDTO:HEADERS", false)
      .press("?OK")
      .call([](ui::Window&) { EXPECT_NE(ui::CLIPBOARD().find("DECK"), std::string::npos) << ui::CLIPBOARD(); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  classlib::RequestGlobal() = 0;
  tlytest::fromMenu(BROWSEPURCHASEOPTIONS);
  APPDATAFOLDER = "";
  EXPECT_TRUE(d.ok()) << d.report();
}

// The option's cost is the sum of its lines, worked out again on OK: lines
// that cannot be read (a damaged page) give no cost, so OK tells the failure
// and the form stays open; once they read OK saves the option with its
// line's 75.00.
TEST_F(OptionForms, OkOverLinesThatCannotBeReadSavesNothing) {
  db::ERRORCLASS::recorded(true);
  const int headers = count(JCCOH);
  ui::Script s;
  s.window("Adding a Purchase Option")
      .type("?JCCOH1:CHANGEORDERID", "PORCH")
      .press("?INSERT")
      .window("Adding Detail")
      .type("?JCCOD1:COSTCODE", "01000")
      .choose("?COSTTYPE", 1)
      .type("?JCCOD1:BUDGETREVISIONAMT", "75")
      .press("?OK")
      .expect("?JCCOH1:BUDGETAMT", "75.00")
      .call([](ui::Window&) { db::failReads("JCCOD", {.stays = true}); })
      .press("?OK")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCOD")});
      })
      .press("?OK");  // the form stayed open
  ui::HeadlessDriver d(s);
  db::CLEAR(JCCOHALIAS);
  classlib::RequestGlobal() = classlib::InsertRecord;
  tlytest::fromMenu(UPDATEPURCHASEOPTION);
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(count(JCCOH), headers + 1);
  db::CLEAR(JCCOH);
  JCCOH.JobID = kOptionsJobId;
  JCCOH.ChangeOrderID = "PORCH";
  db::GET(JCCOH, JCCOH_KEYJOBCHANGEORDER);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(money(JCCOH.BudgetAmt.value()), "75.00");
}

TEST_F(OptionForms, NewOptionNeedsAnIdAndItsLinesATypeAndCancelLeavesNothing) {
  ui::Script s;
  s.window("Adding a Purchase Option")
      .press("?INSERT")
      .window("Adding Detail")
      .type("?JCCOD1:COSTCODE", "01000")
      .expect("?CODEDESCRIPTION", "Structural steel")
      .type("?JCCOD1:BUDGETREVISIONAMT", "75")
      .press("?OK")
      .answer(ui::Button::Ok, "cost type")
      .choose("?COSTTYPE", 3)
      .call([](ui::Window& w) { EXPECT_TRUE(w.shown(w.feq("?JCCOD1:VENDORID"))); })
      .choose("?COSTTYPE", 1)
      .call([](ui::Window& w) { EXPECT_FALSE(w.shown(w.feq("?JCCOD1:VENDORID"))); })
      .press("?OK")
      .expect("?JCCOH1:BUDGETAMT", "75.00")
      .press("?OK")  // blank option id: refused without a message
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  db::CLEAR(JCCOHALIAS);
  classlib::RequestGlobal() = classlib::InsertRecord;
  const int headers = count(JCCOH), lines = count(JCCOD);
  tlytest::fromMenu(UPDATEPURCHASEOPTION);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count(JCCOH), headers);
  EXPECT_EQ(count(JCCOD), lines);
}

}  // namespace
