// The external-code windows driven as a user does: the tagging browse of one
// cost code, the form of one code with its markup entries, and the
// equivalency window's buttons that open and change them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/ErrorClass.h"
#include "frame/BrowseListHelpers.h"
#include "support/FailingReads.h"
#include "tables/lookups/Equivalency.h"
#include "tables/lookups/Lookups.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

// Four external codes cover the cases for cost code 0100: ACC and BRK are linked to it, CON to
// none, DRY to 0200. The browse takes the cost code and program from two globals, tags what is
// already linked, and writes links back to the file when it closes, which is why tests compare
// links() after the run.
class CodeLinks : public Company {
 protected:
  void SetUp() override {
    Company::SetUp();
    addCode("0100", "Site work");
    addCode("0200", "Concrete");
    a_ = addLink("Claimex", "ACC", "0100");
    b_ = addLink("Claimex", "BRK", "0100");
    c_ = addLink("Claimex", "CON", "");
    d_ = addLink("Claimex", "DRY", "0200");
    ModCostCode.set("0100");
    ExternalProgram.set("Claimex");
  }
  // Every external code with the cost code it is linked to.
  static std::map<std::string, std::string> links() {
    // Reads the file afresh, apart from any window. The map is keyed by external code alone, so a
    // code held under two programs would appear once, with the last one read.
    std::map<std::string, std::string> out;
    const auto rows = db::readColumns(JCDL_KEYRECORDID, {"ExternalCode", "CostCode"}, {}).value();
    for (const auto& r : rows)
      out[std::string(rt::clipView(r[0].toText()))] = std::string(rt::clipView(r[1].toText()));
    return out;
  }
  // The listed rows as "code" with "*" behind a tagged one and "!" behind
  // one shown in red (linked to another cost code).
  static std::vector<std::string> listed(ui::Window& w) {
    std::vector<std::string> out;
    const ui::Control* c = w.control("?BROWSE:1");
    for (int r = 1; r <= c->source->rowCount(); ++r) {
      std::string row(rt::trimView(c->source->cell(r, 2)));
      // The tag is an icon in column 1 and the red is the text colour of column 2, so a row can
      // carry both marks, as in "DRY*!".
      if (c->source->style(r, 1).icon == 2) row += "*";
      if (c->source->style(r, 2).fg == 255) row += "!";
      out.push_back(row);
    }
    return out;
  }
  std::uint32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

using Rows = std::vector<std::string>;

TEST_F(CodeLinks, TaggingByButtonAndTagColumnAndTheQuestionForAnotherCostCode) {
  tlyjc::InstallBrowseListHelpers();
  // Snapshots taken at successive points of one script, compared after the window has closed.
  Rows opened, withAssigned, afterNo, afterYes;
  std::string title;
  std::vector<std::int64_t> stripes;
  ui::Script s;
  s.window("Cost Code 0100 Associations")
      .call([&](ui::Window& w) {
        title = w.title;
        opened = listed(w);
        const ui::ListSource& l = *w.control("?BROWSE:1")->source;
        stripes = {l.style(1, 1).bg, l.style(1, 2).bg, l.style(2, 2).bg};
        EXPECT_EQ(w.control("?BROWSE:1")->selected, 1) << "the first tagged row is highlighted";
      })
      .choose("?BROWSE:1", 2, 1)  // a click in the tag column of BRK untags it
      .choose("?BROWSE:1", 3)     // CON highlighted: the button tags it
      .press("?TAGONE")
      .check("?SHOWASSIGNED", true)
      .call([&](ui::Window& w) { withAssigned = listed(w); })
      .choose("?BROWSE:1", 4)
      .press("?TAGONE")
      .answer("No", "Attach to New Cost Code?")
      .call([&](ui::Window& w) { afterNo = listed(w); })
      .press("?TAGONE")
      .answer("&Yes", "External Code DRY has already been attached \nto Cost Code 0200. Do you wish to detach this \n"
                      "code from Cost Code 0200 and attach it to Cost \nCode 0100?")
      .call([&](ui::Window& w) { afterYes = listed(w); })
      .key(ui::Key::F10);
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCDLINK);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(title, "Cost Code 0100 Associations");
  // The tag column keeps its white in row 1 while the other columns of that row are striped; row 2
  // has no colour of its own.
  EXPECT_EQ(stripes, (std::vector<std::int64_t>{0xFFFFFF, 0xE0FFE0, -1})) << "tag column, other columns of rows 1 and 2";
  EXPECT_EQ(opened, (Rows{"ACC*", "BRK*", "CON"})) << "codes of other cost codes wait for the box";
  EXPECT_EQ(withAssigned, (Rows{"ACC*", "BRK", "CON*", "DRY!"}));
  // Answering No must leave the tags exactly as they were.
  EXPECT_EQ(afterNo, withAssigned);
  // DRY is tagged but still red, because its link to 0200 stays in the file until the window
  // closes.
  EXPECT_EQ(afterYes, (Rows{"ACC*", "BRK", "CON*", "DRY*!"}));
  // Closing writes the tags: BRK, now untagged, loses its link, while CON and DRY gain 0100.
  EXPECT_EQ(links(), (std::map<std::string, std::string>{{"ACC", "0100"}, {"BRK", ""}, {"CON", "0100"}, {"DRY", "0100"}}));
  EXPECT_EQ(TAGQUE.records(), 0u) << "the tag set is emptied on closing";
}

