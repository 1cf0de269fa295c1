// The job listing end to end through the launcher: the directory's places
// and pages, the selection tests on both kinds of company, the customer
// headings, the full listing's sections and their export rows, limit lines,
// landscape, nothing to print; its first pages kept as pictures.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "db/Company.h"
#include "reports/listings/JobBlock.h"
#include "reports/listings/JobListReport.h"
#include "rt/DateTime.h"
#include "rt/Paths.h"
#include "support/Files.h"
#include "support/ServerCompany.h"

namespace listingtest {
namespace {

using Lines = std::vector<std::string>;
using tlyjc::listings::DirectoryPlace;
using tlyjc::listings::DirectoryPlaceOf;

// Column heights on the last page: n mod 3 decides which columns are short.
TEST(DirectoryPlaces, FullPagesThenEvenColumns) {
  // `at` holds page, row and column, each counted from 0, as does the entry's index.
  struct Case {
    int count, index;
    DirectoryPlace at;
  };
  // A page holds 3 columns of 58. On the last page the left columns take the remainder: 149 = 3 *
  // 49 + 2 gives heights 50, 50 and 49, so index 99 ends the second column and 100 heads the
  // third. Of 310 entries 136 are left for page 1, in heights 46, 45 and 45: index 220 is the 47th
  // there and heads the second column.
  const Case cases[] = {
      {1, 0, {0, 0, 0}},       {4, 1, {0, 1, 0}},       {4, 2, {0, 0, 1}},      {4, 3, {0, 0, 2}},
      {5, 3, {0, 1, 1}},       {5, 4, {0, 0, 2}},       {6, 5, {0, 1, 2}},      {7, 3, {0, 0, 1}},
      {7, 6, {0, 1, 2}},       {8, 5, {0, 2, 1}},       {8, 7, {0, 1, 2}},      {149, 99, {0, 49, 1}},
      {149, 100, {0, 0, 2}},   {149, 148, {0, 48, 2}},  {150, 149, {0, 49, 2}}, {174, 57, {0, 57, 0}},
      {174, 58, {0, 0, 1}},    {174, 173, {0, 57, 2}},  {175, 173, {0, 57, 2}}, {175, 174, {1, 0, 0}},
      {310, 219, {1, 45, 0}},  {310, 220, {1, 0, 1}},   {310, 265, {1, 0, 2}},  {310, 309, {1, 44, 2}},
  };
  for (const Case& c : cases) {
    // The function takes the index first, while the table's rows give the count first.
    const DirectoryPlace p = DirectoryPlaceOf(c.index, c.count);
    EXPECT_EQ(std::make_tuple(p.page, p.row, p.column), std::make_tuple(c.at.page, c.at.row, c.at.column))
        << "entry " << c.index << " of " << c.count;
  }
}

// CompactLines drops blank lines, moves the others up and pads to the length asked for. It relies
// on CityLine giving an empty string when city, state and zip are all blank; a stray comma there
// would count as a line.
TEST(AddressLines, CompactedWithoutGaps) {
  using tlyjc::listings::CityLine;
  using tlyjc::listings::CompactLines;
  EXPECT_EQ(CompactLines({"", "Suite 4", CityLine("", "", ""), "Phone: 555-0100  Fax:"}, 4),
            (Lines{"Suite 4", "Phone: 555-0100  Fax:", "", ""}));
  // A missing state keeps its separators: the comma and a blank, then the two blanks before the
  // zip, make three in a row. The labels' own city line puts one blank before the zip.
  EXPECT_EQ(CityLine("Ames", "", "50010"), "Ames,   50010");
  EXPECT_EQ(tlyjc::listings::RuleRow(3, "Budget", 2), "___ Budget __");
}

// Adds nothing to ListingTest; it gives these tests a suite name of their own.
class JobListing : public ListingTest {};

// On paper the entries run down three columns, but the export writes one row per job in plain job
// order, id and name parted by a tab.
TEST_F(JobListing, DirectoryExportsEveryJobInOrder) {
  jobs(5);
  const Lines rows = exported();
  EXPECT_EQ(rows, (Lines{"J0001\tJob 1", "J0002\tJob 2", "J0003\tJob 3", "J0004\tJob 4", "J0005\tJob 5"}));
  // The parameter block is the part of the export that exported() leaves off; it names the sort
  // order and the layout in words.
  const Lines p = parameters();
  EXPECT_EQ(p, (Lines{"Job Costing > Reports > Job Listing", "Report Title: All jobs", "Sort by Job ID",
                      "Multi-Column Job Name and Number Listing"}));
}

// 174 entries fill a page; the 175th starts the second.
TEST_F(JobListing, DirectoryPages) {
  for (const auto& [n, pages] : {std::pair{174, 1}, std::pair{175, 2}}) {
    // jobs() numbers from J0001 each time, so the first round's jobs have to go before the second
    // round adds its own.
    db::OPEN(JCHEADER);
    db::EMPTY(JCHEADER);
    db::CLOSE(JCHEADER);
    jobs(n);
    print();
    EXPECT_EQ(preview_->pages, pages) << n << " jobs";
  }
}

// By customer id: one heading per customer, before its jobs; the export
// puts an empty row before every customer's group but the first.
TEST_F(JobListing, DirectoryByCustomerHeadsEachCustomerOnce) {
  // B1 has no customer and so counts as customer 0, whose group comes before 12. A1, C1 and D1
  // gather under one heading although B1 stands between them by job id.
  customer(12, "Acme Homes");
  job("A1", "Alpha", 12);
  job("B1", "Bravo");
  job("C1", "Charlie", 12);
  job("D1", "Delta", 12);
  format_.Orientation = "i";
  EXPECT_EQ(exported(), (Lines{"Jobs with no assigned customer:", "B1\tBravo", "", "Jobs for Customer (12) Acme Homes:",
                               "A1\tAlpha", "C1\tCharlie", "D1\tDelta"}));
}

TEST_F(JobListing, NothingToPrintCountsTheJobs) {
  job("A1", "Alpha", 0, 0, 0);
  // The one job is inactive, so Skip empties the selection. The message speaks of "the one record"
  // here, where two rows in the table would make it "both records".
  format_.Skip = 1;
  ui::Script s;
  s.answer(1, "Your Limits have excluded the one record!");
  print(s);
  EXPECT_EQ(preview_->runs, 0);
  // Finding nothing to print still ends as a completed request, not a cancelled one.
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// The selection, one test at a time, on both kinds of company.
class JobListingBackends : public ListingTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // A fatal failure inside a called function returns from that function alone, so SetUp has to
    // ask and stop by itself. The second check also looks for a skip, which moveToServer can raise
    // in the same way.
    if (HasFatalFailure()) return;
    // The move comes before the rows below are added, so that they are written to the kind of
    // company under test.
    if (GetParam() == tlytest::Backend::Server) moveToServer();
    if (HasFatalFailure() || IsSkipped()) return;
    customer(7, "Seven Oaks");
    customer(12, "Twelve Pines");
    // Each job is there for a particular test: a100 for lower case among capitals, B200 for a
    // customer in the second place alone, C300 for an inactive job, D400 for a closed one whose
    // customer 30 has no row, and ten Zs for an id that fills its ten places.
    job("a100", "Zephyr Lofts", 12);
    job("B200", "Alder Court", 0, 7);
    job("C300", "Mill Street", 7, 0, 0);
    job("D400", "Bay Offices", 30, 0, 1, 1);
    job("ZZZZZZZZZZ", "Last Row");
    // Added by hand because job() has no parameter for TagForClose. The tilde sorts above Z, so
    // this id lies beyond even ten Zs.
    add(JCHEADER, [] {
      JCH.JobID = "~TOP";
      JCH.JobName = "Above Z";
      JCH.Active = 1;
      JCH.TagForClose = 1;
    });
  }
  // The ids in printed order. Customer headings and the empty rows between groups hold no tab and
  // are passed over, so the same helper serves the orders by customer.
  Lines ids() {
    Lines out;
    for (const std::string& r : exported())
      if (r.find('\t') != std::string::npos) out.push_back(columns(r)[0]);
    return out;
  }
};

// Runs each TEST_P of the suite twice, once per kind of company, with the backend's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, JobListingBackends,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Each case changes a fresh format by one choice and compares the ids in order, so it checks the
// sort as well as the selection.
TEST_P(JobListingBackends, EachTestInTurn) {
  struct Case {
    const char* what;
    std::function<void(JCLIMITS_Record&)> set;
    Lines ids;
  };
  // With "n" the range still goes by id, a100 to B200, and B200 comes first because it has no
  // first customer. With "D" the ids stand for their jobs' names, Alder Court to Mill Street: Bay
  // Offices and Last Row fall between, Above Z and Zephyr Lofts outside. An empty JobTo or a zero
  // CustomerTo leaves the range open above, so customers from 12 up take in a100 with 12 and D400
  // with 30.
  const std::vector<Case> cases = {
      {"all, the ids above ten Z too", [](JCLIMITS_Record&) {}, {"a100", "B200", "C300", "D400", "ZZZZZZZZZZ", "~TOP"}},
      {"range", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "B200", f.JobTo = "C300"; }, {"B200", "C300"}},
      {"range, open end", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "D400", f.JobTo = ""; },
       {"D400", "ZZZZZZZZZZ", "~TOP"}},
      {"range by customer name keeps the ids",
       [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "a100", f.JobTo = "B200", f.Orientation = "n"; },
       {"B200", "a100"}},
      {"range by job name: the bounding jobs' names",
       [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "B200", f.JobTo = "C300", f.Orientation = "D"; },
       {"B200", "D400", "ZZZZZZZZZZ", "C300"}},
      {"tagged only", [](JCLIMITS_Record& f) { f.JCJournal = 1; }, {"~TOP"}},
      {"inactive skipped", [](JCLIMITS_Record& f) { f.Skip = 1; }, {"a100", "B200", "D400", "ZZZZZZZZZZ", "~TOP"}},
      {"closed skipped", [](JCLIMITS_Record& f) { f.Unfinished = 1; }, {"a100", "B200", "C300", "ZZZZZZZZZZ", "~TOP"}},
      {"customer range: either customer",
       [](JCLIMITS_Record& f) { f.SelectedCustomers = 1, f.CustomerFrom = 7, f.CustomerTo = 7; }, {"B200", "C300"}},
      {"customer range open above",
       [](JCLIMITS_Record& f) { f.SelectedCustomers = 1, f.CustomerFrom = 12, f.CustomerTo = 0; }, {"a100", "D400"}},
  };
  for (const Case& c : cases) {
    // The format is built anew as in ListingTest::SetUp, so that no case inherits the one before.
    // Unfinished is cleared last, after the defaults; left at 1 it would drop the closed D400 from
    // cases that expect it.
    tlyjc::listings::DefaultJobListFormat(format_);
    tlyjc::listings::CompleteJobListFormat(format_);
    format_.Unfinished = 0;
    c.set(format_);
    EXPECT_EQ(ids(), c.ids) << c.what;
  }
}

