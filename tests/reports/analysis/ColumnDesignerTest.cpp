// The user-defined report's column designer: the stored layout read and
// written back, adding, removing and moving columns, the sample heading.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/analysis/ColumnDesigner.h"
#include "rt/Strings.h"

namespace {

using tlyjc::analysis::ColumnDesigner;

std::vector<std::string> codes(const std::vector<tlyjc::analysis::DesignerColumn>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.code);
  return out;
}

ColumnDesigner loaded(std::string layout) {
  ColumnDesigner d;
  d.load(layout);
  return d;
}

TEST(ColumnDesigner, BlankLayoutOpensWithTheDefaultColumns) {
  std::string layout(500, ' ');
  ColumnDesigner d;
  d.load(layout);
  EXPECT_EQ(rt::CLIP(layout), tlyjc::analysis::kDefaultColumnLayout);
  EXPECT_EQ(codes(d.used()), (std::vector<std::string>{"Code", "Desc", "EstQ", "QTD", "Unit", "Rpt%", "Calc%",
                                                       "OBud", "CBud", "RBud", "Var", "Cost", "Proj", "Over"}));
  EXPECT_EQ(codes(d.available()), (std::vector<std::string>{"OvC", "TOU", "GLAcc", "Vend", "CCost", "TCost"}));
  // Saved unchanged: the default layout (its last entry's blank included).
  EXPECT_EQ(d.pack(), std::string(tlyjc::analysis::kDefaultColumnLayout) + " ");
}

TEST(ColumnDesigner, StoredLayoutWidthsAndOddEntries) {
  ColumnDesigner d = loaded("28Proj 25Code " + std::string(40, ' '));
  EXPECT_EQ(codes(d.used()), (std::vector<std::string>{"Proj", "Code"}));
  EXPECT_EQ(d.available().size(), 18u);
  EXPECT_EQ(d.available()[0].code, "Desc");
  // A width of its own is kept; an unknown or repeated code is passed over;
  // a blank code ends the list.
  d = loaded("05Code 99XXXXX28Code 12Rpt%        28Var  ");
  EXPECT_EQ(codes(d.used()), (std::vector<std::string>{"Code", "Rpt%"}));
  EXPECT_EQ(d.used()[0].width, 5);
  EXPECT_EQ(d.pack(), "05Code 12Rpt% ");
}

// A layout naming no column the catalogue knows opens as the default one
// (as a blank one does, and as what packing no column saves reopens), so
// what the form saves reads back as itself.
TEST(ColumnDesigner, ALayoutWithNoKnownColumnIsTheDefault) {
  const ColumnDesigner byDefault = loaded("");
  for (std::string stored : {std::string("99XXXXX"), std::string("05code 10Nope 12QTD?"), std::string(" 5 Code")}) {
    SCOPED_TRACE(stored);
    ColumnDesigner d;
    d.load(stored);
    EXPECT_EQ(rt::CLIP(stored), tlyjc::analysis::kDefaultColumnLayout);
    EXPECT_EQ(codes(d.used()), codes(byDefault.used()));
    EXPECT_EQ(codes(d.available()), codes(byDefault.available()));
    EXPECT_EQ(loaded(d.pack()).pack(), d.pack());
  }
  // Every column removed: saved blank, reopened as the default.
  ColumnDesigner d = loaded("25Code 60Desc ");
  while (d.remove(0)) {
  }
  EXPECT_EQ(d.pack(), "");
  EXPECT_EQ(codes(loaded(d.pack()).used()), codes(byDefault.used()));
}

TEST(ColumnDesigner, AddRemoveAndPack) {
  ColumnDesigner d = loaded("");
  // Removing Description moves every later entry 7 characters left.
  ASSERT_TRUE(d.remove(1));
  EXPECT_EQ(d.pack().substr(0, 14), "25Code 20EstQ ");
  EXPECT_EQ(d.available()[0].code, "Desc") << "back in its catalogue place";
  // Adding Vendor appends it: the fifteenth entry at characters 99 to 105
  // of the default layout.
  d = loaded("");
  const auto vendor = std::find_if(d.available().begin(), d.available().end(),
                                   [](const auto& c) { return c.code == "Vend"; }) -
                      d.available().begin();
  ASSERT_TRUE(d.add(static_cast<int>(vendor)));
  EXPECT_EQ(d.pack().substr(98, 7), "60Vend ");
  // Nothing highlighted: nothing changes.
  EXPECT_FALSE(d.add(-1));
  EXPECT_FALSE(d.remove(99));
  // Everything used: nothing left to add.
  while (!d.available().empty()) d.add(0);
  EXPECT_EQ(d.used().size(), 20u);
  EXPECT_FALSE(d.add(0));
}

TEST(ColumnDesigner, MovesActOnTheOrderShown) {
  ColumnDesigner d = loaded("25Code 60Desc 20EstQ ");
  ASSERT_TRUE(d.remove(1));
  EXPECT_EQ(d.moveUp(1), 0);
  EXPECT_EQ(codes(d.used()), (std::vector<std::string>{"EstQ", "Code"}));
  d.add(0);  // Description goes after the last used column
  EXPECT_EQ(codes(d.used()), (std::vector<std::string>{"EstQ", "Code", "Desc"}));
  struct Case {
    const char* what;
    int (ColumnDesigner::*move)(int);
    int row;
    int at;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"up on the first", &ColumnDesigner::moveUp, 0, 0, {"EstQ", "Code", "Desc"}},
      {"down on the last", &ColumnDesigner::moveDown, 2, 2, {"EstQ", "Code", "Desc"}},
      {"to top", &ColumnDesigner::moveToTop, 2, 0, {"Desc", "EstQ", "Code"}},
      {"to bottom", &ColumnDesigner::moveToBottom, 0, 2, {"EstQ", "Code", "Desc"}},
      {"down", &ColumnDesigner::moveDown, 0, 1, {"Code", "EstQ", "Desc"}},
      {"no row", &ColumnDesigner::moveUp, -1, -1, {"Code", "EstQ", "Desc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((d.*c.move)(c.row), c.at) << c.what;
    EXPECT_EQ(codes(d.used()), c.order) << c.what;
  }
}

TEST(ColumnDesigner, SampleHeadingFollowsTheUsedColumns) {
  ColumnDesigner d = loaded("25Code 60Desc 28TCost28Proj ");
  ASSERT_TRUE(d.remove(2));
  EXPECT_EQ(d.sampleHeading(), (std::vector<std::pair<std::string, int>>{
                                   {"Cost Code", 20}, {"Description", 45}, {"Projected Cost", 105}}));
}

}  // namespace
