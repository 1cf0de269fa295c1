// The schedule computation over in-memory networks: worked cases, cycles,
// missing and implied prerequisites, wide ids, and the step-by-step rules as
// a yardstick on random networks.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LiteralSchedule.h"
#include "schedule/CriticalPathEngine.h"

namespace {

using tlyjc::schedule::Activity;
using tlyjc::schedule::ComputeCriticalPath;
using tlyjc::schedule::CriticalPathRun;
using tlyjc::schedule::Network;
using tlyjc::schedule::Prerequisite;
using tlyjc::schedule::RunState;

// "A:2 B:3 C:4" (name:duration, saved order) and "A>B B>C" (A before B).
// Ids are base, base+1, ... in the order named; sort positions 1, 2, ...
Network net(const std::string& acts, const std::string& pres, std::uint32_t base = 1,
            std::map<std::string, std::uint32_t>* ids = nullptr) {
  Network n;
  std::map<std::string, std::uint32_t> local;
  auto& id = ids ? *ids : local;
  std::istringstream in(acts);
  std::string tok;
  std::uint32_t next = base, sort = 1;
  while (in >> tok) {
    // Each token needs its colon. Without one, find gives npos, npos + 1 wraps to 0 and stoul is
    // handed the whole token, which throws for a plain name.
    auto colon = tok.find(':');
    Activity a;
    a.description = tok.substr(0, colon);
    a.number = "N" + a.description;
    a.duration = static_cast<std::uint32_t>(std::stoul(tok.substr(colon + 1)));
    a.id = next++;
    a.sort = sort++;
    // Names must be distinct: a repeated name would overwrite the earlier id, and prerequisites
    // would then reach the later activity alone.
    id[a.description] = a.id;
    n.activities.push_back(a);
  }
  std::istringstream ps(pres);
  while (ps >> tok) {
    auto gt = tok.find('>');
    std::string before = tok.substr(0, gt), after = tok.substr(gt + 1);
    Prerequisite p;
    // A known name wins; any other token must be a number and is taken as a raw id. That is how
    // "999>A" can name an activity the network does not hold.
    p.prerequisite = id.count(before) ? id[before] : static_cast<std::uint32_t>(std::stoul(before));
    p.activity = id.count(after) ? id[after] : static_cast<std::uint32_t>(std::stoul(after));
    n.prerequisites.push_back(p);
  }
  return n;
}

// One row as "name node1-node2 start/poc line", e.g. "B 1-2 2/5 C".
std::string show(const CpqRow& r) {
  // A row without a mark ends right after its days, with no trailing blank, as in "B 0-1 0/5".
  std::string line = r.QLine.clip();
  return r.QDescription.clip() + " " + std::to_string(r.QNode1) + "-" + std::to_string(r.QNode2) + " " +
         std::to_string(r.QStart) + "/" + std::to_string(r.QPOC) + (line.empty() ? "" : " " + line);
}
std::string show(const std::vector<CpqRow>& rows) {
  // No rows give an empty string, which is what the empty job expects.
  std::string s;
  for (const auto& r : rows) s += (s.empty() ? "" : ", ") + show(r);
  return s;
}

struct Case {
  const char* name;
  const char* acts;
  const char* pres;
  const char* rows;
  std::uint32_t span;
};

// F belongs to a row whose start plus duration equals its end; C replaces it along one chain from
// the start node to the end node. In "two starts into one" A keeps F because 0 + 1 meets the time
// of its end node, although C behind it has a day to spare (1 + 2 against 4). A single activity
// stays F, as it has no predecessor to form a chain with.
TEST(CriticalPathEngine, WorkedNetworks) {
  // In "merge with float" A and B both end in node 1, whose time is the larger of 5 and 2, so B
  // ends at 5 with 3 days of float and no mark. Of two equal chains of 5 days, the first in saved
  // order is raised to C and the other keeps F. The lone 10-day activity takes the common end time
  // 5 and leaves the span at 5.
  const Case cases[] = {
      {"chain", "A:2 B:3 C:4", "A>B B>C", "A 0-1 0/2 C, B 1-2 2/5 C, C 2-3 5/9 C", 9},
      {"merge with float", "A:5 B:2 C:1", "A>C B>C", "A 0-1 0/5 C, B 0-1 0/5, C 1-2 5/6 C", 6},
      {"two equal chains mark the first", "A:2 B:3 C:3 D:2", "A>B C>D",
       "A 0-1 0/2 C, B 1-3 2/5 C, C 0-2 0/3 F, D 2-3 3/5 F", 5},
      {"lone long activity", "A:10 B:2 C:3", "B>C", "A 0-2 0/5, B 0-1 0/2 C, C 1-2 2/5 C", 5},
      {"single activity", "A:4", "", "A 0-1 0/4 F", 4},
      {"burst and merge", "A:3 B:2 C:4 D:1", "A>B A>C B>D C>D",
       "A 0-1 0/3 C, B 1-2 3/7, C 1-2 3/7 C, D 2-3 7/8 C", 8},
      {"two starts into one", "A:1 B:4 C:2 D:3", "A>C B>D C>D",
       "A 0-1 0/1 F, B 0-2 0/4 C, C 1-2 1/4, D 2-3 4/7 C", 7},
      {"empty job", "", "", "", 0},
  };
  for (const Case& c : cases) {
    auto run = ComputeCriticalPath(net(c.acts, c.pres));
    ASSERT_EQ(run.state(), RunState::Done) << c.name;
    EXPECT_EQ(show(run.rows()), c.rows) << c.name;
    EXPECT_EQ(run.spanDays(), c.span) << c.name;
    // None of these networks holds a pair that a longer path already covers, so nothing may be
    // reported as implied.
    EXPECT_TRUE(run.implied().empty()) << c.name;
  }
}

TEST(CriticalPathEngine, LabelsLateStartAndFloat) {
  auto run = ComputeCriticalPath(net("Excavate:5 Forms:2 Pour:1", "Excavate>Pour Forms>Pour"));
  const auto& rows = run.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].QDisplay.clip(), "Excavate (0 - 1)");
  EXPECT_EQ(rows[2].QDisplay.clip(), "Pour (1 - 2)");
  // Forms: late start QPOC - QDuration = 3, float QPOC - QStart - QDuration = 3.
  EXPECT_EQ(rows[1].QPOC - static_cast<std::int32_t>(rows[1].QDuration), 3);
  // QDuration is cast so that the subtraction is signed; here it is 5 - 0 - 2 = 3.
  EXPECT_EQ(rows[1].QPOC - rows[1].QStart - static_cast<std::int32_t>(rows[1].QDuration), 3);
  EXPECT_EQ(rows[0].QPOC - rows[0].QStart - static_cast<std::int32_t>(rows[0].QDuration), 0);
}