TEST_P(JobListingBackends, ListsOfJobsAndCustomers) {
  // SelectedJobs takes 0 for all jobs, 1 for the range and 2 for the list kept in LIMLIST under
  // the format's LimitID. The list picks the jobs but does not order them: C300 is entered first
  // and printed second.
  format_.SelectedJobs = 2;
  listRow("JobID", "C300");
  listRow("JobID", "a100");
  EXPECT_EQ(ids(), (Lines{"a100", "C300"}));
  // Back to all jobs, so that the customer list alone decides; the two JobID rows are still stored
  // but no longer count.
  format_.SelectedJobs = 0;
  format_.SelectedCustomers = 2;
  // Customers are listed by number, so the text stays empty and the id goes into NumericValue.
  listRow("CustomerID", "", 7);
  EXPECT_EQ(ids(), (Lines{"B200", "C300"})) << "a job's second customer counts too";
}

// The budget section over more jobs than one read takes, on both kinds of
// company: job k's one line (budget k, description "Line k") prints under
// its own job, each with its vendor's name once a vendor exists (vendor
// 100 + k mod 3: Ash Co, Birch Co, and 102, which does not exist).
TEST_P(JobListingBackends, BudgetLinesOfEachJobAcrossReads) {
  jobs(70);
  // Vendor 102 is left out on purpose: the lines of jobs 2, 5, 8 and so on point to it and must
  // print with an empty vendor column.
  for (const auto& [id, name] : {std::pair{100, "Ash Co"}, std::pair{101, "Birch Co"}})
    add(APVENDOR, [&] {
      APV.VendorID = static_cast<std::uint32_t>(id);
      APV.VendorName = name;
    });
  for (int k = 1; k <= 70; ++k)
    add(JCCOST, [&] {
      char id[16];
      std::snprintf(id, sizeof id, "J%04d", k);
      JCC.JobID = id;
      JCC.EntryMask = "0100L";
      JCC.CostCode = "0100";
      JCC.CostType = "L";
      // The record id is the job id padded to ten places and then the entry mask, so J0001 gives
      // "J0001", five blanks and "0100L".
      JCC.RecordID = rt::FString<10>(id).str() + "0100L";
      JCC.Description = "Line " + std::to_string(k);
      JCC.CurrentBudget = rt::Decimal(k);
      JCC.OriginalBudget = rt::Decimal(k);
      JCC.VendorNo = static_cast<std::uint32_t>(100 + k % 3);
    });
  // The range keeps out the six jobs of SetUp: a100, B200, C300 and D400 sort before J0001, the
  // ten Zs and ~TOP after J0070.
  format_.SelectedJobs = 1;
  format_.JobFrom = "J0001";
  format_.JobTo = "J0070";
  format_.SuppressJobName = 1;
  format_.SelectedAmounts = 1;
  const Lines lines = exported();
  // `at` moves on to each job's budget line once found, so the next heading is looked for from
  // there on. Jobs printed out of order would therefore not be found.
  std::size_t at = 0;
  for (int k = 1; k <= 70; ++k) {
    char id[16];
    std::snprintf(id, sizeof id, "J%04d", k);
    const auto job = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(),
                               std::string(id) + "\tJob " + std::to_string(k));
    ASSERT_NE(job, lines.end()) << id << ": " << ::testing::PrintToString(lines);
    // Must follow the vendor numbers given above: k = 3 has 100 + 0, Ash Co; k = 1 has 100 + 1,
    // Birch Co; k = 2 has 102 and so no name.
    const std::string vendor = k % 3 == 0 ? "(100) Ash Co" : k % 3 == 1 ? "(101) Birch Co" : "";
    const std::string budget = std::to_string(k) + ".00";
    // Budget k appears as both original and current budget. Amounts never set print as 0.00 while
    // the empty unit name leaves two tabs together, and a missing vendor leaves the row ending in
    // a tab.
    const std::string line = "0100L\tLine " + std::to_string(k) + "\t" + budget + "\t" + budget + "\t0.00\t0.00\t\t0.00\t" + vendor;
    const auto own = std::find(job, lines.end(), line);
    ASSERT_NE(own, lines.end()) << id << ": " << ::testing::PrintToString(lines);
    at = static_cast<std::size_t>(own - lines.begin());
    if (k < 70) {
      char next[16];
      std::snprintf(next, sizeof next, "J%04d", k + 1);
      // The search stops at the job's own line, so getting `own` back means that the next job's
      // heading does not come before it. A line printed under the following job would fail here.
      // Job 70 has no successor to look for.
      EXPECT_EQ(std::find(job, own, std::string(next) + "\tJob " + std::to_string(k + 1)), own) << id;
    }
  }
}

