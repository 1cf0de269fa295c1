// A list's pages read as one statement each: keyset paging against the
// table layer's own walk, joins (outer, inner, first match, every match),
// filters split between SQL and memory deciding as the expression engine
// does, sort items, counts, and only the asked columns loaded.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DbFixture.h"
#include "db/PageQuery.h"
#include "db/RecordBinder.h"
#include "rt/MapBinder.h"

using namespace db;

namespace {

class PageQueryTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    OPEN(TSTJOB);
    OPEN(TSTCOST);
    // names repeat in other cases, so the name key orders by id among them
    struct J {
      const char* id;
      const char* name;
      int status, started;
      std::int64_t cents;
      const char* notes;
    };
    for (const J& j : {J{"J5", "beta", 1, 30, 125000, "*7*8*"}, J{"J1", "Alpha", 0, 10, 5, ""}, J{"j3", "Beta", 1, 30, 10000, "*8*"},
                       J{"J2", "gamma", 2, 20, -250, "*17*"}, J{"J4", "BETA", 0, 40, 10001, "*7*"},
                       J{"J6", "O'Brien", 1, 10, 0, "x *7* y"}, J{"J7", "alpha ", 1, 50, 99, ""}}) {
      CLEAR(TJ);
      TJ.JobID = j.id;
      TJ.Name = j.name;
      TJ.Status = static_cast<std::uint8_t>(j.status);
      TJ.Started = j.started;
      TJ.Contract = rt::Decimal::fromRaw(j.cents, 2);
      TJ.Notes = j.notes;
      ADD(TSTJOB);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    }
    line("J1", "100", "L");
    line("j1", "050", "M");  // the job key ignores case
    line("J2", "100", "L");
    line("J9", "300", "S");  // no job
    line("J5", "", "L");     // left out of the OPT code key
  }
  void TearDown() override {
    CLOSE(TSTCOST);
    CLOSE(TSTJOB);
    DbTest::TearDown();
  }
  static void line(const char* job, const char* code, const char* type) {
    CLEAR(TC);
    TC.JobID = job;
    TC.CostCode = code;
    TC.CostType = type;
    ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // Every row of the query in pages of `page`, as `show` gives them.
  template <typename F>
  static std::vector<std::string> all(PageQuery& q, int page, F show) {
    std::vector<std::string> out;
    q.restart();
    for (int guard = 0; !q.done() && guard < 100; ++guard)
      EXPECT_TRUE(q.fetch(page, [&](const std::vector<std::int64_t>& ids) { out.push_back(show(ids)); }))
          << rt::ERROR() << " " << rt::FILEERROR() << "\n" << q.sql(true);
    return out;
  }
  // The table layer's walk of a key: the order the pages must reproduce.
  static std::vector<std::string> walk(const Key& k) {
    std::vector<std::string> out;
    SET(k);
    for (NEXT(TSTJOB); !rt::ERRORCODE(); NEXT(TSTJOB)) out.push_back(std::string(TJ.JobID.clipped()));
    rt::clearError();
    return out;
  }
  static std::string id(const std::vector<std::int64_t>&) { return std::string(TJ.JobID.clipped()); }
  static int field(const char* name) { return TSTJOB.meta().findField(name); }
};

// Pages of one, two and three rows resume after the last row read, with no
// row lost or repeated, in the key's own order: text without case with
// repeated names, a descending date, and file order.
TEST_P(PageQueryTest, PagesFollowTheKeyWalk) {
  for (const Key* k : {&TJ_KEYJOBID, &TJ_KEYNAME, &TJ_KEYSTARTED}) {
    const std::vector<std::string> expected = walk(*k);
    ASSERT_EQ(expected.size(), 7u);
    for (int page : {1, 2, 3, 50}) {
      PageQuery q(TSTJOB, k->index);
      q.read(0, field("JobID"));
      EXPECT_EQ(all(q, page, id), expected) << k->meta().name << " page " << page;
    }
  }
  PageQuery q(TSTJOB, -1);
  q.read(0, field("JobID"));
  EXPECT_EQ(all(q, 2, id), (std::vector<std::string>{"J5", "J1", "j3", "J2", "J4", "J6", "J7"}));
}

