#pragma once
// PRINTJCDETAILCOMBINED: the job cost and billing detail of a detail format
// (letter B), named by REPORTFILTER.
#include "reports/common/ReportRun.h"

extern "C" {
void PRINTJCDETAILCOMBINED();
}

namespace tlyjc::detail {

// The run frame as this report uses it.
ReportRunSettings CombinedRunSettings();

}  // namespace tlyjc::detail
