#pragma once
// Geometry of the critical path chart: page set-up by paper and
// orientation, the time scale (span, day width, start date, shift), the
// year, month and week rows of the heading, the day scale of the footer, and
// where each activity's lines and the network's connectors go. Thousandths
// of an inch; fractions are cut off where a control takes a position.
#include <cstdint>
#include <string>
#include <vector>

#include "rt/DateTime.h"
#include "schedule/CriticalPathQueue.h"

namespace tlyjc::schedule {

struct PageSetup {
  int paperCode = 0;        // 0 as designed (letter), 5 legal
  bool portrait = false;
  int detailWidth = 9802, detailHeight = 6250;
  int chartWidth = 0;       // W
  int bandWidth = 0;        // heading and network row band; 0 = as designed
  int footerTop = 7750;
  int formLineHeight = 6000;
  int runDateShift = 0;     // added to the designed x of run date and time
  int pageNumberShift = 0;  // added to the designed x of "Page" and the number
};

// Label column L: 650 for the network diagram ('N'), 2000 for a bar chart.
int LabelColumn(char analysisType);
PageSetup ChoosePageSetup(std::uint8_t paperInches, char orientation, int labelColumn);

struct TimeScale {
  std::uint32_t span = 0;  // S: largest QPOC less smallest QStart (0 without rows)
  double dayWidth = 0;     // DW = W / S (W / 1 when S is 0)
  rt::Date start = 0;      // D0
  std::int32_t shift = 0;  // O
};
// A chosen start date with no date in it uses the construction start.
TimeScale ComputeTimeScale(const std::vector<CpqRow>& rows, int chartWidth, bool ownStartDate, rt::Date dateFrom,
                           rt::Date constructionStart);

// A box of the heading or a text of the day scale.
struct ScaleCell {
  std::string text;
  int x = 0;
  int width = 0;
  bool hidden = false;
};
struct Heading {
  std::vector<ScaleCell> years;   // 4
  std::vector<ScaleCell> months;  // 36; width 0 = not used
  std::vector<ScaleCell> weeks;   // 31; width 0 = not used
  bool weekRow = true;            // false: the week label is cleared
};
Heading LayOutHeading(const TimeScale& t, int chartWidth, int labelColumn);

// Texts of ?DS1.. of the footer; at most 50.
std::vector<ScaleCell> LayOutDayScale(const TimeScale& t, int chartWidth, int labelColumn);

struct Line {
  bool shown = false;
  int x = 0;
  int length = 0;
};
struct ActivityLines {
  Line red, thick, thin;  // red: both critical lines
};
// Lines of one row whose QStart and QPOC are already shifted.
ActivityLines LinesOf(const CpqRow& row, double dayWidth, int labelColumn);

// Vertical connectors of the network diagram, carried from row to row.
struct Connector {
  std::uint32_t position = 0;
  std::uint32_t activity = 0;  // the lowest row it reaches
  bool operator==(const Connector&) const = default;
};
class ConnectorTrack {
 public:
  // The x of the connectors drawn on `row` (at most nine), then the ones
  // `row` opens towards later rows of `rows` (all shifted, in print order).
  std::vector<std::uint32_t> Row(const CpqRow& row, const std::vector<CpqRow>& rows, double dayWidth, int labelColumn);
  const std::vector<Connector>& open() const { return open_; }
  void clear() { open_.clear(); }

 private:
  std::vector<Connector> open_;
};

}  // namespace tlyjc::schedule

namespace tlyjc::schedule {

// One printed row of the chart.
struct PrintedRow {
  CpqRow row;                            // QStart and QPOC shifted
  ActivityLines lines;
  int descriptionX = 0;                  // network diagram: where QDisplay goes
  std::vector<std::uint32_t> connectors;  // network diagram: x of each drawn connector
  bool stripe = false;                   // bar chart: this row is striped
};

// The rows to print, in queue order, for report type `type` ('N' network,
// 'L' bars at the late start QPOC - QDuration without a float line, any
// other value bars at the early start). Rows that end on or before the
// chart's first day are left out; `rows` is not changed.
std::vector<PrintedRow> PlanChart(const std::vector<CpqRow>& rows, char type, const TimeScale& t, int labelColumn);

}  // namespace tlyjc::schedule
