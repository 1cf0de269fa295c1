// The search window: one job, budget line or cost code found by any part of
// its id, its description or (jobs) its address.
#include "tables/lookups/SearchJob.h"

#include <algorithm>

#include "classlib/Constants.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "frame/BrowseListHelpers.h"
#include "frame/HandOver.h"
#include "rt/Strings.h"
#include "siblings/SelectBrowse.h"
#include "tables/jobaux/ManagedJobs.h"
#include "tables/lookups/ColumnValues.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "tables/lookups/StripedList.h"
#include "ui/Events.h"
#include "ui/ListFormatText.h"

namespace tlyjc {

// One queue serves the whole library, so FillSearchCandidates() and Search() each hold its lock
// while they work on it.
rt::SharedQueue<SearchCandidateRow> SearchCandidateQueue;

namespace {

// The column order matches the cells Search() pushes: id, name, address.
constexpr const char* kJobColumns = "60L(2)|M*~Job ID~L@s10@120L(2)|M*~Job Name~@s60@240L(2)|*~Address~@s200@";

// The search text is built from the queue's own fields after assignment, so it holds the id and
// description as cut to their field widths, the same text the list shows. The caller must hold the
// queue's lock, since the fields filled here are the shared row buffer.
void addCandidate(std::string_view id, std::string_view description, std::string_view address, bool withAddress) {
  auto& q = SearchCandidateQueue;
  q.SQITEMID = id;
  q.SQDESCRIPTION = description;
  q.SQADDRESS = address;
  std::string search = std::string(q.SQITEMID.clipped()) + " " + std::string(q.SQDESCRIPTION.clipped());
  if (withAddress) search += " " + std::string(q.SQADDRESS.clipped());
  q.SQSEARCHSTRING = search;
  q.add();
}

}  // namespace

std::string JobSearchAddress(std::string_view address, std::string_view address2, std::string_view city,
                             std::string_view state, std::string_view zip) {
  // For example, "12 Oak St", a blank second line, "Reno", "NV" and "89501" give "12 Oak St, Reno,
  // NV 89501"; the blank part adds no comma.
  std::string a(rt::clipView(address));
  for (std::string_view part : {address2, city, state})
    if (!rt::clipView(part).empty()) a = std::string(rt::clipView(a)) + ", " + std::string(rt::clipView(part));
  return std::string(rt::clipView(a)) + " " + std::string(rt::clipView(zip));
}

std::string FillSearchCandidates(std::string_view modeText) {
  const std::string mode(rt::clipView(modeText));
  // Held until the function returns, so nobody who takes the lock sees the queue half filled.
  auto lock = SearchCandidateQueue.lock();
  SearchCandidateQueue.free();
  // Candidates missing what could not be read are not offered.
  const LookupReads reads;
  // Ends each mode. One failed read empties the whole queue rather than leaving a partial list,
  // yet the title is still answered, so the window opens under the right name with no rows.
  const auto offered = [&](const char* title) {
    if (!reads.allReadOrTold()) SearchCandidateQueue.free();
    return std::string(title);
  };
  if (mode == "Job") {
    const bool active = SearchJobShowActive.get() != 0, inactive = SearchJobShowInactive.get() != 0,
               closed = SearchJobShowClosed.get() != 0;
    const JobManager manager = SignedOnJobManager();
    // Only the columns shown are read; the caller's job buffer stays as it was.
    const auto rows = db::readColumns(JCH_KEYJOBID,
                                      {"JobID", "JobName", "Address", "Address2", "City", "State", "Zip", "Active", "Closed",
                                       "PMList", "SuperList"},
                                      {});
    for (const auto& r : RowsOrNone(rows)) {
      const bool isActive = r[7].toInt() != 0, isClosed = r[8].toInt() != 0;
      // The three tests are independent, and a job must pass all that apply. An active job that is
      // also closed shows only when both the active and the closed flags are set; with active 1
      // and closed 0 it is skipped.
      if ((!active && isActive) || (!inactive && !isActive) || (!closed && isClosed)) continue;
      // Applies only when the signed-on user is limited to managed jobs; columns 9 and 10 are
      // PMList and SuperList in the list read above.
      if (manager.limits() && !manager.manages(r[9].toText(), r[10].toText())) continue;
      const std::string id = ColumnText(r[0]);
      // A row without an id cannot be offered, because a blank result tells the caller that
      // nothing was chosen.
      if (id.empty()) continue;
      addCandidate(id, ColumnText(r[1]),
                   JobSearchAddress(ColumnText(r[2]), ColumnText(r[3]), ColumnText(r[4]), ColumnText(r[5]), ColumnText(r[6])), true);
    }
    return offered("Search the Job File");
  }
  if (mode == "Budget") {
    // The job's lines by their job id, bound as a value: no text of the job
    // id ever becomes part of a filter.
    const auto rows = db::readColumns(JCC_KEYJOBID, {"EntryMask", "Description"}, {{"JobID", rt::Value(JCH.JobID.clip())}});
    for (const auto& r : RowsOrNone(rows)) {
      const std::string mask = ColumnText(r[0]);
      if (mask.empty()) continue;
      // The description is cut to 60 characters, the width of its queue field. No address is
      // given, so the search text is the mask and the description.
      addCandidate(mask, rt::SUB(ColumnText(r[1]), 1, 60), {}, false);
    }
    return offered("Search the Budget File");
  }
  if (mode == "Code") {
    const auto rows = db::readColumns(JCD_KEYCOSTCODE, {"CostCode", "Description"}, {});
    for (const auto& r : RowsOrNone(rows)) {
      const std::string code = ColumnText(r[0]);
      if (code.empty()) continue;
      addCandidate(code, rt::SUB(ColumnText(r[1]), 1, 60), {}, false);
    }
    return offered("Search the Cost Code File");
  }
  // An unknown mode leaves the queue emptied and answers no title, so the window keeps its
  // designed one.
  return {};
}

namespace {

// Works in three steps: Init() fills the shared queue once, Search() copies the matching rows into
// shown_, and Choose() takes the id from shown_. Typing a new search therefore reads no table
// again.
class SearchWindow : public classlib::WINDOWMANAGER {
 public:
  SearchWindow() : WINDOWMANAGER("SEARCHJOB$WINDOW", "SearchJob") { UseLibraryObjects(*this); }

