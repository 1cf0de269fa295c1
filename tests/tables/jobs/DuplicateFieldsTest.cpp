// What duplicating another job into the job being edited writes, field by
// field, from the job form's "Duplicate" button: the copied budget line and
// order at once, the job's own fields when the form saves it, the window's
// choices when it closes. A second duplication from the same job, the
// form's Cancel after a duplication and the window's own Cancel each have
// their column.
//
// The company, on 15 June 2026: J100 "Bridge" created 2 January 2026, and
// J200 "Source" (contract 1,000.00 original, 1,200.00 current; customer 44,
// contact "Dana"; payroll taxes in WA, locality "SEA"; certified; city
// "Tacoma") with budget line 0100 L "Framing" (original 100.00 and 10
// units, current 150.00 and 15 units, 40.00 and 4 units to date, 25.00
// committed, 50.00 of change orders, 30 % complete, 90.00 last month, 70.00
// billed revenue, vendor 7, 3 regular hours) and order "PO-7" issued 5 June
// (required 10 June, received 8 June; tax 8 %, 24.00; open 300.00), its one
// job line 10 at 30.00 on 0100L as line 4 (2 invoiced for 60.00, 2
// received, required 10 June).
#include <gtest/gtest.h>

#include <string>

#include "JobFieldsFixture.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// Row keys name the rows a table entry speaks of as field=value pairs joined by "; ". Naming J100
// is what tells the copied line from J200's line with the same cost code.
const char* kLine = "JobID=J100; CostCode=0100";
// Matches both copies after a second duplication, since each is numbered PO-7(Copy). The entries
// that must tell them apart add "; POID=2" or "; POID=3" to this key.
const char* kOrder = "JobID=J100; PONumber=PO-7(Copy)";
// Has no order id, so that it covers the line of either copy. The source's line is passed over
// because it belongs to J200.
const char* kOrderLine = "JobID=J100; LineType=Job";

