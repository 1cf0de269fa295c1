#pragma once
// The bonding family's saved format: a JCLIMITS row of kind "Bonding
// Report". Fields named otherwise in the row: the readability-bar colour is
// RefColor, the export file name ColumnLayout (the "JobList" of the form),
// the department text Department ("NameFrom").
#include <string>

#include "data/tables/JCLIMITS.h"

namespace tlyjc::bonding {

extern const char* const kBondingReport;     // JCL:Report of the family
extern const char* const kBondingFavourite;  // the favourites' family label
extern const char* const kBondingPdfName;    // "\Bonding Report.pdf"

// Clears the row but its id and title and gives it a new format's values.
void DefaultBondingFormat(JCLIMITS_Record& f, const std::string& owner);

// Prints `format` (given an id first when it has none) and puts the
// preview choice back.
void PrintBondingFormat(JCLIMITS_Record format);

}  // namespace tlyjc::bonding
