// The contract and change-order documents end to end: the print (standard
// and G701 draw form) and the workbook, as the job form, the subcontract
// window and the change-order forms start them.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <filesystem>
#include <fstream>

#include "frame/ChangeOrderDocument.h"
#include "ui/OpenFile.h"
#include "reports/documents/ChangeOrderDocumentData.h"
#include "reports/documents/FormSpreadsheet.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/Workbook.h"

// Runs the document entries as the forms do: JOBFIELD, DECIMALVARIABLE and REPORTFILTER choose the
// document, its row and its options, and ChangeOrderPrintHandOver carries the records of an open
// form. The fixture builds one job with its vendor, subcontract and budget lines, and the tests
// add change orders and details to it. Print tests mostly go through printed(), which returns the
// PDF's text to search; workbook tests run JCFORMSPREADSHEET and read the XML inside the saved
// file. The choosing globals outlive a run, so SetUp clears them, and a test that runs several
// reports sets DECIMALVARIABLE again before each.
extern "C" void PRINTCHANGEORDER();
extern "C" void PRINTCHANGEORDERG701();
extern "C" void JCFORMSPREADSHEET();

namespace {

namespace fs = std::filesystem;
using doctest::add;
using doctest::dec;
using namespace tlyjc;

// All rows belong to job J1, whose contract starts at 100,000. The sums handed to header() are
// worked from that figure, so a change to the job's contract breaks the expectations of nearly all
// the change-order tests.
class ChangeOrderDocumentTest : public doctest::DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    zentrovaBuilders();
    add(APVENDOR, [] {
      APV.VendorID = 20;
      APV.VendorName = "Stone;Sam";
      APV.Address = "9 Quarry Rd";
      APV.City = "Salem";
      APV.State = "OR";
      APV.Zip = "97301";
      APV.Phone = "555-0120";
      APV.Email = "sam@stone.example";
    });
    harborTrust([] { ARC.Address2 = "Suite 4"; });
    harborTower([] {
      JCH.BillingType = "A";
      // The architect's name and address are looked for on the G701 draw form ("Lark Design",
      // "Eugene, OR 97401").
      JCH.ArchitectName = "Lark Design";
      JCH.ArchitectAddress = "3 Elm St";
      JCH.ArchitectCity = "Eugene";
      JCH.ArchitectState = "OR";
      JCH.ArchitectZip = "97401";
      JCH.ArchitectContractDate = rt::DATE(1, 15, 2026);
    });
    // The first two lines are the combined contract of vendor 20: 10,700 + 2,000 = 12,700. The
    // other two each miss it on one point alone, 05-300 by its vendor and 05-400 by its type, so a
    // lost condition shows up as that line's text in the print.
    subcontract("05-100", "S", 20, "10700", "Frame walls|Hang doors");
    subcontract("05-200", "S", 20, "2000", "Roof trusses");
    subcontract("05-300", "S", 21, "999", "Other vendor");
    subcontract("05-400", "M", 20, "888", "Materials of the vendor");
    // These descriptions name the change-order details: mask "01-100L" prints as "Framing labor
    // (Labor cost)", "02-200M" as "Lumber (Material cost)".
    budget("J1", "01-100", "L", "Framing labor");
    budget("J1", "02-200", "M", "Lumber");
    // Globals keep their values between tests of one process, so each test starts from cleared
    // ones and sets just what its document needs.
    JOBFIELD = "";
    REPORTFILTER = "";
    DECIMALVARIABLE = rt::Decimal(0);
    CurrentBudget.set(rt::Decimal(0));
    // Some tests hand over a document with fromForm set; left in place, it could be printed by the
    // next test instead of the stored row.
    ChangeOrderPrintHandOver.set({});
    // "true" is the command that does nothing and succeeds, so a saved workbook starts no desktop
    // program during the tests.
    ui::SetDesktopOpener("true");
  }
  void TearDown() override {
    // The opener is set through a free function and outlives the fixture object, so it is replaced
    // here before the base class tears down.
    ui::SetDesktopOpener("");
    DocumentsTest::TearDown();
  }

  // Adds one cost line of the job. Code and type appear three ways: in their own fields, joined as
  // the EntryMask ("05-100S") that change-order details refer to, and in the RecordID that
  // REPORTFILTER names. A "|" in the memo marks a line break for the print.
  void subcontract(const char* code, const char* type, std::int32_t vendor, const char* amount, const char* memo) {
    add(JCCOST, [&] {
      JCC.JobID = "J1";
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = recordId(code, type);
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = std::string("Line ") + code;
      JCC.VendorNo = vendor;
      JCC.CurrentBudget = dec(amount);
      JCC.Memo = memo;
      JCC.PaymentDescription = "Net 30";
      JCC.ContractDate = rt::DATE(2, 1, 2026);
    });
  }
  // Builds the cost line's fixed-width key. FString<10> pads the job and the code to ten
  // characters each, then come the type and three blanks: 24 characters for a one-letter type. The
  // same function serves the stored row and the filter, so the two agree to the last blank.
  static std::string recordId(const char* code, const char* type) {
    return rt::FString<10>("J1").str() + rt::FString<10>(code).str() + type + "   ";
  }
  // Stores a change order exactly as given. newSum is not worked out here: the caller passes the
  // contract after the change, for example 106000 for 1,000 on top of 105,000. Negative days
  // shorten the contract time.
  void header(std::int32_t coid, const char* id, const char* status, const char* approved, const char* newSum,
              rt::Date date, const char* memo = "", int days = 0) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = "J1";
      JCCOH.ChangeOrderID = id;
      JCCOH.Status = status;
      JCCOH.ApprovedAmt = dec(approved);
      JCCOH.NewContractSum = dec(newSum);
      JCCOH.OriginationDate = date;
      JCCOH.Memo = memo;
      JCCOH.ApprovedTime = rt::Decimal(days);
      JCCOH.PaymentDescription = "On completion";
    });
  }
  // The job's one approved change order before those the tests print:
  // 5,000 on 03/01/26, so the contract stands at 105,000 after it.
  void earlierApproved() { header(5, "CO-5", "Approved", "5000", "105000", rt::DATE(3, 1, 2026)); }
  // Adds one line to change order coid. The mask is cost code and type run together ("01-100L")
  // and has to match a line added by budget() or subcontract() if the print is to find its
  // description or vendor. The number is what a subcontract change order prints as its own.
  void detail(std::int32_t codid, std::int32_t coid, const char* mask, const char* amount, const char* number = "") {
    add(JCCOD, [&] {
      JCCOD.CODID = codid;
      JCCOD.COID = coid;
      JCCOD.JobID = "J1";
      JCCOD.CostCode = mask;
      JCCOD.BudgetRevisionAmt = dec(amount);
      JCCOD.SubChangeOrderNumber = number;
      JCCOD.Specs = "Add blocking";
    });
  }

  // Runs PRINTCHANGEORDER (or `report`) and makes its PDF: the text of it.
  std::string printed(const char* pdfName, const char* shot, void (*report)() = PRINTCHANGEORDER,
                      const char* progress = "P529$PROGRESSWINDOW") {
    // Set before the report starts, because the preview opens inside report(). Entry 1 of the
    // preview's choices is the one that makes the PDF, which brings up the file dialog scripted
    // below.
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string pdf = rt::pdfFolder() + "/" + pdfName;
    // An earlier run may have left a PDF of this name; with it gone, the file found afterwards
    // must come from this run.
    fs::remove(pdf);
    ui::Script s;
    // The progress window differs by entry: P529 for PRINTCHANGEORDER, P792 for
    // PRINTCHANGEORDERG701. A caller that passes another report has to pass its window too.
    s.allow(progress);
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    {
      ui::HeadlessDriver d(s);
      report();
      EXPECT_TRUE(d.ok()) << d.report();
    }
    // Without a PDF the caller gets an empty text and carries on. Expectations that something is
    // absent would hold on it, so the failure is recorded here.
    if (!fs::exists(pdf)) {
      ADD_FAILURE() << "no PDF " << pdf;
      return {};
    }
    picture(pdf, shot);
    return tlytest::pdfText(pdf);
  }
  static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
  // The text's line from `caption` on.
  static std::string lineOf(const std::string& text, const std::string& caption) {
    // Takes the first occurrence of the caption. A missing one comes back as a "missing:" text,
    // which holds no amount and shows up in the failure. On a last line without a newline, find
    // gives npos, the length stays far past the end, and substr stops at the end of the text.
    const auto at = text.find(caption);
    if (at == std::string::npos) return std::string("missing: ") + caption;
    return text.substr(at, text.find('\n', at) - at);
  }
};

