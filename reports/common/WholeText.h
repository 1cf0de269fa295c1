#pragma once
// A text that prints whole whatever its letters (a job id, a label's name
// line): the size its control is laid out in, or a smaller one when the
// text is wider than the control.
#include <string_view>

#include "report/Report.h"

namespace tlyjc {

// Sets the control's size for `text`: `laidOut` points, or as much smaller
// as the text needs to fit its control, in tenths of a point.
void FitWhole(report::Report& r, int control, double laidOut, std::string_view text);

}  // namespace tlyjc
