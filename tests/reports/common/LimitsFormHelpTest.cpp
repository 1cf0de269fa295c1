// F1 and the Help button on a limits form open the part of the family's help
// page about the tab showing, each tab its own part, and the page holds
// that part's anchor. One table over the families whose forms have a part
// per tab.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "support/HelpPages.h"
#include "support/MenuState.h"
#include "ui/HeadlessDriver.h"

extern "C" void UpdateJCAnalysisLimits();
extern "C" void UPDATEJCSUMMARYLIMITS();
extern "C" void UPDATEJCDETAILLIMITS();
extern "C" void UPDATEJCBONDINGLIMITS();
extern "C" void UPDATEUNIVERSALREPORTLIMITS();
extern "C" void UPDATEEQUIPMENTUSAGEBYJOBLIMITS();
extern "C" void BROWSEEQUIPMENTUSAGEBYJOBLIMITS();

namespace {

class LimitsFormHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    USERID = "ADM";
    oldHelp_ = HELPNAME;
    HELPNAME = "";  // the help shipped with the program
  }
  void TearDown() override {
    HELPNAME = oldHelp_;
    db::Company::close();
  }
  tlytest::TempDir dir_;
  decltype(HELPNAME) oldHelp_;
};

TEST_F(LimitsFormHelp, F1AndHelpOpenThePartOfTheTabShowing) {
  struct Family {
    void (*form)();
    const char* page;
    std::vector<std::pair<const char*, const char*>> tabs;  // tab, its anchor
    const char* window = "P1$QUICKWINDOW";
  };
  const Family families[] = {
      {UpdateJCAnalysisLimits, "html/JC_Analysis_Reports.htm",
       {{"?TAB:1", "jc_analysis_report_add_or_change_a_report"},
        {"?TAB:2", "jc_analysis_report_format_tab"},
        {"?TAB:3", "jc_analysis_report_special_tab"}}},
      {UPDATEJCSUMMARYLIMITS, "html/JC_Job_Cost_Summary.htm",
       {{"?TAB:1", "jc_insert_or_change_a_summary_report"}, {"?TAB:2", "formatting_tab"}}},
      {UPDATEJCDETAILLIMITS, "html/JC_Detail_Listing.htm",
       {{"?TAB:1", "jc_insert_or_change_transaction_detail_listing_"},
        {"?TAB:2", "formatting_tab"},
        {"?TAB:3", "jc_tdl_general_ledger__tab_"}}},
      {UPDATEJCBONDINGLIMITS, "html/JC_Financial_Status.htm",
       {{"?TAB:1", "jc_changing_or_inserting_a_bonding_report"},
        {"?TAB:2", "jc_fsbr_figure_mismatch_handling_tab"},
        {"?TAB:3", "jc_fsbr_special_tab"}}},
      {UPDATEUNIVERSALREPORTLIMITS, "html/JC_Universal_Report.htm",
       {{"?TAB:1", "reports_tab"},
        {"?TAB:2", "jobs_tab"},
        {"?TAB:3", "options_tab"},
        {"?TAB:4", "dates_tab"},
        {"?TAB:5", "output_tab"}},
       "P678$QUICKWINDOW"},
      {UPDATEEQUIPMENTUSAGEBYJOBLIMITS, "html/JC_Equipment_Usage_By_Job.htm",
       {{"?TAB:1", "jobs_tab"},
        {"?TAB:2", "cost_codes_tab"},
        {"?TAB:3", "equipment_tab"},
        {"?TAB:4", "personnel_tab"},
        {"?TAB:5", "dates_tab"},
        {"?TAB:6", "report_options_tab"}},
       "P618$QUICKWINDOW"},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.page);
    tlytest::HelpOpened help;
    std::vector<std::string> want;
    ui::Script s;
    s.window(f.window);
    // each tab in turn, then back to the first: F1, then the Help button
    auto visit = [&](const std::pair<const char*, const char*>& t) {
      s.tab(t.first).key(ui::Key::F1).press("?HELP");
      want.insert(want.end(), 2, std::string(f.page) + "#" + t.second);
      EXPECT_EQ(tlytest::helpTopicFault(std::string(f.page) + "#" + t.second), "");
    };
    for (const auto& t : f.tabs) visit(t);
    visit(f.tabs.front());
    s.close();  // nothing changed: the new format goes without a question
    GLOBALREQUEST = InsertRecord;
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    db::CLOSE(JCLIMITS);
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(f.form);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(help.topics(), want);
  }
}

// The equipment usage browse opens the part about its list.
TEST_F(LimitsFormHelp, TheEquipmentUsageBrowseOpensThePartAboutItsList) {
  tlytest::HelpOpened help;
  ui::Script s;
  s.window("P617$QUICKWINDOW").key(ui::Key::F1).close();
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEEQUIPMENTUSAGEBYJOBLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), std::vector<std::string>{"html/JC_Equipment_Usage_By_Job.htm#saved_reports"});
  EXPECT_EQ(tlytest::helpTopicFault("html/JC_Equipment_Usage_By_Job.htm#saved_reports"), "");
}

}  // namespace
