#pragma once
// Quick budget entry: the dictionary beside the job's budget lines, and the
// small window that saves one new line from a picked code.
#include <cstdint>
#include <string>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Shared.h"

namespace tlyjc::budgets {

// What the list window hands the entry window (one set for the whole
// library; also spelled MOD:SELECTEDCOSTCODE, MOD:SELECTEDDESCRIPTION,
// MOD:COSTTYPE, MOD:BUDGET, MOD:QUANTITY, MOD:VENDOR, MOD:CALLERHEIGHT).
struct QuickEntryHandOver {
  rt::FString<10> costCode;
  rt::FString<100> description;
  rt::FString<12> costType;  // the letter after OK; blank after Cancel or a duplicate
  rt::Decimal budget, quantity;
  std::int32_t vendor = 0;
  std::uint16_t callerHeight = 0;
};
extern rt::Shared<QuickEntryHandOver> QuickEntry;

// The defaults of a new line of `costCode` and type index 0..5 (L M S E G B):
// from the dictionary, else the company's settings; the department in
// effect spliced into the account (clipped fitting, all 12 characters kept).
struct QuickLineDefaults {
  std::string account;
  rt::Decimal burdenPercent, unitBurden;
  std::string workersComp, certifiedCraft, liability, unitName, description;
};
QuickLineDefaults QuickEntryDefaults(const std::string& costCode, int type);

// "Quick Budget Entry: Job J1, Cost Code 0100L, Current Budget: 1,250.00".
std::string QuickEntryLogText(std::string_view job, std::string_view mask, const rt::Decimal& currentBudget);

}  // namespace tlyjc::budgets
