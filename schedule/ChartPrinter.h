#pragma once
// Prints the critical path chart of the format in a report made from the
// layout P83$REPORT: page set-up by paper and orientation, the heading with
// years, months and weeks, the day scale of the footer, then the rows of CPQ
// as a network diagram or a bar chart. The report run around it (progress
// window, preview, printing, PDF) is the saved-format reports' own.
//
//   ChartPrinter chart;
//   chart.bind(report);                 // once, before the report opens
//   chart.begin(report, format);        // the format row: heading band printed
//   while (chart.step(report, 25)) {}   // 25 rows a slice
#include <cstddef>
#include <memory>

#include "data/tables/JCLIMITS.h"

namespace report {
class Report;
}

namespace tlyjc {

class ChartPrinterImpl;

class ChartPrinter {
 public:
  ChartPrinter();
  ~ChartPrinter();
  ChartPrinter(const ChartPrinter&) = delete;
  ChartPrinter& operator=(const ChartPrinter&) = delete;

  void bind(report::Report& r);
  // Fetches the job named by JOBFIELD (with a failed fetch only its id
  // shows), sets GridStartDate and ScheduleSpanDays and prints the heading.
  void begin(report::Report& r, const JCLIMITS_Record& format);
  // Prints up to `rows` rows; false once every row is printed.
  bool step(report::Report& r, std::size_t rows);
  std::size_t printed() const;
  std::size_t total() const;

 private:
  std::unique_ptr<ChartPrinterImpl> impl_;
};

}  // namespace tlyjc
