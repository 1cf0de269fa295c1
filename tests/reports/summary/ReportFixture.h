#pragma once
// A small company for the summary reports end to end: the preview closed
// (or a button pressed) by the test, the export written to a known file,
// and helpers to save and print a summary format through the dispatcher.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "support/MenuState.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "classlib/ReportExportSource.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/SummaryVariants.h"
#include "reports/summary/SummaryServer.h"
#include "rt/DateTime.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/ReportCompany.h"
#include "ui/HeadlessDriver.h"

namespace summarytest {

using tlytest::columns;
using ClosingPreview = tlytest::ChoosingPreview;

class SummaryReportTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    INIPATH = dir_.path();
    tlyjc::ReloadSummaryVariants();
    format_.LimitID = 5;
    format_.Report = "Summary Report";
    format_.ReportTitle = "All jobs";
    format_.UsePriorMonthBudgets = 1;
    format_.Skip = 1;
    format_.Orientation = "P";
  }
  void TearDown() override {
    ReportCompanyTest::TearDown();
    INIPATH = "";
    tlyjc::ReloadSummaryVariants();
  }

  // Saves the format and prints it as the browse does; `progress` is the
  // report's progress window label.
  void print(const char* progress, ui::Script script = {}) {
    tlytest::storeFormat(format_);
    std::filesystem::remove(dir_.file("export.txt"));
    script.allow(progress);
    ui::HeadlessDriver d(script);
    tlyjc::summary::PrintSummaryFormat(format_);
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }
  // Prints with the preview's export button and answers the export lines.
  std::vector<std::string> exported(const char* progress) {
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print(progress);
    return exportLines();
  }
  static const std::string* find(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return &l;
    return nullptr;
  }
  // Prints to a PDF, checks it exists and renders its first page.
  std::string pdf(const char* progress, const char* shot) {
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string file = rt::pdfFolder() + "/Job Summary Report.pdf";
    ui::Script s;
    s.file(file).answer("&No", "Do you wish to view the PDF file");
    print(progress, s);
    EXPECT_TRUE(std::filesystem::exists(file));
    picture(file, shot);
    return tlytest::pdfText(file);
  }

  void job(const char* id, const char* name, const char* classification, int active = 1, int closed = 0) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Classification = classification;
      JCH.Active = static_cast<std::uint8_t>(active);
      JCH.Closed = static_cast<std::uint8_t>(closed);
    });
  }
  // Changes the job's row in place.
  template <typename Fill>
  void changeJob(const char* id, Fill fill) {
    tlytest::changeJob(id, fill);
  }
  void line(const char* job, const char* code, const char* type, int cost) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.CostToDate = rt::Decimal(cost);
      JCC.CurrentBudget = rt::Decimal(cost);
    });
  }
  // A posted ledger row crediting the job's billing: `journal` S/J is a
  // sale, C/R a receipt.
  void billingRow(const std::string& job, const char* journal, int amount, rt::Date date, int period) {
    add(GLTRANS, [&] {
      GLT.SubsidiaryID = "J";
      GLT.JobID = job;
      GLT.CostCode = "0000000000";
      GLT.JournalID = journal;
      GLT.TransDate = date;
      GLT.FiscalPeriod = rt::Decimal(period);
      GLT.Posted = 1;
      GLT.CreditDebit = "C";
      GLT.Amount = rt::Decimal(amount);
    });
  }
  // Prints jobs K01 to K70 in March, more than one batch reads, to a PDF:
  // job Kk's sale of 100 + k in March counts, its sale of 5,000 in April
  // and its receipt of 7 in March do not, so it shows 1kk.00 (k below 10:
  // 10k.00) before the next job. Job K07's row names it in lower case: the
  // job key ignores case.
  void expectWindowedBilledOfEachJob(const char* progress, const char* shot) {
    marchWindow("K01", "K70");
    for (int k = 1; k <= 70; ++k) {
      const std::string id = numberedJob('K', k);
      job(id.c_str(), id.c_str(), "");
      billingRow(k == 7 ? "k07" : id, "S/J", 100 + k, rt::DATE(3, 10, 2026), 3);
      billingRow(id, "S/J", 5000, rt::DATE(4, 10, 2026), 3);
      billingRow(id, "C/R", 7, rt::DATE(3, 12, 2026), 3);
    }
    const std::string text = pdf(progress, shot);
    expectEachJobsOwn(text, 70, [](int k) { return std::vector<int>{100 + k}; });
    EXPECT_EQ(text.find("5,1"), std::string::npos) << "April's billing is outside the window";
  }
  // Jobs K01 to K`count` stand in `text` in that order, each with every
  // figure of `figures(k)` (printed as n.00) after its id and before the
  // next job's.
  void expectEachJobsOwn(const std::string& text, int count, const std::function<std::vector<int>(int)>& figures) {
    std::size_t before = 0;
    for (int k = 1; k <= count; ++k) {
      const std::string id = numberedJob('K', k);
      const std::size_t job = text.find(id, before);
      ASSERT_NE(job, std::string::npos) << id;
      const std::size_t end = k < count ? text.find(numberedJob('K', k + 1), job + 3) : std::string::npos;
      for (const int figure : figures(k)) {
        const std::string shown = std::to_string(figure) + ".00";
        const std::size_t at = text.find(shown, job);
        ASSERT_NE(at, std::string::npos) << id << ": " << shown;
        EXPECT_LT(at, end) << id << ": its own " << shown;
      }
      before = job + 3;
    }
  }
};

}  // namespace summarytest
