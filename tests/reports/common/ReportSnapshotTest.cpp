// A report run reads one state of the company, at two stations on both
// backends: a second station's posting between the run's read of a job and
// of its lines is wholly out of the report, and in every run after it; a
// body that writes in the middle of its run (a reset, a saved format) writes
// and reads its own rows; a run that fails lets the thread read the latest
// rows and start a transaction at once. A report printed from a user's
// template reads its rows from one state too, until its pages are made.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <tuple>

#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "db/ViewManager.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/TemplateReport.h"
#include "reports/summary/SummaryTemplate.h"
#include "support/ReportCompany.h"
#include "support/TableRows.h"
#include "support/TemplateReportTest.h"

namespace {

using namespace tlyjc;
using tlytest::Backend;
using tlytest::decimal;

// The job's total budget as its header holds it.
rt::Decimal headerBudget() {
  rt::Decimal out;
  if (!db::eachKeyRow(JCH_KEYJOBID, {"TotalBudget"}, {rt::Value("J1")},
                      [&](const db::ColumnRow& r) { out = r.decimal(0); }))
    ReadFailed("JCHeader");
  return out;
}

// The sum of the job's budget lines, read by a statement of its own.
rt::Decimal lineBudgets() {
  rt::Decimal sum;
  if (!db::eachKeyRow(JCC_KEYJOBID, {"CurrentBudget"}, {rt::Value("J1")},
                      [&](const db::ColumnRow& r) { sum = sum + r.decimal(0); }))
    ReadFailed("JCCost");
  return sum;
}

void addLine(const char* code, const char* budget) {
  db::CLEAR(JCCOST);
  tlytest::budgetKeys("J1", code, "M");
  JCC.CurrentBudget = decimal(budget);
  db::ADD(JCCOST);
}

// A body that reads a job's header, then its lines, as the families do;
// `between` runs between the two reads, `first` before the header's.
struct HeaderThenLines : ReportBody {
  std::function<void()> first, between;
  rt::Decimal header, lines;
  void bind(ReportRun&) override {}
  void begin(ReportRun& run, const RunLimits&) override { run.startExport("Snapshot", {"Job\tBudget"}); }
  bool step(ReportRun& run) override {
    if (first) first();
    header = headerBudget();
    if (between) between();
    lines = lineBudgets();
    run.report().print("?SPACE");
    run.exportLine("J1\t" + lines.toString());
    return false;
  }
};

class ReportSnapshotTest : public tlytest::ReportCompanyTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Backend::Server) moveToServer();
    if (HasFatalFailure() || IsSkipped()) return;
    tlytest::addRow(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.TotalBudget = decimal("1000.00");
    });
    for (const auto& [code, budget] : {std::pair{"01-100", "600.00"}, std::pair{"01-200", "400.00"}})
      tlytest::addRow(JCCOST, [&] {
        tlytest::budgetKeys("J1", code, "M");
        JCC.CurrentBudget = decimal(budget);
      });
    format_.LimitID = 5;
    format_.ReportTitle = "Snapshot";
  }

  // The run of format_ with `body`, as a family's launcher starts it, under
  // the headless driver.
  ReportRunResult run(HeaderThenLines& body, const std::string& closing = {}) {
    tlytest::storeFormat(format_);
    REPORTFILTER = std::to_string(format_.LimitID);
    ReportRunResult out;
    drive({}, {"P144$PROGRESSWINDOW"}, [&] {
      ReportRunSettings s;
      s.procedureName = "PrintSnapshot";
      s.resourceFile = "reports/listings/tlyjcrpt";
      s.reportLabel = "P144$REPORT";
      s.progressLabel = "P144$PROGRESSWINDOW";
      s.countedRows = CountRowsOf(JCCOST_Decl);
      ReportRun r(s);
      r.execute(body);
      out = r.result();
    }, closing);
    return out;
  }

  // A second station, in one transaction: J1 gains a line of 500 and its
  // header the 500 in its total budget.
  static void postElsewhere() {
    bool posted = false;
    std::thread station2([&] {
      db::TableScope tables{JCHEADER, JCCOST};
      db::LOGOUT(5, {&JCHEADER, &JCCOST});
      if (rt::ERRORCODE() != 0) return;
      db::CLEAR(JCHEADER);
      JCH.JobID = "J1";
      db::GET(JCHEADER, JCH_KEYJOBID);
      JCH.TotalBudget = JCH.TotalBudget.value() + decimal("500.00");
      db::PUT(JCHEADER);
      addLine("09-900", "500.00");
      db::COMMIT();
      posted = rt::ERRORCODE() == 0;
    });
    station2.join();
    ASSERT_TRUE(posted) << "the other station posts while the run reads";
  }
};

TEST_P(ReportSnapshotTest, APostingBetweenAJobAndItsLinesIsWhollyOutOfTheRun) {
  HeaderThenLines body;
  body.between = [] { postElsewhere(); };
  ASSERT_TRUE(run(body).completed);
  EXPECT_EQ(body.header.toString(), "1000.00");
  EXPECT_EQ(body.lines.toString(), "1000.00") << "the lines as they stood when the run read the job";
  // The next run reads the posting whole.
  HeaderThenLines next;
  ASSERT_TRUE(run(next).completed);
  EXPECT_EQ(next.header.toString(), "1500.00");
  EXPECT_EQ(next.lines.toString(), "1500.00");
}

