/*
 * Drives the Burden Setup window headlessly and checks how it turns the byte in JCL.GJournal into
 * ticked boxes and back. Each run sets or inherits the global JCL fields, scripts the window,
 * opens it through the menu and then reads the same globals, so what one run stores is what the
 * next one opens with.
 */
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "support/MenuState.h"
#include "data/tables/JCLIMITS.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UPDATEBURDENLIMIT();

namespace {

// Accepts either sign of a tick, the control's selected state or contents of "1", so a box counts
// as ticked when just one of them is set.
bool ticked(ui::Window& w, const char* box) { return w.control(box)->selected != 0 || w.contents(w.feq(box)) == "1"; }

TEST(BurdenWindow, MaskReadFromTheLargestValueDown) {
  struct Case {
    std::uint8_t mask;
    bool overall;
    std::vector<const char*> on;
  };
  // 5 is labour 1 plus subcontract 4; 64 stands alone and ticks all six boxes, while 0 leaves even
  // the overall box clear.
  for (const Case& c : {Case{0, false, {}}, Case{5, true, {"?APPLYLABOR", "?APPLYSUBCONTRACT"}},
                        Case{1, true, {"?APPLYLABOR"}},
                        Case{64, true, {"?APPLYLABOR", "?APPLYMATERIAL", "?APPLYSUBCONTRACT", "?APPLYEQUIPMENT",
                                        "?APPLYGENERAL", "?APPLYBURDEN"}}}) {
    JCL.GJournal = c.mask;
    UDCOSTTYPE = "Overhead";
    ui::Script s;
    s.window("Burden Setup")
        .call([&](ui::Window& w) {
          EXPECT_EQ(ticked(w, "?PRINTOVERALL"), c.overall) << int(c.mask);
          EXPECT_EQ(w.control("?GROUP1")->disabled, !c.overall);
          for (const char* box : {"?APPLYLABOR", "?APPLYMATERIAL", "?APPLYSUBCONTRACT", "?APPLYEQUIPMENT",
                                  "?APPLYGENERAL", "?APPLYBURDEN"}) {
            const bool want = std::find(c.on.begin(), c.on.end(), std::string_view(box)) != c.on.end();
            EXPECT_EQ(ticked(w, box), want) << int(c.mask) << " " << box;
          }
          EXPECT_EQ(w.control("?APPLYBURDEN")->text, "Overhead");
        })
        .close();
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(UPDATEBURDENLIMIT);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(JCL.GJournal, c.mask) << "closing without OK keeps the byte";
  }
}

TEST(BurdenWindow, OkStoresTheMaskAndThePercent) {
  JCL.GJournal = 0;
  JCL.AmountFrom = rt::Decimal(0);
  {
    ui::Script s;
    s.window("Burden Setup")
        .check("?PRINTOVERALL", true)
        .check("?APPLYMATERIAL", true)
        .check("?APPLYBURDEN", true)
        .type("?JCL:AMOUNTFROM", "12.5")
        .press("?OK");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(UPDATEBURDENLIMIT);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // Material gives 2 and burden 32, so 2 + 32 = 34.
  EXPECT_EQ(JCL.GJournal, 34);
  EXPECT_EQ(JCL.AmountFrom.value(), rt::Decimal::fromRaw(1250, 2));
  {
    ui::Script s;
    // Opens on the 34 stored above and clears the overall box alone, leaving the cost-type boxes
    // untouched.
    s.window("Burden Setup").check("?PRINTOVERALL", false).press("?OK");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(UPDATEBURDENLIMIT);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(JCL.GJournal, 0) << "no overall line: no mask, whatever stays ticked";
}

}  // namespace
