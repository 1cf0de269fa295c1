// Report type E, "Budget Revision Worksheet": each selected budget line's
// estimate and current budget, a box to write the revision in, its cost to
// date and its cost in the company's current fiscal period; subtotals by
// series, sub-series, group code and cost type, job and grand totals, the
// hours worked and the extended heading, job totals and footer.
#include <string>

#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/EstimateFigures.h"
#include "reports/analysis/LevelSums.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

const rt::Picture& money() { return ExportMoneyPicture(); }

// The revision column: a box on paper, a blank to fill in the export.
const char kRevision[] = "________";

struct Sums {
  Money original, current, costToDate, periodCost;
  void add(const Sums& s) {
    original = original.value() + s.original.value();
    current = current.value() + s.current.value();
    costToDate = costToDate.value() + s.costToDate.value();
    periodCost = periodCost.value() + s.periodCost.value();
  }
};

class BudgetRevision : public AnalysisReportBody {
 public:
  BudgetRevision() { bodyOptions_.barOnJobSpacer = false; }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLevelCaptions(run);
    bindLineCode(run);
    r.bindField("JCC:OriginalBudget", line_.OriginalBudget);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bindField("CURRENTFPCOST", periodCost_);
    r.bindField("APV:VendorName", vendor_);
    r.bindField("SYS:CURRENTFPLABEL", SYS.CURRENTFPLABEL);
    struct Names {
      const char *original, *current, *cost, *period;
      const Sums* sums;
    };
    for (const Names& n :
         {Names{"GROUPORIGINAL2", "GROUPCURRENT2", "GROUPCOSTTODATE2", "GROUPFPCOST2", &sums_.series2},
          Names{"GROUPORIGINAL", "GROUPCURRENT", "GROUPCOSTTODATE", "GROUPFPCOST", &sums_.series1},
          Names{"CGORIGINAL", "CGCURRENT", "CGCOSTTODATE", "CGFPCOST", &sums_.group},
          Names{"TOTALORIGINAL", "TOTALCURRENT", "TOTALCOSTTODATE", "JOBFPCOST", &sums_.job},
          Names{"GRANDORIGINAL", "GRANDCURRENT", "GRANDCOSTTODATE", "GRANDFPCOST", &sums_.grand}}) {
      r.bindField(n.original, n.sums->original);
      r.bindField(n.current, n.sums->current);
      r.bindField(n.cost, n.sums->costToDate);
      r.bindField(n.period, n.sums->periodCost);
    }
    BindCostTypeRow(r, costType_);
    r.bindField("CTQFPCost", costType_.CTQProjected);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    const bool mark = MarkCostToDate(run, "Cost to-Date*");
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    options.jobTotal = false;
    options.calculateJobInOnePass = true;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    startSelection(run, options, sums_);
    // The heading names the company's current period (read just now).
    run.startExport("Budget Revision Worksheet",
                    {"\t\t\tBudget", std::string("Cost Code\tDescription\tEstimate\tCurrent\tRevision\tCost To-Date") +
                                         (mark ? "*" : "") + "\tCurrent FP\t" + SYS.CURRENTFPLABEL.clip()});
    period_ = SYS.CurrentFP.value();
    grandProjected_ = rt::Decimal();
  }

 private:
  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    const bool detail = f.DetailSummary.clip() == "D";
    sums_.startJob();
    jobProjected_ = rt::Decimal();
    taken_ = 0;
    const std::size_t lines = selection_->lines().size();
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group) {
        // Between groups only the detail shows a group's total; the job's
        // last group always closes with one.
        if (!detail && taken_ < lines) return;
        printSubtotal(run, "?LINE", "?GROUPCODETOTALS",
                      run.exportRow()
                          .texts({caption, {}})
                          .figure(s.original.value(), money())
                          .figure(s.current.value(), money())
                          .text({})
                          .figure(s.costToDate.value(), money())
                          .text({}),
                      true);
        return;
      }
      printSubtotal(run, "?LINE", SubtotalBand(level), totalsLine(run, caption, s), detail);
    };
    if (!readPeriodCosts(run)) return;
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      ++taken_;
      if (!readPeriodCost(run)) return;
      Sums s;
      s.original = line_.OriginalBudget.value();
      s.current = line_.CurrentBudget.value();
      s.costToDate = figures_.ActualCostToDate.value();
      s.periodCost = periodCost_.value();
      sums_.add(s);
      jobProjected_ += figures_.ProjectedCost.value();
      if (f.CostTypeSummary) {
        auto lock = CostTypeTotalsQueue.lock();
        TakeCostTypeEntry(line_.CostType.clip());
        auto& q = CostTypeTotalsQueue;
        q.CTQOriginalBudget = q.CTQOriginalBudget.value() + s.original.value();
        q.CTQCurrentBudget = q.CTQCurrentBudget.value() + s.current.value();
        q.CTQCostToDate = q.CTQCostToDate.value() + s.costToDate.value();
        // The period's cost rides in the entry's projected column.
        q.CTQProjected = q.CTQProjected.value() + s.periodCost.value();
        CostTypeTotalsQueue.put();
      }
      if (!detail) return;
      costCodeDisplay_ =
          rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
      vendor_ = line_.VendorNo != 0 ? vendorName(line_.VendorNo) : std::string();
      run.bar("?VENDOR");
      run.report().print("?VENDOR");
      run.exportLine(run.exportRow()
          .texts({rt::CLIP(costCodeDisplay_), line_.Description.clip()})
          .figure(line_.OriginalBudget.value(), money())
          .figure(line_.CurrentBudget.value(), money())
          .text(kRevision)
          .figure(figures_.ActualCostToDate.value(), money())
          .figure(periodCost_.value(), money())
          .text(rt::CLIP(vendor_)));
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 3);
    });
    if (run.failing()) return;
    grandProjected_ += jobProjected_;
    if (f.CostTypeSummary)
      PrintCostTypeRows(run, costType_, [](CostTypeTotalsRow& e, ExportRow& row) {
        row.texts({{}, e.CTQDescription.clip()})
            .figure(e.CTQOriginalBudget.value(), money())
            .figure(e.CTQCurrentBudget.value(), money())
            .text({})
            .figure(e.CTQCostToDate.value(), money())
            .figure(e.CTQProjected.value(), money());
      });
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job),
                   {sums_.job.current.value(), sums_.job.costToDate.value(), jobProjected_});
  }

  // A ledger row of the line in the company's current fiscal period adds
  // its cost signed as the ledger holds it: a debit adds, a credit (a
  // return) takes off.
  inline static const std::vector<std::string> kPeriodColumns{"FiscalPeriod", "SubsidiaryID", "CreditDebit", "Amount"};
  void addPeriodCost(rt::Decimal& sum, const db::ColumnRow& r) const {
    if (r.decimal(0) != period_ || r.text(1) != "J") return;
    sum += r.text(2) == "D" ? r.decimal(3) : -r.decimal(3);
  }

  // The job's lines' ledger rows in the company's current fiscal period,
  // read together.
  bool readPeriodCosts(ReportRun& run) {
    periodCosts_.clear();
    std::vector<rt::Value> ids;
    std::vector<rt::Decimal*> sums;
    for (const AcceptedLine& a : selection_->lines())
      if (const auto [it, made] = periodCosts_.try_emplace(a.line->RecordID.clip()); made) {
        ids.emplace_back(it->first);
        sums.push_back(&it->second);
      }
    if (!db::eachKeyRowOfMany(GLT_KEYSUBSIDIARYCODE, kPeriodColumns, {}, ids, {},
                              [&](std::size_t at, const db::ColumnRow& r) { addPeriodCost(*sums[at], r); })) {
      run.fail(ReadFailureMessage("GLTrans"));
      return false;
    }
    return true;
  }

  // The line's ledger rows in the company's current fiscal period.
  bool readPeriodCost(ReportRun& run) {
    if (const auto it = periodCosts_.find(line_.RecordID.clip()); it != periodCosts_.end()) {
      periodCost_ = it->second;
      return true;
    }
    rt::Decimal sum;
    const bool read = db::eachKeyRow(GLT_KEYSUBSIDIARYCODE, kPeriodColumns, {rt::Value(line_.RecordID.clip())},
                                     [&](const db::ColumnRow& r) { addPeriodCost(sum, r); });
    if (!read) {
      run.fail(ReadFailureMessage("GLTrans"));
      return false;
    }
    periodCost_ = sum;
    return true;
  }

  static ExportRow totalsLine(ReportRun& run, std::string_view caption, const Sums& s) {
    return run.exportRow()
        .texts({caption, {}})
        .figure(s.original.value(), money())
        .figure(s.current.value(), money())
        .text(kRevision)
        .figure(s.costToDate.value(), money())
        .figure(s.periodCost.value(), money())
        .text({});
  }

  void finish(ReportRun& run) override {
    const Sums& g = sums_.grand;
    const ExportRow line = run.exportRow()
        .texts({"Grand Totals this Report", {}})
        .figure(g.original.value(), money())
        .figure(g.current.value(), money())
        .text({})
        .figure(g.costToDate.value(), money())
        .figure(g.periodCost.value(), money())
        .text({});
    const PanelSums panel{g.current.value(), g.costToDate.value(), grandProjected_};
    // One job has no grand totals; a list of several has, as in every
    // report of the family.
    printGrandTotals(run, line, panel, "?GRANDTOTALS", false);
  }

  std::unordered_map<std::string, rt::Decimal> periodCosts_;  // of the job's lines, by record id
  std::string vendor_;
  Money periodCost_;
  rt::Decimal period_, jobProjected_, grandProjected_;
  std::size_t taken_ = 0;
  LevelSums<Sums> sums_;
  CostTypeTotalsRow costType_{};
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTBUDGETREVISION() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintBudgetRevision", "P174$REPORT", "P174$PROGRESSWINDOW");
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  s.shadingBoxes.push_back("?HEADERSHADING:2");
  analysis::BudgetRevision body;
  ReportRun(std::move(s)).execute(body);
}
