// The sorting pass through a view against the job-by-job pass where the two
// agree, and its own differences: totals summed from the entries, the
// job's billed to date, entries of a rejected job removed.
#include "DetailFixture.h"

#include "reports/detail/DetailViewPass.h"

// Runs one small ledger through DetailViewPass and through the fixture's own gather, and compares
// what each files in the detail queues. The first tests drive the pass directly and inspect the
// queues; the last two print through the menu entry and read the exported text. Each test fills
// the ledger first and saves its format before the view pass starts, because the pass and the
// report are handed only the format's LimitID.
extern "C" void PRINTJCDETAILBUILDVIEWS();

namespace detailtest {
namespace {

using tlyjc::detail::DetailQueues;

// One queue line reduced to its record, code and amount. The sort uses the less-than and the
// vector comparison uses the equality, so both must cover the same three members.
struct Filed {
  std::uint32_t id;
  std::string code;
  std::string amount;
  bool operator<(const Filed& o) const { return std::tie(id, code, amount) < std::tie(o.id, o.code, o.amount); }
  bool operator==(const Filed& o) const { return std::tie(id, code, amount) == std::tie(o.id, o.code, o.amount); }
};

// Copies the lines out as plain values and sorts them, so the order in which a pass files its
// lines does not matter. Duplicates stay, so a line filed twice still makes the lists differ.
std::vector<Filed> filed(const DetailQueues& q) {
  std::vector<Filed> out;
  for (const auto& l : q.lines) out.push_back({l.recordId, l.codeTypeGroup.clip(), l.amount.value().toString()});
  std::sort(out.begin(), out.end());
  return out;
}

class DetailViewTest : public DetailTest {
 protected:
  // Takes the pass through its required order: start, openView, readRows until it returns false,
  // then finish. The result is a reference to the queues of TheDetailQueues, not a copy.
  DetailQueues& gatherThroughView() {
    saveFormat();
    DetailQueues& q = tlyjc::detail::TheDetailQueues();
    tlyjc::detail::DetailViewPass pass(q);
    // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function.
    EXPECT_TRUE(pass.start(format_.LimitID, 80100));
    EXPECT_TRUE(pass.openView(false));
    while (pass.readRows(2)) {
    }
    pass.finish();
    return q;
  }
};

TEST_F(DetailViewTest, FilesWhatTheJobByJobPassFiles) {
  usualLedger();
  const struct {
    const char* what;
    void (*set)(JCLIMITS_Record&);
  } cases[] = {
      {"every line", [](JCLIMITS_Record&) {}},
      {"material off", [](JCLIMITS_Record& f) { f.TypeM = 0; }},
      {"a job range", [](JCLIMITS_Record& f) {
         f.SelectedJobs = 1;
         f.JobFrom = f.JobTo = "J100";
       }},
      {"a date window", [](JCLIMITS_Record& f) {
         f.SelectedDates = 1;
         f.DateFrom = 79000;
         f.DateTo = 80050;
       }},
      {"overtime apart", [](JCLIMITS_Record& f) { f.CRJournal = 1; }},
  };
  for (const auto& c : cases) {
    // Every case starts again from the defaults, so one case's limits do not carry into the next.
    tlyjc::detail::DefaultDetailFormat(format_, "ADM");
    format_.LimitID = 5;
    c.set(format_);
    // Held by value, so gathering again through the view cannot change the expected list.
    const std::vector<Filed> byJob = filed(gather());
    EXPECT_EQ(filed(gatherThroughView()), byJob) << c.what;
  }
}

TEST_F(DetailViewTest, TotalsComeFromTheEntries) {
  usualLedger();
  format_.TypeIncome = 0;
  const DetailQueues& q = gatherThroughView();
  ASSERT_EQ(q.jobs.size(), 1u);
  const auto& j = q.jobs[0];
  // 250 + 100 + 1000
  EXPECT_EQ(j.amount.value(), rt::Decimal(1350));
  EXPECT_EQ(j.laborAmount.value(), rt::Decimal(250));
  // Still 5,000.00 with income lines switched off, so this figure cannot be a sum of the listed
  // entries.
  EXPECT_EQ(j.billed.value(), rt::Decimal(5000));
  EXPECT_EQ(codeOf(q, "1000M")->amount.value(), rt::Decimal(100));
  EXPECT_EQ(codeOf(q, "1000M")->noDetail, 0);
}

// An income line has no budget line: the job tests are its own job's, so
// it lists without "Print Inactive Jobs" and an inactive job's does not.
TEST_F(DetailViewTest, AnIncomeLineIsTestedOnItsOwnJob) {
  usualLedger();
  const struct {
    int active, printInactive;
    bool listed;
  } cases[] = {{1, 0, true}, {0, 0, false}, {0, 1, true}};
  for (const auto& c : cases) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "J100";
    // The whole record is read before Active changes, so the PUT writes the job's other fields
    // back as they were.
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.Active = c.active;
    db::PUT(JCHEADER);
    db::CLOSE(JCHEADER);
    tlyjc::detail::DefaultDetailFormat(format_, "ADM");
    format_.LimitID = 6;
    format_.Unfinished = c.printInactive;
    const DetailQueues& q = gatherThroughView();
    // Entry 5 is the income line; a null result means it was not listed.
    EXPECT_EQ(lineOf(q, 5) != nullptr, c.listed) << "active " << c.active << ", inactive jobs " << c.printInactive;
  }
}

TEST_F(DetailViewTest, PrintsThroughTheListing) {
  usualLedger();
  saveFormat();
  // Must be set before the report runs, as it makes the choice in the preview that leads to the
  // export read below.
  preview_->act = [](report::PreviewSession& s) { s.choose(2); };
  REPORTFILTER = std::to_string(format_.LimitID);
  ui::Script script;
  script.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW");
  ui::HeadlessDriver d(script);
  tlytest::reportFromMenu(PRINTJCDETAILBUILDVIEWS);
  EXPECT_TRUE(d.ok()) << d.report();
  const std::vector<std::string> lines = exportLines();
  EXPECT_NE(find(lines, "Job: J100 - Main Street"), nullptr);
  EXPECT_NE(find(lines, "5000\t1\t"), nullptr);
}

// The billing blocks' figures of all current job data are the job's,
// whichever pass the listing follows: J100 billed 5,000.00 of a 20,000.00
// contract and a 15,000.00 budget, with 3,000.00 cost to date, so a gross
// profit of 5,000.00 - 3,000.00 = 2,000.00, 2,000 / 5,000 = 40 % of billed.
TEST_F(DetailViewTest, BillingBlocksAreTheJobsWhicheverPass) {
  usualLedger();
  format_.Skip = 1;
  const struct {
    const char* letter;
    const char* line;
  } listings[] = {
      {"E", "\tTotal Billing: 5,000.00\t\t\t\tTotal Cost: 3,000.00\tGross Profit: 2,000.00"},
      {"D", "Totals based on all current job data\t\t\t\t20,000.00\t5,000.00\t15,000.00\t3,000.00\t2,000.00\t40.00%"},
  };
  for (const bool views : {false, true}) {
    for (const auto& l : listings) {
      SCOPED_TRACE(std::string(l.letter) + (views ? " through the view" : " through the sorting pass"));
      format_.DetailSummary = l.letter;
      preview_->act = [](report::PreviewSession& s) { s.choose(2); };
      ui::Script script;
      script.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW").allow("P90$PROGRESSWINDOW");
      if (views) {
        saveFormat();
        // Without this, the file left by the preceding listing could satisfy the check even if
        // this run exported nothing.
        std::filesystem::remove(dir_.file("export.txt"));
        REPORTFILTER = std::to_string(format_.LimitID);
        ui::HeadlessDriver d(script);
        tlytest::reportFromMenu(PRINTJCDETAILBUILDVIEWS);
        EXPECT_TRUE(d.ok()) << d.report();
      } else {
        print(script);
      }
      const std::vector<std::string> lines = exportLines();
      EXPECT_NE(find(lines, l.line), nullptr) << ::testing::PrintToString(lines);
    }
  }
}

}  // namespace
}  // namespace detailtest
