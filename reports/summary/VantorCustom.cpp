// Summary type F in a Vantor installation, "Open Jobs - Costs and Incomes
// Report": each job's costs to date and estimated costs by the company's
// cost-code table, with overhead at the format's percentages, invoice
// amounts and net income.
#include "reports/summary/VantorCustom.h"

#include <memory>
#include <vector>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobBillingFigures.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/summary/SummaryLedger.h"
#include "reports/summary/SummaryRun.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::summary {
namespace {

rt::Decimal cents(const rt::Decimal& d) { return d.rescaled(2); }

const char* const kPrefixes[17] = {"",           "ENGLABORST", "ENGLABOROT",  "ENGLABORDT", "SHOPLABORST",
                                   "SHOPLABOROT", "SHOPLABORDT", "FLDLABORST", "FLDLABOROT", "FLDLABORDT",
                                   "RAWMAT",      "DIRECTCOST", "SUBCOST",     "OVERHEADSTD", "TOTALCOST",
                                   "INVOICEAMT",  "NETINCOME"};

}  // namespace

int VantorColumn(std::string_view costCode) {
  // The code as the field holds it: ten characters, space-padded.
  std::string c(rt::SUB(costCode, 1, 10));
  c.resize(10, ' ');
  static const std::pair<const char*, int> exact[] = {
      {"800MO8000", 1}, {"800MO8001", 2}, {"800MO8002", 3}, {"700MO7000", 4}, {"700MO7001", 5}, {"700MO7002", 6}};
  for (const auto& [code, column] : exact)
    if (rt::CLIP(c) == code) return column;
  if (c[0] < '5' && c.compare(1, 2, "00") == 0 && c[5] == c[0]) {
    const std::string tail = c.substr(6, 3);
    if (tail == "000") return 7;
    if (tail == "001") return 8;
    if (tail == "002") return 9;
  }
  const std::string code = rt::CLIP(c);
  if (code == "M-5011000") return 10;
  for (const char* direct : {"E-5111000", "G-5241000", "M-5095000", "O-5051000", "O-5061000", "O-5091000",
                             "O-5151000", "O-5161000", "O-5311000", "O-5250000", "M-5141000"})
    if (code == direct) return 11;
  if (code == "S-5031000") return 12;
  return 0;
}

