// Default budget lines: the stored key and hundredths, the form's checks and
// the list.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "db/ErrorClass.h"
#include "kits/JSPELL.h"
#include "tables/budgets/DefaultBudget.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "support/FailingReads.h"
#include "support/HelpPages.h"

// Tests default budget lines at two levels: the key and amount functions are called directly, and
// the browse and its form are driven by script from the menu. The scripted tests start from a
// company holding code 0100 and two named cost types, and several read LIMLIST back through rows()
// to see what was really stored. Read faults are switched on and off inside a script, so their
// place among its steps decides which read fails.
extern "C" void BROWSEDEFAULTBUDGET();

namespace {

using budgettest::money;
namespace budgets = tlyjc::budgets;

// The key is the code without its trailing blanks, the type, and the group filled to three
// characters: 0100, L and a blank group give 8 characters.
TEST(DefaultLines, KeysAndAmountsReadBackByPosition) {
  EXPECT_EQ(budgets::DefaultLineKey("0100      ", 'L', ""), "0100L   ");
  EXPECT_EQ(budgets::DefaultLineKey("0100", 'M', "A"), "0100MA  ");
  // The 4 is the length of the code: characters 1 to 4 are the code, 5 the type and 6 to 8 the
  // group, which keeps its blanks.
  const auto l = budgets::SplitDefaultLine("0100MA  ", 725, 4);
  EXPECT_EQ(l.costCode, "0100");
  EXPECT_EQ(l.costType, "M");
  EXPECT_EQ(l.groupCode, "A  ");
  EXPECT_EQ(l.amount.toString(), "7.25");
  struct Case {
    const char* amount;
    bool fits;
    // The amount must fit an unsigned 32-bit count of hundredths. 42949672.95 gives 4294967295,
    // the largest such number; one cent more or any negative amount is refused. A half cent rounds
    // up, so 1.005 gives 101.
    std::uint32_t hundredths;
  } cases[] = {{"7.25", true, 725},           {"0", true, 0},       {"42949672.95", true, 4294967295u},
               {"42949672.96", false, 0},     {"-0.01", false, 0},  {"1.005", true, 101}};
  for (const auto& c : cases) {
    std::uint32_t h = 0;
    EXPECT_EQ(budgets::DefaultAmountFits(money(c.amount), h), c.fits) << c.amount;
    // A refused amount promises nothing about h, so the 0 in those cases is only a filler.
    if (c.fits) { EXPECT_EQ(h, c.hundredths) << c.amount; }
  }
}

class DefaultBudget : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    addCode("0100", "Site work");
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.UDCOSTTYPEL = "Labor";
    SYS.UDCOSTTYPEM = "Material";
    db::PUT(SYSTEMS);
  }
  // Gives each line as file, number, type, key and hundredths. The key is taken unclipped and cut
  // to 8 characters, so the blanks of a short group show in the comparison.
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    db::SET(LIMLIST);
    for (db::NEXT(LIMLIST); !rt::ERRORCODE(); db::NEXT(LIMLIST))
      out.push_back(LL.LimitFile.clip() + "|" + std::to_string(LL.LimitID) + "|" + LL.LimitType.clip() + "|" +
                    std::string(LL.StringValue.view()).substr(0, 8) + "|" + std::to_string(LL.NumericValue));
    // The loop ends by the error NEXT sets past the last row; it is cleared so that later checks
    // don't take it for a failure.
    rt::clearError();
    return out;
  }
};

// OK is refused twice, first for the missing cost type and then for an amount one cent too large,
// and the form stays open each time for the correction. The change then moves the line to group B.
TEST_F(DefaultBudget, AddedLinesAreStoredAndShownAgain) {
  ui::Script s;
  s.window("Default Cost Code Budget Line Items")
      .press("?INSERT")
      .window("Record Will Be Added")
      .type("?COSTCODE", "0100")
      .expect("?DESCRIPTION", "Site work")
      .type("?AMOUNT", "7.25")
      .press("?OK")
      .answer(1, "No Cost Type Selected")
      .choose("?COSTTYPE", 3)
      .type("?AMOUNT", "42949672.96")
      .press("?OK")
      .answer(1, "Invalid Budget Amount")
      .type("?AMOUNT", "7.25")
      .press("?OK")
      .call([](ui::Window& w) {
        const auto* src = w.control("?LIST")->source;
        ASSERT_EQ(src->rowCount(), 1);
        EXPECT_EQ(src->cell(1, 1), "0100M");
        EXPECT_EQ(src->cell(1, 2), "Site work");
        // CLIP takes off trailing blanks only, so the leading ones show that the amount is set to
        // the right.
        EXPECT_EQ(rt::CLIP(src->cell(1, 3)), "                 7.25");
      })
      .press("?CHANGE")
      .window("Record Will Be Changed")
      .expect("?COSTTYPE", "Material (M)")
      .expect("?AMOUNT", "7.25")
      .type("?GROUPCODE", "B")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEDEFAULTBUDGET);
  EXPECT_TRUE(d.ok()) << d.report();
  // One row still numbered 1 shows that the change of group rewrote the key in place and added no
  // second line.
  EXPECT_EQ(rows(), (std::vector<std::string>{"DefaultBud|1|LineItem|0100MB  |725"}));
}

