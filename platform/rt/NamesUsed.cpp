/*
 * Records the field names that pass through a binder during compilation and lists them by prefix.
 * Repeats are stored as they come; fieldsOf drops them.
 */
#include "rt/NamesUsed.h"

#include <algorithm>

#include "rt/FString.h"
#include "rt/Strings.h"

namespace rt {

void NamesUsed::note(std::string_view name) const {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return;
  std::string prefix = UPPER(std::string(clipView(name.substr(0, colon))));
  std::string_view field = name.substr(colon + 1);
  // Without a '[' the whole field stays; "jch:Category[2]" is noted as JCH and Category.
  field = field.substr(0, field.find('['));
  fields_.emplace_back(std::move(prefix), std::string(clipView(field)));
}

std::vector<std::string> NamesUsed::fieldsOf(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& used : fields_) {
    if (used.first != prefix) continue;
    const std::string& f = used.second;
    if (std::none_of(out.begin(), out.end(), [&f](const std::string& o) { return compareTextNoCase(o, f) == 0; }))
      out.push_back(f);
  }
  return out;
}

}  // namespace rt
