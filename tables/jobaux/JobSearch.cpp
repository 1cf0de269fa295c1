#include "tables/jobaux/JobSearch.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ChangeMark.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/LibraryFrame.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/ManagedJobs.h"
#include "ui/ListSource.h"
#include "rt/Utf8.h"

namespace tlyjc {

namespace {

// One search at a time: the job queue, the pick list and its position are
// shared by every thread.
std::recursive_mutex gSearchMutex;
// The job table's mark when JOBSEARCHQ was last filled.
rt::Shared<db::ChangeMark> gFilledAt;

const rt::QueueKey<JobSearchRow>& byName() {
  static const rt::QueueKey<JobSearchRow> k{rt::ascNoCase(&JobSearchRow::JobName), rt::asc(&JobSearchRow::JobID)};
  return k;
}

std::string pickRow(const JobSearchRow& r) { return r.JobID.clip() + " - " + r.JobName.clip(); }

}  // namespace

bool JobIdExists(std::string_view id) {
  if (rt::clipView(id).empty()) return false;
  // The alias's buffer is the caller's too: leave it as it was.
  const auto saved = JCH1;
  const rt::ErrorState err = rt::saveError();
  bool found = false;
  {
    const db::ManagerScope files{Relate_JCHEADERALIAS};
    db::CLEAR(JCHEADERALIAS);
    JCH1.JobID = id;
    found = Access_JCHEADERALIAS.TryFetch(JCH1_KEYJOBID) == db::Level::Benign;
    // The key ignores case; an id is the job's only when it matches as typed.
    found = found && JCH1.JobID == rt::FString<10>(id);
  }
  JCH1 = saved;
  rt::restoreError(err);
  return found;
}

JobSearchOutcome SearchJobs(std::string_view typedText, int fieldX, int fieldY) {
  std::lock_guard<std::recursive_mutex> one(gSearchMutex);
  JobSearchOutcome out;
  const std::string typed(rt::clipView(typedText));
  if (typed.empty() || JobIdExists(typed)) return out;

  // 1. The snapshot, refilled when the job table changed since.
  {
    auto lock = JOBSEARCHQ.lock();
    if (JOBSEARCHQ.records() == 0 || db::changeMark(JCHEADERALIAS) != gFilledAt.get()) FILLJOBSEARCHQ();
    else JOBSEARCHQ.sort(data::jobSearchOrder());
  }
  // A manager's user held to his jobs is offered those alone.
  std::optional<std::set<std::string>> managed;
  if (const JobManager m = SignedOnJobManager(); m.limits()) {
    managed = JobsManagedBy(m);
    if (!managed) {
      (CurrentErrors ? *CurrentErrors : db::defaultErrors()).ThrowFile("Reading", "JCHeader");
      managed.emplace();
    }
  }
  const auto offered = [&](const JobSearchRow& r) { return !managed || managed->count(rt::UPPER(r.JobID.clip())); };
  // 2. and 3. Ids beginning with the text as typed, else names holding it.
  std::vector<std::string> found;
  {
    auto lock = JOBSEARCHQ.lock();
    for (std::size_t i = 1; i <= JOBSEARCHQ.records(); ++i) {
      const JobSearchRow& r = JOBSEARCHQ.at(i);
      if (r.JobID.view().substr(0, typed.size()) == typed && offered(r)) found.push_back(pickRow(r));
    }
    if (found.empty()) {
      JOBSEARCHQ.sort(byName());
      const std::string word = rt::UPPER(typed);
      for (std::size_t i = 1; i <= JOBSEARCHQ.records(); ++i) {
        const JobSearchRow& r = JOBSEARCHQ.at(i);
        if (rt::UPPER(r.JobName.view()).find(word) != std::string::npos && offered(r)) found.push_back(pickRow(r));
      }
    }
  }
  {
    auto lock = RXQUEUE.lock();
    RXQUEUE.free();
    for (const auto& line : found) {
      RXQUEUE.Line = line;
      RXQUEUE.add();
    }
  }
  if (found.empty()) {
    out.result = JobSearchResult::NoMatch;
    return out;
  }
  // 4. Several: the pick list under the field.
  if (found.size() > 1) {
    GLO.INCREMENT = (fieldX + 5) + std::min(std::max(fieldY + 30, 0), 999) / 1000.0;
    SELECTJOBBYNAME();
  } else {
    auto lock = RXQUEUE.lock();
    RXQUEUE.get(1);
  }
  // 5. The id part of the row taken.
  std::string line;
  {
    auto lock = RXQUEUE.lock();
    line = RXQUEUE.Line;
  }
  // The id is the row's first JOBIDLEN characters; an id shorter than the
  // company's length ends at the separator, not inside the name.
  std::size_t len = rt::bytesOfChars(line, JOBIDLEN);
  len = std::min(len, line.find(" - "));
  out.jobId = std::string(rt::clipView(line.substr(0, len)));
  out.result = out.jobId.empty() ? JobSearchResult::Cancelled : JobSearchResult::Taken;
  return out;
}

JobSearchOutcome SearchJobsForField(ui::Window& w, int feq, std::string_view typed) {
  const ui::Control* c = w.control(feq);
  int x = w.at.x, y = w.at.y;
  if (c) {
    x += c->at.x;
    y += c->at.y;
  }
  return SearchJobs(typed, x, y);
}

namespace {

// Reads the pick list rows as the list shows them.
class PickListSource : public ui::ListSource {
 public:
  std::vector<std::string> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int) const override {
    return row >= 1 && row <= rowCount() ? rows[static_cast<std::size_t>(row - 1)] : std::string();
  }
};

class PickList : public AuxWindow {
 public:
  PickList() : AuxWindow("SELECTJOBBYNAME$WINDOW", "SelectJobByName") { Ini = nullptr; }
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    F10Control = 0;
    {
      auto lock = RXQUEUE.lock();
      for (std::size_t i = 1; i <= RXQUEUE.records(); ++i) rows_.rows.emplace_back(rt::clipView(RXQUEUE.at(i).Line));
    }
    list_ = feq("?LIST");
    // The whole part is x, the fraction times 1000 is y.
    const double inc = GLO.INCREMENT;
    const int x = static_cast<int>(std::floor(inc));
    const int y = static_cast<int>(std::lround((inc - std::floor(inc)) * 1000));
    const int shown = std::min<int>(static_cast<int>(rows_.rows.size()), 30);
    if (ui::Control* l = window->control(list_)) {
      l->at.h = 8 * std::max(shown, 1);
      window->setRect({x - 4, y - 6, l->at.w, l->at.h});
    }
    window->setList(list_, &rows_);
    Open();
    if (!rows_.rows.empty()) window->selectRow(list_, 1);
    window->select(list_);
    return rv;
  }
  int TakeEvent() override {
    const int ev = window->event();
    if (window->field() == list_ &&
        ((ev == ui::Event::AlertKey && (window->keyCode() == ui::Key::MouseLeft || window->keyCode() == ui::Key::Enter)) ||
         ev == ui::Event::Accepted)) {
      picked_ = window->control(list_)->selected;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }
  int Kill() override {
    auto lock = RXQUEUE.lock();
    if (picked_ >= 1 && RXQUEUE.get(static_cast<std::size_t>(picked_))) {
      Response = classlib::RequestCompleted;
    } else {
      RXQUEUE.free();
      RXQUEUE.clearBuffer();
      Response = classlib::RequestCancelled;
    }
    return AuxWindow::Kill();
  }
  int TakeCloseEvent() override { return classlib::Level::Benign; }

 private:
  PickListSource rows_;
  int list_ = 0;
  int picked_ = 0;
};

}  // namespace

}  // namespace tlyjc

