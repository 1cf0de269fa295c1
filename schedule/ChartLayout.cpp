/*
 * Turns the rows of a schedule into positions on paper, without drawing anything. The page set-up
 * gives the chart width beside the label column, and the time scale spreads that width over the
 * days of the schedule. The heading, the footer's day numbers and the planned rows all take their
 * positions from that one scale, so they must be given the same width and label column. Only the
 * connector track keeps state between calls; the planner feeds it the rows in print order.
 */
#include "schedule/ChartLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "schedule/DayGrid.h"
#include "rt/Strings.h"

namespace tlyjc::schedule {

int LabelColumn(char analysisType) { return analysisType == 'N' ? 650 : 2000; }

PageSetup ChoosePageSetup(std::uint8_t paperInches, char orientation, int l) {
  PageSetup p;
  const bool letter = paperInches == 11;
  p.portrait = orientation != 'L';
  // Letter landscape keeps the designed sizes of PageSetup and sets the chart width alone: 9150
  // for the network diagram, 7800 for a bar chart. Any paper length other than 11 is laid out as
  // legal.
  if (letter && !p.portrait) {
    p.chartWidth = 9800 - l;
  } else if (letter) {
    // The values follow the order of PageSetup's fields, so a field added in the middle of the
    // struct would shift these lists.
    p = {0, true, 7500, 8750, 7300 - l, 7500, 10250, 8500, -2500, -1250};
  } else if (!p.portrait) {
    p = {5, false, 13000, 6250, 12800 - l, 13000, 7750, 6000, 3000, 1500};
  } else {
    p = {5, true, 7500, 11750, 7300 - l, 7500, 13250, 11500, -2500, -1250};
  }
  return p;
}

TimeScale ComputeTimeScale(const std::vector<CpqRow>& rows, int w, bool ownStartDate, rt::Date dateFrom,
                           rt::Date constructionStart) {
  TimeScale t;
  if (!rows.empty()) {
    std::int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (const auto& r : rows) {
      lo = std::min<std::int64_t>(lo, r.QStart);
      hi = std::max<std::int64_t>(hi, r.QPOC);
    }
    // Without rows, or when no row ends after the earliest start, the span stays 0. The division
    // below then uses 1 day.
    t.span = hi > lo ? static_cast<std::uint32_t>(hi - lo) : 0;
  }
  t.dayWidth = static_cast<double>(w) / std::max<std::uint32_t>(t.span, 1);
  const bool chosen = ownStartDate && dateFrom != 0;
  // Start and shift change together, since rows count their days from the construction start. A
  // chart chosen to begin 10 days later has shift 10, and an activity starting on day 12 is drawn
  // at day 2.
  t.start = chosen ? dateFrom : constructionStart;
  t.shift = chosen ? static_cast<std::int32_t>(dateFrom - constructionStart) : 0;
  return t;
}

namespace {

int cut(double v) { return static_cast<int>(std::trunc(v)); }
int daysOfYear(int y) { return rt::isLeapYear(y) ? 366 : 365; }

// The years the span crosses, four boxes (the second hidden when the span
// stays in one year).
void layOutYears(Heading& h, const TimeScale& t, int w, int l) {
  const std::uint32_t s = std::max<std::uint32_t>(t.span, 1);
  const double dw = t.dayWidth;
  const int y0 = rt::YEAR(t.start);
  h.years.resize(4);
  for (int i = 0; i < 4; ++i) h.years[static_cast<std::size_t>(i)].text = std::to_string(y0 + i);
  const int e = rt::YEAR(t.start + static_cast<rt::Date>(s));
  h.years[0].x = l;
  if (e == y0) {
    h.years[0].width = w;
    h.years[1].hidden = true;
    h.years[1].width = 1;
  } else {
    // Counts both the start day and 31 December: a start on 1 November gives 61 days. With 100
    // days on a width of 9150 that box is 5581 wide and the next year takes the remaining 3569.
    const int firstDays = rt::dateFromParts(y0, 12, 31) - t.start + 1;
    h.years[0].width = cut(firstDays * dw);
    int sum = h.years[0].width;
    h.years[1].x = cut(firstDays * dw + l);
    std::size_t last = 1;
    for (std::size_t i = 1; i < 3 && e != y0 + static_cast<int>(i); ++i) {
      h.years[i].width = cut(daysOfYear(y0 + static_cast<int>(i)) * dw);
      sum += h.years[i].width;
      h.years[i + 1].x = l + sum;
      last = i + 1;
    }
    // The last year takes what is left, so cut fractions leave no gap at the right edge. Spans
    // running beyond the fourth year also end in this box.
    h.years[last].width = w - sum;
  }
}

// The months from the start's, as wide as their days, the last filling the row.
void layOutMonths(Heading& h, const TimeScale& t, int w, int l) {
  const std::uint32_t s = std::max<std::uint32_t>(t.span, 1);
  const double dw = t.dayWidth;
  const int y0 = rt::YEAR(t.start);
  h.months.resize(36);
  int x = l, sum = 0;
  std::int64_t elapsed = 0;
  const int m0 = rt::MONTH(t.start);
  for (int k = 1; k <= 36; ++k) {
    // Months count on past 12 and are folded back: a start in November has m = 13 at k = 3, which
    // is January of the next year.
    const int m = m0 + k - 1;
    const int n = (m - 1) % 12 + 1;
    const int year = y0 + (m - 1) / 12;
    int days = rt::daysInMonth(year, n);
    // The first box covers only the days left in its month, so 20 March gives 12.
    if (k == 1) days = rt::dateFromParts(y0, n, days) - t.start + 1;
    elapsed += days;
    // The month that reaches the end of the span takes the remaining width. For 45 days from 20
    // March, March and April make 42 days and May gets the last 3.
    const int width = elapsed < s ? cut(days * dw) : w - sum;
    std::string name = MonthName(n);
    // Narrow boxes take three letters; one too narrow even for those (the
    // few days a schedule runs into its last month) stays blank, as a
    // narrow last week does.
    if (width < 500) name = rt::SUB(name, 1, 3);
    if (width < 300) name.clear();
    auto& cell = h.months[static_cast<std::size_t>(k - 1)];
    cell = {name, x, width, false};
    sum += width;
    x += width;
    if (s <= elapsed) break;
  }
}

// The weeks from the start, when the span is short enough for a week row.
void layOutWeeks(Heading& h, const TimeScale& t, int w, int l) {
  const std::uint32_t s = std::max<std::uint32_t>(t.span, 1);
  const double dw = t.dayWidth;
  h.weeks.resize(31);
  // 217 days are 31 weeks, as many as there are boxes.
  if (s > 217) {
    h.weekRow = false;
    return;
  }
  const int ww = cut(dw * 7);
  double wx = l;
  auto dayOf = [](rt::Date d) { return std::to_string(rt::DAY(d)); };
  h.weeks[0] = {dayOf(t.start) + "-" + dayOf(t.start + 6), l, s < 7 ? w : ww, false};
  if (s < 7) return;
  wx += ww;
  // Full weeks share one cut width and the box past the last full week takes the rest: 45 days
  // make six full boxes and a seventh for 3 days. A span of whole weeks below 217 days goes round
  // once more for a blank box that holds only the rounding remainder.
  for (std::uint32_t n = 2; n <= 31; ++n) {
    const double rest = w - wx + l;
    const rt::Date f = t.start + static_cast<rt::Date>(7 * (n - 1));
    std::string label;
    if (s <= 7 * n) {
      const rt::Date g = t.start + static_cast<rt::Date>(s) - 1;
      label = rt::DAY(f) == rt::DAY(g) ? dayOf(f) : dayOf(f) + "-" + dayOf(g);
    } else {
      label = dayOf(f) + "-" + dayOf(t.start + static_cast<rt::Date>(7 * n) - 1);
    }
    if (rest < 300) label.clear();
    auto& cell = h.weeks[n - 1];
    cell = {label, cut(wx), ww, false};
    if (s < 7 * n) {
      cell.width = cut(rest);
      break;
    }
    wx += ww;
  }
}

}  // namespace

Heading LayOutHeading(const TimeScale& t, int w, int l) {
  Heading h;
  layOutYears(h, t, w, l);
  layOutMonths(h, t, w, l);
  layOutWeeks(h, t, w, l);
  return h;
}

std::vector<ScaleCell> LayOutDayScale(const TimeScale& t, int w, int l) {
  std::vector<ScaleCell> cells;
  const std::int64_t sp = static_cast<std::int64_t>(t.span) - t.shift;
  if (sp <= 0) return cells;  // the chart starts after the schedule ends: no days to number
  // Every step-th day is numbered, at most 50 numbers, each clear of the
  // next (a digit of the scale's font is about 51 thousandths wide).
  const int digits = static_cast<int>(std::to_string(sp + t.shift).size());
  const int label = digits * 51;
  // The first guess keeps the count within 50: 100 days give step 2. The loop below widens it
  // until a number fits with 25 to spare; at width 9150 two days take 183, enough for three digits
  // (153 + 25), so step 2 stays.
  std::int64_t step = sp / 51 + 1;
  while (static_cast<double>(w) / static_cast<double>(sp) * static_cast<double>(step) < label + 25 && step < sp) ++step;
  const int spacing = cut(static_cast<double>(w) / static_cast<double>(sp) * static_cast<double>(step));
  int x = cut((step - 1) * t.dayWidth + l + 30);
  for (std::int64_t k = 1; k <= 50 && (k == 1 || k * step <= sp); ++k) {
    if (k > 1 && x + label > l + w) break;  // a number past the chart's right edge would cross its frame
    cells.push_back({std::to_string(k * step + t.shift), x, 0, false});
    x += spacing;
  }
  return cells;
}

ActivityLines LinesOf(const CpqRow& r, double dw, int l) {
  ActivityLines a;
  const double start = r.QStart, dur = r.QDuration, poc = r.QPOC;
  if (r.QLine == "C") {
    // Bars are inset at both ends, 5 for red and 10 for thick, so that neighbouring activities do
    // not touch. The thin line fills the float up to QPOC and is drawn only when QLine is blank.
    a.red = {true, cut(start * dw + l + 5), cut(dur * dw - 10)};
  } else {
    a.thick = {true, cut(start * dw + l + 10), cut(dur * dw - 20)};
    if (rt::clipView(r.QLine.view()).empty()) a.thin = {true, cut((start + dur) * dw + l), cut((poc - start - dur) * dw)};
  }
  // A bar that begins at or before the left edge is moved to the edge and loses what lies before
  // it. With start -5, duration 12 and 100 a day, the red line is 1200 - 10 - 500 = 690 long. The
  // thin line runs from the edge to QPOC.
  if (r.QStart < 1) {
    if (a.red.shown) a.red = {true, l, cut(dur * dw - 10 + start * dw)};
    if (a.thick.shown) a.thick = {true, l, cut(dur * dw - 20 + start * dw)};
    if (a.thin.shown) a.thin = {true, l, cut((poc - start - dur) * dw + (start + dur) * dw)};
  }
  // Catches bars wholly before the edge, zero durations, whose inset makes the length negative,
  // and activities without float.
  for (Line* line : {&a.red, &a.thick, &a.thin})
    if (line->length <= 0) line->shown = false;
  return a;
}

std::vector<std::uint32_t> ConnectorTrack::Row(const CpqRow& row, const std::vector<CpqRow>& rows, double dw, int l) {
  std::vector<std::uint32_t> drawn;
  // Walks from the newest connector back, so erasing one does not move those still to be visited.
  // A connector reaching its last row is drawn there and then dropped; past nine they are not
  // drawn but still closed.
  for (std::size_t i = open_.size(); i-- > 0;) {
    if (drawn.size() < 9) drawn.push_back(open_[i].position);
    if (open_[i].activity == row.QActivityID) open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  const CpqRow* endsHere = nullptr;
  const CpqRow* startsThere = nullptr;
  for (const auto& r : rows) {
    // Of the later rows that meet this one at an event, the one with the highest QSort is kept, so
    // a single connector passes all the others on its way down.
    if (r.QSort <= row.QSort) continue;
    if (r.QNode2 == row.QNode1 && (!endsHere || r.QSort > endsHere->QSort)) endsHere = &r;
    if (r.QNode1 == row.QNode2 && (!startsThere || r.QSort > startsThere->QSort)) startsThere = &r;
  }
  auto add = [&](double x, const CpqRow* to) {
    if (!to) return;
    const Connector c{static_cast<std::uint32_t>(std::max(0.0, std::trunc(x))), to->QActivityID};
    // Rows that share an event can ask for the same connector; it is opened once.
    if (std::find(open_.begin(), open_.end(), c) == open_.end()) open_.push_back(c);
  };
  // Opened after `drawn` is filled, so a new connector first shows on the next row.
  add(row.QStart * dw + l, endsHere);
  add(row.QPOC * dw + l, startsThere);
  return drawn;
}

}  // namespace tlyjc::schedule

namespace tlyjc::schedule {

std::vector<PrintedRow> PlanChart(const std::vector<CpqRow>& rows, char type, const TimeScale& t, int l) {
  std::vector<CpqRow> shifted = rows;
  for (auto& r : shifted) {
    r.QStart -= t.shift;
    r.QPOC -= t.shift;
  }
  std::vector<PrintedRow> out;
  ConnectorTrack track;
  bool stripe = true;
  for (const auto& r : shifted) {
    // Skipped before the stripe flips, so stripes alternate over the rows that are printed.
    if (r.QPOC <= 0) continue;
    PrintedRow p;
    p.row = r;
    CpqRow drawn = r;
    if (type == 'L') {
      // The latest start that does not delay the end event; no float after it.
      drawn.QStart = r.QPOC - static_cast<std::int32_t>(r.QDuration);
      if (drawn.QLine != "C") drawn.QLine = "F";
    }
    p.lines = LinesOf(drawn, t.dayWidth, l);
    if (type == 'N') {
      p.connectors = track.Row(r, shifted, t.dayWidth, l);
      p.descriptionX = r.QStart < 1 ? l + 200 : static_cast<int>(std::trunc(r.QStart * t.dayWidth + l + 200));
    } else {
      stripe = !stripe;
      p.stripe = stripe;
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace tlyjc::schedule
