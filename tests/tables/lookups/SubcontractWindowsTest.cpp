// The subcontract windows: they edit their caller's buffer in place; the
// budget line's window writes the line and hands it to the chosen print.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "report/PrintPreview.h"
#include "support/TextPreview.h"
#include "kits/ReportDesignerKit.h"
#include "rt/DateTime.h"
#include "tables/lookups/Lookups.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

// The subcontract's prints show what they print here.
class Subcontract : public Company {
 protected:
  // The base SetUp comes first, since the job, the line and the template need its database and
  // directory. The preview host is global, so the one in place is remembered before shown_ takes
  // over and catches what is printed.
  void SetUp() override {
    Company::SetUp();
    addJob("J100", "Maple School");
    addLine("J100", "0300", "S", "Framing sub", 100000);
    previous_ = report::previewHost();
    report::installPreviewHost(shown_);
    JOBFIELD = "";
    // The form choice's template: the line's description.
    std::ofstream(dir.file("Sub.tpl")) << "report \"Subcontract\" type=PrintSubcontractQX {\n"
                                          "  detail { field use=JCC:Description picture=@s40 at=0,0,4000,180 }\n}\n";
  }
  // Puts the earlier host back, so later tests do not print into this test's preview.
  void TearDown() override {
    report::installPreviewHost(previous_);
    Company::TearDown();
  }
  // Adds a settings row and does not replace one; a test that changes the choice has to empty
  // SYSTEMS first.
  static void formChoice(const char* choice, const char* path) {
    db::CLEAR(SYSTEMS);
    SYS.SubcontractFormat = choice;
    SYS.SubcontractFormFile = path;
    db::ADD(SYSTEMS);
  }
  // The line as the budget-line form hands it over: fetched, then edited.
  static void lineInBuffer() {
    // Afterwards the buffer and the table differ on purpose: the stored description is "Framing
    // sub", the buffer says "Framing, unsaved". Whichever text turns up later tells whether the
    // line was written. The record id is the job padded to ten characters, the code padded to ten,
    // then the type.
    db::CLEAR(JCCOST);
    JCC.RecordID = "J100      0300      S   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.Description = "Framing, unsaved";
    JCC.Memo = "Frame the gym, unsaved";
  }
  // Reads the table without going through the JCC buffer, so the edits waiting there are not
  // disturbed. A line that is not found gives an empty string.
  static std::string storedDescription() {
    const auto r = db::readColumns(JCC_KEYRECORDID, {"Description"}, {{"RecordID", rt::Value("J100      0300      S")}}).value();
    return r.empty() ? std::string() : std::string(rt::clipView(r[0][0].toText()));
  }
  // Runs the window once: types the contract number, prints, answers the message if one is
  // expected, and closes. The preview is emptied first, so runs and texts belong to this call
  // alone. The progress windows are allowed and not required, because some callers expect no print
  // at all.
  void printWith(const char* contractNumber, const std::string& answer = {}) {
    shown_->runs = 0;
    shown_->texts.clear();
    ui::Script s;
    s.window("Subcontract Information").type("?JCC:CONTRACTNUMBER", contractNumber).press("?PRINT");
    if (!answer.empty()) s.answer(ui::Button::Ok, answer);
    s.press("?CLOSE").allow("P529$PROGRESSWINDOW").allow("Progress...");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(EDITSUBCONTRACTINFO);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  std::shared_ptr<tlytest::TextPreview> shown_ = std::make_shared<tlytest::TextPreview>();
  std::shared_ptr<report::PreviewHost> previous_;
};

// Each form choice prints the line as stored: the window writes it first
// (what was edited in the buffer prints: the template's description, the
// standard contract's specifications), and the buffer is the line again
// afterwards.
TEST_F(Subcontract, EachFormChoicePrintsTheLineWrittenFirst) {
  struct Case {
    const char* choice;
    std::string file;
    const char* printed;
  } cases[] = {{"Quiverly", dir.file("Sub.tpl"), "Framing, unsaved"}, {"Standard", "", "Frame the gym, unsaved"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // Leaves the choice added next as the single settings row; without it the second pass would
    // find the first one's row as well.
    db::EMPTY(SYSTEMS);
    formChoice(c.choice, c.file.c_str());
    // Fetched and edited anew, since the pass before has already written its edits to the table.
    lineInBuffer();
    kits::FRB_REPORTEDITACTION = 5;
    kits::FRB_REPORTFILENAME = "";
    kits::FRB_REPORTSEARCHPATH = "";
    printWith("sc-1");
    EXPECT_EQ(shown_->runs, 1);
    // A position of zero or more means the text was found in the print.
    EXPECT_GE(shown_->at(c.printed), 0) << "the print reads the stored row";
    EXPECT_EQ(storedDescription(), "Framing, unsaved");
    EXPECT_EQ(JCC.Description.clip(), "Framing, unsaved") << "the buffer is the line again after the print";
    EXPECT_EQ(JCC.ContractNumber.clip(), "sc-1");
    EXPECT_EQ(DECIMALVARIABLE.value(), rt::Decimal(1));
  }
}

TEST_F(Subcontract, NoFormChoiceWritesAndPrintsNothingAndKeepsTheTypedValues) {
  // With no form chosen, Print neither writes nor prints. The stored description stays "Framing
  // sub", while the typed number remains in the caller's buffer.
  formChoice("", "");
  lineInBuffer();
  printWith("sc-2");
  EXPECT_EQ(shown_->runs, 0);
  EXPECT_EQ(storedDescription(), "Framing sub");
  EXPECT_EQ(JCC.ContractNumber.clip(), "sc-2");
}

TEST_F(Subcontract, ALineNotStoredOrAFailedWritePrintsNothingAndSaysSo) {
  formChoice("Standard", "");
  db::CLEAR(JCCOST);
  JCC.JobID = "J100";
  JCC.RecordID = "J100      0900      S   ";
  printWith("sc-3", "has not been saved yet");
  EXPECT_EQ(shown_->runs, 0);
  EXPECT_EQ(JCC.ContractNumber.clip(), "sc-3");

  lineInBuffer();
  // The trigger makes the database itself reject the update of the line. Its text, "refused", is
  // what the message must contain. Being temporary, it belongs to this connection and does not
  // stay in the company file.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON JCCOST BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // the driver's reason, not only "File System Error"
  printWith("sc-4", "refused");
  EXPECT_EQ(shown_->runs, 0);
  EXPECT_EQ(storedDescription(), "Framing sub");
}

TEST_F(Subcontract, WithoutTheCallersRecordEachWindowSaysSoAndWritesNothing) {
  // Both buffers are emptied, because each of the two windows looks at a different one. A single
  // script answers both messages, in the order of the calls.
  db::CLEAR(JCCOST);
  db::CLEAR(JCCOD);
  ui::Script s;
  s.answer(ui::Button::Ok, "the contract terms of the budget line").answer(ui::Button::Ok, "change-order detail");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(EDITSUBCONTRACTINFO);
  // Checked before the second call, which may set the response again.
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  tlytest::fromMenu(EDITSUBCHANGE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(storedDescription(), "Framing sub");
}

// Covers the change-order detail's window, which shows the vendor of the matching budget line and
// edits the JCCOD buffer without saving it.
class SubChange : public Company {
 protected:
  // Three details for three situations: 0300S has a budget line with vendor 7, 0400S has a line
  // without a vendor, and 0900S has no budget line.
  void SetUp() override {
    Company::SetUp();
    addJob("J100", "Maple School");
    addVendor(7, "Acme Subs");
    addVendor(8, "Other Vendor");
    addLine("J100", "0300", "S", "Framing sub", 0, 0, 7);
    addLine("J100", "0400", "S", "No vendor");
    const auto co = addChangeOrder("J100", "001", "Extra");
    addDetail(co, "J100", "0300S", 12345);
    addDetail(co, "J100", "0400S", 100);
    addDetail(co, "J100", "0900S", 100);
  }
  // Puts vendor 8 in the buffer after the fetch. If the window took the vendor from the detail,
  // "Other Vendor" would appear and the test would fail.
  static void detail(const char* mask) {
    db::CLEAR(JCCOD);
    JCCOD.JobID = "J100";
    JCCOD.CostCode = mask;
    db::GET(JCCOD, JCCOD_KEYJOBCOSTCODE);
    JCCOD.VendorID = 8;  // the detail's own vendor is not the one shown
  }
};

TEST_F(SubChange, TheVendorLineIsTheBudgetLinesVendor) {
  struct Case {
    const char *mask, *vendor;
  } cases[] = {{"0300S", "7 - Acme Subs"}, {"0400S", ""}, {"0900S", ""}};
  // Job and code are shown even where no budget line exists; the vendor text is then blank, as it
  // is for a line without a vendor.
  for (const auto& c : cases) {
    detail(c.mask);
    std::string jobCode, vendor;
    ui::Script s;
    s.window("Subcontract Change")
        .call([&](ui::Window& w) {
          jobCode = w.contents(w.feq("?JOBCODE"));
          vendor = w.contents(w.feq("?VENDOR"));
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(EDITSUBCHANGE);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(std::string(rt::clipView(jobCode)), "J100 - " + std::string(c.mask));
    EXPECT_EQ(std::string(rt::clipView(vendor)), c.vendor);
  }
}

TEST_F(SubChange, ACalendarDateAndTypedTermsReachTheBufferAndNothingIsWritten) {
  detail("0300S");
  ui::Script s;
  s.window("Subcontract Change")
      .press("?CALENDAR:2")
      .window("Select a Date")
      .choose("?CALENDAR:DAYS", 14)
      .press("?OK")
      .type("?JCCOD:PAYMENTDESCRIPTION", "Net 30")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  // Set after the fetch and before the window opens, so the calendar has a month to start from:
  // with February 2026 in the buffer, choosing 14 gives February 14.
  JCCOD.ResponseDate = rt::dateFromParts(2026, 2, 1);
  tlytest::fromMenu(EDITSUBCHANGE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JCCOD.ResponseDate, rt::dateFromParts(2026, 2, 14));
  EXPECT_EQ(JCCOD.PaymentDescription.clip(), "Net 30");
  // The table still has a blank payment text and a zero date, although the buffer holds both new
  // values: saving is left to the caller.
  const auto stored = db::readColumns(JCCOD_KEYJOBCOSTCODE, {"PaymentDescription", "ResponseDate"},
                                      {{"JobID", rt::Value("J100")}, {"CostCode", rt::Value("0300S")}})
                          .value();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0].toText(), "");
  EXPECT_EQ(stored[0][1].toInt(), 0);
}

}  // namespace
}  // namespace lookups_test
