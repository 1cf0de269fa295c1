// Report type G, "Comparison Job Cost Analysis": each budget line's budget
// set against its cost, with how far the current budget moved from the
// original and the total over or under; a complete subcontract over its
// budget prints "OVER PAID". Nine sums at every level.
#include <array>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/Comparison.h"
#include "reports/analysis/CostTypeTotals.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/SeriesHeadings.h"
#include "reports/common/ReportRun.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

// The three tests are exact: the type must come in without trailing blanks, a variance of 0 does
// not count, and neither does 99.99 percent. Type S with a variance of 250 at 100 percent is over
// paid.
bool OverPaid(const std::string& costType, const rt::Decimal& variance, const rt::Decimal& calcPercent) {
  return costType == "S" && variance > rt::Decimal() && calcPercent == rt::Decimal(100);
}

// Cost 1,500 on a budget of 1,000 works out at 150 and is answered as 100. There is no lower
// limit: a credit of 100 on the same budget gives -10.
rt::Decimal GroupCodePercent(const rt::Decimal& costToDate, const rt::Decimal& currentBudget) {
  const rt::Decimal zero, hundred(100);
  // Settled before the division. Without a budget, a cost of 500 gives 100, while no cost or a
  // credit gives 0.
  if (currentBudget == zero) return costToDate > zero ? hundred : zero;
  const rt::Decimal p = PercentOf(costToDate, currentBudget).rescaled(0);
  return p > hundred ? hundred : p;
}

namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// A percent counted in points.
const rt::Picture& pct() {
  static const rt::Picture picture("@n3");
  return picture;
}

// The nine figures in the order of the columns.
enum Figure { Original, Current, Remaining, Variance, CostToDate, Projected, Overrun, OrigVsCurrent, OverUnder, kFigures };

// One level's nine sums, or one line's nine figures. The percentages are not kept but worked out
// from the sums when asked for, so they follow the sums without a step of their own.
struct Sums : FigureSums<kFigures> {
  const Money& operator[](Figure f) const { return v[f]; }
  // The percent complete of a level: its cost to date over its projected
  // cost, a whole percent.
  rt::Decimal calc() const { return PercentOf(v[CostToDate].value(), v[Projected].value()).rescaled(0); }
  // The order matters: current budget, cost to date, projected cost.
  PanelSums panel() const { return {v[Current].value(), v[CostToDate].value(), v[Projected].value()}; }
  // Measures against the current budget and stops at 100, unlike calc(). Cost 900 with a current
  // budget of 800 and a projected cost of 1,200 is 75 by calc() but 100 here.
  rt::Decimal groupCalc() const { return GroupCodePercent(v[CostToDate].value(), v[Current].value()); }
};

// In the order of Figure, as bindLevels() takes them by position.
const char* const kNames[kFigures] = {"ORIGINAL", "CURRENT", "REMAINING", "VARIANCE", "COSTTODATE",
                                      "PROJECTED", "OVERRUN", "OVC", "TOU"};