// One subcontract line: its memo broken at "|", its price, the vendor as
// recipient ("Stone;Sam" reads "Sam Stone").
TEST_F(ChangeOrderDocumentTest, ContractSingleLine) {
  JOBFIELD = "Contract";
  DECIMALVARIABLE = rt::Decimal(1);
  // A single contract is named by the cost line's whole key, blanks included.
  REPORTFILTER = recordId("05-100", "S");
  const std::string text = printed("Contract.pdf", "document_contract");
  EXPECT_TRUE(has(text, "CONTRACT")) << text;
  EXPECT_TRUE(has(text, "We hereby agree to perform the work specified below:"));
  EXPECT_TRUE(has(text, "Sam Stone"));
  EXPECT_TRUE(has(text, "Salem, OR 97301"));
  EXPECT_TRUE(has(text, "Portland, OR 97201")) << "the company's blank second line takes its city line";
  EXPECT_LT(text.find("Frame walls"), text.find("Hang doors"));
  // The bar is a break mark in the stored memo and must not reach the page.
  EXPECT_EQ(text.find("Frame walls|"), std::string::npos);
  EXPECT_TRUE(has(text, "10,700.00"));
  EXPECT_TRUE(has(text, "CONTRACT PRICE"));
  EXPECT_FALSE(has(text, "REVISED CONTRACT TOTAL"));
  EXPECT_TRUE(has(text, "Net 30"));
  EXPECT_TRUE(has(text, "are hereby accepted."));
}