// A job with its address, budget and billing sections: the export rows as
// the sections write them.
class FullListing : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // Type "B" is what the billing phase section spells out as "Auto Job Billing".
    harborTower([] { JCH.BillingType = "B"; });
    add(APVENDOR, [] {
      APV.VendorID = 40;
      APV.VendorName = "Steel Co";
    });
    // Walls is stored before Footings, so a listing in order of entry would show. Vendor 0 on
    // Footings stands for no subcontractor and leaves that column empty.
    for (const auto& [mask, description, budget, vendor] :
         {std::tuple{"0200L", "Walls", "1500.00", 40}, std::tuple{"0100L", "Footings", "2500.25", 0}})
      add(JCCOST, [&] {
        JCC.JobID = "J100";
        JCC.EntryMask = mask;
        // The cost code is the mask without its type letter: "0200L" gives "0200" and type "L".
        JCC.CostCode = std::string(mask).substr(0, 4);
        JCC.CostType = "L";
        JCC.RecordID = std::string("J100      ") + mask;
        JCC.Description = description;
        JCC.OriginalBudget = dec(budget);
        JCC.CurrentBudget = dec(budget);
        JCC.CostToDate = dec("100");
        // Three decimals, to show the rounding: the export prints 12.35.
        JCC.CurrentUnitBudget = dec("12.345");
        JCC.UnitName = "SF";
        JCC.VendorNo = vendor;
      });
    add(JCPHASE, [] {
      JCP.JobID = "J100";
      JCP.PhaseNumber = "1";
      JCP.SortID = 1;
      // The billing codes below point to the phase by this 9 in JCPRecordID, besides job and phase
      // number.
      JCP.RecordID = 9;
      JCP.Description = "Foundations";
      JCP.ContractAmount = dec("40000");
      JCP.UnitName = "LS";
      JCP.GLAccount = "4000";
    });
    add(JCBILLCODE, [] {
      JCB.JobID = "J100";
      JCB.PhaseNumber = "1";
      JCB.CostCode = "0100L";
      JCB.JCPRecordID = 9;
    });
    // No budget line has the mask 0900L, so this code prints as "(0900L)" without a description.
    // In turn 0200L has a budget line but no billing code, which puts it among the codes not
    // assigned to any phase.
    add(JCBILLCODE, [] {
      JCB.JobID = "J100";
      JCB.PhaseNumber = "1";
      JCB.CostCode = "0900L";
      JCB.JCPRecordID = 9;
    });
  }
};