// The sort positions change while the saved order stays A, B, C. Nodes and days therefore match
// the plain chain, and the rows alone are rearranged to positions 10, 20, 30.
TEST(CriticalPathEngine, RowsComeOutInWorkingOrder) {
  Network n = net("A:2 B:3 C:4", "A>B B>C");
  n.activities[0].sort = 30;
  n.activities[1].sort = 10;
  n.activities[2].sort = 20;
  auto run = ComputeCriticalPath(n);
  EXPECT_EQ(show(run.rows()), "B 1-2 2/5 C, C 2-3 5/9 C, A 0-1 0/2 C");
}

// Each case lists its cycle so that every activity comes before the next one and the last comes
// before the first. S, and D in the fourth case, lie outside the cycle and must not be named.
TEST(CriticalPathEngine, CyclesStopWithTheCycleNamedAndRowsUntimed) {
  struct CycleCase {
    const char* name;
    const char* acts;
    const char* pres;
    std::vector<std::string> cycle;  // descriptions, each before the next
  };
  const CycleCase cases[] = {
      {"direct", "S:1 A:2 B:3", "S>A A>B B>A", {"A", "B"}},
      {"itself", "S:1 A:2", "S>A A>A", {"A"}},
      {"three long", "S:1 A:2 B:3 C:4", "A>B B>C C>A", {"A", "B", "C"}},
      {"reachable from the start", "S:1 A:2 B:3 C:4 D:1", "S>A A>B B>C C>A C>D", {"A", "B", "C"}},
      {"every activity", "A:2 B:3", "A>B B>A", {"A", "B"}},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::uint32_t> ids;
    const Network n = net(c.acts, c.pres, 1, &ids);
    CriticalPathRun run(n);
    // Stepping one unit at a time under a bound turns a computation that never ends into a failed
    // assertion instead of a hanging test.
    long steps = 0;
    while (!run.step(1)) ASSERT_LT(++steps, 10000) << c.name << " does not end";
    EXPECT_EQ(run.state(), RunState::Cycle) << c.name;
    std::vector<std::string> names;
    // Ids are turned back into names by searching the map. An id that is not in it adds no name,
    // so the size check below catches it.
    for (auto id : run.cycle())
      for (auto& [k, v] : ids)
        if (v == id) names.push_back(k);
    // The cycle may be named from any of its members.
    ASSERT_EQ(names.size(), c.cycle.size()) << c.name;
    auto at = std::find(names.begin(), names.end(), c.cycle[0]);
    ASSERT_NE(at, names.end()) << c.name;
    // Rotation changes the starting member but not the circular order: B, C, A becomes A, B, C,
    // whereas a cycle reported backwards would still fail.
    std::rotate(names.begin(), at, names.end());
    EXPECT_EQ(names, c.cycle) << c.name;
    // The rows are still there after a cycle, but without nodes, days or a label.
    for (const auto& r : run.rows()) {
      EXPECT_EQ(r.QNode1 + r.QNode2, 0u) << c.name;
      EXPECT_EQ(r.QStart + r.QPOC, 0) << c.name;
      EXPECT_TRUE(r.QDisplay.clip().empty()) << c.name;
    }
  }
}

