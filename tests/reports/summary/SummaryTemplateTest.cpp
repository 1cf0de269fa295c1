// The designer-laid job summary: its dictionary, a print over jobs, budget
// lines and ledger rows, the order it accepts, the manager restriction, the
// PDF asked for in the preview, and a design run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
#include "support/ManagedUser.h"
#include "support/MenuState.h"
#include "support/TemplateReportTest.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;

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
    for (db::File* f : {&JCHEADER, &JCCOST, &GLTRANS, &PREMP, &JCMANAGER}) db::OPEN(*f);
    job("J1", "Harbor Clinic");
    job("J2", "Quarry Bridge");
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

TEST_F(SummaryTemplateTest, DictionaryIsTheSummarysOwnAndEveryNameIsBound) {
  const std::string_view d = tlyjc::JobSummaryDictionary();
  EXPECT_EQ(d.size(), 1874u);
  EXPECT_EQ(d.back(), '|');
  std::vector<report::DictionaryEntry> e;
  ASSERT_TRUE(report::parseFieldDictionary(d, e));
  EXPECT_EQ(e.front().expression, "PrintJCSummaryQX");
  const auto fields = report::dictionaryFields(e);
  EXPECT_EQ(fields.back().name, "CompanyName");
  // The designer gets every field; the design run binds each of them.
  struct Host : report::DesignerHost {
    std::vector<std::string> unknown;
    bool run(report::DesignerSetup& s) override {
      for (const auto& f : s.dictionary) {
        std::string why;
        if (!rt::Expression::compile(f.name, *s.names, why)) unknown.push_back(f.name);
      }
      EXPECT_EQ(s.tpl->reportType, "PrintJCSummaryQX");
      return false;
    }
  };
  auto host = std::make_shared<Host>();
  report::installDesignerHost(host);
  kits::FRB_REPORTEDITACTION = 1;
  kits::FRB_REPORTFILENAME = "";
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_EQ(GLOBALRESPONSE, 2);
  EXPECT_TRUE(host->unknown.empty()) << host->unknown.front();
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
    const int next = preview_->at(s, i + 1);
    ASSERT_GT(next, i) << s;
    i = next;
  }
  EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
}

TEST_F(SummaryTemplateTest, OrderNamesFieldsOnlyAndFilterReadsBoundNames) {
  std::string text = kTemplate;
  text.replace(text.find("order=\"JCH:JobID, JCC:CostCode\""), 31,
               "order=\"-JCH:JobID, UPPER(JCH:JobName)\" filter=\"GLT:Amount > 100\"");
  write(text);
  ui::Script s;
  s.answer(1, "UPPER(JCH:JobName)");
  ui::HeadlessDriver drv(s);
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  // Job order, only rows over 100.
  EXPECT_LT(preview_->at("Harbor Clinic"), preview_->at("Quarry Bridge"));
  EXPECT_EQ(preview_->at("30.00"), -1);
  EXPECT_GE(preview_->at("620.00"), 0);
}

TEST_F(SummaryTemplateTest, AManagersUserSeesOnlyHisJobs) {
  tlytest::limitUserToManagerOf("ADM", 7, "J2");
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_EQ(preview_->at("Harbor Clinic"), -1);
  EXPECT_GE(preview_->at("Quarry Bridge"), 0);
  const int all = preview_->at("All jobs");
  EXPECT_GE(preview_->at("500.00", all), 0);
}

