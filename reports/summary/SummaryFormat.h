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
#include "reports/common/FormatPickers.h"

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

// ---- drop-list texts of the form (shared with the other limits forms)
using tlyjc::BillingTypeTexts;
using tlyjc::CategoryLetter;
using tlyjc::CategoryText;
using tlyjc::CategoryTexts;
using tlyjc::IndexOfText;
using tlyjc::JobDateKindTexts;
using tlyjc::TextValue;

}  // namespace tlyjc::summary
