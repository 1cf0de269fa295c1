#pragma once
// This library's own queues that the job-cost calculation fills, one
// instance for all threads: change-order detail lines of the calculated
// budget lines, and hours and dollars of each job's labor and burden lines.
// A thread holds the queue's lock() across a fill-and-add or get-and-read.
#include "data/TableDecl.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"

#define TLY_FIELDS_CHANGEORDERDETAILQUEUE(F) \
  F(TEXT, COSTCODE, 14)                      \
  F(TEXT, COSTCODEDESCRIPTION, 40)           \
  F(LONG, CODID)                             \
  F(TEXT, CHANGEORDERID, 10)                 \
  F(TEXT, DESCRIPTION, 60)                   \
  F(TEXT, STATUS, 8)                         \
  F(DECIMAL, ORIGINALBUDGET, 15, 2)          \
  F(DECIMAL, CURRENTBUDGET, 15, 2)           \
  F(DECIMAL, REMAININGBUDGET, 15, 2)         \
  F(DECIMAL, UNITBUDGET, 15, 2)              \
  F(DECIMAL, COSTTODATE, 15, 2)              \
  F(DECIMAL, UNITSTODATE, 15, 2)             \
  F(DECIMAL, COMMITTEDCOSTS, 15, 2)          \
  F(DECIMAL, VARIANCE, 15, 2)                \
  F(DECIMAL, PROJECTED, 15, 2)               \
  F(DECIMAL, OVERRUN, 15, 2)

// The hours are kept as the lines store them (four decimals) and rounded
// once, where they print. A job's sums of its lines, of the runtime's whole
// width: never a line's field size.
#define TLY_FIELDS_LABORHOURSQUEUE(F)  \
  F(TEXT, JOBID, 10)                   \
  F(DECIMAL, REGHOURS, 31, 4)          \
  F(DECIMAL, OVTHOURS, 31, 4)          \
  F(DECIMAL, TOTALHOURS, 31, 4)        \
  F(DECIMAL, REGDOLLARS, 31, 2)        \
  F(DECIMAL, OVTDOLLARS, 31, 2)        \
  F(DECIMAL, TOTALDOLLARS, 31, 2)      \
  F(DECIMAL, AVGREGRATE, 31, 2)        \
  F(DECIMAL, AVGOVTRATE, 31, 2)        \
  F(DECIMAL, AVGRATE, 31, 2)           \
  F(DECIMAL, REGBURDEN, 31, 2)         \
  F(DECIMAL, OVTBURDEN, 31, 2)         \
  F(DECIMAL, TOTALBURDEN, 31, 2)       \
  F(DECIMAL, BURDENEDAVGREGRATE, 31, 2) \
  F(DECIMAL, BURDENEDAVGOVTRATE, 31, 2) \
  F(DECIMAL, BURDENEDAVGRATE, 31, 2)

namespace tlyjc {

TLY_RECORD_STRUCT(ChangeOrderDetailRow, TLY_FIELDS_CHANGEORDERDETAILQUEUE)
TLY_ROW_FIELDS(ChangeOrderDetailRow, TLY_FIELDS_CHANGEORDERDETAILQUEUE)
TLY_RECORD_STRUCT(LaborHoursRow, TLY_FIELDS_LABORHOURSQUEUE)
TLY_ROW_FIELDS(LaborHoursRow, TLY_FIELDS_LABORHOURSQUEUE)

// Prefix CPQ: filled by the level-'D' calculation, emptied by the reports.
extern rt::SharedQueue<ChangeOrderDetailRow> ChangeOrderDetailQueue;
// Prefix OTQ, key JOBID: the calculation fills hours, dollars and burden;
// the rate columns are the reports' own.
extern rt::SharedQueue<LaborHoursRow> LaborHoursQueue;

}  // namespace tlyjc