// Contract, customer, cost codes with budgets under "Use Current Budget for
// both", purchase orders and the payroll tax defaults, and the choices kept on
// closing.
const wf::FieldTable kDuplicated = {
    // The budget line, added; a second duplication finds it and
    // leaves it; the form's Cancel does not take it back.
    {"JCCOST", kLine, wf::kRowItself, wf::kAdded, "a source line not in the job", wf::kSame, wf::kAdded},
    {"JCCOST", kLine, "JobID", "J100", "the target job", wf::kSame, "J100"},
    {"JCCOST", kLine, "RecordID", "J100      0100      L", "job (10), code (10), type, group (3)", wf::kSame,
     "J100      0100      L"},
    {"JCCOST", kLine, "CostCode", "0100", "the source's", wf::kSame, "0100"},
    {"JCCOST", kLine, "CostType", "L", "the source's", wf::kSame, "L"},
    {"JCCOST", kLine, "EntryMask", "0100L", "the source's", wf::kSame, "0100L"},
    {"JCCOST", kLine, "Description", "Framing", "the source's", wf::kSame, "Framing"},
    {"JCCOST", kLine, "ControlAccount", "5000", "the source's (no department)", wf::kSame, "5000"},
    {"JCCOST", kLine, "OriginalBudget", "150.00", "option C: the current budget", wf::kSame, "150.00"},
    {"JCCOST", kLine, "CurrentBudget", "150.00", "the source's current budget", wf::kSame, "150.00"},
    {"JCCOST", kLine, "OriginalUnitBudget", "15", "option C: the current units", wf::kSame, "15"},
    {"JCCOST", kLine, "CurrentUnitBudget", "15", "the source's current units", wf::kSame, "15"},
    {"JCCOST", kLine, "PrimaryRecordID", wf::kAny, "the next line number", wf::kSame, wf::kAny},
    {"JCCOST", kLine, "CostToDate", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "UnitsToDate", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "CommittedCosts", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "ChangeOrders", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "PercentComplete", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "PriorMonthBudget", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "BillingRevenue", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "VendorNo", "0", "cleared", wf::kSame, "0"},
    {"JCCOST", kLine, "RegularHoursToDate", "0", "cleared (the labour breakdown)", wf::kSame, "0"},
    // The order: a second duplication copies it again.
    {"POMASTER", kOrder + std::string("; POID=2"), wf::kRowItself, wf::kAdded, "each source order", wf::kSame, wf::kAdded},
    {"POMASTER", kOrder + std::string("; POID=3"), wf::kRowItself, wf::kKept, "each source order, copied again", wf::kAdded},
    // (the fields below hold for either copy)
    {"POMASTER", kOrder, "POID", wf::kAny, "a new order id", wf::kSame, wf::kAny},
    {"POMASTER", kOrder, "JobID", "J100", "the target job", wf::kSame, "J100"},
    {"POMASTER", kOrder, "PONumber", "PO-7(Copy)", "no automatic numbers: the number & \"(Copy)\"", wf::kSame, "PO-7(Copy)"},
    {"POMASTER", kOrder, "OpenPONumber", "PO-7(Copy)", "repeats the new number", wf::kSame, "PO-7(Copy)"},
    {"POMASTER", kOrder, "VendorID", "9", "the source's", wf::kSame, "9"},
    {"POMASTER", kOrder, "OrderedBy", "Pat", "the source's", wf::kSame, "Pat"},
    {"POMASTER", kOrder, "IssueDate", "2026-06-15", "today", wf::kSame, "2026-06-15"},
    {"POMASTER", kOrder, "OrderDate", "2026-06-15", "the second order date: today", wf::kSame, "2026-06-15"},
    {"POMASTER", kOrder, "RequiredDate", "2026-06-20", "moved on by the 10 days since the source's issue date", wf::kSame, "2026-06-20"},
    {"POMASTER", kOrder, "ReceivedDate", "", "cleared", wf::kSame, ""},
    {"POMASTER", kOrder, "Status", "0", "open", wf::kSame, "0"},
    {"POMASTER", kOrder, "TaxRate", "0", "cleared", wf::kSame, "0"},
    {"POMASTER", kOrder, "TaxAmount", "0", "cleared", wf::kSame, "0"},
    {"POMASTER", kOrder, "OpenTotal", "0", "cleared", wf::kSame, "0"},
    {"POMASTER", kOrder, "SubTotal", "300.00", "stays as it was", wf::kSame, "300.00"},
    {"POMASTER", kOrder, "Total", "324.00", "stays as it was", wf::kSame, "324.00"},
    {"PODETAIL", kOrderLine + std::string("; POID=2"), wf::kRowItself, wf::kAdded, "each line of the order", wf::kSame, wf::kAdded},
    {"PODETAIL", kOrderLine + std::string("; POID=3"), wf::kRowItself, wf::kKept, "each line, copied again", wf::kAdded},
    {"PODETAIL", kOrderLine, "POID", wf::kAny, "the new order's id", wf::kSame, wf::kAny},
    {"PODETAIL", kOrderLine, "DetailID", wf::kAny, "a new line id", wf::kSame, wf::kAny},
    {"PODETAIL", kOrderLine, "JobID", "J100", "the target job", wf::kSame, "J100"},
    {"PODETAIL", kOrderLine, "LineNo", "1", "1, 2, 3 ... in list order", wf::kSame, "1"},
    {"PODETAIL", kOrderLine, "LineType", "Job", "the source's", wf::kSame, "Job"},
    {"PODETAIL", kOrderLine, "CostCode", "0100L", "the source's", wf::kSame, "0100L"},
    {"PODETAIL", kOrderLine, "QtyOrdered", "10", "the source's (not cleared)", wf::kSame, "10"},
    {"PODETAIL", kOrderLine, "UnitPrice", "30", "the source's", wf::kSame, "30"},
    {"PODETAIL", kOrderLine, "ExtendedAmount", "300.00", "the source's", wf::kSame, "300.00"},
    {"PODETAIL", kOrderLine, "Amount", "300.00", "the source's", wf::kSame, "300.00"},
    {"PODETAIL", kOrderLine, "QtyInvoiced", "0", "cleared", wf::kSame, "0"},
    {"PODETAIL", kOrderLine, "QtyReceived", "0", "cleared", wf::kSame, "0"},
    {"PODETAIL", kOrderLine, "AmountInvoiced", "0", "cleared", wf::kSame, "0"},
    {"PODETAIL", kOrderLine, "Status", "0", "open", wf::kSame, "0"},
    {"PODETAIL", kOrderLine, "RequiredDate", "2026-06-20", "moved on by the day shift", wf::kSame, "2026-06-20"},
    // The job: in the form's buffer, stored when the form
    // saves; its total budget follows the lines copied, with them.
    {"JCHEADER", "JobID=J100", "CreationDate", "2026-06-15", "today, always", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "CertifiedJob", "1", "the source's, always", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "OriginalContract", "1000.00", "contract amounts", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "CurrentContract", "1200.00", "contract amounts", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "CustomerID", "44", "customer information", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "CustomerContact", "Dana", "customer information", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "TaxState", "WA", "payroll tax defaults", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "UnempState", "WA", "payroll tax defaults", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "TaxLocality", "SEA", "payroll tax defaults", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "TotalBudget", "150.00", "the job's total of its lines' budgets", wf::kSame, "150.00"},
    // The form's own Save: each blank billing method shows "No Billing",
    // which stores '0'.
    {"JCHEADER", "JobID=J100", "LaborFlag", "0", "the form's Save: \"No Billing\"", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "MaterialFlag", "0", "the form's Save: \"No Billing\"", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "SubcontractFlag", "0", "the form's Save: \"No Billing\"", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "EquipmentFlag", "0", "the form's Save: \"No Billing\"", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "GeneralFlag", "0", "the form's Save: \"No Billing\"", wf::kSame, wf::kKept},
    {"JCHEADER", "JobID=J100", "BurdenFlag", "0", "the form's Save: \"No Billing\"", wf::kSame, wf::kKept},
    // The choices, kept when the window closes.
    {"JCLIMITS", "Report=Duplicate Existing Job", wf::kRowItself, wf::kAdded, "the first opening", wf::kSame, wf::kAdded},
    {"JCLIMITS", "Report=Duplicate Existing Job", "LimitID", wf::kAny, "numbered by the table", wf::kSame, wf::kAny},
    {"JCLIMITS", "Report=Duplicate Existing Job", "Report", "Duplicate Existing Job", "the kind", wf::kSame,
     "Duplicate Existing Job"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "TypeM", "1", "Include Contract Amounts", wf::kSame, "1"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "SelectedEquipment", "1", "Include Cost Codes", wf::kSame, "1"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "TypeB", "1", "Include Budgets Amounts", wf::kSame, "1"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "TypeE", "1", "Include Purchase Orders", wf::kSame, "1"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "TypeIncome", "1", "Include Customer Information", wf::kSame, "1"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "Orientation", "C", "Budget Options", wf::kSame, "C"},
};

