// The designer-laid job cost analysis: its field dictionary, a print over
// budget lines with their jobs, customers and vendors, the template's
// filter and order, and the shipped layout to PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/FieldDictionary.h"
#include "report/PrintPreview.h"
#include "report/TemplateDesigner.h"
#include "reports/analysis/AnalysisTemplate.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Expression.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/MenuState.h"
#include "support/TemplateReportTest.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;
using tlyjc::analysis::DictionaryCaption;
using tlyjc::analysis::JobCostAnalysisDictionary;

// The order must lead with the field of the break, so that the lines of one job come together. The
// group total starts again for each job and the report total runs on: 1,200 + 2,000 gives 3,200
// for J1, J2 adds 500, and the end shows 3,700. The text of the order attribute is also what
// with() looks for.
const char* kTemplate = R"TPL(report "Lines by Job" type=PrintJCAnalysis order="JCH:JobID, JCC:CostCode" {
  header height=400 { field use=CompanyName picture=@s40 at=0,0,4000,200 }
  break on=JCH:JobID {
    header { field use=JCH:JobID picture=@s10 at=0,0,1000,180; field use=ARC:CustomerName picture=@s40 at=1100,0,3000,180 }
    footer { string "Job budget" at=1100,0,1500,180; total "JCC:CurrentBudget" function=sum reset=group picture=@n15.2 at=5000,0,1500,180 align=right }
  }
  detail { field use=JCC:CostCode picture=@s10 at=200,0,900,167; field use=APV:VendorName picture=@s30 at=1200,0,2500,167; field use=JCC:CurrentBudget picture=@n15.2 at=5000,0,1500,167 align=right }
  footer report { string "All jobs" at=1100,0,1500,180; total "JCC:CurrentBudget" function=sum reset=report picture=@n15.2 at=5000,0,1500,180 align=right }
}
)TPL";

