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
    int firstPage = 0;            // rows read before the list scrolled
    std::int64_t count = 0;       // the record count after the first page
    std::vector<std::string> all;  // every row, once the list scrolled to its end
  };
  // Opens the browse in code order joined to the groups; `more` sets it up
  // further before the rows are read.
  // The browse's window: declared before the browse, so that it outlives it.
  struct Window {
    ui::HeadlessDriver driver;
    classlib::WINDOWMANAGER wm{"TESTJOIN$BROWSE"};
  };
  Shown show(bool inner, const std::function<void(classlib::BROWSECLASS&)>& more = {}) {
    Window w;
    classlib::BROWSECLASS brw;
    return show(w, brw, inner, more);
  }
  Shown show(Window& w, classlib::BROWSECLASS& brw, bool inner,
             const std::function<void(classlib::BROWSECLASS&)>& more) {
    Shown out;
    classlib::WINDOWMANAGER& wm = w.wm;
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
    out.firstPage = brw.rowCount();
    out.count = brw.RecordCount();
    while (brw.canFetchMore()) brw.fetchMore();
    for (int r = 1; r <= brw.rowCount(); ++r) out.all.push_back(brw.cell(r, 1) + " " + brw.cell(r, 2));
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

// Read a row at a time, each page resumes after the last: the same rows,
// the sort on the joined field done by the database (one row read, not all),
// and the count of the rows the join and filter leave.
TEST_F(BrowseJoin, PagesOfOneRowGiveTheSameList) {
  const auto onePage = [](classlib::BROWSECLASS& b) { b.PageSize = 1; };
  const Shown outer = show(false, onePage);
  EXPECT_EQ(outer.firstPage, 1);
  EXPECT_EQ(outer.all, (V{"A100 Excavation", "B200 Excavation", "C300 ", "b400 Yard"}));
  EXPECT_EQ(outer.count, 4);
  const Shown inner = show(true, onePage);
  EXPECT_EQ(inner.all, (V{"A100 Excavation", "B200 Excavation", "b400 Yard"}));
  EXPECT_EQ(inner.count, 3);
  const Shown sorted = show(false, [](classlib::BROWSECLASS& b) {
    b.PageSize = 1;
    b.SetSortExpression("-UPPER(TG:Title),+TT:Code");
  });
  EXPECT_EQ(sorted.firstPage, 1);
  EXPECT_EQ(sorted.all, (V{"b400 Yard", "A100 Excavation", "B200 Excavation", "C300 "}));
  const Shown filtered = show(false, [](classlib::BROWSECLASS& b) {
    b.PageSize = 1;
    b.SetFilter("TG:Title = 'Excavation' AND UPPER(TT:Name) <> 'BETA'");
  });
  EXPECT_EQ(filtered.all, (V{"A100 Excavation"}));
  EXPECT_EQ(filtered.count, 1);
}

// Rows of the groups joined to every thing of the group; a group without
// things keeps one row unless the join is inner. Highlighting a row reads
// that row's thing whole, not the group's first.
TEST_F(BrowseJoin, ManyJoinGivesARowPerMatch) {
  ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/joinmany", R"(
window TESTJOIN$GROUPS "Groups" {
  list ?BROWSE:1 {
    column "Group" use=TG:Grp width=20 picture=@s4
    column "Code" use=TT:Code width=40 picture=@s10
  }
  button ?CLOSE "Close"
}
)"));
  db::CLEAR(TSTGROUP);
  TG.Grp = "W";
  TG.Title = "Walls";
  db::ADD(TSTGROUP);
  for (bool inner : {false, true}) {
    ui::HeadlessDriver d;
    classlib::WINDOWMANAGER wm("TESTJOIN$GROUPS");
    classlib::BROWSECLASS brw;
    wm.Init();
    brw.Init(wm, "?BROWSE:1", TSTGROUP);
    brw.AddSortOrder(TG_KEYGRP);
    brw.AddJoin(TSTTHING, TT_KEYGRPCODE, {"TG:Grp"}, inner, true);
    brw.PageSize = 2;
    brw.ResetSort(true);
    while (brw.canFetchMore()) brw.fetchMore();
    V rows;
    for (int r = 1; r <= brw.rowCount(); ++r) rows.push_back(brw.cell(r, 1) + " " + brw.cell(r, 2));
    EXPECT_EQ(rows, (inner ? V{"X A100", "X B200", "Y b400"} : V{"W ", "X A100", "X B200", "Y b400"})) << inner;
    brw.SelectRow(inner ? 2 : 3);
    EXPECT_EQ(TT.Code.clipped(), "B200");
    EXPECT_EQ(TT.Name.clipped(), "Beta");
    EXPECT_EQ(TG.Title.clipped(), "Excavation");
    wm.Kill();
  }
}

// A browse's own row hooks see the fields they read: whole records unless
// it names its fields, and then those.
class NamesOfThings : public classlib::BROWSECLASS {
 public:
  std::vector<std::string> seen;
  void SetQueueRecord(Row&) override { seen.push_back(std::string(TT.Name.clipped()) + "/" + std::string(TG.Title.clipped())); }
};

TEST_F(BrowseJoin, RowHooksSeeTheFieldsTheyRead) {
  for (bool named : {false, true}) {
    Window w;
    NamesOfThings brw;
    show(w, brw, false, [&](classlib::BROWSECLASS& b) {
      if (named) b.ReadsFields({"TT:Name"});
    });
    EXPECT_EQ(brw.seen, (V{"alpha/Excavation", "Beta/Excavation", "beta2/", "Gamma/Yard"})) << named;
  }
}

}  // namespace