// Reading ahead (a count of the rest) and coming back to the same place.
TEST_P(PageQueryTest, APlaceKeptAndRestored) {
  PageQuery q(TSTJOB, TJ_KEYJOBID.index);
  q.read(0, field("JobID"));
  std::vector<std::string> seen;
  auto keep = [&](const std::vector<std::int64_t>& ids) { seen.push_back(id(ids)); };
  ASSERT_TRUE(q.fetch(2, keep));
  const PageQuery::Place here = q.place();
  int rest = 0;
  while (!q.done()) ASSERT_TRUE(q.fetch(2, [&](const std::vector<std::int64_t>&) { ++rest; }));
  EXPECT_EQ(rest, 5);
  q.setPlace(here);
  ASSERT_TRUE(q.fetch(2, keep));
  EXPECT_EQ(seen, (std::vector<std::string>{"J1", "J2", "j3", "J4"}));
  std::int64_t n = 0;
  ASSERT_TRUE(q.count(n));
  EXPECT_EQ(n, 7);
}

// Only the fields asked for reach the buffer; the row ids are the rows'.
TEST_P(PageQueryTest, OnlyTheAskedFieldsAreLoaded) {
  PageQuery q(TSTJOB, TJ_KEYJOBID.index);
  q.read(0, field("JobID"));
  CLEAR(TJ);
  TJ.Name = "untouched";
  std::int64_t first = 0;
  ASSERT_TRUE(q.fetch(1, [&](const std::vector<std::int64_t>& ids) { first = ids[0]; }));
  EXPECT_EQ(TJ.JobID.clipped(), "J1");
  EXPECT_EQ(TJ.Name.clipped(), "untouched");
  TSTJOB.getRow(first);
  EXPECT_EQ(TJ.Name.clipped(), "Alpha");
}

// A field selected and not read reaches the visit through the statement's
// row, each kind as the buffer would hold it, and its buffer stays as it was;
// a missing outer row's field reads blank.
TEST_P(PageQueryTest, ASelectedFieldComesFromTheRowAsTheBufferWouldHoldIt) {
  const std::vector<std::string> names{"Name", "Status", "Started", "Contract", "Ratio", "Notes"};
  PageQuery q(TSTCOST, TC_KEYJOBLINE.index);
  const int job = q.join(TSTJOB, TJ_KEYJOBID.index, {{0, TSTCOST.meta().findField("JobID"), {}}}, false, false);
  q.read(0, TSTCOST.meta().findField("CostCode"));
  for (const auto& n : names) q.select(job, field(n.c_str()));
  q.read(job, field("JobID"));
  std::vector<int> at;
  for (const auto& n : names) {
    EXPECT_FALSE(q.loads(job, field(n.c_str()))) << n;
    at.push_back(q.columnOf(job, field(n.c_str())));
  }
  EXPECT_TRUE(q.loads(job, field("JobID")));
  EXPECT_EQ(q.columnOf(job, field("Monthly")), -1);
  CLEAR(TJ);
  TJ.Name = "untouched";
  std::vector<std::pair<std::int64_t, std::vector<rt::Value>>> seen;
  ASSERT_TRUE(q.fetch(100, [&](const std::vector<std::int64_t>& ids, Row& row) {
    EXPECT_EQ(TJ.Name.clipped(), "untouched");
    std::vector<rt::Value> values;
    for (std::size_t i = 0; i < names.size(); ++i)
      values.push_back(PageQuery::value(row, at[i], TSTJOB.meta().fields()[static_cast<std::size_t>(field(names[i].c_str()))]));
    seen.emplace_back(ids[1], std::move(values));
  })) << rt::ERROR();
  ASSERT_EQ(seen.size(), 5u);
  int missing = 0;
  for (const auto& [jobRow, values] : seen) {
    if (jobRow == 0) {
      ++missing;  // J9 has no job
      CLEAR(TJ);
    } else {
      TSTJOB.getRow(jobRow);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      const rt::Value want = TSTJOB.meta().get(TSTJOB.buffer(), field(names[i].c_str()));
      EXPECT_EQ(values[i].isText(), want.isText()) << names[i];
      EXPECT_EQ(rt::compareValues(values[i], want), 0) << names[i] << ": " << values[i].toText() << " / " << want.toText();
    }
  }
  EXPECT_EQ(missing, 1);
}