// The rows linked to the cost code start tagged, and OK unlinks what is not
// tagged: links that cannot all be read (a damaged page after ACC) would
// leave BRK untagged, so the window tells the failure and does not open,
// and every link stays.
TEST_F(CodeLinks, LinksThatCannotBeReadOpenNothing) {
  const auto before = links();
  db::ERRORCLASS::recorded(true);
  {
    // The first read works and those after it keep failing. The inner block ends the fault before
    // links() reads the same file again below.
    tlytest::FailingReads damaged("JCCODELINK", {.after = 1, .stays = true});
    ui::HeadlessDriver d;
    tlytest::fromMenu(BROWSEJCDLINK);
    EXPECT_TRUE(d.ok()) << d.report();
    // The driver has no script, so an opened window would have nothing to close it; the list of
    // opened windows must be empty.
    EXPECT_TRUE(d.windowsOpened().empty());
  }
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCodeLink")});
  EXPECT_EQ(links(), before);
}

TEST_F(CodeLinks, ClosingUntouchedKeepsTheLinks) {
  ui::Script s;
  // Close is not a cancel: it saves the tags just as F10 does. Here it writes back the same links,
  // and the response is RequestCompleted.
  s.window("Cost Code 0100 Associations").press("?CLOSE");
  ui::HeadlessDriver d(s);
  const auto before = links();
  tlytest::fromMenu(BROWSEJCDLINK);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(links(), before);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

TEST_F(CodeLinks, ShowModesAndTheTagAllUntagAllReverseButtons) {
  // The show button goes round from all to tagged to untagged and back. The other buttons act on
  // every code in reach, listed or not: in the last step the tagged view is empty, yet Tag All
  // brings up three rows.
  struct Step {
    const char* button;
    const char* showText;  // the show button's text after it
    Rows rows;
  };
  // the box stays unticked: DRY (linked to 0200) is outside the view
  const std::vector<Step> steps{
      {"?SHOWTAGS", "Showing Tagged", {"ACC*", "BRK*"}},
      {"?SHOWTAGS", "Showing UnTagged", {"CON"}},
      {"?SHOWTAGS", "Show All", {"ACC*", "BRK*", "CON"}},
      {"?REVTAGS", "Show All", {"ACC", "BRK", "CON*"}},
      {"?TAGALL", "Show All", {"ACC*", "BRK*", "CON*"}},
      {"?UNTAGALL", "Show All", {"ACC", "BRK", "CON"}},
      {"?SHOWTAGS", "Showing Tagged", {}},
      {"?TAGALL", "Showing Tagged", {"ACC*", "BRK*", "CON*"}},
  };
  std::vector<std::pair<std::string, Rows>> got;
  std::string firstText, firstTip;
  ui::Script s;
  s.window("Cost Code 0100 Associations").call([&](ui::Window& w) {
    firstText = w.control("?SHOWTAGS")->text;
    firstTip = w.control("?SHOWTAGS")->tip;
  });
  // Texts and rows are collected after each press and compared later, so one run of the window
  // covers the whole chain of steps, each starting from the tags the last one left.
  for (const Step& step : steps)
    s.press(step.button).call([&](ui::Window& w) { got.emplace_back(w.control("?SHOWTAGS")->text, listed(w)); });
  s.press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCDLINK);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(firstText, "Show All");
  EXPECT_EQ(firstTip, "Show All");
  // Makes sure there is one result per step before they are indexed side by side.
  ASSERT_EQ(got.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(got[i].first, steps[i].showText) << "step " << i;
    EXPECT_EQ(got[i].second, steps[i].rows) << "step " << i;
  }
  // DRY keeps 0200: Tag All did not reach it while the box for assigned codes was unticked.
  EXPECT_EQ(links(), (std::map<std::string, std::string>{{"ACC", "0100"}, {"BRK", "0100"}, {"CON", "0100"}, {"DRY", "0200"}}));
}

