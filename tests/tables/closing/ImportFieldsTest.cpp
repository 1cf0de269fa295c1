// What the budget import from an estimating file writes, field by field,
// from the window the job form opens: new budget lines, an existing line
// added to, a code added to the dictionary at the preview, a line the
// estimate no longer holds removed, and the job's total budget. The same
// file is imported twice, and previewed then closed once.
//
// The company: labour control 5000-00-000 and burden 12 % (unit burden
// 1.50); the dictionary holds 0100 (labour control 5010-00-000, burden
// 7.5 %) and 0200 (subcontract control 5210-00-000, burden 3 %). Job 1001
// has 0100 L "Old line" (original 100.00, current 150.00, original contract
// 100.00, 10 and 10 units) and 0900 M "Gone line" (25.00, no postings). The
// file: 0100 L 5 hrs 200.00 "Framing"; 0200 S 1 ls 500.00 "Sub work"; 0500
// L 2 hrs 40.00 "New code". Each way of treating an existing line is
// imported twice: adding to it and the three replacements.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>

#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/closing/EstimateImport.h"
#include "tables/jobaux/Fixture.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;
using namespace tlyjc;

const char* kOld = "JobID=1001; EntryMask=0100L";
const char* kSub = "JobID=1001; EntryMask=0200S";
const char* kNew = "JobID=1001; EntryMask=0500L";

// Adding to existing lines: new lines as an import makes them, existing ones
// raised by what the file gives.
const wf::FieldTable kImported = {
    // The existing line, "A": budgets and the original contract rise by
    // 200.00, the units by 5.
    {"JCCOST", kOld, "OriginalBudget", "300.00", "100.00 + 200.00", "500.00", wf::kKept},
    {"JCCOST", kOld, "CurrentBudget", "350.00", "150.00 + 200.00", "550.00", wf::kKept},
    {"JCCOST", kOld, "OriginalContract", "300.00", "follows the original budget", "500.00", wf::kKept},
    {"JCCOST", kOld, "OriginalUnitBudget", "15", "10 + 5", "20", wf::kKept},
    {"JCCOST", kOld, "CurrentUnitBudget", "15", "10 + 5", "20", wf::kKept},
    // A new subcontract line: the next import finds it and adds to it.
    {"JCCOST", kSub, wf::kRowItself, wf::kAdded, "a code, type and group not in the job", wf::kSame, wf::kKept},
    {"JCCOST", kSub, "PrimaryRecordID", wf::kAny, "numbered by the table"},
    {"JCCOST", kSub, "RecordID", "1001      0200      S", "job (10), code (10), type, group (3)"},
    {"JCCOST", kSub, "EntryMask", "0200S", "code, type and group"},
    {"JCCOST", kSub, "JobID", "1001", "the job"},
    {"JCCOST", kSub, "CostCode", "0200", "the line's"},
    {"JCCOST", kSub, "CostType", "S", "the line's"},
    {"JCCOST", kSub, "UnitName", "ls", "the unit name's first 8 characters"},
    {"JCCOST", kSub, "OriginalBudget", "500.00", "the budget amount", "1000.00"},
    {"JCCOST", kSub, "CurrentBudget", "500.00", "the budget amount", "1000.00"},
    {"JCCOST", kSub, "OriginalUnitBudget", "1", "the quantity", "2"},
    {"JCCOST", kSub, "CurrentUnitBudget", "1", "the quantity", "2"},
    {"JCCOST", kSub, "UnitCost", "500", "the cost per unit: the budget / the quantity"},
    {"JCCOST", kSub, "QuantitySource", "I", "\"I\" unless the line gives \"F\""},
    {"JCCOST", kSub, "ControlAccount", "5210-00-000", "the dictionary's subcontract control"},
    {"JCCOST", kSub, "PercentBurden", "3.00", "the dictionary's subcontract burden"},
    {"JCCOST", kSub, "OriginalContract", "500.00", "type S: the budget amount", "1000.00"},
    {"JCCOST", kSub, "Description", "Sub work", "the line's description"},
    // A new labour line of a code added to the dictionary at the preview.
    {"JCCOST", kNew, wf::kRowItself, wf::kAdded, "a code, type and group not in the job", wf::kSame, wf::kKept},
    {"JCCOST", kNew, "PrimaryRecordID", wf::kAny, "numbered by the table"},
    {"JCCOST", kNew, "RecordID", "1001      0500      L", "job (10), code (10), type, group (3)"},
    {"JCCOST", kNew, "EntryMask", "0500L", "code, type and group"},
    {"JCCOST", kNew, "JobID", "1001", "the job"},
    {"JCCOST", kNew, "CostCode", "0500", "the line's"},
    {"JCCOST", kNew, "CostType", "L", "the line's"},
    {"JCCOST", kNew, "UnitName", "hrs", "the unit name's first 8 characters"},
    {"JCCOST", kNew, "OriginalBudget", "40.00", "the budget amount", "80.00"},
    {"JCCOST", kNew, "CurrentBudget", "40.00", "the budget amount", "80.00"},
    {"JCCOST", kNew, "OriginalUnitBudget", "2", "the quantity", "4"},
    {"JCCOST", kNew, "CurrentUnitBudget", "2", "the quantity", "4"},
    {"JCCOST", kNew, "UnitCost", "20", "the cost per unit: the budget / the quantity"},
    // A new line carries an original contract only for type S; an
    // existing line's follows its original budget, whatever its type.
    {"JCCOST", kNew, "OriginalContract", "0", "type L: 0", "40.00"},
    {"JCCOST", kNew, "QuantitySource", "I", "\"I\" unless the line gives \"F\""},
    {"JCCOST", kNew, "ControlAccount", "5000-00-000", "the new dictionary row's labour control"},
    {"JCCOST", kNew, "PercentBurden", "12.00", "the new dictionary row's labour burden"},
    {"JCCOST", kNew, "Description", "New code", "the line's description"},
    // The line the estimate does not hold, no postings: removed.
    {"JCCOST", "JobID=1001; EntryMask=0900M", wf::kRowItself, wf::kDeleted, "not in the estimate, nothing posted",
     wf::kSame, wf::kKept},
    // The dictionary row added at the preview (Yes), also
    // when the window then closes without importing.
    {"JCCODE", "CostCode=0500", wf::kRowItself, wf::kAdded, "a code not in the dictionary, Yes", wf::kSame, wf::kAdded},
    {"JCCODE", "CostCode=0500", "RecordID", wf::kAny, "numbered by the table", wf::kSame, wf::kAny},
    {"JCCODE", "CostCode=0500", "CostCode", "0500", "the line's code", wf::kSame, "0500"},
    {"JCCODE", "CostCode=0500", "Description", "New code", "the line's description", wf::kSame, "New code"},
    {"JCCODE", "CostCode=0500", "LaborControl", "5000-00-000", "the company's labour control", wf::kSame, "5000-00-000"},
    {"JCCODE", "CostCode=0500", "LaborBurden", "12", "the company's labour burden", wf::kSame, "12"},
    {"JCCODE", "CostCode=0500", "LaborUnitBurden", "1.50", "the company's labour unit burden", wf::kSame, "1.50"},
    // The job's total budget, kept right with its lines: 350 + 500 + 40.
    {"JCHEADER", "JobID=1001", "TotalBudget", "890.00", "the lines' current budgets", "1630.00", wf::kKept},
};

