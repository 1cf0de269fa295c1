#pragma once
// Saved change order listing formats (JCLIMITS rows of the kind "Change
// Order Listing"): their defaults and how the browse and the form print one.
#include "data/tables/JCLIMITS.h"

namespace tlyjc::documents {

extern const char* const kChangeOrderListReport;  // JCL:Report of the family

// A new format's values: every status, the detail layout, the signed-on
// user as owner. The format keeps its id, which the table gave it when the
// form opened; `keepTitle` is the form's "Load Defaults".
void DefaultChangeOrderListFormat(JCLIMITS_Record& f, bool keepTitle = false);

// Prints `format` (given an id first when it has none); the preview switch
// is back on afterwards.
void PrintChangeOrderListFormat(JCLIMITS_Record format);

}  // namespace tlyjc::documents
