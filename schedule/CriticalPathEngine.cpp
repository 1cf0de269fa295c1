#include "schedule/CriticalPathEngine.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "rt/Strings.h"

namespace tlyjc::schedule {

namespace {

constexpr std::size_t kNone = SIZE_MAX;

}  // namespace

void FlatLists::build(std::size_t keys, const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  start_.assign(keys + 1, 0);
  for (const auto& [k, v] : pairs) ++start_[k + 1];
  for (std::size_t k = 0; k < keys; ++k) start_[k + 1] += start_[k];
  items_.resize(pairs.size());
  std::vector<std::size_t> at(start_.begin(), start_.end() - 1);
  for (const auto& [k, v] : pairs) items_[at[k]++] = v;
}

CriticalPathRun::CriticalPathRun(const Network& network) : net_(network) {
  rows_.reserve(net_.activities.size());
}

bool CriticalPathRun::step(std::size_t items) {
  std::size_t budget = std::max<std::size_t>(items, 1);
  while (budget > 0 && !finished()) {
    switch (state_) {
      case RunState::Loading: load(budget); break;
      case RunState::Checking: check(); --budget; break;
      case RunState::Numbering: number(budget); break;
      case RunState::Timing: time(budget); break;
      case RunState::Flagging: flag(); --budget; break;
      case RunState::Chaining: chain(budget); break;
      case RunState::Finishing: finish(); --budget; break;
      case RunState::Done:
      case RunState::Cycle: break;
    }
  }
  return finished();
}

void CriticalPathRun::runToEnd() {
  while (!step(SIZE_MAX / 2)) {
  }
}

std::uint32_t CriticalPathRun::lastChainActivity() const {
  return lastRead_ == kNone || lastRead_ >= net_.activities.size() ? 0 : net_.activities[lastRead_].id;
}

std::string CriticalPathRun::nameOf(std::uint32_t activityId) const {
  for (const Activity& a : net_.activities) {
    if (a.id != activityId) continue;
    std::string number(rt::clipView(a.number)), description(rt::clipView(a.description));
    if (!number.empty() && !description.empty()) return number + " " + description;
    if (!number.empty()) return number;
    if (!description.empty()) return description;
    break;
  }
  return "activity " + std::to_string(activityId);
}

// Phase 1: one row per activity, in saved order.
void CriticalPathRun::load(std::size_t& budget) {
  while (budget > 0 && loaded_ < net_.activities.size()) {
    const Activity& a = net_.activities[loaded_++];
    CpqRow r;
    r.QActivityID = a.id;
    r.QDescription = a.description;
    r.QDuration = a.duration;
    r.QSort = a.sort;
    r.QNumber = a.number;
    rows_.push_back(r);
    --budget;
  }
  if (loaded_ == net_.activities.size()) state_ = RunState::Checking;
}

// Leaves out the prerequisites that cannot take part, finds cycles and the
// pairs another path implies, and queues the activities without
// prerequisites for numbering.
void CriticalPathRun::check() {
  const std::size_t n = net_.activities.size();
  std::unordered_map<std::uint32_t, std::size_t> index;
  index.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) index.emplace(net_.activities[i].id, i);

