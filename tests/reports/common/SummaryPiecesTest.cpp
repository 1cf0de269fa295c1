// The summary family's common job selection and limit lines over a small
// company: one table of formats and the jobs or lines each gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/JobTests.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "support/ServerCompany.h"
#include "tables/codes/ChangeOrderEffect.h"

namespace {

using namespace tlyjc;

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

class SummaryPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    USERID = "ADM";
    struct Job {
      const char* id;
      std::uint8_t active, closed;
      std::uint32_t customer, customer2;
      const char *dept, *salesman, *category, *billing;
      rt::Date created;
      std::uint8_t bonding;
      const char *foreman = "", *estimator = "";
      rt::Date closedOn = 0;
      std::uint16_t closedPeriod = 0;
    };
    for (const Job& j : {Job{"A1", 1, 0, 5, 0, "D1", "Sam", "C", "B", rt::DATE(1, 5, 2026), 1},
                         Job{"A2", 0, 0, 7, 12, "D2", "", "R", "A", 0, 0, "Fred", "Eve"},
                         Job{"A3", 0, 1, 20, 0, "", "", "", "", 0, 0, "", "", rt::DATE(6, 30, 2026), 4},
                         Job{"A4", 1, 0, 0, 0, "", "", "", "", 0, 0}})
      add(JCHEADER, [&] {
        JCH.JobID = j.id;
        JCH.Active = j.active;
        JCH.Closed = j.closed;
        JCH.CustomerID = j.customer;
        JCH.CustomerID2 = j.customer2;
        JCH.DepartmentID = j.dept;
        JCH.Salesman = j.salesman;
        JCH.Category = j.category;
        JCH.BillingType = j.billing;
        JCH.CreationDate = j.created;
        JCH.PrintBonding = j.bonding;
        JCH.Foreman = j.foreman;
        JCH.Estimator = j.estimator;
        JCH.DateClosed = j.closedOn;
        JCH.PeriodClosed = j.closedPeriod;
      });
    add(JCMANAGER, [] {
      JCM.JobID = "A4";
      JCM.EmployeeID = 10;
      JCM.Type = "Project Manager";
    });
    add(ARCUST, [] {
      ARC.CustomerID = 5;
      ARC.CustomerName = "Acme Builders";
    });
    add(PREMP, [] {
      PRE.EmployeeID = 10;
      PRE.FullName = "Ann Baker";
    });
    for (int p : {3, 5})
      add(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(p);
        GLF.PeriodLabel = "P" + std::to_string(p);
      });
  }
  void TearDown() override { db::Company::close(); }

  void list(std::uint32_t id, const char* type, const char* text, std::uint32_t number) {
    add(LIMLIST, [&] {
      LL.LimitFile = "JCLimits";
      LL.LimitID = id;
      LL.LimitType = type;
      LL.StringValue = text;
      LL.NumericValue = number;
    });
  }

  tlytest::TempDir dir_;
};

