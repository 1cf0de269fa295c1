// The billing-phase import source form: the layout read into the shared
// list with the phase contents, saved back with unknown letters as 'N', the
// new-source defaults and the reserved name; opened as users open it, from
// the import window's list of sources.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "tables/closing/ImportLayout.h"
#include "ui/HeadlessDriver.h"

// Runs the import window with a scripted user and then reads the source back from JCLIMITS. The
// form works on ImportLayoutQueue, a list outside the window, so the helpers reach it under its
// lock and the first test empties it beforehand. The script is completed before the driver takes
// it, and the driver exists before the window is started.
extern "C" void IMPORTBILLINGPHASES();

namespace {

class PhaseSource : public budgettest::BudgetCompany {
 protected:
  // Records count from 1, and the lock is held for the whole walk so that the list cannot change
  // underneath it.
  static std::vector<std::string> layoutRows() {
    std::vector<std::string> out;
    auto lock = tlyjc::ImportLayoutQueue.lock();
    for (std::size_t i = 1; i <= tlyjc::ImportLayoutQueue.records(); ++i) {
      const auto& r = tlyjc::ImportLayoutQueue.at(i);
      out.push_back(std::to_string(r.FieldNo) + "|" + r.Contents.clip() + "|" + std::to_string(r.Length) + "|" +
                    std::to_string(r.StartPos));
    }
    return out;
  }
  static void emptyLayout() {
    auto lock = tlyjc::ImportLayoutQueue.lock();
    tlyjc::ImportLayoutQueue.free();
  }
};

// The starts add up as 1, 11, 41, 53 and 58, so the unknown X05 still takes its five places.
// Deleting row 2 takes out D30, and saving turns X into N.
TEST_F(PhaseSource, AChangedSourceReadsAndSavesItsLayout) {
  db::CLEAR(JCL);
  JCL.Report = "Billing Phase Import";
  JCL.ReportTitle = "Estimate";
  JCL.PrintOrder = "F";
  JCL.ColumnLayout = "P10D30A12X05p05";
  db::ADD(JCLIMITS);
  emptyLayout();
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW").choose("?SOURCES", 1).press("?CHANGE");
  s.window("Changing a Billing Phase Import Source  (Estimate)")
      .call([](ui::Window&) {
        // Runs while the form is open, to see the list before the deletion.
        EXPECT_EQ(layoutRows(), (std::vector<std::string>{"1|Phase Number|10|1", "2|Description|30|11",
                                                          "3|Contract Amount|12|41", "4|Not Used|5|53",
                                                          "5|Unit Price|5|58"}));
      })
      .choose("?LAYOUTLIST", 2)
      .press("?DELETE")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  db::SET(JCLIMITS);
  db::NEXT(JCLIMITS);
  EXPECT_EQ(JCL.ColumnLayout.clip(), "P10A12N05p05");
}

// Only the exact spelling is refused: the same word in small letters is accepted and stored.
TEST_F(PhaseSource, ANewSourceIsCommaDelimitedAndMayNotBeCalledEstivo) {
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW").press("?INSERT");
  s.window("Adding a Billing Phase Import Source  (New)")
      .type("?JCL:REPORTTITLE", "Estivo")
      .press("?OK")
      .answer(1, "Please select another name")
      .type("?JCL:REPORTTITLE", "estivo")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  db::SET(JCLIMITS);
  db::NEXT(JCLIMITS);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCL.Report.clip(), "Billing Phase Import");
  EXPECT_EQ(JCL.ReportTitle.clip(), "estivo");
  EXPECT_EQ(JCL.PrintOrder.clip(), "C");
  EXPECT_EQ(JCL.TypeB, 0);
  EXPECT_EQ(JCL.ColumnLayout.clip(), "");
}

}  // namespace
