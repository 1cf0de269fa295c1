// The scheduling window of one job: the Gantt list of its activities over 60
// days, the working order, the visible range and the construction start.
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "classlib/CALENDARCLASS.h"
#include "classlib/INICLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "frame/ListColumnAutoSize.h"
#include "frame/WindowFrame.h"
#include "kits/WindowKit.h"
#include "siblings/MiscProcedures.h"
#include "data/tables/JCACT.h"
#include "data/tables/JCHEADER.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "schedule/DayGrid.h"
#include "schedule/FillCPQ.h"
#include "schedule/ScheduleOrder.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"
#include "ui/Window.h"

namespace tlyjc {

namespace {

// Rows of the Gantt list: the activity's id and description, then one icon
// per visible day, then a blank column.
class GanttList : public ui::ListSource {
 public:
  // cells[i] belongs to rows[i]. style() checks its row against rows alone, so the two must be
  // filled and emptied together.
  std::vector<JCACT_Record> rows;
  std::vector<std::array<int, schedule::kGridDays>> cells;

  // Reads the queue FillCPQ left, so it has to run after it. An activity missing from the queue
  // keeps its row, with its day cells worked out from a null queue row.
  void load(const std::string& job, std::int32_t startDay, rt::Date begin) {
    rows = JobActivitiesByWorkingOrder(job);
    cells.clear();
    const rt::Date today = rt::TODAY();
    for (const auto& r : rows) {
      CpqRow q;
      const bool found = FindCpqRow(r.ActivityID, q);
      cells.push_back(schedule::DayCells(found ? &q : nullptr, startDay, begin, today));
    }
  }
  void clear() {
    rows.clear();
    cells.clear();
  }
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    if (column == 1) return r.Number.clip();
    if (column == 2) return r.Description.clip();
    return {};
  }
  ui::CellStyle style(int row, int column) const override {
    ui::CellStyle s;
    // Columns count from 1 and the first two hold text, so column 3 shows day cell 0.
    if (row >= 1 && row <= rowCount() && column >= 3 && column < 3 + schedule::kGridDays)
      s.icon = cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 3)];
    return s;
  }
};

namespace Level = classlib::Level;

// Writes the construction start back to the job when it changed here.
bool SaveBeginDate(const std::string& job, rt::Date begin, rt::Date& saved) {
  if (begin == saved) return true;
  // The GET below replaces the JCH buffer, so the caller's copy is set aside and put back on
  // either way out, with the new date in it after a success. `saved` moves on only then, so a
  // failed save is tried again at the next call.
  JCHEADER_Record keep = JCH;
  db::CLEAR(JCH);
  JCH.JobID = job;
  db::GET(JCHEADER, JCH_KEYJOBID);
  if (rt::ERRORCODE() == 0) {
    JCH.BeginConstDate = begin;
    db::PUT(JCHEADER);
  }
  if (rt::ERRORCODE() != 0) {
    ui::MESSAGE(rt::CLIP(rt::ERROR()) + " Saving JCHeader");
    JCH = keep;
    return false;
  }
  saved = begin;
  keep.BeginConstDate = begin;
  JCH = keep;
  return true;
}

// Keeps three linked values: begin_, startDay_ counted from 1 at begin_, and displayDate_, the
// first day shown, with displayDate_ = begin_ + startDay_ - 1. TakeAccepted works out the one the
// user did not enter, then rangeChanged redraws. Moves live in TempSort until TakeCloseEvent
// copies them back.
class ScheduleWindow : public classlib::WINDOWMANAGER {
 public:
  ScheduleWindow() : WINDOWMANAGER("P81$UPDATECRITICALPATH", "UpdateCriticalPath") { UseLibraryObjects(*this); }

