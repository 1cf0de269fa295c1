// Walks with writes inside: a write parks the walk and the next NEXT or
// PREVIOUS resumes after the row it stood on, so every row is visited once,
// in key order, however the rows around it change.
#include <functional>
#include <string>
#include <vector>

#include "DbFixture.h"

using namespace db;

namespace {

// J1's lines repeat full keys that differ only in case or not at all, so a
// resume must order equal keys by row id and compare texts as the key does.
struct Line {
  const char *job, *code, *type;
};
constexpr Line kLines[] = {
    {"J0", "100", "L"},                                                                     // J0/1
    {"J1", "a300", "L"}, {"J1", "b100", "L"}, {"J1", "B200", "L"}, {"J1", "b100", "L"},  // J1/1..4
    {"J1", "b100", "M"}, {"J1", "A300", "L"}, {"J1", "B100", "L"},                       // J1/5..7
    {"J2", "100", "L"},                                                                     // J2/1
};
// Their order along KEYJOBCODE (job, code, type; no case; then row id).
const std::vector<std::string> kKeyOrder = {"J0/1", "J1/1", "J1/6", "J1/2", "J1/4", "J1/7", "J1/5", "J1/3", "J2/1"};

std::string lineId() { return std::string(TC.JobID.clipped()) + "/" + std::to_string(TC.LineNo); }

void addLine(const char* job, const char* code, const char* type) {
  CLEAR(TC);
  TC.JobID = job;
  TC.CostCode = code;
  TC.CostType = type;
  ADD(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << " " << rt::FILEERROR();
}

std::vector<std::string> reversed(std::vector<std::string> v) { return {v.rbegin(), v.rend()}; }

// Walks `key` one way, calling `atRow` on each row; stops at the end (33)
// or when the walk repeats itself past any sensible length.
std::vector<std::string> walkWith(const Key& key, bool forward, const std::function<std::string()>& id,
                                  const std::function<void(const std::string&)>& atRow) {
  File& f = key.file();
  SET(key);
  std::vector<std::string> seen;
  for (;;) {
    forward ? NEXT(f) : PREVIOUS(f);
    if (rt::ERRORCODE()) {
      EXPECT_EQ(rt::ERRORCODE(), 33) << rt::FILEERROR();
      break;
    }
    seen.push_back(id());
    if (seen.size() > 200) break;
    atRow(seen.back());
  }
  return seen;
}

// What each line's budget is, in key order.
std::vector<std::string> budgets() {
  std::vector<std::string> out;
  SET(TC_KEYJOBCODE);
  for (NEXT(TSTCOST); !rt::ERRORCODE(); NEXT(TSTCOST)) out.push_back(lineId() + "=" + TC.Budget.value().toString());
  return out;
}

class WalkWriteTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    OPEN(TSTCOST);
    for (const Line& l : kLines) addLine(l.job, l.code, l.type);
  }
};

struct WriteCase {
  const char* name;
  bool forward;
  bool inTransaction;
  std::function<void(const std::string&)> atRow;
  std::vector<std::string> visits;
  std::int64_t rowsAfter;
};

