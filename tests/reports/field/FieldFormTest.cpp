// The worksheet limits form: a new format's defaults, the one check box for
// both ranges, Load Defaults, the cost-type captions and Save and Print.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FieldFixture.h"
#include "classlib/Shared.h"
#include "report/PrintPreview.h"
#include "reports/common/LimitText.h"
#include "support/MenuState.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/SavedFormats.h"

// Runs the form headless and checks both the open window and the row it leaves behind. Each test
// sets GLOBALREQUEST to insert or change, builds a script of steps, hands it to a HeadlessDriver
// and only then starts the form from the menu. Checks inside the script's calls see the shared JCL
// record while the form is editing it; those after the run fetch the format again first, so they
// see what was stored.
extern "C" void UpdateFieldReportLimits();

namespace {


class FieldForm : public fieldtest::FieldCompany {
 protected:
  void SetUp() override {
    open(tlytest::Backend::File);
    fieldtest::add(USERFILE, [] { USR.UserID = "ADM"; });
    job("J1", "Hillside");
    line("J1", "0100", "L", "10", "0");
    fieldtest::add(JCCODE, [] { JCD.CostCode = "0100"; });
    // Set before the form opens, so that L's caption should read "Crew" while M, given no name
    // here, should read "Material". The global outlives the test, hence the reset in TearDown.
    UDCOSTTYPEL = "Crew";
  }
  void TearDown() override {
    UDCOSTTYPEL = "";
    FieldCompany::TearDown();
  }
};

TEST_F(FieldForm, ANewFormatAndItsRanges) {
  GLOBALREQUEST = InsertRecord;
  ui::Script s;
  s.window("Adding a Field Report Worksheet  (New)")
      .call([](ui::Window& w) {
        // Neither range nor the groups can be used until its box is ticked. SELECTEDJOBS alone
        // opens both ranges: the steps below type a job and a cost code after ticking only that
        // box.
        for (const char* c : {"?JCL:JOBFROM", "?LOOKUPJOBTO", "?JCL:COSTCODETO", "?LOOKUPCOSTCODEFROM", "?JCL:GROUPS"})
          EXPECT_FALSE(w.usable(w.feq(c))) << c;
        EXPECT_EQ(w.control("?JCL:TYPEL")->text, "Crew");
        EXPECT_EQ(w.control("?JCL:TYPEM")->text, "Material");
        EXPECT_EQ(JCL.ActivityStatus.clip(), "A");
        EXPECT_EQ(JCL.UsePriorMonthBudgets, 1);
        EXPECT_EQ(JCL.PaginateJobs, 1);
        EXPECT_EQ(JCL.TypeB, 1);
      })
      .type("?JCL:REPORTTITLE", "Crews")
      .check("?JCL:SELECTEDJOBS", true)
      .type("?JCL:JOBFROM", "J1")
      .focus("?JCL:JOBTO")
      .expect("?JCL:JOBTO", "J1")
      .type("?JCL:COSTCODEFROM", "0100")
      .check("?JCL:SELECTEDJOBS", false)
      .call([](ui::Window& w) { EXPECT_FALSE(w.usable(w.feq("?JCL:JOBFROM"))); })
      .check("?JCL:SELECTEDGROUPS", true)
      .type("?JCL:GROUPS", "A, B")
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateFieldReportLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  // No format is added beforehand, and the new one is expected under id 1.
  ASSERT_TRUE(tlytest::fetchFormat(1));
  EXPECT_EQ(JCL.Report.clip(), "Field Report");
  EXPECT_EQ(JCL.ReportTitle.clip(), "Crews");
  EXPECT_EQ(JCL.SelectedJobs, 0);
  EXPECT_EQ(JCL.JobFrom.clip(), "J1") << "the ranges stay in the row";
  EXPECT_EQ(JCL.CostCodeFrom.clip(), "0100");
  EXPECT_EQ(JCL.Groups.clip(), "A, B");
  EXPECT_EQ(JCL.SelectedGroups.clip(), "1");
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());
}

// Load Defaults puts a new format's values back (title and id kept); the
// completion deadline's date keys and Save and Print work as elsewhere.
TEST_F(FieldForm, LoadDefaultsAndSaveAndPrint) {
  // Status I, income 1 and selected jobs 1 each differ from the defaults (A, 0, 0), so each check
  // after Load Defaults fails if its field was not reset.
  fieldtest::add(JCLIMITS, [] {
    JCL.LimitID = 3;
    JCL.Report = "Field Report";
    JCL.ReportTitle = "Old";
    JCL.UserID = "ADM";
    JCL.ActivityStatus = "I";
    JCL.TypeIncome = 1;
    JCL.SelectedJobs = 1;
    JCL.JobFrom = JCL.JobTo = "J1";
  });
  // A change works on the row already in JCL, so format 3 is loaded before the form starts.
  ASSERT_TRUE(tlytest::fetchFormat(3));
  GLOBALREQUEST = ChangeRecord;
  // Save and Print opens the preview in the middle of the run, so its handler has to be in place
  // before the form starts.
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  ui::Script s;
  s.window("Changing a Field Report Worksheet  (Old)")
      .press("?LOADDEFAULTS")
      .answer("&Yes", "limits with default limits?")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.ActivityStatus.clip(), "A");
        EXPECT_EQ(JCL.TypeIncome, 0);
        EXPECT_EQ(JCL.SelectedJobs, 0);
        EXPECT_EQ(JCL.ReportTitle.clip(), "Old");
        EXPECT_EQ(JCL.LimitID, 3u);
        EXPECT_FALSE(w.usable(w.feq("?JCL:JOBFROM")));
      })
      .key('T', "?JCL:EFFECTIVEDATE")
      .call([](ui::Window&) { EXPECT_EQ(JCL.EffectiveDate, rt::TODAY()) << "T is today, as in the other forms"; })
      .press("?SAVEANDPRINT")
      .allow("P68$PROGRESSWINDOW");
  s.press("?CANCEL");  // everything was saved by Save and Print: nothing to ask
  ui::HeadlessDriver d(s);
  // An export left from before would satisfy the checks below even if nothing was printed.
  // Removing a file that is not there is no error.
  std::filesystem::remove(dir_.file("export.txt"));
  tlytest::fromMenu(UpdateFieldReportLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.ActivityStatus.clip(), "A") << "saved by Save and Print";
  EXPECT_EQ(JCL.EffectiveDate, rt::TODAY());
  const auto lines = exportLines();
  // An assert, not an expect: the next check indexes the second line, which must exist.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Field Report Worksheet (to be completed by " + tlyjc::LimitDate(rt::TODAY()) + ")");
}

}  // namespace
