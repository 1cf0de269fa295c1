// The job browse "Job Setup": every job, filtered by status, customer and the
// jobs a manager runs; Add, Change, Delete, tagging, Delete Tagged and Mark
// Tagged Inactive.
#include "tables/jobs/BrowseJCHeader.h"

#include "tables/jobaux/ManagedJobs.h"
#include "tables/jobaux/Managers.h"

#include <memory>
#include <optional>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/PageQuery.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/HandOver.h"
#include "frame/LibraryFrame.h"
#include "frame/MessageBox.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/IniFile.h"
#include "rt/Strings.h"
#include "siblings/MiscProcedures.h"
#include "siblings/SelectBrowse.h"
#include "tables/jobs/JobAccess.h"
#include "tables/jobs/JobDeletion.h"
#include "tables/jobs/JobListOutput.h"
#include "tables/jobs/NewJobRows.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc::jobs {

// --- sort orders -------------------------------------------------------------

int ChooseJobOrder(const JobBrowseChoice& c) {
  // With the manager filter off, the three check boxes pick the order, and each number is the
  // position of an order call in setUpList. Active and inactive ticked without closed gives 1,
  // whose range is Closed=0; all three ticked gives 2, which has no status limit.
  if (!c.filterByManager) {
    const int a = c.active ? 1 : 0, i = c.inactive ? 1 : 0, cl = c.closed ? 1 : 0;
    if (a && i && !cl) return 1;
    if (a && i && cl) return 2;
    if (!a && !i && cl) return 3;
    if (!a && i && !cl) return 4;
    if (a && !i && cl) return 5;
    if (!a && i && cl) return 6;
    if (!a && !i && !cl) return 7;
    // Only Active ticked is the one combination left here; it shares order 11 with the fallbacks
    // below.
    return 11;
  }
  // From here on the check boxes no longer choose the order. Orders 8 to 10 carry them in their
  // filter text instead, while 11 lists active open jobs whatever is ticked.
  if (c.empCodeBlank) return 11;
  if (c.projectManager && !c.superintendent) return 8;
  if (c.superintendent && !c.projectManager) return 9;
  if (c.superintendent && c.projectManager) return 10;
  return 11;
}

// Closed wins over inactive, so a closed job that is also inactive gets the closed colours.
// closedRowButtons reads the closed foreground value back from the row to recognise a closed job,
// so the two must change together.
void ColourJobRow(classlib::BROWSECLASS::Row& row, bool closed, bool active) {
  std::int64_t fg = -1, selFg = -1;
  if (closed) {
    fg = 0x0000FF;
    selFg = 0xC8C8FF;
  } else if (!active) {
    fg = 0x008000;
    selFg = 0x00FF00;
  }
  for (auto& s : row.styles) {
    s.fg = fg;
    s.selFg = selFg;
  }
}

std::string JobsIniPath() { return rt::CLIP(INIPATH.view()) + "\\Tallyra.ini"; }

namespace {
// The settings file of the browse's check boxes. Mapping its name to the
// host's path asks the file system where the folder lies, so a thread maps
// it once for each INIPATH it sees, not at each opening and closing.
rt::IniFile& JobsIni() {
  thread_local std::string name;
  thread_local std::optional<rt::IniFile> ini;
  std::string now = JobsIniPath();
  if (!ini || now != name) {
    name = std::move(now);
    ini.emplace(name);
  }
  return *ini;
}
}  // namespace

// The value is three digits in the order active, inactive, closed, as Kill writes them. It is
// blank when nothing has been saved, and Init then ticks all three.
std::string ReadJobsShowSetting() { return JobsIni().get("Zentrova Tallyra", "Jobs", ""); }