void putBudgetOne(const std::string&) {
  TC.Budget = rt::Decimal(1);
  PUT(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
}

void deleteIt(const std::string&) {
  DELETE(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
}

// At J1/2 (b100 L): a row of the same full key (after it by row id), one
// equal to rows already passed, one between later keys, one before all of J1.
void addAroundJ1Line2(const std::string& at) {
  if (at != "J1/2") return;
  addLine("J1", "b100", "L");  // J1/8
  addLine("J1", "a300", "L");  // J1/9
  addLine("J1", "B150", "L");  // J1/10
  addLine("J1", "A000", "L");  // J1/11
}

// A key text written back in another case keeps the row's place.
void recaseCode(const std::string&) {
  std::string code(TC.CostCode.clipped());
  for (char& c : code) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
  TC.CostCode = code;
  PUT(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
}

}  // namespace

TEST_P(WalkWriteTest, EveryRowOnceInKeyOrderWhateverIsWrittenOnTheWay) {
  const std::vector<WriteCase> cases = {
      {"put each row", true, false, putBudgetOne, kKeyOrder, 9},
      {"put each row, backward", false, false, putBudgetOne, reversed(kKeyOrder), 9},
      {"put each row in a transaction", true, true, putBudgetOne, kKeyOrder, 9},
      {"put each row's code in another case", true, false, recaseCode, kKeyOrder, 9},
      {"put each row's code in another case, backward", false, true, recaseCode, reversed(kKeyOrder), 9},
      {"delete each row", true, false, deleteIt, kKeyOrder, 0},
      {"delete each row, backward, in a transaction", false, true, deleteIt, reversed(kKeyOrder), 0},
      {"add rows ahead and behind",
       true,
       false,
       addAroundJ1Line2,
       {"J0/1", "J1/1", "J1/6", "J1/2", "J1/4", "J1/7", "J1/8", "J1/5", "J1/10", "J1/3", "J2/1"},
       13},
      {"add rows ahead and behind, backward, in a transaction",
       false,
       true,
       addAroundJ1Line2,
       {"J2/1", "J1/3", "J1/5", "J1/7", "J1/4", "J1/2", "J1/9", "J1/6", "J1/1", "J1/11", "J0/1"},
       13},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on the fixture's rows as they were.
    EMPTY(TSTCOST);
    for (const Line& l : kLines) addLine(l.job, l.code, l.type);
    if (c.inTransaction) {
      LOGOUT(5, TSTCOST);
      ASSERT_EQ(rt::ERRORCODE(), 0);
    }
    EXPECT_EQ(walkWith(TC_KEYJOBCODE, c.forward, lineId, c.atRow), c.visits);
    if (c.inTransaction) COMMIT();
    EXPECT_EQ(RECORDS(TSTCOST), c.rowsAfter);
  }
}

// Each row written once: a row visited twice would have been written twice.
TEST_P(WalkWriteTest, EachRowIsWrittenOnce) {
  SET(TC_KEYJOBCODE);
  int steps = 0;
  for (NEXT(TSTCOST); !rt::ERRORCODE() && ++steps < 100; NEXT(TSTCOST)) {
    TC.Budget = TC.Budget.value() + rt::Decimal(1);
    PUT(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  std::vector<std::string> want;
  for (const std::string& id : kKeyOrder) want.push_back(id + "=1.00");
  EXPECT_EQ(budgets(), want);
}

// A walk of one job from its start, as procedures walk a job's lines,
// writing each: it ends at the next job.
TEST_P(WalkWriteTest, WalkOfOneJobFromItsStart) {
  CLEAR(TC);
  TC.JobID = "j1";
  SET(TC_KEYJOBCODE, TC_KEYJOBCODE);
  std::vector<std::string> seen;
  while (seen.size() < 100) {
    NEXT(TSTCOST);
    if (rt::ERRORCODE() || TC.JobID != "J1") break;
    seen.push_back(lineId());
    TC.Budget = rt::Decimal(2);
    PUT(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"J1/1", "J1/6", "J1/2", "J1/4", "J1/7", "J1/5", "J1/3"}));
}

// Every shape of key (one component or several, unique or not, no case, a
// descending component, blank rows left out): a walk writing each row it
// meets visits what a walk writing nothing visits, both ways.
TEST_P(WalkWriteTest, KeysOfEveryShapeWalkAlikeWithAndWithoutWrites) {
  OPEN(TSTJOB);
  const char* names[] = {"beta", "Alpha", "beta", "gamma", "ALPHA", "Beta"};
  const int started[] = {30, 10, 30, 20, 10, 0};
  for (int i = 0; i < 6; ++i) addJob("J" + std::to_string(i), names[i], started[i]);
  // A line with a blank code, left out of the OPT key's walk.
  addLine("J3", "", "L");
  auto jobId = [] { return std::string(TJ.JobID.clipped()); };
  auto putJob = [](const std::string&) {
    TJ.Contract = rt::Decimal(5);
    PUT(TSTJOB);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  };
  auto putLine = [](const std::string&) {
    TC.Budget = rt::Decimal(5);
    PUT(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  };
  auto nothing = [](const std::string&) {};
  for (const Key* k : {&TJ_KEYJOBID, &TJ_KEYNAME, &TJ_KEYSTARTED})
    for (bool forward : {true, false}) {
      SCOPED_TRACE(std::string("TSTJOB key ") + std::to_string(k->index) + (forward ? " forward" : " backward"));
      const auto plain = walkWith(*k, forward, jobId, nothing);
      EXPECT_EQ(plain.size(), 6u);
      EXPECT_EQ(walkWith(*k, forward, jobId, putJob), plain);
    }
  for (const Key* k : {&TC_KEYJOBLINE, &TC_KEYJOBCODE, &TC_KEYCODE})
    for (bool forward : {true, false}) {
      SCOPED_TRACE(std::string("TSTCOST key ") + std::to_string(k->index) + (forward ? " forward" : " backward"));
      const auto plain = walkWith(*k, forward, lineId, nothing);
      EXPECT_EQ(plain.size(), k == &TC_KEYCODE ? 9u : 10u);
      EXPECT_EQ(walkWith(*k, forward, lineId, putLine), plain);
    }
  // The descending key's order itself: latest start first, then the id.
  EXPECT_EQ(walkWith(TJ_KEYSTARTED, true, jobId, putJob),
            (std::vector<std::string>{"J0", "J2", "J3", "J1", "J4", "J5"}));
}

TLY_BOTH_BACKENDS(WalkWriteTest);
