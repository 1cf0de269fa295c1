// The fields "Create Purchase Orders" on the job form's Budget tab writes,
// held against the table below on a company file and on the server, and
// the job's commitments its orders make; and the job that "Print
// Subcontract" writes before it prints.
//
// The case, worked by hand: job J100's budget lines 0100 M (item BOX-18,
// vendor 7, 100 units) and 0200 M (item PIPE-40, no vendor of its own, 24
// units). Vendor 7 sells BOX-18 as CS-1840 by the BOX of 4 at 18.00 and
// PIPE-40 as CS-4000 by the LEN of 1 at 4.00 (its only vendor, rank 1). The
// company numbers orders from 500 and taxes item purchases at 8.25 %, which
// orders from budget lines do not take. User ADM is Pat Buyer, with a
// 44-character ordering text that these orders do not take either.
//   0100M: 100 / 4 = 25 BOX x 18.00 = 450.00, open 450.00
//   0200M: 24 / 1 = 24 LEN x 4.00 = 96.00, open 96.00
//   one order for vendor 7: total 546.00 (not 546.00 x 1.0825 = 591.05),
//   open 546.00, lines 1 and 2
#include <gtest/gtest.h>

#include <memory>

#include "JobsFixture.h"
#include "report/PrintPreview.h"
#include "support/TextPreview.h"
#include "support/OrderCommitments.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;

// A run makes one order for vendor 7 with a line for each budget line; a
// second run makes a second order (its own number) and points the budget
// lines at its lines; a Cancel writes nothing.
wf::FieldTable budgetOrderFields() {
  const std::string today = tlytest::todayText();
  wf::FieldTable t;
  auto order = [&](int poid, const char* number, bool second) {
    const std::string row = "POID=" + std::to_string(poid);
    auto add = [&](const char* field, std::string value, const char* from) {
      if (second) t.push_back({"POMASTER", row, field, wf::kKept, from, value});
      else t.push_back({"POMASTER", row, field, value, from});
    };
    if (second) t.push_back({"POMASTER", row, wf::kRowItself, wf::kKept, "the second run's order", wf::kAdded});
    else t.push_back({"POMASTER", row, wf::kRowItself, wf::kAdded, "one order for vendor 7"});
    add("POID", std::to_string(poid), "numbered by the table");
    add("VendorID", "7", "the vendor of the lines");
    add("OrderedBy", "Pat Buyer", "the user's first and last name");
    add("OrderDate", today, "today");
    add("IssueDate", today, "today");
    add("PONumber", number, "the company's next number, automatic numbering on");
    add("Status", "1", "a new order");
    add("Flag228", "1", "the order's first flag");
    add("Flag707", "1", "the order's second flag");
    add("Total", "546.00", "its lines' extended amounts, untaxed: 450.00 + 96.00");
    add("OpenTotal", "546.00", "its lines' open amounts: 450.00 + 96.00");
    add("JobID", "J100", "the job, by which the job's commitments find the order");
  };
  auto line = [&](int detail, int poid, const char* item, const char* desc, const char* code1, const char* code2,
                  const char* catalog, const char* unit, const char* qty, const char* price, const char* amount,
                  const char* mask, int no, bool second) {
    const std::string row = "DetailID=" + std::to_string(detail);
    auto add = [&](const char* field, std::string value, const char* from) {
      if (second) t.push_back({"PODETAIL", row, field, wf::kKept, from, value});
      else t.push_back({"PODETAIL", row, field, value, from});
    };
    if (second) t.push_back({"PODETAIL", row, wf::kRowItself, wf::kKept, "the second run's line", wf::kAdded});
    else t.push_back({"PODETAIL", row, wf::kRowItself, wf::kAdded, "one line for the budget line"});
    add("POID", std::to_string(poid), "its order");
    add("DetailID", std::to_string(detail), "numbered by the table");
    add("ItemID", item, "the budget line's item");
    add("Description", desc, "the item's description");
    add("Code1", code1, "the item's first code");
    add("Code2", code2, "the item's second code");
    add("VendorCatalog", catalog, "the vendor's number for the item");
    add("Unit", unit, "the vendor's purchase unit");
    add("QtyOrdered", qty, "units budgeted / units per purchase unit");
    add("UnitPrice", price, "the vendor's unit cost");
    add("ExtendedAmount", amount, "quantity x unit cost, to the cent");
    add("Amount", amount, "open: the extended amount, which the job's commitments count");
    add("LineType", "Job", "charged to the job");
    add("JobID", "J100", "the job");
    add("CostCode", mask, "the budget line's entry mask");
    add("Taxable", "1", "the line's flag");
    add("LineNo", std::to_string(no), "its place in the order");
  };
  order(1, "500", false);
  line(1, 1, "BOX-18", "Fitting box", "FITTINGS", "STEEL", "CS-1840", "BOX", "25", "18", "450.00", "0100M", 1, false);
  line(2, 1, "PIPE-40", "Pipe 40 mm", "PIPE", "PVC", "CS-4000", "LEN", "24", "4", "96.00", "0200M", 2, false);
  order(2, "501", true);
  line(3, 2, "BOX-18", "Fitting box", "FITTINGS", "STEEL", "CS-1840", "BOX", "25", "18", "450.00", "0100M", 1, true);
  line(4, 2, "PIPE-40", "Pipe 40 mm", "PIPE", "PVC", "CS-4000", "LEN", "24", "4", "96.00", "0200M", 2, true);
  t.push_back({"JCCOST", "EntryMask=0100M", "PurchaseOrderDetailID", "1", "its order line", "3"});
  t.push_back({"JCCOST", "EntryMask=0200M", "PurchaseOrderDetailID", "2", "its order line", "4"});
  t.push_back({"SYSTEMS", "", "NextPONumber", "501", "raised by the order numbered", "502"});
  return t;
}

