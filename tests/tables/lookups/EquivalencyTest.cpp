// The equivalency table: the outside program's codes seeded once, the
// matching passes, the rewrite of a cost code's links when the tagging
// browse closes, and the percent and markup conversions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/ChangeMark.h"
#include "db/ColumnReader.h"
#include "db/Connection.h"
#include "rt/Picture.h"
#include "frame/CallByName.h"
#include "tables/lookups/Equivalency.h"
#include "tables/lookups/Lookups.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

// Every row as "program/external code -> cost code".
std::map<std::string, std::string> links() {
  // The key joins program and external code, so a second row with the same pair would replace the
  // first here. Blanks at the end are clipped, which lets tests ask for plain keys such as
  // "Claimex/ACC".
  std::map<std::string, std::string> out;
  const auto rows = db::readColumns(JCDL_KEYRECORDID, {"Type", "ExternalCode", "CostCode"}, {}).value();
  for (const auto& r : rows)
    out[std::string(rt::clipView(r[0].toText())) + "/" + std::string(rt::clipView(r[1].toText()))] =
        std::string(rt::clipView(r[2].toText()));
  return out;
}

class Equivalency : public Company {};

// The seeding answers how many codes it added: 113 into the empty table, 0 when all are there, and
// 1 after PNT was deleted. Seeded rows start with a blank cost code, that is, unlinked.
TEST_F(Equivalency, ClaimexCodesAreSeededOnceAndADeletedOneComesBack) {
  EXPECT_EQ(ClaimexCodes.size(), 113u);
  EXPECT_STREQ(ClaimexCodes.front(), "ACC");
  EXPECT_STREQ(ClaimexCodes.back(), "XST");
  EXPECT_EQ(SeedClaimexCodes(), 113);
  EXPECT_EQ(SeedClaimexCodes(), 0);
  EXPECT_EQ(links().size(), 113u);
  EXPECT_EQ(links().at("Claimex/ACC"), "");
  const auto mark = db::changeMark(JCCODELINK);
  EXPECT_EQ(SeedClaimexCodes(), 0);
  EXPECT_EQ(db::changeMark(JCCODELINK), mark) << "nothing written when all exist";
  db::CLEAR(JCCODELINK);
  JCDL.Type = "Claimex";
  JCDL.ExternalCode = "PNT";
  // The delete acts on the record this read loads, so both key fields must be set and the read
  // done first.
  db::GET(JCCODELINK, JCDL_KEYTYPEEXTERNAL);
  db::DELETE(JCCODELINK);
  EXPECT_EQ(SeedClaimexCodes(), 1);
  EXPECT_EQ(links().count("Claimex/PNT"), 1u);
}

// Pass 1 gives an unlinked external code the cost code it matches, here Other/0100. Pass 2 takes
// the cost codes still without a link, 0200 and CARPENTRY, and tries to add each under Claimex.
TEST_F(Equivalency, MatchingLinksMatchingCodesThenAddsOneForEveryUnlinkedCostCode) {
  addCode("0100", "Site work");
  addCode("0200", "Concrete");
  addCode("0300", "Masonry");
  addCode("0400", "Roofing");
  addCode("CARPENTRY", "Carpentry");
  addLink("Other", "0100", "");               // pass 1 ignores the program
  addLink("Claimex", "CARPENTRY-FINISH", "");  // its first 10 characters are no cost code
  addLink("Claimex", "0200", "0300");         // already linked: left alone
  addLink("Other", "R1", "0400");             // 0400 has a link of another program
  addLink("Claimex", "0300", "0300");         // pass 2 would add Claimex/0300 for 0300: it exists
  ui::Script s;
  // One message is expected, for the refused second Claimex/0200.
  s.answer(ui::Button::Ok, "Inserting JCCodeLink");
  ui::HeadlessDriver d(s);
  CreateMatchingExternalCodes("Claimex");
  EXPECT_TRUE(d.ok()) << d.report();
  const auto l = links();
  EXPECT_EQ(l.at("Other/0100"), "0100");
  EXPECT_EQ(l.at("Claimex/CARPENTRY-FINISH"), "");
  EXPECT_EQ(l.at("Claimex/0200"), "0300");
  EXPECT_EQ(l.count("Claimex/0400"), 0u) << "0400 keeps its other program's link only";
  EXPECT_EQ(l.at("Claimex/CARPENTRY"), "CARPENTRY");
  EXPECT_EQ(l.count("Claimex/0200"), 1u);
  // 0200 had no link: its code would be Claimex/0200, which exists (linked
  // to 0300): the unique key refuses it, says so and the pass goes on
  for (const char* code : {"0100", "0300", "0400", "CARPENTRY"}) {
    bool linked = false;
    // The search goes by cost code and not by key, since the link may have another name or
    // program: 0300 is held by Claimex/0200 and 0400 by Other/R1. 0200 is not in the list because
    // it ends without a link.
    for (const auto& [k, v] : l) linked = linked || v == code;
    EXPECT_TRUE(linked) << code;
  }
}

