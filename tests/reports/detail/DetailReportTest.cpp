// The detail listings end to end through the browse's dispatch: the sorting
// pass, then the listing in preview, export and PDF; two at once.
#include "DetailFixture.h"

#include <thread>

#include "db/Connection.h"
#include "report/PdfFile.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"

extern "C" void PRINTJCDETAILBUILD();

namespace detailtest {
namespace {

TEST_F(DetailTest, DetailListingExportsEveryBand) {
  usualLedger();
  const std::vector<std::string> lines = exported();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Zentrova Builders");
  EXPECT_EQ(lines[1], "Job Cost Detail Listing");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3],
            "Control Account\tReference Number\tDate\tFiscal Period\tJournal ID\tTransaction Description\tCheck "
            "#\tBilled\tQuantity\tUnits\t");
  EXPECT_NE(find(lines, "Job: J100 - Main Street"), nullptr);
  EXPECT_NE(find(lines, "1000L\tFraming labor"), nullptr);
  const std::string* labor = find(lines, "5000\t1\t");
  ASSERT_NE(labor, nullptr);
  const auto cols = columns(*labor);
  ASSERT_EQ(cols.size(), 11u);
  EXPECT_EQ(cols[3], "P1");  // the fiscal period as it is, nothing after it
  EXPECT_EQ(cols[4], "P/R 10-1");
  EXPECT_EQ(cols[5], "(7) Smith, J. - Week 1");
  EXPECT_EQ(rt::CLIP(rt::LEFT(cols[8])), "10.00");
  EXPECT_EQ(cols[9], "Hrs");
  EXPECT_EQ(rt::CLIP(rt::LEFT(cols[10])), "250.00");
  // Job footers: 1350.00 of cost, 10 labor hours at 25.00.
  const std::string* laborFooter = find(lines, "\t\t\t\t\t$/HOUR: 25.00");
  ASSERT_NE(laborFooter, nullptr);
  EXPECT_NE(laborFooter->find("Labor Total: 10.00 Hours    Labor Total: 250.00"), std::string::npos) << *laborFooter;
  bool jobTotal = false;
  for (const auto& l : lines) jobTotal |= l.find("Job Cost Total: 1,350.00") != std::string::npos;
  EXPECT_TRUE(jobTotal);
  EXPECT_NE(find(lines, "Totals based on data included in report"), nullptr);
  EXPECT_NE(find(lines, std::string(110, '=')), nullptr);
  // The parameters close the export; the limit lines are blank again.
  EXPECT_NE(find(lines, "Report Parameters:"), nullptr);
  EXPECT_NE(find(lines, "Job Costing > Reports > Job Cost Detail Listing"), nullptr);
  EXPECT_EQ(tlyjc::LIMIT1.clip(), "");
}

// A line's description starts with the payables and receivables invoice
// numbers it names (a missing invoice adds none), and with voided ones
// omitted the lines of a voided invoice or payroll transaction are left out.
TEST_F(DetailTest, LinesNameTheirInvoicesAndVoidedOnesAreLeftOut) {
  add(APINV, [] {
    API.InvoiceID = 61;
    API.InvoiceNo = "A-77";
  });
  add(APINV, [] {
    API.InvoiceID = 63;
    API.InvoiceNo = "V-1";
    API.Voided = 1;
  });
  add(ARINV, [] {
    ARI.InvoiceID = 62;
    ARI.InvoiceNo = "R-9";
  });
  add(PRTRANS, [] {
    PRTR.TransID = 501;
    PRTR.Voided = 1;
  });
  add(PRTRANS, [] { PRTR.TransID = 502; });
  struct Row {
    std::uint32_t id;
    const char* type;
    const char* description;
    std::uint32_t ap, ar, pr;
  };
  for (const Row r : {Row{1, "M", "Boards", 61, 0, 0}, Row{2, "M", "Returned", 0, 62, 0},
                      Row{3, "M", "Nails", 99, 0, 0}, Row{4, "M", "Void bill", 63, 0, 0},
                      Row{5, "L", "Week 1", 0, 0, 501}, Row{6, "L", "Week 2", 0, 0, 502}}) {
    Gl g;
    g.id = r.id;
    g.type = r.type;
    g.journal = r.pr ? "P/R" : "A/P";
    g.journalNo = static_cast<int>(20 + r.id);
    g.amount = "10.00";
    g.description = r.description;
    g.apInvoice = r.ap;
    g.arInvoice = r.ar;
    g.prTrans = r.pr;
    gl(g);
  }
  auto descriptions = [&] {
    std::vector<std::string> out;
    for (const std::string& l : exported())
      if (l.rfind("5000\t", 0) == 0) out.push_back(columns(l)[5]);
    return out;
  };
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"Week 1", "Week 2", "APInv#A-77 - Boards", "ARInv#R-9 - Returned",
                                                       "Nails", "APInv#V-1 - Void bill"}));
  format_.ProjectedOverrunAmount = rt::Decimal(1);
  EXPECT_EQ(descriptions(),
            (std::vector<std::string>{"Week 2", "APInv#A-77 - Boards", "ARInv#R-9 - Returned", "Nails"}));
}

