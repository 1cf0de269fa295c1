// The job search of the report-limit windows, driven through a limits-like
// window whose job-id field runs the search as every caller does.
#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "tables/jobaux/JobSearch.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

using namespace jobaux_test;
using tlyjc::JobSearchResult;

// ?JOBID stands first, which makes it field 1. Its place and the window's are used in the checks
// of where the pick list opens, so moving either changes those sums.
const char* kLimits = R"(
window TEST$LIMITS "Limits" at=100,50,300,120 {
  entry ?JOBID use=JobID picture=@s10 at=40,20,60,12
  entry ?OTHER use=Other picture=@s10 at=40,40,60,12
  button ?OK "OK" default at=120,80,40,14
}
)";

// Each test types a text into the job field through search() and checks the field's value, the
// recorded results and, for some, the focus and the queue behind the pick list. The jobs are
// chosen so that a text can hit an id, the start of an id, or a name in mixed case at its start,
// middle or end.
class JobSearch : public CompanyTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::ResourceLibrary::instance().addText("test/jobsearch", kLimits)); }
  void SetUp() override {
    CompanyTest::SetUp();
    // Ten matches the length of jobId and the @s10 picture; the search takes this many characters
    // of a row as the id.
    JOBIDLEN = 10;
    for (auto [id, name] : {std::pair{"1001", "Harbor Bridge"}, {"1002", "harbor Tunnel"}, {"2010", "City HARBOR Pier"},
                            {"3000", "Main Street School"}})
      addJob(id, name);
    // Each of these two fails just one condition: 1003 is active but closed, 1004 is open but
    // inactive. Both would match "10" and "harbor" if that condition were dropped.
    addJob("1003", "Harbor Closed", 1, 1);
    addJob("1004", "Harbor Inactive", 0, 0);
  }
  // Types `text` into the job field; answers the field's value afterwards.
  // `pick` adds the steps of the pick list when one is to open.
  std::string search(const std::string& text, const std::function<void(ui::Script&)>& pick = {}) {
    // The script types the text and then presses ?OK. The steps of `pick` go between the two
    // because the list opens while ?JOBID is being accepted, before the press is played.
    ui::Script s;
    s.window("Limits").type("?JOBID", text);
    if (pick) pick(s);
    s.press("?OK");
    ui::HeadlessDriver d(s);
    ui::Window w("TEST$LIMITS");
    w.bind("JobID", jobId);
    w.bind("Other", other);
    w.open();
    while (w.accept()) {
      if (w.event() != ui::Event::Accepted) continue;
      if (w.field() == w.feq("?JOBID")) {
        // The result is appended, so a test that searches twice finds both in order. The focus is
        // read at once, before the next event can move it.
        results.push_back(tlyjc::SearchJobField(w, w.feq("?JOBID"), jobId));
        focusAfter = w.focus();
      }
      // Closing the window is what ends the accept loop.
      if (w.field() == w.feq("?OK")) w.close();
    }
    EXPECT_TRUE(d.ok()) << d.report();
    return jobId.clip();
  }
  static std::vector<std::string> pickRows() {
    std::vector<std::string> out;
    auto lock = RXQUEUE.lock();
    for (std::size_t i = 1; i <= RXQUEUE.records(); ++i) out.push_back(RXQUEUE.at(i).Line);
    return out;
  }
  rt::FString<10> jobId, other;
  std::vector<JobSearchResult> results;
  int focusAfter = 0;
};

TEST_F(JobSearch, ExactIdNeverSearches) {
  EXPECT_EQ(search("2010"), "2010");
  EXPECT_EQ(results, std::vector<JobSearchResult>{JobSearchResult::NotSearched});
}

// Of the four ids that start with 10 only 1001 and 1002 are active and open, hence two rows. Row 2
// is chosen, so the answer cannot come from the row highlighted at the start.
TEST_F(JobSearch, IdPrefixListsMatchesAndTakesThePick) {
  EXPECT_EQ(search("10", [](ui::Script& s) {
    s.window("SELECTJOBBYNAME$WINDOW")
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?LIST");
        ASSERT_EQ(l->source->rowCount(), 2);
        EXPECT_EQ(l->source->cell(1, 1), "1001 - Harbor Bridge");
        EXPECT_EQ(l->source->cell(2, 1), "1002 - harbor Tunnel");
        EXPECT_EQ(l->selected, 1);  // first row highlighted
        // one unit right of the field and 24 below its top
        EXPECT_EQ(w.at.x, 100 + 40 + 1);
        EXPECT_EQ(w.at.y, 50 + 20 + 24);
        // Two rows give 16, so eight units a row. The test with 45 rows shows the limit: 45 x 8
        // would be 360, but the list stops at 240, which is thirty rows.
        EXPECT_EQ(l->at.h, 16);
      })
      .choose("?LIST", 2)
      .key(ui::Key::Enter, "?LIST");
  }), "1002");
  EXPECT_EQ(results, std::vector<JobSearchResult>{JobSearchResult::Taken});
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// "Harbor" stands in the middle of City HARBOR Pier, so a name matches anywhere and not just at
// its start. That job has the highest id of the three yet comes first, which proves the order by
// name. The mouse key is sent without choosing a row, so it takes the highlighted first one.
TEST_F(JobSearch, NameMatchIgnoresCaseInNameOrderAndSkipsClosedAndInactive) {
  EXPECT_EQ(search("hArBoR", [](ui::Script& s) {
    s.window("SELECTJOBBYNAME$WINDOW")
      .call([](ui::Window& w) {
        const ui::Control* l = w.control("?LIST");
        ASSERT_EQ(l->source->rowCount(), 3);
        EXPECT_EQ(l->source->cell(1, 1), "2010 - City HARBOR Pier");
        EXPECT_EQ(l->source->cell(2, 1), "1001 - Harbor Bridge");
        EXPECT_EQ(l->source->cell(3, 1), "1002 - harbor Tunnel");
      })
      .key(ui::Key::MouseLeft, "?LIST");
  }), "2010");
}

