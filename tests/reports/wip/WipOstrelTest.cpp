// The Ostrel work in progress listing: the six cost types only, billed and
// received as stored, posted ledger rows under a date window, classification
// groups by the stored text; no export.
#include "Fixture.h"

// Runs the listing through the shared fixture and checks the text of the PDF it prints. SetUp
// stores two jobs with their cost lines, and each test then adjusts format_ and may add ledger
// rows. That must happen before printed() is called, since that call runs the report and returns
// its text. The first test expects the stored costs, the second the costs taken from the ledger.
extern "C" void PRINTJCWIPOSTREL();

namespace {

using namespace wiptest;

class WipOstrelTest : public WipFixture {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    format_.SummaryType = "E";
    job("J1", "Harbor Tower", "10000", "6000", "5000", "Commercial");
    line("J1", "01-100", "L", "1500", "2000");
    line("J1", "02-200", "M", "1000", "1500");
    line("J1", "03-300", "S", "500", "1000", "0", "0", "200");  // committed costs are not read
    line("J1", "09-900", "B", "100", "100");
    line("J1", "99-999", "X", "50", "0");  // another type counts nowhere
    job("J2", "Mill Street", "0");
    line("J2", "01-100", "L", "300", "300");
  }
  std::string printed(const char* shot = nullptr) {
    return printedPdf(rt::pdfFolder() + "/Work in Progress Report.pdf", shot,
                      [this](ui::Script s) { print(PRINTJCWIPOSTREL, "P211$PROGRESSWINDOW", s); });
  }
};

TEST_F(WipOstrelTest, StoredFiguresGroupedByClassification) {
  format_.PrintNotes = 1;
  format_.ECJournal = 1;
  format_.UDJournal1 = 1;
  format_.UDJournal2 = 2;
  format_.CompleteInProcess = "";
  const std::string text = printed("wip_ostrel");
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Work in Progress Listing"), std::string::npos) << text;
  EXPECT_LT(at("Labor"), at("Materials"));
  EXPECT_LT(at("Materials"), at("Subcontracts"));
  EXPECT_LT(at("Subcontracts"), at("General"));
  EXPECT_LT(at("General"), at("Cost Totals"));
  EXPECT_LT(at("Cost Totals"), at("Percent"));
  // J2 has no classification: its group sorts first, captioned " Totals:".
  EXPECT_LT(at("Mill Street"), at("Commercial"));
  EXPECT_NE(at("Commercial Totals:"), std::string::npos);
  // J1's costs are 1,500 + 1,000 + 500 + 100; the X line would make it 3,150 and the committed 200
  // would make it 3,300.
  EXPECT_NE(at("3,100.00"), std::string::npos) << "the six types only, no committed costs";
  // The budgets of the same four lines: 2,000 + 1,500 + 1,000 + 100.
  EXPECT_NE(at("4,600.00"), std::string::npos);
  // Margin on the contract: (10,000 - 4,600) / 10,000.
  EXPECT_NE(at("54.0%"), std::string::npos);
  // Margin on the billings: (6,000 - 3,100) / 6,000 = 48.33%.
  EXPECT_NE(at("48.3%"), std::string::npos);
  // J1's 3,100 plus J2's 300.
  EXPECT_NE(at("3,400.00"), std::string::npos) << "grand cost total";
  EXPECT_EQ(at("Cost to Date includes Committed Costs"), std::string::npos);
  EXPECT_EQ(at("Costs Include Unposted"), std::string::npos) << "its figures take no unposted document";
  EXPECT_EQ(preview_->runs, 1);
}

TEST_F(WipOstrelTest, DateWindowTakesPostedLedgerRows) {
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(3, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  format_.SelectedJobs = 1;
  format_.JobFrom = "J1";
  format_.JobTo = "J1";
  ledger("J1", "J/C", "01-100", "L", 3, "100");
  ledger("J1", "A/P", "01-100", "L", 3, "50", "D", 0, "0", 0);  // not posted
  // A credit lowers cost, so materials print as -20.00.
  ledger("J1", "A/P", "02-200", "M", 3, "20", "C");
  // One day past DateTo; if counted, materials would come to 50.00.
  ledger("J1", "A/P", "02-200", "M", 3, "70", "D", rt::DATE(4, 1, 2026));  // after the window
  ledger("J1", "A/P", "99-999", "X", 3, "40");
  const std::string text = printed();
  EXPECT_NE(text.find("-20.00"), std::string::npos) << text;
  // Labor 100 less the materials credit of 20; the stored 3,100 plays no part.
  EXPECT_NE(text.find("80.00"), std::string::npos);
  EXPECT_NE(text.find("6,000.00"), std::string::npos) << "billed as stored";
  // (6,000 - 80) / 6,000 = 98.67%: stored billings set against windowed cost.
  EXPECT_NE(text.find("98.7%"), std::string::npos);
}

}  // namespace
