// The unposted-documents switches read one way in every analysis report:
// "Include from ALL ... batches" (1) takes every batch, "Include only from
// non-repeating batches" (2) leaves a batch marked repeating out, for
// timesheets and payables invoices alike.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ReportFixture.h"

namespace {

using analysistest::add;
using namespace tlyjc;

// J1's labour line 01-100 L (900.00 posted) has unposted time of 43.00 in
// batch 1 and 29.00 in batch 2, marked repeating; its material line 01-110 M
// (200.00 posted) a subcontract invoice of 13.00 in payables batch 1 and one
// of 17.00 in batch 2, marked repeating.
class UnpostedSwitchTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    estimateCompany();
    for (const std::uint16_t batch : {1, 2}) {
      const std::uint8_t repeating = batch == 2;
      add(PRBATCH, [&] { PRB.BatchID = batch, PRB.Repeating = repeating; });
      add(APBATCH, [&] { APB.BatchID = batch, APB.Repeating = repeating; });
      add(PRTIMHD, [&] {
        PRTH.TimesheetID = batch;
        PRTH.BatchID = std::to_string(batch);
      });
      add(PRTIMDET, [&] {
        PRTD.TimesheetID = batch;
        PRTD.DetailType = "Job";
        PRTD.JobID = "J1";
        PRTD.CostCode = "01-100L";
        PRTD.RegularAmount = rt::Decimal(batch == 1 ? 43 : 29);
      });
      add(APINVB, [&] {
        APIB.InvoiceID = 40 + batch;
        APIB.BatchNo = std::to_string(batch);
        APIB.Kind = "S";
        APIB.VendorID = 7;
        APIB.JobID = "J1";
        APIB.CodeTypeGroup = "01-110M";
        APIB.Amount = rt::Decimal(batch == 1 ? 13 : 17);
      });
    }
    format_.SelectedJobs = 1;
    format_.JobFrom = format_.JobTo = "J1";
  }
  // The report's figures as words: its export, or its pages' text for a
  // report that exports nothing.
  std::set<std::string> words(bool pages) {
    std::string text;
    if (pages) {
      text = pdfPages();
    } else {
      for (const std::string& l : run()) text += l + "\n";
    }
    std::set<std::string> out;
    std::string w;
    for (const char c : text + " ") {
      if (c == ' ' || c == '\t' || c == '\n') {
        if (!w.empty()) out.insert(w);
        w.clear();
      } else {
        w += c;
      }
    }
    return out;
  }
};

TEST_F(UnpostedSwitchTest, NonRepeatingOnlyLeavesTheRepeatingBatchOutInEveryReport) {
  struct Family {
    const char* letter;
    const char* progress;
    bool pages;  // no export: the figures are read off the pages
    // Figures printed with every batch, and without batch 2.
    std::set<std::string> all, nonRepeating;
  };
  // The calculation's (B), the cost sheet's (O) and the trade analysis's (M)
  // line costs: posted cost and unposted, 900.00 + 43.00 + 29.00 and 200.00 +
  // 13.00 + 17.00, or without batch 2 900.00 + 43.00 and 200.00 + 13.00. The
  // cost sheet from payables (N) rebuilds a line's cost from its documents,
  // each invoice on its own line: the labour line the unposted time alone
  // (43.00 + 29.00), the material line its invoices (13.00 + 17.00).
  const Family families[] = {
      {"B", "P64$PROGRESSWINDOW", false, {"972.00", "230.00"}, {"943.00", "213.00"}},
      {"O", "P607$PROGRESSWINDOW", true, {"972.00", "230.00"}, {"943.00", "213.00"}},
      {"M", "P531$PROGRESSWINDOW", false, {"972.00", "230.00"}, {"943.00", "213.00"}},
      {"N", "P502$PROGRESSWINDOW", false, {"72.00", "30.00", "17.00", "13.00"}, {"43.00", "13.00"}},
  };
  for (const Family& f : families) {
    for (const std::uint8_t sw : {1, 2}) {
      SCOPED_TRACE(std::string(f.letter) + " switch " + std::to_string(sw));
      format_.AnalysisType = f.letter;
      format_.Orientation = f.letter[0] == 'O' ? "L" : "P";
      format_.UDJournal1 = format_.UDJournal2 = sw;
      progress_ = f.progress;
      const std::set<std::string> w = words(f.pages);
      format_.LimitID = format_.LimitID + 1;
      const std::set<std::string>& shown = sw == 1 ? f.all : f.nonRepeating;
      const std::set<std::string>& other = sw == 1 ? f.nonRepeating : f.all;
      for (const std::string& figure : shown) EXPECT_EQ(w.count(figure), 1u) << figure << " " << ::testing::PrintToString(w);
      for (const std::string& figure : other) {
        if (shown.count(figure)) continue;
        EXPECT_EQ(w.count(figure), 0u) << figure;
      }
    }
  }
}

}  // namespace