// The duplication window cancelled: nothing copied, the choices kept; the
// form then saved.
const wf::FieldTable kWindowCancelled = {
    {"JCHEADER", "JobID=J100", "LaborFlag", "0", "the form's Save: \"No Billing\""},
    {"JCHEADER", "JobID=J100", "MaterialFlag", "0", "the form's Save: \"No Billing\""},
    {"JCHEADER", "JobID=J100", "SubcontractFlag", "0", "the form's Save: \"No Billing\""},
    {"JCHEADER", "JobID=J100", "EquipmentFlag", "0", "the form's Save: \"No Billing\""},
    {"JCHEADER", "JobID=J100", "GeneralFlag", "0", "the form's Save: \"No Billing\""},
    {"JCHEADER", "JobID=J100", "BurdenFlag", "0", "the form's Save: \"No Billing\""},
    {"JCLIMITS", "Report=Duplicate Existing Job", wf::kRowItself, wf::kAdded, "the first opening"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "LimitID", wf::kAny, "numbered by the table"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "Report", "Duplicate Existing Job", "the kind"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "SelectedEquipment", "1", "Include Cost Codes"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "TypeB", "1", "Include Budgets Amounts"},
    {"JCLIMITS", "Report=Duplicate Existing Job", "Orientation", "S", "Budget Options as it opened"},
};

