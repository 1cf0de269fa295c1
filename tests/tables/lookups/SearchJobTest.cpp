// The search window: what each mode lists, how the search narrows it and
// what OK, Tab and Cancel hand back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/HandOver.h"
#include "tables/lookups/Lookups.h"
#include "tables/lookups/SearchJob.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

// Opens the job search window in its different modes and compares the listed rows and the value
// handed back. The window's input and output are shared values: the mode and the three show flags
// are set before tlytest::fromMenu, Budget mode also takes its job from the JCH buffer, and the
// choice is read from SearchJobResult afterwards. List contents are captured by callbacks while
// the window is open and checked once it has closed. The address builder is tested apart, without
// a window.
std::vector<std::string> column(ui::Window& w, int column) {
  std::vector<std::string> out;
  const ui::Control* c = w.control("?LIST1");
  for (int r = 1; r <= c->source->rowCount(); ++r) out.push_back(c->source->cell(r, column));
  return out;
}

class Search : public Company {
 protected:
  // The two numbers after a job's name are its active and closed marks: 200 is inactive and open,
  // 300 is active and closed. O'NEIL leaves them out and counts as active and open. The shared
  // values are reset here because a test may leave its own behind.
  void SetUp() override {
    Company::SetUp();
    addJob("100", "Maplewood School", 1, 0, "12 Main St", "Dover", "DE", "19901");
    addJob("200", "Harbor Office", 0, 0, "1 Pier Rd", "Lewes", "DE", "19958");
    addJob("300", "Old Mill", 1, 1, "5 Wood Ln", "Milford", "DE", "19963");
    addJob("O'NEIL", "Quote job");
    addLine("100", "0100", "L", "WOOD FRAMING");
    addLine("100", "0200", "M", "Concrete");
    addLine("O'NEIL", "0300", "S", "Roofing");
    addCode("0100", "Wood framing");
    addCode("0200", "Concrete");
    SearchJobResult.set("");
    SearchJobShowActive.set(1);
    SearchJobShowInactive.set(1);
    SearchJobShowClosed.set(1);
  }
  // Runs the window with the script's steps after its opening check.
  std::vector<std::string> ids(const std::string& mode, const std::string& title) {
    // Cancel ends the run, so listing the rows does not choose one and the result keeps what it
    // held before.
    SearchJobMode.set(mode);
    std::vector<std::string> got;
    ui::Script s;
    s.window(title).call([&](ui::Window& w) { got = column(w, 1); }).press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(SearchJob);
    EXPECT_TRUE(d.ok()) << d.report();
    return got;
  }
};

TEST_F(Search, EachModeListsItsCandidatesUnderItsTitle) {
  using V = std::vector<std::string>;
  // Job mode lists every job whatever this holds; Budget mode uses it to pick the job whose lines
  // it lists.
  JCH.JobID = "100";
  EXPECT_EQ(ids("Job", "Search the Job File"), (V{"100", "200", "300", "O'NEIL"}));
  EXPECT_EQ(ids("Budget", "Search the Budget File"), (V{"0100L", "0200M"}));
  EXPECT_EQ(ids("Code", "Search the Cost Code File"), (V{"0100", "0200"}));
  // A mode that is none of the three gets the cost code title and an empty list.
  EXPECT_EQ(ids("Other", "Search the Cost Code File"), V{});
  EXPECT_EQ(SearchJobResult.get().clip(), "");
}

// The job id is a value of the read, never part of a filter text: a quote
// in it reads that job's lines and no others.
TEST_F(Search, BudgetModeReadsTheLinesOfAJobWhoseIdHoldsAQuote) {
  JCH.JobID = "O'NEIL";
  EXPECT_EQ(ids("Budget", "Search the Budget File"), std::vector<std::string>{"0300S"});
  // No such job is stored, so the list is empty and the window still opens.
  JCH.JobID = "999";
  EXPECT_TRUE(ids("Budget", "Search the Budget File").empty());
  EXPECT_EQ(JCH.JobID.clip(), "999") << "the caller's job buffer stays";
}

TEST_F(Search, ShowFlagsChooseTheJobsOffered) {
  struct Case {
    int active, inactive, closed;
    std::vector<std::string> want;
  } cases[] = {
      {1, 0, 0, {"100", "O'NEIL"}},       // the job browse with only active ticked
      {0, 1, 0, {"200"}},                 // not active
      {1, 1, 0, {"100", "200", "O'NEIL"}},
      {1, 1, 1, {"100", "200", "300", "O'NEIL"}},  // the closing browse
      {0, 0, 1, {}},                      // closed and active: left out as active
  };
  // A job must pass both tests: its active or inactive flag is on, and, if it is closed, the
  // closed flag is on too. Job 300 therefore drops out of 1,1,0 as closed and out of 0,0,1 as
  // active.
  for (const auto& c : cases) {
    SearchJobShowActive.set(static_cast<std::uint8_t>(c.active));
    SearchJobShowInactive.set(static_cast<std::uint8_t>(c.inactive));
    SearchJobShowClosed.set(static_cast<std::uint8_t>(c.closed));
    // The flags are printed side by side on a failure, so 110 names the third case.
    EXPECT_EQ(ids("Job", "Search the Job File"), c.want) << c.active << c.inactive << c.closed;
  }
}

