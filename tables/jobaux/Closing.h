#pragma once
// What the job closing run shares with its two helpers here: the closing
// settings window and the closing test report.
#include <atomic>
#include <cstdint>

#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Queue.h"
#include "rt/Shared.h"

extern "C" {
// "Job Closing Settings": the date and fiscal period of a closing run;
// ClosingProceed is 1 when the user pressed Proceed.
void GETCLOSINGPERIOD();
// "Summary of Job Closing Test" from OpenInvoiceQueue and RecentTransactionQueue.
void PRINTJOBCLOSETEST();
}

namespace tlyjc {

// The closing date (edited by the window) and the Proceed flag.
extern rt::Shared<rt::Date> JobCloseDate;
extern std::atomic<std::uint8_t> ClosingProceed;

struct OpenInvoiceRow {
  rt::FString<10> IQJOBID;
  std::int32_t IQINVOICEID = 0;
  rt::FString<20> IQINVOICENO;
  rt::Date IQINVOICEDATE = 0;
  std::int32_t IQCUSTOMERID = 0;
  rt::FString<30> IQCUSTOMERNAME;
  rt::Dec<15, 2> IQAMOUNT;  // open amount
  rt::Dec<15, 2> IQNETOPEN;
  rt::Dec<15, 2> IQRETENTIONOPEN;
};
struct RecentTransactionRow {
  rt::FString<10> TQJOBID;
  std::int32_t TQREFNO = 0;
  rt::FString<3> TQJOURNALID;
  std::int32_t TQJOURNALNO = 0;
  rt::Date TQDATE = 0;
  std::int16_t TQFP = 0;
  rt::Dec<15, 2> TQAMOUNT;
};
// Filled by the closing test, printed as they stand; hold lock() while
// filling or reading.
extern rt::SharedQueue<OpenInvoiceRow> OpenInvoiceQueue;
extern rt::SharedQueue<RecentTransactionRow> RecentTransactionQueue;
// Transactions listed are those posted after this fiscal period.
extern std::atomic<std::int32_t> JobCloseFPLimit;

}  // namespace tlyjc
