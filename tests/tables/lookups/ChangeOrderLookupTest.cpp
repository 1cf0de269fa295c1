// The change-order lookup: rows of a job's change orders and their details,
// what Select and Close hand back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/lookups/ChangeOrderLookup.h"
#include "tables/lookups/Lookups.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

// Three change orders, 001 with two details, 002 with one and 003 with two, give eight rows: 001
// at 1, its details at 2 and 3, 002 at 4, its detail at 5, 003 at 6, its details at 7 and 8.
// JOBFIELD, ACCOUNTFIELD and TEST carry the lookup's input and, apart from the mode, its answer.
class ChangeOrders : public Company {
 protected:
  void SetUp() override {
    Company::SetUp();
    addJob("J100", "Maple School");
    addVendor(7, "Acme Subs");
    // The line's code is the cost code followed by its type, so this one is 0100S, the code the
    // details below refer to.
    addLine("J100", "0100", "S", "Framing sub", 0, 0, 7);
    addLine("J100", "0200", "L", "Labor");
    co1 = addChangeOrder("J100", "001", "Extra walls");
    co2 = addChangeOrder("J100", "002", "Canopy");
    co3 = addChangeOrder("J100", "003", "Labor only");
    d1 = addDetail(co1, "J100", "0100S", 30000, 1000);
    d2 = addDetail(co1, "J100", "0200L", 10000);
    d3 = addDetail(co2, "J100", "0100S", 20000);
    d4 = addDetail(co3, "J100", "0200L", 5000);
    d5 = addDetail(co3, "J100", "0900M", 700);  // its line is gone
    JOBFIELD = "J100";
    ACCOUNTFIELD = "";
    TEST = 0;
  }
  std::vector<std::string> shown(ui::Window& w, int column) {
    std::vector<std::string> out;
    const ui::Control* c = w.control("?COLIST");
    for (int r = 1; r <= c->source->rowCount(); ++r) out.push_back(c->source->cell(r, column));
    return out;
  }
  std::int32_t co1 = 0, co2 = 0, co3 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
};

TEST_F(ChangeOrders, EveryChangeOrderWithItsDetailsBelowIt) {
  const auto read = ChangeOrderRows("J100", false);
  // Stops here if the rows could not be read, because the next line dereferences the result.
  ASSERT_TRUE(read);
  const auto& rows = *read;
  std::vector<std::string> got;
  for (const auto& r : rows) got.push_back(r.description + "|" + r.vendor);
  // Each detail is indented below its change order. A detail whose budget line is gone is still
  // listed, with a text in place of the description.
  EXPECT_EQ(got, (std::vector<std::string>{"001 - Extra walls|", "     0100S - Framing sub|(7) Acme Subs", "     0200L - Labor|",
                                           "002 - Canopy|", "     0100S - Framing sub|(7) Acme Subs", "003 - Labor only|",
                                           "     0200L - Labor|", "     0900M - (no budget line)|"}));
  // A change-order row has no budget of its own. The detail below it carries the CODID that Select
  // hands back.
  EXPECT_EQ(rows[0].budget.sign(), 0);
  EXPECT_EQ(rows[1].codid, d1);
}

TEST_F(ChangeOrders, SubOnlyKeepsSubcontractDetailsAndEveryChangeOrderRowThenBlanksTheMode) {
  // The mode is good for one opening. The lookup blanks it, so a later caller that sets nothing
  // gets the full list.
  ACCOUNTFIELD = "SubOnly";
  std::vector<std::string> first, second;
  bool note = false;
  ui::Script s;
  s.window("LOOKUPCHANGEORDER$WINDOW")
      .call([&](ui::Window& w) {
        first = shown(w, 1);
        note = w.shown(w.feq("?SUBONLYTEXT"));
      })
      .press("?CLOSE")
      .window("LOOKUPCHANGEORDER$WINDOW")
      .call([&](ui::Window& w) { second = shown(w, 1); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(LOOKUPCHANGEORDER);
  EXPECT_EQ(ACCOUNTFIELD.clip(), "");
  // Close blanked the job, so it must be set again for the second opening. One script covers both
  // openings, as its two window steps show.
  JOBFIELD = "J100";
  tlytest::fromMenu(LOOKUPCHANGEORDER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(note);
  // 003 has no subcontract detail and yet keeps its own row; the filter drops details only.
  EXPECT_EQ(first, (std::vector<std::string>{"001 - Extra walls", "     0100S - Framing sub", "002 - Canopy",
                                             "     0100S - Framing sub", "003 - Labor only"}));
  EXPECT_EQ(second.size(), 8u);
}

TEST_F(ChangeOrders, HighlightSelectAndClose) {
  // Select on a detail hands back its id in TEST, the change order's number in JOBFIELD and the
  // line's code in REPORTFILTER. Close blanks the first two and leaves REPORTFILTER alone. Select
  // on a change-order row gives a message and keeps the window open.
  struct Case {
    std::uint32_t preset;
    int highlighted;
    std::function<void(ui::Script&)> act;
    std::uint32_t test;
    const char *job, *filter;
  } cases[] = {
      {static_cast<std::uint32_t>(d3), 5, [](ui::Script& s) { s.press("?SELECT"); }, static_cast<std::uint32_t>(d3), "002",
       "0100S"},
      {0, 1, [](ui::Script& s) { s.doubleClick("?COLIST", 3); }, static_cast<std::uint32_t>(d2), "001", "0200L"},
      {static_cast<std::uint32_t>(d1), 2, [](ui::Script& s) { s.press("?CLOSE"); }, 0, "", "before"},
      {0, 1,
       [](ui::Script& s) {
         s.press("?SELECT").answer(ui::Button::Ok, "Please select a detail line item.").press("?CLOSE");
       },
       0, "", "before"},
  };
  for (const auto& c : cases) {
    // Inputs are set for each case because the previous one left its answer in the same globals. A
    // preset of d3 opens on row 5, and 0 opens on row 1.
    JOBFIELD = "J100";
    TEST = c.preset;
    REPORTFILTER = "before";
    int at = 0;
    ui::Script s;
    s.window("LOOKUPCHANGEORDER$WINDOW").call([&](ui::Window& w) { at = w.control("?COLIST")->selected; });
    c.act(s);
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(LOOKUPCHANGEORDER);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(at, c.highlighted);
    EXPECT_EQ(TEST, c.test);
    // Compares the full ten characters, trailing blanks included, so leftovers behind a shorter
    // value would be noticed.
    EXPECT_EQ(std::string(JOBFIELD.view()), std::string(rt::FString<10>(c.job).view()));
    EXPECT_EQ(REPORTFILTER.clip(), c.filter);
  }
}

TEST_F(ChangeOrders, AJobWithoutChangeOrdersGivesAnEmptyList) {
  JOBFIELD = "J999";
  ui::Script s;
  // Select on an empty list does nothing: no message is answered in the script, and the window
  // stays open until Close.
  s.window("LOOKUPCHANGEORDER$WINDOW").press("?SELECT").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(LOOKUPCHANGEORDER);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(TEST, 0u);
}

}  // namespace
}  // namespace lookups_test
