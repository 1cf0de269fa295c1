#include <functional>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "db/PgDriver.h"
#include "db/ViewManager.h"

using namespace db;

namespace {

class ViewTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    OPEN(TSTJOB);
    OPEN(TSTCOST);
    addJob("J1", "One");
    addJob("J2", "O'Brien");
    addJob("J3", "Three");
    addCost("J1", "100", "L", 50);
    addCost("J1", "200", "M", 10);
    addCost("J2", "100", "L", 30);
    addCost("J9", "300", "S", 70);  // no job
  }
  void TearDown() override {
    CLOSE(TSTCOST);
    CLOSE(TSTJOB);
    DbTest::TearDown();
  }
  static void addCost(const char* job, const char* code, const char* type, int budget) {
    CLEAR(TC);
    TC.JobID = job;
    TC.CostCode = code;
    TC.CostType = type;
    TC.Budget = budget;
    ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  // "job/code/jobname" per view row
  static std::vector<std::string> rows(VIEWMANAGER& v) {
    std::vector<std::string> out;
    while (v.Next() == Level::Benign)
      out.push_back(std::string(TC.JobID.clipped()) + "/" + std::string(TC.CostCode.clipped()) + "/" +
                    std::string(TJ.Name.clipped()));
    return out;
  }
  // "job/code" per view row
  static std::vector<std::string> codes(VIEWMANAGER& v) {
    std::vector<std::string> out;
    while (v.Next() == Level::Benign) out.push_back(std::string(TC.JobID.clipped()) + "/" + std::string(TC.CostCode.clipped()));
    return out;
  }
  static std::vector<std::string> jobs(VIEWMANAGER& v) {
    std::vector<std::string> out;
    while (v.Next() == Level::Benign) out.push_back(std::string(TJ.JobID.clipped()));
    return out;
  }
};

}  // namespace

TEST_P(ViewTest, OuterAndInnerJoinsInKeyOrder) {
  VIEWMANAGER v;
  v.Init(TSTCOST);
  v.SetOrder(TC_KEYJOBCODE);
  v.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"});
  ASSERT_EQ(v.Open(), Level::Benign);
  EXPECT_EQ(rows(v), (std::vector<std::string>{"J1/100/One", "J1/200/One", "J2/100/O'Brien", "J9/300/"}));
  v.Close();

  VIEWMANAGER inner;
  inner.Init(TSTCOST);
  inner.SetOrder(TC_KEYJOBCODE);
  inner.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"}, true);
  ASSERT_EQ(inner.Open(), Level::Benign);
  EXPECT_EQ(rows(inner), (std::vector<std::string>{"J1/100/One", "J1/200/One", "J2/100/O'Brien"}));
}

TEST_P(ViewTest, OneToManyJoinGivesARowPerChild) {
  VIEWMANAGER v;
  v.Init(TSTJOB);
  v.SetOrder(TJ_KEYJOBID);
  v.AddJoin(TSTCOST, TC_KEYJOBCODE, {"TJ:JobID"});
  ASSERT_EQ(v.Open(), Level::Benign);
  EXPECT_EQ(rows(v), (std::vector<std::string>{"J1/100/One", "J1/200/One", "J2/100/O'Brien", "//Three"}));
}

TEST_P(ViewTest, RangesFiltersAndSortExpressions) {
  VIEWMANAGER v;
  v.Init(TSTCOST);
  v.SetOrder(TC_KEYJOBCODE);
  v.AddRange("TC:JobID", rt::Value("J1"));
  ASSERT_EQ(v.Open(), Level::Benign);
  EXPECT_EQ(rows(v).size(), 2u);
  v.Close();

  VIEWMANAGER f;
  f.Init(TSTCOST);
  f.SetOrder(TC_KEYJOBCODE);
  f.SetFilter("TC:CostType = 'L' AND TC:Budget > 20");
  ASSERT_EQ(f.Open(), Level::Benign);
  EXPECT_EQ(codes(f), (std::vector<std::string>{"J1/100", "J2/100"}));
  f.Close();

  VIEWMANAGER s;
  s.Init(TSTCOST);
  s.SetSort("-TC:Budget");
  ASSERT_EQ(s.Open(), Level::Benign);
  std::vector<int> budgets;
  while (s.Next() == Level::Benign) budgets.push_back(static_cast<int>(TC.Budget.value().toInt()));
  EXPECT_EQ(budgets, (std::vector<int>{70, 50, 30, 10}));
  // after the end, PREVIOUS reads the last row again
  EXPECT_EQ(s.Previous(), Level::Benign);
  EXPECT_EQ(static_cast<int>(TC.Budget.value().toInt()), 10);
  EXPECT_EQ(s.Previous(), Level::Benign);
  EXPECT_EQ(static_cast<int>(TC.Budget.value().toInt()), 30);
}