using namespace tlyjc;

extern "C" void FILLJOBSEARCHQ() {
  db::ERRORCLASS* errors = CurrentErrors ? CurrentErrors : &db::defaultErrors();
  const std::string previous = errors->GetProcedureName();
  errors->SetProcedureName("FillJobSearchQ");
  const db::ChangeMark mark = db::changeMark(JCHEADERALIAS);
  bool read = false;
  {
    auto lock = JOBSEARCHQ.lock();
    JOBSEARCHQ.free();
    // Two fields of every active, open job, in job-id order.
    const db::ManagerScope files{Relate_JCHEADERALIAS};
    const auto rows = db::readColumns(JCH1_KEYJOBID, {"JobID", "JobName"}, {{"Active", 1}, {"Closed", 0}});
    read = rows.has_value();
    if (!read) errors->ThrowFile("Reading", "JCHeader");
    if (read)
      for (const auto& row : *rows) {
        JOBSEARCHQ.JobID = row[0].toText();
        JOBSEARCHQ.JobName = row[1].toText();
        JOBSEARCHQ.Active = 1;
        JOBSEARCHQ.add();
      }
  }
  // A list that could not be read is filled again at the next search.
  if (read) gFilledAt.set(mark);
  errors->SetProcedureName(previous);
}

extern "C" void SELECTJOBBYNAME() {
  PickList w;
  w.Run();
}