// Closing the dictionary without a choice leaves 0999 in the entry, so OK has to check the code
// once more.
TEST_F(DefaultBudget, ACodeOutsideTheDictionaryIsRefused) {
  ui::Script s;
  s.window("Default Cost Code Budget Line Items")
      .press("?INSERT")
      .window("Record Will Be Added")
      .choose("?COSTTYPE", 2)
      .type("?COSTCODE", "0999")
      .window("Cost Codes")  // the dictionary opens on a code it does not hold
      .close()
      .press("?OK")
      .answer(1, "Cost Code '0999' does not exist")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEDEFAULTBUDGET);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(rows().empty());
}

// Default lines that cannot all be read (a damaged page after the first)
// list none, told once; a code whose dictionary row cannot be read is not
// refused as missing from the dictionary but told, and nothing is saved.
TEST_F(DefaultBudget, RowsThatCannotBeReadListNoneAndSaveNothing) {
  // Two lines are stored while reads still work, because the damage set later spares the first row
  // and needs another to fail on.
  ui::Script first;
  first.window("Default Cost Code Budget Line Items")
      .press("?INSERT")
      .window("Record Will Be Added")
      .type("?COSTCODE", "0100")
      .choose("?COSTTYPE", 2)
      .press("?OK")
      .press("?INSERT")
      .window("Record Will Be Added")
      .type("?COSTCODE", "0100")
      .choose("?COSTTYPE", 3)
      .press("?OK")
      .press("?CLOSE");
  {
    // The block ends this driver before the next one is made.
    ui::HeadlessDriver d(first);
    tlytest::fromMenu(BROWSEDEFAULTBUDGET);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  ASSERT_EQ(rows().size(), 2u);
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Default Cost Code Budget Line Items")
      .call([](ui::Window& w) {
        // Lifted once the browse has loaded its list, so that the form can look up 0100 as usual
        // until the next fault is set.
        db::clearReadFaults();
        EXPECT_EQ(w.control("?LIST")->source->rowCount(), 0);
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("LimList")});
      })
      .press("?INSERT")
      .window("Record Will Be Added")
      .type("?COSTCODE", "0100")
      .choose("?COSTTYPE", 4)
      .call([](ui::Window&) { db::failReads("JCCODE"); })
      .press("?OK")
      .call([](ui::Window&) {
        // The one message told names JCCode, the table that failed. The form is still open, since
        // nothing was saved, and is left by Cancel.
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCode")});
      })
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  {
    // The damage must be in place before the browse opens, as the list is already checked in the
    // script's first step.
    tlytest::FailingReads damaged("LIMLIST", {.after = 1});
    tlytest::fromMenu(BROWSEDEFAULTBUDGET);
  }
  EXPECT_TRUE(d.ok()) << d.report();
  // Still the two lines from the first script; the third never reached the table.
  EXPECT_EQ(rows().size(), 2u);
}

}  // namespace

// Help on the browse and its form opens each one's page; F7 checks the
// focused entry's spelling.
TEST_F(DefaultBudget, HelpTopicsAndSpellCheck) {
  // Finds out whether an en_US dictionary is installed; without one the F7 steps and their check
  // are left out.
  kits::JSPELL probe;
  probe.LNG = "en_US";
  const bool dictionary = !probe.DictionaryFile().empty();
  // HELPNAME is a global that the fixture's TearDown does not reset, so the old value is put back
  // after the run.
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  ui::Script s;
  s.window("Default Cost Code Budget Line Items")
      .press("?HELP")
      .press("?INSERT")
      .window("Record Will Be Added")
      .key(ui::Key::F1, "?COSTCODE");
  // 0100 is a known code, so typing it opens no dictionary window that the script would have to
  // close.
  if (dictionary) s.type("?COSTCODE", "0100").key(ui::Key::F7, "?COSTCODE").answer(1, "The spelling check is complete.");
  s.press("?CANCEL").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEDEFAULTBUDGET);
  HELPNAME = oldHelp;
  EXPECT_TRUE(d.ok()) << d.report();
  // The same topic twice: once from the browse's help button and once from F1 in the form.
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Job_Setup.htm#DefaultBudget",
                                                     "html/JC_Job_Setup.htm#DefaultBudget"}));
  if (dictionary) { EXPECT_EQ(d.messages().back().title, "Spelling"); }
}