// Each case also runs through the narrow walk of a report that reads only
// the job id itself: the walk must read every field the set tests use, or a
// blank field silently drops or keeps jobs, and leaves the others blank.
TEST_F(SummaryPiecesTest, CommonJobSelection) {
  struct Case {
    const char* name;
    std::function<void(JCLIMITS_Record&)> set;
    std::string want;
    std::uint32_t forced = 0;
    bool createdByWindowEnd = false;
    bool closedAfterPeriodWindow = false;
  };
  const std::vector<Case> cases = {
      {"no limits", [](JCLIMITS_Record&) {}, "A1 A2 A3 A4"},
      {"active only", [](JCLIMITS_Record& f) { f.UsePriorMonthBudgets = 1; }, "A1 A4"},
      {"closed only", [](JCLIMITS_Record& f) { f.PrintAmounts = 1; }, "A3"},
      {"inactive only", [](JCLIMITS_Record& f) { f.Skip = 1; }, "A2"},
      {"second customer in range",
       [](JCLIMITS_Record& f) { f.SelectedCustomers = 1, f.CustomerFrom = 10, f.CustomerTo = 15; }, "A2"},
      {"open customer range", [](JCLIMITS_Record& f) { f.SelectedCustomers = 1, f.CustomerFrom = 5; }, "A1 A2 A3"},
      {"department", [](JCLIMITS_Record& f) { f.Department = "D1"; }, "A1"},
      {"department All", [](JCLIMITS_Record& f) { f.Department = "All"; }, "A1 A2 A3 A4"},
      {"salesman", [](JCLIMITS_Record& f) { f.Salesman = "Sam"; }, "A1"},
      {"category", [](JCLIMITS_Record& f) { f.CompleteInProcess = "C"; }, "A1"},
      {"draw request billing", [](JCLIMITS_Record& f) { f.BillingType = 2; }, "A2"},
      {"bonding", [](JCLIMITS_Record& f) { f.BondingFormat = "1"; }, "A1"},
      {"job range", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "A2", f.JobTo = "A3"; }, "A2 A3"},
      {"job range without end", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "A3"; }, "A3 A4"},
      {"job list", [](JCLIMITS_Record& f) { f.SelectedJobs = 2, f.LimitID = 2; }, "A1 A4"},
      {"project manager", [](JCLIMITS_Record& f) { f.ProjectManagerID = 10; }, "A4"},
      {"forced manager", [](JCLIMITS_Record&) {}, "A4", 10},
      {"job entry date",
       [](JCLIMITS_Record& f) {
         f.SelectedJournals = 1, f.JournalFrom = rt::Decimal(rt::DATE(1, 1, 2026)),
         f.JournalTo = rt::Decimal(rt::DATE(1, 31, 2026));
       },
       "A1"},
      // A job-date window "from" a day alone: every job dated since (an
      // empty "To" is the last day, never day 0).
      {"job entry date without an end",
       [](JCLIMITS_Record& f) { f.SelectedJournals = 1, f.JournalFrom = rt::Decimal(rt::DATE(1, 1, 2026)); }, "A1"},
      {"job closed date without an end",
       [](JCLIMITS_Record& f) { f.SelectedJournals = 11, f.JournalFrom = rt::Decimal(rt::DATE(6, 1, 2026)); }, "A3"},
      {"created after the window",
       [](JCLIMITS_Record& f) { f.SelectedDates = 1, f.DateTo = rt::DATE(1, 1, 2026); }, "A2 A3 A4", 0, true},
      {"customer list", [](JCLIMITS_Record& f) { f.SelectedCustomers = 2, f.LimitID = 3; }, "A2"},
      {"foreman", [](JCLIMITS_Record& f) { f.Foreman = "Fred"; }, "A2"},
      {"estimator", [](JCLIMITS_Record& f) { f.Estimator = "Eve"; }, "A2"},
      {"job closed date",
       [](JCLIMITS_Record& f) {
         f.SelectedJournals = 11, f.JournalFrom = rt::Decimal(rt::DATE(6, 1, 2026)),
         f.JournalTo = rt::Decimal(rt::DATE(7, 1, 2026));
       },
       "A3"},
      {"closed inside the period window",
       [](JCLIMITS_Record& f) { f.SelectedFP = 1, f.FPFrom = rt::Decimal(1), f.FPTo = rt::Decimal(5); }, "A1 A2 A4",
       0, false, true},
      {"closed after the period window",
       [](JCLIMITS_Record& f) { f.SelectedFP = 1, f.FPFrom = rt::Decimal(1), f.FPTo = rt::Decimal(3); },
       "A1 A2 A3 A4", 0, false, true},
  };
  list(2, "JobID", "A1", 0);
  list(2, "JobID", "A4", 0);
  list(3, "CustomerID", "", 12);
  for (const Case& c : cases) {
    for (const bool narrow : {false, true}) {
      JCLIMITS_Record f{};
      f.LimitID = 1;
      c.set(f);
      CompleteSummaryBounds(f);
      SummaryJobOptions o;
      o.createdByWindowEnd = c.createdByWindowEnd;
      o.closedAfterPeriodWindow = c.closedAfterPeriodWindow;
      if (narrow) {
        o.jobFields = {"JobID"};
        o.customers = false;
      }
      SummaryJobs jobs(f, c.forced, o);
      JCH.JobName = "Left over";  // a field no test reads: blank in every narrow row
      std::string got;
      while (jobs.next()) {
        got += (got.empty() ? "" : " ") + JCH.JobID.clip();
        if (narrow) { EXPECT_EQ(JCH.JobName.clip(), "") << c.name; }
      }
      EXPECT_EQ(got, c.want) << c.name << (narrow ? " (narrow read)" : "");
      if (f.SelectedJobs != 1) { EXPECT_EQ(jobs.read(), 4) << c.name; }
    }
  }
}

