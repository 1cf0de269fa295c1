// The work in progress listing end to end: stored and ledger figures, the
// Month/Year/Prior split, classification groups, change orders and notes,
// the exact export lines, and the first page as a picture and as text.
#include "Fixture.h"

#include <cstdlib>

#include "db/Connection.h"
#include "support/ServerCompany.h"
#include "support/Workbook.h"

extern "C" void PRINTJCWORKINPROGRESS();

namespace {

using namespace wiptest;
namespace fs = std::filesystem;

class WipListingTest : public WipFixture {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    twoJobs();
  }
  void twoJobs() {
    format_.SummaryType = "E";
    job("J1", "Harbor Tower", "10000", "6000", "5000", "Commercial");
    line("J1", "01-100", "L", "1500", "2000", "40", "50");
    line("J1", "02-200", "M", "1000", "1500");
    line("J1", "03-300", "S", "500", "1000", "0", "0", "200");
    line("J1", "09-900", "B", "100", "100");
    line("J1", "99-999", "X", "50", "0");  // another type: in the cost total only
    job("J2", "Mill Street", "0");
    line("J2", "01-100", "L", "300", "300");
  }
  std::vector<std::string> run() { return exported(PRINTJCWORKINPROGRESS, "P179$PROGRESSWINDOW"); }
  // A posted sale of period 3 on J1 naming invoice 42.
  static void invoicedSale(int amount) {
    add(GLTRANS, [&] {
      GLT.SubsidiaryID = "J";
      GLT.JobID = "J1";
      GLT.Posted = 1;
      GLT.JournalID = "S/J";
      GLT.CostCode = "0000000000";
      GLT.FiscalPeriod = rt::Decimal(3);
      GLT.CreditDebit = "C";
      GLT.Amount = rt::Decimal(amount);
      GLT.ARInvoiceID = 42;
    });
  }
};

// The ledger's figures on both kinds of company: the jobs' rows read a few
// dozen jobs a batch, a retention invoice's rows left out by its kind.
class WipListingBackends : public WipListingTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    WipFixture::SetUp();
    if (GetParam() == tlytest::Backend::Server) moveToServer();
    if (HasFatalFailure() || IsSkipped()) return;
    twoJobs();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, WipListingBackends,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// No limits, percent mode: the stored figures; zero divisors print 0.0 %.
TEST_F(WipListingTest, StoredFiguresAndExactExportLines) {
  const auto lines = run();
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[0], "Zentrova Builders");
  EXPECT_EQ(lines[1], "Work in Progress Listing");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Job\tContract/Billed\tReceived\tLabor\tHours\tMaterial\tSubcontract\tEquipment\tGeneral\t"
                      "Burden\tCost Totals\tPercent");
  EXPECT_EQ(lines[4], "J1 - Harbor Tower    555-0100");
  EXPECT_EQ(lines[5], "Estimate\t10,000.00\t\t2,000.00\t50.00\t1,500.00\t1,000.00\t0.00\t0.00\t100.00\t4,600.00\t54.0%");
  EXPECT_EQ(lines[6], "Actual\t6,000.00\t5,000.00\t1,500.00\t40.00\t1,000.00\t500.00\t0.00\t0.00\t100.00\t3,150.00\t47.5%");
  EXPECT_EQ(lines[7], "J2 - Mill Street    555-0100");
  EXPECT_EQ(lines[8], "Estimate\t0.00\t\t300.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t300.00\t0.0%");
  EXPECT_EQ(lines[9], "Actual\t0.00\t0.00\t300.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t300.00\t0.0%");
  EXPECT_EQ(lines[10], "Grand Totals");
  EXPECT_EQ(lines[11], "Estimate\t10,000.00\t\t2,300.00\t50.00\t1,500.00\t1,000.00\t0.00\t0.00\t100.00\t4,900.00\t51.0%");
  EXPECT_EQ(lines[12], "Actual\t6,000.00\t5,000.00\t1,800.00\t40.00\t1,000.00\t500.00\t0.00\t0.00\t100.00\t3,450.00\t42.5%");
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "Report Parameters:");
  EXPECT_EQ(lines[15], "Job Costing > Reports > Summary Reports");
  EXPECT_EQ(lines[16], "Report Title: Open jobs");
}

