// What the auto-billing phase form writes when a phase is added, field by
// field, from the job form's billing-phase list: the proposed number, the
// typed description and contract, and the six billing methods (labour
// chosen, material chosen, the rest as a new phase starts them). The phase
// is then opened and saved unchanged, and a new one cancelled.
//
// Job J1; the job form proposes phase number 3. Typed: "Roofing",
// 5,000.00, labour by unit price at 12.50, material by price file lookup.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "frame/HandOver.h"
#include "ui/HeadlessDriver.h"

extern "C" void UPDATEJCPHASE();

namespace phaseformfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kPhase = "JobID=J1; PhaseNumber=3";

const wf::FieldTable kAdded = {
    {"JCPHASE", kPhase, wf::kRowItself, wf::kAdded, "OK on a new phase"},
    {"JCPHASE", kPhase, "RecordID", wf::kAny, "numbered by the table"},
    {"JCPHASE", kPhase, "JobID", "J1", "the calling list's job"},
    {"JCPHASE", kPhase, "PhaseNumber", "3", "the number the job form proposes"},
    {"JCPHASE", kPhase, "Description", "Roofing", "typed"},
    {"JCPHASE", kPhase, "ContractAmount", "5000.00", "typed"},
    {"JCPHASE", kPhase, "LaborFlag", "2", "\"Unit Price\" chosen"},
    {"JCPHASE", kPhase, "LaborMarkup", "12.5", "typed"},
    {"JCPHASE", kPhase, "MaterialFlag", "4", "\"Price File Lookup\" chosen"},
    {"JCPHASE", kPhase, "SubcontractFlag", "1", "a new phase's: Percent Markup"},
    {"JCPHASE", kPhase, "EquipmentFlag", "1", "a new phase's: Percent Markup"},
    {"JCPHASE", kPhase, "GeneralFlag", "1", "a new phase's: Percent Markup"},
    {"JCPHASE", kPhase, "BurdenFlag", "1", "a new phase's: Percent Markup"},
};

class PhaseFormFields : public tlytest::OnBackend<cotest::ChangeOrderCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tlyjc::SetMessageHandler({});  // the window layer shows the boxes: the script answers them
    db::OPEN(GLMASTER);
    before_ = watched_.read();
  }
  void TearDown() override {
    db::CLOSE(GLMASTER);
    OnBackend::TearDown();
  }
  static void form(int request, const std::function<void(ui::Script&)>& act) {
    phaseFormOfJ1(UPDATEJCPHASE, request, "3", act);
  }
  static void typeThePhase(ui::Script& s) {
    s.window("Adding a Billing Phase  (New)")
        .type("?JCP:DESCRIPTION", "Roofing")
        .type("?JCP:CONTRACTAMOUNT", "5000")
        .choose("?LABORMETHOD", 3)
        .type("?JCP:LABORMARKUP", "12.5")
        .choose("?MATERIALMETHOD", 5);
  }

  wf::Watched watched_{wf::watch<JCPHASE_Record>(JCPHASE_Decl), wf::watch<JCBILLCODE_Record>(JCBILLCODE_Decl),
                       wf::watch<JCHEADER_Record>(JCHEADER_Decl)};
  wf::Rows before_;
};

TEST_P(PhaseFormFields, AddedThenSavedUnchanged) {
  form(classlib::InsertRecord, [](ui::Script& s) {
    typeThePhase(s);
    s.press("?OK");
  });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  form(classlib::ChangeRecord, [](ui::Script& s) { s.window("Changing a Billing Phase  (Roofing)").press("?OK"); });
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(PhaseFormFields, ANewPhaseCancelledWritesNothing) {
  form(classlib::InsertRecord, [](ui::Script& s) {
    typeThePhase(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, PhaseFormFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace phaseformfields
