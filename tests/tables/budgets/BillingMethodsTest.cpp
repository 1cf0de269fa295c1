// Billing methods for all phases: what each type's list offers and shows,
// the rate entry's state, and the copy into every phase but text lines.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "tables/budgets/BillingMethods.h"
#include "ui/HeadlessDriver.h"

// The job's billing methods are set in the window, or straight in the JCH buffer, and copied into
// the job's phases, which are then read back as short strings. Both ways work from the header held
// in JCH, so SetUp fills that buffer without saving it. The first test needs no company: it checks
// only the lists of methods and which one a stored digit shows.
extern "C" void CHANGEALLBILLINGMETHODS();

namespace {

using budgettest::money;
using tlyjc::budgets::ShownBillingMethod;

TEST(BillingMethodLists, EachTypeOffersItsMethodsAndShowsUnknownDigitsAsNoBilling) {
  EXPECT_EQ(tlyjc::budgets::BillingMethodsOffered(0).size(), 7u);
  EXPECT_EQ(tlyjc::budgets::BillingMethodsOffered(1).size(), 5u);
  EXPECT_EQ(tlyjc::budgets::BillingMethodsOffered(3).back().name, "Equipment Charge Rate");
  EXPECT_EQ(tlyjc::budgets::BillingMethodsOffered(0)[5].name, "Employee Charge Rate");
  struct Case {
    int type;
    // Whether a digit is known depends on the type: 5 is shown for types 0 and 3 but falls back to
    // 0 for type 1, as do a blank and a letter.
    const char* digit;
    int shown;
  } cases[] = {{0, "6", 6}, {0, "5", 5}, {3, "5", 5}, {1, "5", 0}, {1, "6", 0}, {2, " ", 0}, {4, "3", 3}, {5, "x", 0}};
  for (const auto& c : cases) EXPECT_EQ(ShownBillingMethod(c.type, c.digit), c.shown) << c.type << c.digit;
}

class Methods : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    addPhase("J1", 1, 0);
    addPhase("J1", 2, 1);  // a text line
    addPhase("J1", 3, 0);
    addPhase("J2", 1, 0);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    JCH.LaborFlag = "6";
    // Material does not offer 5, so the window shows it as "No Billing".
    JCH.MaterialFlag = "5";
    JCH.LaborMarkup = money("9");
  }
  // Walks the whole table, one string a phase: job and phase number, then the labour, material and
  // subcontract digits, then the material markup. "J11:040/0.0000" is J1, phase 1, material method
  // 4.
  static std::vector<std::string> phases() {
    std::vector<std::string> out;
    db::SET(JCPHASE);
    for (db::NEXT(JCPHASE); !rt::ERRORCODE(); db::NEXT(JCPHASE))
      out.push_back(JCP.JobID.clip() + JCP.PhaseNumber.clip() + ":" + std::to_string(JCP.LaborFlag) +
                    std::to_string(JCP.MaterialFlag) + std::to_string(JCP.SubcontractFlag) + "/" +
                    rt::Decimal(JCP.MaterialMarkup).toString());
    // The loop ends on the error at the end of the table; left set, it could be taken for a
    // failure by a later check.
    rt::clearError();
    return out;
  }
};

TEST_F(Methods, TheWindowShowsAndSetsMethodsAndAppliesThemToPhases) {
  ui::Script s;
  s.window("Change Billing Methods by Code Type for All Phases")
      .expect("?LABORMETHOD", "Billing Craft")
      .expect("?MATERIALMETHOD", "No Billing")
      .call([](ui::Window& w) {
        // Neither craft billing nor no billing takes a rate, so both entries start closed;
        // choosing the second material method opens its entry.
        EXPECT_FALSE(w.usable(w.feq("?JCH:LABORMARKUP")));
        EXPECT_FALSE(w.usable(w.feq("?JCH:MATERIALMARKUP")));
      })
      .choose("?MATERIALMETHOD", 2)
      .call([](ui::Window& w) { EXPECT_TRUE(w.usable(w.feq("?JCH:MATERIALMARKUP"))); })
      .type("?JCH:MATERIALMARKUP", "12.5")
      .expect("?JCH:MATERIALMARKUP", "12.50%")
      .choose("?SUBCONTRACTMETHOD", 3)
      .press("?APPLY")
      .answer("&No", "Confirm Apply to All")
      .call([](ui::Window&) {
        EXPECT_EQ(phases()[0], "J11:040/0.0000");  // nothing written yet
      })
      .press("?APPLY")
      .answer("&Yes", "Confirm Apply to All")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(CHANGEALLBILLINGMETHODS);
  EXPECT_TRUE(d.ok()) << d.report();
  // Rows count from 1 and digits from 0, so row 2 stores 1 and row 3 stores 2.
  EXPECT_EQ(JCH.MaterialFlag, "1");
  EXPECT_EQ(JCH.SubcontractFlag, "2");
  // Phases 1 and 3 take 6, 1 and 2 with the 12.5 markup; the text line and J2's phase keep theirs.
  EXPECT_EQ(phases(), (std::vector<std::string>{"J11:612/12.5000", "J12:040/0.0000", "J13:612/12.5000", "J21:040/0.0000"}));
}

TEST_F(Methods, AFailedPhaseWriteLeavesEveryPhaseAsItWas) {
  // Phase 1 is written and the next update refused. That is phase 3, because the text line between
  // them is not written.
  refuseAfter("JCPHASE", "UPDATE", 1);
  ui::Script s;
  s.answer(1, "Saving JCPhase (phase 3)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::ApplyBillingMethodsToPhases());
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(phases()[0], "J11:040/0.0000");
}

TEST_F(Methods, AHeldCompanyChangesNoPhase) {
  OtherStation other(companyFile);
  ui::Script s;
  s.answer(1, "Nothing was changed");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tlyjc::budgets::ApplyBillingMethodsToPhases());
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(phases()[0], "J11:040/0.0000");
}

}  // namespace