// With budgets in the code headings and the codes without transactions
// listed, each code shows its own budget line's current budget and unit
// budget: 1000L its 1,000.00 and 100.00, 3000E (no ledger row) its 2,500.00
// and 40.00.
TEST_F(DetailTest, EachCodeShowsItsOwnBudgetLinesBudget) {
  usualLedger();
  add(JCCOST, [] {
    JCC.JobID = "J100";
    JCC.CostCode = "3000";
    JCC.CostType = "E";
    JCC.RecordID = "J100      3000      E   ";
    JCC.EntryMask = "3000E";
    JCC.Description = "Crane";
    JCC.CurrentUnitBudget = rt::Decimal(40);
    JCC.CurrentBudget = rt::Decimal::fromRaw(250000, 2);
  });
  format_.SelectedEquipment = 1;
  format_.UsePriorMonthBudgets = 1;
  const std::vector<std::string> lines = exported();
  auto heading = [&](const std::string& code) -> std::string {
    const std::string* l = find(lines, code + "\t");
    return l ? *l : std::string("none");
  };
  const std::string labor = heading("1000L");
  EXPECT_NE(labor.find("CurrentBudget: 1,000.00"), std::string::npos) << labor;
  EXPECT_NE(labor.find("Current Quantity Budget: 100.00"), std::string::npos) << labor;
  const std::string crane = heading("3000E");
  EXPECT_NE(crane.find("CurrentBudget: 2,500.00"), std::string::npos) << crane;
  EXPECT_NE(crane.find("Current Quantity Budget: 40.00"), std::string::npos) << crane;
  EXPECT_NE(crane.find("*** No Transactions ***"), std::string::npos) << crane;
}

// Each of more jobs than one read takes ahead shows its own codes' budgets,
// on a company file and on a server: job N's labor line budgets N00.00 and
// N units, its material line 7.00 and no units (one ledger row each).
class DetailJobsAhead : public DetailTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    if (HasFatalFailure() || GetParam() != tlytest::Backend::Server) return;
    moveToServer();
    if (IsSkipped() || HasFatalFailure()) return;
    add(USERFILE, [] {
      USR.UserID = "ADM";
      USR.PayrollRight = 1;
      USR.ExecutivePayrollRight = 1;
      USR.Options = "1111111111111111";
    });
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, DetailJobsAhead, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(DetailJobsAhead, EveryJobShowsItsOwnBudgets) {
  constexpr int kJobs = 150;
  std::uint32_t id = 100;
  for (int n = 1; n <= kJobs; ++n) {
    const std::string jobId = "K" + std::to_string(1000 + n);
    job(jobId.c_str(), "Job");
    for (const char* type : {"L", "M"})
      add(JCCOST, [&] {
        JCC.JobID = jobId;
        JCC.CostCode = "1000";
        JCC.CostType = type;
        JCC.RecordID = rt::FString<10>(jobId).str() + rt::FString<10>("1000").str() + type + "   ";
        JCC.EntryMask = std::string("1000") + type;
        JCC.Description = "Line";
        JCC.CurrentUnitBudget = rt::Decimal(std::string(type) == "L" ? n : 0);
        JCC.CurrentBudget = rt::Decimal(std::string(type) == "L" ? 100 * n : 7);
      });
    for (const char* type : {"L", "M"}) {
      Gl g;
      g.id = ++id;
      g.job = jobId.c_str();
      g.type = type;
      g.journal = "A/P";
      g.amount = "1.00";
      g.description = "Row";
      gl(g);
    }
  }
  format_.SelectedEquipment = 1;
  format_.UsePriorMonthBudgets = 1;
  const std::vector<std::string> lines = exported();
  int labor = 0, material = 0;
  std::string job;
  for (const std::string& l : lines) {
    if (l.rfind("Job: K", 0) == 0) job = l.substr(6, 4);
    if (job.empty()) continue;
    const int n = std::stoi(job) - 1000;
    if (l.rfind("1000L\t", 0) == 0) {
      ++labor;
      const int budget = 100 * n;  // 15,000.00 for job 150
      const std::string money = budget >= 1000 ? std::to_string(budget / 1000) + "," + std::to_string(budget % 1000 / 100) + "00.00"
                                               : std::to_string(budget) + ".00";
      EXPECT_NE(l.find("CurrentBudget: " + money), std::string::npos) << job << ": " << l;
      EXPECT_NE(l.find("Current Quantity Budget: " + std::to_string(n) + ".00"), std::string::npos) << job << ": " << l;
    } else if (l.rfind("1000M\t", 0) == 0) {
      ++material;
      EXPECT_NE(l.find("CurrentBudget: 7.00"), std::string::npos) << job << ": " << l;
    }
  }
  EXPECT_EQ(labor, kJobs);
  EXPECT_EQ(material, kJobs);
}

