// The detail family's pieces that need no company: the dispatch by format
// letter, group patterns, the per-unit text, the bounds a run completes.
#include <gtest/gtest.h>

#include "reports/common/RunLimits.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailListing.h"
#include "reports/detail/GroupMatch.h"

namespace {

using namespace tlyjc::detail;

// D, L, S and E go to the detail build and B to the combined report, in either case. Another
// letter, or a blank, falls through to the by-day report.
TEST(DetailDispatch, TheUpperCasedLetterChoosesTheReport) {
  const struct {
    char letter;
    const char* procedure;
  } cases[] = {{'D', "PRINTJCDETAILBUILD"},    {'L', "PRINTJCDETAILBUILD"},    {'S', "PRINTJCDETAILBUILD"},
               {'E', "PRINTJCDETAILBUILD"},    {'e', "PRINTJCDETAILBUILD"},    {'d', "PRINTJCDETAILBUILD"},
               {'l', "PRINTJCDETAILBUILD"},    {'s', "PRINTJCDETAILBUILD"},    {'B', "PRINTJCDETAILCOMBINED"},
               {'b', "PRINTJCDETAILCOMBINED"}, {'A', "PRINTJCDETAILBYDAY"},    {'x', "PRINTJCDETAILBYDAY"},
               {' ', "PRINTJCDETAILBYDAY"}};
  // Compares the text of the names, not their pointers; the letter is shown when a case fails.
  for (const auto& c : cases) EXPECT_STREQ(DetailProcedureOfLetter(c.letter), c.procedure) << c.letter;
}

// Lower-case e is the exception: d, l and s are raised to capitals, but the listing still tells e
// from E, though both are dispatched to the same procedure.
TEST(DetailDispatch, ListingsReadLowerCaseDetailLettersAsTheirCapitals) {
  JCLIMITS_Record f{};
  const struct {
    const char* stored;
    char read;
  } cases[] = {{"d", 'D'}, {"l", 'L'}, {"s", 'S'}, {"e", 'e'}, {"E", 'E'}, {"S", 'S'}};
  for (const auto& c : cases) {
    f.DetailSummary = c.stored;
    EXPECT_EQ(ListingLetter(f), c.read) << c.stored;
  }
}

TEST(DetailFormat, ANewFormatStartsWithTheFamilysValues) {
  JCLIMITS_Record f{};
  // These three are set beforehand to show what a reset spares: the id and the title stay, the
  // group text is cleared.
  f.LimitID = 12;
  f.ReportTitle = "Kept";
  f.Groups = "X";
  DefaultDetailFormat(f, "BOB");
  EXPECT_EQ(f.LimitID, 12u);
  EXPECT_EQ(f.ReportTitle, "Kept");
  EXPECT_EQ(f.Groups, "");
  EXPECT_EQ(f.Report, "Job Detail Listing");
  EXPECT_EQ(f.DetailSummary, "D");
  EXPECT_EQ(f.BondingSort, "T");
  EXPECT_EQ(f.UserID, "BOB");
  EXPECT_EQ(f.BarColor, 14155735);
  for (auto b : {f.TypeL, f.TypeM, f.TypeS, f.TypeE, f.TypeG, f.TypeB, f.TypeIncome, f.Skip, f.PrintAmounts,
                 f.APJournal, f.SJournal, f.PRJournal, f.JCJournal, f.GJournal, f.ECJournal})
    EXPECT_EQ(b, 1);
  EXPECT_EQ(f.SelectedJournalIDs, 0);
  // Starts at 0 unlike the other journal fields above, because the pass reads it as the switch
  // that splits overtime from regular hours.
  EXPECT_EQ(f.CRJournal, 0);
}

// Limits are turned on with one end or both left open, and the run fills in the open ends. The
// second argument is the run's date, from which the open end of the date range is worked out.
TEST(DetailFormat, ARunCompletesOpenBoundsInItsCopy) {
  JCLIMITS_Record f{};
  DefaultDetailFormat(f, "ADM");
  f.DetailSummary = "e";
  f.SelectedJobs = 1;
  f.JobFrom = "A1";
  f.SelectedCustomers = 1;
  f.SelectedDates = 1;
  f.DateFrom = 80000;
  f.SelectedFP = 1;
  f.SelectedJournals = 1;
  f.SelectedAccounts = 1;
  CompleteDetailBounds(f, 80100);
  // The shared open ends (CompleteRunLimits has their own test).
  EXPECT_EQ(f.JobTo.clip(), tlyjc::kOpenTextEnd);
  // Filled in even though this test does not turn on a cost code limit.
  EXPECT_EQ(f.CostCodeTo.clip(), tlyjc::kOpenTextEnd);
  // The open end lies 1000 days after the run date: 80100 + 1000.
  EXPECT_EQ(f.DateTo, 81100);
  // Journal numbers from 0 with no end: every number the field holds.
  EXPECT_EQ(f.JournalTo.value(), rt::Decimal(9999999));
  EXPECT_EQ(f.AccountTo, "ZZZZZZZZZZZZ");
  // E and e list labor alone.
  EXPECT_EQ(f.TypeL, 1);
  // The types other than labor are cleared although the default format had them at 1.
  for (auto b : {f.TypeM, f.TypeS, f.TypeE, f.TypeG, f.TypeB, f.TypeIncome}) EXPECT_EQ(b, 0);
}

// Pieces are trimmed, empty ones are dropped, and each is cut to the three characters of a group,
// so "LONGER" becomes "LON".
TEST(DetailFormat, GroupTextSplitsAtCommas) {
  EXPECT_EQ(GroupPieces("1??, AB?,,  C,LONGER"), (std::vector<std::string>{"1??", "AB?", "C", "LON"}));
  EXPECT_TRUE(GroupPieces(" , ,").empty());
}

TEST(GroupMatch, PatternsMatchByPosition) {
  const struct {
    const char* entry;
    const char* group;
    bool match;
  } cases[] = {
      {"1??", "1X", true},  {"1??", "10", true},   {"1??", "2X", false}, {"AB?", "ABC", true}, {"AB?", "ABD", true},
      {"AB?", "AXC", false}, {"???", "Q", true},   {"*", "ABC", true},   {"*", "", true},      {"1*", "1X", true},
      {"1*", "123", true},  {"1*", "21", false},   {"*C", "ABC", true},  {"*C", "CA", false},  {"A*C", "ABC", true},
      {"A*C", "AC", true},  {"A*C", "ABD", false}, {"A*C", "XBC", false}, {"?B?", "ABC", true}, {"?B?", "AXC", false},
      {"A?C", "ABC", true}, {"A?C", "ABD", false}, {"??C", "XYC", true},  {"ABC", "ABC", true}, {"ABC", "AB", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupEntryMatches(c.entry, c.group), c.match) << c.entry << " / " << c.group;
}

// The second argument of GroupPasses is true for excluding. For each group the two modes must give
// opposite answers, so that no line is in both listings or in neither.
TEST(GroupMatch, ExcludingDropsExactlyWhatIncludingKeeps) {
  const std::vector<std::string> entries{"A*C", "1??"};
  for (const char* g : {"ABC", "AC", "ABD", "XBC", "1X", "10", "2X", "Q"})
    EXPECT_NE(GroupPasses(entries, false, g), GroupPasses(entries, true, g)) << g;
  // Including, a line without a group fails; excluding, it passes.
  EXPECT_FALSE(GroupPasses(entries, false, ""));
  EXPECT_TRUE(GroupPasses(entries, true, ""));
  // A group text of separators only leaves no entry: including selects
  // nothing.
  EXPECT_FALSE(GroupPasses({}, false, "ABC"));
  // With no entry to match, excluding drops nothing.
  EXPECT_TRUE(GroupPasses({}, true, "ABC"));
}

// "es" comes off after x, ch and sh ("Boxes", "Inches", "Brushes"), otherwise just the "s"
// ("Pieces" to "Piece"). Two-letter units such as "ls" and "es" stay as they are, while "hrs"
// becomes "hr".
TEST(DetailPerUnit, TheUnitIsMadeSingular) {
  const struct {
    const char* unit;
    const char* ends;
  } cases[] = {{"Hours", " per Hour"},   {"Boxes", " per Box"},     {"Each", " per Each"},
               {"Lines", " per Line"},   {"Pieces", " per Piece"},  {"Inches", " per Inch"},
               {"Brushes", " per Brush"}, {"Taxes", " per Tax"}, {"ls", " per ls"},
               {"hrs", " per hr"},        {"es", " per es"}};
  for (const auto& c : cases) {
    const std::string text = PerUnitText(rt::Decimal(25), c.unit);
    // The text must be longer than the ending, so that an amount stands before it; the size test
    // also keeps the subtraction below from going under zero.
    EXPECT_TRUE(text.size() > std::string(c.ends).size() &&
                text.compare(text.size() - std::string(c.ends).size(), std::string::npos, c.ends) == 0)
        << c.unit << ": " << text;
  }
  // 1250 with two decimal places is 12.50.
  const std::string t = PerUnitText(rt::Decimal::fromRaw(1250, 2), "Hours");
  EXPECT_NE(t.find("12.50 per Hour"), std::string::npos) << t;
}

}  // namespace
