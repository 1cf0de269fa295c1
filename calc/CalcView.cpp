#include "calc/CalcView.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

#include "calc/BudgetLineCalc.h"
#include "calc/EntryMask.h"
#include "calc/PercentComplete.h"
#include "rt/Errors.h"
#include "rt/MapBinder.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"

// Field lists of the rows the filters read.
TLY_ROW_FIELDS(JCHEADER_Record, TLY_FIELDS_JCHEADER)
TLY_ROW_FIELDS(JCCOST_Record, TLY_FIELDS_JCCOST)
TLY_ROW_FIELDS(GLTRANS_Record, TLY_FIELDS_GLTRANS)
TLY_ROW_FIELDS(PODETAIL_Record, TLY_FIELDS_PODETAIL)
TLY_ROW_FIELDS(POMASTER_Record, TLY_FIELDS_POMASTER)
TLY_ROW_FIELDS(PRTIMDET_Record, TLY_FIELDS_PRTIMDET)
TLY_ROW_FIELDS(APINVB_Record, TLY_FIELDS_APINVB)
TLY_ROW_FIELDS(ARINVB_Record, TLY_FIELDS_ARINVB)

namespace calc {

using rt::Decimal;

namespace {

// A filter compiled once over a row buffer and values bound by name; the job
// id, entry mask and dates are never pasted into the text, so no value can
// change what the filter tests.
class BoundFilter {
 public:
  BoundFilter(const std::string& text, const rt::Binder& binder) {
    std::string err;
    expr_ = rt::Expression::compile(text, binder, err);
  }
  bool ok() const { return expr_ != nullptr; }
  bool test() const { return expr_ && expr_->test(); }

 private:
  std::unique_ptr<rt::Expression> expr_;
};

// Passes names on to the binder behind it and keeps the prefixed ones
// ("JCC:Budget[3]" as JCC and Budget), so that only named fields are read.
class NameRecorder : public rt::Binder {
 public:
  explicit NameRecorder(const rt::Binder& inner) : inner_(inner) {}
  bool bind(std::string_view name, rt::Getter& out) const override {
    note(name);
    return inner_.bind(name, out);
  }
  bool bindRef(std::string_view name, rt::BoundRef& out) const override {
    note(name);
    return inner_.bindRef(name, out);
  }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  void note(std::string_view name) const {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return;
    std::string prefix = rt::UPPER(rt::clipView(name.substr(0, colon)));
    std::string_view field = name.substr(colon + 1);
    field = field.substr(0, field.find('['));
    fields_.emplace_back(prefix, std::string(rt::clipView(field)));
  }
  const rt::Binder& inner_;
  mutable std::vector<std::pair<std::string, std::string>> fields_;
};

bool sameText(std::string_view a, std::string_view b) { return rt::compareText(a, b) == 0; }

}  // namespace

// The pass's rows in blocks: the first from the heap (a small company's
// rows fit in memory the heap already has), the others pages of their own.
// Handing the rows on frees each block once its rows are passed, so that a
// caller copying them into a queue or a vector holds them about once, not
// twice (once in the pass's list, once in the copy) at the end of the pass.
class RowBlocks {
 public:
  RowBlocks() = default;
  RowBlocks(const RowBlocks&) = delete;
  RowBlocks& operator=(const RowBlocks&) = delete;
  ~RowBlocks() { clear(); }

  std::size_t size() const { return size_; }
  CalcViewRow& operator[](std::size_t i) { return *place(i); }
  const CalcViewRow& operator[](std::size_t i) const { return *place(i); }
  CalcViewRow& back() { return (*this)[size_ - 1]; }
  void push_back(const CalcViewRow& r) {
    if (size_ == 0) {
      blocks_.push_back(static_cast<CalcViewRow*>(::operator new(kFirst * sizeof(CalcViewRow))));
    } else if (size_ >= kFirst && ((size_ - kFirst) & kMask) == 0) {
      void* p = ::mmap(nullptr, kMappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      blocks_.push_back(static_cast<CalcViewRow*>(p));
    }
    ::new (static_cast<void*>(place(size_))) CalcViewRow(r);
    ++size_;
  }
  void clear() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) release(b);
    blocks_.clear();
    size_ = 0;
  }
  // Each row in order, each block freed once its rows are passed; empty
  // afterwards.
  void drain(const std::function<void(const CalcViewRow&)>& each) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const CalcViewRow* row = blocks_[b];
      for (std::size_t i = 0, n = rowsIn(b); i < n; ++i) each(row[i]);
      release(b);
    }
    clear();
  }

 private:
  static constexpr std::size_t kFirst = 1024;  // rows of the first block
  static constexpr std::size_t kShift = 12, kMask = (std::size_t(1) << kShift) - 1;
  static constexpr std::size_t kMappedBytes = (kMask + 1) * sizeof(CalcViewRow);
  CalcViewRow* place(std::size_t i) const {
    if (i < kFirst) return blocks_[0] + i;
    i -= kFirst;
    return blocks_[1 + (i >> kShift)] + (i & kMask);
  }
  std::size_t rowsIn(std::size_t b) const {
    if (b == 0) return std::min(kFirst, size_);
    return std::min(kMask + 1, size_ - kFirst - ((b - 1) << kShift));
  }
  void release(std::size_t b) {
    if (!blocks_[b]) return;
    std::destroy_n(blocks_[b], rowsIn(b));
    if (b == 0) ::operator delete(blocks_[b]);
    else ::munmap(blocks_[b], kMappedBytes);
    blocks_[b] = nullptr;
  }

  std::vector<CalcViewRow*> blocks_;
  std::size_t size_ = 0;
};