TEST(CriticalPathEngine, MissingPrerequisiteIsLeftOutAndNamed) {
  Network n = net("A:2 B:3", "A>B 999>A");
  auto run = ComputeCriticalPath(n);
  ASSERT_EQ(run.state(), RunState::Done);
  ASSERT_EQ(run.missing().size(), 1u);
  // The braces hold the activity first and its prerequisite second, so this is activity 1 (A)
  // waiting for 999.
  EXPECT_EQ(run.missing()[0], (Prerequisite{1, 999}));
  // A begins at node 0 on day 0, just as if the pair with 999 had not been given.
  EXPECT_EQ(show(run.rows()), "A 0-1 0/2 C, B 1-2 2/5 C");
  // A known activity is named by its number and description, here "NA" and "A"; an unknown id
  // falls back to the id itself.
  EXPECT_EQ(run.nameOf(1), "NA A");
  EXPECT_EQ(run.nameOf(999), "activity 999");
}

TEST(CriticalPathEngine, IdsAndDaysBeyondSixteenBits) {
  // 131073 shares its low 16 bits with 1 and 65537 with 1 too.
  Network n = net("A:40000 B:3 C:4", "A>B B>C", 65537);
  // C had id 65539 from the base. Its new id must also go into the B>C pair, or that pair would
  // point at an activity that is not there. A and C now agree in their low 16 bits, so ids cut to
  // that width would confuse them.
  n.activities[2].id = 131073;
  n.prerequisites[1].activity = 131073;
  auto run = ComputeCriticalPath(n);
  // The days pass both 16-bit limits that matter for a signed field: 40000 is above 32767, and the
  // sums 40003 and 40007 must come through unchanged.
  EXPECT_EQ(show(run.rows()), "A 0-1 0/40000 C, B 1-2 40000/40003 C, C 2-3 40003/40007 C");
  EXPECT_EQ(run.rows()[2].QActivityID, 131073u);
  EXPECT_EQ(run.spanDays(), 40007u);
}

// A>C says nothing new once A>B and B>C are given. The dates must equal those of the plain chain,
// and the one extra pair must be reported with A as its prerequisite.
TEST(CriticalPathEngine, ImpliedPrerequisitesChangeNoDateAndAreNamed) {
  const Case withPair[] = {
      {"A before B before C, and A before C", "A:2 B:3 C:4", "A>B B>C A>C",
       "A 0-1 0/2 C, B 1-2 2/5 C, C 2-3 5/9 C", 9},
      {"through two steps", "A:1 B:1 C:1 D:5", "A>B B>C C>D A>D",
       "A 0-1 0/1 C, B 1-2 1/2 C, C 2-3 2/3 C, D 3-4 3/8 C", 8},
  };
  for (const Case& c : withPair) {
    std::map<std::string, std::uint32_t> ids;
    const Network n = net(c.acts, c.pres, 1, &ids);
    CriticalPathRun run(n);
    long steps = 0;
    while (!run.step(1)) ASSERT_LT(++steps, 10000) << c.name << " does not end";
    ASSERT_EQ(run.state(), RunState::Done) << c.name;
    EXPECT_EQ(show(run.rows()), c.rows) << c.name;
    EXPECT_EQ(run.spanDays(), c.span) << c.name;
    ASSERT_EQ(run.implied().size(), 1u) << c.name;
    EXPECT_EQ(run.implied()[0].prerequisite, ids["A"]) << c.name;
  }
}

