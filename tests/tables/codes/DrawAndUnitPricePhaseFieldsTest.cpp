// What the draw-request (scheduled value) and unit-price phase forms write
// when a phase is added, field by field, from the job form's draw and
// unit-price lists: each phase is then opened and saved unchanged, and a
// new one cancelled.
//
// Job J1, default retainage 10 %. A scheduled value: the job form proposes
// number 12; typed "Sitework", 1,000.00 for 3 "lot". A unit-price phase: the
// job form proposes number 3; the code typed, 09999, is no line of the job,
// so the lookup opens and 01000S "Steel erection" (unit EA, billing unit
// price 12.50, 100 units budgeted, vendor 125) is chosen.
#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "frame/HandOver.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

extern "C" void UPDATEJCPHASEAIA();
extern "C" void UPDATEJCPHASEUPB();

namespace drawphasefields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kValue = "JobID=J1; PhaseNumber=12";
const char* kUnit = "JobID=J1; PhaseNumber=3";

const wf::FieldTable kScheduledValue = {
    {"JCPHASE", kValue, wf::kRowItself, wf::kAdded, "OK on a new scheduled value"},
    {"JCPHASE", kValue, "RecordID", wf::kAny, "numbered by the table"},
    {"JCPHASE", kValue, "JobID", "J1", "the calling list's job"},
    {"JCPHASE", kValue, "PhaseNumber", "12", "the number the job form proposes"},
    {"JCPHASE", kValue, "ItemNumber", "12", "the phase number, numeric"},
    {"JCPHASE", kValue, "Description", "Sitework", "typed"},
    {"JCPHASE", kValue, "ContractAmount", "1000.00", "typed"},
    {"JCPHASE", kValue, "EstimatedQuantity", "3", "typed"},
    {"JCPHASE", kValue, "UnitName", "lot", "typed"},
    {"JCPHASE", kValue, "UnitPrice", "333.3333", "the scheduled value / the quantity, to 4 places"},
    {"JCPHASE", kValue, "AIARetainage", "10", "the job's default retainage"},
    // Its change-order id stays blank (an ordinary line) and its six
    // methods "No Billing": a new line's methods are not primed.
};

const wf::FieldTable kUnitPrice = {
    {"JCPHASE", kUnit, wf::kRowItself, wf::kAdded, "OK on a new unit-price phase"},
    {"JCPHASE", kUnit, "RecordID", wf::kAny, "numbered by the table"},
    {"JCPHASE", kUnit, "JobID", "J1", "the calling list's job"},
    {"JCPHASE", kUnit, "PhaseNumber", "3", "the number the job form proposes"},
    {"JCPHASE", kUnit, "CostCodeList", "01000S", "the chosen line's entry mask"},
    {"JCPHASE", kUnit, "Description", "Steel erection", "the line's description"},
    {"JCPHASE", kUnit, "UnitName", "EA", "the line's unit"},
    {"JCPHASE", kUnit, "UnitPrice", "12.5", "the line's billing unit price"},
    {"JCPHASE", kUnit, "EstimatedQuantity", "100", "the line's current unit budget"},
    {"JCPHASE", kUnit, "ContractAmount", "1250.00", "12.50 × 100"},
};

class DrawAndUnitPricePhaseFields : public tlytest::OnBackend<cotest::ChangeOrderCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tlyjc::SetMessageHandler({});  // the window layer shows the boxes: the script answers them
    db::OPEN(GLMASTER);
    db::OPEN(APVENDOR);
    db::CLEAR(APVENDOR);
    APV.VendorID = 125;
    APV.VendorName = "Ridge Steel";
    db::ADD(APVENDOR);
    db::CLEAR(JCCOST);
    JCC.RecordID = "J1        01000     S   ";
    db::GET(JCCOST, JCC_KEYRECORDID);
    JCC.BillingUnitPrice = cotest::dec("12.5");
    JCC.CurrentUnitBudget = cotest::dec("100");
    db::PUT(JCCOST);
    readJob();
    JCH.DefaultAIARetainage = 10;
    db::PUT(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    before_ = watched_.read();
  }
  void TearDown() override {
    db::CLOSE(APVENDOR);
    db::CLOSE(GLMASTER);
    OnBackend::TearDown();
  }
  // The form as the job form's list starts it: a new phase of J1 under the
  // number it proposes, or the stored phase `number`.
  static void form(void (*procedure)(), int request, const char* number, const std::function<void(ui::Script&)>& act) {
    phaseFormOfJ1(procedure, request, number, act, readJob);
  }
  static void typeTheValue(ui::Script& s) {
    s.window("Adding a Scheduled Value  (New)")
        .type("?JCP:DESCRIPTION", "Sitework")
        .type("?JCP:CONTRACTAMOUNT", "1000")
        .type("?JCP:ESTIMATEDQUANTITY", "3")
        .type("?JCP:UNITNAME", "lot");
  }
  static void chooseTheLine(ui::Script& s) {
    s.window("Adding a Billing Phase  (New)")
        .type("?JCP:COSTCODELIST", "09999")
        .window("BROWSEJCCOST$WINDOW")
        .choose("?CODELIST", 1)
        .press("?SELECT");
  }

  wf::Watched watched_{wf::watch<JCPHASE_Record>(JCPHASE_Decl), wf::watch<JCBILLCODE_Record>(JCBILLCODE_Decl),
                       wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl)};
  wf::Rows before_;
};

TEST_P(DrawAndUnitPricePhaseFields, AScheduledValueAddedThenSavedUnchanged) {
  form(UPDATEJCPHASEAIA, classlib::InsertRecord, "12", [](ui::Script& s) {
    typeTheValue(s);
    s.press("?OK");
  });
  wf::expectFields(kScheduledValue, wf::Stage::First, before_, watched_.read());
  form(UPDATEJCPHASEAIA, classlib::ChangeRecord, "12",
       [](ui::Script& s) { s.window("Changing a Scheduled Value  (Sitework)").press("?OK"); });
  wf::expectFields(kScheduledValue, wf::Stage::Again, before_, watched_.read());
}

TEST_P(DrawAndUnitPricePhaseFields, ANewScheduledValueCancelledWritesNothing) {
  form(UPDATEJCPHASEAIA, classlib::InsertRecord, "12", [](ui::Script& s) {
    typeTheValue(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kScheduledValue, wf::Stage::Cancelled, before_, watched_.read());
}

TEST_P(DrawAndUnitPricePhaseFields, AUnitPricePhaseAddedThenSavedUnchanged) {
  form(UPDATEJCPHASEUPB, classlib::InsertRecord, "3", [](ui::Script& s) {
    chooseTheLine(s);
    s.press("?OK");
  });
  wf::expectFields(kUnitPrice, wf::Stage::First, before_, watched_.read());
  form(UPDATEJCPHASEUPB, classlib::ChangeRecord, "3",
       [](ui::Script& s) { s.window("Changing a Billing Phase  (Steel erection)").press("?OK"); });
  wf::expectFields(kUnitPrice, wf::Stage::Again, before_, watched_.read());
}

TEST_P(DrawAndUnitPricePhaseFields, ANewUnitPricePhaseCancelledWritesNothing) {
  form(UPDATEJCPHASEUPB, classlib::InsertRecord, "3", [](ui::Script& s) {
    chooseTheLine(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kUnitPrice, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, DrawAndUnitPricePhaseFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace drawphasefields