class ViewCalc {
 public:
  // Stored values the queue keeps only in 2 decimals.
  struct Extra {
    Units unitBudget, storedUnits, installed;
    Money committedStored;
    bool quantityFromFieldReports = false;
    bool storedLine = false;
  };

  ViewCalc(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& f) : src_(src), req_(req), f_(f) {
    window_ = req.allArguments && (f.SelectedDates == 1 || f.SelectedFP == 1);
    win_ = Window::of(f);
    bound_.add("CalcJob", job_).add("CalcMask", mask_).add("CalcFrom", from_).add("CalcTo", to_);
    from_ = f.DateFrom;
    to_ = f.DateTo;
  }

  // The work in parts, so that a progress window can show it: false when
  // there is nothing more to do.
  bool step() {
    switch (stage_) {
      case Stage::First:
        if (src_.systems(sys_) != 0) sys_ = SYSTEMS_Record();
        rows_.clear();
        firstPass();
        indexLines();
        if (window_) windowStart();
        if (window_ && !jobs_.empty()) {
          stage_ = Stage::Window;
        } else {
          rowsStart();
        }
        return true;
      case Stage::Window: {
        // A few jobs at a time: each shows itself in the progress text.
        for (int n = 0; n < 25 && next_ < jobs_.size(); ++n) windowJob(jobs_[next_++]);
        if (next_ >= jobs_.size()) rowsStart();
        return true;
      }
      case Stage::Rows: {
        // Row by row in queue order, each from its own figures: the
        // unposted costs and the quantity of one line never reach the
        // percent of another.
        const std::size_t end = std::min(rows_.size(), next_ + 2000);
        for (; next_ < end; ++next_) {
          CalcViewRow& r = rows_[next_];
          if (r.EntryMask.blank()) {
            jobRow(r);
            continue;
          }
          if (window_) ledgerFigures_[next_] = {r.CostToDate, r.QuantityToDate};
          perRow(r, next_);
          percent(r, next_);
        }
        if (next_ >= rows_.size()) stage_ = Stage::Sort;
        return true;
      }
      case Stage::Sort:
        sortRows();
        releaseWorking();
        stage_ = Stage::Done;
        return false;
      case Stage::Done:
        return false;
    }
    return false;
  }

  std::size_t rows() const { return rows_.size(); }
  void takeRows(const std::function<void(const CalcViewRow&)>& each) { rows_.drain(each); }

  bool filterIgnored() const { return filterIgnored_; }
  bool barShown() const { return barShown_; }
  double progress() const { return progress_; }
  const std::string& progressText() const { return progressText_; }