// Not run: the dictionary and the captions need no company.
TEST(AnalysisDictionary, EntriesInThePartsOrderWithTheirCaptionsAndPictures) {
  const std::string_view d = JobCostAnalysisDictionary();
  // Every part of an entry is closed by a bar, the last one included.
  EXPECT_EQ(d.back(), '|');
  std::vector<report::DictionaryEntry> e;
  std::string why;
  ASSERT_TRUE(report::parseFieldDictionary(d, e, &why)) << why;
  // One heading for the processed files, four tables, @Others and @Data make 7 entries, and the
  // 370 fields bring them to 377. The count is fatal because fixed positions are read further
  // down.
  ASSERT_EQ(e.size(), 377u);
  // The text without its pictures: 13,248 characters by the lists.
  std::size_t bare = 0;
  // Adds the lengths of caption, kind, level and expression plus the five bars of an entry.
  // "Record ID", 5, 2 and "JCC:RecordID" give 9 + 1 + 1 + 12 + 5 = 28, and a level of -1 counts as
  // two characters.
  for (const auto& x : e)
    bare += x.caption.size() + std::to_string(x.kind).size() + std::to_string(x.level).size() +
            x.expression.size() + 5;
  EXPECT_EQ(bare, 13248u);
  struct Want {
    const char* caption;
    int kind, level;
    const char* expression;
    const char* picture;
  };
  // A negative level marks a heading, and its fields sit one deeper with a positive one: JCHeader
  // is -2 and its fields are 3. ARCust at -3 therefore hangs below JCHeader, while APVendor at -2
  // stands beside it.
  const Want telling[] = {
      {"@ProcessedFiles", 1, 0, "PrintJCAnalysis", ""},
      {"'JCCost'", 2, -1, "JCCost", ""},
      {"Record ID", 5, 2, "JCC:RecordID", "@s24"},
      {"Original Budget", 5, 2, "JCC:OriginalBudget", "@n14.2"},
      {"Change Order Total", 5, 2, "JCC:ChangeOrders", "@n-21.2"},
      {"Original Unit Budget", 5, 2, "JCC:OriginalUnitBudget", "@n-20.4"},
      {"Contract Date", 5, 2, "JCC:ContractDate", "@d17"},
      {"Memo", 5, 2, "JCC:Memo", "@s255"},
      {"'JCHeader'", 3, -2, "JCHeader", ""},
      {"Lot Description", 5, 3, "JCH:LotDescription", "@s255"},
      {"Architect Contract Date", 5, 3, "JCH:ArchitectContractDate", "@d1"},
      {"Default AIA Retainage", 5, 3, "JCH:DefaultAIARetainage", "@n4~%~"},
      {"Creation Date", 5, 3, "JCH:CreationDate", "@d1b"},
      {"'ARCust'", 4, -3, "ARCust", ""},
      {"Customer ID", 5, 4, "ARC:CustomerID", "@n_5"},
      {"'APVendor'", 3, -2, "APVendor", ""},
      {"Vendor ID", 5, 3, "APV:VendorID", "@n6_"},
      {"@Others", 1, 0, " ", ""},
      {"@Data", 2, -1, " ", ""},
      {"Company Name", 5, 2, "CompanyName", "@s50"},
  };
  for (const Want& w : telling) {
    // Matches caption and expression together, so that a field of another table with the same
    // caption is not taken.
    const auto it = std::find_if(e.begin(), e.end(), [&](const report::DictionaryEntry& x) {
      return x.caption == w.caption && x.expression == w.expression;
    });
    ASSERT_NE(it, e.end()) << w.caption;
    EXPECT_EQ(it->kind, w.kind) << w.caption;
    EXPECT_EQ(it->level, w.level) << w.caption;
    EXPECT_EQ(it->picture, w.picture) << w.caption;
  }
  // Files and their field counts in order; the first and last field of each.
  std::vector<std::pair<std::string, int>> files;
  // Kinds 2 to 4 open a new file with a count of 0, and each field of kind 5 is added to the file
  // opened last. This relies on a file entry coming before the first field; kind 1 headings are
  // passed over.
  for (const auto& x : e) {
    if (x.kind >= 2 && x.kind <= 4) files.emplace_back(x.caption, 0);
    else if (x.kind == 5) ++files.back().second;
  }
  EXPECT_EQ(files, (std::vector<std::pair<std::string, int>>{
                       {"'JCCost'", 63}, {"'JCHeader'", 170}, {"'ARCust'", 65}, {"'APVendor'", 71}, {"@Data", 1}}));
  // Entries 0 and 1 are headings, so the 63 fields of JCCost fill 2 to 64. Entry 65 is the
  // JCHeader heading, and its fields begin at 66 with the lot description, ahead of the job id.
  EXPECT_EQ(e[2].expression, "JCC:RecordID");
  EXPECT_EQ(e[64].expression, "JCC:UnitCost");
  EXPECT_EQ(e[66].expression, "JCH:LotDescription");
  EXPECT_EQ(e[67].expression, "JCH:JobID");
  // Every field but the ones the report pictures itself shows through its
  // table's display picture, which is never blank.
  for (const auto& x : e) {
    if (x.kind == 5) {
      EXPECT_FALSE(x.picture.empty()) << x.expression;
    }
  }
}

// A run of capitals stays whole, so the capital that begins the next word goes with it: APTaxRate
// becomes "APT ax Rate". A run of digits is set apart on both sides, as in "Print 1099 Box", and
// UD names are spelled out with their number.
TEST(AnalysisDictionary, CaptionsSplitTheFieldNameIntoWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"RecordID", "Record ID"},          {"APTaxRate", "APT ax Rate"},
      {"YTDSales", "YTDS ales"},          {"WCState", "WCS tate"},
      {"DefaultPONumber", "Default PON umber"}, {"Print1099Box", "Print 1099 Box"},
      {"Aging120", "Aging 120"},          {"SquareFootage1", "Square Footage 1"},
      {"UD1", "User Defined Field 1"},    {"UD10", "User Defined Field 10"},
      {"Memo", "Memo"},                   {"AIAStartDate", "AIAS tart Date"},
  };
  for (const auto& [name, caption] : cases) EXPECT_EQ(DictionaryCaption(name), caption) << name;
  // The exceptions of the list win over the rule.
  const std::string_view d = JobCostAnalysisDictionary();
  // The closing bar is part of the searched text, so an expression that merely begins with the
  // same name does not match.
  for (const char* t : {"Change Order Total|5|2|JCC:ChangeOrders|", "Liability Craft ID|5|2|JCC:Liability|",
                        "Job is Closed|5|3|JCH:Closed|", "Phone Number|5|4|ARC:Phone|", "Fax Number|5|4|ARC:Fax|",
                        "Vendor is an individual Doing Business As a company name|5|3|APV:DBA|",
                        "Warn when Invoice Date exceeds Expiration Date|5|3|APV:WarnInvoice|",
                        "Warn 30 Days in Advance of Expiration|5|3|APV:WarnAdvance|",
                        "User Defined Field 10|5|4|ARC:UD10|"})
    EXPECT_NE(d.find(t), std::string_view::npos) << t;
}