// The daily listing reads a job's budget lines, ledger rows and invoices in
// one batch and the listing by employee its lines' and rows' descriptions
// in one, on a company file and on a server: each job's row prints under
// its job with its own line's description.
TEST_P(DetailJobsAhead, DailyAndByEmployeeRowsStayWithTheirJobs) {
  const std::vector<std::string> jobs = {"K1", "K2", "K3"};
  std::uint32_t id = 0;
  for (const std::string& j : jobs) {
    job(j.c_str(), "Job");
    budget(j.c_str(), "1000", "L", ("Stone " + j).c_str(), "Hours", 0);
    Gl g;
    g.id = ++id;
    g.job = j.c_str();
    g.amount = "1.00";
    const std::string text = "Row " + j;
    g.description = text.c_str();
    gl(g);
  }
  struct Case {
    const char* letter;
    const char* heading;  // what a job's heading line holds after its id
    std::size_t at;       // where its id starts
  };
  for (const Case& c : {Case{"A", ": Job", 4}, Case{"E", "  Job\t", 0}}) {
    format_.DetailSummary = c.letter;
    choosingExport();
    ui::Script script;
    script.allow("P160$PROGRESSWINDOW");
    print(script);
    std::string job, seen;
    for (const std::string& l : exportLines()) {
      if (l.find(c.heading) == c.at + 2) job = l.substr(c.at, 2);
      for (const std::string& j : jobs)
        if (l.find("Row " + j) != std::string::npos) {
          seen += " " + job + ":" + j;
          if (std::string(c.letter) == "E") EXPECT_NE(l.find("Stone " + j), std::string::npos) << l;
        }
    }
    EXPECT_EQ(seen, " K1:K1 K2:K2 K3:K3") << c.letter;
  }
}

// Each job's receipts come with the journal numbers of their ledger rows in
// the job's batch, on a company file and on a server: a receipt's cash-side
// line (no job, a cash account, the receipt's amount, its journal number)
// is filed for its own job only, beside the job's own line. K1's receipt is
// journal 55 of 1,500.00, K2's journal 66 of 700.00; a receipt whose ledger
// row is gone (K3's) files nothing.
TEST_P(DetailJobsAhead, EveryJobsReceiptsTakeTheirOwnJournals) {
  add(GLMASTER, [] {
    GLM.Account = "1000";
    GLM.AccountType = "C";
  });
  struct Receipt {
    const char* job;
    std::uint32_t row;
    int journal, amount;
  };
  std::uint32_t id = 0;
  for (const Receipt& r : {Receipt{"K1", 40, 55, 1500}, Receipt{"K2", 50, 66, 700}, Receipt{"K3", 60, 77, 300}}) {
    job(r.job, "Job");
    Gl own;
    own.id = r.row;
    own.job = r.job;
    own.code = "0000000000";
    own.type = "";
    own.journal = "C/R";
    own.journalNo = r.journal;
    own.side = "C";
    const std::string amount = std::to_string(r.amount) + ".00";
    own.amount = amount.c_str();
    own.description = "Payment";
    if (r.row != 60) gl(own);  // K3's is gone
    add(GLTRANS, [&] {
      GLT.RecordID = r.row + 1;
      GLT.AccountNumber = "1000";
      GLT.JournalID = "C/R";
      GLT.JournalNo = rt::Decimal(r.journal);
      GLT.LineNo = rt::Decimal(2);
      GLT.TransDate = 80010;
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(r.amount);
      GLT.Description = "Deposit";
    });
    add(ARRCPT, [&] {
      ARR.ReceiptNumber = ++id;
      ARR.JobID = r.job;
      ARR.Amount = rt::Decimal(-r.amount);
      ARR.GLRecordID = r.row;
    });
  }
  format_.SuppressJobName = 1;
  const tlyjc::detail::DetailQueues& q = gather();
  std::string got;
  for (const auto& l : q.receiptLines) got += " " + l.jobId.clip() + "/" + std::to_string(l.recordId) + ":" + l.amount.value().toString();
  EXPECT_EQ(got, " K1/40:1500.00 K1/41:-1500.00 K2/50:700.00 K2/51:-700.00");
}

