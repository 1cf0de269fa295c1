// What every report printed from a user's template does alike: a template
// of another report refused, an order of anything but the report's fields
// dropped, a filter that cannot be worked out, the design run, the manager
// restriction of the signed-on user, and "Generate PDF File" and "Email
// Report (pdf)" from the preview. One small company serves every report:
// two jobs, their budget lines and ledger rows, a change order with a
// detail line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/FieldDictionary.h"
#include "report/PrintPreview.h"
#include "report/TemplateDesigner.h"
#include "reports/analysis/AnalysisTemplate.h"
#include "reports/common/ReportRun.h"
#include "reports/detail/DetailTemplate.h"
#include "reports/forms/FormMembers.h"
#include "reports/summary/SummaryTemplate.h"
#include "rt/DateTime.h"
#include "rt/Expression.h"
#include "rt/Paths.h"
#include "support/MailTools.h"
#include "support/ManagedUser.h"
#include "support/MenuState.h"
#include "support/TableRows.h"
#include "support/TemplateReportTest.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;
using tlytest::addRow;
using tlytest::decimal;

// Each report's own small template: a line a row with its job's name and an
// amount, the report's total after "All jobs".
const char* kAnalysis = R"TPL(report "Designed" type=PrintJCAnalysis {
  detail { field use=JCH:JobName picture=@s30 at=0,0,2000,167; field use=ARC:CustomerName picture=@s30 at=2100,0,2000,167; field use=JCC:CurrentBudget picture=@n15.2 at=5000,0,1500,167 align=right }
  footer report { string "All jobs" at=1100,0,1500,180; total "JCC:CurrentBudget" function=sum reset=report picture=@n15.2 at=5000,0,1500,180 align=right }
}
)TPL";
const char* kSummary = R"TPL(report "Designed" type=PrintJCSummaryQX {
  detail { field use=JCH:JobName picture=@s30 at=0,0,2000,167; field use=GLT:Amount picture=@n15.2 at=5000,0,1500,167 align=right }
  footer report { string "All jobs" at=1100,0,1500,180; total "GLT:Amount" function=sum reset=report picture=@n15.2 at=5000,0,1500,180 align=right }
}
)TPL";
const char* kDetail = R"TPL(report "Designed" type=PrintJCDetailQX {
  detail { field use=JCH:JobName picture=@s30 at=0,0,2000,167; field use=ARC:CustomerName picture=@s30 at=2100,0,2000,167; field use=GLT:Amount picture=@n15.2 at=5000,0,1500,167 align=right }
  footer report { string "All jobs" at=1100,0,1500,180; total "GLT:Amount" function=sum reset=report picture=@n15.2 at=5000,0,1500,180 align=right }
}
)TPL";

// The designer, closed without saving: what the design run gave it.
struct Designer : report::DesignerHost {
  std::size_t fields = 0;
  std::vector<std::string> unknown;  // names the run does not bind
  std::string type, name;
  std::size_t breaks = 0;
  bool run(report::DesignerSetup& s) override {
    for (const auto& f : s.dictionary) {
      ++fields;
      std::string why;
      if (!rt::Expression::compile(f.name, *s.names, why)) unknown.push_back(f.name);
    }
    type = s.tpl->reportType;
    name = s.tpl->name;
    breaks = s.tpl->groups.size();
    return false;
  }
};

