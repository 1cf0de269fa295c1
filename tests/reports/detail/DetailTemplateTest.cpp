// The designer-laid detail listing: its field dictionary, a print over
// ledger rows with their budget line, job and customer, the rows a user may
// not see, a read that fails, and the shipped layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/FieldDictionary.h"
#include "report/TemplateDesigner.h"
#include "reports/common/TemplateReport.h"
#include "reports/detail/DetailTemplate.h"
#include "rt/Expression.h"
#include "support/FailingReads.h"
#include "support/MenuState.h"
#include "support/TemplateReportTest.h"
#include "ui/HeadlessDriver.h"

namespace {

const char* kTemplate = R"TPL(report "Ledger by job" type=PrintJCDetailQX order="GLT:RecordID" {
  header height=400 { field use=CompanyName picture=@s40 at=0,0,4000,200 }
  detail {
    field use=GLT:RecordID picture=@n5 at=0,0,500,167
    field use=JCH:JobName picture=@s30 at=600,0,2000,167
    field use=ARC:CustomerName picture=@s30 at=2700,0,2000,167
    field use=JCC:Description picture=@s20 at=4800,0,1500,167
    field use=GLT:Amount picture=@n12.2 at=6400,0,1000,167 align=right
  }
}
)TPL";

class DetailTemplateTest : public tlytest::TemplateReportTest {
 protected:
  void SetUp() override {
    TemplateReportTest::SetUp();
    if (HasFatalFailure()) return;
    EXECPR = 1;
    changeUser([] { USR.PayrollRight = 1; });
    for (db::File* f : {&JCHEADER, &JCCOST, &GLTRANS, &PREMP, &ARCUST}) db::OPEN(*f);
    db::CLEAR(ARCUST);
    ARC.CustomerID = 9;
    ARC.CustomerName = "Baker Holdings";
    db::ADD(ARCUST);
    job("J1", "Harbor Clinic");
    db::CLEAR(JCCOST);
    JCC.RecordID = "J1        0100      L   ";
    JCC.JobID = "J1";
    JCC.CostCode = "0100";
    JCC.Description = "Framing";
    db::ADD(JCCOST);
    row(1, "J1        0100      L   ", "120.00", 0);
    row(2, "J9        0999      M   ", "75.00", 0);  // no budget line
    row(3, "J1        0100      L   ", "333.00", 7);  // a payroll row
    for (db::File* f : {&JCHEADER, &JCCOST, &GLTRANS, &PREMP, &ARCUST}) db::CLOSE(*f);
    useTemplate("Detail.tpl", kTemplate);
  }
  // A job of customer 9 (JCHEADER open).
  static void job(const char* id, const char* name) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.CustomerID = 9;
    db::ADD(JCHEADER);
  }
  static void row(std::uint32_t id, const char* code, const char* amount, std::uint32_t employee) {
    db::CLEAR(GLTRANS);
    GLT.RecordID = id;
    GLT.SubsidiaryCode = code;
    GLT.JobID = std::string(code).substr(0, 10);
    rt::Decimal a;
    rt::Decimal::parse(amount, a);
    GLT.Amount = a;
    GLT.EmployeeID = employee;
    db::ADD(GLTRANS);
  }
  void run(ui::Script s = {}) {
    ui::HeadlessDriver drv(s);
    tlytest::fromMenu(PRINTJCDETAILQX);
    EXPECT_TRUE(drv.ok()) << drv.report();
    messages_ = drv.messages();
  }
};

// The dictionary as the designer gets it: its length and entries, the last
// field, odd captions kept; every field binds to its table's field, long
// texts whole.
TEST_F(DetailTemplateTest, DictionaryAndBinding) {
  const std::string_view d = tlyjc::detail::DetailDesignerDictionary();
  EXPECT_EQ(d.size(), 13511u);
  EXPECT_EQ(std::count(d.begin(), d.end(), '|'), 1710);
  EXPECT_EQ(d.substr(0, 37), "@ProcessedFiles|1|0|PrintJCDetailQX||");
  const std::string tail = "|@Data|2|-1| ||CompanyName|5|2|CompanyName|@s50|";
  EXPECT_EQ(d.substr(d.size() - tail.size()), tail);
  EXPECT_NE(d.find("|PRT rans IID|5|2|GLT:PRTransIID|@n13|"), std::string_view::npos);
  std::vector<report::DictionaryEntry> e;
  ASSERT_TRUE(report::parseFieldDictionary(d, e));
  EXPECT_EQ(e.size(), 342u);
  tlyjc::TemplateReport r({"\\x.pdf", "x", nullptr, nullptr});
  ASSERT_TRUE(r.SETDICTIONARY(d));
  r.BindDictionaryFields();
  EXPECT_TRUE(r.UnboundFields().empty()) << r.UnboundFields().front();
  JCH.LotDescription = std::string(900, 'L') + "end";
  JCC.Memo = std::string(2900, 'M') + "end";
  for (const char* name : {"JCH:LotDescription", "JCC:Memo"}) {
    std::string why;
    auto x = rt::Expression::compile(std::string("CLIP(") + name + ")", r.Names(), why);
    ASSERT_TRUE(x) << why;
    const std::string v = x->evaluate().toText();
    EXPECT_EQ(v.substr(v.size() - 3), "end") << name;
  }
  std::string why;
  EXPECT_FALSE(rt::Expression::compile("ARI:InvoiceNo", r.Names(), why)) << "a table without entries is not named";
}

