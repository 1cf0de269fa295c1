// Report type B, "Cost vs Budget Job Cost Analysis": for every selected
// budget line the cost to date, remaining and projected cost, the original
// and current budget, and four percentages; job and grand totals.
#include <initializer_list>
#include <memory>
#include <string_view>

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/JCCOST.h"
#include "db/File.h"
#include "report/Report.h"
#include "report/ReportExport.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/SeriesHeadings.h"
#include "data/tables/SYSTEMS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size
// Percentages are held wide enough for any figure: a line far over its
// budget prints its true percentage.
using Pct = rt::Dec<13, 2>;

// A percentage worked out again only when its operands change: a one-line
// series' subtotal, and a series closing with its only sub-series, divide
// the same figures as the line or the level before (a division costs about
// as much as formatting a figure).
class KeptPercent {
 public:
  const rt::Decimal& of(const rt::Decimal& part, const rt::Decimal& whole) {
    if (!kept_ || !same(part, part_) || !same(whole, whole_)) {
      result_ = PercentOf(part, whole);
      part_ = part;
      whole_ = whole;
      kept_ = true;
    }
    return result_;
  }

 private:
  static bool same(const rt::Decimal& a, const rt::Decimal& b) { return a.raw() == b.raw() && a.scale() == b.scale(); }
  rt::Decimal part_, whole_, result_;
  bool kept_ = false;
};

struct Sums {
  Money toDate, remaining, projected, original, current, variance;
  void add(const Sums& s) {
    toDate = toDate.value() + s.toDate.value();
    remaining = remaining.value() + s.remaining.value();
    projected = projected.value() + s.projected.value();
    original = original.value() + s.original.value();
    current = current.value() + s.current.value();
    variance = variance.value() + s.variance.value();
  }
  PanelSums panel() const { return {current.value(), toDate.value(), projected.value()}; }
};

