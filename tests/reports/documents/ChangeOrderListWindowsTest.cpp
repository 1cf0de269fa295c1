// The change order listing's browse of saved formats and its limits form,
// driven headless; printing runs the listing itself.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/LimitsForms.h"
#include "support/SavedFormats.h"

extern "C" void BROWSECHANGEORDERLISTLIMITS();
extern "C" void UPDATECHANGEORDERLISTLIMITS();

namespace {

using doctest::add;
using namespace tlyjc;

class ChangeOrderListWindows : public doctest::DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    GLOBALREPORTLIMIT = 0;
    const auto fill = [] {
      JCL.DetailSummary = "D";
      JCL.TypeM = 1;
    };
    tlytest::addOwnedFormats("Change Order Listing", fill, {"Summary Report", "Not a listing"});
    list(4, "JobID", "J1");
    list(4, "JCHeaderUD", "X");
    list(3, "CustomerID", "7");
    job("J1", "Harbor Tower", "10000");
    changeOrder(1, "J1", "CO-001", "Approved", "1000", "0", today_);
  }
  void list(std::uint32_t id, const char* type, const char* text) { tlytest::addFormatList(id, type, text); }
};

// Print from the browse runs the listing on the highlighted format in the
// preview; "Print Report Directly" sends it to the printer and leaves the
// preview switch on again.
TEST_F(ChangeOrderListWindows, PrintFromTheBrowse) {
  int previews = 0;
  preview_->act = [&](report::PreviewSession&) { ++previews; };
  ui::Script s;
  s.allow("P83$PROGRESSWINDOW");
  s.window("Change Order Listing")
      .choose("?BROWSE:1", 3)  // Zoning review
      .press("?PRINT")
      .choose("?BROWSE:1", 1)  // Alpha jobs
      .call([&](ui::Window&) {
        EXPECT_EQ(REPORTFILTER.clip(), "3");
        EXPECT_EQ(previews, 1);
      })
      .mouse("?PRINT", ui::Event::AlertKey, ui::Key::MouseRight)
      .popup(2)
      .answer(1, "could not be printed")  // no printer here: the pages went to it
      .call([&](ui::Window&) {
        EXPECT_EQ(REPORTFILTER.clip(), "4");
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(GLO.PRINTPREVIEW, 1);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSECHANGEORDERLISTLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
}

// An empty family: Print says how to make a format.
TEST_F(ChangeOrderListWindows, PrintWithoutFormats) {
  for (std::uint32_t id : {3u, 4u, 5u}) {
    ASSERT_TRUE(tlytest::fetchFormat(id));
    db::OPEN(JCLIMITS);
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    db::DELETE(JCLIMITS);
    db::CLOSE(JCLIMITS);
  }
  ui::Script s;
  s.window("Change Order Listing").press("?PRINT").answer(1, "without first creating").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSECHANGEORDERLISTLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages()[0].title, "No Report Format Selected");
  EXPECT_EQ(d.messages()[0].icon, "Information");
}

// A new format: every status, the detail layout, sorted by id, portrait;
// the job list hides the range, the customer list only disables it. (Stored
// under the typed title, owned by the user and dated today:
// FormatFamiliesTest.)
TEST_F(ChangeOrderListWindows, NewFormatAndItsRules) {
  const auto steps = [](ui::Script& s) {
    s.call([](ui::Window& w) {
       EXPECT_TRUE(w.control("?JCL:JOBFROM")->disabled);
       EXPECT_FALSE(w.control("?JCL:JOBFROM")->hidden);
       EXPECT_TRUE(w.control("?EDITJOBLIST")->hidden);
       for (const char* c : {"?JCL:TYPEL", "?JCL:TYPEM", "?JCL:TYPES", "?JCL:TYPEE"})
         EXPECT_EQ(rt::CLIP(w.contents(w.feq(c))), "1") << c;
     })
        .radio("?LISTJOBS")
        .radio("?LISTCUSTOMERS")
        .call([](ui::Window& w) {
          EXPECT_TRUE(w.control("?JCL:JOBFROM")->hidden);
          EXPECT_FALSE(w.control("?EDITJOBLIST")->hidden);
          EXPECT_TRUE(w.control("?JCL:CUSTOMERFROM")->disabled);
          EXPECT_FALSE(w.control("?JCL:CUSTOMERFROM")->hidden);
          EXPECT_FALSE(w.control("?EDITCUSTOMERLIST")->disabled);
        })
        .tab("?TAB:2")
        .radio("?SORTSTATUS");
  };
  tlytest::addThroughForm(UPDATECHANGEORDERLISTLIMITS, "Adding a Change Order Listing  (New)", "Open change orders",
                          steps);
  ASSERT_TRUE(tlytest::fetchFormatTitled("Change Order Listing", "Open change orders"));
  EXPECT_EQ(JCL.DetailSummary.clip(), "D");
  EXPECT_EQ(JCL.PrintOrder.clip(), "S");
  EXPECT_EQ(JCL.Orientation.clip(), "P");
  EXPECT_EQ(JCL.SelectedJobs, 2);
  EXPECT_EQ(JCL.TypeL + JCL.TypeM + JCL.TypeS + JCL.TypeE, 4);
  EXPECT_EQ(JCL.Salesman.clip(), "All");
}

// Load Defaults keeps the title and id, checks every status and removes the
// lists; Cancel puts the lists back and stores nothing.
TEST_F(ChangeOrderListWindows, LoadDefaultsThenCancel) {
  ui::Script s;
  s.window("Changing a Change Order Listing  (Zoning review)")
      .press("?LOADDEFAULTS")
      .answer("&Yes", "Are you sure you want to replace the displayed")
      .call([this](ui::Window&) {
        EXPECT_EQ(JCL.ReportTitle.clip(), "Zoning review");
        EXPECT_EQ(JCL.LimitID, 3u);
        EXPECT_EQ(JCL.TypeL, 1);
        EXPECT_TRUE(tlytest::formatLists(3).empty());
      })
      .press("?CANCEL")
      .answer(1);
  tlytest::changeThroughForm(UPDATECHANGEORDERLISTLIMITS, 3, s);
  EXPECT_EQ(tlytest::formatLists(3), (std::vector<std::string>{"CustomerID=7"}));
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.TypeL, 0);
}