class BudgetOrderCompany : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    JOBIDLEN = 4;
    for (auto* f : files()) db::SHARE(*f);
    setUser([] {
      USR.FirstName = "Pat";
      USR.LastName = "Buyer";
      USR.POText = "Purchasing desk, Pat Buyer, extensions 4410.";
    });
    Access_SYSTEMS.PrimeRecord();
    SYS.AutoPONumbering = 1;
    SYS.NextPONumber = 500;
    SYS.DefaultTaxRate = 8.25;
    ASSERT_EQ(Access_SYSTEMS.Insert(), 0);
    Access_APVENDOR.PrimeRecord();
    APV.VendorID = 7;
    APV.VendorName = "Cobalt Supply";
    APV.DueTerms = "Net 10";
    ASSERT_EQ(Access_APVENDOR.Insert(), 0);
    item("BOX-18", "Fitting box", "FITTINGS", "STEEL", "CS-1840", "BOX", 4, 18);
    item("PIPE-40", "Pipe 40 mm", "PIPE", "PVC", "CS-4000", "LEN", 1, 4);
    addJob({"J100", "Bridge"});
    line("0100", "BOX-18", 7, 100);
    line("0200", "PIPE-40", 0, 24);
  }
  void TearDown() override {
    for (auto* f : files()) db::CLOSE(*f);
    JobsCompany::TearDown();
  }
  static std::vector<db::File*> files() {
    return {&SYSTEMS, &JCCOST, &JCCOH, &ARCUST, &IMAGES, &IMAGEDATA, &JCPHASE, &INMASTER, &INVENDOR, &APVENDOR};
  }
  static void item(const char* id, const char* description, const char* code1, const char* code2, const char* catalog,
                   const char* unit, double units, double cost) {
    Access_INMASTER.PrimeRecord();
    INM.ItemID = id;
    INM.Description = description;
    INM.Code1 = code1;
    INM.Code2 = code2;
    ASSERT_EQ(Access_INMASTER.Insert(), 0);
    Access_INVENDOR.PrimeRecord();
    INV.ItemID = id;
    INV.VendorID = 7;
    INV.Priority = 1;
    INV.VendorCatalog = catalog;
    INV.PurchaseUnit = unit;
    INV.UnitsPerPurchaseUnit = units;
    INV.Cost = rt::Decimal::fromDouble(cost, 15);
    ASSERT_EQ(Access_INVENDOR.Insert(), 0);
  }
  static void line(const char* code, const char* itemId, std::int32_t vendor, double units) {
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "J100";
    JCC.CostCode = code;
    JCC.CostType = "M";
    JCC.EntryMask = std::string(code) + "M";
    JCC.RecordID = std::string("J100      ") + code + std::string(10 - std::string(code).size(), ' ') + "M";
    JCC.ItemID = itemId;
    JCC.VendorNo = vendor;
    JCC.CurrentUnitBudget = rt::Decimal::fromDouble(units, 4);
    ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  }
  // The job form of J100, its Budget tab's "Create Purchase Orders"
  // answered `answer`, the form then closed.
  static void createOrders(const char* answer) {
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)").tab("?TAB:2").press("?CREATEPOS");
    s.answer(answer, "will now create a purchase order \nfor the eligible Cost Code Budget.\n\nDo you wish to proceed?");
    if (std::string(answer) == "&Yes")
      s.answer(1, "A purchase order has been created and can be viewed \nand edited using the Purchase Orders menu option.");
    s.press("?CANCEL");
    ui::HeadlessDriver d(s);
    ASSERT_TRUE(jobExists("J100"));
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