  // (activity, prerequisite, row) of the usable rows; the same pair twice
  // numbers alike, so only its first row counts.
  struct Pair {
    std::size_t a, q, row;
  };
  std::vector<Pair> pairs;
  pairs.reserve(net_.prerequisites.size());
  for (std::size_t r = 0; r < net_.prerequisites.size(); ++r) {
    const Prerequisite& p = net_.prerequisites[r];
    auto a = index.find(p.activity), q = index.find(p.prerequisite);
    if (a == index.end() || q == index.end()) {
      missing_.push_back(p);
      continue;
    }
    pairs.push_back({a->second, q->second, r});
  }
  std::vector<std::size_t> byPair(pairs.size());
  for (std::size_t i = 0; i < byPair.size(); ++i) byPair[i] = i;
  std::sort(byPair.begin(), byPair.end(), [&](std::size_t x, std::size_t y) {
    const Pair &px = pairs[x], &py = pairs[y];
    return px.a != py.a ? px.a < py.a : px.q != py.q ? px.q < py.q : px.row < py.row;
  });
  std::vector<char> keep(pairs.size(), 1);
  for (std::size_t i = 1; i < byPair.size(); ++i)
    if (pairs[byPair[i]].a == pairs[byPair[i - 1]].a && pairs[byPair[i]].q == pairs[byPair[i - 1]].q)
      keep[byPair[i]] = 0;
  auto build = [&] {
    std::vector<std::pair<std::size_t, std::size_t>> succ, pre, pairOf;
    succ.reserve(pairs.size());
    pre.reserve(pairs.size());
    pairOf.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (!keep[i]) continue;
      succ.emplace_back(pairs[i].q, pairs[i].a);
      pre.emplace_back(pairs[i].a, pairs[i].q);
      pairOf.emplace_back(pairs[i].a, i);
    }
    successors_.build(n, succ);
    prerequisites_.build(n, pre);
    pairOf_.build(n, pairOf);
  };
  build();
  if (findPrerequisiteCycle()) {
    state_ = RunState::Cycle;
    return;
  }
  const std::vector<std::size_t> implied = findImplied();
  if (!implied.empty()) {
    for (std::size_t i : implied) {
      keep[i] = 0;
      implied_.push_back(net_.prerequisites[pairs[i].row]);
    }
    build();
  }
  pairOf_.clear();
  queued_.assign(n, 0);
  touched_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (prerequisites_[i].empty()) {
      fifo_.push_back(i);
      queued_[i] = 1;
    }
  }
  links_.reserve(pairs.size());
  state_ = RunState::Numbering;
}

bool CriticalPathRun::findPrerequisiteCycle() {
  const std::size_t n = net_.activities.size();
  std::vector<char> colour(n, 0);  // 0 new, 1 on the path, 2 done
  std::vector<std::size_t> parent(n, kNone);
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // (node, next successor)
  for (std::size_t s = 0; s < n; ++s) {
    if (colour[s]) continue;
    stack.emplace_back(s, 0);
    colour[s] = 1;
    while (!stack.empty()) {
      auto& [v, next] = stack.back();
      if (next < successors_[v].size()) {
        std::size_t w = successors_[v][next++];
        if (colour[w] == 1) {
          // v is reached from w along the path: w -> ... -> v -> w.
          std::vector<std::size_t> path;
          for (std::size_t x = v; x != w; x = parent[x]) path.push_back(x);
          path.push_back(w);
          std::reverse(path.begin(), path.end());
          for (std::size_t x : path) cycle_.push_back(net_.activities[x].id);
          return true;
        }
        if (colour[w] == 0) {
          colour[w] = 1;
          parent[w] = v;
          stack.emplace_back(w, 0);
        }
      } else {
        colour[v] = 2;
        stack.pop_back();
      }
    }
  }
  return false;
}