// Combined: every subcontract line of the vendor in the job, the price
// their sum; another vendor's line and another type are left out.
TEST_F(ChangeOrderDocumentTest, ContractCombined) {
  JOBFIELD = "Contract";
  // The word is padded to ten characters and the key of one line follows it. That line, 05-100,
  // supplies the job and vendor; 05-200 comes in through them without being named.
  REPORTFILTER = "Combined  " + recordId("05-100", "S");
  const std::string text = printed("Contract.pdf", "document_contract_combined");
  EXPECT_LT(text.find("(05-100S) Line 05-100"), text.find("(05-200S) Line 05-200")) << text;
  EXPECT_TRUE(has(text, "Roof trusses"));
  EXPECT_FALSE(has(text, "Other vendor"));
  EXPECT_FALSE(has(text, "Materials of the vendor"));
  // 10,700 + 2,000. With the other vendor's 999 or the material line's 888 added, the sum would
  // differ.
  EXPECT_TRUE(has(text, "12,700.00"));
}

// The owner change order with its detail list: the two lines with their
// type captions and a "Profit" line of 1,000 - (300 + 400).
TEST_F(ChangeOrderDocumentTest, OwnerChangeOrderWithDetail) {
  earlierApproved();
  // The contract stood at 105,000 after CO-5, so 1,000 more makes 106,000. One day is printed in
  // words ("one day"), other counts as a figure ("3 days").
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Add a skylight", 1);
  detail(70, 7, "01-100L", "300");
  detail(71, 7, "02-200M", "400");
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(7);
  REPORTFILTER = "Include Detail";
  const std::string text = printed("ChangeOrder.pdf", "document_owner_detail");
  EXPECT_TRUE(has(text, "CHANGE ORDER")) << text;
  EXPECT_TRUE(has(text, "NUMBER: CO-7"));
  EXPECT_TRUE(has(text, "Harbor Trust"));
  EXPECT_TRUE(has(text, "Add a skylight"));
  EXPECT_TRUE(has(text, "Framing labor (Labor cost)"));
  EXPECT_TRUE(has(text, "Lumber (Material cost)"));
  EXPECT_LT(text.find("Lumber (Material cost)"), text.find("Profit"));
  EXPECT_TRUE(has(text, "This Change Order will delay the project completion date by one day."));
  // Previous 106,000 - 1,000; revised 106,000.
  EXPECT_TRUE(has(text, "105,000.00"));
  EXPECT_TRUE(has(text, "106,000.00"));
  EXPECT_TRUE(has(text, "NOTE: This Change Order becomes part of and in conformance with the existing contract."));
}

// From the change-order form: its edited change order (approved 700 now),
// no profit line; nothing read from the stored row.
TEST_F(ChangeOrderDocumentTest, OwnerChangeOrderFromTheForm) {
  // The stored row differs from the form's copy in amount, sum and memo, so a value taken from the
  // file instead of the form would show.
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Stored memo");
  detail(70, 7, "01-100L", "300");
  detail(71, 7, "02-200M", "400");
  ChangeOrderDocument doc;
  doc.fromForm = true;
  db::OPEN(JCCOH);
  // GET reads by the key value already in the buffer, so COID is set first. The edits below go to
  // doc.header and are not written back: the file keeps 1,000 and "Stored memo".
  JCCOH.COID = 7;
  db::GET(JCCOH, JCCOH_KEYCOID);
  db::CLOSE(JCCOH);
  doc.header = JCCOH;
  // 700 is just the two details, 300 + 400, which leaves nothing over for a "Profit" line.
  doc.header.ApprovedAmt = dec("700");
  doc.header.NewContractSum = dec("105700");
  doc.header.Memo = "Edited memo";
  ChangeOrderPrintHandOver.set(doc);
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(7);
  REPORTFILTER = "Include Detail";
  const std::string text = printed("ChangeOrder.pdf", "document_owner_form");
  EXPECT_TRUE(has(text, "Edited memo")) << text;
  EXPECT_FALSE(has(text, "Stored memo"));
  EXPECT_FALSE(has(text, "Profit"));
  EXPECT_TRUE(has(text, "105,700.00"));
}