  int Init() override {
    const int rv = WINDOWMANAGER::Init();
    if (rv != Level::Benign) return rv;
    viewOnly_ = Request == ViewRecord;
    // JCH is a shared buffer that other procedures can overwrite, so the job and its start are
    // kept here and put back before calls that read them.
    job_ = JCH.JobID.clip();
    begin_ = savedBegin_ = JCH.BeginConstDate;
    displayDate_ = begin_;
    CancelControl = feq("?CLOSE");
    tables_.open(JCACT, db::ReadWrite | db::DenyNone);
    // A schedule over activities it cannot read does not open (told).
    if (!RenumberWorkingOrder(job_) || !RefreshCurrentDurations(job_)) {
      Response = RequestCancelled;
      return Level::Notify;
    }

    ui::Window& w = *window;
    w.setTitle("Critical Path Setup for Job " + job_ + " - " + JCH.JobName.clip());
    w.bind("StartDay", startDay_);
    w.bind("DisplayDate", displayDate_);
    w.bind("BeginConstDate", begin_);
    listFeq_ = feq("?LIST2");
    displayFeq_ = feq("?DISPLAYDATE");
    beginFeq_ = feq("?JCH:BEGINCONSTDATE");
    w.setList(listFeq_, &list_);
    if (viewOnly_)
      for (const char* b : {"?INSERT", "?CHANGE", "?DELETE"}) w.disable(feq(b));

    // As wide as the main window allows and as high as the screen, unless
    // the window's saved place replaces it when it opens.
    const ui::Rect designed = w.at;
    const schedule::ScheduleWindowSize size =
        schedule::ScheduleWindowRect({designed.w, designed.h}, MAINWIDTH, MAXHEIGHT);
    w.at = {STARTX, STARTY, size.width, size.height};
    // never below its layout, not even while a small screen opens it
    w.setMinSize(designed.w, designed.h);
    Open();
    if (viewOnly_) {
      // Looking at another range of days changes nothing.
      w.setReadOnly(feq("?STARTDAY"), false);
      w.setReadOnly(displayFeq_, false);
    }

    // The frame's resizer measures from the designed layout, so it starts
    // on it and then follows the window to its opening size.
    const ui::Rect opened = w.at;
    w.at = {opened.x, opened.y, designed.w, designed.h};
    WindowFrameSetup frame;
    frame.helpTopic = "html/JC_Critical_Path.htm#critical_path_setup";
    frame.defaultButton = feq("?CLOSE");
    frame.keyboardNavigation = true;
    frame.resize = {{"?LIST2", classlib::Resize::LockPosition, classlib::Resize::Resize}};
    for (const char* b : {"?INSERT", "?CHANGE", "?DELETE", "?PRINT"})
      frame.resize.push_back({b, classlib::Resize::FixBottom, classlib::Resize::LockSize});
    for (const char* b : {"?CLOSE", "?HELP"})
      frame.resize.push_back({b, classlib::Resize::FixRightBottom, classlib::Resize::LockSize});
    frame_.Init(*this, frame);
    w.setRect(opened);
    // Sized reaches TakeWindowEvent, which lays the grid out for the opening width.
    w.post(ui::Event::Sized);

    autoSize_.Init(w);
    autoSize_.AddListBox(w, listFeq_, &list_);
    w.alert(ui::Key::Insert, listFeq_);
    w.alert(ui::Key::Delete, listFeq_);
    kits::AlertDateKeys(w, displayFeq_);
    kits::AlertDateKeys(w, beginFeq_);
    layOut();
    reload();
    if (list_.rowCount() > 0) w.selectRow(listFeq_, 1);
    return rv;
  }

