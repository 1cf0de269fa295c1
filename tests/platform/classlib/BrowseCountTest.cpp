// The record count of a filtered browse is the number of rows it shows,
// whether the database counts them or the rows past the first page are read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ThingsFixture.h"
#include "classlib/FILTERLOCATORCLASS.h"

namespace {

using namespace things;

const char* kRes = R"(
window TESTCOUNT$BROWSE "Counted Things" {
  entry ?LOCATOR picture=@s10 use=Locator
  list ?BROWSE:1 {
    column "Code" use=TT:Code width=40 picture=@s10
    column "Name" use=TT:Name width=80 picture=@s20
  }
  button ?CLOSE "Close"
}
)";

// Rows with ids 1 to 10 (AUTO) in code order; a row check may skip some.
class CountedList : public classlib::BROWSECLASS {
 public:
  // Left empty, rows go through the base class's check; once set, it replaces that check instead
  // of adding to it.
  std::function<bool()> check;
  bool ValidateRecord() override { return check ? check() : BROWSECLASS::ValidateRecord(); }
};

struct Case {
  const char* what;
  const char* filter;
  std::int64_t low = 0, high = 0;  // a range on TT:Id when high > 0
  bool evenIdsOnly = false;        // the window's own row check
  bool filterLocator = false;
  std::int64_t expected;
};

class BrowseCount : public Fixture {
 protected:
  static void SetUpTestSuite() {
    Fixture::SetUpTestSuite();
    ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/count", kRes));
  }

  // The count the browse gives after its first page of two rows, and the rows
  // it shows once every page is read.
  std::pair<std::int64_t, int> count(const Case& c) {
    // Filters name these two as Low and Skip. Ids from 3 up without 5 are 3, 4, 6, 7, 8, 9 and 10,
    // so the case that uses them expects 7; its TT:Id NOT= TT:Id part holds for no row and so
    // drops none.
    std::int32_t low = 3;
    std::uint8_t skip = 5;
    // If the script never reaches its call, both stay at -1, which no expected count can match.
    std::int64_t counted = -1;
    int shown = -1;
    class Window : public classlib::WINDOWMANAGER {
     public:
      Window() : WINDOWMANAGER("TESTCOUNT$BROWSE", "CountThings") {}
      std::function<void(Window&)> setup;
      int Init() override {
        const int rv = WINDOWMANAGER::Init();
        if (rv != classlib::Level::Benign) return rv;
        CancelControl = feq("?CLOSE");
        window->bind("Locator", locator);
        // Each case expects at least three rows, so a page of two never holds them all and the
        // count has to cover rows not yet read.
        brw.PageSize = 2;
        brw.Init(*this, "?BROWSE:1", TSTTHING);
        brw.AddSortOrder(TT_KEYCODE);
        // The case's range, filter, row check and locator go in before Open, so the window opens
        // with them in force.
        setup(*this);
        Open();
        return rv;
      }
      CountedList brw;
      classlib::FILTERLOCATORCLASS filterLocator;
      rt::FString<10> locator;
    } w;
    w.setup = [&](Window& win) {
      win.brw.BindLocal("Low", low);
      win.brw.BindLocal("Skip", skip);
      if (c.high) win.brw.AddRange("TT:Id", [&] { return rt::Value(c.low); }, [&] { return rt::Value(c.high); });
      if (*c.filter) win.brw.SetFilter(c.filter);
      // Of the ids 3 to 10 that the filter lets through, this leaves 4, 6, 8 and 10.
      if (c.evenIdsOnly) win.brw.check = [] { return TT.Id % 2 == 0; };
      if (c.filterLocator) {
        // The script types nothing into the locator, so this case still expects the 8 rows of its
        // filter.
        win.filterLocator.Init("?LOCATOR", "TT:Code", true);
        win.brw.AddLocator(win.filterLocator);
      }
    };
    ui::Script s;
    s.window("Counted Things")
        .call([&](ui::Window&) {
          // Counted before the loop reads on; afterwards the list would already hold its rows and
          // the count would no longer be tested against unread pages.
          counted = w.brw.RecordCount();
          while (w.brw.canFetchMore()) w.brw.fetchMore();
          shown = w.brw.rowCount();
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    w.Run();
    EXPECT_TRUE(d.ok()) << d.report();
    return {counted, shown};
  }
};

TEST_F(BrowseCount, CountsWhatTheListShows) {
  // Odd ids are group A with amounts 1 to 9, even ids group B with amounts 20 to 100, so the group
  // and the amount filters each keep five rows.
  add({{"A", "C01", "one", "1.00"},   {"B", "C02", "two", "20.00"},  {"A", "C03", "three", "3.00"},
       {"B", "C04", "four", "40.00"}, {"A", "C05", "five", "5.00"},  {"B", "C06", "six", "60.00"},
       {"A", "C07", "seven", "7.00"}, {"B", "C08", "eight", "80.00"}, {"A", "C09", "nine", "9.00"},
       {"B", "C10", "ten", "100.00"}});
  // Worked by id: "8 =< TT:Id OR TT:Id < 2" keeps 1, 8, 9 and 10, and the range 3 to 6 without 4
  // keeps 3, 5 and 6.
  const Case cases[] = {
      {"no filter", "", 0, 0, false, false, 10},
      {"whole numbers", "TT:Id > 2", 0, 0, false, false, 8},
      {"bound locals, NOT and OR", "TT:Id >= Low AND NOT (TT:Id = Skip OR TT:Id NOT= TT:Id)", 0, 0, false, false, 7},
      {"reversed operands and =<", "8 =< TT:Id OR TT:Id < 2", 0, 0, false, false, 4},
      {"a range on a whole-number field", "TT:Id <> 4", 3, 6, false, false, 3},
      {"texts are compared by the expression", "TT:Grp = 'A'", 0, 0, false, false, 5},
      {"decimals are compared by the expression", "TT:Amount > 10", 0, 0, false, false, 5},
      {"a function is evaluated by the expression", "INRANGE(TT:Id, 2, 4)", 0, 0, false, false, 3},
      {"the window's own row check", "TT:Id > 2", 0, 0, true, false, 4},
      {"a filter locator", "TT:Id > 2", 0, 0, false, true, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [counted, shown] = count(c);
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(counted, c.expected);
  }
}

}  // namespace