TEST_F(Equivalency, AnExternalCodeLongerThanTenIsMatchedOnItsFirstTen) {
  addCode("ABCDEFGHIJ", "Long code");
  addLink("Other", "ABCDEFGHIJKLM", "");
  CreateMatchingExternalCodes("Claimex");
  EXPECT_EQ(links().at("Other/ABCDEFGHIJKLM"), "ABCDEFGHIJ");
}

TEST_F(Equivalency, TheRewriteMakesTheTaggedRowsTheLinks) {
  const auto a = addLink("Claimex", "A", "0100");
  const auto b = addLink("Claimex", "B", "0100");
  const auto c = addLink("Claimex", "C", "");
  const auto d = addLink("Claimex", "D", "0200");
  // A and B start on 0100. B is not tagged and loses its link, C gains one, D moves over from
  // 0200, and the id without a row is passed over without failing the run.
  EXPECT_TRUE(RewriteCostCodeLinks("0100", {a, c, d, 999}));  // 999: deleted meanwhile
  const auto l = links();
  EXPECT_EQ(l.at("Claimex/A"), "0100");
  EXPECT_EQ(l.at("Claimex/B"), "");
  EXPECT_EQ(l.at("Claimex/C"), "0100");
  EXPECT_EQ(l.at("Claimex/D"), "0100");
  (void)b;
}

TEST_F(Equivalency, AFailedSaveRollsTheRewriteBackAndSaysSo) {
  const auto a = addLink("Claimex", "A", "0100");
  const auto c = addLink("Claimex", "C", "");
  // The trigger refuses only the update of C, so the blanking of A has already gone through when
  // the save fails. ABORT undoes just the refused statement, which leaves restoring A to the
  // rollback of the whole rewrite. A TEMP trigger is seen only by the connection that made it, so
  // it must be set on the current one.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON JCCODELINK WHEN NEW.ExternalCode = 'C' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  ui::Script s;
  s.answer(ui::Button::Ok, "Saving JCCodeLink");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(RewriteCostCodeLinks("0100", {c}));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(links().at("Claimex/A"), "0100") << "the blanked link is back";
  EXPECT_EQ(links().at("Claimex/C"), "");
  (void)a;
}

// The expected values follow markup = 10000 / percent - 100 and its inverse, percent = 10000 /
// (100 + markup). For 75.00 percent that is 133.33 - 100 = 33.33. Zero percent and a markup of
// -100 would divide by zero and have no result, while a negative percent is still converted:
// -50.00 gives -300.00.
TEST(MarkupConversions, BothWaysAndTheValuesThatHaveNone) {
  struct P {
    std::int64_t percentCents;
    const char* markup;  // two decimals, "" none
  } fromPercent[] = {{7500, "33.33"}, {10000, "0.00"}, {5000, "100.00"}, {0, ""}, {-5000, "-300.00"}};
  for (const auto& c : fromPercent) {
    const auto m = MarkupFromPercent(money(c.percentCents));
    EXPECT_EQ(m ? std::string(rt::trimView(rt::FORMAT(rt::Decimal::fromDouble(*m).rescaled(2), "@n-10.2"))) : "", c.markup);
  }
  struct M {
    double markup;
    const char* percent;
  } fromMarkup[] = {{25, "80.00"}, {33.33, "75.00"}, {0, "100.00"}, {100, "50.00"}, {-100, ""}, {-99, ""}, {-90, "1000"}, {-89.9, "990.10"}};
  // The upper limit lies just below 1000: -89.9 gives 10000 / 10.1 = 990.10, while -90 gives 10000
  // / 10 = 1000.00 and so no result. The "1000" in the table only marks that case and is compared
  // as empty.
  for (const auto& c : fromMarkup) {
    const auto p = PercentFromMarkup(c.markup);
    const std::string got = p ? std::string(rt::trimView(rt::FORMAT(*p, "@n-10.2"))) : "";
    EXPECT_EQ(got, std::string(c.percent) == "1000" ? "" : c.percent) << c.markup;  // 1000.00 does not fit
  }
}

}  // namespace
}  // namespace lookups_test
