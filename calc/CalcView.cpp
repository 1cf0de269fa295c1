#include "calc/CalcView.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "calc/BudgetLineCalc.h"
#include "calc/EntryMask.h"
#include "calc/PercentComplete.h"
#include "calc/ViewRowOrder.h"
#include "rt/Errors.h"
#include "rt/MapBinder.h"
#include "rt/NamesUsed.h"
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

bool sameText(std::string_view a, std::string_view b) { return rt::compareText(a, b) == 0; }

// A text as keys that ignore case compare it: trailing blanks dropped, ASCII
// letters in capitals.
std::string folded(std::string_view s) {
  std::string f(rt::clipView(s));
  for (char& c : f)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return f;
}

}  // namespace

class ViewCalc {
 public:
  // Stored values the queue keeps only in 2 decimals.
  struct Extra {
    Units unitBudget, storedUnits, installed;
    Money committedStored;
    bool quantityFromFieldReports = false;
    bool storedLine = false;
  };

  ViewCalc(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& f,
           std::function<void(const CalcViewRow&)> each)
      : src_(src), req_(req), f_(f), order_(std::move(each)) {
    window_ = req.allArguments && (f.SelectedDates == 1 || f.SelectedFP == 1);
    win_ = Window::of(f);
    bound_.add("CalcJob", job_).add("CalcMask", mask_).add("CalcFrom", from_).add("CalcTo", to_);
    from_ = f.DateFrom;
    to_ = f.DateTo;
    // The job filter sees these as they are before any row is worked.
    selectBound_.add("CalcJob", selectJob_).add("CalcMask", selectMask_).add("CalcFrom", selectFrom_)
        .add("CalcTo", selectTo_);
    selectFrom_ = f.DateFrom;
    selectTo_ = f.DateTo;
  }

  // The work in parts, so that a progress window can show it: false when
  // there is nothing more to do.
  bool step() {
    switch (stage_) {
      case Stage::First:
        if (src_.systems(sys_) != 0) sys_ = SYSTEMS_Record();
        prepareFilter();
        selectJobs();
        order_.start(jobs_);
        // Each job the pass works moves the bar, with a window or without:
        // a run that selected no job shows no progress.
        barShown_ = !jobs_.empty();
        progress_ = 0;
        if (window_) windowStart();
        pairs_ = src_.jobsAndLinesInTurn(jobFields_, lineFields_);
        stage_ = Stage::Jobs;
        return true;
      case Stage::Jobs: {
        // A few jobs at a time: each shows itself in the progress text.
        for (int n = 0; n < 25;) {
          const JCHEADER_Record* j = nullptr;
          const JCCOST_Record* l = nullptr;
          if (!pairs_->next(j, l)) {
            if (inJob_) jobDone();
            pairs_.reset();
            order_.finish();
            releaseWorking();
            stage_ = Stage::Done;
            return false;
          }
          // Ids are a job's once: its pairs come together.
          if (!walkedAny_ || !sameText(walkedJob_, j->JobID.view())) {
            if (inJob_) {
              jobDone();
              ++n;
            }
            walkedAny_ = true;
            walkedJob_ = j->JobID.str();
            leftOut_.clear();
          }
          if (!passes(*j, l)) {
            // Of a job the filter keeps: only a filter over lines leaves some out.
            if (l && filterReadsLines_) leftOut_.push_back(folded(l->RecordID.view()));
            continue;
          }
          if (!inJob_) jobStart(*j);
          if (l) addLine(*l);
        }
        return true;
      }
      case Stage::Done:
        return false;
    }
    return false;
  }

  bool filterIgnored() const { return filterIgnored_; }
  bool barShown() const { return barShown_; }
  double progress() const { return progress_; }
  const std::string& progressText() const { return progressText_; }