namespace {

// Test is bound to TEST, so 0 lets every job through; otherwise the customer may stand in either
// of the job's two customer fields.
const char* const kCustomer = "(Test=0 OR JCH:CustomerID=Test OR JCH:CustomerID2=Test)";
// Only the manager orders 8 to 10 use this text, since the other orders already express the check
// boxes by their choice of key, range and filter. A closed job counts as closed whether or not it
// is also active, so each job falls under at most one box.
const char* const kStatus =
    "((ShowActive=1 AND JCH:Active=1 AND JCH:Closed=0) OR (ShowInactive=1 AND JCH:Active=0 AND JCH:Closed=0) OR "
    "(ShowClosed=1 AND JCH:Closed=1))";

constexpr int kIconAttach = 1, kIconOff = 2, kIconOn = 3, kIconFlag = 4;

class JobList : public classlib::BROWSECLASS {
 public:
  std::function<int()> chooseOrder;
  std::function<int(int)> ask;
  int SetSort() override {
    // Order 2, the one without a status limit, serves until setUpList has supplied chooseOrder.
    // SetOrder is called only when the number really changes.
    const int n = chooseOrder ? chooseOrder() : 2;
    if (n != CurrentOrder()) SetOrder(n);
    return n;
  }
  void SetQueueRecord(Row& row) override {
    bool tagged = false;
    {
      // The lock covers both filling the queue's record buffer and the lookup, because the buffer
      // is shared and another user of the queue could change RecordID between the two. A row that
      // is not tagged is the normal case, so the error of the missed lookup is cleared.
      auto lock = TAGQUE.lock();
      TAGQUE.RecordID = JCH.RecordID;
      tagged = TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)});
      rt::clearError();
    }
    row.cells[0] = tagged ? "*" : "";
    ColourJobRow(row, JCH.Closed == 1, JCH.Active != 0);
    auto icon = [&](std::size_t col, int n) {
      // The columns come from the list format, so a column number beyond the row's styles is
      // skipped rather than written out of bounds.
      if (col < row.styles.size()) row.styles[col].icon = n;
    };
    icon(0, tagged ? kIconOn : kIconOff);
    icon(1, JCH.Attachments == 1 ? kIconAttach : kIconOff);
    icon(2, JCH.FlaggedMessages == 1 ? kIconFlag : kIconOff);
    icon(11, JCH.CertifiedJob == 1 ? kIconOn : kIconOff);
    icon(12, JCH.TaxExempt == 1 ? kIconOn : kIconOff);
  }
  // A row a job form is still adding is no job yet.
  bool ValidateRecord() override { return !(JCH.JobID.clip().empty() && RowBeingAdded()); }
  int Ask(int request) override { return ask ? ask(request) : BROWSECLASS::Ask(request); }
  // JobBrowse::ask ends here for inserts and changes. Calling Ask instead would run the override
  // above, which calls ask again, and never end.
  int BaseAsk(int request) { return BROWSECLASS::Ask(request); }
};

class JobBrowse : public classlib::WINDOWMANAGER {
 public:
  JobBrowse() : WINDOWMANAGER("P205$QUICKWINDOW", "BrowseJCHeader") {}

  int Init() override {
    // Opening steps in their order: the request, the check boxes, the
    // customer limit.
    const std::string shown = ReadJobsShowSetting();
    // A blank setting means that nothing was saved yet and shows every job. Otherwise each digit
    // sets one box: "110" ticks active and inactive but not closed, which leads to order 1. A
    // digit missing from a short text reads as 0.
    if (rt::CLIP(shown).empty()) {
      showActive_ = showInactive_ = showClosed_ = 1;
    } else {
      showActive_ = static_cast<std::uint8_t>(std::atoi(rt::SUB(shown, 1, 1).c_str()));
      showInactive_ = static_cast<std::uint8_t>(std::atoi(rt::SUB(shown, 2, 1).c_str()));
      showClosed_ = static_cast<std::uint8_t>(std::atoi(rt::SUB(shown, 3, 1).c_str()));
    }
    if (TEST != 0) customerLimit_ = "Jobs for Customer " + std::to_string(TEST) + " Only";
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    // Kill closes this same list, so a table added to one must be added to the other. The steps
    // that follow already read from these tables.
    for (auto* fm : {&Access_JCHEADER, &Access_ARCUST, &Access_PREMP, &Access_LBFMT, &Access_USERLOG, &Access_IMAGES})
      fm->Open();
    ReadSignedOnUser(true);
    // Decided once at opening; refused() consults it before each insert, change, delete and tagged
    // batch.
    noChange_ = !MayChangeJobs();
    checkCustomer();
    readManager();
    removeAbandonedRow();
    bindWindow();
    setUpList();
    // The controls follow the window, which may be narrower than designed
    // (the list then scrolls sideways): set before it opens, so that it
    // opens no wider than a small screen; a size kept from the last time is
    // followed once it is given back.
    siblings::FollowWindowAroundLists(*this, resizer_, true);
    // Copied before Open, which may give the window another size. Only a different width or height
    // needs the controls laid out again; a window that merely moved does not.
    const ui::Rect designed = window->at;
    Open();
    if (window->at.w != designed.w || window->at.h != designed.h) resizer_.Resize();
    finishOpening();
    sendToItem_.Add(*window, feq("?BROWSE:1"), feq("?SENDTO"));
    // F1, and Help, which presses it
    window->alert(ui::Key::F1);
    help_.Init(HELPNAME.clip());
    help_.SetTopic("html/JC_Job_Setup.htm");
    return rv;
  }

