// The totals by classification and code listing forms driven headless:
// defaults, Save and Print leaving the modify date, Load Defaults, the code
// listing's enabling rules, 8-character payroll lookups and To following
// From with its description.
#include <gtest/gtest.h>

#include "Fixture.h"

#include "db/Company.h"
#include "rt/DateTime.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/Window.h"

// Runs two limits forms through scripted input with no real screen, then checks the stored format,
// the previewed report and the filter handed to it. Each test puts its request in GLOBALREQUEST,
// builds a ui::Script, gives it to a HeadlessDriver and only then calls the form procedure. Checks
// inside call steps run while the form is still open, so they see it between two inputs. What the
// script could not carry out shows afterwards through d.ok() and its report. The JCL buffer is
// shared by the tests, the forms and fetchFormat.
extern "C" void UpdateJobTotalsByClassLimits();
extern "C" void UpdateJCCodeListLimits();

namespace {

using listingtest::add;

using ListingForms = listingtest::FormTest;

TEST_F(ListingForms, TotalsSaveAndPrintLeavesTheDate) {
  add(JCLIMITS, [] {
    JCL.LimitID = 4;
    JCL.Report = "Job Totals By Class";
    JCL.ReportTitle = "Volume";
    JCL.UserID = "ADM";
    JCL.ModifyDate = rt::DATE(1, 2, 2020);
  });
  // Change mode works on the record in JCL, so format 4 has to be loaded before the form opens.
  ASSERT_TRUE(tlytest::fetchFormat(4));
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Job Totals Listing  (Volume)")
      .type("?JCL:DATETO", "3/15/24")
      .press("?SAVEANDPRINT")
      .call([](ui::Window&) {
        // Reading the format again makes the checks below see what Save and Print stored, not what
        // was merely typed into the form.
        ASSERT_TRUE(tlytest::fetchFormat(4));
        EXPECT_EQ(JCL.ModifyDate, rt::DATE(1, 2, 2020)) << "Save and Print leaves the date";
        EXPECT_EQ(JCL.DateTo, rt::DATE(3, 15, 2024));
      })
      .check("?JCL:SKIP", false)
      .press("?LOADDEFAULTS")
      .answer("&Yes")
      .call([](ui::Window&) {
        // The script has just cleared Skip, so 1 here can only come from Load Defaults. DateTo
        // drops from 3/15/2024 to 0, while the title survives.
        EXPECT_EQ(JCL.Skip, 1);
        EXPECT_EQ(JCL.Unfinished, 1);
        EXPECT_EQ(JCL.DateTo, 0);
        EXPECT_EQ(JCL.ReportTitle.clip(), "Volume");
      })
      .press("?OK")
      .allow("P465$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(UpdateJobTotalsByClassLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  // The list holds one title for the whole run: Save and Print previewed the report, and the later
  // OK added no second preview.
  EXPECT_EQ(preview_->titles, std::vector<std::string>{"Job Contract Totals by Classification"});
  // The report learns which format to print from the LimitID written as text.
  EXPECT_EQ(REPORTFILTER.clip(), "4");
  ASSERT_TRUE(tlytest::fetchFormat(4));
  // OK does stamp the format: 1/2/2020 becomes today.
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());
}

// Stores one liability code and format 6, whose SelectedEquipment is 1 although TypeM is 0 and
// whose AccountTo is not set. The range test depends on both conditions.
class CodeListForm : public ListingForms {
 protected:
  void SetUp() override {
    ListingForms::SetUp();
    add(PRLIAB, [] {
      PRL.LBID = "LIAB0001";
      PRL.Description = "Roofing liability";
    });
    add(JCLIMITS, [] {
      JCL.LimitID = 6;
      JCL.Report = "Code Listing";
      JCL.ReportTitle = "Crafts";
      JCL.UserID = "ADM";
      JCL.DetailSummary = "S";
      JCL.PrintOrder = "N";
      JCL.TypeS = 1;
      JCL.SelectedAccounts = 1;
      JCL.AccountFrom = "LIAB0001";
      JCL.TypeM = 0;
      JCL.SelectedEquipment = 1;
    });
  }
};

TEST_F(CodeListForm, NewFormatDefaults) {
  GLOBALREQUEST = InsertRecord;
  ui::Script s;
  s.window("Adding a Code Listing  (New)")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.DetailSummary.clip(), "S");
        EXPECT_EQ(JCL.PrintOrder.clip(), "N");
        EXPECT_EQ(JCL.Orientation.clip(), "P");
        // Comparing the five switches as one vector shows them all in a failure message; TypeG
        // alone starts at 0.
        EXPECT_EQ(std::vector<int>({JCL.TypeE, JCL.TypeL, JCL.TypeS, JCL.TypeM, JCL.TypeG}),
                  std::vector<int>({1, 1, 1, 1, 0}));
        for (const char* c : {"?JCL:SELECTEDCOSTCODES", "?JCL:SELECTEDJOBS", "?JCL:SELECTEDACCOUNTS",
                              "?JCL:SELECTEDEQUIPMENT"})
          EXPECT_TRUE(w.usable(w.feq(c))) << c;
        // A From field stays unusable until its own Selected switch is checked, even though the
        // switch itself is usable.
        for (const char* c : {"?JCL:COSTCODEFROM", "?JCL:JOBFROM", "?JCL:ACCOUNTFROM", "?JCL:EQFROM"})
          EXPECT_FALSE(w.usable(w.feq(c))) << c;
      })
      .check("?JCL:SELECTEDCOSTCODES", true)
      .call([](ui::Window& w) { EXPECT_TRUE(w.usable(w.feq("?JCL:COSTCODEFROM"))); })
      .check("?JCL:TYPEE", false)
      .call([](ui::Window& w) {
        // The range was switched on two steps earlier, yet clearing TypeE disables both the switch
        // and its From field. The field therefore needs both settings.
        EXPECT_FALSE(w.usable(w.feq("?JCL:SELECTEDCOSTCODES")));
        EXPECT_FALSE(w.usable(w.feq("?JCL:COSTCODEFROM")));
      })
      .press("?CANCEL")
      .answer(1, "Are you sure you want to cancel?");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCCodeListLimits);
  EXPECT_TRUE(d.ok()) << d.report();
}

