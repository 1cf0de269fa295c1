// Report type H, "Estimated vs Actual Job Cost Analysis": every selected
// budget line's current estimates (quantity, budget, cost per unit) against
// its actual costs (units and cost to date, cost per unit), its percent
// complete and the cost to complete to budget and to projection; totals by
// sub-series, series, group code, cost type, job and report.
#include <map>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/JCCOST.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/EstimateFigures.h"
#include "reports/analysis/LevelSums.h"
#include "reports/analysis/SeriesBreaks.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ReportRun.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

// Sums and per-unit figures are held wide: a figure wider than its column
// prints whole.
using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size


const rt::Picture& money() { return ExportMoneyPicture(); }
// A percent counted in points.
const rt::Picture& whole() {
  static const rt::Picture picture("@n3");
  return picture;
}
const rt::Picture& hours() {
  static const rt::Picture picture("@n-10.1");
  return picture;
}


// What one line adds to the totals levels, and what each level holds. The line callback in
// printJob fills one, sums_ adds it up, and show() copies a level's sums out for printing.
struct Sums {
  // Labour hours: the budgeted quantity as stored and the hours to date.
  HoursTotal estHours, toDateHours;
  Money current, costToDate, remaining, projected;
  void add(const Sums& s) {
    estHours = estHours.value() + s.estHours.value();
    toDateHours = toDateHours.value() + s.toDateHours.value();
    current = current.value() + s.current.value();
    costToDate = costToDate.value() + s.costToDate.value();
    remaining = remaining.value() + s.remaining.value();
    projected = projected.value() + s.projected.value();
  }
  // The three values go by position, so swapping two would still compile.
  PanelSums panel() const { return {current.value(), costToDate.value(), projected.value()}; }
};

// A level's figures as its band shows them.
struct Shown {
  // A copy, not a reference, so the band keeps its figures while the running sums move on.
  Sums s;
  Money balanceProj;
  rt::Dec<5, 0> percent;
};

// One cost type's sums over a job's lines.
struct TypeSums {
  HoursTotal quantity, quantityToDate;
  Money current, costToDate, remaining, projected;
};

// Gives null for a letter outside the six; printTypeTotals then prints the letter itself.
const char* TypeCaption(const std::string& letter) {
  static const std::map<std::string, const char*> captions = {{"L", "LABOR"},  {"M", "MATERIAL"},
                                                              {"E", "EQUIPMENT"}, {"B", "BURDEN"},
                                                              {"S", "SUBCONTRACT"}, {"G", "GENERAL"}};
  const auto it = captions.find(letter);
  return it == captions.end() ? nullptr : it->second;
}

