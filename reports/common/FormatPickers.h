#pragma once
// What the limits forms' drop lists offer and the values they stand for.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlyjc {

struct PersonnelRow {
  std::string name;
  std::uint32_t employee = 0;
};
// "All" (0) first, then the project managers (or superintendents) of PREMP
// in record order; inactive ones only when asked.
std::vector<PersonnelRow> ManagerRows(bool superintendents, bool includeInactive);
// "All" first, then the DROPLIST values of `fieldName` ("JCH Salesman").
std::vector<std::string> DropListNames(std::string_view fieldName);
// The first 15 characters of a fiscal period's description; blank when there
// is no such period.
std::string FiscalPeriodDescription(std::int64_t period);

struct TextValue {
  const char* text;
  const char* value;
};
// Job categories: "All Categories" is blank.
const std::vector<TextValue>& CategoryTexts();
const std::vector<std::string>& BillingTypeTexts();   // index = JCL:BillingType
const std::vector<std::string>& JobDateKindTexts();   // index = JCL:SelectedJournals
std::string CategoryText(std::string_view letter);    // unknown: "All Categories"
std::string CategoryLetter(std::string_view text);    // unknown: blank
int IndexOfText(const std::vector<std::string>& texts, std::string_view text);  // -1 unknown

}  // namespace tlyjc
