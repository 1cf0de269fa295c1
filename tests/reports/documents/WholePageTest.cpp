// The owner change order's whole printed page on a small company: every line
// as printed, in order, each figure worked by hand beside it.
#include <string>
#include <vector>

#include "Fixture.h"
#include "frame/ChangeOrderDocument.h"
#include "reports/documents/ChangeOrderDocumentData.h"
#include "support/MenuState.h"
#include "support/PageText.h"
#include "rt/Paths.h"
#include "ui/OpenFile.h"

extern "C" void PRINTCHANGEORDER();

namespace {

using doctest::add;
using doctest::dec;

class DocumentWholePageTest : public doctest::DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    zentrovaBuilders();
    harborTrust();
    harborTower();
    budget("J1", "01-100", "L", "Framing labor");
    budget("J1", "02-200", "M", "Lumber");
    // An earlier approved change order of 5,000.00, then the printed one.
    changeOrder(5, "J1", "CO-5", "Approved", "5000", "5000", rt::DATE(3, 1, 2026));
    changeOrder(7, "J1", "CO-7", "Approved", "1000", "1000", rt::DATE(3, 10, 2026));
    tlytest::editRow(
        JCCOH, JCCOH_KEYCOID, [] { JCCOH.COID = 7; },
        [] {
          JCCOH.Memo = "Add a skylight";
          JCCOH.ApprovedTime = rt::Decimal(2);
          JCCOH.PaymentDescription = "On completion";
        });
    costDetail(7, "J1", "01-100L", "300");
    costDetail(7, "J1", "02-200M", "450");
    tlyjc::ChangeOrderPrintHandOver.set({});
    ui::SetDesktopOpener("true");
  }
  void TearDown() override {
    ui::SetDesktopOpener("");
    DocumentsTest::TearDown();
  }
};

TEST_F(DocumentWholePageTest, OwnerChangeOrderPrintsThePageWorkedByHand) {
  tlytest::CapturedPages pages;
  // Kept as a PDF too, its page pictured to look at.
  pages.preview->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/ChangeOrder.pdf";
  ui::Script script;
  script.allow("P529$PROGRESSWINDOW");
  script.file(pdf).answer("&No", "Do you wish to view the PDF file");
  {
    ui::HeadlessDriver d(script);
    // As the change-order form hands it over: the owner's document of CO-7
    // with its detail lines.
    tlytest::fromMenu([] {
      JOBFIELD = "Owner";
      DECIMALVARIABLE = rt::Decimal(7);
      REPORTFILTER = "Include Detail";
      PRINTCHANGEORDER();
    });
    EXPECT_TRUE(d.ok()) << d.report();
  }
  picture(pdf, "whole_page_owner_change_order");
  ASSERT_EQ(pages.preview->pages.size(), 1u);
  const std::vector<std::string> want = {
      // The company block beside the title and the change order's number; the
      // owner (the job's customer), the contact phone and the change order's date,
      // the job's name, place, number and phone.
      "        Zentrova Builders                                                                                                CHANGE ORDER",
      "        100 Harbor Way",
      "        Portland, OR  97201                                                                                              NUMBER: CO-7",
      "                                                                                 CONTACT PHONE              DATE",
      "        TO    Harbor Trust",
      "                                                                                         555-0100                    3/10/26",
      "              1 Dock St",
      "              Portland, OR  97209",
      "                                                                                 JOB NAME/LOCATION",
      "                                                                                 Harbor Tower",
      "                                                                                 200 Pier Ave",
      "                                                                                 Portland, OR  97202",
      "                                                                                 CONTRACT/JOB NUMBER        JOB PHONE",
      "         We hereby agree to the change(s) or additional work specified below:",
      "                                                                                            J1                      555-0177",
      // The memo, then each detail line by its budget line's description and
      // cost type, its budget revision as it stands.
      "          Add a skylight",
      "          Framing labor (Labor cost)                                                                                          300.00",
      "          Lumber (Material cost)                                                                                              450.00",
      // Profit: the approved 1,000.00 - (300.00 + 450.00) = 250.00.
      "          Profit                                                                                                              250.00",
      // Two days of delay.
      "          This Change Order will delay the project completion date by 2 days.",
      "                            NOTE: This Change Order becomes part of and in conformance with the existing contract.",
      // The change order's approved 1,000.00.
      "         We Agree    hereby to make the change(s) specified above at this price.                                             1,000.00",
      // Previous: the revised total less this change order, 106,000.00 - 1,000.00
      // = 105,000.00.
      "         Date of agreement: _________________                                     PREVIOUS CONTRACT AMOUNT                 105,000.00",
      "         Authorized",
      // Revised: the original 100,000.00 + CO-5's 5,000.00 + CO-7's 1,000.00 =
      // 106,000.00.
      "                                                                                    REVISED CONTRACT TOTAL                 106,000.00",
      "         Signature ___________________________________________   (CONTRACTOR)",
      "         Payments will be made as follows:",
      "         On completion",
      "         Accepted                            The above prices and specifications of this Change Order are Authorized",
      "         satisfactory and are hereby accepted.  All work to be performed under same terms and",
      "         conditions as specified in original contract unless otherwise stipulated.",
      "                                                                                   Signature ______________________________________________",
      "                                                                                   Date of Acceptance: _________________",
  };
  EXPECT_TRUE(tlytest::samePage(want, pages.page(1)));
}

}  // namespace
