// Case rules, the date editor and training videos of the miscellaneous
// library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"
#include "siblings/MiscProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

// Points the settings, Windows and current folders at a temporary one, so stored rules and video
// files stay within the test. Three suites share it under names of their own.
class FolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::setFolder(rt::Folder::kIni, tmp_.path());
    rt::setFolder(rt::Folder::kWindows, tmp_.path());
    rt::setFolder(rt::Folder::kCurrent, tmp_.path());
  }
  void TearDown() override {
    for (auto f : {rt::Folder::kIni, rt::Folder::kWindows, rt::Folder::kCurrent}) rt::setFolder(f, "");
    // Undone here rather than in the date test, so the fixed clock is removed even when a test
    // ends early.
    rt::setClockHook(nullptr);
  }
  tlytest::TempDir tmp_;
};

using CaseRules = FolderFixture;

// The first three characters of the key are the request and the rest is the field: CAPJCH:JobName
// stores CAP for JCH:JobName, and 000 only asks for the stored rule.
TEST_F(CaseRules, StoredRuleIsAnsweredPerFieldAndReplacedByTheNextChoice) {
  EXPECT_EQ(GETCASE("000JCH:JobName"), "");
  EXPECT_EQ(GETCASE("CAPJCH:JobName"), "CAP");
  EXPECT_EQ(GETCASE("UPRReportTitle"), "UPR");
  EXPECT_EQ(GETCASE("000JCH:JobName"), "CAP");
  EXPECT_EQ(GETCASE("000ReportTitle"), "UPR");
  EXPECT_EQ(GETCASE("DEFJCH:JobName"), "DEF");
  EXPECT_EQ(GETCASE("000JCH:JobName"), "DEF");
  EXPECT_EQ(GETCASE("000JCH:Address"), "");  // another field keeps none
  // kept in the suite's settings file, where every window finds it
  EXPECT_EQ(rt::IniFile(siblings::kCaseRuleFile).get(siblings::kCaseRuleSection, "ReportTitle"), "UPR");
}

TEST_F(CaseRules, UnknownPrefixesBlankNamesAndBadStoredValuesStoreAndAnswerNothing) {
  // An unknown rule, two rules without a field name, an empty key and one shorter than the prefix.
  for (const char* key : {"XYZJCH:JobName", "UPR", "CAP   ", "", "00"}) {
    EXPECT_EQ(GETCASE(key), "") << key;
  }
  EXPECT_EQ(GETCASE("000JCH:JobName"), "");
  // Written past GETCASE, as if the file had been edited by hand; the value is none of the rules
  // and is answered as if nothing were stored.
  rt::IniFile(siblings::kCaseRuleFile).put(siblings::kCaseRuleSection, "JCH:City", "Lower");
  EXPECT_EQ(GETCASE("000JCH:City"), "");
}

using DateEditor = FolderFixture;

TEST_F(DateEditor, EachKeyMovesTheDateByItsRule) {
  // A fixed clock makes today 16 December 2026, which T, D and an empty starting date depend on.
  rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 0)}; });
  const rt::Date d = rt::dateFromParts(2024, 1, 31);  // a Wednesday in a leap year
  struct Case {
    int key;
    rt::Date from, want;
  };
  const int shift = ui::Key::Shift;
  // The numbers are key codes, not characters, with Shift added as a bit; '+' is character 43 and
  // so no date key. A month step keeps the day where it can: 31 March back one month gives 29
  // February, 15 January gives 15 December of the year before. An empty date counts from today, so
  // one day on is 17 December 2026.
  const std::vector<Case> cases = {
      {187, d, rt::dateFromParts(2024, 2, 1)},           // =
      {shift | 187, d, rt::dateFromParts(2024, 2, 1)},   // +
      {107, d, rt::dateFromParts(2024, 2, 1)},           // pad +
      {189, d, rt::dateFromParts(2024, 1, 30)},          // -
      {shift | 189, d, rt::dateFromParts(2024, 1, 30)},  // _
      {109, d, rt::dateFromParts(2024, 1, 30)},          // pad -
      {222, d, rt::dateFromParts(2024, 2, 7)},           // '
      {186, d, rt::dateFromParts(2024, 1, 24)},          // ;
      {221, d, rt::dateFromParts(2024, 2, 29)},          // ] cut to the shorter month
      {219, rt::dateFromParts(2024, 3, 31), rt::dateFromParts(2024, 2, 29)},
      {219, rt::dateFromParts(2024, 1, 15), rt::dateFromParts(2023, 12, 15)},
      {'T', d, rt::dateFromParts(2026, 12, 16)},
      {'D', d, rt::dateFromParts(2026, 12, 16)},
      {'M', d, rt::dateFromParts(2024, 1, 1)},
      {'H', rt::dateFromParts(2024, 2, 3), rt::dateFromParts(2024, 2, 29)},
      {'H', rt::dateFromParts(2024, 12, 3), rt::dateFromParts(2024, 12, 31)},
      {'W', d, rt::dateFromParts(2024, 1, 28)},  // Sunday
      {'K', d, rt::dateFromParts(2024, 2, 3)},   // Saturday
      {'Y', d, rt::dateFromParts(2024, 1, 1)},
      {'+', d, d},  // not a date key: unchanged
      {0, d, d},
      {187, 0, rt::dateFromParts(2026, 12, 17)},  // no date starts from today
      {189, rt::kFirstDate, rt::kFirstDate},      // never before the first date
      {187, rt::kLastDate, rt::kLastDate},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EDITDATE(c.key, c.from), c.want) << "key " << c.key << " from " << c.from;
}

using Training = FolderFixture;

// Lives outside the test so that the opener needs no capture and still has a valid target if the
// test ends early.
std::vector<std::string> g_played;

TEST_F(Training, AnExistingVideoGoesToTheOpenerAndAMissingOneIsNamed) {
  g_played.clear();
  // Records the path instead of starting a player.
  siblings::SetVideoOpener([](const std::string& p) { g_played.push_back(p); });
  std::filesystem::create_directories(tmp_.file("Training"));
  // Only the file's presence matters here; its content is plain text.
  tmp_.write("Training/JCCodEnt.wmv", "video");
  EXPECT_EQ(PLAYTRAINING("JCCodEnt"), tmp_.file("Training/JCCodEnt.wmv"));
  ASSERT_EQ(g_played.size(), 1u);

  ui::Script s;
  // Each missing video brings one message, expected in the order of the calls.
  s.answer(ui::Button::Ok, "JCClose").answer(ui::Button::Ok, "..");
  ui::HeadlessDriver drv(s);
  EXPECT_EQ(PLAYTRAINING("JCClose"), "");
  // That video exists, but a name with a folder part is refused before it can reach the opener;
  // the count below stays at 1.
  EXPECT_EQ(PLAYTRAINING("..\\JCCodEnt"), "");  // names only, never a path
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_EQ(g_played.size(), 1u);
  siblings::SetVideoOpener(nullptr);
}

}  // namespace

namespace {
// Only leading blanks are dropped: the one inside 0101 00 stays. Of the twelve letters in the
// second case the first ten are kept.
TEST(CostCodeEditor, LeadingBlanksGoLettersAreUpperCasedAndTheCodeIsCutToTen) {
  EXPECT_EQ(EDITCOSTCODE("  01-100a"), "01-100A");
  EXPECT_EQ(EDITCOSTCODE("abcdefghijkl"), "ABCDEFGHIJ");
  EXPECT_EQ(EDITCOSTCODE("   "), "");
  EXPECT_EQ(EDITCOSTCODE("0101 00"), "0101 00");
}
}  // namespace
