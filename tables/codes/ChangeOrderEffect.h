#pragma once
// What a change order does to its job, and the writes that carry it out all
// or nothing. A change order's effect is what its status, approved amount,
// billing phase and lines add to the job: "Approved" moves the contract (the
// job's current contract and, when the job tracks change orders by scheduled
// value, its billing phases) and the budgets (budget lines and the job's
// budget-change total); "Internal" moves the budgets only; "Pending" and
// "Rejected" move nothing. Saving takes back the effect as stored when the
// form opened and applies the effect as it stands now, as one set of deltas.
//
//   ChangeOrderState before = StoredChangeOrder(coid);       // when the form opens
//   ...
//   ChangeOrderSave save{before, ...};                          // at OK
//   if (!SaveChangeOrder(save)) keep the form open;             // nothing was written
//
// The job form's change-order Delete calls DeleteChangeOrder(coid): the stored
// effect is taken back and the change order goes with everything filed under it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCACTCO.h"
#include "data/tables/JCCOD.h"
#include "rt/Decimal.h"

namespace tlyjc {

// JCCOH:PhaseID meaning "each line names its own billing phase".
constexpr std::int32_t kEachLineOwnPhase = 999999999;

struct ChangeOrderEffectLine {
  std::string recordId;  // the budget line's JCC:RecordID
  rt::Decimal budget;    // JCCOD:BudgetRevisionAmt
  rt::Decimal quantity;  // JCCOD:QuantityRevisionAmt
  std::int32_t phaseId = 0;
};

struct ChangeOrderState {
  std::string status;  // blank: nothing applied yet (a new change order)
  rt::Decimal approved;
  std::int32_t phaseId = 0;
  std::vector<ChangeOrderEffectLine> lines;
  // The header row's version as read (-1: not read from the row). A save
  // from this state writes only while the row still has it.
  std::int64_t version = -1;
};

struct BudgetDelta {
  rt::Decimal budget, quantity;
};

struct ChangeOrderEffect {
  rt::Decimal contract;                        // JCH:CurrentContract
  std::map<std::string, BudgetDelta> budgets;  // by JCC:RecordID; JCC:CurrentBudget and ChangeOrders, unit figures
  std::map<std::int32_t, rt::Decimal> phases;  // by JCP:RecordID; JCP:ChangeOrderAmount and ContractAmount
  bool empty() const { return contract.isZero() && budgets.empty() && phases.empty(); }
};

bool CountsTowardContract(std::string_view status);  // "Approved"
bool CountsTowardBudgets(std::string_view status);   // "Approved", "Internal"

// What the change order adds to the job: its effect as `now` less its effect
// as `before`. Deltas that come to zero are left out.
ChangeOrderEffect NetEffect(const ChangeOrderState& before, const ChangeOrderState& now, bool changeOrdersInPhase);

// JCC:RecordID of a line's budget line: the job id (10), the first
// `costCodeLength` characters of the line's cost code padded to 10, then the
// four characters after them (type and group).
std::string BudgetLineRecordId(std::string_view jobId, std::string_view lineCostCode, int costCodeLength);

// The change order `coid` as stored now (header, its version and lines),
// with its effect: `status` stays blank when the header row is missing.
ChangeOrderState StoredChangeOrder(std::int32_t coid);
// The lines of change order `coid` as stored, with the header's status,
// approved amount and phase from the JCCOH buffer.
ChangeOrderState CurrentChangeOrder(std::int32_t coid);

// What a change order of `status` with `approved` as its approved amount
// changes the contract sum by on its documents: that amount, but nothing
// for an "Internal" one, which moves budgets only.
rt::Decimal ContractChangeOf(std::string_view status, const rt::Decimal& approved);

// JCH:OriginalContract + the approved amounts of the job's other "Approved"
// change orders that come before this one (an earlier origination date, or
// the same date and a smaller COID) + this one's own contract change
// (ContractChangeOf its status and approved amount).
rt::Decimal NewContractSum(std::string_view jobId, std::int32_t coid, std::int32_t originationDate,
                           const rt::Decimal& originalContract, std::string_view status, const rt::Decimal& approved);

// Every empty line of a memo (CR LF CR LF) gets a non-breaking space
// (U+00A0), so printed documents keep it. False, the memo as it was and
// `tooLong` saying why (the entry named `what`), when the marks would take
// the text past `maxChars` characters: typed text is never cut.
bool MarkBlankLines(std::string& memo, std::size_t maxChars, std::string_view what, std::string& tooLong);

// A draw line made from the change order whose contract amount or description
// differs from the change order's (job not tracking change orders by
// scheduled value).
struct DrawLineUpdate {
  std::int32_t phaseRecordId = 0;
  bool updateAmount = false;  // the user said Yes to "Update Draw Amount?"
  bool updateDescription = false;
};

// Everything a save writes, gathered before its transaction starts.
struct ChangeOrderSave {
  ChangeOrderState before;  // as applied when the form opened
  bool insert = false;      // the header row was reserved by this form
  bool changeOrdersInPhase = false;
  std::vector<DrawLineUpdate> drawLines;
  std::vector<std::string> logTexts;  // "JC Job Setup" rows
};

// Writes, in one transaction: the budget lines, the billing phases, the
// lines' change-order number, the draw lines, the JCCOH buffer as the header
// row, the log rows and the job's totals (JobTotals: the current contract
// and budget-change total as deltas, the total budget summed again); the
// JCHEADER buffer then takes the job row's new totals and version, so the
// job form's save keeps them. The effect is the one of `save.before` taken
// back and the lines as stored now applied; a header another station saved
// since `save.before` was read (its version moved) is not saved over: error
// 89, nothing written. A budget line or phase that is not on file is
// skipped with its part of the job's totals; a figure its field cannot hold
// is refused, naming the job and the line. On any failure everything is
// rolled back, the message is shown and the buffers are as they were; a
// transaction that cannot start in 5 seconds writes nothing and says so.
// Answers whether it was saved.
bool SaveChangeOrder(const ChangeOrderSave& save);

// Takes back the stored effect of change order `coid` and deletes it with its
// lines, their schedule delays, its notes and its attachments (with their
// stored content), in one transaction; the job's totals as in
// SaveChangeOrder. `quiet` shows no message on failure. With `shownVersion`
// (the header's version as the user was shown it) a change order another
// station saved since is not deleted, and the user is told. Answers whether
// it was deleted (a change order already gone answers true).
bool DeleteChangeOrder(std::int32_t coid, bool quiet = false, std::int64_t shownVersion = -1);

std::vector<JCCOD_Record> StoredLines(std::int32_t coid);
// The schedule delays of those lines.
std::vector<JCACTCO_Record> StoredDelays(const std::vector<JCCOD_Record>& lines);

// The lines a header form's line form changed: each (by JCCOD:CODID) as
// stored after its change, none when it was deleted, with its schedule
// delays then.
struct LinesLeft {
  std::map<std::int32_t, std::optional<JCCOD_Record>> lines;
  std::map<std::int32_t, std::vector<JCACTCO_Record>> delays;
};
// Notes in `left` every line that differs between two readings of one change
// order's lines and delays, taken before and after one run of the line form.
void NoteLinesLeft(LinesLeft& left, const std::vector<JCCOD_Record>& before,
                   const std::vector<JCACTCO_Record>& beforeDelays, const std::vector<JCCOD_Record>& after,
                   const std::vector<JCACTCO_Record>& afterDelays);
// Puts the lines the form changed (`left`) back as they were in `lines` and
// `delays` (stored when the form opened): a line it added goes with its
// delays, a changed one is written back, a deleted one comes back. Only
// while the change order's header is still at `headerVersion` (as the form
// read it) and each line is as the form left it: a change order another
// station saved or deleted since keeps its lines, and so does a line another
// station changed; either is told. One transaction; false (message shown)
// when it failed and nothing changed.
bool RestoreChangeOrderLines(std::int32_t coid, std::int64_t headerVersion, const std::vector<JCCOD_Record>& lines,
                             const std::vector<JCACTCO_Record>& delays, const LinesLeft& left);

}  // namespace tlyjc
