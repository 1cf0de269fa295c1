// The library's list helpers on a sibling lookup (a window of a lower layer
// that gets them through the maker the library installs at load).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "support/MenuState.h"
#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "frame/ListColumnAutoSize.h"
#include "frame/WindowHelpers.h"
#include "rt/IniFile.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEAPVENDOR();

namespace {

using namespace tlyjc;

// Each test gets its own company database with three vendors whose id order and name order differ:
// 10 Cobalt, 20 Acme, 30 Best by id, but Acme, Best, Cobalt by name. A changed sort therefore
// shows both in the row order and in the highlighted row's number.
class LookupHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The saved sort is read back from tlyjc.INI in this folder, so the current folder has to
    // point here before the lookup runs.
    rt::setFolder(rt::Folder::kCurrent, dir_.path());
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    db::SHARE(APVENDOR);
    for (auto [id, name] : {std::pair{10, "Cobalt Supply"}, {20, "Acme Tools"}, {30, "Best Lumber"}}) {
      db::CLEAR(APVENDOR);
      APV.VendorID = id;
      APV.VendorName = name;
      db::ADD(APVENDOR);
    }
  }
  void TearDown() override {
    db::CLOSE(APVENDOR);
    db::Company::close();
    rt::setFolder(rt::Folder::kCurrent, "");
  }
  // Runs the vendor lookup preset on `vendor`; answers the response.
  int lookup(std::uint32_t vendor, ui::Script& s) {
    // The driver must be there before the procedure opens its window. The vendor to highlight goes
    // in through the table's record and the request through a global; the choice comes back the
    // same way, so callers check APV.VendorID after this returns.
    ui::HeadlessDriver d(s);
    db::CLEAR(APVENDOR);
    APV.VendorID = vendor;
    classlib::RequestGlobal() = classlib::SelectRecord;
    tlytest::fromMenu(BROWSEAPVENDOR);
    EXPECT_TRUE(d.ok()) << d.report();
    return classlib::ResponseGlobal();
  }
  // The default ? tells an entry that was never written from one written empty, which is what
  // giving up the sort leaves.
  std::string savedSort() const { return rt::IniFile(dir_.file("tlyjc.INI")).get("BrowseAPVendor", sortEntry_, "?"); }

  static std::vector<std::string> names(ui::Window& w) {
    std::vector<std::string> out;
    const ui::Control* list = w.control("?BROWSE:1");
    for (int r = 1; r <= list->source->rowCount(); ++r) out.push_back(list->source->cell(r, 2));
    return out;
  }
  static std::string header(ui::Window& w, int column) {
    return w.control("?BROWSE:1")->columns[static_cast<std::size_t>(column - 1)].header;
  }
  static int selected(ui::Window& w) { return w.control("?BROWSE:1")->selected; }

  tlytest::TempDir dir_;
  std::string sortEntry_ = "SortHeader_3";  // the list is the window's third control
};

using Names = std::vector<std::string>;

TEST_F(LookupHelpers, HeaderClicksSortTheListAndTheOrderComesBackNextTime) {
  ui::Script s;
  s.window("Select a Vendor")
      .call([](ui::Window& w) {
        // Pins the control number that sortEntry_ is built on; a control added ahead of the list
        // would change the ini entry's name.
        EXPECT_EQ(w.feq("?BROWSE:1"), 3);
        EXPECT_EQ(names(w), (Names{"Cobalt Supply", "Acme Tools", "Best Lumber"}));
        EXPECT_EQ(selected(w), 2);
      })
      .header("?BROWSE:1", 2)
      .call([](ui::Window& w) {
        EXPECT_EQ(names(w), (Names{"Acme Tools", "Best Lumber", "Cobalt Supply"}));
        EXPECT_EQ(header(w, 2), "Vendor Name[+]");
        EXPECT_EQ(selected(w), 1) << "the highlighted vendor stays highlighted";
      })
      .header("?BROWSE:1", 2)
      .call([](ui::Window& w) {
        EXPECT_EQ(names(w), (Names{"Cobalt Supply", "Best Lumber", "Acme Tools"}));
        EXPECT_EQ(header(w, 2), "Vendor Name[-]");
      })
      .press("?CLOSE");
  // Closing without a choice cancels the request, yet the sort order is still saved.
  EXPECT_EQ(lookup(20, s), classlib::RequestCancelled);
  EXPECT_EQ(savedSort(), "-APV:VENDORNAME");

  // Opens in the saved order, on the caller's vendor; Shift+click gives the
  // key order back and nothing is kept.
  ui::Script again;
  again.window("Select a Vendor")
      .call([](ui::Window& w) {
        EXPECT_EQ(names(w), (Names{"Cobalt Supply", "Best Lumber", "Acme Tools"}));
        EXPECT_EQ(header(w, 2), "Vendor Name[-]");
        // Vendor 30 is Best Lumber, second in descending name order and third by id, so the
        // highlight moves from 2 to 3 after Shift+click.
        EXPECT_EQ(selected(w), 2);
      })
      .header("?BROWSE:1", 2, ui::Key::Shift | ui::Key::MouseLeft)
      .call([](ui::Window& w) {
        EXPECT_EQ(names(w), (Names{"Cobalt Supply", "Acme Tools", "Best Lumber"}));
        EXPECT_EQ(header(w, 2), "Vendor Name");
        EXPECT_EQ(selected(w), 3);
      })
      .press("?SELECT");
  EXPECT_EQ(lookup(30, again), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorID, 30u);
  EXPECT_EQ(savedSort(), "");
}