// The two entries are two views of one number: markup = 100 / percentage x 100 - 100. So 75 gives
// 33.33, a markup of 25 gives 100 / 1.25 = 80, and 50 gives 100. A markup of -100 would divide by
// zero and is refused, leaving 80.00. A percentage of 0 has no markup, so that entry goes blank.
TEST_F(CodeLinks, TheFormAddsWithTheCostCodeAndItsMarkupEntriesConvert) {
  std::string typeSeen, costCodeSeen;
  ui::Script s;
  s.window("Cost Code 0100 Associations")
      .press("?INSERT")
      .window("Adding an External Code")
      .call([&](ui::Window& w) {
        // The program and the cost code are filled in by the browse, yet the cost code stays open
        // to change.
        typeSeen = JCDL.Type.clip();
        costCodeSeen = std::string(rt::trimView(w.contents(w.feq("?JCDL:COSTCODE"))));
        EXPECT_FALSE(w.control("?JCDL:COSTCODE")->disabled);
      })
      .type("?JCDL:EXTERNALCODE", "ELE")
      .type("?JCDL:PERCENTAGE", "75")
      .expect("?MARKUPPERCENT", "33.33%")
      .type("?MARKUPPERCENT", "25")
      .expect("?JCDL:PERCENTAGE", "80.00%")
      .type("?MARKUPPERCENT", "-100")
      .answer(ui::Button::Ok, "Invalid Markup Percent")
      .expect("?JCDL:PERCENTAGE", "80.00%")
      .type("?MARKUPPERCENT", "33.33")
      .expect("?JCDL:PERCENTAGE", "75.00%")
      .type("?JCDL:PERCENTAGE", "0")
      .expect("?MARKUPPERCENT", "")
      .type("?JCDL:PERCENTAGE", "50")
      .expect("?MARKUPPERCENT", "100.00%")
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(listed(w), (Rows{"ACC*", "BRK*", "CON", "ELE*"})); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCDLINK);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(typeSeen, "Claimex");
  EXPECT_EQ(costCodeSeen, "0100");
  // Closing unlinks codes that are not tagged, so the form's new code must join the tag set when
  // it is saved, or its link would be lost again.
  EXPECT_EQ(links().at("ELE"), "0100") << "a code saved by the form keeps its link when the browse closes";
  const auto r = db::readColumns(JCDL_KEYTYPEEXTERNAL, {"Percentage"}, {{"Type", rt::Value("Claimex")}, {"ExternalCode", rt::Value("ELE")}}).value();
  ASSERT_EQ(r.size(), 1u);
  // The column holds hundredths, so the stored 5000 is the 50.00 typed last.
  EXPECT_EQ(rt::Decimal::fromRaw(r[0][0].toInt(), 2), money(5000));
}

// The form's cost-code drop lists the codes: codes that cannot all be read
// (a damaged page after 0100) list none, told once, where 0100 alone passed
// for all of them.
TEST_F(CodeLinks, CostCodesThatCannotBeReadListNoneAndAreTold) {
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Cost Code 0100 Associations")
      .call([](ui::Window&) { db::failReads("JCCODE", {.after = 1, .stays = true}); })
      .press("?INSERT")
      .window("Adding an External Code")
      .call([](ui::Window& w) {
        // The fault is lifted as soon as the form is up, having been set only after the browse had
        // opened, so the form's own read of the codes is the one that fails.
        db::clearReadFaults();
        EXPECT_EQ(w.control("?JCDL:COSTCODE")->source->rowCount(), 0);
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCode")});
      })
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCDLINK);
  // Repeated in case the script stopped before the form's step; a fault left on would spoil later
  // tests.
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
}