class DesignedReports : public tlytest::TemplateReportTest {
 protected:
  void SetUp() override {
    TemplateReportTest::SetUp();
    if (HasFatalFailure()) return;
    DECIMALVARIABLE = 0;
    REPORTFILTER = "";
    addRow(ARCUST, [] {
      ARC.CustomerID = 42;
      ARC.CustomerName = "Harbor Homes";
    });
    addRow(APVENDOR, [] {
      APV.VendorID = 40;
      APV.VendorName = "Granite Masonry";
    });
    job("J1", "Harbor Clinic", 42);
    job("J2", "Quarry Bridge", 0);
    line("J1", "01-100", "L", "1200.00", {"120.00", "30.00"});
    line("J1", "02-100", "S", "2000.00", {});
    line("J2", "01-100", "M", "500.00", {"500.00"});
    addRow(JCCOH, [] {
      JCCOH.COID = 1;
      JCCOH.JobID = "J1";
      JCCOH.ChangeOrderID = "CO-001";
      JCCOH.Status = "Approved";
      JCCOH.ApprovedAmt = decimal("3000.00");
      JCCOH.OriginationDate = rt::DATE(3, 2, 2026);
    });
    addRow(JCCOD, [] {
      JCCOD.CODID = 11;
      JCCOD.COID = 1;
      JCCOD.JobID = "J1";
      JCCOD.CostCode = "02-100S";
      JCCOD.BudgetRevisionAmt = decimal("3000.00");
      JCCOD.Specs = "Canopy piers";
    });
  }
  static std::string recordId(const char* job, const char* code, const char* type) {
    return rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
  }
  static void job(const char* id, const char* name, std::uint32_t customer) {
    addRow(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.CustomerID = customer;
    });
  }
  // A budget line of `job` and its ledger rows.
  void line(const char* job, const char* code, const char* type, const char* budget,
            const std::vector<const char*>& ledger) {
    const std::string id = recordId(job, code, type);
    addRow(JCCOST, [&] {
      JCC.RecordID = id;
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.VendorNo = 40;
      JCC.CurrentBudget = decimal(budget);
    });
    for (const char* amount : ledger)
      addRow(GLTRANS, [&] {
        GLT.RecordID = ++ledgerRows_;
        GLT.SubsidiaryCode = id;
        GLT.JobID = job;
        GLT.Amount = decimal(amount);
      });
  }
  std::uint32_t ledgerRows_ = 0;
};

// The reports whose own template the tests below print.
struct Designed {
  const char* name;
  void (*print)();
  const char* type;
  const char* tpl;
};
const Designed kDesigned[] = {
    {"analysis", PRINTJCANALYSIS, "PrintJCAnalysis", kAnalysis},
    {"summary", PRINTJCSUMMARYQX, "PrintJCSummaryQX", kSummary},
    {"detail", PRINTJCDETAILQX, "PrintJCDetailQX", kDetail},
};

// `text` with its report line's attributes followed by `attributes`.
std::string withAttributes(std::string text, const std::string& attributes) {
  text.insert(text.find(" {"), " " + attributes);
  return text;
}

