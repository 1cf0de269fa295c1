// Billing phases: the method lists, the item number and unit price rules, the
// three phase forms driven headless and the phase's cost-code assignment.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "db/ErrorClass.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "support/FailingReads.h"
#include "tables/codes/BillingPhases.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

// Checks the billing-phase functions directly, then runs the phase windows from scripts and looks
// at what they leave behind. A form test builds a script, creates the headless driver over it,
// puts a job or phase into the shared record buffers, sets the global request and calls the
// procedure. Results are read from those same buffers, from file counts and from settings such as
// PhaseInsertAgain, so the steps must keep that order. The cost-code tests add lines on top of the
// phase fixture and compare the codes attached to a phase with those still offered.
extern "C" void UPDATEJCPHASE();
extern "C" void UPDATEJCPHASEAIA();
extern "C" void UPDATEJCPHASEUPB();
extern "C" void UPDATEJCPHASECODES();

using namespace tlyjc;
using cotest::dec;
using cotest::money;

namespace {

// A method's code is its zero-based place in the list, and the lists share their order but stop at
// different lengths. Material has five entries, codes 0 to 4, so 6 falls back to "No Billing",
// while labor has seven and shows 6 as "Billing Craft". Going from text to code ignores trailing
// spaces, and a text the cost type lacks gives no value rather than a default.
TEST(BillingMethods, ListsByCostTypeAndUnofferedCodes) {
  EXPECT_EQ(MethodTexts(0).size(), 7u);  // labor: all seven
  EXPECT_EQ(MethodTexts(3).size(), 6u);  // equipment: up to charge rate
  EXPECT_EQ(MethodTexts(1).size(), 5u);  // material
  EXPECT_EQ(MethodTexts(0)[5], "Employee Charge Rate");
  EXPECT_EQ(MethodTexts(3)[5], "Equipment Charge Rate");
  EXPECT_EQ(MethodText(1, 6), "No Billing");  // a code material does not offer
  EXPECT_EQ(MethodText(0, 6), "Billing Craft");
  EXPECT_EQ(MethodCode(2, "Unit Price   "), 2);
  EXPECT_FALSE(MethodCode(1, "Billing Craft").has_value());
  EXPECT_TRUE(MethodHasRate(1) && MethodHasRate(3));
  EXPECT_FALSE(MethodHasRate(4) || MethodHasRate(0));
}

// The item number must be numeric as a whole: "12A" gives nothing, not 12. The unit price is
// amount over quantity to four decimals, 1000 / 3 = 333.3333, and a zero quantity yields zero
// instead of a division.
TEST(BillingMethods, ItemNumberAndUnitPrice) {
  EXPECT_EQ(PhaseItemNumber("12"), 12);
  EXPECT_FALSE(PhaseItemNumber("12A").has_value());
  EXPECT_FALSE(PhaseItemNumber("").has_value());
  EXPECT_EQ(PhaseUnitPrice(dec("1000"), dec("3")).toString(), "333.3333");
  EXPECT_TRUE(PhaseUnitPrice(dec("1000"), dec("0")).isZero());
}

class PhaseForms : public cotest::ChangeOrderCompany {
 protected:
  void SetUp() override {
    ChangeOrderCompany::SetUp();
    SetMessageHandler({});
    db::OPEN(GLMASTER);
  }
  void TearDown() override {
    db::CLOSE(GLMASTER);
    ChangeOrderCompany::TearDown();
  }
  // The form takes its job and its mode from globals, so the buffer is cleared first and the job
  // filled in afterwards. Call it just before the form, since later buffer work could change what
  // the form starts from.
  static void startInsert() {
    db::CLEAR(JCPHASE);
    JCP.JobID = "J1";
    classlib::RequestGlobal() = classlib::InsertRecord;
  }
  // Loads the stored phase by record id, so a test that edits a phase must PUT it before calling
  // this; edits left only in the buffer are cleared here.
  static void startChange(std::int32_t id) {
    db::CLEAR(JCPHASE);
    JCP.RecordID = id;
    db::GET(JCPHASE, JCP_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    classlib::RequestGlobal() = classlib::ChangeRecord;
  }
  // Leaves the stored row in JCP, either to be edited and PUT or to check what a form really saved
  // rather than what it left in the buffer.
  static void readPhase(std::int32_t id) {
    db::CLEAR(JCPHASE);
    JCP.RecordID = id;
    db::GET(JCPHASE, JCP_KEYRECORDID);
  }
};

// Choosing is by one-based row while the stored flag is zero-based, so row 3 is stored as 2 and
// row 5 as 4. The rate field is shown for Percent Markup and hidden for Price File Lookup.
TEST_F(PhaseForms, NewAutoBillingPhaseOffersTheNextAndItsCancelLeavesNothing) {
  NextPhaseNumber.set("3");
  ui::Script s;
  s.window("Adding a Billing Phase  (New)")
      .expect("?JCP:PHASENUMBER", "3")
      .expect("?LABORMETHOD", "Percent Markup")
      .expect("?BURDENMETHOD", "Percent Markup")
      .call([](ui::Window& w) { EXPECT_TRUE(w.shown(w.feq("?JCP:LABORMARKUP"))); })
      .type("?JCP:DESCRIPTION", "Roofing")
      .choose("?LABORMETHOD", 3)  // Unit Price
      .type("?JCP:LABORMARKUP", "12.5")
      .choose("?MATERIALMETHOD", 5)  // Price File Lookup hides the rate
      .call([](ui::Window& w) { EXPECT_FALSE(w.shown(w.feq("?JCP:MATERIALMARKUP"))); })
      .press("?OK");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UPDATEJCPHASE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(PhaseInsertAgain.get(), 6);
  EXPECT_EQ(JCP.LaborFlag, 2);
  EXPECT_EQ(JCP.MaterialFlag, 4);
  EXPECT_EQ(count(JCPHASE), 3);

  // A new phase given up goes, with the codes attached to it meanwhile.
  ui::Script s2;
  // The code is attached under the new phase's record id while the window is still open, so the
  // cancel has a dependent row to remove along with the phase.
  s2.window("Adding a Billing Phase  (New)")
      .call([](ui::Window&) { ASSERT_TRUE(AssignCode("J1", "4", JCP.RecordID, "02000L")); })
      .press("?CANCEL");
  ui::HeadlessDriver d2(s2);
  // Starting from 9 shows that the cancel itself resets the value to 0, rather than leaving what
  // was there.
  PhaseInsertAgain.set(9);
  startInsert();
  tlytest::fromMenu(UPDATEJCPHASE);
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(PhaseInsertAgain.get(), 0);
  EXPECT_EQ(count(JCPHASE), 3);
  EXPECT_EQ(count(JCBILLCODE), 0);
}

// Material offers codes 0 to 4, so a stored 6 can only be displayed as "No Billing". Pressing OK
// must not write that displayed choice back, which is why the row is read again and still has 6.
// The number of an existing phase cannot be typed over either.
TEST_F(PhaseForms, AnUnofferedStoredMethodShowsNoBillingAndStays) {
  readPhase(phase1_);
  JCP.MaterialFlag = 6;
  JCP.LaborFlag = 1;
  db::PUT(JCPHASE);
  ui::Script s;
  s.window("Changing a Billing Phase  (Foundations)")
      .expect("?MATERIALMETHOD", "No Billing")
      .call([](ui::Window& w) { EXPECT_FALSE(w.shown(w.feq("?JCP:MATERIALMARKUP"))); })
      .type("?JCP:PHASENUMBER", "9")
      .refused()
      .press("?OK");
  ui::HeadlessDriver d(s);
  startChange(phase1_);
  tlytest::fromCaller(UPDATEJCPHASE, {&JCPHASE});
  EXPECT_TRUE(d.ok()) << d.report();
  readPhase(phase1_);
  EXPECT_EQ(JCP.MaterialFlag, 6);
}

// The first case divides 1000 by 3 and keeps item 12. The second has a number that is not numeric
// and a quantity of zero, so both results are zero and the line is still saved. Retainage comes
// from the job's default, and the change-order id stays blank because this is not a change-order
// entry.
TEST_F(PhaseForms, ScheduledValueLineStoresItemNumberAndUnitPrice) {
  struct Case {
    const char* number;
    const char* value;
    const char* quantity;
    int item;
    const char* price;
  };
  const Case cases[] = {{"12", "1000", "3", 12, "333.3333"}, {"12A", "1000", "0", 0, "0.0000"}};
  for (const auto& c : cases) {
    JCH.DefaultAIARetainage = 10;
    NextPhaseNumber.set(c.number);
    ui::Script s;
    s.window("Adding a Scheduled Value  (New)")
        .expect("?LABORMETHOD", "No Billing")
        .type("?JCP:DESCRIPTION", "Sitework")
        .type("?JCP:CONTRACTAMOUNT", c.value)
        .type("?JCP:ESTIMATEDQUANTITY", c.quantity)
        .press("?OK");
    ui::HeadlessDriver d(s);
    startInsert();
    tlytest::fromMenu(UPDATEJCPHASEAIA);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(JCP.ItemNumber, c.item) << c.number;
    EXPECT_EQ(JCP.UnitPrice.value().toString(), c.price) << c.number;
    EXPECT_EQ(JCP.AIARetainage, 10.0);
    EXPECT_EQ(JCP.ChangeOrderID.clip(), "");
    EXPECT_EQ(PhaseInsertAgain.get(), 2);
  }
}

// With DrawEntryKind at 1 the same form adds a change-order line: the amount prompt changes, and
// the account and code controls are hidden. Ticking the text flag swaps the general group for the
// text field.
TEST_F(PhaseForms, ChangeOrderLineAndTextLineViews) {
  DrawEntryKind.set(1);
  ui::Script s;
  s.window("Adding a Scheduled Value  (New)")
      .expect("?JCP:CONTRACTAMOUNT:PROMPT", "Change Order Amount")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.shown(w.feq("?JCP:GLACCOUNT")));
        EXPECT_FALSE(w.shown(w.feq("?EDITCODES")));
      })
      .check("?JCP:TEXTFLAG", true)
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.shown(w.feq("?JCP:TEXT")));
        EXPECT_FALSE(w.shown(w.feq("?GENERALGROUP")));
      })
      .check("?JCP:TEXTFLAG", false)
      .press("?OK");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UPDATEJCPHASEAIA);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JCP.ChangeOrderID.clip(), "STChange");
  EXPECT_EQ(DrawEntryKind.get(), 1);  // the next Add is a change-order line too
  // The setting outlives the form, so it is put back to 0 for whatever runs next.
  DrawEntryKind.set(0);
}

