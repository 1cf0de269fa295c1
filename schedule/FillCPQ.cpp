/*
 * Reads a job's activities and prerequisites, computes its critical path and leaves the rows in
 * the shared queue. FillCPQ drives this: it empties the queue, reads the network, steps the run
 * from the window's timer, then stores the rows and reports problems. The run refers to the
 * network instead of copying it, so the network must stay alive until the rows are stored and
 * reported. A user stop or a cycle sets the caller's stop flag, and while that is set FillCPQ
 * returns at once.
 */
#include "schedule/FillCPQ.h"


#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "data/tables/JCACT.h"
#include "data/tables/JCACTPRE.h"
#include "data/tables/JCHEADER.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc {

namespace {

std::size_t gSlice = 2000;

// Statements of the calling thread's connection, prepared once per connection.
struct ScheduleStatements {
  // Id of the connection both statements were prepared on. It is set only after both succeed, so a
  // failed prepare is tried again at the next call.
  std::uint64_t connection = 0;
  db::Stmt* activities = nullptr;
  db::Stmt* prerequisites = nullptr;
};
thread_local ScheduleStatements tStatements;

ScheduleStatements* statements() {
  db::Connection* c = db::Connection::current();
  if (!c) return nullptr;
  // A statement belongs to the connection that prepared it, so a change of connection drops both
  // pointers and prepares anew.
  if (tStatements.connection != c->id()) {
    const db::ManagerScope files{Access_JCACT, Access_JCACTPRE};
    tStatements = {};
    // Sorted here rather than by SQLite: cheaper for a whole job.
    tStatements.activities = c->prepare(
        "SELECT \"ActivityID\", \"Description\", \"CurrentDuration\", \"TempSort\", \"Number\", \"Sort\", rowid"
        " FROM \"JCACT\" WHERE " + db::nocaseEquals("\"JobID\"", "?1"));
    // A prerequisite row belongs to the activity that waits.
    tStatements.prerequisites = c->prepare(
        "SELECT p.\"ActivityID\", p.\"PrerequisiteID\", p.rowid FROM \"JCACT\" a JOIN \"JCACTPRE\" p"
        " ON p.\"ActivityID\" = a.\"ActivityID\" WHERE " + db::nocaseEquals("a.\"JobID\"", "?1"));
    if (!tStatements.activities || !tStatements.prerequisites) return nullptr;
    tStatements.connection = c->id();
  }
  return &tStatements;
}

std::string text(db::Stmt* st, int col) {
  return std::string(st->textAt(col));
}

std::string listOf(const schedule::CriticalPathRun& run, const std::vector<std::uint32_t>& ids) {
  std::string s;
  for (std::uint32_t id : ids) s += (s.empty() ? "" : " -> ") + run.nameOf(id);
  return s;
}

// The prerequisites the computation left out of a job's network (by company
// and job) when it was last computed: the user hears of them once, when they
// first come, not at every recalculation of the same network.
bool NewLeftOut(const std::string& job, const std::string& leftOut) {
  static std::mutex m;
  static std::map<std::string, std::string> told;
  std::lock_guard lock(m);
  // A job not seen before starts with an empty text, so a network with nothing left out tells
  // nothing. The text is replaced each time: once the problems are gone, the same ones coming back
  // count as new.
  std::string& last = told[job];
  const bool fresh = last != leftOut;
  last = leftOut;
  return fresh;
}

// What the user must know about prerequisites the computation could not use.
void ReportProblems(const schedule::CriticalPathRun& run, const std::string& job) {
  // The left-out rows become one text to compare, such as m12>7;i9>3; where m marks a missing
  // activity and i an implied prerequisite. Cycles are not part of it and are reported at every
  // run.
  std::string leftOut;
  for (const auto& p : run.missing()) leftOut += "m" + std::to_string(p.activity) + ">" + std::to_string(p.prerequisite) + ";";
  for (const auto& p : run.implied()) leftOut += "i" + std::to_string(p.activity) + ">" + std::to_string(p.prerequisite) + ";";
  const bool tell = NewLeftOut(job, leftOut);
  for (const auto& p : run.missing()) {
    if (!tell) break;
    ui::MESSAGE("The activity " + run.nameOf(p.activity) + " has the prerequisite " + run.nameOf(p.prerequisite) +
                    ", which is not an activity of this job.|The prerequisite is left out of the critical path.",
                "Missing Prerequisite Activity", ui::Icon::Exclamation);
  }
  if (tell && !run.implied().empty()) {
    std::string lines;
    for (const auto& p : run.implied())
      lines += "|" + run.nameOf(p.prerequisite) + " before " + run.nameOf(p.activity);
    ui::MESSAGE("These prerequisites already follow from other prerequisites and were left out of the"
                " computation (they change no date):" +
                    lines + "||Only the nearest prerequisite of an activity needs to be assigned.",
                "Redundant Prerequisites", ui::Icon::Information);
  }
  if (run.state() == schedule::RunState::Cycle && run.nodeCycle()) {
    ui::MESSAGE("The critical path cannot be computed: these activities share events so that each one ends where the"
                " next one starts, in a circle:|" +
                    listOf(run, run.cycle()) +
                    "||This comes from activities with some but not all prerequisites in common. Give them the same"
                    " prerequisites, or add an activity between them.",
                "Circular Prerequisites", ui::Icon::Exclamation);
  } else if (run.state() == schedule::RunState::Cycle) {
    // The first name is repeated at the end to close the circle, so cycle() must not be empty
    // here.
    ui::MESSAGE("The prerequisites of these activities form a circle, so the critical path cannot be computed:|" +
                    listOf(run, run.cycle()) + " -> " + run.nameOf(run.cycle().front()) +
                    "||Remove one of these prerequisites in the activity form.",
                "Circular Prerequisites", ui::Icon::Exclamation);
  }
}

}  // namespace

