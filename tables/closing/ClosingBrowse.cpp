// "Job Closing": tag jobs, test them, close or re-open them. Tags outlive
// the window in JCH:TagForClose.
#include <memory>
#include <string>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/SendToWindow.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "tables/closing/ClosingWindow.h"
#include "tables/closing/JobClosing.h"
#include "tables/jobs/JobAccess.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

// The mode as code outside the browse sees it: modeChanged() stores the accepted mode here, and
// RunWindow::Init() reads it to decide between closing and re-opening. The browse works on its own
// copy, mode_.
rt::Shared<rt::FString<6>> CloseType{rt::FString<6>("Close")};
// Set to 1 by RunWindow::run() after its commit. The browse's TakeEvent() puts it back to 0 and
// reads the list again, so one finished run gives one refresh.
std::atomic<std::uint8_t> ClosingRunDone{0};

// The user's row is read before the right is tested, and a failed read ends the test there.
// CLOSEJOBBROWSE() asks on opening and CloseJobs() asks again before the run window appears.
bool MayCloseJobs() {
  // A user row that cannot be read gives no right (and is said).
  if (jobs::ReadSignedOnUser(true) && jobs::MayChangeJobs()) return true;
  jobs::ShowAccessDenied();
  return false;
}

namespace {

// The id goes into the queue's shared record buffer and get() searches by it, so the lock has to
// cover both steps. Without it another thread could change the id between them.
bool tagged(std::uint32_t id) {
  auto lock = TAGQUE.lock();
  TAGQUE.RecordID = id;
  return TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)});
}
// Keeps the queue free of duplicates: a row is added just when the lookup finds none. The id is
// set again before add() so that the new row carries it whatever the failed get() left in the
// buffer.
void tag(std::uint32_t id) {
  auto lock = TAGQUE.lock();
  TAGQUE.RecordID = id;
  if (!TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)})) {
    TAGQUE.RecordID = id;
    TAGQUE.add();
  }
}
// The get() finds the row that del() then removes. An id that is not tagged changes nothing.
void untag(std::uint32_t id) {
  auto lock = TAGQUE.lock();
  TAGQUE.RecordID = id;
  if (TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)})) TAGQUE.del();
}
void untagAll() {
  auto lock = TAGQUE.lock();
  TAGQUE.free();
}
std::size_t tagCount() {
  auto lock = TAGQUE.lock();
  return TAGQUE.records();
}

// The job list: tag mark and icon, and the budget and cost sums of the
// row's job read by a keyed range of its budget lines.
class JobList : public classlib::BROWSECLASS {
 public:
  // Works on the job now in JCH, so the list row and the record buffer must belong together. Cell
  // 0 takes the tag mark, cells 6 and 7 the sums of CurrentBudget and CostToDate. Lines of 1200.50
  // and 300.00, for instance, add up to 1500.50.
  void SetQueueRecord(Row& row) override {
    if (row.cells.size() < 8) return;
    const bool on = tagged(JCH.RecordID);
    row.cells[0] = on ? "*" : "";
    row.styles[0].icon = on ? 2 : 1;
    // two columns of the job's lines, not whole records: the sums are all
    // the row needs
    rt::Decimal budget, cost;
    const bool read =
        db::eachKeyRow(JCC_KEYJOBID, {"CurrentBudget", "CostToDate"}, {rt::Value(JCH.JobID.clip())},
                       [&](const db::ColumnRow& r) {
                         budget = budget + r.decimal(0);
                         cost = cost + r.decimal(1);
                       });
    // An error code left by this side read would otherwise still stand when later code tests
    // ERRORCODE().
    rt::clearError();
    // Sums of lines that could not be read are no figures: blank, not 0.00.
    row.cells[6] = read ? rt::CLIP(rt::LEFT(rt::FORMAT(budget.rescaled(2), "@n-17.2"))) : std::string();
    row.cells[7] = read ? rt::CLIP(rt::LEFT(rt::FORMAT(cost.rescaled(2), "@n-17.2"))) : std::string();
  }
};