 private:
  // --- the jobs and lines the filter selects ------------------------------------
  void prepareFilter() {
    // The fields the pass reads, and those the caller's filter names.
    jobFields_ = {"JobID", "Billed", "Received", "Retained"};
    lineFields_ = {"JobID", "RecordID", "EntryMask", "CostCode", "CostType", "GroupCode",
                   "CurrentBudget", "PercentComplete", "CostToDate", "UnitsToDate",
                   "CurrentUnitBudget", "CostToCompleteReported", "AddlCostToCompleteReported",
                   "ExtraCostReported", "InstalledUnits", "CommittedCosts", "QuantitySource"};
    if (rt::clipView(req_.filter).empty()) return;
    lineBinder_ = std::make_unique<rt::RowBinder>("JCC", jcc_, req_.values ? req_.values : &selectBound_);
    jobBinder_ = std::make_unique<rt::RowBinder>("JCH", jch_, lineBinder_.get());
    rt::NamesUsed names(*jobBinder_);
    filter_ = std::make_unique<BoundFilter>(std::string(req_.filter), names);
    if (filter_->ok()) {
      for (const auto& [prefix, field] : names.fields()) {
        if (prefix == "JCH") {
          jobFields_.push_back(field);
        } else if (prefix == "JCC") {
          lineFields_.push_back(field);
          filterReadsLines_ = true;
        }
      }
    } else {
      // As a view whose filter cannot be set: warned, and read unfiltered.
      filter_.reset();
      filterIgnored_ = true;
      rt::setError(rt::kBadExpression);
      if (req_.badFilter) req_.badFilter();
    }
  }

  // A job and line (or the job alone) the filter passes. The job's record
  // is copied into the filter's buffer once a job, the line's only when the
  // filter reads lines.
  bool passes(const JCHEADER_Record& j, const JCCOST_Record* l) {
    if (!filter_) return true;
    if (!filterJobHeld_ || !sameText(filterJob_, j.JobID.view())) {
      jch_ = j;
      filterJob_ = j.JobID.str();
      filterJobHeld_ = true;
    }
    if (filterReadsLines_) {
      if (l) jcc_ = *l;
      else jcc_ = JCCOST_Record();
    }
    return filter_->test();
  }

  // The jobs the pass will work, in the walk's order, before their lines are
  // read: the ledger's reader is told them, the progress counts them and the
  // rows' order waits on them. A filter that reads no line field passes a
  // job with any line or none alike, so the jobs alone tell.
  void selectJobs() {
    jobs_.clear();
    if (!filterReadsLines_) {
      src_.jobsWith([&](const JCHEADER_Record& j) {
        if (passes(j, nullptr)) jobs_.push_back(j.JobID.clip());
      }, jobFields_);
    } else {
      src_.jobsAndLinesWith([&](const JCHEADER_Record& j, const JCCOST_Record* l) {
        if (!passes(j, l)) return;
        if (jobs_.empty() || !sameText(jobs_.back(), j.JobID.view())) jobs_.push_back(j.JobID.clip());
      }, jobFields_, lineFields_);
    }
    filterJobHeld_ = false;
  }

  // --- one job: its rows, its ledger, its figures -----------------------------------
  void jobStart(const JCHEADER_Record& j) {
    inJob_ = true;
    jobId_ = j.JobID.str();
    rows_.clear();
    extras_.clear();
    keys_.clear();
    added_.clear();
    ledgerFigures_.clear();
    byRecord_.reset();
    CalcViewRow jr;
    jr.JobID = j.JobID;
    if (!window_) {
      jr.Billed = j.Billed;
      jr.Received = j.Received;
      jr.Retained = j.Retained;
    }
    rows_.push_back(jr);
    extras_.emplace_back();
  }

  void addLine(const JCCOST_Record& line) {
    const JCCOST_Record* l = &line;
    CalcViewRow& r = rows_.emplace_back();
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
    extras_.push_back(extraFrom(*l));
    if (!window_) {
      const char t = l->CostType[0];
      r.CostToDate = l->CostToDate;
      if (t == 'L') r.LaborCost = l->CostToDate;
      if (t == 'B') r.BurdenCost = l->CostToDate;
      r.QuantityToDate = installedUnitsAsQuantity(sys_, t) ? l->InstalledUnits.value() : l->UnitsToDate.value();
      r.CommittedAmount = lineCommitment(sys_, t, l->CurrentBudget, l->CostToDate, l->CommittedCosts);
    }
  }

  static Extra extraFrom(const JCCOST_Record& l) {
    Extra x;
    x.unitBudget = l.CurrentUnitBudget;
    x.storedUnits = l.UnitsToDate;
    x.committedStored = l.CommittedCosts;
    x.installed = l.InstalledUnits;
    x.quantityFromFieldReports = quantityFromFieldReports(l);
    x.storedLine = true;
    return x;
  }

