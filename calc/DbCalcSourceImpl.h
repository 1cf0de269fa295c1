#pragma once
// The calculation's reader over the current company's tables, shared by the
// files that define its members, one responsibility each:
//   DbCalcSource.cpp: opening, the read transaction, single rows and the statement cache.
//   DbCalcLedger.cpp: a job's ledger rows and the sums read of them.
//   DbCalcJobRows.cpp: the rows kept for the job in hand: budget lines, orders, change orders and the rows under them.
//   DbCalcLineStream.cpp: the walk of every job with its lines.
//   DbCalcSumsAhead.cpp: the batch pass's ledger sums read ahead on a server.
//   DbCalcReadAhead.cpp: jobs read ahead on a server by threads of their own.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "calc/CalcSource.h"
#include "calc/DbCalcColumns.h"
#include "calc/EntryMask.h"
#include "data/tables/ARRCPT.h"
#include "data/tables/JCCOSTALIAS.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/FileDecl.h"
#include "db/FileManager.h"
#include "db/ReadBatch.h"
#include "rt/Errors.h"

namespace calc::dbread {

class DbCalcSource : public CalcSource {
 public:
  void open() override;
  void close() override;
  void refresh() override { forget(); }

  // A read transaction, unless the caller is inside one of its own. It
  // starts with the calculation's first statement: a calculation served
  // from what is kept sends none (on a server each is a round trip).
  void beginReads() override { wantReads_ = true; }
  void endReads() override;
  int systems(SYSTEMS_Record& o) override;
  const SYSTEMS_Record* keptSystems() override;
  const JCCOST_Record* keptBudgetLine(std::string_view id, int& rc) override;
  const JCCOST_Record* keptBudgetLineByMask(std::string_view job, std::string_view mask, int& rc) override;
  std::span<const JCCOST_Record> keptLinesOf(std::string_view job, bool& kept, bool slim) override;
  const JCLIMITS_Record* keptFormat(std::uint32_t id, int& rc) override;
  int jobFigures(std::string_view id, JCHEADER_Record& o) override {
    return first(JCHEADER_Decl, "JobID", "KEYJOBID", {txt(id)}, o, &jobFigureFields());
  }
  int budgetLine(std::string_view id, JCCOST_Record& o) override;
  int budgetLineAlone(std::string_view id, JCCOST_Record& o) override {
    return first(JCCOST_Decl, "RecordID", "KEYRECORDID", {txt(id)}, o);
  }
  int budgetLineByMask(std::string_view job, std::string_view mask, JCCOST_Record& o) override;
  int format(std::uint32_t id, JCLIMITS_Record& o) override;
  int job(std::string_view id, JCHEADER_Record& o) override {
    return first(JCHEADER_Decl, "JobID", "KEYJOBID", {txt(id)}, o);
  }
  int changeOrderHeader(std::int32_t id, JCCOH_Record& o) override;
  int purchaseOrder(std::uint32_t id, POMASTER_Record& o) override;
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
  int payablesInvoice(std::int32_t id, APINV_Record& o) override;
  int invoicePayment(std::int32_t id, APINVPMT_Record& o) override {
    if (const Payments* p = heldPayments())
      if (const auto it = p->byRecord.find(id); it != p->byRecord.end()) {
        if (!it->second) return rt::kRecordNotFound;
        o = *it->second;
        return 0;
      }
    return first(APINVPMT_Decl, "RecordID", "KEYRECORDID", {num(id)}, o);
  }
  int payrollTransaction(std::int32_t id, PRTRANS_Record& o) override {
    return first(PRTRANS_Decl, "TransID", "KEYTRANSID", {num(id)}, o);
  }
  int receivablesInvoice(std::uint32_t id, ARINV_Record& o) override {
    return first(ARINV_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, o);
  }
  void ledgerOfLine(std::string_view id, const Each<GLTRANS_Record>& e) override;
  void ledgerOfLineDated(std::string_view id, rt::Date from, rt::Date to, const Each<GLTRANS_Record>& e) override;
  bool lineWindowSums(std::string_view id, const SumsWindow& w, WindowSums& out) override;
  void ledgerOfJob(std::string_view job, const Each<GLTRANS_Record>& e) override {
    all(GLTRANS_Decl, "JobID", "KEYJOBID", {txt(job)}, e, &ledgerFields());
  }
  void jobBillingRows(std::string_view job, const LedgerRow& each) override;
  void jobsBillingRows(const std::vector<std::string>& jobIds,
                       const std::function<void(std::size_t, const GLTRANS_Record&, const ARINV_Record*)>& each) override;
  void jobLedgerForBatch(std::string_view job, const LedgerHint& hint, const LedgerRow& each,
                         const Each<GLTRANS_Record>& outside) override;
  void jobLedgerSums(std::string_view job, const LedgerHint& hint, const Boundary& boundary, const LedgerRow& billing,
                     const std::function<void(const LineSums&)>& lines) override;

