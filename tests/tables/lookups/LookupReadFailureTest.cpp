// The lookups and equivalency runs when a table they read fails as a
// damaged page does: each says which table could not be read and offers
// nothing, never a list that only looks whole, and a run writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/FailingReads.h"
#include "tables/lookups/BudgetLookup.h"
#include "tables/lookups/ChangeOrderLookup.h"
#include "tables/lookups/Equivalency.h"
#include "tables/lookups/SearchJob.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/HeadlessDriver.h"

namespace lookups_test {
namespace {

using namespace tlyjc;

class LookupReadFailures : public Company {
 protected:
  void SetUp() override {
    Company::SetUp();
    db::ERRORCLASS::setPrint(false);
    addJob("J100", "Maple School");
    addVendor(7, "Acme Subs");
    addLine("J100", "0100", "S", "Framing sub", 0, 0, 7);
    addLine("J100", "0200", "L", "Labor");
    addCode("0100", "Site work");
    addCode("0200", "Concrete");
    addLink("Claimex", "ACC", "");
    const std::int32_t co = addChangeOrder("J100", "001", "Extra walls");
    addDetail(co, "J100", "0100S", 30000);
    addDetail(co, "J100", "0200L", 10000);
  }
  void TearDown() override {
    db::ERRORCLASS::setPrint(true);
    Company::TearDown();
  }
  static int links() { return static_cast<int>(db::RECORDS(JCCODELINK)); }
};

TEST_F(LookupReadFailures, EachSaysWhatItCouldNotReadAndOffersOrWritesNothing) {
  struct Case {
    const char* what;
    const char* table;
    db::ReadFault fault;
    std::function<bool()> nothing;  // offered or written nothing
    const char* said;               // the message's words
    bool box = false;               // said in a message box (else through the error object)
  };
  const Case cases[] = {
      {"the change-order lookup's details", "JCCOD", {.after = 1}, [] { return !ChangeOrderRows("J100", false); },
       "Reading JCCOD"},
      {"the budget lookup's lines", "JCCOST", {},
       [] {
         std::vector<LoadedLine> lines;
         std::vector<CodeListRow> rows;
         return !BuildCodeList("J100", 9, false, lines, rows) && lines.empty() && rows.empty();
       },
       "Reading JCCost"},
      {"the budget lookup's change orders", "JCCOH", {},
       [] {
         std::vector<LoadedLine> lines;
         std::vector<CodeListRow> rows;
         return !BuildCodeList("J100", 9, true, lines, rows) && rows.empty();
       },
       "Reading JCCOH"},
      {"the job search's jobs", "JCHEADER", {},
       [] {
         FillSearchCandidates("Job");
         auto lock = SearchCandidateQueue.lock();
         return SearchCandidateQueue.records() == 0;
       },
       "Reading JCHeader"},
      {"the cost-code search's codes", "JCCODE", {},
       [] {
         FillSearchCandidates("Code");
         auto lock = SearchCandidateQueue.lock();
         return SearchCandidateQueue.records() == 0;
       },
       "Reading JCCode"},
      // Codes it could not read may be there already: none is added twice.
      {"the Claimex codes seeded", "JCCODELINK", {}, [] { return SeedClaimexCodes() == 0 && links() == 1; },
       "Reading JCCodeLink", true},
      // A pass over codes it could not all read would link some twice.
      {"the matching external codes", "JCCODE", {.after = 1, .stays = true},
       [] {
         CreateMatchingExternalCodes("Claimex");
         return links() == 1;
       },
       "Reading JCCode", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::ERRORCLASS::recorded(true);
    ui::Script s;
    if (c.box) s.answer(1, c.said);
    ui::HeadlessDriver d(s);
    {
      tlytest::FailingReads damaged(c.table, c.fault);
      EXPECT_TRUE(c.nothing());
    }
    std::vector<std::string> told;
    for (const auto& m : d.messages()) told.push_back(m.text);
    for (const auto& m : db::ERRORCLASS::recorded()) told.push_back(m.text);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.said), std::string::npos) << told[0];
  }
  // Readable again, each offers its rows.
  const auto rows = ChangeOrderRows("J100", false);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 3u);
}

}  // namespace
}  // namespace lookups_test
