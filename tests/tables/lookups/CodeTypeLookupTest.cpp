// The cost code and type lookup: the packed text in and out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tables/lookups/CodeTypeLookup.h"
#include "tables/lookups/Lookups.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

// Every packed value comes apart into what was packed, for short and full
// codes, at both code lengths, and whatever the code looks like.
TEST(CodeTypePacking, EveryPackedValueRoundTrips) {
  struct Case {
    int len;
    const char *code, *type, *group;
  } cases[] = {
      {4, "0100", "S", "12"},  {4, "0100", "L", ""},    {4, "01", "E", "ABC"}, {4, "010L", "M", "  1"},
      {4, "01", "L", "M"},     {10, "0100", "S", "12"}, {10, "0100000001", "B", "X"},
      {10, "0100", "G", ""},   {10, "ABCDE", "L", "LLL"},
  };
  for (const auto& c : cases) {
    const std::string packed = tlyjc::PackCodeTypeGroup(c.code, c.type, c.group);
    // The predicate stands in for the cost code table and knows just this case's code. It is
    // needed because packed text can be read in more than one way: in "01LM  " both L and M are
    // type letters.
    const auto known = [&](std::string_view code) { return code == c.code; };
    const tlyjc::CodeTypeGroup back = tlyjc::UnpackCodeTypeGroup(packed, c.len, known);
    EXPECT_EQ(back.code, c.code) << packed;
    EXPECT_EQ(back.type, c.type) << packed;
    // The group is checked by packing it again, so the packed text is the measure and not how the
    // unpacked group is padded.
    EXPECT_EQ(tlyjc::PackCodeTypeGroup(back.code, back.type, back.group), packed);
  }
  // Blanks after the code are dropped and the group is filled to three characters, so a
  // four-character code gives 4 + 1 + 3 = 8 characters.
  EXPECT_EQ(tlyjc::PackCodeTypeGroup("2050      ", "E", ""), "2050E   ");
  EXPECT_EQ(tlyjc::PackCodeTypeGroup("2050", "E", "12"), "2050E12 ");
}

// The codes are added in ascending order, and the tests count on it: list row 1 is 0100, row 2 is
// 2050 and row 3 is 3000.
class CodeType : public Company {
 protected:
  void SetUp() override {
    Company::SetUp();
    addCode("0100", "Site work");
    addCode("2050", "Equipment rental");
    addCode("3000", "Concrete");
  }
  struct Seen {
    int row = 0;
    std::string type, group;
  };
  // The returned step keeps a reference to the caller's Seen, which must outlive the script's run.
  // It only copies what the controls show; the checks follow once the window has closed.
  static std::function<void(ui::Window&)> look(Seen& seen) {
    return [&seen](ui::Window& w) {
      seen.row = w.control("?LIST:2")->selected;
      seen.type = w.contents(w.feq("?COSTTYPE"));
      seen.group = w.contents(w.feq("?GROUPCODE"));
    };
  }
};

// CODETYPEGROUPFIELD carries the preset in and the answer out. An empty preset opens on the first
// code with type L, so OK alone gives "0100L   ".
TEST_F(CodeType, PresetOpensOnItsCodeTypeAndGroupAndOkReturnsItAgain) {
  struct Case {
    int len;
    std::string preset;
    int row;
    const char *type, *group, *after;
  } cases[] = {
      {4, "0100S12 ", 1, "S", "12", "0100S12 "},
      {10, "0100S12 ", 1, "S", "12", "0100S12 "},
      {4, "", 1, "L", "", "0100L   "},
      {4, "9999M1  ", 1, "M", "1", "0100M1  "},  // unknown code: the first, type and group stand
  };
  for (const auto& c : cases) {
    COSTCODELEN = static_cast<std::uint8_t>(c.len);
    CODETYPEGROUPFIELD = c.preset;
    Seen seen;
    ui::Script s;
    // The look has to come before OK, which closes the window.
    s.window("Cost Code and Type").call(look(seen)).press("?OK");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(CODETYPELOOKUP);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(seen.row, c.row) << c.preset;
    EXPECT_EQ(seen.type, c.type) << c.preset;
    EXPECT_EQ(std::string(rt::clipView(seen.group)), c.group) << c.preset;
    // The expected text passes through a 14-character string so that both sides carry the same
    // blanks after the eight packed ones.
    EXPECT_EQ(std::string(CODETYPEGROUPFIELD.view()), std::string(rt::FString<14>(c.after).view())) << c.preset;
  }
}

TEST_F(CodeType, ChoosingCodeTypeAndGroup) {
  struct Case {
    const char* radio;
    const char* group;
    const char* want;
  } cases[] = {
      {"?COSTTYPE:E", "", "2050E   "},
      {"?COSTTYPE:B", "ABC", "2050BABC"},
      {"?COSTTYPE:G", "12", "2050G12 "},
  };
  for (const auto& c : cases) {
    // OK writes its answer into this same field, so without the reset the next case would open on
    // the previous choice.
    CODETYPEGROUPFIELD = "";
    ui::Script s;
    s.window("Cost Code and Type").choose("?LIST:2", 2).radio(c.radio).type("?GROUPCODE", c.group).press("?OK");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(CODETYPELOOKUP);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(std::string(CODETYPEGROUPFIELD.view()), std::string(rt::FString<14>(c.want).view()));
  }
}

// The script goes on in the same window after the refusal, which shows that OK left it open. The
// later choice of row 1 and M would give "0100M" if Cancel wrote it back; the field must still
// hold 3000X.
TEST_F(CodeType, MissingTypeIsRefusedAndCancelKeepsTheCallersText) {
  COSTCODELEN = 4;
  CODETYPEGROUPFIELD = "3000X   ";  // a type that is none of the six
  ui::Script s;
  s.window("Cost Code and Type")
      .press("?OK")
      .answer(ui::Button::Ok, "Please select a cost type.")
      .choose("?LIST:2", 1)
      .radio("?COSTTYPE:M")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(CODETYPELOOKUP);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages().at(0).title, "Missing Cost Type");
  EXPECT_EQ(CODETYPEGROUPFIELD.clip(), "3000X");
}

TEST_F(CodeType, AnEmptyDictionaryMakesOkDoNothing) {
  db::EMPTY(JCCODE);
  CODETYPEGROUPFIELD = "";
  ui::Script s;
  // Cancel can only be pressed if OK left the window open, so the second press is itself part of
  // the check.
  s.window("Cost Code and Type").press("?OK").press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(CODETYPELOOKUP);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(CODETYPEGROUPFIELD.clip(), "");
}

}  // namespace
}  // namespace lookups_test
