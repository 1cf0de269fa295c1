// Import sources: the layout string, the source form, the item window and
// the error list.
#include <gtest/gtest.h>

#include "kits/EASYAUTOENTRYCLASS.h"
#include "siblings/MiscProcedures.h"
#include "tables/jobaux/Fixture.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "siblings/ColumnName.h"
#include "tables/closing/ImportLayout.h"
#include "ui/HeadlessDriver.h"
#include "support/HelpPages.h"

namespace {

using namespace tlyjc;

// The names run like spreadsheet columns, where the letters count from 1 with no zero: 27 is 1 *
// 26 + 1, "AA", and 166 is 6 * 26 + 10, "FJ". Two letters end at 26 * 26 + 26 = 702, so 703 gives
// an empty string, as zero and negative numbers do.
TEST(ColumnName, LettersThenPairs) {
  struct Case { int n; const char* name; } cases[] = {
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {166, "FJ"}, {702, "ZZ"}, {0, ""}, {703, ""}, {-4, ""}};
  for (const auto& c : cases) EXPECT_EQ(GETCOLUMNNAME(c.n), c.name) << c.n;
}

// An item is stored as three characters, its contents letter and a two-digit length. Blanks after
// the last item are ignored, so a padded value decodes to the same list as a trimmed one.
TEST(LayoutString, DecodeAndEncode) {
  const std::vector<LayoutItem> three = {{'C', 10}, {'T', 1}, {'D', 40}};
  EXPECT_EQ(EncodeLayout(three), "C10T01D40");
  EXPECT_EQ(DecodeLayout("C10T01D40   "), three);
  // Only whole items; a broken length reads its leading digits.
  EXPECT_EQ(DecodeLayout("C10T0"), (std::vector<LayoutItem>{{'C', 10}}));
  // Q's length field is "7x", which reads as 7. The B that follows has no length at all, so it is
  // dropped and not taken as a zero-length item.
  EXPECT_EQ(DecodeLayout("Q7xB"), (std::vector<LayoutItem>{{'Q', 7}}));
  EXPECT_TRUE(DecodeLayout("").empty());
  // Lengths are kept within two digits; a 167th item is not written.
  EXPECT_EQ(EncodeLayout({{'B', 150}, {'Q', -3}}), "B99Q00");
  // One item more than the limit goes in. The encoded text stops at kMaxImportItems * 3
  // characters, and decoding it gives back exactly the limit, so the surplus item is lost without
  // an error.
  std::vector<LayoutItem> many(kMaxImportItems + 1, {'N', 5});
  EXPECT_EQ(EncodeLayout(many).size(), kMaxImportItems * 3);
  EXPECT_EQ(DecodeLayout(EncodeLayout(many)).size(), kMaxImportItems);
}

TEST(LayoutString, ContentsNamesAndLetters) {
  // A letter with no contents of its own, such as X, reads as "Not Used" and does not fail. The
  // loop checks that each budget contents name survives the trip to its letter and back, which a
  // letter shared by two of those names would break.
  EXPECT_EQ(ContentsName('Y'), "Qty Update Source");
  EXPECT_EQ(ContentsName('X'), "Not Used");
  EXPECT_EQ(ContentsLetter("Budget Amount"), 'B');
  EXPECT_EQ(ContentsLetter("Phase Number"), 'N');
  for (const auto& name : BudgetContentsNames()) EXPECT_EQ(ContentsName(ContentsLetter(name)), name);
}

// The tests and the windows they open work through the same two pieces of shared state, the JCL
// record buffer and ImportLayoutQueue. A test therefore reads a row again with fetch or
// fetchByName before checking what a window saved.
class ImportSources : public jobaux_test::CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    Relate_JCLIMITS.Open();
    // The queue outlives a single test, and starts() and the item window test look at its whole
    // contents, so items left by an earlier test would change their results.
    clearQueue();
  }
  void TearDown() override {
    Relate_JCLIMITS.Close();
    CompanyTest::TearDown();
  }
  static void clearQueue() {
    auto lock = ImportLayoutQueue.lock();
    ImportLayoutQueue.free();
  }
  static std::uint32_t addSource(const std::string& name, const std::string& layout, const std::string& format = "C") {
    db::CLEAR(JCLIMITS);
    JCL.Report = "Budget Import";
    JCL.ReportTitle = name;
    JCL.PrintOrder = format;
    JCL.ColumnLayout = layout;
    JCL.Department = "/tmp/est.csv";
    Access_JCLIMITS.Insert();
    // The id is taken from the buffer right after the insert, because later calls clear and refill
    // that buffer. It lets a test find the row again even if the form renames it.
    return JCL.LimitID;
  }
  // On success the row stays in the JCL buffer. The change tests depend on this: they fetch first,
  // and the form then opens on the record the caller holds.
  static bool fetch(std::uint32_t id) {
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    return Access_JCLIMITS.TryFetch(JCL_KEYLIMITID) == db::Level::Benign;
  }
  static bool fetchByName(const std::string& name) {
    db::CLEAR(JCLIMITS);
    JCL.Report = "Budget Import";
    JCL.ReportTitle = name;
    return Access_JCLIMITS.TryFetch(JCL_KEYREPORT) == db::Level::Benign;
  }
  static std::vector<std::uint32_t> starts() {
    auto lock = ImportLayoutQueue.lock();
    std::vector<std::uint32_t> v;
    // Queue positions count from 1, so the loop runs up to and including records(). The values are
    // copied out, so the caller can compare them after the lock is released.
    for (std::size_t i = 1; i <= ImportLayoutQueue.records(); ++i) v.push_back(ImportLayoutQueue.at(i).StartPos);
    return v;
  }
};

