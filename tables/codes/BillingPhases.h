#pragma once
// The rules the billing-phase forms share: the billing method of each cost
// type (its code, the texts its drop list offers, whether a rate goes with
// it), the item number a numeric phase number gives, the unit price of a
// scheduled value, and the rows of a phase's cost-code assignment.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc {

// Cost types in method order: L M S E G B (0..5).
constexpr int kPhaseTypes = 6;
// The texts type `type` offers, by code: labor 0-6, equipment 0-5, the
// others 0-4.
std::vector<std::string> MethodTexts(int type);
// The text shown for a stored code: "No Billing" for a code the type does
// not offer.
std::string MethodText(int type, int code);
// The code of a chosen text (trailing blanks ignored); nullopt for a text of
// no method (the stored code then stays).
std::optional<int> MethodCode(int type, std::string_view text);
// A rate goes with methods 1 (a percent), 2 and 3 (an amount per unit).
bool MethodHasRate(int code);

// The item number of a phase number that is all digits; nullopt otherwise.
std::optional<int> PhaseItemNumber(std::string_view phaseNumber);
// Scheduled value / quantity to 4 decimals; 0 for a quantity of 0.
rt::Decimal PhaseUnitPrice(const rt::Decimal& contract, const rt::Decimal& quantity);

// The cost-code assignment of one phase (record id `phaseRecordId` of job
// `jobId`): the job's budget-line entry masks attached to no phase, with
// the first 35 characters of their descriptions, sorted by code. Rows of the
// job whose phase is gone or belongs to another job are deleted first. None,
// and nothing deleted after it, when a row could not be read (told).
struct AvailableCode {
  std::string code, description;
};
std::vector<AvailableCode> AvailableCodes(const std::string& jobId);
// Attaches / detaches by the phase's record id (which a renumbered phase
// keeps). False with the error state set when a write failed.
bool AssignCode(const std::string& jobId, const std::string& phaseNumber, std::int32_t phaseRecordId,
                const std::string& code);
bool RemoveAssignedCode(std::int32_t phaseRecordId, const std::string& code);
bool RemoveAllAssignedCodes(std::int32_t phaseRecordId);
// The entry masks attached to the phase, by code.
std::vector<std::string> AssignedCodes(std::int32_t phaseRecordId);
// A renumbered phase's rows follow its new number.
bool RenumberAssignedCodes(std::int32_t phaseRecordId, const std::string& phaseNumber);

}  // namespace tlyjc
