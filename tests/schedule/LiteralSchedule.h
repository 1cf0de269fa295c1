/*
 * Computes a schedule in phases that all work on one list of rows, the saved activities in order.
 * The rows are filled first, then event nodes are numbered from the starting activities outwards,
 * and the forward pass gives each node its time. Start, end and the F mark follow from those
 * times, and a backward search over the recorded links turns one chain of F rows into C. The last
 * phase fills in the end node, labels, span and sort order, and must stay last because the earlier
 * ones read end node 0 as "no successor". A single step counter spans the phases, and when it runs
 * out the caller gets no result and can ask which phase was running.
 */
#pragma once
// The schedule computation written out step by step as the scheduling rules
// describe it: queues searched linearly, an activity handled once per path
// that reaches it, the forward pass repeated until no node moves. Slow and
// unguarded (a cycle runs until the step bound), it is the yardstick the
// engine is held to on networks where the rules end.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/CriticalPathEngine.h"

namespace literal {

// The phase that ran out of steps last.
inline int& hungIn() {
  // Starts at 0 and is set only when a run gives up. A run that succeeds does not reset it, so it
  // must be read straight after a nullopt.
  static int p = 0;
  return p;
}

struct Result {
  std::vector<CpqRow> rows;
  std::uint32_t span = 0;
};

// nullopt when `stepBound` steps were not enough.
inline std::optional<Result> compute(const tlyjc::schedule::Network& net, long stepBound = 2000000) {
  using tlyjc::schedule::Prerequisite;
  long steps = 0;
  int phase = 2;
  auto tick = [&] {
    if (++steps <= stepBound) return true;
    hungIn() = phase;
    return false;
  };
  std::vector<CpqRow> cpq;
  // Returns null for an id outside the network. The pointers stay valid because cpq stops growing
  // after phase 1 and is sorted only at the very end.
  auto row = [&](std::uint32_t id) -> CpqRow* {
    for (auto& r : cpq)
      if (r.QActivityID == id) return &r;
    return nullptr;
  };
  // Any pair counts, even one whose prerequisite is not in the network.
  auto hasPre = [&](std::uint32_t id) {
    return std::any_of(net.prerequisites.begin(), net.prerequisites.end(),
                       [&](const Prerequisite& p) { return p.activity == id; });
  };
  // Phase 1.
  std::uint32_t start = 0;
  std::vector<std::uint32_t> activityQue;
  for (const auto& a : net.activities) {
    // The first activity without prerequisites is handled at once and the others wait in the
    // queue. Since 0 means that none was found yet, no activity may have id 0.
    if (start == 0 && !hasPre(a.id)) start = a.id;
    else if (start != 0 && !hasPre(a.id)) activityQue.push_back(a.id);
    CpqRow r;
    r.QActivityID = a.id;
    r.QDescription = a.description;
    r.QDuration = a.duration;
    r.QSort = a.sort;
    r.QNumber = a.number;
    cpq.push_back(r);
  }
  // Phase 2.
  struct Link { std::uint32_t node, pre, post; };
  std::vector<Link> links;
  // The same pair is met again on each path that reaches it, so repeats are dropped while the
  // order of first discovery is kept.
  auto addLink = [&](std::uint32_t node, std::uint32_t pre, std::uint32_t post) {
    for (const auto& l : links)
      if (l.node == node && l.pre == pre && l.post == post) return;
    links.push_back({node, pre, post});
  };
  // Node 0 is the common start, and in QNode2 it also means "no end node yet". New nodes therefore
  // begin at 1.
  std::uint32_t counter = 0;
  std::uint32_t m = start;
  for (;;) {
    if (!tick()) return std::nullopt;
    for (const Prerequisite& p : net.prerequisites) {  // rows of successors of m, in row order
      if (p.prerequisite != m) continue;
      const std::uint32_t u = p.activity;
      CpqRow* ru = row(u);
      // The node between m and u is u's start node if it has one, otherwise m's end node,
      // otherwise a new one. With A>B and A>C, B gets node 1 and C reuses it as the end of A.
      std::uint32_t node = ru && ru->QNode1 != 0 ? ru->QNode1 : 0;
      if (CpqRow* rm = row(m)) {
        if (node == 0) node = rm->QNode2 != 0 ? rm->QNode2 : ++counter;
        rm->QNode2 = node;
      }
      addLink(node, m, u);
      if (ru) ru->QNode1 = node;
      activityQue.push_back(u);
      // The other prerequisites of u end in the same node unless they already have one. An implied
      // pair breaks this: with A>B, B>C and A>C, C gets node 1 from A, and B, which starts at node
      // 1, is made to end there as well.
      for (const Prerequisite& q : net.prerequisites) {
        if (q.activity != u || q.prerequisite == m) continue;
        addLink(node, q.prerequisite, u);
        CpqRow* rx = row(q.prerequisite);
        if (rx && rx->QNode2 == 0) rx->QNode2 = node;
      }
    }
    if (activityQue.empty()) break;
    m = activityQue.front();
    activityQue.erase(activityQue.begin());
  }
  // Phase 3.
  phase = 3;
  const std::uint32_t lastNode = counter + 1;
  std::vector<std::pair<std::uint32_t, long>> offsets{{0, 0}};
  auto offset = [&](std::uint32_t node) -> long* {
    for (auto& o : offsets)
      if (o.first == node) return &o.second;
    return nullptr;
  };
  std::vector<std::uint32_t> nodes;
  bool stable = false;
  auto handle = [&](std::uint32_t n) {
    // The time is copied because an activity without an end node writes to node 0 inside this
    // loop. A 10-day one would otherwise push the start of those after it to day 10.
    const long t = *offset(n);
    for (const auto& a : net.activities) {
      CpqRow* r = row(a.id);
      if (r->QNode1 != n) continue;
      long* e = offset(r->QNode2);
      if (!e) {
        if (std::find(nodes.begin(), nodes.end(), r->QNode2) == nodes.end()) nodes.push_back(r->QNode2);
        offsets.push_back({r->QNode2, t + static_cast<long>(r->QDuration)});
      } else if (*e < t + static_cast<long>(r->QDuration)) {
        *e = t + r->QDuration;
        // Node 0 also collects the end time of the activities without a successor. A rise there
        // moves no start, so it does not call for another round.
        if (r->QNode2 != 0) stable = false;
      }
    }
  };
  handle(0);
  // The list grows while it is walked, so the loop goes by index and reads the size anew.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!tick()) return std::nullopt;
    handle(nodes[i]);
  }
  // Node 0 is reset in each round but is not in the list, so activities running straight from
  // start to end no longer count: 10 days beside a chain of 2 + 3 give an end time of 5. If there
  // are no other nodes the loop is skipped, and a single 4-day activity keeps its 4. A node tied
  // into a circle rises every round until the steps run out.
  while (!stable && !nodes.empty()) {
    stable = true;
    *offset(0) = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (!tick()) return std::nullopt;
      handle(nodes[i]);
    }
  }
  // Phase 4 (an end node without a time ends the activity with its duration).
  for (auto& r : cpq) {
    // Rows at node 0 keep start 0, because the time stored for that node is by now the end time.
    if (r.QNode1 != 0 && offset(r.QNode1)) r.QStart = static_cast<std::int32_t>(*offset(r.QNode1));
    long* e = offset(r.QNode2);
    r.QPOC = e ? static_cast<std::int32_t>(*e) : static_cast<std::int32_t>(r.QStart + r.QDuration);
    if (static_cast<long>(r.QStart) + r.QDuration == r.QPOC) r.QLine = "F";
  }
  // Phase 5.
  phase = 5;
  std::vector<std::uint32_t> rejected;
  auto isRejected = [&](std::uint32_t id) { return std::find(rejected.begin(), rejected.end(), id) != rejected.end(); };
  bool marked = false;
  for (std::size_t i = 0; i < cpq.size() && !marked; ++i) {
    // The search begins at activities that have no successor and no float, in saved order, and
    // stops at the first chain that gets through.
    if (cpq[i].QNode2 != 0 || cpq[i].QLine != "F" || isRejected(cpq[i].QActivityID)) continue;
    std::vector<std::uint32_t> chain;
    std::uint32_t current = cpq[i].QActivityID;
    std::uint32_t v = cpq[i].QNode1;
    for (;;) {
      if (!tick()) return std::nullopt;
      if (std::find(chain.begin(), chain.end(), current) == chain.end()) chain.push_back(current);
      std::optional<std::uint32_t> pred;
      for (const auto& l : links) {
        if (l.node != v) continue;
        CpqRow* rp = row(l.pre);
        if (rp && rp->QLine == "F" && !isRejected(l.pre)) {
          pred = l.pre;
          break;
        }
      }
      // A chain is complete when a predecessor begins at node 0, so it has at least two activities
      // and a lone one is never raised to C.
      if (pred && row(*pred)->QNode1 == 0) {
        chain.push_back(*pred);
        for (std::uint32_t id : chain) row(id)->QLine = "C";
        marked = true;
        break;
      }
      if (pred) {
        current = *pred;
        v = row(current)->QNode1;
        continue;
      }
      // A dead end is rejected for the whole search, not just for this chain, and the walk goes
      // back one activity to try its next predecessor.
      rejected.push_back(current);
      chain.pop_back();
      if (chain.empty()) break;
      current = chain.back();
      v = row(current)->QNode1;
    }
  }
  // Phase 6.
  Result res;
  long minStart = 1L << 40, maxEnd = 0;
  for (auto& r : cpq) {
    if (r.QNode2 == 0) r.QNode2 = lastNode;
    r.QDisplay = r.QDescription.clip() + " (" + std::to_string(r.QNode1) + " - " + std::to_string(r.QNode2) + ")";
    minStart = std::min<long>(minStart, r.QStart);
    maxEnd = std::max<long>(maxEnd, r.QPOC);
  }
  res.span = cpq.empty() ? 0 : static_cast<std::uint32_t>(maxEnd - minStart);
  // Rows with equal sort positions keep the saved order.
  std::stable_sort(cpq.begin(), cpq.end(), [](const CpqRow& a, const CpqRow& b) { return a.QSort < b.QSort; });
  res.rows = std::move(cpq);
  return res;
}

}  // namespace literal