class AnalysisTemplateTest : public tlytest::TemplateReportTest {
 protected:
  void SetUp() override {
    TemplateReportTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the tables are used.
    if (HasFatalFailure()) return;
    for (db::File* f : {&JCHEADER, &JCCOST, &ARCUST, &APVENDOR}) db::OPEN(*f);
    job("J1", "Harbor Clinic", 42);
    job("J2", "Quarry Bridge", 0);
    db::CLEAR(ARCUST);
    ARC.CustomerID = 42;
    ARC.CustomerName = "Harbor Homes";
    db::ADD(ARCUST);
    db::CLEAR(APVENDOR);
    APV.VendorID = 7;
    APV.VendorName = "Bayside Concrete";
    db::ADD(APVENDOR);
    line("J1", "01-100", "L", 1200, 0);
    line("J1", "02-100", "S", 2000, 7);
    line("J2", "01-100", "M", 500, 0);
    for (db::File* f : {&JCHEADER, &JCCOST, &ARCUST, &APVENDOR}) db::CLOSE(*f);
    useTemplate("Analysis.tpl", kTemplate);
  }
  // Adds to a file that is already open: the caller opens JCHEADER first and closes it afterwards.
  // The same holds for line() and JCCOST.
  static void job(const char* id, const char* name, std::uint32_t customer) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.CustomerID = customer;
    db::ADD(JCHEADER);
  }
  static void line(const char* jobId, const char* code, const char* type, int budget, std::uint32_t vendor) {
    db::CLEAR(JCCOST);
    // The id is built from fixed widths: ten for the job, ten for the code, then the type and
    // three blanks, 24 in all for a one-letter type, which is the width the dictionary pictures
    // for it.
    JCC.RecordID = rt::FString<10>(jobId).str() + rt::FString<10>(code).str() + type + "   ";
    JCC.JobID = jobId;
    JCC.CostCode = code;
    JCC.CostType = type;
    JCC.CurrentBudget = rt::Decimal(budget);
    JCC.VendorNo = static_cast<std::int32_t>(vendor);
    db::ADD(JCCOST);
  }
  // The template with its filter and order attributes replaced.
  static std::string with(const std::string& attributes) {
    std::string text = kTemplate;
    const std::string order = "order=\"JCH:JobID, JCC:CostCode\"";
    // The attribute must match the text of kTemplate to the letter. If it is not found, replace
    // throws std::out_of_range. The order goes with it, so a caller who still wants one has to
    // pass it again.
    text.replace(text.find(order), order.size(), attributes);
    return text;
  }
};

// Each line once, under its job and the job's customer, with its vendor;
// a line without a vendor and a job without a customer still print (the
// joins are outer).
TEST_F(AnalysisTemplateTest, PrintsLinesWithTheirJobCustomerAndVendor) {
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCANALYSIS);
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_EQ(GLOBALRESPONSE, 1);
  // Fatal, since the texts checked below come from the preview.
  ASSERT_EQ(preview_->runs, 1);
  std::string missing;
  EXPECT_TRUE(inOrder({"Zentrova Builders", "J1", "Harbor Homes", "01-100", "1,200.00", "02-100", "Bayside Concrete",
                       "2,000.00", "Job budget", "3,200.00", "J2", "01-100", "500.00", "Job budget", "500.00",
                       "All jobs", "3,700.00"},
                      missing))
      << missing << texts();
  EXPECT_EQ(kits::FRB_REPORTEDITACTION, 0);
}

