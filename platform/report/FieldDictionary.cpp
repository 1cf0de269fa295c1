/*
 * Reads a dictionary text into entries and flattens those into fields that carry their group and
 * file. parseFieldDictionary checks the form and yields all entries or none; dictionaryFields
 * relies on the entry order, since a field belongs to the headers before it.
 */
#include "report/FieldDictionary.h"

#include <charconv>

namespace report {

namespace {

// from_chars takes no leading "+", so one is removed first. The whole text must be used up: "3x"
// and " 3" both fail.
bool number(std::string_view s, int& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

bool parseFieldDictionary(std::string_view text, std::vector<DictionaryEntry>& out, std::string* error) {
  out.clear();
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '|') {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  // Clears the entries gathered so far, so a failed parse leaves no partial list.
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    out.clear();
    return false;
  };
  // start is one past the last "|", so it equals the size only if nothing follows that mark. An
  // empty text passes too and gives no entries.
  if (start != text.size()) return fail("the text does not end with \"|\"");
  if (fields.size() % 5 != 0) return fail("the text does not hold whole entries of five fields");
  for (std::size_t i = 0; i < fields.size(); i += 5) {
    DictionaryEntry e;
    e.caption = fields[i];
    e.expression = fields[i + 3];
    e.picture = fields[i + 4];
    // Entries are numbered from 1 for the message: i = 5 is "entry 2".
    const std::string entry = "entry " + std::to_string(i / 5 + 1);
    if (!number(fields[i + 1], e.kind) || e.kind < 1 || e.kind > 5) return fail(entry + ": kind is not 1 to 5");
    if (!number(fields[i + 2], e.level)) return fail(entry + ": level is not a number");
    out.push_back(std::move(e));
  }
  return true;
}

std::vector<DictionaryField> dictionaryFields(const std::vector<DictionaryEntry>& entries) {
  std::vector<DictionaryField> out;
  std::string group, file;
  for (const auto& e : entries) {
    if (e.kind == 1) {
      group = e.caption;
      // A new group forgets the last file, so a field placed directly under the group does not get
      // a file of the previous one.
      file.clear();
    } else if (e.kind >= 2 && e.kind <= 4) {
      file = e.caption;
    } else {
      out.push_back({group, file, e.caption, e.expression, e.picture});
    }
  }
  return out;
}

}  // namespace report
