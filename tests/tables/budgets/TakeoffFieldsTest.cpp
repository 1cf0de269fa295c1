// What the takeoff link's import writes, field by field, from the window the
// job form opens, with each existing budget line's figures replaced (the
// original and current budgets both): the existing line, a new line of a
// code the dictionary lacks, and the job's contract and total budget. The
// window's second press imports the same items again; Cancel in the issues
// question writes nothing. The takeoff program stands in as its export
// file (Takeora.txt in the data folder), which the link reads as it reads
// the program.
//
// Job J1: contract 1,000.00; line 0012 L "Line 0012" (100.00). The takeoff
// job "Warehouse": Clearing 0012 L, 10 for 50.00, and under it Grubbing
// 0012 L, 2 for 10.00; Fence 0800 G, 4 for 100.00; "No code", 3.00 but no
// code; "Zero" 0999 M, nothing. Price totals 55 + 20 + 110 + 3 = 188.00.
#include <gtest/gtest.h>

#include "BudgetsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/WriterFields.h"
#include "ui/HeadlessDriver.h"

extern "C" void TAKEORACOMMUNICATE();

namespace takeofffields {
namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kWarehouse =
    "LOCATION\tMain Office\n"
    "JOB\tWarehouse\n"
    "ITEM\t1\tSite\t\t\t0\t0\t0\t0\t0\t\n"
    "ITEM\t2\tClearing\tLabor\t12\t10\t5\t10\t5.5\t55\tclear the lot\n"
    "ITEM\t3\tGrubbing\tlabor\t0012\t2\t5\t0\t0\t20\t\n"
    "ITEM\t2\tFence\tOther\t0800\t4\t25\t0\t0\t110\t\n"
    "ITEM\t2\tNo code\tM\t\t1\t3\t0\t0\t3\t\n"
    "ITEM\t2\tZero\tM\t0999\t0\t0\t0\t0\t0\t\n";

const char* kClearing = "JobID=J1; EntryMask=0012L";
const char* kFence = "JobID=J1; EntryMask=0800G";

const wf::FieldTable kBothReplaced = {
    // Clearing and Grubbing summed: 12 for 60.00.
    {"JCCOST", kClearing, "OriginalBudget", "60.00", "replaced: the code's summed budget"},
    {"JCCOST", kClearing, "CurrentBudget", "60.00", "replaced: the code's summed budget"},
    {"JCCOST", kClearing, "OriginalUnitBudget", "12", "replaced: the code's summed quantity"},
    {"JCCOST", kClearing, "CurrentUnitBudget", "12", "replaced: the code's summed quantity"},
    {"JCCOST", kClearing, "OriginalContract", "60.00", "replaced: the code's summed budget"},
    {"JCCOST", kFence, wf::kRowItself, wf::kAdded, "a code and type not in the job"},
    {"JCCOST", kFence, "PrimaryRecordID", wf::kAny, "numbered by the table"},
    {"JCCOST", kFence, "JobID", "J1", "the job"},
    {"JCCOST", kFence, "CostCode", "0800", "the item's code"},
    {"JCCOST", kFence, "CostType", "G", "the item's type, Other: general"},
    {"JCCOST", kFence, "RecordID", "J1        0800      G", "job (10), code (10), type, group (3)"},
    {"JCCOST", kFence, "EntryMask", "0800G", "code and type"},
    {"JCCOST", kFence, "OriginalBudget", "100.00", "the item's budget"},
    {"JCCOST", kFence, "CurrentBudget", "100.00", "the item's budget"},
    {"JCCOST", kFence, "OriginalUnitBudget", "4", "the item's quantity"},
    {"JCCOST", kFence, "CurrentUnitBudget", "4", "the item's quantity"},
    {"JCCOST", kFence, "UnitCost", "25", "the budget / the quantity, to 4 places"},
    {"JCCOST", kFence, "QuantitySource", "I", "quantities from invoices"},
    // Type G: none; pressed again the line is an existing one, whose
    // original contract the replacement sets whatever its type.
    {"JCCOST", kFence, "OriginalContract", "0", "type G: 0", "100.00"},
    // A code the dictionary lacks: the company's (blank) general control
    // and burden, and the item's name as the takeoff program lists it.
    {"JCCOST", kFence, "Description", "    Fence", "the item's name, indented as listed"},
    {"JCHEADER", "JobID=J1", "OriginalContract", "188.00", "replaced: the items' price total"},
    {"JCHEADER", "JobID=J1", "CurrentContract", "188.00", "replaced: the items' price total"},
    {"JCHEADER", "JobID=J1", "TotalBudget", "160.00", "the lines' current budgets: 60 + 100"},
};

class TakeoffFields : public tlytest::OnBackend<budgettest::BudgetCompany> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DATAPATH = dir.path();
    dir.write("Takeora.txt", kWarehouse);
    addCode("0012", "Clearing");
    addLine("J1", "0012", 'L', "", "100.00");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.OriginalContract = budgettest::money("1000");
    JCH.CurrentContract = budgettest::money("1000");
    JCH.TotalBudget = budgettest::money("100");
    db::PUT(JCHEADER);
    before_ = watched_.read();
  }
  // The window over J1 as the job form holds it: the takeoff job chosen,
  // "Replace Both" and Import Budget pressed, the issues answered `answer`.
  static void run(const std::function<void(ui::Script&)>& import) {
    ui::Script s;
    s.window("Communicate with Takeora").choose("?JOBLIST", 1).radio("?REPLACEB");
    import(s);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    tlytest::fromMenu(TAKEORACOMMUNICATE);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void press(ui::Script& s, const char* answer) {
    s.press("?IMPORT").answer(answer, "missing cost codes:\n   No code\n");
    if (std::string(answer) == "&Finish") s.answer(1, "Budget has been imported.");
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<JCCODE_Record>(JCCODE_Decl), wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

TEST_P(TakeoffFields, ImportedAndPressedAgainReplacingBoth) {
  const wf::Rows before = before_;
  run([&](ui::Script& s) {
    press(s, "&Finish");
    s.call([&](ui::Window&) { wf::expectFields(kBothReplaced, wf::Stage::First, before, watched_.read()); });
    press(s, "&Finish");
  });
  wf::expectFields(kBothReplaced, wf::Stage::Again, before_, watched_.read());
}

TEST_P(TakeoffFields, CancelInTheIssuesQuestionWritesNothing) {
  run([](ui::Script& s) { press(s, "&Cancel"); });
  wf::expectFields(kBothReplaced, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, TakeoffFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
}  // namespace takeofffields
