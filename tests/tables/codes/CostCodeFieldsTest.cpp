// What the cost-code form writes when a code is added, field by field, from
// the cost-code browse's Insert: the typed code with the company's defaults,
// and the log row. The code is then opened and saved unchanged, and a new
// one cancelled.
//
// The company's defaults: labour account 5000, burden account 5900, labour
// burden 12.5 %, general burden 1.25 a unit. Typed: code 0400 "Masonry",
// workers' comp craft CARP. Today is 16 December 2026; user activity is
// logged.
#include <gtest/gtest.h>

#include "CodesFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "tables/codes/CostCodes.h"
#include "ui/HeadlessDriver.h"

namespace costcodefields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kCode = "CostCode=0400";

const wf::FieldTable kAdded = wf::joined({
    {
      {"JCCODE", kCode, wf::kRowItself, wf::kAdded, "OK on a new code"},
      {"JCCODE", kCode, "RecordID", wf::kAny, "numbered by the table"},
      {"JCCODE", kCode, "CostCode", "0400", "typed, as the code editor returns it"},
      {"JCCODE", kCode, "Description", "Masonry", "typed"},
      {"JCCODE", kCode, "WCompCraft", "CARP", "typed, on file"},
      {"JCCODE", kCode, "Active", "1", "a new code is active"},
      {"JCCODE", kCode, "LaborControl", "5000", "the company's labour account"},
      {"JCCODE", kCode, "BurdenControl", "5900", "the company's burden account"},
      {"JCCODE", kCode, "LaborBurden", "12.5", "the company's labour burden"},
      {"JCCODE", kCode, "GeneralUnitBurden", "1.25", "the company's general burden a unit"},
    },
    wf::logRow("Added cost code (0400) Masonry", "ADM", "2026-12-16", "JC Cost Codes",
               "a code added (saved again unchanged, none)"),
});

class CostCodeFields : public tlytest::OnBackend<codestest::CodesCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    before_ = watched_.read();
  }
  static void form(int request, const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    classlib::RequestGlobal() = static_cast<std::uint8_t>(request);
    if (request == classlib::ChangeRecord) {
      ASSERT_TRUE(codeExists("0400"));
      tlytest::fromCaller(UPDATEJCCODE, {&JCCODE});  // the browse holds the code
    } else {
      tlytest::fromMenu(UPDATEJCCODE);
    }
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void typeTheCode(ui::Script& s) {
    s.window("Adding a Cost Code  (New)")
        .type("?JCD:COSTCODE", "0400")
        .type("?JCD:DESCRIPTION", "Masonry")
        .type("?JCD:WCOMPCRAFT", "CARP");
  }

  wf::Watched watched_{wf::watch<JCCODE_Record>(JCCODE_Decl), wf::watch<USERLOG_Record>(USERLOG_Decl),
                       wf::watch<JCCOST_Record>(JCCOST_Decl)};
  wf::Rows before_;
};

TEST_P(CostCodeFields, AddedThenSavedUnchanged) {
  form(classlib::InsertRecord, [](ui::Script& s) {
    typeTheCode(s);
    s.press("?OK");
  });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  form(classlib::ChangeRecord, [](ui::Script& s) { s.window("Changing a Cost Code  (Masonry)").press("?OK"); });
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(CostCodeFields, ANewCodeCancelledWritesNothing) {
  form(classlib::InsertRecord, [](ui::Script& s) {
    typeTheCode(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, CostCodeFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace costcodefields