TEST_F(FullListing, SectionsExportTheirRows) {
  format_.TypeL = 1;
  format_.SuppressJobName = 1;
  format_.SJournal = 1;
  format_.PRJournal = 1;
  format_.ECJournal = 1;
  const std::string u57(57, '_');
  // Derived amounts: the budgets add up to 2,500.25 + 1,500.00 = 4,000.25 and the costs to 100.00
  // + 100.00 = 200.00. Change orders are the current less the original contract, 112,500.50 -
  // 100,000.00 = 12,500.50. The tabs count too, as they place each value in its export column.
  EXPECT_EQ(exported(),
            (Lines{"J100\tHarbor Tower",
                   "\tPier 4",
                   "\tPhone: 555-0100  Fax:",
                   "",
                   u57 + " Budget " + u57,
                   "Cost Code\tDescription\t\tOriginal Budget\tCurrent Budget\tCost to Date\tUnit Budget\tUnit "
                   "Name\tUnits to Date\tSubcontractor",
                   "0100L\tFootings\t2,500.25\t2,500.25\t100.00\t12.35\tSF\t0.00\t",
                   "0200L\tWalls\t1,500.00\t1,500.00\t100.00\t12.35\tSF\t0.00\t(40) Steel Co",
                   "\t\t4,000.25\t4,000.25\t200.00",
                   "",
                   std::string(47, '_') + " Billing Phase Information " + std::string(48, '_'),
                   "Billing Type: Auto Job Billing\t\t\tTotal All Phases: 40,000.00",
                   "\tPhase #\tDescription\t\tContract Amount\tUnit\tGL Account\t\t\tCost Codes",
                   "\t1\tFoundations\t\t40,000.00\tLS\t4000",
                   "\t\t\t\t\t\t\t\t\t(0100L) Footings",
                   "\t\t\t\t\t\t\t\t\t(0900L)",
                   "\tThe following Budgeted Cost Codes have not been assigned to any billing phase",
                   "\t(0200L) Walls",
                   "",
                   std::string(51, '_') + " Billing Information " + std::string(51, '_'),
                   "Original Contract:\t100,000.00\t\tBilling Frequency:\t\t\t\tTax Code:\t\t\tIA",
                   "Change Orders:\t12,500.50\t\tOnce every 1 Months\t\t\t\tLast BillingDate:\t\t\t03/05/26",
                   "Current Contract:\t112,500.50\t\tDay of Month: 25\t\t\t\tDefault Customer PO Number:\t\t\t",
                   std::string(118, '_'),
                   ""}));
}