// A filter led by "=" is an expression whose text is the filter.
TEST_F(AnalysisTemplateTest, AComputedFilterSelectsByItsText) {
  // The expression joins its text and the number to "JCC:CurrentBudget > 1000", which then selects
  // the rows: 1,200 and 2,000 pass, 500 does not.
  write(with("order=\"JCH:JobID\" filter=\"='JCC:CurrentBudget > ' & 1000\""));
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCANALYSIS);
  EXPECT_TRUE(drv.ok()) << drv.report();
  EXPECT_GE(preview_->at("2,000.00"), 0) << texts();
  EXPECT_EQ(preview_->at("500.00"), -1) << texts();
}

// The view reads only what the template names, its breaks, filter and
// order among them: a line shows the fields of each joined table it
// prints, sorts on one it does not print, and the filter's fields of each
// table leave their lines out.
TEST_F(AnalysisTemplateTest, EachTablesFieldsThatTheTemplatePrintsSortsAndFiltersOnAreRead) {
  for (db::File* f : {&JCHEADER, &JCCOST, &ARCUST, &APVENDOR}) db::OPEN(*f);
  // Reads the job by its key before the change, so its other fields are kept. The job must exist
  // already, which is why J3 and J4 are added first.
  const auto jobField = [](const char* id, const std::function<void()>& set) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    set();
    db::PUT(JCHEADER);
  };
  jobField("J1", [] { JCH.City = "Bayview"; });
  // Avon sorts ahead of Bayview, so J2 prints before J1, the reverse of the order by job id.
  jobField("J2", [] { JCH.City = "Avon"; });
  job("J3", "Cedar Works", 0);
  jobField("J3", [] {
    JCH.City = "Cedar";
    JCH.State = "TX";
  });
  job("J4", "Dune Lofts", 43);
  jobField("J4", [] { JCH.City = "Dune"; });
  db::CLEAR(ARCUST);
  ARC.CustomerID = 42;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  ARC.Phone = "555-0142";
  db::PUT(ARCUST);
  db::CLEAR(ARCUST);
  ARC.CustomerID = 43;
  ARC.CustomerName = "Dune Trust";
  ARC.Zip = "99999";
  db::ADD(ARCUST);
  db::CLEAR(APVENDOR);
  APV.VendorID = 7;
  db::GET(APVENDOR, APV_KEYVENDORID);
  APV.Contact = "Dana Reyes";
  db::PUT(APVENDOR);
  db::CLEAR(APVENDOR);
  APV.VendorID = 8;
  APV.VendorName = "Far Supply";
  APV.City = "Nowhere";
  db::ADD(APVENDOR);
  // Each of these four lines is left out by a condition on a different table: 03-100 by its unit
  // HR, 02-200 by the city of vendor 8, J3 by its state and J4 by the zip of customer 43.
  line("J1", "03-100", "L", 300, 0);
  line("J2", "02-200", "M", 900, 8);
  line("J3", "01-100", "L", 100, 0);
  line("J4", "01-100", "L", 100, 0);
  // Descriptions, units and original budgets by line.
  const struct {
    const char* job;
    const char* code;
    const char* description;
    const char* unit;
    // Used for sorting and never printed. In J1 the 100 of 02-100 comes before the 900 of 01-100,
    // so "Steel erection" prints ahead of "Site labour", against the order of the codes.
    int original;
  } lines[] = {{"J1", "01-100", "Site labour", "", 900}, {"J1", "02-100", "Steel erection", "", 100},
               {"J1", "03-100", "Roof hours", "HR", 50},  {"J2", "01-100", "Deck forms", "", 10},
               {"J2", "02-200", "Ridge pour", "", 20},    {"J3", "01-100", "Cedar line", "", 30},
               {"J4", "01-100", "Dune line", "", 40}};
  // Starts a pass over all budget lines, and NEXT sets the error code once no row is left. Job and
  // code together pick one entry of the list for each line.
  db::SET(JCCOST);
  for (db::NEXT(JCCOST); rt::ERRORCODE() == 0; db::NEXT(JCCOST))
    for (const auto& l : lines)
      if (JCC.JobID.clip() == l.job && JCC.CostCode.clip() == l.code) {
        JCC.Description = l.description;
        JCC.UnitName = l.unit;
        JCC.OriginalBudget = rt::Decimal(l.original);
        db::PUT(JCCOST);
      }
  for (db::File* f : {&JCHEADER, &JCCOST, &ARCUST, &APVENDOR}) db::CLOSE(*f);
  write(R"TPL(report "Each table" type=PrintJCAnalysis order="JCH:City, JCC:OriginalBudget" filter="JCC:UnitName <> 'HR' AND JCH:State <> 'TX' AND ARC:Zip <> '99999' AND APV:City <> 'Nowhere'" {
  break on=JCH:City {
    header { field use=JCH:City picture=@s20 at=0,0,1000,180; field use=ARC:Phone picture=@s20 at=1100,0,3000,180 }
    footer { total "JCC:CurrentBudget" function=sum reset=group picture=@n15.2 at=5000,0,1500,180 align=right }
  }
  detail { field use=JCC:Description picture=@s30 at=200,0,2000,167; expression "'by ' & APV:Contact" at=2300,0,2000,167 }
}
)TPL");
  ui::HeadlessDriver drv;
  tlytest::fromMenu(PRINTJCANALYSIS);
  EXPECT_TRUE(drv.ok()) << drv.report();
  std::string missing;
  // The totals show that filtered lines are not summed either: Avon stays at 500 without the 900
  // of 02-200, and Bayview at 3,200 without the 300 of 03-100.
  EXPECT_TRUE(inOrder({"Avon", "Deck forms", "500.00", "Bayview", "555-0142", "Steel erection", "by Dana Reyes",
                       "Site labour", "3,200.00"},
                      missing))
      << missing << texts();
  for (const char* out : {"Roof hours", "Ridge pour", "Cedar", "Dune"}) EXPECT_FALSE(shows(out)) << out << texts();
}