  // The columns of the batch pass's summed ledger read, in this order.
  enum { cJob, cCode, cCostCode, cType, cGroup, cJournal, cDate, cPeriod, cCD, cAmount, cQty, cInvoice, cBilling };
  static const FieldSet& sumsFields();

  // A job's counted ledger rows as the batch pass takes them, row by row
  // from the summed read: a billing row is loaded as a record, a cost row
  // summed exactly into its line in scaled whole numbers.
  class RowSums {
   public:
    RowSums(const LedgerHint& hint, const Boundary& boundary);
    bool add(db::Stmt& st, GLTRANS_Record& g);

    // Each line once, in the order of its first row.
    template <class Each>
    void each(Each&& e) {
      for (Acc& a : acc_) {
        a.sums.cost = rt::Decimal::fromRaw(a.cost, amountScale_);
        a.sums.labour = rt::Decimal::fromRaw(a.labour, amountScale_);
        a.sums.burden = rt::Decimal::fromRaw(a.burden, amountScale_);
        a.sums.throughBoundary = rt::Decimal::fromRaw(a.through, amountScale_);
        a.sums.quantity = rt::Decimal::fromRaw(a.quantity, qtyScale_);
        e(a.sums);
      }
    }

   private:
    struct Acc {
      LineSums sums;
      std::int64_t cost = 0, labour = 0, burden = 0, through = 0;
      rt::int128 quantity = 0;  // at the column's scale
    };
    LedgerHint hint_;
    Boundary boundary_;
    int amountScale_ = 0, qtyScale_ = 0;
    std::vector<Acc> acc_;
    std::unordered_map<std::string, std::size_t> byLine_;
    std::string key_, lastKey_;
    std::size_t last_ = static_cast<std::size_t>(-1);
  };
  void jobLedgerSumsAhead(const std::vector<std::string>& jobIds, const LedgerHint& hint,
                          const Boundary& boundary) override;
  db::Stmt* jobInvoicesRead(std::string_view job);
  void linesOfJob(std::string_view job, const Each<JCCOST_Record>& e) override;
  void changeOrderLines(std::string_view job, std::string_view mask, const Each<JCCOD_Record>& e) override;
  void purchaseOrderLines(std::string_view job, std::string_view mask, const Each<PODETAIL_Record>& e) override;
  void timesheetLines(std::string_view job, std::string_view mask, const Each<PRTIMDET_Record>& e) override {
    all(PRTIMDET_Decl, "JobID,CostCode", "KEYJOBCODETYPE", {txt(job), txt(mask)}, e);
  }
  void unpostedInvoices(std::string_view job, std::string_view mask, const Each<APINVB_Record>& e) override {
    all(APINVB_Decl, "JobID,CodeTypeGroup", "KEYJOBCODE", {txt(job), txt(mask)}, e);
  }
  void unpostedLines(std::string_view job, std::string_view mask, const Each<APDETB_Record>& e) override {
    all(APDETB_Decl, "JobID,CodeTypeGroup", "KEYJOBCODETYPE", {txt(job), txt(mask)}, e);
  }
  void payablesInvoicesOfJob(std::string_view job, const Each<APINV_Record>& e) override;
  void payablesInvoicesOfCode(std::string_view job, std::string_view mask, const Each<APINV_Record>& e) override;
  void invoicePayments(std::int32_t id, const Each<APINVPMT_Record>& e) override {
    if (heldRows(&Payments::ofInvoice, id, e)) return;
    all(APINVPMT_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, e);
  }
  void invoiceLines(std::int32_t id, const Each<APDETAIL_Record>& e) override {
    if (heldRows(&Payments::linesOfInvoice, id, e)) return;
    all(APDETAIL_Decl, "InvoiceID", "KEYINVOICEID", {num(id)}, e);
  }
  void linePayments(std::int32_t id, const Each<APDETPMT_Record>& e) override {
    if (heldRows(&Payments::ofLine, id, e)) return;
    all(APDETPMT_Decl, "DetailID", "KEYDETAILID", {num(id)}, e);
  }
  void payablesLines(std::string_view job, std::string_view mask, const Each<APDETAIL_Record>& e) override {
    if (caching_) return walkGrouped(jobHeadered(job, payablesLineRows()).payablesLines, mask, e);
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
  void jobsAndLinesWith(const JobLine& each, const FieldNames& jobFields, const FieldNames& lineFields) override;
  // The jobs' statement alone (not while a walk in turn is open: it is
  // that walk's statement).
  void jobsWith(const Each<JCHEADER_Record>& each, const FieldNames& jobFields) override;
  std::unique_ptr<JobLines> jobsAndLinesInTurn(const FieldNames& jobFields, const FieldNames& lineFields) override;
 private:
  static FieldSet namedFields(const db::TableMeta& m, const FieldNames& names, const char* always);
  void mergeJobsAndLines(const JobLine& each, const FieldSet& hf, const FieldSet& cf);
  db::Stmt* jobsStatement(const FieldSet& hf);
  class MergedJobLines;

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
    ~LineStream();
    bool opened();
    bool take(Chunk& out);
   private:
    void run();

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
  std::unique_ptr<LineStream> lineStream(db::Stmt* jobs, const std::string& sql, const FieldSet& cf);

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
  static std::string folded(std::string_view s);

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
    bool inTurn = false;  // batches read on the caller's connection when reached, not by the pool
  };
  static bool sameHint(const LedgerHint& a, const LedgerHint& b);
  std::shared_ptr<const SumsBatch> sumsInTurn(const SumsAhead& a, std::size_t at);
  bool heldSums(std::string_view job, const LedgerHint& hint, const Boundary& boundary, const LedgerRow& billing,
                const std::function<void(const LineSums&)>& lines);
  void dropSumsAhead();

