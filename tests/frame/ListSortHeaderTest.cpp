/*
 * Drives a list's clickable column headers through scripted windows and checks the order text
 * handed to ApplyOrder, the marks in the header texts and the order of in-memory rows. Each sorter
 * goes through the fixture's run, which opens the window, has Init called, passes events to
 * TakeEvent until the window ends and then calls Kill. Checks queued as script steps act while
 * that loop is running; recorded orders are compared after run has returned. A last test asks a
 * table's own view which field labels it knows.
 */
#include "frame/ListSortHeader.h"

#include <gtest/gtest.h>

#include <functional>

#include "TempDir.h"
#include "frame/WindowHelpers.h"
#include "rt/IniFile.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

using namespace tlyjc;

// Column 4 uses a LOC: field the fake view does not know and column 5 has width 0, so the tests
// have one column that cannot be sorted and one that is not shown.
const char* kSortWindow = R"(
window TEST$SORTWINDOW "Sort Jobs" {
  list ?BROWSE { column "Job" width=30 use=JCH:JobID picture=@s10; column "Name" width=60 use=JCH:Name picture=@s30; column "Amount" width=40 use=JCH:Amount picture=@n12.2; column "Note" width=40 use=LOC:Note picture=@s20; column "Hidden" width=0 use=JCH:Hidden }
  button ?CLOSE "Close"
}
)";

class FakeView : public ListSortView {
 public:
  bool sql = false;
  // Labels are compared in upper case, so JCH:JobID from the window and jch:amount from a saved
  // text both match.
  bool HasField(std::string_view label) const override {
    std::string u(label);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u == "JCH:JOBID" || u == "JCH:NAME" || u == "JCH:AMOUNT" || u == "JCH:HIDDEN";
  }
  bool SqlDriver() const override { return sql; }
};

class JobSort : public ListSortHeader {
 public:
  std::vector<std::string> applied;
  void ApplyOrder(const std::string& e) override { applied.push_back(e); }
};

class SortTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/sort", kSortWindow)); }

  // Runs the window with the sorter; `steps` adds the user's clicks.
  void run(JobSort& sort, const std::function<void(ui::Script&)>& steps,
           const std::function<void(ui::Window&)>& init = {}) {
    ui::Script s;
    s.window("Sort Jobs");
    steps(s);
    s.close();
    ui::HeadlessDriver d(s);
    ui::Window w("TEST$SORTWINDOW");
    w.setList(w.feq("?BROWSE"), &rows);
    w.open();
    // A test that passes init has to call sort.Init itself; without one, the sorter gets the fake
    // view, and a null key pointer when the test left the key empty.
    if (init)
      init(w);
    else
      sort.Init(w, w.feq("?BROWSE"), 0, key.empty() ? nullptr : &key, &view, 0, "", "");
    while (w.accept())
      if (sort.TakeEvent()) continue;
    sort.Kill();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // Checks only as many leading columns as texts are given, so a shorter list leaves the later
  // columns unchecked. The texts are captured by value because the step runs after this call has
  // returned.
  std::function<void(ui::Window&)> headers(std::vector<std::string> expected) {
    return [expected](ui::Window& w) {
      const ui::Control* l = w.control("?BROWSE");
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(l->columns[i].header, expected[i]) << i;
    };
  }

  FakeView view;
  std::vector<ListSortKeyComponent> key;
  ui::StringListSource rows;
};

TEST_F(SortTest, PlainClicksTurnTheColumn) {
  JobSort sort;
  run(sort, [&](ui::Script& s) {
    s.header("?BROWSE", 2).call(headers({"Job", "Name[+]", "Amount"}));
    s.header("?BROWSE", 2).call(headers({"Job", "Name[-]"}));
    s.header("?BROWSE", 2).call(headers({"Job", "Name[+]"}));
    s.header("?BROWSE", 3).call(headers({"Job", "Name", "Amount[+]"}));
    s.call([](ui::Window& w) {
      EXPECT_EQ(w.control("?BROWSE")->props[Prop::SortColumn].toInt(), 3);
      EXPECT_EQ(w.control("?BROWSE")->props[Prop::SortHeaderBack].toInt(), 10526303);
    });
  });
  // Text columns are wrapped in UPPER so case does not count; Amount, with its numeric picture,
  // goes in bare.
  EXPECT_EQ(sort.applied, (std::vector<std::string>{"+UPPER(JCH:NAME)", "-UPPER(JCH:NAME)", "+UPPER(JCH:NAME)",
                                                    "+JCH:AMOUNT"}));
}

