#pragma once
// Job-cost figures of every job and budget line a filter selects, in one
// pass: one row per job (billing figures, blank entry mask) and one per
// budget line, sorted by job id and entry mask.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "data/Globals.h"

namespace calc {

// Rows as the data library's JCCALCQUEUE keeps them.
using CalcViewRow = JcCalcQueueRow;

struct ViewRequest {
  bool fieldReportsCurrent = false;
  // False when the caller left out an optional argument: stored figures only.
  bool allArguments = true;
  std::string_view filter;  // over JCH: and JCC: fields; empty selects all
  // Progress: 0..100 and the text shown ("Job: " & job id).
  std::function<void(double, const std::string&)> progress;
};

// Fills `rows`. Returns false (rows empty, error 36 set) when the filter
// does not compile. `format` is the caller's format buffer.
bool calculateView(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                   std::vector<CalcViewRow>& rows);

}  // namespace calc
