/*
 * Lets shared code work on either format table through one FormatTable description. Fields are
 * reached by name through the file's metadata, and file() is asked on each access, so the values
 * are those of the calling thread's buffer. Setting a field changes that buffer only; storing the
 * row is a separate step.
 */
#include "reports/common/FormatTable.h"

#include "data/tables/APLIMITS.h"
#include "data/tables/JCLIMITS.h"
#include "rt/Strings.h"

namespace tlyjc {

rt::Value FormatTable::get(std::string_view field) const {
  db::File& f = file();
  return f.meta().get(f.buffer(), field);
}

void FormatTable::set(std::string_view field, const rt::Value& value) const {
  db::File& f = file();
  f.meta().set(f.buffer(), field, value);
}

std::string FormatTable::control(std::string_view field) const {
  return "?" + std::string(prefix) + ":" + rt::UPPER(std::string(field));
}

// Case and trailing blanks don't matter: "JCLIMITS  " matches the tag "JCLimits".
bool FormatTable::tags(std::string_view limitFile) const {
  return rt::UPPER(rt::CLIP(std::string(limitFile))) == rt::UPPER(std::string(tag));
}

const FormatTable& JobCostFormats() {
  // Filled by position: the two keys share a type, so swapping them would still compile.
  static const FormatTable t{[]() -> db::File& { return JCLIMITS; },
                             []() -> db::FILEMANAGER& { return Access_JCLIMITS; },
                             JCL_KEYLIMITID,
                             JCL_KEYREPORT,
                             "JCL",
                             "JCLimits"};
  return t;
}

const FormatTable& UniversalFormats() {
  static const FormatTable t{[]() -> db::File& { return APLIMITS; },
                             []() -> db::FILEMANAGER& { return Access_APLIMITS; },
                             APL_KEYLIMITID,
                             APL_KEYREPORT,
                             "APL",
                             "APLimits"};
  return t;
}

}  // namespace tlyjc