// Nothing is inserted here, as loading and saving both work on JCL.ColumnLayout in the buffer.
// Each start is the previous start plus the previous length: 1, then 1 + 10 = 11, then 11 + 1 =
// 12.
TEST_F(ImportSources, LoadGivesNumbersColumnsAndStarts) {
  db::CLEAR(JCLIMITS);
  JCL.ColumnLayout = "C10T01D40";
  LoadImportLayout();
  RenumberImportLayout();
  EXPECT_EQ(starts(), (std::vector<std::uint32_t>{1, 11, 12}));
  auto lock = ImportLayoutQueue.lock();
  EXPECT_EQ(ImportLayoutQueue.at(3).Contents.clip(), "Description");
  EXPECT_EQ(ImportLayoutQueue.at(2).Column.clip(), "B");
  SaveImportLayout();
  EXPECT_EQ(JCL.ColumnLayout.clip(), "C10T01D40");
}

// The fixed format is chosen before any item is added because the item window refuses a typed
// length under format C. The length 140 brings up the range message and leaves the window open, so
// 40 can be typed over it.
TEST_F(ImportSources, NewSourceBuiltItemByItem) {
  ui::Script s;
  s.window("Adding a Budget Import Source  (New)")
      .type("?JCL:REPORTTITLE", "Bid Desk")
      .radio("?PRINTORDER:F")
      .press("?INSERT").window("Adding an Import Item").choose("?CONTENTS", 1).type("?LENGTH", "10").press("?OK")
      .press("?INSERT").window("Adding an Import Item").choose("?CONTENTS", 2).type("?LENGTH", "1").press("?OK")
      // An item added and left as it is: Not Used, length 0.
      .press("?INSERT").window("Adding an Import Item").press("?OK")
      .press("?INSERT").window("Adding an Import Item").choose("?CONTENTS", 4).type("?LENGTH", "140").press("?OK")
      .answer(1, "from 0 to 99").type("?LENGTH", "40").press("?OK")
      .press("?OK");
  ui::HeadlessDriver d(s);
  // The form learns whether to add or change from GLOBALREQUEST, so it is set just before the
  // call. The driver must already exist by then, since it plays the script while the form runs.
  GLOBALREQUEST = InsertRecord;
  tlytest::fromMenu(UPDATEBUDGETIMPORT);
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetchByName("Bid Desk"));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "C10T01N00D40");
  EXPECT_EQ(JCL.PrintOrder.clip(), "F");
  EXPECT_EQ(JCL.Skip, 0);
}

