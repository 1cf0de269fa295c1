// The calculation's reader: jobs read ahead on a server by threads of their own.
#include "calc/DbCalcSourceImpl.h"

namespace calc::dbread {

// What `held` was read with serves `want`.
bool DbCalcSource::serves(const JobReads& held, const JobReads& want) {
  if (want.lines && (!held.lines || (want.linesWhole && !held.linesWhole))) return false;
  if (want.dated && (!held.dated || held.from != want.from || held.to != want.to)) return false;
  if (want.sums && !want.dated && (!held.sums || !sameWindow(held.sumsWindow, want.sumsWindow))) return false;
  return (!want.ledger || held.ledger) && (!want.orders || held.orders) &&
         (!want.changeOrders || held.changeOrders);
}

// Moves the job's rows from the batch into job_; reads a new batch when
// the last is used up and the walk goes forward.
bool DbCalcSource::takeAhead(std::string_view jobId, bool forward) {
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

// The next jobs from `jobId` on: their lines (at most a.rows, whole jobs
// only), then their ledger rows, orders and change orders together. The
// next batch read ahead serves when it holds every job from `jobId` on;
// else the batches ahead are dropped and read again from here.
void DbCalcSource::readAhead(std::string_view jobId, const JobReads& want) {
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
DbCalcSource::JobCache* DbCalcSource::heldJob(std::vector<JobCache>& jobs, std::string_view id, std::size_t& from) {
  while (from < jobs.size() && nocaseCompare(jobs[from].job, id) < 0) ++from;
  return from < jobs.size() && FoldedEqual()(jobs[from].job, id) ? &jobs[from] : nullptr;
}

// A job's ledger codes begin with its id padded to ten (ASCII lower case).
std::string DbCalcSource::paddedJob(std::string_view folded) {
  std::string p(folded.substr(0, std::min<std::size_t>(10, folded.size())));
  p.resize(10, ' ');
  for (char& c : p) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return p;
}

void DbCalcSource::setLedger(JobCache& j, std::shared_ptr<const Ledger> ledger, const Dates* dates) {
  if (dates) {
    j.dated = std::move(ledger);
    j.datedFrom = dates->from;
    j.datedTo = dates->to;
  } else {
    j.ledger = std::move(ledger);
  }
}

// False when a read failed (what `out` holds is then not whole).
bool DbCalcSource::AheadReader::read(std::string_view jobId, std::int64_t most, const JobReads& want, AheadBatch& out) {
  return readLines(jobId, most, want, out) && readRest(want, out);
}

// Where a batch of at most `most` lines from `jobId` on ends: the job of
// its last line (which may go on past it, so the next batch starts
// there), none when fewer lines follow. One narrow read, so that the
// next batch can be read while this one's lines are.
bool DbCalcSource::AheadReader::batchEnd(std::string_view jobId, std::int64_t most, std::optional<std::string>& end) {
  failed_ = false;
  end.reset();
  if (!begin()) return false;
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
void DbCalcSource::AheadReader::warm() {
  std::optional<std::string> end;
  batchEnd("", 1, end);
}

// The batch's lines, its jobs and where the lines go on; with `until`
// (from batchEnd) the lines of the jobs before it.
bool DbCalcSource::AheadReader::readLines(std::string_view jobId, std::int64_t most, const JobReads& want, AheadBatch& out,
               const std::string* until) {
  failed_ = false;
  out = AheadBatch();
  if (!begin()) return false;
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
bool DbCalcSource::AheadReader::readRest(const JobReads& want, AheadBatch& out) {
  failed_ = false;
  std::vector<JobCache>& jobs = out.jobs;
  if (jobs.empty()) return true;
  if (!begin()) return false;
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

bool DbCalcSource::AheadReader::row(db::Stmt& st) {
  const int rc = st.step();
  if (rc == db::Stmt::Error) failed_ = true;
  return rc == db::Stmt::Row;
}

bool DbCalcSource::AheadReader::begin() {
  at_ = db::Connection::current();
  if (!at_) return false;
  // The connection owns its statements: those of another are gone.
  if (at_->id() != conn_) {
    shapes_.clear();
    conn_ = at_->id();
  }
  return true;
}

db::Stmt* DbCalcSource::AheadReader::kept(const char* shape) {
  if (!at_) return nullptr;
  auto it = shapes_.find(shape);
  return it == shapes_.end() ? nullptr : it->second;
}

// `forValues`: a range read that a server plans with its bounds at each
// run (a batch's range holds a few hundred jobs' rows, which a plan made
// without the bounds cannot tell from the whole table).
// `streamed`: a batch's lines, made into records while the server is
// still sending them (and without a result built around them).
db::Stmt* DbCalcSource::AheadReader::keep(const char* shape, const std::string& sql, bool forValues, bool streamed) {
  db::Connection* c = at_;
  db::Stmt* st = !c         ? nullptr
                 : streamed ? c->prepareStreamed(sql)
                            : (forValues ? c->prepareForValues(sql) : c->prepare(sql));
  if (st) shapes_[shape] = st;
  return st;
}

// The ledger rows of the held jobs: their codes' range from the lowest
// padded job id to the highest, with the per-job read's order and window.
db::Stmt* DbCalcSource::AheadReader::ledgerRead(const std::vector<JobCache>& jobs, const Dates* dates) {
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

void DbCalcSource::AheadReader::codeRange(const std::vector<JobCache>& jobs, std::string& lo, std::string& hi) {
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
db::Stmt* DbCalcSource::AheadReader::sumsRead(const std::vector<JobCache>& jobs, const SumsWindow& w) {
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

void DbCalcSource::AheadReader::takeLedger(std::vector<JobCache>& jobs, db::Stmt& st, const Dates* dates) {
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
db::Stmt* DbCalcSource::AheadReader::jobRangeRead(const std::vector<JobCache>& jobs, const char* shape, const db::FileDecl& dd,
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

db::Stmt* DbCalcSource::AheadReader::ordersRead(const std::vector<JobCache>& jobs) {
  return jobRangeRead(jobs, "orders", PODETAIL_Decl, orderAll_, POMASTER_Decl, orderHeadAll_, "POID",
                      "KEYJOBID");
}

db::Stmt* DbCalcSource::AheadReader::changeOrdersRead(const std::vector<JobCache>& jobs) {
  return jobRangeRead(jobs, "change-orders", JCCOD_Decl, changeAll_, JCCOH_Decl, changeHeadAll_, "COID",
                      "KEYJOBCOSTCODE");
}

void DbCalcSource::AheadReader::takeOrders(std::vector<JobCache>& jobs, db::Stmt& st) {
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

void DbCalcSource::AheadReader::takeChangeOrders(std::vector<JobCache>& jobs, db::Stmt& st) {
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

DbCalcSource::AheadPool::AheadPool() {
  for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { run(); });
}

DbCalcSource::AheadPool::~AheadPool() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// Batches from `r` on, each from where the one before ended (any asked
// for before are dropped).
void DbCalcSource::AheadPool::start(Request r) {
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

void DbCalcSource::AheadPool::drop() {
  std::lock_guard<std::mutex> l(mu_);
  ++chain_;
  done_.clear();
  pending_.reset();
  taken_ = end_ = 0;
}

// The next batch in order, once read; none past the last.
std::optional<DbCalcSource::AheadPool::Done> DbCalcSource::AheadPool::take() {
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

void DbCalcSource::AheadPool::run() {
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

}  // namespace calc::dbread