// A stored liability range shows its description; the certified range of an
// excluded dictionary is cleared; a 12-character code is looked up by its
// first 8; a blank To takes From with its description.
TEST_F(CodeListForm, RangesAndDescriptions) {
  ASSERT_TRUE(tlytest::fetchFormat(6));
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing a Code Listing  (Crafts)")
      .call([](ui::Window& w) {
        // No input has been given yet, so the stored 1 was reset by opening the form.
        EXPECT_EQ(JCL.SelectedEquipment, 0);
        EXPECT_FALSE(w.usable(w.feq("?JCL:SELECTEDEQUIPMENT")));
        EXPECT_TRUE(w.usable(w.feq("?JCL:ACCOUNTFROM")));
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:LIABFROMDESC"))), "Roofing liability");
      })
      .type("?JCL:ACCOUNTFROM", "LIAB0001XXXX")
      .call([](ui::Window& w) {
        // The entry itself is shortened, not just the lookup key: LIAB0001XXXX is kept as
        // LIAB0001.
        EXPECT_EQ(JCL.AccountFrom.clip(), "LIAB0001");
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:LIABFROMDESC"))), "Roofing liability");
      })
      .focus("?JCL:ACCOUNTTO")
      .call([](ui::Window& w) {
        // Nothing was typed into To; moving the focus there is enough to fill it.
        EXPECT_EQ(JCL.AccountTo.clip(), "LIAB0001");
        EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOC:LIABTODESC"))), "Roofing liability");
      })
      .press("?SAVEANDPRINT")
      .press("?OK")
      .allow("P28$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(UpdateJCCodeListLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->titles, std::vector<std::string>{"Code Dictionary Listing"});
  EXPECT_EQ(REPORTFILTER.clip(), "6");
}

}  // namespace