  // Reads batches of announced jobs through the calling thread's
  // connection, with statements of its own; one reader a thread.
  class SumsReader {
   public:
    bool read(const std::vector<std::string>& jobIds, const LedgerHint& hint, const Boundary& boundary,
              SumsBatch& out);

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
    SumsPool();
    ~SumsPool();
    void start(Request r);
    void drop();
    std::shared_ptr<const SumsBatch> take();

   private:
    bool allAsked() const { return nextJob_ >= request_->jobs->size(); }
    void run();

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
  static void bindLedgerRange(db::Stmt& st, const std::string& lo, const std::string& hi, const Dates* dates);
  // A line's window sums in whole units of the columns' scales.
  struct RawSums {
    rt::int128 billings = 0, cost = 0, quantity = 0, changeOrderCost = 0, changeOrderQuantity = 0, labour = 0,
               burden = 0;
    int amountScale = 0, quantityScale = 0;
  };
  // By folded subsidiary code (owned keys; found by any spelling).
  using LineSumsMap = std::unordered_map<std::string, RawSums, FoldedHash, FoldedEqual>;
  static bool sameWindow(const SumsWindow& a, const SumsWindow& b);

  // What the paid-versus-unpaid figures read under the job's payables: the
  // lines of its retention invoices, the payments of its subcontract
  // invoices and of its distribution lines, and the invoice payments those
  // name; each id asked for has its entry, found or not.
  struct Payments {
    std::unordered_map<std::int32_t, std::vector<APDETAIL_Record>> linesOfInvoice;
    std::unordered_map<std::int32_t, std::vector<APINVPMT_Record>> ofInvoice;
    std::unordered_map<std::int32_t, std::vector<APDETPMT_Record>> ofLine;
    std::unordered_map<std::int32_t, std::optional<APINVPMT_Record>> byRecord;
  };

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
    std::shared_ptr<const Grouped<APINV_Record>> payables;   // the job's payables invoices, by code, type and group
    std::shared_ptr<const Grouped<APDETAIL_Record>> payablesLines;  // by code, type and group
    bool haveOrderHeaders = false, haveChangeOrderHeaders = false, havePayablesLineInvoices = false;
    std::unordered_map<std::uint32_t, POMASTER_Record> orderHeaders;    // of the job's order lines
    std::unordered_map<std::int32_t, JCCOH_Record> changeOrderHeaders;  // of the job's change-order lines
    std::unordered_map<std::int32_t, APINV_Record> payablesLineInvoices;  // of the job's payables lines
    std::shared_ptr<const Payments> payments;

