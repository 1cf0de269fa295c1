#pragma once
// The critical path queue: one row per activity of the scheduled job, as the
// computation leaves it for the schedule window, the activity form and the
// chart report. One queue for the whole library; ids, durations, offsets and
// nodes are 32 bits wide so that no id or span is ever cut.
#include <atomic>
#include <cstdint>

#include "data/TableDecl.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"

#define TLY_FIELDS_CPQ(F)   \
  F(ULONG, QActivityID)     \
  F(TEXT, QDescription, 40) \
  F(ULONG, QDuration)       \
  F(LONG, QStart)           \
  F(LONG, QPOC)             \
  F(ULONG, QNode1)          \
  F(ULONG, QNode2)          \
  F(ULONG, QCritical)       \
  F(TEXT, QLine, 1)         \
  F(TEXT, QDisplay, 50)     \
  F(ULONG, QSort)           \
  F(TEXT, QNumber, 20)
TLY_RECORD_STRUCT(CpqRow, TLY_FIELDS_CPQ)
TLY_ROW_FIELDS(CpqRow, TLY_FIELDS_CPQ)

namespace tlyjc {

extern rt::SharedQueue<CpqRow> CPQ;
// Largest QPOC less smallest QStart of the last computation (or chart).
extern std::atomic<std::uint32_t> ScheduleSpanDays;
// Date of the first day column of the grid, or of the chart's time scale.
extern std::atomic<std::int32_t> GridStartDate;
// Working position the activity form gives a new activity.
extern std::atomic<std::uint32_t> NextActivitySort;
// The activity whose prerequisites the lookup is choosing for.
extern std::atomic<std::uint32_t> CurrentActivity;

// The row of `activityId`, copied into `row`; false when the queue has none.
bool FindCpqRow(std::uint32_t activityId, CpqRow& row);
// One more than the largest QSort of the queue; 1 when it is empty.
std::uint32_t NextSortFromCpq();

}  // namespace tlyjc
