// The calculation's reader: a job's ledger rows and the sums read of them.
#include "calc/DbCalcSourceImpl.h"

#include "db/FlagIndex.h"

namespace calc::dbread {

void DbCalcSource::ledgerOfLine(std::string_view id, const Each<GLTRANS_Record>& e) {
  if (caching_) {
    walkLedger(jobLedger(splitRecordId(id).jobId, nullptr), id, e);
    return;
  }
  all(GLTRANS_Decl, "SubsidiaryCode", "KEYSUBSIDIARYCODE", {txt(id)}, e, &ledgerFields());
}

void DbCalcSource::ledgerOfLineDated(std::string_view id, rt::Date from, rt::Date to, const Each<GLTRANS_Record>& e) {
  if (!caching_) {
    ledgerOfLine(id, e);
    return;
  }
  const Dates d{from, to};
  walkLedger(jobLedger(splitRecordId(id).jobId, &d), id, e);
}

bool DbCalcSource::lineWindowSums(std::string_view id, const SumsWindow& w, WindowSums& out) {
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

namespace {

// The invoice fields the billing rows carry.
const FieldSet& billingInvoiceFields() {
  static const FieldSet af = someFields(ARINV_Decl.meta(), {"InvoiceKind", "InvoiceDate", "FiscalPeriod", "Retention",
                                                            "RetentionReleased", "RetentionCleared"});
  return af;
}

// The billing rows' select up to its WHERE: each ledger row with the
// invoice it names joined in; `index`, when given, the ledger's index a
// company file reads.
std::string billingSelect(const std::string& index = {}) {
  return "SELECT " + columnList(GLTRANS_Decl.meta(), "g", ledgerFields()) + ", a.rowid IS NOT NULL, " +
         columnList(ARINV_Decl.meta(), "a", billingInvoiceFields()) + " FROM " + db::quoteId(GLTRANS_Decl.table) +
         " AS g" + (index.empty() ? "" : " INDEXED BY " + db::quoteId(index)) + " LEFT JOIN " +
         db::quoteId(ARINV_Decl.table) + " AS a ON a.\"InvoiceID\" = nullif(g.\"ARInvoiceID\", 0) WHERE ";
}

// The billing rows' statement for the job test `jobTest`: the rows naming an
// invoice through the flag index of the job's rows that name one, named on
// a company file (whose planner would otherwise take the job-and-date index
// and read every row of the job from the table); the "J" rows without a
// cost code through the index of subsidiary, job and cost code, whose range
// of codes made of zeros holds them.
std::string billingRowsSql(const std::string& jobTest, bool indexed) {
  const std::string named = indexed ? db::flagIndexName(GLTRANS_Decl.table, "ARInvoiceID", "KEYJOBID") : std::string();
  // The job pass counts "J" rows only: no invoice is read for the others
  // (half of the rows naming one, the receipts' general-ledger side).
  return billingSelect(named) + jobTest + " AND g.\"ARInvoiceID\" <> 0 AND rtrim(g.\"SubsidiaryID\", ' ') = 'J' UNION ALL " +
         billingSelect() + db::nocaseEquals("g.\"SubsidiaryID\"", "'J'") + " AND " + jobTest + " AND " +
         db::nocaseExpr("g.\"CostCode\"") +
         " <= '0000000000' AND g.\"ARInvoiceID\" = 0"
         " AND replace(rtrim(g.\"CostCode\", ' '), '0', '') = ''";
}

// Steps a billing-rows statement: each ledger row, with its invoice when
// the row names one that exists.
void eachBillingRow(db::Stmt& st, const CalcSource::LedgerRow& each) {
  const db::TableMeta& gm = GLTRANS_Decl.meta();
  const int flag = columnCount(gm, ledgerFields());
  GLTRANS_Record g;
  ARINV_Record inv;
  while (st.step() == db::Stmt::Row) {
    g = GLTRANS_Record();
    loadRecord(st, 0, gm, ledgerFields(), &g);
    const bool found = st.int64At(flag) != 0;
    if (found) {
      inv = ARINV_Record();
      loadRecord(st, flag + 1, ARINV_Decl.meta(), billingInvoiceFields(), &inv);
    }
    each(g, found ? &inv : nullptr);
  }
}

}  // namespace

// One narrow statement per job: only the rows the job pass reads, with the
// invoice each names joined in (billingRowsSql). No row of the job is read
// for nothing (the job's index would give all of them, a table seek each).
void DbCalcSource::jobBillingRows(std::string_view job, const LedgerRow& each) {
  static const std::string shape = "calc|billing-rows";
  db::Stmt* st = cached(shape);
  if (!st) {
    const std::string jobTest = db::nocaseEquals("g.\"JobID\"", "?1");
    if (!db::serverDialect()) st = statement(billingRowsSql(jobTest, true));
    if (!st) st = statement(billingRowsSql(jobTest, false));
    if (!st) return CalcSource::jobBillingRows(job, each);
    shapes_.emplace(shape, st);
  }
  st->reset();
  st->bindText(1, rt::clipView(job));
  eachBillingRow(*st, each);
  st->reset();
}

// jobBillingRows of a batch of jobs in one statement of the same shape, the
// job's equality an IN list of them; each row goes back to its job by its
// job id (ASCII case folded, as the key compares it).
void DbCalcSource::jobsBillingRows(
    const std::vector<std::string>& jobIds,
    const std::function<void(std::size_t, const GLTRANS_Record&, const ARINV_Record*)>& each) {
  if (jobIds.size() < 2) return CalcSource::jobsBillingRows(jobIds, each);
  const std::string shape = "calc|billing-rows-of|" + std::to_string(jobIds.size());
  db::Stmt* st = cached(shape);
  if (!st) {
    std::string in;
    const bool server = db::serverDialect();
    for (std::size_t k = 1; k <= jobIds.size(); ++k) {
      const std::string p = "?" + std::to_string(k);
      in += (k > 1 ? ", " : "") + (server ? "lower(" + p + ")" : p);
    }
    const std::string jobIn = db::nocaseExpr("g.\"JobID\"") + " IN (" + in + ")";
    if (!server) st = statement(billingRowsSql(jobIn, true));
    if (!st) st = statement(billingRowsSql(jobIn, false));
    if (!st) return CalcSource::jobsBillingRows(jobIds, each);
    shapes_.emplace(shape, st);
  }
  auto folded = [](std::string_view id) {
    std::string out(rt::clipView(id));
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  std::unordered_map<std::string, std::size_t> at;
  st->reset();
  for (std::size_t k = 0; k < jobIds.size(); ++k) {
    st->bindText(static_cast<int>(k + 1), rt::clipView(jobIds[k]));
    at.emplace(folded(jobIds[k]), k);
  }
  eachBillingRow(*st, [&](const GLTRANS_Record& g, const ARINV_Record* inv) {
    const auto job = at.find(folded(g.JobID.view()));
    if (job != at.end()) each(job->second, g, inv);
  });
  st->reset();
}

// One statement per job with the invoice of each billing row joined in;
// rows are streamed into reused buffers (the batch pass reads no other
// ledger while it walks a job's).
void DbCalcSource::jobLedgerForBatch(std::string_view job, const LedgerHint& hint, const LedgerRow& each,
                       const Each<GLTRANS_Record>& outside) {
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
void DbCalcSource::jobLedgerSums(std::string_view job, const LedgerHint& hint, const Boundary& boundary, const LedgerRow& billing,
                   const std::function<void(const LineSums&)>& lines) {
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

const FieldSet& DbCalcSource::sumsFields() {
  static const FieldSet f = someFields(GLTRANS_Decl.meta(), {"JobID", "SubsidiaryCode", "CostCode", "CostType",
                                                             "GroupCode", "JournalID", "TransDate", "FiscalPeriod",
                                                             "CreditDebit", "Amount", "SubsidiaryQuantity",
                                                             "ARInvoiceID", "JobBilling"});
  return f;
}

DbCalcSource::RowSums::RowSums(const LedgerHint& hint, const Boundary& boundary) : hint_(hint), boundary_(boundary) {
  const db::TableMeta& gm = GLTRANS_Decl.meta();
  amountScale_ = gm.fields()[static_cast<std::size_t>(gm.findField("Amount"))].scale;
  qtyScale_ = gm.fields()[static_cast<std::size_t>(gm.findField("SubsidiaryQuantity"))].scale;
}

// True for a billing row, then in `g` (its other columns as they were).
bool DbCalcSource::RowSums::add(db::Stmt& st, GLTRANS_Record& g) {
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
  a.quantity += static_cast<rt::int128>(sign * st.int64At(cQty));
  const std::string_view type = text(cType);
  if (type == "L") a.labour += amt;
  if (type == "B") a.burden += amt;
  if (boundary_.byPeriod ? period <= boundary_.value : date <= boundary_.value) a.through += amt;
  return false;
}

// The invoices named by the rows the batch pass counts of a job (?1), in
// row id order.
db::Stmt* DbCalcSource::jobInvoicesRead(std::string_view job) {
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

// A ledger read's code range, and its window when dated; the texts are
// bound by reference, so they must outlive the statement's run.
void DbCalcSource::bindLedgerRange(db::Stmt& st, const std::string& lo, const std::string& hi, const Dates* dates) {
  st.reset();
  st.bindText(1, lo);
  st.bindText(2, hi);
  if (dates) {
    st.bindInt64(3, dates->from);
    st.bindInt64(4, dates->to);
  }
}

bool DbCalcSource::sameWindow(const SumsWindow& a, const SumsWindow& b) {
  return a.from == b.from && a.to == b.to && a.periods == b.periods &&
         (!a.periods || (a.fpFrom == b.fpFrom && a.fpTo == b.fpTo));
}

void DbCalcSource::walkLedger(const std::shared_ptr<const Ledger>& ledger, std::string_view id,
                       const Each<GLTRANS_Record>& e) {
  if (!ledger) return;
  const std::shared_ptr<const Ledger> hold = ledger;
  auto it = hold->byCode.find(id);
  if (it == hold->byCode.end()) return;
  for (std::size_t i = it->second.first; i < it->second.second; ++i) e(hold->rows[i]);
}

// Every ledger row whose subsidiary code begins with the padded job id:
// exactly the rows that the job's budget lines name; with `dates` only
// those dated inside them, found through the index of codes and dates
// (the rows outside are never read).
std::shared_ptr<const DbCalcSource::Ledger> DbCalcSource::jobLedger(std::string_view jobId, const Dates* dates) {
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
std::shared_ptr<const DbCalcSource::LineSumsMap> DbCalcSource::jobSums(std::string_view jobId, const SumsWindow& w) {
  JobCache& j = jobOf(jobId);
  asked_.sums = true;
  asked_.sumsWindow = w;
  if (j.sums && sameWindow(j.sumsWindow, w)) return j.sums;
  if (db::Stmt* st = sumsRead(jobId, w)) return takeSums(j, *st, w);
  j.sums = std::make_shared<LineSumsMap>();
  j.sumsWindow = w;
  return j.sums;
}

DbCalcSource::SumsColumns DbCalcSource::sumsColumnsOf(const FieldSet& fields) {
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
const FieldSet& DbCalcSource::sumsFields(bool periods) {
  static const FieldSet plain = someFields(GLTRANS_Decl.meta(), {"SubsidiaryCode", "CostType", "CODID", "CreditDebit",
                                                                "Amount", "SubsidiaryQuantity", "JobBilling"});
  static const FieldSet withPeriod = someFields(
      GLTRANS_Decl.meta(),
      {"SubsidiaryCode", "CostType", "CODID", "CreditDebit", "Amount", "SubsidiaryQuantity", "JobBilling", "FiscalPeriod"});
  return periods ? withPeriod : plain;
}

const DbCalcSource::SumsColumns& DbCalcSource::ownSumsColumns(bool periods) {
  static const SumsColumns plain = sumsColumnsOf(sumsFields(false)), withPeriod = sumsColumnsOf(sumsFields(true));
  return periods ? withPeriod : plain;
}

// The sums' statement over a range of codes: only the rows the sums count
// (posted "J" rows dated inside the window), in the code-and-date index's
// order; `indexedBy` names that index to a company file.
std::string DbCalcSource::sumsSql(bool periods, bool indexedBy) {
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
std::shared_ptr<const DbCalcSource::LineSumsMap> DbCalcSource::takeSums(JobCache& j, db::Stmt& st, const SumsWindow& w,
                                                   bool* failed) {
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
db::Stmt* DbCalcSource::sumsRead(std::string_view jobId, const SumsWindow& w) {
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

db::Stmt* DbCalcSource::ledgerRead(std::string_view jobId, const Dates* dates) {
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

std::shared_ptr<const DbCalcSource::Ledger> DbCalcSource::takeLedger(JobCache& j, db::Stmt& st, const Dates* dates) {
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

void DbCalcSource::spare(std::shared_ptr<const Ledger>& ledger) {
  if (ledger && ledger.use_count() == 1 && (!spareLedger_ || spareLedger_->rows.size() < ledger->rows.size()))
    spareLedger_ = std::const_pointer_cast<Ledger>(ledger);
  ledger.reset();
}

std::shared_ptr<const DbCalcSource::Ledger> DbCalcSource::keepLedger(JobCache& j, std::shared_ptr<const Ledger> ledger, const Dates* dates) {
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
void DbCalcSource::indexLedger(Ledger& l) {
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

}  // namespace calc::dbread
