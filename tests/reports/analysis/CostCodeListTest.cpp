// Report type R end to end: each selected job's line, its notes and its
// budget lines with their vendors; the job and line tests of the family.
#include <gtest/gtest.h>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using analysistest::columns;
using namespace tlyjc;

class CostCodeListTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    progress_ = "P317$PROGRESSWINDOW";
    estimateCompany();
    budgetLine("J1", "02-300", "M", "", 100, 50, 0, 0, 1234);  // no such vendor
    add(APVENDOR, [] {
      APV.VendorID = 1235;
      APV.VendorName = "Harbour Glass";
    });
    budgetLine("J2", "03-200", "S", "", 100, 75, 0, 0, 1235);
    format_.AnalysisType = "R";
  }
  std::vector<std::string> run() { return estimateRun(); }
  // The export's body: from the first job line on.
  std::vector<std::string> body(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    bool on = false;
    for (const auto& l : lines) {
      if (l == "Report Parameters:") break;
      on = on || l.rfind("J1  ", 0) == 0;
      if (on) out.push_back(l);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

// Every job that passes, even one without lines; each line with its entry
// mask, description and vendor text (empty for a missing vendor).
TEST_F(CostCodeListTest, JobsAndTheirLinesWithVendors) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "List of Budgeted Cost Codes");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Cost Code\tDescription\tVendor / Subcontractor");
  const std::vector<std::string> want = {
      "J1  Harbor Tower",
      "01-100L\tLine 01-100\t",
      "01-110M\tLine 01-110\t",
      "02-100S\tLine 02-100\t(7) Bayside Concrete",
      "02-200B\tLine 02-200\t",
      "02-300M\tLine 02-300\t",
      "J2  Mill Street",
      "03-100M\tLine 03-100\t",
      "03-200S\tLine 03-200\t(1235) Harbour Glass",
      "J3  Quay Road",
  };
  EXPECT_EQ(body(lines), want);
  EXPECT_EQ(lines.back(), "Report Title: All open jobs");
}

// The notes come between the job line and its code lines; a job without
// notes has neither heading nor spacer.
TEST_F(CostCodeListTest, NotesBetweenTheJobAndItsLines) {
  estimateNote("J2", rt::DATE(3, 4, 2026), "Access", "Gate code 41");
  format_.PrintNotes = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = "J2";
  format_.JobTo = "J3";
  const auto lines = run();
  const std::vector<std::string> want = {"J2  Mill Street",        "Job Notes",
                                         "Date\tHeading\tText",     "3/04/26\tAccess\tGate code 41",
                                         "",                        "03-100M\tLine 03-100\t",
                                         "03-200S\tLine 03-200\t(1235) Harbour Glass", "J3  Quay Road"};
  std::vector<std::string> got;
  bool on = false;
  for (const auto& l : lines) {
    if (l == "Report Parameters:") break;
    on = on || l == "J2  Mill Street";
    if (on) got.push_back(l);
  }
  while (!got.empty() && got.back().empty()) got.pop_back();
  EXPECT_EQ(got, want);
}