// A job range ends by the key's own order: ids holding _ or [ sort before
// letters there, so "J_1" and "JA" both lie in J..JA (upper-case folding
// would end the range at "J_1" and lose both).
TEST_F(SummaryPiecesTest, JobRangeEndsInTheKeysOrder) {
  for (const char* id : {"J_1", "JA", "jb"}) add(JCHEADER, [&] { JCH.JobID = id; });
  JCLIMITS_Record f{};
  f.SelectedJobs = 1;
  f.JobFrom = "J";
  f.JobTo = "ja";
  CompleteSummaryBounds(f);
  SummaryJobs jobs(f, 0);
  std::string got;
  while (jobs.next()) got += (got.empty() ? "" : " ") + JCH.JobID.clip();
  EXPECT_EQ(got, "J_1 JA");
}

// The width of a selection: all jobs, or a range or list taking half of the
// company's four jobs or more, counts as most jobs; a narrower one does not.
TEST_F(SummaryPiecesTest, SelectionWidthByRangeOrList) {
  struct Case {
    const char* name;
    std::uint8_t selected;
    const char *from, *to;
    std::uint32_t limit;
    bool most;
    const char* walk;  // the jobs the walk gives after the question
  };
  list(2, "JobID", "A1", 0);
  list(3, "JobID", "A1", 0);
  list(3, "JobID", "A3", 0);
  for (const Case& c : {Case{"all jobs", 0, "", "", 1, true, "A1A2A3A4"}, Case{"one job", 1, "A2", "A2", 1, false, "A2"},
                        Case{"half the jobs", 1, "a2", "A3", 1, true, "A2A3"},
                        Case{"open end", 1, "A2", "", 1, true, "A2A3A4"},
                        Case{"range past the last job", 1, "B", "", 1, false, ""},
                        Case{"list of one", 2, "", "", 2, false, "A1"}, Case{"list of two", 2, "", "", 3, true, "A1A3"},
                        Case{"empty list", 2, "", "", 4, false, ""}}) {
    JCLIMITS_Record f{};
    f.LimitID = c.limit;
    f.SelectedJobs = c.selected;
    f.JobFrom = c.from;
    f.JobTo = c.to;
    CompleteSummaryBounds(f);
    SummaryJobs jobs(f, 0);
    EXPECT_EQ(jobs.selectsMostJobs(), c.most) << c.name;
    std::string got;
    while (jobs.next()) got += JCH.JobID.clip();
    EXPECT_EQ(got, c.walk) << c.name;
  }
}

std::vector<std::string> linesOf(const JCLIMITS_Record& f, const SummaryLimitStyle& style = {}) {
  return OrderedLines(SummaryLimitLines(f, 0, style));
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

TEST_F(SummaryPiecesTest, LimitLineWordings) {
  JCLIMITS_Record f{};
  f.LimitID = 1;
  f.ReportTitle = "Open jobs";
  f.SelectedFP = 1;
  f.FPFrom = rt::Decimal(3);
  f.FPTo = rt::Decimal(5);
  auto l = linesOf(f);
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], "Job Costing > Reports > Summary Reports");
  EXPECT_EQ(l[1], "Report Title: Open jobs");
  EXPECT_EQ(l[2], "Fiscal Periods from (3)P3 to (5)P5");
  SummaryLimitStyle comprehensive;
  comprehensive.shortPeriodWording = true;
  comprehensive.colourLine = false;
  EXPECT_TRUE(has(linesOf(f, comprehensive), "FPs: (3)P3 to (5)P5"));
  f.FPFrom = rt::Decimal();
  EXPECT_TRUE(has(linesOf(f), "As of Fiscal Period (5)P5"));
  f.FPFrom = rt::Decimal(5);
  EXPECT_TRUE(has(linesOf(f), "Fiscal Period (5)P5"));
  f.SelectedFP = 0;
  f.SelectedDates = 1;
  f.DateTo = rt::DATE(3, 31, 2026);
  SummaryLimitStyle byManager;
  byManager.dateAsOf = true;
  EXPECT_TRUE(has(linesOf(f, byManager), "Date: As Of 03/31/26"));
  EXPECT_TRUE(has(linesOf(f), "Dates:  TO 03/31/26"));
  f.CompleteInProcess = "M";
  EXPECT_TRUE(has(linesOf(f), "Mine Safety and Health Administration (MSHA) Jobs Only"));
  SummaryLimitStyle ostrel;
  ostrel.mshaLine = false;
  EXPECT_FALSE(has(linesOf(f, ostrel), "Mine Safety and Health Administration (MSHA) Jobs Only"));
  f.SelectedCustomers = 2;
  list(1, "CustomerID", "", 5);
  EXPECT_TRUE(has(linesOf(f), "Customer: (5) Acme Builders"));
  list(1, "CustomerID", "", 9);
  EXPECT_TRUE(has(linesOf(f), "Customers: 5 9"));
  f.ProjectManagerID = 10;
  EXPECT_TRUE(has(linesOf(f), "Project Manager: Ann Baker"));
  EXPECT_TRUE(has(OrderedLines(SummaryLimitLines(f, 10)), "Jobs managed by Ann Baker only"));
  f.ColorCoding = 1;
  EXPECT_TRUE(has(linesOf(f), "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red"));
  EXPECT_FALSE(has(linesOf(f, comprehensive), "Open jobs in Black, Inactive jobs in Green, Closed jobs in Red"));
  // Ranked extras fall between the lines they follow and precede.
  f.UDJournal2 = 1;
  std::vector<RankedLine> ranked = SummaryLimitLines(f, 0);
  ranked.push_back({limitrank::Payables + 1, UnpostedIncomeLine(2)});
  const auto ordered = OrderedLines(ranked);
  const auto at = [&](const std::string& s) { return std::find(ordered.begin(), ordered.end(), s) - ordered.begin(); };
  EXPECT_EQ(at("Income Includes Unposted A/R Billings from non-repeating batches"),
            at("Costs Include Unposted A/P Invoices") + 1);
}

}  // namespace

