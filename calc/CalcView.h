#pragma once
// Job-cost figures of every job and budget line a filter selects, in one
// pass: one row per job (billing figures, blank entry mask) and one per
// budget line, sorted by job id and entry mask.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "data/Globals.h"

namespace rt {
class Binder;
}

namespace calc {

// Rows as the data library's JCCALCQUEUE keeps them.
using CalcViewRow = JcCalcQueueRow;

struct ViewRequest {
  bool fieldReportsCurrent = false;
  // False when the caller left out an optional argument: stored figures only.
  bool allArguments = true;
  std::string_view filter;  // over JCH: and JCC: fields; empty selects all
  // Values the filter names beside the fields (a caller's LOC:V1 …), so that
  // no value is written into its text; none: the filter names fields only.
  const rt::Binder* values = nullptr;
  // Progress: 0..100 and the text shown ("Job: " & job id).
  std::function<void(double, const std::string&)> progress;
  // Called when the filter does not compile (error 36 is set); the pass
  // then reads every job and line, as a view whose filter was ignored.
  std::function<void()> badFilter;
};

class ViewCalc;

// The pass in parts, for a caller that shows progress between them:
// step() until it answers false. `format` is the caller's format buffer.
// The rows go to `each` in the rows' order as the pass makes them, a job's
// once its figures are done, so that the pass holds a job's rows, not
// every job's.
class ViewRun {
 public:
  ViewRun(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
          std::function<void(const CalcViewRow&)> each);
  ~ViewRun();
  bool step();
  bool filterIgnored() const;
  // Once the jobs are selected the pass shows a bar (0..100) and "Job: " &
  // the id of each job it works.
  bool barShown() const;
  double progress() const;
  const std::string& progressText() const;

 private:
  std::unique_ptr<ViewCalc> impl_;
};

// Fills `rows` in one go. False when the filter did not compile (error 36
// set; the rows are then those of every job).
bool calculateView(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                   std::vector<CalcViewRow>& rows);

}  // namespace calc