TEST_F(SortTest, CtrlClicksBuildASortBySeveralColumns) {
  JobSort sort;
  run(sort, [&](ui::Script& s) {
    s.header("?BROWSE", 2, ui::Key::Ctrl | 1).call(headers({"Job", "Name[+]"}));
    s.header("?BROWSE", 3, ui::Key::Ctrl | 1).call(headers({"Job", "Name[+1]", "Amount[+2]"}));
    // Ctrl+click on a column already in the sort turns its direction and leaves its place, so Name
    // stays first.
    s.header("?BROWSE", 2, ui::Key::Ctrl | 1).call(headers({"Job", "Name[-1]", "Amount[+2]"}));
    s.call([&](ui::Window&) { EXPECT_EQ(sort.SavedForm(), "-JCH:NAME,JCH:AMOUNT"); });
    s.header("?BROWSE", 1, ui::Key::Shift | 1).call(headers({"Job", "Name", "Amount"}));
    s.header("?BROWSE", 1).call(headers({"Job[-]", "Name", "Amount"}));
  });
  // Five clicks give six entries, so entries do not match clicks one to one; index 3 is the empty
  // order from Shift+click and 5 is the last order applied.
  ASSERT_EQ(sort.applied.size(), 6u);
  EXPECT_EQ(sort.applied[2], "-UPPER(JCH:NAME),+JCH:AMOUNT");
  EXPECT_EQ(sort.applied[3], "");  // the browse's own order back
  EXPECT_EQ(sort.applied[5], "-UPPER(JCH:JOBID)");
}

TEST_F(SortTest, ColumnsOutsideTheViewAndSqlTables) {
  JobSort sort;
  // With an SQL driver, text fields go in without UPPER. The click on Note leaves no mark and no
  // entry, because LOC:Note is not a field of the view.
  view.sql = true;
  run(sort, [&](ui::Script& s) {
    s.header("?BROWSE", 4).call(headers({"Job", "Name", "Amount", "Note"}));
    s.header("?BROWSE", 1).call(headers({"Job[+]"}));
  });
  EXPECT_EQ(sort.applied, (std::vector<std::string>{"+JCH:JOBID"}));
}

TEST_F(SortTest, PrimaryKeyCompletesTheOrderOnce) {
  JobSort sort;
  // The flag is true for a descending part. Sorting by Job already covers JCH:JobID, so just
  // -JCH:NAME is added; sorting by Amount gets both parts. Added key parts are not wrapped in
  // UPPER.
  key = {{"JCH:JobID", false}, {"JCH:Name", true}};
  run(sort, [&](ui::Script& s) { s.header("?BROWSE", 1).header("?BROWSE", 3); });
  EXPECT_EQ(sort.applied,
            (std::vector<std::string>{"+UPPER(JCH:JOBID),-JCH:NAME", "+JCH:AMOUNT,+JCH:JOBID,-JCH:NAME"}));
}

TEST_F(SortTest, RestoreFromTextMarksEveryShownColumn) {
  JobSort sort;
  run(sort, [&](ui::Script& s) {
    // Leading blanks and letter case are ignored. JCH:Hidden is known to the view but has width 0,
    // and Unknown is no column, so both drop out and two numbered columns remain.
    s.call([&](ui::Window&) { sort.RestoreFromText(" -JCH:Name, jch:amount,JCH:Hidden,Unknown"); })
        .call(headers({"Job", "Name[-1]", "Amount[+2]", "Note", "Hidden"}));
  });
  EXPECT_EQ(sort.applied, (std::vector<std::string>{"-UPPER(JCH:NAME),+JCH:AMOUNT"}));
}

TEST_F(SortTest, ListWithoutAViewSortsInMemory) {
  rows.rows = {{"J2", "beta"}, {"J1", "Alpha"}, {"J3", "alpha"}};
  JobSort sort;
  // Declared out here because the sorter is handed a bare pointer to it, which has to stay valid
  // through every step of run.
  std::unique_ptr<StringListSortRows> memory;
  run(
      sort,
      [&](ui::Script& s) {
        s.header("?BROWSE", 2).call([&](ui::Window&) {
          EXPECT_EQ(rows.rows[0][0], "J1");  // Alpha and alpha keep their order
          EXPECT_EQ(rows.rows[1][0], "J3");
          EXPECT_EQ(rows.rows[2][0], "J2");
        });
        s.header("?BROWSE", 1).header("?BROWSE", 1).call([&](ui::Window&) {
          EXPECT_EQ(rows.rows[0][0], "J3");
          EXPECT_EQ(rows.rows[2][0], "J1");
        });
      },
      [&](ui::Window& w) {
        memory = std::make_unique<StringListSortRows>(rows, *w.control("?BROWSE"));
        sort.Init(w, w.feq("?BROWSE"), 0, nullptr, nullptr, 0, "", "", memory.get());
        EXPECT_EQ(sort.NOCASE, 1);
      });
}

