// "Unit Price Report Limits" driven headless: a new format's defaults, the
// radios and check boxes that enable their blocks, the typed job search and
// the To defaults, the personnel lists, the category kept as stored, the
// owner's lock, Load Defaults, and Save and Print of a new format.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/LimitsForms.h"
#include "support/SavedFormats.h"

extern "C" void UpdateJCUnitLimits();

namespace {

using unitpricetest::add;

class UnitPriceForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    rt::setFolder(rt::Folder::kWindows, dir_.path());
    USERID = "ADM";
    GLO.PRINTPREVIEW = 1;
    for (const char* u : {"ADM", "BOB"}) add(USERFILE, [&] { USR.UserID = u; });
    for (const auto& [id, name] : {std::pair<const char*, const char*>{"J100", "Harbor Tower"},
                                   {"J101", "Harbor Annex"}, {"K200", "Mill Street"}})
      add(JCHEADER, [&] {
        JCH.JobID = id;
        JCH.JobName = name;
        JCH.Active = 1;
      });
    for (int p : {3, 4, 5})
      add(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        GLF.PeriodLabel = "P" + std::to_string(p);
        GLF.Description = "Period " + std::to_string(p);
      });
    add(PREMP, [] {
      PRE.EmployeeID = 1;
      PRE.FullName = "Ann Active";
      PRE.Status = 1;
      PRE.ProjectManager = 1;
    });
    add(PREMP, [] {
      PRE.EmployeeID = 2;
      PRE.FullName = "Ivan Inactive";
      PRE.Status = 2;
      PRE.Superintendent = 1;
    });
    format(3, "Crews", "ADM", 0);
    format(4, "Locked crews", "BOB", 1);
    tlytest::addFormatList(3, "JobID", "J100");
  }
  void TearDown() override {
    db::Company::close();
    rt::setFolder(rt::Folder::kWindows, "");
  }
  void format(std::uint32_t id, const char* title, const char* owner, int locked) {
    tlytest::JobCostFormatFile().add({id, "Unit Price Report", title, owner, locked}, [] {
      JCL.SummaryType = "E";
      JCL.SelectedJobs = 2;
      JCL.CompleteInProcess = "M";
      JCL.BillingType = 2;
      JCL.ProjectManager = "All";
      JCL.Superintendent = "All";
    });
  }
  std::int64_t formats() {
    db::OPEN(JCLIMITS);
    const std::int64_t n = db::RECORDS(JCLIMITS);
    db::CLOSE(JCLIMITS);
    return n;
  }
  tlytest::TempDir dir_;
};

// A new format's own defaults. (Stored under the typed title, owned by the
// user and dated today: FormatFamiliesTest.)
TEST_F(UnitPriceForm, NewFormatTakesTheDefaults) {
  const auto look = [](ui::Window& w) {
    EXPECT_EQ(JCL.SummaryType.clip(), "L");
    EXPECT_EQ(JCL.PaginateJobs, 1);
    EXPECT_EQ(JCL.UserID.clip(), "ADM");
    for (const char* c : {"?JCL:JOBFROM", "?EDITJOBLIST", "?JCL:COSTCODEFROM", "?EDITCODELIST", "?JCL:FPFROM",
                          "?JCL:DATEFROM", "?JCL:JOURNALFROM"})
      EXPECT_FALSE(w.usable(w.feq(c))) << c;
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:CATEGORY"))), "All Categories");
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:BILLINGTYPE"))), "All Billing Types");
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:JOBDATEKIND"))), "No Job Date Limit");
    EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:SALESMAN"))), "All");
    EXPECT_EQ(w.control("?LOC:PROJECTMANAGER")->items, (std::vector<std::string>{"All", "Ann Active"}));
  };
  tlytest::addThroughForm(UpdateJCUnitLimits, "Adding a Unit Price Report  (New)", "Framing crews", look);
  ASSERT_TRUE(tlytest::fetchFormatTitled("Unit Price Report", "Framing crews"));
  EXPECT_EQ(JCL.SummaryType.clip(), "L");
  EXPECT_EQ(JCL.PaginateJobs, 1);
  EXPECT_EQ(JCL.Salesman.clip(), "All");
  EXPECT_EQ(JCL.CompleteInProcess.clip(), "");
}

