#pragma once
// The rules of a budget line (JCCOST) that its form applies to the JCC
// buffer: the defaults of its cost code, what a cost type brings, the
// figures kept in step, the key checks at OK and the save with its phase
// link, cost to complete and change log in one transaction.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"

namespace tlyjc {

// The defaults of the line's cost code (else the company's), with the job's
// department spliced into the accounts. Types in the order L M S E G (B for
// the account only).
struct CodeDefaults {
  bool inDictionary = false;
  bool settingsRead = true;  // false: the company's settings could not be read (told)
  std::array<std::string, 6> account;
  std::array<rt::Decimal, 5> burdenPercent, unitBurden;
  std::string workersComp, certifiedCraft, liability, unitName;
};
CodeDefaults LoadCodeDefaults(std::string_view costCode);

// 0..5 for L M S E G B, -1 for anything else.
int CostTypeIndex(char type);

// A cost type chosen in the type list: the unit name and unit cost it brings
// ('N' = "Select ...", the type unchanged) and then the defaults of the
// line's type (account, burdens; crafts for labor; the account only for
// burden, whose burdens become 0).
void ApplyCostType(char chosen, const CodeDefaults& defaults);

// Figures kept in step as the user accepts a field.
void UnitCostFromCurrent();
void AmountsFromUnitCost();
enum class Figure { CurrentQuantity, CurrentAmount, UnitCost, OriginalQuantity, OriginalAmount, OriginalEstimate };
void FigureAccepted(Figure f);

// The question at OK when an original figure has no current one: 0 none,
// 1 the budget question, 2 the contract question (subcontract lines).
int CurrentFigureQuestion();
void SetCurrentFromOriginal();  // the Yes answer

// Adds up the approved and internal change orders of a subcontract line;
// the original contract becomes the current contract less them. False, the
// line unchanged, when the change orders could not all be read (told).
bool RecalcSubcontractChangeOrders();

// The checks of OK on the line's key, in order.
enum class KeyCheck { Ok, NoAccount, NoCode, NoType, ZeroCode, WrongLength, NotInDictionary };
KeyCheck CheckBudgetLineKey(int costCodeLength);
std::string KeyCheckMessage(KeyCheck c, int costCodeLength);

// What the change log compares: the line's fields when the form opened.
struct LineValues {
  rt::Decimal originalContract, originalBudget, currentBudget, originalUnitBudget, currentUnitBudget;
  std::string unitName, workersComp, liability, controlAccount, certifiedCraft, description, contractNumber;
  std::int32_t vendorNo = 0;
  rt::Date contractDate = 0;
  std::uint8_t inactive = 0;
};
LineValues CurrentLineValues();

// The log texts of a save (area "JC Job Setup"): one for an insert, one per
// changed field otherwise; each cut to 100 characters.
std::vector<std::string> BudgetLineLogTexts(bool insert, const LineValues& before, std::string_view jobId);

// The billing phase chosen for the line; "None" (or a phase so described)
// means no link.
struct ChosenPhase {
  std::string description = "None", phaseNumber = "0";
  std::int32_t recordId = 0;
};
// The phase the line is linked to now (none without a link or phase).
ChosenPhase LinkedPhase();

// Writes the line with what goes with it, all or nothing: the phase link,
// the cost to complete (field-report method 2: moved by the change of the
// current budget since `openingCurrentBudget`, or the current budget when
// it was 0), the log rows, then the row (insert or update through the file
// manager). On failure nothing stays and the buffer's cost to complete is
// as before, so a retry applies the change once. Answers Level::Benign.
int SaveBudgetLine(bool insert, const ChosenPhase& phase, const rt::Decimal& openingCurrentBudget,
                   const LineValues& before, std::string_view jobId);

// The price of the line's item from the price file (assemblies exploded
// and rolled up through the shared item explosion): the current budget
// becomes the current quantity × that price. False, changing nothing, when
// the item is blank or not on file or the current quantity is not above 0.
bool CanRecalcFromPriceFile();
bool RecalcFromPriceFile();

// Rebuilds JCC:RecordID and JCC:EntryMask from the key fields.
void RebuildLineIds();

// The owner id of the line's notes, and removing them (a new line given up).
std::string LineNoteOwner();
void RemoveLineNotes();

}  // namespace tlyjc
