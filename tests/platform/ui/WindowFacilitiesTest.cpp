// What the window model offers procedures while a window is open: a list's
// column layout as text, letter case rules, key aliases, a minimum size and
// columns set at run time.
#include <gtest/gtest.h>

#include "rt/FString.h"
#include "rt/Strings.h"
#include "ui/HeadlessDriver.h"
#include "ui/UserInput.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

const char* kRes = R"(
window FAC$FORM "Facilities" min=120,80 {
  entry ?NAME picture=@s30 use=Name cap
  combo ?CLASS use=Class from="Alpha|Beta"
  entry ?NEXT picture=@s10 use=Other
  list ?ROWS { column "Code" width=40; column "Name" width=100; column "Hidden" width=0 }
  button ?OK "OK" default
}
)";

class WindowFacilities : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/facilities", kRes)); }
};

TEST_F(WindowFacilities, ListLayoutAsTextRoundTripsAndRefusesWhatIsNotALayout) {
  ui::Window w("FAC$FORM");
  const int list = w.feq("?ROWS");
  EXPECT_EQ(w.listFormat(list), "TLF1;1:40;2:100;3:0");
  ASSERT_TRUE(w.setListFormat(list, "TLF1;2:60;1:30;3:0"));
  EXPECT_EQ(w.control(list)->columns[0].width, 30);
  EXPECT_EQ(w.control(list)->columns[1].width, 60);
  EXPECT_EQ(w.control(list)->columnOrder, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(w.listFormat(list), "TLF1;2:60;1:30;3:0");
  EXPECT_EQ(w.designedListFormat(list), "TLF1;1:40;2:100;3:0");
  // a layout saved before the list had its third column: it keeps its designed width
  ASSERT_TRUE(w.setListFormat(list, "TLF1;1:45;2:90"));
  EXPECT_EQ(w.listFormat(list), "TLF1;1:45;2:90;3:0");
  const char* bad[] = {"", "1:40;2:100", "TLF1;4:10", "TLF1;1:10;1:20", "TLF1;1:-5", "TLF1;1", "TLF1;x:y",
                       "TLF1;;1:10", "TLF2;1:10"};
  for (const char* b : bad) {
    EXPECT_FALSE(w.setListFormat(list, b)) << b;
    EXPECT_EQ(w.listFormat(list), "TLF1;1:45;2:90;3:0") << b;
  }
  EXPECT_FALSE(w.setListFormat(list, "TLF1" + std::string(800, ';')));
  // back to the designed layout
  ASSERT_TRUE(w.setListFormat(list, w.designedListFormat(list)));
  EXPECT_TRUE(w.control(list)->columnOrder.empty());
}

TEST_F(WindowFacilities, ColumnsSetWhileOpen) {
  ui::Window w("FAC$FORM");
  ui::HeadlessDriver d;
  w.open();
  ui::ListColumn a, b;
  a.header = "Job";
  a.width = 50;
  b.header = "Customer";
  b.width = 120;
  w.setColumns(w.feq("?ROWS"), {a, b});
  EXPECT_EQ(w.control("?ROWS")->columnCount(), 2);
  EXPECT_EQ(w.listFormat(w.feq("?ROWS")), "TLF1;1:50;2:120");
  w.destroy();
}

struct Rec {
  rt::FString<30> name;
  rt::FString<10> cls, other;
};

// Types into ?NAME and presses OK; the case rule is switched while open when
// the procedure sees ?CLASS accepted.
Rec caseRun(const char* typed, bool switchToUpper) {
  Rec r;
  ui::Script s;
  s.window("Facilities").type("?NAME", typed);
  if (switchToUpper) s.type("?CLASS", "Beta").type("?NAME", typed);
  s.press("?OK");
  ui::HeadlessDriver d(s);
  ui::Window w("FAC$FORM");
  w.bind("Name", r.name);
  w.bind("Class", r.cls);
  w.bind("Other", r.other);
  w.open();
  while (w.accept()) {
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?CLASS"))
      w.setLetterCase(w.feq("?NAME"), ui::LetterCase::Upper);
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
  }
  EXPECT_TRUE(d.ok()) << d.report();
  return r;
}

TEST_F(WindowFacilities, CapitalizedWordsAndAllCapsSwitchedWhileOpen) {
  EXPECT_EQ(caseRun("north side road-works", false).name, "North Side Road-Works");
  EXPECT_EQ(caseRun("north side", true).name, "NORTH SIDE");
}

TEST_F(WindowFacilities, EnterActsAsTabOnceTheComboHasDroppedDown) {
  Rec r;
  ui::Script s;
  s.window("Facilities")
      .key(ui::Key::Enter, "?CLASS")  // no alias yet: the default button
      .dropDown("?CLASS")
      .key(ui::Key::Enter, "?CLASS")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?NEXT")); })
      .key(ui::Key::Enter, "?NEXT")  // the alias stays while the window is open
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?ROWS")); })
      .press("?OK");
  ui::HeadlessDriver d(s);
  ui::Window w("FAC$FORM");
  int oks = 0;
  w.open();
  while (w.accept()) {
    if (w.event() == ui::Event::DroppedDown) w.setKeyAlias(ui::Key::Enter, ui::Key::Tab);
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK") && ++oks == 2) w.close();
  }
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(oks, 2);  // the first Enter and the last press only
}

TEST_F(WindowFacilities, TheUserCannotSizeTheWindowBelowItsMinimum) {
  ui::Window w("FAC$FORM");
  EXPECT_EQ(w.minWidth, 120);
  EXPECT_EQ(w.minHeight, 80);
  w.userResized({0, 0, 50, 300});
  EXPECT_EQ(w.at.w, 120);
  EXPECT_EQ(w.at.h, 300);
  w.setMinSize(60, 400);
  w.userResized({0, 0, 50, 300});
  EXPECT_EQ(w.at.w, 60);
  EXPECT_EQ(w.at.h, 400);
}

TEST_F(WindowFacilities, ColumnsTheUserMovedAreKeptInTheLayoutText) {
  ui::Window w("FAC$FORM");
  const int list = w.feq("?ROWS");
  ASSERT_TRUE(ui::userMovedColumns(w, list, {3, 1, 2}));
  EXPECT_EQ(w.listFormat(list), "TLF1;3:0;1:40;2:100");
  // what is not an order of the three columns changes nothing
  const std::vector<int> bad[] = {{}, {1, 2}, {1, 2, 2}, {0, 1, 2}, {1, 2, 4}, {1, 2, 3, 4}};
  for (const auto& b : bad) EXPECT_FALSE(ui::userMovedColumns(w, list, b)) << b.size();
  EXPECT_FALSE(ui::userMovedColumns(w, w.feq("?NAME"), {1}));
  EXPECT_EQ(w.listFormat(list), "TLF1;3:0;1:40;2:100");
  // moved back: the designed order, no order kept
  ASSERT_TRUE(ui::userMovedColumns(w, list, {1, 2, 3}));
  EXPECT_TRUE(w.control(list)->columnOrder.empty());
  EXPECT_EQ(w.listFormat(list), w.designedListFormat(list));
}

TEST_F(WindowFacilities, LetterCaseRulesAsTyped) {
  struct Case {
    ui::LetterCase rule;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {ui::LetterCase::Upper, "north side 12b", "NORTH SIDE 12B"},
      {ui::LetterCase::Capitalize, "north side road-works", "North Side Road-Works"},
      {ui::LetterCase::Capitalize, "o'neil st.louis/ave", "O'neil St.Louis/Ave"},
      {ui::LetterCase::Capitalize, "mcDONALD", "McDONALD"},  // the rest stays as typed
      {ui::LetterCase::AsTyped, "MiXed", "MiXed"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::withLetterCase(c.rule, c.typed), c.shown) << c.typed;
}

TEST_F(WindowFacilities, AnImmediateEntryReportsEachChange) {
  std::vector<std::string> seen;
  ui::Script s;
  s.window("Facilities")
      .call([](ui::Window& w) { ui::userEditing(w, w.feq("?NEXT"), "ignored"); })  // not immediate
      .call([](ui::Window& w) {
        ui::setImmediate(w, w.feq("?NAME"), true);
        ui::userEditing(w, w.feq("?NAME"), "no");
      })
      .call([](ui::Window& w) { ui::userEditing(w, w.feq("?NAME"), "nor"); })
      .type("?NAME", "north")
      .call([](ui::Window& w) {
        w.setReadOnly(w.feq("?NAME"), true);
        ui::userEditing(w, w.feq("?NAME"), "read only");
      })
      .press("?OK");
  ui::HeadlessDriver d(s);
  Rec r;
  ui::Window w("FAC$FORM");
  w.bind("Name", r.name);
  w.open();
  while (w.accept()) {
    const std::string what = w.event() == ui::Event::NewSelection ? "new " : w.event() == ui::Event::Accepted ? "acc " : "";
    if (!what.empty() && w.field() != w.feq("?OK"))
      seen.push_back(what + w.control(w.field())->label + " " + rt::CLIP(w.contents(w.field())));
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
  }
  EXPECT_TRUE(d.ok()) << d.report();
  // the case rule applies as the text changes ("cap" on ?NAME)
  EXPECT_EQ(seen, (std::vector<std::string>{"new ?NAME No", "new ?NAME Nor", "acc ?NAME North"}));
}

// The script types key by key as the Qt driver reports keystrokes: an
// immediate entry hears each key (its case rule applied, a space kept), any
// other entry is accepted once after the last key; a read-only entry refuses
// the keys. Columns moved by the script land in the layout text; a move
// that is no order of the columns fails the script.
TEST_F(WindowFacilities, ScriptTypesKeyByKeyAndMovesColumns) {
  std::vector<std::string> seen;
  ui::Script s;
  s.window("Facilities")
      .call([](ui::Window& w) { ui::setImmediate(w, w.feq("?NAME"), true); })
      .typeKeys("?NAME", "no r")
      .typeKeys("?NEXT", "ab")
      .moveColumns("?ROWS", {2, 3, 1})
      .call([](ui::Window& w) {
        EXPECT_EQ(w.listFormat(w.feq("?ROWS")), "TLF1;2:100;3:0;1:40");
        w.setReadOnly(w.feq("?NEXT"), true);
      })
      .typeKeys("?NEXT", "x")
      .refused()
      .press("?OK");
  ui::HeadlessDriver d(s);
  Rec r;
  ui::Window w("FAC$FORM");
  w.bind("Name", r.name);
  w.bind("Other", r.other);
  w.open();
  while (w.accept()) {
    const std::string what = w.event() == ui::Event::NewSelection ? "new " : w.event() == ui::Event::Accepted ? "acc " : "";
    if (!what.empty() && w.field() != w.feq("?OK"))
      seen.push_back(what + w.control(w.field())->label + " " + rt::CLIP(w.contents(w.field())));
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
  }
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(r.other.clip(), "ab");
  // (the space reaches the entry: "No " shows clipped here)
  EXPECT_EQ(seen, (std::vector<std::string>{"new ?NAME N", "new ?NAME No", "new ?NAME No", "new ?NAME No R",
                                            "acc ?NEXT ab"}));

  ui::Script bad;
  bad.window("Facilities").moveColumns("?ROWS", {1, 1, 2}).press("?OK");
  ui::HeadlessDriver refused(bad);
  ui::Window again("FAC$FORM");
  again.open();
  while (again.accept())
    if (again.event() == ui::Event::Accepted && again.field() == again.feq("?OK")) again.close();
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.report().find("refused the column order"), std::string::npos) << refused.report();
}

// Rows paged in as a browse pages them: 25 at a time, 120 in all.
class PagedRows : public ui::ListSource {
 public:
  int rowCount() const override { return loaded_; }
  std::string cell(int row, int) const override { return "row " + std::to_string(row); }
  bool canFetchMore() const override { return loaded_ < 120; }
  void fetchMore() override { loaded_ = std::min(120, loaded_ + 25); }

 private:
  int loaded_ = 25;
};

TEST_F(WindowFacilities, EndReachesTheLastRowHoweverTheListPagesItsRows) {
  PagedRows rows;
  std::vector<int> selected;
  auto at = [&selected](ui::Script& s) {
    s.call([&selected](ui::Window& w) { selected.push_back(w.control("?ROWS")->selected); });
  };
  ui::Script s;
  s.window("Facilities").choose("?ROWS", 3);
  s.key(ui::Key::End, "?ROWS");
  at(s);
  s.key(ui::Key::Home, "?ROWS");
  at(s);
  s.key(ui::Key::Ctrl | ui::Key::End, "?ROWS");
  at(s);
  s.key(ui::Key::End, "?ROWS");  // already there
  at(s);
  s.press("?OK");
  ui::HeadlessDriver d(s);
  ui::Window w("FAC$FORM");
  w.setList(w.feq("?ROWS"), &rows);
  int moves = 0;
  w.open();
  while (w.accept()) {
    if (w.event() == ui::Event::NewSelection && w.field() == w.feq("?ROWS")) ++moves;
    if (w.event() == ui::Event::Accepted && w.field() == w.feq("?OK")) w.close();
  }
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(selected, (std::vector<int>{120, 1, 120, 120}));
  EXPECT_EQ(rows.rowCount(), 120);
  EXPECT_EQ(moves, 4);  // the choice, End, Home, Ctrl+End; not the End that stayed
}

}  // namespace