// Under a date window the job's budget in the billing block is its budget
// as of the window's end: the approved and internal change orders made
// after it come off (15,000.00 - 200.00 - 100.00), the one made inside it
// stays, a pending one was never in it; the contract loses the approved
// one made after it (20,000.00 - 1,000.00).
TEST_F(DetailTest, DateWindowBudgetLosesOnlyTheLaterChangeOrdersItHolds) {
  usualLedger();
  struct Co {
    std::int32_t coid;
    const char* status;
    rt::Date made;
    int revision, approved;
  };
  for (const Co c : {Co{1, "Approved", 80000 - 3, 500, 600}, Co{2, "Internal", 80000 + 30, 200, 0},
                     Co{3, "Pending", 80000 + 30, 300, 0}, Co{4, "Approved", 80000 + 40, 100, 1000}}) {
    add(JCCOH, [&] {
      JCCOH.JobID = "J100";
      JCCOH.COID = c.coid;
      JCCOH.ChangeOrderID = "CO" + std::to_string(c.coid);
      JCCOH.Status = c.status;
      JCCOH.OriginationDate = c.made;
      JCCOH.ApprovedAmt = rt::Decimal(c.approved);
    });
    add(JCCOD, [&] {
      JCCOD.JobID = "J100";
      JCCOD.COID = c.coid;
      JCCOD.CODID = c.coid * 10;
      JCCOD.ChangeOrderID = "CO" + std::to_string(c.coid);
      JCCOD.CostCode = "1000L";
      JCCOD.BudgetRevisionAmt = rt::Decimal(c.revision);
    });
  }
  format_.SelectedDates = 1;
  format_.DateFrom = 80000 - 10;
  format_.DateTo = 80000 + 10;
  const std::vector<std::string> lines = exported();
  const std::string* report = find(lines, "Totals based on data included in report");
  ASSERT_NE(report, nullptr);
  const auto cols = columns(*report);
  ASSERT_GE(cols.size(), 7u) << *report;
  EXPECT_EQ(cols[4], "19,000.00");
  EXPECT_EQ(cols[6], "14,700.00");
}

// A description with a tab and line breaks (a cell pasted from a
// spreadsheet, an import) stays one cell: the line keeps its eleven columns
// and the amount stays in the amount column.
TEST_F(DetailTest, ATabOrLineBreakInADescriptionStaysInItsCell) {
  usualLedger();
  Gl pasted;
  pasted.id = 9;
  pasted.type = "M";
  pasted.journal = "A/P";
  pasted.journalNo = 22;
  pasted.amount = "5.00";
  pasted.quantity = "1";
  pasted.description = "Pasted\tcell\r\nsecond line";
  pasted.vendor = 30;
  gl(pasted);
  const std::vector<std::string> lines = exported();
  const std::string* line = find(lines, "5000\t9\t");
  ASSERT_NE(line, nullptr);
  const auto cols = columns(*line);
  ASSERT_EQ(cols.size(), 11u) << *line;
  EXPECT_EQ(cols[5], "(30) Acme Lumbe - Pasted cell second line");  // the vendor, then the description
  EXPECT_EQ(rt::CLIP(rt::LEFT(cols[10])), "5.00");
  for (const auto& l : lines) EXPECT_NE(l.rfind("second line", 0), 0u) << "no line starts inside a cell";
}