class ClosingBrowse : public ClosingWindow {
 public:
  ClosingBrowse() : ClosingWindow("CLOSEJOBBROWSE$WINDOW", "CloseJobBrowse") {}
  // The mode starts as "Close" at each opening. The job file must be open before restoreTags(),
  // which reads and updates it, and the tag queue is emptied first so that it holds just what the
  // stored flags say.
  int Init() override {
    CloseType.set("Close");
    mode_ = "Close";
    files_.open(Relate_JCHEADER);
    // Set before the base Init() can fail, because Kill() uses it to decide whether the restored
    // tags must be written back to the file.
    opened_ = true;
    untagAll();
    restoreTags();
    int rv = ClosingWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    window->bind("CloseType", mode_);
    // The filter below names CloseType as text, and this binding lets it read mode_. A change of
    // mode therefore needs no new filter, just another ResetSort(). With "Close" the jobs with
    // Closed=0 pass, with "ReOpen" those with Closed=1.
    brw_.BindLocal("CloseType", mode_);
    brw_.Init(*this, "?BROWSE:1", JCHEADER);
    brw_.AddSortOrder(JCH_KEYJOBID);
    brw_.AddLocator("?JOBLOCATOR");
    brw_.SetFilter("((CloseType='Close' AND JCH:Closed=0) OR (CloseType='ReOpen' AND JCH:Closed=1))");
    brw_.RecordCountControl = feq("?LOC:RECORDCOUNTDISPLAY");
    brw_.OnRefresh = [this] { EnableSendTo(*window, feq("?SENDTO"), brw_); };
    // Moves the window to the stored start position and keeps its own width and height.
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Frame.helpTopic = "html/JC_Job_Closing.htm";
    Frame.autoEntryControls = {"?JobLocator"};
    Frame.resize = {{"?BROWSE:1", classlib::Resize::LockPosition, classlib::Resize::Resize}};
    for (const char* bottom : {"?JOBLOCATOR", "?SEARCH", "?CLOSETYPE:PROMPT", "?CLOSETYPE", "?CLOSETYPE:CLOSE", "?CLOSETYPE:REOPEN",
                               "?DASTAG", "?DASTAGALL", "?DASUNTAGALL", "?TAGINACTIVE", "?CLOSEJOBS", "?TEST", "?SENDTO", "?TRAINING"})
      Frame.resize.push_back({bottom, classlib::Resize::FixBottom, classlib::Resize::LockSize});
    for (const char* corner : {"?HELP", "?CLOSE"})
      Frame.resize.push_back({corner, classlib::Resize::FixRightBottom, classlib::Resize::LockSize});
    Open();
    window->alert(ui::Key::Space, feq("?BROWSE:1"));
    window->alert(ui::Key::F2, feq("?BROWSE:1"));
    if (!GLO.RECORDCOUNTS) window->hide(feq("?LOC:RECORDCOUNTDISPLAY"));
    return rv;
  }
  int TakeEvent() override {
    const int ev = window->event();
    const int list = feq("?BROWSE:1");
    // Tested on whatever event comes next, so the list is refreshed without a message from the run
    // window.
    if (ClosingRunDone == 1) {
      ClosingRunDone = 0;
      brw_.ResetSort(true);
    }
    // 99 is the answer run() accepts as a completed posting. It is reset to 0 so that the next
    // focus change does not drop newly set tags.
    if (ev == ui::Event::GainFocus && POSTTYPE == 99) {
      POSTTYPE = 0;
      untagAll();
      brw_.ResetSort(true);
    }
    // The event ends here, so the base class does not handle the space bar as well.
    if (ev == ui::Event::AlertKey && window->field() == list && window->keyCode() == ui::Key::Space) {
      toggle(true);
      return classlib::Level::Benign;
    }
    // F2 is turned into a press of the search button, which then takes the normal path through
    // TakeAccepted().
    if (ev == ui::Event::AlertKey && window->field() == list && window->keyCode() == ui::Key::F2) {
      window->post(ui::Event::Accepted, feq("?SEARCH"));
      return classlib::Level::Benign;
    }
    const int rv = ClosingWindow::TakeEvent();
    // A click in the mark column toggles the tag. This waits until the base class has handled the
    // new selection, and the selection stays on the clicked row, unlike with the space bar.
    if (ev == ui::Event::NewSelection && window->field() == list && window->mouseColumn() == 1) toggle(false);
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?DASTAG")) {
      toggle(true);
    } else if (f == feq("?DASTAGALL")) {
      bulk(false);
    } else if (f == feq("?DASUNTAGALL")) {
      ui::BusyCursor wait;
      untagAll();
      refreshKeepingPlace();
    } else if (f == feq("?TAGINACTIVE")) {
      bulk(true);
    } else if (f == feq("?CLOSETYPE")) {
      modeChanged();
    } else if (f == feq("?CLOSEJOBS")) {
      // Brings the screen's values into the variables before the tags are counted. With no tags
      // the run window is not opened at all.
      window->update();
      if (tagCount() == 0) {
        classlib::AudibleBeep();
        ui::MESSAGE(mode_.clip() == "ReOpen" ? "You have not tagged any Jobs for Re-Opeining" : "You have not tagged any Jobs for Closing.",
                    "No Tagged Jobs", ui::Icon::Exclamation);
      } else {
        CloseJobs();
        // Jobs just closed or re-opened no longer pass the filter, so the list is read again.
        brw_.ResetSort(true);
      }
    } else if (f == feq("?TEST")) {
      window->update();
      if (tagCount() == 0) {
        classlib::AudibleBeep();
        ui::MESSAGE("No jobs have been tagged for closing.", "No Tagged Jobs", ui::Icon::Exclamation);
      } else {
        CloseJobTest();
        brw_.ResetSort(true);
      }
    } else if (f == feq("?SEARCH")) {
      search();
    } else if (f == feq("?SENDTO")) {
      SendListContents(*window, feq("?BROWSE:1"), brw_, *sendTo_, "Jobs Tagged for Closing", {}, {});
    } else if (f == feq("?TRAINING")) {
      PLAYTRAINING("JCClose");
    } else if (f == CancelControl) {
      Response = OriginalRequest == SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return ClosingWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // Fills in an answer just when no button has set one, so closing the window by other means
    // still gives the caller a response.
    if (!Response) Response = OriginalRequest == SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
    return classlib::Level::Benign;
  }
  int Kill() override {
    // Tags are written back just when Init() got as far as opening the files.
    if (opened_) saveTags();
    return ClosingWindow::Kill();
  }