TEST_F(LookupHelpers, LocatorFindsByTheSortedColumnAndPresetFindsTheNearestKey) {
  // The typed text is matched against the name column since that one is sorted, whatever its
  // letter case: bes finds Best Lumber, row 2 of Acme, Best, Cobalt.
  ui::Script s;
  s.window("Select a Vendor")
      .header("?BROWSE:1", 2)
      .type("?LOCATOR", "bes")
      .call([](ui::Window& w) { EXPECT_EQ(selected(w), 2); })
      .press("?SELECT");
  EXPECT_EQ(lookup(0, s), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorName, "Best Lumber");

  // Sorted by name, a vendor id between two ids highlights the next id.
  ui::Script between;
  // This second lookup opens in the name order the first one saved. Id 25 does not exist, the next
  // id is 30, and that vendor stands in row 2 by name.
  between.window("Select a Vendor").call([](ui::Window& w) { EXPECT_EQ(selected(w), 2); }).press("?SELECT");
  EXPECT_EQ(lookup(25, between), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorID, 30u);
}

TEST_F(LookupHelpers, EnterAndArrowsMoveTheFocusAndEnterInTheListChooses) {
  // Enter or Down in the locator goes to the list, and Left on Close goes to Select. Vendor 20
  // starts on row 2, so Down inside the list reaches row 3, vendor 30, which Enter then chooses.
  ui::Script s;
  s.window("Select a Vendor")
      .call([](ui::Window& w) { w.select(w.feq("?LOCATOR")); })
      .key(ui::Key::Enter, "?LOCATOR")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?BROWSE:1")); })
      .key(ui::Key::Left, "?CLOSE")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?SELECT")); })
      .key(ui::Key::Down, "?LOCATOR")
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?BROWSE:1")); })
      .key(ui::Key::Down, "?BROWSE:1")  // the list keeps its own arrows
      .call([](ui::Window& w) { EXPECT_EQ(selected(w), 3); })
      .key(ui::Key::Enter, "?BROWSE:1");
  EXPECT_EQ(lookup(20, s), classlib::RequestCompleted);
  EXPECT_EQ(APV.VendorID, 30u);
}

TEST_F(LookupHelpers, RightClickOnTheLocatorOffersTheClipboard) {
  ui::Script s;
  s.window("Select a Vendor")
      .call([](ui::Window& w) {
        ui::SETCLIPBOARD("best");
        w.select(w.feq("?LOCATOR"));
      })
      .key(ui::Key::MouseRight, "?LOCATOR")
      .popup(3)  // Paste
      .call([](ui::Window& w) { EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOCATOR"))), "best"); })
      .call([](ui::Window& w) {
        // the whole text selected: Cut empties the field and takes the text
        ui::Control* c = w.control("?LOCATOR");
        // Positions count from 1 and include the end, so 1 to 4 covers all of best.
        c->props[Prop::SelStart] = rt::Value(std::int64_t{1});
        c->props[Prop::SelEnd] = rt::Value(std::int64_t{4});
      })
      .key(ui::Key::MouseRight, "?LOCATOR")
      .popup(2)  // Cut
      .call([](ui::Window& w) { EXPECT_EQ(rt::CLIP(w.contents(w.feq("?LOCATOR"))), ""); })
      .call([](ui::Window&) { EXPECT_EQ(ui::CLIPBOARD(), "best"); })
      .press("?CLOSE");
  lookup(10, s);
}

TEST_F(LookupHelpers, DoubleClickOnAColumnDividerFitsTheColumnToItsTexts) {
  // Outlives the steps, which share it by reference; the check at the end proves the first step
  // ran and found a width.
  int before = 0;
  ui::Script s;
  s.window("Select a Vendor")
      .call([&before](ui::Window& w) {
        before = w.control("?BROWSE:1")->columns[1].width;
        // a double click inside a cell is left to the list
      })
      .mouse("?BROWSE:1", ui::Event::AlertKey, ui::Key::MouseLeft2, 2)
      .call([&before](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->columns[1].width, before);
        // Setting the zone makes the same double click count as one on the divider, without any
        // change to the click itself.
        w.control("?BROWSE:1")->props[Prop::MouseDownZone] = rt::Value(std::int64_t{1});
      })
      .mouse("?BROWSE:1", ui::Event::AlertKey, ui::Key::MouseLeft2, 2)
      .call([](ui::Window& w) {
        // 8-point sans: the heading "Vendor Name" 43.9 dialog units -> 44 + 2;
        // the widest name "Cobalt Supply" 44.3 -> 45 + 1.
        EXPECT_EQ(w.control("?BROWSE:1")->columns[1].width, 46);
      })
      .press("?CLOSE");
  lookup(10, s);
  EXPECT_GT(before, 0);
}

}  // namespace
