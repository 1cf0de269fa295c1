#pragma once
// Saved summary formats (JCLIMITS rows of the kind "Summary Report"): their
// defaults, the twelve Vantor percentages packed in JCL:NameTo and the texts
// of the form's drop lists.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::summary {

extern const char* const kSummaryReport;  // JCL:Report of the family

// A new format's values. `loadDefaults` is the form's "Load Defaults": the
// same but with a blank orientation; the id, title and owner are kept.
void DefaultSummaryFormat(JCLIMITS_Record& f, bool loadDefaults = false);

// ---- JCL:NameTo: twelve whole percentages as three digits each
using VantorPercents = std::array<int, 12>;
// The twelve values (blanks and non-digits read as 0).
VantorPercents UnpackVantorPercents(std::string_view nameTo);
// "005050100…", 36 characters; every value must be 0 to 999
// (VantorPercentValid), or later groups would shift.
std::string PackVantorPercents(const VantorPercents& p);
bool VantorPercentValid(std::int64_t v);

// The customer radio's caption by the installation's customer summary
// (reports/common/SummaryVariants.h): "Vantor" or "KLW Summary".
std::string CustomerSummaryCaption();

// ---- drop-list texts of the form and the values they stand for
struct TextValue {
  const char* text;
  const char* value;
};
// Job categories: "All Categories" is blank.
const std::vector<TextValue>& CategoryTexts();
const std::vector<std::string>& BillingTypeTexts();   // index = JCL:BillingType
const std::vector<std::string>& JobDateKindTexts();   // index = JCL:SelectedJournals
std::string CategoryText(std::string_view letter);    // unknown: "All Categories"
std::string CategoryLetter(std::string_view text);    // unknown: blank
int IndexOfText(const std::vector<std::string>& texts, std::string_view text);  // -1 unknown

}  // namespace tlyjc::summary
