// The fields an item order writes, from each of the two windows that make
// one (the item breakdown's "Create Purchase Orders for Tagged Items" and
// the order-line window's "Create Purchase Orders"), held against the
// table below on a company file and on the server; and the job's
// commitments that the order's open amount makes.
//
// The case, worked by hand: job J100's budget line 0100 M needs 25 of item
// BOX-18 ("Fitting box"), whose preferred vendor 7 (terms "Net 10") sells it
// by the BOX at 18.00 under its number CS-1840. The company numbers orders
// from 500 and taxes purchases at 8.25 %. User ABC's ordering text is 44
// characters.
//   line:   25 x 18.00 = 450.00; tax 450.00 x 8.25 / 100 = 37.125 -> 37.13;
//           line total 487.13; open amount 450.00 (the extended amount)
//   order:  before tax 450.00, tax 37.13, total 487.13, open 450.00
//   commitments of 0100M: 450.00 open, nothing invoiced
#include <gtest/gtest.h>

#include "ItemFixture.h"
#include "support/OrderCommitments.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/jobaux/JobItems.h"
#include "ui/HeadlessDriver.h"

extern "C" void BROWSEJOBITEMS();
extern "C" void BROWSEJOBITEMSGENERATEPOS();

namespace {

using namespace jobaux_test;
namespace wf = tlytest::writerfields;

const char* const kOrderingText = "Purchasing desk, Pat Buyer, extensions 4410.";  // 44 characters

// An item order's fields. A second run finds nothing left to order and
// writes nothing; a Cancel writes nothing.
// The order `poid` of job `job`, with line `detail`, numbered `number`.
wf::FieldTable itemOrderFields(const std::string& job, int poid, int detail, int number) {
  const std::string today = tlytest::todayText(), id = std::to_string(poid), no = std::to_string(number);
  const std::string order = "POID=" + id, line = "DetailID=" + std::to_string(detail);
  return {
      {"POMASTER", order, wf::kRowItself, wf::kAdded, "one order for the vendor"},
      {"POMASTER", order, "POID", id, "numbered by the table"},
      {"POMASTER", order, "VendorID", "7", "the item's preferred vendor"},
      {"POMASTER", order, "OrderedBy", "Purchasing desk, Pat", "the user's ordering text, its first 20 characters"},
      {"POMASTER", order, "OrderDate", today, "today"},
      {"POMASTER", order, "PONumber", no, "the company's next number, automatic numbering on"},
      {"POMASTER", order, "IssueDate", today, "today"},
      {"POMASTER", order, "SubTotal", "450.00", "its lines' extended amounts: 450.00"},
      {"POMASTER", order, "TaxRate", "8.25", "the company's purchase tax rate"},
      {"POMASTER", order, "TaxAmount", "37.13", "its lines' tax: 37.13"},
      {"POMASTER", order, "Total", "487.13", "its lines' totals: 450.00 + 37.13"},
      {"POMASTER", order, "OpenTotal", "450.00", "its lines' open amounts, so the order is open for what it commits"},
      {"POMASTER", order, "JobID", job, "the job"},
      {"POMASTER", order, "Taxable", "1", "the tax rate is not 0"},
      {"POMASTER", order, "OpenVendorID", "7", "the vendor"},
      {"POMASTER", order, "OpenPONumber", no, "the order's number"},
      {"POMASTER", order, "Terms", "Net 10", "the vendor's terms"},
      {"POMASTER", order, "Flag707", "1", "the order's flag"},
      {"PODETAIL", line, wf::kRowItself, wf::kAdded, "one line for the item"},
      {"PODETAIL", line, "POID", id, "its order"},
      {"PODETAIL", line, "DetailID", std::to_string(detail), "numbered by the table"},
      {"PODETAIL", line, "ItemID", "BOX-18", "the item"},
      {"PODETAIL", line, "Description", "Fitting box", "the item's description"},
      {"PODETAIL", line, "QtyOrdered", "25", "needed 25 less 0 on order"},
      {"PODETAIL", line, "UnitPrice", "18", "the vendor's price"},
      {"PODETAIL", line, "ExtendedAmount", "450.00", "25 x 18.00"},
      {"PODETAIL", line, "Amount", "450.00", "open: the extended amount, which the job's commitments count"},
      {"PODETAIL", line, "TaxAmount", "37.13", "450.00 x 8.25 / 100 = 37.125, to the cent"},
      {"PODETAIL", line, "LineTotal", "487.13", "450.00 + 37.13"},
      {"PODETAIL", line, "Unit", "BOX", "the vendor's purchase unit"},
      {"PODETAIL", line, "LineType", "Job", "charged to the job"},
      {"PODETAIL", line, "JobID", job, "the job"},
      {"PODETAIL", line, "CostCode", "0100M", "the entry mask of the budget line that needs the item"},
      {"PODETAIL", line, "Taxable", "1", "the order is taxable"},
      {"PODETAIL", line, "VendorCatalog", "CS-1840", "the vendor's number for the item"},
      {"PODETAIL", line, "LineNo", "1", "the first line of its order"},
      {"SYSTEMS", "", "NextPONumber", std::to_string(number + 1), "raised by the order numbered"},
  };
}

class ItemOrderFields : public tlytest::OnBackend<ItemTest> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    USERID = "ABC";
    addUser("ABC", 0, "00000000000000000000");
    Relate_USERFILE.Open();
    db::CLEAR(USERFILE);
    USR.UserID = "ABC";
    db::GET(USERFILE, USR_KEYUSERID);
    USR.FirstName = "Pat";
    USR.LastName = "Buyer";
    USR.POText = kOrderingText;
    db::PUT(USERFILE);
    Relate_USERFILE.Close();
    addVendor(7, "Cobalt Supply", "Net 10");
    addItem("BOX-18", "Fitting box", "S", 0, "EA");
    addItemVendor("BOX-18", 7, 1, 18, "BOX", "CS-1840");
    addJob("J200", "Quay Wall");
    addLine("J200", "0100", "BOX-18", 25, 450);
    openJob("J100", "Harbor Bridge");
    addLine("J100", "0100", "BOX-18", 25, 450);
    Relate_SYSTEMS.Open();
    db::CLEAR(SYSTEMS);
    SYS.AutoPONumbering = 1;
    SYS.NextPONumber = 500;
    SYS.DefaultTaxRate = 8.25;
    db::ADD(SYSTEMS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_SYSTEMS.Close();
    {
      auto lock = tlyjc::OrderLineQueue.lock();
      tlyjc::OrderLineQueue.free();
    }
  }
  static wf::Watched watched() {
    return {wf::watch<POMASTER_Record>(POMASTER_Decl), wf::watch<PODETAIL_Record>(PODETAIL_Decl),
            wf::watch<SYSTEMS_Record>(SYSTEMS_Decl)};
  }
  // The item breakdown of J100, everything tagged, "Create Purchase Orders
  // for Tagged Items" answered `answer`.
  static void fromBreakdown(const char* answer, const char* expectTold, const char* told = "&No") {
    ui::Script s;
    s.window("Item Breakdown for Job (J100) Harbor Bridge").press("?TAGALL").press("?CREATEPOS");
    s.answer(answer, "Do you wish to create new Purchase Orders");
    if (expectTold) s.answer(told, expectTold);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    JCH.JobID = "J100";
    JCH.JobName = "Harbor Bridge";
    tlytest::fromMenu(BROWSEJOBITEMS);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The order-line window over J200's line of the item, "Order All Items",
  // then "Create Purchase Orders".
  static void fromOrderLines(const char* expectTold) {
    ui::Script s;
    s.window("Generate Purchase Orders for This Job").press("?ORDERALL").press("?CREATEPOS");
    s.answer(1, expectTold);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEJOBITEMSGENERATEPOS);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void orderLine() {
    auto lock = tlyjc::OrderLineQueue.lock();
    tlyjc::OrderLineQueue.free();
    tlyjc::OrderLineQueue.clearBuffer();
    tlyjc::OrderLineQueue.POQVendorID = 7;
    tlyjc::OrderLineQueue.POQItemID = "BOX-18";
    tlyjc::OrderLineQueue.POQItemDescription = "Fitting box";
    tlyjc::OrderLineQueue.POQUnit = "BOX";
    tlyjc::OrderLineQueue.POQQtyNeeded = rt::Decimal(25);
    tlyjc::OrderLineQueue.POQJobID = "J200";
    tlyjc::OrderLineQueue.POQCostCode = "0100M";
    tlyjc::OrderLineQueue.POQVendorPrice = 18;
    tlyjc::OrderLineQueue.POQVendorCatalog = "CS-1840";
    tlyjc::OrderLineQueue.add();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ItemOrderFields, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Each window: a Cancel (where it asks) writes nothing; the run writes the
// table's fields, no more and no fewer; a second run finds nothing left to
// order. Its order commits 450.00 to the job's budget line 0100 M, in the
// calculation under a window of this month and in the commitments report.
// The breakdown orders for J100 (order 1, number 500), the order-line
// window for J200 (order 2, number 501).
TEST_P(ItemOrderFields, EachWindowWritesTheItemOrdersFields) {
  const std::uint32_t month = tlytest::addWindowAroundToday();
  const wf::Watched tables = watched();
  struct Entry {
    const char* name;
    std::string job;
    int order;
    std::function<void()> cancel, run, again;
  };
  const Entry entries[] = {
      {"item breakdown", "J100", 1, [] { fromBreakdown("&No", nullptr); },
       [] { fromBreakdown("&Yes", "The system has created 1 new Purchase Order."); },
       [] { fromBreakdown("&Yes", "No new Purchase Orders were created.", "&OK"); }},
      {"order-line window", "J200", 2, nullptr,
       [] {
         orderLine();
         fromOrderLines("The system has created 1 new Purchase Order.");
       },
       [] { fromOrderLines("No lines with a vendor and a quantity have been tagged for ordering."); }},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    const wf::FieldTable table = itemOrderFields(e.job, e.order, e.order, 499 + e.order);
    const wf::Rows before = tables.read();
    EXPECT_EQ(tlytest::calcCommitted(e.job, "0100", "M", month), "0.00");
    if (e.cancel) {
      e.cancel();
      wf::expectFields(table, wf::Stage::Cancelled, before, tables.read());
    }
    e.run();
    wf::expectFields(table, wf::Stage::First, before, tables.read());
    EXPECT_EQ(tlytest::calcCommitted(e.job, "0100", "M", month), "450.00");
    EXPECT_EQ(tlytest::reportCommitted(e.job, "0100M"), "450.00/0.00");
    e.again();
    wf::expectFields(table, wf::Stage::Again, before, tables.read());
  }
}

}  // namespace
