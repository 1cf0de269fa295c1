// The calculation's reader: the rows kept for the job in hand: budget lines, orders, change orders and the rows under them.
#include "calc/DbCalcSourceImpl.h"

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

void DbCalcSource::payablesInvoicesOfJob(std::string_view job, const Each<APINV_Record>& e) {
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
  ++serial_;  // a batch being read ahead is not taken
}

void DbCalcSource::readTogether(JobCache& j, std::string_view jobId, const JobReads& want, std::initializer_list<db::Stmt*> with) {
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

}  // namespace calc::dbread
