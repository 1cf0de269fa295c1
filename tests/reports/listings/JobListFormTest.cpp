// "Job Listing" limits driven headless: a new format's defaults, the print
// order switching the two job ranges, a name entered or picked setting its
// id bound, the information buttons, the labels switch and the sheet
// choice, Load Defaults, and Save and Print.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "reports/common/SavedFormat.h"
#include "support/LimitsForms.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void UpdateJobListLimits();

namespace {

using listingtest::add;

class JobListForm : public listingtest::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (const auto& [id, name] : {std::pair<const char*, const char*>{"J100", "Harbor Tower"},
                                   {"J101", "Harbor Annex"}, {"K200", "Mill Street"}})
      add(JCHEADER, [&] {
        JCH.JobID = id;
        JCH.JobName = name;
        JCH.Active = 1;
      });
    add(JCLIMITS, [] {
      JCL.LimitID = 3;
      JCL.Report = "Job Listing";
      JCL.ReportTitle = "Harbor jobs";
      JCL.UserID = "ADM";
      JCL.SelectedJobs = 1;
      JCL.JobFrom = "J101";
      JCL.JobTo = "J100";
      JCL.Orientation = "D";
      JCL.TypeL = 1;
      JCL.PRJournal = 1;
      JCL.ECJournal = 1;
      JCL.ProjectManager = "All";
      JCL.Superintendent = "All";
    });
    tlytest::addFormatList(3, "JobID", "J100");
  }
};

// A new format's own defaults. (Stored under the typed title, owned by the
// user and dated today: FormatFamiliesTest.)
TEST_F(JobListForm, NewFormatTakesTheDefaults) {
  const auto look = [](ui::Window& w) {
    EXPECT_EQ(JCL.Orientation.clip(), "C");
    EXPECT_EQ(JCL.ColumnLayout.clip(), "P");
    EXPECT_EQ(JCL.EQFrom.clip(), "5160");
    EXPECT_EQ(JCL.Unfinished, 1);
    EXPECT_EQ(w.control("?SELECTFORMAT")->text, "Select (5160)");
    EXPECT_FALSE(w.usable(w.feq("?SELECTFORMAT")));
    EXPECT_FALSE(w.usable(w.feq("?JCL:SELECTEDAMOUNTS")));
    EXPECT_TRUE(w.shown(w.feq("?JCL:JOBFROM")));
    EXPECT_FALSE(w.shown(w.feq("?LOC:JOBNAMEFROM")));
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:CATEGORY"))), "All Categories");
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:SALESMAN"))), "All");
  };
  tlytest::addThroughForm(UpdateJobListLimits, "Adding a Job Listing  (New)", "Everything", look);
  ASSERT_TRUE(tlytest::fetchFormatTitled("Job Listing", "Everything"));
  EXPECT_EQ(JCL.Orientation.clip(), "C");
  EXPECT_EQ(JCL.SelectedAmounts, 1);
}

// A stored format by job name shows the names of its bounds; the order
// switches the ranges; a typed name sets its bound, "To" following "From".
TEST_F(JobListForm, PrintOrderSwitchesTheRanges) {
  ui::Script s;
  s.window("Changing a Job Listing  (Harbor jobs)")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.shown(w.feq("?JCL:JOBFROM")));
        EXPECT_TRUE(w.usable(w.feq("?LOC:JOBNAMEFROM")));
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBNAMEFROM"))), "Harbor Annex");
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBNAMETO"))), "Harbor Tower");
      })
      .radio("?BYCUSTOMERID")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.shown(w.feq("?JCL:JOBFROM")));
        EXPECT_FALSE(w.shown(w.feq("?LOC:JOBNAMEFROM")));
      })
      .radio("?BYJOBNAME")
      .type("?LOC:JOBNAMETO", "")
      .type("?LOC:JOBNAMEFROM", "Mill Street")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.JobFrom.clip(), "K200");
        EXPECT_EQ(JCL.JobTo.clip(), "K200") << "the blank To takes From's job";
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBNAMETO"))), "Mill Street");
      })
      .press("?OK");
  tlytest::changeThroughForm(UpdateJobListLimits, 3, s);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.Orientation.clip(), "D");
  EXPECT_EQ(JCL.JobFrom.clip(), "K200");
}