// No memo, no list, three days: the delay sentence, then a line of ".".
TEST_F(ChangeOrderDocumentTest, OwnerChangeOrderDelayOnly) {
  // An amount of 0 leaves the contract at its original 100,000; the days are all this change order
  // alters.
  header(8, "CO-8", "Approved", "0", "100000", rt::DATE(3, 11, 2026), "", 3);
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(8);
  const std::string text = printed("ChangeOrder.pdf", "document_owner_delay");
  EXPECT_TRUE(has(text, "This Change Order will delay the project completion date by 3 days.")) << text;
}

// A subcontract change order of 500: 10,700 on entry, a later approved one
// of 200 taken out, a later pending one left in: 10,000 / 500 / 10,500.
TEST_F(ChangeOrderDocumentTest, SubcontractChangeOrder) {
  // The headers carry zero sums because the figures of this document come from the detail lines
  // and CurrentBudget. What matters in them is status and date: CO-11 is approved and dated after
  // CO-10, CO-12 is dated later still but pending.
  header(10, "CO-10", "Approved", "0", "0", rt::DATE(3, 10, 2026));
  header(11, "CO-11", "Approved", "0", "0", rt::DATE(3, 12, 2026));
  header(12, "CO-12", "Pending", "0", "0", rt::DATE(3, 13, 2026));
  detail(100, 10, "05-100S", "500", "SC-1");
  detail(101, 11, "05-100S", "200");
  detail(102, 12, "05-100S", "300");
  // As the change-order detail form hands it over.
  ChangeOrderDocument doc;
  doc.fromForm = true;
  db::OPEN(JCCOH);
  JCCOH.COID = 10;
  db::GET(JCCOH, JCCOH_KEYCOID);
  db::CLOSE(JCCOH);
  doc.header = JCCOH;
  db::OPEN(JCCOD);
  JCCOD.CODID = 100;
  db::GET(JCCOD, JCCOD_KEYCODID);
  db::CLOSE(JCCOD);
  // A subcontract document needs both records, the change order for its header and the one detail
  // line it is about.
  doc.line = JCCOD;
  ChangeOrderPrintHandOver.set(doc);
  JOBFIELD = "Subcontrac";
  // Here the id is that of the detail line (CODID 100), where the owner documents take the change
  // order's COID.
  DECIMALVARIABLE = rt::Decimal(100);
  // The budget already includes the change orders. Taking out CO-11's later 200 gives the revised
  // 10,500, and taking out this one's 500 gives the previous 10,000. If the pending 300 were taken
  // out as well, they would be 10,200 and 9,700.
  CurrentBudget.set(dec("10700"));
  const std::string text = printed("SubcontractChangeOrder.pdf", "document_subcontract_change_order");
  EXPECT_TRUE(has(text, "NUMBER: SC-1")) << text;
  EXPECT_TRUE(has(text, "10,000.00"));
  EXPECT_TRUE(has(text, "500.00"));
  EXPECT_TRUE(has(text, "10,500.00"));
  EXPECT_TRUE(has(text, "Sam Stone"));
  EXPECT_TRUE(has(text, "Add blocking"));
  EXPECT_TRUE(has(text, "Portland, OR 97202")) << "the job's city line";
}

// The G701 draw form, caption by caption: 100,000 original, 5,000 before,
// 105,000 prior, decreased by 2,000 (no sign), 103,000 new, time unchanged.
TEST_F(ChangeOrderDocumentTest, DrawFormG701) {
  earlierApproved();
  header(20, "CO-20", "Approved", "-2000", "103000", rt::DATE(3, 14, 2026), "Delete the canopy");
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(20);
  // "Draw" turns the owner change order of PRINTCHANGEORDER into the G701 form.
  REPORTFILTER = "Draw";
  const std::string text = printed("ChangeOrder.pdf", "document_g701_draw");
  // The report clears the filter it was given, so the next document does not come out as a draw
  // form by accident.
  EXPECT_EQ(REPORTFILTER.clip(), "");
  // Amounts are looked for on their caption's own line. A search of the whole page would accept
  // 105,000.00 beside the wrong caption.
  auto line = [&](const std::string& caption) { return lineOf(text, caption); };
  EXPECT_TRUE(has(line("The original Contract Sum"), "100,000.00")) << text;
  EXPECT_TRUE(has(line("The net change by previously authorized Change Orders"), "5,000.00"));
  EXPECT_TRUE(has(line("The Contract Sum prior to this Change Order was"), "105,000.00"));
  EXPECT_TRUE(has(line("The Contract Sum will be decreased by"), "2,000.00"));
  // The wording already says "decreased", so the amount is printed without its sign. The check
  // above must come with this one: a missing caption has no "-2,000.00" either.
  EXPECT_FALSE(has(line("The Contract Sum will be decreased by"), "-2,000.00"));
  EXPECT_TRUE(has(line("The new Contract Sum, including this Change Order will be"), "103,000.00"));
  EXPECT_TRUE(has(text, "The Contract Time will be unchanged"));
  // A changed time prints its count in brackets, as "(3) days"; an unchanged one prints none.
  EXPECT_FALSE(has(text, ") days"));
  for (const char* caption : {"Change Order", "CONTRACT INFORMATION:", "CHANGE ORDER INFORMATION:", "Contract For:",
                              "Change Order Number:", "CONTRACTOR:", "ARCHITECT:", "OWNER:", "PROJECT:",
                              "THE CONTRACT IS CHANGED AS FOLLOWS:", "(name and address)",
                              "NOT VALID UNTIL SIGNED BY THE ARCHITECT, CONTRACTOR AND OWNER.", "SIGNATURE",
                              "PRINTED NAME AND TITLE", "Lark Design", "Eugene, OR 97401", "Delete the canopy"})
    EXPECT_TRUE(has(text, caption)) << caption;
  EXPECT_FALSE(has(text, "We hereby agree"));
}