namespace {

// A job as the selection gave it, before its figures are read.
struct VantorHead {
  VantorJob job;
  rt::Decimal contract, billed;
  std::int64_t read = 0, total = 0;  // the selection's progress at the job
};

// Of the job in the JCHEADER buffer; the walk reads these fields alone.
VantorHead HeadOfJob() {
  VantorHead h;
  VantorJob& j = h.job;
  j.jobId = JCH.JobID.clip();
  j.name = JCH.JobName.clip();
  j.salesman = rt::CLIP(rt::SUB(JCH.Salesman.str(), 1, 20));
  j.state = JCH.State.clip();
  h.contract = JCH.CurrentContract.value();
  h.billed = JCH.Billed.value();
  return h;
}

// The figures of several jobs: their budget lines in one read, then in a
// window each line's sums, posted and inside the windows, in another, and
// the jobs' invoice amounts in a third: what each billed in the window, as
// every family counts it (JobBillingFigures; its ledger rows without a cost
// line hold its receipts too).
void VantorFiguresOf(const JCLIMITS_Record& f, const VantorPercents& p, std::vector<VantorHead>& heads) {
  const bool window = f.SelectedDates != 0 || f.SelectedFP != 0;
  enum { RecordId, Code, CostToDate, UnitsToDate, Budget, UnitBudget };
  struct Line {
    std::string recordId;
    int column;
    rt::Decimal costToDate, unitsToDate, budget, unitBudget;
  };
  std::vector<std::vector<Line>> lines(heads.size());
  std::vector<rt::Value> jobs;
  jobs.reserve(heads.size());
  for (const VantorHead& h : heads) jobs.emplace_back(h.job.jobId);
  if (window && !heads.empty()) {
    std::vector<std::string> ids;
    ids.reserve(heads.size());
    for (const VantorHead& h : heads) ids.push_back(h.job.jobId);
    const std::vector<std::array<rt::Decimal, 4>> billing = JobsBillingFigures(f, ids);
    for (std::size_t k = 0; k < billing.size() && k < heads.size(); ++k) heads[k].billed = billing[k][0];
  }
  if (!EachLineOfJobs(jobs, {"RecordID", "CostCode", "CostToDate", "UnitsToDate", "CurrentBudget", "CurrentUnitBudget"},
                      [&](std::size_t at, const db::ColumnRow& r) {
                        const int column = VantorColumn(r.text(Code));
                        if (column != 0)
                          lines[at].push_back({std::string(r.text(RecordId)), column, r.decimal(CostToDate),
                                               r.decimal(UnitsToDate), r.decimal(Budget), r.decimal(UnitBudget)});
                      }))
    ReadFailed("JCCost");
  enum { Date, Period, Posted, Side, Amount, Quantity };
  const std::vector<std::string> ledgerFields = {"TransDate", "FiscalPeriod", "Posted",
                                                 "CreditDebit", "Amount",     "SubsidiaryQuantity"};
  // Each job's codes: its lines' record ids.
  std::vector<std::size_t> first(heads.size() + 1);
  for (std::size_t k = 0; k < heads.size(); ++k) first[k + 1] = first[k] + lines[k].size();
  std::vector<rt::Decimal> amounts(first.back()), hours(first.back());
  if (window && first.back() != 0) {
    std::vector<rt::Value> codes;
    codes.reserve(first.back());
    for (const std::vector<Line>& ofJob : lines)
      for (const Line& line : ofJob) codes.emplace_back(line.recordId);
    if (!EachLedgerRowOfCodes(f, f.SelectedDates == 1, codes, ledgerFields, [&](std::size_t at, const db::ColumnRow& r) {
          const rt::Date date = static_cast<rt::Date>(r.integer(Date));
          if (f.SelectedDates == 1 && (date < f.DateFrom || date > f.DateTo)) return;
          if (f.SelectedFP == 1 && (r.decimal(Period) < f.FPFrom.value() || r.decimal(Period) > f.FPTo.value()))
            return;
          if (!r.integer(Posted)) return;
          const bool debit = r.text(Side) == "D";
          amounts[at] = amounts[at] + (debit ? r.decimal(Amount) : -r.decimal(Amount));
          hours[at] = hours[at] + (debit ? r.decimal(Quantity) : -r.decimal(Quantity));
        }))
      ReadFailed("GLTrans");
  }
  for (std::size_t k = 0; k < heads.size(); ++k) {
    VantorJob& j = heads[k].job;
    for (std::size_t i = 0; i < lines[k].size(); ++i) {
      const Line& line = lines[k][i];
      const int column = line.column;
      rt::Decimal amount, hour;
      if (!window) {
        amount = cents(line.costToDate);
        hour = cents(line.unitsToDate);
      } else {
        amount = cents(amounts[first[k] + i]);
        hour = cents(hours[first[k] + i]);
      }
      j.costs[column] = j.costs[column] + amount;
      j.estimates[column] = j.estimates[column] + line.budget;
      if (column <= 9) {
        j.costHours[column] = j.costHours[column] + hour;
        j.estimateHours[column] = j.estimateHours[column] + cents(line.unitBudget);
      }
    }
    j.estimates[15] = heads[k].contract;
    j.costs[15] = heads[k].billed;
    for (auto* row : {&j.costs, &j.estimates}) {
      rt::Decimal overhead, total;
      for (int c = 1; c <= 12; ++c) {
        overhead = overhead + (*row)[c] * rt::Decimal(p[static_cast<std::size_t>(c - 1)]) / rt::Decimal(100);
        total = total + (*row)[c];
      }
      (*row)[13] = cents(overhead);
      (*row)[14] = total + (*row)[13];
      (*row)[16] = (*row)[15] - (*row)[14];
    }
  }
}

}  // namespace

VantorJob VantorFigures(const JCLIMITS_Record& f, const VantorPercents& p) {
  std::vector<VantorHead> one{HeadOfJob()};
  VantorFiguresOf(f, p, one);
  return std::move(one.front().job);
}

