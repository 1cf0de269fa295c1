/*
 * Remembers a capitalisation rule per name in an ini file and tidies cost codes. One string serves
 * GETCASE both to ask for a rule and to set one, depending on its first three characters.
 */
#include "siblings/MiscProcedures.h"

#include "rt/IniFile.h"
#include "rt/Strings.h"

namespace {
bool isRule(std::string_view r) { return r == "UPR" || r == "CAP" || r == "DEF"; }
}  // namespace

// "UPRJobName" stores UPR for JobName and answers "UPR"; "000JobName" then answers "UPR". An
// unknown prefix, a missing name or an unrecognised stored value gives an empty string.
std::string GETCASE(std::string_view key) {
  if (key.size() <= 3) return {};
  const std::string prefix = rt::UPPER(std::string(rt::SUB(key, 1, 3)));
  const std::string name = rt::CLIP(std::string(key.substr(3)));
  if (rt::CLIP(name).empty()) return {};
  rt::IniFile ini(siblings::kCaseRuleFile);
  if (prefix == "000") {
    std::string stored = rt::UPPER(ini.get(siblings::kCaseRuleSection, name));
    return isRule(stored) ? stored : std::string();
  }
  if (!isRule(prefix)) return {};
  ini.put(siblings::kCaseRuleSection, name, prefix);
  return prefix;
}

std::string EDITCOSTCODE(std::string_view code) {
  // Leading blanks go before the cut to 10, so they do not use up the length: "  ab-1 " becomes
  // "AB-1".
  std::size_t from = code.find_first_not_of(' ');
  std::string c = from == std::string_view::npos ? std::string() : rt::UPPER(code.substr(from));
  c = rt::SUB(c, 1, 10);  // never cut inside a character
  return rt::CLIP(c);
}
