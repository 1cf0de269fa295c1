#pragma once
// The analysis launcher's dispatcher: turns the format in the JCLIMITS
// buffer into the limit lines, the signed-on user's manager restriction,
// the activity queue and the field-report switch, then starts the report
// its type letter names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "reports/common/CustomFilter.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/ReportTotal.h"
#include "reports/common/SavedFormat.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"

// One entry per job and budget-line key (the first ten characters of the
// entry mask) with ledger activity since the format's activity date.
#define TLY_FIELDS_ACTIVITYCODEQUEUE(F) \
  F(TEXT, JobID, 10)                    \
  F(TEXT, CodeKey, 10)                  \
  F(BYTE, HasActivity)
TLY_RECORD_STRUCT(ActivityCodeRow, TLY_FIELDS_ACTIVITYCODEQUEUE)
TLY_ROW_FIELDS(ActivityCodeRow, TLY_FIELDS_ACTIVITYCODEQUEUE)

namespace tlyjc {

extern rt::SharedQueue<ActivityCodeRow> ActivityCodeQueue;
extern rt::FString<30> LastJobDescription;
// The report-wide retention sums of the analysis reports.
extern ReportTotal<2> MOD_GrandAmountRetained;
extern ReportTotal<2> MOD_GrandRetentionOutstanding;
// Report-wide approved change orders of the analysis reports.
extern ReportTotal<2> GrandChangeOrder;
extern std::int32_t ChangeOrderGrandCount;

// The filter the dispatcher hands to the type P report.
extern CustomFilter CustomReportFilter;
void BuildCustomReportFilter();

// The report procedure of a type letter (case counts: "d" is not "D");
// empty for a letter that starts nothing.
std::string AnalysisReportFor(std::string_view letter);

// The limit-description lines of `format` (the manager restriction already
// worked out), each at most 100 characters; the job list is JOBLISTQ's and
// the groups GROUPQ's.
std::vector<std::string> AnalysisLimitLines(const JCLIMITS_Record& format, std::uint32_t forcedManager);

// Fills ActivityCodeQueue for the format's jobs (range or list only); false
// when a table could not be read (the failure is noted, ReadFailure.h).
bool FillActivityCodeQueue(const JCLIMITS_Record& format);

// JOBLISTQ and GROUPQ from a format, as the launchers hand them over.
void FillJobListQueue(const JCLIMITS_Record& format);
void FillGroupQueue(std::string_view groups);

namespace analysis {
// A new analysis format as the limits form makes it (its id and title kept).
void DefaultAnalysisFormat(JCLIMITS_Record& f);
}  // namespace analysis

}  // namespace tlyjc

extern "C" void JCANALYSISSERVER();