  int TakeEvent() override {
    // Each of these three may use up the event, and then neither the window manager nor the button
    // update below sees it.
    if (sendToItem_.TakeEvent(*window)) return classlib::Level::Benign;
    if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
    if (help_.TakeEvent(window.get())) return classlib::Level::Benign;
    const int rv = WINDOWMANAGER::TakeEvent();
    // Runs after the base class has handled the event, because the event may have moved the
    // highlight to a job with another status.
    closedRowButtons();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SHOWACTIVE") || f == feq("?SHOWINACTIVE") || f == feq("?SHOWCLOSED") ||
        f == feq("?LOC:FILTERBYMANAGER")) {
      // The update brings the ticked state into the bound variables first; ResetSort then has the
      // order chosen from them. Without it the list would be rebuilt from the previous state of
      // the boxes.
      window->update();
      brw_.ResetSort(true);
    } else if (f == feq("?DASTAG")) {
      window->update();
      toggleTag(true);
    } else if (f == feq("?DASUNTAGALL")) {
      window->update();
      untagAll();
    } else if (f == feq("?DELETETAGGED")) {
      // A refused user leaves at once, without the base class handling the button as well.
      if (refused()) return classlib::Level::Benign;
      deleteTagged();
    } else if (f == feq("?MARKTAGGEDINACTIVE")) {
      if (refused()) return classlib::Level::Benign;
      markTaggedInactive();
    } else if (f == feq("?SENDTO")) {
      SendJobList(*window, feq("?BROWSE:1"), brw_, sendTo_.get(), true);
      return classlib::Level::Benign;
    } else if (f == feq("?SEARCH")) {
      search();
    } else if (f == feq("?TRAINING")) {
      PLAYTRAINING("JCJobEnt");
    } else if (f == feq("?DEFAULTBUDGET")) {
      window->update();
      CallProcedure("BROWSEDEFAULTBUDGET");
      brw_.ResetSort(true);
    } else if (f == feq("?HELP")) {
      // Only posts the key press; help_ picks it up in TakeEvent when the posted event arrives, so
      // the button and the key take the same path.
      window->post(ui::Event::AlertKey, 0, ui::Key::F1);
    } else if (f == feq("?RESETLIST")) {
      window->update();
      // finishOpening fills designedFormat_ only when window locations are preserved, and hides
      // this button otherwise.
      window->setListFormat(feq("?BROWSE:1"), designedFormat_);
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeWindowEvent() override {
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F2) search();
    return WINDOWMANAGER::TakeWindowEvent();
  }

  int TakeFieldEvent() override {
    if (window->field() == feq("?BROWSE:1") && window->event() == ui::Event::AlertKey &&
        window->keyCode() == ui::Key::Space)
      toggleTag(true);
    return WINDOWMANAGER::TakeFieldEvent();
  }