  int TakeEvent() override {
    ui::Window& w = *window;
    if (autoSize_.TakeEvent()) return Level::Benign;
    // F2 opens the field's calendar; a date key steps the date as if typed.
    for (auto [entry, calendar, date] : {std::tuple{displayFeq_, "?POPCALENDAR", &displayDate_},
                                          std::tuple{beginFeq_, "?POPCALENDAR:2", &begin_}}) {
      if (!TakeDateKey(w, entry, feq(calendar), *date)) continue;
      // A stepped date posts Accepted for its entry, so TakeAccepted works out startDay_ from it
      // as from a typed one. F2 posts nothing here.
      if (w.keyCode() != ui::Key::F2) {
        w.display(entry);
        w.post(ui::Event::Accepted, entry);
      }
      return Level::Benign;
    }
    if (frame_.TakeEvent()) return Level::Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeFieldEvent() override {
    ui::Window& w = *window;
    if (w.event() == ui::Event::AlertKey && w.field() == listFeq_ &&
        (w.keyCode() == ui::Key::Insert || w.keyCode() == ui::Key::Delete)) {
      const int button = feq(w.keyCode() == ui::Key::Insert ? "?INSERT" : "?DELETE");
      // The keys go through the buttons, so what disables a button, such as a view-only request,
      // stops its key too.
      if (w.usable(button)) w.post(ui::Event::Accepted, button);
      return Level::Benign;
    }
    return WINDOWMANAGER::TakeFieldEvent();
  }

  int TakeWindowEvent() override {
    if (window->event() == ui::Event::Sized) layOut();
    return WINDOWMANAGER::TakeWindowEvent();
  }

  int TakeCloseEvent() override {
    // Makes the working order the saved one; without this the next opening would renumber from
    // Sort and lose the moves.
    CopyBackWorkingOrder(job_);
    SaveBeginDate(job_, begin_, savedBegin_);
    Response = RequestCompleted;
    return Level::Benign;
  }

  int TakeAccepted() override {
    const int f = window->field();
    const auto is = [&](const char* label) { return f == feq(label); };
    if (is("?CLOSE")) {
      window->post(ui::Event::CloseWindow);
    } else if (is("?HELP")) {
      frame_.Help().ShowTopic();
    } else if (f == listFeq_) {
      // a double click on an activity changes it
      if (window->keyCode() == ui::Key::MouseLeft2) runForm(ChangeRecord);
    } else if (is("?MOVEUP") || is("?MOVEDOWN") || is("?MOVEBEGIN") || is("?MOVEEND")) {
      move(is("?MOVEUP")      ? ActivityMove::Up
           : is("?MOVEDOWN")  ? ActivityMove::Down
           : is("?MOVEBEGIN") ? ActivityMove::ToTop
                              : ActivityMove::ToBottom);
    } else if (is("?STARTDAY")) {
      // With begin_ 80000, start day 8 shows 80007 first.
      displayDate_ = begin_ + startDay_ - 1;
      rangeChanged();
    } else if (f == displayFeq_ || is("?POPCALENDAR")) {
      if (is("?POPCALENDAR")) {
        if (!askDate(displayDate_)) return Level::Benign;
      } else if (begin_ == 0) {
        // Without a construction start, a typed date becomes the start: 80010 sets begin_ to
        // 80010, and the subtraction further down gives start day 1.
        begin_ = displayDate_;
        if (startDay_ == 0) startDay_ = 1;
      }
      startDay_ = static_cast<std::int32_t>(displayDate_ - begin_ + 1);
      rangeChanged();
    } else if (f == beginFeq_ || is("?POPCALENDAR:2")) {
      if (is("?POPCALENDAR:2")) {
        if (!askDate(begin_)) return Level::Benign;
      } else if (displayDate_ == 0) {
        displayDate_ = begin_;
        if (startDay_ == 0) startDay_ = 1;
      }
      // The shown date stays and the day number moves: with 80010 shown, a start moved from 80000
      // to 80005 changes day 11 into day 6. A start of 80020 gives -9, so startDay_ may be zero or
      // negative.
      startDay_ = static_cast<std::int32_t>(displayDate_ - begin_ + 1);
      rangeChanged();
    } else if (is("?INSERT")) {
      runForm(InsertRecord);
    } else if (is("?CHANGE")) {
      runForm(ChangeRecord);
    } else if (is("?DELETE")) {
      runForm(DeleteRecord);
    } else if (is("?PRINT")) {
      print();
    } else {
      return WINDOWMANAGER::TakeAccepted();
    }
    return Level::Benign;
  }

  int Kill() override {
    frame_.Kill();
    autoSize_.Kill();
    // The place is kept whether or not places are restored.
    if (Ini && window) Ini->Update(ProcedureName, *window);
    const int rv = WINDOWMANAGER::Kill();
    tables_.close();
    Response = RequestCompleted;
    return rv;
  }

 private:
  static bool askDate(rt::Date& date) {
    classlib::CALENDARCLASS cal;
    // Ask works on a copy, so date keeps its value unless a day was chosen.
    rt::Date d = date;
    if (!cal.Ask(d, "Select a Date")) return false;
    date = d;
    return true;
  }

  void rangeChanged() {
    layOut();
    reload();
  }

  // The time axis over the day columns and the day numbers in their headers.
  void layOut() {
    ui::Window& w = *window;
    GridStartDate = static_cast<std::int32_t>(begin_ + startDay_ - 1);
    const rt::Date gridStart = begin_ + startDay_ - 1;
    ui::Control* lc = w.control(listFeq_);
    // A window 734 wide gives the axis 600; one of 134 or less gets the plain day widths instead,
    // so area stays above zero.
    const int area = w.at.w > 134 ? w.at.w - 134 : schedule::kGridDays * schedule::kDayWidth;
    if (const int panel = feq("?DATEPANEL")) {
      const ui::Rect p = w.control(panel)->at;
      w.setAt(panel, {schedule::kGridLeft, p.y, area, p.h});
    }
    for (const auto& item : schedule::LayOutAxis(gridStart, area)) {
      const int f = feq(item.label.c_str());
      if (!f) continue;
      ui::Control* c = w.control(f);
      c->at.x = item.x;
      if (item.width) c->at.w = item.width;
      w.setText(f, item.text);
      w.hide(f, !item.visible);
    }
    const auto headers = schedule::DayHeaders(startDay_);
    // One header serves two day columns. The columns are indexed from 0 with the days from index
    // 2, so headers 0, 1 and 2 go to indexes 3, 5 and 7; the count test keeps the last one inside
    // the list.
    if (lc && lc->columnCount() >= 2 + schedule::kGridDays)
      for (int k = 0; k < schedule::kGridDays / 2; ++k)
        lc->columns[static_cast<std::size_t>(2 + 2 * k + 1)].header = headers[static_cast<std::size_t>(k)];
    w.changed(listFeq_);
  }

  void reload() {
    // FillCPQ computes for the job in JCH, and a form or browse may have left other values there.
    JCH.JobID = job_;
    JCH.BeginConstDate = begin_;
    // Activities or prerequisites that cannot all be read list nothing, told once.
    const db::ReadScope reads;
    // The queue must be filled before load looks its rows up. While stop_ is set FillCPQ does
    // nothing, and the list is drawn from the queue as it stands. The scope above spans both
    // calls, so one message covers a failure in either.
    FillCPQ(*window, stop_);
    list_.load(job_, startDay_, begin_);
    if (!reads.tellUnlessWhole(*Access_JCACT.Errors())) list_.clear();
    window->changed(listFeq_);
    window->display();
  }

  // Answers 0 when no row is selected, which the callers take as nothing to do.
  std::uint32_t selectedId() const {
    const ui::Control* lc = window->control(listFeq_);
    const int row = lc ? lc->selected : 0;
    return row >= 1 && row <= list_.rowCount() ? list_.rows[static_cast<std::size_t>(row - 1)].ActivityID : 0;
  }

  // A move changes the row number but not the id, so the selection is found again by id; an id no
  // longer listed leaves it as reload did.
  void reselect(std::uint32_t id) {
    for (int i = 0; i < list_.rowCount(); ++i)
      if (list_.rows[static_cast<std::size_t>(i)].ActivityID == id) window->selectRow(listFeq_, i + 1);
  }

  void move(ActivityMove how) {
    const std::uint32_t id = selectedId();
    if (!id) return;
    MoveActivity(job_, id, how);
    reload();
    reselect(id);
  }

  void runForm(int formRequest) {
    if (viewOnly_) return;
    if (formRequest != InsertRecord) {
      const std::uint32_t id = selectedId();
      if (!id) return;
      // UpdateJCAct edits the JCA buffer, so the row is read afresh by id. If it is gone, the form
      // does not open.
      db::CLEAR(JCA);
      JCA.ActivityID = id;
      db::GET(JCACT, JCA_KEYACTIVITYID);
      if (rt::ERRORCODE()) return;
    } else {
      // The form's PrimeFields gives the new activity this number as both saved and working
      // position. It is taken from the queue as the last reload left it.
      NextActivitySort = NextSortFromCpq();
    }
    JCH.JobID = job_;
    JCH.BeginConstDate = begin_;
    GLOBALREQUEST = static_cast<std::uint8_t>(formRequest);
    UpdateJCAct();
    // An answered form is the user's next try: compute again.
    stop_ = 0;
    window->update();
    reload();
  }

  void print() {
    // Only the start date is stored here; the working order waits for the close.
    SaveBeginDate(job_, begin_, savedBegin_);
    window->update();
    JCH.JobID = job_;
    JCH.BeginConstDate = begin_;
    JOBFIELD = job_;
    BrowseCPSLimits();
    window->display();
  }

  db::TableScope tables_;
  WindowFrame frame_;
  ListColumnAutoSize autoSize_;
  GanttList list_;
  std::string job_;
  // savedBegin_ is the start as last read from or written to the job's record; SaveBeginDate
  // writes only when begin_ differs from it.
  rt::Date begin_ = 0, savedBegin_ = 0, displayDate_ = 0;
  std::int32_t startDay_ = 1;
  // Set by FillCPQ when a computation is stopped and cleared in this class by runForm alone; range
  // changes and moves in between do not compute again.
  std::uint8_t stop_ = 0;
  bool viewOnly_ = false;
  int listFeq_ = 0, displayFeq_ = 0, beginFeq_ = 0;
};

}  // namespace

}  // namespace tlyjc

extern "C" void UPDATECRITICALPATH() {
  tlyjc::ScheduleWindow w;
  w.Run();
}