// Replacing: the new lines, the removal and the dictionary row as adding
// makes them; the lines the first import made are existing lines to the
// second, which gives them the same figures again, so a second import
// leaves what the first did, but for the original contract of the new
// labour line when the option replaces the original budget: an existing
// line's follows it, whatever its type. `existing` is what the option does
// to 0100 L.
wf::FieldTable replacing(std::initializer_list<wf::FieldRow> existing, bool original, const char* total,
                         const char* from) {
  wf::FieldTable t(existing);
  for (wf::FieldRow r : kImported) {
    if (r.row == kOld || r.field == "TotalBudget") continue;
    r.again = r.row == kNew && r.field == "OriginalContract" && original ? "40.00" : wf::kSame;
    t.push_back(r);
  }
  t.push_back({"JCHEADER", "JobID=1001", "TotalBudget", total, from, wf::kSame, wf::kKept});
  return t;
}

// "Replace Existing Current Budget": 0100 L's current budget and units are
// the file's 200.00 and 5; its original budget, units and contract stay.
const wf::FieldTable kCurrentReplaced = replacing(
    {
        {"JCCOST", kOld, "CurrentBudget", "200.00", "replaced: the budget amount", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "CurrentUnitBudget", "5", "replaced: the quantity", wf::kSame, wf::kKept},
    },
    false, "740.00", "the lines' current budgets: 200 + 500 + 40");

// "Replace Existing Original Budget": the original budget, units and
// contract are the file's; the current budget stays 150.00.
const wf::FieldTable kOriginalReplaced = replacing(
    {
        {"JCCOST", kOld, "OriginalBudget", "200.00", "replaced: the budget amount", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "OriginalContract", "200.00", "follows the original budget", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "OriginalUnitBudget", "5", "replaced: the quantity", wf::kSame, wf::kKept},
    },
    true, "690.00", "the lines' current budgets: 150 + 500 + 40");

// "Replace Both Original and Current Budgets".
const wf::FieldTable kBothReplaced = replacing(
    {
        {"JCCOST", kOld, "OriginalBudget", "200.00", "replaced: the budget amount", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "CurrentBudget", "200.00", "replaced: the budget amount", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "OriginalContract", "200.00", "follows the original budget", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "OriginalUnitBudget", "5", "replaced: the quantity", wf::kSame, wf::kKept},
        {"JCCOST", kOld, "CurrentUnitBudget", "5", "replaced: the quantity", wf::kSame, wf::kKept},
    },
    true, "740.00", "the lines' current budgets: 200 + 500 + 40");

