#pragma once
// The sums an analysis report keeps at each level of its totals: the
// sub-series, series and group-code subtotals of a job, the job's totals and
// the report's. `Sums` is the report's own set of figures; it has add().
#include "reports/analysis/SeriesBreaks.h"

namespace tlyjc::analysis {

template <class Sums>
struct LevelSums {
  Sums series2, series1, group, job, grand;

  // A new job: every level but the report's starts again.
  void startJob() { series2 = series1 = group = job = Sums{}; }
  // A line's figures count at every level.
  void add(const Sums& s) {
    for (Sums* level : {&series2, &series1, &group, &job, &grand}) level->add(s);
  }
  // The subtotal level that closes.
  const Sums& at(BreakLevel level) const {
    return level == BreakLevel::SubSeries ? series2 : level == BreakLevel::Series ? series1 : group;
  }
  // After its subtotal a level starts again; a series takes its
  // sub-series with it.
  void closed(BreakLevel level) {
    switch (level) {
      case BreakLevel::SubSeries:
        series2 = {};
        break;
      case BreakLevel::Series:
        series1 = series2 = {};
        break;
      case BreakLevel::Group:
        group = {};
        break;
    }
  }
};

}  // namespace tlyjc::analysis
