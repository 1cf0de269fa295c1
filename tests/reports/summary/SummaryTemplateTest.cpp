// The designer-laid job summary: its dictionary, a print over jobs, budget
// lines and ledger rows, the filter it reads, and the layout it ships.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/FieldDictionary.h"
#include "report/PrintPreview.h"
#include "report/TemplateDesigner.h"
#include "reports/common/ReportRun.h"
#include "reports/summary/SummaryTemplate.h"
#include "rt/Expression.h"
#include "rt/Paths.h"
#include "support/MenuState.h"
#include "support/TemplateReportTest.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;

// Prints the designer-laid job summary from two jobs, three budget lines and three ledger rows,
// and checks the texts on the preview in their printed order. SetUp stores the records and
// installs this layout; a printing test then runs PRINTJCSUMMARYQX under a headless driver and
// searches preview_. The filter and shipped-layout tests swap the layout before the run and keep
// the same records, so their expected totals come from the same amounts.
const char* kTemplate = R"TPL(report "Jobs and Ledger" type=PrintJCSummaryQX order="JCH:JobID, JCC:CostCode" {
  header height=400 { field use=CompanyName picture=@s40 at=0,0,4000,200 }
  break on=JCH:JobID {
    header { field use=JCH:JobID picture=@s10 at=0,0,1000,180; field use=JCH:JobName picture=@s50 at=1100,0,3000,180 }
    footer { string "Job amount" at=1100,0,1500,180; total "GLT:Amount" function=sum reset=group picture=@n15.2 at=5000,0,1500,180 align=right }
  }
  detail { field use=JCC:CostCode picture=@s10 at=200,0,1000,167; field use=GLT:Amount picture=@n15.2 at=5000,0,1500,167 align=right }
  footer report { string "All jobs" at=1100,0,1500,180; total "GLT:Amount" function=sum reset=report picture=@n15.2 at=5000,0,1500,180 align=right }
}
)TPL";

class SummaryTemplateTest : public tlytest::TemplateReportTest {
 protected:
  void SetUp() override {
    TemplateReportTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // records would be added to a set-up that is not ready.
    if (HasFatalFailure()) return;
    for (db::File* f : {&JCHEADER, &JCCOST, &GLTRANS, &PREMP, &JCMANAGER}) db::OPEN(*f);
    job("J1", "Harbor Clinic");
    job("J2", "Quarry Bridge");
    // Amounts are in cents: 12000 and 3000 are 120.00 and 30.00, so J1 totals 150.00, and J2's
    // 500.00 brings the report to 650.00.
    line("J1", "01-100", {12000, 3000});
    line("J1", "02-200", {});
    line("J2", "01-100", {50000});
    for (db::File* f : {&JCHEADER, &JCCOST, &GLTRANS, &PREMP, &JCMANAGER}) db::CLOSE(*f);
    useTemplate("Summary.tpl", kTemplate);
  }
  static void job(const char* id, const char* name) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    db::ADD(JCHEADER);
  }
  // Adds one budget line and a ledger row for each amount; an empty list leaves the line without
  // rows. The job and code joined by a bar, such as J1|01-100, go into both RecordID and
  // SubsidiaryCode. That shared text ties the rows to their line and keeps J1's 01-100 apart from
  // J2's.
  static void line(const char* jobId, const char* code, std::vector<int> amounts) {
    db::CLEAR(JCCOST);
    const std::string id = std::string(jobId) + "|" + code;
    JCC.RecordID = id;
    JCC.JobID = jobId;
    JCC.CostCode = code;
    db::ADD(JCCOST);
    for (int cents : amounts) {
      db::CLEAR(GLTRANS);
      GLT.SubsidiaryCode = id;
      GLT.Amount = rt::Decimal::fromRaw(cents, 2);
      db::ADD(GLTRANS);
    }
  }
};

