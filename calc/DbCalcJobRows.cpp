// The calculation's reader: the rows kept for the job in hand: budget lines, orders, change orders and the rows under them.
#include "calc/DbCalcSourceImpl.h"

#include "db/ColumnReader.h"

namespace calc::dbread {

void DbCalcSource::linesOfJob(std::string_view job, const Each<JCCOST_Record>& e) {
  if (!caching_) return all(JCCOST_Decl, "JobID", "KEYJOBCODETYPE", {txt(job)}, e, &lineFields());
  const JobCache& j = jobLines(job, false);
  for (std::size_t i = 0; i < j.lineCount; ++i) e(j.lines[i]);
}

void DbCalcSource::changeOrderLines(std::string_view job, std::string_view mask, const Each<JCCOD_Record>& e) {
  if (caching_) return walkGrouped(jobChangeOrders(job).changeOrders, mask, e);
  all(JCCOD_Decl, "JobID,CostCode", "KEYJOBCOSTCODE", {txt(job), txt(mask)}, e);
}

void DbCalcSource::purchaseOrderLines(std::string_view job, std::string_view mask, const Each<PODETAIL_Record>& e) {
  if (caching_) return walkGrouped(jobOrders(job).orders, mask, e);
  all(PODETAIL_Decl, "JobID,CostCode", "KEYJOBID", {txt(job), txt(mask)}, e);
}

// What the paid-versus-unpaid figures take of a job's payables invoices
// (the rest of each stays blank).
static const FieldSet& jobInvoiceFields() {
  static const FieldSet f = someFields(APINV_Decl.meta(), {"InvoiceID", "FiscalPeriod", "Kind", "InvoiceDate",
                                                           "CodeTypeGroup", "Amount", "AmountDeducted"});
  return f;
}

std::shared_ptr<const DbCalcSource::Grouped<APINV_Record>> DbCalcSource::jobInvoices(std::string_view job) {
  // Asked for every budget line of the job: read once per job.
  JobCache& j = jobOf(job);
  if (!j.payables) {
    auto rows = std::make_shared<Grouped<APINV_Record>>();
    // In the code key's order, which needs no sort; a code's invoices keep
    // the job key's order.
    into(APINV_Decl, "JobID", "KEYJOBCOSTCODE", {txt(job)}, rows->rows, &jobInvoiceFields());
    group(*rows, [](const APINV_Record& inv) { return inv.CodeTypeGroup.view(); });
    j.payables = std::move(rows);
  }
  return j.payables;
}

void DbCalcSource::payablesInvoicesOfJob(std::string_view job, const Each<APINV_Record>& e) {
  if (!caching_) return all(APINV_Decl, "JobID", "KEYJOBID", {txt(job)}, e, &jobInvoiceFields());
  const auto rows = jobInvoices(job);
  for (const APINV_Record& r : rows->rows) e(r);
}

void DbCalcSource::payablesInvoicesOfCode(std::string_view job, std::string_view mask, const Each<APINV_Record>& e) {
  if (!caching_) return payablesInvoicesOfJob(job, e);
  walkGrouped(jobInvoices(job), mask, e);
}

const DbCalcSource::Payments* DbCalcSource::heldPayments() {
  // Once the figures read the job's invoices (by the job's own id).
  if (!caching_ || !haveJob_ || cacheConn_ != connectionId() || !job_.payables) return nullptr;
  return &jobPayments(job_.job);
}

namespace {
// Adds to `reads` the rows of each of `ids` (values of `key`'s only
// component) into `into`, every id given its entry.
template <class R>
void addRowsOf(db::KeyReads& reads, const db::Key& key, const std::vector<std::int32_t>& ids,
               std::unordered_map<std::int32_t, std::vector<R>>& into) {
  std::vector<rt::Value> values;
  values.reserve(ids.size());
  for (const std::int32_t id : ids) {
    into[id];
    values.emplace_back(static_cast<std::int64_t>(id));
  }
  reads.add(key, db::fieldNames(*key.decl), {}, values, {}, [&into, ids](std::size_t at, const db::ColumnRow& r) {
    r.load(&into[ids[at]].emplace_back());
  });
}
}  // namespace

const DbCalcSource::Payments& DbCalcSource::jobPayments(std::string_view job) {
  JobCache& j = jobOf(job);
  if (j.payments) return *j.payments;
  auto p = std::make_shared<Payments>();
  j.payments = p;  // asked again while read: what is held so far
  // What the figures ask for: the payments of the job's subcontract
  // invoices, the lines of its retention invoices, the payments of those
  // lines and of the job's payables lines, and the payments they name.
  std::vector<std::int32_t> subcontract, retention;
  payablesInvoicesOfJob(job, [&](const APINV_Record& inv) {
    if (inv.Kind == "S") subcontract.push_back(inv.InvoiceID);
    else if (inv.Kind == "R") retention.push_back(inv.InvoiceID);
  });
  const JobCache& held = jobHeadered(job, payablesLineRows());
  if (held.payablesLines)
    for (const APDETAIL_Record& l : held.payablesLines->rows) p->ofLine[l.DetailID];  // paid or not
  db::KeyReads first;
  addRowsOf(first, APIP_KEYINVOICEID, subcontract, p->ofInvoice);
  addRowsOf(first, APD_KEYINVOICEID, retention, p->linesOfInvoice);
  // The job's payables lines' payments with the invoice payment each
  // names, through the lines' job key, in one statement.
  static const std::vector<db::KeyJoin> paymentsOfLines = {
      {APDP_KEYDETAILID, "DetailID", db::fieldNames(APDETPMT_Decl), -1, true},
      {APIP_KEYRECORDID, "InvoicePaymentID", db::fieldNames(APINVPMT_Decl), 0}};
  static const int linePayment = 1, payment = linePayment + static_cast<int>(db::fieldNames(APDETPMT_Decl).size());
  static const int paymentFields = static_cast<int>(db::fieldNames(APINVPMT_Decl).size());
  first.add(APD_KEYJOBCODETYPE, {"DetailID"}, {rt::Value(std::string(rt::clipView(job)))}, paymentsOfLines,
            [&p](const db::ColumnRow& r) {
              APDETPMT_Record& lp = p->ofLine[static_cast<std::int32_t>(r.integer(0))].emplace_back();
              r.load(&lp, linePayment, payment - linePayment);
              auto [kept, made] = p->byRecord.try_emplace(lp.InvoicePaymentID);
              // A payment there is one of its id (ids are never 0).
              if (made && r.integer(payment) != 0) r.load(&kept->second.emplace(), payment, paymentFields);
            });
  if (!first.run()) {
    j.payments = std::make_shared<Payments>();  // each read on its own
    return *j.payments;
  }
  std::vector<std::int32_t> more;
  for (const auto& [invoice, rows] : p->linesOfInvoice)
    for (const APDETAIL_Record& l : rows)
      if (!p->ofLine.count(l.DetailID)) more.push_back(l.DetailID);
  if (!more.empty()) {
    db::KeyReads second;
    addRowsOf(second, APDP_KEYDETAILID, more, p->ofLine);
    if (!second.run()) {
      j.payments = std::make_shared<Payments>();
      return *j.payments;
    }
  }
  std::vector<rt::Value> named;
  std::vector<std::int32_t> namedIds;
  for (const auto& [line, rows] : p->ofLine)
    for (const APDETPMT_Record& lp : rows)
      if (p->byRecord.try_emplace(lp.InvoicePaymentID).second) {
        named.emplace_back(static_cast<std::int64_t>(lp.InvoicePaymentID));
        namedIds.push_back(lp.InvoicePaymentID);
      }
  if (!db::eachKeyRowOfMany(APIP_KEYRECORDID, db::fieldNames(APINVPMT_Decl), {}, named, {},
                            [&](std::size_t at, const db::ColumnRow& r) {
                              auto& kept = p->byRecord[namedIds[at]];
                              if (kept) return;  // the first in key order, as a read of one takes it
                              r.load(&kept.emplace());
                            }))
    j.payments = std::make_shared<Payments>();
  return *j.payments;
}

std::string DbCalcSource::folded(std::string_view s) {
  std::string f(rt::clipView(s));
  for (char& c : f) c = upperAscii(c);
  return f;
}

void DbCalcSource::forget() {
  job_.reset("");
  haveJob_ = false;
  sys_.reset();
  formats_.clear();
  ahead_ = Ahead();
  dropSumsAhead();
  ordersAhead_.reset();
  ++serial_;  // a batch being read ahead is not taken
}

void DbCalcSource::readTogether(JobCache& j, std::string_view jobId, const JobReads& want, std::initializer_list<db::Stmt*> with) {
  const Dates d{want.from, want.to};
  db::Stmt* lines = want.lines ? linesRead(jobId, want.linesWhole) : nullptr;
  db::Stmt* ledger = want.ledger ? ledgerRead(jobId, nullptr) : nullptr;
  db::Stmt* dated = want.dated ? ledgerRead(jobId, &d) : nullptr;
  db::Stmt* orders = want.orders && !takeHeldOrders(j, jobId) ? ordersRead(jobId) : nullptr;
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

// `slim`: the caller reads only the slim columns (a job not yet read is
// read in them).
DbCalcSource::JobCache& DbCalcSource::jobLinesOf(std::string_view jobId, bool whole, bool slim) {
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

db::Stmt* DbCalcSource::linesRead(std::string_view jobId, bool whole, bool slim) {
  return query(JCCOST_Decl, "JobID", "KEYJOBCODETYPE", {txt(jobId)},
               whole ? fieldsOf(JCCOST_Decl) : slim ? slimLineFields() : lineFields());
}

void DbCalcSource::takeLines(JobCache& j, db::Stmt& st, bool whole, bool slim) {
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
const DbCalcSource::JobCache& DbCalcSource::indexedLines(std::string_view jobId, bool whole, bool slim, bool masks) {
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

// In the key's order, as the pass's rows ask for them (a batch then holds
// the jobs asked for next whatever order the names came in).
void DbCalcSource::ordersAhead(const std::vector<std::string>& jobIds) {
  ordersAhead_.reset();
  db::Connection* c = connection();
  if (!c || !db::serverDialect() || c->inTransaction() || jobIds.empty()) return;
  OrdersAhead a;
  a.conn = c->id();
  a.serial = serial_;
  for (const std::string& id : jobIds) {
    const std::string_view v = rt::clipView(id);
    if (!beyondAscii(v)) a.jobs.emplace_back(v);
  }
  std::stable_sort(a.jobs.begin(), a.jobs.end(),
                   [](const std::string& x, const std::string& y) { return nocaseCompare(x, y) < 0; });
  std::vector<std::string> unique;
  for (std::string& id : a.jobs)
    if (a.at.try_emplace(id, unique.size()).second) unique.push_back(std::move(id));
  a.jobs = std::move(unique);
  ordersAhead_ = std::move(a);
}

// The job's order lines and their orders from the batch read ahead (read
// now when the job is announced and not held); false when it is to be read
// alone: not announced, or the tables, the connection or the transaction
// state changed since.
bool DbCalcSource::takeHeldOrders(JobCache& j, std::string_view jobId) {
  if (!ordersAhead_) return false;
  OrdersAhead& a = *ordersAhead_;
  db::Connection* c = db::Connection::current();
  if (!c || c->id() != a.conn || a.serial != serial_ || c->inTransaction()) {
    ordersAhead_.reset();
    return false;
  }
  auto h = a.held.find(jobId);
  if (h == a.held.end()) {
    const auto at = a.at.find(jobId);
    if (at == a.at.end() || !readOrdersAhead(a, at->second)) return false;
    h = a.held.find(jobId);
    if (h == a.held.end()) return false;
  }
  j.orders = h->second.rows;
  j.orderHeaders = h->second.headers;
  j.haveOrderHeaders = true;
  return true;
}

// The announced jobs from `from` on (a batch of them), their order lines
// in the per-job read's order with the order each names, in one statement.
bool DbCalcSource::readOrdersAhead(OrdersAhead& a, std::size_t from) {
  a.held.clear();
  db::Connection* c = connection();
  if (!c) return false;
  if (c->id() != ordersAheadConn_) {  // the connection owns its statements
    ordersAheadRead_ = nullptr;
    ordersAheadConn_ = c->id();
  }
  const db::TableMeta& dm = PODETAIL_Decl.meta();
  const db::TableMeta& hm = POMASTER_Decl.meta();
  if (!ordersAheadRead_) {
    // Planned with the batch's ids at each run, as the ledger sums' batch.
    ordersAheadRead_ = c->prepareForValues(
        "SELECT " + columnList(dm, "d", orderLineFields()) + ", h.rowid IS NOT NULL, " +
        columnList(hm, "h", orderFields()) + " FROM " + db::quoteId(PODETAIL_Decl.table) + " AS d LEFT JOIN " +
        db::quoteId(POMASTER_Decl.table) + " AS h ON h.\"POID\" = d.\"POID\" WHERE " +
        db::nocaseExpr("d.\"JobID\"") + " = ANY(?1::text[]) ORDER BY " + orderBy(dm, "KEYJOBID", "d"));
    if (!ordersAheadRead_) return false;
  }
  const std::size_t end = std::min(a.jobs.size(), from + kOrdersAheadJobs);
  ordersAheadIds_ = "{";
  for (std::size_t i = from; i < end; ++i) {
    a.held[a.jobs[i]].rows = std::make_shared<Grouped<PODETAIL_Record>>();
    appendFoldedId(ordersAheadIds_, a.jobs[i]);
  }
  ordersAheadIds_ += '}';
  db::Stmt& st = *ordersAheadRead_;
  st.reset();
  st.bindText(1, ordersAheadIds_);
  const int found = columnCount(dm, orderLineFields());
  PODETAIL_Record r;
  POMASTER_Record header;
  // A job's rows follow each other (in the order of its folded id).
  HeldOrders* to = nullptr;
  std::string rowsOf;
  bool any = false;
  int rc;
  while ((rc = st.step()) == db::Stmt::Row) {
    r = PODETAIL_Record();
    loadRecord(st, 0, dm, orderLineFields(), &r);
    if (!any || !FoldedEqual()(rowsOf, r.JobID.view())) {
      any = true;
      rowsOf.assign(rt::clipView(r.JobID.view()));
      const auto it = a.held.find(rowsOf);
      to = it == a.held.end() ? nullptr : &it->second;
    }
    if (!to) continue;
    to->rows->rows.push_back(r);
    if (st.int64At(found) == 0) continue;
    header = POMASTER_Record();
    loadRecord(st, found + 1, hm, orderFields(), &header);
    to->headers.emplace(header.POID, header);
  }
  st.reset();
  if (rc == db::Stmt::Error) {
    a.held.clear();
    return false;
  }
  for (auto& [job, held] : a.held) group(*held.rows, [](const PODETAIL_Record& d) { return d.CostCode.view(); });
  return true;
}

// What the open commitments take of a job's order lines and their orders
// (the rest of two wide rows stay blank).
const FieldSet& DbCalcSource::orderLineFields() {
  static const FieldSet f =
      someFields(PODETAIL_Decl.meta(), {"POID", "JobID", "CostCode", "Status", "Amount", "AmountInvoiced"});
  return f;
}

const FieldSet& DbCalcSource::orderFields() {
  static const FieldSet f = someFields(POMASTER_Decl.meta(), {"POID", "IssueDate"});
  return f;
}

const DbCalcSource::HeaderedRows<PODETAIL_Record, POMASTER_Record, std::uint32_t>& DbCalcSource::orderRows() {
  static const HeaderedRows<PODETAIL_Record, POMASTER_Record, std::uint32_t> r{
      "calc|orders-of-job", PODETAIL_Decl,          POMASTER_Decl,           "POID",
      "KEYJOBID",           &JobReads::orders,      &JobCache::orders,       &JobCache::haveOrderHeaders,
      &JobCache::orderHeaders, &POMASTER_Record::POID, &orderLineFields(), &orderFields()};
  return r;
}

const DbCalcSource::HeaderedRows<JCCOD_Record, JCCOH_Record, std::int32_t>& DbCalcSource::changeOrderRows() {
  static const HeaderedRows<JCCOD_Record, JCCOH_Record, std::int32_t> r{
      "calc|change-orders-of-job", JCCOD_Decl,             JCCOH_Decl,                "COID",
      "KEYJOBCOSTCODE",            &JobReads::changeOrders, &JobCache::changeOrders, &JobCache::haveChangeOrderHeaders,
      &JobCache::changeOrderHeaders, &JCCOH_Record::COID};
  return r;
}

const DbCalcSource::HeaderedRows<APDETAIL_Record, APINV_Record, std::int32_t>& DbCalcSource::payablesLineRows() {
  // What the figures take of a line (the rest stays blank) and of its
  // invoice: the kind, and the payment date a ledger row's payables date is
  // (payablesInvoice hands the kept invoice to either).
  static const FieldSet lineFields = someFields(
      APDETAIL_Decl.meta(), {"DetailID", "InvoiceID", "DetailType", "JobID", "CodeTypeGroup", "Amount"});
  static const FieldSet invoiceFields = someFields(APINV_Decl.meta(), {"InvoiceID", "Kind", "PaymentDate"});
  static const HeaderedRows<APDETAIL_Record, APINV_Record, std::int32_t> r{
      "calc|payables-lines-of-job",   APDETAIL_Decl,
      APINV_Decl,                     "InvoiceID",
      "KEYJOBCODETYPE",               &JobReads::payablesLines,
      &JobCache::payablesLines,       &JobCache::havePayablesLineInvoices,
      &JobCache::payablesLineInvoices, &APINV_Record::InvoiceID,
      &lineFields,                    &invoiceFields,
      [](const APDETAIL_Record& d) { return d.CodeTypeGroup.view(); }};
  return r;
}

// The invoices of the current job's payables lines came with the lines
// (when they were asked for); any other is read on its own.
int DbCalcSource::payablesInvoice(std::int32_t id, APINV_Record& o) {
  if (caching_ && haveJob_ && job_.havePayablesLineInvoices) {
    const auto it = job_.payablesLineInvoices.find(id);
    if (it != job_.payablesLineInvoices.end()) {
      o = it->second;
      return 0;
    }
  }
  return first(APINV_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, o);
}

}  // namespace calc::dbread