    void reset(std::string_view id) {
      job = folded(id);
      haveLines = linesIndexed = masksIndexed = haveOrderHeaders = haveChangeOrderHeaders = false;
      havePayablesLineInvoices = false;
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
      payablesLines.reset();
      orderHeaders.clear();
      changeOrderHeaders.clear();
      payablesLineInvoices.clear();
      payments.reset();
    }
  };
  // The job's payments, read at once (a few statements) when first asked for.
  const Payments& jobPayments(std::string_view job);
  // The kept payments of the job in hand, when the figures of its lines ask.
  const Payments* heldPayments();
  // Walks the held rows of `id` (false: not held, read them).
  template <class R>
  bool heldRows(std::unordered_map<std::int32_t, std::vector<R>> Payments::*rows, std::int32_t id, const Each<R>& e) {
    const Payments* p = heldPayments();
    if (!p) return false;
    const auto it = (p->*rows).find(id);
    if (it == (p->*rows).end()) return false;
    const std::shared_ptr<const Payments> hold = job_.payments;
    for (const R& r : it->second) e(r);
    return true;
  }
  static void walkLedger(const std::shared_ptr<const Ledger>& ledger, std::string_view id,
                         const Each<GLTRANS_Record>& e);

  template <class R>
  static void walkGrouped(const std::shared_ptr<const Grouped<R>>& group, std::string_view code, const Each<R>& e) {
    if (!group) return;
    const std::shared_ptr<const Grouped<R>> hold = group;
    auto it = hold->byCode.find(code);
    if (it == hold->byCode.end()) return;
    for (std::size_t i : it->second) e(hold->rows[i]);
  }
  void forget();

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
  std::uint64_t connectionId();

