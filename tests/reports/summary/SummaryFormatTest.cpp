// The saved summary format: defaults, the Vantor percentages in
// JCL:NameTo, the installation's choices and the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/Globals.h"
#include "support/MenuState.h"
#include "data/tables/AllTables.h"
#include "frame/TempDir.h"
#include "reports/common/ReportRun.h"
#include "reports/summary/SummaryFormat.h"
#include "reports/summary/SummaryServer.h"
#include "reports/common/SummaryVariants.h"
#include "rt/Paths.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc;
using namespace tlyjc::summary;

// Checks how a saved summary format is stored and how its letter picks a report procedure. The
// plain tests call the pack, default, list and lookup functions directly. The fixture puts an ini
// file in a temporary folder and reloads the installation's choices from it, and the last test
// runs the dispatcher under a headless driver. Paths, requests and the current format are globals,
// so INIPATH and PDFPATH are blanked again after use.
TEST(SummaryFormat, VantorPercentsPackAsTwelveThreeDigitGroups) {
  struct Case {
    VantorPercents values;
    const char* packed;
  };
  for (const Case& c : {Case{{}, "000000000000000000000000000000000000"},
                        Case{{5, 50, 100}, "005050100000000000000000000000000000"},
                        Case{{999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, "999000000000000000000000000000000007"}}) {
    // Each value takes three digits with leading zeros, first value first: 5, 50 and 100 become
    // 005, 050 and 100, and nine groups of 000 fill the text to 36 characters.
    EXPECT_EQ(PackVantorPercents(c.values), c.packed);
    EXPECT_EQ(UnpackVantorPercents(c.packed), c.values);
  }
  // Blanks and a short text read as zeros; a group is read in its own place.
  EXPECT_EQ(UnpackVantorPercents(""), VantorPercents{});
  // Characters 1-3 are blank, so the first value is 0; characters 4-6 give 12 to the second, and
  // the ten groups beyond the text's end read as 0.
  EXPECT_EQ(UnpackVantorPercents("   012"), (VantorPercents{0, 12}));
  // A group has room for three digits, so 999 is the largest value that fits; a fourth digit would
  // push the later groups out of place.
  for (const std::int64_t v : {-1LL, 1000LL}) EXPECT_FALSE(VantorPercentValid(v)) << v;
  for (const std::int64_t v : {0LL, 999LL}) EXPECT_TRUE(VantorPercentValid(v)) << v;
}

TEST(SummaryFormat, DefaultsAndLoadDefaultsKeepIdTitleAndOwner) {
  // Differs from the record's owner BOB, so the two calls can be told apart: the plain one keeps
  // BOB, the one passing true puts ADM in.
  USERID = "ADM";
  JCLIMITS_Record f{};
  f.LimitID = 9;
  f.ReportTitle = "Monthly";
  f.UserID = "BOB";
  f.SelectedJobs = 2;
  f.NameTo = "005";
  f.Orientation = "L";
  DefaultSummaryFormat(f);
  EXPECT_EQ(f.LimitID, 9u);
  EXPECT_EQ(f.ReportTitle.clip(), "Monthly");
  EXPECT_EQ(f.UserID.clip(), "BOB");
  EXPECT_EQ(f.Report.clip(), "Summary Report");
  EXPECT_EQ(f.SummaryType.clip(), "A");
  EXPECT_EQ(f.UsePriorMonthBudgets, 1);
  EXPECT_EQ(f.Skip, 1);
  EXPECT_EQ(f.Orientation.clip(), "P");
  EXPECT_EQ(f.BarColor, 14155735);
  EXPECT_EQ(f.SelectedJobs, 0);
  EXPECT_EQ(f.NameTo.clip(), "");
  f.Orientation = "L";
  DefaultSummaryFormat(f, true);
  EXPECT_EQ(f.Orientation.clip(), "") << "Load Defaults leaves the orientation blank";
  EXPECT_EQ(f.UserID.clip(), "ADM");
}

TEST(SummaryFormat, DropListTextsTranslate) {
  EXPECT_EQ(CategoryText(""), "All Categories");
  EXPECT_EQ(CategoryText("N"), "Industrial");
  // An unknown letter shows the same text as a blank one, so turning that text back into a letter
  // gives blank, not X.
  EXPECT_EQ(CategoryText("X"), "All Categories");
  EXPECT_EQ(CategoryLetter("All Categories"), "");
  EXPECT_EQ(CategoryLetter("MSHA"), "M");
  EXPECT_EQ(IndexOfText(BillingTypeTexts(), "T&M Billing"), 4);
  EXPECT_EQ(IndexOfText(JobDateKindTexts(), "Closing Date"), 11);
  EXPECT_EQ(IndexOfText(JobDateKindTexts(), "Nothing"), -1);
}

class SummaryInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the reload, which takes its choices from the ini file in this folder.
    INIPATH = dir_.path();
    ReloadSummaryVariants();
  }
  void TearDown() override {
    INIPATH = "";
    ReloadSummaryVariants();
  }
  // Each call replaces the whole ini file, so no choice of an earlier case remains. The stream is
  // a temporary that closes at the end of its statement, which puts the text on disk before the
  // reload.
  void setup(const char* text) {
    std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\n" << text;
    ReloadSummaryVariants();
  }
  tlytest::TempDir dir_;
};

