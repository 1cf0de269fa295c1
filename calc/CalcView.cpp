#include "calc/CalcView.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "calc/BudgetLineCalc.h"
#include "calc/EntryMask.h"
#include "calc/PercentComplete.h"
#include "rt/Errors.h"
#include "rt/MapBinder.h"
#include "rt/RowFields.h"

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

class ViewCalc {
 public:
  ViewCalc(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& f, std::vector<CalcViewRow>& rows)
      : src_(src), req_(req), f_(f), rows_(rows) {
    window_ = req.allArguments && (f.SelectedDates == 1 || f.SelectedFP == 1);
    win_ = Window::of(f);
    bound_.add("CalcJob", job_).add("CalcMask", mask_).add("CalcFrom", from_).add("CalcTo", to_);
    from_ = f.DateFrom;
    to_ = f.DateTo;
  }

  bool run() {
    if (src_.systems(sys_) != 0) sys_ = SYSTEMS_Record();
    rows_.clear();
    if (!firstPass()) return false;
    sortRows();
    if (window_) windowPass();
    for (auto& r : rows_) {
      if (!r.EntryMask.blank()) perRow(r); else jobRow(r);
    }
    for (auto& r : rows_)
      if (!r.EntryMask.blank()) percent(r);
    sortRows();
    return true;
  }

 private:
  // --- first pass: the stored figures -------------------------------------------
  bool firstPass() {
    JCHEADER_Record jch;
    JCCOST_Record jcc;
    rt::RowBinder lineBinder("JCC", jcc, &bound_);
    rt::RowBinder jobBinder("JCH", jch, &lineBinder);
    std::unique_ptr<BoundFilter> filter;
    if (!rt::clipView(req_.filter).empty()) {
      filter = std::make_unique<BoundFilter>(std::string(req_.filter), jobBinder);
      if (!filter->ok()) {
        rt::setError(rt::kBadExpression);
        return false;
      }
    }
    std::string lastJob;
    bool any = false;
    src_.jobsAndLines([&](const JCHEADER_Record& j, const JCCOST_Record* l) {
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
      x.quantityFromFieldReports = l->QuantitySource == "F";
      x.storedLine = true;
      if (!window_) {
        const char t = l->CostType[0];
        r.CostToDate = l->CostToDate;
        if (t == 'L') r.LaborCost = l->CostToDate;
        if (t == 'B') r.BurdenCost = l->CostToDate;
        r.QuantityToDate = installedUnits(t) ? l->InstalledUnits.value() : l->UnitsToDate.value();
        r.CommittedAmount = committedStored(t, l->CurrentBudget, l->CostToDate, l->CommittedCosts);
      }
      extra_[l->RecordID.str()] = x;
      rows_.push_back(r);
    });
    std::sort(jobs_.begin(), jobs_.end());
    jobs_.erase(std::unique(jobs_.begin(), jobs_.end()), jobs_.end());
    return true;
  }

  bool installedUnits(char t) const {
    return !sys_.InstalledUnitsAsQuantity.isZero() && (t == 'E' || t == 'L');
  }

  Money committedStored(char t, const Money& budget, const Money& cost, const Money& committed) const {
    Money m;
    if (sys_.SubcontractCommitmentMode == 1 && t == 'S') {
      const Decimal open = budget - cost;
      m = open < Decimal(0) ? Decimal(0) : open;
    } else {
      m = committed;
    }
    return m;
  }

