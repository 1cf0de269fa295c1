#pragma once
// Job closing: the browse that tags jobs, the closing test and the closing
// run, and the values they share (single instances for the whole library;
// one closing window at a time).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rt/FString.h"
#include "rt/Shared.h"

extern "C" {
// "Job Closing": tag jobs, test them, close or re-open them.
void CLOSEJOBBROWSE();
}

namespace tlyjc {

// "Close" or "ReOpen": the mode of the closing browse.
extern rt::Shared<rt::FString<6>> CloseType;
// Set to 1 when a closing run committed; the browse refreshes on it.
extern std::atomic<std::uint8_t> ClosingRunDone;

// The jobs in TAGQUE (the closing browse's tags), by record id, in the
// order they were tagged; SetTaggedJobs puts `ids` in their place.
std::vector<std::uint32_t> TaggedJobs();
void SetTaggedJobs(const std::vector<std::uint32_t>& ids);

// "Job Closing" (or "Job Re-Opening"): closes or re-opens the jobs in TAGQUE.
void CloseJobs();
// "Test Jobs Before Closing" over the jobs in TAGQUE; writes nothing.
void CloseJobTest();

// The signed-on user may close, re-open and test jobs (the job-cost
// right); otherwise "Access Denied" is said and nothing is read or written.
bool MayCloseJobs();

// The closing test's two lists for the jobs in TAGQUE: open receivables
// invoices (OpenInvoiceQueue) and posted ledger rows after `afterPeriod`
// (RecentTransactionQueue, in job order), an employee's pay only where the
// payroll rule shows it to the signed-on user. Answer the rows listed;
// `unlisted` gets the later rows the rule kept from the list. Nothing, and
// the list left empty, when a read failed (the user's rights among them):
// the caller tells it (db::ReadScope).
std::optional<std::size_t> FillOpenInvoices();
std::optional<std::size_t> FillRecentTransactions(std::int32_t afterPeriod, std::size_t* unlisted = nullptr);

// The open purchase orders of the job in JCH closed: open lines closed, the
// stocking quantity still on order taken off the item, the open cost of job
// lines taken off the budget line's commitments. False when a save failed
// (the file manager reported it).
bool ReconcileJobOrders();

}  // namespace tlyjc
