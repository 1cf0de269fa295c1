/*
 * Plays a script against the browse of saved analysis formats and asks FormatLockOwner who holds a
 * lock. The fixture opens a new company file for each test, signs on ADM and adds formats with a
 * few list rows. The script must be complete before the headless driver takes it, and the driver
 * must exist before the procedure runs; d.ok() then tells whether the steps went through.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "reports/analysis/FormatLock.h"
#include "rt/Errors.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/SavedFormats.h"

extern "C" void BROWSEJCANALYSISLIMITS();

namespace {

using analysistest::add;

using namespace tlyjc;

class AnalysisBrowse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    USERID = "ADM";
    GLOBALREPORTLIMIT = 0;
    GLO.PRINTPREVIEW = 1;
    const auto fill = [] {
      JCL.AnalysisType = "T";
      JCL.ProjectManager = "All";
      JCL.Superintendent = "All";
    };
    tlytest::addOwnedFormats("Analysis Report", fill, {"Summary Report", "Not an analysis"});
    list(4, "JobID", "J1");
    list(4, "CostCode", "01-100");
    list(3, "JobID", "J9");
  }
  void TearDown() override { db::Company::close(); }

  void list(std::uint32_t id, const char* type, const char* text) { tlytest::addFormatList(id, type, text); }
  tlytest::TempDir dir_;
};

// Print hands the format over; the pop-up's second item prints directly
// once, and the preview choice comes back afterwards.
TEST_F(AnalysisBrowse, PrintHandsTheFormatToTheDispatcher) {
  ui::Script s;
  s.window("Job Analysis Reports")
      .choose("?BROWSE:1", 3)
      .mouse("?PRINT", ui::Event::AlertKey, ui::Key::MouseRight)
      .popup(2)
      .call([](ui::Window&) {
        EXPECT_EQ(REPORTFILTER.clip(), "3");
        EXPECT_EQ(GLO.PRINTPREVIEW, 1);
        EXPECT_EQ(DECIMALVARIABLE.value().toInt(), 0) << "the dispatcher clears it";
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCANALYSISLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  auto lock = JOBLISTQ.lock();
  EXPECT_EQ(JOBLISTQ.records(), 0u) << "a format without a job list leaves the queue alone";
}

TEST_F(AnalysisBrowse, LockOwnerRules) {
  JCLIMITS_Record f{};
  // The record lives in memory and is never stored. Clearing it first gives the fields not set
  // here a defined value.
  JCLIMITS_Meta().clear(&f);
  f.Locked = 1;
  struct Case {
    const char* owner;
    const char* holds;
  };
  // With Locked at 1 and ADM signed on, BOB is reported as the holder; ADM's own lock, a blank
  // owner and XYZ give an empty text.
  for (const Case c : {Case{"BOB", "BOB"}, Case{"ADM", ""}, Case{"", ""}, Case{"XYZ", ""}}) {
    f.UserID = c.owner;
    EXPECT_EQ(analysis::FormatLockOwner(f), c.holds) << c.owner;
  }
  // Without the lock there is no holder, even with another user's name in the row.
  f.Locked = 0;
  f.UserID = "BOB";
  EXPECT_EQ(analysis::FormatLockOwner(f), "");
}

}  // namespace