  int Init() override {
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CANCEL");
    OkControl = 0;  // OK chooses; there is no record to save
    list_ = feq("?LIST1");
    window->bind("SearchText", searchText_);
    files_.open({Relate_JCCODE, Relate_JCCOST});
    const std::string mode(SearchJobMode.get().clip());
    const std::string title = FillSearchCandidates(mode);
    jobMode_ = mode == "Job";
    if (!title.empty()) window->setTitle(title);
    Open();
    siblings::FollowWindowAroundLists(*this, resizer_);
    // The window keeps a pointer to shown_, so later searches change its rows in place and only
    // announce the change.
    window->setList(list_, &shown_);
    // the job columns are set once the window is open, from their format text
    if (jobMode_) window->setColumns(list_, ui::ColumnsFromFormat(kJobColumns));
    // The search text is still blank here, so this first call lists every candidate.
    Search();
    // Tab from the list lands on OK, which chooses at once.
    window->alert(ui::Key::Tab, list_);
    window->alert(ui::Key::F10);
    LookupFrameSetup frame;
    frame.spellProcedure = 1;
    frame.autoEntrySection = "SearchJob";
    frame.autoEntryControls = {"?SearchText"};
    frame_.Init(*this, frame);
    classlib::ListHelperSetup nav;
    nav.keyboardNavigation = true;
    nav.navigationExcludes = {feq("?OK"), list_};
    helpers_.Init(*this, nav);
    window->select(feq("?SEARCHTEXT"));
    return rv;
  }

  int TakeEvent() override {
    // The frame and the list helpers see each event first, and one they take goes no further.
    if (frame_.TakeEvent() || helpers_.TakeEvent()) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey) {
      const int key = window->keyCode();
      // Tab chooses only from the list; in the other controls it keeps its usual meaning.
      if (key == ui::Key::F10 || (key == ui::Key::Tab && window->field() == list_)) {
        Choose();
        return classlib::Level::Benign;
      }
    }
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?GO") || f == feq("?SEARCHTEXT")) {
      window->update(feq("?SEARCHTEXT"));
      Search();
      return classlib::Level::Benign;
    }
    // A single click only moves the selection; a double click on the list chooses like OK.
    if (f == feq("?OK") || (f == list_ && window->keyCode() == ui::Key::MouseLeft2)) {
      Choose();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int Kill() override {
    frame_.Kill();
    helpers_.Kill();
    files_.close();
    return WINDOWMANAGER::Kill();
  }

 private:
  // The candidates whose search text holds the typed text, any case.
  void Search() {
    // The typed text is matched as one piece, not word by word: "oak st" finds "12 Oak St", while
    // "st oak" does not. Trailing blanks are dropped, and a blank text matches everything.
    const std::string wanted = rt::UPPER(std::string(searchText_.clipped()));
    shown_.rows.clear();
    auto lock = SearchCandidateQueue.lock();
    // Queue records count from 1, not 0.
    for (std::size_t i = 1; i <= SearchCandidateQueue.records(); ++i) {
      const SearchCandidateRow& c = SearchCandidateQueue.at(i);
      if (!wanted.empty() && rt::UPPER(std::string(c.SQSEARCHSTRING.clipped())).find(wanted) == std::string::npos) continue;
      StripedList::Row r;
      r.cells = {std::string(c.SQITEMID.clipped()), std::string(c.SQDESCRIPTION.clipped())};
      // The address cell is added only in job mode, the one mode that sets up a column for it.
      if (jobMode_) r.cells.push_back(std::string(c.SQADDRESS.clipped()));
      shown_.rows.push_back(std::move(r));
    }
    window->changed(list_);
    // Row 0 means no selection, which Choose() relies on when nothing matched.
    window->selectRow(list_, shown_.rows.empty() ? 0 : 1);
  }

  void Choose() {
    const ui::Control* c = window->control(list_);
    const int row = c ? c->selected : 0;
    // Rows count from 1, so selected row 3 is shown_.rows[2], and cell 0 is its id. With no valid
    // row the result stays as the caller set it, and the window still closes as completed; callers
    // must test the result, not the response.
    if (row >= 1 && row <= shown_.rowCount()) SearchJobResult.set(shown_.rows[static_cast<std::size_t>(row - 1)].cells[0]);
    Response = classlib::RequestCompleted;
    window->close();
  }

  int list_ = 0;
  bool jobMode_ = false;
  db::ManagerScope files_;
  rt::FString<20> searchText_;
  StripedList shown_{true};
  LookupFrame frame_;
  BrowseListHelpers helpers_;
  classlib::WINDOWRESIZECLASS resizer_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void SearchJob() {
  tlyjc::SearchWindow w;
  w.Run();
}