  // The reads of a job the calculation asked for.
  struct JobReads {
    bool lines = false, linesWhole = false, ledger = false, dated = false, orders = false, changeOrders = false;
    bool payablesLines = false;  // read on their own when asked, never together
    rt::Date from = 0, to = 0;  // the dated ledger's window
    bool sums = false;
    SumsWindow sumsWindow;
  };
  void readTogether(JobCache& j, std::string_view jobId, const JobReads& want, std::initializer_list<db::Stmt*> with);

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
  static bool serves(const JobReads& held, const JobReads& want);
  bool takeAhead(std::string_view jobId, bool forward);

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
  void readAhead(std::string_view jobId, const JobReads& want);
  static JobCache* heldJob(std::vector<JobCache>& jobs, std::string_view id, std::size_t& from);
  static std::string paddedJob(std::string_view folded);
  static void setLedger(JobCache& j, std::shared_ptr<const Ledger> ledger, const Dates* dates);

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
    bool read(std::string_view jobId, std::int64_t most, const JobReads& want, AheadBatch& out);
    bool batchEnd(std::string_view jobId, std::int64_t most, std::optional<std::string>& end);
    void warm();
    bool readLines(std::string_view jobId, std::int64_t most, const JobReads& want, AheadBatch& out,
                   const std::string* until = nullptr);
    bool readRest(const JobReads& want, AheadBatch& out);
   private:
    // Each read works through the thread's connection as it was when the
    // read began: asked for again inside the read, the connection would be
    // replaced once the company was opened again meanwhile, and the
    // statements the read already holds freed with the old one.
    bool begin();
    bool row(db::Stmt& st);
    db::Stmt* kept(const char* shape);
    db::Stmt* keep(const char* shape, const std::string& sql, bool forValues = false, bool streamed = false);
    db::Stmt* ledgerRead(const std::vector<JobCache>& jobs, const Dates* dates);
    static void codeRange(const std::vector<JobCache>& jobs, std::string& lo, std::string& hi);
    db::Stmt* sumsRead(const std::vector<JobCache>& jobs, const SumsWindow& w);
    void takeLedger(std::vector<JobCache>& jobs, db::Stmt& st, const Dates* dates);
    db::Stmt* jobRangeRead(const std::vector<JobCache>& jobs, const char* shape, const db::FileDecl& dd,
                           const FieldSet& df, const db::FileDecl& hd, const FieldSet& hf, const char* link,
                           const char* key);
    db::Stmt* ordersRead(const std::vector<JobCache>& jobs);
    db::Stmt* changeOrdersRead(const std::vector<JobCache>& jobs);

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
    void takeOrders(std::vector<JobCache>& jobs, db::Stmt& st);
    void takeChangeOrders(std::vector<JobCache>& jobs, db::Stmt& st);

    const FieldSet lineAll_, orderAll_, orderHeadAll_, changeAll_, changeHeadAll_;
    db::Connection* at_ = nullptr;  // the connection of the read in hand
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
    AheadPool();
    ~AheadPool();
    void start(Request r);
    void drop();
    std::optional<Done> take();
   private:
    void run();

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
  JobCache& jobLinesOf(std::string_view jobId, bool whole, bool slim = false);
  db::Stmt* linesRead(std::string_view jobId, bool whole, bool slim = false);
  void takeLines(JobCache& j, db::Stmt& st, bool whole, bool slim = false);
  const JobCache& indexedLines(std::string_view jobId, bool whole, bool slim = false, bool masks = false);
  std::shared_ptr<const Ledger> jobLedger(std::string_view jobId, const Dates* dates);
  std::shared_ptr<const LineSumsMap> jobSums(std::string_view jobId, const SumsWindow& w);

