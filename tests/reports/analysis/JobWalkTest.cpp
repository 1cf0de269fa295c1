// The analysis reports' walk over the jobs: every job of the range once, in
// the job key's order (case folded), while each job's lines are read and
// calculated and its heading printed between one job and the next; on a
// company file and on the database server, whose walk reads its jobs in
// batches.
#include <gtest/gtest.h>

#include "ReportFixture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "db/Connection.h"
#include "support/ServerCompany.h"

namespace {

using analysistest::add;
using namespace tlyjc;

class JobWalkTest : public analysistest::AnalysisReportTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == tlytest::Backend::Server) {
      db::Company::close();
      schema_ = std::make_unique<tlytest::ServerSchema>();
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      ASSERT_TRUE(db::Company::create(schema_->location())) << db::Company::message();
      ResetThreadCalcSource();
    }
    format_.AnalysisType = "B";
    format_.Skip = 0;
    format_.PrintAmounts = 0;
    // Upper- and lower-case ids interleave in the key's order; some jobs
    // are left out by the format's tests along the way.
    for (int i = 1; i <= kJobs; ++i) {
      const std::string id = jobId(i);
      const int active = i % 7 == 0 ? 0 : 1;
      const int closed = i % 11 == 0 ? 1 : 0;
      job(id.c_str(), ("Walk job " + std::to_string(i)).c_str(), active, closed);
      line(id.c_str(), "01-100", "L", 10 * i, 100, 100);
      if (active && !closed) printable_.push_back(id);
    }
  }
  void TearDown() override {
    AnalysisReportTest::TearDown();
    schema_.reset();
  }

  static std::string jobId(int i) {
    std::string id = (i % 3 == 0 ? "w" : "W") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return id;
  }
  static std::string folded(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  // The jobs whose headings the last run exported, in their order.
  std::vector<std::string> exportedJobs() {
    std::vector<std::string> jobs;
    for (const std::string& l : exported()) {
      const std::size_t at = l.find("  Walk job ");
      if (at != std::string::npos) jobs.push_back(l.substr(0, at));
    }
    return jobs;
  }

  static constexpr int kJobs = 45;  // more than the server's first batches (16, then 64)
  std::vector<std::string> printable_;
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

INSTANTIATE_TEST_SUITE_P(Backends, JobWalkTest, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(JobWalkTest, EachJobOfTheRangeOnceInKeyOrder) {
  struct Case {
    const char* name;
    int selected;
    const char *from, *to;
  };
  for (const Case c : {Case{"every job", 0, "", ""}, Case{"a range", 1, "W05", "w39"},
                       Case{"from a lower-case id to the end", 1, "w12", ""},
                       Case{"a range past the last job", 1, "X", ""}}) {
    SCOPED_TRACE(c.name);
    format_.LimitID = format_.LimitID + 1;
    format_.SelectedJobs = static_cast<std::uint8_t>(c.selected);
    format_.JobFrom = c.from;
    format_.JobTo = c.to;
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    print();
    std::vector<std::string> want;
    for (const std::string& id : printable_) {
      if (c.selected == 1 && folded(id) < folded(c.from)) continue;
      if (c.selected == 1 && *c.to && folded(id) > folded(c.to)) continue;
      want.push_back(id);
    }
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
    if (want.empty()) {
      EXPECT_TRUE(exportedJobs().empty());
      continue;
    }
    EXPECT_EQ(exportedJobs(), want);
  }
}

// Each report that walks its jobs in the fields its headings read prints
// every job of the range once, with its own name, on both backends.
TEST_P(JobWalkTest, EachReportWalksEachJobOnceWithItsName) {
  const std::pair<const char*, const char*> reports[] = {
      {"A", "P237$PROGRESSWINDOW"}, {"C", "P100$PROGRESSWINDOW"}, {"G", "P463$PROGRESSWINDOW"}};
  for (const auto& [letter, progress] : reports) {
    SCOPED_TRACE(letter);
    format_.LimitID = format_.LimitID + 1;
    format_.AnalysisType = letter;
    progress_ = progress;
    format_.SelectedJobs = 1;
    format_.JobFrom = "W05";
    format_.JobTo = "w39";
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    print();
    std::vector<std::string> want;
    for (const std::string& id : printable_)
      if (folded(id) >= "W05" && folded(id) <= "W39") want.push_back(id);
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
    EXPECT_EQ(exportedJobs(), want);
  }
}

// Report B reads only some fields of each job: every job test still finds
// the field it tests, on both backends.
TEST_P(JobWalkTest, EachJobTestSeesItsField) {
  struct Case {
    const char* name;
    std::function<void()> mark;  // on every fourth job
    std::function<void(JCLIMITS_Record&)> test;
  };
  const Case cases[] = {
      {"department", [] { JCH.DepartmentID = "D2"; }, [](JCLIMITS_Record& f) { f.Department = "D2"; }},
      {"salesman", [] { JCH.Salesman = "Lee"; }, [](JCLIMITS_Record& f) { f.Salesman = "Lee"; }},
      {"foreman", [] { JCH.Foreman = "Ruiz"; }, [](JCLIMITS_Record& f) { f.Foreman = "Ruiz"; }},
      {"estimator", [] { JCH.Estimator = "Okafor"; }, [](JCLIMITS_Record& f) { f.Estimator = "Okafor"; }},
      {"billing type", [] { JCH.BillingType = "T"; }, [](JCLIMITS_Record& f) { f.BillingType = 4; }},
      {"category", [] { JCH.Category = "G"; }, [](JCLIMITS_Record& f) { f.CompleteInProcess = "G"; }},
      {"second customer", [] { JCH.CustomerID2 = 42; },
       [](JCLIMITS_Record& f) {
         f.SelectedCustomers = 1;
         f.CustomerFrom = 40;
         f.CustomerTo = 45;
       }},
      {"completion date", [] { JCH.CompletionDate = 80500; },
       [](JCLIMITS_Record& f) {
         f.SelectedJournals = 5;
         f.JournalFrom = rt::Decimal(80000);
         f.JournalTo = rt::Decimal(81000);
       }},
      {"date closed", [] { JCH.DateClosed = 80500; },
       [](JCLIMITS_Record& f) {
         f.SelectedJournals = 11;
         f.JournalFrom = rt::Decimal(80000);
         f.JournalTo = rt::Decimal(81000);
       }},
  };
  const JCLIMITS_Record plain = format_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::OPEN(JCHEADER);
    std::vector<std::string> want;
    for (int i = 1; i <= kJobs; ++i) {
      db::CLEAR(JCHEADER);
      JCH.JobID = jobId(i);
      db::GET(JCHEADER, JCH_KEYJOBID);
      ASSERT_EQ(rt::ERRORCODE(), 0);
      // Each case starts from blank fields.
      JCH.DepartmentID = JCH.Salesman = JCH.Foreman = JCH.Estimator = JCH.BillingType = JCH.Category = "";
      JCH.CustomerID2 = 0;
      JCH.CompletionDate = JCH.DateClosed = 0;
      if (i % 4 == 1) c.mark();
      db::PUT(JCHEADER);
      ASSERT_EQ(rt::ERRORCODE(), 0);
      if (i % 4 == 1 && std::find(printable_.begin(), printable_.end(), jobId(i)) != printable_.end())
        want.push_back(jobId(i));
    }
    db::CLOSE(JCHEADER);
    format_ = plain;
    format_.LimitID = plain.LimitID + 100 + static_cast<std::uint32_t>(&c - cases);
    c.test(format_);
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    print();
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(exportedJobs(), want);
  }
}

// Each job's approved change orders come with it (read for the whole run
// beside the walk), past jobs the format leaves out and across the
// server's batches.
TEST_P(JobWalkTest, EachJobHasItsOwnChangeOrders) {
  for (int i = 1; i <= kJobs; ++i) {
    // Every third job has none; the others one or two.
    for (int n = 1; n <= i % 3; ++n)
      add(JCCOH, [&] {
        JCCOH.COID = 100 * i + n;
        JCCOH.JobID = jobId(i);
        JCCOH.ChangeOrderID = "CO-" + std::to_string(n);
        JCCOH.Status = "Approved";
        JCCOH.ApprovedAmt = rt::Decimal(i);
      });
  }
  format_.CRJournal = 1;
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  print();
  std::vector<std::string> got, want;
  std::string job;
  for (const std::string& l : exported()) {
    if (const std::size_t at = l.find("  Walk job "); at != std::string::npos) job = l.substr(0, at);
    const auto c = analysistest::columns(l);
    if (c.size() > 2 && c[1].rfind("Total Change Orders(", 0) == 0 && !job.empty()) {
      got.push_back(job + " " + c[1] + " " + c[2]);
      job.clear();
    }
  }
  std::vector<std::string> printable = printable_;
  std::sort(printable.begin(), printable.end(),
            [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
  for (const std::string& id : printable) {
    const int i = std::stoi(id.substr(1));
    const int n = i % 3;
    want.push_back(id + " Total Change Orders(" + std::to_string(n) + "): " + std::to_string(n * i) + ".00");
  }
  EXPECT_EQ(got, want);
}

// With a date or fiscal-period window over every job, a job is printed when
// a ledger row of it (its id in any case) falls inside the window, the
// window's first and last days included; rows only before and after it, or
// none, leave the job out.
TEST_P(JobWalkTest, OnlyJobsWithLedgerRowsInsideTheWindowArePrinted) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  std::int32_t record = 0;
  auto ledger = [&](const std::string& job, rt::Date date, int period) {
    add(GLTRANS, [&] {
      GLT.RecordID = ++record;
      GLT.JobID = job;
      GLT.TransDate = date;
      GLT.FiscalPeriod = rt::Decimal(period);
    });
  };
  auto flipped = [](std::string id) {
    id[0] = id[0] == 'W' ? 'w' : 'W';
    return id;
  };
  for (int i = 1; i <= kJobs; ++i) {
    const std::string id = jobId(i);
    switch (i % 5) {
      case 0: ledger(id, from - 40, 1), ledger(id, from + 9, 3), ledger(id, to + 40, 5); break;
      case 1: ledger(flipped(id), i % 2 ? from : to, 3); break;
      case 2: ledger(id, from - 1, 2), ledger(id, to + 1, 4); break;
      case 3: break;
      case 4: ledger(flipped(id), to - 2, 3), ledger(id, to + 2, 4); break;
    }
  }
  std::vector<std::string> want;
  for (const std::string& id : printable_)
    if (const int i = std::stoi(id.substr(1)); i % 5 != 2 && i % 5 != 3) want.push_back(id);
  std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
  struct Case {
    const char* name;
    int dates, periods;
  };
  for (const Case c : {Case{"dates", 1, 0}, Case{"fiscal periods", 0, 1}, Case{"both", 1, 1}}) {
    SCOPED_TRACE(c.name);
    format_.LimitID = format_.LimitID + 1;
    format_.SelectedDates = static_cast<std::uint8_t>(c.dates);
    format_.DateFrom = from;
    format_.DateTo = to;
    format_.SelectedFP = static_cast<std::uint8_t>(c.periods);
    format_.FPFrom = rt::Decimal(3);
    format_.FPTo = rt::Decimal(3);
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    print();
    EXPECT_EQ(exportedJobs(), want);
  }
  if (GetParam() != tlytest::Backend::File) return;
  // On a file the jobs are found through the ledger's index of job and date
  // alone: a job's rows outside the window are never read from the table.
  std::string sql;
  for (sqlite3_stmt* st = sqlite3_next_stmt(db::Connection::current()->handle(), nullptr); st;
       st = sqlite3_next_stmt(db::Connection::current()->handle(), st)) {
    const std::string text = sqlite3_sql(st);
    if (text.find("EXISTS") != std::string::npos && text.find("\"TransDate\" BETWEEN") != std::string::npos &&
        text.find("FiscalPeriod") == std::string::npos)
      sql = text;
  }
  ASSERT_FALSE(sql.empty()) << "the statement is kept";
  auto plan = db::Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + sql);
  ASSERT_TRUE(plan);
  std::string details;
  while (plan->step() == db::Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
  EXPECT_NE(details.find("USING COVERING INDEX GLTRANS_KEYJOBID_TransDate"), std::string::npos) << sql << " -> " << details;
}

// With a window, each job's billed and received amounts lose its own
// invoices and receipts dated outside it (their job compared exactly, as the
// receivables' key compares): a run over every job, which reads them all at
// once, prints what a run over a range, which reads each job's own, prints.
TEST_P(JobWalkTest, EachJobLosesItsOwnReceivablesOutsideTheWindow) {
  const rt::Date from = rt::DATE(3, 1, 2026), to = rt::DATE(3, 31, 2026);
  std::uint32_t invoice = 0, receipt = 0;
  auto bill = [&](const std::string& job, int kind, rt::Date date, int amount, int retention) {
    add(ARINV, [&] {
      ARI.InvoiceID = ++invoice;
      ARI.JobID = job;
      ARI.InvoiceKind = static_cast<std::uint8_t>(kind);
      ARI.InvoiceDate = date;
      ARI.InvoiceAmount = rt::Decimal(amount);
      ARI.Retention = rt::Decimal(retention);
    });
  };
  auto receive = [&](const std::string& job, rt::Date date, int amount, int retention) {
    add(ARRCPT, [&] {
      ARR.ReceiptNumber = ++receipt;
      ARR.JobID = job;
      ARR.ReceiptDate = date;
      ARR.Amount = rt::Decimal(amount);
      ARR.RetentionAmount = rt::Decimal(retention);
    });
  };
  for (int i = 1; i <= kJobs; ++i) {
    const std::string id = jobId(i);
    std::string other = id;
    other[0] = other[0] == 'W' ? 'w' : 'W';
    add(GLTRANS, [&] {
      GLT.JobID = id;
      GLT.TransDate = from + 1;
    });
    if (i % 4 == 3) continue;  // none
    bill(id, 1, from - 5, 10 * i, i);
    bill(id, 2, from + 2, 1000, 50);
    bill(id, i % 2 ? 2 : 3, to + 3, 7, 1);
    bill(other, 1, from - 5, 5000, 500);
    receive(id, to + 1, i, 2);
    receive(id, to, 999, 9);
    receive(other, from - 1, 3000, 300);
  }
  format_.SelectedDates = 1;
  format_.DateFrom = from;
  format_.DateTo = to;
  format_.JCJournal = 1;
  format_.CRJournal = 1;
  auto run = [&](int selected) {
    format_.LimitID = format_.LimitID + 1;
    format_.SelectedJobs = static_cast<std::uint8_t>(selected);
    format_.JobFrom = "";
    format_.JobTo = "";
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    std::filesystem::remove(dir_.file("export.txt"));
    print();
    // Each job's heading and panel lines that name an amount received,
    // billed or retained.
    std::vector<std::string> kept;
    for (const std::string& l : exported())
      if (l.find("Billed") != std::string::npos || l.find("Received") != std::string::npos ||
          l.find("Unpaid") != std::string::npos || l.find("Unbilled") != std::string::npos ||
          l.find("Walk job") != std::string::npos)
        kept.push_back(l);
    return kept;
  };
  const std::vector<std::string> everyJob = run(0), range = run(1);
  EXPECT_EQ(everyJob, range);
  // Job i billed 10i (and 7 more for an odd i, as its kind 2 invoice) and
  // received i outside the window; every fourth job none.
  std::vector<std::string> got, want;
  for (std::size_t k = 0; k + 3 < everyJob.size(); ++k) {
    const std::string name = "Job Name:\tWalk job ";
    if (everyJob[k].rfind(name, 0) != 0) continue;
    const int i = std::stoi(everyJob[k].substr(name.size()));
    const auto billed = analysistest::columns(everyJob[k + 1]), received = analysistest::columns(everyJob[k + 3]);
    got.push_back(std::to_string(i) + " " + billed.back() + " " + received.back());
  }
  for (const std::string& id : printable_) {
    const int i = std::stoi(id.substr(1));
    const int billed = i % 4 == 3 ? 0 : 10 * i + (i % 2 ? 7 : 0), received = i % 4 == 3 ? 0 : i;
    auto money = [](int v) { return v ? "-" + std::to_string(v) + ".00" : std::string("0.00"); };
    want.push_back(std::to_string(i) + " " + money(billed) + " " + money(received));
  }
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

}  // namespace
