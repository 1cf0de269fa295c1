// The change order listing run end to end: selection, sort, phase groups,
// the detail and summary layouts, totals by type with running totals, the
// parameter lines and the first page, on the file and the server backend.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <variant>

#include "report/PageFile.h"
#include "reports/documents/ChangeOrderListing.h"
#include "rt/Paths.h"
#include "support/FailingReads.h"
#include "support/Files.h"

extern "C" void PRINTCHANGEORDERLISTING();

namespace {

namespace fs = std::filesystem;
using doctest::add;
using doctest::cells;
using doctest::dec;
using namespace tlyjc;

class ChangeOrderListingTest : public doctest::DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    format_.LimitID = 12;
    format_.Report = "Change Order Listing";
    format_.ReportTitle = "All change orders";
    format_.DetailSummary = "D";
    format_.PrintOrder = "C";
    format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = 1;
    format_.PrintAmounts = 0;
    format_.PrintNotes = 0;
  }

  // Harbor Tower holds one change order of each status; Mill Street one
  // approved; the Old Barn is inactive.
  void company() {
    job("J1", "Harbor Tower", "10000", 1, 5);
    job("J2", "Mill Street", "20000", 1, 6);
    job("J3", "Old Barn", "3000", 0, 5);
    budget("J1", "01-100", "L", "Framing labor");
    budget("J1", "02-200", "M", "Lumber");
    budget("J1", "03-300", "B", "Burden");
    budget("J1", "04-400", "X", "Odd type");
    changeOrder(1, "J1", "CO-001", "Approved", "1000", "900", rt::DATE(3, 1, 2026), "Extra stair");
    costDetail(1, "J1", "01-100L", "300", "10");
    costDetail(1, "J1", "02-200M", "400");
    changeOrder(2, "J1", "CO-002", "Internal", "200", "0", rt::DATE(3, 2, 2026), "Crew shift");
    costDetail(2, "J1", "03-300B", "50");
    changeOrder(3, "J1", "CO-003", "Pending", "0", "500", rt::DATE(3, 3, 2026), "Awning");
    costDetail(3, "J1", "04-400X", "100");
    changeOrder(4, "J1", "CO-004", "Rejected", "0", "700", rt::DATE(3, 4, 2026), "Gold taps");
    costDetail(4, "J1", "01-100L", "100");
    changeOrder(5, "J2", "A-1", "Approved", "2000", "2000", rt::DATE(2, 10, 2026), "Second floor");
    changeOrder(6, "J3", "B-1", "Approved", "50", "50", rt::DATE(3, 1, 2026), "Barn door");
  }

  std::vector<std::string> listed() {
    std::vector<std::string> ids;
    for (const std::string& l : exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW")) {
      const auto c = cells(l);
      if (c.size() >= 7 && c[3].empty() && (c[4] == "Approved" || c[4] == "Internal" || c[4] == "Pending" ||
                                            c[4] == "Rejected" || c[4] == "Other"))
        ids.push_back(c[0]);
    }
    return ids;
  }
};