// Chosen as a workbook, the listing's hours show as hours, up to two places
// (J1's 50 budgeted and 40 worked), its amounts as money; the text file
// keeps both as printed (above).
TEST_F(WipListingTest, AWorkbookShowsHoursAsHours) {
  const std::string book = dir_.file("wip.xlsx");
  exportToWorkbook(book, [&] { print(PRINTJCWORKINPROGRESS, "P179$PROGRESSWINDOW"); });
  auto cells = tlytest::workbookCells(book);
  for (const char* hours : {"E6", "E7", "E12", "E13"})
    EXPECT_EQ(cells[std::string(hours) + ".format"], "#,##0.0#") << hours;
  EXPECT_EQ(cells["E6.value"], "50");
  EXPECT_EQ(cells["E7.value"], "40");
  EXPECT_EQ(cells["D6.format"], "#,##0.00") << "labor is money";
}

// A total the listing adds holds what it comes to: J1's hours 40 +
// 5,999,960 = 6,000,000.00 and J2's 5,981,375.00 each fit a line's field,
// their grand total 11,981,375.00 does not (9,999,999.99 at most) and is
// printed whole, not stopped at that.
TEST_F(WipListingTest, GrandHoursPastAFieldsSize) {
  line("J1", "01-200", "L", "0", "0", "5999960");
  line("J2", "01-200", "L", "0", "0", "5981375");
  const auto lines = run();
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(columns(lines[6])[4], "6,000,000.00");
  EXPECT_EQ(columns(lines[9])[4], "5,981,375.00");
  ASSERT_EQ(lines[10], "Grand Totals");
  EXPECT_EQ(columns(lines[12])[4], "11,981,375.00");
}

// Committed costs join the stored cost of their line.
TEST_F(WipListingTest, CommittedCostsJoinStoredCosts) {
  format_.ECJournal = 1;
  const auto lines = run();
  const std::string* a = find(lines, "Actual\t6,000.00");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(columns(*a)[6], "700.00");
  EXPECT_EQ(columns(*a)[10], "3,350.00");
  EXPECT_EQ(columns(*a)[11], "44.2%");  // 44.1666 stored as 44.17, printed with one place
  EXPECT_NE(find(lines, "Cost to Date includes Committed Costs"), nullptr);
}

// Month-to-date mode from the calendar year: ledger rows split by period;
// rows of a later period are left out, period 0 counts only as prior, a
// sales-journal row coded to a cost type is a billing, never a cost (as the
// calculation counts it).
TEST_P(WipListingBackends, MonthYearPriorFromTheLedger) {
  fiscalYear2026();
  format_.GJournal = 1;
  ledger("J1", "J/C", "01-100", "L", 3, "100", "D", 0, "4");
  ledger("J1", "J/C", "01-100", "L", 3, "30", "C");
  ledger("J1", "A/P", "02-200", "M", 2, "200");
  ledger("J1", "A/P", "02-200", "M", 0, "50");
  ledger("J1", "A/P", "03-300", "S", 4, "999");  // after the current period
  ledger("J1", "S/J", "0000000000", "", 3, "1000", "C");
  ledger("J1", "S/J", "0000000000", "", 2, "100", "D");
  ledger("J1", "S/J", "0000000000", "G", 1, "60", "C");
  ledger("J1", "C/R", "0000000000", "", 3, "400", "C");
  add(GLTRANS, [] {  // another subsidiary
    GLT.SubsidiaryID = "A";
    GLT.JobID = "J1";
    GLT.CostType = "L";
    GLT.FiscalPeriod = rt::Decimal(3);
    GLT.CreditDebit = "D";
    GLT.Amount = rt::Decimal(7777);
  });
  add(ARINV, [] {
    ARI.InvoiceID = 42;
    ARI.InvoiceKind = 3;
  });
  invoicedSale(8888);  // a retention reconciliation, posted: left out by its invoice's kind
  const auto lines = run();
  EXPECT_EQ(lines[3].substr(lines[3].rfind('\t') + 1), "Balance");
  const std::size_t at = indexOf(lines, "J1 - Harbor Tower");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(columns(lines[at + 1]).size(), 11u) << "no percent in month-to-date mode";
  // billed 1,000 - 100 + 60; cost 70 + 200 = 270, 960 - 270 over billed
  EXPECT_EQ(lines[at + 2], "Actual\t960.00\t400.00\t70.00\t4.00\t200.00\t0.00\t0.00\t0.00\t0.00\t270.00\t690.00");
  EXPECT_EQ(lines[at + 3], "Month\t1,000.00\t400.00\t70.00\t4.00\t0.00\t0.00\t0.00\t0.00\t0.00\t70.00\t930.00");
  EXPECT_EQ(lines[at + 4], "Year\t960.00\t400.00\t70.00\t4.00\t200.00\t0.00\t0.00\t0.00\t0.00\t270.00\t690.00");
  EXPECT_EQ(lines[at + 5], "Prior\t0.00\t0.00\t0.00\t0.00\t50.00\t0.00\t0.00\t0.00\t0.00\t50.00\t-50.00");
  const std::size_t grand = indexOf(lines, "Grand Totals");
  ASSERT_NE(grand, std::string::npos);
  EXPECT_EQ(lines[grand + 3], "Month\t1,000.00\t400.00\t70.00\t4.00\t0.00\t0.00\t0.00\t0.00\t0.00\t70.00\t930.00");
  EXPECT_NE(find(lines, "Year to Date figures based on Calendar Year"), nullptr);
}

