// Indexes beyond the tables' keys, for searches of a few flagged rows.
#include "db/FlagIndex.h"

namespace {
// The job closing browse finds the jobs the last closing left flagged.
[[maybe_unused]] const bool kJobsFlaggedForClosing = db::declareFlagIndex("JCHEADER", "TagForClose");
}  // namespace

namespace {
// The job cost calculation's job pass reads a job's ledger rows that name a
// receivables invoice, a few among the job's hundreds.
[[maybe_unused]] const bool kLedgerRowsNamingAnInvoice = db::declareFlagIndex("GLTRANS", "ARInvoiceID", "KEYJOBID");
}  // namespace
