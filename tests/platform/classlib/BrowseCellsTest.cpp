// What a browse list's cells show: each column's value as it was when the
// row was read, formatted by the column's picture with the blanks around it
// removed, whenever the cell is shown; a text a row hook sets stands as set.
#include <string>
#include <vector>

#include "ThingsFixture.h"

namespace {

class MarkingList : public classlib::BROWSECLASS {
 public:
  void SetQueueRecord(Row& row) override {
    const std::string code = TT.Code.clip();
    if (code == "B2") row.cells[1] = "";       // a blank over a name that has text
    if (code == "C3") row.cells[2] = " n/a ";  // blanks and all
  }
};

class BrowseCells : public things::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    add({{"G", "A1", "  padded", "1234.5"}, {"G", "B2", "Beta", "-3"}, {"G", "C3", "Gamma", "0.07"},
         {"G", "D4", "", "-1000000"}});
  }
  static std::string shown(const classlib::BROWSECLASS& brw, int row) {
    return brw.cell(row, 1) + "|" + brw.cell(row, 2) + "|" + brw.cell(row, 3);
  }
};

using V = std::vector<std::string>;

TEST_F(BrowseCells, ColumnsShowTheirPicturesAndRowHookTextsStand) {
  const V want = {"A1|padded|1,234.50", "B2||-3.00", "C3|Gamma| n/a ", "D4||-1,000,000.00"};
  for (int pageSize : {50, 1}) {
    SCOPED_TRACE(pageSize);
    ui::HeadlessDriver d;
    classlib::WINDOWMANAGER wm("TESTTHING$BROWSE");
    wm.Init();
    MarkingList brw;
    brw.Init(wm, "?BROWSE:1", TSTTHING);
    brw.PageSize = pageSize;
    brw.AddSortOrder(TT_KEYCODE);
    brw.ResetSort(true);
    while (brw.canFetchMore()) brw.fetchMore();
    // another record in the buffer: each row still shows its own values
    brw.SelectRow(4);
    V got;
    for (int r = 1; r <= brw.rowCount(); ++r) got.push_back(shown(brw, r));
    EXPECT_EQ(got, want);
    EXPECT_EQ(brw.cell(1, 4), "");  // no such column
    EXPECT_EQ(brw.cell(5, 1), "");  // no such row
    wm.Kill();
  }
}

TEST_F(BrowseCells, ARefreshedRowShowsTheBufferAgainAndItsHookRunsAgain) {
  ui::HeadlessDriver d;
  classlib::WINDOWMANAGER wm("TESTTHING$BROWSE");
  wm.Init();
  MarkingList brw;
  brw.Init(wm, "?BROWSE:1", TSTTHING);
  brw.AddSortOrder(TT_KEYCODE);
  brw.ResetSort(true);
  ASSERT_EQ(shown(brw, 1), "A1|padded|1,234.50");  // shown once before it changes
  brw.SelectRow(1);
  TT.Name = "Renamed";
  TT.Amount = rt::Decimal(5);
  brw.RefreshRow(1);
  EXPECT_EQ(shown(brw, 1), "A1|Renamed|5.00");
  brw.SelectRow(2);
  TT.Amount = rt::Decimal(7);
  brw.RefreshRow(2);
  EXPECT_EQ(shown(brw, 2), "B2||7.00");
  wm.Kill();
}

}  // namespace