// Builds the two jobs in SetUp, takes one snapshot of the watched tables, and lets each test drive
// the form through duplicate() and compare the tables with that snapshot. The test's parameter
// chooses the backend, and the expected values are the same for both.
class DuplicateFields : public jobtest::JobFieldsCompany {
 protected:
  // The order matters: company first, then the jobs, then the rows filed under J200, and the
  // snapshot last.
  void SetUp() override {
    // A company that did not start gets no rows, and before_ stays empty.
    if (!startCompany()) return;
    // A settings row with nothing set by this test: automatic order numbering is not switched on,
    // which is why the copied order's number is built from PO-7 and not drawn from a counter.
    tlytest::addRow(SYSTEMS, [] {});
    addJob({"J100", "Bridge"});
    addJob({"J200", "Source"});
    // A date other than today's, so that the duplication's rewrite to 15 June shows as a change,
    // and so does its absence when the form is cancelled. rt::DATE takes month, day, year.
    tlytest::changeJob("J100", [] { JCH.CreationDate = rt::DATE(1, 2, 2026); });
    // The two contract amounts differ from each other, so that a mix-up of original and current
    // would show in the target job.
    tlytest::changeJob("J200", [] {
      JCH.OriginalContract = tlytest::decimal("1000.00");
      JCH.CurrentContract = tlytest::decimal("1200.00");
      JCH.CustomerID = 44;
      JCH.CustomerContact = "Dana";
      JCH.TaxState = "WA";
      JCH.UnempState = "WA";
      JCH.TaxLocality = "SEA";
      JCH.CertifiedJob = 1;
      // City and CompletionStatus have no entry in kDuplicated: the duplication is expected to
      // leave both alone in J100, even with customer information ticked.
      JCH.City = "Tacoma";
      JCH.CompletionStatus = "C";
    });
    // The source budget line. Each amount the duplication clears is non-zero here, since a zero in
    // the source would let the copy's "0" pass without any clearing.
    tlytest::addRow(JCCOST, [] {
      tlytest::budgetKeys("J200", "0100", "L");
      JCC.Description = "Framing";
      JCC.ControlAccount = "5000";
      // Original and current differ on purpose: under option C the copy's original budget must
      // come out as 150.00, not 100.00, and its original units as 15, not 10.
      JCC.OriginalBudget = tlytest::decimal("100.00");
      JCC.CurrentBudget = tlytest::decimal("150.00");
      JCC.OriginalUnitBudget = tlytest::decimal("10");
      JCC.CurrentUnitBudget = tlytest::decimal("15");
      JCC.CostToDate = tlytest::decimal("40.00");
      JCC.UnitsToDate = tlytest::decimal("4");
      JCC.CommittedCosts = tlytest::decimal("25.00");
      JCC.ChangeOrders = tlytest::decimal("50.00");
      JCC.PercentComplete = 30;
      JCC.PriorMonthBudget = tlytest::decimal("90.00");
      JCC.BillingRevenue = tlytest::decimal("70.00");
      // Cleared in the copied budget line, unlike the vendor of the order below, which the copied
      // order keeps.
      JCC.VendorNo = 7;
      JCC.RegularHoursToDate = tlytest::decimal("3");
    });
    tlytest::addRow(POMASTER, [] {
      // The source order takes id 1, so the first copy is expected as POID 2 and the second as
      // POID 3.
      POM.POID = 1;
      POM.JobID = "J200";
      POM.PONumber = "PO-7";
      POM.OpenPONumber = "PO-7";
      POM.VendorID = 9;
      POM.OrderedBy = "Pat";
      // Fixes the day shift: from 5 June to today, 15 June, is 10 days, so a required date of 10
      // June becomes 20 June, in the order and in its line alike.
      POM.IssueDate = rt::DATE(6, 5, 2026);
      POM.OrderDate = rt::DATE(6, 5, 2026);
      POM.RequiredDate = rt::DATE(6, 10, 2026);
      // Filled so that the clearing can be seen: a copy that merely moved this date on by the
      // shift would hold 18 June, where the table expects it empty.
      POM.ReceivedDate = rt::DATE(6, 8, 2026);
      POM.Status = 1;
      POM.TaxRate = 8;
      // Agrees with the other amounts: 300.00 x 8 % = 24.00, and 300.00 + 24.00 = 324.00.
      POM.TaxAmount = tlytest::decimal("24.00");
      POM.OpenTotal = tlytest::decimal("300.00");
      POM.SubTotal = tlytest::decimal("300.00");
      POM.Total = tlytest::decimal("324.00");
    });
    tlytest::addRow(PODETAIL, [] {
      POD.DetailID = 1;
      // Ties the line to the order above; in a copy this must become the new order's id.
      POD.POID = 1;
      // Deliberately not 1: the copy is numbered by its place in the list, so the order's only
      // line must come out as 1, not 4.
      POD.LineNo = 4;
      POD.LineType = "Job";
      POD.JobID = "J200";
      POD.CostCode = "0100L";
      POD.QtyOrdered = tlytest::decimal("10");
      POD.UnitPrice = 30;
      // 10 x 30.00 = 300.00. The invoiced part below is 2 x 30.00 = 60.00; the copy drops it and
      // keeps the full 300.00.
      POD.ExtendedAmount = tlytest::decimal("300.00");
      POD.Amount = tlytest::decimal("300.00");
      POD.QtyInvoiced = tlytest::decimal("2");
      POD.AmountInvoiced = tlytest::decimal("60.00");
      POD.QtyReceived = tlytest::decimal("2");
      POD.Status = 1;
      POD.RequiredDate = rt::DATE(6, 10, 2026);
    });
    // Read after the last row is added, so that the fixture's own rows do not count as writes of
    // the duplication.
    before_ = watched_.read();
  }
  // The job form on J100 as the job list opens it; its Duplicate button
  // answered "Different Job", `window` answering the duplication window,
  // and the form left by `leave` ("?OK" saves, "?CANCEL" does not).
  void duplicate(const std::function<void(ui::Script&)>& window, const char* leave) {
    // The whole script is written before the form opens, because the driver plays it while the
    // form runs inside the fromCaller call below.
    ui::Script s;
    // The title holds for a second run as well: J100 keeps its own name, which is not among the
    // fields duplicated.
    s.window("Changing a Job  (J100 - Bridge)")
        .tab("?TAB:2")
        .press("?DUPLICATEBUTTON")
        .answer("Different Job", "Would you like to duplicate information from a different")
        .window("DUPLICATEJOB$WINDOW");
    // The steps added here must close the duplication window themselves, by its OK or its Cancel,
    // because the next press is meant for the job form.
    window(s);
    s.press(leave);
    // The duplication leaves unsaved fields in the form's buffer, so leaving by Cancel brings up
    // this question, while a save does not. The comparison goes through std::string because two
    // char pointers would compare addresses, not text.
    if (std::string(leave) == "?CANCEL") s.answer(1, "Are you sure you want to cancel?");
    ui::HeadlessDriver d(s);
    // Called for its fetch as well as its answer: J100 has to be the current job record when the
    // form opens.
    ASSERT_TRUE(jobExists("J100"));
    // Tells the form to change the current job, hence the "Changing a Job" title the script waits
    // for.
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    // Looked at only once the form has returned, when the script has had its full run; the report
    // says where the two parted.
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // Sets each choice explicitly, so that a second run does not lean on the choices the first one
  // left in JCLIMITS. With ?CONFIRM off, the closing message is the only one the script has to
  // answer.
  static void proceed(ui::Script& s) {
    s.type("?SOURCEJOB", "J200")
        .check("?INCLUDECONTRACT", true)
        .check("?INCLUDECUSTOMER", true)
        .check("?INCLUDECOSTCODES", true)
        .check("?INCLUDEBUDGETS", true)
        .radio("?BUDGETOPTIONS:C")
        .check("?INCLUDEPOS", true)
        .check("?INCLUDEPRTAXDEFAULTS", true)
        .check("?CONFIRM", false)
        .press("?OKBUTTON")
        .answer(1, "The selected items have been duplicated.");
  }

  // The tables compared before and after. SYSTEMS is watched although neither expected table has
  // an entry for it: duplicating is to leave the settings row as it was.
  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<POMASTER_Record>(POMASTER_Decl), wf::watch<PODETAIL_Record>(PODETAIL_Decl),
                       wf::watch<JCLIMITS_Record>(JCLIMITS_Decl), wf::watch<SYSTEMS_Record>(SYSTEMS_Decl)};
  // The state before any duplication. It is not renewed between two runs of one test.
  wf::Rows before_;
};

