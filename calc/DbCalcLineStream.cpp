// The calculation's reader: the walk of every job with its lines.
#include "calc/DbCalcSourceImpl.h"

namespace calc::dbread {

void DbCalcSource::jobsAndLinesWith(const JobLine& each, const FieldNames& jobFields, const FieldNames& lineFields) {
  mergeJobsAndLines(each, namedFields(JCHEADER_Decl.meta(), jobFields, "JobID"),
                    namedFields(JCCOST_Decl.meta(), lineFields, "JobID"));
}

FieldSet DbCalcSource::namedFields(const db::TableMeta& m, const FieldNames& names, const char* always) {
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

void DbCalcSource::mergeJobsAndLines(const JobLine& each, const FieldSet& hf, const FieldSet& cf) {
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

DbCalcSource::LineStream::~LineStream() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

// False when the cursor could not be opened: nothing was read.
bool DbCalcSource::LineStream::opened() {
  std::unique_lock<std::mutex> l(mu_);
  cv_.wait(l, [&] { return started_; });
  return opened_;
}

// The next chunk, once fetched (what `out` held is used again); false
// past the last (or where a fetch failed: the rows end there, as a
// statement's would).
bool DbCalcSource::LineStream::take(Chunk& out) {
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

void DbCalcSource::LineStream::run() {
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

// The stream of the view's lines, on a server outside a transaction of the
// caller's (its changes are seen through its own connection only) and
// over jobs enough to gain from it; else null (the lines are then one
// statement on this connection).
std::unique_ptr<DbCalcSource::LineStream> DbCalcSource::lineStream(db::Stmt* jobs, const std::string& sql, const FieldSet& cf) {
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

}  // namespace calc::dbread