TEST(SearchAddress, JoinsThePartsThatArePresent) {
  // Street, second line, city and state are joined by a comma and a blank, leaving out the empty
  // ones; then one blank and the zip follow. That last blank is there even without a zip, so an
  // address with no parts is a single blank and "PO Box 9 " ends in one. Blanks at the end of the
  // street are cut.
  struct Case {
    const char *a, *a2, *city, *state, *zip, *want;
  } cases[] = {
      {"12 Main St", "", "Dover", "DE", "19901", "12 Main St, Dover, DE 19901"},
      {"12 Main St  ", "Suite 4", "Dover", "", "19901", "12 Main St, Suite 4, Dover 19901"},
      {"", "", "", "", "", " "},
      {"PO Box 9", "", "", "", "", "PO Box 9 "},
  };
  for (const auto& c : cases) EXPECT_EQ(tlyjc::JobSearchAddress(c.a, c.a2, c.city, c.state, c.zip), c.want) << c.want;
}

TEST_F(Search, SearchFindsTextInIdNameAndAddressInAnyCase) {
  SearchJobMode.set("Job");
  // The lists are kept by name for the checks below; none holds the rows found for the text with a
  // quote, which is O'NEIL.
  std::vector<std::string> wood, dover, blank, none, address;
  ui::Script s;
  s.window("Search the Job File")
      .call([&](ui::Window& w) { address = column(w, 3); })
      .type("?SEARCHTEXT", "wood")
      .call([&](ui::Window& w) {
        wood = column(w, 1);
        // After narrowing, the first of the remaining rows is highlighted, so OK has a row to
        // take.
        EXPECT_EQ(w.control("?LIST1")->selected, 1);
      })
      .type("?SEARCHTEXT", "DOVER")
      .call([&](ui::Window& w) { dover = column(w, 1); })
      .type("?SEARCHTEXT", "'NE")
      .press("?GO")
      .call([&](ui::Window& w) { none = column(w, 1); })
      .type("?SEARCHTEXT", "")
      .call([&](ui::Window& w) { blank = column(w, 1); })
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(SearchJob);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(address[0], "12 Main St, Dover, DE 19901");
  EXPECT_EQ(wood, (std::vector<std::string>{"100", "300"}));  // the name, the street
  EXPECT_EQ(dover, std::vector<std::string>{"100"});
  EXPECT_EQ(none, std::vector<std::string>{"O'NEIL"});
  // An empty search text brings all four jobs back.
  EXPECT_EQ(blank.size(), 4u);
  EXPECT_EQ(SearchJobResult.get().clip(), "") << "Cancel leaves the result blank";
}

TEST_F(Search, CodeModeFindsADescriptionInCapitals) {
  SearchJobMode.set("Code");
  ui::Script s;
  // The script picks no row itself: "wood" leaves "Wood framing", and OK takes that highlighted
  // row.
  s.window("Search the Cost Code File").type("?SEARCHTEXT", "wood").press("?OK");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(SearchJob);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(SearchJobResult.get().clip(), "0100");
}

TEST_F(Search, OkDoubleClickAndTabChooseTheHighlightedRow) {
  SearchJobMode.set("Job");
  // Each case adds its own steps to a script that has just opened the window. The full list is
  // 100, 200, 300, O'NEIL, so choosing row 2 gives 200 and row 4 gives O'NEIL. With no row left by
  // the search, OK hands back a blank.
  struct Case {
    std::function<void(ui::Script&)> act;
    const char* want;
  } cases[] = {
      {[](ui::Script& s) { s.choose("?LIST1", 2).press("?OK"); }, "200"},
      {[](ui::Script& s) { s.doubleClick("?LIST1", 3); }, "300"},
      {[](ui::Script& s) { s.choose("?LIST1", 4).key(ui::Key::Tab, "?LIST1"); }, "O'NEIL"},
      {[](ui::Script& s) { s.choose("?LIST1", 2).key(ui::Key::F10, "?LIST1"); }, "200"},
      {[](ui::Script& s) { s.type("?SEARCHTEXT", "nothing like it").press("?OK"); }, ""},
      {[](ui::Script& s) { s.choose("?LIST1", 2).press("?CANCEL"); }, ""},
  };
  for (const auto& c : cases) {
    // Needed on each pass: the case before the unmatched search leaves 200, which would otherwise
    // still be there when a blank is expected.
    SearchJobResult.set("");
    ui::Script s;
    s.window("Search the Job File");
    c.act(s);
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(SearchJob);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(SearchJobResult.get().clip(), c.want);
  }
}

}  // namespace
}  // namespace lookups_test