// With FORCEFINDRECORD the kept value is selected again after a new sort;
// a value no row has selects where it would be inserted (ascending) or the
// row above that (descending).
TEST_F(SortTest, KeptValueFindsItsRowAfterTheSort) {
  rows.rows = {{"C"}, {"A"}, {"E"}};
  JobSort sort;
  std::unique_ptr<StringListSortRows> memory;
  auto keep = [&](const char* value) { return [&sort, value](ui::Window&) { sort.FIRSTSORTFIELD = value; }; };
  auto selected = [](int row) {
    return [row](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE")->selected, row); };
  };
  run(
      sort,
      [&](ui::Script& s) {
        s.call(keep("D")).header("?BROWSE", 1, ui::Key::Ctrl | 1).call(selected(3));  // A C E: before E
        s.call(keep("D")).header("?BROWSE", 1, ui::Key::Ctrl | 1).call(selected(1));  // E C A: above C
        s.call(keep("C")).header("?BROWSE", 1, ui::Key::Ctrl | 1).call(selected(2));  // A C E: C itself
        // Descending, Z belongs ahead of E and has no row above it, so row 1 is taken; ascending,
        // it belongs past row 3, so the last row is.
        s.call(keep("Z")).header("?BROWSE", 1, ui::Key::Ctrl | 1).call(selected(1));  // E C A: the top
        s.call(keep("Z")).header("?BROWSE", 1, ui::Key::Ctrl | 1).call(selected(3));  // A C E: the last row
      },
      [&](ui::Window& w) {
        memory = std::make_unique<StringListSortRows>(rows, *w.control("?BROWSE"));
        sort.Init(w, w.feq("?BROWSE"), 0, nullptr, nullptr, 0, "", "", memory.get());
        sort.FORCEFINDRECORD = 1;
      });
}

TEST_F(SortTest, OrderIsSavedAndRestoredPerProcedureAndList) {
  tlytest::TempDir dir;
  const std::string ini = dir.file("sort.ini");
  {
    JobSort sort;
    run(
        sort, [&](ui::Script& s) { s.header("?BROWSE", 2).header("?BROWSE", 2).header("?BROWSE", 1, ui::Key::Ctrl | 1); },
        [&](ui::Window& w) { sort.Init(w, w.feq("?BROWSE"), 0, nullptr, &view, 0, "BrowseJobs", ini); });
  }
  // The entry's number is the list's control number, 1 in this window; the procedure name is the
  // section.
  EXPECT_EQ(rt::IniFile(ini).get("BrowseJobs", "SortHeader_1"), "-JCH:NAME,JCH:JOBID");
  JobSort again;
  run(again, [&](ui::Script& s) { s.call(headers({"Job[+2]", "Name[-1]"})); },
      [&](ui::Window& w) { again.Init(w, w.feq("?BROWSE"), 0, nullptr, &view, 0, "BrowseJobs", ini); });
  JobSort guarded;  // a guard set: nothing restored
  run(guarded, [&](ui::Script& s) { s.call(headers({"Job", "Name"})); },
      [&](ui::Window& w) { guarded.Init(w, w.feq("?BROWSE"), 1, nullptr, &view, 0, "BrowseJobs", ini); });
}

}  // namespace

#include "data/tables/JCHEADER.h"
#include "frame/TableSortView.h"

namespace {

TEST(TableSortView, FieldsOfTheBrowsedTable) {
  const tlyjc::TableSortView view(JCHEADER);
  EXPECT_TRUE(view.HasField("JCH:JobID"));
  EXPECT_TRUE(view.HasField("jch:jobid"));
  EXPECT_FALSE(view.HasField("JCC:JobID"));  // another table's prefix
  EXPECT_FALSE(view.HasField("JCH:NoSuchField"));
  EXPECT_FALSE(view.HasField("LOC:Note"));
  EXPECT_TRUE(view.SqlDriver());
}

}  // namespace