 private:
  // Flags left by the last closing become tags again (closed jobs only lose
  // their flag); whoever set them, the flags are cleared.
  static void restoreTags() {
    // only the flagged rows, through their flag index, and only their id
    std::vector<std::uint32_t> flagged;
    const auto read = db::readColumnsAsStored(JCHEADER_Decl, {"RecordID"}, {{"TagForClose", rt::Value(1)}});
    if (!read) {
      // The flags stay for the next time the list opens.
      Access_JCHEADER.Errors()->ThrowFile("Reading", Access_JCHEADER.GetName());
      return;
    }
    // The ids are gathered before the first update, because clearing TagForClose changes the index
    // the rows were found through.
    for (const auto& r : *read) flagged.push_back(static_cast<std::uint32_t>(r[0].toInt()));
    for (std::uint32_t id : flagged) {
      db::CLEAR(JCHEADER);
      JCH.RecordID = id;
      // A job that can no longer be fetched is passed over; the rest are still restored.
      if (Access_JCHEADER.TryFetch(JCH_KEYRECORDID) != db::Level::Benign) continue;
      // The list opens in closing mode, so a flagged job with Closed=1 gets no tag. Its flag is
      // still cleared below.
      if (JCH.Closed == 0) tag(id);
      JCH.TagForClose = 0;
      Access_JCHEADER.Update();  // a failure shows "... Saving JCHeader"; the others go on
    }
  }
  static void saveTags() {
    std::vector<std::uint32_t> ids;
    {
      // The ids are copied under the lock and the lock is let go before the file work starts.
      // Queue positions count from 1.
      auto lock = TAGQUE.lock();
      for (std::size_t i = 1; i <= TAGQUE.records(); ++i) ids.push_back(TAGQUE.at(i).RecordID);
    }
    for (std::uint32_t id : ids) {
      db::CLEAR(JCHEADER);
      JCH.RecordID = id;
      if (Access_JCHEADER.TryFetch(JCH_KEYRECORDID) != db::Level::Benign) continue;
      // Tags set in re-opening mode are flagged too, but restoreTags() drops those whose job is
      // still closed at the next opening.
      JCH.TagForClose = 1;
      Access_JCHEADER.Update();
    }
    untagAll();
  }
  void toggle(bool moveDown) {
    window->update();
    const int sel = brw_.Selected();
    // Rows count from 1, so a smaller number means that no row is selected.
    if (sel < 1) return;
    // The row is selected before JCH.RecordID is read, since the tag belongs to the job in that
    // buffer.
    brw_.SelectRow(sel);
    if (tagged(JCH.RecordID)) untag(JCH.RecordID);
    else tag(JCH.RecordID);
    brw_.RefreshRow(sel);
    // With five rows, toggling row 3 moves on to row 4, while on row 5 the selection stays.
    // Repeated presses can so tag a run of jobs.
    if (moveDown && sel < brw_.rowCount()) brw_.SelectRow(sel + 1);
  }
  void refreshKeepingPlace() {
    // The place is kept by row number, not by job: if the list changed, another job may stand
    // there. A number beyond the new row count is dropped.
    const int sel = brw_.Selected();
    brw_.ResetSort(true);
    if (sel >= 1 && sel <= brw_.rowCount()) brw_.SelectRow(sel);
  }
  // Every job the view yields under the filter (inactive ones only when asked).
  void bulk(bool inactiveOnly) {
    // Replaces the current tags instead of adding to them. The ids are collected during the walk
    // and tagged after it has ended.
    window->update();
    ui::BusyCursor wait;
    untagAll();
    const bool reopen = mode_.clip() == "ReOpen";
    db::CLEAR(JCHEADER);
    db::SET(JCHEADER);
    std::vector<std::uint32_t> ids;
    for (;;) {
      db::NEXT(JCHEADER);
      if (rt::ERRORCODE()) break;
      // Keeps the jobs that fit the mode. In closing mode reopen is false, so Closed=0 gives false
      // on both sides and passes, while Closed=1 is skipped.
      if ((JCH.Closed == 1) != reopen) continue;
      if (inactiveOnly && JCH.Active == 1) continue;
      ids.push_back(JCH.RecordID);
    }
    for (auto id : ids) tag(id);
    refreshKeepingPlace();
  }
  void modeChanged() {
    // CloseType still holds the mode from before the click, while update() brings the new choice
    // into mode_. Comparing the two shows whether anything changed.
    const std::string before = CloseType.get().clip();
    window->update(feq("?CLOSETYPE"));
    const std::string now = mode_.clip();
    if (now == before) return;
    if (tagCount() > 0) {
      const std::string text = now == "ReOpen"
                                   ? "Switching to Job Re-Opening mode will lose any tags currently set.  Are you sure you wish to continue?"
                                   : "Switching to Job Closing mode will lose any tags currently set.  Are you sure you wish to continue?";
      if (ui::MESSAGE(text, "Continue?", ui::Icon::Question, "&Yes|&No") != 1) {
        // On "No" the old mode goes back into the bound variable and onto the screen. CloseType
        // and the tags have not been touched yet.
        mode_ = before;
        window->display();
        return;
      }
    }
    untagAll();
    // From here the run window will see the new mode too. The tags were emptied first because a
    // tag from one mode names a job that the other mode does not list.
    CloseType.set(mode_);
    const bool reopen = now == "ReOpen";
    window->setTitle(reopen ? "Re-Open Jobs" : "Close Jobs");
    window->setText(feq("?CLOSEJOBS"), reopen ? "&Re-Open Tagged Jobs" : "&Close Tagged Jobs");
    window->hide(feq("?TEST"), reopen);
    window->hide(feq("?TAGINACTIVE"), reopen);
    brw_.ResetSort(true);
    window->display();
  }
  void search() {
    // These shared values carry the request to the search window and the answer back. The result
    // is emptied first, so an empty value afterwards means that no job was chosen.
    SearchJobResult.set("");
    SearchJobMode.set("Job");
    SearchJobShowActive.set(1);
    SearchJobShowInactive.set(1);
    SearchJobShowClosed.set(1);
    CallProcedure("SearchJob");
    const std::string id = SearchJobResult.get().clip();
    if (id.empty()) return;
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    // The fetch loads the chosen job into JCH, and ResetFromBuffer() then places the list by that
    // buffer. If the fetch fails the list stays where it was.
    if (Access_JCHEADER.TryFetch(JCH_KEYJOBID) != db::Level::Benign) return;
    brw_.ResetFromBuffer();
  }

  JobList brw_;
  rt::FString<6> mode_;
  std::unique_ptr<SENDTOWINDOWPARAMETERSTYPE> sendTo_ = std::make_unique<SENDTOWINDOWPARAMETERSTYPE>();
  bool opened_ = false;
};

}  // namespace

}  // namespace tlyjc

extern "C" void CLOSEJOBBROWSE() {
  // The opening already writes (it takes over the saved tags).
  if (!tlyjc::MayCloseJobs()) {
    // A refusal clears the pending request and reports a cancelled call, so the caller does not
    // take an older response for this one.
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = classlib::RequestCancelled;
    return;
  }
  tlyjc::ClosingBrowse w;
  w.Run();
}