  // Where takeSums finds each value in a row of the sums' statement (which
  // tests the rows' posting, ledger and dates itself).
  struct SumsColumns {
    int period = -1, code = -1, type = -1, codid = -1, creditDebit = -1, amount = -1, quantity = -1, billing = -1;
  };
  static SumsColumns sumsColumnsOf(const FieldSet& fields);
  static const FieldSet& sumsFields(bool periods);
  static const SumsColumns& ownSumsColumns(bool periods);
  static std::string sumsSql(bool periods, bool indexedBy = false);
  static std::shared_ptr<const LineSumsMap> takeSums(JobCache& j, db::Stmt& st, const SumsWindow& w,
                                                     bool* failed = nullptr);
  db::Stmt* sumsRead(std::string_view jobId, const SumsWindow& w);
  db::Stmt* ledgerRead(std::string_view jobId, const Dates* dates);
  std::shared_ptr<const Ledger> takeLedger(JobCache& j, db::Stmt& st, const Dates* dates);
  void spare(std::shared_ptr<const Ledger>& ledger);
  std::shared_ptr<const Ledger> keepLedger(JobCache& j, std::shared_ptr<const Ledger> ledger, const Dates* dates);
  static void indexLedger(Ledger& l);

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
    // What groups the detail rows (null: the row's cost code).
    std::string_view (*groupedBy)(const D&) = nullptr;
  };
  static const FieldSet& orderLineFields();
  static const FieldSet& orderFields();
  static const HeaderedRows<PODETAIL_Record, POMASTER_Record, std::uint32_t>& orderRows();
  static const HeaderedRows<JCCOD_Record, JCCOH_Record, std::int32_t>& changeOrderRows();
  // The job's payables distribution lines by their code, type and group,
  // with their invoices: the paid-versus-unpaid figures ask for each line's
  // (its kind).
  static const HeaderedRows<APDETAIL_Record, APINV_Record, std::int32_t>& payablesLineRows();
  // The job's payables invoices, read once a job.
  std::shared_ptr<const Grouped<APINV_Record>> jobInvoices(std::string_view job);

  const JobCache& jobOrders(std::string_view jobId) {
    JobCache& j = jobOf(jobId);
    if (!j.orders) takeHeldOrders(j, jobId);
    return jobHeadered(jobId, orderRows());
  }
  // The order lines of the jobs the batch pass names for its ledger sums
  // (a date window then asks for each job's open orders), read on a server
  // a batch of jobs a statement (on the caller's connection, outside a
  // transaction of its own) when the first of them is asked for; kept until
  // the next batch is read.
  struct HeldOrders {
    std::shared_ptr<Grouped<PODETAIL_Record>> rows;
    std::unordered_map<std::uint32_t, POMASTER_Record> headers;
  };
  struct OrdersAhead {
    std::vector<std::string> jobs;  // as announced, ids beyond ASCII left out (read alone)
    std::unordered_map<std::string, std::size_t, FoldedHash, FoldedEqual> at;  // each job's first place
    std::uint64_t conn = 0, serial = 0;
    std::unordered_map<std::string, HeldOrders, FoldedHash, FoldedEqual> held;  // the last batch's jobs
  };
  static constexpr std::size_t kOrdersAheadJobs = 256;
  void ordersAhead(const std::vector<std::string>& jobIds);
  bool takeHeldOrders(JobCache& j, std::string_view jobId);
  bool readOrdersAhead(OrdersAhead& a, std::size_t from);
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
    group(*rows, [&r](const D& d) -> std::string_view {
      if constexpr (requires { d.CostCode; })
        if (!r.groupedBy) return d.CostCode.view();
      return r.groupedBy(d);
    });
    j.*r.rows = rows;
    return j;
  }
  db::Connection* connection();
  void startReads(db::Connection& c);
  db::Stmt* statement(const std::string& sql);
  db::Stmt* cached(const std::string& shape);
  db::Stmt* prepareQuery(const std::string& shape, const db::FileDecl& d, const std::string& where,
                             const char* keyName, const FieldSet& fields);
  db::Stmt* query(const db::FileDecl& d, const std::string& where, const char* keyName,
                      std::initializer_list<Bind> binds, const FieldSet& fields);
  const FieldSet& fieldsOf(const db::FileDecl& d);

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
  SumsReader sumsReader_;  // this thread's, for batches read in turn
  std::optional<OrdersAhead> ordersAhead_;
  std::uint64_t ordersAheadConn_ = 0;
  db::Stmt* ordersAheadRead_ = nullptr;
  std::string ordersAheadIds_;  // bound by reference: outlives the statement's run
  std::uint64_t serial_ = 0;
  std::size_t lastLedgerRows_ = 0;  // rows of the last job's ledger read: the next one's room
  std::shared_ptr<Ledger> spareLedger_;  // a ledger no longer kept, its rows to be loaded again
};

}  // namespace calc::dbread