// The detail layout of one job: amounts by status, cost details spread over
// the type columns, profit, and the totals block (worked by hand: internal
// 200/50/150, approved 1,000/700/300, pending 500/100/400, rejected
// 700/100/600; running 10,200 → 11,200 → 11,700 on a contract of 10,000).
TEST_F(ChangeOrderListingTest, DetailLayoutAndTotalsByType) {
  company();
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Zentrova Builders");
  EXPECT_EQ(lines[1], "Detail Change Order Listing");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Change Order\t\t\t\t\t\t\tCost Distribution");
  EXPECT_EQ(lines[4],
            "ID\tDate\tDescription\t\tStatus\tUser\tAmount\tLabor\tMaterials\tSubcontracts\tEquipment\tGeneral\tBurden");
  const std::size_t j1 = indexOf(lines, "Job: J1 Harbor Tower");
  ASSERT_NE(j1, std::string::npos);
  using V = std::vector<std::string>;
  EXPECT_EQ(cells(lines[j1 + 1]), (V{"CO-001", "3/01/26", "Extra stair", "", "Approved", "ADM", "1,000.00"}));
  EXPECT_EQ(lines[j1 + 2], "Cost Detail:");
  EXPECT_EQ(cells(lines[j1 + 3]), (V{"", "01-100L - Framing labor", "", "", "10.00", "EA", "300.00", "300.00", "0.00",
                                     "0.00", "0.00", "0.00", "0.00"}));
  EXPECT_EQ(cells(lines[j1 + 4])[6], "400.00");
  EXPECT_EQ(cells(lines[j1 + 4])[8], "400.00");
  EXPECT_EQ(cells(lines[j1 + 5]), (V{"", "", "", "", "", "Total Costs", "700.00", "300.00", "400.00", "0.00", "0.00",
                                     "0.00", "0.00"}));
  EXPECT_EQ(cells(lines[j1 + 6]), (V{"", "", "", "", "", "Estimated Profit", "300.00", ""}));
  EXPECT_EQ(lines[j1 + 7], "");
  // The pending change order counts its requested amount; a type the
  // columns do not know adds to the total cost alone.
  const std::size_t co3 = indexOf(lines, "CO-003");
  EXPECT_EQ(cells(lines[co3])[6], "500.00");
  EXPECT_EQ(cells(lines[co3 + 2])[12], "0.00");
  EXPECT_EQ(cells(lines[co3 + 3]), (V{"", "", "", "", "", "Total Costs", "100.00", "0.00", "0.00", "0.00", "0.00",
                                      "0.00", "0.00"}));
  const std::size_t co4 = indexOf(lines, "CO-004");
  EXPECT_EQ(cells(lines[co4 + 4]), (V{"", "", "", "", "", "Estimated Profit", "600.00", "(Rejected)"}));
  const std::size_t totals = indexOf(lines, "\t\t\t\t\t\t\tTotals by Change Order Type", j1);
  ASSERT_NE(totals, std::string::npos);
  EXPECT_EQ(lines[totals + 1], "\t\t\t\t\t\t\tContract\tBudget\tProfit\tContract\tBudget\tProfit\t");
  EXPECT_EQ(cells(lines[totals + 2]),
            (V{"", "", "", "", "", "", "Internal:", "200.00", "50.00", "150.00", "10,200.00", "50.00", "150.00"}));
  EXPECT_EQ(cells(lines[totals + 3]),
            (V{"", "", "", "", "", "", "Approved:", "1,000.00", "700.00", "300.00", "11,200.00", "750.00", "450.00"}));
  EXPECT_EQ(cells(lines[totals + 4]),
            (V{"", "", "", "", "", "", "Pending:", "500.00", "100.00", "400.00", "11,700.00", "850.00", "850.00"}));
  EXPECT_EQ(cells(lines[totals + 5]), (V{"", "", "", "", "", "", "Rejected", "700.00", "100.00", "600.00"}));
  // Between jobs without a new page: one empty line; the inactive job is left out.
  EXPECT_EQ(lines[totals + 6], "");
  EXPECT_EQ(lines[totals + 7], "Job: J2 Mill Street");
  EXPECT_EQ(indexOf(lines, "Job: J3"), std::string::npos);
  // A job with only approved change orders: one type row.
  const std::size_t t2 = indexOf(lines, "\t\t\t\t\t\t\tTotals by Change Order Type", totals + 1);
  EXPECT_EQ(cells(lines[t2 + 2]),
            (V{"", "", "", "", "", "", "Approved:", "2,000.00", "0.00", "2,000.00", "22,000.00", "0.00", "2,000.00"}));
  EXPECT_EQ(indexOf(lines, "Report Parameters:"), t2 + 4);
  EXPECT_EQ(lines[t2 + 5], "Job Costing > Reports > Change Order Listing");
  EXPECT_EQ(lines[t2 + 6], "Report Title: All change orders");
  EXPECT_EQ(lines[t2 + 7], "Status: Internal, Approved, Pending, Rejected");
}