 private:
  // --- first pass: the stored figures -------------------------------------------
  void firstPass() {
    JCHEADER_Record jch;
    JCCOST_Record jcc;
    rt::RowBinder lineBinder("JCC", jcc, req_.values ? req_.values : &bound_);
    rt::RowBinder jobBinder("JCH", jch, &lineBinder);
    std::unique_ptr<BoundFilter> filter;
    // The fields the pass reads, and those the caller's filter names.
    CalcSource::FieldNames jobFields{"JobID", "Billed", "Received", "Retained"};
    CalcSource::FieldNames lineFields{"JobID", "RecordID", "EntryMask", "CostCode", "CostType", "GroupCode",
                                      "CurrentBudget", "PercentComplete", "CostToDate", "UnitsToDate",
                                      "CurrentUnitBudget", "CostToCompleteReported", "AddlCostToCompleteReported",
                                      "ExtraCostReported", "InstalledUnits", "CommittedCosts", "QuantitySource"};
    if (!rt::clipView(req_.filter).empty()) {
      NameRecorder names(jobBinder);
      filter = std::make_unique<BoundFilter>(std::string(req_.filter), names);
      if (filter->ok()) {
        for (const auto& [prefix, field] : names.fields()) {
          if (prefix == "JCH") jobFields.push_back(field);
          else if (prefix == "JCC") lineFields.push_back(field);
        }
      } else {
        // As a view whose filter cannot be set: warned, and read unfiltered.
        filter.reset();
        filterIgnored_ = true;
        rt::setError(rt::kBadExpression);
        if (req_.badFilter) req_.badFilter();
      }
    }
    std::string lastJob;
    bool any = false;
    src_.jobsAndLinesWith([&](const JCHEADER_Record& j, const JCCOST_Record* l) {
      if (filter) {
        jch = j;
        if (l) jcc = *l; else jcc = JCCOST_Record();
        if (!filter->test()) return;
      }
      if (!any || !sameText(lastJob, j.JobID.view())) {
        any = true;
        lastJob = j.JobID.str();
        CalcViewRow jr;
        jr.JobID = j.JobID;
        if (!window_) {
          jr.Billed = j.Billed;
          jr.Received = j.Received;
          jr.Retained = j.Retained;
        }
        rows_.push_back(jr);
        jobs_.push_back(j.JobID.clip());
      }
      if (!l) return;
      CalcViewRow r;
      r.JobID = l->JobID;
      r.RecordID = l->RecordID;
      r.CostCode = l->CostCode;
      r.CostType = l->CostType;
      r.EntryMask = entryMask(l->CostCode.view(), l->CostType.view(), l->GroupCode.view());
      r.Budget = l->CurrentBudget;
      r.ReportedPercent = l->PercentComplete;
      r.StoredCostToDate = l->CostToDate;
      r.StoredUnitsToDate = l->UnitsToDate.value();
      r.UnitBudget = l->CurrentUnitBudget.value();
      r.CostToCompleteReported = l->CostToCompleteReported;
      r.AddlCostToCompleteReported = l->AddlCostToCompleteReported;
      r.ExtraCostReported = l->ExtraCostReported;
      r.InstalledUnits = l->InstalledUnits.value();
      Extra x;
      x.unitBudget = l->CurrentUnitBudget;
      x.storedUnits = l->UnitsToDate;
      x.committedStored = l->CommittedCosts;
      x.installed = l->InstalledUnits;
      x.quantityFromFieldReports = quantityFromFieldReports(*l);
      x.storedLine = true;
      if (!window_) {
        const char t = l->CostType[0];
        r.CostToDate = l->CostToDate;
        if (t == 'L') r.LaborCost = l->CostToDate;
        if (t == 'B') r.BurdenCost = l->CostToDate;
        r.QuantityToDate = installedUnitsAsQuantity(sys_, t) ? l->InstalledUnits.value() : l->UnitsToDate.value();
        r.CommittedAmount = lineCommitment(sys_, t, l->CurrentBudget, l->CostToDate, l->CommittedCosts);
      }
      rows_.push_back(r);
      extras_.resize(rows_.size());
      extras_.back() = x;
    }, jobFields, lineFields);
    extras_.resize(rows_.size());
    firstRows_ = rows_.size();
    std::sort(jobs_.begin(), jobs_.end());
    jobs_.erase(std::unique(jobs_.begin(), jobs_.end()), jobs_.end());
  }

  // The queue's order: job id, then entry mask; rows of equal keys keep the
  // order they were made in.
  void sortRows() {
    auto before = [&](std::uint32_t x, std::uint32_t y) {
      const CalcViewRow& a = rows_[x];
      const CalcViewRow& b = rows_[y];
      const int j = rt::compareText(a.JobID.view(), b.JobID.view());
      if (j != 0) return j < 0;
      return rt::compareText(a.EntryMask.view(), b.EntryMask.view()) < 0;
    };
    std::vector<std::uint32_t> order(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // The first pass read jobs and lines in key order, which is usually
    // this order already: then only the lines the ledger added are sorted
    // and merged in.
    const auto firstEnd = order.begin() + static_cast<std::ptrdiff_t>(std::min(firstRows_, order.size()));
    if (std::is_sorted(order.begin(), firstEnd, before)) {
      std::stable_sort(firstEnd, order.end(), before);
      std::inplace_merge(order.begin(), firstEnd, order.end(), before);
    } else {
      std::stable_sort(order.begin(), order.end(), before);
    }
    // In place, cycle by cycle: no second copy of every row.
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
      if (placed[start] || order[start] == start) continue;
      CalcViewRow keep = rows_[start];
      std::size_t at = start;
      while (order[at] != start) {
        rows_[at] = rows_[order[at]];
        placed[at] = true;
        at = order[at];
      }
      rows_[at] = keep;
      placed[at] = true;
    }
  }