// A date window counts the ledger rows as the calculation does: every
// journal's posted job-cost rows, burden applied in J/C among them; billings
// with the job-billing mark and receipts as every family counts them; a
// row not yet posted, or a receipt's cash side without the subsidiary,
// nothing. Hours are summed as stored and rounded once.
TEST_P(WipListingBackends, DateWindowCountsRowsAsTheCalculationDoes) {
  fiscalYear2026();
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  for (int i = 0; i < 3; ++i) ledger("J1", "P/R", "01-100", "L", 3, "10", "D", 0, "0.125");
  ledger("J1", "A/P", "02-200", "M", 3, "200");
  ledger("J1", "A/P", "02-200", "M", 3, "40", "D", 0, "0", 0);  // not posted
  ledger("J1", "J/C", "09-900", "B", 3, "15");                  // burden applied
  ledger("J1", "S/J", "0000000000", "", 3, "300", "C");
  ledger("J1", "C/R", "0000000000", "", 3, "250", "C");
  jobBilling("J1", 3, "700");
  add(GLTRANS, [&] {  // the receipt's cash side: no subsidiary
    GLT.JobID = "J1";
    GLT.JournalID = "C/R";
    GLT.Posted = 1;
    GLT.FiscalPeriod = rt::Decimal(3);
    GLT.TransDate = today_;
    GLT.CreditDebit = "D";
    GLT.Amount = dec("250");
  });
  const auto lines = run();
  const std::size_t at = indexOf(lines, "J1 - Harbor Tower");
  ASSERT_NE(at, std::string::npos);
  // billed 300 + 700, received 250; labour 3 x 10.00 over 3 x 0.125 = 0.375
  // hours (0.38, not 3 x 0.13); material 200, burden 15: cost 245.00, a
  // margin of 1 - 245 / 1,000 = 75.5 %.
  EXPECT_EQ(lines[at + 2], "Actual\t1,000.00\t250.00\t30.00\t0.38\t200.00\t0.00\t0.00\t0.00\t15.00\t245.00\t75.5%");
}

// A fiscal-period window 3 to 5: totals of 3-5, the year from period 1.
TEST_F(WipListingTest, FiscalPeriodWindowThreeToFive) {
  fiscalYear2026();
  add(GLFISCAL, [] {  // the closing period of the year before
    GLF.FiscalPeriod = 0;
    GLF.PeriodLabel = "CLOSE";
    GLF.EndDate = rt::DATE(12, 31, 2025);
    GLF.Closed = 1;
  });
  format_.GJournal = 2;
  format_.SelectedFP = 1;
  format_.FPFrom = rt::Decimal(3);
  format_.FPTo = rt::Decimal(5);
  for (int p : {0, 1, 3, 5, 6}) ledger("J1", "A/P", "02-200", "M", p, std::to_string(p * 10 + 1).c_str());
  const auto lines = run();
  const std::size_t at = indexOf(lines, "J1 - Harbor Tower");
  ASSERT_NE(at, std::string::npos);
  // window 31 + 51; year from period 1 (no closing period before 5): 11 + 31 + 51; month 51; prior 1.
  EXPECT_EQ(columns(lines[at + 2])[5], "82.00");
  EXPECT_EQ(columns(lines[at + 3])[5], "51.00");
  EXPECT_EQ(columns(lines[at + 4])[5], "93.00");
  EXPECT_EQ(columns(lines[at + 5])[5], "1.00");
  EXPECT_NE(find(lines, "Fiscal Periods from (3)P3 to (5)P5"), nullptr);
  EXPECT_NE(find(lines, "Year to Date figures based on Fiscal Year"), nullptr);
}