TEST_F(SummaryTemplateTest, DictionaryIsTheSummarysOwn) {
  const std::string_view d = tlyjc::JobSummaryDictionary();
  // Pins the exact length, so an edit to the dictionary text has to be matched here.
  EXPECT_EQ(d.size(), 1874u);
  EXPECT_EQ(d.back(), '|');
  std::vector<report::DictionaryEntry> e;
  // Stops the test on a failed parse, since front() and back() below need a list that is not
  // empty.
  ASSERT_TRUE(report::parseFieldDictionary(d, e));
  EXPECT_EQ(e.front().expression, "PrintJCSummaryQX");
  const auto fields = report::dictionaryFields(e);
  EXPECT_EQ(fields.back().name, "CompanyName");
}

TEST_F(SummaryTemplateTest, PrintsJobsLinesAndLedgerRowsWithTotals) {
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_EQ(GLOBALRESPONSE, 1);
  ASSERT_EQ(preview_->runs, 1);
  int i = -1;
  // A line without ledger rows still prints (the joins are outer).
  for (const char* s : {"Zentrova Builders", "J1", "Harbor Clinic", "01-100", "120.00", "01-100", "30.00", "02-200",
                        "Job amount", "150.00", "J2", "Quarry Bridge", "500.00", "Job amount", "500.00", "All jobs",
                        "650.00"}) {
    // Searching from just after the last match makes repeated texts count separately: the second
    // 01-100 must be the one beside 30.00. A missing text gives -1, which is never above i, so the
    // assertion catches it too.
    const int next = preview_->at(s, i + 1);
    ASSERT_GT(next, i) << s;
    i = next;
  }
  EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
}

// A filter reads the names the run binds: only ledger rows over 100.
TEST_F(SummaryTemplateTest, AFilterReadsBoundNames) {
  std::string text = kTemplate;
  // 31 is the length of the order text searched for, so the replacement puts it back with the
  // filter added. If the order in kTemplate changes, find returns npos and replace throws, so
  // change both together.
  text.replace(text.find("order=\"JCH:JobID, JCC:CostCode\""), 31,
               "order=\"JCH:JobID, JCC:CostCode\" filter=\"GLT:Amount > 100\"");
  write(text);
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  // Job order, only rows over 100: 120.00 + 500.00 = 620.00.
  EXPECT_LT(preview_->at("Harbor Clinic"), preview_->at("Quarry Bridge"));
  // The 30.00 row must be gone from the page itself, not just from the totals.
  EXPECT_EQ(preview_->at("30.00"), -1);
  EXPECT_GE(preview_->at("620.00"), 0);
}

// The layout the program ships: each budget line once with its ledger rows'
// total (never a line per ledger row), job and report totals of the ledger.
TEST_F(SummaryTemplateTest, TheShippedLayoutPrintsEachLineOnceWithLedgerTotals) {
  useShipped("PrintJCSummaryQX");
  if (HasFatalFailure()) return;
  // Runs while the preview is open; the choice leads to the PDF Options window that the script
  // below confirms.
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  ui::Script sc;
  sc.window("PDF Options").press("?OK");
  ui::HeadlessDriver drv(sc);
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  int i = -1;
  // Here 01-100 of J1 appears once, with 120.00 + 30.00 = 150.00, and 02-200, which has no ledger
  // rows, shows 0.00.
  for (const char* s : {"Zentrova Builders", "Job Summary", "Page 1 of 1", "Ledger Amount", "J1", "Harbor Clinic",
                        "01-100", "150.00", "02-200", "0.00", "Job ledger total", "150.00", "J2", "Quarry Bridge",
                        "01-100", "500.00", "Job ledger total", "500.00", "All jobs", "650.00"}) {
    const int next = preview_->at(s, i + 1);
    ASSERT_GT(next, i) << s << texts();
    i = next;
  }
  EXPECT_EQ(preview_->at("120.00"), -1) << "a ledger row is not a line of its own";
  const fs::path pdf = fs::path(rt::pdfFolder()) / "Job Cost Summary Report.pdf";
  // Fatal, because the picture step that follows needs the file to exist.
  ASSERT_TRUE(fs::exists(pdf));
  picture(pdf.string(), "template_job_summary_standard_page1");
}

}  // namespace
