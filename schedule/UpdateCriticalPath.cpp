// The scheduling window of one job: the Gantt list of its activities over 60
// days, the working order, the visible range and the construction start.
#include <optional>
#include <string>
#include <vector>

#include "classlib/CALENDARCLASS.h"
#include "data/Globals.h"
#include "kits/WindowKit.h"
#include "kits/tagHTMLHelp.h"
#include "siblings/MiscProcedures.h"
#include "data/tables/JCACT.h"
#include "data/tables/JCHEADER.h"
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
  std::vector<JCACT_Record> rows;
  std::vector<std::array<int, schedule::kGridDays>> cells;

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
    if (row >= 1 && row <= rowCount() && column >= 3 && column < 3 + schedule::kGridDays)
      s.icon = cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 3)];
    return s;
  }
};

// Writes the construction start back to the job when it changed here.
void SaveBeginDate(const std::string& job, rt::Date begin, rt::Date& saved) {
  if (begin == saved) return;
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
    return;
  }
  saved = begin;
  keep.BeginConstDate = begin;
  JCH = keep;
}

}  // namespace

}  // namespace tlyjc

extern "C" void UPDATECRITICALPATH() {
  using namespace tlyjc;
  const int request = GLOBALREQUEST;
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = 0;
  const bool viewOnly = request == ViewRecord;
  const std::string job = JCH.JobID.clip();
  rt::Date begin = JCH.BeginConstDate;
  rt::Date savedBegin = begin;
  std::int32_t startDay = 1;
  rt::Date displayDate = begin;
  std::uint8_t stop = 0;

  db::OPEN(JCACT, db::ReadWrite | db::DenyNone);
  RenumberWorkingOrder(job);
  RefreshCurrentDurations(job);

  ui::Window w("P81$UPDATECRITICALPATH");
  if (!w.ok()) return;
  w.setTitle("Critical Path Setup for Job " + job + " - " + JCH.JobName.clip());
  w.bind("StartDay", startDay);
  w.bind("DisplayDate", displayDate);
  w.bind("BeginConstDate", begin);
  GanttList list;
  const int listFeq = w.feq("?LIST2");
  w.setList(listFeq, &list);
  if (viewOnly) {
    for (const char* b : {"?INSERT", "?CHANGE", "?DELETE"}) w.disable(w.feq(b));
  }
  w.open();

  // The list takes what the window gives beyond its design; the buttons below
  // keep their distance from the bottom, Close and Help from the right too.
  const ui::Rect designed = w.at;
  std::vector<std::pair<int, ui::Rect>> designedAt;
  for (const char* c : {"?LIST2", "?INSERT", "?CHANGE", "?DELETE", "?PRINT", "?CLOSE", "?HELP"})
    if (const int f = w.feq(c)) designedAt.emplace_back(f, w.control(f)->at);
  const int closeFeq = w.feq("?CLOSE"), helpFeq = w.feq("?HELP");
  auto fit = [&] {
    const int dw = w.at.w - designed.w, dh = w.at.h - designed.h;
    for (const auto& [f, r] : designedAt) {
      ui::Rect n = r;
      if (f == listFeq) {
        n.w = r.w + dw;
        n.h = r.h + dh;
      } else {
        n.y = r.y + dh;
        if (f == closeFeq || f == helpFeq) n.x = r.x + dw;
      }
      w.setAt(f, n);
    }
  };
  w.setMinSize(designed.w, designed.h);
  const schedule::ScheduleWindowSize size = schedule::ScheduleWindowRect({designed.w, designed.h}, MAINWIDTH, MAXHEIGHT);
  w.setRect({STARTX, STARTY, size.width, size.height});
  fit();
  kits::tagHTMLHelp help;
  help.Init(HELPNAME.clip());
  help.SetTopic("html/JC_Critical_Path.htm#critical_path_setup");
  w.alert(ui::Key::F10);
  w.alert(ui::Key::F1);
  w.alert(ui::Key::Insert, listFeq);
  w.alert(ui::Key::Delete, listFeq);

  auto layOut = [&] {
    GridStartDate = static_cast<std::int32_t>(begin + startDay - 1);
    const rt::Date gridStart = begin + startDay - 1;
    ui::Control* lc = w.control(listFeq);
    const int area = w.at.w > 134 ? w.at.w - 134 : schedule::kGridDays * schedule::kDayWidth;
    if (const int panel = w.feq("?DATEPANEL")) {
      const ui::Rect p = w.control(panel)->at;
      w.setAt(panel, {schedule::kGridLeft, p.y, area, p.h});
    }
    for (const auto& item : schedule::LayOutAxis(gridStart, area)) {
      const int f = w.feq(item.label);
      if (!f) continue;
      ui::Control* c = w.control(f);
      c->at.x = item.x;
      if (item.width) c->at.w = item.width;
      w.setText(f, item.text);
      w.hide(f, !item.visible);
    }
    const auto headers = schedule::DayHeaders(startDay);
    if (lc && lc->columnCount() >= 2 + schedule::kGridDays)
      for (int k = 0; k < schedule::kGridDays / 2; ++k)
        lc->columns[static_cast<std::size_t>(2 + 2 * k + 1)].header = headers[static_cast<std::size_t>(k)];
    w.changed(listFeq);
  };
  auto reload = [&] {
    JCH.JobID = job;
    JCH.BeginConstDate = begin;
    FillCPQ(w, stop);
    list.load(job, startDay, begin);
    w.changed(listFeq);
    w.display();
  };
  auto selectedId = [&]() -> std::uint32_t {
    const ui::Control* lc = w.control(listFeq);
    const int row = lc ? lc->selected : 0;
    return row >= 1 && row <= list.rowCount() ? list.rows[static_cast<std::size_t>(row - 1)].ActivityID : 0;
  };
  auto reselect = [&](std::uint32_t id) {
    for (int i = 0; i < list.rowCount(); ++i)
      if (list.rows[static_cast<std::size_t>(i)].ActivityID == id) w.selectRow(listFeq, i + 1);
  };
  auto runForm = [&](int formRequest) {
    if (viewOnly) return;
    if (formRequest != InsertRecord) {
      const std::uint32_t id = selectedId();
      if (!id) return;
      db::CLEAR(JCA);
      JCA.ActivityID = id;
      db::GET(JCACT, JCA_KEYACTIVITYID);
      if (rt::ERRORCODE()) return;
    } else {
      NextActivitySort = NextSortFromCpq();
    }
    JCH.JobID = job;
    JCH.BeginConstDate = begin;
    GLOBALREQUEST = static_cast<std::uint8_t>(formRequest);
    UpdateJCAct();
    // An answered form is the user's next try: compute again.
    stop = 0;
    w.update();
    reload();
  };

  const int displayFeq = w.feq("?DISPLAYDATE"), beginFeq = w.feq("?JCH:BEGINCONSTDATE");
  kits::AlertDateKeys(w, displayFeq);
  kits::AlertDateKeys(w, beginFeq);
  layOut();
  reload();
  if (list.rowCount() > 0) w.selectRow(listFeq, 1);
  while (w.accept()) {
    const int ev = w.event();
    if (ev == ui::Event::CloseWindow || ev == ui::Event::CloseDown) {
      CopyBackWorkingOrder(job);
      SaveBeginDate(job, begin, savedBegin);
      continue;
    }
    if (ev == ui::Event::Sized) {
      fit();
      layOut();
      continue;
    }
    if (ev == ui::Event::AlertKey && w.keyCode() == ui::Key::F10) {
      w.post(ui::Event::Accepted, closeFeq);
      continue;
    }
    if (ev == ui::Event::AlertKey && w.keyCode() == ui::Key::F1) {
      help.ShowTopic();
      continue;
    }
    if (ev == ui::Event::AlertKey && w.field() == listFeq &&
        (w.keyCode() == ui::Key::Insert || w.keyCode() == ui::Key::Delete)) {
      const int button = w.feq(w.keyCode() == ui::Key::Insert ? "?INSERT" : "?DELETE");
      if (w.usable(button)) w.post(ui::Event::Accepted, button);
      continue;
    }
    if (ev == ui::Event::AlertKey && (w.field() == displayFeq || w.field() == beginFeq)) {
      // F2 opens the field's calendar; a date key steps the date as if typed.
      const bool display = w.field() == displayFeq;
      if (w.keyCode() == ui::Key::F2) {
        w.post(ui::Event::Accepted, w.feq(display ? "?POPCALENDAR" : "?POPCALENDAR:2"));
      } else if (kits::IsDateKey(w.keyCode())) {
        w.update(w.field());
        rt::Date& d = display ? displayDate : begin;
        d = EDITDATE(w.keyCode(), d);
        w.display(w.field());
        w.post(ui::Event::Accepted, w.field());
      }
      continue;
    }
    if (ev != ui::Event::Accepted) continue;
    const int f = w.field();
    const auto is = [&](const char* label) { return f == w.feq(label); };
    if (is("?CLOSE")) {
      w.close();
    } else if (is("?HELP")) {
      help.ShowTopic();
    } else if (f == listFeq) {
      // a double click or Enter on an activity changes it
      if (w.keyCode() == ui::Key::MouseLeft2 || w.keyCode() == ui::Key::Enter) runForm(ChangeRecord);
    } else if (is("?MOVEUP") || is("?MOVEDOWN") || is("?MOVEBEGIN") || is("?MOVEEND")) {
      const std::uint32_t id = selectedId();
      if (!id) continue;
      const ActivityMove how = is("?MOVEUP")     ? ActivityMove::Up
                               : is("?MOVEDOWN") ? ActivityMove::Down
                               : is("?MOVEBEGIN") ? ActivityMove::ToTop
                                                  : ActivityMove::ToBottom;
      MoveActivity(job, id, how);
      reload();
      reselect(id);
    } else if (is("?STARTDAY")) {
      displayDate = begin + startDay - 1;
      layOut();
      reload();
    } else if (is("?DISPLAYDATE") || is("?POPCALENDAR")) {
      if (is("?POPCALENDAR")) {
        classlib::CALENDARCLASS cal;
        rt::Date d = displayDate;
        if (!cal.Ask(d, "Select a Date")) continue;
        displayDate = d;
      } else if (begin == 0) {
        begin = displayDate;
        if (startDay == 0) startDay = 1;
      }
      startDay = static_cast<std::int32_t>(displayDate - begin + 1);
      layOut();
      reload();
    } else if (is("?JCH:BEGINCONSTDATE") || is("?POPCALENDAR:2")) {
      if (is("?POPCALENDAR:2")) {
        classlib::CALENDARCLASS cal;
        rt::Date d = begin;
        if (!cal.Ask(d, "Select a Date")) continue;
        begin = d;
      } else if (displayDate == 0) {
        displayDate = begin;
        if (startDay == 0) startDay = 1;
      }
      startDay = static_cast<std::int32_t>(displayDate - begin + 1);
      layOut();
      reload();
    } else if (is("?INSERT")) {
      runForm(InsertRecord);
    } else if (is("?CHANGE")) {
      runForm(ChangeRecord);
    } else if (is("?DELETE")) {
      runForm(DeleteRecord);
    } else if (is("?PRINT")) {
      SaveBeginDate(job, begin, savedBegin);
      w.update();
      JCH.JobID = job;
      JCH.BeginConstDate = begin;
      JOBFIELD = job;
      BrowseCPSLimits();
      w.display();
    }
  }
  db::CLOSE(JCACT);
  GLOBALRESPONSE = RequestCompleted;
}