// The line tests: a code range in group order drops lines anywhere in the
// job; the cost-to-date exception is strict (a cost equal to it fails);
// the type switches; codes without a budget (or without a budget and a
// cost) left out; inactive codes left out; the job keeps its line when none
// passes.
TEST_F(CostCodeListTest, LineTests) {
  budgetLine("J2", "03-300", "G", "", 0, 0);
  db::OPEN(JCCOST);
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (db::NEXT(JCCOST); rt::ERRORCODE() == 0 && JCC.CostCode.clip() != "02-300";) db::NEXT(JCCOST);
  ASSERT_EQ(JCC.CostCode.clip(), "02-300");
  JCC.Inactive = 1;
  db::PUT(JCCOST);
  db::CLOSE(JCCOST);
  struct Case {
    const char* what;
    std::function<void(JCLIMITS_Record&)> set;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"code range", [](JCLIMITS_Record& f) {
         f.SelectedCostCodes = 1;
         f.CostCodeFrom = "01-110";
         f.CostCodeTo = "02-200";
       }, {"01-110M", "02-100S", "02-200B"}},
      {"open upper code", [](JCLIMITS_Record& f) {
         f.SelectedCostCodes = 1;
         f.CostCodeFrom = "02-200";
         f.CostCodeTo = "";
       }, {"02-200B", "02-300M", "03-100M", "03-200S", "03-300G"}},
      {"cost exceeds 100", [](JCLIMITS_Record& f) { f.CTDException = rt::Decimal(100); },
       {"01-100L", "01-110M", "02-100S"}},
      {"materials off", [](JCLIMITS_Record& f) { f.TypeM = 0; },
       {"01-100L", "02-100S", "02-200B", "03-200S", "03-300G"}},
      {"zero budget", [](JCLIMITS_Record& f) { f.SelectedJournalIDs = 1; },
       {"01-100L", "01-110M", "02-100S", "02-200B", "02-300M", "03-200S"}},
      {"zero budget and cost", [](JCLIMITS_Record& f) { f.SelectedJournalIDs = 2; },
       {"01-100L", "01-110M", "02-100S", "02-200B", "02-300M", "03-100M", "03-200S"}},
      {"inactive codes out", [](JCLIMITS_Record& f) { f.TypeIncome = 1; },
       {"01-100L", "01-110M", "02-100S", "02-200B", "03-100M", "03-200S", "03-300G"}},
  };
  const JCLIMITS_Record base = format_;
  std::uint32_t id = 10;
  for (const Case& c : cases) {
    format_ = base;
    format_.LimitID = ++id;
    c.set(format_);
    const auto lines = run();
    std::vector<std::string> codes;
    for (const auto& l : body(lines))
      if (l.find('\t') != std::string::npos) codes.push_back(columns(l)[0]);
    EXPECT_EQ(codes, c.codes) << c.what;
    EXPECT_NE(find(lines, "J3  Quay Road"), nullptr) << c.what << ": a job without lines still prints";
  }
}

// A new page for every job after the first; the page header names the job.
TEST_F(CostCodeListTest, NewPagePerJobAndThePageHeadersJob) {
  format_.PaginateJobs = 1;
  int pages = 0;
  preview_->act = [&](report::PreviewSession& s) {
    pages = s.pageCount();
    s.choose(1);
  };
  const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(s);
  EXPECT_EQ(pages, 3);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("List of Budgeted Cost Codes"), std::string::npos) << text;
  EXPECT_LT(at("Cost Code"), at("Vendor / Subcontractor"));
  EXPECT_NE(at("Job J1 - Harbor Tower"), std::string::npos);
  EXPECT_NE(at("(7) Bayside Concrete"), std::string::npos);
  std::size_t headed = 0;
  for (std::size_t p = at("Job J2"); p != std::string::npos; p = text.find("Job J2", p + 1)) ++headed;
  EXPECT_EQ(headed, 2u) << "the page header names the job of its page";
  EXPECT_LT(at("Job J1 - Harbor Tower"), at("Job J2 - Mill Street"));
  EXPECT_NE(at("Report Title: All open jobs"), std::string::npos);
  picture(pdf, "cost_code_list");
}

// Nothing selected: counted when previewing; "Nothing to Print." under
// "NOTE..." when printing directly.
TEST_F(CostCodeListTest, NothingToPrintMessages) {
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "K1";
  {
    ui::Script s;
    s.answer(1, "Your Limits have excluded all 7 records!");
    print(s);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "Nothing to Print...");
  }
  GLO.PRINTPREVIEW = 0;
  format_.LimitID = 6;
  ui::Script s;
  s.answer(1, "Nothing to Print.");
  print(s);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "NOTE...");
  EXPECT_EQ(preview_->runs, 0);
}

}  // namespace
