// Report type G, "Comparison Job Cost Analysis": each budget line's budget
// set against its cost, with how far the current budget moved from the
// original and the total over or under; a complete subcontract over its
// budget prints "OVER PAID". Nine sums at every level.
#include <array>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/Comparison.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/analysis/SeriesHeadings.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

bool OverPaid(const std::string& costType, const rt::Decimal& variance, const rt::Decimal& calcPercent) {
  return costType == "S" && variance > rt::Decimal() && calcPercent == rt::Decimal(100);
}

rt::Decimal GroupCodePercent(const rt::Decimal& costToDate, const rt::Decimal& currentBudget) {
  const rt::Decimal zero, hundred(100);
  if (currentBudget == zero) return costToDate > zero ? hundred : zero;
  const rt::Decimal p = PercentOf(costToDate, currentBudget).rescaled(0);
  return p > hundred ? hundred : p;
}

namespace {

using Money = rt::Dec<15, 2>;

std::string pct(const rt::Decimal& d) { return ExportFigure(d, "@n3"); }

// The nine figures in the order of the columns.
enum Figure { Original, Current, Remaining, Variance, CostToDate, Projected, Overrun, OrigVsCurrent, OverUnder, kFigures };

struct Sums {
  std::array<Money, kFigures> v{};
  void add(const Sums& s) {
    for (int i = 0; i < kFigures; ++i) v[i] = v[i].value() + s.v[i].value();
  }
  const Money& operator[](Figure f) const { return v[f]; }
  // The percent complete of a level: its cost to date over its projected
  // cost, a whole percent.
  rt::Decimal calc() const { return PercentOf(v[CostToDate].value(), v[Projected].value()).rescaled(0); }
  PanelSums panel() const { return {v[Current].value(), v[CostToDate].value(), v[Projected].value()}; }
  rt::Decimal groupCalc() const { return GroupCodePercent(v[CostToDate].value(), v[Current].value()); }
  std::string columns() const {
    std::string out;
    for (int i = 0; i < kFigures; ++i) out += "\t" + ExportMoney(v[i].value());
    return out;
  }
};

const char* const kNames[kFigures] = {"ORIGINAL", "CURRENT", "REMAINING", "VARIANCE", "COSTTODATE",
                                      "PROJECTED", "OVERRUN", "OVC", "TOU"};

class Comparison : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bind("COSTCODEDISPLAY", [this] { return rt::Value(costCodeDisplay_); });
    r.bind("JCC:Description", [this] { return rt::Value(line_.Description.clip()); });
    r.bind("FRPT", [this] { return rt::Value(figures_.FieldReportPercent.value()); });
    r.bind("CALCPERCENT", [this] { return rt::Value(figures_.CalcPercent.value()); });
    const std::pair<const char*, Figure> detail[] = {
        {"JCC:OriginalBudget", Original}, {"JCC:CurrentBudget", Current}, {"REMAININGBUDGET", Remaining},
        {"CURRENTVARIANCE", Variance},     {"COSTTODATE", CostToDate},    {"PROJECTEDCOST", Projected},
        {"PROJECTEDOVERRUN", Overrun},     {"OVC", OrigVsCurrent},        {"TOU", OverUnder}};
    for (const auto& [name, fig] : detail) r.bind(name, [this, fig = fig] { return rt::Value(line(fig)); });
    r.bind("LastJobDescription", [] { return rt::Value(LastJobDescription.clip()); });
    r.bind("GROUPTOTALSTRING", [this] { return rt::Value(groupTotalString_); });
    r.bind("LASTGROUPDESCRIPTION", [this] { return rt::Value(lastDescription1_); });
    r.bind("LASTGROUPDESCRIPTION2", [this] { return rt::Value(lastDescription2_); });
    auto level = [&r](const std::string& prefix, const std::string& suffix, const Sums& s) {
      for (int i = 0; i < kFigures; ++i)
        r.bind(prefix + kNames[i] + suffix, [&s, i] { return rt::Value(s.v[i].value()); });
    };
    level("GROUP", "2", series2_);
    level("GROUP", "", series1_);
    level("CG", "", group_);
    level("TOTAL", "", job_);
    level("GRAND", "", grand_);
    r.bind("GROUPCALC2", [this] { return rt::Value(series2_.calc()); });
    r.bind("GROUPCALC", [this] { return rt::Value(series1_.calc()); });
    r.bind("CGCALC", [this] { return rt::Value(group_.groupCalc()); });
    r.bind("TOTALCALC", [this] { return rt::Value(job_.calc()); });
    r.bind("GRANDCALC", [this] { return rt::Value(grand_.calc()); });
    r.bind("CTQDescription", [this] { return rt::Value(costType_.CTQDescription.clip()); });
    const std::pair<const char*, Money CostTypeTotalsRow::*> costTypes[] = {
        {"CTQOriginalBudget", &CostTypeTotalsRow::CTQOriginalBudget},
        {"CTQCurrentBudget", &CostTypeTotalsRow::CTQCurrentBudget},
        {"CTQRemainingBudget", &CostTypeTotalsRow::CTQRemainingBudget},
        {"CTQVariance", &CostTypeTotalsRow::CTQVariance},
        {"CTQCostToDate", &CostTypeTotalsRow::CTQCostToDate},
        {"CTQProjected", &CostTypeTotalsRow::CTQProjected},
        {"CTQOverrun", &CostTypeTotalsRow::CTQOverrun},
        {"CTQOrigVsCurrent", &CostTypeTotalsRow::CTQOrigVsCurrent},
        {"CTQOverUnder", &CostTypeTotalsRow::CTQOverUnder}};
    for (const auto& [name, field] : costTypes)
      r.bind(name, [this, field = field] { return rt::Value((costType_.*field).value()); });
  }

  void begin(ReportRun& run) override {
    const JCLIMITS_Record& f = run.format();
    const bool mark = f.ECJournal || f.UDJournal1 || f.UDJournal2;
    if (mark) run.report().setText(run.report().control("?COSTTODATEHEADER"), "Cost To-Date*");
    run.startExport("Comparison Job Cost Analysis",
                    {"\t\t% Complete\t\t\tBudget\t\tCurrent\tActual\tProjected\tProjected\tOrig Vs\tTotal",
                     std::string("Cost Code\tDescription\tFld Rpt\tCalc\tOriginal\tCurrent\tRemaining\tVariance\t"
                                 "Cost To-Date") +
                         (mark ? "*" : "") + "\tCost\tOverrun\tCurrent\tOver/Under"});
    // No job total before a job prints: each line is calculated once.
    startSelection(run, SelectionOptions{false, true, true});
    grand_ = {};
  }

 private:
  rt::Decimal line(Figure f) const { return lineSums_[f].value(); }

  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.format();
    {
      auto lock = CostTypeTotalsQueue.lock();
      CostTypeTotalsQueue.free();
    }
    printJobTitle(run);
    job_ = series1_ = series2_ = group_ = {};
    const bool detail = f.DetailSummary.clip() != "S";
    SeriesBreaks breaks(f.PrintOrder.clip() == "G", [&](BreakLevel level, const std::string& text) {
      switch (level) {
        case BreakLevel::SubSeries:
          subtotal(run, "?GROUPTOTALS2", "\t" + text + " Subtotal:\t\t" + pct(series2_.calc()), series2_, detail);
          series2_ = {};
          break;
        case BreakLevel::Series:
          subtotal(run, "?GROUPTOTALS", text + " Subtotal:\t\t\t" + pct(series1_.calc()), series1_, detail);
          series1_ = series2_ = {};
          break;
        case BreakLevel::Group:
          // Group totals belong to the detail level only.
          groupTotalString_ = "Group " + text + " Total:";
          if (detail)
            subtotal(run, "?GROUPCODETOTALS", "\t" + groupTotalString_ + "\t\t" + pct(group_.groupCalc()), group_,
                     true);
          group_ = {};
          break;
      }
    });
    for (const AcceptedLine& a : selection_->lines()) {
      line_ = a.line;
      figures_ = a.figures;
      JCC = line_;
      breaks.next();
      breaks.taken();
      lastDescription1_ = SeriesDescription.clip();
      lastDescription2_ = SubSeriesDescription.clip();
      Sums s;
      s.v[Original] = line_.OriginalBudget.value();
      s.v[Current] = line_.CurrentBudget.value();
      s.v[Remaining] = line_.CurrentBudget.value() - figures_.ActualCostToDate.value();
      s.v[Variance] = figures_.CurrentVariance.value();
      s.v[CostToDate] = figures_.ActualCostToDate.value();
      s.v[Projected] = figures_.ProjectedCost.value();
      s.v[Overrun] = figures_.ProjectedOverrun.value();
      s.v[OrigVsCurrent] = line_.CurrentBudget.value() - line_.OriginalBudget.value();
      s.v[OverUnder] = figures_.CurrentVariance.value() + s.v[OrigVsCurrent].value();
      lineSums_ = s;
      if (f.CostTypeSummary) addToCostType(s);
      for (Sums* level : {&series2_, &series1_, &group_, &job_, &grand_}) level->add(s);
      if (!detail) continue;
      costCodeDisplay_ = line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip();
      const bool subcontract = line_.CostType.clip() == "S";
      const bool overPaid =
          OverPaid(line_.CostType.clip(), figures_.CurrentVariance.value(), figures_.CalcPercent.value());
      const char* band = overPaid ? "?OVER" : (subcontract || line_.VendorNo != 0) ? "?VENDOR" : "?UNITS";
      run.bar(band);
      r.print(band);
      std::string out = rt::CLIP(costCodeDisplay_) + "\t" + line_.Description.clip() + "\t" +
                        pct(figures_.FieldReportPercent.value()) + "\t" + pct(figures_.CalcPercent.value());
      for (int i = 0; i < kFigures; ++i)
        out += "\t" + (overPaid && i == Overrun ? std::string("OVER PAID") : ExportMoney(s.v[i].value()));
      run.exportLine(out);
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_);
    }
    breaks.end();
    if (f.CostTypeSummary) printCostTypes(run);
    printJobTotals(run, LastJobDescription.clip() + " Job Totals:\t\t\t" + pct(job_.calc()) + job_.columns(),
                   job_.panel());
  }

  void addToCostType(const Sums& s) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    Money CostTypeTotalsRow::* const fields[kFigures] = {
        &CostTypeTotalsRow::CTQOriginalBudget, &CostTypeTotalsRow::CTQCurrentBudget,
        &CostTypeTotalsRow::CTQRemainingBudget, &CostTypeTotalsRow::CTQVariance,
        &CostTypeTotalsRow::CTQCostToDate,     &CostTypeTotalsRow::CTQProjected,
        &CostTypeTotalsRow::CTQOverrun,        &CostTypeTotalsRow::CTQOrigVsCurrent,
        &CostTypeTotalsRow::CTQOverUnder};
    for (int i = 0; i < kFigures; ++i) (q.*fields[i]) = (q.*fields[i]).value() + s.v[i].value();
    q.put();
  }

  void printCostTypes(ReportRun& run) {
    for (const CostTypeTotalsRow& row : CostTypeRowsInOrder()) {
      costType_ = row;
      run.bar("?COSTTYPETOTALS");
      run.report().print("?COSTTYPETOTALS");
      run.exportLine("\t" + row.CTQDescription.clip() + "\t\t\t" + ExportMoney(row.CTQOriginalBudget.value()) + "\t" +
                     ExportMoney(row.CTQCurrentBudget.value()) + "\t" + ExportMoney(row.CTQRemainingBudget.value()) +
                     "\t" + ExportMoney(row.CTQVariance.value()) + "\t" + ExportMoney(row.CTQCostToDate.value()) +
                     "\t" + ExportMoney(row.CTQProjected.value()) + "\t" + ExportMoney(row.CTQOverrun.value()) + "\t" +
                     ExportMoney(row.CTQOrigVsCurrent.value()) + "\t" + ExportMoney(row.CTQOverUnder.value()));
    }
  }

  // `lead` is the subtotal's export line up to its percent.
  void subtotal(ReportRun& run, const char* band, const std::string& lead, const Sums& s, bool framed) {
    printSubtotal(run, "?LINE1:2", band, lead + s.columns(), framed);
  }

  void finish(ReportRun& run) override {
    printGrandTotals(run, "Grand Totals for this Report\t\t\t" + pct(grand_.calc()) + grand_.columns(),
                     grand_.panel());
  }

  JCCOST_Record line_{};
  LineFigures figures_;
  Sums lineSums_;
  CostTypeTotalsRow costType_{};
  std::string costCodeDisplay_;
  Sums job_, grand_, series1_, series2_, group_;
  std::string lastDescription1_, lastDescription2_, groupTotalString_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCOMPARISONJCANAL() {
  using namespace tlyjc;
  analysis::Comparison body;
  ReportRun(analysis::AnalysisReportSettings("PrintComparisonJCAnal", "P463$REPORT", "P463$PROGRESSWINDOW"))
      .execute(body);
}