// Budget lines by description; the first page as a picture and as text.
TEST_F(FullListing, FirstPageAsPdf) {
  format_.SuppressJobName = 1;
  // 0 sorts the budget lines by description, where BudgetLinesOfEachJobAcrossReads sets 1.
  format_.SelectedAmounts = 0;
  format_.TypeM = format_.CRJournal = format_.TypeS = format_.TypeE = format_.TypeIncome = 1;
  const std::string file = rt::pdfFolder() + "/Job Listing.pdf";
  const std::string text = printedPdf(file, "job-listing", [this](ui::Script s) { print(s); });
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(text.find("Job Listing"), std::string::npos);
  EXPECT_NE(text.find("General Information"), std::string::npos);
  EXPECT_NE(text.find("Constuction Class:"), std::string::npos);
  EXPECT_LT(text.find("Footings"), text.find("Walls")) << "by description";
  EXPECT_NE(text.find("Sort by Job ID"), std::string::npos) << text;
}

TEST_F(JobListing, LandscapeDirectoryStaysThreeAcross) {
  jobs(7);
  format_.ColumnLayout = "L";
  const std::string file = rt::pdfFolder() + "/Job Listing.pdf";
  const std::string text = printedPdf(file, "job-listing-landscape", [this](ui::Script s) { print(s); });
  ASSERT_TRUE(std::filesystem::exists(file));
  // Rows read across: 1 4 6 / 2 5 7 / 3.
  const auto at = [&](const char* s) { return text.find(s); };
  // Seven entries stand in columns of 3, 2 and 2, so J0004 and J0006 head the second and third.
  // Finding both before J0002 shows that they share the first row with J0001.
  EXPECT_LT(at("J0001"), at("J0004"));
  EXPECT_LT(at("J0004"), at("J0006"));
  EXPECT_LT(at("J0006"), at("J0002"));
  // J0007 ends the second row and J0003 stands alone in the third.
  EXPECT_LT(at("J0007"), at("J0003"));
}

}  // namespace
}  // namespace listingtest