// A detail finds the budget line its mask names on its own job, whatever
// the mask's case, and the line's type picks the column; a mask the job has
// no line for prints alone and adds to the total cost only.
TEST_F(ChangeOrderListingTest, DetailsFindTheLineTheirMaskNamesOnTheirJob) {
  company();
  budget("J2", "01-100", "L", "Mill framing");
  costDetail(2, "J1", "01-100l", "20");
  costDetail(5, "J2", "01-100L", "250");
  costDetail(5, "J2", "02-200M", "75");
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  struct Case {
    const char* order;
    const char* described;
    const char* cost;
    std::size_t column;  // 7 labour, 8 materials; 0 none
  };
  for (const Case& c : {Case{"CO-002", "01-100l - Framing labor", "20.00", 7},
                        Case{"CO-004", "01-100L - Framing labor", "100.00", 7},
                        Case{"A-1", "01-100L - Mill framing", "250.00", 7}, Case{"A-1", "02-200M", "75.00", 0}}) {
    SCOPED_TRACE(std::string(c.order) + " " + c.described);
    const std::size_t at = indexOf(lines, c.order);
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> cell;
    for (std::size_t row = at + 1; row < lines.size() && cell.empty(); ++row) {
      const auto r = cells(lines[row]);
      if (r.size() > 5 && r[5] == "Total Costs") break;
      if (r.size() > 1 && r[1] == c.described) cell = r;
    }
    ASSERT_EQ(cell.size(), 13u) << "no detail row";
    EXPECT_EQ(cell[6], c.cost);
    for (std::size_t k = 7; k <= 12; ++k) EXPECT_EQ(cell[k], k == c.column ? c.cost : "0.00") << k;
  }
  // A-1's costs: 250 + 75 = 325, of which 250 labour.
  std::vector<std::string> total;
  for (std::size_t row = indexOf(lines, "A-1"); row < lines.size() && total.empty(); ++row)
    if (const auto r = cells(lines[row]); r.size() > 7 && r[5] == "Total Costs") total = r;
  ASSERT_FALSE(total.empty());
  EXPECT_EQ(total[6], "325.00");
  EXPECT_EQ(total[7], "250.00");
}

// The summary line shows the approved amount (also for a pending change
// order), its type totals, then its profit from the requested amount.
TEST_F(ChangeOrderListingTest, SummaryLayout) {
  company();
  format_.DetailSummary = "S";
  format_.SelectedJobs = 1;
  format_.JobFrom = "J1";
  format_.JobTo = "J1";
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  EXPECT_EQ(lines[1], "Summary Change Order Listing");
  using V = std::vector<std::string>;
  const std::size_t co3 = indexOf(lines, "CO-003");
  ASSERT_NE(co3, std::string::npos);
  EXPECT_EQ(cells(lines[co3]), (V{"CO-003", "3/03/26", "Awning", "", "Pending", "ADM", "0.00", "0.00", "0.00", "0.00",
                                  "0.00", "0.00", "0.00"}));
  EXPECT_EQ(cells(lines[co3 + 1]), (V{"", "", "", "", "", "Estimated Profit", "400.00", ""}));
  EXPECT_EQ(indexOf(lines, "Cost Detail:"), std::string::npos);
  const std::size_t co1 = indexOf(lines, "CO-001");
  EXPECT_EQ(cells(lines[co1])[7], "300.00");
  EXPECT_EQ(cells(lines[co1])[8], "400.00");
}

