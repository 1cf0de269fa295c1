/*
 * Looks a cost code up by key through the JCD buffer; any error counts as not found and is cleared
 * before returning.
 */
#include "tables/budgets/BudgetLists.h"

#include "data/tables/AllTables.h"
#include "rt/Errors.h"

namespace tlyjc::budgets {

bool ReadDictionaryCode(const std::string& code) {
  db::CLEAR(JCD);
  JCD.CostCode = code;
  db::GET(JCCODE, JCD_KEYCOSTCODE);
  const bool found = rt::ERRORCODE() == 0;
  rt::clearError();
  if (!found) {
    db::CLEAR(JCD);
    JCD.CostCode = code;
  }
  return found;
}

}  // namespace tlyjc::budgets
