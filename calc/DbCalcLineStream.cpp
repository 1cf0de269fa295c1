// The calculation's reader: the walk of every job with its lines.
#include "calc/DbCalcSourceImpl.h"

namespace calc::dbread {

// Walks the jobs, alone or paired with their lines, by reading both tables in job id order and
// merging them in one pass. The pairs go to a callback or are pulled one at a time, and both ways
// run through MergedJobLines. Its lines come from a second statement on the caller's connection
// or, when lineStream allows it, from a LineStream whose own thread fetches chunks into a queue.
// Used row buffers go back to that thread, so a record handed out holds only until the next step.
void DbCalcSource::jobsAndLinesWith(const JobLine& each, const FieldNames& jobFields, const FieldNames& lineFields) {
  mergeJobsAndLines(each, namedFields(JCHEADER_Decl.meta(), jobFields, "JobID"),
                    namedFields(JCCOST_Decl.meta(), lineFields, "JobID"));
}

// No names means every field. Otherwise the result is in table order without repeats, and unknown
// names are skipped: with fields JobID, A, B and names B, X, B it is {0, 2}. `always` must be a
// field of the table, since its index is used unchecked; the merge relies on it to have JobID
// loaded.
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

db::Stmt* DbCalcSource::jobsStatement(const FieldSet& hf) {
  const db::TableMeta& hm = JCHEADER_Decl.meta();
  return statement("SELECT " + columnList(hm, "", hf) + " FROM " + db::quoteId(JCHEADER_Decl.table) + " ORDER BY " +
                   orderBy(hm, "KEYJOBID", ""));
}

void DbCalcSource::jobsWith(const Each<JCHEADER_Record>& each, const FieldNames& jobFields) {
  const db::TableMeta& hm = JCHEADER_Decl.meta();
  const FieldSet hf = namedFields(hm, jobFields, "JobID");
  db::Stmt* jobs = jobsStatement(hf);
  if (!jobs) return;
  jobs->reset();
  // One record serves every row, so a callback must copy what it wants to keep.
  JCHEADER_Record h;
  while (jobs->step() == db::Stmt::Row) {
    loadRecord(*jobs, 0, hm, hf, &h);
    each(h);
  }
  jobs->reset();
}

// Jobs and lines by two statements in the same order (job id without
// case), merged a pair at a time. Lines of jobs that sort before the job
// in hand have no job: passed over.
class DbCalcSource::MergedJobLines : public CalcSource::JobLines {
 public:
  MergedJobLines(DbCalcSource& src, const FieldSet& hf, const FieldSet& cf) : hf_(hf), cf_(cf) {
    const db::TableMeta& cm = JCCOST_Decl.meta();
    jobs_ = src.jobsStatement(hf);
    const std::string linesSql = "SELECT " + columnList(cm, "", cf) + " FROM " + db::quoteId(JCCOST_Decl.table) +
                                 " ORDER BY " + orderBy(cm, "KEYJOBCODETYPE", "");
    if (!jobs_) {
      done_ = true;
      return;
    }
    // Reset before lineStream, which may already send this statement along with its count; the
    // merge then only steps it.
    jobs_->reset();
    stream_ = src.lineStream(jobs_, linesSql, cf);
    if (!stream_) {
      lines_ = src.statement(linesSql);
      if (!lines_) {
        jobs_->reset();
        done_ = true;
        return;
      }
      lines_->reset();
    }
    line_ = nextLine();
  }
  ~MergedJobLines() override { finish(); }

  bool next(const JCHEADER_Record*& job, const JCCOST_Record*& line) override {
    if (done_) return false;
    // Moving on waits until this call because the caller's pointer leads into the buffer that
    // nextLine reuses.
    if (advance_) {
      line_ = nextLine();
      advance_ = false;
    }
    // Jobs A, B, C with lines A1, A2, C1 give (A, A1), (A, A2), (B, null), (C, C1). C1 stays in
    // line_ while B is passed.
    for (;;) {
      if (!inJob_) {
        if (jobs_->step() != db::Stmt::Row) {
          finish();
          return false;
        }
        loadRecord(*jobs_, 0, JCHEADER_Decl.meta(), hf_, &job_);
        while (line_ && nocaseCompare(line_->JobID.view(), job_.JobID.view()) < 0) line_ = nextLine();
        inJob_ = true;
        any_ = false;
      }
      job = &job_;
      if (line_ && nocaseCompare(line_->JobID.view(), job_.JobID.view()) == 0) {
        any_ = true;
        line = line_;
        advance_ = true;  // once the caller is done with it
        return true;
      }
      // Cleared before the return below too, so that the next call steps to a new job.
      inJob_ = false;
      if (!any_) {
        line = nullptr;
        return true;
      }
    }
  }

