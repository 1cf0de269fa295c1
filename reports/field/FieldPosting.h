#pragma once
// Field reports on a job's budget lines: the pending values typed in the
// entry window or set by a global percentage, and the passes that post them
// into the fields the job cost calculation reads, clear them, or force the
// reported figures to zero or to the budget.
//
// A cell is pending while its value is not zero, whatever its flag says: a
// pending zero is never posted, undone or asked about (Force to Zero writes
// its zeros into the posted fields at once). Every pass is one transaction
// on the budget lines (and the job row where it writes one): a line that
// cannot be written undoes the whole pass and is named; a transaction that
// does not start in 5 seconds writes nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"

namespace tlyjc::field {

// The company's completion method (SYS:PercentCompleteMethod): what a line's
// pending value means and where it is posted. Other values post nothing.
enum class Method : int { Percent = 1, FinalCost = 2, AddlCost = 3, ExtraCost = 4 };

struct CompanySettings {
  int method = 1;
  bool installedUnits = false;  // L and E quantities go to JCC:InstalledUnits
};

// The first SYSTEMS row's two settings (method 1, units to date when there
// is none); nothing when the row could not be read, the thread's error that
// read's.
std::optional<CompanySettings> ReadCompanySettings();

// The fields of one budget line a pass reads or writes.
struct LineFigures {
  char costType = ' ';
  rt::Decimal currentBudget, costToDate;
  rt::Decimal value;        // JCC:FieldReportValue
  bool valueChanged = false;
  rt::Decimal quantity;     // JCC:FieldReportQuantity
  bool quantityChanged = false;
  double percentComplete = 0;
  rt::Decimal costToCompleteReported, addlCostToCompleteReported, extraCostReported;
  rt::Decimal unitsToDate, installedUnits;
};

bool ValuePending(const LineFigures& l);
bool QuantityPending(const LineFigures& l);

// Posts the line's pending value and quantity. `appliedPercent` is the
// global percentage applied to the job while the window is open: under
// methods 2 to 4 it becomes the line's posted percent. Under a method other
// than 1 to 4 the value is dropped (the quantity still posts).
void PostLine(LineFigures& l, const CompanySettings& s, std::optional<int> appliedPercent);
// Clears the pending value and quantity; nothing posted changes.
void UndoLine(LineFigures& l);

enum class ForceRule { ZeroPercent, ZeroAmounts, MatchFinalCost, MatchAddlCost };
void ForceLine(LineFigures& l, ForceRule rule);

// The pending value a global percentage `percent` (1..100) gives a line;
// nothing under a method other than 1 to 3. `materialPercent` serves
// Material lines under method 1 (101 when the user chose it at 100 %).
std::optional<rt::Decimal> GlobalPercentValue(int method, int percent, int materialPercent, const LineFigures& l);

// The budget line buffer JCC to and from LineFigures.
LineFigures FiguresOfBuffer();
void FiguresToBuffer(const LineFigures& l);

// The pending entries a window knows on a job's lines: each line's (by
// JCC:PrimaryRecordID) pending value and quantity, with the row's version, as
// the window read them or last put them there. Another station may change
// the shared lines meanwhile (another percentage gives some lines the same
// entry, so the version decides): a pass given them posts or clears only the
// lines still as the window knows them, leaves the others as they stand and
// names them.
struct PendingEntry {
  rt::Decimal value, quantity;
  std::int64_t version = -1;
};
struct KnownEntries {
  std::map<std::int64_t, PendingEntry> lines;
  // The window's hold on the job's entries (EntryHold::name()): a pass
  // given one runs only while the window still holds them.
  std::string holder;
  // Set by the pass: the lines (entry masks) whose entries another station
  // changed, left as they stand.
  std::vector<std::string> changedElsewhere;
};
// The job's entries as stored now; false (the thread's error set) when the
// lines could not be read.
bool ReadKnownEntries(std::string_view job, KnownEntries& known);

// Writes the budget line in JCC over its row (an edit in place, a forcing
// of the line alone) in one transaction in which `holder`
// (EntryHold::name()) still holds `job`'s entries. False when nothing was
// written: a hold that is not `holder`'s, or a failure, has been shown;
// a row another station changed since it was read is left with 89 set and
// not shown, the caller's to explain.
bool WriteHeldLine(std::string_view job, std::string_view holder);

// The passes over every line of `job`, each in one transaction; each
// answers whether it was done (a failure has been shown, and nothing of the
// pass is left). A line another station changed after the pass read it is
// never written over: the pass stops with 89 naming the line.
// HasPending: whether a line of `job` holds a field report entry not yet
// saved or undone (true too when the lines could not be read).
bool HasPending(std::string_view job);
// With `appliedPercent` (the job was given a global percentage) a save that
// posts a value also sets the job's latest cost estimate to the projected
// cost the job cost calculation then gives its lines, in the same
// transaction; nothing else ever changes the estimate here.
// With `known` (the window's entries) only the lines whose entries are as
// the window knows them are posted or cleared; `known` then follows what the
// pass wrote (also the global percentage's and the forcing's), and names the
// lines another station changed.
bool SavePass(std::string_view job, const CompanySettings& s, std::optional<int> appliedPercent,
              KnownEntries* known = nullptr);
bool UndoPass(std::string_view job, KnownEntries* known = nullptr);
bool ForceAllLines(std::string_view job, ForceRule rule, KnownEntries* known = nullptr);
// Every line's pending value from `percent`, every line flagged changed;
// nothing posted and the job row untouched until the save.
bool GlobalPercentPass(std::string_view job, int method, int percent, int materialPercent,
                       KnownEntries* known = nullptr);

}  // namespace tlyjc::field
