// Report type J, "Cost vs. Revenue Job Cost Analysis": each budget line's
// budgets, its cost to date (the calculation's, so it follows the format's
// window) against the revenue billed to it (as stored), the cost as a share
// of the revenue and the profit with its share of the cost. Every level
// works its percentages out of its own sums.
#include <array>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/CommittedFigures.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/common/ReportRun.h"
#include "rt/Picture.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

enum Figure { Original, Current, Cost, Revenue, kFigures };

// What a set of costs and revenues comes to. Percentages are held wide and
// signed: a loss shows its negative share on every band.
struct Outcome {
  rt::Decimal costPercent, profit, profitPercent;
  static Outcome of(const rt::Decimal& cost, const rt::Decimal& revenue) {
    Outcome o;
    o.costPercent = PercentOf(cost, revenue).rescaled(1);
    o.profit = revenue - cost;
    o.profitPercent = PercentOf(o.profit, cost).rescaled(1);
    return o;
  }
};

const rt::Picture& Percent() {
  static const rt::Picture picture("@n-6.1~%~");
  return picture;
}

struct Sums : FigureSums<kFigures> {
  Outcome outcome() const { return Outcome::of(v[Cost].value(), v[Revenue].value()); }
  // The four sums and what they come to, each after a tab.
  void columnsTo(ExportRow& row, const Outcome& o) const {
    moneyTo(row);
    row.figure(o.costPercent, Percent()).figure(o.profit, ExportMoneyPicture()).figure(o.profitPercent, Percent());
  }
};

const char* const kNames[kFigures] = {"ORIGINAL", "CURRENT", "COSTTODATE", "REVENUETODATE"};

class CostVsRevenue : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("JCC:OriginalBudget", line_.OriginalBudget);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bindField("REVENUETODATE", line_.BillingRevenue);
    bindLevels(run, sums_, kNames);
    const std::pair<std::string, Outcome*> outcomes[] = {{"", &lineOutcome_},     {"GROUP|2", &outcome2_},
                                                         {"GROUP", &outcome1_},    {"CG", &outcomeGroup_},
                                                         {"TOTAL", &outcomeJob_}, {"GRAND", &outcomeGrand_}};
    for (const auto& [name, o] : outcomes) {
      const std::size_t bar = name.find('|');
      const std::string prefix = name.substr(0, bar), suffix = bar == std::string::npos ? "" : name.substr(bar + 1);
      r.bindField(prefix + "COSTPERCENT" + suffix, o->costPercent);
      r.bindField(prefix + "PROFIT" + suffix, o->profit);
      r.bindField(prefix + "PROFITPERCENT" + suffix, o->profitPercent);
    }
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    run.startExport("Cost vs. Revenue Job Cost Analysis",
                    {"Cost Code\tDescription\tOriginal Budget\tCurrent Budget\tCost To-Date\tRevenue To-Date\tCost %"
                     "\tProfit\tProfit %"});
    SelectionOptions o = LineTestsOnly();
    o.ledgerActivity = false;
    startSelection(run, o, sums_);
    grandProjected_ = Money();
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    sums_.startJob();
    jobProjected_ = Money();
    const bool detail = f.DetailSummary.clip() == "D";
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      if (level == BreakLevel::Group && !detail) return;
      Outcome& o = level == BreakLevel::SubSeries ? outcome2_ : level == BreakLevel::Series ? outcome1_ : outcomeGroup_;
      o = s.outcome();
      ExportRow row = LevelRow(run, level, caption);
      s.columnsTo(row, o);
      printSubtotal(run, "?LINE", SubtotalBand(level), row, detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      anyLine_ = true;
      Sums& s = lineSums_;
      s.v[Original] = line_.OriginalBudget.value();
      s.v[Current] = line_.CurrentBudget.value();
      s.v[Cost] = figures_.ActualCostToDate.value();
      s.v[Revenue] = line_.BillingRevenue.value();
      lineOutcome_ = s.outcome();
      if (f.CostTypeSummary) addToCostType(s, lineOutcome_.profit);
      sums_.add(s);
      jobProjected_ = jobProjected_.value() + figures_.ProjectedCost.value();
      grandProjected_ = grandProjected_.value() + figures_.ProjectedCost.value();
      if (!detail) return;
      costCodeDisplay_ = CostCodeDisplay(line_);
      run.bar("?UNITS");
      r.print("?UNITS");
      ExportRow& row = run.exportRow();
      row.texts({costCodeDisplay_, line_.Description.clipped()});
      s.columnsTo(row, lineOutcome_);
      run.exportLine(row);
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 3, 0, true, 0);
    });
    if (f.CostTypeSummary) {
      // The band shows each type's percentages in the line's cells.
      PrintCostTypeRows(run, costType_, [this](CostTypeTotalsRow& row, ExportRow& out) {
        lineOutcome_ = Outcome::of(row.CTQCostToDate.value(), row.CTQRemainingBudget.value());
        Sums s;
        s.v = {row.CTQOriginalBudget.value(), row.CTQCurrentBudget.value(), row.CTQCostToDate.value(),
               row.CTQRemainingBudget.value()};
        out.literal("\t" + row.CTQDescription.clip() + "\t");
        s.columnsTo(out, lineOutcome_);
      });
    }
    outcomeJob_ = sums_.job.outcome();
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job, outcomeJob_),
                   {sums_.job.v[Current].value(), sums_.job.v[Cost].value(), jobProjected_.value()});
  }

  // The type's entry keeps its revenue in the remaining-budget field and
  // its profit in the projected one.
  void addToCostType(const Sums& s, const rt::Decimal& profit) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    q.CTQOriginalBudget = q.CTQOriginalBudget.value() + s.v[Original].value();
    q.CTQCurrentBudget = q.CTQCurrentBudget.value() + s.v[Current].value();
    q.CTQCostToDate = q.CTQCostToDate.value() + s.v[Cost].value();
    q.CTQRemainingBudget = q.CTQRemainingBudget.value() + s.v[Revenue].value();
    q.CTQProjected = q.CTQProjected.value() + profit;
    q.put();
  }

  void finish(ReportRun& run) override {
    // No line taken: nothing to print, not a report of zeros.
    if (!anyLine_) return;
    outcomeGrand_ = sums_.grand.outcome();
    printGrandTotals(run, totalsLine(run, "Grand Totals for this Report", sums_.grand, outcomeGrand_),
                     {sums_.grand.v[Current].value(), sums_.grand.v[Cost].value(), grandProjected_.value()});
  }

  // A job's or the report's totals: the caption as given, then its
  // columns.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const Sums& s, const Outcome& o) {
    ExportRow row = run.exportRow().literal(caption + "\t\t");
    s.columnsTo(row, o);
    return row;
  }

  Sums lineSums_;
  CostTypeTotalsRow costType_{};
  Outcome lineOutcome_, outcome1_, outcome2_, outcomeGroup_, outcomeJob_, outcomeGrand_;
  Money jobProjected_, grandProjected_;
  bool anyLine_ = false;
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTREVENUEANALYSIS() {
  using namespace tlyjc;
  analysis::CostVsRevenue body;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintRevenueAnalysis", "P811$REPORT", "P811$PROGRESSWINDOW");
  s.textExportFile = "~TLYJC.TXT";
  s.exportIcon = "export.ico";
  s.barsRestartOnNewPage = false;
  ReportRun(s).execute(body);
}