// Unposted documents in month-to-date mode: timesheets and payables raise
// cost, year and month but never prior; a subcontract invoice counts whole
// for its own job only; receivables raise billed and received.
TEST_F(WipListingTest, UnpostedDocumentsNeverReachPrior) {
  fiscalYear2026();
  format_.GJournal = 1;
  format_.UDJournal1 = 1;
  format_.UDJournal2 = 2;
  format_.TypeIncome = 1;
  add(PRBATCH, [] { PRB.BatchID = 1; });
  add(PRTIMHD, [] {
    PRTH.TimesheetID = 1;
    PRTH.BatchID = "1";
  });
  add(PRTIMDET, [&] {
    PRTD.TimesheetID = 1;
    PRTD.DetailType = "Job";
    PRTD.JobID = "J1";
    PRTD.RegularAmount = dec("100");
    PRTD.OvertimeAmount = dec("20");
    PRTD.RegularHours = dec("8");
    PRTD.OvertimeHours = dec("1.5");
  });
  add(APBATCH, [] { APB.BatchID = 2; });
  add(APBATCH, [] {  // a repeating batch: left out under switch 2
    APB.BatchID = 3;
    APB.Repeating = 1;
  });
  struct Inv {
    std::int32_t id;
    const char *batch, *kind, *job, *amount;
  };
  for (const Inv i : {Inv{1, "2", "S", "J1", "300"}, Inv{2, "2", "S", "J2", "900"}, Inv{3, "2", "M", "", "0"},
                      Inv{4, "3", "S", "J1", "5000"}})
    add(APINVB, [&] {
      APIB.InvoiceID = i.id;
      APIB.BatchNo = i.batch;
      APIB.Kind = i.kind;
      APIB.JobID = i.job;
      APIB.Amount = dec(i.amount);
    });
  add(APDETB, [&] {
    APDB.InvoiceID = 3;
    APDB.DetailType = "Job";
    APDB.JobID = "J1";
    APDB.CodeTypeGroup = "02-200    M";
    APDB.Amount = dec("40");
  });
  add(ARBATCH, [] { ARB.BatchID = 4; });
  add(ARINVB, [&] {
    ARIB.BatchNo = "4";
    ARIB.JobID = "J1";
    ARIB.Amount = dec("250");
  });
  add(ARBATCHR, [] { ARBR.BatchID = 5; });
  add(ARRCPTB, [&] {
    ARRB.BatchID = 5;
    ARRB.JobID = "J1";
    ARRB.Amount = dec("75");
  });
  const auto lines = run();
  const std::size_t at = indexOf(lines, "J1 - Harbor Tower");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(lines[at + 2], "Actual\t250.00\t75.00\t120.00\t9.50\t40.00\t300.00\t0.00\t0.00\t0.00\t460.00\t-210.00");
  EXPECT_EQ(lines[at + 3], "Month\t250.00\t75.00\t120.00\t9.50\t40.00\t300.00\t0.00\t0.00\t0.00\t460.00\t-210.00");
  EXPECT_EQ(lines[at + 4], "Year\t250.00\t75.00\t120.00\t9.50\t40.00\t300.00\t0.00\t0.00\t0.00\t460.00\t-210.00");
  EXPECT_EQ(lines[at + 5], "Prior\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00");
  EXPECT_NE(find(lines, "Income Includes Unposted A/R Billings"), nullptr);
  EXPECT_NE(find(lines, "Costs Include Unposted A/P Invoices from non-repeating batches"), nullptr);
}

