/*
 * Drives the entry form for analysis report formats with scripted input on a headless driver, then
 * checks the row that is left in the table. A typical test stores a format (number 8 from the
 * fixture, number 9 from OwnFormat), plays its script against UpdateJCAnalysisLimits and fetches
 * the row again. The form, the script's callbacks and the tests share the JCL buffer: within a
 * call step it shows what the form is working on, so a test must fetch before it judges what was
 * stored. The user, the preview choice and GLOBALREQUEST are globals too and must be set before
 * the form starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "support/LayoutChecks.h"
#include "support/HelpPages.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "ui/HeadlessDriver.h"
#include "ui/WindowLayout.h"
#include "ui/Window.h"
#include "support/LimitsForms.h"
#include "support/SavedFormats.h"
#include "support/TableRows.h"

extern "C" void UpdateJCAnalysisLimits();

namespace {

// The control, or a group or tab around it, is disabled.
bool DisabledHere(const ui::Window& w, const char* label) {
  // Climbs by parent number until a control has none; 0 stands for no parent and is not looked up.
  // The control's own flag alone would not do, since a disabled group leaves the flags of the
  // controls inside it as they are. If the first lookup gives null, the answer is false.
  for (const ui::Control* c = w.control(w.feq(label)); c; c = c->parent ? w.control(c->parent) : nullptr)
    if (c->disabled) return true;
  return false;
}

// A new company file for each test, with ADM signed on and BOB as a second user. Format 8 is
// BOB's, of type T, locked, with one job in its list. Tests that must change or delete it as ADM
// first take it over or unlock it with editFormat.
class AnalysisForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    USERID = "ADM";
    GLO.PRINTPREVIEW = 1;
    for (const char* u : {"ADM", "BOB"}) tlytest::addRow(USERFILE, [&] { USR.UserID = u; });
    tlytest::JobCostFormatFile().add({8, "Analysis Report", "Bob's review", "BOB", 1}, [] { JCL.AnalysisType = "T"; });
    addList(8, "JobID", "J1");
  }
  void TearDown() override { db::Company::close(); }
  void addList(std::uint32_t id, const char* type, const char* text) { tlytest::addFormatList(id, type, text); }
  std::size_t lists(std::uint32_t id) { return tlytest::formatLists(id).size(); }
  // As a member it outlives TearDown, so the company file is closed before its directory object is
  // destroyed.
  tlytest::TempDir dir_;
};

// A new format's own defaults. (Stored under the typed title, numbered,
// owned by the user and dated today: FormatFamiliesTest.)
TEST_F(AnalysisForm, NewFormatTakesTheDefaults) {
  // Runs while the form is open, so it sees the defaults before anything is saved; the stored row
  // is checked separately below.
  const auto look = [](ui::Window& w) {
    EXPECT_TRUE(w.control("?BURDEN")->disabled) << "burden is for type K";
    // The loop below reads what the fields show, so the variables are brought to the screen first.
    w.display();
    for (const auto& [label, text] : std::vector<std::pair<const char*, const char*>>{
             {"?JCL:USERID", "ADM"},
             {"?LOC:JOBDATEKIND", "No Job Date Limit"},
             {"?LOC:BILLINGTYPE", "All Billing Types"},
             {"?LOC:CATEGORY", "All Categories"},
             {"?LOC:PROJECTMANAGER", "All"},
             {"?LOC:SUPERINTENDENT", "All"},
             {"?LOC:SALESMAN", "All"},
             {"?LOC:FOREMAN", "All"},
             {"?LOC:ESTIMATOR", "All"}})
      EXPECT_EQ(rt::CLIP(w.contents(w.feq(label))), text) << label;
    // Radios count from 1 in selected, so 1 means the first choice of each option; 0 would mean
    // that none is chosen.
    for (const auto& [option, radio] : std::vector<std::pair<const char*, int>>{
             {"?JCL:ANALYSISTYPE", 1}, {"?JCL:PRINTORDER", 1}, {"?JCL:DETAILSUMMARY", 1}})
      EXPECT_EQ(w.control(option)->selected, radio) << option;
    for (const char* c : {"?JCL:TYPEL", "?JCL:TYPEM", "?JCL:TYPES", "?JCL:TYPEE", "?JCL:TYPEG", "?JCL:TYPEB",
                          "?JCL:SKIP"})
      EXPECT_EQ(w.control(c)->selected, 1) << c;
    EXPECT_TRUE(w.control("?JCL:JOURNALFROM")->disabled);
    // The used columns are filled even though a new format is of type A, which does not show the
    // designer's tab.
    EXPECT_EQ(w.control("?USEDLIST")->source->rowCount(), 14) << "the default columns";
  };
  tlytest::addThroughForm(UpdateJCAnalysisLimits, "Adding an Analysis Report  (New)", "Monthly review", look);
  // The test does not know the number given to the new row, so it finds the row by its title.
  ASSERT_TRUE(tlytest::fetchFormatTitled("Analysis Report", "Monthly review"));
  EXPECT_EQ(JCL.AnalysisType.clip(), "A");
  // Six flags of 1 add up to 6; one cost type left off would give 5.
  EXPECT_EQ(JCL.TypeL + JCL.TypeM + JCL.TypeS + JCL.TypeE + JCL.TypeG + JCL.TypeB, 6);
  EXPECT_EQ(JCL.BarColor, 14155735);
  EXPECT_EQ(JCL.DetailSummary.clip(), "D");
}

// Another user's lock: OK refuses to write; Save and Print prints without
// writing; the stored row keeps its title.
TEST_F(AnalysisForm, TheLockHoldsOnOkAndSaveAndPrint) {
  // The lock disables the title entry, so a callback puts "Taken over" straight into the buffer.
  // Without that change a row written by OK or by Save and Print would look the same as one left
  // alone, and the title check at the end would prove nothing.
  ui::Script s;
  s.window("Changing an Analysis Report  (Bob's review)")
      .call([](ui::Window& w) {
        // Look, print and design columns; change nothing else.
        for (const char* c : {"?JCL:REPORTTITLE", "?JCL:USERID", "?JCL:LOCKED", "?JCL:JOBFROM", "?JCL:ANALYSISTYPE",
                              "?JCL:SELECTEDDATES", "?JCL:ACCOUNTFROM", "?LOADDEFAULTS"})
          EXPECT_TRUE(DisabledHere(w, c)) << c;
        for (const char* c : {"?USEDLIST", "?ADDCOLUMN", "?OK", "?CANCEL", "?HELP", "?SAVEANDPRINT"})
          EXPECT_FALSE(DisabledHere(w, c)) << c;
      })
      .call([](ui::Window&) { JCL.ReportTitle = "Taken over"; })
      .press("?OK")
      .answer(1, "This report is locked and can only be modified or deleted by user BOB.")
      .press("?SAVEANDPRINT")
      .call([](ui::Window&) { EXPECT_EQ(REPORTFILTER.clip(), "8"); })
      .press("?CANCEL");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 8, s);
  ASSERT_TRUE(tlytest::fetchFormat(8));
  EXPECT_EQ(JCL.ReportTitle.clip(), "Bob's review");
}

// "Load Defaults" empties the lists only for the save: Cancel brings them
// back.
TEST_F(AnalysisForm, LoadDefaultsThenCancelKeepsTheLists) {
  // The lock stays on, but it is now ADM's own and so does not disable "Load Defaults".
  tlytest::editFormat(8, [] { JCL.UserID = "ADM"; });
  // Two messages are answered: the question whether to replace the displayed settings, matched by
  // its opening words, and the one that follows Cancel, whatever its text. Between them the lists
  // are counted with the form still open.
  ui::Script s;
  s.window("Changing an Analysis Report  (Bob's review)")
      .press("?LOADDEFAULTS")
      .answer(1, "Are you sure you want to replace the displayed")
      .call([this](ui::Window&) { EXPECT_EQ(lists(8), 0u); })
      .press("?CANCEL")
      .answer(1);
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 8, s);
  // The count goes from 1 to 0 while the form is open and back to 1 after Cancel. The row still
  // has type T, so the defaults' type A was not written either.
  EXPECT_EQ(lists(8), 1u);
  ASSERT_TRUE(tlytest::fetchFormat(8));
  EXPECT_EQ(JCL.AnalysisType.clip(), "T");
}

TEST_F(AnalysisForm, DeletingAFormatTakesItsListsAndFavourites) {
  // The format stays BOB's. Taking the lock off is enough for ADM to delete it; ownership alone
  // does not stop him.
  tlytest::editFormat(8, [] { JCL.Locked = 0; });
  // A favourite of ADM's that names format 8 by number and file. Without this row the count of 0
  // at the end would hold whether or not the deletion cleaned up.
  tlytest::addRow(MEMLIMIT, [] {
    ML.LimitID = 8;
    ML.LimitFile = "JCLimits";
    ML.UserID = "ADM";
  });
  // The deletion works on the row in the buffer and on the request global, so both are set before
  // the procedure runs. The script has no window step: the confirmation message is all it expects
  // to meet.
  ASSERT_TRUE(tlytest::fetchFormat(8));
  GLOBALREQUEST = DeleteRecord;
  ui::Script s;
  s.answer(1, "Press OK to confirm deletion of this record.");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(tlytest::fetchFormat(8));
  EXPECT_EQ(lists(8), 0u);
  // Opened by the test for the count alone and closed again, so that every open here has its
  // close.
  db::OPEN(MEMLIMIT);
  EXPECT_EQ(db::RECORDS(MEMLIMIT), 0);
  db::CLOSE(MEMLIMIT);
}

}  // namespace

// The column designer on the form: its tab only for type U, add and remove
// by button and double click, the messages with nothing highlighted, moves
// keeping the row highlighted, the sample heading, and the layout packed
// on OK.
TEST_F(AnalysisForm, ColumnDesignerPacksTheUsedColumnsOnOk) {
  // Each entry of the layout is a two-digit width followed by a four-letter column name, so this
  // one holds Code 25 wide, Desc 60 wide and EstQ 20 wide, in that order.
  tlytest::editFormat(8, [] {
    JCL.UserID = "ADM";
    JCL.AnalysisType = "U";
    JCL.ColumnLayout = "25Code 60Desc 20EstQ ";
  });
  auto caption = [](ui::Window& w, const char* label) { return w.control(label); };
  ui::Script s;
  s.window("Changing an Analysis Report  (Bob's review)")
      .call([&](ui::Window& w) {
        EXPECT_FALSE(w.control("?TAB:4")->hidden);
        EXPECT_EQ(w.control("?USEDLIST")->source->rowCount(), 3);
        // Columns in use are missing from the available list, so its first row is one that the
        // layout does not name.
        EXPECT_EQ(w.control("?AVAILABLELIST")->source->cell(1, 1), "Quantity To-Date");
        EXPECT_FALSE(caption(w, "?UDCAPTION3")->hidden);
        // The sample heading starts at x = 20 and a caption stands after the widths of the columns
        // before it: 20 + 25 + 60 = 105 for the third.
        EXPECT_EQ(caption(w, "?UDCAPTION3")->at.x, 105);
        EXPECT_TRUE(caption(w, "?UDCAPTION4")->hidden);
      })
      .tab("?TAB:4")
      .press("?ADDCOLUMN")
      .answer(1, "Please select a column to add.")
      .press("?REMOVECOLUMN")
      .answer(1, "Please select a column to remove.")
      .doubleClick("?USEDLIST", 2)  // Description goes back
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.control("?USEDLIST")->source->rowCount(), 2);
        // Description comes back as the first row, ahead of Quantity To-Date, and not at the end
        // of the list.
        EXPECT_EQ(w.control("?AVAILABLELIST")->source->cell(1, 1), "Description");
        EXPECT_TRUE(caption(w, "?UDCAPTION2")->hidden);
        // A caption belongs to its column and not to a position: the second one is hidden along
        // with Description, while the third stays and slides left to 20 + 25 = 45.
        EXPECT_EQ(caption(w, "?UDCAPTION3")->at.x, 45);
      })
      .choose("?AVAILABLELIST", 3)  // Unit Name
      .press("?ADDCOLUMN")
      .choose("?USEDLIST", 3)
      .press("?MOVETOP")
      .call([](ui::Window& w) {
        // Unit Name was added as row 3, after Code and EstQ. The highlight has to travel with it
        // to row 1, or the next move button would act on another column.
        EXPECT_EQ(w.control("?USEDLIST")->selected, 1);
        EXPECT_EQ(w.control("?USEDLIST")->source->cell(1, 1), "Unit Name");
      })
      .press("?MOVEUP")
      .choose("?USEDLIST", 2)
      .press("?MOVEDOWN")
      .press("?OK");
  // After "move to top" the order is Unit, Code, EstQ. Moving row 1 up changes nothing, and moving
  // row 2 down swaps Code with EstQ, which gives Unit, EstQ, Code.
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 8, s);
  ASSERT_TRUE(tlytest::fetchFormat(8));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "15Unit 20EstQ 25Code");
}

// The tab is hidden for other types, yet the layout survives the save.
TEST_F(AnalysisForm, ColumnLayoutSurvivesAnotherType) {
  // With type B nobody can reach the column lists on screen, so a save that packed only what is
  // visible would lose these two columns.
  tlytest::editFormat(8, [] {
    JCL.UserID = "ADM";
    JCL.AnalysisType = "B";
    JCL.ColumnLayout = "28Proj 25Code ";
  });
  ui::Script s;
  s.window("Changing an Analysis Report  (Bob's review)")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?TAB:4")->hidden); })
      .press("?OK");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 8, s);
  ASSERT_TRUE(tlytest::fetchFormat(8));
  EXPECT_EQ(JCL.ColumnLayout.clip(), "28Proj 25Code");
}

namespace {

// A format of ADM's (unlocked) with id 9 and type `type`.
void OwnFormat(const char* type, std::function<void()> more = {}) {
  // The type is set before `more` runs, so a test's own settings come last and can replace it, or
  // the owner, as well as add to them.
  tlytest::JobCostFormatFile().add({9, "Analysis Report", "Own review", "ADM"}, [&] {
    JCL.AnalysisType = type;
    if (more) more();
  });
  // Leaves the new row in the JCL buffer. Tests that set GLOBALREQUEST themselves and start the
  // form through fromMenu depend on it, as they do not name the format.
  tlytest::fetchFormat(9);
}

// Laid out for the screen: every control inside its group, over no other,
// the whole form as wide as a 1024x768 screen holds; the designer's tab is
// placed by hand, its sample heading starting at x = 20 inside the page, and
// its sample captions take turns in one place.
TEST(AnalysisFormLayout, EveryControlInsideItsGroupOverlappingNone) {
  // The window is built from its resource alone, with no driver and no company file, so this shows
  // the layout before the procedure has changed anything.
  ui::Window w("reports/analysis/tlyjcan::P1$QUICKWINDOW");
  ASSERT_TRUE(w.ok());
  // The callback names the pairs that may overlap: both labels must begin with ?UDCAPTION. A
  // caption lying over a control of another kind still fails.
  layoutcheck::ExpectLaidOut(w, [](const ui::Control& a, const ui::Control& b) {
    return a.label.rfind("?UDCAPTION", 0) == 0 && b.label.rfind("?UDCAPTION", 0) == 0;
  });
  EXPECT_LE(w.at.w, ui::WindowLayout::kScreenWidth);
  const ui::Control& designer = *w.control("?TAB:4");
  for (int c : w.children(designer.feq)) EXPECT_TRUE(w.control(c)->placed) << w.control(c)->label;
  // The designer places its captions from this x. Its test expects 105 and 45, both counted from
  // 20, so moving the heading changes those numbers too.
  EXPECT_EQ(w.control("?UDCAPTION1")->at.x, 20);
  EXPECT_GE(20, designer.at.x);
  EXPECT_LE(w.control("?UDCAPTION1")->at.y + w.control("?UDCAPTION1")->at.h, designer.at.y + designer.at.h);
  // The report type offers 22 choices.
  int radios = 0;
  // A comparison adds 1 or 0, so children of the option that are not radios do not count.
  for (int r : w.children(w.feq("?JCL:ANALYSISTYPE"))) radios += w.control(r)->kind == ui::Kind::Radio;
  EXPECT_EQ(radios, 22);
}

// The report type decides which options apply: each type chosen in turn,
// with and without change-order detail.
TEST_F(AnalysisForm, ReportTypeRules) {
  // Stored as B, so that choosing A in the first case is a real change of type.
  OwnFormat("B");
  // The flags say what must be enabled or visible. The controls keep the opposite, disabled and
  // hidden, which is why the checks below negate them.
  struct Case {
    const char* type;      // its radio
    const char* letter;    // what it stores
    const char* coDetail;  // the change-order radio chosen before looking
    bool burden, designer, trade, detail, keepInternal, formatting;
  };
  // "Keep Internal" needs both a fitting type and change-order detail: A with none has it off, A
  // with each order has it on, and K has it off even with each order. The labor and paid-date
  // options depend on the type alone, so both A cases have them.
  const Case cases[] = {
      {"?TYPE:A", "A", "?CODETAILNONE", false, false, false, true, false, true},
      {"?TYPE:A", "A", "?CODETAILEACH", false, false, false, true, true, true},
      {"?TYPE:S", "S", "?CODETAILBYCODE", false, false, false, true, true, true},
      {"?TYPE:K", "K", "?CODETAILEACH", true, false, false, false, false, true},
      {"?TYPE:U", "U", "?CODETAILNONE", false, true, false, false, false, true},
      {"?TYPE:M", "M", "?CODETAILNONE", false, false, true, false, false, true},
      {"?TYPE:O", "O", "?CODETAILEACH", false, false, false, false, false, false},
      {"?TYPE:B", "B", "?CODETAILEACH", false, false, false, false, false, true},
      {"?TYPE:PO", "d", "?CODETAILNONE", false, false, false, false, false, true},
      {"?TYPE:D", "D", "?CODETAILNONE", false, false, false, false, false, true},
      {"?TYPE:P", "P", "?CODETAILNONE", false, false, false, false, false, true},
  };
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)").tab("?TAB:2");
  for (const Case& c : cases) {
    s.radio(c.type);
    // Type O disables the change-order option itself, so there is no radio to choose and its
    // coDetail entry is not used.
    if (std::string(c.type) != "?TYPE:O") s.radio(c.coDetail);
    // The step runs when the driver plays the script, after this loop has ended, so it keeps its
    // own copy of the case.
    s.call([c](ui::Window& w) {
      SCOPED_TRACE(c.type);
      // ?TYPE:PO stores "d" and ?TYPE:D stores "D", so the letters are compared with their case.
      EXPECT_EQ(JCL.AnalysisType.str().substr(0, 1), c.letter) << "the lower-case d is its own type";
      EXPECT_EQ(!w.control("?BURDEN")->disabled, c.burden);
      EXPECT_EQ(!w.control("?TAB:4")->hidden, c.designer);
      EXPECT_EQ(!w.control("?TAB:TRADE")->hidden, c.trade);
      for (const char* d :
           {"?LOC:INCLUDEDETAIL", "?LOC:SUMMARIZELABOR", "?BYPAIDDATE", "?CODETAILBYORDER", "?CODETAILBYCODE"})
        EXPECT_EQ(!w.control(d)->disabled, c.detail) << d;
      EXPECT_EQ(!w.control("?JCL:SELECTEDEQUIPMENT")->disabled, c.keepInternal);
      // Type O alone turns these off, the whole third tab among them.
      for (const char* f : {"?JCL:CHANGEORDERDETAIL", "?JCL:JCJOURNAL", "?JCL:PRINTNOTES", "?JCL:PRINTORDER",
                            "?JCL:DETAILSUMMARY", "?JCL:ORIENTATION", "?TAB:3"})
        EXPECT_EQ(!w.control(f)->disabled, c.formatting) << f;
    });
  }
  // Change-order detail alone: "None" takes "Keep Internal" away from type A.
  s.radio("?TYPE:A")
      .radio("?CODETAILEACH")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?JCL:SELECTEDEQUIPMENT")->disabled); })
      .radio("?CODETAILNONE")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?JCL:SELECTEDEQUIPMENT")->disabled); })
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(tlytest::fetchFormat(9));
  EXPECT_EQ(JCL.AnalysisType.clip(), "A");
  // "None" was the last radio chosen and is stored as 0. "Each order" is stored as 1, as the
  // packing test shows.
  EXPECT_EQ(JCL.ChangeOrderDetail, 0);
}

// A stored lower-case "d" shows its own radio, not "Committed Costs".
TEST_F(AnalysisForm, LowerCaseTypeShowsItsRadio) {
  OwnFormat("d");
  ui::Script s;
  // Position 8, counted from 1, is the radio that stores "d". A comparison that ignored case would
  // settle on the radio for "D" or change the letter on OK.
  s.window("Changing an Analysis Report  (Own review)")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCL:ANALYSISTYPE")->selected, 8); })
      .press("?OK");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 9, s);
  ASSERT_TRUE(tlytest::fetchFormat(9));
  EXPECT_EQ(JCL.AnalysisType.str().substr(0, 1), "d");
}

// Moving the focus onto a listed radio chooses it at once; other radios wait
// for a click.
TEST_F(AnalysisForm, SomeRadiosTakeEffectOnFocus) {
  OwnFormat("A");
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)")
      .focus("?RANGEJOBS")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.SelectedJobs, 1);
        EXPECT_FALSE(w.control("?JCL:JOBFROM")->hidden);
      })
      .tab("?TAB:2")
      .focus("?TYPE:K")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.AnalysisType.clip(), "K");
        EXPECT_FALSE(w.control("?BURDEN")->disabled);
      })
      .focus("?TYPE:N")
      .call([](ui::Window&) { EXPECT_EQ(JCL.AnalysisType.clip(), "K") << "Job Cost Sheet waits for a click"; })
      .press("?OK");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 9, s);
  ASSERT_TRUE(tlytest::fetchFormat(9));
  // The focus was last on ?TYPE:N. Finding K in the stored row shows that passing over that radio
  // left no trace in the save either.
  EXPECT_EQ(JCL.AnalysisType.clip(), "K");
  EXPECT_EQ(JCL.SelectedJobs, 1);
}

// The title's case rule: Ctrl+click offers the three rules with the current
// one marked; the choice is kept for the next form.
TEST_F(AnalysisForm, TitleCaseRuleFromThePopup) {
  tlytest::TempDir rules;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(rules.path());  // the case rules are kept here
  // The first three characters of the argument are the rule to keep and the rest names the field,
  // so the title starts out in capitals. With 000 in their place, as below, the call only reads
  // the rule back.
  GETCASE("UPRReportTitle");
  OwnFormat("A");
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCL:REPORTTITLE")->letterCase(), ui::LetterCase::Upper); })
      .key(ui::Key::Ctrl | ui::Key::MouseLeft, "?JCL:REPORTTITLE")
      .popup(1)  // small text
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCL:REPORTTITLE")->letterCase(), ui::LetterCase::AsTyped); })
      .press("?CANCEL");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 9, s);
  // Read before the directory is switched back, because the rules are looked up in the current
  // one. Switching back also has to happen before the temporary directory object is destroyed at
  // the end of the test.
  const std::string rule = GETCASE("000ReportTitle");
  std::filesystem::current_path(old);
  EXPECT_EQ(rule, "DEF");
}

// The range options show the range or the list button; the check boxes
// enable what they govern.
TEST_F(AnalysisForm, ChoicesShowAndEnableTheirControls) {
  OwnFormat("A");
  // The three radios of one choice and what they bring up. A single field and a single lookup
  // button stand for the whole range, the edit button for the list.
  struct Range {
    const char *all, *range, *list, *from, *lookup, *editList;
  };
  const Range ranges[] = {
      {"?ALLJOBS", "?RANGEJOBS", "?LISTJOBS", "?JCL:JOBFROM", "?LOOKUPJOBTO", "?EDITJOBLIST"},
      {"?ALLCUSTOMERS", "?RANGECUSTOMERS", "?LISTCUSTOMERS", "?JCL:CUSTOMERFROM", "?LOOKUPCUSTOMERTO",
       "?EDITCUSTOMERLIST"},
      {"?ALLCODES", "?RANGECODES", "?LISTCODES", "?JCL:COSTCODEFROM", "?LOOKUPCOSTCODETO", "?EDITCODELIST"},
  };
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)");
  for (const Range& r : ranges) {
    // Builds a check for one state of the form. The result runs later, when the script is played,
    // so it copies the labels and both expectations.
    auto shown = [r](bool range, bool list) {
      return [r, range, list](ui::Window& w) {
        SCOPED_TRACE(r.from);
        EXPECT_EQ(!w.control(r.from)->hidden, range);
        EXPECT_EQ(!w.control(r.lookup)->hidden, range);
        EXPECT_EQ(!w.control(r.editList)->hidden, list);
      };
    };
    // Goes from all to range to list and back to all, so each control is seen both appearing and
    // going away again; range and list controls never show together.
    s.call(shown(false, false)).radio(r.range).call(shown(true, false)).radio(r.list).call(shown(false, true));
    s.radio(r.all).call(shown(false, false));
  }
  // An option and the controls that it enables. set adds the script step that turns the option on
  // or off, on the tab named by tab.
  struct Governs {
    const char* tab;
    std::function<void(ui::Script&, bool)> set;
    std::vector<const char*> controls;
  };
  // Not each option is a check box: the payment dates go by a pair of radios, and the job date
  // kind by its place in a list, where 1 switches the dates off and 7 switches them on.
  const Governs governs[] = {
      {"?TAB:1", [](ui::Script& x, bool on) { x.check("?LOC:SELECTGROUPS", on); }, {"?JCL:GJOURNAL", "?JCL:GROUPS"}},
      {"?TAB:3", [](ui::Script& x, bool on) { x.check("?JCL:SELECTEDFP", on); },
       {"?JCL:FPFROM", "?LOOKUPFPFROM", "?LOC:FPTODESCRIPTION", "?JCL:FPTO"}},
      {"?TAB:3", [](ui::Script& x, bool on) { x.radio(on ? "?PAYMENTDATES" : "?ALLDATES"); },
       {"?JCL:DATEFROM", "?CALENDARDATETO", "?JCL:DATETO:PROMPT"}},
      {"?TAB:TRADE", [](ui::Script& x, bool on) { x.check("?JCL:SELECTEDACCOUNTS", on); }, {"?INSURANCEGROUP"}},
      {"?TAB:1", [](ui::Script& x, bool on) { x.choose("?LOC:JOBDATEKIND", on ? 7 : 1); },
       {"?JCL:JOURNALFROM", "?CALENDARJOURNALFROM", "?JCL:JOURNALTO"}},
  };
  s.tab("?TAB:2").radio("?TYPE:M");  // the trade analysis tab shows
  for (const Governs& g : governs)
    for (bool on : {true, false}) {
      // The tab is chosen before the option is touched, since the options are spread over several
      // pages.
      s.tab(g.tab);
      g.set(s, on);
      // g may be taken by reference because governs lives until the form has run. The loop
      // variable `on` does not, so it is copied.
      s.call([&g, on](ui::Window& w) {
        for (const char* c : g.controls) EXPECT_EQ(!w.control(c)->disabled, on) << c;
      });
    }
  // The last pass above left the date kind at 1, so it is chosen again for the save.
  s.tab("?TAB:1").choose("?LOC:JOBDATEKIND", 7).press("?OK");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 9, s);
  ASSERT_TRUE(tlytest::fetchFormat(9));
  // The list counts from 1 and the row from 0, so choice 7 is stored as 6.
  EXPECT_EQ(JCL.SelectedJournals, 6) << "Contract Date";
}

// What OK writes: the form's own choices packed into the row.
TEST_F(AnalysisForm, OkPacksTheFormsChoices) {
  analysistest::add(SYSTEMS, [] { SYS.UseDepartments = 1; });
  // Departments, names and employees are set up before the form opens, because its drop lists are
  // made from them. "All" comes first in such a list, so the first row of the table is choice 2.
  for (const auto& [id, name] : {std::pair{"10", "North"}, std::pair{"20", "South"}})
    analysistest::add(GLDEP, [&] {
      GLD.DepartmentID = id;
      GLD.Description = name;
    });
  // The rows share one table and are told apart by field name: the salesman's list gets Sam and
  // Sue, the estimator's list only Eve.
  for (const auto& [field, value] : {std::pair{"JCH Estimator", "Eve"}, std::pair{"JCH Foreman", "Fred"},
                                     std::pair{"JCH Salesman", "Sam"}, std::pair{"JCH Salesman", "Sue"}})
    analysistest::add(DROPLIST, [&] {
      DPL.FieldName = field;
      DPL.StringVal = value;
    });
  // Marked as project manager only, so he is choice 2 in that list; the superintendent is left at
  // "All".
  analysistest::add(PREMP, [] {
    PRE.EmployeeID = 44;
    PRE.FullName = "Pat Manager";
    PRE.Status = 1;
    PRE.ProjectManager = 1;
  });
  // The first two characters belong to choices on the form, the X to none of them. It shows
  // whether the save writes over the whole text or just its own places.
  OwnFormat("A", [] { JCL.UDJournal2Text = "00X"; });
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)")
      .choose("?LOC:CATEGORY", 3)      // Residential
      .choose("?LOC:BILLINGTYPE", 3)   // Draw Request
      .choose("?LOC:DEPARTMENT", 3)    // 20
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LOC:SALESMAN")->items, (std::vector<std::string>{"All", "Sam", "Sue"}));
        EXPECT_EQ(w.control("?LOC:ESTIMATOR")->items, (std::vector<std::string>{"All", "Eve"}));
      })
      .choose("?LOC:SALESMAN", 3)      // Sue
      .choose("?LOC:FOREMAN", 2)       // Fred
      .choose("?LOC:PROJECTMANAGER", 2)
      .check("?LOC:SELECTGROUPS", true)
      .type("?JCL:GROUPS", "01,02")
      .radio("?EXCLUDEGROUPS")
      .tab("?TAB:2")
      .radio("?CODETAILEACH")
      .check("?LOC:SUMMARIZELABOR", true)
      .check("?JCL:SELECTEDEQUIPMENT", true)
      .check("?JCL:JCJOURNAL", true)
      .check("?JCL:CRJOURNAL", true)
      .check("?JCL:PRINTNOTES", true)
      .check("?JCL:COSTTYPESUMMARY", true)
      .check("?JCL:USEPRIORMONTHBUDGETS", true)
      .check("?JCL:APJOURNAL", true)
      .check("?JCL:PRJOURNAL", true)
      .radio("?ZEROEXCLUDEIFNOCOST")
      .tab("?TAB:3")
      .radio("?TIMESHEETSONCE")
      .radio("?INVOICESALL")
      .type("?JCL:PROJECTEDOVERRUNAMOUNT", "1500")
      .type("?JCL:PROJECTEDOVERRUNPERCENT", "12")
      .check("?LOC:USEBUDGET", true)
      .check("?JCL:COMMITTEDCOSTSUMMARY", true)
      .press("?OK");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 9, s);
  ASSERT_TRUE(tlytest::fetchFormat(9));
  // The choices are stored in different ways: the category as a letter, the billing type as its
  // place less one (3 gives 2), the department by its id (All, 10, 20: the third is 20) and the
  // people by name.
  EXPECT_EQ(JCL.CompleteInProcess.clip(), "R");
  EXPECT_EQ(JCL.BillingType, 2);
  EXPECT_EQ(JCL.Department.clip(), "20");
  EXPECT_EQ(JCL.Salesman.clip(), "Sue");
  EXPECT_EQ(JCL.Foreman.clip(), "Fred");
  EXPECT_EQ(JCL.Estimator.clip(), "All");
  EXPECT_EQ(JCL.ProjectManager.clip(), "Pat Manager");
  // The project manager is kept by name and by employee number, and both must come from the same
  // choice.
  EXPECT_EQ(JCL.ProjectManagerID, 44u);
  EXPECT_EQ(JCL.Superintendent.clip(), "All");
  EXPECT_EQ(JCL.SelectedGroups.clip(), "1");
  EXPECT_EQ(JCL.Groups.clip(), "01,02");
  // The check box and the radios beside it go to separate fields: SelectedGroups takes the box,
  // GJournal the radio, with 1 for "Exclude".
  EXPECT_EQ(JCL.GJournal, 1);
  EXPECT_EQ(JCL.ChangeOrderDetail, 1);
  EXPECT_EQ(JCL.UDJournal2Text.str(), "01X") << "detail, paid date, third character kept";
  EXPECT_EQ(JCL.SelectedEquipment, 1);
  // Seven check boxes of 1 each; one that was not stored would make the sum 6.
  EXPECT_EQ(JCL.JCJournal + JCL.CRJournal + JCL.PrintNotes + JCL.CostTypeSummary + JCL.UsePriorMonthBudgets +
                JCL.APJournal + JCL.PRJournal,
            7);
  EXPECT_EQ(JCL.SelectedJournalIDs, 2);
  EXPECT_EQ(JCL.UDJournal1, 2);
  EXPECT_EQ(JCL.UDJournal2, 1);
  EXPECT_EQ(JCL.ProjectedOverrunAmount.value(), rt::Decimal(1500));
  EXPECT_EQ(JCL.ProjectedOverrunPercent.value(), rt::Decimal(12));
  // Carries the ?LOC:USEBUDGET box as text: "1" when ticked, empty after "Load Defaults".
  EXPECT_EQ(JCL.UDJournal1Text.clip(), "1");
  EXPECT_EQ(JCL.CommittedCostSummary, 1);
}

// A burden mask in the group byte selects neither group radio and survives
// a save that leaves the option alone.
TEST_F(AnalysisForm, BurdenMaskInTheGroupByteSurvivesASave) {
  // 5 is the value of neither radio, so the option shows no choice. Storing that empty selection
  // on OK would replace the 5 with 0.
  OwnFormat("K", [] {
    JCL.GJournal = 5;
    JCL.SelectedGroups = "1";
    JCL.Groups = "01";
  });
  GLOBALREQUEST = ChangeRecord;
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?JCL:GJOURNAL")->selected, 0);
        // The groups are in use, so the option is enabled and could be changed. The byte has to
        // survive because nobody touched it, and not because the control was off.
        EXPECT_FALSE(w.control("?JCL:GJOURNAL")->disabled);
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(tlytest::fetchFormat(9));
  EXPECT_EQ(JCL.GJournal, 5);
  EXPECT_EQ(JCL.SelectedGroups.clip(), "1");
}

// "Load Defaults": No changes nothing; Yes keeps the whole title and the id,
// takes the format over (owner, unlocked) and keeps the choices on screen.
TEST_F(AnalysisForm, LoadDefaultsAnsweredNoThenYes) {
  const std::string title(40, 'T');
  // Each value differs from its default, so that a reset can be seen: type K becomes A, TypeL goes
  // from 0 to 1, PaginateJobs from 1 to 0 and the text from "1" to empty. The format is BOB's but
  // not locked, so ADM can press the button.
  OwnFormat("K", [&] {
    JCL.ReportTitle = title;
    JCL.UserID = "BOB";
    JCL.TypeL = 0;
    JCL.PaginateJobs = 1;
    JCL.UDJournal1Text = "1";
  });
  addList(9, "CostCode", "100");
  GLOBALREQUEST = ChangeRecord;
  // Answer 2 is No and answer 1 is Yes. The category is chosen before either, so that the screen
  // holds a choice that the defaults must leave alone.
  ui::Script s;
  s.window("Changing an Analysis Report  (" + title + ")")
      .choose("?LOC:CATEGORY", 2)
      .press("?LOADDEFAULTS")
      .answer(2, "Are you sure")
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.AnalysisType.clip(), "K");
        EXPECT_EQ(w.control("?JCL:PAGINATEJOBS")->selected, 1);
      })
      .press("?LOADDEFAULTS")
      .answer(1, "Are you sure")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?JCL:PAGINATEJOBS")->selected, 0);
        EXPECT_EQ(w.control("?LOC:USEBUDGET")->selected, 0);
        EXPECT_TRUE(w.control("?BURDEN")->disabled) << "back to Complete";
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(tlytest::fetchFormat(9));
  EXPECT_EQ(JCL.ReportTitle.str(), title);
  EXPECT_EQ(JCL.UserID.clip(), "ADM");
  EXPECT_EQ(JCL.Locked, 0);
  EXPECT_EQ(JCL.AnalysisType.clip(), "A");
  EXPECT_EQ(JCL.TypeL, 1);
  EXPECT_EQ(JCL.PaginateJobs, 0);
  EXPECT_EQ(JCL.UDJournal1Text.clip(), "");
  // Choice 2, made before the defaults were loaded, is still packed as its letter on OK.
  EXPECT_EQ(JCL.CompleteInProcess.clip(), "C") << "the category shown is packed";
  EXPECT_EQ(lists(9), 0u);
}

// The range entries' aids: a known value in "From" fills an empty "To"; an
// unknown one opens the lookup, and cancelling it keeps the value with the
// focus back; an empty "To" takes "From" when entered; fiscal periods show
// their descriptions.
TEST_F(AnalysisForm, RangeEntriesLookUpAndFillTo) {
  // One known customer, cost code and fiscal period. Customer 77 and period 9, typed below, are
  // deliberately not on file.
  analysistest::add(ARCUST, [] { ARC.CustomerID = 150; });
  analysistest::add(JCCODE, [] { JCD.CostCode = "100"; });
  analysistest::add(GLFISCAL, [] {
    GLF.FiscalPeriod = 3;
    GLF.Description = "March 2026";
  });
  // Type M brings up the trade tab with its account range, and the four flags open the ranges,
  // since their entries could not be typed into otherwise.
  OwnFormat("M", [] {
    JCL.SelectedCustomers = 1;
    JCL.SelectedCostCodes = 1;
    JCL.SelectedFP = 1;
    JCL.SelectedAccounts = 1;
  });
  GLOBALREQUEST = ChangeRecord;
  // Customer 150 is on file and fills the empty "To". 77 is not, so the customer browse opens and
  // is closed without a choice. Entering the empty last period copies the 3 from the first one,
  // and changing it to 9 must clear "March 2026" instead of leaving the old description standing.
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)")
      .type("?JCL:CUSTOMERFROM", "150")
      .call([](ui::Window&) { EXPECT_EQ(JCL.CustomerTo, 150u); })
      .type("?JCL:CUSTOMERTO", "77")
      .window("BROWSEARCUST$WINDOW")
      .close()
      .call([](ui::Window& w) {
        EXPECT_EQ(JCL.CustomerTo, 77u);
        EXPECT_EQ(w.focus(), w.feq("?JCL:CUSTOMERTO"));
      })
      .type("?JCL:COSTCODEFROM", "100")
      .call([](ui::Window&) { EXPECT_EQ(JCL.CostCodeTo.clip(), "100"); })
      .tab("?TAB:TRADE")
      .type("?JCL:ACCOUNTFROM", "100")
      .call([](ui::Window&) { EXPECT_EQ(JCL.AccountTo.clip(), "100"); })
      .tab("?TAB:3")
      .type("?JCL:FPFROM", "3")
      .expect("?LOC:FPFROMDESCRIPTION", "March 2026")
      .focus("?JCL:FPTO")
      .call([](ui::Window&) { EXPECT_EQ(JCL.FPTo.value(), rt::Decimal(3)); })
      .expect("?LOC:FPTODESCRIPTION", "March 2026")
      .type("?JCL:FPTO", "9")
      .expect("?LOC:FPTODESCRIPTION", "")
      .press("?CANCEL")
      .answer(1);
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(UpdateJCAnalysisLimits);
  EXPECT_TRUE(d.ok()) << d.report();
}

// F1 asks for the topic of the tab showing.
TEST_F(AnalysisForm, HelpFollowsTheTab) {
  // A global that later tests share, so the old value is kept and put back at the end.
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  OwnFormat("A");
  const std::string page = "html/JC_Analysis_Reports.htm#";
  ui::Script s;
  s.window("Changing an Analysis Report  (Own review)")
      .press("?HELP")
      .tab("?TAB:2")
      .press("?HELP")
      .tab("?TAB:3")
      .press("?HELP")
      .press("?CANCEL");
  tlytest::changeThroughForm(UpdateJCAnalysisLimits, 9, s);
  // One topic for each press, in order. The first press comes before any tab step and so asks for
  // the page the form opens on.
  EXPECT_EQ(help.topics(), (std::vector<std::string>{page + "jc_analysis_report_add_or_change_a_report",
                                                     page + "jc_analysis_report_format_tab",
                                                     page + "jc_analysis_report_special_tab"}));
  HELPNAME = oldHelp;
}

// A company whose percent-complete method decides subcontracts itself does
// not offer "Force Subcontracts"; the cost types take the company's names.
TEST_F(AnalysisForm, CompanySettingsShapeTheForm) {
  // Each method gets a company file of its own, so that there is just one settings row to read.
  // The first close is for the fixture's company; TearDown closes the last one opened here.
  for (int method : {1, 2}) {
    db::Company::close();
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("m" + std::to_string(method) + ".tly")));
    analysistest::add(SYSTEMS, [&] { SYS.PercentCompleteMethod = rt::Decimal(method); });
    OwnFormat("A");
    // The cost type's name is a global and not a field of the format, so it is set before the form
    // opens and put back at the end of each pass.
    const auto oldLabor = UDCOSTTYPEL;
    UDCOSTTYPEL = "Crew";
    GLOBALREQUEST = ChangeRecord;
    ui::Script s;
    s.window("Changing an Analysis Report  (Own review)")
        .call([method](ui::Window& w) {
          // Method 1 shows the box and method 2 hides it.
          EXPECT_EQ(w.control("?JCL:COMMITTEDCOSTSUMMARY")->hidden, method > 1);
          EXPECT_EQ(w.control("?JCL:TYPEL")->text, "Crew");
        })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(UpdateJCAnalysisLimits);
    EXPECT_TRUE(d.ok()) << d.report();
    UDCOSTTYPEL = oldLabor;
  }
}

}  // namespace
