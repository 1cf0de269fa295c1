// The dictionary of codes listing: limit lines of the ranges, the short
// list's rows (cost codes in code order whatever the sort, crafts as
// printed), every code listed without a range, inactive codes, the
// comprehensive block, and the first page.
#include <gtest/gtest.h>

#include <cstdio>

#include "Fixture.h"

#include "reports/listings/CodeListing.h"
#include "rt/Paths.h"
#include "support/Files.h"

namespace listingtest {
namespace {

using Lines = std::vector<std::string>;

TEST(CodeListingLimits, RangeLines) {
  JCLIMITS_Record f{};
  f.ReportTitle = "Codes";
  f.DetailSummary = "S";
  f.PrintOrder = "G";
  f.TypeE = f.TypeS = f.TypeM = f.TypeL = 1;
  f.SelectedCostCodes = 1;
  f.CostCodeFrom = "0100";
  f.SelectedAccounts = 1;
  f.AccountTo = "L9";
  f.SelectedEquipment = 1;
  f.EQFrom = "C1";
  f.EQTo = "C5";
  // The range is switched on but both its ends are blank, and no line is expected for it. The
  // activity status adds none either, while a range with one end names the open side.
  f.SelectedJobs = 1;
  f.ActivityStatus = "1";
  EXPECT_EQ(tlyjc::listings::CodeListingLimitLines(f),
            (Lines{"Job Costing > Cost Codes > Print Code Listing", "Report Title: Codes", "Short List Format",
                   "Sorted by Description", "Cost Code Range: 0100 to End of File",
                   "Liability Code Range: Start of File to L9", "Certified Craft Code Range: C1 to C5"}));
}

class CodeListing : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    format_ = {};
    // The row's key: the tests put it into REPORTFILTER, and the report finds its saved limits by
    // it.
    format_.LimitID = 11;
    format_.Report = "Code Listing";
    format_.ReportTitle = "Codes";
    format_.UserID = "ADM";
    format_.DetailSummary = "S";
    format_.PrintOrder = "N";
    format_.Orientation = "P";
    // The codes go in out of order, so the order in the output must come from the report. "-10"
    // sorts before the digits because '-' comes before '0' in ASCII, and "0300" is the inactive
    // one.
    for (const auto& [code, description, active, heading] :
         {std::tuple{"0200", "Framing", 1, 0}, std::tuple{"0100", "Site work", 1, 1}, std::tuple{"-10", "Dash", 1, 0},
          std::tuple{"0300", "Abandoned", 0, 0}})
      add(JCCODE, [&] {
        JCD.CostCode = code;
        JCD.Description = description;
        JCD.Active = static_cast<std::uint8_t>(active);
        JCD.Heading = static_cast<std::uint8_t>(heading);
        // Names the first craft below, so the comprehensive block can show "Carpenters" beside the
        // code.
        JCD.WCompCraft = "-W1";
        JCD.AvgLaborRate = dec("12.345");
        JCD.LaborBurden = 7.5;
        JCD.LaborControl = "5000";
      });
    for (const auto& [code, description] : {std::pair{"-W1", "Carpenters"}, std::pair{"W2", "Laborers"},
                                            std::pair{"W3", "Masons"}, std::pair{"W4", "Roofers"}})
      add(PRWC, [&] {
        PRWC.WCID = code;
        PRWC.Description = description;
      });
  }
  // Saves format_, runs the report with export as the preview's choice, and returns the exported
  // lines between the first one and the parameters block. Options must be set in format_ before
  // the call.
  Lines rows() {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    saveFormat();
    // An export from an earlier run would otherwise be read as the result of a run that wrote
    // nothing. A missing file is no error here.
    std::filesystem::remove(dir_.file("export.txt"));
    ui::Script s;
    // Allowed but not demanded, so the run passes whether or not the progress window appears.
    s.allow("P28$PROGRESSWINDOW");
    ui::HeadlessDriver d(s);
    REPORTFILTER = std::to_string(format_.LimitID);
    tlytest::reportFromMenu([] { tlyjc::listings::PrintCodeListing(); });
    EXPECT_TRUE(d.ok()) << d.report();
    const Lines all = exportLines();
    Lines out;
    // Starts at index 1 to leave out the first line. With no lines at all the condition fails at
    // once and the result is empty.
    for (std::size_t i = 1; i < all.size() && all[i] != "Report Parameters:"; ++i) out.push_back(all[i]);
    // Drops one blank line that stands before the parameters block.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

TEST_F(CodeListing, ShortListsInTheirOrders) {
  format_.TypeE = format_.TypeL = 1;
  format_.PrintOrder = "G";
  // Four crafts over three columns make columns of 2, 1 and 1 entries, read here across: entries
  // 1, 3, 4 and then 2. The sort by description would put Framing before Site work, but the cost
  // codes stay in code order.
  EXPECT_EQ(rows(), (Lines{"Dictionary of Cost Codes", "", "ID#\tDescription", "-10\tDash", "0100\tSite work",
                           "0200\tFraming",
                           "Dictionary of Worker's Compensation Craft Codes", "", "ID#\tDescription",
                           "-W1\tCarpenters", "W3\tMasons", "W4\tRoofers", "W2\tLaborers"}))
      << "every active code, those before \"0\" too; crafts row by row as printed (1 3 4 / 2)";
}

// A long short list prints in blocks of a page each: the page's detail
// area of 8,125 thousandths holds 47 lines of 170 (8,125 / 170 = 47.8), so a
// block is 3 x 47 = 141 entries. 310 crafts ("-W1", "W2" to "W4" and
// "X001" to "X306", code order): 141 + 141 + 28, the last 28 in
// 28 / 3 = 10 lines (rounded up), 3 pages. The first line holds entries 1,
// 48 and 95 of the block ("-W1", "X044", "X091").
TEST_F(CodeListing, LongListBlocksAreAPageEach) {
  for (int n = 1; n <= 306; ++n) {
    char code[8], description[16];
    // Four crafts are on file already and sort before these, so number n is entry n + 4: X044 is
    // entry 48 and X091 is entry 95.
    std::snprintf(code, sizeof code, "X%03d", n);
    std::snprintf(description, sizeof description, "Craft %03d", n);
    add(PRWC, [&] {
      PRWC.WCID = code;
      PRWC.Description = description;
    });
  }
  format_.TypeL = 1;
  int pages = 0;
  // The page count is taken before the export is chosen. rows() is not used here because it sets a
  // hook of its own and returns no page count.
  preview_->act = [&pages](report::PreviewSession& s) {
    pages = s.pageCount();
    s.choose(2);
  };
  saveFormat();
  std::filesystem::remove(dir_.file("export.txt"));
  ui::Script sc;
  sc.allow("P28$PROGRESSWINDOW");
  ui::HeadlessDriver d(sc);
  REPORTFILTER = std::to_string(format_.LimitID);
  tlytest::reportFromMenu([] { tlyjc::listings::PrintCodeListing(); });
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(pages, 3);
  const Lines all = exportLines();
  ASSERT_GE(all.size(), 7u);
  // Four lines come before the entries: the first line, the dictionary's title, a blank and the
  // column captions.
  EXPECT_EQ(Lines(all.begin() + 4, all.begin() + 7), (Lines{"-W1\tCarpenters", "X044\tCraft 044", "X091\tCraft 091"}));
  // The first page as a picture: a full page of three columns.
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Cost Code Listing.pdf";
  ui::Script sp;
  // Scripts the two prompts of the PDF choice: the file name, and the offer to view the result,
  // which is declined.
  sp.allow("P28$PROGRESSWINDOW").file(file).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver dp(sp);
  tlytest::reportFromMenu([] { tlyjc::listings::PrintCodeListing(); });
  EXPECT_TRUE(dp.ok()) << dp.report();
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "code-listing-long");
}

TEST_F(CodeListing, InactiveCodesOnRequestAndRanges) {
  format_.TypeE = 1;
  // This status lets the inactive "0300" in. The range has no upper end, so it keeps "0200" and
  // "0300" and drops "-10" and "0100", which sort below it.
  format_.ActivityStatus = "1";
  format_.SelectedCostCodes = 1;
  format_.CostCodeFrom = "0200";
  EXPECT_EQ(rows(), (Lines{"Dictionary of Cost Codes", "", "ID#\tDescription", "0200\tFraming", "0300\tAbandoned"}));
}

TEST_F(CodeListing, ComprehensiveBlock) {
  format_.TypeE = 1;
  format_.DetailSummary = "D";
  format_.SelectedCostCodes = 1;
  // Equal ends keep a single code, so the block starts at a fixed line of the result.
  format_.CostCodeFrom = "0100";
  format_.CostCodeTo = "0100";
  const Lines r = rows();
  ASSERT_EQ(r.size(), 9u);
  // The rate 12.345 prints rounded to two decimals as 12.35, and the burden 7.5 as 7.50% in the
  // next line. Fields the set-up left blank still keep their tabs, so the columns stay in place.
  EXPECT_EQ(r[5], "0100\tSite work\tWork Comp:\t-W1\tCarpenters\t5000\t\t\t\t\t\tLabor: \t          12.35");
  EXPECT_EQ(r[6], "\t\tCert Payroll:\t\t\t    7.50%\t    0.00%\t    0.00%\t    0.00%\t    0.00%\tn/a\tEquip: \t           0.00");
  EXPECT_EQ(r[7], "\t\tLiability:\t\t\t\t\t\t\t\t\tMaterial Unit: \t");
}

TEST_F(CodeListing, NothingToPrintCountsTheDictionaries) {
  format_.TypeL = 1;
  format_.SelectedJobs = 1;
  // For the crafts this range applies to the craft code. "-W1" and "W2" to "W4" all sort before
  // "X", so none is left.
  format_.JobFrom = "X";
  ui::Script s;
  // The 4 stands for the crafts alone; the four cost codes are not added because TypeE is off.
  s.allow("P28$PROGRESSWINDOW").answer(1, "Your Limits have excluded all 4 records!");
  saveFormat();
  ui::HeadlessDriver d(s);
  REPORTFILTER = std::to_string(format_.LimitID);
  tlytest::reportFromMenu([] { tlyjc::listings::PrintCodeListing(); });
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(CodeListing, FirstPageAsPdf) {
  format_.TypeE = format_.TypeL = 1;
  saveFormat();
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string file = rt::pdfFolder() + "/Cost Code Listing.pdf";
  ui::Script s;
  s.allow("P28$PROGRESSWINDOW").file(file).answer("&No", "Do you wish to view the PDF file");
  ui::HeadlessDriver d(s);
  REPORTFILTER = std::to_string(format_.LimitID);
  tlytest::reportFromMenu([] { tlyjc::listings::PrintCodeListing(); });
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(std::filesystem::exists(file));
  picture(file, "code-listing");
  // Reads the text back out of the finished PDF, so the check covers the written file and not just
  // the preview.
  const std::string text = tlytest::pdfText(file);
  EXPECT_NE(text.find("Dictionary of Cost Codes"), std::string::npos);
  EXPECT_NE(text.find("Site work"), std::string::npos);
}

}  // namespace
}  // namespace listingtest