TEST_F(DetailTest, AUserWithoutThePayrollRightSeesNoPayrollLinesNorTheirTotals) {
  usualLedger();
  db::OPEN(USERFILE);
  db::CLEAR(USERFILE);
  USR.UserID = "ADM";
  db::GET(USERFILE, USR_KEYUSERID);
  USR.PayrollRight = 0;
  db::PUT(USERFILE);
  db::CLOSE(USERFILE);
  const std::vector<std::string> lines = exported();
  EXPECT_EQ(find(lines, "5000\t1\t"), nullptr);
  EXPECT_EQ(find(lines, "\t\t1000L Total:"), nullptr);
  EXPECT_NE(find(lines, "Payroll Transactions Excluded, Insufficient User Access"), nullptr);
  bool jobTotal = false;
  for (const auto& l : lines) jobTotal |= l.find("Job Cost Total: 1,100.00") != std::string::npos;
  EXPECT_TRUE(jobTotal);
}

// Transaction notes print under their line by their own switch, apart
// from the job-date kind; a format that kept the switch in PaginateJobs
// still prints them.
TEST_F(DetailTest, TransactionNotesFollowTheirOwnSwitch) {
  usualLedger();
  db::OPEN(NOTES);
  db::CLEAR(NOTES);
  NOTE.FileName = "GLTrans";
  NOTE.EntityID = "1";
  NOTE.UserID = "ADM";
  NOTE.Date = rt::DATE(3, 2, 2026);
  NOTE.Heading = "Site";
  NOTE.Note = "Crew stood down for rain";
  db::ADD(NOTES);
  db::CLOSE(NOTES);
  const std::string note = "\tNote:\t3/02/26\tADM\t\tSite\tCrew stood down for rain";
  // The job has no entry date (day 0): a job-date window from day 0 keeps
  // it, one from 2020 drops it.
  struct Case {
    const char* what;
    int notes, paginate, jobDateKind;
    rt::Date from;
    bool printed, listed;
  } cases[] = {
      {"switch on", 1, 0, 0, 0, true, true},
      {"job-date kind alone", 0, 0, 1, 0, false, true},
      {"stored in PaginateJobs", 0, 1, 0, 0, true, true},
      {"off", 0, 0, 0, 0, false, true},
      {"job-date window without the job", 1, 0, 1, rt::DATE(1, 1, 2020), false, false},
  };
  for (const Case& c : cases) {
    format_.PrintTransactionNotes = static_cast<std::uint8_t>(c.notes);
    format_.PaginateJobs = static_cast<std::uint8_t>(c.paginate);
    format_.SelectedAmounts = static_cast<std::uint8_t>(c.jobDateKind);
    format_.AmountFrom = rt::Decimal(c.from);
    format_.AmountTo = rt::Decimal(c.jobDateKind ? rt::DATE(12, 31, 2030) : 0);
    const std::vector<std::string> lines = exported();
    EXPECT_EQ(find(lines, note) != nullptr, c.printed) << c.what;
    EXPECT_EQ(find(lines, "5000\t1\t") != nullptr, c.listed) << c.what;
  }
}

TEST_F(DetailTest, SummaryListingPrintsOneLinePerCode) {
  usualLedger();
  format_.DetailSummary = "S";
  const std::vector<std::string> lines = exported();
  EXPECT_EQ(lines[1], "Job Cost Summary Listing");
  EXPECT_EQ(find(lines, "5000\t1\t"), nullptr);
  const std::string* material = find(lines, "1000M\tFraming material\t");
  ASSERT_NE(material, nullptr);
  EXPECT_NE(material->find("*** Transaction Summary ***"), std::string::npos);
}

TEST_F(DetailTest, NoJobPrintsAPageOfReasons) {
  usualLedger();
  format_.SelectedJobs = 1;
  format_.JobFrom = "X1";
  format_.JobTo = "X9";
  format_.Unfinished = 1;
  format_.PrintNotes = 1;
  const std::string text = pdf("detail_listing_reasons");
  EXPECT_NE(text.find("There are no Job Cost records that match the Limits you have set."), std::string::npos);
  EXPECT_NE(text.find("There are no Jobs between X1 and X9 or no costs have been posted to them."),
            std::string::npos);
}

