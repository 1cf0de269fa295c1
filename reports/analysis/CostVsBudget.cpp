// Report type B, "Cost vs Budget Job Cost Analysis": for every selected
// budget line the cost to date, remaining and projected cost, the original
// and current budget, and four percentages; job and grand totals.
#include <memory>

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/JCCOST.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/analysis/SeriesHeadings.h"
#include "data/tables/SYSTEMS.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

using Money = rt::Dec<15, 2>;
// Percentages are held wide enough for any figure: a line far over its
// budget prints its true percentage.
using Pct = rt::Dec<13, 2>;

const auto percentOf = PercentOf;
const auto money = ExportMoney;
std::string pct(const rt::Decimal& d) {
  static const rt::Picture picture("@n-4");
  return ExportFigure(d, picture);
}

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
  rt::Decimal over() const { return percentOf(variance.value(), current.value()); }
  rt::Decimal calc() const { return percentOf(toDate.value(), projected.value()); }
  PanelSums panel() const { return {current.value(), toDate.value(), projected.value()}; }
};

class CostVsBudget : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bind("COSTCODEDISPLAY", [this] { return rt::Value(costCodeDisplay_); });
    r.bind("JCC:Description", [this] { return rt::Value(line_.Description.clip()); });
    r.bind("COSTTODATE", [this] { return rt::Value(figures_.ActualCostToDate.value()); });
    r.bind("REMAININGBUDGET", [this] { return rt::Value(remaining_.value()); });
    r.bind("PROJECTEDCOST", [this] { return rt::Value(figures_.ProjectedCost.value()); });
    r.bind("JCC:OriginalBudget", [this] { return rt::Value(line_.OriginalBudget.value()); });
    r.bind("JCC:CurrentBudget", [this] { return rt::Value(line_.CurrentBudget.value()); });
    r.bind("OVERCURRENT", [this] { return rt::Value(overCurrent_.value()); });
    r.bind("FRPT", [this] { return rt::Value(figures_.FieldReportPercent.value()); });
    r.bind("CALCPERCENT", [this] { return rt::Value(figures_.CalcPercent.value()); });
    r.bind("COSTPERCENT", [this] { return rt::Value(costPercent_.value()); });
    r.bind("SUBCONTRACTOR", [this] { return rt::Value(subcontractor_); });
    r.bind("JCC:ControlAccount", [this] { return rt::Value(line_.ControlAccount.clip()); });
    r.bind("LastJobDescription", [] { return rt::Value(LastJobDescription.clip()); });
    auto sums = [&r](const std::string& prefix, const Sums& s, const rt::Decimal* costBase) {
      r.bind(prefix + "COSTTODATE", [&s] { return rt::Value(s.toDate.value()); });
      r.bind(prefix + "REMAINING", [&s] { return rt::Value(s.remaining.value()); });
      r.bind(prefix + "PROJECTED", [&s] { return rt::Value(s.projected.value()); });
      r.bind(prefix + "ORIGINAL", [&s] { return rt::Value(s.original.value()); });
      r.bind(prefix + "CURRENT", [&s] { return rt::Value(s.current.value()); });
      r.bind(prefix + "OVER", [&s] { return rt::Value(s.over()); });
      r.bind(prefix + "CALC", [&s] { return rt::Value(s.calc()); });
      r.bind(prefix + "COSTPERCENT", [&s, costBase] { return rt::Value(percentOf(s.toDate.value(), *costBase)); });
    };
    sums("TOTAL", sums_.job, &jobBase_);
    sums("GROUP", sums_.series1, &jobBase_);
    sums("GROUP2", sums_.series2, &jobBase_);
    r.bind("GROUPTOTALSTRING", [this] { return rt::Value(groupTotalString_); });
    r.bind("LASTGROUPDESCRIPTION", [this] { return rt::Value(lastDescription1_); });
    r.bind("LASTGROUPDESCRIPTION2", [this] { return rt::Value(lastDescription2_); });
    // The group-code level prints under the names of its own band.
    r.bind("CGCOSTTODATE", [this] { return rt::Value(sums_.group.toDate.value()); });
    r.bind("CGREMAINING", [this] { return rt::Value(sums_.group.remaining.value()); });
    r.bind("CGPROJECTED", [this] { return rt::Value(sums_.group.projected.value()); });
    r.bind("CGORIGINAL", [this] { return rt::Value(sums_.group.original.value()); });
    r.bind("CGCURRENT", [this] { return rt::Value(sums_.group.current.value()); });
    r.bind("CGOVER", [this] { return rt::Value(sums_.group.over()); });
    r.bind("CGCALC", [this] { return rt::Value(sums_.group.calc()); });
    r.bind("CGCOSTPERCENT", [this] { return rt::Value(percentOf(sums_.group.toDate.value(), jobBase_)); });
    sums("GRAND", sums_.grand, &grandBase_);
  }

  void begin(ReportRun& run) override {
    const JCLIMITS_Record& f = run.format();
    const bool mark = f.ECJournal || f.UDJournal1 || f.UDJournal2;
    if (mark) run.report().setText(run.report().control("?COSTTODATEHEADER"), "To-Date*");
    run.startExport("Cost vs Budget Job Cost Analysis",
                    {"\t\t\tCosts\t\tBudgets\t\tPercent\t\t\t\t\tAccount",
                     std::string("Cost Code\tDescription\tTo-Date") + (mark ? "*" : "") +
                         "\tRemaining\tProjected\tOriginal\tCurrent\tOver\tField Rpt\tCalc\tCost\tSubcontractor\tNumber"});
    startSelection(run);
    sums_.grand = {};
    grandBase_ = rt::Decimal();
    jobsPrinted_ = 0;
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.format();
    ++jobsPrinted_;
    printJobTitle(run);
    jobBase_ = selection_->jobTotalCostToDate().value();
    grandBase_ = grandBase_ + jobBase_;
    const bool detail = f.DetailSummary.clip() != "S";
    sums_.startJob();
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      subtotal(run, SubtotalBand(level), caption, s, level == BreakLevel::Group || detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      costPercent_ = percentOf(figures_.ActualCostToDate.value(), jobBase_);
      remaining_ = line_.CurrentBudget.value() - figures_.ActualCostToDate.value();
      overCurrent_ = percentOf(figures_.CurrentVariance.value(), line_.CurrentBudget.value());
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
      costCodeDisplay_ = line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip();
      run.bar("?COSTS");
      r.print("?COSTS");
      run.exportLine(rt::CLIP(costCodeDisplay_) + "\t" + line_.Description.clip() + "\t" +
                     money(figures_.ActualCostToDate.value()) + "\t" + money(remaining_.value()) + "\t" +
                     money(figures_.ProjectedCost.value()) + "\t" + money(line_.OriginalBudget.value()) + "\t" +
                     money(line_.CurrentBudget.value()) + "\t" + pct(overCurrent_.value()) + "\t" +
                     pct(figures_.FieldReportPercent.value()) + "\t" + pct(figures_.CalcPercent.value()) + "\t" +
                     pct(costPercent_.value()) + "\t" + subcontractor_ + "\t" + line_.ControlAccount.clip() + "\t");
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_);
    });
    run.bar("?JOBTOTALS");
    r.print("?JOBTOTALS");
    run.exportLine(totalsLine(LastJobDescription.clip() + " Subtotal:", sums_.job, jobBase_));
    run.exportLine("");
    endJob(run, sums_.job.panel());
  }

  // A subtotal band: a rule before it and a space after it in detail mode.
  void subtotal(ReportRun& run, const char* band, const std::string& caption, const Sums& s, bool framed) {
    report::Report& r = run.report();
    if (framed) r.print("?GROUPLINE");
    run.bar(band);
    r.print(band);
    run.exportLine(totalsLine(caption, s, jobBase_));
    run.exportLine("");
    if (framed) r.print("?SPACE");
  }

  static std::string totalsLine(const std::string& caption, const Sums& s, const rt::Decimal& base) {
    return caption + "\t\t" + money(s.toDate.value()) + "\t" + money(s.remaining.value()) + "\t" +
           money(s.projected.value()) + "\t" + money(s.original.value()) + "\t" + money(s.current.value()) + "\t" +
           pct(s.over()) + "\t\t" + pct(s.calc()) + "\t" + pct(percentOf(s.toDate.value(), base)) + "\t";
  }

  void finish(ReportRun& run) override {
    report::Report& r = run.report();
    // One job's report has its job totals; a report of several jobs (or
    // of none) closes with the grand totals, measured against the printed
    // jobs' own costs.
    const std::string grand = totalsLine("Grand Totals this Report:", sums_.grand, grandBase_);
    if (printExtendedFooter(run, "?GRANDTOTALS", grand, sums_.grand.panel(), true)) return;
    if (SingleJobFormat(run.format())) return;
    if (run.format().SJournal == 1 && jobsPrinted_ > 0 && r.pageOpen()) r.print("?PAGEBREAK");
    run.bar("?GRANDTOTALS");
    r.print("?GRANDTOTALS");
    run.exportLine(grand);
    run.exportLine("");
  }

  std::string costCodeDisplay_, subcontractor_;
  Money remaining_;
  Pct overCurrent_, costPercent_;
  LevelSums<Sums> sums_;
  rt::Decimal jobBase_, grandBase_;
  int jobsPrinted_ = 0;
};

}  // namespace

ReportRunSettings AnalysisReportSettings(const char* procedure, const char* report, const char* progress) {
  ReportRunSettings s;
  s.procedureName = procedure;
  s.resourceFile = "reports/analysis/tlyjcan";
  s.reportLabel = report;
  s.progressLabel = progress;
  s.adaptLayout = AddAnalysisPanels;
  s.pdfRequest = &PdfRequested;
  s.viewPdf = &ViewPdfWhenDone;
  s.countedRows = [] {
    db::OPEN(JCCOST);
    const std::int64_t n = db::RECORDS(JCCOST);
    db::CLOSE(JCCOST);
    return n;
  };
  return s;
}

}  // namespace tlyjc::analysis

extern "C" void PRINTCOSTVSBUDGET() {
  using namespace tlyjc;
  analysis::CostVsBudget body;
  ReportRun(analysis::AnalysisReportSettings("PrintCostvsBudget", "P64$REPORT", "P64$PROGRESSWINDOW"))
      .execute(body);
}
