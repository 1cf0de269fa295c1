#pragma once
// The schedule computation over one job's activities and prerequisites, kept
// in memory: event nodes of an activity-on-arrow network, a forward pass over
// the nodes, the no-float flag, one critical chain and the labels. Durations
// and offsets are whole calendar days after the construction start.
//
// It runs in steps so that a window can drive it from its timer and stop it:
//
//   CriticalPathRun run(network);
//   while (!run.step(51)) { ... let the window breathe ... }
//   for (const CpqRow& r : run.rows()) ...
//
// Before numbering it leaves out prerequisites that name an activity outside
// the job, and those already implied by another path (A before B before C
// and also A before C: the direct pair changes no date but would make the
// node numbering tie B's start and end together). A prerequisite cycle, or a
// cycle among the numbered event nodes, stops the run with the rows untimed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "schedule/CriticalPathQueue.h"

namespace tlyjc::schedule {

struct Activity {
  std::uint32_t id = 0;
  std::string description;
  std::uint32_t duration = 0;  // current duration, days
  std::uint32_t sort = 0;      // working position (becomes QSort)
  std::string number;
};

// `prerequisite` must be finished before `activity` starts.
struct Prerequisite {
  std::uint32_t activity = 0;
  std::uint32_t prerequisite = 0;
  bool operator==(const Prerequisite&) const = default;
};

struct Network {
  std::vector<Activity> activities;        // in saved-position order
  std::vector<Prerequisite> prerequisites;  // in the order the rows were written
};

// Lists of indexes by key, kept flat: build() takes (key, item) pairs and
// keeps their order within a key.
class FlatLists {
 public:
  void build(std::size_t keys, const std::vector<std::pair<std::size_t, std::size_t>>& pairs);
  std::span<const std::size_t> operator[](std::size_t key) const {
    return key + 1 < start_.size() ? std::span<const std::size_t>(items_.data() + start_[key], start_[key + 1] - start_[key])
                                   : std::span<const std::size_t>();
  }
  void clear() { start_.clear(), items_.clear(); }

 private:
  std::vector<std::size_t> start_, items_;
};

enum class RunState {
  Loading,     // rows being added
  Checking,    // prerequisites being checked
  Numbering,   // event nodes
  Timing,      // forward pass
  Flagging,    // start, end and no-float flag
  Chaining,    // the critical chain
  Finishing,   // labels, span, order
  Done,
  Cycle,       // stopped: a cycle among the prerequisites or the nodes
};

class CriticalPathRun {
 public:
  // `network` must outlive the run.
  explicit CriticalPathRun(const Network& network);
  CriticalPathRun(const CriticalPathRun&) = delete;
  CriticalPathRun& operator=(const CriticalPathRun&) = delete;

  // Handles up to `items` items of work; true once the run has ended
  // (Done or Cycle).
  bool step(std::size_t items);
  // Runs to the end in one go.
  void runToEnd();

  RunState state() const { return state_; }
  bool finished() const { return state_ == RunState::Done || state_ == RunState::Cycle; }

  // The queue rows: in saved order while the run goes on, in QSort order
  // once it is Done.
  const std::vector<CpqRow>& rows() const { return rows_; }
  std::uint32_t spanDays() const { return span_; }

  // Activity ids of one cycle, in prerequisite order (each one is a
  // prerequisite of the next, the last of the first); empty without a cycle.
  const std::vector<std::uint32_t>& cycle() const { return cycle_; }
  // The cycle lies among the event nodes the numbering gave the activities
  // (each activity of it ends where the next one starts), not among the
  // prerequisites themselves.
  bool nodeCycle() const { return nodeCycle_; }
  // Prerequisite rows left out because one side is not an activity of the job.
  const std::vector<Prerequisite>& missing() const { return missing_; }
  // Prerequisite rows left out because another path implies them.
  const std::vector<Prerequisite>& implied() const { return implied_; }
  // The activity the chain search read last (for the stop message), 0 if none.
  std::uint32_t lastChainActivity() const;

  // How an activity is named in messages: its number and description.
  std::string nameOf(std::uint32_t activityId) const;

 private:
  void load(std::size_t& budget);
  void check();
  void number(std::size_t& budget);
  void time(std::size_t& budget);
  void flag();
  void chain(std::size_t& budget);
  void finish();
  void addLink(std::uint32_t node, std::size_t pre);
  bool findPrerequisiteCycle();
  std::vector<std::size_t> findImplied();
  bool numberNodes(std::size_t& budget);

  const Network& net_;
  RunState state_ = RunState::Loading;
  std::vector<CpqRow> rows_;
  std::uint32_t span_ = 0;
  std::vector<std::uint32_t> cycle_;
  bool nodeCycle_ = false;
  std::vector<Prerequisite> missing_;
  std::vector<Prerequisite> implied_;

  // Activities by index (saved order); prerequisites as index lists.
  std::size_t loaded_ = 0;
  FlatLists successors_;     // by prerequisite index, in row order
  FlatLists prerequisites_;  // by activity index, in row order
  // Numbering.
  std::vector<std::size_t> fifo_;
  std::size_t fifoHead_ = 0;
  std::vector<char> queued_;
  std::uint32_t counter_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> links_;  // (node, PreAct) in insertion order
  FlatLists linksAt_;                                      // by node: PreAct indexes
  FlatLists pairOf_;  // by activity: the pair of each prerequisite
  std::vector<char> touched_;                       // its links are made
  // Timing.
  std::vector<std::int64_t> nodeTime_;  // -1: not reached
  std::vector<std::uint32_t> topo_;
  FlatLists startingAt_;  // by node: activities
  std::size_t topoPos_ = 0;
  std::int64_t finishAtZero_ = 0;
  bool anyNodeReached_ = false;
  // Chaining.
  std::size_t chainRow_ = 0;
  std::vector<char> rejected_;
  std::vector<char> onChain_;
  std::vector<std::size_t> chainStack_;
  std::size_t chainCurrent_ = SIZE_MAX;
  std::size_t lastRead_ = SIZE_MAX;
  bool chainActive_ = false;
};

// Runs the whole computation at once; the run keeps a copy of the network.
struct NetworkHolder {
  Network network;
};
class CriticalPathResult : private NetworkHolder, public CriticalPathRun {
 public:
  explicit CriticalPathResult(Network n) : NetworkHolder{std::move(n)}, CriticalPathRun(network) { runToEnd(); }
  CriticalPathResult(const CriticalPathResult&) = delete;
  CriticalPathResult& operator=(const CriticalPathResult&) = delete;
};
CriticalPathResult ComputeCriticalPath(Network network);

}  // namespace tlyjc::schedule
