#pragma once
// The lookups of the suite's other libraries (vendors, customers, accounts,
// employees …) as select browses over their tables, all on one generic
// browse. Each lookup's window is a resource (resources/siblings/<library>.res:
// a locator entry ?LOCATOR, the list ?BROWSE:1 with its columns, ?SELECT and
// ?CLOSE). The list opens on the row whose key the caller put in the table's
// buffer (or the nearest one after it). The chosen row stays in the buffer
// and GLOBALRESPONSE answers 1; Close answers 2 and gives the caller's buffer
// back as it was. Where the library frame has installed its list helpers,
// headers sort, columns auto-size, Enter and the arrow keys move between
// controls and the locator has the clipboard pop-up.
#include <string>

namespace siblings {

struct LookupSpec {
  const char* window;     // "BROWSEAPVENDOR$WINDOW"
  const char* table;      // "APVENDOR"
  const char* key;        // "KEYVENDORID"
  const char* procedure;  // "BrowseAPVendor"
  // Rows kept: an expression on the table's fields, evaluated per row
  // (never SQL text); empty keeps every row.
  std::string filter = {};
};

// Runs the lookup; answers the response (also left in GLOBALRESPONSE).
int SelectBrowse(const LookupSpec& spec);

// The settings file where a lookup keeps its header sort, per procedure.
inline constexpr const char* kLookupSortSettings = ".\\tlyjc.INI";

}  // namespace siblings