// A pair (u, p) is implied when p is an ancestor of another prerequisite of
// u. Ancestor sets are bits over topological positions, one block of
// positions at a time, so memory stays at (activities x block) bits and the
// activities placed before a block are skipped for it.
std::vector<std::size_t> CriticalPathRun::findImplied() {
  const std::size_t n = net_.activities.size();
  std::vector<std::size_t> found;
  bool any = false;
  for (std::size_t u = 0; u < n && !any; ++u) any = prerequisites_[u].size() > 1;
  if (!any) return found;
  std::vector<std::size_t> indeg(n, 0), order, pos(n, 0);
  order.reserve(n);
  for (std::size_t u = 0; u < n; ++u) indeg[u] = prerequisites_[u].size();
  for (std::size_t u = 0; u < n; ++u)
    if (!indeg[u]) order.push_back(u);
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t w : successors_[order[i]])
      if (--indeg[w] == 0) order.push_back(w);
  for (std::size_t i = 0; i < n; ++i) pos[order[i]] = i;

  constexpr std::size_t kWords = 64;
  constexpr std::size_t kBlock = kWords * 64;
  std::vector<std::uint64_t> anc(n * kWords);
  for (std::size_t base = 0; base < n; base += kBlock) {
    // Rows of the activities from `base` on in topological order.
    std::fill(anc.begin(), anc.begin() + static_cast<std::ptrdiff_t>((n - base) * kWords), 0);
    auto bits = [&](std::size_t u) { return &anc[(pos[u] - base) * kWords]; };
    for (std::size_t i = base; i < n; ++i) {
      const std::size_t u = order[i];
      std::uint64_t* mine = bits(u);
      for (std::size_t q : prerequisites_[u]) {
        if (pos[q] < base) continue;
        const std::uint64_t* theirs = bits(q);
        for (std::size_t w = 0; w < kWords; ++w) mine[w] |= theirs[w];
        if (pos[q] < base + kBlock) mine[(pos[q] - base) / 64] |= 1ULL << ((pos[q] - base) % 64);
      }
    }
    for (std::size_t i = base; i < n; ++i) {
      const std::size_t u = order[i];
      const auto& pres = prerequisites_[u];
      if (pres.size() < 2) continue;
      for (std::size_t k = 0; k < pres.size(); ++k) {
        const std::size_t p = pres[k];
        if (pos[p] < base || pos[p] >= base + kBlock) continue;
        const std::size_t bit = pos[p] - base;
        for (std::size_t q : pres) {
          if (q == p || pos[q] <= pos[p]) continue;
          if (bits(q)[bit / 64] >> (bit % 64) & 1ULL) {
            found.push_back(pairOf_[u][k]);
            break;
          }
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

void CriticalPathRun::addLink(std::uint32_t node, std::size_t pre) { links_.emplace_back(node, pre); }

// Phase 2: every activity is handled once, in the order the numbering queue
// first reaches it (handling it again would change nothing). A successor's
// start node never changes once set, so all the links that end at it are
// made the first time one of its prerequisites reaches it.
void CriticalPathRun::number(std::size_t& budget) {
  while (budget > 0 && fifoHead_ < fifo_.size()) {
    const std::size_t m = fifo_[fifoHead_++];
    --budget;
    CpqRow& rm = rows_[m];
    for (std::size_t u : successors_[m]) {
      CpqRow& ru = rows_[u];
      std::uint32_t node = ru.QNode1;
      if (node == 0) node = rm.QNode2 != 0 ? rm.QNode2 : ++counter_;
      rm.QNode2 = node;
      ru.QNode1 = node;
      if (!queued_[u]) {
        queued_[u] = 1;
        fifo_.push_back(u);
      }
      if (touched_[u]) continue;
      touched_[u] = 1;
      addLink(node, m);
      for (std::size_t x : prerequisites_[u]) {
        if (x == m) continue;
        addLink(node, x);
        if (rows_[x].QNode2 == 0) rows_[x].QNode2 = node;
      }
    }
  }
  if (fifoHead_ == fifo_.size()) {
    touched_.clear();
    linksAt_.build(static_cast<std::size_t>(counter_) + 1, links_);
    links_.clear();
    if (!numberNodes(budget)) state_ = RunState::Cycle;
  }
}

namespace {

// The nodes the forward pass reaches from node 0 along the activities that
// start at each; edges into node 0 never count.
std::vector<char> nodesReachedFromStart(const FlatLists& out, const std::vector<CpqRow>& rows, std::size_t nodes) {
  std::vector<char> reached(nodes, 0);
  std::vector<std::uint32_t> stack{0};
  reached[0] = 1;
  while (!stack.empty()) {
    std::uint32_t v = stack.back();
    stack.pop_back();
    for (std::size_t a : out[v]) {
      std::uint32_t e = rows[a].QNode2;
      if (e != 0 && !reached[e]) {
        reached[e] = 1;
        stack.push_back(e);
      }
    }
  }
  return reached;
}

// How many activities from reached nodes end at each node.
std::vector<std::size_t> inDegrees(const FlatLists& out, const std::vector<CpqRow>& rows,
                                   const std::vector<char>& reached) {
  std::vector<std::size_t> indeg(reached.size(), 0);
  for (std::size_t v = 0; v < reached.size(); ++v) {
    if (!reached[v]) continue;
    for (std::size_t a : out[v])
      if (rows[a].QNode2 != 0) ++indeg[rows[a].QNode2];
  }
  return indeg;
}

// The activities of a cycle, in their order: a node left with predecessors
// lies on or behind a cycle, so the walk goes back along unfinished
// predecessors until one repeats. Empty when the walk meets no repeat.
std::vector<std::uint32_t> cycleOfUnfinished(const FlatLists& out, const std::vector<CpqRow>& rows,
                                             const std::vector<char>& reached, const std::vector<std::size_t>& indeg) {
  const std::size_t nodes = reached.size();
  std::vector<std::vector<std::size_t>> in(nodes);
  for (std::size_t v = 0; v < nodes; ++v) {
    if (!reached[v]) continue;
    for (std::size_t a : out[v])
      if (rows[a].QNode2 != 0 && indeg[rows[a].QNode2] > 0 && (v == 0 || indeg[v] > 0))
        in[rows[a].QNode2].push_back(a);
  }
  std::uint32_t v = 0;
  for (std::size_t i = 1; i < nodes; ++i)
    if (reached[i] && indeg[i] > 0) {
      v = static_cast<std::uint32_t>(i);
      break;
    }
  std::vector<std::size_t> seenAt(nodes, kNone);
  std::vector<std::size_t> path;  // activities, walked backwards
  while (seenAt[v] == kNone) {
    seenAt[v] = path.size();
    std::size_t a = kNone;
    for (std::size_t c : in[v])
      if (rows[c].QNode1 != 0) {
        a = c;
        break;
      }
    if (a == kNone) break;
    path.push_back(a);
    v = rows[a].QNode1;
  }
  std::vector<std::uint32_t> cycle;
  if (seenAt[v] != kNone) {
    for (std::size_t i = path.size(); i > seenAt[v]; --i) cycle.push_back(rows[path[i - 1]].QActivityID);
  }
  return cycle;
}

}  // namespace

// Orders the nodes the forward pass reaches from node 0; false (with the
// cycle named) when they hold a cycle, which would make the times rise for
// ever. Edges into node 0 (activities without successors) never count.
bool CriticalPathRun::numberNodes(std::size_t&) {
  const std::size_t nodes = static_cast<std::size_t>(counter_) + 1;
  {
    std::vector<std::pair<std::size_t, std::size_t>> starts;
    starts.reserve(rows_.size());
    for (std::size_t a = 0; a < rows_.size(); ++a) starts.emplace_back(rows_[a].QNode1, a);
    startingAt_.build(nodes, starts);
  }
  const auto& out = startingAt_;
  nodeTime_.assign(nodes, -1);
  const std::vector<char> reached = nodesReachedFromStart(out, rows_, nodes);
  std::vector<std::size_t> indeg = inDegrees(out, rows_, reached);
  topo_.clear();
  topo_.push_back(0);
  for (std::size_t i = 0; i < topo_.size(); ++i)
    for (std::size_t a : out[topo_[i]]) {
      std::uint32_t e = rows_[a].QNode2;
      if (e != 0 && --indeg[e] == 0) topo_.push_back(e);
    }
  std::size_t reachedCount = 0;
  for (char r : reached) reachedCount += r;
  if (topo_.size() == reachedCount) {
    anyNodeReached_ = reachedCount > 1;
    nodeTime_[0] = 0;
    topoPos_ = 0;
    state_ = RunState::Timing;
    return true;
  }
  const std::vector<std::uint32_t> cycle = cycleOfUnfinished(out, rows_, reached, indeg);
  nodeCycle_ = true;
  cycle_.insert(cycle_.end(), cycle.begin(), cycle.end());
  for (CpqRow& r : rows_) {
    r.QNode1 = 0;
    r.QNode2 = 0;
  }
  return false;
}

// Phase 3: the earliest time of every reached node (longest path from node
// 0), and the common finish that node 0 collects.
void CriticalPathRun::time(std::size_t& budget) {
  while (budget > 0 && topoPos_ < topo_.size()) {
    const std::uint32_t v = topo_[topoPos_++];
    --budget;
    const std::int64_t t = nodeTime_[v];
    for (std::size_t a : startingAt_[v]) {
      const std::uint32_t e = rows_[a].QNode2;
      const std::int64_t f = t + rows_[a].QDuration;
      if (e != 0) {
        if (nodeTime_[e] < f) nodeTime_[e] = f;
      } else if (v != 0 || !anyNodeReached_) {
        if (finishAtZero_ < f) finishAtZero_ = f;
      }
    }
  }
  if (topoPos_ == topo_.size()) {
    nodeTime_[0] = finishAtZero_;
    startingAt_.clear();
    state_ = RunState::Flagging;
  }
}

// Phase 4.
void CriticalPathRun::flag() {
  for (CpqRow& r : rows_) {
    if (r.QNode1 != 0 && nodeTime_[r.QNode1] >= 0) r.QStart = static_cast<std::int32_t>(nodeTime_[r.QNode1]);
    const std::int64_t end = nodeTime_[r.QNode2];
    // An end node the pass never reached has no time: the activity then ends
    // with its own duration.
    r.QPOC = static_cast<std::int32_t>(end >= 0 ? end : static_cast<std::int64_t>(r.QStart) + r.QDuration);
    if (static_cast<std::int64_t>(r.QStart) + r.QDuration == r.QPOC) r.QLine = "F";
  }
  rejected_.assign(rows_.size(), 0);
  onChain_.assign(rows_.size(), 0);
  chainRow_ = 0;
  state_ = RunState::Chaining;
}

// Phase 5: one critical chain, searched backward from the end activities in
// saved order through the node links; dead ends are rejected for good.
void CriticalPathRun::chain(std::size_t& budget) {
  auto pushCurrent = [&](std::size_t a) {
    if (!onChain_[a]) {
      onChain_[a] = 1;
      chainStack_.push_back(a);
    }
  };
  while (budget > 0) {
    if (!chainActive_) {
      while (chainRow_ < rows_.size()) {
        const CpqRow& r = rows_[chainRow_];
        if (r.QNode2 == 0 && r.QLine == "F" && !rejected_[chainRow_]) break;
        ++chainRow_;
      }
      if (chainRow_ >= rows_.size()) {
        state_ = RunState::Finishing;
        return;
      }
      chainActive_ = true;
      chainCurrent_ = chainRow_++;
      lastRead_ = chainCurrent_;
    }
    --budget;
    const std::size_t cur = chainCurrent_;
    pushCurrent(cur);
    const std::uint32_t v = rows_[cur].QNode1;
    std::size_t pred = kNone;
    {
      for (std::size_t x : linksAt_[v]) {
        lastRead_ = x;
        // A predecessor already on the chain would send the search round in
        // circles: it counts as no way on.
        if (rows_[x].QLine == "F" && !rejected_[x] && !onChain_[x]) {
          pred = x;
          break;
        }
      }
    }
    if (pred != kNone && rows_[pred].QNode1 == 0) {
      pushCurrent(pred);
      for (std::size_t a : chainStack_) rows_[a].QLine = "C";
      state_ = RunState::Finishing;
      return;
    }
    if (pred != kNone) {
      chainCurrent_ = pred;
      continue;
    }
    rejected_[cur] = 1;
    onChain_[chainStack_.back()] = 0;
    chainStack_.pop_back();
    if (chainStack_.empty()) {
      chainActive_ = false;
      continue;
    }
    chainCurrent_ = chainStack_.back();
  }
}

// Phase 6.
void CriticalPathRun::finish() {
  const std::uint32_t lastNode = counter_ + 1;
  std::int64_t minStart = INT64_MAX, maxEnd = INT64_MIN;
  for (CpqRow& r : rows_) {
    if (r.QNode2 == 0) r.QNode2 = lastNode;
    r.QDisplay = r.QDescription.clip() + " (" + std::to_string(r.QNode1) + " - " + std::to_string(r.QNode2) + ")";
    minStart = std::min<std::int64_t>(minStart, r.QStart);
    maxEnd = std::max<std::int64_t>(maxEnd, r.QPOC);
  }
  span_ = rows_.empty() || maxEnd < minStart ? 0 : static_cast<std::uint32_t>(maxEnd - minStart);
  std::stable_sort(rows_.begin(), rows_.end(), [](const CpqRow& a, const CpqRow& b) { return a.QSort < b.QSort; });
  linksAt_.clear();
  state_ = RunState::Done;
}

CriticalPathResult ComputeCriticalPath(Network network) { return CriticalPathResult(std::move(network)); }

}  // namespace tlyjc::schedule
