#pragma once
// The field dictionary a template procedure hands the report designer kit:
// entries of five fields (caption, kind, level, expression, picture), each
// field followed by "|", written back to back. Kinds: 1 group header, 2 the
// first file of a group, 3 a file joined to one row, 4 a file joined to
// child rows, 5 a field (its expression is the bound name).
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct DictionaryEntry {
  std::string caption;
  int kind = 0;
  int level = 0;
  std::string expression;
  std::string picture;
};

// The entries of a dictionary text; false with `error` (the entry's number
// and what is wrong) for a text that is not one.
bool parseFieldDictionary(std::string_view text, std::vector<DictionaryEntry>& out, std::string* error = nullptr);

// A field entry's place in the designer's tree: group, file, field.
struct DictionaryField {
  std::string group;    // "@ProcessedFiles"
  std::string file;     // "'JCCost'" (the caption of its file entry)
  std::string caption;  // "Record ID"
  std::string name;     // "JCC:RecordID"
  std::string picture;  // "@s24"
};
std::vector<DictionaryField> dictionaryFields(const std::vector<DictionaryEntry>& entries);

}  // namespace report