class BudgetOrderFields : public tlytest::OnBackend<BudgetOrderCompany> {};

INSTANTIATE_TEST_SUITE_P(Backends, BudgetOrderFields,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// A Cancel writes nothing; the run writes the table's fields, no more and
// no fewer; a second run its second order. Each run commits 450.00 to
// 0100 M and 96.00 to 0200 M, in the calculation under a window of this
// month and in the commitments report.
TEST_P(BudgetOrderFields, CreatePurchaseOrdersWritesTheBudgetLineOrdersFields) {
  const std::uint32_t month = tlytest::addWindowAroundToday();
  const wf::FieldTable table = budgetOrderFields();
  const wf::Watched tables{wf::watch<POMASTER_Record>(POMASTER_Decl), wf::watch<PODETAIL_Record>(PODETAIL_Decl),
                           wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<SYSTEMS_Record>(SYSTEMS_Decl)};
  const wf::Rows before = tables.read();
  createOrders("&No");
  wf::expectFields(table, wf::Stage::Cancelled, before, tables.read());
  EXPECT_EQ(tlytest::calcCommitted("J100", "0100", "M", month), "0.00");

  createOrders("&Yes");
  wf::expectFields(table, wf::Stage::First, before, tables.read());
  EXPECT_EQ(tlytest::calcCommitted("J100", "0100", "M", month), "450.00");
  EXPECT_EQ(tlytest::calcCommitted("J100", "0200", "M", month), "96.00");
  EXPECT_EQ(tlytest::reportCommitted("J100", "0100M"), "450.00/0.00");
  EXPECT_EQ(tlytest::reportCommitted("J100", "0200M"), "96.00/0.00");

  createOrders("&Yes");
  wf::expectFields(table, wf::Stage::Again, before, tables.read());
  EXPECT_EQ(tlytest::calcCommitted("J100", "0100", "M", month), "900.00");
  EXPECT_EQ(tlytest::reportCommitted("J100", "0200M"), "192.00/0.00");
}

// "Print Subcontract" writes the job as the form holds it, so the print
// reads its current values: the name typed and not saved. A Cancel of the
// form leaves what was written; the form's Cancel without a print writes
// nothing, and a second print writes the same.
const wf::FieldTable kSubcontractPrintFields = {
    {"JCHEADER", "JobID=J100", "JobName", "Bridge East", "typed on the form, not saved"},
};

TEST_P(BudgetOrderFields, PrintSubcontractWritesTheJobAsTheFormHoldsIt) {
  CLEAR(JCH);
  JCH.JobID = "J100";
  db::GET(JCHEADER, JCH_KEYJOBID);
  JCH.CreationDate = rt::TODAY();
  db::PUT(JCHEADER);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J100";
  JCC.CostCode = "0300";
  JCC.CostType = "S";
  JCC.EntryMask = "0300S";
  JCC.RecordID = "J100      0300      S";
  JCC.Description = "Framing";
  JCC.VendorNo = 7;
  ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.SubcontractFormat = "Standard";
  db::PUT(SYSTEMS);
  const auto shown = std::make_shared<tlytest::TextPreview>();
  const auto previous = report::previewHost();
  report::installPreviewHost(shown);
  const wf::Watched tables{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                           wf::watch<SYSTEMS_Record>(SYSTEMS_Decl)};
  // `asked`: the name typed differs from the stored one, so the Cancel asks.
  auto run = [](bool print, bool asked) {
    ui::Script s;
    s.window("P106$QUICKWINDOW").type("?JCH:JOBNAME", "Bridge East").tab("?TAB:2");
    if (print) s.choose("?BROWSE:2", 3).press("?PRINTSUBCONTRACT").answer("&Highlighted", "Print Combined");
    s.press("?CANCEL");
    if (asked) s.answer("&Yes", "Are you sure you want to cancel?");
    s.allow("P529$PROGRESSWINDOW");
    ui::HeadlessDriver d(s);
    ASSERT_TRUE(jobExists("J100"));
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});
    EXPECT_TRUE(d.ok()) << d.report();
  };
  const wf::Rows before = tables.read();
  run(false, true);
  wf::expectFields(kSubcontractPrintFields, wf::Stage::Cancelled, before, tables.read());
  run(true, true);
  EXPECT_EQ(shown->runs, 1);
  EXPECT_GE(shown->at("Bridge East"), 0) << "the print reads the job as written";
  wf::expectFields(kSubcontractPrintFields, wf::Stage::First, before, tables.read());
  run(true, false);
  wf::expectFields(kSubcontractPrintFields, wf::Stage::Again, before, tables.read());
  report::installPreviewHost(previous);
}

}  // namespace