// Letters E and F and the form's customer caption follow the installation.
TEST_F(SummaryInstallationTest, LettersFollowTheInstallation) {
  struct Case {
    const char* ini;
    const char* e;
    const char* f;
    const char* caption;
  };
  for (const Case& c : {Case{"", "PRINTJCWORKINPROGRESS", "PRINTKLW", "KLW Summary"},
                        Case{"WIPListing=Ostrel\nCustomerSummary=Vantor\n", "PRINTJCWIPOSTREL", "PRINTVANTORCUSTOM",
                             "Vantor"}}) {
    setup(c.ini);
    EXPECT_EQ(SummaryReportFor("E"), c.e) << c.ini;
    EXPECT_EQ(SummaryReportFor("F"), c.f) << c.ini;
    EXPECT_EQ(CustomerSummaryCaption(), c.caption);
  }
}

TEST(SummaryDispatcher, LettersAndWhatStartsNothing) {
  // E and F are left out because their procedure depends on the installation. Case counts and the
  // whole text must match, so "a" and "AB" give an empty name.
  const std::pair<const char*, const char*> table[] = {
      {"A", "PRINTJCCOSTBYTYPE"}, {"B", "PRINTJCBILLINGINCOME"},   {"C", "PRINTJOBINCOMECOST"},
      {"D", "PRINTJCCOMPSUMMARY"}, {"G", "PRINTJCWORKINPROGRESS2"}, {"H", "PRINTJCBLENDED"},
      {"a", ""},                   {"", ""},                       {"I", ""},
      {"AB", ""}};
  for (const auto& [letter, procedure] : table) EXPECT_EQ(SummaryReportFor(letter), procedure) << letter;
}

// Each run starts from the default PDF name with no e-mail and no PDF asked;
// a lower-case, blank or unknown letter shows nothing at all.
TEST(SummaryDispatcher, ResetsTheRequestsAndStartsNothingForOtherLetters) {
  struct Case {
    const char* pdfPath;
    const char* letter;
    const char* pdf;
  };
  // Trailing blanks of the folder are cut before the file name is joined on, and the separator is
  // a backslash even after /srv/pdf.
  for (const Case& c : {Case{"C:\\Reports\\PDF   ", "g", "C:\\Reports\\PDF\\Job Summary Report.pdf"},
                        Case{"", "", "\\Job Summary Report.pdf"}, Case{"/srv/pdf", "Z", "/srv/pdf\\Job Summary Report.pdf"}}) {
    PDFPATH = c.pdfPath;
    // Both requests are raised first, so the zeros checked below can only come from the run.
    EMAILME = 1;
    ReportPdfRequested = 1;
    JCL.SummaryType = c.letter;
    ui::Script s;
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(PRINTJOBSUMMARYSERVER);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(d.messages().empty()) << c.letter;
    EXPECT_EQ(PDFFILENAME.clip(), c.pdf);
    EXPECT_EQ(EMAILME, 0);
    EXPECT_EQ(ReportPdfRequested, 0);
  }
  PDFPATH = "";
}

}  // namespace
