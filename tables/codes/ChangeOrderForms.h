#pragma once
// What the change-order header form and its line form share: the effect the
// change order had applied when the header form opened, the billing-phase
// choices, the header's values for the activity log, the draw-line question
// and the prints.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rt/Decimal.h"
#include "rt/Shared.h"
#include "tables/codes/ChangeOrderEffect.h"

namespace tlyjc {

// The change order as applied when the header form opened (its lines only
// when the stored status was "Approved" or "Internal"); also spelled
// CODetailSnapshotQueue. The line form's print reads the applied amount of a
// budget line from it.
extern rt::Shared<ChangeOrderState> CODetailSnapshot;
void FillSnapshotQueue(std::int32_t coid, const ChangeOrderState& stored);
rt::Decimal AppliedAmount(const std::string& budgetLineRecordId);

// The billing-phase choices of a job: "* None *" (0), "* Assign Change Order
// Details to Billing Phases *" (999999999, only when `withEachLine`), then
// the job's phases that are neither change-order draw lines nor text lines,
// by sort number; the first two alone when the phases could not all be read,
// which it tells.
struct PhaseChoiceRow {
  std::string caption;
  std::int32_t id = 0;
  int sort = 0;
};
std::vector<PhaseChoiceRow> PhaseChoices(const std::string& jobId, bool withEachLine = true);

// The header values the activity log compares.
struct HeaderValues {
  std::string number, status, description;
  std::int32_t origination = 0, submitted = 0, responseNeeded = 0, responded = 0;
  rt::Decimal requested, approved, budget;
};
HeaderValues CurrentHeaderValues();  // from the JCCOH buffer
// The "JC Job Setup" log rows of a save: one for an insert, one per changed
// value otherwise (none when nothing changed); each cut to 100 characters.
std::vector<std::string> ChangeOrderLogTexts(bool insert, const HeaderValues& before, const HeaderValues& now);

// Draw lines made from the change order (JCP:COID), when the approved amount
// or the description changed since the form opened: "Update Draw Amount?"
// for an amount that differs, the description copied. Nothing when the
// phases could not all be read (told): a draw line unread would keep the old
// amount.
std::optional<std::vector<DrawLineUpdate>> AskDrawLineUpdates(const HeaderValues& opening);

// The owner change-order print of the header form: the questions, then the
// document through the print hand-over (frame/ChangeOrderDocument.h); no row
// is written. `before` is the change order as applied at open, `openingContract`
// the job's current contract then.
void PrintOwnerChangeOrder(const ChangeOrderState& before, const rt::Decimal& openingContract, bool hasLines);
// The job's contract the document shows (the contract once this change order
// is saved): C0 + A1 - A0 by which of the two statuses is "Approved".
rt::Decimal DocumentContract(const rt::Decimal& c0, const ChangeOrderState& before, const std::string& status,
                             const rt::Decimal& approved);

}  // namespace tlyjc