// No fiscal period this month: said, with a way out, instead of figures
// without the ledger.
TEST_F(WipListingTest, NoPeriodThisMonthIsSaid) {
  fiscalYear2026();
  today_ = rt::DATE(5, 5, 2030);
  format_.GJournal = 1;
  ui::Script s;
  s.answer(1, "No fiscal period is dated in May 2030").answer(1, "Your Limits have excluded all 6 records!");
  print(PRINTJCWORKINPROGRESS, "P179$PROGRESSWINDOW", s);
  EXPECT_EQ(preview_->runs, 0);
}

// A job's change orders or notes that can no longer be read in mid-run stop
// the listing: one "Record Retrieval Error" naming the table, nothing
// previewed or exported (before, the job printed without them).
TEST_F(WipListingTest, AFailedChangeOrderOrNoteReadStopsTheListing) {
  format_.CRJournal = 1;
  format_.SJournal = 1;
  // Enough jobs for several slices, each with a change order and a note.
  for (int k = 1; k <= 9; ++k) {
    const std::string id = "K0" + std::to_string(k);
    job(id.c_str(), "Site", "1000");
    line(id.c_str(), "01-100", "L", "100", "200");
    add(JCCOH, [&] {
      JCCOH.COID = k;
      JCCOH.JobID = id;
      JCCOH.Status = "Approved";
      JCCOH.ApprovedAmt = dec("100");
    });
    add(NOTES, [&] {
      NOTE.JobID = id;
      NOTE.Date = rt::DATE(2, 3, 2026);
      NOTE.Heading = "Site visit";
      NOTE.Note = "Footings poured";
    });
  }
  struct Case {
    const char* table;  // as the warning names it
    const char* sqlTable;
  };
  std::uint32_t id = 30;
  for (const Case c : {Case{"JCCOH", "JCCOH"}, Case{"Notes", "NOTES"}}) {
    SCOPED_TRACE(c.table);
    format_.LimitID = ++id;
    preview_->runs = 0;
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    fs::remove(dir_.file("export.txt"));
    const std::string gone = std::string(c.sqlTable) + "_GONE";
    auto rename = [](const std::string& from, const std::string& to) {
      return db::Connection::current()->exec("ALTER TABLE " + from + " RENAME TO " + to);
    };
    ui::Script s;
    // The format, then a first slice of jobs; the table goes before the next.
    s.timer(2).call([&](ui::Window&) { ASSERT_TRUE(rename(c.sqlTable, gone)); })
        .answer("&OK", std::string("from the ") + c.table + " file");
    print(PRINTJCWORKINPROGRESS, "P179$PROGRESSWINDOW", s);
    ASSERT_TRUE(rename(gone, c.sqlTable));
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(preview_->runs, 0);
    EXPECT_FALSE(fs::exists(dir_.file("export.txt")));
    ASSERT_EQ(messages_.size(), 1u) << "the failure told once, nothing after it";
    EXPECT_EQ(messages_[0].title, "Record Retrieval Error");
  }
}

// A failed read of the invoices a job's ledger rows name stops the listing:
// nothing previewed, the failure told once.
TEST_F(WipListingTest, AFailedInvoiceReadStopsTheListing) {
  fiscalYear2026();
  format_.GJournal = 1;
  invoicedSale(500);
  expectFailedReadStops("ARINV", [&](ui::Script s) { print(PRINTJCWORKINPROGRESS, "P179$PROGRESSWINDOW", s); });
}