// Prints the report from a few member buffers: bind ties the layout's fields to them, and a band
// shows what they hold when it prints, so values must be set first. begin starts the selection;
// printJob walks a job's lines, adds them to sums_ and types_, prints detail and subtotals on the
// way and the type and job totals after; finish prints the grand totals from sums_.
class EstimateVsActual : public AnalysisReportBody {
 public:
  EstimateVsActual() {
    bodyOptions_.notesBeforeTitle = true;
    bodyOptions_.spacersAfterJob = 3;
    bodyOptions_.grandOnPageOfItsOwn = false;
    bodyOptions_.headingChangeOrders = " Change Orders(";
    bodyOptions_.jobChangeOrders = " Change Orders (";
    bodyOptions_.grandChangeOrders = "Total Change Orders:(";
    bodyOptions_.grandEnd = ")";
  }

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    bindLineCode(run);
    r.bindField("FRPT", figures_.FieldReportPercent);
    r.bindField("CALCPERCENT", figures_.CalcPercent);
    r.bindField("JCC:CurrentUnitBudget", line_.CurrentUnitBudget);
    r.bindField("JCC:UnitName", line_.UnitName);
    r.bindField("JCC:CurrentBudget", line_.CurrentBudget);
    r.bindField("ESTUNITCOST", estUnitCost_);
    r.bindField("QTYTODATE", figures_.QuantityToDate);
    r.bindField("COSTTODATE", figures_.ActualCostToDate);
    r.bindField("ACTUNITCOST", actUnitCost_);
    r.bindField("REMAININGBUDGET", remaining_);
    r.bindField("BALANCEPROJ", balanceProj_);
    bindLevelCaptions(run);
    // Every totals band shows the level worked out just before it.
    struct Names {
      const char *est, *toDate, *current, *cost, *remaining, *balance, *percent;
    };
    for (const Names& n : {Names{"ESTHOURS2", "TODATEHOURS2", "GROUPCURRENT2", "GROUPCOSTTODATE2", "GROUPREMAINING2",
                                 "GROUPBALPROJ2", "GROUPCALC2"},
                           Names{"ESTHOURS", "TODATEHOURS", "GROUPCURRENT", "GROUPCOSTTODATE", "GROUPREMAINING",
                                 "GROUPBALPROJ", "GROUPCALC"},
                           Names{"CGESTHOURS", "CGQTYTODATE", "CGCURRENT", "CGCOSTTODATE", "CGREMAINING",
                                 "CGBALANCEPROJ", "CGCALC"},
                           Names{"TOTALESTHOURS", "TOTALTODATEHOURS", "TOTALCURRENT", "TOTALCOSTTODATE",
                                 "TOTALREMAINING", "TOTALBALANCEPROJ", "TOTALCALC"},
                           Names{"GRANDESTHOURS", "GRANDTODATHOURS", "GRANDCURRENT", "GRANDCOSTTODATE",
                                 "GRANDREMAINING", "GRANDBALPROJ", "GRANDCALC"}}) {
      r.bindField(n.est, shown_.s.estHours);
      r.bindField(n.toDate, shown_.s.toDateHours);
      r.bindField(n.current, shown_.s.current);
      r.bindField(n.cost, shown_.s.costToDate);
      r.bindField(n.remaining, shown_.s.remaining);
      r.bindField(n.balance, shown_.balanceProj);
      r.bindField(n.percent, shown_.percent);
    }
    // One row buffer serves every cost type: printTypeTotals refills it before each ?TYPETOTAL
    // band.
    r.bindField("TTQ:TYPE", type_.caption);
    r.bindField("TTQ:ESTHOURS", type_.sums.quantity);
    r.bindField("TTQ:CURRENT", type_.sums.current);
    r.bindField("TTQ:ESTUNITCOST", type_.estUnitCost);
    r.bindField("TTQ:QTYTODATE", type_.sums.quantityToDate);
    r.bindField("TTQ:COSTTODATE", type_.sums.costToDate);
    r.bindField("TTQ:ACTUNITCOST", type_.actUnitCost);
    r.bindField("TTQ:VARIANCE", type_.sums.remaining);
    r.bindField("TTQ:BALANCEPROJ", type_.balanceProj);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    const bool mark = MarkCostToDate(run, "Cost to-Date*");
    run.startExport("Estimated vs Actual Job Cost Analysis",
                    {"\t\t% Complete\t\t\tCurrent Estimates\t\t\t\tActual Costs\t\tCost to Complete",
                     std::string("Cost Code\tDescription\tFld Rpt\tCalc\tQuantity\t\tBudget\tPer Unit\tUnits To-Date\t"
                                 "Cost To-Date") +
                         (mark ? "*" : "") + "\tPer Unit\tto Budget\tto Projected"});
    SelectionOptions options;
    options.jobFields = HeadingJobFields();
    options.storedCostMustExceed = true;
    options.exceptionFilters = false;
    options.keepUnfinished = true;
    startSelection(run, options, sums_);
  }

 private:
  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    printJobTitle(run);
    // Any value other than D prints in summary mode.
    const bool detail = f.DetailSummary.clip() == "D";
    // sums_ and types_ live across jobs, so both restart here; without the clear, one job's cost
    // types would add to the next job's.
    sums_.startJob();
    types_.clear();
    const std::size_t lines = selection_->lines().size();
    // Reaches `lines` with the last line, which lets close tell a series ending at the job's end
    // from one ending between lines.
    std::size_t taken = 0;
    auto close = [&](BreakLevel level, const std::string& caption, const Sums& s) {
      // Group-code totals print in detail mode only; a series closing at
      // the job's end in summary mode counts cost without budget as done.
      if (level == BreakLevel::Group && !detail) return;
      // With 5 lines, a series closed after the third passes false, since taken is 3; one closed
      // after the fifth passes true in summary mode. show() runs first because totalsLine reads
      // the level from shown_.
      show(s, level == BreakLevel::Series && !detail && taken == lines);
      const bool first = level == BreakLevel::Series;
      printSubtotal(run, "?LINE1:2", SubtotalBand(level), totalsLine(LevelRow(run, level, caption)),
                    detail);
    };
    walkLines<Sums>(run, sums_, close, [&](const AcceptedLine& a) {
      ++taken;
      Sums s;
      countLineHours(a, s);
      // A line that reached its projection counts its hours alone.
      if (a.unfinished) {
        sums_.add(s);
        // Leaving here also skips types_, the detail row and the change orders, so the job totals
        // can hold hours that the cost type rows leave out.
        return;
      }
      const rt::Decimal cost = figures_.ActualCostToDate.value();
      s.current = line_.CurrentBudget.value();
      s.costToDate = cost;
      // Goes below 0 once cost passes the budget: 1,000 less 1,200 is -200. The balance to
      // projection is taken the same way from the projected cost, so a projection of 1,500 leaves
      // 300.
      s.remaining = line_.CurrentBudget.value() - cost;
      s.projected = figures_.ProjectedCost.value();
      sums_.add(s);
      remaining_ = s.remaining.value();
      balanceProj_ = figures_.ProjectedCost.value() - cost;
      // A budget of 1,000 for 40 units is 25 a unit; a quantity of 0 gives 0 in place of a
      // division by zero.
      estUnitCost_ = QuotientOrZero(line_.CurrentBudget.value(), line_.CurrentUnitBudget.value());
      actUnitCost_ = QuotientOrZero(cost, figures_.QuantityToDate.value());
      // A type's first counted line creates its entry here, so a type without one gets no totals
      // row.
      TypeSums& t = types_[line_.CostType.clip()];
      t.quantity = t.quantity.value() + line_.CurrentUnitBudget.value();
      t.current = t.current.value() + s.current.value();
      t.quantityToDate = t.quantityToDate.value() + figures_.QuantityToDate.value();
      t.costToDate = t.costToDate.value() + cost;
      t.remaining = t.remaining.value() + s.remaining.value();
      t.projected = t.projected.value() + s.projected.value();
      // Summary mode stops here, after the sums, so its totals add up the same lines as detail
      // mode.
      if (!detail) return;
      // Cut to 15 characters from the front, so a long cost code can push the type or group off
      // the end.
      costCodeDisplay_ = rt::SUB(line_.CostCode.clip() + " " + line_.CostType.str() + " " + line_.GroupCode.clip(), 1, 15);
      run.bar("?UNITS");
      run.report().print("?UNITS");
      // Fields go in the order of the heading given to startExport, so a column added there needs
      // its place here, in totalsLine and in printTypeTotals.
      run.exportLine(run.exportRow()
          .texts({rt::CLIP(costCodeDisplay_), line_.Description.clip()})
          .percent(figures_.FieldReportPercent.value(), whole())
          .percent(figures_.CalcPercent.value(), whole())
          .figure(line_.CurrentUnitBudget.value(), money())
          .text(line_.UnitName.clip())
          .figure(line_.CurrentBudget.value(), money())
          .figure(estUnitCost_.value(), money())
          .figure(figures_.QuantityToDate.value(), hours())
          .figure(cost, money())
          .figure(actUnitCost_.value(), money())
          .figure(remaining_.value(), money())
          .figure(balanceProj_.value(), money())
          .text({}));
      if (f.ChangeOrderDetail == 1) printChangeOrders(run, line_, 6);
    });
    printTypeTotals(run);
    // Must follow the last subtotal and come before totalsLine, since both use shown_. With false,
    // a job with cost but no projection shows 0 percent.
    show(sums_.job, false);
    printJobTotals(run, totalsLine(run.exportRow()
        .texts({LastJobDescription.clip() + " Job Totals:", {}})), sums_.job.panel());
  }

  // The job's cost types in the order of their letters.
  void printTypeTotals(ReportRun& run) {
    for (const auto& [letter, t] : types_) {
      const char* caption = TypeCaption(letter);
      type_.caption = caption ? caption : letter;
      type_.sums = t;
      // Unit costs come from the summed figures, not from an average of the lines: 10 units for
      // 1,000 and 30 for 6,000 give 7,000 / 40 = 175, not 150.
      type_.estUnitCost = QuotientOrZero(t.current.value(), t.quantity.value());
      type_.actUnitCost = QuotientOrZero(t.costToDate.value(), t.quantityToDate.value());
      type_.balanceProj = t.projected.value() - t.costToDate.value();
      run.bar("?TYPETOTAL");
      run.report().print("?TYPETOTAL");
      run.exportLine(run.exportRow()
          .texts({{}, type_.caption, {}, {}})
          .figure(t.quantity.value(), money())
          .text({})
          .figure(t.current.value(), money())
          .figure(type_.estUnitCost.value(), money())
          .figure(t.quantityToDate.value(), hours())
          .figure(t.costToDate.value(), money())
          .figure(type_.actUnitCost.value(), money())
          .figure(t.remaining.value(), money())
          .figure(type_.balanceProj.value(), money())
          .text({}));
    }
  }

  // Makes `s` the level that the next totals band and totalsLine show. The five totals bands share
  // shown_, so calling this for another level before printing would replace the figures.
  void show(const Sums& s, bool zeroBudget) {
    shown_.s = s;
    shown_.balanceProj = s.projected.value() - s.costToDate.value();
    // Cost 450 of a projected 600 gives 75. With budget 0 and cost 50, zeroBudget gives 100
    // whatever the projection.
    shown_.percent = CompletePercent(s.costToDate.value(), s.projected.value(), s.current.value(), zeroBudget);
  }

  // A totals line of the level shown: its caption in the first or the
  // second column.
  ExportRow totalsLine(ExportRow row) const {
    // `row` must arrive with its first two columns filled; what follows starts at the third
    // heading column, left blank on totals. The later blanks hold the places of the two per-unit
    // columns.
    const Sums& s = shown_.s;
    row.text({})
        .percent(shown_.percent.value(), whole())
        .figure(s.estHours.value(), money())
        .text("Hours")
        .figure(s.current.value(), money())
        .text({})
        .figure(s.toDateHours.value(), hours())
        .figure(s.costToDate.value(), money())
        .text({})
        .figure(s.remaining.value(), money())
        .figure(shown_.balanceProj.value(), money())
        .text({});
    return row;
  }

  void finish(ReportRun& run) override {
    // True here lets a report with cost but no budget read 100 percent. The level must be set
    // before totalsLine builds the row from it.
    show(sums_.grand, true);
    printGrandTotals(run, totalsLine(run.exportRow()
        .texts({"Grand Totals for this Report", {}})), sums_.grand.panel(), "?GRANDTOTALS", false);
  }

  // Members rather than locals because bind ties report fields to them before a line is read.
  Money estUnitCost_, actUnitCost_, remaining_, balanceProj_;
  LevelSums<Sums> sums_;
  Shown shown_;
  std::map<std::string, TypeSums> types_;
  struct {
    std::string caption;
    TypeSums sums;
    Money estUnitCost, actUnitCost, balanceProj;
  } type_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTESTVSACTJCANAL() {
  using namespace tlyjc;
  // Declared before the ReportRun temporary, which is destroyed at the end of its statement, so
  // body outlives the run that uses its fields.
  analysis::EstimateVsActual body;
  ReportRun(analysis::AnalysisReportSettings("PrintEstvsActJCAnal", "P672$REPORT", "P672$PROGRESSWINDOW"))
      .execute(body);
}