TEST_F(DetailTest, DetailListingFirstPage) {
  usualLedger();
  format_.ColorBars = 1;
  const std::string text = pdf("detail_listing");
  EXPECT_NE(text.find("Job Cost Detail Listing"), std::string::npos);
  EXPECT_NE(text.find("Job: J100 - Main Street"), std::string::npos);
  EXPECT_NE(text.find("(7) Smith, J. - Week 1"), std::string::npos);
  EXPECT_NE(text.find("1,350.00"), std::string::npos);
}

TEST_F(DetailTest, ListingByEmployeeGroupsLaborByEmployee) {
  usualLedger();
  Gl other;
  other.id = 8;
  other.amount = "30.00";
  other.quantity = "1";
  other.description = "Cleanup";
  gl(other);
  format_.DetailSummary = "E";
  const std::vector<std::string> lines = exported();
  EXPECT_EQ(lines[1], "Job Cost Detail Listing by Employee");
  EXPECT_NE(find(lines, "J100  Main Street\t"), nullptr);
  EXPECT_NE(find(lines, "Non Employee Labor Transactions"), nullptr);
  EXPECT_NE(find(lines, "(7) John Smith"), nullptr);
  EXPECT_NE(find(lines, "\t\t\t\t\t\tJohn Smith (7) Totals:"), nullptr);
  EXPECT_NE(find(lines, "\t\t\t\t\t\t (0) Totals:"), nullptr);
  const std::string text = pdf("detail_by_employee");
  EXPECT_NE(text.find("Job Cost Detail Listing by Employee"), std::string::npos);
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// Cancel in the sorting window: No goes on; Yes, then No to printing what
// was gathered prints nothing; Yes, then Yes prints what was gathered.
TEST_F(DetailTest, CancellingTheSortingPass) {
  usualLedger();
  const struct {
    const char* sure;
    const char* printAnyway;
    int previews;
  } cases[] = {{"&No", nullptr, 1}, {"&Yes", "&No", 0}, {"&Yes", "&Yes", 1}};
  for (const auto& c : cases) {
    preview_->runs = 0;
    ui::Script s;
    s.window("Sorting Records").press("?PROGRESS:CANCEL").answer(c.sure, "Are you sure you want to cancel this report");
    if (c.printAnyway) s.answer(c.printAnyway, "Sorting process is not complete.  Would you like to print anyway?");
    print(s);
    EXPECT_EQ(preview_->runs, c.previews) << c.sure << " " << (c.printAnyway ? c.printAnyway : "");
  }
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// Two detail listings at once, on two threads (as two windows of the host
// start them): the runs share the library's sort queues and the hand-over
// values, so the second follows the first; each answers completed and the
// PDF they write under the one name is one listing, whole, not pages of
// both runs.
TEST_F(DetailTest, TwoListingsAtOnceFollowOneAnother) {
  usualLedger();
  format_.DetailSummary = "D";
  saveFormat();
  REPORTFILTER = std::to_string(format_.LimitID);
  UNIVERSALREPORT = 1;
  ui::Script s;
  s.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  std::uint8_t answered[2] = {0, 0};
  // A thread of its own opens no table before the run; it closes what the
  // calculation keeps open for a next run, and its connection, after it.
  auto run = [&answered](int i) {
    PRINTJCDETAILBUILD();
    answered[i] = GLOBALRESPONSE;
    tlytest::closeAllTables();
    db::Connection::closeThread();
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  UNIVERSALREPORT = 0;
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(answered[0], RequestCompleted);
  EXPECT_EQ(answered[1], RequestCompleted);
  const std::string pdf = rt::pdfFolder() + "/Job Cost Detail Listing.pdf";
  EXPECT_EQ(report::pdfPageCount(pdf), 1);
  const std::string text = tlytest::pdfText(pdf);
  // One listing: its title and each ledger line once.
  for (const char* once : {"Report Title: All jobs", "Week 1", "Rough-in", "Progress bill 1"}) {
    const std::size_t at = text.find(once);
    EXPECT_NE(at, std::string::npos) << once;
    if (at != std::string::npos) {
      EXPECT_EQ(text.find(once, at + 1), std::string::npos) << once;
    }
  }
}

}  // namespace
}  // namespace detailtest