 private:
  const JCCOST_Record* nextLine() {
    if (!stream_) {
      if (lines_->step() != db::Stmt::Row) return nullptr;
      loadRecord(*lines_, 0, JCCOST_Decl.meta(), cf_, &one_);
      return &one_;
    }
    // The bound is count, not rows.size(): a reused buffer can hold old rows past it.
    while (at_ >= chunk_.count) {
      if (!stream_->take(chunk_)) return nullptr;
      at_ = 0;
    }
    return &chunk_.rows[at_++];
  }
  // Runs once, from the end of the walk or the destructor; a constructor that gave up has set
  // done_, so a null jobs_ is not touched.
  void finish() {
    if (done_) return;
    done_ = true;
    jobs_->reset();
    if (lines_) lines_->reset();
    stream_.reset();
  }

  // Copies, since the caller's sets may be temporaries gone before the first next().
  const FieldSet hf_, cf_;
  db::Stmt* jobs_ = nullptr;
  db::Stmt* lines_ = nullptr;
  std::unique_ptr<LineStream> stream_;
  LineStream::Chunk chunk_;
  std::size_t at_ = 0;
  JCHEADER_Record job_;
  JCCOST_Record one_;
  // The next line not yet passed, inside one_ or chunk_; null once the lines run out.
  const JCCOST_Record* line_ = nullptr;
  bool done_ = false, inJob_ = false, any_ = false, advance_ = false;
};

std::unique_ptr<CalcSource::JobLines> DbCalcSource::jobsAndLinesInTurn(const FieldNames& jobFields,
                                                                     const FieldNames& lineFields) {
  return std::make_unique<MergedJobLines>(*this, namedFields(JCHEADER_Decl.meta(), jobFields, "JobID"),
                                          namedFields(JCCOST_Decl.meta(), lineFields, "JobID"));
}

void DbCalcSource::mergeJobsAndLines(const JobLine& each, const FieldSet& hf, const FieldSet& cf) {
  MergedJobLines pairs(*this, hf, cf);
  const JCHEADER_Record* job = nullptr;
  const JCCOST_Record* line = nullptr;
  while (pairs.next(job, line)) each(*job, line);
}

DbCalcSource::LineStream::~LineStream() {
  {
    // Set under the lock, or the thread could test stop_, miss the wake-up and sleep on while join
    // waits.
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
  // Queued chunks are still handed out after ended_ is set.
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
  // If the company generation has changed since the stream was made, no connection is taken and
  // opening fails.
  db::Connection* c = generation_ == db::Company::generation() ? db::Connection::current() : nullptr;
  // A read-only transaction holds the cursor; its snapshot is the one
  // statement's.
  const bool good = c && c->exec("BEGIN READ ONLY") &&
                    c->exec("DECLARE tly_lines NO SCROLL CURSOR FOR " + sql_);
  {
    std::lock_guard<std::mutex> l(mu_);
    // Set on failure too, or opened() would wait forever.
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
    // At most kDepth chunks wait unread, which bounds the memory when the caller is slow.
    cv_.wait(l, [&] { return stop_ || done_.size() < kDepth; });
    if (stop_) break;
    Chunk ch;
    if (!spare_.empty()) {
      ch.rows = std::move(spare_.back());
      spare_.pop_back();
    }
    // Fetching runs unlocked so that take() can hand out chunks meanwhile.
    l.unlock();
    db::Stmt& fetch = firstFetch ? *first : *more;
    firstFetch = false;
    fetch.reset();
    int rc;
    while ((rc = fetch.step()) == db::Stmt::Row) {
      // Rows of a reused buffer are loaded over before new ones are added.
      if (ch.count == ch.rows.size()) ch.rows.emplace_back();
      loadRecord(fetch, 0, JCCOST_Decl.meta(), fields_, &ch.rows[ch.count++]);
    }
    fetch.reset();
    l.lock();
    // Only an empty fetch or an error ends the stream, not a short chunk; rows read before an
    // error are still queued.
    const bool last = rc == db::Stmt::Error || ch.count == 0;
    if (ch.count) done_.push_back(std::move(ch));
    cv_.notify_all();
    if (last) break;
  }
  ended_ = true;
  l.unlock();
  cv_.notify_all();
  // The statements go before the connection they were prepared on is closed.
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
  // 63 jobs stay with the single statement, 64 are streamed.
  const bool many = count->step() == db::Stmt::Row && count->int64At(0) >= kFewestJobs;
  count->reset();
  if (!many) return nullptr;
  auto stream = std::make_unique<LineStream>(sql, cf, db::Company::generation());
  // A stream that failed to open is destroyed here, which joins its thread.
  return stream->opened() ? std::move(stream) : nullptr;
}

}  // namespace calc::dbread