// The second run starts from what the first one stored. The budget line is already there and is
// not added again, so the job's total budget stays 150.00 and does not become 300.00, while the
// order is copied once more.
TEST_P(DuplicateFields, DuplicatedThenSavedAndDuplicatedAgain) {
  duplicate(proceed, "?OK");
  wf::expectFields(kDuplicated, wf::Stage::First, before_, watched_.read());
  duplicate(proceed, "?OK");
  // Compared with the same snapshot as the first run, so this column describes both runs together:
  // wf::kSame stands for the first run's value still being there.
  wf::expectFields(kDuplicated, wf::Stage::Again, before_, watched_.read());
}

// Shows which writes do not wait for the form's save: the copied budget line, the order with its
// line, the kept choices and the job's total budget of 150.00 remain, while the other job fields
// keep their old values.
TEST_P(DuplicateFields, DuplicatedThenTheFormCancelled) {
  duplicate(proceed, "?CANCEL");
  wf::expectFields(kDuplicated, wf::Stage::Cancelled, before_, watched_.read());
}

// The form is saved afterwards, so anything the cancelled window had left in the form's buffer
// would be stored and show up. Only the billing methods, which the form's own save writes, may
// change in the job.
TEST_P(DuplicateFields, TheWindowCancelledCopiesNothingAndKeepsTheChoices) {
  duplicate(
      [](ui::Script& s) {
        // A source job and a ticked box come first, so that there is something to copy and a
        // choice to keep. This Cancel belongs to the duplication window; the form itself is left
        // by "?OK".
        s.type("?SOURCEJOB", "J200").check("?INCLUDECOSTCODES", true).press("?CANCEL");
      },
      "?OK");
  // kWindowCancelled fills in only the first column, so it is compared at that stage although a
  // window was cancelled.
  wf::expectFields(kWindowCancelled, wf::Stage::First, before_, watched_.read());
}

// Runs the three tests on each backend, six runs in all. GoogleTest needs the generated names to
// be distinct, which is why the backend's name is used.
INSTANTIATE_TEST_SUITE_P(Backends, DuplicateFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