  void sortRows() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const CalcViewRow& a, const CalcViewRow& b) {
      const int j = rt::compareText(a.JobID.view(), b.JobID.view());
      if (j != 0) return j < 0;
      return rt::compareText(a.EntryMask.view(), b.EntryMask.view()) < 0;
    });
    index_.clear();
    jobIndex_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!rows_[i].EntryMask.blank()) index_[key(rows_[i].JobID.view(), rows_[i].RecordID.view())] = i;
      else jobIndex_[std::string(rows_[i].JobID.clipped())] = i;
    }
  }

  static std::string key(std::string_view job, std::string_view recordId) {
    std::string k(rt::clipView(job));
    k += '\x01';
    k += rt::clipView(recordId);
    return k;
  }

  CalcViewRow* lineRow(std::string_view job, std::string_view recordId) {
    auto it = index_.find(key(job, recordId));
    return it == index_.end() ? nullptr : &rows_[it->second];
  }

  CalcViewRow* jobRowOf(std::string_view job) {
    auto it = jobIndex_.find(std::string(rt::clipView(job)));
    return it == jobIndex_.end() ? nullptr : &rows_[it->second];
  }

  // --- window pass: the ledger of each job ---------------------------------------
  void windowPass() {
    // The boundary: the last closed period up to the end of the range, or
    // the end of the date range.
    std::uint16_t boundaryPeriod = 0;
    if (f_.SelectedFP == 1) {
      bool found = false;
      src_.fiscalPeriodsDown([&](const GLFISCAL_Record& p) {
        if (found || Decimal(p.FiscalPeriod) > f_.FPTo.value() || p.Closed != 1) return;
        boundaryPeriod = p.FiscalPeriod;
        found = true;
      });
    }
    GLTRANS_Record cur;
    rt::RowBinder glBinder("GLT", cur, &bound_);
    BoundFilter ledgerFilter("UPPER(GLT:JobID)=UPPER(CalcJob) AND GLT:SubsidiaryID='J' AND GLT:JournalID<>'J/C'",
                             glBinder);
    const double step = jobs_.empty() ? 0 : 100.0 / static_cast<double>(jobs_.size());
    double progress = 0;
    for (const std::string& job : jobs_) {
      progress += step;
      if (req_.progress) req_.progress(progress, "Job: " + std::string(rt::clipView(job)));
      job_ = job;
      std::set<std::uint32_t> retentionCounted;
      src_.ledgerOfJob(job, [&](const GLTRANS_Record& g) {
        cur = g;
        if (!ledgerFilter.test()) return;
        // Unposted ledger rows are no cost, as the single-line figures hold.
        if (g.Posted == 0) return;
        const bool throughBoundary = f_.SelectedFP == 1 ? Decimal(boundaryPeriod) >= g.FiscalPeriod.value()
                                                        : g.TransDate <= f_.DateTo;
        if (withoutCostCode(g.CostCode.view()) || g.JobBilling != 0) {
          billingRow(g, throughBoundary, retentionCounted);
        } else {
          costRow(g, throughBoundary);
        }
      });
    }
  }

  void billingRow(const GLTRANS_Record& g, bool throughBoundary, std::set<std::uint32_t>& counted) {
    CalcViewRow* jr = jobRowOf(g.JobID.view());
    if (!jr) return;
    ARINV_Record inv;
    if (g.ARInvoiceID != 0 && src_.receivablesInvoice(g.ARInvoiceID, inv) == 0) {
      if (inv.InvoiceKind == 3) return;
      if (f_.SelectedDates == 1 && !win_.dateIn(inv.InvoiceDate)) return;
      if (f_.SelectedFP == 1 && !win_.periodIn(Decimal(inv.FiscalPeriod))) return;
      if (counted.insert(g.ARInvoiceID).second) jr->Retained += inv.Retention.value();
    } else {
      if (f_.SelectedFP == 1 && !win_.periodIn(g.FiscalPeriod.value())) return;
      if (f_.SelectedDates == 1 && !win_.dateIn(g.TransDate)) return;
    }
    // Billings and receipts are both credit-positive.
    const Decimal amt = g.CreditDebit == "C" ? g.Amount.value() : -g.Amount.value();
    if (g.JournalID == "S/J") {
      jr->Billed += amt;
      if (throughBoundary) jr->BilledThroughBoundary += amt;
    } else if (g.JournalID == "C/R") {
      jr->Received += amt;
      if (throughBoundary) jr->ReceivedThroughBoundary += amt;
    }
  }

  void costRow(const GLTRANS_Record& g, bool throughBoundary) {
    CalcViewRow* r = lineRow(g.JobID.view(), g.SubsidiaryCode.view());
    if (!r) {
      CalcViewRow n;
      n.JobID = g.JobID;
      n.RecordID = g.SubsidiaryCode;
      n.CostCode = g.CostCode;
      n.CostType = g.CostType;
      n.EntryMask = entryMask(g.CostCode.view(), g.CostType.view(), g.GroupCode.view());
      rows_.push_back(n);
      index_[key(n.JobID.view(), n.RecordID.view())] = rows_.size() - 1;
      r = &rows_.back();
    }
    if (win_.dates == 1 || win_.dates == 2) {
      const std::optional<rt::Date> d = ledgerDate(src_, g, win_.dates);
      if (d && !win_.dateIn(*d)) return;
    }
    if (win_.periods && !win_.periodIn(g.FiscalPeriod.value())) return;
    const Decimal amt = debitAmount(g), q = debitQuantity(g);
    if (throughBoundary) r->CostThroughBoundary += amt;
    r->CostToDate += amt;
    r->QuantityToDate += q;
    if (g.CostType == "L") r->LaborCost += amt;
    if (g.CostType == "B") r->BurdenCost += amt;
  }

  // --- per-row figures -------------------------------------------------------------
  void perRow(CalcViewRow& r) {
    if (!req_.allArguments) return;
    const char t = r.CostType[0];
    job_ = r.JobID;
    mask_ = r.EntryMask;
    const Extra& x = extra_[r.RecordID.str()];
    if (window_) {
      // Window-aware quantity and commitments, as the single-line figures.
      if (x.storedLine && installedUnits(t)) r.QuantityToDate = x.installed.value();
      else if (x.storedLine && (t == 'M' || t == 'S' || t == 'G') && x.quantityFromFieldReports)
        r.QuantityToDate = x.storedUnits.value();
      if (sys_.SubcontractCommitmentMode == 1 && t == 'S') {
        r.CommittedAmount = committedStored(t, r.Budget, r.CostToDate, Money());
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
      if (f_.UDJournal1 == 2 && repeatingTimesheet(line.TimesheetID)) return;
      if (f_.SelectedDates == 1 && !win_.dateIn(line.Date)) return;
      r.CostToDate += line.RegularAmount + line.OvertimeAmount + line.PremiumAmount.value();
      r.QuantityToDate += line.RegularHours + line.OvertimeHours + line.PremiumHours.value();
    });
  }

  bool repeatingTimesheet(std::int32_t id) {
    PRTIMHD_Record h;
    PRBATCH_Record b;
    if (src_.timesheet(id, h) != 0) return true;
    if (src_.payrollBatch(static_cast<std::uint16_t>(rt::Value(h.BatchID.str()).toInt()), b) != 0) return true;
    return b.Repeating != 0;
  }

  bool repeatingPayables(std::string_view batchNo) {
    APBATCH_Record b;
    if (src_.payablesBatch(static_cast<std::uint16_t>(rt::Value(std::string(batchNo)).toInt()), b) != 0) return true;
    return b.Repeating != 0;
  }

  void unpostedPayables(CalcViewRow& r) {
    prepare(payables_, "APIB", "UPPER(APIB:JobID)=UPPER(CalcJob)");
    APINVB_Record& inv = payables_.row;
    const auto& filter = payables_;
    auto keep = [&](const APINVB_Record& i) {
      if (f_.UDJournal2 == 2 && repeatingPayables(i.BatchNo.view())) return false;
      if (f_.SelectedDates == 1 && !win_.dateIn(i.InvoiceDate)) return false;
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
      if (f_.SelectedDates == 1 && !win_.dateIn(i.InvoiceDate)) return;
      r.Billed += i.Amount.value();
      r.Retained += i.Retention.value();
    });
  }

  // --- percent, projection, overrun, variance --------------------------------------
  void percent(CalcViewRow& r) {
    const Extra& x = extra_[r.RecordID.str()];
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
    PercentFormat pf;
    pf.present = req_.allArguments;
    pf.analysisFamily = f_.Report == "Analysis Report";
    pf.analysisType = f_.AnalysisType[0];
    pf.budgetForProjected = f_.UDJournal1Text == "1";
    BaseFigures b;
    b.revisedBudget = r.Budget;
    b.cost = r.CostToDate;
    b.quantity = r.QuantityToDate;
    b.committed = r.CommittedAmount;
    b.window = window_;
    MaterialLookup material = [&]() -> std::optional<MaterialLine> {
      std::string id = r.RecordID.str();
      if (id.size() < 21) return std::nullopt;
      id[20] = 'M';
      const CalcViewRow* m = lineRow(r.JobID.view(), id);
      if (!m) return std::nullopt;
      const Extra& mx = extra_[m->RecordID.str()];
      MaterialLine ml;
      ml.windowCost = m->CostToDate;
      ml.windowUnits = m->QuantityToDate;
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

  // Stored values the queue keeps only in 2 decimals.
  struct Extra {
    Units unitBudget, storedUnits, installed;
    Money committedStored;
    bool quantityFromFieldReports = false;
    bool storedLine = false;
  };

  CalcSource& src_;
  const ViewRequest& req_;
  const JCLIMITS_Record& f_;
  std::vector<CalcViewRow>& rows_;
  SYSTEMS_Record sys_;
  bool window_ = false;
  Window win_;
  std::vector<std::string> jobs_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::size_t> jobIndex_;
  std::unordered_map<std::string, Extra> extra_;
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

}  // namespace

bool calculateView(CalcSource& src, const ViewRequest& req, const JCLIMITS_Record& format,
                   std::vector<CalcViewRow>& rows) {
  ViewCalc v(src, req, format, rows);
  return v.run();
}

}  // namespace calc