class ImportFields : public tlytest::OnBackend<jobaux_test::CompanyTest> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    COSTCODELEN = 4;
    GLO.LOGUSERACTIVITY = 0;
    RemoveBudgets = 0;
    tlytest::addRow(SYSTEMS, [] {
      SYS.LaborControl = "5000-00-000";
      SYS.LaborBurden = rt::Decimal(12);
      SYS.LaborUnitBurden = tlytest::decimal("1.50");
    });
    tlytest::addRow(JCCODE, [] {
      JCD.CostCode = "0100";
      JCD.Description = "Code 0100";
      JCD.LaborControl = "5010-00-000";
      JCD.LaborBurden = 7.5;
    });
    tlytest::addRow(JCCODE, [] {
      JCD.CostCode = "0200";
      JCD.Description = "Code 0200";
      JCD.SubcontractControl = "5210-00-000";
      JCD.SubcontractBurden = 3;
    });
    addJob("1001", "Harbor Wall");
    addLines();
    const std::string path = dir.file("est.csv");
    std::ofstream(path, std::ios::binary) << "Code,Type,Qty,Budget,Unit,Desc\r\n"
                                             "0100,L,5,200,hrs,Framing\r\n"
                                             "0200,S,1,500,ls,Sub work\r\n"
                                             "0500,L,2,40,hrs,New code\r\n";
    tlytest::addRow(JCLIMITS, [&] {
      JCL.Report = "Budget Import";
      JCL.ReportTitle = "Bid Desk";
      JCL.PrintOrder = "C";
      JCL.ColumnLayout = "C00T00Q00B00U00D00";
      JCL.Department = path;
      JCL.TypeB = 1;
    });
    before_ = watched_.read();
  }
  void TearDown() override {
    RemoveBudgets = 0;
    OnBackend::TearDown();
  }
  static void addLines() {
    tlytest::addRow(JCCOST, [] {
      tlytest::budgetKeys("1001", "0100", "L");
      JCC.OriginalBudget = tlytest::decimal("100.00");
      JCC.CurrentBudget = tlytest::decimal("150.00");
      JCC.OriginalContract = tlytest::decimal("100.00");
      JCC.OriginalUnitBudget = tlytest::decimal("10");
      JCC.CurrentUnitBudget = tlytest::decimal("10");
      JCC.Description = "Old line";
    });
    tlytest::addRow(JCCOST, [] {
      tlytest::budgetKeys("1001", "0900", "M");
      JCC.OriginalBudget = JCC.CurrentBudget = tlytest::decimal("25.00");
      JCC.Description = "Gone line";
    });
  }
  // The job's lines and the dictionary as they were before any import.
  void restore() {
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM JCCOST; DELETE FROM JCCODE WHERE CostCode = '0500'"));
    addLines();
    tlytest::changeJob("1001", [] { JCH.TotalBudget = rt::Decimal(0); });
    before_ = watched_.read();
  }
  // The import window over job 1001 as the job form holds it: Preview,
  // the dictionary question answered Yes when it comes, then `act`.
  static void importWindow(bool dictionaryAsks, const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    s.window("IMPORTFROMESTIMATING$WINDOW").check("?MOD:REMOVEBUDGETS", true).press("?PREVIEW");
    if (dictionaryAsks) s.answer("&Yes", "0500       New code");
    act(s);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "1001";
    db::GET(JCHEADER, JCH_KEYJOBID);
    tlytest::fromCaller(IMPORTFROMESTIMATING, {&JCHEADER});  // the job form holds the job
    db::CLOSE(JCHEADER);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void import(ui::Script& s, bool removes, const char* option = "?ADDORREPLACE:A") {
    s.radio(option).press("?IMPORT");
    if (removes) s.answer("&Yes", "(0900M) Gone line");
    s.answer(1, "The estimate has been successfully imported");
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCCOST_Record>(JCCOST_Decl),
                       wf::watch<JCCODE_Record>(JCCODE_Decl), wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

TEST_P(ImportFields, ImportedTwiceAddingToExistingLines) {
  importWindow(true, [](ui::Script& s) { import(s, true); });
  wf::expectFields(kImported, wf::Stage::First, before_, watched_.read());
  importWindow(false, [](ui::Script& s) { import(s, false); });
  wf::expectFields(kImported, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ImportFields, ImportedTwiceReplacingExistingLines) {
  const struct {
    const char* option;
    const wf::FieldTable& table;
  } cases[] = {{"?ADDORREPLACE:C", kCurrentReplaced},
               {"?ADDORREPLACE:O", kOriginalReplaced},
               {"?ADDORREPLACE:B", kBothReplaced}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    restore();
    importWindow(true, [&](ui::Script& s) { import(s, true, c.option); });
    wf::expectFields(c.table, wf::Stage::First, before_, watched_.read());
    importWindow(false, [&](ui::Script& s) { import(s, false, c.option); });
    wf::expectFields(c.table, wf::Stage::Again, before_, watched_.read());
  }
}

TEST_P(ImportFields, PreviewedAndClosedWritesOnlyTheDictionaryRow) {
  importWindow(true, [](ui::Script&) {});
  wf::expectFields(kImported, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