// Typing a code that is found only completes it, leaving description and amount alone. Picking a
// line in the lookup fills them: 12.5 x 100 units = 1,250.00, and a typed price of 13 makes it
// 1,300.00.
TEST_F(PhaseForms, UnitPricePhaseFillsFromTheChosenLineOnly) {
  readJob();
  db::CLEAR(JCCOST);
  // The key is fixed width: job padded to 10, cost code padded to 10, one letter of cost type,
  // then three characters of group, blank here.
  JCC.RecordID = "J1        01000     S   ";
  db::GET(JCCOST, JCC_KEYRECORDID);
  JCC.BillingUnitPrice = dec("12.5");
  JCC.CurrentUnitBudget = dec("100");
  db::PUT(JCCOST);
  db::OPEN(APVENDOR);
  db::CLEAR(APVENDOR);
  APV.VendorID = 125;
  APV.VendorName = "Ridge Steel";
  db::ADD(APVENDOR);
  ui::Script s;
  s.window("Adding a Billing Phase  (New)")
      .type("?JCP:COSTCODELIST", "01000")  // found as typed: nothing filled
      .expect("?JCP:COSTCODELIST", "01000S")
      .expect("?JCP:DESCRIPTION", "")
      .type("?JCP:COSTCODELIST", "09999")  // not found: the user picks the line in the lookup
      .window("BROWSEJCCOST$WINDOW")
      .choose("?CODELIST", 1)
      .press("?SELECT")
      .expect("?JCP:COSTCODELIST", "01000S")
      .expect("?JCP:DESCRIPTION", "Steel erection")
      .expect("?JCP:CONTRACTAMOUNT", "1,250.00")
      .expect("?SUBINFO", "125 - Ridge Steel")
      .type("?JCP:UNITPRICE", "13")
      .expect("?JCP:CONTRACTAMOUNT", "1,300.00")
      .press("?OK");
  ui::HeadlessDriver d(s);
  startInsert();
  tlytest::fromMenu(UPDATEJCPHASEUPB);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(money(JCP.ContractAmount.value()), "1300.00");
  EXPECT_EQ(PhaseInsertAgain.get(), 7);
  db::CLOSE(APVENDOR);
}

