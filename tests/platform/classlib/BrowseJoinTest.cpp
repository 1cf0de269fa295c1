// A browse over a joined table: each thing with its group's title, outer
// and inner joins, filters and sort expressions on the joined field, and the
// hook that runs after each refresh.
#include <string>
#include <vector>

#include "ThingsFixture.h"

#define TLY_FIELDS_TSTGROUP(F) \
  F(TEXT, Grp, 4)              \
  F(TEXT, Title, 20)
#define TLY_KEYS_TSTGROUP(K) K(KEYGRP, UNIQUE | NOCASE, "Grp")
TLY_DECLARE_TABLE(TSTGROUP, TG, TLY_FIELDS_TSTGROUP, TLY_KEYS_TSTGROUP)
TLY_DEFINE_TABLE(TSTGROUP, TG)

namespace {

const char* kJoinRes = R"(
window TESTJOIN$BROWSE "Joined" {
  list ?BROWSE:1 {
    column "Code" use=TT:Code width=40 picture=@s10
    column "Group" use=TG:Title width=60 picture=@s20
  }
  button ?CLOSE "Close"
}
)";

class BrowseJoin : public things::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/join", kJoinRes));
    db::SHARE(TSTGROUP);
    // group Z has no row of its own
    add({{"X", "B200", "Beta", "2.00"}, {"x", "A100", "alpha", "1.00"}, {"Y", "b400", "Gamma", "4.00"},
         {"Z", "C300", "beta2", "3.00"}});
    for (auto [grp, title] : {std::pair{"X", "Excavation"}, {"Y", "Yard"}}) {
      db::CLEAR(TSTGROUP);
      TG.Grp = grp;
      TG.Title = title;
      db::ADD(TSTGROUP);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    }
  }
  void TearDown() override {
    db::CLOSE(TSTGROUP);
    Fixture::TearDown();
  }

  struct Shown {
    std::vector<std::string> rows;  // "code title"
    int refreshes = 0;
  };
  // Opens the browse in code order joined to the groups; `more` sets it up
  // further before the rows are read.
  Shown show(bool inner, const std::function<void(classlib::BROWSECLASS&)>& more = {}) {
    Shown out;
    ui::HeadlessDriver d;
    classlib::WINDOWMANAGER wm("TESTJOIN$BROWSE");
    classlib::BROWSECLASS brw;
    wm.Init();
    brw.Init(wm, "?BROWSE:1", TSTTHING);
    brw.AddSortOrder(TT_KEYCODE);
    brw.AddJoin(TSTGROUP, TG_KEYGRP, {"TT:Grp"}, inner);
    brw.OnRefresh = [&out, &brw] {
      ++out.refreshes;
      out.rows.clear();
      for (int r = 1; r <= brw.rowCount(); ++r) out.rows.push_back(brw.cell(r, 1) + " " + brw.cell(r, 2));
    };
    if (more) more(brw);
    brw.ResetSort(true);
    wm.Kill();
    return out;
  }
};

using V = std::vector<std::string>;

TEST_F(BrowseJoin, OuterJoinKeepsEveryRowAndBlanksAMissingMatch) {
  const Shown s = show(false);
  // the key ignores case: group "x" finds X's row; Z has none
  EXPECT_EQ(s.rows, (V{"A100 Excavation", "B200 Excavation", "C300 ", "b400 Yard"}));
  EXPECT_EQ(s.refreshes, 1);
}

TEST_F(BrowseJoin, InnerJoinLeavesOutRowsWithoutAMatch) {
  EXPECT_EQ(show(true).rows, (V{"A100 Excavation", "B200 Excavation", "b400 Yard"}));
}

TEST_F(BrowseJoin, FiltersAndSortsOnTheJoinedField) {
  EXPECT_EQ(show(false, [](classlib::BROWSECLASS& b) { b.SetFilter("TG:Title = 'Yard' OR TG:Title = ''"); }).rows,
            (V{"C300 ", "b400 Yard"}));
  // a blank title left by the outer join sorts as blank, not as the last row read
  EXPECT_EQ(show(false, [](classlib::BROWSECLASS& b) { b.SetSortExpression("-UPPER(TG:Title),+TT:Code"); }).rows,
            (V{"b400 Yard", "A100 Excavation", "B200 Excavation", "C300 "}));
}

}  // namespace
