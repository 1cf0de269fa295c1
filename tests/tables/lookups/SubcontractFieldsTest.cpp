// The fields "Print Contract Form" of the subcontract information window
// writes, held against the table below on a company file and on the server.
//
// The case: budget line 0300 S of job J100 ("Framing sub"), as the
// budget-line form hands it over with its description edited and not yet
// saved ("Framing, unsaved"). In the window the user types the contract
// number SC-0300, the date 03/15/27, ticks the signed contract, 10 %
// retention, the work and the payment terms, and prints the standard
// contract: the line is written whole from the buffer before it prints.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "report/PrintPreview.h"
#include "support/ServerCompany.h"
#include "support/TextPreview.h"
#include "support/WriterFields.h"
#include "tables/lookups/Lookups.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/HeadlessDriver.h"

namespace lookups_test {
namespace {

namespace wf = tlytest::writerfields;

// Printing again writes the same values; "Close" without printing writes
// nothing.
const wf::FieldTable kSubcontractFields = {
    {"JCCOST", "EntryMask=0300S", "ContractNumber", "SC-0300", "typed"},
    {"JCCOST", "EntryMask=0300S", "ContractDate", "2027-03-15", "typed, 03/15/27"},
    {"JCCOST", "EntryMask=0300S", "SignedContractStatus", "1", "ticked: the signed contract is received"},
    {"JCCOST", "EntryMask=0300S", "RetentionPercent", "10", "typed"},
    {"JCCOST", "EntryMask=0300S", "Memo", "Frame the gym", "typed: the work to be performed"},
    {"JCCOST", "EntryMask=0300S", "PaymentDescription", "Monthly, net 30", "typed"},
    {"JCCOST", "EntryMask=0300S", "Description", "Framing, unsaved",
     "the budget-line form's unsaved edit: the whole buffer is written"},
};

class SubcontractFields : public tlytest::OnBackend<Company> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    addJob("J100", "Maple School");
    addLine("J100", "0300", "S", "Framing sub", 100000);
    db::CLEAR(SYSTEMS);
    SYS.SubcontractFormat = "Standard";
    db::ADD(SYSTEMS);
    previous_ = report::previewHost();
    report::installPreviewHost(shown_);
    JOBFIELD = "";
  }
  void TearDown() override {
    if (previous_) report::installPreviewHost(previous_);
    OnBackend::TearDown();
  }
  // The window on the line as the budget-line form hands it over, filled
  // in; printed when `print`, then closed.
  void run(bool print) {
    db::CLEAR(JCCOST);
    JCC.RecordID = "J100      0300      S   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.Description = "Framing, unsaved";
    ui::Script s;
    s.window("Subcontract Information")
        .type("?JCC:CONTRACTNUMBER", "SC-0300")
        .type("?JCC:CONTRACTDATE", "03/15/27")
        .check("?JCC:SIGNEDCONTRACTSTATUS", true)
        .type("?JCC:RETENTIONPERCENT", "10")
        .type("?JCC:MEMO", "Frame the gym")
        .type("?JCC:PAYMENTDESCRIPTION", "Monthly, net 30");
    if (print) s.press("?PRINT");
    s.press("?CLOSE").allow("P529$PROGRESSWINDOW").allow("Progress...");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(EDITSUBCONTRACTINFO);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  std::shared_ptr<tlytest::TextPreview> shown_ = std::make_shared<tlytest::TextPreview>();
  std::shared_ptr<report::PreviewHost> previous_;
};

INSTANTIATE_TEST_SUITE_P(Backends, SubcontractFields, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(SubcontractFields, PrintContractFormWritesTheLineAsTheWindowHoldsIt) {
  const wf::Watched tables{wf::watch<JCCOST_Record>(JCCOST_Decl), wf::watch<JCHEADER_Record>(JCHEADER_Decl),
                           wf::watch<SYSTEMS_Record>(SYSTEMS_Decl)};
  const wf::Rows before = tables.read();
  run(false);
  wf::expectFields(kSubcontractFields, wf::Stage::Cancelled, before, tables.read());
  run(true);
  EXPECT_EQ(shown_->runs, 1);
  wf::expectFields(kSubcontractFields, wf::Stage::First, before, tables.read());
  run(true);
  wf::expectFields(kSubcontractFields, wf::Stage::Again, before, tables.read());
}

}  // namespace
}  // namespace lookups_test
