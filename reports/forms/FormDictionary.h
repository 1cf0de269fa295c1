#pragma once
// The field dictionaries of the printed forms, generated from one data file
// (resources/forms/FormFields.txt, compiled in): a catalogue of every name a
// form template may use (type, picture, caption) and, per form, its entries
// in dictionary order. The dictionary text handed to the designer kit and
// the names a run binds both come from here, so the two cannot disagree.
#include <string>
#include <string_view>
#include <vector>

#include "report/FieldDictionary.h"

namespace tlyjc::forms {

// A field's caption when its declaration gives no description of its own:
// the name without its prefix, split into words before an upper-case letter
// that follows a lower-case letter or a digit, before a digit that follows a
// letter, and before a lower-case letter that follows two or more upper-case
// ones ("JCCOH:AEDate" gives "AED ate").
std::string CaptionOfName(std::string_view name);

struct CatalogueField {
  std::string name;      // "JCC:RecordID", or a computed value's plain name
  std::string type;      // as the forms were specified: "STRING(24)", "DECIMAL(15,2)", "ULONG" …
  std::string picture;   // "@s24"
  std::string caption;   // the declared description; "" when CaptionOfName gives it
};
const std::vector<CatalogueField>& FieldCatalogue();

// A form's dictionary: the text for the kit and its entries. Empty (with
// `error`) for an unknown report type or a fault in the data.
struct FormDictionary {
  std::string text;
  std::vector<report::DictionaryEntry> entries;
  // The names of the field entries, in dictionary order (what a run binds).
  std::vector<std::string> names;
};
const FormDictionary& DictionaryOf(std::string_view reportType);
// What is wrong with the data file ("" when nothing).
const std::string& FormDataError();

}  // namespace tlyjc::forms