// Each line is worked out into a Sums, kept for the detail bands and added to the levels. Level
// totals print as walkLines() closes them, job totals after the walk, and grand totals in
// finish().
class Comparison : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("FRPT", figures_.FieldReportPercent);
    r.bindField("CALCPERCENT", figures_.CalcPercent);
    const std::pair<const char*, Figure> detail[] = {
        {"JCC:OriginalBudget", Original}, {"JCC:CurrentBudget", Current}, {"REMAININGBUDGET", Remaining},
        {"CURRENTVARIANCE", Variance},     {"COSTTODATE", CostToDate},    {"PROJECTEDCOST", Projected},
        {"PROJECTEDOVERRUN", Overrun},     {"OVC", OrigVsCurrent},        {"TOU", OverUnder}};
    // The lambda reads the figure when it is called, so it shows the current line. The copy "fig =
    // fig" is needed because C++17 does not let a lambda capture a structured binding directly.
    for (const auto& [name, fig] : detail) r.bind(name, [this, fig = fig] { return rt::Value(line(fig)); });
    bindLevels(run, sums_, kNames);
    // Bound to the sums themselves: the percentage is taken at the time the band asks, from
    // whatever the level holds then.
    r.bindCall<&Sums::calc>("GROUPCALC2", sums_.series2);
    r.bindCall<&Sums::calc>("GROUPCALC", sums_.series1);
    r.bindCall<&Sums::groupCalc>("CGCALC", sums_.group);
    r.bindCall<&Sums::calc>("TOTALCALC", sums_.job);
    r.bindCall<&Sums::calc>("GRANDCALC", sums_.grand);
    BindCostTypeRow(r, costType_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    // The answer also decides whether the export's Cost To-Date heading gets its asterisk, which
    // keeps the two outputs alike.
    const bool mark = MarkCostToDate(run, "Cost To-Date*");
    run.startExport("Comparison Job Cost Analysis",
                    {"\t\t% Complete\t\t\tBudget\t\tCurrent\tActual\tProjected\tProjected\tOrig Vs\tTotal",
                     std::string("Cost Code\tDescription\tFld Rpt\tCalc\tOriginal\tCurrent\tRemaining\tVariance\t"
                                 "Cost To-Date") +
                         (mark ? "*" : "") + "\tCost\tOverrun\tCurrent\tOver/Under"});
    // No job total before a job prints: the job's lines come with their
    // figures from one pass of the calculation.
    SelectionOptions options{false, true, true};
    options.calculateJobInOnePass = true;
    options.jobFields = HeadingJobFields();
    startSelection(run, std::move(options), sums_);
  }

 private:
  // Gives the bound detail fields the figure of the line last stored in lineSums_.
  rt::Decimal line(Figure f) const { return lineSums_[f].value(); }

  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    startJobWithCostTypes(run);
    sums_.startJob();
    // Anything other than S prints detail, a blank format field included.
    const bool detail = f.DetailSummary.clip() != "S";
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      // Group totals belong to the detail level only.
      if (level == BreakLevel::Group && !detail) return;
      // Only the group code's percentage is capped and set against the budget; the other levels
      // use cost over projected cost.
      const rt::Decimal calc = level == BreakLevel::Group ? s.groupCalc() : s.calc();
      ExportRow row = LevelRow(run, level, caption);
      row.text({}).percent(calc, pct());
      s.moneyTo(row);
      printSubtotal(run, "?LINE1:2", SubtotalBand(level), row, detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine&) {
      Sums s;
      s.v[Original] = line_.OriginalBudget.value();
      s.v[Current] = line_.CurrentBudget.value();
      // Falls below zero once the cost passes the budget: 1,000 less 1,200 is -200.
      s.v[Remaining] = line_.CurrentBudget.value() - figures_.ActualCostToDate.value();
      s.v[Variance] = figures_.CurrentVariance.value();
      s.v[CostToDate] = figures_.ActualCostToDate.value();
      s.v[Projected] = figures_.ProjectedCost.value();
      s.v[Overrun] = figures_.ProjectedOverrun.value();
      s.v[OrigVsCurrent] = line_.CurrentBudget.value() - line_.OriginalBudget.value();
      // Uses the movement just stored in the line above. An original budget of 1,000 raised to
      // 1,200 moved by 200; with a variance of 50 the total is 250.
      s.v[OverUnder] = figures_.CurrentVariance.value() + s.v[OrigVsCurrent].value();
      // Must come before the printing below, as the detail bands read lineSums_ and not the local
      // s.
      lineSums_ = s;
      if (f.CostTypeSummary) addToCostType(s);
      sums_.add(s);
      // Summary reports stop here, after the line has entered the cost types and the levels.
      if (!detail) return;
      costCodeDisplay_ = line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip();
      const bool subcontract = line_.CostType.clip() == "S";
      const bool overPaid =
          OverPaid(line_.CostType.clip(), figures_.CurrentVariance.value(), figures_.CalcPercent.value());
      // Over paid is tested first, so such a line prints in ?OVER even when it has a vendor. Of
      // the rest, subcontracts and lines with a vendor number take ?VENDOR.
      const char* band = overPaid ? "?OVER" : (subcontract || line_.VendorNo != 0) ? "?VENDOR" : "?UNITS";
      run.bar(band);
      r.print(band);
      ExportRow& out = run.exportRow();
      out.texts({rt::CLIP(costCodeDisplay_), line_.Description.clipped()})
          .percent(figures_.FieldReportPercent.value(), pct())
          .percent(figures_.CalcPercent.value(), pct());
      for (int i = 0; i < kFigures; ++i) {
        // Only the exported cell changes to words; the projected overrun has already been added to
        // the sums.
        if (overPaid && i == Overrun) out.text("OVER PAID");
        else out.figure(s.v[i].value(), ExportMoneyPicture());
      }
      run.exportLine(out);
      // The change orders follow the row of the line they belong to.
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_);
    });
    if (f.CostTypeSummary) printCostTypes(run);
    printJobTotals(run, totalsLine(run, LastJobDescription.clip() + " Job Totals:", sums_.job), sums_.job.panel());
  }

  // The lock covers finding, changing and storing the entry, because the additions go to the
  // queue's current entry.
  void addToCostType(const Sums& s) {
    auto lock = CostTypeTotalsQueue.lock();
    TakeCostTypeEntry(line_.CostType.clip());
    auto& q = CostTypeTotalsQueue;
    // Must keep the order of Figure; a swapped pair would add one figure to another's column
    // without an error.
    CostTypeSum CostTypeTotalsRow::* const fields[kFigures] = {
        &CostTypeTotalsRow::CTQOriginalBudget, &CostTypeTotalsRow::CTQCurrentBudget,
        &CostTypeTotalsRow::CTQRemainingBudget, &CostTypeTotalsRow::CTQVariance,
        &CostTypeTotalsRow::CTQCostToDate,     &CostTypeTotalsRow::CTQProjected,
        &CostTypeTotalsRow::CTQOverrun,        &CostTypeTotalsRow::CTQOrigVsCurrent,
        &CostTypeTotalsRow::CTQOverUnder};
    for (int i = 0; i < kFigures; ++i) (q.*fields[i]) = (q.*fields[i]).value() + s.v[i].value();
    q.put();
  }

  void printCostTypes(ReportRun& run) {
    PrintCostTypeRows(run, costType_, [](const CostTypeTotalsRow& row, ExportRow& out) {
      // The description stands in column 1, and three tabs lead past both percentages to Original
      // in column 4.
      out.literal("\t" + row.CTQDescription.clip() + "\t\t\t");
      for (const CostTypeSum* m : {&row.CTQOriginalBudget, &row.CTQCurrentBudget, &row.CTQRemainingBudget,
                                   &row.CTQVariance, &row.CTQCostToDate, &row.CTQProjected, &row.CTQOverrun,
                                   &row.CTQOrigVsCurrent, &row.CTQOverUnder})
        out.figure(m->value(), ExportMoneyPicture());
    });
  }

  // A job's or the report's totals: the caption as given, its percent and
  // sums.
  static ExportRow totalsLine(ReportRun& run, const std::string& caption, const Sums& s) {
    // Three tabs bring the percentage under Calc in column 3, with the nine sums after it.
    ExportRow row = run.exportRow().literal(caption + "\t\t\t");
    row.percent(s.calc(), pct());
    s.moneyTo(row);
    return row;
  }

  void finish(ReportRun& run) override {
    printGrandTotals(run, totalsLine(run, "Grand Totals for this Report", sums_.grand), sums_.grand.panel());
  }

  // The bands are bound to these members, so they live as long as the body does.
  Sums lineSums_;
  CostTypeTotalsRow costType_{};
  LevelSums<Sums> sums_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCOMPARISONJCANAL() {
  using namespace tlyjc;
  // The body is made anew for each call, so no sums carry over from an earlier report.
  analysis::Comparison body;
  ReportRun(analysis::AnalysisReportSettings("PrintComparisonJCAnal", "P463$REPORT", "P463$PROGRESSWINDOW"))
      .execute(body);
}