  // The job's rows are all made: its ledger, then row by row in the order
  // they were made, each from its own figures (the unposted costs and the
  // quantity of one line never reach the percent of another); then they go
  // on in the queue's order.
  void jobDone() {
    inJob_ = false;
    firstRows_ = rows_.size();
    indexLines();
    jobShown(rt::CLIP(jobId_));
    if (window_) windowJob(rt::CLIP(jobId_));
    keys_.insert(keys_.end(), added_.begin(), added_.end());
    added_.clear();
    sortKeys(keys_);
    extrasOfAdded();
    if (window_) ledgerFigures_.resize(rows_.size());
    for (next_ = 0; next_ < rows_.size(); ++next_) {
      CalcViewRow& r = rows_[next_];
      if (r.EntryMask.blank()) {
        jobRow(r);
        continue;
      }
      if (window_) ledgerFigures_[next_] = {r.CostToDate, r.QuantityToDate};
      perRow(r, next_);
      percent(r, next_);
    }
    sortRows();
    order_.jobDone(rt::clipView(jobId_), rows_);
  }

  // The queue's order: job id, then entry mask; rows of equal keys keep the
  // order they were made in.
  void sortRows() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const CalcViewRow& a, const CalcViewRow& b) {
      const int j = rt::compareText(a.JobID.view(), b.JobID.view());
      if (j != 0) return j < 0;
      return rt::compareText(a.EntryMask.view(), b.EntryMask.view()) < 0;
    });
  }

  // What only the pass needs, once its rows are handed on.
  void releaseWorking() {
    std::vector<std::string>().swap(jobs_);
    std::vector<CalcViewRow>().swap(rows_);
    std::vector<std::uint32_t>().swap(keys_);
    std::vector<std::uint32_t>().swap(added_);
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
    if (!std::is_sorted(keys.begin(), keys.end(), before)) std::stable_sort(keys.begin(), keys.end(), before);
  }
  // The job's row, and any line without a cost code, type or group, is
  // found by its job id (the last such row of the job's first rows).
  void indexLines() {
    keys_.clear();
    jobIndex_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const CalcViewRow& r = rows_[i];
      if (!r.EntryMask.blank()) {
        keys_.push_back(static_cast<std::uint32_t>(i));
        continue;
      }
      const std::string_view id = r.JobID.clipped();
      auto at = std::find_if(jobIndex_.begin(), jobIndex_.end(), [&](const auto& e) { return e.first == id; });
      if (at == jobIndex_.end()) jobIndex_.emplace_back(std::string(id), i);
      else at->second = i;
    }
    sortKeys(keys_);
  }

  CalcViewRow* lineRow(std::string_view job, std::string_view recordId) {
    std::uint32_t row = 0;
    return findLine(job, recordId, row) ? &rows_[row] : nullptr;
  }
  bool findLine(std::string_view job, std::string_view recordId, std::uint32_t& row) const {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), 0,
                               [&](int, std::uint32_t k) { return compareKey(job, recordId, k) < 0; });
    // The last of equal keys, as a map filled in order would keep.
    if (it != keys_.begin() && compareKey(job, recordId, *std::prev(it)) == 0) {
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
    const std::string_view id = rt::clipView(job);
    for (const auto& [jobId, row] : jobIndex_)
      if (jobId == id) return &rows_[row];
    return nullptr;
  }

  // The stored values of a row: its own for a line of the job's first rows;
  // a line the ledger added takes those of a first line with its record id:
  // of this job's, or of another job's that the filter passes (a ledger row
  // naming another job's line).
  const Extra& extraOf(std::size_t row) const { return extras_[row]; }
  void extrasOfAdded() {
    extras_.resize(rows_.size());
    for (std::size_t row = firstRows_; row < rows_.size(); ++row) {
      if (!byRecord_) {
        byRecord_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < firstRows_; ++i)
          if (!rows_[i].EntryMask.blank()) (*byRecord_)[rows_[i].RecordID.str()] = i;
      }
      const std::string id = rows_[row].RecordID.str();
      auto it = byRecord_->find(id);
      extras_[row] = it != byRecord_->end() ? extras_[it->second] : extraOfOtherJob(id);
    }
  }
  Extra extraOfOtherJob(const std::string& recordId) {
    // Record ids are a line's own, whatever their case: one the job's walk
    // met is that line's, which its own job's pairs gave or left out.
    const std::string id = folded(recordId);
    if (std::find(leftOut_.begin(), leftOut_.end(), id) != leftOut_.end()) return noExtra_;
    for (std::size_t i = 0; i < firstRows_; ++i)
      if (!rows_[i].RecordID.blank() && folded(rows_[i].RecordID.view()) == id) return noExtra_;
    JCCOST_Record l;
    if (src_.budgetLineAlone(rt::clipView(recordId), l) != 0 || l.RecordID.view() != recordId) return noExtra_;
    if (entryMask(l.CostCode.view(), l.CostType.view(), l.GroupCode.view()).blank()) return noExtra_;
    JCHEADER_Record j;
    if (src_.job(l.JobID.clipped(), j) != 0) return noExtra_;
    // Its own job's walk pairs it with that job: the filter sees the two.
    if (rt::compareText(jobId_, j.JobID.view()) == 0) return noExtra_;
    filterJobHeld_ = false;
    const bool passed = passes(j, &l);
    filterJobHeld_ = false;
    return passed ? extraFrom(l) : noExtra_;
  }

  // --- the job's ledger ---------------------------------------------------------------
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
  }

  // The job worked, in the progress.
  void jobShown(const std::string& job) {
    progress_ += 100.0 / static_cast<double>(std::max<std::size_t>(jobs_.size(), 1));
    progressText_ = "Job: " + std::string(rt::clipView(job));
    if (req_.progress) req_.progress(progress_, progressText_);
  }

  void windowJob(const std::string& job) {
    std::set<std::uint32_t> retentionCounted;
    if (f_.SelectedDates != 2) {
      windowJobSummed(job, retentionCounted);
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
      const std::optional<std::string> material = materialRecordId(r.RecordID.view());
      if (!material) return std::nullopt;
      const std::string& id = *material;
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
  ViewRowOrder order_;
  SYSTEMS_Record sys_;
  bool window_ = false;
  Window win_;
  // The filter over a job and a line, and the fields it reads beside the pass's.
  std::unique_ptr<rt::RowBinder> lineBinder_, jobBinder_;
  std::unique_ptr<BoundFilter> filter_;
  JCHEADER_Record jch_;
  JCCOST_Record jcc_;
  std::string filterJob_;  // the job in `jch_`
  bool filterJobHeld_ = false, filterReadsLines_ = false;
  CalcSource::FieldNames jobFields_, lineFields_;
  // The jobs the filter selects, in the walk's order.
  std::vector<std::string> jobs_;
  std::unique_ptr<CalcSource::JobLines> pairs_;
  // The job the walk is in, and the record ids (folded) of its lines the
  // filter left out.
  bool walkedAny_ = false;
  std::string walkedJob_;
  std::vector<std::string> leftOut_;
  // The job in hand: its rows in the order they were made (its own first,
  // then its lines, then those its ledger names), and their index.
  bool inJob_ = false;
  std::string jobId_;
  std::vector<CalcViewRow> rows_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint32_t> added_;
  std::vector<std::pair<std::string, std::size_t>> jobIndex_;
  std::vector<Extra> extras_;
  std::size_t firstRows_ = 0;
  std::unique_ptr<std::unordered_map<std::string, std::size_t>> byRecord_;
  Extra noExtra_;
  enum class Stage { First, Jobs, Done } stage_ = Stage::First;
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
  rt::FString<10> selectJob_;
  rt::FString<14> selectMask_;
  std::int32_t selectFrom_ = 0, selectTo_ = 0;
  rt::MapBinder selectBound_;
  PODETAIL_Record podRow_;
  POMASTER_Record pomRow_;
  std::unique_ptr<rt::RowBinder> poBinder_, podBinder_;
  std::unique_ptr<BoundFilter> poFilter_;
  RowFilter<PRTIMDET_Record> timesheets_;
  RowFilter<APINVB_Record> payables_;
  RowFilter<ARINVB_Record> billings_;
};

ViewRun::ViewRun(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                 std::function<void(const CalcViewRow&)> each)
    : impl_(std::make_unique<ViewCalc>(src, req, format, std::move(each))) {}
ViewRun::~ViewRun() = default;
bool ViewRun::step() { return impl_->step(); }
bool ViewRun::filterIgnored() const { return impl_->filterIgnored(); }
bool ViewRun::barShown() const { return impl_->barShown(); }
double ViewRun::progress() const { return impl_->progress(); }
const std::string& ViewRun::progressText() const { return impl_->progressText(); }

bool calculateView(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                   std::vector<CalcViewRow>& rows) {
  rows.clear();
  ViewRun run(src, req, format, [&](const CalcViewRow& r) { rows.push_back(r); });
  while (run.step()) {
  }
  return !run.filterIgnored();
}

}  // namespace calc