  int TakeCloseEvent() override {
    // A window closed without a completed response counts as cancelled when the caller wanted a
    // job selected, and as completed when it was opened just to browse.
    if (Response != classlib::RequestCompleted)
      Response = OriginalRequest == classlib::SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

  int Kill() override {
    if (window) {
      window->update();
      // The remainder keeps each flag to one character, so Init finds it at its fixed position.
      // Active and closed ticked without inactive is stored as "101".
      JobsIni().put("Zentrova Tallyra", "Jobs",
                    std::to_string(showActive_ % 10) + std::to_string(showInactive_ % 10) + std::to_string(showClosed_ % 10));
    }
    // Must come before the tables are closed below, since it reads and writes LBFMT.
    if (window && PRESERVEWINDOWLOCATIONS) saveListFormat();
    if (helpers_) helpers_->Kill();
    helpers_.reset();
    {
      // The tags live in a shared queue rather than in this window, so they are dropped here to
      // keep them from outlasting it.
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    for (auto* fm : {&Access_JCHEADER, &Access_ARCUST, &Access_PREMP, &Access_LBFMT, &Access_USERLOG, &Access_IMAGES})
      fm->Close();
    return WINDOWMANAGER::Kill();
  }

 private:
  // --- opening
  void checkCustomer() {
    // Checks that at least one job names the customer, looking in the first customer field and
    // then in the second. TEST falls back to 0 when none does, which opens the filter to all
    // customers instead of showing an empty list.
    if (TEST == 0) return;
    const JCHEADER_Record kept = JCH;
    // Clearing the record first makes the search start at the lowest key entry for this customer.
    CLEAR(JCH);
    JCH.CustomerID = TEST;
    db::SET(JCH_KEYCUSTOMERID, JCH_KEYCUSTOMERID);
    db::NEXT(JCHEADER);
    // NEXT returns the first row at or after the key position, which may belong to a later
    // customer, so the value has to be compared too.
    bool found = rt::ERRORCODE() == 0 && JCH.CustomerID == TEST;
    if (!found) {
      CLEAR(JCH);
      JCH.CustomerID2 = TEST;
      db::SET(JCH_KEYCUSTOMERID2, JCH_KEYCUSTOMERID2);
      db::NEXT(JCHEADER);
      found = rt::ERRORCODE() == 0 && JCH.CustomerID2 == TEST;
    }
    rt::clearError();
    if (!found) TEST = 0;
    // The search overwrote the record buffer. The caller's job is put back and read again, as the
    // list later starts at the job in the buffer.
    JCH = kept;
    if (!JCH.JobID.clip().empty()) {
      db::GET(JCHEADER, JCH_KEYJOBID);
      rt::clearError();
    }
  }

  void readManager() {
    const JobManager m = JobManagerOf(USR);
    // An employee that could not be read is treated as no manager. An empty code leaves the
    // manager check box hidden and the filter off.
    empCode_ = m.unread ? std::string() : m.empCode;
    if (empCode_.empty()) return;
    isPm_ = m.projectManager;
    isSuper_ = m.superintendent;
    managerName_ = m.name;
    // Set before the list is built, so that the first order chosen is already the manager's.
    if (m.forced) filterByManager_ = 1;
  }

  // Deletes a job row without a job id left at the end of the table by a form that never finished.
  // It works in two steps: a cheap look at the last row's id, then a full read and delete only
  // when that id is blank. The caller's record is put back either way.
  void removeAbandonedRow() {
    const std::uint32_t kept = JCH.RecordID;
    const JCHEADER_Record buffer = JCH;
    // A form adds its row last in file order: the last row's id alone tells
    // whether there is one to look at, and is read without the file's place.
    bool blankLast = false;
    {
      db::PageQuery last(JCHEADER, -1);
      last.orderBy("t0.rowid", true);
      last.read(0, JCHEADER.meta().findField("JobID"));
      const bool read = last.fetch(1, [&](const std::vector<std::int64_t>&) { blankLast = JCH.JobID.clip().empty(); });
      // The fetch writes into the record buffer, so the buffer is restored before anything else
      // looks at it.
      JCH = buffer;
      if (!read || !blankLast) {
        rt::clearError();
        return;
      }
    }
    CLEAR(JCH);
    db::SET(JCHEADER);
    db::PREVIOUS(JCHEADER);
    // The row is read afresh and tested again. A blank id alone is not enough, because a form that
    // is still open may be adding this row; RowBeingAdded keeps such a row from being deleted.
    if (rt::ERRORCODE() == 0 && JCH.JobID.clip().empty() && !RowBeingAdded()) {
      const db::ManagerScope files{Relate_JCHEADER};
      Relate_JCHEADER.Delete(0);
    }
    rt::clearError();
    JCH = buffer;
    // The delete moved the table's position, so the caller's record is read again by its id. An id
    // of 0 means there was no record to return to.
    if (kept != 0) {
      JCH.RecordID = kept;
      db::GET(JCHEADER, JCH_KEYRECORDID);
      rt::clearError();
    }
  }

  void bindWindow() {
    window->bind("JobLocator", locator_);
    window->bind("LOC:RecordCountDisplay", recordCount_);
    window->bind("CustomerLimitText", customerLimit_);
    window->bind("LOC:FilterByManager", filterByManager_);
    window->bind("ShowActive", showActive_);
    window->bind("ShowInactive", showInactive_);
    window->bind("ShowClosed", showClosed_);
    window->bind("TagStr", tagStr_);
  }

  void setUpList() {
    brw_.Init(*this, "?BROWSE:1", JCHEADER);
    // the customer's name of the joined column, read with the jobs
    brw_.AddJoin(ARCUST, ARC_KEYCUSTOMERID, {"JCH:CustomerID"});
    // SetQueueRecord takes the tag, colours and icons from these fields. A field newly used there
    // must be added here unless a column already reads it.
    brw_.ReadsFields({"JCH:RecordID", "JCH:Closed", "JCH:Active", "JCH:Attachments", "JCH:FlaggedMessages",
                      "JCH:CertifiedJob", "JCH:TaxExempt", "JCH:AddingStation", "JCH:AddingSeen"});
    // The filter texts refer to these names, so a renamed binding must be renamed in kCustomer and
    // kStatus as well.
    brw_.BindLocal("Test", TEST);
    brw_.BindLocal("ShowActive", showActive_);
    brw_.BindLocal("ShowInactive", showInactive_);
    brw_.BindLocal("ShowClosed", showClosed_);
    brw_.BindLocal("LOC:EmpCode", empCode_);
    brw_.BindLocal("TagStr", tagStr_);
    const std::string customer = kCustomer;
    // Orders are numbered from 1 by the sequence of these calls, and ChooseJobOrder returns those
    // numbers: the loop below adds 8, 9 and 10, and the last call adds 11. Inserting or moving a
    // call shifts every later number. An AddRange applies to the order added just before it.
    auto order = [&](const db::Key& key, std::string filter) {
      brw_.AddSortOrder(key);
      brw_.SetFilter(std::move(filter));
      brw_.AddLocator("?JOBLOCATOR");
    };
    order(JCH_KEYCLOSEDJOBID, customer);
    brw_.AddRange("JCH:Closed", rt::Value(std::int64_t{0}));
    order(JCH_KEYLISTEDJOBID, customer);
    order(JCH_KEYCLOSEDJOBID, customer);
    brw_.AddRange("JCH:Closed", rt::Value(std::int64_t{1}));
    // The range picks the inactive jobs through the key; the filter then drops the closed ones
    // among them.
    order(JCH_KEYACTIVEJOBID, "(JCH:Closed=0 AND " + customer + ")");
    brw_.AddRange("JCH:Active", rt::Value(std::int64_t{0}));
    order(JCH_KEYLISTEDJOBID, "((JCH:Active=1 OR JCH:Closed=1) AND " + customer + ")");
    order(JCH_KEYACTIVEJOBID, customer);
    brw_.AddRange("JCH:Active", rt::Value(std::int64_t{0}));
    // With no box ticked the condition can never hold, so the list stays empty.
    order(JCH_KEYLISTEDJOBID, "(0=1)");
    const std::string managed = std::string("(") + kStatus + " AND " + customer + " AND ";
    // The jobs a project manager, a superintendent, or one who is both manages.
    for (const auto [pm, super] : {std::pair{true, false}, {false, true}, {true, true}}) {
      JobManager m;
      m.projectManager = pm;
      m.superintendent = super;
      order(JCH_KEYLISTEDJOBID, managed + m.condition("JCH") + ")");
    }
    // Active jobs that are not closed; the range makes its locator search job
    // ids rather than the active flag.
    order(JCH_KEYACTIVEJOBID, "(JCH:Active=1 AND JCH:Closed=0 AND " + customer + ")");
    brw_.AddRange("JCH:Active", rt::Value(std::int64_t{1}));
    // Runs at each sort reset and reads the members as they are then, so a changed check box takes
    // effect without rebuilding the orders.
    brw_.chooseOrder = [this] { return ChooseJobOrder(choice()); };
    brw_.ask = [this](int request) { return ask(request); };
    brw_.SelectControl = feq("?SELECT");
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = feq("?DELETE");
    brw_.RecordCountControl = feq("?LOC:RECORDCOUNTDISPLAY");
    brw_.UpdateProcedure = [] { CallProcedure("UPDATEJCHEADER"); };
    if (OriginalRequest == classlib::ViewRecord) brw_.ViewOnly = true;
    if (OriginalRequest != classlib::SelectRecord) window->hide(feq("?SELECT"));
    brw_.StartAtBuffer();
  }

  void finishOpening() {
    if (!empCode_.empty()) {
      window->setText(feq("?LOC:FILTERBYMANAGER"), "Show jobs managed by " + managerName_ + " only");
      // A manager may switch the filter off and on only when the user's ManagerFilter is "1"; for
      // others the box is shown but locked.
      window->disable(feq("?LOC:FILTERBYMANAGER"), USR.ManagerFilter.clip() != "1");
      window->unhide(feq("?LOC:FILTERBYMANAGER"));
    }
    window->hide(feq("?LOC:RECORDCOUNTDISPLAY"), GLO.RECORDCOUNTS == 0);
    if (GLO.PROJECTMANAGERTITLE.clip() != "Project Manager") {
      // The size check matters because the column is addressed by position, and the list must have
      // at least eleven columns for index 10 to exist.
      if (auto* list = window->control("?BROWSE:1"); list && list->columns.size() > 10)
        list->columns[10].header = GLO.PROJECTMANAGERTITLE.clip();
    }
    if (PRESERVEWINDOWLOCATIONS) {
      // Kept before the user's own saved format is applied below, so that the reset button can
      // return to the designed layout.
      designedFormat_ = window->designedListFormat(feq("?BROWSE:1"));
      CLEAR(LBF);
      LBF.UserID = USERID;
      LBF.ListBox = "BrowseJCHeader";
      db::GET(LBFMT, LBF_KEYUSERLISTBOX);
      if (rt::ERRORCODE() == 0 && LBF.Format.clip() != window->listFormat(feq("?BROWSE:1")))
        window->setListFormat(feq("?BROWSE:1"), LBF.Format.clip());
      rt::clearError();
    } else {
      window->hide(feq("?RESETLIST"));
    }
    if (GNAME.clip() == "Halvery Accounting") window->icon = "~jchalvery.ico";
    // Skipped when a job is only being selected; ask() fills the queues later if an insert or
    // change turns out to need them.
    if (OriginalRequest != classlib::SelectRecord) FillRoleQueues(PRE_KEYEMPLOYEEID);
    {
      // Starts the browse with nothing tagged, whatever the shared queue held before.
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.clipboardPopup = true;
    helpers_ = classlib::MakeListHelpers(*this, setup);
    window->display();
  }

  JobBrowseChoice choice() const {
    JobBrowseChoice c;
    c.active = showActive_ != 0;
    c.inactive = showInactive_ != 0;
    c.closed = showClosed_ != 0;
    c.filterByManager = filterByManager_ != 0;
    c.empCodeBlank = empCode_.empty();
    c.projectManager = isPm_;
    c.superintendent = isSuper_;
    return c;
  }

  // --- buttons
  bool refused() {
    if (!noChange_) return false;
    ShowAccessDenied();
    return true;
  }

  // Passes each list request through the access check first. Deleting is handled entirely here,
  // while inserting and changing prepare shared state and then go on to the base class.
  int ask(int request) {
    if (request == classlib::InsertRecord || request == classlib::ChangeRecord || request == classlib::DeleteRecord) {
      if (refused()) return classlib::RequestCancelled;
    }
    if (request == classlib::InsertRecord) {
      NewJobFlag.set(1);
      if (db::RECORDS(JCHEADER) == 0) {
        // With no jobs on file the job number length has to be settled first. The flag is raised
        // before the call, and a flag still at 1 afterwards means it was not settled, so the
        // insert is cancelled.
        JobIdLengthPending.set(1);
        CallProcedure("SETJOBNUMBERLENGTH");
        if (JobIdLengthPending.get() == 1) return classlib::RequestCancelled;
      }
      fillQueuesWhenEmpty();
    } else if (request == classlib::ChangeRecord) {
      NewJobFlag.set(0);
      fillQueuesWhenEmpty();
    } else if (request == classlib::DeleteRecord) {
      return deleteHighlighted();
    }
    return brw_.BaseAsk(request);
  }

  void fillQueuesWhenEmpty() {
    // The inner block releases both queue locks before FillRoleQueues runs, so they are not held
    // during the fill. Filling happens only when both queues are empty.
    bool empty;
    {
      auto l1 = SuperintendentQueue.lock();
      auto l2 = ProjectManagerQueue.lock();
      empty = SuperintendentQueue.records() == 0 && ProjectManagerQueue.records() == 0;
    }
    if (empty) FillRoleQueues(PRE_KEYEMPLOYEEID);
  }

  int deleteHighlighted() {
    if (!brw_.Selected()) return classlib::RequestCancelled;
    // Selecting the highlighted row again loads its record into JCH, which all the checks below
    // and the delete work from.
    brw_.SelectRow(brw_.Selected());
    const std::string id = JCH.JobID.clip();
    // A row without a job id has no billings or activity to look up, so it goes straight to the
    // confirmation.
    if (!id.empty()) {
      if (JCH.Closed == 1) {
        // A negative result means the check itself failed, which must not be taken for "no open
        // billings". A positive one stops the delete and shows the billings.
        const int open = CollectOpenBillings();
        if (open < 0) return classlib::RequestCancelled;  // told
        if (open > 0) {
          classlib::AudibleBeep();
          GLOBALREQUEST = 0;
          BrowseOpenBillings();
          return classlib::RequestCancelled;
        }
      } else if (const std::optional<std::string> active = JobActivityTable(id); !active) {
        return classlib::RequestCancelled;  // told
      } else if (!active->empty()) {
        classlib::AudibleBeep();
        ShowMessage({"Job " + id + " cannot be deleted at this time.  Before |" +
                         "a job can be deleted, it must first be closed using |" +
                         "the 'Close Jobs' option from the Job Costing menu.",
                     "Cannot Delete Job " + id + "!", MessageIcon::Exclamation});
        return classlib::RequestCancelled;
      }
    }
    if (ShowMessage({"Are you sure you want to delete the highlighted job?", "Confirm Delete", MessageIcon::Question,
                     kButtonYes | kButtonNo, kButtonYes}) != kButtonYes)
      return classlib::RequestCancelled;
    const bool ok = DeleteJobAndRows();
    // The list is rebuilt even after a failed delete, so that it shows what the table holds now.
    brw_.ResetSort(true);
    return ok ? classlib::RequestCompleted : classlib::RequestCancelled;
  }

  void toggleTag(bool moveDown) {
    const int n = brw_.Selected();
    if (!n) return;
    brw_.SelectRow(n);
    {
      auto lock = TAGQUE.lock();
      TAGQUE.RecordID = JCH.RecordID;
      const rt::QueueKey<TagRow> key{rt::asc(&TagRow::RecordID)};
      // Tags are keyed by record id, so a job is in the queue at most once. The id is set again
      // before adding, as the missed lookup need not leave the buffer as it was.
      if (TAGQUE.get(key)) {
        TAGQUE.del();
      } else {
        TAGQUE.RecordID = JCH.RecordID;
        TAGQUE.add(key);
      }
      rt::clearError();
    }
    // Redraws this one row, which runs SetQueueRecord and so updates the star and icon without
    // reloading the list.
    brw_.RefreshRow(n);
    if (moveDown && n < brw_.rowCount()) brw_.SelectRow(n + 1);
  }

  void untagAll() {
    {
      auto lock = TAGQUE.lock();
      TAGQUE.free();
    }
    const int n = brw_.Selected();
    brw_.ResetSort(true);
    // Puts the highlight back at the same row number, limited to the rows now present.
    if (n) brw_.SelectRow(std::min(n, brw_.rowCount()));
  }

  // Copies the ids out under one lock. The batch loops walk this copy, so they can untag jobs as
  // they go without upsetting the walk. Queue positions count from 1.
  std::vector<std::uint32_t> taggedIds() {
    auto lock = TAGQUE.lock();
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 1; i <= TAGQUE.records(); ++i) {
      TAGQUE.get(i);
      ids.push_back(TAGQUE.RecordID);
    }
    return ids;
  }
  void untag(std::uint32_t id) {
    auto lock = TAGQUE.lock();
    TAGQUE.RecordID = id;
    if (TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)})) TAGQUE.del();
    rt::clearError();
  }
  // One job gives "the tagged job", three give "the 3 tagged jobs".
  static std::string target(std::size_t n) {
    return n == 1 ? "the tagged job" : "the " + std::to_string(n) + " tagged jobs";
  }

  void deleteTagged() {
    const auto ids = taggedIds();
    if (ids.empty()) {
      ShowMessage({"Please first tag one or more jobs for deletion.", "No Jobs Tagged", MessageIcon::Information});
      return;
    }
    if (ShowMessage({"Are you sure you want to delete " + target(ids.size()) + "|from the system?",
                     "Confirm Multiple Job Deletion", MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo}) !=
        kButtonYes)
      return;
    int deleted = 0;
    // Each job is read and checked again on its own, so one that cannot be deleted does not stop
    // the rest.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      CLEAR(JCH);
      JCH.RecordID = *it;
      db::GET(JCHEADER, JCH_KEYRECORDID);
      if (rt::ERRORCODE()) {
        rt::clearError();
        continue;
      }
      const std::string id = JCH.JobID.clip();
      if (!id.empty() && JCH.Closed == 1) {
        const int open = CollectOpenBillings();
        if (open < 0) continue;  // told
        if (open > 0) {
          ShowMessage({"It has been determined that open and/or unposted |A/R billings still exist for Job " + id +
                           ".  The job|cannot be deleted until all outstanding receivable|amounts and retention are "
                           "fully reconciled.",
                       "Cannot Delete Job " + id + "!", MessageIcon::Exclamation});
          continue;
        }
      } else if (const std::optional<std::string> active = id.empty() ? std::string() : JobActivityTable(id);
                 !active) {
        continue;  // told
      } else if (!active->empty()) {
        ShowMessage({"Job " + id + " cannot be deleted at this time. Before|" +
                         "a job can be deleted, it must first be closed using|" +
                         "the 'Close Jobs' option from the Job Costing menu.",
                     "Cannot Delete Job " + id + "!", MessageIcon::Exclamation});
        continue;
      }
      if (!DeleteJobAndRows(true)) {
        // The message takes the error code before clearError wipes it.
        ShowMessage({"Job " + id + " cannot be deleted at this time.  Error " + std::to_string(rt::ERRORCODE()) + ".",
                     "Cannot Delete Job " + id + "!", MessageIcon::Exclamation});
        rt::clearError();
        continue;
      }
      // Only deleted jobs lose their tag. With five tagged and two refused, those two stay tagged
      // for another try.
      untag(*it);
      ++deleted;
    }
    if (deleted == 1)
      ShowMessage({"Job successfully deleted.", "Process Complete", MessageIcon::Tick});
    else if (deleted > 1)
      ShowMessage({"Jobs successfully deleted.", "Process Complete", MessageIcon::Tick});
    else
      ShowMessage({"No jobs were successfully deleted.", "Process Unsuccessful", MessageIcon::Cross});
    brw_.ResetSort(true);
  }

  void markTaggedInactive() {
    const auto ids = taggedIds();
    if (ids.empty()) {
      ShowMessage({"Please first tag one or more jobs for inactivation.", "No Jobs Tagged", MessageIcon::Information});
      return;
    }
    if (ShowMessage({"Are you sure you want to mark " + target(ids.size()) + "|as inactive?",
                     "Confirm Job Inactivation", MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo}) !=
        kButtonYes)
      return;
    bool allDone = true;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      CLEAR(JCH);
      JCH.RecordID = *it;
      db::GET(JCHEADER, JCH_KEYRECORDID);
      if (rt::ERRORCODE()) {
        rt::clearError();
        // The job is gone, so its tag has nothing left to refer to; this does not count as a
        // failure.
        untag(*it);
        continue;
      }
      // Closed and already inactive jobs are not written, yet they are untagged below like the
      // changed ones. Only a failed write clears allDone and keeps the tag.
      if (JCH.Closed != 1 && JCH.Active == 1) {
        JCH.Active = 0;
        if (Access_JCHEADER.TryUpdate() != db::Level::Benign) {
          ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
          rt::clearError();
          allDone = false;
          continue;  // stays tagged
        }
      }
      untag(*it);
    }
    brw_.ResetSort(true);
    if (allDone)
      ShowMessage({"Tagged jobs have been successfully marked inactive.", "Process Complete", MessageIcon::Tick});
    else
      ShowMessage({"Some tagged jobs could not be marked inactive; they are still tagged.", "Process Unsuccessful",
                   MessageIcon::Cross});
  }

  void search() {
    // Blanked first, so that a search the user abandons is not answered with the result of an
    // earlier one.
    SearchJobResult.set("");
    SearchJobMode.set("Job");
    SearchJobShowActive.set(showActive_);
    SearchJobShowInactive.set(showInactive_);
    SearchJobShowClosed.set(showClosed_);
    CallProcedure("SearchJob");
    const std::string found = SearchJobResult.get().clip();
    if (found.empty()) return;
    CLEAR(JCH);
    JCH.JobID = found;
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) {
      rt::clearError();
      return;
    }
    // Moves the list to the job now in the record buffer. A job that could not be read leaves the
    // list where it was.
    brw_.ResetFromBuffer();
  }

  void saveListFormat() {
    const std::string format = window->listFormat(feq("?BROWSE:1"));
    CLEAR(LBF);
    LBF.UserID = USERID;
    LBF.ListBox = "BrowseJCHeader";
    db::GET(LBFMT, LBF_KEYUSERLISTBOX);
    if (rt::ERRORCODE()) {
      rt::clearError();
      // No saved layout exists for this user and list, so a row is added. The key fields are set
      // after PrimeRecord because preparing a new record may reset them.
      Access_LBFMT.PrimeRecord();
      LBF.UserID = USERID;
      LBF.ListBox = "BrowseJCHeader";
      LBF.Format = format;
      Access_LBFMT.Insert();
    } else {
      LBF.Format = format;
      Access_LBFMT.Update();
    }
    rt::clearError();
  }

  void closedRowButtons() {
    // Called after events at any stage, so it does nothing until the window exists and the list
    // has loaded.
    if (!window || !brw_.Loaded()) return;
    const auto* row = brw_.Selected() ? brw_.RowAt(brw_.Selected()) : nullptr;
    if (!row || row->styles.empty()) return;
    // The row's first cell carries the colour ColourJobRow gave it, which tells a closed job
    // without reading its record again.
    const bool closed = row->styles[0].fg == 0x0000FF;
    for (const char* b : {"?CHANGE", "?DELETE", "?SELECT"})
      if (closed) window->disable(feq(b));
    // In view-only use Change and Delete are never switched on here; for other users they come
    // back once the highlight leaves a closed job.
    if (!closed && !brw_.ViewOnly) {
      window->enable(feq("?CHANGE"));
      window->enable(feq("?DELETE"));
    }
    if (!closed && OriginalRequest == classlib::SelectRecord) window->enable(feq("?SELECT"));
    window->disable(feq("?SENDTO"), brw_.rowCount() == 0);
  }

  std::string designedFormat_;
  kits::tagHTMLHelp help_;
  JobList brw_;
  // Refers to brw_ through its setup. Kill releases it, and being declared after brw_ it is also
  // destroyed first.
  std::unique_ptr<classlib::WindowComponent> helpers_;
  classlib::WINDOWRESIZECLASS resizer_;
  SendToMenuItems sendToItem_;
  SendToGroup sendTo_;
  rt::FString<20> locator_;
  rt::FString<20> recordCount_;
  rt::FString<100> customerLimit_;
  rt::FString<1> tagStr_;
  std::uint8_t showActive_ = 1, showInactive_ = 1, showClosed_ = 1, filterByManager_ = 0;
  // "*" & employee id & "*": sized for any id.
  std::string empCode_;
  std::string managerName_;
  bool isPm_ = false, isSuper_ = false, noChange_ = false;
};

}  // namespace

int RunJobBrowse() {
  JobBrowse w;
  return w.Run();
}

}  // namespace tlyjc::jobs

extern "C" void BROWSEJCHEADER() { tlyjc::jobs::RunJobBrowse(); }