// Which change orders a format selects, in the order they print, on both
// backends.
class ChangeOrderSelection : public ChangeOrderListingTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    ChangeOrderListingTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == tlytest::Backend::Server) moveToServer();
    if (HasFatalFailure() || IsSkipped()) return;
    company();
  }
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> ids;
  };
  // Each case changes the format as it stands before the cases, under an id
  // of its own from `id` on.
  void expectListed(const std::vector<Case>& cases, std::uint32_t id) {
    const JCLIMITS_Record base = format_;
    for (const Case& c : cases) {
      format_ = base;
      format_.LimitID = ++id;
      c.set();
      EXPECT_EQ(listed(), c.ids) << c.name;
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ChangeOrderSelection,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(ChangeOrderSelection, FormatsSelect) {
  expectListed({
      {"every status of active jobs", [] {}, {"CO-001", "CO-002", "CO-003", "CO-004", "A-1"}},
      {"inactive included", [this] { format_.PrintAmounts = 1; },
       {"CO-001", "CO-002", "CO-003", "CO-004", "A-1", "B-1"}},
      {"approved and pending only",
       [this] { format_.TypeL = format_.TypeE = 0; },
       {"CO-001", "CO-003", "A-1"}},
      {"range with a blank To runs to the last job",
       [this] {
         format_.SelectedJobs = 1;
         format_.JobFrom = "J2";
         format_.PrintAmounts = 1;
       },
       {"A-1", "B-1"}},
      {"origination dates, blank To = today + 1000",
       [this] {
         format_.SelectedDates = 1;
         format_.DateFrom = rt::DATE(3, 2, 2026);
       },
       {"CO-002", "CO-003", "CO-004"}},
      {"customer range 6..0 runs to 99999999",
       [this] {
         format_.SelectedCustomers = 1;
         format_.CustomerFrom = 6;
       },
       {"A-1"}},
      {"job list",
       [this] {
         format_.SelectedJobs = 2;
         format_.PrintAmounts = 1;
         listRow("JobID", "J3");
         listRow("JobID", "j2");
       },
       {"A-1", "B-1"}},
  }, 100);
}

// The people and second customer a job is selected by, on both backends: a
// fourth job with its salesman, foreman, estimator and second customer set.
TEST_P(ChangeOrderSelection, JobPeopleAndSecondCustomerSelect) {
  add(JCHEADER, [] {
    JCH.JobID = "J4";
    JCH.JobName = "Pier";
    JCH.Active = 1;
    JCH.CustomerID = 5;
    JCH.CustomerID2 = 9;
    JCH.Salesman = "Kim";
    JCH.Foreman = "Lee";
    JCH.Estimator = "Ray";
  });
  changeOrder(9, "J4", "D-1", "Approved", "100", "0", rt::DATE(3, 5, 2026));
  expectListed({
      {"salesman", [this] { format_.Salesman = "Kim"; }, {"D-1"}},
      {"foreman", [this] { format_.Foreman = "Lee"; }, {"D-1"}},
      {"estimator", [this] { format_.Estimator = "Ray"; }, {"D-1"}},
      {"another salesman", [this] { format_.Salesman = "Ann"; }, {}},
      {"customer list holding the second customer",
       [this] {
         format_.SelectedCustomers = 2;
         listRow("CustomerID", "", 9);
       },
       {"D-1"}},
  }, 200);
}

// Each change order prints its own notes (its number as the note's entity,
// in the order added) under its line and each cost detail its detailed
// description under it; a note of another table or of another number stays
// out.
TEST_P(ChangeOrderSelection, NotesAndSpecsPrintUnderTheirChangeOrder) {
  auto note = [](const char* file, const char* entity, const char* heading, const char* text) {
    add(NOTES, [&] {
      NOTE.FileName = file;
      NOTE.EntityID = entity;
      NOTE.UserID = "ADM";
      NOTE.Date = rt::DATE(3, 5, 2026);
      NOTE.Heading = heading;
      NOTE.Note = text;
    });
  };
  note("JCCOH", "1", "Site", "Stair moved north");
  note("JCCOH", "2", "Crew", "Night shift");
  note("jccoh", "1", "Owner", "Signed on site");
  note("GLTrans", "1", "Ledger", "Not a change order's");
  note("JCCOH", "10", "Other", "No such change order");
  costDetail(2, "J1", "02-200M", "25", "0", "Oak treads");
  format_.SJournal = 1;
  format_.CRJournal = 1;
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  const std::size_t co1 = indexOf(lines, "CO-001");
  const std::size_t co2 = indexOf(lines, "CO-002");
  ASSERT_NE(co1, std::string::npos);
  ASSERT_NE(co2, std::string::npos);
  EXPECT_EQ(lines[co1 + 1], "\t3/05/26\tSite\tStair moved north");
  EXPECT_EQ(lines[co1 + 2], "\t3/05/26\tOwner\tSigned on site");
  EXPECT_EQ(lines[co1 + 3], "Cost Detail:");
  EXPECT_EQ(lines[co2 + 1], "\t3/05/26\tCrew\tNight shift");
  EXPECT_EQ(lines[co2 + 2], "Cost Detail:");
  // CO-002's details as added: 03-300B, then 02-200M with its description.
  EXPECT_EQ(cells(lines[co2 + 3])[1], "03-300B - Burden");
  EXPECT_EQ(cells(lines[co2 + 4])[1], "02-200M - Lumber");
  EXPECT_EQ(lines[co2 + 5], "Detailed Description:\t\tOak treads");
  for (const char* stays : {"Not a change order's", "No such change order"})
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(stays) != std::string::npos; }))
        << stays;
}

