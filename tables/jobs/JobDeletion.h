#pragma once
// Removing a job and what hangs on it, and the tests that say whether a job
// may go: open billings of a closed job, activity of a job still open.
#include <optional>
#include <string>

namespace tlyjc::jobs {

// Empties OpenBillingsQueue and fills it with the open invoices of the job in
// the JCH buffer (invoices of type "P" are passed over); answers how many,
// or -1 (the queue empty) when the invoices could not all be read, which it
// tells.
int CollectOpenBillings();
// The first table holding a row of the job `jobId` among the ledger,
// receivables, receipts, payables, payables detail and payroll detail; empty
// when none does; none when a table could not be read, which it tells.
std::optional<std::string> JobActivityTable(const std::string& jobId);
// The USERLOG description for deleting the job in the JCH buffer.
std::string DeletedJobLogText();
// Writes the log row of the job's deletion when user activity is logged;
// false (error state set) when the insert failed.
bool LogJobDeleted();

// Deletes the job in the JCH buffer with its rows in one transaction: the
// notes of its budget lines and change orders, its own notes, attachments,
// union tables, lien waivers and field report hold, the log row; the relations of JCHEADER take
// its budget lines, phases, change orders, managers, wages, billing codes,
// exceptions and schedule along. Any failure, a read of the rows to go among
// them, rolls everything back and, unless `quiet`, shows the error; the job
// stays whole. Without a transaction nothing is deleted. `log` writes the log
// row of the deletion (a new job given up is not logged).
bool DeleteJobAndRows(bool quiet = false, bool log = true);

}  // namespace tlyjc::jobs
