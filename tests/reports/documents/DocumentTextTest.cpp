// The documents' texts and figures worked out apart from the tables.
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "reports/documents/DocumentText.h"
#include "rt/DateTime.h"

namespace {

using namespace tlyjc::documents;

// Calls the document helpers directly with literal inputs and compares the text, sizes or amounts
// they return, so no company, table row or report run is set up. Amounts are written as text and
// turned into decimals by dec, which keeps the comparisons exact. Rules with several boundaries
// run as case lists in a loop. The only shared state is the pair of global cost type names, which
// the captions test sets before asking for descriptions.
rt::Decimal dec(const char* t) {
  rt::Decimal d;
  rt::Decimal::parse(t, d);
  return d;
}

TEST(DocumentText, CityLineAndNames) {
  EXPECT_EQ(CityLine("Springfield ", "IL", "62704"), "Springfield, IL  62704");
  // An empty city takes its comma with it, while an empty state and zip still leave their
  // separating blanks after the city.
  EXPECT_EQ(CityLine("", "IL", "62704"), "IL  62704");
  EXPECT_EQ(CityLine("Springfield", "", ""), "Springfield,   ");
  EXPECT_EQ(PersonName("Stone;  Sam"), "Sam Stone");
  EXPECT_EQ(PersonName("Stone Roofing"), "Stone Roofing");
  // The part after the semicolon goes first, so with no first name the joining blank stays in
  // front.
  EXPECT_EQ(PersonName("Stone;"), " Stone");
  const AddressBlock b = MakeAddressBlock("Acme", "1 Main St", "", "Springfield, IL  62704");
  // The empty second address line is closed up: the city line moves up to line2 and line3 is left
  // empty.
  EXPECT_EQ(b.line2, "Springfield, IL  62704");
  EXPECT_EQ(b.line3, "");
}

TEST(DocumentText, Logo) {
  struct Case {
    int w, h;
    std::uint32_t percent;
    int width, height;
  };
  // At 100 percent 1000x1700 comes out halved, and the percentage applies to that reduced size, so
  // 50 gives 250x425. 250 still scales, 400x200 to 1000x500, but 251, 49 and 0 count as 100.
  for (const Case& c : {Case{400, 200, 100, 400, 200}, Case{1000, 1700, 100, 500, 850},
                        Case{1000, 1700, 50, 250, 425}, Case{400, 200, 250, 1000, 500},
                        Case{400, 200, 251, 400, 200}, Case{400, 200, 49, 400, 200}, Case{400, 200, 0, 400, 200}}) {
    const LogoSize s = ScaleLogo(c.w, c.h, c.percent);
    EXPECT_EQ(s.width, c.width) << c.w << "x" << c.h << " at " << c.percent;
    EXPECT_EQ(s.height, c.height) << c.w << "x" << c.h << " at " << c.percent;
  }
  EXPECT_FALSE(PlaceLogo("N").image);
  EXPECT_FALSE(PlaceLogo("B").image);
  EXPECT_FALSE(PlaceLogo("B").companyText);
  EXPECT_TRUE(PlaceLogo("L").image);
  EXPECT_FALSE(PlaceLogo("L").companyText);
  EXPECT_TRUE(PlaceLogo("C").beside);
  EXPECT_TRUE(PlaceLogo("C").companyText);
}

// 10,700 on entry with this change order of 500 and a later approved one
// of 200: 10,500 when it was made (previous 10,000).
TEST(DocumentText, AmountWhenMadeTakesLaterChangeOrdersOut) {
  const rt::Date day = rt::DATE(3, 10, 2026);
  struct Case {
    const char* name;
    LineChangeOrder other;
    const char* expected;
  };
  // The date decides first and the number only breaks a tie on the same day: number 2 dated a day
  // later is taken out, 10700 - 200 = 10500, while number 9 dated a day earlier stays in. Only the
  // approved and internal ones are taken out.
  const std::vector<Case> cases = {
      {"later approved", {"Approved", day + 1, 2, dec("200")}, "10500"},
      {"later internal", {"Internal", day + 5, 9, dec("200")}, "10500"},
      {"same day, higher number", {"Approved", day, 8, dec("200")}, "10500"},
      {"same day, lower number", {"Approved", day, 6, dec("200")}, "10700"},
      {"earlier", {"Approved", day - 1, 9, dec("200")}, "10700"},
      {"later pending", {"Pending", day + 1, 9, dec("200")}, "10700"},
      {"later rejected", {"Rejected", day + 1, 9, dec("200")}, "10700"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmountWhenMade(dec("10700"), day, 7, {c.other}), dec(c.expected)) << c.name;
  // Relies on the first case being the later approved one: 10500 less this change order's own 500
  // gives 10000.
  const rt::Decimal current = AmountWhenMade(dec("10700"), day, 7, {cases[0].other});
  EXPECT_EQ(current - dec("500"), dec("10000"));
}

TEST(DocumentText, ProfitDelayAndCaptions) {
  EXPECT_EQ(ProfitLine(dec("1000"), dec("700")), dec("300"));
  // No profit line appears for a zero result, nor when either amount is zero, even though 700 - 0
  // would be positive.
  EXPECT_FALSE(ProfitLine(dec("700"), dec("700")));
  EXPECT_FALSE(ProfitLine(dec("0"), dec("700")));
  EXPECT_FALSE(ProfitLine(dec("700"), dec("0")));
  EXPECT_EQ(DelaySentence(1), "This Change Order will delay the project completion date by one day.");
  EXPECT_EQ(DelaySentence(3), "This Change Order will delay the project completion date by 3 days.");
  UDCOSTTYPEL = "Labor";
  UDCOSTTYPE = "Burden";
  EXPECT_EQ(DetailDescription("Framing ", "L"), "Framing (Labor cost)");
  EXPECT_EQ(DetailDescription("Overhead", "B"), "Overhead (Burden cost)");
  EXPECT_EQ(DetailDescription("Odd", "X"), "Odd");
  EXPECT_EQ(BarsToLineBreaks("Frame|Roof"), "Frame\r\nRoof");
}

TEST(DocumentText, G701Lines) {
  struct Sum {
    const char* approved;
    const char* prompt;
    const char* amount;
  };
  // The sign moves into the wording and the amount loses it: -2000 reads as decreased by 2000.
  for (const Sum& c : {Sum{"2500", "The Contract Sum will be increased by", "2500"},
                       Sum{"-2000", "The Contract Sum will be decreased by", "2000"},
                       Sum{"0", "The Contract Sum will be unchanged", "0"}}) {
    const G701Sum s = G701SumLine(dec(c.approved));
    EXPECT_EQ(s.prompt, c.prompt);
    EXPECT_EQ(s.amount, dec(c.amount));
  }
  EXPECT_EQ(G701TimeLine(10).prompt, "The Contract Time will be increased by");
  EXPECT_EQ(G701TimeLine(10).days, "(10) days");
  EXPECT_EQ(G701TimeLine(-3).prompt, "The Contract Time will be decreased by");
  EXPECT_EQ(G701TimeLine(-3).days, "(3) days");
  EXPECT_EQ(G701TimeLine(0).prompt, "The Contract Time will be unchanged");
  EXPECT_FALSE(G701TimeLine(0).shown);
}

}  // namespace
