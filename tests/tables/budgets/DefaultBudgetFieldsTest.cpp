// What the default budget lines' form writes, field by field, from its
// browse as the menu opens it: the line stored as its code, type and group
// and its amount in hundredths. The line is then changed and saved
// unchanged, and a new one cancelled.
//
// The dictionary holds 0100 "Site work". Typed: 0100, material, 7.25.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

// Drives the browse and its form by script on two backends, a company file and a server, and
// compares the LIMLIST and JCCOST rows read before and after. SetUp prepares the company and takes
// the first reading, browse plays one visit from the menu, and expectFields judges each stage
// against that reading with the one table kAdded.
extern "C" void BROWSEDEFAULTBUDGET();

namespace defaultbudgetfields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// The row is named by what it holds, as its RecordID is left open in the table below.
const char* kLine = "LimitFile=DefaultBud; StringValue=0100M";

const wf::FieldTable kAdded = {
    {"LIMLIST", kLine, wf::kRowItself, wf::kAdded, "OK on a new line"},
    {"LIMLIST", kLine, "RecordID", wf::kAny, "numbered by the table"},
    {"LIMLIST", kLine, "LimitFile", "DefaultBud", "a default budget line"},
    {"LIMLIST", kLine, "LimitID", "1", "primed on insert"},
    {"LIMLIST", kLine, "LimitType", "LineItem", "primed on insert"},
    {"LIMLIST", kLine, "StringValue", "0100M", "code, type and a blank group"},
    {"LIMLIST", kLine, "NumericValue", "725", "the amount in hundredths"},
};

class DefaultBudgetFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    // A skip or a fatal failure returns only from the function it happens in, so without this
    // check the lines below would run with no company open.
    if (IsSkipped() || HasFatalFailure()) return;
    addCode("0100", "Site work");
    // SET and NEXT load the row the base fixture added, so that PUT rewrites that row with the
    // names.
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    SYS.UDCOSTTYPEL = "Labor";
    SYS.UDCOSTTYPEM = "Material";
    db::PUT(SYSTEMS);
    before_ = watched_.read();
  }
  // The script starts on the browse and ?CLOSE is pressed there, so act must leave no form open.
  // The driver is made before the menu call, which opens the windows it plays.
  static void browse(const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    s.window("Default Cost Code Budget Line Items");
    act(s);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEDEFAULTBUDGET);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // Leaves the form open, so that the caller decides between OK and Cancel.
  static void typeTheLine(ui::Script& s) {
    s.press("?INSERT")
        .window("Record Will Be Added")
        .type("?COSTCODE", "0100")
        .choose("?COSTTYPE", 3)
        .type("?AMOUNT", "7.25");
  }

  wf::Watched watched_{wf::watch<LIMLIST_Record>(LIMLIST_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl)};
  // Read once at the end of SetUp; the second save is also measured from here, not from the first
  // one.
  wf::Rows before_;
};

TEST_P(DefaultBudgetFields, AddedThenSavedUnchanged) {
  browse([](ui::Script& s) {
    typeTheLine(s);
    s.press("?OK");
  });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  // Nothing is typed in the form, so a field it failed to load or to store back would differ from
  // kAdded.
  browse([](ui::Script& s) { s.choose("?LIST", 1).press("?CHANGE").window("Record Will Be Changed").press("?OK"); });
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(DefaultBudgetFields, ANewLineCancelledWritesNothing) {
  browse([](ui::Script& s) {
    typeTheLine(s);
    s.press("?CANCEL");
  });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, DefaultBudgetFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace defaultbudgetfields
