// A browse opened on the record in the buffer, over a descending key, and
// ordered by sort expressions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/ErrorClass.h"
#include "db/ReadFailure.h"
#include "frame/TempDir.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "support/FailingReads.h"

using namespace classlib;

namespace {

const char* kRes = R"(
window TESTORD$BROWSE "Fiscal Periods" {
  list ?BROWSE:1 {
    column "Period" use=GLF:FiscalPeriod width=30 picture=@n_5
    column "Description" use=GLF:Description width=80 picture=@s15
  }
  string ?COUNT picture=@s20
  button ?CLOSE "Close"
}
)";

// Opens the periods newest first, on the period in the buffer, in `order`
// when one is given, reading `pageSize` rows at a time, the rows counted in
// ?COUNT when `counted`; `check` looks at the list.
void BrowsePeriods(const std::string& order, std::function<void(ui::Window&)> check, int pageSize = 50,
                   bool counted = false) {
  class Browse : public WINDOWMANAGER {
   public:
    Browse(std::string order, int pageSize, bool counted)
        : WINDOWMANAGER("TESTORD$BROWSE", "BrowsePeriods"), order_(std::move(order)), pageSize_(pageSize),
          counted_(counted) {}
    int Init() override {
      int rv = WINDOWMANAGER::Init();
      if (rv != Level::Benign) return rv;
      CancelControl = feq("?CLOSE");
      brw_.Init(*this, "?BROWSE:1", GLFISCAL);
      brw_.PageSize = pageSize_;
      if (counted_) brw_.RecordCountControl = feq("?COUNT");
      brw_.AddSortOrder(GLF_KEYFISCALPERIODDOWN);
      brw_.SetSortExpression(order_);
      brw_.StartAtBuffer();
      Open();
      return rv;
    }
    BROWSECLASS brw_;
    std::string order_;
    int pageSize_;
    bool counted_;
  } b(order, pageSize, counted);
  ui::Script s;
  s.window("Fiscal Periods").call(std::move(check)).press("?CLOSE");
  ui::HeadlessDriver d(s);
  b.Run();
  EXPECT_TRUE(d.ok()) << d.report();
}

std::vector<std::string> periods(ui::Window& w) {
  std::vector<std::string> out;
  const ui::Control* list = w.control("?BROWSE:1");
  for (int r = 1; r <= list->source->rowCount(); ++r) out.push_back(list->source->cell(r, 1));
  return out;
}

class BrowseOrder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/order", kRes)); }
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    db::SHARE(GLFISCAL);
    for (auto [period, text] : {std::pair{20, "B"}, {40, "A"}, {60, "B"}}) {
      db::CLEAR(GLFISCAL);
      GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
      GLF.Description = text;
      db::ADD(GLFISCAL);
    }
  }
  void TearDown() override {
    db::CLOSE(GLFISCAL);
    db::Company::close();
  }
  tlytest::TempDir dir_;
};

using Rows = std::vector<std::string>;

// Every list a window fills is a browse: a read that fails on the way (a
// damaged page after the first row) lists nothing and is told once, read a
// page at a time, row by row or every row for a sort; before, the rows up
// to the failure passed for the whole list. Once the rows read again the
// list is whole.
TEST_F(BrowseOrder, ARowThatCannotBeReadListsNothingAndIsTold) {
  const struct {
    const char* name;
    const char* order;
    int pageSize;
  } cases[] = {{"a page", "", 50}, {"a page at a time", "", 1}, {"sorted", "GLF:Description", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::ERRORCLASS::recorded(true);
    if (c.pageSize != 1) db::failReads("GLFISCAL", {.after = 1, .stays = true});
    BrowsePeriods(c.order, [&](ui::Window& w) {
      db::clearReadFaults();
      if (c.pageSize == 1) {
        // the first page is read whole; the next one fails
        ASSERT_EQ(periods(w), Rows{"60"});
        db::failReads("GLFISCAL", {.stays = true});
        w.control("?BROWSE:1")->source->fetchMore();
        db::clearReadFaults();
      }
      EXPECT_EQ(periods(w), Rows{});
    }, c.pageSize);
    db::clearReadFaults();
    EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("GLFiscal")});
  }
  BrowsePeriods("", [](ui::Window& w) { EXPECT_EQ(periods(w), (Rows{"60", "40", "20"})); });
}

// With record counts on, the count reads the rows past the first page: a
// read that fails there (a damaged page after the first page) leaves the
// list and the count empty, told once; before, "1 Record" stood beside the
// first row as if it were the only one.
TEST_F(BrowseOrder, ACountThatCannotBeReadShowsNoCountAndNoRows) {
  GLO.RECORDCOUNTS = 1;
  BrowsePeriods("", [](ui::Window& w) {
    EXPECT_EQ(periods(w), (Rows{"60"}));  // one page of one row
    EXPECT_EQ(w.contents(w.feq("?COUNT")), "3 Records");
  }, 1, true);
  db::ERRORCLASS::recorded(true);
  db::failReads("GLFISCAL", {.after = 2, .stays = true});
  BrowsePeriods("", [](ui::Window& w) {
    db::clearReadFaults();
    EXPECT_EQ(periods(w), Rows{});
    EXPECT_EQ(w.contents(w.feq("?COUNT")), "");
  }, 1, true);
  db::clearReadFaults();
  GLO.RECORDCOUNTS = 0;
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("GLFiscal")});
}

TEST_F(BrowseOrder, OpensOnTheBufferedKeyOrTheNextInADescendingKey) {
  const struct {
    int preset;
    int row;
  } cases[] = {{40, 2}, {50, 2}, {30, 3}, {10, 3}, {70, 1}, {0, 1}};
  const Rows all = {"60", "40", "20"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(c.preset);
    BrowsePeriods("", [&](ui::Window& w) {
      EXPECT_EQ(periods(w), all);
      EXPECT_EQ(w.control("?BROWSE:1")->selected, c.row);
    });
    // a row past the first page: the list reads on until it finds it
    db::CLEAR(GLFISCAL);
    GLF.FiscalPeriod = static_cast<std::uint16_t>(c.preset);
    BrowsePeriods("", [&](ui::Window& w) {
      const ui::Control* list = w.control("?BROWSE:1");
      ASSERT_EQ(list->selected, c.row);
      EXPECT_EQ(list->source->cell(c.row, 1), all[static_cast<std::size_t>(c.row - 1)]);
    }, 1);
  }
}

TEST_F(BrowseOrder, SortExpressionOrdersTiesByTheKeyAndStillFindsTheBufferedKey) {
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = 50;  // the next period in key order is 40
  BrowsePeriods("+UPPER(GLF:Description)", [](ui::Window& w) {
    EXPECT_EQ(periods(w), (Rows{"40", "60", "20"}));
    EXPECT_EQ(w.control("?BROWSE:1")->selected, 1);
  });
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = 5;  // after every period: the last in key order
  BrowsePeriods("-GLF:Description, +GLF:FiscalPeriod", [](ui::Window& w) {
    EXPECT_EQ(periods(w), (Rows{"20", "60", "40"}));
    EXPECT_EQ(w.control("?BROWSE:1")->selected, 1);
  });
}

}  // namespace
