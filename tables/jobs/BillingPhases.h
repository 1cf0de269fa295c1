#pragma once
// Billing methods and the billing phases of a job as the job form's Billing
// Information tab keeps them: method texts, the next phase number, the
// phase order and the batch passes over a job's phases. Every pass that
// writes runs in one transaction and leaves nothing changed when a write
// fails (the failure is shown).
#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

namespace tlyjc::jobs {

// Cost types in their fixed order: L M S E G B.
constexpr const char* kCostTypes = "LMSEGB";

// The drop-list text of a billing method code for cost type `type`.
std::string BillingMethodText(char type, std::string_view code);
// The code a drop-list text stores ('0' for "No Billing" and anything else).
char BillingMethodCode(char type, std::string_view text);
// A markup entry is open for codes 1 to 3; its picture shows a percent for 1.
bool MarkupEnabled(std::string_view code);
const char* MarkupPicture(std::string_view code);

// The number proposed for the job's next phase: one above the largest
// all-digit phase number, zero-filled to the widest such number ("1" when
// the job has none).
std::string ProposePhaseNumber(const std::string& job);

enum class PhaseMove { Top, Up, Down, Bottom };
// Moves phase `recordId` of `job` in the phase order shared by all jobs;
// phases of other jobs lying between keep their order. False when nothing
// moved (already in place, or a failure that was shown and rolled back).
bool MovePhase(const std::string& job, std::int32_t recordId, PhaseMove move);

// A sort position no phase holds (the one after the last when that fits),
// for a new phase and for a move's parking place; 0 when every value is taken.
std::uint16_t FreePhaseSortId();
// The first `count` such positions in the order new phases take them (after
// the last while that fits, then the gaps from the bottom); fewer when
// fewer are free.
std::vector<std::uint16_t> FreePhaseSortIds(std::size_t count);

// Auto Create: one phase per budget line not yet attached to a phase,
// numbered by the line's cost code (lines of one code share it). Answers the
// number of phases added, -1 when nothing could be written (shown).
// `stale` counts the existing auto-created phases whose contract amount no
// longer matches their lines' current budgets.
int AutoCreatePhases(const std::string& job, int& stale);
// Sets those phases' contract amounts to their lines' current budgets.
bool UpdateStalePhaseAmounts(const std::string& job);
// Clears every draw figure of the job's phases.
bool ResetDrawFigures(const std::string& job);
// Phase numbers 1, 2, 3 … in the job's phase order.
bool RenumberPhases(const std::string& job);
// Every phase gets the retainage percent.
bool ForceRetainage(const std::string& job, double percent);
// Tracking change orders by scheduled value switched on (approved change
// orders added to their phases' change-order amounts, original values
// derived) or off (change-order amounts cleared).
bool TrackChangeOrdersInPhases(const std::string& job, bool on);

}  // namespace tlyjc::jobs