TEST_F(SummaryTemplateTest, GeneratePdfFromThePreview) {
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  ui::Script sc;
  sc.window("PDF Options").press("?OK");
  ui::HeadlessDriver drv(sc);
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  const fs::path pdf = fs::path(rt::pdfFolder()) / "Job Cost Summary Report.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << drv.report();
  EXPECT_EQ(tlyjc::ReportPdfRequested, 1);
  // The first page kept to look at.
  const fs::path shots = TLY_SHOT_DIR;
  fs::create_directories(shots);
  const std::string cmd = "pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                          (shots / "template_job_summary_page1").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// "Email Report (pdf)" in the template's preview goes through the report
// run frame: the PDF is written under its default name without the options
// dialog, not opened, and handed to the mail program with the user's text.
TEST_F(SummaryTemplateTest, EmailFromThePreviewWritesTheDefaultPdfAndMailsIt) {
  const fs::path tools = fs::path(dir_.path()) / "tools";
  fs::create_directories(tools);
  for (const char* tool : {"xdg-email", "xdg-open"}) {
    const fs::path p = tools / tool;
    std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                     << (tools / (std::string(tool) + ".txt")).string() << "'; done\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (tools.string() + ":" + oldPath).c_str(), 1);
  db::OPEN(USERFILE);
  db::CLEAR(USERFILE);
  USR.UserID = "ADM";
  db::GET(USERFILE, USR_KEYUSERID);
  USR.EmailText = "The summary.";
  db::PUT(USERFILE);
  db::CLOSE(USERFILE);
  MM.TOADDRESS = "pm@example.com";
  MM.TONAME = "Pat Manager";
  MM.SUBJECT = "Job summary";
  preview_->act = [](report::PreviewSession& s) { s.choose(0); };  // "Email Report (pdf)"
  ui::Script sc;
  ui::HeadlessDriver drv(sc);
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(drv.ok()) << drv.report();
  const fs::path pdf = fs::path(rt::pdfFolder()) / "Job Cost Summary Report.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << drv.report();
  EXPECT_EQ(tlyjc::ReportViewPdf, 0);
  EXPECT_FALSE(fs::exists(tools / "xdg-open.txt")) << "a mailed PDF is not opened";
  std::ifstream mail(tools / "xdg-email.txt");
  const std::string sent((std::istreambuf_iterator<char>(mail)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sent, "--utf8\n--attach\n" + pdf.string() + "\n--subject\nJob summary\n--body\nThe summary.\n"
                  "Pat Manager <pm@example.com>\n");
}

// The layout the program ships: each budget line once with its ledger rows'
// total (never a line per ledger row), job and report totals of the ledger.
TEST_F(SummaryTemplateTest, TheShippedLayoutPrintsEachLineOnceWithLedgerTotals) {
  useShipped("PrintJCSummaryQX");
  if (HasFatalFailure()) return;
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  ui::Script sc;
  sc.window("PDF Options").press("?OK");
  ui::HeadlessDriver drv(sc);
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  int i = -1;
  for (const char* s : {"Zentrova Builders", "Job Summary", "Page 1 of 1", "Ledger Amount", "J1", "Harbor Clinic",
                        "01-100", "150.00", "02-200", "0.00", "Job ledger total", "150.00", "J2", "Quarry Bridge",
                        "01-100", "500.00", "Job ledger total", "500.00", "All jobs", "650.00"}) {
    const int next = preview_->at(s, i + 1);
    ASSERT_GT(next, i) << s << texts();
    i = next;
  }
  EXPECT_EQ(preview_->at("120.00"), -1) << "a ledger row is not a line of its own";
  const fs::path pdf = fs::path(rt::pdfFolder()) / "Job Cost Summary Report.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path shots = TLY_SHOT_DIR;
  fs::create_directories(shots);
  const std::string cmd = "pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                          (shots / "template_job_summary_standard_page1").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Designing under a new name starts from the shipped layout, named after the
// file.
TEST_F(SummaryTemplateTest, DesigningANewTemplateStartsFromTheShippedLayout) {
  struct Host : report::DesignerHost {
    std::string name, type;
    std::size_t breaks = 0;
    bool run(report::DesignerSetup& s) override {
      name = s.tpl->name;
      type = s.tpl->reportType;
      breaks = s.tpl->groups.size();
      return false;
    }
  };
  auto host = std::make_shared<Host>();
  report::installDesignerHost(host);
  kits::FRB_REPORTEDITACTION = 1;
  kits::FRB_REPORTFILENAME = "My Summary.tpl";
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_EQ(host->name, "My Summary");
  EXPECT_EQ(host->type, "PrintJCSummaryQX");
  EXPECT_EQ(host->breaks, 2u);
}

TEST_F(SummaryTemplateTest, AnotherReportsTemplateIsRefused) {
  std::string text = kTemplate;
  text.replace(text.find("type=PrintJCSummaryQX"), 21, "type=PrintJCAnalysis");
  write(text);
  ui::Script s;
  s.answer(1, "Different report type");
  ui::HeadlessDriver drv(s);
  tlytest::fromMenu(PRINTJCSUMMARYQX);
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_EQ(GLOBALRESPONSE, 2);
  EXPECT_EQ(preview_->runs, 0);
}

}  // namespace
