#pragma once
// PRINTJCDETAILBYDAY: the daily job cost detail by cost code of a detail
// format (letter A, and every letter no other listing prints), named by
// REPORTFILTER.
#include "reports/common/ReportRun.h"

extern "C" {
void PRINTJCDETAILBYDAY();
}

namespace tlyjc::detail {

// The run frame as this report uses it.
ReportRunSettings DailyRunSettings();

}  // namespace tlyjc::detail
