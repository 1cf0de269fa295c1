// Indexes beyond the tables' keys, for searches of a few flagged rows, and
// fields a key's index holds for a read over many rows.
#include "db/FlagIndex.h"
#include "db/KeyCover.h"

namespace {
// The job closing browse finds the jobs the last closing left flagged.
[[maybe_unused]] const bool kJobsFlaggedForClosing = db::declareFlagIndex("JCHEADER", "TagForClose");
}  // namespace

namespace {
// The job cost calculation's job pass reads a job's ledger rows that name a
// receivables invoice, a few among the job's hundreds.
[[maybe_unused]] const bool kLedgerRowsNamingAnInvoice = db::declareFlagIndex("GLTRANS", "ARInvoiceID", "KEYJOBID");
}  // namespace

namespace {
// The analysis reports find the jobs with ledger rows dated inside a window:
// a job's rows outside it are passed over in this index, not read from the
// table one by one.
[[maybe_unused]] const bool kLedgerRowsOfAJobByDate = db::declareRangeIndex("GLTRANS", "KEYJOBID", "TransDate");
}  // namespace

namespace {
// The job cost calculation reads a batch of jobs' ledger rows in a date
// window in this key's order, these fields and the key's own only: a field
// the read gains must be added here, or the server reads a table page per
// row again.
[[maybe_unused]] const bool kLedgerRowsOfLinesInAWindow = db::declareKeyHolds(
    "GLTRANS", "KEYSUBSIDIARYDATE",
    {"Posted", "FiscalPeriod", "SubsidiaryID", "CostType", "CODID", "CreditDebit", "Amount", "SubsidiaryQuantity",
     "APInvoiceID", "JobBilling", "PRTransIID"});
}  // namespace

namespace {
// The job cost calculation's reads ahead find where a batch of lines ends
// (the job at a count of lines on) before reading its lines: the job's id,
// read from the index alone, not from a table page per line.
[[maybe_unused]] const bool kWhereABatchOfLinesEnds = db::declareKeyHolds("JCCOST", "KEYJOBCODETYPE", {"JobID"});
}  // namespace

namespace {
// The blended summary walks every job in id order reading these fields (and
// the status its job tests may ask): a job row is wide and decoded up to the
// last column read, RetentionReconciled far along it, so a file reads them
// from this key's second index instead. A field the walk gains must be added
// here, or each job's row is decoded again.
[[maybe_unused]] const bool kJobWalkOfTheBlendedSummary = db::declareUniqueKeyHolds(
    "JCHEADER", "KEYJOBID",
    {"JobName", "OriginalContract", "CurrentContract", "Billed", "Retained", "RetentionReconciled", "Active", "Closed"});
}  // namespace