TEST_F(JobListForm, NameLookupFillsNameAndId) {
  ui::Script s;
  s.window("Changing a Job Listing  (Harbor jobs)")
      .type("?LOC:JOBNAMETO", "")
      .type("?LOC:JOBNAMEFROM", "Nowhere Lane")
      .window("Job Setup")
      .choose("?BROWSE:1", 2)  // J101, in key order
      .press("?SELECT")
      .call([](ui::Window& w) {
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBNAMEFROM"))), "Harbor Annex");
        EXPECT_EQ(JCL.JobFrom.clip(), "J101");
        EXPECT_EQ(JCL.JobTo.clip(), "J101");
      })
      .press("?OK");
  tlytest::changeThroughForm(UpdateJobListLimits, 3, s);
}

TEST_F(JobListForm, InformationButtons) {
  std::vector<std::uint8_t> after;
  auto switches = [&after](ui::Window&) {
    after = {JCL.TypeL,      JCL.TypeM,           JCL.TypeS,     JCL.TypeE,    JCL.TypeG,    JCL.TypeB,
             JCL.TypeIncome, JCL.SuppressJobName, JCL.CRJournal, JCL.SJournal, JCL.PRJournal, JCL.ECJournal};
  };
  using B = std::vector<std::uint8_t>;
  ui::Script s;
  s.window("Changing a Job Listing  (Harbor jobs)")
      .press("?SELECTALL")
      .call(switches)
      .call([&](ui::Window& w) {
        EXPECT_EQ(after, (B{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        EXPECT_TRUE(w.usable(w.feq("?JCL:SELECTEDAMOUNTS")));
      })
      .press("?BUDGETONLY")
      .call(switches)
      .call([&](ui::Window&) { EXPECT_EQ(after, (B{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1})); })
      .press("?DESELECTALL")
      .call(switches)
      .call([&](ui::Window& w) {
        EXPECT_EQ(after, (B{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
        EXPECT_FALSE(w.usable(w.feq("?JCL:SELECTEDAMOUNTS")));
      })
      .press("?CANCEL")
      .answer(1, "Are you sure you want to cancel?");
  tlytest::changeThroughForm(UpdateJobListLimits, 3, s);
}

// Labels: the switch trades the details for the sheet; the sheet chosen
// shows in the button and Save and Print runs its labels.
TEST_F(JobListForm, LabelsSheetAndSaveAndPrint) {
  ASSERT_TRUE(tlytest::fetchFormat(3));
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Job Listing  (Harbor jobs)")
      .check("?JCL:GJOURNAL", true)
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?SELECTFORMAT")));
        EXPECT_FALSE(w.usable(w.feq("?JCL:TYPEL")));
      })
      .press("?SELECTFORMAT")
      .popup(4)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?SELECTFORMAT")->text, "Select (5385)"); })
      .press("?SAVEANDPRINT")
      .press("?OK")
      .allow("P758$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(UpdateJobListLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  // The labels of the format's jobs previewed: J100 and J101 fit one page.
  EXPECT_EQ(preview_->titles, std::vector<std::string>{"Job Labels (Avery 5385)"});
  EXPECT_EQ(preview_->pages, 1);
  EXPECT_EQ(REPORTFILTER.clip(), "3");
  EXPECT_EQ(PDFFILENAME.clip(), "C:\\PDF\\Job Labels.pdf");
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.EQFrom.clip(), "5385");
  EXPECT_EQ(JCL.GJournal, 1);
}

// Load Defaults: the lists go at once (a cancel gives them back), the
// window shows a new format's choices with the title kept.
TEST_F(JobListForm, LoadDefaults) {
  ui::Script s;
  s.window("Changing a Job Listing  (Harbor jobs)")
      .press("?LOADDEFAULTS")
      .answer("&Yes")
      .call([](ui::Window& w) {
        EXPECT_TRUE(tlyjc::FormatListRows(3).empty());
        EXPECT_EQ(JCL.ReportTitle.clip(), "Harbor jobs");
        EXPECT_EQ(JCL.Orientation.clip(), "C");
        EXPECT_EQ(JCL.TypeL, 0);
        EXPECT_EQ(w.control("?SELECTFORMAT")->text, "Select (5160)");
        EXPECT_TRUE(w.shown(w.feq("?JCL:JOBFROM")));
      })
      .press("?OK");
  tlytest::changeThroughForm(UpdateJobListLimits, 3, s);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.SelectedJobs, 0);
  EXPECT_TRUE(tlyjc::FormatListRows(3).empty());
}

}  // namespace