// ACC loses its cost code in the form and BRK is deleted. Both must leave the tag set, since
// closing links whatever is tagged and would give ACC its 0100 back.
TEST_F(CodeLinks, AChangeThatDropsTheCostCodeLeavesTheTagSetAndADeleteToo) {
  ui::Script s;
  s.window("Cost Code 0100 Associations")
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .window("Changing an External Code")
      .check("?LOC:NOCODE", true)
      .call([](ui::Window& w) {
        // Ticking the box empties the code in the record and locks the entry, so none can be typed
        // while it is ticked.
        EXPECT_TRUE(w.control("?JCDL:COSTCODE")->disabled);
        EXPECT_EQ(JCDL.CostCode.clip(), "");
      })
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(listed(w), (Rows{"ACC", "BRK*", "CON"})); })
      .choose("?BROWSE:1", 2)
      .press("?DELETE")
      .answer(ui::Button::Ok, "Confirm Delete")
      .call([](ui::Window& w) { EXPECT_EQ(listed(w), (Rows{"ACC", "CON"})); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCDLINK);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(links(), (std::map<std::string, std::string>{{"ACC", ""}, {"CON", ""}, {"DRY", "0200"}}));
}

TEST_F(CodeLinks, EquivalencyButtonsAttachDetachAndCreateMatchingCodes) {
  tlyjc::InstallBrowseListHelpers();
  // The one cost code with no external code linked to it, and so the one that Create Matching
  // should serve.
  addCode("0300", "Masonry");
  // the window seeds the outside program's codes: the unlinked ones are
  // listed by the tagging browse too, in program and code order
  SeedClaimexCodes();
  // The seeded codes shift CON's place in the browse, so its row is worked out, not written down.
  // Rows are counted in key order if unlinked or linked to 0100; DRY, linked to 0200, is not
  // listed and not counted.
  int conRow = 0, row = 0;
  const auto rows = db::readColumns(JCDL_KEYTYPEEXTERNAL, {"ExternalCode", "CostCode"}, {}).value();
  for (const auto& r : rows) {
    const std::string code(rt::clipView(r[0].toText())), costCode(rt::clipView(r[1].toText()));
    if (costCode.empty() || costCode == "0100") ++row;
    if (code == "CON") conRow = row;
  }
  // Rows count from 1, so 0 means CON was never met and the script would choose a wrong row.
  ASSERT_GT(conRow, 0);
  // Reads the links shown for the chosen cost code. The script chooses the code again after each
  // change before looking.
  auto shown = [](ui::Window& w) {
    std::vector<std::string> out;
    const ui::Control* c = w.control("?LINKS");
    for (int r = 1; r <= c->source->rowCount(); ++r) out.emplace_back(rt::trimView(c->source->cell(r, 1)));
    return out;
  };
  std::vector<std::string> before, attached, detached;
  ui::Script s;
  s.window("External Program Equivalency Table")
      .choose("?CODES", 1)
      .call([&](ui::Window& w) { before = shown(w); })
      .press("?ATTACH")
      .window("Cost Code 0100 Associations")
      .choose("?BROWSE:1", conRow)
      .press("?TAGONE")
      .press("?CLOSE")
      .choose("?CODES", 1)
      .call([&](ui::Window& w) { attached = shown(w); })
      .choose("?LINKS", 1)
      .press("?DETACH")
      .choose("?CODES", 1)
      .call([&](ui::Window& w) { detached = shown(w); })
      .press("?CREATEMATCHING")
      .answer("&No", "Confirm External Code Creation")
      .press("?CREATEMATCHING")
      .answer("&Yes", "This process will create one matching external code")
      .answer(ui::Button::Ok, "Process Complete")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(EDITEQUIVALENCYTABLE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(before, (std::vector<std::string>{"ACC", "BRK"}));
  EXPECT_EQ(attached, (std::vector<std::string>{"ACC", "BRK", "CON"}));
  // Detach acted on row 1, ACC. 0100 still has BRK and CON, so the matching run that follows
  // passes it over.
  EXPECT_EQ(detached, (std::vector<std::string>{"BRK", "CON"}));
  const auto l = links();
  EXPECT_EQ(l.at("ACC"), "");
  EXPECT_EQ(l.at("CON"), "0100");
  // The new external code takes the cost code's own text and is linked to it at once. The run
  // answered with No before it leaves the question free to be asked again.
  EXPECT_EQ(l.at("0300"), "0300") << "the one cost code without a link gets a code of its own";
  EXPECT_EQ(l.count("0100") + l.count("0200"), 0u) << "cost codes with links get none";
}

}  // namespace
}  // namespace lookups_test