struct JoinCase {
  const char* what;
  bool inner, many;
  std::vector<std::string> rows;  // "line's job/code:job name"
};

// Lines joined to their job (the job key ignores case), and jobs joined to
// their lines: the first in key order, or one row per line.
TEST_P(PageQueryTest, JoinsMatchAsTheKeyCompares) {
  const int jobField = TSTCOST.meta().findField("JobID");
  for (const JoinCase& c : std::vector<JoinCase>{
           {"outer", false, false, {"J1/100:Alpha", "J2/100:gamma", "J5/:beta", "J9/300:", "j1/050:Alpha"}},
           {"inner", true, false, {"J1/100:Alpha", "J2/100:gamma", "J5/:beta", "j1/050:Alpha"}}}) {
    PageQuery q(TSTCOST, TC_KEYJOBLINE.index);
    const int job = q.join(TSTJOB, TJ_KEYJOBID.index, {{0, jobField, {}}}, c.inner, c.many);
    ASSERT_EQ(job, 1);
    q.read(0, jobField);
    q.read(0, TSTCOST.meta().findField("CostCode"));
    q.read(job, field("Name"));
    auto show = [](const std::vector<std::int64_t>&) {
      return std::string(TC.JobID.clipped()) + "/" + std::string(TC.CostCode.clipped()) + ":" + std::string(TJ.Name.clipped());
    };
    std::vector<std::string> got = all(q, 2, show);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.rows) << c.what;
    std::int64_t n = 0;
    ASSERT_TRUE(q.count(n));
    EXPECT_EQ(n, static_cast<std::int64_t>(c.rows.size())) << c.what;
  }
  for (const JoinCase& c : std::vector<JoinCase>{
           {"first line", false, false, {"J1:050", "J2:100", "j3:", "J4:", "J5:", "J6:", "J7:"}},
           {"every line", false, true, {"J1:050", "J1:100", "J2:100", "j3:", "J4:", "J5:", "J6:", "J7:"}},
           {"every line, inner", true, true, {"J1:050", "J1:100", "J2:100", "J5:"}}}) {
    PageQuery q(TSTJOB, TJ_KEYJOBID.index);
    const int lines = q.join(TSTCOST, TC_KEYJOBCODE.index, {{0, field("JobID"), {}}}, c.inner, c.many);
    ASSERT_EQ(lines, 1);
    q.read(0, field("JobID"));
    q.read(lines, TSTCOST.meta().findField("CostCode"));
    for (int page : {1, 3}) {
      EXPECT_EQ(all(q, page, [](const std::vector<std::int64_t>&) {
                  return std::string(TJ.JobID.clipped()) + ":" + std::string(TC.CostCode.clipped());
                }),
                c.rows)
          << c.what << " page " << page;
    }
  }
}

