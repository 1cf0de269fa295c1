// A table the analysis reports read around a job's lines (its managers, its
// notes, the change orders backed out of a line), or the lines themselves,
// that fails in mid-run stops the report as a failed job walk does: one
// "Record Retrieval Error" naming the table, no preview, no PDF, no export,
// and the dispatcher hears cancelled. Before, such an error was taken for
// the end of the rows and the report came out short, as if complete.
#include <gtest/gtest.h>

#include "ReportFixture.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Connection.h"
#include "db/File.h"
#include "report/PrintPreview.h"
#include "rt/DateTime.h"
#include "rt/Paths.h"
#include "ui/HeadlessDriver.h"

namespace {

using analysistest::add;
using namespace tlyjc;
namespace fs = std::filesystem;

class AnalysisReadFailureTest : public analysistest::AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    add(PREMP, [] {
      PRE.EmployeeID = 5;
      PRE.FullName = "Dana Reyes";
    });
    // Enough jobs for several slices, each with a manager, a note and a
    // line with an approved change order.
    for (int k = 1; k <= 9; ++k) {
      const std::string id = "K0" + std::to_string(k);
      job(id.c_str(), "Site", 1, 0);
      line(id.c_str(), "01-100", "M", 10, 100, 150);
      setLineChangeOrders(id, 50);
      add(JCMANAGER, [&] {
        JCM.JobID = id;
        JCM.EmployeeID = 5;
        JCM.Type = "Project Manager";
      });
      add(NOTES, [&] {
        NOTE.JobID = id;
        NOTE.Date = rt::DATE(2, 3, 2026);
        NOTE.Heading = "Access";
        NOTE.Note = "Gate code";
      });
      add(JCCOH, [&] {
        JCCOH.COID = k;
        JCCOH.JobID = id;
        JCCOH.ChangeOrderID = "CO-" + std::to_string(k);
        JCCOH.Status = "Approved";
        JCCOH.OriginationDate = rt::DATE(3, 10, 2026);
      });
      add(JCCOD, [&] {
        JCCOD.CODID = k;
        JCCOD.COID = k;
        JCCOD.JobID = id;
        JCCOD.CostCode = "01-100M";
        JCCOD.ChangeOrderID = "CO-" + std::to_string(k);
        JCCOD.BudgetRevisionAmt = rt::Decimal(50);
      });
      // The run reads every job's change-order rows in batches: the later
      // jobs have more than the first batch holds, so the rows are read
      // again after the table goes.
      for (int n = 1; k >= 6 && n <= 30; ++n)
        add(JCCOD, [&] {
          JCCOD.CODID = 100 * k + n;
          JCCOD.COID = k;
          JCCOD.JobID = id;
          JCCOD.CostCode = "01-100M";
          JCCOD.ChangeOrderID = "CO-" + std::to_string(k);
          JCCOD.BudgetRevisionAmt = rt::Decimal(1);
        });
    }
  }

  static void setLineChangeOrders(const std::string& job, int amount) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    db::NEXT(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.ChangeOrders = rt::Decimal(amount);
    db::PUT(JCCOST);
    db::CLOSE(JCCOST);
  }

  // The table can no longer be read, whoever opens it: it is gone from
  // the company under the run (and put back afterwards).
  static bool rename(const std::string& from, const std::string& to) {
    return db::Connection::current()->exec("ALTER TABLE " + from + " RENAME TO " + to);
  }
};

TEST_F(AnalysisReadFailureTest, AFailedReadAroundTheLinesStopsTheReport) {
  struct Case {
    const char* table;  // as the warning names it
    const char* sqlTable;
    std::function<void(JCLIMITS_Record&)> format;
    const char* progress;
  };
  const Case cases[] = {
      // Report A backs each line's change orders out itself.
      {"JCCOD", "JCCOD",
       [](JCLIMITS_Record& f) {
         f.AnalysisType = "A";
         f.ChangeOrderDetail = 1;
       },
       "P237$PROGRESSWINDOW"},
      // Report A's lines come from the rows the calculation keeps for them.
      {"JCCost", "JCCOST", [](JCLIMITS_Record& f) { f.AnalysisType = "A"; }, "P237$PROGRESSWINDOW"},
      // The extended heading names the job's managers.
      {"JCManager", "JCMANAGER",
       [](JCLIMITS_Record& f) {
         f.AnalysisType = "B";
         f.JCJournal = 1;
       },
       "P64$PROGRESSWINDOW"},
      {"Notes", "NOTES",
       [](JCLIMITS_Record& f) {
         f.AnalysisType = "B";
         f.PrintNotes = 1;
       },
       "P64$PROGRESSWINDOW"},
  };
  std::uint32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    format_.AnalysisType = "B";
    format_.ChangeOrderDetail = 0;
    format_.JCJournal = 0;
    format_.PrintNotes = 0;
    c.format(format_);
    format_.LimitID = ++id;
    progress_ = c.progress;
    preview_->runs = 0;
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    fs::remove(dir_.file("export.txt"));
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    const std::string gone = std::string(c.sqlTable) + "_GONE";
    ui::Script s;
    // The format, then one slice of five jobs; the table goes before the next.
    s.timer(2).call([&](ui::Window&) { ASSERT_TRUE(rename(c.sqlTable, gone)); })
        .answer("&OK", std::string("from the ") + c.table + " file");
    print(s);
    ASSERT_TRUE(rename(gone, c.sqlTable));
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(dir_.file("export.txt")));
    ASSERT_EQ(messages_.size(), 1u) << "the failure told once, nothing after it";
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
  }
  // With the tables back the same formats print.
  preview_->runs = 0;
  format_.LimitID = ++id;
  print();
  EXPECT_EQ(preview_->runs, 1);
}

}  // namespace