// An internal change order moves budgets, never the contract: on every
// owner document the contract sum stands as the approved change orders
// before it left it (100,000 + 5,000), unchanged by its 7,840, and the
// approved one after it is not in.
TEST_F(ChangeOrderDocumentTest, AnInternalChangeOrderLeavesTheContractSumUnchanged) {
  earlierApproved();
  // The stored sums are as if the internal amount did count: 105,000 + 7,840 = 112,840, and 2,000
  // more for CO-12 gives 114,840. A document that printed the stored sum, or the job's latest one,
  // would show one of them.
  header(9, "CO-9", "Internal", "7840", "112840", rt::DATE(3, 10, 2026), "Value engineering credit");
  header(12, "CO-12", "Approved", "2000", "114840", rt::DATE(3, 20, 2026), "Later scope");
  JOBFIELD = "Owner";
  // One way of printing the owner document per row. Filter, entry and progress window belong
  // together: a wrong window name leaves the script without leave for the window that opens.
  struct Case {
    const char* name;
    const char* filter;
    void (*report)();
    const char* progress;
  } cases[] = {
      {"document_g701_internal", "Draw", PRINTCHANGEORDER, "P529$PROGRESSWINDOW"},
      {"document_g701_layout_internal", "", PRINTCHANGEORDERG701, "P792$PROGRESSWINDOW"},
      {"document_owner_internal", "", PRINTCHANGEORDER, "P529$PROGRESSWINDOW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on each pass because a report may change its globals; the draw form, for one, clears
    // REPORTFILTER.
    DECIMALVARIABLE = rt::Decimal(9);
    REPORTFILTER = c.filter;
    const std::string text = printed("ChangeOrder.pdf", c.name, c.report, c.progress);
    EXPECT_TRUE(has(text, "Value engineering credit")) << text;
    EXPECT_TRUE(has(text, "105,000.00"));
    for (const char* never : {"7,840.00", "112,840.00", "114,840.00", "increased by", "decreased by"})
      EXPECT_FALSE(has(text, never)) << never;
    // The two G701 forms spell out the earlier changes and the prior sum; the plain owner document
    // has no such captions. The name is wrapped in a string so that its text is compared, not its
    // address.
    if (std::string(c.name) != "document_owner_internal") {
      auto line = [&](const std::string& caption) { return lineOf(text, caption); };
      EXPECT_TRUE(has(line("The net change by previously authorized Change Orders"), "5,000.00"));
      EXPECT_TRUE(has(line("The Contract Sum prior to this Change Order was"), "105,000.00"));
      EXPECT_TRUE(has(text, "The Contract Sum will be unchanged"));
      EXPECT_TRUE(has(line("The new Contract Sum"), "105,000.00"));
    }
  }
  // The workbook: change 0, previous and revised 105,000.
  GLO.TEMPPATH = dir_.file("temp");
  PDFPATH = dir_.file("PDF");
  DECIMALVARIABLE = rt::Decimal(9);
  REPORTFILTER = "";
  ui::Script s;
  // The workbook route has a window and a closing message of its own, so it is scripted here
  // instead of through printed().
  s.allow("Creating Spreadsheet").answer(1, "The spreadsheet was saved as");
  {
    ui::HeadlessDriver d(s);
    JCFORMSPREADSHEET();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // An .xlsx file is a ZIP archive, and unzip -p writes one member to the output. Numbers stand in
  // the sheet unformatted, hence 105000 with no comma.
  const std::string sheet =
      tlytest::commandOutput("unzip -p '" + dir_.file("PDF/Owner Change Order.xlsx") + "' xl/worksheets/sheet1.xml");
  EXPECT_TRUE(has(sheet, "<v>105000</v>")) << sheet.substr(0, 600);
  EXPECT_FALSE(has(sheet, "<v>7840</v>"));
  EXPECT_FALSE(has(sheet, "<v>112840</v>"));
}

// A change order without a memo prints on the draw form as the host's own
// G701 entry prints it: the form with its sums, the memo a line of ".".
TEST_F(ChangeOrderDocumentTest, ChangeOrderWithoutMemoPrintsOnBothG701Forms) {
  earlierApproved();
  header(22, "CO-22", "Approved", "1200", "106200", rt::DATE(3, 14, 2026), "");
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(22);
  REPORTFILTER = "Draw";
  const std::string draw = printed("ChangeOrder.pdf", "document_g701_draw_no_memo");
  EXPECT_TRUE(has(draw, "The Contract Sum will be increased by")) << draw;
  EXPECT_TRUE(has(draw, "106,200.00"));  // 105,000 + 1,200
  // The second entry gets the id again. The filter needs no new value, as the draw form has
  // cleared it.
  DECIMALVARIABLE = rt::Decimal(22);
  const std::string own =
      printed("ChangeOrder.pdf", "document_g701_layout_no_memo", PRINTCHANGEORDERG701, "P792$PROGRESSWINDOW");
  EXPECT_TRUE(has(own, "The Contract Sum will be increased by")) << own;
  EXPECT_TRUE(has(own, "106,200.00"));
}

// A decrease of three days on the draw form.
TEST_F(ChangeOrderDocumentTest, DrawFormDaysDecreased) {
  // The sign goes into the wording: -3 prints as "decreased by" and "(3) days". CO-5 is not added
  // here, so the sum is 100,000 + 1,500.
  header(21, "CO-21", "Approved", "1500", "101500", rt::DATE(3, 14, 2026), "Shorter schedule", -3);
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(21);
  REPORTFILTER = "Draw";
  const std::string text = printed("ChangeOrder.pdf", "document_g701_days");
  EXPECT_TRUE(has(text, "The Contract Time will be decreased by")) << text;
  EXPECT_TRUE(has(text, "(3) days"));
  EXPECT_TRUE(has(text, "The Contract Sum will be increased by"));
}

// The G701 layout of its own prints the owner change order whose id it is
// handed.
TEST_F(ChangeOrderDocumentTest, G701Layout) {
  earlierApproved();
  header(20, "CO-20", "Approved", "-2000", "103000", rt::DATE(3, 14, 2026), "Delete the canopy");
  // The id is enough for this entry; JOBFIELD and REPORTFILTER stay as SetUp left them.
  DECIMALVARIABLE = rt::Decimal(20);
  const std::string text =
      printed("ChangeOrder.pdf", "document_g701_layout", PRINTCHANGEORDERG701, "P792$PROGRESSWINDOW");
  EXPECT_TRUE(has(text, "Delete the canopy")) << text;
  EXPECT_TRUE(has(text, "The Contract Sum will be decreased by"));
  EXPECT_TRUE(has(text, "103,000.00"));
  EXPECT_TRUE(has(text, "OWNER"));
}

// A change order that is not there prints nothing: the counted message.
TEST_F(ChangeOrderDocumentTest, MissingChangeOrderPrintsNothing) {
  JOBFIELD = "Owner";
  // No row has id 99. printed() is not used, since it counts a missing PDF as a failure.
  DECIMALVARIABLE = rt::Decimal(99);
  ui::Script s;
  s.allow("P529$PROGRESSWINDOW");
  s.answer(1, "The primary file has no records!");
  ui::HeadlessDriver d(s);
  PRINTCHANGEORDER();
  EXPECT_TRUE(d.ok()) << d.report();
}

// An earlier report's PDF request does not bring the file dialog up.
TEST_F(ChangeOrderDocumentTest, EarlierPdfRequestIsNotThisOne) {
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Add a skylight");
  // Stands for the request an earlier report left behind. The script holds no answer for a file
  // dialog, so one that came up would make d.ok() false, and the single preview run shows the
  // document took its usual way.
  PdfRequested = 1;
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(7);
  ui::Script s;
  s.allow("P529$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  PRINTCHANGEORDER();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(preview_->runs, 1);
}

// The document's preview, titled as a user names it: flags 8 (+16 at zoom
// 1), "Export This Report" (a change order is no invoice) with "~TLYAR.TXT"
// at zoom 0 and 1 and "~TLYJC.TXT" above; zoom 2 is stored back as 100.
TEST_F(ChangeOrderDocumentTest, PreviewChoicesByZoom) {
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Add a skylight");
  struct Case {
    int zoom;
    int flags;
    const char* caption;
    const char* file;
    int zoomAfter;
  };
  for (const Case& c : {Case{0, 8, "Export This Report", "~TLYAR.TXT", 0},
                        Case{1, 24, "Export This Report", "~TLYAR.TXT", 1},
                        Case{2, 8, "Export This Report", "~TLYJC.TXT", 100}}) {
    GLO.PREVIEWZOOM = static_cast<std::uint8_t>(c.zoom);
    report::PreviewRequest seen;
    // The request is copied out while the preview session is running, to be examined after the
    // report returns. The lambda refers to this pass's own variable, so it is set anew for each
    // case.
    preview_->act = [&](report::PreviewSession& s) { seen = s.request(); };
    JOBFIELD = "Owner";
    DECIMALVARIABLE = rt::Decimal(7);
    ui::Script s;
    s.allow("P529$PROGRESSWINDOW");
    ui::HeadlessDriver d(s);
    PRINTCHANGEORDER();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(seen.title, "Change Order") << c.zoom;
    EXPECT_EQ(seen.zoomFlags, c.flags) << c.zoom;
    // Stops the test here if the count is off, because the third choice is indexed next.
    ASSERT_EQ(seen.choices.size(), 3u);
    EXPECT_EQ(seen.choices[2].text, c.caption) << c.zoom;
    EXPECT_EQ(seen.textFile, c.file) << c.zoom;
    EXPECT_EQ(GLO.PREVIEWZOOM, c.zoomAfter);
  }
  // The zoom is a global that SetUp above does not reset, and the last case leaves it at 100.
  GLO.PREVIEWZOOM = 0;
}

// The workbook read back from the file: values, merges, widths and styles.
TEST_F(ChangeOrderDocumentTest, WorkbookOfAnOwnerChangeOrder) {
  earlierApproved();
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Add a skylight", 3);
  detail(70, 7, "01-100L", "300");
  detail(71, 7, "02-200M", "400");
  // saved where the user's PDFs go (made when missing), not in the
  // temporary folder
  GLO.TEMPPATH = dir_.file("temp");
  PDFPATH = dir_.file("PDF");
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(7);
  REPORTFILTER = "Include Detail";
  const std::string book = dir_.file("PDF/Owner Change Order.xlsx");
  ui::Script s;
  s.allow("Creating Spreadsheet").answer(1, "The spreadsheet was saved as");
  {
    ui::HeadlessDriver d(s);
    JCFORMSPREADSHEET();
    EXPECT_TRUE(d.ok()) << d.report();
    // The count is asserted before the first message is indexed.
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, "The spreadsheet was saved as " + book + ".");
  }
  EXPECT_FALSE(fs::exists(dir_.file("temp/Owner Change Order.xlsx")));
  ASSERT_TRUE(fs::exists(book));
  // After a successful save this global holds the full path of the workbook; the tests of a
  // refused or failed one expect it empty.
  EXPECT_EQ(documents::SpreadsheetFileName, book);
  // The workbook keeps its parts in separate members: numbers, merges and sizes in the sheet, the
  // texts in the shared strings, fonts and borders in the styles. Each check below has to search
  // the right one.
  const std::string sheet = tlytest::commandOutput("unzip -p '" + book + "' xl/worksheets/sheet1.xml");
  const std::string strings = tlytest::commandOutput("unzip -p '" + book + "' xl/sharedStrings.xml");
  const std::string styles = tlytest::commandOutput("unzip -p '" + book + "' xl/styles.xml");
  for (const char* m : {"E1:F1", "C20:F20", "B18:F18", "D23:E23", "D24:E24", "B23:C24", "E27:F27"})
    EXPECT_TRUE(has(sheet, std::string("ref=\"") + m + "\"")) << m;
  EXPECT_TRUE(has(sheet, "<row r=\"20\"")) << sheet.substr(0, 400);
  EXPECT_TRUE(has(sheet, "ht=\"316\""));
  EXPECT_TRUE(has(sheet, "ht=\"53.25\""));
  // Matched up to the decimal point, so the digits after it are free to vary.
  EXPECT_TRUE(has(sheet, "width=\"43.")) << "column C";
  for (const char* t : {"CHANGE ORDER", "NUMBER:", "CO-7", "Harbor Trust", "Harbor Tower", "03/10/26",
                        "PREVIOUS CONTRACT AMOUNT", "Payments will be made as follows:", "On completion"})
    EXPECT_TRUE(has(strings, t)) << t;
  EXPECT_TRUE(has(strings, "Framing labor (Labor cost)"));
  EXPECT_TRUE(has(strings, "Profit"));
  EXPECT_TRUE(has(strings, "This Change Order will delay the project completion date by 3 days."));
  EXPECT_TRUE(has(sheet, "<v>1000</v>"));
  EXPECT_TRUE(has(sheet, "<v>105000</v>"));
  EXPECT_TRUE(has(sheet, "<v>106000</v>"));
  EXPECT_TRUE(has(styles, "<sz val=\"28\"/>"));
  EXPECT_TRUE(has(styles, "wrapText=\"1\""));
  EXPECT_TRUE(has(styles, "vertical=\"top\""));
  EXPECT_TRUE(has(styles, "<left style=\"thin\""));
  EXPECT_TRUE(has(styles, "patternFill patternType=\"solid\""));
  // It prints as one page, not cut across four.
  EXPECT_TRUE(has(sheet, "<pageSetUpPr fitToPage=\"1\"/>")) << sheet.substr(0, 400);
  // Comes after the checks on the file itself, so these count even where LibreOffice is absent;
  // only the page count is skipped.
  if (tlytest::sofficeProgram().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: the workbook was not printed";
  const std::string out = dir_.file("lo");
  fs::create_directories(out);
  // Home folder and profile both point into the test's own folder, so the conversion does not
  // touch the user's LibreOffice settings or clash with a running copy. The quotes keep the blanks
  // in the file name together.
  tlytest::commandOutput("HOME='" + out + "' '" + tlytest::sofficeProgram() + "' -env:UserInstallation=file://" + out +
                         "/profile --headless --norestore --convert-to pdf --outdir '" + out + "' '" + book + "' 2>&1");
  const std::string info = tlytest::commandOutput("pdfinfo '" + out + "/Owner Change Order.pdf' 2>&1");
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // "Pages:" is six characters long; stoi skips the blanks after it and reads the number.
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
}

// A detail longer than the memo cell holds is refused whole with the reason:
// no workbook with lines cut off. 300 lines of about 160 characters each
// come to about 48,000, past the cell's 32,767.
TEST_F(ChangeOrderDocumentTest, ADetailLongerThanTheMemoCellIsRefusedNotCut) {
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Add a skylight", 3);
  for (int i = 0; i < 300; ++i) detail(1000 + i, 7, "01-100L", "1");
  GLO.TEMPPATH = dir_.path();
  // An earlier test may have left a path here. Cleared first, it can be empty at the end only if
  // this run stored none.
  documents::SpreadsheetFileName.clear();
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(7);
  REPORTFILTER = "Include Detail";
  ui::Script s;
  s.allow("Creating Spreadsheet");
  // The script picks the message out by a phrase from its middle; the checks below fix its
  // beginning and its end.
  s.answer(1, "The memo with its detail comes to ");
  {
    ui::HeadlessDriver d(s);
    JCFORMSPREADSHEET();
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(d.messages().size(), 1u);
    const std::string& text = d.messages()[0].text;
    // rfind from position 0 can match at the start alone, so this tests what the message begins
    // with.
    EXPECT_EQ(text.rfind("Unable to create Microsoft Excel spreadsheet.", 0), 0u) << text;
    EXPECT_NE(text.find(" characters, and the workbook's memo cell holds 32,767."), std::string::npos) << text;
    EXPECT_NE(text.find("Print the document to have every line."), std::string::npos) << text;
  }
  EXPECT_TRUE(documents::SpreadsheetFileName.empty());
  EXPECT_FALSE(fs::exists(dir_.file("Owner Change Order.xlsx")));
}

// A workbook that cannot be written says so and opens nothing.
TEST_F(ChangeOrderDocumentTest, UnwritableWorkbook) {
  header(7, "CO-7", "Approved", "1000", "106000", rt::DATE(3, 10, 2026), "Add a skylight");
  // With an ordinary file named "plain", the folder plain/PDF cannot be made for any user,
  // whatever the permissions.
  std::ofstream(dir_.file("plain")) << "not a folder";
  PDFPATH = dir_.file("plain/PDF");
  documents::SpreadsheetFileName.clear();
  JOBFIELD = "Owner";
  DECIMALVARIABLE = rt::Decimal(7);
  ui::Script s;
  s.allow("Creating Spreadsheet");
  s.answer(1, "Unable to create Microsoft Excel spreadsheet.");
  ui::HeadlessDriver d(s);
  JCFORMSPREADSHEET();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(documents::SpreadsheetFileName.empty());
  EXPECT_FALSE(fs::exists(dir_.file("plain/PDF")));
}

// The memo of the workbook's owner change order, line by line.
TEST_F(ChangeOrderDocumentTest, WorkbookMemoOfItemisedDetails) {
  // The data is filled in by hand, with no tables or report behind it, so the layout of the memo
  // is tested alone. The last flag marks the profit line, whose 700 is given here and not
  // calculated.
  documents::DocumentData d;
  d.memo = "Add a skylight";
  d.itemised = true;
  d.lines.push_back({"Framing labor (Labor cost)", dec("300"), "L", "Framing labor", "", false});
  d.lines.push_back({"Profit", dec("700"), "", "Profit", "", true});
  d.approvedTime = 1;
  const std::string memo = documents::OwnerWorkbookMemo(d);
  // The type caption fills 140 places: 12 characters of "(Labor cost)" and 128 blanks, then the
  // amount with one blank after it. The profit line has no caption; 177 blanks follow its word,
  // and its amount ends the line. Blank lines set the list off from the memo and from the delay
  // sentence.
  const std::string expected = "Add a skylight\n\nFraming labor " + std::string("(Labor cost)") +
                               std::string(140 - 12, ' ') + "300.00 \n" + "Profit" + std::string(177, ' ') +
                               "700.00\n\nThis Change Order will delay the project completion date by one day.";
  EXPECT_EQ(memo, expected);
}

}  // namespace