// Groups by classification, change orders counted by status, notes.
TEST_F(WipListingTest, ClassificationGroupsChangeOrdersAndNotes) {
  format_.PrintNotes = 1;
  format_.CRJournal = 1;
  format_.SJournal = 1;
  job("J3", "Bay Bridge", "2000", "0", "0", "Commercial");
  struct Co {
    const char* status;
    const char* approved;
    const char* requested;
  };
  std::int32_t id = 0;
  for (const Co c : {Co{"Pending", "500", "0"}, Co{"Pending", "0", "300"}, Co{"Approved", "1000", "0"},
                     Co{"Void", "70", "0"}})
    add(JCCOH, [&] {
      JCCOH.COID = ++id;
      JCCOH.JobID = "J1";
      JCCOH.Status = c.status;
      JCCOH.ApprovedAmt = dec(c.approved);
      JCCOH.RequestedAmt = dec(c.requested);
    });
  add(JCCOH, [&] {  // amounts of 0 print no block
    JCCOH.COID = ++id;
    JCCOH.JobID = "J3";
    JCCOH.Status = "Pending";
  });
  add(NOTES, [] {
    NOTE.JobID = "J1";
    NOTE.Date = rt::DATE(2, 3, 2026);
    NOTE.Heading = "Site visit";
    NOTE.Note = "Footings poured";
  });
  const auto lines = run();
  const std::vector<std::string> want = {
      "Classification: Commercial",
      "J1 - Harbor Tower    555-0100",
      "\tOriginal Contract:\t10,000.00\tPending Changes:\t800.00\t",
      "\tApproved Changes:\t1,000.00\tRejected Changes:\t0.00\t",
      "\tCurrent Contract:\t10,000.00\tInternal Changes:\t0.00\t",
      "2/03/26\tSite visit\t\tFootings poured",
      "J3 - Bay Bridge    555-0100",
      "Totals for Classification: Commercial",
      "Classification: None",
      "J2 - Mill Street    555-0100",
      "Totals for Classification: None",
      "Grand Totals"};
  std::size_t from = 0;
  for (const std::string& w : want) {
    const std::size_t at = indexOf(lines, w, from);
    ASSERT_NE(at, std::string::npos) << w << "\n" << [&] {
      std::string all;
      for (const auto& l : lines) all += l + "\n";
      return all;
    }();
    from = at + 1;
  }
  const std::size_t j3 = indexOf(lines, "J3 - Bay Bridge");
  EXPECT_EQ(lines[j3 + 3], "Totals for Classification: Commercial") << "no change-order block for J3";
  const std::size_t total = indexOf(lines, "Totals for Classification: Commercial");
  EXPECT_EQ(lines[total + 1],
            "Estimate\t12,000.00\t\t2,000.00\t50.00\t1,500.00\t1,000.00\t0.00\t0.00\t100.00\t4,600.00\t61.7%");
  EXPECT_EQ(lines[total + 3], "");
}

// The first page as a picture and as text: columns in order, the counted
// change-order captions, totals equal to the hand-worked sums.
TEST_F(WipListingTest, FirstPageRendered) {
  format_.CRJournal = 1;
  add(JCCOH, [&] {
    JCCOH.COID = 1;
    JCCOH.JobID = "J1";
    JCCOH.Status = "Pending";
    JCCOH.ApprovedAmt = dec("500");
  });
  add(JCCOH, [&] {
    JCCOH.COID = 2;
    JCCOH.JobID = "J1";
    JCCOH.Status = "Pending";
    JCCOH.RequestedAmt = dec("300");
  });
  preview_->act = [](report::PreviewSession& s) { s.choose(1); };
  const std::string pdf = rt::pdfFolder() + "/Work in Progress Report.pdf";
  ui::Script s;
  s.file(pdf).answer("&No", "Do you wish to view the PDF file");
  print(PRINTJCWORKINPROGRESS, "P179$PROGRESSWINDOW", s);
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = tlytest::pdfText(pdf);
  const auto at = [&](const char* t) { return text.find(t); };
  ASSERT_NE(at("Work in Progress Listing"), std::string::npos) << text;
  EXPECT_LT(at("Contract/Billed"), at("Received"));
  EXPECT_LT(at("Received"), at("Labor"));
  EXPECT_LT(at("Cost Totals"), at("Percent"));
  EXPECT_LT(at("Harbor Tower"), at("Mill Street"));
  EXPECT_NE(at("2 Pending Changes:"), std::string::npos);
  EXPECT_NE(at("Approved Changes:"), std::string::npos);
  EXPECT_NE(at("800.00"), std::string::npos);
  EXPECT_NE(at("3,450.00"), std::string::npos);
  EXPECT_NE(at("42.5%"), std::string::npos);
  fs::create_directories(TLY_SHOT_DIR);
  const std::string cmd = "pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" + std::string(TLY_SHOT_DIR) +
                          "/wip_listing'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
