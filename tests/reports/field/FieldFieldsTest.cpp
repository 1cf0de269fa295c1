// What the field report entry window writes, field by field, from the menu:
// values typed in place and saved on Close, a global completion percentage
// saved, and Force to Zero on all codes. Each is done twice over, and
// undone (or cancelled) once.
//
// The company uses method 2 (final completion cost) with installed units on.
// J1 (latest cost estimate 750.00) has 0100 L (budget 1,000.00, cost
// 400.00; posted final cost 900.00, 2 units to date, 1 installed), 0200 M
// (500.00, 100.00; its quantity from items) and 0300 S (100.00, no cost).
#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "support/MenuState.h"
#include "support/WriterFields.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

extern "C" void BROWSEFIELDREPORT();

namespace {

namespace wf = tlytest::writerfields;
using fieldtest::dec;
using tlytest::Backend;

const char* kL = "JobID=J1; EntryMask=0100L";
const char* kM = "JobID=J1; EntryMask=0200M";
const char* kS = "JobID=J1; EntryMask=0300S";

// 1,200.00 and 7 typed on 0100L, saved by "Save & Exit"; Undo clears
// what was typed.
const wf::FieldTable kTyped = {
    {"JCCOST", kL, "CostToCompleteReported", "1200.00", "method 2: the value typed, posted"},
    {"JCCOST", kL, "InstalledUnits", "7", "the quantity typed, posted to installed units (labour, setting on)"},
};

// 50 % for all of J1, saved: 400.00 / 0.50, 100.00 / 0.50, and the budget
// where there is no cost (method 2).
const wf::FieldTable kGlobal = {
    {"JCCOST", kL, "CostToCompleteReported", "800.00", "cost to date / 50 %, posted"},
    {"JCCOST", kM, "CostToCompleteReported", "200.00", "cost to date / 50 %, posted"},
    {"JCCOST", kS, "CostToCompleteReported", "100.00", "no cost: the current budget, posted"},
    // The job was given a percentage: its lines' percent complete is the
    // one applied (100 would call half-done lines complete).
    {"JCCOST", kL, "PercentComplete", "50", "the percentage applied"},
    {"JCCOST", kM, "PercentComplete", "50", "the percentage applied"},
    {"JCCOST", kS, "PercentComplete", "50", "the percentage applied"},
    // The latest cost estimate: the projection of the lines as posted
    // (800 + 200 + 100), written with the save, so Undo leaves it (an
    // estimate written at once, as the sum of cost to date, would outlive
    // an Undo).
    {"JCHEADER", "JobID=J1", "EstimatedTotalCost", "1100.00", "the projected cost of the lines as posted"},
};

// Force to Zero, "Set to Zero", "All Codes" (zero for methods 2 to 4): the
// posted amounts and installed units go to zero at once, each line marked
// changed.
const wf::FieldTable kForced = {
    {"JCCOST", kL, "CostToCompleteReported", "0", "zero"},
    {"JCCOST", kL, "InstalledUnits", "0", "zero"},
    {"JCCOST", kL, "FieldReportValueChanged", "1", "marked changed"},
    {"JCCOST", kM, "FieldReportValueChanged", "1", "marked changed"},
    {"JCCOST", kS, "FieldReportValueChanged", "1", "marked changed"},
};

class FieldFields : public fieldtest::FieldCompany, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    open(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    settings(2, true);
    fieldtest::add(USERFILE, [] { USR.UserID = "ADM"; });
    job("J1", "Hillside", "1000", "1500");
    storeEstimate("J1", "750");
    line("J1", "0100", "L", "1000", "400", [] {
      JCC.CostToCompleteReported = dec("900");
      JCC.UnitsToDate = dec("2");
      JCC.InstalledUnits = dec("1");
    });
    line("J1", "0200", "M", "500", "100", [] { JCC.QuantitySource = "I"; });
    line("J1", "0300", "S", "100", "0");
    before_ = watched_.read();
  }
  static void run(ui::Script& s) {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEFIELDREPORT);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // J1 chosen, `act` done, then Close answered with `close` (nothing when
  // blank: nothing is pending).
  static void onJ1(const std::function<void(ui::Script&)>& act, const char* close) {
    ui::Script s;
    s.window("Field Reports").type("?JOBIDLIMIT", "J1");
    act(s);
    s.press("?CLOSE");
    if (*close) s.answer(close, "for Job J1.  Do you wish to make");
    run(s);
  }
  static void typeOnTheLabourLine(ui::Script& s) {
    s.choose("?BROWSE:1", 1)
        .press("?CHANGE")
        .editType("?BROWSE:1", "1200")
        .editKey("?BROWSE:1", ui::Key::Tab)
        .editType("?BROWSE:1", "7")
        .editKey("?BROWSE:1", ui::Key::Enter)
        .editKey("?BROWSE:1", ui::Key::Esc);
  }
  static void fiftyPercent(ui::Script& s) {
    s.press("?GLOBALPERCENT").window("Set Completion Percentage").type("?MOD:PERCENTCOMPLETE", "50").press("?PROCEED");
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl)};
  wf::Rows before_;
};

TEST_P(FieldFields, TypedInPlaceAndSaved) {
  onJ1(typeOnTheLabourLine, "&Undo");
  wf::expectFields(kTyped, wf::Stage::Cancelled, before_, watched_.read());
  onJ1(typeOnTheLabourLine, "&Save && Exit");
  wf::expectFields(kTyped, wf::Stage::First, before_, watched_.read());
  onJ1(typeOnTheLabourLine, "&Save && Exit");
  wf::expectFields(kTyped, wf::Stage::Again, before_, watched_.read());
}

TEST_P(FieldFields, AGlobalPercentageSaved) {
  onJ1(fiftyPercent, "&Undo");
  wf::expectFields(kGlobal, wf::Stage::Cancelled, before_, watched_.read());
  onJ1(fiftyPercent, "&Save && Exit");
  wf::expectFields(kGlobal, wf::Stage::First, before_, watched_.read());
  onJ1(fiftyPercent, "&Save && Exit");
  wf::expectFields(kGlobal, wf::Stage::Again, before_, watched_.read());
}

TEST_P(FieldFields, ForcedToZeroOnAllCodes) {
  const auto force = [](const char* answer) {
    return [=](ui::Script& s) {
      s.choose("?BROWSE:1", 1).press("?FORCE").answer(answer, "match the current budget?");
      if (std::string(answer) == "&Set to Zero") s.answer("&All Codes", "Match Budget").answer(1, "Process Complete");
    };
  };
  onJ1(force("&Cancel"), "");
  wf::expectFields(kForced, wf::Stage::Cancelled, before_, watched_.read());
  onJ1(force("&Set to Zero"), "");
  wf::expectFields(kForced, wf::Stage::First, before_, watched_.read());
  onJ1(force("&Set to Zero"), "");
  wf::expectFields(kForced, wf::Stage::Again, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, FieldFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