// A slice of zero would let step() make no progress, so it becomes 1.
void SetCriticalPathSlice(std::size_t items) { gSlice = items ? items : 1; }
std::size_t CriticalPathSlice() { return gSlice; }

schedule::Network ReadJobNetwork(std::string_view jobId) {
  schedule::Network net;
  ScheduleStatements* s = statements();
  if (!s) return net;
  const std::string job(rt::clipView(jobId));
  // Saved order: by saved position, then as the rows were written.
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, schedule::Activity>> acts;
  s->activities->bindText(1, job);
  // The loop also ends when a step fails, so the network may be partial; FillCPQ asks its
  // ReadScope about that.
  while (s->activities->step() == db::Stmt::Row) {
    schedule::Activity a;
    a.id = static_cast<std::uint32_t>(s->activities->int64At(0));
    a.description = text(s->activities, 1);
    a.duration = static_cast<std::uint32_t>(s->activities->int64At(2));
    a.sort = static_cast<std::uint32_t>(s->activities->int64At(3));
    a.number = text(s->activities, 4);
    // The row id breaks ties between equal saved positions: (10, 4) sorts before (10, 9).
    acts.push_back({{s->activities->int64At(5), s->activities->int64At(6)}, std::move(a)});
  }
  s->activities->reset();
  std::sort(acts.begin(), acts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  net.activities.reserve(acts.size());
  for (auto& a : acts) net.activities.push_back(std::move(a.second));
  std::vector<std::pair<std::int64_t, schedule::Prerequisite>> pres;
  s->prerequisites->bindText(1, job);
  while (s->prerequisites->step() == db::Stmt::Row)
    pres.push_back({s->prerequisites->int64At(2),
                    {static_cast<std::uint32_t>(s->prerequisites->int64At(0)),
                     static_cast<std::uint32_t>(s->prerequisites->int64At(1))}});
  s->prerequisites->reset();
  std::sort(pres.begin(), pres.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  net.prerequisites.reserve(pres.size());
  for (const auto& p : pres) net.prerequisites.push_back(p.second);
  return net;
}

void StoreCriticalPath(const schedule::CriticalPathRun& run) {
  // The lock is held from the emptying to the last row, so that nobody else holding it finds a
  // half-filled queue.
  auto lock = CPQ.lock();
  CPQ.free();
  for (const CpqRow& r : run.rows()) {
    static_cast<CpqRow&>(CPQ) = r;
    CPQ.add();
  }
  // After a stop or a cycle the former span stays.
  if (run.state() == schedule::RunState::Done) ScheduleSpanDays = run.spanDays();
}

bool FillCPQ(ui::Window& window, std::uint8_t& stopFlag) {
  if (stopFlag) return false;
  window.display();
  std::optional<ui::BusyCursor> busy(std::in_place);
  {
    // Emptied before the read, so that a failed read leaves no rows of an earlier job. The lock
    // ends with this block and is not held while the run waits for the timer.
    auto lock = CPQ.lock();
    CPQ.free();
  }
  const db::ReadScope reads;
  const schedule::Network network = ReadJobNetwork(JCH.JobID.view());
  // A schedule of the rows up to a failure would pass for the job's.
  if (!reads.whole()) return false;
  schedule::CriticalPathRun run(network);
  bool stopped = false;
  // A job that fits in one slice ends here without touching the timer.
  if (!run.step(gSlice)) {
    // The rest waits for the window's timer, so that the user can stop it.
    const int timer = window.timer();
    window.setTimer(1);
    while (window.accept()) {
      if (window.event() == ui::Event::Timer) {
        if (run.step(gSlice)) break;
      } else if (window.event() == ui::Event::CloseWindow || window.event() == ui::Event::CloseDown) {
        // A close request during the run is taken as a stop of the computation, and the window
        // stays.
        window.keepOpen();
        stopped = true;
        break;
      }
    }
    window.setTimer(timer);
  }
  if (stopped) {
    // The busy cursor ends before a message waits for the user.
    busy.reset();
    ui::MESSAGE("Critical Path shouldn't take more than a few moments to process.  Problems|arise when an activity is"
                " assigned a prerequisite activity improperly.||EXAMPLE:  Consider three consecutive activities A, B,"
                " and C.  (where A must|be finished before B is started and B must be finished before C is started)|"
                "During setup it is a common mistake to include both A and B as prerequisite|activities to C when only"
                " B should be assigned.",
                "Exit Critical Path Processing");
    // Only a stop during the chain search has an activity to point at; in other states the second
    // message is left out.
    if (run.state() == schedule::RunState::Chaining && run.lastChainActivity() != 0) {
      CpqRow last;
      for (const CpqRow& r : run.rows())
        if (r.QActivityID == run.lastChainActivity()) last = r;
      ui::MESSAGE("Possible problem in " + last.QDescription.str());
    }
    stopFlag = 1;
    // The rows are stored as far as they were computed, still in saved order, since QSort order
    // comes only with Done.
    StoreCriticalPath(run);
    return false;
  }
  StoreCriticalPath(run);
  busy.reset();
  // The company path is part of the key because two companies can use the same job id.
  ReportProblems(run, db::Company::path() + "|" + std::string(JCH.JobID.clip()));
  // A cycle leaves the rows in the queue untimed. The flag keeps later calls from computing and
  // reporting it again until the caller clears it.
  if (run.state() == schedule::RunState::Cycle) {
    stopFlag = 1;
    return false;
  }
  window.display();
  return true;
}

}  // namespace tlyjc
