#pragma once
// What the work-in-progress reports share: their run settings (the summary
// family's PDF flags, layouts in "reports/wip/tlyjcwip", the nothing-to-print
// text counting budget lines).
#include "reports/common/ReportRun.h"

namespace tlyjc::wip {

ReportRunSettings WipReportSettings(const char* procedure, const char* report, const char* progress);

}  // namespace tlyjc::wip