TEST_P(PageQueryTest, JoinsSqlCannotMatchAreRefused) {
  PageQuery q(TSTCOST, TC_KEYJOBLINE.index);
  // a number against the job's text id; a 30-character name into a 10-character id
  EXPECT_EQ(q.join(TSTJOB, TJ_KEYJOBID.index, {{0, TSTCOST.meta().findField("LineNo"), {}}}, false, false), -1);
  PageQuery named(TSTJOB, TJ_KEYJOBID.index);
  EXPECT_EQ(named.join(TSTCOST, TC_KEYJOBCODE.index, {{0, field("Name"), {}}}, false, false), -1);
  EXPECT_EQ(q.join(TSTJOB, TJ_KEYJOBID.index, {{-1, -1, PageQuery::text("j2")}}, false, false), 1);
  q.read(1, field("Name"));
  std::vector<std::string> names = all(q, 10, [](const std::vector<std::int64_t>&) { return std::string(TJ.Name.clipped()); });
  EXPECT_EQ(names, std::vector<std::string>(5, "gamma"));
}

struct FilterCase {
  const char* filter;
  const char* rest;  // what stays for memory
};

// Each filter gives the rows the expression engine gives over the same
// table; the parts SQL decides exactly go there, the rest stays in memory.
TEST_P(PageQueryTest, FiltersDecideAsTheExpressionDoes) {
  std::uint8_t flag = 1;
  std::int32_t wanted = 2;
  std::string who = "*7*", blank, padded = "*7* ";
  rt::MapBinder locals;
  locals.add("Flag", flag).add("Wanted", wanted).add("Who", who).add("Blank", blank).add("Padded", padded);
  const std::map<std::string, rt::Value> values{{"Flag", rt::Value(std::int64_t{flag})},
                                                {"Wanted", rt::Value(std::int64_t{wanted})},
                                                {"Who", rt::Value(who)},
                                                {"Blank", rt::Value(blank)},
                                                {"Padded", rt::Value(padded)}};
  const LocalValue local = [&](const std::string& name, rt::Value& out) {
    const auto it = values.find(name);
    if (it == values.end()) return false;
    out = it->second;
    return true;
  };
  for (const FilterCase& c : std::vector<FilterCase>{
           {"TJ:Status = 1", ""},
           {"(TJ:Status=Flag OR TJ:Status=Wanted) AND NOT TJ:Started >= 40", ""},
           {"TJ:Status NOT= 1 AND TJ:Started =< 20", ""},
           {"TJ:Name = 'beta'", ""},
           {"TJ:Name <> 'O''Brien' AND TJ:Name = 'alpha  '", ""},
           {"TJ:Contract > 100", ""},
           {"TJ:Contract >= 0 AND TJ:Contract < 10000", ""},
           {"INSTRING(Who, TJ:Notes, 1, 1)", ""},
           {"((INSTRING(Who,TJ:Notes,1,1) OR TJ:Status = 2) AND TJ:Started > 10)", ""},
           {"INSTRING(Blank, TJ:Notes, 1, 1) OR TJ:Status = 0", "(INSTRING(Blank, TJ:Notes, 1, 1) OR TJ:Status = 0)"},
           {"INSTRING(Padded, TJ:Notes)", "(INSTRING(Padded, TJ:Notes))"},
           {"TJ:Status = 1 AND TJ:Name ~= 'BETA'", "(TJ:Name ~= 'BETA')"},
           {"TJ:Status = 1 AND UPPER(TJ:Name) = 'BETA'", "(UPPER(TJ:Name) = 'BETA')"},
           {"TJ:Name < 'a'", "(TJ:Name < 'a')"},
           {"TJ:Name = 1 OR TJ:Status = 1", "(TJ:Name = 1 OR TJ:Status = 1)"},
           {"TJ:Ratio = 0 AND TJ:Status = 1", "(TJ:Ratio = 0)"},
       }) {
    SCOPED_TRACE(c.filter);
    PageQuery q(TSTJOB, TJ_KEYJOBID.index);
    const std::string rest = translateFilter(q, c.filter, local);
    EXPECT_EQ(rest, c.rest);
    q.readAll(0);
    RecordBinder binder(&locals);
    std::string err;
    std::unique_ptr<rt::Expression> inMemory;
    if (!rest.empty()) {
      inMemory = rt::Expression::compile(rest, binder, err);
      ASSERT_TRUE(inMemory) << err;
    }
    const std::vector<std::string> got = all(q, 3, [&](const std::vector<std::int64_t>& ids) {
      return !inMemory || inMemory->test() ? id(ids) : std::string();
    });
    std::vector<std::string> viaSql;
    for (const auto& g : got)
      if (!g.empty()) viaSql.push_back(g);
    auto whole = rt::Expression::compile(c.filter, binder, err);
    ASSERT_TRUE(whole) << err;
    std::vector<std::string> viaEngine;
    SET(TJ_KEYJOBID);
    for (NEXT(TSTJOB); !rt::ERRORCODE(); NEXT(TSTJOB))
      if (whole->test()) viaEngine.push_back(std::string(TJ.JobID.clipped()));
    rt::clearError();
    EXPECT_EQ(viaSql, viaEngine);
  }
}