// Without any row: "No records found!".
TEST_F(AnalysisTemplateTest, NoRowsFound) {
  db::OPEN(JCCOST);
  db::SET(JCCOST);
  // Removes only the budget lines. Jobs, customer and vendor stay, so this also shows that a job
  // without lines gives the report no row.
  for (db::NEXT(JCCOST); rt::ERRORCODE() == 0; db::NEXT(JCCOST)) db::DELETE(JCCOST);
  db::CLOSE(JCCOST);
  ui::Script s;
  s.answer(1, "No records found!");
  ui::HeadlessDriver drv(s);
  tlytest::fromMenu(PRINTJCANALYSIS);
  EXPECT_TRUE(drv.ok()) << drv.report();
  // The message takes the place of the preview, which must not open at all.
  EXPECT_EQ(preview_->runs, 0);
}

// The layout the program ships, printed to its PDF from the preview; the
// first page kept to look at.
TEST_F(AnalysisTemplateTest, TheShippedLayoutToPdf) {
  useShipped("PrintJCAnalysis");
  // useShipped can fail fatally, which ends only that call, so the test has to stop itself.
  if (HasFatalFailure()) return;
  // Must be set before the report runs, because it is carried out inside the preview session. The
  // choice brings up the PDF options window that the script below confirms.
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  ui::Script sc;
  sc.window("PDF Options").press("?OK");
  ui::HeadlessDriver drv(sc);
  tlytest::fromMenu(PRINTJCANALYSIS);
  EXPECT_TRUE(drv.ok()) << drv.report();
  std::string missing;
  EXPECT_TRUE(inOrder({"Zentrova Builders", "Job Cost Analysis", "J1", "Harbor Clinic", "Harbor Homes", "01-100",
                       "1,200.00", "02-100", "Bayside Concrete", "2,000.00", "3,200.00", "J2", "Quarry Bridge",
                       "500.00", "3,700.00"},
                      missing))
      << missing << texts();
  const fs::path pdf = fs::path(rt::pdfFolder()) / "Job Cost Analysis Report.pdf";
  // Fatal, as the text and the picture below are taken from this file.
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(tlyjc::PDFME, 1);
  const std::string text = tlytest::pdfText(pdf.string());
  EXPECT_LT(text.find("Harbor Clinic"), text.find("Quarry Bridge")) << text;
  picture(pdf.string(), "template_job_cost_analysis_page1");
}

}  // namespace