TEST_P(ViewTest, RangeOnAKeyThatIgnoresCaseMatchesAnyCase) {
  VIEWMANAGER v;
  v.Init(TSTCOST);
  v.SetOrder(TC_KEYJOBCODE);
  v.AddRange("TC:JobID", rt::Value("j1"));
  ASSERT_EQ(v.Open(), Level::Benign);
  EXPECT_EQ(codes(v), (std::vector<std::string>{"J1/100", "J1/200"}));
}

// A value with a quote in it is a value: it neither widens, narrows nor
// breaks the filter.
TEST_P(ViewTest, QuotesInFilterValuesStayValues) {
  struct Case {
    std::string value;
    std::vector<std::string> expect;
  };
  const std::vector<Case> cases = {
      {"O'Brien", {"J2"}},
      {"x' OR '1'='1", {}},
      {"One' --", {}},
      {"'", {}},
      {"One\" OR \"1\"=\"1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    VIEWMANAGER v;
    v.Init(TSTJOB);
    v.SetOrder(TJ_KEYJOBID);
    std::string wanted = c.value;
    v.Locals().add("Wanted", rt::Getter([&wanted] { return rt::Value(wanted); }));
    v.SetFilter("TJ:Name = Wanted");
    ASSERT_EQ(v.Open(), Level::Benign) << v.FilterError();
    EXPECT_EQ(jobs(v), c.expect);
  }
  // The same value put into a range limit.
  VIEWMANAGER r;
  r.Init(TSTJOB);
  r.SetOrder(TJ_KEYNAME);
  r.AddRange("TJ:Name", rt::Value("x' OR '1'='1"));
  ASSERT_EQ(r.Open(), Level::Benign);
  EXPECT_TRUE(jobs(r).empty());
}

TEST_P(ViewTest, BadFilterIsError36AndTheViewRunsWithoutIt) {
  VIEWMANAGER v;
  v.Init(TSTJOB);
  v.SetFilter("TJ:Name = = 'x'");
  EXPECT_EQ(v.Open(), Level::Notify);
  EXPECT_EQ(rt::ERRORCODE(), rt::kBadExpression);
  EXPECT_EQ(jobs(v).size(), 3u);
}

// A sort or filter text that does not compile is left out alone: the good
// filters still select and the good sorts keep their own directions.
TEST_P(ViewTest, EachBadTextIsItsOwnErrorAndTheGoodOnesStay) {
  VIEWMANAGER v;
  v.Init(TSTJOB);
  v.SetFilter("TJ:JobID <> 'J2'");
  v.SetFilter("TJ:Name = = 'x'", "2");
  v.SetSort("NOSUCH(TJ:Name), -TJ:JobID");
  EXPECT_EQ(v.Open(), Level::Notify);
  EXPECT_EQ(rt::ERRORCODE(), rt::kBadExpression);
  EXPECT_EQ(jobs(v), (std::vector<std::string>{"J3", "J1"}));
}

// A sorted view reads each joined row once, and a view in key order the
// row its row before named once; every row either gives still shows its own
// joined record, memo included, whatever the caller did to the buffer, the
// file or the row between two rows.
TEST_P(ViewTest, RowsShowTheirOwnJoinedRecordSortedAndInKeyOrder) {
  for (const char* job : {"J1", "J2"}) {
    CLEAR(TJ);
    TJ.JobID = job;
    GET(TSTJOB, TJ_KEYJOBID);
    TJ.Notes = std::string("notes of ") + job;
    PUT(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  addCost("J2", "200", "M", 20);
  addCost("J1", "300", "S", 40);
  addCost("J9", "400", "S", 5);  // a second line of no job
  auto shown = [] {
    return std::string(TC.JobID.clipped()) + "/" + std::string(TC.CostCode.clipped()) + "/" +
           std::string(TJ.Name.clipped()) + "/" + TJ.Notes;
  };
  struct Case {
    const char* what;
    std::function<void()> between;  // done after each row but the last
    std::vector<std::string> expect;
    bool writes = false;  // a view that keeps its rows is for callers that write none
  };
  const std::vector<Case> cases = {
      {"left alone", [] {},
       {"J1/100/One/notes of J1", "J1/200/One/notes of J1", "J1/300/One/notes of J1", "J2/100/O'Brien/notes of J2",
        "J2/200/O'Brien/notes of J2", "J9/300//", "J9/400//"}},
      {"buffer scribbled on",
       [] {
         TJ.Name = "scribbled";
         TJ.Notes = "scribbled";
       },
       {"J1/100/One/notes of J1", "J1/200/One/notes of J1", "J1/300/One/notes of J1", "J2/100/O'Brien/notes of J2",
        "J2/200/O'Brien/notes of J2", "J9/300//", "J9/400//"}},
      {"another row read",
       [] {
         CLEAR(TJ);
         TJ.JobID = "J3";
         GET(TSTJOB, TJ_KEYJOBID);
       },
       {"J1/100/One/notes of J1", "J1/200/One/notes of J1", "J1/300/One/notes of J1", "J2/100/O'Brien/notes of J2",
        "J2/200/O'Brien/notes of J2", "J9/300//", "J9/400//"}},
      {"the joined row changed",
       [] {
         if (TJ.JobID.clipped() != "J1") return;
         TJ.Name = TJ.Name.clip() + "+";
         PUT(TSTJOB);
       },
       {"J1/100/One/notes of J1", "J1/200/One+/notes of J1", "J1/300/One++/notes of J1",
        "J2/100/O'Brien/notes of J2", "J2/200/O'Brien/notes of J2", "J9/300//", "J9/400//"},
       true},
  };
  enum Mode { kKeyOrder, kSorted, kSortedKept };
  for (const Mode mode : {kSorted, kSortedKept, kKeyOrder})
    for (const Case& c : cases) {
      const bool sorted = mode != kKeyOrder;
      if (mode == kSortedKept && c.writes) continue;
      SCOPED_TRACE(std::string(c.what) + (mode == kKeyOrder ? ", key order" : mode == kSorted ? ", sorted" : ", kept"));
      // Each case starts from the names as added.
      CLEAR(TJ);
      TJ.JobID = "J1";
      GET(TSTJOB, TJ_KEYJOBID);
      TJ.Name = "One";
      PUT(TSTJOB);
      VIEWMANAGER v;
      v.Init(TSTCOST);
      if (sorted) v.SetSort("TC:JobID, TC:CostCode");
      else v.SetOrder(TC_KEYJOBCODE);
      v.SetKeepRows(mode == kSortedKept);
      v.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"});
      ASSERT_EQ(v.Open(), Level::Benign);
      std::vector<std::string> got;
      const std::uint64_t before = serverTrips().roundTrips;
      while (v.Next() == Level::Benign) {
        got.push_back(shown());
        c.between();
      }
      EXPECT_EQ(got, c.expect);
      if (mode == kSortedKept) {
        // Kept rows are not read again (on a server each read is a round trip).
        if (server() && c.what == std::string("left alone")) EXPECT_EQ(serverTrips().roundTrips, before);
        // Back to the first row: the same rows.
        std::vector<std::string> back;
        while (v.Previous() == Level::Benign) back.insert(back.begin(), shown());
        EXPECT_EQ(back, got);
      }
    }
}

// A quick scan reads each row a join on a whole unique key names once, where
// a view read row by row reads it again for each row that follows another
// job's: lines in code order name their jobs by turns, and each still shows
// its own job.
TEST_P(ViewTest, AQuickScanReadsEachJoinedRowOnce) {
  // Codes 100 to 111 alternately J1's and J2's (the fixture's 100 and 200
  // lines of J1, 100 of J2 and 300 of J9 come among them).
  for (int i = 0; i < 12; ++i) addCost(i % 2 ? "J2" : "J1", std::to_string(100 + i).c_str(), "L", i);
  auto scan = [](VIEWMANAGER& v, std::uint64_t& trips) {
    v.Init(TSTCOST);
    v.SetOrder(TC_KEYCODE);
    v.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"});
    const std::uint64_t before = serverTrips().roundTrips;
    EXPECT_EQ(v.Open(), Level::Benign);
    std::vector<std::string> got = rows(v);
    trips = serverTrips().roundTrips - before;
    v.Close();
    return got;
  };
  // By code, lines of one code as added: the fixture's 100 of J1 and of J2 first.
  const std::vector<std::string> expect = {
      "J1/100/One", "J2/100/O'Brien", "J1/100/One", "J2/101/O'Brien", "J1/102/One", "J2/103/O'Brien",
      "J1/104/One", "J2/105/O'Brien", "J1/106/One", "J2/107/O'Brien", "J1/108/One", "J2/109/O'Brien",
      "J1/110/One", "J2/111/O'Brien", "J1/200/One", "J9/300/"};
  std::uint64_t rowByRow = 0, quick = 0;
  VIEWMANAGER plain;
  QV::VIEWMANAGER once;
  EXPECT_EQ(scan(plain, rowByRow), expect);
  EXPECT_EQ(scan(once, quick), expect);
  // Row by row: a read of the job for each of the 15 rows after a row of
  // another job (J9's finds none); once: J1, J2 and J9 read once each.
  if (server()) {
    EXPECT_LE(quick + 12, rowByRow) << quick << " trips once, " << rowByRow << " row by row";
  }
}

// Filters on the primary's fields and on a joined file's hold together, in
// key order and sorted, with outer and inner joins.
TEST_P(ViewTest, FiltersOnThePrimaryAndOnAJoinHoldTogether) {
  struct Case {
    bool sorted, inner;
    std::vector<std::string> expect;
  };
  const std::vector<Case> cases = {
      {false, false, {"J2/100/O'Brien", "J9/300/"}},
      {false, true, {"J2/100/O'Brien"}},
      {true, false, {"J9/300/", "J2/100/O'Brien"}},
      {true, true, {"J2/100/O'Brien"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sorted ? "sorted" : "key order") + (c.inner ? ", inner" : ", outer"));
    VIEWMANAGER v;
    v.Init(TSTCOST);
    if (c.sorted) v.SetSort("-TC:Budget");
    else v.SetOrder(TC_KEYJOBCODE);
    v.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"}, c.inner);
    v.SetFilter("TC:Budget >= 30");
    v.SetFilter("TJ:Name <> 'One'", "2");
    ASSERT_EQ(v.Open(), Level::Benign) << v.FilterError();
    EXPECT_EQ(rows(v), c.expect);
  }
}

// A sorted view in file order reads the rows that its filters' bounds on a
// key's leading text allow by that key, and gives the rows every row tried
// would give, in the same order: the filter compares bytes where the job
// key ignores case ("[x" and "a2" sort before "J1" in the key), and an
// optional key, which leaves blank values out, is not used.
TEST_P(ViewTest, SortedViewReadsOnlyTheRowsAKeysBoundsAllow) {
  for (const char* id : {"b3", "Z9", "[x", "a2", "_q", "B"}) addJob(id, "x");
  addCost("J2", "", "M", 5);
  // Jobs in file order: J1 J2 J3 b3 Z9 [x a2 _q B; in the job key's order
  // [x _q a2 B b3 J1 J2 J3 Z9. Lines in the line key's order (bytes): J1 J1
  // J2 J2 J9.
  struct Case {
    bool lines;
    const char* filter;
    std::vector<std::string> expect;
    int tried;  // rows the filter was tried on
  };
  const Case cases[] = {
      {false, "TJ:JobID <= 'J2'", {"J1", "J2", "B"}, 7},  // stops at J3
      {false, "'J2' >= TJ:JobID", {"J1", "J2", "B"}, 7},
      {false, "TJ:JobID <= 'B'", {"B"}, 5},                // stops at J1
      {false, "TJ:JobID >= 'b'", {"b3"}, 6},               // starts at B
      {false, "TJ:JobID = 'j2'", {}, 1},
      {false, "TJ:JobID >= 'a' AND TJ:JobID < 'b'", {"a2"}, 7},
      {false, "TJ:JobID > 'J1' AND TJ:JobID <= 'Z9'", {"J2", "J3", "Z9"}, 9},
      {false, "TJ:JobID < 'a'", {"J1", "J2", "J3", "Z9", "[x", "_q", "B"}, 9},
      {false, "TJ:JobID = 'J2' OR TJ:JobID = 'b3'", {"J2", "b3"}, 9},
      {false, "NOT TJ:JobID <= 'J2'", {"J3", "b3", "Z9", "[x", "a2", "_q"}, 9},
      {true, "TC:JobID <= 'J1'", {"J1/100", "J1/200"}, 2},
      {true, "TC:CostCode <= '150'", {"J1/100", "J2/100", "J2/"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    VIEWMANAGER v;
    int tried = 0;
    v.Locals().add("Tried", rt::Getter([&tried] {
      ++tried;
      return rt::Value(1);
    }));
    v.Init(c.lines ? TSTCOST : TSTJOB);
    v.SetSort(c.lines ? "-TC:Budget" : "TJ:Status");
    v.SetFilter(std::string("Tried = 1 AND (") + c.filter + ")");
    ASSERT_EQ(v.Open(), Level::Benign) << v.FilterError();
    EXPECT_EQ(c.lines ? codes(v) : jobs(v), c.expect);
    EXPECT_EQ(tried, c.tried);
  }
}

// A view of named fields holds what the caller named and what its links,
// filters and sorts read, and leaves every other field blank, in key order
// and sorted, named by file or by bound names; a file nothing names is read
// for an inner join's test alone.
TEST_P(ViewTest, NamedReadsHoldWhatIsReadAndNothingElse) {
  CLEAR(TJ);
  TJ.JobID = "J4";
  TJ.Name = "Four";
  TJ.Contract = rt::Decimal::fromRaw(125, 1);
  TJ.Notes = "kept note";
  ADD(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  addCost("J4", "400", "E", 40);
  struct Case {
    const char* name;
    bool sorted, byNames, inner, named;
    std::vector<std::string> expect;
  };
  // job/code/type/budget/job's id/name/contract in tenths/notes
  const std::vector<Case> cases = {
      {"key order, by file", false, false, false, true,
       {"J1/100//50///0/", "J2/100//30///0/", "J4/400//40///0/kept note", "J9/300//70///0/"}},
      {"sorted, by names", true, true, false, true,
       {"J9/300//70///0/", "J1/100//50///0/", "J4/400//40///0/kept note", "J2/100//30///0/"}},
      {"inner, the job unnamed", false, true, true, false,
       {"J1/100//50///0/", "J2/100//30///0/", "J4/400//40///0/"}},
      {"whole records", false, false, false, false,
       {"J1/100/L/50/J1/One/0/", "J2/100/L/30/J2/O'Brien/0/", "J4/400/E/40/J4/Four/125/kept note",
        "J9/300/S/70///0/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VIEWMANAGER v;
    v.Init(TSTCOST);
    v.AddJoin(TSTJOB, TJ_KEYJOBID, {"TC:JobID"}, c.inner);
    if (c.sorted) v.SetSort("-TC:Budget");
    else v.SetOrder(TC_KEYJOBCODE);
    v.SetFilter("TC:Budget >= 30 AND TJ:Status = 0");
    if (c.byNames) {
      v.SetReads(c.named ? std::vector<std::string>{"TC:CostCode", "TJ:Notes"}
                         : std::vector<std::string>{"TC:CostCode"});
    } else if (c.named) {
      v.SetReads(TSTCOST, {"CostCode"});
      v.SetReads(TSTJOB, {"Notes"});
    }
    ASSERT_EQ(v.Open(), Level::Benign) << v.FilterError();
    std::vector<std::string> got;
    while (v.Next() == Level::Benign)
      got.push_back(std::string(TC.JobID.clipped()) + "/" + std::string(TC.CostCode.clipped()) + "/" +
                    std::string(TC.CostType.clipped()) + "/" + std::to_string(TC.Budget.value().toInt()) + "/" +
                    std::string(TJ.JobID.clipped()) + "/" + std::string(TJ.Name.clipped()) + "/" +
                    std::to_string((TJ.Contract.value() * rt::Decimal(10)).toInt()) + "/" + std::string(rt::clipView(TJ.Notes)));
    EXPECT_EQ(got, c.expect);
    // In key order a view of named fields reads forward only.
    if (!c.sorted && (c.named || c.byNames)) {
      EXPECT_EQ(v.Previous(), Level::Fatal);
    }
  }
}

TLY_BOTH_BACKENDS(ViewTest);