// Sorted by status the change orders of a job read Approved, Internal,
// Pending, Rejected; the running totals still add internal first.
TEST_F(ChangeOrderListingTest, StatusOrderKeepsRunningTotalsByType) {
  company();
  format_.PrintOrder = "S";
  format_.SelectedJobs = 1;
  format_.JobFrom = format_.JobTo = "J1";
  EXPECT_EQ(listed(), (std::vector<std::string>{"CO-001", "CO-002", "CO-003", "CO-004"}));
  const auto lines = exportLines();
  const std::size_t totals = indexOf(lines, "\t\t\t\t\t\t\tTotals by Change Order Type");
  EXPECT_EQ(cells(lines[totals + 2])[10], "10,200.00");
  EXPECT_EQ(cells(lines[totals + 3])[10], "11,200.00");
}

// Grouped by billing phase: phases in their sort order, the change orders
// of no phase (or of a phase that is gone) last under their own heading.
TEST_F(ChangeOrderListingTest, BillingPhaseGroups) {
  job("J1", "Harbor Tower", "10000");
  add(JCPHASE, [] {
    JCP.RecordID = 40;
    JCP.JobID = "J1";
    JCP.SortID = 2;
    JCP.PhaseNumber = "P-2";
    JCP.Description = "Roof";
    JCP.OriginalContractAmount = dec("5000");
    JCP.ChangeOrderAmount = dec("250");
    JCP.ContractAmount = dec("5250");
  });
  add(JCPHASE, [] {
    JCP.RecordID = 41;
    JCP.JobID = "J1";
    JCP.SortID = 1;
    JCP.PhaseNumber = "P-1";
    JCP.Description = "Footings";
  });
  changeOrder(1, "J1", "C1", "Approved", "100", "0", today_, "", 0);
  changeOrder(2, "J1", "C2", "Approved", "100", "0", today_, "", 40);
  changeOrder(3, "J1", "C3", "Approved", "100", "0", today_, "", 41);
  changeOrder(4, "J1", "C4", "Approved", "100", "0", today_, "", 77);
  format_.SuppressJobName = 1;
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  std::vector<std::string> order;
  for (const std::string& l : lines)
    if (l.rfind("        ", 0) == 0 || l.rfind("C", 0) == 0) order.push_back(l.substr(0, l.find('\t')));
  EXPECT_EQ(order, (std::vector<std::string>{
                       "Change Order", "        Billing Phase (P-1) Footings - Original Value: 0.00  Change Orders: "
                                       "0.00  Current Value: 0.00",
                       "C3",
                       "        Billing Phase (P-2) Roof - Original Value: 5,000.00  Change Orders: 250.00  Current "
                       "Value: 5,250.00",
                       "C2", "        Change Orders Not Assigned to Any Billing Phase", "C1", "C4"}));
}