TEST(CriticalPathEngine, StopsPartwayAndKeepsWhatItHas) {
  const Network n = net("A:2 B:3 C:4 D:1", "A>B B>C C>D");
  CriticalPathRun run(n);
  // Two units load two of the four activities, so the run is still in its loading state with two
  // rows. The loop below then finishes the same run rather than starting over.
  EXPECT_FALSE(run.step(2));
  EXPECT_EQ(run.state(), RunState::Loading);
  EXPECT_EQ(run.rows().size(), 2u);
  while (!run.step(1)) {
  }
  EXPECT_EQ(run.state(), RunState::Done);
}

// Random acyclic networks without implied pairs: the engine gives exactly
// what the rules give step by step.
TEST(CriticalPathEngine, MatchesTheRulesStepByStep) {
  // A fixed seed repeats the same sequence of numbers, so a failing trial can be run again by its
  // number.
  std::mt19937 rng(20261216);
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 12);
    std::vector<int> topo(n);
    for (int i = 0; i < n; ++i) topo[i] = i;
    std::shuffle(topo.begin(), topo.end(), rng);
    // Edges only forward in `topo`; then drop every edge another path implies.
    std::vector<std::vector<char>> edge(n, std::vector<char>(n, 0));
    // Here i and j are positions in topo, not activity indexes. Edges lead from an earlier
    // position to a later one, which rules out cycles; each possible edge is drawn with a chance
    // of 30 in 100.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (rng() % 100 < 30) edge[topo[i]][topo[j]] = 1;
    // This closes the edges over paths. The middle point k has to be the outer loop, so that paths
    // through lower points are known before longer ones are built on them.
    std::vector<std::vector<char>> reach = edge;
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if (reach[i][k] && reach[k][j]) reach[i][j] = 1;
    Network net;
    for (int i = 0; i < n; ++i) {
      Activity a;
      // Ids run 1, 8, 15, ..., so an id cannot pass for an index.
      a.id = 1 + static_cast<std::uint32_t>(i) * 7;
      a.description = "Act" + std::to_string(i);
      a.duration = 1 + rng() % 9;
      a.sort = 1 + rng() % 5;  // ties keep the saved order
      net.activities.push_back(a);
    }
    // The saved order is shuffled because it decides which node numbers are given out first and
    // which of two equal chains is marked.
    std::shuffle(net.activities.begin(), net.activities.end(), rng);
    std::vector<Prerequisite> pres;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        if (!edge[i][j]) continue;
        bool implied = false;
        // An edge is implied when some third activity lies on a path between its ends: with 0>1,
        // 1>2 and 0>2, k = 1 drops 0>2. In an acyclic network all such edges can go at once
        // without changing what reaches what.
        for (int k = 0; k < n && !implied; ++k) implied = k != i && k != j && reach[i][k] && reach[k][j];
        if (!implied) pres.push_back({1 + static_cast<std::uint32_t>(j) * 7, 1 + static_cast<std::uint32_t>(i) * 7});
      }
    std::shuffle(pres.begin(), pres.end(), rng);
    net.prerequisites = pres;
    auto expected = literal::compute(net, 20000);
    if (!expected) {
      // The rules never end here: the numbering tied event nodes into a
      // circle (the forward pass rises for ever) or the chain search walks
      // round one. The engine names the first and steps out of the second.
      auto run = ComputeCriticalPath(net);
      // Phase 3 is the forward pass. hungIn is read here because only a run that has just returned
      // nullopt gives it a meaning for this trial.
      if (literal::hungIn() == 3) {
        EXPECT_EQ(run.state(), RunState::Cycle) << "trial " << trial;
        EXPECT_TRUE(run.nodeCycle()) << "trial " << trial;
        EXPECT_FALSE(run.cycle().empty()) << "trial " << trial;
      } else {
        EXPECT_EQ(run.state(), RunState::Done) << "trial " << trial;
      }
      // There are no expected rows to compare, so the trial is not counted.
      continue;
    }
    auto run = ComputeCriticalPath(net);
    ASSERT_EQ(run.state(), RunState::Done) << "trial " << trial;
    ASSERT_EQ(show(run.rows()), show(expected->rows)) << "trial " << trial;
    // show leaves the label out, so it is compared on its own.
    for (std::size_t i = 0; i < run.rows().size(); ++i)
      ASSERT_EQ(run.rows()[i].QDisplay.clip(), expected->rows[i].QDisplay.clip()) << "trial " << trial;
    ASSERT_EQ(run.spanDays(), expected->span) << "trial " << trial;
    EXPECT_TRUE(run.implied().empty());
    ++compared;
  }
  // Trials where the rules do not end are skipped above. This makes sure that at least 301 of the
  // 400 were really compared.
  EXPECT_GT(compared, 300) << compared;
}

}  // namespace
