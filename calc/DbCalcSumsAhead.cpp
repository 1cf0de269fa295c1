// The calculation's reader: the batch pass's ledger sums read ahead on a server.
#include "calc/DbCalcSourceImpl.h"

namespace calc::dbread {

// --- the batch pass's ledger sums read ahead, on a server ---------------
// The pass asks for job after job's sums, a statement and its round trip
// each. Announced, the jobs are read in batches (one statement for the
// counted rows of a batch's jobs, then one for the invoices their billing
// rows name) by threads of the reader's own, each through a connection of
// its own, and summed there while the pass works through the batches
// read before. A few jobs are read in turn, all in one batch on the
// caller's connection when the first is asked for: threads and their
// connections would cost more than they save. Not inside a transaction of
// the caller's (its rows are seen through its own connection only, and a
// batch read before one of its writes would not hold it).
void DbCalcSource::jobLedgerSumsAhead(const std::vector<std::string>& jobIds, const LedgerHint& hint,
                        const Boundary& boundary) {
  dropSumsAhead();
  ordersAhead(jobIds);
  static constexpr std::size_t kFewestJobs = 64;
  db::Connection* c = connection();
  if (!c || !db::serverDialect() || c->inTransaction() || jobIds.empty()) return;
  SumsAhead a;
  a.jobs = std::make_shared<const std::vector<std::string>>(jobIds);
  a.hint = hint;
  a.boundary = boundary;
  a.conn = c->id();
  a.serial = serial_;
  a.inTurn = jobIds.size() < kFewestJobs;
  if (!a.inTurn) {
    if (!sumsPool_) sumsPool_ = std::make_unique<SumsPool>();
    sumsPool_->start({a.jobs, hint, boundary, db::Company::generation()});
  }
  sumsAhead_ = std::move(a);
}

// The batch from the announced job `at` on, read now on this thread's
// connection; null when the read failed.
std::shared_ptr<const DbCalcSource::SumsBatch> DbCalcSource::sumsInTurn(const SumsAhead& a, std::size_t at) {
  auto b = std::make_shared<SumsBatch>();
  b->begin = at;
  b->end = std::min(a.jobs->size(), at + SumsPool::kMostJobs);
  if (!sumsReader_.read(*a.jobs, a.hint, a.boundary, *b)) return nullptr;
  return b;
}

bool DbCalcSource::sameHint(const LedgerHint& a, const LedgerHint& b) {
  return a.dates == b.dates && a.from == b.from && a.to == b.to && a.periods == b.periods &&
         a.fpFrom == b.fpFrom && a.fpTo == b.fpTo;
}

// The job's sums from the batches read ahead, when it is the announced
// job asked for next; false when it is to be read alone (any other
// order ends the reading ahead).
bool DbCalcSource::heldSums(std::string_view job, const LedgerHint& hint, const Boundary& boundary, const LedgerRow& billing,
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
    a.batch = a.inTurn ? sumsInTurn(a, at) : sumsPool_->take();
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

void DbCalcSource::dropSumsAhead() {
  sumsAhead_.reset();
  if (sumsPool_) sumsPool_->drop();
}

// False when a read failed.
bool DbCalcSource::SumsReader::read(const std::vector<std::string>& jobIds, const LedgerHint& hint, const Boundary& boundary,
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
    if (beyondAscii(id) || !out.jobs.try_emplace(std::string(id)).second) continue;
    appendFoldedId(ids_, id);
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

DbCalcSource::SumsPool::SumsPool() {
  for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { run(); });
}

DbCalcSource::SumsPool::~SumsPool() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void DbCalcSource::SumsPool::start(Request r) {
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

void DbCalcSource::SumsPool::drop() {
  std::lock_guard<std::mutex> l(mu_);
  ++chain_;
  done_.clear();
  request_.reset();
}

// The next batch in order, once read; null past the last or when its
// read failed.
std::shared_ptr<const DbCalcSource::SumsBatch> DbCalcSource::SumsPool::take() {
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

void DbCalcSource::SumsPool::run() {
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

}  // namespace calc::dbread