// A job without phased change orders prints no phase heading.
TEST_F(ChangeOrderListingTest, NoPhaseHeadingWithoutPhases) {
  job("J1", "Harbor Tower", "10000");
  changeOrder(1, "J1", "C1", "Approved", "100", "0", today_);
  format_.SuppressJobName = 1;
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  EXPECT_EQ(indexOf(lines, "        "), std::string::npos);
  EXPECT_NE(indexOf(lines, "C1\t"), std::string::npos);
}

// Nothing selected: the totals heading alone.
TEST_F(ChangeOrderListingTest, NothingSelectedPrintsTheTotalsHeading) {
  company();
  format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = 0;
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5], "\t\t\t\t\t\t\tTotals by Change Order Type\t\t\tRunning Totals");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "Report Parameters:");
  // Four unchecked statuses print no status line.
  EXPECT_EQ(indexOf(lines, "Status:"), std::string::npos);
}

// A read the listing cannot make (a damaged page) of the jobs' headers or of
// the budget lines its details name stops it with one "Record Retrieval
// Error" naming the table: nothing is previewed.
TEST_F(ChangeOrderListingTest, AReadThatFailsStopsTheListingNamingTheTable) {
  company();
  struct Case {
    const char* table;
    const char* named;  // as the warning names it
  };
  for (const Case& c : {Case{"JCHEADER", "JCHeader"}, Case{"JCCOST", "JCCost"}}) {
    SCOPED_TRACE(c.table);
    preview_->runs = 0;
    ui::Script s;
    s.answer("&OK", std::string("from the ") + c.named + " file");
    {
      tlytest::FailingReads damaged(c.table, {.stays = true});
      print(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW", std::move(s));
    }
    EXPECT_EQ(preview_->runs, 0);
    ASSERT_EQ(messages_.size(), 1u) << "the failure told once, nothing after it";
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
  }
  // Readable again, the same format prints.
  print(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  EXPECT_EQ(preview_->runs, 1);
}

// A status none of the four names is always listed.
TEST_F(ChangeOrderListingTest, OtherStatusesAlwaysListed) {
  job("J1", "Harbor Tower", "10000");
  changeOrder(1, "J1", "C1", "Other", "100", "0", today_);
  format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = 0;
  EXPECT_EQ(listed(), (std::vector<std::string>{"C1"}));
}

// The parameter lines in their order; more than twelve: the footer and the
// export's parameters take the first twelve.
TEST_F(ChangeOrderListingTest, ParameterLines) {
  add(ARCUST, [] {
    ARC.CustomerID = 5;
    ARC.CustomerName = "Harbor Trust";
  });
  add(USERDEF, [] {
    USD.File = "JCHeader";
    USD.U2 = "Region";
  });
  format_.SelectedJobs = 2;
  listRow("JobID", "J1");
  listRow("JobID", "J2");
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 2, 2026);
  format_.DateTo = rt::DATE(12, 31, 2026);
  format_.TypeS = 0;
  format_.PaginateJobs = 1;
  format_.SuperintendentID = 9;
  format_.Superintendent = "Sam Stone";
  format_.Salesman = "Ann";
  format_.Foreman = "All";
  format_.Estimator = "Eve";
  format_.PrintAmounts = format_.PrintNotes = 1;
  format_.SelectedCustomers = 2;
  listRow("CustomerID", "", 5);
  listRow("JCHeaderUD", "North", 2);
  listRow("JCHeaderUD", "x", 16);
  GLO.SUPERINTENDENTTITLE = "Superintendent";
  const std::vector<std::string> expected = {
      "Job Costing > Reports > Change Order Listing",
      "Report Title: All change orders",
      "Jobs: J1 J2",
      "Dates: 01/02/26 TO 12/31/26",
      "Status: Internal, Approved, Rejected",
      "New Page for Each Job",
      "Superintendent: Sam Stone",
      "Salesman: Ann",
      "Estimator: Eve",
      "Inactive Jobs Included",
      "Closed Jobs Included",
      "Customer: (5) Harbor Trust",
      "Job User Defined: Region = North",
      "Job User Defined:",
  };
  EXPECT_EQ(documents::ChangeOrderListingLimitLines(format_, 0), expected);
  const auto lines = exported(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  const std::size_t at = indexOf(lines, "Report Parameters:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(at) + 1, lines.end()),
            std::vector<std::string>(expected.begin(), expected.begin() + 12));
  EXPECT_EQ(LIMIT12.clip(), "Customer: (5) Harbor Trust");
}

// The first page as a picture and as text; landscape keeps every column.
// A job's heading never ends a page: it goes onto the page of its first
// change order. The first job's list grows one change order a run, so the
// second job's heading meets the end of the page at every height.
TEST_F(ChangeOrderListingTest, AJobsHeadingGoesOntoThePageOfItsFirstChangeOrder) {
  job("J1", "Harbor Tower", "10000", 1, 5);
  job("J2", "Mill Street", "20000", 1, 6);
  changeOrder(1, "J2", "M-1", "Approved", "10", "10", rt::DATE(3, 1, 2026), "Second floor");
  format_.DetailSummary = "S";
  std::vector<std::string> alone;
  std::set<int> headingPages;
  for (int n = 1; n <= 60; ++n) {
    changeOrder(100 + n, "J1", ("H-" + std::to_string(n)).c_str(), "Approved", "10", "10", rt::DATE(3, 1, 2026),
                "Stair");
    format_.LimitID = 100 + n;
    preview_->act = [&](report::PreviewSession& s) {
      for (int p = 1; p <= s.pageCount(); ++p) {
        report::PageData page;
        ASSERT_TRUE(report::readPage(s.pageFile(p), page));
        int heading = -1, firstLine = -1;
        for (const report::PageOp& op : page.ops)
          if (const auto* t = std::get_if<report::TextOp>(&op)) {
            const std::string text = page.resolvedText(*t);
            if (text.rfind("Job: J2", 0) == 0) heading = t->box.y;
            if (text.rfind("M-1", 0) == 0) firstLine = t->box.y;
          }
        if (heading < 0) continue;
        headingPages.insert(p);
        if (firstLine < heading) alone.push_back(std::to_string(n) + " change orders before it, page " + std::to_string(p));
      }
      s.close();
    };
    print(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW");
  }
  EXPECT_TRUE(alone.empty()) << "the heading ends a page: " << ::testing::PrintToString(alone);
  EXPECT_GT(headingPages.size(), 1u) << "the runs never took the heading to the end of a page";
}

TEST_F(ChangeOrderListingTest, FirstPageRendered) {
  company();
  format_.APJournal = format_.CRJournal = 1;
  add(JCCOH, [] {});  // a change order without a job is left out
  for (const char* orientation : {"P", "L"}) {
    format_.LimitID = orientation[0] == 'P' ? 21 : 22;
    format_.Orientation = orientation;
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string pdf = rt::pdfFolder() + "/Change Order Listing.pdf";
    fs::remove(pdf);
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    print(PRINTCHANGEORDERLISTING, "P83$PROGRESSWINDOW", s);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = tlytest::pdfText(pdf);
    const auto at = [&](const char* t) { return text.find(t); };
    ASSERT_NE(at("Detail Change Order Listing"), std::string::npos) << text;
    EXPECT_LT(at("Change Order"), at("Cost Distribution"));
    EXPECT_LT(at("Amount"), at("Burden"));
    EXPECT_NE(at("Job: J1 Harbor Tower"), std::string::npos);
    EXPECT_NE(at("Totals by Change Order Type"), std::string::npos);
    EXPECT_NE(at("11,700.00"), std::string::npos);
    EXPECT_NE(at("(Rejected)"), std::string::npos);
    picture(pdf, orientation[0] == 'P' ? "change_order_listing" : "change_order_listing_landscape");
  }
}

}  // namespace