// Every ledger row is fed once with its budget line, job and customer; a
// row without a budget line prints with those blank; the payroll row only
// for a user with the payroll right.
TEST_F(DetailTemplateTest, FeedsLedgerRowsWithTheirJoinsAndHidesPayroll) {
  run();
  ASSERT_EQ(preview_->runs, 1);
  EXPECT_EQ(GLOBALRESPONSE, 1);
  for (const char* s : {"Zentrova Builders", "Harbor Clinic", "Baker Holdings", "Framing", "120.00", "75.00", "333.00"})
    EXPECT_TRUE(shows(s)) << s;
  changeUser([] { USR.PayrollRight = 0; });
  run();
  EXPECT_TRUE(shows("120.00"));
  EXPECT_FALSE(shows("333.00"));
}

// An executive's payroll row prints only for a user with the executive
// right as well; the employee's row (333.00) prints either way.
TEST_F(DetailTemplateTest, AnExecutivesRowNeedsTheExecutiveRight) {
  for (db::File* f : {&GLTRANS, &PREMP}) db::OPEN(*f);
  db::CLEAR(PREMP);
  PRE.EmployeeID = 8;
  PRE.Executive = 1;
  db::ADD(PREMP);
  row(4, "J1        0100      L   ", "444.00", 8);
  for (db::File* f : {&GLTRANS, &PREMP}) db::CLOSE(*f);
  for (const bool executive : {false, true}) {
    SCOPED_TRACE(executive ? "executive right" : "no executive right");
    changeUser([&] { USR.ExecutivePayrollRight = executive ? 1 : 0; });
    run();
    EXPECT_TRUE(shows("333.00"));
    EXPECT_EQ(shows("444.00"), executive);
  }
}

// A report laid out from a template whose ledger or joined rows fail in
// mid-run (a damaged page), or whose user's rights cannot be read before
// its first row: warning 35 naming the table and the reason, nothing
// previewed, and never "No records found!". Before, the rows read up to the
// damage printed as the whole report, and without the rights every payroll
// row was left out as if the user had none.
TEST_F(DetailTemplateTest, AReadThatFailsInMidRunShowsNothingAndSaysWhy) {
  struct Case {
    const char* table;
    const char* named;
    std::uint64_t readFirst;  // rows read before the damage
  };
  for (const Case& c : {Case{"GLTRANS", "GLTrans", 1}, Case{"JCCOST", "JCCost", 1}, Case{"USERFILE", "UserFile", 0}}) {
    SCOPED_TRACE(c.table);
    preview_->runs = 0;
    ui::Script s;
    s.answer("&OK", std::string("from the ") + c.named + " file");
    {
      tlytest::FailingReads damaged(c.table, {.after = c.readFirst, .stays = true});
      run(s);
    }
    EXPECT_EQ(preview_->runs, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
    EXPECT_EQ(messages_[0].text, "Error: (" + tlytest::kDamagedPage + " (11)) attempting to access a record from the " +
                                     c.named + " file.  Returning to previous window.");
  }
}

// The layout the program ships: the ledger rows by job and budget line,
// with the line's and the job's totals and the report's (worked by hand:
// J1 120.00 + 333.00 = 453.00, J9 75.00, all 528.00).
TEST_F(DetailTemplateTest, TheShippedLayoutListsTheLedgerByJobAndLine) {
  useShipped("PrintJCDetailQX");
  if (HasFatalFailure()) return;
  run();
  ASSERT_EQ(preview_->runs, 1);
  std::size_t at = 0;
  for (const char* s : {"Zentrova Builders", "Job Cost Detail", "Amount", "J1", "Harbor Clinic", "Framing", "120.00",
                        "333.00", "Cost code total", "453.00", "Job total", "453.00", "J9", "75.00", "Job total",
                        "75.00", "All jobs", "528.00"}) {
    while (at < preview_->texts.size() && preview_->texts[at].find(s) == std::string::npos) ++at;
    ASSERT_LT(at, preview_->texts.size()) << s << " is missing or out of order";
    ++at;
  }
}

// A job whose ledger rows have no budget line (an income row) still prints
// its name: the job is the row's own, not the budget line's.
TEST_F(DetailTemplateTest, AJobWithoutBudgetLinesPrintsItsName) {
  db::OPEN(JCHEADER);
  job("J9", "Pier Works");
  db::CLOSE(JCHEADER);
  useShipped("PrintJCDetailQX");
  if (HasFatalFailure()) return;
  run();
  ASSERT_EQ(preview_->runs, 1);
  std::size_t at = 0;
  for (const char* s : {"J1", "Harbor Clinic", "Job total", "453.00", "J9", "Pier Works", "75.00", "Job total", "75.00"}) {
    while (at < preview_->texts.size() && preview_->texts[at].find(s) == std::string::npos) ++at;
    ASSERT_LT(at, preview_->texts.size()) << s << " is missing or out of order";
    ++at;
  }
}

}  // namespace