class PhaseCodes : public PhaseForms {
 protected:
  void SetUp() override {
    PhaseForms::SetUp();
    addLine("01000", 'M', "Rebar with group", "100", "0", 0);
    // The first material line is moved to group 001, key included, before a second one is added.
    // Both would otherwise have the same job, code, type and blank group.
    db::CLEAR(JCCOST);
    JCC.RecordID = "J1        01000     M   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    JCC.GroupCode = "001";
    JCC.EntryMask = "01000M001";
    JCC.RecordID = "J1        01000     M001";
    db::PUT(JCCOST);
    addLine("01000", 'M', "Rebar", "100", "0", 0);
  }
  // The phase's cost-code window run from the menu on J1's first phase,
  // under `s`.
  void runPhaseCodes(const ui::Script& s) {
    ui::HeadlessDriver d(s);
    // The job and phase are read into the buffers before the window starts, so that it opens on
    // this phase.
    readJob();
    readPhase(phase1_);
    tlytest::fromMenu(UPDATEJCPHASECODES);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // Asking for the available codes is not a pure read: it also deletes the rows of codes whose
  // phase no longer exists.
  std::vector<std::string> available() {
    std::vector<std::string> out;
    for (const auto& a : AvailableCodes("J1")) out.push_back(a.code);
    return out;
  }
};

// No phase has id 4242, so the call to available() drops that row and offers 02000L again. 01000S
// keeps its row and is not offered, which leaves a count of one.
TEST_F(PhaseCodes, OrphansAreDetachedAndGroupsAreCodesOfTheirOwn) {
  ASSERT_TRUE(AssignCode("J1", "1", phase1_, "01000S"));
  ASSERT_TRUE(AssignCode("J1", "7", 4242, "02000L"));  // its phase is gone
  EXPECT_EQ(available(), (std::vector<std::string>{"01000M", "01000M001", "02000L"}));
  EXPECT_EQ(count(JCBILLCODE), 1);
}

// A code whose phase cannot be read (a damaged page) is no orphan: it stays
// attached, and the codes offered are none rather than some (before, the
// failed read of its phase deleted the code's row).
TEST_F(PhaseCodes, APhaseThatCannotBeReadDetachesNothing) {
  ASSERT_TRUE(AssignCode("J1", "1", phase1_, "01000S"));
  db::ERRORCLASS::recorded(true);
  {
    // The read failure lasts only for this block; the later call to available() reads normally
    // again.
    tlytest::FailingReads damaged("JCPHASE", {.stays = true});
    EXPECT_EQ(available(), std::vector<std::string>{});
  }
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCPhase")});
  EXPECT_EQ(count(JCBILLCODE), 1);
  // Every line but the attached 01000S, by code.
  EXPECT_EQ(available(), (std::vector<std::string>{"01000M", "01000M001", "02000L"}));
}

// The attached row still carries number "1" while the phase now has "10", so the match has to be
// by record id. Removing 01000S empties ?LIST, and Remove All then has nothing to do. Add All
// brings in 01000M, 01000M001, 01000S and 02000L, and removing row 2 returns 01000M001.
TEST_F(PhaseCodes, WindowMovesCodesAndRemovesAfterARenumber) {
  ASSERT_TRUE(AssignCode("J1", "1", phase1_, "01000S"));
  // The phase was renumbered in its form: its rows are still its own.
  readPhase(phase1_);
  JCP.PhaseNumber = "10";
  db::PUT(JCPHASE);
  ui::Script s;
  s.window("Cost Code Selection")
      .call([](ui::Window& w) { EXPECT_EQ(w.control(w.feq("?LIST2"))->selected, 1); })
      .choose("?LIST", 1)
      .press("?REMOVEBUTTON")
      .press("?REMOVEALL")
      .press("?ADDALL")
      .choose("?LIST", 2)
      .press("?REMOVEBUTTON")
      .press("?CLOSE");
  runPhaseCodes(s);
  EXPECT_EQ(AssignedCodes(phase1_), (std::vector<std::string>{"01000M", "01000S", "02000L"}));
  EXPECT_EQ(available(), std::vector<std::string>{"01000M001"});
}

// A code's description in the list is cut at 30 characters, never inside
// one: 40 two-byte letters show as 30.
TEST_F(PhaseCodes, TheListCutsADescriptionBetweenCharacters) {
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xc3\xa9";
  addLine("03000", 'L', wide.c_str(), "100", "0", 0);
  ASSERT_TRUE(AssignCode("J1", "1", phase1_, "03000L"));
  std::string shown;
  ui::Script s;
  s.window("Cost Code Selection")
      .call([&](ui::Window& w) { shown = w.control(w.feq("?LIST"))->source->cell(1, 2); })
      .press("?CLOSE");
  runPhaseCodes(s);
  // Each letter takes two bytes in UTF-8, so 30 characters are 60 bytes.
  EXPECT_EQ(shown, wide.substr(0, 60));
}

// While a row is dragged each list shows the drop cursor over the list that
// takes it and the no-drop cursor elsewhere; the drag's end or the drop
// brings the normal cursor back, and a drop moves the code.
TEST_F(PhaseCodes, DraggedRowsShowTheDropCursorOnlyOverTheListThatTakesThem) {
  std::vector<std::string> cursors;
  const auto seen = [&cursors](ui::Window& w) { cursors.push_back(w.cursor()); };
  ui::Script s;
  s.window("Cost Code Selection")
      .dragOver("?LIST2", "?LIST")
      .call(seen)
      .dragOver("?LIST2", "?LIST2")
      .call(seen)
      .dragOver("?LIST2", "")
      .call(seen)
      .dragEnd("?LIST2")
      .call(seen)
      .choose("?LIST2", 1)
      .dragOver("?LIST2", "?LIST")
      .drop("?LIST", "FromList2", "1")
      .call(seen)
      .choose("?LIST", 1)
      .dragOver("?LIST", "?LIST2")
      .call(seen)
      .dragOver("?LIST", "?CLOSE")
      .call(seen)
      .dragEnd("?LIST")
      .call(seen)
      .press("?CLOSE");
  runPhaseCodes(s);
  // One entry per recorded step: three hovers from ?LIST2, the drag's end, the drop, two hovers
  // from ?LIST and its end. The last drag ends without a drop, so 01000M stays attached.
  EXPECT_EQ(cursors, (std::vector<std::string>{"~drop.cur", "~nodrop.cur", "~nodrop.cur", "", "", "~drop.cur",
                                               "~nodrop.cur", ""}));
  EXPECT_EQ(AssignedCodes(phase1_), std::vector<std::string>{"01000M"});
}

}  // namespace