TEST_F(JobSearch, OneMatchIsTakenWithoutAList) {
  EXPECT_EQ(search("school"), "3000");
  EXPECT_EQ(results, std::vector<JobSearchResult>{JobSearchResult::Taken});
}

// The id taken is the row's first JOBIDLEN characters: ten two-byte
// letters are the whole id.
TEST_F(JobSearch, AnIdOfWideCharactersIsTakenWhole) {
  // Ten letters in twenty bytes. Cutting the row at ten bytes instead of ten characters would
  // leave five letters, and the comparison would fail.
  const std::string id = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
  addJob(id.c_str(), "Lakeside Works");
  EXPECT_EQ(search("lakeside"), id);
  EXPECT_EQ(results, std::vector<JobSearchResult>{JobSearchResult::Taken});
}

TEST_F(JobSearch, NoMatchKeepsTheText) {
  EXPECT_EQ(search("Nowhere"), "Nowhere");
  EXPECT_EQ(results, std::vector<JobSearchResult>{JobSearchResult::NoMatch});
}

TEST_F(JobSearch, EscEmptiesFieldAndQueueAndGivesTheFocusBack) {
  EXPECT_EQ(search("harbor", [](ui::Script& s) {
    s.window("SELECTJOBBYNAME$WINDOW").key(ui::Key::Esc, "?LIST");
  }), "");
  EXPECT_EQ(results, std::vector<JobSearchResult>{JobSearchResult::Cancelled});
  EXPECT_TRUE(pickRows().empty());
  // Control numbers follow the order in the window text, where ?JOBID is the first.
  EXPECT_EQ(focusAfter, 1);  // ?JOBID
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
}

TEST_F(JobSearch, FortyFiveMatchesGiveAListOf240UnitsThatScrolls) {
  // The ids run from 7100 to 7144. Row 45 must be 7144, so matches by id are listed in id order;
  // by name the last would be "Batch job 9", which is 7109.
  for (int i = 0; i < 45; ++i) addJob("7" + std::to_string(100 + i), "Batch job " + std::to_string(i));
  EXPECT_EQ(search("7", [](ui::Script& s) {
    s.window("SELECTJOBBYNAME$WINDOW")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?LIST")->source->rowCount(), 45);
        EXPECT_EQ(w.control("?LIST")->at.h, 240);
        EXPECT_EQ(w.at.h, 240);
      })
      .choose("?LIST", 45)
      .key(ui::Key::Enter, "?LIST");
  }), "7144");
}

TEST_F(JobSearch, JobsAddedOrClosedLaterAreSeenByTheNextSearch) {
  EXPECT_EQ(search("school"), "3000");
  addJob("4000", "Second School");
  Relate_JCHEADER.Open();
  db::CLEAR(JCHEADER);
  JCH.JobID = "3000";
  // The whole row is fetched first because PUT writes the whole buffer; only Closed may differ
  // from what was stored.
  ASSERT_EQ(Access_JCHEADER.TryFetch(JCH_KEYJOBID), db::Level::Benign);
  JCH.Closed = 1;
  db::PUT(JCHEADER);
  Relate_JCHEADER.Close();
  // jobId belongs to the fixture and still holds 3000 from the first search, so it is emptied
  // before the window is bound to it again.
  jobId = "";
  EXPECT_EQ(search("school"), "4000");
}

// Runs the fill by itself, without a window. 1003 and 1004 are left out here already, so a search
// over this queue need not test for closed or inactive jobs.
TEST_F(JobSearch, FillListsActiveOpenJobsInIdOrder) {
  tlytest::fromMenu(FILLJOBSEARCHQ);
  auto lock = JOBSEARCHQ.lock();
  std::vector<std::string> ids;
  for (std::size_t i = 1; i <= JOBSEARCHQ.records(); ++i) ids.push_back(JOBSEARCHQ.at(i).JobID.clip());
  EXPECT_EQ(ids, (std::vector<std::string>{"1001", "1002", "2010", "3000"}));
  EXPECT_EQ(JOBSEARCHQ.at(1).JobName.clip(), "Harbor Bridge");
}

}  // namespace
