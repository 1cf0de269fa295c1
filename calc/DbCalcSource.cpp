#include "calc/DbCalcSource.h"


#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "calc/EntryMask.h"
#include "data/tables/ARRCPT.h"
#include "data/tables/JCCOSTALIAS.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/FileDecl.h"
#include "db/FileManager.h"
#include "db/ReadBatch.h"
#include "rt/Errors.h"

namespace calc {

namespace {

// A value bound to a parameter: text (trailing blanks dropped, as the table
// layer stores texts) or a whole number.
struct Bind {
  bool text;
  std::string_view s;
  std::int64_t i;
};
Bind txt(std::string_view s) { return {true, rt::clipView(s), 0}; }
Bind num(std::int64_t i) { return {false, {}, i}; }

bool nocaseColumn(const db::TableMeta& m, int field) {
  if (!m.fields()[static_cast<std::size_t>(field)].isText()) return false;
  for (const auto& k : m.keys())
    if (k.nocase())
      for (const auto& c : k.comps)
        if (c.field == field) return true;
  return false;
}

// The fields a query loads: all, or the listed ones.
using FieldSet = std::vector<int>;

FieldSet allFields(const db::TableMeta& m) {
  FieldSet v;
  for (std::size_t i = 0; i < m.fields().size(); ++i) v.push_back(static_cast<int>(i));
  return v;
}

FieldSet someFields(const db::TableMeta& m, std::initializer_list<const char*> names) {
  FieldSet v;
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
    for (int i = 0; i < f.dim; ++i) {
      if (!s.empty()) s += ", ";
      if (!alias.empty()) s += alias + ".";
      s += db::quoteId(f.column(i));
    }
  }
  return s;
}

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

int loadRecord(db::Row& st, int col, const db::TableMeta& m, const FieldSet& fields, void* rec) {
  for (int fi : fields) {
    const auto& f = m.fields()[static_cast<std::size_t>(fi)];
    for (int e = 0; e < f.dim; ++e) f.ops->load(st, col++, f.at(rec, e));
  }
  return col;
}

// Ledger columns the calculation reads; the rest stay blank.
const FieldSet& ledgerFields() {
  static const FieldSet f = someFields(GLTRANS_Decl.meta(),
                                       {"JournalID", "TransDate", "Posted", "FiscalPeriod", "SubsidiaryID",
                                        "SubsidiaryCode", "JobID", "CostCode", "CostType", "GroupCode", "CODID",
                                        "CreditDebit", "Amount", "SubsidiaryQuantity", "APInvoiceID", "ARInvoiceID",
                                        "JobBilling", "PRTransIID"});
  return f;
}

// Budget-line columns the calculation reads (a caller that wants only the
// figures gets no whole row): the cache's own keys, what the line's
// figures, percent methods and change-order rows read, and what the
// analysis reports print of the lines they take with their figures.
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

// The calculation's line columns less those a figures-only pass leaves
// unread when slimLinesServe() says so; a line read so has them zero.
const FieldSet& slimLineFields() {
  static const FieldSet f = [] {
    const db::TableMeta& m = JCCOST_Decl.meta();
    const FieldSet left = someFields(m, {"CHANGEORDERCOSTTODATE", "ChangeOrderUnitsToDate", "BillingRevenue",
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
template <class T>
void zero(T& v) {
  v = T();
}
void zeroSlimLeftOut(JCCOST_Record& l) {
  zero(l.CHANGEORDERCOSTTODATE);
  zero(l.ChangeOrderUnitsToDate);
  zero(l.BillingRevenue);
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

// Job columns the job calculation reads.
const FieldSet& jobFigureFields() {
  static const FieldSet f =
      someFields(JCHEADER_Decl.meta(), {"JobID", "Billed", "Received", "Retained", "RetentionReconciled"});
  return f;
}

// The ledger columns a line's calculation reads of its rows (the rows a job
// keeps for its lines): the window tests, the sums and the code they are
// grouped by.
const FieldSet& lineLedgerFields() {
  static const FieldSet f = someFields(GLTRANS_Decl.meta(),
                                       {"TransDate", "Posted", "FiscalPeriod", "SubsidiaryID", "SubsidiaryCode",
                                        "CostType", "CODID", "CreditDebit", "Amount", "SubsidiaryQuantity",
                                        "APInvoiceID", "JobBilling", "PRTransIID"});
  return f;
}

// The invoice columns the batch pass reads with a billing row.
const FieldSet& invoiceFields() {
  static const FieldSet f = someFields(ARINV_Decl.meta(), {"InvoiceKind", "InvoiceDate", "FiscalPeriod", "Retention"});
  return f;
}

// The ledger rows the batch pass counts (the job as ?1, any case) and the
// billing rows among them.
std::string countedRows(const std::string& jobTest) {
  return " WHERE " + jobTest + " AND g.\"SubsidiaryID\" = 'J' AND g.\"JournalID\" <> 'J/C' AND g.\"Posted\" <> 0";
}
std::string countedRows() { return countedRows(db::nocaseEquals("g.\"JobID\"", "?1")); }
const char* const kBilling = "(rtrim(coalesce(g.\"CostCode\", ''), '0') = '' OR g.\"JobBilling\" <> 0)";

int columnCount(const db::TableMeta& m, const FieldSet& fields) {
  int n = 0;
  for (int fi : fields) n += m.fields()[static_cast<std::size_t>(fi)].dim;
  return n;
}

// Case-insensitive order of ASCII texts, as SQLite's NOCASE collation sorts.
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

// Tables the calculation reads; opened and closed together.
const std::vector<const db::FileDecl*>& calcTables() {
  static const std::vector<const db::FileDecl*> t{
      &PRTRANS_Decl,  &JCCOST_Decl,  &PRTIMHD_Decl,  &APBATCH_Decl,  &PRBATCH_Decl,     &PODETAIL_Decl,
      &SYSTEMS_Decl,  &GLTRANS_Decl, &JCLIMITS_Decl, &JCCOH_Decl,    &JCCOD_Decl,       &JCHEADER_Decl,
      &ARINV_Decl,    &ARRCPT_Decl,  &JCCOSTALIAS_Decl, &APINV_Decl, &APINVPMT_Decl,    &APDETAIL_Decl,
      &PRDETAIL_Decl, &POMASTER_Decl, &APDETPMT_Decl, &PRTIMDET_Decl, &APINVB_Decl,     &APDETB_Decl,
      &GLFISCAL_Decl, &ARINVB_Decl};
  return t;
}

class DbCalcSource : public CalcSource {
 public:
  void open() override {
    for (const auto* d : calcTables()) {
      d->access().Open();
      d->access().UseFile(db::UseType::Corrupts);
    }
    caching_ = true;
  }
  void close() override {
    for (const auto* d : calcTables()) d->access().Close();
    forget();
    caching_ = false;
    // The run is over: so is the read-ahead's thread, with its connection.
    chain_.reset();
    pool_.reset();
    sumsPool_.reset();
  }
  void refresh() override { forget(); }

  // A read transaction, unless the caller is inside one of its own. It
  // starts with the calculation's first statement: a calculation served
  // from what is kept sends none (on a server each is a round trip).
  void beginReads() override { wantReads_ = true; }
  void endReads() override {
    wantReads_ = false;
    db::Connection* c = db::Connection::current();
    if (c && reading_ == c->id()) {
      if (db::Stmt* commit = statement("COMMIT")) {
        commit->step();
        commit->reset();
      }
    }
    reading_ = 0;
  }

  // While the tables are open, the settings, formats and the current job's
  // lines, ledger and purchase orders are read once and kept: a report asks
  // for the lines of one job after another.
  int systems(SYSTEMS_Record& o) override {
    if (caching_ && sys_) {
      o = *sys_;
      return 0;
    }
    const int rc = first(SYSTEMS_Decl, "", nullptr, {}, o);
    if (rc == 0 && caching_) sys_ = o;
    return rc;
  }
  const SYSTEMS_Record* keptSystems() override {
    if (!caching_) return nullptr;
    if (!sys_) {
      SYSTEMS_Record o;
      if (first(SYSTEMS_Decl, "", nullptr, {}, o) != 0) return nullptr;
      sys_ = o;
    }
    return &*sys_;
  }
  const JCCOST_Record* keptBudgetLine(std::string_view id, int& rc) override {
    rc = 0;
    if (!caching_) return nullptr;
    const JobCache& j = indexedLines(splitRecordId(id).jobId, false);
    const auto it = j.byId.find(id);
    // A line kept under another job (an id not made of its own job's) is
    // read on its own.
    return it == j.byId.end() ? nullptr : &j.lines[it->second];
  }
  const JCCOST_Record* keptBudgetLineByMask(std::string_view job, std::string_view mask, int& rc) override {
    rc = 0;
    if (!caching_) return nullptr;
    // A material line's figures are among the slim columns.
    const JobCache& j = indexedLines(job, false, true, true);
    const auto it = j.byMask.find(mask);
    if (it != j.byMask.end()) return &j.lines[it->second];
    rc = rt::kRecordNotFound;
    return nullptr;
  }
  std::span<const JCCOST_Record> keptLinesOf(std::string_view job, bool& kept, bool slim) override {
    kept = caching_;
    if (!caching_) return {};
    const JobCache& j = jobLinesOf(job, false, slim);
    return {j.lines.data(), j.lineCount};
  }
  const JCLIMITS_Record* keptFormat(std::uint32_t id, int& rc) override {
    rc = 0;
    if (!caching_) return nullptr;
    auto it = formats_.find(id);
    if (it == formats_.end()) {
      JCLIMITS_Record o;
      rc = first(JCLIMITS_Decl, "LimitID", "KEYLIMITID", {num(id)}, o);
      if (rc != 0) return nullptr;
      it = formats_.emplace(id, o).first;
    }
    return &it->second;
  }
  int jobFigures(std::string_view id, JCHEADER_Record& o) override {
    return first(JCHEADER_Decl, "JobID", "KEYJOBID", {txt(id)}, o, &jobFigureFields());
  }

  int budgetLine(std::string_view id, JCCOST_Record& o) override {
    if (caching_) {
      const JobCache& j = indexedLines(splitRecordId(id).jobId, true);
      const auto it = j.byId.find(id);
      if (it != j.byId.end()) {
        o = j.lines[it->second];
        return 0;
      }
    }
    return first(JCCOST_Decl, "RecordID", "KEYRECORDID", {txt(id)}, o);
  }
  int budgetLineByMask(std::string_view job, std::string_view mask, JCCOST_Record& o) override {
    if (caching_) {
      // The kept lines are all of the job's: a mask not among them has no
      // line (a labor line asks for its material line, which many lack).
      const JobCache& j = indexedLines(job, true, false, true);
      const auto it = j.byMask.find(mask);
      if (it == j.byMask.end()) return rt::kRecordNotFound;
      o = j.lines[it->second];
      return 0;
    }
    return first(JCCOST_Decl, "JobID,EntryMask", "KEYJOBCODETYPE", {txt(job), txt(mask)}, o);
  }
  int format(std::uint32_t id, JCLIMITS_Record& o) override {
    if (caching_) {
      auto it = formats_.find(id);
      if (it != formats_.end()) {
        o = it->second;
        return 0;
      }
      const int rc = first(JCLIMITS_Decl, "LimitID", "KEYLIMITID", {num(id)}, o);
      if (rc == 0) formats_.emplace(id, o);
      return rc;
    }
    return first(JCLIMITS_Decl, "LimitID", "KEYLIMITID", {num(id)}, o);
  }
  int job(std::string_view id, JCHEADER_Record& o) override {
    return first(JCHEADER_Decl, "JobID", "KEYJOBID", {txt(id)}, o);
  }
  // The headers of the current job's lines come with the lines; any other
  // is read on its own.
  int changeOrderHeader(std::int32_t id, JCCOH_Record& o) override {
    if (caching_ && haveJob_) {
      if (!job_.haveChangeOrderHeaders) jobChangeOrders(job_.job);
      const auto it = job_.changeOrderHeaders.find(id);
      if (it != job_.changeOrderHeaders.end()) {
        o = it->second;
        return 0;
      }
    }
    return first(JCCOH_Decl, "COID", "KEYCOID", {num(id)}, o);
  }
  int purchaseOrder(std::uint32_t id, POMASTER_Record& o) override {
    if (caching_ && haveJob_) {
      if (!job_.haveOrderHeaders) jobOrders(job_.job);
      const auto it = job_.orderHeaders.find(id);
      if (it != job_.orderHeaders.end()) {
        o = it->second;
        return 0;
      }
    }
    return first(POMASTER_Decl, "POID", "KEYPOID", {num(id)}, o);
  }
  int timesheet(std::int32_t id, PRTIMHD_Record& o) override {
    return first(PRTIMHD_Decl, "TimesheetID", "KEYTIMESHEETID", {num(id)}, o);
  }
  int payrollBatch(std::uint16_t id, PRBATCH_Record& o) override {
    return first(PRBATCH_Decl, "BatchID", "KEYBATCHID", {num(id)}, o);
  }
  int payablesBatch(std::uint16_t id, APBATCH_Record& o) override {
    return first(APBATCH_Decl, "BatchID", "KEYBATCHID", {num(id)}, o);
  }
  int unpostedInvoice(std::int32_t id, APINVB_Record& o) override {
    return first(APINVB_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, o);
  }
  int payablesInvoice(std::int32_t id, APINV_Record& o) override {
    return first(APINV_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, o);
  }
  int invoicePayment(std::int32_t id, APINVPMT_Record& o) override {
    return first(APINVPMT_Decl, "RecordID", "KEYRECORDID", {num(id)}, o);
  }
  int payrollTransaction(std::int32_t id, PRTRANS_Record& o) override {
    return first(PRTRANS_Decl, "TransID", "KEYTRANSID", {num(id)}, o);
  }
  int receivablesInvoice(std::uint32_t id, ARINV_Record& o) override {
    return first(ARINV_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, o);
  }

  void ledgerOfLine(std::string_view id, const Each<GLTRANS_Record>& e) override {
    if (caching_) {
      walkLedger(jobLedger(splitRecordId(id).jobId, nullptr), id, e);
      return;
    }
    all(GLTRANS_Decl, "SubsidiaryCode", "KEYSUBSIDIARYCODE", {txt(id)}, e, &ledgerFields());
  }
  void ledgerOfLineDated(std::string_view id, rt::Date from, rt::Date to, const Each<GLTRANS_Record>& e) override {
    if (!caching_) {
      ledgerOfLine(id, e);
      return;
    }
    const Dates d{from, to};
    walkLedger(jobLedger(splitRecordId(id).jobId, &d), id, e);
  }
  bool lineWindowSums(std::string_view id, const SumsWindow& w, WindowSums& out) override {
    if (!caching_) return false;
    const std::shared_ptr<const LineSumsMap> sums = jobSums(splitRecordId(id).jobId, w);
    out = WindowSums();
    const auto it = sums->find(id);
    if (it == sums->end()) return true;
    const RawSums& r = it->second;
    out.billings = rt::Decimal::fromRaw(r.billings, r.amountScale);
    out.cost = rt::Decimal::fromRaw(r.cost, r.amountScale);
    out.quantity = rt::Decimal::fromRaw(r.quantity, r.quantityScale);
    out.changeOrderCost = rt::Decimal::fromRaw(r.changeOrderCost, r.amountScale);
    out.changeOrderQuantity = rt::Decimal::fromRaw(r.changeOrderQuantity, r.quantityScale);
    out.labour = rt::Decimal::fromRaw(r.labour, r.amountScale);
    out.burden = rt::Decimal::fromRaw(r.burden, r.amountScale);
    return true;
  }
  void ledgerOfJob(std::string_view job, const Each<GLTRANS_Record>& e) override {
    all(GLTRANS_Decl, "JobID", "KEYJOBID", {txt(job)}, e, &ledgerFields());
  }
  // One narrow statement per job: only the rows the job pass reads, with the
  // invoice each names joined in. The rows naming an invoice come through
  // the flag index of the job's rows that name one; the "J" rows without a
  // cost code through the index of subsidiary, job and cost code, whose
  // range of codes made of zeros holds them. No row of the job is read for
  // nothing (the job's index would give all of them, a table seek each).
  void jobBillingRows(std::string_view job, const LedgerRow& each) override {
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    const db::TableMeta& am = ARINV_Decl.meta();
    static const FieldSet af = someFields(am, {"InvoiceKind", "InvoiceDate", "FiscalPeriod", "Retention",
                                               "RetentionReleased", "RetentionCleared"});
    static const std::string shape = "calc|billing-rows";
    db::Stmt* st = cached(shape);
    if (!st) {
      const std::string select = "SELECT " + columnList(gm, "g", ledgerFields()) + ", a.rowid IS NOT NULL, " +
                                 columnList(am, "a", af) + " FROM " + db::quoteId(GLTRANS_Decl.table) +
                                 " AS g LEFT JOIN " + db::quoteId(ARINV_Decl.table) +
                                 " AS a ON a.\"InvoiceID\" = nullif(g.\"ARInvoiceID\", 0) WHERE ";
      // The job pass counts "J" rows only: no invoice is read for the others
      // (half of the rows naming one, the receipts' general-ledger side).
      st = statement(select + db::nocaseEquals("g.\"JobID\"", "?1") +
                     " AND g.\"ARInvoiceID\" <> 0 AND rtrim(g.\"SubsidiaryID\", ' ') = 'J' UNION ALL " +
                     select + db::nocaseEquals("g.\"SubsidiaryID\"", "'J'") + " AND " +
                     db::nocaseEquals("g.\"JobID\"", "?1") + " AND " + db::nocaseExpr("g.\"CostCode\"") +
                     " <= '0000000000' AND g.\"ARInvoiceID\" = 0"
                     " AND replace(rtrim(g.\"CostCode\", ' '), '0', '') = ''");
      if (!st) return CalcSource::jobBillingRows(job, each);
      shapes_.emplace(shape, st);
    }
    st->reset();
    st->bindText(1, rt::clipView(job));
    const int flag = columnCount(gm, ledgerFields());
    GLTRANS_Record g;
    ARINV_Record inv;
    while (st->step() == db::Stmt::Row) {
      g = GLTRANS_Record();
      loadRecord(*st, 0, gm, ledgerFields(), &g);
      const bool found = st->int64At(flag) != 0;
      if (found) {
        inv = ARINV_Record();
        loadRecord(*st, flag + 1, am, af, &inv);
      }
      each(g, found ? &inv : nullptr);
    }
    st->reset();
  }

  // One statement per job with the invoice of each billing row joined in;
  // rows are streamed into reused buffers (the batch pass reads no other
  // ledger while it walks a job's).
  void jobLedgerForBatch(std::string_view job, const LedgerHint& hint, const LedgerRow& each,
                         const Each<GLTRANS_Record>& outside) override {
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    const db::TableMeta& am = ARINV_Decl.meta();
    static const std::string shape = "calc|ledger-for-batch";
    db::Stmt* st = cached(shape);
    if (!st) {
      const std::string inside = "((?2 = 0 OR g.\"TransDate\" BETWEEN ?3 AND ?4)"
                                 " AND (?5 = 0 OR g.\"FiscalPeriod\" BETWEEN ?6 AND ?7))";
      st = statement("SELECT " + columnList(gm, "g", ledgerFields()) + ", " + kBilling + " OR " + inside +
                     ", a.rowid IS NOT NULL, " + columnList(am, "a", invoiceFields()) + " FROM " +
                     db::quoteId(GLTRANS_Decl.table) + " AS g LEFT JOIN " + db::quoteId(ARINV_Decl.table) +
                     " AS a ON a.\"InvoiceID\" = nullif(g.\"ARInvoiceID\", 0)" + countedRows() +
                     " ORDER BY " + db::nocaseExpr("g.\"JobID\"") + ", g.rowid");
      if (!st) return CalcSource::jobLedgerForBatch(job, hint, each, outside);
      shapes_.emplace(shape, st);
    }
    const std::string_view j = rt::clipView(job);
    st->reset();
    st->bindText(1, j);
    st->bindInt64(2, hint.dates ? 1 : 0);
    st->bindInt64(3, hint.from);
    st->bindInt64(4, hint.to);
    st->bindInt64(5, hint.periods ? 1 : 0);
    st->bindInt64(6, hint.fpFrom);
    st->bindInt64(7, hint.fpTo);
    const int flag = columnCount(gm, ledgerFields());
    const FieldSet& af = invoiceFields();
    GLTRANS_Record g;
    ARINV_Record inv;
    while (st->step() == db::Stmt::Row) {
      loadRecord(*st, 0, gm, ledgerFields(), &g);
      if (st->int64At(flag) == 0) {
        outside(g);
        continue;
      }
      const bool found = st->int64At(flag + 1) != 0;
      if (found) loadRecord(*st, flag + 2, am, af, &inv);
      each(g, found ? &inv : nullptr);
    }
    st->reset();
  }

  // One narrow statement per job. Billing rows go out as records; cost rows
  // are summed per line as they stream by, so no record is built for them.
  void jobLedgerSums(std::string_view job, const LedgerHint& hint, const Boundary& boundary, const LedgerRow& billing,
                     const std::function<void(const LineSums&)>& lines) override {
    if (heldSums(job, hint, boundary, billing, lines)) return;
    static const std::string shape = "calc|ledger-sums", invoiceShape = "calc|billing-invoice";
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    const db::TableMeta& am = ARINV_Decl.meta();
    db::Stmt* st = cached(shape);
    if (!st) {
      st = statement("SELECT " + columnList(gm, "g", sumsFields()) + " FROM " + db::quoteId(GLTRANS_Decl.table) +
                     " AS g" + countedRows() + " ORDER BY " + db::nocaseExpr("g.\"JobID\"") + ", g.rowid");
      if (!st) return CalcSource::jobLedgerSums(job, hint, boundary, billing, lines);
      shapes_.emplace(shape, st);
    }
    // A billing row's invoice, by a narrow read: few rows name one, and
    // joining the invoices into the statement costs every row.
    db::Stmt* invoice = cached(invoiceShape);
    if (!invoice) {
      invoice = statement("SELECT " + columnList(am, "", invoiceFields()) + " FROM " + db::quoteId(ARINV_Decl.table) +
                          " WHERE \"InvoiceID\" = ?1 ORDER BY rowid LIMIT 1");
      if (invoice) shapes_.emplace(invoiceShape, invoice);
    }
    std::unordered_map<std::uint32_t, std::optional<ARINV_Record>> invoices;
    // On a server each narrow read is a round trip: there the invoices the
    // job's rows name come in one statement, sent with the rows.
    db::Stmt* named = db::serverDialect() ? jobInvoicesRead(job) : nullptr;
    st->reset();
    st->bindText(1, rt::clipView(job));
    if (named) {
      // With the job's kept reads (the batch pass reads its orders next).
      if (caching_)
        jobOf(job, {st, named});
      else
        db::sendTogether({st, named});
      ARINV_Record inv;
      while (named->step() == db::Stmt::Row) {
        const auto id = static_cast<std::uint32_t>(named->int64At(0));
        if (invoices.count(id)) continue;  // the first by row id, as the narrow read takes it
        inv = ARINV_Record();
        loadRecord(*named, 1, am, invoiceFields(), &inv);
        invoices.emplace(id, inv);
      }
      named->reset();
    }
    RowSums sums(hint, boundary);
    GLTRANS_Record g;
    while (st->step() == db::Stmt::Row) {
      if (!sums.add(*st, g)) continue;
      const ARINV_Record* found = nullptr;
      if (g.ARInvoiceID != 0 && invoice) {
        auto it = invoices.find(g.ARInvoiceID);
        if (it == invoices.end()) {
          std::optional<ARINV_Record> read;
          invoice->reset();
          invoice->bindInt64(1, g.ARInvoiceID);
          if (invoice->step() == db::Stmt::Row) {
            read.emplace();
            loadRecord(*invoice, 0, am, invoiceFields(), &*read);
          }
          invoice->reset();
          it = invoices.emplace(g.ARInvoiceID, read).first;
        }
        if (it->second) found = &*it->second;
      }
      billing(g, found);
    }
    st->reset();
    sums.each(lines);
  }

  // The columns of the batch pass's summed ledger read, in this order.
  enum { cJob, cCode, cCostCode, cType, cGroup, cJournal, cDate, cPeriod, cCD, cAmount, cQty, cInvoice, cBilling };
  static const FieldSet& sumsFields() {
    static const FieldSet f = someFields(GLTRANS_Decl.meta(), {"JobID", "SubsidiaryCode", "CostCode", "CostType",
                                                               "GroupCode", "JournalID", "TransDate", "FiscalPeriod",
                                                               "CreditDebit", "Amount", "SubsidiaryQuantity",
                                                               "ARInvoiceID", "JobBilling"});
    return f;
  }

  // A job's counted ledger rows as the batch pass takes them, row by row
  // from the summed read: a billing row is loaded as a record, a cost row
  // summed into its line in scaled whole numbers (amounts exactly, the
  // quantity as a two-decimal running total rounded at each row).
  class RowSums {
   public:
    RowSums(const LedgerHint& hint, const Boundary& boundary) : hint_(hint), boundary_(boundary) {
      const db::TableMeta& gm = GLTRANS_Decl.meta();
      amountScale_ = gm.fields()[static_cast<std::size_t>(gm.findField("Amount"))].scale;
      qtyScale_ = gm.fields()[static_cast<std::size_t>(gm.findField("SubsidiaryQuantity"))].scale;
      qtyStep_ = qtyScale_ > kQuantityTotalScale ? rt::pow10i(qtyScale_ - kQuantityTotalScale) : 1;
    }

    // True for a billing row, then in `g` (its other columns as they were).
    bool add(db::Stmt& st, GLTRANS_Record& g) {
      auto text = [&](int col) { return st.textAt(col); };
      const std::string_view costCode = text(cCostCode);
      if (st.int64At(cBilling) != 0 || costCode.find_first_not_of('0') == std::string_view::npos) {
        loadRecord(st, 0, GLTRANS_Decl.meta(), sumsFields(), &g);
        g.SubsidiaryID = "J";
        g.Posted = 1;
        return true;
      }
      const std::string_view rowJob = text(cJob), code = text(cCode);
      // Rows of one line often follow each other: the last line is tried first.
      const bool same = last_ < acc_.size() && lastKey_.size() == rowJob.size() + 1 + code.size() &&
                        lastKey_.compare(0, rowJob.size(), rowJob) == 0 && lastKey_[rowJob.size()] == '\x01' &&
                        lastKey_.compare(rowJob.size() + 1, code.size(), code) == 0;
      if (!same) {
        key_.assign(rowJob);
        key_ += '\x01';
        key_ += code;
        auto it = byLine_.find(key_);
        if (it == byLine_.end()) {
          it = byLine_.emplace(key_, acc_.size()).first;
          acc_.emplace_back();
          GLTRANS_Record& f = acc_.back().sums.first;
          f.JobID = rowJob;
          f.SubsidiaryCode = code;
          f.CostCode = costCode;
          f.CostType = text(cType);
          f.GroupCode = text(cGroup);
        }
        last_ = it->second;
        lastKey_.swap(key_);
      }
      Acc& a = acc_[last_];
      const std::int64_t date = st.int64At(cDate), period = st.int64At(cPeriod);
      if (hint_.dates && (date < hint_.from || date > hint_.to)) return false;
      if (hint_.periods && (period < hint_.fpFrom || period > hint_.fpTo)) return false;
      const std::int64_t sign = text(cCD) == "D" ? 1 : -1;
      const std::int64_t amt = sign * st.int64At(cAmount);
      ++a.sums.inside;
      a.cost += amt;
      const rt::int128 q = static_cast<rt::int128>(sign * st.int64At(cQty));
      if (qtyScale_ <= kQuantityTotalScale)
        a.quantity += q * rt::pow10i(kQuantityTotalScale - qtyScale_);
      else if (q % qtyStep_ == 0)
        a.quantity += q / qtyStep_;  // nothing to round
      else
        a.quantity = rt::roundToScale(a.quantity * qtyStep_ + q, qtyScale_, kQuantityTotalScale);
      const std::string_view type = text(cType);
      if (type == "L") a.labour += amt;
      if (type == "B") a.burden += amt;
      if (boundary_.byPeriod ? period <= boundary_.value : date <= boundary_.value) a.through += amt;
      return false;
    }

    // Each line once, in the order of its first row.
    template <class Each>
    void each(Each&& e) {
      for (Acc& a : acc_) {
        a.sums.cost = rt::Decimal::fromRaw(a.cost, amountScale_);
        a.sums.labour = rt::Decimal::fromRaw(a.labour, amountScale_);
        a.sums.burden = rt::Decimal::fromRaw(a.burden, amountScale_);
        a.sums.throughBoundary = rt::Decimal::fromRaw(a.through, amountScale_);
        a.sums.quantity = rt::Decimal::fromRaw(a.quantity, kQuantityTotalScale);
        e(a.sums);
      }
    }

   private:
    static constexpr int kQuantityTotalScale = 2;
    struct Acc {
      LineSums sums;
      std::int64_t cost = 0, labour = 0, burden = 0, through = 0;
      rt::int128 quantity = 0;  // at kQuantityTotalScale
    };
    LedgerHint hint_;
    Boundary boundary_;
    int amountScale_ = 0, qtyScale_ = 0;
    rt::int128 qtyStep_ = 1;
    std::vector<Acc> acc_;
    std::unordered_map<std::string, std::size_t> byLine_;
    std::string key_, lastKey_;
    std::size_t last_ = static_cast<std::size_t>(-1);
  };

  // --- the batch pass's ledger sums read ahead, on a server ---------------
  // The pass asks for job after job's sums, a statement and its round trip
  // each. Announced, the jobs are read in batches (one statement for the
  // counted rows of a batch's jobs, then one for the invoices their billing
  // rows name) by threads of the reader's own, each through a connection of
  // its own, and summed there while the pass works through the batches
  // read before. Not
  // inside a transaction of the caller's (its rows are seen through its own
  // connection only), nor for a few jobs.
  void jobLedgerSumsAhead(const std::vector<std::string>& jobIds, const LedgerHint& hint,
                          const Boundary& boundary) override {
    dropSumsAhead();
    static constexpr std::size_t kFewestJobs = 64;
    db::Connection* c = connection();
    if (!c || !db::serverDialect() || c->inTransaction() || jobIds.size() < kFewestJobs) return;
    SumsAhead a;
    a.jobs = std::make_shared<const std::vector<std::string>>(jobIds);
    a.hint = hint;
    a.boundary = boundary;
    a.conn = c->id();
    a.serial = serial_;
    if (!sumsPool_) sumsPool_ = std::make_unique<SumsPool>();
    sumsPool_->start({a.jobs, hint, boundary, db::Company::generation()});
    sumsAhead_ = std::move(a);
  }

  // The invoices named by the rows the batch pass counts of a job (?1), in
  // row id order.
  db::Stmt* jobInvoicesRead(std::string_view job) {
    static const std::string shape = "calc|invoices-of-job";
    db::Stmt* st = cached(shape);
    if (!st) {
      const db::TableMeta& am = ARINV_Decl.meta();
      st = statement("SELECT a.\"InvoiceID\", " + columnList(am, "a", invoiceFields()) + " FROM " +
                     db::quoteId(ARINV_Decl.table) + " AS a WHERE a.\"InvoiceID\" IN (SELECT g.\"ARInvoiceID\" FROM " +
                     db::quoteId(GLTRANS_Decl.table) + " AS g" + countedRows() +
                     " AND g.\"ARInvoiceID\" <> 0) ORDER BY a.rowid");
      if (!st) return nullptr;
      shapes_.emplace(shape, st);
    }
    st->reset();
    st->bindText(1, rt::clipView(job));
    return st;
  }

  void linesOfJob(std::string_view job, const Each<JCCOST_Record>& e) override {
    if (!caching_) return all(JCCOST_Decl, "JobID", "KEYJOBCODETYPE", {txt(job)}, e, &lineFields());
    const JobCache& j = jobLines(job, false);
    for (std::size_t i = 0; i < j.lineCount; ++i) e(j.lines[i]);
  }
  void changeOrderLines(std::string_view job, std::string_view mask, const Each<JCCOD_Record>& e) override {
    if (caching_) return walkGrouped(jobChangeOrders(job).changeOrders, mask, e);
    all(JCCOD_Decl, "JobID,CostCode", "KEYJOBCOSTCODE", {txt(job), txt(mask)}, e);
  }
  void purchaseOrderLines(std::string_view job, std::string_view mask, const Each<PODETAIL_Record>& e) override {
    if (caching_) return walkGrouped(jobOrders(job).orders, mask, e);
    all(PODETAIL_Decl, "JobID,CostCode", "KEYJOBID", {txt(job), txt(mask)}, e);
  }
  void timesheetLines(std::string_view job, std::string_view mask, const Each<PRTIMDET_Record>& e) override {
    all(PRTIMDET_Decl, "JobID,CostCode", "KEYJOBCODETYPE", {txt(job), txt(mask)}, e);
  }
  void unpostedInvoices(std::string_view job, std::string_view mask, const Each<APINVB_Record>& e) override {
    all(APINVB_Decl, "JobID,CodeTypeGroup", "KEYJOBCODE", {txt(job), txt(mask)}, e);
  }
  void unpostedLines(std::string_view job, std::string_view mask, const Each<APDETB_Record>& e) override {
    all(APDETB_Decl, "JobID,CodeTypeGroup", "KEYJOBCODETYPE", {txt(job), txt(mask)}, e);
  }
  void payablesInvoicesOfJob(std::string_view job, const Each<APINV_Record>& e) override {
    if (!caching_) return all(APINV_Decl, "JobID", "KEYJOBID", {txt(job)}, e);
    // Asked for every budget line of the job: read once per job.
    JobCache& j = jobOf(job);
    if (!j.payables) {
      auto rows = std::make_shared<std::vector<APINV_Record>>();
      const Each<APINV_Record> keep = [&](const APINV_Record& r) { rows->push_back(r); };
      all(APINV_Decl, "JobID", "KEYJOBID", {txt(job)}, keep);
      j.payables = std::move(rows);
    }
    const auto rows = j.payables;
    for (const APINV_Record& r : *rows) e(r);
  }
  void invoicePayments(std::int32_t id, const Each<APINVPMT_Record>& e) override {
    all(APINVPMT_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, e);
  }
  void invoiceLines(std::int32_t id, const Each<APDETAIL_Record>& e) override {
    all(APDETAIL_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, e);
  }
  void linePayments(std::int32_t id, const Each<APDETPMT_Record>& e) override {
    all(APDETPMT_Decl, "DetailID", "KEYDETAILID", {num(id)}, e);
  }
  void payablesLines(std::string_view job, std::string_view mask, const Each<APDETAIL_Record>& e) override {
    all(APDETAIL_Decl, "JobID,CodeTypeGroup", "KEYJOBCODETYPE", {txt(job), txt(mask)}, e);
  }
  void payrollLines(std::string_view job, const Each<PRDETAIL_Record>& e) override {
    all(PRDETAIL_Decl, "JobID", "KEYJOBID", {txt(job)}, e);
  }
  void unpostedBillings(std::string_view job, const Each<ARINVB_Record>& e) override {
    all(ARINVB_Decl, "JobID", nullptr, {txt(job)}, e);
  }
  void fiscalPeriodsDown(const Each<GLFISCAL_Record>& e) override {
    all(GLFISCAL_Decl, "", "KEYFISCALPERIODDOWN", {}, e);
  }

  // Jobs and lines read by two ordered statements and merged, so a job's
  // columns are read once, not once per line.
  void jobsAndLines(const JobLine& each) override {
    mergeJobsAndLines(each, allFields(JCHEADER_Decl.meta()), allFields(JCCOST_Decl.meta()));
  }
  void jobsAndLinesWith(const JobLine& each, const FieldNames& jobFields, const FieldNames& lineFields) override {
    mergeJobsAndLines(each, namedFields(JCHEADER_Decl.meta(), jobFields, "JobID"),
                      namedFields(JCCOST_Decl.meta(), lineFields, "JobID"));
  }

 private:
  static FieldSet namedFields(const db::TableMeta& m, const FieldNames& names, const char* always) {
    if (names.empty()) return allFields(m);
    std::vector<bool> want(m.fields().size(), false);
    want[static_cast<std::size_t>(m.findField(always))] = true;
    for (const auto& n : names) {
      const int f = m.findField(n);
      if (f >= 0) want[static_cast<std::size_t>(f)] = true;
    }
    FieldSet v;
    for (std::size_t i = 0; i < want.size(); ++i)
      if (want[i]) v.push_back(static_cast<int>(i));
    return v;
  }

  void mergeJobsAndLines(const JobLine& each, const FieldSet& hf, const FieldSet& cf) {
    const db::TableMeta& hm = JCHEADER_Decl.meta();
    const db::TableMeta& cm = JCCOST_Decl.meta();
    db::Stmt* jobs = statement("SELECT " + columnList(hm, "", hf) + " FROM " + db::quoteId(JCHEADER_Decl.table) +
                                   " ORDER BY " + orderBy(hm, "KEYJOBID", ""));
    const std::string linesSql = "SELECT " + columnList(cm, "", cf) + " FROM " + db::quoteId(JCCOST_Decl.table) +
                                 " ORDER BY " + orderBy(cm, "KEYJOBCODETYPE", "");
    if (!jobs) return;
    jobs->reset();
    std::unique_ptr<LineStream> stream = lineStream(jobs, linesSql, cf);
    db::Stmt* lines = nullptr;
    if (!stream) {
      lines = statement(linesSql);
      if (!lines) return;
      lines->reset();
    }
    JCHEADER_Record h;
    JCCOST_Record one;
    LineStream::Chunk chunk;
    std::size_t at = 0;
    auto next = [&]() -> const JCCOST_Record* {
      if (!stream) {
        if (lines->step() != db::Stmt::Row) return nullptr;
        loadRecord(*lines, 0, cm, cf, &one);
        return &one;
      }
      while (at >= chunk.count) {
        if (!stream->take(chunk)) return nullptr;
        at = 0;
      }
      return &chunk.rows[at++];
    };
    const JCCOST_Record* c = next();
    while (jobs->step() == db::Stmt::Row) {
      loadRecord(*jobs, 0, hm, hf, &h);
      // Lines of jobs that sort before this one have no job: passed over.
      while (c && nocaseCompare(c->JobID.view(), h.JobID.view()) < 0) c = next();
      bool any = false;
      while (c && nocaseCompare(c->JobID.view(), h.JobID.view()) == 0) {
        any = true;
        each(h, c);
        c = next();
      }
      if (!any) each(h, nullptr);
    }
    jobs->reset();
    if (lines) lines->reset();
  }

  // The view's pass reads every line of every job in one statement. On a
  // server its rows come through a cursor of a thread of their own, on a
  // connection of its own, fetched a few chunks ahead of the one being
  // merged: the server gives the next lines and the thread makes them into
  // records while this thread works through the last. One statement still:
  // the same rows in the same order.
  class LineStream {
   public:
    struct Chunk {
      std::vector<JCCOST_Record> rows;  // the first `count` are the chunk's
      std::size_t count = 0;
    };
    static constexpr std::size_t kDepth = 3;  // chunks fetched beyond the one taken last
    static constexpr std::int64_t kFirstRows = 256, kRows = 2048;

    LineStream(std::string sql, const FieldSet& fields, unsigned generation)
        : sql_(std::move(sql)), fields_(fields), generation_(generation), thread_([this] { run(); }) {}
    ~LineStream() {
      {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = true;
      }
      cv_.notify_all();
      thread_.join();
    }

    // False when the cursor could not be opened: nothing was read.
    bool opened() {
      std::unique_lock<std::mutex> l(mu_);
      cv_.wait(l, [&] { return started_; });
      return opened_;
    }
    // The next chunk, once fetched (what `out` held is used again); false
    // past the last (or where a fetch failed: the rows end there, as a
    // statement's would).
    bool take(Chunk& out) {
      std::unique_lock<std::mutex> l(mu_);
      cv_.wait(l, [&] { return !done_.empty() || ended_; });
      if (out.rows.capacity()) spare_.push_back(std::move(out.rows));
      if (done_.empty()) {
        out = Chunk();
        return false;
      }
      out = std::move(done_.front());
      done_.pop_front();
      l.unlock();
      cv_.notify_all();
      return true;
    }

   private:
    void run() {
      db::Connection* c = generation_ == db::Company::generation() ? db::Connection::current() : nullptr;
      // A read-only transaction holds the cursor; its snapshot is the one
      // statement's.
      const bool good = c && c->exec("BEGIN READ ONLY") &&
                        c->exec("DECLARE tly_lines NO SCROLL CURSOR FOR " + sql_);
      {
        std::lock_guard<std::mutex> l(mu_);
        started_ = true;
        opened_ = good;
        ended_ = !good;
      }
      cv_.notify_all();
      auto fetchOf = [&](std::int64_t rows) {
        return good ? c->prepareOnce("FETCH " + std::to_string(rows) + " FROM tly_lines") : nullptr;
      };
      std::unique_ptr<db::Stmt> first = fetchOf(kFirstRows), more = fetchOf(kRows);
      bool firstFetch = true;
      std::unique_lock<std::mutex> l(mu_);
      while (good) {
        cv_.wait(l, [&] { return stop_ || done_.size() < kDepth; });
        if (stop_) break;
        Chunk ch;
        if (!spare_.empty()) {
          ch.rows = std::move(spare_.back());
          spare_.pop_back();
        }
        l.unlock();
        db::Stmt& fetch = firstFetch ? *first : *more;
        firstFetch = false;
        fetch.reset();
        int rc;
        while ((rc = fetch.step()) == db::Stmt::Row) {
          if (ch.count == ch.rows.size()) ch.rows.emplace_back();
          loadRecord(fetch, 0, JCCOST_Decl.meta(), fields_, &ch.rows[ch.count++]);
        }
        fetch.reset();
        l.lock();
        const bool last = rc == db::Stmt::Error || ch.count == 0;
        if (ch.count) done_.push_back(std::move(ch));
        cv_.notify_all();
        if (last) break;
      }
      ended_ = true;
      l.unlock();
      cv_.notify_all();
      first.reset();
      more.reset();
      if (good) c->exec("COMMIT");
      db::Connection::closeThread();
    }

    const std::string sql_;
    const FieldSet fields_;
    const unsigned generation_;  // of the company the lines are read from
    std::mutex mu_;
    std::condition_variable cv_;
    bool started_ = false, opened_ = false, ended_ = false, stop_ = false;
    std::deque<Chunk> done_;
    std::vector<std::vector<JCCOST_Record>> spare_;  // rows to be loaded again
    std::thread thread_;  // last: it starts once the rest is made
  };

  // The stream of the view's lines, on a server outside a transaction of the
  // caller's (its changes are seen through its own connection only) and
  // over jobs enough to gain from it; else null (the lines are then one
  // statement on this connection).
  std::unique_ptr<LineStream> lineStream(db::Stmt* jobs, const std::string& sql, const FieldSet& cf) {
    static constexpr std::int64_t kFewestJobs = 64;
    db::Connection* c = connection();
    if (!c || !db::serverDialect() || c->inTransaction()) return nullptr;
    db::Stmt* count = statement("SELECT count(*) FROM " + db::quoteId(JCHEADER_Decl.table));
    if (!count) return nullptr;
    count->reset();
    db::sendTogether({count, jobs});
    const bool many = count->step() == db::Stmt::Row && count->int64At(0) >= kFewestJobs;
    count->reset();
    if (!many) return nullptr;
    auto stream = std::make_unique<LineStream>(sql, cf, db::Company::generation());
    return stream->opened() ? std::move(stream) : nullptr;
  }

  // Texts compared as the keys compare them: trailing blanks dropped, ASCII
  // letters in either case.
  static char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
      std::size_t h = 14695981039346656037ull;
      for (char c : rt::clipView(s)) h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
      return h;
    }
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
      a = rt::clipView(a);
      b = rt::clipView(b);
      if (a.size() != b.size()) return false;
      // The same spelling is the usual case (a job's id, a line's code).
      if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
      return true;
    }
  };
  // Keys are views into the kept rows, which never move once indexed.
  template <class V>
  using FoldedMap = std::unordered_map<std::string_view, V, FoldedHash, FoldedEqual>;

  static std::string folded(std::string_view s) {
    std::string f(rt::clipView(s));
    for (char& c : f) c = upperAscii(c);
    return f;
  }

  // One job's counted rows as read ahead: its billing rows in row order, its
  // lines' sums in the order of their first rows.
  struct HeldSums {
    std::vector<GLTRANS_Record> billing;
    std::vector<LineSums> lines;
  };
  // The announced jobs [begin, end) by folded id (a job beyond ASCII is
  // not held: the server folds ASCII only, as this side matches), with the
  // invoices their billing rows name (the first of an id by row id).
  struct SumsBatch {
    std::size_t begin = 0, end = 0;
    std::unordered_map<std::string, HeldSums, FoldedHash, FoldedEqual> jobs;
    std::unordered_map<std::uint32_t, ARINV_Record> invoices;
  };
  struct SumsAhead {
    std::shared_ptr<const std::vector<std::string>> jobs;
    LedgerHint hint;
    Boundary boundary;
    std::uint64_t conn = 0, serial = 0;
    std::size_t next = 0;  // the announced job asked for next
    std::shared_ptr<const SumsBatch> batch;
  };
  static bool sameHint(const LedgerHint& a, const LedgerHint& b) {
    return a.dates == b.dates && a.from == b.from && a.to == b.to && a.periods == b.periods &&
           a.fpFrom == b.fpFrom && a.fpTo == b.fpTo;
  }

  // The job's sums from the batches read ahead, when it is the announced
  // job asked for next; false when it is to be read alone (any other
  // order ends the reading ahead).
  bool heldSums(std::string_view job, const LedgerHint& hint, const Boundary& boundary, const LedgerRow& billing,
                const std::function<void(const LineSums&)>& lines) {
    if (!sumsAhead_) return false;
    SumsAhead& a = *sumsAhead_;
    db::Connection* c = db::Connection::current();
    if (!c || c->id() != a.conn || a.serial != serial_ || c->inTransaction() || !sameHint(a.hint, hint) ||
        a.boundary.byPeriod != boundary.byPeriod || a.boundary.value != boundary.value ||
        a.next >= a.jobs->size() || !FoldedEqual()((*a.jobs)[a.next], job)) {
      dropSumsAhead();
      return false;
    }
    const std::size_t at = a.next++;
    while (!a.batch || a.batch->end <= at) {
      a.batch = sumsPool_->take();
      if (!a.batch) {  // a read failed: the jobs left are read alone
        dropSumsAhead();
        return false;
      }
    }
    const std::shared_ptr<const SumsBatch> batch = a.batch;
    if (a.next == a.jobs->size()) dropSumsAhead();
    const auto it = batch->jobs.find(job);
    if (it == batch->jobs.end()) return false;
    if (caching_) jobOf(job);
    for (const GLTRANS_Record& g : it->second.billing) {
      const auto inv = g.ARInvoiceID != 0 ? batch->invoices.find(g.ARInvoiceID) : batch->invoices.end();
      billing(g, inv == batch->invoices.end() ? nullptr : &inv->second);
    }
    for (const LineSums& l : it->second.lines) lines(l);
    return true;
  }

  void dropSumsAhead() {
    sumsAhead_.reset();
    if (sumsPool_) sumsPool_->drop();
  }

  // Reads batches of announced jobs through the calling thread's
  // connection, with statements of its own; one reader a thread.
  class SumsReader {
   public:
    // False when a read failed.
    bool read(const std::vector<std::string>& jobIds, const LedgerHint& hint, const Boundary& boundary,
              SumsBatch& out) {
      db::Connection* c = db::Connection::current();
      if (!c) return false;
      if (c->id() != conn_) {  // the connection owns its statements
        rows_ = invoices_ = nullptr;
        conn_ = c->id();
      }
      if (!rows_) {
        // Planned with the batch's ids at each run, as a range read is.
        rows_ = c->prepareForValues("SELECT " + columnList(GLTRANS_Decl.meta(), "g", sumsFields()) + " FROM " +
                                    db::quoteId(GLTRANS_Decl.table) + " AS g" +
                                    countedRows(db::nocaseExpr("g.\"JobID\"") + " = ANY(?1::text[])") +
                                    " ORDER BY " + db::nocaseExpr("g.\"JobID\"") + ", g.rowid");
        // By the ids the billing rows name: the invoices' key, not a join
        // that would read the batch's ledger rows again.
        invoices_ = c->prepareForValues("SELECT \"InvoiceID\", " + columnList(ARINV_Decl.meta(), "", invoiceFields()) +
                                        " FROM " + db::quoteId(ARINV_Decl.table) +
                                        " WHERE \"InvoiceID\" = ANY(?1::bigint[]) ORDER BY rowid");
        if (!rows_ || !invoices_) {
          rows_ = invoices_ = nullptr;
          return false;
        }
      }
      // The held jobs' ids folded as the server folds them, as an array.
      ids_ = "{";
      for (std::size_t i = out.begin; i < out.end; ++i) {
        const std::string_view id = rt::clipView(jobIds[i]);
        if (std::any_of(id.begin(), id.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
          continue;
        if (!out.jobs.try_emplace(std::string(id)).second) continue;
        if (ids_.size() > 1) ids_ += ',';
        ids_ += '"';
        for (char ch : id) {
          if (ch == '"' || ch == '\\') ids_ += '\\';
          ids_ += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
        }
        ids_ += '"';
      }
      ids_ += '}';
      if (out.jobs.empty()) return true;
      rows_->reset();
      rows_->bindText(1, ids_);
      // A job's rows follow each other (in the order of its folded id).
      HeldSums* held = nullptr;
      std::optional<RowSums> sums;
      bool any = false;
      std::string rowsOf;  // the job of the rows before
      auto finish = [&] {
        if (held) sums->each([&](const LineSums& l) { held->lines.push_back(l); });
      };
      GLTRANS_Record g;
      int rc;
      while ((rc = rows_->step()) == db::Stmt::Row) {
        const std::string_view rowJob = rows_->textAt(cJob);
        if (!any || !FoldedEqual()(rowsOf, rowJob)) {
          finish();
          any = true;
          rowsOf.assign(rowJob);
          const auto it = out.jobs.find(rowJob);
          held = it == out.jobs.end() ? nullptr : &it->second;
          if (held) sums.emplace(hint, boundary);
        }
        if (held && sums->add(*rows_, g)) held->billing.push_back(g);
      }
      rows_->reset();
      if (rc == db::Stmt::Error) return false;
      finish();
      std::vector<std::uint32_t> named;
      for (const auto& [id, held] : out.jobs)
        for (const GLTRANS_Record& b : held.billing)
          if (b.ARInvoiceID != 0) named.push_back(b.ARInvoiceID);
      if (named.empty()) return true;
      std::sort(named.begin(), named.end());
      named.erase(std::unique(named.begin(), named.end()), named.end());
      invoiceIds_ = "{";
      for (const std::uint32_t id : named) invoiceIds_ += (invoiceIds_.size() > 1 ? "," : "") + std::to_string(id);
      invoiceIds_ += '}';
      invoices_->reset();
      invoices_->bindText(1, invoiceIds_);
      ARINV_Record inv;
      while ((rc = invoices_->step()) == db::Stmt::Row) {
        const auto id = static_cast<std::uint32_t>(invoices_->int64At(0));
        if (out.invoices.count(id)) continue;
        inv = ARINV_Record();
        loadRecord(*invoices_, 1, ARINV_Decl.meta(), invoiceFields(), &inv);
        out.invoices.emplace(id, inv);
      }
      invoices_->reset();
      return rc != db::Stmt::Error;
    }

   private:
    std::uint64_t conn_ = 0;
    db::Stmt* rows_ = nullptr;
    db::Stmt* invoices_ = nullptr;
    std::string ids_, invoiceIds_;  // bound by reference: they outlive the statements' runs
  };

  // Threads that read the announced jobs' batches ahead of the pass, each
  // through a connection of its own, at most kDepth batches beyond the one
  // taken last; taken in order.
  class SumsPool {
   public:
    struct Request {
      std::shared_ptr<const std::vector<std::string>> jobs;
      LedgerHint hint;
      Boundary boundary;
      unsigned generation = 0;  // of the company they are of
    };
    static constexpr int kThreads = 2;
    static constexpr std::uint64_t kDepth = 3;
    // Jobs a batch: few first (the pass waits for the first), then more.
    static constexpr std::size_t kFirstJobs = 8, kMostJobs = 256;

    SumsPool() {
      for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { run(); });
    }
    ~SumsPool() {
      {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = true;
      }
      cv_.notify_all();
      for (std::thread& t : threads_) t.join();
    }
    void start(Request r) {
      {
        std::lock_guard<std::mutex> l(mu_);
        ++chain_;
        done_.clear();
        request_ = std::move(r);
        nextJob_ = 0;
        nextSeq_ = taken_ = 0;
      }
      cv_.notify_all();
    }
    void drop() {
      std::lock_guard<std::mutex> l(mu_);
      ++chain_;
      done_.clear();
      request_.reset();
    }
    // The next batch in order, once read; null past the last or when its
    // read failed.
    std::shared_ptr<const SumsBatch> take() {
      std::unique_lock<std::mutex> l(mu_);
      cv_.wait(l, [&] { return done_.count(taken_) || !request_ || (allAsked() && taken_ >= nextSeq_); });
      const auto it = done_.find(taken_);
      if (it == done_.end()) return nullptr;
      std::shared_ptr<const SumsBatch> b = std::move(it->second);
      done_.erase(it);
      ++taken_;
      l.unlock();
      cv_.notify_all();
      return b;
    }

   private:
    bool allAsked() const { return nextJob_ >= request_->jobs->size(); }
    void run() {
      SumsReader reader;  // the thread's statements, on its connection
      std::unique_lock<std::mutex> l(mu_);
      for (;;) {
        cv_.wait(l, [&] { return stop_ || (request_ && !allAsked() && nextSeq_ < taken_ + kDepth); });
        if (stop_) break;
        const Request r = *request_;
        const std::uint64_t chain = chain_, seq = nextSeq_++;
        auto b = std::make_shared<SumsBatch>();
        b->begin = nextJob_;
        b->end = std::min(r.jobs->size(), b->begin + std::min(kFirstJobs << std::min<std::uint64_t>(seq, 8), kMostJobs));
        nextJob_ = b->end;
        l.unlock();
        const bool good = r.generation == db::Company::generation() && reader.read(*r.jobs, r.hint, r.boundary, *b);
        l.lock();
        if (chain != chain_) continue;
        done_[seq] = good ? std::move(b) : nullptr;
        cv_.notify_all();
      }
      l.unlock();
      db::Connection::closeThread();
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::uint64_t chain_ = 0;  // raised when the batches asked for are dropped
    std::optional<Request> request_;
    std::size_t nextJob_ = 0;
    std::uint64_t nextSeq_ = 0, taken_ = 0;
    std::map<std::uint64_t, std::shared_ptr<const SumsBatch>> done_;
    bool stop_ = false;
    std::vector<std::thread> threads_;  // last: they start once the rest is made
  };

  // Ledger rows of one job by subsidiary code, in code order. Walks hold
  // their own reference, so a callback that moves the cache on cannot pull
  // the rows from under them.
  struct Ledger {
    // The first `count` are the job's; the rest are kept to be loaded again.
    std::vector<GLTRANS_Record> rows;
    std::size_t count = 0;
    FoldedMap<std::pair<std::size_t, std::size_t>> byCode;  // [first, last) in rows
  };
  // Rows of a job grouped by a folded code, in key order within each code.
  template <class R>
  struct Grouped {
    std::vector<R> rows;
    FoldedMap<std::vector<std::size_t>> byCode;
  };
  struct Dates {
    rt::Date from, to;
  };
  // A ledger read's code range, and its window when dated; the texts are
  // bound by reference, so they must outlive the statement's run.
  static void bindLedgerRange(db::Stmt& st, const std::string& lo, const std::string& hi, const Dates* dates) {
    st.reset();
    st.bindText(1, lo);
    st.bindText(2, hi);
    if (dates) {
      st.bindInt64(3, dates->from);
      st.bindInt64(4, dates->to);
    }
  }
  // A line's window sums in whole units of the columns' scales.
  struct RawSums {
    rt::int128 billings = 0, cost = 0, quantity = 0, changeOrderCost = 0, changeOrderQuantity = 0, labour = 0,
               burden = 0;
    int amountScale = 0, quantityScale = 0;
  };
  // By folded subsidiary code (owned keys; found by any spelling).
  using LineSumsMap = std::unordered_map<std::string, RawSums, FoldedHash, FoldedEqual>;
  static bool sameWindow(const SumsWindow& a, const SumsWindow& b) {
    return a.from == b.from && a.to == b.to && a.periods == b.periods &&
           (!a.periods || (a.fpFrom == b.fpFrom && a.fpTo == b.fpTo));
  }

  // What is kept of the job being calculated. Containers are emptied, not
  // freed, from job to job.
  struct JobCache {
    std::string job;  // folded job id
    bool haveLines = false, linesWhole = false, linesIndexed = false, masksIndexed = false;
    bool linesSlim = false;  // read in slimLineFields() only
    std::size_t slimClean = 0;  // leading slots whose columns a slim read leaves out are zero
    // The first lineCount are the job's; the rest are wide records kept to
    // be loaded again (made anew they cost more than the load).
    std::vector<JCCOST_Record> lines;
    std::size_t lineCount = 0;
    std::size_t wholeSlots = 0;  // slots that may hold columns a narrow read leaves alone
    // Positions in `lines` by record id and entry mask (the first line in
    // key order when two share one), made when first asked for.
    FoldedMap<std::size_t> byId, byMask;
    std::shared_ptr<const Ledger> ledger;  // every row
    std::shared_ptr<const Ledger> dated;   // rows dated datedFrom..datedTo
    rt::Date datedFrom = 0, datedTo = 0;
    std::shared_ptr<const LineSumsMap> sums;  // of the rows inside sumsWindow
    SumsWindow sumsWindow;
    std::shared_ptr<const Grouped<PODETAIL_Record>> orders;  // by entry mask
    std::shared_ptr<const Grouped<JCCOD_Record>> changeOrders;  // by entry mask
    std::shared_ptr<const std::vector<APINV_Record>> payables;   // the job's payables invoices
    bool haveOrderHeaders = false, haveChangeOrderHeaders = false;
    std::unordered_map<std::uint32_t, POMASTER_Record> orderHeaders;    // of the job's order lines
    std::unordered_map<std::int32_t, JCCOH_Record> changeOrderHeaders;  // of the job's change-order lines

    void reset(std::string_view id) {
      job = folded(id);
      haveLines = linesIndexed = masksIndexed = haveOrderHeaders = haveChangeOrderHeaders = false;
      byId.clear();
      byMask.clear();
      lineCount = 0;
      ledger.reset();
      dated.reset();
      datedFrom = datedTo = 0;
      sums.reset();
      orders.reset();
      changeOrders.reset();
      payables.reset();
      orderHeaders.clear();
      changeOrderHeaders.clear();
    }
  };

  static void walkLedger(const std::shared_ptr<const Ledger>& ledger, std::string_view id,
                         const Each<GLTRANS_Record>& e) {
    if (!ledger) return;
    const std::shared_ptr<const Ledger> hold = ledger;
    auto it = hold->byCode.find(id);
    if (it == hold->byCode.end()) return;
    for (std::size_t i = it->second.first; i < it->second.second; ++i) e(hold->rows[i]);
  }

  template <class R>
  static void walkGrouped(const std::shared_ptr<const Grouped<R>>& group, std::string_view code, const Each<R>& e) {
    if (!group) return;
    const std::shared_ptr<const Grouped<R>> hold = group;
    auto it = hold->byCode.find(code);
    if (it == hold->byCode.end()) return;
    for (std::size_t i : it->second) e(hold->rows[i]);
  }

  void forget() {
    job_.reset("");
    haveJob_ = false;
    sys_.reset();
    formats_.clear();
    ahead_ = Ahead();
    dropSumsAhead();
    ++serial_;  // a batch being read ahead is not taken
  }

  // The kept reads of `jobId`. `with` (bound statements of the caller's) are
  // sent together with whatever the job's first reads send.
  JobCache& jobOf(std::string_view jobId, std::initializer_list<db::Stmt*> with = {}) {
    if (!haveJob_ || cacheConn_ != connectionId() || !FoldedEqual()(job_.job, jobId)) {
      const bool forward = haveJob_ && cacheConn_ == connectionId() && nocaseCompare(job_.job, jobId) < 0;
      spare(job_.ledger);
      spare(job_.dated);
      job_.reset(jobId);
      haveJob_ = true;
      cacheConn_ = connectionId();
      expected_ = asked_;
      asked_ = JobReads();
      // On a server each read is a round trip: what the last job asked for
      // goes in one, since a report asks the same of job after job.
      if (caching_ && db::serverDialect()) {
        if (!takeAhead(jobId, forward)) readTogether(job_, jobId, expected_, with);
        else db::sendTogether(with);
        return job_;
      }
    }
    db::sendTogether(with);
    return job_;
  }

  std::uint64_t connectionId() {
    db::Connection* c = db::Connection::current();
    return c ? c->id() : 0;
  }

  // The reads of a job the calculation asked for.
  struct JobReads {
    bool lines = false, linesWhole = false, ledger = false, dated = false, orders = false, changeOrders = false;
    rt::Date from = 0, to = 0;  // the dated ledger's window
    bool sums = false;
    SumsWindow sumsWindow;
  };

  void readTogether(JobCache& j, std::string_view jobId, const JobReads& want, std::initializer_list<db::Stmt*> with) {
    const Dates d{want.from, want.to};
    db::Stmt* lines = want.lines ? linesRead(jobId, want.linesWhole) : nullptr;
    db::Stmt* ledger = want.ledger ? ledgerRead(jobId, nullptr) : nullptr;
    db::Stmt* dated = want.dated ? ledgerRead(jobId, &d) : nullptr;
    db::Stmt* orders = want.orders ? ordersRead(jobId) : nullptr;
    db::Stmt* changeOrders = want.changeOrders ? changeOrdersRead(jobId) : nullptr;
    // Sums from the dated rows when those are read anyway.
    db::Stmt* sums = want.sums && !dated ? sumsRead(jobId, want.sumsWindow) : nullptr;
    std::vector<db::Stmt*> all(with);
    all.insert(all.end(), {lines, ledger, dated, orders, changeOrders, sums});
    db::sendTogether(all);
    if (lines) takeLines(j, *lines, want.linesWhole);
    if (ledger) takeLedger(j, *ledger, nullptr);
    if (dated) takeLedger(j, *dated, &d);
    if (sums) takeSums(j, *sums, want.sumsWindow);
    if (orders) takeOrders(j, *orders);
    if (changeOrders) takeChangeOrders(j, *changeOrders);
  }

  // --- reading ahead, on a server --------------------------------------------
  // There every statement costs the server its start-up whatever its rows,
  // and a run over many jobs (a report over every line) asks the same of job
  // after job in key order. Once two jobs came in key order, the reads the
  // last job asked for are made for the next jobs together, one statement a
  // kind for a batch of jobs (batches grow as the walk goes on), and each job
  // takes its rows from the batch when the calculation meets it. A job's
  // rows are those of its own reads, in the same order; a job the batch does
  // not hold (one with no lines, or met out of order) is read alone.
  // While one batch is calculated the next ones are read on threads of
  // their own through connections of their own, so that the server and this
  // program work at once (not inside a transaction of the caller's: its rows
  // are seen through its own connection only).
  struct Ahead {
    JobReads want;               // what the held jobs were read with
    std::vector<JobCache> jobs;  // in key order
    std::size_t next = 0;        // the first not yet met
    std::uint64_t conn = 0;
    int streak = 0;              // jobs met in key order in a row
    std::int64_t rows = 0;       // the lines the next batch reads at most
  };
  static constexpr std::int64_t kFirstAheadRows = 256, kMostAheadRows = 8192;

  // What `held` was read with serves `want`.
  static bool serves(const JobReads& held, const JobReads& want) {
    if (want.lines && (!held.lines || (want.linesWhole && !held.linesWhole))) return false;
    if (want.dated && (!held.dated || held.from != want.from || held.to != want.to)) return false;
    if (want.sums && !want.dated && (!held.sums || !sameWindow(held.sumsWindow, want.sumsWindow))) return false;
    return (!want.ledger || held.ledger) && (!want.orders || held.orders) &&
           (!want.changeOrders || held.changeOrders);
  }

  // Moves the job's rows from the batch into job_; reads a new batch when
  // the last is used up and the walk goes forward.
  bool takeAhead(std::string_view jobId, bool forward) {
    Ahead& a = ahead_;
    if (a.conn != connectionId() || !serves(a.want, expected_) || !expected_.lines) {
      a.jobs.clear();
      a.next = 0;
    }
    a.streak = forward ? a.streak + 1 : 0;
    if (!forward) a.rows = kFirstAheadRows;
    for (int round = 0; round < 2; ++round) {
      while (a.next < a.jobs.size() && nocaseCompare(a.jobs[a.next].job, jobId) < 0) ++a.next;
      if (a.next < a.jobs.size() && FoldedEqual()(a.jobs[a.next].job, jobId)) {
        job_ = std::move(a.jobs[a.next++]);
        return true;
      }
      // A job among the held ones that has no lines: read alone.
      if (a.next < a.jobs.size() || round == 1) return false;
      a.jobs.clear();
      if (a.streak < 2 || !expected_.lines) return false;
      readAhead(jobId, expected_);
    }
    return false;
  }

  // One batch as read: its jobs, and where the lines go on past it.
  struct AheadBatch {
    std::vector<JobCache> jobs;  // in key order
    bool more = false;           // lines follow the last job held
    std::string next;            // the first job not held (when more)
  };

  // A job id from which a batch holds every job with lines (`after` itself
  // only when `inclusive`).
  struct Covers {
    std::string after;
    bool inclusive = false;
    bool holds(std::string_view jobId) const {
      const int c = nocaseCompare(jobId, after);
      return c > 0 || (c == 0 && inclusive);
    }
  };

  // The next jobs from `jobId` on: their lines (at most a.rows, whole jobs
  // only), then their ledger rows, orders and change orders together. The
  // next batch read ahead serves when it holds every job from `jobId` on;
  // else the batches ahead are dropped and read again from here.
  void readAhead(std::string_view jobId, const JobReads& want) {
    Ahead& a = ahead_;
    a.jobs.clear();
    a.next = 0;
    a.conn = connectionId();
    a.want = want;
    if (a.rows < kFirstAheadRows) a.rows = kFirstAheadRows;
    db::Connection* c = db::Connection::current();
    const bool apart = c && !c->inTransaction();
    AheadBatch b;
    bool have = false;
    if (chain_) {
      std::optional<AheadPool::Done> got;
      if (apart && chain_->conn == a.conn && chain_->serial == serial_ && serves(chain_->want, want))
        got = pool_->take();
      if (got && got->batch && got->covers.holds(jobId)) {
        b = std::move(*got->batch);
        a.rows = got->rows;
        have = true;
      } else {
        pool_->drop();
        chain_.reset();
      }
    }
    // A batch that failed in part is dropped: its jobs are read alone and
    // report their own errors.
    if (!have && !reader_.read(jobId, a.rows, want, b)) b = AheadBatch();
    a.jobs = std::move(b.jobs);
    a.rows = std::min(a.rows * 2, kMostAheadRows);
    if (chain_ || !b.more || !apart) return;
    if (!pool_) pool_ = std::make_unique<AheadPool>();
    chain_ = Chain{want, a.conn, serial_};
    AheadPool::Request r;
    r.from = b.next;
    r.rows = a.rows;
    r.want = want;
    r.generation = db::Company::generation();
    r.covers = a.jobs.empty() ? Covers{std::string(rt::clipView(jobId)), true} : Covers{a.jobs.back().job, false};
    pool_->start(std::move(r));
  }

  // The held job whose folded id is `id`, from `from` on (rows come in the
  // jobs' order); null when none.
  static JobCache* heldJob(std::vector<JobCache>& jobs, std::string_view id, std::size_t& from) {
    while (from < jobs.size() && nocaseCompare(jobs[from].job, id) < 0) ++from;
    return from < jobs.size() && FoldedEqual()(jobs[from].job, id) ? &jobs[from] : nullptr;
  }

  // A job's ledger codes begin with its id padded to ten (ASCII lower case).
  static std::string paddedJob(std::string_view folded) {
    std::string p(folded.substr(0, std::min<std::size_t>(10, folded.size())));
    p.resize(10, ' ');
    for (char& c : p) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return p;
  }

  static void setLedger(JobCache& j, std::shared_ptr<const Ledger> ledger, const Dates* dates) {
    if (dates) {
      j.dated = std::move(ledger);
      j.datedFrom = dates->from;
      j.datedTo = dates->to;
    } else {
      j.ledger = std::move(ledger);
    }
  }

  // Reads batches of jobs through the calling thread's connection, with
  // statements of its own; one reader a thread.
  class AheadReader {
   public:
    AheadReader()
        : lineAll_(allFields(JCCOST_Decl.meta())),
          orderAll_(allFields(PODETAIL_Decl.meta())),
          orderHeadAll_(allFields(POMASTER_Decl.meta())),
          changeAll_(allFields(JCCOD_Decl.meta())),
          changeHeadAll_(allFields(JCCOH_Decl.meta())) {}

    // False when a read failed (what `out` holds is then not whole).
    bool read(std::string_view jobId, std::int64_t most, const JobReads& want, AheadBatch& out) {
      return readLines(jobId, most, want, out) && readRest(want, out);
    }
    // Where a batch of at most `most` lines from `jobId` on ends: the job of
    // its last line (which may go on past it, so the next batch starts
    // there), none when fewer lines follow. One narrow read, so that the
    // next batch can be read while this one's lines are.
    bool batchEnd(std::string_view jobId, std::int64_t most, std::optional<std::string>& end) {
      failed_ = false;
      end.reset();
      const db::TableMeta& cm = JCCOST_Decl.meta();
      db::Stmt* st = kept("lines-end");
      if (!st)
        st = keep("lines-end", "SELECT \"JobID\" FROM " + db::quoteId(JCCOST_Decl.table) + " WHERE " +
                                   db::nocaseExpr("\"JobID\"") + " >= lower(?1) ORDER BY " +
                                   orderBy(cm, "KEYJOBCODETYPE", "") + " LIMIT 1 OFFSET ?2");
      if (!st) return false;
      endFrom_.assign(rt::clipView(jobId));
      st->reset();
      st->bindText(1, endFrom_);
      st->bindInt64(2, most - 1);
      if (row(*st)) end.emplace(rt::clipView(st->textAt(0)));
      st->reset();
      return !failed_;
    }
    // The thread's connection opened and its first statement planned before
    // any batch is asked of it (one line's end: a read of the key's index).
    void warm() {
      std::optional<std::string> end;
      batchEnd("", 1, end);
    }
    // The batch's lines, its jobs and where the lines go on; with `until`
    // (from batchEnd) the lines of the jobs before it.
    bool readLines(std::string_view jobId, std::int64_t most, const JobReads& want, AheadBatch& out,
                   const std::string* until = nullptr) {
      failed_ = false;
      out = AheadBatch();
      const db::TableMeta& cm = JCCOST_Decl.meta();
      const FieldSet& cf = want.linesWhole ? lineAll_ : lineFields();
      const char* shape = until ? (want.linesWhole ? "lines-whole-until" : "lines-until")
                                : (want.linesWhole ? "lines-whole" : "lines");
      db::Stmt* lines = kept(shape);
      if (!lines)
        lines = keep(shape, "SELECT " + columnList(cm, "", cf) + " FROM " + db::quoteId(JCCOST_Decl.table) +
                                " WHERE " + db::nocaseExpr("\"JobID\"") + " >= lower(?1)" +
                                (until ? " AND " + db::nocaseExpr("\"JobID\"") + " < lower(?2)" : std::string()) +
                                " ORDER BY " + orderBy(cm, "KEYJOBCODETYPE", "") + (until ? "" : " LIMIT ?2"),
                      false, true);
      if (!lines) return false;
      from_.assign(rt::clipView(jobId));
      lines->reset();
      lines->bindText(1, from_);
      if (until)
        lines->bindText(2, *until);
      else
        lines->bindInt64(2, most);
      std::int64_t n = 0;
      // Each line is loaded straight into its own job's lines: a batch-wide
      // buffer copied out job by job cost a second pass over every record.
      std::vector<JobCache>& jobs = out.jobs;
      std::size_t room = 16;  // what a new job's lines are given: about the last job's
      while (row(*lines)) {
        ++n;
        if (jobs.empty()) jobs.emplace_back().lines.reserve(room);
        std::vector<JCCOST_Record>& at = jobs.back().lines;
        JCCOST_Record& r = at.emplace_back();
        loadRecord(*lines, 0, cm, cf, &r);
        if (at.size() > 1 && !FoldedEqual()(at.front().JobID.view(), r.JobID.view())) {
          room = std::max<std::size_t>(16, at.size() + at.size() / 4);
          std::vector<JCCOST_Record> next;
          next.reserve(room);
          next.push_back(std::move(at.back()));
          at.pop_back();
          jobs.emplace_back().lines = std::move(next);
        }
      }
      lines->reset();
      if (failed_) return false;
      for (JobCache& j : jobs) {
        j.reset(j.lines.front().JobID.view());
        j.lineCount = j.lines.size();
        j.wholeSlots = want.linesWhole ? j.lineCount : 0;
        j.haveLines = true;
        j.linesWhole = want.linesWhole;
      }
      if (until) {
        out.more = true;
        out.next = *until;
      } else if (n == most && !jobs.empty()) {  // the last job may go on past the batch
        out.more = true;
        out.next.assign(rt::clipView(jobs.back().lines.front().JobID.view()));
        jobs.pop_back();
      }
      // Jobs kept in the batch are matched to rows by ASCII case folding, as
      // the server folds keys; a job id beyond ASCII ends the batch (and the
      // reading ahead: that job is read alone).
      for (std::size_t i = 0; i < jobs.size(); ++i)
        for (char c : jobs[i].job)
          if (static_cast<unsigned char>(c) >= 0x80) {
            jobs.resize(i);
            out.more = false;
            break;
          }
      return true;
    }
    // The rest of what the batch's jobs are read with.
    bool readRest(const JobReads& want, AheadBatch& out) {
      failed_ = false;
      std::vector<JobCache>& jobs = out.jobs;
      if (jobs.empty()) return true;
      const Dates d{want.from, want.to};
      db::Stmt* ledger = want.ledger ? ledgerRead(jobs, nullptr) : nullptr;
      db::Stmt* dated = want.dated ? ledgerRead(jobs, &d) : nullptr;
      db::Stmt* orders = want.orders ? ordersRead(jobs) : nullptr;
      db::Stmt* changeOrders = want.changeOrders ? changeOrdersRead(jobs) : nullptr;
      // Sums from the dated rows when those are read anyway, else from
      // their own narrow statement.
      db::Stmt* sums = want.sums && !dated ? sumsRead(jobs, want.sumsWindow) : nullptr;
      db::sendTogether({ledger, dated, orders, changeOrders, sums});
      if (ledger) takeLedger(jobs, *ledger, nullptr);
      if (dated) takeLedger(jobs, *dated, &d);
      if (sums) {
        // One map for the batch: a line's sums are found by its code, which
        // begins with its own job's id, so each job finds its own rows' sums.
        const std::shared_ptr<const LineSumsMap> all = takeSums(jobs.front(), *sums, want.sumsWindow, &failed_);
        for (JobCache& j : jobs) {
          j.sums = all;
          j.sumsWindow = want.sumsWindow;
        }
      }
      if (orders) takeOrders(jobs, *orders);
      if (changeOrders) takeChangeOrders(jobs, *changeOrders);
      return !failed_;
    }

   private:
    bool row(db::Stmt& st) {
      const int rc = st.step();
      if (rc == db::Stmt::Error) failed_ = true;
      return rc == db::Stmt::Row;
    }

    db::Stmt* kept(const char* shape) {
      db::Connection* c = db::Connection::current();
      if (!c) return nullptr;
      // The connection owns its statements: those of another are gone.
      if (c->id() != conn_) {
        shapes_.clear();
        conn_ = c->id();
      }
      auto it = shapes_.find(shape);
      return it == shapes_.end() ? nullptr : it->second;
    }
    // `forValues`: a range read that a server plans with its bounds at each
    // run (a batch's range holds a few hundred jobs' rows, which a plan made
    // without the bounds cannot tell from the whole table).
    // `streamed`: a batch's lines, made into records while the server is
    // still sending them (and without a result built around them).
    db::Stmt* keep(const char* shape, const std::string& sql, bool forValues = false, bool streamed = false) {
      db::Connection* c = db::Connection::current();
      db::Stmt* st = !c         ? nullptr
                     : streamed ? c->prepareStreamed(sql)
                                : (forValues ? c->prepareForValues(sql) : c->prepare(sql));
      if (st) shapes_[shape] = st;
      return st;
    }

    // The ledger rows of the held jobs: their codes' range from the lowest
    // padded job id to the highest, with the per-job read's order and window.
    db::Stmt* ledgerRead(const std::vector<JobCache>& jobs, const Dates* dates) {
      const db::TableMeta& gm = GLTRANS_Decl.meta();
      const char* shape = dates ? "ledger-dated" : "ledger";
      db::Stmt* st = kept(shape);
      if (!st) {
        const std::string code = db::nocaseExpr("\"SubsidiaryCode\"");
        st = keep(shape, "SELECT " + columnList(gm, "", lineLedgerFields()) + " FROM " +
                             db::quoteId(GLTRANS_Decl.table) + " WHERE " + code + " >= lower(?1) AND " + code +
                             " < lower(?2)" + (dates ? " AND \"TransDate\" BETWEEN ?3 AND ?4" : "") + " ORDER BY " +
                             orderBy(gm, dates ? "KEYSUBSIDIARYDATE" : "KEYSUBSIDIARYCODE", ""),
                  true);
        if (!st) return nullptr;
      }
      // The bound texts must outlive the statement's run: one pair a shape.
      std::string& lo = dates ? datedLo_ : ledgerLo_;
      std::string& hi = dates ? datedHi_ : ledgerHi_;
      codeRange(jobs, lo, hi);
      bindLedgerRange(*st, lo, hi, dates);
      return st;
    }
    static void codeRange(const std::vector<JobCache>& jobs, std::string& lo, std::string& hi) {
      lo.clear();
      hi.clear();
      for (const JobCache& j : jobs) {
        std::string p = paddedJob(j.job);
        if (lo.empty() || p < lo) lo = p;
        if (hi.empty() || p > hi) hi = p;
      }
      hi += db::textCeiling();
    }

    // The held jobs' window sums: the per-job sums' statement over the
    // batch's range of codes. The server sends only the columns summed and
    // the rows counted, from the code-and-date index alone.
    db::Stmt* sumsRead(const std::vector<JobCache>& jobs, const SumsWindow& w) {
      const char* shape = w.periods ? "sums-periods" : "sums";
      db::Stmt* st = kept(shape);
      if (!st) {
        st = keep(shape, sumsSql(w.periods), true);
        if (!st) return nullptr;
      }
      codeRange(jobs, sumsLo_, sumsHi_);
      const Dates d{w.from, w.to};
      bindLedgerRange(*st, sumsLo_, sumsHi_, &d);
      return st;
    }

    void takeLedger(std::vector<JobCache>& jobs, db::Stmt& st, const Dates* dates) {
      const db::TableMeta& gm = GLTRANS_Decl.meta();
      const FieldSet& fields = lineLedgerFields();
      int codeColumn = 0;
      for (int fi : fields) {
        if (gm.fields()[static_cast<std::size_t>(fi)].name == std::string_view("SubsidiaryCode")) break;
        codeColumn += gm.fields()[static_cast<std::size_t>(fi)].dim;
      }
      std::vector<std::shared_ptr<Ledger>> ledgers(jobs.size());
      std::unordered_map<std::string, std::size_t> byPrefix;
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        ledgers[i] = std::make_shared<Ledger>();
        byPrefix.emplace(paddedJob(jobs[i].job), i);
      }
      std::string prefix;
      while (row(st)) {
        // The stored code, as the per-job read's range compares it.
        const std::string_view code = st.textAt(codeColumn);
        if (code.size() < 10) continue;
        prefix = paddedJob(code);
        const auto it = byPrefix.find(prefix);
        if (it == byPrefix.end()) continue;
        loadRecord(st, 0, gm, fields, &ledgers[it->second]->rows.emplace_back());
      }
      st.reset();
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        ledgers[i]->count = ledgers[i]->rows.size();
        indexLedger(*ledgers[i]);
        setLedger(jobs[i], std::move(ledgers[i]), dates);
      }
    }

    // A job's rows of a table keyed by job id (order and change-order
    // lines): the held jobs' id range, in the per-job read's order, with the
    // header each names.
    db::Stmt* jobRangeRead(const std::vector<JobCache>& jobs, const char* shape, const db::FileDecl& dd,
                           const FieldSet& df, const db::FileDecl& hd, const FieldSet& hf, const char* link,
                           const char* key) {
      db::Stmt* st = kept(shape);
      if (!st) {
        const db::TableMeta& dm = dd.meta();
        const db::TableMeta& hm = hd.meta();
        const std::string on = std::string("h.") + db::quoteId(link) + " = d." + db::quoteId(link);
        st = keep(shape, "SELECT " + columnList(dm, "d", df) + ", h.rowid IS NOT NULL, " + columnList(hm, "h", hf) +
                             " FROM " + db::quoteId(dd.table) + " AS d LEFT JOIN " + db::quoteId(hd.table) +
                             " AS h ON " + on + " WHERE " + db::nocaseExpr("d.\"JobID\"") + " >= lower(?1) AND " +
                             db::nocaseExpr("d.\"JobID\"") + " <= lower(?2) ORDER BY " + orderBy(dm, key, "d"));
        if (!st) return nullptr;
      }
      std::string& lo = std::string_view(shape) == "orders" ? ordersLo_ : changesLo_;
      std::string& hi = std::string_view(shape) == "orders" ? ordersHi_ : changesHi_;
      lo.assign(rt::clipView(jobs.front().job));
      hi.assign(rt::clipView(jobs.back().job));
      st->reset();
      st->bindText(1, lo);
      st->bindText(2, hi);
      return st;
    }
    db::Stmt* ordersRead(const std::vector<JobCache>& jobs) {
      return jobRangeRead(jobs, "orders", PODETAIL_Decl, orderAll_, POMASTER_Decl, orderHeadAll_, "POID",
                          "KEYJOBID");
    }
    db::Stmt* changeOrdersRead(const std::vector<JobCache>& jobs) {
      return jobRangeRead(jobs, "change-orders", JCCOD_Decl, changeAll_, JCCOH_Decl, changeHeadAll_, "COID",
                          "KEYJOBCOSTCODE");
    }

    // Rows of a job range into the held jobs (rows of other jobs in the
    // range are passed over): `keep` takes a row's header, then each job's
    // rows grouped by entry mask.
    template <class R, class H, class Keep>
    void takeJobRange(std::vector<JobCache>& jobs, db::Stmt& st, const db::FileDecl& dd, const FieldSet& df,
                      const db::FileDecl& hd, const FieldSet& hf, Keep keep) {
      const db::TableMeta& dm = dd.meta();
      const db::TableMeta& hm = hd.meta();
      const int found = columnCount(dm, df);
      std::vector<std::shared_ptr<Grouped<R>>> groups(jobs.size());
      for (auto& g : groups) g = std::make_shared<Grouped<R>>();
      std::size_t at = 0;
      R r;
      H header;
      while (row(st)) {
        r = R();
        loadRecord(st, 0, dm, df, &r);
        JobCache* j = heldJob(jobs, r.JobID.view(), at);
        if (!j) continue;
        groups[at]->rows.push_back(r);
        if (st.int64At(found) == 0) continue;
        header = H();
        loadRecord(st, found + 1, hm, hf, &header);
        keep(*j, header);
      }
      st.reset();
      for (std::size_t i = 0; i < groups.size(); ++i) {
        group(*groups[i], [](const R& x) { return x.CostCode.view(); });
        keep(jobs[i], std::shared_ptr<const Grouped<R>>(std::move(groups[i])));
      }
    }
    void takeOrders(std::vector<JobCache>& jobs, db::Stmt& st) {
      struct Keep {
        void operator()(JobCache& j, const POMASTER_Record& h) const { j.orderHeaders.emplace(h.POID, h); }
        void operator()(JobCache& j, std::shared_ptr<const Grouped<PODETAIL_Record>> g) const {
          j.haveOrderHeaders = true;
          j.orders = std::move(g);
        }
      };
      takeJobRange<PODETAIL_Record, POMASTER_Record>(jobs, st, PODETAIL_Decl, orderAll_, POMASTER_Decl,
                                                     orderHeadAll_, Keep());
    }
    void takeChangeOrders(std::vector<JobCache>& jobs, db::Stmt& st) {
      struct Keep {
        void operator()(JobCache& j, const JCCOH_Record& h) const { j.changeOrderHeaders.emplace(h.COID, h); }
        void operator()(JobCache& j, std::shared_ptr<const Grouped<JCCOD_Record>> g) const {
          j.haveChangeOrderHeaders = true;
          j.changeOrders = std::move(g);
        }
      };
      takeJobRange<JCCOD_Record, JCCOH_Record>(jobs, st, JCCOD_Decl, changeAll_, JCCOH_Decl, changeHeadAll_,
                                               Keep());
    }

    const FieldSet lineAll_, orderAll_, orderHeadAll_, changeAll_, changeHeadAll_;
    std::uint64_t conn_ = 0;
    std::unordered_map<std::string, db::Stmt*> shapes_;
    std::string from_, endFrom_, ledgerLo_, ledgerHi_, datedLo_, datedHi_, sumsLo_, sumsHi_, ordersLo_, ordersHi_,
        changesLo_, changesHi_;
    bool failed_ = false;
  };

  // Threads that read the batches after the one being calculated, each
  // through a connection of its own. A batch's start is known once the end
  // of the one before is found, so each thread reads a batch's lines, ledger
  // rows and orders while the others read the next batches: a server
  // process a thread at work, and the rows made into records meanwhile.
  class AheadPool {
   public:
    struct Request {
      std::string from;
      std::int64_t rows = 0;
      JobReads want;
      unsigned generation = 0;  // of the company it is for
      Covers covers;
    };
    struct Done {
      std::unique_ptr<AheadBatch> batch;  // null when a read failed
      std::int64_t rows = 0;
      Covers covers;
    };
    // Each thread makes a batch's rows into records as the server sends them:
    // three keep the calculation as fed as four or five did on an idle
    // machine, at less of the server's CPU (two were as good when it was busy).
    static constexpr int kThreads = 3;
    static constexpr std::uint64_t kDepth = kThreads;  // batches read beyond the one taken last

    AheadPool() {
      for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { run(); });
    }
    ~AheadPool() {
      {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = true;
      }
      cv_.notify_all();
      for (std::thread& t : threads_) t.join();
    }

    // Batches from `r` on, each from where the one before ended (any asked
    // for before are dropped).
    void start(Request r) {
      {
        std::lock_guard<std::mutex> l(mu_);
        ++chain_;
        done_.clear();
        covers_ = r.covers;
        pending_ = std::move(r);
        pendingSeq_ = taken_ = 0;
        end_ = UINT64_MAX;
      }
      cv_.notify_all();
    }
    void drop() {
      std::lock_guard<std::mutex> l(mu_);
      ++chain_;
      done_.clear();
      pending_.reset();
      taken_ = end_ = 0;
    }
    // The next batch in order, once read; none past the last.
    std::optional<Done> take() {
      std::unique_lock<std::mutex> l(mu_);
      cv_.wait(l, [&] { return done_.count(taken_) || taken_ >= end_; });
      auto it = done_.find(taken_);
      if (it == done_.end()) return std::nullopt;
      Done d = std::move(it->second);
      done_.erase(it);
      ++taken_;
      // A batch holds every job with lines after the last job of the one before.
      d.covers = covers_;
      if (d.batch && !d.batch->jobs.empty()) covers_ = Covers{d.batch->jobs.back().job, false};
      l.unlock();
      cv_.notify_all();
      return d;
    }

   private:
    void run() {
      AheadReader reader;  // the thread's statements, on its connection
      // Every thread connects at once: opened when a thread's first batch
      // came, the connections (tens of ms each, a new server process) were
      // opened one after another along the chain of batch ends.
      reader.warm();
      std::unique_lock<std::mutex> l(mu_);
      for (;;) {
        cv_.wait(l, [&] { return stop_ || (pending_ && pendingSeq_ < taken_ + kDepth); });
        if (stop_) break;
        const Request r = std::move(*pending_);
        pending_.reset();
        const std::uint64_t chain = chain_, seq = pendingSeq_;
        l.unlock();
        auto b = std::make_unique<AheadBatch>();
        // The batch's end first: the next batch is read meanwhile by the
        // other thread.
        std::optional<std::string> until;
        bool good = r.generation == db::Company::generation() && reader.batchEnd(r.from, r.rows, until);
        l.lock();
        if (chain != chain_) continue;
        if (good && until && seq + 1 < end_) {
          Request n;
          n.from = *until;
          n.rows = std::min(r.rows * 2, kMostAheadRows);
          n.want = r.want;
          n.generation = r.generation;
          pending_ = std::move(n);
          pendingSeq_ = seq + 1;
          cv_.notify_all();
        } else {
          end_ = std::min(end_, seq + 1);
        }
        l.unlock();
        if (good) good = reader.readLines(r.from, r.rows, r.want, *b, until ? &*until : nullptr);
        if (good && until && !b->more) {
          // A job id beyond ASCII ended the batch early: no batch follows.
          l.lock();
          if (chain != chain_) continue;
          end_ = std::min(end_, seq + 1);
          pending_.reset();
          l.unlock();
        }
        if (good) good = reader.readRest(r.want, *b);
        l.lock();
        if (chain != chain_) continue;
        done_[seq] = Done{good ? std::move(b) : nullptr, r.rows, Covers()};
        cv_.notify_all();
      }
      l.unlock();
      db::Connection::closeThread();
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::uint64_t chain_ = 0;  // raised when the batches asked for are dropped
    std::optional<Request> pending_;
    std::uint64_t pendingSeq_ = 0, taken_ = 0, end_ = 0;
    std::map<std::uint64_t, Done> done_;
    Covers covers_;  // of the next batch taken
    bool stop_ = false;
    std::vector<std::thread> threads_;  // last: they start once the rest is made
  };

  // What the batches being read ahead serve.
  struct Chain {
    JobReads want;
    std::uint64_t conn = 0;    // the connection whose jobs they are
    std::uint64_t serial = 0;  // forget() raises the source's
  };

  // The job's lines, whole or with the calculation's columns only; a job
  // kept narrow is read again whole when a caller's buffer needs a line.
  const JobCache& jobLines(std::string_view jobId, bool whole) { return jobLinesOf(jobId, whole); }
  // `slim`: the caller reads only the slim columns (a job not yet read is
  // read in them).
  JobCache& jobLinesOf(std::string_view jobId, bool whole, bool slim = false) {
    JobCache& j = jobOf(jobId);
    asked_.lines = true;
    asked_.linesWhole = asked_.linesWhole || whole;
    if (!j.haveLines || (whole && !j.linesWhole) || (j.linesSlim && !slim)) {
      const bool readSlim = slim && !whole && !j.haveLines;
      if (db::Stmt* st = linesRead(jobId, whole, readSlim)) {
        takeLines(j, *st, whole, readSlim);
      } else {
        j.haveLines = true;
        j.linesWhole = whole;
        j.linesSlim = false;
      }
    }
    return j;
  }

  db::Stmt* linesRead(std::string_view jobId, bool whole, bool slim = false) {
    return query(JCCOST_Decl, "JobID", "KEYJOBCODETYPE", {txt(jobId)},
                 whole ? fieldsOf(JCCOST_Decl) : slim ? slimLineFields() : lineFields());
  }

  void takeLines(JobCache& j, db::Stmt& st, bool whole, bool slim = false) {
    j.haveLines = true;
    j.linesWhole = whole;
    j.linesSlim = slim && !whole;
    j.linesIndexed = j.masksIndexed = false;
    j.byId.clear();
    j.byMask.clear();
    const FieldSet& fields = whole ? fieldsOf(JCCOST_Decl) : j.linesSlim ? slimLineFields() : lineFields();
    std::size_t n = 0;
    while (st.step() == db::Stmt::Row) {
      if (n == j.lines.size()) j.lines.emplace_back();
      else if (!whole && n < j.wholeSlots) j.lines[n] = JCCOST_Record();
      else if (j.linesSlim && n >= j.slimClean) zeroSlimLeftOut(j.lines[n]);
      loadRecord(st, 0, JCCOST_Decl.meta(), fields, &j.lines[n]);
      ++n;
    }
    j.slimClean = j.linesSlim ? std::max(j.slimClean, n) : 0;
    st.reset();
    j.lineCount = n;
    if (whole) j.wholeSlots = std::max(j.wholeSlots, n);
    else if (n >= j.wholeSlots) j.wholeSlots = 0;
  }

  // The lines with `byId`, or with `byMask` when `masks`: each is made when
  // first asked for (a labor line's material line asks by mask only, and
  // making either costs more than the few look-ups most jobs make).
  const JobCache& indexedLines(std::string_view jobId, bool whole, bool slim = false, bool masks = false) {
    JobCache& j = jobLinesOf(jobId, whole, slim);
    bool& made = masks ? j.masksIndexed : j.linesIndexed;
    if (!made) {
      made = true;
      FoldedMap<std::size_t>& index = masks ? j.byMask : j.byId;
      index.reserve(j.lineCount);
      for (std::size_t i = 0; i < j.lineCount; ++i)
        index.emplace(rt::clipView(masks ? j.lines[i].EntryMask.view() : j.lines[i].RecordID.view()), i);
    }
    return j;
  }

  // Every ledger row whose subsidiary code begins with the padded job id:
  // exactly the rows that the job's budget lines name; with `dates` only
  // those dated inside them, found through the index of codes and dates
  // (the rows outside are never read).
  std::shared_ptr<const Ledger> jobLedger(std::string_view jobId, const Dates* dates) {
    JobCache& j = jobOf(jobId);
    if (dates) {
      asked_.dated = true;
      asked_.from = dates->from;
      asked_.to = dates->to;
    } else {
      asked_.ledger = true;
    }
    if (!dates && j.ledger) return j.ledger;
    if (dates && j.dated && j.datedFrom == dates->from && j.datedTo == dates->to) return j.dated;
    if (db::Stmt* st = ledgerRead(jobId, dates)) return takeLedger(j, *st, dates);
    auto none = std::make_shared<Ledger>();
    return dates ? keepLedger(j, none, dates) : keepLedger(j, none, nullptr);
  }

  // The window sums of the job's lines, summed as the rows stream by (no
  // record is made of them).
  std::shared_ptr<const LineSumsMap> jobSums(std::string_view jobId, const SumsWindow& w) {
    JobCache& j = jobOf(jobId);
    asked_.sums = true;
    asked_.sumsWindow = w;
    if (j.sums && sameWindow(j.sumsWindow, w)) return j.sums;
    if (db::Stmt* st = sumsRead(jobId, w)) return takeSums(j, *st, w);
    j.sums = std::make_shared<LineSumsMap>();
    j.sumsWindow = w;
    return j.sums;
  }

  // Where takeSums finds each value in a row of the sums' statement (which
  // tests the rows' posting, ledger and dates itself).
  struct SumsColumns {
    int period = -1, code = -1, type = -1, codid = -1, creditDebit = -1, amount = -1, quantity = -1, billing = -1;
  };
  static SumsColumns sumsColumnsOf(const FieldSet& fields) {
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    SumsColumns s;
    int c = 0;
    for (int fi : fields) {
      const std::string_view name = gm.fields()[static_cast<std::size_t>(fi)].name;
      int* to = name == "FiscalPeriod"         ? &s.period
                : name == "SubsidiaryCode"     ? &s.code
                : name == "CostType"           ? &s.type
                : name == "CODID"              ? &s.codid
                : name == "CreditDebit"        ? &s.creditDebit
                : name == "Amount"             ? &s.amount
                : name == "SubsidiaryQuantity" ? &s.quantity
                : name == "JobBilling"         ? &s.billing
                                               : nullptr;
      if (to) *to = c;
      c += gm.fields()[static_cast<std::size_t>(fi)].dim;
    }
    return s;
  }
  // The sums' own statement: only what is summed and grouped by, the period
  // when the window has one.
  static const FieldSet& sumsFields(bool periods) {
    static const FieldSet plain = someFields(GLTRANS_Decl.meta(), {"SubsidiaryCode", "CostType", "CODID", "CreditDebit",
                                                                  "Amount", "SubsidiaryQuantity", "JobBilling"});
    static const FieldSet withPeriod = someFields(
        GLTRANS_Decl.meta(),
        {"SubsidiaryCode", "CostType", "CODID", "CreditDebit", "Amount", "SubsidiaryQuantity", "JobBilling", "FiscalPeriod"});
    return periods ? withPeriod : plain;
  }
  static const SumsColumns& ownSumsColumns(bool periods) {
    static const SumsColumns plain = sumsColumnsOf(sumsFields(false)), withPeriod = sumsColumnsOf(sumsFields(true));
    return periods ? withPeriod : plain;
  }

  // The sums' statement over a range of codes: only the rows the sums count
  // (posted "J" rows dated inside the window), in the code-and-date index's
  // order; `indexedBy` names that index to a company file.
  static std::string sumsSql(bool periods, bool indexedBy = false) {
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    const std::string code = db::nocaseExpr("\"SubsidiaryCode\"");
    const bool server = db::serverDialect();
    return "SELECT " + columnList(gm, "", sumsFields(periods)) + " FROM " + db::quoteId(GLTRANS_Decl.table) +
           (indexedBy ? " INDEXED BY " + db::quoteId(GLTRANS_Decl.table + std::string("_KEYSUBSIDIARYDATE")) : "") +
           " WHERE " + code + (server ? " >= lower(?1) AND " : " >= ?1 AND ") + code +
           (server ? " < lower(?2)" : " < ?2") +
           " AND \"TransDate\" BETWEEN ?3 AND ?4 AND \"Posted\" <> 0 AND \"SubsidiaryID\" = 'J'"
           " ORDER BY " + orderBy(gm, "KEYSUBSIDIARYDATE", "");
  }

  // The rows of a sums' statement (sumsRead); `failed`, when given, is set
  // when the read fails.
  static std::shared_ptr<const LineSumsMap> takeSums(JobCache& j, db::Stmt& st, const SumsWindow& w,
                                                     bool* failed = nullptr) {
    const SumsColumns& c = ownSumsColumns(w.periods);
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    auto size = [&](const char* name) {
      return static_cast<std::size_t>(gm.fields()[static_cast<std::size_t>(gm.findField(name))].size);
    };
    auto scale = [&](const char* name) { return gm.fields()[static_cast<std::size_t>(gm.findField(name))].scale; };
    // Each value is taken as the record's field would hold it.
    static const std::size_t nCode = size("SubsidiaryCode"), nType = size("CostType"), nCD = size("CreditDebit");
    static const int amountScale = scale("Amount"), qtyScale = scale("SubsidiaryQuantity"),
                     periodScale = scale("FiscalPeriod");
    auto text = [&](int col, std::size_t n) {
      const std::string_view v = st.textAt(col);
      return v.substr(0, std::min(v.size(), n));
    };
    auto sums = std::make_shared<LineSumsMap>();
    RawSums* last = nullptr;
    std::string lastCode;
    int rc;
    while ((rc = st.step()) == db::Stmt::Row) {
      if (w.periods) {
        const rt::Decimal p = rt::Decimal::fromRaw(st.int64At(c.period), periodScale);
        if (p < w.fpFrom || p > w.fpTo) continue;
      }
      // Rows come grouped by code: the last line's sums are tried first.
      const std::string_view code = text(c.code, nCode);
      if (!last || !FoldedEqual()(lastCode, code)) {
        auto it = sums->find(code);
        if (it == sums->end()) {
          it = sums->emplace(std::string(rt::clipView(code)), RawSums()).first;
          it->second.amountScale = amountScale;
          it->second.quantityScale = qtyScale;
        }
        last = &it->second;
        lastCode.assign(code);
      }
      const bool debit = rt::compareText(text(c.creditDebit, nCD), "D") == 0;
      const rt::int128 amt = debit ? st.int64At(c.amount) : -static_cast<rt::int128>(st.int64At(c.amount));
      if (static_cast<std::uint8_t>(st.int64At(c.billing)) != 0) {
        last->billings += amt;
        continue;
      }
      const rt::int128 q = debit ? st.int64At(c.quantity) : -static_cast<rt::int128>(st.int64At(c.quantity));
      last->cost += amt;
      last->quantity += q;
      if (static_cast<std::int32_t>(st.int64At(c.codid)) != 0) {
        last->changeOrderCost += amt;
        last->changeOrderQuantity += q;
      }
      const std::string_view type = text(c.type, nType);
      if (rt::compareText(type, "L") == 0) last->labour += amt;
      if (rt::compareText(type, "B") == 0) last->burden += amt;
    }
    st.reset();
    if (rc == db::Stmt::Error && failed) *failed = true;
    j.sums = std::move(sums);
    j.sumsWindow = w;
    return j.sums;
  }

  // The job's ledger rows inside the sums' window in its own columns, the
  // posted "J" rows only: each column read costs about as much as the row's
  // seek, and the rows of every line of a job pass through here.
  db::Stmt* sumsRead(std::string_view jobId, const SumsWindow& w) {
    const std::string shape = w.periods ? "calc|sums-of-job-periods" : "calc|sums-of-job";
    db::Stmt* st = cached(shape);
    if (!st) {
      if (!db::serverDialect()) st = statement(sumsSql(w.periods, true));
      if (!st) st = statement(sumsSql(w.periods));
      if (st) shapes_.emplace(shape, st);
    }
    if (!st) return nullptr;
    sumsLo_.assign(jobId.substr(0, std::min<std::size_t>(10, jobId.size())));
    sumsLo_.resize(10, ' ');
    sumsHi_ = sumsLo_ + db::textCeiling();
    const Dates d{w.from, w.to};
    bindLedgerRange(*st, sumsLo_, sumsHi_, &d);
    return st;
  }

  db::Stmt* ledgerRead(std::string_view jobId, const Dates* dates) {
    const db::TableMeta& gm = GLTRANS_Decl.meta();
    const std::string shape = dates ? "calc|ledger-of-job-dated" : "calc|ledger-of-job";
    db::Stmt* st = cached(shape);
    if (!st) {
      const std::string code = db::nocaseExpr("\"SubsidiaryCode\"");
      const std::string cols =
          "SELECT " + columnList(gm, "", lineLedgerFields()) + " FROM " + db::quoteId(GLTRANS_Decl.table);
      // In the order of the index read, so that nothing is sorted (the sums
      // are exact whatever the order of a line's rows).
      const std::string where = " WHERE " + code + (db::serverDialect() ? " >= lower(?1) AND " : " >= ?1 AND ") + code +
                                (db::serverDialect() ? " < lower(?2)" : " < ?2") +
                                std::string(dates ? " AND \"TransDate\" BETWEEN ?3 AND ?4" : "") + " ORDER BY " +
                                orderBy(gm, dates ? "KEYSUBSIDIARYDATE" : "KEYSUBSIDIARYCODE", "");
      // The index named: with a date range bound the planner might
      // otherwise walk the date index of the whole ledger.
      const char* index = dates ? "_KEYSUBSIDIARYDATE" : "_KEYSUBSIDIARYCODE";
      if (!db::serverDialect())
        st = statement(cols + " INDEXED BY " + db::quoteId(GLTRANS_Decl.table + std::string(index)) + where);
      if (!st) st = statement(cols + where);
      if (st) shapes_.emplace(shape, st);
    }
    if (!st) return nullptr;
    // The bound texts must outlive the statement's run: one pair per shape.
    std::string& lo = dates ? datedLo_ : ledgerLo_;
    std::string& hi = dates ? datedHi_ : ledgerHi_;
    lo.assign(jobId.substr(0, std::min<std::size_t>(10, jobId.size())));
    lo.resize(10, ' ');
    hi = lo + db::textCeiling();
    bindLedgerRange(*st, lo, hi, dates);
    return st;
  }

  std::shared_ptr<const Ledger> takeLedger(JobCache& j, db::Stmt& st, const Dates* dates) {
    // The rows of a ledger no walk holds any more are loaded again (every
    // row is loaded in the same columns).
    std::shared_ptr<Ledger> ledger = std::move(spareLedger_);
    if (ledger && ledger.use_count() == 1) {
      ledger->byCode.clear();
    } else {
      ledger = std::make_shared<Ledger>();
      ledger->rows.reserve(lastLedgerRows_);
    }
    std::size_t n = 0;
    while (st.step() == db::Stmt::Row) {
      if (n == ledger->rows.size()) ledger->rows.emplace_back();
      loadRecord(st, 0, GLTRANS_Decl.meta(), lineLedgerFields(), &ledger->rows[n]);
      ++n;
    }
    st.reset();
    ledger->count = n;
    lastLedgerRows_ = n;
    indexLedger(*ledger);
    return keepLedger(j, std::move(ledger), dates);
  }

  void spare(std::shared_ptr<const Ledger>& ledger) {
    if (ledger && ledger.use_count() == 1 && (!spareLedger_ || spareLedger_->rows.size() < ledger->rows.size()))
      spareLedger_ = std::const_pointer_cast<Ledger>(ledger);
    ledger.reset();
  }

  std::shared_ptr<const Ledger> keepLedger(JobCache& j, std::shared_ptr<const Ledger> ledger, const Dates* dates) {
    spare(dates ? j.dated : j.ledger);
    if (dates) {
      j.dated = std::move(ledger);
      j.datedFrom = dates->from;
      j.datedTo = dates->to;
      return j.dated;
    }
    j.ledger = std::move(ledger);
    return j.ledger;
  }

  // Rows come grouped by code; should the database sort two spellings of a
  // code apart, the rows are grouped again (in their order within a code).
  static void indexLedger(Ledger& l) {
    bool apart = false;
    for (std::size_t i = 0; i < l.count;) {
      const std::string_view code = l.rows[i].SubsidiaryCode.view();
      std::size_t end = i + 1;
      while (end < l.count && FoldedEqual()(l.rows[end].SubsidiaryCode.view(), code)) ++end;
      if (!l.byCode.emplace(code, std::make_pair(i, end)).second) apart = true;
      i = end;
    }
    if (!apart) return;
    std::stable_sort(l.rows.begin(), l.rows.begin() + static_cast<std::ptrdiff_t>(l.count), [](const GLTRANS_Record& a, const GLTRANS_Record& b) {
      return folded(a.SubsidiaryCode.view()) < folded(b.SubsidiaryCode.view());
    });
    l.byCode.clear();
    indexLedger(l);
  }

  template <class R, class Code>
  static void group(Grouped<R>& g, Code code) {
    for (std::size_t i = 0; i < g.rows.size(); ++i) g.byCode[code(g.rows[i])].push_back(i);
  }

  // A job's detail rows with the header each names, in one statement (the
  // order lines with their orders, the change-order lines with their change
  // orders): rows grouped by entry mask, headers by id.
  template <class D, class H, class Id>
  struct HeaderedRows {
    std::string shape;
    const db::FileDecl& detail;
    const db::FileDecl& header;
    const char* idColumn;  // names the header in both tables
    const char* orderKey;  // of the detail rows
    bool JobReads::*asked;
    std::shared_ptr<const Grouped<D>> JobCache::*rows;
    bool JobCache::*haveHeaders;
    std::unordered_map<Id, H> JobCache::*headers;
    Id H::*id;
    const FieldSet* detailFields = nullptr;  // null: every field
    const FieldSet* headerFields = nullptr;
  };
  // What the open commitments take of a job's order lines and their orders
  // (the rest of two wide rows stay blank).
  static const FieldSet& orderLineFields() {
    static const FieldSet f =
        someFields(PODETAIL_Decl.meta(), {"POID", "JobID", "CostCode", "Status", "Amount", "AmountInvoiced"});
    return f;
  }
  static const FieldSet& orderFields() {
    static const FieldSet f = someFields(POMASTER_Decl.meta(), {"POID", "IssueDate"});
    return f;
  }
  static const HeaderedRows<PODETAIL_Record, POMASTER_Record, std::uint32_t>& orderRows() {
    static const HeaderedRows<PODETAIL_Record, POMASTER_Record, std::uint32_t> r{
        "calc|orders-of-job", PODETAIL_Decl,          POMASTER_Decl,           "POID",
        "KEYJOBID",           &JobReads::orders,      &JobCache::orders,       &JobCache::haveOrderHeaders,
        &JobCache::orderHeaders, &POMASTER_Record::POID, &orderLineFields(), &orderFields()};
    return r;
  }
  static const HeaderedRows<JCCOD_Record, JCCOH_Record, std::int32_t>& changeOrderRows() {
    static const HeaderedRows<JCCOD_Record, JCCOH_Record, std::int32_t> r{
        "calc|change-orders-of-job", JCCOD_Decl,             JCCOH_Decl,                "COID",
        "KEYJOBCOSTCODE",            &JobReads::changeOrders, &JobCache::changeOrders, &JobCache::haveChangeOrderHeaders,
        &JobCache::changeOrderHeaders, &JCCOH_Record::COID};
    return r;
  }

  const JobCache& jobOrders(std::string_view jobId) { return jobHeadered(jobId, orderRows()); }
  db::Stmt* ordersRead(std::string_view jobId) { return headeredRead(jobId, orderRows()); }
  const JobCache& takeOrders(JobCache& j, db::Stmt& st) { return takeHeadered(j, st, orderRows()); }
  const JobCache& jobChangeOrders(std::string_view jobId) { return jobHeadered(jobId, changeOrderRows()); }
  db::Stmt* changeOrdersRead(std::string_view jobId) { return headeredRead(jobId, changeOrderRows()); }
  const JobCache& takeChangeOrders(JobCache& j, db::Stmt& st) { return takeHeadered(j, st, changeOrderRows()); }

  template <class D, class H, class Id>
  const JobCache& jobHeadered(std::string_view jobId, const HeaderedRows<D, H, Id>& r) {
    JobCache& j = jobOf(jobId);
    asked_.*r.asked = true;
    if (j.*r.rows) return j;
    if (db::Stmt* st = headeredRead(jobId, r)) return takeHeadered(j, *st, r);
    j.*r.rows = std::make_shared<Grouped<D>>();
    return j;
  }

  template <class D, class H, class Id>
  db::Stmt* headeredRead(std::string_view jobId, const HeaderedRows<D, H, Id>& r) {
    db::Stmt* st = cached(r.shape);
    if (!st) {
      const db::TableMeta& dm = r.detail.meta();
      const std::string id = db::quoteId(r.idColumn);
      st = statement("SELECT " + columnList(dm, "d", detailFieldsOf(r)) + ", h.rowid IS NOT NULL, " +
                     columnList(r.header.meta(), "h", headerFieldsOf(r)) + " FROM " + db::quoteId(r.detail.table) +
                     " AS d LEFT JOIN " + db::quoteId(r.header.table) + " AS h ON h." + id + " = d." + id +
                     " WHERE " + db::nocaseEquals("d.\"JobID\"", "?1") + " ORDER BY " + orderBy(dm, r.orderKey, "d"));
      if (st) shapes_.emplace(r.shape, st);
    }
    if (!st) return nullptr;
    st->reset();
    st->bindText(1, rt::clipView(jobId));
    return st;
  }

  template <class D, class H, class Id>
  const FieldSet& detailFieldsOf(const HeaderedRows<D, H, Id>& r) {
    return r.detailFields ? *r.detailFields : fieldsOf(r.detail);
  }
  template <class D, class H, class Id>
  const FieldSet& headerFieldsOf(const HeaderedRows<D, H, Id>& r) {
    return r.headerFields ? *r.headerFields : fieldsOf(r.header);
  }

  template <class D, class H, class Id>
  const JobCache& takeHeadered(JobCache& j, db::Stmt& st, const HeaderedRows<D, H, Id>& r) {
    const db::TableMeta& dm = r.detail.meta();
    auto rows = std::make_shared<Grouped<D>>();
    const FieldSet& df = detailFieldsOf(r);
    const FieldSet& hf = headerFieldsOf(r);
    const int found = columnCount(dm, df);
    H h;
    while (st.step() == db::Stmt::Row) {
      loadRecord(st, 0, dm, df, &rows->rows.emplace_back());
      if (st.int64At(found) == 0) continue;
      loadRecord(st, found + 1, r.header.meta(), hf, &h);
      (j.*r.headers).emplace(h.*r.id, h);
    }
    st.reset();
    j.*r.haveHeaders = true;
    group(*rows, [](const D& d) { return d.CostCode.view(); });
    j.*r.rows = rows;
    return j;
  }

  // The current connection; statements kept for another one are dropped.
  db::Connection* connection() {
    db::Connection* c = db::Connection::current();
    if (c && c->id() != connId_) {
      cache_.clear();  // the connection owns and finalizes its statements
      shapes_.clear();
      connId_ = c->id();
    }
    if (c && wantReads_) startReads(*c);
    return c;
  }

  void startReads(db::Connection& c) {
    wantReads_ = false;
    // A server reads committed rows statement by statement inside a
    // transaction as outside one: there it would only cost two round trips.
    if (c.inTransaction() || db::serverDialect()) return;
    db::Stmt* begin = statement("BEGIN");
    if (!begin) return;
    const int rc = begin->step();
    begin->reset();
    if (rc == db::Stmt::Done) reading_ = c.id();
  }

  db::Stmt* statement(const std::string& sql) {
    db::Connection* c = connection();
    if (!c) return nullptr;
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    db::Stmt* st = c->prepare(sql);
    if (st) cache_.emplace(sql, st);
    return st;
  }

  // A statement kept by the shape of its query.
  db::Stmt* cached(const std::string& shape) {
    if (!connection()) return nullptr;
    auto it = shapes_.find(shape);
    return it == shapes_.end() ? nullptr : it->second;
  }

  // SELECT the fields of the table where the named columns equal the bound
  // values, in the order of `keyName`.
  db::Stmt* prepareQuery(const std::string& shape, const db::FileDecl& d, const std::string& where,
                             const char* keyName, const FieldSet& fields) {
    const db::TableMeta& m = d.meta();
    std::string sql = "SELECT " + columnList(m, "", fields) + " FROM " + db::quoteId(d.table);
    std::size_t start = 0;
    int n = 0;
    while (start < where.size()) {
      std::size_t end = where.find(',', start);
      if (end == std::string::npos) end = where.size();
      const std::string col = where.substr(start, end - start);
      const int f = m.findField(col);
      const std::string param = "?" + std::to_string(n + 1);
      sql += (n ? " AND " : " WHERE ") +
             (f >= 0 && nocaseColumn(m, f) ? db::nocaseEquals(db::quoteId(col), param) : db::quoteId(col) + " = " + param);
      ++n;
      start = end + 1;
    }
    // A key that leaves out blank values is a partial index: the same
    // condition lets the database use it (else it reads the whole table).
    const int key = keyName ? m.findKey(keyName) : -1;
    if (key >= 0 && m.keys()[static_cast<std::size_t>(key)].opt()) {
      const auto& k = m.keys()[static_cast<std::size_t>(key)];
      sql += n ? " AND NOT (" : " WHERE NOT (";
      for (std::size_t i = 0; i < k.comps.size(); ++i) {
        const auto& f = m.fields()[static_cast<std::size_t>(k.comps[i].field)];
        sql += (i ? " AND " : "") + db::quoteId(f.column(0)) + " = " + db::zeroLiteral(f);
      }
      sql += ")";
    }
    sql += " ORDER BY " + orderBy(m, keyName, "");
    db::Stmt* st = statement(sql);
    if (st) shapes_.emplace(shape, st);
    return st;
  }

  db::Stmt* query(const db::FileDecl& d, const std::string& where, const char* keyName,
                      std::initializer_list<Bind> binds, const FieldSet& fields) {
    // Statements are found by the query's shape; the SQL text is built once.
    std::string shape = d.name;
    shape += '|';
    shape += where;
    shape += '|';
    if (keyName) shape += keyName;
    shape += '|';
    shape += std::to_string(reinterpret_cast<std::uintptr_t>(&fields));
    db::Stmt* st = cached(shape);
    if (!st) st = prepareQuery(shape, d, where, keyName, fields);
    if (!st) return nullptr;
    st->reset();
    int i = 1;
    for (const Bind& b : binds) {
      if (b.text)
        st->bindText(i, b.s);
      else
        st->bindInt64(i, b.i);
      ++i;
    }
    return st;
  }

  const FieldSet& fieldsOf(const db::FileDecl& d) {
    auto it = all_.find(&d);
    if (it == all_.end()) it = all_.emplace(&d, allFields(d.meta())).first;
    return it->second;
  }

  template <class R>
  int first(const db::FileDecl& d, const std::string& where, const char* keyName, std::initializer_list<Bind> binds,
            R& out, const FieldSet* subset = nullptr) {
    const FieldSet& fields = subset ? *subset : fieldsOf(d);
    db::Stmt* st = query(d, where, keyName, binds, fields);
    if (!st) return rt::kRecordNotFound;
    int rc = rt::kRecordNotFound;
    if (st->step() == db::Stmt::Row) {
      loadRecord(*st, 0, d.meta(), fields, &out);
      rc = 0;
    }
    st->reset();
    return rc;
  }

  // Rows straight into `out` (no callback, no second copy: budget lines are
  // wide records).
  template <class R>
  void into(const db::FileDecl& d, const std::string& where, const char* keyName, std::initializer_list<Bind> binds,
            std::vector<R>& out, const FieldSet* subset = nullptr) {
    const FieldSet& fields = subset ? *subset : fieldsOf(d);
    db::Stmt* st = query(d, where, keyName, binds, fields);
    if (!st) return;
    while (st->step() == db::Stmt::Row) {
      out.emplace_back();
      loadRecord(*st, 0, d.meta(), fields, &out.back());
    }
    st->reset();
  }

  template <class R>
  void all(const db::FileDecl& d, const std::string& where, const char* keyName, std::initializer_list<Bind> binds,
           const Each<R>& each, const FieldSet* subset = nullptr) {
    const FieldSet& fields = subset ? *subset : fieldsOf(d);
    db::Stmt* st = query(d, where, keyName, binds, fields);
    if (!st) return;
    // Rows are read first: a callback may query this table again.
    std::vector<R> rows;
    while (st->step() == db::Stmt::Row) {
      rows.emplace_back();
      loadRecord(*st, 0, d.meta(), fields, &rows.back());
    }
    st->reset();
    for (const R& r : rows) each(r);
  }

  std::uint64_t connId_ = 0;
  std::uint64_t reading_ = 0;
  JobReads asked_, expected_;  // of the current job, of the one before
  std::string ledgerLo_, ledgerHi_, datedLo_, datedHi_, sumsLo_, sumsHi_;
  bool wantReads_ = false;
  std::unordered_map<std::string, db::Stmt*> cache_;
  std::unordered_map<std::string, db::Stmt*> shapes_;
  std::unordered_map<const db::FileDecl*, FieldSet> all_;
  bool caching_ = false;
  std::uint64_t cacheConn_ = 0;
  bool haveJob_ = false;
  JobCache job_;
  std::optional<SYSTEMS_Record> sys_;
  std::unordered_map<std::uint32_t, JCLIMITS_Record> formats_;
  Ahead ahead_;
  AheadReader reader_;  // this thread's
  std::unique_ptr<AheadPool> pool_;
  std::optional<Chain> chain_;
  std::optional<SumsAhead> sumsAhead_;
  std::unique_ptr<SumsPool> sumsPool_;
  std::uint64_t serial_ = 0;
  std::size_t lastLedgerRows_ = 0;  // rows of the last job's ledger read: the next one's room
  std::shared_ptr<Ledger> spareLedger_;  // a ledger no longer kept, its rows to be loaded again
};

}  // namespace

std::unique_ptr<CalcSource> makeDbCalcSource() { return std::make_unique<DbCalcSource>(); }

}  // namespace calc
