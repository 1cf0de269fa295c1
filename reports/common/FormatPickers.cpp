/*
 * Supplies the choices behind the limits forms' drop lists and converts between stored values and
 * shown texts. The three functions that read tables share one pattern: copy the table's global
 * buffer, hold the table in a TableScope, read, then put the copy back, so the caller's row in
 * PRE, DPL or GLF survives. The fixed lists touch no table, and both category conversions search
 * the same one.
 */
#include "reports/common/FormatPickers.h"

#include "data/Globals.h"
#include "data/tables/DROPLIST.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/PREMP.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

std::vector<PersonnelRow> ManagerRows(bool superintendents, bool includeInactive) {
  std::vector<PersonnelRow> out{{"All", 0}};
  const PREMP_Record kept = PRE;
  db::TableScope tables{PREMP};
  db::SET(PREMP);
  for (;;) {
    db::NEXT(PREMP);
    if (rt::ERRORCODE()) break;
    // Status 1 alone counts as active here; other values are skipped unless the caller asks for
    // inactive employees.
    if (PRE.Status != 1 && !includeInactive) continue;
    if (superintendents ? PRE.Superintendent : PRE.ProjectManager)
      out.push_back({rt::CLIP(rt::SUB(PRE.FullName.str(), 1, 30)), PRE.EmployeeID});
  }
  PRE = kept;
  return out;
}

std::vector<std::string> DropListNames(std::string_view fieldName) {
  std::vector<std::string> out{"All"};
  const DROPLIST_Record kept = DPL;
  db::TableScope tables{DROPLIST};
  db::CLEAR(DROPLIST);
  DPL.FieldName = std::string(fieldName);
  db::SET(DPL_KEYFIELDVALUE, DPL_KEYFIELDVALUE);
  for (;;) {
    db::NEXT(DROPLIST);
    // SET only positions on the key, so the loop itself must stop once the field name changes;
    // otherwise the next field's values would join the list.
    if (rt::ERRORCODE() || rt::UPPER(DPL.FieldName.clip()) != rt::UPPER(fieldName)) break;
    out.push_back(rt::CLIP(rt::SUB(DPL.StringVal.str(), 1, 30)));
  }
  DPL = kept;
  return out;
}

std::string FiscalPeriodDescription(std::int64_t period) {
  if (period <= 0) return {};
  const GLFISCAL_Record kept = GLF;
  db::TableScope tables{GLFISCAL};
  db::CLEAR(GLFISCAL);
  GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
  db::GET(GLFISCAL, GLF_KEYFISCALPERIODDOWN);
  // Copied out before GLF is put back, because the buffer then holds the caller's row again.
  const std::string d = rt::ERRORCODE() == 0 ? rt::CLIP(rt::SUB(GLF.Description.str(), 1, 15)) : std::string();
  GLF = kept;
  return d;
}

const std::vector<TextValue>& CategoryTexts() {
  static const std::vector<TextValue> t = {{"All Categories", ""}, {"Commercial", "C"},   {"Residential", "R"},
                                           {"Institutional", "I"}, {"Industrial", "N"},   {"Governmental", "G"},
                                           {"MSHA", "M"}};
  return t;
}

const std::vector<std::string>& BillingTypeTexts() {
  // Positions are the stored values, so a new text belongs at the end: inserting one before "Draw
  // Request" would shift it from 2 to 3.
  static const std::vector<std::string> t = {"All Billing Types", "Auto Job Billing", "Draw Request",
                                             "Unit Price Billing", "T&M Billing"};
  return t;
}

const std::vector<std::string>& JobDateKindTexts() {
  static const std::vector<std::string> t = {
      "No Job Date Limit",       "Job Entry Date",         "Construction Start Date", "Estimated Completion Date",
      "Substantial Completion Date", "Actual Completion Date", "Contract Date",        "Last Application Date",
      "Loan Date",               "Loan Due Date",          "Last Billing Date",       "Closing Date"};
  return t;
}

std::string CategoryText(std::string_view letter) {
  const std::string l = rt::CLIP(letter);
  for (const TextValue& t : CategoryTexts())
    if (!l.empty() && l == t.value) return t.text;
  return "All Categories";
}

// Trailing blanks are dropped, then the match is exact: "Industrial" gives "N", while "All
// Categories" and an unknown text both give blank.
std::string CategoryLetter(std::string_view text) {
  const std::string s = rt::CLIP(text);
  for (const TextValue& t : CategoryTexts())
    if (s == t.text) return t.value;
  return {};
}

int IndexOfText(const std::vector<std::string>& texts, std::string_view text) {
  const std::string s = rt::CLIP(text);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == s) return static_cast<int>(i);
  return -1;
}

}  // namespace tlyjc