// The source form's furniture: its help page, the remembered name and
// file, Ctrl+' bringing back what the last saved source held, the name's
// right-click case menu and the clipboard menu elsewhere.
TEST_F(ImportSources, HelpRememberedEntriesHistoryAndRightClickMenus) {
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  const int history = ui::Key::Ctrl | ui::Key::Apostrophe;
  {
    // The first run saves a source so that the second has something for the history key to bring
    // back. The inner scope ends this driver before the next one is created.
    ui::Script s;
    s.window("Adding a Budget Import Source  (New)")
        .type("?JCL:REPORTTITLE", "Bid Desk")
        .type("?JCL:NAMEFROM", "/tmp/bid.csv")
        .check("?JCL:TYPEB", true)
        .press("?OK");
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = InsertRecord;
    tlytest::fromMenu(UPDATEBUDGETIMPORT);
    ASSERT_TRUE(d.ok()) << d.report();
  }
  ui::Script s;
  s.window("Adding a Budget Import Source  (New)")
      .key(history, "?JCL:NAMEFROM")
      .expect("?JCL:NAMEFROM", "/tmp/bid.csv")
      .key(history, "?JCL:TYPEB")
      .key(ui::Key::F1, "?JCL:REPORTTITLE")
      .key(ui::Key::MouseRight, "?JCL:REPORTTITLE")
      .popup(3)  // ALL CAPS
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCL:REPORTTITLE")->letterCase(), ui::LetterCase::Upper); })
      .type("?JCL:NAMEFROM", "")
      .call([](ui::Window& w) {
        // The field was emptied just before, so the path checked after saving can have come only
        // from the clipboard and not from the history key.
        ui::SETCLIPBOARD("/srv/est.csv");
        w.select(w.feq("?JCL:NAMEFROM"));
      })
      .key(ui::Key::MouseRight, "?JCL:NAMEFROM")
      .popup(3)  // the clipboard menu's Paste
      .type("?JCL:REPORTTITLE", "Second Desk")
      .press("?OK");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = InsertRecord;
  tlytest::fromMenu(UPDATEBUDGETIMPORT);
  // Restored ahead of the assertion, which returns from the test on failure and would otherwise
  // leave the changed help name to later tests.
  HELPNAME = oldHelp;
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(help.topics(), std::vector<std::string>{"html/JC_Import_From_Estimating.htm"});
  ASSERT_TRUE(fetchByName("Second Desk"));
  EXPECT_EQ(JCL.Department.clip(), "/srv/est.csv");
  // The second script never ticks this box, so the 1 comes from the history key pressed on it.
  EXPECT_EQ(JCL.TypeB, 1);
  EXPECT_EQ(GETCASE("000ReportTitle"), "UPR");
  // the store serves the whole process: the newest entries come first
  const auto files = kits::EASYAUTOENTRYCLASS::Entries("UpdateBudgetImport", "?JCL:NAMEFROM");
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files[0], "/srv/est.csv");
  EXPECT_EQ(files[1], "/tmp/bid.csv");
  const auto names = kits::EASYAUTOENTRYCLASS::Entries("UpdateBudgetImport", "?JCL:REPORTTITLE");
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "SECOND DESK");  // typed under ALL CAPS
}

// The refusal clears the name and keeps the form open. The same word in lower case is then
// accepted and saved, so the reserved name is matched by exact case.
TEST_F(ImportSources, ReservedNameRefusedOnAddOnly) {
  ui::Script s;
  s.window("Adding a Budget Import Source  (New)")
      .type("?JCL:REPORTTITLE", "Estivo").press("?OK").answer(1, "Please select another name")
      .expect("?JCL:REPORTTITLE", "")
      .type("?JCL:REPORTTITLE", "estivo").press("?OK");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = InsertRecord;
  tlytest::fromMenu(UPDATEBUDGETIMPORT);
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(fetchByName("estivo"));
}

// For a reserved source the name, the format and new items are refused, while the skip count, the
// check box and the order of the items can still change. Moving the first item down turns C10T01
// into T01C10.
TEST_F(ImportSources, ReservedSourceKeepsNameFormatAndItems) {
  const auto id = addSource("Estivo", "C10T01");
  ASSERT_TRUE(fetch(id));
  ui::Script s;
  s.window("Changing a Budget Import Source  (Estivo)")
      .type("?JCL:REPORTTITLE", "Other").refused()
      .radio("?PRINTORDER:F").refused()
      .press("?INSERT").refused()
      .radio("?SKIP:2")
      .check("?JCL:TYPEB", true)
      .choose("?LAYOUTLIST", 2).refused()
      .press("?MOVEDOWN")  // the first item, highlighted at opening
      .press("?OK");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = ChangeRecord;
  tlytest::fromCaller(UPDATEBUDGETIMPORT, {&JCLIMITS});
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch(id));
  EXPECT_EQ(JCL.ReportTitle.clip(), "Estivo");
  EXPECT_EQ(JCL.Skip, 2);
  EXPECT_EQ(JCL.TypeB, 1);
  EXPECT_EQ(JCL.ColumnLayout.clip(), "T01C10");
}

