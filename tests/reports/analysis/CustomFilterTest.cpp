/*
 * Checks the filter that BuildCustomFilter makes from a JCLIMITS record, first as rendered text,
 * then compiled and evaluated against the JCC buffer. Listed jobs do not travel in the record but
 * in the global JOBLISTQ, so a test has to fill that queue before it builds the filter.
 */
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "db/RecordBinder.h"
#include "frame/TempDir.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/CustomFilter.h"
#include "rt/Expression.h"

namespace {

using namespace tlyjc;

class CustomFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    JCLIMITS_Meta().clear(&f_);
    f_.LimitID = 4;
    // With both at 1 the base record renders to an empty filter; the status case sets them to 0
    // and gets the JCH conditions.
    f_.Skip = f_.PrintAmounts = 1;
    {
      // The queue is global and could still hold another test's jobs. The block releases the lock
      // before FillGroupQueue runs.
      auto lock = JOBLISTQ.lock();
      JOBLISTQ.free();
    }
    FillGroupQueue("");
  }
  void TearDown() override { db::Company::close(); }
  // Replaces the list rather than adding to it, so a case sees just the ids it names.
  void jobs(std::initializer_list<const char*> ids) {
    auto lock = JOBLISTQ.lock();
    JOBLISTQ.free();
    for (const char* j : ids) {
      JOBLISTQ.JobID = j;
      JOBLISTQ.add();
    }
  }
  tlytest::TempDir dir_;
  JCLIMITS_Record f_{};
};

// The filter reads as its saved text once its values are written in.
TEST_F(CustomFilterTest, RenderingOfEachPiece) {
  struct Case {
    const char* name;
    std::function<void(JCLIMITS_Record&)> set;
    const char* text;
  };
  const Case cases[] = {
      {"nothing", [](JCLIMITS_Record&) {}, ""},
      {"job range", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "J1", f.JobTo = "J9"; },
       " JCC:JobID>='J1' AND JCC:JobID<='J9'"},
      {"open job range", [](JCLIMITS_Record& f) { f.SelectedJobs = 1, f.JobFrom = "J1"; }, " JCC:JobID>='J1'"},
      {"one listed job", [this](JCLIMITS_Record& f) { f.SelectedJobs = 2, jobs({"J1"}); }, " JCC:JobID='J1'"},
      {"three listed jobs", [this](JCLIMITS_Record& f) { f.SelectedJobs = 2, jobs({"J1", "O'Hare", "J3"}); },
       " ( JCC:JobID='J1' OR JCC:JobID='O''Hare' OR JCC:JobID='J3')"},
      {"customers", [](JCLIMITS_Record& f) { f.SelectedCustomers = 1, f.CustomerFrom = 10, f.CustomerTo = 20; },
       " ((JCH:CustomerID>=10 AND JCH:CustomerID<=20) OR (JCH:CustomerID2>=10 AND JCH:CustomerID2<=20))"},
      {"open customers", [](JCLIMITS_Record& f) { f.SelectedCustomers = 1, f.CustomerFrom = 10; },
       " ((JCH:CustomerID>=10) OR (JCH:CustomerID2>=10))"},
      {"excluded groups", [](JCLIMITS_Record& f) { f.SelectedGroups = "1", f.Groups = "100,200", f.GJournal = 1, FillGroupQueue("100,200"); },
       " JCC:GroupCode NOT= '100' AND JCC:GroupCode NOT= '200'"},
      {"status", [](JCLIMITS_Record& f) { f.Skip = 0, f.PrintAmounts = 0; }, " JCH:Active AND ~JCH:Closed AND ~JCH:Closed"},
      {"labor only", [](JCLIMITS_Record& f) { f.TypeL = 1; },
       " JCC:CostType NOT='M' AND JCC:CostType NOT='S' AND JCC:CostType NOT='E' AND JCC:CostType NOT='G' AND "
       "JCC:CostType NOT='B'"},
      {"closing date", [](JCLIMITS_Record& f) { f.SelectedJournals = 11, f.JournalFrom = rt::Decimal(80000), f.JournalTo = rt::Decimal(81000); },
       " JCH:DateClosed>=80000 AND JCH:DateClosed<=81000"},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy of the base record, but the global queues keep what an
    // earlier case put there. Later cases leave SelectedJobs off 2 and SelectedGroups unset, so
    // those leftovers do not show in their text.
    JCLIMITS_Record f = f_;
    c.set(f);
    EXPECT_EQ(BuildCustomFilter(f).render(), c.text) << c.name;
  }
}

// Evaluated on the bound buffers: a quote or an OR inside a value is a
// value, and a filter that does not compile is known as such.
TEST_F(CustomFilterTest, ValuesAreBoundNotPasted) {
  f_.SelectedJobs = 2;
  // Pasted between quotes, the first id would read JobID='A' OR 'x'='x', which is true for every
  // record, and J3 below would be taken.
  jobs({"A' OR 'x'='x", "J2"});
  const CustomFilter cf = BuildCustomFilter(f_);
  rt::MapBinder values;
  cf.bind(values);
  // Holds the address of values, which therefore must be declared first and outlive it.
  db::RecordBinder buffers(&values);
  std::string error;
  const auto e = rt::Expression::compile(cf.text, buffers, error);
  ASSERT_NE(e, nullptr) << error;
  struct Case {
    const char* job;
    bool taken;
  };
  for (const Case c : {Case{"J2", true}, Case{"J3", false}, Case{"A' OR 'x'='x", true}, Case{"x", false}}) {
    // The expression is compiled once; each test() reads the job id now in the buffer.
    JCC.JobID = c.job;
    EXPECT_EQ(e->test(), c.taken) << c.job;
  }
}

}  // namespace
