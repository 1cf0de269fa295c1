/*
 * Runs a date picker window in which the day list is rebuilt for each month shown. The year, month
 * and day are locals of Ask shared by the two lambdas and the event loop, so a button changes them
 * and calls fill to bring the window into line. The caller's date is written only after the loop
 * has ended with a day chosen.
 */
#include "classlib/CALENDARCLASS.h"

#include "ui/ListSource.h"
#include "ui/RejectedEntry.h"
#include "ui/Window.h"

namespace classlib {

bool CALENDARCLASS::Ask(rt::Date& date, std::string title) {
  rt::Date shown = date > 0 ? date : rt::TODAY();
  int year = rt::YEAR(shown), month = rt::MONTH(shown), day = rt::DAY(shown);
  ui::Window w("CALENDAR$WINDOW");
  if (!title.empty()) w.title = title;
  ui::StringListSource days;
  int list = w.feq("?CALENDAR:DAYS");
  w.setList(list, &days);
  auto fill = [&] {
    int n = rt::daysInMonth(year, month);
    // A day past the end of the new month is pulled back, so 31 January moved on by one month
    // selects 28 or 29 February. The shorter day is then kept on further moves.
    if (day > n) day = n;
    days.rows.clear();
    for (int d = 1; d <= n; ++d)
      days.rows.push_back({std::string(rt::kDayNames[rt::dayOfWeek(rt::dateFromParts(year, month, d)) % 7]) + " " +
                           std::to_string(d)});
    w.setText(w.feq("?CALENDAR:MONTHYEAR"), std::string(rt::kMonthNames[month - 1]) + " " + std::to_string(year));
    w.selectRow(list, day);
  };
  auto move = [&](int months) {
    // Counting in whole months lets one division carry the year: December 2023 plus 1 is 2023 * 12
    // + 11 + 1 = 24288, which gives year 2024 and month 1.
    int m = year * 12 + (month - 1) + months;
    year = m / 12;
    month = m % 12 + 1;
    fill();
  };
  bool chosen = false;
  w.open();
  fill();
  while (w.accept()) {
    int f = w.field();
    if (w.event() == ui::Event::NewSelection && f == list) day = w.control(list)->selected;
    if (ui::tellIfRejected(w) || w.event() != ui::Event::Accepted) continue;
    if (f == w.feq("?CALENDAR:PREVMONTH")) move(-1);
    else if (f == w.feq("?CALENDAR:NEXTMONTH")) move(1);
    else if (f == w.feq("?CALENDAR:PREVYEAR")) move(-12);
    else if (f == w.feq("?CALENDAR:NEXTYEAR")) move(12);
    else if (f == w.feq("?CALENDAR:TODAY")) {
      rt::Date t = rt::TODAY();
      year = rt::YEAR(t), month = rt::MONTH(t), day = rt::DAY(t);
      fill();
    } else if (f == w.feq("?OK") || (f == list && w.keyCode() == ui::Key::MouseLeft2)) {
      if (f == list) day = w.control(list)->selected;
      chosen = day >= 1;
      w.close();
    } else if (f == w.feq("?CANCEL")) {
      w.close();
    }
  }
  if (chosen) date = rt::dateFromParts(year, month, day);
  return chosen;
}

}  // namespace classlib
