/*
 * Builds the column lists, SQL fragments and row loading from which the calculation's reader
 * assembles its statements. A FieldSet, a list of field indexes, first drives columnList() when a
 * statement is written and then loadRecord() when its rows are read. Values are matched by
 * position alone, so both must get the same set in the same order. The per-table sets are built on
 * first use and then handed out by reference. The id helpers fold ASCII letters only.
 */
#include "calc/DbCalcColumns.h"

#include <algorithm>

#include "data/tables/ARRCPT.h"
#include "data/tables/JCCOSTALIAS.h"
#include "db/Connection.h"

namespace calc::dbread {

// The Bind holds a view and no copy, so the caller's text must stay alive until the value is
// bound.
Bind txt(std::string_view s) { return {true, rt::clipView(s), 0}; }

Bind num(std::int64_t i) { return {false, {}, i}; }

// One case-insensitive key containing the field is enough, even if other keys hold it too; a field
// that isn't text never counts.
bool nocaseColumn(const db::TableMeta& m, int field) {
  if (!m.fields()[static_cast<std::size_t>(field)].isText()) return false;
  for (const auto& k : m.keys())
    if (k.nocase())
      for (const auto& c : k.comps)
        if (c.field == field) return true;
  return false;
}

FieldSet allFields(const db::TableMeta& m) {
  FieldSet v;
  for (std::size_t i = 0; i < m.fields().size(); ++i) v.push_back(static_cast<int>(i));
  return v;
}

FieldSet someFields(const db::TableMeta& m, std::initializer_list<const char*> names) {
  FieldSet v;
  // A name the table lacks is skipped without an error, so the set can be shorter than the list.
  // The order is that of the names, not of the table.
  for (const char* n : names) {
    const int f = m.findField(n);
    if (f >= 0) v.push_back(f);
  }
  return v;
}

std::string columnList(const db::TableMeta& m, const std::string& alias, const FieldSet& fields) {
  std::string s;
  for (int fi : fields) {
    const auto& f = m.fields()[static_cast<std::size_t>(fi)];
    // An array field gives one column per element: a dim of 3 adds three columns in a row, which
    // loadRecord() takes back in the same order.
    for (int i = 0; i < f.dim; ++i) {
      if (!s.empty()) s += ", ";
      if (!alias.empty()) s += alias + ".";
      s += db::quoteId(f.column(i));
    }
  }
  return s;
}

// Returns the terms without the words ORDER BY. A null or unknown key name leaves rowid alone;
// otherwise rowid comes last, so rows with equal keys still have a fixed order.
std::string orderBy(const db::TableMeta& m, const char* keyName, const std::string& alias) {
  const std::string pre = alias.empty() ? "" : alias + ".";
  std::string s;
  if (keyName) {
    const int k = m.findKey(keyName);
    if (k >= 0) {
      const auto& key = m.keys()[static_cast<std::size_t>(k)];
      for (const auto& c : key.comps) {
        const auto& f = m.fields()[static_cast<std::size_t>(c.field)];
        const std::string col = pre + db::quoteId(f.column(0));
        s += key.nocase() && f.isText() ? db::nocaseExpr(col) : col;
        s += c.desc ? " DESC, " : ", ";
      }
    }
  }
  return s + pre + "rowid";
}

// Returns the column after the last one read, so another record can be loaded from the same row:
// six single-column fields read from column 0 give 6.
int loadRecord(db::Row& st, int col, const db::TableMeta& m, const FieldSet& fields, void* rec) {
  for (int fi : fields) {
    const auto& f = m.fields()[static_cast<std::size_t>(fi)];
    for (int e = 0; e < f.dim; ++e) f.ops->load(st, col++, f.at(rec, e));
  }
  return col;
}

const FieldSet& ledgerFields() {
  static const FieldSet f = someFields(GLTRANS_Decl.meta(),
                                       {"JournalID", "TransDate", "Posted", "FiscalPeriod", "SubsidiaryID",
                                        "SubsidiaryCode", "JobID", "CostCode", "CostType", "GroupCode", "CODID",
                                        "CreditDebit", "Amount", "SubsidiaryQuantity", "APInvoiceID", "ARInvoiceID",
                                        "JobBilling", "PRTransIID"});
  return f;
}

const FieldSet& lineFields() {
  static const FieldSet f = someFields(
      JCCOST_Decl.meta(),
      {"RecordID", "JobID", "EntryMask", "CostCode", "CostType", "GroupCode", "Description", "OriginalContract",
       "OriginalBudget", "CurrentBudget", "CurrentUnitBudget", "InstalledUnits", "UnitsToDate", "CostToDate",
       "CommittedCosts", "CHANGEORDERCOSTTODATE", "ChangeOrderUnitsToDate", "BillingRevenue", "RegularHoursToDate",
       "OvertimeHoursToDate", "PremiumHoursToDate", "RegularCostToDate", "OvertimeCostToDate", "PremiumCostToDate",
       "QuantitySource", "PercentComplete", "CostToCompleteReported", "AddlCostToCompleteReported",
       "ExtraCostReported", "UnitName", "ControlAccount", "ChangeOrders", "ChangeOrderUnits", "VendorNo"});
  return f;
}

const FieldSet& slimLineFields() {
  static const FieldSet f = [] {
    // This list must name the same fields as zeroSlimLeftOut(). Line records are reused between
    // jobs, so a field left unread here but not zeroed there would keep the previous job's figure.
    const db::TableMeta& m = JCCOST_Decl.meta();
    // The lines go on to the reports that print them: a stored figure a
    // report prints under a window (the billing revenue) stays.
    const FieldSet left = someFields(m, {"CHANGEORDERCOSTTODATE", "ChangeOrderUnitsToDate",
                                         "RegularHoursToDate", "OvertimeHoursToDate", "PremiumHoursToDate",
                                         "RegularCostToDate", "OvertimeCostToDate", "PremiumCostToDate",
                                         "CostToCompleteReported", "AddlCostToCompleteReported", "ExtraCostReported"});
    FieldSet out;
    for (int fi : lineFields())
      if (std::find(left.begin(), left.end(), fi) == left.end()) out.push_back(fi);
    return out;
  }();
  return f;
}

void zeroSlimLeftOut(JCCOST_Record& l) {
  zero(l.CHANGEORDERCOSTTODATE);
  zero(l.ChangeOrderUnitsToDate);
  zero(l.RegularHoursToDate);
  zero(l.OvertimeHoursToDate);
  zero(l.PremiumHoursToDate);
  zero(l.RegularCostToDate);
  zero(l.OvertimeCostToDate);
  zero(l.PremiumCostToDate);
  zero(l.CostToCompleteReported);
  zero(l.AddlCostToCompleteReported);
  zero(l.ExtraCostReported);
}

const FieldSet& jobFigureFields() {
  static const FieldSet f =
      someFields(JCHEADER_Decl.meta(), {"JobID", "Billed", "Received", "Retained", "RetentionReconciled"});
  return f;
}

// A subset of ledgerFields(): rows read with it have no journal, job id, cost code, group code or
// receivables invoice id.
const FieldSet& lineLedgerFields() {
  static const FieldSet f = someFields(GLTRANS_Decl.meta(),
                                       {"TransDate", "Posted", "FiscalPeriod", "SubsidiaryID", "SubsidiaryCode",
                                        "CostType", "CODID", "CreditDebit", "Amount", "SubsidiaryQuantity",
                                        "APInvoiceID", "JobBilling", "PRTransIID"});
  return f;
}

const FieldSet& invoiceFields() {
  static const FieldSet f = someFields(ARINV_Decl.meta(), {"InvoiceKind", "InvoiceDate", "FiscalPeriod", "Retention"});
  return f;
}

// The test goes into the SQL as it stands, so it must be a condition, and the statement must name
// the ledger table g. A row whose Posted is NULL fails the comparison and isn't counted.
std::string countedRows(const std::string& jobTest) {
  return " WHERE " + jobTest + " AND g.\"SubsidiaryID\" = 'J' AND g.\"Posted\" <> 0";
}

std::string countedRows() { return countedRows(db::nocaseEquals("g.\"JobID\"", "?1")); }

// Counts columns, not fields, and so gives the position of whatever a SELECT places right after
// this set.
int columnCount(const db::TableMeta& m, const FieldSet& fields) {
  int n = 0;
  for (int fi : fields) n += m.fields()[static_cast<std::size_t>(fi)].dim;
  return n;
}

void appendFoldedId(std::string& array, std::string_view id) {
  // The caller starts the array with "{", so a size of 1 means no id yet; the caller also adds the
  // closing brace. From "{", the ids AB1 and C2 give {"ab1","c2".
  if (array.size() > 1) array += ',';
  array += '"';
  for (char ch : id) {
    // Within the quotes only a quote or a backslash needs escaping; commas, braces and blanks are
    // then part of the id.
    if (ch == '"' || ch == '\\') array += '\\';
    array += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
  }
  array += '"';
}

bool beyondAscii(std::string_view id) {
  // Where char is signed, bytes from 0x80 up are negative and would never pass the test without
  // the cast.
  return std::any_of(id.begin(), id.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

// Trailing blanks don't count, so "AB " equals "ab", and a text that is the start of another sorts
// first. Folding to lower case matters for the order: "_" (95) comes before "B", compared as 98,
// though after an unfolded 66.
int nocaseCompare(std::string_view a, std::string_view b) {
  a = rt::clipView(a);
  b = rt::clipView(b);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

const std::vector<const db::FileDecl*>& calcTables() {
  static const std::vector<const db::FileDecl*> t{
      &PRTRANS_Decl,  &JCCOST_Decl,  &PRTIMHD_Decl,  &APBATCH_Decl,  &PRBATCH_Decl,     &PODETAIL_Decl,
      &SYSTEMS_Decl,  &GLTRANS_Decl, &JCLIMITS_Decl, &JCCOH_Decl,    &JCCOD_Decl,       &JCHEADER_Decl,
      &ARINV_Decl,    &ARRCPT_Decl,  &JCCOSTALIAS_Decl, &APINV_Decl, &APINVPMT_Decl,    &APDETAIL_Decl,
      &PRDETAIL_Decl, &POMASTER_Decl, &APDETPMT_Decl, &PRTIMDET_Decl, &APINVB_Decl,     &APDETB_Decl,
      &GLFISCAL_Decl, &ARINVB_Decl};
  return t;
}

}  // namespace calc::dbread