class CostVsBudget : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    // Bound in place: each print reads the fields where they are, nothing
    // is called or built per value.
    bindLineCode(run);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bindField("REMAININGBUDGET", remaining_);
    r.bindField("PROJECTEDCOST", figures_.ProjectedCost);
    r.bindField("JCC:OriginalBudget", line_.OriginalBudget);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("OVERCURRENT", overCurrent_);
    r.bindField("FRPT", figures_.FieldReportPercent);
    r.bindField("CALCPERCENT", figures_.CalcPercent);
    r.bindField("COSTPERCENT", costPercent_);
    r.bindField("SUBCONTRACTOR", subcontractor_);
    r.bindField("JCC:ControlAccount", line_.ControlAccount);
    bindLevelCaptions(run);
    // The percentages of a totals band are worked out once before it prints
    // (show()), for the band and its export line.
    auto sums = [&r, this](const std::string& prefix, const Sums& s) {
      r.bindField(prefix + "COSTTODATE", s.toDate);
      r.bindField(prefix + "REMAINING", s.remaining);
      r.bindField(prefix + "PROJECTED", s.projected);
      r.bindField(prefix + "ORIGINAL", s.original);
      r.bindField(prefix + "CURRENT", s.current);
      r.bindField(prefix + "OVER", shown_.over);
      r.bindField(prefix + "CALC", shown_.calc);
      r.bindField(prefix + "COSTPERCENT", shown_.cost);
    };
    sums("TOTAL", sums_.job);
    sums("GROUP", sums_.series1);
    sums("GROUP2", sums_.series2);
    // The group-code level prints under the names of its own band.
    sums("CG", sums_.group);
    sums("GRAND", sums_.grand);
    band_.costs = r.band("?COSTS");
    band_.jobTotals = r.band("?JOBTOTALS");
    band_.grandTotals = r.band("?GRANDTOTALS");
    band_.rule = r.band("?GROUPLINE");
    band_.space = r.band("?SPACE");
    band_.pageBreak = r.band("?PAGEBREAK");
    for (BreakLevel level : {BreakLevel::SubSeries, BreakLevel::Series, BreakLevel::Group})
      band_.subtotal[static_cast<int>(level)] = r.band(SubtotalBand(level));
  }

  void begin(ReportRun& run, const RunLimits&) override {
    const bool mark = MarkCostToDate(run, "To-Date*");
    run.startExport("Cost vs Budget Job Cost Analysis",
                    {"\t\t\tCosts\t\tBudgets\t\tPercent\t\t\t\t\tAccount",
                     std::string("Cost Code\tDescription\tTo-Date") + (mark ? "*" : "") +
                         "\tRemaining\tProjected\tOriginal\tCurrent\tOver\tField Rpt\tCalc\tCost\tSubcontractor\tNumber"},
                    exportColumns());
    SelectionOptions walk;
    walk.jobFields = HeadingJobFields();
    startSelection(run, walk, sums_);
    grandBase_ = rt::Decimal();
    jobsPrinted_ = 0;
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    ++jobsPrinted_;
    printJobTitle(run);
    jobBase_ = selection_->jobTotalCostToDate().value();
    grandBase_ = grandBase_ + jobBase_;
    const bool detail = f.DetailSummary.clip() != "S";
    sums_.startJob();
    const bool exports = run.settings().exports;
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      subtotal(run, level, caption, s, level == BreakLevel::Group || detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      costPercent_ = percent_.cost.of(figures_.ActualCostToDate.value(), jobBase_);
      remaining_ = line_.CurrentBudget.value() - figures_.ActualCostToDate.value();
      overCurrent_ = percent_.over.of(figures_.CurrentVariance.value(), line_.CurrentBudget.value());
      subcontractor_.clear();
      if (line_.CostType.clip() == "S" && line_.VendorNo != 0)
        subcontractor_ = rt::CLIP(rt::SUB(vendorName(line_.VendorNo), 1, 30));
      Sums s;
      s.toDate = figures_.ActualCostToDate.value();
      s.remaining = remaining_.value();
      s.projected = figures_.ProjectedCost.value();
      s.original = line_.OriginalBudget.value();
      s.current = line_.CurrentBudget.value();
      s.variance = figures_.CurrentVariance.value();
      sums_.add(s);
      if (!detail) return;
      costCodeDisplay_.assign(line_.CostCode.clipped()).append(" ").append(line_.CostType.view()).append(" ");
      costCodeDisplay_.append(line_.GroupCode.clipped());
      run.bar("?COSTS");
      r.print(band_.costs);
      if (exports) {
        ExportRow& row = run.exportRow();
        row.texts({rt::clipView(costCodeDisplay_), line_.Description.clipped()});
        column_[kToDate].to(row, figures_.ActualCostToDate.value());
        column_[kRemaining].to(row, remaining_.value());
        column_[kProjected].to(row, figures_.ProjectedCost.value());
        column_[kOriginal].to(row, line_.OriginalBudget.value());
        column_[kCurrent].to(row, line_.CurrentBudget.value());
        column_[kOver].to(row, overCurrent_.value());
        column_[kFieldReport].to(row, figures_.FieldReportPercent.value());
        column_[kCalc].to(row, figures_.CalcPercent.value());
        column_[kCost].to(row, costPercent_.value());
        row.texts({subcontractor_, line_.ControlAccount.clipped(), {}});
        run.exportLine(row);
      }
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_);
    });
    show(sums_.job, jobBase_);
    run.bar("?JOBTOTALS");
    r.print(band_.jobTotals);
    if (exports) {
      run.exportLine(totalsLine(run, std::string(LastJobDescription.clipped()) + " Subtotal:", sums_.job));
      run.exportLine("");
    }
    endJob(run, sums_.job.panel());
  }

  // A subtotal band: a rule before it and a space after it in detail mode.
  void subtotal(ReportRun& run, BreakLevel level, const std::string& caption, const Sums& s, bool framed) {
    report::Report& r = run.report();
    if (framed) r.print(band_.rule);
    show(s, jobBase_);
    run.bar(SubtotalBand(level));
    r.print(band_.subtotal[static_cast<int>(level)]);
    if (run.settings().exports) {
      run.exportLine(totalsLine(run, caption, s));
      run.exportLine("");
    }
    if (framed) r.print(band_.space);
  }

  // The percentages the next totals band shows, of `s` (cost against `base`).
  void show(const Sums& s, const rt::Decimal& base) {
    shown_.over = percent_.over.of(s.variance.value(), s.current.value());
    shown_.calc = percent_.calc.of(s.toDate.value(), s.projected.value());
    shown_.cost = percent_.cost.of(s.toDate.value(), base);
  }

  // The export line of the totals in `s`, after show(s).
  ExportRow totalsLine(ReportRun& run, std::string_view caption, const Sums& s) const {
    ExportRow row = run.exportRow();
    row.texts({caption, {}});
    column_[kToDate].to(row, s.toDate.value());
    column_[kRemaining].to(row, s.remaining.value());
    column_[kProjected].to(row, s.projected.value());
    column_[kOriginal].to(row, s.original.value());
    column_[kCurrent].to(row, s.current.value());
    column_[kOver].to(row, shown_.over);
    row.text({});
    column_[kCalc].to(row, shown_.calc);
    column_[kCost].to(row, shown_.cost);
    row.text({});
    return row;
  }

  void finish(ReportRun& run) override {
    report::Report& r = run.report();
    // One job's report has its job totals; a report of several jobs (or
    // of none) closes with the grand totals, measured against the printed
    // jobs' own costs.
    show(sums_.grand, grandBase_);
    const ExportRow grand = totalsLine(run, "Grand Totals this Report:", sums_.grand);
    if (printExtendedFooter(run, "?GRANDTOTALS", grand, sums_.grand.panel(), true)) return;
    if (SingleJobFormat(run.limits().format())) return;
    if (run.limits().format().SJournal == 1 && jobsPrinted_ > 0 && r.pageOpen()) r.print(band_.pageBreak);
    run.bar("?GRANDTOTALS");
    r.print(band_.grandTotals);
    run.exportLine(grand);
    run.exportLine("");
  }

  // The workbook's columns: the code and its description texts, the five
  // amounts money, the account number a text (the percents and the extended
  // block's figures as printed).
  static std::vector<report::ColumnKind> exportColumns() {
    using report::ColumnKind;
    std::vector<ColumnKind> c{ColumnKind::Text, ColumnKind::Text};
    c.insert(c.end(), 5, ColumnKind::Money);
    c.insert(c.end(), 5, ColumnKind::Typed);
    c.push_back(ColumnKind::Text);
    return c;
  }

  // Export columns by figure; the line's and the totals' share their texts.
  enum Column { kToDate, kRemaining, kProjected, kOriginal, kCurrent, kOver, kFieldReport, kCalc, kCost, kColumns };
  ExportColumn column_[kColumns] = {ExportColumn("@n-15.2"), ExportColumn("@n-15.2"), ExportColumn("@n-15.2"),
                                    ExportColumn("@n-15.2"), ExportColumn("@n-15.2"), ExportColumn("@n-4", true),
                                    ExportColumn("@n-4", true), ExportColumn("@n-4", true), ExportColumn("@n-4", true)};
  struct {
    rt::Decimal over, calc, cost;
  } shown_;
  struct {
    KeptPercent over, calc, cost;
  } percent_;
  // Band numbers, looked up once.
  struct {
    int costs = -1, jobTotals = -1, grandTotals = -1, rule = -1, space = -1, pageBreak = -1;
    int subtotal[3] = {-1, -1, -1};
  } band_;
  std::string subcontractor_;
  Money remaining_;
  Pct overCurrent_, costPercent_;
  LevelSums<Sums> sums_;
  rt::Decimal jobBase_, grandBase_;
  int jobsPrinted_ = 0;
};

}  // namespace

}  // namespace tlyjc::analysis

extern "C" void PRINTCOSTVSBUDGET() {
  using namespace tlyjc;
  analysis::CostVsBudget body;
  ReportRun(analysis::AnalysisReportSettings("PrintCostvsBudget", "P64$REPORT", "P64$PROGRESSWINDOW"))
      .execute(body);
}
