// What the billing-phase import writes, field by field, from the window the
// job form opens: the job's phases replaced by the file's, each with its
// place and its derived figure. The same file is imported twice, and the
// replacement declined once.
//
// Job J1 has phase "1" with a billing code 0100L. The file, comma-delimited
// with a heading line: phase 100 "Site, work", 10 each at no price for
// 500.00, account 5000-ab; phase 200 with a 45-character description, 4
// "lineal ft" at 12.50 and no amount.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

extern "C" void IMPORTBILLINGPHASES();

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* k100 = "JobID=J1; PhaseNumber=100";
const char* k200 = "JobID=J1; PhaseNumber=200";

const wf::FieldTable kImported = {
    // The job's phases before the import go, with the billing codes that
    // name them (codes left naming no phase would bill nothing).
    {"JCPHASE", "JobID=J1; PhaseNumber=1", wf::kRowItself, wf::kDeleted, "the job's phases are replaced"},
    {"JCBILLCODE", "JobID=J1; PhaseNumber=1", wf::kRowItself, wf::kDeleted, "the replaced phase's billing code"},
    {"JCPHASE", k100, wf::kRowItself, wf::kAdded, "the file's first line"},
    {"JCPHASE", k100, "RecordID", wf::kAny, "numbered by the table"},
    {"JCPHASE", k100, "JobID", "J1", "the job"},
    {"JCPHASE", k100, "PhaseNumber", "100", "the phase number"},
    {"JCPHASE", k100, "ItemNumber", "1", "its place in the file"},
    {"JCPHASE", k100, "SortID", "1", "its place in the file"},
    {"JCPHASE", k100, "Description", "Site, work", "the description, its quotes dropped"},
    {"JCPHASE", k100, "EstimatedQuantity", "10", "the quantity"},
    {"JCPHASE", k100, "ContractAmount", "500.00", "the contract amount"},
    {"JCPHASE", k100, "UnitPrice", "50.0000", "no price: the amount / the quantity, to 4 places"},
    {"JCPHASE", k100, "UnitName", "each", "the unit name's first 5 characters"},
    {"JCPHASE", k100, "GLAccount", "5000-AB", "the account, upper-cased"},
    {"JCPHASE", k200, wf::kRowItself, wf::kAdded, "the file's second line"},
    {"JCPHASE", k200, "RecordID", wf::kAny, "numbered by the table"},
    {"JCPHASE", k200, "JobID", "J1", "the job"},
    {"JCPHASE", k200, "PhaseNumber", "200", "the phase number"},
    {"JCPHASE", k200, "ItemNumber", "2", "its place in the file"},
    {"JCPHASE", k200, "SortID", "2", "its place in the file"},
    {"JCPHASE", k200, "Description", "A description longer than thir", "the description's first 30 characters"},
    {"JCPHASE", k200, "EstimatedQuantity", "4", "the quantity"},
    {"JCPHASE", k200, "ContractAmount", "50.00", "no amount: the price × the quantity"},
    {"JCPHASE", k200, "UnitPrice", "12.5", "the unit price"},
    {"JCPHASE", k200, "UnitName", "linea", "the unit name's first 5 characters"},
};

class PhaseImportFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string file = dir.write("phases.csv",
                                       "Phase,Description,Qty,Amount,Unit,Price,GL\r\n"
                                       "100,\"Site, work\",10,500,each,,5000-ab\r\n"
                                       "200,A description longer than thirty characters,4,,lineal ft,12.5,\r\n");
    db::CLEAR(JCL);
    JCL.Report = "Billing Phase Import";
    JCL.ReportTitle = "Estimate export";
    JCL.Department = file;
    JCL.PrintOrder = "C";
    JCL.ColumnLayout = "P00D00Q00A00U00p00G00";
    JCL.TypeB = 1;
    db::ADD(JCLIMITS);
    db::CLEAR(JCP);
    JCP.JobID = "J1";
    JCP.PhaseNumber = "1";
    db::ADD(JCPHASE);
    db::CLEAR(JCB);
    JCB.JobID = "J1";
    JCB.PhaseNumber = "1";
    JCB.CostCode = "0100L";
    JCB.JCPRecordID = JCP.RecordID;
    db::ADD(JCBILLCODE);
    before_ = watched_.read();
  }
  // The window over J1 as the job form holds it; the file previewed and
  // imported, the replacement answered `replace`.
  static void import(const char* replace) {
    ui::Script s;
    s.window("IMPORTBILLINGPHASES$WINDOW")
        .choose("?SOURCES", 1)
        .press("?PREVIEWBUTTON")
        .press("?IMPORT")
        .answer(replace, "This job already has billing phases");
    if (std::string(replace) == "&Yes") s.answer(1, "The Billing Phases have been successfully imported");
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    tlytest::fromMenu(IMPORTBILLINGPHASES);
    EXPECT_TRUE(d.ok()) << d.report();
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCPHASE_Record>(JCPHASE_Decl),
                       wf::watch<JCBILLCODE_Record>(JCBILLCODE_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl)};
  wf::Rows before_;
};

TEST_P(PhaseImportFields, ImportedTwiceAndDeclinedOnce) {
  import("No");
  wf::expectFields(kImported, wf::Stage::Cancelled, before_, watched_.read());
  import("&Yes");
  wf::expectFields(kImported, wf::Stage::First, before_, watched_.read());
  import("&Yes");
  wf::expectFields(kImported, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, PhaseImportFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