// The notes beside the moves show the order after each step, starting from C T D Q B. After the
// delete the lengths are 1, 12, 40 and 10, giving starts 1, 2, 14 and 54. Had the cancelled edit
// of the second item to length 3 been kept, the third would start at 5.
TEST_F(ImportSources, MovesDeleteAndCancelledChange) {
  const auto id = addSource("Moves", "C10T01D40Q05B12", "F");
  ASSERT_TRUE(fetch(id));
  ui::Script s;
  s.window("Changing a Budget Import Source  (Moves)")
      .choose("?LAYOUTLIST", 1).press("?MOVEUP")         // nothing
      .choose("?LAYOUTLIST", 5).press("?MOVEBOTTOM")     // nothing
      .choose("?LAYOUTLIST", 4).press("?MOVETOP")        // Q C T D B
      .choose("?LAYOUTLIST", 2).press("?MOVEBOTTOM")     // Q T D B C
      .choose("?LAYOUTLIST", 3).press("?MOVEDOWN")       // Q T B D C
      .choose("?LAYOUTLIST", 1).press("?DELETE")         // T B D C
      .doubleClick("?LAYOUTLIST", 2)
      .window("Changing an Import Item").choose("?CONTENTS", 1).type("?LENGTH", "3").press("?CANCEL")
      .call([](ui::Window&) { EXPECT_EQ(starts(), (std::vector<std::uint32_t>{1, 2, 14, 54})); })
      .press("?OK");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = ChangeRecord;
  tlytest::fromCaller(UPDATEBUDGETIMPORT, {&JCLIMITS});
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch(id));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "T01B12D40C10");
}

// Going from fixed to format C drops the list from five columns to three and locks the length, but
// the stored lengths stay. Changing the first item's contents therefore gives G10, still with its
// old 10.
TEST_F(ImportSources, FormatSwitchKeepsLengthsAndColumns) {
  const auto id = addSource("Fixed", "C10T01", "F");
  ASSERT_TRUE(fetch(id));
  ui::Script s;
  s.window("Changing a Budget Import Source  (Fixed)")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LAYOUTLIST")->columns.size(), 5u); })
      .radio("?PRINTORDER:C")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LAYOUTLIST")->columns.size(), 3u); })
      .choose("?LAYOUTLIST", 1).press("?CHANGE")
      .window("Changing an Import Item").type("?LENGTH", "4").refused().choose("?CONTENTS", 3).press("?OK")
      .press("?OK");
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = ChangeRecord;
  tlytest::fromCaller(UPDATEBUDGETIMPORT, {&JCLIMITS});
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(fetch(id));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "G10T01");
  EXPECT_EQ(JCL.PrintOrder.clip(), "C");
}

// The item window takes its input from these shared values and not from arguments: the set picks
// the list of contents names, the request says to insert, and the next number 1 matches column A.
// In set one the seventh name is "GL Account".
TEST_F(ImportSources, ItemWindowOffersPhaseNamesForSetOne) {
  db::CLEAR(JCLIMITS);
  JCL.PrintOrder = "C";
  ImportItemSet.set(1);
  ImportItemRequest.set("I");
  ImportItemNextNumber.set(1);
  ui::Script s;
  s.window("Adding an Import Item").choose("?CONTENTS", 7).press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UPDATEIMPORTITEM);
  ASSERT_TRUE(d.ok()) << d.report();
  auto lock = ImportLayoutQueue.lock();
  ASSERT_EQ(ImportLayoutQueue.records(), 1u);
  EXPECT_EQ(ImportLayoutQueue.at(1).Contents.clip(), "GL Account");
  EXPECT_EQ(ImportLayoutQueue.at(1).Column.clip(), "A");
}

class ErrorList : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lock = ImportErrorQueue.lock();
    ImportErrorQueue.free();
    // The queue's fields are filled first and add() then stores them as an entry, so the list
    // window has exactly one row to show.
    ImportErrorQueue.RecordNo = 2;
    ImportErrorQueue.Description = "Calculation Error, Cost Not Equal to Quantity * Per Unit Cost";
    ImportErrorQueue.add();
    ImportErrorsAccepted = 1;
  }
};

TEST_F(ErrorList, ProceedCancelAndCloseBox) {
  struct Case { const char* act; int accepted; } cases[] = {{"?PROCEED", 1}, {"?CANCEL", 0}, {"", 1}};
  for (const auto& c : cases) {
    // Set again on each round, because Cancel leaves 0 behind and the close box case after it
    // expects the value to stay 1.
    ImportErrorsAccepted = 1;
    ui::Script s;
    s.window("Errors Were Encountered")
        .call([](ui::Window& w) {
          EXPECT_EQ(w.control("?ERRORLIST")->source->cell(1, 2), "Calculation Error, Cost Not Equal to Quantity * Per Unit Cost");
          EXPECT_EQ(w.control("?ERRORLIST")->source->cell(1, 1), "2");
        });
    // An empty name in the table stands for the close box, which counts as accepting the errors
    // just as Proceed does.
    if (*c.act) s.press(c.act);
    else s.close();
    ui::HeadlessDriver d(s);
    BrowseErrQue();
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(ImportErrorsAccepted.load(), c.accepted) << c.act;
  }
}

}  // namespace