// The stored choices show on opening (a list of jobs, the MSHA category,
// Draw Request) and are kept; the radios and checks switch their blocks;
// a typed prefix shared by two jobs offers both, a blank To follows From;
// the fiscal periods show their names, blank for one that does not exist.
TEST_F(UnitPriceForm, StoredChoicesRadiosSearchAndPeriods) {
  ui::Script s;
  s.window("Changing a Unit Price Report  (Crews)")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?EDITJOBLIST")));
        EXPECT_FALSE(w.usable(w.feq("?JCL:JOBFROM")));
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:CATEGORY"))), "MSHA");
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:BILLINGTYPE"))), "Draw Request");
        const ui::Control* spin = w.control("?JCL:FPFROM");
        EXPECT_EQ(spin->rangeLow, 3);
        EXPECT_EQ(spin->rangeHigh, 5);
      })
      .radio("?RANGEJOBS")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?JCL:JOBFROM")));
        EXPECT_FALSE(w.usable(w.feq("?EDITJOBLIST")));
      })
      .type("?JCL:JOBFROM", "J10")
      .window("SELECTJOBBYNAME$WINDOW")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST")->source->rowCount(), 2); })
      .choose("?LIST", 2)
      .key(ui::Key::Enter, "?LIST")
      .call([](ui::Window&) {
        EXPECT_EQ(JCL.JobFrom.clip(), "J101");
        EXPECT_EQ(JCL.JobTo.clip(), "J101");
      })
      .type("?JCL:JOBTO", "mill")
      .call([](ui::Window&) { EXPECT_EQ(JCL.JobTo.clip(), "K200"); })
      .check("?JCL:SELECTEDFP", true)
      .call([](ui::Window& w) { EXPECT_TRUE(w.usable(w.feq("?JCL:FPFROM"))); })
      .type("?JCL:FPFROM", "4")
      .expect("?LOC:FPFROMDESCRIPTION", "Period 4")
      .type("?JCL:FPTO", "9")
      .expect("?LOC:FPTODESCRIPTION", "")
      .radio("?LABORREPORT")
      .press("?OK");
  tlytest::changeThroughForm(UpdateJCUnitLimits, 3, s);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.SelectedJobs, 1);
  EXPECT_EQ(JCL.JobFrom.clip(), "J101");
  EXPECT_EQ(JCL.JobTo.clip(), "K200");
  EXPECT_EQ(JCL.CompleteInProcess.clip(), "M") << "MSHA is kept though the list does not offer it";
  EXPECT_EQ(JCL.BillingType, 2);
  EXPECT_EQ(JCL.SelectedFP, 1);
  EXPECT_EQ(JCL.FPFrom.value().toInt(), 4);
  EXPECT_EQ(JCL.SummaryType.clip(), "L");
}

// A typed text no job has opens the job lookup; cancelling it keeps the
// text.
TEST_F(UnitPriceForm, UnknownJobOpensTheLookupAndCancelKeepsTheText) {
  ui::Script s;
  s.window("Changing a Unit Price Report  (Crews)")
      .radio("?RANGEJOBS")
      .type("?JCL:JOBFROM", "QQ")
      .window("Job Setup")
      .close()
      .call([](ui::Window&) { EXPECT_EQ(JCL.JobFrom.clip(), "QQ"); })
      .press("?CANCEL")
      .answer(1, "Are you sure you want to cancel?");
  tlytest::changeThroughForm(UpdateJCUnitLimits, 3, s);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.SelectedJobs, 2);
}