// A filter's OR of comparisons on another key's columns leaves the page to
// the list's own key: the file's planner, taking each branch's index, would
// read every row they give and sort them all for each page.
TEST_P(PageQueryTest, AnOrOfTheFilterKeepsTheKeyOrder) {
  if (server()) GTEST_SKIP() << "the server's planner counts the rows";
  const char* const filter = "(TJ:Started = 10 OR TJ:Started = 30) AND TJ:Status <> 2";
  PageQuery q(TSTJOB, TJ_KEYJOBID.index);
  ASSERT_EQ(translateFilter(q, filter, {}), "");
  q.read(0, field("JobID"));
  for (bool resume : {false, true}) {
    auto plan = Connection::current()->prepareOnce("EXPLAIN QUERY PLAN " + q.sql(resume));
    ASSERT_TRUE(plan) << q.sql(resume);
    std::string details;
    while (plan->step() == Stmt::Row) details += std::string(plan->textAt(3)) + "; ";
    EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << q.sql(resume) << " -> " << details;
    EXPECT_NE(details.find("TSTJOB_KEYJOBID"), std::string::npos) << details;
  }
  // J1 and J6 started on 10, J5 and j3 on 30; none has status 2
  EXPECT_EQ(all(q, 2, id), (std::vector<std::string>{"J1", "j3", "J5", "J6"}));
}

// Sort items in SQL order the rows as their values order them, ties in key
// order; what SQL cannot order is refused.
TEST_P(PageQueryTest, SortItemsOrderAsTheirValues) {
  struct SortCase {
    std::vector<std::pair<const char*, bool>> items;
    std::vector<std::string> rows;
  };
  for (const SortCase& c : std::vector<SortCase>{
           {{{"UPPER(TJ:Name)", false}}, {"J1", "J7", "j3", "J4", "J5", "J2", "J6"}},
           {{{"TJ:Name", true}}, {"J2", "J5", "J7", "J6", "j3", "J4", "J1"}},
           {{{"TJ:Contract", true}, {"TJ:JobID", false}}, {"J5", "J4", "j3", "J7", "J1", "J6", "J2"}},
           {{{"TJ:Status", false}, {"TJ:Started", true}}, {"J4", "J1", "J7", "j3", "J5", "J6", "J2"}}}) {
    PageQuery q(TSTJOB, TJ_KEYJOBID.index);
    for (const auto& [item, desc] : c.items) {
      std::string sql;
      ASSERT_TRUE(translateSortItem(q, item, sql)) << item;
      q.orderBy(sql, desc);
    }
    q.read(0, field("JobID"));
    EXPECT_EQ(all(q, 2, id), c.rows) << c.items[0].first;
  }
  PageQuery q(TSTJOB, TJ_KEYJOBID.index);
  std::string sql;
  EXPECT_FALSE(translateSortItem(q, "TJ:Name & TJ:JobID", sql));
  EXPECT_FALSE(translateSortItem(q, "UPPER(TJ:Status)", sql));
  EXPECT_FALSE(translateSortItem(q, "TC:CostCode", sql));
}

TLY_BOTH_BACKENDS(PageQueryTest);

}  // namespace