  // What only the pass needs, before its rows are handed on.
  void releaseWorking() {
    std::vector<std::string>().swap(jobs_);
    std::vector<std::uint32_t>().swap(keys_);
    std::vector<std::uint32_t>().swap(added_);
    std::unordered_map<std::string, std::size_t>().swap(jobIndex_);
    std::vector<Extra>().swap(extras_);
    std::vector<LedgerFigures>().swap(ledgerFigures_);
    byRecord_.reset();
  }

  // Budget-line rows by job id and record id (exact texts), and job rows by
  // job id; a key is the row's place, its texts read from the row. Lines the
  // ledger adds later are looked up in `added_`.
  static int compareKey(std::string_view j1, std::string_view i1, std::string_view j2, std::string_view i2) {
    const int j = rt::compareText(j1, j2);
    return j != 0 ? j : rt::compareText(i1, i2);
  }
  int compareKey(std::string_view job, std::string_view id, std::uint32_t key) const {
    const CalcViewRow& r = rows_[key];
    return compareKey(job, id, r.JobID.view(), r.RecordID.view());
  }
  void sortKeys(std::vector<std::uint32_t>& keys) {
    auto before = [&](std::uint32_t a, std::uint32_t b) {
      return compareKey(rows_[a].JobID.view(), rows_[a].RecordID.view(), b) < 0;
    };
    // Lines come job by job: sorting each job's run usually sorts them all.
    for (auto run = keys.begin(); run != keys.end();) {
      auto end = std::find_if(run, keys.end(), [&](std::uint32_t k) { return !(rows_[k].JobID == rows_[*run].JobID); });
      std::stable_sort(run, end, before);
      run = end;
    }
    if (!std::is_sorted(keys.begin(), keys.end(), before)) std::stable_sort(keys.begin(), keys.end(), before);
  }
  void indexLines() {
    keys_.clear();
    jobIndex_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const CalcViewRow& r = rows_[i];
      if (!r.EntryMask.blank()) keys_.push_back(static_cast<std::uint32_t>(i));
      else jobIndex_[std::string(r.JobID.clipped())] = i;
    }
    sortKeys(keys_);
  }
  void indexAllLines() {
    if (added_.empty()) return;
    keys_.insert(keys_.end(), added_.begin(), added_.end());
    added_.clear();
    sortKeys(keys_);
  }

  CalcViewRow* lineRow(std::string_view job, std::string_view recordId) {
    std::uint32_t row = 0;
    return findLine(job, recordId, row) ? &rows_[row] : nullptr;
  }
  bool findLine(std::string_view job, std::string_view recordId, std::uint32_t& row) const {
    auto first = keys_.begin(), last = keys_.end();
    // The ledger pass asks for the lines of the job it reads: search them only.
    if (jobKeysFor_ && rt::compareText(job, *jobKeysFor_) == 0) {
      first = jobKeys_.first;
      last = jobKeys_.second;
    }
    auto it = std::upper_bound(first, last, 0,
                               [&](int, std::uint32_t k) { return compareKey(job, recordId, k) < 0; });
    // The last of equal keys, as a map filled in order would keep.
    if (it != first && compareKey(job, recordId, *std::prev(it)) == 0) {
      row = *std::prev(it);
      return true;
    }
    for (auto a = added_.rbegin(); a != added_.rend(); ++a)
      if (compareKey(job, recordId, *a) == 0) {
        row = *a;
        return true;
      }
    return false;
  }

  CalcViewRow* jobRowOf(std::string_view job) {
    auto it = jobIndex_.find(std::string(rt::clipView(job)));
    return it == jobIndex_.end() ? nullptr : &rows_[it->second];
  }

  // The stored values of a row: its own for a line of the first pass; a
  // line the ledger added takes those of a first-pass line with its record
  // id, if any.
  const Extra& extraOf(std::size_t row) {
    if (row < firstRows_) return extras_[row];
    if (!byRecord_) {
      byRecord_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
      for (std::size_t i = 0; i < firstRows_; ++i)
        if (!rows_[i].EntryMask.blank()) (*byRecord_)[rows_[i].RecordID.str()] = i;
    }
    auto it = byRecord_->find(rows_[row].RecordID.str());
    return it == byRecord_->end() ? noExtra_ : extras_[it->second];
  }

  // --- window pass: the ledger of each job ---------------------------------------
  void windowStart() {
    // The boundary: the last closed period up to the end of the range, or
    // the end of the date range.
    boundaryPeriod_ = 0;
    if (f_.SelectedFP == 1) {
      bool found = false;
      src_.fiscalPeriodsDown([&](const GLFISCAL_Record& p) {
        if (found || Decimal(p.FiscalPeriod) > f_.FPTo.value() || p.Closed != 1) return;
        boundaryPeriod_ = p.FiscalPeriod;
        found = true;
      });
    }
    hint_.dates = f_.SelectedDates == 1;
    hint_.from = f_.DateFrom;
    hint_.to = f_.DateTo;
    hint_.periods = f_.SelectedFP == 1;
    hint_.fpFrom = f_.FPFrom.value().toInt();
    hint_.fpTo = f_.FPTo.value().toInt();
    if (f_.SelectedDates != 2) src_.jobLedgerSumsAhead(jobs_, hint_, summedBoundary());
    // A run that selected no job shows no progress.
    barShown_ = !jobs_.empty();
    progress_ = 0;
  }

  void windowJob(const std::string& job) {
    progress_ += 100.0 / static_cast<double>(jobs_.size());
    progressText_ = "Job: " + std::string(rt::clipView(job));
    if (req_.progress) req_.progress(progress_, progressText_);
    std::set<std::uint32_t> retentionCounted;
    jobKeys_.first = std::lower_bound(keys_.cbegin(), keys_.cend(), job, [&](std::uint32_t k, const std::string& j) {
      return rt::compareText(rows_[k].JobID.view(), j) < 0;
    });
    jobKeys_.second = std::upper_bound(jobKeys_.first, keys_.cend(), job, [&](const std::string& j, std::uint32_t k) {
      return rt::compareText(j, rows_[k].JobID.view()) < 0;
    });
    jobKeysFor_ = &job;
    if (f_.SelectedDates != 2) {
      windowJobSummed(job, retentionCounted);
      jobKeysFor_ = nullptr;
      return;
    }
    auto counted = [&](const GLTRANS_Record& g) { return CalcSource::countedRow(job, g); };
    // Each line's quantity as its rows store it, rounded once into its row.
    std::unordered_map<CalcViewRow*, Decimal> quantities;
    src_.jobLedgerForBatch(
        job, hint_,
        [&](const GLTRANS_Record& g, const ARINV_Record* inv) {
          if (!counted(g)) return;
          if (withoutCostCode(g.CostCode.view()) || g.JobBilling != 0) {
            billingRow(g, inv, throughBoundary(g), retentionCounted);
          } else {
            costRow(g, throughBoundary(g), quantities);
          }
        },
        [&](const GLTRANS_Record& g) {
          // Outside the window: counts nothing, but names its line.
          if (counted(g)) lineRowOrNew(g);
        });
    // The line's rows are the only ones that add to its quantity, from 0.
    for (const auto& [row, quantity] : quantities) row->QuantityToDate = quantity;
    jobKeysFor_ = nullptr;
  }

  // Without payment dates the window needs no row of its own: billing rows
  // come one by one, cost rows summed per line.
  void windowJobSummed(const std::string& job, std::set<std::uint32_t>& retentionCounted) {
    src_.jobLedgerSums(
        job, hint_, summedBoundary(),
        [&](const GLTRANS_Record& g, const ARINV_Record* inv) {
          billingRow(g, inv, throughBoundary(g), retentionCounted);
        },
        [&](const CalcSource::LineSums& l) {
          CalcViewRow* r = lineRowOrNew(l.first);
          if (l.inside == 0) return;
          r->CostThroughBoundary += l.throughBoundary;
          r->CostToDate += l.cost;
          // The line's rows are the only ones that add to its quantity, from 0.
          r->QuantityToDate += l.quantity;
          r->LaborCost += l.labour;
          r->BurdenCost += l.burden;
        });
  }

  CalcSource::Boundary summedBoundary() const {
    CalcSource::Boundary b;
    b.byPeriod = f_.SelectedFP == 1;
    b.value = b.byPeriod ? boundaryPeriod_ : f_.DateTo;
    return b;
  }

  bool throughBoundary(const GLTRANS_Record& g) const {
    return f_.SelectedFP == 1 ? Decimal(boundaryPeriod_) >= g.FiscalPeriod.value() : g.TransDate <= f_.DateTo;
  }

  void billingRow(const GLTRANS_Record& g, const ARINV_Record* inv, bool throughBoundary,
                  std::set<std::uint32_t>& counted) {
    CalcViewRow* jr = jobRowOf(g.JobID.view());
    if (!jr) return;
    if (!billingInWindow(win_, g, inv)) return;
    if (inv && !cashReceipt(g) && counted.insert(g.ARInvoiceID).second) jr->Retained += inv->Retention.value();
    const Decimal amt = creditAmount(g);
    if (g.JournalID == "S/J") {
      jr->Billed += amt;
      if (throughBoundary) jr->BilledThroughBoundary += amt;
    } else if (g.JournalID == "C/R") {
      jr->Received += amt;
      if (throughBoundary) jr->ReceivedThroughBoundary += amt;
    }
  }

  CalcViewRow* lineRowOrNew(const GLTRANS_Record& g) {
    CalcViewRow* r = lineRow(g.JobID.view(), g.SubsidiaryCode.view());
    if (r) return r;
    CalcViewRow n;
    n.JobID = g.JobID;
    n.RecordID = g.SubsidiaryCode;
    n.CostCode = g.CostCode;
    n.CostType = g.CostType;
    n.EntryMask = entryMask(g.CostCode.view(), g.CostType.view(), g.GroupCode.view());
    rows_.push_back(n);
    added_.push_back(static_cast<std::uint32_t>(rows_.size() - 1));
    return &rows_.back();
  }

  void costRow(const GLTRANS_Record& g, bool throughBoundary, std::unordered_map<CalcViewRow*, Decimal>& quantities) {
    CalcViewRow* r = lineRowOrNew(g);
    if (!ledgerInWindow(src_, win_, g)) return;
    const Decimal amt = debitAmount(g), q = debitQuantity(g);
    if (throughBoundary) r->CostThroughBoundary += amt;
    r->CostToDate += amt;
    quantities[r] += q;
    if (g.CostType == "L") r->LaborCost += amt;
    if (g.CostType == "B") r->BurdenCost += amt;
  }

  // --- per-row figures -------------------------------------------------------------
  void rowsStart() {
    stage_ = Stage::Rows;
    next_ = 0;
    indexAllLines();
    if (window_) ledgerFigures_.resize(rows_.size());
  }

  void perRow(CalcViewRow& r, std::size_t row) {
    if (!req_.allArguments) return;
    const char t = r.CostType[0];
    job_ = r.JobID;
    mask_ = r.EntryMask;
    const Extra& x = extraOf(row);
    if (window_) {
      // Window-aware quantity and commitments, as the single-line figures.
      if (x.storedLine && installedUnitsAsQuantity(sys_, t)) r.QuantityToDate = x.installed.value();
      else if (x.storedLine && x.quantityFromFieldReports)
        r.QuantityToDate = x.storedUnits.value();
      if (commitsOpenBudget(sys_, t)) {
        r.CommittedAmount = lineCommitment(sys_, t, r.Budget, r.CostToDate, Money());
      } else if (f_.SelectedDates == 0) {
        r.CommittedAmount = x.committedStored;
      } else if (f_.SelectedDates == 1) {
        r.CommittedAmount = openOrders(r);
      }
    }
    if (f_.UDJournal1 != 0 && f_.SelectedFP != 1) unpostedTimesheets(r);
    if (f_.UDJournal2 != 0 && f_.SelectedFP != 1) unpostedPayables(r);
  }

  // A filter over one row buffer, compiled on first use and kept for the run.
  template <class R>
  struct RowFilter {
    R row;
    std::unique_ptr<rt::RowBinder> binder;
    std::unique_ptr<BoundFilter> filter;
    bool test() const { return filter->test(); }
  };
  template <class R>
  void prepare(RowFilter<R>& f, const char* prefix, const char* text) {
    if (f.filter) return;
    f.binder = std::make_unique<rt::RowBinder>(prefix, f.row, &bound_);
    f.filter = std::make_unique<BoundFilter>(text, *f.binder);
  }

  Money openOrders(const CalcViewRow& r) {
    if (!poFilter_) {
      poBinder_ = std::make_unique<rt::RowBinder>("POM", pomRow_, &bound_);
      podBinder_ = std::make_unique<rt::RowBinder>("POD", podRow_, poBinder_.get());
      poFilter_ = std::make_unique<BoundFilter>(
          "UPPER(POD:JobID)=UPPER(CalcJob) AND POD:CostCode=CalcMask AND POD:Status<2"
          " AND POM:IssueDate>=CalcFrom AND POM:IssueDate<=CalcTo",
          *podBinder_);
    }
    PODETAIL_Record& pod = podRow_;
    POMASTER_Record& pom = pomRow_;
    const BoundFilter& filter = *poFilter_;
    Decimal open;
    src_.purchaseOrderLines(r.JobID.view(), r.EntryMask.view(), [&](const PODETAIL_Record& p) {
      pod = p;
      if (src_.purchaseOrder(p.POID, pom) != 0) return;
      if (filter.test()) open = open + (p.Amount - p.AmountInvoiced);
    });
    Money m;
    m = open;
    return m;
  }

  void unpostedTimesheets(CalcViewRow& r) {
    prepare(timesheets_, "PRTD",
            "PRTD:DetailType='Job' AND UPPER(PRTD:JobID)=UPPER(CalcJob) AND PRTD:CostCode=CalcMask");
    PRTIMDET_Record& t = timesheets_.row;
    const auto& filter = timesheets_;
    src_.timesheetLines(r.JobID.view(), r.EntryMask.view(), [&](const PRTIMDET_Record& line) {
      t = line;
      if (!filter.test()) return;
      if (!unpostedBatchCounts(f_.UDJournal1, [&] { return repeatingTimesheet(src_, line.TimesheetID); })) return;
      if (!win_.unpostedIn(line.Date)) return;
      r.CostToDate += line.RegularAmount + line.OvertimeAmount + line.PremiumAmount.value();
      r.QuantityToDate += line.RegularHours + line.OvertimeHours + line.PremiumHours.value();
    });
  }

  void unpostedPayables(CalcViewRow& r) {
    prepare(payables_, "APIB", "UPPER(APIB:JobID)=UPPER(CalcJob)");
    APINVB_Record& inv = payables_.row;
    const auto& filter = payables_;
    auto keep = [&](const APINVB_Record& i) {
      if (!unpostedBatchCounts(f_.UDJournal2, [&] { return repeatingPayables(src_, i.BatchNo.view()); })) return false;
      if (!win_.unpostedIn(i.InvoiceDate)) return false;
      return true;
    };
    // A single-code invoice counts with its own code; other invoices by
    // their distribution lines coded to the job.
    src_.unpostedInvoices(r.JobID.view(), r.EntryMask.view(), [&](const APINVB_Record& i) {
      inv = i;
      if (i.Kind != "S" || !sameEntryMask(i.CodeTypeGroup.view(), r.EntryMask) || !filter.test() || !keep(i)) return;
      r.CostToDate += i.Amount.value();
      r.QuantityToDate += i.Quantity.value();
    });
    src_.unpostedLines(r.JobID.view(), r.EntryMask.view(), [&](const APDETB_Record& l) {
      if (l.DetailType != "Job" || !sameText(l.JobID.view(), r.JobID.view())) return;
      if (!sameEntryMask(l.CodeTypeGroup.view(), r.EntryMask)) return;
      APINVB_Record i;
      if (src_.unpostedInvoice(l.InvoiceID, i) != 0 || i.Kind == "S" || !keep(i)) return;
      r.CostToDate += l.Amount.value();
      r.QuantityToDate += l.Quantity.value();
    });
  }

  void jobRow(CalcViewRow& r) {
    if (!req_.allArguments || f_.SelectedJournalIDs == 0 || f_.SelectedFP == 1) return;
    prepare(billings_, "ARIB", "UPPER(ARIB:JobID)=UPPER(CalcJob)");
    ARINVB_Record& b = billings_.row;
    const auto& filter = billings_;
    job_ = r.JobID;
    src_.unpostedBillings(r.JobID.view(), [&](const ARINVB_Record& i) {
      b = i;
      if (!filter.test()) return;
      if (!win_.unpostedIn(i.InvoiceDate)) return;
      r.Billed += i.Amount.value();
      r.Retained += i.Retention.value();
    });
  }

  // --- percent, projection, overrun, variance --------------------------------------
  void percent(CalcViewRow& r, std::size_t row) {
    const Extra& x = extraOf(row);
    PercentLine pl;
    pl.costType = r.CostType[0];
    pl.percentComplete = r.ReportedPercent;
    pl.storedCost = r.StoredCostToDate;
    pl.storedUnits = x.storedUnits;
    pl.unitBudget = x.unitBudget;
    pl.committedCosts = x.committedStored;
    pl.costToCompleteReported = r.CostToCompleteReported;
    pl.addlCostToCompleteReported = r.AddlCostToCompleteReported;
    pl.extraCostReported = r.ExtraCostReported;
    // Without every argument the format plays no part (its force-subcontracts
    // setting never does in the batch).
    PercentFormat pf = percentFormat(f_);
    pf.present = req_.allArguments;
    BaseFigures b;
    b.revisedBudget = r.Budget;
    b.cost = r.CostToDate;
    b.quantity = r.QuantityToDate;
    b.committed = r.CommittedAmount;
    b.window = window_;
    MaterialLookup material = [&]() -> std::optional<MaterialLine> {
      // The 21st character is the cost type (job id, cost code, type, group).
      std::string id = r.RecordID.str();
      if (rt::isAscii(id)) {
        if (id.size() < 21) return std::nullopt;
        id[20] = 'M';
      } else {
        if (rt::LEN(id) < 21) return std::nullopt;
        id = rt::SUB(id, 1, 20) + "M" + rt::SUB(id, 22, rt::LEN(id));
      }
      std::uint32_t mrow = 0;
      if (!findLine(r.JobID.view(), id, mrow)) return std::nullopt;
      const CalcViewRow* m = &rows_[mrow];
      const Extra& mx = extraOf(mrow);
      MaterialLine ml;
      // Its ledger figures in the window, as the single-line calculation
      // reads them: what its own row adds later (unposted costs, stored
      // quantity) is not the labor line's.
      const bool done = window_ && mrow < next_;
      ml.windowCost = done ? ledgerFigures_[mrow].cost : m->CostToDate;
      ml.windowUnits = done ? ledgerFigures_[mrow].quantity : m->QuantityToDate;
      ml.unitBudget = mx.unitBudget;
      ml.currentBudget = m->Budget;
      ml.storedUnits = mx.storedUnits;
      ml.storedCost = m->StoredCostToDate;
      ml.percentComplete = m->ReportedPercent;
      return ml;
    };
    const PercentResult p = computePercent(pl, b, percentSettings(sys_), pf, req_.fieldReportsCurrent, material,
                                           PercentMode::Batch);
    r.CalcPercent = p.percent;
    r.ProjectedCost = p.projected;
    r.FieldReportPercent = p.fieldReportPercent;
    r.ProjectedOverrun = p.overrun;
    r.CurrentVariance = p.variance;
    r.CommittedPercent = p.committedPercent;
  }


  CalcSource& src_;
  const ViewRequest& req_;
  const JCLIMITS_Record& f_;
  RowBlocks rows_;
  SYSTEMS_Record sys_;
  bool window_ = false;
  Window win_;
  std::vector<std::string> jobs_;
  std::vector<std::uint32_t> keys_;
  // The keys of the job the ledger pass is reading (its exact job id).
  std::pair<std::vector<std::uint32_t>::const_iterator, std::vector<std::uint32_t>::const_iterator> jobKeys_;
  const std::string* jobKeysFor_ = nullptr;
  std::vector<std::uint32_t> added_;
  std::unordered_map<std::string, std::size_t> jobIndex_;
  std::vector<Extra> extras_;
  std::size_t firstRows_ = 0;
  std::unique_ptr<std::unordered_map<std::string, std::size_t>> byRecord_;
  Extra noExtra_;
  enum class Stage { First, Window, Rows, Sort, Done } stage_ = Stage::First;
  // Each line's window cost and quantity from the ledger alone, kept as its
  // row is reached (window only).
  struct LedgerFigures {
    Money cost;
    Money quantity;
  };
  std::vector<LedgerFigures> ledgerFigures_;
  std::size_t next_ = 0;
  std::uint16_t boundaryPeriod_ = 0;
  CalcSource::LedgerHint hint_;
  bool filterIgnored_ = false, barShown_ = false;
  double progress_ = 0;
  std::string progressText_;
  // Values the filters bind by name.
  rt::FString<10> job_;
  rt::FString<14> mask_;
  std::int32_t from_ = 0, to_ = 0;
  rt::MapBinder bound_;
  PODETAIL_Record podRow_;
  POMASTER_Record pomRow_;
  std::unique_ptr<rt::RowBinder> poBinder_, podBinder_;
  std::unique_ptr<BoundFilter> poFilter_;
  RowFilter<PRTIMDET_Record> timesheets_;
  RowFilter<APINVB_Record> payables_;
  RowFilter<ARINVB_Record> billings_;
};

ViewRun::ViewRun(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format)
    : impl_(std::make_unique<ViewCalc>(src, req, format)) {}
ViewRun::~ViewRun() = default;
bool ViewRun::step() { return impl_->step(); }
std::size_t ViewRun::rows() const { return impl_->rows(); }
void ViewRun::takeRows(const std::function<void(const CalcViewRow&)>& each) { impl_->takeRows(each); }
bool ViewRun::filterIgnored() const { return impl_->filterIgnored(); }
bool ViewRun::barShown() const { return impl_->barShown(); }
double ViewRun::progress() const { return impl_->progress(); }
const std::string& ViewRun::progressText() const { return impl_->progressText(); }

bool calculateView(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                   std::vector<CalcViewRow>& rows) {
  ViewRun run(src, req, format);
  while (run.step()) {
  }
  rows.clear();
  rows.reserve(run.rows());
  run.takeRows([&](const CalcViewRow& r) { rows.push_back(r); });
  return !run.filterIgnored();
}

}  // namespace calc