namespace {

class VantorBody : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    // Read in place at each print: job_ holds the job printing.
    r.bindField("QJOBID", job_.jobId);
    r.bindField("JOBNAME", job_.name);
    r.bindField("JOBSALESMAN", job_.salesman);
    r.bindField("JOBSTATE", job_.state);
    for (std::size_t k = 1; k <= 16; ++k) {
      const std::string p = kPrefixes[k];
      r.bindField(p + "C1", job_.costs[k]);
      r.bindField(p + "E1", job_.estimates[k]);
      if (k <= 9) {
        r.bindField(p + "C2", job_.costHours[k]);
        r.bindField(p + "E2", job_.estimateHours[k]);
      }
    }
    for (std::size_t k = 0; k < overheads_.size(); ++k) r.bindField("OVERHEAD" + std::to_string(k + 1), overheads_[k]);
  }
  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    forced_ = ApplyForcedManager();
    // Only limits these figures apply: no MSHA category line, no unposted
    // or committed lines (the figures never include them).
    namespace r = limitrank;
    SummaryLimitStyle style;
    style.mshaLine = false;
    style.committedLine = false;
    std::vector<RankedLine> lines;
    for (RankedLine& l : SummaryLimitLines(run.format(), forced_, style)) {
      if (l.rank == r::Timesheets || l.rank == r::Payables) continue;
      if (l.rank == r::JobDate) l.rank = r::Dates + 5;
      if (l.rank == r::UserDefined) l.rank = r::BillingType - 5;
      lines.push_back(std::move(l));
    }
    SetLimitLines(OrderedLines(std::move(lines)));
    percents_ = UnpackVantorPercents(f.NameTo.str());
    for (std::size_t k = 0; k < overheads_.size(); ++k) overheads_[k] = "(" + std::to_string(percents_[k]) + "%)";
    // The walk reads only the fields a job's head takes (and its tests'),
    // and no customer: the report prints none.
    SummaryJobOptions walk;
    walk.jobFields = {"JobID", "JobName", "Salesman", "State", "CurrentContract", "Billed"};
    walk.customers = false;
    selection_ = std::make_unique<SummaryJobs>(limits, walk);
    heads_.clear();
    next_ = 0;
  }
  bool step(ReportRun& run) override {
    // The jobs' figures are read a few dozen jobs at a time and each job
    // prints as they come: a run holds one batch's.
    if (next_ == heads_.size()) readAhead(run.limits().format());
    for (int n = 0; n < run.jobsPerSlice() && next_ < heads_.size(); ++n) {
      VantorHead& h = heads_[next_++];
      printJob(run, std::move(h.job));
      run.progress(h.read > h.total ? 0 : h.read, h.total);
    }
    if (next_ < heads_.size() || selection_) return true;
    // The closing rule prints even when no job was selected.
    run.report().print("?CLOSING");
    return false;
  }

 private:
  void readAhead(const JCLIMITS_Record& f) {
    heads_.clear();
    next_ = 0;
    while (selection_ && heads_.size() < kJobsAhead) {
      if (!selection_->next()) {
        selection_.reset();
        break;
      }
      heads_.push_back(HeadOfJob());
      heads_.back().read = selection_->read();
      heads_.back().total = selection_->total();
    }
    VantorFiguresOf(f, percents_, heads_);
  }

  void printJob(ReportRun& run, VantorJob j) {
    report::Report& r = run.report();
    job_ = std::move(j);
    if (run.limits().format().ColorCoding) ColourByJobStatus(r, job_.jobId, {"?QJOBID", "?JOBNAME"});
    r.print("?DETAIL");
  }

  std::uint32_t forced_ = 0;
  VantorPercents percents_{};
  std::array<std::string, 12> overheads_;  // "(n%)" of each overhead column
  std::unique_ptr<SummaryJobs> selection_;
  std::vector<VantorHead> heads_;  // read ahead; those from next_ not printed yet
  std::size_t next_ = 0;
  VantorJob job_;
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTVANTORCUSTOM() {
  using namespace tlyjc::summary;
  VantorBody body;
  tlyjc::ReportRunSettings s = SummaryReportSettings("PrintVantorCustom", "P146$REPORT", "P146$PROGRESSWINDOW",
                                              {SummaryKind::NoExport, false, false});
  s.bars = tlyjc::BarRhythm::None;
  tlyjc::ReportRun(s).execute(body);
}
