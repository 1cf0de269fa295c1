// The three document forms with their sample templates: the record a caller
// hands over, the select windows, a change-order form's edited change order
// laid over the stored rows, the subcontract's contract text and words, the
// template's filter (a key range, "=" filters good and bad), the manager-only
// rule, the PDF, and the outer joins on both backends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "FormsFixture.h"
#include "frame/ChangeOrderDocument.h"
#include "reports/forms/FormDictionary.h"
#include "rt/Strings.h"
#include "support/Files.h"
#include "support/ManagedUser.h"
#include "tables/lookups/Lookups.h"
#include "ui/ListSource.h"
#include "ui/Window.h"

namespace formstest {
namespace {

using tlyjc::forms::FormRecordChosen;
using tlyjc::forms::PrintChangeOrder;
using tlyjc::forms::PrintContract;

class DocumentFormsTest : public FormsTest {
 protected:
  // A sample with its filter (and order) taken out.
  void withoutFilter(const char* from, const char* to) {
    std::string text = tlytest::slurp((folder_ / from).string());
    const auto f = text.find(" filter=\"");
    text.erase(f, text.find('"', f + 9) + 1 - f);
    writeTemplate(to, text);
  }
};

TEST_F(DocumentFormsTest, AHandedOwnerChangeOrderPrintsWithItsJobCustomerAndLines) {
  useTemplate("PrintOwnerChangeOrderQX.tpl");
  DECIMALVARIABLE = 1;
  run(PRINTOWNERCHANGEORDERQX);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  EXPECT_EQ(FormRecordChosen, 1);
  EXPECT_EQ(PrintChangeOrder, 1u);
  expectInOrder({"Zentrova Builders", "12 Quay Street", "Portsmouth, NH  03801", "CHANGE ORDER", "CO-001",
                 "J1 - Harbor Clinic", "Harbor Health Trust", "1 Pier Road", "Owner added a canopy", "04-200S",
                 "Canopy piers", "3,000.00", "16-100S", "Canopy lights", "1,500.00", "4,500.00", "254,500.00"});
  EXPECT_EQ(at("CO-002"), -1);
  EXPECT_EQ(at("CO-101"), -1);
}

// "Contract sum including this change order" is the contract as of the
// change order printed: the original 250,000, the approved ones before it
// and its own amount unless it is internal; never the job's current
// contract (250,000 as stored here) nor the stored sum of the row.
TEST_F(DocumentFormsTest, TheContractSumIsTheContractAsOfThePrintedChangeOrder) {
  db::OPEN(JCCOH);
  db::CLEAR(JCCOH);
  JCCOH.COID = 1;
  db::GET(JCCOH, JCCOH_KEYCOID);
  JCCOH.NewContractSum = dec("999.00");
  db::PUT(JCCOH);
  db::CLOSE(JCCOH);
  // a later approved change order of the same job
  changeOrder(4, "J1", "CO-003", "Approved", "1200.00", "Ramp");
  // an internal one on CO-001's day, after it
  changeOrder(5, "J1", "CO-005", "Internal", "7840.00", "Value engineering");
  db::OPEN(JCCOH);
  db::CLEAR(JCCOH);
  JCCOH.COID = 4;
  db::GET(JCCOH, JCCOH_KEYCOID);
  JCCOH.OriginationDate = rt::DATE(3, 20, 2026);
  db::PUT(JCCOH);
  db::CLOSE(JCCOH);
  struct Case {
    int coid;
    const char* id;
    const char* sum;
  };
  for (const Case& c : {Case{1, "CO-001", "254,500.00"},    // 250,000 + 4,500
                        Case{2, "CO-002", "255,200.00"},    // pending: 250,000 + 4,500 (before it) + 700
                        Case{4, "CO-003", "255,700.00"},    // 250,000 + 4,500 + 1,200; pending 700 not in
                        Case{5, "CO-005", "254,500.00"}}) {  // internal: 250,000 + 4,500, its 7,840 not in
    SCOPED_TRACE(c.id);
    useTemplate("PrintOwnerChangeOrderQX.tpl");
    DECIMALVARIABLE = c.coid;
    run(PRINTOWNERCHANGEORDERQX);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    expectInOrder({c.id, "Contract sum including this change order", c.sum});
    EXPECT_EQ(at("999.00"), -1);
  }
}

TEST_F(DocumentFormsTest, OuterJoinsKeepChangeOrdersWithoutLinesOrCustomers) {
  for (bool server : {false, true}) {
    SCOPED_TRACE(server ? "server" : "file");
    if (server && !onServer()) GTEST_SKIP() << "no database server";
    useTemplate("PrintOwnerChangeOrderQX.tpl");
    DECIMALVARIABLE = 2;  // no detail lines: one row, its line fields blank
    run(PRINTOWNERCHANGEORDERQX);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    expectInOrder({"CO-002", "Door hardware", "700.00"});
    EXPECT_EQ(at("Canopy"), -1);
    DECIMALVARIABLE = 3;  // the job's customer is not on file
    run(PRINTOWNERCHANGEORDERQX);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    expectInOrder({"CO-101", "J2 - Quarry Bridge", "Rail height", "05-100S", "Taller rail"});
    // a detail line without its budget line: vendor and line fields blank
    useTemplate("PrintSubChangeOrderQX.tpl");
    DECIMALVARIABLE = 31;
    run(PRINTSUBCHANGEORDERQX);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    expectInOrder({"CO-101", "J2 - Quarry Bridge", "Taller rail", "900.00"});
    EXPECT_EQ(at("Granite"), -1);
  }
}

TEST_F(DocumentFormsTest, ATemplateNotNamingTheHandedRecordPrintsEveryRow) {
  withoutFilter("PrintOwnerChangeOrderQX.tpl", "All.tpl");
  useTemplate("All.tpl");
  DECIMALVARIABLE = 2;
  run(PRINTOWNERCHANGEORDERQX);
  EXPECT_EQ(PrintChangeOrder, 2u);
  expectInOrder({"CO-001", "CO-002", "CO-101"});
}

TEST_F(DocumentFormsTest, EqualsFiltersAreEvaluatedAndAFailingOneSelectsNothing) {
  std::string text = tlytest::slurp((folder_ / "PrintOwnerChangeOrderQX.tpl").string());
  const std::string plain = "filter=\"JCCOH:COID = PrintChangeOrder\"";
  text.replace(text.find(plain), plain.size(), "filter=\"='JCCOH:COID = ' & (PrintChangeOrder + 2)\"");
  writeTemplate("Eq.tpl", text);
  useTemplate("Eq.tpl");
  DECIMALVARIABLE = 1;
  run(PRINTOWNERCHANGEORDERQX);
  expectInOrder({"CO-101", "Rail height"});
  EXPECT_EQ(at("CO-001"), -1);
  text.replace(text.find("filter=\"="), 10, "filter=\"=NoSuchName & ");
  writeTemplate("Eq.tpl", text);
  preview_->runs = 0;
  ui::Script s;
  s.answer(1, "NoSuchName").answer(1, "No records found!");
  run(PRINTOWNERCHANGEORDERQX, s);
  EXPECT_EQ(GLOBALRESPONSE, 2);
  EXPECT_EQ(preview_->runs, 0);
}

TEST_F(DocumentFormsTest, AnEditedOwnerChangeOrderIsPrintedOverTheStoredRows) {
  tlyjc::ChangeOrderDocument doc;
  doc.fromForm = true;
  db::OPEN(JCCOH);
  db::CLEAR(JCCOH);
  JCCOH.COID = 1;
  db::GET(JCCOH, JCCOH_KEYCOID);
  doc.header = JCCOH;
  db::CLOSE(JCCOH);
  doc.header.Description = "Canopy and ramp";
  doc.header.ApprovedAmt = dec("5000.00");
  doc.header.NewContractSum = dec("255000.00");  // as the form works it out: 250,000 + 5,000
  doc.jobContract = dec("255000.00");
  doc.templateFolder = folder_.string();
  doc.templateFile = "PrintOwnerChangeOrderQX.tpl";
  tlyjc::ChangeOrderPrintHandOver.set(doc);
  kits::FRB_REPORTFILENAME = "";
  DECIMALVARIABLE = 1;
  run(PRINTOWNERCHANGEORDERQX);
  tlyjc::ChangeOrderPrintHandOver.set({});
  EXPECT_EQ(GLOBALRESPONSE, 1);
  expectInOrder({"CO-001", "Canopy and ramp", "Canopy piers", "5,000.00", "255,000.00"});
  // the tables are as they were
  db::OPEN(JCHEADER);
  db::CLEAR(JCHEADER);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  EXPECT_EQ(JCH.CurrentContract.value(), dec("250000.00"));
  db::CLOSE(JCHEADER);
  db::OPEN(JCCOH);
  db::CLEAR(JCCOH);
  JCCOH.COID = 1;
  db::GET(JCCOH, JCCOH_KEYCOID);
  EXPECT_EQ(JCCOH.Description.clip(), "Owner added a canopy");
  db::CLOSE(JCCOH);
}

TEST_F(DocumentFormsTest, AnEditedSubcontractLineCarriesItsRevisionIntoTheBudgetLine) {
  writeTemplate("Line.tpl", R"TPL(report "Line" type=PrintSubChangeOrderQX filter="JCCOD:CODID = PrintChangeOrder" {
  detail {
    string "current" at=0,0,800,180
    field use=JCC:CurrentBudget picture=@n-14.2 at=800,0,1500,180
    string "changes" at=2400,0,800,180
    field use=JCC:ChangeOrders picture=@n-14.2 at=3200,0,1500,180
    string "amount" at=0,200,800,180
    field use=JCCOD:BudgetRevisionAmt picture=@n-14.2 at=800,200,1500,180
    string "sub" at=2400,200,800,180
    field use=CurrentBudget picture=@n-14.2 at=3200,200,1500,180
  }
}
)TPL");
  tlyjc::ChangeOrderDocument doc;
  doc.fromForm = true;
  db::OPEN(JCCOD);
  db::CLEAR(JCCOD);
  JCCOD.CODID = 11;
  db::GET(JCCOD, JCCOD_KEYCODID);
  doc.line = JCCOD;
  db::CLOSE(JCCOD);
  doc.line.BudgetRevisionAmt = dec("3500.00");
  doc.header.COID = 1;
  doc.header.ChangeOrderID = "CO-001";
  doc.templateFolder = folder_.string();
  doc.templateFile = "Line.tpl";
  tlyjc::ChangeOrderPrintHandOver.set(doc);
  tlyjc::CurrentBudget.set(dec("15500.00"));
  DECIMALVARIABLE = 11;
  run(PRINTSUBCHANGEORDERQX);
  tlyjc::ChangeOrderPrintHandOver.set({});
  EXPECT_EQ(GLOBALRESPONSE, 1);
  // 12,000.00 with nothing applied yet, plus the line's 3,500.00
  expectInOrder({"current", "15,500.00", "changes", "3,500.00", "amount", "3,500.00", "sub", "15,500.00"});
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.RecordID = recordId("J1", "04-200", "S");
  db::GET(JCCOST, JCC_KEYRECORDID);
  EXPECT_EQ(JCC.CurrentBudget.value(), dec("12000.00"));
  EXPECT_EQ(JCC.ChangeOrders.value(), dec("0"));
  db::CLOSE(JCCOST);
  // Started without the form, the stored line prints as it is.
  tlyjc::CurrentBudget.set(dec("0"));
  useTemplate("Line.tpl");
  run(PRINTSUBCHANGEORDERQX);
  expectInOrder({"current", "12,000.00", "changes", "0.00", "amount", "3,000.00", "sub", "0.00"});
}

const char* kContract = R"TPL(report "Contract" type=PrintSubcontractQX filter="JCC:RecordID = PrintContract" {
  detail {
    text "=MemoText" at=0,0,7000,0 resize
    expression "'length ' & LEN(CLIP(MemoText))" at=0,0,2000,180
    field use=OriginalContract picture=@n-14.2 at=2000,0,1500,180
    field use=OriginalBudgetInWords picture=@s100 at=0,200,7000,180
    field use=CurrentBudgetInWords picture=@s100 at=0,400,7000,180
  }
}
)TPL";