TEST_P(ReportSnapshotTest, ABodyThatWritesWritesOnTheLatestRowsAndReadsThem) {
  HeaderThenLines body;
  body.between = [] {
    postElsewhere();
    // A reset in its own transaction, then a write on its own.
    db::TableScope tables{JCCOST, JCHEADER};
    db::LOGOUT(5, {&JCCOST});
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    addLine("05-500", "250.00");
    db::COMMIT();
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    addLine("05-600", "50.00");
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  };
  const ReportRunResult r = run(body);
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(body.header.toString(), "1000.00");
  EXPECT_EQ(body.lines.toString(), "1800.00") << "the other station's line and the body's own";
}

TEST_P(ReportSnapshotTest, AFailedRunLeavesTheThreadReadingTheLatestRows) {
  HeaderThenLines body;
  body.between = [] { db::failReads("JCCOST"); };
  EXPECT_TRUE(run(body, "JCCost").failed);
  db::clearReadFaults();
  postElsewhere();
  EXPECT_EQ(headerBudget().toString(), "1500.00");
  EXPECT_FALSE(db::inTransaction());
  db::TableScope tables{JCHEADER};
  db::LOGOUT(1, {&JCHEADER});
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  db::ROLLBACK();
}

// A report from a template over the jobs and their budget lines (the job
// summary's dictionary), whose view hands on its rows as the designed
// reports' do; `between` runs once, after the first row.
class LinesTemplate : public TemplateReport {
 public:
  LinesTemplate() : TemplateReport({"\\Lines.pdf", "Lines"}) {
    view_.Init(JCHEADER);
    view_.AddJoin(JCCOST, JCC_KEYJOBID, {"JCH:JobID"});
    VIEW = &view_;
    SETDICTIONARY(JobSummaryDictionary());
  }
  void NEXTRECORD() override {
    TemplateReport::NEXTRECORD();
    if (FETCHERRORCODE == 0 && ++rows_ == 1 && between) between();
  }
  std::function<void()> between;

 private:
  db::VIEWMANAGER view_;
  int rows_ = 0;
};

class TemplateSnapshotTest : public tlytest::TemplateReportTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    TemplateReportTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Backend::Server) {
      moveToServer();
      if (HasFatalFailure() || IsSkipped()) return;
      tlytest::addRow(USERFILE, [] {
        USR.UserID = "ADM";
        USR.Options = "11111111111111111111";
      });
    }
    for (const char* job : {"J1", "J2"})
      tlytest::addRow(JCHEADER, [&] {
        JCH.JobID = job;
        JCH.JobName = std::string("Job ") + job;
      });
    for (const auto& [job, code, budget] : {std::tuple{"J1", "01-100", "600.00"}, std::tuple{"J2", "01-100", "400.00"}})
      tlytest::addRow(JCCOST, [&] {
        tlytest::budgetKeys(job, code, "M");
        JCC.CurrentBudget = decimal(budget);
      });
    useTemplate("lines.tpl", R"TPL(report "Lines" type=PrintJCSummaryQX {
  detail { field use=JCH:JobName picture=@s30 at=0,0,2000,167; field use=JCC:CurrentBudget picture=@n15.2 at=5000,0,1500,167 align=right }
  footer report { string "All jobs" at=1100,0,1500,180; total "JCC:CurrentBudget" function=sum reset=report picture=@n15.2 at=5000,0,1500,180 align=right }
}
)TPL");
  }
  // The report printed from the menu; the total it shows.
  std::string printed(LinesTemplate& r) {
    preview_->runs = 0;
    ui::HeadlessDriver d(ui::Script().allow("Progress..."));
    tlytest::fromMenu([&] { r.Run("PrintJCSummaryQX", {&JCCOST_Decl, &JCHEADER_Decl, &USERFILE_Decl}, JCCOST_Decl); });
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(preview_->runs, 1);
    const int total = preview_->at("All jobs");
    return total >= 0 && total + 1 < static_cast<int>(preview_->texts.size()) ? preview_->texts[total + 1] : texts();
  }
  // A second station, in one transaction: J2, a job the run reads later,
  // gains a line of 500.
  static void postElsewhere() {
    bool posted = false;
    std::thread station2([&] {
      db::TableScope tables{JCCOST};
      db::LOGOUT(5, {&JCCOST});
      if (rt::ERRORCODE() != 0) return;
      db::CLEAR(JCCOST);
      tlytest::budgetKeys("J2", "09-900", "M");
      JCC.CurrentBudget = decimal("500.00");
      db::ADD(JCCOST);
      db::COMMIT();
      posted = rt::ERRORCODE() == 0;
    });
    station2.join();
    ASSERT_TRUE(posted) << "the other station posts while the run reads";
  }
};

TEST_P(TemplateSnapshotTest, APostingAfterTheRunsFirstRowIsWhollyOutOfIt) {
  LinesTemplate r;
  r.between = [] { postElsewhere(); };
  EXPECT_EQ(rt::CLIP(printed(r)), "1,000.00") << "the lines as they stood when the run read its first row";
  LinesTemplate next;
  EXPECT_EQ(rt::CLIP(printed(next)), "1,500.00");
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateSnapshotTest, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

INSTANTIATE_TEST_SUITE_P(Backends, ReportSnapshotTest, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