// Save and Print stores the format, prints it and leaves the window open on
// it; another user's locked format is look and print only.
TEST_F(ChangeOrderListWindows, SaveAndPrintAndTheLock) {
  ASSERT_TRUE(tlytest::fetchFormat(3));
  int previews = 0;
  preview_->act = [&](report::PreviewSession&) { ++previews; };
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.allow("P83$PROGRESSWINDOW");
  s.window("Changing a Change Order Listing  (Zoning review)")
      .tab("?TAB:2")
      .radio("?SORTDATE")
      .press("?SAVEANDPRINT")
      .expect("?JCL:REPORTTITLE", "Zoning review")
      .press("?CANCEL");  // all is saved: nothing to ask
  {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(UPDATECHANGEORDERLISTLIMITS);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(previews, 1);
  ASSERT_TRUE(tlytest::fetchFormat(3));
  EXPECT_EQ(JCL.PrintOrder.clip(), "O");
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());

  ui::Script r;
  r.window("Changing a Change Order Listing  (Alpha jobs)")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?JCL:REPORTTITLE")));
        EXPECT_TRUE(w.usable(w.feq("?SAVEANDPRINT")));
      })
      .press("?OK");
  tlytest::changeThroughForm(UPDATECHANGEORDERLISTLIMITS, 4, r);
  ASSERT_TRUE(tlytest::fetchFormat(4));
  EXPECT_EQ(JCL.ModifyDate, 0);
}

}  // namespace
