/*
 * Turns a format's limits into filter clauses, added one after another to f.text. Each clause
 * opens with " and ", so the text has to follow an earlier condition. Values pass through text()
 * or number(), which give back the name the clause uses in their place.
 */
#include "reports/common/LimitTerms.h"

#include "rt/Strings.h"

namespace tlyjc {

namespace {

std::string upperClip(std::string_view s) { return rt::UPPER(std::string(rt::clipView(s))); }

}  // namespace

// The order has to match JobDateOfKind and JobDateLimitLine: 5 is the completion date in all
// three.
const char* JobDateField(int kind) {
  static const char* const fields[] = {"JCH:CreationDate",
                                       "JCH:BeginConstDate",
                                       "JCH:EstimatedCompletionDate",
                                       "JCH:SubstantialCompletionDate",
                                       "JCH:CompletionDate",
                                       "JCH:ArchitectContractDate",
                                       "JCH:LastAppDate",
                                       "JCH:LoanDate",
                                       "JCH:LoanDueDate",
                                       "JCH:LastBillingDate",
                                       "JCH:DateClosed"};
  return kind >= 1 && kind <= 11 ? fields[kind - 1] : nullptr;
}

const char* BillingTypeCode(int kind) {
  static const char* const types[] = {"B", "A", "U", "T"};
  return kind >= 1 && kind <= 4 ? types[kind - 1] : nullptr;
}

// `from` and `to` are pasted in as given, so the caller names the values first and decides `equal`
// on the values themselves.
void LimitTerms::range(const std::string& field, const std::string& from, const std::string& to, bool equal) {
  if (equal) add(" and " + field + "=" + from);
  else add(" and " + field + ">=" + from + " and " + field + "<=" + to);
}

void LimitTerms::anyOf(const std::vector<std::string>& items, bool parenthesiseOne) {
  // An empty list has to add a false condition; adding nothing would lift the limit and let every
  // row through.
  if (items.empty()) {
    add(" and 1=0");
    return;
  }
  if (items.size() == 1 && !parenthesiseOne) {
    add(" and " + items[0]);
    return;
  }
  std::string s = " and (";
  for (std::size_t i = 0; i < items.size(); ++i) s += " " + items[i] + (i + 1 < items.size() ? " or" : "");
  add(s + (spaceBeforeClose_ ? " )" : ")"));
}

void LimitTerms::billingType(const JCLIMITS_Record& f) {
  if (const char* type = BillingTypeCode(f.BillingType)) add(" and JCH:BillingType=" + text(type));
}

void LimitTerms::costCodes(const JCLIMITS_Record& f, const std::vector<std::string>& codes) {
  if (f.SelectedCostCodes == 1 && (!f.CostCodeFrom.clip().empty() || !f.CostCodeTo.clip().empty())) {
    // Upper-cased to match UPPER() on the column, and before the comparison, so "a10" to "A10"
    // becomes a single equality.
    const std::string from = upperClip(f.CostCodeFrom.view()), to = upperClip(f.CostCodeTo.view());
    range("UPPER(GLT:CostCode)", text(from), text(to), from == to);
  } else if (f.SelectedCostCodes == 2) {
    std::vector<std::string> items;
    for (const std::string& c : codes) items.push_back("UPPER(GLT:CostCode)=" + text(upperClip(c)));
    anyOf(items);
  }
}

}  // namespace tlyjc