class ChangeOrdersByJobTest : public tlytest::OwnCompanyTest {};

INSTANTIATE_TEST_SUITE_P(Backends, ChangeOrdersByJobTest,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Change orders read once per run: grouped by job without case, each job's
// in the order of its key (as a walk of that job would give them), lines by
// change order; none for a job without any. The headers are read as stored:
// a changed row lies at the table's end on the server, and must still come
// in its key's place.
TEST_P(ChangeOrdersByJobTest, GroupsAsTheJobWalkWould) {
  struct Order {
    std::int32_t coid;
    const char *job, *number, *status;
  };
  for (const Order& o : {Order{11, "A1", "CO-2", "Approved"}, Order{12, "A2", "CO-1", "Pending"},
                         Order{13, "a1", "CO-1", "Pending"}, Order{15, "A2", "CO-0", "Approved"},
                         Order{14, "A1", "CO-3", "Internal"}})
    add(JCCOH, [&] {
      JCCOH.COID = o.coid;
      JCCOH.JobID = o.job;
      JCCOH.ChangeOrderID = o.number;
      JCCOH.Status = o.status;
      JCCOH.ApprovedAmt = rt::Decimal(o.coid * 100);
      JCCOH.OriginationDate = rt::DATE(2, o.coid, 2026);
    });
  ASSERT_TRUE(db::Connection::current()->exec("UPDATE " + db::quoteId("JCCOH") + " SET " +
                                              db::quoteId("Description") + " = 'Moved' WHERE " + db::quoteId("COID") +
                                              " IN (11, 12)"));
  struct Line {
    std::int32_t coid;
    const char* code;
    int amount;
  };
  for (const Line& l : {Line{13, "0100000000L", 5}, Line{11, "0200000000M", 7}, Line{13, "0300000000S", 9}})
    add(JCCOD, [&] {
      JCCOD.COID = l.coid;
      JCCOD.CostCode = l.code;
      JCCOD.BudgetRevisionAmt = rt::Decimal(l.amount);
    });

  const ChangeOrdersByJob withLines(true);
  std::vector<std::string> seen;
  for (const ChangeOrderHeader& h : withLines.of("a1"))
    seen.push_back(std::to_string(h.coid) + " " + h.changeOrderId + " " + h.status + " " + h.description);
  EXPECT_EQ(seen, (std::vector<std::string>{"11 CO-2 Approved Moved", "13 CO-1 Pending ", "14 CO-3 Internal "}));
  for (const char* job : {"A1", "a2 "}) {
    std::vector<std::int32_t> walked, kept;
    ASSERT_TRUE(db::eachKeyRow(JCCOH_KEYJOBID, {"COID"}, {rt::Value(job)}, [&](const db::ColumnRow& r) {
      walked.push_back(static_cast<std::int32_t>(r.integer(0)));
    }));
    for (const ChangeOrderHeader& h : withLines.of(job)) kept.push_back(h.coid);
    EXPECT_EQ(kept, walked) << job;
  }
  ASSERT_EQ(withLines.of("A1").size(), 3u);
  EXPECT_EQ(withLines.of("A1")[1].origination, rt::DATE(2, 13, 2026));
  EXPECT_EQ(withLines.of("A1")[2].approved, rt::Decimal(1400));
  ASSERT_EQ(withLines.of("A2").size(), 2u);
  EXPECT_EQ(withLines.of("A2")[0].coid, 12);
  EXPECT_TRUE(withLines.of("A4").empty());

  ASSERT_EQ(withLines.linesOf(13).size(), 2u);
  EXPECT_EQ(withLines.linesOf(13)[0].costCode, "0100000000L");
  EXPECT_EQ(withLines.linesOf(13)[1].revision, rt::Decimal(9));
  EXPECT_TRUE(withLines.linesOf(12).empty());

  const ChangeOrdersByJob headersOnly(false);
  EXPECT_EQ(headersOnly.of("A1").size(), 3u);
  EXPECT_EQ(headersOnly.of("A1")[0].coid, 11);
  EXPECT_TRUE(headersOnly.linesOf(13).empty());

  // Lines read as stored (for summing): the same lines of each change order
  // and the same headers, whatever their order.
  const ChangeOrdersByJob anyOrder(true, ChangeOrdersByJob::LineOrder::Any);
  auto lines = [](const ChangeOrdersByJob& c, std::int32_t coid) {
    std::vector<std::string> out;
    for (const ChangeOrderLine& l : c.linesOf(coid)) out.push_back(l.costCode + " " + l.revision.rescaled(2).toString());
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const std::int32_t coid : {11, 12, 13, 14, 15}) EXPECT_EQ(lines(anyOrder, coid), lines(withLines, coid)) << coid;
  EXPECT_EQ(lines(anyOrder, 13), (std::vector<std::string>{"0100000000L 5.00", "0300000000S 9.00"}));
  EXPECT_EQ(anyOrder.of("A1").size(), 3u);

  // Kept by status: the others left out, the kept ones still in key order
  // (the moved row 11 first); a status compares as stored.
  const ChangeOrdersByJob approvedOrPending(false, ChangeOrdersByJob::LineOrder::Any, {"Approved", "Pending"});
  for (const auto& [job, coids] : {std::pair<const char*, std::vector<std::int32_t>>{"a1", {11, 13}},
                                   {"A2", {12, 15}}}) {
    std::vector<std::int32_t> kept;
    for (const ChangeOrderHeader& h : approvedOrPending.of(job)) kept.push_back(h.coid);
    EXPECT_EQ(kept, coids) << job;
  }
  std::vector<std::int32_t> visited;
  approvedOrPending.eachHeader([&](const ChangeOrderHeader& h) { visited.push_back(h.coid); });
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::int32_t>{11, 12, 13, 15}));
  EXPECT_TRUE(ChangeOrdersByJob(false, ChangeOrdersByJob::LineOrder::Any, {"approved"}).of("A1").empty());
}