namespace listingtest {
namespace {

// The job's own sections: personnel sorted by kind, the second customer
// alone, the owner's city line, compacted architect and lender lines,
// notes and user-defined captions; each section's export rows.
TEST_F(ListingTest, JobSectionsExportTheirRows) {
  // The captions of the personnel rows come from these two titles, and the JCMANAGER rows below
  // use the same words as their type.
  add(SYSTEMS, [] {
    SYS.ProjectManagerTitle = "Project Manager";
    SYS.SuperintendentTitle = "Superintendent";
  });
  customer(7, "Seven Oaks");
  // No job refers to customer 8, so its name must not turn up in the rows.
  add(ARCUST, [] {
    ARC.CustomerID = 8;
    ARC.CustomerName = "Unused";
  });
  // customer() fills in the id and name alone. The row is fetched again by its key, which has to
  // be set after CLEAR and before GET, then completed and written back with PUT.
  db::OPEN(ARCUST);
  db::CLEAR(ARCUST);
  ARC.CustomerID = 7;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  ARC.Address = "7 Elm";
  ARC.City = "Ames";
  ARC.State = "IA";
  ARC.Zip = "50010";
  ARC.Phone = "555-0107";
  db::PUT(ARCUST);
  db::CLOSE(ARCUST);
  add(JCHEADER, [] {
    JCH.JobID = "J200";
    JCH.JobName = "Oak Lofts";
    JCH.Active = 1;
    // Only the second customer is set, so the primary customer's column stays blank beside it.
    JCH.CustomerID2 = 7;
    JCH.Subdivision = "Oak Hills";
    JCH.Lot = "12";
    JCH.PlanNo = "P-7";
    JCH.BuildingDescription = "Two storey";
    JCH.EstimatedSalesPrice = dec("250000");
    JCH.ConstructionClass = "B";
    JCH.LotSize = "0.5 acre";
    JCH.SquareFootage1 = dec("1500.50");
    JCH.BeginConstDate = rt::DATE(3, 1, 2026);
    JCH.Salesman = "Sam";
    JCH.OwnerName = "Olive Owner";
    // Without a city the owner's line is "IA  50011", with no comma. It stands beside the
    // customer's blank second address line, which keeps its place here.
    JCH.OwnerState = "IA";
    JCH.OwnerZip = "50011";
    // The first address line is left blank so that Suite 9 has to move up; likewise "Contact: Lou"
    // follows straight after the bank's name.
    JCH.ArchitectAddress2 = "Suite 9";
    JCH.BankName = "First Bank";
    JCH.BankContact = "Lou";
    JCH.LoanAmount = dec("100000");
    JCH.InterestRate = dec("5.25");
    JCH.UD1 = "Blue";
  });
  for (const auto& [id, name] : {std::pair{1u, "Ann Boss"}, std::pair{2u, "Sid Super"}})
    add(PREMP, [&] {
      PRE.EmployeeID = id;
      PRE.FullName = name;
    });
  // Stored out of order: the listing puts project managers before superintendents. Employee 3 has
  // no PREMP row, and no line is expected for that entry.
  for (const auto& [id, type] : {std::pair{2u, "Superintendent"}, std::pair{3u, "Project Manager"},
                                 std::pair{1u, "Project Manager"}})
    add(JCMANAGER, [&] {
      JCM.JobID = "J200";
      JCM.EmployeeID = id;
      JCM.Type = type;
    });
  add(NOTES, [] {
    NOTE.JobID = "J200";
    NOTE.Date = rt::DATE(1, 15, 2026);
    NOTE.Heading = "Start";
    NOTE.Note = "Poured footings";
  });
  // Captions for user-defined fields are kept per file: U1 of JCHeader names the job's UD1, which
  // gives "Color:" and "Blue". Fields without a caption still print their colon.
  add(USERDEF, [] {
    USD.File = "JCHeader";
    USD.U1 = "Color";
  });
  format_.TypeM = format_.CRJournal = format_.TypeS = format_.TypeE = format_.TypeB = format_.TypeIncome = 1;
  // Number formats differ by field: the sales price prints as 250,000.00 but the loan as
  // 100000.00, and a square footage of 1500.50 as 1500.5, with 0 where none is set.
  Lines expected = {"J200\tOak Lofts",
                    "",
                    tlyjc::listings::RuleRow(50, "General Information", 50),
                    "____ Construction Dates ____\t\t\tSubdivision:\tOak Hills\t\tConstruction Class:\tB",
                    "Beginning:\t03/01/26\t\tLot Number:\t12\t\tLot Size:\t0.5 acre",
                    "Estimated Completion:\t\t\tPlan Number:\tP-7\t\tSquare Footage 1:\t1500.5",
                    "Substantial Completion:\t\t\tBuilding Description:\tTwo storey\t\tSquare Footage 2:\t0",
                    "Actual Completion:\t\t\tEstimated Sales Price:\t250,000.00\t\tSquare Footage 3:\t0",
                    "_________ Personnel _________\t\t\tLot Description:\t",
                    "Project Manager:\tAnn Boss",
                    "Superintendent:\tSid Super",
                    "Salesman:\tSam",
                    "",
                    tlyjc::listings::RuleRow(50, "Customer Information", 50),
                    "_____ Primary Customer _____\t\t\t____ Secondary Customer ____\t\t\t___________ Owner ___________",
                    "\t\t\tSeven Oaks (7)\t\t\tOlive Owner",
                    "\t\t\t7 Elm\t\t\t",
                    "\t\t\t\t\t\tIA  50011",
                    "\t\t\tAmes, IA  50010\t\t\t",
                    "Phone:\t\t\tPhone: 555-0107\t\t\t",
                    "Fax:\t\t\tFax:",
                    "Email:\t\t\tEmail:",
                    "",
                    std::string(118, '_'),
                    "\t__ Architect Information __\t\t\t\t___ Project Information ___",
                    "\t\t\t\t\tJob Number:\t",
                    "\tSuite 9\t\t\t\tContract Date:\t",
                    "\t\t\t\t\t# of Applications Made:\t",
                    "\t\t\t\t\tLast Application Date:\t",
                    "\t",
                    "\t",
                    "",
                    tlyjc::listings::RuleRow(49, "Financial Information", 50),
                    "\t__ Lending Institution Information __\t\t\t\t________ Loan Information ________",
                    "\tFirst Bank\t\t\t\tLoan Number:\t",
                    "\tContact: Lou\t\t\t\tLoan Date:\t",
                    "\t\t\t\t\tDue Date:\t",
                    "\t\t\t\t\tAmount:\t100000.00",
                    "\t\t\t\t\tInterest Rate:\t5.25%",
                    "\t",
                    "",
                    tlyjc::listings::RuleRow(57, "Notes", 58),
                    "Date\tHeading\tNote",
                    "01/15/26\tStart\tPoured footings",
                    "",
                    tlyjc::listings::RuleRow(53, "User Defined", 55),
                    "Color:\tBlue\t\t\t\t:\t"};
  // The captions stand two to a row: the Color row, six empty pairs here and a single one after
  // them make 2 + 12 + 1 = 15.
  for (int n = 2; n <= 7; ++n) expected.push_back(":\t\t\t\t\t:\t");
  expected.insert(expected.end(), {":\t", std::string(118, '_'), ""});
  const Lines rows = exported();
  // Compares row by row up to the longer list, with "(none)" for a row that one side lacks, so a
  // failure names the rows that differ and an extra or lost row at the end is still noticed.
  for (std::size_t i = 0; i < std::max(rows.size(), expected.size()); ++i)
    EXPECT_EQ(i < rows.size() ? rows[i] : "(none)", i < expected.size() ? expected[i] : "(none)") << "row " << i;
}

}  // namespace
}  // namespace listingtest
