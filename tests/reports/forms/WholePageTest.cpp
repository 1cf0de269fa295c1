// The change order listing printed from the shipped template: its whole
// first page on the forms' small company, every line as printed, in order,
// each figure worked by hand beside it.
#include <string>
#include <vector>

#include "FormsFixture.h"
#include "support/PageText.h"

extern "C" void PRINTCHANGEORDERSQX();

namespace formstest {
namespace {

class FormsWholePageTest : public FormsTest {};

TEST_F(FormsWholePageTest, ChangeOrderListPrintsThePageWorkedByHand) {
  tlytest::PinnedPrintClock clock;
  tlytest::CapturedPages pages;
  useTemplate("PrintChangeOrdersQX.tpl");
  ui::Script s;
  s.answer("&Yes", "Do You want to preview this report from screen?");
  run(PRINTCHANGEORDERSQX, s);
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // The template's title, page of pages and captions.
      "        Change Order Listing                                                                                              Page 1 of 1",
      "        Job            Change Order     Description                                        Status                            Approved",
      // Each change order in job order with its approved amount as stored, its
      // detail lines under it with their budget revisions; CO-001's 3,000.00 +
      // 1,500.00 = its 4,500.00. CO-002 has no lines and prints alone (the outer
      // join); CO-101's line has no budget line behind it and prints still.
      "        J1             CO-001           Owner added a canopy                               Approved                          4,500.00",
      "                         04-200S              Canopy piers                                                                   3,000.00",
      "                         16-100S              Canopy lights                                                                  1,500.00",
      "        J1             CO-002           Door hardware                                      Pending                             700.00",
      "        J2             CO-101           Rail height                                        Approved                            900.00",
      "                         05-100S              Taller rail                                                                      900.00",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
}  // namespace formstest