// A budget as of a window's end loses only the change orders the stored
// budget holds (approved and internal ones) made after that end: one made on

// A job's customer read once a run gives each job its own customer's row in
// the ARCUST buffer, a customer met again as it was read, a job without one
// a cleared buffer.
class KeptCustomersTest : public tlytest::OwnCompanyTest {};
INSTANTIATE_TEST_SUITE_P(Backends, KeptCustomersTest, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(KeptCustomersTest, EachJobTakesItsOwnCustomer) {
  for (const auto& [id, name] : std::vector<std::pair<std::uint32_t, const char*>>{{1, "Harbor"}, {2, "Mill"}})
    add(ARCUST, [&] {
      ARC.CustomerID = id;
      ARC.CustomerName = name;
    });
  tlyjc::KeptCustomers kept;
  std::string got;
  for (const std::uint32_t customer : {1u, 2u, 1u, 9u, 2u}) {
    JCH.CustomerID = customer;
    tlyjc::ReadJobCustomer(kept);
    got += " " + std::to_string(ARC.CustomerID) + ":" + ARC.CustomerName.clip();
  }
  EXPECT_EQ(got, " 1:Harbor 2:Mill 1:Harbor 0: 2:Mill");
  EXPECT_EQ(kept.size(), 3u);
}

// it or before stays, a pending or rejected one never was in it.
TEST(BudgetBackOut, OnlyWhatTheStoredBudgetHoldsMadeAfterTheEnd) {
  const rt::Date end = rt::DATE(6, 30, 2026);
  struct Case {
    const char* status;
    rt::Date made;
    bool off;
  };
  for (const Case c : {Case{"Approved", end + 1, true}, Case{"Internal", end + 30, true},
                       Case{"Approved  ", end + 1, true}, Case{"Approved", end, false},
                       Case{"Internal", end - 200, false}, Case{"Pending", end + 1, false},
                       Case{"Rejected", end + 1, false}, Case{"", end + 1, false}}) {
    EXPECT_EQ(BudgetAsOfLeavesOut(c.status, c.made, end), c.off) << c.status << " " << (c.made - end);
    EXPECT_EQ(BudgetHoldsChangeOrder(c.status), c.status[0] == 'A' || c.status[0] == 'I') << c.status;
  }
}

// A contract as of a window's end loses only approved change orders made
// after that end (the stored contract holds no other status): one made on
// it or before stays, however long before.
TEST(ContractBackOut, OnlyApprovedOrdersMadeAfterTheEnd) {
  const rt::Date end = rt::DATE(6, 30, 2026);
  struct Case {
    const char* status;
    rt::Date made;
    bool off;
  };
  // A status in another case was never applied by the writers (the
  // contract holds none of it), so it is not taken off.
  for (const Case c : {Case{"Approved", end + 1, true}, Case{"Approved  ", end + 30, true},
                       Case{"APPROVED  ", end + 30, false}, Case{"approved", end + 1, false},
                       Case{"Approved", end, false}, Case{"Approved", end - 200, false},
                       Case{"Internal", end + 1, false}, Case{"Pending", end + 1, false},
                       Case{"Rejected", end + 1, false}, Case{"", end + 1, false}})
    EXPECT_EQ(ContractAsOfLeavesOut(c.status, c.made, end), c.off) << c.status << " " << (c.made - end);
}

// The reports read a change order's status as the writers that apply it
// do: what saving a change order of a status adds to the contract and the
// budgets is what a window ending before it takes off them, case and all.
TEST(ChangeOrderStatusRule, ReportsTakeOffWhatTheWritersPutOn) {
  const rt::Date end = rt::DATE(6, 30, 2026);
  for (const char* status :
       {"Approved", "Approved  ", "approved", "APPROVED", "Internal", "internal", "Pending", "Rejected", ""}) {
    ChangeOrderState now;
    now.status = status;
    now.approved = rt::Decimal(100);
    now.lines.push_back({"J1        01-100    L   ", rt::Decimal(10), rt::Decimal(), 0});
    const ChangeOrderEffect put = NetEffect(ChangeOrderState{}, now, false);
    EXPECT_EQ(ContractAsOfLeavesOut(status, end + 1, end), !put.contract.isZero()) << '"' << status << '"';
    EXPECT_EQ(BudgetAsOfLeavesOut(status, end + 1, end), !put.budgets.empty()) << '"' << status << '"';
  }
}

// Unposted documents read once and kept by job (ids alike without case):
// every kind through its batches, a repeating batch left out under switch 2
// and read under 1, lines other than job lines passed over, a payables
// line's cost type the letter after the cost code (blank when the code is
// too short for one), a subcontract invoice counted whole.
class UnpostedByJobTest : public ChangeOrdersByJobTest {};
INSTANTIATE_TEST_SUITE_P(Backends, UnpostedByJobTest,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(UnpostedByJobTest, EachKindKeptByJob) {
  COSTCODELEN = 6;
  for (const std::uint16_t batch : {1, 2}) {
    const std::uint8_t repeating = batch == 2;
    add(PRBATCH, [&] { PRB.BatchID = batch, PRB.Repeating = repeating; });
    add(APBATCH, [&] { APB.BatchID = batch, APB.Repeating = repeating; });
    add(ARBATCH, [&] { ARB.BatchID = batch, ARB.Repeating = repeating; });
    add(ARBATCHR, [&] { ARBR.BatchID = batch, ARBR.Repeating = repeating; });
    const std::int32_t sheet = 10 + batch, invoice = 20 + batch, detailed = 30 + batch;
    add(PRTIMHD, [&] { PRTH.TimesheetID = sheet, PRTH.BatchID = std::to_string(batch); });
    for (const char* type : {"Job", "Equipment"})
      add(PRTIMDET, [&] {
        PRTD.TimesheetID = sheet;
        PRTD.DetailType = type;
        PRTD.JobID = batch == 1 ? "a1" : "A1";
        PRTD.CostCode = "01-100L";
        PRTD.Date = rt::DATE(3, batch, 2026);
        PRTD.RegularAmount = rt::Decimal(100);
        PRTD.OvertimeAmount = rt::Decimal(20);
        PRTD.PremiumAmount = rt::Decimal(batch);
        PRTD.RegularHours = rt::Decimal(8);
        PRTD.OvertimeHours = rt::Decimal(1);
      });
    add(APINVB, [&] {
      APIB.InvoiceID = invoice;
      APIB.BatchNo = std::to_string(batch);
      APIB.Kind = "S";
      APIB.JobID = "A1";
      APIB.CodeTypeGroup = "02-200S";
      APIB.InvoiceDate = rt::DATE(4, batch, 2026);
      APIB.Amount = rt::Decimal(500 + batch);
    });
    add(APINVB, [&] {
      APIB.InvoiceID = detailed;
      APIB.BatchNo = std::to_string(batch);
      APIB.Kind = "M";
      APIB.InvoiceDate = rt::DATE(5, batch, 2026);
    });
    for (const char* code : {"03-300M", "04"})
      add(APDETB, [&] {
        APDB.InvoiceID = detailed;
        APDB.DetailType = "Job";
        APDB.JobID = "b2";
        APDB.CodeTypeGroup = code;
        APDB.Amount = rt::Decimal(batch * 10);
      });
    add(APDETB, [&] {
      APDB.InvoiceID = detailed;
      APDB.DetailType = "Expense";
      APDB.JobID = "B2";
      APDB.Amount = rt::Decimal(999);
    });
    add(ARINVB, [&] {
      ARIB.BatchNo = std::to_string(batch);
      ARIB.JobID = "a1";
      ARIB.InvoiceDate = rt::DATE(6, batch, 2026);
      ARIB.Amount = rt::Decimal(1000 * batch);
    });
    add(ARRCPTB, [&] {
      ARRB.BatchID = batch;
      ARRB.JobID = "B2";
      ARRB.ReceiptDate = rt::DATE(7, batch, 2026);
      ARRB.Amount = rt::Decimal(70 * batch);
    });
  }
  auto money = [](const rt::Decimal& d) { return d.rescaled(2).toString(); };
  auto time = [&](const UnpostedByJob& u, const std::string& job) {
    std::vector<std::string> out;
    for (const UnpostedTime& t : u.timesheets(job))
      out.push_back(t.code + " " + money(t.amount) + " " + money(t.hours) + " " + rt::FORMAT(t.date, "@D2"));
    std::sort(out.begin(), out.end());
    return out;
  };
  auto payables = [&](const UnpostedByJob& u, const std::string& job) {
    std::vector<std::string> out;
    for (const UnpostedPayable& p : u.payables(job))
      out.push_back(p.code + " [" + std::string(1, p.costType) + (p.wholeInvoice ? "] whole " : "] ") +
                    money(p.amount) + " " + rt::FORMAT(p.invoiceDate, "@D2"));
    std::sort(out.begin(), out.end());
    return out;
  };
  auto amounts = [&](const std::vector<UnpostedAmount>& v) {
    std::vector<std::string> out;
    for (const UnpostedAmount& a : v) out.push_back(money(a.amount) + " " + rt::FORMAT(a.date, "@D2"));
    std::sort(out.begin(), out.end());
    return out;
  };

  const UnpostedByJob firstOnly(2, 2, 2, 2);
  EXPECT_EQ(time(firstOnly, "A1"), (std::vector<std::string>{"01-100L 121.00 9.00 3/01/2026"}));
  EXPECT_EQ(payables(firstOnly, "a1"), (std::vector<std::string>{"02-200S [S] whole 501.00 4/01/2026"}));
  EXPECT_EQ(payables(firstOnly, "B2"),
            (std::vector<std::string>{"03-300M [M] 10.00 5/01/2026", "04 [ ] 10.00 5/01/2026"}));
  EXPECT_EQ(amounts(firstOnly.billings("A1")), (std::vector<std::string>{"1000.00 6/01/2026"}));
  EXPECT_EQ(amounts(firstOnly.receipts("b2")), (std::vector<std::string>{"70.00 7/01/2026"}));
  EXPECT_TRUE(firstOnly.timesheets("B2").empty());
  EXPECT_FALSE(firstOnly.empty());

  const UnpostedByJob all(1, 1, 1, 1);
  EXPECT_EQ(time(all, "a1"), (std::vector<std::string>{"01-100L 121.00 9.00 3/01/2026", "01-100L 122.00 9.00 3/02/2026"}));
  EXPECT_EQ(payables(all, "B2").size(), 4u);
  EXPECT_EQ(amounts(all.receipts("B2")), (std::vector<std::string>{"140.00 7/02/2026", "70.00 7/01/2026"}));

  const UnpostedByJob none(0, 0, 0, 0);
  EXPECT_TRUE(none.empty());
}

// A job's unposted timesheet lines and payables come batch after batch in
// the batch table's order and, within a batch, in the order of its batch
// key, as a walk of that key gives them: documents added out of id order,
// one rewritten (a server moves it to the table's end), and a batch with no
// documents.
TEST_P(UnpostedByJobTest, EntriesInTheOrderOfTheirBatchesAndTheirKey) {
  COSTCODELEN = 6;
  for (const std::uint16_t batch : {2, 1, 3}) {
    add(PRBATCH, [&] { PRB.BatchID = batch; });
    add(APBATCH, [&] { APB.BatchID = batch; });
  }
  const std::vector<std::pair<int, int>> documents = {{1, 5}, {2, 7}, {1, 3}, {2, 6}, {1, 4}};  // batch, id
  for (const auto& [batch, id] : documents) {
    add(PRTIMHD, [&] { PRTH.TimesheetID = id, PRTH.BatchID = std::to_string(batch); });
    add(PRTIMDET, [&] {
      PRTD.TimesheetID = id;
      PRTD.DetailType = "Job";
      PRTD.JobID = "J";
      PRTD.CostCode = "01-100L";
      PRTD.RegularAmount = rt::Decimal(id);
    });
    add(APINVB, [&] {
      APIB.InvoiceID = 100 + id;
      APIB.BatchNo = std::to_string(batch);
      APIB.Kind = id % 2 ? "S" : "M";
      APIB.JobID = "J";
      APIB.Amount = rt::Decimal(100 + id);
    });
    add(APDETB, [&] {
      APDB.InvoiceID = 100 + id;
      APDB.DetailType = "Job";
      APDB.JobID = "J";
      APDB.CodeTypeGroup = "02-200M";
      APDB.Amount = rt::Decimal(100 + id);
    });
  }
  db::OPEN(PRTIMHD);
  db::CLEAR(PRTIMHD);
  PRTH.TimesheetID = 5;
  db::GET(PRTIMHD, PRTH_KEYTIMESHEETID);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  PRTH.EmployeeID = 9;
  db::PUT(PRTIMHD);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(PRTIMHD);

  // The order a walk of the batch tables and each batch's key gives.
  std::vector<int> sheets, invoices;
  for (const int batch : {2, 1, 3}) {
    ASSERT_TRUE(db::eachKeyRow(PRTH_KEYBATCHID, {"TimesheetID"}, {rt::Value(std::to_string(batch))},
                               [&](const db::ColumnRow& r) { sheets.push_back(static_cast<int>(r.integer(0))); }));
    ASSERT_TRUE(db::eachKeyRow(APIB_KEYBATCHNO, {"InvoiceID"}, {rt::Value(std::to_string(batch))},
                               [&](const db::ColumnRow& r) { invoices.push_back(static_cast<int>(r.integer(0)) - 100); }));
  }
  ASSERT_EQ(sheets, (std::vector<int>{7, 6, 5, 3, 4}));
  const UnpostedByJob u(1, 1, 0, 0);
  std::vector<int> timeOrder, payableOrder;
  for (const UnpostedTime& t : u.timesheets("j")) timeOrder.push_back(static_cast<int>(t.amount.toInt()));
  for (const UnpostedPayable& p : u.payables("j")) payableOrder.push_back(static_cast<int>(p.amount.toInt()) - 100);
  EXPECT_EQ(timeOrder, sheets);
  EXPECT_EQ(payableOrder, invoices);
}