// A template of another report is refused with the kit's words naming the
// file and both types; nothing prints and the run answers cancelled.
TEST_F(DesignedReports, AnotherReportsTemplateIsRefused) {
  const char* other[] = {"Other", "PrintJCAnalysis", "PrintJCSummaryQX"};
  for (std::size_t i = 0; i < std::size(kDesigned); ++i) {
    const Designed& d = kDesigned[i];
    SCOPED_TRACE(std::string(d.name) + " with a template of " + other[i]);
    std::string text = d.tpl;
    const std::string type = std::string("type=") + d.type;
    text.replace(text.find(type), type.size(), std::string("type=") + other[i]);
    useTemplate(std::string(d.name) + ".tpl", text);
    preview_->runs = 0;
    ui::Script s;
    s.answer(1, std::string("Required report type: \"") + d.type + "\"!");
    ui::HeadlessDriver drv(s);
    tlytest::fromMenu(d.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    ASSERT_EQ(drv.messages().size(), 1u);
    const ui::LoggedMessage& m = drv.messages()[0];
    EXPECT_EQ(m.title, "Different report type");
    EXPECT_NE(m.text.find(std::string(d.name) + ".tpl File contain report of type"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find(other[i]), std::string::npos) << m.text;
    EXPECT_NE(m.text.find(d.type), std::string::npos) << m.text;
    EXPECT_EQ(GLOBALRESPONSE, 2);
    EXPECT_EQ(preview_->runs, 0);
  }
}

// An order naming anything but the report's fields is told, naming it and
// the order the rows come in instead, and dropped whole: J1's rows come
// before J2's as they lie.
TEST_F(DesignedReports, AnOrderOfAnythingButTheReportsFieldsIsDropped) {
  struct Case {
    const Designed& report;
    const char* order;
    const char* named;  // the part that is no field
    const char* rowsIn;
    const char* shown;  // a text of J1's rows
  };
  const Case cases[] = {
      {kDesigned[0], "JCH:JobName, JCC:NoSuchField", "JCC:NoSuchField", "the order of the budget lines", "Harbor Homes"},
      {kDesigned[1], "-JCH:JobID, UPPER(JCH:JobName)", "UPPER(JCH:JobName)", "job order", "120.00"},
      {kDesigned[2], "-GLT:RecordID, GLT:NoSuchField", "GLT:NoSuchField", "job order", "120.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.name);
    useTemplate(std::string(c.report.name) + ".tpl",
                withAttributes(c.report.tpl, std::string("order=\"") + c.order + "\""));
    preview_->runs = 0;
    ui::Script s;
    s.answer(1, c.named);
    ui::HeadlessDriver drv(s);
    tlytest::fromMenu(c.report.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    ASSERT_EQ(drv.messages().size(), 1u);
    EXPECT_NE(drv.messages()[0].text.find(std::string("The rows print in ") + c.rowsIn + "."), std::string::npos)
        << drv.messages()[0].text;
    ASSERT_EQ(preview_->runs, 1);
    EXPECT_TRUE(shows(c.shown)) << texts();
    const int harbor = preview_->at("Harbor Clinic");
    EXPECT_GE(harbor, 0) << texts();
    EXPECT_LT(harbor, preview_->at("Quarry Bridge")) << texts();
  }
}

// A filter led by "=" that cannot be worked out is told with the runtime's
// words and selects nothing ("No records found!"): no row prints.
TEST_F(DesignedReports, AFilterThatCannotBeWorkedOutSelectsNothing) {
  struct Case {
    const char* filter;
    const char* told;  // the runtime's words hold it
  };
  const Case cases[] = {{"=NOSUCHFUNCTION(1)", "NOSUCHFUNCTION"}, {"=NOSUCH(1", "=NOSUCH(1"}};
  for (const Designed& d : kDesigned)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(d.name) + " filtered by " + c.filter);
      useTemplate(std::string(d.name) + ".tpl", withAttributes(d.tpl, std::string("filter=\"") + c.filter + "\""));
      preview_->runs = 0;
      preview_->texts.clear();
      ui::Script s;
      s.answer(1, c.told).answer(1, "No records found!");
      ui::HeadlessDriver drv(s);
      tlytest::fromMenu(d.print);
      EXPECT_TRUE(drv.ok()) << drv.report();
      EXPECT_EQ(preview_->runs, 0);
      EXPECT_FALSE(shows("120.00")) << texts();
    }
}

// A design run without a file name offers the report's dictionary, every
// field of it, each name bound, on a new template of the report's type; the
// run answers cancelled and the design request is put back.
TEST_F(DesignedReports, ADesignRunOffersTheDictionaryWithEveryNameBound) {
  struct Case {
    const Designed& report;
    std::string_view (*dictionary)();
    std::size_t fields;  // counted by hand; 0 where not
  };
  const Case cases[] = {
      // 63 of the budget line, 170 of the job, 65 of the customer, 71 of the
      // vendor and the company's name: the 377 entries less seven headings.
      {kDesigned[0], tlyjc::analysis::JobCostAnalysisDictionary, 370},
      {kDesigned[1], tlyjc::JobSummaryDictionary, 0},
      {kDesigned[2], tlyjc::detail::DetailDesignerDictionary, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.name);
    std::vector<report::DictionaryEntry> e;
    ASSERT_TRUE(report::parseFieldDictionary(c.dictionary(), e));
    auto host = std::make_shared<Designer>();
    report::installDesignerHost(host);
    kits::FRB_REPORTEDITACTION = 1;
    kits::FRB_REPORTFILENAME = "";
    ui::HeadlessDriver drv;
    tlytest::fromMenu(c.report.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    EXPECT_EQ(GLOBALRESPONSE, 2);
    EXPECT_EQ(host->fields, report::dictionaryFields(e).size());
    if (c.fields) {
      EXPECT_EQ(host->fields, c.fields);
    }
    EXPECT_TRUE(host->unknown.empty()) << host->unknown.front();
    EXPECT_EQ(host->type, c.report.type);
    EXPECT_EQ(host->name, "New report");
    EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
  }
}

// Designing under a new name starts from the layout the program ships (its
// breaks), named after the file.
TEST_F(DesignedReports, DesigningANewTemplateStartsFromTheShippedLayout) {
  struct Case {
    const Designed& report;
    const char* file;
    const char* name;
    std::size_t breaks;  // of resources/templates/<type>.tpl
  };
  const Case cases[] = {
      {kDesigned[1], "My Summary.tpl", "My Summary", 2},    // job, cost code and type
      {kDesigned[2], "My Detail.tpl", "My Detail", 2},      // job, budget line
      {kDesigned[0], "My Analysis.tpl", "My Analysis", 1},  // job
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.name);
    auto host = std::make_shared<Designer>();
    report::installDesignerHost(host);
    kits::FRB_REPORTEDITACTION = 1;
    kits::FRB_REPORTFILENAME = c.file;
    ui::HeadlessDriver drv;
    tlytest::fromMenu(c.report.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    EXPECT_EQ(host->name, c.name);
    EXPECT_EQ(host->type, c.report.type);
    EXPECT_EQ(host->breaks, c.breaks) << "a new template starts from the shipped layout, not an empty page";
  }
}

// A user tied to a project manager sees only the jobs that manager manages:
// J2's rows print, J1's (its name, its customer, its figures) do not, and
// the report's total is J2's alone.
TEST_F(DesignedReports, AManagersUserSeesOnlyHisJobs) {
  struct Case {
    const Designed& report;
    std::vector<const char*> leftOut;  // J1's texts
    const char* total;                 // J2's figure after "All jobs"
  };
  const Case cases[] = {
      // J2's budget line: 500.00; J1's lines 1,200.00 and 2,000.00.
      {kDesigned[0], {"Harbor Clinic", "Harbor Homes", "1,200.00", "2,000.00"}, "500.00"},
      // J2's ledger row: 500.00; J1's rows 120.00 and 30.00.
      {kDesigned[1], {"Harbor Clinic", "120.00", "30.00"}, "500.00"},
      {kDesigned[2], {"Harbor Clinic", "Harbor Homes", "120.00", "30.00"}, "500.00"},
  };
  tlytest::limitUserToManagerOf("ADM", 7, "J2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.name);
    useTemplate(std::string(c.report.name) + ".tpl", c.report.tpl);
    preview_->runs = 0;
    ui::HeadlessDriver drv;
    tlytest::fromMenu(c.report.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    ASSERT_EQ(preview_->runs, 1);
    for (const char* s : c.leftOut) EXPECT_FALSE(shows(s)) << s << texts();
    EXPECT_TRUE(shows("Quarry Bridge")) << texts();
    const int all = preview_->at("All jobs");
    ASSERT_GE(all, 0) << texts();
    EXPECT_GE(preview_->at(c.total, all), 0) << texts();
  }
}

// "Generate PDF File" in a template's preview passes the PDF options and
// writes the report's PDF under its name, its PDF request raised.
TEST_F(DesignedReports, GeneratePdfFromThePreview) {
  struct Case {
    const Designed& report;
    const char* pdf;
    const std::uint8_t* requested;
    const char* shot;  // the first page kept to look at
  };
  const Case cases[] = {
      {kDesigned[0], "Job Cost Analysis Report.pdf", &tlyjc::PDFME, "template_job_cost_analysis_plain_page1"},
      {kDesigned[1], "Job Cost Summary Report.pdf", &tlyjc::ReportPdfRequested, "template_job_summary_page1"},
      {kDesigned[2], "Job Cost Detail Listing.pdf", &tlyjc::PdfRequested, "template_job_cost_detail_page1"},
  };
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.name);
    useTemplate(std::string(c.report.name) + ".tpl", c.report.tpl);
    ui::Script sc;
    sc.window("PDF Options").press("?OK");
    ui::HeadlessDriver drv(sc);
    tlytest::fromMenu(c.report.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    const fs::path pdf = fs::path(rt::pdfFolder()) / c.pdf;
    ASSERT_TRUE(fs::exists(pdf)) << drv.report();
    EXPECT_EQ(*c.requested, 1);
    picture(pdf.string(), c.shot);
  }
}

// "Email Report (pdf)" in a template's preview goes through the report run
// frame: the PDF is written under the report's default name without the
// options dialog, neither opened nor kept to view, and handed to the mail
// program with the user's text.
TEST_F(DesignedReports, EmailFromThePreviewWritesTheDefaultPdfAndMailsIt) {
  struct Case {
    const char* name;
    void (*print)();
    const char* tpl;   // nullptr: the layout shipped for `type`
    const char* type;
    int handed;        // the record a caller hands over
    const char* pdf;
    std::uint8_t* viewPdf;
    const char *text, *address, *to, *subject;
  };
  const Case cases[] = {
      {"summary", PRINTJCSUMMARYQX, kSummary, "PrintJCSummaryQX", 0, "Job Cost Summary Report.pdf",
       &tlyjc::ReportViewPdf, "The summary.", "pm@example.com", "Pat Manager", "Job summary"},
      {"subcontract change order", PRINTSUBCHANGEORDERQX, nullptr, "PrintSubChangeOrderQX", 11, "Change Order.pdf",
       &tlyjc::ViewPdfWhenDone, "The change order.", "sub@example.com", "Granite Masonry", "Change order"},
      {"analysis", PRINTJCANALYSIS, kAnalysis, "PrintJCAnalysis", 0, "Job Cost Analysis Report.pdf", &tlyjc::VIEWPDF,
       "The analysis.", "pm@example.com", "Pat Manager", "Job analysis"},
      {"detail", PRINTJCDETAILQX, kDetail, "PrintJCDetailQX", 0, "Job Cost Detail Listing.pdf",
       &tlyjc::ViewPdfWhenDone, "The detail.", "pm@example.com", "Pat Manager", "Job detail"},
  };
  preview_->act = [](report::PreviewSession& s) { s.choose(0); };  // "Email Report (pdf)"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tpl) {
      useTemplate(std::string(c.name) + ".tpl", c.tpl);
    } else {
      useTemplate(std::string(c.type) + ".tpl", "");
      useShipped(c.type);
      if (HasFatalFailure()) return;
    }
    DECIMALVARIABLE = c.handed;
    changeUser([&] { USR.EmailText = c.text; });
    MM.TOADDRESS = c.address;
    MM.TONAME = c.to;
    MM.SUBJECT = c.subject;
    tlytest::StubMailTools tools(fs::path(dir_.path()) / "tools" / c.name);
    ui::HeadlessDriver drv;
    tlytest::fromMenu(c.print);
    EXPECT_TRUE(drv.ok()) << drv.report();
    const fs::path pdf = fs::path(rt::pdfFolder()) / c.pdf;
    ASSERT_TRUE(fs::exists(pdf)) << drv.report();
    EXPECT_EQ(*c.viewPdf, 0);
    EXPECT_FALSE(tools.opened()) << "a mailed PDF is not opened";
    EXPECT_EQ(tools.mailed(), "--utf8\n--attach\n" + pdf.string() + "\n--subject\n" + c.subject + "\n--body\n" +
                                  c.text + "\n" + c.to + " <" + c.address + ">\n");
    fs::remove(pdf);
  }
}

}  // namespace
