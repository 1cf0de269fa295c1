// "Save and Print" in every family's limits form, as a user works: the
// format is changed and printed, changed again and printed again, changed
// once more and kept with OK. Each save writes the format itself, whatever
// rows the report read in between, and the row holds the last change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/TableRows.h"
#include "ui/HeadlessDriver.h"

extern "C" {
void BROWSEJCANALYSISLIMITS();
void BROWSEJCSUMMARYLIMITS();
void BROWSEJCDETAILLIMITS();
void BROWSEJCBONDINGLIMITS();
void BROWSEJCUNITLIMITS();
void BROWSEFIELDREPORTLIMITS();
void BROWSEJOBLISTLIMITS();
void BROWSEJOBTOTALSBYCLASSLIMITS();
void BROWSEJCCODELISTLIMITS();
void BROWSECHANGEORDERLISTLIMITS();
void BROWSEEQUIPMENTUSAGEBYJOBLIMITS();
void BROWSEUNIVERSALREPORTLIMITS();
}

namespace {

struct Family {
  const char* name;
  void (*browse)();
  const char* browseWindow;  // its label
  const char* formWindow;
  const char* kind;          // the format's Report
  std::function<void()> fill = {};  // the rest of the format's row
  std::vector<const char*> windows = {};  // what the run shows besides its preview
  std::vector<const char*> messages = {};  // what the run says instead of previewing, answered OK
};

const std::vector<Family>& Families() {
  static const std::vector<Family> all = {
      {"analysis", BROWSEJCANALYSISLIMITS, "P42$QUICKWINDOW", "P1$QUICKWINDOW", "Analysis Report",
       [] { JCL.AnalysisType = "A"; }, {"P237$PROGRESSWINDOW"}},
      {"summary", BROWSEJCSUMMARYLIMITS, "P124$QUICKWINDOW", "P1$QUICKWINDOW", "Summary Report",
       [] { JCL.SummaryType = "A"; }, {"P25$PROGRESSWINDOW"}},
      {"detail", BROWSEJCDETAILLIMITS, "P23$QUICKWINDOW", "P1$QUICKWINDOW", "Job Detail Listing",
       [] { JCL.DetailSummary = "D"; }, {"P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW"}},
      {"bonding", BROWSEJCBONDINGLIMITS, "P62$QUICKWINDOW", "P1$QUICKWINDOW", "Bonding Report",
       [] { JCL.BondingFormat = "S"; }, {"P83$PROGRESSWINDOW"}, {"Your Limits have excluded the one record!"}},
      {"unit price", BROWSEJCUNITLIMITS, "P74$QUICKWINDOW", "P1$QUICKWINDOW", "Unit Price Report",
       [] { JCL.SummaryType = "L"; }, {"P48$PROGRESSWINDOW"}, {"Your Limits have excluded the one record!"}},
      {"field report", BROWSEFIELDREPORTLIMITS, "P28$QUICKWINDOW", "P48$QUICKWINDOW", "Field Report", {}, {"P68$PROGRESSWINDOW"}},
      {"job listing", BROWSEJOBLISTLIMITS, "P243$QUICKWINDOW", "P121$QUICKWINDOW", "Job Listing", {}, {"P144$PROGRESSWINDOW"}},
      {"totals by class", BROWSEJOBTOTALSBYCLASSLIMITS, "P508$QUICKWINDOW", "P491$QUICKWINDOW",
       "Job Totals By Class", {}, {"P465$PROGRESSWINDOW"}},
      {"code listing", BROWSEJCCODELISTLIMITS, "P222$QUICKWINDOW", "P1$QUICKWINDOW", "Code Listing", {}, {"P28$PROGRESSWINDOW"},
       {"The primary file has no records!"}},
      {"change order listing", BROWSECHANGEORDERLISTLIMITS, "P82$QUICKWINDOW", "P81$QUICKWINDOW",
       "Change Order Listing", {}, {"P83$PROGRESSWINDOW"}},
      {"equipment usage", BROWSEEQUIPMENTUSAGEBYJOBLIMITS, "P617$QUICKWINDOW", "P618$QUICKWINDOW",
       "Equipment Usage by Job", {}, {"P640$PROGRESSWINDOW", "WAIT$WINDOW"},
       {"Nothing to Preview."}},
  };
  return all;
}

class SaveAndPrint : public tlytest::ReportCompanyTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    tlytest::addRow(USERFILE, [] { USR.UserID = "ADM"; });
    // One job with a budget line and a ledger row, for the reports to print.
    tlytest::addRow(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
    });
    tlytest::addRow(JCCOST, [] {
      JCC.JobID = "J1";
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.EntryMask = "01-100L";
      JCC.RecordID = "J1        01-100    L   ";
      JCC.CurrentBudget = rt::Decimal(100);
      JCC.CostToDate = rt::Decimal(40);
    });
    tlytest::addRow(GLTRANS, [] {
      GLT.RecordID = 1;
      GLT.SubsidiaryID = "J";
      GLT.SubsidiaryCode = "J1        01-100    L   ";
      GLT.JobID = "J1";
      GLT.CostCode = "01-100";
      GLT.CostType = "L";
      GLT.CodeTypeGroup = "01-100L";
      GLT.JournalID = "J/C";
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(40);
    });

  }
  // The family's format 7, and rows of other kinds on both sides of it, so
  // that a report reading the formats in id order ends on another row.
  static void formats(const Family& f) {
    for (const std::uint32_t id : {3u, 7u, 9u})
      tlytest::addRow(JCLIMITS, [&] {
        JCL.LimitID = id;
        JCL.UserID = "ADM";
        JCL.Report = id == 7 ? f.kind : "Another Kind";
        JCL.ReportTitle = id == 7 ? "First" : "Not this one";
        JCL.ProjectManager = JCL.Superintendent = JCL.Salesman = JCL.Foreman = JCL.Estimator = "All";
        if (id == 7 && f.fill) f.fill();
      });
  }
  static JCLIMITS_Record stored(std::uint32_t id) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    EXPECT_EQ(rt::ERRORCODE(), 0) << id;
    const JCLIMITS_Record r = JCL;
    db::CLOSE(JCLIMITS);
    return r;
  }
};

TEST_P(SaveAndPrint, EachSaveKeepsWhatWasChangedSinceTheLastRun) {
  const Family& f = Families()[GetParam()];
  formats(f);
  ui::Script s;
  for (const char* w : f.windows) s.allow(w);
  s.window(f.browseWindow).choose("?BROWSE:1", 1).press("?CHANGE").window(f.formWindow);
  for (const char* title : {"Second", "Third"}) {
    s.type("?JCL:REPORTTITLE", title).press("?SAVEANDPRINT");
    for (const char* m : f.messages) s.answer(1, m);
  }
  s.type("?JCL:REPORTTITLE", "Fourth").press("?OK").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(f.browse);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
  EXPECT_EQ(preview_->runs, f.messages.empty() ? 2 : 0) << f.name;
  EXPECT_EQ(stored(7).ReportTitle.clip(), "Fourth") << f.name;
  for (const std::uint32_t other : {3u, 9u}) EXPECT_EQ(stored(other).ReportTitle.clip(), "Not this one") << f.name;
}

INSTANTIATE_TEST_SUITE_P(Families, SaveAndPrint, ::testing::Range<std::size_t>(0, Families().size()),
                         [](const auto& info) {
                           std::string n = Families()[info.param].name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