TEST_F(DocumentFormsTest, ASingleSubcontractGetsItsMemoWithLineBreaksAndItsAmountInWords) {
  writeTemplate("Contract.tpl", kContract);
  useTemplate("Contract.tpl");
  DECIMALVARIABLE = 1;
  REPORTFILTER = recordId("J1", "04-300", "S");
  run(PRINTSUBCONTRACTQX);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  EXPECT_EQ(PrintContract.clip(), recordId("J1", "04-300", "S").substr(0, 21));
  expectInOrder({"Veneer at entry", "1,250.05",
                 "One Thousand Two Hundred Fifty and  5/100 Dollars"});
  // "|" in the memo becomes a line break
  REPORTFILTER = recordId("J1", "04-200", "S");
  run(PRINTSUBCONTRACTQX);
  expectInOrder({"Lay block", "Point joints", "length 23", "12,000.00", "Twelve Thousand and No/100 Dollars"});
  // the settings' currency words switched on: no " Dollars"
  db::OPEN(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.CurrencyWords = 1;
  db::PUT(SYSTEMS);
  db::CLOSE(SYSTEMS);
  REPORTFILTER = recordId("J1", "04-300", "S");
  run(PRINTSUBCONTRACTQX);
  EXPECT_GE(at("One Thousand Two Hundred Fifty and  5/100"), 0);
  EXPECT_EQ(at("Dollars"), -1);
}

TEST_F(DocumentFormsTest, ACombinedSubcontractGathersTheVendorsSubcontractLines) {
  writeTemplate("Contract.tpl", kContract);
  useTemplate("Contract.tpl");
  DECIMALVARIABLE = 1;
  REPORTFILTER = "Combined  " + recordId("J1", "04-300", "S");
  run(PRINTSUBCONTRACTQX);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  // vendor 40's "S" lines in code order: not its material line, not vendor 41's
  expectInOrder({"(04-200S) Block walls", "Lay block", "Point joints", "(04-300S) Stone veneer", "Veneer at entry",
                 "(04-900S) Cleaning", "Wash down", "13,550.05"});
  EXPECT_EQ(at("Wiring"), -1);
  EXPECT_EQ(at("Mortar"), -1);
  // a text longer than 3000 characters is cut there
  budgetLine("J1", "04-500", "S", "Pointing", 40, "10.00", std::string(2900, 'x').c_str());
  run(PRINTSUBCONTRACTQX);
  expectInOrder({"length 3000", "13,560.05"});
}

TEST_F(DocumentFormsTest, TheSelectWindowChoosesCancelsAndIgnoresPrintOnAnEmptyList) {
  useTemplate("PrintOwnerChangeOrderQX.tpl");
  PrintChangeOrder = 77;
  {
    ui::Script s;
    s.window("Select an Owner Change Order to Print").press("?CANCEL");
    run(PRINTOWNERCHANGEORDERQX, s);
    EXPECT_EQ(GLOBALRESPONSE, 2);
    EXPECT_EQ(FormRecordChosen, 0);
    EXPECT_EQ(PrintChangeOrder, 77u);
    EXPECT_EQ(preview_->runs, 0);
  }
  {
    ui::Script s;
    s.window("Select an Owner Change Order to Print").choose("?LIST", 3).press("?PRINT");
    run(PRINTOWNERCHANGEORDERQX, s);
    EXPECT_EQ(GLOBALRESPONSE, 1);
    EXPECT_EQ(FormRecordChosen, 1);
    EXPECT_EQ(PrintChangeOrder, 3u);
    expectInOrder({"CO-101", "Rail height"});
  }
  {
    // the locator finds the job as typed, in any case
    ui::Script s;
    s.window("Select an Owner Change Order to Print").type("?LOCATORFIELD", "j2").press("?PRINT");
    run(PRINTOWNERCHANGEORDERQX, s);
    EXPECT_EQ(PrintChangeOrder, 3u);
  }
  {
    useTemplate("PrintSubChangeOrderQX.tpl");
    ui::Script s;
    // the subcontract details only: the line without a budget line is not listed
    s.window("Select a Subcontract Change Order to Print").doubleClick("?LIST", 2);
    run(PRINTSUBCHANGEORDERQX, s);
    EXPECT_EQ(PrintChangeOrder, 12u);
    expectInOrder({"Canopy lights", "1,500.00"});
  }
  {
    useTemplate("PrintSubcontractQX.tpl");
    ui::Script s;
    s.window("Select a Subcontract to Print").choose("?LIST", 2).press("?PRINT");
    run(PRINTSUBCONTRACTQX, s);
    EXPECT_EQ(PrintContract.clip(), recordId("J1", "04-300", "S").substr(0, 21));
    expectInOrder({"SUBCONTRACT", "Granite Masonry"});
  }
  {
    db::OPEN(JCCOH);
    db::SET(JCCOH);
    for (db::NEXT(JCCOH); rt::ERRORCODE() == 0; db::NEXT(JCCOH)) db::DELETE(JCCOH);
    db::CLOSE(JCCOH);
    useTemplate("PrintOwnerChangeOrderQX.tpl");
    preview_->runs = 0;
    ui::Script s;
    s.window("Select an Owner Change Order to Print").press("?PRINT").press("?CANCEL");
    run(PRINTOWNERCHANGEORDERQX, s);
    EXPECT_EQ(FormRecordChosen, 0);
    EXPECT_EQ(preview_->runs, 0);
  }
}

// The owner change-order list says which orders are internal, beside the
// customer of each.
TEST_F(DocumentFormsTest, TheOwnerChangeOrderListShowsEachStatus) {
  changeOrder(5, "J1", "CO-005", "Internal", "7840.00", "Value engineering");
  useTemplate("PrintOwnerChangeOrderQX.tpl");
  ui::Script s;
  s.window("Select an Owner Change Order to Print")
      .call([](ui::Window& w) {
        const ui::Control* list = w.control("?LIST");
        ASSERT_EQ(list->columns.at(2).header, "Status");
        std::map<std::string, std::string> status, customer;
        for (int r = 1; r <= list->source->rowCount(); ++r) {
          status[rt::CLIP(list->source->cell(r, 2))] = rt::CLIP(list->source->cell(r, 3));
          customer[rt::CLIP(list->source->cell(r, 2))] = rt::CLIP(list->source->cell(r, 5));
        }
        EXPECT_EQ(status["CO-005"], "Internal");
        EXPECT_EQ(status["CO-001"], "Approved");
        EXPECT_EQ(status["CO-002"], "Pending");
        EXPECT_EQ(customer["CO-005"], "100 - Harbor Health Trust");
      })
      .press("?CANCEL");
  run(PRINTOWNERCHANGEORDERQX, s);
}

TEST_F(DocumentFormsTest, AManagersUserSeesHisJobsButAlwaysTheHandedRecord) {
  tlytest::limitUserToManagerOf("ADM", 7, "J2");  // 12 "0": limited; 13 "0": no notice
  withoutFilter("PrintOwnerChangeOrderQX.tpl", "All.tpl");
  useTemplate("All.tpl");
  DECIMALVARIABLE = 2;  // handed over: prints although J1 is not his
  run(PRINTOWNERCHANGEORDERQX);
  EXPECT_GE(at("CO-002"), 0);
  EXPECT_GE(at("CO-101"), 0);
  EXPECT_EQ(at("CO-001"), -1);
  // the select window lists his job's change orders only
  DECIMALVARIABLE = 0;
  ui::Script s;
  s.window("Select an Owner Change Order to Print").choose("?LIST", 1).press("?PRINT");
  run(PRINTOWNERCHANGEORDERQX, s);
  EXPECT_EQ(PrintChangeOrder, 3u);
}

TEST_F(DocumentFormsTest, ThePdfOfTheOwnerChangeOrderFromThePreview) {
  useTemplate("PrintOwnerChangeOrderQX.tpl");
  DECIMALVARIABLE = 1;
  preview_->act = [this](report::PreviewSession& s) {
    keepTexts(s);
    s.choose(1);  // "Generate PDF File"
  };
  ui::Script sc;
  sc.window("PDF Options").press("?OK");
  run(PRINTOWNERCHANGEORDERQX, sc);
  const fs::path pdf = fs::path(rt::pdfFolder()) / "Change Order.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(tlyjc::PdfRequested, 1);
  picture(pdf.string(), "form_owner_change_order_page1");
  const std::string txt = dir_.file("co.txt");
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + txt + "'").c_str()), 0);
  const std::string text = tlytest::slurp(txt);
  // the contract including CO-001: 250,000 + 4,500
  for (const char* s : {"CHANGE ORDER", "CO-001", "Harbor Health Trust", "Canopy piers", "4,500.00", "254,500.00"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
}

// From its caller: the subcontract window's Print with the settings' form
// choice "Quiverly" prints the line through the real form and its template.
TEST_F(DocumentFormsTest, TheSubcontractWindowPrintsThroughTheForm) {
  db::OPEN(SYSTEMS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.SubcontractFormat = "Quiverly";
  SYS.SubcontractFormFile = (folder_ / "PrintSubcontractQX.tpl").string();
  db::PUT(SYSTEMS);
  db::CLOSE(SYSTEMS);
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.RecordID = recordId("J1", "04-200", "S");
  db::GET(JCCOST, JCC_KEYRECORDID);
  db::CLOSE(JCCOST);
  ui::Script s;
  s.window("Subcontract Information").press("?PRINT").press("?CLOSE");
  run(EDITSUBCONTRACTINFO, s);
  expectInOrder({"SUBCONTRACT", "J1 - Harbor Clinic", "Harbor Health Trust", "Granite Masonry", "Lay block",
                 "Point joints", "12,000.00", "Twelve Thousand and No/100 Dollars"});
  EXPECT_EQ(PrintContract.clip(), recordId("J1", "04-200", "S").substr(0, 21));
}

// The other document samples' first pages kept to look at.
TEST_F(DocumentFormsTest, TheSubcontractSamplesAsPdf) {
  struct Case {
    void (*form)();
    const char* tpl;
    int handed;
    const char* filter;
    const char* pdf;
    const char* shot;
  };
  const std::string line = recordId("J1", "04-200", "S");
  for (const Case& c : {Case{PRINTSUBCONTRACTQX, "PrintSubcontractQX.tpl", 1, line.c_str(), "Subcontract.pdf",
                             "form_subcontract_page1"},
                        Case{PRINTSUBCHANGEORDERQX, "PrintSubChangeOrderQX.tpl", 11, "", "Change Order.pdf",
                             "form_subcontract_change_order_page1"}}) {
    SCOPED_TRACE(c.tpl);
    useTemplate(c.tpl);
    DECIMALVARIABLE = c.handed;
    REPORTFILTER = c.filter;
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
    ui::Script s;
    s.window("PDF Options").press("?OK");
    run(c.form, s);
    const fs::path pdf = fs::path(rt::pdfFolder()) / c.pdf;
    ASSERT_TRUE(fs::exists(pdf));
    picture(pdf.string(), c.shot);
  }
}

TEST(FormKeyRange, EqualitiesOnLeadingKeyFieldsOfThePrimaryTable) {
  struct Case {
    const char* filter;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"JCCOH:COID = PrintChangeOrder", {"JCCOH:COID"}},
      {"(PrintChangeOrder = JCCOH:COID)", {"JCCOH:COID"}},
      {"JCCOH:COID = 4 AND JCCOH:Status = 'Approved'", {"JCCOH:COID"}},
      {"JCCOH:JobID = 'J1' AND JCCOH:COID = 3", {"JCCOH:JobID", "JCCOH:COID"}},
      {"JCCOH:COID = 4 OR JCCOH:COID = 5", {}},   // an OR reads the whole table
      {"JCCOH:COID >= 4", {}},
      {"JCCOH:Status = 'Approved'", {}},         // leads no key
      {"JCCOD:COID = 4", {}},                    // not the primary table
      {"JCCOH:COID = JCH:CustomerID", {}},       // against another field
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& e : tlyjc::forms::KeyEqualities(c.filter, JCCOH_KEYCOID)) got.push_back(e.field);
    EXPECT_EQ(got, c.fields) << c.filter;
  }
}

}  // namespace
}  // namespace formstest