// Load Defaults asks first; Yes keeps the title, the id and the list rows,
// and sets everything else back; Cancel afterwards leaves the row as it was.
TEST_F(UnitPriceForm, LoadDefaultsThenCancel) {
  ui::Script s;
  s.window("Changing a Unit Price Report  (Crews)")
      .press("?LOADDEFAULTS")
      .answer("&No", "limits with default limits?")
      .call([](ui::Window&) { EXPECT_EQ(JCL.SummaryType.clip(), "E"); })
      .press("?LOADDEFAULTS")
      .answer("&Yes")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.SummaryType.clip(), "L");
        EXPECT_EQ(JCL.SelectedJobs, 0);
        EXPECT_EQ(JCL.ReportTitle.clip(), "Crews");
        EXPECT_EQ(JCL.LimitID, 3u);
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:CATEGORY"))), "All Categories");
        EXPECT_FALSE(w.usable(w.feq("?EDITJOBLIST")));
      })
      .radio("?LISTJOBS")
      .press("?CANCEL")
      .answer(1, "Are you sure you want to cancel?");
  tlytest::changeThroughForm(UpdateJCUnitLimits, 3, s);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.SummaryType.clip(), "E");
  EXPECT_EQ(JCL.CompleteInProcess.clip(), "M");
  db::OPEN(LIMLIST);
  EXPECT_EQ(db::RECORDS(LIMLIST), 1) << "the job list stays";
  db::CLOSE(LIMLIST);
}

// Another user's locked format: nothing editable, OK writes nothing, Save
// and Print prints without writing.
TEST_F(UnitPriceForm, LockedFormatIsLookAndPrintOnly) {
  ui::Script s;
  s.window("Changing a Unit Price Report  (Locked crews)")
      .call([](ui::Window& w) {
        for (const char* c : {"?JCL:REPORTTITLE", "?JCL:LOCKED", "?LOC:CATEGORY", "?LABORREPORT", "?LOADDEFAULTS"})
          EXPECT_FALSE(w.usable(w.feq(c))) << c;
        for (const char* c : {"?OK", "?CANCEL", "?HELP", "?SAVEANDPRINT"}) EXPECT_TRUE(w.usable(w.feq(c))) << c;
      })
      .press("?SAVEANDPRINT")
      .allow("P25$PROGRESSWINDOW")
      .answer(1, "The primary file has no records!")
      .press("?OK");
  tlytest::changeThroughForm(UpdateJCUnitLimits, 4, s);
  EXPECT_EQ(REPORTFILTER.clip(), "4");
  ASSERT_TRUE(tlytest::fetchFormat(4));
  EXPECT_EQ(JCL.ModifyDate, 0) << "nothing was written";
}

// Save and Print of a new format writes it and prints it; the form keeps the
// same id; Cancel afterwards asks nothing (all is saved) and keeps the
// printed format.
TEST_F(UnitPriceForm, SaveAndPrintANewFormatKeepsIt) {
  GLOBALREQUEST = InsertRecord;
  std::uint32_t id = 0;
  ui::Script s;
  s.window("Adding a Unit Price Report  (New)")
      .type("?JCL:REPORTTITLE", "Printed first")
      .call([&](ui::Window&) { id = JCL.LimitID; })
      .press("?SAVEANDPRINT")
      .allow("P48$PROGRESSWINDOW")
      .answer(1, "The primary file has no records!")
      .call([&](ui::Window&) {
        EXPECT_EQ(JCL.LimitID, id);
        EXPECT_EQ(REPORTFILTER.clip(), std::to_string(id));
        EXPECT_EQ(GLO.PRINTPREVIEW, 1);
      })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCUnitLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(tlytest::fetchFormat(id));
  EXPECT_EQ(JCL.ReportTitle.clip(), "Printed first");
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());
  EXPECT_EQ(formats(), 3);
}

}  // namespace
