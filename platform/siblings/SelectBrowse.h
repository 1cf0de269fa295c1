#pragma once
// The lookups of the suite's other libraries (vendors, customers, accounts,
// employees …) as select browses over their tables, all on one generic
// browse: the key's fields and the table's name or description field as
// columns, Select and Close. The chosen row stays in the table's buffer and
// GLOBALRESPONSE answers 1; Close answers 2 and gives the caller's buffer
// back as it was.
#include <string>

namespace siblings {

struct LookupSpec {
  const char* table;      // "APVENDOR"
  const char* key;        // "KEYVENDORID"
  const char* title;      // "Select a Vendor"
  const char* procedure;  // "BrowseAPVendor"
};

// Runs the lookup; answers the response (also left in GLOBALRESPONSE).
int SelectBrowse(const LookupSpec& spec);

}  // namespace siblings
